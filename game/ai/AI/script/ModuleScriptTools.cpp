/*
 * Forwards console calls to the one script manager, or answers in its place while none exists. The
 * creators go through command and flow and differ only in the kind they pass on, while the setters
 * and the bot selectors call the manager directly. The manager pointer is read afresh on every
 * call and nothing is cached here but the fixed reply, so a manager made by enableScripts is seen
 * by the very next call. The look-ups build on each other: the flow look-up first needs an active
 * script, then a matching active statement.
 */
#include "game/ai/AI/script/ModuleScriptTools.h"

#include "game/ai/AI/script/AIScript.h"
#include "game/ai/AI/script/AIScriptManager.h"

namespace vorn::qz::ai {

namespace {

IAIScriptManager* manager() { return IAIScriptManager::m_instance; }

const std::string& notEnabled()
{
    // Static because callers get a reference, which must stay valid after the return.
    static const std::string kReply = "ERROR: There is no script set as active.";
    return kReply;
}

const std::string& command(ScriptCommandType type)
{
    return manager() ? manager()->createScriptCommand(type) : notEnabled();
}

const std::string& flow(ScriptFlowType type) { return manager() ? manager()->createScriptFlow(type) : notEnabled(); }

} // namespace

bool ModuleScriptTools::enableScripts()
{
    if (manager())
        return false;
    // Published by its own constructor; it lives to the program's end.
    new AIScriptManager();
    return true;
}

IAIScriptStatement* ModuleScriptTools::getActiveStatement()
{
    return manager() ? manager()->getActiveStatement() : nullptr;
}

IAIScriptCommand* ModuleScriptTools::getActiveCommand()
{
    IAIScriptStatement* statement = getActiveStatement();
    // Statement type 0 marks a command. The cast comes second and still gives null if the object
    // is not one.
    return statement && statement->getStatementType() == 0 ? dynamic_cast<IAIScriptCommand*>(statement) : nullptr;
}

IAIScript* ModuleScriptTools::getActiveScript() { return manager() ? manager()->getActiveScript() : nullptr; }

// The manager alone is not enough: it may exist while no script is being built, and then this is
// null.
IAIScriptManager* ModuleScriptTools::getManagerIfScriptActive() { return getActiveScript() ? manager() : nullptr; }

IAIScriptManager* ModuleScriptTools::getManagerIfFlowActive(ScriptFlowType type)
{
    if (!getActiveScript())
        return nullptr;
    IAIScriptStatement* statement = getActiveStatement();
    // Statement type 1 marks a flow. With an If on top of the compile stack, asking for SFTIf
    // gives the manager and asking for SFTWhile gives null.
    auto* active = statement && statement->getStatementType() == 1 ? dynamic_cast<IAIScriptFlow*>(statement) : nullptr;
    return active && active->getType() == type ? manager() : nullptr;
}

const std::string& ModuleScriptTools::Avoid() { return command(SCTAvoid); }
const std::string& ModuleScriptTools::Change() { return command(SCTChange); }
const std::string& ModuleScriptTools::Fire() { return command(SCTFire); }
const std::string& ModuleScriptTools::Idle() { return command(SCTIdle); }
const std::string& ModuleScriptTools::MedicSupport() { return command(SCTMedicSupport); }
const std::string& ModuleScriptTools::Scout() { return command(SCTScout); }
const std::string& ModuleScriptTools::TakeCover() { return command(SCTTakeCover); }

const std::string& ModuleScriptTools::Move(SCMoveType type)
{
    return manager() ? manager()->createMoveCommand(type) : notEnabled();
}

const std::string& ModuleScriptTools::Call() { return flow(SFTCall); }
const std::string& ModuleScriptTools::If() { return flow(SFTIf); }
const std::string& ModuleScriptTools::Parallel() { return flow(SFTParallel); }
const std::string& ModuleScriptTools::Serial() { return flow(SFTSerial); }
const std::string& ModuleScriptTools::When() { return flow(SFTWhen); }
const std::string& ModuleScriptTools::While() { return flow(SFTWhile); }

const std::string& ModuleScriptTools::setBotActiveById(int id)
{
    return manager() ? manager()->setActiveBot(id) : notEnabled();
}

// A second name for setBotActiveById, with the same reply.
const std::string& ModuleScriptTools::botId(int id) { return setBotActiveById(id); }

const std::string& ModuleScriptTools::bot(const std::string& name)
{
    return manager() ? manager()->setActiveBot(name) : notEnabled();
}

void ModuleScriptTools::Bool(bool value)
{
    if (manager())
        manager()->setActiveBool(value);
}

void ModuleScriptTools::Float(float value)
{
    if (manager())
        manager()->setActiveFloat(value);
}

void ModuleScriptTools::Int(int value)
{
    if (manager())
        manager()->setActiveInt(value);
}

void ModuleScriptTools::Vec3(const mox2::Vec3& value)
{
    if (manager())
        manager()->setActiveVec3(value);
}

} // namespace vorn::qz::ai
