/*
 * Checks how a message sent through Debug is split into category and file name, filtered by kind
 * and category, and handed to the callback set for its kind. The fixture points every kind at one
 * capturing callback, which appends to a shared list, and the tests read that list or just watch
 * whether it grew. Switches and callbacks outlive a single test, so they are reset before and
 * after each one. The default callback is checked through stderr instead.
 */
#include "core/diagnostics/Debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn::mox2;

namespace {

// capture fills this by position, so the order of the fields matters: swapping two of the five
// strings would still compile and mix up their values.
struct Captured {
    DebugType kind;
    std::string category, fileName, expression, message, fullPath;
    int line;
};

// Handed out by reference, so that the callback, the fixture and the tests all work on the same
// list.
std::vector<Captured>& captured()
{
    static std::vector<Captured> list;
    return list;
}

void capture(DebugType kind, const std::string& category, const std::string& fileName, int line,
             const std::string& expression, const std::string& message, const std::string& fullPath)
{
    captured().push_back({kind, category, fileName, expression, message, fullPath, line});
}

// Each test starts from the start-up state with every kind captured.
class DebugChannel : public ::testing::Test {
protected:
    // turnOnAllDebug also drops the switches of single categories, so nothing set by an earlier
    // test can hide a message here.
    void SetUp() override
    {
        captured().clear();
        for (int k = 0; k < kDebugTypeCount; ++k) {
            turnOnAllDebug(k);
            setDebugCallback(static_cast<DebugType>(k), capture);
        }
    }
    // Puts defaultCallback back, so that messages sent after the test no longer land in the list.
    void TearDown() override
    {
        for (int k = 0; k < kDebugTypeCount; ++k) {
            turnOnAllDebug(k);
            setDebugCallback(static_cast<DebugType>(k), defaultCallback);
        }
    }

    // Emits one message and tells whether it reached the callback.
    static bool shown(DebugType kind, const std::string& path)
    {
        const size_t before = captured().size();
        // The Debug object is a temporary that ends with this statement, so the message has been
        // delivered or dropped before the size is read again.
        Debug(kind, path, 1, "") << "x";
        return captured().size() > before;
    }
};

} // namespace

TEST_F(DebugChannel, SplitsCategoryAndFileNameAtBackslashes)
{
    struct Case {
        std::string path, category, fileName;
    };
    // The file name is what follows the last backslash and the category is the part between the
    // last two: x\a\b\c.cpp gives b and c.cpp. Two backslashes in a row, or one at the start, give
    // an empty category. Slashes do not split, so a path without backslashes serves whole as both.
    const Case cases[] = {
        {"a\\b\\c", "b", "c"},
        {"x\\a\\b\\c.cpp", "b", "c.cpp"},
        {"b\\c", "b", "c"},
        {"core/world/Object.cpp", "core/world/Object.cpp", "core/world/Object.cpp"},
        {"\\c", "", "c"},
        {"a\\\\c", "", "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        captured().clear();
        Debug(DT_Info, c.path, 42, "") << "text " << 7;
        ASSERT_EQ(captured().size(), 1u);
        EXPECT_EQ(captured()[0].category, c.category);
        EXPECT_EQ(captured()[0].fileName, c.fileName);
        EXPECT_EQ(captured()[0].fullPath, c.path);
        EXPECT_EQ(captured()[0].line, 42);
        EXPECT_EQ(captured()[0].message, "text 7");
        EXPECT_EQ(captured()[0].kind, DT_Info);
    }
}

TEST_F(DebugChannel, SourcePathsAreRelativeToTheCheckoutAndSwitchByCategory)
{
    Debug(DT_Info, __FILE__, __LINE__, "") << "here";
    ASSERT_EQ(captured().size(), 1u);
    EXPECT_EQ(captured()[0].fullPath, "core/tests/DebugTest.cpp") << "the build maps the checkout's folder away";
    // The path has only forward slashes, so its category is the whole path and the switch silences
    // this one file.
    turnOffDebug(DT_Info, captured()[0].category);
    EXPECT_FALSE(shown(DT_Info, __FILE__));
    EXPECT_TRUE(shown(DT_Info, "core/Other.cpp"));
}

TEST_F(DebugChannel, PerCategorySwitchesWithDefaultOn)
{
    turnOffDebug(DT_Warning, "b");
    EXPECT_FALSE(shown(DT_Warning, "a\\b\\c"));
    EXPECT_TRUE(shown(DT_Warning, "a\\d\\c"));
    EXPECT_TRUE(shown(DT_Info, "a\\b\\c")) << "other kinds keep their own switches";
    EXPECT_TRUE(shown(DT_Warning, "a\\B\\c")) << "categories compare exactly";

    turnOnDebug(DT_Warning, "b");
    EXPECT_TRUE(shown(DT_Warning, "a\\b\\c"));
}

TEST_F(DebugChannel, PerCategorySwitchesWithDefaultOff)
{
    turnOffAllDebug(DT_Info);
    EXPECT_FALSE(shown(DT_Info, "a\\b\\c"));
    turnOnDebug(DT_Info, "b");
    EXPECT_TRUE(shown(DT_Info, "a\\b\\c"));
    EXPECT_FALSE(shown(DT_Info, "a\\d\\c"));
    turnOffDebug(DT_Info, "b");
    EXPECT_FALSE(shown(DT_Info, "a\\b\\c"));
}

TEST_F(DebugChannel, AllSwitchesForgetCategories)
{
    turnOffDebug(DT_Error, "b");
    turnOffDebug(DT_Error, "d");
    // Both categories must come back from a single call; resetting only the default would leave
    // them off.
    turnOnAllDebug(DT_Error);
    EXPECT_TRUE(shown(DT_Error, "a\\b\\c"));
    EXPECT_TRUE(shown(DT_Error, "a\\d\\c"));

    turnOffAllDebug(DT_Error);
    turnOnDebug(DT_Error, "b");
    // The switch for b was turned on after the first call, so the second has to forget it as well
    // as set the default.
    turnOffAllDebug(DT_Error);
    EXPECT_FALSE(shown(DT_Error, "a\\b\\c"));
}

TEST_F(DebugChannel, NullCallbackDropsTheKind)
{
    setDebugCallback(DT_Log, nullptr);
    // Even a category that is switched on stays silent when its kind has no callback.
    turnOnDebug(DT_Log, "b");
    EXPECT_FALSE(shown(DT_Log, "a\\b\\c"));
    EXPECT_TRUE(shown(DT_Debug, "a\\b\\c"));
}

TEST_F(DebugChannel, KindsOutsideTheTablesAreIgnored)
{
    // Covers values close to the valid kinds and far from them, on both sides, so a check of only
    // one bound would show.
    for (int kind : {-1, 6, 1000, -2147483647}) {
        SCOPED_TRACE(kind);
        turnOffAllDebug(kind);
        turnOffDebug(kind, "b");
        turnOnDebug(kind, "b");
        turnOnAllDebug(kind);
        setDebugCallback(static_cast<DebugType>(kind), nullptr);
        EXPECT_FALSE(shown(static_cast<DebugType>(kind), "a\\b\\c"));
        EXPECT_STREQ(debugTypeName(static_cast<DebugType>(kind)), "");
    }
    // A call above that wrote to a wrong entry could have silenced a real kind, so each one is
    // tried again.
    for (int k = 0; k < kDebugTypeCount; ++k)
        EXPECT_TRUE(shown(static_cast<DebugType>(k), "a\\b\\c")) << k;
}

TEST_F(DebugChannel, DefaultCallbackWritesOneLineAndABlankLineToStderr)
{
    struct Case {
        DebugType kind;
        std::string expected;
    };
    // Every case passes the expression x > 0, but only DT_Assert prints it, in brackets before the
    // message.
    const Case cases[] = {
        {DT_Debug, "a\\b\\c(12): Debug: b: hello\n\n"},
        {DT_Info, "a\\b\\c(12): Info: b: hello\n\n"},
        {DT_Warning, "a\\b\\c(12): Warning: b: hello\n\n"},
        {DT_Assert, "a\\b\\c(12): Assert: b: (x > 0) hello\n\n"},
        {DT_Error, "a\\b\\c(12): Error: b: hello\n\n"},
        {DT_Log, "a\\b\\c(12): Log: b: hello\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        setDebugCallback(c.kind, defaultCallback);
        // Capturing has to start before the message is sent, and GetCapturedStderr ends it, so
        // each case needs its own pair.
        testing::internal::CaptureStderr();
        Debug(c.kind, "a\\b\\c", 12, "x > 0") << "hello";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }

    testing::internal::CaptureStderr();
    // Called directly because Debug drops kind 9 before any callback sees it. The kind's name is
    // empty, which leaves the two colons with a space between them.
    defaultCallback(static_cast<DebugType>(9), "cat", "f", 3, "e", "m", "p");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "p(3): : cat: m\n\n");
}
