/*
 * Turns a bot id or a side number into a printable answer by looking the target up afresh at each
 * call and following its pointers to the value. Two helpers do the lookups: botOf() asks the bot
 * manager and saiOf() the AI main object, and both give null while that object is absent, which
 * the queries turn into a neutral answer. The only state kept here is the pair of pointers to the
 * container itself, which programInstance() sets and the destructor clears.
 */
#include "game/ai/AIStrategic/SmartFunctionContainer.h"

#include <locale>
#include <sstream>

#include "engine/world/faces/IObject.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/botfaces/BotDecisionState.h"
#include "game/ai/AIBase/interfaces/UrgencyGenerator.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBot/BotDefaults.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIStrategic/Strategy.h"

namespace vorn::qz::ai {

SmartFunctionContainer* smartFunctionContainer = nullptr;

namespace {

Bot* botOf(unsigned botId)
{
    return IBotManager::instance ? IBotManager::instance->getBotFromId(botId) : nullptr;
}

ISAI* saiOf(int side)
{
    return IAIMain::instance ? IAIMain::instance->getSAI(side) : nullptr;
}

} // namespace

SmartFunctionContainer::~SmartFunctionContainer()
{
    // Each pointer is cleared only while it still names this object: constructing another
    // container redirects m_instance, and destroying the older one must not wipe the newer
    // pointer.
    if (m_instance == this)
        m_instance = nullptr;
    if (smartFunctionContainer == this)
        smartFunctionContainer = nullptr;
}

SmartFunctionContainer* SmartFunctionContainer::programInstance()
{
    // Made with new and not deleted here, so it stays usable while other statics are destroyed at
    // exit.
    static SmartFunctionContainer* const container = new SmartFunctionContainer();
    // Written again at every call, so both pointers lead back to this container even if another
    // was constructed in between.
    m_instance = smartFunctionContainer = container;
    return container;
}

std::string SmartFunctionContainer::getAllBots()
{
    std::string out;
    // The count is asked again for every id: it is the bound, not the list.
    for (unsigned id = 0; IBotManager::instance && id < IBotManager::instance->getBotCount(); ++id) {
        Bot* bot = IBotManager::instance->getBotFromId(id);
        // A gap in the ids gives no line, so the printed number is the real id and not the line's
        // position.
        if (!bot)
            continue;
        AIPlayer* player = bot->getPlayer();
        out += std::to_string(id) + " " + (player ? player->getName() : std::string()) + "\n";
    }
    return out;
}

mox2::Vec3 SmartFunctionContainer::getBotPosition(unsigned botId)
{
    Bot* bot = botOf(botId);
    // The equipment is a handle that must be resolved to a record first. Record, AI object and
    // world object may each be missing, and any gap ends in the zero vector.
    Information* record = bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr;
    mox2::world::IObject* object = record && record->m_object ? record->m_object->getObject() : nullptr;
    return object ? object->getAbsolutePosition() : mox2::Vec3();
}

mox2::Vec3 SmartFunctionContainer::getBotGoalPosition(unsigned botId)
{
    Bot* bot = botOf(botId);
    WaypointList* waypoints = bot ? bot->getWaypoints() : nullptr;
    mox2::Vec3 goal;
    if (waypoints && waypoints->getGoalPoint(goal))
        return goal;
    return mox2::Vec3();
}

std::string SmartFunctionContainer::getBotVehicle(unsigned botId)
{
    Bot* bot = botOf(botId);
    if (!bot)
        return "NoBot";
    AIPlayer* player = bot->getPlayer();
    AIObject* vehicle = player ? player->getCurrentVehicle() : nullptr;
    // A current vehicle that is the player's own soldier means he is on foot.
    if (!vehicle || vehicle == player->getSoldier())
        return "NoVehicle";
    return vehicle->getObjectTypeName();
}

KitType SmartFunctionContainer::getBotKit(unsigned botId)
{
    Bot* bot = botOf(botId);
    // An unknown bot gives the kit numbered 0, which a caller cannot tell from a bot that really
    // has that kit.
    return static_cast<KitType>(bot ? bot->getSpawnKit() : 0);
}

int SmartFunctionContainer::getBotSide(unsigned botId)
{
    Bot* bot = botOf(botId);
    return bot ? bot->getSide() : 0;
}

bool SmartFunctionContainer::getBotVitals(unsigned botId)
{
    Bot* bot = botOf(botId);
    return bot && bot->isDead();
}

std::string SmartFunctionContainer::getBotBehaviourList(unsigned botId)
{
    // The bot is only checked for existence; the list itself does not depend on it.
    if (!botOf(botId))
        return "NoBot";
    std::string out;
    for (unsigned i = 0; i < BotDefaults::behaviourCount; ++i) {
        const std::string name = BotBehaviourManager::m_instance
                                     ? BotBehaviourManager::m_instance->getBehaviourName(static_cast<int>(i))
                                     : std::string();
        out += std::to_string(i) + " " + name + "\n";
    }
    return out;
}

std::string SmartFunctionContainer::getBehaviourInfo(unsigned behaviourIndex, unsigned botId)
{
    Bot* bot = botOf(botId);
    if (!bot)
        return "NoBot";
    // Past the bot's tables: nothing to read.
    if (behaviourIndex >= BotDefaults::behaviourCount)
        return "0 0\n";
    BotDecisionState* decisions = bot->decisionState();
    std::ostringstream out;
    // A stream starts with the global locale, which could print a decimal comma; the classic one
    // keeps the point.
    out.imbue(std::locale::classic());
    UrgencyGenerator** generators = decisions->getBehaviourUrgencyGenerators();
    // Both the table and its slot may be null, and either prints as "0". An urgency of 0.5 with a
    // modifier of 2 gives "0.5 2".
    UrgencyGenerator* generator = generators ? generators[behaviourIndex] : nullptr;
    if (generator)
        out << generator->getUrgency(bot);
    else
        out << "0";
    const float* mods = decisions->getCurrentBehaviourMods();
    out << " " << (mods ? mods[behaviourIndex] : 0.0f) << "\n";
    return out.str();
}

int SmartFunctionContainer::getActiveBehaviour(unsigned botId)
{
    Bot* bot = botOf(botId);
    BotBehaviour* active = bot ? bot->decisionState()->getActiveBehaviour() : nullptr;
    return active ? active->behaviourId : 0;
}

mox2::Vec2 SmartFunctionContainer::getStrategyHeat(unsigned index, int side)
{
    ISAI* sai = saiOf(side);
    return sai ? sai->getStrategyHeat(index) : mox2::Vec2();
}

std::string SmartFunctionContainer::listSAIStrategies(int side)
{
    ISAI* sai = saiOf(side);
    return sai ? sai->listStrategies() : "0";
}

std::string SmartFunctionContainer::getActiveStrategy(int side)
{
    ISAI* sai = saiOf(side);
    Strategy* active = sai ? sai->getActiveStrategy() : nullptr;
    // "0" stands both for a side without strategic AI and for one with no active strategy.
    return active ? active->getName() : "0";
}

} // namespace vorn::qz::ai
