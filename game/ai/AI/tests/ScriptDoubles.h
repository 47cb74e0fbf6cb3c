#pragma once
// Stand-ins for the concrete script statements: a command that takes bot
// variables and finishes at once, and a flow that runs its children in order
// and closes after a fixed number of them.

#include <memory>
#include <string>
#include <vector>

#include "game/ai/AI/script/AIScript.h"

namespace aitest {

using vorn::qz::ai::AIScriptVariable;
using vorn::qz::ai::IAIScriptStatement;
using vorn::qz::ai::ScriptBot;

class CommandStandIn : public vorn::qz::ai::IAIScriptCommand {
public:
    explicit CommandStandIn(int* deleted = nullptr) : m_deleted(deleted) {}
    ~CommandStandIn() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    void addBot(AIScriptVariable<ScriptBot>* bot) { m_bots.push_back(bot); }
    void execute(bool& finished, bool& yield, bool& success, float, int&, std::string&) override
    {
        finished = true;
        yield = true;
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

} // namespace aitest
