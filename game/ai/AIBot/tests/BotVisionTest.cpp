// Vision: the side filter and the distance rings, the concealment of human
// soldiers, the line tests per candidate, the staged sweep within the
// budget, reports to the bots of the vehicle, the smoke and the quadrants.

#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/AIBot/tests/SenseWorld.h"

namespace sensetest {
namespace {

TEST(SmokyVisionmanager, CloudsBlindStrictlyInsideTheirRadiusUntilTheirLifeEnds)
{
    SmokyVisionmanager smoke;
    EXPECT_FALSE(smoke.isInSmoky(Vec3()));
    smoke.addSmoky(Vec3());
    smoke.tick(3.0f);
    smoke.addSmoky(Vec3(100.0f, 0.0f, 0.0f));
    EXPECT_TRUE(smoke.isInSmoky(Vec3(9.99f, 0.0f, 0.0f)));
    EXPECT_FALSE(smoke.isInSmoky(Vec3(10.0f, 0.0f, 0.0f)));
    smoke.tick(5.0f); // the first cloud's life is spent, the second has 3 s
    ASSERT_EQ(smoke.getClouds().size(), 1u);
    EXPECT_FALSE(smoke.isInSmoky(Vec3()));
    EXPECT_FLOAT_EQ(smoke.getClouds()[0].life, 3.0f);
}

TEST(Vision, QuadrantsOfAHorizontalDirection)
{
    struct Case {
        Vec3 direction;
        int axis, diagonal;
        float axisCosine, diagonalCosine;
    } cases[] = {
        // On an edge the comparisons with zero decide.
        {{0.0f, 0.0f, 1.0f}, 0, 4, 0.70710677f, 1.0f},
        {{1.0f, 0.0f, 0.0f}, 1, 4, 0.70710677f, 0.0f},
        {{0.0f, -3.0f, -2.0f}, 2, 5, 0.70710677f, 0.0f},
        {{-1.0f, 0.0f, 0.0f}, 3, 7, 0.70710677f, 1.0f},
        {{1.0f, 0.0f, 1.0f}, 1, 4, 1.0f, 0.70710677f},
        {{-1.0f, 0.0f, -1.0f}, 2, 6, 0.0f, 0.70710677f},
    };
    for (const Case& c : cases) {
        int axis = -1, diagonal = -1;
        float axisCosine = 0.0f, diagonalCosine = 0.0f;
        ASSERT_TRUE(computeQuadrants(axis, diagonal, axisCosine, diagonalCosine, c.direction));
        EXPECT_EQ(axis, c.axis);
        EXPECT_EQ(diagonal, c.diagonal);
        EXPECT_NEAR(axisCosine, c.axisCosine, 1e-6f);
        EXPECT_NEAR(diagonalCosine, c.diagonalCosine, 1e-6f);
    }
    int a = -1, d = -1;
    float ca = 0.0f, cd = 0.0f;
    EXPECT_FALSE(computeQuadrants(a, d, ca, cd, Vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_EQ(a, -1);
}

// Looking north with the near ring's 100 degrees: the north quadrant is
// watched whole, east and west in part, south not at all.
TEST(Vision, SensingQuadrantsAgeUnwatchedAndShrinkWatched)
{
    SenseWorld w;
    w.timer.gameTime = 10.0f;
    w.bot->updateSensingQuads(); // from -100: every quadrant 110 s, then scaled
    w.timer.gameTime = 12.0f;
    w.bot->resetSensingQuadInertia(2);
    w.bot->updateSensingQuads();
    const float s = 0.87266463f - 0.78539819f; // half the angle minus 45 degrees
    const float side = 1.0f - s / 1.5707964f;
    EXPECT_FLOAT_EQ(w.bot->getSensingQuadInertia(0), 0.0f);
    EXPECT_NEAR(w.bot->getSensingQuadInertia(1), (110.0f * side + 2.0f) * side, 1e-3f);
    EXPECT_NEAR(w.bot->getSensingQuadInertia(3), (110.0f * side + 2.0f) * side, 1e-3f);
    EXPECT_FLOAT_EQ(w.bot->getSensingQuadInertia(2), 2.0f);
    EXPECT_FLOAT_EQ(w.bot->getSensingQuadInertia(8), 0.0f);
}

TEST(Vision, CandidatesAreOtherSidesInsideTheNearRingNearestFirst)
{
    SenseWorld w;
    auto far = w.enemy(Vec3(0.0f, 0.0f, 40.0f));
    auto near = w.enemy(Vec3(1.0f, 0.0f, 20.0f));
    auto friendly = w.enemy(Vec3(0.0f, 0.0f, 10.0f), 1u << ITSoldier, 1);
    auto thing = w.enemy(Vec3(0.0f, 0.0f, 12.0f), 0, 0);  // sideless, no unit plug-in
    auto outer = w.enemy(Vec3(0.0f, 0.0f, 60.0f));         // beyond the near ring
    auto behind = w.enemy(Vec3(0.0f, 0.0f, -20.0f));
    w.sensing.blocked = [](const Vec3&) { return true; };
    w.sweep();
    EXPECT_EQ(w.candidates(), (std::vector<AIHandle>{near->handle, far->handle}));
    EXPECT_EQ(w.bot->getSensingStage(), 3);
    EXPECT_DOUBLE_EQ(w.bot->getLastGatheringTime(), 0.0);
    // The next sweep takes the middle ring.
    w.sweep();
    EXPECT_EQ(w.bot->getSensingRing(), 1);
    EXPECT_EQ(w.candidates(), (std::vector<AIHandle>{outer->handle}));
}

// The side filter's sphere is open: a target on its surface is none.
TEST(Vision, ATargetOnTheSphereSurfaceIsNoCandidate)
{
    SenseWorld w;
    w.view.setViewDistance(40.0f);
    auto onSurface = w.enemy(Vec3(0.0f, 0.0f, 40.0f));
    auto inside = w.enemy(Vec3(0.0f, 0.0f, 39.9f));
    for (int ring = 0; ring < 3; ++ring) {
        w.sweep();
        for (AIHandle h : w.candidates())
            EXPECT_NE(h, onSurface->handle);
    }
    EXPECT_EQ(w.candidates(), (std::vector<AIHandle>{inside->handle}));
}

TEST(Vision, ABotInSmokeSeesTwoPointTwoMetres)
{
    SenseWorld w;
    g_smokymanager.addSmoky(Vec3(3.0f, 0.0f, 0.0f));
    auto close = w.enemy(Vec3(0.0f, 0.0f, 1.0f));
    auto beyond = w.enemy(Vec3(0.0f, 0.0f, 2.5f));
    w.sweep();
    EXPECT_FLOAT_EQ(w.bot->getVisionFrustum().getFarDist(), 2.2f);
    EXPECT_EQ(w.candidates(), (std::vector<AIHandle>{close->handle}));
}

// A human player's soldier hides by night, distance, undergrowth and smoke.
TEST(Vision, ConcealmentOfHumanSoldiers)
{
    struct Case {
        const char* name;
        float distance;
        int pose;
        bool undergrowth, night, smoke;
        float draw;
        bool candidate;
    } cases[] = {
        {"lying in undergrowth at 20 m", 20.0f, SPLying, true, false, false, 0.001f, false},
        {"crouching in undergrowth at 20 m", 20.0f, SPCrouching, true, false, false, 0.001f, false},
        {"standing in undergrowth at 20 m", 20.0f, SPStanding, true, false, false, 0.5f, true},
        {"lying in undergrowth at 14 m", 14.0f, SPLying, true, false, false, 0.999f, true},
        {"at 14 m with a draw of 1", 14.0f, SPStanding, false, false, false, 1.0f, false},
        {"at 14 m in smoke", 14.0f, SPStanding, false, false, true, 0.5f, false},
        {"at night within a third: draw below 0.75", 20.0f, SPStanding, false, true, false, 0.749f, true},
        {"at night within a third: draw of 0.75", 20.0f, SPStanding, false, true, false, 0.75f, false},
        {"beyond a third by day", 40.0f, SPStanding, false, false, false, 0.99f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SenseWorld w;
        GroundCover cover;
        cover.material = c.undergrowth ? 3 : 1;
        w.game.night = c.night;
        if (c.smoke)
            g_smokymanager.addSmoky(Vec3(0.0f, 0.0f, c.distance + 5.0f));
        auto soldier = w.enemy(Vec3(0.0f, 0.0f, c.distance));
        soldier->body.pose = c.pose;
        w.main.humans.insert(&soldier->body);
        w.main.values = {c.draw};
        w.sweep();
        EXPECT_EQ(w.bot->getSensingCandidates().size(), c.candidate ? 1u : 0u);
    }
}

// The number of line tests grows with the target's apparent size; the
// first of several aims at the target's origin, the others at random sense
// points.
TEST(Vision, LineTestsPerCandidate)
{
    struct Case {
        float radius, distance;
        std::size_t tests;
    } cases[] = {{0.5f, 30.0f, 1}, {1.0f, 10.0f, 3}, {1.0f, 9.99f, 3}, {3.0f, 5.0f, 10}, {2.0f, 0.0f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        SenseWorld w;
        auto target = w.enemy(Vec3(0.0f, 0.0f, c.distance), 0);
        target->body.radius = c.radius;
        w.sensing.blocked = [](const Vec3&) { return true; };
        w.sweep();
        ASSERT_EQ(w.sensing.lines.size(), c.tests);
        if (c.tests > 1) {
            EXPECT_EQ(w.sensing.lines[0].to, target->body.position);
            EXPECT_EQ(w.sensing.lines[1].to, target->body.position + Vec3(0.0f, 0.25f, 0.0f));
        }
        EXPECT_EQ(w.sensing.lines[0].side, 1);
        EXPECT_EQ(w.sensing.lines[0].ignored, 2u);
        EXPECT_EQ(w.bot->getSpottedObjectFromHandle(target->handle), nullptr);
    }
}

// A bot target below full detail gets the cheaper test; a human soldier the
// near-target allowance.
TEST(Vision, TheLineTestFlagsFollowTheTarget)
{
    SenseWorld w;
    auto botTarget = w.enemy(Vec3(0.0f, 0.0f, 20.0f));
    auto human = w.enemy(Vec3(2.0f, 0.0f, 25.0f));
    w.main.humans.insert(&human->body);
    w.main.values = {0.1f};
    auto otherBot = w.makeBot(1);
    otherBot->setLodLevel(BLLMedium);
    w.manager.drivers[&botTarget->body] = otherBot.get();
    w.sensing.blocked = [](const Vec3&) { return true; };
    w.sweep();
    ASSERT_EQ(w.sensing.lines.size(), 2u);
    EXPECT_TRUE(w.sensing.lines[0].useSpheres);
    EXPECT_FALSE(w.sensing.lines[0].human);
    EXPECT_FALSE(w.sensing.lines[1].useSpheres);
    EXPECT_TRUE(w.sensing.lines[1].human);
    otherBot->setLodLevel(BLLFull);
    w.sensing.lines.clear();
    for (int ring = 1; ring <= 3; ++ring)
        w.sweep();
    ASSERT_EQ(w.sensing.lines.size(), 2u);
    EXPECT_FALSE(w.sensing.lines[0].useSpheres);
}

TEST(Vision, ASightingIsRememberedAndNotTestedAgain)
{
    SenseWorld w;
    auto target = w.enemy(Vec3(0.0f, 0.0f, 20.0f));
    w.sweep();
    Bot::SpottedObject* spotted = w.bot->getSpottedObjectFromHandle(target->handle);
    ASSERT_NE(spotted, nullptr);
    EXPECT_EQ(spotted->senseIndex, 7u);
    EXPECT_EQ(spotted->localPoint, Vec3(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(spotted->worldPoint, Vec3(0.0f, 1.5f, 20.0f));
    EXPECT_FALSE(spotted->lostSight);
    const std::size_t lines = w.sensing.lines.size();
    w.sweep(); // ring 1
    w.sweep(); // ring 2
    w.sweep(); // ring 0 again: remembered, so no test
    EXPECT_EQ(w.bot->getSensingRing(), 0);
    EXPECT_EQ(w.sensing.lines.size(), lines);
}

// Every stage ends the call once the budget is spent; the test stage also
// checks it before each candidate and resumes where it stopped.
TEST(Vision, TheSweepRunsInStagesWithinTheBudget)
{
    SenseWorld w;
    auto a = w.enemy(Vec3(0.0f, 0.0f, 20.0f));
    auto b = w.enemy(Vec3(0.0f, 0.0f, 30.0f));
    w.sensing.blocked = [](const Vec3&) { return true; };
    w.timer.step = 1.0;
    w.bot->sense(0.5);
    EXPECT_EQ(w.bot->getSensingStage(), 1);
    w.bot->sense(0.5);
    EXPECT_EQ(w.bot->getSensingStage(), 2);
    EXPECT_TRUE(w.sensing.lines.empty());
    w.bot->sense(1.5); // one candidate, then the budget is gone
    EXPECT_EQ(w.bot->getSensingStage(), 2);
    EXPECT_EQ(w.sensing.lines.size(), 1u);
    w.bot->sense(1.5);
    EXPECT_EQ(w.bot->getSensingStage(), 3);
    EXPECT_EQ(w.sensing.lines.size(), 2u);
}

TEST(Vision, WithoutCandidatesTheSweepEndsAtOnce)
{
    SenseWorld w;
    w.bot->sense(1.0);
    EXPECT_EQ(w.bot->getSensingStage(), 3);
    EXPECT_TRUE(w.bot->getSensingCandidates().empty());
}

// Turning by a quarter of the next ring's angle or more before the next
// sweep starts it again at the near ring.
TEST(Vision, TurningTheViewRestartsTheNearRing)
{
    struct Case {
        float yaw;
        int ring;
    } cases[] = {{14.0f, 1}, {16.0f, 0}, {-16.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        SenseWorld w;
        w.sweep();
        w.look(c.yaw);
        w.sweep();
        EXPECT_EQ(w.bot->getSensingRing(), c.ring);
    }
}

// An obstructed view narrows every ring.
TEST(Vision, AnObstructedViewNarrowsTheRings)
{
    SenseWorld w;
    auto ahead = w.enemy(Vec3(0.0f, 0.0f, 20.0f));
    auto aside = w.enemy(Vec3(17.0f, 0.0f, 20.0f)); // 40 degrees off the view
    w.sensing.blocked = [](const Vec3&) { return true; };
    w.sweep();
    EXPECT_EQ(w.bot->getSensingCandidates().size(), 2u);
    w.own.record.m_types |= 1u << ITObstructedView;
    w.bot->reset();
    w.sweep();
    EXPECT_EQ(w.candidates(), (std::vector<AIHandle>{ahead->handle}));
}

// Two bots in one vehicle: a sighting by the gunner reaches the driver;
// a bot whose vehicle has no record for its side keeps its sighting.
TEST(Vision, SightingsReachEveryBotOfTheVehicle)
{
    // The worlds set the process's pool and environment: one at a time.
    {
        SenseWorld w;
        Thing vehicle(w.pool, 0, Vec3(), 1);
        vehicle.body.secondaries.push_back(&w.own.body);
        auto driver = w.makeBot(1);
        w.manager.drivers[&vehicle.body] = driver.get();
        w.own.body.primary = false;
        w.own.body.primaryObject = &vehicle.body;
        auto target = w.enemy(Vec3(0.0f, 0.0f, 20.0f));
        w.sweep();
        EXPECT_NE(driver->getSpottedObjectFromHandle(target->handle), nullptr);
        EXPECT_NE(w.bot->getSpottedObjectFromHandle(target->handle), nullptr);
    }

    SenseWorld alone;
    Body orphanVehicle;
    alone.own.body.primary = false;
    alone.own.body.primaryObject = &orphanVehicle;
    auto seen = alone.enemy(Vec3(0.0f, 0.0f, 20.0f));
    alone.sweep();
    EXPECT_NE(alone.bot->getSpottedObjectFromHandle(seen->handle), nullptr);
}

} // namespace
} // namespace sensetest

namespace sensetest {
namespace {

// A player-control object with a soldier inside.
class OccupiedSeat : public playertest::StubObject {
public:
    OccupiedSeat() : StubObject(nullptr, true) {}
    bool isOccupied() override { return occupant != nullptr; }
    world::IObject* getOccupingObject() override { return occupant; }
    world::IObject* occupant = nullptr;
};

// A soldier seated in a vehicle whose unit template has the exposed-soldier
// flag is a candidate of his own; the line test towards the vehicle does
// not stop at him.
TEST(Vision, AnExposedOccupantIsACandidateOfHisOwn)
{
    struct Case {
        bool exposed;
        std::size_t candidates;
    } cases[] = {{true, 2}, {false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exposed);
        SenseWorld w;
        auto vehicle = w.enemy(Vec3(0.0f, 0.0f, 20.0f), 0);
        vehicle->addView(new knowledgetest::CountingView(IPTUnit, nullptr));
        Thing gunner(w.pool, 1u << ITSoldier, Vec3(0.0f, 2.0f, 20.0f), 2);
        OccupiedSeat seat;
        playertest::StubObject gunnerObject;
        gunnerObject.m_aiObject = &gunner.body;
        seat.occupant = &gunnerObject;
        vehicle->body.world = &seat;
        AITemplateUnit unitTemplate;
        unitTemplate.addRef(); // the test owns it, not the plug-in
        unitTemplate.m_hasExposedSoldier = c.exposed;
        vehicle->body.plugIns[AIOUnit] = std::make_unique<AIObjectUnit>(&vehicle->body, &unitTemplate);
        w.sensing.blocked = [](const Vec3&) { return true; };
        w.sweep();
        EXPECT_EQ(w.bot->getSensingCandidates().size(), c.candidates);
        ASSERT_FALSE(w.sensing.lines.empty());
        // The vehicle is nearer and tested first.
        EXPECT_EQ(w.sensing.lines[0].ignored, c.exposed ? 3u : 2u);
        gunnerObject.m_aiObject = nullptr;
        vehicle->body.plugIns.clear();
        vehicle->body.world = nullptr;
    }
}

} // namespace
} // namespace sensetest
