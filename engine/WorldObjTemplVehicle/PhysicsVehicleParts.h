#pragma once
// The physics nodes of the wing, spring and float. None integrates its own
// motion: each step pushes the vehicle's body (lift, suspension, buoyancy)
// and the spring puts its wheel back at its rest place. A node whose owner
// has no parent node has nothing to push and does nothing.

#include "engine/world/physics/PhysicsNode.h"

namespace vorn::mox2::world {

class WingTemplate;
class SpringTemplate;
class FloatingBundleTemplate;

// The lift of a surface with the normal moving at the velocity; the
// second axis is not read.
float calculateLift(const Vec3& velocity, const Vec3& secondAxis, const Vec3& normal, float liftFactor);

// g / -9.82: 1.5 with the default gravity.
float vehicleGravityRatio();

class PhysicsWing : public PhysicsNode {
public:
    PhysicsWing(const WingTemplate* t, IObject* wing);
    void updatePhysics(float dt) override;

    const WingTemplate* m_template;
    IObject* m_wing;
    Mat4 m_liftOrientation;
};

class PhysicsSpring : public PhysicsNode {
public:
    explicit PhysicsSpring(const SpringTemplate* t, IObject* owner = nullptr);
    void updatePhysics(float dt) override;
    void setRelationToParentPosition(const Vec3& p) { m_relationToParent = p; }

    const SpringTemplate* m_template;
    Vec3 m_relationToParent;
    Vec3 m_previousDisplacement;
    float m_damping;
    float m_strength;
};

class PhysicsFloatingBundle : public PhysicsNode {
public:
    explicit PhysicsFloatingBundle(const FloatingBundleTemplate* t, IObject* owner = nullptr);
    void updatePhysics(float dt) override;

    const FloatingBundleTemplate* m_template;
    float m_diveOffset = 0.0f;
    float m_floatMaxLift;
    float m_floatMinLift;
    float m_sinkOffset = 0.0f;
    float m_sinkRate = 0.0f;
};

static_assert(sizeof(PhysicsWing) <= kPhysicsNodeBlockSize, "PhysicsWing must fit a block of the node pool");
static_assert(sizeof(PhysicsSpring) <= kPhysicsNodeBlockSize, "PhysicsSpring must fit a block of the node pool");
static_assert(sizeof(PhysicsFloatingBundle) <= kPhysicsNodeBlockSize,
              "PhysicsFloatingBundle must fit a block of the node pool");

} // namespace vorn::mox2::world
