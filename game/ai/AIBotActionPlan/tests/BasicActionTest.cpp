// The basic actions: evaluate, idle holding its mask, the two reset forms
// and their masks, the notification of a spotted record, and the radio and
// sense placeholders.
#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"

namespace plantest {
namespace {

namespace io = vorn::mox2::io;

// The sum is both the target and the left operand, so each step adds 2 to what the last one left:
// 0, then 2, then 4. A step finishes at once, and stepping again simply evaluates again.
TEST_F(PlanTest, EvaluateRunsItsExpressionAndSucceeds)
{
    BAPContext context;
    auto* sum = new BAPVariable<int>(&context, 0);
    auto* two = new BAPVariable<int>(&context, 2);
    BAPAEvaluate evaluate(new BAPOpAdd<int>(sum, sum, two));
    EXPECT_EQ(evaluate.getId(), BAPSTEvaluate);
    EXPECT_TRUE(evaluate.hasDefault());
    EXPECT_EQ(step(&evaluate), std::make_pair(true, true));
    EXPECT_EQ(step(&evaluate), std::make_pair(true, true));
    EXPECT_EQ(sum->value, 4);
    // The sum was made with this context, so its value is read before the clear.
    context.clear();
}

TEST_F(PlanTest, IdleHoldsItsControlsUntilItsConditionHolds)
{
    // The script gives one answer for each step: two false ones keep the idle running with
    // success, and the true one finishes it on the third step.
    auto* until = new ScriptedCondition({false, false, true});
    BAPAIdle idle(until, 0x50, 2);
    EXPECT_EQ(until->owner, &idle);
    EXPECT_EQ(idle.getControls(), 0x50u);
    // The input is set before the steps so that the check after them can show that idling leaves
    // it as it was.
    bot->getInput().setInput(io::PIFire, 1.0f);
    EXPECT_EQ(step(&idle), std::make_pair(true, false));
    EXPECT_EQ(step(&idle), std::make_pair(true, false));
    EXPECT_EQ(step(&idle), std::make_pair(true, true));
    EXPECT_EQ(bot->getInput().value(io::PIFire), 1.0f); // inputs untouched
    // The text is refilled for each level, so the check proves that debug replaces what was there
    // and doesn't append to it.
    for (int level : {0, 2}) {
        std::string text = "before";
        idle.debug(level, text);
        EXPECT_EQ(text, "Idling...");
    }
}

TEST_F(PlanTest, ResetControlsClaimsOnlyItsOneInput)
{
    // Each input claims the bit of its own number. The values lie on both sides of bit 32, so a
    // mask built with a 32-bit shift would fail for 40 and 54.
    for (int input : {0, 28, 31, 40, 54}) {
        BAPAResetControls reset(io::PlayerInputMap(input), 1);
        EXPECT_EQ(reset.getControls(), std::uint64_t{1} << input) << input;
        EXPECT_TRUE(reset.hasSingleInput());
        EXPECT_EQ(reset.getInput(), input);
        EXPECT_FALSE(reset.getResetMovement() || reset.getResetAiming() || reset.getResetActions());
    }
    // The group form takes three flags in place of an input. The middle one is false, so a mix-up
    // in their order would show, and the mask stays 0 although two groups are to be reset.
    BAPAResetControls groups(true, false, true, 1);
    EXPECT_EQ(groups.getControls(), 0u);
    EXPECT_FALSE(groups.hasSingleInput());
    EXPECT_TRUE(groups.getResetMovement());
    EXPECT_FALSE(groups.getResetAiming());
    EXPECT_TRUE(groups.getResetActions());
    EXPECT_FALSE(groups.hasDefault());
    EXPECT_EQ(step(&groups), std::make_pair(true, true));
    // The checkpoint is shared state that a step overwrites, so it has to be read straight after
    // the step it belongs to.
    EXPECT_STREQ(codeCheckpointsStr[currentCheckpoint], "AIBotActionPlan/BAPAResetControls");
}

TEST_F(PlanTest, NotifyBotAddsToTheShotCountOfASpottedObject)
{
    bottest::Vehicle enemy(world.pool, 1u << ITUnit | 1u << ITSoldier, 0, 2);
    // The bot must have spotted the object first, since the shots are added to the record it keeps
    // for that handle.
    bot->event_SpottedEnemyObject(enemy.handle, vorn::mox2::Vec3(), 0, &enemy.record);
    Bot::SpottedObject* spotted = bot->getSpottedObjectFromHandle(enemy.handle);
    ASSERT_NE(spotted, nullptr);
    BAPVariable<int> amount(nullptr, 3);
    BAPVariable<unsigned int> object(nullptr, enemy.handle);
    // No record was made for this handle. The step still succeeds and finishes, and the count of
    // the spotted object stays at 6.
    BAPVariable<unsigned int> stranger(nullptr, 0x12345u);
    BAPANotifyBot notify(BAPANotifyBot::AddShots, &amount, &object);
    BAPANotifyBot unknown(BAPANotifyBot::AddShots, &amount, &stranger);
    BAPANotifyBot other(BAPANotifyBot::Type(1), &amount, &object);
    EXPECT_EQ(step(&notify), std::make_pair(true, true));
    EXPECT_EQ(step(&notify), std::make_pair(true, true));
    // Two steps of 3 shots each give 6, so the amount is added and doesn't replace the count.
    EXPECT_EQ(spotted->shotCount, 6);
    EXPECT_EQ(step(&unknown), std::make_pair(true, true));
    EXPECT_EQ(step(&other), std::make_pair(true, true));
    EXPECT_EQ(spotted->shotCount, 6);
    EXPECT_EQ(notify.getId(), BAPSTNotifyBot);
    EXPECT_EQ(notify.getControls(), 0u);
}

TEST_F(PlanTest, RadioAndSensePlaceholdersFailWithoutAnEntry)
{
    BAPASendMessage send(vorn::qz::menu::RadioMessage(85), new BAPConTrue(), 4);
    EXPECT_EQ(send.getCondition()->owner, &send);
    // The pair is success, then finished: the step fails and is over at once, even though its
    // condition holds.
    EXPECT_EQ(step(&send), std::make_pair(false, true));
    EXPECT_STREQ(codeCheckpointsStr[currentCheckpoint], "AIBotActionPlan/BAPASendMessage");
    std::string text = "kept";
    // Level 0 leaves the caller's text alone; level 1 replaces it with the number given to the
    // constructor.
    send.debug(0, text);
    EXPECT_EQ(text, "kept");
    send.debug(1, text);
    EXPECT_EQ(text, "Sent message 85");

    // The two conditions differ in value, yet the step fails and finishes just as the message
    // does, and the sense becomes the owner of both.
    BAPASense sense(new BAPConTrue(), new BAPConFalse(), 4);
    EXPECT_EQ(sense.getFirstCondition()->owner, &sense);
    EXPECT_EQ(sense.getSecondCondition()->owner, &sense);
    EXPECT_EQ(sense.getControls(), 0u);
    EXPECT_EQ(sense.getId(), BAPSTSense);
    EXPECT_EQ(step(&sense), std::make_pair(false, true));
    EXPECT_STREQ(codeCheckpointsStr[currentCheckpoint], "AIBotActionPlan/BAPASense");
}

} // namespace
} // namespace plantest
