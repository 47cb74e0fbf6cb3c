// Command statements: registry commands with their checks, result
// variables, echo, reflection paths and quit.

#include "ConsoleTestSupport.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using namespace vorn::mox2::io::testing;

namespace {

// The exit callback is a plain function and carries no state, so the count has to live outside the
// test. The test that uses it sets it to zero first.
int g_exitCalls = 0;
void countExit()
{
    ++g_exitCalls;
}

} // namespace

TEST_F(ConsoleTest, CommandChecksInOrder)
{
    struct Case {
        const char* line;
        AccessType access;
        int code;
        const char* text;
    };
    // The fixture does not reset this switch between tests, so each test that depends on it sets
    // it first and turns it off at the end.
    setSpeedTargetPresent(false);
    // Opens a level for v_a and c_x to live on; the rows below need both.
    ASSERT_TRUE(console.incDepth());
    console.addVariable("v_a", "");
    console.addConstant("c_x", "1");
    // The rows run in order on one console, and some read what an earlier one left: "Test.value"
    // answers the 7 set before it, and v_a holds the last result sent through "->". "Test.add 2"
    // gives 12 because a missing second argument counts as 10. For an unknown path, an end user is
    // told just "Unauthorized method!", while total access gets the reflection's own error text.
    // Unquoted echo words are joined without a blank; sent to a variable, echo answers code 0
    // instead of 3.
    const Case cases[] = {
        {"Test.add 2 3", endUserAccess, 0, "5"},
        {"test.ADD 2", endUserAccess, 0, "12"},
        {"Test.add", endUserAccess, 2, "Too few arguments, the min no of arguments is 1!"},
        {"Test.add 1 2 3", endUserAccess, 2, "Too many arguments, the max no of arguments is 2!"},
        {"Test.value 1 2", endUserAccess, 2, "Properties only takes one argument!"},
        {"Test.value 7", endUserAccess, 0, ""},
        {"Test.value", endUserAccess, 0, "7"},
        {"Test.getValue", endUserAccess, 0, "7"},
        {"Test.readOnly 1", endUserAccess, 2, "Property is only readable!"},
        {"Test.setOnly", endUserAccess, 2, "Property is only setable!"},
        {"Test.speed", noAccess, 2, "Method is not active!"},
        {"Admin.record x", endUserAccess, 2, "Unauthorized method!"},
        {"Admin.record x", totalAccess, 0, ""},
        {"Archived.record x", totalAccess, 2, "Unauthorized method!"},
        {"Test.add 2 3 -> v_a", endUserAccess, 0, "5"},
        {"v_a", endUserAccess, 0, "5"},
        {"Test.add 2 ->", endUserAccess, 2, "A variable is required after \"->\"!"},
        {"Test.add 2 -> v_a v_a", endUserAccess, 2, "There can only be one variable after \"->\"!"},
        {"Test.add 2 -> c_x", endUserAccess, 2, "The variable after \"->\" must have a name that begins with \"v_\"!"},
        {"Test.add 2 -> c_missing", endUserAccess, 2, "Unknown constant c_missing!"},
        {"Test", endUserAccess, 2, "Wrong syntax!"},
        {"Nothing.here", endUserAccess, 2, "Unauthorized method!"},
        {"Nothing.here", totalAccess, 2, "Unknown object or method or: Error unknown function Nothing"},
        {"game.name", totalAccess, 0, "arena"},
        {"game.name -> v_a", totalAccess, 0, "arena"},
        {"v_a", endUserAccess, 0, "arena"},
        {"echo hello world", endUserAccess, 3, "helloworld"},
        {"echo \"hello world\"", endUserAccess, 3, "hello world"},
        {"echo", endUserAccess, 3, ""},
        {"echo x -> v_a", endUserAccess, 0, "x"},
        {"v_a", endUserAccess, 0, "x"},
        {"Test.join \"a b\" c", endUserAccess, 0, "a bc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statement(c.line, c.access), (std::pair<int, std::string>{c.code, c.text})) << c.line;
    // The refused record lines left nothing, so the one accepted "x" and the final join are all
    // there is. The bar shows that "a b" reached the command as a single argument.
    EXPECT_EQ(commandLog().calls, (std::vector<std::string>{"x", "a b|c"}));
    // Running a command points this global at the console that ran it; the fixture's TearDown sets
    // it back to the main console.
    EXPECT_EQ(activeMethodConsole, &console);

    // The same property that was refused as inactive now takes a value and gives it back, with no
    // new registration.
    setSpeedTargetPresent(true);
    EXPECT_EQ(statement("Test.speed 3"), (std::pair<int, std::string>{0, ""}));
    EXPECT_EQ(statement("Test.speed"), (std::pair<int, std::string>{0, "3"}));
    setSpeedTargetPresent(false);
}

TEST_F(ConsoleTest, UnknownPathWithNoReflectionRegistered)
{
    // Replaces the fake that SetUp installed. The error text is the same as when a front end is
    // there and does not know the path.
    setConsoleReflection(nullptr);
    EXPECT_EQ(statement("Nothing.here"),
              (std::pair<int, std::string>{2, "Unknown object or method or: Error unknown function Nothing"}));
}

// Takes Test.speed as a reflected property of its own: what a sleeping
// command of that name leaves to the reflection front end.
struct SpeedReflection : FakeReflection {
    std::vector<std::string> given;
    bool execute(const std::vector<std::string>& path, const std::vector<std::string>& arguments,
                 std::string& result) override
    {
        // The path must match in both parts and in letter case. Anything else goes to the base
        // fake, which answers game.name and refuses the rest.
        if (path != std::vector<std::string>{"Test", "speed"})
            return FakeReflection::execute(path, arguments, result);
        // Keeps the arguments of writes; a read has none and adds nothing. The tests can therefore
        // count the writes that came this far.
        given.insert(given.end(), arguments.begin(), arguments.end());
        result = arguments.empty() ? "reflected" : "";
        return true;
    }
};

TEST_F(ConsoleTest, SleepingCommandLeavesFullAccessLinesToTheReflection)
{
    SpeedReflection reflected;
    setConsoleReflection(&reflected);
    setSpeedTargetPresent(false);
    ASSERT_TRUE(console.incDepth());
    console.addVariable("v_a", "");
    // All rows run with total access. The write answers an empty text, the read answers
    // "reflected", and "->" stores a reflected result in v_a just as it does a command's.
    const std::pair<const char*, std::pair<int, std::string>> cases[] = {
        {"Test.speed 3", {0, ""}},
        {"Test.speed", {0, "reflected"}},
        {"Test.speed -> v_a", {0, "reflected"}},
        {"v_a", {0, "reflected"}},
    };
    for (const auto& [line, answer] : cases)
        EXPECT_EQ(statement(line), answer) << line;
    // One write and two reads reached the reflection, and the reads add nothing to the list.
    EXPECT_EQ(reflected.given, (std::vector<std::string>{"3"}));

    // End-user lines never reach it.
    EXPECT_EQ(statement("Test.speed 5", endUserAccess), (std::pair<int, std::string>{2, "Method is not active!"}));
    // Nothing taken by the reflection: refused as before.
    setConsoleReflection(&reflection);
    // The fixture's own fake refuses this path with an error text, but the answer is still the
    // command's "Method is not active!". The refusal of the command wins over that of the
    // reflection.
    EXPECT_EQ(statement("Test.speed 5"), (std::pair<int, std::string>{2, "Method is not active!"}));
    setConsoleReflection(nullptr);
    EXPECT_EQ(statement("Test.speed"), (std::pair<int, std::string>{2, "Method is not active!"}));
    // A skipped block runs nothing.
    setConsoleReflection(&reflected);
    EXPECT_EQ(statement("beginNoExecution").first, 1);
    // Answers 1 as if accepted, yet the 6 must not show up in the list checked next.
    EXPECT_EQ(statement("Test.speed 6").first, 1);
    EXPECT_EQ(reflected.given, (std::vector<std::string>{"3"}));
    // An active binding still runs itself.
    setSpeedTargetPresent(true);
    EXPECT_EQ(statement("endNoExecution").first, 1);
    // With its target present the command handles the line, so the 7 goes to the binding and the
    // reflection's list stays at one entry.
    EXPECT_EQ(statement("Test.speed 7"), (std::pair<int, std::string>{0, ""}));
    EXPECT_EQ(reflected.given.size(), 1u);
    setSpeedTargetPresent(false);
}

TEST_F(ConsoleTest, NoExecutionBlockTestsCommandsWithoutRunningThem)
{
    ASSERT_TRUE(console.incDepth());
    // Inside the block a valid line answers 1 and a wrong one 2. "Test.add" fails on its missing
    // argument and "Nothing.here" on its unknown path, while "Test.record 1" passes without being
    // recorded.
    EXPECT_EQ(statement("beginNoExecution").first, 1);
    EXPECT_EQ(statement("Test.record 1").first, 1);
    EXPECT_EQ(statement("Test.add").first, 2);
    EXPECT_EQ(statement("echo x").first, 1);
    EXPECT_EQ(statement("game.name").first, 1);
    EXPECT_EQ(statement("Nothing.here").first, 2);
    EXPECT_TRUE(commandLog().calls.empty());
}

TEST_F(ConsoleTest, QuitCallsTheExitCallback)
{
    g_exitCalls = 0;
    // No callback is set yet, and quit still answers its text. Extra words are ignored, and
    // end-user access is enough.
    EXPECT_EQ(statement("quit now please", endUserAccess), (std::pair<int, std::string>{0, "*** Game will exit! ***"}));
    console.setExitCallBack(&countExit);
    std::string result;
    console.executeLine("exit\n", result, false, true, false, true, false);
    // Counts the second statement alone, since the first quit came before the callback was set.
    EXPECT_EQ(g_exitCalls, 1);
    EXPECT_EQ(console.getOutputHistory().back(), "*** Game will exit! ***");
}

TEST_F(ConsoleTest, TypedLinesHaveEndUserAccessUnlessTheConsoleHasMore)
{
    EXPECT_EQ(typed("Admin.record typed"), "Unauthorized method!");
    // The console's own access raises what typed lines may do: the line refused above now runs and
    // is the single entry in the log.
    console.setAccess(fullAccess);
    EXPECT_EQ(typed("Admin.record typed"), "");
    EXPECT_EQ(commandLog().calls, std::vector<std::string>{"typed"});
}

// The order a line passes the statement kinds in, one level down: comments
// hide everything but their own end, a no-execution block checks without
// running, a skipped branch counts its nested blocks, a recorded loop body
// counts its nested loops, and a returned level runs nothing more.
TEST_F(ConsoleTest, StatementKindsTakeTheirTurnsInOrder)
{
    struct Step {
        const char* line;
        int code;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In "comments", Test.add would answer 2 for its missing argument if it were looked at; two
    // beginRem need two endRem, and the third is an error. In "skipped branch", the inner else
    // belongs to the counted inner if, so the outer branch wakes at the second else. In "return",
    // even quit answers 1 with no text, which shows that it did not run.
    const Case cases[] = {
        {"comments",
         {{"rem Test.record 1", 1, ""},
          {"beginRem", 1, ""},
          {"beginRem", 1, ""},
          {"Test.add", 1, ""},
          {"endIf", 1, ""},
          {"beginNoExecution", 1, ""},
          {"endRem", 1, ""},
          {"endRem", 1, ""},
          {"endRem", 2, "Can not have a \"endRem\" without a \"beginRem\"!"}}},
        {"no execution",
         {{"beginNoExecution", 1, ""},
          {"beginNoExecution", 1, ""},
          {"Test.add 2 3", 1, ""},
          {"Test.readOnly 1", 2, "Property is only readable!"},
          {"endNoExecution", 1, ""},
          {"endNoExecution", 1, ""},
          {"endNoExecution", 2, "Can not have a \"endNoExecution\" without a \"beginNoExecution\"!"},
          {"Test.add 2 3", 0, "5"}}},
        {"skipped branch",
         {{"if 0", 1, ""},
          {"Test.add", 1, ""},
          {"v_missing", 1, ""},
          {"if 1", 1, ""},
          {"else", 1, ""},
          {"endIf", 1, ""},
          {"else", 1, ""},
          {"Test.add 2 3", 0, "5"},
          {"endIf", 1, ""},
          {"Test.add 1", 0, "11"}}},
        {"recorded loop",
         {{"var v_go = 1", 1, ""},
          {"while v_go == 1", 1, ""},
          {"while 0", 1, ""},
          {"Test.record inner", 1, ""},
          {"endWhile", 1, ""},
          {"Test.record outer", 1, ""},
          {"v_go = 0", 1, ""},
          {"endWhile", 1, ""},
          {"v_go", 0, "0"}}},
        {"return",
         {{"return", 1, ""}, {"Test.add 2 3", 1, ""}, {"beginRem", 1, ""}, {"quit", 1, ""}}},
        {"constants",
         {{"const c_k = 4", 1, ""}, {"c_k 1", 2, "Wrong syntax!"}, {"c_k", 0, "4"}, {"  ", 1, ""}}},
    };
    for (const Case& c : cases) {
        // A new console for each case, because some end with state that would spoil the next one:
        // "return" leaves its level finished.
        OldConsole fresh;
        ASSERT_TRUE(fresh.incDepth());
        for (const Step& s : c.steps) {
            std::string text;
            const int code = fresh.handleCommand(s.line, text, totalAccess);
            EXPECT_EQ((std::pair<int, std::string>{code, text}), (std::pair<int, std::string>{s.code, s.text}))
                << c.name << ": " << s.line;
        }
    }
    // Follows from the recorded loop. The first endWhile closes the inner "while 0", and the
    // second one starts the replay. The inner body is skipped, "outer" is recorded once, and v_go
    // becomes 0, which ends the loop before a second round.
    EXPECT_EQ(commandLog().calls, (std::vector<std::string>{"outer"}));
}
