/*
 * Turns a wanted direction, speed or pose into player input values. The walk works out on the
 * ground plane whether the soldier may step off or must turn first, then hands the direction to
 * the same look routine that mouse aiming uses, and sets the throttle last. The look routine takes
 * the direction apart along the view's right, up and forward rows, bends it round the camera's
 * limits, and shapes the two angles into look inputs. Both paths resolve the control template
 * first and write no look input without it.
 */
#include "game/ai/AIPlanInterpreter/InfantryControl.h"

#include <cmath>

#include "core/classes/KeptCast.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Mat4;
using mox2::Vec3;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// Radians, about 0.06 degrees: a camera this close to a limit counts as standing at it.
constexpr float kLimitMargin = 0.001f;
constexpr float kMaxLook = 4.0f;
// 31.5 degrees: beyond it a soldier turns before he walks.
constexpr float kWalkCone = 0.5497787f;
constexpr float kZeroBelow = 1.4210855e-14f; // 2^-46

float sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

// Rounding can carry the dot product of two unit vectors just past 1, where acos would return NaN.
float clampUnit(float v) { return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v; }

float clampLook(float v) { return v < -kMaxLook ? -kMaxLook : v > kMaxLook ? kMaxLook : v; }

// Near the axis a small offset still gives a clear swing.
float compressed(float v) { return sign(v) * std::log10(9.0f * std::fabs(v) + 1.0f); }

// The comparison is exact, so a template range counts as unlimited only when it holds these very
// float values.
bool unlimited(float minimum, float maximum) { return minimum == -kPi && maximum == kPi; }

void setLook(io::PlayerInput* input, const AITemplateControlInfo& config, float vertical, float horizontal)
{
    input->setInput(config.m_lookVerticalControl, vertical);
    input->setInput(config.m_lookHorizontalControl, horizontal);
}

// The way round the other side, taken only when the direction lies on the
// other side of the base from the camera.
void wrapAngle(float& angle, float minimum, float maximum, float cameraSide, float directionSide)
{
    // With a range 6 wide and an angle of 1, 5 is left over, more than half a turn, so if the
    // sides differ the angle becomes 1 - 6.283 = -5.283, the long way round. An angle of 3 leaves
    // just 3 and stays.
    if ((maximum - minimum) - std::fabs(angle) > kPi && sign(cameraSide) != sign(directionSide))
        angle += angle < 0.0f ? kTwoPi : -kTwoPi;
}

// The turret form: false when the camera already stands at the limit it
// would turn into. Angles may be wrapped.
bool withinCameraLimits(ControlInfoOf control, const Vec3& direction, float& vertical, float& horizontal)
{
    const Vec3& minimum = control.config->m_cameraRelativeMinRotation;
    const Vec3& maximum = control.config->m_cameraRelativeMaxRotation;
    Mat4 base;
    control.object->getCameraBaseTransformation(base);
    const Mat4 camera = control.object->getCameraTransformation();
    const Vec3 cameraForward = camera.getRow(2);

    if (vertical != 0.0f && !unlimited(minimum.y, maximum.y)) {
        const Vec3 baseUp = base.getRow(1);
        // acos gives the size of the camera's tilt against its base but not its sense; the sign of
        // the forward row along the base's up supplies it, positive when the camera looks up.
        const float current = std::acos(clampUnit(baseUp.dot(camera.getRow(1)))) *
                              sign(clampUnit(baseUp.dot(cameraForward)));
        // A positive vertical turns down, so it is held against the minimum. With a minimum of
        // -0.5, a camera at -0.4995 is within the margin and may not go lower, though it may still
        // turn up.
        if ((vertical > 0.0f && current <= minimum.y + kLimitMargin) ||
            (vertical < 0.0f && current >= maximum.y - kLimitMargin))
            return false;
        const Vec3 baseForward = base.getRow(2);
        wrapAngle(vertical, minimum.y, maximum.y, baseForward.dot(cameraForward), baseForward.dot(direction));
    }
    if (horizontal != 0.0f && !unlimited(minimum.x, maximum.x)) {
        const Vec3 baseRight = base.getRow(0);
        // Positive when the camera has swung to the right of its base. A right turn is therefore
        // held against the maximum, the reverse of the pairing used for the vertical.
        const float current = std::acos(clampUnit(baseRight.dot(camera.getRow(0)))) *
                              sign(clampUnit(baseRight.dot(cameraForward)));
        if ((horizontal > 0.0f && current >= maximum.x - kLimitMargin) ||
            (horizontal < 0.0f && current <= minimum.x + kLimitMargin))
            return false;
        wrapAngle(horizontal, minimum.x, maximum.x, baseRight.dot(cameraForward), baseRight.dot(direction));
    }
    return true;
}

void lookAtDirection(const Vec3& direction, const Mat4& view, float& verticalAngle, float& horizontalAngle,
                     float tolerance, const ControlInfoOf& control, io::PlayerInput* input, bool* onTarget);

} // namespace

float behindTurn(float sideOffset) { return sideOffset < 0.0f ? -kHalfPi : kHalfPi; }

ControlInfoOf controlInfoOf(IPIControlInfo* info)
{
    AIObject* object = info && info->m_information ? info->m_information->m_object : nullptr;
    auto* plugIn = object ? mox2::keptCast<AIObjectControlInfo>(object->getPlugIn(AIOControlInfo)) : nullptr;
    // Plug-in and template come back together or not at all, so a caller that has tested config
    // may use object too.
    if (!plugIn || !plugIn->m_template)
        return {};
    return {plugIn, plugIn->m_template};
}

void mouseControlLookAtDirection(const Vec3& direction, const Mat4& view, float& verticalAngle, float& horizontalAngle,
                                 float tolerance, IPIControlInfo* info, io::PlayerInput* input, bool* onTarget)
{
    lookAtDirection(direction, view, verticalAngle, horizontalAngle, tolerance, controlInfoOf(info), input, onTarget);
}

namespace {

// mouseControlLookAtDirection on the control view's plug-in and template,
// looked up by the caller.
void lookAtDirection(const Vec3& direction, const Mat4& view, float& verticalAngle, float& horizontalAngle,
                     float tolerance, const ControlInfoOf& control, io::PlayerInput* input, bool* onTarget)
{
    checkpointPassed("AIPlanInterpreter/MouseControl", __LINE__);
    // Neither the angles nor onTarget are written here, so callers must give them starting values.
    if (!control.config || !input)
        return;
    const AITemplateControlInfo& config = *control.config;
    // The rows of view are its right, up and forward axes. The products are cosines only if
    // direction has unit length.
    const float up = clampUnit(direction.dot(view.getRow(1)));
    float right = clampUnit(direction.dot(view.getRow(0)));
    const float forward = clampUnit(direction.dot(view.getRow(2)));

    const float minimum = config.m_cameraRelativeMinRotation.x;
    const float maximum = config.m_cameraRelativeMaxRotation.x;
    if (minimum > -kPi || maximum < kPi) {
        Vec3 relative;
        control.object->getCameraRelativeRotation(relative);
        const float r = relative.x;
        float h = kHalfPi - std::acos(right);
        // acos alone cannot tell ahead from behind. For right 0.5 and a direction behind, h is
        // first 0.524 and becomes 3.142 - 0.524 = 2.618, or 150 degrees; on the left the same step
        // gives -2.618.
        if (forward < 0.0f)
            h = 2.0f * behindTurn(h) - h;
        if (h + r < minimum - kLimitMargin) {
            if (maximum < r + kTwoPi - h) {
                setLook(input, config, 0.0f, 0.0f);
                return;
            }
            right = 1.0f;
        } else if (h + r > maximum + kLimitMargin) {
            if (!(minimum <= r - kTwoPi + h)) {
                setLook(input, config, 0.0f, 0.0f);
                return;
            }
            // Poses as a direction fully to the left: compression leaves -1 as it is, and the
            // horizontal angle below comes out as a quarter turn that way, away from the limit.
            right = -1.0f;
        }
    }

    // Positive down and positive right, as the soldier's look inputs turn
    // him and as the camera limits below are read.
    verticalAngle = std::acos(clampUnit(compressed(up))) - kHalfPi;
    // An offset of 0.1 is compressed to log10(1.9) = 0.279 and gives an angle of about 0.28, where
    // the plain one would be 0.10. Offsets of 0 and 1 are unchanged.
    horizontalAngle = kHalfPi - std::acos(clampUnit(compressed(right)));
    // A direction behind is never on target, even straight behind where
    // its offset to the side is 0: it turns at full rate.
    if (forward < 0.0f) {
        horizontalAngle = behindTurn(horizontalAngle);
    } else if (std::fabs(verticalAngle) <= tolerance && std::fabs(horizontalAngle) <= tolerance) {
        setLook(input, config, 0.0f, 0.0f);
        if (onTarget)
            *onTarget = true;
        return;
    }

    if (onTarget) {
        // Zeroed before the limit check, so that a camera standing at its limit stops and does not
        // keep the last frame's look values.
        setLook(input, config, 0.0f, 0.0f);
        if (!withinCameraLimits(control, direction, verticalAngle, horizontalAngle)) {
            *onTarget = false;
            return;
        }
        *onTarget = true;
    }

    // Of the sensitivity just the sign counts, to flip the axis; the scale is the gain. A
    // sensitivity of 0 therefore holds the input at 0. The curve is fed the size of the angle and
    // the sign is put back afterwards.
    const float vertical = sign(verticalAngle) * SCurve::calculate(std::fabs(verticalAngle)) *
                           sign(config.m_pitchSensitivity) * config.m_pitchScale;
    const float horizontal = sign(horizontalAngle) * SCurve::calculate(std::fabs(horizontalAngle)) *
                             sign(config.m_rollSensitivity) * config.m_rollScale;
    setLook(input, config, clampLook(vertical), clampLook(horizontal));
}

} // namespace

int infanteryControlTowardsDirection(const Vec3& direction, io::PlayerInput* input, const Mat4& body, const Mat4& view,
                                     IPIControlInfo* info, bool& turning, int, int, float speed)
{
    checkpointPassed("AIPlanInterpreter/InfanteryControl", __LINE__);
    const Vec3 forwardRow = view.getRow(2);
    const Vec3 f(forwardRow.x, 0.0f, forwardRow.z);
    Vec3 w(direction.x, 0.0f, direction.z);
    normalizeHeading(w, kZeroBelow);
    // The view's right on the ground: a forward of (0, 0, 1) gives (1, 0, 0).
    Vec3 n(f.z, 0.0f, -f.x);
    normalizeHeading(n, kZeroBelow);
    // No horizontal direction at all: the view's own forward row serves as the target and turning
    // stays false.
    const bool still = w.x == 0.0f && w.z == 0.0f;
    const float angle = still ? 0.0f : std::acos(clampUnit(n.dot(w))) - kHalfPi;
    const float c = still ? 1.0f : f.dot(w);

    if (IAIDebugRenderer* renderer = IAIDebugRenderer::instance) {
        const Vec3 position = body.getRow(3);
        renderer->renderLine(position, position + w, 0xffff0000u, 0.025f);
        renderer->renderLine(position, position + n, 0xff00ff00u, 0.025f);
        renderer->renderLine(position, position + f, 0xff0000ffu, 0.025f);
    }

    // The angle comes from a sine and reads the same for 10 and 170 degrees, so the sign of c has
    // to catch what lies behind. At 30 degrees off, the angle's size is 0.524 and he walks; at 35
    // it is 0.611 and he turns in place.
    turning = c < 0.0f || std::fabs(angle) > kWalkCone;
    const float moving = turning ? 0.0f : speed;

    float vertical = 0.0f;
    float horizontal = 0.0f;
    const ControlInfoOf control = controlInfoOf(info);
    // With tolerance 0 the look inputs keep correcting until the angles are exactly 0, and a null
    // onTarget leaves out the check of the camera's current pose.
    lookAtDirection(still ? forwardRow : direction, view, vertical, horizontal, 0.0f, control, input, nullptr);

    if (control.config && input) {
        const float sensitivity = control.config->m_throttleSensitivity;
        // With a sensitivity of 6, a speed of 3 gives throttle 0.5 and a speed of 8 gives 1. A
        // sensitivity of 0 falls to the sign branch, so nothing is divided by it.
        input->setInput(io::PIThrottle, std::fabs(moving) < sensitivity ? moving / sensitivity : sign(moving));
    }
    return 1;
}

int infanteryPose(io::PlayerInput* input, SoldierPose current, SoldierPose wanted)
{
    // [current - 1][wanted - 1]: crouch, lie.
    static constexpr bool kKeys[3][3][2] = {
        {{false, false}, {true, false}, {false, true}},
        {{true, false}, {false, false}, {false, true}},
        {{false, true}, {true, false}, {false, false}},
    };
    // The poses index the table as value minus one, so anything outside standing to lying must be
    // turned away first.
    if (!input || current < SPStanding || current > SPLying || wanted < SPStanding || wanted > SPLying)
        return 0;
    // Standing to lying reads row 0, column 2 and presses lie; lying to crouching reads row 2,
    // column 1 and presses crouch. Equal poses release both keys.
    const bool* keys = kKeys[current - 1][wanted - 1];
    input->setInput(io::PICrouch, keys[0]);
    input->setInput(io::PILie, keys[1]);
    return 1;
}

int infanteryResetControls(io::PlayerInput* input, bool movement, bool aiming, bool actions)
{
    checkpointPassed("AIPlanInterpreter/InfanteryControl", __LINE__);
    if (!input)
        return 1;
    // The two mouse look axes belong here as well as to aiming, so releasing movement alone also
    // stops the view from swinging.
    static constexpr io::PlayerInputMap kMovement[] = {io::PIYaw,      io::PIRoll,        io::PIPitch,
                                                       io::PIThrottle, io::PIMouseLookX, io::PIMouseLookY};
    static constexpr io::PlayerInputMap kAiming[] = {io::PIMouseLookX, io::PIMouseLookY};
    static constexpr io::PlayerInputMap kActions[] = {io::PIFire,        io::PIAltFire,     io::PIMenuSelect1,
                                                      io::PIMenuSelect2, io::PIMenuSelect3, io::PIUse,
                                                      io::PIReload};
    if (movement)
        for (io::PlayerInputMap i : kMovement)
            input->setInput(i, 0.0f);
    if (aiming)
        for (io::PlayerInputMap i : kAiming)
            input->setInput(i, 0.0f);
    if (actions)
        for (io::PlayerInputMap i : kActions)
            input->setInput(i, 0.0f);
    return 1;
}

} // namespace vorn::qz::ai
