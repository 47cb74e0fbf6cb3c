// Path following: a strategic leg over the area waypoints, then local legs
// one waypoint at a time on leased engines, within the bot's budget and
// resumed in later frames; stepping past reached positions and steering to
// the farthest position in sight.

#include <algorithm>
#include <cmath>

#include "core/math/Random.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotPath.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIPathFinding/Bresenham.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;

namespace {

// Beyond this (squared, in the ground plane) a cached path's first position
// is too far from the bot to reuse the path.
constexpr float kReuseDistanceSq = 64.0f;
// Both limits are compared with m_recentCount, which grows by at most one per call of
// getNewIntermediatePathPos, so they count calls and not seconds. The comparisons are strict: at
// 150 the bot is not yet stuck and at 151 it is; at 400 the path is still followed and at 401 it
// is lost.
constexpr unsigned kStuckCount = 150;
constexpr unsigned kGiveUpCount = 400;

IAIPathfinding* pathfinding() { return IAIPathfinding::instance; }

MapPos toMap(const Vec3& v) { return MapPos::fromWorld(v.x, v.y, v.z); }

// The start points of a new path; one vector shared by every bot, refilled
// by every call.
std::vector<Vec3>& startPoints()
{
    // Callers work on a reference to this vector, so the next refill for another bot replaces what
    // they see; the points have to be copied into a path before that.
    static std::vector<Vec3> points;
    return points;
}

// Walks a line and keeps the last cell the vehicle can stand on, stopping at
// the first it cannot.
struct MapTracing {
    bool plot(int x, int z)
    {
        m_result = m_pathfinding->isValidPosition(m_vehicle, Vec2(static_cast<float>(x), static_cast<float>(z)));
        if (m_result) {
            m_x = x;
            m_z = z;
            m_recorded = true;
        }
        return m_result;
    }
    int m_x = 0;
    int m_z = 0;
    bool m_result = false;
    // m_result turns false again at the blocked cell that ends the line, so this separate flag
    // tells whether m_x and m_z hold a usable cell.
    bool m_recorded = false;
    int m_vehicle;
    IAIPathfinding* m_pathfinding;
};

// Whether a circle of the list lies across the stretch from c to q.
bool circleBlocks(const BotMain::ObstacleCircles& circles, const Vec3& c, const MapPos& q)
{
    // Works in the ground plane with the unit direction u of the stretch; the y of a circle's
    // centre o holds world z. Take c = (0, 0), q = (10, 0) and a circle of radius 3 at (5, 2):
    // side is 2, along is 5, and 2 < 3 with -3 < 5 < 13 means blocked. Moved to (5, 4), side is 4
    // and the way is free.
    const float dx = static_cast<float>(q.x) - c.x;
    const float dz = static_cast<float>(q.z) - c.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    // A stretch of length zero has no direction to divide out, and anything shorter than one unit
    // counts as free even inside a circle.
    if (len < 1.0f)
        return false;
    const float ux = dx / len;
    const float uz = dz / len;
    const float line = uz * c.x - ux * c.z;
    for (const auto& [o, r] : circles) {
        const float side = std::fabs(uz * o.x - ux * o.y - line);
        const float along = ux * (o.x - c.x) + uz * (o.y - c.z);
        if (side < r && -r < along && along < len + r)
            return true;
    }
    return false;
}

} // namespace

// The path object.

void BotMain::Path::push_back(const MapPos& position)
{
    // The searches write through this method, so the state has to stay unchanged until a search
    // has finished, or its positions end up in the other queue. In the states Complete and None
    // the position is dropped.
    if (m_state == Strategic)
        m_strategicPath.push_back(position);
    else if (m_state == Local)
        m_localPath.push_back(position);
}

void BotMain::Path::restoreLastState()
{
    // The waypoint was taken off the queue when its leg had been found. Comparing it with the
    // front first keeps a second call from queuing it twice.
    if (m_state == Local && (m_flags & SavedWaypoint)) {
        const bool there = !m_strategicPath.empty() && m_strategicPath.front().x == m_savedWaypoint.x &&
                           m_strategicPath.front().y == m_savedWaypoint.y &&
                           m_strategicPath.front().z == m_savedWaypoint.z;
        if (!there)
            m_strategicPath.push_front(m_savedWaypoint);
    } else if (m_state == Complete) {
        // A complete path has no waypoints left, so going back to Local is enough to have the last
        // leg, the one to m_goal, planned again.
        m_state = Local;
    }
}

void BotMain::Path::clear()
{
    m_strategicPath.clear();
    m_localPath.clear();
    // The goal fields are not touched, so getCurrDesiredGoalPos still gives the last goal after a
    // clear.
    m_state = None;
    m_flags = 0;
    m_targetIndex = 0;
    m_stepResult = 0;
}

// Caches and engines.

int BotMain::pathVehicle() const { return pathVehicle(equipment()); }

int BotMain::pathVehicle(Information* record)
{
    // The result is -1 whenever a link of the chain from record to mobile template is absent.
    // Callers pass that number on to the pathfinder unchecked.
    if (!record || !record->getPlugIn(IPTMobile) || !record->m_object)
        return -1;
    AITemplate* aiTemplate = record->m_object->getAITemplate();
    auto* mobile = aiTemplate ? static_cast<AITemplateMobile*>(aiTemplate->getPlugIn(AIOMobile)) : nullptr;
    return mobile ? mobile->m_vehicleNumber : -1;
}

void BotMain::releaseEngine()
{
    if (m_aStarId < 0)
        return;
    if (IAIPathfinding* pf = pathfinding())
        pf->releaseAStar(m_aStarId);
    // A negative id means that no search is running. The update methods read it as the sign to
    // start a new search instead of resuming one, so it is reset even when there is no pathfinder
    // to give the engine back to.
    m_aStarId = -1;
}

bool BotMain::leaseEngine(IAIPathfinding& pf, bool& waiting)
{
    if (pf.requireAStar(m_aStarId))
        return true;
    // No engine was to be had. The callers then return true with the path's state unchanged, so
    // the same step is tried again on the next update.
    m_aStarId = -1;
    waiting = true;
    return false;
}

bool BotMain::losePath(Path& path)
{
    // The queues keep their contents, but the state None makes the following and the cache check
    // ignore them. The fixed result false lets callers lose the path and report failure in one
    // statement.
    path.m_state = Path::None;
    releaseEngine();
    return false;
}

void BotMain::resetPathfinding()
{
    for (Path* path : m_paths)
        path->clear();
    // No path is left to search for.
    releaseEngine();
    // setActiveCache gives the engine back only when the cache number changes, so with cache 0
    // already active the release above is the one that counts.
    setActiveCache(0);
    m_obstruction->m_recentCount = 0;
    m_obstruction->m_totalCount = 0;
}

void BotMain::setActiveCache(PathCache cache)
{
    // A leased engine holds the search of the path that was active; resuming it for another path
    // would mix the two.
    if (cache != m_activeCache)
        releaseEngine();
    switch (cache) {
    case 0:
    case 1:
        m_activePath = m_paths[cache];
        break;
    // Caches 2 and 3 share one path object, yet switching between them still ends a running
    // search.
    case 2:
    case 3:
        m_activePath = m_paths[2];
        break;
    case 4:
        // Only the step into cache 4 saves what was active. Without the test, a second switch to 4
        // would save 4 itself and the way back to the earlier path would be lost.
        if (m_activeCache != 4) {
            m_savedCache = m_activeCache;
            m_savedPath = m_activePath;
        }
        m_activePath = m_paths[3];
        break;
    default:
        break;
    }
    m_activeCache = cache;
}

// Starting a path.

bool BotMain::initPathfinding(const Vec3& goal, PathCache cache, float radius)
{
    switch (cache) {
    case 0:
    case 1:
        return initPathfinding(m_paths[cache], goal, cache, radius);
    case 2:
    case 3:
        // Cache 3 is started as 2, so m_activeCache reads 2 afterwards. Cache 4 is refused by this
        // overload.
        return initPathfinding(m_paths[2], goal, 2, radius);
    default:
        return false;
    }
}

bool BotMain::initPathfinding(Path* path, const Vec3& goal, PathCache cache, float radius)
{
    // The spawner still holding the bot stands in its way.
    if (Information* record = equipment(); record && record->m_object && record->m_object->getObjectSpawnerHolding())
        if (AIObject* spawner = record->m_object->getObjectSpawner()) {
            const auto handle = static_cast<AIHandle>(spawner->getInformation(m_side));
            if (handle != kNoHandle)
                addPotentialObstacle(handle);
        }
    std::vector<Vec3>& start = startPoints();
    // The spawner is already listed as an obstacle when the start points are worked out. The
    // result is not looked at here, because the next overload refuses an empty list.
    resolveAvoidStartingPoint(start);
    return initPathfinding(path, start, goal, cache, radius);
}

bool BotMain::initPathfinding(Path* path, std::vector<Vec3>& start, const Vec3& goal, PathCache cache,
                              float radius)
{
    IAIPathfinding* pf = pathfinding();
    Information* record = equipment();
    const int vehicle = pathVehicle();
    // From here to the encoding of the start, each failure returns before the path or the active
    // cache is changed, so a refused goal leaves the bot with the path it had.
    if (!pf || !record || start.empty())
        return false;
    MapPos encodedGoal;
    if (!pf->isValidPosition(vehicle, Vec2(goal.x, goal.z)) || !pf->getEncodedMapPos(vehicle, toMap(goal), encodedGoal))
        return false;

    // This is a reference into the list: moving it below also moves the point that is queued
    // later, which keeps m_start, m_lastPassed and the back of the local queue in agreement.
    Vec3& last = start.back();
    if (!pf->isValidPosition(vehicle, toMap(last))) {
        const Vec3& position = record->getPosition();
        IAIEnvironment* environment = IAIEnvironment::instance;
        // Afloat means that the water level at the start point lies less than 1.5 from the bot's
        // own height: water at 20 and a bot at 21.2 count, a bot at 22 does not.
        const bool afloat = environment && std::fabs(environment->getWaterLevel(last.x, last.z) - position.y) < 1.5f;
        IAIMain* main = IAIMain::instance;
        if (hasType(record->m_types, ITSoldier) && (afloat || (main && main->botIsParachuting(record)))) {
            // From the waypoint's goal back toward the bot; without a goal
            // point there is nothing to trace from and the start stays.
            Vec3 target;
            Pos2 found;
            if (m_waypoints && m_waypoints->getGoalPoint(target) &&
                pf->traceValidPoint(vehicle, Pos2(target.x, target.z), Pos2(position.x, position.z), found) &&
                pf->isValidPosition(vehicle, Vec2(found.x, found.y))) {
                last.x = found.x;
                last.z = found.y;
            }
        } else {
            // Every other bot depends on its mobile plug-in for a valid position, and without one
            // no path is begun.
            auto* mobile = static_cast<IPIMobile*>(record->getPlugIn(IPTMobile));
            if (!mobile || !mobile->getValidPosition(last))
                return false;
        }
    }
    MapPos encodedStart;
    if (!pf->getEncodedMapPos(vehicle, toMap(last), encodedStart))
        return false;

    // Replan rules out reuse. A reused path gets the new goal fields only; its queues, state and
    // flags stay, so a search in progress can go on if the cache number is the same.
    if (!(path->m_flags & Path::Replan) && validateCachedPath(path, encodedGoal, goal)) {
        setActiveCache(cache);
        path->m_goal = toMap(goal);
        path->m_desiredGoal = Pos2(goal.x, goal.z);
        path->m_goalRadius = radius;
        path->m_goalEncoded = encodedGoal;
        return true;
    }

    m_newPathFlag = true;
    // setActiveCache would keep the engine if the cache stays the same, and the next update would
    // then resume the old search for the new path.
    releaseEngine();
    m_obstruction->m_recentCount = 0;
    setActiveCache(cache);
    path->m_strategicPath.clear();
    path->m_localPath.clear();
    path->m_state = Path::Strategic;
    path->m_targetIndex = 0;
    path->m_stepResult = 0;
    // Filled directly, because push_back would send the points to the strategic queue in this
    // state. With start points A and B the bot walks from A to B, and the first leg is searched
    // from B, the back of the queue.
    for (const Vec3& point : start)
        path->m_localPath.push_back(toMap(point));
    path->m_goal = toMap(goal);
    path->m_start = encodedStart;
    path->m_goalEncoded = encodedGoal;
    path->m_lastPassed = toMap(last);
    path->m_flags = 0;
    path->m_desiredGoal = Pos2(goal.x, goal.z);
    path->m_goalRadius = radius;
    return true;
}

bool BotMain::validateCachedPath(Path* path, const MapPos& encodedGoal, const Vec3&)
{
    IAIPathfinding* pf = pathfinding();
    Information* record = equipment();
    if (!pf || path->m_state == Path::None || !record || !record->getPlugIn(IPTMobile))
        return false;
    const int vehicle = pathVehicle();
    const bool same = path->m_goalEncoded.x == encodedGoal.x && path->m_goalEncoded.z == encodedGoal.z;
    if (!same && !pf->isInSameStrategicArea(vehicle, encodedGoal, path->m_goalEncoded))
        return false;
    // Before any leg is searched, the plan only has to lead to the right area, so a goal elsewhere
    // in the same strategic area keeps it. From Local on, the encoded goal has to match in x and
    // z.
    if (path->m_state == Path::Strategic)
        return true;
    if (!same)
        return false;
    const Vec3& position = record->getPosition();
    if (!pf->isValidPosition(vehicle, Vec2(position.x, position.z)) || path->m_localPath.empty())
        return false;
    const MapPos& first = path->m_localPath.front();
    const float dx = static_cast<float>(first.x) - position.x;
    const float dz = static_cast<float>(first.z) - position.z;
    // The limit is 8 units on the ground: a front 6 and 5 away gives 61 and is kept, one 6 and 6
    // away gives 72 and forces a new path.
    if (dx * dx + dz * dz > kReuseDistanceSq)
        return false;
    path->m_targetIndex = 0;
    return pf->trace(vehicle, Pos2(position.x, position.z),
                     Pos2(static_cast<float>(first.x), static_cast<float>(first.z)), nullptr);
}

// Searching.

bool BotMain::updatePathfinding(const double& budget, bool& searching, bool* waiting)
{
    searching = false;
    if (waiting)
        *waiting = false;
    // Comes before the search, so that a leg starting in this call sees the updated obstacles.
    updatePotentialObstacles();
    m_activePath->m_budget = budget;
    bool noEngine = false;
    switch (m_activePath->m_state) {
    case Path::Strategic: {
        const bool result = updateStrategicPath(searching, noEngine);
        if (waiting)
            *waiting = noEngine;
        return result;
    }
    case Path::Local: {
        const bool result = updateLocalPath(searching, waiting ? *waiting : noEngine);
        return result;
    }
    case Path::Complete:
        // Cache 4 is a detour: once its path is walked to the end, the path that was active before
        // it takes over again.
        if (m_activeCache == 4 && internalReachedEndOfPath())
            setActiveCache(m_savedCache);
        return true;
    default:
        if (m_activeCache == 4) {
            // The order matters: after the switch m_activePath is the saved path, and that one is
            // marked None as well. Losing the detour thus also drops the path it interrupted,
            // which has to be started anew.
            setActiveCache(m_savedCache);
            m_activePath->m_state = Path::None;
        }
        return false;
    }
}

bool BotMain::updateStrategicPath(bool& searching, bool& waiting)
{
    IAIPathfinding* pf = pathfinding();
    if (!pf)
        return false;
    Path& path = *m_activePath;
    const int vehicle = pathVehicle();
    bool resume = true;
    if (m_aStarId < 0) {
        // Start and goal in one area need no waypoints. The strategic queue stays empty, so the
        // first local leg, begun by a later call, heads straight for the goal.
        if (pf->isInSameStrategicArea(vehicle, path.m_start, path.m_goalEncoded)) {
            path.m_state = Path::Local;
            return true;
        }
        if (!leaseEngine(*pf, waiting))
            return true;
        resume = false;
    }
    // The path itself is the output buffer: the waypoints found arrive through push_back. With
    // resume true, the search continues where the last budget ran out.
    if (!pf->strategicSearch(m_aStarId, vehicle, path.m_start, path.m_goalEncoded, 0.01f, path.m_budget, path,
                             searching, resume))
        return losePath(path);
    if (searching)
        return true;
    releaseEngine();
    // The first waypoint is the start's own area; a single one left is the
    // goal's, which the local search reaches by itself.
    if (!path.m_strategicPath.empty())
        path.m_strategicPath.pop_front();
    if (path.m_strategicPath.size() == 1)
        path.m_strategicPath.pop_front();
    path.m_state = Path::Local;
    return true;
}

bool BotMain::updateLocalPath(bool& searching, bool& waiting)
{
    waiting = false;
    IAIPathfinding* pf = pathfinding();
    if (!pf)
        return false;
    Path& path = *m_activePath;
    const int vehicle = pathVehicle();
    bool resume = true;
    if (m_aStarId < 0) {
        // Following looks ahead at most getSmoothing positions, so a new leg waits until the queue
        // is shorter than that. With a value of 8, eight queued positions put the search off and
        // seven start it.
        if (path.m_localPath.size() >= pf->getSmoothing(static_cast<unsigned>(vehicle)))
            return true;
        if (!leaseEngine(*pf, waiting))
            return true;
        resume = false;
        // The new leg is searched with the current circles, which settles earlier requests to plan
        // again. This happens only once an engine is leased, so a request survives the wait for
        // one.
        m_obstaclesChanged = false;
        path.m_flags &= ~Path::Replan;
        if (path.m_strategicPath.empty()) {
            // With no waypoint left, the leg ends at the real goal, with the radius the caller
            // asked for.
            path.m_legGoal = path.m_goal;
            path.m_legRadius = path.m_goalRadius;
        } else {
            // The leg radius is kept larger than every obstacle circle, so a circle centred on the
            // waypoint cannot cover all of it. A roll of 0.5 gives 17 and a final 18; with a
            // circle of radius 20 it becomes 21.
            float radius = 10.0f + 14.0f * mox2::uniformFromRaw(mox2::Rand.getRaw());
            for (const auto& circle : m_obstacleCircles)
                radius = std::max(radius, circle.second);
            path.m_legRadius = radius + 1.0f;
            pf->getStrategicPositionFromEncMapPos(vehicle, path.m_strategicPath.front(), path.m_legGoal);
        }
    }
    // A leg starts from the back of the local queue, so an empty queue leaves nothing to search
    // from. losePath also returns the engine that may just have been leased.
    if (path.m_localPath.empty())
        return losePath(path);
    // A copy, since the search appends to this same queue while it uses the start.
    MapPos from = path.m_localPath.back();
    if (!pf->localSearch(m_aStarId, vehicle, from, path.m_legGoal, path.m_legRadius, path.m_budget, path, searching,
                         resume, m_obstacleCircles.empty() ? nullptr : &m_obstacleCircles))
        return losePath(path);
    if (searching)
        return true;
    releaseEngine();
    if (path.m_strategicPath.empty()) {
        path.m_state = Path::Complete;
    } else {
        // Saved before it is removed, so that restoreLastState can put it back if the leg has to
        // be planned again. As the engine is released, the next call begins the following leg.
        path.m_savedWaypoint = path.m_strategicPath.front();
        path.m_flags |= Path::SavedWaypoint;
        path.m_strategicPath.pop_front();
    }
    m_newPathFlag = true;
    return true;
}

// Following.

bool BotMain::updatePath()
{
    Information* record = equipment();
    auto* physical = record ? static_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical)) : nullptr;
    if (!physical)
        return false;
    const Vec3 offset = record->getTransformation().transformVector(physical->getSphereLocalOffset());
    const Vec3 centre = record->getPosition() + offset;
    // The sphere may sit off the bot's position, so the offset is taken from the radius. Radius
    // 1.5 with offset 0.3 gives 1.2 * 0.99 = 1.188; radius 0.6 with offset 0.4 falls to the floor,
    // 0.495.
    const float radius = physical->getSmallestRadius();
    // What getMaxPathPosRemovalDistance finds, from the same two lookups.
    m_maxPathPosRemovalDistance = std::max(radius - offset.length(), 0.5f) * 0.99f;
    for (Path* path : m_paths)
        path->m_stepResult = checkAgainstPath(path, centre, radius);
    // Read before stepInPath, which sets the step results back to 0.
    const bool result = m_activePath->m_stepResult != 0;
    stepInPath();
    return result;
}

int BotMain::checkAgainstPath(Path* path, const Vec3& centre, float radius)
{
    if (path->m_state == Path::None || path->m_localPath.empty())
        return 0;
    const MapPos& first = path->m_localPath.front();
    const float fx = static_cast<float>(first.x);
    const float fz = static_cast<float>(first.z);
    if ((centre.x - fx) * (centre.x - fx) + (centre.z - fz) * (centre.z - fz) < radius * radius)
        return 1;
    // The direction of travel runs from the front to the target position, or to the second
    // position while the front is the target. A path of one position has no direction and cannot
    // be passed, only reached.
    std::size_t i = static_cast<std::size_t>(std::max(path->m_targetIndex, 0));
    if (i == 0) {
        i = 1;
        if (path->m_localPath.size() <= 1)
            return 0;
    }
    if (i >= path->m_localPath.size())
        return 0;
    const MapPos& next = path->m_localPath[i];
    // The sign of this dot product tells whether the bot is beyond the front. With front (0, 0),
    // next (10, 0) and radius 2, a bot at (3, 4) gives 30 and has passed it; at (-3, 4) it gives
    // -30 and has not. Exactly level counts as passed.
    const float along = (static_cast<float>(next.z) - fz) * (centre.z - fz) + (static_cast<float>(next.x) - fx) * (centre.x - fx);
    return along >= 0.0f ? 2 : 0;
}

void BotMain::stepInPath(Path* path)
{
    // The last position is never removed here; internalReachedEndOfPath relies on one being left.
    if (path->m_stepResult == 0 || path->m_localPath.size() <= 1)
        return;
    // The bot heading for the front itself keeps it until it reaches it.
    if (!(path->m_stepResult == 2 && path == m_activePath && path->m_targetIndex == 0)) {
        path->m_lastPassed = path->m_localPath.front();
        path->m_localPath.pop_front();
        // Removing the front shifts the queue, so index 3 becomes 2 and still names the same
        // position.
        if (path->m_targetIndex > 0)
            --path->m_targetIndex;
    }
    path->m_stepResult = 0;
}

void BotMain::stepInPath()
{
    for (Path* path : m_paths)
        stepInPath(path);
}

float BotMain::getMaxPathPosRemovalDistance() const
{
    // Zero means not yet worked out. A computed distance is at least 0.495, so it cannot be
    // mistaken for that, and the 0 returned without a physical plug-in is not kept, so a later
    // call looks again.
    if (m_maxPathPosRemovalDistance > 0.0f)
        return m_maxPathPosRemovalDistance;
    Information* record = equipment();
    auto* physical = record ? static_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical)) : nullptr;
    if (!physical)
        return 0.0f;
    const float offset = record->getTransformation().transformVector(physical->getSphereLocalOffset()).length();
    m_maxPathPosRemovalDistance = std::max(physical->getSmallestRadius() - offset, 0.5f) * 0.99f;
    return m_maxPathPosRemovalDistance;
}

bool BotMain::getNewIntermediatePathPos(bool& reachedEnd, MapPos& position)
{
    reachedEnd = false;
    Path& path = *m_activePath;
    IAIPathfinding* pf = pathfinding();
    Information* record = equipment();
    if (path.m_state == Path::None || path.m_localPath.empty() || !pf || !record)
        return false;
    // Below full detail the bot simply heads for the front: no sight traces, no obstruction counts
    // and no replanning.
    if (m_lodLevel != BLLFull) {
        path.m_targetIndex = 0;
        reachedEnd = reachedEndOfPath();
        position = path.m_localPath.front();
        return true;
    }
    const int vehicle = pathVehicle(record);

    if (path.m_state != Path::Strategic && !m_potentialObstacles.empty() && (path.m_flags & Path::Replan)) {
        std::vector<Vec3>& start = startPoints();
        if (!resolveAvoidStartingPoint(start))
            return losePath(path);
        // Goes before the refill, so that the interrupted leg is planned again from the new start.
        // The engine is released below because its search began at the old start.
        path.restoreLastState();
        path.m_localPath.clear();
        for (const Vec3& point : start)
            path.m_localPath.push_back(MapPos{static_cast<int>(point.x), 0, static_cast<int>(point.z)});
        m_obstaclesChanged = false;
        path.m_flags &= ~Path::Replan;
        releaseEngine();
    }

    const Vec3& p = record->getPosition();
    Vec3 centre = p;
    // The sphere's centre matters only for the test against obstacle circles, so without obstacles
    // the plain position will do.
    if (!m_potentialObstacles.empty())
        if (auto* physical = static_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical)))
            centre = p + record->getTransformation().transformVector(physical->getSphereLocalOffset());
    path.m_targetIndex = 0;
    m_newPathFlag = false;

    bool obstructed = false;
    // A bot that stands on an invalid position cannot trace anything. It heads for the front, and
    // this alone does not count as an obstruction.
    if (pf->isValidPosition(vehicle, toMap(p))) {
        const unsigned level = pf->getSmoothingLevel(static_cast<unsigned>(vehicle));
        const int n = static_cast<int>(
            std::min<std::size_t>(pf->getSmoothing(static_cast<unsigned>(vehicle)), path.m_localPath.size()));
        bool found = false;
        // Runs from far to near, so the first hit is the farthest position in sight. With five
        // candidates, if 4 and 3 are hidden and 2 is visible, the target is 2 and the nearer ones
        // are not traced.
        for (int i = n - 1; i >= 0 && !found; --i) {
            const MapPos& q = path.m_localPath[static_cast<std::size_t>(i)];
            if (pf->trace(vehicle, Pos2(p.x, p.z), Pos2(static_cast<float>(q.x), static_cast<float>(q.z)), level,
                          nullptr) &&
                (m_potentialObstacles.empty() || !circleBlocks(m_obstacleCircles, centre, q))) {
                path.m_targetIndex = i;
                found = true;
            }
        }
        // While an engine is leased the path is still growing, so seeing no position is not held
        // against it.
        if (!found && m_aStarId < 0) {
            obstructed = true;
            ++m_obstruction->m_recentCount;
            ++m_obstruction->m_totalCount;
        }
    }
    if (static_cast<std::size_t>(path.m_targetIndex) >= path.m_localPath.size()) {
        path.m_targetIndex = 0;
        m_newPathFlag = true;
    }
    position = path.m_localPath[static_cast<std::size_t>(path.m_targetIndex)];

    bool stuck = obstructed;
    if (!obstructed && m_aStarId < 0) {
        const float dx = p.x - path.m_desiredGoal.x;
        const float dz = p.z - path.m_desiredGoal.y;
        m_obstruction->update(this, dx * dx + dz * dz);
        // Seeing no position marks the bot stuck at once; lingering near the goal does so only
        // after the count has passed its limit.
        stuck = m_obstruction->m_recentCount > kStuckCount;
    }
    if (stuck)
        path.m_flags |= Path::Stuck;
    else
        path.m_flags &= ~Path::Stuck;

    // The Stuck flag is settled before the end of the path is tested, because
    // internalReachedEndOfPath refuses while it is set. Once the limit is passed the path is lost,
    // although position has already been written.
    if (m_obstruction->m_recentCount <= kGiveUpCount) {
        reachedEnd = reachedEndOfPath();
        if (reachedEnd)
            position = path.m_goal;
        return true;
    }
    return losePath(path);
}

bool BotMain::internalReachedEndOfPath() const
{
    const Path& path = *m_activePath;
    // A finished search is not enough: the queue must also be walked down to its last position.
    return path.m_state == Path::Complete && path.m_localPath.size() == 1 && !(path.m_flags & Path::Stuck);
}

// Read access.

int BotMain::getStrategicPathLength() const { return static_cast<int>(m_activePath->m_strategicPath.size()); }

// Reached waypoints leave the queue, so the current one is always at index 0; -1 stands for an
// empty queue.
int BotMain::getStrategicPathPosition() const { return m_activePath->m_strategicPath.empty() ? -1 : 0; }

MapPos BotMain::getStrategicPathCoord(int index) const
{
    const auto& queue = m_activePath->m_strategicPath;
    // An index outside the queue yields a default MapPos, so callers have to check the length to
    // tell it from a real position.
    return index >= 0 && static_cast<std::size_t>(index) < queue.size() ? queue[static_cast<std::size_t>(index)]
                                                                        : MapPos{};
}

int BotMain::getLocalPathLength() const { return static_cast<int>(m_activePath->m_localPath.size()); }

int BotMain::getLocalPathPosition() const
{
    return m_activePath->m_localPath.empty() ? -1 : m_activePath->m_targetIndex;
}

MapPos BotMain::getLocalPathCoord(int index) const
{
    const auto& queue = m_activePath->m_localPath;
    return index >= 0 && static_cast<std::size_t>(index) < queue.size() ? queue[static_cast<std::size_t>(index)]
                                                                        : MapPos{};
}

const Pos2& BotMain::getCurrDesiredGoalPos() const { return m_activePath->m_desiredGoal; }

void BotMain::traceGoalPoint()
{
    Information* record = equipment();
    IAIPathfinding* pf = pathfinding();
    Path& path = *m_activePath;
    if (!record || !record->getPlugIn(IPTMobile) || !pf || path.m_localPath.empty())
        return;
    MapTracing tracing;
    tracing.m_vehicle = pathVehicle();
    tracing.m_pathfinding = pf;
    const MapPos& back = path.m_localPath.back();
    // Extends the path from its last position straight toward the desired goal, whose y holds
    // world z. From (10, 5) toward (14, 5), with the cell at x = 13 blocked, the position (12, 5)
    // is appended.
    Bresenham<MapTracing>(&tracing).originalLine(back.x, back.z, static_cast<int>(path.m_desiredGoal.x),
                                                 static_cast<int>(path.m_desiredGoal.y));
    // Nothing to append when not even the first cell is free.
    if (tracing.m_recorded)
        path.m_localPath.push_back(MapPos{tracing.m_x, 0, tracing.m_z});
}

const MapPos& BotMain::getFirstHeading(const Vec3&, bool&)
{
    // Static, because the caller receives a reference that must outlive the call. The arguments
    // are ignored and the flag stays as the caller set it.
    static const MapPos zero;
    return zero;
}

const MapPos& BotMain::getSecondHeading(const Vec3&, const Pos2&, Pos2&, bool&, bool&)
{
    static const MapPos zero;
    return zero;
}

// Obstruction.

void BotMain::ObstructionDetection::update(BotMain* bot, float distSq)
{
    // Compared as squares, which avoids a root: with a distance of 1.188 the limit is about 1.41,
    // so a bot 2 units from the goal, at 4, clears both counts.
    const float d = bot->getMaxPathPosRemovalDistance();
    // Away from the goal the speeds decide nothing, so they are read only near it.
    bool progressing = distSq >= d * d;
    if (!progressing)
        if (Information* record = bot->equipment())
            if (auto* mobile = static_cast<IPIMobile*>(record->getPlugIn(IPTMobile)))
                progressing = mobile->getSpeedMagnitude() >= 1.0f && mobile->getRotationalSpeed().y >= 0.1f;
    if (progressing) {
        m_recentCount = 0;
        m_totalCount = 0;
    } else {
        ++m_recentCount;
        ++m_totalCount;
    }
}

bool BotMain::isObstructed(unsigned& count) const
{
    // A new path clears only m_recentCount, so this total runs on across paths. If each path is
    // given up at 401, seven make 2807, and the eighth passes 3000 at its 194th count, provided no
    // progress clears the total in between.
    count = m_obstruction->m_totalCount;
    return count > 3000;
}

} // namespace vorn::qz::ai
