// The "game" commands with which scripts describe mods and levels to the
// driver and read or set its game mode and play mode, as the console runs
// them; the folders they take from scripts stay below the server's folder.

#include <gtest/gtest.h>

#include <vector>

#include "SettingsScriptSupport.h"
#include "core/tests/FakeConsoleCaller.h"
#include "game/QZMainNewRend/commands/GameModule.h"
#include "game/QzMenu/LevelManager.h"

using namespace vorn;
using qz::campaign_desc_t;

namespace {

class ModLevelCommands : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        // The folders must exist before initCustomGames looks for installed mods; a mod it does
        // not find would have its levels refused.
        TempDir::put("mods/m1/init.con", "rem m1\n");
        TempDir::put("mods/m2/init.con", "rem m2\n");
        setup.initCustomGames();
        // This is the mod a command falls back on when a script names none, just as the play mode
        // below is the fallback for the mode.
        setup.m_customGame.id = "m1";
        setup.m_currentGamePlayMode = qz::GPM_CQ;
    }
    // The result is what the console would print: the value for a read, an empty text for a set
    // that worked, or the console's own refusal.
    std::string game(const std::string& command, std::vector<std::string> args = {}) const
    {
        return console.call("game", command, std::move(args));
    }
    // The list is copied into a vector, so that order and duplicates can be compared in one step.
    std::vector<campaign_desc_t> mapList() const
    {
        return {setup.m_mapList.begin(), setup.m_mapList.end()};
    }
    const mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
};

} // namespace

TEST_F(ModLevelCommands, AddLevelFillsModeAndModAtCallTimeAndKeepsTheEvolutionApart)
{
    game("addLevel", {"a"});
    game("addLevel", {"a", "GPM_TDM"});
    game("addLevel", {"a", "ctf", "m2"});
    game("addLevel", {"a", "GPM_EVOL", "m2"}); // no Evolution level on a conquest server
    game("addLevel", {"b", "nonsense"});       // an unknown word is conquest
    setup.m_currentGamePlayMode = qz::GPM_COOP;
    setup.m_customGame.id = "demo";
    game("addLevel", {"a"}); // the defaults are those of the moment: twice the same level is two entries
    EXPECT_EQ(mapList(), (std::vector<campaign_desc_t>{{"a", "m1", qz::GPM_CQ},
                                                       {"a", "m1", qz::GPM_TDM},
                                                       {"a", "m2", qz::GPM_CTF},
                                                       {"b", "m1", qz::GPM_CQ},
                                                       {"a", "demo", qz::GPM_COOP}}));
    // Mods come from the added entries, each counted once; the dropped Evolution line adds
    // nothing.
    EXPECT_EQ(setup.getActiveMods(), (std::set<std::string>{"demo", "m1", "m2"}));

    setup.m_mapList.clear();
    setup.m_currentGamePlayMode = qz::GPM_EVOL;
    game("addLevel", {"e", "GPM_EVOL"});
    game("addLevel", {"c", "GPM_CQ"});
    // Without a mode word the entry takes the current mode, now Evolution, and therefore passes
    // the check that dropped the conquest level before it.
    game("addLevel", {"e2"});
    EXPECT_EQ(mapList(), (std::vector<campaign_desc_t>{{"e", "demo", qz::GPM_EVOL}, {"e2", "demo", qz::GPM_EVOL}}));
}

TEST_F(ModLevelCommands, AddLevelKeepsTheDriversNameChecks)
{
    // The three lines fail for different reasons: a path as the level name, a mod that is not
    // installed and a blank in the name.
    game("addLevel", {"../x", "GPM_CQ", "m1"});
    game("addLevel", {"a", "GPM_CQ", "missing"});
    game("addLevel", {"a b", "GPM_CQ"});
    EXPECT_TRUE(setup.m_mapList.empty());
}

TEST_F(ModLevelCommands, SettingsPathIsIgnoredWhileModsAreScannedAndHiddenByAnOverlay)
{
    // The name proves that the scan did run this script. The empty path further down is then due
    // to the command being ignored, not to a script that was skipped.
    TempDir::put("mods/m1/init.con", "game.settingsPath x/\ngame.customGameName M1\n");
    setup.setSettingsPath("");
    setup.initCustomGames();
    EXPECT_EQ(setup.getCustomGame("m1").name, "M1");
    EXPECT_EQ(game("settingsPath"), "");

    EXPECT_EQ(game("settingsPath", {"x/"}), "");
    EXPECT_EQ(game("settingsPath"), "x/");
    EXPECT_EQ(setup.getValidLoadSettingsDir("Settings/maplist.con"), "x/Settings/maplist.con");

    setup.m_overlayPath = "o/";
    // The new value is stored although the overlay covers it, and it comes to light once the
    // overlay is cleared.
    game("settingsPath", {"y/"});
    EXPECT_EQ(game("settingsPath"), "o/");
    setup.m_overlayPath.clear();
    EXPECT_EQ(game("settingsPath"), "y/");
}

TEST_F(ModLevelCommands, FoldersOutsideTheServersFolderAreRefusedWithAWarning)
{
    // Known values are set first, so that a refused folder can be seen to leave them unchanged
    // rather than empty.
    game("settingsPath", {"s/"});
    game("gameLevelPath", {"QzTarvish/levels/a/"});
    setup.m_modPaths.clear();
    // The cases are an absolute path, a step up at the start, one that goes down once and up
    // twice, and a home folder.
    for (const char* folder : {"/etc/", "../other/", "mods/../../up/", "~/x/"}) {
        drivertest::WarningCapture warnings;
        game("settingsPath", {folder});
        game("addModPath", {folder});
        game("gameLevelPath", {folder});
        EXPECT_EQ(game("settingsPath"), "s/") << folder;
        EXPECT_EQ(game("gameLevelPath"), "QzTarvish/levels/a/") << folder;
        EXPECT_TRUE(setup.getModPaths().empty()) << folder;
        for (const char* command : {"game.settingsPath", "game.addModPath", "game.gameLevelPath"})
            EXPECT_NE(warnings.text().find(command), std::string::npos) << command << " " << folder;
        EXPECT_EQ(warnings.text().find(folder), std::string::npos) << "the refused text is not echoed";
    }
    game("addModPath", {"mods/m1/"});
    // A step up is allowed as long as the path stays inside: this one ends in mods/shared/. It is
    // stored as written, not shortened.
    game("addModPath", {"mods/m1/../shared/"});
    EXPECT_EQ(setup.getModPaths(), (std::vector<std::string>{"mods/m1/", "mods/m1/../shared/"}));
    game("gameLevelPath", {"QzTarvish/levels/b/"});
    EXPECT_EQ(setup.getGameLevelPath(), "QzTarvish/levels/b/");
}

TEST_F(ModLevelCommands, DescriptionsIconsAndSortingGoToTheDriver)
{
    game("customGameName", {"A mod, with blanks"});
    game("customGameUrl", {"http://example.invalid/"});
    EXPECT_EQ(game("customGameName"), "A mod, with blanks");
    EXPECT_EQ(game("customGameUrl"), "http://example.invalid/");
    EXPECT_EQ(game("customGameVersion"), "");

    // The first icon given for a mod stays. The key is compared with regard to case, so "M1" is a
    // second entry and not a repetition.
    game("addModServerInfoIcon", {"m1", "first.tga"});
    game("addModServerInfoIcon", {"m1", "second.tga"});
    game("addModServerInfoIcon", {"M1", "other.tga"});
    EXPECT_EQ(setup.getModServerInfoIcons(),
              (std::map<std::string, std::string>{{"M1", "other.tga"}, {"m1", "first.tga"}}));

    // Without a level catalogue the sort order has nowhere to go.
    EXPECT_EQ(game("addSortedLevel", {"b"}), "");
    EXPECT_EQ(game("addSortedLevel", {"a"}), "");
    // With one, each line takes the next rank; a name given again (in any
    // case) keeps its later rank.
    qz::menu::LevelManager levels;
    for (const char* name : {"b", "a", "B"})
        game("addSortedLevel", {name});
    // b takes 0, a takes 1, and B moves b to 2. The rank 0 stays unused, and the next one is 3.
    EXPECT_EQ(levels.m_sortTable, (qz::menu::SortTable{{L"a", 1}, {L"b", 2}}));
    EXPECT_EQ(levels.m_nextSortIndex, 3);
}

TEST_F(ModLevelCommands, DriverFieldsReadAndSetDirectly)
{
    // This value can be read but not set; even setting it to what it already is gets refused.
    EXPECT_EQ(game("dedicatedServer"), "1");
    EXPECT_EQ(game("dedicatedServer", {"1"}), "Property is only readable!");

    // The order of the rows matters, because some answers depend on the row before: "true" gives 0
    // after "0" and 1 after "1".
    const struct {
        const char* command;
        const char* argument;
        const char* answer;
    } steps[] = {
        {"gameMode", "GMServer", "GMServer"},
        {"gameMode", "gmserver", "GMInvalid"},
        {"gamePlayMode", "coop", "GPM_COOP"},
        {"gamePlayMode", "deathmatch", "GPM_CQ"},
        {"gamePlayMode", "Evolution", "GPM_EVOL"},
        // A word that does not read sets the last value that did, whatever
        // an earlier test in this process gave.
        {"aiSensingDebuggingActive", "0", "0"},
        {"aiSensingDebuggingActive", "true", "0"},
        {"aiSensingDebuggingActive", "1", "1"},
        {"aiSensingDebuggingActive", "true", "1"},
        {"aiPathfindingDebuggingActive", "1", "1"},
    };
    for (const auto& step : steps) {
        // A set answers with nothing even when the word is unknown, so the effect has to be read
        // back with a second call.
        EXPECT_EQ(game(step.command, {step.argument}), "") << step.command;
        EXPECT_EQ(game(step.command), step.answer) << step.command << " " << step.argument;
    }
    // The last gameMode row was the lower-case word, which overwrote the valid mode with GMInvalid
    // instead of keeping it.
    EXPECT_EQ(setup.m_gameMode, qz::GMInvalid);
    EXPECT_TRUE(setup.m_aiSensingDebuggingActive);
    // Only the driver's play mode changes, not the server settings' one.
    setup.m_serverSettings.m_gamePlayMode = qz::GPM_TDM;
    game("gamePlayMode", {"coop"});
    EXPECT_EQ(setup.m_currentGamePlayMode, qz::GPM_COOP);
    EXPECT_EQ(setup.m_serverSettings.m_gamePlayMode, qz::GPM_TDM);
}

TEST(ModLevelCommandsWithoutDriver, AreNotActive)
{
    drivertest::startEngineOnce();
    // This is the precondition: the commands count as active only while a driver exists, so none
    // may be left over from an earlier test.
    ASSERT_EQ(qz::setup, nullptr);
    const mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
    for (const char* command : {"addLevel", "addSortedLevel", "settingsPath", "gameMode", "gamePlayMode"})
        EXPECT_EQ(console.call("game", command, {"x"}), "Method is not active!") << command;
}
