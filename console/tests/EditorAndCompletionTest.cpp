// The line editor (keys, history browsing, paging, polling), game inputs and
// key macros, and Tab completion over the registry and the reflection tree.

#include "ConsoleTestSupport.h"

#include <map>

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using namespace vorn::mox2::io::testing;

using Lines = std::vector<std::string>;

namespace {

// An index missing from the map is an input the device does not have, and reads as 0.
struct FakeGameInput : GameInputView {
    std::map<int, float> values;
    bool hasInput(int index) const override { return values.count(index) != 0; }
    float getInput(int index) const override { return values.count(index) ? values.at(index) : 0.0f; }
};

constexpr char kTab = 9;
constexpr char kEnter = 13;
constexpr char kPrevious = 16;
constexpr char kNext = 14;
constexpr char kScrollBack = 2;

} // namespace

class ConsoleEditorTest : public ConsoleTest {
protected:
    // Feeds the text one key at a time, so control characters inside a string, such as "\b" or
    // "\x7f", act as editing keys.
    void type(const std::string& keys)
    {
        for (char key : keys)
            console.updateAsciiKey(key);
    }
    void enter(const std::string& line)
    {
        type(line);
        console.updateAsciiKey(kEnter);
    }
    Lines output() const { return Lines(console.getOutputHistory().begin(), console.getOutputHistory().end()); }
};

TEST_F(ConsoleEditorTest, TypingRespectsTheLineLimit)
{
    // With a limit of 5 the keys f and g are dropped. Backspace then removes one character, and
    // "\x7f" clears the whole line.
    console.setMaxLineSize(5);
    type("abcdefg");
    EXPECT_EQ(console.getEditLine(), "abcde");
    type("\b");
    EXPECT_EQ(console.getEditLine(), "abcd");
    type("\x7f");
    EXPECT_EQ(console.getEditLine(), "");
    // A larger limit does not lift the editor's own cap: typing stops at 254 characters, while a
    // line set as a whole is cut at 255.
    console.setMaxLineSize(1000);
    type(std::string(300, 'x'));
    EXPECT_EQ(console.getEditLine().size(), 254u);
    std::string longLine(300, 'y');
    console.setCurrentLine(longLine);
    EXPECT_EQ(console.getEditLine().size(), 255u);
}

TEST_F(ConsoleEditorTest, EnterRunsTheLineAsTyped)
{
    enter("echo hi");
    EXPECT_EQ(console.getEditLine(), "");
    EXPECT_EQ(output(), (Lines{"> echo hi", "Echo: hi"}));
    // A line that fails is still kept in the command history, so it can be recalled and corrected.
    enter("Foo");
    EXPECT_EQ(output().back(), "Error: Wrong syntax!");
    EXPECT_EQ(console.getCommandHistory().back(), "Foo");
}

TEST_F(ConsoleEditorTest, BrowsesTheCommandHistory)
{
    enter("echo a");
    enter("echo b");
    enter("echo c");
    // Browsing starts at the newest line and goes back; past the oldest it wraps round to the
    // newest.
    const char* expected[] = {"echo c", "echo b", "echo a", "echo c"};
    for (const char* line : expected) {
        console.updateAsciiKey(kPrevious);
        EXPECT_EQ(console.getEditLine(), line);
    }
    type("x");
    // The unsent x is lost, because browsing replaces the edit line with a history entry.
    console.updateAsciiKey(kNext);
    EXPECT_EQ(console.getEditLine(), "echo b");

    // Lowering the limit trims at once and drops the oldest line, "echo a".
    console.setMaxCommandHistorySize(2);
    EXPECT_EQ(console.getCommandHistory(), (std::deque<std::string>{"echo b", "echo c"}));
}

TEST_F(ConsoleEditorTest, PagesTheOutputAndBuildsTheScreen)
{
    for (int i = 1; i <= 20; ++i)
        console.output(std::to_string(i));
    std::vector<std::string> screen;
    // The prompt takes one of the five rows, which leaves four for output.
    console.getLines(5, screen);
    EXPECT_EQ(screen, (Lines{"17", "18", "19", "20", "> "}));
    for (int i = 0; i < 3; ++i)
        console.updateAsciiKey(kScrollBack);
    screen.clear();
    console.getLines(5, screen);
    // Three presses move the view back nine lines, from 20 to 11. The row of plus signs that marks
    // a scrolled view costs one more output row, so three lines are left. Typing a key, as below,
    // returns the view to the newest output.
    EXPECT_EQ(screen, (Lines{"9", "10", "11", std::string(60, '+'), "> "}));
    type("z");
    screen.clear();
    console.getLines(5, screen);
    EXPECT_EQ(screen.back(), "> z");
    EXPECT_EQ(screen.front(), "17");

    OldConsole shortConsole;
    for (int i = 0; i < 7; ++i)
        shortConsole.output("x");
    // Seven lines and the prompt fit into ten rows, so scrolling back has no effect: eight rows
    // come back and no marker row is added.
    shortConsole.updateAsciiKey(kScrollBack);
    screen.clear();
    shortConsole.getLines(10, screen);
    EXPECT_EQ(screen.size(), 8u);
}

TEST_F(ConsoleEditorTest, UpdateTranslatesExtendedKeysAndReturnsNewOutput)
{
    std::string line;
    Lines newLines;
    enter("echo a");
    // An extended key arrives as two calls, the prefix and then its code. H after the prefix is
    // the up arrow, which recalls "echo a". The output of the earlier line is handed over here
    // too, once: the call with key 0 adds nothing.
    console.update('\xe0', line, newLines);
    console.update('H', line, newLines);
    EXPECT_EQ(line, "echo a");
    EXPECT_EQ(newLines, (Lines{"> echo a", "Echo: a"}));
    newLines.clear();
    console.update(0, line, newLines);
    EXPECT_TRUE(newLines.empty());
    console.output("1\n2\n3");
    console.update('\xe0', line, newLines);
    // A code after the prefix that is not translated is typed as an ordinary character.
    console.update('x', line, newLines);
    EXPECT_EQ(line, "echo ax");
    EXPECT_EQ(newLines, (Lines{"1", "2", "3"}));
    console.setPrompt("$");
    EXPECT_EQ(console.getPrompt(), "$ ");
}

TEST_F(ConsoleEditorTest, GameInputsBrowseAndRunKeyMacros)
{
    enter("echo a");
    enter("echo b");
    FakeGameInput input;
    input.values = {{3, 1.0f}, {12, 1.0f}};
    console.updateGameInput(input);
    EXPECT_EQ(console.getEditLine(), "echo b");
    // Input 4 is there, but just at half value, and the edit line stays as it was.
    input.values = {{4, 0.5f}};
    console.updateGameInput(input);
    EXPECT_EQ(console.getEditLine(), "echo b");

    files.files["macro2.con"] = "echo macro\n";
    // Slot 6 is refused, while slot 2 is accepted and runs its script once inputs 7 and 8 are both
    // at full value.
    EXPECT_FALSE(console.bindKeyToConsoleScript(6, "x"));
    EXPECT_TRUE(console.bindKeyToConsoleScript(2, "macro2.con"));
    input.values = {{7, 1.0f}, {8, 1.0f}};
    console.updateKeyMacros(input);
    EXPECT_EQ(output().back(), "Echo: macro");
}

TEST_F(ConsoleEditorTest, CompletesObjectNames)
{
    type("co");
    console.updateAsciiKey(kTab);
    // Console and ControlMap share "Con", so Tab goes that far, takes the registered letter case
    // and prints nothing. A second Tab cannot add to it and lists both candidates instead.
    EXPECT_EQ(console.getEditLine(), "Con");
    console.updateAsciiKey(kTab);
    EXPECT_EQ(output(), (Lines{"> Con", "Console.", "ControlMap."}));
    console.updateAsciiKey('\x7f');
    type("contr");
    console.updateAsciiKey(kTab);
    EXPECT_EQ(console.getEditLine(), "ControlMap.");
}

TEST_F(ConsoleEditorTest, CompletesCommandsAndShowsSignatures)
{
    type("console.ec");
    console.updateAsciiKey(kTab);
    // Stops at the part that echo and echoErrors share. The added E leaves one match, which is
    // completed with a trailing blank.
    EXPECT_EQ(console.getEditLine(), "Console.echo");
    type("E");
    console.updateAsciiKey(kTab);
    EXPECT_EQ(console.getEditLine(), "Console.echoErrors ");
    console.updateAsciiKey(kTab);
    console.updateAsciiKey(kTab);
    // Further Tabs on a finished name print first the command alone, then its argument and result
    // types.
    EXPECT_EQ(output(), (Lines{"> Console.echoErrors ", "Console.echoErrors ", "> Console.echoErrors ",
                               "Console.echoErrors  [bool] -> bool"}));
}

TEST_F(ConsoleEditorTest, CompletionSkipsLinesWithArgumentsAndHiddenCommands)
{
    type("Test.rec 1");
    console.updateAsciiKey(kTab);
    EXPECT_EQ(console.getEditLine(), "Test.rec 1");
    console.updateAsciiKey('\x7f');
    type("adm");
    console.updateAsciiKey(kTab);
    // Commands beyond the console's access are not offered, so "adm" stays as typed. After the
    // access is raised, the same Tab completes it.
    EXPECT_EQ(console.getEditLine(), "adm");
    console.setAccess(fullAccess);
    console.updateAsciiKey(kTab);
    EXPECT_EQ(console.getEditLine(), "Admin.");
}

TEST_F(ConsoleEditorTest, CompletesReflectionPaths)
{
    type("gr");
    console.updateAsciiKey(kTab);
    // Tab found no registered command for "gr"; this call asks the reflection tree, where gravity
    // is the one root child that fits.
    console.wrapperAutoCompletion();
    EXPECT_EQ(console.getEditLine(), "gravity");
    console.updateAsciiKey('\x7f');
    type("nowhere.x");
    console.updateAsciiKey(kTab);
    // Counted after the Tab, so the last check covers the reflection call alone. The fake has no
    // children below the root, and so the line and the output both stay unchanged.
    const std::size_t before = console.getOutputHistory().size();
    console.wrapperAutoCompletion();
    EXPECT_EQ(console.getEditLine(), "nowhere.x");
    EXPECT_EQ(console.getOutputHistory().size(), before);
}
