#pragma once
// Makes the plans of one behaviour for every bot that uses it: the behaviour
// initiates it per bot with the plan it wants, then asks it for the plan.
// The AI settings own the ones in their tables.

namespace vorn::qz::ai {

class Bot;
class BotScript;

class PlanGenerator {
public:
    // The root of the bot's plan, or null.
    virtual BotScript* createPlan(Bot* bot) = 0;
    // True while the generator holds plan parameters for the bot.
    virtual bool isInitiated(Bot* bot) = 0;
    virtual void unInit(Bot* bot) = 0;
    virtual void forceInitiated(Bot* bot) = 0;
    virtual ~PlanGenerator() = default;
};

} // namespace vorn::qz::ai
