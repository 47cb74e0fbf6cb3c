/*
 * Pins the exact raw sequence of the generator, the mapping of raw values to uniform deviates and
 * the pairs of normal deviates. Tests set the public state directly to reach chosen values, and
 * read it back to count how many raw draws a call used.
 */
#include "core/math/Random.h"

#include <gtest/gtest.h>

using namespace vorn::mox2;

// getNormal keeps one spare for all instances, so every test here draws
// normals in pairs and leaves no spare behind.

TEST(Random, RawSequenceFromTheDefaultState)
{
    Random r;
    EXPECT_EQ(r.mState, 1973272912);
    EXPECT_EQ(r.getRaw(), 860127133);
    EXPECT_EQ(r.getRaw(), 1317664762);
    EXPECT_EQ(r.getRaw(), 931142530);
    EXPECT_EQ(r.mState, 931142530);
}

TEST(Random, SharedInstanceStartsAtTheDefaultState)
{
    EXPECT_EQ(Rand.mState, 1973272912);
}

TEST(Random, RawStepEdgeStates)
{
    struct Case {
        std::int32_t state, next;
    };
    // Two steps equal one multiplication by 630360016 modulo 2^31 - 1.
    const Case cases[] = {
        {0, 0},
        {2147483647, 0},
        {1, 630360016},
        {2147483646, 2147483647 - 630360016},
    };
    // 2147483647 is the modulus itself and so acts like 0, a state that never leaves 0. 2147483646
    // acts like -1 and gives the negated multiplier, 1517123631.
    for (const Case& c : cases) {
        Random r;
        r.mState = c.state;
        EXPECT_EQ(r.getRaw(), c.next) << c.state;
    }
}

TEST(Random, UniformDeviateRange)
{
    // The smallest raw value already gives 2^-23, so the range excludes 0 and includes 1.
    EXPECT_FLOAT_EQ(uniformFromRaw(0), 1.0f / 8388608.0f);
    EXPECT_FLOAT_EQ(uniformFromRaw(2147483646), 1.0f);
    EXPECT_FLOAT_EQ(uniformFromRaw(1 << 30), 0.5f + 1.0f / 8388608.0f);
}

TEST(Random, NormalPairFreshClampedThenSpare)
{
    Random r;
    EXPECT_NEAR(r.getNormal(), -1.4418614f, 1e-5f);
    EXPECT_EQ(r.mState, 1317664762) << "two raw draws for the accepted pair";
    EXPECT_NEAR(r.getNormal(), 1.6464375f, 1e-5f);
    EXPECT_EQ(r.mState, 1317664762) << "the spare does not advance the state";

    // The pair above is used up; with a spare left, getNormal would return it and ignore state 70.
    Random clamped;
    clamped.mState = 70; // fresh deviate about 3.03
    EXPECT_EQ(clamped.getNormal(), 2.0f);
    EXPECT_NEAR(clamped.getNormal(), -0.4596049f, 1e-5f);

    Random wide;
    wide.mState = 63; // spare about -2.92 is returned unclamped
    EXPECT_NEAR(wide.getNormal(), -0.3800170f, 1e-5f);
    EXPECT_NEAR(wide.getNormal(), -2.9232314f, 1e-5f);
}

TEST(Random, SpareIsSharedBetweenInstances)
{
    Random a;
    Random b;
    b.mState = 12345;
    a.getNormal();
    // The states differ, so this value, the second of the default pair, can only come from the
    // draw on a.
    EXPECT_NEAR(b.getNormal(), 1.6464375f, 1e-5f);
    EXPECT_EQ(b.mState, 12345);
}
