/*
 * Turns script commands into orders and waypoint lists for bots. Both commands are made by a
 * create function that runs the constructor and then looks for the weight array: a constructor
 * that cannot find its behaviours leaves the array null, and create answers null. At execution the
 * bots, targets and waypoints are read through script variables, so a command acts on the values
 * they hold at that moment. An execution finishes in one visit and never yields, whether it
 * succeeds or not.
 */
#include "game/ai/AI/script/ScriptCommands.h"

#include <algorithm>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIScriptManager.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

namespace {

// Without settings the count is -1, which makes behaviourId refuse every id, since even 0 is not
// below -1. No weight array is then made.
int behaviourCount()
{
    return IAISettings::instance ? IAISettings::instance->getNBehaviours() : -1;
}

// The id of a named behaviour that has an entry among count, else -1.
int behaviourId(const std::string& name, int count)
{
    const int id = BotBehaviourManager::m_instance ? BotBehaviourManager::m_instance->getBehaviourId(name) : -1;
    // An id can be known to the behaviour manager and still lie outside the count. Refusing it
    // here keeps later writes inside the weight arrays: with a count of 8, id 7 passes and id 8
    // gives -1.
    return id >= 0 && id < count ? id : -1;
}

// The kind of a standard command by its name; Move is not one.
ScriptCommandType commandTypeOf(const std::string& name)
{
    // The kind is used as an index, so kScriptCommandNames must follow the enum's order and have
    // an entry for every kind below SCTUnknown.
    for (int type = 0; type < SCTUnknown; ++type)
        if (type != SCTMove && name == kScriptCommandNames[type])
            return static_cast<ScriptCommandType>(type);
    return SCTUnknown;
}

// A command's own weights: 1 for every behaviour, the weight at its own.
std::unique_ptr<float[]> ownWeights(int count, int id, float weight)
{
    // The id must already have passed behaviourId, as it is not checked again. With a count of 4,
    // id 2 and weight 5 the result is 1, 1, 5, 1.
    auto weights = std::make_unique<float[]>(static_cast<std::size_t>(count));
    std::fill_n(weights.get(), count, 1.0f);
    weights[static_cast<std::size_t>(id)] = weight;
    return weights;
}

bool flies(Bot& bot)
{
    const Information* record = resolveInformation(bot.getCurrentEquipment());
    // The information types are a bit set in which ITAir is a bit position, not a mask. Equipment
    // that resolves to no record counts as not flying.
    return record && (record->m_types & (1u << ITAir));
}

} // namespace

std::unique_ptr<SCStandard> SCStandard::create(const std::string& name)
{
    // The constructor is protected, so std::make_unique could not call it.
    std::unique_ptr<SCStandard> command(new SCStandard(name));
    if (!command->m_behaviourWeights)
        return nullptr;
    return command;
}

// Whether the command can be used depends on the behaviour look-up, not on the kind: a behaviour
// name that is no standard command still gets weights, with the kind SCTUnknown.
SCStandard::SCStandard(const std::string& name) : m_name(name), m_commandType(commandTypeOf(name))
{
    const int n = behaviourCount();
    const int id = behaviourId(name, n);
    if (id < 0)
        return;
    m_behaviourWeights = ownWeights(n, id, m_weight);
    m_behaviourIndex = id;
    // The order takes the id as a single byte, and ids from 0 to 255 pass the mask unchanged.
    m_behaviour = static_cast<unsigned char>(id & 0xFF);
}

void SCStandard::execute(bool& finished, bool& yield, bool& success, float, int&, std::string& message)
{
    finished = true;
    yield = false;
    if (m_bots.empty()) {
        success = false;
        message = "ERROR: " + m_name + " command has no bots.";
        return;
    }
    // The order is a local that ends with this call, but its weight pointer leads into the
    // command's own array, so the array must not be replaced by a temporary one.
    BotOrder order{m_behaviourWeights.get(), m_behaviour};
    if (m_targets.empty()) {
        for (AIScriptVariable<ScriptBot>* variable : m_bots)
            if (Bot* bot = variable->value.get())
                bot->recieveOrder(&order);
    } else {
        // Targets are collected once, and every bot gets the same handles.
        Bot::Handles targets;
        for (AIScriptVariable<unsigned int>* target : m_targets)
            targets.push_back(target->value);
        for (AIScriptVariable<ScriptBot>* variable : m_bots)
            if (Bot* bot = variable->value.get())
                bot->recieveOrder(&order, targets);
    }
    // Success means the orders were given out. Variables that hold no bot are skipped without an
    // error, even if that leaves nobody to order.
    success = true;
}

std::unique_ptr<SCMove> SCMove::create(SCMoveType type)
{
    if (type != SCMTFollow && type != SCMTMoveTo && type != SCMTPatrol)
        return nullptr;
    std::unique_ptr<SCMove> command(new SCMove(type));
    if (!command->m_moveWeights)
        return nullptr;
    return command;
}

// Two behaviours are involved: the inherited weights and index belong to "MoveTo", while the bots
// are ordered with the separate array for "Move". That array is made last, so finding it in create
// proves that both names were found.
SCMove::SCMove(SCMoveType type) : m_moveType(type)
{
    const int n = behaviourCount();
    const int moveToId = behaviourId("MoveTo", n);
    const int moveId = behaviourId("Move", n);
    if (moveToId < 0 || moveId < 0)
        return;
    m_nBehaviours = n;
    m_moveId = moveId;
    m_behaviourWeights = ownWeights(n, moveToId, m_weight);
    m_behaviourIndex = moveToId;
    m_behaviour = static_cast<unsigned char>(moveToId & 0xFF);
    m_moveWeights = std::make_unique<float[]>(static_cast<std::size_t>(n));
}

// Tells whether the command has all it needs to run, and execute uses it as its own precondition.
// A patrol needs two waypoints to have a path to walk, while MoveTo is content with one.
bool SCMove::isCloseable() const
{
    if (m_bots.empty())
        return false;
    switch (m_moveType) {
    case SCMTFollow: return !m_targets.empty();
    case SCMTMoveTo: return !m_waypoints.empty();
    case SCMTPatrol: return m_waypoints.size() >= 2;
    default: return false;
    }
}

bool SCMove::isClosed() const
{
    // Moves through positions stay open for further waypoints.
    return m_moveType == SCMTFollow && !m_bots.empty() && !m_targets.empty();
}

void SCMove::addWaypoint(AIScriptVariable<mox2::Vec3>* variable)
{
    if (variable)
        m_waypoints.push_back(variable);
}

// Only the variable's pointer is stored, so a value assigned to it later is the one the next
// execution uses.
bool SCMove::addWaypoint(const std::string& name)
{
    IAIScript* script = IAIScriptManager::m_instance ? IAIScriptManager::m_instance->getActiveScript() : nullptr;
    IAIScriptVariable* variable = script ? script->getVariable(name) : nullptr;
    if (!variable || variable->getType() != SVTVec3)
        return false;
    auto* waypoint = dynamic_cast<AIScriptVariable<mox2::Vec3>*>(variable);
    if (!waypoint)
        return false;
    m_waypoints.push_back(waypoint);
    return true;
}

void SCMove::execute(bool& finished, bool& yield, bool& success, float, int&, std::string& message)
{
    finished = true;
    yield = false;
    if (!isCloseable()) {
        success = false;
        message = "ERROR: Move command is not closed.";
        return;
    }
    // Refilled in place: bots that took an earlier order still hold it.
    std::fill_n(m_moveWeights.get(), m_nBehaviours, 1.0f / m_weight);
    // With a weight of 4 the array holds 4 for "Move" and 0.25 everywhere else. Filling it at each
    // execution picks up the current weight.
    m_moveWeights[static_cast<std::size_t>(m_moveId)] = m_weight;
    BotOrder order{m_moveWeights.get(), static_cast<unsigned char>(m_moveId & 0xFF)};

    // Positions are copied out of the variables here, so changing a variable afterwards does not
    // move bots already under way until the command runs again.
    std::list<mox2::Vec3> positions;
    for (AIScriptVariable<mox2::Vec3>* waypoint : m_waypoints)
        positions.push_back(waypoint->value);
    const float d = m_minDistance;
    for (AIScriptVariable<ScriptBot>* variable : m_bots) {
        Bot* bot = variable->value.get();
        if (!bot)
            continue;
        const bool air = flies(*bot);
        // Each bot's list is built from its own copy, so nothing done to one bot's positions can
        // reach the next bot.
        std::list<mox2::Vec3> copy = positions;
        WaypointList* list = nullptr;
        switch (m_moveType) {
        case SCMTFollow: {
            // Only the first target is followed, even if more were added. The isCloseable check
            // above guarantees that there is one.
            const unsigned target = m_targets.front()->value;
            // The two list types differ, so one side is cast to the common base to give the
            // conditional expression a single type. The same holds for the cases below.
            list = air ? static_cast<WaypointList*>(new WPAltitudeCloseTo(target, d, d, 50.0f))
                       : new WPCloseTo(target, d, 40.0f);
            break;
        }
        case SCMTMoveTo:
            list = air ? static_cast<WaypointList*>(new WPAltitudeMoveTo(d, d, 50.0f, 1, copy))
                       : new WPMoveTo(d, 1, copy, -1);
            break;
        // Only Patrol gets here, because create and isCloseable both turn away any other type.
        default:
            list = air ? static_cast<WaypointList*>(new WPAltitudePatrol(d, d, 50.0f, 1, copy))
                       : new WPPatrol(d, 1, copy);
            break;
        }
        // The waypoints go in before the order, so that they are in place when the bot is told to
        // move. The command keeps no pointer to the list once it is handed over.
        bot->setWaypoints(list);
        bot->recieveOrder(&order);
    }
    success = true;
}

} // namespace vorn::qz::ai
