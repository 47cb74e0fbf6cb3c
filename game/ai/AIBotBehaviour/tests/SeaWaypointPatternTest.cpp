// The boat and soldier waypoint patterns: the boat's plan kept until any
// change of the list, its patrol ending in a reset, the beach loop inside a
// landing zone; the soldier's 4 v test in the opposite sense to the ground
// vehicle's, its patrol reach and the standing pose before every move.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "PatternWorld.h"
#include "PlanListing.h"
#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypointSea.h"

namespace patterntest {
namespace {

using Lines = std::list<std::string>;
using vorn::mox2::Pos2;

// A beach list whose goal the test sets; the boat is inside the zone once
// its urgency has been asked at a point of the zone.
class Beach : public WPBeachLanding {
public:
    Beach(AILandingZone* zone, const Vec3& goal) : WPBeachLanding(zone, 1.0f, 0, nullptr), goal(goal) {}
    bool getGoalPoint(Vec3& point) override
    {
        point = goal;
        return true;
    }
    Vec3 goal;
};

// v = 10, so 4 v = 40; r = 2, so R = 8.
class SeaWaypointPatternTest : public ::testing::Test, public PatternWorld {
protected:
    WaypointList& keep(std::unique_ptr<WaypointList> list)
    {
        lists.push_back(std::move(list));
        return *lists.back();
    }
    WaypointList& moveTo(const Vec3& goal, float radius = 6.0f)
    {
        std::list<Vec3> points{goal};
        return keep(std::make_unique<WPMoveTo>(radius, 0, points, -1));
    }
    WaypointList& patrol(const Vec3& goal, float radius)
    {
        std::list<Vec3> points{goal};
        return keep(std::make_unique<WPPatrol>(radius, 0, points));
    }
    BotScript* planned(BBPGotoWaypoint& pattern, PlanBot& b, WaypointList& list)
    {
        b.waypoints = &list;
        pattern.init(&b);
        BotScript* plan = pattern.createPlan(&b);
        EXPECT_NE(plan, nullptr);
        b.plan = plan;
        list.m_changed = false;
        return plan;
    }
    static bool kept(BotScript* answer, int* sentinel) { return answer && answer->parent == sentinel; }

    AILandingZone zone{"beach", 1, Pos2(100, 200), Pos2(140, 260), LZZMin};
    std::vector<std::unique_ptr<WaypointList>> lists;
    BBPGotoWaypointBoat boat{7};
    BBPGotoWaypointSoldier soldier{7};
};

TEST_F(SeaWaypointPatternTest, BoatKeepsItsPlanUntilTheListChanges)
{
    PlanBot& b = bot();
    BotScript* plan = planned(boat, b, moveTo(Vec3(100, 0, 0)));
    EXPECT_EQ(listing(plan, &b),
              (Lines{"BAPSTParallel [moveTo (100,0,0)] first",
                     "  BAPSTMoveTo drive (100,0,0) v10/10 r6 until false m9",
                     "  BAPSTLookAt lookAhead 0.0872665 until false m30"}));
    EXPECT_EQ(plan->parent, &boat);
    int sentinel = 0;
    plan->parent = &sentinel;
    // Whatever the goal, an unchanged list keeps the plan.
    b.waypoints = &moveTo(Vec3(900, 0, 0));
    b.waypoints->m_changed = false;
    EXPECT_TRUE(kept(boat.createPlan(&b), &sentinel));
    // Any change rebuilds, even toward the same goal, and lowers the flag.
    WaypointList& same = moveTo(Vec3(100, 0, 0));
    b.waypoints = &same;
    BotScript* rebuilt = boat.createPlan(&b);
    EXPECT_FALSE(kept(rebuilt, &sentinel));
    EXPECT_FALSE(same.m_changed);
    EXPECT_EQ(b.plan, nullptr);
    b.plan = rebuilt;
    // A list in error is lowered and gets nothing.
    WaypointList& broken = moveTo(Vec3(100, 0, 0));
    broken.setWayPointError(true);
    b.waypoints = &broken;
    EXPECT_EQ(boat.createPlan(&b), nullptr);
    EXPECT_FALSE(broken.m_changed);
}

TEST_F(SeaWaypointPatternTest, BoatPatrolLetsGoOfEveryControlAtThePoint)
{
    PlanBot& b = bot();
    own(b).control->m_lookHorizontalControl = io::PIYaw; // no look-ahead
    BotScript* plan = planned(boat, b, patrol(Vec3(100, 0, 0), 5.0f));
    EXPECT_EQ(listing(plan, &b),
              (Lines{"BAPSTSerial [moveTo (100,0,0)] ", "  BAPSTParallel first",
                     "    BAPSTMoveTo drive (100,0,0) v10/10 r5 until near2d(100,0,0)^2<=64 m9",
                     "  BAPSTResetControls reset move look act"}));
}

TEST_F(SeaWaypointPatternTest, BoatInsideTheLandingZoneDrivesStraightForEverWithPitchHeld)
{
    PlanBot& b = bot(Vec3(110, 0, 210));
    auto beach = std::make_unique<Beach>(&zone, Vec3(120, 0, 205));
    Beach& list = *beach;
    keep(std::move(beach));
    // Outside the zone: a path-finding move to the goal.
    BotScript* plan = planned(boat, b, list);
    EXPECT_EQ(listing(plan, &b).front(), "BAPSTParallel [moveTo (120,0,205)] first");
    b.plan = plan;
    list.getUrgency(Vec3(110, 0, 210), &b);
    ASSERT_TRUE(list.insideZone());
    list.m_changed = true;
    plan = boat.createPlan(&b);
    // The wrapper carries the zone's centre at height 0.
    EXPECT_EQ(listing(plan, &b),
              (Lines{"BAPSTSerial [moveTo (120,0,230)] ", "  BAPSTWhile while true", "    BAPSTParallel first",
                     "      BAPSTMoveTo direct (120,0,205) v10/10 until false m9",
                     "      BAPSTLookAt lookAhead 0.0872665 until false m30",
                     "      BAPSTTriggerContinously NoTr StrtT  hold 1 press true release false until false m2"}));
    auto* loop = dynamic_cast<BAPFlowCWhile*>(childrenOf(static_cast<BAPStatement*>(
        static_cast<BAPInfoWrapper*>(plan)->getInner()))[0]);
    ASSERT_NE(loop, nullptr);
    EXPECT_FALSE(loop->testsOnlyBetweenPasses());
    b.plan = plan;
    // Altitude lists and the empty list are not the boat's.
    std::list<Vec3> air{Vec3(1, 2, 3)};
    b.waypoints = &keep(std::make_unique<WPAltitudeMoveTo>(5.0f, 1.0f, 30.0f, 0, air));
    EXPECT_EQ(boat.createPlan(&b), nullptr);
    EXPECT_EQ(b.plan, nullptr);
}

TEST_F(SeaWaypointPatternTest, SoldierStandsUpBeforeEveryMove)
{
    PlanBot& b = bot();
    const std::string pose = "  BAPSTSoldierPose pose 1/1/1 control0 run true stop none";
    struct Case {
        float radius;
        std::string reach;
    } patrols[] = {{20.0f, "400"}, {80.0f, "2500"}}; // fresh: min(wpRadius, 50)
    for (const Case& c : patrols) {
        BotScript* plan = planned(soldier, b, patrol(Vec3(100, 0, 0), c.radius));
        EXPECT_EQ(listing(plan, &b), (Lines{"BAPSTSerial [moveTo (100,0,0)] ", pose,
                                            "  BAPSTMoveTo drive (100,0,0) v10/10 r" + num(c.radius) +
                                                " until near2d(100,0,0)^2<=" + c.reach + " m9"}));
        delete b.plan;
        b.plan = nullptr;
    }
    Vehicle& leader = vehicle(Vec3(0, 0, 50));
    const std::string h = num(leader.handle);
    BotScript* plan = planned(soldier, b, keep(std::make_unique<WPCloseTo>(leader.handle, 4.0f, 100.0f)));
    EXPECT_EQ(listing(plan, &b), (Lines{"BAPSTSerial [moveTo (0,0,50)] ", pose,
                                        "  BAPSTMoveToObject driveTo " + h + " d10 v10/10 until false replan moved " +
                                            h + " ^2>100 min0 m9"}));
}

TEST_F(SeaWaypointPatternTest, SoldierKeepsItsPlanWhileTheGoalStaysWithinFourTopSpeeds)
{
    const float beyond = std::nextafter(40.0f, 100.0f);
    struct Case {
        const char* what;
        Vec3 goal;
        bool kept;
    } cases[] = {
        {"near", Vec3(5, 0, 0), true},
        {"exactly 4 v away", Vec3(40, 0, 0), true},
        {"one step beyond", Vec3(beyond, 0, 0), false},
        {"far only in height", Vec3(0, 500, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanBot& b = bot();
        planned(soldier, b, moveTo(Vec3()));
        WaypointList& next = moveTo(c.goal);
        b.waypoints = &next;
        int sentinel = 0;
        b.plan->parent = &sentinel;
        BotScript* answer = soldier.createPlan(&b);
        EXPECT_EQ(kept(answer, &sentinel), c.kept);
        EXPECT_FALSE(next.m_changed);
        if (!c.kept) {
            EXPECT_EQ(listing(answer, &b), (Lines{"BAPSTSerial [moveTo " + vec(c.goal) + "] ",
                                                  "  BAPSTSoldierPose pose 1/1/1 control0 run true stop none",
                                                  "  BAPSTMoveTo drive " + vec(c.goal) + " v10/10 r6 until false m9"}));
            b.plan = answer;
        }
    }
    // A re-planned patrol reaches within at least 50.
    PlanBot& b = bot();
    planned(soldier, b, patrol(Vec3(), 20.0f));
    b.waypoints = &patrol(Vec3(100, 0, 0), 20.0f);
    BotScript* plan = soldier.createPlan(&b);
    EXPECT_EQ(listing(plan, &b).back(), "  BAPSTMoveTo drive (100,0,0) v10/10 r20 until near2d(100,0,0)^2<=2500 m9");
    b.plan = plan;
    // Beach lists are not the soldier's.
    b.waypoints = &keep(std::make_unique<Beach>(&zone, Vec3(1, 0, 1)));
    b.waypoints->m_changed = false;
    delete b.plan;
    b.plan = nullptr;
    EXPECT_EQ(soldier.createPlan(&b), nullptr);
}

} // namespace
} // namespace patterntest
