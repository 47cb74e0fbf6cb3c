#pragma once
// A plan interpreter without entries: every statement runs its own step,
// as the real interpreter runs a statement type that has no entry.

#include "game/ai/AIBase/interfaces/PlanInterpreter.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai::test {

class PassThroughInterpreter : public PlanInterpreter {
public:
    bool execute(BotScript* plan, Bot* bot, bool& success, bool& finished) override
    {
        ++steps;
        auto* statement = dynamic_cast<BAPStatement*>(plan);
        return statement ? statement->execute(bot, success, finished) : false;
    }
    int addEntry(BAPEntry*) override { return 0; }
    int addEntry(BotLodLevel, BAPEntry*) override { return 0; }
    int removeEntry(BotLodLevel, BAPEntry*) override { return 0; }
    int activateEntry(BAPStatementType, BotLodLevel) override { return 0; }

    int steps = 0;
};

} // namespace vorn::qz::ai::test
