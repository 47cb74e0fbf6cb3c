#pragma once
// The AI's scripts while they are enabled.

#include <string>
#include <vector>

namespace vorn::qz::ai {

class AIScriptSubroutine;
class IAIScript;
class IAIScriptStatement;

class IAIScriptManager {
public:
    IAIScriptManager() { m_instance = this; }
    virtual ~IAIScriptManager() { m_instance = nullptr; }
    IAIScriptManager(const IAIScriptManager&) = delete;
    IAIScriptManager& operator=(const IAIScriptManager&) = delete;

    // CONNECT: [A54] the script manager implements these.
    // Advances the running scripts one frame.
    virtual void updateRunningScripts() = 0;
    // One call step of the subroutine's script on the caller's own call
    // stack; its flags become the caller's.
    virtual void executeSubroutine(AIScriptSubroutine* subroutine, std::vector<IAIScriptStatement*>& callStack,
                                   bool& finished, bool& yield, bool& success, float time,
                                   std::string& message) = 0;
    // Found without regard to case; null for none.
    virtual AIScriptSubroutine* getSubroutine(const std::string& name) = 0;
    // The script being built, null for none.
    virtual IAIScript* getActiveScript() = 0;

    static inline IAIScriptManager* m_instance = nullptr;
};

} // namespace vorn::qz::ai
