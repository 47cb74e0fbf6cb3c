/*
 * Runs one step of each plane statement: reads the bot's vehicle and the statement, and ends in
 * new stick values in the bot's input. The moves and the roll begin with startStep, which settles
 * the break condition and finds the vehicle; the aim and the reset look the vehicle up themselves.
 * Most of the flying is handed to PlaneControl, while the move in a direction computes its own
 * yaw, pitch and roll errors and feeds them to regulators. Values needed on the next step, such as
 * the last speed, nose or axes, are written back into the statement after they have been used.
 */
#include "game/ai/AIPlanInterpreter/plane/PlaneEntries.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIPlanInterpreter/ControlFunctions.h"
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"
#include "game/ai/AIPlanInterpreter/plane/PlaneControl.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Mat4;
using mox2::Vec3;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// The track guidance: turning circles of 80, the nose's ceiling 25 degrees.
constexpr float kCircle = 80.0f;
constexpr float kCeiling = 0.43633232f;

// A statement without a break condition counts as not broken, so callers need no null test of
// their own.
bool holds(BAPCondition* condition, Bot* bot) { return condition && condition->evaluate(bot); }

io::PlayerInput& inputOf(Bot* bot) { return bot->input()->getInput(); }

IPIMobile* mobileOf(Information* record)
{
    return record ? static_cast<IPIMobile*>(record->getPlugIn(IPTMobile)) : nullptr;
}

// The common start: the break condition ends the statement (the moves still
// fly this step), then the bot must have its vehicle. Null when it has not.
Information* startStep(BAPCondition* breakCondition, Bot* bot, bool& success, bool& finished)
{
    // A held break condition reports success here, but callers still overwrite success with the
    // outcome of the step. When it does not hold, success is left unwritten, so a caller that
    // carries on must set it.
    if (holds(breakCondition, bot)) {
        finished = true;
        success = true;
    } else {
        finished = false;
    }
    Information* vehicle = resolveInformation(bot->getCurrentEquipment());
    // Tested after the break condition so that a missing vehicle wins: the statement then ends as
    // failed even when its break condition held.
    if (!vehicle) {
        finished = true;
        success = false;
    }
    return vehicle;
}

// Rounding can push the dot product of two unit vectors to something like 1.0000001, for which
// acos gives NaN; that would then run through the errors into the sticks.
float acosClamped(float v) { return std::acos(std::clamp(v, -1.0f, 1.0f)); }
// The bounds lie far outside the angles used here and matter for an infinite argument, whose sine
// would be NaN.
float sinClamped(float v) { return std::sin(std::clamp(v, -1000.0f, 1000.0f)); }
float cosClamped(float v) { return std::cos(std::clamp(v, -1000.0f, 1000.0f)); }

// Normalised (x, z) by the tolerant rule.
void normalise2(float& x, float& z)
{
    mox2::Vec2 v(x, z);
    v.normalize();
    x = v.x;
    z = v.y;
}

} // namespace

bool EntryPlaneMoveTo::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryPlaneMoveTo", __LINE__);
    auto* move = static_cast<BAPAMoveTo3d*>(script);
    Information* vehicle = startStep(move->getBreakCondition(), bot, success, finished);
    if (!vehicle)
        return true;
    // The controller's answer replaces the success set by startStep, while finished keeps the
    // value chosen there.
    success = PlaneControl::towardsPoint(bot, vehicle, *move->getFirstPoint(), 1.0f, move->getAltitude(),
                                         &inputOf(bot));
    return true;
}

bool EntryPlaneMoveToObject::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryPlaneMoveToObject", __LINE__);
    auto* move = static_cast<BAPAMoveTo3dObject*>(script);
    Information* vehicle = startStep(move->getBreakCondition(), bot, success, finished);
    if (!vehicle)
        return true;
    Information* target = resolveInformation(move->getObject());
    // A vanished target overrides the break result too, and returns before any input is written.
    if (!target) {
        finished = true;
        success = false;
        return true;
    }
    IPIMobile* mobile = mobileOf(vehicle);
    const float speed = mobile ? mobile->getSpeedMagnitude() : 0.0f;
    io::PlayerInput& input = inputOf(bot);
    float throttle = 1.0f;
    // Targets that are not air units skip the speed matching and are approached at full throttle.
    if (hasType(target->m_types, ITAir)) {
        // Formation: match the leader's speed within the follow distance,
        // close in up to twice it, catch up beyond.
        throttle = input.value(io::PIThrottle);
        // Squared distances avoid a root. With a follow distance of 100, matching applies up to
        // 10000 and closing in up to 40000, which is 200 units.
        const float d2 = (vehicle->getPosition() - target->getPosition()).lengthSquared();
        const float f = move->getApproachDistance();
        IPIMobile* leader = target->hasPlugIn(IPTMobile) ? mobileOf(target) : nullptr;
        // A leader without a mobility view has no speed to match, so the statement's arrival speed
        // stands in as the reference.
        const float reference = leader ? leader->getSpeedMagnitude() : move->getMaxArriveSpeed();
        // A reference into the statement, because the regulator compares this step's speed with
        // the last one and the entry itself keeps nothing between steps.
        float& previous = move->m_entryState[0];
        if (d2 <= f * f)
            updateLinear(reference, speed, previous, throttle, -1.0f, 1.0f, 1.0f);
        else if (d2 <= 4.0f * f * f)
            updateLinear(reference * d2 / f, speed, previous, throttle, -1.0f, 1.0f, 1.0f);
        else
            throttle = 1.0f;
        // Stored in the full-throttle band as well, so that on coming back into regulator range
        // the comparison is with the step just before and not with an old speed.
        previous = speed;
    }
    success = PlaneControl::towardsPoint(bot, vehicle, *move->getFirstPoint(), throttle, move->getHeight(), &input);
    return true;
}

bool EntryPlaneAimAt::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    auto* aim = static_cast<BAPAAimAt3d*>(script);
    success = true;
    finished = holds(aim->m_breakCondition, bot);
    Information* vehicle = resolveInformation(bot->getCurrentEquipment());
    // Each link passes null on, so one test of the weapon template below covers vehicle, armament
    // and weapon. It also means the vehicle is dereferenced there only when it exists.
    auto* armament = vehicle ? static_cast<IPIArmament*>(vehicle->getPlugIn(IPTArmament)) : nullptr;
    Weapon* weapon = armament ? armament->getWeapon(armament->getActiveWeapon()) : nullptr;
    WeaponTemplate* weaponTemplate = weapon ? weapon->getTemplate() : nullptr;
    IPIMobile* mobile = mobileOf(vehicle);
    // Unarmed, without an active weapon, motion or controls there is
    // nothing to aim with.
    if (!weaponTemplate || !mobile || !vehicle->hasPlugIn(IPTControlInfo)) {
        success = false;
        finished = true;
        return true;
    }
    const bool indirect = weaponTemplate->m_indirect;
    const float drag = weaponTemplate->m_drag;
    const Mat4 W = weapon->getAbsoluteTransformation();
    const Vec3 P = vehicle->getPosition();
    float throttle = 1.0f;
    // Aims at something other than an object leave target null and so take the same branch as air
    // targets.
    auto* atObject = aim->getAimAtType() == 1 ? dynamic_cast<BAPAAimAtObject3d*>(aim) : nullptr;
    Information* target = atObject ? resolveInformation(atObject->m_target) : nullptr;

    Vec3 direction;
    bool found = false;
    bool facing = false;
    if (!target || hasType(target->m_types, ITAir)) {
        found = aim->getAimVec(W, weapon->getProjectileOrigin(), mobile->getSpeed(), direction, 0.5f, drag,
                               weapon->getExitVelocity(), weapon->getGravityModifier(), indirect);
        // Without a firing solution the nose goes straight at the target, measured from the
        // vehicle's position and not from the weapon.
        if (!found) {
            if (!aim->getVectorToTarget(P, direction)) {
                success = false;
                finished = true;
                return true;
            }
            // Within one unit the direction to the target is too short to steer by: a length of
            // 0.4 clears found and sets facing, so the plane holds its present course.
            found = direction.length() > 1.0f;
            facing = !found;
            if (found)
                direction.normalize();
        }
    } else {
        // Ground targets: from a standstill, the plane's speed on the muzzle
        // speed, at half throttle.
        throttle = 0.5f;
        found = aim->getAimVec(W, weapon->getProjectileOrigin(), Vec3(), direction, 0.75f, drag,
                               weapon->getExitVelocity() + mobile->getSpeedMagnitude(), weapon->getGravityModifier(),
                               false);
        // Flattening can leave almost nothing when the solution points nearly straight down. Below
        // 0.001 found is cleared, and the fallback that follows takes over.
        if (found && indirect) {
            // Bombs: along the ground towards the release point.
            direction.y = 0.0f;
            found = direction.length() >= 0.001f;
            if (found)
                direction.normalize();
        }
        // Reached both when there is no solution and when a bomb's flattened direction vanished.
        // The line to the target is flattened as well, so a plane right above it ends with a
        // length of at most 1 and flies along its facing.
        if (!found) {
            if (!aim->getVectorToTarget(P, direction)) {
                success = false;
                finished = true;
                return true;
            }
            direction.y = 0.0f;
            found = direction.length() > 1.0f;
            facing = !found;
            if (found)
                direction.normalize();
        }
    }
    // The height is dropped from the facing so that this last resort asks for level flight and
    // does not prolong a dive or climb.
    if (facing) {
        const Vec3 f = vehicle->getFaceing();
        direction = Vec3(f.x, 0.0f, f.z);
        direction.normalize();
    }
    // The statement's control limit is passed as the minimum altitude, so the controller can add a
    // climb to the aim.
    success = PlaneControl::aimAtDirection(bot, vehicle, direction, throttle, aim->m_controlLimit, &inputOf(bot));
    if (IAIDebugRenderer* renderer = IAIDebugRenderer::instance) {
        const Vec3 from = W.getPosition();
        renderer->renderLine(from, from + direction * 10.0f, 0x00ff00u, 0.05f);
    }
    return true;
}

bool EntryPlaneMoveToDirection::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryPlaneMoveToDirection", __LINE__);
    auto* move = static_cast<BAPAMoveTo3dDirection*>(script);
    Information* vehicle = startStep(move->getBreakCondition(), bot, success, finished);
    if (!vehicle)
        return true;
    // The point has to exist before any steering. The statement's step gets its own two flags so
    // that it cannot overwrite the results of startStep.
    if (move->isPending()) {
        // The statement's own step makes the point ahead of the vehicle and
        // answers nothing the entry needs.
        bool ignoredSuccess = false;
        bool ignoredFinished = false;
        move->execute(bot, ignoredSuccess, ignoredFinished);
        if (move->isPending())
            return true; // no world object yet to take the point from
    }
    // The regulators work on from the present stick values, so these are read first and written
    // back at the end.
    io::PlayerInput& input = inputOf(bot);
    float yaw = input.value(io::PIYaw);
    float pitch = input.value(io::PIPitch);
    float rollStick = input.value(io::PIRoll);

    const Mat4 T = vehicle->getTransformation();
    const Vec3 R = T.getRow(0);
    const Vec3 U = T.getRow(1);
    const Vec3 F = T.getRow(2);
    const Vec3 P = T.getRow(3);
    IPIMobile* mobile = mobileOf(vehicle);
    const float minAltitude = move->getHeight();
    // Positive when the plane is too low: a minimum of 100 and an altitude of 80 give 20.
    const float deficit = minAltitude - vehicle->getAltitude((mobile ? mobile->getSpeed() : Vec3()) * 10.0f);
    Vec3 Q = move->getPoint();
    // Lifts the point to at least the height that closes the deficit. At height 150 with a deficit
    // of 20, a point at 160 becomes 170; with a negative deficit the floor lies below the plane
    // and 160 stays.
    Q.y = std::max(Q.y, P.y + deficit);
    const Vec3& D = move->getHeading();

    // The plane's circle and the track's, both turning the same way.
    float nx = F.z, nz = -F.x;
    // n is the nose's ground direction turned by a quarter: a nose along z gives (1, 0). m is made
    // from the track's heading in the same way, which is what makes both circles turn alike.
    normalise2(nx, nz);
    float mx = D.z, mz = -D.x;
    normalise2(mx, mz);
    const float ax = P.x + kCircle * nx, az = P.z + kCircle * nz;
    const float bx = Q.x + kCircle * mx, bz = Q.z + kCircle * mz;
    const float wx = bx - ax, wz = bz - az;
    const float wLength = std::sqrt(wx * wx + wz * wz);
    // Lasts across steps in the statement: 1 means steering at the track's circle, 2 means on it.
    int& state = move->m_entryCount;

    // Straight on along the circle's tangent: the height by the slope to
    // the point over the distance from the origin (none at the origin).
    const float distance = P.length();
    Vec3 wanted(nx, distance != 0.0f ? (Q.y - P.y) / distance : 0.0f, nz);
    float heading;
    // Circle centres less than 6 units apart (80 times 0.075) count as the same circle. The test
    // also keeps the division by wLength below away from zero.
    if (wLength >= kCircle * 0.075f) {
        float thetaW = acosClamped(std::fabs(wz) / wLength);
        if (wx < 0.0f)
            thetaW = kTwoPi - thetaW;
        // acos covers half a turn, so a negative x selects the other half: n = (-1, 0) gives 3/2
        // pi and not 1/2 pi.
        float thetaN = acosClamped(nz);
        if (nx < 0.0f)
            thetaN = kTwoPi - thetaN;
        // Folds the difference into 0 to pi, so that angles of 6.2 and 0.05 count as 0.13 apart
        // and not 6.15.
        float delta = std::fabs(thetaW - thetaN);
        if (delta > kPi)
            delta = kTwoPi - delta;
        // Steering at the circle begins within 10.5 degrees and then stays on through state 1,
        // even if the angle grows again; otherwise the plane could flip between the two kinds of
        // turn.
        if (state == 1 || delta < 0.18325958f) {
            const Vec3 c(bx - kCircle * std::sin(thetaW), Q.y, bz - kCircle * std::cos(thetaW));
            wanted = c - P;
            float cx = wanted.x, cz = wanted.z;
            normalise2(cx, cz);
            // n is square to the nose, so a point dead ahead gives 0. One that lies 60 degrees
            // from n gives about -0.52, negative meaning on n's side.
            heading = acosClamped(cx * nx + cz * nz) - kHalfPi;
            state = 1;
        } else {
            // A quarter turn exceeds both heading limits below and so selects the hard turn, with
            // wanted still pointing along n.
            heading = kHalfPi;
        }
    } else {
        // On the track's circle already: on track.
        heading = 0.0f;
        // Replaces state 1, so a plane that drifts off the circle must pass the angle test again.
        state = 2;
    }
    wanted.normalize();

    // Equals the arc sine of R.y: 0 with level wings, about 0.52 when R.y is 0.5 and the right
    // wing is high. Level inverted flight also gives 0.
    const float bank = -(acosClamped(R.y) - kHalfPi);
    const float e = std::asin(std::clamp(F.y, -1.0f, 1.0f));
    // Row 0 holds the nose of the last step, not a right axis. Against the present right and up
    // axes it shows how far the nose moved: unchanged gives 0, a turn of 0.1 towards the right
    // axis gives a yaw change of 0.1.
    const Vec3 previous = move->m_orientation.getRow(0);
    const float yawChange = acosClamped(previous.dot(R)) - kHalfPi;
    const float pitchChange = acosClamped(previous.dot(U)) - kHalfPi;

    float pitchError;
    float rollError;
    // Height comes before the track. With a minimum of 100, a deficit of 15 drops the heading,
    // levels the wings and climbs towards the ceiling, while a deficit of 5 still allows normal
    // steering.
    if (deficit > 0.1f * minAltitude) {
        heading = 0.0f;
        // Negative pitch errors ask for the nose to rise. The extra 0.0001 keeps the divisor above
        // zero at a bank of a quarter turn, where the sine is 1.
        pitchError = (e - kCeiling) / (1.0001f - sinClamped(bank));
        rollError = bank;
    } else if (std::fabs(heading) < 0.08726646f) {
        // atan2 of the elevation over |z|: no 0/0 along the x axis.
        pitchError = -std::min(std::atan2(wanted.y, std::fabs(wanted.z)) - std::atan2(F.y, std::fabs(F.z)),
                               (1.0f - cosClamped(std::fabs(bank))) * 1.2f * kHalfPi + (kCeiling - e));
        // Within 5 degrees of the course the errors are squared with their sign kept, so 0.1
        // becomes 0.01 and corrections fade out gently near zero.
        rollError = bank * bank * signOf(bank);
        heading = heading * heading * signOf(heading);
    } else if (std::fabs(heading) < 0.21816616f) {
        // Climbing errors are negative, so the larger value is the gentler climb: of -0.3 from the
        // ceiling and -0.1 from the wanted direction, -0.1 is used.
        pitchError = std::max((e - kCeiling) / (1.0001f - sinClamped(bank)), acosClamped(wanted.dot(U)) - kHalfPi);
        // Mostly levels the wings, with a small pull into the turn. A direction 0.18 to the right
        // balances at a bank of -0.02, the right wing slightly low.
        rollError = 0.9f * bank - 0.1f * (acosClamped(wanted.dot(R)) - kHalfPi);
    } else {
        // Beyond 12.5 degrees the plane turns by rolling towards the wanted direction and pulling
        // up. The yaw regulator gets no heading error, and the pitch error is a fixed quarter
        // turn.
        heading = 0.0f;
        pitchError = -kHalfPi;
        rollError = 0.9f * std::atan(wanted.dot(R)) / std::fabs(wanted.dot(U)) + 0.1f * bank;
    }

    updateAngle(heading, yawChange, yaw, 1.0f, 1.0f, 1.5f);
    updateAngle(pitchError, pitchChange, pitch, -1.0f, 1.0f, 1.5f);
    // Unlike yaw and pitch, the roll is given no measured change, just its error.
    updateAngle(rollError, 0.0f, rollStick, -0.5f, 1.0f, 1.5f);
    input.setInput(io::PIYaw, yaw);
    input.setInput(io::PIPitch, pitch);
    input.setInput(io::PIRoll, rollStick);
    input.setInput(io::PIThrottle, 1.0f);
    // Must come after the yaw and pitch changes were taken from the old row, or both would read as
    // zero.
    move->m_orientation.setRow(0, F);
    success = true;
    return true;
}

bool EntryPlaneResetControls::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryPlaneResetControls", __LINE__);
    auto* reset = static_cast<BAPAResetControls*>(script);
    Information* vehicle = resolveInformation(bot->getCurrentEquipment());
    io::PlayerInput& input = inputOf(bot);
    // Needs no vehicle and no break condition: the statement is done after this one step.
    if (reset->hasSingleInput())
        input.setInput(reset->getInput(), 0.0f);
    else
        PlaneControl::resetControls(bot, vehicle, &input, reset->getResetMovement(), reset->getResetAiming(),
                                    reset->getResetActions());
    success = true;
    finished = true;
    return true;
}

bool EntryPlaneRoll::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryPlaneRoll", __LINE__);
    auto* roll = static_cast<BAPARoll3d*>(script);
    Information* vehicle = startStep(roll->getBreakCondition(), bot, success, finished);
    if (!vehicle)
        return true;
    IPIMobile* mobile = mobileOf(vehicle);
    const bool below =
        roll->getAltitude() - vehicle->getAltitude((mobile ? mobile->getSpeed() : Vec3()) * 10.0f) > 0.0f;
    // Before the first step the previous axes are those at construction:
    // the up axis taken then, the right axis square to it and the facing.
    const bool first = roll->m_up.lengthSquared() == 0.0f;
    const Vec3 previousUp = first ? roll->m_upCopy : roll->m_up;
    Vec3 previousRight = roll->m_right;
    if (first) {
        // The order of the factors matters: up along y and facing along z give a right axis along
        // x, and swapping them would give the left.
        previousRight = roll->getStartUp().cross(roll->getHeading());
        previousRight.normalize();
    }
    const Mat4 T = vehicle->getTransformation();
    // Starts false because the roll leaves it untouched while the plane is below its minimum
    // altitude.
    bool wrapped = false;
    success = PlaneControl::roll(roll->m_rollAngle, &inputOf(bot), T, below, roll->getHeading(), roll->getStartUp(),
                                 previousRight, previousUp,
                                 static_cast<IPIControlInfo*>(vehicle->getPlugIn(IPTControlInfo)), 1.0f,
                                 roll->getDirection() == 1, wrapped);
    // The measured angle starts over at the seam, so the target moves with it: in the positive
    // direction a target of 7.0 becomes about 0.72, the part still to roll.
    if (wrapped)
        roll->m_rollAngle += roll->getDirection() == 1 ? -kTwoPi : kTwoPi;
    // Stored after the roll call, which needs the axes of the step before; these become the
    // previous axes of the next step.
    roll->m_right = T.getRow(0);
    roll->m_up = T.getRow(1);
    return true;
}

} // namespace vorn::qz::ai
