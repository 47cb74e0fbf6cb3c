// Settings load and save paths, the profile and player settings check, and
// owner-only permissions of settings files. The effective user is injected
// as an ordinary user: the tests may run as the superuser.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "DriverTestSupport.h"

using namespace vorn;
using Driver = vorn::qz::Setup;

namespace {

// Installed by SuperuserIsTheEffectiveUserZero in place of the ordinary user, because user id 0 is
// the superuser on Unix.
unsigned int superUser()
{
    return 0;
}

// Gives the nine permission bits only. It uses stat, so a link reports its target's mode, and a
// path that cannot be read gives 0, which makes a missing file fail a comparison with 0600 or
// 0700.
unsigned int mode(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

class SettingsFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        // The source is set by a free function and not on the setup object, so each test installs
        // it again before it uses the setup.
        qz::setEffectiveUserIdSource(drivertest::ordinaryUser);
        setup.setSettingsPath("s/");
    }
    // n entries below a profile folder (files only, in one folder).
    static void fillProfile(const std::string& folder, int n)
    {
        for (int i = 0; i < n; ++i)
            TempDir::put(folder + "/f" + std::to_string(i) + ".con", "x");
    }
    // Declared before the setup so that it is constructed first and destroyed last: the relative
    // path "s/" has its temporary folder for the setup's whole life.
    TempDir dir;
    Driver setup;
};

} // namespace

TEST_F(SettingsFolders, LoadAndSavePaths)
{
    EXPECT_EQ(setup.getValidLoadSettingsDir("Settings/maplist.con"), "s/Settings/maplist.con");
    // Asking for a load path creates nothing, so a missing file stays missing.
    EXPECT_FALSE(std::filesystem::exists("s/settings/maplist.con"));

    // Asking for a save path also creates the file, empty. The returned path keeps the caller's
    // capital S, while the file on disk lies under the lower case "settings".
    EXPECT_EQ(setup.getValidSaveSettingsDir("Settings/maplist.con"), "s/Settings/maplist.con");
    EXPECT_TRUE(std::filesystem::exists("s/settings/maplist.con"));
    EXPECT_EQ(TempDir::get("s/settings/maplist.con"), "");

    // Creating the save file must not truncate one that exists, or asking for the path would
    // already lose the old settings.
    TempDir::put("s/settings/banlist.con", "kept");
    setup.getValidSaveSettingsDir("Settings/banlist.con");
    EXPECT_EQ(TempDir::get("s/settings/banlist.con"), "kept");
}

TEST_F(SettingsFolders, ProfileCompletenessCountsNineEntriesAsIncomplete)
{
    fillProfile("s/settings/profiles/default", 10);
    // Nine is one below the limit and ten just reaches it. The custom profile alone is short here,
    // yet both profiles are expected to get their controls folder.
    fillProfile("s/settings/profiles/custom", 9);
    setup.checkDefaultProfile();
    EXPECT_TRUE(std::filesystem::is_directory("s/settings/profiles/custom/controls"));
    EXPECT_TRUE(std::filesystem::is_directory("s/settings/profiles/default/controls"));
    EXPECT_EQ(mode("s/settings/profiles/default/controls"), 0700u);
}

TEST_F(SettingsFolders, CompleteProfilesAreLeftAlone)
{
    fillProfile("s/settings/profiles/default", 10);
    // With ten entries on both sides the check has no reason to act, so the missing controls
    // folder stays missing although it is a usual part of a restored profile.
    fillProfile("s/settings/profiles/custom", 10);
    setup.checkDefaultProfile();
    EXPECT_FALSE(std::filesystem::exists("s/settings/profiles/custom/controls"));
}

TEST_F(SettingsFolders, OneMissingPlayerScriptRestoresAllFive)
{
    const char* names[] = {"controls.con", "profile.con", "video.con", "sound.con", "generaloptions.con"};
    for (const char* name : names) {
        TempDir::put(std::string("s/settings/default/") + name, std::string("default ") + name);
        // Four of the five scripts exist with the text "mine" and only video.con is absent. The
        // texts differ from the defaults so that the loop below can tell a replaced file from a
        // kept one.
        if (std::string(name) != "video.con")
            TempDir::put(std::string("s/settings/") + name, "mine");
    }
    setup.checkDefaultProfile();
    for (const char* name : names) {
        const std::string path = std::string("s/settings/") + name;
        // The four scripts that were present are overwritten too: controls.con goes from "mine" to
        // "default controls.con".
        EXPECT_EQ(TempDir::get(path), std::string("default ") + name);
        EXPECT_EQ(mode(path), 0600u) << path;
    }
}

TEST_F(SettingsFolders, AllPlayerScriptsPresentCopiesNothing)
{
    for (const char* name : {"controls.con", "profile.con", "video.con", "sound.con", "generaloptions.con"}) {
        TempDir::put(std::string("s/settings/default/") + name, "default");
        TempDir::put(std::string("s/settings/") + name, "mine");
    }
    setup.checkDefaultProfile();
    // The defaults hold other text, so "mine" shows that no copy took place.
    EXPECT_EQ(TempDir::get("s/settings/video.con"), "mine");
}

TEST_F(SettingsFolders, SettingsFilesBecomeOwnerOnlyButNotSubfoldersOrLinks)
{
    TempDir::put("s/settings/a.con", "a");
    TempDir::put("s/settings/sub/b.con", "b");
    TempDir::put("outside.txt", "o");
    ::chmod("s/settings/a.con", 0444);
    ::chmod("s/settings/sub/b.con", 0444);
    ::chmod("outside.txt", 0644);
    // The target is made absolute because a relative link target is resolved from the link's own
    // folder, s/settings, and not from the working folder.
    std::filesystem::create_symlink(std::filesystem::absolute("outside.txt"), "s/settings/link.con");

    setup.checkSettingsFiles(setup.getValidLoadSettingsDir("Settings/"));
    // The mode is set outright and not just narrowed: 0444 becomes 0600, which takes away group
    // and other access and gives the owner write access.
    EXPECT_EQ(mode("s/settings/a.con"), 0600u);
    EXPECT_EQ(mode("s/settings/sub/b.con"), 0444u);
    // A chmod through link.con would have changed this file, since chmod follows links.
    EXPECT_EQ(mode("outside.txt"), 0644u);
    // A folder that does not exist must be tolerated; the step passes when the call returns
    // without throwing.
    setup.checkSettingsFiles("s/missing/");
}

TEST_F(SettingsFolders, SuperuserIsTheEffectiveUserZero)
{
    EXPECT_FALSE(setup.isRestrictedUser());
    qz::setEffectiveUserIdSource(superUser);
    // The same setup object now answers differently, so the user id is asked for at the call and
    // not remembered from construction.
    EXPECT_TRUE(setup.isRestrictedUser());
    qz::setEffectiveUserIdSource(drivertest::ordinaryUser);
    EXPECT_EQ(setup.getMyDocumentsFolder(), "");
}

TEST_F(SettingsFolders, WritablePrefixProbeLeavesNoFile)
{
    EXPECT_EQ(setup.getRestrcitedUserPrefix(), "s/");
    // Finding the prefix involves a trial file of this name, which must be gone again once the
    // answer is known.
    EXPECT_FALSE(std::filesystem::exists("s/settings/tempfilename"));
}

TEST_F(SettingsFolders, LinksBelowTheSettingsFolderAreNotFollowed)
{
    namespace fs = std::filesystem;
    // "outside" stands for any folder the server must not change, /etc say.
    TempDir::put("outside/passwd", "root");
    ::chmod("outside/passwd", 0644);
    const char* names[] = {"controls.con", "profile.con", "video.con", "sound.con", "generaloptions.con"};

    // The whole "Settings" folder is a link.
    fs::create_directories("s");
    // The link carries the lower case name because that is the folder the setup uses on disk.
    fs::create_directory_symlink(fs::absolute("outside"), "s/settings");
    setup.checkDefaultProfile();
    setup.checkSettingsFiles(setup.getValidLoadSettingsDir("Settings/"));
    // The path is still returned as usual, but no maplist.con may appear behind the link; the
    // entry count below checks that.
    EXPECT_EQ(setup.getValidSaveSettingsDir("Settings/maplist.con"), "s/Settings/maplist.con");
    EXPECT_EQ(setup.getRestrcitedUserPrefix(), "/Frontstrike Tarvish//s//");
    // The folder started with passwd alone, so a count above 1 means something was created through
    // the link.
    EXPECT_EQ(std::distance(fs::directory_iterator("outside"), fs::directory_iterator()), 1);
    EXPECT_EQ(mode("outside/passwd"), 0644u);

    // A real "Settings" folder whose profile folder is a link.
    fs::remove("s/settings");
    // Only the defaults are put in place and no player script, so the next check has all five to
    // restore while the profiles link is present.
    for (const char* name : names)
        TempDir::put(std::string("s/settings/default/") + name, "default");
    fs::create_directory_symlink(fs::absolute("outside"), "s/settings/profiles");
    setup.checkDefaultProfile();
    EXPECT_EQ(std::distance(fs::directory_iterator("outside"), fs::directory_iterator()), 1);
    // The player scripts were restored in the real folder all the same.
    for (const char* name : names)
        EXPECT_EQ(mode(std::string("s/settings/") + name), 0600u) << name;
}

TEST_F(SettingsFolders, GameObjectsSaveThroughTheDriver)
{
    qz::IDriverServices* services = qz::getDriverServices();
    ASSERT_NE(services, nullptr);
    // The "s/" in front is the path the fixture gave its own setup, which shows that the services
    // object leads to that driver.
    EXPECT_EQ(services->getValidSaveSettingsDir("save/campaign/1/alice.con"), "s/save/campaign/1/alice.con");
    EXPECT_EQ(services->getStatsRecorder(), nullptr);
}
