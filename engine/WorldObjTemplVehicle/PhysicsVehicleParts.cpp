/*
 * Turns the state of a vehicle's wings, wheels and floats into accelerations on its body, one
 * physics step at a time. Each updatePhysics looks up the node to push, works out an acceleration
 * from position, speed and gravity, and checks for finite values before handing it over. The wing
 * also writes a regulator input back into its Wing object, which picks it up in handleUpdate.
 * Without a physics system gravity counts as -9.82, so the formulas keep their normal scale.
 */
#include "engine/WorldObjTemplVehicle/PhysicsVehicleParts.h"

#include <algorithm>
#include <cmath>

#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/physics/PhysicsUtil.h"
#include "engine/world/objects/WorldUtils.h"

namespace vorn::mox2::world {

namespace {

constexpr float kWaterProbe = 100.0f;
constexpr float kLiftLimit = 200.0f;

// Without terrain this returns false and leaves level untouched; the wing then counts as in the
// air and the float does nothing.
bool waterLevelAt(const Vec3& p, float& level)
{
    if (!geom::terrainBase)
        return false;
    level = geom::terrainBase->getWaterLevel(p.x, p.z, kWaterProbe);
    return true;
}

} // namespace

// A gravity of -4.91 gives 0.5, so wing lift shrinks along with the weight it has to carry.
float vehicleGravityRatio()
{
    const float g = basicPhysicsSystem ? basicPhysicsSystem->getGravity() : -9.82f;
    return g / -9.82f;
}

float calculateLift(const Vec3& velocity, const Vec3&, const Vec3& normal, float liftFactor)
{
    const float v = velocity.length();
    if (v == 0.0f)
        return 0.0f;
    const Vec3 d = velocity * (1.0f / v);
    float s = d.dot(normal);
    float c1 = 0.0f;
    if (s != 0.0f) {
        // Rounding can carry the dot product just past 1, where asin returns NaN.
        s = std::clamp(s, -1.0f, 1.0f);
        const float a = std::asin(s) * 57.295776f;
        if (a >= 0.0f && a < 45.0f)
            c1 = a * (45.0f - a) / 506.25f;
        else if (a < 0.0f && a > -45.0f)
            c1 = a * (a + 45.0f) / 506.25f;
    }
    return (normal.dot(d) * 0.25f + c1 * 0.75f) * v * v * liftFactor * 0.0025f;
}

// Wing.

PhysicsWing::PhysicsWing(const WingTemplate* t, IObject* wing) : m_template(t), m_wing(wing) {}

void PhysicsWing::updatePhysics(float)
{
    auto* wing = dynamic_cast<Wing*>(m_wing);
    IPhysicsNode* parent = parentNode();
    IPhysicsNode* top = getTopFixParent();
    if (!wing || !parent || !top || !m_template)
        return;
    const float ratio = vehicleGravityRatio();
    const float liftFactor = (wing->m_currentWingLift + wing->m_currentFlapLift) * ratio;
    const Mat4& m = top->getAbsoluteTransformation();
    const Vec3 offset = getRelativePosition() + m_template->m_positionOffset;
    const Vec3 q = parent->getAbsolutePosition() + m.transformVector(offset);

    float water = 0.0f;
    const bool underWater = waterLevelAt(q, water) && water > q.y;
    // Lift depends on the speed through the medium, so the wind is taken off only above water.
    Vec3 u = getTangentSpeed(q);
    if (!underWater && basicPhysicsSystem)
        u -= basicPhysicsSystem->getWind();

    const Vec3 normal = m_liftOrientation.getRow(1);
    const Vec3 forward = m_liftOrientation.getRow(2);
    float lift = calculateLift(u, forward, normal, liftFactor);
    if (underWater) {
        lift *= 10.0f;
    } else {
        // An air-density height of 0 (set from the console) leaves no air
        // above the ground rather than dividing by zero.
        const float zero = basicPhysicsSystem ? basicPhysicsSystem->getAirDensityZeroAtHeight() : 0.0f;
        // The air thins linearly up to the zero height: at a quarter of it 0.75 of the lift is
        // left.
        float h = zero != 0.0f ? q.y / zero : (q.y > 0.0f ? 1.0f : 0.0f);
        if (!std::isfinite(h))
            h = 1.0f;
        lift *= 1.0f - std::clamp(h, 0.0f, 1.0f);
    }
    lift = std::clamp(lift, -kLiftLimit, kLiftLimit);
    // A NaN passes through clamp unchanged, hence the check. Positive lift means the wing moves
    // along its normal, so the push goes against the normal.
    if (std::isfinite(lift) && physics::isFinite(q))
        top->addAccelerationAtAbsolutePosition(q, normal * -lift);

    if (!m_template->m_liftRegulated)
        return;
    // The regulator looks at flight straight along the top node's row 2 at the current speed, not
    // at the real direction of motion. The negated sum is held to -1..1 because Wing::handleUpdate
    // uses it as an axis input.
    const Vec3 f = m.getRow(2) * u.length();
    float r = -(calculateLift(f, forward, normal, liftFactor) +
                wing->calculateNeutralLift(f, -m_template->m_pitchOffset, liftFactor) *
                    m_template->m_wingToRegulatorRatio +
                m_template->m_regulateToLift);
    r = std::clamp(r * ratio, -1.0f, 1.0f);
    wing->m_regulatorInput = std::isfinite(r) ? r : 0.0f;
}

// Spring.

PhysicsSpring::PhysicsSpring(const SpringTemplate* t, IObject*)
    : m_template(t), m_damping(t ? t->getDamping() : 0.5f), m_strength(t ? t->getStrength() : 1.0f)
{
    m_fixedToParent = false;
}

void PhysicsSpring::updatePhysics(float dt)
{
    IObject* owner = m_owner;
    IObject* parent = owner ? owner->m_parent : nullptr;
    IPhysicsNode* root = getRootNode();
    if (!parent || !parent->m_physicsNode || !root)
        return;

    auto* spring = dynamic_cast<Spring*>(owner);
    if (IResponsePhysics* response = owner->m_responsePhysics) {
        // Both values keep bit 8 (10 = 8 + 2, 9 = 8 + 1), so the test passes again next step and
        // the grip can follow m_occupied in both directions.
        if (response->getPermanentGrip() & 8)
            response->setPermanentGrip(spring && spring->m_occupied ? 10 : 9);
    }

    const Vec3& rootPosition = root->getAbsolutePosition();
    const Vec3 w = parent->getAbsoluteTransformation().transformVector(m_relationToParent) +
                   (parent->getAbsolutePosition() - rootPosition);
    const Vec3 displacement = rootPosition + w - getAbsolutePosition();
    const Vec3 previous = m_previousDisplacement;
    // Stored before the sleep test, so a spring that wakes compares with the step just before and
    // not with a displacement from before it slept.
    m_previousDisplacement = displacement;

    setSleepiness(root->getSleepiness());
    if (isSleeping())
        return;

    Mat4 rest;
    rest.setPosition(m_relationToParent);
    // The displacement must be measured before this reset, which takes the wheel back to its rest
    // place.
    owner->setRelativeTransformation(rest);

    if (!(dt > 0.0f))
        return;
    const float g = basicPhysicsSystem ? basicPhysicsSystem->getGravity() : -9.82f;
    // Damping works on the change of displacement per second, strength on the displacement itself;
    // g * -0.101833 is about 1 at -9.82. The displacement points from the wheel to its rest place,
    // so the final -1 pushes the body up when the wheel is pressed up.
    const Vec3 a = ((displacement - previous) * (1.0f / dt) * m_damping +
                    displacement * (g * -0.101833f) * m_strength) *
                   -1.0f;
    if (physics::isFinite(a) && physics::isFinite(w))
        root->addAccelerationAtRelativePosition(w, a);
}

// Floating bundle.

PhysicsFloatingBundle::PhysicsFloatingBundle(const FloatingBundleTemplate* t, IObject*)
    : m_template(t), m_floatMaxLift(t ? t->m_floatMaxLift : 10.0f), m_floatMinLift(t ? t->m_floatMinLift : 10.0f)
{
}

void PhysicsFloatingBundle::updatePhysics(float)
{
    IPhysicsNode* parent = parentNode();
    if (!parent || !m_template)
        return;
    if (m_diveOffset != 0.0f)
        parent->setIsAwake();
    if (m_sinkRate != 0.0f) {
        // The rate is added once per step and not scaled by dt. A growing offset lifts d towards
        // 0, which takes buoyancy away.
        m_sinkOffset += m_sinkRate;
        parent->setIsAwake();
    }
    if (IPhysicsNode* root = getRootNode())
        setSleepiness(root->getSleepiness());
    if (isSleeping())
        return;

    const Vec3 p = getAbsolutePosition();
    float water = 0.0f;
    const float hull = m_template->m_hullHeight;
    // A hull height of 0 (set by a script) has no depth to float on.
    if (!waterLevelAt(p, water) || hull == 0.0f)
        return;
    // d runs from 0 at hull height above the water down to -1 at the surface and below. With hull
    // 1, no offsets and the node 0.4 above the water, d = -0.6 and k = 0.6; with both lifts at 10
    // the buoyancy at -9.82 is 6. k must be taken before d is cut off at -1, since it uses the
    // full depth.
    float d = (p.y - hull - water + m_sinkOffset) / hull;
    const float k = std::clamp(m_diveOffset - d * hull, 0.0f, 1.0f);
    if (!std::isfinite(d) || d >= 0.0f)
        return;
    d = std::max(d, -1.0f);
    const float c = k * m_floatMaxLift + (1.0f - k) * m_floatMinLift;

    IObject* body = parent->getCompositeObject();
    geom::IGeometry* geometry = body ? getGeometry(body) : nullptr;
    if (!geometry)
        return;
    const Vec3 size = physics::boxSize(geometry->getBoundingBox());
    const Vec3 v = parent->getTangentSpeed(p);
    const float mass = parent->getMass();
    // The vertical damping scales with the footprint of the body's box; a mass of 0 leaves
    // buoyancy alone.
    const float damping =
        mass != 0.0f ? (d * 25.0f + (1.0f - d)) * 100.0f * size.z * size.x * parent->getDrag() / mass * v.y : 0.0f;
    const float g = basicPhysicsSystem ? basicPhysicsSystem->getGravity() : -9.82f;
    const float buoyancy = (g * (-d * c)) / -9.82f;
    const Vec3 a(0.0f, damping + buoyancy, 0.0f);
    if (physics::isFinite(a))
        parent->addAccelerationAtAbsolutePosition(p, a);
}

} // namespace vorn::mox2::world
