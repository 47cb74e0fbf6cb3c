/*
 * Builds ZIP archives as byte strings, writes them out through TempDir and checks what the ZIP
 * handler, the archive and its read streams make of them. The tests share one fixture, whose mount
 * replaces the archive of the call before, so a test can go through several byte strings in turn.
 * Damaged input is made either by the writer itself or by patching header fields at fixed
 * distances from the central directory's signature. Expected contents come from deterministic
 * pattern bytes, so a failure repeats from run to run.
 */
#include "io/archives/ZipArchive.h"
#include "io/files/FileManager.h"
#include "io/files/UnixFileSystem.h"

#include <gtest/gtest.h>

#include "ArchiveWriter.h"
#include "core/tests/TempDir.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using fixture::ZipEntry;
using fixture::ZipWriter;

namespace {

// Takes over the caller's reference: the stream is released here and must not be used afterwards.
// A null stream gives a marker text, so a refused open shows up as a failed comparison instead of
// a crash.
std::string readAll(IStream* s)
{
    if (!s)
        return "<null>";
    std::string out;
    // Smaller than the large entries and no divisor of their size, so reads end in the middle of
    // things: 100000 bytes take 128 full buffers and one of 544 when each read is filled.
    char buf[777];
    unsigned int n;
    while ((n = s->read(buf, sizeof(buf))) > 0)
        out.append(buf, n);
    s->release();
    return out;
}

// Holds one reference each to the file system, the handler and the archive mounted last. Archive
// pointers and entry references taken before a mount must not be used after it.
struct ZipFixture : ::testing::Test {
    TempDir dir;
    IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    IArchiveHandler* handler = static_cast<IArchiveHandler*>(ZipArchiveHandler::create(IID_IArchiveHandler, nullptr));
    ZipArchive* archive = nullptr;

    ~ZipFixture() override
    {
        // Null when nothing was mounted or the last mount was refused. The archive goes first,
        // while the handler and the file system it was opened with are still held.
        if (archive)
            archive->release();
        handler->release();
        unix->release();
    }

    // Returns null when the handler refuses the bytes. The fixture keeps the reference, so callers
    // don't release the result.
    ZipArchive* mount(const std::string& bytes)
    {
        // Released before the file is written again, as each mount uses the same file name.
        if (archive)
            archive->release();
        TempDir::put("data.zip", bytes);
        archive = static_cast<ZipArchive*>(handler->open("data.zip", unix, false));
        return archive;
    }
};

const std::string kLarge = fixture::patternBytes(100000, 9);

} // namespace

TEST_F(ZipFixture, StoredAndDeflatedEntriesReadBack)
{
    // The entries cover a directory, a stored file with an extra field and a comment, a large
    // deflated file and a name with a backslash. The archive comment moves the 22-byte end record
    // to 1022 bytes before the end, so it has to be searched for.
    ASSERT_NE(mount(ZipWriter()
                        .add("dir/", "", 0) // a directory header first
                        .add(ZipEntry{"a/b.txt", "stored text", 0, "XTRA1234", "a comment", false})
                        .add("a/c/d.txt", kLarge)
                        .add("win\\path.txt", "backslashes", 8)
                        .comment(std::string(1000, 'c'))
                        .build()),
              nullptr);
    // Four were added; the directory is not listed.
    ASSERT_EQ(archive->getEntries().size(), 3u);

    std::string buffer(100000, '\0');
    unsigned int got = 0;
    EXPECT_TRUE(archive->readFile("A/B.TXT", buffer.data(), 100000, got));
    EXPECT_EQ(buffer.substr(0, got), "stored text");
    EXPECT_TRUE(archive->readFile("a/c/d.txt", buffer.data(), 100000, got));
    EXPECT_EQ(got, 100000u);
    EXPECT_EQ(buffer, kLarge);
    // One byte short of the entry's size: the read is refused as a whole, and the count is set to
    // 0 rather than left at 100000 from the call before.
    EXPECT_FALSE(archive->readFile("a/c/d.txt", buffer.data(), 99999, got));
    EXPECT_EQ(got, 0u);
    // Lookups fold case and backslashes but do not resolve a path: a doubled slash or a ".." finds
    // nothing, even where the resolved path would name an entry.
    EXPECT_FALSE(archive->readFile("a//b.txt", buffer.data(), 100000, got));
    EXPECT_FALSE(archive->fileExists("a/x/../b.txt"));
    EXPECT_TRUE(archive->fileExists("win/path.txt"));
    EXPECT_TRUE(archive->fileExists("win\\PATH.txt"));

    EXPECT_EQ(readAll(archive->open("a/c/d.txt", FMOpen, FARead, 0)), kLarge);
    EXPECT_EQ(readAll(archive->open("win/path.txt", FMOpenOrCreate, FARead, 0)), "backslashes");
    // The entry exists, so these two refusals come from the write access and from the create mode.
    EXPECT_EQ(archive->open("a/b.txt", FMOpen, FAWrite, 0), nullptr);
    EXPECT_EQ(archive->open("a/b.txt", FMCreate, FARead, 0), nullptr);

    FileInfoList list;
    // Without recursion only b.txt counts, since d.txt lies a folder deeper. Names come back
    // relative to the folder asked for.
    ASSERT_EQ(archive->findFiles("a", false, list), 1);
    EXPECT_EQ(list[0].name, "b.txt");
    // The same list is passed again. That list[1] is the deeper file shows that the earlier result
    // was replaced, not added to.
    ASSERT_EQ(archive->findFiles("A/", true, list), 2);
    EXPECT_EQ(list[1].name, "c/d.txt");
    EXPECT_EQ(list[1].size, 100000u);
    ASSERT_EQ(archive->findFiles("win", false, list), 1);
    EXPECT_EQ(list[0].name, "path.txt");

    FileInfo info;
    EXPECT_TRUE(archive->getFileInfo("A/C/D.TXT", info));
    // The name is the full path as stored, not the spelling of the request.
    EXPECT_EQ(info.name, "a/c/d.txt");
    EXPECT_EQ(info.size, 100000u);
    EXPECT_FALSE(archive->getFileInfo("a/none", info));
    EXPECT_FALSE(archive->writeFile("a/b.txt", "x", 1, true));
    EXPECT_FALSE(archive->deleteFile("a/b.txt"));
    EXPECT_EQ(handler->getExtensions(), "ZIP PK3");
}

TEST_F(ZipFixture, EntryStreamInflatesAcrossReads)
{
    ASSERT_NE(mount(ZipWriter().add("a/big.bin", kLarge).add("a/s.txt", "stored!", 0).build()), nullptr);
    // Built directly on the entry, so that the stream class itself is tested whatever open
    // returns.
    auto* s = new ZipReadStream(archive, archive->getEntries()[0]);
    EXPECT_EQ(s->getName(), "big.bin");
    EXPECT_EQ(s->getSize(), 100000u);
    EXPECT_TRUE(s->skip(10));
    // The clone starts at the entry's first byte, not at the position 10 of its source. It must
    // also stand on its own, as readAll releases the source before the clone is read.
    IStream* copy = s->clone();
    EXPECT_EQ(readAll(s), kLarge.substr(10));
    EXPECT_EQ(readAll(copy), kLarge);
    auto* stored = new ZipReadStream(archive, archive->getEntries()[1]);
    EXPECT_EQ(readAll(stored), "stored!");
}

TEST_F(ZipFixture, DirectoryOnlyAndMissingEndRecord)
{
    // A valid archive that holds nothing but directories is refused, unlike the files without an
    // end record below.
    EXPECT_EQ(mount(ZipWriter().add("d/", "", 0).add("e/", "", 0).build()), nullptr);
    // No end record: an empty archive that still opens.
    ASSERT_NE(mount(std::string(300, 'x')), nullptr);
    EXPECT_TRUE(archive->getEntries().empty());
    // A file of zero bytes is treated the same way.
    ASSERT_NE(mount(std::string()), nullptr);
}

// Bad data are refused, never trusted: checked sizes, CRC-32, inflation.
TEST_F(ZipFixture, CorruptEntriesAreRefused)
{
    // The CRC does not match the data.
    ASSERT_NE(mount(ZipWriter().add(ZipEntry{"a/bad.txt", "payload", 8, "", "", true}).add("a/ok.txt", "fine").build()), nullptr);
    std::string buffer(64, '\0');
    unsigned int got = 0;
    EXPECT_FALSE(archive->readFile("a/bad.txt", buffer.data(), 64, got));
    EXPECT_EQ(archive->open("a/bad.txt", FMOpen, FARead, 0), nullptr);
    // Open refuses this entry, so the stream is made by hand to see how it reports the mismatch.
    auto* s = new ZipReadStream(archive, archive->getEntries()[0]);
    char all[64];
    // All 7 bytes of "payload" are handed out, because the sum can be compared only once the last
    // of them has been inflated.
    EXPECT_EQ(s->read(all, sizeof(all)), 7u);
    EXPECT_TRUE(s->failed()); // the data came, but the entry is marked bad
    EXPECT_EQ(s->read(all, sizeof(all)), 0u);
    s->release();
    EXPECT_EQ(readAll(archive->open("a/ok.txt", FMOpen, FARead, 0)), "fine");

    // Central sizes that the file cannot back: the entry is skipped at open.
    std::string bytes = ZipWriter().add("a/huge.bin", kLarge).add("a/ok.txt", "fine").build();
    // The first match is the header of a/huge.bin, the entry added first. Offsets below count from
    // behind the 4 signature bytes: method at 6, compressed size at 16, uncompressed size at 20.
    const size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    std::string hugeSize = bytes;
    fixture::setU32(hugeSize, central + 4 + 20, 0xFFFFFFF0); // uncompressed size
    ASSERT_NE(mount(hugeSize), nullptr);
    EXPECT_FALSE(archive->fileExists("a/huge.bin"));
    EXPECT_TRUE(archive->fileExists("a/ok.txt"));
    std::string otherMethod = hugeSize; // an unknown method does not excuse the size
    // Changes the low byte of the two-byte method; the high byte is 0 already.
    otherMethod[central + 4 + 6] = 99;
    ASSERT_NE(mount(otherMethod), nullptr);
    EXPECT_FALSE(archive->fileExists("a/huge.bin"));
    // With believable sizes an unknown method keeps the entry listed, and only opening it fails.
    std::string unknown = bytes;
    unknown[central + 4 + 6] = 99;
    ASSERT_NE(mount(unknown), nullptr);
    EXPECT_TRUE(archive->fileExists("a/huge.bin"));
    EXPECT_EQ(archive->open("a/huge.bin", FMOpen, FARead, 0), nullptr);
    std::string pastEnd = bytes;
    fixture::setU32(pastEnd, central + 4 + 16, 0x7FFFFFF0); // compressed size
    ASSERT_NE(mount(pastEnd), nullptr);
    EXPECT_FALSE(archive->fileExists("a/huge.bin"));

    // Damaged deflate data: no crash, no success.
    std::string damaged = bytes;
    // The local header takes 30 bytes and the name 10, so the deflate data start at 40. The
    // changed range lies within them and leaves all headers intact, which is why the archive still
    // mounts.
    for (size_t i = 60; i < 400; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x55);
    ASSERT_NE(mount(damaged), nullptr);
    std::string big(100000, '\0');
    // The buffer has the full size, so the refusal can only come from the data.
    EXPECT_FALSE(archive->readFile("a/huge.bin", big.data(), 100000, got));
    // What is returned doesn't matter here; the loop has to end and the stream has to be released.
    readAll(new ZipReadStream(archive, archive->getEntries()[0]));

    // A name longer than 1024 bytes refuses the archive.
    EXPECT_EQ(mount(ZipWriter().add("a/" + std::string(1100, 'n'), "x").build()), nullptr);
}

// The archived file and the loose one share a path, and the archive wins, also when the request
// differs in case.
TEST_F(ZipFixture, MountedThroughTheFileManagerWhenItsHandlerIsAdded)
{
    IFileManager* fm = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    fm->setBaseSystem(unix);
    fm->addArchiveHandler(handler);
    TempDir::put("mod/archives/textures.zip", ZipWriter().add("textures/t.txt", "zipped").build());
    TempDir::put("textures/t.txt", "loose");
    EXPECT_TRUE(fm->addArchive("mod/archives", "textures.zip"));
    EXPECT_EQ(readAll(fm->open("textures/T.txt", FMOpen, FARead, 0)), "zipped");
    fm->release();
}

// The ratio bound alone lets a small archive ask for a huge buffer: sizes
// above the entry cap are not listed, whatever the compressed size backs.
TEST_F(ZipFixture, UncompressedSizeHasAnAbsoluteCap)
{
    const std::string noisy = fixture::patternBytes(300000, 3);
    const std::string bytes = ZipWriter().add("a/big.bin", noisy).add("a/ok.txt", "fine").build();
    const size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    // Reads the little-endian field from its highest byte down: bytes 10 27 00 00 give 0x2710,
    // which is 10000. The unsigned cast keeps bytes from 0x80 up from being sign-extended.
    uint32_t compressed = 0;
    for (int i = 3; i >= 0; --i)
        compressed = compressed << 8 | static_cast<unsigned char>(bytes[central + 4 + 16 + i]);
    // Far enough from the ratio bound that only the cap can refuse the entry.
    ASSERT_GT((uint64_t{compressed} + 1) * ZipArchive::kMaxDeflateRatio, uint64_t{ZipArchive::kMaxEntrySize} * 3 / 2);

    // The cap itself is still allowed; one byte more is not.
    struct Case {
        uint32_t claimed;
        bool listed;
    } cases[] = {
        {ZipArchive::kMaxEntrySize, true},
        {ZipArchive::kMaxEntrySize + 1, false},
        {ZipArchive::kMaxEntrySize + (16u << 20), false},
    };
    // Only listing is checked for the accepted case, as the data really inflate to 300000 bytes
    // and not to the claimed size.
    for (const Case& c : cases) {
        std::string claimed = bytes;
        fixture::setU32(claimed, central + 4 + 20, c.claimed);
        ASSERT_NE(mount(claimed), nullptr);
        EXPECT_EQ(archive->fileExists("a/big.bin"), c.listed) << c.claimed;
        EXPECT_TRUE(archive->fileExists("a/ok.txt"));
        if (!c.listed) {
            EXPECT_EQ(archive->open("a/big.bin", FMOpen, FARead, 0), nullptr);
        }
    }
}

// Stored names take one lookup form, and a name that leaves the archive's
// root is never listed, so nobody combining it with a folder can escape.
TEST_F(ZipFixture, EntryNamesAreNormalisedAndKeptInsideTheArchive)
{
    // Of the eleven names three stay. In "a/../../up.txt" the first ".." returns to the root and
    // the second leaves it, so the entry is dropped; in "a/x/..\y.txt" the backslash counts as a
    // slash and ".." cancels x, which gives a/y.txt.
    ASSERT_NE(mount(ZipWriter()
                        .add("../evil.txt", "1")
                        .add("..\\evil2.txt", "2")
                        .add("/etc/passwd", "3")
                        .add("\\abs.txt", "4")
                        .add("a/../../up.txt", "5")
                        .add("c:/drive.txt", "6")
                        .add("~/home.txt", "7")
                        .add(".", "8")
                        .add("a/./b//c.txt", "9", 0)
                        .add("a/x/..\\y.txt", "10")
                        .add("./top.txt", "11")
                        .build()),
              nullptr);
    std::vector<std::string> names;
    for (const ZipArchive::Entry& entry : archive->getEntries())
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a/b/c.txt", "a/y.txt", "top.txt"}));
    EXPECT_EQ(readAll(archive->open("a/b/c.txt", FMOpen, FARead, 0)), "9");
    EXPECT_EQ(readAll(archive->open("A/Y.TXT", FMOpen, FARead, 0)), "10");
    EXPECT_FALSE(archive->fileExists("../evil.txt"));
    // A name that leaves the root is dropped, not cut down to the part behind the "..".
    EXPECT_FALSE(archive->fileExists("evil.txt"));
    FileInfoList list;
    // The empty folder name stands for the archive's root.
    ASSERT_EQ(archive->findFiles("", true, list), 3);
    EXPECT_EQ(list[0].name, "a/b/c.txt");

    // An archive whose every name is refused does not open.
    EXPECT_EQ(mount(ZipWriter().add("../a.txt", "x").add("/b.txt", "y").build()), nullptr);
}
