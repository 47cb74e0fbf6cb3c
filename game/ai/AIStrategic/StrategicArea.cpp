/*
 * Measures a rectangle of ground for one side at a time and turns the result into the figures a
 * strategic AI plans with. update() gathers the known records inside the rectangle, sums them
 * through measure() into a local Measure, then stores temperature, strengths, status and wanted
 * strength in per-side slots indexed by side - 1. updateTemperature(), calculateDefenseNeed() and
 * calculateAttackValue() read those slots, so they need an update() for the same side first.
 * Neighbour status feeds all three, which makes the results depend on how far the neighbouring
 * areas have been updated too. The remaining code handles type flags, landing zones, point tests
 * and the search for free vehicles.
 */
#include "game/ai/AIStrategic/StrategicArea.h"

#include <algorithm>
#include <cmath>

#include "core/math/FloatToInt.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIStrategic/Strategy.h"
#include "game/ai/AIStrategicMap/EnemyStatistics.h"
#include "game/ai/AIStrategicMap/RecordViews.h"
#include "game/objects/services/IGame.h"

namespace vorn::qz::ai {

namespace {

// The co-op play mode, in which a player-sensitive area ignores the local
// player.
constexpr int kCoopPlayMode = 4;
// Entry 0 of a unit's strategic strengths is read for an area being attacked or not held, entry 1
// for one being defended or held.
constexpr int kStrategicStrengths = 2;

// Distance on the ground: the y of a Vec2 carries the world's z, and height plays no part.
float distance(const mox2::Vec2& a, const mox2::Vec2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return std::sqrt(dx * dx + dz * dz);
}

int searchMaps()
{
    IAIPathfinding* paths = IAIPathfinding::instance;
    return paths ? paths->getNSearchMaps() : 0;
}

// A unit may list fewer strengths than are asked for; the missing ones count as 0 instead of
// reading past the end.
float strength(const std::vector<float>& values, std::size_t i)
{
    return i < values.size() ? values[i] : 0.0f;
}

// What one update gathers over the records in the rectangle.
struct Measure {
    // Security times temperature, summed over all measured records, units included.
    float T = 0.0f;
    // The share of T that comes from records without a unit view.
    float N = 0.0f;
    // Battle strength of occupied friendly units, weighted by security; E is the same for enemies.
    float F = 0.0f;
    float E = 0.0f;
    // Head counts that decide who takes the area. Primary air records are left out here, though
    // their strength still goes into F or E.
    int friends = 0;
    int enemies = 0;
    float battleSums[EnemyStatistics::kEntries] = {};
    int battleCounts[EnemyStatistics::kEntries] = {};
    float strategicSums[kStrategicStrengths] = {};
    int strategicCounts[kStrategicStrengths] = {};
    // Strategic strength of the enemies found, from which update() derives the strength the side
    // wants here.
    std::int32_t wanted = 0;
};

// Adds one record to the sums. A record without a unit view adds only temperature, and so does an
// unoccupied unit, so an empty tank warms the area but neither strengthens nor holds it. A unit
// whose side is neither friend nor enemy is treated alike.
void measure(Information* r, bool primary, ISAI* sai, bool owned, Measure& m)
{
    const float s = r->getSecurity();
    const float w = r->m_temperature;
    m.T += s * w;
    IPIUnit* unit = unitOf(r);
    if (!unit) {
        m.N += s * w;
        return;
    }
    float b = 0.0f;
    for (std::size_t i = 0; i < EnemyStatistics::kEntries; ++i)
        b += strength(unit->m_battleStrengths, i);
    if (!unitOccupied(r) || !sai)
        return;
    // An aircraft overhead can neither take an area nor keep it from being taken. The exception is
    // made for primary records only; secondary ones always count.
    const bool air = primary && hasType(r->m_types, ITAir);
    const int side = r->getSide();
    if (sai->isFriend(side)) {
        if (!air)
            ++m.friends;
        m.F += s * b;
    } else if (sai->isEnemy(side)) {
        if (!air)
            ++m.enemies;
        m.E += s * b;
        auto* physical = static_cast<IPIPhysical*>(r->getPlugIn(IPTPhysical));
        const int type = physical ? physical->getStrengthType() : 0;
        float battle[EnemyStatistics::kEntries];
        for (std::size_t i = 0; i < EnemyStatistics::kEntries; ++i)
            battle[i] = strength(unit->m_battleStrengths, i);
        // The strength type is used as an index into the sample arrays, so a value outside them is
        // left out of the statistics.
        if (type >= 0 && type < EnemyStatistics::kEntries)
            SampleHelper::addSample(battle, type, m.battleSums, m.battleCounts, EnemyStatistics::kEntries);
        const float strategic[kStrategicStrengths] = {strength(unit->m_strategicStrengths, 0),
                                                      strength(unit->m_strategicStrengths, 1)};
        SampleHelper::addSample(strategic, owned ? 0 : 1, m.strategicSums, m.strategicCounts, kStrategicStrengths);
        // One unit at a time: fractions of separate units never add up.
        m.wanted += mox2::clampedInt<std::int32_t>(strategic[owned ? 1 : 0]);
    }
}

bool anyWithStatus(const std::vector<StrategicObject*>& objects, Status status, int side)
{
    // The side is checked first because getStatus() would otherwise be asked for a side that does
    // not exist.
    return StrategicObject::validSide(side) &&
           std::any_of(objects.begin(), objects.end(), [&](StrategicObject* o) { return o->getStatus(side) == status; });
}

} // namespace

StrategicArea::StrategicArea(const std::string& name, mox2::Pos2 topLeftCorner, mox2::Pos2 position,
                             float basicTemperature)
    : StrategicObject(basicTemperature), m_topLeftCorner(topLeftCorner),
      m_orderPositions(static_cast<std::size_t>(std::max(searchMaps(), 0)), position), m_name(name)
{
    m_position[0] = m_position[1] = position;
    // The radius is half the diagonal: a corner 30 and 40 away from the position gives 50. It is
    // not recomputed when the position or the corner moves later.
    for (int i = 0; i < 2; ++i)
        m_radius[i] = distance(m_topLeftCorner, m_position[i]);
    m_vehicleSearchRadius = m_radius[0];
}

StrategicArea::~StrategicArea() = default;

int StrategicArea::setPosition(const mox2::Pos2& p)
{
    m_position[0] = m_position[1] = p;
    return 1;
}

bool StrategicArea::setOrderPos(int searchMap, const mox2::Pos2& p)
{
    if (searchMap < 0 || searchMap >= static_cast<int>(m_orderPositions.size()))
        return false;
    m_orderPositions[static_cast<std::size_t>(searchMap)] = p;
    return true;
}

const mox2::Pos2& StrategicArea::getOrderPos(int searchMap, int side) const
{
    if (searchMap >= 0 && searchMap < static_cast<int>(m_orderPositions.size()))
        return m_orderPositions[static_cast<std::size_t>(searchMap)];
    // A search map without an order position falls back to the area's position for that side.
    return getPosition(side);
}

// Scales the temperature that update() stored, by one factor per matching area type, one for the
// status and one for this area's id. The factors multiply, so a second call without an update()
// between them applies them twice.
float StrategicArea::updateTemperature(const Strategy* strategy, int side)
{
    if (!strategy)
        return getTemperature(side);
    const Status status = getStatus(side);
    const float* m = strategy->getStrategicObjectsModifiers(status);
    // The kinds of area (Flank to East) the area is flagged as.
    for (int type = 0; type <= strategicobject::East; ++type)
        if (hasObjectTypeFlag(static_cast<StrategicObjectType>(type)))
            scaleTemperatures(m[type], side);
    switch (status) {
    case Status::Owned:
        // A held area with a Hostile neighbour counts as front line, otherwise as safe; Neutral
        // neighbours make no difference here.
        scaleTemperatures(hasNeighbourWithStatus(Status::Hostile, side) ? m[strategicobject::Front]
                                                                        : m[strategicobject::Safe],
                          side);
        break;
    case Status::Hostile:
        scaleTemperatures(m[strategicobject::Enemy], side);
        break;
    case Status::Neutral:
        scaleTemperatures(m[strategicobject::Neutral], side);
        break;
    default:
        break;
    }
    scaleTemperatures(strategy->getSpecificStrategicObjectModifier(getId()), side);
    return getTemperature(side);
}

void StrategicArea::lookUpControlPoint()
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    // Without an environment the id keeps its value, and update() tries again as long as it is -1
    // and the flag is set.
    if (environment)
        m_controlPoint = environment->findControlPoint(m_topLeftCorner, m_position[0]);
}

int StrategicArea::setObjectTypeFlags(int flags)
{
    m_objectTypeFlags = flags;
    if (hasObjectTypeFlag(strategicobject::ControlPoint))
        lookUpControlPoint();
    return m_objectTypeFlags;
}

int StrategicArea::addObjectTypeFlag(StrategicObjectType type)
{
    m_objectTypeFlags |= static_cast<std::int32_t>(bit(type));
    if (type == strategicobject::ControlPoint)
        lookUpControlPoint();
    return m_objectTypeFlags;
}

int StrategicArea::toggleObjectTypeFlag(StrategicObjectType type)
{
    m_objectTypeFlags ^= static_cast<std::int32_t>(bit(type));
    return m_objectTypeFlags;
}

bool StrategicArea::isNeighbour(StrategicObject* o) const
{
    return std::find(m_neighbours.begin(), m_neighbours.end(), o) != m_neighbours.end();
}

bool StrategicArea::isNeighbouringObject(StrategicObject* o) const
{
    return std::find(m_neighbouringObjects.begin(), m_neighbouringObjects.end(), o) != m_neighbouringObjects.end();
}

void StrategicArea::getNeighbourOffsets(int side, std::vector<mox2::Vec2>& out)
{
    if (!validSide(side))
        return;
    const mox2::Pos2& own = getPosition(side);
    for (StrategicObject* n : m_neighbours) {
        if (!n)
            continue;
        const mox2::Pos2& p = n->getPosition(side);
        // Offsets run from this area to the neighbour and are appended; what out already holds
        // stays. From (100, 100) to a neighbour at (160, 80) gives (60, -20).
        out.emplace_back(p.x - own.x, p.y - own.y);
    }
}

bool StrategicArea::hasNeighbourWithStatus(Status status, int side) const
{
    return anyWithStatus(m_neighbours, status, side);
}

bool StrategicArea::hasNeighbouringObjectWithStatus(Status status, int side) const
{
    return anyWithStatus(m_neighbouringObjects, status, side);
}

void StrategicArea::removeAllNeighbours()
{
    m_neighbours.clear();
    m_neighbouringObjects.clear();
    m_landingZones.clear();
}

bool StrategicArea::localPlayerInside() const
{
    // In co-op, or before game and player manager exist, the player never counts as inside.
    if (!qz::game || static_cast<int>(qz::game->getGamePlayMode()) == kCoopPlayMode || !mox2::world::playerManager)
        return false;
    mox2::world::IPlayer* player = mox2::world::playerManager->getLocalHumanPlayer();
    mox2::world::IObject* vehicle = player ? player->getVehicle() : nullptr;
    if (!vehicle)
        return false;
    const mox2::Vec3& at = vehicle->getAbsolutePosition();
    return isInside(mox2::Vec2(at.x, at.z));
}

// Runs in a fixed order: assigned strength, measuring, adjustments to the strengths, status,
// statistics, wanted strength. Later steps use what earlier ones stored, such as the friend ratio
// in the wanted strength.
void StrategicArea::update(int side, SAIMap*, ISAI* sai, bool& statusChanged)
{
    statusChanged = false;
    if (!validSide(side))
        return;
    const int i = side - 1;
    m_assignedStrength[i] = 0;
    if (hasObjectTypeFlag(strategicobject::ControlPoint) && m_controlPoint == -1)
        lookUpControlPoint();

    if (IBotManager* bots = IBotManager::instance) {
        const bool attack = m_attack[i];
        for (std::int32_t id : m_assignedUnits[i]) {
            // Ids are signed here but unsigned in the manager, so a negative one must be dropped
            // before the cast.
            Bot* bot = id >= 0 ? bots->getBotFromId(static_cast<unsigned>(id)) : nullptr;
            Information* r = bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr;
            IPIUnit* unit = r ? unitOf(r) : nullptr;
            if (unit)
                m_assignedStrength[i] += mox2::clampedInt<std::int32_t>(
                    strength(unit->m_strategicStrengths, attack ? 0 : 1));
        }
    }

    // The status from before this pass: measure() needs it to choose between attack and defence
    // strengths, and the new status is known only after measuring.
    const bool owned = m_status[i] == Status::Owned;
    Measure m;
    const mox2::Vec2 minimum = m_topLeftCorner;
    // The position is the centre, so the far corner mirrors the near one: corner (100, 200) and
    // position (150, 260) give (200, 320).
    const mox2::Vec2 maximum(2.0f * m_position[i].x - m_topLeftCorner.x, 2.0f * m_position[i].y - m_topLeftCorner.y);
    std::vector<std::uint32_t>& handles = m_measured;
    handles.clear();
    if (IAIEnvironment* environment = IAIEnvironment::instance) {
        // Reads four grids: those of side 0 and of the asking side, each once with units and once
        // without.
        for (const auto& [gridSide, units] : {std::pair{0, true}, {0, false}, {side, true}, {side, false}})
            if (IAIInformationGrid* grid = environment->getInformationGrid(gridSide, units))
                grid->getInformationWithinRectangle(minimum, maximum, handles, nullptr);
    }
    for (std::uint32_t h : handles) {
        Information* r = resolveInformation(h);
        // A handle that no longer resolves to a record is passed over.
        if (!r)
            continue;
        measure(r, true, sai, owned, m);
        AIObject* object = r->m_object;
        if (!object)
            continue;
        int it = 0;
        // The secondary objects of a record are measured as records of their own, through the
        // information this side has on them. The first one without such information ends the walk
        // for this object.
        for (AIObject* o = object->getFirstSecondaryObject(it); o; o = object->getSecondaryObject(it)) {
            Information* secondary = resolveInformation(static_cast<std::uint32_t>(o->getInformation(side)));
            if (!secondary)
                break;
            measure(secondary, false, sai, owned, m);
        }
    }

    // Taken before the adjustments below, so a radio request or a nearby player changes the
    // strengths but not the ratio. F 30 and E 10 give 0.75; with no strength at all it is 0
    // instead of a division by zero.
    const float friendRatio = m.F + m.E > 0.0f ? m.F / (m.F + m.E) : 0.0f;
    if (m_reinforcementRequested) {
        AIRadio* radio = AIRadio::m_instance;
        // While the request lasts, the huge enemy strength lifts the defence need of a held area
        // far above the others. Once the radio reports nothing above 0, the flag drops and the
        // measured strength counts again.
        if (radio && radio->getReinforcementRequest(m_id, side) > 0.0f)
            m.E = 1e9f;
        else
            m_reinforcementRequested = false;
    }
    if (m_playerSensitive && localPlayerInside()) {
        // Both strengths grow by the same factor, so the area gains weight without favouring a
        // side.
        m.E *= m_playerSensitivity;
        m.F *= m_playerSensitivity;
    }
    m_temperature[i] = m.T + m_basicTemperature;
    m_nonUnitTemperature[i] = m.N + m_basicTemperature;
    m_enemyStrength[i] = m.E;
    m_friendRatio[i] = friendRatio;
    m_friendStrength[i] = m.F;

    const Status old = m_status[i];
    Status now = old;
    // A known control point alone decides the status, and the head counts are ignored. Owner 0
    // means Neutral.
    if (m_controlPoint != -1) {
        IAIEnvironment* environment = IAIEnvironment::instance;
        const int owner = environment ? environment->getOwnerOfControlPoint(m_controlPoint) : 0;
        now = owner == side ? Status::Owned : owner != 0 ? Status::Hostile : Status::Neutral;
    } else if (m_takeable[i] && m.friends >= 1 && m.enemies == 0) {
        now = Status::Owned;
    } else if (m_takeable[1 - i] && m.enemies >= 1 && m.friends == 0) {
        now = Status::Hostile;
    }
    m_status[i] = now;
    // Only gaining or losing the area is reported; a change from Neutral to Hostile is not.
    statusChanged = (old == Status::Owned) != (now == Status::Owned);

    m_battleStatistics[i]->sample(m.battleSums, m.battleCounts, EnemyStatistics::kEntries);
    m_strategicStatistics[i]->sample(m.strategicSums, m.strategicCounts, kStrategicStrengths);

    // At least 1, so that an area without known enemies still asks for some strength.
    const float x = std::max(static_cast<float>(m.wanted), 1.0f);
    // The curve lowers demand as the ratio rises, and areas not held ask for a quarter more. With
    // x 4 and a curve value of 0.5, a held area wants 1.5 x 4 = 6 and another 1.5 x 1.25 x 4 = 7.5
    // before conversion to an integer.
    if (now == Status::Owned)
        m_wantedStrength[i] = mox2::clampedInt<std::int32_t>((2.0f - SCurve::calculate(m_defenceRatio[i])) * x);
    else
        m_wantedStrength[i] =
            mox2::clampedInt<std::int32_t>((2.0f - SCurve::calculate(m_friendRatio[i])) * 1.25f * x);
}

float StrategicArea::calculateDefenseNeed(int side)
{
    if (!validSide(side) || m_status[side - 1] != Status::Owned)
        return 0.0f;
    const int i = side - 1;
    // With a curve value of 0.5, enemy strength 20 and temperature 20 this is 60. A Hostile
    // neighbour makes it 90; a Neutral one makes it 75, but only if no neighbour is Hostile.
    const float n = (2.0f - SCurve::calculate(m_defenceRatio[i])) * (m_enemyStrength[i] + m_temperature[i]);
    if (hasNeighbourWithStatus(Status::Hostile, side))
        return n * 1.5f;
    if (hasNeighbourWithStatus(Status::Neutral, side))
        return n * 1.25f;
    return n;
}

float StrategicArea::calculateAttackValue(int side)
{
    if (!validSide(side))
        return 0.0f;
    const int i = side - 1;
    float v = 0.0f;
    // Only an area next to held ground earns a value. Others, and those already held, keep 0 and
    // come out as minus their attack cost.
    if (m_status[i] != Status::Owned && hasNeighbourWithStatus(Status::Owned, side)) {
        v = (1.0f + m_defenceRatio[i]) * m_temperature[i];
        // A Hostile neighbour means no bonus. Defence ratio 0.5 and temperature 40 give 60, raised
        // to 90 with a Neutral neighbour and to 75 with neither kind.
        if (!hasNeighbourWithStatus(Status::Hostile, side))
            v *= hasNeighbourWithStatus(Status::Neutral, side) ? 1.5f : 1.25f;
    }
    return v - calculateAttackCost(side);
}

float StrategicArea::calculateAttackCost(int side)
{
    if (!validSide(side))
        return 0.0f;
    const int i = side - 1;
    // Slot 1 is the one measure() samples into while the area is not held. With 8 there and a
    // defence ratio of 0.5, c is 1.25 x 8 = 10; a friend ratio of 0.2 then brings the cost to 12.
    const float c = (1.5f - 0.5f * m_defenceRatio[i]) * m_strategicStatistics[i]->values[1];
    return c + m_friendRatio[i] * c;
}

float StrategicArea::gravity(float d, int side)
{
    if (!validSide(side))
        return 0.0f;
    const float r = m_radius[side - 1];
    // The pull stays flat within a distance of 1, which avoids dividing by zero at the centre.
    // Radius 50 gives 50 there and 2 at a distance of 5.
    return d <= 1.0f ? r : r / (d * d);
}

float StrategicArea::gravity(const mox2::Vec2& p, int side)
{
    if (!validSide(side))
        return 0.0f;
    return gravity(distance(p, m_position[side - 1]), side);
}

float StrategicArea::gravity(const mox2::Vec3& v, int side)
{
    return gravity(mox2::Vec2(v.x, v.z), side);
}

float StrategicArea::getXExtent(int side) const
{
    // The position lies in the middle, so the full width is twice its distance from the corner.
    return validSide(side) ? 2.0f * (m_position[side - 1].x - m_topLeftCorner.x) : 0.0f;
}

float StrategicArea::getYExtent(int side) const
{
    return validSide(side) ? 2.0f * (m_position[side - 1].y - m_topLeftCorner.y) : 0.0f;
}

std::string StrategicArea::attachLandingZone(const std::string& name)
{
    AILandingZoneManager* zones = AILandingZoneManager::m_instance;
    AILandingZone* zone = zones ? zones->getAILandingZone(name) : nullptr;
    if (!zone)
        return "No zone by that name found";
    // Only the pointer is kept, and the list is not searched first: a zone attached twice appears
    // twice, and detachLandingZone() removes both entries.
    m_landingZones.push_back(zone);
    return zone->getName();
}

// Searches by the zone's own id, unlike the overload that takes a place in the list. That place
// comes back in index, or -1 together with null.
AILandingZone* StrategicArea::getLandingZone(int id, int& index)
{
    for (std::size_t i = 0; i < m_landingZones.size(); ++i)
        if (m_landingZones[i]->getId() == id) {
            index = static_cast<int>(i);
            return m_landingZones[i];
        }
    index = -1;
    return nullptr;
}

std::string StrategicArea::listLandingZones() const
{
    std::string list;
    for (const AILandingZone* zone : m_landingZones)
        list += zone->getName() + "\n";
    return list;
}

AILandingZone* StrategicArea::getClosestLandingZone(const mox2::Pos2& p)
{
    AILandingZone* best = nullptr;
    // Compared with squared distances, so a zone farther than about 31,600 units is not found. On
    // a tie the zone attached first wins.
    float bestDistance = 1e9f;
    for (AILandingZone* zone : m_landingZones) {
        const float d = zone->getDistanceSqr(p);
        if (d < bestDistance) {
            bestDistance = d;
            best = zone;
        }
    }
    return best;
}

AILandingZone* StrategicArea::getClosestLandingZone(const mox2::Vec3& v)
{
    return getClosestLandingZone(mox2::Pos2(v.x, v.z));
}

void StrategicArea::detachLandingZone(const AILandingZone* zone)
{
    std::erase(m_landingZones, zone);
}

bool StrategicArea::isInside(const mox2::Vec2& p) const
{
    const mox2::Pos2& c = m_position[0];
    // A player-sensitive area is a circle around its position instead of the rectangle, and its
    // edge is outside: with a radius of 40, a point exactly 40 away does not count.
    if (m_playerSensitive)
        return distance(p, c) < m_playerRadi;
    return m_topLeftCorner.x <= p.x && p.x <= 2.0f * c.x - m_topLeftCorner.x && m_topLeftCorner.y <= p.y &&
           p.y <= 2.0f * c.y - m_topLeftCorner.y;
}

bool StrategicArea::isInside(const mox2::Vec3& v)
{
    return isInside(mox2::Vec2(v.x, v.z));
}

void StrategicArea::getKnownEmptyVehicles(std::vector<std::uint32_t>& out, int side) const
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    if (!environment || !validSide(side))
        return;
    FreeUnitPred free(side);
    const mox2::Pos2& p = m_position[side - 1];
    // Searches a circle around the position, not the rectangle. The predicate lives on the stack
    // and carries the side, whose knowledge decides which seats are free.
    environment->getObjectsWithinRadius(out, mox2::Vec3(p.x, 0.0f, p.y), m_vehicleSearchRadius, side, true, &free);
}

void StrategicArea::getKnownEmptyVehicles(std::list<std::uint32_t>& out, int side)
{
    std::vector<std::uint32_t> found;
    getKnownEmptyVehicles(found, side);
    // Appends, so vehicles gathered from several areas can share one list.
    out.insert(out.end(), found.begin(), found.end());
}

bool FreeUnitPred::includeInformation(Information* r)
{
    if (!r || !r->hasPlugIn(IPTMobile) || !r->hasPlugIn(IPTUnit))
        return false;
    if (hasType(r->m_types, ITNaval) || hasType(r->m_types, ITSoldier))
        return false;
    // A free main seat settles it without looking at the secondary objects.
    if (!unitOccupied(r))
        return true;
    AIObject* object = r->m_object;
    if (!object)
        return false;
    int it = 0;
    for (AIObject* o = object->getFirstSecondaryObject(it); o; o = object->getSecondaryObject(it)) {
        Information* secondary = resolveInformation(static_cast<std::uint32_t>(o->getInformation(m_side)));
        // Without this side's information on a secondary object the vehicle is refused, even if a
        // later seat might be free.
        if (!secondary)
            return false;
        // A tank with its driver aboard still qualifies when, for example, a separate gun position
        // is a unit of its own and unoccupied.
        if (secondary->hasPlugIn(IPTUnit) && !unitOccupied(secondary))
            return true;
    }
    return false;
}

} // namespace vorn::qz::ai
