#pragma once
// The pattern of the air-lift behaviour: it is initiated like every other
// but plans nothing, and leaves the bot and its plan alone.

#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

namespace vorn::qz::ai {

class BBPAirLift : public BBPPattern {
public:
    explicit BBPAirLift(int behaviourId) : BBPPattern(behaviourId) {}

    // The first two values are not used.
    void init(int, unsigned int, Bot* bot) { markInitiated(bot); }
    BotScript* createPlan(Bot*) override { return nullptr; }
};

} // namespace vorn::qz::ai
