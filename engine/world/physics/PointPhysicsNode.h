/*
 * Two implementations of one node interface that differ in what they keep. The point node stores
 * linear motion, which callers change between ticks and updatePhysics consumes; calls about
 * rotation are accepted and dropped. The static node stores nothing of its own here and ignores
 * each setter, so response code can push, wake or move on either without asking which one it
 * holds. Mass and sleepiness are the values by which the static node steers that code away from
 * itself.
 */
#pragma once
// A point mass without rotation for small movable objects, and the body of
// an immovable object, which answers every question with "at rest".

#include <cstdint>

#include "engine/world/physics/ManagedPhysicsNode.h"
#include "engine/world/physics/PhysicsNodeBase.h"
#include "engine/world/physics/PhysicsPool.h"

namespace vorn::mox2::world {

// Both pools are built with the size of their class, so an added field is accounted for without a
// change there.
extern PhysicsPool pointPhysicsNodePool;
extern PhysicsPool staticPhysicsNodePool;

class PointPhysicsNode : public PhysicsNodeBase<ManagedPhysicsNode> {
public:
    PHYSICS_POOLED_CLASS(pointPhysicsNodePool)

    static constexpr std::uint8_t mFramesBeforeSafeToSleep = 100;

    PointPhysicsNode();
    ~PointPhysicsNode() override = default;
    PointPhysicsNode(const PointPhysicsNode&) = delete;
    PointPhysicsNode& operator=(const PointPhysicsNode&) = delete;

    // The node is the top of its own chain, so a climb such as topNode() ends here and contacts
    // act on this body itself.
    IPhysicsNode* getParent() override { return nullptr; }
    const Vec3& getPositionalSpeed() override { return m_positionalSpeed; }
    const Vec3& getRotationalSpeed() override;
    void setPositionalSpeed(const Vec3& v) override { m_positionalSpeed = v; }
    void setRotationalSpeed(const Vec3&) override {}
    void addPositionalSpeed(const Vec3& v) override { m_positionalSpeed += v; }
    void addRotationalSpeed(const Vec3&) override {}
    void setPositionalAcceleration(const Vec3& a) override { m_positionalAcceleration = a; }
    void setRotationalAcceleration(const Vec3&) override {}
    void setPositionalFriction(const Vec3& f) override { m_positionalFriction = f; }
    void setRotationalFriction(const Vec3&) override {}
    // The position is ignored: a push off centre has no lever arm to turn, so the whole speed goes
    // into the linear motion.
    void addSpeedAtAbsolutePosition(const Vec3&, const Vec3& speed) override { m_positionalSpeed += speed; }
    void addSpeedAtRelativePosition(const Vec3&, const Vec3& speed) override { m_positionalSpeed += speed; }
    // Joins the sum that updatePhysics empties, so a lasting force has to be added again each
    // tick.
    void addAccelerationAtAbsolutePosition(const Vec3&, const Vec3& a) override { m_positionalAcceleration += a; }
    void addAccelerationAtRelativePosition(const Vec3&, const Vec3& a) override { m_positionalAcceleration += a; }
    // Friction found at a contact has no effect on this body.
    void addFrictionAtAbsolutePosition(const Vec3&, const Vec3&) override {}
    // Without rotation, each point of the body moves at the same speed.
    Vec3 getTangentSpeed(const Vec3&) override { return m_positionalSpeed; }
    Vec3 getTangentSpeedAtRelativePosition(const Vec3&) override { return m_positionalSpeed; }
    const Vec3& getPositionalAcceleration() override { return m_positionalAcceleration; }
    const Vec3& getRotationalAcceleration() override;
    const Vec3& getPositionalFriction() override { return m_positionalFriction; }
    const Vec3& getRotationalFriction() override;
    void setDragOffset(const Vec3&) override {}
    const Vec3& getDragOffset() override;
    void updatePhysics(float dt) override;
    // At zero or below, updatePhysics leaves out the whole drag step, wind included.
    void setDrag(float drag) override { m_drag = drag; }
    float getDrag() override { return m_drag; }
    // Stored as given. It divides the drag and weighs this body against its partner in
    // ResponsePhysics::checkObjectVsObject.
    void setMass(float mass) override { m_mass = mass; }
    float getMass() override { return m_mass; }
    void setCenterOfMassOffset(const Vec3&) override {}
    const Vec3& getCenterOfMassOffset() override;
    void setInertiaModifier(const Vec3&) override {}
    const Vec3& getInertiaModifier() override;
    // Scales gravity for this body alone, 0 switching it off. The update that follows a change
    // still uses the gravity stored before it.
    void setGravityModifier(float modifier) override { m_gravityModifier = modifier; }
    float getGravityModifier() override { return m_gravityModifier; }
    void setHasSeparatePhysicsUpdate(bool separate) override { m_hasSeparatePhysicsUpdate = separate; }
    bool getHasSeparatePhysicsUpdate() override { return m_hasSeparatePhysicsUpdate; }
    // Written by the terrain checks, with 0 for dry, and read by updatePhysics to strengthen the
    // drag.
    void setUnderWater(float depth) override { m_underWater = depth; }
    float getUnderWater() override { return m_underWater; }
    void reset() override;
    // A negative counter counts as asleep too, but ResponsePhysics::addFriction wakes only nodes
    // whose counter is 0 or more.
    bool isSleeping() override { return m_sleepiness <= 0; }
    void setIsSleeping() override { m_sleepiness = 0; }
    void setIsAwake() override;
    // Leaves m_justWokeUp alone, so raising the counter here wakes the body without waking its
    // neighbours, unlike setIsAwake().
    void setSleepiness(int sleepiness) override { m_sleepiness = sleepiness; }
    int getSleepiness() override { return m_sleepiness; }
    bool getIsMobile() override { return true; }
    bool getIsPoint() override { return true; }
    bool getJustWokeUp() override { return m_justWokeUp; }

private:
    Vec3 m_positionalSpeed;
    // Between updates this already holds the gravity of the coming tick; the set call overwrites
    // that, the add calls keep it.
    Vec3 m_positionalAcceleration;
    Vec3 m_positionalFriction;
    float m_drag = 0.0f;
    float m_mass = 1.0f;
    float m_gravityModifier = 1.0f;
    float m_underWater = 0.0f;
    bool m_hasSeparatePhysicsUpdate = false;
    int m_sleepiness = 100;
    // True until the next updatePhysics. A collision check made in that time passes the waking on
    // to a sleeping partner.
    bool m_justWokeUp = true;
};

// Constant answers stand in for state, so the many immovable objects cost no motion fields.
class StaticPhysicsNode : public PhysicsNodeBase<IPhysicsNode> {
public:
    PHYSICS_POOLED_CLASS(staticPhysicsNodePool)

    StaticPhysicsNode() = default;
    ~StaticPhysicsNode() override = default;
    StaticPhysicsNode(const StaticPhysicsNode&) = delete;
    StaticPhysicsNode& operator=(const StaticPhysicsNode&) = delete;

    // Unlike the point node it reports a parent, so topNode() can climb from a static part to the
    // body that carries it.
    IPhysicsNode* getParent() override { return parentNode(); }
    const Vec3& getPositionalSpeed() override;
    const Vec3& getRotationalSpeed() override;
    void setPositionalSpeed(const Vec3&) override {}
    void setRotationalSpeed(const Vec3&) override {}
    void addPositionalSpeed(const Vec3&) override {}
    void addRotationalSpeed(const Vec3&) override {}
    void setPositionalAcceleration(const Vec3&) override {}
    void setRotationalAcceleration(const Vec3&) override {}
    void setPositionalFriction(const Vec3&) override {}
    void setRotationalFriction(const Vec3&) override {}
    void addSpeedAtAbsolutePosition(const Vec3&, const Vec3&) override {}
    void addSpeedAtRelativePosition(const Vec3&, const Vec3&) override {}
    void addAccelerationAtAbsolutePosition(const Vec3&, const Vec3&) override {}
    void addAccelerationAtRelativePosition(const Vec3&, const Vec3&) override {}
    void addFrictionAtAbsolutePosition(const Vec3&, const Vec3&) override {}
    // Zero at any point, so the relative speed at a contact is the other body's own.
    Vec3 getTangentSpeed(const Vec3&) override { return Vec3(); }
    Vec3 getTangentSpeedAtRelativePosition(const Vec3&) override { return Vec3(); }
    const Vec3& getPositionalAcceleration() override;
    const Vec3& getRotationalAcceleration() override;
    const Vec3& getPositionalFriction() override;
    const Vec3& getRotationalFriction() override;
    void setDragOffset(const Vec3&) override {}
    const Vec3& getDragOffset() override;
    void updatePhysics(float) override {}
    void setDrag(float) override {}
    float getDrag() override { return 0.0f; }
    void setMass(float) override {}
    // Large enough to win any mass share: against a body of 1000 it takes more than 0.95 of the
    // sum, and checkObjectVsObject then gives the whole correction to that body.
    float getMass() override { return 1e12f; }
    void setCenterOfMassOffset(const Vec3&) override {}
    const Vec3& getCenterOfMassOffset() override;
    void setInertiaModifier(const Vec3&) override {}
    const Vec3& getInertiaModifier() override;
    void setGravityModifier(float) override {}
    float getGravityModifier() override { return 1.0f; }
    void setHasSeparatePhysicsUpdate(bool) override {}
    bool getHasSeparatePhysicsUpdate() override { return false; }
    void setUnderWater(float) override {}
    float getUnderWater() override { return 0.0f; }
    void reset() override {}
    // Reporting awake keeps collision checks from trying to wake it.
    bool isSleeping() override { return false; }
    void setIsSleeping() override {}
    void setIsAwake() override {}
    void setSleepiness(int) override {}
    // Below zero, so ResponsePhysics::addFriction does not call setIsAwake() when this node is the
    // top of a chain.
    int getSleepiness() override { return -1; }
    bool getIsMobile() override { return false; }
    bool getIsPoint() override { return false; }
    bool getJustWokeUp() override { return false; }

    // The node of the owner's root object.
    IPhysicsNode* getRootNode();
};

} // namespace vorn::mox2::world
