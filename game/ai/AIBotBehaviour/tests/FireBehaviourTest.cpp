// The fire behaviours over a real shooter bot and real targets: which
// enemy becomes the target (and when a held one is given up), what passes a
// candidate over, when the bot stops firing, the quick re-check, the
// registry's kinds, and the scoring terms the fire behaviours share.
#include "game/ai/AIBotBehaviour/behaviours/BBFire.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PinnedFloats.h"
#include "ChangeWorld.h"
#include "FireBot.h"
#include "InfantryWorld.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "OrderedArea.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireTerms.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire2d.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireInfantery.h"
#include "game/ai/AIBotBehaviour/BehaviourRegistrations.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace infantrytest {
namespace {

using namespace vorn::qz::ai::fireterms;

// Water at a set depth everywhere.
class Sea : public Environment {
public:
    // Ignores the position, so the water stands at one level over the whole map; with the shooter
    // at height 0 that level is also its depth. The default of 0 keeps the other tests out of deep
    // water.
    float getWaterLevel(float, float) const override { return depth; }
    float depth = 0.0f;
};

// One bot, number 0, carries one weapon and is driven by one behaviour, so index 0 in targets,
// preferredWeapons and targetChanged means this bot. A test places enemies, calls step and reads
// these arrays. State carries over from step to step: tests that loop over cases clear the enemy
// list themselves, and the held target where it would sway the choice.
class FireBehaviour : public ::testing::Test {
protected:
    FireBehaviour()
    {
        w.world.settings.armour = {1.0f, 1.0f, 1.0f};
        w.timer.gameTime = 100.0f;
        IAIEnvironment::instance = &sea;
        unit = new IPIUnit(&shooter.record);
        unit->m_battleStrengths = {0.0f, 0.0f, 5.0f};
        shooter.record.addPlugIn(unit);
        rifle = &shooter.arm(w.kit.rifle);
        bot = w.world.makeBot<FireBot>(0);
        bot->setCurrentEquipment(shooter.handle);
    }
    ~FireBehaviour() override
    {
        delete bot->getPlan();
        bot->setPlan(nullptr);
    }
    // A soldier of side 2 with the basic temperature, seen now.
    Thing& enemy(const Vec3& at, float temperature = 1.0f)
    {
        things.push_back(std::make_unique<Thing>(w.pool, 2, (1u << ITSoldier) | (1u << ITTargetTemperature), at));
        things.back()->record.m_basicTemp = temperature;
        see(*things.back());
        return *things.back();
    }
    // Seen now and on the bot's list of spotted enemies (which the bot's
    // memory step would rebuild).
    Bot::SpottedObject& see(Thing& t)
    {
        Bot::SpottedObject& record = spot(*bot, t);
        bot->getSpottedEnemyObjects().push_back(&record);
        return record;
    }
    // An enemy at scoring ratio times what than scores from the same
    // distance (the score goes with temperature times random factor).
    Thing& rival(const Vec3& at, const Thing& than, float ratio)
    {
        // Not made through enemy, because the random factor depends on the thing's handle, which
        // exists only once the thing is built. Dividing by that factor cancels it: with ratio 1.2
        // the product of temperature and factor is 1.2 times that of than, whatever the two draws
        // are.
        things.push_back(std::make_unique<Thing>(w.pool, 2, (1u << ITSoldier) | (1u << ITTargetTemperature), at));
        Thing& t = *things.back();
        t.record.m_basicTemp = ratio * than.record.m_basicTemp * factor(than) / factor(t);
        see(t);
        return t;
    }
    // The random factor of the shooter against the thing.
    float factor(const Thing& t)
    {
        // A local state is enough, since the draw depends on the pair of handles and not on
        // earlier draws; the behaviour gets the same number for this pair.
        std::int32_t state = 0;
        return fire.randomCurve->calculate(targetDraw(state, shooter.handle, t.handle), true);
    }
    // The true asks for a full choice among the spotted enemies; false, as in the test of the
    // quick re-check, only looks at the target already held.
    float step() { return fire.calculateUrgency(bot.get(), true, 1.0f); }
    std::int32_t target() const { return fire.targets[0]; }

    InfantryWorld w;
    Sea sea;
    Soldier shooter{w.pool, Vec3(0, 0, 0)};
    IPIUnit* unit;
    Arm* rifle;
    std::unique_ptr<FireBot> bot;
    std::vector<std::unique_ptr<Thing>> things;
    // The weights and the pattern are handed to the behaviour by address, so they are declared
    // before it: built first and destroyed after it.
    float weights[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    BBPFire2d pattern{3};
    BBFire fire{3, 0, &pattern, {}, nullptr, weights};
};

TEST_F(FireBehaviour, NoEnemyNoTarget)
{
    EXPECT_EQ(step(), 0.0f);
    EXPECT_EQ(target(), -1);
    EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(fire.targetChanged[0], 1);
}

TEST_F(FireBehaviour, TargetsTheBestEnemyAndInitiatesThePattern)
{
    Thing& weak = enemy(Vec3(30, 0, 0), 1.0f);
    // The ratio of 2 settles the choice, as rival takes the random factors out of it. The winner
    // is second on the list, so taking the first enemy met would fail the test.
    Thing& strong = rival(Vec3(0, 0, 30), weak, 2.0f);
    const float urgency = step();
    EXPECT_GT(urgency, 0.0f);
    EXPECT_EQ(target(), static_cast<std::int32_t>(strong.handle));
    EXPECT_EQ(fire.preferredWeapons[0], 0);
    EXPECT_EQ(bot->getFiringTarget(), strong.handle);
    EXPECT_TRUE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(pattern.targets[0], strong.handle);
    EXPECT_EQ(fire.targetChanged[0], 1);
    EXPECT_FLOAT_EQ(bot->inclination, urgency);
}

// A held target scoring s stays against a newcomer below 1.2 s.
TEST_F(FireBehaviour, HeldTargetGivesWayOnlyToOneTwentyPercentBetter)
{
    for (const float ratio : {1.19f, 1.21f}) {
        things.clear();
        fire.targets[0] = -1;
        bot->getSpottedEnemyObjects().clear();
        Thing& held = enemy(Vec3(30, 0, 0), 1.0f);
        ASSERT_GT(step(), 0.0f);
        ASSERT_EQ(target(), static_cast<std::int32_t>(held.handle));
        // 5 is no slot of this shooter with its one weapon, so it survives only if the behaviour
        // leaves the held target's weapon alone. When the newcomer wins, the entry is overwritten
        // with 0.
        fire.preferredWeapons[0] = 5; // as chosen with the held target
        Thing& newcomer = rival(Vec3(0, 0, 30), held, ratio);
        step();
        if (ratio < 1.2f) {
            EXPECT_EQ(target(), static_cast<std::int32_t>(held.handle)) << ratio;
            EXPECT_EQ(fire.preferredWeapons[0], 5) << "the held target's weapon";
            EXPECT_EQ(fire.targetChanged[0], 0);
        } else {
            EXPECT_EQ(target(), static_cast<std::int32_t>(newcomer.handle)) << ratio;
            EXPECT_EQ(fire.preferredWeapons[0], 0) << "the newcomer's best weapon";
            EXPECT_EQ(fire.targetChanged[0], 1);
        }
    }
}

TEST_F(FireBehaviour, RecentAimingFailurePassesOverAStillTarget)
{
    struct Case {
        float ago, speed;
        bool scored;
    };
    // The limit of 20 s excludes its end: a failure 19 s ago passes the target over, one exactly
    // 20 s ago does not. The speed is the shooter's own; at 2 the recent failure no longer rules
    // the target out.
    const Case cases[] = {{19.0f, 0.0f, false}, {20.0f, 0.0f, true}, {19.0f, 2.0f, true}};
        for (const Case& c : cases) {
        Thing& t = enemy(Vec3(30, 0, 0));
        shooter.mobile->speed = Vec3(c.speed, 0, 0);
        fire.getBBPFeedback(0, t.handle)->time = 100.0f - c.ago;
        bot->setHadPrecisionTimeStamp(-1.0f);
        const bool scored = step() > 0.0f;
        EXPECT_EQ(scored, c.scored) << c.ago << " s ago, speed " << c.speed;
        // Only the third case moves the time stamp, to the present 100: there a recent failure
        // exists and the target is scored all the same. Otherwise the -1 written before the step
        // remains.
        EXPECT_EQ(bot->getHadPrecisionTimeStamp(), c.ago < 20.0f && c.scored ? 100.0f : -1.0f);
        bot->getSpottedEnemyObjects().clear();
    }
}

TEST_F(FireBehaviour, AnAttackerCountsHalfAgainFadingOverThirtySeconds)
{
    // Without the attack the attacker scores 0.9 of the other one.
    struct Case {
        float since;
        bool attackerChosen;
    };
    // The bonus falls from 1.5 to 1 over 30 s. At once the attacker has 0.9 x 1.5 = 1.35, after 15
    // s 0.9 x 1.25 = 1.125, both above the other's 1; after 30 s its 0.9 loses.
    const Case cases[] = {{100.0f, true}, {85.0f, true}, {70.0f, false}};
    for (const Case& c : cases) {
        bot->getSpottedEnemyObjects().clear();
        things.clear();
        // With no held target the plain scores decide; against a held one 1.125 would fall short
        // of the margin of 1.2.
        fire.targets[0] = -1;
        Thing& other = enemy(Vec3(30, 0, 0));
        Thing& attacker = rival(Vec3(0, 0, 30), other, 0.9f);
        bot->attackerHandle = attacker.handle;
        bot->attackSince = c.since;
        step();
        EXPECT_EQ(target(), static_cast<std::int32_t>(c.attackerChosen ? attacker.handle : other.handle)) << c.since;
    }
}

TEST_F(FireBehaviour, DeepWaterStopsFiringUnlessSupportedOrAfloat)
{
    struct Case {
        float depth;
        std::uint32_t ownTypes;
        bool onScaleRender, fires;
    };
    // The first two rows differ only in depth, so the limit lies between 0.7 and 0.8. The last two
    // keep 0.8 and add one exception each: something to stand on, or a shooter that is itself
    // naval.
    const Case cases[] = {
        {0.7f, 1u << ITSoldier, false, true},
        {0.8f, 1u << ITSoldier, false, false},
        {0.8f, 1u << ITSoldier, true, true},
        {0.8f, 1u << vorn::qz::ai::ITNaval, false, true},
    };
    // The raft exists in every case, but it supports the bot only while its handle is in the list
    // of objects possibly below, which one row fills.
    Thing raft(w.pool, 0, 1u << ITScaleRender, Vec3(0, -0.5f, 0));
    for (const Case& c : cases) {
        bot->getSpottedEnemyObjects().clear();
        enemy(Vec3(30, 0, 0));
        sea.depth = c.depth;
        shooter.record.m_types = c.ownTypes;
        bot->getObjectsPotentiallyBelowBot().clear();
        if (c.onScaleRender)
            bot->getObjectsPotentiallyBelowBot().push_back(raft.handle);
        const float urgency = step();
        EXPECT_EQ(urgency > 0.0f, c.fires) << c.depth << " " << c.ownTypes;
        if (!c.fires) {
            EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
            EXPECT_FALSE(pattern.isInitiated(bot.get()));
            EXPECT_EQ(fire.targetChanged[0], 1);
        }
    }
}

TEST_F(FireBehaviour, QuickRecheckKeepsTheUrgencyWhileTheTargetLives)
{
    Thing& t = enemy(Vec3(30, 0, 0));
    const float urgency = step();
    ASSERT_GT(urgency, 0.0f);
    // Zeroed so that the check below proves the quick call writes the inclination again instead of
    // leaving the old value.
    bot->inclination = 0.0f;
    EXPECT_EQ(fire.calculateUrgency(bot.get(), false, 1.0f), urgency);
    EXPECT_FLOAT_EQ(bot->inclination, urgency);
    EXPECT_EQ(fire.targetChanged[0], 0);

    // Freeing the handle leaves the held target unresolvable while the bot's list still has its
    // record. The quick call has to notice this by itself, as no full choice follows.
    w.pool.pool().freeHandle(t.handle);
    EXPECT_EQ(fire.calculateUrgency(bot.get(), false, 1.0f), 0.0f);
    EXPECT_EQ(fire.targetChanged[0], 1);
    EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
}

TEST_F(FireBehaviour, UnresolvedEquipmentStopsFiring)
{
    enemy(Vec3(30, 0, 0));
    ASSERT_GT(step(), 0.0f);
    bot->setCurrentEquipment(0xDEADu);
    EXPECT_EQ(step(), 0.0f);
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
}

TEST_F(FireBehaviour, RecordsMarkedOrDestroyedArePassedOver)
{
    Thing& t = enemy(Vec3(30, 0, 0));
    Bot::SpottedObject* record = bot->getSpottedObjectFromHandle(t.handle);
    // The count of -100 is what passes the record over: it goes back to 0 below while firedAt
    // stays true, and once the health is restored too the same record scores.
    record->firedAt = true;
    record->hitCount = -100;
    EXPECT_EQ(step(), 0.0f);
    record->hitCount = 0;
    t.physical->health = 0.0f;
    EXPECT_EQ(step(), 0.0f);
    t.physical->health = 1.0f;
    EXPECT_GT(step(), 0.0f);
}

TEST_F(FireBehaviour, PurgesFeedbackOfGoneTargetsOncePerMinute)
{
    // Asking for the feedback of a handle creates the entry, here for a target that does not
    // exist. The purge runs at 100 s and is due again after 60 s, so 150 s is too early and 161 s
    // late enough.
    Thing& t = enemy(Vec3(30, 0, 0));
    fire.getBBPFeedback(0, 0xDEADu);
    step();
    EXPECT_EQ(fire.feedbacks.count(0xDEADu), 0u) << "purged at 100 s";
    fire.getBBPFeedback(0, 0xDEADu);
    w.timer.gameTime = 150.0f;
    step();
    EXPECT_EQ(fire.feedbacks.count(0xDEADu), 1u) << "not again within 60 s";
    EXPECT_EQ(fire.feedbacks.count(t.handle), 1u);
    w.timer.gameTime = 161.0f;
    step();
    EXPECT_EQ(fire.feedbacks.count(0xDEADu), 0u);
    EXPECT_EQ(fire.lastFeedbackCleanup, 161.0f);
}

// The ordered area: a shooter outside it counts 0.75, as does a target
// outside it for a shooter that moves. Within range or against a target that
// cannot move the engagement term overrides the factor, so the target stands
// beyond range.
TEST_F(FireBehaviour, OutsideTheOrderedAreaCountsThreeQuarters)
{
    IAIMain* const before = IAIMain::instance;
    test::OrderingMain orders;
    test::OneObjectManager objects;
    test::BandArea area;
    objects.ordered = &area;
    IAIMain::instance = &orders;
    Thing& t = enemy(Vec3(110, 0, 0), 0.01f); // small enough not to saturate the urgency
    t.record.addPlugIn(new Mobile());
    auto urgency = [&](float minX, float maxX) {
        area.minX = minX;
        area.maxX = maxX;
        return step();
    };
    // The shooter stands at x = 0 and the target at 110, so the four bands hold both, only the
    // target, only the shooter, and neither.
    const float both = urgency(-10, 200), shooterOut = urgency(50, 200), targetOut = urgency(-10, 50),
                neither = urgency(300, 400);
    // Something that is not an area is now the ordered object, and the score must equal the one
    // with both inside: without a usable area nothing is reduced.
    objects.ordered = &objects.object; // not an area
    const float none = step();
    IAIMain::instance = before;

    // At the ceiling of 1 the urgency would hide the factor, and the comparisons below would be
    // between equal numbers.
    EXPECT_LT(both, 1.0f);
    EXPECT_EQ(none, both);
    EXPECT_LT(shooterOut, both);
    EXPECT_EQ(shooterOut, targetOut) << "the same 0.75";
    EXPECT_LT(neither, shooterOut);
    EXPECT_GT(neither, 0.0f);
}

// A bot manager that keeps the follow-and-don't-charge flags.
class FollowFlags : public test::NullBotManager {
public:
    // A bot without an entry was never written to, which the test below tells apart from an entry
    // of false.
    bool setFollowAndDontCharge(int bot, bool on) override { return flags[bot] = on; }
    std::map<int, bool> flags;
};

// Following a leader more than 12 m away the bot fires only at enemies
// within 4 m; closer to the leader it fires at any but holds the charge.
TEST_F(FireBehaviour, FollowOrderNarrowsTheTargetsOrHoldsTheCharge)
{
    knowledgetest::ScoutCars fleet; // the leaders' cars and the player manager
    changetest::Radio radio;
    FollowFlags manager;
    IBotManager* const before = IBotManager::instance;
    IBotManager::instance = &manager;
    struct Case {
        float order, leaderAt, enemyAt;
        bool fires;
        const char* flag; // "-": not written
    };
    // Leaders stand along x and enemies along z, both measured from the shooter at 0. The order
    // narrows the targets beyond 12 but not at exactly 12; then 3.5 is near enough to fire at and
    // 5 is not. With the order at strength 0 a leader 20 away limits nothing, and the flag is
    // written as off.
    const Case cases[] = {
        {1.0f, 20.0f, 5.0f, false, "-"}, {1.0f, 20.0f, 3.5f, true, "-"},  {1.0f, 12.5f, 30.0f, false, "-"},
        {1.0f, 12.0f, 30.0f, true, "1"}, {1.0f, 10.0f, 30.0f, true, "1"}, {0.0f, 20.0f, 30.0f, true, "0"},
    };
    std::vector<worldtest::FakePlayer*> leaders;
    for (const Case& c : cases) {
        knowledgetest::ScoutCar car = fleet.build(0, Vec3(c.leaderAt, 0, 0));
        fleet.occupy(car.driver);
        // The fleet owns the player just seated; the pointer is kept so that the player can be
        // taken out of the manager after the loop. Earlier leaders stay registered meanwhile, and
        // radio.sender picks the current one.
        leaders.push_back(fleet.sitters.back().get());
        fleet.players.addPlayer(leaders.back());
        radio.sender = leaders.back()->id;
        radio.strengths[vorn::qz::menu::RMLocalFollowMe] = c.order;
        things.clear();
        bot->getSpottedEnemyObjects().clear();
        fire.targets[0] = -1;
        manager.flags.clear();
        enemy(Vec3(0, 0, c.enemyAt));
        EXPECT_EQ(step() > 0.0f, c.fires) << c.leaderAt << " " << c.enemyAt;
        // Uses find, as the index operator would insert false for bot 0 and turn "not written"
        // into "0".
        const auto flag = manager.flags.find(0);
        EXPECT_EQ(flag == manager.flags.end() ? "-" : flag->second ? "1" : "0", std::string(c.flag))
            << c.order << " " << c.leaderAt;
    }
    for (worldtest::FakePlayer* p : leaders)
        fleet.players.removePlayer(p);
    IBotManager::instance = before;
}

// Occupied enemy cars score by their crews: a crew no match for the bot
// (strength at most its harmless threshold, 0 here) counts a third. Alone the
// weak car scores (0 + its temperature + our 5) against (1 + 1 + 5) for the
// strong one.
TEST_F(FireBehaviour, AHarmlessCrewCountsAThird)
{
    knowledgetest::ScoutCars fleet(2, 1);
    auto car = [&](const Vec3& at, float strength, float temperature) {
        knowledgetest::ScoutCar c = occupiedCar(fleet, at, strength, temperature);
        spotCar(*bot, c);
        return static_cast<std::int32_t>(c.handle());
    };
    struct Case {
        float weakStrength, weakTemperature;
        bool weakChosen;
    };
    // In numbers, 15 x 0.33 = 4.95 loses to 7, while 22 x 0.33 = 7.26 just wins. The third crew is
    // not harmless and keeps its full 15, to which its strength of 0.5 adds 0. Both cars stand 30
    // away, so distance favours neither.
    const Case cases[] = {
        {0.0f, 10.0f, false}, // 15 x 0.33 against 7
        {0.0f, 17.0f, true},  // 22 x 0.33 against 7
        {0.5f, 10.0f, true},  // above the threshold; its strength counts truncated: 15 against 7
    };
    for (const Case& c : cases) {
        bot->getSpottedEnemyObjects().clear();
        fire.targets[0] = -1;
        const std::int32_t weak = car(Vec3(30, 0, 0), c.weakStrength, c.weakTemperature);
        const std::int32_t strong = car(Vec3(0, 0, 30), 1.0f, 1.0f);
        ASSERT_GT(step(), 0.0f);
        EXPECT_EQ(target(), c.weakChosen ? weak : strong) << c.weakStrength << " " << c.weakTemperature;
    }
}

// ---------------------------------------------------------- Registry

TEST(FireKinds, RegistryBuildsTheKindsWithTheirPatterns)
{
    bottest::BotWorld world{1};
    world.settings.maxBots = 4;
    struct Case {
        const char* kind;
        const char* pattern;
        int implementation; // -1: no pattern
    };
    // In the last row the behaviour is created without a fire pattern, and it must still answer,
    // with urgency 0 and no plan.
    const Case cases[] = {
        {"BBFire", "BBPFire2d", 2},
        {"BBFire", "BBPFireInfantery", 5},
        {"BBFireInfantery", "BBPFireInfantery", 5},
        {"BBFire", "BBPFire3d", -1},
    };
    BotBehaviourManager registry;
    registry.setBehaviourName(0, "fire");
    for (const Case& c : cases) {
        std::string error;
        float weights[2] = {1.0f, 1.0f};
        std::unique_ptr<BotBehaviour> behaviour(registry.create("fire", c.kind, c.pattern, 0, 0, "", weights, error));
        ASSERT_NE(behaviour, nullptr) << c.kind << " " << error;
        auto* fire = dynamic_cast<BBFire*>(behaviour.get());
        ASSERT_NE(fire, nullptr);
        auto* pattern = dynamic_cast<BBPFire*>(fire->planGenerator);
        if (c.implementation < 0) {
            EXPECT_EQ(pattern, nullptr);
            auto b = world.makeBot(0);
            EXPECT_EQ(behaviour->calculateUrgency(b.get(), true, 1.0f), 0.0f);
            EXPECT_EQ(behaviour->generatePlan(b.get()), nullptr);
            continue;
        }
        ASSERT_NE(pattern, nullptr) << c.kind << " " << c.pattern;
        EXPECT_EQ(pattern->getImplementationType(), c.implementation);
        EXPECT_EQ(pattern->urgencyGenerator, behaviour.get());
        EXPECT_EQ(std::string(c.kind) == "BBFireInfantery",
                  dynamic_cast<BBFireInfantery*>(behaviour.get()) != nullptr);
        // The test deletes the pattern while the behaviour still points to it, so nothing after
        // this line may use the two together; the behaviour itself ends with the round.
        delete pattern;
    }
}

// ------------------------------------------------------- Scoring terms

TEST(FireTerms, RandomDrawMatchesItsDefinition)
{
    // From tests/fire_draw.py.
    struct Case {
        AIHandle equipment, target;
        float r, factor;
    };
    // The first two rows swap the handles and get different draws, so the order of the pair
    // matters. The last two reach the largest signed 32-bit number and go beyond it, as handles
    // are unsigned.
    const Case cases[] = {
        {1u, 2u, 0.467671394f, 1.0f},
        {2u, 1u, 0.174137115f, 0.999962389f},
        {1000u, 77u, 0.738532186f, 1.00000274f},
        {65536u, 131073u, 0.892289162f, 1.0294764f},
        {2147483647u, 5u, 0.641808391f, 1.0f},
        {4000000000u, 3000000000u, 0.371609569f, 1.0f},
    };
    CustomCurve curve(&modifiedSoftStepFunc, 0.0f, 1.0f, 0.03f);
    EXPECT_EQ(curve.count, 33);
    std::int32_t state = 1973272912;
    for (const Case& c : cases) {
        const float r = targetDraw(state, c.equipment, c.target);
        EXPECT_FLOAT_EQ(r, c.r) << c.equipment << " " << c.target;
        EXPECT_FLOAT_EQ(curve.calculate(r, true), c.factor);
        EXPECT_EQ(targetDraw(state, c.equipment, c.target), r) << "the same pair draws the same";
    }
    EXPECT_FLOAT_EQ(modifiedSoftStepFunc(0.0f), 0.655351758f);
    EXPECT_FLOAT_EQ(modifiedSoftStepFunc(0.9f), 1.03334093f);
    EXPECT_FLOAT_EQ(modifiedSoftStepFunc(1.0f), 3.81939125f);
}

TEST(FireTerms, WeaponValueByAmmunitionAndMisses)
{
    knowledgetest::PoolScope pool;
    Kit kit;
    WeaponTemplate harmless = kit.pistol;
    harmless.setStrength(2, 0);
    harmless.m_maxRange = 500.0f;
    struct Case {
        int ammo;
        float missed;
        float value;
    };
    // value = 10 / ((missed x 20 + 10) / ammo + 1)
    const Case cases[] = {{30, 0.0f, 10.0f / (10.0f / 30.0f + 1.0f)},
                          {30, 2.0f, 10.0f / (50.0f / 30.0f + 1.0f)},
                          {-1, 0.0f, 10.0f / (10.0f / 65536.0f + 1.0f)},
                          {0, 0.0f, 0.0f}};
    // Worked through: 30 rounds with nothing missed give 10 / 1.333 = 7.5, and a miss of 2 turns
    // 10 / 30 into 50 / 30 and the value into 3.75. Ammunition of -1 means unlimited and counts as
    // 65536 rounds, which gives almost the full 10. With 0 rounds the value is 0 and no weapon is
    // best.
    for (const Case& c : cases) {
        Arm none(&harmless), arm(&kit.pistol);
        arm.m_ammo = static_cast<float>(c.ammo);
        Bot::SpottedObject record;
        // Misses are kept per weapon slot, and 1 is the pistol's place in the list below. Slot 0
        // holds the harmless weapon, whose longer range of 500 the rating has to ignore.
        record.firedStrength[1] = c.missed;
        const std::vector<Weapon*> weapons{&none, &arm};
        const WeaponRating rating = rateWeapons(weapons, 2, record);
        EXPECT_FLOAT_EQ(rating.value, c.value) << c.ammo;
        EXPECT_EQ(rating.best, c.value > 0.0f ? 1 : -1);
        EXPECT_EQ(rating.range, 60.0f) << "the harmless weapon's range does not count; an empty one's does";
    }
}

// A full step rates every candidate with the ammunition read once per
// weapon; its ratings are those of a fresh read, and another weapon in a
// slot is read for itself.
TEST(FireTerms, StepReadsEachWeaponsAmmunitionOnce)
{
    class CountedArm : public Arm {
    public:
        using Arm::Arm;
        int getAmmo() override
        {
            ++reads;
            return Arm::getAmmo();
        }
        int reads = 0;
    };
    knowledgetest::PoolScope pool;
    Kit kit;
    CountedArm pistol(&kit.pistol), spare(&kit.pistol), empty(&kit.pistol);
    pistol.m_ammo = 30.0f;
    spare.m_ammo = -1.0f;
    empty.m_ammo = 0.0f;
    std::vector<Weapon*> weapons{&empty, &pistol};
    struct Candidate {
        float missed;
        int type;
        WeaponRating kept;
    };
    std::vector<Candidate> candidates;
    // Three amounts missed times three target types give nine candidates, so a read for each
    // candidate would show as 9 instead of 1.
    for (float missed : {0.0f, 2.0f, 5.0f})
        for (int type : {2, 0, 5})
            candidates.push_back({missed, type, {}});
    WeaponAmmo ammo;
    for (Candidate& c : candidates) {
        Bot::SpottedObject record;
        record.firedStrength[1] = c.missed;
        c.kept = rateWeapons(weapons, c.type, record, ammo);
    }
    // Checked before the fresh ratings below, which read the ammunition again and raise the
    // counts.
    EXPECT_EQ(pistol.reads, 1);
    EXPECT_EQ(empty.reads, 1);
    for (const Candidate& c : candidates) {
        Bot::SpottedObject record;
        record.firedStrength[1] = c.missed;
        const WeaponRating fresh = rateWeapons(weapons, c.type, record);
        EXPECT_EQ(c.kept.value, fresh.value) << c.missed << " " << c.type;
        EXPECT_EQ(c.kept.best, fresh.best) << c.missed << " " << c.type;
        EXPECT_EQ(c.kept.range, fresh.range) << c.missed << " " << c.type;
    }
    // The kept ammunition already has 30 rounds for the pistol that stood in slot 1. Taken by
    // slot, it would give the spare 7.5; the spare's own unlimited rounds give about 9.998.
    weapons[1] = &spare;
    const WeaponRating kept = rateWeapons(weapons, 2, Bot::SpottedObject{}, ammo);
    EXPECT_FLOAT_EQ(kept.value, 10.0f / (10.0f / 65536.0f + 1.0f)) << "the spare's unlimited rounds, not the pistol's 30";
    EXPECT_EQ(kept.best, 1);
    EXPECT_EQ(spare.reads, 1);
}

} // namespace
} // namespace infantrytest

namespace infantrytest {
namespace {

using pinned::hexOf;

// Fixed situations, each scored twice with the enemies moving in between:
// the urgency (to the bit), the chosen enemy, the weapon and the change
// flag stay exactly as they are.
TEST_F(FireBehaviour, PinnedScoresOverFixedSituations)
{
    struct Enemy {
        Vec3 at;
        float temperature;
        bool lostSight;
        bool attacker;
    };
    struct Row {
        std::vector<Enemy> enemies;
        std::vector<Vec3> cars; // occupied scout cars, strength 1, temperature 2
        const char* expected[2];
    };
    // Each expected text holds the urgency, the chosen enemy, the preferred weapon and the change
    // flag. The enemy is given by its place in the row, a car by 100 plus its place, none by -1.
    // 0x1p+0 is an urgency of exactly 1, the ceiling, reached in both rows with cars. A kept
    // target turns the flag to 0 on the second call, while the enemy alone at 140 gives no target
    // and a flag of 1 both times.
    const Row rows[] = {
        {{{Vec3(30, 0, 0), 1.0f, false, false}}, {}, 
         {"0x1.df1a4cp-6 0 0 1", "0x1.df1a4cp-6 0 0 0"}},
        {{{Vec3(30, 0, 0), 1.0f, false, false}, {Vec3(0, 0, 45), 2.0f, false, false}}, {}, 
         {"0x1.177ap-5 1 0 1", "0x1.177ap-5 1 0 0"}},
        {{{Vec3(30, 0, 0), 1.0f, false, false}, {Vec3(0, 0, 32), 1.1f, false, false}}, {}, 
         {"0x1.e602a4p-6 1 0 1", "0x1.e602a4p-6 1 0 0"}},
        {{{Vec3(80, 0, 0), 3.0f, false, false}, {Vec3(10, 0, 5), 0.5f, false, true}}, {}, 
         {"0x1.87cd0cp-3 1 0 1", "0x1.7e0184p-3 1 0 0"}},
        {{{Vec3(60, 0, 0), 1.0f, true, false}, {Vec3(90, 0, 40), 1.5f, false, false}}, {}, 
         {"0x1.387552p-7 0 0 1", "0x1.28f6e8p-7 0 0 0"}},
        {{{Vec3(140, 0, 0), 1.0f, false, false}}, {}, 
         {"0x0p+0 -1 -1 1", "0x0p+0 -1 -1 1"}},
        {{{Vec3(5, 0, 5), 0.2f, false, false}, {Vec3(200, 0, 0), 9.0f, false, false}}, {}, 
         {"0x1.e435cp-6 0 0 1", "0x1.e435cp-6 0 0 0"}},
        {{}, {Vec3(30, 0, 0), Vec3(0, 0, 40)}, 
         {"0x1p+0 100 0 1", "0x1p+0 100 0 0"}},
        {{{Vec3(25, 0, 0), 4.0f, false, true}}, {Vec3(30, 0, 10)}, 
         {"0x1p+0 100 0 1", "0x1p+0 100 0 0"}},
        {{{Vec3(45, 0, 45), 1.0f, true, true}, {Vec3(-30, 0, 20), 1.0f, false, false}, {Vec3(15, 0, -60), 2.5f, false, false}}, {}, 
         {"0x1.aade18p-6 2 0 1", "0x1.aade18p-6 2 0 0"}},
    };
    knowledgetest::ScoutCars fleet(2, 1);
    std::string all;
    int r = 0;
    for (const Row& row : rows) {
        bot->getSpottedEnemyObjects().clear();
        things.clear();
        fire.targets[0] = -1;
        fire.preferredWeapons[0] = -1;
        bot->attackerHandle = kNoHandle;
        // Each row moves the clock on by 4 s. It is set back here, or the ages counted from the
        // fixed 95 and 90 below would grow from row to row.
        w.timer.gameTime = 100.0f;
        for (const Enemy& e : row.enemies) {
            Thing& t = enemy(e.at, 0.002f * e.temperature); // below the urgency's ceiling
            Bot::SpottedObject* record = bot->getSpottedObjectFromHandle(t.handle);
            record->lostSight = e.lostSight;
            record->lostSightTime = 95.0f;
            if (e.attacker) {
                bot->attackerHandle = t.handle;
                bot->attackSince = 90.0f;
            }
        }
        std::vector<std::int32_t> carHandles;
        for (const Vec3& at : row.cars) {
            knowledgetest::ScoutCar c = occupiedCar(fleet, at, 1.0f, 2.0f);
            spotCar(*bot, c);
            carHandles.push_back(static_cast<std::int32_t>(c.handle()));
        }
        for (int call = 0; call < 2; ++call) {
            const float urgency = step();
            int chosen = -1;
            // Handles come from the pool, so the target is turned into its place in the row before
            // it enters the text. The list of things was emptied at the start of the row, so its
            // indexes follow the row's order.
            for (std::size_t k = 0; k < things.size(); ++k)
                if (target() == static_cast<std::int32_t>(things[k]->handle))
                    chosen = static_cast<int>(k);
            for (std::size_t k = 0; k < carHandles.size(); ++k)
                if (target() == carHandles[k])
                    chosen = 100 + static_cast<int>(k);
            const std::string got = hexOf(urgency) + " " + std::to_string(chosen) + " " +
                                    std::to_string(fire.preferredWeapons[0]) + " " +
                                    std::to_string(fire.targetChanged[0]);
            all += "  row " + std::to_string(r) + " call " + std::to_string(call) + ": \"" + got + "\"\n";
            EXPECT_EQ(got, row.expected[call]) << "row " << r << " call " << call;
            // After scoring, each enemy moves by 5 m (4 along x, -3 along z) while the cars stay.
            // The second call thus meets new distances with a target already held.
            for (auto& t : things)
                t->place(t->ai.position + Vec3(4.0f, 0, -3.0f));
            w.timer.gameTime += 2.0f;
        }
        ++r;
    }
    // After a mismatch the whole table is printed, matching rows included, with each result in the
    // form of the expected texts.
    if (::testing::Test::HasFailure())
        std::printf("%s", all.c_str());
}

} // namespace
} // namespace infantrytest
