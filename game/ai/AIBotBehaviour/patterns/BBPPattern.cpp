/*
 * Keeps the per-bot bookkeeping that the patterns build on: which bots are initiated, and how an
 * old plan and its state are removed. Access to the flags goes through slot, which turns a bot id
 * into an array index or refuses it with -1.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

#include "game/ai/AIBot/BotFactories.h"

#include "core/diagnostics/Debug.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/BotScript.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"

namespace vorn::qz::ai {

namespace {
int maxBots()
{
    // Missing settings or a negative count give 0, which makes the arrays empty and has slot
    // refuse every bot.
    const int n = IAISettings::instance ? IAISettings::instance->getMaxNBots() : 0;
    return n > 0 ? n : 0;
}
} // namespace

BBPPattern::BBPPattern(int behaviourId) : behaviourId(behaviourId), m_nBots(maxBots())
{
    // The trailing parentheses zero the array, so no bot starts out initiated.
    initiated = new std::uint8_t[static_cast<std::size_t>(m_nBots)]();
}

BBPPattern::~BBPPattern() { delete[] initiated; }

int BBPPattern::slot(Bot* bot)
{
    const auto id = bot->getBotId();
    // With 64 bots, ids 0 to 63 pass and 64 is refused.
    if (id < static_cast<unsigned>(m_nBots))
        return static_cast<int>(id);
    if (!m_warned) {
        m_warned = true;
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "Pattern of behaviour " << behaviourId << ": bot id " << id << " beyond its " << m_nBots << " bots";
    }
    return -1;
}

int BBPPattern::markInitiated(Bot* bot)
{
    const int i = slot(bot);
    if (i >= 0)
        initiated[i] = 1;
    return i;
}

int BBPPattern::planSlot(Bot* bot)
{
    const int i = slot(bot);
    if (i < 0)
        dropPlan(bot);
    return i;
}

bool BBPPattern::isInitiated(Bot* bot)
{
    const int i = slot(bot);
    return i >= 0 && initiated[i] != 0;
}

void BBPPattern::unInit(Bot* bot)
{
    const int i = slot(bot);
    if (i >= 0)
        initiated[i] = 0;
}

void BBPPattern::forceInitiated(Bot* bot)
{
    const int i = slot(bot);
    if (i >= 0)
        initiated[i] = 1;
}

void BBPPattern::dropPlan(Bot* bot)
{
    if (BotScript* plan = bot->getPlan()) {
        delete plan;
        // Without this the bot would keep a pointer to the deleted plan, and the next dropPlan
        // would delete it again.
        bot->setPlan(nullptr);
    }
}

void BBPPattern::clearPlanState(Bot* bot)
{
    // The debugger lives in the interpreter above; it registers how to clear it.
    if (BAPDebugger* debugger = bot->getDebugger(); debugger && BotFactories::registered.clearDebugger)
        BotFactories::registered.clearDebugger(debugger);
    if (BAPContext* context = bot->getScriptContext())
        context->clear();
}

} // namespace vorn::qz::ai
