#pragma once
// The kinds of an AI script's statements and variables, the comparer's
// operations and the move command's kinds. The script manager's face names
// them; their console texts are the script library's, read from the lists
// here.

namespace vorn::qz::ai {

// The script commands, in their numbering: each is its console name and,
// except Move, the name of the behaviour it orders. Every list of the
// commands (the kinds, their texts, the behaviour names) reads this one.
#define AI_SCRIPT_COMMANDS(X) X(Avoid) X(Change) X(Fire) X(Idle) X(MedicSupport) X(Move) X(Scout) X(TakeCover)

enum ScriptCommandType : int {
#define AI_SCRIPT_COMMAND_KIND(name) SCT##name,
    AI_SCRIPT_COMMANDS(AI_SCRIPT_COMMAND_KIND)
#undef AI_SCRIPT_COMMAND_KIND
    SCTUnknown,
};

// The console name of each command kind, by its number.
inline constexpr const char* kScriptCommandNames[] = {
#define AI_SCRIPT_COMMAND_NAME(name) #name,
    AI_SCRIPT_COMMANDS(AI_SCRIPT_COMMAND_NAME)
#undef AI_SCRIPT_COMMAND_NAME
};
static_assert(sizeof(kScriptCommandNames) / sizeof(kScriptCommandNames[0]) == SCTUnknown);

// The flow statements, the variable kinds and the move kinds, each in its
// numbering and by its console name.
#define AI_SCRIPT_FLOWS(X) X(Call) X(If) X(Parallel) X(Serial) X(When) X(While)

enum ScriptFlowType : int {
#define AI_SCRIPT_FLOW_KIND(name) SFT##name,
    AI_SCRIPT_FLOWS(AI_SCRIPT_FLOW_KIND)
#undef AI_SCRIPT_FLOW_KIND
    SFTUnknown,
};
static_assert(SFTUnknown == 6);

// The value each kind holds: bool, a bot, float, a knowledge handle
// (unsigned int), int, Vec3.
#define AI_SCRIPT_VARIABLES(X) X(Bool) X(Bot) X(Float) X(Information) X(Int) X(Vec3)

enum ScriptVariableType : int {
#define AI_SCRIPT_VARIABLE_KIND(name) SVT##name,
    AI_SCRIPT_VARIABLES(AI_SCRIPT_VARIABLE_KIND)
#undef AI_SCRIPT_VARIABLE_KIND
    SVTUnknown,
};
static_assert(SVTUnknown == 6);

// The updater kinds with a console name, by name and number. Kinds that no
// updater class serves are still numbered (saved scripts name them), but
// have none.
#define AI_SCRIPT_UPDATERS(X)                                                                                   \
    X(BotExists, 0) X(BotDistance, 1) X(BotPosition, 2) X(BotHealth, 3) X(BotVehicle, 4) X(ExecutionTime, 6)    \
    X(Time, 7) X(PlayerVehicle, 9) X(PlayerExists, 10) X(PlayerDistance, 11) X(PlayerPosition, 12)

enum ScriptVariableUpdaterType : int {
#define AI_SCRIPT_UPDATER_KIND(name, number) SVUT##name = number,
    AI_SCRIPT_UPDATERS(AI_SCRIPT_UPDATER_KIND)
#undef AI_SCRIPT_UPDATER_KIND
    SVUTComparer = 5,
    SVUTCallInit = 8,
    SVUTUnknown = 13,
};

// Each comparison by its name, also read as a word, and the symbol it is
// written as.
#define AI_SCRIPT_COMPARES(X)                                                                                   \
    X(Less, "<") X(Greater, ">") X(LessEqual, "<=") X(GreaterEqual, ">=") X(Equal, "==") X(NotEqual, "!=")      \
    X(Unknown, "?")

enum SVUCompareType : int {
#define AI_SCRIPT_COMPARE_KIND(name, symbol) SVUCT##name,
    AI_SCRIPT_COMPARES(AI_SCRIPT_COMPARE_KIND)
#undef AI_SCRIPT_COMPARE_KIND
};
static_assert(SVUCTUnknown == 6);

#define AI_SCRIPT_MOVES(X) X(Follow) X(MoveTo) X(Patrol)

enum SCMoveType : int {
#define AI_SCRIPT_MOVE_KIND(name) SCMT##name,
    AI_SCRIPT_MOVES(AI_SCRIPT_MOVE_KIND)
#undef AI_SCRIPT_MOVE_KIND
    SCMTUnknown,
};
static_assert(SCMTUnknown == 3);

} // namespace vorn::qz::ai
