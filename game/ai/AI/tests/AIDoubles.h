#pragma once
// Stand-ins for the AI parts that the AI main object drives: a wall clock
// the test sets, bots that keep the waypoints and orders they are given, a
// bot manager that records its budgets and the bots it added, strategic AIs
// that record theirs, and path finding that records its A* count or its
// set-up calls.

#include <sys/time.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/modes/SubChallenge.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/tests/PlayerTestSupport.h"

namespace aitest {

using namespace vorn;
using namespace vorn::qz::ai;

// The clock AIMain reads; a test moves it.
inline timeval& fakeNow()
{
    static timeval now{1000, 0};
    return now;
}
inline timeval readFakeNow()
{
    return fakeNow();
}
inline void advanceFakeNow(double seconds)
{
    const long long micros = static_cast<long long>(fakeNow().tv_sec) * 1000000 + fakeNow().tv_usec +
                             static_cast<long long>(seconds * 1e6);
    fakeNow().tv_sec = static_cast<time_t>(micros / 1000000);
    fakeNow().tv_usec = static_cast<suseconds_t>(micros % 1000000);
}

// A live, connected player of a team in the vehicle the test chooses.
class PlayerInVehicle : public vorn::qz::QZPlayer {
public:
    PlayerInVehicle(int id, mox2::world::IObject* vehicle, int team = 1) : vehicle(vehicle)
    {
        setId(id);
        setTeam(team);
        setIsAlive(true);
        setIsConnected(true);
    }
    mox2::world::IObject* getVehicle() override { return vehicle; }
    mox2::world::IObject* vehicle;
};

// A camera whose world object is the test's.
class CameraDouble : public playertest::FakeCamera {
public:
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == mox2::world::IID_IObject ? object : nullptr;
    }
    mox2::world::IObject* object = nullptr;
};

// The template of the tests' plain world objects.
inline mox2::world::SimpleObjectTemplate* objectTemplate()
{
    static auto* made = new mox2::world::SimpleObjectTemplate();
    return made;
}

// What a bot was told of a shot aimed near it.
struct FireNote {
    AIHandle shooter;
    bool hit;
    float weight;
    bool grenade;
    mox2::Vec3 from, to;
};

// A bot the manager double holds: a player id of its own, a deactivation
// flag, a detail level the AI main object sets, the shots it was told of
// and the spotted records the test gives it.
class BotDouble : public test::BotStub {
public:
    BotDouble(int id, int side, int playerId) : BotStub(id, side), m_playerId(playerId) {}
    ~BotDouble() override
    {
        for (auto& [handle, spotted] : spottedRecords)
            delete spotted;
    }
    void event_projectile(FireObject* record, AIHandle shooter) override
    {
        fire.push_back({shooter, record->m_hit, record->m_weight, record->m_grenade, record->m_from, record->m_to});
        delete record;
    }
    void event_shotHit(int shotId, mox2::world::IObject*, const mox2::Vec3&) override { shotsHit.push_back(shotId); }
    void event_shotMissed(int shotId, const mox2::Vec3&) override { shotsMissed.push_back(shotId); }
    SpottedObject* getSpottedObjectFromHandle(AIHandle handle) override
    {
        auto found = spottedRecords.find(handle);
        return found == spottedRecords.end() ? nullptr : found->second;
    }
    bool isDeactivated() const override { return deactivated; }
    int getPlayerId() override { return m_playerId; }
    void detachPlayer() { m_playerId = -1; }
    void setLodLevel(BotLodLevel level) override { m_lod = level; }
    BotLodLevel getLodLevel() const override { return m_lod; }
    WaypointList* getWaypoints() override { return waypoints.get(); }
    void setWaypoints(WaypointList* list) override { waypoints.reset(list); }
    bool recieveOrder(BotOrder* order) override
    {
        orders.push_back(*order);
        orderObjects.emplace_back();
        return true;
    }
    bool recieveOrder(BotOrder* order, Handles& objects) override
    {
        orders.push_back(*order);
        orderObjects.push_back(objects);
        return true;
    }
    bool updateBot() override { return ++updates > 0; }

    bool deactivated = false;
    std::unique_ptr<WaypointList> waypoints;
    std::vector<BotOrder> orders;
    // The objects each order came with, none for an order without.
    std::vector<Handles> orderObjects;
    int updates = 0;
    std::vector<FireNote> fire;
    std::vector<int> shotsHit, shotsMissed;
    std::map<AIHandle, SpottedObject*> spottedRecords; // owned

private:
    int m_playerId;
    BotLodLevel m_lod = BLLFull;
};

class BotManagerDouble : public test::NullBotManager {
public:
    // What a bot was added with.
    struct Added {
        mox2::world::IPlayer* player;
        int side;
        BotMoralAdmin* morale;
        float* weights;
        mox2::world::IObject* equipment;
        bool spawned;
    };

    unsigned getBotCount() const override { return static_cast<unsigned>(bots.size()); }
    Bot* getBot(unsigned index) const override { return index < bots.size() ? bots[index].get() : nullptr; }
    Bot* getBotFromId(unsigned botId) const override
    {
        for (auto& bot : bots)
            if (bot->getBotId() == botId)
                return bot.get();
        return nullptr;
    }
    // The bot whose current equipment is the object.
    Bot* getBot(IAIObject* object) const override
    {
        for (auto& bot : bots) {
            Information* record = resolveInformation(bot->getCurrentEquipment());
            if (object && record && record->m_object == object)
                return bot.get();
        }
        return nullptr;
    }
    Bot* getBotFromPlayerId(int playerId) const override
    {
        for (auto& bot : bots)
            if (bot->getPlayerId() == playerId)
                return bot.get();
        return nullptr;
    }
    Bot* getBotFromName(const std::string& name) const override
    {
        for (auto& bot : bots)
            if (bot->getName() == name)
                return bot.get();
        return nullptr;
    }

    void action(const double& budget) override
    {
        budgets.push_back(budget);
        // A bot manager works until its budget is spent, or longer.
        advanceFakeNow(budget * overrun);
    }
    bool addBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights,
                mox2::world::IObject* equipment) override
    {
        added.push_back({player, side, morale, weights, equipment, true});
        add(side);
        return true;
    }
    bool addUnspawnedBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights) override
    {
        added.push_back({player, side, morale, weights, nullptr, false});
        add(side);
        return true;
    }
    Bot* getLastCreatedBot() const override { return bots.empty() ? nullptr : bots.back().get(); }
    bool reactivateBot(mox2::world::IPlayer*, int, const std::string&) override { return reactivates; }
    int deactivateBot(int side) override
    {
        for (auto& bot : bots)
            if (bot->getSide() == side && !bot->deactivated) {
                // As the real manager: the bot leaves its game player, so it has no player id any more.
                bot->deactivated = true;
                bot->detachPlayer();
                return static_cast<int>(bot->getBotId());
            }
        return -1;
    }
    int deactivateBotFromPlayerId(int playerId) override
    {
        Bot* bot = getBotFromPlayerId(playerId);
        return bot ? static_cast<int>(bot->getBotId()) : -1;
    }
    bool reset() override
    {
        bots.clear();
        ++resets;
        return true;
    }

    void add(int side)
    {
        const int id = static_cast<int>(bots.size());
        bots.push_back(std::make_unique<BotDouble>(id, side, 100 + id));
    }

    // Some tuning calls, noted as "ticks 3 2 1", "sensing 1 2", "get
    // sensing", "get full ticks" or "debugger 1".
    void setLodLevelTicks(unsigned full, unsigned medium, unsigned light) override
    {
        note("ticks", {full, medium, light});
    }
    void setSensingQuotient(unsigned a, unsigned b) override { note("sensing", {a, b}); }
    void enableBotScriptDebugger(bool on) override { note("debugger", {on ? 1u : 0u}); }
    unsigned getLodLevelFullTicks() const override
    {
        tuning.push_back("get full ticks");
        return 3;
    }
    double getSensingQuotient() const override
    {
        tuning.push_back("get sensing");
        return 0.5;
    }

    std::vector<std::unique_ptr<BotDouble>> bots;
    mutable std::vector<std::string> tuning;
    std::vector<Added> added;
    std::vector<double> budgets;
    double overrun = 0.0;
    bool reactivates = false;
    int resets = 0;

private:
    void note(const char* what, std::initializer_list<unsigned> values)
    {
        std::string text = what;
        for (unsigned v : values)
            text += " " + std::to_string(v);
        tuning.push_back(text);
    }
};

// Game players with names for the tests' bots, each bot's with its AI
// player; owned here.
struct NamedPlayers {
    PlayerInVehicle& make(const std::string& name, int id, int team = 1)
    {
        auto& player = gamePlayers.emplace_back(std::make_unique<PlayerInVehicle>(id, nullptr, team));
        player->setName(name);
        return *player;
    }
    // A bot of the manager double driving a new player of that name and id.
    BotDouble& addBot(BotManagerDouble& bots, const std::string& name, int playerId)
    {
        bots.add(1);
        BotDouble& bot = *bots.bots.back();
        aiPlayers.push_back(std::make_unique<AIPlayer>(&make(name, playerId)));
        bot.player = aiPlayers.back().get();
        bot.name = name;
        return bot;
    }

    std::vector<std::unique_ptr<PlayerInVehicle>> gamePlayers;
    std::vector<std::unique_ptr<AIPlayer>> aiPlayers;
};

class SAIDouble : public vorn::qz::ai::test::NeutralSAI {
public:
    explicit SAIDouble(int side) : side(side) { made().push_back(this); }
    ~SAIDouble() override { std::erase(made(), this); }
    void addStrategy(Strategy* strategy) override { strategies.push_back(strategy); }
    void update(float budget) override { updates().emplace_back(side, budget); }
    void addBot(Bot* bot) override { bots.push_back(bot); }
    void removeBot(Bot* bot) override { std::erase(bots, bot); }
    void setMapXDimension(int cells) override { mapX = cells; }
    void setMapYDimension(int cells) override { mapY = cells; }
    bool reset() override { return ++resets > 0; }

    static std::vector<SAIDouble*>& made()
    {
        static std::vector<SAIDouble*> all;
        return all;
    }
    static std::vector<std::pair<int, float>>& updates()
    {
        static std::vector<std::pair<int, float>> all;
        return all;
    }
    static ISAI* create(int side, int mapX, int mapY, const mox2::Vec2& worldMin, const mox2::Vec2& worldMax)
    {
        auto* sai = new SAIDouble(side);
        sai->mapX = mapX;
        sai->mapY = mapY;
        sai->worldMin = worldMin;
        sai->worldMax = worldMax;
        return sai;
    }

    int side;
    int mapX = 0, mapY = 0;
    // The rectangle its map was made over.
    mox2::Vec2 worldMin, worldMax;
    int resets = 0;
    std::vector<Bot*> bots;
    std::vector<Strategy*> strategies;
};

class PathsDouble : public vorn::qz::ai::test::PathfindingSetupStub {
public:
    bool setNAStarResources(unsigned count) override
    {
        resources.push_back(count);
        return true;
    }
    std::vector<unsigned> resources;
};

// Both faces of a path finder for the console's forwarders: vehicles with
// names, map names, use and level range, a count of search maps, and the
// set-up calls that reached it, one line each.
class ConsolePaths : public vorn::qz::ai::test::PathfindingStub, public vorn::qz::ai::test::PathfindingSetupStub {
public:
    struct Vehicle {
        std::string name, localMap, strategicMap;
        bool used;
        int minLevel, maxLevel;
    };

    int getNSearchMaps() override { return maps; }
    int getNVehicles() override { return static_cast<int>(vehicles.size()); }
    bool isVehicleUsed(unsigned v) override { return v < vehicles.size() && vehicles[v].used; }
    const std::string& getVehicleName(int v) override { return vehicles.at(static_cast<std::size_t>(v)).name; }
    const std::string& getVehicleLocalMapName(int v) override
    {
        return vehicles.at(static_cast<std::size_t>(v)).localMap;
    }
    const std::string& getVehicleStrategicMapName(int v) override
    {
        return vehicles.at(static_cast<std::size_t>(v)).strategicMap;
    }
    int getVehicleMinLevel(int v) override { return vehicles.at(static_cast<std::size_t>(v)).minLevel; }
    int getVehicleMaxLevel(int v) override { return vehicles.at(static_cast<std::size_t>(v)).maxLevel; }
    unsigned getSmoothing(unsigned) override { return 7; }

    bool addSearchMap(const std::string& name, bool a, float f1, float f2, float f3, float f4, float f5, bool b,
                      bool c, float g1, float g2, float g3, unsigned first, unsigned last) override
    {
        std::ostringstream line;
        line << "addSearchMap " << name << ' ' << a << ' ' << f1 << ' ' << f2 << ' ' << f3 << ' ' << f4 << ' ' << f5
             << ' ' << b << ' ' << c << ' ' << g1 << ' ' << g2 << ' ' << g3 << ' ' << first << ' ' << last;
        calls.push_back(line.str());
        return true;
    }
    bool addSearchType(const std::string& name, unsigned map, unsigned level) override
    {
        calls.push_back("addSearchType " + name + ' ' + std::to_string(map) + ' ' + std::to_string(level));
        return true;
    }
    void setMapSpawnPoints(unsigned map, const std::vector<mox2::Vec2>& points) override
    {
        calls.push_back("setMapSpawnPoints " + std::to_string(map) + ' ' + std::to_string(points.size()));
    }
    void setSmoothing(unsigned v, unsigned smoothing) override
    {
        calls.push_back("setSmoothing " + std::to_string(v) + ' ' + std::to_string(smoothing));
    }
    void setSmoothingLevel(unsigned v, unsigned level) override
    {
        calls.push_back("setSmoothingLevel " + std::to_string(v) + ' ' + std::to_string(level));
    }
    void setLocalLevelCost(unsigned v, const std::vector<unsigned>&) override
    {
        calls.push_back("setLocalLevelCost " + std::to_string(v));
    }
    std::string createSearchMaps(unsigned v) override
    {
        calls.push_back("createSearchMaps " + std::to_string(v));
        return "report";
    }
    std::string createAllMaps() override
    {
        calls.push_back("createAllMaps");
        return "report";
    }

    std::vector<Vehicle> vehicles;
    int maps = 0;
    std::vector<std::string> calls;
};

// Settings made by a test publish themselves and unpublish at their end; the
// program's settings are published again afterwards.
class ProgramSettingsGuard {
public:
    ~ProgramSettingsGuard()
    {
        IAISettings::instance = m_settings;
        IAISettingsModifier::instance = m_modifier;
        vorn::qz::setChallengeAISettings(m_challenge);
    }

private:
    IAISettings* m_settings = IAISettings::instance;
    IAISettingsModifier* m_modifier = IAISettingsModifier::instance;
    vorn::qz::IChallengeAISettings* m_challenge = vorn::qz::getChallengeAISettings();
};

} // namespace aitest
