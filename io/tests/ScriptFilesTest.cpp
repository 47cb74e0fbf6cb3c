// run and include read script files through the virtual file system:
// mounted archives first, then loose files.
#include <gtest/gtest.h>

#include <string>

#include "ArchiveWriter.h"
#include "core/tests/TempDir.h"
#include "console/OldConsole.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using fixture::FlatArchiveWriter;

namespace {

// Puts a file manager of its own, with a base system and an archive handler, in the global
// fileManager for one test. Members are initialised in declaration order, so previous holds the
// old global before the constructor body replaces it, and the destructor puts it back before the
// manager is released.
struct ScriptFilesFixture : ::testing::Test {
    TempDir dir;
    IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    IArchiveHandler* handler =
        static_cast<IArchiveHandler*>(FlatArchiveHandler::create(IID_IArchiveHandler, nullptr));
    IFileManager* manager = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    IFileManager* previous = fileManager;
    OldConsole console;

    ScriptFilesFixture()
    {
        manager->setBaseSystem(unix);
        manager->addArchiveHandler(handler);
        fileManager = manager;
    }
    ~ScriptFilesFixture() override
    {
        fileManager = previous;
        manager->release();
        handler->release();
        unix->release();
    }
    // Gives back whatever text the console left in result: the script's v_result after a run that
    // worked, the error message after one that failed. Only ok tells the two apart.
    std::string run(const std::string& name, bool& ok)
    {
        std::string result;
        ok = console.run(name, false, "", "", "", "", "", "", "", "", result);
        return result;
    }
};

} // namespace

TEST_F(ScriptFilesFixture, RunsScriptsFromArchivesBeforeLooseFiles)
{
    TempDir::put("mod/archives/objects.mxa",
                 FlatArchiveWriter()
                     .add("objects/setup.con", "v_result = archived\n")
                     .add("objects/common.inc", "var v_shared = fromInclude\n")
                     .build());
    // Same name as the archived script but another value, so the result shows which of the two was
    // run.
    TempDir::put("objects/setup.con", "v_result = loose\n");
    // common.inc exists only in the archive, so here a loose script reaches an archived include,
    // named without its extension.
    TempDir::put("objects/only.con", "include objects/common\nv_result = v_shared\n");
    TempDir::put("objects/empty.con", "");
    ASSERT_TRUE(manager->addArchive("mod/Archives", "objects.mxa"));

    bool ok = false;
    EXPECT_EQ(run("objects/setup.con", ok), "archived");
    EXPECT_TRUE(ok);
    EXPECT_EQ(run("objects/only", ok), "fromInclude");
    EXPECT_TRUE(ok);
    EXPECT_EQ(run("objects/empty", ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(run("objects/missing", ok), "Could not open file: objects/missing.con!");
    EXPECT_FALSE(ok);
}

TEST_F(ScriptFilesFixture, NoFileManagerMeansNoScript)
{
    fileManager = nullptr;
    // Starts true, so the false below has to come from run.
    bool ok = true;
    EXPECT_EQ(run("anything.con", ok), "Could not open file: anything.con!");
    EXPECT_FALSE(ok);
}
