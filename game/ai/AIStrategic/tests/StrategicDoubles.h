#pragma once
// Doubles for the strategic tests: a plain strategic object that is no area
// (gravity 0, the base's answers), a path finder with a chosen number of
// search maps and named vehicles, and an AI environment whose control points
// the test lays down.

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIStrategic/StrategicObject.h"

namespace vorn::mox2 {
inline bool operator==(const Pos2& a, const Pos2& b)
{
    return a.x == b.x && a.y == b.y;
}
inline std::ostream& operator<<(std::ostream& out, const Pos2& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}
} // namespace vorn::mox2

namespace vorn::qz::ai::test {

class PlainObject final : public StrategicObject {
public:
    PlainObject() : StrategicObject(5.0f)
    {
        m_position[0] = m_position[1] = mox2::Pos2(10.0f, 20.0f);
        m_radius[0] = m_radius[1] = 4.0f;
    }
    const mox2::Pos2& getOrderPos(int, int side) const override { return getPosition(side); }
    float updateTemperature(const Strategy*, int) override { return 0.0f; }
    void update(int, SAIMap*, ISAI*, bool& changed) override { changed = false; }
    float calculateDefenseNeed(int) override { return 0.0f; }
    float calculateAttackValue(int) override { return 0.0f; }
    float calculateAttackCost(int) override { return 0.0f; }
    bool isNeighbour(StrategicObject*) const override { return false; }
    bool hasNeighbourWithStatus(Status, int) const override { return false; }
    bool isNeighbouringObject(StrategicObject*) const override { return false; }
    bool hasNeighbouringObjectWithStatus(Status, int) const override { return false; }
    int getTacticalStatus(int) const override { return 0; }
    bool collectResources(int) override { return false; }
    int collectAdditionalResources(int, int) override { return 0; }
    bool releaseSurplus(int) override { return false; }
    bool retainBot(int, int) override { return false; }
    void setAsDirty(int) override {}
    void orderBot(int, const std::list<StrategicObject*>&, int) override {}

    void setWanted(int wanted, int assigned, int side)
    {
        m_wantedStrength[side - 1] = wanted;
        m_assignedStrength[side - 1] = assigned;
    }
};

// An area whose answers the test sets: the neighbours' statuses, the type
// flags, whether an update reports a change, its defence need and attack
// value and how many bots it can still collect; it counts the calls the
// strategic AI makes.
class ScriptedArea final : public StrategicObject {
public:
    ScriptedArea() : StrategicObject(0.0f) {}
    int getType() const override { return 0; }
    const mox2::Pos2& getOrderPos(int, int side) const override { return getPosition(side); }
    float updateTemperature(const Strategy* strategy, int) override
    {
        ++temperatureUpdates;
        lastStrategy = strategy;
        return 0.0f;
    }
    void update(int, SAIMap*, ISAI*, bool& changed) override
    {
        ++updates;
        changed = reportsChange;
    }
    float calculateDefenseNeed(int) override { return need; }
    float calculateAttackValue(int) override { return value; }
    float calculateAttackCost(int) override { return 0.0f; }
    bool isNeighbour(StrategicObject*) const override { return false; }
    bool hasNeighbourWithStatus(Status status, int) const override { return neighbours.count(status) != 0; }
    bool isNeighbouringObject(StrategicObject*) const override { return false; }
    bool hasNeighbouringObjectWithStatus(Status status, int) const override
    {
        return neighbouringObjects.count(status) != 0;
    }
    int getObjectTypeFlags() const override { return flags; }
    bool hasObjectTypeFlag(StrategicObjectType type) const override { return (flags & (1 << type)) != 0; }
    int getTacticalStatus(int) const override { return 0; }
    bool collectResources(int) override
    {
        ++collectCalls;
        return collectAnswer;
    }
    // Takes one bot each time while bots lasts; with a pool, from the pool
    // it shares with other areas, holding each bot taken as an assigned unit
    // of no strength (as a unit without strategic strengths is) and writing
    // itself into the log of takes.
    int collectAdditionalResources(int, int side) override
    {
        ++additionalCalls;
        int& from = pool ? *pool : bots;
        if (from <= 0)
            return 0;
        --from;
        if (pool) {
            getAssignedUnits(side).insert(10000 * (getId() + 1) + getNumberOfAssignedUnits(side));
            if (takes)
                takes->push_back(this);
            return 1;
        }
        m_assignedStrength[side - 1] += 1;
        return 1;
    }
    bool releaseSurplus(int) override { return false; }
    bool retainBot(int, int) override { return false; }
    void setAsDirty(int) override { ++dirtied; }
    void orderBot(int, const std::list<StrategicObject*>&, int) override {}

    float need = 0.0f;
    float value = 0.0f;
    bool collectAnswer = false;
    int collectCalls = 0;
    int additionalCalls = 0;
    int bots = 0;
    int* pool = nullptr;
    std::vector<const ScriptedArea*>* takes = nullptr;
    std::set<Status> neighbours;
    std::set<Status> neighbouringObjects;
    int flags = 0;
    bool reportsChange = false;
    int updates = 0;
    int temperatureUpdates = 0;
    int dirtied = 0;
    const Strategy* lastStrategy = nullptr;
};

// Search maps 0 .. n-1 named by the vehicles; positions with x < 0 are not
// valid for any map.
class MapsStub final : public PathfindingStub {
public:
    explicit MapsStub(std::vector<std::string> vehicles) : vehicles(std::move(vehicles)) {}
    int getNSearchMaps() override { return static_cast<int>(vehicles.size()); }
    int getNVehicles() override { return static_cast<int>(vehicles.size()); }
    const std::string& getVehicleName(int i) override { return vehicles.at(static_cast<std::size_t>(i)); }
    int getVehicleIndex(const std::string& name) override
    {
        for (std::size_t i = 0; i < vehicles.size(); ++i)
            if (vehicles[i] == name)
                return static_cast<int>(i);
        return -1;
    }
    using PathfindingStub::isValidPosition;
    bool isValidPosition(int, const mox2::Vec2& p) override { return p.x >= 0.0f; }
    std::vector<std::string> vehicles;
};

// Control points at ground positions, each with an owner; spawn groups of
// the teams at positions, eligible unless listed as closed; the ground a
// plane at height; the teleports asked for.
class PointsEnvironment final : public knowledgetest::FakeEnvironment {
public:
    using Vec2 = mox2::Vec2;
    using Vec3 = mox2::Vec3;
    std::list<int>& getSpawnPointList(int side) override { return teamGroups[side]; }
    const Vec3& getSpawnPointPosition(int group) const override
    {
        static const Vec3 nowhere;
        auto it = groupPositions.find(group);
        return it == groupPositions.end() ? nowhere : it->second;
    }
    bool isEligibleSpawnpoint(int side, int group) const override
    {
        auto it = teamGroups.find(side);
        return group != 0 && it != teamGroups.end() && closed.count(group) == 0 &&
               std::find(it->second.begin(), it->second.end(), group) != it->second.end();
    }
    void teleportBot(AIPlayer* player) override { teleported.push_back(player); }
    float getHeight(float, float) const override { return height; }
    // The empty vehicles an area finds: as many handles as listed for the
    // x of its position.
    using FakeEnvironment::getObjectsWithinRadius;
    void getObjectsWithinRadius(std::vector<unsigned>& out, const Vec3& centre, float, int, bool,
                                IAIInformationGridPredicate*) const override
    {
        auto it = emptiesAtX.find(centre.x);
        for (int i = 0; it != emptiesAtX.end() && i < it->second; ++i)
            out.push_back(static_cast<unsigned>(i + 1));
    }
    // A spawn group of the team at (x, 0, z).
    void addGroup(int team, int group, float x, float z)
    {
        teamGroups[team].push_back(group);
        groupPositions[group] = Vec3(x, 0.0f, z);
    }
    std::map<int, std::list<int>> teamGroups;
    std::map<int, Vec3> groupPositions;
    std::set<int> closed;
    std::map<float, int> emptiesAtX;
    std::vector<AIPlayer*> teleported;
    float height = 0.0f;

    int findControlPoint(const Vec2& min, const Vec2& centre) override
    {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2& p = points[i].first;
            if (min.x <= p.x && p.x <= 2.0f * centre.x - min.x && min.y <= p.y && p.y <= 2.0f * centre.y - min.y)
                return static_cast<int>(i);
        }
        return -1;
    }
    int getOwnerOfControlPoint(int index) override { return points.at(static_cast<std::size_t>(index)).second; }
    std::vector<std::pair<Vec2, int>> points;
};

} // namespace vorn::qz::ai::test

namespace vorn::qz::ai::test {

// Bots by id, each with its equipment record.
class BotsById final : public NullBotManager {
public:
    unsigned getBotCount() const override { return static_cast<unsigned>(bots.size()); }
    Bot* getBot(unsigned id) const override { return id < bots.size() ? bots[id].get() : nullptr; }
    // A bot whose equipment is a record of the types, with a unit view or
    // without; its id.
    int add(std::uint32_t types, bool unit)
    {
        auto& record = records.emplace_back(std::make_unique<InformationDummy>(mox2::Vec3(), 1, types));
        if (unit)
            record->addPlugIn(new knowledgetest::CountingView(IPTUnit, nullptr));
        const int id = static_cast<int>(bots.size());
        bots.push_back(std::make_unique<BotStub>(id, 1));
        bots.back()->setCurrentEquipment(pool.pool().allocateHandle(record.get()));
        return id;
    }
    knowledgetest::PoolScope pool;
    std::vector<std::unique_ptr<InformationDummy>> records;
    std::vector<std::unique_ptr<BotStub>> bots;
};

} // namespace vorn::qz::ai::test
