#pragma once
// The plans that take a bot to another vehicle or position, or out of its
// vehicle. A change plan is wrapped in a change info wrapper naming the
// target (the rest of the AI reads which vehicle the bot is changing to)
// beside a change-vehicle interrupt for the same target; it presses use or
// the position's select key and ends with an update of the bot's vehicle.
// The bail-out plan presses use and updates the vehicle.

#include <cstdint>

#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

namespace vorn::qz::ai {

class BAPStatement;
class Information;

// Per bot: the target record's handle and whether the change goes through
// the target position's select key.
class BBPChangeBase : public BBPPattern {
public:
    explicit BBPChangeBase(int behaviourId);
    ~BBPChangeBase() override;

    void init(unsigned int target, bool bySelectKey, Bot* bot);

    std::uint32_t* targets;
    std::uint8_t* bySelectKey;

protected:
    // The shared hand-over: the bot's row when a new plan is to be built
    // (the old plan dropped and the state cleared), else -1 with kept set
    // to the plan that stays (or null).
    int handOver(Bot* bot, BotScript*& kept, bool resetControls, bool needTarget);
    // BAPIWChange(target) over [change-vehicle interrupt, inner], parented.
    BotScript* wrap(std::uint32_t target, BAPStatement* inner);
    // The trigger of the target position's select key, or null when the
    // target does not resolve.
    BAPStatement* selectKeyTrigger(std::uint32_t target);
    BAPStatement* useTrigger();
};

class BBPChange final : public BBPChangeBase {
public:
    using BBPChangeBase::BBPChangeBase;
    BotScript* createPlan(Bot* bot) override;

private:
    BotScript* walkPlan(Bot* bot, Information* own, std::uint32_t target);
    BotScript* drivePlan(Bot* bot, Information* own, std::uint32_t target);
};

class BBPChangeLandingCraft final : public BBPChangeBase {
public:
    using BBPChangeBase::BBPChangeBase;
    BotScript* createPlan(Bot* bot) override;
};

class BBPChangeTeleport final : public BBPChangeBase {
public:
    using BBPChangeBase::BBPChangeBase;
    BotScript* createPlan(Bot* bot) override;
};

class BBPBailOut final : public BBPPattern {
public:
    using BBPPattern::BBPPattern;
    void init(Bot* bot) { markInitiated(bot); }
    BotScript* createPlan(Bot* bot) override;
};

} // namespace vorn::qz::ai
