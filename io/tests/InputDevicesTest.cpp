// Text forms of the device enumerations (script arguments are outside input:
// unknown words give defaults, never a failure) and the null device manager.
#include "io/input/InputDevices.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

// Value-initialises the target before extraction, so the result is a defined zero even if the
// reader stores nothing. The stream's state is dropped here; the test that reads two words from
// one stream checks it.
template <class E>
E readAs(const std::string& text)
{
    std::istringstream in(text);
    E value{};
    in >> value;
    return value;
}

template <class E>
std::string writeOf(E value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

TEST(InputDeviceNames, ReadsNamesAndFallsBackToDefaults)
{
    // The match is exact: case counts, 16 is one past the last axis, and the leading zero in "03"
    // is not accepted as 3. Leading blanks are skipped and reading stops at the next blank.
    EXPECT_EQ(readAs<InputDeviceAxes>("IDAxis_3"), 3);
    EXPECT_EQ(readAs<InputDeviceAxes>("idaxis_3"), 0);
    EXPECT_EQ(readAs<InputDeviceAxes>("IDAxis_16"), 0);
    EXPECT_EQ(readAs<InputDeviceAxes>("IDAxis_03"), 0);
    EXPECT_EQ(readAs<InputDeviceAxes>("  IDAxis_15 rest"), 15);
    // A button is a single bit, IDButton_n being 1u << n. Button 31 therefore fills the top bit,
    // and 32 has no bit left and gives 0, which names no button.
    EXPECT_EQ(readAs<InputDeviceButtons>("IDButton_0"), 1u);
    EXPECT_EQ(readAs<InputDeviceButtons>("IDButton_31"), 0x80000000u);
    EXPECT_EQ(readAs<InputDeviceButtons>("IDButton_32"), 0u);
    EXPECT_EQ(readAs<InputDeviceButtons>("Fire"), 0u);
    EXPECT_EQ(readAs<InputDeviceKeys>("IDKey_Space"), 57);
    // Function keys may be spelled with a small f. Their codes are not consecutive, 88 for f12 but
    // 102 for f15, so the number in the name cannot simply be added to a base.
    EXPECT_EQ(readAs<InputDeviceKeys>("IDKey_f12"), 88);
    EXPECT_EQ(readAs<InputDeviceKeys>("IDKey_f15"), 102);
    EXPECT_EQ(readAs<InputDeviceKeys>("IDKey_f16"), IDKey_Unknown);
    EXPECT_EQ(readAs<InputDeviceKeys>("IDKey_f"), IDKey_Unknown);
    EXPECT_EQ(readAs<InputDeviceKeys>("nokey"), IDKey_Unknown);
    EXPECT_EQ(readAs<InputDeviceKeys>(""), IDKey_Unknown);
    EXPECT_EQ(readAs<InputDeviceKeys>(std::string(100000, 'x')), IDKey_Unknown);
    EXPECT_EQ(readAs<InputDeviceFlags>("IDFAll"), 0xFFFFFFFFu);
    EXPECT_EQ(readAs<InputDeviceFlags>("IDFGameController_7"), 512u);
    EXPECT_EQ(readAs<InputDeviceFlags>("IDFmouse"), IDFNone);
    EXPECT_EQ(readAs<InputDevicePOVs>("IDPOV_2"), 2);
    EXPECT_EQ(readAs<InputDevicePOVs>("IDPOV_3"), 0);
    EXPECT_EQ(readAs<InputDeviceTypes>("IDTKeyboard"), IDTKeyboard);
    EXPECT_EQ(readAs<InputDeviceTypes>("Keyboard"), IDTUndefined);
}

TEST(InputDeviceNames, UnknownWordLeavesStreamGood)
{
    std::istringstream in("nokey IDKey_A");
    // The second read only works if the first consumed exactly one word and set no failbit;
    // otherwise the second extraction would store no key.
    InputDeviceKeys first{}, second{};
    in >> first >> second;
    EXPECT_EQ(first, IDKey_Unknown);
    EXPECT_EQ(second, IDKey_A);
    EXPECT_FALSE(in.fail());
}

TEST(InputDeviceNames, WritesNamesOrFixedTexts)
{
    // The value 3 has two bits set and matches no single flag, so the fixed text is written.
    // Buttons behave alike: 6 is 2 | 4 and gives "None", while 1u << 9 has a name.
    EXPECT_EQ(writeOf(static_cast<InputDeviceFlags>(3)), "IDFNone");
    EXPECT_EQ(writeOf(IDFAll), "IDFAll");
    EXPECT_EQ(writeOf(IDFGameController_3), "IDFGameController_3");
    EXPECT_EQ(writeOf(static_cast<InputDeviceKeys>(84)), "None");
    EXPECT_EQ(writeOf(readAs<InputDeviceKeys>("IDKey_f12")), "IDKey_F12");
    EXPECT_EQ(writeOf(readAs<InputDeviceKeys>("junk")), "IDKey_Unknown");
    EXPECT_EQ(writeOf(static_cast<InputDeviceKeys>(-5)), "None");
    EXPECT_EQ(writeOf(static_cast<InputDeviceButtons>(0)), "None");
    EXPECT_EQ(writeOf(static_cast<InputDeviceButtons>(6)), "None");
    EXPECT_EQ(writeOf(static_cast<InputDeviceButtons>(1u << 9)), "IDButton_9");
    EXPECT_EQ(writeOf(static_cast<InputDeviceAxes>(15)), "IDAxis_15");
    EXPECT_EQ(writeOf(static_cast<InputDeviceAxes>(16)), "None");
    EXPECT_EQ(writeOf(static_cast<InputDevicePOVs>(7)), "None");
    EXPECT_EQ(writeOf(static_cast<InputDeviceTypes>(9)), "IDTUndefined");
}

TEST(InputDeviceNames, EveryKeyNameRoundTrips)
{
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        const std::string name = writeOf(static_cast<InputDeviceKeys>(code));
        // "None" marks a code without a name. It has to be skipped, because reading it back would
        // give IDKey_Unknown and not the code.
        if (name == "None")
            continue;
        ++named;
        EXPECT_EQ(readAs<InputDeviceKeys>(name), code) << name;
    }
    // The loop passes over unnamed codes, so a name lost from the table would go unnoticed without
    // this total.
    EXPECT_EQ(named, 143); // the keys and IDKey_Unknown
}

TEST(NullInputDeviceManager, HasNoDevices)
{
    IBase* created = NullInputDeviceManager::create(IID_IInputDeviceManager, nullptr);
    ASSERT_NE(created, nullptr);
    auto* manager = static_cast<IInputDeviceManager*>(created);
    unsigned int wanted = 7;
    EXPECT_TRUE(manager->initDevices(&wanted));
    EXPECT_EQ(wanted, 7u);
    for (InputDeviceFlags flags : {IDFNone, IDFMouse, IDFKeyboard, IDFGameController_7, IDFAll})
        EXPECT_EQ(manager->getInputDevice(flags), nullptr);
    EXPECT_EQ(manager->getInputDevices(), 0u);
    EXPECT_EQ(manager->getActiveInputDevices(), 0u);
    EXPECT_TRUE(manager->activateDevices(1));
    EXPECT_TRUE(manager->deActivateDevices(1));
    // The query hands out the same object, yet the single release below is expected to reach 0, so
    // a successful query needs no release of its own here.
    EXPECT_EQ(manager->queryInterface(IID_IBase), manager);
    EXPECT_EQ(manager->queryInterface(IID_IInputDevice), nullptr);
    EXPECT_EQ(manager->release(), 0);

    NullInputDeviceManager outer;
    // Creation yields null both when an outer object is passed and when the requested interface is
    // not one the class offers.
    EXPECT_EQ(NullInputDeviceManager::create(IID_IInputDeviceManager, &outer), nullptr);
    EXPECT_EQ(NullInputDeviceManager::create(IID_IInputDevice, nullptr), nullptr);
}

} // namespace
