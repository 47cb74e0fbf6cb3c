// Line reading, error reports, histories, the argument reader, variables and
// constants, and the control statements, run through the interpreter.

#include "ConsoleTestSupport.h"

#include <strings.h>

#include <string>
#include <vector>

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using namespace vorn::mox2::io::testing;

using Lines = std::vector<std::string>;

// A line runs only once its line feed has arrived, so in the first call "echo b" leaves no trace
// in the result. In the second call both lines are complete: the carriage return is dropped, and
// the two results are joined with nothing between them, giving "ab". The working line is then the
// last one run.
TEST_F(ConsoleTest, ExecutesOnlyLinesEndedByALineFeed)
{
    std::string result;
    console.executeLine("echo a\necho b", result, false, false, false, false, false);
    EXPECT_EQ(result, "a");
    result.clear();
    console.executeLine("echo a\r\necho b\n", result, false, false, false, false, false);
    EXPECT_EQ(result, "ab");
    EXPECT_EQ(console.getWorkingConsoleLine(), "echo b");
}

// The prompt still reaches the output history, but the line is not recorded as a command, although
// the same third flag makes the command history test below fill its history.
TEST_F(ConsoleTest, EmptyLineShowsPromptButRunsNothing)
{
    std::string result;
    console.executeLine("\n", result, true, true, true, false, false);
    EXPECT_EQ(console.getOutputHistory(), std::deque<std::string>{"> "});
    EXPECT_TRUE(console.getCommandHistory().empty());
}

// Empty lines do not count as statements: Foo stands on the fourth line of the text but is
// reported as statement 3.
TEST_F(ConsoleTest, ReportsScriptErrorsByStatementNumber)
{
    const Lines out = script("echo one\n\nvar v_a = 1\nFoo\n");
    EXPECT_EQ(out, (Lines{"Echo: one", "Error t.con (3): Foo", "Error t.con: Wrong syntax!"}));
}

// An error gives two history lines, first the place and the statement, then the reason. Outside a
// script the name is empty and the number 0, hence the two blanks in "Error  (0): Foo". The result
// receives the reason alone.
TEST_F(ConsoleTest, ErrorReportForms)
{
    std::string result;
    console.executeLine("Foo\n", result, false, false, false, false, false);
    EXPECT_EQ(console.getOutputHistory(), (std::deque<std::string>{"Error  (0): Foo", "Error : Wrong syntax!"}));
    EXPECT_EQ(result, "Wrong syntax!");
    // Typed lines pass quiet: the short form.
    OldConsole typedConsole;
    // A console of its own starts with an empty history, so the one short line can be compared as
    // the whole content.
    typedConsole.executeLine("Foo\n", result, false, true, false, true, false);
    EXPECT_EQ(typedConsole.getOutputHistory(), std::deque<std::string>{"Error: Wrong syntax!"});
}

// The long line has 5 + 1100 = 1105 characters. It still counts as statement 2 and is reported
// under that number, none of its text is echoed, and the script goes on with the next line.
TEST_F(ConsoleTest, OverlongLineIsReportedAndSkippedNotCut)
{
    const std::string longLine = "echo " + std::string(1100, 'x');
    const Lines out = script("var v_a = 1\n" + longLine + "\necho after\n");
    ASSERT_EQ(out.size(), 3u);
    // Only the 17 characters of the prefix are compared, which leaves open how much of the long
    // line the report repeats.
    EXPECT_EQ(out[0].substr(0, 17), "Error t.con (2): ");
    EXPECT_EQ(out[1], "Error t.con: Line longer than 1022 characters skipped!");
    EXPECT_EQ(out[2], "Echo: after");
    // 1022 characters still run.
    std::string result;
    // The 5 characters of "echo " and 1017 more make exactly 1022; the line feed is not part of
    // that count.
    console.executeLine("echo " + std::string(1017, 'y') + "\n", result, false, false, false, true, false);
    EXPECT_EQ(result, std::string(1017, 'y'));
}

// The repeated "echo 0" takes one entry. Ten further distinct lines would make eleven, so the
// oldest, "echo 0", falls out; the front is the oldest entry kept and the back the newest.
TEST_F(ConsoleTest, CommandHistoryKeepsDistinctNewestLines)
{
    std::string result;
    console.executeLine("echo 0\necho 0\n", result, false, false, true, true, false);
    EXPECT_EQ(console.getCommandHistory().size(), 1u);
    for (int i = 1; i <= 10; ++i)
        console.executeLine("echo " + std::to_string(i) + "\n", result, false, false, true, true, false);
    EXPECT_EQ(console.getCommandHistory().size(), 10u);
    EXPECT_EQ(console.getCommandHistory().front(), "echo 1");
    EXPECT_EQ(console.getCommandHistory().back(), "echo 10");
}

// An empty line inside the text is kept as an entry, while a line feed at the end adds none and an
// empty text adds nothing. With the bound at 3, adding "d" to the four entries pushes out the two
// oldest, "a" and the empty one.
TEST_F(ConsoleTest, OutputSplitsLinesAndKeepsItsBound)
{
    console.output("a\n\nb");
    console.output("c\n");
    console.output("");
    EXPECT_EQ(console.getOutputHistory(), (std::deque<std::string>{"a", "", "b", "c"}));
    console.setMaxHistorySize(3);
    console.output("d");
    EXPECT_EQ(console.getOutputHistory(), (std::deque<std::string>{"b", "c", "d"}));
}

// These lines carry no line feed of their own, unlike the text for executeLine. A failing line
// puts its error text in its own place in the list and does not stop the lines after it.
TEST_F(ConsoleTest, ExecuteLinesGivesOneResultPerLine)
{
    std::list<std::string> results;
    console.executeLines({"echo a", "Foo", "echo c"}, results, false, false, false);
    EXPECT_EQ(results, (std::list<std::string>{"a", "Wrong syntax!", "c"}));
}

TEST_F(ConsoleTest, ArgumentReader)
{
    struct Case {
        const char* rest;
        // Index of the first argument whose name is replaced by its value. Arguments before it
        // stay as written, so with 1 the text " v_a v_a" gives "v_a" and "A"; a quote in such an
        // argument is an error.
        int firstSubstituted;
        std::vector<std::string> arguments;
        // Empty when the reader is expected to succeed.
        const char* error;
    };
    // The constant has no "c_" prefix: addConstant takes the name and the reader replaces it,
    // though the const statement refuses such names. An unknown word is an error only when it
    // begins with "v_" or "c_"; other words pass unchanged.
    console.addVariable("v_a", "A");
    console.addConstant("speed", "fast");
    // A closing quote ends the argument even without a blank after it, but an opening quote inside
    // a word does not start a new one. Quotes do not prevent substitution. Of fourteen words the
    // first thirteen are returned, without an error.
    const Case cases[] = {
        {" \"a b\" c", 0, {"a b", "c"}, ""},
        {" x\"y z\"w", 0, {"xy z", "w"}, ""},
        {" \"a b\"c", 0, {"a b", "c"}, ""},
        {" \"\"", 0, {""}, ""},
        {" a\tb  ", 0, {"a", "b"}, ""},
        {" v_a \"v_a\" speed", 0, {"A", "A", "fast"}, ""},
        {" v_a v_a", 1, {"v_a", "A"}, ""},
        {" \"a b", 0, {}, "no closing '\"'!"},
        {" \"v_x\" = 1", 1, {}, "'\"' not allowed in arg 0!"},
        {" v_missing", 0, {}, "Unknown variable v_missing!"},
        {" c_missing", 0, {}, "Unknown constant c_missing!"},
        {" 1 2 3 4 5 6 7 8 9 10 11 12 13 14", 0,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}, ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.rest);
        std::string arguments[OldConsole::kMaxArguments];
        std::string raw[OldConsole::kMaxArguments];
        std::string error;
        const int count = console.getArgs(in, arguments, raw, OldConsole::kMaxArguments, error, c.firstSubstituted);
        if (*c.error) {
            EXPECT_EQ(count, -1) << c.rest;
            EXPECT_EQ(error, c.error) << c.rest;
            continue;
        }
        // The clamp keeps the range valid if the reader fails unexpectedly with -1; the comparison
        // then reports the failure instead of building a vector from a reversed range.
        EXPECT_EQ(std::vector<std::string>(arguments, arguments + std::max(count, 0)), c.arguments) << c.rest;
    }
}

// The levels are 0 to 9: nine steps up succeed, the tenth is refused, and a refused step leaves
// the depth as it was.
TEST_F(ConsoleTest, DepthStaysWithinTheTenLevels)
{
    EXPECT_FALSE(console.decDepth());
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(console.incDepth());
    EXPECT_FALSE(console.incDepth());
    EXPECT_EQ(console.getDepth(), 9);
}

// Statements at depth 1 (inside a script level): code and text.
TEST_F(ConsoleTest, VariableAndConstantStatements)
{
    struct Case {
        const char* line;
        // In this table 0 comes with the value of a name, 1 means done with nothing to show, and 2
        // comes with an error text.
        int code;
        const char* text;
    };
    ASSERT_TRUE(console.incDepth());
    // The rows share one console, so their order matters. Redefining a variable reports an error
    // but still assigns, so v_x reads 2 afterwards; redefining a constant leaves the old value. A
    // var statement whose initial value cannot be resolved creates no variable, as the row after
    // it shows.
    const Case cases[] = {
        {"var v_x = 1", 1, ""},
        {"var v_x = 2", 2, "Variable redefinition \"v_x\"!"},
        {"v_x", 0, "2"},
        {"const c_k = 1", 1, ""},
        {"const c_k = 2", 2, "Constant redefinition \"c_k\"!"},
        {"c_k", 0, "1"},
        {"var V_Y = 3", 1, ""},
        {"v_y", 0, "3"},
        {"var v_n", 1, ""},
        {"v_n", 0, ""},
        {"var v_z = v_x", 1, ""},
        {"v_z", 0, "2"},
        {"var v_w = c_missing", 2, "Unknown constant c_missing!"},
        {"v_w", 2, "Unknown variable v_w!"},
        {"var x = 1", 2, "The variable name must begin with \"v_\"!"},
        {"var v_a 1", 2, "\"var\" syntax: (variableName [= initValue])!"},
        {"const c_a", 2, "\"const\" syntax: (constName = value)!"},
        {"const k = 1", 2, "The constant name must begin with \"c_\"!"},
        {"v_x 5", 2, "Wrong syntax!"},
        {"v_x = 5 6", 2, "Wrong syntax!"},
        {"v_x = 5", 1, ""},
        {"v_x", 0, "5"},
        {"c_k = 5", 2, "Wrong syntax!"},
        {"c_none", 2, "Unknown constant c_none!"},
        {"echo \"v_a b\"", 2, "Unknown variable v_a b!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statement(c.line), (std::pair<int, std::string>{c.code, c.text})) << c.line;
    // Names are found whatever their case, but the listing keeps the spelling of the declaration.
    // The number in brackets is the level the variable lives on.
    EXPECT_EQ(console.listVariables("v_y"), "V_Y 3 (1)\n");
}

// An assignment in a called script reaches the caller's variable, so v_count becomes 5. A var
// statement there makes a new variable on the script's own level, which hides the caller's and
// goes away with the script; that is why v_count is still 5 after shadow.con, and why v_own is
// unknown.
TEST_F(ConsoleTest, ScriptSeesAndChangesItsCallersVariables)
{
    files.files["inner.con"] = "v_count = 5\nvar v_own = 1\n";
    files.files["shadow.con"] = "var v_count = 7\nv_count = 8\n";
    const Lines out = script("var v_count = 1\nrun inner.con\necho v_count\nrun shadow.con\necho v_count\n"
                             "echo v_own\n");
    EXPECT_EQ(out, (Lines{"Echo: 5", "Echo: 5", "Error t.con (6): echo v_own", "Error t.con: Unknown variable v_own!"}));
}

// Level 0 is listed without a number. The argument filters by the start of the name, which leaves
// out x_other; addVariable itself does not insist on "v_".
TEST_F(ConsoleTest, ListingsShowLevels)
{
    console.addVariable("v_top", "0");
    console.incDepth();
    console.addVariable("v_one", "1");
    console.incDepth();
    console.addVariable("v_two", "2");
    console.addVariable("x_other", "?");
    EXPECT_EQ(console.listVariables("v_"), "v_top 0\nv_one 1 (1)\nv_two 2 (2)\n");
    EXPECT_EQ(console.listConstants(""), "");
}

// The refused second call leaves the first value in place, which is read back here through the
// remote console.
TEST_F(ConsoleTest, ConstantsPublishedOnBothConsoles)
{
    EXPECT_FALSE(addConstantToAllConsoles("x", "1"));
    EXPECT_TRUE(addConstantToAllConsoles("c_testPublished", "1"));
    EXPECT_FALSE(addConstantToAllConsoles("c_testPublished", "2"));
    std::string text;
    EXPECT_EQ(static_cast<OldConsole*>(remoteConsole)->handleCommand("c_testPublished", text, totalAccess), 0);
    EXPECT_EQ(text, "1");
}

TEST_F(ConsoleTest, Conditionals)
{
    struct Case {
        const char* script;
        Lines output;
    };
    // Only the first true branch runs, even if a later condition holds too. Statements in skipped
    // branches still count, so the faulty elseIf after a skipped echo is number 3. A variable
    // declared inside a block ends with it.
    const Case cases[] = {
        {"if 1 == 2\necho a\nelseIf 2 == 2\necho b\nelse\necho c\nendIf\n", {"Echo: b"}},
        {"if 1 == 1\necho a\nelseIf 2 == 2\necho b\nelse\necho c\nendIf\n", {"Echo: a"}},
        {"if 0\necho a\nelse\necho c\nendIf\n", {"Echo: c"}},
        // A complete block nested in a false branch ends at its own endIf.
        {"if 0\nif 1 == 1\necho x\nelse\necho y\nendIf\necho z\nendIf\necho after\n", {"Echo: after"}},
        {"if 1\nvar v_in = 1\nendIf\necho v_in\n",
         {"Error t.con (4): echo v_in", "Error t.con: Unknown variable v_in!"}},
        {"if 1\necho a\nelse\nelse\necho b\nendIf\n",
         {"Echo: a", "Error t.con (4): else", "Error t.con: Can not have an \"else\" after an \"else\"!"}},
        {"if 1\nreturn\nendIf\necho never\n", {}},
        {"if 1 2 3 4\n", {"Error t.con (1): if 1 2 3 4", "Error t.con: Syntax error in boolean expression!"}},
        {"if\n", {"Error t.con (1): if", "Error t.con: \"if\" requires a expression!"}},
        {"if 1 xor 2\n", {"Error t.con (1): if 1 xor 2", "Error t.con: Error in bool expression"}},
        {"if 0\necho a\nelseIf 1 xor 2\n",
         {"Error t.con (3): elseIf 1 xor 2", "Error t.con: Error: Unknown operand in expression \"xor\"!"}},
        {"endIf\n", {"Error t.con (1): endIf", "Error t.con: Can not have an \"endIf\" without an \"if\"!"}},
        {"elseIf 1\n", {"Error t.con (1): elseIf 1", "Error t.con: Can not have an \"elseIf\" without an \"if\"!"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script(c.script), c.output) << c.script;
    // Some of these scripts stop or end inside an open block; the levels they opened must be gone
    // all the same.
    EXPECT_EQ(console.getDepth(), 0);
}

TEST_F(ConsoleTest, TopLevelRefusesBlocks)
{
    EXPECT_EQ(statement("if 1"), (std::pair<int, std::string>{2, "\"if\" not allowed on the highest level!"}));
    EXPECT_EQ(statement("while 1"), (std::pair<int, std::string>{2, "\"while\" not allowed on the highest level!"}));
    EXPECT_EQ(statement("beginRem"), (std::pair<int, std::string>{2, "\"beginRem\" not allowed on the highest level!"}));
    EXPECT_EQ(statement("return"), (std::pair<int, std::string>{2, "\"return\" not allowed on the highest level!"}));
    EXPECT_EQ(statement("beginNoExecution"),
              (std::pair<int, std::string>{2, "\"beginNoExecution\" not allowed on the highest level!"}));
    // An ordinary statement still runs, so the refused beginRem and beginNoExecution have not
    // switched the console into skipping.
    EXPECT_EQ(statement("var v_x = 1"), (std::pair<int, std::string>{1, ""}));
}

// Both statements need a level of their own and are refused when none is left. Statements that
// open no level go on working, and the refusals leave the depth at 9.
TEST_F(ConsoleTest, IfAndWhileAtTheDeepestLevelAreRefused)
{
    while (console.incDepth()) {
    }
    EXPECT_EQ(statement("if 1"), (std::pair<int, std::string>{2, "\"if\" max depth has been reached!"}));
    EXPECT_EQ(statement("while 1"), (std::pair<int, std::string>{2, "\"while\" max depth has been reached!"}));
    EXPECT_EQ(statement("echo still"), (std::pair<int, std::string>{3, "still"}));
    EXPECT_EQ(console.getDepth(), 9);
}

// The condition is tested again only when a pass is over. In the second script v_i becomes 0 at
// the start of the pass, yet the inner loop after it still runs.
TEST_F(ConsoleTest, Loops)
{
    EXPECT_EQ(script("var v_go = 1\nwhile v_go == 1\necho x\nv_go = 0\nendWhile\necho v_go\n"),
              (Lines{"Echo: x", "Echo: 0"}));
    // A nested loop runs on every pass of the outer one.
    EXPECT_EQ(script("var v_i = 1\nvar v_j = 0\nwhile v_i == 1\nv_i = 0\nvar v_k = 1\nwhile v_k == 1\n"
                     "echo inner\nv_k = 0\nendWhile\nendWhile\necho v_i\n"),
              (Lines{"Echo: inner", "Echo: 0"}));
}

// A while whose condition fails with an error opens no loop. The body then runs as plain
// statements, and endWhile finds nothing to close.
TEST_F(ConsoleTest, LoopWithUnknownVariableRunsItsBodyOnce)
{
    const Lines out = script("while v_n < 5\necho body\nendWhile\n");
    EXPECT_EQ(out, (Lines{"Error t.con (1): while v_n < 5", "Error t.con: Unknown variable v_n!", "Echo: body",
                          "Error t.con (3): endWhile",
                          "Error t.con: Can not have a \"endWhile\" without a \"while\"!"}));
}

TEST_F(ConsoleTest, EndlessLoopStopsAfterAThousandPasses)
{
    files.files["count.con"] = "";
    const Lines out = script("var v_one = 1\nwhile v_one == 1\nTest.record pass\nendWhile\n");
    // Loop bodies run with the console's own access, enough for end-user commands.
    EXPECT_EQ(commandLog().calls.size(), 1000u);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "Error t.con: Number of loops in while loop exceeded 1000, breaking!!");
}

// v_go is cleared before the refused command, so the loop ends after one pass and the output is
// exactly one report of two lines.
TEST_F(ConsoleTest, LoopBodyRunsWithTheConsolesAccess)
{
    const Lines out = script("var v_go = 1\nwhile v_go == 1\nv_go = 0\nAdmin.record x\nendWhile\n");
    EXPECT_TRUE(commandLog().calls.empty());
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], "Error t.con: Unauthorized method!");
}

TEST_F(ConsoleTest, CommentsAndNoExecutionBlocks)
{
    // The blocks nest: one of the eleven beginRem lines is refused, and two endRem lines do not
    // close the ten others, so "echo x" stays hidden as well.
    std::string rems;
    for (int i = 0; i < 11; ++i)
        rems += "beginRem\n";
    Lines out = script(rems + "echo hidden\n" + std::string("endRem\n").append(std::string("endRem\n")) + "echo x\n");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], "Error t.con: \"beginRem\" max depth has been reached!");

    out = script("beginRem\necho a\nendRem\nrem echo b\nendRem\necho c\n");
    EXPECT_EQ(out, (Lines{"Error t.con (5): endRem", "Error t.con: Can not have a \"endRem\" without a \"beginRem\"!",
                          "Echo: c"}));

    // Inside the block commands are checked but not run: Test.add is reported for its missing
    // argument, while Test.record leaves no call. The var statement does take effect, and its
    // variable is still there after the block.
    out = script("beginNoExecution\nvar v_x = 1\nTest.record 1\nTest.add\necho hidden\nendNoExecution\necho v_x\n");
    EXPECT_EQ(out, (Lines{"Error t.con (4): Test.add", "Error t.con: Too few arguments, the min no of arguments is 1!",
                          "Echo: 1"}));
    EXPECT_TRUE(commandLog().calls.empty());
}

// The name "stop" finds the file "stop.inc". A return in an included file also ends the script
// that included it, so "echo b" does not run.
TEST_F(ConsoleTest, ReturnEndsTheScriptAndIncludeReturnEndsTheIncluder)
{
    files.files["stop.inc"] = "return\n";
    EXPECT_EQ(script("echo a\nreturn\necho b\n"), (Lines{"Echo: a"}));
    EXPECT_EQ(script("include stop\necho b\n"), Lines{});
    EXPECT_EQ(console.getDepth(), 0);
}

// Variable, constant and alias tables order and find names as strcasecmp does.
TEST(ConsoleNameLess, OrdersAsStrcasecmp)
{
    // The characters between the upper and lower case letters show which way case is folded: "v_["
    // sorts before "v_a" when letters are compared in lower case, but after it in upper case. The
    // name with an embedded zero byte must count as equal to "v_a", because strcasecmp stops
    // there.
    const std::vector<std::string> names = {"",      "v_a",  "V_A",   "v_b",        "v_A1", "v_",  "V_[",
                                            "v__",   "c_x",  "C_X",   "\xE9t\xE9",  "\xC9T", "Z",  "a",
                                            std::string("v_a\0b", 5), "v_a~", "v_@"};
    const ConsoleNameLess less;
    // Each pair is tried in both orders, and each name against itself, so equal names must give
    // false both ways.
    for (const std::string& a : names)
        for (const std::string& b : names) {
            const int expected = strcasecmp(a.c_str(), b.c_str());
            EXPECT_EQ(less(a, b), expected < 0) << a << " " << b;
        }
}
