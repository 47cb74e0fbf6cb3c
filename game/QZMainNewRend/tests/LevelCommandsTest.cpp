// The game commands that choose and restart levels, keep the driver's exit
// flag and mission number, and reach the bot names and bot options of the
// running game, as the console calls them; and the world start, which runs
// the map list and names the level after the one it makes current.

#include <gtest/gtest.h>

#include "GameDoubles.h"
#include "GameServerDoubles.h"
#include "SettingsScriptSupport.h"
#include "core/console/ConsoleObjects.h"
#include "core/tests/FakeConsoleCaller.h"
// Last: zlib names a macro after a frustum plane.
#include "game/QZMainNewRend/server/EventLogger.h"

using namespace vorn;
using drivertest::consoleTail;
using drivertest::levelArchive;
using qz::campaign_desc_t;

namespace {

constexpr const char* kMapList = "s/settings/maplist.con";

// Counts the restarts the commands ask for instead of ending the map.
class RestartCountingServer : public gametest::TestGameServer {
public:
    void restartServer() override { calls.push_back("restartServer"); }
};

std::string lastLine(const std::string& text)
{
    const size_t end = text.size() - 1;
    return text.substr(text.rfind('\n', end - 1) + 1);
}

// Draws 0, 1, 2, ... in turn.
int& drawn()
{
    static int next = 0;
    return next;
}
int countingDraw()
{
    return drawn()++;
}

class LevelCommands : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        setup.m_currentGamePlayMode = qz::GPM_CQ;
        setup.m_customGame.id = "demo";
    }
    void TearDown() override
    {
        qz::game = nullptr;
        SettingsScriptTest::TearDown();
    }

    std::string call(const std::string& function, std::vector<std::string> args = {}) const
    {
        return console.call("game", function, std::move(args));
    }
    int restarts() const { return static_cast<int>(std::count(server.calls.begin(), server.calls.end(), "restartServer")); }

    const mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
    RestartCountingServer server;
};

} // namespace

TEST_F(LevelCommands, FoundInAnyCaseReadAndWrittenAndKeptFromRemoteLines)
{
    EXPECT_EQ(console.call("GAME", "EXITATRESTART"), "0");
    EXPECT_EQ(console.call("game", "exitatrestart", {"1"}), "");
    EXPECT_TRUE(setup.m_exitAtRestart);
    EXPECT_EQ(console.call("Game", "getExitAtRestart"), "1");
    EXPECT_EQ(console.call("game", "setExitAtRestart", {"0"}), "");
    EXPECT_FALSE(setup.m_exitAtRestart);
    EXPECT_EQ(call("exitAtRestart", {"yes"}), ""); // does not read: the flag keeps its value
    EXPECT_FALSE(setup.m_exitAtRestart);
    EXPECT_EQ(call("exitAtRestart", {"1", "2"}), "Properties only takes one argument!");
    EXPECT_EQ(call("runLevel", {"a", "b", "c", "d"}), "Too many arguments, the max no of arguments is 3!");
    EXPECT_EQ(call("runLevel"), "Too few arguments, the min no of arguments is 1!");

    // Remote lines have end-user access: the level commands are not theirs.
    const mox2::testing::FakeConsoleCaller remote{mox2::mainConsoleObjects(), mox2::endUserAccess};
    for (const char* command : {"runLevel", "setCurrentLevel", "restartServer", "exitAtRestart"})
        EXPECT_EQ(remote.call("game", command, {"1"}), "Unauthorized method!") << command;

    EXPECT_EQ(setup.m_missionNr, 0u);
    EXPECT_EQ(call("setMissionNr", {"7"}), "");
    EXPECT_EQ(call("setMissionNr", {"x"}), "");
    EXPECT_EQ(setup.m_missionNr, 7u);
}

TEST_F(LevelCommands, GameCommandsWaitForTheGameAndReachItsOptions)
{
    for (const char* command : {"addFirstNameOnTeam", "addSecondNameOnTeam", "getRandomNameForTeam", "randomNames",
                                "autoSpawnBots", "maxAILodNum"})
        EXPECT_EQ(call(command, {"1"}), "Method is not active!") << command;

    qz::game = &server;
    EXPECT_EQ(call("autoSpawnBots"), "1");
    EXPECT_EQ(call("autoSpawnBots", {"0"}), "");
    EXPECT_FALSE(server.getAutoSpawnBots());
    EXPECT_EQ(call("maxAILodNum"), "7");
    EXPECT_EQ(call("setMaxAILodNum", {"3"}), "");
    EXPECT_EQ(call("getMaxAILodNum"), "3");
    EXPECT_EQ(call("randomNames"), "0");
    EXPECT_EQ(call("randomNames", {"1"}), "");
    EXPECT_EQ(call("randomNames"), "1");
    EXPECT_EQ(call("randomNames", {"0"}), "");
    EXPECT_EQ(call("randomNames"), "0");
}

TEST_F(LevelCommands, RunLevelTakesFullModeNamesAndRestartsTheRunningGame)
{
    levelArchive("bravo", {"conquest.con"});
    levelArchive("alpha", {"conquest.con"});
    qz::game = &server;

    EXPECT_EQ(call("runLevel", {"bravo", "CQ"}), "");
    EXPECT_TRUE(setup.m_nextLevel.levelName.empty());
    EXPECT_EQ(restarts(), 0);

    EXPECT_EQ(call("runLevel", {"bravo", "gpm_cq"}), "");
    EXPECT_EQ(setup.m_nextLevel, (campaign_desc_t{"bravo", "demo", qz::GPM_CQ}));
    EXPECT_EQ(restarts(), 1);

    // A level alone keeps the driver's mode and mod.
    EXPECT_EQ(call("runLevel", {"alpha"}), "");
    EXPECT_EQ(setup.m_nextLevel, (campaign_desc_t{"alpha", "demo", qz::GPM_CQ}));
    EXPECT_EQ(restarts(), 2);
    EXPECT_EQ(lastLine(TempDir::get(kMapList)), "game.setCurrentLevel alpha GPM_CQ demo\n");

    // Names that are no plain folder names, or no installed mod, change nothing and say so.
    EXPECT_EQ(call("runLevel", {"../alpha"}), "");
    EXPECT_NE(consoleTail().find("error: a level or mod name may only hold"), std::string::npos);
    EXPECT_EQ(call("runLevel", {"bravo", "GPM_CQ", "other"}), "");
    EXPECT_NE(consoleTail().find("error: the mod other is not installed."), std::string::npos);
    EXPECT_EQ(setup.m_nextLevel, (campaign_desc_t{"alpha", "demo", qz::GPM_CQ}));
    EXPECT_EQ(restarts(), 2);

    // The restart plays the current level again, and the event log says why.
    setup.setCurrentLevel("bravo", "GPM_CQ", "demo");
    {
        qz::EventLogger log(false);
        ASSERT_TRUE(log.openFile("restart.xml"));
        log.beginLog("20040315_2107");
        setup.m_eventLogger = &log;
        EXPECT_EQ(call("restartServer"), "");
        setup.m_eventLogger = nullptr;
        log.endLog();
    }
    EXPECT_EQ(restarts(), 3);
    EXPECT_EQ(lastLine(TempDir::get(kMapList)), "game.setCurrentLevel bravo GPM_CQ demo\n");
    const std::string logged = TempDir::get("restart.xml");
    EXPECT_NE(logged.find("endGame"), std::string::npos);
    EXPECT_NE(logged.find("restartServer"), std::string::npos);

    // Without a running game the next level is recorded all the same.
    qz::game = nullptr;
    EXPECT_EQ(call("runLevel", {"alpha"}), "");
    EXPECT_EQ(call("restartServer"), "");
    EXPECT_EQ(setup.m_nextLevel, (campaign_desc_t{"bravo", "demo", qz::GPM_CQ}));
    EXPECT_EQ(restarts(), 3);
}

TEST_F(LevelCommands, RestartsThatStartUpScriptsAskAreRefusedAndTheOthersNameTheirCause)
{
    levelArchive("bravo", {"conquest.con"});
    qz::game = &server;
    setup.setCurrentLevel("bravo", "GPM_CQ", "demo");
    constexpr const char* kScript = "s/settings/serverautoexec.con";
    TempDir::put(kScript, "rem start-up\ngame.restartServer\ngame.runNextLevel\nadmin.runNextLevel\n"
                          "game.runLevel bravo\nadmin.changeMap bravo\n");
    setup.m_awaitingFirstFrame = true;
    {
        drivertest::WarningCapture warnings;
        ASSERT_TRUE(mox2::io::mainConsole->run(kScript));
        std::string expected;
        int line = 2;
        for (const char* command :
             {"game.restartServer", "game.runNextLevel", "admin.runNextLevel", "game.runLevel", "admin.changeMap"})
            expected += std::string("restart: ") + command + " from " + kScript + "(" + std::to_string(line++) +
                        ") refused: the server has not served a frame yet\n";
        EXPECT_EQ(drivertest::WarningCapture::text(), expected);
    }
    EXPECT_EQ(restarts(), 0);
    EXPECT_EQ(setup.m_restartCause, "");
    EXPECT_EQ(setup.m_restartAsk, "");

    // Once a frame is served they restart; the first names the cause.
    setup.m_awaitingFirstFrame = false;
    ASSERT_TRUE(mox2::io::mainConsole->run(kScript));
    EXPECT_EQ(restarts(), 5);
    EXPECT_EQ(setup.m_restartCause, std::string("game.restartServer from ") + kScript + "(2)");
    EXPECT_EQ(setup.m_restartAsk, "");

    // A line typed at the console, and a command that ends no map.
    setup.m_restartCause.clear();
    EXPECT_EQ(call("runLevel", {"no_such_level"}), "");
    EXPECT_EQ(setup.m_restartCause, "");
    EXPECT_EQ(call("runNextLevel"), "");
    EXPECT_EQ(setup.m_restartCause, "game.runNextLevel from the console");
    EXPECT_EQ(restarts(), 6);
}

TEST_F(LevelCommands, SetCurrentLevelReadsShortAndUnknownModeWords)
{
    const struct {
        std::vector<std::string> args;
        qz::GamePlayMode before, after;
        const char* level;
    } cases[] = {
        {{"bravo", "CQ"}, qz::GPM_CTF, qz::GPM_CQ, "bravo"},
        {{"bravo", "deathmatch"}, qz::GPM_CTF, qz::GPM_CQ, "bravo"},
        {{"charlie"}, qz::GPM_TDM, qz::GPM_TDM, "charlie"},
        {{"delta", "ctf", "demo"}, qz::GPM_CQ, qz::GPM_CTF, "delta"},
        {{"../up", "ctf"}, qz::GPM_TDM, qz::GPM_TDM, "delta"},
        {{"echo", "ctf", "other"}, qz::GPM_TDM, qz::GPM_TDM, "delta"},
    };
    for (const auto& step : cases) {
        setup.m_currentGamePlayMode = step.before;
        EXPECT_EQ(call("setCurrentLevel", step.args), "") << step.args[0];
        EXPECT_EQ(setup.getCurrentLevel(), step.level) << step.args[0];
        EXPECT_EQ(setup.m_currentGamePlayMode, step.after) << step.args[0];
        EXPECT_EQ(setup.m_customGame.id, "demo") << step.args[0];
    }
}

TEST_F(LevelCommands, BotNamesComeFromTheTeamListsThroughTheConsole)
{
    qz::game = &server;
    qz::setBotNameRandomSource(countingDraw);
    drawn() = 0;
    gametest::NamedPlayers players;

    EXPECT_EQ(call("getRandomNameForTeam", {"1"}), "Player");
    for (const auto& [command, team, name] : {std::tuple{"addFirstNameOnTeam", "1", "A"}, {"addFirstNameOnTeam", "1", "B"},
                                              {"addSecondNameOnTeam", "1", "X"}, {"addSecondNameOnTeam", "1", "Y"},
                                              {"addFirstNameOnTeam", "0", "Zed"}})
        EXPECT_EQ(call(command, {team, name}), "") << name;
    EXPECT_EQ(call("getRandomNameForTeam", {"1"}), "A X");
    players.add("A X");
    EXPECT_EQ(call("getRandomNameForTeam", {"1"}), "B Y");
    players.add("b y"); // names in use compare without regard to case
    drawn() = 0;
    EXPECT_EQ(call("getRandomNameForTeam", {"1"}), "B Y1"); // the twentieth draw was B Y
    EXPECT_EQ(call("getRandomNameForTeam", {"3"}), "Player");

    // Free drawing takes the first name with the first draw: team 0's Zed
    // never joined team 1's list.
    EXPECT_EQ(call("randomNames", {"1"}), "");
    drawn() = 2;
    EXPECT_EQ(call("getRandomNameForTeam", {"1"}), "A Y");
    qz::setBotNameRandomSource(nullptr);
}

TEST_F(LevelCommands, WorldStartMakesTheMapListLevelCurrentAndNamesTheOther)
{
    TempDir::put(kMapList, "game.addLevel alpha GPM_CQ demo\n"
                           "game.addLevel bravo GPM_CQ demo\n"
                           "game.setCurrentLevel bravo GPM_CQ demo\n");
    setup.m_currentGamePlayMode = qz::GPM_CTF;
    setup.m_serverGameClass = 0; // the map list alone: no server game, no port
    ASSERT_TRUE(setup.initWorld());
    EXPECT_EQ(setup.getCurrentLevel(), "bravo");
    EXPECT_EQ(setup.m_currentGamePlayMode, qz::GPM_CQ);
    EXPECT_EQ(TempDir::get(kMapList), "game.addLevel alpha GPM_CQ demo\n"
                                      "game.addLevel bravo GPM_CQ demo\n"
                                      "game.setCurrentLevel alpha GPM_CQ demo\n");
}

TEST_F(LevelCommands, WorldStartKeepsTheLevelOfAMapListWithoutLevels)
{
    TempDir::put(kMapList, "game.setCurrentLevel bravo gpm_ctf demo\n");
    setup.m_serverGameClass = 0; // the map list alone: no server game, no port
    ASSERT_TRUE(setup.initWorld());
    EXPECT_EQ(setup.getCurrentLevel(), "bravo");
    EXPECT_EQ(TempDir::get(kMapList), "game.setCurrentLevel bravo GPM_CTF demo\n");
}
