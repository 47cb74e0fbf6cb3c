/*
 * Keeps each bot's current urgency beside the one last taken over, and decides from the two
 * whether the bot should reconsider. Every access to the per-bot arrays goes through a checked row
 * lookup. Plan generation works on the bot's current plan and the generator, and hands the result
 * back without installing it in the bot.
 */
#include "game/ai/AIBase/BotBehaviour.h"

#include "core/diagnostics/Debug.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/BotScript.h"
#include "game/ai/AIBase/interfaces/PlanGenerator.h"

namespace vorn::qz::ai {

namespace {
// The starting active urgencies are small but not zero, so quotientChanged reports a change even
// while the urgency is still 0.
constexpr float kFreshActiveUrgency = 1e-05f;
constexpr float kResetActiveUrgency = 1e-04f;
} // namespace

BotBehaviour::BotBehaviour(float* weights, UrgeCurve* curve, int nBots)
    : weights(weights), urgeCurve(curve), m_nBots(nBots > 0 ? nBots : 0)
{
    const auto n = static_cast<std::size_t>(m_nBots);
    urgencies = new float[n]();
    targetChanged = new std::uint8_t[n];
    activeUrgencies = new float[n];
    for (std::size_t i = 0; i < n; ++i) {
        targetChanged[i] = 1;
        activeUrgencies[i] = kFreshActiveUrgency;
    }
}

// With zero bots the arrays stay null; slot then answers -1 for each bot, so they are never
// indexed.
BotBehaviour::BotBehaviour(float* weights, UrgeCurve* curve) : weights(weights), urgeCurve(curve) {}

BotBehaviour::~BotBehaviour()
{
    delete[] urgencies;
    delete[] targetChanged;
    delete[] activeUrgencies;
}

int BotBehaviour::slot(Bot* bot)
{
    const int id = bot->getBotId();
    if (id >= 0 && id < m_nBots)
        return id;
    if (!m_warned) {
        m_warned = true;
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "Behaviour " << static_cast<int>(behaviourId) << ": bot id " << id << " beyond its " << m_nBots
            << " bots";
    }
    return -1;
}

float BotBehaviour::getUrgency(Bot* bot)
{
    const int i = slot(bot);
    return i < 0 ? 0.0f : urgencies[i];
}

float BotBehaviour::getActiveUrgency(Bot* bot)
{
    const int i = slot(bot);
    return i < 0 ? 0.0f : activeUrgencies[i];
}

float BotBehaviour::updateActiveUrgency(Bot* bot)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    // From here the quotient is measured against this value, so later urgencies count as changed
    // only relative to it.
    activeUrgencies[i] = urgencies[i];
    return activeUrgencies[i];
}

bool BotBehaviour::hasChangedTarget(Bot* bot)
{
    const int i = slot(bot);
    return i >= 0 && targetChanged[i] != 0;
}

bool BotBehaviour::quotientChanged(Bot* bot, float lo, float hi)
{
    const int i = slot(bot);
    if (i < 0)
        return false;
    const float u = urgencies[i];
    const float a = activeUrgencies[i];
    // Handled before the division: from zero, any positive urgency is a change, whatever the
    // limits.
    if (a == 0.0f)
        return u > 0.0f;
    if (u == 0.0f)
        return true;
    // With limits 0.8 and 1.25, urgency 0.6 against active 0.4 gives 1.5, a change; 0.44 gives
    // 1.1, none.
    const float r = u / a;
    return lo > r || r > hi; // a NaN quotient counts as unchanged
}

bool BotBehaviour::hasChanged(Bot* bot, float lo, float hi)
{
    return hasChangedTarget(bot) && quotientChanged(bot, lo, hi);
}

void BotBehaviour::reset(Bot* bot)
{
    const int i = slot(bot);
    if (i < 0)
        return;
    if (planGenerator)
        planGenerator->unInit(bot);
    urgencies[i] = 0.0f;
    activeUrgencies[i] = kResetActiveUrgency;
    // Together with the zero urgency and non-zero active value, this makes hasChanged true right
    // after a reset.
    targetChanged[i] = 1;
    if (targets)
        targets[i] = -1;
}

BotScript* BotBehaviour::generatePlan(Bot* bot)
{
    if (bot->getPlanLock())
        return bot->getPlan();
    // A behaviour whose generator could not be built plans nothing.
    if (!planGenerator)
        return nullptr;
    if (!planGenerator->isInitiated(bot)) {
        if (BotScript* plan = bot->getPlan()) {
            delete plan;
            // setPlan stores the pointer only, so the deleted plan must be cleared from the bot
            // here.
            bot->setPlan(nullptr);
        }
        return nullptr;
    }
    if (BotScript* current = bot->getPlan())
        current->parent = planGenerator;
    // If this yields null, the current plan keeps the generator as its parent; otherwise both
    // plans end up with this behaviour.
    BotScript* plan = planGenerator->createPlan(bot);
    if (plan) {
        plan->parent = this;
        BotScript* current = bot->getPlan();
        if (current && current != plan)
            current->parent = this;
    }
    return plan;
}

bool BotBehaviour::isParallel(unsigned char) { return false; }

bool BotBehaviour::isAplicable(Information*) { return true; }

} // namespace vorn::qz::ai
