// The random and over-time values that templates describe varying values
// with: the draw of each distribution kind and the raw values it consumes,
// key setting, clearing and regeneration of the curves, the curve read, and
// the text forms that scripts and console results use.

#include "reflection/values/ValueKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

using namespace vorn::mox2;

namespace {

// States whose next raw value gives a chosen uniform deviate.
constexpr std::int32_t kNextUSmallest = 746061395;  // raw 1: u = 2^-23
constexpr std::int32_t kNextUOne = 1401422252;      // raw 2^31 - 2: u = 1
constexpr std::int32_t kNextUHalf = 1581099984;     // u = 0.5 exactly
constexpr std::int32_t kNextUAboveHalf = 1446772521; // u = 0.5 + 2^-23

int rawValuesUsed(std::int32_t from, std::int32_t to)
{
    Random r;
    r.mState = from;
    for (int n = 0; n < 8; ++n) {
        if (r.mState == to)
            return n;
        r.getRaw();
    }
    return -1;
}

TEST(RandomDistributionDraw, EachKindConsumesItsRawValuesThenTheSign)
{
    struct Case {
        RandomDistribution d;
        int raws;
    };
    // Normal draws come in pairs below, so that no spare is left behind.
    const Case cases[] = {
        {{CRDNone, 2.5f, 0.0f, false}, 0},
        {{CRDNone, 2.5f, 0.0f, true}, 1},
        {{CRDUniform, 1.0f, 3.0f, false}, 1},
        {{CRDUniform, 1.0f, 3.0f, true}, 2},
        {{CRDExponential, 2.0f, 0.0f, false}, 1},
        {{CRDExponential, 2.0f, 0.0f, true}, 2},
        {{static_cast<ContRandDist>(7), 2.0f, 0.0f, true}, 1},
    };
    for (const Case& c : cases) {
        Random r;
        const float v = c.d.draw(r);
        EXPECT_EQ(rawValuesUsed(Random::kDefaultState, r.mState), c.raws) << c.d;
        EXPECT_TRUE(std::isfinite(v)) << c.d;
    }
    const RandomDistribution unknown{static_cast<ContRandDist>(7), 2.0f, 0.0f, false};
    Random r;
    EXPECT_EQ(unknown.draw(r), 0.0f);

    // Every test draws normals in pairs, so no spare is waiting here.
    // A normal draw: a fresh pair (two raw values, one kept as spare), then
    // the spare (none); the sign value comes after each.
    const RandomDistribution normal{CRDNormal, 1.0f, 0.5f, true};
    Random n;
    normal.draw(n);
    EXPECT_EQ(rawValuesUsed(Random::kDefaultState, n.mState), 3);
    const std::int32_t before = n.mState;
    normal.draw(n);
    EXPECT_EQ(rawValuesUsed(before, n.mState), 1);
}

TEST(RandomDistributionDraw, EdgeDeviatesAndTheSignRule)
{
    struct Case {
        std::int32_t state;
        RandomDistribution d;
        float expected;
    };
    const Case cases[] = {
        {kNextUOne, {CRDExponential, 3.0f, 0.0f, false}, 0.0f},
        {kNextUSmallest, {CRDExponential, 1.0f, 0.0f, false}, -std::log(1.0f / 8388608.0f)},
        {kNextUOne, {CRDUniform, 2.0f, 6.0f, false}, 6.0f},
        {kNextUSmallest, {CRDUniform, 6.0f, 2.0f, false}, 6.0f - 4.0f / 8388608.0f},
        {kNextUHalf, {CRDNone, 2.5f, 0.0f, true}, -2.5f},
        {kNextUAboveHalf, {CRDNone, 2.5f, 0.0f, true}, 2.5f},
    };
    for (const Case& c : cases) {
        Random r;
        r.mState = c.state;
        EXPECT_FLOAT_EQ(c.d.draw(r), c.expected) << c.d << " from " << c.state;
    }
    EXPECT_NEAR(-std::log(1.0f / 8388608.0f), 15.942f, 1e-3f);
}

TEST(OverTimeCurve, RegenerationIsLinearBetweenKeysAndFlatAfterTheLast)
{
    OverTimeDistribution c(1.0f);
    c.setKeyValue(50, 3.0f);
    EXPECT_FLOAT_EQ(c.m_samples[0], 1.0f);
    EXPECT_FLOAT_EQ(c.m_samples[25], 2.0f);
    EXPECT_FLOAT_EQ(c.m_samples[50], 3.0f);
    EXPECT_FLOAT_EQ(c.m_samples[75], 3.0f);
    EXPECT_FLOAT_EQ(c.m_samples[100], 3.0f);

    // A key at 0 changes nothing in the lines; clearing it restores the
    // default at sample 0 and the line from there.
    c.setKeyValue(0, 1.0f);
    EXPECT_FLOAT_EQ(c.m_samples[25], 2.0f);
    c.setKeyValue(0, 5.0f);
    EXPECT_FLOAT_EQ(c.m_samples[25], 4.0f);
    c.clearKeys(0, 0);
    EXPECT_FALSE(c.isKey(0));
    EXPECT_FLOAT_EQ(c.m_samples[0], 1.0f);
    EXPECT_FLOAT_EQ(c.m_samples[25], 2.0f);

    // Without keys left the curve is constant at sample 0, whatever the
    // samples held before.
    c.m_samples[0] = 7.0f;
    c.clearKeys(50, 50);
    EXPECT_FALSE(c.hasKeys());
    for (int i = 0; i <= 100; ++i)
        ASSERT_EQ(c.m_samples[i], 7.0f) << i;
}

TEST(OverTimeCurve, KeysOutsideTheCurveAndBadRangesChangeNothing)
{
    OverTimeDistribution c(2.0f);
    c.setKeyValue(30, 4.0f);
    const OverTimeDistribution before = c;
    auto same = [&] {
        for (int i = 0; i <= 100; ++i)
            if (c.m_samples[i] != before.m_samples[i])
                return false;
        for (int w = 0; w < 4; ++w)
            if (c.m_keys[w] != before.m_keys[w])
                return false;
        return true;
    };
    c.setKeyValue(101, 9.0f);
    c.setKeyValue(-1, 9.0f);
    c.setKeyValue(std::numeric_limits<int>::min(), 9.0f);
    c.clearKeys(35, 30);
    c.clearKeys(0, 101);
    c.clearKeys(-1, 40);
    EXPECT_TRUE(same());

    c.setKeyValue(100, -6.0f, true);
    EXPECT_EQ(c.m_samples[100], 6.0f);
    c.setKeyValue(100, -6.0f);
    EXPECT_EQ(c.m_samples[100], -6.0f);
    EXPECT_EQ(c.m_keys[3], 1u << 4);
}

TEST(OverTimeCurve, ReadAtNormalisedTime)
{
    OverTimeDistribution c(0.0f);
    for (int i = 0; i <= 100; ++i)
        c.m_samples[i] = static_cast<float>(i * i);
    struct Case {
        float t, expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f},
        {0.125f, (144.0f + 169.0f) / 2.0f},
        {1.0f, 10000.0f},
        {-0.5f, 0.0f},
        {3.0f, 10000.0f},
        {std::numeric_limits<float>::infinity(), 10000.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        // 0/0 of a zero lifetime reads the end of the curve.
        {std::nanf(""), 10000.0f},
        {std::nextafter(1.0f, 0.0f), 10000.0f},
    };
    for (const Case& k : cases)
        EXPECT_FLOAT_EQ(c.valueAt(k.t), k.expected) << k.t;
}

TEST(EffectValueText, DistributionsReadAndWrite)
{
    struct Case {
        const char* text;
        ContRandDist kind;
        float a, b;
        bool flag;
        bool good;
        const char* written;
    };
    // Each read starts from the same earlier value: EXP/7/8/1.
    const Case cases[] = {
        {"CRD_NORMAL/0/1/0", CRDNormal, 0, 1, false, true, "CRD_NORMAL/0/1/0"},
        {"crd_normal/0/1/0", CRDNone, 0, 1, false, true, "CRD_NONE/0/1/0"},
        {"CRD_UNIFORM/1,2,0", CRDUniform, 1, 2, false, true, "CRD_UNIFORM/1/2/0"},
        {" CRD_UNIFORM /0.5/2/1", CRDUniform, 0.5f, 2, true, true, "CRD_UNIFORM/0.5/2/1"},
        {"Pilot/1e-07/0.25/0", CRDNone, 1e-07f, 0.25f, false, true, "CRD_NONE/1e-07/0.25/0"},
        // A field that does not read keeps itself and every later field.
        {"CRD_NORMAL/x/1/0", CRDNormal, 7, 8, true, false, "CRD_NORMAL/7/8/1"},
        {"CRD_UNIFORM/3/x/0", CRDUniform, 3, 8, true, false, "CRD_UNIFORM/3/8/1"},
        {"CRD_UNIFORM/3/4/2", CRDUniform, 3, 4, true, false, "CRD_UNIFORM/3/4/1"},
        {"CRD_UNIFORM/3/4/true", CRDUniform, 3, 4, true, false, "CRD_UNIFORM/3/4/1"},
        {"CRD_NORMAL", CRDNormal, 7, 8, true, false, "CRD_NORMAL/7/8/1"},
        {"", CRDNone, 7, 8, true, false, "CRD_NONE/7/8/1"},
    };
    for (const Case& c : cases) {
        RandomDistribution d{CRDExponential, 7.0f, 8.0f, true};
        std::istringstream in(c.text);
        in >> d;
        EXPECT_EQ(d.m_kind, c.kind) << c.text;
        EXPECT_EQ(d.m_a, c.a) << c.text;
        EXPECT_EQ(d.m_b, c.b) << c.text;
        EXPECT_EQ(d.m_flag, c.flag) << c.text;
        EXPECT_EQ(!in.fail(), c.good) << c.text;
        std::ostringstream out;
        out << d;
        EXPECT_EQ(out.str(), c.written) << c.text;
    }

    // 63 characters may come before the '/', not 64.
    for (int width : {63, 64}) {
        RandomDistribution d{CRDExponential, 7.0f, 8.0f, true};
        std::string text = "CRD_NORMAL";
        text.resize(static_cast<std::size_t>(width), ' ');
        std::istringstream in(text + "/2/3/0");
        in >> d;
        std::ostringstream out;
        out << d;
        EXPECT_EQ(out.str(), width == 63 ? "CRD_NORMAL/2/3/0" : "CRD_NORMAL/7/8/1") << width;
        EXPECT_EQ(in.fail(), width == 64);
    }

    std::ostringstream defaults;
    defaults << RandomDistribution() << ' ' << static_cast<ContRandDist>(9) << ' ' << CRDExponential;
    EXPECT_EQ(defaults.str(), "CRD_NONE/1/0/0 CRD_NONE CRD_EXPONENTIAL");
}

TEST(EffectValueText, CurvesReadAndWrite)
{
    struct Case {
        const char* text;
        const char* written;
        int keyCount;
    };
    const Case cases[] = {
        {"0/1|50/2", "0/1|50/2", 2},
        {"0/1| 50/2", "0/1|50/2", 2},
        {"0/1 |50/2", "0/1", 1},
        {" 100/3", "100/3", 1},
        {"25/0.5|101/9", "25/0.5", 1},
        {"25/0.5|40/", "25/0.5", 1},
        {"-1/4", "0/1", 0},
        {"", "0/1", 0},
    };
    for (const Case& c : cases) {
        OverTimeDistribution d(1.0f);
        d.setKeyValue(70, 9.0f); // gone after any read
        std::istringstream in(c.text);
        in >> d;
        int keys = 0;
        for (int i = 0; i <= 100; ++i)
            keys += d.isKey(i) ? 1 : 0;
        EXPECT_EQ(keys, c.keyCount) << c.text;
        EXPECT_EQ(d.m_keys[3] >> 5, 0u) << c.text;
        std::ostringstream out;
        out << d;
        EXPECT_EQ(out.str(), c.written) << c.text;
    }

    OverTimeDistribution falling(1.0f);
    std::istringstream in("25/0.5");
    in >> falling;
    EXPECT_FLOAT_EQ(falling.m_samples[0], 1.0f);
    EXPECT_FLOAT_EQ(falling.m_samples[10], 0.8f);
    EXPECT_FLOAT_EQ(falling.m_samples[25], 0.5f);
    EXPECT_FLOAT_EQ(falling.m_samples[100], 0.5f);

    OverTimeVec4Distribution colour;
    std::istringstream vin("0/255/128/0/255|100/0/0,0/0");
    vin >> colour;
    std::ostringstream vout;
    vout << colour;
    EXPECT_EQ(vout.str(), "0/255/128/0/255|100/0/0/0/0");
    EXPECT_FLOAT_EQ(colour.y.valueAt(0.5f), 64.0f);
    std::ostringstream flat;
    flat << OverTimeVec4Distribution();
    EXPECT_EQ(flat.str(), "0/1/1/1/1");
}

TEST(EffectValueText, ConsoleArgumentsParseIntoTemporaries)
{
    // A distribution keeps what its reader kept; a failure is reported.
    RandomDistribution d{CRDExponential, 7.0f, 8.0f, true};
    EXPECT_FALSE(readConsoleArg<RandomDistribution>("CRD_UNIFORM/3/x/0", d));
    EXPECT_EQ(writeConsoleResult<RandomDistribution>(d), "CRD_UNIFORM/3/8/1");
    EXPECT_TRUE(readConsoleArg<RandomDistribution>("CRD_NORMAL/0/1/0", d));
    EXPECT_EQ(writeConsoleResult<RandomDistribution>(d), "CRD_NORMAL/0/1/0");

    // A curve argument starts from the flat 1.0 curve: only its own keys
    // stay, and the buffer's old default does not carry over.
    OverTimeDistribution c(4.0f);
    c.setKeyValue(10, 2.0f);
    EXPECT_TRUE(readConsoleArg<OverTimeDistribution>("0/0.5|100/1", c));
    EXPECT_EQ(writeConsoleResult<OverTimeDistribution>(c), "0/0.5|100/1");
    EXPECT_EQ(c.m_default, 1.0f);
    EXPECT_TRUE(readConsoleArg<OverTimeDistribution>("50/2", c));
    EXPECT_EQ(writeConsoleResult<OverTimeDistribution>(c), "50/2");
    EXPECT_FLOAT_EQ(c.m_samples[0], 1.0f);
    // Nothing readable: the last value stays.
    EXPECT_FALSE(readConsoleArg<OverTimeDistribution>("abc", c));
    EXPECT_EQ(writeConsoleResult<OverTimeDistribution>(c), "50/2");

    OverTimeVec4Distribution v;
    EXPECT_TRUE(readConsoleArg<OverTimeVec4Distribution>("50/1/2/3/4", v));
    EXPECT_EQ(writeConsoleResult<OverTimeVec4Distribution>(v), "50/1/2/3/4");
    EXPECT_FALSE(readConsoleArg<OverTimeVec4Distribution>("50/1/2", v));
    EXPECT_EQ(writeConsoleResult<OverTimeVec4Distribution>(v), "50/1/2/3/4");

    EXPECT_STREQ(ConsoleArg<RandomDistribution>::typeName, "RandomDistribution");
    EXPECT_STREQ(ConsoleArg<OverTimeDistribution>::typeName, "OverTimeDistribution");
    EXPECT_STREQ(ConsoleArg<OverTimeVec4Distribution>::typeName, "OverTimeVec4Distribution");
}

} // namespace
