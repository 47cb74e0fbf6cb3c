#pragma once
// Runs the started scripts: once per AI frame each running instance runs its
// script's global updaters and then a pass over its own statement stack,
// until a statement yields, the stack empties or an error ends the script.
// The same pass runs a subroutine's call step on the caller's call stack.
//
// A pass takes a statement that answers finished off the stack and goes on
// with the one below; after kMaxExecutions statements it yields until the
// next frame, so no script can hold the frame.

#include <list>
#include <string>
#include <vector>

namespace vorn::qz::ai {

class IAIScript;
class IAIScriptStatement;

class AIScriptExecuter {
public:
    static constexpr int kMaxExecutions = 1000;

    // One running instance: all instances of a script share its statements,
    // each has its own stack.
    struct ScriptContainer {
        ScriptContainer() = default;
        // The stack starts with the script's root.
        explicit ScriptContainer(IAIScript* script);
        // A new instance of the same script, from its root again.
        ScriptContainer(const ScriptContainer& other);
        ScriptContainer& operator=(const ScriptContainer& other);

        IAIScript* script = nullptr; // not owned
        std::vector<IAIScriptStatement*> stack;

    private:
        void start(IAIScript* of);
    };

    AIScriptExecuter() = default;
    virtual ~AIScriptExecuter() = default;
    AIScriptExecuter(const AIScriptExecuter&) = delete;
    AIScriptExecuter& operator=(const AIScriptExecuter&) = delete;

    // Appends an instance of the script to the running ones.
    void execute(IAIScript* script);
    // One update of every running instance; message becomes the report.
    void update(bool& allSucceeded, bool& allEnded, std::string& message);
    // One call step of a subroutine's script on the caller's call stack; the
    // caller's flags become the subroutine's. time is not used: the AI clock
    // is read instead.
    void updateSubroutine(IAIScript* script, std::vector<IAIScriptStatement*>& callStack, bool& finished,
                          bool& yield, bool& success, float time, std::string& message);
    // One pass over a statement stack.
    void updateInternal(std::vector<IAIScriptStatement*>& stack, bool& success, bool& yield, bool& finished,
                        std::string& message);

    const std::list<ScriptContainer>& running() const { return m_running; }

private:
    std::list<ScriptContainer> m_running;
    // The call stacks whose step is under way: a subroutine that reaches
    // its own call again is refused rather than run without end.
    std::vector<const std::vector<IAIScriptStatement*>*> m_calling;
};

} // namespace vorn::qz::ai
