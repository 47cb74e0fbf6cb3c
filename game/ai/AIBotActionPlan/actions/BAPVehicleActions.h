#pragma once
// One-shot actions on the bot's vehicle rather than its controls: re-read
// the equipment after entering or leaving a vehicle, and switch the
// vehicle's physics simulation on or off. Both act in their own step,
// finish in it and claim no input.

#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

// The bot refreshes its current equipment at its next update.
class BAPAUpdateVehicle final : public BAPAction {
public:
    explicit BAPAUpdateVehicle(int behaviourId) : BAPAction(0, behaviourId) {}

    bool execute(Bot* bot, bool& success, bool& finished) override;
    std::uint64_t getControls() override { return 0; }
    BAPStatementType getId() override { return BAPSTUpdateVehicle; }
    bool hasDefault() override { return true; }

    AI_POOLED_CLASS;
};

// Acts only on a vehicle that is a primary object (not a seat or part of a
// larger one), and only when its physics differ from what is asked; it
// succeeds either way.
class BAPAPhysicsEnable final : public BAPAction {
public:
    explicit BAPAPhysicsEnable(bool enable) : BAPAction(0, 0), m_enable(enable) {}

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTPhysicsEnable; }
    bool hasDefault() override { return true; }

    bool getEnable() const { return m_enable; }

    AI_POOLED_CLASS;

private:
    bool m_enable;
};

} // namespace vorn::qz::ai
