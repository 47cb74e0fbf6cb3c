#pragma once
// The kinds of an AI script's statements and variables, the comparer's
// operations and the move command's kinds. The script manager's face names
// them; their console texts are the script library's.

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

enum ScriptFlowType : int {
    SFTCall = 0,
    SFTIf = 1,
    SFTParallel = 2,
    SFTSerial = 3,
    SFTWhen = 4,
    SFTWhile = 5,
    SFTUnknown = 6,
};

// The value each kind holds: bool, a bot, float, a knowledge handle
// (unsigned int), int, Vec3.
enum ScriptVariableType : int {
    SVTBool = 0,
    SVTBot = 1,
    SVTFloat = 2,
    SVTInformation = 3,
    SVTInt = 4,
    SVTVec3 = 5,
    SVTUnknown = 6,
};

// Kinds that no updater class serves are still numbered: saved scripts
// name them.
enum ScriptVariableUpdaterType : int {
    SVUTBotExists = 0,
    SVUTBotDistance = 1,
    SVUTBotPosition = 2,
    SVUTBotHealth = 3,
    SVUTBotVehicle = 4,
    SVUTComparer = 5,
    SVUTExecutionTime = 6,
    SVUTTime = 7,
    SVUTCallInit = 8,
    SVUTPlayerVehicle = 9,
    SVUTPlayerExists = 10,
    SVUTPlayerDistance = 11,
    SVUTPlayerPosition = 12,
    SVUTUnknown = 13,
};

enum SVUCompareType : int {
    SVUCTLess = 0,
    SVUCTGreater = 1,
    SVUCTLessEqual = 2,
    SVUCTGreaterEqual = 3,
    SVUCTEqual = 4,
    SVUCTNotEqual = 5,
    SVUCTUnknown = 6,
};

enum SCMoveType : int {
    SCMTFollow = 0,
    SCMTMoveTo = 1,
    SCMTPatrol = 2,
    SCMTUnknown = 3,
};

} // namespace vorn::qz::ai
