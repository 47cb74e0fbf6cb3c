#pragma once
// How suitable a strategy is now: the weighted sum of its conditions' scores
// over the side's two world-state vectors. A required condition that scores
// against it vetoes the whole prerequisite (0); an advisory one only adds or,
// in its one-sided forms, adds only its good or its bad part. The strategy
// manager owns prerequisites and conditions; a prerequisite only points at
// its conditions.

#include <list>
#include <string>
#include <utility>

namespace vorn::qz::ai {

class StrategyCondition;

class StrategyPrerequisite {
public:
    explicit StrategyPrerequisite(const std::string& name) : m_name(name) {}

    // Appends the pair; a condition may come more than once, null not at all.
    void addCondition(StrategyCondition* condition, float weight);
    // Takes the first pair off; its condition, null when there is none.
    StrategyCondition* popFirstCondition();
    // Abort conditions count only when the prerequisite's strategy is the
    // side's current one.
    float evaluate(const float* ownState, const float* enemyState, bool isCurrentStrategy, int side) const;

    const std::string& getName() const { return m_name; }
    const std::list<std::pair<StrategyCondition*, float>>& getConditions() const { return m_conditions; }

private:
    std::list<std::pair<StrategyCondition*, float>> m_conditions;
    std::string m_name;
};

} // namespace vorn::qz::ai
