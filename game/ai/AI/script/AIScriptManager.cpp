/*
 * Builds scripts from a sequence of calls and hands them to the executer. Between createScript and
 * endScript the create calls push statements on m_compileStack, each becoming a child of the
 * nearest statement below that still takes one; endScript makes the bottom statement the root of
 * the script, and from then on runScript can start it. Subroutines are names for scripts built the
 * same way and run on a call stack of the caller. The building calls answer with a reference to
 * m_message, so a caller that wants to keep an answer must copy it before the next call.
 */
#include "game/ai/AI/script/AIScriptManager.h"

#include <cctype>

#include "game/ai/AI/script/ScriptCommands.h"
#include "game/ai/AI/script/ScriptFlows.h"
#include "game/ai/AI/script/ScriptUpdaters.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"

namespace vorn::qz::ai {

namespace {

const char* const kNoScript = ". \nThere is no script set as active.";
const char* const kNoVariable = ". \nThe variable does not exist.";

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char can hold for non-ASCII text.
bool equalNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A new variable starts with the active value the manager holds for its type at this moment;
// SVTInformation has none and starts with kNoHandle. An unknown type gives null, which addVariable
// turns into an error.
std::unique_ptr<IAIScriptVariable> newVariable(ScriptVariableType type, const std::string& name,
                                               const AIScriptManager& manager)
{
    switch (type) {
    case SVTBool: return std::make_unique<AIScriptVariable<bool>>(manager.getActiveBool(), type, name);
    case SVTBot:
        return std::make_unique<AIScriptVariable<ScriptBot>>(ScriptBot(manager.getActiveBot()), type, name);
    case SVTFloat: return std::make_unique<AIScriptVariable<float>>(manager.getActiveFloat(), type, name);
    case SVTInformation: return std::make_unique<AIScriptVariable<unsigned int>>(kNoHandle, type, name);
    case SVTInt: return std::make_unique<AIScriptVariable<int>>(manager.getActiveInt(), type, name);
    case SVTVec3: return std::make_unique<AIScriptVariable<mox2::Vec3>>(manager.getActiveVec3(), type, name);
    default: return nullptr;
    }
}

// Takes the type tags on trust no further than the casts: if one of the three variables is not of
// the expected class, the answer is null and makeComparer reports it. The result variable is bool
// whatever T is.
template <class T>
std::unique_ptr<IAIScriptVariableUpdater> comparer(SVUCompareType type, IAIScriptVariable* left,
                                                   IAIScriptVariable* right, IAIScriptVariable* result)
{
    auto* a = dynamic_cast<AIScriptVariable<T>*>(left);
    auto* b = dynamic_cast<AIScriptVariable<T>*>(right);
    auto* r = dynamic_cast<AIScriptVariable<bool>*>(result);
    if (!a || !b || !r)
        return nullptr;
    return std::make_unique<SVUComparer<T>>(type, a, b, r);
}

// Updater must accept a ScriptBot and a variable of exactly T; a variable of another class gives
// null instead of an updater.
template <class Updater, class T>
std::unique_ptr<IAIScriptVariableUpdater> botUpdater(const Bot* bot, IAIScriptVariable* variable)
{
    auto* typed = dynamic_cast<AIScriptVariable<T>*>(variable);
    return typed ? std::make_unique<Updater>(ScriptBot(bot), typed) : nullptr;
}

} // namespace

// Orders names without regard to case, so "Patrol" and "patrol" are equivalent keys. If one name
// is the start of the other, the shorter comes first: "Move" against "moveTo" agrees in four
// characters, and 4 < 6 decides.
bool AIScriptManager::NoCase::operator()(const std::string& a, const std::string& b) const
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

AIScriptManager::AIScriptManager() : m_executer(std::make_unique<AIScriptExecuter>()) {}

AIScriptManager::~AIScriptManager()
{
    // The executer goes first because its running instances hold plain pointers to scripts and
    // statements owned elsewhere.
    m_executer.reset();
    // Only the bottom of the compile stack has no parent to delete it.
    if (!m_compileStack.empty())
        delete m_compileStack.front();
}

// The two flags are dropped; what remains is the report in m_message. It replaces the answer of
// the last building call, and with no script running it is empty.
void AIScriptManager::updateRunningScripts()
{
    bool allSucceeded = true, allEnded = true;
    m_executer->update(allSucceeded, allEnded, m_message);
}

IAIScriptStatement* AIScriptManager::getActiveStatement() const
{
    return m_compileStack.empty() ? nullptr : m_compileStack.back();
}

// The stack must not be empty. The statement is only taken off, not deleted: its parent owns it,
// and for a bottom statement the caller has to find an owner.
IAIScriptStatement* AIScriptManager::popCompileStack()
{
    IAIScriptStatement* top = m_compileStack.back();
    m_compileStack.pop_back();
    return top;
}

const std::string& AIScriptManager::createScript(const std::string& name)
{
    auto [it, added] = m_scripts.try_emplace(name, nullptr);
    if (!added) {
        // With no script active, the create calls that follow a refused name are refused too,
        // rather than adding their statements to the script that was active before.
        m_activeScript = nullptr;
        return m_message = "ERROR: Script " + name + " already exists! \n No vorn_new script created.";
    }
    it->second = std::make_unique<AIScript>(name);
    m_activeScript = it->second.get();
    return m_message = "Script " + name + " successfully created.";
}

// Closes what can be closed from the top down. With [serial, if] both closeable, last ends up as
// serial, the bottom, which becomes the root and owns the if below it. If serial is not closeable,
// it stays, the answer counts 1 statement left, and the script remains active so that building can
// go on.
const std::string& AIScriptManager::endScript()
{
    if (!m_activeScript)
        return m_message = "ERROR: Could not end script. There is no script set as active.";
    IAIScriptStatement* last = nullptr;
    while (!m_compileStack.empty() && m_compileStack.back()->isCloseable())
        last = popCompileStack();
    if (!m_compileStack.empty())
        return m_message = "ERROR: " + std::to_string(m_compileStack.size()) + " statements left on the compile stack.";
    // Reached only when the script really ends, so the chosen bot does not carry over into the
    // next script.
    m_activeBot = ScriptBot();
    // last is null if the compile stack was already empty; the script is then closed without a
    // root being set here.
    if (last)
        m_activeScript->setStatement(last);
    m_activeScript = nullptr;
    return m_message = "Active script is closed.";
}

const std::string& AIScriptManager::runScript(const std::string& name)
{
    auto it = m_scripts.find(name);
    if (it == m_scripts.end())
        return m_message = "Failed to find script: " + name;
    // A script still being built, or ended without statements, has nothing
    // to run.
    if (it->second->getStatement())
        m_executer->execute(it->second.get());
    // A successful start sets no text of its own, so the answer is still that of an earlier call.
    return m_message;
}

// Takes over the statement. Each return before release() destroys it with the unique_ptr, so a
// refused statement leaves nothing behind.
const std::string& AIScriptManager::createScriptStatement(std::unique_ptr<IAIScriptStatement> statement,
                                                          const std::string& description)
{
    // Both branches refuse the statement; type 2 only gets a different text.
    if (!m_activeScript && statement->getStatementType() != 2)
        return m_message = "ERROR: There is no script set as active.";
    if (!m_activeScript)
        return m_message = "ERROR: Could not create updater for variable " + description + kNoScript;
    m_message.clear();
    // Looks for the nearest statement that takes a child and pops those that no longer do. With
    // [serial, command] and a command that is closed, command is popped and the new statement goes
    // under serial. An open statement that cannot take a child and cannot be closed either stops
    // the search with an error; those already popped stay off the stack.
    while (!m_compileStack.empty()) {
        IAIScriptStatement* top = m_compileStack.back();
        if (top->canAddStatement())
            break;
        if (top->isClosed())
            m_message += "Previous statement already closed.\n";
        else if (top->isCloseable())
            m_message += "Previous statement was closeable.\n";
        else
            return m_message = "ERROR: Previous statement was not ready to be closed.";
        popCompileStack();
        if (m_compileStack.empty()) {
            // The closed statement was the bottom: no script has it.
            m_unattached.emplace_back(top);
            return m_message = "ERROR: Compile stack under flow. Statement not added.";
        }
    }
    // From here the parent owns the statement. The first statement of a script has no parent, so
    // until endScript makes it the root only the compile stack knows it, and the destructor
    // deletes it from there.
    IAIScriptStatement* added = statement.release();
    if (!m_compileStack.empty())
        m_compileStack.back()->addStatement(added);
    m_compileStack.push_back(added);
    return m_message += "New " + description + " created and added to previous statement.";
}

// Only picks the class; whether a script is active is checked later in createScriptStatement,
// which destroys the flow again if not. The description in the answer is the number of the type.
const std::string& AIScriptManager::createScriptFlow(ScriptFlowType type)
{
    std::unique_ptr<IAIScriptStatement> flow;
    switch (type) {
    case SFTCall: flow = std::make_unique<SFCallSubroutine>(); break;
    case SFTIf: flow = std::make_unique<SFIf>(); break;
    case SFTParallel: flow = std::make_unique<SFParallel>(); break;
    case SFTSerial: flow = std::make_unique<SFSerial>(); break;
    case SFTWhen: flow = std::make_unique<SFWhen>(); break;
    case SFTWhile: flow = std::make_unique<SFWhile>(); break;
    default: return m_message = "ERROR: Unknown flow type.";
    }
    return createScriptStatement(std::move(flow), std::to_string(type));
}

const std::string& AIScriptManager::createScriptCommand(ScriptCommandType type)
{
    // A move also needs an SCMoveType, which this call cannot pass on.
    if (type == SCTMove)
        return m_message = "ERROR: Move command needs to use \"createMoveCommand\".";
    // Keeps the index into kScriptCommandNames in range. It relies on SCTAvoid and SCTTakeCover
    // being the first and last command types, so a type added outside them would be refused here.
    if (type < SCTAvoid || type > SCTTakeCover)
        return m_message = "ERROR: Unknown command type.";
    const std::string name = kScriptCommandNames[type];
    std::unique_ptr<SCStandard> command = SCStandard::create(name);
    if (!command)
        return m_message = "ERROR: Command " + name + " not created: no such behaviour is defined.";
    return createScriptStatement(std::move(command), std::to_string(type));
}

const std::string& AIScriptManager::createMoveCommand(SCMoveType type)
{
    // The same kind of bounds as for commands: a move type added before SCMTFollow or after
    // SCMTPatrol is refused until this test is widened.
    if (type < SCMTFollow || type > SCMTPatrol)
        return m_message = "ERROR: Unknown move command type.";
    std::unique_ptr<SCMove> command = SCMove::create(type);
    if (!command)
        return m_message = "ERROR: Move command not created: the behaviours MoveTo and Move are not defined.";
    return createScriptStatement(std::move(command), std::to_string(type));
}

// The script is looked up before the name is entered. The other way round, an unknown script would
// leave the name taken with a null entry. The subroutine gets a plain pointer to the script in
// m_scripts, so that script must not be removed or replaced while the subroutine exists.
const std::string& AIScriptManager::createSubroutine(const std::string& name, const std::string& scriptName)
{
    auto script = m_scripts.find(scriptName);
    if (script == m_scripts.end())
        return m_message = "ERROR: Script " + scriptName + " does not exist, subroutine " + name + " not created.";
    auto [it, added] = m_subroutines.try_emplace(name, nullptr);
    if (!added)
        return m_message = "ERROR: Subroutine with name " + name + " does already exist.";
    it->second = std::make_unique<AIScriptSubroutine>(name, script->second.get());
    return m_message = "Subroutine " + name + " created.";
}

// Works on the top of the compile stack alone, so it has to follow the creation of the call flow
// before another statement is pushed. An empty stack gives the same error, as the cast of a null
// pointer is null.
const std::string& AIScriptManager::setSubroutine(const std::string& name)
{
    auto* call = dynamic_cast<SFCallSubroutine*>(getActiveStatement());
    if (!call)
        return m_message = "ERROR: No Call flow on stack.";
    call->setSubroutine(name, m_message);
    return m_message;
}

AIScriptSubroutine* AIScriptManager::getSubroutine(const std::string& name)
{
    auto it = m_subroutines.find(name);
    return it == m_subroutines.end() ? nullptr : it->second.get();
}

// Closes just the top statement, so that the next one created goes to the statement below it.
const std::string& AIScriptManager::close()
{
    if (!m_activeScript)
        return m_message = "ERROR: There is no script set as active.";
    if (m_compileStack.empty())
        return m_message = "ERROR: No flow on stack.";
    IAIScriptStatement* top = m_compileStack.back();
    if (!top->isCloseable())
        return m_message = "ERROR: Flow of type " + std::to_string(top->getStatementType()) +
                           " is not yet ready to be closed.";
    popCompileStack();
    // A bottom statement has no parent, and off the stack the destructor would no longer find it,
    // so m_unattached takes it over.
    if (m_compileStack.empty())
        m_unattached.emplace_back(top);
    return m_message = "Statement closed.";
}

// Returns null with the reason in m_message when no variable was made. Names need to be unique
// only within the active script; takenNote extends the answer for a name that is taken.
IAIScriptVariable* AIScriptManager::addVariable(ScriptVariableType type, const std::string& name,
                                                const char* takenNote)
{
    if (!m_activeScript) {
        m_message = "ERROR: Could not create variable " + name + kNoScript;
        return nullptr;
    }
    if (m_activeScript->getVariable(name)) {
        m_message = "ERROR: Variable: " + name + " already exists." + takenNote;
        return nullptr;
    }
    std::unique_ptr<IAIScriptVariable> variable = newVariable(type, name, *this);
    if (!variable) {
        m_message = "ERROR: Unknown variable type of variable: " + name + ".";
        return nullptr;
    }
    // The pointer is kept because release() empties the unique_ptr when the script takes the
    // variable.
    IAIScriptVariable* added = variable.get();
    m_activeScript->addVariable(name, variable.release());
    // Counts the variables of all scripts, named ones too, and only those really made.
    ++m_variableCounter;
    m_message = "Variable " + name + " sucessfully created.";
    return added;
}

const std::string& AIScriptManager::createScriptVariable(ScriptVariableType type, const std::string& name)
{
    addVariable(type, name, "");
    return m_message;
}

// Makes a variable with a generated name for callers that have none. With the counter at 3 the
// name ends in "#__3", and success moves the counter to 4, so the next name differs.
IAIScriptVariable* AIScriptManager::createScriptVariable(ScriptVariableType type)
{
    return addVariable(type, "____Internal_variable__#__" + std::to_string(m_variableCounter),
                       " Please name your variables differently.");
}

// On success m_message is left alone, so the caller must set its own answer; on null it already
// holds the error.
IAIScriptVariable* AIScriptManager::updaterVariable(const std::string& variable, const char* missing)
{
    const std::string opening = "ERROR: Could not create updater for variable " + variable;
    if (!m_activeScript) {
        m_message = opening + kNoScript;
        return nullptr;
    }
    IAIScriptVariable* found = m_activeScript->getVariable(variable);
    if (!found)
        m_message = opening + missing;
    return found;
}

const std::string& AIScriptManager::createGlobalScriptVariableUpdater(ScriptVariableUpdaterType type,
                                                                      const std::string& variable)
{
    // No kind of this form has an updater: only its errors are answered.
    return createScriptVariableUpdater(type, variable);
}

const std::string& AIScriptManager::createScriptVariableUpdater(ScriptVariableUpdaterType type,
                                                                const std::string& variable)
{
    IAIScriptVariable* found = updaterVariable(variable, kNoVariable);
    if (!found)
        return m_message;
    const std::string opening = "ERROR: Could not create updater for variable " + variable;
    if (type == SVUTPlayerExists || type == SVUTPlayerDistance || type == SVUTPlayerPosition)
        m_message = opening + ". \nUpdaters for player is not yet implemented.";
    else if (type == SVUTBotHealth && found->getType() == SVTFloat && !getActiveBot())
        m_message = opening + ". \nNo active bot set.";
    return m_message;
}

// Makes the updater without attaching it, so the global and the local form share the checks. A
// null result means that m_message holds the error. The result variable must exist already and be
// bool, whatever is compared.
std::unique_ptr<IAIScriptVariableUpdater> AIScriptManager::makeComparer(SVUCompareType type, const std::string& left,
                                                                        const std::string& right,
                                                                        const std::string& result)
{
    const std::string opening = "ERROR: Could not create updater for variable " + result;
    if (!m_activeScript) {
        m_message = opening + kNoScript;
        return nullptr;
    }
    IAIScriptVariable* a = m_activeScript->getVariable(left);
    IAIScriptVariable* b = m_activeScript->getVariable(right);
    IAIScriptVariable* r = m_activeScript->getVariable(result);
    if (!a || !b) {
        // Names one variable only: with both missing, a is null and the left one is reported.
        m_message = opening + ". \nThe variable " + (a ? right : left) + " does not exist.";
        return nullptr;
    }
    // Needed because comparer casts both sides to the same T: an int against a float has no T that
    // fits.
    if (a->getType() != b->getType()) {
        m_message = opening + ". \nThe variables " + left + " and " + right + " are of different types.";
        return nullptr;
    }
    if (!r || r->getType() != SVTBool) {
        m_message = opening + (r ? ". \nThe variables must be of type bool." : kNoVariable);
        return nullptr;
    }
    std::unique_ptr<IAIScriptVariableUpdater> made;
    switch (a->getType()) {
    case SVTBool: made = comparer<bool>(type, a, b, r); break;
    case SVTBot: made = comparer<ScriptBot>(type, a, b, r); break;
    case SVTFloat: made = comparer<float>(type, a, b, r); break;
    case SVTInformation: made = comparer<unsigned int>(type, a, b, r); break;
    case SVTInt: made = comparer<int>(type, a, b, r); break;
    case SVTVec3:
        m_message = "ERROR: Creating a comparer for Vec3 variables cannot be done: No comparer created for " +
                    result + ".";
        return nullptr;
    default: break;
    }
    if (!made) {
        m_message = "ERROR: Unknown variable type of variable: " + left + ".";
        return nullptr;
    }
    m_message = "Updater for variable " + result + " successfully created.";
    return made;
}

// Checks the variable, then the bot, then the kind, and answers with the first that fails. Like
// makeComparer it attaches nothing and returns null on errors.
std::unique_ptr<IAIScriptVariableUpdater>
AIScriptManager::makeBotUpdater(const std::string& kind, const std::string& botName, const std::string& variable)
{
    IAIScriptVariable* found = updaterVariable(variable, kNoVariable);
    if (!found)
        return nullptr;
    const Bot* bot = IBotManager::instance ? IBotManager::instance->getBotFromName(botName) : nullptr;
    if (!bot) {
        m_message = "Bot with name: " + botName + " could not be found.";
        return nullptr;
    }
    struct Kind {
        const char* word;
        ScriptVariableType type;
        const char* typeName;
    };
    // Ties each kind to the variable type it writes. The switch below chooses the updater by that
    // type and not by the word, so the types must differ from row to row: a second row with
    // SVTFloat would also get SVUBotHealth. A row with a new type needs its own case, or it falls
    // to the default meant for SVTInformation.
    static const Kind kKinds[] = {
        {"Exists", SVTBool, "bool"},
        {"Health", SVTFloat, "float"},
        {"Pos", SVTVec3, "Vec3"},
        {"Vehicle", SVTInformation, "Information"},
    };
    for (const Kind& k : kKinds) {
        if (!equalNoCase(kind, k.word))
            continue;
        // Compared before anything is made: kind "health" finds the row "Health" and then needs a
        // float variable, so a bool one is refused with that type in the text.
        if (found->getType() != k.type) {
            m_message = "ERROR: Could not create updater for variable " + variable + ". \nThe variable is not of type " +
                        k.typeName + ".";
            return nullptr;
        }
        std::unique_ptr<IAIScriptVariableUpdater> made;
        switch (k.type) {
        case SVTBool: made = botUpdater<SVUBotExists, bool>(bot, found); break;
        case SVTFloat: made = botUpdater<SVUBotHealth, float>(bot, found); break;
        case SVTVec3: made = botUpdater<SVUBotPos, mox2::Vec3>(bot, found); break;
        default: made = botUpdater<SVUBotVehicle, unsigned int>(bot, found); break;
        }
        if (made)
            m_message = "Bot updater of type " + kind + " created for variable " + variable;
        return made;
    }
    m_message = "ERROR: Unknown bot updater type " + kind + ".";
    return nullptr;
}

// Null means the maker failed and its error is the answer. A non-null updater proves that a script
// is active, since both makers refuse without one, so m_activeScript needs no test here.
const std::string& AIScriptManager::addGlobal(std::unique_ptr<IAIScriptVariableUpdater> updater)
{
    if (updater)
        m_activeScript->addGlobalUpdater(updater.release());
    return m_message;
}

// The updater becomes an ordinary statement of the tree and runs when the pass reaches it. The
// answer of createScriptStatement replaces the success text of the maker.
const std::string& AIScriptManager::addLocal(std::unique_ptr<IAIScriptVariableUpdater> updater,
                                             const std::string& description)
{
    if (!updater)
        return m_message;
    return createScriptStatement(std::move(updater), description);
}

// A global updater bypasses the compile stack: it can be added whatever statement is open, and it
// runs ahead of the statements in each update of the script.
const std::string& AIScriptManager::createGlobalComparerUpdater(SVUCompareType type, const std::string& left,
                                                                const std::string& right, const std::string& result)
{
    return addGlobal(makeComparer(type, left, right, result));
}

const std::string& AIScriptManager::createComparerUpdater(SVUCompareType type, const std::string& left,
                                                          const std::string& right, const std::string& result)
{
    return addLocal(makeComparer(type, left, right, result), "compare updater for " + result);
}

const std::string& AIScriptManager::createGlobalBotUpdater(const std::string& kind, const std::string& botName,
                                                           const std::string& variable)
{
    return addGlobal(makeBotUpdater(kind, botName, variable));
}

const std::string& AIScriptManager::createBotUpdater(const std::string& kind, const std::string& botName,
                                                     const std::string& variable)
{
    return addLocal(makeBotUpdater(kind, botName, variable), "bot updater for " + variable);
}

// The active bot is replaced even when the lookup fails, so a wrong id leaves no bot active
// instead of the earlier one. A missing bot manager counts as a bot not found.
const std::string& AIScriptManager::setActiveBot(int id)
{
    Bot* bot = IBotManager::instance ? IBotManager::instance->getBotFromId(static_cast<unsigned>(id)) : nullptr;
    m_activeBot = ScriptBot(bot);
    if (!bot)
        return m_message = "Bot with id: " + std::to_string(id) + " could not be found.";
    return m_message = "Bot " + bot->getName() + "(" + std::to_string(id) + ") is active.";
}

// Clears the active bot on an unknown name, just as the form with an id does.
const std::string& AIScriptManager::setActiveBot(const std::string& name)
{
    Bot* bot = IBotManager::instance ? IBotManager::instance->getBotFromName(name) : nullptr;
    m_activeBot = ScriptBot(bot);
    if (!bot)
        return m_message = "Bot with name: " + name + " could not be found.";
    return m_message = "Bot " + name + "(" + std::to_string(bot->getBotId()) + ") is active.";
}

// A null subroutine is passed on as a null script, which updateSubroutine answers with an error
// and finished set. Calls nested in other subroutines come through the same executer, so its list
// of calls under way covers the whole chain.
void AIScriptManager::executeSubroutine(AIScriptSubroutine* subroutine, std::vector<IAIScriptStatement*>& callStack,
                                        bool& finished, bool& yield, bool& success, float time,
                                        std::string& message)
{
    m_executer->updateSubroutine(subroutine ? subroutine->getScript() : nullptr, callStack, finished, yield, success,
                                 time, message);
}

} // namespace vorn::qz::ai
