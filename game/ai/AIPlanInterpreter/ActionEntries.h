#pragma once
// The entries every kind of vehicle shares: pressing a key once or
// continuously, sensing, holding a soldier pose, the radio message, and the
// information wrapper, which also simulates a bot's fire at a bot kept at a
// lower level of detail. A trigger keeps its press state in its statement,
// so one statement must not serve two bots.

#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"

namespace vorn::qz::ai {

// Presses its input for one step and finishes on the next; a fire input
// first tunes the active weapon to the bot's skill and target.
class EntryTrigger final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTTrigger; }
};

// Holds its input while the press condition holds, and afterwards until
// the release condition (when there is one) holds; never finishes unless
// broken off.
class EntryTriggerContinously final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTTriggerContinously; }
};

// Ends the statement at once; the message itself goes out elsewhere.
class EntrySendMessage final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTSendMessage; }
};

// Runs the wrapped statement; for a fire wrapper whose target is a bot kept
// below full detail, suppresses the weapon's real shots and plays out their
// effect here.
class EntryInfoWrapper final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTInfoWrapper; }
};

// Finishes when the break condition holds, or, after making the bot fully
// attentive, when the attention condition does.
class EntrySense final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTSense; }
};

// Asks for the pose the statement wants until the soldier holds it.
class EntrySoldierPose final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTSoldierPose; }
};

} // namespace vorn::qz::ai
