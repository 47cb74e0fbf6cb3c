#pragma once
// The one registry of the server's bots: it makes bots for game players
// (or hands out a pre-built spare), keeps them in a table indexed by bot id,
// moves their ids between the spawned, unspawned and deactivated lists, maps
// game players and AI objects to bots and takes the game server's notices
// about them. Every AI frame action() runs the bots within a wall-clock
// budget: every spawned bot executes its plan and sends its input, and a
// few chosen by accumulated priority decide, search paths, hear and see.
// Main thread only.

#include <list>
#include <map>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"

namespace vorn::qz::ai {

class BotMain;
class IAIMain;
class Information;

class BotManager : public IBotManager, public IBotManagerModifier {
public:
    // What the manager keeps of one bot besides the bot.
    struct BotInfo {
        explicit BotInfo(BotMain* bot) : bot(bot) {}
        BotMain* bot;
        unsigned decisionPriority = 0;
        unsigned pathfindingPriority = 0;
        unsigned sensingPriority = 0;
        bool isPathfinding = false;
        double timeSinceDecision = 0.0;
        int behaviourUpdateCount = 0;
        int planExecutionCount = 0;
        int decisionMakingCount = 0;
        int sensingCount = 0;
        double planExecutionRunTime = 0.0;
        double decisionMakingRunTime = 0.0;
        double sensingRunTime = 0.0;
        bool lastPathfindingSucceeded = true;
        bool pathfindingStall = false;
        double lastPathfindingRunTime = 0.0;
        float pendingDamage = 0.0f;
        int damagerBotId = 0;
    };
    // Max-heaps by one priority each.
    struct BotPriorityPred {
        bool operator()(const BotInfo* a, const BotInfo* b) const { return a->decisionPriority < b->decisionPriority; }
    };
    struct BotSensingPriorityPred {
        bool operator()(const BotInfo* a, const BotInfo* b) const { return a->sensingPriority < b->sensingPriority; }
    };
    struct BotPfPriorityPred {
        bool operator()(const BotInfo* a, const BotInfo* b) const
        {
            return a->pathfindingPriority < b->pathfindingPriority;
        }
    };
    using DecisionQueue = std::priority_queue<BotInfo*, std::vector<BotInfo*>, BotPriorityPred>;
    using SensingQueue = std::priority_queue<BotInfo*, std::vector<BotInfo*>, BotSensingPriorityPred>;
    using PathfindingQueue = std::priority_queue<BotInfo*, std::vector<BotInfo*>, BotPfPriorityPred>;

    // Builds the settings' maximum of spare bots, ids 0 to maximum - 1.
    BotManager();
    ~BotManager() override;

    // IBotManager.
    unsigned getBotCount() const override { return static_cast<unsigned>(m_bots.size()); }
    int getNumberOfActiveBots() const override;
    int getNumberOfDeactivedBots() const override { return static_cast<int>(m_deactivated.size()); }
    Bot* getBot(unsigned index) const override;
    Bot* getBotFromId(unsigned botId) const override;
    Bot* getBotFromPlayerId(int playerId) const override;
    Bot* getBotFromName(const std::string& name) const override;
    Bot* getBot(IAIObject* object) const override;
    Bot* getLastCreatedBot() const override;
    void setBotChangedVehicle(int playerId, IAIObject* object) override;
    void setBotIsDead(int playerId) override;
    void setBotIsAlive(int playerId) override;
    void registerDamageOnBot(float damage, int victimBotId, int damagerBotId) override;
    mox2::world::IObject* getBotRequestedPlayerControlObject(mox2::world::IPlayer* botPlayer) const override;
    void playerRequestPlayerControlObject(mox2::world::IPlayer* requester, mox2::world::IPlayer* botPlayer) override;
    bool reset() override;
    void setRenderBotSensing(bool on) override { m_renderBotSensing = on; }
    bool getRenderBotSensing() const override { return m_renderBotSensing; }
    bool followAndDontCharge(int botId) override;
    bool setFollowAndDontCharge(int botId, bool on) override;
    void setDrawHidable(bool on) override { m_drawHidable = on; }
    bool getDrawHidable() const { return m_drawHidable; }

    // IBotManagerModifier.
    void setLodLevelTicks(unsigned full, unsigned medium, unsigned light) override;
    void setLodLevelPriority(unsigned full, unsigned medium, unsigned light) override;
    void setPlannedDecisionMakingThreshold(const double& full, const double& medium, const double& light) override;
    void setUnplannedDecisionMakingThreshold(const double& full, const double& medium, const double& light) override;
    void setDecisionMakingInterleave(unsigned planned, unsigned unplanned) override;
    void setSensingQuotient(unsigned sensing, unsigned memory) override;
    void setSystemQuotient(unsigned decision, unsigned pathfinding, unsigned sensing) override;
    unsigned getLodLevelFullTicks() const override { return m_lodTicks[0]; }
    unsigned getLodLevelMediumTicks() const override { return m_lodTicks[1]; }
    unsigned getLodLevelLightTicks() const override { return m_lodTicks[2]; }
    unsigned getLodLevelFullPriority() const override { return m_lodPriority[0]; }
    unsigned getLodLevelMediumPriority() const override { return m_lodPriority[1]; }
    unsigned getLodLevelLightPriority() const override { return m_lodPriority[2]; }
    double getPlannedDecisionMakingThresholdFull() const override { return m_plannedThreshold[0]; }
    double getPlannedDecisionMakingThresholdMedium() const override { return m_plannedThreshold[1]; }
    double getPlannedDecisionMakingThresholdLight() const override { return m_plannedThreshold[2]; }
    double getUnplannedDecisionMakingThresholdFull() const override { return m_unplannedThreshold[0]; }
    double getUnplannedDecisionMakingThresholdMedium() const override { return m_unplannedThreshold[1]; }
    double getUnplannedDecisionMakingThresholdLight() const override { return m_unplannedThreshold[2]; }
    unsigned getPlannedDecisionMakingInterleave() const override { return m_plannedInterleave; }
    unsigned getUnplannedDecisionMakingInterleave() const override { return m_unplannedInterleave; }
    double getSensingQuotient() const override { return m_sensingQuotient; }
    double getMemoryUpdateQuotient() const override { return m_memoryQuotient; }
    double getSystemDecisionMakingQuotient() const override { return m_decisionQuotient; }
    double getSystemPathfindingQuotient() const override { return m_pathfindingQuotient; }
    double getSystemSensingQuotient() const override { return 1.0 - m_pathfindingQuotient - m_decisionQuotient; }
    void resetStatistics() override;
    void resetStatistics(unsigned botId) const override;
    // Per bot; an id outside the table answers 0 or false.
    int getPlanExecutionUpdateCount(unsigned botId) const override;
    int getDecisionMakingUpdateCount(unsigned botId) const override;
    int getSensingUpdateCount(unsigned botId) const override;
    virtual int getDecisionMakingBehaviourUpdateCount(unsigned botId) const;
    double getPlanExecutionRunTime(unsigned botId) const override;
    double getDecisionMakingRunTime(unsigned botId) const override;
    double getSensingRunTime(unsigned botId) const override;
    bool isPathfinding(unsigned botId) const override;
    bool getLastPathfindingSucceeded(unsigned botId) const override;
    bool getPathfindingStall(unsigned botId) const override;
    double getLastPathfindingRunTime(unsigned botId) const override;
    void enableBotScriptDebugger(bool on) override;

    // The AI main object's calls.
    void action(const double& budget) override;
    bool addBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights,
                mox2::world::IObject* equipment) override;
    bool addUnspawnedBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights) override;
    bool reactivateBot(mox2::world::IPlayer* player, int side, const std::string& name) override;
    int deactivateBot(int side) override;
    int deactivateBotFromPlayerId(int playerId) override;

    // What the lists hold, in order.
    const std::list<unsigned>& getSpawned() const { return m_spawned; }
    const std::list<unsigned>& getUnspawned() const { return m_unspawned; }
    const std::list<unsigned>& getDeactivated() const { return m_deactivated; }
    std::size_t getSpareCount() const { return m_spare.size(); }
    std::size_t getSearchingCount() const { return m_searching.size(); }
    unsigned getHearingCursor() const { return m_hearingCursor; }
    // The record of a bot id, or null.
    const BotInfo* getInfo(unsigned botId) const { return info(botId); }

protected:
    // A fresh bot of id table size for the player, with the settings' view
    // distance when asked.
    virtual BotMain* makeBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights,
                             bool viewDistance);

private:
    // The per-frame steps of action(), each within its own budget.
    void actionDeadBots();
    void buildObjectMap();
    void updateDamages();
    void actionExecutePlan(const double& budget);
    void actionDecisionMaking(const double& budget);
    void actionPathfinding(const double& budget);
    void actionHearing(const double& budget);
    void actionSensing(const double& budget);

    BotInfo* info(unsigned botId) const { return botId < m_bots.size() ? m_bots[botId] : nullptr; }
    BotInfo* infoOfPlayer(int playerId) const;
    // The LOD level's index 0 to 2, or -1 for none.
    static int lodIndex(Bot* bot);
    // The decision and sensing ticks of the bot's level, 0 for none.
    unsigned ticksOf(Bot* bot) const;
    // The budget over the selection's ticks; -1 when they sum to 0.
    double timePerTick(const double& budget) const;
    // Enters the bot into the table and the player table as the last made.
    void enter(BotMain* bot, std::list<unsigned>& list);
    void mapPlayer(int playerId, int botId);
    void setDefaults();

    std::map<int, bool> m_followAndDontCharge;
    DecisionQueue m_plannedQueue;
    DecisionQueue m_unplannedQueue;
    SensingQueue m_sensingQueue;
    PathfindingQueue m_pathfindingQueue;
    std::list<BotInfo*> m_searching;
    std::list<BotMain*> m_spare;
    std::vector<BotInfo*> m_bots;
    std::list<unsigned> m_spawned;
    std::list<unsigned> m_unspawned;
    std::list<unsigned> m_deactivated;
    std::vector<int> m_playerToBot;
    IAIMain* m_aiMain;
    unsigned m_lodPriority[3] = {};
    unsigned m_plannedInterleave = 0;
    unsigned m_unplannedInterleave = 0;
    double m_plannedThreshold[3] = {};
    double m_unplannedThreshold[3] = {};
    unsigned m_lodTicks[3] = {};
    double m_decisionQuotient = 0.0;
    double m_pathfindingQuotient = 0.0;
    double m_sensingQuotient = 0.0;
    double m_memoryQuotient = 0.0;
    unsigned m_hearingCursor = 0;
    // The spawned bots with a body this frame, for hearing.
    struct Listener {
        BotMain* bot;
        int side;
        mox2::Vec3 position;
    };
    std::vector<Listener> m_listeners;
    // For each side a source of this frame had, the listeners of the other
    // sides, in the order of m_listeners; made on the first such source.
    // Their positions also lie in three plain arrays, so that the distance
    // tests of a source run over them in one tight loop.
    struct Hearers {
        int sourceSide = 0;
        bool made = false;
        std::vector<Listener> listeners;
        std::vector<float> xs, ys, zs;
    };
    std::vector<Hearers> m_hearers;
    const Hearers& hearersOf(int sourceSide);
    // Which hearers of the source at hand are within its sound.
    std::vector<unsigned char> m_heard;
    // Each spawned bot's vehicle and bot id, in the spawned order: the
    // first entry of a shared vehicle answers. Rebuilt every frame.
    std::vector<std::pair<IAIObject*, unsigned>> m_objectMap;
    // The same pairs by vehicle, for getBot: an open-addressed table at most
    // half full, probed linearly from the vehicle's hash, holding each
    // vehicle's first entry only. Rebuilt with the list.
    std::vector<std::pair<IAIObject*, unsigned>> m_objectIndex;
    void indexObjectMap();
    std::vector<BotInfo*> m_selection;
    BotMain* m_lastCreated = nullptr;
    bool m_renderBotSensing = false;
    bool m_drawHidable = false;
};

} // namespace vorn::qz::ai
