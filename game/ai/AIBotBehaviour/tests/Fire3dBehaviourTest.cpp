// The air fire behaviour over a real aircraft bot and real targets: which
// enemy becomes the target and when a held one is given up, what passes a
// candidate over, the fallbacks on harmless and unoccupied targets, the
// passenger-carrying helicopter, the quick re-check and the registry kind.
#include "game/ai/AIBotBehaviour/behaviours/BBFire3d.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PinnedFloats.h"
#include "FireBot.h"
#include "InfantryWorld.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire3d.h"

namespace infantrytest {
namespace {

constexpr std::uint32_t kPlane = 1u << ITUnit | 1u << ITAir;
constexpr std::uint32_t kHeli = kPlane | 1u << ITAirHeli;
constexpr std::uint32_t kSoldier = 1u << ITSoldier | 1u << ITTargetTemperature;

// A plane of side 1 at the origin flying along +z, strength 5 against
// types 1 and 2, with a cannon (slot 0: 10 against type 2, 800 m) and
// rockets (slot 1: 10 against type 1, 800 m), 30 rounds each. A single
// target straight ahead at d scores 7.5 x 0.5 x 2 x min(1, d / 2400) x 5 x
// its temperature.
class Fire3dBehaviour : public ::testing::Test {
protected:
    Fire3dBehaviour()
    {
        w.world.settings.armour = {1.0f, 1.0f, 1.0f};
        w.timer.gameTime = 100.0f;
        IAIEnvironment::instance = &skies;
        plane.record.m_types = kPlane;
        unit = new IPIUnit(&plane.record);
        unit->m_battleStrengths = {0.0f, 5.0f, 5.0f};
        plane.record.addPlugIn(unit);
        cannon.setStrength(2, 10);
        cannon.m_maxRange = 800.0f;
        rockets.setStrength(1, 10);
        rockets.m_maxRange = 800.0f;
        plane.arm(cannon);
        plane.arm(rockets);
        bot = w.world.makeBot<FireBot>(0);
        bot->setCurrentEquipment(plane.handle);
    }
    ~Fire3dBehaviour() override
    {
        delete bot->getPlan();
        bot->setPlan(nullptr);
    }
    Thing& soldier(const Vec3& at, float temperature, int type = 2)
    {
        things.push_back(std::make_unique<Thing>(w.pool, 2, kSoldier, at));
        Thing& t = *things.back();
        t.record.m_basicTemp = temperature;
        t.physical->strengthType = type;
        return t;
    }
    Bot::SpottedObject& see(Thing& t)
    {
        Bot::SpottedObject& record = spot(*bot, t);
        bot->getSpottedEnemyObjects().push_back(&record);
        return record;
    }
    float step(float weight = 1.0f) { return fire.calculateUrgency(bot.get(), true, weight); }
    std::int32_t target() const { return fire.targets[0]; }

    InfantryWorld w;
    Environment skies; // with the enemies known nearby
    Soldier plane{w.pool, Vec3(0, 0, 0)};
    IPIUnit* unit;
    WeaponTemplate cannon, rockets;
    std::unique_ptr<FireBot> bot;
    std::vector<std::unique_ptr<Thing>> things;
    float weights[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    BBPFire3d pattern{3};
    BBFire3d fire{3, 0, &pattern, {}, nullptr, weights};
};

TEST_F(Fire3dBehaviour, NoEnemyNoTarget)
{
    fire.targets[0] = 77;
    EXPECT_EQ(step(), 0.0f);
    EXPECT_EQ(target(), -1);
    EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(fire.targetChanged[0], 1);
    EXPECT_EQ(skies.asked, -1.0f) << "the environment's default radius";
}

TEST_F(Fire3dBehaviour, SpottedTargetScoresAndInitiatesThePattern)
{
    Thing& t = soldier(Vec3(0, 0, 1200), 2.0f);
    see(t);
    const float score = 7.5f * 0.5f * 2.0f * 0.5f * 5.0f * 2.0f;
    const float urgency = step(0.5f);
    EXPECT_FLOAT_EQ(urgency, DecleiningSlopeCurve::calculate(2.0f * score) * 0.5f);
    EXPECT_EQ(target(), static_cast<std::int32_t>(t.handle));
    EXPECT_EQ(bot->getFiringTarget(), t.handle);
    EXPECT_TRUE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(pattern.targets[0], t.handle);
    EXPECT_EQ(pattern.preferredWeapons[0], 0);
    EXPECT_FALSE(pattern.firstFlag);
    EXPECT_EQ(fire.targetChanged[0], 1);
    EXPECT_FLOAT_EQ(bot->inclination, urgency);
    const std::unique_ptr<BotScript> plan(pattern.createPlan(bot.get()));
    EXPECT_NE(plan, nullptr) << "the pattern builds on what it was given";
}

// A held target (its best weapon the cannon) gives way only to one that
// scores 20 % more (whose best weapon is the rockets).
TEST_F(Fire3dBehaviour, HeldTargetGivesWayOnlyToOneTwentyPercentBetter)
{
    for (float ratio : {1.19f, 1.21f}) {
        bot->getSpottedEnemyObjects().clear();
        Thing& held = soldier(Vec3(0, 0, 1200), 1.0f, 2);
        see(held);
        ASSERT_GT(step(), 0.0f);
        ASSERT_EQ(target(), static_cast<std::int32_t>(held.handle));
        Thing& rival = soldier(Vec3(0, 0, 1200), ratio, 1);
        see(rival);
        ASSERT_GT(step(), 0.0f);
        const bool keeps = ratio < 1.2f;
        EXPECT_EQ(target(), static_cast<std::int32_t>(keeps ? held.handle : rival.handle)) << ratio;
        EXPECT_EQ(fire.preferredWeapons[0], keeps ? 0 : 1) << ratio;
        EXPECT_EQ(pattern.preferredWeapons[0], keeps ? 0 : 1) << ratio;
        EXPECT_EQ(fire.targetChanged[0], keeps ? 0 : 1) << ratio;
    }
}

// What passes a spotted candidate over or weighs it: a failure reported
// 19 s ago (20 s is scored again), an attack on the bot (1.5 when it began
// now, 1 after 30 s), and sight lost 10 s ago (a factor 1 / 1.5).
TEST_F(Fire3dBehaviour, FeedbackAttackAndSightWeighTheCandidates)
{
    Thing& a = soldier(Vec3(0, 0, 1200), 1.0f);
    Thing& b = soldier(Vec3(0, 0, 1200), 1.4f);
    see(a);
    Bot::SpottedObject& seenB = see(b);
    struct Case {
        const char* what;
        float reportedB; // seconds ago; negative: never
        float attackAgo; // a attacks since; negative: no attack
        float lostB;     // seconds since b was lost; negative: in sight
        AIHandle chosen;
    };
    const Case cases[] = {
        {"plain", -1, -1, -1, b.handle},
        {"b reported 19 s ago", 19, -1, -1, a.handle},
        {"b reported 20 s ago", 20, -1, -1, b.handle},
        {"a attacks since now", -1, 0, -1, a.handle},
        {"a attacked 30 s ago", -1, 30, -1, b.handle},
        {"b lost 10 s ago", -1, -1, 10, a.handle},
    };
    for (const Case& c : cases) {
        fire.targets[0] = -1;
        fire.getBBPFeedback(0, b.handle)->time = c.reportedB >= 0.0f ? 100.0f - c.reportedB : -10000.0f;
        bot->attackerHandle = c.attackAgo >= 0.0f ? a.handle : kNoHandle;
        bot->attackSince = 100.0f - c.attackAgo;
        seenB.lostSight = c.lostB >= 0.0f;
        seenB.lostSightTime = 100.0f - c.lostB;
        ASSERT_GT(step(), 0.0f) << c.what;
        EXPECT_EQ(target(), static_cast<std::int32_t>(c.chosen)) << c.what;
    }
}

// An air target seen from a ground vehicle without anti-aircraft weapons
// counts only within half the range and at most 15 fast.
TEST_F(Fire3dBehaviour, GroundShooterSeesAirTargetsOnlyNearAndSlow)
{
    plane.record.m_types = 1u << ITUnit | 1u << ITGround;
    struct Case {
        float distance, speed;
        bool scored;
    };
    for (const Case& c : {Case{400, 15, true}, Case{400, 16, false}, Case{401, 0, false}}) {
        bot->getSpottedEnemyObjects().clear();
        things.push_back(std::make_unique<Thing>(w.pool, 2, kPlane | 1u << ITTargetTemperature, Vec3(0, 0, c.distance)));
        Thing& t = *things.back();
        t.record.m_basicTemp = 1.0f;
        auto* mobile = new Mobile();
        mobile->speed = Vec3(c.speed, 0, 0);
        t.record.addPlugIn(mobile);
        see(t);
        EXPECT_EQ(step() > 0.0f, c.scored) << c.distance << " " << c.speed;
    }
}

// Anti-aircraft armament doubles the value of an air target: at 800 (the
// range) air and ground targets have the same G, 1/3.
TEST_F(Fire3dBehaviour, AntiAircraftArmamentDoublesAnAirTarget)
{
    plane.armament->antiAir = true;
    things.push_back(std::make_unique<Thing>(w.pool, 2, kPlane | 1u << ITTargetTemperature, Vec3(0, 0, 800)));
    Thing& flier = *things.back();
    flier.record.m_basicTemp = 1.0f;
    see(flier);
    Bot::SpottedObject& seen = see(soldier(Vec3(0, 0, 800), 1.9f));
    Thing& walker = *things.back();
    for (float temperature : {1.9f, 2.1f}) {
        walker.record.m_basicTemp = temperature;
        fire.targets[0] = -1;
        ASSERT_GT(step(), 0.0f);
        EXPECT_EQ(target(), static_cast<std::int32_t>(temperature < 2.0f ? flier.handle : seen.handle)) << temperature;
    }
}

// Harmless crews: a spotted occupied car whose crew is no match for the
// bot (strength at most the threshold, 0) counts a third; a nearby one is
// only a fallback, with urgency curve(2 s) x R x s.
TEST_F(Fire3dBehaviour, HarmlessCrewsCountAThirdOrOnlyAsFallback)
{
    knowledgetest::ScoutCars fleet(2, 1);
    auto car = [&](const Vec3& at, float strength, float temperature) {
        return occupiedCar(fleet, at, strength, temperature);
    };
    // Spotted: the weak car scores (0 + temperature + 5) x 0.33 against 7.
    struct Case {
        float weakStrength, weakTemperature;
        bool weakChosen;
    };
    for (const Case& c : {Case{0, 10, false}, Case{0, 17, true}, Case{0.5f, 10, true}}) {
        bot->getSpottedEnemyObjects().clear();
        fire.targets[0] = -1;
        knowledgetest::ScoutCar weak = car(Vec3(0, 0, 1200), c.weakStrength, c.weakTemperature);
        knowledgetest::ScoutCar strong = car(Vec3(0, 0, 1200), 1.0f, 1.0f);
        spotCar(*bot, weak);
        spotCar(*bot, strong);
        ASSERT_GT(step(), 0.0f);
        EXPECT_EQ(target(), static_cast<std::int32_t>((c.weakChosen ? weak : strong).handle()))
            << c.weakStrength << " " << c.weakTemperature;
    }

    // Nearby (within 0.89 of the range): each crew record counts 1;
    // s = 7.5 x 0.25 x 0.5 x 2 x 1.
    bot->getSpottedEnemyObjects().clear();
    knowledgetest::ScoutCar harmless = car(Vec3(0, 0, 600), 0.0f, 1.0f);
    skies.enemies = {harmless.handle()};
    const float s = 7.5f * 0.25f * 0.5f * 2.0f;
    EXPECT_FLOAT_EQ(step(0.25f), DecleiningSlopeCurve::calculate(2.0f * s) * s) << "weight plays no part";
    EXPECT_EQ(target(), static_cast<std::int32_t>(harmless.handle()));
    EXPECT_FALSE(pattern.firstFlag);
    EXPECT_FALSE(pattern.secondFlag);

    knowledgetest::ScoutCar dangerous = car(Vec3(0, 0, 600), 2.0f, 1.0f);
    skies.enemies = {harmless.handle(), dangerous.handle()};
    EXPECT_FLOAT_EQ(step(0.25f), DecleiningSlopeCurve::calculate(2.0f * s) * 0.25f) << "a main target";
    EXPECT_EQ(target(), static_cast<std::int32_t>(dangerous.handle()));
}

// With only unoccupied targets nearby, the best becomes the target with
// both flags, and the urgency is curve(2 sum) x R x sum.
TEST_F(Fire3dBehaviour, UnoccupiedTargetsAreTheLastFallback)
{
    knowledgetest::ScoutCars fleet(2, 1);
    std::vector<knowledgetest::ScoutCar> cars;
    for (float temperature : {1.0f, 3.0f}) {
        cars.push_back(fleet.build(0, Vec3(0, 0, 600)));
        cars.back().record->addPlugIn(new Physical());
        cars.back().record->m_basicTemp = temperature;
        skies.enemies.push_back(cars.back().handle());
    }
    // U = min(1, 600 / 2400) x 0.5 x 2 x temperature x 7.5
    const float sum = 0.25f * 0.5f * 2.0f * 7.5f * (1.0f + 3.0f);
    EXPECT_FLOAT_EQ(step(), DecleiningSlopeCurve::calculate(2.0f * sum) * sum);
    EXPECT_EQ(target(), static_cast<std::int32_t>(cars[1].handle()));
    EXPECT_TRUE(pattern.firstFlag);
    EXPECT_TRUE(pattern.secondFlag);
    EXPECT_EQ(fire.targetChanged[0], 1);
}

// A helicopter carrying passengers leaves nearby single targets alone.
TEST_F(Fire3dBehaviour, PassengerHelicopterIgnoresNearbySingleTargets)
{
    knowledgetest::ScoutCars fleet(1, 1);
    knowledgetest::ScoutCar heli = fleet.build(1);
    heli.record->m_types = kHeli;
    heli.record->addPlugIn(new Physical());
    auto* armament = new Armament(heli.record);
    Arm gun(&cannon);
    armament->weapons.push_back(&gun);
    heli.record->addPlugIn(armament);
    dynamic_cast<IPIUnit*>(heli.record->getPlugIn(IPTUnit))->m_battleStrengths = {0.0f, 0.0f, 5.0f};
    bot->setCurrentEquipment(heli.handle());
    Thing& t = soldier(Vec3(0, 0, 600), 1.0f);
    skies.enemies = {t.handle};
    EXPECT_GT(step(), 0.0f) << "no passengers";
    EXPECT_EQ(target(), static_cast<std::int32_t>(t.handle));
    fleet.occupy(heli.passengers[0]);
    EXPECT_EQ(step(), 0.0f);
    EXPECT_EQ(target(), -1);
    see(t);
    EXPECT_GT(step(), 0.0f) << "a spotted one is scored";
}

TEST_F(Fire3dBehaviour, QuickRecheckKeepsTheUrgencyWhileTheTargetLives)
{
    EXPECT_EQ(fire.calculateUrgency(bot.get(), false, 1.0f), 0.0f) << "not initiated";
    EXPECT_EQ(fire.targetChanged[0], 0);
    auto t = std::make_unique<Thing>(w.pool, 2, kSoldier, Vec3(0, 0, 1200));
    t->record.m_basicTemp = 1.0f;
    see(*t);
    const float urgency = step();
    ASSERT_GT(urgency, 0.0f);
    bot->inclination = 0.0f;
    EXPECT_EQ(fire.calculateUrgency(bot.get(), false, 1.0f), urgency);
    EXPECT_EQ(bot->inclination, urgency) << "added again";
    EXPECT_EQ(fire.targetChanged[0], 0);

    bot->getSpottedEnemyObjects().clear();
    w.pool.pool().freeHandle(t->handle);
    EXPECT_EQ(fire.calculateUrgency(bot.get(), false, 1.0f), 0.0f);
    EXPECT_EQ(fire.targetChanged[0], 1);
    EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(fire.urgencies[0], 0.0f);
}

TEST_F(Fire3dBehaviour, UnresolvedEquipmentOrViewsStopFiring)
{
    Thing& t = soldier(Vec3(0, 0, 1200), 1.0f);
    see(t);
    ASSERT_GT(step(), 0.0f);
    bot->setCurrentEquipment(kNoHandle);
    EXPECT_EQ(step(), 0.0f);
    EXPECT_EQ(target(), -1);
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
    bot->setCurrentEquipment(plane.handle);
    plane.record.removePlugIn(IPTUnit);
    EXPECT_EQ(step(), 0.0f) << "no unit view";
}

TEST(Fire3dKinds, RegistryBuildsTheAirFireBehaviour)
{
    bottest::BotWorld world{1};
    world.settings.maxBots = 4;
    BotBehaviourManager registry;
    registry.setBehaviourName(0, "fire");
    for (const char* name : {"BBPFire3d", "BBPFire2d"}) {
        std::string error;
        float weights[2] = {1.0f, 1.0f};
        std::unique_ptr<BotBehaviour> behaviour(registry.create("fire", "BBFire3d", name, 0, 0, "", weights, error));
        ASSERT_NE(dynamic_cast<BBFire3d*>(behaviour.get()), nullptr) << error;
        auto* pattern = dynamic_cast<BBPFire3d*>(behaviour->planGenerator);
        if (std::string(name) == "BBPFire3d") {
            ASSERT_NE(pattern, nullptr);
            EXPECT_EQ(pattern->getImplementationType(), 4);
            EXPECT_EQ(pattern->urgencyGenerator, behaviour.get());
            delete pattern;
            continue;
        }
        EXPECT_EQ(behaviour->planGenerator, nullptr);
        auto b = world.makeBot(0);
        EXPECT_EQ(behaviour->calculateUrgency(b.get(), true, 1.0f), 0.0f);
        EXPECT_EQ(behaviour->generatePlan(b.get()), nullptr);
    }
}

} // namespace
} // namespace infantrytest

namespace infantrytest {
namespace {

using pinned::hexOf;

// Fixed situations of spotted soldiers, nearby soldiers and cars, each
// scored twice: the urgency (to the bit), the target, the weapon and the
// pattern's flags stay exactly as they are. Temperatures are small so that
// urgencies stay below the curve's ceiling.
TEST_F(Fire3dBehaviour, PinnedScoresOverFixedSituations)
{
    struct Soldier3 {
        Vec3 at;
        float temperature;
        int type;
        bool spotted; // else only known nearby
    };
    struct Car3 {
        Vec3 at;
        float strength; // of the crew, -1 for an empty car
        float temperature;
        bool spotted;
    };
    struct Row {
        std::vector<Soldier3> soldiers;
        std::vector<Car3> cars;
        const char* expected[2];
    };
    const Row rows[] = {
        {{{Vec3(0, 0, 1200), 0.002f, 2, true}}, {}, {"0x1.3a694p-3 0 0 1 00", "0x1.3a694p-3 0 0 0 00"}},
        {{{Vec3(0, 0, 1200), 0.002f, 2, true}, {Vec3(300, 0, 900), 0.003f, 1, true}}, {}, {"0x1.6b4774p-3 1 1 1 00", "0x1.6b4774p-3 1 1 0 00"}},
        {{{Vec3(0, 0, 600), 0.001f, 2, false}, {Vec3(-200, 0, 500), 0.002f, 1, false}}, {}, {"0x1.1019d8p-4 1 1 1 00", "0x1.1019d8p-4 1 1 0 00"}},
        {{}, {{Vec3(0, 0, 1200), 0.0f, 0.01f, true}, {Vec3(100, 0, 1100), 1.0f, 0.02f, true}}, {"0x1.666666p-1 1 0 1 00", "0x1.666666p-1 1 0 0 00"}},
        {{}, {{Vec3(0, 0, 600), 0.0f, 0.01f, false}}, {"0x1.ep+0 0 -1 1 00", "0x1.ep+0 0 -1 1 00"}},
        {{}, {{Vec3(0, 0, 600), -1.0f, 0.01f, false}, {Vec3(50, 0, 650), -1.0f, 0.03f, false}}, {"0x1.30ec28p-5 1 -1 1 11", "0x1.30ec28p-5 1 -1 1 11"}},
        {{{Vec3(0, 0, 700), 0.001f, 2, false}},
         {{Vec3(0, 0, 500), -1.0f, 0.02f, false}, {Vec3(20, 0, 1500), 2.0f, 0.01f, true}},
         {"0x1.666666p-1 2 0 1 00", "0x1.666666p-1 2 0 0 00"}},
    };
    knowledgetest::ScoutCars fleet(2, 1);
    std::string all;
    int r = 0;
    for (const Row& row : rows) {
        bot->getSpottedEnemyObjects().clear();
        skies.enemies.clear();
        fire.targets[0] = -1;
        fire.preferredWeapons[0] = -1;
        pattern.unInit(bot.get());
        std::vector<AIHandle> handles;
        for (const Soldier3& s : row.soldiers) {
            Thing& t = soldier(s.at, s.temperature, s.type);
            if (s.spotted)
                see(t);
            else
                skies.enemies.push_back(t.handle);
            handles.push_back(t.handle);
        }
        for (const Car3& c : row.cars) {
            knowledgetest::ScoutCar car = c.strength < 0.0f ? fleet.build(0, c.at)
                                                            : occupiedCar(fleet, c.at, c.strength, c.temperature);
            if (c.strength < 0.0f) {
                car.record->addPlugIn(new Physical());
                car.record->m_basicTemp = c.temperature;
            }
            if (c.spotted)
                spotCar(*bot, car);
            else
                skies.enemies.push_back(car.handle());
            handles.push_back(car.handle());
        }
        for (int call = 0; call < 2; ++call) {
            const float u = step(0.7f);
            int chosen = -1;
            for (std::size_t k = 0; k < handles.size(); ++k)
                if (target() == static_cast<std::int32_t>(handles[k]))
                    chosen = static_cast<int>(k);
            const std::string got = hexOf(u) + " " + std::to_string(chosen) + " " +
                                    std::to_string(fire.preferredWeapons[0]) + " " +
                                    std::to_string(fire.targetChanged[0]) + " " + std::to_string(pattern.firstFlag) +
                                    std::to_string(pattern.secondFlag);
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
