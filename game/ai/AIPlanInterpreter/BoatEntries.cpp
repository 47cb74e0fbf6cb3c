/*
 * Runs one step of a boat's movement statement or control release. The two moves towards a point
 * refresh the statement, measure the horizontal way to its second point, and then either hand a
 * unit direction to BoatControl or brake within the removal distance. The move in a direction
 * regulates yaw and throttle itself from two turning circles, and keeps its phase, last facing and
 * last speed in the statement between steps. Every execute returns true, so the outcome travels in
 * success and finished; a path that does not write finished leaves the caller's value standing.
 */
#include "game/ai/AIPlanInterpreter/BoatEntries.h"

#include <cmath>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIPlanInterpreter/BoatControl.h"
#include "game/ai/AIPlanInterpreter/ControlFunctions.h"
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;

namespace {

constexpr float kNoCap = 1e9f; // the boat's own speed rules only
constexpr float kDegree = 0.01745329238f;

// With controlInfo false the control view goes unchecked, so that EntryBoatMoveTo can wake the
// physics first and test for that view afterwards.
bool hasViews(Information* boat, bool controlInfo)
{
    return boat->getPlugIn(IPTPhysical) && boat->getPlugIn(IPTMobile) &&
           (!controlInfo || boat->getPlugIn(IPTControlInfo));
}

// The horizontal way from the boat to the refreshed second point; false
// (finished) without a valid point.
bool wayToPoint(Bot* bot, BAPAMoveTo* move, Information* boat, Vec2& d, float& dist, bool& success, bool& finished)
{
    // The refresh has to come before the point is read, or the distance would be measured to the
    // point of an earlier step.
    move->update(bot, 0);
    const Pos2* point = move->getSecondPoint(success);
    if (!success) {
        finished = true;
        return false;
    }
    const Vec3& position = boat->getPosition();
    // Pos2 holds the ground plane, so its y is compared with the world's z and height plays no
    // part in the distance.
    d = Vec2(point->x - position.x, point->y - position.z);
    dist = d.length();
    return true;
}

// Picks the target speed from the map level N, the lowest level L, the remaining angle b in
// radians and the top speed Y. Narrower water and larger angles give less speed: with Y = 20 and b
// at 20 degrees the result is 8 at N = L, 12 one level above and 20 from two levels up. At the
// lowest level an angle of 2 degrees or less gives 0.4 of Y, less than the 0.5 just above it.
float approachSpeed(int N, int L, float b, float Y)
{
    if (N <= L)
        return b > 30.0f * kDegree ? 0.3f * Y : (b > 15.0f * kDegree ? 0.4f * Y : (b > 0.034906585f ? 0.5f * Y : 0.4f * Y));
    if (N == L + 1)
        return b > 50.0f * kDegree ? 0.4f * Y : (b > 15.0f * kDegree ? 0.6f * Y : Y);
    return b > 50.0f * kDegree ? 0.6f * Y : (b > 30.0f * kDegree ? 0.8f * Y : Y);
}

} // namespace

bool EntryBoatMoveTo::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryBoatMoveTo", __LINE__);
    auto* move = static_cast<BAPAMoveTo*>(script);
    Information* boat = nullptr;
    if (!breakOrVehicle(move->getBreakCondition(), bot, success, finished, boat))
        return true;
    if (!hasViews(boat, false))
        return endUnsuccessful(success, finished), true;
    wakePhysics(boat);
    if (!boat->getPlugIn(IPTControlInfo))
        return endUnsuccessful(success, finished), true;
    Vec2 d;
    float dist = 0.0f;
    if (!wayToPoint(bot, move, boat, d, dist, success, finished))
        return true;
    if (dist < move->getMaxPointRemovalDistance()) {
        // Brakes until the boat has almost stopped; only then the end.
        success = BoatControl::resetControls(bot, true, false, false, finished);
        // Here finished still means that the boat has stopped. It becomes true for the statement
        // only if the bot's path ends here too; otherwise the next step goes on with the refreshed
        // point.
        if (finished)
            finished = bot->reachedEndOfPath();
        return true;
    }
    // The division relies on a removal distance above zero, since a dist of 0 then takes the
    // braking branch. A failed decision comes back as success false.
    success = BoatControl::towardsDirection(bot, boat, d * (1.0f / dist), move,
                                            &bot->input()->getInput(), kNoCap);
    return true;
}

bool EntryBoatMoveToObject::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryBoatMoveToObject", __LINE__);
    auto* move = static_cast<BAPAMoveToObject*>(script);
    Information* boat = nullptr;
    if (!breakOrVehicle(move->getBreakCondition(), bot, success, finished, boat))
        return true;
    if (!hasViews(boat, true))
        return endUnsuccessful(success, finished), true;
    // Tested after the views and before the wake, so a boat whose object has gone ends the
    // statement without having its physics woken.
    if (!resolveInformation(move->getObject())) {
        success = true; // the object has gone: nothing left to reach
        finished = true;
        return true;
    }
    wakePhysics(boat);
    Vec2 d;
    float dist = 0.0f;
    if (!wayToPoint(bot, move, boat, d, dist, success, finished))
        return true;
    if (dist >= move->getMaxPointRemovalDistance()) {
        success = BoatControl::towardsDirection(bot, boat, d * (1.0f / dist), move,
                                                &bot->input()->getInput(), kNoCap);
        return true;
    }
    // The stop result goes into a local and is dropped, because a halted boat must keep the
    // statement running: the object may move off again, and a later step then drives after it.
    bool stopped = false;
    success = BoatControl::resetControls(bot, true, false, false, stopped);
    finished = false;
    return true;
}

bool EntryBoatResetControls::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryBoatResetControls", __LINE__);
    auto* statement = static_cast<BAPAResetControls*>(script);
    if (statement->hasSingleInput()) {
        // A number above 54 or a clear enable bit writes nothing.
        bot->input()->getInput().setInput(statement->getInput(), 0.0f);
        success = true;
        finished = true;
        return true;
    }
    // The finished flag is filled with the stop result, so a movement reset is repeated step after
    // step until the boat is slow enough. The single-input branch above ends at once.
    success = BoatControl::resetControls(bot, statement->getResetMovement(), statement->getResetAiming(),
                                         statement->getResetActions(), finished);
    return true;
}

bool EntryBoatMoveToDirection::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryBoatMoveToDirection", __LINE__);
    auto* move = static_cast<BAPAMoveToDirection*>(script);
    Information* boat = nullptr;
    if (!breakOrVehicle(move->getBreakCondition(), bot, success, finished, boat))
        return true;
    auto* mobile = static_cast<IPIMobile*>(boat->getPlugIn(IPTMobile));
    if (!mobile)
        return endUnsuccessful(success, finished), true;

    const mox2::Mat4& m = boat->getTransformation();
    const Vec3 forward = m.getRow(2);
    // Signed speed: the magnitude takes the sign of the motion along the bow, so drifting
    // backwards at 3 gives -3.
    const float v = mobile->getSpeedMagnitude() * signOf(forward.dot(mobile->getSpeed()));
    AITemplateMobile* mobileTemplate = mobileTemplateOf(boat);
    // Without a template the radius is 0 and both circles shrink to their points, which leaves a
    // plain course from the boat to P; the top speed passed further down is then 0 as well.
    const float R = mobileTemplate ? mobileTemplate->m_turnRadius : 0.0f;
    const Pos2 P = *move->getFirstPoint();
    const Vec3& position = boat->getPosition();
    const Vec2 p(position.x, position.z);
    const Vec2 f(forward.x, forward.z);
    const Vec2 g(move->getHeading().x, move->getHeading().z);
    // Each vector is its heading turned a quarter in the ground plane: a heading of (0, 1) gives
    // (1, 0). Both circles therefore lie on the same side of their headings.
    Vec2 n(f.y, -f.x), mm(g.y, -g.x);
    n.normalize();
    mm.normalize();

    // C1 is the centre of the circle the boat would turn on now, C2 that of the circle which
    // passes through P along the wanted heading. The line between the centres runs parallel to the
    // straight course that joins the two circles.
    const Vec2 C1 = p + R * n;
    const Vec2 C2 = Vec2(P.x, P.y) + R * mm;
    const Vec2 w = C2 - C1;
    const float wl = w.length();
    float target = 0.0f, b = 0.0f;
    if (wl < 0.2f * R) {
        // On the final circle: aim along g, at the table's straight speed.
        move->setApproachPhase(2);
        // The arc cosine against the side vector gives a signed angle that is negative towards n,
        // but it covers just the front half. The next step mirrors headings behind the boat: a g
        // at 120 degrees towards n first gives -60 and then -180 + 60 = -120.
        target = std::acos(clampToUnit(n.dot(g))) - kGroundHalfPi;
        if (f.dot(g) < 0.0f)
            target = signOf(target) * kGroundPi - target;
    } else {
        const Vec2 u = w * (1.0f / wl);
        float a = std::acos(clampToUnit(n.dot(u))) - kGroundHalfPi;
        if (u.dot(f) < 0.0f)
            a = signOf(a) * kGroundPi - a;
        // Phase 1 latches the straight leg. It is entered once the course is within 10.5 degrees
        // and then kept at larger angles, so the boat does not fall back to circling after a small
        // disturbance.
        if (move->getApproachPhase() == 1 || std::fabs(a) < 0.18325958f) {
            target = a;
            b = std::fabs(a);
            move->setApproachPhase(1);
        } else {
            // Not lined up yet: a constant quarter turn towards n keeps the boat on its own circle
            // until the course comes into the window.
            target = -kGroundHalfPi;
            b = -kGroundHalfPi; // matches no row of the speed table
        }
    }
    int N = 0, L = 0;
    BoatControl::mapLevels(boat, N, L, false);
    const float targetSpeed = approachSpeed(N, L, b, mobileTemplate ? mobileTemplate->m_maxSpeed : 0.0f);

    io::PlayerInput& input = bot->input()->getInput();
    float yaw = input.value(io::PIYaw);
    float throttle = input.value(io::PIThrottle);
    // The heading change since the last step, in the sign convention of target: after a turn
    // towards n the old facing lies on the far side of n, so h is positive, just as a negative
    // target rises towards 0.
    const float h = std::acos(clampToUnit(move->m_interpreterFacing.dot(n))) - kGroundHalfPi;
    // Both regulators adjust the value passed in, so yaw and throttle start from the present
    // inputs. The throttle gain is -1 because updateLinear subtracts its correction, and a boat
    // that is too slow needs more throttle.
    updateAngle(target, h, yaw, 1.0f, 1.0f, 1.5f);
    updateLinear(targetSpeed, v, move->m_interpreterValue, throttle, -1.0f, 1.0f, 1.0f);
    // Stored after both regulators have run; storing earlier would make the measured changes of
    // heading and speed zero.
    move->m_interpreterFacing = f;
    move->m_interpreterValue = v;
    input.setInput(io::PIYaw, yaw);
    input.setInput(io::PIThrottle, throttle);
    success = true;
    return true;
}

} // namespace vorn::qz::ai
