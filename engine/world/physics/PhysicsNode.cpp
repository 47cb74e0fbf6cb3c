/*
 * Steps one rigid body per tick and answers for its motion at points. Callers add speeds,
 * accelerations and frictions between steps; updatePhysics then runs the sleep test, applyDrag,
 * stepPosition and stepRotation in that order, and the two step methods empty the accumulators
 * they used. Only a body that is its own root and awake is integrated; one below a root copies the
 * root's sleepiness and drops its motion. updateCollisionInterval runs apart from the step and
 * uses m_colliding and the speed to choose how many ticks may pass between collision checks.
 */
#include "engine/world/physics/PhysicsNode.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/math/MathUtils.h"
#include "engine/world/physics/CollisionSettings.h"
#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/physics/PhysicsUtil.h"

namespace vorn::mox2::world {

using namespace physics;

// The constexpr constructor and constant arguments make this pool ready before dynamic
// initializers run, so an early allocation finds valid sizes. A chunk is 512 * 128 = 65536 bytes.
PhysicsPool physicsNodePool("PhysicsNode", static_cast<int>(kPhysicsNodeBlockSize), 128);

namespace {

constexpr float kPi = 3.14f;
// The squared limits spare a square root in the common case and must agree with the plain lengths:
// 1000 for accelerations, 250 for positional friction, 200 for rotational friction.
constexpr float kMaxAccelerationSqr = 1000000.0f;
constexpr float kMaxAcceleration = 1000.0f;
constexpr float kMaxPositionalFrictionSqr = 62500.0f;
constexpr float kMaxRotationalFrictionSqr = 40000.0f;
constexpr float kNoInertiaDivisor = 0.0314f;
constexpr float kMinRotationSqr = 1.0000001e-6f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kSoldierMediumLimit = 7.5f;

float gravity()
{
    return basicPhysicsSystem ? basicPhysicsSystem->getGravity() : 0.0f;
}

Vec3 currentWind()
{
    return basicPhysicsSystem ? basicPhysicsSystem->getWind() : Vec3();
}

void zeroUnlessFinite(Vec3& v)
{
    if (!isFinite(v))
        v = Vec3();
}

// Every component 0 or -0.
bool isZero(const Vec3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// x + 0 and x + -0 are x to the bit for a finite x, but for x = -0, which
// -0 + 0 makes 0.
bool keepsItsBitsPlusZero(const Vec3& v)
{
    constexpr std::uint32_t kNegativeZero = 0x80000000u;
    return isFinite(v) && std::bit_cast<std::uint32_t>(v.x) != kNegativeZero &&
           std::bit_cast<std::uint32_t>(v.y) != kNegativeZero && std::bit_cast<std::uint32_t>(v.z) != kNegativeZero;
}

// Shortens the vector to 1000 and keeps its direction: a length of 2000 has the square 4000000 and
// is scaled by 1000 / 2000 = 0.5. Should the square overflow to infinity, the scale is 0 and the
// vector becomes zero.
void limitLength(Vec3& v)
{
    const float sqr = v.lengthSquared();
    if (sqr > kMaxAccelerationSqr)
        v *= kMaxAcceleration / std::sqrt(sqr);
}

// Cross sections facing the body's z, y and x axes, and the medium factor:
// water drags 25 times as hard as air, in proportion to the part under.
struct DragShape {
    float a, b, c, d;
};

// A box of 2 x 1 x 4 gives a = 1.57, b = 6.28 and c = 3.14. The depth under water is a length, not
// a share: 0.5 deep at height 2 gives h = 0.25 and d = 25 * 0.25 + 0.75 = 7.
DragShape dragShape(const Vec3& size, float underWater)
{
    DragShape s{};
    s.a = kPi / 4.0f * size.x * size.y;
    s.b = kPi / 4.0f * size.x * size.z;
    s.c = kPi / 4.0f * size.y * size.z;
    float h;
    if (size.y > 0.0f)
        h = std::min(underWater / size.y, 1.0f);
    else
        h = underWater > 0.0f ? 1.0f : 0.0f; // no height: wholly in or out
    s.d = 25.0f * h + (1.0f - h);
    return s;
}

} // namespace

// Each axis takes the two extents across it, so a long body turns most easily about its length: 2
// x 1 x 4 gives about 5.67, 6.67 and 1.67.
Vec3 getGeometryInertia(const Vec3& size)
{
    return Vec3((size.y * size.y + size.z * size.z) / 3.0f, (size.z * size.z + size.x * size.x) / 3.0f,
                (size.x * size.x + size.y * size.y) / 3.0f);
}

PhysicsNode::PhysicsNode()
{
    setIsAwake();
}

// A node without an owner counts as its own root. The result is null when the root object has no
// body, so callers must test it.
IPhysicsNode* PhysicsNode::getRootNode()
{
    IObject* root = rootObject(m_owner);
    if (!root || root == m_owner)
        return this;
    return root->m_physicsNode;
}

// The flag of each node on the way decides whether the climb goes on; it ends at the first node
// that is loose, has no parent body or is not a PhysicsNode.
IPhysicsNode* PhysicsNode::getTopFixParent()
{
    IPhysicsNode* node = this;
    for (;;) {
        auto* rigid = dynamic_cast<PhysicsNode*>(node);
        IPhysicsNode* parent = node->getParent();
        if (!parent || !rigid || !rigid->m_fixedToParent)
            return node;
        node = parent;
    }
}

bool PhysicsNode::forwardsToParent()
{
    // m_fixedToParent starts true even for root owners, so it is the missing parent body that
    // makes them take forces themselves.
    return m_fixedToParent && getParent() != nullptr;
}

const Vec3& PhysicsNode::getPositionalSpeed()
{
    // A child reports zero whatever its own field holds; its real motion is read from the root
    // through the tangent speed methods.
    return m_owner && m_owner->m_parent ? zeroVector() : m_positionalSpeed;
}

const Vec3& PhysicsNode::getRotationalSpeed()
{
    return m_owner && m_owner->m_parent ? zeroVector() : m_rotationalSpeed;
}

Vec3 PhysicsNode::getCorrectedPositionalSpeed()
{
    Vec3 v = getPositionalSpeed();
    // A body that did not move vertically in its last step rests on
    // something: its vertical speed is only the gravity not yet answered.
    if (std::fabs(m_previousHeight - getAbsolutePosition().y) < 0.05f)
        v.y = 0.0f;
    return v;
}

Vec3 PhysicsNode::getCorrectedTangentSpeed(const Vec3& point)
{
    IPhysicsNode* root = getRootNode();
    if (!root)
        return Vec3();
    // Speed of a point on a turning body: with a rotation of (0, 2, 0) and a point 1 along x from
    // the root's position, the cross product adds -2 along z.
    return root->getRotationalSpeed().cross(point - root->getAbsolutePosition()) +
           root->getCorrectedPositionalSpeed();
}

void PhysicsNode::addSpeedAtAbsolutePosition(const Vec3& point, const Vec3& speed)
{
    if (forwardsToParent()) {
        getParent()->addSpeedAtAbsolutePosition(point, speed);
        return;
    }
    m_positionalSpeed += speed;
    // The lever arm runs from the body's position and the result goes straight into the turning
    // speed, with neither inertia nor centre of mass offset; accelerations take the offset into
    // account here and the inertia later, in addRotationalChange.
    m_rotationalSpeed += (point - getAbsolutePosition()).cross(speed);
}

void PhysicsNode::addSpeedAtRelativePosition(const Vec3& offset, const Vec3& speed)
{
    if (forwardsToParent()) {
        getParent()->addSpeedAtRelativePosition(offset, speed);
        return;
    }
    m_positionalSpeed += speed;
    m_rotationalSpeed += offset.cross(speed);
}

void PhysicsNode::addAccelerationAtAbsolutePosition(const Vec3& point, const Vec3& acceleration)
{
    if (forwardsToParent()) {
        getParent()->addAccelerationAtAbsolutePosition(point, acceleration);
        return;
    }
    m_positionalAcceleration += acceleration;
    m_rotationalAcceleration += (point - getAbsolutePosition() - m_centerOfMassOffset).cross(acceleration);
}

void PhysicsNode::addAccelerationAtRelativePosition(const Vec3& offset, const Vec3& acceleration)
{
    if (forwardsToParent()) {
        getParent()->addAccelerationAtRelativePosition(offset, acceleration);
        return;
    }
    m_positionalAcceleration += acceleration;
    m_rotationalAcceleration += (offset - m_centerOfMassOffset).cross(acceleration);
}

// Keeps a running mean, so many contact points do not multiply the friction: 4, then 8, then 3
// gives 4, 6 and 5. A body that forwards to its parent drops the friction instead of passing it
// on.
void PhysicsNode::addFrictionAtAbsolutePosition(const Vec3& point, const Vec3& friction)
{
    if (forwardsToParent())
        return;
    const float n = m_frictionCount;
    m_positionalFriction = (m_positionalFriction * n + friction) * (1.0f / (n + 1.0f));
    m_rotationalFriction =
        (m_rotationalFriction * n + (point - getAbsolutePosition()).cross(friction)) * (1.0f / (n + 1.0f));
    m_frictionCount = n + 1.0f;
}

Vec3 PhysicsNode::getTangentSpeed(const Vec3& point)
{
    IPhysicsNode* root = getRootNode();
    if (!root)
        return Vec3();
    return root->getPositionalSpeed() + root->getRotationalSpeed().cross(point - root->getAbsolutePosition());
}

Vec3 PhysicsNode::getTangentSpeedAtRelativePosition(const Vec3& offset)
{
    IPhysicsNode* root = getRootNode();
    if (!root)
        return Vec3();
    return root->getPositionalSpeed() + root->getRotationalSpeed().cross(offset);
}

void PhysicsNode::reset()
{
    m_positionalSpeed = Vec3();
    m_rotationalSpeed = Vec3();
    m_positionalAcceleration = Vec3();
    m_rotationalAcceleration = Vec3();
    m_positionalFriction = Vec3();
    m_rotationalFriction = Vec3();
    m_frictionCount = 0.0f;
}

void PhysicsNode::setIsAwake()
{
    // Only a real wake-up restarts the collision schedule: m_colliding and a count of 0 make the
    // next updateCollisionInterval choose an interval of 1. An awake body merely gets its full
    // countdown back.
    if (isSleeping()) {
        m_justWokeUp = true;
        m_colliding = true;
        m_frameInterval = 1;
        m_frameCount = 0;
    }
    m_sleepiness = mFramesBeforeSafeToSleep;
}

void PhysicsNode::zeroMotion()
{
    reset();
}

void PhysicsNode::updatePhysics(float dt)
{
    m_justWokeUp = false;
    IPhysicsNode* root = getRootNode();

    // Sleep needs 100 quiet updates in a row, as one failed test refills the countdown. At 0 the
    // tests still run, so a push gathered since the last step wakes the body; a negative value
    // skips them and leaves it asleep until something else sets the sleepiness. Soldiers are never
    // counted down here.
    if (m_sleepiness >= 0 && root == this && !isSoldier(m_owner)) {
        // Written so that a value that is not a number wakes the body.
        if (!(m_positionalAcceleration.lengthSquared() < 2.5f))
            setIsAwake();
        else if (!(m_positionalSpeed.lengthSquared() < 0.25f))
            setIsAwake();
        else if (!(m_rotationalSpeed.lengthSquared() < 0.25f))
            setIsAwake();
        else if (m_sleepiness > 0)
            --m_sleepiness;
    }

    if (isSleeping() || root != this) {
        if (root)
            m_sleepiness = root->getSleepiness();
        // Clearing here keeps pushes on a sleeping or attached body from piling up and being
        // released all at once later.
        zeroMotion();
        return;
    }

    if (m_drag > 0.0f)
        applyDrag();
    stepPosition(dt);
    stepRotation(dt);
    // Added after stepPosition has emptied the accumulator, so gravity waits there for the next
    // step, and contact pushes added meanwhile can cancel it before the sleep test looks at the
    // sum.
    m_positionalAcceleration.y += gravity() * m_gravityModifier;
}

void PhysicsNode::applyDrag()
{
    geom::IGeometry* geometry = findGeometry(m_owner);
    if (!geometry || !m_owner)
        return;
    const DragShape s = dragShape(boxSize(geometry->getBoundingBox()), m_underWater);
    // The limit applies along the body's x and z axes only and is reached when about 27 percent of
    // the height is under water; movement along y keeps the full factor.
    const float dh = isSoldier(m_owner) ? std::min(s.d, kSoldierMediumLimit) : s.d;
    const Vec3 wind = currentWind();
    const Mat4& m = m_owner->getAbsoluteTransformation();
    const Vec3 ex = m.getRow(0), ey = m.getRow(1), ez = m.getRow(2);

    const Vec3 uh = m_positionalSpeed * dh - wind;
    const Vec3 uv = m_positionalSpeed * s.d - wind;
    // Each axis is paired with the cross section facing it, c for x, b for y and a for z.
    // Multiplying by the length as well makes the drag grow with the square of the speed.
    const Vec3 drag = project(uh, ex) * (uh.length() * s.c) + project(uv, ey) * (uv.length() * s.b) +
                      project(uh, ez) * (uh.length() * s.a);
    m_positionalAcceleration += drag * -(m_drag / m_mass);

    const Vec3 w = m_rotationalSpeed;
    const float kh = -dh * m_drag * w.length() / m_mass;
    const float kv = -s.d * m_drag * w.length() / m_mass;
    m_rotationalAcceleration += project(w, ex) * ((s.a + s.b) * kh);
    m_rotationalAcceleration += project(w, ey) * ((s.a + s.c) * kv);
    m_rotationalAcceleration += project(w, ez) * ((s.b + s.c) * kh);
}

void PhysicsNode::stepPosition(float dt)
{
    zeroUnlessFinite(m_positionalAcceleration);
    zeroUnlessFinite(m_positionalFriction);
    limitLength(m_positionalAcceleration);
    // Friction beyond the limit is dropped, not shortened as the acceleration is.
    if (m_positionalFriction.lengthSquared() > kMaxPositionalFrictionSqr)
        m_positionalFriction = Vec3();
    zeroUnlessFinite(m_positionalAcceleration);
    zeroUnlessFinite(m_positionalFriction);

    // The speed changes first and the new speed moves the body, so a push shows in the position
    // within the same step.
    m_positionalSpeed += m_positionalAcceleration * dt;
    m_positionalSpeed += m_positionalFriction * dt;

    const Vec3 p = getAbsolutePosition();
    // Must be read before the move: getCorrectedPositionalSpeed compares it with the height
    // afterwards. Its limit of 0.05 is a distance per step, so at dt = 0.02 a vertical speed below
    // 2.5 counts as rest.
    m_previousHeight = p.y;
    setAbsolutePosition(p + m_positionalSpeed * dt);

    m_positionalAcceleration = Vec3();
    m_positionalFriction = Vec3();
}

void PhysicsNode::stepRotation(float dt)
{
    // With no turning push and no turning friction (zeros of either sign)
    // the change of the turning speed is zeros of either sign, whatever the
    // body's shape: adding them leaves a finite speed without a -0 as it is,
    // to the bit, so most bodies skip the sum (a soldier is pushed at his
    // own position and never turned so).
    if (!isZero(m_rotationalAcceleration) || !isZero(m_rotationalFriction) ||
        !keepsItsBitsPlusZero(m_rotationalSpeed))
        addRotationalChange(dt);
    const float speedSqr = m_rotationalSpeed.lengthSquared();
    // Below a turning speed of about 0.001 the owner is not turned, but the speed is kept and can
    // still grow.
    if (speedSqr > kMinRotationSqr && m_owner) {
        const float speed = std::sqrt(speedSqr);
        // setRotateAboutLine takes degrees: a speed of 2 over 0.05 gives 0.1 radians, about 5.73
        // degrees.
        const float angle = dt * speed * kRadToDeg;
        Mat4 m = m_owner->getAbsoluteTransformation();
        if (angle != 0.0f) {
            Mat4 rotation;
            setRotateAboutLine(rotation, angle, m_rotationalSpeed * (1.0f / speed));
            // Only the three axis rows are turned; row 3 stays as it was.
            for (int r = 0; r < 3; ++r)
                m.setRow(r, rotation.transformVector(m.getRow(r)));
        }
        setAbsoluteTransformation(m);
    }

    m_rotationalAcceleration = Vec3();
    m_rotationalFriction = Vec3();
    // The count weighs both friction means, so it may be cleared only once stepPosition and this
    // method have used them.
    m_frictionCount = 0.0f;
}

void PhysicsNode::addRotationalChange(float dt)
{
    zeroUnlessFinite(m_rotationalFriction);
    zeroUnlessFinite(m_rotationalAcceleration);
    limitLength(m_rotationalAcceleration);
    geom::IGeometry* geometry = findGeometry(m_owner);
    zeroUnlessFinite(m_rotationalFriction);
    zeroUnlessFinite(m_rotationalAcceleration);

    Vec3 dw;
    if (geometry && m_owner) {
        const Vec3 inertia = getGeometryInertia(boxSize(geometry->getBoundingBox()));
        if (m_rotationalFriction.lengthSquared() > kMaxRotationalFrictionSqr)
            m_rotationalFriction = Vec3();
        const Vec3 s = m_rotationalAcceleration + m_rotationalFriction;
        const Mat4& m = m_owner->getAbsoluteTransformation();
        // Splits the push along the body's own axes, since the inertia is known per axis. A flat
        // or empty box can give an inertia of 0; the quotient is then not finite and the whole
        // change is dropped.
        dw = project(s, m.getRow(0)) * (dt / (inertia.x * m_inertiaModifier.x)) +
             project(s, m.getRow(1)) * (dt / (inertia.y * m_inertiaModifier.y)) +
             project(s, m.getRow(2)) * (dt / (inertia.z * m_inertiaModifier.z));
        zeroUnlessFinite(dw);
    } else {
        dw = (m_rotationalFriction + m_rotationalAcceleration) * (dt / kNoInertiaDivisor);
        if (dw.lengthSquared() > kMaxAccelerationSqr || !isFinite(dw))
            dw = Vec3();
    }
    m_rotationalSpeed += dw;
}

void PhysicsNode::updateCollisionInterval()
{
    // An interval of n is one choosing call followed by n - 1 calls that only count down. Both
    // paths clear m_colliding, so only a contact reported since the previous call can force an
    // interval of 1.
    if (m_frameCount > 0) {
        --m_frameCount;
        m_colliding = false;
        return;
    }
    const CollisionSettings& s = collisionSettings;
    const float speedSqr = m_positionalSpeed.lengthSquared();
    int n = 1;
    // Slow bodies wait longer and small ones less. With a factor of 50 and a squared speed of 4
    // the quotient 12.5 becomes 12; a radius of 0.25 makes that 12 * 0.25 + 0.5 = 3.5, so 3, still
    // capped by maxCollInterval.
    if (!m_colliding && speedSqr < s.maxCollVelSqr) {
        // A quotient out of the int range (a speed of zero included) counts
        // as none and gives 1.
        const float q = s.collisionFactor / speedSqr;
        long long value = 0;
        if (std::isfinite(q) && q < 2147483648.0f && q > -2147483649.0f)
            value = static_cast<long long>(q);
        const float radius = getBoundingRadius();
        if (radius < 0.5f && value > 0) {
            const float scaled = static_cast<float>(value) * radius + 0.5f;
            value = std::isfinite(scaled) ? static_cast<long long>(scaled) : 0;
        }
        n = value <= 0 ? 1 : static_cast<int>(std::min<long long>(value, s.maxCollInterval));
    }
    m_frameInterval = n;
    m_frameCount = n - 1;
    m_colliding = false;
}

} // namespace vorn::mox2::world
