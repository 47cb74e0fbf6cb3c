#pragma once
// The patterns of the idle behaviour: the bot keeps still and lets go of
// its controls. getType tells the behaviour which init to call: 1 ground
// vehicles, 2 aircraft, 3 soldiers.

#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

namespace vorn::qz::ai {

class BBPIdle : public BBPPattern {
public:
    using BBPPattern::BBPPattern;
    virtual int getType() { return 0; }
};

// An endless loop resetting every control.
class BBPIdle2d : public BBPIdle {
public:
    using BBPIdle::BBPIdle;
    int getType() override { return 1; }
    void init(Bot* bot) { markInitiated(bot); }
    BotScript* createPlan(Bot* bot) override;
};

// Soldiers: the 2d loop, but the plan variables go on every request.
class BBPIdleInfantery : public BBPIdle {
public:
    using BBPIdle::BBPIdle;
    int getType() override { return 3; }
    void init(Bot* bot) { markInitiated(bot); }
    BotScript* createPlan(Bot* bot) override;
};

// Aircraft: look and actions reset; a moving or airborne aircraft flies
// back to where it was when the plan was made, holding its height above
// the ground there.
class BBPIdle3d : public BBPIdle {
public:
    explicit BBPIdle3d(int behaviourId);
    ~BBPIdle3d() override;
    int getType() override { return 2; }
    void init(float height, Bot* bot);
    BotScript* createPlan(Bot* bot) override;

    float* heights; // per bot, 100 until the behaviour's first init
};

} // namespace vorn::qz::ai
