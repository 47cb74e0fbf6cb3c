#pragma once
// The fallback behaviour: its urgency is the value the bot hands it, so it
// wins only when nothing else presses, and it keeps its idle pattern
// initiated for every bot it has seen. Main thread only.

#include <list>

#include "game/ai/AIBase/BotBehaviour.h"

namespace vorn::qz::ai {

class BBPIdle;

class BBIdle : public BotBehaviour {
public:
    // pattern may be null (a pattern name the kind does not know): the
    // behaviour then still answers its input and plans nothing.
    BBIdle(unsigned char id, unsigned char evaluationGroup, BBPIdle* pattern, UrgeCurve* curve, float* weights);

    float calculateUrgency(Bot* bot, bool full, float x) override;
    // Urgency 1 again, nothing else: pattern, active urgency, flag and
    // target stay.
    void reset(Bot* bot) override;

private:
    BBPIdle* m_pattern;
};

} // namespace vorn::qz::ai
