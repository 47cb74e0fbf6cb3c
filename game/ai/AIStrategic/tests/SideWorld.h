#pragma once
// A small world for side 1's strategic AI and its bots: areas A, B and C in
// a row of neighbours (A - B - C, 100 apart on the x axis, each 20 wide),
// the AI environment with its spawn groups, a bot manager whose bots keep
// what they are given (waypoint lists, spawn targets, the transition phase)
// and whose equipment records carry unit, mobile and information types, the
// settings, timer, path finder and radio, and the AI main object that hands
// out the side's strategic AI. The areas belong to the strategic object
// manager, which the world empties before and after.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/math/Random.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBase/tests/NullRadio.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIStrategic/SAI.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "StrategicDoubles.h"

namespace vorn::qz::ai::test {

class BotSettings final : public knowledgetest::FakeAISettings {
public:
    int getMaxNBots() override { return maxBots; }
    bool isRespawnAllowed(int side) override { return side == 1 || side == 2 ? respawn[side - 1] : false; }
    void setBotsHaveSpawnedSide1(bool on) override { spawned[0] = on; }
    void setBotsHaveSpawnedSide2(bool on) override { spawned[1] = on; }
    int getNumberOfVehicleGroups() override { return groups; }
    // Vehicle types map to groups; others are group 0.
    int getVehicleGroup(int type) override
    {
        auto it = groupOf.find(type);
        return it == groupOf.end() ? 0 : it->second;
    }
    float getArmourClassValue(int i) override { return i >= 0 && i < 6 ? armour[i] : 0.0f; }

    int maxBots = 16;
    bool respawn[2] = {true, true};
    bool spawned[2] = {};
    int groups = 1;
    std::map<int, int> groupOf;
    float armour[6] = {1, 1, 1, 1, 1, 1};
};

// Keeps the lists and targets it is given.
class SideBot final : public BotStub {
public:
    using BotStub::BotStub;
    void setWaypoints(WaypointList* list) override
    {
        owned.reset(list);
        waypoints = list;
        ++orders;
    }
    int getSpawnPoint() const override { return spawnPoint; }
    int getSpawnKit() const override { return spawnKit; }
    void setSpawnTarget(int group, int kit) override
    {
        targetGroup = group;
        targetKit = kit;
    }
    void setIsInTransitionPhase(bool on) override { transition = on; }
    bool isInTransitionPhase() const override { return transition; }
    std::list<SpottedObject*>& getSpottedEnemyObjects() override { return spotted; }

    std::unique_ptr<WaypointList> owned;
    int orders = 0;
    int spawnPoint = 0;
    int spawnKit = 0;
    int targetGroup = -99;
    int targetKit = -99;
    bool transition = false;
    std::list<SpottedObject*> spotted;
};

// Bots by id, each with its own equipment record.
class SideBots final : public NullBotManager {
public:
    unsigned getBotCount() const override { return static_cast<unsigned>(bots.size()); }
    Bot* getBot(unsigned id) const override { return id < bots.size() ? bots[id].get() : nullptr; }

    // A bot of the side at the position whose record has the information
    // types, a unit view with the strategic strengths (attack, defence) and,
    // when mobile, a mobile view; its id.
    int add(int side, const mox2::Vec3& at, std::uint32_t types, float attack, float defence, bool mobile = true)
    {
        auto& record = records.emplace_back(std::make_unique<InformationDummy>(at, side, types));
        auto* unit = new IPIUnit(record.get());
        unit->m_strategicStrengths = {attack, defence};
        unit->m_battleStrengths.assign(6, 0.0f);
        record->addPlugIn(unit);
        if (mobile)
            record->addPlugIn(new IPIMobileDummy(record.get(), mox2::Vec3()));
        const int id = static_cast<int>(bots.size());
        bots.push_back(std::make_unique<SideBot>(id, side));
        bots.back()->setCurrentEquipment(pool.pool().allocateHandle(record.get()));
        return id;
    }
    SideBot& operator[](int id) { return *bots.at(static_cast<std::size_t>(id)); }
    InformationDummy& record(int id) { return *records.at(static_cast<std::size_t>(id)); }

    knowledgetest::PoolScope pool;
    std::vector<std::unique_ptr<InformationDummy>> records;
    std::vector<std::unique_ptr<SideBot>> bots;
};

// Tells of the bots that follow a player's pickup order.
class OrderRadio final : public NullRadio {
public:
    float getMessageStrength(menu::RadioMessage kind, int bot) const override
    {
        return kind == menu::RMPickup && pickups.count(bot) ? 1.0f : 0.0f;
    }
    std::set<int> pickups;
};

class SideMain final : public AIMainStub {
public:
    ISAI* getSAI(int side) override { return side == 1 ? one : side == 2 ? two : nullptr; }
    ISAI* one = nullptr;
    ISAI* two = nullptr;
};

class SideWorld {
public:
    SideWorld()
    {
        objects()->reset();
        mox2::Rand.mState = 12345;
        A = area("A", 0.0f);
        B = area("B", 100.0f);
        C = area("C", 200.0f);
        link(A, B);
        link(B, A);
        link(B, C);
        link(C, B);
        main.one = &sai;
    }
    ~SideWorld() { objects()->reset(); }
    SideWorld(const SideWorld&) = delete;
    SideWorld& operator=(const SideWorld&) = delete;

    static StrategicObjectManager* objects() { return StrategicObjectManager::getInstance(); }
    // An area 20 wide centred at (x, 0).
    StrategicArea* area(const std::string& name, float x)
    {
        objects()->create(name, mox2::Pos2(x - 10.0f, -10.0f), mox2::Pos2(x, 0.0f), 1.0f, "");
        return objects()->getActiveArea();
    }
    // from gets to as a neighbour, as the manager's command does it.
    static void link(StrategicArea* from, StrategicArea* to)
    {
        from->addNeighbour(to);
        to->addNeighbouringObject(from);
    }
    // A soldier of side 1 standing in the area (no mobile view: ordered
    // like a fixed weapon unless mobile).
    int soldier(StrategicArea* at, float attack = 1.0f, float defence = 1.0f, std::uint32_t types = 1u << ITSoldier)
    {
        const mox2::Pos2& p = at->getPosition(1);
        return bots.add(1, mox2::Vec3(p.x, 0.0f, p.y), types, attack, defence);
    }
    // Registers the pending bots through the preparation.
    void prepare() { sai.prepareUpdate(); }

    knowledgetest::FakeAITimer timer;
    BotSettings settings;
    PointsEnvironment environment;
    MapsStub paths{{"infantry", "tank"}};
    OrderRadio radio;
    SideBots bots;
    SideMain main;
    SAI sai{1, 1, 1, mox2::Vec2(0.0f, 0.0f), mox2::Vec2(300.0f, 300.0f)};
    StrategicArea* A = nullptr;
    StrategicArea* B = nullptr;
    StrategicArea* C = nullptr;
};

} // namespace vorn::qz::ai::test
