/*
 * Checks the running averages kept about enemy strengths and the comparison of those strengths
 * with the units assigned to an area. An assignment is given a vector to match, then collects
 * units by class; calculating turns both sides into effective strengths per class and derives
 * quotients and differences from them. A second, tentative set of strengths can be tried and then
 * adopted or reset. The statistics feed the assignment with six classes, while an assignment may
 * have more.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/ai/AIStrategicMap/AreaAssignment.h"
#include "game/ai/AIStrategicMap/EnemyStatistics.h"

namespace {

using namespace vorn::qz::ai;

TEST(EnemyStatisticsTest, SamplesBlendAsCountToWeightWithoutChangingTheCount)
{
    struct Case {
        float weight;
        int count;
        float old;
        float sample;
        float expected;
    };
    // The result is (count * old + weight * sample) / (count + weight). For weight 1 and count 3
    // that is (3 * 8 + 4) / 4 = 7, for weight 3 and count 1 it is (8 + 3 * 4) / 4 = 5.
    const Case cases[] = {
        {1.0f, 0, 8.0f, 4.0f, 4.0f}, // count 0: the sample replaces
        {1.0f, 3, 8.0f, 4.0f, 7.0f}, // 3 : 1
        {3.0f, 1, 8.0f, 4.0f, 5.0f}, // 1 : 3
        {0.5f, 0, 8.0f, 4.0f, 4.0f},
    };
    for (const Case& c : cases) {
        EnemyStatistics s(c.weight);
        for (float& v : s.values)
            v = c.old;
        for (float& v : s.counts)
            v = c.old;
        s.count = c.count;
        const float v[6] = {c.sample, c.sample, c.sample, c.sample, c.sample, c.sample};
        const int n[6] = {4, 4, 4, 4, 4, 4};
        // Five entries are given, so the sixth keeps its old value. The count stays as it was, so
        // it is up to the caller to raise it.
        s.sample(v, n, 5);
        EXPECT_FLOAT_EQ(s.values[0], c.expected) << c.weight << " " << c.count;
        EXPECT_FLOAT_EQ(s.counts[4], c.expected) << c.weight << " " << c.count;
        EXPECT_EQ(s.values[5], c.old); // past n
        EXPECT_EQ(s.count, c.count);
    }
    // More entries than the six it has are not taken.
    EnemyStatistics s;
    const float v[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const int n[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    s.sample(v, n, 8);
    EXPECT_EQ(s.values[5], 1.0f);
}

TEST(EnemyStatisticsTest, CopyAddAndClearKeepTheWeight)
{
    // Different weights, so that a copy which took over the source's weight would show.
    EnemyStatistics a(2.0f), b(5.0f);
    EXPECT_EQ(EnemyStatistics().weight, 1.0f);
    for (int i = 0; i < 6; ++i) {
        b.values[i] = static_cast<float>(i);
        b.counts[i] = 1.0f;
    }
    b.count = 3;
    a.copy(b);
    EXPECT_EQ(a.weight, 2.0f);
    EXPECT_EQ(a.values[4], 4.0f);
    EXPECT_EQ(a.count, 3);
    // Adds values, counts and the sample count entry by entry without averaging: 4 + 4 = 8 and 3 +
    // 3 = 6.
    a.add(b);
    EXPECT_EQ(a.values[4], 8.0f);
    EXPECT_EQ(a.counts[0], 2.0f);
    EXPECT_EQ(a.count, 6);
    a.clear();
    EXPECT_EQ(a.values[4], 0.0f);
    EXPECT_EQ(a.counts[0], 0.0f);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.weight, 2.0f);
}

TEST(EnemyStatisticsTest, SampleHelperSumsAndCounts)
{
    float sums[3] = {1, 1, 1};
    int numbers[3] = {0, 0, 0};
    const float v[3] = {2, 3, 4};
    SampleHelper::addSample(v, 1, sums, numbers, 3);
    // Only the first two entries take part this time. Entry 0 becomes 1 + 2 + 2 = 5, entry 2 has
    // just the first call's 1 + 4 = 5, and the later clear() over two entries leaves it alone.
    SampleHelper::addSample(v, 1, sums, numbers, 2);
    EXPECT_EQ(sums[0], 5.0f);
    EXPECT_EQ(sums[2], 5.0f);
    EXPECT_EQ(numbers[1], 2);
    SampleHelper::clear(sums, numbers, 2);
    EXPECT_EQ(sums[0], 0.0f);
    EXPECT_EQ(sums[2], 5.0f);
    EXPECT_EQ(numbers[1], 0);
}

TEST(AreaAssignmentTest, EffectiveStrengthsQuotientsAndDifferencesPerClass)
{
    AreaAssignment a(3);
    // A squared distance can't be negative, so -1 marks one that hasn't been calculated yet.
    EXPECT_EQ(a.getSqrDistDifference(), -1.0f);
    EXPECT_EQ(a.getSqrDistQuotient(), -1.0f);
    EXPECT_EQ(a.getSqrDistTestDifference(), -1.0f);
    EXPECT_EQ(a.getSqrDistTestQuotient(), -1.0f);

    const float strengths[3] = {12, 6, 0};
    // Enemy counts are truncated to whole units: 2.9 divides as 2.
    const float counts[3] = {2.9f, 3, 1};
    a.setVecToMatch(strengths, counts);
    const float unit0[3] = {4, 0, 3};
    const float unit1[3] = {2, 0, 0};
    // The strengths are added to all classes, while the second argument only says in which class
    // the unit itself is counted. After the three calls the own strengths are 10, 0 and 6, with
    // two units in class 0 and one in class 2.
    a.addStrength(unit0, 0);
    a.addStrength(unit1, 0);
    a.addStrength(unit0, 2);
    EXPECT_EQ(a.getNumberOfAssignedUnits(), 3);
    a.calculate();
    // Class 0: enemy 12 / 2 own units = 6, own 10 / 2 enemy units = 5.
    // Class 1: no own unit, so enemy 0; own 0.
    // Class 2: enemy 0 / 1 = 0; own 6 / 1 = 6.
    const float quotient[3] = {5.0f / 6.0f, 0, 0};
    const float difference[3] = {1, 0, -6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(a.getQuotient()[i], quotient[i]) << i;
        EXPECT_FLOAT_EQ(a.getDifference()[i], difference[i]) << i;
    }
    EXPECT_FLOAT_EQ(a.getSummedQuotient(), 5.0f / 6.0f);
    EXPECT_FLOAT_EQ(a.getSqrDistDifference(), 1.0f); // the -6 counts nothing
    EXPECT_FLOAT_EQ(a.getSqrDistQuotient(), 25.0f / 36.0f);
    EXPECT_TRUE(a.hasNegativeStrength());

    // NaN counts as non-zero.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float nanStrengths[3] = {nan, 0, 0};
    a.setVecToMatch(nanStrengths, counts);
    a.addStrength(unit1, 0);
    // The differences are taken from the effective strengths, so those have to be calculated
    // first.
    a.calculateEffectiveStrengths();
    a.calculateDifference();
    EXPECT_TRUE(std::isnan(a.getDifference()[0]));
}

TEST(AreaAssignmentTest, TheTestCaseIsTriedThenAdoptedOrReset)
{
    AreaAssignment a(2);
    const float strengths[2] = {4, 4};
    const float counts[2] = {2, 2};
    a.setVecToMatch(strengths, counts);
    const float unit[2] = {2, 2};
    a.addStrength(unit, 0);
    a.addStrength(unit, 1);
    a.calculate(); // enemy 4 / 1 unit per class, own 4 / 2 units per class
    // Takes the actual strengths over as the starting point of the trial.
    a.resetTestCase();
    a.addTestStrength(unit, 0);
    // Per class 4 from the two actual units and 2 from the tried one, over two classes.
    EXPECT_FLOAT_EQ(a.summedTestStrength(), 12.0f);
    a.calculateTestQuotient();
    a.calculateTestDifference();
    // The test's effective own strength changes only through resetTestCase,
    // so the added unit moves neither quotient nor difference.
    EXPECT_FLOAT_EQ(a.getTestQuotient()[0], 0.5f);
    EXPECT_FLOAT_EQ(a.getTestDifference()[1], 2.0f);
    // Per class the enemy's 4 less the own 2 leaves 2, and 2 * 2 + 2 * 2 = 8. The quotients of 0.5
    // give 0.25 + 0.25 = 0.5.
    EXPECT_FLOAT_EQ(a.calculateSqrDistTestDifference(), 8.0f);
    EXPECT_FLOAT_EQ(a.calculateSqrDistTestQuotient(), 0.5f);
    EXPECT_FLOAT_EQ(a.getSummedTestQuotient(), 1.0f);

    a.makeTestActual();
    EXPECT_EQ(a.getNumberOfAssignedUnits(), 3);
    a.addStrength(unit, 1);
    a.resetTestCase();
    // The adopted unit brought each class to 6 and the one added after it to 8. The reset carries
    // that into the trial, so the sum is 16.
    EXPECT_FLOAT_EQ(a.summedTestStrength(), 16.0f);
}

TEST(AreaAssignmentTest, SizeIsSetOnceAndStatisticsFillSixClasses)
{
    AreaAssignment a(6);
    const float unit[6] = {1, 1, 1, 1, 1, 1};
    a.addStrength(unit, 5);
    a.addStrength(unit, 6); // no such class: the strength counts, the unit not
    a.addStrength(unit, -1);
    EXPECT_EQ(a.getNumberOfAssignedUnits(), 1);
    // The size stays 6, but the call still clears the units assigned so far.
    a.setSize(8);
    EXPECT_EQ(a.getSize(), 6);
    EXPECT_EQ(a.getNumberOfAssignedUnits(), 0);
    EXPECT_EQ(AreaAssignment().getSize(), 0);

    EnemyStatistics e;
    for (int i = 0; i < 6; ++i) {
        e.values[i] = 6.0f;
        e.counts[i] = 2.5f;
    }
    AreaAssignment wide(8);
    wide.setVecToMatch(&e);
    const float own[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Each of the eight units adds 1 to every class, so the own strength is 8 throughout, with one
    // unit per class. Class 0 then compares 6 / 1 with 8 / 2. Class 7 has no enemy units to divide
    // by, so its own share is 0 too.
    for (int cls = 0; cls < 8; ++cls)
        wide.addStrength(own, cls);
    wide.calculate();
    EXPECT_FLOAT_EQ(wide.getDifference()[0], 6.0f - 8.0f / 2.0f); // counts truncate to 2
    EXPECT_FLOAT_EQ(wide.getDifference()[7], 0.0f);              // nothing to match past six

    // A copy carries the calculated results along and needs no new calculate().
    const AreaAssignment copy(wide);
    EXPECT_EQ(copy.getSize(), 8);
    EXPECT_FLOAT_EQ(copy.getDifference()[0], 2.0f);
    EXPECT_EQ(copy.getSqrDistDifference(), wide.getSqrDistDifference());

    const AreaDistanceInfo none;
    EXPECT_EQ(none.flags, 0);
    EXPECT_EQ(none.area, nullptr);
    EXPECT_EQ(none.distance, 0.0f);
}

} // namespace
