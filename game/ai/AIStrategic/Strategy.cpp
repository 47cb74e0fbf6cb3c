/*
 * Holds one strategy's factors and scores how well it suits a side. The getters answer 1 for an
 * index outside a table, so a bad index leaves a product unchanged. Both scoring methods pass the
 * two state vectors to an attached StrategyPrerequisite and combine its value with the weight or
 * the abort level. Prerequisites and preceding strategies are plain pointers, so their owner must
 * keep them alive.
 */
#include "game/ai/AIStrategic/Strategy.h"

#include "game/ai/AIStrategic/StrategyPrerequisite.h"

namespace vorn::qz::ai {

namespace {

bool isNode(TemperatureTreeNode node)
{
    return node >= TTNTop && node < kTemperatureTreeNodes;
}

bool isType(StrategicObjectType type)
{
    return type >= 0 && type < Strategy::kObjectTypes;
}

bool isStatus(Status status)
{
    return status >= 0 && status < Strategy::kStatuses;
}

// What a status outside the table reads: no factor.
const float kNoFactors[Strategy::kObjectTypes] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

} // namespace

Strategy::Strategy(const std::string& name)
    : m_temperatureTreeModifiers(std::make_unique<TemperatureTreeModifiers>()), m_name(name)
{
    // The table has no initializer of its own; without this call its factors would start
    // indeterminate.
    clearAllStrategicObjectsModifiers();
}

void Strategy::setTemperatureTreeModifiers(TemperatureTreeModifiers* modifiers)
{
    // Calling reset with the pointer already held would delete the object and keep its dead
    // address. Null is accepted: node getters then read 1 and setters do nothing.
    if (modifiers != m_temperatureTreeModifiers.get())
        m_temperatureTreeModifiers.reset(modifiers);
}

float Strategy::calculatePrerequisite(const float* ownState, const float* enemyState, Strategy* current,
                                      int side) const
{
    // An empty required set admits every predecessor. Null is never in either set, since the add
    // methods refuse it, so a null current fails a non-empty required set but passes the
    // prohibited one.
    if (!m_requiredPreceding.empty() && !m_requiredPreceding.count(current))
        return 0.0f;
    if (m_prohibitedPreceding.count(current))
        return 0.0f;
    if (!m_prerequisite)
        return 0.0f;
    // The third argument tells the prerequisite whether this strategy is already the running one.
    // A value of 0.5 with weight 2 gives 1.
    return m_prerequisite->evaluate(ownState, enemyState, current == this, side) * m_prerequisiteWeight;
}

float Strategy::calculateAbortCondition(const float* ownState, const float* enemyState, Strategy* current,
                                        int side) const
{
    const float value = m_abortCondition ? m_abortCondition->evaluate(ownState, enemyState, current == this, side)
                                         : 0.0f;
    // Level 0.3 and a condition value of 0.5 give -0.2; without a condition the result is the
    // level itself.
    return m_abortLevel - value;
}

void Strategy::setTreeModifier(TemperatureTreeNode node, float value)
{
    if (isNode(node) && m_temperatureTreeModifiers)
        m_temperatureTreeModifiers->nodeModifier[node] = value;
}

float Strategy::getTreeModifier(TemperatureTreeNode node) const
{
    return isNode(node) && m_temperatureTreeModifiers ? m_temperatureTreeModifiers->nodeModifier[node] : 1.0f;
}

void Strategy::setTreeModifierCombatStrength(TemperatureTreeNode node, CombatStrengthType type, float value)
{
    if (!isNode(node) || !m_temperatureTreeModifiers)
        return;
    float* row = m_temperatureTreeModifiers->combatModifier[node];
    // The count value stands for the whole row here; the getter treats it as out of range.
    if (type == CSTNumberOfTypes) {
        for (int i = 0; i < CSTNumberOfTypes; ++i)
            row[i] = value;
    } else if (type >= 0 && type < CSTNumberOfTypes) {
        row[type] = value;
    }
}

float Strategy::getTreeModifierCombatStrength(TemperatureTreeNode node, CombatStrengthType type) const
{
    if (!isNode(node) || type < 0 || type >= CSTNumberOfTypes || !m_temperatureTreeModifiers)
        return 1.0f;
    return m_temperatureTreeModifiers->combatModifier[node][type];
}

bool Strategy::addRequiredPrecedingStrategy(Strategy* strategy)
{
    return strategy && m_requiredPreceding.insert(strategy).second;
}

bool Strategy::addProhibitedPrecedingStrategy(Strategy* strategy)
{
    return strategy && m_prohibitedPreceding.insert(strategy).second;
}

void Strategy::setStrategicObjectsModifier(StrategicObjectType type, float value)
{
    if (!isType(type))
        return;
    for (auto& row : m_strategicObjectsModifiers)
        row[type] = value;
}

float Strategy::getStrategicObjectsModifier(StrategicObjectType type) const
{
    if (!isType(type))
        return 1.0f;
    float sum = 0.0f;
    for (const auto& row : m_strategicObjectsModifiers)
        sum += row[type];
    // Factors of 1, 1 and 4 read as 2. The divisor has to match kStatuses.
    return sum / 3.0f;
}

void Strategy::setStrategicObjectsModifier(StrategicObjectType type, float value, Status status)
{
    if (isType(type) && isStatus(status))
        m_strategicObjectsModifiers[status][type] = value;
}

float Strategy::getStrategicObjectsModifier(StrategicObjectType type, Status status) const
{
    return isType(type) && isStatus(status) ? m_strategicObjectsModifiers[status][type] : 1.0f;
}

// The pointer leads into the live table, so later setter calls show through it.
const float* Strategy::getStrategicObjectsModifiers(Status status) const
{
    return isStatus(status) ? m_strategicObjectsModifiers[status] : kNoFactors;
}

void Strategy::clearAllStrategicObjectsModifiers()
{
    for (auto& row : m_strategicObjectsModifiers)
        for (float& m : row)
            m = 1.0f;
}

void Strategy::setSpecificStrategicObjectModifier(int id, float value)
{
    if (id < 0)
        return;
    const auto index = static_cast<std::size_t>(id);
    // Ids index the vector directly: id 5 on an empty vector makes six entries, 0 to 4 reading 1.
    // Growing keeps the factors set earlier.
    if (index >= m_specificStrategicObjectModifiers.size())
        m_specificStrategicObjectModifiers.resize(index + 1, 1.0f);
    m_specificStrategicObjectModifiers[index] = value;
}

float Strategy::getSpecificStrategicObjectModifier(int id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= m_specificStrategicObjectModifiers.size())
        return 1.0f;
    return m_specificStrategicObjectModifiers[static_cast<std::size_t>(id)];
}

} // namespace vorn::qz::ai
