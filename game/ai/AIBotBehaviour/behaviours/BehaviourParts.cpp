/*
 * Small helpers shared by the behaviours, which read settings, radio and bot memory and fall back
 * on a neutral value when the source is absent. setUp fills a behaviour's public fields, and
 * keptUrgency serves calculations that are not full.
 */
#include "game/ai/AIBotBehaviour/behaviours/BehaviourParts.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/PlanGenerator.h"
#include "game/ai/AIBot/BotMemory.h"

namespace vorn::qz::ai::parts {

int maxBots() { return IAISettings::instance ? IAISettings::instance->getMaxNBots() : 0; }

void setUp(BotBehaviour& behaviour, unsigned char id, unsigned char group, PlanGenerator* pattern,
           const std::list<unsigned char>& codes)
{
    behaviour.behaviourId = id;
    behaviour.evaluationGroup = group;
    behaviour.planGenerator = pattern;
    // Codes are appended, so a second call would add them again.
    for (unsigned char code : codes)
        behaviour.codeList.push_back(code);
}

float radioStrength(menu::RadioMessage kind, int botId)
{
    return AIRadio::m_instance ? AIRadio::m_instance->getMessageStrength(kind, botId) : 0.0f;
}

bool ordered(Bot* bot, unsigned char behaviourId)
{
    return bot->isOrderedBehaviour(behaviourId) && bot->isTakingOrders();
}

float orderStrength(Bot* bot)
{
    BotMemory* memory = bot->getMemory();
    // 1 is neutral, as the strength is used as a factor.
    return memory ? memory->orderStrength : 1.0f;
}

float keptUrgency(BotBehaviour& behaviour, PlanGenerator& pattern, Bot* bot, int i)
{
    // The stored urgency survives only while the pattern is running for the bot.
    behaviour.targetChanged[i] = 0;
    if (!pattern.isInitiated(bot))
        behaviour.urgencies[i] = 0.0f;
    return behaviour.urgencies[i];
}

} // namespace vorn::qz::ai::parts
