/*
 * Turns the script enumerations into console words and back, with one constexpr table for each
 * type that its reading and writing operator share. The rows come from the macro lists of kinds,
 * so a kind added to a list gains its word in both directions without an edit here. Reading also
 * passes the value to give for a word the table does not match; writing needs the table alone.
 */
#include "game/ai/AI/script/ScriptTypes.h"

#include "game/ai/AI/AIWordTable.h"

namespace vorn::qz::ai {

namespace {

using words::kAnyCase;
using words::kRead;
using words::kWrite;
using words::Word;

constexpr std::uint8_t kNamed = kWrite | kRead | kAnyCase;
// Lacks kWrite, so a value with an alias row is still written with the text of its other row.
constexpr std::uint8_t kAlias = kRead | kAnyCase;

constexpr Word commandWords[] = {
#define AI_SCRIPT_COMMAND_WORD(name) {SCT##name, #name, kNamed},
    AI_SCRIPT_COMMANDS(AI_SCRIPT_COMMAND_WORD)
#undef AI_SCRIPT_COMMAND_WORD
};

// The Unknown row can be written but not read, so the word "Unknown" in a script matches no row
// and ends at the fallback value like a misspelt one.
constexpr Word flowWords[] = {
#define AI_SCRIPT_FLOW_WORD(name) {SFT##name, #name, kNamed},
    AI_SCRIPT_FLOWS(AI_SCRIPT_FLOW_WORD)
#undef AI_SCRIPT_FLOW_WORD
    {SFTUnknown, "Unknown", kWrite},
};

constexpr Word variableWords[] = {
#define AI_SCRIPT_VARIABLE_WORD(name) {SVT##name, #name, kNamed},
    AI_SCRIPT_VARIABLES(AI_SCRIPT_VARIABLE_WORD)
#undef AI_SCRIPT_VARIABLE_WORD
    {SVTInformation, "Info", kAlias},
    {SVTUnknown, "Unknown", kWrite},
};

// The list carries a number beside each name; the macro has to accept it, but the table does not
// use it.
constexpr Word updaterWords[] = {
#define AI_SCRIPT_UPDATER_WORD(name, number) {SVUT##name, #name, kNamed},
    AI_SCRIPT_UPDATERS(AI_SCRIPT_UPDATER_WORD)
#undef AI_SCRIPT_UPDATER_WORD
    {SVUTUnknown, "Unknown", kWrite},
};

// Gives two rows for each operation. LessEqual yields "<=" with the default flags and "LessEqual"
// as an alias, so "lessequal" reads as the same value and is written back as "<=".
constexpr Word compareWords[] = {
#define AI_SCRIPT_COMPARE_WORDS(name, symbol) {SVUCT##name, symbol}, {SVUCT##name, #name, kAlias},
    AI_SCRIPT_COMPARES(AI_SCRIPT_COMPARE_WORDS)
#undef AI_SCRIPT_COMPARE_WORDS
};

constexpr Word moveWords[] = {
#define AI_SCRIPT_MOVE_WORD(name) {SCMT##name, #name, kNamed},
    AI_SCRIPT_MOVES(AI_SCRIPT_MOVE_WORD)
#undef AI_SCRIPT_MOVE_WORD
    {SCMTUnknown, "Unknown", kWrite},
};

} // namespace

std::istream& operator>>(std::istream& in, ScriptCommandType& type)
{
    return words::readInto(in, type, commandWords, SCTUnknown);
}
std::ostream& operator<<(std::ostream& out, ScriptCommandType type) { return words::writeFrom(out, type, commandWords); }

std::istream& operator>>(std::istream& in, ScriptFlowType& type)
{
    return words::readInto(in, type, flowWords, SFTUnknown);
}
std::ostream& operator<<(std::ostream& out, ScriptFlowType type) { return words::writeFrom(out, type, flowWords); }

std::istream& operator>>(std::istream& in, ScriptVariableType& type)
{
    return words::readInto(in, type, variableWords, SVTUnknown);
}
std::ostream& operator<<(std::ostream& out, ScriptVariableType type)
{
    return words::writeFrom(out, type, variableWords);
}

std::istream& operator>>(std::istream& in, ScriptVariableUpdaterType& type)
{
    return words::readInto(in, type, updaterWords, SVUTUnknown);
}
std::ostream& operator<<(std::ostream& out, ScriptVariableUpdaterType type)
{
    return words::writeFrom(out, type, updaterWords);
}

std::istream& operator>>(std::istream& in, SVUCompareType& type)
{
    return words::readInto(in, type, compareWords, SVUCTUnknown);
}
std::ostream& operator<<(std::ostream& out, SVUCompareType type) { return words::writeFrom(out, type, compareWords); }

std::istream& operator>>(std::istream& in, SCMoveType& type) { return words::readInto(in, type, moveWords, SCMTUnknown); }
std::ostream& operator<<(std::ostream& out, SCMoveType type) { return words::writeFrom(out, type, moveWords); }

} // namespace vorn::qz::ai
