// The status screen drawn on a recording terminal: the idle and key redraw
// rule, the key translation, the header rows and the wrapped console area.

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "game/QzMenu/LevelManager.h"
#include "DriverTestSupport.h"
#include "GameServerDoubles.h"
#include "console/Console.h"
#include "engine/world/module/WorldPref.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/driver/StatusMonitor.h"

using namespace vorn;
using qz::StatusKeyPoll;
using qz::StatusMonitor;

namespace {

// A terminal that keeps what is written at each place.
class RecordingTerminal : public qz::StatusMonitorImpl {
public:
    int columns = 80, rows = 24;
    int redraws = 0;
    bool redrawNow = true;
    // Keyed by row first, although outputString is given the column first. A text is kept whole
    // under its starting place, even where a real terminal would wrap it.
    std::map<std::pair<int, int>, std::string> texts; // (row, column)

    bool shouldUpdate() override { return redrawNow; }
    void clearScreen() override
    {
        // Dropping the old texts makes the map show the latest redraw alone, and the counter tells
        // whether a redraw took place at all.
        texts.clear();
        ++redraws;
    }
    void getDimensions(int& c, int& r) override
    {
        c = columns;
        r = rows;
    }
    void outputString(int column, int row, const std::string& text) override
    {
        // Text that starts beyond the right or bottom edge is dropped, so a test sees only what
        // begins on the screen.
        if (row < rows && column < columns)
            texts[{row, column}] = text;
    }
    void flushToScreen() override {}
    bool quit_p() override { return false; }

    std::string at(int row, int column) const
    {
        auto it = texts.find({row, column});
        // The marker separates a place where nothing was written from one where an empty text was
        // written.
        return it == texts.end() ? std::string("<none>") : it->second;
    }
};

// Supplies a fixed address and fixed frame counts, so the header rows that show them can be
// compared with literal text.
class AddressedGameServer : public gametest::TestGameServer {
public:
    std::string getIP() override { return "192.0.2.7"; }
    void getFrameStats(unsigned int& multi, unsigned int& skipped) const override
    {
        multi = frameStats[0];
        skipped = frameStats[1];
    }
    unsigned int frameStats[2] = {0, 0};
};

} // namespace

TEST(StatusKeyPoll, IdleRedrawsAtMostEveryHalfSecondAndEveryKeyRedraws)
{
    StatusKeyPoll poll;
    EXPECT_TRUE(poll.poll(10.0, -1, nullptr));  // the first poll always redraws
    // Only 0.3 s have passed since the redraw at 10.0. A refused poll does not restart the wait,
    // otherwise 10.6 would be refused as well.
    EXPECT_FALSE(poll.poll(10.3, -1, nullptr));
    EXPECT_TRUE(poll.poll(10.6, -1, nullptr));  // 0.6 s after the last redraw
    EXPECT_FALSE(poll.poll(10.9, -1, nullptr));
    EXPECT_TRUE(poll.poll(10.95, 'a', nullptr)); // a key redraws at once
    // Counted from the key at 10.95 this is 0.35 s and too early; counted from the idle redraw at
    // 10.6 it would be 0.7 s and due.
    EXPECT_FALSE(poll.poll(11.3, -1, nullptr));  // and counts as a redraw
    // Only 0.36 s after the last redraw, so it is the resize key and not the elapsed time that
    // causes this one.
    EXPECT_TRUE(poll.poll(11.31, StatusKeyPoll::kKeyResize, nullptr));
}

TEST(StatusKeyPoll, TranslatesTerminalKeysToConsoleCharacters)
{
    // Several keys share a result, as 8, 127 and the terminal's own backspace key all give 8.
    // Other keys are cut to their low byte, so 0x141 gives 0x41, and the resize key gives 0, which
    // is no character.
    const std::vector<std::pair<int, char>> table = {
        {8, 8}, {127, 8}, {StatusKeyPoll::kKeyBackspace, 8},
        {10, 13}, {13, 13}, {StatusKeyPoll::kKeyEnter, 13},
        {StatusKeyPoll::kKeyDown, 14}, {StatusKeyPoll::kKeyUp, 16},
        {StatusKeyPoll::kKeyNextPage, 6}, {StatusKeyPoll::kKeyPreviousPage, 2},
        {StatusKeyPoll::kKeyResize, 0}, {0, 0}, {'g', 'g'}, {0x141, 0x41},
    };
    for (const auto& [key, expected] : table)
        EXPECT_EQ(StatusKeyPoll::translateKey(key), expected) << key;
}

TEST(StatusKeyPoll, HandsKeysToTheConsoleButNotTheResizeKey)
{
    drivertest::startEngineOnce();
    ASSERT_NE(mox2::io::mainConsole, nullptr);
    StatusKeyPoll poll;
    std::string line;
    std::vector<std::string> fresh;
    // The main console is shared by the whole process and may hold typed text from before, so the
    // test compares with this starting line and not with an empty one.
    mox2::io::mainConsole->update(0, line, fresh); // the editor's line as it stands
    const std::string before = line;
    poll.poll(1.0, 'x', mox2::io::mainConsole);
    // If the resize key were handed on, the line could differ from the old text plus "x".
    poll.poll(2.0, StatusKeyPoll::kKeyResize, mox2::io::mainConsole);
    mox2::io::mainConsole->update(0, line, fresh);
    EXPECT_EQ(line, before + "x");
    // Code 127 reaches the console as 8. This also leaves the shared edit line as the test found
    // it.
    poll.poll(3.0, 127, mox2::io::mainConsole); // backspace takes it away again
    mox2::io::mainConsole->update(0, line, fresh);
    EXPECT_EQ(line, before);
}

TEST(StatusMonitor, MinutesAndSeconds)
{
    // Fractions are cut and not rounded: 65.9 is 65 s, one minute and 5, with the seconds padded
    // to two digits. Minutes are not padded, and a negative time shows as zero.
    EXPECT_EQ(StatusMonitor::minutesSeconds(65.9), "1:05");
    EXPECT_EQ(StatusMonitor::minutesSeconds(0.0), "0:00");
    EXPECT_EQ(StatusMonitor::minutesSeconds(725.0), "12:05");
    EXPECT_EQ(StatusMonitor::minutesSeconds(-3.0), "0:00");
}

TEST(StatusMonitor, FirstShownLineCountsWrappedRows)
{
    const std::string shortLine(10, 's');
    const std::string wide(50, 'w'); // 2.5 widths of 20: three rows
    struct Case {
        std::vector<std::string> lines;
        int freeRows;
        std::size_t first;
    };
    const std::vector<Case> table = {
        {{shortLine, shortLine, shortLine}, 5, 0},
        {{shortLine, shortLine, shortLine, shortLine, shortLine}, 3, 0}, // the console hands out at most 3
        {{shortLine, shortLine, shortLine, shortLine, wide}, 5, 2},      // the wide line takes two more rows
        {{wide, wide, wide}, 3, 2},                                      // stops at the newest line
        {{}, 4, 0},
    };
    // The last argument is the screen width of 20 that the wide line was measured against.
    for (const Case& c : table)
        EXPECT_EQ(StatusMonitor::firstShownLine(c.lines, c.freeRows, 20), c.first) << c.lines.size();
}

class StatusScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        savedGame = qz::game;
        // The header reads the global game, so it is cleared to give each test a screen without a
        // server unless the test sets one.
        qz::game = nullptr;
        setup.m_serverSettings.m_serverName = "Night Shift";
        setup.m_serverSettings.m_serverIP = "0.0.0.0";
        setup.m_serverSettings.m_serverPort = 15567;
        setup.m_serverSettings.m_maxPlayers = 16;
        setup.m_serverSettings.m_numReservedSlots = 0;
        setup.m_serverSettings.m_numberOfRounds = 3;
        setup.m_currentGamePlayMode = qz::GPM_TDM;
        // No team's tickets from a round an earlier test played.
        if (mox2::world::scoreManager)
            mox2::world::scoreManager->reset();
    }
    void TearDown() override
    {
        qz::game = savedGame;
        // The world time is global too, and HeaderWithAGameServer changes it, so it goes back to
        // zero for the tests that follow.
        mox2::WorldPref::mWorldTime = 0.0;
    }
    // Each call builds a new terminal and a new monitor, so neither old text nor redraw timing
    // carries over. A test that changes a setting draws again and uses the new reference.
    RecordingTerminal& draw()
    {
        auto* terminal = new RecordingTerminal();
        monitor.reset(new StatusMonitor(terminal));
        monitor->update();
        return *terminal;
    }

    qz::Setup setup;
    qz::IGame* savedGame = nullptr;
    std::unique_ptr<StatusMonitor> monitor;
};

TEST_F(StatusScreen, HeaderWithoutAGame)
{
    setup.m_serverSettings.m_internet = false;
    RecordingTerminal& t = draw();
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix and ignores what follows the version.
    EXPECT_EQ(t.at(0, 0).rfind("Frontstrike Tarvish Dedicated Server v1.21", 0), 0u);
    EXPECT_EQ(t.at(1, 0), "QZTARVISH");
    EXPECT_EQ(t.at(2, 0), "\"Night Shift\"");
    EXPECT_EQ(t.at(3, 0), "IP: 0.0.0.0 Port: 15567 (LAN)");
    EXPECT_EQ(t.at(4, 18), "XML log: disabled");
    EXPECT_EQ(t.at(4, 41), "Players: 0/16");
    EXPECT_EQ(t.at(5, 41), "<none>"); // the round needs the game server
    EXPECT_EQ(t.at(6, 41), "RED   0, BLUE 0");
    EXPECT_EQ(t.at(6, 63), "TDM");
    EXPECT_EQ(t.at(7, 0), "<none>");
    EXPECT_EQ(t.at(7, 41), "[unknown]");
    // The line is one short of the 80 columns and closes the header, so the console area starts at
    // row 9.
    EXPECT_EQ(t.at(8, 0), std::string(79, '-'));
}

TEST_F(StatusScreen, MapIsTheCatalogueDisplayNameElseTheLevelName)
{
    setup.m_currentLevel = "gulf_of_oman";
    setup.m_customGame.id = "demo";
    qz::menu::LevelManager levels;
    auto* level = new qz::menu::Level("GULF OF OMAN", "gulf_of_oman", "QzTarvish/Levels/", "");
    level->m_serverBrowserMapName = "Oman"; // the lobby's name, never the screen's
    levels.m_levels.push_back(level);
    levels.m_currentLevel = level;
    // An empty display name falls back to the setup's current level. The lobby name "Oman" may
    // appear in neither row.
    const std::vector<std::pair<const char*, const char*>> table = {{"GULF OF OMAN", "Map: GULF OF OMAN"},
                                                                     {"", "Map: gulf_of_oman"}};
    for (const auto& [displayName, shown] : table) {
        level->m_name = displayName;
        RecordingTerminal& t = draw();
        EXPECT_EQ(t.at(2, 41), shown) << displayName;
        EXPECT_EQ(t.at(3, 59), "Map mod: demo");
    }
    // The level's own map id takes precedence over the custom game id "demo" that the loop above
    // saw.
    level->m_mapId = "xpack1";
    EXPECT_EQ(draw().at(3, 59), "Map mod: xpack1");
}

TEST_F(StatusScreen, HeaderWithAGameServer)
{
    AddressedGameServer server;
    server.setNrOfRounds(2);
    server.frameStats[0] = 7;
    server.frameStats[1] = 11;
    // The server is a local object, so the pointer is cleared at the end of the test, before the
    // server goes out of scope.
    qz::game = &server;
    mox2::WorldPref::mWorldTime = 65.9;
    setup.m_serverSettings.m_eventLogging = true;
    setup.m_serverSettings.m_eventLogCompression = true;
    setup.m_serverSettings.m_numReservedSlots = 2;

    RecordingTerminal& t = draw();
    EXPECT_EQ(t.at(3, 0), "IP: 192.0.2.7 Port: 15567 ");
    EXPECT_EQ(t.at(4, 18), "XML log: compressed");
    // The reserved part appears because two slots are set; with none, as in HeaderWithoutAGame,
    // the text ends after the player count.
    EXPECT_EQ(t.at(4, 41), "Players: 0/16 Resrv: 2");
    // Round 2 comes from the server and the 3 from the settings, while 65.9 s of world time give
    // 1:05. Only the start is compared, because the test does not fix the figure after the slash.
    EXPECT_EQ(t.at(5, 41).rfind("Round: 2/3 ( 1:05 / ", 0), 0u) << t.at(5, 41);
    EXPECT_EQ(t.at(7, 0).rfind("OS: 7 SK 11 Util%: ", 0), 0u) << t.at(7, 0);

    setup.m_serverSettings.m_serverIP = "203.0.113.9";
    setup.m_serverSettings.m_eventLogCompression = false;
    RecordingTerminal& again = draw();
    // A specific configured address wins over the one the server reports.
    EXPECT_EQ(again.at(3, 0), "IP: 203.0.113.9 Port: 15567 ");
    EXPECT_EQ(again.at(4, 18), "XML log: uncompressed");
    qz::game = nullptr;
}

TEST_F(StatusScreen, ConsoleAreaWrapsLongLines)
{
    ASSERT_NE(mox2::io::mainConsole, nullptr);
    // Six short lines and a wide one are more than five rows can show, so output left by earlier
    // tests is pushed out of view.
    for (int i = 0; i < 6; ++i)
        mox2::io::mainConsole->output("line " + std::to_string(i) + "\n");
    mox2::io::mainConsole->output(std::string(50, 'w') + "\n");

    auto* terminal = new RecordingTerminal();
    terminal->columns = 20;
    // Nine header rows, 0 to 8, and five rows for the console, 9 to 13.
    terminal->rows = 9 + 5;
    monitor.reset(new StatusMonitor(terminal));
    monitor->update();
    // Five free rows end with the console's edit line; the wide line takes
    // three rows, so two older lines fewer show.
    EXPECT_EQ(terminal->at(9, 0), "line 5");
    // The long line is written once, in full, at row 10 and the terminal does the wrapping. Rows
    // 11 and 12 must stay unwritten or the wrapped part would be overwritten, and the edit line
    // lands on row 13.
    EXPECT_EQ(terminal->at(10, 0), std::string(50, 'w'));
    EXPECT_EQ(terminal->at(11, 0), "<none>");
    EXPECT_EQ(terminal->at(12, 0), "<none>");
    EXPECT_NE(terminal->at(13, 0), "<none>");
}

TEST_F(StatusScreen, NoRedrawWhenTheTerminalSaysNo)
{
    auto* terminal = new RecordingTerminal();
    terminal->redrawNow = false;
    monitor.reset(new StatusMonitor(terminal));
    monitor->update();
    // The terminal is asked before the screen is cleared, so a refusal leaves the old picture
    // standing and not a blank one.
    EXPECT_EQ(terminal->redraws, 0);
    EXPECT_TRUE(terminal->texts.empty());
}
