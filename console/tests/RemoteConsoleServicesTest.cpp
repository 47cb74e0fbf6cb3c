// The console services of the remote administration, driven directly: lines
// run on their console, keys typed into its editor, pushed info lines.

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "console/OldConsole.h"
#include "console/RemoteConsoleServices.h"

using namespace vorn::mox2::io;

using Strings = std::list<std::string>;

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
