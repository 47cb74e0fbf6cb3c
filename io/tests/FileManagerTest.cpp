/*
 * Checks the virtual file system end to end: which archive or disk folder answers a path, and in
 * what order. The Vfs fixture joins a Unix file system working in a temp folder with a fake
 * archive handler. A test registers archive contents in the handler, mounts them with addArchive,
 * puts loose files on disk and reads back through the manager. The two lookup switches are static
 * members of FileManager, so a changed value outlives the manager that was tested and the fixture
 * has to put both back.
 */
#include "io/files/FileManager.h"
#include "io/files/UnixFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FakeArchive.h"
#include "core/tests/TempDir.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

// Drains the stream in pieces of up to 256 bytes and then releases it, so the caller must not
// touch the stream afterwards. A null stream gives "<null>", which keeps a failed open apart from
// an empty file, whose result is an empty string.
std::string readAll(INonlinearStream* s)
{
    std::string out;
    if (!s)
        return "<null>";
    char buf[256];
    unsigned int n;
    while ((n = s->read(buf, sizeof(buf))) > 0)
        out.append(buf, n);
    s->release();
    return out;
}

struct Vfs : ::testing::Test {
    // Declared first and so destroyed last: the folder is still there while the destructor body
    // releases the manager and the file system.
    TempDir dir;
    IFileManager* fm = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    fake::Handler* handler = new fake::Handler();

    Vfs()
    {
        fm->setBaseSystem(unix);
        fm->addArchiveHandler(handler);
    }
    ~Vfs() override
    {
        fm->release();
        unix->release();
        handler->release();
        // These are the values the tests start from: archives first, then the disk. Without the
        // reset, a test that flips a switch would change the lookup order for the tests that run
        // after it.
        FileManager::mCheckForFileOutsideArchiveBeforeCheckingArchive = false;
        FileManager::mCheckForFileOutsideArchiveAfterCheckingArchive = true;
    }
    std::string read(const std::string& path) { return readAll(fm->open(path, FMOpen, FARead, 0)); }
};

} // namespace

TEST(GoUpInPath, Table)
{
    // A ".." removes the folder before it only when a slash follows, so "a/b/.." stays as it is.
    // In "x/../../y" the first ".." cancels x and the second has nothing left to cancel, which
    // gives "../y". A leading slash is dropped and repeated slashes become one.
    const char* cases[][2] = {{"a//b/../c/", "a/c/"}, {"b/../c", "c"},   {"/x/y", "x/y"},
                              {"../x", "../x"},       {"a/b/..", "a/b/.."}, {"a/b/../../c", "c"},
                              {"x/../../y", "../y"},  {"a///b", "a/b"}};
    for (const auto& c : cases) {
        std::string path = c[0];
        goUpInPath(path);
        EXPECT_EQ(path, c[1]) << c[0];
    }
}

TEST_F(Vfs, ArchivesComeBeforeLooseFilesAndKeysIgnoreCase)
{
    handler->add("mod/Archives/objects.mxa", {{"objects/a.con", "from archive"}});
    TempDir::put("objects/a.con", "loose");
    TempDir::put("objects/b.con", "loose b");
    TempDir::put("objects.con", "top");
    EXPECT_TRUE(fm->addArchive("mod/Archives", "objects.mxa"));
    EXPECT_EQ(read("objects/a.con"), "from archive");
    EXPECT_EQ(read("OBJECTS/A.con"), "from archive");
    EXPECT_EQ(read("objects/b.con"), "loose b");
    EXPECT_EQ(read("objects.con"), "top"); // no directory: never an archive

    // With the later disk check off, a path whose archive lacks the file is not looked for on
    // disk, so b.con disappears although it is still in the folder.
    FileManager::mCheckForFileOutsideArchiveAfterCheckingArchive = false;
    EXPECT_FALSE(fm->fileExists("objects/b.con"));
    EXPECT_TRUE(fm->fileExists("objects/a.con"));
    // The early disk check works independently of the later one, which is still off here: the
    // loose a.con now hides the archived one.
    FileManager::mCheckForFileOutsideArchiveBeforeCheckingArchive = true;
    EXPECT_EQ(read("objects/a.con"), "loose");
}

TEST_F(Vfs, CandidateOrderWithAnOverload)
{
    // Both archives are empty on purpose. Candidates are picked by mount key alone, and whether an
    // archive holds the file plays no part in the list.
    fake::Archive* levelArchive = handler->add("m/QzTarvish/Levels/Foo/texture.mxa", {});
    fake::Archive* plain = handler->add("m/level.mxa", {});
    ASSERT_TRUE(fm->addArchive("m", "QzTarvish/Levels/Foo/texture.mxa"));
    ASSERT_TRUE(fm->addArchive("m", "level.mxa"));
    EXPECT_TRUE(fm->addPathOverload("level", "QzTarvish/Levels/Foo/"));
    auto* manager = static_cast<FileManager*>(fm);
    // The level archive is mounted under QzTarvish/Levels/Foo/texture, so
    // the overloaded path reaches it only for texture/ paths; the plain
    // path falls back to the shallower key "level".
    auto candidates = manager->getFileSysVec("level/texture/init.con");
    // Two paths are tried, the overloaded one and then the plain one, and each gives its archive
    // followed by the disk: 2 x 2 = 4.
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0].first, levelArchive);
    EXPECT_EQ(candidates[0].second, "QzTarvish/Levels/Foo/texture/init.con");
    EXPECT_EQ(candidates[1].first, unix);
    EXPECT_EQ(candidates[2].first, plain);
    EXPECT_EQ(candidates[3].first, unix);
    EXPECT_EQ(candidates[3].second, "level/texture/init.con");
    candidates = manager->getFileSysVec("level/init.con");
    // The overloaded path is now outside the texture key, so it gives the disk only. The plain
    // path still gives its archive and the disk, which makes 1 + 2 = 3.
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].first, unix);
    EXPECT_EQ(candidates[0].second, "QzTarvish/Levels/Foo/init.con");
    EXPECT_EQ(candidates[1].first, plain);
    EXPECT_EQ(candidates[2].second, "level/init.con");

    // Writes ignore overloads.
    INonlinearStream* s = fm->open("level/x.con", FMCreate, FAWrite, 0);
    ASSERT_NE(s, nullptr);
    s->release();
    EXPECT_TRUE(std::filesystem::exists("level/x.con"));

    // The file is put on disk in lower case while the overload is spelled in mixed case. It is
    // found all the same, and getRealFile answers with the overload's spelling. When no file is
    // found, getRealFile gives back the path it was asked for.
    TempDir::put("qztarvish/levels/foo/only.con", "overloaded");
    EXPECT_EQ(read("level/only.con"), "overloaded");
    EXPECT_EQ(fm->getRealFile("level/only.con"), "QzTarvish/Levels/Foo/only.con");
    EXPECT_EQ(fm->getRealFile("level/missing.con"), "level/missing.con");

    // Removal needs both the path and its target to match. Letter case and a closing slash do not
    // count, as the next call shows.
    EXPECT_FALSE(fm->removePathOverload("level", "elsewhere"));
    EXPECT_TRUE(fm->removePathOverload("LEVEL/", "qztarvish/levels/foo"));
    EXPECT_EQ(manager->getFileSysVec("level/only.con").size(), 2u);

    // An overload of the root applies to paths without a folder: "a.con" is tried as "x/a.con"
    // first and then as itself, one candidate each.
    fm->addPathOverload("/", "x");
    candidates = manager->getFileSysVec("a.con");
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].second, "x/a.con");
}

TEST_F(Vfs, MountKeys)
{
    // "_001" is cut from the key, so this archive and texture.mxa share the key "texture" and are
    // asked in the order they were mounted. "sound_fx" keeps its ending. In "Map_2/texture" the
    // cut at the underscore takes the rest of the path with it, leaving "QzTarvish/Levels/Map".
    handler->add("d/texture_001.mxa", {{"texture/t.dds", "first"}});
    handler->add("d/texture.mxa", {{"texture/t.dds", "second"}, {"texture/u.dds", "u"}});
    handler->add("d/sound_fx.mxa", {{"sound_fx/s.wav", "s"}});
    handler->add("d/QzTarvish/Levels/Map_2/texture.mxa", {{"QzTarvish/Levels/Map/t.dds", "map"}});
    EXPECT_TRUE(fm->addArchive("d", "texture_001.mxa"));
    EXPECT_TRUE(fm->addArchive("d/", "texture.mxa"));
    EXPECT_TRUE(fm->addArchive("d", "sound_fx.mxa"));
    EXPECT_TRUE(fm->addArchive("d", "QzTarvish/Levels/Map_2/texture.mxa"));
    EXPECT_EQ(read("texture/t.dds"), "first");
    EXPECT_EQ(read("Texture/u.dds"), "u");
    EXPECT_EQ(read("sound_fx/s.wav"), "s");
    EXPECT_EQ(read("qztarvish/levels/map/t.dds"), "map");
    EXPECT_EQ(read("texture/deeper/t.dds"), "<null>"); // deepest key: texture

    FileInfoList list;
    EXPECT_EQ(fm->findFiles("texture/", false, list), 2); // each name once, first archive wins
    // The five bytes are those of "first"; the hidden copy, "second", would give 6.
    EXPECT_EQ(list[0].size, 5u);

    const size_t opened = handler->opened.size();
    EXPECT_FALSE(fm->addArchive("d", "readme.txt"));
    EXPECT_FALSE(fm->addArchive("d", "a.mx"));
    EXPECT_FALSE(fm->addArchive("d", "missing.mxa"));
    // The handler records each attempt, even one that fails. Names with another extension are
    // turned down before a handler is asked.
    EXPECT_EQ(handler->opened.size(), opened + 1); // only the .mxa was tried
    EXPECT_EQ(fm->openArchive("d/readme", false), nullptr);
}

TEST_F(Vfs, FindFilesPrefersArchivesAndMatchesPlainPrefixes)
{
    // The key here is "sound" and the folder asked for is "soundfx": keys match as plain text
    // prefixes, not as whole folder names. The archive therefore answers, and loose.wav is not
    // listed.
    handler->add("d/sound.mxa", {{"soundfx/a.wav", "a"}});
    TempDir::put("soundfx/loose.wav", "l");
    TempDir::put("other/one.txt", "1");
    TempDir::put("other/two.txt", "2");
    ASSERT_TRUE(fm->addArchive("d", "sound.mxa"));
    // The list starts with one entry to show that an empty path leaves it alone, while the later
    // searches replace what it held.
    FileInfoList list(1);
    EXPECT_EQ(fm->findFiles("", false, list), 0);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(fm->findFiles("soundfx", false, list), 1);
    EXPECT_EQ(list[0].name, "a.wav");
    EXPECT_EQ(fm->findFiles("other", false, list), 2);
}

TEST_F(Vfs, MergeDirectoriesAndArchiveReleaseOrder)
{
    // The files on disk are empty because they only have to be found by the directory scan; the
    // fake handler supplies the contents by path.
    TempDir::put("mod/archives/qztarvish/levels/foo.mxa", "");
    TempDir::put("mod/archives/qztarvish/levels/other.mxa", "");
    TempDir::put("mod/archives/qztarvish/levels/notes.txt", "");
    handler->add("mod/archives/qztarvish/levels/foo.mxa", {{"qztarvish/levels/foo/foo/x.con", "x"}});
    handler->add("mod/archives/qztarvish/levels/other.mxa", {{"qztarvish/levels/other/y.con", "y"}});
    // The last argument selects archives by name, so other.mxa is not opened until the call with
    // an empty name takes in the whole folder.
    EXPECT_TRUE(fm->addMergeDirectory("mod/archives", "qztarvish/levels/", "foo"));
    EXPECT_EQ(read("qztarvish/levels/foo/foo/x.con"), "x");
    EXPECT_EQ(handler->opened.size(), 1u);
    EXPECT_EQ(read("qztarvish/levels/other/y.con"), "<null>");
    EXPECT_TRUE(fm->addMergeDirectory("mod/archives", "qztarvish/levels/", ""));
    EXPECT_EQ(read("qztarvish/levels/other/y.con"), "y");
    EXPECT_FALSE(fm->removeMergeDirectory("mod/archives"));
    // The level archives are the folders of the levels listing, beside a
    // loose one; a loose folder of an archive's name is listed once.
    TempDir::put("qztarvish/levels/loose/z.con", "");
    TempDir::put("qztarvish/levels/other/z.con", "");
    FileInfoList levels;
    // Three names come from four sources: the archives foo and other, and the loose folders loose
    // and other. The names are sorted below, so the test does not depend on the listing's order.
    EXPECT_EQ(fm->findFiles("QzTarvish/Levels/", false, levels), 3);
    std::vector<std::string> folders;
    for (const FileInfo& entry : levels)
        if (entry.isDirectory)
            folders.push_back(entry.name);
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"foo", "loose", "other"}));

    // A stream outlives clearArchives; the manager drops its references.
    INonlinearStream* s = fm->open("qztarvish/levels/foo/foo/x.con", FMOpen, FARead, 0);
    fm->clearArchives();
    EXPECT_EQ(read("qztarvish/levels/foo/foo/x.con"), "<null>");
    EXPECT_EQ(readAll(s), "x");
}

TEST_F(Vfs, EmptyPathsAndHandlerRemoval)
{
    EXPECT_EQ(fm->open("", FMOpen, FARead, 0), nullptr);
    EXPECT_FALSE(fm->fileExists(""));
    EXPECT_EQ(queryAs<IBase>(fm, IID_IArchive), nullptr);
    EXPECT_EQ(FileManager::create(IID_IArchive, nullptr), nullptr);
    // A non-null second argument makes create fail, even for an interface the class supports.
    EXPECT_EQ(FileManager::create(IID_IFileManager, fm), nullptr);
    handler->add("d/x.mxa", {{"x/a", "a"}});
    // The fixture keeps its own reference to the handler, so it can still be released in the
    // destructor. The mount fails because no handler is left to open the file, although the fake
    // one knows it.
    fm->removeArchiveHandler(handler);
    EXPECT_FALSE(fm->addArchive("d", "x.mxa"));
}
