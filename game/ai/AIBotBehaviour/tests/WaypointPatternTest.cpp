// The ground and aircraft waypoint patterns: the changed flag, the 4 v
// re-plan test of the ground pattern (a goal within re-plans, farther keeps),
// the trees per list kind, the look-ahead pair and the lists they refuse.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "PatternWorld.h"
#include "PlanListing.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypoint.h"

namespace patterntest {
namespace {

using Lines = std::list<std::string>;

// v = 10, so 4 v = 40; r = 2, so R = 8.
class WaypointPatternTest : public ::testing::Test, public PatternWorld {
protected:
    WaypointList& moveTo(const Vec3& goal, float radius = 6.0f)
    {
        std::list<Vec3> points{goal};
        lists.push_back(std::make_unique<WPMoveTo>(radius, 0, points, -1));
        return *lists.back();
    }
    WaypointList& patrol(const Vec3& goal, float radius = 5.0f)
    {
        std::list<Vec3> points{goal};
        lists.push_back(std::make_unique<WPPatrol>(radius, 0, points));
        return *lists.back();
    }
    WaypointList& keep(std::unique_ptr<WaypointList> list)
    {
        lists.push_back(std::move(list));
        return *lists.back();
    }
    // The pattern's own valid plan for list, the list then unchanged.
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
    // Marks the root so that a kept one is told from a rebuilt one (the
    // pools reuse memory).
    static bool kept(BotScript* answer, int* sentinel) { return answer && answer->parent == sentinel; }

    std::vector<std::unique_ptr<WaypointList>> lists; // before the bots: their plans go first
    BBPGotoWaypoint2d ground{7};
    BBPGotoWaypoint3d air{7};
};

const Vec3 kW(100, 0, 0);

TEST_F(WaypointPatternTest, GroundFreshTreesPerListKind)
{
    PlanBot& b = bot();
    b.waypoints = &moveTo(kW);
    ground.init(&b);
    BotScript* fresh = ground.createPlan(&b);
    EXPECT_EQ(listing(fresh, &b),
              (Lines{"BAPSTParallel [moveTo (100,0,0)] first",
                     "  BAPSTMoveTo drive (100,0,0) v10/10 r3 until near2d(100,0,0)^2<=1 m9",
                     "  BAPSTLookAt lookAhead 0.0872665 until false m30"}));
    delete fresh;

    // A fresh patrol reaches within max(wpRadius, R); no look-ahead for a
    // vehicle whose second look input is its steering.
    own(b).control->m_lookHorizontalControl = io::PIYaw;
    b.waypoints = &patrol(kW);
    BotScript* plan = ground.createPlan(&b);
    EXPECT_EQ(listing(plan, &b),
              (Lines{"BAPSTMoveTo [moveTo (100,0,0)] drive (100,0,0) v10/10 r5 until near2d(100,0,0)^2<=64 m9"}));
    EXPECT_EQ(plan->parent, &ground);
    delete plan;

    // Close to an object: d = R + its radius.
    Vehicle& leader = vehicle(Vec3(0, 0, 50));
    leader.physical->radius = 3.0f;
    const std::string h = num(leader.handle);
    for (float radius : {4.0f, 20.0f}) {
        b.waypoints = &keep(std::make_unique<WPCloseTo>(leader.handle, radius, 100.0f));
        plan = ground.createPlan(&b);
        EXPECT_EQ(listing(plan, &b), (Lines{"BAPSTMoveToObject [moveTo (0,0,50)] driveTo " + h + " d" +
                                            num(std::max(radius, 11.0f)) + " v10/10 until false replan moved " + h +
                                            " ^2>121 min0 m9"}));
        delete plan;
    }
}

TEST_F(WaypointPatternTest, GroundKeepsOrReplansAsTheGoalMoves)
{
    const float beyond = std::nextafter(40.0f, 100.0f);
    struct Case {
        const char* what;
        Vec3 goal;
        bool changed, error;
        bool kept;
        bool flagAfter;
    };
    const Case cases[] = {
        {"unchanged", Vec3(5, 0, 0), false, false, true, false},
        {"changed, in error", Vec3(5, 0, 0), true, true, true, true},
        {"exactly 4 v away", Vec3(40, 0, 0), true, false, false, false},
        {"one step beyond", Vec3(beyond, 0, 0), true, false, true, false},
        {"far only in height", Vec3(0, 500, 0), true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanBot& b = bot();
        planned(ground, b, moveTo(Vec3())); // destination at the origin: exact differences
        WaypointList& next = moveTo(c.goal);
        next.m_changed = c.changed;
        next.setWayPointError(c.error);
        b.waypoints = &next;
        int sentinel = 0;
        b.plan->parent = &sentinel;
        BotScript* answer = ground.createPlan(&b);
        EXPECT_EQ(kept(answer, &sentinel), c.kept);
        EXPECT_EQ(next.m_changed, c.flagAfter);
        if (!c.kept) {
            EXPECT_EQ(b.plan, nullptr);
            // The re-planned move-to runs until it is replaced.
            EXPECT_EQ(listing(answer, &b).front(), "BAPSTParallel [moveTo " + vec(c.goal) + "] first");
            EXPECT_EQ(*std::next(listing(answer, &b).begin()),
                      "  BAPSTMoveTo drive " + vec(c.goal) + " v10/10 r3 until false m9");
        }
        b.plan = answer;
    }
}

TEST_F(WaypointPatternTest, GroundReplansPatrolsAndFollowedObjects)
{
    // A patrol goal re-planned after a change reaches within at least 50.
    PlanBot& b = bot();
    own(b).control->m_lookHorizontalControl = io::PIYaw;
    planned(ground, b, patrol(kW));
    b.waypoints = &patrol(kW + Vec3(10, 0, 0));
    BotScript* plan = ground.createPlan(&b);
    EXPECT_EQ(listing(plan, &b),
              (Lines{"BAPSTMoveTo [moveTo (110,0,0)] drive (110,0,0) v10/10 r5 until near2d(110,0,0)^2<=2500 m9"}));
    b.plan = plan;

    // A followed object: kept while it is farther than 4 v (3D) from the
    // planned destination, else followed anew at d; gone, no plan.
    Vehicle& leader = vehicle(Vec3(0, 0, 0));
    WaypointList& follow = keep(std::make_unique<WPCloseTo>(leader.handle, 4.0f, 100.0f));
    delete b.plan;
    b.plan = nullptr;
    planned(ground, b, follow);
    int sentinel = 0;
    b.plan->parent = &sentinel;
    leader.ai.position = Vec3(0, 41, 0);
    follow.m_changed = true;
    EXPECT_TRUE(kept(ground.createPlan(&b), &sentinel));
    leader.ai.position = Vec3(0, 39, 0);
    follow.m_changed = true;
    plan = ground.createPlan(&b);
    EXPECT_EQ(listing(plan, &b).front().substr(0, 40), "BAPSTMoveToObject [moveTo (0,39,0)] driv");
    EXPECT_NE(listing(plan, &b).front().find(" d10 "), std::string::npos) << "d = R + the object's radius 2";
    b.plan = plan;
    pool.pool().freeHandle(leader.handle);
    follow.m_changed = true;
    EXPECT_EQ(ground.createPlan(&b), nullptr);
    EXPECT_EQ(b.plan, nullptr) << "the root went with the object";
}

TEST_F(WaypointPatternTest, GroundRebuildsAForeignRootAndRefusesOtherLists)
{
    PlanBot& b = bot();
    WaypointList& list = moveTo(kW);
    b.waypoints = &list;
    ground.init(&b);
    // The same behaviour's idle wrapper is not a move-to plan.
    int deaths = 0;
    b.plan = new BAPIWIdle(Vec3(), new MarkedRoot(7, &deaths), 7);
    BotScript* plan = ground.createPlan(&b);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(list.m_changed);
    EXPECT_EQ(listing(plan, &b).front(), "BAPSTParallel [moveTo (100,0,0)] first");
    delete plan;

    // A list in error gets nothing when there is no plan to keep.
    WaypointList& broken = moveTo(kW);
    broken.setWayPointError(true);
    b.waypoints = &broken;
    EXPECT_EQ(ground.createPlan(&b), nullptr);

    std::list<Vec3> air{kW};
    for (WaypointList* other : {&keep(std::make_unique<WPEmpty>(kW)),
                                &keep(std::make_unique<WPAltitudeMoveTo>(5.0f, 1.0f, 30.0f, 0, air))}) {
        b.waypoints = other;
        b.plan = new MarkedRoot(7, &deaths);
        EXPECT_EQ(ground.createPlan(&b), nullptr) << other->getId();
        EXPECT_EQ(b.plan, nullptr);
    }
    EXPECT_EQ(deaths, 3);

    // Without the views it reads, nothing.
    for (unsigned missing : {kPhysical, kMobileTemplate, kControl}) {
        PlanBot& lacking = bot(Vec3(), kAll & ~missing);
        lacking.waypoints = &list;
        ground.init(&lacking);
        EXPECT_EQ(ground.createPlan(&lacking), nullptr) << missing;
    }
}

TEST_F(WaypointPatternTest, AircraftFollowsAltitudeListsOnly)
{
    PlanBot& b = bot(Vec3(0, 100, 0));
    std::list<Vec3> points{Vec3(300, 80, 0)};
    WaypointList& route = keep(std::make_unique<WPAltitudePatrol>(5.0f, 1.0f, 30.0f, 0, points));
    BotScript* plan = planned(air, b, route);
    EXPECT_EQ(listing(plan, &b), (Lines{"BAPSTMoveTo fly (300,80,0) v10/10 h30 until near3d(300,80,0)^2<=64 m9"}));
    EXPECT_EQ(plan->parent, &air);

    int sentinel = 0;
    plan->parent = &sentinel;
    EXPECT_TRUE(kept(air.createPlan(&b), &sentinel)) << "unchanged";
    route.m_changed = true;
    plan = air.createPlan(&b);
    EXPECT_FALSE(kept(plan, &sentinel)) << "a change rebuilds even the same goal";
    EXPECT_FALSE(route.m_changed);
    EXPECT_EQ(b.plan, nullptr);
    b.plan = plan;

    Vehicle& escort = vehicle(Vec3(0, 60, 0));
    escort.physical->radius = 3.0f;
    b.waypoints = &keep(std::make_unique<WPAltitudeCloseTo>(escort.handle, 5.0f, 200.0f, 40.0f));
    plan = air.createPlan(&b);
    const std::string h = num(escort.handle);
    EXPECT_EQ(listing(plan, &b), (Lines{"BAPSTMoveToObject flyTo " + h + " d11 v10/10 h40 until false m9"}));
    b.plan = plan;

    // Ground lists: no plan, the current one deleted.
    int deaths = 0;
    for (WaypointList* other : {static_cast<WaypointList*>(&moveTo(kW)), &patrol(kW),
                                &keep(std::make_unique<WPCloseTo>(escort.handle, 5.0f, 100.0f))}) {
        b.waypoints = other;
        other->m_changed = false;
        delete b.plan;
        b.plan = new MarkedRoot(9, &deaths);
        EXPECT_EQ(air.createPlan(&b), nullptr) << other->getId();
        EXPECT_EQ(b.plan, nullptr);
    }
    EXPECT_EQ(deaths, 3);
}

} // namespace
} // namespace patterntest
