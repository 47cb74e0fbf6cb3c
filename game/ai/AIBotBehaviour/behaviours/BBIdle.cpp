/*
 * Answers each urgency request with the very value passed in, after initiating the idle pattern
 * the bot will follow. The stored urgency starts at 1 and returns to 1 on reset; between those
 * points it mirrors the last input.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBIdle.h"

#include "game/ai/AIBotBehaviour/behaviours/BehaviourParts.h"
#include "game/ai/AIBotBehaviour/patterns/BBPIdle.h"

namespace vorn::qz::ai {

namespace {
// Height the aircraft idle keeps above the ground.
constexpr float kAircraftIdleHeight = 50.0f;
} // namespace

BBIdle::BBIdle(unsigned char id, unsigned char evaluationGroup, BBPIdle* pattern, UrgeCurve* curve,
               float* weights)
    : BotBehaviour(weights, curve, parts::maxBots()), m_pattern(pattern)
{
    parts::setUp(*this, id, evaluationGroup, pattern, {});
    for (int i = 0; i < getNBots(); ++i) {
        urgencies[i] = 1.0f;
        targetChanged[i] = 0;
    }
}

float BBIdle::calculateUrgency(Bot* bot, bool, float x)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    if (m_pattern) {
        // The type number decides which concrete class the cast assumes, so it must match the
        // object really held. A pattern with another number is left uninitiated, while the urgency
        // is still answered.
        switch (m_pattern->getType()) {
        case 1:
            static_cast<BBPIdle2d*>(m_pattern)->init(bot);
            break;
        case 2:
            static_cast<BBPIdle3d*>(m_pattern)->init(kAircraftIdleHeight, bot);
            break;
        case 3:
            static_cast<BBPIdleInfantery*>(m_pattern)->init(bot);
            break;
        default:
            break;
        }
    }
    urgencies[i] = x;
    return x;
}

void BBIdle::reset(Bot* bot)
{
    const int i = slot(bot);
    if (i >= 0)
        urgencies[i] = 1.0f;
}

} // namespace vorn::qz::ai
