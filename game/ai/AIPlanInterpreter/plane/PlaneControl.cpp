/*
 * Flies a bot's plane by turning a wanted direction into throttle, pitch, roll and turn inputs.
 * towardsPoint and aimAtDirection gather speed, ground clearance and the on-ground state, bend the
 * wanted direction where needed and leave the stick work to towardsDirection. The roll manoeuvre
 * takes another path: it starts from the stick values already in the input record and corrects
 * them from angle errors, so it depends on the previous step's inputs and axes. The control
 * template behind the vehicle's control-info view names the inputs and supplies the limits; the
 * two gathering functions return false when it is missing.
 */
#include "game/ai/AIPlanInterpreter/plane/PlaneControl.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIPlanInterpreter/CarControl.h"
#include "game/ai/AIPlanInterpreter/ControlFunctions.h"
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Mat4;
using mox2::Vec3;

namespace {

constexpr const char* kCheckpoint = "AIPlanInterpreter/PlaneControl";
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

float clampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }

// The mobility view of a vehicle that has an aircraft control template
// behind its control-info view, which comes out in controlInfo; null when
// either is missing.
IPIMobile* flyable(Information* vehicle, IPIControlInfo*& controlInfo)
{
    // Each view is asked for only if the previous one exists, and flightTemplateOf accepts null,
    // so a null vehicle falls through to a null result.
    auto* mobile = vehicle ? static_cast<IPIMobile*>(vehicle->getPlugIn(IPTMobile)) : nullptr;
    controlInfo = mobile ? static_cast<IPIControlInfo*>(vehicle->getPlugIn(IPTControlInfo)) : nullptr;
    return flightTemplateOf(controlInfo) ? mobile : nullptr;
}

// The look-ahead along the flight path: the velocity's direction (the
// velocity itself at a standstill) times length.
Vec3 ahead(const Vec3& velocity, float speed, float length)
{
    return (speed != 0.0f ? velocity * (1.0f / speed) : velocity) * length;
}

// The airborne flag before this step; a plane above 50 and faster than half
// its top speed becomes airborne for the steps after.
bool standsOnGround(Bot* bot, Information* vehicle, float speed)
{
    const bool onGround = !bot->isAirBorn();
    AITemplateMobile* mobile = mobileTemplateOf(vehicle);
    // With a top speed of 80 the plane must exceed both altitude 50 and speed 40. Nothing here
    // sets the flag back.
    if (onGround && mobile && vehicle->getAltitude() > 50.0f && speed > 0.5f * mobile->m_maxSpeed)
        bot->event_airborn();
    return onGround;
}

void drawRate(IAIDebugRenderer* renderer, const Vec3& from, const Vec3& axis, float rate, unsigned colour)
{
    renderer->renderLine(from, from + axis * (50.0f * rate), colour, 0.05f);
}

// The angle of the right axis about the start's up axis, on [-pi/2, 0] and
// [3 pi/2, 2 pi): the seam lies at 0.
float rollAngle(const Vec3& right, const Vec3& startUp)
{
    // The clamp keeps rounding from pushing the product outside the range of acos, which would
    // yield NaN. Products of 0.5 and -0.5 give about -0.52 and 5.76.
    const float phi = std::acos(clampUnit(right.dot(startUp))) - kHalfPi;
    return startUp.dot(right) < 0.0f ? kTwoPi - phi : phi;
}

} // namespace

AITemplateControlInfo3d* flightTemplateOf(IPIControlInfo* controlInfo)
{
    Information* record = controlInfo ? controlInfo->m_information : nullptr;
    AITemplate* t = record && record->m_object ? record->m_object->getAITemplate() : nullptr;
    return t ? dynamic_cast<AITemplateControlInfo3d*>(t->getPlugIn(AIOControlInfo)) : nullptr;
}

namespace PlaneControl {

float climbLimit(float speed, float maxClimbAngle)
{
    const float q = std::clamp(speed / 43.0f, 0.0f, 1.0f);
    // 2.3025851 is ln 10, so the term is (10^(1-q) - 1) / 9, falling from 1 at rest to 0 at speed
    // 43. The limit thus rises from -0.5 through about 0.13 at half that speed to 0.333; a slow
    // plane has to lower its nose.
    const float limit = ((std::exp((1.0f - q) * 2.3025851f) - 1.0f) / 9.0f) * -0.833f + 0.333f;
    return limit < -1.0f ? -1.0f : std::min(limit, maxClimbAngle);
}

float responseCurve(float x)
{
    // Keeps 0, 1 and -1 in place but lifts small demands: 0.1 becomes about 0.28. The negative
    // half is mirrored so that the logarithm's argument stays at 1 or more.
    return x >= 0.0f ? std::log10(1.0f + 9.0f * x) : -std::log10(1.0f - 9.0f * x);
}

// Inverted, it grows on past 1 so that the plane rolls upright the short way.
float levellingTerm(float levelness, float bank)
{
    // Upside down, a bank of 0.3 becomes 1.7 with the same sign, so the demand does not fade
    // towards the inverted position.
    return levelness >= 0.0f ? bank : 2.0f * signOf(bank) - bank;
}

// A hard pull takes the bank out of the turn.
float rollDemand(float pitch, float turn, float maxRollAngle)
{
    // The turn fades linearly from full at a pitch of 0.866 to none at 1; at 0.933 half is left.
    // The pitch must not exceed 1, or the turn would change sign.
    const float rho = pitch >= 0.866f ? ((1.0f - pitch) / 0.134f) * turn : turn;
    return std::clamp(rho, -maxRollAngle, maxRollAngle);
}

float seamDelta(float phi, float previousPhi, bool positiveDirection, bool& wrapped)
{
    // An angle going from 6.2 to -0.05 in the positive direction gives -6.25, which becomes about
    // 0.03 after a full turn is added. A jump against the flown direction is left as it is, and
    // wrapped describes this step alone.
    float delta = phi - previousPhi;
    wrapped = false;
    if (positiveDirection && delta < -kPi) {
        delta += kTwoPi;
        wrapped = true;
    } else if (!positiveDirection && delta > kPi) {
        delta -= kTwoPi;
        wrapped = true;
    }
    return delta;
}

bool towardsDirection(const Vec3& direction, io::PlayerInput* input, const Mat4& transform, float altitudeDeficit,
                      float minAltitude, bool onGround, IPIMobile* mobile, IPIControlInfo* controlInfo,
                      float throttle, float speed, bool aiming)
{
    checkpointPassed(kCheckpoint, __LINE__);
    AITemplateControlInfo3d* controls = flightTemplateOf(controlInfo);
    // A missing template or input record still returns true, with nothing written.
    if (!controls || !input)
        return true;
    const Vec3 R = transform.getRow(0);
    const Vec3 U = transform.getRow(1);
    const Vec3 F = transform.getRow(2);
    Vec3 d = direction;
    d.normalize();
    // The level frame: r across, h the nose's horizontal part, u up from the
    // nose in its vertical plane.
    Vec3 r(F.z, 0.0f, -F.x);
    // A nose along (0,0,1) gives r = (1,0,0) and u = (0,1,0). Neither depends on bank, so errors
    // are measured in this frame first and shared out to the banked plane's sticks later.
    r.normalize();
    const Vec3 h = r.cross(Vec3(0.0f, 1.0f, 0.0f));
    const Vec3 u = F.cross(r);
    // The second test matters for a steep nose: a target can lie ahead of the nose and still
    // behind the horizontal heading.
    const bool behind = d.dot(F) < 0.0f || d.dot(h) < 0.0f;

    const Vec3 w = mobile ? mobile->getRotationalSpeed() : Vec3();
    const float pitchRate = w.dot(r);
    const float yawRate = w.dot(u);
    const float rollRate = w.dot(F);
    if (IAIDebugRenderer* renderer = IAIDebugRenderer::instance) {
        const Vec3 at = transform.getRow(3);
        drawRate(renderer, at, U, pitchRate, 0xff0000u);
        drawRate(renderer, at, R, yawRate, 0x00ff00u);
        drawRate(renderer, at, F, rollRate, 0x0000ffu);
    }

    // The emergency: 0 at or above the minimum altitude, 1 at the ground; no
    // minimum altitude, no emergency.
    const float k = minAltitude != 0.0f ? std::clamp(altitudeDeficit / minAltitude, 0.0f, 1.0f) : 0.0f;
    const float L = climbLimit(speed, controls->m_maxClimbAngle);
    float pitchLimit = 1.0f;
    // u.y is the cosine of the nose's elevation and must be above 0 for the division. Climbing
    // with F.y = 0.6, u.y = 0.8 and L = 0.333, the pull is capped at about 0.27.
    if (u.y > 0.0f) {
        if (F.y > 0.0f)
            pitchLimit = L < 0.0f ? (1.0f - u.y) * L : L * u.y;
        else
            pitchLimit = L / u.y;
    }
    // The emergency can raise the requested throttle but not lower it.
    const float throttleOut = std::max(k, throttle);
    float p = std::min(d.dot(u), pitchLimit);
    // Blends the wanted pitch into a full pull: a demand of -0.2 with k = 0.5 becomes 0.4, and at
    // k = 1 the target no longer counts.
    p = (1.0f - k) * p + k;
    // No turning on the ground; a target behind gets a full turn to its side, because its sideways
    // part shrinks towards straight behind.
    const float y = onGround ? 0.0f : behind ? signOf(d.dot(r)) : d.dot(r);
    // A target slightly below the nose gets at least 0.3 of push.
    if (aiming && p < 0.0f && F.dot(d) > 0.9f && y < 0.1f)
        p = -std::min(1.0f, std::max(0.3f, std::log10(1.0f - 18.0f * p)));
    // Comes after the emergency blend, so the climb limit wins even near the ground. A nose 0.1
    // above the limit forces a push of at least 0.28.
    if (F.y > L)
        p = std::min(p, -std::log10(9.0f * (F.y - L) + 1.0f));

    // The inner clamp bounds the influence of a fast rotation, the outer one the sum; rollDemand
    // relies on a result of at most 1.
    const float pd = clampUnit(clampUnit(pitchRate) + p);
    const float yd = clampUnit(y - 0.1f * clampUnit(yawRate));
    // With level wings levelness is 1 and bank 0, so the pitch stick is -pd and the turn stick yd.
    const float levelness = u.dot(U);
    const float bank = u.dot(R);
    // In a bank the turn is flown partly with the elevator.
    const float pitchStick = clampUnit(-(U.dot(r) * yd + levelness * pd));
    // Counterpart of the line above: at 90 degrees of bank the pitch demand moves over to the turn
    // stick.
    const float turnStick = clampUnit(R.dot(u) * pd + R.dot(r) * yd);
    // Adds half the measured roll rate, the bank wanted for the turn and the levelling term.
    // Without a turn demand the last one brings the wings level.
    const float rollStick = clampUnit(0.5f * clampUnit(rollRate) + rollDemand(pd, yd, controls->m_maxRollAngle) +
                                      levellingTerm(levelness, bank));

    // The throttle goes out as it is; the three sticks pass through the response curve.
    input->setInput(controls->m_driveThrottleControl, throttleOut);
    input->setInput(controls->m_drivePitchControl, responseCurve(pitchStick));
    input->setInput(controls->m_driveRollControl, responseCurve(rollStick));
    input->setInput(controls->m_driveTurnControl, responseCurve(turnStick));
    return true;
}

bool towardsPoint(Bot* bot, Information* vehicle, Vec3 target, float throttle, float minAltitude,
                  io::PlayerInput* input)
{
    IPIControlInfo* controlInfo = nullptr;
    IPIMobile* mobile = flyable(vehicle, controlInfo);
    if (!mobile)
        return false;
    const Mat4 T = vehicle->getTransformation();
    const Vec3 P = T.getRow(3);
    const float dx = target.x - P.x;
    const float dz = target.z - P.z;
    const float d2 = dx * dx + dz * dz;
    if (IAIEnvironment* environment = IAIEnvironment::instance; environment && d2 < 10000.0f) {
        // Near the point it is lifted towards the plane's own height or the
        // safe height over the point, whichever is higher.
        const float ground = std::max(environment->getWaterLevel(target.x, target.z),
                                      environment->getHeight(target.x, target.z));
        const float floor = std::max(P.y, ground + minAltitude);
        // The factor d2 * 0.0001 is 1 at a horizontal distance of 100 and 0 over the point. With
        // the floor at 120, a target at 20 is lifted to 95 at distance 50; a target above the
        // floor keeps its height.
        target.y = std::max(target.y, floor + (target.y - floor) * d2 * 0.0001f);
    }
    const float speed = mobile->getSpeedMagnitude();
    const Vec3 velocity = mobile->getSpeed();
    const Vec3 v = ahead(velocity, speed, 100.0f);
    const bool onGround = standsOnGround(bot, vehicle, speed);
    float altitudeAhead = vehicle->getAltitude(v);
    // The look-ahead is 100 long, so this means a descent steeper than 30 degrees.
    if (v.y < -50.0f) {
        // Diving steeply: the ground ahead along the track counts too.
        Vec3 across(velocity.x, 0.0f, velocity.z);
        across.normalize();
        altitudeAhead = std::min(altitudeAhead, vehicle->getAltitude(across * 100.0f));
    }
    // Until the plane is airborne the target height is a fixed 200, whatever the steps above made
    // of it; the turn is suppressed on the ground anyway.
    if (onGround)
        target.y = 200.0f;
    Vec3 direction = target - P;
    const float distance = direction.length();
    // Exactly at the target there is no direction to normalise, so the plane flies on along its
    // nose.
    direction = distance != 0.0f ? direction * (1.0f / distance) : T.getRow(2);
    return towardsDirection(direction, input, T, minAltitude - altitudeAhead, minAltitude, onGround, mobile,
                            controlInfo, throttle, speed, false);
}

bool aimAtDirection(Bot* bot, Information* vehicle, const Vec3& direction, float throttle, float minAltitude,
                    io::PlayerInput* input)
{
    IPIControlInfo* controlInfo = nullptr;
    IPIMobile* mobile = flyable(vehicle, controlInfo);
    if (!mobile)
        return false;
    const float speed = mobile->getSpeedMagnitude();
    const Vec3 v = ahead(mobile->getSpeed(), speed, 50.0f);
    // This local hides the function of the same name for the rest of the body, so the call above
    // has to come first.
    const float ahead = vehicle->getAltitude(v);
    const float across = vehicle->getAltitude(Vec3(v.x, 0.0f, v.z));
    // The shortfall counts double while aiming: with a minimum of 60 and 45 ahead the deficit is
    // 30, which makes the emergency 0.5 instead of 0.25. The lower of the descending and the level
    // look-ahead decides.
    const float deficit = std::max(2.0f * (minAltitude - ahead), 2.0f * (minAltitude - across));
    const bool onGround = standsOnGround(bot, vehicle, speed);
    Vec3 wanted = direction;
    // Replaces the vertical part before towardsDirection normalises the vector; with a horizontal
    // part of length 1 this is a climb of about 18 degrees.
    if (onGround)
        wanted.y = 0.3333f;
    return towardsDirection(wanted, input, vehicle->getTransformation(), deficit, minAltitude, onGround, mobile,
                            controlInfo, throttle, speed, true);
}

bool roll(float targetRollAngle, io::PlayerInput* input, const Mat4& transform, bool belowMinAltitude,
          const Vec3& startFacing, const Vec3& startUp, const Vec3& previousRight, const Vec3& previousUp,
          IPIControlInfo* controlInfo, float throttle, bool positiveDirection, bool& wrapped)
{
    checkpointPassed(kCheckpoint, __LINE__);
    AITemplateControlInfo3d* c = flightTemplateOf(controlInfo);
    if (!c || !input)
        return true;
    // The present stick values are the starting point that updateAngle works from, so the inputs
    // must not be cleared between steps of a roll.
    float turn = input->value(c->m_driveTurnControl);
    float pitch = input->value(c->m_drivePitchControl);
    float rollStick = input->value(c->m_driveRollControl);
    const Vec3 R = transform.getRow(0);
    const Vec3 U = transform.getRow(1);
    const Vec3 F = transform.getRow(2);
    // The tilt of the up axis towards the starting facing.
    const float theta = std::acos(clampUnit(U.dot(startFacing))) - kHalfPi;

    float pitchError, pitchChange, rollError, rollChange;
    float turnError = 0.0f, turnChange = 0.0f;
    if (!belowMinAltitude) {
        // The tilt error is shared by attitude: at U.y = 0.25 a quarter goes to pitch and three
        // quarters to turn. Inverted, U.y is negative and the pitch share changes sign.
        pitchError = theta * U.y;
        // Uses the present theta for both steps, so just the change in the up axis's height
        // counts.
        pitchChange = theta * U.y - previousUp.y * theta;
        turnError = (1.0f - U.y) * theta;
        turnChange = (1.0f - U.y) * theta - (1.0f - previousUp.y) * theta;
        const float phi = rollAngle(R, startUp);
        rollError = phi - targetRollAngle;
        // Both angles refer to the same starting up axis, and the seam is removed before the
        // change is used. The other branch leaves wrapped untouched.
        rollChange = seamDelta(phi, rollAngle(previousRight, startUp), positiveDirection, wrapped);
    } else {
        // Climb out with level wings first; the pitch error's change is
        // taken as none.
        throttle = 1.0f;
        // Bank enlarges the error: 0.5 short of the climb angle gives -0.5 with level wings, but
        // at R.y = 0.8 it reaches the cap of pi/2. The 1.00001 keeps the divisor above zero at a
        // full 90 degrees.
        pitchError = -std::min((c->m_maxClimbAngle - std::asin(clampUnit(F.y))) / (1.00001f - std::fabs(R.y)),
                               kHalfPi);
        pitchChange = 0.0f;
        float phi = std::acos(clampUnit(R.y)) - kHalfPi;
        // Upside down, acos alone would report a small bank. An angle of 0.3 becomes about 2.84,
        // the real way back to upright.
        if (U.y < 0.0f)
            phi = signOf(phi) * kPi - phi;
        rollError = -phi;
        rollChange = phi;
        turn = 0.0f;
    }
    updateAngle(pitchError, pitchChange, pitch, c->m_pitchSensitivity, c->m_pitchLookAhead, c->m_pitchScale);
    updateAngle(rollError, rollChange, rollStick, c->m_rollSensitivity, c->m_rollLookAhead, c->m_rollScale);
    // Skipped when too low, which leaves the turn at the 0 set above.
    if (!belowMinAltitude)
        updateAngle(turnError, turnChange, turn, c->m_yawSensitivity, c->m_yawLookAhead, c->m_yawScale);

    input->setInput(c->m_driveThrottleControl, throttle);
    input->setInput(c->m_drivePitchControl, pitch);
    input->setInput(c->m_driveRollControl, rollStick);
    input->setInput(c->m_driveTurnControl, turn);
    return true;
}

bool resetControls(Bot* bot, Information* vehicle, io::PlayerInput* input, bool drive, bool look, bool actions)
{
    checkpointPassed(kCheckpoint, __LINE__);
    if (!input)
        return true;
    // Without a mobile view the speed counts as 0. The bot is looked at only when drive is
    // requested, and the look and actions flags pass through unchanged.
    auto* mobile = vehicle ? static_cast<IPIMobile*>(vehicle->getPlugIn(IPTMobile)) : nullptr;
    const float speed = mobile ? mobile->getSpeedMagnitude() : 0.0f;
    // In the air, or while still rolling, the flight controls stay.
    return CarControl::resetControls(input, drive && !bot->isAirBorn() && speed < 0.1f, look, actions);
}

} // namespace PlaneControl

} // namespace vorn::qz::ai
