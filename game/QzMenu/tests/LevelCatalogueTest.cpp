// The level catalogue over a levels tree, loose on disk and packed one zip
// per level as a mod's level archives are mounted; the level-description
// commands as menu scripts and typed lines use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "io/tests/ArchiveWriter.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleClass.h"
#include "core/console/ConsoleObjects.h"
#include "core/tests/TempDir.h"
#include "game/QzMenu/LevelManager.h"
#include "game/QzMenu/MenuModule.h"
#include "game/modes/GameModeManager.h"
#include "core/classes/ClassManager.h"
#include "io/files/FileManager.h"
#include "io/files/ScriptFiles.h"
#include "io/module/IOFileModule.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"
#include "io/archives/ZipArchive.h"

namespace {

using namespace vorn;
using namespace vorn::qz::menu;
using qz::GamePlayMode;

// What the driver's "game.addSortedLevel" does, for the sorting scripts.
void sortLevel(std::string name)
{
    // Each line takes the next index: "b" then "a" gives b=0, a=1. A name listed twice keeps the
    // later index. The key goes through levelKey, as the folder names do, or the sorter would not
    // find it.
    if (levelManager)
        levelManager->m_sortTable[levelKey(name)] = levelManager->m_nextSortIndex++;
}

std::list<mox2::ConsoleObject*>& driverCommands()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

using enum vorn::mox2::ConsoleName;
// Precedes the command so that "addSortedLevel" is constructed with the "Game" class and answers
// to game.addSortedLevel.
mox2::SetConsoleClassDefaults GamefullAccessSetConsoleClassDefaults("Game", mox2::fullAccess);
mox2::ConsoleMethod<void(std::string), sortLevel> cmdAddSortedLevel{driverCommands(), Dynamic, "addSortedLevel"};

void registerCommands()
{
    // The static initialiser runs once per process, however many tests build the fixture. The
    // registrations are global and stay in place between tests.
    static const bool done = [] {
        static MenuModule module;
        EXPECT_TRUE(module.init());
        // Archived files are served as memory streams of the io module.
        mox2::classManager->registerServer(new mox2::io::IOFileModule());
        mox2::mainConsoleObjects().registerConsoleObjects(driverCommands());
        return true;
    }();
    (void)done;
}

// The files of a level tree, by path below "QzTarvish/Levels/".
using Tree = std::map<std::string, std::string>;

Tree levelsTree()
{
    // Each level covers one case: a has both thumbnails and a full menu script, b both briefing
    // pictures and no script, c a script with a CRLF ending, d no menu or game types, and
    // my_big_map underscores for the display name.
    return {
        {"a/GameTypes/conquest.con", ""},
        {"a/GameTypes/coop.con", ""},
        {"a/Menu/thumbnail.dds", ""},
        {"a/Menu/thumbnail.tga", ""},
        {"a/Menu/briefing.tga", ""},
        {"a/SinglePlayerAllied.con", ""},
        {"a/Menu/init.con",
         "rem the first level\n"
         "game.setMapId 12\n"
         "Game.setServerBrowserMapName Alpha\n"
         "game.setLocalized 1\n"
         "beginrem\ngame.setLoadPicture hidden\nendrem\n"
         "game.setAlliedHints \"hold the bridge\"\n"},
        {"b/Menu/briefing.dds", ""},
        {"b/Menu/briefing.tga", ""},
        {"b/SinglePlayerAxis.con", ""},
        {"b/GameTypes/tdm.con", ""},
        {"c/Menu/init.con", "game.setMapId sea\r\n"},
        {"d/readme.txt", ""},
        {"my_big_map/GameTypes/ctf.con", ""},
        {"case_variant/Menu/init.con", "game.setMapId lower\n"},
    };
}

// The setMapId line runs before any level exists, so its text must not turn up in any record.
constexpr const char* kSorting = "game.addSortedLevel b\ngame.addSortedLevel a\ngame.setMapId leaked\n";

struct LevelCatalogue : ::testing::Test {
    // Declared first and so destroyed last, after the console and the other members.
    TempDir dir;
    mox2::io::IFileSystem* unix =
        static_cast<mox2::io::IFileSystem*>(mox2::io::UnixFileSystem::create(mox2::io::IID_IFileSystem, nullptr));
    mox2::io::IArchiveHandler* zip = static_cast<mox2::io::IArchiveHandler*>(
        mox2::io::ZipArchiveHandler::create(mox2::io::IID_IArchiveHandler, nullptr));
    mox2::io::IFileManager* files =
        static_cast<mox2::io::IFileManager*>(mox2::io::FileManager::create(mox2::io::IID_IFileManager, nullptr));
    mox2::io::IFileManager* previousFiles = mox2::io::fileManager;
    mox2::io::Console* previousConsole = mox2::io::mainConsole;
    // The previous source is saved by the same call that installs the new one, and the destructor
    // puts it back.
    mox2::io::ScriptFileSource* previousScripts = mox2::io::setScriptFileSource(mox2::io::fileManagerScripts());
    mox2::io::OldConsole console;
    std::vector<std::string> warnings;
    mox2::ConsoleWarningHook previousHook;

    static std::vector<std::string>*& warningSink()
    {
        // The warning hook is a lambda without captures, so it reaches the running fixture's
        // vector through this static pointer.
        static std::vector<std::string>* sink = nullptr;
        return sink;
    }

    LevelCatalogue()
    {
        registerCommands();
        files->setBaseSystem(unix);
        files->addArchiveHandler(zip);
        // The catalogue reads both globals directly, so they have to be set before a test calls
        // initLevels.
        mox2::io::fileManager = files;
        mox2::io::mainConsole = &console;
        warningSink() = &warnings;
        previousHook = mox2::setConsoleWarningHook([](const std::string& m) { warningSink()->push_back(m); });
    }
    ~LevelCatalogue() override
    {
        // Deleted while the test's file manager and console are still installed. The catalogue's
        // destructor also nulls the global, so the next test starts without one.
        delete levelManager;
        mox2::setConsoleWarningHook(previousHook);
        warningSink() = nullptr;
        mox2::io::mainConsole = previousConsole;
        mox2::io::setScriptFileSource(previousScripts);
        mox2::io::fileManager = previousFiles;
        // Released only after the global points back to the previous manager, and ahead of the
        // handler and file system it was given.
        files->release();
        zip->release();
        unix->release();
    }

    // Loose files keep lower-case names on disk, as the server's do.
    static void putLoose(const Tree& tree)
    {
        for (const auto& [path, data] : tree)
            TempDir::put("qztarvish/levels/" + mox2::getLowerCase(path), data);
    }
    // One archive per level, mounted as the driver mounts a mod's levels.
    void putZipped(const Tree& tree)
    {
        // Files are grouped by the first path component: "a/Menu/init.con" goes into the writer
        // for "a", stored under its full "QzTarvish/Levels/a/Menu/init.con" path.
        std::map<std::string, fixture::ZipWriter> zips;
        for (const auto& [path, data] : tree) {
            const std::string level = path.substr(0, path.find('/'));
            zips[level].add("QzTarvish/Levels/" + path, data);
        }
        for (auto& [level, writer] : zips)
            TempDir::put("archives/qztarvish/levels/" + mox2::getLowerCase(level) + ".zip", writer.build());
        // Mounted after the archives are written, so they are present when the directory is
        // merged.
        files->addMergeDirectory("Archives/", "QzTarvish/Levels/", "");
    }

    std::string type(const std::string& line)
    {
        // Returns the console's answer, which the tests compare with an error text or with an
        // empty string.
        std::string result;
        console.executeLine(line + "\n", result, false, false, false, true, true);
        return result;
    }

    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        for (const Level* level : levelManager->m_levels)
            names.push_back(level->m_folderName);
        return names;
    }
};

// The parameter picks the storage: false for loose files, true for zips. Both must give the same
// catalogue.
struct LevelTrees : LevelCatalogue, ::testing::WithParamInterface<bool> {};

TEST_P(LevelTrees, ListsTheLevelsInSortingOrderWithTheirMenuTexts)
{
    TempDir::put("qztarvish/game/defaultmapsorting.con", kSorting);
    GetParam() ? putZipped(levelsTree()) : putLoose(levelsTree());
    // The pointer need not be kept: the constructor publishes the object as levelManager, and the
    // fixture deletes it.
    new LevelManager();
    levelManager->initLevels("QzTarvish/Levels/");

    // Listed b then a; the rest by key. The sorting script's level text came
    // before any level existed and changed nothing.
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"b", "a", "c", "case_variant", "d", "my_big_map"}));
    // Two addSortedLevel lines ran, taking indices 0 and 1.
    EXPECT_EQ(levelManager->m_nextSortIndex, 2);
    EXPECT_EQ(levelManager->m_currentLevel, levelManager->m_levels.back());

    Level* a = levelManager->getLevel("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_name, "A");
    EXPECT_EQ(a->m_levelsPath, "QzTarvish/Levels/");
    EXPECT_EQ(a->m_mapId, "12");
    EXPECT_EQ(a->m_serverBrowserMapName, "Alpha");
    EXPECT_TRUE(a->m_localized);
    EXPECT_EQ(a->m_alliedHints, "hold the bridge");
    // Its setLoadPicture line lies between beginrem and endrem, so it must not run.
    EXPECT_EQ(a->m_loadPicture, "");
    // Both thumbnails exist and the dds is preferred; the briefing below exists only as tga, so
    // the second choice is used.
    EXPECT_EQ(a->m_thumbnail, "../../QzTarvish/Levels/a/Menu/thumbnail.dds");
    EXPECT_EQ(a->m_briefingPicture, "../../QzTarvish/Levels/a/Menu/briefing.tga");
    EXPECT_TRUE(a->m_hasSinglePlayerAllied);
    EXPECT_FALSE(a->m_hasSinglePlayerAxis);

    Level* b = levelManager->getLevel("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_briefingPicture, "../../QzTarvish/Levels/b/Menu/briefing.dds");
    EXPECT_EQ(b->m_thumbnail, "");
    EXPECT_TRUE(b->m_hasSinglePlayerAxis);
    // b has no menu script. An empty id shows that neither the sorting script's "leaked" nor a
    // text from another level reached it.
    EXPECT_EQ(b->m_mapId, "");
    EXPECT_FALSE(b->m_localized);
    // The script line ends in CRLF, and the carriage return must not become part of the value.
    EXPECT_EQ(levelManager->getLevel("c")->m_mapId, "sea");

    // The first two spellings match the folder name without case, the last two the display name.
    for (const char* name : {"my_big_map", "MY_BIG_MAP", "my big map", "MY BIG MAP"}) {
        ASSERT_NE(levelManager->getLevel(name), nullptr) << name;
        EXPECT_EQ(levelManager->getLevel(name)->m_name, "MY BIG MAP");
    }
    EXPECT_EQ(levelManager->getLevel("nowhere"), nullptr);

    // Game play modes from the game-types folder: 5 asks for conquest.
    const std::vector<std::pair<int, bool>> modes = {{1, false}, {2, true}, {3, false}, {4, true}, {5, true}, {7, false}};
    // a offers conquest and coop, so 2 and 4 hold, and 5 holds through conquest. 7 lies outside
    // the table and yields an empty type name, which matches neither.
    for (const auto& [mode, offered] : modes)
        EXPECT_EQ(levelManager->hasGamePlayMode(static_cast<GamePlayMode>(mode), "a"), offered) << mode;
    EXPECT_TRUE(levelManager->hasGamePlayMode(static_cast<GamePlayMode>(1), "MY BIG MAP"));
    EXPECT_FALSE(levelManager->hasGamePlayMode(static_cast<GamePlayMode>(2), "d"));
    EXPECT_FALSE(levelManager->hasGamePlayMode(static_cast<GamePlayMode>(2), "nowhere"));
    // tdm from b, conquest and coop from a, ctf from my_big_map. New types go to the front and
    // my_big_map is added last, so ctf leads.
    EXPECT_EQ(levelManager->m_allGameTypes.size(), 4u);
    EXPECT_EQ(levelManager->m_allGameTypes.front(), "ctf");
}

INSTANTIATE_TEST_SUITE_P(LooseAndZipped, LevelTrees, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Zipped") : std::string("Loose"); });

TEST_F(LevelCatalogue, CaseVariantsOfAFolderGiveOneLevelTheFirstListed)
{
    // Needs a file system that keeps both spellings apart; the listing size below confirms it
    // before the catalogue is built.
    TempDir::put("qztarvish/levels/Case_Variant/x.txt", "");
    TempDir::put("qztarvish/levels/case_variant/Menu/init.con", "");
    mox2::io::FileInfoList listing;
    files->findFiles("QzTarvish/Levels/", false, listing);
    ASSERT_EQ(listing.size(), 2u);
    new LevelManager();
    levelManager->initLevels("QzTarvish/Levels/");
    // The expected name comes from the listing itself, because the order of the two folders is not
    // fixed here.
    EXPECT_EQ(folderNames(), std::vector<std::string>{listing.front().name});
}

TEST_F(LevelCatalogue, FilesAloneOrNoFolderGiveAnEmptyCatalogue)
{
    // Plain files directly in the levels folder are not levels, even with a .con ending.
    TempDir::put("qztarvish/levels/notes.txt", "");
    TempDir::put("qztarvish/levels/a.con", "");
    for (const char* path : {"QzTarvish/Levels/", "QzTarvish/Missing/"}) {
        new LevelManager();
        levelManager->initLevels(path);
        EXPECT_TRUE(levelManager->m_levels.empty()) << path;
        EXPECT_EQ(levelManager->m_currentLevel, nullptr) << path;
        // Deleted in each round so that the next path gets a fresh catalogue. The global is null
        // afterwards, so the fixture's own delete does nothing.
        delete levelManager;
    }
}

TEST(LevelSorter, ListedIndicesFirstThenUnlistedAtThousandByCharacterCode)
{
    // "x" took index 1000 (the 1001st line), "y" a later one.
    const LevelSorter sorter(SortTable{{L"b", 0}, {L"a", 1}, {L"x", 1000}, {L"y", 1001}});
    // b is 0 and a is 1. The unlisted c, z and zz count as 1000 and mix with x by character code,
    // giving c, x, z, zz. y, at 1001, comes last.
    std::vector<std::wstring> keys = {L"y", L"zz", L"x", L"a", L"z", L"b", L"c"};
    std::sort(keys.begin(), keys.end(), sorter);
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"b", L"a", L"c", L"x", L"z", L"zz", L"y"}));
}

TEST_F(LevelCatalogue, CommandsWriteTheCurrentLevelWhileACatalogueExists)
{
    // No catalogue exists yet, so the command is refused before it reaches a setter.
    EXPECT_EQ(type("game.setMapId 12"), "Method is not active!");

    TempDir::put("qztarvish/levels/a/x.txt", "");
    TempDir::put("qztarvish/levels/b/x.txt", "");
    new LevelManager();
    levelManager->initLevels("QzTarvish/Levels/");
    Level* a = levelManager->getLevel("a");
    Level* b = levelManager->getLevel("b");

    // Typed after the scan: the last level added.
    type("game.setMapId 12");
    type("game.setBackgroundMusic theme.ogg");
    EXPECT_EQ(b->m_mapId, "12");
    EXPECT_EQ(b->m_backgroundMusic, "theme.ogg");
    EXPECT_EQ(a->m_mapId, "");

    // Moving the pointer is enough to redirect the commands from b to a.
    levelManager->m_currentLevel = a;
    const std::vector<std::pair<const char*, bool>> flags = {{"1", true}, {"0", false}, {"1", true}, {"maybe", true}};
    for (const auto& [text, expected] : flags) {
        type(std::string("game.setLocalized ") + text);
        EXPECT_EQ(a->m_localized, expected) << text;
    }
    // Too few and too many arguments must both bring an answer and leave the id as it was.
    EXPECT_NE(type("game.setMapId"), "");
    EXPECT_NE(type("game.setMapId x y"), "");
    EXPECT_EQ(a->m_mapId, "");

    // The catalogue still exists, so the command is active, but the setter finds no current level
    // and drops the value.
    levelManager->m_currentLevel = nullptr;
    type("game.setMapId 13");
    EXPECT_EQ(a->m_mapId, "");
    EXPECT_EQ(b->m_mapId, "12");
}

TEST_F(LevelCatalogue, EvolutionIsOfferedWhereAScenarioCarriesTheName)
{
    qz::GameModeManager modes("GameModeSettings.wst", "DefaultGameModeSettings.wst", "Texture/insignia");
    new LevelManager();
    // The catalogue is empty and no scenario exists yet, so mode 6 has nothing to match.
    EXPECT_FALSE(levelManager->hasGamePlayMode(static_cast<GamePlayMode>(6), "a"));

    qz::gameModeManager = &modes;
    qz::Evolution* evolution = modes.getEvolution();
    ASSERT_NE(evolution, nullptr);
    // The scenario is expected to answer to the name of the map put into it.
    auto scenario = std::make_shared<qz::Evolution::Scenario>();
    scenario->m_maps.push_back(std::make_unique<qz::GMEnableObject>());
    scenario->m_maps.back()->setName("Training_Grounds");
    evolution->m_scenarios.push_back(scenario);
    evolution->m_scenarios.push_back(std::make_shared<qz::Evolution::Scenario>());

    // No level folder needed; the name compares without case.
    EXPECT_TRUE(levelManager->hasGamePlayMode(static_cast<GamePlayMode>(6), "training_grounds"));
    EXPECT_FALSE(levelManager->hasGamePlayMode(static_cast<GamePlayMode>(6), "desert"));
    // The second scenario has no maps and is expected to go by the name "none".
    EXPECT_TRUE(levelManager->hasGamePlayMode(static_cast<GamePlayMode>(6), "none"));
    // modes is a local, so the global must let go of it before the test returns.
    qz::gameModeManager = nullptr;
}

} // namespace
