/*
 * Builds strategies, prerequisites and conditions by name and owns them in three maps. A create
 * call makes its item the active one, and the calls that link or adjust items then work on
 * whatever is active. Links are looked up at the moment of the call, so conditions must exist
 * before the prerequisite that uses them, and prerequisites before their strategy. Whatever
 * depends on strategic areas is only noted at first; completeStrategies and completeConditions
 * resolve it once the areas exist. Raw pointers to the items last until reset.
 */
#include "game/ai/AIStrategic/StrategyManager.h"

#include "game/ai/AIStrategic/StrategicArea.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"

namespace vorn::qz::ai {

namespace {

// Each name ends in a newline, the last one too; an empty map gives an empty string.
template <typename Map>
std::string namesOf(const Map& items)
{
    std::string out;
    for (const auto& [name, item] : items)
        out += name + "\n";
    return out;
}

// Hands out a plain pointer while the map keeps ownership; a missing name gives null and adds no
// entry.
template <typename Map>
auto* find(const Map& items, const std::string& name)
{
    const auto it = items.find(name);
    return it == items.end() ? nullptr : it->second.get();
}

} // namespace

StrategyManager::~StrategyManager()
{
    reset();
    // Another manager may have become the instance meanwhile, and its registration must survive
    // this one's end.
    if (m_instance == this)
        m_instance = nullptr;
}

StrategyManager* StrategyManager::programInstance()
{
    // Never deleted: the strategic AIs may point at its strategies to the end.
    static StrategyManager* const manager = new StrategyManager();
    // Set on every call, not just the first, so this manager becomes the instance again even if
    // another had taken its place.
    m_instance = manager;
    return manager;
}

bool StrategyManager::createStrategy(const std::string& name)
{
    if (m_strategies.count(name)) {
        // A duplicate leaves no strategy active, so the link calls that follow do nothing instead
        // of altering the existing strategy of that name.
        m_activeStrategyName = "NULL";
        m_activeStrategy = nullptr;
        return false;
    }
    auto& slot = m_strategies[name];
    slot = std::make_unique<Strategy>(name);
    m_activeStrategy = slot.get();
    m_activeStrategyName = name;
    return true;
}

Strategy* StrategyManager::setActiveStrategy(const std::string& name)
{
    m_activeStrategy = find(m_strategies, name);
    m_activeStrategyName = m_activeStrategy ? name : "NULL";
    return m_activeStrategy;
}

Strategy* StrategyManager::getStrategy(const std::string& name) const
{
    return find(m_strategies, name);
}

std::string StrategyManager::listStrategies() const
{
    return namesOf(m_strategies);
}

// An unknown name stores null, which removes the earlier prerequisite and makes the strategy's
// calculatePrerequisite return 0.
void StrategyManager::setPrerequisite(const std::string& name)
{
    if (m_activeStrategy)
        m_activeStrategy->setPrerequisite(getPrerequisite(name));
}

// The named strategy must already exist: a failed lookup passes null, which the strategy refuses
// with false, as it does a repeated one.
bool StrategyManager::addRequiredPrecedingStrategy(const std::string& name)
{
    return m_activeStrategy && m_activeStrategy->addRequiredPrecedingStrategy(getStrategy(name));
}

bool StrategyManager::addProhibitedPrecedingStrategy(const std::string& name)
{
    return m_activeStrategy && m_activeStrategy->addProhibitedPrecedingStrategy(getStrategy(name));
}

bool StrategyManager::addSpecificObjectModifier(const std::string& areaName, float modifier)
{
    // The strategy is captured now, so activating another before completeStrategies does not
    // redirect the factor. The area is kept by name because its id is looked up later.
    m_pendingObjectModifiers.push_back({areaName, m_activeStrategy, modifier});
    return true;
}

// Entries run in the order they were added, so the last factor for the same strategy and area
// wins. They stay listed until reset, and a further call looks the areas up again. The strategic
// object manager's active area changes along the way.
void StrategyManager::completeStrategies()
{
    StrategicObjectManager* areas = StrategicObjectManager::getInstance();
    for (const ObjectStrategyModifierTuple& tuple : m_pendingObjectModifiers) {
        // One recorded while no strategy was active has nothing to change.
        if (!tuple.strategy)
            continue;
        areas->setActive(tuple.areaName);
        if (StrategicArea* area = areas->getActiveArea())
            tuple.strategy->setSpecificStrategicObjectModifier(area->getId(), tuple.modifier);
    }
}

std::string StrategyManager::forceStrategy(const std::string& name, int side)
{
    if (side != 1 && side != 2)
        return "Side must be 1 or 2, current side: " + std::to_string(side);
    Strategy* strategy = getStrategy(name);
    // Sides 1 and 2 use slots 0 and 1. An unknown name stores null and so lifts an earlier force;
    // a bad side has returned before touching either slot.
    m_forcedStrategies[side - 1] = strategy;
    return (strategy ? "Strategy is activated : " : "No active strategy chosen : ") + name;
}

Strategy* StrategyManager::getForcedStrategy(int side) const
{
    return side == 1 || side == 2 ? m_forcedStrategies[side - 1] : nullptr;
}

bool StrategyManager::createPrerequisite(const std::string& name)
{
    // A duplicate name leaves the active prerequisite as it was, whereas createStrategy clears its
    // active strategy.
    if (m_prerequisites.count(name))
        return false;
    auto& slot = m_prerequisites[name];
    slot = std::make_unique<StrategyPrerequisite>(name);
    m_activePrerequisite = slot.get();
    m_activePrerequisiteName = name;
    return true;
}

StrategyPrerequisite* StrategyManager::setActivePrerequisite(const std::string& name)
{
    m_activePrerequisite = find(m_prerequisites, name);
    m_activePrerequisiteName = m_activePrerequisite ? name : "";
    return m_activePrerequisite;
}

StrategyPrerequisite* StrategyManager::getPrerequisite(const std::string& name) const
{
    return find(m_prerequisites, name);
}

std::string StrategyManager::listPrerequisites() const
{
    return namesOf(m_prerequisites);
}

void StrategyManager::addCondition(const std::string& name, float weight)
{
    if (m_activePrerequisite)
        m_activePrerequisite->addCondition(getCondition(name), weight);
}

// The condition must not be null, as its own name is the key. Callers check that the name is free
// first: the assignment would destroy a condition already there, and m_areaConditions could still
// point at it.
bool StrategyManager::addNewCondition(std::unique_ptr<StrategyCondition> condition)
{
    auto& slot = m_conditions[condition->getName()];
    slot = std::move(condition);
    m_activeCondition = slot.get();
    return true;
}

bool StrategyManager::createConstantCondition(const std::string& name, StrategyCondition::CompareType compareType,
                                              StrategyCondition::Compare compare,
                                              StrategyCondition::ConditionSide side,
                                              StrategyCondition::Conditional conditional, float constantValue)
{
    // Cleared before the checks, so a refused condition leaves none active. The other create
    // methods for conditions do the same.
    m_activeCondition = nullptr;
    if (m_conditions.count(name) || !StrategyCondition::isStateEntry(conditional))
        return false;
    // The target starts at 0, so a difference is tested by its sign: an entry of 7 against the
    // constant 5 gives 2, which a crisp EqualGreater scores +1.
    return addNewCondition(
        std::make_unique<SCConstant>(name, compareType, compare, side, conditional, constantValue, 0.0f));
}

bool StrategyManager::createHomogenousCondition(const std::string& name, StrategyCondition::CompareType compareType,
                                                StrategyCondition::Compare compare,
                                                StrategyCondition::ConditionSide side,
                                                StrategyCondition::Conditional conditional)
{
    m_activeCondition = nullptr;
    if (m_conditions.count(name) || !StrategyCondition::isStateEntry(conditional))
        return false;
    // Only side Both sets own against enemy; with Friendly or Enemy the entry is compared with
    // itself and a difference is 0.
    return addNewCondition(std::make_unique<SCHomogeneous>(name, compareType, compare, side, conditional, 0.0f));
}

bool StrategyManager::createHeterogeneousCondition(const std::string& name,
                                                   StrategyCondition::CompareType compareType,
                                                   StrategyCondition::Compare compare,
                                                   StrategyCondition::ConditionSide side,
                                                   StrategyCondition::Conditional conditional,
                                                   StrategyCondition::Conditional second)
{
    m_activeCondition = nullptr;
    // Both conditionals index the 49-entry state vectors, so 48 is the last one accepted for
    // either.
    if (m_conditions.count(name) || !StrategyCondition::isStateEntry(conditional) ||
        !StrategyCondition::isStateEntry(second))
        return false;
    return addNewCondition(
        std::make_unique<SCHeterogeneous>(name, compareType, compare, side, conditional, second, 0.0f));
}

bool StrategyManager::createAreaCondition(const std::string& name, const std::string& areaName, Status status)
{
    m_activeCondition = nullptr;
    if (m_conditions.count(name))
        return false;
    auto area = std::make_unique<SCArea>(name, areaName, -1, status);
    // The plain pointer is taken before ownership moves into the map. Moving the unique_ptr leaves
    // the object where it is, so the pointer stays good until reset.
    m_areaConditions.push_back(area.get());
    return addNewCondition(std::move(area));
}

StrategyCondition* StrategyManager::setActiveCondition(const std::string& name)
{
    m_activeCondition = getCondition(name);
    return m_activeCondition;
}

// Read from the condition itself, so unlike the active strategy's name there is no separate copy
// to keep in step.
std::string StrategyManager::getActiveConditionName() const
{
    return m_activeCondition ? m_activeCondition->getName() : std::string();
}

StrategyCondition* StrategyManager::getCondition(const std::string& name) const
{
    return find(m_conditions, name);
}

std::string StrategyManager::listConditions() const
{
    return namesOf(m_conditions);
}

// Until this runs, area conditions made here carry id -1. Each lookup also changes the strategic
// object manager's active area.
void StrategyManager::completeConditions()
{
    for (SCArea* condition : m_areaConditions)
        condition->updateArea();
}

// Every plain pointer the manager keeps into its maps is dropped together with the items. Pointers
// handed out earlier dangle afterwards, so callers must fetch theirs again by name.
bool StrategyManager::reset()
{
    m_forcedStrategies[0] = m_forcedStrategies[1] = nullptr;
    m_enableDebug = false;
    // What waits for areas points at the items that go now.
    m_pendingObjectModifiers.clear();
    m_areaConditions.clear();
    m_strategies.clear();
    m_activeStrategyName = "No Strategiws";
    m_activeStrategy = nullptr;
    m_prerequisites.clear();
    m_activePrerequisiteName = "No Prerequisites";
    m_activePrerequisite = nullptr;
    m_conditions.clear();
    m_activeCondition = nullptr;
    return true;
}

} // namespace vorn::qz::ai
