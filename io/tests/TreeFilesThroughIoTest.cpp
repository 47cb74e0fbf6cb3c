// Settings trees saved and loaded through the io module's file callbacks:
// the bytes go through the virtual file system, settings files stay private.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "core/tests/TempDir.h"
#include "io/files/FileManager.h"
#include "io/module/IoModule.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/Templates.h"

using namespace vorn;
using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

struct IoTreeSettings {
    int rounds = 3;
    std::string motd = "welcome";
};
IoTreeSettings g_settingsObject;
// The root wrapper is bound to the address of this pointer, so tests change the settings by
// assigning to the object and leave the pointer alone.
IoTreeSettings* g_settings = &g_settingsObject;

// Registers the two properties and the root variable once per process: the fixture's constructor
// calls it for each test, while the wrappers go into the global wrapMan, which the fixture does
// not reset.
void bindSettings()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    addWrapperSystemWrappers();
    Wrapper_Man& m = *wrapMan;
    auto* rounds = createObjVarProp("rounds", &IoTreeSettings::rounds);
    rounds->m_flags.saveInTree = true;
    m.add(rounds);
    auto* motd = createObjVarProp("motd", &IoTreeSettings::motd);
    motd->m_flags.saveInTree = true;
    m.add(motd);
    auto* root = createVar("ioTreeSettings", &g_settings);
    root->m_flags.saveInTree = true;
    m.add(root);
}

// Makes the tree files go through a file manager on the Unix file system by setting the global
// fileManager; the destructor restores the old one before releasing its own.
struct TreeFilesThroughIo : ::testing::Test {
    TempDir dir;
    IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    IFileManager* manager = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    IFileManager* previous = fileManager;

    TreeFilesThroughIo()
    {
        bindSettings();
        manager->setBaseSystem(unix);
        fileManager = manager;
        addIOWrappers();
    }
    ~TreeFilesThroughIo() override
    {
        fileManager = previous;
        manager->release();
        unix->release();
    }
    // A null key leaves the file loadable without one; a file saved with a key has to be loaded
    // with the same key.
    bool save(const char* key)
    {
        return saveWrapTree("Settings/ioTree", g_settings, "ioTreeSettings/", false, key);
    }
};

} // namespace

TEST_F(TreeFilesThroughIo, SavedSettingsLoadBackAndStayPrivate)
{
    g_settingsObject = IoTreeSettings{7, "hello there"};
    ASSERT_TRUE(save(nullptr));
    struct stat info {};
    // The path is the one on disk: lower-cased by the base system, with .wst added to the name.
    ASSERT_EQ(stat("settings/iotree.wst", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    g_settingsObject = IoTreeSettings{1, "changed"};
    ASSERT_TRUE(loadWrapTree("Settings/ioTree", true, nullptr, "ioTreeSettings"));
    EXPECT_EQ(g_settingsObject.rounds, 7);
    EXPECT_EQ(g_settingsObject.motd, "hello there");
    // The same file loads under ioTreeSettings but not under a root it was not saved with.
    EXPECT_FALSE(loadWrapTree("Settings/ioTree", true, nullptr, "gameMode"));
}

TEST_F(TreeFilesThroughIo, EncipheredFilesNeedTheirKey)
{
    g_settingsObject = IoTreeSettings{5, "secret plans"};
    ASSERT_TRUE(save("operator-key"));
    EXPECT_EQ(TempDir::get("settings/iotree.wst").find("secret plans"), std::string::npos);

    // Back to 3 and "welcome", so 5 and "secret plans" have to come from the file.
    g_settingsObject = IoTreeSettings{};
    EXPECT_FALSE(loadWrapTree("Settings/ioTree", true, "wrong-key"));
    ASSERT_TRUE(loadWrapTree("Settings/ioTree", true, "operator-key"));
    EXPECT_EQ(g_settingsObject.rounds, 5);
    EXPECT_EQ(g_settingsObject.motd, "secret plans");
}
