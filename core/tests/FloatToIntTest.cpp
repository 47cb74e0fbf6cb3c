/*
 * Checks clampedInt, which truncates a floating-point value toward zero, returns the nearer bound
 * when the value lies outside the range, and returns a chosen value for NaN. It is called with
 * explicit bounds, or without them to use the whole range of the target type. The values sit close
 * to the limits, where float and double round differently.
 */
#include "core/math/FloatToInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace vorn::mox2;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

} // namespace

TEST(FloatToInt, InsideTheRangeItIsTheCastAndOutsideItTheBound)
{
    struct Case {
        float value;
        int low, high, nan;
        int expected;
    };
    const Case cases[] = {
        // Inside: truncation toward zero, as the cast.
        {0.0f, 0, 14, 0, 0},
        {4.5f, 0, 14, 0, 4},
        {13.999f, 0, 14, 0, 13},
        {-2.7f, -10, 10, 0, -2},
        {-0.5f, 0, 14, 0, 0},
        // At and past the bounds: the bound.
        {14.0f, 0, 14, 0, 14},
        {14.5f, 0, 14, 0, 14},
        {1e8f, 0, 14, 0, 14},
        {1e30f, 0, 14, 0, 14},
        {kMax, 0, 14, 0, 14},
        {kInf, 0, 14, 0, 14},
        {-1e30f, 0, 14, 0, 0},
        {-kMax, 0, 14, 0, 0},
        {-kInf, 0, 14, 0, 0},
        {-1.5f, 1, 14, 0, 1},
        // Not a number: the caller's value.
        {kNaN, 0, 14, 0, 0},
        {kNaN, 0, 14, 14, 14},
        {-kNaN, -5, 5, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(clampedInt<int>(c.value, c.low, c.high, c.nan), c.expected);
    }
}

TEST(FloatToInt, TheWholeRangeSaturatesForEveryWidth)
{
    const int iMax = std::numeric_limits<int>::max();
    const int iMin = std::numeric_limits<int>::min();
    // Floats just below 2^31 are 128 apart, so the next one up is 2^31 itself, which no longer
    // fits an int and gives the maximum.
    EXPECT_EQ(clampedInt<int>(2147483520.0f), 2147483520); // the largest float below 2^31
    EXPECT_EQ(clampedInt<int>(2147483648.0f), iMax);
    EXPECT_EQ(clampedInt<int>(-2147483648.0f), iMin);
    EXPECT_EQ(clampedInt<int>(-1e30f), iMin);
    EXPECT_EQ(clampedInt<int>(kInf), iMax);
    EXPECT_EQ(clampedInt<int>(kNaN), 0);
    EXPECT_EQ(clampedInt<int>(kNaN, 7), 7);
    // These literals are doubles, which hold 2147483647 exactly; as a float it would round up to
    // 2^31.
    EXPECT_EQ(clampedInt<int>(2147483647.0), iMax);
    EXPECT_EQ(clampedInt<int>(2147483646.9), 2147483646);
    EXPECT_EQ(clampedInt<int>(-2147483648.9), iMin);

    EXPECT_EQ(clampedInt<unsigned>(-1.0f), 0u);
    // Truncation gives 0 here, so the value is in range although it is negative.
    EXPECT_EQ(clampedInt<unsigned>(-0.9f), 0u);
    EXPECT_EQ(clampedInt<unsigned>(4294967040.0f), 4294967040u);
    EXPECT_EQ(clampedInt<unsigned>(1e30f), std::numeric_limits<unsigned>::max());

    // 255.9 truncates to 255 and fits, while 300 has to be clamped: a plain cast of a value that
    // does not fit is undefined.
    EXPECT_EQ(clampedInt<std::uint8_t>(255.9f), 255);
    EXPECT_EQ(clampedInt<std::uint8_t>(300.0f), 255);
    EXPECT_EQ(clampedInt<std::int16_t>(-1e9f), std::numeric_limits<std::int16_t>::min());

    // This is 2^63 - 2^39, the largest float below 2^63.
    EXPECT_EQ(clampedInt<long long>(9.2233715e18f), 9223371487098961920LL);
    EXPECT_EQ(clampedInt<long long>(9.3e18f), std::numeric_limits<long long>::max());
    EXPECT_EQ(clampedInt<long long>(-1e30), std::numeric_limits<long long>::min());
    // Above the signed 64-bit maximum but below 2^64, so a conversion by way of long long would
    // fail here.
    EXPECT_EQ(clampedInt<std::uint64_t>(1.8e19), 18000000000000000000ULL);
    EXPECT_EQ(clampedInt<std::uint64_t>(1e20), std::numeric_limits<std::uint64_t>::max());
}

TEST(FloatToInt, UsableInConstantExpressions)
{
    // A constant expression may not contain undefined behaviour, so this compiles only if 1e30 is
    // clamped without being cast to int first.
    static_assert(clampedInt<int>(1e30f, 0, 14, 0) == 14);
    static_assert(clampedInt<int>(3.9f) == 3);
    SUCCEED();
}
