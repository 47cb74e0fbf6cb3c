#pragma once
// What a bot's decision making asks of a behaviour, and of the merger that
// stands for all of a bot's behaviours: the urgency per bot, the one taken
// over at the last decision and the hysteresis test between them.

namespace vorn::qz::ai {

class Bot;
class BotBehaviour;

class UrgencyGenerator {
public:
    virtual ~UrgencyGenerator() = default;

    virtual float getUrgency(Bot* bot) = 0;
    virtual float getActiveUrgency(Bot* bot) = 0;
    // Takes the current urgency over as the active one and answers it.
    virtual float updateActiveUrgency(Bot* bot) = 0;
    virtual bool hasChangedTarget(Bot* bot) = 0;
    // True when the urgency left the band [lo, hi] times the active one.
    virtual bool quotientChanged(Bot* bot, float lo, float hi) = 0;
    virtual bool hasChanged(Bot* bot, float lo, float hi) = 0;
    virtual BotBehaviour* getChosenGenerator() = 0;
    virtual void reset(Bot* bot) = 0;
};

} // namespace vorn::qz::ai
