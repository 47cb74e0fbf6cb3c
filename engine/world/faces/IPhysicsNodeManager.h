#pragma once
// The registry of mobile physics bodies, stepped once per simulated tick.

#include <string>

#include "core/classes/IBase.h"
#include "engine/world/physics/PhysicsIds.h"

namespace vorn::mox2::world {

class IPhysicsNode;

class IPhysicsNodeManager : public IBase {
public:
    virtual void addPhysicsNode(IPhysicsNode* node) = 0;
    virtual void removePhysicsNode(IPhysicsNode* node) = 0;
    // With node: that node alone; without: every registered node.
    virtual void update(float dt, int, IPhysicsNode* node) = 0;
    virtual std::string listProperties() = 0;
};

// Singleton slot "PhysicsNodeManager", filled by the class manager.
extern IPhysicsNodeManager* physicsNodeManager;

} // namespace vorn::mox2::world
