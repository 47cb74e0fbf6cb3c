#pragma once
// The kinds of an AI script's statements and variables, the comparer's
// operations and the move command's kinds, with their console texts. The
// script kinds read without regard to case and give their last value, the
// unknown one, for any other word.

#include <iosfwd>

#include "game/ai/AIBase/ScriptKinds.h"

namespace vorn::qz::ai {

// The unknown value of each writes "Unknown" (the comparer's "?"), except
// ScriptCommandType's, which writes nothing like the comparer and call
// initialiser updaters.
std::istream& operator>>(std::istream& in, ScriptCommandType& type);
std::ostream& operator<<(std::ostream& out, ScriptCommandType type);
std::istream& operator>>(std::istream& in, ScriptFlowType& type);
std::ostream& operator<<(std::ostream& out, ScriptFlowType type);
// "Info" reads as Information too.
std::istream& operator>>(std::istream& in, ScriptVariableType& type);
std::ostream& operator<<(std::ostream& out, ScriptVariableType type);
std::istream& operator>>(std::istream& in, ScriptVariableUpdaterType& type);
std::ostream& operator<<(std::ostream& out, ScriptVariableUpdaterType type);
// Written as symbols ("<", "<=", "!=", ...); read as the symbol, exactly, or
// as the word ("LessEqual") in any case.
std::istream& operator>>(std::istream& in, SVUCompareType& type);
std::ostream& operator<<(std::ostream& out, SVUCompareType type);
// Any case reads: "patrol" is Patrol.
std::istream& operator>>(std::istream& in, SCMoveType& type);
std::ostream& operator<<(std::ostream& out, SCMoveType type);

} // namespace vorn::qz::ai
