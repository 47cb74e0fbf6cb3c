// Variables and constants of the nesting levels, the substitution of their
// names in arguments, conditions, and publishing constants on both consoles.

#include <strings.h>

#include "console/ConsoleExpressions.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "core/strings/StringUtils.h"

namespace vorn::mox2::io {

namespace {

// Ignores case. A text shorter than the prefix mismatches at its terminator, so nothing behind it
// is read. Length 0 matches every text, which makes an empty listing prefix list everything.
bool beginsWith(const std::string& text, const char* prefix, std::size_t length)
{
    // strncasecmp's answer, inline: asked of every argument.
    const char* c = text.c_str();
    for (std::size_t i = 0; i < length; ++i) {
        const int a = ConsoleNameLess::fold(static_cast<unsigned char>(c[i]));
        if (a != ConsoleNameLess::fold(static_cast<unsigned char>(prefix[i])))
            return false;
        if (a == 0)
            return true;
    }
    return true;
}

// Walks from the outermost level inwards; `table` picks variables or constants. An entry "v_x"
// with value 5 prints as "v_x 5" on level 0 and as "v_x 5 (2)" on level 2.
std::string listTables(const std::array<OldConsole::Level, OldConsole::kMaxDepth + 1>& levels, int depth,
                       OldConsole::NameTable OldConsole::Level::*table, const std::string& prefix)
{
    std::string listing;
    for (int i = 0; i <= depth; ++i) {
        for (const auto& [name, value] : levels[i].*table) {
            if (!beginsWith(name, prefix.c_str(), prefix.size()))
                continue;
            listing += name + " " + value;
            if (i > 0)
                listing += " (" + std::to_string(i) + ")";
            listing += "\n";
        }
    }
    return listing;
}

} // namespace

// The limit covers all open levels together, while the bytes are booked on the level given.
// Booking happens here, so a caller must store the value after true and leave it alone after
// false. A change that does not grow the total is accepted even at the limit.
bool OldConsole::mayHold(Level& level, const std::string& name, std::size_t removed, std::size_t added) const
{
    std::size_t held = 0;
    for (int i = 0; i <= mDepth; ++i)
        held += mLevels[i].heldBytes;
    if (added <= removed || held - removed + added <= kMaxHeldBytes) {
        level.heldBytes = level.heldBytes - removed + added;
        return true;
    }
    consoleWarning(formatString("%s refused: variables and constants hold at most %zu bytes", name.c_str(),
                                kMaxHeldBytes));
    return false;
}

// The answer tells whether the name was new on the current level. An existing name takes the new
// value and gives false, which is how runFile refreshes v_arg1 and its siblings in an include.
bool OldConsole::addVariable(const std::string& name, const std::string& value)
{
    Level& level = *mCurrentLevel;
    auto found = level.variables.find(name);
    if (found != level.variables.end()) {
        if (mayHold(level, name, found->second.size(), value.size()))
            found->second = value;
        return false;
    }
    if (mayHold(level, name, 0, kEntryCost + name.size() + value.size()))
        level.variables.emplace(name, value);
    return true;
}

// The first value stays: a second definition on the same level is refused. The same name on an
// outer level does not count and is hidden by the new one.
bool OldConsole::addConstant(const std::string& name, const std::string& value)
{
    Level& level = *mCurrentLevel;
    if (level.constants.find(name) != level.constants.end())
        return false;
    if (mayHold(level, name, 0, kEntryCost + name.size() + value.size()))
        level.constants.emplace(name, value);
    return true;
}

// Searches from the innermost level outwards and changes the first match, so a block can assign to
// a variable of its surroundings. The size change is booked on the level that owns it.
bool OldConsole::setVariable(const std::string& name, const std::string& value)
{
    for (int i = mDepth; i >= 0; --i) {
        auto found = mLevels[i].variables.find(name);
        if (found != mLevels[i].variables.end()) {
            if (mayHold(mLevels[i], name, found->second.size(), value.size()))
                found->second = value;
            return true;
        }
    }
    return false;
}

// Leaves `value` untouched when no open level has the name.
bool OldConsole::exchangeVariable(const std::string& name, std::string& value) const
{
    for (int i = mDepth; i >= 0; --i) {
        auto found = mLevels[i].variables.find(name);
        if (found != mLevels[i].variables.end()) {
            value = found->second;
            return true;
        }
    }
    return false;
}

bool OldConsole::exchangeConstant(const std::string& name, std::string& value) const
{
    for (int i = mDepth; i >= 0; --i) {
        // Most plain words of a statement meet only empty tables.
        if (mLevels[i].constants.empty())
            continue;
        auto found = mLevels[i].constants.find(name);
        if (found != mLevels[i].constants.end()) {
            value = found->second;
            return true;
        }
    }
    return false;
}

// A word with the "v_" or "c_" prefix must resolve, otherwise it is an error. Other words become
// the value of a constant of that name if there is one and stay as they are if not. The
// substitution is done once: a variable that holds "v_y" yields that text, not the value of v_y.
bool OldConsole::exchangeVarsAndConsts(const std::string& text, std::string& value, std::string& error) const
{
    if (beginsWith(text, "v_", 2)) {
        if (exchangeVariable(text, value))
            return true;
        error = "Unknown variable " + text + "!";
        return false;
    }
    if (beginsWith(text, "c_", 2)) {
        if (exchangeConstant(text, value))
            return true;
        error = "Unknown constant " + text + "!";
        return false;
    }
    std::string constant;
    value = exchangeConstant(text, constant) ? constant : text;
    return true;
}

// The answer says whether the expression was well formed; its truth is in `result`, which is false
// for a malformed one.
bool OldConsole::calcBooleanExpr(const std::string& left, const std::string& op, const std::string& right,
                                 bool& result, std::string& error) const
{
    result = console_expr(left, op, right, error);
    return error.empty();
}

std::string OldConsole::listVariables(const std::string& prefix)
{
    return listTables(mLevels, mDepth, &Level::variables, prefix);
}

std::string OldConsole::listConstants(const std::string& prefix)
{
    return listTables(mLevels, mDepth, &Level::constants, prefix);
}

// Stops at the first refusal. The main console comes first, so it keeps the constant even if the
// remote one refuses it.
bool addConstantToAllConsoles(const std::string& name, const std::string& value)
{
    if (!beginsWith(name, "c_", 2))
        return false;
    if (!mainConsole || !mainConsole->addConstant(name, value))
        return false;
    return remoteConsole && remoteConsole->addConstant(name, value);
}

} // namespace vorn::mox2::io
