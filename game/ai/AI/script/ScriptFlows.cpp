/*
 * Decides at each visit whether a flow runs a child next, waits for the next frame or is done. A
 * flow does not call its children: it answers with a child index, and is visited again after that
 * child, so its place has to be kept in members between visits. If, Serial and While also store
 * the time they last acted and wait when visited again at that same time, which limits them to one
 * step per frame. Parallel ignores the time, and a subroutine call runs on a call stack of its
 * own.
 */
#include "game/ai/AI/script/ScriptFlows.h"

#include "game/ai/AIBase/interfaces/IAIScriptManager.h"

namespace vorn::qz::ai {

namespace {

// Holds references to the caller's three outputs, so each method below sets the whole answer at
// once and no flag is left over from an earlier visit.
struct Flags {
    bool& finished;
    bool& yield;
    bool& success;

    // Done with: the executer takes the flow off and goes on below it.
    void complete(bool ok = true)
    {
        finished = true;
        yield = false;
        success = ok;
    }
    // Wait for the next frame.
    void wait()
    {
        finished = false;
        yield = true;
        success = true;
    }
    // Run the child next.
    void run(int& childIndex, int index)
    {
        finished = false;
        yield = false;
        success = true;
        childIndex = index;
    }
};

} // namespace

void SFCallSubroutine::setSubroutine(const std::string& name, std::string& message)
{
    m_subroutine = IAIScriptManager::m_instance ? IAIScriptManager::m_instance->getSubroutine(name) : nullptr;
    // A stack left from the former subroutine would point into the wrong statements. Emptying it
    // makes the next execution start at the new root.
    m_callStack.clear();
    message = m_subroutine ? "Call for subroutine " + name + " successfully created."
                           : "ERROR: Subroutine " + name + " does not exist.";
}

void SFCallSubroutine::execute(bool& finished, bool& yield, bool& success, float time, int&, std::string& message)
{
    Flags flags{finished, yield, success};
    // Scripts run only under a script manager; without one there is no
    // call to make, and the flow is done.
    IAIScriptManager* manager = IAIScriptManager::m_instance;
    if (!manager) {
        flags.complete();
        return;
    }
    if (!m_subroutine) {
        flags.complete(false);
        return;
    }
    // The first call, and one after a call that ended in error, start from
    // the subroutine's root.
    if (m_callStack.empty())
        m_subroutine->resetCallStack(m_callStack);
    // The manager sets the three flags itself. The stack is a member, so a subroutine that yields
    // goes on from the same place at the next visit.
    manager->executeSubroutine(m_subroutine, m_callStack, finished, yield, success, time, message);
}

// A name that is missing or not a Bool clears any conditional set before, so a failed call leaves
// the flow without one. The pointer is kept rather than the value, so the flow sees later changes.
bool ConditionalFlow::setConditional(const std::string& name)
{
    IAIScript* script = IAIScriptManager::m_instance ? IAIScriptManager::m_instance->getActiveScript() : nullptr;
    IAIScriptVariable* variable = script ? script->getVariable(name) : nullptr;
    m_conditional = variable && variable->getType() == SVTBool ? dynamic_cast<AIScriptVariable<bool>*>(variable)
                                                                : nullptr;
    return m_conditional != nullptr;
}

// The first child becomes the then branch and the second the else branch. A false return means the
// flow did not take the child, which still belongs to the caller.
bool SFIf::addStatement(IAIScriptStatement* child)
{
    if (!child)
        return false;
    if (!m_then)
        m_then.reset(child);
    else if (!m_else)
        m_else.reset(child);
    else
        return false;
    return true;
}

void SFIf::execute(bool& finished, bool& yield, bool& success, float time, int& childIndex, std::string& message)
{
    Flags flags{finished, yield, success};
    childIndex = -1;
    if (!m_conditional) {
        flags.complete(false);
        message = "If statement lacks conditional.";
        return;
    }
    // Back from the branch, in this frame or a later one.
    if (m_branchRunning) {
        // Clearing the mark before completing lets the flow test its condition afresh when it is
        // next entered.
        m_branchRunning = false;
        flags.complete();
        return;
    }
    // The condition is tested at most once per time value. If the flow is entered at 2.0, runs its
    // branch and completes, another visit at 2.0 falls through to the wait, and one at 2.1 tests
    // again.
    if (time > m_lastExecutionTime) {
        m_lastExecutionTime = time;
        const int branch = m_conditional->value ? 0 : 1;
        // A missing branch is no error: a false condition without an else branch simply completes
        // with success.
        if (!getChild(branch)) {
            flags.complete();
            return;
        }
        m_branchRunning = true;
        flags.run(childIndex, branch);
        return;
    }
    flags.wait();
}

IAIScriptStatement* SFIf::getChild(int index)
{
    return index == 0 ? m_then.get() : index == 1 ? m_else.get() : nullptr;
}

// The index handed out is that of the next child to ask for, so the walk goes on with the else
// branch. The then branch may be null.
IAIScriptStatement* SFIf::getFirstChildAndIndex(int& index)
{
    index = 1;
    return m_then.get();
}

IAIScriptStatement* SFIf::getNextChildAndIndex(int& index)
{
    IAIScriptStatement* child = getChild(index);
    index = index == 0 ? 1 : -1;
    return child;
}

// Swaps the branches instead of touching the condition, which other statements may share. With
// only a then branch set, that branch now runs on false, and a child added later fills the empty
// then place.
SFIf* SFIf::negate()
{
    m_then.swap(m_else);
    return this;
}

SFIf* SFIf::setConditional(AIScriptVariable<bool>* conditional)
{
    m_conditional = conditional;
    return this;
}

// Takes ownership of the child. Children run in the order they are added, and there is no upper
// limit.
bool SequenceFlow::addStatement(IAIScriptStatement* child)
{
    if (!child)
        return false;
    m_children.emplace_back(child);
    return true;
}

IAIScriptStatement* SequenceFlow::getChild(int index)
{
    // The sign is tested before the cast, as -1 would otherwise turn into a huge unsigned index.
    return index >= 0 && static_cast<std::size_t>(index) < m_children.size()
               ? m_children[static_cast<std::size_t>(index)].get()
               : nullptr;
}

IAIScriptStatement* SequenceFlow::getFirstChildAndIndex(int& index)
{
    index = m_children.empty() ? -1 : 0;
    return getChild(index);
}

IAIScriptStatement* SequenceFlow::getNextChildAndIndex(int& index)
{
    IAIScriptStatement* child = getChild(index);
    index = child ? index + 1 : -1;
    return child;
}

// Hands out one child per visit without regard to the time, so the flow itself never holds a child
// back to a later frame. With three children, visits one to three run 0, 1 and 2, and the fourth
// completes.
void SFParallel::execute(bool& finished, bool& yield, bool& success, float, int& childIndex, std::string& message)
{
    Flags flags{finished, yield, success};
    childIndex = -1;
    if (m_children.empty()) {
        flags.complete(false);
        message = "Parallel statement is empty.";
        return;
    }
    if (m_nextChild < m_children.size()) {
        flags.run(childIndex, static_cast<int>(m_nextChild++));
        return;
    }
    // Back to the first child, so that the flow can be run again, for example inside a loop.
    m_nextChild = 0;
    flags.complete();
}

// Starts at most one child per time value. With two children, a visit at 1.0 runs child 0, a
// second visit at 1.0 waits, a visit at 2.0 runs child 1, and the next visit completes even if it
// is still 2.0.
void SFSerial::execute(bool& finished, bool& yield, bool& success, float time, int& childIndex, std::string& message)
{
    Flags flags{finished, yield, success};
    childIndex = -1;
    if (m_children.empty()) {
        flags.complete(false);
        message = "Serial statement is empty.";
        return;
    }
    // After the last child, whichever frame it ended in.
    if (m_nextChild >= m_children.size()) {
        m_nextChild = 0;
        flags.complete();
        return;
    }
    if (time > m_lastVisitTime) {
        m_lastVisitTime = time;
        flags.run(childIndex, static_cast<int>(m_nextChild++));
        return;
    }
    flags.wait();
}

// Takes a single child. A second one is refused and stays with the caller.
bool GuardedFlow::addStatement(IAIScriptStatement* child)
{
    if (!child || m_child)
        return false;
    m_child.reset(child);
    return true;
}

IAIScriptStatement* GuardedFlow::getFirstChildAndIndex(int& index)
{
    index = -1;
    return m_child.get();
}

IAIScriptStatement* GuardedFlow::getNextChildAndIndex(int& index)
{
    IAIScriptStatement* child = getChild(index);
    index = index == 0 ? 1 : -1;
    return child;
}

// Reports only the first thing missing, the conditional before the child, and leaves the message
// alone when both are there. The callers may then use both without further checks.
bool GuardedFlow::ready(const char* flowName, std::string& message) const
{
    if (!m_conditional)
        message = std::string(flowName) + " statement lacks conditional.";
    else if (!m_child)
        message = std::string(flowName) + " statement lacks child statement.";
    else
        return true;
    return false;
}

void SFWhen::execute(bool& finished, bool& yield, bool& success, float time, int& childIndex, std::string& message)
{
    Flags flags{finished, yield, success};
    childIndex = -1;
    if (!ready("When", message)) {
        flags.complete(false);
        return;
    }
    // While the condition is false the flow waits and tests it again at a later time. Once
    // triggered it runs the child, and as long as the mark stays set each further visit completes
    // at once.
    if (!m_triggered && time > m_lastExecutionTime) {
        m_lastExecutionTime = time;
        if (m_conditional->value) {
            m_triggered = true;
            flags.run(childIndex, 0);
        } else {
            flags.wait();
        }
        return;
    }
    flags.complete();
}

SFWhen* SFWhen::setConditional(AIScriptVariable<bool>* conditional)
{
    m_conditional = conditional;
    return this;
}

// Tests the condition once per time value, before each run of the child. If it is true at 1.0 the
// child runs, a return at 1.0 waits, and a visit at 2.0 tests again and either repeats the child
// or completes.
void SFWhile::execute(bool& finished, bool& yield, bool& success, float time, int& childIndex, std::string& message)
{
    Flags flags{finished, yield, success};
    childIndex = -1;
    if (!ready("While", message)) {
        flags.complete(false);
        return;
    }
    if (time > m_lastExecutionTime) {
        m_lastExecutionTime = time;
        if (m_conditional->value)
            flags.run(childIndex, 0);
        else
            flags.complete();
        return;
    }
    // The child ended within the frame it was started in. Waiting here keeps a condition that
    // stays true from looping without end inside one frame.
    flags.wait();
}

SFWhile* SFWhile::setConditional(AIScriptVariable<bool>* conditional)
{
    m_conditional = conditional;
    return this;
}

} // namespace vorn::qz::ai
