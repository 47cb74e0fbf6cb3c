/*
 * Checks three fixed curves that read static sample tables, and one curve that samples a function
 * handed to it. The static tables outlive a single test, so a test that inspects one calls init
 * first and does not depend on what ran before. Lookups are tested on samples, between them, at
 * the ends of the range, outside it and, for the fixed curves, on NaN.
 */
#include "game/ai/AIBase/curves/ShapingCurves.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn::qz::ai;

namespace {

// The expected samples are written with about six digits, so they can only match within a
// tolerance.
constexpr float kTol = 1e-6f;

struct Row {
    int i;
    float value;
};

// The assertion on a null table returns from this helper alone, before anything is indexed; the
// calling test continues. Indices are not checked, so a row must stay within 0 to 100.
void expectRows(const float* table, std::initializer_list<Row> rows, const char* curve)
{
    ASSERT_NE(table, nullptr) << curve;
    for (const Row& r : rows)
        EXPECT_NEAR(table[r.i], r.value, kTol) << curve << " sample " << r.i;
}

float square(float x) { return x * x; }

} // namespace

TEST(ShapingCurves, TablesHoldTheFixedSamples)
{
    SCurve::init();
    JCurve::init();
    DecleiningSlopeCurve::init();
    expectRows(SCurve::curveValues,
               {{0, 0.0f}, {1, 0.00224939f}, {10, 0.0171289f}, {25, 0.0872565f}, {50, 0.5f},
                {75, 0.912744f}, {99, 0.997751f}, {100, 1.0f}},
               "S");
    // The S curve is point symmetric about its middle: samples 25 and 75, 0.0872565 and 0.912744,
    // add up to 1 within the tolerance.
    for (int i = 1; i < 100; ++i)
        EXPECT_NEAR(SCurve::curveValues[i] + SCurve::curveValues[100 - i], 1.0f, kTol) << i;
    expectRows(JCurve::curveValues, {{0, 0.0f}, {50, 0.015625f}, {90, 0.531441f}, {99, 0.94148f}, {100, 1.0f}},
               "J");
    expectRows(DecleiningSlopeCurve::curveValues,
               {{0, 0.0f}, {18, 0.526358f}, {19, 0.551246f}, {24, 0.666666f}, {50, 0.894737f},
                {99, 0.998937f}, {100, 1.0f}},
               "declining slope");
}

TEST(ShapingCurves, FixedCurvesAtTheirEdges)
{
    struct Case {
        float (*curve)(float);
        float x, expected;
        const char* what;
    };
    const float nan = std::nanf("");
    // An x of 0.105 lies midway between samples 10 and 11, so their mean, about 0.018369, is
    // expected. Above 1 the S and declining slope curves stay at 1, but J follows 1.01 + 0.01 * (x
    // - 1): 1.5 gives 1.015.
    const Case cases[] = {
        {SCurve::calculate, 0.0f, 0.0f, "S(0)"},
        {SCurve::calculate, 0.5f, 0.5f, "S(0.5)"},
        {SCurve::calculate, 1.0f, 1.0f, "S(1)"},
        {SCurve::calculate, -0.1f, 0.0f, "S(-0.1)"},
        {SCurve::calculate, 7.0f, 1.0f, "S(7)"},
        {SCurve::calculate, 0.105f, (0.0171289f + 0.0196096f) / 2, "S halfway 10-11"},
        {SCurve::calculate, nan, 0.0f, "S(NaN)"},
        {JCurve::calculate, 1.0f, 1.0f, "J(1)"},
        {JCurve::calculate, 1.0001f, 1.010001f, "J(1.0001)"},
        {JCurve::calculate, 1.5f, 1.015f, "J(1.5)"},
        {JCurve::calculate, -2.0f, 0.0f, "J(-2)"},
        {JCurve::calculate, nan, 0.0f, "J(NaN)"},
        {DecleiningSlopeCurve::calculate, 0.185f, 0.538802f, "DS(0.185)"},
        {DecleiningSlopeCurve::calculate, 1.0f, 1.0f, "DS(1)"},
        {DecleiningSlopeCurve::calculate, 3.0f, 1.0f, "DS(3)"},
        {DecleiningSlopeCurve::calculate, nan, 0.0f, "DS(NaN)"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve(c.x), c.expected, 1e-5f) << c.what;
}

TEST(ShapingCurves, InitReplacesTheTableAndAnInstanceReleasesIt)
{
    SCurve::init();
    // Kept only to compare addresses; it must not be read after the next init, which replaces the
    // table.
    const float* before = SCurve::curveValues;
    SCurve::init();
    EXPECT_NE(SCurve::curveValues, before);
    EXPECT_NEAR(SCurve::curveValues[25], 0.0872565f, kTol);

    { SCurve instance; }
    // Destroying any instance clears the static pointer, so the table is gone for every user of
    // the curve.
    EXPECT_EQ(SCurve::curveValues, nullptr);
    // Without a table the curve fills one rather than read nothing.
    EXPECT_NEAR(SCurve::calculate(0.25f), 0.0872565f, kTol);
    EXPECT_NE(SCurve::curveValues, nullptr);
}

TEST(ShapingCurves, CustomCurveSamplesAndLookups)
{
    // 1 / 0.03 is 33.3, cut to 33 intervals, so the spacing becomes 1/33 and sample 33 falls
    // exactly on the maximum.
    CustomCurve curve(square, 0.0f, 1.0f, 0.03f);
    EXPECT_EQ(curve.count, 33);
    EXPECT_FLOAT_EQ(curve.samples[1], square(1.0f / 33));
    EXPECT_FLOAT_EQ(curve.calculate(1.0f, true), 1.0f);
    EXPECT_FLOAT_EQ(curve.calculate(1.0f, false), 1.0f);
    EXPECT_TRUE(std::isnan(curve.calculate(1.0001f, true)));
    EXPECT_TRUE(std::isnan(curve.calculate(1.0001f, false)));
    EXPECT_TRUE(std::isnan(curve.calculate(-0.0001f, false)));

    // Just below max: the line between samples 32 and 33.
    const float x = 0.999f;
    const float s32 = square(32.0f / 33), s33 = 1.0f;
    // The fraction of the last interval: 0.999 * 33 - 32 = 0.967. Without interpolation the lower
    // sample is taken, although the upper one is nearer.
    const float f = (x - 32.0f / 33) * 33;
    EXPECT_NEAR(curve.calculate(x, true), s32 + f * (s33 - s32), 1e-5f);
    EXPECT_FLOAT_EQ(curve.calculate(x, false), s32);

    CustomCurve copy(curve);
    EXPECT_NE(copy.samples, curve.samples);
    EXPECT_EQ(copy.count, 33);
    // Starts with another range and step, so the assignment has to replace those as well as the
    // samples.
    CustomCurve other(square, 0.0f, 2.0f, 1.0f);
    other = curve;
    EXPECT_NE(other.samples, curve.samples);
    EXPECT_FLOAT_EQ(other.calculate(0.5f, false), curve.calculate(0.5f, false));
}

TEST(ShapingCurves, CustomCurveOpenCasesStayInsideTheirSamples)
{
    CustomCurve wide(square, 0.0f, 1.0f, 5.0f); // step beyond the range: one interval
    EXPECT_EQ(wide.count, 1);
    // Only the ends 0 and 1 are sampled, so the line between them gives 0.5 where the function
    // itself gives 0.25.
    EXPECT_FLOAT_EQ(wide.calculate(0.5f, true), 0.5f);
    CustomCurve point(square, 2.0f, 2.0f, 0.1f);
    EXPECT_FLOAT_EQ(point.calculate(2.0f, true), 4.0f);
    EXPECT_TRUE(std::isnan(point.calculate(2.5f, true)));

    // Starts true so that the first call is seen to clear it; the second call shows that 0 sets it
    // again.
    bool nonNegative = true;
    EXPECT_FLOAT_EQ(wide.calculateEstimation(-2.0f, nonNegative), 2.0f);
    EXPECT_FALSE(nonNegative);
    EXPECT_FLOAT_EQ(wide.calculateEstimation(0.0f, nonNegative), 0.0f);
    EXPECT_TRUE(nonNegative);
}
