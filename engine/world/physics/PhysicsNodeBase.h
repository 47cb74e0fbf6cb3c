#pragma once
// What every physics body shares: the reference count, the owner and the
// owner's placement read through it. A body that moves its owner sets the
// placement only with finite values.

#include "core/classes/RefCounted.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/physics/PhysicsUtil.h"

namespace vorn::mox2::world {

template <class Base>
class PhysicsNodeBase : public RefCounted<Base> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IBase || iid == IID_IPhysicsNode)
            return const_cast<PhysicsNodeBase*>(this);
        return nullptr;
    }

    void setCompositeObject(IObject* owner) override { m_owner = owner; }
    IObject* getCompositeObject() override { return m_owner; }
    void setParent(IPhysicsNode*) override {}
    float getBoundingRadius() override { return m_owner ? m_owner->getBoundingRadius() : 0.0f; }
    const Mat4& getAbsoluteTransformation() override
    {
        return m_owner ? m_owner->getAbsoluteTransformation() : physics::identityMatrix();
    }
    void setAbsoluteTransformation(const Mat4& m) override
    {
        if (m_owner && !physics::checkMat4ForNAN(m))
            m_owner->setAbsoluteTransformation(m);
    }
    const Mat4& getRelativeTransformation() override
    {
        return m_owner ? m_owner->getRelativeTransformation() : physics::identityMatrix();
    }
    const Vec3& getAbsolutePosition() override
    {
        return m_owner ? m_owner->getAbsolutePosition() : physics::zeroVector();
    }
    void setAbsolutePosition(const Vec3& p) override
    {
        if (m_owner && physics::isFinite(p))
            m_owner->setAbsolutePosition(p);
    }
    const Vec3& getRelativePosition() override
    {
        return m_owner ? m_owner->getRelativePosition() : physics::zeroVector();
    }

protected:
    // The node of the owner's parent object, or null.
    IPhysicsNode* parentNode() const
    {
        return m_owner && m_owner->m_parent ? m_owner->m_parent->m_physicsNode : nullptr;
    }

    IObject* m_owner = nullptr;
};

} // namespace vorn::mox2::world
