/*
 * Covers the flat archive format from its raw records up to its use behind the file manager: mount
 * paths, header acceptance, lookup, listing, and how far the reader trusts counts and sizes in the
 * file. The fixture's mount writes the given bytes to disk and opens them through the real
 * handler, so each case passes the same checks as a normal archive. Unlike the handler and the
 * file system, a mounted archive belongs to the test, which has to release it. Several cases patch
 * a well-formed archive at offsets reported by the writer, and have to renew the acceptance word
 * when they change the header.
 */
#include "io/archives/FlatArchive.h"
#include "io/files/FileManager.h"
#include "io/files/UnixFileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ArchiveWriter.h"
#include "core/tests/TempDir.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using fixture::FlatArchiveWriter;

namespace {

// Reads to the end and releases the stream, so an open call can be passed in directly without a
// leak. Null becomes "<null>", which no test file contains.
std::string readAll(IStream* s)
{
    if (!s)
        return "<null>";
    std::string out;
    char buf[1000];
    unsigned int n;
    while ((n = s->read(buf, sizeof(buf))) > 0)
        out.append(buf, n);
    s->release();
    return out;
}

struct FlatFixture : ::testing::Test {
    TempDir dir;
    IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    IArchiveHandler* handler =
        static_cast<IArchiveHandler*>(FlatArchiveHandler::create(IID_IArchiveHandler, nullptr));

    ~FlatFixture() override
    {
        handler->release();
        unix->release();
    }

    // Writes the bytes where the archive path says (on disk in lower case)
    // and opens them through the handler.
    FlatArchive* mount(const std::string& path, const std::string& bytes)
    {
        // The file goes to the lower-case path while the handler is given the original spelling,
        // because the mount path is worked out from that spelling.
        TempDir::put(getLowerCase(path), bytes);
        IArchive* archive = handler->open(path, unix, false);
        return archive ? static_cast<FlatArchive*>(archive->queryInterface(IID_IFlatArchive)) : nullptr;
    }
};

} // namespace

TEST(FlatArchiveFormat, MountPathTable)
{
    // Everything up to "Archives/" and the extension are dropped, and a number after "_" is cut
    // off. In the Map_2 row the last underscore stands before the folder's end, so "/texture" is
    // lost along with "_2". The sound_fx row shows that an ending which is not a number stays.
    const char* cases[][2] = {
        {"mod/Archives/animations_001.mxa", "animations/"},
        {"mod/Archives/objects.mxa", "objects/"},
        {"mod/Archives/QzTarvish/Levels/Hill/texture.mxa", "QzTarvish/Levels/Hill/texture/"},
        {"mod/Archives/Levels/Map_2/texture.mxa", "Levels/Map/"}, // the last '_' of the whole text
        {"mod/archives/objects.mxa", "mod/archives/objects/"},    // "Archives/" is matched with case
        {"objects.mxa", "objects/"},
        {"mod/Archives/sound_fx.mxa", "sound_fx/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlatArchive::computeMountPath(c[0]), c[1]) << c[0];
}

TEST(FlatArchiveFormat, RecordsAreLittleEndianFieldByField)
{
    FlatArchive::File file;
    // Each byte within a field is different, so a wrong byte order or two swapped fields cannot
    // pass unnoticed. The record is 4 + 4 + 4 + 8 + 4 = 24 bytes, in the order of the assignments
    // here.
    file.storedSize = 0x01020304;
    file.size = 0x05060708;
    file.dataOffset = 0x090A0B0C;
    file.time = 0x1122334455667788ull;
    file.reserved = 0xCAFEBABE;
    unsigned char bytes[kFlatRecordSize];
    file.encode(bytes);
    const unsigned char expected[kFlatRecordSize] = {4,    3,    2,    1,    8,    7,    6,    5,
                                                     0x0C, 0x0B, 0x0A, 9,    0x88, 0x77, 0x66, 0x55,
                                                     0x44, 0x33, 0x22, 0x11, 0xBE, 0xBA, 0xFE, 0xCA};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof(bytes)));
    const FlatArchive::File back = FlatArchive::File::decode(bytes);
    EXPECT_EQ(back.time, file.time);
    EXPECT_EQ(back.dataOffset, file.dataOffset);
    EXPECT_EQ(back.reserved, file.reserved);
}

TEST(FlatArchiveFormat, AcceptanceIgnoresByte151AndTakesBothValues)
{
    std::string bytes = FlatArchiveWriter().add("objects/a.con", "x").build();
    auto* header = reinterpret_cast<unsigned char*>(bytes.data());
    EXPECT_TRUE(flatHeaderAccepted(header));
    header[151] ^= 0x5A; // not summed
    EXPECT_TRUE(flatHeaderAccepted(header));
    // Flipping a single bit in the byte next to it is enough to be refused, which marks where the
    // summed range ends.
    header[150] ^= 0x01;
    EXPECT_FALSE(flatHeaderAccepted(header));

    // Two acceptance values are valid. The writer forces the word to the one given, and any value
    // outside the pair is refused.
    std::string second = FlatArchiveWriter().acceptance(kFlatAcceptanceValues[1]).build();
    EXPECT_TRUE(flatHeaderAccepted(reinterpret_cast<unsigned char*>(second.data())));
    std::string other = FlatArchiveWriter().acceptance(0x12345678).build();
    EXPECT_FALSE(flatHeaderAccepted(reinterpret_cast<unsigned char*>(other.data())));
}

TEST_F(FlatFixture, PlainArchiveLookupInfoAndListing)
{
    FlatArchive* archive = mount("mod/Archives/objects.mxa", FlatArchiveWriter()
                                                                 .add("objects/a.con", "alpha", 77)
                                                                 .add("objects/sub/b.con", "bravo!")
                                                                 .add("objects/sub/c.con", "charlie")
                                                                 .build());
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->getMountPath(), "objects/");
    EXPECT_EQ(archive->getCompression(), FACNone);

    // Lookups accept either slash, any letter case, doubled slashes, folders cancelled by ".." and
    // a leading slash; all five spellings lead to the same entry.
    for (const char* path : {"objects/a.con", "objects\\A.con", "Objects/a.con", "objects//x/../a.con", "/objects/a.con"})
        EXPECT_EQ(readAll(archive->open(path, FMOpen, FARead, 0)), "alpha") << path;
    EXPECT_EQ(archive->open("objects/a.con", FMCreate, FAWrite, 0), nullptr);
    EXPECT_EQ(archive->open("objects/none.con", FMOpen, FARead, 0), nullptr);

    char buffer[64];
    unsigned int got = 99;
    EXPECT_FALSE(archive->readFile("objects/none.con", buffer, sizeof(buffer), got));
    EXPECT_EQ(got, 99u); // left as it was
    EXPECT_TRUE(archive->readFile("objects/sub/b.con", buffer, sizeof(buffer), got));
    EXPECT_EQ(std::string(buffer, got), "bravo!");
    // A short buffer gets the beginning of the entry and the call still succeeds, so a caller that
    // needs the whole entry must compare the count with the entry's size.
    EXPECT_TRUE(archive->readFile("objects/sub/b.con", buffer, 3, got));
    EXPECT_EQ(std::string(buffer, got), "bra");

    FileInfo info;
    EXPECT_TRUE(archive->getFileInfo("OBJECTS/A.CON", info));
    // The name is the path as the caller spelled it, not the stored one.
    EXPECT_EQ(info.name, "OBJECTS/A.CON");
    EXPECT_EQ(info.size, 5u);
    EXPECT_EQ(info.lastWriteTime, 77);
    EXPECT_EQ(info.lastAccessTime, 0);

    FileInfoList list;
    // Without recursion, b.con and c.con are folded into one folder entry, "sub". With recursion
    // the folder entry goes away and the files appear with paths relative to the folder asked for,
    // which makes 3.
    ASSERT_EQ(archive->findFiles("objects/", false, list), 2);
    EXPECT_EQ(list[0].name, "a.con");
    EXPECT_FALSE(list[0].isDirectory);
    EXPECT_EQ(list[1].name, "sub");
    EXPECT_TRUE(list[1].isDirectory);
    ASSERT_EQ(archive->findFiles("objects/", true, list), 3);
    EXPECT_EQ(list[2].name, "sub/c.con");
    EXPECT_EQ(archive->findFiles("", true, list), 3);

    std::string full;
    EXPECT_TRUE(archive->getFullFileName(full));
    EXPECT_EQ(full, "mod/Archives/objects.mxa");
    EXPECT_EQ(archive->getCompressedSize("objects/a.con"), 0u); // plain archive
    // Writing is refused and adds no entry.
    EXPECT_FALSE(archive->writeFile("objects/new.con", "x", 1, true));
    EXPECT_FALSE(archive->fileExists("objects/new.con"));
    // Deleting does work on the mounted archive's index: the entry is gone from lookups and its
    // record moves to the free records, hence the count of 1.
    EXPECT_TRUE(archive->deleteFile("objects/a.con"));
    EXPECT_FALSE(archive->fileExists("objects/a.con"));
    EXPECT_EQ(archive->getFreeRecordCount(), 1u);
    archive->release();
}

TEST_F(FlatFixture, DuplicatesKeepFirstSpellingAndLaterRecordAndFreeRecordsAreKept)
{
    FlatArchive::File freed;
    // The same free record is added twice to show that equal ones are counted separately and not
    // merged.
    freed.storedSize = 3;
    FlatArchive* archive = mount("mod/Archives/objects.mxa", FlatArchiveWriter()
                                                                 .add("objects/Same.con", "first")
                                                                 .add("objects/same.CON", "second")
                                                                 .add("objects\\back.con", "slash")
                                                                 .addFreeRecord(freed)
                                                                 .addFreeRecord(freed)
                                                                 .build());
    ASSERT_NE(archive, nullptr);
    // Both spellings fall on one key. The later record supplies the data, while the name in
    // listings stays the one seen first, so three added files give two entries.
    EXPECT_EQ(readAll(archive->open("objects/same.con", FMOpen, FARead, 0)), "second");
    FileInfoList list;
    ASSERT_EQ(archive->findFiles("", true, list), 2);
    EXPECT_EQ(list[0].name, "objects/Same.con");
    // A stored '\\' path can be listed but not looked up.
    EXPECT_EQ(list[1].name, "objects\\back.con");
    // The lookup turns backslashes into slashes, and no entry is stored under that spelling.
    EXPECT_FALSE(archive->fileExists("objects/back.con"));
    EXPECT_EQ(archive->getFreeRecordCount(), 2u);
    archive->release();
}

TEST_F(FlatFixture, RefusedHeaders)
{
    const std::string good = FlatArchiveWriter().add("objects/a.con", "x").build();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each of these has to fail at the header, before any entry is read: a wrong word, one byte
    // too few, and no bytes at all.
    const Case cases[] = {
        {"bad acceptance word", FlatArchiveWriter().add("objects/a.con", "x").acceptance(7).build()},
        {"short header", good.substr(0, kFlatHeaderSize - 1)},
        {"empty file", std::string()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mount("mod/Archives/objects.mxa", c.bytes), nullptr) << c.what;
    EXPECT_EQ(handler->open("mod/Archives/missing.mxa", unix, false), nullptr);
    // A good file is put in place first, so that the request for write access is the only reason
    // left for the refusal.
    TempDir::put("mod/archives/objects.mxa", good);
    EXPECT_EQ(handler->open("mod/Archives/objects.mxa", unix, true), nullptr); // read-only format
}

TEST_F(FlatFixture, EntriesOutsideTheMountPathAreSkippedNotFatal)
{
    // The last entry begins with "objects/" as text and still leads out of it through "..", so a
    // plain prefix test would not be enough. One bad entry does not cost the archive its good
    // ones.
    FlatArchive* archive = mount("mod/Archives/objects.mxa", FlatArchiveWriter()
                                                                 .add("objects/a.con", "kept")
                                                                 .add("weapons/b.con", "elsewhere")
                                                                 .add("top.con", "no directory")
                                                                 .add("objects/../weapons/c.con", "escapes")
                                                                 .build());
    ASSERT_NE(archive, nullptr);
    FileInfoList list;
    ASSERT_EQ(archive->findFiles("", true, list), 1);
    EXPECT_EQ(list[0].name, "objects/a.con");
    archive->release();

    // A lower-case "archives" keeps the whole directory in the mount path:
    // every entry is outside, the archive opens empty, the process lives on.
    archive = mount("mod/archives/objects.mxa", FlatArchiveWriter().add("objects/a.con", "x").build());
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->findFiles("", true, list), 0);
    archive->release();
}

TEST_F(FlatFixture, HostileCountsAndSizesAreBoundedByTheFile)
{
    fixture::FlatLayout layout;
    // The list begins with the entry count, then for each entry a path length, the path and a
    // 24-byte record. The free-record count comes last. The offsets patched below follow from that
    // order.
    const std::string base = FlatArchiveWriter().add("objects/a.con", "alpha").add("objects/b.con", "bravo").build(&layout);

    // An entry count of 4 G: the two real entries are read, then the list ends.
    std::string hugeCount = base;
    // Nothing may be reserved by this count, since it comes straight from the file; only entries
    // that are really there are taken.
    fixture::setU32(hugeCount, layout.listOffset, 0xFFFFFFFF);
    FlatArchive* archive = mount("mod/Archives/objects.mxa", hugeCount);
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->fileExists("objects/b.con"));
    archive->release();

    // A path length of 999999 where only a few bytes remain: the list stops there.
    std::string hugePath = base;
    // Offset 4 in the list is the path length of the first entry. As the next entry's place
    // depends on it, nothing after it can be found and the listing is empty.
    fixture::setU32(hugePath, layout.listOffset + 4, 999999);
    archive = mount("mod/Archives/objects.mxa", hugePath);
    ASSERT_NE(archive, nullptr);
    FileInfoList list;
    EXPECT_EQ(archive->findFiles("", true, list), 0);
    archive->release();

    // A free-record count of 4 G with none present.
    std::string hugeFree = base;
    // The base archive has no free records, so the count is its last four bytes.
    fixture::setU32(hugeFree, hugeFree.size() - 4, 0xFFFFFFFF);
    archive = mount("mod/Archives/objects.mxa", hugeFree);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->getFreeRecordCount(), 0u);
    archive->release();

    // A list offset past the end: mounted, no entries.
    std::string farList = base;
    // The list offset is the first word of the header and is covered by the acceptance word, which
    // is therefore computed again. The other patches change bytes behind the header and do not
    // need this.
    fixture::setU32(farList, 0, 0x7FFFFFF0);
    fixture::setU32(farList, kFlatAcceptanceOffset,
                    flatAcceptanceWord(reinterpret_cast<const unsigned char*>(farList.data())));
    archive = mount("mod/Archives/objects.mxa", farList);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->findFiles("", true, list), 0);
    archive->release();

    // An entry claiming 4 GB of data in a small file is dropped, so nobody
    // sizes a buffer from it.
    std::string bigEntry = base;
    // Skips the count (4), the path length (4) and the 13 characters of "objects/a.con", so the
    // record starts 21 bytes into the list. Its first field is the stored size.
    const size_t firstRecord = layout.listOffset + 4 + 4 + std::string("objects/a.con").size();
    fixture::setU32(bigEntry, firstRecord, 0xFFFFFF00);
    archive = mount("mod/Archives/objects.mxa", bigEntry);
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE(archive->fileExists("objects/a.con"));
    // The size concerns the data and not the layout of the list, so the reader can still step to
    // the next entry and keep it.
    EXPECT_TRUE(archive->fileExists("objects/b.con"));
    archive->release();
}

TEST_F(FlatFixture, AlignmentAndInertOperations)
{
    FlatArchive* archive = mount("mod/Archives/objects.mxa", FlatArchiveWriter().add("objects/a.con", "x", 5).build());
    ASSERT_NE(archive, nullptr);
    // The result is the next power of two strictly above the value: 5 gives 8, but 4 also gives 8
    // and 1 gives 2. Zero stays 0.
    const unsigned int cases[][2] = {{0, 0}, {1, 2}, {4, 8}, {5, 8}, {0x40000000, 0x80000000}};
    for (const auto& c : cases) {
        archive->setAlignment(c[0]);
        EXPECT_EQ(archive->getAlignment(), c[1]) << c[0];
    }
    EXPECT_TRUE(archive->setFileTime("objects/a.con", 1234));
    EXPECT_FALSE(archive->setFileTime("objects//a.con", 1)); // delimiters only, no folding
    FileInfo info;
    ASSERT_TRUE(archive->getFileInfo("objects/a.con", info));
    // The one time kept in a record also serves as the creation time, so the value just set comes
    // back here.
    EXPECT_EQ(info.creationTime, 1234);
    EXPECT_FALSE(archive->moveFile("objects/a.con", "objects/b.con"));
    EXPECT_FALSE(archive->copyFile("objects/a.con", "objects/b.con", false));
    // The data follows the header directly and is one byte long, so the list starts at the header
    // size plus 1.
    EXPECT_EQ(archive->getEntriesOffset(), kFlatHeaderSize + 1);
    EXPECT_EQ(archive->queryInterface(IID_IArchive), archive);
    EXPECT_EQ(archive->queryInterface(IID_IArchiveHandler), nullptr);
    EXPECT_EQ(archive->getHandler(), handler);

    std::vector<std::string> parts{"keep"};
    // The parts are appended and the result counts the whole vector: "keep", a, b, c and two empty
    // parts, one after each closing slash, make 6.
    EXPECT_EQ(splitFilePath("a/b\\c//", parts), 6u);
    EXPECT_EQ(parts[3], "c");
    EXPECT_EQ(parts[5], "");
    archive->release();
    EXPECT_EQ(handler->getExtensions(), "MXA");
    EXPECT_FALSE(handler->canWrite());
}

TEST_F(FlatFixture, CloseFileWaitsForLiveStreamsAndReopensOnDemand)
{
    FlatArchive* archive = mount("mod/Archives/objects.mxa",
                                 FlatArchiveWriter().add("objects/a.con", "alpha").add("objects/b.con", "bravo").build());
    ASSERT_NE(archive, nullptr);
    INonlinearStream* open = archive->open("objects/a.con", FMOpen, FARead, 0);
    ASSERT_NE(open, nullptr);
    // With a stream still open, the request is only noted. The underlying file has to stay open or
    // the stream could not finish reading.
    archive->closeFile();
    EXPECT_NE(archive->getArchiveStream(), nullptr); // deferred
    EXPECT_EQ(readAll(open), "alpha");
    EXPECT_EQ(archive->getArchiveStream(), nullptr); // closed with the last stream
    // Opening an entry after the close brings the archive file back without a new mount.
    EXPECT_EQ(readAll(archive->open("objects/b.con", FMOpen, FARead, 0)), "bravo");
    archive->release();
}

// The virtual file system serves mounted archives before loose files.
TEST_F(FlatFixture, MountedThroughTheFileManager)
{
    IFileManager* fm = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    fm->setBaseSystem(unix);
    fm->addArchiveHandler(handler);

    TempDir::put("mod/archives/objects.mxa", FlatArchiveWriter().add("objects/a.con", "from archive").build());
    // The numbered archive shares the mount path "objects/" with the one above and is compressed,
    // so one key leads to two archives of different kinds.
    TempDir::put("mod/archives/objects_001.mxa",
                 FlatArchiveWriter(FACLZO).add("objects/part.con", fixture::patternBytes(40000)).build());
    TempDir::put("objects/a.con", "loose");
    TempDir::put("objects/loose.con", "only loose");
    EXPECT_TRUE(fm->addArchive("mod/Archives", "objects.mxa"));
    EXPECT_TRUE(fm->addArchive("mod/Archives", "objects_001.mxa"));
    EXPECT_FALSE(fm->addArchive("mod/Archives", "missing.mxa"));

    EXPECT_EQ(readAll(fm->open("Objects/A.con", FMOpen, FARead, 0)), "from archive");
    EXPECT_EQ(readAll(fm->open("objects/part.con", FMOpen, FARead, 0)), fixture::patternBytes(40000));
    EXPECT_EQ(readAll(fm->open("objects/loose.con", FMOpen, FARead, 0)), "only loose");
    FileInfo info;
    EXPECT_TRUE(fm->getFileInfo("objects/part.con", info));
    EXPECT_EQ(info.size, 40000u);
    FileInfoList list;
    // Lists a.con and part.con only. Opening a single file falls back to the disk, as loose.con
    // showed above, but a listing does not.
    EXPECT_EQ(fm->findFiles("objects", false, list), 2); // archives only once a key matches

    fm->clearArchives();
    // With the archives gone, the loose file that the mounted one had hidden is read.
    EXPECT_EQ(readAll(fm->open("objects/a.con", FMOpen, FARead, 0)), "loose");
    fm->release();
}

// The fuzz seeds are written by an independent writer (a script, with
// literal-only LZO1X blocks): they must read back as that writer meant.
TEST_F(FlatFixture, ReadsArchivesOfTheIndependentWriter)
{
    // The seeds belong to the source tree and not to the temp folder, so their place has to come
    // from the environment. Without it the test is skipped, not failed.
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    if (!source)
        GTEST_SKIP() << "GAMEHOST_SOURCE_DIR not set";
    const std::string seeds = std::string(source) + "/fuzz/corpus/flat_archive/";
    std::string text;
    // Rebuilds the expected text and must match what the seeds contain byte for byte, line ends
    // included. Both the compressed and the plain archive are compared with it.
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + " of the object script\n";

    FlatArchive* lzoArchive = mount("mod/Archives/objects.mxa", TempDir::get(seeds + "lzo"));
    ASSERT_NE(lzoArchive, nullptr);
    EXPECT_EQ(lzoArchive->getCompression(), FACLZO);
    EXPECT_EQ(readAll(lzoArchive->open("objects/a.con", FMOpen, FARead, 0)), text);
    EXPECT_EQ(readAll(lzoArchive->open("objects/b.con", FMOpen, FARead, 0)), "bravo bravo");
    FileInfo info;
    ASSERT_TRUE(lzoArchive->getFileInfo("objects/a.con", info));
    EXPECT_EQ(info.lastWriteTime, 1234);
    lzoArchive->release();

    FlatArchive* plain = mount("mod/Archives/objects.mxa", TempDir::get(seeds + "plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(readAll(plain->open("objects/sub/b.con", FMOpen, FARead, 0)), text);
    plain->release();
}
