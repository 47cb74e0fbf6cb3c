// The support-role ratings over a real soldier bot and real records: which
// candidate each kind passes over, rates best and sums, what an empty
// candidate list and an unresolved equipment leave, the cheap step and the
// order boost.
#include "game/ai/AIBotBehaviour/behaviours/BBSupport.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AIBot/tests/BotDoubles.h"
#include "InfantryWorld.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace infantrytest {
namespace {

// The candidate lists the kinds ask the environment for.
class Lists : public Environment {
public:
    void getFriendlyObjects(Handles& out, const Vec3&, Bot*) const override { out = friendly; }
    void getFixedWeapons(Handles& out, const Vec3&, Bot*) const override { out = fixed; }
    void getRadioedObjects(Handles& out, Bot*) const override { out = radioed; }
    void getSuppliesNRepairs(Handles& out, Bot*) const override { out = supplies; }
    Handles friendly, fixed, radioed, supplies;
};

constexpr std::uint8_t kId = 3;

class Support : public ::testing::Test {
protected:
    Support()
    {
        w.world.harmlessThreshold = 1;
        w.timer.gameTime = 100.0f;
        IAIEnvironment::instance = &lists;
        bot = w.world.makeBot(0);
        bot->setCurrentEquipment(soldier.handle);
    }
    // A record of the side at x along the x axis, of the basic temperature.
    Thing& thing(int side, std::uint32_t types, float x, float temperature = 1.0f)
    {
        things.push_back(std::make_unique<Thing>(w.pool, side, types, Vec3(x, 0, 0)));
        things.back()->record.m_basicTemp = temperature;
        return *things.back();
    }
    // With a unit view.
    Thing& unit(int side, std::uint32_t types, float x, float temperature = 1.0f)
    {
        Thing& t = thing(side, types, x, temperature);
        t.record.addPlugIn(new IPIUnit(&t.record));
        return t;
    }
    // The unit's battle strength against the soldier's type (after it was
    // seen, which renews the strengths).
    static void strength(Thing& t, float value)
    {
        static_cast<IPIUnit*>(t.record.getPlugIn(IPTUnit))->m_battleStrengths = {0.0f, 0.0f, value};
    }
    void see(Thing& t)
    {
        bot->getSpottedEnemyObjects().push_back(&spot(*bot, t));
    }
    // Ordered to this behaviour, with these objects (none: the order names
    // no object) and order strength 2.
    void order(Bot::Handles objects)
    {
        bot->setTakingOrders(true);
        BotOrder o{nullptr, kId};
        if (objects.empty())
            ASSERT_TRUE(bot->recieveOrder(&o));
        else
            ASSERT_TRUE(bot->recieveOrder(&o, objects));
        bot->getMemory()->orderStrength = 2.0f;
    }

    InfantryWorld w;
    Lists lists;
    Soldier soldier{w.pool, Vec3(0, 0, 0)};
    std::unique_ptr<BotMain> bot;
    std::vector<std::unique_ptr<Thing>> things;
    float scale = 10.0f;
    test::PlanGeneratorDouble generator{kId};
};

using Make = std::function<BotBehaviour*(PlanGenerator*, float*)>;

struct Kind {
    const char* name;
    Make make;
};

const Kind kKinds[] = {
    {"BBCombatMovement",
     [](PlanGenerator* g, float*) { return new BBCombatMovement(kId, 0, g, {1, 2}, nullptr, nullptr); }},
    {"BBExplosives", [](PlanGenerator* g, float*) { return new BBExplosives(kId, 0, g, nullptr, nullptr); }},
    {"BBIndirect", [](PlanGenerator* g, float* s) { return new BBIndirect(kId, 0, g, s, nullptr, nullptr); }},
    {"BBManWpn", [](PlanGenerator* g, float*) { return new BBManWpn(kId, 0, g, nullptr, nullptr); }},
    {"BBMine", [](PlanGenerator* g, float*) { return new BBMine(kId, 0, g, nullptr, nullptr); }},
    {"BBRadio", [](PlanGenerator* g, float*) { return new BBRadio(kId, 0, g, nullptr, nullptr); }},
    {"BBRepair", [](PlanGenerator* g, float*) { return new BBRepair(kId, 0, g, nullptr, nullptr); }},
    {"BBResupply", [](PlanGenerator* g, float*) { return new BBResupply(kId, 0, g, {4}, nullptr, nullptr); }},
};

// Nothing that resolves, an unresolved equipment or a bot beyond the
// arrays: urgency 0, the previous target kept.
TEST_F(Support, NothingToRateStoresZeroAndKeepsTheTarget)
{
    const AIHandle stale = 0xDEADu;
    lists.friendly = lists.fixed = lists.radioed = lists.supplies = {stale};
    Thing& gone = unit(2, 1u << ITUnit, 10.0f);
    see(gone);
    w.pool.pool().freeHandle(gone.handle);
    auto beyond = w.world.makeBot(64);
    for (const Kind& k : kKinds) {
        std::unique_ptr<BotBehaviour> b(k.make(&generator, &scale));
        EXPECT_EQ(b->getNBots(), 64);
        EXPECT_EQ(b->targets == nullptr, std::string(k.name) == "BBMine") << k.name;
        for (const AIHandle equipment : {soldier.handle, stale}) {
            bot->setCurrentEquipment(equipment);
            if (b->targets)
                b->targets[0] = 77;
            b->urgencies[0] = 5.0f;
            EXPECT_EQ(b->calculateUrgency(bot.get(), true, 2.0f), 0.0f) << k.name;
            EXPECT_EQ(b->urgencies[0], 0.0f) << k.name;
            if (b->targets) {
                EXPECT_EQ(b->targets[0], 77) << k.name;
            }
            EXPECT_EQ(b->targetChanged[0], 1) << k.name;
        }
        EXPECT_EQ(b->calculateUrgency(beyond.get(), true, 2.0f), 0.0f) << k.name;
    }
}

// Each kind's candidates, filter, rating and total, with x = 2: the chosen
// thing (-1: none) and the urgency, then the cheap step's answer.
TEST_F(Support, EachKindRatesItsCandidates)
{
    constexpr std::uint32_t U = 1u << ITUnit, S = 1u << ITStructure, F = 1u << ITFixed, N = 1u << ITUnmanned;
    struct Case {
        const char* kind;
        std::function<void()> scene;
        int chosen; // index into things
        float urgency, cheap;
    };
    const Case cases[] = {
        // (1 / best armour - 1) x value of weak harmless units: 2; a best
        // armour of 1 rates 0, a strength at the threshold (1) and a
        // structure are passed over.
        {"BBCombatMovement",
         [&] {
             see(unit(2, U, 10.0f, 2.0f));
             things.back()->physical->bestArmour = 0.5f;
             see(unit(2, U, 10.0f, 5.0f));
             things.back()->physical->bestArmour = 1.0f;
             see(unit(2, U, 10.0f, 9.0f));
             strength(*things.back(), 1.0f);
             things.back()->physical->bestArmour = 0.25f;
             see(unit(2, S, 10.0f, 9.0f));
             things.back()->physical->bestArmour = 0.25f;
         },
         0, 4.0f, 4.0f},
        // S(health) x value x S(ammo) / d, summed: 4 / 10 + 0.5 x 4 / 20;
        // living and low-priority things are passed over.
        {"BBExplosives",
         [&] {
             see(unit(2, U, 10.0f, 4.0f));
             see(unit(2, S, 20.0f, 4.0f));
             things.back()->physical->health = 0.5f;
             see(unit(2, U | (1u << ITBiological), 1.0f, 9.0f));
             see(unit(2, S | (1u << ITLowPriority), 1.0f, 9.0f));
         },
         0, 2.0f * 0.5f, 2.0f * 0.5f},
        // The best value 3 times 1.1 per report (three) over the scale 10.
        {"BBIndirect",
         [&] {
             for (float v : {1.0f, 3.0f, 2.0f})
                 lists.radioed.push_back(thing(2, U, 50.0f, v).handle);
         },
         1, 2.0f * 0.363f, 2.0f * 0.363f},
        // The running sum 10 / 10 + 10 / 20 chooses the last weapon; a
        // manned-unit kind is passed over. The cheap step answers 0.
        {"BBManWpn",
         [&] {
             for (float x : {10.0f, 20.0f})
                 lists.fixed.push_back(thing(0, F | N, x, 10.0f).handle);
             lists.fixed.push_back(thing(0, F | N | U, 1.0f, 10.0f).handle);
         },
         1, 2.0f * 1.5f, 0.0f},
        {"BBMine", [&] { order({thing(0, S, 10.0f).handle}); }, -1, 0.0f, 0.0f},
        {"BBRadio",
         [&] {
             see(thing(2, U, 10.0f, 1.0f));
             see(thing(2, S, 10.0f, 3.0f));
         },
         1, 2.0f * 4.0f, 2.0f * 4.0f},
        // value / (d x S(health)) of damaged objects: 1 / (10 x 0.5) +
        // 1 / (20 x 0.5); sound ones, units and structures are passed over.
        {"BBRepair",
         [&] {
             for (float x : {10.0f, 20.0f}) {
                 lists.friendly.push_back(thing(1, 1u << ITGround, x).handle);
                 things.back()->physical->health = 0.5f;
             }
             lists.friendly.push_back(thing(1, 1u << ITGround, 1.0f).handle);
             for (std::uint32_t types : {U, S}) {
                 lists.friendly.push_back(thing(1, types, 1.0f).handle);
                 things.back()->physical->health = 0.5f;
             }
         },
         0, 2.0f * 0.3f, 2.0f * 0.3f},
        // 1 / (S(health) x S(ammo) x d) of ground supplies: 1 / 10 and
        // 1 / (0.5 x 5); a naval one is passed over.
        {"BBResupply",
         [&] {
             soldier.record.m_types |= 1u << ITGround;
             lists.supplies.push_back(unit(0, 1u << ITGround, 10.0f).handle);
             lists.supplies.push_back(unit(0, (1u << ITGround) | S, 5.0f).handle);
             things.back()->physical->health = 0.5f;
             lists.supplies.push_back(unit(0, 1u << ITNaval, 1.0f).handle);
         },
         1, 2.0f * 0.4f, 2.0f * 0.4f},
    };
    for (const Case& c : cases) {
        things.clear();
        bot->getSpottedEnemyObjects().clear();
        lists.friendly = lists.fixed = lists.radioed = lists.supplies = {};
        soldier.record.m_types = 1u << ITSoldier;
        bot->setTakingOrders(false);
        std::unique_ptr<BotBehaviour> b;
        for (const Kind& k : kKinds)
            if (std::string(k.name) == c.kind)
                b.reset(k.make(&generator, &scale));
        c.scene();
        EXPECT_NEAR(b->calculateUrgency(bot.get(), true, 2.0f), c.urgency, 1e-5f) << c.kind;
        EXPECT_NEAR(b->urgencies[0], c.urgency, 1e-5f) << c.kind;
        if (b->targets) {
            EXPECT_EQ(b->targets[0], c.chosen < 0 ? -1 : static_cast<std::int32_t>(things[c.chosen]->handle))
                << c.kind;
        }
        EXPECT_EQ(b->targetChanged[0], 1) << c.kind << ": never written";
        EXPECT_NEAR(b->calculateUrgency(bot.get(), false, 2.0f), c.cheap, 1e-5f) << c.kind;
    }
}

// A candidate standing where the bot stands rates as one half a metre away.
TEST_F(Support, ACandidateAtTheBotsOwnPositionRatesFinitely)
{
    see(unit(2, 1u << ITUnit, 0.0f, 4.0f));
    BBExplosives b(kId, 0, &generator, nullptr, nullptr);
    const float urgency = b.calculateUrgency(bot.get(), true, 2.0f);
    EXPECT_TRUE(std::isfinite(urgency));
    EXPECT_FLOAT_EQ(urgency, 2.0f * 4.0f / 0.5f);
}

TEST_F(Support, IndirectUrgencyIsCappedAtX)
{
    for (float v : {1.0f, 2.0f, 3.0f})
        lists.radioed.push_back(thing(2, 1u << ITUnit, 50.0f, v).handle);
    scale = 0.5f;
    BBIndirect b(kId, 0, &generator, &scale, nullptr, nullptr);
    EXPECT_EQ(b.calculateUrgency(bot.get(), true, 2.0f), 2.0f);
}

// Order strength 2 on spotted values 1 and 3 (summed): an ordered object
// counts double, an order naming no object doubles the total.
TEST_F(Support, OrdersBoostTheirObjectsOrTheWholeTotal)
{
    Thing& a = thing(2, 1u << ITUnit, 10.0f, 1.0f);
    Thing& b = thing(2, 1u << ITUnit, 10.0f, 3.0f);
    see(a);
    see(b);
    Thing& other = thing(2, 1u << ITUnit, 10.0f);
    struct Case {
        bool ordered;
        Bot::Handles objects;
        float urgency;
        AIHandle chosen;
    };
    const Case cases[] = {
        {false, {}, 4.0f, b.handle},
        {true, {a.handle}, 5.0f, b.handle},
        {true, {other.handle, a.handle}, 5.0f, b.handle},
        {true, {b.handle}, 7.0f, b.handle},
        {true, {}, 8.0f, b.handle},
    };
    for (const Case& c : cases) {
        BBRadio radio(kId, 0, &generator, nullptr, nullptr);
        if (c.ordered)
            order(c.objects);
        else
            bot->setTakingOrders(false);
        EXPECT_FLOAT_EQ(radio.calculateUrgency(bot.get(), true, 1.0f), c.urgency) << c.objects.size();
        EXPECT_EQ(radio.targets[0], static_cast<std::int32_t>(c.chosen));
    }
    // A boosted object wins as a target too.
    BBRadio radio(kId, 0, &generator, nullptr, nullptr);
    order({a.handle});
    bot->getMemory()->orderStrength = 4.0f;
    EXPECT_FLOAT_EQ(radio.calculateUrgency(bot.get(), true, 1.0f), 7.0f);
    EXPECT_EQ(radio.targets[0], static_cast<std::int32_t>(a.handle));
}

// Without a physical view of its own the bot has nothing to weigh weak
// enemies against.
TEST_F(Support, CombatMovementWithoutOwnPhysicalViewScoresNothing)
{
    see(unit(2, 1u << ITUnit, 10.0f, 2.0f));
    things.back()->physical->bestArmour = 0.5f;
    BBCombatMovement b(kId, 0, &generator, {}, nullptr, nullptr);
    ASSERT_GT(b.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
    ASSERT_TRUE(soldier.record.removePlugIn(IPTPhysical));
    EXPECT_EQ(b.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
    EXPECT_EQ(b.targets[0], static_cast<std::int32_t>(things.back()->handle)) << "kept";
}

} // namespace
} // namespace infantrytest
