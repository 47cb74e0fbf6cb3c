/*
 * Works out thrust, load and part rotation from the RPM, gear, steering and blade angle that
 * Engine::handleUpdate leaves in the node. A physics step wakes the root body if needed, applies
 * the water rules, pushes the root by the propeller or rotor formula and then spins the child
 * parts. Both formulas report their load to feedbackLoop, and the next engine update lowers the
 * RPM by it. Settings are looked up through currentTemplate(), which can give null.
 */
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"

#include <algorithm>
#include <cmath>

#include "core/math/MathUtils.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/ILodObject.h"
#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/physics/PhysicsUtil.h"

namespace vorn::mox2::world {

namespace {

// The float machine epsilon, used as "practically zero" for RPM and spin settings.
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kWaterProbe = 100.0f;

float finiteOr(float v, float fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// RPM, feedback and blade angle stay finite whatever the settings.
float finiteOrZero(float v)
{
    return finiteOr(v, 0.0f);
}

// The speed term of a thrust engine or rotor; a no-propeller-effect speed
// of 0 (set by a script) leaves it out instead of dividing by zero.
float perPropellerSpeed(float value, float noPropellerEffectAtSpeed)
{
    if (noPropellerEffectAtSpeed == 0.0f)
        return 0.0f;
    return finiteOrZero(value / noPropellerEffectAtSpeed);
}

// Settings come from scripts: an acceleration they make non-finite is
// dropped rather than handed to the body.
void pushRoot(IPhysicsNode* node, const Vec3& point, const Vec3& acceleration)
{
    if (physics::isFinite(acceleration) && physics::isFinite(point))
        node->addAccelerationAtAbsolutePosition(point, acceleration);
}

} // namespace

float curveValue(const OverTimeDistribution& curve, float t) { return curve.valueAt(t); }

IBase* PhysicsEngine::queryInterface(unsigned int iid) const
{
    // IEngineDrive is the second base and may lie at another address than the node, so the cast
    // must name it for callers to cast back correctly.
    if (iid == IID_IEngineDrive)
        return static_cast<IEngineDrive*>(const_cast<PhysicsEngine*>(this));
    return PhysicsNode::queryInterface(iid);
}

void PhysicsEngine::init(const IObjectTemplate* t)
{
    m_engineTemplate = t ? static_cast<const EngineTemplate*>(
                               const_cast<IObjectTemplate*>(t)->queryImplementation(CID_EngineTemplate))
                         : nullptr;
}

// The owner's template comes first and the one given to init() serves only when the owner or its
// template is missing. The result can be null, so callers test it.
const EngineTemplate* PhysicsEngine::currentTemplate() const
{
    const IObjectTemplate* t = m_owner ? m_owner->m_template : nullptr;
    if (!t)
        return m_engineTemplate;
    return static_cast<const EngineTemplate*>(const_cast<IObjectTemplate*>(t)->queryImplementation(CID_EngineTemplate));
}

unsigned PhysicsEngine::engineType() const
{
    const EngineTemplate* t = currentTemplate();
    return t ? t->getEngineType() : 0;
}

// Density falls in a straight line from 1 at height 0 to 0 at the limit. With a limit of 1000,
// height 250 gives 0.75; heights below 0 stay at 1.
float PhysicsEngine::getAirDensity(float height)
{
    const float limit = basicPhysicsSystem ? basicPhysicsSystem->getAirDensityZeroAtHeight() : 1000.0f;
    const float h = height / limit;
    // A limit of 0 (set by console) leaves full density at and below the
    // ground and none above it.
    if (!std::isfinite(h))
        return height > 0.0f ? 0.0f : 1.0f;
    return 1.0f - std::clamp(h, 0.0f, 1.0f);
}

float PhysicsEngine::getCurrentRatio()
{
    const EngineTemplate* t = currentTemplate();
    if (!t)
        return 0.0f;
    // Both numbers are made float first, since whole-number division would give 0 for every gear
    // below the top one.
    const float gear = static_cast<float>(m_currentGear) / static_cast<float>(t->getNumberOfGears());
    // With the default differential of 10 and a curve value of 0.94 the ratio is 35 / 0.94, about
    // 37.2. A curve value of 0 ends up as ratio 0 through finiteOrZero.
    return finiteOrZero(3.5f * t->getDifferential() / curveValue(t->m_gearRatioCurve, gear));
}

float PhysicsEngine::getCurrentTorque()
{
    const EngineTemplate* t = currentTemplate();
    if (!t)
        return 0.0f;
    // The RPM can reach 1.25, so it is capped at 1 before the curve is read.
    return curveValue(t->m_torqueCurve, std::min(std::fabs(m_rpm), 1.0f)) * t->getTorque();
}

// Steering speeds up one side and slows the other. With RPM 0.8 and steering 0.5, the negative
// side wants 1.4 and is clamped to 1, while the positive side gets 0.2. Steering beyond two thirds
// makes the slower side turn backwards.
float PhysicsEngine::getCurrentDifferentialRPM(float side)
{
    if (!(engineType() & ETDifferential))
        return m_rpm;
    if (side < 0.0f)
        return std::clamp((1.0f + 1.5f * m_steering) * m_rpm, -1.0f, 1.0f);
    if (side > 0.0f)
        return std::clamp((1.0f - 1.5f * m_steering) * m_rpm, -1.0f, 1.0f);
    return m_rpm;
}

// Turns a force along the axis into a load relative to the engine's torque and merges it into
// m_feedbackRpm. The return value is the load of this call alone, not the merged figure.
float PhysicsEngine::feedbackLoop(Vec3 force, const Vec3& axis)
{
    const unsigned type = engineType();
    float b = axis.dot(force) * getCurrentRatio();
    const float torque = getCurrentTorque();
    // With no torque the load stays undivided, which avoids a division by zero.
    if (std::fabs(torque) > 0.0f)
        b /= torque;
    b = finiteOrZero(b);
    if (type & ETWheelDrive)
        b = std::clamp(b, -1.0f, 1.0f);
    if (!(type & ETDifferential)) {
        const float n = m_feedbackCount;
        // Running mean with a slight decay, counted from the reset in Engine::handleUpdate. Loads
        // of 0.4 and then 0.6 give 0.396 and then (0.396 + 0.6) * 0.99 / 2, about 0.493.
        m_feedbackRpm = ((m_feedbackRpm * n + b) * 0.99f) / (n + 1.0f);
        m_feedbackCount = n + 1.0f;
    } else if (m_rpm >= 0.0f) {
        // Differential engines keep the strongest load in the direction of turning. The figure
        // starts at 0, so loads of the opposite sign don't count.
        m_feedbackRpm = std::max(m_feedbackRpm, b);
    } else {
        m_feedbackRpm = std::min(m_feedbackRpm, b);
    }
    if (type & ETRotor)
        m_feedbackRpm = std::clamp(m_feedbackRpm, -1.25f, 1.25f);
    m_feedbackRpm = std::clamp(finiteOrZero(m_feedbackRpm), -4.5f, 4.5f);
    return b;
}

// Also reports a load through feedbackLoop, so each call counts towards the mean and it must not
// be used as a plain query.
float PhysicsEngine::forceIntoEngine(float x)
{
    const float r = m_rpm + x;
    // r times |r| squares the value but keeps its sign, so reverse stays reverse. At RPM 1 and x 0
    // the result is 1.1.
    const float f = r * std::fabs(r) + std::fabs(m_rpm) * 0.1f;
    const Vec3 z = getAbsoluteTransformation().getRow(2);
    feedbackLoop(z * f, z);
    return f * getCurrentRatio();
}

void PhysicsEngine::updatePhysics(float)
{
    const EngineTemplate* t = currentTemplate();
    IPhysicsNode* root = getRootNode();
    // A node that is its own root has no vehicle body to push.
    if (!t || !root || root == this)
        return;
    const unsigned type = t->getEngineType();

    // A turning engine wakes a root whose sleepiness is 0 or more, while an idle one copies the
    // root's sleepiness and doesn't keep the vehicle awake.
    if (std::fabs(m_rpm) >= 0.05f) {
        if (root->getSleepiness() >= 0)
            root->setIsAwake();
    } else {
        setSleepiness(root->getSleepiness());
    }

    const Vec3 p = getAbsolutePosition();
    // Without terrain the engine counts as out of water.
    const bool underWater = geom::terrainBase && geom::terrainBase->getWaterLevel(p.x, p.z, kWaterProbe) > p.y;
    if (t->getCheckEngineWaterCutoff()) {
        if ((type & ETWheelDrive) && underWater)
            m_rpm = 0.0f;
        if ((type & ETWater) && !underWater)
            m_rpm = 0.0f;
    }
    // Engines that only drive wheels are done here; their ratio and RPM are fetched through the
    // IEngineDrive calls.
    if (!(type & ETThrust))
        return;

    float airFlow = 0.0f;
    float thrust = 0.0f;
    bool push = true;
    // A thrust engine not made for water stops when submerged, even with the cutoff setting off.
    if (underWater && !(type & ETWater)) {
        m_rpm = 0.0f;
        push = false;
    } else if (!underWater && (type & ETWater) && std::fabs(m_rpm) > 0.02f) {
        // Reached only with the cutoff off, since the cutoff has already set the RPM to 0. The
        // screw races at full RPM but gives no push.
        m_rpm = 1.0f;
        push = false;
    }

    if (push && !(type & ETRotor)) {
        const Vec3 z = getAbsoluteTransformation().getRow(2);
        IPhysicsNode* top = this;
        while (top->getParent())
            top = top->getParent();
        const Vec3 v = top->getPositionalSpeed();
        const float a = getAirDensity(p.y);
        // What remains of the RPM once forward speed is taken off. At RPM 1, full density and the
        // default limit of 100, a speed of 50 along the axis leaves 0.5.
        const float x = m_rpm - perPropellerSpeed(v.dot(z) * a, t->getNoPropellerEffectAtSpeed());
        // For that 0.5 the force is 0.1 + 0.25 = 0.35. At speed 100 only the 0.1 remains, and
        // beyond it the signed square turns into drag.
        const float f = std::fabs(m_rpm) * 0.1f + std::fabs(x) * x;
        feedbackLoop(z * f, z);
        pushRoot(root, p, getAbsoluteTransformation().getRow(2) * (getCurrentRatio() * f));
    } else if (push) {
        Vec3 z = getAbsoluteTransformation().getRow(2);
        Vec3 u = root->getTangentSpeed(p);
        // Takes out the part of the root's own velocity that m_airFlowAffect doesn't let through,
        // leaving mainly the speed that comes from turning.
        if (t->getPureRotational())
            u -= root->getPositionalSpeed() * (1.0f - t->m_airFlowAffect);
        airFlow = z.dot(u);
        // Air moving along the axis works against the rotor, more so at larger blade angles.
        thrust = -perPropellerSpeed((std::fabs(m_bladeAngle) + 1.0f) * airFlow, t->getNoPropellerEffectAtSpeed());
        // The drive part scales with blade angle, so flat blades give no lift although the load is
        // still reported.
        thrust += forceIntoEngine(0.0f) * m_bladeAngle;
        thrust *= getAirDensity(p.y);
        // With a ceiling of 2000, thrust is whole up to 1900, halved at 1950 and 0 from 2000
        // upwards.
        const float ceiling = t->m_flightCeiling;
        if (p.y >= ceiling)
            thrust = 0.0f;
        else if (p.y > ceiling - 100.0f)
            thrust *= (ceiling - p.y) / 100.0f;
        thrust = finiteOrZero(thrust);
        // Kept for spinChildren, because the steps below cut or halve the thrust for the body,
        // which shouldn't alter how the blades look.
        const float spinThrust = thrust;

        // With the engine off, a twentieth of the thrust is left. Moving faster than 3 along the
        // root's up axis can add some back, in proportion to that speed.
        if (m_rpm < kEpsilon) {
            thrust *= 0.05f;
            const Vec3 rootUp = root->getAbsoluteTransformation().getRow(1);
            const float w = root->getPositionalSpeed().dot(rootUp);
            if (t->m_spinWhenNoEngineInAir > kEpsilon && std::fabs(w) > 3.0f)
                thrust += w * t->m_spinWhenNoEngineInAir;
        }
        thrust = finiteOrZero(thrust);
        if (!t->getPureRotational()) {
            const Vec3 v = root->getPositionalSpeed();
            const Vec3 h(v.x, 0.0f, v.z);
            if (t->m_horizontalDampAngle > 0.0f) {
                const float damp = t->m_dampHorizontalVel;
                // Slow horizontal drift is braked; above the set speed the craft moves freely.
                if (h.lengthSquared() < damp * damp)
                    pushRoot(root, p, h * t->m_dampHorizontalVelFactor);
                // Angle between the root's up axis and the vertical. The clamp keeps acos in its
                // domain, and a craft past 90 degrees counts as 90.
                const float tilt =
                    std::acos(std::clamp(root->getAbsoluteTransformation().getRow(1).y, 0.0f, 1.0f));
                const float limit = t->m_horizontalDampAngle * 3.1415927f / 180.0f;
                if (tilt < limit) {
                    // Fades the sideways part of the thrust when nearly level: with a limit of 30
                    // degrees, a tilt of 15 gives sin(45 degrees), about 0.71, and no tilt gives
                    // 0. The vertical part is unchanged.
                    const float s = std::sin(std::clamp(1.5707964f / limit * tilt, -1000.0f, 1000.0f));
                    z.x *= s;
                    z.z *= s;
                }
            }
            pushRoot(root, p, z * thrust);
            const float m = t->getHorizontalSpeedMagnifier();
            // Only the share above 1 is added, since the full thrust has already been applied: a
            // magnifier of 1.5 adds half the sideways thrust again.
            const Vec3 extra = Vec3(z.x, 0.0f, z.z) * ((m - 1.0f) * thrust);
            if (m_rpm > kEpsilon && m > 1.0f && physics::isFinite(extra))
                root->addAccelerationAtRelativePosition(Vec3(), extra);
        } else {
            thrust *= 0.5f;
            pushRoot(root, p, z * thrust);
            // Half the thrust at the rotor and the opposite half at the point mirrored through the
            // root's position cancel as a push and leave only a turning effect, as a tail rotor
            // needs.
            pushRoot(root, root->getAbsolutePosition() * 2.0f - p, z * -thrust);
        }
        thrust = spinThrust;
    }
    // Runs even when there was no push, so a racing screw still turns; thrust and air flow are
    // then 0.
    spinChildren(thrust, airFlow);
}

void PhysicsEngine::spinChildren(float thrust, float airFlow)
{
    const EngineTemplate* t = currentTemplate();
    if (!m_owner || !t)
        return;
    const bool rotor = t->getEngineType() & ETRotor;
    for (IObject* child = m_owner->getChild(); child; child = child->m_nextSibling) {
        auto* lod = static_cast<ILodObject*>(child->queryInterface(IID_ILodObject));
        if (!lod)
            continue;
        // Gives the selector the absolute RPM, so the detail level can change with engine speed in
        // either direction.
        if (ILodSelector* selector = lod->getLodSelector())
            selector->setLodSelectorCompareValue(std::fabs(m_rpm));
        // Slow turning is drawn at a much higher rate: RPM 0.07 gives 28, while 0.08 gives only
        // 1.6.
        float angle = std::fabs(m_rpm) < 0.08f ? m_rpm * 400.0f : m_rpm * 20.0f;
        if (rotor) {
            // With no forward RPM but enough air flow, the thrust value drives the blades, so an
            // unpowered rotor still turns.
            if (angle < kEpsilon && std::fabs(airFlow) > 1.5f)
                angle = thrust;
            angle *= 10.0f;
        }
        angle = finiteOrZero(angle);
        // A child with a parent is turned in its parent's space, so the vehicle's own movement
        // doesn't enter the matrix.
        Mat4 m = child->m_parent ? child->getRelativeTransformation() : child->getAbsoluteTransformation();
        if (angle != 0.0f) {
            const int axis = t->getPropRotAxis();
            const int row = axis == 2 ? 2 : axis == 1 ? 0 : 1;
            rotateAboutLine(m, m.getRow(row), angle);
        }
        setTransformation(child, m);
    }
}

} // namespace vorn::mox2::world
