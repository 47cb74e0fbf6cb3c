#pragma once
// An interpreter entry: turns one statement type into the player inputs of
// one kind of vehicle at one level of detail. Entries hold no data, so one
// instance serves every bot and every vehicle kind it is added to; the AI
// console object owns them, the interpreters only point at them.

namespace vorn::qz::ai {

class Bot;
class BotScript;

class BAPEntry {
public:
    virtual ~BAPEntry() = default;

    // One step of the statement for the bot; false only when the entry
    // could not run at all.
    virtual bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) = 0;
    // The statement type served, a BAPStatementType.
    virtual int getTargetId() = 0;
};

} // namespace vorn::qz::ai
