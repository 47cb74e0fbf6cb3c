#include "game/ai/AIStrategic/StrategyCondition.h"

#include <cmath>

#include "game/ai/AIBase/AIStrategicObjectManager.h"

namespace vorn::qz::ai {

namespace {

// Equal and Difference (and their Greater and Smaller forms) both compare
// a - b with the target.
enum class Kind { Difference, Quotient, None };

Kind kindOf(StrategyCondition::Compare compare)
{
    switch (compare) {
    case StrategyCondition::Equal:
    case StrategyCondition::EqualGreater:
    case StrategyCondition::EqualSmaller:
    case StrategyCondition::Difference:
    case StrategyCondition::DifferenceGreater:
    case StrategyCondition::DifferenceSmaller:
        return Kind::Difference;
    case StrategyCondition::Quotient:
    case StrategyCondition::QuotientGreater:
    case StrategyCondition::QuotientSmaller:
        return Kind::Quotient;
    }
    return Kind::None;
}

// 0 for equality, 1 for greater, 2 for smaller.
int senseOf(StrategyCondition::Compare compare)
{
    return static_cast<int>(compare) % 3;
}

// The state entry, or none for an index past the vector.
bool entry(const float* state, StrategyCondition::Conditional c, float& out)
{
    if (!StrategyCondition::isStateEntry(c))
        return false;
    out = state[c];
    return true;
}

// The vectors of the first and the second operand: the own side's, the
// enemy's, or the own against the enemy's; none for another side value.
bool vectorsOf(StrategyCondition::ConditionSide side, const float* own, const float* enemy, const float*& first,
               const float*& second)
{
    switch (side) {
    case StrategyCondition::Friendly:
        first = second = own;
        return true;
    case StrategyCondition::Enemy:
        first = second = enemy;
        return true;
    case StrategyCondition::Both:
        first = own;
        second = enemy;
        return true;
    }
    return false;
}

} // namespace

StrategyCondition::StrategyCondition(const std::string& name, float targetValue, Compare compare,
                                     ConditionSide side, CompareType compareType, Conditional conditional)
    : m_targetValue(targetValue),
      m_compareOperator(compare),
      m_compareType(compareType),
      m_conditionSide(side),
      m_conditional(conditional),
      m_name(name)
{
}

float StrategyCondition::internalCompareCrisp(double a, double b) const
{
    const Kind kind = kindOf(m_compareOperator);
    if (kind == Kind::None)
        return 0.0f;
    const double t = m_targetValue;
    double x = a - b;
    if (kind == Kind::Quotient) {
        // A zero divisor scores as though the quotient were endless.
        if (b == 0.0)
            return senseOf(m_compareOperator) == 1 ? 1.0f : -1.0f;
        x = a / b;
    }
    bool holds = false;
    switch (senseOf(m_compareOperator)) {
    case 0:
        holds = x == t;
        break;
    case 1:
        holds = x >= t;
        break;
    default:
        holds = x <= t;
        break;
    }
    return holds ? 1.0f : -1.0f;
}

float StrategyCondition::internalCompareFuzzy(double a, double b) const
{
    const Kind kind = kindOf(m_compareOperator);
    if (kind == Kind::None)
        return 0.0f;
    const double t = m_targetValue;
    double x = a - b;
    if (kind == Kind::Quotient) {
        if (b == 0.0)
            return senseOf(m_compareOperator) == 1 ? 1000.0f : -1000.0f;
        x = a / b;
    }
    switch (senseOf(m_compareOperator)) {
    case 0:
        return static_cast<float>(-std::fabs(x - t));
    case 1:
        return static_cast<float>(x - t);
    default:
        return static_cast<float>(t - x);
    }
}

float StrategyCondition::internalCompare(float a, float b) const
{
    switch (m_compareType) {
    case Crisp:
        return internalCompareCrisp(a, b);
    case Fuzzy:
        return internalCompareFuzzy(a, b);
    case FuzzySqr: {
        const float s = internalCompareFuzzy(a, b);
        return s * std::fabs(s);
    }
    }
    return 0.0f;
}

SCConstant::SCConstant(const std::string& name, CompareType compareType, Compare compare, ConditionSide side,
                       Conditional conditional, float constantValue, float targetValue)
    : StrategyCondition(name, targetValue, compare, side, compareType, conditional), m_constantValue(constantValue)
{
}

float SCConstant::compare(const float* ownState, const float* enemyState, int)
{
    // Every side but Friendly reads the enemy's vector.
    float a = 0.0f;
    if (!entry(m_conditionSide == Friendly ? ownState : enemyState, m_conditional, a))
        return 0.0f;
    return internalCompare(a, m_constantValue);
}

SCHomogeneous::SCHomogeneous(const std::string& name, CompareType compareType, Compare compare, ConditionSide side,
                             Conditional conditional, float targetValue)
    : StrategyCondition(name, targetValue, compare, side, compareType, conditional)
{
}

float SCHomogeneous::compare(const float* ownState, const float* enemyState, int)
{
    const float* first = nullptr;
    const float* second = nullptr;
    if (!vectorsOf(m_conditionSide, ownState, enemyState, first, second))
        return 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    if (!entry(first, m_conditional, a) || !entry(second, m_conditional, b))
        return 0.0f;
    return internalCompare(a, b);
}

SCHeterogeneous::SCHeterogeneous(const std::string& name, CompareType compareType, Compare compare,
                                 ConditionSide side, Conditional conditional, Conditional second, float targetValue)
    : StrategyCondition(name, targetValue, compare, side, compareType, conditional), m_secondConditional(second)
{
}

float SCHeterogeneous::compare(const float* ownState, const float* enemyState, int)
{
    const float* first = nullptr;
    const float* second = nullptr;
    if (!vectorsOf(m_conditionSide, ownState, enemyState, first, second))
        return 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    if (!entry(first, m_conditional, a) || !entry(second, m_secondConditional, b))
        return 0.0f;
    return internalCompare(a, b);
}

// The comparison fields are not used by an area's own test.
SCArea::SCArea(const std::string& name, const std::string& areaName, int areaId, Status status)
    : StrategyCondition(name, 0.0f, static_cast<Compare>(9), Friendly, Crisp,
                        static_cast<Conditional>(kStateEntries)),
      m_areaId(areaId),
      m_areaName(areaName),
      m_areaStatus(status)
{
}

float SCArea::compare(const float*, const float*, int side)
{
    AIStrategicObjectManager* manager = AIStrategicObjectManager::getInstance();
    AIStrategicArea* area = manager ? manager->getStrategicArea(m_areaId) : nullptr;
    if (!area)
        return -1.0f;
    return area->getStatus(side) == m_areaStatus ? 1.0f : -1.0f;
}

} // namespace vorn::qz::ai
