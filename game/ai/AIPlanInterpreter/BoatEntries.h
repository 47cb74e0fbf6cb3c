#pragma once
// The boat's full-detail entries: a point is reached only once the boat has
// braked to a near halt, a movement reset lasts until it has, and a
// move-to-object statement whose object has gone ends successfully. The
// move-in-direction entry closes on a point along turning circles.

#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"

namespace vorn::qz::ai {

class EntryBoatMoveTo final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveTo; }
};

// Reaching the object never finishes the statement: only its break
// condition or the object's disappearance does.
class EntryBoatMoveToObject final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToObject; }
};

class EntryBoatMoveToDirection final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToDirection; }
};

class EntryBoatResetControls final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTResetControls; }
};

} // namespace vorn::qz::ai
