#pragma once
// The behaviour that sends a bot towards enemies its side knows of but the
// bot does not see: it weighs them by strength in eight sectors around the
// bot, takes the strongest as the roam target and hands it (aircraft) or
// the bot's own position (ground vehicles) to its roam pattern. Its
// urgency is a constant whenever it has a target. Main thread only.

#include <list>

#include "game/ai/AIBase/BotBehaviour.h"

namespace vorn::qz::ai {

class BBPRoam;

class BBRoam : public BotBehaviour {
public:
    // pattern may be null (a pattern name the kind does not know).
    BBRoam(unsigned char id, unsigned char evaluationGroup, BBPRoam* pattern, std::list<unsigned char> codes,
           UrgeCurve* curve, float* weights);
    ~BBRoam() override;

    float calculateUrgency(Bot* bot, bool full, float x) override;

private:
    BBPRoam* m_pattern;
};

} // namespace vorn::qz::ai
