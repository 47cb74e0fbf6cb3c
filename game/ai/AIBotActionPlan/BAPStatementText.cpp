#include "game/ai/AIBotActionPlan/BAPStatementText.h"

namespace vorn::qz::ai {

namespace {

constexpr const char* kTexts[] = {
    "BAPSTParallel",       "BAPSTSerial",          "BAPSTPlanEnd",
    "BAPSTIf",             "BAPSTWait",            "BAPSTWhile",
    "BAPSTAimAt",          "BAPSTMoveTo",          "BAPSTMoveToDirection",
    "BAPSTMoveToObject",   "BAPSTTrigger",         "BAPSTTriggerContinously",
    "BAPSTSendMessage",    "BAPSTIdle",            "BAPSTResetControls",
    "BAPSTInfoWrapper",    "BAPSTAimingWrapper",   "BAPSTFinishedWrapper",
    "BAPSTWeaponWrapper",  "BAPSTSense",           "BAPSTLookAt",
    "BAPSTTurn",           "BAPSTRoll3d",          "BAPSTSoldierPose",
    "BAPSTUpdateVehicle",  "BAPSTChangeWeapon",    "BAPSTICChangeVehicle",
    "BAPSTICScout",        "BAPSTICTurnLock",      "BAPSTEvaluate",
    "BAPSTNotifyBot",      "BAPSTPhysicsEnable",
};
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == BAPSTPhysicsEnable + 1);

} // namespace

const char* statementTypeText(BAPStatementType type)
{
    const int value = static_cast<int>(type);
    return value >= 0 && value <= BAPSTPhysicsEnable ? kTexts[value] : nullptr;
}

std::ostream& operator<<(std::ostream& out, BAPStatementType type)
{
    if (const char* text = statementTypeText(type))
        out << text;
    return out;
}

} // namespace vorn::qz::ai
