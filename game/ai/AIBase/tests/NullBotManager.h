/*
 * Implements both the query and the modifier interface of the bot manager for tests that need a
 * manager but no bots. Two queries are built on other virtual methods, so a double that overrides
 * the basic ones gets matching answers from these. The only state in the base double is the flag
 * for rendering bot sensing. A derived double adds a list of text notices, from which a test can
 * check which notices came and in what order.
 */
#pragma once
// A bot manager without bots: every query answers none or 0 and every
// notice and setter is dropped; doubles override what their test drives.

#include <string>
#include <vector>

#include "game/ai/AIBase/interfaces/IBotManager.h"

namespace vorn::qz::ai::test {

class NullBotManager : public IBotManager, public IBotManagerModifier {
public:
    unsigned getBotCount() const override { return 0; }
    // Goes through the virtual getBotCount, so a double that overrides the count to 2 also reports
    // 2 active bots without further code.
    int getNumberOfActiveBots() const override { return static_cast<int>(getBotCount()); }
    int getNumberOfDeactivedBots() const override { return 0; }
    // This name is overloaded for an index and for an object. A double overriding one of them
    // hides the other from calls made through its own type, unless it adds a using declaration. A
    // literal 0 fits both overloads equally, so calls need 0u.
    Bot* getBot(unsigned) const override { return nullptr; }
    // Treats the id as an index through the virtual getBot. A double whose ids differ from its
    // indexes has to override this as well.
    Bot* getBotFromId(unsigned id) const override { return getBot(id); }
    Bot* getBotFromPlayerId(int) const override { return nullptr; }
    Bot* getBotFromName(const std::string&) const override { return nullptr; }
    Bot* getBot(IAIObject*) const override { return nullptr; }
    Bot* getLastCreatedBot() const override { return nullptr; }
    void setBotChangedVehicle(int, IAIObject*) override {}
    void setBotIsDead(int) override {}
    void setBotIsAlive(int) override {}
    void registerDamageOnBot(float, int, int) override {}
    mox2::world::IObject* getBotRequestedPlayerControlObject(mox2::world::IPlayer*) const override
    {
        return nullptr;
    }
    void playerRequestPlayerControlObject(mox2::world::IPlayer*, mox2::world::IPlayer*) override {}
    bool reset() override { return true; }
    // Unlike the other setters in this class, this one is remembered and can be read back.
    void setRenderBotSensing(bool on) override { renderBotSensing = on; }
    bool getRenderBotSensing() const override { return renderBotSensing; }
    bool followAndDontCharge(int) override { return false; }
    // Echoes the requested value but stores nothing: after a call with true the answer is true,
    // yet followAndDontCharge still says false.
    bool setFollowAndDontCharge(int, bool on) override { return on; }
    void setDrawHidable(bool) override {}

    // The tuning values from here on are dropped, so the matching getters below keep answering 0
    // after a set. Code that divides by one of these quotients or intervals has to allow for zero.
    void setLodLevelTicks(unsigned, unsigned, unsigned) override {}
    void setLodLevelPriority(unsigned, unsigned, unsigned) override {}
    void setPlannedDecisionMakingThreshold(const double&, const double&, const double&) override {}
    void setUnplannedDecisionMakingThreshold(const double&, const double&, const double&) override {}
    void setDecisionMakingInterleave(unsigned, unsigned) override {}
    void setSensingQuotient(unsigned, unsigned) override {}
    void setSystemQuotient(unsigned, unsigned, unsigned) override {}
    unsigned getLodLevelFullTicks() const override { return 0; }
    unsigned getLodLevelMediumTicks() const override { return 0; }
    unsigned getLodLevelLightTicks() const override { return 0; }
    unsigned getLodLevelFullPriority() const override { return 0; }
    unsigned getLodLevelMediumPriority() const override { return 0; }
    unsigned getLodLevelLightPriority() const override { return 0; }
    double getPlannedDecisionMakingThresholdFull() const override { return 0.0; }
    double getPlannedDecisionMakingThresholdMedium() const override { return 0.0; }
    double getPlannedDecisionMakingThresholdLight() const override { return 0.0; }
    double getUnplannedDecisionMakingThresholdFull() const override { return 0.0; }
    double getUnplannedDecisionMakingThresholdMedium() const override { return 0.0; }
    double getUnplannedDecisionMakingThresholdLight() const override { return 0.0; }
    unsigned getPlannedDecisionMakingInterleave() const override { return 0; }
    unsigned getUnplannedDecisionMakingInterleave() const override { return 0; }
    double getSensingQuotient() const override { return 0.0; }
    double getMemoryUpdateQuotient() const override { return 0.0; }
    double getSystemDecisionMakingQuotient() const override { return 0.0; }
    double getSystemPathfindingQuotient() const override { return 0.0; }
    double getSystemSensingQuotient() const override { return 0.0; }
    void resetStatistics() override {}
    void resetStatistics(unsigned) const override {}
    int getPlanExecutionUpdateCount(unsigned) const override { return 0; }
    int getDecisionMakingUpdateCount(unsigned) const override { return 0; }
    int getSensingUpdateCount(unsigned) const override { return 0; }
    double getPlanExecutionRunTime(unsigned) const override { return 0.0; }
    double getDecisionMakingRunTime(unsigned) const override { return 0.0; }
    double getSensingRunTime(unsigned) const override { return 0.0; }
    bool isPathfinding(unsigned) const override { return false; }
    // Answers true although no path was ever searched, so code that reacts to a failed search
    // stays quiet by default.
    bool getLastPathfindingSucceeded(unsigned) const override { return true; }
    bool getPathfindingStall(unsigned) const override { return false; }
    double getLastPathfindingRunTime(unsigned) const override { return 0.0; }
    void enableBotScriptDebugger(bool) override {}

    void action(const double&) override {}
    // Refuses the bot, and getBotCount remains 0 afterwards. The pointers passed in are neither
    // kept nor released.
    bool addBot(mox2::world::IPlayer*, int, BotMoralAdmin*, float*, mox2::world::IObject*) override { return false; }
    bool addUnspawnedBot(mox2::world::IPlayer*, int, BotMoralAdmin*, float*) override { return false; }
    bool reactivateBot(mox2::world::IPlayer*, int, const std::string&) override { return false; }
    // Answers -1 for any argument, which cannot be mistaken for a bot numbered 0.
    int deactivateBot(int) override { return -1; }
    int deactivateBotFromPlayerId(int) override { return -1; }

    // Public, so a test can read or set the flag without going through the interface.
    bool renderBotSensing = false;
};

// Notes the game's notices about bots as "dead 3", "alive 3", "vehicle 3
// none" or "vehicle 3 object".
class NoticeBotManager : public NullBotManager {
public:
    void setBotIsDead(int playerId) override { notices.push_back("dead " + std::to_string(playerId)); }
    void setBotIsAlive(int playerId) override { notices.push_back("alive " + std::to_string(playerId)); }
    // The object is only compared with null and never dereferenced, so a test may pass any
    // non-null pointer, even one to an incomplete double.
    void setBotChangedVehicle(int playerId, IAIObject* object) override
    {
        notices.push_back("vehicle " + std::to_string(playerId) + (object ? " object" : " none"));
    }
    // Grows by one entry per notice in call order. The inherited reset leaves it alone, so a test
    // that checks in stages has to clear it itself.
    std::vector<std::string> notices;
};

} // namespace vorn::qz::ai::test
