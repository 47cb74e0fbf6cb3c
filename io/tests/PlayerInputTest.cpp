// The input records: writes only where the mask allows, and filling from a
// control map.
#include "io/input/PlayerInput.h"

#include <gtest/gtest.h>

#include <cstring>

#include "FakeInputDevices.h"
#include "io/input/ControlMap.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using vorn::mox2::io::testing::FakeDeviceManager;
using vorn::mox2::io::testing::ScopedDeviceManager;

namespace {

TEST(PlayerInputRecord, WritesOnlyEnabledInputsInRange)
{
    PlayerInput input;
    // The input is not enabled yet, so the write is dropped without any report.
    input.setInput(PIFire, true);
    EXPECT_EQ(input.m_values[PIFire], 0.0f);

    input.setEnabled(PIFire, true);
    input.setEnabled(PIYaw, true);
    // A bool is stored as 1.0 or 0.0 in the same float slot that axes use.
    input.setInput(PIFire, true);
    EXPECT_EQ(input.m_values[PIFire], 1.0f);
    EXPECT_TRUE(input.isPressed(PIFire));
    input.setInput(PIFire, false);
    EXPECT_EQ(input.m_values[PIFire], 0.0f);
    input.setInput(PIYaw, -0.75f);
    EXPECT_EQ(input.value(PIYaw), -0.75f);

    // Out of range numbers (an unknown name reads as -1) are ignored.
    const PlayerInput before = input;
    // 55 is the first number past the last input, and 64 the first past the two 32-bit mask words.
    // The last entry is the smallest int, written as a difference because its positive form does
    // not fit an int.
    for (int bad : {-1, 55, 56, 64, 1000, -2147483647 - 1})
        input.setInput(static_cast<PlayerInputMap>(bad), 1.0f);
    // Comparing the whole record also catches a stray write to a mask or to a neighbouring slot.
    EXPECT_EQ(std::memcmp(&before, &input, sizeof input), 0);
    EXPECT_FALSE(input.isEnabled(55));
    EXPECT_EQ(input.value(-1), 0.0f);

    // Inputs 20 and 21 have slots and bits like the others; 54 lies in the second word.
    input.setEnabled(20, true);
    input.setEnabled(54, true);
    input.setInput(static_cast<PlayerInputMap>(20), 0.5f);
    input.setInput(PIVoteNo, 1.0f);
    EXPECT_EQ(input.m_values[20], 0.5f);
    // A value other than zero is not enough to count as pressed: 0.5 is stored but does not
    // qualify.
    EXPECT_FALSE(input.isPressed(20));
    // Input 54 uses bit 54 - 32 = 22 of the second word, and no other bit is set there.
    EXPECT_EQ(input.m_inputMask[1], 1u << (54 - 32));

    // Only the values are cleared. The enabled bits stay, so the record can be filled again
    // without setting them up anew.
    input.clearValues();
    EXPECT_EQ(input.m_values[PIYaw], 0.0f);
    EXPECT_TRUE(input.isEnabled(PIYaw));
}

TEST(PlayerInputRecord, EnumeratorNames)
{
    EXPECT_EQ(playerInputFromName("PIFire"), 8);
    EXPECT_EQ(playerInputFromName("PIVoteNo"), 54);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(playerInputFromName("pifire"), -1);
    // PINone is the end marker 55, not an input, so it has no entry in either direction.
    EXPECT_EQ(playerInputFromName("PINone"), -1);
    EXPECT_EQ(playerInputFromName(nullptr), -1);
    // Input 20 can be enabled and written by number but has no name, so callers must expect null
    // inside the range too.
    EXPECT_EQ(playerInputName(20), nullptr);
    EXPECT_EQ(playerInputName(55), nullptr);
    EXPECT_STREQ(playerInputName(22), "PIMenuSelect9");
}

// Installs fake devices for each test. The device manager is declared before the member that
// points to it, so the pointer is withdrawn before the manager is destroyed.
class FillFromMap : public ::testing::Test {
protected:
    FakeDeviceManager devices;
    ScopedDeviceManager scoped{&devices};
    ControlMap map;
};

TEST_F(FillFromMap, NoMapLeavesRecordAlone)
{
    PlayerInput player;
    player.setEnabled(3, true);
    player.setInput(PIThrottle, 0.5f);
    const PlayerInput before = player;
    // With no map the two fills differ in their result, false for the player record and true for
    // the game record, but both leave the record unchanged.
    EXPECT_FALSE(getPlayerInput(player, nullptr));
    EXPECT_EQ(std::memcmp(&before, &player, sizeof player), 0);

    GameInput game;
    game.setEnabled(GIQuit, true);
    const GameInput gameBefore = game;
    EXPECT_TRUE(getGameInput(game, nullptr));
    EXPECT_EQ(std::memcmp(&gameBefore, &game, sizeof game), 0);
}

TEST_F(FillFromMap, EmptyMapClearsEverything)
{
    PlayerInput player;
    player.setEnabled(PIFire, true);
    player.setAnalogue(PIFire, true);
    player.setInput(PIFire, 1.0f);
    EXPECT_TRUE(getPlayerInput(player, &map));
    // A fresh record is the reference, so values, enabled bits and analogue bits must all be gone.
    // That is why the write after it has no effect.
    const PlayerInput empty;
    EXPECT_EQ(std::memcmp(&empty, &player, sizeof player), 0);
    player.setInput(PIFire, 1.0f);
    EXPECT_EQ(player.m_values[PIFire], 0.0f);
}

TEST_F(FillFromMap, TriggersAndAxesWithAxisWinning)
{
    ASSERT_TRUE(map.addTriggerMapping(PIFire, IDFKeyboard, IDKey_Space, 0.0f, false));
    ASSERT_TRUE(map.addAxisMapping(PIYaw, IDFMouse, IDAxis_0, false, false));
    // Both kinds on one input: the axis value and its analogue bit stay.
    ASSERT_TRUE(map.addTriggerMapping(PIUse, IDFKeyboard, IDKey_Enter, 0.0f, false));
    ASSERT_TRUE(map.addAxisMapping(PIUse, IDFMouse, static_cast<InputDeviceAxes>(1), false, false));
    // Beyond the player inputs: not read.
    ASSERT_TRUE(map.addTriggerMapping(60, IDFKeyboard, IDKey_Space, 0.0f, false));
    // The device state has to be set before the map is updated, and the map updated before a
    // record is filled, since the fill takes its values from the map.
    devices.keyboard.keysDown = {IDKey_Space, IDKey_Enter};
    devices.mouse.axes[IDAxis_0] = 0.3f;
    devices.mouse.axes[static_cast<InputDeviceAxes>(1)] = 0.6f;
    map.update(0.016f);

    PlayerInput player;
    ASSERT_TRUE(getPlayerInput(player, &map));
    EXPECT_EQ(player.value(PIFire), 1.0f);
    EXPECT_FALSE(player.isAnalogue(PIFire));
    EXPECT_FLOAT_EQ(player.value(PIYaw), 0.3f);
    EXPECT_TRUE(player.isAnalogue(PIYaw));
    // The held key alone would give 1.0. The axis value of 0.6 shows that the axis wins.
    EXPECT_FLOAT_EQ(player.value(PIUse), 0.6f);
    EXPECT_TRUE(player.isAnalogue(PIUse));
    // Filling enables exactly the inputs that are mapped. Mapping 60 would be bit 28 of the second
    // word, which must stay clear.
    EXPECT_EQ(player.m_inputMask[0], (1u << PIFire) | (1u << PIYaw) | (1u << PIUse));
    EXPECT_EQ(player.m_inputMask[1], 0u);

    GameInput game;
    ASSERT_TRUE(getGameInput(game, &map));
    // Mappings are stored by number alone, so the trigger mapped as PIFire, number 8, also feeds
    // input 8 of the game record.
    EXPECT_EQ(game.value(GIScript2), 1.0f); // input 8 of the game record
    EXPECT_FALSE(game.isEnabled(GINone));
}

} // namespace
