// Flow statements: the end table, if with and without retest, wait, and
// while with tests between passes and breaks.
#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"

namespace plantest {
namespace {

using Flags = std::pair<bool, bool>;

class Flow : public PlanTest {
protected:
    ScriptedStatement* child(std::vector<ScriptedStatement::Step> steps, char tag, std::uint64_t controls = 0)
    {
        return new ScriptedStatement(std::move(steps), controls, tag, &log);
    }
    std::string log;
};

TEST_F(Flow, EndTable)
{
    enum Condition { None, True, False };
    struct Case {
        int type;
        Condition condition;
        Flags expected;
    };
    const Case cases[] = {
        {0, True, {false, true}},  {0, False, {true, false}}, {0, None, {false, true}},
        {1, True, {true, true}},   {1, False, {true, false}}, {1, None, {false, true}},
        {2, True, {true, false}},  {2, False, {true, true}},  {2, None, {false, false}},
        {3, True, {true, false}},  {-1, None, {true, false}}, // unknown types keep the caller's flags
    };
    for (const Case& c : cases) {
        BAPCondition* condition = c.condition == None   ? nullptr
                                  : c.condition == True ? static_cast<BAPCondition*>(new BAPConTrue())
                                                        : new BAPConFalse();
        BAPFlowCEnd end(1, static_cast<BAPFlowCEnd::EndType>(c.type), condition);
        if (condition) {
            EXPECT_EQ(condition->owner, &end);
        }
        EXPECT_EQ(end.getControls(), 0u);
        EXPECT_EQ(step(&end), c.expected) << "type " << c.type << " condition " << c.condition;
    }
    // Unknown types leave both flags, whatever they were.
    BAPFlowCEnd end(1, static_cast<BAPFlowCEnd::EndType>(7), new BAPConTrue());
    bool success = false;
    bool finished = true;
    EXPECT_TRUE(end.execute(bot.get(), success, finished));
    EXPECT_EQ(Flags(success, finished), Flags(false, true));
}

TEST_F(Flow, IfWithoutRetestRunsItsBranchToItsEnd)
{
    auto* condition = new ScriptedCondition({true, false});
    auto* yes = child({{true, false}, {true, false}, {true, true}}, 't', 1);
    auto* no = child({{false, true}}, 'f', 2);
    BAPFlowCIf branch(condition, yes, no, 1, false);
    EXPECT_EQ(yes->parent, &branch);
    EXPECT_EQ(condition->owner, &branch);
    EXPECT_EQ(branch.getControls(), 3u);
    std::string text;
    branch.debug(0, text);
    EXPECT_EQ(text, "If, now about to test condition...");

    EXPECT_EQ(step(&branch), Flags(true, false));
    branch.debug(1, text);
    EXPECT_EQ(text, "If, currently executing Then block...");
    EXPECT_EQ(step(&branch), Flags(true, false));
    EXPECT_EQ(step(&branch), Flags(true, true));
    EXPECT_EQ(condition->evaluations, 1u) << "tested once per run of a branch";
    EXPECT_EQ(branch.getActiveStatement(), nullptr);
    EXPECT_EQ(step(&branch), Flags(false, true));
    EXPECT_EQ(log, "tttf");
}

TEST_F(Flow, IfWithRetestMaySwitchBranchesMidRun)
{
    auto* condition = new ScriptedCondition({true, false, true});
    auto* yes = child({{true, false}}, 't');
    auto* no = child({{true, false}}, 'f');
    BAPFlowCIf branch(condition, yes, no, 1, true);
    step(&branch);
    step(&branch);
    std::string text;
    branch.debug(2, text);
    EXPECT_EQ(text, "If, currently executing Else block...");
    step(&branch);
    EXPECT_EQ(log, "tft");
    EXPECT_EQ(condition->evaluations, 3u);
    EXPECT_EQ(yes->runs, 2u) << "the abandoned branch is not reset";
}

TEST_F(Flow, IfWithANullBranchFinishesAtOnce)
{
    BAPFlowCIf branch(new BAPConFalse(), child({{false, false}}, 't', 4), nullptr, 1, false);
    EXPECT_EQ(branch.getControls(), 4u);
    EXPECT_EQ(step(&branch), Flags(true, true));
    EXPECT_EQ(log, "");
}

// The if's mask is its branches' as they are now, through loops, wrappers
// and nested ifs: a serial branch's follows its current child, and a child
// added to a parallel branch after the mask was read shows at once.
TEST_F(Flow, IfMaskFollowsWhatChangesBelowIt)
{
    auto* serial = new BAPCombinerSerial(1);
    serial->addStatement(child({{true, true}}, 'a', 4));
    serial->addStatement(child({{true, true}}, 'b', 8));
    BAPFlowCIf onSerial(new BAPConTrue(), new BAPIWMoveTo(vorn::mox2::Vec3(), serial, 1), nullptr, 1, true);
    EXPECT_EQ(onSerial.getControls(), 4u);
    EXPECT_EQ(step(&onSerial), Flags(true, false));
    EXPECT_EQ(onSerial.getControls(), 8u);
    EXPECT_FALSE(onSerial.keepsControls());

    auto* looped = new BAPCombinerParallel(1);
    looped->addStatement(child({{true, false}}, 'l', 1));
    auto* inner = new BAPCombinerParallel(1);
    inner->addStatement(child({{true, false}}, 'i', 2));
    BAPFlowCIf outer(new BAPConTrue(), new BAPFlowCWhile(new BAPConTrue(), looped, 1),
                     new BAPFlowCIf(new BAPConFalse(), nullptr, inner, 1, true), 1, true);
    EXPECT_EQ(outer.getControls(), 3u);
    EXPECT_TRUE(outer.keepsControls());
    EXPECT_EQ(step(&outer), Flags(true, false));
    EXPECT_EQ(outer.getControls(), 3u);
    looped->addStatement(child({{true, false}}, 'm', 16));
    EXPECT_FALSE(outer.keepsControls());
    EXPECT_EQ(outer.getControls(), 19u);
    inner->addStatement(child({{true, false}}, 'j', 32));
    EXPECT_EQ(outer.getControls(), 51u);
    // A child that brings no new bit changes no mask.
    inner->addStatement(child({{true, false}}, 'k', 2));
    EXPECT_TRUE(outer.keepsControls());
    EXPECT_EQ(outer.getControls(), 51u);
}

TEST_F(Flow, WaitFinishesWhenItsConditionHolds)
{
    BAPFlowCWait wait(new ScriptedCondition({false, true}), 1);
    EXPECT_EQ(step(&wait), Flags(true, false));
    EXPECT_EQ(step(&wait), Flags(true, true));
    EXPECT_EQ(wait.getControls(), 0u);
}

TEST_F(Flow, WhileTestsBetweenPassesAndBreaks)
{
    // A false condition at the first step: the loop statement never runs.
    BAPFlowCWhile never(new BAPConFalse(), child({{true, true}}, 'n'), 1);
    EXPECT_EQ(step(&never), Flags(true, true));
    EXPECT_EQ(log, "");

    // Tested only when a pass finished; a failing pass passes its success up.
    auto* condition = new ScriptedCondition({true, true, false});
    auto* body = child({{true, false}, {false, true}, {true, false}, {true, true}}, 'b', 32);
    BAPFlowCWhile loop(condition, body, 1);
    EXPECT_EQ(loop.getControls(), 32u);
    EXPECT_EQ(body->parent, &loop);
    const std::vector<Flags> expected = {{true, false}, {false, false}, {true, false},
                                         {true, false}, {true, true}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(step(&loop), expected[i]) << "step " << i;
    EXPECT_EQ(condition->evaluations, 3u);
    EXPECT_EQ(log, "bbbb");

    // Without that option the condition is tested at every step.
    auto* everyStep = new ScriptedCondition({true});
    BAPFlowCWhile eager(everyStep, child({{true, false}}, 'e'), false, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(step(&eager), Flags(true, false));
    EXPECT_EQ(everyStep->evaluations, 3u);

    // A break ends the loop at the next step; the one after starts anew.
    log.clear();
    eager.breakLoop();
    EXPECT_EQ(step(&eager), Flags(true, true));
    EXPECT_EQ(step(&eager), Flags(true, false));
    EXPECT_EQ(log, "e");
}

} // namespace
} // namespace plantest
