#pragma once
// The car's full-detail entries: move to a point and to an object by the
// movement decision and the car's driver, release inputs, and a
// move-in-direction entry that does nothing (its caller's flags stand).

#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

// Finished when a point is reached at the end of the bot's path.
class EntryCarMoveTo final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveTo; }
};

class EntryCarMoveToDirection final : public BAPEntry {
public:
    bool execute(BotScript*, Bot*, bool&, bool&) override { return true; }
    int getTargetId() override { return BAPSTMoveToDirection; }
};

// Never finished by reaching the object; only its break condition ends it.
class EntryCarMoveToObject final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToObject; }
};

class EntryCarResetControls final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTResetControls; }
};

// The reset entries' step, for the control group's release.
bool resetEntryStep(BotScript* script, Bot* bot, bool (*reset)(mox2::io::PlayerInput*, bool, bool, bool),
                    bool& success, bool& finished);

} // namespace vorn::qz::ai
