#pragma once
// The one registry of strategies, prerequisites and conditions. Level
// scripts create them by name and configure them through one active item of
// each kind; once the strategic areas exist, the manager resolves the area
// names that strategies and area conditions were given. It also holds the
// strategy forced on side 1 or 2 and a debug switch. Everything it makes is
// its own and goes with its reset, which the AI module's shutdown calls.
// The three kinds are separate name spaces, each ordered byte-wise.

#include <list>
#include <map>
#include <memory>
#include <string>

#include "game/ai/AIStrategic/Strategy.h"
#include "game/ai/AIStrategic/StrategyCondition.h"
#include "game/ai/AIStrategic/StrategyPrerequisite.h"

namespace vorn::qz::ai {

class StrategyManager {
public:
    // A specific object modifier waiting for its area: the area's name, the
    // strategy active when it was recorded (null for none) and the factor.
    struct ObjectStrategyModifierTuple {
        std::string areaName;
        Strategy* strategy;
        float modifier;
    };

    StrategyManager() { m_instance = this; }
    virtual ~StrategyManager();
    StrategyManager(const StrategyManager&) = delete;
    StrategyManager& operator=(const StrategyManager&) = delete;

    static StrategyManager* getInstance() { return m_instance; }
    static void setInstance(StrategyManager* manager) { m_instance = manager; }
    // The program's manager: made at the first call, kept to the end.
    static StrategyManager* programInstance();

    // Strategies. A name that exists answers false and leaves none active
    // (the name then reads "NULL").
    bool createStrategy(const std::string& name);
    Strategy* setActiveStrategy(const std::string& name);
    Strategy* getActiveStrategy() const { return m_activeStrategy; }
    const std::string& getActiveStrategyName() const { return m_activeStrategyName; }
    Strategy* getStrategy(const std::string& name) const;
    std::string listStrategies() const;
    // These act on the active strategy, and do nothing without one.
    void setPrerequisite(const std::string& name);
    bool addRequiredPrecedingStrategy(const std::string& name);
    bool addProhibitedPrecedingStrategy(const std::string& name);
    // Recorded for the active strategy and resolved by completeStrategies.
    bool addSpecificObjectModifier(const std::string& areaName, float modifier);
    // Gives every recorded modifier to its strategy under its area's id.
    // The object manager's active area is left at the last name looked up.
    void completeStrategies();
    // One of three fixed replies.
    std::string forceStrategy(const std::string& name, int side);
    Strategy* getForcedStrategy(int side) const;

    // Prerequisites. A name that exists answers false and changes nothing.
    bool createPrerequisite(const std::string& name);
    StrategyPrerequisite* setActivePrerequisite(const std::string& name);
    StrategyPrerequisite* getActivePrerequisite() const { return m_activePrerequisite; }
    const std::string& getActivePrerequisiteName() const { return m_activePrerequisiteName; }
    StrategyPrerequisite* getPrerequisite(const std::string& name) const;
    std::string listPrerequisites() const;
    // Appends the named condition to the active prerequisite.
    void addCondition(const std::string& name, float weight);
    void addCondition(const std::string& name) { addCondition(name, 1.0f); }

    // Conditions, made with target 0, strength Required and no abort flag.
    // A name that exists, or a conditional that names no state entry,
    // answers false, stores nothing and leaves none active.
    bool createConstantCondition(const std::string& name, StrategyCondition::CompareType compareType,
                                 StrategyCondition::Compare compare, StrategyCondition::ConditionSide side,
                                 StrategyCondition::Conditional conditional, float constantValue);
    bool createHomogenousCondition(const std::string& name, StrategyCondition::CompareType compareType,
                                   StrategyCondition::Compare compare, StrategyCondition::ConditionSide side,
                                   StrategyCondition::Conditional conditional);
    bool createHeterogeneousCondition(const std::string& name, StrategyCondition::CompareType compareType,
                                      StrategyCondition::Compare compare, StrategyCondition::ConditionSide side,
                                      StrategyCondition::Conditional conditional,
                                      StrategyCondition::Conditional second);
    // The area is found by completeConditions.
    bool createAreaCondition(const std::string& name, const std::string& areaName, Status status);
    StrategyCondition* setActiveCondition(const std::string& name);
    StrategyCondition* getActiveCondition() const { return m_activeCondition; }
    std::string getActiveConditionName() const;
    StrategyCondition* getCondition(const std::string& name) const;
    std::string listConditions() const;
    // Finds the area of every area condition, in creation order.
    void completeConditions();

    bool setEnableDebug(bool on)
    {
        m_enableDebug = on;
        return on;
    }
    bool getEnableDebug() const { return m_enableDebug; }
    bool isDebugEnabled() const { return m_enableDebug; }

    // Deletes everything and forgets what waits for areas; answers true.
    virtual bool reset();

    static inline StrategyManager* m_instance = nullptr;

private:
    bool addNewCondition(std::unique_ptr<StrategyCondition> condition);

    std::string m_activeStrategyName;
    Strategy* m_activeStrategy = nullptr;
    std::map<std::string, std::unique_ptr<Strategy>> m_strategies;
    std::list<ObjectStrategyModifierTuple> m_pendingObjectModifiers;
    std::string m_activePrerequisiteName;
    StrategyPrerequisite* m_activePrerequisite = nullptr;
    std::map<std::string, std::unique_ptr<StrategyPrerequisite>> m_prerequisites;
    StrategyCondition* m_activeCondition = nullptr;
    std::map<std::string, std::unique_ptr<StrategyCondition>> m_conditions;
    std::list<SCArea*> m_areaConditions;
    bool m_enableDebug = false;
    Strategy* m_forcedStrategies[2] = {nullptr, nullptr};
};

} // namespace vorn::qz::ai
