// The map list and the level cycle: the map list script that names the next
// process's level, the choice of the following level, the check of a level
// against its archives and the refusal of names that are no plain folder
// names or belong to no installed mod.

#include <filesystem>

#include "SettingsScriptSupport.h"
#include "console/Console.h"
#include "core/classes/RefCounted.h"
#include "game/modes/GameModeManager.h"
#include "game/objects/tests/NullGame.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/tests/ArchiveWriter.h"

using namespace vorn;
using drivertest::consoleTail;
using drivertest::golden;
using drivertest::levelArchive;
using qz::campaign_desc_t;

namespace {

// The tests look here for the script that storeMaplist writes. The driver's own name for it is
// Settings/maplist.con below the settings path "s/".
constexpr const char* kMapList = "s/settings/maplist.con";

class MapList : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        // addLevel decides by the current play mode whether an entry belongs to the list, so the
        // mode has to be set before the first level is added.
        setup.m_currentGamePlayMode = qz::GPM_CQ;
    }
    // The order matters, because tests pick entries by index: 0, 1 and 2. The mode words come in
    // both forms, and the names mix upper and lower case.
    void addThree()
    {
        setup.addLevel("alpha_island", "GPM_CQ", "demo");
        setup.addLevel("Bravo", "ctf", "demo");
        setup.addLevel("charlie-2", "GPM_TDM", "demo");
    }
    // This writes the fields directly and so bypasses the checks of setCurrentLevel. Tests can
    // thus make a level current that is in no list and has no archive.
    void setCurrent(const std::string& level, qz::GamePlayMode mode)
    {
        setup.m_currentLevel = level;
        setup.m_currentGamePlayMode = mode;
        setup.m_customGame.id = "demo";
    }
    static std::string lastLine(const std::string& text)
    {
        // The text must end with a newline, whose index this is. The search starts before it: in
        // "a\nb\n" the end is 3, the newline found is at 1, and "b\n" is returned. With a single
        // line nothing is found, and npos + 1 wraps to 0, which returns the whole text.
        const size_t end = text.size() - 1;
        return text.substr(text.rfind('\n', end - 1) + 1);
    }
};

} // namespace

TEST_F(MapList, ScriptNamesTheFollowingLevelAndReadsBack)
{
    addThree();
    // The active mods are a set, so three levels of one mod count once.
    EXPECT_EQ(setup.getActiveMods(), (std::set<std::string>{"demo"}));

    setCurrent("bravo", qz::GPM_CTF); // names compare without regard to case
    setup.storeMaplist(setup.nextLevelInMaplist(true));
    EXPECT_EQ(TempDir::get(kMapList), golden("maplist.con"));
    // 0600 means that only the owner may read and write the script.
    EXPECT_EQ(drivertest::fileMode(kMapList), 0600u);

    // From the last entry, true wraps round to the first one, while false reports the end of the
    // list with invalid_campaign.
    setCurrent("charlie-2", qz::GPM_TDM);
    setup.storeMaplist(setup.nextLevelInMaplist(true));
    EXPECT_EQ(lastLine(TempDir::get(kMapList)), "game.setCurrentLevel alpha_island GPM_CQ demo\n");
    EXPECT_EQ(setup.nextLevelInMaplist(false), qz::invalid_campaign);

    // A current level that is not in the list has no successor, so the cycle starts at its first
    // entry.
    setCurrent("elsewhere", qz::GPM_CQ);
    EXPECT_EQ(setup.nextLevelInMaplist(true).levelName, "alpha_island");
    setCurrent("Bravo", qz::GPM_CQ); // another mode is another entry
    EXPECT_EQ(setup.nextLevelInMaplist(true).levelName, "alpha_island");

    // The id is taken modulo the list size: 7 modulo 3 is 1, the second entry.
    EXPECT_EQ(setup.getLevelFromId(7).levelName, "Bravo");

    // The next process runs the script: the same list, the last line current.
    const std::string written = TempDir::get(kMapList);
    // Emptying the list and the mods first makes sure that what is checked below can only have
    // come from the script.
    setup.m_mapList.clear();
    setup.m_activeMods.clear();
    mox2::io::mainConsole->run(setup.getValidLoadSettingsDir("Settings/maplist.con"), true);
    ASSERT_EQ(setup.m_mapList.size(), 3u);
    EXPECT_EQ(setup.m_mapList.back(), (campaign_desc_t{"charlie-2", "demo", qz::GPM_TDM}));
    EXPECT_EQ(setup.getCurrentLevel(), "alpha_island");
    EXPECT_EQ(setup.m_currentGamePlayMode, qz::GPM_CQ);
    // The script's last line sets the mode in two places, the driver's current one and the one in
    // the server settings.
    EXPECT_EQ(setup.m_serverSettings.m_gamePlayMode, qz::GPM_CQ);
    EXPECT_EQ(setup.getCurrentModPath(), "mods/demo/");
    EXPECT_EQ(setup.getGameLevelPath(), "QzTarvish/levels/alpha_island/");
    // Storing another choice replaces the last line alone; the addLevel lines before it must come
    // out exactly as read.
    setup.storeMaplist(setup.m_mapList.back());
    EXPECT_EQ(TempDir::get(kMapList), written.substr(0, written.rfind("game.setCurrentLevel")) +
                                          "game.setCurrentLevel charlie-2 GPM_TDM demo\n");
}

TEST_F(MapList, EvolutionEntriesStayApartFromTheOtherModes)
{
    // On a server that plays conquest, an Evolution entry is dropped without a trace and the list
    // holds only what follows.
    setup.addLevel("a", "GPM_EVOL", "demo");
    setup.addLevel("b", "GPM_CTF", "demo");
    ASSERT_EQ(setup.m_mapList.size(), 1u);
    EXPECT_EQ(setup.m_mapList.front().levelName, "b");

    setup.m_mapList.clear();
    // The same rule the other way round: now the Evolution entry is the one that stays. The list
    // is emptied by hand, since changing the mode removes nothing.
    setup.m_currentGamePlayMode = qz::GPM_EVOL;
    setup.addLevel("a", "GPM_CTF", "demo");
    setup.addLevel("e", "evolution", "demo");
    ASSERT_EQ(setup.m_mapList.size(), 1u);
    EXPECT_EQ(setup.m_mapList.front().levelName, "e");
    // No switch into or out of Evolution play.
    EXPECT_FALSE(setup.setNextLevel("b", "GPM_CQ", "demo"));
}

namespace {

// A running game that plays Evolution.
class EvolutionGame : public mox2::RefCounted<gametest::NullGame> {
public:
    mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    qz::GamePlayMode getGamePlayMode() override { return qz::GPM_EVOL; }
};

class EvolutionMapList : public MapList {
protected:
    void SetUp() override
    {
        MapList::SetUp();
        // The global points at a member of this fixture. It is set after the base class is ready
        // and cleared before that is torn down.
        qz::gameModeManager = &m_modes;
        addScenario({"alpha", "beta"});
        addScenario({"gamma"});
        // The mode must be Evolution before the entries are added, or addLevel would drop them.
        // The entries name scenarios by their first map, so beta gets none of its own.
        setCurrent("alpha", qz::GPM_EVOL);
        setup.addLevel("alpha", "GPM_EVOL", "demo");
        setup.addLevel("gamma", "GPM_EVOL", "demo");
    }
    void TearDown() override
    {
        qz::gameModeManager = nullptr;
        MapList::TearDown();
    }
    void addScenario(const std::vector<std::string>& maps)
    {
        auto scenario = std::make_unique<qz::Evolution::Scenario>();
        for (const std::string& name : maps) {
            // The object is appended first and named through back(), because the vector owns it
            // from then on.
            scenario->m_maps.push_back(std::make_unique<qz::GMEnableObject>());
            scenario->m_maps.back()->setName(name);
        }
        evolution().m_scenarios.push_back(std::move(scenario));
    }
    qz::Evolution& evolution() { return *m_modes.getEvolution(); }

    qz::GameModeManager m_modes{"GameModeSettings.wst", "DefaultGameModeSettings.wst", "Texture/insignia"};
};

} // namespace

TEST_F(EvolutionMapList, TheStartFollowsTheEvolutionsNextMap)
{
    struct Case {
        const char* nextMap;
        const char* current;
        const char* lastLine; // nullptr: the script is not written
    };
    // An empty next map keeps the current level, and "NEXT" moves on to the following entry,
    // gamma. A map such as beta becomes current in memory without a new script. A name that is no
    // plain folder name is ignored, so alpha stays.
    for (const Case& c : {
             Case{"", "alpha", "game.setCurrentLevel alpha GPM_EVOL demo\n"},
             Case{"NEXT", "gamma", "game.setCurrentLevel gamma GPM_EVOL demo\n"},
             Case{"beta", "beta", nullptr},
             Case{"../../etc", "alpha", "game.setCurrentLevel alpha GPM_EVOL demo\n"},
         }) {
        // The marker text tells a script that was left alone from one that was written again with
        // the same content.
        TempDir::put(kMapList, "untouched\n");
        // The previous case may have moved the current level to gamma or beta, so each case starts
        // again from alpha.
        setCurrent("alpha", qz::GPM_EVOL);
        evolution().m_nextMap = c.nextMap;
        setup.storeEvolMapList();
        EXPECT_EQ(setup.getCurrentLevel(), c.current) << c.nextMap;
        EXPECT_EQ(lastLine(TempDir::get(kMapList)), c.lastLine ? c.lastLine : "untouched\n") << c.nextMap;
        EXPECT_EQ(m_modes.getActiveGameMode(), &evolution()) << "loaded into the Evolution";
    }

    // A reset request is used up and saved.
    setup.m_serverSettings.m_resetEvolData = true;
    setup.storeEvolMapList();
    EXPECT_FALSE(setup.m_serverSettings.m_resetEvolData);
    EXPECT_NE(TempDir::get("s/settings/serversettings.con").find("game.serverResetEvolData 0"), std::string::npos);
}

TEST_F(EvolutionMapList, EntriesAreScenariosAndTheirNextIsForced)
{
    EXPECT_FALSE(setup.setNextLevel("beta", "GPM_EVOL", "demo")) << "no scenario is named beta";
    EXPECT_FALSE(setup.setNextLevel("nowhere", "GPM_EVOL", "demo"));

    // While the game plays Evolution, the current entry is the scenario
    // that holds the current level.
    auto* game = new EvolutionGame();
    // The game counts references, so it lives on the heap and is given up with release() after the
    // global has been cleared.
    qz::game = game;
    // beta is no entry itself but belongs to the scenario alpha. The successor is therefore gamma,
    // found without wrapping round.
    setCurrent("beta", qz::GPM_EVOL);
    EXPECT_EQ(setup.nextLevelInMaplist(false).levelName, "gamma");
    standin::GameServer server;
    // One call does three things: it forces gamma in the Evolution, writes the script with gamma
    // as its last line and asks the server to restart.
    setup.runNextLevel();
    EXPECT_EQ(server.restarts, 1);
    EXPECT_TRUE(evolution().m_forced);
    EXPECT_EQ(evolution().m_forcedMap, "gamma");
    EXPECT_EQ(lastLine(TempDir::get(kMapList)), "game.setCurrentLevel gamma GPM_EVOL demo\n");
    qz::game = nullptr;
    game->release();
}

TEST_F(MapList, NamesThatAreNoPlainFolderOrNoInstalledModAreRefused)
{
    // Each pair breaks a single rule: a path, a blank, a line break that would smuggle a second
    // command into the script, an empty name, a mod outside its folder, a mod that is not
    // installed and a name of 65 characters.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"../../etc", "demo"}, {"two words", "demo"}, {"x\ngame.quit", "demo"}, {"", "demo"},
        {"a", "../demo"},     {"a", "missing"},       {std::string(65, 'l'), "demo"}};
    for (const auto& [level, mod] : refused) {
        setup.addLevel(level, "GPM_CQ", mod);
        // The capture starts after addLevel, so the exact comparison below sees the warning of
        // setNextLevel alone.
        drivertest::WarningCapture warnings;
        EXPECT_FALSE(setup.setNextLevel(level, "GPM_CQ", mod)) << level << " " << mod;
        EXPECT_EQ(drivertest::WarningCapture::text(),
                  "Next level refused: the level or mod name is no plain folder name of an installed mod\n");
        setup.setCurrentLevel(level, "GPM_CQ", mod);
    }
    EXPECT_TRUE(setup.m_mapList.empty());
    EXPECT_EQ(setup.getCurrentLevel(), "");
    // None of the refused calls has touched the current mod either, so the path is still that of
    // the default one.
    EXPECT_EQ(setup.getCurrentModPath(), "mods/QZTARVISH/");
    EXPECT_NE(consoleTail().find("error: the mod missing is not installed."), std::string::npos);
    // A longer stretch of the console is searched here, since the refused name came early in the
    // list and later messages have followed it.
    EXPECT_EQ(consoleTail(40).find("game.quit"), std::string::npos) << "the refused text is not echoed";
    EXPECT_FALSE(std::filesystem::exists(kMapList));
}

TEST_F(MapList, NextLevelMustOfferTheGameTypeInItsArchives)
{
    // Only bravo gets an archive, and it offers conquest and capture the flag. Team deathmatch is
    // missing, and so are the other two levels of the list.
    levelArchive("bravo", {"conquest.con", "ctf.con"});
    addThree();
    setCurrent("alpha_island", qz::GPM_CQ);
    setup.storeMaplist(setup.nextLevelInMaplist(true));
    // A script has to exist before the refusals, so that the comparison below can show that they
    // do not rewrite it.
    const std::string before = TempDir::get(kMapList);

    drivertest::WarningCapture warnings;
    EXPECT_FALSE(setup.setNextLevel("bravo", "GPM_TDM", "demo"));
    EXPECT_EQ(drivertest::WarningCapture::text(),
              "Next level refused: the level bravo of the mod demo is not installed or does not offer GPM_TDM\n")
        << "the log says it too, in one line";
    EXPECT_NE(consoleTail().find("error: couldn't set the game mode for the level bravo\n(in mod demo) to GPM_TDM.\n"
                                 "Either the level doesn't exist, or it exists but doesn't support\n the "
                                 "specified game mode.\n"),
              std::string::npos)
        << consoleTail();
    EXPECT_EQ(TempDir::get(kMapList), before);
    EXPECT_TRUE(setup.m_nextLevel.levelName.empty());
    // The capture is still the same one and now holds both warnings, which is why the text is
    // searched this time and not compared.
    EXPECT_FALSE(setup.setNextLevel("nowhere", "GPM_CQ", "demo"));
    EXPECT_NE(drivertest::WarningCapture::text().find("the level nowhere of the mod demo is not installed"),
              std::string::npos);

    // Refused mode words fail before the level is looked at.
    EXPECT_FALSE(setup.runLevel("bravo", "CTF", "demo"));
    standin::GameServer server;
    EXPECT_TRUE(setup.runLevel("bravo", "gpm_ctf", "demo"));
    EXPECT_EQ(server.restarts, 1);
    EXPECT_NE(consoleTail().find("next level is bravo GPM_CTF demo"), std::string::npos);
    EXPECT_EQ(lastLine(TempDir::get(kMapList)), "game.setCurrentLevel bravo GPM_CTF demo\n");
    // Once chosen, the next level wins over the map list order.
    EXPECT_EQ(setup.nextLevelInMaplist(true), (campaign_desc_t{"bravo", "demo", qz::GPM_CTF}));
    EXPECT_TRUE(setup.runLevel(7)); // 7 modulo 3: Bravo, which has the archive
    // Index 2 is in range, so it is the missing archive that refuses this one, not the number.
    EXPECT_FALSE(setup.runLevel(2)); // charlie-2 has none
}

TEST_F(MapList, RestartKeepsTheCurrentLevelNext)
{
    levelArchive("alpha_island", {"conquest.con"});
    addThree();
    setup.setCurrentLevel("alpha_island", "GPM_CQ", "demo");
    ASSERT_EQ(setup.getCurrentLevel(), "alpha_island");
    standin::GameServer server;
    setup.restartServer();
    EXPECT_EQ(server.restarts, 1);
    // The last line names the current level itself, not its successor Bravo, so the next process
    // comes back to the same level.
    EXPECT_EQ(lastLine(TempDir::get(kMapList)), "game.setCurrentLevel alpha_island GPM_CQ demo\n");
    setup.runNextLevel();
    EXPECT_EQ(server.restarts, 2);
}

TEST_F(MapList, AnEmptyListWritesALastLineThatFailsTheNextStart)
{
    setup.storeMaplist(setup.nextLevelInMaplist(true));
    // With no entry to name, the level and the mod are empty, which leaves two blanks before the
    // mode and one after it.
    EXPECT_EQ(TempDir::get(kMapList), "game.setCurrentLevel  GPM_CQ \n");

    drivertest::ErrorCapture errors;
    // A second driver plays the next process. It shares nothing with the first but the settings
    // folder, so it can only know what the script says.
    qz::Setup next;
    next.setSettingsPath("s/");
    EXPECT_FALSE(next.readModFromMapList());
    EXPECT_NE(errors.text().find("has no \"game.setCurrentLevel <level> <mode> <mod>\" line"), std::string::npos)
        << errors.text();
}

TEST_F(MapList, TheStartReadsModeAndModFromTheLastLine)
{
    // The two lines differ in mode, so conquest would give away a reader that stopped at the first
    // one. Level b is neither listed nor installed, which does not matter for this step.
    TempDir::put(kMapList, "game.addLevel a GPM_CQ demo\ngame.setCurrentLevel b tdm demo\n");
    EXPECT_TRUE(setup.readModFromMapList());
    EXPECT_EQ(setup.m_currentGamePlayMode, qz::GPM_TDM);
    EXPECT_EQ(setup.m_serverSettings.m_gamePlayMode, qz::GPM_TDM);
}

TEST_F(MapList, TheLevelPathRedirectsTheLevelFolders)
{
    // Both levels hold a file of the same name. The short path texture/t.dds exists only through
    // the redirection.
    TempDir::put("qztarvish/levels/one/texture/t.dds", "1");
    TempDir::put("qztarvish/levels/two/texture/t.dds", "2");
    mox2::io::IFileManager* files = mox2::io::fileManager;
    setup.setGameLevelPath(qz::Setup::levelToPath("one"));
    EXPECT_TRUE(files->fileExists("texture/t.dds"));
    setup.setGameLevelPath(qz::Setup::levelToPath("one")); // the same path again changes nothing
    EXPECT_TRUE(files->fileExists("texture/t.dds"));
    // With the file of level one gone, a hit after the switch can only come from level two.
    std::filesystem::remove("qztarvish/levels/one/texture/t.dds");
    setup.setGameLevelPath(qz::Setup::levelToPath("two"));
    EXPECT_TRUE(files->fileExists("texture/t.dds"));
    std::filesystem::remove("qztarvish/levels/two/texture/t.dds");
    EXPECT_FALSE(files->fileExists("texture/t.dds"));
    // The file manager is shared by the whole process, so the redirection is taken back before the
    // next test.
    setup.setGameLevelPath("");
}

TEST(LevelDescriptors, CompareAndPrint)
{
    // Level and mod compare without regard to case, but the mode must be the same.
    EXPECT_EQ((campaign_desc_t{"Level", "Mod", qz::GPM_CQ}), (campaign_desc_t{"level", "MOD", qz::GPM_CQ}));
    EXPECT_FALSE((campaign_desc_t{"level", "mod", qz::GPM_CTF}) == (campaign_desc_t{"level", "mod", qz::GPM_CQ}));
    std::ostringstream out;
    // 9 is no value of the enumeration, and it prints as GMInvalid instead of as a number.
    out << campaign_desc_t{"l", "m", qz::GPM_COOP} << " " << qz::GMServer << " " << qz::QZGameMode(9);
    EXPECT_EQ(out.str(), "mod(m) gpm(GPM_COOP) map(l) GMServer GMInvalid");
    // Unlike level names, these words are read with regard to case, so "gmserver" gives GMInvalid.
    std::istringstream in("GMClient gmserver");
    qz::QZGameMode a, b;
    in >> a >> b;
    EXPECT_EQ(a, qz::GMClient);
    EXPECT_EQ(b, qz::GMInvalid);
    EXPECT_EQ(qz::invalid_campaign.gamePlayMode, qz::GPM_Invalid);
}
