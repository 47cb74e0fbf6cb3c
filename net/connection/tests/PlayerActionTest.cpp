// Player actions: packing an input, the section clients send, the numbers
// that decide which actions reach the player's buffer.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionTestSupport.h"
#include "net/connection/PlayerAction.h"

using namespace vorn::qz;
using namespace conntest;
using vorn::mox2::io::BitStream;
using vorn::mox2::io::PlayerInput;
using vorn::mox2::io::PlayerInputMap;

namespace {

// The buffer is a plain member, so a test can read what a manager delivered. Tests that share a
// scope declare the player before the manager, so the player is destroyed after the manager that
// was given its address.
struct FakePlayer : INetPlayer {
    ActionBuffer buffer;
    ActionBuffer* getActionBuffer() override { return &buffer; }
};

// Sets the mask bit together with the value, because a value without its bit packs as 0. Indices
// must be non-negative and below the input count; they are not checked here.
PlayerInput inputWith(std::initializer_list<std::pair<int, float>> values)
{
    PlayerInput input;
    for (auto [i, v] : values) {
        // Two 32-bit words hold the mask: input 33 lands in word 1, bit 1.
        input.m_inputMask[i / 32] |= 1u << (i % 32);
        input.m_values[i] = v;
    }
    return input;
}

// Takes axes in packed form, bypassing set() and its scaling. At least six must be given, since
// the loop indexes without a bounds check. The second button word is left as constructed.
PlayerAction actionOf(std::vector<uint16_t> axes, uint32_t buttons, int32_t number)
{
    PlayerAction a;
    for (int i = 0; i < 6; ++i)
        a.axes[i] = axes[static_cast<std::size_t>(i)];
    a.buttons = buttons;
    a.number = number;
    return a;
}

std::vector<int32_t> numbersIn(const ActionBuffer& buffer)
{
    std::vector<int32_t> out;
    for (const ActionBufferEntry& e : buffer.actions())
        out.push_back(e.action.number);
    return out;
}

// All six values differ, so a swapped axis would show, and the last one is the highest 12-bit
// value.
const std::vector<uint16_t> kA = {100, 200, 300, 400, 500, 4095};
// 2047 is what an axis value of 0 packs to, so this is the neutral position on all six axes.
const std::vector<uint16_t> kB = {2047, 2047, 2047, 2047, 2047, 2047};
const std::vector<uint16_t> kC = {0, 1, 2, 3, 4, 5};

} // namespace

// The value is clamped to plus or minus the range, moved onto 0..1, scaled by 2^bits - 1 and
// truncated. For 0.25 in 12 bits: 0.625 * 4095 = 2559.375, giving 2559. The 32-bit cases need the
// wide result, as 4294967295 does not fit a signed 32-bit integer.
TEST(PlayerActionPacking, FloatToFixedInSixtyFourBits)
{
    struct Case {
        float value;
        int bits;
        float range;
        int64_t expected;
    } cases[] = {
        {0.25f, 12, 1, 2559}, {2, 8, 1, 255},      {-5, 8, 1, 0},         {0, 12, 16, 2047},
        {8, 12, 16, 3071},    {16, 12, 16, 4095}, {1, 32, 1, 4294967295}, {0, 32, 1, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatToFixed(c.value, c.bits, c.range), c.expected) << c.value << " " << c.bits;
}

// Zero has no exact code: 2047 unpacks to about -0.0039, and only the rounding to two decimals
// brings it back to 0. Likewise 3071 gives about 7.998 and is rounded to 8. An input of 40 is
// clamped, so it comes back as 16.
TEST(PlayerActionPacking, AxesRoundTripToTwoDecimals)
{
    struct Case {
        float in;
        uint16_t packed;
        float out;
    } cases[] = {{0, 2047, 0}, {8, 3071, 8}, {16, 4095, 16}, {-16, 0, -16}, {40, 4095, 16}};
    for (const Case& c : cases) {
        PlayerAction action;
        action.set(inputWith({{0, c.in}}));
        EXPECT_EQ(action.axes[0], c.packed) << c.in;
        PlayerInput back;
        action.get(back);
        EXPECT_FLOAT_EQ(back.m_values[0], c.out) << c.in;
    }
    // Values without their mask bit pack as 0.
    PlayerInput unmasked = inputWith({{0, 0}});
    // Written straight into the array so that no mask bit is set: one axis and one button that
    // would both change the result if packing ignored the mask.
    unmasked.m_values[3] = 12;
    unmasked.m_values[8] = 1;
    PlayerAction neutral;
    neutral.set(unmasked);
    EXPECT_EQ(std::vector<uint16_t>(neutral.axes, neutral.axes + 6), kB);
    EXPECT_EQ(neutral.buttons, 0u);
}

TEST(PlayerActionPacking, ButtonsAboveOneHalf)
{
    PlayerAction action;
    action.set(inputWith({{8, 0.5f}, {9, 0.51f}, {20, 1}, {21, 1}, {33, 1}, {34, 1}, {48, 1}}));
    // Bit k stands for input k + 8, so inputs 9, 20 and 33 become bits 1, 12 and 25. Input 8 at
    // exactly 0.5 stays out because the comparison is strict.
    EXPECT_EQ(action.buttons, (1u << 1) | (1u << 12) | (1u << 25));
    // Input 48 travels in the second word as bit 8; input 34 is in neither word.
    EXPECT_EQ(action.buttons2, 1u << 8);
    PlayerInput back;
    action.get(back);
    EXPECT_EQ(back.m_values[8], 0.0f);
    EXPECT_EQ(back.m_values[9], 1.0f);
    EXPECT_EQ(back.m_values[20], 1.0f);
    EXPECT_EQ(back.m_values[21], 0.0f); // input 21 is not packed
    EXPECT_EQ(back.m_values[34], 0.0f);
    EXPECT_EQ(back.m_values[48], 1.0f);
    // Unpacking must not enable an input the action does not carry, even though its value reads 0.
    EXPECT_FALSE(back.m_inputMask[0] & (1u << 21));
}

// Each button as the per-input rule gives it: enabled and above one half,
// input 21 never, over masks and values on both sides of the rule.
TEST(PlayerActionPacking, ButtonsExactlyAsInputByInput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The neighbours of the threshold are here, along with NaN, which compares false with
    // everything and so must count as not pressed.
    const float values[] = {0.5f, std::nextafter(0.5f, 1.0f), 1.0f, -1.0f, 0.0f, -0.0f, nan, inf, -inf, 7.0f};
    // The last two pairs are complements: one enables exactly inputs 8 to 33, the range of the
    // first button word, the other everything else, so there the expected word is 0.
    const uint32_t masks[][2] = {{0xFFFFFFFFu, 0xFFFFFFFFu}, {0, 0}, {0x55555555u, 0xAAAAAAAAu},
                                 {0xAAAAAAAAu, 0x55555555u}, {0xFFFFFF00u, 0x3u}, {0x000000FFu, 0xFFFFFFFCu}};
    for (const auto& mask : masks)
        for (int shift = 0; shift < 10; ++shift) {
            PlayerInput input;
            input.m_inputMask[0] = mask[0];
            input.m_inputMask[1] = mask[1];
            // Over the ten shifts each input meets each of the ten values once, and the step of 3
            // gives neighbouring inputs different values.
            for (int i = 0; i < vorn::mox2::io::kPlayerInputCount; ++i)
                input.m_values[i] = values[static_cast<std::size_t>((i * 3 + shift) % 10)];
            uint32_t expected = 0;
            for (int k = 0; k < 26; ++k) {
                const int i = k + 8;
                if (k != 13 && ((input.m_inputMask[i / 32] >> (i % 32)) & 1u) && input.m_values[i] > 0.5f)
                    expected |= 1u << k;
            }
            PlayerAction action;
            action.set(input);
            EXPECT_EQ(action.buttons, expected) << std::hex << mask[0] << " " << mask[1] << " shift " << shift;
        }
}

// The input a player is driven by, every tick, from its action: each value
// and mask bit as the input-by-input form gives them (the sign of a zero
// too), for every axis value and button, over an input holding others.
TEST(PlayerActionPacking, UnpackedExactlyAsInputByInput)
{
    // The reference form that get() is compared with. It clears every value first, so inputs the
    // action does not carry end at 0, while mask bits are only added and never cleared.
    const auto byInput = [](const PlayerAction& a, PlayerInput& input) {
        for (float& value : input.m_values)
            value = 0.0f;
        for (int i = 0; i < 6; ++i) {
            input.setEnabled(i, true);
            // Computed in double and narrowed once. The result is compared bit for bit, so a
            // different order of operations or precision here could change the last bit.
            const float f = static_cast<float>(2.0 * a.axes[i] / 4095.0 - 1.0);
            const float scaled = f * 16.0f * 100.0f;
            input.setInput(static_cast<PlayerInputMap>(i), static_cast<float>(std::rint(scaled) / 100.0f));
        }
        for (int k = 0; k < 26; ++k) {
            if (k == 13)
                continue;
            input.setEnabled(k + 8, true);
            input.setInput(static_cast<PlayerInputMap>(k + 8), (a.buttons >> k) & 1u ? 1.0f : 0.0f);
        }
        input.setEnabled(48, true);
        input.setInput(static_cast<PlayerInputMap>(48), (a.buttons2 >> 8) & 1u ? 1.0f : 0.0f);
    };
    PlayerInput held;
    // Non-zero and different for each input, so a value that get() fails to overwrite is noticed
    // and can be told apart.
    for (int i = 0; i < vorn::mox2::io::kPlayerInputCount; ++i)
        held.m_values[i] = -3.5f - static_cast<float>(i);
    held.m_inputMask[1] = 1u << 20; // input 52, not carried: stays enabled
    held.m_analogueMask[0] = 0x5u;
    const uint32_t buttons[] = {0u, 0xFFFFFFFFu, 0x2000u, 0xA5A5A5A5u, 0x02000001u};
    for (int value = 0; value < 4096; ++value) {
        PlayerAction action;
        // The offset of 683, about a sixth of 4096, keeps the six axes apart within one action,
        // while over the whole loop each axis still takes all 4096 values.
        for (int i = 0; i < 6; ++i)
            action.axes[i] = static_cast<uint16_t>((value + 683 * i) % 4096);
        // Cycles of 5 and 3 share no factor, so all 15 pairings of the two button words occur. One
        // of the words, 0x2000, has only bit 13 set, which must enable nothing.
        action.buttons = buttons[value % 5];
        action.buttons2 = value % 3 == 0 ? 0xFFFFFFFFu : (value % 3 == 1 ? 1u << 8 : 0u);
        PlayerInput expected = held;
        PlayerInput got = held;
        byInput(action, expected);
        action.get(got);
        // Compares bytes, not values, because -0.0 == 0.0 would hide a wrong sign: axis 2047
        // rounds to -0.0. Both objects start as copies of the same input, so whatever neither form
        // touches agrees.
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "axes from " << value;
    }
}

TEST(PlayerActionSection, WrittenAsTheClientFormat)
{
    // Stops here if the reference sections are absent; otherwise the byte comparisons below would
    // fail for a reason unrelated to the format.
    ASSERT_FALSE(sections().empty()) << "sections.py did not run";
    FakePlayer player;
    PlayerActionManager manager;
    BitStream stream(64);
    PacketStatus status;
    EXPECT_EQ(manager.transmit(&stream, status, 0), 0); // no player
    manager.setPlayer(&player);
    EXPECT_EQ(manager.transmit(&stream, status, 0), 0); // nothing to send
    EXPECT_EQ(stream.getSizeBits(), 0u);
    manager.add(actionOf(kC, 7, 99)); // pushed out by the fourth
    manager.add(actionOf(kA, 0x1, 100));
    manager.add(actionOf(kB, 0x2000000, 101));
    manager.add(actionOf(kC, 0xFFFFFFFF, 102));
    // Three actions take 348 bits, which is 43.5 bytes, so the count returned is rounded up to 44.
    EXPECT_EQ(manager.transmit(&stream, status, 0), 44);
    EXPECT_EQ(writtenBytes(stream), section("actions_348").bytes);

    PlayerActionManager negative;
    negative.setPlayer(&player);
    // A negative number has to survive with its sign; the byte comparison below covers its whole
    // encoding.
    negative.add(actionOf(kB, 0, -5));
    BitStream out(64);
    EXPECT_GT(negative.transmit(&out, status, 0), 0);
    EXPECT_EQ(writtenBytes(out), section("actions_negative").bytes);

    // An action that does not fit: error 2, nothing left written.
    BitStream tight(8);
    // The manager still holds its three actions after the earlier transmit, so this call does try
    // to write 44 bytes into 8. The failure is kept in the manager's error, while the stream is
    // rolled back and usable by whoever writes next.
    tight.setByteLimit(8);
    EXPECT_EQ(manager.transmit(&tight, status, 0), 0);
    EXPECT_EQ(manager.getError(), 2);
    EXPECT_EQ(tight.getSizeBits(), 0u);
    EXPECT_FALSE(tight.hasError());
}

TEST(PlayerActionSection, OnlyNewerActionsReachTheBuffer)
{
    FakePlayer player;
    PlayerActionManager manager;
    manager.setPlayer(&player);
    // The two sections overlap. The first delivers 100 to 102; from the second only 103 is new, so
    // repeated actions are not buffered twice.
    for (const char* name : {"actions_348", "actions_101"}) {
        ReadStream in(section(name).bytes);
        ASSERT_TRUE(manager.processReceivedPacket(&in.stream)) << name;
        EXPECT_EQ(in.stream.getReadPosition(), 348u);
    }
    EXPECT_EQ(numbersIn(player.buffer), (std::vector<int32_t>{100, 101, 102, 103}));
    const PlayerAction& first = player.buffer.actions().front().action;
    EXPECT_EQ(std::vector<uint16_t>(first.axes, first.axes + 6), kA);
    EXPECT_EQ(player.buffer.actions().back().action.buttons, 4u);

    // Near the top of 32 bits: the action that would pass it is dropped.
    FakePlayer high;
    PlayerActionManager top;
    top.setPlayer(&high);
    ReadStream wrap(section("actions_wrap").bytes);
    ASSERT_TRUE(top.processReceivedPacket(&wrap.stream));
    EXPECT_EQ(numbersIn(high.buffer), (std::vector<int32_t>{2147483646, 2147483647}));
    // The dropped action is still read in full, so the cursor ends where the next section of the
    // packet would begin.
    EXPECT_EQ(wrap.stream.getReadPosition(), 348u);

    // An action numbered 2^31 - 1 is the last one taken from the client: no
    // number passes it, whatever comes after.
    FakePlayer last;
    PlayerActionManager stops;
    stops.setPlayer(&last);
    // The first section brings the last received number to 2147483647. The later two still parse
    // successfully, but nothing in them is greater, so the buffer keeps its single entry.
    for (const char* name : {"actions_top", "actions_wrap", "actions_348"}) {
        ReadStream in(section(name).bytes);
        ASSERT_TRUE(stops.processReceivedPacket(&in.stream)) << name;
    }
    EXPECT_EQ(numbersIn(last.buffer), (std::vector<int32_t>{2147483647}));
    EXPECT_EQ(stops.lastReceivedNumber(), 2147483647);
    // A buffer whose last number is the top hands it out again rather than overflow.
    EXPECT_EQ(last.buffer.add(actionOf(kB, 0, 0))->number, 2147483647);
    // add() replaces the number it is passed, here 0, with one following the last entry, and holds
    // it at the maximum. Numbers are therefore not unique once the top is reached.
    EXPECT_EQ(last.buffer.add(actionOf(kB, 0, 0))->number, 2147483647);

    // Without a player the section is read, nothing delivered.
    PlayerActionManager alone;
    ReadStream quiet(section("actions_101").bytes);
    EXPECT_TRUE(alone.processReceivedPacket(&quiet.stream));
    EXPECT_EQ(quiet.stream.getReadPosition(), 348u);
}

// Six actions is the largest count accepted. A section that fails delivers nothing at all, and its
// error is reported by the manager with code 2 while the stream's own error flag ends clear.
TEST(PlayerActionSection, MalformedSectionsFail)
{
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"actions_count_6", true}, {"actions_count_7", false}, {"actions_cut", false}};
    for (const Case& c : cases) {
        FakePlayer player;
        PlayerActionManager manager;
        manager.setPlayer(&player);
        ReadStream in(section(c.name).bytes);
        EXPECT_EQ(manager.processReceivedPacket(&in.stream), c.ok) << c.name;
        EXPECT_EQ(manager.getError(), c.ok ? 0 : 2) << c.name;
        EXPECT_FALSE(in.stream.hasError()) << c.name;
        EXPECT_EQ(player.buffer.size(), c.ok ? 6 : 0) << c.name;
    }
}

// With index 7, a buffer starting later is left alone and one containing 7 is trimmed up to it.
// One that starts earlier but lacks 7 is emptied, so {5, 6, 9} loses 9 as well.
TEST(ActionBufferTest, RemoveOlderThanIndexAndClear)
{
    struct Case {
        std::vector<int32_t> held;
        std::vector<int32_t> left;
    } cases[] = {{{8, 9}, {8, 9}}, {{5, 6, 7, 8}, {7, 8}}, {{5, 6, 9}, {}}};
    for (const Case& c : cases) {
        ActionBuffer buffer;
        for (int32_t n : c.held)
            buffer.pushBack(actionOf(kB, 0, n));
        buffer.removeOlderThanIndex(7);
        EXPECT_EQ(numbersIn(buffer), c.left);
    }
    ActionBuffer buffer;
    EXPECT_EQ(buffer.lastAction().number, -1);
    // The number given to clear() is the one the next add() hands out, not the one before it: the
    // first action gets 12, the second 13. Until then lastAction() reports 12 with neutral axes,
    // although the buffer is empty.
    buffer.clear(12);
    EXPECT_EQ(buffer.lastAction().number, 12);
    EXPECT_EQ(buffer.lastAction().axes[0], 2047);
    EXPECT_EQ(buffer.add(actionOf(kA, 0, 0))->number, 12);
    EXPECT_EQ(buffer.add(actionOf(kA, 0, 0))->number, 13);
    EXPECT_EQ(buffer.size(), 2);
}
