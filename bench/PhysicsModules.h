#pragma once
// The engine start the physics benchmarks share: memory pools, the object
// and physics modules with their classes and pools, and the physics
// settings object.

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/world/physics/BasicPhysicsSystem.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/physics/PhysicsModule.h"

namespace bench {

inline void startPhysicsModules()
{
    using namespace vorn::mox2;
    using namespace vorn::mox2::world;
    classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
    classManager->registerServer(new Module());
    auto* objects = new ObjectModule();
    classManager->registerServer(objects);
    objects->init();
    auto* physics = new PhysicsModule();
    classManager->registerServer(physics);
    physics->init();
    basicPhysicsSystem = new BasicPhysicsSystem();
}

} // namespace bench
