#pragma once
// One named way for a side's strategic AI to play: how aggressive it is, how
// many attacks and defences it runs, how it weighs the side's temperature
// tree and the strategic objects, which strategies may or must come before
// it, and the prerequisite that says how suitable it is now. The strategy
// manager makes and owns strategies and their prerequisites; a side's
// strategic AI only points at them, and the strategic areas read the object
// modifiers when they take their temperature.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/StrategicTypes.h"
#include "game/ai/AIStrategicMap/TemperatureTree.h"

namespace vorn::qz::ai {

class StrategyPrerequisite;

class Strategy {
public:
    static constexpr int kStatuses = 3;
    static constexpr int kObjectTypes = kStrategicObjectTypeEnd;

    explicit Strategy(const std::string& name);
    Strategy(const Strategy&) = delete;
    Strategy& operator=(const Strategy&) = delete;

    const std::string& getName() const { return m_name; }

    TemperatureTreeModifiers* getTemperatureTreeModifiers() const { return m_temperatureTreeModifiers.get(); }
    // The strategy owns the new object; the old one goes.
    void setTemperatureTreeModifiers(TemperatureTreeModifiers* modifiers);

    float getAggression() const { return m_aggression; }
    void setAggression(float aggression) { m_aggression = aggression; }
    unsigned getNumberOfAttacks() const { return m_numberOfAttacks; }
    void setNumberOfAttacks(unsigned n) { m_numberOfAttacks = n; }
    unsigned getNumberOfDefences() const { return m_numberOfDefences; }
    void setNumberOfDefences(unsigned n) { m_numberOfDefences = n; }
    unsigned getNumberOfAttackConsiderations() const { return m_numberOfAttackConsiderations; }
    void setNumberOfAttackConsiderations(unsigned n) { m_numberOfAttackConsiderations = n; }
    unsigned getNumberOfDefenceConsiderations() const { return m_numberOfDefenceConsiderations; }
    void setNumberOfDefenceConsiderations(unsigned n) { m_numberOfDefenceConsiderations = n; }
    float getAbortLevel() const { return m_abortLevel; }
    void setAbortLevel(float level) { m_abortLevel = level; }
    float getPrerequisiteWeight() const { return m_prerequisiteWeight; }
    void setPrerequisiteWeight(float weight) { m_prerequisiteWeight = weight; }

    // Neither is owned; null for none.
    void setPrerequisite(StrategyPrerequisite* prerequisite) { m_prerequisite = prerequisite; }
    StrategyPrerequisite* getPrerequisite() const { return m_prerequisite; }
    void setAbortCondition(StrategyPrerequisite* condition) { m_abortCondition = condition; }
    StrategyPrerequisite* getAbortCondition() const { return m_abortCondition; }

    // The suitability for the side while current is its running strategy: 0
    // when the preceding strategies rule it out or there is no prerequisite.
    float calculatePrerequisite(const float* ownState, const float* enemyState, Strategy* current, int side) const;
    // The abort level less the abort condition's value (0 without one).
    float calculateAbortCondition(const float* ownState, const float* enemyState, Strategy* current,
                                  int side) const;

    // Nodes 0 to 40, types 0 to 5 (6 sets all six when setting); other
    // indexes read 1 and set nothing.
    void setTreeModifier(TemperatureTreeNode node, float value);
    float getTreeModifier(TemperatureTreeNode node) const;
    void setTreeModifierCombatStrength(TemperatureTreeNode node, CombatStrengthType type, float value);
    float getTreeModifierCombatStrength(TemperatureTreeNode node, CombatStrengthType type) const;
    void setTreeModifier(TemperatureTreeNode node, CombatStrengthType type, float value)
    {
        setTreeModifierCombatStrength(node, type, value);
    }
    float getTreeModifier(TemperatureTreeNode node, CombatStrengthType type) const
    {
        return getTreeModifierCombatStrength(node, type);
    }

    // False for null or a strategy already in the set.
    bool addRequiredPrecedingStrategy(Strategy* strategy);
    bool addProhibitedPrecedingStrategy(Strategy* strategy);
    const std::set<Strategy*>& getRequiredPrecedingStrategies() const { return m_requiredPreceding; }
    const std::set<Strategy*>& getProhibitedPrecedingStrategies() const { return m_prohibitedPreceding; }

    // Types 0 to 26 and statuses 0 to 2; other indexes read 1 and set
    // nothing. Without a status: all three to set, their mean to read.
    void setStrategicObjectsModifier(StrategicObjectType type, float value);
    float getStrategicObjectsModifier(StrategicObjectType type) const;
    void setStrategicObjectsModifier(StrategicObjectType type, float value, Status status);
    float getStrategicObjectsModifier(StrategicObjectType type, Status status) const;
    // The 27 factors of a status in type order; all 1 for another status.
    const float* getStrategicObjectsModifiers(Status status) const;
    // Every type-and-status factor to 1; the specific ones stay.
    void clearAllStrategicObjectsModifiers();

    // A factor on one strategic object by its id; ids never set read 1.
    void setSpecificStrategicObjectModifier(int id, float value);
    float getSpecificStrategicObjectModifier(int id) const;

    // Seconds of game time after which the side reconsiders its choice.
    float timeLimit = 1.0e9f;

private:
    std::unique_ptr<TemperatureTreeModifiers> m_temperatureTreeModifiers;
    float m_aggression = 0.5f;
    unsigned m_numberOfAttacks = 0;
    unsigned m_numberOfDefences = 0;
    unsigned m_numberOfAttackConsiderations = 0;
    unsigned m_numberOfDefenceConsiderations = 0;
    float m_abortLevel = 0.0f;
    float m_prerequisiteWeight = 1.0f;
    StrategyPrerequisite* m_prerequisite = nullptr;
    StrategyPrerequisite* m_abortCondition = nullptr;
    std::set<Strategy*> m_requiredPreceding;
    std::set<Strategy*> m_prohibitedPreceding;
    float m_strategicObjectsModifiers[kStatuses][kObjectTypes];
    std::vector<float> m_specificStrategicObjectModifiers;
    std::string m_name;
};

} // namespace vorn::qz::ai
