/*
 * Walks script statement trees with an explicit stack, so a script can stop in mid-tree and go on
 * at the same statement in a later call. updateInternal is the loop that does this; update feeds
 * it the stacks of the running instances in turn, updateSubroutine a stack that belongs to the
 * caller. Both run the global updaters first and afterwards check that finished goes with an empty
 * stack and unfinished with a filled one.
 */
#include "game/ai/AI/script/AIScriptExecuter.h"

#include <algorithm>

#include "game/ai/AI/script/AIScript.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"

namespace vorn::qz::ai {

namespace {

float aiTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// Global updaters only compute variables: their flags are their own, so
// they leave the running flags of the update as they were.
void runGlobalUpdaters(IAIScript& script, std::string& status)
{
    const float time = aiTime();
    for (auto it = script.globalUpdatersBegin(); it != script.globalUpdatersEnd(); ++it) {
        bool finished = false, yield = false, success = true;
        int childIndex = -1;
        (*it)->execute(finished, yield, success, time, childIndex, status);
    }
}

std::string leftOnStack(const IAIScript& script)
{
    return "ERROR: Script " + script.getName() + " finished with statements left on the stack.";
}

std::string emptyStack(const IAIScript& script)
{
    return "ERROR: Script " + script.getName() + " is not finished but has an empty stack.";
}

} // namespace

AIScriptExecuter::ScriptContainer::ScriptContainer(IAIScript* script) { start(script); }

AIScriptExecuter::ScriptContainer::ScriptContainer(const ScriptContainer& other) { start(other.script); }

AIScriptExecuter::ScriptContainer& AIScriptExecuter::ScriptContainer::operator=(const ScriptContainer& other)
{
    start(other.script);
    return *this;
}

void AIScriptExecuter::ScriptContainer::start(IAIScript* of)
{
    script = of;
    stack.clear();
    // A null script or one without a root leaves the stack empty, which update then reports as an
    // error.
    if (of && of->getStatement())
        stack.push_back(of->getStatement());
}

void AIScriptExecuter::execute(IAIScript* script)
{
    if (script)
        m_running.emplace_back(script);
}

void AIScriptExecuter::updateInternal(std::vector<IAIScriptStatement*>& stack, bool& success, bool& yield,
                                      bool& finished, std::string& message)
{
    // Read once, so that the statements of one pass all see the same time.
    const float time = aiTime();
    success = true;
    yield = false;
    finished = false;
    int executed = 0;
    while (!stack.empty()) {
        // Tested before the call, so 1000 statements run and the next one stays on top for the
        // following pass. finished is cleared because a statement popped just before may have left
        // it true.
        if (executed == kMaxExecutions) {
            yield = true;
            finished = false;
            return;
        }
        ++executed;
        IAIScriptStatement* statement = stack.back();
        bool stepSuccess = true;
        int childIndex = -1;
        statement->execute(finished, yield, stepSuccess, time, childIndex, message);
        success = success && stepSuccess;
        // Tested before finished: a yielding statement stays on top and is the first to run in the
        // next pass.
        if (yield)
            return;
        if (finished) {
            // With the stack [root, child], a finished child leaves [root], and root is executed
            // again to choose its next step. Popping the last statement ends the loop with
            // finished still true.
            stack.pop_back();
        } else if (childIndex != -1) {
            IAIScriptStatement* child = statement->getChild(childIndex);
            // A child the statement does not have ends the script with its
            // stack left over.
            if (!child) {
                finished = true;
                return;
            }
            stack.push_back(child);
        }
    }
}

void AIScriptExecuter::update(bool& allSucceeded, bool& allEnded, std::string& message)
{
    allSucceeded = true;
    allEnded = true;
    std::string status;
    if (m_running.empty()) {
        message.clear();
        return;
    }
    message = "Executing scripts:";
    for (auto it = m_running.begin(); it != m_running.end();) {
        IAIScript& script = *it->script;
        runGlobalUpdaters(script, status);
        bool success = true, yield = false, finished = false;
        updateInternal(it->stack, success, yield, finished, status);
        // An error ends the whole update: the instances behind this one wait for the next call,
        // and the report so far is replaced by the error.
        if (finished && !it->stack.empty()) {
            message = leftOnStack(script);
            allSucceeded = false;
            allEnded = true;
            m_running.erase(it);
            return;
        }
        // updateInternal leaves finished true when it pops the last statement, so only an instance
        // whose stack was empty from the start gets here.
        if (!finished && it->stack.empty()) {
            message = emptyStack(script);
            allSucceeded = false;
            allEnded = true;
            m_running.erase(it);
            return;
        }
        allSucceeded = allSucceeded && success;
        message += "\n" + script.getName() + ": " + status;
        if (finished) {
            it = m_running.erase(it);
        } else {
            allEnded = false;
            ++it;
        }
    }
}

void AIScriptExecuter::updateSubroutine(IAIScript* script, std::vector<IAIScriptStatement*>& callStack,
                                        bool& finished, bool& yield, bool& success, float, std::string& message)
{
    auto fail = [&](std::string text) {
        message = std::move(text);
        success = false;
        finished = true;
        yield = false;
    };
    if (!script) {
        fail("ERROR: Subroutine without script.");
        return;
    }
    message = "Executing subroutine " + script->getName();
    // The address of the stack identifies the call. A nested entry with the same vector would push
    // and pop under the loop still working on it, so it is refused before anything runs.
    if (std::find(m_calling.begin(), m_calling.end(), &callStack) != m_calling.end()) {
        fail("ERROR: Script " + script->getName() + " calls itself.");
        return;
    }
    std::string status;
    runGlobalUpdaters(*script, status);
    m_calling.push_back(&callStack);
    updateInternal(callStack, success, yield, finished, status);
    m_calling.pop_back();
    if (finished && !callStack.empty()) {
        callStack.clear();
        fail(leftOnStack(*script));
        return;
    }
    if (finished) {
        // The next call starts from the beginning.
        if (script->getStatement())
            callStack.push_back(script->getStatement());
    } else if (callStack.empty()) {
        fail(emptyStack(*script));
        return;
    }
    message += ": " + status;
}

} // namespace vorn::qz::ai
