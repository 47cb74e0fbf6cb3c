/*
 * Runs the Unix file system against real files in a temporary directory: name folding, open modes,
 * streams, whole-file transfers, listing and links. Tests set up and inspect files through TempDir
 * and std::filesystem, which use names exactly as given, and act on them through fs, which
 * lower-cases most names first. A mixed-case name on the fs side is therefore paired with its
 * lower-case form on disk. Paths are mostly relative, so the temporary directory has to be the
 * current one while a test runs.
 */
#include "io/streams/BufferedStream.h"
#include "io/files/UnixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/strings/StringUtils.h"
#include "core/tests/TempDir.h"
#include "io/files/FileManager.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

struct UnixFs : ::testing::Test {
    TempDir dir;
    // create hands back the interface asked for by its id, so the cast goes through IFileSystem
    // before going down to the class; the class offers another interface too, and the addresses
    // can differ.
    UnixFileSystem* fs = static_cast<UnixFileSystem*>(
        static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr)));
    ~UnixFs() override { static_cast<IFileSystem*>(fs)->release(); }

    // Takes the path as it is on disk, since stat does no folding. The struct starts zeroed, so a
    // missing file gives mode 0.
    unsigned int modeOf(const std::string& path)
    {
        struct stat s{};
        stat(path.c_str(), &s);
        return s.st_mode & 0777;
    }
};

} // namespace

TEST_F(UnixFs, NamesAreLowerCasedAndBackslashesAccepted)
{
    TempDir::put("objects/foo.con", "x");
    TempDir::put("Upper/Foo.con", "y");
    EXPECT_TRUE(fs->fileExists("Objects/Foo.con"));
    EXPECT_TRUE(fs->fileExists("OBJECTS\\foo.con"));
    EXPECT_FALSE(fs->fileExists("Upper/Foo.con"));
    INonlinearStream* s = fs->open("objects\\FOO.con", FMOpen, FARead, 0);
    ASSERT_NE(s, nullptr);
    char c = 0;
    EXPECT_EQ(s->read(&c, 1), 1u);
    EXPECT_EQ(c, 'x');
    s->release();
}

TEST_F(UnixFs, TheOperatorsFolderIsUsedAsGiven)
{
    const std::string root = std::filesystem::current_path().string() + "/Srv/Game/";
    TempDir::put("Srv/Game/settings/maplist.con", "m");
    EXPECT_FALSE(fs->fileExists(root + "Settings/maplist.con"));

    // The prefix is static and would carry over into other tests, so it is cleared again at the
    // end.
    UnixFileSystem::setAsGivenPrefix(root);
    struct Case {
        // Only what follows the prefix is lower-cased, and the prefix has to match from the first
        // character, its final slash included: /Elsewhere/Srv/Game/X and the root without its
        // slash are lower-cased throughout. In the second row the doubled slash shrinks to one.
        std::string given, onDisk;
    } cases[] = {
        {root + "Settings/MapList.con", root + "settings/maplist.con"},
        {root + "/QZTARVISH.pid", root + "/qztarvish.pid"},
        {"Mods/Demo/Init.con", "mods/demo/init.con"},
        {"/Elsewhere/Srv/Game/X", "/elsewhere/srv/game/x"},
        {root.substr(0, root.size() - 1), getLowerCase(root.substr(0, root.size() - 1))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnixFileSystem::fixFileName(c.given), c.onDisk) << c.given;
    EXPECT_TRUE(fs->fileExists(root + "Settings/maplist.con"));
    INonlinearStream* s = fs->open(root + "Settings/New.con", FMCreate, FAWrite, 0);
    ASSERT_NE(s, nullptr);
    s->release();
    EXPECT_TRUE(std::filesystem::exists("Srv/Game/settings/new.con"));
    FileInfoList list;
    EXPECT_EQ(fs->findFiles(root + "Settings", false, list), 2);

    UnixFileSystem::setAsGivenPrefix("");
    EXPECT_EQ(UnixFileSystem::fixFileName(root + "X"), getLowerCase(root + "x"));
}

TEST_F(UnixFs, OpenModesDirectoriesAndBuffering)
{
    // FMCreate makes the missing folders a and b; FMOpenOrCreate below makes none.
    INonlinearStream* s = fs->open("a/b/c.txt", FMCreate, FAWrite, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->write("hello", 5), 5u);
    char buf[8];
    EXPECT_EQ(s->read(buf, 5), 0u); // write-only
    EXPECT_EQ(queryAs<IBase>(s, IID_IBufferedStream), nullptr);
    auto* raw = static_cast<UnixFileStream*>(s);
    EXPECT_NE(fcntl(raw->getDescriptor(), F_GETFD) & FD_CLOEXEC, 0);
    s->release();
    EXPECT_EQ(TempDir::get("a/b/c.txt"), "hello");
    EXPECT_EQ(modeOf("a/b/c.txt"), 0644u);

    EXPECT_EQ(fs->open("x/y/z.txt", FMOpenOrCreate, FAReadWrite, 0), nullptr); // no directories made
    EXPECT_EQ(fs->open("a/b/c.txt", FMCreateNew, FAWrite, 0), nullptr);
    EXPECT_EQ(fs->open("missing.txt", FMOpen, FARead, 0), nullptr);

    s = fs->open("a/b/c.txt", FMOpen, FARead, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(queryAs<IBase>(s, IID_IBufferedStream), nullptr);
    EXPECT_EQ(s->write("x", 1), 0u);
    EXPECT_EQ(s->getSize(), 5u);
    s->release();
    // The read-only open above with flags 0 was buffered; either flag 2 or write access turns that
    // off.
    for (auto [access, flags] : {std::pair{FARead, 2u}, std::pair{FAReadWrite, 0u}}) {
        s = fs->open("a/b/c.txt", FMOpen, access, flags);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(queryAs<IBase>(s, IID_IBufferedStream), nullptr);
        s->release();
    }

    s = fs->open("Settings/AdminSettings.con", FMCreate, FAWrite, 0);
    ASSERT_NE(s, nullptr);
    s->release();
    EXPECT_EQ(modeOf("settings/adminsettings.con"), 0600u);
}

TEST_F(UnixFs, StreamSeekCloneAndPositionedTransfers)
{
    TempDir::put("data.bin", "0123456789");
    INonlinearStream* s = fs->open("data.bin", FMOpen, FAReadWrite, 0);
    ASSERT_NE(s, nullptr);
    // From 4 the unknown origin moves 2 on to 6, skip moves to 7, and the read takes '7' and stops
    // at 8.
    EXPECT_TRUE(s->seek(SOBegin, 4));
    EXPECT_TRUE(s->seek(static_cast<SeekOrigin>(7), 2)); // unknown origins seek from here
    EXPECT_EQ(s->getPosition(), 6u);
    EXPECT_EQ(s->getAvailableBytes(), 4u);
    EXPECT_TRUE(s->skip(1));
    char c = 0;
    s->read(&c, 1);
    EXPECT_EQ(c, '7');

    // The clone starts at 0 and has a position of its own: after its read the original is still at
    // 8, as checked below.
    IStream* copy = s->clone();
    ASSERT_NE(copy, nullptr);
    copy->read(&c, 1);
    EXPECT_EQ(c, '0');
    copy->release();

    auto* async = queryAs<IAsyncStream>(s, IID_IAsyncStream);
    char two[2];
    // Offset 1, length 2. The transfer is finished when the call returns, and it does not move the
    // stream's position.
    IAsyncResult* r = async->beginRead(two, 1, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isCompleted());
    EXPECT_EQ(std::string(two, 2), "12");
    EXPECT_EQ(s->getPosition(), 8u);
    r->release();
    r = async->beginWrite("AB", 0, 2);
    ASSERT_NE(r, nullptr);
    r->release();
    s->release();
    EXPECT_EQ(TempDir::get("data.bin"), "AB23456789");
}

TEST_F(UnixFs, WriteFileWritesEverythingOrFails)
{
    const std::string big(300000, 'q');
    EXPECT_TRUE(fs->writeFile("Out\\Dir\\Big.txt", big.data(), static_cast<unsigned int>(big.size()), true));
    EXPECT_EQ(TempDir::get("out/dir/big.txt"), big);
    EXPECT_EQ(modeOf("out/dir/big.txt"), 0644u);
    EXPECT_TRUE(fs->writeFile("out/dir/big.txt", "end", 3, false));
    EXPECT_EQ(TempDir::get("out/dir/big.txt").size(), big.size() + 3);
    // Writing nothing reports failure, yet the file is created.
    EXPECT_FALSE(fs->writeFile("empty.txt", "", 0, true));
    EXPECT_TRUE(std::filesystem::exists("empty.txt"));
    EXPECT_FALSE(fs->writeFile("/dev/full", "abc", 3, true)); // a device that takes nothing

    unsigned int got = 99;
    char buf[4];
    EXPECT_TRUE(fs->readFile("OUT/dir/big.txt", buf, 4, got));
    EXPECT_EQ(got, 4u);
    // got still holds 4 here, so the 0 has to come from the failing call.
    EXPECT_FALSE(fs->readFile("nothing.txt", buf, 4, got));
    EXPECT_EQ(got, 0u);
}

TEST_F(UnixFs, CopyFile)
{
    TempDir::put("Src.txt", "source bytes");
    TempDir::put("dst.txt", "old");
    EXPECT_FALSE(fs->copyFile("src.txt", "dst.txt", false)); // case is kept here
    // With the last argument true an existing target is left as it is and the copy fails.
    EXPECT_FALSE(fs->copyFile("Src.txt", "dst.txt", true));
    EXPECT_EQ(TempDir::get("dst.txt"), "old");
    EXPECT_TRUE(fs->copyFile("Src.txt", "dst.txt", false));
    EXPECT_EQ(TempDir::get("dst.txt"), "source bytes");
    TempDir::put("empty", "");
    EXPECT_TRUE(fs->copyFile("empty", "empty2", true));
    EXPECT_EQ(TempDir::get("empty2"), "");
}

TEST_F(UnixFs, FindFilesIsSortedRecursiveAndEndsOnLinkLoops)
{
    TempDir::put("x/levels/b.txt", "1");
    TempDir::put("x/levels/sub/file.mxa", "22");
    TempDir::put("x/levels/a.txt", "333");
    // The link leads from sub back to levels. It is listed as a directory but not entered, which
    // is what ends the recursion.
    std::filesystem::create_directory_symlink("..", "x/levels/sub/loop");
    // Three entries are there beforehand: the results go after them, and the returned count is the
    // size of the whole list, 3 + 5 = 8, not the number found.
    FileInfoList list(3);
    const int count = fs->findFiles("x/levels", true, list);
    EXPECT_EQ(count, static_cast<int>(list.size()));
    std::vector<std::string> names;
    for (size_t i = 3; i < list.size(); ++i)
        names.push_back(list[i].name + (list[i].isDirectory ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "sub/", "sub/file.mxa", "sub/loop/"}));
    EXPECT_EQ(list[3].size, 3u);

    FileInfoList flat;
    EXPECT_EQ(fs->findFiles("x/levels/", false, flat), 3);
    FileInfoList untouched(2);
    EXPECT_EQ(fs->findFiles("missing", true, untouched), 0);
    EXPECT_EQ(untouched.size(), 2u);
    FileInfoList cwd;
    EXPECT_EQ(fs->findFiles("", false, cwd), 1); // the folder x
}

TEST_F(UnixFs, FileInfoAndNotifier)
{
    TempDir::put("info.txt", "12345");
    FileInfo info;
    EXPECT_TRUE(fs->getFileInfo("INFO.txt", info));
    EXPECT_EQ(info.name, "info.txt");
    EXPECT_EQ(info.size, 5u);
    EXPECT_GT(info.lastWriteTime, 0);
    // info still holds the first file's data, so the failing call has to clear it.
    EXPECT_FALSE(fs->getFileInfo("none.txt", info));
    EXPECT_TRUE(info.name.empty());
    EXPECT_EQ(info.size, 0u);
    EXPECT_EQ(info.lastWriteTime, 0);
    std::string name = "x";
    EXPECT_FALSE(fs->getFullFileName(name));
    auto* notifier = queryAs<IDirectoryChangeNotifier>(static_cast<IFileSystem*>(fs), IID_IDirectoryChangeNotifier);
    ASSERT_NE(notifier, nullptr);
    EXPECT_TRUE(notifier->addListener(nullptr, "dir", false, 16));
}

// A link planted where the server writes (a log, a settings file) must not
// make it truncate or fill the file the link points at: every write or
// create refuses the link, reads still follow it.
TEST_F(UnixFs, WritesRefuseSymbolicLinksInTheFilesPlace)
{
    // Next to the temporary directory rather than inside it, so it needs its own removal; the
    // struct does that on each way out of the test, a failed ASSERT included.
    const std::filesystem::path outside = dir.path().string() + "-outside";
    struct Cleanup {
        std::filesystem::path path;
        ~Cleanup() { std::filesystem::remove_all(path); }
    } cleanup{outside};
    std::filesystem::create_directories(outside);
    const std::filesystem::path victim = outside / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "precious";
    std::filesystem::create_directories("data");
    std::filesystem::create_symlink(victim, "data/link.txt");
    // Its target does not exist, so a create that followed the link would make planted.txt
    // outside.
    std::filesystem::create_symlink(outside / "planted.txt", "data/dangling.txt");
    TempDir::put("src.txt", "overwritten");

    // FMOpenOrCreate is refused even with read access, as it may create the file. FMOpen for
    // reading is not in the table because it follows the link, as the end of the test shows.
    struct Case {
        FileMode mode;
        FileAccess access;
    } cases[] = {
        {FMCreate, FAWrite},       {FMCreate, FAReadWrite},      {FMCreateNew, FAWrite},
        {FMOpen, FAWrite},         {FMOpen, FAReadWrite},        {FMOpenOrCreate, FAReadWrite},
        {FMOpenOrCreate, FARead},
    };
    // The second name is in mixed case and reaches the link only after folding.
    for (const char* link : {"data/link.txt", "Data/Dangling.txt"}) {
        for (const Case& c : cases) {
            INonlinearStream* s = fs->open(link, c.mode, c.access, 0);
            EXPECT_EQ(s, nullptr) << link << " " << c.mode << " " << c.access;
            if (s)
                s->release();
        }
        EXPECT_FALSE(fs->writeFile(link, "x", 1, true)) << link;
        EXPECT_FALSE(fs->writeFile(link, "x", 1, false)) << link;
    }
    EXPECT_FALSE(fs->copyFile("src.txt", "data/link.txt", false));

    // The refusal has to hold through a file manager on top as well.
    IFileManager* manager = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    manager->setBaseSystem(fs);
    EXPECT_FALSE(manager->writeFile("Data/Link.txt", "x", 1, true));
    EXPECT_EQ(manager->open("data/link.txt", FMCreate, FAReadWrite, 0), nullptr);
    manager->release();

    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "precious");
    EXPECT_FALSE(std::filesystem::exists(outside / "planted.txt"));

    INonlinearStream* reader = fs->open("data/link.txt", FMOpen, FARead, 0);
    ASSERT_NE(reader, nullptr);
    char text[16] = {};
    EXPECT_EQ(reader->read(text, sizeof(text)), 8u);
    EXPECT_STREQ(text, "precious");
    reader->release();
}
