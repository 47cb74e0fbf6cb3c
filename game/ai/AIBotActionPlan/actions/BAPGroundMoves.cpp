/*
 * Turns a goal, a known object or a heading into the points and free boxes that ground movement
 * steers by. The direct moves hand out a single point, while the finding moves start a path in the
 * bot, read its next position into the second point and offer a copy of it as the first. Object
 * moves resolve their handle afresh instead of keeping a record pointer, and a failed lookup or
 * path start shows up as a false second-point flag. The heading and box moves work as a two-place
 * queue: the second point and box slide into first place before the next ones are requested.
 * Geometry is done in the ground plane, with the y of a Pos2 holding world z.
 */
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBotActionPlan/BAPBoxFunctions.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/botfaces/BotPathState.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;

// The classes of the header that carry AI_POOLED_CLASS have their pools defined here; the direct
// object move and the box move carry none.
AI_POOLED_CLASS_DEFINE(BAPAMoveToDirect, s_moveToDirectPool, 10)
AI_POOLED_CLASS_DEFINE(BAPAMoveToFinding, s_moveToFindingPool, 10)
AI_POOLED_CLASS_DEFINE(BAPAMoveToObjectFinding, s_moveToObjectFindingPool, 10)
AI_POOLED_CLASS_DEFINE(BAPAMoveToDirectionDirect, s_moveToDirectionDirectPool, 10)
AI_POOLED_CLASS_DEFINE(BAPAMoveToDirectionFinding, s_moveToDirectionFindingPool, 10)

Information* botVehicle(Bot* bot) { return bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr; }

// Walks from the record to its object, then to the AI template and its mobile part, and answers -1
// at the first missing link. Callers can therefore pass the result of botVehicle on without
// testing it for null first.
int vehicleKind(Information* vehicle)
{
    if (!vehicle || !vehicle->getPlugIn(IPTMobile) || !vehicle->m_object)
        return -1;
    AITemplate* aiTemplate = vehicle->m_object->getAITemplate();
    auto* mobile = aiTemplate ? static_cast<AITemplateMobile*>(aiTemplate->getPlugIn(AIOMobile)) : nullptr;
    return mobile ? mobile->m_vehicleNumber : -1;
}

namespace {

// Drops the height: world z becomes the y of the plane point. A Pos2 used as a world position
// again must put its y back into z.
Pos2 xz(const Vec3& v) { return Pos2(v.x, v.z); }

Pos2 fromMap(const MapPos& m)
{
    Pos2 p;
    mox2::mapPosToPos2XZ(m, p);
    return p;
}

// Left squared, so callers compare it with a squared radius and need no root: a radius of 3 is
// tested against 9.
float distanceSquared(const Pos2& a, const Pos2& b) { return (a - b).lengthSquared(); }

// Unit length, or zero for a vector too short to have a direction.
Vec2 unit(const Vec2& v)
{
    const float length = v.length();
    return length > 0.0f ? Vec2(v.x / length, v.y / length) : Vec2();
}

// Rounds to the nearest cell, halves away from zero: (2.5, -2.5) becomes x 3, z -3. The height is
// set to 0. The end-of-path test in BAPAMoveToFinding::update truncates instead, so the two can
// name different cells for one point.
MapPos rounded(const Pos2& p)
{
    return MapPos{static_cast<std::int32_t>(std::lround(p.x)), 0, static_cast<std::int32_t>(std::lround(p.y))};
}

// The free box of a point with itself, for the bot's vehicle.
void pointBox(Bot* bot, const Pos2& point, Pos2& boxMin, Pos2& boxMax)
{
    // Without a path finder the box shrinks to the point itself, so the caller still gets defined
    // corners.
    IAIPathfinding* pf = IAIPathfinding::instance;
    Pos2 centre;
    if (pf)
        pf->getBox(vehicleKind(botVehicle(bot)), point, point, boxMin, boxMax, centre);
    else
        boxMin = boxMax = point;
}

// A finding move's second point and its free box, kept as its first.
Pos2* secondAsFirst(Bot* bot, const Pos2& second, Pos2& first, Pos2& keptMin, Pos2& keptMax, Pos2& boxMin,
                    Pos2& boxMax)
{
    // The copy matters: callers receive a pointer to the first point, and a later update that
    // rewrites the second point must not move it under them.
    first = second;
    pointBox(bot, first, keptMin, keptMax);
    boxMin = keptMin;
    boxMax = keptMax;
    return &first;
}

// Without a path finder no position counts as valid, which sends callers to their fallbacks.
bool isValid(int vehicle, const Pos2& p)
{
    IAIPathfinding* pf = IAIPathfinding::instance;
    return pf && pf->isValidPosition(vehicle, Vec2(p.x, p.y));
}

} // namespace

// ------------------------------------------------------------ Direct move

BAPAMoveToDirect::BAPAMoveToDirect(Bot*, const Vec3& goal, float maxSpeed, float maxArriveSpeed,
                                   BAPCondition* breakCondition, std::uint64_t controls, int behaviourId,
                                   bool emergency)
    : m_point(goal.x, goal.z), m_emergency(emergency)
{
    setMove(goal, maxSpeed, maxArriveSpeed, breakCondition, controls, behaviourId);
    // A fixed point needs no path, so the flag is set once here and getSecondPoint reports true
    // without consulting it.
    m_secondPointValid = true;
}

// Takes no step itself; the move is carried out by the interpreter's entries, which use the point
// and box getters.
bool BAPAMoveToDirect::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPAMoveToDirect", __LINE__, success, finished);
}

Pos2* BAPAMoveToDirect::getFirstPointAndBox(Pos2& boxMin, Pos2& boxMax, Bot* bot)
{
    pointBox(bot, m_point, boxMin, boxMax);
    return &m_point;
}

Pos2* BAPAMoveToDirect::getSecondPoint(bool& valid)
{
    valid = true;
    return &m_point;
}

// ----------------------------------------------------------- Finding move

BAPAMoveToFinding::BAPAMoveToFinding(Bot* bot, const Vec3& goal, float maxSpeed, float maxArriveSpeed,
                                     BAPCondition* breakCondition, std::uint64_t controls, int behaviourId,
                                     bool flag, float goalRadius)
    : m_bot(bot), m_goalRadius(std::fabs(goalRadius))
{
    setMove(goal, maxSpeed, maxArriveSpeed, breakCondition, controls, behaviourId);
    // A null bot short-circuits to false, so the block below can use the bot unchecked. The search
    // receives the radius with its sign, while m_goalRadius holds its size: -4 is passed on as -4
    // and kept as 4.
    m_secondPointValid = bot && bot->initPathfinding(goal, flag ? 0 : 1, goalRadius);
    if (m_secondPointValid) {
        // Reads the first path position at once, so that the getters have a point to steer by
        // before the first update. If the path did not start, the flag stays false and this is
        // skipped.
        MapPos next;
        m_secondPointValid = bot->getNewIntermediatePathPos(m_reachedEnd, next);
        m_secondPoint = fromMap(next);
    }
}

bool BAPAMoveToFinding::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPAMoveToFinding", __LINE__, success, finished);
}

Pos2* BAPAMoveToFinding::getFirstPoint()
{
    m_firstPoint = m_secondPoint;
    return &m_firstPoint;
}

Pos2* BAPAMoveToFinding::getFirstPointAndBox(Pos2& boxMin, Pos2& boxMax, Bot* bot)
{
    return secondAsFirst(bot ? bot : m_bot, m_secondPoint, m_firstPoint, m_boxMin, m_boxMax, boxMin, boxMax);
}

Pos2* BAPAMoveToFinding::getSecondPoint(bool& valid)
{
    valid = m_secondPointValid;
    return &m_secondPoint;
}

// The bot decides how near a path position must be before it is dropped; without a bot the
// distance is 0.
float BAPAMoveToFinding::getMaxPointRemovalDistance() const
{
    return m_bot ? m_bot->getMaxPathPosRemovalDistance() : 0.0f;
}

bool BAPAMoveToFinding::update(Bot* bot, int)
{
    checkpointPassed("AIBotActionPlan/BAPAMoveToFinding", __LINE__);
    if (!bot)
        return false;
    // The path has to advance before its next position is read, or the move would steer by the
    // position of the previous step.
    const bool pathResult = bot->updatePath();
    Information* vehicle = botVehicle(bot);
    const Pos2 p = vehicle ? xz(vehicle->getPosition()) : Pos2();
    MapPos next;
    m_secondPointValid = bot->getNewIntermediatePathPos(m_reachedEnd, next);
    Pos2 candidate = fromMap(next);
    const Pos2 goal = bot->getCurrDesiredGoalPos();
    // The path has ended but the vehicle is still outside the goal radius. With a radius of 3 and
    // the goal 4 away, 16 > 9 holds and the last stretch is handled here; at 2 away the path
    // position stands.
    if (bot->reachedEndOfPath() && distanceSquared(p, goal) > m_goalRadius * m_goalRadius) {
        m_reachedEnd = false;
        candidate = goal;
        // The exact goal is used only when its truncated coordinates equal the last path cell. A
        // goal of (12.7, 5.2) truncates to (12, 5): with next at x 12, z 5 the bot heads for
        // (12.7, 5.2), with next at x 13 it keeps to the path position.
        if (static_cast<std::int32_t>(goal.x) != next.x || static_cast<std::int32_t>(goal.y) != next.z)
            candidate = fromMap(next);
    }
    m_secondPoint = candidate;
    return pathResult;
}

// ------------------------------------------------------------ Object moves

BAPAMoveToObject::BAPAMoveToObject(unsigned int object, float approachDistance, float maxSpeed,
                                   float maxArriveSpeed, BAPCondition* breakCondition, std::uint64_t controls,
                                   int behaviourId)
    : m_object(object), m_approachDistance(approachDistance)
{
    // The base gets an empty goal because the destination depends on the object; the subclasses
    // supply the points through their own getters.
    setMove(Vec3(), maxSpeed, maxArriveSpeed, breakCondition, controls, behaviourId);
}

BAPAMoveToObjectDirect::BAPAMoveToObjectDirect(unsigned int object, float approachDistance, float maxSpeed,
                                               float maxArriveSpeed, BAPCondition* breakCondition,
                                               std::uint64_t controls, int behaviourId)
    : BAPAMoveToObject(object, approachDistance, maxSpeed, maxArriveSpeed, breakCondition, controls, behaviourId)
{
    Information* record = resolveInformation(object);
    m_secondPointValid = record != nullptr;
    // Decided once, from the plug-ins the record has now. A record that gains a mobile part later
    // is still followed by its plain position.
    m_useEstimate = record && record->hasPlugIn(IPTMobile);
    refresh();
}

// Resolves the handle again at each call, since the record may have gone since the last one; then
// the point keeps its last value. The plug-in is tested again as well, so a record that has lost
// its mobile part falls back to its recorded position.
void BAPAMoveToObjectDirect::refresh()
{
    Information* record = resolveInformation(m_object);
    if (!record)
        return;
    auto* mobile = static_cast<IPIMobile*>(record->getPlugIn(IPTMobile));
    if (m_useEstimate && mobile) {
        Vec3 estimate;
        mobile->getPositionEstimate(estimate);
        m_point = xz(estimate);
    } else {
        m_point = xz(record->getPosition());
    }
}

bool BAPAMoveToObjectDirect::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPAMoveToObjectDirect", __LINE__, success, finished);
}

Pos2* BAPAMoveToObjectDirect::getFirstPoint()
{
    refresh();
    return &m_point;
}

Pos2* BAPAMoveToObjectDirect::getFirstPointAndBox(Pos2& boxMin, Pos2& boxMax, Bot* bot)
{
    refresh();
    pointBox(bot, m_point, boxMin, boxMax);
    return &m_point;
}

Pos2* BAPAMoveToObjectDirect::getSecondPoint(bool& valid)
{
    refresh();
    // The flag is the constructor's answer and is not renewed by refresh: if the record disappears
    // during the move, it stays as it was and the last known point is handed out.
    valid = m_secondPointValid;
    return &m_point;
}

// Caps the minimum distance at the approach distance: a minimum of 10 with an approach of 6
// becomes 6. A goal is accepted up to the approach distance from the object, so a larger minimum
// would make such a goal count as too close on the next plan.
BAPAMoveToObjectFinding::BAPAMoveToObjectFinding(Bot* bot, unsigned int object, float approachDistance,
                                                 float maxSpeed, float maxArriveSpeed,
                                                 BAPCondition* breakCondition, std::uint64_t controls,
                                                 int behaviourId, bool flag, BAPCondition* replanCondition,
                                                 float minimumDistance)
    : BAPAMoveToObject(object, approachDistance, maxSpeed, maxArriveSpeed, breakCondition, controls, behaviourId),
      m_cacheFlag(flag), m_bot(bot), m_replanCondition(replanCondition),
      m_minimumDistance(std::min(minimumDistance, approachDistance))
{
    adopt(m_replanCondition, this);
    m_secondPointValid = false;
    // Both records are needed before planning. initObjectFinding works on m_bot and m_object,
    // which the initialisers have already set, and leaves its outcome in m_secondPointValid.
    if (botVehicle(bot) && resolveInformation(object)) {
        initObjectFinding();
        if (m_secondPointValid) {
            MapPos next;
            m_secondPointValid = bot->getNewIntermediatePathPos(m_reachedEnd, next);
            m_secondPoint = fromMap(next);
        }
    }
}

// Deletes just the re-plan condition; the break condition belongs to the base class, whose
// destructor deletes it.
BAPAMoveToObjectFinding::~BAPAMoveToObjectFinding() { delete m_replanCondition; }

bool BAPAMoveToObjectFinding::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPAMoveToObjectFinding", __LINE__, success, finished);
}

Pos2* BAPAMoveToObjectFinding::getFirstPoint()
{
    m_firstPoint = m_secondPoint;
    return &m_firstPoint;
}

Pos2* BAPAMoveToObjectFinding::getFirstPointAndBox(Pos2& boxMin, Pos2& boxMax, Bot* bot)
{
    return secondAsFirst(bot ? bot : m_bot, m_secondPoint, m_firstPoint, m_boxMin, m_boxMax, boxMin, boxMax);
}

Pos2* BAPAMoveToObjectFinding::getSecondPoint(bool& valid)
{
    valid = m_secondPointValid;
    return &m_secondPoint;
}

float BAPAMoveToObjectFinding::getMaxPointRemovalDistance() const
{
    return m_bot ? m_bot->getMaxPathPosRemovalDistance() : 0.0f;
}

// Works on the bot given at construction and ignores the argument, because the path was started in
// that bot. Losing the vehicle or the object clears the flag, which ends the move.
bool BAPAMoveToObjectFinding::update(Bot*, int)
{
    checkpointPassed("AIBotActionPlan/BAPAMoveToObjectFinding", __LINE__);
    if (!botVehicle(m_bot) || !resolveInformation(m_object)) {
        m_secondPointValid = false;
        return false;
    }
    // m_armed remembers that the condition already held on the previous step, so that planning
    // happens on the change to true. It starts out true because the constructor has just planned:
    // a condition that holds from the outset causes no second plan on the first update. Without a
    // condition the path is not planned again.
    if (!m_replanCondition || !m_replanCondition->evaluate(m_bot)) {
        m_armed = false;
    } else if (!m_armed) {
        m_armed = true;
        initObjectFinding();
    } else if (m_bot->reachedEndOfPath()) {
        // While the condition goes on holding, a new plan waits for the end of the current path,
        // which avoids a path search on each step.
        initObjectFinding();
    }
    // Tested after the planning above, since a new plan may have failed or may have made a
    // previously invalid second point valid again.
    if (!m_secondPointValid)
        return false;
    const bool pathResult = m_bot->updatePath();
    MapPos next;
    m_secondPointValid = m_bot->getNewIntermediatePathPos(m_reachedEnd, next);
    m_secondPoint = fromMap(next);
    return pathResult;
}

// Settles a usable start position, then a goal, then starts the path. Each failure clears
// m_secondPointValid and returns before m_goal is touched, so getGoal still gives the earlier
// goal. A non-null own vehicle also proves m_bot non-null, which the later uses of m_bot rely on.
void BAPAMoveToObjectFinding::initObjectFinding()
{
    IAIPathfinding* pf = IAIPathfinding::instance;
    Information* own = botVehicle(m_bot);
    Information* target = resolveInformation(m_object);
    if (!pf || !own || !target) {
        m_secondPointValid = false;
        return;
    }
    const int v = vehicleKind(own);
    const float a = m_approachDistance;
    const float m = m_minimumDistance;

    auto* targetMobile = static_cast<IPIMobile*>(target->getPlugIn(IPTMobile));
    // An object that is part of another may have no mobile record of its own. The mobile part then
    // comes from the record that the bot's side has of the primary object; it serves below as a
    // source of a valid position near the target.
    if (!targetMobile && target->m_object && !target->m_object->isPrimary()) {
        AIObject* primary = target->m_object->getPrimaryObject();
        Information* seen = primary ? resolveInformation(static_cast<AIHandle>(
                                          primary->getInformation(m_bot->getSide())))
                                    : nullptr;
        targetMobile = seen ? static_cast<IPIMobile*>(seen->getPlugIn(IPTMobile)) : nullptr;
    }
    auto* physical = static_cast<IPIPhysical*>(target->getPlugIn(IPTPhysical));
    // A tenth more than the target's radius. Without a physical part FLT_MAX makes the std::min at
    // the end pick the approach distance.
    const float r = physical ? 1.1f * physical->getRadius() : FLT_MAX;

    Pos2 p = xz(own->getPosition());
    // The traces and distance tests below start from p, so an invalid position is replaced first:
    // by a point traced using the current waypoint, otherwise by the vehicle's own valid position.
    // With neither there is no plan.
    if (!isValid(v, p)) {
        Vec3 waypoint;
        Pos2 traced;
        WaypointList* waypoints = m_bot->getWaypoints();
        if (waypoints && waypoints->getGoalPoint(waypoint) && pf->traceValidPoint(v, xz(waypoint), p, traced) &&
            isValid(v, traced)) {
            p = traced;
        } else {
            auto* ownMobile = static_cast<IPIMobile*>(own->getPlugIn(IPTMobile));
            Vec3 valid;
            if (!ownMobile || !ownMobile->getValidPosition(valid)) {
                m_secondPointValid = false;
                return;
            }
            p = xz(valid);
        }
    }

    const Vec3 targetPosition = target->getPosition();
    const Pos2 t = xz(targetPosition);
    Vec3 goal;
    // Compares with the corrected start position, not the raw vehicle position. Standing exactly
    // at the minimum distance counts as too close.
    if (distanceSquared(t, p) <= m * m) {
        // Too close: back off along the facing, else the best escape.
        const Vec3 forward = own->getTransformation().getRow(2);
        // Row 2 of the transformation is used as the facing. From p (10, 10) with facing (0, 0, 1)
        // and an approach distance of 5, q is (10, 5).
        const Pos2 q(p.x - a * forward.x, p.y - a * forward.z);
        // Starts at p, so a trace that writes nothing leaves the bot's own spot to be judged by
        // the distance test that follows.
        Pos2 reached = p;
        pf->trace(v, p, q, &reached);
        if (distanceSquared(t, reached) >= m * m) {
            goal = Vec3(reached.x, 0.0f, reached.y);
        } else {
            std::vector<MapPos> candidates;
            pf->getStrategicPositionsWithInRadius(v, rounded(p), a, candidates);
            const Vec2 toTarget = t - p;
            // With the bot practically on top of the target there is no direction to flee from,
            // and without candidates there is nowhere to go.
            if (toTarget.length() < 0.001f || candidates.empty()) {
                m_secondPointValid = false;
                return;
            }
            const Vec2 u = unit(toTarget);
            float best = 0.0f;
            const MapPos* winner = nullptr;
            for (const MapPos& candidate : candidates) {
                const Pos2 c(static_cast<float>(candidate.x), static_cast<float>(candidate.z));
                const float d2 = distanceSquared(t, c);
                // Positions that would still be too close are skipped.
                if (!(d2 > m * m))
                    continue;
                const Vec2 w = unit(c - p);
                // The weight grows with the squared distance from the target and reaches 1 at
                // about 2.24 times the minimum distance. For a minimum of 10, a candidate 15 away
                // gets 225 / 500 = 0.45 and one 30 away is clamped to 1.
                const float s = std::clamp(d2 / (5.0f * m * m), 0.0f, 1.0f);
                // The first factor is 0 for a candidate straight towards the target, 1 for one to
                // the side and 2 for one directly away. A side position of weight 1 scores 1 and
                // so beats a directly opposite one of weight 0.45, which scores 0.9.
                const float score = std::fabs(1.0f - w.dot(u)) * s;
                // Strictly greater than a best that starts at 0, so a candidate lying straight
                // towards the target cannot win, and of equal scores the earlier one stays.
                if (score > best) {
                    best = score;
                    // Points into candidates, which must not change until the goal has been copied
                    // from it below.
                    winner = &candidate;
                }
            }
            if (!winner) {
                m_secondPointValid = false;
                return;
            }
            goal = Vec3(static_cast<float>(winner->x), 0.0f, static_cast<float>(winner->z));
        }
    } else {
        Pos2 traced;
        MapPos near;
        // Tries goals in order of preference: the target's own position, the valid position of its
        // mobile part, a point traced between target and bot, and one traced by way of a near
        // strategic position. The last three must lie within the approach distance of the target.
        // The second branch is empty because its condition has already written the goal; a goal it
        // rejects is overwritten by a later branch or dropped on failure.
        if (isValid(v, t)) {
            goal = targetPosition;
        } else if (targetMobile && targetMobile->getValidPosition(goal) && isValid(v, xz(goal)) &&
                   distanceSquared(xz(goal), t) <= a * a) {
        } else if (pf->traceValidPoint(v, t, p, traced) && distanceSquared(traced, t) <= a * a) {
            goal = Vec3(traced.x, 0.0f, traced.y);
        } else if (pf->getNearStrategicPosition(v, rounded(t), near) &&
                   pf->traceValidPoint(v, t, fromMap(near), traced) && distanceSquared(traced, t) <= a * a) {
            goal = Vec3(traced.x, 0.0f, traced.y);
        } else {
            m_secondPointValid = false;
            return;
        }
    }
    m_goal = goal;
    // The new path starts with fresh progress: what the entries kept for the old path and its end
    // flag must not carry over.
    m_interpreterValue = 0.0f;
    m_reachedEnd = false;
    // The search radius is the smaller of the approach distance and the widened target radius:
    // with an approach of 8 and a radius of 3 it is 3.3, and without a physical part it is 8.
    m_secondPointValid = m_bot->initPathfinding(goal, m_cacheFlag ? 2 : 3, std::min(a, r));
}

// --------------------------------------------------------- Direction moves

BAPAMoveToDirection::BAPAMoveToDirection(const Vec3& goal, const Vec3& heading, float maxSpeed,
                                         float maxArriveSpeed, BAPCondition* headingCondition,
                                         BAPCondition* breakCondition, std::uint64_t controls, int behaviourId)
    : BAPAMoveToDirection()
{
    m_coordinate = goal;
    m_heading = heading;
    // Normalises the member after the copy, so the caller's heading keeps its length.
    normalizeHeading(m_heading, kUnitTolerance);
    m_maxSpeed = maxSpeed;
    m_maxArriveSpeed = maxArriveSpeed;
    m_headingCondition = headingCondition;
    m_breakCondition = breakCondition;
    adopt(m_headingCondition, this);
    adopt(m_breakCondition, this);
    m_controls = controls;
    m_behaviourId = behaviourId;
}

BAPAMoveToDirectionDirect::BAPAMoveToDirectionDirect(Bot*, Vec3& goal, Vec3& heading, float maxSpeed,
                                                     float maxArriveSpeed, BAPCondition* headingCondition,
                                                     BAPCondition* breakCondition, std::uint64_t controls,
                                                     int behaviourId)
    : BAPAMoveToDirection(goal, heading, maxSpeed, maxArriveSpeed, headingCondition, breakCondition, controls,
                          behaviourId),
      m_firstPoint(goal.x, goal.z)
{
}

bool BAPAMoveToDirectionDirect::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPAMoveToDirectionDirect", __LINE__, success, finished);
}

Pos2* BAPAMoveToDirectionDirect::getFirstPointAndBox(Pos2& boxMin, Pos2& boxMax, Bot* bot)
{
    pointBox(bot, m_firstPoint, boxMin, boxMax);
    return &m_firstPoint;
}

Pos2* BAPAMoveToDirectionDirect::getSecondPoint(bool& valid)
{
    // Stays true for the whole move, since nothing in this class clears it.
    valid = m_secondPointValid;
    return &m_firstPoint;
}

BAPAMoveToDirectionFinding::BAPAMoveToDirectionFinding(Bot* bot, Vec3& goal, Vec3& heading, float maxSpeed,
                                                       float maxArriveSpeed, BAPCondition* headingCondition,
                                                       BAPCondition* breakCondition, std::uint64_t controls,
                                                       int behaviourId)
    : BAPAMoveToDirection(goal, heading, maxSpeed, maxArriveSpeed, headingCondition, breakCondition, controls,
                          behaviourId)
{
    BotPathState* path = bot ? bot->pathState() : nullptr;
    IAIPathfinding* pf = IAIPathfinding::instance;
    // Without path state or path finder there are no headings to follow, and the false flag ends
    // the move.
    if (!path || !pf) {
        m_secondPointValid = false;
        return;
    }
    m_firstPoint = fromMap(path->getFirstHeading(goal, m_secondPointValid));
    Pos2 centre;
    // The first box surrounds the first point alone; nextSecond then builds the second box along
    // the leg from the first point to the second.
    pf->getBox(vehicleKind(botVehicle(bot)), m_firstPoint, m_firstBoxMin, m_firstBoxMax, centre);
    bool out = false;
    nextSecond(bot, out);
}

// Needs m_firstPoint to be in place already, as the new box spans the leg that starts there. If
// the path state, the path finder or the vehicle is missing, the second point, its box and the
// flag stay as they were.
void BAPAMoveToDirectionFinding::nextSecond(Bot* bot, bool& out)
{
    BotPathState* path = bot ? bot->pathState() : nullptr;
    IAIPathfinding* pf = IAIPathfinding::instance;
    Information* vehicle = botVehicle(bot);
    if (!path || !pf || !vehicle)
        return;
    Pos2 heading;
    m_secondPoint =
        fromMap(path->getSecondHeading(m_coordinate, xz(vehicle->getPosition()), heading, m_secondPointValid, out));
    Pos2 centre;
    pf->getBox(vehicleKind(vehicle), m_firstPoint, m_secondPoint, m_secondBoxMin, m_secondBoxMax, centre);
}

bool BAPAMoveToDirectionFinding::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPAMoveToDirectionFinding", __LINE__, success, finished);
}

Pos2* BAPAMoveToDirectionFinding::getFirstPointAndBox(Pos2& boxMin, Pos2& boxMax, Bot*)
{
    boxMin = m_firstBoxMin;
    boxMax = m_firstBoxMax;
    return &m_firstPoint;
}

Pos2* BAPAMoveToDirectionFinding::getSecondPoint(bool& valid)
{
    valid = m_secondPointValid;
    return &m_secondPoint;
}

void BAPAMoveToDirectionFinding::getNewPoints(Bot* bot, bool& out)
{
    // The shift must come before nextSecond, which overwrites the second point and box and
    // measures the new leg from the shifted first point.
    m_firstPoint = m_secondPoint;
    m_firstBoxMin = m_secondBoxMin;
    m_firstBoxMax = m_secondBoxMax;
    nextSecond(bot, out);
}

// ----------------------------------------------------------- Box corridor

BAPAMoveToBox::BAPAMoveToBox(Bot* bot, Vec3& goal, float maxSpeed, float maxArriveSpeed,
                             BAPCondition* breakCondition, std::uint64_t controls, int behaviourId)
{
    setMove(goal, maxSpeed, maxArriveSpeed, breakCondition, controls, behaviourId);
    BotPathState* path = bot ? bot->pathState() : nullptr;
    Information* vehicle = botVehicle(bot);
    IAIPathfinding* pf = IAIPathfinding::instance;
    if (!path || !vehicle || !pf)
        return;
    // Read once and reused for the later boxes, so that the whole corridor is measured for the
    // same vehicle.
    m_vehicle = vehicleKind(vehicle);
    const Pos2 p = xz(vehicle->getPosition());
    m_firstPoint = p;
    // The corridor starts with the free box at the vehicle's own position, followed by the box
    // from there to the first heading. lookAhead then drops boxes the vehicle already stands in.
    pf->getBox(m_vehicle, p, m_firstBoxMin, m_firstBoxMax, m_firstCentre);
    m_secondPoint = fromMap(path->getFirstHeading(goal, m_moreHeadings));
    pf->getBox(m_vehicle, p, m_secondPoint, m_secondBoxMin, m_secondBoxMax, m_secondCentre);
    bool out = false;
    lookAhead(*path, p, out);
}

void BAPAMoveToBox::nextSecond(BotPathState& path, const Pos2& from, bool& out)
{
    Pos2 heading;
    m_secondPoint = fromMap(path.getSecondHeading(m_coordinate, from, heading, m_moreHeadings, out));
}

// Slides the pair forward until the second box no longer contains from. If from lies in B1 and B2
// but not in B3, starting with B1 as second box, the first box ends as B2, the second as B3 and
// the result is false. If from is outside the second box at the start, nothing changes.
bool BAPAMoveToBox::lookAhead(BotPathState& path, const Pos2& from, bool& out)
{
    IAIPathfinding* pf = IAIPathfinding::instance;
    bool inside = ai::isInBox(from, m_secondBoxMin, m_secondBoxMax);
    if (!inside || !pf)
        return inside;
    m_firstBoxMin = m_secondBoxMin;
    m_firstBoxMax = m_secondBoxMax;
    m_firstCentre = m_secondCentre;
    // Ends when nextSecond reports no further heading; from then still lies in the last box and
    // the result is true.
    while (m_moreHeadings) {
        nextSecond(path, from, out);
        pf->getBox(m_vehicle, from, m_secondPoint, m_secondBoxMin, m_secondBoxMax, m_secondCentre);
        inside = ai::isInBox(from, m_secondBoxMin, m_secondBoxMax);
        // Leaves before the shift, so the first box remains the last one accepted and the second
        // the one just tested.
        if (!inside || out)
            break;
        m_firstBoxMin = m_secondBoxMin;
        m_firstBoxMax = m_secondBoxMax;
        m_firstCentre = m_secondCentre;
    }
    return inside;
}

bool BAPAMoveToBox::getNewPoints(Bot& bot)
{
    BotPathState* path = bot.pathState();
    Information* vehicle = botVehicle(&bot);
    IAIPathfinding* pf = IAIPathfinding::instance;
    if (!path || !vehicle || !pf)
        return false;
    const Pos2 p = xz(vehicle->getPosition());
    m_firstPoint = m_secondPoint;
    m_firstBoxMin = m_secondBoxMin;
    m_firstBoxMax = m_secondBoxMax;
    m_firstCentre = m_secondCentre;
    bool out = false;
    // The heading is asked for from the vehicle's position, but the box below runs from the old
    // second point to the new one, which joins the boxes at that point.
    nextSecond(*path, p, out);
    return pf->getBox(m_vehicle, m_firstPoint, m_secondPoint, m_secondBoxMin, m_secondBoxMax, m_secondCentre);
}

bool BAPAMoveToBox::getNewIntersection(Bot& bot, bool& out)
{
    // The result is not used here, and the out of that step stays inside getNewPoints; the
    // caller's out is passed to lookAhead alone.
    getNewPoints(bot);
    BotPathState* path = bot.pathState();
    return path && lookAhead(*path, m_firstPoint, out);
}

bool BAPAMoveToBox::getIntersection(float& radius, Pos2& a, Pos2& b, Pos2& centre, Pos2& firstPoint, bool& flag)
{
    firstPoint = m_firstPoint;
    // With no further heading the box test is skipped and a and b keep the values the caller gave
    // them.
    flag = m_moreHeadings &&
           ai::getBoxIntersections(m_firstBoxMin, m_firstBoxMax, m_secondBoxMin, m_secondBoxMax, a, b);
    // Computed even without a passage, so centre and radius have meaning only when the result is
    // true. For a (0, 0) and b (8, 0) the centre is (4, 0) and the radius 2.
    centre = Pos2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    radius = (a - b).length() * 0.25f;
    return flag;
}

Pos2* BAPAMoveToBox::getSecondPointAndBox(Pos2& boxMin, Pos2& boxMax, bool& flag)
{
    boxMin = m_secondBoxMin;
    boxMax = m_secondBoxMax;
    flag = m_moreHeadings;
    return &m_secondPoint;
}

Pos2* BAPAMoveToBox::getFirstPointAndBox(Pos2& boxMin, Pos2& boxMax)
{
    boxMin = m_firstBoxMin;
    boxMax = m_firstBoxMax;
    return &m_firstPoint;
}

} // namespace vorn::qz::ai
