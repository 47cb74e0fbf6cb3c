/*
 * Runs the console through keyed replacement, expiry and group switching. Each test feeds a new
 * Message_Console with add_message and compares what get_lines returns: a header and the live
 * lines of each active group. Expiry is measured on a clock that the tests move with tick. For
 * inactive groups they read m_lines through get_group, because messages are stored there without
 * being shown.
 */
#include "reflection/consoles/MessageConsole.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorn::mox2::Message_Console;

namespace {

std::vector<std::string> lines(Message_Console& c) {
    std::vector<std::string> out;
    c.get_lines(out);
    return out;
}

using Lines = std::vector<std::string>;

TEST(MessageConsole, KeysReplaceLinesByAddressAndNumber) {
    Message_Console c;
    // Named arrays are distinct objects, so their addresses differ; two equal string literals
    // might share one.
    static const char keyA[] = "src";
    static const char keyB[] = "src"; // equal text, other address
    c.set_is_group_active("net", true);
    // A null key matches nothing, so equal messages with number 0 pile up.
    c.add_message("net", "one", 10.f, nullptr, 0);
    c.add_message("net", "one", 10.f, nullptr, 0);
    c.add_message("net", "first", 10.f, keyA, 1);
    c.add_message("net", "second", 10.f, keyA, 1);
    c.add_message("net", "other number", 10.f, keyA, 2);
    c.add_message("net", "other address", 10.f, keyB, 1);
    c.add_message("ai", "same key elsewhere", 10.f, keyA, 1);
    EXPECT_EQ(lines(c), (Lines{"------ net ------", "one", "one", "second", "other number", "other address"}));
    ASSERT_NE(c.get_group("ai"), nullptr);
    EXPECT_EQ(c.get_group("ai")->m_lines.size(), 1u);
    EXPECT_FALSE(c.is_group_active("ai"));
}

TEST(MessageConsole, ReplacedLineTakesTheLaterExpiry) {
    Message_Console c;
    static const char key[] = "k";
    c.set_is_group_active("g", true);
    c.add_message("g", "old", 1.f, key, 0);
    c.tick(0.5f);
    c.add_message("g", "new", 1.f, key, 0);
    c.tick(1.0f); // 1.5: the first expiry has passed, the second not
    EXPECT_EQ(lines(c), (Lines{"------ g ------", "new"}));
}

TEST(MessageConsole, ExpiryAndGroups) {
    Message_Console c;
    c.set_is_group_active("empty", true);
    EXPECT_EQ(lines(c), (Lines{"------ empty ------"}));

    EXPECT_FALSE(c.is_group_active("nobody"));
    EXPECT_EQ(c.get_group("nobody"), nullptr);

    c.set_is_group_active("g", true);
    c.add_message("g", "at two", 2.f, nullptr, 0);
    c.add_message("g", "at one", 1.f, nullptr, 0);
    c.add_message("hidden", "never shown", 1.f, nullptr, 0);
    c.tick(2.0f);
    // Exactly at its expiry a line is still shown; past it, it is gone.
    EXPECT_EQ(lines(c), (Lines{"------ empty ------", "------ g ------", "at two"}));
    // Only 2 seconds have passed, so it was the get_lines call that dropped this expired line, in
    // an inactive group too.
    EXPECT_TRUE(c.get_group("hidden")->m_lines.empty());
    c.tick(0.25f);
    EXPECT_EQ(lines(c), (Lines{"------ empty ------", "------ g ------"}));

    c.set_is_group_active("g", false);
    EXPECT_EQ(lines(c), (Lines{"------ empty ------"}));
}

TEST(MessageConsole, AddingCollectsExpiredLinesAfterFiveSeconds) {
    Message_Console c;
    c.add_message("g", "short", 1.f, nullptr, 0);
    // At 4 the line that expired at 1 is still stored; at 5.5 the next add drops it, leaving "a"
    // and "b". Calling lines() in between would drop it early and spoil the test.
    c.tick(4.f);
    c.add_message("g", "a", 100.f, nullptr, 0);
    EXPECT_EQ(c.get_group("g")->m_lines.size(), 2u); // no collection yet
    c.tick(1.5f);
    c.add_message("g", "b", 100.f, nullptr, 0);
    EXPECT_EQ(c.get_group("g")->m_lines.size(), 2u); // "short" collected
}

} // namespace
