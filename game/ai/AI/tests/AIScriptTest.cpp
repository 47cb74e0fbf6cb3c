#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIDoubles.h"
#include "ScriptDoubles.h"
#include "game/ai/AI/script/AIScript.h"

using namespace aitest;
using namespace vorn::qz::ai;
using vorn::mox2::Vec3;

namespace {

// A variable that counts its deletion.
template <class T>
class CountedVariable : public AIScriptVariable<T> {
public:
    CountedVariable(const T& value, ScriptVariableType type, const std::string& name, int& deleted)
        : AIScriptVariable<T>(value, type, name), m_deleted(deleted)
    {
    }
    ~CountedVariable() override { ++m_deleted; }

private:
    // A reference to the test's own int, which must be declared before the script: locals die in
    // reverse order, and the script's end still writes here.
    int& m_deleted;
};

// An updater of the time kind that is done after one execute() and counts its deletion in the
// test's int.
class CountedUpdater : public IAIScriptVariableUpdater {
public:
    explicit CountedUpdater(int& deleted) : IAIScriptVariableUpdater(SVUTTime), m_deleted(deleted) {}
    ~CountedUpdater() override { ++m_deleted; }
    void execute(bool& finished, bool& yield, bool& success, float, int&, std::string&) override
    {
        finished = yield = success = true;
    }

private:
    int& m_deleted;
};

struct Answers {
    int statementType;
    bool closeable, closed, canAdd;
};

// The braces fill the fields in order, so these calls must follow the struct; two swapped bools
// would still compile.
Answers answersOf(IAIScriptStatement& s) { return {s.getStatementType(), s.isCloseable(), s.isClosed(), s.canAddStatement()}; }

void expectNoChildren(IAIScriptStatement& s)
{
    // 7 is neither a child's index here nor -1, so the check below proves that the call wrote to
    // it.
    int index = 7;
    EXPECT_EQ(s.getFirstChildIndex(), -1);
    EXPECT_EQ(s.getChild(0), nullptr);
    EXPECT_EQ(s.getFirstChildAndIndex(index), nullptr);
    EXPECT_EQ(index, -1);
    // Set again, because the -1 left by the first call would hide a second call that writes
    // nothing.
    index = 7;
    EXPECT_EQ(s.getNextChildAndIndex(index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST(AIScriptStatements, CommandTakesNoChildAndClosesOnlyWithABot)
{
    CommandStandIn command;
    EXPECT_EQ(command.getWeight(), 100.0f);
    EXPECT_FALSE(command.hasBreakPoint());
    Answers a = answersOf(command);
    EXPECT_EQ(a.statementType, 0);
    EXPECT_FALSE(a.closeable);
    EXPECT_FALSE(a.closed);
    EXPECT_FALSE(a.canAdd);

    AIScriptVariable<ScriptBot> bot(ScriptBot::fromId(3), SVTBot, "b");
    command.addBot(&bot);
    EXPECT_TRUE(command.isCloseable());
    EXPECT_FALSE(command.isClosed());

    CommandStandIn child;
    EXPECT_FALSE(command.addStatement(&child)); // not adopted: the stack one still owns it
    expectNoChildren(command);
}

TEST(AIScriptStatements, UpdaterIsClosedAtOnceAndFlowStartsBeforeAnyTime)
{
    int deleted = 0;
    CountedUpdater updater(deleted);
    Answers a = answersOf(updater);
    EXPECT_EQ(a.statementType, 2);
    EXPECT_TRUE(a.closeable);
    EXPECT_TRUE(a.closed);
    EXPECT_FALSE(a.canAdd);
    EXPECT_EQ(updater.getType(), SVUTTime);
    CommandStandIn child;
    EXPECT_FALSE(updater.addStatement(&child));
    expectNoChildren(updater);

    FlowStandIn flow(1);
    EXPECT_EQ(flow.getStatementType(), 1);
    EXPECT_EQ(flow.getLastExecutionTime(), -1e9f);
    // Game time 0 is later than a flow's start.
    EXPECT_LT(flow.getLastExecutionTime(), 0.0f);
}

// The comparer's answer for each operation; 6 leaves the result alone.
template <class T>
void expectComparer(T left, T right, const std::vector<int>& expected)
{
    // 0 to 5 follow the columns of the table in the next test, and 6 is one past the last
    // operation. expected is indexed with type, so it needs seven entries.
    for (int type = 0; type <= 6; ++type) {
        // The tag is SVTInt for float and bool as well; the comparison goes by T, not by the tag.
        AIScriptVariable<T> a(left, SVTInt, "a"), b(right, SVTInt, "b");
        // Starts true, so a 0 in a row proves a write, while the last column's 1 means the value
        // was left as it was.
        AIScriptVariable<bool> result(true, SVTBool, "r");
        SVUComparer<T> comparer(static_cast<SVUCompareType>(type), &a, &b, &result);
        bool finished = false, yield = false, success = false;
        int child = 5;
        std::string message = "before";
        comparer.execute(finished, yield, success, 1.0f, child, message);
        SCOPED_TRACE(type);
        EXPECT_TRUE(finished && !yield && success);
        EXPECT_EQ(result.value, expected[type] != 0);
        EXPECT_EQ(message, type == 6 ? "Unknown comparetype in comparer." : "before");
        EXPECT_EQ(comparer.getType(), SVUTComparer);
    }
}

TEST(AIScriptComparer, EachOperationByValueKind)
{
    //                      <  >  <= >= == != ?
    expectComparer<int>(-1, 1, {1, 0, 1, 0, 0, 1, 1});
    expectComparer<int>(4, 4, {0, 0, 1, 1, 1, 0, 1});
    // As a signed int 0xFFFFFFFF would be -1 and smaller than 1, like the first row; as unsigned
    // it is the larger.
    expectComparer<unsigned int>(0xFFFFFFFFu, 1u, {0, 1, 0, 1, 0, 1, 1});
    expectComparer<float>(0.5f, 0.25f, {0, 1, 0, 1, 0, 1, 1});
    expectComparer<bool>(false, true, {1, 0, 1, 0, 0, 1, 1});
}

TEST(AIScriptComparer, BotsCompareByTheBotStillInTheGame)
{
    BotManagerDouble manager;
    manager.add(1);
    manager.add(1);
    const ScriptBot first(manager.bots[0].get()), second(manager.bots[1].get()), none;
    EXPECT_EQ(first.get(), manager.bots[0].get());
    EXPECT_EQ(ScriptBot(nullptr).getId(), ScriptBot::kNone);

    auto equal = [](ScriptBot l, ScriptBot r) {
        AIScriptVariable<ScriptBot> a(l, SVTBot, "a"), b(r, SVTBot, "b");
        AIScriptVariable<bool> result(false, SVTBool, "r");
        SVUComparer<ScriptBot> comparer(SVUCTEqual, &a, &b, &result);
        bool f, y, s;
        int c = 0;
        std::string m;
        comparer.execute(f, y, s, 0.0f, c, m);
        return result.value;
    };
    EXPECT_TRUE(equal(first, first));
    EXPECT_TRUE(equal(none, none));
    EXPECT_FALSE(equal(first, second));
    EXPECT_FALSE(equal(first, none));

    // Removed from the game, the second bot reads as none.
    manager.bots.pop_back();
    // second itself was not touched: get() looks the bot up anew, so a ScriptBot may be kept past
    // the bot's removal, but its user must expect null.
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_TRUE(equal(second, none));
    EXPECT_FALSE(equal(second, first));
}

TEST(AIScriptModel, VariablesByExactNameFirstOneKept)
{
    int deleted = 0;
    AIScript script("Main");
    auto* x = new CountedVariable<int>(1, SVTInt, "x", deleted);
    script.addVariable("x", x);
    // addVariable takes ownership even of a duplicate: it deletes the second object at once, so
    // the pointer must not be used after the call.
    script.addVariable("x", new CountedVariable<int>(2, SVTInt, "x", deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(script.getVariable("x"), x);
    EXPECT_EQ(x->value, 1);

    // Names are case-sensitive: X is added beside x, and with another type.
    auto* upper = new CountedVariable<float>(0.5f, SVTFloat, "X", deleted);
    script.addVariable("X", upper);
    EXPECT_EQ(script.getVariable("X"), upper);
    EXPECT_EQ(script.getVariable("y"), nullptr);
}

TEST(AIScriptModel, ScriptDeletesTreeUpdatersAndVariables)
{
    int statements = 0, updaters = 0, variables = 0;
    {
        // The inner scope ends the script's life, so the counts below are read after its
        // destructor has run.
        AIScript script("s");
        // Given 2, the root takes two commands and then answers that it can add no more.
        auto* root = new FlowStandIn(2);
        EXPECT_TRUE(root->addStatement(new CommandStandIn(&statements)));
        EXPECT_TRUE(root->addStatement(new CommandStandIn(&statements)));
        EXPECT_FALSE(root->canAddStatement());
        script.setStatement(root);
        script.addGlobalUpdater(new CountedUpdater(updaters));
        script.addGlobalUpdater(new CountedUpdater(updaters));
        script.addVariable("a", new CountedVariable<bool>(true, SVTBool, "a", variables));
        EXPECT_EQ(script.getStatement(), root);
        EXPECT_EQ(script.globalUpdatersEnd() - script.globalUpdatersBegin(), 2);
    }
    EXPECT_EQ(statements, 2);
    EXPECT_EQ(updaters, 2);
    EXPECT_EQ(variables, 1);
}

TEST(AIScriptSubroutine, InitiatesEachKindByItsOwnValue)
{
    BotManagerDouble manager;
    for (int i = 0; i < 3; ++i)
        manager.add(1);
    AIScript script("sub");
    script.addVariable("b", new AIScriptVariable<bool>(false, SVTBool, "b"));
    script.addVariable("bot", new AIScriptVariable<ScriptBot>(ScriptBot(), SVTBot, "bot"));
    script.addVariable("f", new AIScriptVariable<float>(0.0f, SVTFloat, "f"));
    script.addVariable("h", new AIScriptVariable<unsigned int>(kNoHandle, SVTInformation, "h"));
    script.addVariable("i", new AIScriptVariable<int>(0, SVTInt, "i"));
    script.addVariable("v", new AIScriptVariable<Vec3>(Vec3(), SVTVec3, "v"));
    AIScriptSubroutine sub("Sub", &script);

    // Shared by the six calls and still empty after them, so none of them reported an error.
    std::string message;
    AIScriptVariable<bool> b(true, SVTBool, "src");
    AIScriptVariable<ScriptBot> bot(ScriptBot(manager.bots[2].get()), SVTBot, "src");
    AIScriptVariable<float> f(2.5f, SVTFloat, "src");
    AIScriptVariable<unsigned int> h(0x10002u, SVTInformation, "src");
    AIScriptVariable<int> i(-7, SVTInt, "src");
    AIScriptVariable<Vec3> v(Vec3(1, 2, 3), SVTVec3, "src");
    // The target is found by the second argument; the source's own name, src, plays no part in a
    // copy that succeeds.
    sub.initiateVariable(&b, "b", message);
    sub.initiateVariable(&bot, "bot", message);
    sub.initiateVariable(&f, "f", message);
    sub.initiateVariable(&h, "h", message);
    sub.initiateVariable(&i, "i", message);
    sub.initiateVariable(&v, "v", message);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(static_cast<AIScriptVariable<bool>*>(script.getVariable("b"))->value);
    EXPECT_EQ(static_cast<AIScriptVariable<ScriptBot>*>(script.getVariable("bot"))->value.get(),
              manager.bots[2].get());
    EXPECT_EQ(static_cast<AIScriptVariable<float>*>(script.getVariable("f"))->value, 2.5f);
    EXPECT_EQ(static_cast<AIScriptVariable<unsigned int>*>(script.getVariable("h"))->value, 0x10002u);
    EXPECT_EQ(static_cast<AIScriptVariable<int>*>(script.getVariable("i"))->value, -7);
    const Vec3& copied = static_cast<AIScriptVariable<Vec3>*>(script.getVariable("v"))->value;
    EXPECT_EQ(copied.x, 1.0f);
    EXPECT_EQ(copied.y, 2.0f);
    EXPECT_EQ(copied.z, 3.0f);
}

TEST(AIScriptSubroutine, RefusesMissingMismatchedAndUnknownVariables)
{
    AIScript script("sub");
    script.addVariable("i", new AIScriptVariable<int>(4, SVTInt, "i"));
    // Declared Int but holding a float: the copy goes by the real value.
    script.addVariable("odd", new AIScriptVariable<float>(1.0f, SVTInt, "odd"));
    AIScriptSubroutine sub("Sub", &script);
    AIScriptVariable<float> f(9.0f, SVTFloat, "src");
    AIScriptVariable<int> i(5, SVTInt, "src");

    std::string message;
    sub.initiateVariable(&f, "missing", message);
    EXPECT_EQ(message, "ERROR: Script sub does not define var missing.");
    // The tags differ, SVTFloat against SVTInt, so nothing is copied and i keeps 4. The first name
    // in the message is the source's.
    sub.initiateVariable(&f, "i", message);
    EXPECT_EQ(message, "ERROR: Script src is not of the same type as i.");
    // Both tags are SVTInt, so the tag check passes; the real type float then does not fit the int
    // source, and odd keeps 1.0.
    sub.initiateVariable(&i, "odd", message);
    EXPECT_EQ(message, "ERROR: Unknown variable type of variable: odd.");
    EXPECT_EQ(static_cast<AIScriptVariable<int>*>(script.getVariable("i"))->value, 4);
    EXPECT_EQ(static_cast<AIScriptVariable<float>*>(script.getVariable("odd"))->value, 1.0f);
}

TEST(AIScriptSubroutine, ResetCallStackStartsFromTheRoot)
{
    AIScript script("sub");
    AIScriptSubroutine sub("Sub", &script);
    CommandStandIn other;
    // Two entries, to show that the whole stack is dropped and not just its top.
    std::vector<IAIScriptStatement*> stack{&other, &other};
    sub.resetCallStack(stack);
    EXPECT_TRUE(stack.empty()); // no root yet: nothing to run

    auto* root = new CommandStandIn;
    script.setStatement(root);
    // A stack in use is replaced, not added to: {other} becomes {root}.
    stack = {&other};
    sub.resetCallStack(stack);
    EXPECT_EQ(stack, std::vector<IAIScriptStatement*>{root});
}

} // namespace
