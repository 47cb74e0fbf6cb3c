// Installed mods and the current mod: the scan of "mods", lookups, icons,
// compatibility, the mod paths and the mounting of content archives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "DriverTestSupport.h"
#include "console/Console.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/SpawnPoint.h"
#include "engine/world/module/WorldIds.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/tests/ArchiveWriter.h"

using namespace vorn;
using Driver = vorn::qz::Setup;

namespace {

// Runs the driver's mod handling against a temporary directory, into which each test first writes
// the mods tree it needs. A scan by initCustomGames runs the init scripts and fills the list of
// installed mods; loadArchives then looks a name up in that list and mounts the archives of its
// mod paths. The setup and the directory are new for each test, but the engine, the console and
// the file manager last for the whole process. The tests that mount readable archives therefore
// clear them at the end, and the recording handler is taken off again after use.
class Mods : public ::testing::Test {
protected:
    // The engine start is shared by the tests of the process, so only what lives in setup and dir
    // begins empty each time.
    void SetUp() override
    {
        drivertest::startEngineOnce();
        setup.initDebugCallBack();
    }
    // googletest calls this even after a failed ASSERT, and before the members are destroyed, so
    // the callbacks go back to the defaults while setup still exists.
    void TearDown() override { drivertest::restoreDefaultDebugCallbacks(); }
    // Declared before setup, so it is constructed first and destroyed last: the directory is there
    // for the driver's whole life.
    TempDir dir;
    Driver setup;
};

// Records the archives the file manager is asked to open, in order.
struct RecordingHandler : mox2::io::IArchiveHandler {
    // The paths are kept exactly as passed in, so a test can compare their spelling, letter case
    // and order.
    std::vector<std::string> opened;
    // The handler lives on a test's stack, so the count is a fixed answer: release never reports
    // zero and nothing here deletes the object.
    int addRef() override { return 2; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    mox2::io::IArchive* open(const std::string& path, mox2::io::IFileSystem*, bool) override
    {
        // Recorded before the null return, so attempts count even though no archive is ever
        // produced.
        opened.push_back(path);
        return nullptr;
    }
    std::string getExtensions() override { return "MXA"; }
    bool canWrite() override { return false; }
};

} // namespace

TEST_F(Mods, ScanListsFoldersWithInitScriptAndKeepsCurrentRecord)
{
    // The script sets a name and two paths that must end up in alpha's record. Its last line must
    // not keep the mod out of the list, nor disturb what the lines before it gave.
    TempDir::put("mods/alpha/init.con", "game.customGameName \"Alpha\"\ngame.addModPath mods/alpha/\n"
                                        "game.addModPath mods/shared/\ngame.setSettingsPathNotACommand x\n");
    // A folder without init.con is not a mod, so beta is left out of the list.
    TempDir::put("mods/beta/readme.txt", "no script");
    // This one has a script, but the blank in the folder name fails isValidPathName, so the
    // expected size stays 1.
    TempDir::put("mods/bad name/init.con", "game.customGameName \"Bad\"\n");
    // Set before the scan because alpha's script calls the same command; the checks below prove
    // that its "Alpha" lands in the scanned record and not in the current one.
    setup.setCustomGameName("Current");

    EXPECT_TRUE(setup.initCustomGames());
    // A fatal check, since front() on an empty list is undefined.
    ASSERT_EQ(setup.getCustomGames().size(), 1u);
    const qz::CustomGame& alpha = setup.getCustomGames().front();
    EXPECT_EQ(alpha.id, "alpha");
    EXPECT_EQ(alpha.name, "Alpha");
    EXPECT_EQ(alpha.modPaths, (std::vector<std::string>{"mods/alpha/", "mods/shared/"}));
    EXPECT_EQ(alpha.serverInfoIcon, "");
    // While scanning, addModPath fills the record of the scanned mod; the driver's live path list
    // stays untouched.
    EXPECT_TRUE(setup.getModPaths().empty());
    EXPECT_EQ(setup.getCustomGameName(), "Current");
    EXPECT_FALSE(setup.m_scanningCustomGames);

    // The lookup ignores case, and an unknown id answers the current record instead of failing. A
    // caller who must know whether a mod exists has to ask isInstalledMod.
    EXPECT_EQ(setup.getCustomGame("ALPHA").name, "Alpha");
    EXPECT_EQ(setup.getCustomGame("missing").name, "Current");
    EXPECT_TRUE(setup.isInstalledMod("Alpha"));
    EXPECT_FALSE(setup.isInstalledMod("beta"));
}

TEST_F(Mods, ScanWithoutModsFolderFails)
{
    setup.setCustomGameName("Kept");
    EXPECT_FALSE(setup.initCustomGames());
    EXPECT_TRUE(setup.getCustomGames().empty());
    EXPECT_EQ(setup.getCustomGameName(), "Kept");
}

TEST_F(Mods, ServerInfoIcons)
{
    TempDir::put("mods/both/init.con", "");
    TempDir::put("mods/both/serverinfo.dds", "d");
    TempDir::put("mods/both/serverinfo.tga", "t");
    TempDir::put("mods/tgaonly/init.con", "");
    TempDir::put("mods/tgaonly/serverinfo.tga", "t");
    TempDir::put("mods/plain/init.con", "");
    setup.initCustomGames();

    // With both files present the dds wins over the tga. The answer is built with the fixed
    // spelling "Mods" and "serverInfo", not copied from the lower-case names on disk.
    EXPECT_EQ(setup.getServerInfoIcon("both"), "../../Mods/both/serverInfo.dds");
    EXPECT_EQ(setup.getServerInfoIcon("tgaonly"), "../../Mods/tgaonly/serverInfo.tga");
    // A mod is not yet installed while its own scan asks for its icon.
    EXPECT_EQ(setup.getServerInfoIcon("plain"), "Menu/serverInfo/unknown_game.tga");
    // The record holds an empty string where the lookup by name gives the unknown-game picture, so
    // the two are not interchangeable.
    EXPECT_EQ(setup.getCustomGame("plain").serverInfoIcon, "");
    EXPECT_EQ(setup.getCustomGame("both").serverInfoIcon, "../../Mods/both/serverInfo.dds");
    EXPECT_EQ(setup.getServerInfoIcon("multiMod"), "Menu/serverInfo/menu_icon_maps_16x16.dds");
    // For these names the answer is no icon at all, not the unknown-game picture that an
    // unfamiliar mod gets.
    for (const char* none : {"", "(none)", "qztarvish"})
        EXPECT_EQ(setup.getServerInfoIcon(none), "") << none;
    EXPECT_EQ(setup.getServerInfoIcon("later"), "Menu/serverInfo/unknown_game.tga");
    TempDir::put("mods/later/init.con", "");
    setup.initCustomGames();
    EXPECT_EQ(setup.getServerInfoIcon("later"), "Menu/serverInfo/unknown_game.tga"); // cached

    // The first icon stored for a mod stays and the second call changes nothing. The fallback
    // answered for "plain" above does not stand in the way of "first.dds".
    setup.addModServerInfoIcon("plain", "first.dds");
    setup.addModServerInfoIcon("plain", "second.dds");
    EXPECT_EQ(setup.getModServerInfoIcons().at("plain"), "first.dds");
}

TEST_F(Mods, Compatibility)
{
    TempDir::put("mods/installed/init.con", "");
    // Makes "current" the running mod without installing it, so the first check below can only
    // pass through the match with the current name.
    setup.applyCommandLine("+game current");
    setup.initCustomGames();
    EXPECT_TRUE(setup.isCompatibleServer("current", "other"));
    EXPECT_TRUE(setup.isCompatibleServer("(NONE)", "other"));
    // An empty second argument is enough by itself: "other" is neither current nor installed. The
    // last check has the same kind of name with a filled second argument and is refused.
    EXPECT_TRUE(setup.isCompatibleServer("other", ""));
    EXPECT_TRUE(setup.isCompatibleServer("installed", "other"));
    EXPECT_FALSE(setup.isCompatibleServer("stranger", "other"));
}

TEST_F(Mods, ModPathsAndSettingsPath)
{
    setup.addModPath("mods/a/");
    setup.addModPath("mods/a/");
    // The list repeats the calls as made, duplicates included; it is the mounting that skips a
    // path seen before.
    EXPECT_EQ(setup.getModPaths(), (std::vector<std::string>{"mods/a/", "mods/a/"}));

    // Raises by hand the flag a scan holds while it runs init scripts: a settings path set in that
    // time must be dropped, leaving the default.
    setup.m_scanningCustomGames = true;
    setup.setSettingsPath("ignored/");
    setup.m_scanningCustomGames = false;
    EXPECT_EQ(setup.getSettingsPath(), "mods/QZTARVISH/");
    setup.setSettingsPath("chosen/");
    EXPECT_EQ(setup.getSettingsPath(), "chosen/");
    // The option replaces the path chosen before and gets its closing slash added: "over" becomes
    // "over/".
    setup.applyCommandLine("+overlayPath over");
    EXPECT_EQ(setup.getSettingsPath(), "over/");
    EXPECT_EQ(setup.getArchiveId(0), -1);
}

TEST_F(Mods, ArchivesMountInFixedOrderForEveryModPath)
{
    // A path listed again stays in the list but mounts nothing more.
    TempDir::put("mods/two/init.con",
                 "game.addModPath mods/two/\ngame.addModPath mods/extra/\ngame.addModPath mods/two/\n");
    setup.applyCommandLine("+game two");
    setup.initCustomGames();
    EXPECT_EQ(setup.getCustomGame("two").modPaths.size(), 3u);
    RecordingHandler handler;
    mox2::io::fileManager->addArchiveHandler(&handler);
    // The result is kept in a variable so that the handler comes off before any ASSERT can leave
    // the test; otherwise the file manager would keep a pointer to a dead stack object.
    const bool mounted = setup.loadArchives("two");
    mox2::io::fileManager->removeArchiveHandler(&handler);

    EXPECT_TRUE(mounted);
    // Each distinct path has 14 content archives, and menu archives follow for all paths at the
    // end: 0 to 13 for two, 14 to 27 for extra, then 28 and 29 for the menus. The repeated third
    // path adds nothing.
    ASSERT_EQ(handler.opened.size(), 30u);
    EXPECT_EQ(handler.opened[0], "mods/two/Archives/objects.mxa");
    EXPECT_EQ(handler.opened[1], "mods/two/Archives/animations_001.mxa");
    EXPECT_EQ(handler.opened[13], "mods/two/Archives/QzTarvish/game.mxa");
    EXPECT_EQ(handler.opened[14], "mods/extra/Archives/objects.mxa");
    EXPECT_EQ(handler.opened[28], "mods/two/Archives/menu.mxa");
    EXPECT_EQ(handler.opened[29], "mods/extra/Archives/menu.mxa");
}

TEST_F(Mods, ArchivesOfUnknownOrUnsafeModsAreRefused)
{
    TempDir::put("mods/real/init.con", "game.addModPath mods/real/\n");
    setup.initCustomGames();
    drivertest::ErrorCapture errors;
    // "absent" is well formed but not in the list; the other three are no single path component,
    // even though a mod "real" is installed.
    for (const char* name : {"absent", "../real", "", "real/x"})
        EXPECT_FALSE(setup.loadArchives(name)) << name;
    EXPECT_NE(drivertest::ErrorCapture::text().find("no such mod is installed"), std::string::npos);
}

TEST_F(Mods, UnreadableArchiveFailsTheMount)
{
    TempDir::put("mods/real/init.con", "game.addModPath mods/real/\n");
    TempDir::put("mods/real/archives/objects.mxa", "this is not an archive");
    setup.applyCommandLine("+game real");
    setup.initCustomGames();
    setup.m_startupDone = true;
    drivertest::ErrorCapture errors;
    // An archive that does not exist is passed over, as the mount order test shows, but one that
    // exists and cannot be read fails the whole mount.
    EXPECT_FALSE(setup.loadArchives("real"));
    EXPECT_EQ(setup.m_archiveError, "mods/real/Archives/objects.mxa");
    EXPECT_NE(drivertest::ErrorCapture::text().find("Cannot read archive mods/real/Archives/objects.mxa"),
              std::string::npos)
        << drivertest::ErrorCapture::text();
}

TEST_F(Mods, AModPathThatMountsNoArchiveIsReportedOnce)
{
    // The second path is misspelt: nothing lies below it.
    TempDir::put("mods/real/init.con", "game.addModPath mods/real/\ngame.addModPath mods/dmeo/\n");
    // One small readable archive is enough for the first path to count as mounted, so only the
    // second path may draw the warning.
    TempDir::put("mods/real/archives/objects.mxa", fixture::FlatArchiveWriter().add("objects/a.con", "rem\n").build());
    setup.applyCommandLine("+game real");
    setup.initCustomGames();
    drivertest::ErrorCapture errors;
    // A path without archives is a warning and not a failure: both calls still succeed.
    EXPECT_TRUE(setup.loadArchives("real"));
    EXPECT_TRUE(setup.loadArchives("real")) << "a level load mounts again";
    const std::string& text = drivertest::ErrorCapture::text();
    const std::string warning = "Mod path mods/dmeo/ mounted no archive";
    const std::size_t first = text.find(warning);
    EXPECT_NE(first, std::string::npos) << text;
    // Starts one past the first hit, so only a second copy of the warning could be found.
    EXPECT_EQ(text.find(warning, first + 1), std::string::npos) << "reported once: " << text;
    EXPECT_EQ(text.find("Mod path mods/real/"), std::string::npos) << text;
    mox2::io::fileManager->clearArchives();
}

TEST_F(Mods, DemoModScoreSettingsComeFromItsGameArchive)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // Works on a copy in the temporary directory, so the packing script's output does not land in
    // the source tree.
    std::filesystem::copy(std::filesystem::path(source) / "mods", "mods", std::filesystem::copy_options::recursive);
    const std::string pack = std::string("python3 '") + source + "/mods/make_archives.py' mods mods";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    setup.applyCommandLine("+game demo");
    setup.initCustomGames();
    ASSERT_TRUE(setup.loadArchives("demo"));
    EXPECT_TRUE(mox2::io::fileManager->fileExists("QzTarvish/Game/ScoreManagerSettings.con"));
    EXPECT_TRUE(mox2::io::fileManager->fileExists("objects/demo.con"));
    EXPECT_FALSE(mox2::io::fileManager->fileExists("QzTarvish/Game/ScoreManagerSettingsTDM.con"));
    // Its level comes in an archive of its own, with a start-up script for each mode it offers.
    for (const char* file : {"Init.con", "StaticObjects.con", "conquest.con", "tdm.con", "GameTypes/conquest.con",
                             "GameTypes/tdm.con"})
        EXPECT_TRUE(mox2::io::fileManager->fileExists(std::string("QzTarvish/levels/training_grounds/") + file))
            << file;
    // Its scripts make the templates a join and a spawn need.
    for (const char* script : {"objects/demo.con", "QzTarvish/levels/training_grounds/StaticObjects.con"})
        EXPECT_TRUE(mox2::io::mainConsole->run(script, false)) << script;
    EXPECT_NE(mox2::world::objectTemplateManager->getTemplate("MultiPlayerFreeCamera", mox2::world::CID_FreeCameraTemplate),
              nullptr);
    for (int team : {1, 2}) {
        // The static_cast relies on asking for this class id; the name and the id must be changed
        // together with the target type.
        auto* spawn = static_cast<qz::QZSpawnPointTemplate*>(mox2::world::objectTemplateManager->getTemplate(
            "TrainingSpawnTeam" + std::to_string(team), qz::CID_QZSpawnPointTemplate));
        ASSERT_NE(spawn, nullptr) << team;
        EXPECT_EQ(spawn->m_spawnId, static_cast<std::uint32_t>(team));
        EXPECT_EQ(spawn->m_group, team);
    }
    // What the scripts made goes with the archives: the objects first, then
    // their templates.
    static_cast<mox2::world::ObjectManager*>(mox2::world::objectManager)->deleteAllRegisteredObjects();
    mox2::world::objectTemplateManager->deleteAll();
    mox2::io::fileManager->clearArchives();
}

TEST(PathNames, SingleComponentsOnly)
{
    for (const char* good : {"demo", "Level_2", "a.b-c"})
        EXPECT_TRUE(qz::isValidPathName(good)) << good;
    // Dots are fine inside a name, as in "a.b-c", but "." and ".." alone are refused, as are both
    // kinds of slash, blanks, a trailing line break and a name of 65 letters.
    const std::string bad[] = {"", ".", "..", "a/b", "a\\b", "../x", "a b", "x\n", std::string(65, 'a')};
    for (const std::string& name : bad)
        EXPECT_FALSE(qz::isValidPathName(name)) << name;
}

TEST_F(Mods, LoadAllConFilesRunsScriptsSortedSkippingAiAndEmptyOnes)
{
    // Each script leaves its trace as a mod path, so the final list shows which ones ran and in
    // what order. This one is written first, yet must run after "scripts/a/inner.con", which sorts
    // before it.
    TempDir::put("scripts/b.con", "game.addModPath b/\n");
    TempDir::put("scripts/a/inner.con", "game.addModPath a-inner/\n");
    // The ai folder is skipped although it lies two levels down, not just directly below the
    // starting folder.
    TempDir::put("scripts/sub/ai/skipped.con", "game.addModPath ai/\n");
    TempDir::put("scripts/empty.con", "");
    TempDir::put("scripts/notes.txt", "game.addModPath txt/\n");
    qz::loadAllConFiles("scripts/");
    EXPECT_EQ(setup.getModPaths(), (std::vector<std::string>{"a-inner/", "b/"}));
}
