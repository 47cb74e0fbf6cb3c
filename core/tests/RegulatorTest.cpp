#include "core/system/Regulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorn::mox2;

namespace {
constexpr float kStep = 1.0f / 64.0f; // four steps pass the 1/20 s period
constexpr float kPeriod = 0.05f;      // one step per period
} // namespace

TEST(Regulator, ZeroReferenceReturnsZeroAndCollectsNothing)
{
    Regulator r(0.0f);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(r.update(40.0f, kStep), 0.0f);
    r.setRefInput(-5.0f);
    EXPECT_EQ(r.update(40.0f, kStep), 0.0f);

    // Nothing was accumulated: the first period ramps as on a fresh regulator.
    r.setRefInput(50.0f);
    EXPECT_FLOAT_EQ(r.update(50.0f, kStep), 206.25f);
}

TEST(Regulator, FirstPeriodRampsFromTheOutputTowardsTheLastApplied)
{
    Regulator r(50.0f);
    EXPECT_FLOAT_EQ(r.update(50.0f, kStep), 206.25f);
    EXPECT_FLOAT_EQ(r.update(50.0f, kStep), 112.5f);
    EXPECT_FLOAT_EQ(r.update(50.0f, kStep), 18.75f);
    // The fourth call runs the update: no error, so the output stays 300.
    EXPECT_FLOAT_EQ(r.update(50.0f, kStep), 300.0f);
    EXPECT_FLOAT_EQ(r.update(50.0f, kStep), 300.0f) << "last applied and output now agree";
}

TEST(Regulator, PidStepOnTheAveragedMeasurement)
{
    struct Case {
        float measurement, expected;
    };
    // Reference 100, accumulated time 1/16 s: pid = 3 (e + e a / 0.5 + 0.05 (avg - 100) / a).
    const Case cases[] = {
        {50.0f, 251.25f}, // e = 50: pid 48.75
        {60.0f, 272.7f},  // averaged 60 counts as 72: e = 28, pid 27.3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measurement);
        Regulator r(100.0f);
        for (int i = 0; i < 3; ++i)
            r.update(c.measurement, kStep);
        EXPECT_NEAR(r.update(c.measurement, kStep), c.expected, 1e-3f);
    }
}

TEST(Regulator, OutputStaysWithinItsBounds)
{
    Regulator low(1000.0f);
    EXPECT_EQ(low.update(0.0f, kPeriod), 20.0f);

    Regulator high(10.0f);
    for (int i = 0; i < 3; ++i)
        high.update(1000.0f, kStep);
    EXPECT_EQ(high.update(1000.0f, kStep), 1000.0f);

    Regulator nan(10.0f);
    EXPECT_EQ(nan.update(std::numeric_limits<float>::quiet_NaN(), kPeriod), 20.0f);
}

TEST(Regulator, SmallChangesAreHeldWhileTheErrorIsSmall)
{
    Regulator r(50.0f);
    EXPECT_FLOAT_EQ(r.update(50.0f, kPeriod), 300.0f);
    // Error 1 (under 5 % of 50); the PID would move the output by 0.3.
    EXPECT_FLOAT_EQ(r.update(49.0f, kPeriod), 300.0f);
    // Error 30, the third update in the band: the history restarts and the
    // PID step of 3 (30 + 1.5 / 0.5 - 29) = 12 is applied.
    EXPECT_NEAR(r.update(20.0f, kPeriod), 288.0f, 1e-3f);
}

TEST(Regulator, ThreeUpdatesInTheBandRecentre)
{
    Regulator r(50.0f);
    r.update(50.0f, kPeriod);
    r.update(50.0f, kPeriod);
    EXPECT_EQ(r.getHistoryWritePos(), 2);
    r.update(50.0f, kPeriod);
    EXPECT_FLOAT_EQ(r.getErrorBand(), 0.0f);
    EXPECT_FLOAT_EQ(r.getBaseOutput(), 300.0f);
    EXPECT_EQ(r.getHistoryWritePos(), 1) << "history restarted before the third PID step";
}

TEST(Regulator, ThreeUpdatesClearlyOutsideTheBandRecentre)
{
    Regulator r(100.0f);
    EXPECT_NEAR(r.update(0.0f, kPeriod), 270.0f, 1e-3f);
    EXPECT_EQ(r.update(0.0f, kPeriod), 20.0f);
    EXPECT_EQ(r.update(0.0f, kPeriod), 20.0f);
    EXPECT_NEAR(r.getErrorBand(), 100.0f, 1e-3f);
    EXPECT_NEAR(r.getBaseOutput(), (300.0f + 270.0f + 20.0f) / 3.0f, 1e-3f);
    EXPECT_EQ(r.getHistoryWritePos(), 1);
}

TEST(Regulator, IntegralCoversTheLast31Samples)
{
    Regulator r(0.0f);
    for (int i = 1; i <= 31; ++i)
        r.updatePIDRegulator(-static_cast<float>(i), 1.0f); // sample i
    EXPECT_FLOAT_EQ(r.getIntegral(), 496.0f);
    EXPECT_EQ(r.getHistoryReadPos(), 0);

    r.updatePIDRegulator(-32.0f, 1.0f);
    EXPECT_EQ(r.getHistoryWritePos(), 0);
    EXPECT_EQ(r.getHistoryReadPos(), 1);
    EXPECT_FLOAT_EQ(r.getIntegral(), 496.0f + 32.0f - 1.0f);
}

TEST(Regulator, PidTermsAndZeroTimeStep)
{
    Regulator r(10.0f);
    // e = 4, integral 4 * 0.5, derivative 0.05 * (6 - 10) / 0.5.
    EXPECT_FLOAT_EQ(r.updatePIDRegulator(6.0f, 0.5f), 3.0f * (4.0f + 2.0f / 0.5f - 0.4f));
    // No time has passed: no derivative and no new integral.
    const float pid = r.updatePIDRegulator(8.0f, 0.0f);
    EXPECT_TRUE(std::isfinite(pid));
    EXPECT_FLOAT_EQ(pid, 3.0f * (2.0f + 2.0f / 0.5f));
}
