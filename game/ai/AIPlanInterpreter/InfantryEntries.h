#pragma once
// The entries that drive a soldier bot at full detail: along a path to a
// point, to an object, in a direction, and the release of his controls.
// They keep nothing; a walk's state lives in its statement and the bot's
// path. Each step always answers true; what it achieved goes out through
// success and finished.

#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"

namespace vorn::qz::ai {

// Walks to the move's next point; finishes at the end of the bot's path.
class EntryInfanteryMoveTo final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveTo; }
};

// Follows a known object; arriving does not end it, only the break
// condition or the object's loss does.
class EntryInfanteryMoveToObject final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToObject; }
};

// Turns in place to the move's heading while its heading condition holds,
// else walks along the move's points, looking further ahead on coarser
// map levels; ends when the points run out.
class EntryInfanteryMoveToDirection final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToDirection; }
};

// Releases the statement's single input or its groups of inputs.
class EntryInfanteryResetControls final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTResetControls; }
};

} // namespace vorn::qz::ai
