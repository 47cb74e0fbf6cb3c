#include "engine/world/BasicPhysicsSystem.h"

#include "engine/geometry/TerrainBase.h"
#include "engine/world/CollisionSettings.h"
#include "engine/world/IPhysicsNodeManager.h"

namespace vorn::mox2::geom {

// The geometry library's terrain slot takes precedence where it is linked;
// this one lets the world library stand on its own.
[[gnu::weak]] ITerrain* terrainBase = nullptr;

} // namespace vorn::mox2::geom

namespace vorn::mox2::world {

IPhysicsSystem* basicPhysicsSystem = nullptr;
CollisionSettings collisionSettings;

IBase* BasicPhysicsSystem::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IPhysicsSystem)
        return const_cast<BasicPhysicsSystem*>(this);
    return nullptr;
}

std::string BasicPhysicsSystem::listProperties()
{
    return physicsNodeManager ? physicsNodeManager->listProperties() : std::string();
}

} // namespace vorn::mox2::world
