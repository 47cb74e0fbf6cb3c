#pragma once
// The interpreter entries of helicopters. The moves hand the statement's
// point to the move-set controller of the helicopter's class, which picks
// and runs the manoeuvres; the aim works out an aim vector from the active
// weapon's ballistics and holds the Aim manoeuvre along it; the reset
// releases controls. Stateless: one instance serves every bot, and what a
// bot's flight remembers lives in the controllers and analysers.

#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"

namespace vorn::qz::ai {

// Flies to the statement's point; also on the step where the break
// condition ends it.
class EntryHeliMoveTo final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveTo; }
};

// Flies to the object's current position (its estimate when it was mobile);
// ends unsuccessfully once the object is gone.
class EntryHeliMoveToObject final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToObject; }
};

// Flies to the statement's reference point whatever its heading; a point
// given as a distance ahead is made on the first step, as the statement's
// own step makes it. Does not fly on the step the break condition ends it.
class EntryHeliMoveToDirection final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToDirection; }
};

// Aims from the air with the helicopter's own velocity, at ground targets
// from a standstill, and along the straight line to the target when there
// is no solution. An unarmed helicopter ends the statement unsuccessfully.
class EntryHeliAimAt final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTAimAt; }
};

// Zeroes one named input, or the chosen groups of inputs.
class EntryHeliResetControls final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTResetControls; }
};

} // namespace vorn::qz::ai
