#pragma once
// The tank's full-detail entries: move to a point (regulated within 60
// degrees for an emergency move, else 30) and to an object, a
// move-in-direction that regulates heading and speed itself and turns on
// the spot when the way bends sharply, a turn toward a direction, and the
// release of inputs.

#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"

namespace vorn::qz::ai {

class EntryTankMoveTo final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveTo; }
};

class EntryTankMoveToObject final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToObject; }
};

class EntryTankMoveToDirection final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToDirection; }
};

class EntryTankResetControls final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTResetControls; }
};

// Never finishes by itself: within the tolerance it only lets go.
class EntryTankTurnTo final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTTurn; }
};

} // namespace vorn::qz::ai
