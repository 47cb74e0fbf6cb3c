#pragma once
// One test of a strategy's prerequisite: a comparison of numbers from a
// side's two world-state vectors (its own and its enemy's, 49 entries each,
// indexed by Conditional), or the status of one strategic area for the side.
// A crisp comparison scores +1 or -1, a fuzzy one by how far the value lies
// from the target. The strategy manager makes, names and owns every
// condition; prerequisites only point at them.

#include <string>

#include "game/ai/AIBase/StrategicTypes.h"

namespace vorn::qz::ai {

class StrategyCondition {
public:
    using ConditionType = strategycondition::ConditionType;
    using ConditionStrength = strategycondition::ConditionStrength;
    using CompareType = strategycondition::CompareType;
    using ConditionSide = strategycondition::ConditionSide;
    using Compare = strategycondition::Compare;
    using Conditional = strategycondition::Conditional;
    using enum strategycondition::ConditionType;
    using enum strategycondition::ConditionStrength;
    using enum strategycondition::CompareType;
    using enum strategycondition::ConditionSide;
    using enum strategycondition::Compare;
    using enum strategycondition::Conditional;

    // The entries of a world-state vector; a conditional at or past it names
    // no entry.
    static constexpr int kStateEntries = 49;
    static bool isStateEntry(int conditional) { return conditional >= 0 && conditional < kStateEntries; }

    StrategyCondition(const std::string& name, float targetValue, Compare compare, ConditionSide side,
                      CompareType compareType, Conditional conditional);
    virtual ~StrategyCondition() = default;
    StrategyCondition(const StrategyCondition&) = delete;
    StrategyCondition& operator=(const StrategyCondition&) = delete;

    // 0 constant, 1 homogeneous, 2 heterogeneous, 3 area.
    virtual int getType() { return 4; }
    // The score for the evaluating side; neither vector is changed.
    virtual float compare(const float* ownState, const float* enemyState, int side) = 0;

    bool setIsAbortCondition(bool abort)
    {
        m_isAbortCondition = abort;
        return abort;
    }
    bool getIsAbortCondition() const { return m_isAbortCondition; }
    bool isAbortCondition() const { return m_isAbortCondition; }
    float setTargetValue(float value)
    {
        m_targetValue = value;
        return value;
    }
    float getTargetValue() const { return m_targetValue; }
    void setConditionStrength(ConditionStrength strength) { m_conditionStrength = strength; }
    ConditionStrength getConditionStrength() const { return m_conditionStrength; }
    Compare getCompare() const { return m_compareOperator; }
    CompareType getCompareType() const { return m_compareType; }
    ConditionSide getConditionSide() const { return m_conditionSide; }
    Conditional getConditional() const { return m_conditional; }
    const std::string& getName() const { return m_name; }

protected:
    // a against b by the compare type and operator, relative to the target,
    // worked out in double precision.
    float internalCompare(float a, float b) const;
    // The conditional's entry against the second's: both of the own side
    // (Friendly), both of the enemy (Enemy), or own against enemy (Both); 0
    // for another side value.
    float compareBySide(const float* ownState, const float* enemyState, Conditional second) const;

    bool m_isAbortCondition = false;
    float m_targetValue;
    Compare m_compareOperator;
    CompareType m_compareType;
    ConditionSide m_conditionSide;
    Conditional m_conditional;
    ConditionStrength m_conditionStrength = Required;
    std::string m_name;
};

// A state entry against a fixed number.
class SCConstant : public StrategyCondition {
public:
    SCConstant(const std::string& name, CompareType compareType, Compare compare, ConditionSide side,
               Conditional conditional, float constantValue, float targetValue);
    int getType() override { return 0; }
    float compare(const float* ownState, const float* enemyState, int side) override;
    float getConstantValue() const { return m_constantValue; }

private:
    float m_constantValue;
};

// One entry of the own vector against the same entry of the enemy's.
class SCHomogeneous : public StrategyCondition {
public:
    SCHomogeneous(const std::string& name, CompareType compareType, Compare compare, ConditionSide side,
                  Conditional conditional, float targetValue);
    int getType() override { return 1; }
    float compare(const float* ownState, const float* enemyState, int side) override;
};

// One entry against another.
class SCHeterogeneous : public StrategyCondition {
public:
    SCHeterogeneous(const std::string& name, CompareType compareType, Compare compare, ConditionSide side,
                    Conditional conditional, Conditional second, float targetValue);
    int getType() override { return 2; }
    float compare(const float* ownState, const float* enemyState, int side) override;
    Conditional getSecondConditional() const { return m_secondConditional; }

private:
    Conditional m_secondConditional;
};

// Whether a named strategic area has a status for the side: +1 or -1. The
// area is found by name once the areas exist (updateArea); until then, and
// for a name that names no area, it scores -1.
class SCArea : public StrategyCondition {
public:
    SCArea(const std::string& name, const std::string& areaName, int areaId, Status status);
    int getType() override { return 3; }
    float compare(const float* ownState, const float* enemyState, int side) override;
    // Looks the area up through the strategic object manager, whose active
    // area it becomes; the new id, -1 for none.
    int updateArea();
    int getAreaId() const { return m_areaId; }
    const std::string& getAreaName() const { return m_areaName; }
    Status getAreaStatus() const { return m_areaStatus; }

private:
    int m_areaId;
    std::string m_areaName;
    Status m_areaStatus;
};

} // namespace vorn::qz::ai
