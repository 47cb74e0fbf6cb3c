/*
 * Checks how a bot's take-cover behaviour scores the threats around it, settles on one danger and
 * one cover, and hands both to its pattern, first for the ground kind and then for the aircraft
 * kind. The fixture puts its own environment behind the global pointer, so a test can fill the
 * lists of fire and covers and script whether the trace to a cover succeeds. The tests then call
 * calculateUrgency and compare the returned urgency, the stored danger and target, and the
 * pattern's state. Behaviour and pattern keep their state between calls, so the order of steps
 * within a test matters.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBTakeCover.h"

#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PinnedFloats.h"
#include "CoverWorld.h"
#include "ListedEnvironment.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotBehaviour/behaviours/DangerObject.h"
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"

namespace vorn::qz::ai {
namespace {

using avoidtest::Car;
using mox2::Pos2;
using mox2::Vec3;

// A shot of strength s against type 0, fired now.
std::unique_ptr<FireObject> shot(const Vec3& from, float s, bool hit = true)
{
    // The strength goes to type 0 alone; the other two types get zero.
    float strengths[3] = {s, 0.0f, 0.0f};
    return std::make_unique<FireObject>(from, Vec3(), strengths, hit, 0.0f, 1.0f, false);
}

class TakeCoverBehaviourTest : public covertest::CoverTest {
protected:
    TakeCoverBehaviourTest()
    {
        // The base fixture is built first, so this replaces the environment in force with the one
        // whose lists the tests fill.
        IAIEnvironment::instance = &environment;
        cover.aiTemplate.addPlugIn(new AITemplateCover());
        environment.covers[0] = {cover.handle};
        traces.valid = true;
        // The second coordinate of a Pos2 is the world's z, so this point reaches the pattern as
        // Vec3(35, 0, 4).
        traces.validPoint = Pos2(35.0f, 4.0f);
    }
    // Runs before the members are destroyed, so the global pointer does not outlive the
    // environment it was set to.
    ~TakeCoverBehaviourTest() override { IAIEnvironment::instance = &world.environment; }

    // Adds a shot to what the bot perceives. The vector shots owns it while fired holds a raw
    // pointer, so clearing fired removes the shot from perception but leaves the object alive, and
    // a danger still pointing at it stays valid until the fixture ends.
    FireObject& fire(const Vec3& from, float s, bool hit = true)
    {
        shots.push_back(shot(from, s, hit));
        fired.emplace_back(shots.back().get(), kNoHandle);
        return *shots.back();
    }
    // The urgency of a danger d away and a total before the cover spread.
    static float expected(float d, float total, float x = 1.0f)
    {
        // For 3 m and a total of 0.5 the curves are read at 0.1 * 10 = 1 and 0.5 * 1.3 = 0.65. The
        // 0.19 comes off before x scales the result, so a weak total gives a negative urgency.
        return (SCurve::calculate(0.1f * std::max(d, 10.0f)) * DecleiningSlopeCurve::calculate(total * 1.3f) -
                0.19f) *
               x;
    }

    behaviourtest::ListedEnvironment environment;
    // Bound to a list inside environment, so it has to be declared after that member.
    IAIEnvironment::IncomingFire& fired = environment.fire[0];
    std::vector<std::unique_ptr<FireObject>> shots;
    BBPTakeCover pattern{5};
    BBTakeCover takeCover{5, 0, &pattern, {}, nullptr, nullptr};
};

// Follows one danger through its life: first choice, same choice again, a new source, then reset.
TEST_F(TakeCoverBehaviourTest, AShotMakesTheDangerAndTheBestCoverThePlace)
{
    FireObject& first = fire(Vec3(80, 0, 0), 0.5f);
    const float u = takeCover.calculateUrgency(bot.get(), true, 2.0f);
    EXPECT_FLOAT_EQ(u, expected(80.0f, 0.5f, 2.0f));
    EXPECT_TRUE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(pattern.dangerPositions[0], Vec3(80, 0, 0));
    EXPECT_EQ(pattern.coverPoints[0], Vec3(35, 0, 4));
    // Targets hold the cover's handle as a signed number, which leaves -1 free to mean no target.
    EXPECT_EQ(takeCover.targets[0], static_cast<std::int32_t>(cover.handle));
    ASSERT_NE(takeCover.dangers[0], nullptr);
    EXPECT_EQ(takeCover.dangers[0]->getPointer(), &first);
    EXPECT_TRUE(takeCover.hasChangedTarget(bot.get()));
    // The trace runs from just beyond the cover to three radii past it.
    EXPECT_EQ(traces.validFrom.x, 28.5f);
    // The shot comes from x 80, so x falling from 28.5 to 24 means the trace runs away from the
    // danger, on the cover's far side.
    EXPECT_EQ(traces.validTo.x, 24.0f);

    // The same shot again is no change; a cheap step keeps the urgency.
    takeCover.calculateUrgency(bot.get(), true, 2.0f);
    EXPECT_FALSE(takeCover.hasChangedTarget(bot.get()));
    // With the second argument false the stored urgency comes back without a new scoring.
    EXPECT_FLOAT_EQ(takeCover.calculateUrgency(bot.get(), false, 2.0f), u);

    // Another shot from the same place is a new source.
    fired.clear();
    // The first shot is still alive in shots, so this one has a different address. Position and
    // strength are equal, which shows that the source's identity decides what counts as a change.
    fire(Vec3(80, 0, 0), 0.5f);
    takeCover.calculateUrgency(bot.get(), true, 2.0f);
    EXPECT_TRUE(takeCover.hasChangedTarget(bot.get()));

    // Reset forgets the danger with the rest.
    takeCover.reset(bot.get());
    EXPECT_EQ(takeCover.dangers[0], nullptr);
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(takeCover.targets[0], -1);
}

TEST_F(TakeCoverBehaviourTest, UrgencyFollowsStrengthHitsAndDistance)
{
    // total and distance are what the behaviour should derive from the shot, and they feed
    // expected(): a miss of strength 0.5 becomes 0.5 * 0.8 = 0.4.
    struct Case {
        const char* what;
        Vec3 from;
        float strength;
        bool hit;
        float total, distance;
    };
    const Case cases[] = {
        {"a hit counts fully", Vec3(80, 0, 0), 0.5f, true, 0.5f, 80.0f},
        {"a miss counts 0.8", Vec3(80, 0, 0), 0.5f, false, 0.4f, 80.0f},
        {"3 m read as 10", Vec3(0, 0, 3), 0.5f, true, 0.5f, 10.0f},
        {"too weak: negative", Vec3(80, 0, 0), 0.01f, true, 0.01f, 80.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fired.clear();
        fire(c.from, c.strength, c.hit);
        const float u = takeCover.calculateUrgency(bot.get(), true, 1.0f);
        EXPECT_FLOAT_EQ(u, expected(c.distance, c.total));
        // Holds for the negative case too: a danger with a reachable cover starts the pattern
        // whatever the sign of the urgency.
        EXPECT_TRUE(pattern.isInitiated(bot.get()));
    }
    // Reads what the last row stored, so the too-weak case has to stay at the end of the table.
    EXPECT_LT(takeCover.getUrgency(bot.get()), 0.0f);
}

TEST_F(TakeCoverBehaviourTest, OfEqualDirectionsTheLowerSectorWins)
{
    // Ahead-left lies in sectors 0 and 4, ahead-right in 1 and 5.
    const Vec3 left(-10, 0, 10), right(10, 0, 10);
    // Both orders of arrival are tried, so the result cannot come from the first or the last shot
    // winning.
    for (const bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst);
        fired.clear();
        fire(leftFirst ? left : right, 0.5f);
        fire(leftFirst ? right : left, 0.5f);
        takeCover.calculateUrgency(bot.get(), true, 1.0f);
        EXPECT_EQ(pattern.dangerPositions[0], left);
    }
}

// Covers the ways to urgency 0: a cheap call before anything has started, no danger left, and a
// danger whose cover cannot be reached.
TEST_F(TakeCoverBehaviourTest, WithoutDangerOrReachableCoverTheBehaviourStops)
{
    // Not full and not initiated.
    EXPECT_EQ(takeCover.calculateUrgency(bot.get(), false, 1.0f), 0.0f);
    EXPECT_FALSE(takeCover.hasChangedTarget(bot.get()));

    fire(Vec3(80, 0, 0), 0.5f);
    ASSERT_GT(takeCover.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
    struct Case {
        const char* what;
        bool fire, traceFinds;
    };
    for (const Case c : {Case{"nothing perceived", false, true}, Case{"no cover reached", true, false}}) {
        SCOPED_TRACE(c.what);
        // Starts the behaviour again with fire and a working trace, so that each case really stops
        // a running pattern.
        takeCover.calculateUrgency(bot.get(), true, 1.0f);
        ASSERT_TRUE(pattern.isInitiated(bot.get()));
        if (!c.fire)
            fired.clear();
        traces.valid = c.traceFinds;
        EXPECT_EQ(takeCover.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
        EXPECT_FALSE(pattern.isInitiated(bot.get()));
        EXPECT_FALSE(takeCover.hasChangedTarget(bot.get()));
        // A stop before the choice keeps the danger; after it, the new one.
        EXPECT_NE(takeCover.dangers[0], nullptr);
        // Puts back what the case took away, because the next pass needs a danger and a reachable
        // cover for its own start.
        if (fired.empty())
            fire(Vec3(80, 0, 0), 0.5f);
        traces.valid = true;
    }
}

// Two cars stand on the same spot with the same strength, so occupancy is the one thing that can
// tell them apart.
TEST_F(TakeCoverBehaviourTest, OccupiedEnemiesInSightAreDangersByStrengthOverRange)
{
    knowledgetest::ScoutCars enemies(2, 1);
    knowledgetest::ScoutCar empty = enemies.build(0, Vec3(0, 0, 40));
    knowledgetest::ScoutCar manned = enemies.build(1, Vec3(0, 0, 40));
    enemies.occupy(manned.passengers[0]);
    // The empty car gets its strength as well; otherwise it would add nothing for the wrong
    // reason.
    for (Information* record : {empty.record, manned.record, manned.seatRecords[0]})
        dynamic_cast<IPIUnit*>(record->getPlugIn(IPTUnit))->m_battleStrengths = {4.0f, 0.0f, 0.0f};
    for (const knowledgetest::ScoutCar* car : {&empty, &manned}) {
        // The event has to come first, since it makes the entry that the next line looks up by
        // handle and puts on the enemy list.
        bot->event_SpottedEnemyObject(car->handle(), Vec3(), 0, car->record);
        bot->getSpottedEnemyObjects().push_back(bot->getSpottedObjectFromHandle(car->handle()));
    }
    // Only the manned car: driver and seat each 4 over 40 m.
    const float u = takeCover.calculateUrgency(bot.get(), true, 1.0f);
    // (4 + 4) / 40 = 0.2; counting the empty car's 4 as well would give 0.3.
    EXPECT_FLOAT_EQ(u, expected(40.0f, 0.2f));
    // A danger that comes from a seen object is an InfoDanger and carries that object's handle,
    // where a shot's danger carries the FireObject.
    auto* danger = dynamic_cast<InfoDanger*>(takeCover.dangers[0]);
    ASSERT_NE(danger, nullptr);
    EXPECT_EQ(danger->handle, manned.handle());
    EXPECT_EQ(pattern.dangerObjects[0], manned.handle());
}

using pinned::hexOf;

// Fixed situations of shots and manned enemy cars, each scored twice: the
// urgency (to the bit), the danger and the cover stay exactly as they are.
TEST_F(TakeCoverBehaviourTest, PinnedUrgenciesOverFixedSituations)
{
    struct Shot {
        Vec3 from;
        float strength;
        bool hit;
    };
    struct Row {
        std::vector<Shot> shots;
        std::vector<Vec3> cars; // manned, strength 2 each place
        bool coverReached;
        // One string for each of the two calls on the unchanged situation.
        const char* expected[2];
    };
    // Each string reads: urgency, danger kind (0 none, 1 fire, 2 seen enemy), whether the target
    // is the cover, changed flag, pattern initiated, danger x/z. Floats are hexadecimal, so
    // 0x1.9p+5 is 1.5625 * 32 = 50. In the third row the rear shots weigh 0.25 * 0.8 + 0.1 = 0.3
    // against 0.2 ahead, so the danger lies behind at z -40.
    const Row rows[] = {
        {{{Vec3(80, 0, 0), 0.5f, true}}, {}, true, 
         {"0x1.21465cp+0 1 1 1 1 0x1.4p+6/0x0p+0",
          "0x1.21465cp+0 1 1 0 1 0x1.4p+6/0x0p+0"}},
        {{{Vec3(-10, 0, 10), 0.3f, false}, {Vec3(10, 0, 10), 0.35f, true}}, {}, true, 
         {"0x1.2ac24cp+0 1 1 1 1 0x1.4p+3/0x1.4p+3",
          "0x1.2ac24cp+0 1 1 0 1 0x1.4p+3/0x1.4p+3"}},
        {{{Vec3(0, 0, 3), 0.2f, true}, {Vec3(0, 0, -40), 0.25f, false}, {Vec3(30, 0, -30), 0.1f, true}}, {}, true,
         
         {"0x1.21465cp+0 1 1 1 1 0x0p+0/-0x1.4p+5",
          "0x1.21465cp+0 1 1 0 1 0x0p+0/-0x1.4p+5"}},
        {{}, {Vec3(0, 0, 40)}, true, 
         {"0x1.2410fcp-2 2 1 1 1 0x0p+0/0x1.4p+5",
          "0x1.2410fcp-2 2 1 0 1 0x0p+0/0x1.4p+5"}},
        {{{Vec3(50, 0, 20), 0.15f, false}}, {Vec3(-25, 0, 25), Vec3(60, 0, -5)}, true, 
         {"0x1.ef5508p-1 1 1 1 1 0x1.9p+5/0x1.4p+4",
          "0x1.ef5508p-1 1 1 0 1 0x1.9p+5/0x1.4p+4"}},
        {{{Vec3(80, 0, 0), 0.5f, true}}, {}, false, 
         {"0x0p+0 1 0 0 0 0x1.9p+5/0x1.4p+4",
          "0x0p+0 1 0 0 0 0x1.9p+5/0x1.4p+4"}},
        {{{Vec3(5, 0, 5), 0.9f, true}}, {Vec3(20, 0, 0)}, true, 
         {"0x1.370a3ep+0 1 1 1 1 0x1.4p+2/0x1.4p+2",
          "0x1.370a3ep+0 1 1 0 1 0x1.4p+2/0x1.4p+2"}},
    };
    knowledgetest::ScoutCars enemies(2, 1);
    std::string all;
    int r = 0;
    for (const Row& row : rows) {
        fired.clear();
        bot->getSpottedEnemyObjects().clear();
        // Clears the danger and target but not the pattern's last danger position. The row without
        // a reachable cover therefore still shows 50/20 from the row before it, and moving rows
        // changes their expected strings.
        takeCover.reset(bot.get());
        traces.valid = row.coverReached;
        for (const Shot& shotAt : row.shots)
            fire(shotAt.from, shotAt.strength, shotAt.hit);
        for (const Vec3& at : row.cars) {
            knowledgetest::ScoutCar car = enemies.build(1, at);
            enemies.occupy(car.passengers[0]);
            for (Information* record : {car.record, car.seatRecords[0]})
                dynamic_cast<IPIUnit*>(record->getPlugIn(IPTUnit))->m_battleStrengths = {2.0f, 0.0f, 0.0f};
            bot->event_SpottedEnemyObject(car.handle(), Vec3(), 0, car.record);
            bot->getSpottedEnemyObjects().push_back(bot->getSpottedObjectFromHandle(car.handle()));
        }
        // The second call meets the same source and cover, so where a cover was reached just the
        // changed flag drops from 1 to 0.
        for (int call = 0; call < 2; ++call) {
            const float u = takeCover.calculateUrgency(bot.get(), true, 1.5f);
            const DangerObject* danger = takeCover.dangers[0];
            const int kind = !danger ? 0 : dynamic_cast<const InfoDanger*>(danger) ? 2 : 1;
            // Hexadecimal text keeps every bit of the float, so even a change in rounding fails
            // the comparison.
            const std::string got = hexOf(u) + " " + std::to_string(kind) + " " +
                                    std::to_string(takeCover.targets[0] == static_cast<std::int32_t>(cover.handle)) +
                                    " " + std::to_string(takeCover.hasChangedTarget(bot.get())) + " " +
                                    std::to_string(pattern.isInitiated(bot.get())) + " " +
                                    hexOf(pattern.dangerPositions[0].x) + "/" + hexOf(pattern.dangerPositions[0].z);
            // Collects the results of all rows, so that a failure prints the whole table and not
            // just the row that differs.
            all += "  row " + std::to_string(r) + " call " + std::to_string(call) + ": \"" + got + "\"\n";
            EXPECT_EQ(got, row.expected[call]) << "row " << r << " call " << call;
        }
        ++r;
    }
    if (::testing::Test::HasFailure())
        std::printf("%s", all.c_str());
}

// The aircraft kind.
class TakeCover3dTest : public TakeCoverBehaviourTest {
protected:
    // An aircraft of side 2 with battle strength 3 against the bot.
    Car& aircraft(const Vec3& at, std::uint32_t types = (1u << ITUnit) | (1u << ITAir))
    {
        // types is a bit mask of information types; passing ITGround in place of ITAir makes an
        // enemy that the aircraft kind leaves out.
        Car& c = car(at, Vec3(), types);
        c.ai.side = 2;
        auto* unit = new IPIUnit(&c.record);
        unit->m_battleStrengths = {3.0f, 0.0f, 0.0f};
        c.record.addPlugIn(unit);
        bot->event_SpottedEnemyObject(c.handle, Vec3(), 0, &c.record);
        bot->getSpottedEnemyObjects().push_back(bot->getSpottedObjectFromHandle(c.handle));
        return c;
    }
    BBPTakeCover3d evade{6};
    BBTakeCover3d takeCover3d{6, 0, &evade, {}, nullptr, nullptr};
};

// Enemies are added and not removed, so each expected value includes those placed before it.
TEST_F(TakeCover3dTest, EnemyAircraftCountByHowTheyPointAtTheBot)
{
    fired.clear();
    // Nothing perceived: 1, and nothing changes.
    EXPECT_EQ(takeCover3d.calculateUrgency(bot.get(), true, 0.5f), 1.0f);
    // The 1 returned for an empty scene is neither scaled by the 0.5 nor stored, so the stored
    // urgency is still 0.
    EXPECT_EQ(takeCover3d.getUrgency(bot.get()), 0.0f);
    EXPECT_FALSE(evade.isInitiated(bot.get()));

    // Ground units only: nothing to evade.
    aircraft(Vec3(0, 0, 50), (1u << ITUnit) | (1u << ITGround));
    EXPECT_EQ(takeCover3d.calculateUrgency(bot.get(), true, 0.5f), 0.0f);
    EXPECT_FALSE(evade.isInitiated(bot.get()));

    // Straight behind adds nothing, straight ahead twice its strength.
    aircraft(Vec3(0, 0, -50));
    EXPECT_EQ(takeCover3d.calculateUrgency(bot.get(), true, 0.5f), 0.0f);
    aircraft(Vec3(0, 0, 50));
    // The aircraft ahead gives 2 * 3 = 6, the one behind and the ground unit give 0, and the
    // factor 0.5 makes 3.
    EXPECT_FLOAT_EQ(takeCover3d.calculateUrgency(bot.get(), true, 0.5f), 3.0f);
    EXPECT_TRUE(evade.isInitiated(bot.get()));
    // The aircraft kind starts its pattern without reporting a changed target.
    EXPECT_FALSE(takeCover3d.hasChangedTarget(bot.get()));

    // Fire adds its strength.
    fire(Vec3(80, 0, 0), 1.0f);
    // (6 + 1) * 0.5 = 3.5: the shot's strength joins the sum before the factor is applied.
    EXPECT_FLOAT_EQ(takeCover3d.calculateUrgency(bot.get(), true, 0.5f), 3.5f);
    EXPECT_FLOAT_EQ(takeCover3d.calculateUrgency(bot.get(), false, 0.5f), 3.5f);
}

} // namespace
} // namespace vorn::qz::ai
