// What a script may take: the archive permission of the run it came with,
// a bounded amount of work per top-level run, bounded values, and errors
// that reach the debug channel.

#include "ConsoleTestSupport.h"

#include <algorithm>

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using namespace vorn::mox2::io::testing;

using Lines = std::vector<std::string>;

TEST_F(ConsoleTest, ArchivePermissionEndsWithItsRun)
{
    console.setAccess(fullAccess);
    files.archived = {"arc.con", "last.con"};
    files.files["arc.con"] = "Archived.record a\nrun disk.con\nArchived.record c\n";
    files.files["disk.con"] = "Archived.record b\n";
    files.files["last.con"] = "Archived.record d\n";
    EXPECT_TRUE(console.run("arc.con"));
    EXPECT_TRUE(console.run("last.con"));
    // The disk script gets no permission, and does not take it from the
    // rest of the archive script that ran it.
    EXPECT_EQ(commandLog().calls, (std::vector<std::string>{"a", "c", "d"}));
    // A typed line after the archive script has none, even with full access.
    EXPECT_EQ(typed("Archived.record t"), "Unauthorized method!");
    files.files["disk.con"] = "run last.con\nArchived.record e\n";
    EXPECT_TRUE(console.run("disk.con"));
    EXPECT_EQ(commandLog().calls.back(), "d");
    EXPECT_EQ(commandLog().calls.size(), 4u);
}

TEST_F(ConsoleTest, LineBudgetStopsThreeNestedEndlessLoops)
{
    console.setLineBudget(1500);
    const Lines out = script("while 1\nwhile 1\nwhile 1\nTest.record x\nendWhile\nendWhile\nendWhile\necho after\n");
    // Reported once, where it ran out, and nothing after it runs.
    ASSERT_EQ(out.size(), 2u) << ::testing::PrintToString(out);
    EXPECT_EQ(out[0].rfind("Error t.con (7): ", 0), 0u) << out[0];
    EXPECT_EQ(out[1], "Error t.con: Run stopped after 1500 executed lines at t.con(7)!");
    EXPECT_LT(commandLog().calls.size(), 1500u);
    EXPECT_EQ(console.getDepth(), 0);
    // The next top-level run has the whole budget again.
    EXPECT_EQ(script("echo again\n"), Lines{"Echo: again"});
}

TEST_F(ConsoleTest, LineBudgetStopsAScriptThatRunsItselfTwice)
{
    console.setLineBudget(5000);
    files.files["twice.con"] = "Test.record x\nrun twice.con\nrun twice.con\n";
    std::string result;
    EXPECT_TRUE(console.run("twice.con", false, "", "", "", "", "", "", "", "", result));
    const auto& history = console.getOutputHistory();
    const auto stopped = std::count_if(history.begin(), history.end(), [](const std::string& line) {
        return line.find("Run stopped after 5000 executed lines at twice.con(") != std::string::npos;
    });
    EXPECT_EQ(stopped, 1);
    // Sent to the debug channel even after many other errors of the run.
    ASSERT_FALSE(warnings().empty());
    EXPECT_NE(warnings().back().find("Run stopped after 5000 executed lines at twice.con("), std::string::npos);
    EXPECT_LE(commandLog().calls.size(), 5000u);
    EXPECT_EQ(console.getDepth(), 0);
    EXPECT_EQ(console.getWorkingFile(), "");
}

TEST_F(ConsoleTest, ValuesAreCapped)
{
    // A typed line doubles a variable until the cap refuses it.
    typed("var v_a = " + std::string(64, 'a'));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(typed("echo v_a v_a -> v_a").size(), 128u << i);
    EXPECT_EQ(typed("echo v_a v_a -> v_a"), "Result longer than 65536 bytes refused!");
    std::string value;
    ASSERT_TRUE(console.exchangeVariable("v_a", value));
    EXPECT_EQ(value.size(), OldConsole::kMaxValueLength);

    // A command's result, and an argument substituted from a long constant.
    console.addVariable("v_h", std::string(40000, 'h'));
    console.addVariable("v_r", "kept");
    EXPECT_EQ(statement("Test.join v_h v_h -> v_r"),
              (std::pair<int, std::string>{2, "Result longer than 65536 bytes refused!"}));
    ASSERT_TRUE(console.exchangeVariable("v_r", value));
    EXPECT_EQ(value, "kept");
    console.addConstant("c_big", std::string(OldConsole::kMaxValueLength + 1, 'c'));
    EXPECT_EQ(statement("echo c_big"), (std::pair<int, std::string>{2, "Argument 0 longer than 65536 bytes!"}));

    // The output history keeps the start of a long line.
    console.output(std::string(10000, 'z') + "\nshort");
    const auto& history = console.getOutputHistory();
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2], std::string(OldConsole::kMaxOutputLineLength, 'z'));
    EXPECT_EQ(history.back(), "short");
}

TEST_F(ConsoleTest, ScriptErrorsGoToTheDebugChannel)
{
    files.files["inner.con"] = "var v_secret = hunter2\nv_secret 1\n";
    script("echo fine\n\nFoo\nrun inner.con\nif 1\nwhile v_missing\nendIf\n");
    typed("Foo"); // a typed line is no script
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Script error in t.con(2): Wrong syntax!",
                                                    "Script error in inner.con(2): Wrong syntax!",
                                                    "Script error in t.con(5): Unknown variable v_missing!"}));

    // A broken line in a loop does not flood the log.
    warnings().clear();
    script("if 1\nwhile 1\nFoo\nendWhile\n");
    ASSERT_EQ(warnings().size(), static_cast<std::size_t>(OldConsole::kMaxReportedErrors) + 1);
    EXPECT_EQ(warnings().back(), "More than 100 script errors in this run; no more are reported");
}
