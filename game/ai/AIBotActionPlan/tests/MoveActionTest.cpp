// The move bases and the soldier's pose: the random draws of the move
// constructors in their order, the pose decision table with its strict
// thresholds, the hold time, the water rules, and the pose action's mask.
#include <cstring>

#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "core/math/Random.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"

namespace plantest {
namespace {

using vorn::mox2::Pos2;
using vorn::mox2::Vec3;

// The smallest move that can be built, to see what the base constructor
// does.
class PlainMove final : public BAPAMoveTo {
public:
    // The overrides exist to make the abstract base buildable. The point getters hand out the
    // address of a member, so their result is valid only as long as the move is.
    bool execute(Bot*, bool& success, bool& finished) override
    {
        return placeholderStep("AIBotActionPlan/PlainMove", __LINE__, success, finished);
    }
    Pos2* getFirstPoint() override { return &point; }
    Pos2* getFirstPointAndBox(Pos2&, Pos2&, Bot*) override { return &point; }
    Pos2* getSecondPoint(bool& valid) override
    {
        valid = true;
        return &point;
    }
    float getMaxPointRemovalDistance() const override { return 0.0f; }
    void getNewPoints(Bot*) override {}
    bool usesPathfinding() override { return false; }
    Pos2 point;
};

class PlainDirection final : public BAPAMoveToDirection {
public:
    bool execute(Bot*, bool&, bool&) override { return false; }
    Pos2* getFirstPoint() override { return &point; }
    Pos2* getFirstPointAndBox(Pos2&, Pos2&, Bot*) override { return &point; }
    Pos2* getSecondPoint(bool&) override { return &point; }
    void getNewPoints(Bot*, bool&) override {}
    Pos2 point;
};

// Takes the generator by reference because each call has to advance it; a copy would return the
// same number again.
float uniform(vorn::mox2::Random& generator) { return vorn::mox2::uniformFromRaw(generator.getRaw()); }

class MoveActions : public PlanTest {
protected:
    // Both generators as the constructors will find them.
    vorn::mox2::Random ai = aiMain.random;
    // These are copies, so drawing a prediction from them leaves the real generators untouched.
    // The shared one is global and may be in any state after earlier tests, which is why it is
    // copied afresh for each test.
    vorn::mox2::Random shared = vorn::mox2::Rand;
};

TEST_F(MoveActions, AMoveDrawsItsThresholdThenItsPoseThenTheSpread)
{
    // These three draws must stay in the constructor's order. The threshold and the pose come from
    // the same generator, so swapping the first two lines would predict both wrongly.
    const float a = uniform(ai);
    const float poseValue = uniform(ai);
    const float r = uniform(shared);
    PlainMove move;
    EXPECT_EQ(aiMain.draws, 2);
    // Equal states prove more than a matching value: the constructor took exactly one number from
    // the shared generator, so later users of it are not shifted.
    EXPECT_EQ(vorn::mox2::Rand.mState, shared.mState); // one shared draw
    // The base lies between 1 and 14 and the spread multiplies it by 1 to 16. With a = 0.5 and r =
    // 0.2 the threshold is 7.5 x 4 = 30.
    EXPECT_FLOAT_EQ(move.getFireObjectsThreshold(), (13.0f * a + 1.0f) * (1.0f + 15.0f * r));
    EXPECT_EQ(move.getIncommingFirePose(), poseValue > 0.3f ? SPCrouching : SPLying);
    EXPECT_EQ(move.getNormalPose(), SPStanding);
    EXPECT_EQ(move.getCurrentPose(), SPStanding);
    EXPECT_EQ(move.getDangerPose(), SPCrouching);
    EXPECT_EQ(move.getControlThreshold(), 0.0f);
    EXPECT_EQ(move.getTimeDuration(), 10.0f);
    // This is the lowest float, standing for no decision yet: the hold time has run out at
    // whatever time the pose is first asked for.
    EXPECT_EQ(move.getLastDecisionTime(), -3.4028235e38f);
    EXPECT_EQ(move.getControls(), 0u);
    EXPECT_EQ(move.getId(), BAPSTMoveTo);
    EXPECT_FALSE(move.hasDefault());
    EXPECT_FALSE(move.getIsEmergencyMove());
    EXPECT_FALSE(move.update(bot.get(), 0));
    EXPECT_EQ(move.m_interpreterValue, 0.0f);
    EXPECT_EQ(move.m_interpreterScale, 1.0f);
    EXPECT_EQ(move.m_interpreterCount, 0);
    EXPECT_EQ(move.getStatus(), 0);
    move.setStatus(4);
    EXPECT_EQ(move.getStatus(), 4);
}

TEST_F(MoveActions, ADirectionMoveDrawsOnlyItsPoseAndTheSpreadOfOne)
{
    const float poseValue = uniform(ai);
    const float r = uniform(shared);
    PlainDirection move;
    EXPECT_EQ(aiMain.draws, 1);
    EXPECT_EQ(vorn::mox2::Rand.mState, shared.mState);
    // The base is a constant 1 here, so the AI generator is used once, for the pose, and the
    // threshold lies between 1 and 16.
    EXPECT_FLOAT_EQ(move.getFireObjectsThreshold(), 1.0f + 15.0f * r);
    EXPECT_EQ(move.getIncommingFirePose(), poseValue > 0.3f ? SPCrouching : SPLying);
    EXPECT_EQ(move.getTimeDuration(), 5.0f);
    EXPECT_EQ(move.getId(), BAPSTMoveToDirection);
}

TEST_F(MoveActions, ThePoseFollowsFireThenControlWithStrictThresholds)
{
    // Normal 1, fire 3, threshold 10 x (1 + 15r), danger 2, control 0.5.
    BAPAComponentSoldierPose component(SPStanding, SPLying, 10.0f, SPCrouching, 0.5f, 0.0f);
    // The constructor spreads the threshold at random, so the strengths in the table are written
    // relative to the value actually drawn and not to the 10 passed in.
    const float t = component.getFireObjectsThreshold();
    ASSERT_GE(t, 10.0f);
    ASSERT_LE(t, 160.0f);
    struct Case {
        float strength;
        float control;
        SoldierPose expected;
    } cases[] = {
        {t + 1.0f, -1.0f, SPLying},     // fire wins over control
        {t, 1.0f, SPStanding},          // equal strength is not above
        {t, 0.5f, SPStanding},          // equal control is not below
        {0.0f, 0.4f, SPCrouching},      // control below the threshold
        {0.0f, 0.6f, SPStanding},
    };
    // The hold time is 0 and the clock moves on by 1 for each case, so every row is decided anew
    // and not answered with the pose of the row before.
    float time = 0.0f;
    for (const Case& c : cases) {
        time += 1.0f;
        EXPECT_EQ(component.computeCurrentPose(c.strength, c.control, time, Vec3()), c.expected)
            << c.strength << " " << c.control;
        EXPECT_EQ(component.getCurrentPose(), c.expected);
        EXPECT_EQ(component.getLastDecisionTime(), time);
    }
}

TEST_F(MoveActions, DecidesAtTellsBeforehandWhetherThePoseIsDecidedAgain)
{
    // The walk reads the pose's inputs only when decidesAt says so.
    BAPAComponentSoldierPose component(SPStanding, SPLying, 1.0f, SPCrouching, 0.0f, 5.0f);
    // Each deadline is 5 after the last decision: 14.9 is only 4.9 after 10 and is held, 15 is
    // due, and from there 19.99 is held and 20 is due. Asking again at 20 finds no time passed and
    // is held too.
    const struct {
        float time;
        bool due;
    } cases[] = {{-1e30f, true}, {10.0f, true}, {14.9f, false}, {15.0f, true},
                 {19.99f, false}, {20.0f, true}, {20.0f, false}, {25.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // The old time is read and decidesAt is asked before the pose is computed, because
        // computing it stamps the new decision time and the answer for the same moment would turn
        // to false.
        const float before = component.getLastDecisionTime();
        EXPECT_EQ(component.decidesAt(c.time), c.due);
        component.computeCurrentPose(0.0f, 1.0f, c.time, Vec3());
        EXPECT_EQ(component.getLastDecisionTime(), c.due ? c.time : before);
    }
}

TEST_F(MoveActions, ThePoseStandsUntilTheTimeDurationHasPassed)
{
    BAPAComponentSoldierPose component(SPStanding, SPLying, 1.0f, SPCrouching, 0.0f, 5.0f);
    // The first call decides whatever the time.
    EXPECT_EQ(component.computeCurrentPose(1000.0f, 1.0f, -1e30f, Vec3()), SPLying);
    // The time is the same as in the call before, so the pose is held: lying stays although the
    // fire strength has dropped to 0, which would otherwise give standing.
    EXPECT_EQ(component.computeCurrentPose(0.0f, 1.0f, -1e30f, Vec3()), SPLying);
    component.setTimeDuration(5.0f);
    EXPECT_EQ(component.computeCurrentPose(1000.0f, 1.0f, 10.0f, Vec3()), SPLying);
    EXPECT_EQ(component.computeCurrentPose(0.0f, 1.0f, 14.9f, Vec3()), SPLying); // held
    // Exactly 5 after the decision at 10 the pose is open again, and with no fire and control
    // above the threshold it returns to normal.
    EXPECT_EQ(component.computeCurrentPose(0.0f, 1.0f, 15.0f, Vec3()), SPStanding);
}

TEST_F(MoveActions, WaterMakesTheSoldierStandOrKeepsHimOffTheGround)
{
    // Water deeper than 0.4 forces standing. Any depth above 0 up to and including 0.4 only turns
    // lying into crouching, and at 0 or below the chosen pose stands.
    struct Case {
        float depth;
        SoldierPose chosen;
        SoldierPose expected;
    } cases[] = {
        {0.41f, SPLying, SPStanding}, {0.41f, SPCrouching, SPStanding}, {0.4f, SPCrouching, SPCrouching},
        {0.4f, SPLying, SPCrouching}, {0.01f, SPLying, SPCrouching},    {0.0f, SPLying, SPLying},
        {-5.0f, SPLying, SPLying},
    };
    // With the ground at 0 the depth equals the water level exactly. Another ground height could
    // round 0.4 to just above the limit and turn the boundary rows over.
    world.environment.ground = 0.0f; // depths exact in float
    for (const Case& c : cases) {
        world.environment.water = c.depth;
        // Every pose the chosen one; the depth is measured at the position.
        BAPAComponentSoldierPose component(c.chosen, c.chosen, 1.0f, c.chosen, 0.0f, 0.0f);
        EXPECT_EQ(component.computeCurrentPose(0.0f, 1.0f, 0.0f, Vec3(3.0f, 0.0f, 4.0f)), c.expected)
            << c.depth << " " << c.chosen;
        // The stored pose is the one corrected for water, not the one chosen first, so a later
        // call within the hold time returns the corrected pose.
        EXPECT_EQ(component.getCurrentPose(), c.expected);
    }
}

// The constructor limits the control threshold to -1 to 1, while the setter stores what it gets.
// The fire threshold differs in the same way: the constructor multiplies it by the random spread,
// the setter takes 7 as 7. A caller of the setters has to keep to the range itself.
TEST_F(MoveActions, OnlyTheConstructorClampsTheControlThreshold)
{
    BAPAComponentSoldierPose high(SPStanding, SPStanding, 1.0f, SPStanding, 5.0f, 0.0f);
    BAPAComponentSoldierPose low(SPStanding, SPStanding, 1.0f, SPStanding, -5.0f, 0.0f);
    EXPECT_EQ(high.getControlThreshold(), 1.0f);
    EXPECT_EQ(low.getControlThreshold(), -1.0f);
    high.setControlThreshold(5.0f);
    high.setFireObjectsThreshold(7.0f);
    EXPECT_EQ(high.getControlThreshold(), 5.0f);
    EXPECT_EQ(high.getFireObjectsThreshold(), 7.0f);
}

TEST_F(MoveActions, ThePoseActionClaimsTheLieAndCrouchInputsAndFailsOnItsOwn)
{
    int deaths = 0;
    {
        // The action owns the condition from here on and deletes it, so the pointer is good for
        // comparing only inside this block.
        auto* run = new ScriptedCondition({true}, &deaths);
        BAPASoldierPose pose(SPLying, run, 6);
        // The mask is built from 64-bit ones to match its type, and it is the same for both
        // constructors, whatever pose is asked for.
        EXPECT_EQ(pose.getControls(), (std::uint64_t{1} << 28) | (std::uint64_t{1} << 29));
        EXPECT_EQ(pose.getId(), BAPSTSoldierPose);
        EXPECT_FALSE(pose.hasDefault());
        EXPECT_EQ(pose.getBehaviourId(), 6);
        EXPECT_EQ(pose.getRunCondition(), run);
        EXPECT_EQ(run->owner, &pose);
        EXPECT_EQ(pose.getBreakCondition(), nullptr);
        EXPECT_EQ(pose.getNormalPose(), SPLying);
        EXPECT_EQ(pose.getIncommingFirePose(), SPLying);
        EXPECT_EQ(pose.getDangerPose(), SPLying);
        // The base here is 2, so the spread of 1 to 16 gives 2 to 32. It comes from the shared
        // generator alone; the AI generator is not drawn from, as the zero count below shows.
        EXPECT_GE(pose.getFireObjectsThreshold(), 2.0f);
        EXPECT_LE(pose.getFireObjectsThreshold(), 32.0f);
        EXPECT_EQ(pose.getTimeDuration(), 5.0f);
        EXPECT_EQ(aiMain.draws, 0);
        // The step reports itself finished without success, and it leaves its own name as the
        // current checkpoint.
        EXPECT_EQ(step(&pose), std::make_pair(false, true));
        EXPECT_STREQ(codeCheckpointsStr[currentCheckpoint], "AIBotActionPlan/BAPASoldierPose");
    }
    EXPECT_EQ(deaths, 1);
    {
        // This constructor takes the poses and thresholds one by one, with a run and a break
        // condition. A null run condition is accepted and stays null, and the control threshold of
        // -2 is limited to -1.
        BAPASoldierPose pose(SPStanding, SPLying, 3, SPCrouching, -2.0f, nullptr, new ScriptedCondition({true}, &deaths),
                             2);
        EXPECT_EQ(pose.getControls(), (std::uint64_t{1} << 28) | (std::uint64_t{1} << 29));
        EXPECT_EQ(pose.getRunCondition(), nullptr);
        EXPECT_EQ(pose.getBreakCondition()->owner, &pose);
        EXPECT_EQ(pose.getControlThreshold(), -1.0f);
        EXPECT_GE(pose.getFireObjectsThreshold(), 3.0f);
    }
    // The break condition is freed by the action just as the run condition was in the first block,
    // which brings the total to 2.
    EXPECT_EQ(deaths, 2);
}

} // namespace
} // namespace plantest
