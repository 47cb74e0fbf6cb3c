#pragma once
// Runs the plans of the bots of one vehicle kind through its registered
// entries, one per statement type and level of detail; the AI settings own
// one per vehicle kind.

#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

class BAPEntry;
class Bot;
class BotScript;
enum BAPStatementType : int;

class PlanInterpreter {
public:
    virtual ~PlanInterpreter() = default;

    // Runs one step of the plan (or one statement of it) for the bot: success
    // false when the step failed, finished true when the plan is done.
    virtual bool execute(BotScript* plan, Bot* bot, bool& success, bool& finished) = 0;

    // The settings' calls on the interpreter of a vehicle kind.
    virtual int addEntry(BAPEntry* entry) = 0;
    virtual int addEntry(BotLodLevel level, BAPEntry* entry) = 0;
    virtual int removeEntry(BotLodLevel level, BAPEntry* entry) = 0;
    virtual int activateEntry(BAPStatementType type, BotLodLevel level) = 0;
};

} // namespace vorn::qz::ai
