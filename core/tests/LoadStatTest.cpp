/*
 * Checks the counters of LoadStat, the percentage made from them and the callback that reports its
 * changes. Each test works on a LoadStat of its own, and the callback test counts calls through a
 * variable shared with the plain function it registers.
 */
#include "core/diagnostics/LoadStat.h"

#include <gtest/gtest.h>

using namespace vorn::mox2;

namespace {
// Outlives each test, so a test that reads it must set it to zero first.
int g_calls = 0;
void countCall()
{
    ++g_calls;
}
} // namespace

TEST(LoadStat, StartsEmptyAndTheGlobalLivesForever)
{
    ASSERT_NE(loadStat(), nullptr);
    EXPECT_EQ(loadStat(), loadStat());
    LoadStat s;
    EXPECT_EQ(s.getLoadCounter(), 0u);
    EXPECT_EQ(s.getExpectedTotal(), 0u);
    EXPECT_EQ(s.getFilesOpened(), 0u);
    EXPECT_EQ(s.getFileLookups(), 0u);
    EXPECT_FALSE(s.getOutputLoadStats());
    s.setOutputLoadStats(true);
    EXPECT_TRUE(s.getOutputLoadStats());
}

TEST(LoadStat, WithoutCallbackOnlyCounts)
{
    LoadStat s;
    // With no callback registered the name is dropped, and the getter gives an empty string.
    s.setCurrentFile("levels/a.rfa");
    EXPECT_EQ(s.getCurrentFile(), "");
    s.incLoadCounter(100);
    s.incLoadCounter(28);
    s.incFilesOpened();
    s.incFileLookups();
    s.incFileLookups();
    EXPECT_EQ(s.getLoadCounter(), 128u);
    EXPECT_EQ(s.getFilesOpened(), 1u);
    EXPECT_EQ(s.getFileLookups(), 2u);

    s.resetLoadStats();
    EXPECT_EQ(s.getLoadCounter(), 0u);
    EXPECT_EQ(s.getFilesOpened(), 0u);
    EXPECT_EQ(s.getFileLookups(), 0u);
}

TEST(LoadStat, UnknownTotalCyclesADummyPercentage)
{
    LoadStat s;
    // Asking for the percentage moves it on by 4, so it is not a plain read: call 1 gives 4 and
    // call 25 gives 100.
    for (int i = 1; i <= 25; ++i)
        EXPECT_FLOAT_EQ(s.getLoadPercent(), 4.0f * i) << i;
    EXPECT_FLOAT_EQ(s.getLoadPercent(), 0.0f); // 26 * 4 would pass 100
    EXPECT_FLOAT_EQ(s.getLoadPercent(), 4.0f);
    s.resetLoadStats();
    EXPECT_FLOAT_EQ(s.getLoadPercent(), 4.0f);
}

TEST(LoadStat, KnownTotalGivesTheShareAndGrowsWhenPassed)
{
    LoadStat s;
    s.setExpectedTotal(1000);
    s.incLoadCounter(250);
    EXPECT_FLOAT_EQ(s.getLoadPercent(), 25.0f);
    // The counter reaches 250 + 950 = 1200, past the total of 1000. The total is raised to 1200,
    // which keeps the share at 100 percent.
    s.incLoadCounter(950);
    EXPECT_FLOAT_EQ(s.getLoadPercent(), 100.0f);
    EXPECT_EQ(s.getExpectedTotal(), 1200u);
}

TEST(LoadStat, CallbackFiresOnlyOnMoreThanOnePointOfChange)
{
    LoadStat s;
    g_calls = 0;
    s.registerLoadCallback(countCall);
    s.setExpectedTotal(1000);
    s.setCurrentFile("menu/a.txt");
    EXPECT_EQ(s.getCurrentFile(), "menu/a.txt");

    s.incLoadCounter(100); // -1 -> 10
    EXPECT_EQ(g_calls, 1);
    s.incLoadCounter(9); // 10 -> 10.9
    EXPECT_EQ(g_calls, 1);
    s.incLoadCounter(2); // 10 -> 11.1
    EXPECT_EQ(g_calls, 2);

    // Reports 100 percent five times, then stays at 100 until a reset.
    s.unregisterLoadCallback();
    EXPECT_EQ(g_calls, 7);
    // The total is brought down to what was really counted: 100 + 9 + 2 = 111.
    EXPECT_EQ(s.getExpectedTotal(), 111u);
    EXPECT_FLOAT_EQ(s.getLoadPercent(), 100.0f);
    s.incLoadCounter(5);
    EXPECT_EQ(g_calls, 7);
    // With no callback left, a second call reports nothing.
    s.unregisterLoadCallback();
    EXPECT_EQ(g_calls, 7);
    s.resetLoadStats();
    EXPECT_FLOAT_EQ(s.getLoadPercent(), 4.0f);
}
