// The large-bore and guided fire behaviours over a real tank or fixed-gun
// bot and real enemy cars and soldiers: which enemies are main targets and
// which only fallbacks, the range factors, the minimum range, anti-aircraft
// armament, the fixed gun's camera and line of fire, reach over ground the
// tank cannot go to, the flag the ground pattern gets, and the stop exit
// of a gun that cannot fire.
//
// Scores below: the cannon rates 10 / (1 + 10 / 30) = 7.5; a car of crew
// strength 1 and temperature 1 is worth (1 + 1 + 5) x 0.01 = 0.07, a
// soldier of temperature 1 5 x 1 x 0.01 = 0.05. A spotted enemy scores
// G x 7.5 x V with G = 1 - clamp(1.5 d / 300, 0.1, 1); a nearby one
// G x 7.5 x V x 0.75 with G = 1 - clamp(d / 450, 0.1, 1).
#include "game/ai/AIBotBehaviour/behaviours/BBFireLargeBore.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "GunnerWorld.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire2d.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireInfantery.h"

namespace infantrytest {
namespace {

float spottedG(float d) { return 1.0f - std::clamp(1.5f * d / 300.0f, 0.1f, 1.0f); }
float nearbyG(float d) { return 1.0f - std::clamp(d / 450.0f, 0.1f, 1.0f); }

class LargeBore : public ::testing::Test, public GunnerWorld {
protected:
    float step(float weight = 1.0f) { return fire.calculateUrgency(bot, true, weight); }
    std::int32_t target() const { return fire.targets[0]; }
    static std::int32_t id(AIHandle h) { return static_cast<std::int32_t>(h); }
    // After a step with a target: the bot fires at it through the pattern
    // with the third flag as given.
    void expectFiringAt(AIHandle h, bool thirdFlag)
    {
        EXPECT_EQ(target(), id(h));
        EXPECT_EQ(bot->getFiringTarget(), h);
        EXPECT_TRUE(pattern.isInitiated(bot));
        EXPECT_EQ(pattern.targets[0], h);
        EXPECT_EQ(pattern.correctAimFlags[0], thirdFlag);
    }
    void expectStopped()
    {
        EXPECT_EQ(target(), -1);
        EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
        EXPECT_FALSE(pattern.isInitiated(bot));
        EXPECT_EQ(fire.urgencies[0], 0.0f);
    }

    BBPFire2d pattern{3};
    BBFireLargeBore fire{3, 0, &pattern, {}, nullptr, weights};
};

// A spotted enemy alone is the fallback: its urgency is the curve of twice
// its score times its score, whatever the weight; the third flag is false.
// A spotted car the ground pattern marked unreachable is passed over.
TEST_F(LargeBore, SpottedEnemyAloneIsTheFallback)
{
    const Car c = car(Vec3(100, 0, 0));
    Bot::SpottedObject& record = see(c);
    const float score = spottedG(100) * 7.5f * 0.07f;
    EXPECT_NEAR(step(3.0f), fallbackUrgency(score), 1e-6f);
    expectFiringAt(c.handle, false);
    EXPECT_NEAR(bot->inclination, fallbackUrgency(score), 1e-6f);
    EXPECT_EQ(fire.targetChanged[0], 1);

    record.firedAt = true;
    record.hitCount = -100;
    EXPECT_EQ(step(), 0.0f);
    expectStopped();
}

// G: 0.9 at most for both; 0 from two thirds of the range on for a spotted
// enemy, while a nearby one still scores there.
TEST_F(LargeBore, RangeFactorBySpottedOrNearby)
{
    struct Case {
        float d;
        bool spotted;
        float G;
    };
    const Case cases[] = {{10, true, 0.9f},  {20, true, 0.9f},   {100, true, spottedG(100)}, {199, true, spottedG(199)},
                          {200, true, 0.0f}, {10, false, 0.9f}, {200, false, nearbyG(200)}, {260, false, nearbyG(260)}};
    for (const Case& c : cases) {
        forget();
        fire.reset(bot);
        const Car e = car(Vec3(0, 0, c.d));
        if (c.spotted)
            see(e);
        else
            around.enemies.push_back(e.handle);
        const float urgency = step(2.0f);
        if (c.G == 0.0f) {
            EXPECT_EQ(urgency, 0.0f) << c.d;
            expectStopped();
            continue;
        }
        const float expected = c.spotted ? fallbackUrgency(c.G * 7.5f * 0.07f)
                                         : mainUrgency(c.G * 7.5f * 0.07f * 0.75f, 2.0f);
        EXPECT_NEAR(urgency, expected, 1e-6f) << c.d << (c.spotted ? " spotted" : " nearby");
        expectFiringAt(e.handle, !c.spotted);
    }
    EXPECT_EQ(around.asked, 850.0f);
}

// A target at 40 inside the cannon's minimum range of 50 rates 0 as a
// spotted enemy but normally as a nearby one (spotted enemies are not left
// out of the nearby ones).
TEST_F(LargeBore, MinimumRangeCountsForSpottedEnemiesOnly)
{
    cannon.m_minRange = 50.0f;
    struct Case {
        bool spotted, nearby, fires;
    };
    for (const Case& c : {Case{true, false, false}, Case{false, true, true}, Case{true, true, true}}) {
        forget();
        fire.reset(bot);
        const Car e = car(Vec3(40, 0, 0));
        if (c.spotted)
            see(e);
        if (c.nearby)
            around.enemies.push_back(e.handle);
        const float urgency = step();
        if (!c.fires) {
            EXPECT_EQ(urgency, 0.0f);
            expectStopped();
            continue;
        }
        EXPECT_NEAR(urgency, mainUrgency(0.9f * 7.5f * 0.07f * 0.75f, 1.0f), 1e-6f);
        expectFiringAt(e.handle, true);
    }
}

// With anti-aircraft armament nothing nearby is scored; a spotted enemy is
// still the fallback.
TEST_F(LargeBore, AntiAircraftArmamentScoresSpottedEnemiesOnly)
{
    gun->armament->antiAir = true;
    const Car e = car(Vec3(100, 0, 0));
    around.enemies.push_back(e.handle);
    EXPECT_EQ(step(), 0.0f);
    expectStopped();
    see(e);
    EXPECT_NEAR(step(), fallbackUrgency(spottedG(100) * 7.5f * 0.07f), 1e-6f);
    expectFiringAt(e.handle, false);
}

// A harmless nearby car (crew strength at most the threshold, 0) is only a
// fallback, handed on with the third flag; a car that can hurt the bot is a
// main target even when it scores less.
TEST_F(LargeBore, HarmlessNearbyVehicleIsOnlyAFallback)
{
    const Car harmless = car(Vec3(0, 0, 10), 0.0f, 10.0f);
    around.enemies.push_back(harmless.handle);
    const float harmlessScore = 0.9f * 7.5f * (0.0f + 10.0f + 5.0f) * 0.01f * 0.75f;
    EXPECT_NEAR(step(2.0f), fallbackUrgency(harmlessScore), 1e-6f);
    expectFiringAt(harmless.handle, true);

    const Car armed = car(Vec3(0, 0, 100));
    around.enemies.push_back(armed.handle);
    EXPECT_NEAR(step(2.0f), mainUrgency(nearbyG(100) * 7.5f * 0.07f * 0.75f, 2.0f), 1e-6f);
    expectFiringAt(armed.handle, true);
    EXPECT_EQ(fire.preferredWeapons[0], 0);
}

// A held main target stays against a newcomer scoring less than 1.2 times
// as much (targetChanged 0), and yields to one scoring more.
TEST_F(LargeBore, HeldTargetYieldsOnlyToTwentyPercentMore)
{
    struct Case {
        float newcomerTemperature; // value (6 + t) x 0.01 against 0.07
        bool switched;
    };
    for (const Case& c : {Case{1.7f, false}, Case{3.1f, true}}) {
        forget();
        fire.reset(bot);
        const Car held = car(Vec3(0, 0, 100));
        around.enemies.push_back(held.handle);
        ASSERT_GT(step(), 0.0f);
        const Car newcomer = car(Vec3(100, 0, 0), 1.0f, c.newcomerTemperature);
        around.enemies.push_back(newcomer.handle);
        step();
        EXPECT_EQ(target(), id(c.switched ? newcomer.handle : held.handle)) << c.newcomerTemperature;
        EXPECT_EQ(fire.targetChanged[0], c.switched ? 1 : 0);
    }
}

// A fixed gun whose camera turns 0.5 to either side of +z weighs the car
// ahead and ignores the better one to its side, spotted or nearby; a
// blocked line of fire rules a spotted one out.
TEST_F(LargeBore, FixedGunWeighsOnlyWhatItsCameraTurnsTo)
{
    mount(false);
    struct Case {
        bool spotted, blocked;
        bool ahead; // the car ahead is the target, else none
    };
    for (const Case& c : {Case{false, false, true}, Case{true, false, true}, Case{true, true, false}}) {
        forget();
        fire.reset(bot);
        const Car ahead = car(Vec3(0, 0, 100));
        const Car aside = car(Vec3(100, 0, 0), 1.0f, 10.0f);
        for (const Car* e : {&ahead, &aside}) {
            if (c.spotted)
                see(*e);
            else
                around.enemies.push_back(e->handle);
        }
        if (c.blocked)
            around.blocked = [](const Vec3&, const Vec3&) { return true; };
        else
            around.blocked = nullptr;
        const float urgency = step();
        if (c.ahead) {
            EXPECT_GT(urgency, 0.0f);
            EXPECT_EQ(target(), id(ahead.handle)) << c.spotted;
        } else {
            expectStopped();
        }
    }
}

// Beyond 0.89 of the range a tank ignores a car on ground it can drive to,
// and scores one where its kind cannot go, up to 1.5 ranges.
TEST_F(LargeBore, BeyondReachOnlyWhereTheTankCannotGo)
{
    struct Case {
        float d;
        bool closed;
        float G; // 0: ignored
    };
    const Case cases[] = {{280, false, 0.0f}, {280, true, nearbyG(280)}, {440, true, nearbyG(440)}, {450, true, 0.0f}};
    for (const Case& c : cases) {
        forget();
        fire.reset(bot);
        const Car e = car(Vec3(c.d, 0, 0));
        around.enemies.push_back(e.handle);
        const float x = c.d;
        terrain.closed = [&](const Vec2& p) { return c.closed && p.x == x; };
        const float urgency = step();
        if (c.G == 0.0f) {
            EXPECT_EQ(urgency, 0.0f) << c.d;
            continue;
        }
        EXPECT_NEAR(urgency, mainUrgency(c.G * 7.5f * 0.07f * 0.75f, 1.0f), 1e-6f) << c.d;
    }
}

// The infantry fire pattern gets the target without the third flag.
TEST_F(LargeBore, InfantryPatternTakesTheTargetWithoutTheThirdFlag)
{
    BBPFireInfantery infantry(3);
    BBFireLargeBore soldierFire(3, 0, &infantry, {}, nullptr, weights);
    const Car e = car(Vec3(0, 0, 100));
    around.enemies.push_back(e.handle);
    EXPECT_GT(soldierFire.calculateUrgency(bot, true, 1.0f), 0.0f);
    EXPECT_TRUE(infantry.isInitiated(bot));
    EXPECT_EQ(infantry.targets[0], e.handle);
    EXPECT_EQ(infantry.urgencyGenerator, &soldierFire);
}

// A gun that cannot fire takes the stop exit: its equipment gone, its unit
// view or armament missing, a secondary armament without a secondary
// object; a bot beyond the arrays gets 0.
TEST_F(LargeBore, GunThatCannotFireStops)
{
    const Car e = car(Vec3(0, 0, 100));
    around.enemies.push_back(e.handle);
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        bool secondary;
    };
    const Case cases[] = {
        {"equipment", [&] { bot->setCurrentEquipment(0xDEADu); }, false},
        {"unit view", [&] { gun->record.removePlugIn(IPTUnit); }, false},
        {"armament", [&] { gun->record.removePlugIn(IPTArmament); }, false},
        {"secondary object", [] {}, true},
    };
    for (const Case& c : cases) {
        mount(true);
        BBFireLargeBore b(3, 0, &pattern, {}, nullptr, weights, c.secondary);
        if (!c.secondary) {
            ASSERT_GT(b.calculateUrgency(bot, true, 1.0f), 0.0f) << c.what;
        }
        c.breakIt();
        b.urgencies[0] = 1.0f;
        EXPECT_EQ(b.calculateUrgency(bot, true, 1.0f), 0.0f) << c.what;
        EXPECT_EQ(b.urgencies[0], 0.0f) << c.what;
        EXPECT_EQ(bot->getFiringTarget(), kNoHandle) << c.what;
        EXPECT_FALSE(pattern.isInitiated(bot)) << c.what;
    }
    auto beyond = w.world.makeBot<FireBot>(64);
    beyond->setCurrentEquipment(gun->handle);
    EXPECT_EQ(fire.calculateUrgency(beyond.get(), true, 1.0f), 0.0f);
    EXPECT_EQ(beyond->getFiringTarget(), kNoHandle);
}

// ------------------------------------------------------------- Guided

class Guided : public LargeBore {
protected:
    BBPFire2d guidedPattern{4};
    BBFireGuided guided{4, 0, &guidedPattern, {}, nullptr, weights};
};

// A nearby soldier is a main target of a guided weapon, never of a large
// bore; a harmless car is the guided weapon's fallback.
TEST_F(Guided, ScoresSingleTargetsNearbyAndHarmlessCarsAsFallback)
{
    Thing& s = soldier(Vec3(0, 0, 100));
    around.enemies.push_back(s.handle);
    EXPECT_EQ(step(), 0.0f);
    EXPECT_NEAR(guided.calculateUrgency(bot, true, 2.0f), mainUrgency(nearbyG(100) * 7.5f * 0.05f * 0.75f, 2.0f),
                1e-6f);
    EXPECT_EQ(guided.targets[0], id(s.handle));
    EXPECT_EQ(guidedPattern.correctAimFlags[0], true);

    around.enemies.clear();
    const Car harmless = car(Vec3(0, 0, 100), 0.0f, 10.0f);
    around.enemies.push_back(harmless.handle);
    see(harmless); // spotted enemies are not the guided weapon's concern
    const float score = nearbyG(100) * 7.5f * 0.15f * 0.75f;
    EXPECT_NEAR(guided.calculateUrgency(bot, true, 2.0f), fallbackUrgency(score), 1e-6f);
    EXPECT_EQ(guided.targets[0], id(harmless.handle));
    EXPECT_EQ(bot->getFiringTarget(), harmless.handle);
    EXPECT_EQ(guidedPattern.correctAimFlags[0], true);
}

} // namespace
} // namespace infantrytest
