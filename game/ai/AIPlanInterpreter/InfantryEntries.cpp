/*
 * Runs a soldier's move and reset statements one step at a time, writing to the bot's player
 * input. The three moves share a start that checks the statement, its break condition and the
 * soldier, and fills the Soldier record the later steps rely on. Moves to a point or an object
 * then go through walk, which steers by the camera and asks the bot for a pose. The directed move
 * steers by the soldier's facing between two points and works the pose keys itself. Every execute
 * returns true; the outcome is in success and finished.
 */
#include "game/ai/AIPlanInterpreter/InfantryEntries.h"

#include <algorithm>
#include <cmath>

#include "core/classes/KeptCast.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIPlanInterpreter/InfantryControl.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Mat4;
using mox2::Pos2;
using mox2::Vec3;

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kTenDegrees = 0.17453292f;
// The walking speed of full throttle in a directed move.
constexpr float kDirectedFullSpeed = 6.829f;
constexpr float kZeroBelow = 1.4210855e-14f; // 2^-46

float sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

float clampUnit(float v) { return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v; }

// A null condition counts as not holding: a move without a break condition runs on, and one
// without a heading condition follows its points.
bool holds(BAPCondition* condition, Bot* bot) { return condition && condition->evaluate(bot); }

float gameTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

float control(Bot* bot) { return IAIEnvironment::instance ? IAIEnvironment::instance->getControl(bot) : 0.0f; }

// Measured on the ground, with Pos2's y matched to the world's z; height plays no part.
float distance(const Pos2& p, const Vec3& position) { return std::hypot(p.x - position.x, p.y - position.z); }

// What the entries read of the bot's soldier; resolve is false when the
// record, its mobile view or its mobile template is missing.
struct Soldier {
    Information* info = nullptr;
    IPIMobile* mobile = nullptr;
    AITemplateMobile* mobileTemplate = nullptr;

    bool resolve(Bot* bot)
    {
        // All fields are assigned afresh. The methods below read info without testing it, so they
        // may be called only after resolve has returned true.
        info = resolveInformation(bot->getCurrentEquipment());
        mobile = info ? static_cast<IPIMobile*>(info->getPlugIn(IPTMobile)) : nullptr;
        AITemplate* t = info && info->m_object ? info->m_object->getAITemplate() : nullptr;
        mobileTemplate = t ? mox2::keptCast<AITemplateMobile>(t->getPlugIn(AIOMobile)) : nullptr;
        return mobile && mobileTemplate;
    }
    IPIControlInfo* controlView() const { return static_cast<IPIControlInfo*>(info->getPlugIn(IPTControlInfo)); }
    SoldierPose pose() const
    {
        return static_cast<SoldierPose>(info->m_object ? info->m_object->getSoldierPose() : SPNone);
    }
    // A soldier the AI left without physics walks with it again.
    void enablePhysics() const
    {
        auto* physical = info->m_object ? mox2::keptCast<AIObjectPhysical>(info->m_object->getPlugIn(AIOPhysical))
                                        : nullptr;
        if (physical && !physical->hasPhysicsEnabled())
            physical->enablePhysics(info->getSide());
    }
};

Mat4 cameraOf(Bot* bot)
{
    AIPlayer* player = bot->getPlayer();
    return player ? player->getCameraTransformation() : Mat4();
}

void fail(bool& success, bool& finished)
{
    success = false;
    finished = true;
}

// The entries' common start: the statement of the entry's family (one of
// another family under the same type, an aircraft's, ends unsuccessfully
// rather than being misread), not broken off, and a soldier whose physics
// runs; null when the step is decided already.
template <class Move>
Move* start(BotScript* script, Bot* bot, Soldier& soldier, bool& success, bool& finished)
{
    auto* move = mox2::keptCast<Move>(script);
    if (!move) {
        fail(success, finished);
        return nullptr;
    }
    // Tested before the soldier is resolved, so a move that is broken off ends successfully even
    // when the bot has no soldier.
    if (holds(move->getBreakCondition(), bot)) {
        success = finished = true;
        return nullptr;
    }
    // The later steps lean on this: walk does not write finished while it is steering, nor does
    // the directed move while it goes on.
    finished = false;
    if (!soldier.resolve(bot)) {
        fail(success, finished);
        return nullptr;
    }
    soldier.enablePhysics();
    return move;
}

// The walk shared by the point and the object moves: toward the move's
// next point, releasing the movement inputs within its removal distance
// (finishedThere tells whether that may end the move), and the pose.
void walk(BAPAMoveTo* move, Bot* bot, const Soldier& soldier, bool finishedThere, bool& success, bool& finished)
{
    // The update has to come before the point is read, so that this step steers by the refreshed
    // path.
    move->update(bot, 0);
    bool valid = false;
    Pos2* next = move->getSecondPoint(valid);
    if (!valid || !next) {
        fail(success, finished);
        return;
    }
    io::PlayerInput& input = bot->input()->getInput();
    const Vec3 position = soldier.info->getPosition();
    const float d = distance(*next, position);
    bool turning = false;
    // Inside the removal distance the soldier lets go of the movement inputs but the step still
    // counts as a success. An object move passes finishedThere as false, so reaching the end of
    // its path does not finish it.
    if (d < move->getMaxPointRemovalDistance()) {
        infanteryResetControls(&input, true, false, false);
        success = true;
        finished = finishedThere && bot->reachedEndOfPath();
    } else {
        // Scaled to unit length and level: height is dropped, so a view that is pitched up or down
        // is brought back to the horizon while he walks.
        const Vec3 direction((next->x - position.x) / d, 0.0f, (next->y - position.z) / d);
        success = infanteryControlTowardsDirection(direction, &input, soldier.info->getTransformation(),
                                                   cameraOf(bot), soldier.controlView(), turning, 0, 0,
                                                   soldier.mobileTemplate->m_maxSpeed) != 0;
    }
    // The strength and control lookups only when the pose is due.
    const float time = gameTime();
    bot->requestSoldierPose(move->decidesAt(time) ? move->computeCurrentPose(bot->getAttackerStrength(),
                                                                             control(bot), time, position)
                                                  : move->getCurrentPose());
    // Status 1 marks a step spent turning in place with no throttle; 0 covers both walking and
    // having arrived.
    move->setStatus(turning ? 1 : 0);
}

// The path-finding level of the soldier's position and his vehicle's
// lowest; both 0 without path finding.
void levels(const Soldier& soldier, const Vec3& position, int& level, int& lowest)
{
    level = lowest = 0;
    IAIPathfinding* paths = IAIPathfinding::instance;
    if (!paths)
        return;
    // Path levels are kept by vehicle number, and a soldier's template has one like any other
    // mobile.
    const int vehicle = soldier.mobileTemplate->m_vehicleNumber;
    level = paths->getLevel(vehicle, position);
    lowest = paths->getVehicleMinLevel(vehicle);
}

} // namespace

bool EntryInfanteryMoveTo::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryInfanteryMoveTo", __LINE__);
    Soldier soldier;
    auto* move = start<BAPAMoveTo>(script, bot, soldier, success, finished);
    if (!move)
        return true;
    walk(move, bot, soldier, true, success, finished);
    return true;
}

bool EntryInfanteryMoveToObject::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryInfanteryMoveToObject", __LINE__);
    Soldier soldier;
    auto* move = start<BAPAMoveToObject>(script, bot, soldier, success, finished);
    if (!move)
        return true;
    // Checked on each step, since the object may go away during the move; the move then ends
    // unsuccessfully.
    if (!resolveInformation(move->getObject())) {
        fail(success, finished);
        return true;
    }
    walk(move, bot, soldier, false, success, finished);
    return true;
}

bool EntryInfanteryMoveToDirection::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryInfanteryMoveToDirection", __LINE__);
    Soldier soldier;
    auto* move = start<BAPAMoveToDirection>(script, bot, soldier, success, finished);
    if (!move)
        return true;

    const Vec3 position = soldier.info->getPosition();
    const Pos2 pos(position.x, position.z);
    const Vec3 faceing = soldier.info->getFaceing();
    const Pos2 face(faceing.x, faceing.z);
    // The soldier's right on the ground: facing (0, 1) gives (1, 0). Products with it are positive
    // for points to his right.
    Vec3 right(face.y, 0.0f, -face.x);
    normalizeHeading(right, kZeroBelow);
    const Pos2 side(right.x, right.z);

    float speed;
    float angle;
    // While the heading condition holds he stands still and only turns. Ahead, the angle is the
    // arcsine of the sideways part, about 0.1 for 0.1; behind, that would shrink again, so a
    // quarter turn replaces it.
    if (holds(move->getHeadingCondition(), bot)) {
        speed = 0.0f;
        const Pos2 aim(move->getHeading().x, move->getHeading().z);
        angle = face.dot(aim) < 0.0f ? behindTurn(side.dot(aim)) : kHalfPi - std::acos(clampUnit(side.dot(aim)));
    } else {
        bool valid = false;
        // Copied by value, because the first point is still needed for steering after getNewPoints
        // may have changed the move's own.
        Pos2 p1 = *move->getFirstPoint();
        Pos2* second = move->getSecondPoint(valid);
        Pos2 p2 = second ? *second : p1;
        float d1 = (p1 - pos).length();
        const float d2 = (p2 - pos).length();

        float v = soldier.mobile->getSpeedMagnitude();
        const Vec3 velocity = soldier.mobile->getSpeed();
        // Speed against the facing counts as negative. On levels above the lowest two the reach
        // then falls below 0 and the points are not advanced, and the aim gets no lead either.
        if (velocity.x * face.x + velocity.z * face.y < 0.0f)
            v = -v;
        int level = 0;
        int lowest = 0;
        levels(soldier, position, level, lowest);

        // How near the first point must be before the next pair is taken: fixed on the two lowest
        // levels, growing with speed above them, where a speed of 4 gives 10.
        const float reach = level == lowest ? 4.0f : level == lowest + 1 ? 5.0f : 2.5f * v;
        if (d1 < reach) {
            // The old second point becomes the one to walk to, with its distance, before the move
            // is asked for new points; the other order would lose it.
            p1 = p2;
            d1 = d2;
            bool more = false;
            move->getNewPoints(bot, more);
            second = move->getSecondPoint(valid);
            if (second)
                p2 = *second;
        }
        // Covers the first lookup as well as the repeated one, since valid and second hold
        // whichever came last.
        if (!valid || !second) {
            fail(success, finished);
            return true;
        }
        Pos2 u = p2 - pos;
        const float toSecond = u.length();
        u = toSecond > 0.0f ? Pos2(u * (1.0f / toSecond)) : Pos2();
        float extra = 0.0f;
        // Leads the aim toward the second point to round the corner. One level above the lowest,
        // at speed 4 and 6 from the first point, extra is 10 - 6 = 4; with the points at (0, 6)
        // and (6, 8) from him, the aim is (0, 6) + 4 * (0.6, 0.8) = (2.4, 9.2). On the lowest
        // level he heads straight for the first point.
        if (level != lowest)
            extra = std::max(0.0f, (level == lowest + 1 ? 2.5f : 4.5f) * v - d1);
        Pos2 aim = (p1 - pos) + u * extra;
        const float length = aim.length();
        // A zero aim stays zero and yields angle 0, so he keeps his facing.
        aim = length > 0.0f ? Pos2(aim * (1.0f / length)) : Pos2();
        angle = kHalfPi - std::acos(clampUnit(side.dot(aim)));
        if (face.dot(aim) < 0.0f)
            angle = behindTurn(angle);
        speed = soldier.mobileTemplate->m_maxSpeed;
    }

    io::PlayerInput& input = bot->input()->getInput();
    // Within ten degrees the input is proportional, 0.5 at five degrees; beyond that it jumps to a
    // full 5 either way, so the turn eases only at the end.
    input.setInput(io::PIMouseLookX, std::fabs(angle) <= kTenDegrees ? angle / kTenDegrees : 5.0f * sign(angle));
    // Half of kDirectedFullSpeed gives throttle 0.5, and anything at or above it gives 1. The 0 of
    // a held heading releases the throttle.
    input.setInput(io::PIThrottle,
                   std::fabs(speed) < kDirectedFullSpeed ? speed / kDirectedFullSpeed : sign(speed));
    const SoldierPose wanted =
        move->computeCurrentPose(bot->getAttackerStrength(), control(bot), gameTime(), position);
    // The keys are worked from the soldier's actual pose to the wanted one. If either is outside
    // standing to lying, no key is written and the step reports failure, yet finished stays false
    // and the move goes on.
    success = infanteryPose(&input, soldier.pose(), wanted) != 0;
    return true;
}

bool EntryInfanteryResetControls::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryInfanteryResetControls", __LINE__);
    // The cast is unchecked, so the statement must be a BAPAResetControls; the catalogue pairs
    // this entry with BAPSTResetControls.
    auto* reset = static_cast<BAPAResetControls*>(script);
    io::PlayerInput& input = bot->input()->getInput();
    if (reset->hasSingleInput()) {
        const io::PlayerInputMap single = reset->getInput();
        // An input number outside the map is passed over, and the statement still ends
        // successfully.
        if (single >= 0 && single < io::kPlayerInputCount)
            input.setInput(single, 0.0f);
    } else {
        infanteryResetControls(&input, reset->getResetMovement(), reset->getResetAiming(), reset->getResetActions());
    }
    // A reset is done in one step and consults neither a break condition nor the soldier, so it
    // also works for a bot without one.
    success = true;
    finished = true;
    return true;
}

} // namespace vorn::qz::ai
