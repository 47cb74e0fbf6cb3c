/*
 * Defines the global physics system pointer and the collision settings, and answers the system's
 * interface queries and property listing.
 */
#include "engine/world/physics/BasicPhysicsSystem.h"

#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/physics/CollisionSettings.h"
#include "engine/world/faces/IPhysicsNodeManager.h"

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
    // The node manager writes the listing; without one it is an empty string.
    return physicsNodeManager ? physicsNodeManager->listProperties() : std::string();
}

} // namespace vorn::mox2::world
