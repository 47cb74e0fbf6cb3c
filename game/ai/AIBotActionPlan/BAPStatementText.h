#pragma once
// Text forms of the statement types: the enumerator names, as the plan
// printer and the AI's enumeration texts write them.

#include <ostream>

#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

// "BAPSTParallel" ... "BAPSTPhysicsEnable"; null for a value outside 0 to 31.
const char* statementTypeText(BAPStatementType type);

// Writes the enumerator name; nothing for a value outside 0 to 31.
std::ostream& operator<<(std::ostream& out, BAPStatementType type);

} // namespace vorn::qz::ai
