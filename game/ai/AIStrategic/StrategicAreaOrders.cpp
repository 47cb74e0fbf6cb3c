// An area collects the side's available bots nearest first, measured along
// the neighbour graph for each bot's vehicle group, and orders each one
// along its route with a waypoint list fitted to its vehicle.

#include <algorithm>
#include <cmath>
#include <deque>

#include "core/classes/KeptCast.h"
#include "core/math/FloatToInt.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIStrategic/BotViews.h"
#include "game/ai/AIStrategic/StrategicArea.h"

namespace vorn::qz::ai {

namespace {

// Edges into objects of these statuses count longer.
constexpr float kNeutralFactor = 1.1f;
// An edge of length 100 into a hostile object costs 500 and into a neutral one 110, so a detour
// around a hostile object wins until it is five times as long.
constexpr float kHostileFactor = 5.0f;
// A surplus is given back while what stays is this much of what is wanted.
constexpr float kSurplusShare = 1.1f;
constexpr int kPointTries = 20;
constexpr float kPointScale = 0.8f;
constexpr float kGroundLift = 25.0f;
constexpr float kAirLift = 75.0f;
constexpr float kHelicopterLift = 1.5f;
constexpr float kAirRadius = 40.0f;
constexpr unsigned kListId = 2;
constexpr int kBeachListId = 3;
// The path-finding map whose order positions a fixed weapon's crew uses.
constexpr int kFixedMap = 1;

// Returns at least 1, so that without settings, or with no groups defined, the code still works
// with a single group 0, the one groupOf then gives.
int vehicleGroups()
{
    IAISettings* settings = IAISettings::instance;
    const int n = settings ? settings->getNumberOfVehicleGroups() : 0;
    return n > 0 ? n : 1;
}

int groupOf(int vehicleType)
{
    IAISettings* settings = IAISettings::instance;
    return settings && settings->getNumberOfVehicleGroups() > 0 ? settings->getVehicleGroup(vehicleType) : 0;
}

ISAI* saiOf(int side)
{
    return IAIMain::instance ? IAIMain::instance->getSAI(side) : nullptr;
}

float groundHeight(float x, float z)
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    return environment ? environment->getHeight(x, z) : 0.0f;
}

float distance(const mox2::Pos2& a, const mox2::Pos2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return std::sqrt(dx * dx + dz * dz);
}

struct ObjectSearchInfo {
    StrategicObject* object;
    StrategicObject* from;
    float distance;
};

} // namespace

// Grows the side's list to one cache per vehicle group when needed. Growing can move the caches,
// so a pointer from an earlier call must not be kept across a change in the number of groups.
StrategicArea::RoutingCache* StrategicArea::cache(int side, int group)
{
    if (!validSide(side) || group < 0)
        return nullptr;
    std::vector<RoutingCache>& caches = m_routing[side - 1];
    const std::size_t n = static_cast<std::size_t>(vehicleGroups());
    if (caches.size() < n)
        caches.resize(n);
    return static_cast<std::size_t>(group) < caches.size() ? &caches[static_cast<std::size_t>(group)] : nullptr;
}

bool StrategicArea::isGroupDirty(int side, int group) const
{
    if (!validSide(side) || group < 0)
        return true;
    const std::vector<RoutingCache>& caches = m_routing[side - 1];
    return static_cast<std::size_t>(group) >= caches.size() || caches[static_cast<std::size_t>(group)].dirty;
}

// Only looks up what the last search stored, so validateDistances has to run first. The pointer
// leads into the cache and is dead once that group is searched again, because the routes are
// cleared then.
const StrategicArea::Route* StrategicArea::getRoute(int side, int group, StrategicObject* from) const
{
    if (!validSide(side) || group < 0 || static_cast<std::size_t>(group) >= m_routing[side - 1].size())
        return nullptr;
    const Routes& routes = m_routing[side - 1][static_cast<std::size_t>(group)].routes;
    auto it = routes.find(from);
    return it == routes.end() ? nullptr : &it->second;
}

void StrategicArea::setAsDirty(int side)
{
    for (int g = 0; g < vehicleGroups(); ++g)
        if (RoutingCache* c = cache(side, g))
            c->dirty = true;
}

// Searches outward from this area and takes an object up again whenever a cheaper way to it turns
// up. If B is 100 away directly, but C is 50 away and 30 from B, with no status factors, B is
// first noted at 100 and later changed to 80 with the route over C.
void StrategicArea::getDistances(int side, DistanceList& out, Routes& routes, Distances& distances,
                                 std::uint32_t groupMask)
{
    const int mask = static_cast<int>(groupMask);
    if (!validSide(side) || !allowsSomeVehicleGroups(mask))
        return;
    // The empty route gives the start something to copy. Objects go in front of their
    // predecessor's route, so a finished route reads from the far object to this area, such as {C,
    // B, this}.
    routes.try_emplace(this);
    std::deque<ObjectSearchInfo> queue{{this, this, 0.0f}};
    while (!queue.empty()) {
        const ObjectSearchInfo q = queue.front();
        queue.pop_front();
        StrategicObject* o = q.object;
        // Equal cost is turned away too, which ends the search, since walking back to a noted
        // object cannot make it cheaper. Objects closed to the requested groups are dropped here,
        // so no route passes through them.
        auto known = distances.find(o);
        if ((known != distances.end() && known->second <= q.distance) || !o->allowsSomeVehicleGroups(mask))
            continue;
        // Only areas know their neighbours.
        if (auto* area = dynamic_cast<StrategicArea*>(o))
            for (StrategicObject* n : area->getNeighbours()) {
                if (!n)
                    continue;
                float e = distance(o->getPosition(side), n->getPosition(side));
                const Status status = n->getStatus(side);
                if (status == Status::Neutral)
                    e *= kNeutralFactor;
                else if (status == Status::Hostile)
                    e *= kHostileFactor;
                queue.push_back({n, o, q.distance + e});
            }
        distances[o] = q.distance;
        Route route = routes[q.from];
        route.push_front(o);
        routes[o] = std::move(route);
    }
    for (const auto& [o, d] : distances)
        out.emplace_back(d, o);
    // Equal distances keep the order of the ids.
    out.sort([](const auto& a, const auto& b) { return a.first < b.first; });
}

// The containers are emptied before the search because getDistances appends to the list and lets
// distances already noted turn away new ones.
void StrategicArea::validateDistances(int side, int group)
{
    RoutingCache* c = cache(side, group);
    if (!c || !c->dirty)
        return;
    c->dirty = false;
    c->distanceList.clear();
    c->routes.clear();
    c->distances.clear();
    getDistances(side, c->distanceList, c->routes, c->distances, bit(group));
}

// Merges one group's areas into the side's common list, nearest first. Both lists are sorted, so p
// only moves forward. An area 100 away for group 0 and 150 for group 1 gets an entry at each
// distance, each with its own group's flag.
void StrategicArea::insertUnitDistances(int side, int group)
{
    RoutingCache* c = cache(side, group);
    if (!c)
        return;
    std::list<AreaDistanceInfo>& merged = m_unitDistances[side - 1];
    m_mergedGroups[side - 1] = -1;
    const int flag = static_cast<int>(bit(group));
    auto p = merged.begin();
    for (const auto& [d, o] : c->distanceList) {
        auto* area = mox2::keptCast<AIStrategicArea>(o);
        if (!area)
            continue;
        while (p != merged.end() && p->distance < d)
            ++p;
        if (p == merged.end())
            merged.emplace_back(flag, area, d);
        else if (p->distance == d)
            p->flags |= flag;
        else
            merged.emplace(p, flag, area, d);
    }
}

void StrategicArea::validateDistances(int side)
{
    if (!validSide(side))
        return;
    // The merge of searches that are all still clean comes out as it did;
    // it is redone only when one of them is searched again.
    const int groups = vehicleGroups();
    // The count is -1 after a single group was merged or taken out. That, or a change in the
    // number of groups, forces a new merge even if no search is dirty.
    bool clean = m_mergedGroups[side - 1] == groups;
    for (int g = 0; clean && g < groups; ++g)
        clean = !isGroupDirty(side, g);
    if (clean)
        return;
    m_unitDistances[side - 1].clear();
    for (int g = 0; g < groups; ++g) {
        validateDistances(side, g);
        insertUnitDistances(side, g);
    }
    // Has to come after the loop, because insertUnitDistances sets the count back to -1.
    m_mergedGroups[side - 1] = groups;
}

// Entries shared with other groups lose just this flag, and those left with none are removed. The
// next validateDistances(side) builds the whole list anew.
void StrategicArea::cleanUnitDistances(int side, int group)
{
    if (!validSide(side))
        return;
    const int flag = static_cast<int>(bit(group));
    m_mergedGroups[side - 1] = -1;
    std::erase_if(m_unitDistances[side - 1], [&](AreaDistanceInfo& u) {
        u.flags &= ~flag;
        return u.flags == 0;
    });
}

// Works in two ways. With a negative count it takes bots until the assigned strength reaches the
// wanted one and returns 1, or 0 if the bots run out first. Otherwise it takes up to count bots,
// whatever the strength, and returns how many it took.
int StrategicArea::collect(int side, int count)
{
    const int i = side - 1;
    ISAI* sai = saiOf(side);
    if (!sai)
        return 0;
    const bool attack = m_attack[i];
    validateDistances(side);
    int collected = 0;
    for (const AreaDistanceInfo& u : m_unitDistances[i]) {
        auto* source = mox2::keptCast<StrategicObject>(u.area);
        if (!source)
            continue;
        BotSet& available = source->getAvailableBots(attack, side);
        for (BotIterator it = available.begin(); it != available.end();) {
            const std::int32_t id = *it;
            Information* r = equipmentOf(botById(id));
            IPIUnit* unit = r ? unitOf(r) : nullptr;
            if (!unit) {
                ++it;
                continue;
            }
            const int group = groupOf(vehicleTypeOf(r));
            // An entry's distance holds only for the groups in its flags. A bot of another group
            // is left for the entry at its own distance, which keeps the nearest-first order.
            if (!(static_cast<std::uint32_t>(u.flags) & bit(group))) {
                ++it;
                continue;
            }
            const Route* route = getRoute(side, group, source);
            // A refused bot is stepped over here. After a booking nothing below moves the
            // iterator, so the loop relies on assignBot to move it on, both on success and on -1.
            if (!source->bookBot(attack, side, it)) {
                ++it;
            } else {
                // When collecting for strength, a bot last sent to this object keeps the waypoints
                // it has. Collecting by count orders it again regardless.
                if (count >= 0 || sai->getBotLastOrderedPos(id) != m_id)
                    orderBot(side, route ? *route : Route(), id);
                // A bot the side keeps no record of is walked past, not
                // counted, so that no collecting loop takes it forever.
                if (sai->assignBot(it, m_id, id, attack) == -1)
                    continue;
                m_assignedStrength[i] += mox2::clampedInt<std::int32_t>(strategicStrength(unit, attack ? 0 : 1));
                ++collected;
                if (count >= 0 && collected >= count)
                    return collected;
            }
            if (count < 0 && m_wantedStrength[i] <= m_assignedStrength[i])
                return 1;
        }
    }
    return count < 0 ? 0 : collected;
}

bool StrategicArea::collectResources(int side)
{
    if (!validSide(side))
        return false;
    if (m_wantedStrength[side - 1] <= m_assignedStrength[side - 1])
        return true;
    return collect(side, -1) != 0;
}

int StrategicArea::collectAdditionalResources(int count, int side)
{
    // A count of 0 or less still takes one bot.
    return validSide(side) ? collect(side, std::max(count, 1)) : 0;
}

// Gives back at most one bot per call. False means a bad side or too little strength, and true
// means enough, whether or not a bot was released.
bool StrategicArea::releaseSurplus(int side)
{
    if (!validSide(side))
        return false;
    const int i = side - 1;
    if (m_wantedStrength[i] > m_assignedStrength[i])
        return false;
    const bool attack = m_attack[i];
    BotSet& units = m_assignedUnits[i];
    BotIterator chosen = units.end();
    std::int32_t chosenStrength = 0;
    bool chosenPresent = false;
    for (BotIterator it = units.begin(); it != units.end();) {
        Bot* bot = botById(*it);
        if (!bot) {
            it = units.erase(it);
            continue;
        }
        Information* r = equipmentOf(bot);
        IPIUnit* unit = r ? unitOf(r) : nullptr;
        if (unit) {
            const bool present = isPresentUnit(*it, side);
            // With a present bot of strength 10 chosen, an absent one of 40 still takes its place.
            // After that a present one of 5 cannot, while an absent one of 30 can.
            const float v = strategicStrength(unit, attack ? 0 : 1);
            // The weakest, and one that is not here before one that is.
            if (chosen == units.end() || (v < static_cast<float>(chosenStrength) && (!present || chosenPresent)) ||
                (!present && chosenPresent)) {
                chosen = it;
                chosenStrength = mox2::clampedInt<std::int32_t>(v);
                chosenPresent = present;
            }
        }
        ++it;
    }
    if (chosen == units.end())
        return true;
    const std::int32_t wanted = m_wantedStrength[i];
    // With 100 wanted and 150 assigned, a bot of 30 leaves 1.2 times the need and goes, while one
    // of 45 leaves 1.05 and stays. Testing wanted first keeps 0 out of the division.
    if (wanted > 0 &&
        static_cast<double>(m_assignedStrength[i] - chosenStrength) / static_cast<double>(wanted) >= kSurplusShare) {
        m_assignedStrength[i] -= chosenStrength;
        if (ISAI* sai = saiOf(side))
            sai->releaseUnitFromObject(m_id, chosen, side);
    }
    return true;
}

// An empty route stands for this area itself in the order methods, so the bot is sent to a point
// here. Since the equipment must be mobile, orderBot does not pass it to orderFixedBot.
bool StrategicArea::retainBot(int side, int bot)
{
    Information* r = equipmentOf(botById(bot));
    if (!r || !r->hasPlugIn(IPTMobile) || !r->hasPlugIn(IPTUnit))
        return false;
    orderBot(side, Route(), bot);
    return true;
}

// Mobility is tested before the air type, so equipment that cannot move is treated as fixed
// whatever its types are.
void StrategicArea::orderBot(int side, const Route& route, int bot)
{
    Information* r = equipmentOf(botById(bot));
    if (!r)
        return;
    if (!r->hasPlugIn(IPTMobile))
        orderFixedBot(side, route, bot);
    else if (hasType(r->m_types, ITAir))
        orderAirBot(side, route, bot);
    else
        orderNormalBot(side, route, bot);
}

// The front of a longer route is the object that listed the bot, so it is skipped: {C, B, this}
// gives points in B and in this area. Unlike in orderNormalBot, path-finding does not test the
// points.
void StrategicArea::orderAirBot(int side, const Route& route, int botId)
{
    Bot* bot = botById(botId);
    Information* r = equipmentOf(bot);
    if (!r || !validSide(side))
        return;
    const bool helicopter = hasType(r->m_types, ITAirHeli);
    const float lift = helicopter ? kHelicopterLift : kAirLift;
    std::list<StrategicObject*> targets;
    if (route.empty())
        targets.push_back(this);
    else if (route.size() == 1)
        targets.push_back(route.front());
    else
        targets.assign(std::next(route.begin()), route.end());
    std::list<mox2::Vec3> waypoints;
    for (StrategicObject* o : targets) {
        mox2::Vec2 p;
        o->randomizePos(side, kPointScale, p);
        waypoints.emplace_back(p.x, groundHeight(p.x, p.y) + lift, p.y);
    }
    const float radius = std::min(m_radius[side - 1], kAirRadius);
    bot->setWaypoints(helicopter ? new WPAltitudeMoveTo(radius, 50.0f, 50.0f, kListId, waypoints)
                                 : new WPAltitudeMoveTo(radius, 120.0f, 50.0f, kListId, waypoints));
}

// Tests up to 20 random points for the vehicle, then settles for the fallback, which is not tested
// itself. The limit keeps an object without valid ground from holding the loop forever. Without
// path-finding the first draw is taken.
mox2::Vec3 StrategicArea::checkedPoint(StrategicObject* o, int side, int vehicle, const mox2::Pos2& fallback)
{
    IAIPathfinding* paths = IAIPathfinding::instance;
    mox2::Vec2 p;
    o->randomizePos(side, kPointScale, p);
    int tries = 0;
    while (paths && !paths->isValidPosition(vehicle, p)) {
        if (++tries >= kPointTries) {
            p = mox2::Vec2(fallback.x, fallback.y);
            break;
        }
        o->randomizePos(side, kPointScale, p);
    }
    return mox2::Vec3(p.x, groundHeight(p.x, p.y) + kGroundLift, p.y);
}

void StrategicArea::orderNormalBot(int side, const Route& route, int botId)
{
    Bot* bot = botById(botId);
    Information* r = equipmentOf(bot);
    if (!r || !validSide(side))
        return;
    // A bot that follows a player's order keeps its waypoints.
    if (AIRadio* radio = AIRadio::m_instance)
        if (radio->getMessageStrength(menu::RMLocalFollowMe, botId) != 0.0f ||
            radio->getMessageStrength(menu::RMPickup, botId) != 0.0f)
            return;
    // Twice the vehicle's radius widens the radius given to the waypoint list. For an object of
    // radius 40 and a vehicle of radius 3 it is 0.25 * 40 + 6 = 16.
    auto* physical = r->hasPlugIn(IPTPhysical) ? static_cast<IPIPhysical*>(r->getPlugIn(IPTPhysical)) : nullptr;
    const float b = physical ? 2.0f * physical->getRadius() : 0.0f;
    const int vehicle = pathVehicleOf(r);
    const int type = vehicleTypeOf(r);
    const mox2::Vec3& at = r->getPosition();
    WaypointAreaList waypoints;

    if (route.size() <= 1) {
        StrategicObject* o = route.empty() ? this : route.front();
        auto* area = dynamic_cast<StrategicArea*>(o);
        if (area && area->isLandingZoneUser(type)) {
            bot->setWaypoints(new WPBeachLanding(area->getClosestLandingZone(at), b, vehicle, bot));
            return;
        }
        waypoints.emplace_back(checkedPoint(o, side, vehicle, o->getOrderPos(vehicle, side)), m_id);
        bot->setWaypoints(new WPMoveTo(0.25f * o->getRadius(side) + b, kListId, waypoints));
        return;
    }
    // Goes with the last point added. The starting 1 is used if the first object already asks for
    // a landing, while the list is still empty.
    float w = 1.0f;
    bool first = true;
    for (StrategicObject* o : route) {
        auto* area = dynamic_cast<StrategicArea*>(o);
        // Tested before the first object is skipped, so a landing can start there too. It ends the
        // list, and objects behind it on the route get no points.
        if (area && area->isLandingZoneUser(type)) {
            bot->setWaypoints(
                new WPMoveToBeachLanding(area->getClosestLandingZone(at), w, vehicle, kBeachListId, waypoints, bot));
            return;
        }
        if (!first) {
            // The fallback is this area's order position, not the object's.
            waypoints.emplace_back(checkedPoint(o, side, vehicle, getOrderPos(vehicle, side)), o->getId());
            w = 0.25f * o->getRadius(side) + b;
        }
        first = false;
    }
    bot->setWaypoints(new WPMoveTo(w, kListId, waypoints));
}

// Uses the objects' order positions instead of random points. The last object alone sets the
// radius, without the vehicle's size that orderNormalBot adds.
void StrategicArea::orderFixedBot(int side, const Route& route, int botId)
{
    Bot* bot = botById(botId);
    if (!bot || !validSide(side))
        return;
    WaypointAreaList waypoints;
    auto add = [&](StrategicObject* o, int id) {
        const mox2::Pos2& p = o->getOrderPos(kFixedMap, side);
        waypoints.emplace_back(mox2::Vec3(p.x, groundHeight(p.x, p.y) + kGroundLift, p.y), id);
    };
    float radius = 0.0f;
    if (route.size() <= 1) {
        StrategicObject* o = route.empty() ? this : route.front();
        add(o, m_id);
        radius = 0.25f * o->getRadius(side);
    } else {
        for (auto it = std::next(route.begin()); it != route.end(); ++it)
            add(*it, (*it)->getId());
        radius = 0.25f * route.back()->getRadius(side);
    }
    bot->setWaypoints(new WPMoveTo(radius, kListId, waypoints));
}

} // namespace vorn::qz::ai
