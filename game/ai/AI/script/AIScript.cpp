/*
 * Implements the working parts of a script: bots held by id, the set-up of commands, the ownership
 * of a script's contents, and the copying of values into a called script. Commands look up
 * variables through the manager's active script and keep plain pointers to them, while the script
 * owns and deletes them. Bot replies go through one static string shared by all commands. A
 * subroutine call fills the target script's variables by name and type, then restarts its stack at
 * the root statement.
 */
#include "game/ai/AI/script/AIScript.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIScriptManager.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"

namespace vorn::qz::ai {

ScriptBot::ScriptBot(const Bot* bot) : m_id(bot ? bot->getBotId() : kNone) {}

// No lookup happens here, so an id with no bot in the game is accepted; get() finds that out at
// each use.
ScriptBot ScriptBot::fromId(unsigned id)
{
    ScriptBot bot;
    bot.m_id = id;
    return bot;
}

Bot* ScriptBot::get() const
{
    if (m_id == kNone || !IBotManager::instance)
        return nullptr;
    Bot* bot = IBotManager::instance->getBotFromId(m_id);
    // A row handed to another bot is not this one.
    return bot && bot->getBotId() == m_id ? bot : nullptr;
}

const std::string& IAIScriptCommand::addBot()
{
    IAIScriptManager* manager = IAIScriptManager::m_instance;
    Bot* bot = manager ? manager->getActiveBot() : nullptr;
    if (!bot)
        return m_returnString = "No active bot is available to be added to command.";
    if (!manager->getActiveScript())
        return m_returnString = "No active script is available.";
    // dynamic_cast gives null for a null pointer as well as for a variable of another class, so
    // one test below covers both.
    auto* variable = dynamic_cast<AIScriptVariable<ScriptBot>*>(manager->createScriptVariable(SVTBot));
    if (!variable)
        return m_returnString = "ERROR: Unable to create internal varaible.";
    return addBot(variable);
}

const std::string& IAIScriptCommand::addBot(const std::string& name)
{
    IAIScript* script = IAIScriptManager::m_instance ? IAIScriptManager::m_instance->getActiveScript() : nullptr;
    if (!script)
        return m_returnString = "No active script is available.";
    IAIScriptVariable* variable = script->getVariable(name);
    if (!variable)
        return m_returnString = "ERROR: Variable " + name + " does not exist.";
    auto* bot = variable->getType() == SVTBot ? dynamic_cast<AIScriptVariable<ScriptBot>*>(variable) : nullptr;
    if (!bot)
        return m_returnString = "ERROR: Variable " + name + " is not of type bot.";
    return addBot(bot);
}

const std::string& IAIScriptCommand::addBot(AIScriptVariable<ScriptBot>* variable)
{
    // The string keeps whatever the last operation of any command left in it.
    if (!variable)
        return m_returnString;
    m_bots.push_back(variable);
    // A variable may be filled later; the command skips it while it holds
    // no bot.
    Bot* bot = variable->value.get();
    // The returned reference is to the shared string, so the next reply overwrites it; copy the
    // text to keep it.
    return m_returnString = bot ? "Bot " + bot->getName() + " added to command."
                                : "Bot variable " + variable->getName() + " added to command; it holds no bot.";
}

void IAIScriptCommand::addTarget(AIScriptVariable<unsigned int>* variable)
{
    if (variable)
        m_targets.push_back(variable);
}

void IAIScriptCommand::setWeight(float weight)
{
    // Written as a negation so that NaN is refused along with zero and negative weights.
    if (!(weight > 0.0f))
        return;
    m_weight = weight;
    if (m_behaviourWeights)
        m_behaviourWeights[static_cast<std::size_t>(m_behaviourIndex)] = weight;
}

// These match the extern template lines in the header; an extern line without its partner here can
// fail at link time.
template class SVUComparer<bool>;
template class SVUComparer<ScriptBot>;
template class SVUComparer<float>;
template class SVUComparer<unsigned int>;
template class SVUComparer<int>;

// Variables go last because statements and updaters hold plain pointers to them.
AIScript::~AIScript()
{
    delete m_statement;
    for (IAIScriptVariableUpdater* updater : m_globalUpdaters)
        delete updater;
    for (auto& [name, variable] : m_variables)
        delete variable;
}

IAIScriptVariable* AIScript::getVariable(const std::string& name)
{
    auto it = m_variables.find(name);
    return it == m_variables.end() ? nullptr : it->second;
}

void AIScript::addVariable(const std::string& name, IAIScriptVariable* variable)
{
    if (!variable)
        return;
    // emplace never overwrites: adding a second "a" keeps the first and deletes the new one, so
    // callers should fetch the variable again with getVariable.
    if (!m_variables.emplace(name, variable).second)
        delete variable;
}

void AIScript::addGlobalUpdater(IAIScriptVariableUpdater* updater)
{
    // Hand over each updater once, as the destructor deletes every entry.
    if (updater)
        m_globalUpdaters.push_back(updater);
}

void AIScript::setStatement(IAIScriptStatement* statement)
{
    // Setting the current root again must not delete it; passing null drops the tree.
    if (statement != m_statement)
        delete m_statement;
    m_statement = statement;
}

namespace {

template <class T>
bool copyValue(IAIScriptVariable* from, IAIScriptVariable* to)
{
    // The casts check the real class behind the type tag, so a mismatch returns false instead of
    // misreading memory.
    auto* source = dynamic_cast<AIScriptVariable<T>*>(from);
    auto* target = dynamic_cast<AIScriptVariable<T>*>(to);
    if (!source || !target)
        return false;
    target->value = source->value;
    return true;
}

} // namespace

bool copyScriptValue(IAIScriptVariable* from, IAIScriptVariable* to)
{
    if (!from || !to || from->getType() != to->getType())
        return false;
    // Each kind is copied as its own value type: a bot is more than a word.
    switch (from->getType()) {
    case SVTBool: return copyValue<bool>(from, to);
    case SVTBot: return copyValue<ScriptBot>(from, to);
    case SVTFloat: return copyValue<float>(from, to);
    case SVTInformation: return copyValue<unsigned int>(from, to);
    case SVTInt: return copyValue<int>(from, to);
    case SVTVec3: return copyValue<mox2::Vec3>(from, to);
    default: return false;
    }
}

// Success leaves message untouched, so a caller that tests it must pass it in empty.
void AIScriptSubroutine::initiateVariable(IAIScriptVariable* value, const std::string& name, std::string& message)
{
    IAIScriptVariable* target = m_script ? m_script->getVariable(name) : nullptr;
    if (!target) {
        message = "ERROR: Script " + (m_script ? m_script->getName() : std::string()) + " does not define var " +
                  name + ".";
        return;
    }
    if (!value || value->getType() != target->getType()) {
        message = "ERROR: Script " + (value ? value->getName() : std::string()) + " is not of the same type as " +
                  name + ".";
        return;
    }
    // Types already agree here, so false means a kind without a case in copyScriptValue or a
    // variable whose class does not fit its tag.
    const bool copied = copyScriptValue(value, target);
    if (!copied)
        message = "ERROR: Unknown variable type of variable: " + name + ".";
}

void AIScriptSubroutine::resetCallStack(std::vector<IAIScriptStatement*>& callStack)
{
    // Only pointers are dropped, since the script owns the statements; variables keep their values
    // from an earlier call.
    callStack.clear();
    if (m_script && m_script->getStatement())
        callStack.push_back(m_script->getStatement());
}

} // namespace vorn::qz::ai
