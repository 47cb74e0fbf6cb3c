#pragma once
// A strategic area: a rectangle on the ground, [topLeftCorner,
// 2 x position - topLeftCorner] for a side, bounds included, that a level's
// AI script lays over the map. Each side's strategic AI measures it once per
// object pass (temperature, friendly and enemy strength, who holds it, how
// much strength it wants) and reads its defence need and attack value; bots
// ask whether they stand inside it. Neighbours and landing zones are plain
// pointers: the manager owns the areas, the landing-zone manager the zones.

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/ai/AIKnowledge/IAIInformationGrid.h"
#include "game/ai/AIStrategic/StrategicObject.h"
#include "game/ai/AIStrategicMap/AreaAssignment.h"

namespace vorn::qz::ai {

class AILandingZone;
class Information;

// Orders objects by their id, so that every walk over the routing caches
// comes in the same order.
struct ById {
    bool operator()(const StrategicObject* a, const StrategicObject* b) const { return a->getId() < b->getId(); }
};

class StrategicArea final : public StrategicObject, public AIStrategicArea {
public:
    static constexpr int kTacticalStatus = 25;

    StrategicArea(const std::string& name, mox2::Pos2 topLeftCorner, mox2::Pos2 position, float basicTemperature);
    ~StrategicArea() override;

    int getType() const override { return 0; }
    using StrategicObject::getPosition;
    using StrategicObject::setPosition;
    // Both sides; order positions and radii keep their values.
    int setPosition(const mox2::Pos2& p);
    int setTopLeftCorner(const mox2::Pos2& p)
    {
        m_topLeftCorner = p;
        return 1;
    }
    const mox2::Pos2& getTopLeftCorner() const override { return m_topLeftCorner; }
    const std::string& getName() const { return m_name; }

    // Without path finding an area has no order positions.
    bool setOrderPos(int searchMap, const mox2::Pos2& p);
    const mox2::Pos2& getOrderPos(int searchMap, int side) const override;

    float updateTemperature(const Strategy* strategy, int side) override;
    void update(int side, SAIMap* map, ISAI* sai, bool& statusChanged) override;
    float calculateDefenseNeed(int side) override;
    float calculateAttackValue(int side) override;
    float calculateAttackCost(int side) override;

    void addNeighbour(StrategicObject* o) { m_neighbours.push_back(o); }
    void addNeighbouringObject(StrategicObject* o) { m_neighbouringObjects.push_back(o); }
    bool isNeighbour(StrategicObject* o) const override;
    bool hasNeighbourWithStatus(Status status, int side) const override;
    void getNeighbourOffsets(int side, std::vector<mox2::Vec2>& out) override;
    bool isNeighbouringObject(StrategicObject* o) const override;
    bool hasNeighbouringObjectWithStatus(Status status, int side) const override;
    const std::vector<StrategicObject*>& getNeighbours() const { return m_neighbours; }
    const std::vector<StrategicObject*>& getNeighbouringObjects() const { return m_neighbouringObjects; }
    // Neighbours, neighbouring objects and attached landing zones.
    void removeAllNeighbours();

    int getObjectTypeFlags() const override { return m_objectTypeFlags; }
    bool hasObjectTypeFlag(StrategicObjectType type) const override
    {
        return (static_cast<std::uint32_t>(m_objectTypeFlags) & bit(type)) != 0;
    }
    bool hasObjectTypeFlags(int mask) const override { return (m_objectTypeFlags & mask) == mask; }
    // The ControlPoint bit looks the control point up again.
    int setObjectTypeFlags(int flags);
    int addObjectTypeFlag(StrategicObjectType type);
    // Flips the bit; the control point stays.
    int toggleObjectTypeFlag(StrategicObjectType type);
    // Straight to 0: the control point stays as it is.
    void clearObjectTypeFlags() { m_objectTypeFlags = 0; }
    int getControlPoint() const { return m_controlPoint; }

    int getTacticalStatus(int side) const override { return validSide(side) ? m_tacticalStatus[side - 1] : 0; }

    // Collecting, keeping and ordering bots.
    using Route = std::list<StrategicObject*>;
    using DistanceList = std::list<std::pair<float, StrategicObject*>>;
    using Routes = std::map<StrategicObject*, Route, ById>;
    using Distances = std::map<StrategicObject*, float, ById>;

    bool collectResources(int side) override;
    int collectAdditionalResources(int count, int side) override;
    bool releaseSurplus(int side) override;
    bool retainBot(int side, int bot) override;
    void setAsDirty(int side) override;
    void orderBot(int side, const Route& route, int bot) override;
    void orderAirBot(int side, const Route& route, int bot);
    void orderNormalBot(int side, const Route& route, int bot);
    void orderFixedBot(int side, const Route& route, int bot);

    // The shortest routes to this area over the neighbours, for the
    // vehicle groups of the mask: an edge into a Neutral object counts 1.1
    // times its length, into a Hostile one 5 times.
    void getDistances(int side, DistanceList& out, Routes& routes, Distances& distances, std::uint32_t groupMask);
    // The candidate sources of the side over all groups, merged again when
    // a search behind them is redone; the searches are cached until
    // setAsDirty.
    void validateDistances(int side);
    void validateDistances(int side, int group);
    void insertUnitDistances(int side, int group);
    void cleanUnitDistances(int side, int group);
    const std::list<AreaDistanceInfo>& getUnitDistances(int side) const { return m_unitDistances[side == 2]; }
    // The cached route from the object for the group; null for none.
    const Route* getRoute(int side, int group, StrategicObject* from) const;
    bool isGroupDirty(int side, int group) const;

    // radius[side] within a distance of 1, else radius / d^2.
    virtual float gravity(float distance, int side);
    float gravity(const mox2::Vec3& v, int side) override;
    float gravity(const mox2::Vec2& p, int side) override;

    float getXExtent(int side) const override;
    float getYExtent(int side) const override;

    // The name of the zone attached, or "No zone by that name found".
    std::string attachLandingZone(const std::string& name);
    AILandingZone* getLandingZone(int index) { return m_landingZones[static_cast<std::size_t>(index)]; }
    AILandingZone* getLandingZone(int id, int& index);
    std::vector<AILandingZone*>& getLandingZones() { return m_landingZones; }
    const std::vector<AILandingZone*>& getLandingZones() const { return m_landingZones; }
    std::string listLandingZones() const;
    AILandingZone* getClosestLandingZone(const mox2::Pos2& p);
    AILandingZone* getClosestLandingZone(const mox2::Vec3& v);
    // A landing-zone manager that deletes a zone detaches it first.
    void detachLandingZone(const AILandingZone* zone);
    void addToLandingZoneUsers(int vehicleType) { m_landingZoneUsers |= bit(vehicleType); }
    bool isLandingZoneUser(int vehicleType) const { return (m_landingZoneUsers & bit(vehicleType)) != 0; }

    bool isInside(const mox2::Vec2& p) const;
    bool isInside(const mox2::Vec3& v) override;
    void getKnownEmptyVehicles(std::vector<std::uint32_t>& out, int side) const;
    void getKnownEmptyVehicles(std::list<std::uint32_t>& out, int side) override;

    void setTakeable(bool takeable, int side)
    {
        if (validSide(side))
            m_takeable[side - 1] = takeable;
    }
    bool isTakeable(int side) const { return validSide(side) && m_takeable[side - 1]; }

    bool m_showNeighbours = false;
    float m_vehicleSearchRadius;
    bool m_playerSensitive = false;
    float m_playerSensitivity = 2.0f;
    float m_playerRadi = 40.0f;
    // Set by the radio when a human player asks for reinforcement here.
    bool m_reinforcementRequested = false;

private:
    void lookUpControlPoint();
    bool localPlayerInside() const;
    // One group's search results for a side.
    struct RoutingCache {
        bool dirty = true;
        DistanceList distanceList;
        Routes routes;
        Distances distances;
    };
    RoutingCache* cache(int side, int group);
    // Collects from the candidates; count < 0 collects for the wanted
    // strength, else up to count bots (at least one).
    int collect(int side, int count);
    // A random point of o that the path finder takes for the vehicle, else
    // the fallback.
    mox2::Vec3 checkedPoint(StrategicObject* o, int side, int vehicle, const mox2::Pos2& fallback);

    mox2::Pos2 m_topLeftCorner;
    std::vector<mox2::Pos2> m_orderPositions;
    std::vector<StrategicObject*> m_neighbours;
    std::vector<StrategicObject*> m_neighbouringObjects;
    std::string m_name;
    std::int32_t m_objectTypeFlags = 0;
    std::int32_t m_controlPoint = -1;
    std::int32_t m_tacticalStatus[2] = {kTacticalStatus, kTacticalStatus};
    std::vector<AILandingZone*> m_landingZones;
    std::uint32_t m_landingZoneUsers = 0;
    bool m_takeable[2] = {true, true};
    std::vector<RoutingCache> m_routing[2];
    std::list<AreaDistanceInfo> m_unitDistances[2];
    // The number of groups last merged into the list; -1 once it was changed
    // by hand or never merged.
    int m_mergedGroups[2] = {-1, -1};
    // The records an update measures, kept so that no update allocates.
    std::vector<std::uint32_t> m_measured;
};

// Accepts records of vehicles known to a side that have a free seat: a
// mobile and a unit view, neither naval nor a soldier, and an unoccupied unit
// on the record or on one of its secondary objects.
class FreeUnitPred final : public IAIInformationGridPredicate {
public:
    explicit FreeUnitPred(int side) : m_side(side) {}
    bool includeInformation(Information* r) override;

private:
    int m_side;
};

} // namespace vorn::qz::ai
