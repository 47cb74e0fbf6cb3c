/*
 * Advances a body that has speed but no rotation, and gives an immovable one its constant answers.
 * Callers add accelerations between ticks; updatePhysics mixes in drag, turns the sum into speed
 * and position, empties it and puts gravity in for the next tick. The vector getters that have
 * nothing to report return shared zero or unit vectors, so the references stay valid without a
 * field behind them.
 */
#include "engine/world/physics/PointPhysicsNode.h"

#include <algorithm>

#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/physics/PhysicsUtil.h"

namespace vorn::mox2::world {

using namespace physics;

PhysicsPool pointPhysicsNodePool("PointPhysicsNode", sizeof(PointPhysicsNode), 128);
PhysicsPool staticPhysicsNodePool("StaticPhysicsNode", sizeof(StaticPhysicsNode), 4096);

namespace {

constexpr float kPi = 3.1415927f;

} // namespace

// --- point node ---

PointPhysicsNode::PointPhysicsNode()
{
    setIsAwake();
}

const Vec3& PointPhysicsNode::getRotationalSpeed() { return zeroVector(); }
const Vec3& PointPhysicsNode::getRotationalAcceleration() { return zeroVector(); }
const Vec3& PointPhysicsNode::getRotationalFriction() { return zeroVector(); }
const Vec3& PointPhysicsNode::getDragOffset() { return zeroVector(); }
const Vec3& PointPhysicsNode::getCenterOfMassOffset() { return zeroVector(); }
const Vec3& PointPhysicsNode::getInertiaModifier() { return unitVector(); }

// Stops the motion only: friction, drag, mass, water depth and the sleep counter keep their
// values.
void PointPhysicsNode::reset()
{
    m_positionalSpeed = Vec3();
    m_positionalAcceleration = Vec3();
}

void PointPhysicsNode::setIsAwake()
{
    m_justWokeUp = true;
    m_sleepiness = mFramesBeforeSafeToSleep;
}

void PointPhysicsNode::updatePhysics(float dt)
{
    m_justWokeUp = false;

    if (m_drag > 0.0f) {
        const float r = getBoundingRadius();
        float h;
        if (r > 0.0f)
            h = std::min(m_underWater / r, 1.0f);
        else
            h = m_underWater > 0.0f ? 1.0f : 0.0f; // a point without size
        // Goes from 1 in air to 25 when submerged by a full radius: depth 0.5 at radius 1 gives h
        // = 0.5 and d = 13.
        const float d = 25.0f * h + (1.0f - h);
        const Vec3 wind = basicPhysicsSystem ? basicPhysicsSystem->getWind() : Vec3();
        // The wind is not multiplied by d, so water strengthens only the resistance to the body's
        // own speed.
        m_positionalAcceleration -= (m_positionalSpeed * d - wind) * (kPi * r * r * m_drag / m_mass);
    }

    // Non-finite forces are dropped whole, as the rigid body does.
    if (!isFinite(m_positionalAcceleration))
        m_positionalAcceleration = Vec3();

    // Speed advances before position in each quarter step: from rest, acceleration 8 over dt = 1
    // moves 5 units, where one whole step would move 8 and the exact answer is 4.
    const float c = dt / 4.0f;
    Vec3 p = getAbsolutePosition();
    for (int i = 0; i < 4; ++i) {
        m_positionalSpeed += m_positionalAcceleration * c;
        p += m_positionalSpeed * c;
    }
    setAbsolutePosition(p);
    m_positionalAcceleration = Vec3();

    const float g = basicPhysicsSystem ? basicPhysicsSystem->getGravity() : 0.0f;
    // Added after the clearing, so gravity acts from the following update on and the first update
    // after reset() has none.
    m_positionalAcceleration.y += g * m_gravityModifier;
}

// --- static node ---

IPhysicsNode* StaticPhysicsNode::getRootNode()
{
    IObject* root = rootObject(m_owner);
    return root ? root->m_physicsNode : nullptr;
}

const Vec3& StaticPhysicsNode::getPositionalSpeed() { return zeroVector(); }
const Vec3& StaticPhysicsNode::getRotationalSpeed() { return zeroVector(); }
const Vec3& StaticPhysicsNode::getPositionalAcceleration() { return zeroVector(); }
const Vec3& StaticPhysicsNode::getRotationalAcceleration() { return zeroVector(); }
const Vec3& StaticPhysicsNode::getPositionalFriction() { return zeroVector(); }
const Vec3& StaticPhysicsNode::getRotationalFriction() { return zeroVector(); }
const Vec3& StaticPhysicsNode::getDragOffset() { return zeroVector(); }
const Vec3& StaticPhysicsNode::getCenterOfMassOffset() { return zeroVector(); }
const Vec3& StaticPhysicsNode::getInertiaModifier() { return unitVector(); }

} // namespace vorn::mox2::world
