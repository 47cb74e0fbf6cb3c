/*
 * Holds two maps of statements to describe, one for before a step and one for after it, beside a
 * stack of statements in progress. The interpreter pushes a statement, asks for its description at
 * place 0, runs the step, asks again at place 1, and pops once the statement has finished or
 * failed. Separately, a file-level object enters the create, destroy and clear functions in
 * BotFactories::registered for as long as it lives.
 */
#include "game/ai/AIPlanInterpreter/BAPDebugger.h"

#include <algorithm>
#include <string>

#include "game/ai/AIBot/BotFactories.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

void BAPDebugger::debug(DebugLevel level, BotScript* script, DebugPlace place, int botId)
{
    Registrations* registrations = place == 0 ? &m_before : place == 1 ? &m_after : nullptr;
    if (!registrations)
        return;
    // The cast is unchecked, so the script handed in must really be a BAPStatement; the maps then
    // match it by address.
    auto* statement = static_cast<BAPStatement*>(script);
    auto found = registrations->find(statement);
    if (found == registrations->end())
        return;
    const auto [cap, registeredBot] = found->second;
    // A statement registered for bot 7 is skipped when bot 9 runs it, while one registered with -1
    // passes for both.
    if (registeredBot != -1 && registeredBot != botId)
        return;
    // The description stays here: the debugger passes it on nowhere.
    std::string text;
    // With the debugger at 3, the caller at 2 and a registered cap of 1, the statement describes
    // itself at level 1.
    statement->debug(std::min({m_debugLevel, level, cap}), text);
}

void BAPDebugger::clear()
{
    clearDebugStatement();
    clearStack();
}

void BAPDebugger::addDebugStatement(DebugLevel level, BAPStatement* statement, DebugPlace place, int botId)
{
    Registrations* registrations = place == 0 ? &m_before : place == 1 ? &m_after : nullptr;
    if (registrations)
        registrations->emplace(statement, std::make_pair(level, botId));
}

void BAPDebugger::clearDebugStatement()
{
    m_before.clear();
    m_after.clear();
}

void BAPDebugger::pushStatement(BAPStatement* statement) { m_stack.push_back(statement); }

bool BAPDebugger::popStatement(BAPStatement* statement)
{
    if (std::find(m_stack.begin(), m_stack.end(), statement) == m_stack.end())
        return false;
    m_stack.pop_back();
    return true;
}

void BAPDebugger::clearStack() { m_stack.clear(); }

namespace {

BAPDebugger* makeDebugger(BotMain*) { return new BAPDebugger(); }
void destroyDebugger(BAPDebugger* debugger) { delete debugger; }
void clearDebugger(BAPDebugger* debugger) { debugger->clear(); }

struct Registration {
    Registration() { registerDebuggerFactory(); }
    ~Registration() { unregisterDebuggerFactory(); }
} registration;

} // namespace

void registerDebuggerFactory()
{
    BotFactories::registered.makeDebugger = makeDebugger;
    BotFactories::registered.destroyDebugger = destroyDebugger;
    BotFactories::registered.clearDebugger = clearDebugger;
}

void unregisterDebuggerFactory()
{
    // Nulling the three pointers leaves none in the shared table that leads into this library once
    // its registration object is gone.
    BotFactories::registered.makeDebugger = nullptr;
    BotFactories::registered.destroyDebugger = nullptr;
    BotFactories::registered.clearDebugger = nullptr;
}

} // namespace vorn::qz::ai
