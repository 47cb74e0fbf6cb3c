#include "game/ai/AIStrategic/StrategyCondition.h"

#include <cmath>

#include "game/ai/AIStrategic/StrategicArea.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"

namespace vorn::qz::ai {

namespace {

enum class Measure { Value, ZeroDivisor, None };

// What the operator compares with the target: a - b (Equal and Difference,
// and their Greater and Smaller forms, alike) or a / b; none for an
// operator outside the table.
Measure measure(StrategyCondition::Compare compare, double a, double b, double& x)
{
    switch (compare) {
    case StrategyCondition::Equal:
    case StrategyCondition::EqualGreater:
    case StrategyCondition::EqualSmaller:
    case StrategyCondition::Difference:
    case StrategyCondition::DifferenceGreater:
    case StrategyCondition::DifferenceSmaller:
        x = a - b;
        return Measure::Value;
    case StrategyCondition::Quotient:
    case StrategyCondition::QuotientGreater:
    case StrategyCondition::QuotientSmaller:
        if (b == 0.0)
            return Measure::ZeroDivisor;
        x = a / b;
        return Measure::Value;
    }
    return Measure::None;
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

float StrategyCondition::internalCompare(float a, float b) const
{
    double x = 0.0;
    const Measure m = measure(m_compareOperator, a, b, x);
    if (m == Measure::None)
        return 0.0f;
    const int sense = senseOf(m_compareOperator);
    const double t = m_targetValue;
    // A zero divisor scores as though the quotient were endless.
    auto fuzzy = [&] {
        if (m == Measure::ZeroDivisor)
            return sense == 1 ? 1000.0f : -1000.0f;
        return static_cast<float>(sense == 0 ? -std::fabs(x - t) : sense == 1 ? x - t : t - x);
    };
    switch (m_compareType) {
    case Crisp: {
        if (m == Measure::ZeroDivisor)
            return sense == 1 ? 1.0f : -1.0f;
        const bool holds = sense == 0 ? x == t : sense == 1 ? x >= t : x <= t;
        return holds ? 1.0f : -1.0f;
    }
    case Fuzzy:
        return fuzzy();
    case FuzzySqr: {
        const float s = fuzzy();
        return s * std::fabs(s);
    }
    }
    return 0.0f;
}

float StrategyCondition::compareBySide(const float* ownState, const float* enemyState, Conditional second) const
{
    const float* firstState = nullptr;
    const float* secondState = nullptr;
    if (!vectorsOf(m_conditionSide, ownState, enemyState, firstState, secondState))
        return 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    if (!entry(firstState, m_conditional, a) || !entry(secondState, second, b))
        return 0.0f;
    return internalCompare(a, b);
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
    return compareBySide(ownState, enemyState, m_conditional);
}

SCHeterogeneous::SCHeterogeneous(const std::string& name, CompareType compareType, Compare compare,
                                 ConditionSide side, Conditional conditional, Conditional second, float targetValue)
    : StrategyCondition(name, targetValue, compare, side, compareType, conditional), m_secondConditional(second)
{
}

float SCHeterogeneous::compare(const float* ownState, const float* enemyState, int)
{
    return compareBySide(ownState, enemyState, m_secondConditional);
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
    // No area (before completeConditions, or a name of none) scores as an
    // object that is no area.
    StrategicArea* area = StrategicObjectManager::getInstance()->getStrategicArea(m_areaId);
    if (!area)
        return -1.0f;
    return area->getStatus(side) == m_areaStatus ? 1.0f : -1.0f;
}

int SCArea::updateArea()
{
    StrategicObjectManager* manager = StrategicObjectManager::getInstance();
    manager->setActive(m_areaName);
    StrategicArea* area = manager->getActiveArea();
    m_areaId = area ? area->getId() : -1;
    return m_areaId;
}

} // namespace vorn::qz::ai
