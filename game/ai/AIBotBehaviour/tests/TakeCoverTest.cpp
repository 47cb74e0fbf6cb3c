/*
 * Builds bot plans for taking cover and checks them node by node, without running them. A test
 * sets up the fixture's world, hands a pattern a danger and a cover through init, and lets
 * createPlan, directly or through the plan helper, turn that request into a statement tree. Casts
 * and child indices then walk the tree, so the order of a plan's steps is part of what is checked.
 * The traces object shared through the fixture records the ground queries made while planning and
 * supplies their answers. Ground positions are pairs whose y holds the world z.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"

#include <cmath>
#include <iterator>
#include <memory>

#include <gtest/gtest.h>

#include "CoverWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace vorn::qz::ai {
namespace {

using avoidtest::Car;
using covertest::child;
using covertest::operand;
using covertest::radiusOf;
using mox2::Pos2;
using mox2::Vec3;

// Answers with the set strength for the follow-me message and with 0 for other kinds. The default
// of 0 stands for no order, so a test has to raise strength before it plans.
class FollowMeRadio : public test::NullRadio {
public:
    float getMessageStrength(menu::RadioMessage kind, int) const override
    {
        return kind == menu::RMLocalFollowMe ? strength : 0.0f;
    }
    float strength = 0.0f;
};

using TakeCoverTest = covertest::CoverTest;

// The same request is planned at three speeds, and the tree is checked from the wrapper down to
// the move and the look. The danger is a bare position here, so the wrapper must not claim an
// object.
TEST_F(TakeCoverTest, VehicleDrivesToTheTraceEndWithinItsArrivalRadius)
{
    struct Case {
        float maxSpeed, radius;
    };
    // The expected radius does not rise steadily with speed: 4 at speed 3, 3 at speed 6, 5 at
    // speed 10. A change that scales it by one factor fails at least one row.
    for (const Case c : {Case{3, 4}, Case{6, 3}, Case{10, 5}}) {
        static_cast<AITemplateMobile*>(own.aiTemplate.getPlugIn(AIOMobile))->m_maxSpeed = c.maxSpeed;
        // The plan's root points back to this pattern through parent, and the pattern lives for
        // one pass of the loop. That is why the plan is dropped at the end of the pass.
        BBPTakeCover pattern(3);
        pattern.init(bot.get(), Vec3(80, 0, 10), coverPoint, cover.handle);
        BAPStatement* root = plan(pattern);
        ASSERT_NE(root, nullptr);
        auto* wrapper = dynamic_cast<BAPIWTakeCover*>(root);
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper->parent, static_cast<void*>(&pattern));
        EXPECT_FALSE(wrapper->m_hasObject);
        BAPStatement* body = wrapper->getInner();
        EXPECT_NE(dynamic_cast<BAPAResetControls*>(child(body, 0)), nullptr);
        BAPStatement* run = child(body, 1);
        auto* move = dynamic_cast<BAPAMoveToFinding*>(child(run, 0));
        ASSERT_NE(move, nullptr);
        // The target is the end of the trace and not the cover point, which has x = 25. The end's
        // second component becomes the world z of 5.
        EXPECT_EQ(move->getCoordinate()->x, 30.0f);
        EXPECT_EQ(move->getCoordinate()->z, 5.0f);
        EXPECT_NE(dynamic_cast<BAPConEndOfPath*>(operand(move->getBreakCondition(), 0)), nullptr);
        EXPECT_FLOAT_EQ(radiusOf(operand(move->getBreakCondition(), 1)), c.radius) << c.maxSpeed;
        // The look toward the danger, fixed from where the vehicle stands.
        auto* look = dynamic_cast<BAPALookInDir*>(child(run, 1));
        ASSERT_NE(look, nullptr);
        // The direction is the plain difference from vehicle to danger, not a unit vector: the
        // components stay 80 and 10.
        EXPECT_EQ(look->m_direction.x, 80.0f);
        EXPECT_EQ(look->m_direction.z, 10.0f);
        EXPECT_FLOAT_EQ(look->m_lookValue, 0.314f);
        // The trace runs from the cover point.
        EXPECT_EQ(traces.from.x, 25.0f);
        EXPECT_EQ(traces.from.y, 2.0f);
        BBPPattern::dropPlan(bot.get());
    }
}

// Two limits decide whether a plan survives a new request. A danger position may shift by less
// than 3, a danger object by less than 1; reaching the limit already replaces the plan. A change
// between position and object replaces it too, even when the place is identical.
TEST_F(TakeCoverTest, APlanStaysWhileItDescribesTheSameDanger)
{
    BBPTakeCover pattern(3);
    struct Case {
        bool object;          // the plan's danger
        Vec3 then;            // where the danger (position or object) was
        bool nextObject;      // the new request's danger
        Vec3 now;
        bool kept;
    };
    // The rows sit on both sides of the limits: 2.9 keeps and 3.0 replaces for a position, 0.9
    // keeps and 1.0 replaces for an object. The last two rows do not move the danger at all and
    // change its kind alone.
    const Case cases[] = {
        {false, Vec3(80, 0, 0), false, Vec3(80, 0, 2.9f), true},
        {false, Vec3(80, 0, 0), false, Vec3(80, 0, 3.0f), false},
        {true, Vec3(80, 0, 0), true, Vec3(80.9f, 0, 0), true},
        {true, Vec3(80, 0, 0), true, Vec3(81.0f, 0, 0), false},
        {true, Vec3(80, 0, 0), false, Vec3(80, 0, 0), false},
        {false, Vec3(80, 0, 0), true, Vec3(80, 0, 0), false},
    };
    for (const Case& c : cases) {
        enemy.ai.position = c.then;
        if (c.object)
            pattern.init(bot.get(), enemy.handle, coverPoint, cover.handle);
        else
            pattern.init(bot.get(), c.then, coverPoint, cover.handle);
        BAPStatement* first = plan(pattern);
        ASSERT_NE(first, nullptr);
        // A replacement may reuse the old root's memory: the mark tells them apart.
        int mark = 0;
        // This overwrites the pattern pointer, so createPlan must hand back a kept root with its
        // parent untouched for the comparison below to work.
        first->parent = &mark;
        enemy.ai.position = c.now;
        if (c.nextObject)
            pattern.init(bot.get(), enemy.handle, coverPoint, cover.handle);
        else
            pattern.init(bot.get(), c.now, coverPoint, cover.handle);
        // Called directly so that the bot's state right after creation can be seen. A kept root is
        // still the bot's plan, while a new one is returned without being installed, which leaves
        // that to the caller.
        BotScript* next = pattern.createPlan(bot.get());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->parent == &mark, c.kept) << c.object << " " << c.now.x << " " << c.now.z;
        if (!c.kept) {
            EXPECT_EQ(bot->getPlan(), nullptr); // the old plan went first
            bot->setPlan(next);
        }
        // The mark is a local of this pass, so the surviving plan must not go on pointing to it.
        // The pass ends with the plan still installed.
        next->parent = &pattern;
    }
}

// Takes away one precondition at a time, first the danger, then the cover object, then the
// vehicle's own view, and expects a null plan for each.
TEST_F(TakeCoverTest, VehicleWithoutViewsCoverOrDangerGetsNoPlan)
{
    BBPTakeCover pattern(3);
    // A danger object that is gone at init leaves the bot uninitiated.
    pattern.init(bot.get(), Vec3(80, 0, 0), coverPoint, cover.handle);
    // A working plan is set up first, so that the null checked after the failed request shows the
    // old plan being removed and not merely a bot that never had one.
    ASSERT_NE(plan(pattern), nullptr);
    pattern.init(bot.get(), AIHandle(12345), coverPoint, cover.handle);
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(pattern.createPlan(bot.get()), nullptr);
    EXPECT_EQ(bot->getPlan(), nullptr);

    // The cover object unknown.
    pattern.init(bot.get(), Vec3(80, 0, 0), coverPoint, AIHandle(12345));
    EXPECT_EQ(pattern.createPlan(bot.get()), nullptr);
    // The own vehicle without its control-info view.
    own.record.removePlugIn(IPTControlInfo);
    // Danger and cover are valid again, which leaves the removed view as the one cause of failure.
    // The view is not put back, so a case added after this one would fail for the same reason.
    pattern.init(bot.get(), Vec3(80, 0, 0), coverPoint, cover.handle);
    EXPECT_EQ(pattern.createPlan(bot.get()), nullptr);
}

// Facing +z, the aircraft has its sides along x. The goal must lie 100 to one side at unchanged
// height and z, with the side drawn anew for each new plan.
TEST_F(TakeCoverTest, AircraftBreaksToEitherSideAndKeepsItsTurn)
{
    auto* mobile = static_cast<AITemplateMobile*>(own.aiTemplate.getPlugIn(AIOMobile));
    mobile->m_turnRadius = 50.0f;
    mobile->m_maxSpeed = 40.0f;
    own.ai.position = Vec3(0, 300, 0); // facing +z (identity)
    int right = 0;
    int left = 0;
    for (int n = 0; n < 40; ++n) {
        BBPTakeCover3d pattern(4);
        pattern.init(bot.get());
        BAPStatement* root = plan(pattern);
        ASSERT_NE(root, nullptr);
        EXPECT_NE(dynamic_cast<BAPAResetControls*>(child(root, 0)), nullptr);
        auto* move = dynamic_cast<BAPAMoveTo3d*>(child(root, 2));
        ASSERT_NE(move, nullptr);
        const Vec3 goal = *move->getFirstPoint();
        EXPECT_EQ(goal.y, 300.0f);
        EXPECT_EQ(goal.z, 0.0f);
        EXPECT_EQ(std::fabs(goal.x), 100.0f);
        (goal.x > 0.0f ? right : left)++;
        EXPECT_FLOAT_EQ(radiusOf(move->getBreakCondition()), 10.0f);
        // A new request of the same behaviour keeps the turn.
        EXPECT_EQ(pattern.createPlan(bot.get()), root);
        BBPPattern::dropPlan(bot.get());
    }
    // Even odds would give about 20 of the 40 runs to each side. Asking for at least six leaves
    // room for chance but still catches a choice stuck on one side.
    EXPECT_GT(right, 5);
    EXPECT_GT(left, 5);
}

// The expected results fit a score that measures how well a portal's normal points from its centre
// to the danger. A later portal wins by a strictly greater score, so equals go to the lower index.
TEST(CoverPortalChoice, GreatestScoreFirstOfEquals)
{
    struct Case {
        std::vector<Vec3> centres, normals;
        Vec3 danger;
        int chosen;
    };
    const Vec3 x(1, 0, 0), z(0, 0, 1);
    // In the fourth row the danger lies (5, 0, 4) from the first centre and (4, 0, 5) from the
    // second. Each normal picks out 4 of a vector of equal length, so the scores tie and index 0
    // wins. In the fifth the first normal is square to the danger and the second has no direction,
    // again a tie. An empty list also yields 0, so the result alone does not prove that a portal
    // exists.
    const Case cases[] = {
        {{Vec3()}, {x}, Vec3(-10, 0, 0), 0},                             // one portal, facing away: still it
        {{Vec3(), Vec3()}, {x, x}, Vec3(10, 0, 0), 0},                   // a tie: the first
        {{Vec3(), Vec3()}, {z, x}, Vec3(10, 0, 0), 1},                   // straight out along the second
        {{Vec3(0, 0, 1), Vec3(1, 0, 0)}, {z, x}, Vec3(5, 0, 5), 0},      // equal scores from two sides
        {{Vec3(), Vec3(2, 0, 0)}, {z * -1.0f, x}, Vec3(2, 0, 0), 0},     // on the second centre: no direction
        {{}, {}, Vec3(1, 0, 0), 0},
    };
    for (const Case& c : cases) {
        // The accessors index the vectors directly, so they must not be called with an index at or
        // beyond the count, and not at all for the empty row.
        const int k = chooseCoverPortal(
            static_cast<unsigned>(c.centres.size()), c.danger, [&](unsigned i) { return c.centres[i]; },
            [&](unsigned i) { return c.normals[i]; });
        EXPECT_EQ(k, c.chosen) << c.danger.x << " " << c.danger.z;
    }
}

// With no cover handle the run goes straight to the cover point. The follow-me order decides the
// first pose: with it the soldier crouches, without it the pose is drawn at random.
TEST_F(TakeCoverTest, SoldierWithoutCoverGoesDownThenRunsToTheCoverPoint)
{
    FollowMeRadio radio;
    BBPTakeCoverInfantry pattern(5);
    // The plan's own draws (the moves' pose components) and the one of the
    // first pose, made only without the order.
    int draws[2] = {};
    for (float strength : {1.0f, 0.0f}) {
        radio.strength = strength;
        // The counter keeps running across both passes, so the draws of one plan are taken as a
        // difference.
        const int before = aiMain.draws;
        pattern.init(bot.get(), Vec3(80, 0, 0), coverPoint, kNoHandle);
        BAPStatement* root = plan(pattern);
        ASSERT_NE(root, nullptr);
        BAPStatement* body = dynamic_cast<BAPInfoWrapper*>(root)->getInner();
        auto* down = dynamic_cast<BAPASoldierPose*>(child(body, 0));
        ASSERT_NE(down, nullptr);
        // Without the order the pose depends on the draw, so that pass is checked by its number of
        // draws instead.
        if (strength > 0.0f) {
            EXPECT_EQ(down->getNormalPose(), SPCrouching);
        }
        draws[strength > 0.0f ? 0 : 1] = aiMain.draws - before;
        EXPECT_EQ(dynamic_cast<BAPASoldierPose*>(child(body, 1))->getNormalPose(), SPStanding);
        auto* run = dynamic_cast<BAPAMoveToFinding*>(child(body, 2));
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(*run->getCoordinate(), coverPoint);
        EXPECT_FLOAT_EQ(radiusOf(run->getBreakCondition()), 1.0f);
        auto* watch = dynamic_cast<BAPFlowCWhile*>(child(body, 4));
        ASSERT_NE(watch, nullptr);
        EXPECT_FLOAT_EQ(dynamic_cast<BAPALookInDir*>(watch->getLoopStatement())->m_lookValue, 0.01f);
        BBPPattern::dropPlan(bot.get());
    }
    // Both passes share the draws for the moves, so exactly one extra draw must remain for the
    // pass without the order.
    EXPECT_EQ(draws[1], draws[0] + 1);
}

TEST_F(TakeCoverTest, SoldierBehindACoverTurnsRunsAndChoosesHisPosture)
{
    BBPTakeCoverInfantry pattern(5);
    struct Case {
        float maxSpeed, radius;
        bool object;
    };
    // Each row varies two things: the speed, which goes with the arrival radius, and the kind of
    // danger, which goes with the look value.
    for (const Case c : {Case{3, 4, false}, Case{6, 3, true}}) {
        static_cast<AITemplateMobile*>(own.aiTemplate.getPlugIn(AIOMobile))->m_maxSpeed = c.maxSpeed;
        if (c.object)
            pattern.init(bot.get(), enemy.handle, coverPoint, cover.handle);
        else
            pattern.init(bot.get(), Vec3(80, 0, 0), coverPoint, cover.handle);
        BAPStatement* root = plan(pattern);
        ASSERT_NE(root, nullptr);
        BAPStatement* body = dynamic_cast<BAPInfoWrapper*>(root)->getInner();
        // A cover without portals: the walk ends where the trace from the
        // cover point stops.
        EXPECT_EQ(traces.from.x, coverPoint.x);
        auto* turn = dynamic_cast<BAPFlowCWhile*>(child(body, 0));
        ASSERT_NE(turn, nullptr);
        auto* look = dynamic_cast<BAPALook*>(turn->getLoopStatement());
        EXPECT_FLOAT_EQ(look->m_lookValue, c.object ? 0.21816616f : 12.5f);
        BAPStatement* running = child(body, 2);
        auto* stance = dynamic_cast<BAPASoldierPose*>(child(running, 0));
        ASSERT_NE(stance, nullptr);
        EXPECT_EQ(stance->getNormalPose(), SPStanding);
        EXPECT_EQ(stance->getDangerPose(), SPCrouching);
        // Either pose is a valid outcome, so the test must not pin one of them.
        EXPECT_TRUE(stance->getIncommingFirePose() == SPCrouching || stance->getIncommingFirePose() == SPLying);
        auto* move = dynamic_cast<BAPAMoveToFinding*>(child(running, 1));
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->getCoordinate()->x, traces.reached.x);
        EXPECT_EQ(move->getCoordinate()->z, traces.reached.y);
        BAPCondition* arrived = operand(move->getBreakCondition(), 1);
        // The arrival test is nested one level deeper than in the vehicle's plan, where the radius
        // is directly the second operand of the break condition.
        EXPECT_FLOAT_EQ(radiusOf(operand(arrived, 1)), c.radius);
        // Posture: standing unless the standing soldier is in the line of fire.
        auto* choice = dynamic_cast<BAPFlowCIf*>(child(child(body, 3), 0));
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(dynamic_cast<BAPASoldierPose*>(choice->getFalseStatement())->getNormalPose(), SPStanding);
        auto* lower = dynamic_cast<BAPFlowCIf*>(choice->getTrueStatement());
        ASSERT_NE(lower, nullptr);
        EXPECT_EQ(dynamic_cast<BAPASoldierPose*>(lower->getTrueStatement())->getNormalPose(), SPLying);
        EXPECT_EQ(dynamic_cast<BAPASoldierPose*>(lower->getFalseStatement())->getNormalPose(), SPCrouching);
        EXPECT_NE(dynamic_cast<BAPFlowCWhile*>(child(body, 4)), nullptr);
        // Once the request is withdrawn createPlan returns null, until the next row calls init
        // again.
        pattern.unInit(bot.get());
        EXPECT_EQ(pattern.createPlan(bot.get()), nullptr);
    }
}

// Follows the choice of a position beside a portal: pick the portal, look for a free point near
// its centre, then walk sideways from there by an extent chosen from the danger's side.
TEST_F(TakeCoverTest, SoldierStandsBesideThePortalFacingTheDanger)
{
    // Portals west and east of the cover at (30, 0, 0); the danger east.
    cover.ai.transformation.setPosition(cover.ai.position);
    // Portal centres are relative to the cover, so the transformation has to carry the cover's
    // position first. The east portal's centre then lies at 30 + 1 = 31.
    covertest::Portals portals(cover, {{Vec3(-1, 0, 0), Vec3(-1, 0, 0), -1.0f, 1.0f},
                                       {Vec3(1, 0, 0), Vec3(1, 0, 0), -1.5f, 2.0f}});
    BBPTakeCoverInfantry pattern(5);
    struct Case {
        Vec3 danger;
        bool valid;   // a free point near the portal
        // The heading lies at twice the chosen extent along Q' from the portal's centre. The left
        // extent gives z = 2 * -1.5 * -1 = 3, the right one z = 2 * 2.0 * -1 = -4, and x stays 31.
        Pos2 side;    // where the walk from the free point heads
        // The stubbed walk stops at (30, 5) whatever its heading, so the rows with a free point
        // share a target and differ in side alone.
        Pos2 target;  // the move's target
    };
    // Q' = (0, 0, -1) for the east portal's normal (1, 0, 0): a danger on
    // the line or north of it takes the left extent, south the right one.
    const Case cases[] = {
        {Vec3(80, 0, 0), true, Pos2(31, 3), Pos2(30, 5)},
        {Vec3(80, 0, 5), true, Pos2(31, 3), Pos2(30, 5)},
        {Vec3(80, 0, -5), true, Pos2(31, -4), Pos2(30, 5)},
        {Vec3(80, 0, 0), false, Pos2(), Pos2(31, 0)}, // no free point: the portal's centre
    };
    for (const Case& c : cases) {
        traces.valid = c.valid;
        // Set apart from the centre at 31, so that a walk starting from the wrong one of the two
        // shows up.
        traces.validPoint = Pos2(30.5f, 0.0f);
        // The recorder outlives the row, so the count must start again for the check that no walk
        // was traced.
        traces.traces = 0;
        pattern.init(bot.get(), c.danger, coverPoint, cover.handle);
        BAPStatement* root = plan(pattern);
        ASSERT_NE(root, nullptr);
        // Starting at 31 also shows that the east portal was chosen; the west one has its centre
        // at 29.
        EXPECT_EQ(traces.validFrom.x, 31.0f);
        EXPECT_EQ(traces.validTo.x, 29.0f); // 2 m behind the portal along -N
        if (c.valid) {
            EXPECT_EQ(traces.from.x, 30.5f);
            EXPECT_FLOAT_EQ(traces.to.x, c.side.x) << c.danger.z;
            EXPECT_FLOAT_EQ(traces.to.y, c.side.y) << c.danger.z;
        } else {
            // With no free point there is nowhere to walk from, so the sideways trace is skipped
            // and the centre itself becomes the target.
            EXPECT_EQ(traces.traces, 0);
        }
        BAPStatement* running = child(dynamic_cast<BAPInfoWrapper*>(root)->getInner(), 2);
        auto* move = dynamic_cast<BAPAMoveToFinding*>(child(running, 1));
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->getCoordinate()->x, c.target.x);
        EXPECT_EQ(move->getCoordinate()->z, c.target.y);
        BBPPattern::dropPlan(bot.get());
    }
}

} // namespace
} // namespace vorn::qz::ai
