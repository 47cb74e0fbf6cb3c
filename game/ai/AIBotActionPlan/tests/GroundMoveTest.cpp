// The ground moves on a real path-finding map with a wall (x 160..161,
// gap at z 100..119): the direct move's point and box, the finding move's
// path walk and its end-of-path rule, the object move's goal choice and its
// re-plan edges, and the box functions' examples.
#include <cmath>

#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "game/ai/AIBot/tests/PathWorld.h"
#include "game/ai/AIBot/BotPath.h"
#include "game/ai/AIBotActionPlan/BAPBoxFunctions.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"

namespace plantest {
namespace {

using bottest::Body;
using bottest::kSoldier;
using vorn::mox2::Pos2;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;

// Turns a point into a type that the test macros can compare and print. The comparison is exact,
// without a tolerance, so expected points have to be values that the code reproduces bit for bit.
std::pair<float, float> pair(const Pos2& p) { return {p.x, p.y}; }

// The fixture puts the bot on the near side of the wall, at x 100 and z 10. Members are built in
// the order of their declaration, so the map is there before the body, and the base's world and
// bot before both.
class GroundMoves : public PlanTest {
protected:
    GroundMoves() : map(bottest::wallWithGap), me(world.pool, kSoldier, Vec3(100.0f, 0.0f, 10.0f))
    {
        // The clock step is a hundredth of the 1e-4 that walk hands to the path search in each
        // frame.
        world.timer.step = 1e-6;
        // The body becomes the bot's equipment, so moving it in a test is what moves the bot.
        bot->setCurrentEquipment(me.handle);
    }
    // Searches, the move's step, and the bot put on its second point;
    // until the bot reaches the end of its path (true) or the move loses
    // it.
    template <class Move>
    bool walk(Move& move, int frames = 3000)
    {
        // The order within a frame matters: the search goes on first, the move then updates from
        // it, and only then is the point read. The frame limit keeps a move that never arrives
        // from hanging the test.
        for (int frame = 0; frame < frames; ++frame) {
            bool searching = false;
            bool waiting = false;
            bot->updatePathfinding(1e-4, searching, &waiting);
            move.update(bot.get(), 0);
            bool valid = false;
            const Pos2 next = *move.getSecondPoint(valid);
            if (!valid)
                return false;
            // The end is tested before the body is moved, so on success the bot still stands where
            // the last frame put it and not on the point just read.
            if (bot->reachedEndOfPath())
                return true;
            // The body jumps straight to the point. A map point's y is the world's z.
            me.moveTo(Vec3(next.x, 0.0f, next.y));
        }
        // Running out of frames gives the same answer as a lost path, so callers assert on the
        // result before they look at any point.
        return false;
    }
    // Makes a new condition for each call, because a move makes itself the owner of its break
    // condition and two moves can't share one.
    BAPCondition* never() { return new BAPConFalse(); }

    bottest::MapWorld map;
    Body me;
};

TEST_F(GroundMoves, ADirectMoveHandsOutItsGoalAndItsFreeBox)
{
    // The height of 3 is no part of the map point handed out, but the stored coordinate keeps it.
    BAPAMoveToDirect move(bot.get(), Vec3(120.5f, 3.0f, 40.25f), 4.0f, 1.0f, never(), 0x30, 5, true);
    bool valid = false;
    EXPECT_EQ(pair(*move.getSecondPoint(valid)), pair(Pos2(120.5f, 40.25f)));
    EXPECT_TRUE(valid);
    Pos2 boxMin, boxMax, centre, expectedMin, expectedMax;
    EXPECT_EQ(move.getFirstPointAndBox(boxMin, boxMax, bot.get()), move.getFirstPoint());
    // The expected box is asked of the map itself, for a box shrunk to the goal point, so the test
    // doesn't depend on how far the free ground reaches.
    map.pf.getBox(0, Pos2(120.5f, 40.25f), Pos2(120.5f, 40.25f), expectedMin, expectedMax, centre);
    EXPECT_EQ(pair(boxMin), pair(expectedMin));
    EXPECT_EQ(pair(boxMax), pair(expectedMax));
    EXPECT_LT(boxMin.x, boxMax.x); // open ground around the point
    EXPECT_EQ(move.getMaxPointRemovalDistance(), 0.1f);
    EXPECT_TRUE(move.getIsEmergencyMove());
    EXPECT_FALSE(move.usesPathfinding());
    EXPECT_EQ(move.getControls(), 0x30u);
    EXPECT_EQ(move.getBehaviourId(), 5);
    EXPECT_EQ(move.getBreakCondition()->owner, &move);
    EXPECT_EQ(move.getCoordinate()->y, 3.0f);
    // Stepping the move directly fails and finishes at once; what it has to offer is read through
    // its points.
    EXPECT_EQ(step(&move), std::make_pair(false, true));
}

TEST_F(GroundMoves, AFindingMoveWalksItsPathAndGoesOnToTheGoalInTheLastCell)
{
    BAPAMoveToFinding move(bot.get(), Vec3(180.4f, 0.0f, 10.6f), 4.0f, 1.0f, never(), 0, 1, true, 0.1f);
    bool valid = false;
    // The second point is valid straight after construction, before walk has run a single search
    // frame.
    move.getSecondPoint(valid);
    ASSERT_TRUE(valid);
    EXPECT_EQ(bot->getCurrentPathCacheUsed(), 0);
    EXPECT_TRUE(move.usesPathfinding());
    EXPECT_EQ(move.getMaxPointRemovalDistance(), bot->getMaxPathPosRemovalDistance());
    // The goal radius is 0.1, so the end of the path is still too far from the goal to count as
    // reached, and the move goes on from there.
    ASSERT_TRUE(walk(move));
    // At the last cell, 0.57 from the goal: on to the goal itself.
    EXPECT_EQ(pair(*move.getSecondPoint(valid)), pair(Pos2(180.4f, 10.6f)));
    // The second point and its box are handed out as the first.
    Pos2 boxMin, boxMax;
    EXPECT_EQ(pair(*move.getFirstPointAndBox(boxMin, boxMax, bot.get())), pair(Pos2(180.4f, 10.6f)));
    EXPECT_TRUE(isInBox(Pos2(180.4f, 10.6f), boxMin, boxMax));
}

TEST_F(GroundMoves, WithinTheGoalRadiusTheLastPathPositionStands)
{
    BAPAMoveToFinding move(bot.get(), Vec3(180.6f, 0.0f, 10.6f), 4.0f, 1.0f, never(), 0, 1, true, 0.1f);
    // The walk stops at the end of the path, with the goal itself as the next point but the body
    // not yet on it.
    ASSERT_TRUE(walk(move));
    bool valid = false;
    EXPECT_EQ(pair(*move.getSecondPoint(valid)), pair(Pos2(180.6f, 10.6f)));
    // The body is put on the goal by hand, at distance 0 and so within the radius of 0.1. The
    // update must follow, and the point then falls back from (180.6, 10.6) to the last path
    // position.
    me.moveTo(Vec3(180.6f, 0.0f, 10.6f));
    move.update(bot.get(), 0);
    EXPECT_EQ(pair(*move.getSecondPoint(valid)), pair(Pos2(180.0f, 10.0f)));
    EXPECT_TRUE(valid);
}

TEST_F(GroundMoves, AGoalInTheWallLeavesNoSecondPoint)
{
    // At x 160.5 the goal lies in the wall, and z 50.5 is well outside the gap at 100 to 119. The
    // flag starts as true, so the check proves that the call clears it.
    BAPAMoveToFinding move(bot.get(), Vec3(160.5f, 0.0f, 50.5f), 4.0f, 1.0f, never(), 0, 1, true, 0.1f);
    bool valid = true;
    move.getSecondPoint(valid);
    EXPECT_FALSE(valid);
}

TEST_F(GroundMoves, ANegativeGoalRadiusGoesToThePathAsGiven)
{
    // The sign has a meaning for the path only: the move reports a radius of 3, while the path
    // receives -3. The flag before the radius is false here and the path cache used is 1, where
    // true gave 0 in the test above.
    BAPAMoveToFinding move(bot.get(), Vec3(120.0f, 0.0f, 30.0f), 4.0f, 1.0f, never(), 0, 1, false, -3.0f);
    EXPECT_EQ(move.getGoalRadius(), 3.0f);
    EXPECT_EQ(bot->getCurrentPathCacheUsed(), 1);
    EXPECT_EQ(bot->getActivePath()->m_goalRadius, -3.0f);
}

TEST_F(GroundMoves, DirectionMovesNormaliseTheirHeadingAndHandOutTheirPoints)
{
    // A heading of length 3 is scaled to 1, and one of length 1 stays as it is. A length of 1e-4
    // gives the zero vector, so that a tiny length is never scaled up into an arbitrary direction.
    struct Case {
        Vec3 heading;
        Vec3 expected;
    } cases[] = {
        {Vec3(0, 0, 3), Vec3(0, 0, 1)},
        {Vec3(0.6f, 0.0f, 0.8f), Vec3(0.6f, 0.0f, 0.8f)},
        {Vec3(1e-4f, 0, 0), Vec3(0, 0, 0)}, // too short for a direction
    };
    for (Case& c : cases) {
        Vec3 goal(120.5f, 0.0f, 40.25f);
        BAPAMoveToDirectionDirect move(bot.get(), goal, c.heading, 4.0f, 1.0f, new BAPConTrue(), never(), 0, 1);
        EXPECT_FLOAT_EQ(move.getHeading().x, c.expected.x);
        EXPECT_FLOAT_EQ(move.getHeading().z, c.expected.z);
        bool valid = false;
        EXPECT_EQ(pair(*move.getSecondPoint(valid)), pair(Pos2(120.5f, 40.25f)));
        EXPECT_TRUE(valid);
        EXPECT_EQ(move.getHeadingCondition()->owner, &move);
        EXPECT_EQ(move.getId(), BAPSTMoveToDirection);
        // The flag starts as false, so a true afterwards can only come from the call.
        bool out = false;
        move.getNewPoints(bot.get(), out);
        EXPECT_TRUE(out);
    }
    // The bot's heading sources answer the map origin.
    Vec3 goal(120.0f, 0.0f, 40.0f), heading(1, 0, 0);
    // The goal is at (120, 40), yet both points come out as (0, 0): the finding form takes them
    // from the bot's heading sources and not from its goal.
    BAPAMoveToDirectionFinding finding(bot.get(), goal, heading, 4.0f, 1.0f, new BAPConTrue(), never(), 0, 1);
    bool valid = false;
    EXPECT_EQ(pair(*finding.getSecondPoint(valid)), pair(Pos2(0.0f, 0.0f)));
    EXPECT_EQ(pair(*finding.getFirstPoint()), pair(Pos2(0.0f, 0.0f)));
}

// The box move leaves the base's point operations to a subclass.
class BoxMove final : public BAPAMoveToBox {
public:
    using BAPAMoveToBox::BAPAMoveToBox;
    using BAPAMoveToBox::getFirstPointAndBox;
    // These stubs only make the class concrete; the test is about the box operations inherited
    // from the base.
    bool execute(Bot*, bool&, bool&) override { return false; }
    Pos2* getFirstPoint() override { return nullptr; }
    // An override with three parameters hides every base overload of that name, so the using
    // declaration above is needed for the test's call with two.
    Pos2* getFirstPointAndBox(Pos2&, Pos2&, Bot*) override { return nullptr; }
    Pos2* getSecondPoint(bool&) override { return nullptr; }
    float getMaxPointRemovalDistance() const override { return 0.0f; }
    void getNewPoints(Bot*) override {}
    bool usesPathfinding() override { return true; }
};

TEST_F(GroundMoves, TheBoxMoveStartsInTheBoxOfTheBotAndReportsThePassage)
{
    Vec3 goal(120.0f, 0.0f, 40.0f);
    BoxMove move(bot.get(), goal, 4.0f, 1.0f, never(), 0, 1);
    Pos2 firstMin, firstMax, secondMin, secondMax;
    // The first point is the bot's own position from the fixture, x 100 and z 10, and not the goal
    // at (120, 40).
    const Pos2 first = *move.getFirstPointAndBox(firstMin, firstMax);
    EXPECT_EQ(pair(first), pair(Pos2(100.0f, 10.0f)));
    EXPECT_TRUE(isInBox(first, firstMin, firstMax));
    bool more = false;
    move.getSecondPointAndBox(secondMin, secondMax, more);
    EXPECT_TRUE(more);
    float radius = 0.0f;
    Pos2 a, b, centre, from;
    bool flag = false;
    // The result is given twice, as the return value and through the last argument, and the two
    // must agree.
    const bool meet = move.getIntersection(radius, a, b, centre, from, flag);
    EXPECT_EQ(meet, flag);
    // This call writes the passage's ends into a and b again, so the radius and centre below are
    // checked against the box function's own answer for the same two boxes.
    EXPECT_EQ(meet, vorn::qz::ai::getBoxIntersections(firstMin, firstMax, secondMin, secondMax, a, b));
    EXPECT_EQ(pair(from), pair(first));
    // The radius is a quarter of the passage's length: a passage 8 long would give 2. The centre
    // lies halfway between its ends.
    EXPECT_FLOAT_EQ(radius, (a - b).length() / 4.0f);
    EXPECT_FLOAT_EQ(centre.x, (a.x + b.x) / 2.0f);
}

// A move to an object needs a target: a body the bot's side knows.
class ObjectMoves : public GroundMoves {
protected:
    // The target stands on open ground on the bot's side of the wall, about 50 away, so no
    // distance rule applies until a test moves one of them.
    ObjectMoves() : target(world.pool, kSoldier, Vec3(140.0f, 0.0f, 40.0f))
    {
        // This radius decides the goal radius below, where 1.1 times 2 gives 2.2.
        target.physical->radius = 2.0f;
    }
    // The move plans in its constructor, so the target and the bot must be in place before this is
    // called. It lives on the heap, which keeps its address fixed for the conditions that point
    // back to it as their owner.
    std::unique_ptr<BAPAMoveToObjectFinding> move(float approach, float minimum, BAPCondition* replan = nullptr,
                                                  bool flag = true)
    {
        return std::make_unique<BAPAMoveToObjectFinding>(bot.get(), target.handle, approach, 4.0f, 1.0f, never(),
                                                         0, 1, flag, replan, minimum);
    }
    // The flag starts as false, so a true answer must have been written by the move.
    static bool valid(BAPAMoveTo& m)
    {
        bool v = false;
        m.getSecondPoint(v);
        return v;
    }

    Body target;
};

TEST_F(ObjectMoves, AnObjectOnValidGroundIsTheGoal)
{
    auto m = move(5.0f, 8.0f);
    EXPECT_EQ(m->getMinimumDistance(), 5.0f); // lowered to the approach distance
    ASSERT_TRUE(valid(*m));
    EXPECT_EQ(m->getGoal().x, 140.0f);
    EXPECT_EQ(m->getGoal().z, 40.0f);
    // A move to an object uses path cache 2, apart from the 0 and 1 seen with moves to a fixed
    // point.
    EXPECT_EQ(bot->getCurrentPathCacheUsed(), 2);
    // The radius is the smaller of the approach distance and 1.1 x 2.
    EXPECT_FLOAT_EQ(bot->getActivePath()->m_goalRadius, 2.2f);
    // Here the approach distance of 1 is smaller than 2.2 and wins. Building this second move
    // replaces the bot's active path, so the check reads the new one.
    auto far = move(1.0f, 0.0f, nullptr, false);
    EXPECT_FLOAT_EQ(bot->getActivePath()->m_goalRadius, 1.0f);
}

TEST_F(ObjectMoves, AnObjectInTheWallIsApproachedFromTheBotsSide)
{
    target.moveTo(Vec3(160.5f, 0.0f, 40.5f));
    // The target's own position is no valid ground, so the goal has to be another point, within 5
    // of it. The bot stands at x 100, which makes the side below 160 the near one.
    auto m = move(5.0f, 0.0f);
    ASSERT_TRUE(valid(*m));
    const Vec3 goal = m->getGoal();
    EXPECT_LT(goal.x, 160.0f); // on the bot's side of the wall
    EXPECT_LE(std::hypot(goal.x - 160.5f, goal.z - 40.5f), 5.0f);
    EXPECT_TRUE(map.pf.isValidPosition(0, Vec2(goal.x, goal.z)));

    // Too far for the approach distance from every valid point.
    target.moveTo(Vec3(160.5f, 0.0f, 40.5f));
    // The object is 0.5 inside the wall's near face, so no free point can lie within 0.2 of it,
    // and the move is left without a second point.
    auto none = move(0.2f, 0.0f);
    EXPECT_FALSE(valid(*none));
}

TEST_F(ObjectMoves, ABotTooCloseBacksOffOrEscapes)
{
    // Facing +z with open ground behind: backs off along -z by the approach
    // distance.
    target.moveTo(Vec3(101.0f, 0.0f, 10.0f));
    // The bot is 1 away, closer than the minimum of 3. Backing off by 6 from z 10 gives z 4, and x
    // stays at 100.
    auto back = move(6.0f, 3.0f);
    ASSERT_TRUE(valid(*back));
    EXPECT_EQ(back->getGoal().x, 100.0f);
    EXPECT_EQ(back->getGoal().z, 4.0f);

    // With its back to the map's edge it cannot back off: the escape picks
    // a strategic position away from the object, farther than the minimum.
    me.moveTo(Vec3(100.0f, 0.0f, 0.5f));
    // The distance is now 2, again below the minimum of 3, but backing off by 40 from z 0.5 would
    // end at -39.5, outside the map.
    target.moveTo(Vec3(100.0f, 0.0f, 2.5f));
    std::vector<MapPos> candidates;
    // The list is asked for with the same 40 as the approach distance, and it must not be empty,
    // or the search for the goal in it below would prove nothing.
    map.pf.getStrategicPositionsWithInRadius(0, MapPos{100, 0, 1}, 40.0f, candidates);
    ASSERT_FALSE(candidates.empty());
    auto escape = move(40.0f, 3.0f);
    ASSERT_TRUE(valid(*escape));
    const Vec3 goal = escape->getGoal();
    EXPECT_GT(std::hypot(goal.x - 100.0f, goal.z - 2.5f), 3.0f);
    bool listed = false;
    // Exact comparison is right here, since the goal must be one of the listed positions itself
    // and not a point near one.
    for (const MapPos& c : candidates)
        listed = listed || (c.x == goal.x && c.z == goal.z);
    EXPECT_TRUE(listed);

    // Standing on the object's point there is no direction to escape from.
    target.moveTo(Vec3(100.0f, 0.0f, 0.5f));
    // The bot and the object are both at x 100 and z 0.5, so their difference is zero and gives no
    // direction. The move ends up without a point.
    auto stuck = move(40.0f, 3.0f);
    EXPECT_FALSE(valid(*stuck));
}

TEST_F(ObjectMoves, ItPlansAgainOnARisingEdgeOfTheCondition)
{
    // false, true (edge), true (held), false, true (edge).
    auto* replan = new ScriptedCondition({false, true, true, false, true});
    auto m = move(5.0f, 0.0f, replan);
    EXPECT_EQ(replan->owner, m.get());
    // The target is moved before each update and to a new x each time, so the goal's x tells which
    // update planned last.
    auto goalAfterUpdate = [&](float x) {
        target.moveTo(Vec3(x, 0.0f, 40.0f));
        m->update(bot.get(), 0);
        return m->getGoal().x;
    };
    EXPECT_EQ(goalAfterUpdate(141.0f), 140.0f);
    // The condition went from false to true, so the goal jumps from 140 to 142. It stays there
    // while the condition holds and when it falls, and only the next rise takes it to 145.
    EXPECT_EQ(goalAfterUpdate(142.0f), 142.0f);
    EXPECT_EQ(goalAfterUpdate(143.0f), 142.0f);
    EXPECT_EQ(goalAfterUpdate(144.0f), 142.0f);
    EXPECT_EQ(goalAfterUpdate(145.0f), 145.0f);
}

TEST_F(ObjectMoves, AConditionHoldingFromTheStartDoesNotPlanAgainAtOnce)
{
    // The first answer has no false before it, so it isn't a rise, and the goal keeps the 140 it
    // was planned with although the target has moved to 141.
    auto m = move(5.0f, 0.0f, new ScriptedCondition({true}));
    target.moveTo(Vec3(141.0f, 0.0f, 40.0f));
    m->update(bot.get(), 0);
    EXPECT_EQ(m->getGoal().x, 140.0f);
}

TEST_F(ObjectMoves, AForgottenObjectEndsTheMove)
{
    auto m = move(5.0f, 0.0f);
    ASSERT_TRUE(valid(*m));
    // Freeing the handle makes the object unresolvable while the move still holds its number. The
    // update reports this by returning false, and the point that was valid before is withdrawn.
    world.pool.pool().freeHandle(target.handle);
    EXPECT_FALSE(m->update(bot.get(), 0));
    EXPECT_FALSE(valid(*m));
    // A move built after the handle was freed can still be constructed, but it has no valid point
    // from the start.
    auto late = move(5.0f, 0.0f);
    EXPECT_FALSE(valid(*late));
}

// The direct object move leaves its removal distance to a subclass.
class ObjectDirect final : public BAPAMoveToObjectDirect {
public:
    using BAPAMoveToObjectDirect::BAPAMoveToObjectDirect;
    float getMaxPointRemovalDistance() const override { return 1.0f; }
};

TEST_F(ObjectMoves, ADirectObjectMoveFollowsTheEstimateOfAMobileObject)
{
    // The estimate differs from the body's position at (140, 40), so the points show which of the
    // two is followed.
    target.mobile->estimate = Vec3(150.0f, 0.0f, 45.0f);
    ObjectDirect direct(target.handle, 2.0f, 4.0f, 1.0f, never(), 0, 1);
    bool valid = false;
    EXPECT_EQ(pair(*direct.getSecondPoint(valid)), pair(Pos2(150.0f, 45.0f)));
    EXPECT_TRUE(valid);
    EXPECT_EQ(direct.getId(), BAPSTMoveToObject);
    target.mobile->estimate = Vec3(151.0f, 0.0f, 46.0f);
    // The new estimate shows without an update in between, because the move looks the object up
    // again when it is asked for a point.
    EXPECT_EQ(pair(*direct.getFirstPoint()), pair(Pos2(151.0f, 46.0f)));
    world.pool.pool().freeHandle(target.handle);
    EXPECT_EQ(pair(*direct.getFirstPoint()), pair(Pos2(151.0f, 46.0f))); // the last point stays

    // Made for an object that does not resolve: no second point.
    ObjectDirect lost(target.handle, 2.0f, 4.0f, 1.0f, never(), 0, 1);
    // The flag is still true from the earlier call, so the check proves that this one clears it.
    lost.getSecondPoint(valid);
    EXPECT_FALSE(valid);
}

TEST(BoxFunctions, TheRayLeavesTheBoxWhereItPoints)
{
    const Pos2 lo(0.0f, 0.0f), hi(10.0f, 10.0f), centre(5.0f, 5.0f);
    // For direction (2, 1) the ray from (5, 5) reaches x 10 after 2.5 lengths of the direction,
    // where y is 5 + 2.5 = 7.5. The side reached first decides; direction (1, 1) reaches both at
    // once, in the corner.
    struct Case {
        Vec2 direction;
        Pos2 expected;
    } cases[] = {{Vec2(1, 1), Pos2(10, 10)},  {Vec2(1, 0), Pos2(10, 5)},   {Vec2(2, 1), Pos2(10, 7.5f)},
                 {Vec2(1, 2), Pos2(7.5f, 10)}, {Vec2(-1, 0), Pos2(0, 5)},  {Vec2(0, -1), Pos2(5, 0)}};
    for (const Case& c : cases) {
        Pos2 out;
        ASSERT_TRUE(vorn::qz::ai::getIntersection(lo, hi, c.direction, centre, out));
        EXPECT_EQ(pair(out), pair(c.expected)) << c.direction.x << " " << c.direction.y;
    }
    Pos2 out;
    // A zero direction never reaches a side, and a start outside the box is refused even where the
    // ray's line crosses it.
    EXPECT_FALSE(vorn::qz::ai::getIntersection(lo, hi, Vec2(0, 0), centre, out));
    EXPECT_FALSE(vorn::qz::ai::getIntersection(lo, hi, Vec2(1, 0), Pos2(11, 5), out));
    EXPECT_TRUE(vorn::qz::ai::getIntersection(lo, hi, Vec2(1, 0), Pos2(10, 5), out)); // on the edge
    // A box without width still counts: the start lies on both of its long sides, so the ray
    // leaves at the start itself.
    EXPECT_TRUE(vorn::qz::ai::getIntersection(Pos2(3, 0), Pos2(3, 10), Vec2(1, 0), Pos2(3, 4), out));
    EXPECT_EQ(pair(out), pair(Pos2(3, 4)));
}

TEST(BoxFunctions, BoxesMeetInARectangleOrAlongAnEdge)
{
    // The meeting area runs from the larger of the two minimums to the smaller of the two
    // maximums. In the first case that is x from 10 to 10 and y from 2 to 8, an edge; in the third
    // it would be x from 11 to 10, so the boxes are apart.
    struct Case {
        Pos2 aMin, aMax, bMin, bMax;
        bool meet;
        Pos2 first, second;
    } cases[] = {
        {{0, 0}, {10, 10}, {10, 2}, {20, 8}, true, {10, 2}, {10, 8}}, // touching along x = 10
        {{0, 0}, {10, 10}, {5, 5}, {15, 15}, true, {5, 5}, {10, 10}}, // corners overlap
        {{0, 0}, {10, 10}, {11, 0}, {20, 10}, false, {}, {}},
        {{0, 0}, {10, 10}, {0, 12}, {10, 20}, false, {}, {}},
    };
    for (Case& c : cases) {
        Pos2 first, second;
        ASSERT_EQ(vorn::qz::ai::getBoxIntersections(c.aMin, c.aMax, c.bMin, c.bMax, first, second), c.meet);
        // The corners are compared only when the boxes meet; otherwise the table holds no
        // expectation for them.
        if (c.meet) {
            EXPECT_EQ(pair(first), pair(c.first));
            EXPECT_EQ(pair(second), pair(c.second));
        }
    }
    // All four corners count as inside, so the box is closed on every side, and being 0.001 beyond
    // an edge is already outside.
    for (const Pos2& p : {Pos2(0, 0), Pos2(10, 10), Pos2(0, 10), Pos2(10, 0)})
        EXPECT_TRUE(vorn::qz::ai::isInBox(p, Pos2(0, 0), Pos2(10, 10)));
    EXPECT_FALSE(vorn::qz::ai::isInBox(Pos2(10.001f, 5), Pos2(0, 0), Pos2(10, 10)));
}

} // namespace
} // namespace plantest
