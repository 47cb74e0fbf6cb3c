/*
 * Keeps an ordered list of weighted conditions and folds their scores into one number. Conditions
 * are appended or taken off at the front; evaluation walks them in order and ends with the sum, or
 * at once with 0 on a veto. An empty list also gives 0.
 */
#include "game/ai/AIStrategic/StrategyPrerequisite.h"

#include <algorithm>

#include "game/ai/AIStrategic/StrategyCondition.h"

namespace vorn::qz::ai {

void StrategyPrerequisite::addCondition(StrategyCondition* condition, float weight)
{
    if (condition)
        m_conditions.emplace_back(condition, weight);
}

StrategyCondition* StrategyPrerequisite::popFirstCondition()
{
    if (m_conditions.empty())
        return nullptr;
    StrategyCondition* first = m_conditions.front().first;
    m_conditions.pop_front();
    return first;
}

float StrategyPrerequisite::evaluate(const float* ownState, const float* enemyState, bool isCurrentStrategy,
                                     int side) const
{
    float sum = 0.0f;
    for (const auto& [condition, weight] : m_conditions) {
        // Skipped before it is scored, so it cannot veto either.
        if (!isCurrentStrategy && condition->isAbortCondition())
            continue;
        const float v = condition->compare(ownState, enemyState, side) * weight;
        switch (condition->getConditionStrength()) {
        case StrategyCondition::Required:
        case StrategyCondition::RequiredPositive:
            // The weighted score is tested, so a negative weight turns the veto round. At weight
            // 1, scores 2 and -1 give 0, not 1.
            if (v < 0.0f)
                return 0.0f;
            sum += v;
            break;
        case StrategyCondition::RequiredNegative:
            if (v > 0.0f)
                return 0.0f;
            sum += v;
            break;
        case StrategyCondition::AdvisoryPositive:
            sum += std::max(v, 0.0f);
            break;
        case StrategyCondition::AdvisoryNegative:
            sum += std::min(v, 0.0f);
            break;
        default:
            sum += v;
            break;
        }
    }
    return sum;
}

} // namespace vorn::qz::ai
