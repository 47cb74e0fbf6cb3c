#pragma once
// The AI's scripts while they are enabled.

namespace vorn::qz::ai {

class IAIScriptManager {
public:
    IAIScriptManager() { m_instance = this; }
    virtual ~IAIScriptManager() { m_instance = nullptr; }
    IAIScriptManager(const IAIScriptManager&) = delete;
    IAIScriptManager& operator=(const IAIScriptManager&) = delete;

    // Advances the running scripts one frame.
    virtual void updateRunningScripts() = 0;

    static inline IAIScriptManager* m_instance = nullptr;
};

} // namespace vorn::qz::ai
