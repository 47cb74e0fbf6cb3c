/*
 * Weighs a bot's movement order and advances it: getUrgency takes the bot's position, updates the
 * list's state and returns the weight of the order, while getGoalPoint changes nothing in the
 * list. Followed objects are looked up by handle on every call, so an order on an object that no
 * longer resolves finishes or yields no goal. A goal error reported through setWayPointError comes
 * back in at the next getUrgency. The two lists with strategic areas answer it by dropping or
 * moving a waypoint, while the patrol, follow, altitude and plain beach lists return 0 until the
 * flag is cleared from outside.
 */
#include "game/ai/AIBot/WaypointList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

namespace {

using mox2::distXZSqr;
using mox2::Vec3;

// Waypoint radii given to the ground move, patrol and beach trip lists are raised to this, so a
// zero or negative radius still leaves a waypoint that can be reached. The follow and altitude
// lists take their radius as given.
constexpr float kMinRadius = 5.0f;
// How far inside its extents a waypoint moved into its area may land.
constexpr float kAreaSpread = 0.9f;
// Beyond this height difference a leader giving the follow-me order is lost.
constexpr float kFollowHeight = 10.0f;
// How far ahead a moving target is led.
constexpr float kLeadTime = 0.05f;
// Not measured yet: no zone is close.
constexpr float kFarAway = std::numeric_limits<float>::max();

// A trip's last waypoint counts as inside its zone this close to it.
constexpr float kBeachNearSqr = 10.0f;
// How far inside the zone's far side landing craft start their run.
constexpr float kLandingApproach = 20.0f;
constexpr float kTripApproach = 10.0f;

float atLeastMinRadius(float radius) { return radius < kMinRadius ? kMinRadius : radius; }

// Keeps a measured squared zone distance q; changed tells whether inside
// changed.
void trackZone(float q, bool now, bool& inside, float& lastSqr, bool& changed)
{
    // The comparison has to come before inside is overwritten, or no crossing would ever show.
    // While inside, the stored distance is 0 even if q is not: on a beach trip q = 4 is below 10,
    // so 0 is kept and closeToZone holds for any distance.
    changed = now != inside;
    inside = now;
    lastSqr = now ? 0.0f : q;
}

// The beach inside, an approach point outside; the zone's answer.
bool zoneGoal(const AILandingZone& zone, bool inside, int vehicle, float approach, Vec3& point)
{
    // The zone works in a flat plane, so its y becomes the world's z and the height is set to 0.
    // The point is written even when the answer is false, so callers must check the answer before
    // using it.
    mox2::Pos2 p;
    const bool answer = inside ? zone.getBeachPosition(vehicle, p) != 0 : zone.getApproachPosition(vehicle, p, approach);
    point.set(p.x, 0.0f, p.y);
    return answer;
}

// Null stands for no area, also when there is no manager. Callers then treat the waypoint as a
// bare point.
AIStrategicArea* areaOf(int id)
{
    AIStrategicObjectManager* manager = AIStrategicObjectManager::getInstance();
    return manager ? manager->getStrategicArea(id) : nullptr;
}

AILandingZone* zoneOf(int id)
{
    return AILandingZoneManager::m_instance ? AILandingZoneManager::m_instance->getAILandingZone(id) : nullptr;
}

// A waypoint that cannot be reached moves to a random point of its area.
void moveIntoArea(Vec3& waypoint, AIStrategicArea* area, int side)
{
    // The flat y is the world's z. The waypoint keeps its old height, which does no harm to the
    // lists using this, as they measure reach in the horizontal plane.
    mox2::Vec2 point;
    area->randomizePos(side, kAreaSpread, point);
    waypoint.x = point.x;
    waypoint.z = point.y;
}

// The radius is rounded up and widened by the distance at which the bot drops path positions, then
// squared to compare with squared distances. A radius of 5.5 and a removal distance of 2 give 6 +
// 2 = 8, so 64.
float reachSqr(float radius, Bot* bot)
{
    const float reach = std::ceil(radius) + bot->getMaxPathPosRemovalDistance();
    return reach * reach;
}

// One step along waypoints that are not the last to keep: the front goes
// when reached, when the bot is inside its area, or when it has no area and
// cannot be reached; with an area it is moved instead.
void advanceFront(WaypointList& list, WaypointAreaList& positions, const Vec3& p, Bot* bot, float reach)
{
    // The list must not be empty. Both names refer into the front entry, so moving the waypoint
    // changes the stored order, and neither may be used after pop_front. The error flag is cleared
    // along with the entry, or it would be held against the next waypoint.
    auto& [waypoint, areaId] = positions.front();
    AIStrategicArea* area = areaOf(areaId);
    const bool reached = distXZSqr(p, waypoint) < reach;
    if (reached || (area && area->isInside(p)) || (!area && list.m_wayPointError)) {
        positions.pop_front();
        list.m_changed = true;
        list.m_wayPointError = false;
    } else if (area && list.m_wayPointError) {
        moveIntoArea(waypoint, area, bot->getSide());
        list.m_wayPointError = false;
    }
}

void prependPositions(const WaypointAreaList& positions, std::list<Vec3>& out)
{
    for (const auto& entry : positions)
        out.push_front(entry.first);
}

// The point a follower steers at: the centre of the object's collision
// sphere when it has a physical view.
Vec3 centreOf(Information* info)
{
    auto* physical = static_cast<IPIPhysical*>(info->getPlugIn(IPTPhysical));
    if (!physical)
        return info->getPosition();
    return info->getPosition() + info->getTransformation().transformVector(physical->getSphereLocalOffset());
}

bool frontOf(const std::list<Vec3>& positions, Vec3& point)
{
    if (positions.empty())
        return false;
    point = positions.front();
    return true;
}

// A patrol's reached front goes to the back.
void rotateFront(std::list<Vec3>& positions) { positions.splice(positions.end(), positions, positions.begin()); }

IPIMobile* mobileOf(Information* info) { return static_cast<IPIMobile*>(info->getPlugIn(IPTMobile)); }

// A beach list tells the bot its zone, which the plans' in-zone test reads.
void tellLandingZone(Bot* bot, AILandingZone* zone)
{
    // The cast to BotMain is only valid for bot type 0, so other bots are left alone. A null zone
    // is passed on as it is.
    if (bot && bot->getBotType() == 0)
        static_cast<BotMain*>(bot)->setLandingZone(zone);
}

} // namespace

// WPCloseTo

WPCloseTo::WPCloseTo(unsigned handle, float radius, float breakOffDistance)
    : m_handle(handle), m_radius(radius), m_breakOffDistance(breakOffDistance)
{
    follow();
}

void WPCloseTo::setFollowHandle(unsigned handle)
{
    if (handle == m_handle)
        return;
    m_handle = handle;
    follow();
}

// Takes the followed object's size and position. The radius only ever grows here: 5 with an object
// of smallest radius 4 becomes 8, and a later switch to a smaller object keeps 8. If the handle
// does not resolve, radius and target stay as they were, and getGoalPoint refuses until it does.
void WPCloseTo::follow()
{
    Information* info = resolveInformation(m_handle);
    if (!info)
        return;
    if (auto* physical = static_cast<IPIPhysical*>(info->getPlugIn(IPTPhysical)))
        m_radius = std::max(m_radius, 2.0f * physical->getSmallestRadius());
    m_target = centreOf(info);
}

float WPCloseTo::getUrgency(const Vec3& p, Bot* bot)
{
    if (m_wayPointError)
        return 0.0f;
    // The request is used up here. Because the error test comes first, an abort raised during a
    // goal error stays pending until the error is cleared.
    if (m_abort) {
        m_finished = true;
        m_abort = false;
        return 0.0f;
    }
    Information* info = resolveInformation(m_handle);
    if (!info) {
        m_finished = true;
        return 0.0f;
    }
    // Only the target is led, by its speed vector times the lead time: at 20 units per second it
    // is aimed at 1 unit ahead.
    Vec3 target = centreOf(info);
    if (info->getPlugIn(IPTPhysical))
        if (IPIMobile* mobile = mobileOf(info))
            target = target + kLeadTime * mobile->getSpeed();

    AIRadio* radio = AIRadio::m_instance;
    const float order = radio ? radio->getMessageStrength(menu::RMLocalFollowMe, bot->getBotId()) : 0.0f;
    const float breakOffSqr = m_breakOffDistance * m_breakOffDistance;
    // The height limit matters only under a follow-me order. Without one, this branch is always
    // taken and returns on each of its paths, so the code after it runs only with a nonzero order.
    if (std::fabs(p.y - target.y) <= kFollowHeight || order == 0.0f) {
        const float distSqr = (p - target).lengthSquared();
        m_lastSqrDistance = distSqr;
        if (distSqr <= breakOffSqr) {
            const float radiusSqr = m_radius * m_radius;
            // Close enough: the order stays alive with no urgency, and the follower resumes once
            // the target moves off.
            if (distSqr < radiusSqr) {
                m_changed = true;
                return 0.0f;
            }
            if (target.x != m_target.x || target.y != m_target.y || target.z != m_target.z) {
                m_target = target;
                m_changed = true;
            }
            // Rises with the square of the distance and is full at twice the radius. With radius
            // 5, a target 8 away gives 64 / 100 = 0.64, and one 10 or more away gives 1.
            return std::min(distSqr / (4.0f * radiusSqr), 1.0f);
        }
        if (order == 0.0f) {
            m_finished = true;
            return 0.0f;
        }
    }
    // The leader went out of reach: the follow-me order ends here.
    radio->clearFollowingBots(radio->getMessageSender(menu::RMLocalFollowMe, bot->getBotId()));
    // The sender is looked up before the strength is zeroed. The radio cannot be null here, since
    // a missing radio counts as order 0 and has already returned above.
    radio->setMessageStrength(menu::RMLocalFollowMe, bot->getBotId(), 0.0f);
    m_finished = true;
    return 0.0f;
}

bool WPCloseTo::getGoalPoint(Vec3& point)
{
    if (!resolveInformation(m_handle))
        return false;
    point = m_target;
    return true;
}

float WPCloseTo::modifyMaxSpeed(float maxSpeed)
{
    Information* info = resolveInformation(m_handle);
    if (!info)
        return maxSpeed;
    const bool near = m_lastSqrDistance <= m_radius;
    // A target without a mobile plug-in has no speed to match, so the limit near it is 0 and the
    // bot stops.
    IPIMobile* mobile = mobileOf(info);
    if (!mobile)
        return near ? 0.0f : maxSpeed;
    return near ? std::min(maxSpeed, mobile->getSpeedMagnitude()) : maxSpeed;
}

// WPMoveTo

WPMoveTo::WPMoveTo(float radius, unsigned tag, std::list<Vec3>& positions, int areaId)
    : m_radius(atLeastMinRadius(radius)), m_tag(tag)
{
    for (const Vec3& position : positions)
        m_positions.emplace_back(position, -1);
    // Calling back() on an empty list is undefined, hence the test. An empty order is accepted and
    // finishes at its first weighing.
    if (!m_positions.empty())
        m_positions.back().second = areaId;
}

WPMoveTo::WPMoveTo(float radius, unsigned tag, WaypointAreaList& positions)
    : m_radius(atLeastMinRadius(radius)), m_tag(tag), m_positions(positions)
{
}

float WPMoveTo::getUrgency(const Vec3& p, Bot* bot)
{
    if (m_positions.empty()) {
        m_finished = true;
        return 0.0f;
    }
    if (m_abort) {
        m_finished = true;
        m_abort = false;
        return 0.0f;
    }
    const float reach = reachSqr(m_radius, bot);
    // Waypoints before the last are dropped one per call at most, always at full urgency. The last
    // one is never removed, so the list still has a goal when it reports that it is finished.
    if (m_positions.size() > 1) {
        advanceFront(*this, m_positions, p, bot, reach);
        return 1.0f;
    }

    auto& [waypoint, areaId] = m_positions.front();
    float distSqr = distXZSqr(p, waypoint);
    if (distSqr < reach) {
        m_finished = true;
        m_wayPointError = false;
        return 0.0f;
    }
    // Without an area nothing can replace an unreachable last waypoint, so the order loses its
    // urgency. With an area the factor is chosen anew below and the waypoint is moved.
    float factor = m_wayPointError ? 0.0f : 1.0f;
    if (AIStrategicArea* area = areaOf(areaId)) {
        const int side = bot->getSide();
        const bool owned = area->getStatus(side) == Status::Owned;
        const float areaRadius = area->getRadius(side);
        const bool inside = area->isInside(p);
        // Settled once, at the first weighing with only the last waypoint left and its area found.
        // A bot that arrives first and sees the area taken later therefore counts as Away, and its
        // order ends inside the area.
        if (m_start == Start::Unknown)
            m_start = owned && inside ? Start::Inside : Start::Away;
        // An area his side does not hold doubles the urgency, and standing inside it does not end
        // the order.
        if (!owned) {
            factor = 2.0f;
        } else if (m_start == Start::Inside) {
            // Ordered while already in the area his side holds: a holder
            // walks to the new point, or the order would end where he stands.
            factor = 1.0f;
        } else if (inside) {
            factor = 0.0f;
            distSqr = 0.0f;
        } else {
            // Roughly the distance left to the area's edge; it can go negative, which the clamp
            // below absorbs. With reach 49, an area radius of 20 and a waypoint 21 away, 441 - 400
            // = 41 remains. That is under 98, so the order finishes with 41 / 196, about 0.21.
            distSqr -= areaRadius * areaRadius;
            factor = 1.0f;
        }
        if (m_wayPointError) {
            moveIntoArea(waypoint, area, side);
            m_wayPointError = false;
        }
    }
    // Assigned on each weighing, so the flag drops again if the bot is pushed away before anyone
    // acts on it. A finished move also withdraws the bot's pickup message.
    m_finished = distSqr < 2.0f * reach;
    if (AIRadio* radio = AIRadio::m_instance)
        if (m_finished && radio->getMessageStrength(menu::RMPickup, bot->getBotId()) != 0.0f)
            radio->setMessageStrength(menu::RMPickup, bot->getBotId(), 0.0f);
    return factor * std::clamp(distSqr / (4.0f * reach), 0.1f, 1.0f);
}

bool WPMoveTo::getGoalPoint(Vec3& point)
{
    if (m_positions.empty())
        return false;
    point = m_positions.front().first;
    return true;
}

void WPMoveTo::getCoords(std::list<Vec3>& out) const { prependPositions(m_positions, out); }

// WPPatrol

WPPatrol::WPPatrol(float radius, unsigned tag, std::list<Vec3>& positions)
    : m_radius(atLeastMinRadius(radius)), m_tag(tag), m_positions(positions)
{
}

float WPPatrol::getUrgency(const Vec3& p, Bot*)
{
    // A patrol without positions has nowhere to go.
    if (m_wayPointError || m_positions.empty())
        return 0.0f;
    // Only the horizontal distance counts. The patrol never finishes, and with a single position
    // the rotation leaves the same goal in place.
    if (distXZSqr(p, m_positions.front()) < m_radius * m_radius) {
        rotateFront(m_positions);
        m_changed = true;
    }
    return 1.0f;
}

bool WPPatrol::getGoalPoint(Vec3& point) { return frontOf(m_positions, point); }

// WPBeachLanding

WPBeachLanding::WPBeachLanding(int zoneId, float value, int vehicle, Bot* bot)
    : WPBeachLanding(zoneOf(zoneId), value, vehicle, bot)
{
}

WPBeachLanding::WPBeachLanding(AILandingZone* zone, float value, int vehicle, Bot* bot)
    : m_vehicle(vehicle), m_value(value), m_lastSqrZoneDistance(kFarAway), m_zone(zone)
{
    tellLandingZone(bot, zone);
}

float WPBeachLanding::getUrgency(const Vec3& p, Bot*)
{
    // An unknown zone gives nowhere to land.
    if (m_wayPointError || !m_zone)
        return 0.0f;
    const float q = m_zone->getDistanceSqr(p);
    // A landing craft counts as inside only at distance zero, stricter than the beach trip's
    // margin. Crossing the border switches the goal from approach point to beach and raises the
    // changed flag.
    trackZone(q, q == 0.0f, m_inside, m_lastSqrZoneDistance, m_changed);
    return 1.0f;
}

bool WPBeachLanding::getGoalPoint(Vec3& point)
{
    return m_zone && zoneGoal(*m_zone, m_inside, m_vehicle, kLandingApproach, point);
}

// WPMoveToBeachLanding

WPMoveToBeachLanding::WPMoveToBeachLanding(int zoneId, float radius, int vehicle, int tag,
                                           WaypointAreaList& positions, Bot* bot)
    : WPMoveToBeachLanding(zoneOf(zoneId), radius, vehicle, tag, positions, bot)
{
}

WPMoveToBeachLanding::WPMoveToBeachLanding(AILandingZone* zone, float radius, int vehicle, int tag,
                                           WaypointAreaList& positions, Bot* bot)
    : m_vehicle(vehicle), m_radius(atLeastMinRadius(radius)), m_lastSqrZoneDistance(kFarAway), m_tag(tag),
      m_zone(zone), m_positions(positions)
{
    tellLandingZone(bot, zone);
}

float WPMoveToBeachLanding::getUrgency(const Vec3& p, Bot* bot)
{
    if (!m_positions.empty())
        advanceFront(*this, m_positions, p, bot, reachSqr(m_radius, bot));
    // Tested again because the step above may have removed the last waypoint; the zone is then
    // weighed in the same call. Without a zone the finished trip has no urgency and no goal.
    if (!m_positions.empty())
        return 1.0f;
    if (!m_zone)
        return 0.0f;
    const float q = m_zone->getDistanceSqr(p);
    trackZone(q, q < kBeachNearSqr, m_inside, m_lastSqrZoneDistance, m_changed);
    return 1.0f;
}

bool WPMoveToBeachLanding::getGoalPoint(Vec3& point)
{
    if (!m_positions.empty()) {
        point = m_positions.front().first;
        return true;
    }
    return m_zone && zoneGoal(*m_zone, m_inside, m_vehicle, kTripApproach, point);
}

void WPMoveToBeachLanding::getCoords(std::list<Vec3>& out) const { prependPositions(m_positions, out); }

// WPAltitudeCloseTo

WPAltitudeCloseTo::WPAltitudeCloseTo(unsigned handle, float radius, float heightLimit, float value)
    : m_handle(handle), m_radius(radius), m_heightLimit(heightLimit), m_value(value)
{
}

float WPAltitudeCloseTo::getUrgency(const Vec3& p, Bot*)
{
    if (m_wayPointError)
        return 0.0f;
    Information* info = resolveInformation(m_handle);
    if (!info) {
        m_finished = true;
        return 0.0f;
    }
    // Urgency drops only when the aircraft is both near and low enough. With radius 50 and limit
    // 30, being 40 away at height 35 still gives 1, while height 25 gives 0. The order goes on
    // until the object is gone.
    if (distXZSqr(info->getPosition(), p) >= m_radius * m_radius || p.y >= m_heightLimit)
        return 1.0f;
    m_changed = true;
    return 0.0f;
}

bool WPAltitudeCloseTo::getGoalPoint(Vec3& point)
{
    Information* info = resolveInformation(m_handle);
    if (!info)
        return false;
    point = info->getPosition();
    return true;
}

// WPAltitudeMoveTo

WPAltitudeMoveTo::WPAltitudeMoveTo(float radius, float heightTolerance, float value, unsigned tag,
                                   std::list<Vec3>& positions)
    : m_radius(radius), m_heightTolerance(heightTolerance), m_value(value), m_tag(tag), m_positions(positions)
{
}

float WPAltitudeMoveTo::getUrgency(const Vec3& p, Bot*)
{
    if (m_wayPointError)
        return 0.0f;
    if (m_positions.empty()) {
        m_finished = true;
        return 0.0f;
    }
    const Vec3& front = m_positions.front();
    const float h = distXZSqr(p, front);
    const float dy = p.y - front.y;
    const float v = dy * dy;
    const float r = m_radius * m_radius;
    const float t = m_heightTolerance * m_heightTolerance;
    // Blends both errors into one share of the allowed total. With radius 10 and tolerance 5,
    // being 6 away and 3 off in height gives (36 + 9) / 125 = 0.36.
    const float approach = (h + v) / (r + t);
    // The last waypoint is never removed, so an order that began with positions keeps a goal.
    if (m_positions.size() == 1)
        return h >= r || v >= t ? 1.0f : approach;

    const float result = h >= r || v <= t ? 1.0f : approach;
    // Moving away horizontally counts as passed, even outside the radius.
    if ((h < r && v < t) || h > m_lastSqrHorizontalDistance) {
        m_positions.pop_front();
        m_changed = true;
    }
    m_lastSqrHorizontalDistance = h;
    return result;
}

bool WPAltitudeMoveTo::getGoalPoint(Vec3& point) { return frontOf(m_positions, point); }

// WPAltitudePatrol

WPAltitudePatrol::WPAltitudePatrol(float radius, float heightTolerance, float value, unsigned tag,
                                   std::list<Vec3>& positions)
    : m_radius(radius), m_heightTolerance(heightTolerance), m_value(value), m_tag(tag), m_positions(positions)
{
}

float WPAltitudePatrol::getUrgency(const Vec3& p, Bot*)
{
    if (m_wayPointError || m_positions.empty())
        return 0.0f;
    const Vec3& front = m_positions.front();
    // Both limits must hold at once: with radius 10 and tolerance 5, passing 8 away but 6 too high
    // does not count, and the same waypoint stays the goal.
    if (distXZSqr(p, front) < m_radius * m_radius && std::fabs(p.y - front.y) < m_heightTolerance) {
        rotateFront(m_positions);
        m_changed = true;
    }
    return 1.0f;
}

bool WPAltitudePatrol::getGoalPoint(Vec3& point) { return frontOf(m_positions, point); }

// WPEmpty

float WPEmpty::getUrgency(const Vec3& p, Bot*)
{
    // The goal follows the bot, so one that is pushed away does not drive back to where the order
    // was given.
    m_point = p;
    m_changed = true;
    return 0.0f;
}

bool WPEmpty::getGoalPoint(Vec3& point)
{
    point = m_point;
    return true;
}

} // namespace vorn::qz::ai
