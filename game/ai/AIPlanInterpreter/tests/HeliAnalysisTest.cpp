// The helicopter analysers: the navigation point (climb out, the target at
// the minimum altitude as an absolute height, the freeze over the target,
// the forced descent), the predicted height, the terrain profile kinds, the
// motion since the last selection and the free-cell search.

#include <gtest/gtest.h>

#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIBot/tests/PathWorld.h"
#include "game/ai/AIPlanInterpreter/tests/HeliWorld.h"

namespace helitest {
namespace {

TEST(HeliAnalysis, ParkedHelicopterClimbsThenFliesToTheTargetAtTheMinimumAltitudeAsAnAbsoluteHeight)
{
    HeliWorld w;
    w.setGround(100.0f);
    Helicopter& heli = w.heli();
    TargetAnalyser* analyser = g_heli_Analysis.targetAnalyser(&w.bot());
    const Vec3 target(300.0f, 100.0f, 0.0f);

    for (float y : {100.0f, 120.0f, 129.9f}) {
        heli.ai.position = Vec3(5.0f, y, 7.0f);
        EXPECT_EQ(analyser->navigationPoint(target, false), Vec3(5.0f, y + 40.0f, 7.0f)) << y;
        EXPECT_FALSE(analyser->altitudeReached);
    }
    heli.ai.position = Vec3(5.0f, 130.0f, 7.0f);
    // 30, the minimum altitude, although the ground lies at 100.
    EXPECT_EQ(analyser->navigationPoint(target, false), Vec3(300.0f, 30.0f, 0.0f));
    EXPECT_TRUE(analyser->altitudeReached);
    EXPECT_EQ(analyser->targetPoint(Vec3()), Vec3(300.0f, 30.0f, 0.0f));

    // Reached once is enough: sinking below does not climb again.
    heli.ai.position = Vec3(5.0f, 101.0f, 7.0f);
    EXPECT_EQ(analyser->navigationPoint(target, false), Vec3(300.0f, 30.0f, 0.0f));
}

TEST(HeliAnalysis, WaterAboveTheGroundCountsForTheClimb)
{
    HeliWorld w;
    w.world.environment.water = 50.0f;
    w.heli().ai.position = Vec3(0.0f, 70.0f, 0.0f); // 70 above ground, 20 above water
    EXPECT_EQ(g_heli_Analysis.targetAnalyser(&w.bot())->navigationPoint(Vec3(100, 0, 0), true), Vec3(0, 110, 0));
}

TEST(HeliAnalysis, OnlyTheOverTargetSwitchFreezesThePointAboveTheTarget)
{
    HeliWorld w;
    Helicopter& heli = w.heli();
    heli.ai.position = Vec3(10.0f, 200.0f, 0.0f); // d.y about 0.999 over the target
    const Vec3 target(0.0f, 0.0f, 0.0f);

    TargetAnalyser* analyser = g_heli_Analysis.targetAnalyser(&w.bot());
    EXPECT_EQ(analyser->navigationPoint(target, false), Vec3(0.0f, 30.0f, 0.0f));
    EXPECT_FALSE(analyser->overTarget);

    EXPECT_EQ(analyser->navigationPoint(target, true), target);
    EXPECT_TRUE(analyser->overTarget);
    // Later targets are ignored until the analyser goes.
    EXPECT_EQ(analyser->navigationPoint(Vec3(500.0f, 0.0f, 500.0f), true), target);
    EXPECT_EQ(analyser->navigationPoint(Vec3(500.0f, 0.0f, 500.0f), false), target);

    // Not steep enough: d.y = 0.8 stays at the minimum altitude.
    g_heli_Analysis.deleteTargetAnalyser(&w.bot());
    heli.ai.position = Vec3(60.0f, 80.0f, 0.0f);
    analyser = g_heli_Analysis.targetAnalyser(&w.bot());
    EXPECT_EQ(analyser->navigationPoint(target, true), Vec3(0.0f, 30.0f, 0.0f));
    EXPECT_FALSE(analyser->overTarget);
}

TEST(HeliAnalysis, ForcedDescentGoesStraightDownEvenWhenFrozenAndClimbsBackAfterIt)
{
    HeliWorld w;
    Helicopter& heli = w.heli();
    heli.ai.position = Vec3(0.0f, 100.0f, 0.0f);
    TargetAnalyser* analyser = g_heli_Analysis.targetAnalyser(&w.bot());
    EXPECT_EQ(analyser->navigationPoint(Vec3(0, 0, 0), true), Vec3(0, 0, 0));
    ASSERT_TRUE(analyser->overTarget);

    analyser->forcedDescent = true;
    heli.ai.position = Vec3(0.0f, 20.0f, 0.0f);
    EXPECT_EQ(analyser->navigationPoint(Vec3(0, 0, 0), true), Vec3(0.0f, -39980.0f, 0.0f));
    EXPECT_FALSE(analyser->altitudeReached);

    analyser->forcedDescent = false;
    EXPECT_EQ(analyser->navigationPoint(Vec3(0, 0, 0), true), Vec3(0.0f, 60.0f, 0.0f));
    heli.ai.position = Vec3(0.0f, 31.0f, 0.0f);
    // Still frozen, on the last point it returned.
    EXPECT_EQ(analyser->navigationPoint(Vec3(9, 9, 9), true), Vec3(0.0f, 60.0f, 0.0f));
    EXPECT_TRUE(analyser->altitudeReached);
}

TEST(HeliAnalysis, TerrainTypeClassifiesTheThreeSampleProfile)
{
    struct Case {
        float a, b, c;
        int kind;
    };
    const Case cases[] = {
        {10, 5, 5, 6}, {5, 5, 0, 7}, {5, 5, 10, 8}, {5, 5.5f, 6, 0}, // the worked examples
        {0, 5, 0, 1},  {5, 0, 5, 2}, {10, 5, 0, 3}, {0, 5, 10, 4},   {0, 5, 5, 5},
        {5, 6, 5, 0}, // steps exactly at the threshold count as flat
    };
    for (const Case& c : cases)
        EXPECT_EQ(MotionAnalyser::terrainType(c.a, c.b, c.c, 1.0f), c.kind) << c.a << " " << c.b << " " << c.c;
}

TEST(HeliAnalysis, FutureAltitudeLooksAlongForwardPlusFlightDirectionUnnormalised)
{
    HeliWorld w;
    Helicopter& heli = w.heli();
    heli.ai.position = Vec3(0.0f, 100.0f, 0.0f);
    heli.heading(Vec3(0, 0, 1));
    heli.view->velocity = Vec3(10.0f, 0.0f, 0.0f);
    w.terrain.heightAt = [](float x, float z) { return x + 2.0f * z; };
    w.terrain.waterAt = [](float x, float) { return x > 100.0f ? 500.0f : -1000.0f; };

    MotionAnalyser* motion = g_heli_Analysis.motionAnalyser(&w.bot());
    // Q = P + 10 * 2 * ((0, 0, 1) + (1, 0, 0)) = (20, 100, 20); ground 60.
    EXPECT_FLOAT_EQ(motion->futureAltitude(2.0f), 40.0f);
    // Q = (120, 100, 120): the water (500) above the ground decides.
    EXPECT_FLOAT_EQ(motion->futureAltitude(12.0f), -400.0f);
}

TEST(HeliAnalysis, MotionSinceTheLastSelectionStartsFromRest)
{
    HeliWorld w;
    Helicopter& heli = w.heli();
    heli.view->velocity = Vec3(3.0f, 4.0f, 0.0f);
    heli.view->rotation = Vec3(0.0f, 0.5f, 0.0f);
    MotionAnalyser* motion = g_heli_Analysis.motionAnalyser(&w.bot());
    EXPECT_EQ(motion->accel(), Vec3(3.0f, 4.0f, 0.0f));
    EXPECT_FLOAT_EQ(motion->accelMag(), 5.0f);
    EXPECT_EQ(motion->rotAccel(), Vec3(0.0f, 0.5f, 0.0f));

    heli.ai.position = Vec3(0.0f, 100.0f, 0.0f);
    g_generic_heli_move_ControlLight.update(&w.bot(), Vec3(0, 100, 300));
    heli.view->velocity = Vec3(3.0f, 5.0f, 0.0f);
    EXPECT_EQ(motion->accel(), Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(motion->rotAccel(), Vec3());
}

TEST(HeliAnalysis, MotionAnalyserResolvesItsRecordAtEachUse)
{
    HeliWorld w;
    w.heli().ai.position = Vec3(1.0f, 2.0f, 3.0f);
    MotionAnalyser* motion = g_heli_Analysis.motionAnalyser(&w.bot());
    EXPECT_EQ(motion->pos(), Vec3(1.0f, 2.0f, 3.0f));
    w.world.pool.pool().freeHandle(w.heli().handle);
    EXPECT_EQ(motion->record(), nullptr);
    EXPECT_EQ(motion->pos(), Vec3());
    EXPECT_EQ(motion->velocity(), Vec3());
}

TEST(HeliAnalysis, RegistryMakesOnFirstUseAndDeletesQuietly)
{
    test::BotStub bot;
    TargetAnalyser* first = g_heli_Analysis.targetAnalyser(&bot);
    EXPECT_EQ(g_heli_Analysis.targetAnalyser(&bot), first);
    EXPECT_EQ(first->bot, &bot);
    EXPECT_FALSE(first->altitudeReached || first->overTarget || first->forcedDescent);
    // Without a record the target passes through.
    EXPECT_EQ(first->navigationPoint(Vec3(1, 2, 3), true), Vec3(1, 2, 3));
    g_heli_Analysis.deleteTargetAnalyser(&bot);
    g_heli_Analysis.deleteTargetAnalyser(&bot);
    g_heli_Analysis.deleteMotionAnalyser(&bot);
    EXPECT_EQ(g_heli_Analysis.findTargetAnalyser(&bot), nullptr);
}

TEST(HeliAnalysis, ValidPointSearchesEightDirectionsAtDoublingRadii)
{
    // Free only where x >= 120 or z >= 144, on vehicle 0's maps.
    bottest::MapWorld maps([](int x, int z) { return x < 120 && z < 144; });
    knowledgetest::PoolScope pool;
    Helicopter heli(pool);
    test::BotStub bot;
    bot.equipment = heli.handle;
    TargetAnalyser analyser(&bot);

    EXPECT_FALSE(analyser.validPoint(Vec3(100.0f, 0.0f, 100.0f)));
    EXPECT_TRUE(analyser.validPoint(Vec3(130.0f, 0.0f, 100.0f)));

    struct Case {
        Vec3 p;
        bool found;
        Vec3 out;
    };
    const Case cases[] = {
        {Vec3(115.0f, 0.0f, 100.0f), true, Vec3(120.0f, 0.0f, 100.0f)},      // +x at radius 5
        {Vec3(100.0f, 0.0f, 100.0f), true, Vec3(120.0f, 0.0f, 100.0f)},      // +x at radius 20
        {Vec3(50.0f, 0.0f, 100.0f), false, Vec3()},                          // nothing within 40
        {Vec3(135.0f, 0.0f, 100.0f), true, Vec3(130.0f, 0.0f, 100.0f)},      // -x comes first
    };
    for (const Case& c : cases) {
        Vec3 out;
        EXPECT_EQ(analyser.getValidPoint(c.p, 0, out), c.found) << c.p.x;
        if (c.found) {
            EXPECT_EQ(out, c.out) << c.p.x;
        }
    }
}

} // namespace
} // namespace helitest
