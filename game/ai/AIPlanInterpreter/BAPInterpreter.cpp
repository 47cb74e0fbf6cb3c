/*
 * Runs a plan statement for a bot by looking up its type at the bot's level of detail. A mask bit
 * decides whether the type is enabled there; if so, a filled slot runs its entry and an empty one
 * runs the statement's own step. Adding, removing and activating keep slots and bits in accord
 * over a run of levels. With a debugger attached, the same lookup runs between the debugger's
 * calls.
 */
#include "game/ai/AIPlanInterpreter/BAPInterpreter.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPDebugger.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"

namespace vorn::qz::ai {

namespace {

bool isKept(int level) { return level >= BLLFull && level < BAPInterpreter::kLevels; }

std::uint32_t bitOf(int type) { return std::uint32_t{1} << (static_cast<unsigned>(type) & 31u); }

} // namespace

// The empty parentheses after the array zero every slot, which matters because a null slot means
// "no entry" throughout. The count is declared before the table and so is set first, as the
// allocation needs it.
BAPInterpreter::BAPInterpreter(int statementTypeCount)
    : m_typeCount(statementTypeCount > 0 ? statementTypeCount : 0),
      m_entries(new BAPEntry*[static_cast<std::size_t>(m_typeCount) * kLevels]())
{
}

BAPInterpreter::~BAPInterpreter() { delete[] m_entries; }

bool BAPInterpreter::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/BAPInterpreter", __LINE__);
    // A bot that has just spawned gets "succeeded, not finished" without its statement being run,
    // so the plan neither fails nor moves on.
    if (bot->isJustSpawned()) {
        success = true;
        finished = false;
        return true;
    }
    auto* statement = static_cast<BAPStatement*>(script);
    const int type = statement->getId();
    if (BAPDebugger* debugger = bot->getDebugger())
        return executeDebugged(statement, type, bot, debugger, success, finished);
    // Without a debugger nothing follows the step's own call: it ends this
    // one, so a plan walk's nested steps do not each keep a frame waiting.
    return dispatch(statement, type, bot->getLodLevel(), bot, success, finished);
}

inline bool BAPInterpreter::dispatch(BAPStatement* statement, int type, int level, Bot* bot, bool& success,
                                     bool& finished)
{
    // A type outside the table, or a bot at no kept level, counts as disabled.
    if (isKept(level) && type >= 0 && type < m_typeCount && (m_masks[level] & bitOf(type)) != 0) {
        // An enabled type with a null slot was switched on by activateEntry, and so runs the
        // statement's own step.
        if (BAPEntry* entry = slot(type, level))
            return entry->execute(statement, bot, success, finished);
        return statement->execute(bot, success, finished);
    }
    // Reporting finished as well as failed keeps the caller from waiting on a statement that
    // nothing will ever run.
    success = false;
    finished = true;
    return false;
}

bool BAPInterpreter::executeDebugged(BAPStatement* statement, int type, Bot* bot, BAPDebugger* debugger,
                                     bool& success, bool& finished)
{
    debugger->pushStatement(statement);
    debugger->debug(debugger->getDebugLevel(), statement, 0, static_cast<int>(bot->getBotId()));
    const bool result = dispatch(statement, type, bot->getLodLevel(), bot, success, finished);
    debugger->debug(debugger->getDebugLevel(), statement, 1, static_cast<int>(bot->getBotId()));
    if (finished || !success || !result)
        debugger->popStatement(statement);
    return result;
}

int BAPInterpreter::addEntry(BAPEntry* entry) { return addEntry(BLLFull, entry); }

int BAPInterpreter::addEntry(BotLodLevel level, BAPEntry* entry)
{
    // An unknown level text reads as BLLNone: nothing to index.
    if (!entry || !isKept(level))
        return false;
    const int type = entry->getTargetId();
    // A slot that already holds an entry refuses the new one; the old entry has to be removed
    // first.
    if (type < 0 || type >= m_typeCount || slot(type, level))
        return false;
    // If only BLLLight has an entry, adding another at BLLFull fills BLLFull and the level after
    // it, then stops. Slots that were merely activated are null, so the new entry takes them over.
    for (int l = level; l < kLevels && !slot(type, l); ++l) {
        slot(type, l) = entry;
        m_masks[l] |= bitOf(type);
    }
    return true;
}

int BAPInterpreter::removeEntry(BotLodLevel level, BAPEntry* entry)
{
    if (!entry)
        return false;
    const int type = entry->getTargetId();
    if (type < 0 || type >= m_typeCount)
        return false;
    if (!isKept(level))
        return true;
    // Unlike adding, this does not stop at a foreign entry, since the same entry may also sit
    // beyond it. Slot and bit must go together: a bit left set over a null slot would start the
    // statement's own step.
    for (int l = level; l < kLevels; ++l)
        if (slot(type, l) == entry) {
            slot(type, l) = nullptr;
            m_masks[l] &= ~bitOf(type);
        }
    return true;
}

int BAPInterpreter::activateEntry(BAPStatementType type, BotLodLevel level)
{
    if (!isKept(level) || type < 0 || type >= m_typeCount || slot(type, level))
        return false;
    // Only bits are set here and the slots stay null; dispatch tells the two cases apart by that.
    for (int l = level; l < kLevels && !slot(type, l); ++l)
        m_masks[l] |= bitOf(type);
    return true;
}

BAPEntry* BAPInterpreter::getEntry(int type, BotLodLevel level) const
{
    // The bounds are tested first because slot() indexes the table without checking.
    return type >= 0 && type < m_typeCount && isKept(level) ? slot(type, level) : nullptr;
}

std::uint32_t BAPInterpreter::getMask(BotLodLevel level) const { return isKept(level) ? m_masks[level] : 0; }

} // namespace vorn::qz::ai
