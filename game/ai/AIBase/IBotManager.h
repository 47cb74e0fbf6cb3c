#pragma once
// The bots of the running AI: IBotManager finds them, IBotManagerModifier
// adds, reuses and deactivates them and runs them within a time budget.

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

    virtual unsigned getBotCount() = 0;
    // By index 0 to count - 1, or null.
    virtual Bot* getBot(unsigned index) = 0;
    // The bot that plays the AI object, or null.
    virtual Bot* getBot(IAIObject* object) = 0;
    virtual Bot* getBotFromId(unsigned botId) = 0;
    virtual Bot* getBotFromPlayerId(int playerId) = 0;

    static inline IBotManager* instance = nullptr;
};

class IBotManagerModifier {
public:
    IBotManagerModifier() { instance = this; }
    virtual ~IBotManagerModifier() { instance = nullptr; }
    IBotManagerModifier(const IBotManagerModifier&) = delete;
    IBotManagerModifier& operator=(const IBotManagerModifier&) = delete;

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
    // Drops every bot.
    virtual bool reset() = 0;

    static inline IBotManagerModifier* instance = nullptr;
};

} // namespace vorn::qz::ai
