// The console services of the remote administration, driven directly: lines
// run on their console, keys typed into its editor, pushed info lines.

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "ConsoleTestSupport.h"
#include "console/OldConsole.h"
#include "console/RemoteConsoleServices.h"

using namespace vorn::mox2::io;

using Strings = std::list<std::string>;
using RemoteLines = vorn::mox2::io::testing::ConsoleTest;
using vorn::mox2::io::testing::warnings;

TEST(ConsoleMessageService, AnswersOneStringPerLineInOrder)
{
    OldConsole console;
    ConsoleMessageServer service(&console, "ConsoleMessage");
    Strings message{"echo one", "Nothing.here", "var v_x = 3", "echo v_x"};
    Strings reply;
    EXPECT_TRUE(service.handleMessage(message, reply));
    EXPECT_EQ(reply, (Strings{"one", "Unauthorized method!", "", "3"}));

    Strings empty;
    reply.clear();
    EXPECT_TRUE(service.handleMessage(empty, reply));
    EXPECT_TRUE(reply.empty());
}

// The administrator who typed a value that is refused reads why; the
// server's log has it too.
TEST_F(RemoteLines, AnswerWhatTheirCommandsRefused)
{
    ConsoleMessageServer lines(&console, "ConsoleMessage");
    Strings message{"Test.value 7", "Test.value abc", "Test.value", "Test.add 2 x", "Test.add 2 3"};
    Strings reply;
    EXPECT_TRUE(lines.handleMessage(message, reply));
    const std::string unread = "Test.value: argument 1 \"abc\" does not read as int; it keeps its last value";
    ASSERT_EQ(reply.size(), 5u);
    auto answer = reply.begin();
    EXPECT_EQ(*answer++, "");
    EXPECT_EQ(*answer++, unread);
    EXPECT_EQ(*answer++, "7");
    // A result and the refusal behind it, one string (the sum with the
    // argument's last value, whatever an earlier test left).
    const std::string added = *answer++;
    const size_t refusal = added.find("\nTest.add: argument 2 \"x\" does not read as int; it keeps its last value");
    EXPECT_NE(refusal, std::string::npos) << added;
    EXPECT_EQ(added.find('\n'), refusal) << added;
    EXPECT_GT(refusal, 0u) << added;
    EXPECT_EQ(*answer++, "5"); // nothing left over from the lines before
    ASSERT_EQ(warnings().size(), 2u);
    EXPECT_EQ(warnings()[0], unread);

    // Typed key by key at the remote terminal: the refusal follows the output.
    ConsoleRunServer keys(&console, "ConsoleRun");
    Strings typed;
    for (const char c : std::string("Test.value x\r")) {
        Strings key{std::string(1, c)};
        typed.clear();
        keys.handleMessage(key, typed);
    }
    ASSERT_FALSE(typed.empty());
    EXPECT_NE(typed.back().find("\"x\" does not read as int"), std::string::npos) << typed.back();

    // Outside a remote line nothing is answered, and the log still has it.
    std::string result;
    console.executeLine("Test.value y\n", result, false, false, false, false, false);
    EXPECT_EQ(result, "");
    EXPECT_EQ(warnings().size(), 4u);
}

TEST(ConsoleMessageService, OneWayRunsTheLinesWithoutReply)
{
    OldConsole console;
    ConsoleMessageServer service(&console, "ConsoleMessage");
    Strings message{"var v_y = 7"};
    EXPECT_TRUE(service.handleMessage(message));
    Strings ask{"echo v_y"};
    Strings reply;
    service.handleMessage(ask, reply);
    EXPECT_EQ(reply, Strings{"7"});
}

TEST(ConsoleRunService, TypesOneKeyPerRequestAndReturnsEditLineAndOutput)
{
    OldConsole console;
    ConsoleRunServer service(&console, "ConsoleRun");
    auto key = [&](Strings message) {
        Strings reply;
        EXPECT_TRUE(service.handleMessage(message, reply));
        return reply;
    };
    key({""}); // drop whatever the console printed before
    for (const char* typed : {"e", "c", "h", "o", " "})
        key({typed});
    EXPECT_EQ(key({"hxyz"}), Strings{"echo h"}); // only the first character counts
    EXPECT_EQ(key({"i", "ignored"}), Strings{"echo hi"});

    const Strings executed = key({std::string(1, '\r')});
    ASSERT_GE(executed.size(), 2u);
    EXPECT_EQ(executed.front(), "");
    bool sawOutput = false;
    for (const std::string& line : executed)
        sawOutput = sawOutput || line.find("hi") != std::string::npos;
    EXPECT_TRUE(sawOutput);

    // No key at all, or an empty string: nothing typed, no repeated output.
    EXPECT_EQ(key({}), Strings{""});
    EXPECT_EQ(key({""}), Strings{""});
    Strings oneWay{"x"};
    EXPECT_FALSE(service.handleMessage(oneWay));
    EXPECT_EQ(key({""}), Strings{""});
}

TEST(ConsoleInfoService, PushesPendingLinesOnceWhileActive)
{
    OldConsole console;
    ConsoleInfoServer service(&console, "ConsoleInfo");
    EXPECT_FALSE(service.isActive());
    service.setEnabled(true);
    EXPECT_FALSE(service.isActive()); // nobody connected
    service.setConnectionCount(1);
    EXPECT_TRUE(service.isActive());

    service.getPending().push_back("Msg : hello");
    service.getPending().push_back("player: hi");
    Strings out{"reply"};
    EXPECT_TRUE(service.getMessageToSend(out));
    EXPECT_EQ(out, (Strings{"reply", "Msg : hello", "player: hi"}));
    EXPECT_TRUE(service.handleUpdate());
    out.clear();
    service.getMessageToSend(out);
    EXPECT_TRUE(out.empty());

    Strings message{"anything"};
    Strings reply;
    EXPECT_TRUE(service.handleMessage(message, reply));
    EXPECT_TRUE(reply.empty());
}
