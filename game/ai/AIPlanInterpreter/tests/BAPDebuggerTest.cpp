// The plan debugger: which registrations fire and at what level, the
// stack's pop of the top, and the debugger the bots get from this library.
#include <string>

#include <gtest/gtest.h>

#include "InterpreterFixture.h"
#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"
#include "game/ai/AIPlanInterpreter/BAPDebugger.h"

namespace interpretertest {
namespace {

TEST(BAPDebugger, RegistrationsFireByPlaceBotAndLevel)
{
    std::string log;
    TypedStatement any(BAPSTIdle, 'a', &log);
    TypedStatement seven(BAPSTIdle, 's', &log);
    TypedStatement unregistered(BAPSTIdle, 'u', &log);
    BAPDebugger debugger;
    EXPECT_EQ(debugger.getDebugLevel(), 3);
    EXPECT_EQ(debugger.getImplementation(), 1);

    debugger.addDebugStatement(1, &any, 0, -1);
    debugger.addDebugStatement(5, &any, 0, 9);  // a second registration is ignored
    debugger.addDebugStatement(5, &seven, 1, 7);
    debugger.addDebugStatement(5, &unregistered, 2, -1); // no such place

    struct Case {
        TypedStatement* statement;
        int level, place, botId;
        const char* expected;
    };
    const Case cases[] = {
        {&any, 2, 0, 4, "d1"},          // least of 3, 2 and the cap 1
        {&any, 2, 0, 9, "d1"},          // any bot
        {&any, 2, 1, 4, ""},            // registered before, not after
        {&seven, 2, 1, 7, "d2"},
        {&seven, 4, 1, 7, "d3"},        // the debugger's own level caps it
        {&seven, 2, 1, 8, ""},          // another bot
        {&seven, 2, 0, 7, ""},
        {&unregistered, 3, 0, 1, ""},
        {&unregistered, 3, 2, 1, ""},
    };
    for (const Case& c : cases) {
        log.clear();
        debugger.debug(c.level, c.statement, c.place, c.botId);
        EXPECT_EQ(log, c.expected) << c.statement->tag << " level " << c.level << " place " << c.place << " bot "
                                   << c.botId;
    }
    debugger.setDebugLevel(0);
    log.clear();
    debugger.debug(2, &seven, 1, 7);
    EXPECT_EQ(log, "d0");

    debugger.pushStatement(&any);
    debugger.clear();
    log.clear();
    debugger.debug(3, &any, 0, 1);
    EXPECT_EQ(log, "") << "clear forgets the registrations";
    EXPECT_TRUE(debugger.getStack().empty());
}

TEST(BAPDebugger, PopRemovesTheTopWhateverIsNamed)
{
    std::string log;
    TypedStatement a(BAPSTIdle, 'a', &log), b(BAPSTIdle, 'b', &log), c(BAPSTIdle, 'c', &log);
    BAPDebugger debugger;
    EXPECT_FALSE(debugger.popStatement(&a)) << "empty stack";
    debugger.pushStatement(&a);
    debugger.pushStatement(&b);
    EXPECT_FALSE(debugger.popStatement(&c)) << "not on the stack";
    EXPECT_EQ(debugger.getStack().size(), 2u);
    EXPECT_TRUE(debugger.popStatement(&a));
    EXPECT_EQ(debugger.getStack(), std::list<BAPStatement*>{&a}) << "the top went, not the one named";
    debugger.clearStack();
    EXPECT_TRUE(debugger.getStack().empty());
}

TEST_F(InterpreterTest, BotsGetTheirDebuggerFromThisLibrary)
{
    bot->enableBotScriptDebugger(false); // none yet: nothing happens
    EXPECT_EQ(bot->getDebugger(), nullptr);
    bot->enableBotScriptDebugger(true);
    BAPDebugger* first = bot->getDebugger();
    ASSERT_NE(first, nullptr);
    TypedStatement statement(BAPSTIdle, 's', &log);
    first->addDebugStatement(3, &statement, 0, -1);
    bot->enableBotScriptDebugger(true);
    EXPECT_EQ(bot->getDebugger(), first) << "an existing debugger stays";
    first->pushStatement(&statement);
    BBPPattern::clearPlanState(bot.get()); // a pattern dropping its plan clears the debugger too
    EXPECT_TRUE(first->getStack().empty());
    log.clear();
    first->debug(3, &statement, 0, 1);
    EXPECT_EQ(log, "") << "the registrations went with the plan";
    bot->enableBotScriptDebugger(false);
    EXPECT_EQ(bot->getDebugger(), nullptr);
}

} // namespace
} // namespace interpretertest
