// Local avoidance: the obstacles a bot remembers, the ground circles its
// searches and its steering keep out of, escape points for a start inside
// an obstacle, a detour around them, and the objects under the bot.

#include <algorithm>
#include <cmath>

#include "engine/world/objects/WorldUtils.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotPath.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;

AI_POOLED_CLASS_DEFINE(BotMain::PotentialObstacle, s_pool, 64)

// Objects that cannot move: buildings, bridges, fixed structures.
class BelowObjPredicate : public IAIInformationGridPredicate {
public:
    bool includeInformation(Information* information) override { return !information->getPlugIn(IPTMobile); }
};

namespace {

// Without a timer the time stands at 0, so remembered obstacles never age.
float gameNow() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

IPIPhysical* physicalOf(Information* record)
{
    return record ? static_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical)) : nullptr;
}

IPIMobile* mobileOf(Information* record)
{
    return record ? static_cast<IPIMobile*>(record->getPlugIn(IPTMobile)) : nullptr;
}

// The record's position plus its sphere offset turned with it.
Vec3 sphereCentre(Information* record, IPIPhysical* physical)
{
    return record->getPosition() + record->getTransformation().transformVector(physical->getSphereLocalOffset());
}

// The side's record of the spawner still holding object, kNoHandle without.
AIHandle holdingSpawner(AIObject* object, int side)
{
    if (!object || !object->getObjectSpawnerHolding())
        return kNoHandle;
    AIObject* spawner = object->getObjectSpawner();
    return spawner ? static_cast<AIHandle>(spawner->getInformation(side)) : kNoHandle;
}

float dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }

Vec2 xz(const Vec3& v) { return Vec2(v.x, v.z); }

// Unit length, or false below 1e-5.
bool normalise(Vec2& v)
{
    const float length = v.length();
    if (length < 1e-5f)
        return false;
    v = Vec2(v.x / length, v.y / length);
    return true;
}

// The ground axis along which a bot steps out of an obstacle: its facing
// for a ship, else its x axis turned toward the bot.
bool escapeAxis(Information* obstacle, const Vec2& facing, const Vec2& centre, const Vec2& bot, Vec2& axis)
{
    if (hasType(obstacle->m_types, ITNaval)) {
        axis = facing;
        return true;
    }
    // Fails when the x axis has almost no extent on the ground. With the obstacle at (0, 0), its
    // axis (1, 0) and the bot at (-3, 1), the dot product is -3 and the axis flips to (-1, 0), the
    // side the bot is already on.
    axis = xz(obstacle->getTransformation().getRow(0));
    if (!normalise(axis))
        return false;
    if (dot(bot - centre, axis) < 0.0f)
        axis = Vec2(-axis.x, -axis.y);
    return true;
}

} // namespace

AIHandle BotMain::changeTargetHandle() const
{
    // A target that is part of a larger object is answered by the side's record of its primary
    // object, so that addPotentialObstacle can compare primary with primary.
    Information* target = resolveInformation(m_changeTarget);
    if (target && target->m_object && !target->m_object->isPrimary()) {
        AIObject* primary = target->m_object->getPrimaryObject();
        return primary ? static_cast<AIHandle>(primary->getInformation(m_side)) : kNoHandle;
    }
    return m_changeTarget;
}

void BotMain::requestReplan()
{
    // Marks the first three paths only; m_paths[3], which checkAndInitAvoidPathfinding fills with
    // the detour, stays as it is.
    for (int i = 0; i < 3; ++i)
        m_paths[i]->m_flags |= Path::Replan;
}

// Remembers one obstacle and adds its ground circles to m_obstacleCircles at once. True means the
// handle is remembered, whether new or known already; false means it was refused, as the change
// target and objects attached to the bot's own vehicle are.
bool BotMain::addPotentialObstacle(AIHandle handle)
{
    checkpointPassed("->addPotentialObstacle");
    Information* obstacle = resolveInformation(handle);
    if (!obstacle)
        return false;
    // An object still held by a spawner that is the bot's own equipment is no obstacle to it.
    if (obstacle->m_object && obstacle->m_object->getObjectSpawnerHolding() &&
        holdingSpawner(obstacle->m_object, m_side) == m_currentEquipment)
        return false;
    IPIPhysical* physical = physicalOf(obstacle);
    if (!physical)
        return false;
    AIHandle own = handle;
    if (obstacle->m_object && !obstacle->m_object->isPrimary()) {
        AIObject* primary = obstacle->m_object->getPrimaryObject();
        own = primary ? static_cast<AIHandle>(primary->getInformation(m_side)) : kNoHandle;
    }
    if (own == changeTargetHandle())
        return false;
    mox2::world::IObject* world = obstacle->m_object ? obstacle->m_object->getObject() : nullptr;
    Information* self = equipment();
    IPIPhysical* selfPhysical = physicalOf(self);
    mox2::world::IObject* selfWorld = self && self->m_object ? self->m_object->getObject() : nullptr;
    if (!world || !selfPhysical || !selfWorld || mox2::world::getRootParent(world) == selfWorld)
        return false;

    const float radius = selfPhysical->getSmallestRadius();
    // The centre and the circles are a snapshot in world space taken on first sight. A known
    // handle keeps its old snapshot and time, which is why updatePotentialObstacles drops whatever
    // starts to move fast.
    if (m_potentialObstacles.find(handle) == m_potentialObstacles.end()) {
        auto* record = new PotentialObstacle();
        const mox2::Mat4& transformation = obstacle->getTransformation();
        record->m_time = gameNow();
        record->m_radius = physical->getSmallestRadius();
        record->m_centre = transformation.transformPoint(physical->getSphereLocalOffset());
        std::vector<Pos2> local;
        record->m_subSphereRadius = physical->getSubSpheres2d(local);
        for (const Pos2& c : local) {
            const Vec3 w = transformation.transformPoint(Vec3(c.x, 0.0f, c.y));
            record->m_subSpheres.emplace_back(w.x, w.z);
            // The bot's radius is added to the circle so that the bot itself can be treated as a
            // point: a bot of 0.5 and a sub-sphere of 2 give 2.5. The y of a Pos2 holds the world
            // z.
            m_obstacleCircles.emplace_back(Pos2(w.x, w.z), radius + record->m_subSphereRadius);
        }
        m_potentialObstacles.emplace(handle, record);
        m_obstaclesChanged = true;
        requestReplan();
    }
    checkpointPassed("<-addPotentialObstacle");
    return true;
}

void BotMain::getPotentialObstacles(Handles& out) const
{
    checkpointPassed("->getPotentialObstacles");
    for (const auto& entry : m_potentialObstacles)
        out.push_front(entry.first);
    checkpointPassed("<-getPotentialObstacles");
}

// Drops the obstacles that no longer matter and rewrites the circle list from the rest. On the way
// it sets the waypoint error when the current goal point lies inside a circle. Without a physical
// and mobile record of the bot's equipment, both lists stay untouched.
void BotMain::updatePotentialObstacles()
{
    checkpointPassed("->updatePotentialObstacles");
    if (m_potentialObstacles.empty()) {
        m_obstacleCircles.clear();
        return;
    }
    Information* self = equipment();
    IPIPhysical* physical = physicalOf(self);
    if (!physical || !mobileOf(self))
        return;
    const AIHandle spawner = holdingSpawner(self->m_object, m_side);
    const AIHandle target = changeTargetHandle();
    if (m_waypoints)
        m_waypoints->setWayPointError(false);

    const Vec3 centre = sphereCentre(self, physical);
    const float radius = physical->getSmallestRadius();
    IAIPathfindingSetup* setup = IAIPathfindingSetup::instance;
    const float maxAge = setup ? setup->getPotentialObstacleMaxAge() : 0.0f;
    const float maxSpeed = 1.2f * (setup ? setup->getPotentialObstacleMaxSpeed() : 0.0f);
    AITemplate* aiTemplate = self->m_object ? self->m_object->getAITemplate() : nullptr;
    auto* mobileTemplate = aiTemplate ? static_cast<AITemplateMobile*>(aiTemplate->getPlugIn(AIOMobile)) : nullptr;
    // The distance an obstacle must exceed before age can remove it: a top speed of 4 and a radius
    // of 0.5 give 20.5.
    const float reach = 5.0f * (mobileTemplate ? mobileTemplate->m_maxSpeed : 0.0f) + radius;
    const float now = gameNow();
    const bool air = hasType(self->m_types, ITAir);

    std::size_t written = 0;
    for (auto it = m_potentialObstacles.begin(); it != m_potentialObstacles.end();) {
        const AIHandle handle = it->first;
        PotentialObstacle* record = it->second;
        Information* obstacle = resolveInformation(handle);
        IPIMobile* mobile = mobileOf(obstacle);
        const float speed = mobile ? mobile->getSpeed().length() : 0.0f;
        const Vec3 away = record->m_centre - centre;
        // Age alone is not enough; an old obstacle that is still near stays.
        const bool old = now - record->m_time > maxAge && away.dot(away) > reach * reach;
        // The spawner holding the bot is exempt from every reason to drop. Without such a spawner
        // the variable equals kNoHandle, so the second test keeps an entry of that value from
        // passing as exempt.
        const bool drop = (handle != spawner || handle == kNoHandle) &&
                          (!obstacle || handle == target || speed > maxSpeed || old);
        if (drop) {
            // The paths were planned around this object, but the bot now wants to reach it, so
            // they must be planned again. Other drops leave the paths alone.
            if (handle == m_changeTarget) {
                m_obstaclesChanged = true;
                requestReplan();
            }
            // The map owns its records, so the record is deleted before its entry goes. erase
            // already yields the next entry, hence the continue past the increment below.
            delete record;
            it = m_potentialObstacles.erase(it);
            continue;
        }
        const float circleRadius = radius + record->m_subSphereRadius;
        for (const Pos2& c : record->m_subSpheres) {
            // Circles are overwritten in place and the surplus is cut off after the loop, so the
            // list follows the order of the map, not the order of adding.
            if (written < m_obstacleCircles.size())
                m_obstacleCircles[written] = {c, circleRadius};
            else
                m_obstacleCircles.emplace_back(c, circleRadius);
            ++written;
            // This test stands after the circle is written: a found error ends only the goal
            // checks, while the remaining circles must still be stored.
            if (air || !m_waypoints || m_waypoints->getWayPointError())
                continue;
            Vec3 goal;
            if (!m_waypoints->getGoalPoint(goal)) {
                m_waypoints->setWayPointError(true);
                continue;
            }
            // A circle of 2.5 and a waypoint radius of 1 leave 1.5: the goal is blocked when it is
            // nearer than that on both x and z, a square rather than a round test. A waypoint
            // radius above the circle's gives a negative value and never blocks.
            const float within = circleRadius - m_waypoints->getWayPointRadius();
            if (within >= 0.0f && std::fabs(goal.x - c.x) < within && std::fabs(goal.z - c.y) < within)
                m_waypoints->setWayPointError(true);
        }
        ++it;
    }
    m_obstacleCircles.resize(written);
    checkpointPassed("<-updatePotentialObstacles");
}

// Lists the points by which a soldier standing inside an obstacle gets out, beginning with its own
// position. For other bots, or when no obstacle holds the bot, that position is the sole point. On
// false the list may already hold points, so it must not be used as a route. Added points have
// height 0.
bool BotMain::resolveAvoidStartingPoint(std::vector<Vec3>& points) const
{
    points.clear();
    Information* self = equipment();
    if (!self)
        return false;
    const Vec3 position = self->getPosition();
    points.push_back(position);
    IPIPhysical* physical = physicalOf(self);
    if (!hasType(self->m_types, ITSoldier) || m_potentialObstacles.empty() || !physical)
        return true;
    IAIPathfinding* pf = IAIPathfinding::instance;
    if (!pf)
        return true;
    const int vehicle = pathVehicle();
    const Vec3 offset3 = self->getTransformation().transformVector(physical->getSphereLocalOffset());
    const Vec2 offset = xz(offset3);
    const Vec3 centre3 = position + offset3;
    const Vec2 centre = xz(centre3);
    const float selfRadius = physical->getSmallestRadius();
    // Decides below whether a trace from the bot's position can be asked for; from an invalid
    // start only the end point is tested.
    const bool startValid = pf->isValidPosition(vehicle, Vec2(position.x, position.z));

    // The nearest non-soldier obstacle whose circle holds the bot.
    const PotentialObstacle* nearest = nullptr;
    Information* obstacle = nullptr;
    float best = 0.0f;
    for (const auto& [handle, record] : m_potentialObstacles) {
        Information* info = resolveInformation(handle);
        if (!info || hasType(info->m_types, ITSoldier))
            continue;
        const Vec3 d = record->m_centre - centre3;
        const float d2 = d.dot(d);
        const float reach = selfRadius + record->m_radius;
        // Distances run between the sphere centres in all three dimensions, so an obstacle far
        // above or below does not count as holding the bot.
        if (d2 < reach * reach && (!nearest || d2 < best)) {
            nearest = record;
            obstacle = info;
            best = d2;
        }
    }
    if (!nearest)
        return true;

    const Vec2 e = xz(nearest->m_centre);
    // One unit beyond touching, so that the escape point lies clear of the obstacle: 0.5 and 2
    // give 3.5.
    const float r = selfRadius + nearest->m_radius + 1.0f;
    Vec2 facing = xz(obstacle->getFaceing());
    if (!normalise(facing))
        return false;
    const bool naval = hasType(obstacle->m_types, ITNaval);
    Vec2 axis;
    if (!escapeAxis(obstacle, facing, e, centre, axis))
        return false;
    // Moves the bot's centre along a until it is level with the obstacle's rim, keeping its
    // sideways place. With e (0, 0), a (1, 0), r 3.5 and the centre at (1, 0.5), q becomes (3.5,
    // 0.5). The result is q less the sphere offset, a position as the pathfinding calls take it,
    // while q stays a centre for the steps below.
    auto besideAlong = [&](const Vec2& a, Vec2& q) {
        const Vec2 s = e + a * r;
        q = centre + a * dot(s - centre, a);
        return q - offset;
    };
    Vec2 q;
    Vec2 x = besideAlong(axis, q);
    bool ok;
    if (!startValid || naval) {
        ok = pf->isValidPosition(vehicle, x);
    } else {
        if (!pf->trace(vehicle, Pos2(position.x, position.z), Pos2(x), nullptr)) {
            // The side is blocked, so the way out along the obstacle's facing is tried. The facing
            // is not turned toward the bot, so this leads to the front.
            x = besideAlong(facing, q);
            if (!pf->trace(vehicle, Pos2(position.x, position.z), Pos2(x), nullptr))
                return false;
        }
        ok = true;
    }
    points.emplace_back(x.x, 0.0f, x.y);
    if (ok)
        return true;

    // Toward the nearest strategic position, around the obstacle.
    MapPos near;
    if (!pf->getNearStrategicPosition(vehicle, MapPos{static_cast<int>(q.x), 0, static_cast<int>(q.y)}, near))
        return false;
    const Vec2 n(static_cast<float>(near.x), static_cast<float>(near.z));
    // A strategic position within the obstacle's own circle is no way out.
    if ((n - e).dot(n - e) < r * r)
        return false;
    const Vec2 a = e - q;
    const Vec2 b = n - q;
    // The obstacle lies on the side of q that the strategic position is on, so the way there may
    // lead through it and corner points are added. With e (0, 0), q (3.5, 0), r 3.5 and n (-20,
    // 4), t turns to (0, 1) and q2 is (3.5, 3.5).
    if (dot(a, b) >= 0.0f) {
        Vec2 t(-a.y, a.x);
        if (normalise(t)) {
            if (dot(t, b) < 0.0f)
                t = Vec2(-t.x, -t.y);
            const Vec2 q2 = q + t * r;
            const Vec2 p2 = q2 - offset;
            points.emplace_back(p2.x, 0.0f, p2.y);
            if (pf->isValidPosition(vehicle, p2))
                return true;
            Vec2 ua = a;
            Vec2 ub = b;
            // The cosine of 30 degrees: when the strategic position lies almost straight behind
            // the obstacle, a second corner follows on its far side. In the example above that is
            // 7 further along (-1, 0), at (-3.5, 3.5), before the offset is taken off.
            if (normalise(ua) && normalise(ub) && dot(ua, ub) > 0.86602f) {
                const Vec2 p3 = q2 + ua * (2.0f * r) - offset;
                points.emplace_back(p3.x, 0.0f, p3.y);
            }
        }
    }
    // A reference into the vector, to be read only before the next emplace_back, which may move
    // the elements.
    const Vec3& last = points.back();
    Pos2 out;
    if (!pf->traceValidPoint(vehicle, Pos2(last.x, last.z), Pos2(n), out))
        return false;
    points.emplace_back(out.x, 0.0f, out.y);
    return true;
}

// Plans a detour after the obstacles changed: finds a point of the current local path beyond them,
// picks a start outside any obstacle around the bot where it can, and starts a search between the
// two into m_paths[3]. The returns after the first leave m_obstaclesChanged set, so a later call
// tries again.
void BotMain::checkAndInitAvoidPathfinding()
{
    if (!m_obstaclesChanged || m_potentialObstacles.empty()) {
        m_obstaclesChanged = false;
        return;
    }
    // 4 is the number given with m_paths[3] at the end. While it is active the bot is on a detour
    // already, and the point to rejoin must come from the saved path instead.
    Path* base = m_activeCache == 4 ? m_savedPath : m_activePath;
    Information* self = equipment();
    IAIPathfinding* pf = IAIPathfinding::instance;
    if (!base || base->m_state == Path::None || !self || !self->m_object || !self->m_object->getObject() || !pf)
        return;
    // Rebuilt here from whole obstacles, the object's current position and the bot's bounding
    // radius; the next updatePotentialObstacles puts the finer sub-sphere circles back.
    m_obstacleCircles.clear();
    const Vec3& p3 = self->getPosition();
    const Vec2 p = xz(p3);
    const float botRadius = self->m_object->getBoundingRadius();
    const std::deque<MapPos>& local = base->m_localPath;
    // The scan needs the position before k.
    std::size_t k = static_cast<std::size_t>(std::max(base->m_targetIndex, 1));
    std::vector<std::pair<Information*, float>> overlapping;
    bool rejoin = false;
    Vec2 j;
    // The obstacle's world object, or null.
    auto worldOf = [](AIHandle handle) -> mox2::world::IObject* {
        Information* info = resolveInformation(handle);
        return info && info->m_object ? info->m_object->getObject() : nullptr;
    };
    for (const auto& [handle, record] : m_potentialObstacles) {
        mox2::world::IObject* world = worldOf(handle);
        if (!world)
            continue;
        Information* info = resolveInformation(handle);
        const Vec2 op = xz(world->getAbsolutePosition());
        const float r = record->m_radius + botRadius;
        if ((op - p).dot(op - p) < r * r)
            overlapping.emplace_back(info, r);
        m_obstacleCircles.emplace_back(Pos2(op), r);
        // k is shared by all obstacles and only moves forward: each one resumes at the point where
        // the last one stopped, so j ends up as the furthest point needed.
        for (; k < local.size(); ++k) {
            const Vec2 a(static_cast<float>(local[k - 1].x), static_cast<float>(local[k - 1].z));
            const Vec2 kk(static_cast<float>(local[k].x), static_cast<float>(local[k].z));
            const Vec2 d = op - kk;
            const float d2 = d.dot(d);
            const Vec2 n = kk - a;
            const bool botSide = dot(n, p) - dot(n, kk) >= 0.0f;
            const bool obstacleSide = dot(n, op) - dot(n, kk) >= 0.0f;
            // The point must be clear of the circle and have the bot and the obstacle on the same
            // side of the line across the path there. With the step (0, 0) to (10, 0), the bot at
            // (2, 0) and r 3, an obstacle at (5, 0) accepts (10, 0), while one at (13, 0) lies
            // beyond it and the scan goes on.
            if (d2 >= 0.5f && d2 >= r * r && botSide == obstacleSide) {
                j = kk;
                rejoin = true;
                break;
            }
        }
    }
    // The local path ended before some obstacle was passed. If an earlier one yielded a point,
    // that point becomes the front of the strategic path.
    if (k >= local.size()) {
        if (!rejoin)
            return;
        if (!base->m_strategicPath.empty())
            base->m_strategicPath.front() = MapPos{static_cast<int>(j.x), 0, static_cast<int>(j.y)};
        else
            base->m_strategicPath.push_front(MapPos{static_cast<int>(j.x), 0, static_cast<int>(j.y)});
    }
    if (!rejoin)
        return;
    // A later obstacle may have moved j into the circle of an earlier one, so the final point is
    // tested against all of them.
    for (const auto& [handle, record] : m_potentialObstacles)
        if (mox2::world::IObject* world = worldOf(handle)) {
            const Vec2 op = xz(world->getAbsolutePosition());
            const float r = record->m_radius + botRadius;
            if ((j - op).dot(j - op) < r * r)
                return;
        }
    // The detour starts at the bot itself unless one of the overlapping obstacles yields a way
    // out; the first that does decides.
    Vec2 g = p;
    for (const auto& [info, r] : overlapping) {
        Vec2 facing = xz(info->getFaceing());
        if (!normalise(facing))
            continue;
        const Vec2 oc = xz(info->getPosition());
        Vec2 axis;
        if (!escapeAxis(info, facing, oc, p, axis))
            continue;
        const Vec2 s = oc + axis * r;
        // A tenth more than the way to the rim: with the obstacle at (0, 0), axis (1, 0), r 3 and
        // the bot at (1, 0), the way is 2 and q is (3.2, 0). The trace then runs 20 further along
        // the axis.
        const Vec2 q = p + axis * (1.1f * dot(s - p, axis));
        const Vec2 f = q + axis * 20.0f;
        Pos2 out;
        if (pf->traceValidPoint(pathVehicle(), Pos2(q), Pos2(f), out)) {
            g = out;
            break;
        }
    }
    m_obstaclesChanged = false;
    std::vector<Vec3> start{Vec3(g.x, 0.0f, g.y)};
    initPathfinding(m_paths[3], start, Vec3(j.x, 0.0f, j.y), 4, 0.0f);
}

// Collects the immobile objects within the bot's radius on the ground, from both grids of its own
// side and both of side 0. The answer refers to a member that the next call clears, so a caller
// that needs it longer must copy it. Without a physical record or an environment it is empty and
// m_objectsBelowTime keeps its old value.
Bot::Handles& BotMain::getObjectsPotentiallyBelowBot()
{
    Information* self = equipment();
    IPIPhysical* physical = physicalOf(self);
    IAIEnvironment* environment = IAIEnvironment::instance;
    m_objectsBelowBot.clear();
    if (!physical || !environment)
        return m_objectsBelowBot;
    const float radius = physical->getRadius();
    const Vec3& position = self->getPosition();
    std::vector<std::uint32_t> found;
    BelowObjPredicate predicate;
    const std::pair<int, bool> grids[] = {{m_side, true}, {m_side, false}, {0, true}, {0, false}};
    for (const auto& [side, unit] : grids)
        if (IAIInformationGrid* grid = environment->getInformationGrid(side, unit))
            grid->getInformationWithinCircle(Vec2(position.x, position.z), radius, found, &predicate);
    m_objectsBelowBot.assign(found.begin(), found.end());
    m_objectsBelowTime = gameNow();
    return m_objectsBelowBot;
}

} // namespace vorn::qz::ai
