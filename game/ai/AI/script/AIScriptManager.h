#pragma once
// The one script manager: builds scripts from console lines, keeps them and
// their subroutines by name (without regard to case) for the program's
// life, and runs the started ones through its executer once per AI frame.
//
// Building goes through the compile stack: each new statement is handed to
// the innermost open statement that takes a child, and statements that take
// no further child are closed on the way when they are complete enough.
// Every operation answers with the manager's one reply text.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AI/script/AIScript.h"
#include "game/ai/AI/script/AIScriptExecuter.h"
#include "game/ai/AIBase/interfaces/IAIScriptManager.h"

namespace vorn::qz::ai {

class AIScriptManager : public IAIScriptManager {
public:
    AIScriptManager();
    ~AIScriptManager() override;

    void updateRunningScripts() override;

    const std::string& createScript(const std::string& name) override;
    const std::string& endScript() override;
    // A script without a root statement starts nothing.
    const std::string& runScript(const std::string& name) override;
    const std::string& createScriptFlow(ScriptFlowType type) override;
    const std::string& createScriptCommand(ScriptCommandType type) override;
    const std::string& createMoveCommand(SCMoveType type) override;
    // The compile-stack step of every creator; the statement is deleted on
    // every error.
    const std::string& createScriptStatement(std::unique_ptr<IAIScriptStatement> statement,
                                             const std::string& description);
    const std::string& createSubroutine(const std::string& name, const std::string& scriptName) override;
    const std::string& setSubroutine(const std::string& name) override;
    AIScriptSubroutine* getSubroutine(const std::string& name) override;
    const std::string& close() override;

    const std::string& createScriptVariable(ScriptVariableType type, const std::string& name) override;
    IAIScriptVariable* createScriptVariable(ScriptVariableType type) override;
    const std::string& createGlobalScriptVariableUpdater(ScriptVariableUpdaterType type,
                                                         const std::string& variable) override;
    const std::string& createScriptVariableUpdater(ScriptVariableUpdaterType type,
                                                   const std::string& variable) override;
    const std::string& createGlobalComparerUpdater(SVUCompareType type, const std::string& left,
                                                   const std::string& right, const std::string& result) override;
    const std::string& createComparerUpdater(SVUCompareType type, const std::string& left,
                                             const std::string& right, const std::string& result) override;
    const std::string& createGlobalBotUpdater(const std::string& kind, const std::string& botName,
                                              const std::string& variable) override;
    const std::string& createBotUpdater(const std::string& kind, const std::string& botName,
                                        const std::string& variable) override;

    const std::string& setActiveBot(int id) override;
    const std::string& setActiveBot(const std::string& name) override;
    void setActiveBool(bool value) override { m_activeBool = value; }
    void setActiveFloat(float value) override { m_activeFloat = value; }
    void setActiveInt(int value) override { m_activeInt = value; }
    void setActiveVec3(const mox2::Vec3& value) override { m_activeVec3 = value; }
    Bot* getActiveBot() const override { return m_activeBot.get(); }
    bool getActiveBool() const override { return m_activeBool; }
    float getActiveFloat() const override { return m_activeFloat; }
    int getActiveInt() const override { return m_activeInt; }
    const mox2::Vec3& getActiveVec3() const override { return m_activeVec3; }
    IAIScriptStatement* getActiveStatement() const override;
    IAIScript* getActiveScript() const override { return m_activeScript; }

    void executeSubroutine(AIScriptSubroutine* subroutine, std::vector<IAIScriptStatement*>& callStack,
                           bool& finished, bool& yield, bool& success, float time, std::string& message) override;

    const std::string& getMessage() const { return m_message; }
    AIScriptExecuter& executer() { return *m_executer; }

private:
    struct NoCase {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    // The checks every updater form makes first; null, with the error in
    // the reply, when one fails.
    IAIScriptVariable* updaterVariable(const std::string& variable, const char* missing);
    std::unique_ptr<IAIScriptVariableUpdater> makeComparer(SVUCompareType type, const std::string& left,
                                                           const std::string& right, const std::string& result);
    std::unique_ptr<IAIScriptVariableUpdater> makeBotUpdater(const std::string& kind, const std::string& botName,
                                                             const std::string& variable);
    const std::string& addGlobal(std::unique_ptr<IAIScriptVariableUpdater> updater);
    const std::string& addLocal(std::unique_ptr<IAIScriptVariableUpdater> updater, const std::string& description);
    IAIScriptVariable* addVariable(ScriptVariableType type, const std::string& name, const char* takenNote);
    // Takes the top off the compile stack; a statement that leaves it
    // without a parent is kept until the manager ends.
    IAIScriptStatement* popCompileStack();

    std::string m_message = "Say what?";
    std::map<std::string, std::unique_ptr<AIScript>, NoCase> m_scripts;
    std::map<std::string, std::unique_ptr<AIScriptSubroutine>, NoCase> m_subroutines;
    std::unique_ptr<AIScriptExecuter> m_executer;
    AIScript* m_activeScript = nullptr;
    std::vector<IAIScriptStatement*> m_compileStack;
    // Bottom statements taken off the compile stack that no script took.
    std::vector<std::unique_ptr<IAIScriptStatement>> m_unattached;
    ScriptBot m_activeBot;
    bool m_activeBool = false;
    float m_activeFloat = 0.0f;
    int m_activeInt = 0;
    mox2::Vec3 m_activeVec3{0.0f, 0.0f, 0.0f};
    int m_variableCounter = 0;
};

} // namespace vorn::qz::ai
