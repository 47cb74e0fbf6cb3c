#pragma once
// Stand-ins for the concrete script statements: a command that takes bot
// variables and finishes at once, and a flow that runs its children in order
// and closes after a fixed number of them; a concrete command with its bots,
// targets and weight set directly; and a script manager that records the
// subroutine calls made through it and answers them as the test says.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AI/script/AIScript.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBase/interfaces/IAIScriptManager.h"
#include "game/ai/AIBase/tests/NullScriptManager.h"

namespace aitest {

using vorn::qz::ai::AIScriptVariable;
using vorn::qz::ai::IAIScriptStatement;
using vorn::qz::ai::ScriptBot;

// The behaviour registry of the test, the program's again afterwards.
struct RegistryGuard {
    ~RegistryGuard() { vorn::qz::ai::BotBehaviourManager::m_instance = previous; }
    vorn::qz::ai::BotBehaviourManager* previous = vorn::qz::ai::BotBehaviourManager::m_instance;
};

// The behaviours the script tests count: Idle 0, Fire 1, Scout 2, MoveTo 3,
// Move 4, Avoid 5.
inline constexpr int kScriptBehaviours = 6;
template <class Settings>
void defineScriptBehaviours(Settings& settings, vorn::qz::ai::BotBehaviourManager& registry)
{
    static const char* const kNames[kScriptBehaviours] = {"Idle", "Fire", "Scout", "MoveTo", "Move", "Avoid"};
    settings.setNBehaviours(kScriptBehaviours);
    for (int i = 0; i < kScriptBehaviours; ++i)
        registry.setBehaviourName(i, kNames[i]);
}

class CommandStandIn : public vorn::qz::ai::IAIScriptCommand {
public:
    explicit CommandStandIn(int* deleted = nullptr) : m_deleted(deleted) {}
    ~CommandStandIn() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    void execute(bool& finished, bool& yield, bool& success, float, int&, std::string&) override
    {
        finished = true;
        yield = false;
        success = true;
    }
    vorn::qz::ai::ScriptCommandType getType() const override { return vorn::qz::ai::SCTIdle; }

private:
    int* m_deleted;
};

class FlowStandIn : public vorn::qz::ai::IAIScriptFlow {
public:
    explicit FlowStandIn(int capacity) : m_capacity(capacity) {}
    bool isCloseable() const override { return !m_children.empty(); }
    bool isClosed() const override { return static_cast<int>(m_children.size()) == m_capacity; }
    bool canAddStatement() const override { return !isClosed(); }
    bool addStatement(IAIScriptStatement* child) override
    {
        if (!canAddStatement())
            return false;
        m_children.emplace_back(child);
        return true;
    }
    // Hands out the children in turn, then finishes.
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex, std::string&) override
    {
        m_lastExecutionTime = time;
        success = true;
        yield = false;
        finished = m_next >= static_cast<int>(m_children.size());
        if (!finished)
            childIndex = m_next++;
    }
    int getFirstChildIndex() const override { return m_children.empty() ? -1 : 0; }
    IAIScriptStatement* getChild(int index) override
    {
        return index >= 0 && index < static_cast<int>(m_children.size()) ? m_children[index].get() : nullptr;
    }
    IAIScriptStatement* getFirstChildAndIndex(int& index) override
    {
        index = getFirstChildIndex();
        return getChild(index);
    }
    IAIScriptStatement* getNextChildAndIndex(int& index) override
    {
        index = index + 1 < static_cast<int>(m_children.size()) ? index + 1 : -1;
        return getChild(index);
    }
    vorn::qz::ai::ScriptFlowType getType() const override { return vorn::qz::ai::SFTSerial; }

private:
    int m_capacity;
    int m_next = 0;
    std::vector<std::unique_ptr<IAIScriptStatement>> m_children;
};

// A concrete command made as its own create would make it.
template <class Command>
class CommandUnderTest : public Command {
public:
    template <class... Args>
    explicit CommandUnderTest(Args&&... args) : Command(std::forward<Args>(args)...)
    {
    }
};

class ScriptManagerDouble : public vorn::qz::ai::test::NullScriptManager {
public:
    using Subroutine = vorn::qz::ai::AIScriptSubroutine;
    using CallStack = std::vector<IAIScriptStatement*>;

    // What a call answers; emptied leaves the call stack empty, as a call
    // that ended in error does.
    struct Answer {
        bool finished = true, yield = false, success = true;
        std::string message;
        bool emptied = false;
    };
    // A call as it arrived: the call stack before the step.
    struct Call {
        Subroutine* subroutine;
        CallStack stack;
        float time;
    };

    void executeSubroutine(Subroutine* subroutine, CallStack& callStack, bool& finished, bool& yield,
                           bool& success, float time, std::string& message) override
    {
        calls.push_back({subroutine, callStack, time});
        finished = answer.finished;
        yield = answer.yield;
        success = answer.success;
        if (!answer.message.empty())
            message = answer.message;
        if (answer.emptied)
            callStack.clear();
    }
    Subroutine* getSubroutine(const std::string& name) override
    {
        auto found = subroutines.find(lower(name));
        return found == subroutines.end() ? nullptr : found->second.get();
    }
    vorn::qz::ai::IAIScript* getActiveScript() const override { return activeScript; }

    Subroutine& addSubroutine(const std::string& name, vorn::qz::ai::IAIScript* script)
    {
        return *(subroutines[lower(name)] = std::make_unique<Subroutine>(name, script));
    }

    Answer answer;
    std::vector<Call> calls;
    vorn::qz::ai::IAIScript* activeScript = nullptr; // not owned

private:
    static std::string lower(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    }

    std::map<std::string, std::unique_ptr<Subroutine>> subroutines;
};

// Console-line fixtures: "aiScript.<command> args" lines, "rem = text" the
// reply of the line before (\n a line break), "rem frame" one AI frame whose
// report is the reply; other "rem" lines are comments.
inline std::string unescapeScriptText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

inline std::string readScriptFixture(const std::string& name)
{
    std::ifstream file(std::string(GAMEHOST_REPO_DIR) + "/game/ai/AI/tests/scripts/" + name);
    EXPECT_TRUE(file) << name;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the lines: `command` answers a command line, `frame` the frame's
// report.
inline void runScriptLines(const std::string& text, const std::string& where,
                           const std::function<std::string(const std::string&)>& command,
                           const std::function<std::string()>& frame)
{
    std::istringstream in(text);
    std::string line, reply;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.rfind("rem =", 0) == 0)
            EXPECT_EQ(reply, unescapeScriptText(line.size() > 6 ? line.substr(6) : "")) << where << ":" << n;
        else if (line == "rem frame")
            reply = frame();
        else if (!line.empty() && line.rfind("rem", 0) != 0)
            reply = command(line);
    }
}

} // namespace aitest
