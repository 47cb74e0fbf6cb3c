#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

#include <gtest/gtest.h>

#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotBehaviour/patterns/BBPAirLift.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"
#include "FeedingBehaviour.h"

namespace vorn::qz::ai {
namespace {

using test::BotStub;
using test::FeedingBehaviour;

class Settings : public knowledgetest::FakeAISettings {
public:
    int getMaxNBots() override { return maxBots; }
    int maxBots = 4;
};

// A bot stub with a plan context of its own.
class ContextBot : public BotStub {
public:
    explicit ContextBot(int id) : BotStub(id) { m_scriptContext = &context; }
    // The tests add variables with new and never delete them themselves; clearing here lets go of
    // those still registered while the context is alive.
    ~ContextBot() override { context.clear(); }
    BAPContext context;
};

class CountedPlan : public BotScript {
public:
    // The counter belongs to the test, which declares it before the bot so that it outlives the
    // plan.
    explicit CountedPlan(int* deaths) : deaths(deaths) {}
    ~CountedPlan() override { ++*deaths; }
    int* deaths;
};

class GroundFire : public BBPFire {
public:
    using BBPFire::BBPFire;
    void init(Bot* bot, unsigned int target, int weapon, bool first, bool second) override
    {
        // The flags are shared by all bots of the pattern, so a refused bot has to leave before
        // they are written; otherwise it would overwrite the flags of the last accepted init.
        if (!storeTarget(bot, target, weapon))
            return;
        firstFlag = first;
        secondFlag = second;
    }
    BotScript* createPlan(Bot*) override { return nullptr; }
};

// Implements only the urgency and offers no feedback, the counterpart to FeedingBehaviour in the
// feedback test.
class PlainBehaviour : public BotBehaviour {
public:
    PlainBehaviour() : BotBehaviour(nullptr, nullptr) {}
    float calculateUrgency(Bot*, bool, float) override { return 0.0f; }
};

class PatternBaseTest : public ::testing::Test {
protected:
    Settings settings;
};

TEST_F(PatternBaseTest, InitiatedPerBotAndRefusedBeyondTheArrays)
{
    // Built while the limit is 4, so its arrays keep four entries; raising the limit to 9
    // afterwards must not let bot 4 in.
    BBPAirLift pattern(7);
    settings.maxBots = 9; // raised after the pattern was built
    // With four entries, ids 0 and 3 are the first and last valid index, and 4 is the first one
    // past the end.
    BotStub first(0), last(3), beyond(4);
    EXPECT_EQ(pattern.getNBots(), 4);
    EXPECT_EQ(pattern.behaviourId, 7);
    for (BotStub* bot : {&first, &last, &beyond})
        EXPECT_FALSE(pattern.isInitiated(bot));

    pattern.init(0, 0, &last);
    pattern.forceInitiated(&first);
    // Both ways of setting the flag have to refuse bot 4, and so does unInit below, since each
    // would index past the arrays.
    pattern.init(0, 0, &beyond);
    pattern.forceInitiated(&beyond);
    EXPECT_TRUE(pattern.isInitiated(&first));
    EXPECT_TRUE(pattern.isInitiated(&last));
    EXPECT_FALSE(pattern.isInitiated(&beyond));

    pattern.unInit(&first);
    pattern.unInit(&beyond);
    EXPECT_FALSE(pattern.isInitiated(&first));
    EXPECT_TRUE(pattern.isInitiated(&last));
}

TEST_F(PatternBaseTest, AirLiftPlansNothingAndKeepsThePlan)
{
    BBPAirLift pattern(2);
    int deaths = 0;
    ContextBot bot(1);
    // One variable and one plan give createPlan something to lose, so a pattern that cleared state
    // would show up as a size of 0 or a death.
    new BAPVariable<int>(&bot.context, 5);
    bot.plan = new CountedPlan(&deaths);
    BotScript* plan = bot.plan;
    for (bool initiated : {false, true}) {
        if (initiated)
            pattern.init(0, 0, &bot);
        EXPECT_EQ(pattern.createPlan(&bot), nullptr);
        EXPECT_EQ(bot.plan, plan);
        EXPECT_EQ(bot.context.getVariables().size(), 1u);
    }
    EXPECT_TRUE(pattern.isInitiated(&bot)) << "createPlan never clears the flag";
    EXPECT_EQ(deaths, 0);
}

TEST_F(PatternBaseTest, HandOverDropsThePlanAndItsVariables)
{
    int deaths = 0;
    ContextBot bot(0);
    new BAPVariable<int>(&bot.context, 1);
    new BAPVariable<float>(&bot.context, 2.0f);
    bot.plan = new CountedPlan(&deaths);
    // Hand-over takes two separate steps: clearPlanState empties the context and leaves the plan,
    // then dropPlan deletes the plan and nulls the pointer. The null is what makes a second
    // dropPlan harmless.
    BBPPattern::clearPlanState(&bot);
    EXPECT_TRUE(bot.context.getVariables().empty());
    EXPECT_NE(bot.plan, nullptr) << "clearing the state keeps the plan";
    BBPPattern::dropPlan(&bot);
    EXPECT_EQ(bot.plan, nullptr);
    EXPECT_EQ(deaths, 1);
    BBPPattern::dropPlan(&bot); // nothing left to drop
    BotStub noContext(1);
    BBPPattern::clearPlanState(&noContext);
    EXPECT_EQ(deaths, 1);
}

TEST_F(PatternBaseTest, FireKeepsTargetsPerBotAndFlagsPerPattern)
{
    GroundFire pattern(3);
    BotStub a(0), b(2), beyond(4);
    EXPECT_EQ(pattern.getImplementationType(), 0);
    pattern.init(&a, 11, 1, true, false);
    pattern.init(&b, 22, 3, false, true);
    // The slot is the bot's id, not the order of the inits: bot 2 is the second to arrive but
    // fills entry 2.
    EXPECT_EQ(pattern.targets[0], 11u);
    EXPECT_EQ(pattern.preferredWeapons[0], 1);
    EXPECT_EQ(pattern.targets[2], 22u);
    EXPECT_EQ(pattern.preferredWeapons[2], 3);
    // The latest init of any bot holds the flags.
    EXPECT_FALSE(pattern.firstFlag);
    EXPECT_TRUE(pattern.secondFlag);
    EXPECT_TRUE(pattern.isInitiated(&a));

    // The flags passed are the opposite of those held, so a store by the refused init would flip
    // both expectations.
    pattern.init(&beyond, 33, 0, true, false);
    EXPECT_FALSE(pattern.isInitiated(&beyond));
    EXPECT_FALSE(pattern.firstFlag) << "a refused init stores nothing";
    EXPECT_TRUE(pattern.secondFlag);
}

TEST_F(PatternBaseTest, FireReachesTheFeedbackOfTheBehaviourThatFeedsIt)
{
    GroundFire pattern(3);
    EXPECT_EQ(pattern.urgencyGenerator, nullptr);
    EXPECT_EQ(pattern.getFeedback(2, 5), nullptr);

    FeedingBehaviour feeding;
    pattern.setUrgencyGenerator(&feeding);
    EXPECT_EQ(pattern.urgencyGenerator, &feeding);
    // The fake behaviour notes what it was asked, which shows the argument order: bot 2 first,
    // then 5, the value looked up.
    BBPFeedback* record = pattern.getFeedback(2, 5);
    ASSERT_EQ(record, &feeding.record);
    EXPECT_EQ(feeding.asked, 5u);
    EXPECT_EQ(feeding.askedBot, 2);
    EXPECT_EQ(record->time, -10000.0f);

    PlainBehaviour plain;
    // Replacing the generator takes effect at once: the record of the earlier behaviour is no
    // longer reachable through the pattern.
    pattern.setUrgencyGenerator(&plain);
    EXPECT_EQ(pattern.getFeedback(2, 5), nullptr) << "a behaviour without feedback has no records";
}

} // namespace
} // namespace vorn::qz::ai
