#pragma once
// The interpreter entries of mounted weapons and views, worked as a human
// gunner works them: the key form drives the seat's elevation and traverse
// inputs with two angle regulators, the mouse forms swing the view through
// the look inputs. None fires. Stateless: the last errors live in the
// statement, where the key form's regulators and the aim conditions read
// them; every end and every failure leaves pi as the horizontal error.

#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"

namespace vorn::qz::ai {

// Aims the active weapon of the bot's seat by its two aiming inputs.
class EntryKeyTurretAimAt final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTAimAt; }
};

// Aims by mouse look; a free fire position aims the soldier's own weapon.
// While the bot follows a shot, its aim and the predicted target go into
// the bot's fire correction.
class EntryMouseTurretAimAt final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTAimAt; }
};

// Turns the view along the look statement's direction by mouse look, within
// the statement's look value.
class EntryMouseTurretLookAt final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTLookAt; }
};

} // namespace vorn::qz::ai
