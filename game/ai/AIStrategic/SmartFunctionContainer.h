#pragma once
// Read-only answers about the bots and the sides' strategic AIs for the
// console: texts, numbers and vectors it prints. It holds nothing; every
// question goes to the bot manager or the AI main object as it stands. A bot
// the bot manager does not know gives "NoBot", zero vectors, 0 or false; a
// side without strategic AI gives "0" or a zero vector.

#include <string>

#include "core/math/Vec.h"
#include "game/objects/templates/GameTemplateEnums.h"

namespace vorn::qz::ai {

class SmartFunctionContainer {
public:
    SmartFunctionContainer() { m_instance = this; }
    ~SmartFunctionContainer();
    SmartFunctionContainer(const SmartFunctionContainer&) = delete;
    SmartFunctionContainer& operator=(const SmartFunctionContainer&) = delete;

    // The program's one container: made at the first call, kept to the end.
    static SmartFunctionContainer* programInstance();

    // One line "id name" per bot whose id lies below the bot count.
    std::string getAllBots();
    // Where the world object the bot uses stands.
    mox2::Vec3 getBotPosition(unsigned botId);
    // The goal of the bot's waypoints, when they have one.
    mox2::Vec3 getBotGoalPosition(unsigned botId);
    // The type name of the vehicle, "NoVehicle" on foot.
    std::string getBotVehicle(unsigned botId);
    KitType getBotKit(unsigned botId);
    int getBotSide(unsigned botId);
    // True when the bot is dead.
    bool getBotVitals(unsigned botId);
    // One line "index name" per behaviour, the same for every bot.
    std::string getBotBehaviourList(unsigned botId);
    // "urgency modifier" of one behaviour of the bot, one line.
    std::string getBehaviourInfo(unsigned behaviourIndex, unsigned botId);
    // The id of the bot's active behaviour, 0 before its first decision.
    int getActiveBehaviour(unsigned botId);

    // Heat and weight of the strategy at that place in the side's list.
    mox2::Vec2 getStrategyHeat(unsigned index, int side);
    std::string listSAIStrategies(int side);
    std::string getActiveStrategy(int side);

    static inline SmartFunctionContainer* m_instance = nullptr;
};

// The same one container.
extern SmartFunctionContainer* smartFunctionContainer;

} // namespace vorn::qz::ai
