#pragma once
// The plan debugger of a bot: a stack of the statements being run and, for
// statements registered before or after their run (for one bot id, or -1
// for any), the request to describe themselves at the least of the
// debugger's level, the caller's and the registered cap. It points at
// statements it does not own, so whoever drops a plan clears it.

#include <list>
#include <map>
#include <utility>

#include "game/ai/AIBase/interfaces/BotScriptDebugger.h"

namespace vorn::qz::ai {

class BAPStatement;

class BAPDebugger final : public BotScriptDebugger {
public:
    void debug(DebugLevel level, BotScript* script, DebugPlace place, int botId) override;
    void clear() override;
    int getImplementation() override { return 1; }

    // A second registration of a statement at one place keeps the first.
    void addDebugStatement(DebugLevel level, BAPStatement* statement, DebugPlace place, int botId);
    void clearDebugStatement();

    void pushStatement(BAPStatement* statement);
    // Removes the top of the stack, whichever statement it is, when the
    // stack holds the statement at all.
    bool popStatement(BAPStatement* statement);
    void clearStack();
    const std::list<BAPStatement*>& getStack() const { return m_stack; }

    void setDebugLevel(DebugLevel level) { m_debugLevel = level; }
    DebugLevel getDebugLevel() const { return m_debugLevel; }

private:
    using Registrations = std::map<BAPStatement*, std::pair<DebugLevel, int>>;

    Registrations m_before;
    Registrations m_after;
    std::list<BAPStatement*> m_stack;
    DebugLevel m_debugLevel = 3;
};

// The bots' debugger factory, registered while this library is in the
// program.
void registerDebuggerFactory();
void unregisterDebuggerFactory();

} // namespace vorn::qz::ai
