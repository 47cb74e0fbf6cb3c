#pragma once
// A behaviour that feeds a fire pattern and keeps one feedback record, so
// that a test sees which target the pattern reported and when.

#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"

namespace vorn::qz::ai::test {

class FeedingBehaviour : public BotBehaviour, public BBPFeedbackSource {
public:
    FeedingBehaviour() : BotBehaviour(nullptr, nullptr) {}
    float calculateUrgency(Bot*, bool, float) override { return 0.0f; }
    BBPFeedback* getBBPFeedback(int bot, unsigned int handle) override
    {
        askedBot = bot;
        asked = handle;
        return &record;
    }
    BBPFeedback record;
    unsigned int asked = 0;
    int askedBot = -1;
};

} // namespace vorn::qz::ai::test
