// The regulators beside the single-precision model of control_oracle.py:
// the clamped pass-throughs, the level-driven angle regulators, the
// learning regulator's first steps, a stopped clock, and the segment
// intersections.
#include <gtest/gtest.h>

#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIPlanInterpreter/ControlFunctions.h"

namespace {

using namespace vorn::qz::ai;
using vorn::mox2::Pos2;

// Checks the control functions on plain numbers, without a bot or a vehicle. The regulators adjust
// an output passed by reference and read the elapsed time from the AI timer, which the fixture
// replaces with a settable one. Since they build on the previous output, the tests reset it
// wherever a fresh result is wanted and keep it where several steps belong together. The segment
// intersection at the end needs no clock and is checked by a table.
class ControlFunctions : public ::testing::Test {
protected:
    class Timer : public knowledgetest::FakeAITimer {
    public:
        float getTimeIncrease() override { return increase; }
        // Half a second per step unless a test changes it; the expected rates and outputs below
        // are worked out with this value.
        float increase = 0.5f;
    } timer;
};

TEST_F(ControlFunctions, PassThroughsClampToTheUnitRange)
{
    // The output is value less reference, held to -1..1: 0.25 - 0.5 passes as -0.25, while 3 - 1 =
    // 2 becomes 1. The remaining arguments have no influence on these results.
    struct Case {
        float value, reference, expected;
    };
    for (const Case& c : {Case{0.25f, 0.5f, -0.25f}, Case{3.0f, 1.0f, 1.0f}, Case{-3.0f, -1.5f, -1.0f}}) {
        // Lies outside the range, so an output left untouched would show.
        float out = 7.0f;
        simpleReg(c.value, c.reference, 99.0f, out);
        EXPECT_EQ(out, c.expected);
        changeReg(c.value - c.reference, 5.0f, 5.0f, 5.0f, 5.0f, out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(ControlFunctions, LevelDrivenAngleRegulators)
{
    // internalAngle: (error, level, step, rate) -> output from 0.
    struct Case {
        float error, level, step, rate, expected;
    };
    // The change is -factor x step x size of the error, where the factor grows with the level: at
    // level 3 it is 45.83662, so the output falls by about 0.046. The row with error -0.1 expects
    // a fall as well, so the error's sign does not turn the change round.
    const Case cases[] = {
        {0.1f, 0.4f, 0.01f, -1.0f, 0.0f},                   // opening, below half a level: unchanged
        {0.1f, 0.7f, 0.01f, -1.0f, -0.57295775f * 0.01f * 0.1f},
        {0.1f, 3.0f, 0.01f, -1.0f, -45.83662f * 0.01f * 0.1f},
        {0.1f, 0.4f, 0.01f, 1.0f, -28.647888f * 0.01f * 0.1f}, // closing: no dead zone
        {-0.1f, 5.0f, 0.01f, -1.0f, -85.943665f * 0.01f * 0.1f},
        {0.5f, 9.0f, 1.0f, -1.0f, -1.0f},                      // clamped
    };
    for (const Case& c : cases) {
        // Set back for each row because the regulator changes the output it is given.
        float out = 0.0f;
        internalAngle(c.error, c.level, c.step, c.rate, out);
        EXPECT_FLOAT_EQ(out, c.expected) << c.error << " " << c.level << " " << c.rate;
    }

    // The limit over its scale (8 / 2 = 4 levels) outweighs a small error:
    // predicted 0.01, step 0.5 x 1 x +1, opening -> factor 57.295776.
    float out = 0.0f;
    // The expected output is about -0.29, well inside the clamp, so the factor itself is what gets
    // compared.
    updateAngleOuterLimit(0.01f, 0.0f, out, 1.0f, 0.0f, 1.0f, -8.0f, 2.0f);
    EXPECT_FLOAT_EQ(out, -57.295776f * 0.5f * 0.01f);
    // The error's rate (0.2 / 0.5 = 0.4 per second, over 0.25 = 1.6 levels)
    // with a closing error: factor 57.295776.
    out = 0.0f;
    // A closing error reaches at 1.6 levels the factor that an opening one had at 4 levels above.
    updateAngleAccelerationLimit(0.01f, 0.2f, out, 1.0f, 0.0f, 100.0f, 0.25f);
    EXPECT_FLOAT_EQ(out, -57.295776f * 0.5f * 0.01f);
}

TEST_F(ControlFunctions, TheLearningRegulatorPushesTowardTheTarget)
{
    // The regulator's whole memory, held by the caller: the three calls below pass the same
    // variables, so each starts from what the one before left.
    float previous = 0.0f, previousRate = 0.0f, output = 0.0f, estimate = 5.0f, lastStep = 0.0f;
    regulator(10.0f, 0.0f, previous, previousRate, output, estimate, 0.5f, lastStep);
    // At rest the predicted travel is 0 and the residual has the error's
    // sign: step 0.5, output lastStep - step.
    EXPECT_FLOAT_EQ(output, -0.5f);
    EXPECT_FLOAT_EQ(lastStep, 0.5f);
    EXPECT_EQ(previous, 0.0f);
    EXPECT_EQ(estimate, 5.0f) << "no sample is taken while the output is 0";
    // The value falls from 0 to -1 in half a second. The rate is previous less current over the
    // time, hence +2.
    regulator(10.0f, -1.0f, previous, previousRate, output, estimate, 0.5f, lastStep);
    EXPECT_EQ(previous, -1.0f);
    EXPECT_FLOAT_EQ(previousRate, 2.0f);
    // The sample (2 - 0) / 0.5 / -0.5 = -8 is within twice the estimate.
    EXPECT_FLOAT_EQ(estimate, 0.2f * -8.0f + 0.8f * 5.0f);
    // The estimate is now 2.4, so the bound for the next sample has shrunk from 10 to 4.8.
    const float kept = estimate;
    regulator(10.0f, -1.0f, previous, previousRate, output, estimate, 0.5f, lastStep);
    EXPECT_EQ(estimate, kept) << "a sample beyond twice the estimate is dropped";
}

TEST_F(ControlFunctions, AStoppedClockLeavesEveryRegulatorAlone)
{
    // Covers a clock that stands still and one that runs backwards; neither gives a usable time to
    // divide by.
    for (float dt : {0.0f, -0.1f}) {
        timer.increase = dt;
        // One output goes through all the calls, so a change made by any of them shows in the
        // check at the end.
        float out = 0.3f;
        updateLinear(10.0f, 0.0f, 1.0f, out, -1.0f, 0.5f, 1.0f);
        updateLinearDebug(10.0f, 0.0f, 1.0f, out, -1.0f, 0.5f, 1.0f);
        updateAngle(1.0f, 0.1f, out, 1.0f, 0.5f, 1.0f);
        updateAngleDebug(1.0f, 0.1f, out, 1.0f, 0.5f, 1.0f);
        updateAngleOuterLimit(1.0f, 0.1f, out, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f);
        updateAngleAccelerationLimit(1.0f, 0.1f, out, 1.0f, 0.5f, 1.0f, 1.0f);
        float previous = 1.0f, rate = 0.0f, estimate = 1.0f, last = 0.0f;
        regulator(10.0f, 0.0f, previous, rate, out, estimate, 1.0f, last);
        EXPECT_EQ(out, 0.3f) << dt;
        // The regulator was given the value 0, so the 1 still stored here shows that its memory
        // did not advance either.
        EXPECT_EQ(previous, 1.0f);
    }
}

TEST_F(ControlFunctions, SegmentIntersections)
{
    // The axis tells which coordinate a segment runs along, 0 for x and 1 for y. Equal axes ask
    // for an overlap, different ones for a crossing.
    struct Case {
        const char* name;
        Pos2 aStart, aEnd, bStart, bEnd;
        int axisA, axisB;
        bool result, collinear;
        Pos2 first, second;
    };
    // An overlap runs from the larger start to the smaller end: 0..10 and 4..14 give 4..10.
    // Touching is not symmetric: B starting at A's end yields that point twice, while B ending at
    // A's start yields nothing. A crossing exactly at an end counts.
    const Case cases[] = {
        {"overlap on x", {0, 1}, {10, 1}, {4, 1}, {14, 1}, 0, 0, true, true, {4, 1}, {10, 1}},
        {"B inside A on y", {2, 0}, {2, 10}, {2, 3}, {2, 6}, 1, 1, true, true, {2, 3}, {2, 6}},
        {"B starts before A", {0, 1}, {10, 1}, {-5, 1}, {3, 1}, 0, 0, true, true, {0, 1}, {3, 1}},
        {"B ends at A's start", {0, 1}, {10, 1}, {-5, 1}, {0, 1}, 0, 0, false, false, {}, {}},
        {"B starts at A's end", {0, 1}, {10, 1}, {10, 1}, {12, 1}, 0, 0, true, true, {10, 1}, {10, 1}},
        {"B not along the axis", {0, 1}, {10, 1}, {4, 1}, {6, 2}, 0, 0, false, false, {}, {}},
        {"crossing", {0, 5}, {10, 5}, {3, 0}, {3, 8}, 0, 1, true, false, {3, 5}, {}},
        {"crossing at an end", {4, 0}, {4, 10}, {0, 10}, {4, 10}, 1, 0, true, false, {4, 10}, {}},
        {"passing by", {0, 5}, {10, 5}, {3, 6}, {3, 8}, 0, 1, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pos2 first(-1, -1), second(-1, -1);
        // Begins as the wrong answer, so a successful call has to set it.
        bool collinear = !c.collinear;
        ASSERT_EQ(getLineIntersections(c.aStart, c.aEnd, c.bStart, c.bEnd, first, second, collinear, c.axisA,
                                       c.axisB),
                  c.result);
        // Without an intersection the points and the flag are not compared.
        if (!c.result)
            continue;
        EXPECT_EQ(collinear, c.collinear);
        EXPECT_EQ(first.x, c.first.x);
        EXPECT_EQ(first.y, c.first.y);
        // A crossing has a single point; the second is compared for overlaps alone.
        if (c.collinear) {
            EXPECT_EQ(second.x, c.second.x);
            EXPECT_EQ(second.y, c.second.y);
        }
    }
}

} // namespace
