#include "game/ai/AIBot/BotMemory.h"

#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/curves/UrgeCurve.h"

namespace vorn::qz::ai {

void BotMemory::reset()
{
    behaviour = 0;
    chosen = -1;
    second = -1;
    orderStrength = 1.0f;
    switchFlag = true;
}

float BotMemory::modifyBehaviourUrgency(BotBehaviour* b, double now) const
{
    if (static_cast<std::int32_t>(b->behaviourId) != behaviour)
        return 1.0f;
    // A behaviour made without a curve keeps its pull.
    return b->urgeCurve ? b->urgeCurve->calculate(static_cast<float>(now - time)) : 1.0f;
}

} // namespace vorn::qz::ai
