/*
 * Decides when a bot should change place, to another seat, another vehicle or its own feet, and
 * how urgent that is. Places are scored through a Rating, weighted by orders, radio messages and
 * the vehicle's condition, and the ratio of best to present score is shaped into an urgency. The
 * result lands in the per-bot arrays targets, targetChanged and urgencies, and the pattern is
 * started with the chosen handle or cancelled through stay. BBChange searches the surroundings in
 * its full step and merely weighs or keeps what it has in the cheap one. The landing craft and
 * teleport behaviours choose among the places of the present vehicle, and bailing out is judged by
 * health alone.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBChange.h"

#include <algorithm>
#include <cmath>

#include "core/math/Frustum.h"
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBotBehaviour/patterns/BBPChange.h"
#include "game/ai/AIBotBehaviour/behaviours/VehicleUrgency.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Mat4;
using mox2::Vec2;
using mox2::Vec3;
using menu::RadioMessage;
using namespace vehicle;

namespace {

// Scale of the distance falloff in rateHardware, not a cut-off made here: the weight is 1 up to
// about 35 m, 0.5 at 50 m and reaches zero near 61 m.
constexpr float kHardwareRadius = 50.0f;
constexpr float kHardwareRadiusSq = kHardwareRadius * kHardwareRadius;
// Favours the present place, so that a rival must score more than 25 percent higher before the bot
// moves; without it two nearly equal places would make him swap back and forth.
constexpr float kOwnBonus = 1.25f;
// Cosine of 45 degrees, compared with the dot product of two up directions.
constexpr float kUpright = 0.7071f;

// Sizes the per-bot arrays. Missing settings or a negative count give 0, so the array allocations
// get a valid size.
int maxBots() { return IAISettings::instance ? std::max(0, IAISettings::instance->getMaxNBots()) : 0; }

// Gives 0 when there is no radio, which callers read as no such order; a non-zero result therefore
// also proves that the radio exists.
float radioStrength(RadioMessage kind, Bot* bot)
{
    AIRadio* radio = AIRadio::m_instance;
    return radio ? radio->getMessageStrength(kind, static_cast<int>(bot->getBotId())) : 0.0f;
}

// These casts are unchecked, so the type asked for must match the class cast to. Callers test the
// result for null before using it.
IPIArmament* armamentOf(Information* info) { return static_cast<IPIArmament*>(info->getPlugIn(IPTArmament)); }
IPIPhysical* physicalOf(Information* info) { return static_cast<IPIPhysical*>(info->getPlugIn(IPTPhysical)); }
IPIMobile* mobileOf(Information* info) { return static_cast<IPIMobile*>(info->getPlugIn(IPTMobile)); }

bool freeStationaryPos(Information* info)
{
    IPIArmament* armament = info ? armamentOf(info) : nullptr;
    return armament && armament->isAIStationaryFreePos();
}

// Looks at x and z and ignores the height. Without path finding no position counts as valid.
bool validFor(int vehicleNumber, const Vec3& p)
{
    IAIPathfinding* paths = IAIPathfinding::instance;
    return paths && paths->isValidPosition(vehicleNumber, Vec2(p.x, p.z));
}

// Calls visit with the record and handle of each secondary object that the side has a record of;
// the others are skipped silently. A null primary, or one without an object, gives no visits.
template <class Visit>
void forEachSeat(Information* primary, int side, Visit visit)
{
    AIObject* object = primary ? primary->m_object : nullptr;
    if (!object)
        return;
    int it = -1;
    for (AIObject* x = object->getFirstSecondaryObject(it); x; x = object->getSecondaryObject(it)) {
        const auto handle = static_cast<std::uint32_t>(x->getInformation(side));
        if (Information* info = resolveInformation(handle))
            visit(info, handle);
    }
}

// What every rating of one decision step shares.
struct Rating {
    // Gathers the inputs once, so that all places of a step are weighed against the same enemy
    // picture. A missing array is replaced by zeros, one per battle strength, and both may share
    // the same zeros.
    Rating(Bot* bot, Information* current) : bot(bot), current(current), side(bot->getSide())
    {
        vehicleShares(bot, fire, move);
        IAIEnvironment* env = IAIEnvironment::instance;
        strengths = env ? env->getEnemyStrengths(bot) : nullptr;
        types = env ? env->getEnemyTypes(bot) : nullptr;
        if (!strengths || !types) {
            const int n = IAISettings::instance ? IAISettings::instance->getNBattleStrengths() : 0;
            zeros.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
            strengths = strengths ? strengths : zeros.data();
            types = types ? types : zeros.data();
        }
    }
    // otherVehicle is true for any place the bot would have to move to, another seat of his own
    // vehicle included, and false for his present place and his own feet.
    float operator()(Information* candidate, bool otherVehicle)
    {
        return calculateVehicleUrgency(bot, candidate, strengths, types, otherVehicle, current, fire, move, side);
    }
    Bot* bot;
    Information* current;
    int side;
    float fire = 0.5f;
    float move = 0.5f;
    const float* strengths;
    const float* types;
    // Backing store for strengths and types when the environment has none. Pass a Rating by
    // reference: in a copy those pointers would still point into the original's buffer.
    std::vector<float> zeros;
};

// Accepts a mobile object other than the aircraft that is neither a soldier
// nor a boat.
class RunwayObstructedPredicate : public IAIInformationGridPredicate {
public:
    explicit RunwayObstructedPredicate(Information* aircraft) : m_aircraft(aircraft) {}
    bool includeInformation(Information* info) override
    {
        // The aircraft itself is left out, as it would otherwise count as its own obstacle
        // whenever it lies in the searched box.
        return info != m_aircraft && hasType(info->m_types, ITMobile) && !hasType(info->m_types, ITSoldier) &&
               !hasType(info->m_types, ITNaval);
    }

private:
    Information* m_aircraft;
};

// Feeds the curve half the ratio of best to current, so equal places give 0.5, and 3 against 2
// gives 0.75. A present place worth nothing would divide by zero, so half of best is used alone.
float slope(float best, float current)
{
    return DecleiningSlopeCurve::calculate(current > 0.0f ? 0.5f * best / current : 0.5f * best);
}

} // namespace

// Splits the bot's inclinations into two shares that add up to 1: fire 1 and move 3 give 0.25 and
// 0.75. A negative inclination counts as none, and with neither positive both shares are one half,
// which also avoids dividing by zero.
void vehicleShares(Bot* bot, float& fireShare, float& moveShare)
{
    const float m = bot->getMoveInclination();
    const float f = bot->getFireInclination();
    if (m > 0.0f && f > 0.0f) {
        fireShare = f / (m + f);
        moveShare = m / (m + f);
    } else if (m > 0.0f) {
        fireShare = 0.0f;
        moveShare = 1.0f;
    } else if (f > 0.0f) {
        fireShare = 1.0f;
        moveShare = 0.0f;
    } else {
        fireShare = moveShare = 0.5f;
    }
}

// ------------------------------------------------------------------ base

BBChangeBehaviour::BBChangeBehaviour(unsigned char id, unsigned char group, PlanGenerator* pattern, UrgeCurve* curve,
                                     float* weights, bool withTargets)
    : BotBehaviour(weights, curve, maxBots())
{
    behaviourId = id;
    evaluationGroup = group;
    planGenerator = pattern;
    const auto n = static_cast<std::size_t>(getNBots());
    // A behaviour built without targets gets no array here, so it must not touch targets[i];
    // BBBailOut is such a one.
    if (withTargets) {
        targets = new std::int32_t[n];
        // Handles are kept as signed numbers so that -1 can mean no target.
        std::fill(targets, targets + n, -1);
    }
    std::fill(urgencies, urgencies + n, 0.0f);
}

BBChangeBehaviour::~BBChangeBehaviour() { delete[] targets; }

// The multiplier an order puts on this behaviour, 1 when it was not ordered or the bot takes no
// orders. With needEmptyList set, a non-empty order list for the behaviour also leaves the factor
// at 1.
float BBChangeBehaviour::orderFactor(Bot* bot, bool needEmptyList)
{
    if (!bot->isOrderedBehaviour(behaviourId) || !bot->isTakingOrders())
        return 1.0f;
    if (needEmptyList && !bot->getOrderList(behaviourId).empty())
        return 1.0f;
    BotMemory* memory = bot->getMemory();
    return memory ? memory->orderStrength : 1.0f;
}

// The common way out when nothing is to change: cancels the plan and returns zero urgency.
// targets[i] keeps its old value, so a caller that wants it forgotten must clear it first, as
// stayAboard does.
float BBChangeBehaviour::stay(Bot* bot, int i)
{
    // Read before unInit, since this tells whether a running plan is being dropped; asked
    // afterwards, the answer would be lost.
    targetChanged[i] = planGenerator && planGenerator->isInitiated(bot);
    if (planGenerator)
        planGenerator->unInit(bot);
    urgencies[i] = 0.0f;
    return 0.0f;
}

// ------------------------------------------------------------- BBChange

BBChange::BBChange(unsigned char id, unsigned char group, BBPChangeBase* pattern, UrgeCurve* curve, float* weights)
    : BBChangeBehaviour(id, group, pattern, curve, weights, true), m_pattern(pattern)
{
    const auto n = static_cast<std::size_t>(getNBots());
    m_lastEquipment = new std::uint32_t[n];
    m_equipmentTime = new float[n];
    m_boarding = new Boarding[n];
    std::fill(m_lastEquipment, m_lastEquipment + n, kNoHandle);
    // A time far in the past, so no change counts as recent until sinceEquipmentChange or reset
    // records a real one.
    std::fill(m_equipmentTime, m_equipmentTime + n, -1000.0f);
}

BBChange::~BBChange()
{
    delete[] m_lastEquipment;
    delete[] m_equipmentTime;
    delete[] m_boarding;
}

namespace {

constexpr float kBoardingStall = 10.0f;  // s a soldier may stand on his way to a vehicle
constexpr float kBoardingStep = 1.0f;    // m he may drift meanwhile
constexpr float kRefuseFor = 30.0f;      // s the vehicle is then left alone

} // namespace

// Catches a soldier who is stuck on his way to a vehicle. It watches how long he stays near one
// spot while following this behaviour's plan, and true comes on the single step that gives the
// target up, after which the watch starts anew.
bool BBChange::boardingStalls(Bot* bot, int i)
{
    Boarding& w = m_boarding[i];
    Information* s = soldierOf(bot);
    BotMemory* memory = bot->getMemory();
    // The plan he follows, not the last choice: that is cleared while a new
    // plan is due, which is every step when each plan ends at once.
    const bool walking = s && resolveInformation(bot->getCurrentEquipment()) == s && memory &&
                         memory->chosen == behaviourId && targets[i] >= 0;
    if (!walking) {
        // Handles being followed are zero or more, so -1 cannot match one and the next walk begins
        // with a fresh clock.
        w.target = -1;
        return false;
    }
    const float now = gameTime();
    const Vec3& p = s->getPosition();
    // The position is renewed only when he leaves the 1 m circle or the target changes. Slow
    // creeping therefore adds up from the same spot and counts as progress once it exceeds 1 m.
    if (w.target != targets[i] || mox2::distXZSqr(p, w.position) > kBoardingStep * kBoardingStep) {
        w.target = targets[i];
        w.position = p;
        w.since = now;
        return false;
    }
    if (now - w.since < kBoardingStall)
        return false;
    // A bot remembers one refusal, so a new one replaces the last. A soldier standing still from
    // second 100 gives up at 110 and leaves the target alone until 140.
    w.refused = static_cast<std::uint32_t>(targets[i]);
    w.refusedUntil = now + kRefuseFor;
    w.target = -1;
    return true;
}

// Compares one exact handle; refusesVehicle widens this to the whole vehicle. A bot without a slot
// refuses nothing.
bool BBChange::isRefused(Bot* bot, std::uint32_t handle)
{
    const int i = slot(bot);
    return i >= 0 && m_boarding[i].refused == handle && gameTime() < m_boarding[i].refusedUntil;
}

// The target given up may have been a seat, so the vehicle is refused if it or any of its seats
// is. Otherwise the bot would walk straight back to the next seat of the vehicle he could not
// reach.
bool BBChange::refusesVehicle(Bot* bot, std::uint32_t handle, Information* v, int side)
{
    bool refused = isRefused(bot, handle);
    forEachSeat(v, side, [&](Information*, std::uint32_t seat) { refused = refused || isRefused(bot, seat); });
    return refused;
}

// Lowers the worth of seats in a vehicle nobody would drive: 0.77 on the ground, 0.5 in the air.
// isDriver says that the bot himself drives now; the place then counts as occupied, but would be
// empty once he moved to a seat.
float BBChange::modifyForDriver(Information* v, bool isDriver)
{
    if (!isDriver && isOccupied(v))
        return 1.0f;
    if (!v->hasPlugIn(IPTMobile) || hasType(v->m_types, ITNaval))
        return 1.0f;
    if (hasType(v->m_types, ITGround))
        return 0.77f;
    if (hasType(v->m_types, ITAir))
        return 0.5f;
    return 1.0f;
}

// Fades a vehicle's worth as the bail-out order grows: a strength of 0.3 leaves 0.7, and 1 leaves
// nothing. Soldiers and boats are exempt.
float BBChange::getRadioStrength(Information* v, Bot* bot)
{
    if (hasType(v->m_types, ITSoldier) || hasType(v->m_types, ITNaval))
        return 1.0f;
    return 1.0f - radioStrength(menu::RMLocalBailOut, bot);
}

// Both conditions are needed: an empty vehicle of another side may still be taken.
bool BBChange::isMannedByEnemy(std::uint32_t handle, Information* v, int side)
{
    return v->getSide() != side && vehicleOccupied(handle, side);
}

// Compares the height component of the up axis, so a threshold of 0 means tipped more than 90
// degrees from upright.
bool BBChange::isHeliUpsideDown(Information* v, float t) { return t > v->getTransformation().getRow(1).y; }

// Measures the tilt against the ground's normal rather than the vertical, so a vehicle standing
// square on a steep slope passes. With kUpright it must lean more than 45 degrees from that
// normal. Without an environment nothing counts as overturned.
bool BBChange::isUpsideDown(Information* v, IAIEnvironment* env, float t)
{
    if (!env)
        return false;
    const Vec3& p = v->getPosition();
    Vec3 normal;
    env->getNormal(p.x, p.z, normal);
    return t > v->getTransformation().getRow(1).dot(normal);
}

// Searches a box along the aircraft's heading for mobile objects that would block its run.
// Helicopters need no run, and when the bounds or the environment are missing the way counts as
// clear.
bool BBChange::runwayClear(Information* v, int side)
{
    if (hasType(v->m_types, ITAirHeli))
        return true;
    IPIPhysical* physical = physicalOf(v);
    IAIEnvironment* env = IAIEnvironment::instance;
    if (!physical || !env)
        return true;
    const mox2::LocalBoundingBox& box = physical->getLocalBoundingBox();
    const Vec3 e = box.max - box.min;
    // The frame with its forward axis laid flat.
    Mat4 frame = v->getTransformation();
    // The nose may point up or down while the aircraft stands, and a box along it would leave the
    // ground. The heading is therefore flattened and the other two axes rebuilt by cross products,
    // so that all three stay at right angles. If the nose points straight up or down nothing is
    // left to normalize, and the original frame is kept.
    Vec3 forward = frame.getRow(2);
    forward.y = 0.0f;
    Vec3 up = frame.getRow(1);
    if (forward.normalize() == mox2::VEC_OK) {
        Vec3 right = up.cross(forward);
        if (right.normalize() == mox2::VEC_OK) {
            up = forward.cross(right);
            frame.setRow(0, right);
            frame.setRow(1, up);
            frame.setRow(2, forward);
        }
    }
    mox2::Frustum frustum;
    frustum.setupOrtho(1.5f * e.z, 1.3f * e.y, -0.6f * e.x, 12.0f * e.x);
    frustum.transform(frame);
    RunwayObstructedPredicate obstructs(v);
    // The list is a member reused between calls, and its emptiness is the answer, so earlier finds
    // must be gone.
    runwayObstacles.clear();
    env->getObjectsWithinFrustum(runwayObstacles, frustum, side, true, &obstructs);
    return runwayObstacles.empty();
}

// Tells whether the bot may leave his place without being ordered to. It is more than a query: on
// the way it may also hand the soldier's mobile plug-in a new valid position, so calling it has an
// effect even when the answer is false.
bool BBChange::isBailAllowed(Bot* bot)
{
    const std::uint32_t handle = bot->getCurrentEquipment();
    Information* c = resolveInformation(handle);
    // A player asking for this very place settles the matter before any other test.
    if (c && bot->getPlayerRequestedPlayerControlObject() == handle)
        return true;
    Information* s = soldierOf(bot);
    if (!c || !s || freeStationaryPos(c))
        return false;
    if (s->hasPlugIn(IPTMobile)) {
        auto* mobile = s->m_object ? static_cast<AIObjectMobile*>(s->m_object->getPlugIn(AIOMobile)) : nullptr;
        AIRadio* radio = AIRadio::m_instance;
        const int sender = radio && radioStrength(menu::RMLocalFollowMe, bot) > 0.0f
                               ? radio->getMessageSender(menu::RMLocalFollowMe, static_cast<int>(bot->getBotId()))
                               : -1;
        // With a follow order the soldier's valid position comes from the leader, and otherwise
        // from the vehicle, provided the soldier's own map holds that point.
        if (sender != -1) {
            Information* leader = resolveInformation(getPlayerAIHandle(sender));
            if (mobile && leader)
                mobile->setValidPosition(leader->getPosition());
        } else if (mobile && validFor(vehicleNumberOf(s), c->getPosition())) {
            mobile->setValidPosition(c->getPosition());
        }
        if (!noPathfinding(c) && (c->hasPlugIn(IPTMobile) || !isPrimary(c)))
            return false;
    }
    if (!c->hasPlugIn(IPTMobile) && isPrimary(c))
        return true;
    if (radioStrength(menu::RMLocalFollowMe, bot) != 0.0f)
        return true;
    // No getting out above an object of type ITScaleRender. Handles that no longer resolve are
    // passed over, and the follow order above skips this test altogether.
    for (AIHandle below : bot->getObjectsPotentiallyBelowBot())
        if (Information* b = resolveInformation(below); b && hasType(b->m_types, ITScaleRender))
            return false;
    return true;
}

// Restarts the clock as if the bot had just changed place, so the reboarding hold and the ramp of
// fullStep count from here.
void BBChange::reset(Bot* bot)
{
    BBChangeBehaviour::reset(bot);
    if (const int i = slot(bot); i >= 0) {
        m_lastEquipment[i] = bot->getCurrentEquipment();
        m_equipmentTime[i] = gameTime();
    }
}

// Notices a change by comparing handles, so the recorded time is that of the first call that sees
// the new one. It must therefore run on each step; the result is 0 on the step the change is
// noticed.
float BBChange::sinceEquipmentChange(Bot* bot, int i)
{
    const float now = gameTime();
    if (bot->getCurrentEquipment() != m_lastEquipment[i]) {
        m_lastEquipment[i] = bot->getCurrentEquipment();
        m_equipmentTime[i] = now;
    }
    return now - m_equipmentTime[i];
}

float BBChange::calculateUrgency(Bot* bot, bool full, float x)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    // Runs before any early return, for its side effect: if it were left to fullStep, a change
    // made between full steps would be dated too late.
    sinceEquipmentChange(bot, i);
    if (boardingStalls(bot, i))
        return stay(bot, i);
    return full ? fullStep(bot, i, x) : cheapStep(bot, i, x);
}

// Does without the search for other vehicles. A bot in a vehicle is weighed against his own feet,
// and otherwise the target of an earlier step is kept as long as it holds good.
float BBChange::cheapStep(Bot* bot, int i, float x)
{
    const std::uint32_t handle = bot->getCurrentEquipment();
    Information* c = resolveInformation(handle);
    Information* s = soldierOf(bot);
    if (!c || !s)
        return stay(bot, i);
    const bool ok = isBailAllowed(bot);
    // A target is worth keeping while it still resolves, nobody has taken it and the plan towards
    // it is running; -1 means there is none.
    auto keepTarget = [&] {
        Information* t = targets[i] >= 0 ? resolveInformation(static_cast<std::uint32_t>(targets[i])) : nullptr;
        return t && !isOccupied(t) && m_pattern && m_pattern->isInitiated(bot);
    };
    if (ok && c != s) {
        Rating rate(bot, c);
        float u1 = rate(c, false) * kOwnBonus;
        // A seat is worth less when nobody drives. With modifyForDriver's 0.77, an empty ground
        // vehicle's seat rated 2 becomes 2 * 1.25 * 0.77, or about 1.93.
        if (!isPrimary(c))
            if (Information* p = primaryOf(c, rate.side))
                u1 *= modifyForDriver(p, false);
        const float u2 = rate(s, false);
        // A tie goes to getting out, as staying needs the strictly higher score.
        if (u1 > u2) {
            if (keepTarget()) {
                targetChanged[i] = 0;
                return urgencies[i];
            }
            return stay(bot, i);
        }
        const auto soldier = static_cast<std::uint32_t>(s->m_object->getInformation(rate.side));
        // Compared before targets[i] is overwritten, otherwise no change would ever show.
        targetChanged[i] = static_cast<std::int32_t>(soldier) != targets[i];
        targets[i] = static_cast<std::int32_t>(soldier);
        if (m_pattern)
            m_pattern->init(soldier, false, bot);
        // Half the ratio, as in slope: 2.5 on foot against 2 in the seat gives 0.625. A worthless
        // seat is taken apart to avoid dividing by zero. Unlike the full step, no ramp, order
        // factor or bail-out boost applies here.
        const float r = u1 == 0.0f ? 0.5f * u2 : 0.5f * u2 / u1;
        return urgencies[i] = DecleiningSlopeCurve::calculate(r) * 4.0f * x;
    }
    if (ok && keepTarget()) {
        targetChanged[i] = 0;
        return urgencies[i];
    }
    return stay(bot, i);
}

namespace {

constexpr float kHoldFactor = 70.0f;       // told to hold: the present place counts this much more
constexpr float kOverride = 100.0f;        // an order to get out, or a wreck: getting out counts this much more
constexpr float kLeaderSeat = 20.0f;       // the score of a seat with the leader, or his driving position
constexpr float kFreePosition = 100.0f;    // a free position for a soldier who can man it
constexpr float kBehindTrace = 12.0f;      // m behind a vehicle without path finding, traced for a free point
constexpr float kNearReach2 = 144.0f;      // squared: a vehicle this near is reachable
constexpr float kUrgencyScale = 4.0f;
constexpr float kRampRate = 0.1f;          // a human-like bot warms to a change over 10 s
// s: a human-like bot boards no other vehicle this soon after his last
// change; a crew that got out to fight and found no one would otherwise
// climb back in at once, the ramp only damping it. Half a second over the
// 3 s that count as at once, for the tick the change is noticed late.
constexpr float kReboardHold = 3.5f;
constexpr float kBailOutBoost = 2.0f;      // getting out counts double
constexpr int kNoMapAsked = -2;            // no vehicle number, not even -1

// The running choice of one full step: the best place so far and the
// factors the orders put on the others.
class ChangeStep {
public:
    // Starts with the present place as best at a score of 0, so if nothing scores higher the step
    // ends in staying. c, s and the soldier's object must not be null. side and cHandle have to
    // stay declared ahead of sHandle and bestHandle, whose initial values are made from them.
    ChangeStep(BBChange& behaviour, Bot* bot, Information* c, Information* s)
        : side(bot->getSide()), cHandle(bot->getCurrentEquipment()), bestHandle(cHandle), bestInfo(c), b(behaviour),
          bot(bot), c(c), s(s), sHandle(static_cast<std::uint32_t>(s->m_object->getInformation(side))),
          env(IAIEnvironment::instance), radio(AIRadio::m_instance), botIndex(static_cast<int>(bot->getBotId())),
          requested(bot->getPlayerRequestedPlayerControlObject()), at(c->getPosition()),
          soldierOnFoot(hasType(c->m_types, ITSoldier))
    {
    }

    // The orders: hold the place, get out (obeyed once), follow.
    void readOrders()
    {
        if (radio)
            radio->updateDeadPeopleOrders(bot);
        follow = radioStrength(menu::RMLocalFollowMe, bot);
        const float hold = radioStrength(menu::RMLocalHoldPosition, bot);
        const float bail = radioStrength(menu::RMLocalBailOut, bot);
        if (hold != 0.0f)
            holdFactor = kHoldFactor;
        // A strength other than 0 can come only from an existing radio, so the pointer needs no
        // test of its own here.
        if (bail != 0.0f) {
            radio->setMessageStrength(menu::RMLocalBailOut, botIndex, 0.0f); // the order is obeyed once
            overrideFlag = kOverride;
        }
        // Later ratings read e without testing it; mayChange is the gate that stops the step when
        // it is null, so this has to run first.
        e = primaryOf(c, side);
        if (e && hasType(c->m_types, ITAirHeli) && b.isHeliUpsideDown(e, 0.0f))
            overrideFlag = kOverride;
    }

    // Follow me: into the leader's vehicle, or to the driving position of
    // the own one; true when that decides the step.
    bool followLeader()
    {
        const int sender = follow != 0.0f && radio ? radio->getMessageSender(menu::RMLocalFollowMe, botIndex) : -1;
        // A leader in a vehicle the side has no record of leads nowhere.
        Information* leader = sender != -1 ? resolveInformation(getPlayerAIHandle(sender)) : nullptr;
        // The leader is on foot, so the bot should be too. On foot already, a factor of 0 makes
        // vehicles worthless to him; in a vehicle, the override raises getting out. Neither
        // decides the step, so the ratings still run.
        if (sender != -1 && amISoldier(sender)) {
            if (soldierOnFoot)
                radioFactor = 0.0f;
            else
                overrideFlag = kOverride;
            return false;
        }
        if (!leader)
            return false;
        if (soldierOnFoot) {
            unsigned seat = kNoHandle;
            if (doIHaveFreePassengerPositions(leader, side, seat)) {
                best = kLeaderSeat;
                bestHandle = seat;
                bestInfo = resolveInformation(seat);
                return bestInfo != nullptr;
            }
            // With no seat free in the leader's vehicle the order is dropped, and the bot chooses
            // freely again.
            radio->setMessageStrength(menu::RMLocalFollowMe, botIndex, 0.0f);
            return false;
        }
        // Both are in vehicles, so the bot follows by taking the wheel of his own. If he already
        // has it, the best handle equals his present one and fullStep stays.
        best = kLeaderSeat;
        bestHandle = primaryHandleOf(c, cHandle, side);
        if (bestHandle != requested) {
            bestInfo = resolveInformation(bestHandle);
            return bestInfo != nullptr;
        }
        // The player wants that driving position, so the bot should get out instead. The best
        // place set above does not matter any more, as ratePresentPlace writes it anew.
        overrideFlag = kOverride;
        return false;
    }

    // Whether anything may change: a driver may leave only when allowed or
    // ordered, and the present vehicle must be known.
    bool mayChange()
    {
        // A bot on foot is free to change; in a vehicle he needs permission or an override above
        // 1.
        if (!soldierOnFoot && !b.isBailAllowed(bot) && !(overrideFlag > 1.0f))
            return false;
        return e != nullptr;
    }

    // The present place; true when the vehicle is fit to stay in.
    bool ratePresentPlace(Rating& rate)
    {
        eHandle = primaryHandleOf(c, cHandle, side);
        float u;
        if (eHandle == cHandle) {
            // With a hold order the present place counts 1.25 * 70 = 87.5 times its rating, which
            // few rivals can beat.
            u = rate(e, false) * kOwnBonus * holdFactor;
            // Stored before a player's request zeroes the score, so the urgency is still measured
            // against the place's real worth. For a passenger rateOwnSeats sets it.
            current = u;
            if (eHandle == requested) {
                overrideFlag = kOverride;
                u = 0.0f;
            }
            if (e->hasPlugIn(IPTMobile))
                pathType = vehicleNumberOf(e);
        } else {
            u = rate(e, true);
        }
        // Three cases differ here: a helicopter fails when its up axis points below the horizon, a
        // land or water vehicle with the bot inside when it leans over 45 degrees from the
        // ground's normal, and other aircraft are not tested.
        const bool usable =
            !((!hasType(e->m_types, ITAir) && !soldierOnFoot && b.isUpsideDown(e, env, kUpright)) ||
              (hasType(e->m_types, ITAirHeli) && b.isHeliUpsideDown(e, 0.0f)));
        if (usable) {
            radioFactor *= b.getRadioStrength(e, bot);
            best = radioFactor * u;
        } else {
            // An overturned vehicle is worth nothing to its driver either,
            // as it is to its passengers: weighed against its value upright,
            // his feet hardly ever won and he sat in it for minutes.
            best = 0.0f;
            current = 0.0f;
        }
        bestHandle = eHandle;
        bestInfo = e;
        return usable;
    }

    // The seats of the present vehicle.
    void rateOwnSeats(Rating& rate)
    {
        const float d = b.modifyForDriver(e, cHandle == eHandle);
        forEachSeat(e, side, [&](Information* w, std::uint32_t wHandle) {
            float value;
            // The bot's own seat gets the bonus and the hold factor, and its value becomes the
            // measure for the urgency.
            if (w == c) {
                value = rate(w, false) * kOwnBonus * d * radioFactor * holdFactor;
                current = value;
            } else {
                value = rate(w, true) * d * radioFactor;
            }
            // A seat the player asks for is given up: it scores 0, and the override makes getting
            // out count 100 times. rateGettingOut must therefore run after the seats.
            if (wHandle == requested) {
                overrideFlag = kOverride;
                value = 0.0f;
            }
            take(value, wHandle, w);
        });
    }

    // Getting out; on foot, a vehicle's path map must still hold the bot.
    void rateGettingOut(Rating& rate)
    {
        if (sHandle == cHandle) {
            // A soldier standing off the map of his own kind gives his place no worth, so any
            // reachable vehicle with a positive score wins.
            if (pathType != -1 && c->hasPlugIn(IPTMobile) && !hasType(c->m_types, ITAir) && !validFor(pathType, at))
                best = 0.0f;
            return;
        }
        const float out = rate(s, false) * overrideFlag;
        if (out > best) {
            best = out;
            bestHandle = sHandle;
            bestInfo = s;
            // Besides marking the choice, this skips the search for other vehicles, lifts the
            // reboarding hold and doubles the urgency in fullStep.
            bailTarget = true;
        }
    }

    // The other vehicles around, and their seats.
    void rateHardware(Rating& rate)
    {
        const int soldierPath = vehicleNumberOf(s);
        if (bailTarget || !env)
            return;
        env->getHardware(b.candidates, at, bot);
        IPIArmament* soldierArms = armamentOf(s);
        Weapon* active = soldierArms ? soldierArms->getWeapon(soldierArms->getActiveWeapon()) : nullptr;
        // A soldier without an active weapon cannot man a free position.
        const bool canMan =
            soldierOnFoot && active && active->getTemplate() && active->getTemplate()->m_aiStationaryFreePos;
        for (std::uint32_t h : b.candidates) {
            Information* v = resolveInformation(h);
            if (!v || b.isMannedByEnemy(h, v, side) || b.refusesVehicle(bot, h, v, side))
                continue;
            float k = 1.0f;
            // A free position is only for a soldier whose active weapon allows it; for him it
            // counts 100 times, for others it is passed over.
            if (freeStationaryPos(v)) {
                if (!canMan)
                    continue;
                k = kFreePosition;
            }
            if (v->hasPlugIn(IPTMobile) && !hasType(v->m_types, ITSoldier) &&
                ((!hasType(v->m_types, ITAir) && b.isUpsideDown(v, env, kUpright)) ||
                 (hasType(v->m_types, ITAirHeli) && b.isHeliUpsideDown(v, 0.0f))))
                continue;
            const Vec3& p = v->getPosition();
            const float dist2 = (p - at).lengthSquared();
            // Full weight nearby, then falling with the squared distance: at 40 m it is 0.36 + 0.5
            // = 0.86, at 50 m 0.5. Far beyond that it turns negative, and the place cannot win.
            const float g = std::min((kHardwareRadiusSq - dist2) / kHardwareRadiusSq, 0.5f) + 0.5f;
            if (!reachable(v, p, dist2, soldierPath))
                continue;
            radioFactor *= b.getRadioStrength(v, bot);
            const float w = rate(v, true) * g * radioFactor * k;
            // The runway search comes last in the condition, so it runs only for an aircraft that
            // would otherwise become the best choice.
            if (w > best && (!hasType(v->m_types, ITAir) || b.runwayClear(v, side))) {
                best = w;
                bestHandle = h;
                bestInfo = v;
            }
            // Read at the first seat: most candidates have none.
            float driver = -1.0f;
            forEachSeat(v, side, [&](Information* seat, std::uint32_t seatHandle) {
                if (driver < 0.0f)
                    driver = b.modifyForDriver(v, false);
                take(rate(seat, true) * radioFactor * g * driver, seatHandle, seat);
            });
        }
    }

    int side;
    std::uint32_t cHandle;
    Information* e = nullptr; // the present vehicle's primary record
    float best = 0.0f;
    std::uint32_t bestHandle;
    Information* bestInfo;
    float current = 0.0f;
    bool bailTarget = false;

private:
    // Strictly greater, so among equals the place rated first stays; the present vehicle is rated
    // before the others.
    void take(float value, std::uint32_t handle, Information* info)
    {
        if (value > best) {
            best = value;
            bestHandle = handle;
            bestInfo = info;
        }
    }

    // On foot the soldier's map must hold the vehicle; from a vehicle
    // without path finding a free point behind it, else its own map or
    // nearness. The vehicle must stand on its own map.
    bool reachable(Information* v, const Vec3& p, float dist2, int soldierPath) const
    {
        bool reachable;
        int asked = kNoMapAsked; // the map just asked about p
        if (pathType == -1) {
            reachable = validFor(soldierPath, p);
            asked = soldierPath;
        } else if (noPathfinding(v)) {
            // Row 2 is the forward axis, so the trace runs from the vehicle to a point 12 m behind
            // it.
            const Vec3 f = v->getTransformation().getRow(2);
            mox2::Pos2 found;
            reachable = IAIPathfinding::instance &&
                        IAIPathfinding::instance->traceValidPoint(
                            pathType, mox2::Pos2(p.x, p.z),
                            mox2::Pos2(p.x - kBehindTrace * f.x, p.z - kBehindTrace * f.z), found);
        } else if (dist2 <= kNearReach2) {
            // Within 12 m no map is asked, so asked keeps a value that no vehicle number has, and
            // the vehicle's own map is still checked below.
            reachable = true;
        } else {
            reachable = validFor(pathType, p);
            asked = pathType;
        }
        // What follows only reads the maps: an unreachable vehicle needs none of it.
        if (!reachable)
            return false;
        // Things that cannot move and aircraft need no ground map of their own.
        if (!v->hasPlugIn(IPTMobile) || hasType(v->m_types, ITAir))
            return true;
        const int own = vehicleNumberOf(v);
        // A vehicle of the kind just asked about the same point stands.
        return own == asked || validFor(own, p);
    }

    BBChange& b;
    Bot* bot;
    Information* c;
    Information* s;
    std::uint32_t sHandle;
    IAIEnvironment* env;
    AIRadio* radio;
    int botIndex;
    std::uint32_t requested;
    Vec3 at;
    bool soldierOnFoot;
    float follow = 0.0f;
    float radioFactor = 1.0f;
    float holdFactor = 1.0f;
    float overrideFlag = 1.0f;
    int pathType = -1;
    std::uint32_t eHandle = kNoHandle;
};

} // namespace

// Runs the parts of a ChangeStep in a fixed order, as each relies on what the earlier ones left:
// the orders set the factors, the present place sets the score to beat, and getting out decides
// whether other vehicles are looked at.
float BBChange::fullStep(Bot* bot, int i, float x)
{
    Information* c = resolveInformation(bot->getCurrentEquipment());
    Information* s = soldierOf(bot);
    if (!c || !s || !s->m_object)
        return stay(bot, i);
    ChangeStep step(*this, bot, c, s);
    step.readOrders();
    const bool decided = step.followLeader();
    Rating rate(bot, c);
    if (!decided) {
        if (!step.mayChange())
            return stay(bot, i);
        // An overturned vehicle offers no seats either, so they are rated only when the present
        // place is usable.
        if (step.ratePresentPlace(rate))
            step.rateOwnSeats(rate);
        step.rateGettingOut(rate);
        step.rateHardware(rate);
    }

    if (step.bestHandle == step.cHandle || !step.bestInfo)
        return stay(bot, i);
    // Whether the move stays within the present vehicle. The pattern is told so, and such a move
    // is exempt from the reboarding hold.
    const bool same = primaryOf(step.bestInfo, step.side) == step.e;
    const float since = sinceEquipmentChange(bot, i);
    if (bot->getBotType() == 0 && !same && !step.bailTarget && since < kReboardHold)
        return stay(bot, i);
    const float order = orderFactor(bot, true);
    targetChanged[i] = static_cast<std::int32_t>(step.bestHandle) != targets[i];
    targets[i] = static_cast<std::int32_t>(step.bestHandle);
    if (m_pattern)
        m_pattern->init(step.bestHandle, same, bot);
    // For bots of type 0 the urgency grows with the time since the last change: after 4 s it
    // counts 0.4, from 10 s on in full. The other types act at once.
    const float ramp = bot->getBotType() != 0 ? 1.0f : std::min(1.0f, kRampRate * since);
    // With 3 against 2, 4 s after the last change, this is the curve at 0.75 times 4 times 0.4,
    // then times x and the order factor.
    float u = slope(step.best, step.current) * kUrgencyScale * ramp * x * order;
    if (step.bailTarget)
        u *= kBailOutBoost;
    return urgencies[i] = u;
}

// -------------------------------------------------- landing craft, teleport

BBChangeAboardBehaviour::BBChangeAboardBehaviour(unsigned char id, unsigned char group, BBPChangeBase* pattern,
                                                 UrgeCurve* curve, float* weights)
    : BBChangeBehaviour(id, group, pattern, curve, weights, true), m_pattern(pattern)
{
}

// Fills in what both derived behaviours need. The slot is set first because callers read it after
// a false result: negative means return 0, otherwise stay. A cheap step also gives false, so it
// ends the running plan.
bool BBChangeAboardBehaviour::aboard(Bot* bot, bool full, Aboard& a)
{
    a.i = slot(bot);
    if (a.i < 0 || !full || !m_pattern)
        return false;
    a.handle = bot->getCurrentEquipment();
    a.current = resolveInformation(a.handle);
    a.primary = primaryOf(a.current, bot->getSide());
    a.order = orderFactor(bot, true);
    a.side = bot->getSide();
    return a.current && a.primary;
}

// For leaving the vehicle altogether: the pattern is told that the move is not within the same
// vehicle, and no target is kept. The target counts as changed only if there was one.
float BBChangeAboardBehaviour::leaveFor(Bot* bot, int i, std::uint32_t choice, float urgency)
{
    targetChanged[i] = targets[i] != -1;
    targets[i] = -1;
    m_pattern->init(choice, false, bot);
    return urgencies[i] = urgency;
}

// Forgets the target as well, so choosing the same seat later counts as a new one.
float BBChangeAboardBehaviour::stayAboard(Bot* bot, int i)
{
    targets[i] = -1;
    return stay(bot, i);
}

// For a move inside the present vehicle, which is what the true passed to the pattern says.
float BBChangeAboardBehaviour::moveTo(Bot* bot, int i, std::uint32_t choice, float urgency)
{
    targetChanged[i] = static_cast<std::int32_t>(choice) != targets[i];
    targets[i] = static_cast<std::int32_t>(choice);
    m_pattern->init(choice, true, bot);
    return urgencies[i] = urgency;
}

float BBChangeLandingCraft::calculateUrgency(Bot* bot, bool full, float)
{
    Aboard a;
    if (!aboard(bot, full, a))
        return a.i < 0 ? 0.0f : stay(bot, a.i);
    // Plain names, not a structured binding: the lambdas below capture them.
    const int i = a.i;
    const std::uint32_t cHandle = a.handle;
    Information* const c = a.current;
    Information* const p = a.primary;
    const float o = a.order;
    const int side = a.side;
    // Weights for the bot's own place and for the driving position; further seats count 0.25. A
    // passenger in a boat without a driver has 0.5 against 1, so he takes the wheel unless his
    // seat rates at least twice as high.
    float own = 1.0f, other = 1.0f;
    if (!isPrimary(c)) {
        if (isOccupied(p)) {
            other = 0.25f;
        } else if (hasType(c->m_types, ITNaval)) {
            own = 0.5f;
        } else if (hasType(c->m_types, ITGround)) {
            own = 0.25f;
        } else if (hasType(c->m_types, ITAir)) {
            own = 0.25f;
            other = 1.5f;
        }
    }
    const float radio = hasType(c->m_types, ITNaval) ? 1.0f : 1.0f - radioStrength(menu::RMLocalBailOut, bot);
    const std::uint32_t requested = bot->getPlayerRequestedPlayerControlObject();
    if (requested == cHandle)
        own = 0.0f;
    Rating rate(bot, c);

    float best = 0.0f, current = 0.0f;
    std::uint32_t choice = cHandle;
    // Scores one place and keeps the best. The order factor multiplies all places alike, so it
    // cancels out of the ratio used for the urgency; it matters when the present place is worth 0.
    auto consider = [&](Information* n, std::uint32_t nHandle) {
        const float factor = n == c ? own : (isPrimary(n) ? other : 0.25f);
        float q = rate(n, n != c) * factor * o * radio;
        if (n == c)
            current = q;
        // A place the player asks for scores 0 and so cannot be chosen, but current keeps the
        // value computed before.
        if (nHandle == requested)
            q = 0.0f;
        if (q > best) {
            best = q;
            choice = nHandle;
        }
    };
    // The driving position goes first, so it wins a tie against any seat.
    consider(p, primaryHandleOf(c, cHandle, side));
    forEachSeat(p, side, consider);

    bool leave = false;
    IPIPhysical* physical = physicalOf(p);
    AILandingZoneManager* zones = AILandingZoneManager::m_instance;
    const bool inZone = zones && zones->isInsideLandingZone(p->getPosition());
    Vec3 touch;
    // The craft has arrived: it touches land inside a landing zone and moves slower than 4.
    if (physical && physical->isTouchingLand(touch) && inZone) {
        IPIMobile* mobile = mobileOf(p);
        leave = mobile && mobile->getSpeedMagnitude() < 4.0f;
    }
    IAIEnvironment* env = IAIEnvironment::instance;
    if (!hasType(p->m_types, ITAir) && !hasType(p->m_types, ITSoldier) && env) {
        const Vec3& at = c->getPosition();
        const Vec3 up = p->getTransformation().getRow(1);
        bool capsized;
        // Where the water is more than 2 m deep the craft floats, so its tilt is measured against
        // the vertical. Elsewhere it may rest on a slope and is measured against the ground's
        // normal.
        if (env->getWaterLevel(at.x, at.z) > env->getHeight(at.x, at.z) + 2.0f) {
            capsized = up.y < kUpright;
        } else {
            Vec3 normal;
            env->getNormal(at.x, at.z, normal);
            capsized = up.dot(normal) < kUpright;
        }
        leave = leave || capsized;
    }
    if (hasType(c->m_types, ITAirHeli) && inZone && env) {
        const Vec3& at = c->getPosition();
        // The height is taken above the ground or the water, whichever is higher.
        if (at.y - std::max(env->getHeight(at.x, at.z), env->getWaterLevel(at.x, at.z)) < 10000.0f)
            leave = true;
    }
    // Requested places score 0 and cannot become the choice, so this holds only when nothing
    // scored above 0 and the player wants the bot's present place.
    if (requested == choice)
        leave = true;

    if (leave) {
        // Lets go of the controls before leaving, so no input stays held from the drive.
        bot->input()->resetAllControls(true, true, true);
        return leaveFor(bot, i, choice, 4.0f);
    }
    if (choice == cHandle)
        return stayAboard(bot, i);
    // A player's wish for the present place gets a fixed 22 instead of the shaped ratio.
    return moveTo(bot, i, choice, requested == cHandle ? 22.0f : 4.0f * slope(best, current));
}

float BBChangeTeleport::calculateUrgency(Bot* bot, bool full, float)
{
    Aboard a;
    if (!aboard(bot, full, a))
        return a.i < 0 ? 0.0f : stay(bot, a.i);
    // Plain names, not a structured binding: the lambdas below capture them.
    const int i = a.i;
    const std::uint32_t cHandle = a.handle;
    Information* const c = a.current;
    Information* const e = a.primary;
    const float o = a.order;
    const int side = a.side;
    Rating rate(bot, c);
    const bool primary = isPrimary(c);
    // Weights for the bot's own place, the driving position and the other seats. They differ from
    // the present kind of vehicle only for a passenger without a driver; a driver in place halves
    // the driving position instead.
    float own = 1.0f, primaryFactor = 1.0f, seat = 0.5f;
    if (!primary) {
        if (isOccupied(e)) {
            primaryFactor = 0.5f;
        } else if (hasType(c->m_types, ITNaval)) {
            own = 0.5f;
            seat = 0.65f;
        } else if (hasType(c->m_types, ITGround)) {
            own = 0.5f;
            seat = 0.7f;
        } else if (hasType(c->m_types, ITAir)) {
            own = 0.5f;
            primaryFactor = 1.5f;
        } else {
            seat = 1.0f; // a seat of none of the three kinds
        }
    }
    const float radio = hasType(c->m_types, ITNaval) ? 1.0f : 1.0f - radioStrength(menu::RMLocalBailOut, bot);
    const std::uint32_t requested = bot->getPlayerRequestedPlayerControlObject();

    float current = 0.0f;
    float q = rate(e, !primary) * (primary ? own : primaryFactor) * radio;
    if (primary)
        current = q;
    else
        q *= o;
    float best = q;
    std::uint32_t choice = primaryHandleOf(c, cHandle, side);
    forEachSeat(e, side, [&](Information* w, std::uint32_t wHandle) {
        float value = rate(w, w != c) * (w == c ? own : seat) * radio;
        if (w == c)
            current = value;
        else
            value *= o;
        if (value > best) {
            best = value;
            choice = wHandle;
        }
    });

    if (choice == cHandle) {
        const bool asked = requested == cHandle;
        float fire = 0.0f, move = 0.0f;
        vehicleShares(bot, fire, move);
        // No better place aboard was found, yet the bot still leaves if the player wants his
        // place, or if he hardly cares to fire and his level of detail is not 0. Inclinations of 1
        // for fire and 30 for moving give a share of about 0.03, below the limit.
        if (asked || (fire < 0.05f && bot->getLodLevel() != 0))
            return leaveFor(bot, i, choice, asked ? 22.0f : 2.0f);
        return stayAboard(bot, i);
    }
    return moveTo(bot, i, choice, 4.0f * slope(best, current));
}

// ------------------------------------------------------ bail out, air lift

BBBailOut::BBBailOut(unsigned char id, unsigned char group, BBPBailOut* pattern, UrgeCurve* curve, float* weights)
    : BBChangeBehaviour(id, group, pattern, curve, weights, false), m_pattern(pattern)
{
}

// Turns lost health into urgency through two curves: health 0.25 sends 0.75 into the first, whose
// result is scaled by 100 and the order factor before the second. A cheap step repeats the last
// full step's value.
float BBBailOut::calculateUrgency(Bot* bot, bool full, float x)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    if (!full)
        return urgencies[i];
    Information* c = resolveInformation(bot->getCurrentEquipment());
    IPIPhysical* physical = c ? physicalOf(c) : nullptr;
    if (!physical) {
        // Nothing to judge the damage by: no plan is wanted.
        if (m_pattern)
            m_pattern->unInit(bot);
        return urgencies[i] = 0.0f;
    }
    const float b = orderFactor(bot, false);
    urgencies[i] = JCurve::calculate(100.0f * SCurve::calculate(1.0f - physical->getHealth()) * b) * x;
    // The plan is prepared on each full step that gets this far, even when the urgency is 0; the
    // urgency alone tells how much it matters.
    if (m_pattern)
        m_pattern->init(bot);
    return urgencies[i];
}

// Needs no more than the base's per-bot state, target slots included, so the pattern is handed on
// without keeping a typed pointer to it.
BBAirLift::BBAirLift(unsigned char id, unsigned char group, PlanGenerator* pattern, UrgeCurve* curve, float* weights)
    : BBChangeBehaviour(id, group, pattern, curve, weights, true)
{
}

} // namespace vorn::qz::ai
