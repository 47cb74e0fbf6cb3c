#pragma once
// The statements of an AI script that order other statements: call a
// subroutine, choose one of two branches, start children one after another
// without waiting for a new frame (Parallel), start at most one child per
// frame (Serial), wait for a condition and run a child once in the flow's
// life (When), and repeat a child while a condition holds, testing it once
// per frame (While).
//
// How they answer the executer: a flow that completes, or meets an error,
// answers finished without yield, so the executer takes it off and goes on
// with the statement below; a flow that has a child to run answers neither
// flag and that child's index; a flow that waits for the next frame answers
// yield. If, Serial and While tell a new frame from a repeated execution in
// the same frame by the game time; executed again within the frame of their
// last execution, with nothing left to do in it, they yield.

#include <memory>
#include <string>
#include <vector>

#include "game/ai/AI/script/AIScript.h"

namespace vorn::qz::ai {

class SFCallSubroutine : public IAIScriptFlow {
public:
    ScriptFlowType getType() const override { return SFTCall; }
    bool isCloseable() const override { return m_subroutine != nullptr; }
    bool isClosed() const override { return m_subroutine != nullptr; }
    bool canAddStatement() const override { return false; }
    bool addStatement(IAIScriptStatement*) override { return false; }
    // One call step of the subroutine's script on this flow's call stack,
    // whose answers become the flow's.
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;
    int getFirstChildIndex() const override { return -1; }
    IAIScriptStatement* getChild(int) override { return nullptr; }
    IAIScriptStatement* getFirstChildAndIndex(int& index) override { return noChild(index); }
    IAIScriptStatement* getNextChildAndIndex(int& index) override { return noChild(index); }

    // The script manager's subroutine of that name, found without regard to
    // case; the message tells whether there is one.
    void setSubroutine(const std::string& name, std::string& message);
    AIScriptSubroutine* getSubroutine() const { return m_subroutine; }
    // The statements belong to the subroutine's script.
    const std::vector<IAIScriptStatement*>& getCallStack() const { return m_callStack; }

private:
    AIScriptSubroutine* m_subroutine = nullptr;
    std::vector<IAIScriptStatement*> m_callStack;
};

// A flow with a Bool condition, read from a variable of the script.
class ConditionalFlow : public IAIScriptFlow {
public:
    // The active script's Bool variable of that name; null when it has none
    // (false then).
    bool setConditional(const std::string& name);
    AIScriptVariable<bool>* getConditional() const { return m_conditional; }

protected:
    AIScriptVariable<bool>* m_conditional = nullptr;
};

// Runs its then branch when the condition holds, else its else branch.
class SFIf : public ConditionalFlow {
public:
    ScriptFlowType getType() const override { return SFTIf; }
    bool isCloseable() const override { return m_conditional && (m_then || m_else); }
    bool isClosed() const override { return m_conditional && m_then && m_else; }
    bool canAddStatement() const override { return !m_then || !m_else; }
    // The first statement becomes the then branch, the second the else
    // branch; a third is refused.
    bool addStatement(IAIScriptStatement* child) override;
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;
    int getFirstChildIndex() const override { return 0; }
    IAIScriptStatement* getChild(int index) override;
    IAIScriptStatement* getFirstChildAndIndex(int& index) override;
    IAIScriptStatement* getNextChildAndIndex(int& index) override;

    // Swaps the two branches.
    SFIf* negate();
    SFIf* setConditional(AIScriptVariable<bool>* conditional);
    using ConditionalFlow::setConditional;

private:
    std::unique_ptr<IAIScriptStatement> m_then;
    std::unique_ptr<IAIScriptStatement> m_else;
    // The branch handed out last has not come back yet.
    bool m_branchRunning = false;
};

// The children of Parallel and Serial, in order of addition.
class SequenceFlow : public IAIScriptFlow {
public:
    bool isCloseable() const override { return m_children.size() >= 2; }
    bool isClosed() const override { return m_children.size() >= 2; }
    bool canAddStatement() const override { return true; }
    bool addStatement(IAIScriptStatement* child) override;
    int getFirstChildIndex() const override { return 0; }
    IAIScriptStatement* getChild(int index) override;
    IAIScriptStatement* getFirstChildAndIndex(int& index) override;
    IAIScriptStatement* getNextChildAndIndex(int& index) override;

    unsigned getNextChild() const { return m_nextChild; }

protected:
    std::vector<std::unique_ptr<IAIScriptStatement>> m_children;
    unsigned m_nextChild = 0;
};

// Hands out its children one after another whenever it is executed, and
// completes after the last.
class SFParallel : public SequenceFlow {
public:
    ScriptFlowType getType() const override { return SFTParallel; }
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;
};

// Starts at most one child per frame and completes after the last.
class SFSerial : public SequenceFlow {
public:
    ScriptFlowType getType() const override { return SFTSerial; }
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;

private:
    float m_lastVisitTime = -1e9f;
};

// A flow with a condition and one child.
class GuardedFlow : public ConditionalFlow {
public:
    bool isCloseable() const override { return m_conditional && m_child; }
    bool isClosed() const override { return m_conditional && m_child; }
    bool canAddStatement() const override { return !m_child; }
    bool addStatement(IAIScriptStatement* child) override;
    int getFirstChildIndex() const override { return 0; }
    IAIScriptStatement* getChild(int index) override { return index == 0 ? m_child.get() : nullptr; }
    IAIScriptStatement* getFirstChildAndIndex(int& index) override;
    IAIScriptStatement* getNextChildAndIndex(int& index) override;

protected:
    // False, with the error in the message, when the condition or the child
    // is missing.
    bool ready(const char* flowName, std::string& message) const;

    std::unique_ptr<IAIScriptStatement> m_child;
};

// Waits until its condition holds, then runs its child; only once in its
// life: later it completes at once.
class SFWhen : public GuardedFlow {
public:
    ScriptFlowType getType() const override { return SFTWhen; }
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;
    SFWhen* setConditional(AIScriptVariable<bool>* conditional);
    using ConditionalFlow::setConditional;

    bool isTriggered() const { return m_triggered; }

private:
    bool m_triggered = false;
};

// Runs its child again while its condition holds, testing it once per frame.
class SFWhile : public GuardedFlow {
public:
    ScriptFlowType getType() const override { return SFTWhile; }
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;
    SFWhile* setConditional(AIScriptVariable<bool>* conditional);
    using ConditionalFlow::setConditional;
};

} // namespace vorn::qz::ai
