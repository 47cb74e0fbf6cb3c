/*
 * Drives real bots against moving cars and checks the two halves of the avoid behaviour:
 * calculateUrgency picks a target, predicts the collision and initiates the pattern, and
 * generatePlan turns that prediction into moves. The order matters, because an uninitiated pattern
 * yields no plan unless a locked one is kept. Entries are held per bot, so index 0 of targets,
 * obstacles and timesToCollision belongs to the bot that driving makes by default. The expected
 * numbers follow from AvoidWorld: radius 2 per car, mass 1000, top speed 12 and a look-ahead of 5.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBAvoid.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AvoidWorld.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/PrettyPrinter.h"
#include "game/ai/AIBotBehaviour/patterns/BBPAvoidCollision.h"

namespace vorn::qz::ai {
namespace {

using avoidtest::Car;
using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;

// Flattens a plan into statement names, a parent before its children, so that a test can compare
// the whole shape at once. Nesting is lost: two serials in a row may be one inside the other.
std::list<std::string> printed(BotScript* plan, Bot* bot)
{
    std::list<std::string> lines;
    PrettyPrinter(dynamic_cast<BAPStatement*>(plan), bot).getLineStrings(lines);
    return lines;
}

class AvoidTest : public ::testing::Test, public avoidtest::AvoidWorld {
protected:
    // The base is built before the members below, so the limit of 4 bots is already set when the
    // pattern and the behaviour are constructed.
    AvoidTest() : AvoidWorld(4) {}

    // A car at the origin driving at 10 along x, and one 30 ahead coming at 10.
    std::pair<Car*, Car*> headOn()
    {
        Car* own = &car(Vec3(0, 0, 0), Vec3(10, 0, 0));
        return {own, &car(Vec3(30, 0, 0), Vec3(-10, 0, 0))};
    }

    // The ground pattern with its behaviour.
    BBPAvoidCollision2d pattern{2};
    // The behaviour gets the address of a fixture member, so the pattern has to be declared before
    // it and stays the fixture's to destroy.
    BBAvoid avoid{2, 0, &pattern, {}, nullptr, nullptr};
};

// The time is that of entry into the radius, not of closest approach. Passing 3 aside with radius
// 5 leaves half a chord of sqrt(25 - 9) = 4, so entry is 4 / 20 = 0.2 before the closest point at
// 1.5, again 1.3. At a closing speed of 4 it is 7.5 - 1 = 6.5, more than the 5 passed as
// look-ahead.
TEST(CollisionPredictedTest, Cases)
{
    struct Case {
        Vec3 rel, relVel;
        float radius;
        bool hit;
        float time;
    };
    const Case cases[] = {
        {{3, 0, 0}, {0, 0, 0}, 4.0f, true, 0.0f},        // already touching
        {{30, 0, 0}, {-20, 0, 0}, 4.0f, true, 1.3f},     // head-on: tc 1.5 less 4 / 20
        {{30, 0, 0}, {-4, 0, 0}, 4.0f, false, 0.0f},     // entry at 6.5, beyond the look-ahead
        {{30, 0, 0}, {0.15f, 0, 0}, 4.0f, false, 0.0f}, // slower than 0.2
        {{30, 0, 0}, {0.0005f, 0, 0}, 4.0f, false, 0.0f},
        {{30, 0, 0}, {20, 0, 0}, 4.0f, false, 0.0f},     // moving apart
        {{30, 5, 0}, {-20, 0, 0}, 4.0f, false, 0.0f},    // passes 5 away
        {{30, 3, 0}, {-20, 0, 0}, 5.0f, true, 1.3f},     // passes 3 away: enters 4 earlier
    };
    for (const Case& c : cases) {
        // The values of -1 mark outputs that were not written; the touching case relies on this
        // for the point.
        Vec3 point(-1, -1, -1);
        float time = -1.0f;
        const bool hit = collisionPredicted(c.rel, c.relVel, 0, 5.0f, c.radius, point, time);
        EXPECT_EQ(hit, c.hit) << c.rel.x << " " << c.relVel.x;
        // Time and point are compared only if a hit was both expected and found, so a wrong answer
        // is reported once and not again through leftover outputs.
        if (hit && c.hit) {
            EXPECT_NEAR(time, c.time, 1e-5f);
            if (c.time > 0.0f) {
                // The point is the relative position at entry: 30 - 20 × 1.3 = 4 in x, just the
                // radius away.
                EXPECT_NEAR(point.x, c.rel.x + c.relVel.x * c.time, 1e-4f);
            } else {
                EXPECT_EQ(point.x, -1.0f) << "inside already: the point is not written";
            }
        }
    }
}

// Follows one bot through a whole cycle: danger found, plan made, plan rebuilt, danger gone, plan
// dropped. The steps build on each other's state, so their order cannot be changed.
TEST_F(AvoidTest, HeadOnCarIsTheTargetAndTheGroundPatternStepsAside)
{
    auto [own, other] = headOn();
    other->physical->mass = 1500.0f;
    auto bot = driving(*own);

    // x × mass × |relVel| / |rel|
    EXPECT_FLOAT_EQ(avoid.calculateUrgency(bot.get(), true, 0.5f), 0.5f * 1500.0f * 20.0f / 30.0f);
    // With the figures above the urgency is 500. The handle is stored as a signed number because
    // -1 stands for no target.
    EXPECT_EQ(avoid.targets[0], static_cast<std::int32_t>(other->handle));
    EXPECT_FALSE(avoid.hasChangedTarget(bot.get()));
    EXPECT_TRUE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(pattern.obstacles[0], other->handle);
    EXPECT_NEAR(pattern.timesToCollision[0], 1.3f, 1e-5f);
    Bot::Handles obstacles;
    bot->getPotentialObstacles(obstacles);
    EXPECT_TRUE(obstacles.empty()) << "a fast car is avoided, not left to path finding";

    BotScript* plan = avoid.generatePlan(bot.get());
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->parent, &avoid);
    EXPECT_EQ(printed(plan, bot.get()), std::list<std::string>{"BAPSTMoveTo"});
    // Head-on: 30 degrees to the right of the course, to the box edge.
    auto* move = dynamic_cast<BAPAMoveToDirect*>(plan);
    // The local box reaches 20 either way, so the course meets its edge at x = 20, and 30 degrees
    // to the right gives y = -20 × 0.577 = -11.5. The y of a Pos2 is the z of the world.
    const Pos2 aim = *move->getFirstPoint();
    EXPECT_NEAR(aim.x, 20.0f, 1e-4f);
    EXPECT_NEAR(aim.y, -20.0f * std::tan(0.5235988f), 1e-3f);
    // It ends after 1.5 t or within 1 of that point.
    auto* any = dynamic_cast<BAPConOr*>(move->getBreakCondition());
    ASSERT_NE(any, nullptr);
    // The time condition comes first and the position second; the casts below depend on that
    // order.
    ASSERT_EQ(any->getConditions().size(), 2u);
    EXPECT_NE(dynamic_cast<BAPConTime*>(any->getConditions().front()), nullptr);
    auto* there = dynamic_cast<BAPConPosition*>(any->getConditions().back());
    ASSERT_NE(there, nullptr);
    // The distance is measured on the ground plane, so a difference in height does not keep the
    // move from ending.
    EXPECT_FALSE(there->m_3d);
    EXPECT_EQ(there->m_radiusSquared, 1.0f);
    EXPECT_EQ(there->m_point.x, aim.x);
    EXPECT_EQ(there->m_point.z, aim.y);
    // From here on the plan belongs to the bot and the test must not delete it. Tests that never
    // call setPlan free their plan themselves.
    bot->setPlan(plan);

    // Always rebuilt: the old plan goes.
    BotScript* next = avoid.generatePlan(bot.get());
    EXPECT_NE(next, nullptr);
    bot->setPlan(next);

    // The cheap step keeps the urgency only while the pattern is initiated.
    const float urgency = avoid.getUrgency(bot.get());
    // With false as second argument the stored urgency comes back without a new search for
    // targets.
    EXPECT_EQ(avoid.calculateUrgency(bot.get(), false, 0.5f), urgency);
    // Both cars now do 10 along x. The relative speed is 0 and they are 30 apart, well over the
    // radii's sum of 4, so no collision is predicted.
    other->mobile->speed = Vec3(10, 0, 0); // now on the same course
    EXPECT_EQ(avoid.calculateUrgency(bot.get(), true, 0.5f), 0.0f);
    EXPECT_TRUE(avoid.hasChangedTarget(bot.get())) << "the pattern was initiated";
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(avoid.targets[0], static_cast<std::int32_t>(other->handle)) << "the target stays";
    EXPECT_EQ(avoid.generatePlan(bot.get()), nullptr);
    EXPECT_EQ(bot->getPlan(), nullptr) << "the uninitiated pattern's plan was dropped";
}

// A fresh entry and a reset one differ only in the active urgency, 1e-05 against 1e-04; both have
// no target and report it as changed.
TEST_F(AvoidTest, FreshAndResetEntries)
{
    Car* own = headOn().first;
    auto bot = driving(*own);
    EXPECT_EQ(avoid.getActiveUrgency(bot.get()), 1e-05f);
    EXPECT_EQ(avoid.getUrgency(bot.get()), 0.0f);
    EXPECT_TRUE(avoid.hasChangedTarget(bot.get()));
    EXPECT_EQ(avoid.targets[0], -1);

    const float urgency = avoid.calculateUrgency(bot.get(), true, 1.0f);
    // The new urgency is 1000 × 20 / 30 = 667 against an active one of 1e-05, far outside the band
    // from 0.87 to 1.15. Once updateActiveUrgency has copied it the quotient is 1, inside the
    // band.
    EXPECT_TRUE(avoid.quotientChanged(bot.get(), 0.87f, 1.15f));
    EXPECT_FALSE(avoid.hasChanged(bot.get(), 0.87f, 1.15f)) << "the target did not change";
    EXPECT_EQ(avoid.updateActiveUrgency(bot.get()), urgency);
    EXPECT_FALSE(avoid.quotientChanged(bot.get(), 0.87f, 1.15f));

    avoid.reset(bot.get());
    EXPECT_EQ(avoid.getActiveUrgency(bot.get()), 1e-04f);
    EXPECT_EQ(avoid.getUrgency(bot.get()), 0.0f);
    EXPECT_TRUE(avoid.hasChangedTarget(bot.get()));
    EXPECT_EQ(avoid.targets[0], -1);
    EXPECT_FALSE(pattern.isInitiated(bot.get()));

    // A bot beyond the arrays the behaviour was built with has no entry.
    world.settings.maxBots = 8;
    auto late = driving(*own, 5);
    EXPECT_EQ(avoid.calculateUrgency(late.get(), true, 1.0f), 0.0f);
    EXPECT_FALSE(pattern.isInitiated(late.get()));
}

TEST_F(AvoidTest, LockedPlanIsKeptWhateverThePattern)
{
    Car* own = headOn().first;
    auto bot = driving(*own);
    avoid.calculateUrgency(bot.get(), true, 1.0f);
    BotScript* plan = avoid.generatePlan(bot.get());
    bot->setPlan(plan);
    bot->setPlanLock(true);
    // Without the lock an uninitiated pattern would have its plan dropped and null returned; the
    // lock is looked at before that.
    pattern.unInit(bot.get());
    EXPECT_EQ(avoid.generatePlan(bot.get()), plan);
    bot->setPlanLock(false);
}

TEST_F(AvoidTest, SlowTruckIsOnlyAPathObstacleWithItsSlowNeighbours)
{
    Car& own = car(Vec3(0, 0, 0), Vec3(10, 0, 0));
    Car& truck = car(Vec3(30, 0, 0), Vec3(-0.5f, 0, 0));
    Car& parked = car(Vec3(34, 0, 0), Vec3(0, 0, 0));  // slow, near the truck
    // The truck's reach is 5 × 12 plus its box radius of 1.73.
    Car& edge = car(Vec3(30, 0, 62.5f), Vec3(0, 0, 0)); // slow, within reach only with the box radius
    car(Vec3(30, 0, 100), Vec3(0.5f, 0, 0));            // slow, beyond reach
    // Not a danger to the bot either: it drives off sideways, and the two come no closer than
    // about 19, after 2.2 seconds.
    Car& moving = car(Vec3(30, 0, 6), Vec3(0, 0, 5)); // near, but fast
    (void)moving;
    auto bot = driving(own);
    EXPECT_EQ(avoid.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
    Bot::Handles obstacles;
    bot->getPotentialObstacles(obstacles);
    std::vector<AIHandle> got(obstacles.begin(), obstacles.end());
    // Both lists are sorted because the order in which the obstacles are reported is not part of
    // what is tested.
    std::sort(got.begin(), got.end());
    std::vector<AIHandle> want{truck.handle, parked.handle, edge.handle};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

TEST_F(AvoidTest, FasterCarFromBehindOnTheSameCourse)
{
    Car& own = car(Vec3(0, 0, 0), Vec3(5, 0, 0));
    Car& chaser = car(Vec3(-20, 0, 0), Vec3(15, 0, 0));
    auto bot = driving(own);
    // The chaser gains 15 - 5 = 10 over a gap of 20, which makes 500. Entry is at 2 - 4 / 10 =
    // 1.6.
    EXPECT_FLOAT_EQ(avoid.calculateUrgency(bot.get(), true, 1.0f), 1000.0f * 10.0f / 20.0f);
    EXPECT_EQ(avoid.targets[0], static_cast<std::int32_t>(chaser.handle));
    BotScript* plan = avoid.generatePlan(bot.get());
    ASSERT_NE(plan, nullptr);
    // Same course, no sideways term: the bot keeps its course to the box edge.
    const Pos2 aim = *dynamic_cast<BAPAMoveToDirect*>(plan)->getFirstPoint();
    EXPECT_NEAR(aim.x, 20.0f, 1e-4f);
    EXPECT_NEAR(aim.y, 0.0f, 1e-4f);
    // This plan was never handed to the bot, so the test frees it.
    delete plan;
}

// An imminent collision: t = 0.225 - 4 / 20 = 0.025. A boat's plan runs at
// least 0.15 s (1.5 × 0.1), any other's 1.5 t.
TEST_F(AvoidTest, BoatGivesItselfAtLeastATenthOfASecond)
{
    // An ordinary vehicle's move lasts 1.5 × 0.025 = 0.0375, over by the check at 0.1. The boat's
    // 0.15 is still running at 0.1 and over at 0.16.
    struct Case {
        std::uint32_t types;
        bool overAfter0_1;
    };
    float z = 0.0f; // each case far from the others
    for (const Case c : {Case{1u << ITNaval, false}, Case{0, true}}) {
        Car& own = car(Vec3(0, 0, z), Vec3(10, 0, 0), c.types);
        car(Vec3(4.5f, 0, z), Vec3(-10, 0, 0));
        z += 100.0f;
        auto bot = driving(own);
        avoid.calculateUrgency(bot.get(), true, 1.0f);
        ASSERT_NEAR(pattern.timesToCollision[0], 0.025f, 1e-5f);
        std::unique_ptr<BotScript> plan(avoid.generatePlan(bot.get()));
        auto* move = dynamic_cast<BAPAMoveToDirect*>(plan.get());
        ASSERT_NE(move, nullptr);
        auto* any = dynamic_cast<BAPConOr*>(move->getBreakCondition());
        ASSERT_NE(any, nullptr);
        BAPCondition* time = any->getConditions().front();
        world.timer.gameTime = 10.0f;
        // This first call starts the condition's clock, so it has to be made at 10.0, before the
        // later times are tried.
        EXPECT_FALSE(time->evaluate(bot.get()));
        world.timer.gameTime = 10.1f;
        EXPECT_EQ(time->evaluate(bot.get()), c.overAfter0_1) << c.types;
        world.timer.gameTime = 10.16f;
        // Only the boat is evaluated again; the other vehicle's condition was already seen to end.
        EXPECT_TRUE(c.overAfter0_1 || time->evaluate(bot.get()));
    }
}

// The radii add up to 2.5 and the closing speed is 6, so entry is at 5 / 6 - 2.5 / 6 = 0.42. The
// pose is the first child of the serial, so the soldier is on his feet before the move begins.
TEST_F(AvoidTest, SoldierStandsUpAndStepsAside)
{
    Car& own = car(Vec3(0, 0, 0), Vec3(1, 0, 0), 1u << ITSoldier);
    own.physical->radius = 0.5f;
    car(Vec3(5, 0, 0), Vec3(-5, 0, 0));
    BBPAvoidCollisionInfantery infantry(2);
    BBAvoid onFoot(2, 0, &infantry, {}, nullptr, nullptr);
    auto bot = driving(own);
    EXPECT_GT(onFoot.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
    BotScript* plan = onFoot.generatePlan(bot.get());
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(printed(plan, bot.get()), (std::list<std::string>{"BAPSTSerial", "BAPSTSoldierPose", "BAPSTMoveTo"}));
    delete plan;
}

// A local box that leaves out the bot's own place, as the test sets it.
class FixedBox : public test::PathfindingStub {
public:
    // The point asked about is ignored and the same box always answered, so the test decides which
    // of the pattern's candidate points have room.
    bool getBox(int, const Pos2&, Pos2& min, Pos2& max, Pos2& centre) override
    {
        min = boxMin;
        max = boxMax;
        centre = boxMin;
        return true;
    }
    Pos2 boxMin, boxMax;
};

// The soldier walks at 1 along x; a car 5 ahead passes 0.5 to its left on
// the opposite course, so the step aside would be to the right, 45
// degrees: (0.71, -0.71). The box holds neither that point nor the bot,
// but the side step three further (0.71, -3.71) and the point 2 behind the
// bot (0, -2).
TEST_F(AvoidTest, SoldierWithoutRoomAsideStopsThenBacksOff)
{
    FixedBox box;
    // The upper bound of -0.9 does the sorting: it shuts out the bot at 0 and the step aside at
    // -0.71, and lets in -3.71 and -2.
    box.boxMin = Pos2(-1.0f, -4.0f);
    box.boxMax = Pos2(3.0f, -0.9f);
    Car& own = car(Vec3(0, 0, 0), Vec3(1, 0, 0), 1u << ITSoldier);
    own.physical->radius = 0.5f;
    car(Vec3(5, 0, 0.5f), Vec3(-5, 0, 0));
    BBPAvoidCollisionInfantery infantry(2);
    BBAvoid onFoot(2, 0, &infantry, {}, nullptr, nullptr);
    auto bot = driving(own);
    std::list<Vec3> goal{Vec3(10, 0, -10)};
    bot->setWaypoints(new WPMoveTo(1.0f, 0, goal, -1));
    ASSERT_GT(onFoot.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
    std::unique_ptr<BotScript> plan(onFoot.generatePlan(bot.get()));
    ASSERT_NE(plan, nullptr);
    // The second serial is the last child of the first and holds both moves, which the casts below
    // confirm.
    EXPECT_EQ(printed(plan.get(), bot.get()), (std::list<std::string>{"BAPSTSerial", "BAPSTSoldierPose", "BAPSTSerial",
                                                                        "BAPSTMoveTo", "BAPSTMoveTo"}));
    auto* steps = dynamic_cast<BAPCombinerSerial*>(plan.get());
    ASSERT_NE(steps, nullptr);
    auto* inner = dynamic_cast<BAPCombinerSerial*>(steps->getChildren().back());
    ASSERT_NE(inner, nullptr);
    auto* stop = dynamic_cast<BAPAMoveToDirect*>(inner->getChildren().front());
    auto* back = dynamic_cast<BAPAMoveToDirect*>(inner->getChildren().back());
    ASSERT_TRUE(stop && back);
    // Both steps are direct moves; a top speed of 0 makes the first one a stop, and its negated
    // break condition tells when to go on.
    EXPECT_EQ(stop->getMaxSpeed(), 0.0f);
    EXPECT_NE(dynamic_cast<BAPConNot*>(stop->getBreakCondition()), nullptr);
    EXPECT_EQ(back->getMaxSpeed(), 6.0f) << "half of the top speed";
    EXPECT_NEAR(back->getFirstPoint()->y, -2.0f, 1e-5f);
}

// Random values as the test sets them.
class FixedDraw : public test::AIMainStub {
public:
    float getAIRandomValue() override
    {
        // The count lets a test tell a draw that was made and lost from one that was never made.
        ++draws;
        return value;
    }
    float value = 0.0f;
};

// Each soldier has a radius of 0.5, so the sum would be 1, yet between soldiers of one side just
// 0.3 counts: an offset of 0.5 passes. The limit for the draw is inclusive, as 0.4 is a danger and
// 0.41 is not.
TEST_F(AvoidTest, SoldiersMostlyBrushPastEachOther)
{
    struct Case {
        float draw;
        float offset; // how far the other passes beside the bot
        int otherSide;
        bool danger;
    };
    const Case cases[] = {
        {0.41f, 0.0f, 1, false}, // above 0.4: ignored
        {0.4f, 0.2f, 1, true},   // within the radius of 0.3
        {0.4f, 0.5f, 1, false},  // beyond 0.3, though within the radii's sum
        {0.0f, 0.0f, 2, false},  // a soldier of another side is no candidate
    };
    FixedDraw draws;
    float z = 0.0f;
    unsigned id = 0;
    for (const Case& c : cases) {
        Car& own = car(Vec3(0, 0, z), Vec3(1, 0, 0), 1u << ITSoldier);
        Car& other = car(Vec3(5, 0, z + c.offset), Vec3(-5, 0, 0), 1u << ITSoldier);
        own.physical->radius = other.physical->radius = 0.5f;
        // The record is already in the grid at this point, so it is the side that rules the other
        // soldier out, not a failed search.
        other.ai.side = c.otherSide;
        z += 100.0f;
        BBPAvoidCollisionInfantery infantry(2);
        BBAvoid onFoot(2, 0, &infantry, {}, nullptr, nullptr);
        // Ids run from 0 to 3, which uses up the limit of 4 bots; a fifth case needs a higher
        // limit.
        auto bot = driving(own, id++);
        draws.value = c.draw;
        draws.draws = 0;
        EXPECT_EQ(onFoot.calculateUrgency(bot.get(), true, 1.0f) > 0.0f, c.danger) << c.draw << " " << c.offset;
        // A soldier of the same side costs one draw even when he is then ignored. For one of
        // another side no draw is made, so the side is checked first.
        EXPECT_EQ(draws.draws, c.otherSide == 1 ? 1 : 0);
    }
}

TEST_F(AvoidTest, AircraftTurnsAndClimbsOrDives)
{
    Car* own = headOn().first;
    BBPAvoidCollision3d air(2);
    BBAvoid flying(2, 0, &air, {}, nullptr, nullptr);
    auto bot = driving(*own);
    flying.calculateUrgency(bot.get(), true, 1.0f);
    BotScript* plan = flying.generatePlan(bot.get());
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(printed(plan, bot.get()), std::list<std::string>{"BAPSTMoveTo"});
    auto* move = dynamic_cast<BAPAMoveTo3d*>(plan);
    // Level with the obstacle: down by 2 t; ahead of it: 0.3 of full speed.
    EXPECT_NEAR(move->getFirstPoint()->y, -2.0f * 1.3f, 1e-4f);
    EXPECT_FLOAT_EQ(move->getMaxSpeed(), 0.3f * 12.0f);
    delete plan;
}

// The second half is the control: with the change target cleared the same geometry is a danger
// again, so the zero came from the handle alone.
TEST_F(AvoidTest, TheVehicleToChangeToIsNoDanger)
{
    auto [own, other] = headOn();
    auto bot = driving(*own);
    bot->setChangeTarget(other->handle);
    EXPECT_EQ(avoid.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
    bot->setChangeTarget(kNoHandle);
    EXPECT_GT(avoid.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
}

TEST_F(AvoidTest, MissingViewsOrPatternGiveNoUrgency)
{
    Car* own = headOn().first;
    auto bot = driving(*own);
    // Forced on beforehand, so that the check below proves that the calculation itself takes the
    // pattern back when the mobile view is gone.
    pattern.forceInitiated(bot.get());
    own->record.removePlugIn(IPTMobile);
    EXPECT_EQ(avoid.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
    EXPECT_FALSE(pattern.isInitiated(bot.get()));

    // A behaviour without a pattern must get through both calls, with no urgency and no plan.
    BBAvoid without(3, 0, nullptr, {}, nullptr, nullptr);
    EXPECT_EQ(without.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
    EXPECT_EQ(without.generatePlan(bot.get()), nullptr);
}

TEST_F(AvoidTest, RegistryBuildsTheKindWithItsPattern)
{
    BotBehaviourManager registry;
    registry.setBehaviourName(2, "avoid");
    std::string error;
    for (const char* name : {"BBPAvoidCollision2d", "BBPAvoidCollision3d", "BBPAvoidCollisionInfantery", "BBPIdle2d"}) {
        BotBehaviour* made = registry.create("avoid", "BBAvoid", name, 1, 0x5, "", nullptr, error);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_NE(dynamic_cast<BBAvoid*>(made), nullptr);
        EXPECT_EQ(made->behaviourId, 2);
        EXPECT_EQ(made->evaluationGroup, 1);
        // The mask 0x5 has bits 0 and 2 set, which the list holds as the bit numbers 0 and 2.
        EXPECT_EQ(made->codeList, (std::list<std::uint16_t>{0, 2}));
        auto* madePattern = dynamic_cast<BBPPattern*>(made->planGenerator);
        // The idle generator is accepted by the kind but is not a BBPPattern, so the cast gives
        // null and there is no behaviour id to compare.
        EXPECT_EQ(madePattern != nullptr, std::string(name) != "BBPIdle2d") << name;
        if (madePattern) {
            EXPECT_EQ(madePattern->behaviourId, 2);
        }
        // The behaviour does not free its generator, so both are deleted here, the generator first
        // because its pointer is read from the behaviour.
        delete made->planGenerator;
        delete made;
    }
}

} // namespace
} // namespace vorn::qz::ai
