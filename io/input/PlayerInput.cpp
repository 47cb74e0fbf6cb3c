/*
 * Copies a control map's triggers and axes into a fixed-size input record, and translates between
 * player input numbers and their names. Both record types go through one template, so the two
 * entry points differ only in how they answer a null map. The name functions share one table
 * indexed by input number, so its order must follow PlayerInputMap.
 */
#include "io/input/PlayerInput.h"

#include <cstring>

#include "io/input/ControlMap.h"

namespace vorn::mox2::io {

namespace {

// Names by number; 20 and 21 have none.
constexpr const char* kPlayerInputNames[kPlayerInputCount] = {
    "PIYaw", "PIPitch", "PIRoll", "PIThrottle", "PIMouseLookX", "PIMouseLookY", "PICameraX", "PICameraY",
    "PIFire", "PIAction", "PIUse", "PIMouseLook", "PIWalk", "PIRun", "PIMenuSelect1", "PIMenuSelect2",
    "PIMenuSelect3", "PIMenuSelect4", "PIMenuSelect5", "PIMenuSelect6", nullptr, nullptr, "PIMenuSelect9",
    "PIAltFire", "PIReload", "PIDrop", "PIToggleCameraMode", "PIToggleCameraPrevious", "PILie", "PICrouch",
    "PICameraMode1", "PICameraMode2", "PICameraMode3", "PICameraMode4", "PIRadio1", "PIRadio2", "PIRadio3",
    "PIRadio4", "PIRadio5", "PIRadio6", "PIRadio7", "PIRadio8", "PIScreenShot", "PIToolTip", "PISayAll",
    "PISayTeam", "PINextItem", "PIPrevItem", "PICommunication", "PIShowScoreBoard", "PIMap", "PIZoomMap",
    "PIShowMapVote", "PIVoteYes", "PIVoteNo",
};

template <class Record>
void fillFromMap(Record& input, IControlMap& map)
{
    input.clearValues();
    // clearValues leaves the masks alone, so without these two lines an input the map has dropped
    // would stay enabled.
    input.m_inputMask[0] = input.m_inputMask[1] = 0;
    input.m_analogueMask[0] = input.m_analogueMask[1] = 0;
    for (int i = 0; i < Record::kCount; ++i) {
        if (map.triggerExists(i)) {
            input.setEnabled(i, true);
            input.setAnalogue(i, false);
            input.m_values[i] = map.getTriggerState(i) ? 1.0f : 0.0f;
        }
        // Runs after the trigger block on purpose: an input with both a trigger and an axis ends
        // with the axis value and flag.
        if (map.axisExists(i)) {
            input.setEnabled(i, true);
            input.m_values[i] = map.getAxisValue(i);
            input.setAnalogue(i, map.isAxisValueAnalogue(i));
        }
    }
}

} // namespace

bool getPlayerInput(PlayerInput& input, IControlMap* map)
{
    if (!map)
        return false;
    fillFromMap(input, *map);
    return true;
}

bool getGameInput(GameInput& input, IControlMap* map)
{
    if (map)
        fillFromMap(input, *map);
    return true;
}

int playerInputFromName(const char* name)
{
    if (!name)
        return -1;
    // The entry is tested before strcmp because the two unnamed slots are null.
    for (int i = 0; i < kPlayerInputCount; ++i)
        if (kPlayerInputNames[i] && std::strcmp(kPlayerInputNames[i], name) == 0)
            return i;
    return -1;
}

const char* playerInputName(int input)
{
    // 20 and 21 pass the range check and still answer null, from the table.
    return PlayerInput::isValid(input) ? kPlayerInputNames[input] : nullptr;
}

} // namespace vorn::mox2::io
