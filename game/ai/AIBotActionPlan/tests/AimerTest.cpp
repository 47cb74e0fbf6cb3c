// The aimer's bookkeeping around its search (the search itself is checked
// against a model of its rules by aimer_oracle.py): which samples it takes,
// what a success and a failure leave in the outputs, and the aimer the
// library hands to the AI environment.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAimer.h"
#include "game/ai/AIBotActionPlan/actions/Aimer.h"

namespace {

using vorn::mox2::Vec3;
using vorn::qz::ai::Aimer;
using vorn::qz::ai::IAimer;

// The ring's values, newest first.
std::vector<int> checkpointValues()
{
    using namespace vorn::qz::ai;
    std::vector<int> values;
    for (int back = 0; back < kCodeCheckpoints; ++back)
        values.push_back(codeCheckpointsInt[(currentCheckpoint - back + kCodeCheckpoints) % kCodeCheckpoints]);
    return values;
}

TEST(Aimer, TakesOnlySamplesMoreThanAMillisecondNewer)
{
    Aimer aimer;
    EXPECT_TRUE(aimer.addTargetSample(Vec3(10, 0, 0), Vec3(1, 0, 0), 2.0f)) << "the first is always taken";
    EXPECT_FALSE(aimer.addTargetSample(Vec3(99, 0, 0), Vec3(0, 0, 0), 2.0f));
    EXPECT_FALSE(aimer.addTargetSample(Vec3(99, 0, 0), Vec3(0, 0, 0), 2.0005f));
    EXPECT_FALSE(aimer.addTargetSample(Vec3(99, 0, 0), Vec3(0, 0, 0), 1.0f));
    EXPECT_EQ(aimer.m_sampleCount, 1);
    Vec3 predicted;
    aimer.getPredictedTargetPosition(4.0f, predicted);
    EXPECT_EQ(predicted, Vec3(12, 0, 0));

    EXPECT_TRUE(aimer.addTargetSample(Vec3(20, 1, 0), Vec3(0, 0, 2), 2.1f));
    EXPECT_EQ(aimer.m_sampleCount, 2);
    aimer.getPredictedTargetPosition(3.1f, predicted);
    EXPECT_FLOAT_EQ(predicted.z, 2.0f);
    EXPECT_EQ(aimer.m_firstPosition, Vec3(20, 1, 0)) << "every slot holds the latest sample";
    EXPECT_EQ(aimer.m_secondVelocity, Vec3(0, 0, 2));
}

TEST(Aimer, ASuccessGivesAUnitDirectionAndTheGameTimeOfImpact)
{
    Aimer aimer;
    aimer.m_gravity = -9.81f;
    aimer.m_exitVelocity = 100.0f;
    aimer.addTargetSample(Vec3(0, 0, 80), Vec3(5, 0, 0), 10.0f);
    Vec3 direction, aimPoint;
    float impact = 0.0f;
    ASSERT_TRUE(aimer.getFiringDirection(10.0f, 0.75f, false, direction, aimPoint, &impact));
    EXPECT_NEAR(direction.length(), 1.0f, 1e-6f);
    EXPECT_GT(direction.x, 0.0f) << "leads the target";
    EXPECT_GT(impact, 10.0f);
    EXPECT_NEAR(aimer.getVerticalExtreme(), (impact - 10.0f) / 2.0f, 1e-3f);
    Vec3 predicted;
    aimer.getPredictedTargetPosition(impact, predicted);
    EXPECT_EQ(aimPoint, predicted);

    // The same shot through the direct search gives a flight time instead.
    Vec3 direct;
    float flight = 0.0f;
    ASSERT_TRUE(aimer.aimAt(Vec3(0, 0, 80), Vec3(5, 0, 0), 0.0f, -9.81f, 100.0f, 0.75f, false, direct, &flight));
    EXPECT_NEAR(flight, impact - 10.0f, 1e-4f);
    EXPECT_NEAR(direct.x, direction.x, 1e-5f);
}

TEST(Aimer, AFailureLeavesTheLastPredictionAndNoDirection)
{
    Aimer aimer;
    aimer.m_gravity = -9.81f;
    aimer.m_exitVelocity = 10.0f; // reaches about 10 m
    aimer.addTargetSample(Vec3(500, 0, 0), Vec3(0, 0, 1), 0.0f);
    const Vec3 untouched(7, 7, 7);
    Vec3 direction = untouched, aimPoint;
    float impact = -1.0f;
    EXPECT_FALSE(aimer.getFiringDirection(0.0f, 0.5f, false, direction, aimPoint, &impact));
    EXPECT_EQ(direction, untouched);
    EXPECT_EQ(impact, -1.0f);
    EXPECT_EQ(aimPoint.x, 500.0f);
    EXPECT_GT(aimPoint.z, 0.0f) << "predicted at the last step's impact";

    // A target at the projectile origin has no horizontal direction.
    Aimer atOrigin;
    atOrigin.m_gravity = -9.81f;
    atOrigin.m_exitVelocity = 100.0f;
    atOrigin.addTargetSample(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.0f);
    EXPECT_FALSE(atOrigin.getFiringDirection(0.0f, 0.5f, false, direction, aimPoint, nullptr));
    EXPECT_FALSE(atOrigin.aimAt(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.0f, -9.81f, 100.0f, 0.5f, false, direction, nullptr));
    EXPECT_EQ(direction, untouched);

    // Almost straight above, out of elevation range at the first step: the
    // step's prediction and half flight time are still written out.
    Aimer above;
    above.m_gravity = -9.81f;
    above.m_exitVelocity = 100.0f;
    above.addTargetSample(Vec3(0.01f, 1000, 0), Vec3(1, 0, 0), 0.0f);
    EXPECT_FALSE(above.getFiringDirection(0.0f, 0.5f, false, direction, aimPoint, &impact));
    EXPECT_EQ(direction, untouched);
    EXPECT_EQ(impact, -1.0f);
    ASSERT_GT(above.getVerticalExtreme(), 1.0f);
    EXPECT_NEAR(aimPoint.x - 0.01f, 2.0f * above.getVerticalExtreme(), 1e-3f) << "moved on for one flight time";
    EXPECT_EQ(aimPoint.y, 1000.0f);
}

TEST(Aimer, TheLibraryGivesTheEnvironmentThisAimer)
{
    ASSERT_NE(IAimer::factory, nullptr);
    std::unique_ptr<IAimer> environmentAimer(IAimer::factory());
    environmentAimer->setBallistics(0.05f, 20.0f, -4.4f, 80.0f);
    Aimer aimer;
    aimer.m_drag = 0.05f;
    aimer.m_inverseDrag = 20.0f;
    aimer.m_gravity = -4.4f;
    aimer.m_exitVelocity = 80.0f;
    EXPECT_TRUE(aimer.addTargetSample(Vec3(60, 2, 0), Vec3(0, 0, 8), 1.0f));
    EXPECT_TRUE(environmentAimer->addTargetSample(Vec3(60, 2, 0), Vec3(0, 0, 8), 1.0f));
    Vec3 expected, expectedPoint, direction, aimPoint;
    float expectedImpact = 0.0f, impact = 0.0f;
    ASSERT_TRUE(aimer.getFiringDirection(1.1f, 0.5f, true, expected, expectedPoint, &expectedImpact));
    ASSERT_TRUE(environmentAimer->getFiringDirection(1.1f, 0.5f, true, direction, aimPoint, &impact));
    EXPECT_EQ(direction, expected);
    EXPECT_EQ(aimPoint, expectedPoint);
    EXPECT_EQ(impact, expectedImpact);
    EXPECT_EQ(environmentAimer->getVerticalExtreme(), aimer.getVerticalExtreme());
}

TEST(Aimer, TheSearchLeavesItsStepsInTheCheckpointRing)
{
    // Each step passes the prediction's checkpoint (0) and then its count;
    // a bracketed search ends with -2 after its last step.
    Aimer aimer;
    aimer.m_gravity = -9.81f;
    aimer.m_exitVelocity = 100.0f;
    aimer.addTargetSample(Vec3(0, 0, 80), Vec3(5, 0, 0), 10.0f);
    Vec3 direction, aimPoint;
    ASSERT_TRUE(aimer.getFiringDirection(10.0f, 0.5f, false, direction, aimPoint, nullptr));
    const std::vector<int> ring = checkpointValues();
    ASSERT_EQ(ring[0], -2);
    const int steps = ring[1];
    ASSERT_GE(steps, 4);
    EXPECT_EQ(ring, (std::vector<int>{-2, steps, 0, steps - 1, 0, steps - 2, 0, steps - 3}));

    // Out of elevation range at the first step: the start (-1), then only
    // that step's prediction.
    Aimer above;
    above.m_gravity = -9.81f;
    above.m_exitVelocity = 100.0f;
    above.addTargetSample(Vec3(0.01f, 1000, 0), Vec3(1, 0, 0), 0.0f);
    EXPECT_FALSE(above.getFiringDirection(0.0f, 0.5f, false, direction, aimPoint, nullptr));
    const std::vector<int> failed = checkpointValues();
    EXPECT_EQ(failed[0], 0);
    EXPECT_EQ(failed[1], -1);
}

} // namespace
