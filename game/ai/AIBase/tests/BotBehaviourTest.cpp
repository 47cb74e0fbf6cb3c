/*
 * Checks how BotBehaviour keeps its urgencies per bot, how it gets a plan from its generator, and
 * what the urge curves return. FixedBehaviour lets a test write an urgency directly, and
 * GeneratorStub hands out a preset plan and counts the calls it gets. A bot's id is its index into
 * the behaviour's arrays, so it must stay below the size given to FixedBehaviour, except where a
 * test steps outside on purpose. Each test builds its own objects and shares nothing with the
 * others.
 */
#include "game/ai/AIBase/BotBehaviour.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "BotStub.h"
#include "game/ai/AIBase/interfaces/PlanGenerator.h"
#include "game/ai/AIBase/curves/UrgeCurve.h"

namespace vorn::qz::ai {
namespace {

using test::BotStub;

// A behaviour kind whose urgency the test sets.
class FixedBehaviour : public BotBehaviour {
public:
    // Both pointers stay null, so a test that needs a generator assigns planGenerator itself.
    explicit FixedBehaviour(int nBots) : BotBehaviour(nullptr, nullptr, nBots) {}
    float calculateUrgency(Bot* bot, bool, float) override { return getUrgency(bot); }
    // No range test here: the bot id must be below nBots.
    void set(Bot* bot, float urgency) { urgencies[bot->getBotId()] = urgency; }
};

// The stub never deletes next, so the test must keep that plan alive while it is in use.
class GeneratorStub : public PlanGenerator {
public:
    BotScript* createPlan(Bot*) override
    {
        ++created;
        return next;
    }
    bool isInitiated(Bot*) override { return initiated; }
    void unInit(Bot*) override { ++unInits; }
    void forceInitiated(Bot*) override {}

    bool initiated = true;
    BotScript* next = nullptr;
    int created = 0;
    int unInits = 0;
};

TEST(BotBehaviourTest, FreshEntryIsChangedAndAdoptsItsUrgency)
{
    FixedBehaviour behaviour(4);
    BotStub bot(2);
    behaviour.set(&bot, 0.0f);
    EXPECT_EQ(behaviour.getActiveUrgency(&bot), 1e-05f);
    EXPECT_TRUE(behaviour.hasChangedTarget(&bot));
    // The active urgency starts at 1e-05 instead of 0, so the band has a width: 0 lies below 0.87
    // times 1e-05 and counts as a change.
    EXPECT_TRUE(behaviour.quotientChanged(&bot, 0.87f, 1.15f)); // urgency fell to 0
    behaviour.set(&bot, 0.6f);
    EXPECT_EQ(behaviour.updateActiveUrgency(&bot), 0.6f);
    EXPECT_EQ(behaviour.getActiveUrgency(&bot), 0.6f);
    EXPECT_EQ(behaviour.getChosenGenerator(), &behaviour);
    EXPECT_FALSE(behaviour.isParallel(3));
    EXPECT_TRUE(behaviour.isAplicable(nullptr));
}

// With an active urgency of 1 the band runs from 0.87 to 1.15, edges included, so 0.8 and 1.2 are
// changes. With 0 both edges are 0: an urgency of 0 is no change, 0.5 is one.
TEST(BotBehaviourTest, HysteresisBand)
{
    // NaN compares false with both edges, so a test for lying outside the band says no. Written as
    // "not inside", the same test would flip this case.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float active, urgency;
        bool changed;
    } cases[] = {
        {0.0f, 0.0f, false}, {0.0f, 0.5f, true},  {1.0f, 0.87f, false}, {1.0f, 1.15f, false},
        {1.0f, 0.8f, true},  {1.0f, 1.2f, true},  {1.0f, 0.0f, true},   {1.0f, nan, false},
    };
    FixedBehaviour behaviour(1);
    BotStub bot(0);
    for (const Case& c : cases) {
        // Written directly, because updateActiveUrgency would make the active value equal to the
        // urgency.
        behaviour.activeUrgencies[0] = c.active;
        behaviour.set(&bot, c.urgency);
        EXPECT_EQ(behaviour.quotientChanged(&bot, 0.87f, 1.15f), c.changed) << c.active << " " << c.urgency;
        // hasChanged needs both conditions: with the flag up it follows the band test, with the
        // flag down it is false even for a ratio outside the band.
        behaviour.targetChanged[0] = 1;
        EXPECT_EQ(behaviour.hasChanged(&bot, 0.87f, 1.15f), c.changed);
        behaviour.targetChanged[0] = 0;
        EXPECT_FALSE(behaviour.hasChanged(&bot, 0.87f, 1.15f));
    }
}

TEST(BotBehaviourTest, ResetGivesAFreshEntryAndUninitsTheGenerator)
{
    FixedBehaviour behaviour(2);
    GeneratorStub generator;
    behaviour.planGenerator = &generator;
    std::int32_t targets[2] = {7, 8};
    behaviour.targets = targets;
    BotStub bot(1);
    behaviour.set(&bot, 0.9f);
    behaviour.updateActiveUrgency(&bot);
    // Lowered by hand, so that the true expected below can only come from reset.
    behaviour.targetChanged[1] = 0;

    behaviour.reset(&bot);
    EXPECT_EQ(behaviour.getUrgency(&bot), 0.0f);
    // A reset entry starts at 1e-04, a newly built one at 1e-05.
    EXPECT_EQ(behaviour.getActiveUrgency(&bot), 1e-04f);
    EXPECT_TRUE(behaviour.hasChangedTarget(&bot));
    EXPECT_EQ(targets[1], -1);
    // Only the entry of bot 1 is cleared; its neighbour keeps 7.
    EXPECT_EQ(targets[0], 7);
    EXPECT_EQ(generator.unInits, 1);
    // The local array is declared after the behaviour and so ends before the behaviour's
    // destructor runs. Detaching it leaves no dangling pointer, and the next reset runs without
    // targets too.
    behaviour.targets = nullptr;

    behaviour.planGenerator = nullptr;
    behaviour.reset(&bot); // legal without a generator
}

TEST(BotBehaviourTest, BotBeyondTheArraysHasNoEntry)
{
    FixedBehaviour behaviour(2);
    GeneratorStub generator;
    behaviour.planGenerator = &generator;
    // Two entries cover the ids 0 and 1, so 2 is the first id past the end.
    BotStub outside(2);
    EXPECT_EQ(behaviour.getUrgency(&outside), 0.0f);
    EXPECT_EQ(behaviour.getActiveUrgency(&outside), 0.0f);
    EXPECT_EQ(behaviour.updateActiveUrgency(&outside), 0.0f);
    EXPECT_FALSE(behaviour.hasChangedTarget(&outside));
    EXPECT_FALSE(behaviour.quotientChanged(&outside, 0.87f, 1.15f));
    behaviour.reset(&outside);
    // For a bot without an entry, reset does not reach the generator either.
    EXPECT_EQ(generator.unInits, 0);

    FixedBehaviour stateless(0);
    BotStub first(0);
    EXPECT_EQ(stateless.getUrgency(&first), 0.0f);
}

TEST(BotBehaviourTest, LockedPlanIsKept)
{
    FixedBehaviour behaviour(1);
    GeneratorStub generator;
    generator.initiated = false;
    behaviour.planGenerator = &generator;
    BotStub bot(0);
    bot.plan = new BotScript();
    bot.planLock = true;
    // The lock comes before the generator's state: without it, an uninitiated generator costs the
    // bot its plan, as the next test shows.
    EXPECT_EQ(behaviour.generatePlan(&bot), bot.plan);
    EXPECT_EQ(generator.created, 0);
}

TEST(BotBehaviourTest, UninitiatedGeneratorDropsThePlan)
{
    FixedBehaviour behaviour(1);
    GeneratorStub generator;
    generator.initiated = false;
    behaviour.planGenerator = &generator;
    BotStub bot(0);
    bot.plan = new BotScript();
    EXPECT_EQ(behaviour.generatePlan(&bot), nullptr);
    EXPECT_EQ(bot.plan, nullptr);
    EXPECT_EQ(generator.created, 0);
}

TEST(BotBehaviourTest, NewPlanAndTheCurrentOneLinkToTheBehaviour)
{
    FixedBehaviour behaviour(1);
    GeneratorStub generator;
    behaviour.planGenerator = &generator;
    BotStub bot(0);
    bot.plan = new BotScript();
    BotScript fresh;
    generator.next = &fresh;
    EXPECT_EQ(behaviour.generatePlan(&bot), &fresh);
    EXPECT_EQ(fresh.parent, &behaviour);
    EXPECT_EQ(bot.plan->parent, &behaviour);

    // The generator keeps the current plan: it links to the behaviour; a
    // generator that builds nothing leaves the current plan linked to it.
    generator.next = bot.plan;
    EXPECT_EQ(behaviour.generatePlan(&bot), bot.plan);
    EXPECT_EQ(bot.plan->parent, &behaviour);
    generator.next = nullptr;
    EXPECT_EQ(behaviour.generatePlan(&bot), nullptr);
    // The parent tells the outcomes apart: the behaviour when a plan came back, the generator when
    // none did.
    EXPECT_EQ(bot.plan->parent, &generator);
    EXPECT_EQ(generator.created, 3);
}

TEST(BotBehaviourTest, WithoutGeneratorThereIsNoPlan)
{
    FixedBehaviour behaviour(1);
    BotStub bot(0);
    bot.plan = new BotScript();
    EXPECT_EQ(behaviour.generatePlan(&bot), nullptr);
    // Unlike an uninitiated generator, a missing one leaves the bot its current plan, though both
    // calls return null.
    EXPECT_NE(bot.plan, nullptr);
}

TEST(UrgeCurveTest, Values)
{
    UCLinear linear(2.0f, -1.0f);
    UCXInverse inverse(1.0f, 1.0f, 1.0f, 0.0f);
    UCConstant constant(3.0f);
    // 2 * 0.25 - 1 is -0.5, which is cut at 0.
    EXPECT_EQ(linear.calculate(0.25f), 0.0f);
    EXPECT_EQ(linear.calculate(1.0f), 1.0f);
    // 1 / (1 + 1) is 0.5; at -3 the denominator is -2.
    EXPECT_EQ(inverse.calculate(1.0f), 0.5f);
    EXPECT_EQ(inverse.calculate(-3.0f), 0.0f); // -0.5 is cut at 0
    for (float x : {-10.0f, 0.0f, 1e9f})
        EXPECT_EQ(constant.calculate(x), 3.0f);
    // A zero denominator gives infinity; a NaN passes.
    UCXInverse pole(1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(std::isinf(pole.calculate(0.0f)));
    UCLinear undefined(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    // The cut at 0 must let NaN through, so the order of its comparison matters.
    EXPECT_TRUE(std::isnan(undefined.calculate(1.0f)));
}

} // namespace
} // namespace vorn::qz::ai
