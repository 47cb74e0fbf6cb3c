#pragma once
// A physics body the node manager can list: the body carries its own place
// in the manager's list, so that removal needs no search.

#include "engine/world/physics/Physics.h"

namespace vorn::mox2::world {

class ManagedPhysicsNode;

struct PhysicsNodeListPosition {
    ManagedPhysicsNode* previous = nullptr;
    ManagedPhysicsNode* next = nullptr;
    bool listed = false;
};

class ManagedPhysicsNode : public IPhysicsNode {
public:
    PhysicsNodeListPosition m_managerPosition;
};

} // namespace vorn::mox2::world
