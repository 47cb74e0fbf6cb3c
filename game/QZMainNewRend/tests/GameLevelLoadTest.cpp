// The game base: the level load's script order from mounted archives, the
// folder scripts and their filters, the score settings per mode, the
// template name checksum and the small tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "LevelMount.h"
#include "SettingsScriptSupport.h"
#include "game/QZMainNewRend/driver/LevelChecksums.h"
#include "GameDoubles.h"
#include "console/Console.h"
#include "core/console/ConsoleClass.h"
#include "core/console/ConsoleObjects.h"
#include "core/tests/TempDir.h"
#include "engine/WorldObjTemplTarvish/MusicManager.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/tests/ArchiveWriter.h"

using namespace vorn;
using gametest::TestGame;

namespace {

// What the scripts recorded, in the order they ran. The script commands below have no object to
// write to, so the lines are kept in a static that has to be cleared between loads.
std::vector<std::string>& trace()
{
    static std::vector<std::string> lines;
    return lines;
}

void traceRun(std::string what)
{
    trace().push_back(what);
}
// The prefix separates a passed argument from a script's own line, so arg:host shows that v_arg1
// was replaced by the host argument of the load.
void traceArgument(std::string what)
{
    trace().push_back("arg:" + what);
}

std::list<mox2::ConsoleObject*>& traceList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}
using enum mox2::ConsoleName;
mox2::SetConsoleClassDefaults levelTraceDefaults("levelTrace", mox2::fullAccess);
mox2::ConsoleMethod<void(std::string), traceRun> cmdTraceRun{traceList(), Static, "run"};
mox2::ConsoleMethod<void(std::string), traceArgument> cmdTraceArgument{traceList(), Static, "arg"};

void registerTrace()
{
    static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(traceList());
    (void)registered;
}

std::string recorded(const std::string& name)
{
    return "levelTrace.run " + name + "\n";
}

using Files = std::map<std::string, std::string>;

// The level's archives, one per top folder as a mod ships them.
void mount(const Files& files)
{
    ASSERT_TRUE(drivertest::mountByTopFolder(files));
}

// Besides the scripts that should run, the set holds ones that must not: names with an inner .con,
// a text file, and AI folders, which count only for an AI level. The empty script records nothing.
Files levelFiles()
{
    return {
        {"Level/Init.con", recorded("init") + "levelTrace.arg v_arg1\n"},
        {"Level/Start.con", recorded("start") + "levelTrace.arg v_arg1\n"},
        {"Level/ObjectTemplateTweaks.con", recorded("tweaks")},
        {"Level/StaticObjects.con", recorded("static")},
        {"Animations/AnimationStates.con", recorded("animations")},
        {"objects/a.con", recorded("a")},
        {"objects/B.con", recorded("B")},
        {"objects/b.con", recorded("b")},
        {"objects/sub/c.con", recorded("c")},
        {"objects/ai/x.con", recorded("ai")},
        {"objects/tanks/AI/y.con", recorded("AI")},
        {"objects/x.con.con", recorded("doubled")},
        {"objects/x.config.con", recorded("inner")},
        {"objects/notes.txt", recorded("txt")},
        {"objects/empty.con", ""},
        {"QzTarvish/Game/MaterialManagerSettings.con", recorded("material")},
        {"QzTarvish/Game/ScoreManagerSettings.con", recorded("score")},
    };
}

class GameLevelLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        registerTrace();
        m_setup = qz::setup;
        qz::setup = nullptr; // no driver: nothing mounted or looked up for us
        trace().clear();
        qz::Game::m_enableConFileCache = true;
    }
    void TearDown() override
    {
        // The file manager is shared by the tests of this process, so mounted archives would leak
        // into the next one.
        mox2::io::fileManager->clearArchives();
        qz::setup = m_setup;
        qz::Game::m_enableConFileCache = true;
    }

    // Mounts the files, then clears the trace, so the result holds just what this load ran.
    // Archives stay mounted, and a second call in one test needs clearArchives first.
    std::vector<std::string> load(TestGame& game, const Files& files)
    {
        mount(files);
        trace().clear();
        EXPECT_TRUE(game.load("Levels/Test/", "Start.con", "host"));
        return trace();
    }

    TempDir m_dir;
    qz::Setup* m_setup = nullptr;
};

TEST_F(GameLevelLoad, RunsTheLevelScriptsInOrderFromTheArchivesOnly)
{
    // A loose copy is not run: the load reads the mounted archives only.
    TempDir::put("Level/StaticObjects.con", recorded("loose"));
    // Both switches for looking outside the archives are turned on, so the loose copy could be
    // found. The load must ignore it and still leave the switches as they were.
    auto& fm = mox2::io::FileManager::mCheckForFileOutsideArchiveAfterCheckingArchive;
    auto& before = mox2::io::FileManager::mCheckForFileOutsideArchiveBeforeCheckingArchive;
    const bool savedAfter = fm, savedBefore = before;
    fm = true;
    before = true;
    TestGame game;
    game.setGamePlayMode(static_cast<qz::GamePlayMode>(2));
    const std::vector<std::string> ran = load(game, levelFiles());
    EXPECT_TRUE(fm);
    EXPECT_TRUE(before);
    fm = savedAfter;
    before = savedBefore;

    // One of the two names that differ only in case runs.
    ASSERT_EQ(ran.size(), 12u) << ::testing::PrintToString(ran);
    // Which of B.con and b.con survives is left open; the expected list then takes whichever name
    // ran.
    EXPECT_TRUE(ran[4] == "B" || ran[4] == "b") << ran[4];
    // Of the object folder a, one b and c appear, in path order without regard to case; both AI
    // folders are left out because the game is no AI level.
    std::vector<std::string> expected = {"init",  "arg:host", "animations", "a",     ran[4],     "c",
                                         "tweaks", "start",   "arg:host",   "static", "material", "score"};
    EXPECT_EQ(ran, expected);
}

TEST_F(GameLevelLoad, FolderScriptsOfAnAiLevelIncludeItsAiFolders)
{
    TestGame game;
    game.setIsAiLevel(true);
    mount(levelFiles());
    game.loadAllConFiles("objects/");
    // Five scripts in path order without regard to case: a.con, ai/x.con, one of the b.con names,
    // sub/c.con and tanks/AI/y.con. An AI folder is taken at the top as well as below another
    // folder.
    ASSERT_EQ(trace().size(), 5u) << ::testing::PrintToString(trace());
    EXPECT_EQ(trace()[0], "a");
    EXPECT_EQ(trace()[1], "ai");
    EXPECT_TRUE(trace()[2] == "B" || trace()[2] == "b") << trace()[2];
    EXPECT_EQ(trace()[3], "c");
    EXPECT_EQ(trace()[4], "AI");
}

TEST_F(GameLevelLoad, CachedObjectScriptReplacesTheObjectFolderWhileEnabled)
{
    Files files = levelFiles();
    files["Level/Cache.con"] = recorded("cache");
    const auto objectScriptsRan = [](const std::vector<std::string>& ran) {
        return std::find(ran.begin(), ran.end(), "a") != ran.end();
    };
    const auto cacheRan = [](const std::vector<std::string>& ran) {
        return std::find(ran.begin(), ran.end(), "cache") != ran.end();
    };
    {
        TestGame game;
        const auto ran = load(game, files);
        EXPECT_TRUE(cacheRan(ran));
        EXPECT_FALSE(objectScriptsRan(ran));
    }
    mox2::io::fileManager->clearArchives();
    {
        // The same archives are used, so the switch alone decides between Cache.con and the object
        // folder. TearDown turns it back on.
        qz::Game::m_enableConFileCache = false;
        TestGame game;
        const auto ran = load(game, files);
        EXPECT_FALSE(cacheRan(ran));
        EXPECT_TRUE(objectScriptsRan(ran));
    }
}

TEST_F(GameLevelLoad, ScoreSettingsByModeWithTheirFallback)
{
    struct Case {
        int mode;
        bool tdm;
        bool ctf;
        const char* expected;
    };
    // Mode 3 uses the TDM file and mode 1 the CTF file. If that file is absent the plain settings
    // run, even when the other mode's file exists; modes 2 and 5 use the plain settings although
    // both files are there.
    const Case cases[] = {
        {3, true, true, "tdm"},   {3, false, true, "score"}, {1, true, true, "ctf"},
        {1, true, false, "score"}, {2, true, true, "score"}, {5, true, true, "score"},
    };
    // One template serves all cases, so its count is checked and reset after each load.
    auto* spawner = new gametest::CountingTemplate(38049, "levelLoadSpawner");
    for (const Case& c : cases) {
        Files files = levelFiles();
        if (c.tdm)
            files["QzTarvish/Game/ScoreManagerSettingsTDM.con"] = recorded("tdm");
        if (c.ctf)
            files["QzTarvish/Game/ScoreManagerSettingsCTF.con"] = recorded("ctf");
        TestGame game;
        game.setGamePlayMode(static_cast<qz::GamePlayMode>(c.mode));
        const auto ran = load(game, files);
        mox2::io::fileManager->clearArchives();
        ASSERT_FALSE(ran.empty());
        EXPECT_EQ(ran.back(), c.expected) << "mode " << c.mode;
        // The sum is 1 when exactly one of the three ran, so a mode file replaces the plain
        // settings and is not run on top of them.
        EXPECT_EQ(std::count(ran.begin(), ran.end(), "score") + std::count(ran.begin(), ran.end(), "tdm") +
                      std::count(ran.begin(), ran.end(), "ctf"),
                  1)
            << "mode " << c.mode;
        // Object spawners are not pre-cached in mode 5.
        EXPECT_EQ(spawner->preCaches, c.mode == 5 ? 0 : 1) << "mode " << c.mode;
        spawner->preCaches = 0;
    }
    // Taken out of the manager before the test gives up its reference, so later loads do not
    // pre-cache it.
    mox2::world::objectTemplateManager->unregisterTemplate(spawner);
    spawner->release();
}

// Uses the fixture with a driver, because the generation flag and the current level's name are set
// there.
class GameLevelCheck : public drivertest::SettingsScriptTest {};

TEST_F(GameLevelCheck, ChecksumGenerationRunsNoScriptAndStoresTheLevelsDigest)
{
    registerTrace();
    setup.m_generatingMD5 = true;
    setup.m_currentLevel = "checked_level";
    std::uint8_t digest[16];
    // None of the bytes 0xA0 to 0xAF is zero, so the stored digest cannot be mistaken for an empty
    // level check.
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<std::uint8_t>(0xA0 + i);
    qz::MD5Database::getInstance().addChecksum("checked_level", 3, digest);
    mount(levelFiles());
    trace().clear();
    TestGame game;
    game.setLevelCheckOrdinal(3);
    EXPECT_TRUE(game.load("Levels/Test/", "Start.con", "host"));
    EXPECT_TRUE(trace().empty()) << ::testing::PrintToString(trace());
    EXPECT_TRUE(std::equal(digest, digest + 16, game.getLevelCheck()));
    // No entry for the ordinal: the level check is all zero.
    game.setLevelCheckOrdinal(4);
    // The first load left a digest behind, so this also shows that a failed lookup overwrites it.
    EXPECT_TRUE(game.load("Levels/Test/", "Start.con", "host"));
    EXPECT_TRUE(std::all_of(game.getLevelCheck(), game.getLevelCheck() + 16, [](std::uint8_t b) { return b == 0; }));
    mox2::io::fileManager->clearArchives();
}

// Each level load starts the music manager before the level's scripts:
// the custom playlist player comes from a "Custom" group declared earlier.
TEST_F(GameLevelLoad, TheMusicManagerStartsBeforeTheLevelScripts)
{
    TestGame game;
    // The edition module fills the slot when the engine has started.
    mox2::world::MusicManager* const started = mox2::world::musicManager;
    mox2::world::musicManager = nullptr;
    EXPECT_EQ(load(game, levelFiles()).front(), "init") << "no music manager: skipped";
    mox2::world::MusicManager music;
    mox2::world::musicManager = &music;
    mox2::io::fileManager->clearArchives();
    load(game, levelFiles());
    // No group of that name exists yet, so the load leaves the player null.
    EXPECT_EQ(mox2::world::customPlaylist, nullptr);
    music.createGroup("custom");
    mox2::io::fileManager->clearArchives();
    load(game, levelFiles());
    ASSERT_NE(mox2::world::customPlaylist, nullptr);
    EXPECT_EQ(mox2::world::customPlaylist->groupId, 0);
    music.clean();
    // music is a local, so the global must stop pointing at it before the test returns.
    mox2::world::musicManager = started;
}

TEST(GameTemplateChecksum, SumsSignedCharactersWithTheDividendsSignWrapped)
{
    drivertest::startEngineOnce();
    // A fresh manager is installed so that templates of the started engine and of other tests do
    // not enter the sum.
    auto* manager = new mox2::world::ObjectTemplateManager();
    mox2::world::IObjectTemplateManager* previous = mox2::world::objectTemplateManager;
    mox2::world::objectTemplateManager = manager;
    TestGame game;
    EXPECT_EQ(game.checkAllConFiles(), 0);
    std::vector<mox2::world::SimpleObjectTemplate*> made;
    // setName registers the template with the installed manager, which is why the swap has to come
    // first.
    const auto add = [&](const std::string& name) {
        auto* t = new mox2::world::SimpleObjectTemplate();
        t->setName(name);
        made.push_back(t);
    };
    add("\xFB"); // -5: the remainder -5 is kept as 251
    EXPECT_EQ(game.checkAllConFiles(), 251);
    // The result depends on the order: the wrap adds 256 while the remainder is taken by 255.
    // Summing A first would give 65 and then 65 - 5 = 60, not 61.
    add("A"); // 251 + 65 = 316, remainder 61
    EXPECT_EQ(game.checkAllConFiles(), 61);
    add("\x80\x80"); // 61 - 128 = -67 (189), then 189 - 128 = 61
    EXPECT_EQ(game.checkAllConFiles(), 61);
    add(std::string(3, '\x7F')); // 188, 315 % 255 = 60, 187
    EXPECT_EQ(game.checkAllConFiles(), 187);
    for (auto* t : made)
        manager->unregisterTemplate(t);
    for (auto* t : made)
        t->release();
    mox2::world::objectTemplateManager = previous;
    manager->release();
}

TEST(GameTables, InputsTicketsLevelCheckAndDefaults)
{
    TestGame game;
    mox2::io::PlayerInput first{};
    mox2::io::PlayerInput second{};
    first.setEnabled(0, true);
    second.setEnabled(0, true);
    first.setInput(static_cast<mox2::io::PlayerInputMap>(0), 1.0f);
    second.setInput(static_cast<mox2::io::PlayerInputMap>(0), 2.0f);
    game.addPlayerInput(4, first); // no list for 4: dropped
    EXPECT_TRUE(game.getPlayerInputLists().empty());
    // Indexing the map creates the empty list that addPlayerInput requires; a player without one
    // gets nothing stored.
    game.getPlayerInputLists()[4];
    game.addPlayerInput(4, first);
    game.addPlayerInput(4, second);
    ASSERT_EQ(game.getPlayerInputLists()[4].size(), 2u);
    // The newest input is at the front, as the second one added has the value 2.
    EXPECT_EQ(game.getPlayerInputLists()[4].front().value(0), 2.0f);

    for (int team : {-1, 0, 3, 255})
        EXPECT_EQ(game.getNumberOfTickets(team), 0) << team;

    std::uint8_t digest[16];
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<std::uint8_t>(i + 1);
    game.setLevelCheck(digest);
    EXPECT_EQ(game.getLevelCheck()[15], 16);
    // Null clears all 16 bytes, which held 1 to 16 before.
    game.setLevelCheck(nullptr);
    EXPECT_TRUE(std::all_of(game.getLevelCheck(), game.getLevelCheck() + 16, [](std::uint8_t b) { return b == 0; }));

    EXPECT_EQ(game.getMinNrOfPlayers(), 2);
    EXPECT_EQ(game.getMaxNameTagDistance(), 50.0f);
    EXPECT_EQ(game.getMaxNameTagDistanceScoop(), 300.0f);
    EXPECT_EQ(static_cast<int>(game.getGamePlayMode()), 1);
    // Setting the area is enough for its use to read as on, with no separate call.
    game.setActiveCombatArea(1, 2, 3, 4);
    EXPECT_TRUE(game.getUseActiveCombatArea());
    EXPECT_TRUE(game.spawnMultipleObjects(nullptr, 3).empty());
}

} // namespace
