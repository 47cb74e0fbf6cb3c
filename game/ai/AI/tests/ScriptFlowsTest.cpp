#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "ScriptDoubles.h"
#include "game/ai/AI/script/ScriptFlows.h"

using namespace aitest;
using namespace vorn::qz::ai;

namespace {

// One execute call: the game time it runs at and what it answers.
struct Step {
    float time;
    bool finished, yield, success;
    int childIndex;
    // Stays empty in the steps that expect no message; it is compared there too, so a stray
    // message fails the step.
    const char* message = "";
};

// Named answers, as the executer reads them.
Step run(float time, int child) { return {time, false, false, true, child}; }
// An answer without a child to run still has to write -1, since expectSteps hands in another
// value.
Step wait(float time) { return {time, false, true, true, -1}; }
Step done(float time) { return {time, true, false, true, -1}; }
// The time is fixed at 1, and a failed call does not use up that frame: the serial test goes on
// with run(1, 0) right after it.
Step failed(const char* message) { return {1.0f, true, false, false, -1, message}; }

// Makes one execute call per step, in order, on the statement as the previous calls left it. The
// checks do not stop the test, so a wrong answer is reported and the later steps still run.
void expectSteps(IAIScriptStatement& statement, std::initializer_list<Step> steps)
{
    int call = 0;
    for (const Step& step : steps) {
        // Each flag starts as the opposite of what is expected, so a statement that leaves one
        // unwritten fails instead of passing by luck.
        bool finished = !step.finished, yield = !step.yield, success = !step.success;
        // 99 is no child index used here. A step that expects 99 therefore says that the statement
        // must leave the index alone, as the subroutine call does.
        int childIndex = 99;
        std::string message;
        statement.execute(finished, yield, success, step.time, childIndex, message);
        // The trace lasts to the end of this loop pass and adds the call number and time to the
        // failures below.
        SCOPED_TRACE("call " + std::to_string(call++) + " at time " + std::to_string(step.time));
        EXPECT_EQ(finished, step.finished);
        EXPECT_EQ(yield, step.yield);
        EXPECT_EQ(success, step.success);
        EXPECT_EQ(childIndex, step.childIndex);
        EXPECT_EQ(message, step.message);
    }
}

// Hands count new children to the flow, which owns and later deletes them. A failed assertion
// leaves this helper only, not the test that called it. With a counter given, each child adds to
// it on deletion.
template <class Flow>
void addChildren(Flow& flow, int count, int* deleted = nullptr)
{
    for (int k = 0; k < count; ++k)
        ASSERT_TRUE(flow.addStatement(new CommandStandIn(deleted)));
}

TEST(ScriptFlows, SerialStartsOneChildPerFrameAndCompletesAfterTheLast)
{
    SFSerial serial;
    EXPECT_EQ(serial.getType(), SFTSerial);
    expectSteps(serial, {failed("Serial statement is empty.")});
    addChildren(serial, 3);
    // A child that took longer than a frame needs no wait: at time 5 the flow goes straight from
    // B, started at 2, to C. Only a return in the frame where the last child started gives a wait,
    // as at 1, 9 and 10.
    expectSteps(serial, {
                            run(1, 0), wait(1), // back from A: B waits for the next frame
                            run(2, 1),
                            run(5, 2), // B took frames 2 to 5
                            done(9),   // C took frames 5 to 9: no index past the last child
                            run(9, 0), // started over in a frame where no child started yet
                            wait(9), run(10, 1), wait(10), run(11, 2), done(11),
                            wait(11), // started over in the frame of its last child
                        });
    // The wait at 11 came after the restart, so the next child is the first one again: waiting
    // does not move the index.
    EXPECT_EQ(serial.getNextChild(), 0u);
}

TEST(ScriptFlows, ParallelHandsOutEveryChildWithoutWaitingAndStartsOverAfterCompleting)
{
    SFParallel parallel;
    expectSteps(parallel, {failed("Parallel statement is empty.")});
    addChildren(parallel, 3);
    // Several children may start in one frame, and the call after done(4) begins anew in that same
    // frame, where a serial flow may have to wait.
    expectSteps(parallel, {run(1, 0), run(1, 1), run(4, 2), done(4), run(4, 0)});
}

TEST(ScriptFlows, IfRunsTheBranchOfItsConditionOnceAndNegateSwapsTheBranches)
{
    SFIf flow;
    expectSteps(flow, {failed("If statement lacks conditional.")});
    // The conditions live on the test's stack: a flow reads them through the pointer at each test
    // and must not delete them.
    AIScriptVariable<bool> condition(true, SVTBool, "c");
    EXPECT_EQ(flow.setConditional(&condition), &flow);
    auto* a = new CommandStandIn;
    auto* b = new CommandStandIn;
    ASSERT_TRUE(flow.addStatement(a));
    ASSERT_TRUE(flow.addStatement(b));
    EXPECT_FALSE(flow.canAddStatement());
    // On the stack on purpose: a refused statement stays with its caller, while an accepted one
    // would be deleted by the flow.
    CommandStandIn third;
    EXPECT_FALSE(flow.addStatement(&third));

    expectSteps(flow, {run(1, 0), done(1), wait(1)}); // again in that frame: tests anew in the next
    condition.value = false;
    expectSteps(flow, {run(2, 1), done(7)}); // the else branch took frames 2 to 7: not run again
    // Negating swaps the two children rather than the test, so a true condition still answers
    // index 0, which is now b.
    EXPECT_EQ(flow.negate(), &flow);
    EXPECT_EQ(flow.getChild(0), b);
    EXPECT_EQ(flow.getChild(1), a);
    condition.value = true;
    expectSteps(flow, {run(8, 0), done(8)});
}

TEST(ScriptFlows, ANegatedIfWithOneBranchCompletesWhenItsBranchIsMissing)
{
    SFIf flow;
    AIScriptVariable<bool> condition(true, SVTBool, "c");
    flow.setConditional(&condition);
    flow.addStatement(new CommandStandIn);
    // The only branch moves from index 0 to index 1 and leaves index 0 empty.
    flow.negate();
    // One branch is enough for the statement to be closed on request, but does not close it by
    // itself.
    EXPECT_TRUE(flow.isCloseable());
    EXPECT_FALSE(flow.isClosed());
    // The condition is true, so the empty index 0 is chosen: the flow completes with success
    // instead of handing out a missing child.
    expectSteps(flow, {done(1)});
    condition.value = false;
    expectSteps(flow, {run(2, 1), done(2)});
}

TEST(ScriptFlows, WhenWaitsForItsConditionAndRunsItsChildOnceInItsLife)
{
    SFWhen when;
    AIScriptVariable<bool> condition(false, SVTBool, "c");
    when.setConditional(&condition);
    when.addStatement(new CommandStandIn);
    expectSteps(when, {wait(1), wait(2)});
    condition.value = true;
    // The child runs in frame 3 and the flow then stays completed. The calls at 4, 5 and 6 answer
    // done whether the condition is true or false, so turning it off and on does not trigger a
    // second run.
    expectSteps(when, {run(3, 0), done(3), done(4)});
    condition.value = false;
    expectSteps(when, {done(5)});
    condition.value = true;
    expectSteps(when, {done(6)});
    EXPECT_TRUE(when.isTriggered());
}

TEST(ScriptFlows, WhileRetestsItsConditionOncePerFrame)
{
    SFWhile loop;
    AIScriptVariable<bool> condition(true, SVTBool, "c");
    AIScriptVariable<int> count(0, SVTInt, "n"), limit(2, SVTInt, "limit");
    // The body: a comparer that clears the condition once the count reaches the limit.
    auto* body = new SVUComparer<int>(SVUCTLess, &count, &limit, &condition);
    loop.setConditional(&condition);
    ASSERT_TRUE(loop.addStatement(body));
    CommandStandIn second;
    EXPECT_FALSE(loop.addStatement(&second)) << "one child only";

    // In frame 1 the count becomes 1, and 1 < 2 leaves the condition true. In frame 2 it becomes
    // 2, and 2 < 2 clears it, yet the loop still answers wait(2): it looks at the condition again
    // only in frame 3, where it completes.
    for (float frame : {1.0f, 2.0f}) {
        expectSteps(loop, {run(frame, 0)});
        ++count.value;
        bool finished, yield, success;
        int childIndex;
        std::string message;
        body->execute(finished, yield, success, frame, childIndex, message);
        expectSteps(loop, {wait(frame)});
    }
    EXPECT_FALSE(condition.value);
    expectSteps(loop, {done(3)});

    SFWhile never;
    AIScriptVariable<bool> no(false, SVTBool, "no");
    // A condition that is false from the start completes the loop at once, without handing out its
    // child.
    never.setConditional(&no)->addStatement(new CommandStandIn);
    expectSteps(never, {done(1)});
}

TEST(ScriptFlows, WhenAndWhileNameWhatTheyLack)
{
    AIScriptVariable<bool> condition(true, SVTBool, "c");
    SFWhen when;
    SFWhile loop;
    // Both parts are absent here, and the conditional is the one reported: it is checked before
    // the child. Failures repeat within frame 1 without turning into a wait.
    expectSteps(when, {failed("When statement lacks conditional.")});
    expectSteps(loop, {failed("While statement lacks conditional.")});
    when.setConditional(&condition);
    loop.setConditional(&condition);
    EXPECT_FALSE(when.isCloseable());
    expectSteps(when, {failed("When statement lacks child statement.")});
    expectSteps(loop, {failed("While statement lacks child statement.")});
}

TEST(ScriptFlows, ConditionalsByNameAreTheActiveScriptsBoolVariables)
{
    SFIf flow;
    flow.addStatement(new CommandStandIn);
    EXPECT_FALSE(flow.setConditional(std::string("c"))) << "no script manager";
    // No call registers the double with the flow; once it is constructed, the lookups below find
    // it.
    ScriptManagerDouble manager;
    AIScript script("s");
    script.addVariable("c", new AIScriptVariable<bool>(true, SVTBool, "c"));
    script.addVariable("f", new AIScriptVariable<float>(1.0f, SVTFloat, "f"));
    manager.activeScript = &script;
    // Three ways to be refused: an unknown name, a variable that is not a bool, and a name that
    // differs only in case. None of them leaves a conditional behind.
    for (const char* refused : {"missing", "f", "C"}) {
        EXPECT_FALSE(flow.setConditional(std::string(refused))) << refused;
        EXPECT_EQ(flow.getConditional(), nullptr);
        EXPECT_FALSE(flow.isCloseable());
    }
    expectSteps(flow, {failed("If statement lacks conditional.")});
    EXPECT_TRUE(flow.setConditional(std::string("c")));
    EXPECT_EQ(flow.getConditional(), script.getVariable("c"));
    EXPECT_TRUE(flow.isCloseable());
}

TEST(ScriptFlows, BuildingAnswersAndChildrenByIndex)
{
    AIScriptVariable<bool> condition(true, SVTBool, "c");
    SFSerial serial;
    SFWhile loop;
    loop.setConditional(&condition);
    EXPECT_FALSE(serial.addStatement(nullptr));
    addChildren(serial, 1);
    // A serial flow needs two children before it may close; from then on it counts as closed and
    // still accepts more.
    EXPECT_FALSE(serial.isCloseable());
    addChildren(serial, 1);
    EXPECT_TRUE(serial.isCloseable() && serial.isClosed() && serial.canAddStatement());
    auto* body = new CommandStandIn;
    loop.addStatement(body);
    EXPECT_TRUE(loop.isClosed());
    EXPECT_FALSE(loop.canAddStatement());

    // The index passed to getFirstChildAndIndex is output only: the 5 is overwritten with 0.
    int index = 5;
    EXPECT_EQ(serial.getFirstChildAndIndex(index), serial.getChild(0));
    EXPECT_EQ(index, 0);
    // getNextChildAndIndex returns the child at the index it is given and moves the index on, 1 to
    // 2. Past the last child it returns null and sets -1.
    index = 1;
    EXPECT_EQ(serial.getNextChildAndIndex(index), serial.getChild(1));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(serial.getNextChildAndIndex(index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(serial.getChild(2), nullptr);

    // A flow with a single child answers -1 along with its first child, as there is none to go on
    // to.
    EXPECT_EQ(loop.getFirstChildAndIndex(index), body);
    EXPECT_EQ(index, -1);
    index = 0;
    EXPECT_EQ(loop.getNextChildAndIndex(index), body);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(loop.getNextChildAndIndex(index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST(ScriptFlows, FlowsDeleteTheStatementsTheyOwn)
{
    // Outlives the block below, at whose end the flows are destroyed and their children count
    // themselves: 2 of the if, 3 of the parallel and 1 of the when make 6.
    int deleted = 0;
    {
        SFIf flow;
        flow.addStatement(new CommandStandIn(&deleted));
        flow.addStatement(new CommandStandIn(&deleted));
        SFParallel parallel;
        addChildren(parallel, 3, &deleted);
        SFWhen when;
        when.addStatement(new CommandStandIn(&deleted));
    }
    EXPECT_EQ(deleted, 6);
}

// A subroutine named Patrol, whose script has one root statement, together with the call statement
// under test. The call is declared after the script and the manager, so it is destroyed before
// them.
class CallFlow : public ::testing::Test {
protected:
    CallFlow()
    {
        sub.setStatement(root);
        manager.addSubroutine("Patrol", &sub);
    }

    AIScript sub{"patrolScript"};
    CommandStandIn* root = new CommandStandIn(&deleted); // the script's
    int deleted = 0;
    ScriptManagerDouble manager;
    SFCallSubroutine call;
    std::string message;
};

TEST_F(CallFlow, SetSubroutineFindsTheSubroutineWithoutRegardToCase)
{
    EXPECT_EQ(call.getType(), SFTCall);
    // A failed lookup is told through the message alone, and the call stays incomplete.
    call.setSubroutine("nothing", message);
    EXPECT_EQ(message, "ERROR: Subroutine nothing does not exist.");
    EXPECT_FALSE(call.isCloseable());
    call.setSubroutine("PATROL", message);
    EXPECT_EQ(message, "Call for subroutine PATROL successfully created.");
    EXPECT_TRUE(call.isCloseable() && call.isClosed());
    // A call takes no children of its own. The refused root remains the script's.
    EXPECT_FALSE(call.addStatement(root));
    EXPECT_EQ(call.getChild(0), nullptr);
}

TEST_F(CallFlow, CallsRunTheSubroutineOnTheFlowsStackFilledFromItsRoot)
{
    call.setSubroutine("patrol", message);
    using Answer = ScriptManagerDouble::Answer;
    // The fields are finished, yield, success and message; the last one makes the double empty the
    // stack it was handed.
    manager.answer = Answer{false, true, true, "", false};
    expectSteps(call, {{1, false, true, true, 99}}); // the subroutine yields: so does the call
    manager.answer = Answer{true, false, false, "sub failed", true};
    expectSteps(call, {{2, true, false, false, 99, "sub failed"}});
    manager.answer = Answer{};
    // A default answer is a plain success, which the call passes on with the index still
    // untouched.
    expectSteps(call, {{3, true, false, true, 99}});

    ASSERT_EQ(manager.calls.size(), 3u);
    // The stack is filled with the root when it is empty and otherwise left as it is. So the
    // second call gets the same single entry, not a second root on top.
    const std::vector<IAIScriptStatement*> fromRoot{root};
    EXPECT_EQ(manager.calls[0].subroutine, manager.getSubroutine("patrol"));
    EXPECT_EQ(manager.calls[0].stack, fromRoot);
    EXPECT_EQ(manager.calls[1].stack, fromRoot) << "kept between calls";
    EXPECT_EQ(manager.calls[2].stack, fromRoot) << "refilled after the failed call emptied it";
    EXPECT_EQ(manager.calls[2].time, 3.0f);
}

TEST_F(CallFlow, WithoutAManagerOrASubroutineNothingIsCalled)
{
    // Without a subroutine the call finishes without success and gives no message.
    expectSteps(call, {{1, true, false, false, 99}});
    EXPECT_TRUE(manager.calls.empty());
    call.setSubroutine("patrol", message);
    {
        // Swapped out for the step: scripts do not run without a manager.
        IAIScriptManager* saved = IAIScriptManager::m_instance;
        IAIScriptManager::m_instance = nullptr;
        // Without a manager the call finishes with success instead. A failed check here does not
        // return, so the instance is put back in any case.
        expectSteps(call, {{2, true, false, true, 99}});
        IAIScriptManager::m_instance = saved;
    }
    EXPECT_TRUE(manager.calls.empty());
}

TEST_F(CallFlow, TheCallStackIsTheSubroutinesNotTheFlows)
{
    {
        SFCallSubroutine other;
        other.setSubroutine("patrol", message);
        expectSteps(other, {{1, true, false, true, 99}});
    }
    // The flow is gone although its call stack held the root. The statements on that stack are
    // borrowed, and deleting them here would take the root from the script.
    EXPECT_EQ(deleted, 0);
}

} // namespace
