// The plan printer: lines, depths and active markers of combiners, flow
// statements, triggers and info wrappers, and the statement types' texts.
#include <sstream>

#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/BAPStatementText.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotActionPlan/PrettyPrinter.h"

namespace plantest {
namespace {

namespace io = vorn::mox2::io;
using Step = ScriptedStatement::Step;

// The three lists run in parallel: entry n of each describes line n of the printout.
struct Listing {
    std::list<std::string> lines;
    std::list<int> depths;
    std::list<int> active;
};

// Builds a fresh printer, which takes its listing in the constructor, so each call shows the tree
// as it is now. The special infos are reduced to their values so that tests can compare plain
// integers.
Listing print(BAPStatement* root, Bot* bot)
{
    PrettyPrinter printer(root, bot);
    Listing out;
    std::list<PrettySpecialInfo> infos;
    printer.getLineStrings(out.lines);
    printer.getLineDepths(out.depths);
    printer.getLineSpecialInfos(infos);
    for (const PrettySpecialInfo& info : infos)
        out.active.push_back(info.value);
    return out;
}

class Printer : public PlanTest {
protected:
    // Makes a child that by default succeeds without finishing, so it stays current. It is a raw
    // pointer because the statement it is added to takes ownership. In a listing it shows up as
    // BAPSTIdle.
    static ScriptedStatement* leaf(std::vector<Step> steps = {{true, false}})
    {
        return new ScriptedStatement(std::move(steps));
    }
};

TEST_F(Printer, SingleIdleIsOneActiveLine)
{
    BAPAIdle idle(nullptr, 0, 1);
    const Listing out = print(&idle, bot.get());
    EXPECT_EQ(out.lines, (std::list<std::string>{"BAPSTIdle"}));
    EXPECT_EQ(out.depths, (std::list<int>{0}));
    EXPECT_EQ(out.active, (std::list<int>{1}));
}

TEST_F(Printer, SerialMarksItsCurrentChild)
{
    BAPCombinerSerial serial(1);
    serial.addStatement(leaf({{true, true}}));
    serial.addStatement(leaf());
    serial.addStatement(leaf());
    // The first child finishes in this step and the serial moves on to the second, so the markers
    // read 1 for the root, then 0, 1, 0.
    step(&serial);
    const Listing out = print(&serial, bot.get());
    EXPECT_EQ(out.lines, (std::list<std::string>{"BAPSTSerial", "BAPSTIdle", "BAPSTIdle", "BAPSTIdle"}));
    EXPECT_EQ(out.depths, (std::list<int>{0, 1, 1, 1}));
    EXPECT_EQ(out.active, (std::list<int>{1, 0, 1, 0}));
}

TEST_F(Printer, ParallelLeavesFinishedChildrenInactive)
{
    // The first child finishes at its first step, the second does not. Before any step both count
    // as running; afterwards only the second does, and the finished one keeps its line.
    BAPCombinerParallel parallel(1, true);
    parallel.addStatement(leaf({{true, true}}));
    parallel.addStatement(leaf({{true, false}}));
    EXPECT_EQ(print(&parallel, bot.get()).active, (std::list<int>{1, 1, 1})) << "nothing has run yet";
    step(&parallel);
    EXPECT_EQ(print(&parallel, bot.get()).active, (std::list<int>{1, 0, 1}));
}

TEST_F(Printer, IfShowsBothBranchesAroundItsElseMarker)
{
    BAPCombinerSerial* yes = new BAPCombinerSerial(1);
    yes->addStatement(leaf());
    // The missing else branch still gets a line, an empty one, at the depth a real branch would
    // have.
    BAPFlowCIf branch(new BAPConTrue(), yes, nullptr, 1, false);

    Listing out = print(&branch, bot.get());
    EXPECT_EQ(out.lines,
              (std::list<std::string>{"BAPSTIf(If)", "BAPSTSerial", "BAPSTIdle", "BAPSTIf(Else)", ""}));
    // The else marker returns to the depth of the if itself, so the depths go 0, 1, 2 down the
    // first branch, then 0 for the marker and 1 for the empty line.
    EXPECT_EQ(out.depths, (std::list<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(out.active, (std::list<int>{1, 0, 0, 0, 0})) << "no branch chosen yet";

    // The step evaluates the condition and picks the first branch, which makes the serial and its
    // current leaf active. The else marker stays at 0.
    step(&branch);
    out = print(&branch, bot.get());
    EXPECT_EQ(out.active, (std::list<int>{1, 1, 1, 0, 0}));
}

TEST_F(Printer, InactiveParentKeepsItsWholeSubtreeInactive)
{
    // serial( idle, if(true: while(idle)) ): the if is not current.
    BAPCombinerSerial serial(1);
    // This leaf comes first and nothing is stepped, so it remains the serial's current child and
    // the if after it is never reached.
    serial.addStatement(leaf());
    auto* loop = new BAPFlowCWhile(new BAPConTrue(), leaf(), 1);
    // Taken alone, the loop would mark its child as active, as the next test shows. Below an if
    // that is not current, that marker must be suppressed.
    serial.addStatement(new BAPFlowCIf(new BAPConTrue(), loop, leaf(), 1, false));
    const Listing out = print(&serial, bot.get());
    EXPECT_EQ(out.lines, (std::list<std::string>{"BAPSTSerial", "BAPSTIdle", "BAPSTIf(If)", "BAPSTWhile",
                                                 "BAPSTIdle", "BAPSTIf(Else)", "BAPSTIdle"}));
    EXPECT_EQ(out.depths, (std::list<int>{0, 1, 1, 2, 3, 1, 2}));
    EXPECT_EQ(out.active, (std::list<int>{1, 1, 0, 0, 0, 0, 0}));
}

TEST_F(Printer, WhileLoopStatementFollowsTheLoop)
{
    // No step is needed here: a loop has a single child and no choice to make, so the child is
    // active as soon as the loop is.
    BAPFlowCWhile loop(new BAPConTrue(), leaf(), 1);
    const Listing out = print(&loop, bot.get());
    EXPECT_EQ(out.lines, (std::list<std::string>{"BAPSTWhile", "BAPSTIdle"}));
    EXPECT_EQ(out.active, (std::list<int>{1, 1}));
}

TEST_F(Printer, TriggersShowPressedStateAndPressCondition)
{
    // The first word after the type follows m_pressed (NoTr or Trig), the second the press
    // condition's answer (StrtT or StrtF). The trailing space belongs to the text.
    BAPATrigger trigger(io::PIFire, new BAPConTrue(), new BAPConFalse(), 1u << 8, 1);
    // Release and break conditions are null here, and printing must cope with that.
    BAPATriggerContinously held(io::PIFire, new BAPConFalse(), nullptr, nullptr, 1u << 8, 1);
    EXPECT_EQ(print(&trigger, bot.get()).lines.front(), "BAPSTTrigger NoTr StrtT ");
    EXPECT_EQ(print(&held, bot.get()).lines.front(), "BAPSTTriggerContinously NoTr StrtF ");
    // The flag is set by hand, without executing the triggers, so only the first word may change.
    trigger.m_pressed = true;
    held.m_pressed = true;
    EXPECT_EQ(print(&trigger, bot.get()).lines.front(), "BAPSTTrigger Trig StrtT ");
    EXPECT_EQ(print(&held, bot.get()).lines.front(), "BAPSTTriggerContinously Trig StrtF ");

    // The press condition is asked at every print.
    auto* press = new ScriptedCondition({false, true});
    // The scripted condition answers false, then true. The printer's constructor uses up the false
    // and update the true, so the line ends in StrtT after two evaluations. Reading the lines asks
    // nothing more; otherwise the count would be 3.
    BAPATrigger counted(io::PIFire, press, nullptr, 1u << 8, 1);
    PrettyPrinter printer(&counted, bot.get());
    printer.update();
    std::list<std::string> lines;
    printer.getLineStrings(lines);
    EXPECT_EQ(lines.front(), "BAPSTTrigger NoTr StrtT ");
    EXPECT_EQ(press->evaluations, 2u);
}

// Wrappers are looked through: two of them stand above the serial, yet it prints at depth 0, and
// the wrapped leaf has the same depth 1 as the bare one beside it. The active state passes through
// them as well.
TEST_F(Printer, InfoWrappersTakeNoLineAndNoLevel)
{
    auto* serial = new BAPCombinerSerial(1);
    serial->addStatement(new BAPIWIdle({0, 0, 0}, leaf(), 1));
    serial->addStatement(leaf());
    BAPIWFire root(AIHandle(5), false, false, 0, 0, new BAPIWIdle({0, 0, 0}, serial, 1), 1);
    const Listing out = print(&root, bot.get());
    EXPECT_EQ(out.lines, (std::list<std::string>{"BAPSTSerial", "BAPSTIdle", "BAPSTIdle"}));
    EXPECT_EQ(out.depths, (std::list<int>{0, 1, 1}));
    EXPECT_EQ(out.active, (std::list<int>{1, 1, 0}));

    // A wrapper around nothing still yields one empty line, like the missing branch of an if.
    BAPInfoWrapper empty(nullptr, 1);
    EXPECT_EQ(print(&empty, bot.get()).lines, (std::list<std::string>{""}));
}

TEST_F(Printer, SnapshotUntilUpdate)
{
    BAPCombinerSerial serial(1);
    serial.addStatement(leaf({{true, true}}));
    serial.addStatement(leaf());
    // The printer must be built before the step, since the test relies on it keeping the state
    // from its construction.
    PrettyPrinter printer(&serial, bot.get());
    step(&serial);
    std::list<PrettySpecialInfo> before;
    printer.getLineSpecialInfos(before);
    printer.update();
    std::list<PrettySpecialInfo> after;
    printer.getLineSpecialInfos(after);
    // Before the update the first child is still marked, although the serial has already moved on;
    // update then shifts the marker to the second child.
    EXPECT_EQ(before, (std::list<PrettySpecialInfo>{{1}, {1}, {0}}));
    EXPECT_EQ(after, (std::list<PrettySpecialInfo>{{1}, {0}, {1}}));
}

TEST(StatementTypeText, EveryTypeWritesItsEnumeratorAndNothingOutside)
{
    // The position in this table is the enumerator's value, so the order matters and a new type
    // belongs at its own number.
    const char* expected[] = {
        "BAPSTParallel",      "BAPSTSerial",        "BAPSTPlanEnd",         "BAPSTIf",
        "BAPSTWait",          "BAPSTWhile",         "BAPSTAimAt",           "BAPSTMoveTo",
        "BAPSTMoveToDirection", "BAPSTMoveToObject", "BAPSTTrigger",        "BAPSTTriggerContinously",
        "BAPSTSendMessage",   "BAPSTIdle",          "BAPSTResetControls",   "BAPSTInfoWrapper",
        "BAPSTAimingWrapper", "BAPSTFinishedWrapper", "BAPSTWeaponWrapper", "BAPSTSense",
        "BAPSTLookAt",        "BAPSTTurn",          "BAPSTRoll3d",          "BAPSTSoldierPose",
        "BAPSTUpdateVehicle", "BAPSTChangeWeapon",  "BAPSTICChangeVehicle", "BAPSTICScout",
        "BAPSTICTurnLock",    "BAPSTEvaluate",      "BAPSTNotifyBot",       "BAPSTPhysicsEnable",
    };
    // The bound must match the table's 32 entries; a larger one would read past its end.
    for (int value = 0; value < 32; ++value) {
        std::ostringstream out;
        out << static_cast<BAPStatementType>(value);
        EXPECT_EQ(out.str(), expected[value]) << value;
    }
    // -1 and 32 lie just outside the range on either side. The text function returns null there,
    // which must not be passed on to the stream, so the operator has to write nothing.
    for (int value : {-1, 32, 1000}) {
        std::ostringstream out;
        out << static_cast<BAPStatementType>(value);
        EXPECT_EQ(out.str(), "") << value;
        EXPECT_EQ(statementTypeText(static_cast<BAPStatementType>(value)), nullptr);
    }
}

} // namespace
} // namespace plantest
