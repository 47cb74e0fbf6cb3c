#include <gtest/gtest.h>

#include "BotWorld.h"
#include "core/math/Random.h"
#include "game/ai/AIBase/curves/UrgeCurve.h"

namespace bottest {
namespace {

namespace io = vorn::mox2::io;
using test::BehaviourDouble;
using test::InterpreterDouble;
using test::PlanDouble;
using test::PlanGeneratorDouble;
using Groups = std::vector<std::list<unsigned short>>;

// Five behaviours: 0 to 2 in group 0, 3 in group 1, 4 in group 2; each
// with a plan generator of its own id. The bot sits in a tank of kind 0.
class BotDecisionTest : public ::testing::Test {
protected:
    BotDecisionTest() : world(5), tank(world.pool, 1u << ITGround, 0)
    {
        const std::uint8_t groups[] = {0, 0, 0, 1, 2};
        for (std::uint8_t i = 0; i < 5; ++i)
            set.add(world, i, groups[i], 0.0f, &calls);
        world.settings.interpreter = &interpreter;
        world.player.vehicle = tank.object;
        world.player.setIsAlive(true);
        bot = world.makeBot();
        bot->updateBotVehicle(nullptr);
        bot->updateBot();
    }
    void bases(std::vector<float> values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            behaviours[i]->base = values[i];
    }
    int tagOfPlan() const
    {
        auto* plan = dynamic_cast<PlanDouble*>(bot->getPlan());
        return plan ? plan->tag : -1;
    }

    BotWorld world;
    Vehicle tank;
    InterpreterDouble interpreter;
    BehaviourSet set;
    std::vector<std::unique_ptr<PlanGeneratorDouble>>& generators = set.generators;
    std::vector<std::unique_ptr<BehaviourDouble>>& behaviours = set.behaviours;
    std::vector<BehaviourDouble::Call> calls;
    std::unique_ptr<BotMain> bot;
};

TEST_F(BotDecisionTest, AZeroShareServesOneBehaviourAndPromotesTheRest)
{
    bases({0.1f, 0.9f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(bot->decisionMaking(0.0), 1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].id, 0);
    EXPECT_TRUE(calls[0].full);
    EXPECT_EQ(calls[1].id, 3);
    EXPECT_FALSE(calls[1].full);
    EXPECT_EQ(calls[2].id, 4);
    EXPECT_FALSE(calls[2].full);
    // Group 0 keeps its unserved ids, the late ones move up a group, the
    // served one goes to the end of its own.
    EXPECT_EQ(bot->getBehaviourGroups(), (Groups{{1, 2, 3, 0}, {4}, {}}));
    // Only what was calculated competes: 4 (0.4) over 3 and 0.
    EXPECT_EQ(bot->getMemory()->behaviour, 4);
    EXPECT_EQ(tagOfPlan(), 4);
    EXPECT_TRUE(bot->hasPlan());
    EXPECT_FALSE(bot->hasDefaultPlan());
    EXPECT_EQ(bot->getPlan()->parent, bot.get());
}

TEST_F(BotDecisionTest, TheShareEndsWhereTheClockPassesIt)
{
    // Each clock reading moves on 1 s past the start reading.
    world.timer.step = 1.0;
    bases({0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    struct Case {
        double share;
        int served;
        Groups groups;
    };
    const Case cases[] = {
        // Out of time at group 0's last id: the late pass starts at group 1.
        {2.5, 3, {{3, 0, 1, 2}, {4}, {}}},
        // Out of time in group 1: the late pass starts there.
        {3.5, 4, {{0, 1, 2}, {4, 3}, {}}},
    };
    unsigned id = 1;
    for (const Case& c : cases) {
        auto b = world.makeBot(id++); // a bot of its own, in the same tank
        b->updateBotVehicle(nullptr);
        b->updateBot();
        calls.clear();
        EXPECT_EQ(b->decisionMaking(c.share), c.served) << c.share;
        ASSERT_EQ(calls.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(calls[static_cast<std::size_t>(i)].full, i < c.served) << c.share << " " << i;
        EXPECT_EQ(b->getBehaviourGroups(), c.groups) << c.share;
    }
}

TEST_F(BotDecisionTest, AFullShareServesAllAndTheMostUrgentPlans)
{
    bases({0.1f, 0.9f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(bot->decisionMaking(1.0), 5);
    for (const auto& call : calls)
        EXPECT_TRUE(call.full);
    EXPECT_EQ(bot->getBehaviourGroups(), (Groups{{0, 1, 2}, {3}, {4}}));
    EXPECT_EQ(bot->getMemory()->behaviour, 1);
    EXPECT_EQ(tagOfPlan(), 1);

    // Next time the last choice weighs the others and its urge curve itself.
    float weights[5] = {1.0f, 1.0f, 2.0f, 0.0f, 1.0f};
    behaviours[1]->weights = weights;
    UCConstant half(0.5f);
    behaviours[1]->urgeCurve = &half;
    calls.clear();
    EXPECT_EQ(bot->decisionMaking(1.0), 4); // behaviour 3 weighs 0
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_FLOAT_EQ(calls[1].x, 0.5f);      // behaviour 1: its curve
    EXPECT_FLOAT_EQ(calls[2].x, 2.0f);      // behaviour 2: the weight
    EXPECT_EQ(bot->getMemory()->behaviour, 1); // 0.45 still beats 0.4
}

TEST_F(BotDecisionTest, WithNothingUrgentThePlanAndMemoryStay)
{
    bases({0.1f, 0.9f, 0.2f, 0.3f, 0.4f});
    bot->decisionMaking(1.0);
    BotScript* plan = bot->getPlan();
    ASSERT_NE(plan, nullptr);
    bases({0, 0, 0, 0, 0});
    bot->decisionMaking(1.0);
    EXPECT_EQ(bot->getPlan(), plan);
    EXPECT_EQ(bot->getMemory()->behaviour, 1);
    EXPECT_TRUE(bot->hasPlan());
    // A new plan due clears the last choice for the scoring; the behaviour
    // whose plan he follows stays known.
    bot->invalidatePlan();
    bot->decisionMaking(1.0);
    EXPECT_EQ(bot->getMemory()->behaviour, -1);
    EXPECT_EQ(bot->getMemory()->chosen, 1);
}

TEST_F(BotDecisionTest, AVehicleChangeReplansWithTheNewBehaviours)
{
    bases({0.1f, 0.9f, 0.2f, 0.3f, 0.4f});
    bot->decisionMaking(1.0);
    Vehicle jeep(world.pool, 1u << ITGround, 0);
    world.player.vehicle = jeep.object;
    calls.clear();
    bot->decisionMaking(1.0);
    EXPECT_EQ(bot->getCurrentEquipment(), jeep.handle);
    EXPECT_EQ(tagOfPlan(), 1);
    EXPECT_EQ(generators[1]->planDeaths, 1); // the old plan went with the tank

    // Losing the vehicle: nothing more is decided until there is one again.
    world.player.vehicle = nullptr;
    calls.clear();
    EXPECT_EQ(bot->decisionMaking(1.0), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(bot->getVehicleLost());
    EXPECT_EQ(bot->getCurrentEquipment(), kNoHandle);
    EXPECT_EQ(bot->getPlan(), nullptr); // no placeholder plan without its maker
    EXPECT_TRUE(bot->getUpdateCurrentEquipment());
}

TEST_F(BotDecisionTest, TheLostVehiclePlanComesFromItsFactory)
{
    static int made;
    made = 0; // a repeated run counts afresh
    BotMain::factories.makeLostVehiclePlan = [](BotMain*) -> BotScript* {
        ++made;
        return new PlanDouble(99);
    };
    world.player.vehicle = nullptr;
    bot->decisionMaking(1.0);
    BotMain::factories.makeLostVehiclePlan = nullptr;
    EXPECT_EQ(made, 1);
    EXPECT_EQ(tagOfPlan(), 99);
    EXPECT_EQ(bot->getPlan()->parent, bot.get());
}

TEST_F(BotDecisionTest, PlanExecutionRunsThePlanAndAFinishedOneLetsGo)
{
    bases({0.1f, 0.9f, 0.2f, 0.3f, 0.4f});
    bot->decisionMaking(1.0);
    BotScript* plan = bot->getPlan();
    EXPECT_TRUE(bot->planExecution(0.0));
    EXPECT_EQ(interpreter.steps, 1);
    EXPECT_EQ(interpreter.last, plan);

    bot->setPlanLock(true);
    bot->getInput().setInput(io::PIFire, 1.0f);
    interpreter.finished = true;
    EXPECT_FALSE(bot->planExecution(0.0));
    EXPECT_FALSE(bot->getPlanLock());
    EXPECT_EQ(bot->getInput().value(io::PIFire), 0.0f);
    EXPECT_FALSE(bot->hasPlan());
}

TEST_F(BotDecisionTest, WithoutAPlanTheDefaultBehaviourPlans)
{
    world.settings.defaultBehaviour = behaviours[4].get();
    generators[4]->initiated = false;
    EXPECT_TRUE(bot->planExecution(0.0));
    EXPECT_EQ(generators[4]->forced, 1);
    EXPECT_EQ(tagOfPlan(), 4);
    EXPECT_TRUE(bot->hasDefaultPlan());
    EXPECT_EQ(interpreter.steps, 1);

    // A failed step drops it; the next frame makes a new one.
    interpreter.success = false;
    EXPECT_FALSE(bot->planExecution(0.0));
    interpreter.success = true;
    EXPECT_TRUE(bot->planExecution(0.0));
    EXPECT_EQ(generators[4]->planDeaths, 1);
}

TEST_F(BotDecisionTest, ASoldierHighAboveGroundOpensHisParachute)
{
    Vehicle soldier(world.pool, 1u << ITSoldier, 0);
    world.player.vehicle = soldier.object;
    bot->updateBotVehicle(nullptr);
    const struct {
        float altitude;
        float menuSelect9;
        BotLodLevel lod;
    } cases[] = {{5.0f, 0.0f, BLLMedium}, {5.01f, 1.0f, BLLFull}};
    for (const auto& c : cases) {
        world.environment.altitude = c.altitude;
        bot->setLodLevel(BLLMedium);
        bot->getInput().setInput(io::PIMenuSelect9, 0.0f);
        bot->planExecution(0.0);
        EXPECT_EQ(bot->getInput().value(io::PIMenuSelect9), c.menuSelect9) << c.altitude;
        EXPECT_EQ(bot->getLodLevel(), c.lod) << c.altitude;
    }
    // In a vehicle the key is let go.
    world.player.vehicle = tank.object;
    bot->updateBotVehicle(nullptr);
    bot->planExecution(0.0);
    EXPECT_EQ(bot->getInput().value(io::PIMenuSelect9), 0.0f);
}

// Morale.

BotMoral* band(std::vector<float> probabilities, std::vector<bool> taking, unsigned n, float mod)
{
    const auto m = static_cast<unsigned short>(probabilities.size());
    auto* p = new float[m];
    auto* t = new bool[m];
    auto** mods = new float*[m];
    for (unsigned short i = 0; i < m; ++i) {
        p[i] = probabilities[i];
        t[i] = taking[i];
        mods[i] = new float[n];
        for (unsigned k = 0; k < n; ++k)
            mods[i][k] = mod + static_cast<float>(i);
    }
    return new BotMoral(m, p, mods, t);
}

TEST(BotMoralTest, TheDrawPicksTheFirstModeWhoseRunningSumPassesIt)
{
    // Draws of the next step from these states: 0.2935 and 0.9464.
    const struct {
        std::vector<float> probabilities;
        std::int32_t state;
        unsigned short selected;
    } cases[] = {
        {{0.5f, 0.5f}, 1, 0},
        {{0.5f, 0.5f}, 987654321, 1},
        {{0.0f, 1.0f}, 1, 1},
        {{0.5f, 0.0f}, 987654321, 1}, // never passed: the last mode, though 0
    };
    for (const auto& c : cases) {
        std::unique_ptr<BotMoral> moral(band(c.probabilities, {true, false}, 1, 1.0f));
        vorn::mox2::Rand.mState = c.state;
        moral->setMode();
        EXPECT_EQ(moral->getSelected(), c.selected) << c.state;
        EXPECT_EQ(moral->isTakingOrders(), c.selected == 0);
    }
}

TEST(BotMoralTest, BandsByThresholdsAndAModeDrawnOnlyOnAChange)
{
    BotWorld world(2);
    // Two bands: [0.2, 0.6) with mods 2, [0.6, 1.0) with mods 3.
    auto* bands = new BotMoral*[2]{band({1.0f}, {true}, 2, 2.0f), band({1.0f}, {false}, 2, 3.0f)};
    BotMoralAdmin admin(2, bands, new float[3]{0.2f, 0.6f, 1.0f});
    auto** generators = new UrgencyGenerator*[2]();
    BotMain bot(new AIPlayer(), 0, nullptr, 0.1f, 1.0f, 0, 0.1f, nullptr, &admin, new BotMemory(), nullptr, 1,
                new UrgencyMerger(2, nullptr, generators), generators);
    const struct {
        float elapsed;
        int band;
        float moral;
        float mod;
        bool taking;
    } steps[] = {
        {0.0f, 0, 0.1f, 2.0f, true},  // below the first threshold: band 0, kept
        {3.0f, 0, 0.4f, 2.0f, true},
        {3.0f, 1, 0.7f, 3.0f, false},
        {9.0f, 1, 1.0f, 3.0f, false}, // clamped to the top threshold
    };
    for (const auto& s : steps) {
        bot.moralUpdate(s.elapsed);
        EXPECT_EQ(bot.getMode(), s.band) << s.elapsed;
        EXPECT_FLOAT_EQ(bot.getPresentMoral(), s.moral);
        EXPECT_EQ(bot.getCurrentBehaviourMods()[1], s.mod);
        EXPECT_EQ(bot.isTakingOrders(), s.taking);
    }
    // Within the band no draw is made.
    vorn::mox2::Rand.mState = 1;
    bot.moralUpdate(0.0f);
    EXPECT_EQ(vorn::mox2::Rand.mState, 1);
}

TEST(BotMoralTest, TheDefaultProfileKeepsEveryBotInBandZero)
{
    BotWorld world(3);
    auto bot = world.makeBot();
    EXPECT_EQ(bot->getMode(), 0);
    bot->setMoral(1.5f);
    bot->moralUpdate(0.0f);
    EXPECT_EQ(bot->getPresentMoral(), 1.0f);
    EXPECT_EQ(bot->getMode(), 0);
    EXPECT_TRUE(bot->isTakingOrders());
    EXPECT_EQ(bot->getCurrentMoralMods()[2], 1.0f);
}

} // namespace
} // namespace bottest
