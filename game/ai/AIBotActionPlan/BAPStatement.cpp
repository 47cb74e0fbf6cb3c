#include "game/ai/AIBotActionPlan/BAPStatement.h"

#include "game/ai/AIBase/interfaces/PlanInterpreter.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/botfaces/BotEquipment.h"

namespace vorn::qz::ai {

AI_POOLED_CLASS_DEFINE(BAPConTrue, s_truePool, 20)
AI_POOLED_CLASS_DEFINE(BAPConFalse, s_falsePool, 20)

void BAPStatement::debug(BotScriptDebugger::DebugLevel, std::string& text) { text = "Standard debug."; }

bool runStatement(BAPStatement* child, Bot* bot, bool& success, bool& finished)
{
    PlanInterpreter* interpreter = bot ? bot->equipmentState()->getPlanInterpreter() : nullptr;
    if (!interpreter) {
        success = false;
        finished = true;
        return false;
    }
    return interpreter->execute(child, bot, success, finished);
}

} // namespace vorn::qz::ai
