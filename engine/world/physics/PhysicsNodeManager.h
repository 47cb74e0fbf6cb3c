#pragma once
// Keeps the mobile physics bodies and steps them once per simulated tick,
// the most recently added first. The list holds no references.

#include "core/classes/RefCounted.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/physics/ManagedPhysicsNode.h"

namespace vorn::mox2::world {

class PhysicsNodeManager : public RefCounted<IPhysicsNodeManager> {
public:
    PhysicsNodeManager() = default;
    ~PhysicsNodeManager() override;

    IBase* queryInterface(unsigned int iid) const override;

    void addPhysicsNode(IPhysicsNode* node) override;
    void removePhysicsNode(IPhysicsNode* node) override;
    void update(float dt, int, IPhysicsNode* node) override;
    std::string listProperties() override;

    // Registered bodies, in stepping order.
    template <typename Visit>
    void forEach(Visit&& visit) const
    {
        for (ManagedPhysicsNode* n = m_first; n;) {
            ManagedPhysicsNode* next = n->m_managerPosition.next;
            visit(static_cast<IPhysicsNode*>(n));
            n = next;
        }
    }

private:
    ManagedPhysicsNode* m_first = nullptr;
};

} // namespace vorn::mox2::world
