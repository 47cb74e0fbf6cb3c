/*
 * Lists the physics classes that can be created by id and, in init, runs the memory setup of the
 * body and response classes and publishes the grip flags as named constants.
 */
#include "engine/world/physics/PhysicsModule.h"

#include "core/classes/ClassFactory.h"
#include "engine/world/physics/BasicPhysicsSystem.h"
#include "engine/world/module/ConstantHelper.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/physics/PhysicsNodeManager.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "engine/world/physics/PointResponsePhysics.h"
#include "engine/world/physics/ResponsePhysics.h"
#include "engine/world/physics/ResponsePhysicsManager.h"

namespace vorn::mox2::world {

void PhysicsModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_BasicPhysicsSystem, CLASSNAME_BasicPhysicsSystem, &ClassFactory<BasicPhysicsSystem>::create});
    // The point and static node ids have the same value, 50211, so this one entry answers for all
    // three and creates a PhysicsNode.
    list.push_back({CID_PhysicsNode, CLASSNAME_PhysicsNode, &ClassFactory<PhysicsNode>::create});
    list.push_back({CID_PhysicsNodeManager, CLASSNAME_PhysicsNodeManager, &ClassFactory<PhysicsNodeManager>::create});
    list.push_back({CID_ResponsePhysics, CLASSNAME_ResponsePhysics, &ClassFactory<ResponsePhysics>::create});
    list.push_back({CID_ResponsePhysicsManager, CLASSNAME_ResponsePhysicsManager,
                    &ClassFactory<ResponsePhysicsManager>::create});
}

bool PhysicsModule::init()
{
    PointPhysicsNode::initMemory();
    PointResponsePhysics::initMemory();
    PhysicsNode::initMemory();
    StaticPhysicsNode::initMemory();
    StaticResponsePhysics::initMemory();
    ResponsePhysics::initMemory();

    // The values are bits that can be combined: c_PGFEngineDummyGrip is 36, the dummy grip's 32
    // plus the engine grip's 4. A new flag needs a row here besides its enum value, or it gets no
    // named constant.
    static const struct {
        const char* name;
        unsigned value;
    } gripFlags[] = {
        {"c_PGFNoGrip", PGFNoGrip},
        {"c_PGFContactGrip", PGFContactGrip},
        {"c_PGFRollGrip", PGFRollGrip},
        {"c_PGFEngineGrip", PGFEngineGrip},
        {"c_PGFRollGripWhenOccupied", PGFRollGripWhenOccupied},
        {"c_PGFDummyGrip", PGFDummyGrip},
        {"c_PGFEngineDummyGrip", PGFEngineDummyGrip},
    };
    for (const auto& flag : gripFlags)
        addConstantHelper(flag.name, flag.value);
    return true;
}

} // namespace vorn::mox2::world
