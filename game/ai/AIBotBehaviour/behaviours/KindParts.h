#pragma once
// What the roam, scout and soldier take-cover kinds share: their set-up
// from the registry's arguments and their stop.

#include <list>

#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/interfaces/PlanGenerator.h"
#include "game/ai/AIBotBehaviour/behaviours/BehaviourParts.h"

namespace vorn::qz::ai {

// The id, group, pattern and byte codes; every bot's target -1 and
// urgency 0 (targets allocated here).
inline void setUpKind(BotBehaviour& kind, unsigned char id, unsigned char evaluationGroup, PlanGenerator* pattern,
                      const std::list<unsigned char>& codes)
{
    parts::setUp(kind, id, evaluationGroup, pattern, codes);
    const auto n = static_cast<std::size_t>(kind.getNBots());
    kind.targets = new std::int32_t[n];
    for (std::size_t i = 0; i < n; ++i) {
        kind.targets[i] = -1;
        kind.urgencies[i] = 0.0f;
    }
}

// Row i stops: the target changed when the pattern had been running; the
// pattern is un-initiated and the urgency 0.
inline float stopKind(BotBehaviour& kind, Bot* bot, int i)
{
    PlanGenerator* pattern = kind.planGenerator;
    kind.targetChanged[i] = pattern && pattern->isInitiated(bot);
    if (pattern)
        pattern->unInit(bot);
    kind.urgencies[i] = 0.0f;
    return 0.0f;
}

} // namespace vorn::qz::ai
