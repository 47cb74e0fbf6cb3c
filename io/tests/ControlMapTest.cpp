// Control maps: slots and entries, ramps, direction pads, repeat triggers
// and the idle reading without devices. Devices are scripted fakes.
#include "io/input/ControlMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FakeInputDevices.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using vorn::mox2::io::testing::FakeDeviceManager;
using vorn::mox2::io::testing::ScopedDeviceManager;

namespace {

// The raw values 1 and 2 are the ones that print as IDButton_0 and IDButton_1 in the slot texts
// below.
const InputDeviceButtons kButton0 = static_cast<InputDeviceButtons>(1u);
const InputDeviceButtons kButton1 = static_cast<InputDeviceButtons>(2u);

// Member order matters: the devices exist before they are installed, and the map is built last.
// Destruction runs backwards, so the map goes first, then the earlier singleton is put back, and
// only then do the devices disappear.
class ControlMapTest : public ::testing::Test {
protected:
    FakeDeviceManager devices;
    ScopedDeviceManager scoped{&devices};
    ControlMap map;
};

// A secondary slot can only be added to an input that already has an entry. A refused add must
// leave no half-made entry behind, hence the exists checks after each failure.
TEST_F(ControlMapTest, SecondarySlotNeedsAnEntry)
{
    EXPECT_FALSE(map.addAxisMapping(3, IDFMouse, IDAxis_0, false, true));
    EXPECT_FALSE(map.axisExists(3));
    EXPECT_FALSE(map.addTriggerMapping(8, IDFKeyboard, IDKey_Space, 0.0f, true));
    EXPECT_FALSE(map.triggerExists(8));

    EXPECT_TRUE(map.addAxisMapping(3, IDFMouse, IDAxis_0, false, false));
    EXPECT_TRUE(map.addAxisMapping(3, IDFMouse, static_cast<InputDeviceAxes>(1),
                                   false, true));
    EXPECT_EQ(map.findAxis(3)->m_secondary.m_axis, 1);

    // The two-input forms try both halves and answer false when one fails.
    EXPECT_FALSE(map.addAxisMapping(3, 4, IDFMouse, IDAxis_0, false, true));
    // Input 3 has an entry and input 4 has none. The call therefore answers false but has still
    // rewritten the secondary slot of 3 as a positive half; a failure does not undo the half that
    // worked.
    EXPECT_EQ(map.findAxis(3)->m_secondary.m_options, ControlMap::ATOPositiveHalf);
    EXPECT_FALSE(map.axisExists(4));
}

// Every field of a slot, in declaration order.
std::string fieldsOf(const ControlMap::AxisMapping& m)
{
    // The order of output fixes the layout of the expected strings in the table below, so a change
    // here means changing every row. The ramp state m_value is not part of the text.
    std::ostringstream out;
    out << m.m_device << ' ' << m.m_type << ' ' << m.m_options << ' ' << m.m_axis << ' ' << m.m_positiveButton << ' '
        << m.m_negativeButton << ' ' << m.m_positiveKey << ' ' << m.m_negativeKey << ' ' << m.m_pov << ' '
        << m.m_horizontal << ' ' << m.m_firstDevice << ' ' << m.m_secondDevice << ' ' << m.m_firstButton << ' '
        << m.m_secondKey << ' ' << m.m_firstKey << ' ' << m.m_secondButton << ' ' << m.m_invert;
    return out.str();
}

std::string fieldsOf(const ControlMap::TriggerMapping& m)
{
    std::ostringstream out;
    out << m.m_device << ' ' << m.m_type << ' ' << m.m_button << ' ' << m.m_key << ' ' << m.m_options << ' '
        << m.m_axis << ' ' << m.m_repeatTime;
    return out.str();
}

// What each add writes into the slots of inputs 1 and 2, primary and
// secondary, on a map that held input 1 only.
TEST_F(ControlMapTest, EachAddFillsItsSlotsFieldByField)
{
    // These turn plain numbers into enum values. Printed key names lie one below the number,
    // because 0 prints as None: key(5) appears as IDKey_4. Axes and direction pads print their own
    // number, so axis(3) is IDAxis_3.
    const auto key = [](int k) { return static_cast<InputDeviceKeys>(k); };
    const auto axis = [](int a) { return static_cast<InputDeviceAxes>(a); };
    const auto pov = [](int p) { return static_cast<InputDevicePOVs>(p); };
    struct Case {
        const char* name;
        std::function<bool(ControlMap&)> add;
        // The expected return value. The slots are compared for failing adds too, since a
        // two-input add can fail and still write one half.
        bool ok;
        std::vector<std::string> slots; // 1 primary, 1 secondary, 2 primary, 2 secondary; "-" for none
    };
    const std::string none = "-";
    // A slot no add has written.
    const std::string emptyAxis = "IDFNone 0 0 IDAxis_0 None None None None IDPOV_0 0 IDFNone IDFNone None None None None 0";
    const std::string emptyTrigger = "IDFNone 0 None None 0 IDAxis_0 0";
    // Input 1 starts out as a whole axis with no device, so "IDFNone 1 0 ..." in its primary slot
    // means the add left it alone. The second number is the kind of mapping: 1 axis, 2 buttons, 3
    // keys, 4 direction pad, 5 a button and key pair. The third is 1 for a positive and 2 for a
    // negative half. In both pair rows m_device is the button's device, whichever control comes
    // first.
    const Case cases[] = {
        {"axis halves", [&](ControlMap& m) { return m.addAxisMapping(1, 2, IDFMouse, axis(3), true, false); }, true,
         {"IDFMouse 1 1 IDAxis_3 None None None None IDPOV_0 0 IDFNone IDFNone None None None None 1",
          emptyAxis,
          "IDFMouse 1 2 IDAxis_3 None None None None IDPOV_0 0 IDFNone IDFNone None None None None 1",
          emptyAxis}},
        {"axis halves, secondary",
         [&](ControlMap& m) { return m.addAxisMapping(1, 2, IDFMouse, axis(3), true, true); }, false,
         {"IDFNone 1 0 IDAxis_0 None None None None IDPOV_0 0 IDFNone IDFNone None None None None 0",
          "IDFMouse 1 1 IDAxis_3 None None None None IDPOV_0 0 IDFNone IDFNone None None None None 1",
          none,
          none}},
        {"whole axis", [&](ControlMap& m) { return m.addAxisMapping(2, IDFMouse, axis(1), true, false); }, true,
         {"IDFNone 1 0 IDAxis_0 None None None None IDPOV_0 0 IDFNone IDFNone None None None None 0",
          emptyAxis,
          "IDFMouse 1 0 IDAxis_1 None None None None IDPOV_0 0 IDFNone IDFNone None None None None 1",
          emptyAxis}},
        {"buttons", [&](ControlMap& m) { return m.addAxisMapping(1, IDFMouse, kButton0, kButton1, true); }, true,
         {"IDFNone 1 0 IDAxis_0 None None None None IDPOV_0 0 IDFNone IDFNone None None None None 0",
          "IDFMouse 2 0 IDAxis_0 IDButton_0 IDButton_1 None None IDPOV_0 0 IDFNone IDFNone None None None None 0",
          none,
          none}},
        {"keys", [&](ControlMap& m) { return m.addAxisMapping(2, IDFKeyboard, key(5), key(6), false); }, true,
         {"IDFNone 1 0 IDAxis_0 None None None None IDPOV_0 0 IDFNone IDFNone None None None None 0",
          emptyAxis,
          "IDFKeyboard 3 0 IDAxis_0 None None IDKey_4 IDKey_5 IDPOV_0 0 IDFNone IDFNone None None None None 0",
          emptyAxis}},
        {"direction pad",
         [&](ControlMap& m) { return m.addAxisMapping(1, 2, IDFMouse, pov(2), false, false, true); }, true,
         {"IDFMouse 4 0 IDAxis_0 None None None None IDPOV_2 1 IDFNone IDFNone None None None None 1",
          emptyAxis,
          "IDFMouse 4 0 IDAxis_0 None None None None IDPOV_2 0 IDFNone IDFNone None None None None 1",
          emptyAxis}},
        {"button and key",
         [&](ControlMap& m) { return m.addAxisMapping(1, IDFMouse, kButton1, IDFKeyboard, key(7), true); }, true,
         {"IDFNone 1 0 IDAxis_0 None None None None IDPOV_0 0 IDFNone IDFNone None None None None 0",
          "IDFMouse 5 0 IDAxis_0 None None None None IDPOV_0 0 IDFMouse IDFKeyboard IDButton_1 IDKey_6 None None 0",
          none,
          none}},
        {"key and button",
         [&](ControlMap& m) { return m.addAxisMapping(2, IDFKeyboard, key(8), IDFMouse, kButton0, false); }, true,
         {"IDFNone 1 0 IDAxis_0 None None None None IDPOV_0 0 IDFNone IDFNone None None None None 0",
          emptyAxis,
          "IDFMouse 5 0 IDAxis_0 None None None None IDPOV_0 0 IDFKeyboard IDFMouse None None IDKey_7 IDButton_0 0",
          emptyAxis}},
    };
    // The add on a map that held input 1 only, then the four slots.
    const auto check = [&](const Case& c, auto holdInputOne, auto find) {
        // A new map per case keeps the rows independent. The ASSERT leaves only this lambda, so a
        // failed setup ends its own case and the loop goes on with the next.
        ControlMap m;
        ASSERT_TRUE(holdInputOne(m));
        EXPECT_EQ(c.add(m), c.ok) << c.name;
        std::vector<std::string> slots;
        // The push order has to match the slots member of Case. An input without an entry gives
        // two dashes, one for each slot.
        for (int input : {1, 2}) {
            const auto* found = find(m, input);
            slots.push_back(found ? fieldsOf(found->m_primary) : none);
            slots.push_back(found ? fieldsOf(found->m_secondary) : none);
        }
        EXPECT_EQ(slots, c.slots) << c.name;
    };
    // Mapping input 1 to IDFNone creates an entry without tying it to a device, which is enough
    // for a later secondary add to succeed on 1 and fail on 2.
    for (const Case& c : cases)
        check(
            c, [&](ControlMap& m) { return m.addAxisMapping(1, IDFNone, axis(0), false, false); },
            [](const ControlMap& m, int input) { return m.findAxis(input); });

    // The starting entry here is a button trigger, printed as "IDFNone 2 IDButton_0". An add
    // writes only the fields of its own kind: after the axis halves row, input 1 still shows
    // IDButton_0 from the start, while the new entry 2 shows None. The two floats of that call, 1
    // and 2, leave the repeat time in both slots at 0.
    const Case triggers[] = {
        {"button", [&](ControlMap& m) { return m.addTriggerMapping(1, IDFMouse, kButton1, 0.25f, true); }, true,
         {"IDFNone 2 IDButton_0 None 0 IDAxis_0 0",
          "IDFMouse 2 IDButton_1 None 0 IDAxis_0 0.25",
          none,
          none}},
        {"key", [&](ControlMap& m) { return m.addTriggerMapping(2, IDFKeyboard, key(9), -1.0f, false); }, true,
         {"IDFNone 2 IDButton_0 None 0 IDAxis_0 0",
          emptyTrigger,
          "IDFKeyboard 3 None IDKey_8 0 IDAxis_0 -1",
          emptyTrigger}},
        {"key, secondary", [&](ControlMap& m) { return m.addTriggerMapping(2, IDFKeyboard, key(9), 0.5f, true); },
         false,
         {"IDFNone 2 IDButton_0 None 0 IDAxis_0 0",
          emptyTrigger,
          none,
          none}},
        {"axis halves",
         [&](ControlMap& m) { return m.addTriggerMapping(1, 2, IDFMouse, axis(2), false, 1.0f, 2.0f); }, true,
         {"IDFMouse 1 IDButton_0 None 1 IDAxis_2 0",
          emptyTrigger,
          "IDFMouse 1 None None 2 IDAxis_2 0",
          emptyTrigger}},
        {"axis halves, secondary",
         [&](ControlMap& m) { return m.addTriggerMapping(1, 2, IDFMouse, axis(2), true, 1.0f, 2.0f); }, false,
         {"IDFNone 2 IDButton_0 None 0 IDAxis_0 0",
          "IDFMouse 1 None None 1 IDAxis_2 0",
          none,
          none}},
    };
    for (const Case& c : triggers)
        check(
            c, [](ControlMap& m) { return m.addTriggerMapping(1, IDFNone, kButton0, 0.0f, false); },
            [](const ControlMap& m, int input) { return m.findTrigger(input); });
}

TEST_F(ControlMapTest, ReAddingPrimaryKeepsRampValue)
{
    // With a rise time of 0.5 s, a frame of 0.1 s moves the ramp by 0.1 / 0.5 = 0.2.
    map.setButtonRiseTime(0.5f);
    ASSERT_TRUE(map.addAxisMapping(0, IDFKeyboard, IDKey_W, IDKey_S, false));
    devices.keyboard.keysDown.insert(IDKey_W);
    map.update(0.1f);
    EXPECT_FLOAT_EQ(map.getAxisValue(0), 0.2f);

    // Replacing the primary mapping swaps the controls but must keep m_value. Held from the pad,
    // the ramp then goes on from 0.2 to 0.4 instead of starting again at 0.
    ASSERT_TRUE(map.addAxisMapping(0, IDFGameController_0, kButton0, kButton1, false));
    EXPECT_FLOAT_EQ(map.findAxis(0)->m_primary.m_value, 0.2f);
    devices.pad.buttonsDown.insert(kButton0);
    map.update(0.1f);
    EXPECT_FLOAT_EQ(map.getAxisValue(0), 0.4f);
}

TEST_F(ControlMapTest, RampRisesAndFalls)
{
    // Rising moves 0.1 / 0.5 = 0.2 per frame and falling 0.1 / 0.25 = 0.4, so the two directions
    // can be told apart in the recorded values.
    map.setButtonRiseTime(0.5f);
    map.setButtonFallTime(0.25f);
    ASSERT_TRUE(map.addAxisMapping(1, IDFKeyboard, IDKey_W, IDKey_S, false));
    devices.keyboard.keysDown.insert(IDKey_W);
    std::vector<float> seen;
    // Five frames reach 1.0. The sixth shows that the ramp stops there while the key stays down.
    for (int i = 0; i < 6; ++i) {
        map.update(0.1f);
        seen.push_back(map.getAxisValue(1));
    }
    devices.keyboard.keysDown.clear();
    // The fall goes 1.0, 0.6, 0.2 and then 0.0. A full third step would end at -0.2, so the ramp
    // has to stop at zero and not cross it.
    for (int i = 0; i < 3; ++i) {
        map.update(0.1f);
        seen.push_back(map.getAxisValue(1));
    }
    // These are compared with a tolerance because repeated float steps of 0.2 do not add up
    // exactly.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 0.6f, 0.2f, 0.0f};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "frame " << i;
    EXPECT_FALSE(map.isAxisValueAnalogue(1));

    // Both controls held: moves up as the positive one alone would.
    devices.keyboard.keysDown = {IDKey_W, IDKey_S};
    // The ramp is back at 0 here, so one frame with both keys held gives +0.2. The negative key
    // does not cancel the positive one.
    map.update(0.1f);
    EXPECT_NEAR(map.getAxisValue(1), 0.2f, 1e-5f);
}

TEST_F(ControlMapTest, ZeroOrNegativeTimesChangeAtOnce)
{
    ASSERT_TRUE(map.addAxisMapping(1, IDFKeyboard, IDKey_W, IDKey_S, false));
    // A time of zero or less must not be used as a divisor or turn the ramp round. Each change
    // completes in a single short frame, including the full swing from -1 to 1 without a stop at
    // 0.
    for (float time : {0.0f, -1.0f}) {
        map.setButtonRiseTime(time);
        map.setButtonFallTime(time);
        devices.keyboard.keysDown = {IDKey_S};
        map.update(0.016f);
        EXPECT_EQ(map.getAxisValue(1), -1.0f);
        devices.keyboard.keysDown = {IDKey_W};
        map.update(0.016f);
        EXPECT_EQ(map.getAxisValue(1), 1.0f);
        devices.keyboard.keysDown.clear();
        map.update(0.016f);
        EXPECT_EQ(map.getAxisValue(1), 0.0f);
    }
}

TEST_F(ControlMapTest, AxisHalvesInvertAndAnalogueFlag)
{
    // The first flag inverts the reading: the mouse gives 0.5 and input 4 reads -0.5.
    ASSERT_TRUE(map.addAxisMapping(4, IDFMouse, IDAxis_0, true, false));
    // One physical axis is shared by two inputs. At -0.25 the positive half, input 5, reads 0, and
    // the negative half, input 6, reads the size 0.25 as a positive number.
    ASSERT_TRUE(map.addAxisMapping(5, 6, IDFMouse, static_cast<InputDeviceAxes>(1), false, false));
    devices.mouse.axes[IDAxis_0] = 0.5f;
    devices.mouse.axes[static_cast<InputDeviceAxes>(1)] = -0.25f;
    map.update(0.016f);
    EXPECT_FLOAT_EQ(map.getAxisValue(4), -0.5f);
    EXPECT_TRUE(map.isAxisValueAnalogue(4));
    EXPECT_FLOAT_EQ(map.getAxisValue(5), 0.0f);
    EXPECT_FLOAT_EQ(map.getAxisValue(6), 0.25f);
}

TEST_F(ControlMapTest, SecondaryWinsOnlyWhenStrictlyLarger)
{
    // Both slots of input 2 are filled, and the one with the larger absolute value supplies the
    // result.
    ASSERT_TRUE(map.addAxisMapping(2, IDFMouse, IDAxis_0, false, false));
    ASSERT_TRUE(map.addAxisMapping(2, IDFKeyboard, IDKey_W, IDKey_S, true));
    devices.mouse.axes[IDAxis_0] = 1.0f;
    devices.keyboard.keysDown.insert(IDKey_S);
    map.update(0.1f); // the ramp jumps to -1: equal size
    // The sizes are |1| and |-1|, and a tie stays with the primary slot. The analogue flag follows
    // the winning slot, so it is true for the mouse here and false once the keyboard wins.
    EXPECT_FLOAT_EQ(map.getAxisValue(2), 1.0f);
    EXPECT_TRUE(map.isAxisValueAnalogue(2));

    // Now 0.5 stands against 1.0, so the secondary slot wins and its sign is kept: the result is
    // -1, not 1.
    devices.mouse.axes[IDAxis_0] = 0.5f;
    map.update(0.1f);
    EXPECT_FLOAT_EQ(map.getAxisValue(2), -1.0f);
    EXPECT_FALSE(map.isAxisValueAnalogue(2));
}

TEST_F(ControlMapTest, EntryWithoutPrimaryDeviceIsSkipped)
{
    // A primary slot without a device switches off the whole entry. The secondary mouse axis reads
    // a full 1.0, yet the input stays at 0.
    ASSERT_TRUE(map.addAxisMapping(2, IDFNone, IDAxis_0, false, false));
    ASSERT_TRUE(map.addAxisMapping(2, IDFMouse, IDAxis_0, false, true));
    devices.mouse.axes[IDAxis_0] = 1.0f;
    map.update(0.1f);
    EXPECT_EQ(map.getAxisValue(2), 0.0f);
}

TEST_F(ControlMapTest, DirectionPad)
{
    // The pad feeds two inputs, 0 with the horizontal part and 1 with the vertical part. A reading
    // of 9000 moves only the horizontal input and 18000 only the vertical one, while -1 lets the
    // vertical one return to 0.
    ASSERT_TRUE(map.addAxisMapping(0, 1, IDFGameController_0, IDPOV_0, false, false, false));
    devices.pad.pov = 9000;
    map.update(0.1f);
    EXPECT_EQ(map.getAxisValue(0), 1.0f);
    EXPECT_EQ(map.getAxisValue(1), 0.0f);
    devices.pad.pov = 18000;
    map.update(0.1f);
    EXPECT_EQ(map.getAxisValue(0), 0.0f);
    EXPECT_EQ(map.getAxisValue(1), 1.0f);
    devices.pad.pov = -1;
    map.update(0.1f);
    EXPECT_EQ(map.getAxisValue(1), 0.0f);
    devices.pad.pov = 2000000000; // angle clamped, no failure
    map.update(0.1f);
}

TEST_F(ControlMapTest, ButtonAndKeyPairs)
{
    // Button positive on the pad, key negative on the keyboard.
    ASSERT_TRUE(map.addAxisMapping(3, IDFGameController_0, kButton0, IDFKeyboard, IDKey_S, false));
    // Only the negative control is held, so the pair reads -1. Once the button is held as well,
    // the positive side wins and the value is +1, with the key still down.
    devices.keyboard.keysDown.insert(IDKey_S);
    map.update(0.1f);
    EXPECT_EQ(map.getAxisValue(3), -1.0f);
    devices.pad.buttonsDown.insert(kButton0);
    map.update(0.1f);
    EXPECT_EQ(map.getAxisValue(3), 1.0f);

    // A second device that does not exist: 0.
    ASSERT_TRUE(map.addAxisMapping(4, IDFGameController_0, kButton0, IDFGameController_5, IDKey_S, false));
    map.update(0.1f);
    EXPECT_EQ(map.getAxisValue(4), 0.0f);
}

TEST_F(ControlMapTest, RepeatingKeyTriggerFiresEveryThirdFrame)
{
    // The trigger fires on the press in frame 1 and then waits for more than 0.25 s. Frames of 0.1
    // s add up to 0.1, 0.2 and 0.3, so it fires again in frame 4, and in the same way in frame 7.
    ASSERT_TRUE(map.addTriggerMapping(8, IDFKeyboard, IDKey_Space, 0.25f, false));
    devices.keyboard.pressKey(IDKey_Space);
    std::vector<int> onFrames;
    for (int frame = 1; frame <= 9; ++frame) {
        map.update(0.1f);
        if (map.getTriggerState(8))
            onFrames.push_back(frame);
        // This has to come after the reading. It drops the "newly pressed" mark but keeps the key
        // down, so the later firings come from the repeat time and not from a new press.
        devices.nextFrame();
    }
    EXPECT_EQ(onFrames, (std::vector<int>{1, 4, 7}));
}

TEST_F(ControlMapTest, NonRepetiveAndHoldTriggers)
{
    // The two special repeat values differ in the second frame: the first gives one firing per
    // press, the second stays on for as long as the button is held.
    ASSERT_TRUE(map.addTriggerMapping(8, IDFKeyboard, IDKey_Space, kControlMapNonRepetive, false));
    ASSERT_TRUE(map.addTriggerMapping(9, IDFGameController_0, kButton1, kControlMapPushAndHold, false));
    devices.keyboard.pressKey(IDKey_Space);
    // Only the held state is set, without a new press, and that is enough for the push and hold
    // trigger.
    devices.pad.buttonsDown.insert(kButton1);
    map.update(0.1f);
    EXPECT_TRUE(map.getTriggerState(8));
    EXPECT_TRUE(map.getTriggerState(9));
    devices.nextFrame();
    map.update(0.1f);
    EXPECT_FALSE(map.getTriggerState(8));
    EXPECT_TRUE(map.getTriggerState(9));
}

TEST_F(ControlMapTest, AxisHalfTriggers)
{
    // The axis at -1 belongs to the negative half, so only trigger 32 comes on.
    ASSERT_TRUE(map.addTriggerMapping(31, 32, IDFMouse, static_cast<InputDeviceAxes>(2), false, 0.0f, 0.0f));
    devices.mouse.axes[static_cast<InputDeviceAxes>(2)] = -1.0f;
    map.update(0.1f);
    EXPECT_FALSE(map.getTriggerState(31));
    EXPECT_TRUE(map.getTriggerState(32));
}

TEST_F(ControlMapTest, RemoveMappingTakesTriggerFirst)
{
    // An axis and a trigger may share one number. Each removeMapping call takes away one of them,
    // so clearing number 8 completely needs two calls.
    ASSERT_TRUE(map.addAxisMapping(8, IDFMouse, IDAxis_0, false, false));
    ASSERT_TRUE(map.addTriggerMapping(8, IDFKeyboard, IDKey_Space, 0.0f, false));
    map.removeMapping(8);
    EXPECT_FALSE(map.triggerExists(8));
    EXPECT_TRUE(map.axisExists(8));
    map.removeMapping(8);
    EXPECT_FALSE(map.axisExists(8));
    // Removing a number that was never mapped does nothing.
    map.removeMapping(0xFFFFFFFFu);

    ASSERT_TRUE(map.addAxisMapping(1, IDFMouse, IDAxis_0, false, false));
    ASSERT_TRUE(map.addTriggerMapping(2, IDFKeyboard, IDKey_Space, 0.0f, false));
    // reset clears axes and triggers together, unlike removeMapping.
    map.reset();
    EXPECT_FALSE(map.axisExists(1));
    EXPECT_FALSE(map.triggerExists(2));
}

TEST(ControlMapIdle, NoDevicesReadsIdle)
{
    // This manager exists but has no devices to offer, so every mapping below is accepted and then
    // reads as idle.
    NullInputDeviceManager null;
    ScopedDeviceManager scoped{&null};
    ControlMap map;
    ASSERT_TRUE(map.addAxisMapping(0, IDFMouse, IDAxis_0, false, false));
    ASSERT_TRUE(map.addAxisMapping(1, IDFKeyboard, IDKey_W, IDKey_S, false));
    ASSERT_TRUE(map.addTriggerMapping(8, IDFKeyboard, IDKey_Space, 0.0f, false));
    map.update(0.1f);
    EXPECT_EQ(map.getAxisValue(0), 0.0f);
    EXPECT_EQ(map.getAxisValue(1), 0.0f);
    EXPECT_FALSE(map.getTriggerState(8));
    // Input 77 was never mapped. Reading it gives 0 and false, and callers need no exists check
    // first.
    EXPECT_EQ(map.getAxisValue(77), 0.0f);
    EXPECT_FALSE(map.isAxisValueAnalogue(77));

    // The nested scope remembers the null manager object and puts it back first, then the outer
    // scope restores the pointer from before the test. While it lasts, update has no manager at
    // all and must cope with that.
    ScopedDeviceManager none{nullptr};
    map.update(0.1f);
    EXPECT_EQ(map.getAxisValue(0), 0.0f);
}

TEST(ControlMapIdle, CreateAndInterfaces)
{
    IBase* created = ControlMap::create(IID_IControlMap, nullptr);
    ASSERT_NE(created, nullptr);
    auto* map = static_cast<IControlMap*>(created);
    // A map made directly through create has an empty name and number 0 until someone assigns
    // others.
    EXPECT_EQ(map->getName(), "");
    EXPECT_EQ(map->getID(), 0);
    EXPECT_TRUE(map->validate());
    EXPECT_EQ(map->queryInterface(IID_IBase), map);
    EXPECT_EQ(map->queryInterface(IID_IInputDevice), nullptr);
    EXPECT_EQ(map->release(), 0);
    // An interface id the class does not offer gives nullptr, not an object of another type.
    EXPECT_EQ(ControlMap::create(IID_IInputDevice, nullptr), nullptr);
}

} // namespace
