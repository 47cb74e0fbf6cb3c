/*
 * Turns player input into the angles of a bundle and the angles into its relative transformation.
 * handlePlayerInput only stores one input value per axis; handleUpdate later steps each axis
 * through calculateAndClipAngle and rebuilds the transformation if an angle moved. Code that sets
 * the angles directly calls setState instead, which builds the same transformation at once. The
 * stream operators at the top translate player input numbers to and from script names.
 */
#include "engine/world/objects/RotationalBundle.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <string>

#include "core/math/MathUtils.h"
#include "engine/world/cameras/CameraSupport.h"

namespace vorn::mox2::io {

namespace {

struct InputName {
    PlayerInputMap input;
    const char* name; // the read form; the written one has "c_" in front
};

constexpr InputName inputNames[] = {
    {PIYaw, "PIYaw"},
    {PIPitch, "PIPitch"},
    {PIRoll, "PIRoll"},
    {PIThrottle, "PIThrottle"},
    {PIMouseLookX, "PIMouseLookX"},
    {PIMouseLookY, "PIMouseLookY"},
    {PICameraX, "PICameraX"},
    {PICameraY, "PICameraY"},
    {PIFire, "PIFire"},
    {PIAction, "PIAction"},
    {PIUse, "PIUse"},
    {PIMouseLook, "PIMouseLook"},
    {PIWalk, "PIWalk"},
    {PIRun, "PIRun"},
    {PIMenuSelect1, "PIMenuSelect1"},
    {PIMenuSelect2, "PIMenuSelect2"},
    {PIMenuSelect3, "PIMenuSelect3"},
    {PIMenuSelect4, "PIMenuSelect4"},
    {PIMenuSelect5, "PIMenuSelect5"},
    {PIMenuSelect6, "PIMenuSelect6"},
    {PIMenuSelect9, "PIMenuSelect9"},
    {PIAltFire, "PIAltFire"},
    {PIReload, "PIReload"},
    {PIDrop, "PIDrop"},
    {PIToggleCameraMode, "PIToggleCameraMode"},
    {PIToggleCameraPrevious, "PIToggleCameraPrevious"},
    {PILie, "PILie"},
    {PICrouch, "PICrouch"},
    {PISayAll, "PISayAll"},
    {PISayTeam, "PISayTeam"},
    {PINextItem, "PINextItem"},
    {PIPrevItem, "PIPrevItem"},
    {PICommunication, "PICommunication"},
    {PIMap, "PIMap"},
    {PIZoomMap, "PIZoomMap"},
    {PINone, "PINone"},
};

} // namespace

std::ostream& operator<<(std::ostream& out, PlayerInputMap input)
{
    // A linear search in which the first matching row wins; a number without a row leaves the
    // stream untouched.
    for (const InputName& entry : inputNames)
        if (entry.input == input)
            return out << "c_" << entry.name;
    return out;
}

std::istream& operator>>(std::istream& in, PlayerInputMap& input)
{
    std::string word;
    in >> word;
    // The comparison is exact and case-sensitive. The result is assigned on every path, so after a
    // failed read, which leaves the word empty, the caller gets -1 and not an old value.
    for (const InputName& entry : inputNames) {
        if (word == entry.name) {
            input = entry.input;
            return in;
        }
    }
    input = static_cast<PlayerInputMap>(-1);
    return in;
}

} // namespace vorn::mox2::io

namespace vorn::mox2::world {

namespace {

bool isInputNumber(int k)
{
    return k >= 0 && k < io::kPlayerInputCount;
}

// The value of input k in the record; an input number outside 0..54 (an
// unknown name reads as -1) or an input the record does not carry gives 0.
float inputValue(const io::PlayerInput& input, int k)
{
    return isInputNumber(k) ? input.value(k) : 0.0f;
}

// Moves value towards target by step, stopping at the target.
float approach(float value, float target, float step)
{
    // The step must not be negative. The min and max prevent overshoot: from 0.9 towards 1.0 with
    // a step of 0.25 the result is 1.0, not 1.15, so the value doesn't swing around its target.
    if (value < target)
        return std::min(value + step, target);
    if (value > target)
        return std::max(value - step, target);
    return value;
}

} // namespace

// The template.

void* RotationalBundleTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_RotationalBundleTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* RotationalBundleTemplate::createObject() const
{
    return new RotationalBundle(this);
}

bool RotationalBundleTemplate::getPotentiallyMouseControlled() const
{
    // An axis bound to PIYaw alone does not count, and neither does one left at PINone.
    for (int axis = 0; axis < 3; ++axis) {
        const int k = getInputTo(axis);
        if (k == io::PIPitch || k == io::PIRoll || k == io::PIMouseLookX || k == io::PIMouseLookY)
            return true;
    }
    return false;
}

// The object.

RotationalBundle::RotationalBundle(const RotationalBundleTemplate* t) : Bundle(t)
{
    // The first argument of updateFlags holds the flags to set, the second those to clear. The
    // transformation is not built here, since it depends on the parent; m_firstUpdatePending
    // leaves that to the first update that has one.
    Object::updateFlags(OF_HAS_UPDATE, 0);
    Object::updateFlags(OF_DYNAMIC, 0);
}

void RotationalBundle::handlePlayerInput(IPlayer*, const io::PlayerInput& input, float)
{
    const RotationalBundleTemplate* t = rotationalTemplate();
    // Critical damage leaves a fifth of the control: a full input of 1.0 is stored as 0.2. The
    // stored values stay in force for every update until the next call replaces them.
    const float scale = m_criticalState ? 0.2f : 1.0f;
    for (int axis = 0; axis < 3; ++axis)
        m_inputs[axis] = inputValue(input, t->getInputTo(axis)) * scale;
}

void RotationalBundle::handleMessage(TemplateMessage message, IPlayer* player)
{
    // Without this the last stored input would go on steering the bundle after the player has
    // gone.
    if (message == TM_PLAYER_LEFT)
        m_inputs = Vec3(0.0f, 0.0f, 0.0f);
    Bundle::handleMessage(message, player);
}

void RotationalBundle::initNetworkableComp()
{
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_RotationalBundleNetworkable);
}

void RotationalBundle::buildRelativeTransformation()
{
    Mat4 r;
    // The order matters: yaw turns about row 1 first, then pitch and roll use rows 0 and 2 as the
    // earlier turns have left them. Swapping the calls gives another orientation for the same
    // three angles.
    rotateAboutLine(r, r.getRow(1), m_angles.x);
    rotateAboutLine(r, r.getRow(0), m_angles.y);
    rotateAboutLine(r, r.getRow(2), m_angles.z);
    Mat4 p;
    p.setPosition(rotationalTemplate()->getPivotPosition());
    Mat4 pr;
    // The pivot offset is joined with the rotation before the parent's placement of the child is
    // applied, so the bundle turns about its pivot and not about the parent's origin.
    pr.mult(p, r);
    Mat4 relative;
    relative.mult(pr, getBundleTransformation());
    setRelativeTransformation(relative);
}

void RotationalBundle::setState()
{
    const RotationalBundleTemplate* t = rotationalTemplate();
    // Only automatic reset clips the angles here. In speed mode they are taken as given, and any
    // limits take effect at the next step of the axis.
    if (t->getAutomaticReset()) {
        for (int axis = 0; axis < 3; ++axis) {
            float& angle = m_angles[axis];
            if (angle > t->getMaxRotation()[axis])
                angle = t->getMaxRotation()[axis];
            if (angle < t->getMinRotation()[axis])
                angle = t->getMinRotation()[axis];
        }
    }
    // The transformation is built right here, so the first update need not build it again.
    m_firstUpdatePending = false;
    buildRelativeTransformation();
}

void RotationalBundle::handleUpdate(float dt, unsigned int frameFlags)
{
    SimpleObject::handleUpdate(dt, frameFlags);
    // The angles are relative to a parent, so a bundle without one gets the common object update
    // and nothing more.
    if (!m_parent)
        return;
    const RotationalBundleTemplate* t = rotationalTemplate();
    if (m_firstUpdatePending) {
        m_firstUpdatePending = false;
        buildRelativeTransformation();
        m_forward = getAbsoluteTransformation().getRow(2);
    }
    const Vec3& maxSpeed = t->getMaxSpeed();
    // A zero maximum speed on all axes marks a fixed bundle, which also stops continuous rotation.
    // The loop below applies the same rule to each axis, even in automatic reset, where the speed
    // value has no other use.
    if (maxSpeed.x == 0.0f && maxSpeed.y == 0.0f && maxSpeed.z == 0.0f)
        return;

    if (t->getLesserYawAtSpeedSet()) {
        IObject* root = rootObjectOf(this);
        if (root->m_physicsNode) {
            const Vec3 v = root->m_physicsNode->getPositionalSpeed();
            const float limit = t->getLesserYawAtSpeed();
            if (v.lengthSquared() > limit * limit)
                m_angles.x *= limit / std::sqrt(v.length());
        }
    }

    // The copy lets the rebuild be skipped when no angle has changed, for instance when an axis
    // rests at its limit.
    const Vec3 before = m_angles;
    for (int axis = 0; axis < 3; ++axis)
        if (maxSpeed[axis] != 0.0f)
            calculateAndClipAngle(t, axis, dt);
    if (m_angles.x != before.x || m_angles.y != before.y || m_angles.z != before.z)
        buildRelativeTransformation();
    // Refreshed even if no angle changed, because the absolute direction also follows the movement
    // of the parent.
    m_forward = getAbsoluteTransformation().getRow(2);
}

void RotationalBundle::calculateAndClipAngle(const RotationalBundleTemplate* t, int axis, float dt)
{
    const float a = t->getAcceleration()[axis];
    const float c = t->getContinousRotationSpeed()[axis];
    // With neither acceleration nor continuous rotation nothing can move the axis, so its
    // remembered excess is left alone too.
    if (a == 0.0f && c == 0.0f)
        return;

    const float input = m_inputs[axis];
    float& excess = m_excessInputs[axis];
    float u = input;
    // Input beyond one step's worth is saved for later steps. An input of 3 uses 1 and keeps 2,
    // and two following steps with zero input use 1 each. Zero input stays in this branch, so the
    // rest drains; input of the opposite sign goes to the else branch, which drops the rest so
    // that the axis reverses at once.
    if (t->getRememberExcessInput() && excess * input >= 0.0f) {
        // The store is bounded at 40 either way, so a long push can't keep the axis turning for an
        // unlimited time.
        excess = std::clamp(excess + input, -40.0f, 40.0f);
        u = std::clamp(excess, -1.0f, 1.0f);
        excess -= u;
    } else {
        excess = 0.0f;
    }

    const bool positionMode = t->getAutomaticReset();
    const float scale = positionMode ? t->getMaxRotation()[axis] : t->getMaxSpeed()[axis];
    // The sign of the acceleration gives the direction and its size the rate. With acceleration
    // -20, input 1 and scale 50 the target is -50, and at dt 0.05 the step is 1. Zero acceleration
    // gives a zero step, so neither the angle nor the speed is pulled towards the target.
    const float target = a > 0.0f ? u * scale : a < 0.0f ? -u * scale : 0.0f;
    const float step = std::fabs(a) * dt;

    float& angle = m_angles[axis];
    // In automatic reset the input names an angle: 0.5 with a maximum rotation of 30 heads for 15,
    // and releasing it heads back to 0. In speed mode the input names a turning speed, which is
    // eased first and then integrated; only this mode adds the continuous rotation.
    if (positionMode) {
        angle = approach(angle, target, step);
    } else {
        float& speed = m_angularSpeeds[axis];
        speed = approach(speed, target, step);
        angle += speed * dt;
        angle += c * dt;
    }

    const float minimum = t->getMinRotation()[axis];
    const float maximum = t->getMaxRotation()[axis];
    // Limits of zero on both sides mean that the axis turns freely. Its angle then wraps, 190
    // becoming -170, by one full turn per call at most.
    if (minimum != 0.0f || maximum != 0.0f) {
        if (angle > maximum)
            angle = maximum;
        if (angle < minimum)
            angle = minimum;
    } else if (angle > 180.0f) {
        angle -= 360.0f;
    } else if (angle < -180.0f) {
        angle += 360.0f;
    }
}

} // namespace vorn::mox2::world
