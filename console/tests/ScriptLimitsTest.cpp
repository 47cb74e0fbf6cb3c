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

TEST_F(ConsoleTest, AScriptThatRunsItselfTwiceStops)
{
    // With the real limits the run count ends it; with a small line budget
    // the lines its runs cost do.
    struct Case {
        long lineBudget;
        const char* message;
        std::size_t maxRecords;
    };
    const Case cases[] = {
        {OldConsole::kLineBudget, "Run stopped after 10000 script runs at twice.con(3)!", 10'000},
        {5000, "Run stopped after 5000 executed lines at twice.con(", 5000 / OldConsole::kRunLineCost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        OldConsole fresh;
        fresh.setLineBudget(c.lineBudget);
        files.opened.clear();
        commandLog() = CommandLog();
        warnings().clear();
        files.files["twice.con"] = "Test.record x\nrun twice.con\nrun twice.con\n";
        std::string result;
        EXPECT_TRUE(fresh.run("twice.con", false, "", "", "", "", "", "", "", "", result));
        const auto& history = fresh.getOutputHistory();
        const auto stopped = std::count_if(history.begin(), history.end(), [&](const std::string& line) {
            return line.find(c.message) != std::string::npos;
        });
        EXPECT_EQ(stopped, 1);
        // Sent to the debug channel even after many other errors of the run.
        ASSERT_FALSE(warnings().empty());
        EXPECT_NE(warnings().back().find(c.message), std::string::npos) << warnings().back();
        EXPECT_LE(files.opened.size(), static_cast<std::size_t>(OldConsole::kMaxScriptRuns) + 1);
        EXPECT_LE(commandLog().calls.size(), c.maxRecords);
        EXPECT_EQ(fresh.getDepth(), 0);
        EXPECT_EQ(fresh.getWorkingFile(), "");
    }
}

TEST_F(ConsoleTest, EveryRunAndIncludeCountsWhateverComesOfIt)
{
    files.files["one.con"] = "Test.record one\n";
    files.files["one.inc"] = "Test.record inc\n";
    files.files["self.con"] = "run self.con\n";
    struct Case {
        const char* line;
        const char* file; // run from the top level
        int limit;
        const char* message; // empty: not stopped
    };
    const Case cases[] = {
        {"run one.con", "t.con", 3, "Run stopped after 3 script runs at t.con(4)!"},
        {"include one", "t.con", 3, "Run stopped after 3 script runs at t.con(4)!"},
        {"run missing.con", "t.con", 3, "Run stopped after 3 script runs at t.con(4)!"},
        // A soft form reports no failure, but the stop is reported.
        {"softRun missing.con", "t.con", 3, "Run stopped after 3 script runs at t.con(4)!"},
        {"softInclude missing", "t.con", 3, "Run stopped after 3 script runs at t.con(4)!"},
        // The top-level run is not one of them.
        {"run one.con", "t.con", 0, "Run stopped after 0 script runs at t.con(1)!"},
        // Below the top-level run self.con starts itself 31 times, then its
        // next run is refused for the nesting: 32 runs.
        {nullptr, "self.con", 31, "Run stopped after 31 script runs at self.con(1)!"},
        {nullptr, "self.con", 32, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line ? c.line : c.file) + " limit " + std::to_string(c.limit));
        OldConsole fresh;
        fresh.setScriptRunLimit(c.limit);
        if (c.line) {
            const std::string line = std::string(c.line) + "\n";
            files.files["t.con"] = line + line + line + line + "Test.record after\n";
        }
        fresh.run(c.file);
        const auto stops = [&fresh] {
            const auto& history = fresh.getOutputHistory();
            return std::count_if(history.begin(), history.end(), [](const std::string& line) {
                return line.find("Run stopped after") != std::string::npos;
            });
        };
        if (*c.message) {
            ASSERT_FALSE(fresh.getOutputHistory().empty());
            EXPECT_EQ(fresh.getOutputHistory().back(), std::string("Error ") + c.file + ": " + c.message);
            EXPECT_EQ(stops(), 1);
        } else {
            EXPECT_EQ(stops(), 0);
        }
        EXPECT_EQ(fresh.getDepth(), 0);
        // The next top-level run counts afresh.
        if (c.limit > 0) {
            const auto before = stops();
            files.files["t.con"] = "run one.con\n";
            EXPECT_TRUE(fresh.run("t.con"));
            EXPECT_EQ(stops(), before);
        }
    }
    // Nothing after a stop runs; a line before it does.
    EXPECT_EQ(std::count(commandLog().calls.begin(), commandLog().calls.end(), "after"), 0);
    EXPECT_GT(std::count(commandLog().calls.begin(), commandLog().calls.end(), "one"), 0);
}

TEST_F(ConsoleTest, ARunCostsItsLinesAgainstTheBudget)
{
    // Each line of the script costs one, each run of it the run cost more.
    const long perLine = 1 + OldConsole::kRunLineCost;
    console.setLineBudget(2 * perLine + 1);
    const Lines out = script("softRun missing.con\nsoftRun missing.con\nsoftRun missing.con\nTest.record x\n");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "Error t.con: Run stopped after " + std::to_string(2 * perLine + 1) +
                              " executed lines at t.con(3)!");
    EXPECT_TRUE(commandLog().calls.empty());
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

TEST_F(ConsoleTest, VariablesAndConstantsHoldABoundedTotal)
{
    // One line copies a 64 KiB value into a new name: without a total, a
    // script would hold its own size times 64 KiB.
    const std::string big(OldConsole::kMaxValueLength, 'b');
    console.addVariable("v_big", big);
    EXPECT_EQ(statement("var v_small = kept"), (std::pair<int, std::string>{1, ""}));
    std::string value;
    int copies = 0;
    for (; copies < 1000; ++copies) {
        warnings().clear();
        statement("var v_copy" + std::to_string(copies) + " = v_big");
        if (!warnings().empty())
            break;
    }
    // The total is full once about 16 MiB / 64 KiB copies are held.
    const std::size_t each = OldConsole::kEntryCost + big.size() + 10;
    EXPECT_GE(copies, static_cast<int>(OldConsole::kMaxHeldBytes / each) - 2);
    EXPECT_LT(copies, static_cast<int>(OldConsole::kMaxHeldBytes / big.size()));
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0],
              "v_copy" + std::to_string(copies) + " refused: variables and constants hold at most 16777216 bytes");
    EXPECT_FALSE(console.exchangeVariable("v_copy" + std::to_string(copies), value)) << "no name is made";

    // Full: a value that grows is refused and the old one stays, in every form
    // that assigns; one that shrinks is taken and makes room again.
    for (const std::string line : {"v_small = v_big", "echo v_big -> v_small", "const c_big = v_big"}) {
        warnings().clear();
        statement(line);
        EXPECT_EQ(warnings().size(), 1u) << line;
        ASSERT_TRUE(console.exchangeVariable("v_small", value));
        EXPECT_EQ(value, "kept") << line;
    }
    EXPECT_FALSE(console.exchangeConstant("c_big", value));
    warnings().clear();
    statement("v_copy0 = x");
    statement("v_small = v_big");
    EXPECT_TRUE(warnings().empty());
    ASSERT_TRUE(console.exchangeVariable("v_small", value));
    EXPECT_EQ(value.size(), big.size());
}
