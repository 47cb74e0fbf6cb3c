/*
 * Reads entries of flat archives through their stream classes and checks the bytes, the positions
 * and the number of blocks decoded. The fixture writes an archive built in memory to the temp
 * folder, opens it through the real handler and keeps one mounted archive at a time. Further tests
 * damage chosen fields of a sound archive before mounting it, to see where the reader stops. The
 * archive also counts its open streams, so a stream that is not released shows up in that count.
 */
#include "io/archives/FlatArchiveStream.h"
#include "io/files/UnixFileSystem.h"

#include <gtest/gtest.h>

#include <functional>

#include "ArchiveWriter.h"
#include "core/tests/TempDir.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using fixture::FlatArchiveWriter;

namespace {

struct StreamFixture : ::testing::Test {
    TempDir dir;
    IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    IArchiveHandler* handler =
        static_cast<IArchiveHandler*>(FlatArchiveHandler::create(IID_IArchiveHandler, nullptr));
    FlatArchive* archive = nullptr;

    // The archive goes first, while the handler that opened it and the file system it reads from
    // are still held.
    ~StreamFixture() override
    {
        if (archive)
            archive->release();
        handler->release();
        unix->release();
    }

    // Lets go of the previous archive before its file is overwritten, since each mount uses the
    // same path. The result is null if the handler refuses the bytes, and the fixture keeps
    // ownership, so tests do not release it.
    FlatArchive* mount(const std::string& bytes)
    {
        if (archive)
            archive->release();
        TempDir::put("mod/archives/objects.mxa", bytes);
        IArchive* opened = handler->open("mod/Archives/objects.mxa", unix, false);
        archive = opened ? static_cast<FlatArchive*>(opened) : nullptr;
        return archive;
    }

    // The cast is not checked, so this may be used only while an LZO archive is mounted. The
    // caller owns the stream.
    FlatLZOReadStream* lzo(const std::string& path)
    {
        return static_cast<FlatLZOReadStream*>(archive->open(path, FMOpen, FARead, 0));
    }
};

const std::string kBig = fixture::patternBytes(70000, 3); // blocks of 32768, 32768 and 4464

} // namespace

TEST_F(StreamFixture, LzoEntryDecodesEachBlockOnceOnASequentialRead)
{
    ASSERT_NE(mount(FlatArchiveWriter(FACLZO).add("objects/big.dat", kBig).add("objects/empty.dat", "").build()), nullptr);
    EXPECT_EQ(archive->getCompression(), FACLZO);
    EXPECT_GT(archive->getCompressedSize("objects/big.dat"), 0u);

    FlatLZOReadStream* s = lzo("objects/big.dat");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isValid());
    EXPECT_EQ(s->getSize(), 70000u);
    // The buffer is larger than the entry, so the read has to stop by itself at 70000 bytes.
    std::string out(100000, '\0');
    EXPECT_EQ(s->read(out.data(), 100000), 70000u);
    out.resize(70000);
    EXPECT_EQ(out, kBig);
    EXPECT_EQ(s->getDecodeCount(), 3u);
    EXPECT_EQ(s->getAvailableBytes(), 0u);
    EXPECT_EQ(s->read(out.data(), 1), 0u);

    // Across a block boundary, then back into the first block.
    ASSERT_TRUE(s->seek(SOBegin, 32768 - 10));
    char twenty[20];
    EXPECT_EQ(s->read(twenty, 20), 20u);
    EXPECT_EQ(std::string(twenty, 20), kBig.substr(32758, 20));
    ASSERT_TRUE(s->seek(SOBegin, 5));
    EXPECT_EQ(s->read(twenty, 3), 3u);
    EXPECT_EQ(std::string(twenty, 3), kBig.substr(5, 3));
    EXPECT_EQ(s->getDecodeCount(), 6u);
    EXPECT_FALSE(s->seek(SOBegin, 70001));
    // The refused seek does not move the stream: it stays at 5 + 3 = 8, where the last read ended.
    EXPECT_EQ(s->getPosition(), 8u);

    // A clone starts at 0; the original keeps its place.
    ASSERT_TRUE(s->seek(SOBegin, 500));
    IStream* copy = s->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<FlatLZOReadStream*>(copy)->getPosition(), 0u);
    EXPECT_EQ(s->getPosition(), 500u);
    // A clone counts as an open stream of its own and has to be released separately.
    EXPECT_EQ(archive->getOpenStreamCount(), 2);
    copy->release();

    // Skipping too far stops at the end and returns false, unlike a seek past the end, which
    // leaves the position alone.
    EXPECT_FALSE(s->skip(70000));
    EXPECT_EQ(s->getPosition(), 70000u);
    EXPECT_EQ(s->write("x", 1), 0u);
    EXPECT_FALSE(s->canWrite());
    s->release();

    FlatLZOReadStream* empty = lzo("objects/empty.dat");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->read(out.data(), 10), 0u);
    EXPECT_EQ(empty->getAvailableBytes(), 0u);
    empty->release();

    EXPECT_EQ(archive->open("objects/big.dat", FMOpen, FAReadWrite, 0), nullptr);
    unsigned int got = 0;
    std::string buffer(1000, '\0');
    // A buffer smaller than the entry is not a failure: it is filled and the count says how much
    // was delivered.
    EXPECT_TRUE(archive->readFile("objects/big.dat", buffer.data(), 1000, got));
    EXPECT_EQ(got, 1000u);
    EXPECT_EQ(buffer, kBig.substr(0, 1000));
    EXPECT_EQ(archive->getOpenStreamCount(), 0);
}

TEST_F(StreamFixture, PlainEntryStream)
{
    ASSERT_NE(mount(FlatArchiveWriter().add("objects/ten.dat", "0123456789").build()), nullptr);
    const FlatArchive::File* entry = archive->getFile("objects/ten.dat");
    ASSERT_NE(entry, nullptr);
    // Built directly on the entry and not through archive->open, so that the plain and the XOR
    // stream can be tried on the same stored bytes.
    auto* s = new FlatReadStream(archive, *entry, "objects/ten.dat");
    char buffer[64];
    EXPECT_EQ(s->read(buffer, 64), 10u);
    EXPECT_EQ(s->read(buffer, 64), 0u);

    ASSERT_TRUE(s->seek(SOBegin, 7));
    // The offset counts from the start of the entry and ignores the stream's position. From offset
    // 2 there are 8 of the 20 bytes asked for, and the position stays at 7.
    IAsyncResult* result = s->beginRead(buffer, 2, 20);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isCompleted());
    EXPECT_EQ(s->endRead(result), 8u);
    EXPECT_EQ(std::string(buffer, 8), "23456789");
    EXPECT_EQ(s->getPosition(), 7u);
    result->release();
    // No result object is made for an offset past the end, for a length of 0 or for a write, so
    // callers must test for null before endRead.
    EXPECT_EQ(s->beginRead(buffer, 11, 1), nullptr);
    EXPECT_EQ(s->beginRead(buffer, 0, 0), nullptr);
    EXPECT_EQ(s->beginWrite(buffer, 0, 1), nullptr);

    EXPECT_FALSE(s->skip(4));
    EXPECT_EQ(s->getPosition(), 10u);
    EXPECT_EQ(s->write("x", 1), 0u); // the archive file is open read-only
    EXPECT_NE(s->queryInterface(IID_IAsyncStream), nullptr);

    IStream* copy = s->clone();
    char one;
    EXPECT_EQ(copy->read(&one, 1), 1u);
    EXPECT_EQ(one, '0');
    copy->release();

    // This stream combines each byte with the low byte of its absolute offset in the archive file,
    // not its offset in the entry. The entry was stored plain, so what comes out here is the XOR
    // pattern laid over "0" and "1".
    auto* xored = new FlatXORReadStream(archive, *entry, "objects/ten.dat");
    unsigned char x[2];
    EXPECT_EQ(xored->read(x, 2), 2u);
    EXPECT_EQ(x[0], static_cast<unsigned char>('0' ^ (entry->dataOffset & 0xFF)));
    EXPECT_EQ(x[1], static_cast<unsigned char>('1' ^ ((entry->dataOffset + 1) & 0xFF)));
    static_cast<INonlinearStream*>(xored)->release();
    static_cast<INonlinearStream*>(s)->release();
}

// Every way a block table or block can lie: the stream delivers what it
// decoded soundly and stops, with no read or write out of bounds.
TEST_F(StreamFixture, MalformedLzoEntriesStopCleanly)
{
    // The builder reports where it put things. An entry starts with a 4-byte block count, then one
    // record per block, then the block data, and the compressed offsets in the records count from
    // the end of that table.
    fixture::FlatLayout layout;
    const std::string good = FlatArchiveWriter(FACLZO).add("objects/big.dat", kBig).build(&layout);
    const uint32_t entry = layout.dataOffsets[0];
    const uint32_t table = entry + 4;
    const uint32_t blocks = table + 3 * kFlatBlockRecordSize;

    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        unsigned int expected; // bytes delivered by one big read
    };
    // A record is 12 bytes, with the decoded size at +4 and the compressed offset at +8. So table
    // + 16 is the size of the second block and table + 20 its offset. A table that does not hold
    // together yields nothing, while damage inside the second block still leaves the first 32768
    // bytes.
    const Case cases[] = {
        {"block count larger than the entry", [&](std::string& b) { fixture::setU32(b, entry, 0x10000000); }, 0},
        {"block claims 40000 bytes", [&](std::string& b) { fixture::setU32(b, table + 4, 40000); }, 0},
        {"sizes do not add up", [&](std::string& b) { fixture::setU32(b, table + 16, 30000); }, 0},
        {"block data past the entry", [&](std::string& b) { fixture::setU32(b, table + 20, 0x7FFFFFF0); }, 0},
        {"corrupt second block", [&](std::string& b) {
             const uint32_t second = blocks + FlatArchive::LZOBlockEntry::decode(
                                                  reinterpret_cast<const unsigned char*>(b.data()) + table + 12)
                                                  .compressedOffset;
             for (int i = 0; i < 64; ++i)
                 b[second + i] = static_cast<char>(0xFF);
         }, 32768},
        {"first block decodes short", [&](std::string& b) { 
             // The sizes 32767 + 32768 + 4465 still make 70000, so the table passes its checks.
             // The mismatch shows only when the first block is decoded and its length differs from
             // its record.
             fixture::setU32(b, table + 4, 32767); // sizes still add up
             fixture::setU32(b, table + 28, 4465);
         }, 0},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        ASSERT_NE(mount(bytes), nullptr) << c.what;
        FlatLZOReadStream* s = lzo("objects/big.dat");
        ASSERT_NE(s, nullptr) << c.what;
        std::string out(100000, '\0');
        EXPECT_EQ(s->read(out.data(), 100000), c.expected) << c.what;
        EXPECT_EQ(out.substr(0, c.expected), kBig.substr(0, c.expected)) << c.what;
        s->release();
    }

    // A truncated archive file: the entry no longer fits and is dropped.
    ASSERT_NE(mount(good.substr(0, entry + 100) + good.substr(layout.listOffset)), nullptr);
    EXPECT_FALSE(archive->fileExists("objects/big.dat"));
}

TEST_F(StreamFixture, UnknownCompressionMountsButReadsNothing)
{
    std::string bytes = FlatArchiveWriter().add("objects/a.con", "alpha").build();
    // Puts a compression value the reader does not know into the header. The acceptance word
    // covers that field, so it is computed anew; otherwise the mount would be refused and the test
    // would never reach the streams.
    fixture::setU32(bytes, 4, 7);
    fixture::setU32(bytes, kFlatAcceptanceOffset, flatAcceptanceWord(reinterpret_cast<const unsigned char*>(bytes.data())));
    ASSERT_NE(mount(bytes), nullptr);
    EXPECT_TRUE(archive->fileExists("objects/a.con"));
    EXPECT_EQ(archive->open("objects/a.con", FMOpen, FARead, 0), nullptr);
    char buffer[8];
    unsigned int got = 5;
    EXPECT_FALSE(archive->readFile("objects/a.con", buffer, sizeof(buffer), got));
    // An entry that exists but cannot be read sets the count to 0.
    EXPECT_EQ(got, 0u);
}
