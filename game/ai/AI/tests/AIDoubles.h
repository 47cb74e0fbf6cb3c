#pragma once
// Stand-ins for the AI parts that the AI main object drives: a wall clock
// the test sets, bots, a bot manager that records its budgets, strategic AIs
// that record theirs, and path finding that records its A* count.

#include <sys/time.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIBase/IAIPathfinding.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIBase/IBotManager.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "game/ai/AIBase/IAISettings.h"
#include "game/ai/AIBase/ISAI.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/modes/SubChallenge.h"
#include "game/objects/services/QZPlayer.h"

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

    bool deactivated = false;
    std::vector<FireNote> fire;
    std::vector<int> shotsHit, shotsMissed;
    std::map<AIHandle, SpottedObject*> spottedRecords; // owned

private:
    int m_playerId;
    BotLodLevel m_lod = BLLFull;
};

class BotManagerDouble : public test::NullBotManager {
public:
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

    void action(const double& budget) override
    {
        budgets.push_back(budget);
        // A bot manager works until its budget is spent, or longer.
        advanceFakeNow(budget * overrun);
    }
    bool addBot(mox2::world::IPlayer*, int side, BotMoralAdmin*, float*, mox2::world::IObject*) override
    {
        add(side);
        return true;
    }
    bool addUnspawnedBot(mox2::world::IPlayer*, int side, BotMoralAdmin*, float*) override
    {
        add(side);
        return true;
    }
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

    std::vector<std::unique_ptr<BotDouble>> bots;
    std::vector<double> budgets;
    double overrun = 0.0;
    bool reactivates = false;
    int resets = 0;
};

class SAIDouble : public vorn::qz::ai::test::NeutralSAI {
public:
    explicit SAIDouble(int side) : side(side) { made().push_back(this); }
    ~SAIDouble() override { std::erase(made(), this); }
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
    static ISAI* create(int side, int mapX, int mapY, const mox2::Vec2&, const mox2::Vec2&)
    {
        auto* sai = new SAIDouble(side);
        sai->mapX = mapX;
        sai->mapY = mapY;
        return sai;
    }

    int side;
    int mapX = 0, mapY = 0;
    int resets = 0;
    std::vector<Bot*> bots;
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
