/*
 * Defines the allocation pools of the two constant conditions and the default debug text.
 */
#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

AI_POOLED_CLASS_DEFINE(BAPConTrue, s_truePool, 20)
AI_POOLED_CLASS_DEFINE(BAPConFalse, s_falsePool, 20)

void BAPStatement::debug(BotScriptDebugger::DebugLevel, std::string& text) { text = "Standard debug."; }

} // namespace vorn::qz::ai
