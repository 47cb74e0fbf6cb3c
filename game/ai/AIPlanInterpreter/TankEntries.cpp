/*
 * Runs one step of a tank's statement at full detail and reports through success and finished
 * whether the statement goes on. The move and turn entries first check the break condition and the
 * vehicle, then write inputs for the bot. Moves to a point or an object hand tankDrive to the
 * shared followPoint. The move in a direction regulates yaw and throttle itself and keeps the last
 * facing, the last speed and its turning mode in the statement, so it relies on being run step
 * after step.
 */
#include "game/ai/AIPlanInterpreter/TankEntries.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIPathFinding/Vehicle.h"
#include "game/ai/AIPlanInterpreter/CarControl.h"
#include "game/ai/AIPlanInterpreter/CarEntries.h"
#include "game/ai/AIPlanInterpreter/ControlFunctions.h"
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"
#include "game/ai/AIPlanInterpreter/TankControl.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;

namespace {

constexpr float kPi = kGroundPi;
constexpr float kHalfPi = kGroundHalfPi;
constexpr float kDegree = 0.01745329238f;

// Gives the tank's control the form followPoint takes. The window is in degrees; TankControl caps
// and converts it.
bool tankDrive(const GroundVehicle& v, io::PlayerInput* input, const Vec2& direction, float maxSpeed, float drive,
               float steering, float travel, float window)
{
    return TankControl::controlTowardsDirection(v.vehicle, v.controlInfo, v.mobile, v.physical, input, direction,
                                                maxSpeed, drive, steering, travel, window);
}

// The move entries' preamble; false when the statement has ended.
bool tankPreamble(BAPCondition* breakCondition, Bot* bot, GroundVehicle& v, bool& success, bool& finished)
{
    if (!breakOrVehicle(breakCondition, bot, success, finished, v.vehicle))
        return false;
    wakePhysics(v.vehicle);
    if (v.takeViews())
        return true;
    endUnsuccessful(success, finished);
    return false;
}

// The target speed of the move-in-direction entry from the map level, the
// remaining heading error r and the distance l1 to the first point.
float levelSpeed(int N, int L, float r, float l1, float Y)
{
    float s;
    // Y is the template's top speed. At the lowest level even a straight way gets only 0.4 of it,
    // and larger errors also meet a fixed cap: with Y = 10 and 20 degrees off, min(4, 3) = 3.
    if (N <= L) {
        if (r > 30.0f * kDegree)
            s = std::min(0.3f * Y, 2.0f);
        else if (r > 15.0f * kDegree)
            s = std::min(0.4f * Y, 3.0f);
        else if (r > 0.0349066f)
            s = std::min(0.5f * Y, 3.5f);
        else
            s = 0.4f * Y;
        // A distant first point overrides the error caps: in the same example the speed rises from
        // 3 to 4.
        if (l1 > 60.0f)
            s = 0.4f * Y;
    } else if (N == L + 1) {
        if (r > 50.0f * kDegree)
            s = std::min(0.4f * Y, 3.0f);
        else if (r > 15.0f * kDegree)
            s = std::min(0.6f * Y, 4.0f);
        else
            s = Y;
        if (l1 > 40.0f)
            s = Y;
    } else {
        // Two or more levels up the error counts only close to the first point: with Y = 10, 55
        // degrees off gives 5 at distance 15 but 10 at distance 25.
        if (r > 50.0f * kDegree && l1 < 20.0f)
            s = std::min(0.6f * Y, 5.0f);
        else if (r > 30.0f * kDegree && l1 < 20.0f)
            s = 0.7f * Y;
        else
            s = Y;
    }
    return s;
}

} // namespace

bool EntryTankMoveTo::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryTankMoveTo", __LINE__);
    auto* move = static_cast<BAPAMoveTo*>(script);
    GroundVehicle v;
    if (!tankPreamble(move->getBreakCondition(), bot, v, success, finished))
        return true;
    followPoint(bot, move, v, true, tankDrive, move->getIsEmergencyMove() ? 60.0f : 30.0f, success, finished);
    return true;
}

bool EntryTankMoveToObject::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryTankMoveToObject", __LINE__);
    auto* move = static_cast<BAPAMoveToObject*>(script);
    GroundVehicle v;
    if (!breakOrVehicle(move->getBreakCondition(), bot, success, finished, v.vehicle))
        return true;
    // The views before the physics wake, the target after.
    if (!objectMoveReady(move, v, false, success, finished))
        return true;
    followPoint(bot, move, v, false, tankDrive, 30.0f, success, finished);
    return true;
}

bool EntryTankResetControls::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryTankResetControls", __LINE__);
    return resetEntryStep(script, bot, TankControl::resetControls, success, finished);
}

bool EntryTankTurnTo::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryTankTurnTo", __LINE__);
    auto* turn = static_cast<BAPATurn*>(script);
    GroundVehicle v;
    if (!tankPreamble(turn->m_breakCondition, bot, v, success, finished))
        return true;
    const Vec3 w = turn->getDirection(success);
    // Without a direction there is nothing to turn to, so the statement ends as failed.
    if (!success) {
        finished = true;
        return true;
    }
    const mox2::Mat4& m = v.vehicle->getTransformation();
    const Vec3 forward = m.getRow(2);
    const Vec3 right = m.getRow(0);
    Vec2 d(w.x, w.z), f(forward.x, forward.z), r(right.x, right.z);
    d.normalize();
    f.normalize();
    r.normalize();
    // The dot product with the right vector is the sine of the bearing, so in the front half this
    // is the signed angle, negative to the right: 30 degrees to the right gives acos(0.5) - 90 =
    // -30 degrees. The clamp keeps a product rounded past 1 from turning acos into NaN.
    float a = std::clamp(std::acos(clampToUnit(r.dot(d))) - kHalfPi, -kHalfPi, kHalfPi);
    if (f.dot(d) < 0.0f)
        a = a == 0.0f ? kPi : a + signOf(a) * kHalfPi; // behind: |a| + 90 degrees
    io::PlayerInput* input = &bot->input()->getInput();
    const float tolerance = turn->m_turnValue;
    // Both sides are in radians. Inside the tolerance only the movement group is released, not
    // look or actions.
    if (std::fabs(a) <= tolerance)
        TankControl::resetControls(input, true, false, false);
    else
        TankControl::turnTowardsDirection(a, tolerance, true, v.vehicle, v.mobile, v.controlInfo, input, nullptr);
    return true;
}

bool EntryTankMoveToDirection::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryTankMoveToDirection", __LINE__);
    auto* move = static_cast<BAPAMoveToDirection*>(script);
    Information* vehicle = nullptr;
    if (!breakOrVehicle(move->getBreakCondition(), bot, success, finished, vehicle))
        return true;
    wakePhysics(vehicle);
    auto* mobile = static_cast<IPIMobile*>(vehicle->getPlugIn(IPTMobile));
    if (!mobile) {
        endUnsuccessful(success, finished);
        return true;
    }

    const Vec3& position = vehicle->getPosition();
    const Pos2 p(position.x, position.z);
    const Vec3 facing = vehicle->getFaceing();
    Vec2 f(facing.x, facing.z);
    Vec2 n(f.y, -f.x);
    n.normalize();
    // Signed speed: negative while the tank moves against its facing.
    const float v = mobile->getSpeedMagnitude() * signOf(mobile->getSpeed().dot(facing));

    float targetSpeed = 0.0f;
    float b = 0.0f;
    // While the heading condition holds, the target speed stays 0 and the path points are not
    // read.
    if (BAPCondition* turnCondition = move->getHeadingCondition(); turnCondition && turnCondition->evaluate(bot)) {
        const Vec3& heading = move->getHeading();
        const Vec2 g(heading.x, heading.z);
        b = f.dot(g) > 0.0f ? std::acos(clampToUnit(g.dot(n))) - kHalfPi : signOf(g.dot(n)) * kHalfPi;
    } else {
        Pos2 p1 = *move->getFirstPoint();
        Pos2 p2 = *move->getSecondPoint(success);
        Vec2 d1 = p1 - p, d2 = p2 - p;
        float l1 = d1.length(), l2 = d2.length();
        AITemplateMobile* mobileTemplate = mobileTemplateOf(vehicle);
        const int kind = mobileTemplate ? mobileTemplate->m_vehicleNumber : -1;
        IAIPathfinding* paths = IAIPathfinding::instance;
        const int N = paths ? paths->getLevel(kind, position) : -1;
        Vehicle* mapVehicle = paths ? paths->getVehicle(kind) : nullptr;
        // Without the vehicle's maps the level counts as the lowest.
        const int L = mapVehicle ? mapVehicle->getMinLevel() : N;
        // The distance at which the first point counts as reached. On the higher levels it grows
        // with speed: at v = 8 the tank switches 20 before the point.
        const float lookAhead = N == L ? 4.0f : (N == L + 1 ? 5.0f : 2.5f * v);
        if (l1 < lookAhead) {
            // The second point and its distance move up before new points are asked for, so
            // everything below measures against the new pair. If no further point can be had, the
            // statement ends unsuccessfully.
            p1 = p2;
            d1 = d2;
            l1 = l2;
            move->getNewPoints(bot, success);
            p2 = *move->getSecondPoint(success);
            if (!success) {
                finished = true;
                return true;
            }
            d2 = p2 - p;
            l2 = d2.length();
        }
        // A second point at the tank's own position has no direction; the zero vector avoids a
        // division by zero and leaves the aim unchanged.
        const Vec2 u = l2 > 0.0f ? d2 * (1.0f / l2) : Vec2();
        Vec2 aim = d1;
        if (N != L) {
            // Bends the aim toward the second point as the first comes near. One level up with v =
            // 8 and l1 = 12, e = 20 - 12 = 8; from l1 = 20 on, e is 0 and the aim is the first
            // point itself.
            const float e = std::max((N == L + 1 ? 2.5f * v : 4.5f * v) - l1, 0.0f);
            aim = d1 + e * u;
        }
        aim.normalize();
        const float R = std::acos(clampToUnit(aim.dot(n))) - kHalfPi;
        // Only the sign of X is used, in front or behind, so f need not have unit length yet.
        const float X = aim.dot(f);
        // Two thresholds keep the tank from flickering between the modes: turning starts beyond 50
        // degrees and stops within 20, so at 35 degrees in front it stays in the mode it was in.
        // The step that clears the flag still turns fully; regulated driving resumes with the next
        // one.
        if (move->getTurnOnTheSpot()) {
            targetSpeed = 0.0f;
            b = signOf(R) * kHalfPi;
            if (X > 0.0f && std::fabs(R) < 0.34906584f) // back within 20 degrees
                move->setTurnOnTheSpot(false);
        } else {
            f.normalize();
            if (std::fabs(R) > 0.87266463f || X < 0.0f) { // beyond 50 degrees or behind
                move->setTurnOnTheSpot(true);
                b = signOf(R) * kHalfPi;
            } else {
                b = R;
            }
            // Without a template Y is 0, which makes each branch of levelSpeed return 0.
            const float Y = mobileTemplate ? mobileTemplate->m_maxSpeed : 0.0f;
            targetSpeed = std::min(levelSpeed(N, L, std::fabs(R), l1, Y), move->getMaxSpeed());
            if (X < 0.0f)
                targetSpeed = 0.0f;
        }
    }

    io::PlayerInput& input = bot->input()->getInput();
    float yaw = input.value(io::PIYaw);
    float throttle = input.value(io::PIThrottle);
    // The angle the facing has turned since the last step, without its sign.
    const float h = std::acos(clampToUnit(f.dot(move->m_interpreterFacing)));
    updateAngle(b, h, yaw, 1.0f, 1.0f, 0.8f);
    updateLinear(targetSpeed, v, move->m_interpreterValue, throttle, -0.9f, 1.0f, 1.0f);
    // Stored only after the last step's values have been used above; done earlier, the change
    // since then would look like zero.
    move->m_interpreterFacing = f;
    move->m_interpreterValue = v;
    input.setInput(io::PIYaw, yaw);
    input.setInput(io::PIThrottle, throttle);
    // Reaching a point does not finish this entry. It ends by the break condition, a missing
    // vehicle or mobile plug-in, or a failed request for further points.
    success = true;
    finished = false;
    return true;
}

} // namespace vorn::qz::ai
