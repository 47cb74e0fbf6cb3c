// The roam and scout behaviours over a real soldier bot: the roam's target
// among the enemies the side knows but the bot does not see (with the coin
// draws that settle equal sectors) and its pattern by roam type; the
// scout's choice of quadrant from fire, attackers, heard and lost enemies
// and the unwatched time, its draws, its look direction and placeholder,
// the facing and five-second rules, and the registry's kinds.
#include "game/ai/AIBotBehaviour/behaviours/BBRoam.h"
#include "game/ai/AIBotBehaviour/behaviours/BBScout.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PinnedFloats.h"
#include "QuadrantWorld.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/behaviours/Quadrants.h"
#include "game/ai/AIBotBehaviour/patterns/BBPRoam.h"
#include "game/ai/AIBotBehaviour/patterns/BBPScout.h"

namespace infantrytest {
namespace {

float draw(mox2::Random& r) { return mox2::uniformFromRaw(r.getRaw()); }

// ---------------------------------------------------------------- Roam

class Roam : public ::testing::Test, public QuadrantWorld {
protected:
    // An enemy car of side 2 known to side 1, its driver's seat (and, with
    // a crew, its passenger's) occupied as asked.
    AIHandle car(const Vec3& at, float temperature, float strength, bool driver = true, bool passenger = false)
    {
        knowledgetest::ScoutCar c = fleet.build(1, at);
        if (driver)
            fleet.occupy(c.driver);
        if (passenger)
            fleet.occupy(c.passengers[0]);
        for (Information* r : {c.record, c.seatRecords[0]}) {
            r->m_temperature = temperature;
            dynamic_cast<IPIUnit*>(r->getPlugIn(IPTUnit))->m_battleStrengths = {0.0f, 0.0f, strength};
        }
        scene.enemies.push_back(c.handle());
        return c.handle();
    }
    float step(bool full = true) { return roam.calculateUrgency(bot.get(), full, 1.0f); }

    knowledgetest::ScoutCars fleet{2, 1};
    BBPRoam2d ground{4};
    BBRoam roam{4, 0, &ground, {}, nullptr, weights};
};

TEST_F(Roam, NotFullStopsAndTellsWhetherThePatternRan)
{
    ground.init(bot.get(), Vec3(1, 0, 1));
    roam.urgencies[0] = 0.8f;
    EXPECT_EQ(step(false), 0.0f);
    EXPECT_FALSE(ground.isInitiated(bot.get()));
    EXPECT_EQ(roam.targetChanged[0], 1);
    EXPECT_EQ(roam.urgencies[0], 0.0f);
    step(false);
    EXPECT_EQ(roam.targetChanged[0], 0);
}

// The strength only decides the target: a weak unseen enemy still gives
// the constant urgency, and the ground pattern gets the bot's own position.
TEST_F(Roam, HeadsForTheStrongestUnseenEnemy)
{
    soldier.place(Vec3(3, 0, 4));
    struct Case {
        const char* what;
        bool seen, driver, passenger;
        float orderFactor;
        bool target;
    };
    const Case cases[] = {
        {"unseen, occupied", false, true, false, 1.0f, true},
        {"seen by the bot", true, true, false, 1.0f, false},
        {"nobody aboard", false, false, false, 1.0f, false},
        {"only a passenger aboard", false, false, true, 1.0f, true},
        {"ordered with factor 0", false, true, false, 0.0f, false},
    };
    for (const Case& c : cases) {
        scene.enemies.clear();
        bot->getSpottedEnemyObjects().clear();
        const AIHandle h = car(Vec3(30, 0, 0), 2.0f, 0.5f, c.driver, c.passenger);
        if (c.seen) {
            Information* record = resolveInformation(h);
            bot->event_SpottedEnemyObject(h, Vec3(), 0, record);
        }
        bot->ordered = c.orderFactor < 1.0f ? 4 : -1;
        bot->getMemory()->orderStrength = c.orderFactor;
        const float u = step();
        EXPECT_EQ(u, c.target ? 0.8f : 0.0f) << c.what;
        EXPECT_EQ(roam.targets[0], c.target ? static_cast<std::int32_t>(h) : -1) << c.what;
        EXPECT_EQ(ground.isInitiated(bot.get()), c.target) << c.what;
        if (c.target) {
            EXPECT_EQ(ground.points[0].x, 3.0f);
            EXPECT_EQ(ground.points[0].z, 4.0f);
        }
        EXPECT_EQ(scene.askedRadius, -1.0f) << "the environment's default radius";
    }
}

// Sectors equal to the best so far each take a coin draw, in sector order:
// with one enemy the draws are taken but cannot change the target; with two
// equal ones they decide it.
TEST_F(Roam, CoinDrawsSettleEqualSectors)
{
    const AIHandle east = car(Vec3(30, 0, 0), 1.0f, 1.0f);      // sectors 1 and 5
    for (std::int32_t seed : {1, 77, 1973272912, 123456789}) {
        mox2::Rand.mState = seed;
        ASSERT_EQ(step(), 0.8f);
        EXPECT_EQ(roam.targets[0], static_cast<std::int32_t>(east));
        mox2::Random replay;
        replay.mState = seed;
        replay.getRaw(); // sector 0 against 0
        replay.getRaw(); // sector 5 against sector 1
        EXPECT_EQ(mox2::Rand.mState, replay.mState) << seed;
    }
    const AIHandle southWest = car(Vec3(-30, 0, -30), 1.0f, 1.0f); // sectors 3 and 6
    int eastWins = 0;
    for (std::int32_t seed = 1; seed < 400; seed += 7) {
        mox2::Rand.mState = seed;
        ASSERT_EQ(step(), 0.8f);
        mox2::Random replay;
        replay.mState = seed;
        draw(replay); // sector 0
        AIHandle expected = east; // sector 1 is above 0
        if (draw(replay) > 0.5f) // sector 3
            expected = southWest;
        if (draw(replay) > 0.5f) // sector 5
            expected = east;
        if (draw(replay) > 0.5f) // sector 6
            expected = southWest;
        EXPECT_EQ(roam.targets[0], static_cast<std::int32_t>(expected)) << seed;
        EXPECT_EQ(mox2::Rand.mState, replay.mState) << seed;
        eastWins += expected == east;
    }
    EXPECT_GT(eastWins, 0);
}

TEST_F(Roam, TheRoamTypeChoosesTheInit)
{
    const AIHandle h = car(Vec3(0, 0, 40), 1.0f, 1.0f);
    BBPRoam3d air{4};
    BBRoam flying{4, 0, &air, {}, nullptr, weights};
    EXPECT_EQ(flying.calculateUrgency(bot.get(), true, 1.0f), 0.8f);
    EXPECT_TRUE(air.isInitiated(bot.get()));
    EXPECT_EQ(air.targets[0], h);

    struct Typeless : BBPRoam { // roam type 0
        using BBPRoam::BBPRoam;
        BotScript* createPlan(Bot*) override { return nullptr; }
    } none{4};
    BBRoam plain{4, 0, &none, {}, nullptr, weights};
    EXPECT_EQ(plain.calculateUrgency(bot.get(), true, 1.0f), 0.8f);
    EXPECT_FALSE(none.isInitiated(bot.get()));
    EXPECT_EQ(plain.targetChanged[0], 1);

    BBRoam without{4, 0, nullptr, {}, nullptr, weights};
    EXPECT_EQ(without.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
}

// ---------------------------------------------------------------- Scout

class Scout : public ::testing::Test, public QuadrantWorld {
protected:
    Scout() { mox2::Rand.mState = mox2::Random::kDefaultState; }
    float step(bool full = true) { return scout.calculateUrgency(bot.get(), full, 1.0f); }
    Vec3 placeholderPosition() { return resolveInformation(static_cast<std::uint32_t>(scout.targets[0]))->getPosition(); }
    // Every sensing quadrant unwatched for `seconds` except the scout's
    // quadrant `keep`.
    void unwatched(float seconds, int keep)
    {
        const float now = w.timer.gameTime;
        w.timer.gameTime = -100.0f + seconds;
        bot->updateSensingQuads();
        w.timer.gameTime = now;
        for (int q = 0; q < 8; ++q)
            if (q != keep)
                bot->resetSensingQuadInertia(static_cast<unsigned>(quadrants::botQuadMapping[q]));
    }

    BBPScoutInfantery looking{5};
    BBScout scout{5, 0, &looking, {}, nullptr, weights};
};

TEST_F(Scout, NotFullAnswersTheStoredUrgencyWhileThePatternRuns)
{
    scout.urgencies[0] = 0.4f;
    looking.init(Vec3(1, 0, 0), bot.get());
    scout.targetChanged[0] = 1;
    EXPECT_EQ(step(false), 0.4f);
    EXPECT_EQ(scout.targetChanged[0], 0);
    looking.unInit(bot.get());
    EXPECT_EQ(step(false), 0.0f);
    EXPECT_EQ(scout.targetChanged[0], 1) << "the urgency was not 0";
    EXPECT_EQ(step(false), 0.0f);
    EXPECT_EQ(scout.targetChanged[0], 0);
}

// Fire of 0.02 from exactly south-east counts its floor of 0.1 in the
// south-east and, by the boundary rule, the east quadrant; the tie takes one
// draw, the look goes at the shot's origin, where the placeholder moves, and
// a fresh interest of 100 saturates the curve.
TEST_F(Scout, FireFromTheSouthEastDrawsBetweenTheTwoQuadrants)
{
    const Vec3 from(20, 0, -20);
    shoot(from, 0.02f, 100.0f);
    mox2::Random replay;
    const int expected = std::floor(draw(replay) * 1.99f) == 0 ? 2 : 6;
    EXPECT_EQ(step(), 1.0f);
    EXPECT_EQ(mox2::Rand.mState, replay.mState) << "the tie only: the look needs no draw";
    EXPECT_EQ(scout.scoutQuadrants[0], expected);
    EXPECT_EQ(scout.targetChanged[0], 1);
    EXPECT_TRUE(looking.isInitiated(bot.get()));
    EXPECT_NEAR(looking.directions[0].x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(looking.directions[0].z, -0.70710677f, 1e-6f);
    EXPECT_EQ(placeholderPosition().x, from.x);
    EXPECT_EQ(placeholderPosition().z, from.z);

    // The same tie again keeps the current quadrant without a draw.
    const std::int32_t before = mox2::Rand.mState;
    step();
    EXPECT_EQ(scout.scoutQuadrants[0], expected);
    EXPECT_EQ(scout.targetChanged[0], 0);
    EXPECT_EQ(mox2::Rand.mState, before);
}

// Looking along the camera's forward axis, either way, already: nothing to
// do, and the quadrant is dropped.
TEST_F(Scout, ALookAlongTheCameraIsNoLook)
{
    for (const Vec3 from : {Vec3(0, 0, 30), Vec3(0, 0, -30), Vec3(0.5f, 0, 30)}) {
        for (auto& [shot, shooter] : bot->getIncommingFire())
            delete shot;
        bot->getIncommingFire().clear();
        shoot(from, 1.0f, 100.0f);
        scout.scoutQuadrants[0] = 3;
        EXPECT_EQ(step(), 0.0f) << from.x << " " << from.z;
        EXPECT_EQ(scout.scoutQuadrants[0], -1);
        EXPECT_EQ(scout.targetChanged[0], 1);
    }
    shoot(Vec3(10, 0, 30), 5.0f, 100.0f); // 18 degrees off the axis
    EXPECT_GT(step(), 0.0f);
}

// The unwatched time counts 0.01 a second, half of that under a take-cover
// plan and nothing under a fire plan; without any other interest the look
// is recommended into the only unwatched quadrant.
TEST_F(Scout, UnwatchedTimeCountsByThePlan)
{
    struct Case {
        const char* plan;
        int infoType; // -1: no plan
        float factor;
    };
    const Case cases[] = {{"none", -1, 0.01f}, {"take cover", BAPITTakeCover, 0.005f}, {"fire", BAPITFire, 0.0f}};
    for (const Case& c : cases) {
        delete bot->getPlan();
        if (c.infoType == BAPITFire)
            bot->setPlan(new BAPIWFire(kNoHandle, false, false, 0, 0, nullptr, 9));
        else if (c.infoType == BAPITTakeCover)
            bot->setPlan(new BAPIWTakeCover(Vec3(), nullptr, 9));
        else
            bot->setPlan(nullptr);
        scout.scoutInterest[0] = 0.0f;
        scout.scoutQuadrants[0] = -1;
        unwatched(5.0f, 2); // east; the bot's camera covers some of it
        const float inertia = bot->getSensingQuadInertia(1);
        ASSERT_GT(inertia, 0.0f);
        const float u = step();
        EXPECT_FLOAT_EQ(u, DecleiningSlopeCurve::calculate(0.1f * inertia * c.factor * 0.75f)) << c.plan;
        if (c.factor > 0.0f) {
            EXPECT_EQ(scout.scoutQuadrants[0], 2) << c.plan;
            EXPECT_GT(looking.directions[0].x, 0.9f) << c.plan;
        }
    }
}

// Past five seconds on one quadrant under a scouting order the quadrant's
// unwatched time and the standing interest drop; the inverse attention
// scales the interest, and at 0 it restarts the time on the quadrant.
TEST_F(Scout, TheFiveSecondRuleAndTheAttention)
{
    unwatched(20.0f, 2);
    step();
    ASSERT_EQ(scout.scoutQuadrants[0], 2);
    EXPECT_EQ(scout.scoutInterest[0], 100.0f);
    w.timer.gameTime += 6.0f;
    bot->setInvAttention(0.5f);
    step();
    EXPECT_EQ(scout.scoutInterest[0], 50.0f);
    EXPECT_EQ(scout.quadrantTimes[0], 6.0f) << "the quadrant stayed: the time accumulates";
    EXPECT_GT(bot->getSensingQuadInertia(1), 0.0f);

    w.timer.gameTime += 1.0f;
    bot->scoutInterrupt();
    step();
    EXPECT_EQ(bot->getSensingQuadInertia(1), 0.0f) << "east is sensing quadrant 1";
    EXPECT_EQ(scout.scoutInterest[0], 0.0f);

    bot->setInvAttention(0.0f);
    w.timer.gameTime += 1.0f;
    step();
    EXPECT_EQ(bot->getInvAttention(), 1.0f);
    EXPECT_EQ(scout.quadrantTimes[0], 0.0f);
}

// Heard enemies count their strength (a silent one by the time since it
// fell silent, over 30 s), aircraft only for a bot that can fight them;
// lost enemies by strength over distance times the time since lost. An
// attacker counts ten times its shot and makes its quadrant fully
// dangerous, unless the bot lost sight of it, which then counts instead.
class ScoutSources : public Scout {
protected:
    ScoutSources() { scout.scoutInterest[0] = 0.0f; }
    // total: over both quadrants of the source, due east.
    void expect(const char* what, float total, float factor)
    {
        scout.scoutQuadrants[0] = -1;
        const float u = step();
        EXPECT_FLOAT_EQ(u, DecleiningSlopeCurve::calculate(0.1f * total * factor)) << what;
        EXPECT_TRUE(scout.scoutQuadrants[0] == 2 || scout.scoutQuadrants[0] == 4) << what;
        EXPECT_GT(looking.directions[0].x, 0.99f) << what;
        bot->sounds.clear();
        bot->getSpottedEnemyObjects().clear();
    }
    Thing& east = enemy(Vec3(40, 0, 0), 0.5f);
};

TEST_F(ScoutSources, HeardAndLostEnemies)
{
    hear(east, true, 90.0f);
    expect("heard now", 2 * 0.5f, 0.75f);
    hear(east, false, 85.0f);
    expect("silent for 15 s", 2 * 0.5f * 0.5f, 0.75f);
    Thing& plane = enemy(Vec3(40, 0, 0), 0.5f, 1u << ITAir);
    hear(plane, true, 90.0f);
    hear(east, true, 90.0f);
    expect("an aircraft is not heard by a soldier", 2 * 0.5f, 0.75f);
    spotLost(east, 98.0f);
    expect("lost 2 s ago at 40 m", 2 * 0.5f / 1.4f * 2.0f, 0.75f);
}

TEST_F(ScoutSources, AttackersCountTenfoldUnlessLost)
{
    // The attacker map is the bot's memory of its incoming fire.
    shoot(Vec3(40, 0, 0), 0.5f, 100.0f, false, Vec3(), east.handle);
    bot->updateMemory(1.0);
    ASSERT_EQ(bot->getAttackers().size(), 1u);
    expect("an attacker", 2 * (0.5f + 10 * 0.5f), 1.0f);
    spotLost(east, 98.0f);
    expect("a lost attacker", 2 * (0.5f + 0.5f / 1.4f * 2.0f), 0.75f);
}

// Radio reports raise the urgency; the ship report counts twice.
TEST_F(Scout, RadioReportsRaiseTheUrgency)
{
    scout.scoutInterest[0] = 0.0f;
    unwatched(5.0f, 2);
    const float inertia = bot->getSensingQuadInertia(1);
    struct Case {
        menu::RadioMessage kind;
        float factor;
    };
    const Case cases[] = {{menu::RMArmorSpotted, 1.5f}, {menu::RMShipSpotted, 2.25f}, {menu::RMSniperSpotted, 1.5f}};
    for (const Case& c : cases) {
        radio.strengths.clear();
        radio.strengths[{c.kind, 0}] = 0.5f;
        scout.scoutQuadrants[0] = -1;
        EXPECT_FLOAT_EQ(step(), DecleiningSlopeCurve::calculate(0.1f * 0.01f * inertia * c.factor * 0.75f)) << c.kind;
    }
}

// The reset keeps the placeholder and the per-bot scouting state; a
// placeholder whose handle went stale is registered anew.
TEST_F(Scout, ResetKeepsThePlaceholderAndAStaleOneIsReplaced)
{
    shoot(Vec3(20, 0, 5), 1.0f, 100.0f);
    step();
    const std::int32_t handle = scout.targets[0];
    const std::int32_t quadrant = scout.scoutQuadrants[0];
    scout.reset(bot.get());
    EXPECT_EQ(scout.targets[0], handle);
    EXPECT_EQ(scout.scoutQuadrants[0], quadrant);
    EXPECT_EQ(scout.scoutInterest[0], 100.0f);
    EXPECT_FALSE(looking.isInitiated(bot.get()));
    EXPECT_EQ(scout.urgencies[0], 0.0f);
    EXPECT_EQ(scout.activeUrgencies[0], 1e-04f);
    EXPECT_EQ(scout.targetChanged[0], 1);

    w.pool.pool().freeHandle(static_cast<std::uint32_t>(handle));
    step();
    ASSERT_NE(scout.targets[0], handle);
    EXPECT_EQ(placeholderPosition().x, 20.0f);
}

// ---------------------------------------------------------------- Registry

TEST(RoamScoutKinds, RegistryBuildsTheKindsWithTheirPatterns)
{
    bottest::BotWorld world{1};
    world.settings.maxBots = 4;
    struct Case {
        const char* kind;
        const char* pattern;
        bool known;
    };
    const Case cases[] = {
        {"BBRoam", "BBPRoam2d", true},     {"BBRoam", "BBPRoam3d", true},
        {"BBScout", "BBPScout", true},     {"BBScout", "BBPScoutInfantery", true},
        {"BBRoam", "BBPScout", false},
    };
    BotBehaviourManager registry;
    registry.setBehaviourName(0, "look");
    for (const Case& c : cases) {
        std::string error;
        float weights[2] = {1.0f, 1.0f};
        std::unique_ptr<BotBehaviour> behaviour(registry.create("look", c.kind, c.pattern, 0, 0, "", weights, error));
        ASSERT_NE(behaviour, nullptr) << c.kind << " " << error;
        const bool roam = std::string(c.kind) == "BBRoam";
        EXPECT_EQ(roam, dynamic_cast<BBRoam*>(behaviour.get()) != nullptr);
        EXPECT_EQ(!roam, dynamic_cast<BBScout*>(behaviour.get()) != nullptr);
        EXPECT_EQ(behaviour->planGenerator != nullptr, c.known) << c.kind << " " << c.pattern;
        delete behaviour->planGenerator; // a behaviour does not free its pattern
    }
}

} // namespace
} // namespace infantrytest

namespace infantrytest {
namespace {

using pinned::hexOf;

// Fixed situations of shots, heard and lost enemies, each scored three
// times a second apart: the urgency (to the bit), the quadrant and the look
// stay exactly as they are.
TEST_F(Scout, PinnedLooksOverFixedSituations)
{
    struct Row {
        std::vector<Vec3> shots; // of strength 0.3, now
        std::vector<Vec3> heard; // enemies of strength 0.4, heard now
        std::vector<Vec3> lost;  // enemies of strength 0.6, lost 3 s ago
        std::int32_t seed;
        const char* expected[3];
    };
    const Row rows[] = {
        {{Vec3(-10, 0, -30)}, {Vec3(60, 0, 0)}, {Vec3(5, 0, 70)}, 15, 
         {"0x0p+0 -1 1 0x0p+0/0x0p+0/0x0p+0",
          "0x0p+0 -1 1 0x0p+0/0x0p+0/0x0p+0",
          "0x0p+0 -1 1 0x0p+0/0x0p+0/0x0p+0"}},
        {{Vec3(30, 0, 30)}, {}, {}, 11, 
         {"0x1.0d7ec8p-3 2 1 0x1.6a09e6p-1/0x0p+0/0x1.6a09e6p-1",
          "0x1.0d7ec8p-3 2 0 0x1.6a09e6p-1/0x0p+0/0x1.6a09e6p-1",
          "0x1.0d7ec8p-3 2 0 0x1.6a09e6p-1/0x0p+0/0x1.6a09e6p-1"}},
        {{}, {Vec3(-40, 0, 5)}, {}, 12, 
         {"0x1.6753b6p-3 7 1 -0x1.fc0bdap-1/0x0p+0/0x1.fc0bdap-4",
          "0x1.6753b6p-3 7 0 -0x1.fc0bdap-1/0x0p+0/0x1.fc0bdap-4",
          "0x1.6753b6p-3 7 0 -0x1.fc0bdap-1/0x0p+0/0x1.fc0bdap-4"}},
        {{}, {}, {Vec3(0, 0, -50)}, 13, 
         {"0x0p+0 -1 1 -0x1.fc0bdap-1/0x0p+0/0x1.fc0bdap-4",
          "0x0p+0 -1 1 -0x1.fc0bdap-1/0x0p+0/0x1.fc0bdap-4",
          "0x0p+0 -1 1 -0x1.fc0bdap-1/0x0p+0/0x1.fc0bdap-4"}},
        {{Vec3(20, 0, -20), Vec3(-20, 0, -20)}, {Vec3(0, 0, 30)}, {}, 17, 
         {"0x0p+0 -1 1 -0x1.fc0bdap-1/0x0p+0/0x1.fc0bdap-4",
          "0x0p+0 -1 1 -0x1.fc0bdap-1/0x0p+0/0x1.fc0bdap-4",
          "0x0p+0 -1 1 -0x1.fc0bdap-1/0x0p+0/0x1.fc0bdap-4"}},
        {{}, {}, {}, 16, 
         {"0x0p+0 5 1 -0x1.5e21eap-1/0x0p+0/-0x1.7590cap-1",
          "0x0p+0 5 0 -0x1.9ce2ap-2/0x0p+0/-0x1.d4891p-1",
          "0x0p+0 5 0 -0x1.b03a1p-2/0x0p+0/-0x1.d0277p-1"}},
    };
    std::string all;
    int r = 0;
    for (const Row& row : rows) {
        for (auto& [shot, shooter] : bot->getIncommingFire())
            delete shot;
        bot->getIncommingFire().clear();
        bot->sounds.clear();
        bot->getSpottedEnemyObjects().clear();
        looking.unInit(bot.get());
        scout.scoutQuadrants[0] = -1;
        scout.scoutInterest[0] = 0.0f;
        scout.targetChanged[0] = 0;
        w.timer.gameTime = 100.0f;
        mox2::Rand.mState = row.seed;
        for (const Vec3& at : row.shots)
            shoot(at, 0.3f, 100.0f);
        for (const Vec3& at : row.heard)
            hear(enemy(at, 0.4f), true, 100.0f);
        for (const Vec3& at : row.lost) {
            Thing& t = enemy(at, 0.6f);
            spotLost(t, 97.0f);
        }
        for (int call = 0; call < 3; ++call) {
            const float u = step();
            const Vec3 look = looking.directions[0];
            const std::string got = hexOf(u) + " " + std::to_string(scout.scoutQuadrants[0]) + " " +
                                    std::to_string(scout.targetChanged[0]) + " " + hexOf(look.x) + "/" +
                                    hexOf(look.y) + "/" + hexOf(look.z);
            all += "  row " + std::to_string(r) + " call " + std::to_string(call) + ": \"" + got + "\"\n";
            EXPECT_EQ(got, row.expected[call]) << "row " << r << " call " << call;
            w.timer.gameTime += 1.0f;
        }
        ++r;
    }
    if (::testing::Test::HasFailure())
        std::printf("%s", all.c_str());
}

} // namespace
} // namespace infantrytest
