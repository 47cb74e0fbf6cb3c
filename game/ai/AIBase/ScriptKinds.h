#pragma once
// The kinds of an AI script's statements and variables, the comparer's
// operations and the move command's kinds. The script manager's face names
// them; their console texts are the script library's.

namespace vorn::qz::ai {

enum ScriptCommandType : int {
    SCTAvoid = 0,
    SCTChange = 1,
    SCTFire = 2,
    SCTIdle = 3,
    SCTMedicSupport = 4,
    SCTMove = 5,
    SCTScout = 6,
    SCTTakeCover = 7,
    SCTUnknown = 8,
};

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
