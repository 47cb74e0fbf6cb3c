#pragma once
// The strategic commander of one side. Within the slices of AI frame time
// it is given it runs one strategic cycle after another: strength
// estimates, the influence map, the pass over the strategic objects, the
// choice of a strategy by weighted chance, the strategy's temperatures and
// the distribution of the side's bots. Each call does as many stages as fit
// into its slice and resumes at the same stage on the next call.
//
// Strategies belong to the strategy manager; the SAI only points at them.
// The first strategy added is active at once; later choices go through the
// change procedure, which frees every bot of the side.

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"

namespace vorn::qz::ai {

class Information;
class Strategy;
class StrategicObject;

// A strategy as one side knows it.
struct StrategyContainer {
    // The weight as it stood at the last roulette.
    float heat = 0.0f;
    // The weight of the last choice.
    float weight = 0.0f;
    // Game time of the last activation.
    float activationTime = 0.0f;
    // 1 on activation, one more at each timed re-choice while active.
    int activationCount = 1;
    Strategy* strategy = nullptr;
};

// Accepts the records that have a unit view.
class UnitPredicate final : public IAIInformationGridPredicate {
public:
    bool includeInformation(Information* information) override;
};

class SAI final : public ISAI {
public:
    using BotSet = std::set<std::int32_t>;

    // One bot of the side. Placed, it is present at currentObject and
    // either free, available there as attacker or defender, or assigned to
    // the target orderedObject; dead, all three ids are -1.
    class BotInfo {
    public:
        explicit BotInfo(Bot* bot) : bot(bot) {}

        std::int32_t id() const;
        void respawn(StrategicObject* o, SAI& sai);
        std::int32_t occupy(StrategicObject* from, StrategicObject* to, SAI& sai);
        std::int32_t occupy(BotPosition& position, StrategicObject* from, StrategicObject* to, SAI& sai);
        void assign(bool attacker, SAI& sai);
        void assign(BotPosition& position, bool attacker, SAI& sai);
        void assignToObject(StrategicObject* target, bool attacker, SAI& sai);
        void assignToObject(BotPosition& position, StrategicObject* target, bool attacker, SAI& sai);
        void removeAssigned(StrategicObject* target, bool release, SAI& sai);
        void removeAssigned(StrategicObject* target, BotPosition& position, bool release, SAI& sai);
        void free(bool fromAvailable, SAI& sai);
        void free(StrategicObject* o, bool attacker, BotPosition& position, SAI& sai);
        // Out of every object and set.
        void remove(SAI& sai);
        void setAsDead();
        void setAsFree(SAI& sai);
        std::int32_t setLastOrderedSquare(std::int32_t id);

        Bot* bot;
        std::int32_t orderedObject = -1;
        std::int32_t lastOrderedObject = -1;
        std::int32_t currentObject = -1;
        float lastOrderTime = 0.0f;
    };

    static constexpr int kStrengths = 6;
    static constexpr int kHottestSquares = 10;
    // The stages of a cycle in the order they run; the numbers are what
    // getStage reports.
    enum Stage : int {
        StageStart = 18,
        StageOpen = 0,
        StageStrengths = 2,
        StageMap = 1,
        StageGate = 3,
        StageObjects = 5,
        StageChooseStrategy = 6,
        StageTemperatures = 7,
        StageBotPositions = 8,
        StageDistribution = 9,
        StageResources = 10,
        StageDefence = 11,
        StageAttack = 12,
        StageArtillery = 13,
        StageWithoutAreas = 14,
    };
    // The stage a new cycle starts at.
    static constexpr int kFirstStage = StageStart;
    // Share of a budget a call may use before it stops after a stage.
    static constexpr double kBudgetShare = 0.95;

    // mapX and mapY are accepted and not used: the side's map is one square.
    SAI(int side, int mapX, int mapY, mox2::Vec2 worldMin, mox2::Vec2 worldMax);
    ~SAI() override;
    SAI(const SAI&) = delete;
    SAI& operator=(const SAI&) = delete;

    void addStrategy(Strategy* strategy) override;
    void update(float budget) override;
    void renderStats() override;
    void addBot(Bot* bot) override;
    void setBotIsDead(std::int32_t botId) override;
    void setBotIsAlive(std::int32_t botId) override;
    void removeBot(Bot* bot) override;
    void setMapXDimension(int cells) override;
    void setMapYDimension(int cells) override;
    const SAIMap* getStrategicMap() const override { return m_strategicMap.get(); }
    SAIMap* getMutableStrategicMap() override { return m_strategicMap.get(); }
    bool isEnemy(int side) const override { return side >= 0 && side < 31 && ((m_enemyMask >> side) & 1); }
    bool isFriend(int side) const override { return side >= 0 && side < 31 && ((m_sideMask >> side) & 1); }
    float* getEnemyStrengths(int) const override { return const_cast<float*>(m_enemyStrengths); }
    float* getEnemyTypes(int) const override { return const_cast<float*>(m_enemyTypes); }
    void updateStates(float* own, float* enemy) override;
    void setBotHasChangedEquipment(std::int32_t botId) override;
    int releaseUnitsFromObject(std::int32_t objectId, int side) override;
    bool releaseUnitFromObject(std::int32_t objectId, BotPosition& position, int side) override;
    bool foundDeadBot(std::int32_t botId) override;
    bool hasChangedEquipment(std::int32_t botId) override;
    void equipmentChangedFinished(std::int32_t botId) override;
    std::int32_t assignBot(BotPosition& position, std::int32_t objectId, std::int32_t botId,
                           bool attacker) override;
    bool strategicObjectsHasChanged() override { return m_objectsChanged; }
    void registerTeleporter(std::int32_t botId) override;
    mox2::Vec2 getStrategyHeat(unsigned index) override;
    std::string listStrategies() override;
    Strategy* getActiveStrategy() override;
    void addSpawnToPoint(int spawnGroupId) override;
    int getSpawnsToPoint(int spawnGroupId) const override;
    std::int32_t getBotCurrentPos(std::int32_t botId) const override;
    std::int32_t getBotOrderedPos(std::int32_t botId) const override;
    std::int32_t getBotLastOrderedPos(std::int32_t botId) const override;
    bool reset() override;

    // The active container's values, all 0 without one.
    Strategy* getActiveStrategy(float& heat, float& weight, float& activationTime);

    int getSide() const { return m_side; }
    int getStage() const { return m_stage; }
    bool isMapPassDone() const { return m_mapPassDone; }
    const int* getLargestSquares() const { return m_largestSquares; }
    const std::vector<StrategyContainer>& getStrategies() const { return m_strategies; }
    const float* getOwnStrengths() const { return m_ownStrengths; }
    const float* getOwnTypes() const { return m_ownTypes; }

    // The bookkeeping of the bots, for the console's queries and the tests.
    BotInfo* getBotInfo(std::int32_t botId) const;
    bool isBotFree(std::int32_t botId) const { return m_freeBots.count(botId) != 0; }
    bool isBotAssigned(std::int32_t botId) const { return m_assignedBots.count(botId) != 0; }
    const BotSet& getFreeBots() const { return m_freeBots; }
    const BotSet& getAssignedBots() const { return m_assignedBots; }
    // (bot id, spawn target) in order of death.
    const std::list<std::pair<std::int32_t, std::int32_t>>& getDeadBots() const { return m_deadBots; }
    const std::list<std::int32_t>& getTeleporters() const { return m_teleporters; }
    std::size_t getPendingBotCount() const { return m_pendingBots.size(); }
    // Every spawn count back to 0; the points stay.
    void clearSpawnsToPoints();

    // Stage 2: the smoothed strength estimates of both sides.
    void updateStrengths();
    // Stage 6.
    void chooseStrategy();
    // Stage 3 once the gate opens: registers the bots reported since the
    // last cycle, sends the queued teleporters off, counts the own
    // strengths and lets every dead bot choose where to spawn.
    void prepareUpdate();
    // Stage 8: bots at an area move to a better neighbouring area, and
    // orders that have run out are renewed.
    void updateBotPositions();
    // Stage 9: the strengths held by attackers, defenders and idle bots;
    // releases the role a balance check asked for.
    void updateDistribution();
    // Stage 10: free bots become available attackers or defenders where they
    // stand, by the strategy's aggression.
    void distributeResources();
    // Stages 11, 12 and 14, per category of objects.
    void distributeDefence();
    void distributeAttack();
    void distributeWithNoAreas();
    void categoryDistributeDefence(const std::vector<StrategicObject*>& objects);
    void categoryDistributeAttack(const std::vector<StrategicObject*>& objects);
    void categoryDistributeWithNoAreas(const std::vector<StrategicObject*>& objects);

    int getAttackStrength() const { return m_attackStrength; }
    int getDefenceStrength() const { return m_defenceStrength; }
    int getIdleStrength() const { return m_idleStrength; }
    bool getReleaseAttackers() const { return m_releaseAttackers; }
    bool getReleaseDefenders() const { return m_releaseDefenders; }
    bool wereBotsReleasedThisCycle() const { return m_releasedThisCycle; }

private:
    // One stage; false when the call must return.
    bool runStage(double start, float budget);
    // Runs the current stage: the stage to go on with, kStay to wait in
    // this one, or kCycleDone.
    int runCurrentStage(double start, double limit, float budget);
    int runObjectsStage(double start, double limit);
    int runResourcesStage();
    static constexpr int kStay = -1;
    static constexpr int kCycleDone = -2;
    bool updateMap(float budget);
    // One object; true once the pass is complete.
    bool updateStrategicObjects();
    void modifyStrategicObjectsTemperatures();
    void changeStrategy(std::size_t container);
    StrategyContainer* active();
    // The distribution stages need a strategy; a side without one leaves
    // its bots to their own behaviours.
    bool hasStrategy() const { return m_activeStrategy < m_strategies.size(); }
    static double now();

    // Bot records.
    static StrategicObject* object(std::int32_t id);
    void handleDeadBot(std::int32_t botId);
    void handleTeleportingBot(std::int32_t botId);
    // The object nearest the record's position that takes its vehicle, or
    // null.
    StrategicObject* closestFittingObject(Information* equipment) const;
    // Frees the available bots of an object through their records.
    void freeAvailable(StrategicObject* o, bool attackers);
    // Orders the bot within the area again when its move order has run out
    // long enough ago and it is not fighting.
    void renewOrder(StrategicObject* o, std::int32_t botId, float now);
    static float gameTime();

    std::unique_ptr<SAIMap> m_strategicMap;
    bool m_mapPassDone = false;
    int m_largestSquares[kHottestSquares] = {};
    int m_stage = kFirstStage;
    float m_cycleTimeMark = -1000.0f;
    int m_side;
    int m_sideMask;
    int m_enemyMask;
    std::vector<StrategyContainer> m_strategies;
    std::size_t m_activeStrategy = 0;
    float m_enemyStrengths[kStrengths] = {};
    float m_enemyTypes[kStrengths] = {};
    float m_ownStrengths[kStrengths] = {};
    float m_ownTypes[kStrengths] = {};
    bool m_objectsChanged = false;
    bool m_objectPassStart = true;
    std::size_t m_objectCursor = 0;

    // By bot id; ids past the settings' number of bots have no record.
    std::vector<std::unique_ptr<BotInfo>> m_botInfos;
    std::vector<Bot*> m_pendingBots;
    BotSet m_freeBots;
    // The ids a renewal walks, kept between cycles.
    std::vector<std::int32_t> m_renewalScratch;
    // The unit records of a strengths pass, kept so that a pass does not allocate.
    std::vector<std::uint32_t> m_strengthHandles;
    BotSet m_assignedBots;
    std::list<std::pair<std::int32_t, std::int32_t>> m_deadBots;
    std::list<std::int32_t> m_teleporters;
    BotSet m_changedEquipmentBots;
    BotSet m_foundDeadBots;
    std::map<int, int> m_spawnsToPoints;

    std::int32_t m_attackStrength = 0;
    std::int32_t m_defenceStrength = 0;
    std::int32_t m_idleStrength = 0;
    bool m_releaseAttackers = false;
    bool m_releaseDefenders = false;
    bool m_releasedThisCycle = true;
};

} // namespace vorn::qz::ai
