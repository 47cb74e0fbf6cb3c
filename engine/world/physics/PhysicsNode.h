#pragma once
// The rigid body of a movable world object. During a tick other parts
// accumulate accelerations and frictions on it; the step then decides
// whether the body sleeps, adds air and water drag from the owner's
// geometry, integrates speed and position, turns the owner and adds gravity
// for the next tick. A body whose owner is a child hands forces at points
// to its parent's body and otherwise rests relative to its parent.

#include <cstddef>
#include <cstdint>

#include "engine/world/physics/ManagedPhysicsNode.h"
#include "engine/world/physics/PhysicsNodeBase.h"
#include "engine/world/physics/PhysicsPool.h"

namespace vorn::mox2::world {

// Block of the "PhysicsNode" pool, which also serves the vehicle part
// bodies derived from PhysicsNode: each of them asserts that it fits.
inline constexpr std::size_t kPhysicsNodeBlockSize = 512;
extern PhysicsPool physicsNodePool;

class PhysicsNode : public PhysicsNodeBase<ManagedPhysicsNode> {
public:
    PHYSICS_POOLED_CLASS(physicsNodePool)

    static constexpr std::uint8_t mFramesBeforeSafeToSleep = 100;

    PhysicsNode();
    ~PhysicsNode() override = default;
    PhysicsNode(const PhysicsNode&) = delete;
    PhysicsNode& operator=(const PhysicsNode&) = delete;

    IPhysicsNode* getParent() override { return parentNode(); }
    const Vec3& getPositionalSpeed() override;
    Vec3 getCorrectedPositionalSpeed() override;
    Vec3 getCorrectedTangentSpeed(const Vec3& point) override;
    const Vec3& getRotationalSpeed() override;
    void setPositionalSpeed(const Vec3& v) override { m_positionalSpeed = v; }
    void setRotationalSpeed(const Vec3& v) override { m_rotationalSpeed = v; }
    void addPositionalSpeed(const Vec3& v) override { m_positionalSpeed += v; }
    void addRotationalSpeed(const Vec3& v) override { m_rotationalSpeed += v; }
    void setPositionalAcceleration(const Vec3& a) override { m_positionalAcceleration = a; }
    void setRotationalAcceleration(const Vec3& a) override { m_rotationalAcceleration = a; }
    void setPositionalFriction(const Vec3& f) override { m_positionalFriction = f; }
    void setRotationalFriction(const Vec3& f) override { m_rotationalFriction = f; }
    void addSpeedAtAbsolutePosition(const Vec3& point, const Vec3& speed) override;
    void addSpeedAtRelativePosition(const Vec3& offset, const Vec3& speed) override;
    void addAccelerationAtAbsolutePosition(const Vec3& point, const Vec3& acceleration) override;
    void addAccelerationAtRelativePosition(const Vec3& offset, const Vec3& acceleration) override;
    void addFrictionAtAbsolutePosition(const Vec3& point, const Vec3& friction) override;
    Vec3 getTangentSpeed(const Vec3& point) override;
    Vec3 getTangentSpeedAtRelativePosition(const Vec3& offset) override;
    const Vec3& getPositionalAcceleration() override { return m_positionalAcceleration; }
    const Vec3& getRotationalAcceleration() override { return m_rotationalAcceleration; }
    const Vec3& getPositionalFriction() override { return m_positionalFriction; }
    const Vec3& getRotationalFriction() override { return m_rotationalFriction; }
    void setDragOffset(const Vec3& offset) override { m_dragOffset = offset; }
    const Vec3& getDragOffset() override { return m_dragOffset; }
    void updatePhysics(float dt) override;
    void setDrag(float drag) override { m_drag = drag; }
    float getDrag() override { return m_drag; }
    void setMass(float mass) override { m_mass = mass; }
    float getMass() override { return m_mass; }
    void setCenterOfMassOffset(const Vec3& offset) override { m_centerOfMassOffset = offset; }
    const Vec3& getCenterOfMassOffset() override { return m_centerOfMassOffset; }
    void setInertiaModifier(const Vec3& modifier) override { m_inertiaModifier = modifier; }
    const Vec3& getInertiaModifier() override { return m_inertiaModifier; }
    void setGravityModifier(float modifier) override { m_gravityModifier = modifier; }
    float getGravityModifier() override { return m_gravityModifier; }
    void setHasSeparatePhysicsUpdate(bool separate) override { m_hasSeparatePhysicsUpdate = separate; }
    bool getHasSeparatePhysicsUpdate() override { return m_hasSeparatePhysicsUpdate; }
    void setUnderWater(float depth) override { m_underWater = depth; }
    float getUnderWater() override { return m_underWater; }
    void reset() override;
    bool isSleeping() override { return m_sleepiness <= 0; }
    void setIsSleeping() override { m_sleepiness = 0; }
    void setIsAwake() override;
    void setSleepiness(int sleepiness) override { m_sleepiness = sleepiness; }
    int getSleepiness() override { return m_sleepiness; }
    bool getIsMobile() override { return true; }
    bool getIsPoint() override { return false; }
    bool getJustWokeUp() override { return m_justWokeUp; }
    int getFrameCount() override { return m_frameCount; }
    void setFrameCount(int count) override { m_frameCount = count; }
    void countDownFrameCount() override { --m_frameCount; }
    int getFrameInterval() override { return m_frameInterval; }
    void setFrameInterval(int interval) override { m_frameInterval = interval; }
    bool getColliding() override { return m_colliding; }
    void setColliding(bool colliding) override { m_colliding = colliding; }
    void updateCollisionInterval() override;

    // The node of the owner's root object (this node for a root owner), or
    // null when the root has none.
    IPhysicsNode* getRootNode();
    // This node, climbed up to the parent while fixed to it.
    IPhysicsNode* getTopFixParent();
    float getFrictionCount() const { return m_frictionCount; }
    bool getFixedToParent() const { return m_fixedToParent; }

protected:
    // Forces at points go to the parent's body while this is set.
    bool forwardsToParent();
    void stepPosition(float dt);
    void stepRotation(float dt);
    // The turning speed's change of a step from the push and the friction.
    void addRotationalChange(float dt);
    void applyDrag();
    void zeroMotion();

    Vec3 m_positionalSpeed;
    Vec3 m_rotationalSpeed;
    Vec3 m_positionalAcceleration;
    Vec3 m_rotationalAcceleration;
    Vec3 m_positionalFriction;
    Vec3 m_rotationalFriction;
    Vec3 m_dragOffset;
    float m_frictionCount = 0.0f;
    float m_drag = 0.1f;
    float m_mass = 1.0f;
    Vec3 m_centerOfMassOffset;
    Vec3 m_inertiaModifier{1.0f, 1.0f, 1.0f};
    float m_gravityModifier = 1.0f;
    float m_underWater = 0.0f;
    bool m_hasSeparatePhysicsUpdate = false;
    bool m_fixedToParent = true;
    int m_sleepiness = 100;
    float m_previousHeight = 0.0f;
    int m_frameCount = 0;
    int m_frameInterval = 1;
    bool m_colliding = false;
    bool m_justWokeUp = false;
};

static_assert(sizeof(PhysicsNode) <= kPhysicsNodeBlockSize, "PhysicsNode must fit a block of its pool");

// Moments of inertia of a geometry's bounding box (mass not included).
Vec3 getGeometryInertia(const Vec3& size);

} // namespace vorn::mox2::world
