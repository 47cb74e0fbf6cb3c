/*
 * Turns a statement type into its enumerator name through a table generated from the enumeration's
 * own list.
 */
#include "game/ai/AIBotActionPlan/BAPStatementText.h"

namespace vorn::qz::ai {

namespace {

constexpr const char* kTexts[] = {
#define AI_PLAN_STATEMENT_TYPE_TEXT(name) #name,
    AI_PLAN_STATEMENT_TYPES(AI_PLAN_STATEMENT_TYPE_TEXT)
#undef AI_PLAN_STATEMENT_TYPE_TEXT
};
// Lookup indexes by type value, so types 0 to 31 need exactly 32 texts.
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == BAPSTPhysicsEnable + 1);

} // namespace

const char* statementTypeText(BAPStatementType type)
{
    const int value = static_cast<int>(type);
    return value >= 0 && value <= BAPSTPhysicsEnable ? kTexts[value] : nullptr;
}

std::ostream& operator<<(std::ostream& out, BAPStatementType type)
{
    if (const char* text = statementTypeText(type))
        out << text;
    return out;
}

} // namespace vorn::qz::ai
