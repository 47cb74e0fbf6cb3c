/*
 * Types keys into an Interactive_Console and checks the edited line, the printed output and the
 * history. Each character goes to update(); on a carriage return the console runs the line through
 * the real Simple_Line_Parser, which hands path and arguments to a fake manager. For a tab it asks
 * that manager for the names below the path typed so far. No bound objects are involved, so
 * results depend on the fake's small name tree alone.
 */
#include "reflection/consoles/InteractiveConsole.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::mox2;

namespace {

// A front end over a fixed name tree; runs record what they were given.
class FakeMan : public Simple_Wrapper_Man {
public:
    bool execute(const std::vector<std::string>& path, const std::vector<std::string>& args,
                 std::string& answer) override {
        // Builds an echo such as "game.speed 4" from the split parts, so the tests see what the
        // parser passed on; the double blank that was typed is gone by then. The path must not be
        // empty, as path[0] is read unchecked.
        std::string s;
        for (const auto& p : path) s += (s.empty() ? "" : ".") + p;
        for (const auto& a : args) s += " " + a;
        // Succeeds without touching the answer, which gives the tests a command that prints
        // nothing.
        if (path[0] == "quiet") return true;
        answer = "ran " + s;
        return true;
    }
    bool funcs_for_wrapper(const std::vector<std::string>& path, std::vector<std::string>& names) override {
        std::string key;
        for (const auto& p : path) key += p + "/"; // names match without case
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto it = m_tree.find(key);
        if (it == m_tree.end()) return false;
        names.insert(names.end(), it->second.begin(), it->second.end());
        return true;
    }

    // Keys are lower-case with a slash after each part, so game.player is looked up as
    // "game/player/" and the root as "". Values keep their own case and end in '.' when they lead
    // further, or in a blank when they can be run.
    std::map<std::string, std::vector<std::string>> m_tree{
        {"", {"game.", "gamma ", "print ", "quiet "}},
        {"game/", {"speed ", "spin ", "player."}},
        {"game/player/", {"Name "}},
    };
};

struct ConsoleFixture : ::testing::Test {
    FakeMan man;
    Simple_Line_Parser parser{man};
    Interactive_Console con{man, parser};

    // Adds up what update() returns, which the tests expect to be the number of output lines
    // added: 2 for an echoed line with an answer, 1 for the echo alone.
    int type(const std::string& keys) {
        int n = 0;
        for (char c : keys) n += con.update(c);
        return n;
    }
};

using Lines = std::vector<std::string>;

TEST_F(ConsoleFixture, RunningLinesAndHistory) {
    EXPECT_EQ(type("game.speed  4 \r"), 2);
    EXPECT_EQ(con.output(), (Lines{"> game.speed  4 ", "ran game.speed 4"}));
    EXPECT_EQ(con.line(), "");
    EXPECT_EQ(type("quiet\r"), 1) << "an empty answer is not shown";
    EXPECT_EQ(type("\r"), 1);
    EXPECT_EQ(con.output().back(), "> ");
    EXPECT_EQ(type("quiet\r"), 1);
    EXPECT_EQ(con.history(), (Lines{"", "game.speed  4 ", "quiet"})) << "empty and repeated lines are stored once";

    // The key codes lie above 127, so they are cast to fit a char that may be signed. Entry 0 of
    // the history is the line being edited, and the first step up therefore lands on the last
    // entry.
    const char up = static_cast<char>(200), down = static_cast<char>(208);
    type(std::string(1, up));
    EXPECT_EQ(con.line(), "quiet");
    type(std::string(1, up));
    EXPECT_EQ(con.line(), "game.speed  4 ");
    type(std::string(1, up));
    EXPECT_EQ(con.line(), "");
    type(std::string(1, up));
    EXPECT_EQ(con.line(), "quiet") << "wraps to the last entry";
    type(std::string(1, down));
    EXPECT_EQ(con.line(), "");
    type(std::string(1, down));
    EXPECT_EQ(con.line(), "game.speed  4 ");
    // Editing a recalled line makes it the new entry 0.
    type("\b");
    EXPECT_EQ(con.line(), "game.speed  4");
    EXPECT_EQ(con.history()[0], "game.speed  4");
}

TEST_F(ConsoleFixture, EditingKeys) {
    type("\b");
    EXPECT_EQ(con.line(), "");
    type("abc\b");
    EXPECT_EQ(con.line(), "ab");
    type("\x7f");
    EXPECT_EQ(con.line(), "");
    // The line holds at most 1023 characters, however many are typed.
    type(std::string(1100, 'x'));
    EXPECT_EQ(con.line().size(), 1023u);
    type("\b");
    EXPECT_EQ(con.line().size(), 1022u);
    con.execute_line(std::string(2000, 'y'));
    // The echo is the two-character prompt "> " plus the line cut to its limit, 1025 characters in
    // all.
    EXPECT_EQ(con.output().front().size(), 2u + 1023u);
}

TEST(InteractiveConsole, RunBeforeAnyKey) {
    FakeMan man;
    Simple_Line_Parser parser{man};
    Interactive_Console con{man, parser};
    con.execute_line("print 1");
    EXPECT_EQ(con.output(), (Lines{"> print 1", "ran print 1"}));
    EXPECT_EQ(con.history(), (Lines{"", "print 1"}));
}

TEST_F(ConsoleFixture, Completion) {
    EXPECT_EQ(type("pr\t"), 0);
    EXPECT_EQ(con.line(), "print ") << "a unique match brings its trailing blank";
    type("\x7f" "gam\t");
    EXPECT_EQ(con.line(), "gam") << "game. and gamma share nothing more";
    // The tab before this one could not extend "gam", and pressing it again lists the candidates:
    // the echo and two names make 3 lines.
    EXPECT_EQ(type("\t"), 3);
    EXPECT_EQ(con.output(), (Lines{"> gam", "game.", "gamma "}));
    type("e\t");
    EXPECT_EQ(con.line(), "game.");
    type("S\t");
    EXPECT_EQ(con.line(), "game.Sp") << "typed characters keep their case";
    type("i\t");
    EXPECT_EQ(con.line(), "game.Spin ");
    type("\x7f" "GAME.PLAYER.\t");
    EXPECT_EQ(con.line(), "GAME.PLAYER.Name ") << "a path ending in '.' completes below it";
    type("\x7f" "game.sp 4\t\t\t");
    EXPECT_EQ(con.line(), "game.sp 4") << "no completion once arguments follow";
    type("\x7f" "nothing.\t\t\t");
    EXPECT_EQ(con.line(), "nothing.");
}

} // namespace
