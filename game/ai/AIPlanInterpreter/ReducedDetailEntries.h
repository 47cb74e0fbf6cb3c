#pragma once
// The move entries of bots at reduced detail. They drive nothing: each
// step switches the vehicle's physics off, works out where it stands after
// this frame at a speed from its mobile template, puts it on the ground or
// the water and writes the whole transformation into its AI object.
// Light entries walk the strategic path node by node; medium entries follow
// the statement's next point with a limited turning rate for vehicles.

#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"

namespace vorn::qz::ai {

class EntryMoveToLight final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveTo; }
};

class EntryMoveToLightSoldier final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveTo; }
};

class EntryMoveToMedium final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveTo; }
};

class EntryMoveToMediumBoat final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveTo; }
};

class EntryMoveToMediumSoldier final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveTo; }
};

// Reaching the object never finishes these: only the break condition, a
// vanished object (successfully), a missing vehicle or point do.
class EntryMoveToObjectMedium final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToObject; }
};

class EntryMoveToObjectMediumBoat final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToObject; }
};

class EntryMoveToObjectMediumSoldier final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToObject; }
};

} // namespace vorn::qz::ai
