/*
 * Checks which archives the checksum set accepts and which bytes each ordinal digests. The
 * fixtures put byte strings into memory streams, offer them under a path and compare byte counts
 * and MD5 text with values worked out independently. The last test covers the global instance and
 * needs none to exist when it starts.
 */
#include "io/archives/ArchiveChecksum.h"
#include "io/streams/MemStream.h"
#include "io/archives/Md5.h"

#include <gtest/gtest.h>

#include "ArchiveWriter.h"

using namespace vorn::mox2::io;

namespace {

constexpr unsigned int kBlock = 16384;

INonlinearStream* memory(const std::string& bytes)
{
    // A new stream starts with one reference, which passes to the caller.
    auto* stream = new MemStream();
    stream->write(bytes.data(), static_cast<unsigned int>(bytes.size()));
    // Writing left the position at the end, so it is rewound to let a reader start at the first
    // byte.
    stream->seek(SOBegin, 0);
    return stream;
}

// Offers a file and drops the caller's own reference.
void offer(ArchiveChecksum& checksum, const std::string& path, const std::string& bytes)
{
    INonlinearStream* stream = memory(bytes);
    // The caller's reference is dropped right after this, long before runChecksum, so the set must
    // keep what it needs by itself.
    checksum.addFileToChecksumSet(path, stream);
    stream->release();
}

std::string blocks(const std::string& data, std::initializer_list<unsigned int> indices)
{
    std::string out;
    // The bound check keeps substr from throwing on a start past the data; a short last block is
    // cut by substr itself.
    for (unsigned int i : indices)
        if (i * kBlock < data.size())
            out += data.substr(i * kBlock, kBlock);
    return out;
}

} // namespace

TEST(ArchiveChecksum, EmptySetGivesTheDigestOfNoData)
{
    ArchiveChecksum checksum;
    const ChecksumResult result = checksum.runChecksum(0);
    EXPECT_EQ(result.byteCount, 0u);
    // This is the well-known MD5 digest of empty input.
    EXPECT_STREQ(result.digestText, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ArchiveChecksum::getNumOrdinals(), 10);
}

TEST(ArchiveChecksum, OrdinalsSampleEveryTenthBlock)
{
    // 25 blocks are numbered 0 to 24, so ordinals 0 to 4 get three blocks each and 5 to 9 get two:
    // 15 + 10 = 25.
    const std::string data = fixture::patternBytes(kBlock * 25, 4);
    ArchiveChecksum checksum;
    offer(checksum, "Mod/Archives/Objects.MXA", data);

    ChecksumResult r = checksum.runChecksum(3);
    EXPECT_EQ(r.byteCount, 3 * kBlock);
    EXPECT_EQ(r.digestText, Md5::hexDigest(blocks(data, {3, 13, 23})));
    r = checksum.runChecksum(5); // block 25 lies at the end and is empty
    EXPECT_EQ(r.byteCount, 2 * kBlock);
    EXPECT_EQ(r.digestText, Md5::hexDigest(blocks(data, {5, 15})));
    // Repeating an ordinal must give the same digest, so a run may not depend on where the last
    // one left the stream.
    EXPECT_STREQ(checksum.runChecksum(5).digestText, r.digestText);

    uint32_t total = 0;
    for (int ordinal = 0; ordinal < ArchiveChecksum::getNumOrdinals(); ++ordinal)
        total += checksum.runChecksum(ordinal).byteCount;
    EXPECT_EQ(total, data.size()); // the ten ordinals cover every block once
    EXPECT_EQ(checksum.runChecksum(-3).byteCount, 2 * kBlock); // blocks 7 and 17; -3 is skipped

    ArchiveChecksum small;
    offer(small, "a/tiny.mxa", std::string(100, 'x'));
    // The only block is a partial one of 100 bytes; ordinal 1 would start at 16384, past the end.
    EXPECT_EQ(small.runChecksum(0).byteCount, 100u);
    EXPECT_EQ(small.runChecksum(1).byteCount, 0u);
}

TEST(ArchiveChecksum, NameFilterAndFirstOfaNameWins)
{
    ArchiveChecksum checksum;
    offer(checksum, "mod/Archives/Objects.MXA", "first");
    offer(checksum, "other/objects.mxa", "second");
    // Three of these six are refused for a base name that starts with sound or music, or for
    // lacking the .mxa extension; "a/mxa" has no dot. The words are allowed later in a name.
    for (const char* path : {"a/sound.mxa", "a/music_000.mxa", "a/readme.txt", "a/mxa", "a/mysound.mxa", "a\\sub\\x_soundmusic.mxa"})
        offer(checksum, path, "data");
    ArchiveChecksumImpl& impl = checksum.impl();
    EXPECT_EQ(impl.getSetSize(), 3u);
    EXPECT_TRUE(impl.contains("objects.mxa"));
    EXPECT_TRUE(impl.contains("mysound.mxa"));
    EXPECT_TRUE(impl.contains("x_soundmusic.mxa"));
    // The 5 is the length of "first"; had "second" replaced it, the sum would start with 6.
    EXPECT_EQ(checksum.runChecksum(0).byteCount, 5u + 4 + 4);
    checksum.reset();
    EXPECT_EQ(impl.getSetSize(), 0u);
}

TEST(ArchiveChecksum, LevelFilterKeepsOnlyTheCurrentLevel)
{
    ArchiveChecksum checksum;
    checksum.setLevelPrefix("Hill");
    offer(checksum, "levels/hill/hill.mxa", "aa");
    offer(checksum, "levels/hill/hill_000.mxa", "bbb");
    offer(checksum, "levels/other/other.mxa", "cccc");
    offer(checksum, "archives/objects.mxa", "ddddd");
    // The 4 bytes of the other level are left out, while the archive outside levels still counts.
    EXPECT_EQ(checksum.runChecksum(0).byteCount, 2u + 3 + 5);
    EXPECT_EQ(checksum.impl().getSetSize(), 3u); // removed for good
}

TEST(ArchiveChecksum, GlobalInstance)
{
    EXPECT_EQ(ArchiveChecksum::getGlobalChecksum(), nullptr);
    ArchiveChecksum::createGlobalChecksum();
    ArchiveChecksum* first = ArchiveChecksum::getGlobalChecksum();
    ASSERT_NE(first, nullptr);
    ArchiveChecksum::createGlobalChecksum();
    // The first instance is still alive here, so its address cannot have been reused and the
    // comparison is meaningful.
    EXPECT_NE(ArchiveChecksum::getGlobalChecksum(), first);
    delete first; // the earlier one is not destroyed by create
    ArchiveChecksum::destroyGlobalChecksum();
    EXPECT_EQ(ArchiveChecksum::getGlobalChecksum(), nullptr);
}
