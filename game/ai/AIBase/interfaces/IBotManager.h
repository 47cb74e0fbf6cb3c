#pragma once
// The bots of the running AI: IBotManager finds them and takes the game's
// notices about them, IBotManagerModifier holds the tuning of the per-frame
// bot update and its statistics. The one bot manager implements both and
// publishes itself in their instance pointers while it lives.

#include <string>

namespace vorn::mox2::world {
class IObject;
class IPlayer;
} // namespace vorn::mox2::world

namespace vorn::qz::ai {

class Bot;
class BotMoralAdmin;
class IAIObject;

class IBotManager {
public:
    IBotManager() { instance = this; }
    virtual ~IBotManager() { instance = nullptr; }
    IBotManager(const IBotManager&) = delete;
    IBotManager& operator=(const IBotManager&) = delete;

    virtual unsigned getBotCount() const = 0;
    virtual int getNumberOfActiveBots() const = 0;
    virtual int getNumberOfDeactivedBots() const = 0;
    // By index 0 to count - 1, or null.
    virtual Bot* getBot(unsigned index) const = 0;
    virtual Bot* getBotFromId(unsigned botId) const = 0;
    virtual Bot* getBotFromPlayerId(int playerId) const = 0;
    // The first bot whose player has the name, or null.
    virtual Bot* getBotFromName(const std::string& name) const = 0;
    // The bot that plays the AI object, or null.
    virtual Bot* getBot(IAIObject* object) const = 0;
    virtual Bot* getLastCreatedBot() const = 0;
    virtual void setBotChangedVehicle(int playerId, IAIObject* object) = 0;
    virtual void setBotIsDead(int playerId) = 0;
    virtual void setBotIsAlive(int playerId) = 0;
    virtual void registerDamageOnBot(float damage, int victimBotId, int damagerBotId) = 0;
    // The vehicle a team mate asked the bot for, or null.
    virtual mox2::world::IObject* getBotRequestedPlayerControlObject(mox2::world::IPlayer* botPlayer) const = 0;
    virtual void playerRequestPlayerControlObject(mox2::world::IPlayer* requester,
                                                  mox2::world::IPlayer* botPlayer) = 0;
    // Drops every bot.
    virtual bool reset() = 0;
    virtual void setRenderBotSensing(bool on) = 0;
    virtual bool getRenderBotSensing() const = 0;
    // False for a bot never set.
    virtual bool followAndDontCharge(int botId) = 0;
    virtual bool setFollowAndDontCharge(int botId, bool on) = 0;
    virtual void setDrawHidable(bool on) = 0;

    static inline IBotManager* instance = nullptr;
};

class IBotManagerModifier {
public:
    IBotManagerModifier() { instance = this; }
    virtual ~IBotManagerModifier() { instance = nullptr; }
    IBotManagerModifier(const IBotManagerModifier&) = delete;
    IBotManagerModifier& operator=(const IBotManagerModifier&) = delete;

    virtual void setLodLevelTicks(unsigned full, unsigned medium, unsigned light) = 0;
    virtual void setLodLevelPriority(unsigned full, unsigned medium, unsigned light) = 0;
    // Seconds of game time; the absolute values are kept.
    virtual void setPlannedDecisionMakingThreshold(const double& full, const double& medium, const double& light) = 0;
    virtual void setUnplannedDecisionMakingThreshold(const double& full, const double& medium,
                                                     const double& light) = 0;
    virtual void setDecisionMakingInterleave(unsigned planned, unsigned unplanned) = 0;
    // Shares of the sensing time; all 0 changes nothing.
    virtual void setSensingQuotient(unsigned sensing, unsigned memory) = 0;
    virtual void setSystemQuotient(unsigned decision, unsigned pathfinding, unsigned sensing) = 0;
    virtual unsigned getLodLevelFullTicks() const = 0;
    virtual unsigned getLodLevelMediumTicks() const = 0;
    virtual unsigned getLodLevelLightTicks() const = 0;
    virtual unsigned getLodLevelFullPriority() const = 0;
    virtual unsigned getLodLevelMediumPriority() const = 0;
    virtual unsigned getLodLevelLightPriority() const = 0;
    virtual double getPlannedDecisionMakingThresholdFull() const = 0;
    virtual double getPlannedDecisionMakingThresholdMedium() const = 0;
    virtual double getPlannedDecisionMakingThresholdLight() const = 0;
    virtual double getUnplannedDecisionMakingThresholdFull() const = 0;
    virtual double getUnplannedDecisionMakingThresholdMedium() const = 0;
    virtual double getUnplannedDecisionMakingThresholdLight() const = 0;
    virtual unsigned getPlannedDecisionMakingInterleave() const = 0;
    virtual unsigned getUnplannedDecisionMakingInterleave() const = 0;
    virtual double getSensingQuotient() const = 0;
    virtual double getMemoryUpdateQuotient() const = 0;
    virtual double getSystemDecisionMakingQuotient() const = 0;
    virtual double getSystemPathfindingQuotient() const = 0;
    // What the other two leave.
    virtual double getSystemSensingQuotient() const = 0;
    virtual unsigned getBotCount() const = 0;
    virtual void resetStatistics() = 0;
    virtual void resetStatistics(unsigned botId) const = 0;
    // Per bot, by a bot id below getBotCount().
    virtual int getPlanExecutionUpdateCount(unsigned botId) const = 0;
    virtual int getDecisionMakingUpdateCount(unsigned botId) const = 0;
    virtual int getSensingUpdateCount(unsigned botId) const = 0;
    virtual double getPlanExecutionRunTime(unsigned botId) const = 0;
    virtual double getDecisionMakingRunTime(unsigned botId) const = 0;
    virtual double getSensingRunTime(unsigned botId) const = 0;
    virtual bool isPathfinding(unsigned botId) const = 0;
    virtual bool getLastPathfindingSucceeded(unsigned botId) const = 0;
    virtual bool getPathfindingStall(unsigned botId) const = 0;
    virtual double getLastPathfindingRunTime(unsigned botId) const = 0;
    virtual bool reset() = 0;
    virtual void enableBotScriptDebugger(bool on) = 0;

    // The AI main object's calls on the manager it owns.
    // One time-sliced update of the bots within budget seconds.
    virtual void action(const double& budget) = 0;
    // The new bot is the last by index.
    virtual bool addBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights,
                        mox2::world::IObject* equipment) = 0;
    virtual bool addUnspawnedBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights) = 0;
    // True when a deactivated bot was reused for the player.
    virtual bool reactivateBot(mox2::world::IPlayer* player, int side, const std::string& name) = 0;
    // The bot id deactivated, or -1.
    virtual int deactivateBot(int side) = 0;
    virtual int deactivateBotFromPlayerId(int playerId) = 0;

    static inline IBotManagerModifier* instance = nullptr;
};

} // namespace vorn::qz::ai
