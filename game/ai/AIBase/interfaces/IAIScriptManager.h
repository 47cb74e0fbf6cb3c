#pragma once
// The AI's scripts while they are enabled: the one script manager builds
// scripts from console lines, starts them by name and runs every started
// script once per AI frame. Every building operation answers with the
// manager's one reply text, which the per-frame update overwrites with its
// report.

#include <string>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/ScriptKinds.h"

namespace vorn::qz::ai {

class AIScriptSubroutine;
class Bot;
class IAIScript;
class IAIScriptStatement;
class IAIScriptVariable;

class IAIScriptManager {
public:
    IAIScriptManager() { m_instance = this; }
    virtual ~IAIScriptManager() { m_instance = nullptr; }
    IAIScriptManager(const IAIScriptManager&) = delete;
    IAIScriptManager& operator=(const IAIScriptManager&) = delete;

    // Advances the running scripts one frame; the reply becomes the report.
    virtual void updateRunningScripts() = 0;

    // Building.
    virtual const std::string& createScript(const std::string& name) = 0;
    virtual const std::string& endScript() = 0;
    // Found without regard to case.
    virtual const std::string& runScript(const std::string& name) = 0;
    virtual const std::string& createScriptFlow(ScriptFlowType type) = 0;
    virtual const std::string& createScriptCommand(ScriptCommandType type) = 0;
    virtual const std::string& createMoveCommand(SCMoveType type) = 0;
    virtual const std::string& createScriptVariable(ScriptVariableType type, const std::string& name) = 0;
    // A variable under a name of the manager's own; null on every error.
    virtual IAIScriptVariable* createScriptVariable(ScriptVariableType type) = 0;
    virtual const std::string& createGlobalScriptVariableUpdater(ScriptVariableUpdaterType type,
                                                                 const std::string& variable) = 0;
    virtual const std::string& createScriptVariableUpdater(ScriptVariableUpdaterType type,
                                                           const std::string& variable) = 0;
    virtual const std::string& createGlobalComparerUpdater(SVUCompareType type, const std::string& left,
                                                           const std::string& right, const std::string& result) = 0;
    virtual const std::string& createComparerUpdater(SVUCompareType type, const std::string& left,
                                                     const std::string& right, const std::string& result) = 0;
    virtual const std::string& createGlobalBotUpdater(const std::string& kind, const std::string& botName,
                                                      const std::string& variable) = 0;
    virtual const std::string& createBotUpdater(const std::string& kind, const std::string& botName,
                                                const std::string& variable) = 0;
    virtual const std::string& createSubroutine(const std::string& name, const std::string& scriptName) = 0;
    // The subroutine of the Call flow that is the active statement.
    virtual const std::string& setSubroutine(const std::string& name) = 0;
    virtual const std::string& close() = 0;

    // The short forms of the console.
    const std::string& Var(ScriptVariableType type, const std::string& name)
    {
        return createScriptVariable(type, name);
    }
    const std::string& Upd(ScriptVariableUpdaterType type, const std::string& variable)
    {
        return createScriptVariableUpdater(type, variable);
    }
    const std::string& GUpd(ScriptVariableUpdaterType type, const std::string& variable)
    {
        return createGlobalScriptVariableUpdater(type, variable);
    }
    const std::string& CmpUpd(SVUCompareType type, const std::string& left, const std::string& right,
                              const std::string& result)
    {
        return createComparerUpdater(type, left, right, result);
    }
    const std::string& GCmpUpd(SVUCompareType type, const std::string& left, const std::string& right,
                               const std::string& result)
    {
        return createGlobalComparerUpdater(type, left, right, result);
    }
    const std::string& BotUpd(const std::string& kind, const std::string& botName, const std::string& variable)
    {
        return createBotUpdater(kind, botName, variable);
    }
    const std::string& GBotUpd(const std::string& kind, const std::string& botName, const std::string& variable)
    {
        return createGlobalBotUpdater(kind, botName, variable);
    }

    // The values new variables start with.
    virtual const std::string& setActiveBot(int id) = 0;
    virtual const std::string& setActiveBot(const std::string& name) = 0;
    virtual void setActiveBool(bool value) = 0;
    virtual void setActiveFloat(float value) = 0;
    virtual void setActiveInt(int value) = 0;
    virtual void setActiveVec3(const mox2::Vec3& value) = 0;
    // Null while none is set or the bot has left the game.
    virtual Bot* getActiveBot() const = 0;
    virtual bool getActiveBool() const = 0;
    virtual float getActiveFloat() const = 0;
    virtual int getActiveInt() const = 0;
    virtual const mox2::Vec3& getActiveVec3() const = 0;
    // The top of the compile stack, null when it is empty.
    virtual IAIScriptStatement* getActiveStatement() const = 0;
    // The script being built, null for none.
    virtual IAIScript* getActiveScript() const = 0;

    // One call step of the subroutine's script on the caller's own call
    // stack; its flags become the caller's.
    virtual void executeSubroutine(AIScriptSubroutine* subroutine, std::vector<IAIScriptStatement*>& callStack,
                                   bool& finished, bool& yield, bool& success, float time,
                                   std::string& message) = 0;
    // Found without regard to case; null for none.
    virtual AIScriptSubroutine* getSubroutine(const std::string& name) = 0;

    static inline IAIScriptManager* m_instance = nullptr;
};

} // namespace vorn::qz::ai
