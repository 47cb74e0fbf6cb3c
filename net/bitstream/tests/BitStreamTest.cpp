/*
 * Checks BitStream by writing fields at many bit offsets, widths, capacities and byte limits, then
 * comparing the raw buffer, cursor, size and error state with an expectation. The expectation is a
 * hand-worked byte list, a second stream that takes a simpler route to the same bits, a bit-by-bit
 * model, or a Python script run through the shell. Fields are packed from the lowest bit of each
 * byte upward, and the checks lean on that order. The small helpers put a stream into the state a
 * test starts from. The relative compression flag and the width table for vectors are static
 * members shared by the tests, so those that change them do it through guard objects that restore
 * the old values.
 */
#include "net/bitstream/BitStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/tests/TempDir.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

// Widens each byte to unsigned so that a failed comparison prints numbers and expectations can be
// plain integer lists. Only the used bytes are taken, with a partly filled last byte counted
// whole: 12 bits give two bytes.
std::vector<unsigned> bytesOf(const BitStream& s)
{
    return std::vector<unsigned>(s.getData(), s.getData() + s.getBytesUsed());
}

// A stream holding what `writer` wrote, switched to reading from the start.
template <typename Writer>
void toReader(BitStream& s, Writer writer)
{
    // The mode inside `start` matters as much as its offset, because setPosition also switches the
    // stream to the mode the position carries. A position marked for writing would undo the
    // setMode before it.
    writer(s);
    BSPosition start{0, BSModeRead};
    s.setMode(BSModeRead);
    s.setPosition(start);
}

// The write cursor at `start` under an optional byte limit: over ones for
// an even start, else skipped to in an empty buffer.
bool placeCursor(BitStream& s, unsigned limit, unsigned start)
{
    // A limit of 0 stands for none and is not passed on.
    if (limit)
        s.setByteLimit(limit);
    // Filling with ones shows up writes that fail to clear old bits. The loop ends only when a
    // 32-bit write is refused, so up to 31 bits at the end keep their zeros: a 45-byte buffer
    // takes eleven words and leaves its last byte alone.
    if (start % 2 == 0) {
        while (s.writeUnsigned(0xFFFFFFFFu, 32)) {
        }
        // The refused write leaves an error that blocks later writes, so it has to be cleared
        // before the cursor goes back. The size stays at the end of the ones, which keeps any
        // smaller start within reach of setPosition.
        s.clearError();
        return s.setPosition(BSPosition{start, BSModeWrite});
    }
    // Here the size equals the cursor, so what follows extends the stream instead of writing over
    // it. A start of 0 never gets here, being even.
    return s.skipBits(start);
}

// Sets the static flag for one scope. Guards may be nested, since they are destroyed in reverse
// order and each puts back the value it found.
struct RelativeCompression {
    // The old value is taken in the initialiser list, before the body overwrites the flag.
    explicit RelativeCompression(bool on) : saved(BitStream::m_relativeCompressionEnabled)
    {
        BitStream::m_relativeCompressionEnabled = on;
    }
    ~RelativeCompression() { BitStream::m_relativeCompressionEnabled = saved; }
    bool saved;
};

// 5 fills bits 0 to 2 and the nine ones of 511 fill bits 3 to 11. Five of them land in the first
// byte, giving 11111101 or 0xFD, and four in the second, giving 0x0F. The read cursor is separate
// from the write cursor and still at 0, so changing the mode is enough to read back.
TEST(BitStream, PacksLeastSignificantBitFirst)
{
    BitStream s(8);
    EXPECT_TRUE(s.writeUnsigned(5, 3));
    EXPECT_TRUE(s.writeUnsigned(511, 9));
    EXPECT_EQ(s.getSizeBits(), 12u);
    EXPECT_EQ(bytesOf(s), (std::vector<unsigned>{0xFD, 0x0F}));
    s.setMode(BSModeRead);
    EXPECT_EQ(s.readUnsigned(3), 5u);
    EXPECT_EQ(s.readUnsigned(9), 511u);
    EXPECT_FALSE(s.hasError());
}

// Each length is written at each of the eight bit offsets of a byte, with lengths on both sides of
// the 8, 16, 32 and 64 bit edges.
TEST(BitStream, RawBitsRoundTripAtEveryAlignment)
{
    std::mt19937 random(7);
    for (unsigned offset = 0; offset < 8; ++offset)
        for (unsigned n : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 64u, 70u}) {
            BitStream s(32);
            // The fill goes straight into the buffer, so cursor and size stay 0 and the skip below
            // passes over pattern bits without changing them.
            std::memset(s.getData(), 0xA5, 32); // the bits around the write must survive
            s.skipBits(offset);
            // Nine bytes hold the longest run, 70 bits.
            unsigned char src[9];
            for (unsigned char& b : src)
                b = static_cast<unsigned char>(random());
            ASSERT_TRUE(s.writeBits(src, n));
            s.skipBits(5);
            // Looks at bit offset + n + 4, the fifth and last of the bits just skipped behind the
            // write, which must still carry the pattern.
            unsigned char after = s.getData()[(offset + n + 4) / 8] >> ((offset + n + 4) % 8) & 1;
            EXPECT_EQ(after, 0xA5 >> ((offset + n + 4) % 8) & 1) << offset << " " << n;
            // The mask keeps the bits below the write: offset 3 gives mask 7, and 0xA5 & 7 is 5.
            // At offset 0 nothing lies before the write.
            unsigned char before = offset ? s.getData()[0] & ((1u << offset) - 1) : 0;
            EXPECT_EQ(before, offset ? 0xA5 & ((1u << offset) - 1) : 0);

            BSPosition p{offset, BSModeRead};
            s.setMode(BSModeRead);
            ASSERT_TRUE(s.setPosition(p));
            unsigned char dst[9];
            // The filler shows which bytes of the destination the read touches.
            std::memset(dst, 0xEE, sizeof dst);
            ASSERT_TRUE(s.readBits(dst, n));
            for (unsigned i = 0; i < n / 8; ++i)
                EXPECT_EQ(dst[i], src[i]) << offset << " " << n;
            // A partial last byte arrives with its unread high bits cleared, not with the filler:
            // for 9 bits, dst[1] is only the lowest bit of src[1].
            if (n % 8) {
                EXPECT_EQ(dst[n / 8], src[n / 8] & ((1u << (n % 8)) - 1));
            }
            // With 70 bits all nine bytes are used, so there is no byte left to check.
            if ((n + 7) / 8 < sizeof dst) {
                EXPECT_EQ(dst[(n + 7) / 8], 0xEE) << "a byte beyond the read was touched";
            }
        }
}

// A read past the size returns 0, sets ReadOverrun and leaves the cursor where it was. The error
// stays set but does not stop a later read that fits: with 10 bits written, asking for 11 fails
// and asking for 10 then gives them all.
TEST(BitStream, ReadsStopAtTheEndWithAStickyError)
{
    BitStream s(4);
    EXPECT_EQ(s.readUnsigned(1), 0u);
    EXPECT_TRUE(s.hasError());
    EXPECT_EQ(s.getErrorCode(), BitStream::ReadOverrun);

    BitStream t(4);
    t.writeUnsigned(0x3FF, 10);
    t.setMode(BSModeRead);
    EXPECT_EQ(t.readUnsigned(11), 0u);
    EXPECT_EQ(t.getReadPosition(), 0u);
    EXPECT_EQ(t.getErrorCode(), BitStream::ReadOverrun);
    EXPECT_EQ(t.readUnsigned(10), 0x3FFu) << "reads go on after an error";
    EXPECT_FALSE(t.skipBits(1));
}

// The usable space is the capacity or, when it is smaller, the byte limit. A write that ends
// exactly there succeeds and one bit more fails with WriteOverrun, adding nothing to the size.
TEST(BitStream, WritesStopAtTheCapacityAndTheLimit)
{
    BitStream s(2);
    EXPECT_TRUE(s.writeUnsigned(0xFFFF, 16));
    EXPECT_FALSE(s.writeUnsigned(1, 1));
    EXPECT_EQ(s.getErrorCode(), BitStream::WriteOverrun);
    EXPECT_EQ(s.getSizeBits(), 16u);
    // Going back makes room again, so the refusal that follows can come only from the error still
    // set. Reads differ here: they go on after an error.
    s.setPosition(BSPosition{0, BSModeWrite});
    EXPECT_FALSE(s.writeUnsigned(0, 1)) << "the error blocks every write";
    EXPECT_EQ(s.getData()[0], 0xFF);
    s.clearError();
    EXPECT_TRUE(s.writeUnsigned(0, 1));

    BitStream limited(64);
    // 10 bytes are 80 bits, so the skip ends exactly at the limit although the buffer has 64
    // bytes.
    limited.setByteLimit(10);
    EXPECT_TRUE(limited.skipBits(80));
    EXPECT_FALSE(limited.writeUnsigned(1, 1));
    EXPECT_EQ(limited.getErrorCode(), BitStream::WriteOverrun);
    limited.reset();
    EXPECT_EQ(limited.getByteLimit(), 0u) << "reset clears the limit";
    // 81 bits is one more than the old limit allowed, which proves that it is gone.
    EXPECT_TRUE(limited.skipBits(81));

    BitStream skipper(1);
    // Nine bits do not fit one byte, and the skip is refused whole instead of stopping at bit 8.
    EXPECT_FALSE(skipper.skipBits(9));
    EXPECT_EQ(skipper.getWritePosition(), 0u);
    EXPECT_FALSE(skipper.skipBits(0));
    EXPECT_FALSE(skipper.writeBits("x", 0));
}

// The vector writer must act as if it wrote the form and three fields in turn, even when space
// runs out midway. With 12-bit fields from bit 0 and 3 bytes of room, the form and the first field
// fit at 14 bits, the second would need 26 of 24, and so the cursor stays at 14 with an error.
TEST(BitStream, AVectorWritesAsItsFormAndFieldsOneByOneAtEveryCut)
{
    // Each narrow form, from any bit, into buffers and limits that end
    // anywhere in it: the same bits, cursor, size and error as its form and
    // three fields written one after the other.
    RelativeCompression on(true);
    const Vec3 base(0, 0, 0);
    struct Case {
        Vec3 v;
        int bits;
    };
    // With base 0 and precision 1 the lengths are about 1000, 20000 and 300000. These lie below
    // 2^11, 2^15 and 2^19, the bounds for 12, 16 and 20 bit fields.
    const Case cases[] = {{Vec3(1000.5f, -3.25f, 7), 12}, {Vec3(20000, -5, 1.5f), 16}, {Vec3(-300000, 2, -9), 20}};
    for (const Case& c : cases)
        for (unsigned start = 0; start < 70; start += 3)
            for (unsigned bytes = std::max(1u, (start + 7) / 8); bytes <= (start + 2 + 3 * unsigned(c.bits)) / 8 + 17;
                 ++bytes)
                for (const bool limited : {false, true}) {
                    // The same cut is made in two ways: by the capacity itself, or by a limit
                    // inside a 64-byte buffer that has room to spare.
                    BitStream ours(limited ? 64 : bytes);
                    BitStream fields(limited ? 64 : bytes);
                    for (BitStream* s : {&ours, &fields}) {
                        if (limited)
                            s->setByteLimit(bytes);
                        // The skip is left out at 0, since the assertion needs a true result and a
                        // skip of no bits is not counted on to give one.
                        if (start) {
                            ASSERT_TRUE(s->skipBits(start));
                        }
                    }
                    ours.writeCompressedVector(c.v, base, 1.0f);
                    // The form is the index into the width table, which runs from wide to narrow:
                    // 3 for 12 bits, 2 for 16, 1 for 20.
                    const int form = c.bits == 12 ? 3 : c.bits == 16 ? 2 : 1;
                    // Each write is a condition, so the sequence stops at the first field that
                    // does not fit. The casts truncate toward zero as the vector writer does:
                    // 1000.5 becomes 1000 and -3.25 becomes -3.
                    if (fields.writeUnsigned(unsigned(form), 2))
                        for (int i = 0; i < 3 && fields.writeSigned(static_cast<int>(c.v[i]), c.bits); ++i) {
                        }
                    const std::string where = std::to_string(c.bits) + " bits from " + std::to_string(start) +
                                              (limited ? ", limit " : ", buffer ") + std::to_string(bytes);
                    ASSERT_EQ(ours.hasError(), fields.hasError()) << where;
                    ASSERT_EQ(ours.getWritePosition(), fields.getWritePosition()) << where;
                    ASSERT_EQ(ours.getSizeBits(), fields.getSizeBits()) << where;
                    ASSERT_EQ(bytesOf(ours), bytesOf(fields)) << where;
                }
}

// Two ways of filling in a field whose value is known only later: move the write cursor back and
// restore it, or overwrite in place without moving it.
TEST(BitStream, HeaderReservedEarlierIsFilledInLater)
{
    BitStream s(16);
    BSPosition header;
    s.getPosition(header);
    ASSERT_TRUE(s.skipBits(14));
    ASSERT_TRUE(s.writeUnsigned(0xABCDE, 20));
    // Going back stores the cursor at 34, and there is room for just one such position, so a
    // second call before the restore fails. The size stays 34 while the header is filled in.
    ASSERT_TRUE(s.setWritePosition(header));
    EXPECT_FALSE(s.setWritePosition(header)) << "one saved position only";
    ASSERT_TRUE(s.writeUnsigned(0x2AAA, 14));
    s.restoreWritePosition();
    EXPECT_EQ(s.getSizeBits(), 34u);
    EXPECT_EQ(s.getWritePosition(), 34u);
    s.setMode(BSModeRead);
    EXPECT_EQ(s.readUnsigned(14), 0x2AAAu);
    EXPECT_EQ(s.readUnsigned(20), 0xABCDEu);
    BSPosition p;
    EXPECT_FALSE(s.setWritePosition(p)) << "refused while reading";

    // Written over in place: cursor and size stay, nothing past the size.
    BitStream t(16);
    ASSERT_TRUE(t.writeUnsigned(0, 30));
    ASSERT_TRUE(t.writeUnsigned(0x5A5A5, 20));
    // The field covers bits 19 to 29, the last 11 of the 30 zeros, so the reads below find 19
    // zeros, 11 ones and the untouched 20-bit value.
    EXPECT_TRUE(t.overwriteUnsigned(19, 0x7FF, 11));
    EXPECT_EQ(t.getWritePosition(), 50u);
    EXPECT_EQ(t.getSizeBits(), 50u);
    // Bits 45 to 50 would pass the size of 50 by one.
    EXPECT_FALSE(t.overwriteUnsigned(45, 0, 6)) << "past the size";
    t.setMode(BSModeRead);
    EXPECT_EQ(t.readUnsigned(19), 0u);
    EXPECT_EQ(t.readUnsigned(11), 0x7FFu);
    EXPECT_EQ(t.readUnsigned(20), 0x5A5A5u);
}

// The expected buffer is built one bit at a time, which has no word or byte edge cases of its own
// to get wrong.
TEST(BitStream, AFieldWrittenOverOthersChangesOnlyItsOwnBits)
{
    // Every width at every position of a 21-byte buffer (words, the word
    // boundaries and the short end), over a buffer full of ones and of a
    // pattern: only the field's bits change.
    constexpr unsigned kBytes = 21;
    std::mt19937 random(11);
    for (int n = 1; n <= 32; ++n)
        for (unsigned at = 0; at + unsigned(n) <= kBytes * 8; ++at) {
            unsigned char buffer[kBytes];
            // An odd end position gets a buffer of ones and an even one gets random bytes, so both
            // kinds turn up for each width.
            for (unsigned i = 0; i < kBytes; ++i)
                buffer[i] = (at + unsigned(n)) % 2 ? 0xFF : static_cast<unsigned char>(random());
            unsigned char expected[kBytes];
            std::memcpy(expected, buffer, kBytes);
            // All 32 bits are random even for narrow fields. Those above n must be dropped by the
            // write and not spill into the neighbours.
            const unsigned value = static_cast<unsigned>(random());
            for (int bit = 0; bit < n; ++bit) {
                const unsigned position = at + unsigned(bit);
                const unsigned char one = static_cast<unsigned char>(1u << (position % 8));
                expected[position / 8] = static_cast<unsigned char>(
                    (value >> bit) & 1u ? expected[position / 8] | one : expected[position / 8] & ~one);
            }
            BitStream s(kBytes);
            // Loading the data also sets the size to all 168 bits, without which setPosition would
            // refuse any `at` above 0.
            ASSERT_TRUE(s.setData(buffer, kBytes));
            ASSERT_TRUE(s.setPosition(BSPosition{at, BSModeWrite}));
            ASSERT_TRUE(s.writeUnsigned(value, n));
            EXPECT_EQ(s.getWritePosition(), at + unsigned(n));
            ASSERT_EQ(std::memcmp(s.getData(), expected, kBytes), 0) << n << " bits at " << at;
        }
}

// Source bit `from` + i must arrive at stream bit `start` + i. Offsets 0 to 15 in the source meet
// starts 0 to 70, so the two are mostly not aligned to each other.
TEST(BitStream, BitsCopiedFromAnotherBufferArriveAsTheyLayThere)
{
    // Any run of a source's bits, from any bit of it, to any place of the
    // stream: the stream holds the same bits, and those around them stay.
    std::mt19937 random(5);
    unsigned char source[40];
    for (unsigned char& byte : source)
        byte = static_cast<unsigned char>(random());
    for (unsigned from = 0; from < 16; ++from)
        for (unsigned count = 1; from + count <= sizeof source * 8 && count <= 200; count += 7)
            for (unsigned start = 0; start < 72; start += 5) {
                BitStream s(48);
                if (start) {
                    ASSERT_TRUE(s.skipBits(start));
                }
                // Ten ones are laid where the copy will begin, and the cursor goes back over them.
                // They show both that the zeros of the source replace them and that those behind a
                // short copy survive. Just counts 1 and 8 leave some of them standing.
                ASSERT_TRUE(s.writeUnsigned(0x3FF, 10));
                ASSERT_TRUE(s.setPosition(BSPosition{start, BSModeWrite}));
                ASSERT_TRUE(s.writeBitsFrom(source, from, count));
                EXPECT_EQ(s.getWritePosition(), start + count);
                for (unsigned bit = 0; bit < count; ++bit) {
                    const unsigned got = (s.getData()[(start + bit) / 8] >> ((start + bit) % 8)) & 1u;
                    const unsigned want = (source[(from + bit) / 8] >> ((from + bit) % 8)) & 1u;
                    ASSERT_EQ(got, want) << "bit " << bit << " of " << count << " from " << from << " at " << start;
                }
                // The ten ones written first, where the copy did not reach,
                // and nothing before the copy.
                for (unsigned bit = count; bit < 10; ++bit)
                    ASSERT_EQ((s.getData()[(start + bit) / 8] >> ((start + bit) % 8)) & 1u, 1u);
                for (unsigned bit = 0; bit < start; ++bit)
                    ASSERT_EQ((s.getData()[bit / 8] >> (bit % 8)) & 1u, 0u);
            }
}

// writeBitsFrom serves as the reference here, having been checked bit by bit in the test above.
TEST(BitStream, WordsCopiedAsTheSameBitsCopiedFromBytes)
{
    // From every bit of a word, over buffers whose end is or is not a word's,
    // with and without a byte limit, over bits already there: the buffer,
    // cursor, size and error as writeBitsFrom leaves them. The words' bits
    // past the count are random, and must not arrive.
    std::mt19937 random(11);
    uint64_t words[5];
    for (uint64_t& word : words)
        word = (uint64_t(random()) << 32) | random();
    // A capacity of 48 is a whole number of 8-byte words, while 45 and 41 end inside one. The
    // limits 30 and 37 cut inside a word with buffer still left behind them.
    const struct {
        unsigned capacity;
        unsigned limit;
    } buffers[] = {{48, 0}, {45, 0}, {48, 30}, {41, 37}};
    for (const auto& buffer : buffers)
        for (unsigned count = 1; count <= 5 * 64; count += count < 70 ? 1 : 13)
            for (unsigned start = 0; start < 130; start += 3) {
                BitStream viaWords(buffer.capacity);
                BitStream viaBytes(buffer.capacity);
                for (BitStream* s : {&viaWords, &viaBytes})
                    ASSERT_TRUE(placeCursor(*s, buffer.limit, start));
                // The larger counts do not fit, for instance 320 bits from bit 129 of a 384-bit
                // buffer. Both streams must then refuse in the same way and leave the same state.
                const bool wrote = viaWords.writeWords(words, count);
                // Viewing the words as bytes gives the same bit order only on a little-endian
                // machine, where bit i of a word is bit i % 8 of its byte i / 8.
                EXPECT_EQ(wrote, viaBytes.writeBitsFrom(reinterpret_cast<const unsigned char*>(words), 0, count));
                // The whole capacity is compared, not just the used bytes, so a stray store behind
                // the size would show.
                ASSERT_EQ(std::memcmp(viaWords.getData(), viaBytes.getData(), buffer.capacity), 0)
                    << count << " bits at " << start << " of " << buffer.capacity;
                EXPECT_EQ(viaWords.getWritePosition(), viaBytes.getWritePosition());
                EXPECT_EQ(viaWords.getSizeBits(), viaBytes.getSizeBits());
                EXPECT_EQ(viaWords.getErrorCode(), viaBytes.getErrorCode());
            }
}

// writeWordsAfter is all or nothing: it succeeds exactly when hasRoomFor accepts the sum of both
// counts, and otherwise changes nothing and sets no error. That lets a caller fall back to single
// writes, which stop at the exact field that does not fit.
TEST(BitStream, WordsAfterAHeadAsTheTwoWrittenInTurn)
{
    // A head of 0 to 128 bits and words after it, from every third bit of a
    // word, over buffers whose end is or is not a word's, with and without a
    // limit, over ones and into empty buffers: the buffer, cursor, size and
    // error as writeWords of the head and then of the words leave them.
    // Bits past either count are random and must not arrive.
    std::mt19937 random(29);
    uint64_t head[2];
    uint64_t words[4];
    for (uint64_t& word : head)
        word = (uint64_t(random()) << 32) | random();
    for (uint64_t& word : words)
        word = (uint64_t(random()) << 32) | random();
    // The plain 64-byte buffer takes each combination, since the largest needs 69 + 128 + 244 =
    // 441 of 512 bits. The other three turn the longer ones away.
    const struct {
        unsigned capacity;
        unsigned limit;
    } buffers[] = {{64, 0}, {45, 0}, {64, 40}, {41, 37}};
    for (const auto& buffer : buffers)
        for (unsigned headBits : {0u, 1u, 15u, 23u, 63u, 64u, 65u, 85u, 128u})
            for (unsigned count = 0; count <= 4 * 64; count += count < 70 ? 7 : 29)
                for (unsigned start = 0; start < 70; start += 3) {
                    BitStream together(buffer.capacity);
                    BitStream inTurn(buffer.capacity);
                    for (BitStream* s : {&together, &inTurn})
                        ASSERT_TRUE(placeCursor(*s, buffer.limit, start));
                    // Has to be asked before the write, which uses up the room in question.
                    const bool fits = together.hasRoomFor(headBits + count);
                    const bool wrote = together.writeWordsAfter(head, headBits, words, count);
                    EXPECT_EQ(wrote, fits);
                    if (!fits) {
                        // Nothing written and no error: the fields then go one by one.
                        EXPECT_FALSE(together.hasError());
                        EXPECT_EQ(together.getWritePosition(), inTurn.getWritePosition());
                        EXPECT_EQ(together.getSizeBits(), inTurn.getSizeBits());
                        ASSERT_EQ(std::memcmp(together.getData(), inTurn.getData(), buffer.capacity), 0);
                        continue;
                    }
                    ASSERT_TRUE(headBits == 0 || inTurn.writeWords(head, headBits));
                    // A count of 0 is among those tried, and writeWords must return true for it.
                    ASSERT_TRUE(inTurn.writeWords(words, count));
                    ASSERT_EQ(std::memcmp(together.getData(), inTurn.getData(), buffer.capacity), 0)
                        << headBits << " and " << count << " bits at " << start << " of " << buffer.capacity;
                    EXPECT_EQ(together.getWritePosition(), inTurn.getWritePosition());
                    EXPECT_EQ(together.getSizeBits(), inTurn.getSizeBits());
                    EXPECT_FALSE(together.hasError());
                }
}

// The limit of 4 bytes allows 32 bits. 5 and 20 fit, and the next 10 would reach 35, which sets
// the error. The rollback returns to 5 and not 25, because a checkpoint set while one is held is
// ignored. It also releases the checkpoint, so a second rollback does nothing.
TEST(BitStream, RollbackRestoresCursorSizeModeAndClearsTheError)
{
    BitStream s(64);
    s.setByteLimit(4);
    s.writeUnsigned(3, 5);
    s.setCheckpoint();
    s.writeUnsigned(1, 20);
    s.setCheckpoint(); // the outer checkpoint wins
    EXPECT_FALSE(s.writeUnsigned(1, 10));
    EXPECT_TRUE(s.hasError());
    s.rollbackToCheckpoint();
    EXPECT_FALSE(s.hasError());
    EXPECT_EQ(s.getErrorCode(), 0);
    EXPECT_EQ(s.getWritePosition(), 5u);
    EXPECT_EQ(s.getSizeBits(), 5u);
    EXPECT_EQ(s.getMode(), BSModeWrite);
    s.rollbackToCheckpoint(); // nothing held: nothing happens
    EXPECT_EQ(s.getWritePosition(), 5u);
}

// What was written after the checkpoint must not reach the wire in the
// padding of the last byte, nor come back under later, shorter writes.
TEST(BitStream, RollbackLeavesNoWrittenBitsBehindTheSize)
{
    BitStream s(64);
    s.writeUnsigned(0x5, 3);
    s.setCheckpoint();
    s.writeUnsigned(0xFFFFF, 20);
    s.rollbackToCheckpoint();
    ASSERT_EQ(s.getSizeBits(), 3u);
    // The 20 ones covered bits 3 to 22, so without clearing this byte would still be 0xFD.
    EXPECT_EQ(s.getData()[0], 0x05) << "bits 3 to 7 of the last byte are padding";
    EXPECT_EQ(s.getData()[1], 0x00);
    EXPECT_EQ(s.getData()[2], 0x00);
    // A single bit lands at bit 3 and turns 0x05 into 0x0D; the bits above it must still be zero.
    s.writeUnsigned(1, 1);
    EXPECT_EQ(s.getData()[0], 0x0D);
}

// The uses differ in how far the written bytes reach beyond the final size or cursor. All run on
// one stream, so anything left by one would also show in the next.
TEST(BitStream, ResetOfTheUsedBytesLeavesTheBufferAsAFullReset)
{
    // Each use, then resetUsed: every byte of the buffer zero and the stream
    // as new, as reset leaves it, ready for the next packet.
    const unsigned char ones[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const struct {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so the source bytes
        // have to come in as a parameter.
        void (*use)(BitStream&, const unsigned char*);
    } uses[] = {
        {"fields, a vector and copied bits to near the limit",
         [](BitStream& s, const unsigned char* src) {
             s.setByteLimit(60);
             s.writeUnsigned(0x7FFF, 15);
             s.writeCompressedVector(Vec3(1.5f, -2.25f, 3.0f), Vec3(0.0f, 0.0f, 0.0f), 0.01f);
             // Takes source bits 3 to 152, which lie within the leading 0xFF bytes of the array.
             s.writeBitsFrom(src, 3, 150);
             // Runs until a write is refused at the 480-bit limit, so the reset also has an error
             // to clear.
             while (s.writeUnsigned(0x1FFFFF, 21)) {
             }
         }},
        {"a record rolled back past the size",
         [](BitStream& s, const unsigned char*) {
             s.writeUnsigned(0x5, 3);
             s.setCheckpoint();
             // Twelve words after 3 bits reach bit 387, in byte 48, while the size after the
             // rollback is just 3 bits. The bytes in between must be zero at the end all the same.
             for (int i = 0; i < 12; ++i)
                 s.writeUnsigned(0xFFFFFFFFu, 32);
             s.rollbackToCheckpoint();
         }},
        {"a write past the capacity",
         [](BitStream& s, const unsigned char*) {
             // Leaves 5 of the 512 bits, which the next write fills exactly. The 8-bit write after
             // it finds no room and sets the error.
             s.skipBits(64 * 8 - 5);
             s.writeUnsigned(0x1F, 5);
             s.writeUnsigned(0xFF, 8);
         }},
        {"a length written over after a skip",
         [](BitStream& s, const unsigned char*) {
             s.skipBits(40);
             s.writeUnsigned(0xABCD, 16);
             s.overwriteUnsigned(4, 0x3FF, 10);
         }},
        {"a received packet read",
         [](BitStream& s, const unsigned char* src) {
             // The size becomes the full 64 bytes and the read cursor moves on by 32 bits, so here
             // the reset must clear the read side and switch the mode back too.
             s.setData(src, 64);
             s.setMode(BSModeRead);
             s.readUnsigned(32);
         }},
    };
    BitStream s(64);
    for (const auto& use : uses) {
        SCOPED_TRACE(use.name);
        use.use(s, ones);
        s.resetUsed();
        for (unsigned i = 0; i < 64; ++i)
            ASSERT_EQ(s.getData()[i], 0) << "byte " << i;
        EXPECT_EQ(s.getSizeBits(), 0u);
        EXPECT_EQ(s.getWritePosition(), 0u);
        EXPECT_EQ(s.getReadPosition(), 0u);
        EXPECT_EQ(s.getByteLimit(), 0u);
        EXPECT_EQ(s.getMode(), BSModeWrite);
        EXPECT_FALSE(s.hasError());
        // A real write shows that no error, limit or old bit is left to disturb the next packet;
        // the second reset then hands an empty stream to the next use.
        EXPECT_TRUE(s.writeUnsigned(0x81, 8));
        EXPECT_EQ(bytesOf(s), std::vector<unsigned>{0x81});
        s.resetUsed();
    }
}

// A position is valid from 0 up to and including the size. On an empty stream 1 is refused, after
// 40 skipped bits 41 is refused, and a refusal leaves the cursor alone.
TEST(BitStream, SetPositionMovesTheCursorOfTheCurrentMode)
{
    BitStream s(16);
    EXPECT_TRUE(s.setPosition(BSPosition{0, BSModeWrite}));
    EXPECT_FALSE(s.setPosition(BSPosition{1, BSModeWrite}));
    s.skipBits(40);
    EXPECT_TRUE(s.setPosition(BSPosition{17, BSModeWrite}));
    EXPECT_EQ(s.getWritePosition(), 17u);
    EXPECT_EQ(s.getReadPosition(), 0u);
    EXPECT_FALSE(s.setPosition(BSPosition{41, BSModeWrite}));
    EXPECT_EQ(s.getWritePosition(), 17u);
    s.setMode(BSModeRead);
    // The stream is reading, so the read cursor is the one that moves, although the position is
    // marked for writing. Only afterwards does the mode change to the one in the position.
    EXPECT_TRUE(s.setPosition(BSPosition{8, BSModeWrite}));
    EXPECT_EQ(s.getReadPosition(), 8u);
    EXPECT_EQ(s.getMode(), BSModeWrite);
}

// A stream either owns its buffer or borrows the caller's. Both start zeroed, which wipes the 0x77
// bytes here, and a borrowed buffer keeps the written bytes after the stream is gone.
TEST(BitStream, BuffersAreZeroedAndBorrowedOnesSurvive)
{
    unsigned char buffer[8];
    std::memset(buffer, 0x77, sizeof buffer);
    {
        BitStream s(buffer, sizeof buffer);
        for (unsigned char b : buffer)
            EXPECT_EQ(b, 0);
        s.writeUnsigned(0x42, 8);
    }
    EXPECT_EQ(buffer[0], 0x42); // still ours, not freed
    BitStream owned(16);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(owned.getData()[i], 0);
    EXPECT_EQ(owned.getBytesUsed(), 0u);

    // 17 bytes exceed the capacity of 16. The refusal must come before any copying, as `buffer`
    // has just 8 bytes to read from.
    EXPECT_FALSE(owned.setData(buffer, 17));
    EXPECT_TRUE(owned.setData(buffer, 3));
    EXPECT_EQ(owned.getSizeBits(), 24u);
    // A size above the capacity is ignored, and the earlier 24 bits stand.
    owned.setSizeBytes(17);
    EXPECT_EQ(owned.getSizeBits(), 24u);
}

// The lowest bit is the sign and the other bits - 1 hold the magnitude. -5 in 4 bits is sign 1 and
// magnitude 5, raw value 11. Four bits thus reach from -7 to 7, and 32 bits from -2147483647 to
// 2147483647.
TEST(BitStream, SignAndMagnitudeIntegers)
{
    const std::vector<std::pair<int, int>> cases = {{-5, 4}, {0, 1}, {7, 4}, {-7, 4}, {0, 12},
                                                    {-1000, 11}, {2147483647, 32}, {-2147483647, 32}};
    for (const auto& [value, bits] : cases) {
        BitStream s(8);
        toReader(s, [&](BitStream& w) { w.writeSigned(value, bits); });
        EXPECT_EQ(s.readSigned(bits), value) << value << " in " << bits;
        EXPECT_EQ(s.getReadPosition(), static_cast<unsigned>(bits));
    }
    BitStream zero(4);
    toReader(zero, [](BitStream& w) { w.writeSigned(0, 5); });
    EXPECT_EQ(zero.getData()[0], 0) << "zero carries sign bit 0";
    // One bit has room for the sign alone, so whatever was written reads back as 0.
    BitStream one(4);
    toReader(one, [](BitStream& w) { w.writeSigned(-9, 1); });
    EXPECT_EQ(one.readSigned(1), 0);
}

TEST(BitStream, NormalisedFloats)
{
    // The raw value is (v + 1) / 2 * 4095 with the fraction cut off: 0 gives 2047.5 and so 2047,
    // 0.5 gives 3071.25 and so 3071.
    const std::vector<std::pair<float, unsigned>> signedCases = {{-1, 0}, {0, 2047}, {0.5f, 3071}, {1, 4095}};
    for (const auto& [value, raw] : signedCases) {
        BitStream s(4);
        toReader(s, [&](BitStream& w) { w.writeSignedFloat(value, 12); });
        EXPECT_EQ(s.readUnsigned(12), raw) << value;
    }
    BitStream back(4);
    // 2047 / 4095 * 2 - 1 is about -0.00024, so a written 0 does not come back as exactly 0.
    toReader(back, [](BitStream& w) { w.writeUnsigned(2047, 12); });
    EXPECT_NEAR(back.readSignedFloat(12), -0.00024f, 0.00001f);

    // A float cannot hold 4294967295 and would round it up to 2^32, one more than 32 bits can
    // carry, so the full width shows whether the scaling is precise enough.
    BitStream wide(8);
    toReader(wide, [](BitStream& w) { w.writeSignedFloat(1, 32); });
    EXPECT_EQ(wide.readUnsigned(32), 4294967295u);

    // NaN fails every comparison, so the range check has to be one that NaN does not slip through.
    // A refused value writes no bits.
    for (float bad : {1.0001f, -1.0001f, NAN}) {
        BitStream s(4);
        EXPECT_FALSE(s.writeSignedFloat(bad, 8));
        EXPECT_EQ(s.getErrorCode(), BitStream::OutOfRange);
        EXPECT_EQ(s.getSizeBits(), 0u);
    }
    BitStream u(4);
    EXPECT_FALSE(u.writeUnsignedFloat(-0.01f, 8));
    EXPECT_EQ(u.getErrorCode(), BitStream::OutOfRange);
    BitStream half(4);
    // 0.5 * 255 is 127.5, cut to 127. The value therefore reads back as 127 / 255, not as 0.5.
    toReader(half, [](BitStream& w) { w.writeUnsignedFloat(0.5f, 8); });
    EXPECT_EQ(half.readUnsigned(8), 127u);
    half.setPosition(BSPosition{0, BSModeRead});
    EXPECT_NEAR(half.readUnsignedFloat(8), 127.0f / 255, 1e-6);
}

TEST(BitStream, UnitQuaternions)
{
    {
        // c is 0.5, so the squares of the four components add up to 1.
        const float c = std::sqrt(0.75f / 3);
        BitStream s(16);
        toReader(s, [&](BitStream& w) { EXPECT_TRUE(w.writeUnitQuaternion(Quat(c, c, -c, -0.5f), 16)); });
        // Three components of 16 bits and one bit for the sign of w. The size of w is not sent;
        // the reader gets it from the unit length, here sqrt(1 - 0.75) = 0.5.
        EXPECT_EQ(s.getSizeBits(), 49u);
        Quat q;
        s.readUnitQuaternion(q, 16);
        EXPECT_NEAR(q.w, -0.5f, 1e-3);
        EXPECT_NEAR(q.z, -c, 1e-3);
    }
    {
        // 0.64 + 0.64 is 1.28, which would ask for the root of a negative number.
        BitStream s(16); // components whose squares sum above 1 give w = 0
        toReader(s, [](BitStream& w) { w.writeUnitQuaternion(Quat(0.8f, 0.8f, 0, 0), 8); });
        Quat q;
        s.readUnitQuaternion(q, 8);
        EXPECT_EQ(q.w, 0.0f);
    }
    {
        // The length is sqrt(8), so 2 becomes about 0.707.
        BitStream s(16); // out of range: scaled to unit length, w keeps its sign
        toReader(s, [](BitStream& w) { EXPECT_TRUE(w.writeUnitQuaternion(Quat(2, 0, 0, -2), 16)); });
        Quat q;
        s.readUnitQuaternion(q, 16);
        EXPECT_NEAR(q.x, std::sqrt(0.5f), 1e-3);
        EXPECT_NEAR(q.w, -std::sqrt(0.5f), 1e-3);
    }
    // Neither value can be scaled to unit length, so the write is refused instead of corrected,
    // and no bits go out.
    for (const Quat& bad : {Quat(NAN, 0, 0, 1), Quat(INFINITY, 0, 0, 1)}) {
        BitStream s(16);
        EXPECT_FALSE(s.writeUnitQuaternion(bad, 8));
        EXPECT_EQ(s.getErrorCode(), BitStream::OutOfRange);
        EXPECT_EQ(s.getSizeBits(), 0u);
    }
}

// The differences 0.5, 0 and -0.25 at 0.01 become 50, 0 and -25, short enough for form 3 with
// 12-bit fields: 2 + 3 * 12 = 38 bits. Form 3 plus 50 shifted up by 3 is 0x193, the first two
// bytes. The z field starts at bit 26, where its sign adds 0x04 and its magnitude 25 << 3 = 0xC8,
// making 0xCC.
TEST(BitStream, CompressedVectorWorkedExample)
{
    RelativeCompression on(true);
    BitStream s(16);
    toReader(s, [](BitStream& w) { w.writeCompressedVector(Vec3(10.5f, 0, -3.25f), Vec3(10, 0, -3), 0.01f); });
    EXPECT_EQ(s.getSizeBits(), 38u);
    EXPECT_EQ(bytesOf(s), (std::vector<unsigned>{0x93, 0x01, 0x00, 0xCC, 0x00}));
    Vec3 out;
    s.readCompressedVector(out, Vec3(10, 0, -3), 0.01f);
    EXPECT_NEAR(out.x, 10.5f, 1e-4);
    EXPECT_NEAR(out.z, -3.25f, 1e-4);
}

TEST(BitStream, VectorFormsFollowTheirTableWhenItChanges)
{
    // The bounds are worked out from the table's entries: a changed entry
    // takes effect at the next vector, for that table alone.
    RelativeCompression on(true);
    // The table is static, so the guard restores it even when the test ends early; otherwise later
    // vector tests would run with changed widths.
    struct TableGuard {
        int32_t saved[4];
        TableGuard() { std::memcpy(saved, BitStream::m_compressionVectorBitTable, sizeof saved); }
        ~TableGuard() { std::memcpy(BitStream::m_compressionVectorBitTable, saved, sizeof saved); }
    } guard;
    // Writes one vector of length 1000 and returns its form with the total size, which is 2 bits
    // plus three fields.
    const auto formAndSize = [](bool high) {
        BitStream s(16);
        toReader(s, [&](BitStream& w) {
            if (high)
                w.writeHighCompressedVector(Vec3(1000, 0, 0), Vec3(0, 0, 0), 1);
            else
                w.writeCompressedVector(Vec3(1000, 0, 0), Vec3(0, 0, 0), 1);
        });
        return std::pair{s.readUnsigned(2), s.getSizeBits()};
    };
    using Result = std::pair<unsigned, unsigned>;
    // 1000 is below 2^11, so the 12-bit form 3 takes it. In the other table the fields of forms 3
    // and 2 have 8 and 10 bits, which end at 128 and 512, leaving the 12 bits of form 1.
    EXPECT_EQ(formAndSize(false), (Result{3, 38}));
    EXPECT_EQ(formAndSize(true), (Result{1, 38}));
    BitStream::m_compressionVectorBitTable[3] = 8; // 1000 is past 2^7
    EXPECT_EQ(formAndSize(false), (Result{2, 50}));
    EXPECT_EQ(formAndSize(true), (Result{1, 38})) << "the other table keeps its forms";
    // With form 3 too narrow and form 2 ruled out, the choice falls to form 1 and its 20 bits: 2 +
    // 60 = 62.
    BitStream::m_compressionVectorBitTable[2] = 40; // out of range: never chosen
    EXPECT_EQ(formAndSize(false), (Result{1, 62}));
    BitStream::m_compressionVectorBitTable[3] = 11; // exactly 2^10 wide: 1000 fits
    EXPECT_EQ(formAndSize(false), (Result{3, 35}));
}

// A form with b-bit fields is taken when the length in steps is below 2^(b - 1), trying narrow
// forms first. The bound itself is excluded: 2047.9 still uses 12 bits, 2048 needs 16. Past the
// last bound, form 0 sends three raw floats, 2 + 96 = 98 bits.
TEST(BitStream, CompressedVectorPicksTheNarrowestIndex)
{
    RelativeCompression on(true);
    struct Case {
        float length; // along x, precision 1
        bool high;
        unsigned index;
        unsigned bits;
    };
    // NaN is below no bound and so ends in form 0 like an overlong vector.
    const std::vector<Case> cases = {
        {2047.9f, false, 3, 38}, {2048, false, 2, 50},   {32767, false, 2, 50}, {32768, false, 1, 62},
        {524288, false, 0, 98},  {127.5f, true, 3, 26},  {128, true, 2, 32},    {511, true, 2, 32},
        {2047, true, 1, 38},     {2048, true, 0, 98},    {NAN, false, 0, 98},
    };
    for (const Case& c : cases) {
        BitStream s(16);
        const Vec3 base(1, 2, 3);
        const Vec3 v(1 + c.length, 2, 3);
        toReader(s, [&](BitStream& w) {
            if (c.high)
                w.writeHighCompressedVector(v, base, 1);
            else
                w.writeCompressedVector(v, base, 1);
        });
        EXPECT_EQ(s.getSizeBits(), c.bits) << c.length;
        EXPECT_EQ(s.readUnsigned(2), c.index) << c.length;
        s.setPosition(BSPosition{0, BSModeRead});
        Vec3 out;
        if (c.high)
            s.readHighCompressedVector(out, base, 1);
        else
            s.readCompressedVector(out, base, 1);
        // Cutting off the fraction loses less than one step, and a step is 1 here. NaN is left out
        // because no comparison with it holds.
        if (!std::isnan(c.length)) {
            EXPECT_LE(std::fabs(out.x - v.x), 1.0f) << c.length;
        }
    }
    BitStream negative(16); // a negative precision: the same widths as its magnitude
    // 1e6 / 0.0001 is 1e10 steps, beyond each bound. If the sign were kept, the length would be
    // negative and fall below all of them, choosing the narrowest form.
    toReader(negative, [](BitStream& w) { w.writeCompressedVector(Vec3(1e6f, 0, 0), Vec3(0, 0, 0), -0.0001f); });
    EXPECT_EQ(negative.readUnsigned(2), 0u);
    BitStream negativeShort(16);
    toReader(negativeShort,
             [](BitStream& w) { w.writeCompressedVector(Vec3(1, 0, 0), Vec3(0, 0, 0), -0.01f); });
    EXPECT_EQ(negativeShort.readUnsigned(2), 3u);
    // The width ignores the sign of the precision but the value keeps it: 1 / -0.01 is -100.
    EXPECT_EQ(negativeShort.readSigned(12), -100);

    // With the flag off, even a zero difference is sent as raw floats. The reader is given another
    // base and precision to show that form 0 uses neither.
    RelativeCompression off(false);
    BitStream s(16);
    toReader(s, [](BitStream& w) { w.writeCompressedVector(Vec3(4, 5, 6), Vec3(4, 5, 6), 0.01f); });
    EXPECT_EQ(s.readUnsigned(2), 0u);
    Vec3 out;
    s.setPosition(BSPosition{0, BSModeRead});
    s.readCompressedVector(out, Vec3(100, 100, 100), 0.5f);
    EXPECT_EQ(out.x, 4.0f);
    EXPECT_EQ(out.z, 6.0f);
}

// The same values through an independent writer in Python.
TEST(BitStream, MatchesAnIndependentBitWriter)
{
    // The test needs this variable to find the script, and a python3 that the shell can start.
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    RelativeCompression on(true);
    TempDir dir;
    std::ostringstream ops;
    BitStream s(2048);
    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i) {
        const int bits = 1 + static_cast<int>(random() % 32);
        // Full width is handled apart because shifting a 32-bit value by 32 is undefined. The mask
        // makes the listed value fit its field, so the script has nothing to cut off.
        const unsigned value = static_cast<unsigned>(random()) & (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
        switch (random() % 5) {
        case 0:
            s.writeUnsigned(value, bits);
            ops << "u " << value << ' ' << bits << '\n';
            break;
        case 1: {
            const int n = bits < 2 ? 2 : bits;
            // The lowest bit of `value` picks the sign and the rest the magnitude, cut to the n -
            // 1 bits available: 11 in 4 bits becomes -5.
            const int magnitude = static_cast<int>((value >> 1) & ((1u << (n - 1)) - 1));
            const int v = (value & 1) ? -magnitude : magnitude;
            s.writeSigned(v, n);
            ops << "s " << v << ' ' << n << '\n';
            break;
        }
        case 2: {
            // Multiples of 1/8: exact in both writers' arithmetic.
            const float v = static_cast<float>(static_cast<int>(random() % 17) - 8) / 8;
            s.writeSignedFloat(v, bits);
            ops << "f " << v << ' ' << bits << '\n';
            break;
        }
        case 3: {
            // At precision 0.25 the z difference is 4 to 8192 steps and x adds up to 4095, so the
            // lengths fall on both sides of 2048 and use the 12 and 16 bit forms.
            const float scaleStep = 1 << (random() % 12);
            const Vec3 base(static_cast<float>(random() % 1000), 0, -7);
            const Vec3 v(base.x + static_cast<float>(random() % 4096) / 4, 2.5f, -7 - scaleStep);
            s.writeCompressedVector(v, base, 0.25f);
            char line[160];
            // Nine significant digits are enough to bring back any float exactly, so the script
            // works on the same values.
            std::snprintf(line, sizeof line, "v %.9g %.9g %.9g %.9g %.9g %.9g 0.25\n", v.x, v.y, v.z, base.x,
                          base.y, base.z);
            ops << line;
            break;
        }
        default: {
            const float x = static_cast<float>(static_cast<int>(random() % 20001) - 10000) / 16;
            // 1e9 at 0.01 is far beyond each bound, which forces form 0 with raw floats.
            s.writeCompressedVector(Vec3(x, 1e9f, 3), Vec3(0, 0, 0), 0.01f);
            char line[120];
            std::snprintf(line, sizeof line, "v %.9g 1e9 3 0 0 0 0.01\n", x);
            ops << line;
        }
        }
    }
    // A refused write would be missing from the stream but listed in `ops`, and the byte
    // comparison would then mislead.
    ASSERT_FALSE(s.hasError());
    const std::string in = (dir.path() / "ops.txt").string();
    const std::string out = (dir.path() / "bytes.txt").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the script reads it.
    std::ofstream(in) << ops.str();
    const std::string command = std::string("python3 '") + source + "/net/bitstream/tests/bit_writer.py' < '" + in +
                                "' > '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string hex;
    std::ifstream(out) >> hex;
    // Guards against a script that exits with success but prints little; 1000 digits stand for 500
    // bytes.
    ASSERT_GT(hex.size(), 1000u);
    std::string ours;
    for (unsigned b : bytesOf(s)) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        ours += pair;
    }
    EXPECT_EQ(ours, hex);
}

} // namespace

namespace {

// The normalised floats and the vector's form and fields as defined, in
// long double arithmetic, written by a plain bit writer of the test.
struct ReferenceBits {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(64, 0);
    unsigned at = 0;
    void put(std::uint64_t value, int n)
    {
        for (int i = 0; i < n; ++i, ++at)
            if (value >> i & 1)
                bytes[at / 8] |= static_cast<unsigned char>(1u << (at % 8));
    }
    void signedFloat(float v, int n)
    {
        // The largest raw value, 2^n - 1. Together with the cast below, which cuts off the
        // fraction, it fixes each expected bit.
        const long double scale = n >= 32 ? 4294967295.0L : static_cast<long double>((1ull << n) - 1);
        put(static_cast<std::uint64_t>((static_cast<long double>(v) + 1) * 0.5L * scale), n);
    }
    void unsignedFloat(float v, int n)
    {
        const long double scale = n >= 32 ? 4294967295.0L : static_cast<long double>((1ull << n) - 1);
        put(static_cast<std::uint64_t>(static_cast<long double>(v) * scale), n);
    }
    void vector(const Vec3& v, const Vec3& base, float precision)
    {
        const int table[4] = {32, 20, 16, 12};
        // The difference and the inverse precision are rounded to float before use, while the
        // length is worked out in long double. These roundings are part of the definition: moving
        // them can change the form or a field by one near a bound.
        float d[3];
        for (int i = 0; i < 3; ++i)
            d[i] = static_cast<float>(v[i] - base[i]);
        const float scale = static_cast<float>(1.0L / static_cast<long double>(precision));
        const long double length = std::sqrt(static_cast<long double>(d[0]) * d[0] +
                                             static_cast<long double>(d[1]) * d[1] +
                                             static_cast<long double>(d[2]) * d[2]) *
                                   std::fabs(static_cast<long double>(scale));
        int k = 0;
        // Goes from the narrowest form to the widest and stops at the first that fits, as k is
        // then no longer 0. When none fits, k stays 0.
        for (int c = 3; c >= 1 && k == 0; --c)
            if (length < static_cast<long double>(1ull << (table[c] - 1)))
                k = c;
        put(static_cast<unsigned>(k), 2);
        for (int i = 0; i < 3; ++i) {
            if (k == 0) {
                std::uint32_t raw;
                // Form 0 carries the bits of the vector itself, not of the difference from the
                // base.
                std::memcpy(&raw, &v[i], 4);
                put(raw, 32);
                continue;
            }
            // The cast cuts toward zero, so a difference of -0.4 steps gives 0 and is written with
            // sign bit 0.
            const int q = static_cast<int>(static_cast<long double>(d[i]) * scale);
            put(q < 0 ? 1 : 0, 1);
            // The negation is done in unsigned arithmetic, which is defined for every int.
            put(q < 0 ? 0u - static_cast<unsigned>(q) : static_cast<unsigned>(q), table[k] - 1);
        }
    }
};

} // namespace

// Compares with ReferenceBits at the places where faster or less precise arithmetic would first go
// wrong, next to steps and bounds.
TEST(BitStream, FloatsAndVectorsKeepTheirLongDoubleDefinition)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> widths(1, 32);
    // Values on and next to the steps of each width, the ends, tiny ones
    // and random ones.
    std::vector<std::pair<float, int>> cases;
    for (int n : {1, 2, 8, 16, 18, 24, 31, 32})
        for (int step = 0; step < 64; ++step) {
            const long double scale = n >= 32 ? 4294967295.0L : static_cast<long double>((1ull << n) - 1);
            // Multiplying by 7919 and wrapping at scale + 1 scatters 64 step numbers over the
            // whole range of a width, instead of staying near 0.
            const long double at = std::fmod(static_cast<long double>(step) * 7919.0L, scale + 1);
            const float on = static_cast<float>(at / scale * 2 - 1);
            cases.emplace_back(on, n);
            cases.emplace_back(std::nextafter(on, 2.0f), n);
            cases.emplace_back(std::nextafter(on, -2.0f), n);
            cases.emplace_back(static_cast<float>(at / scale), n);
        }
    for (float v : {-1.0f, 1.0f, 0.0f, -0.0f, 1e-30f, -1e-30f, 1e-7f, 0.5f, -0.5f})
        for (int n : {1, 8, 18, 32})
            cases.emplace_back(v, n);
    for (int i = 0; i < 20000; ++i)
        cases.emplace_back(unit(random), widths(random));
    for (const auto& [v, n] : cases) {
        // The neighbours of 1 and -1 made by nextafter lie just outside the range.
        if (!(v >= -1.0f && v <= 1.0f))
            continue; // refused, as tested above
        BitStream s(64);
        ReferenceBits expected;
        // Three bits ahead make the float fields start inside a byte.
        s.writeUnsigned(5, 3);
        expected.put(5, 3);
        s.writeSignedFloat(v, n);
        expected.signedFloat(v, n);
        // -0.0 passes this test as well, so the unsigned form is also tried with negative zero.
        if (v >= 0.0f) {
            s.writeUnsignedFloat(v, n);
            expected.unsignedFloat(v, n);
        }
        ASSERT_EQ(s.getSizeBits(), expected.at) << v << " " << n;
        ASSERT_EQ(std::vector<unsigned char>(s.getData(), s.getData() + 64), expected.bytes) << v << " " << n;
    }

    // Lengths on both sides of every bound, and random differences.
    std::vector<std::pair<Vec3, float>> vectors;
    for (float precision : {0.001f, 0.0001f, 0.01f, 1.0f})
        for (int bits : {12, 16, 20, 32})
            for (int side = -3; side <= 3; ++side) {
                // The length at which a field of this many bits stops being enough, 2^(bits - 1)
                // steps. The loop moves up to three floats to either side of it.
                const float bound = std::ldexp(1.0f, bits - 1) * precision;
                float x = bound;
                for (int i = 0; i < std::abs(side); ++i)
                    x = std::nextafter(x, side < 0 ? 0.0f : 1e30f);
                vectors.emplace_back(Vec3(x, 0.0f, 0.0f), precision);
                // 0.6 and 0.8 are the sides of a right triangle with hypotenuse 1, so the length
                // stays close to the bound but now depends on squares and a root.
                vectors.emplace_back(Vec3(x * 0.6f, -x * 0.8f, 0.0f), precision);
            }
    std::uniform_real_distribution<float> spread(-3000.0f, 3000.0f);
    for (int i = 0; i < 5000; ++i) {
        // Shrinks the range by powers of two, from 3000 down to about 0.006, so that short vectors
        // are as common as long ones.
        const float scale = std::ldexp(1.0f, -(i % 20));
        vectors.emplace_back(Vec3(spread(random) * scale, spread(random) * scale, spread(random) * scale),
                             i % 2 ? 0.001f : 0.0001f);
    }
    const Vec3 base(100.25f, -3.5f, 2000.0f);
    for (const auto& [offset, precision] : vectors) {
        // Adding the base rounds, so the difference is not exactly `offset`. Both writers get the
        // same v and start from the same rounded sum.
        const Vec3 v = base + offset;
        BitStream s(64);
        ReferenceBits expected;
        s.writeUnsigned(1, 1);
        expected.put(1, 1);
        // The reference always works from the difference, so this needs
        // m_relativeCompressionEnabled to be on when the test starts.
        s.writeCompressedVector(v, base, precision);
        expected.vector(v, base, precision);
        ASSERT_EQ(s.getSizeBits(), expected.at) << offset.x << " " << precision;
        ASSERT_EQ(std::vector<unsigned char>(s.getData(), s.getData() + 64), expected.bytes)
            << offset.x << " " << offset.y << " " << offset.z << " " << precision;
        // The same form and fields as one field, where they fit one.
        uint64_t field = 0;
        unsigned bits = 0;
        // Form 0 needs 98 bits and cannot go into one 64-bit field, while the widest packed form
        // has 62.
        if (BitStream::compressedVectorField(v, base, precision, field, bits)) {
            BitStream one(64);
            one.writeUnsigned(1, 1);
            // The field goes in as a head with no words after it, so the words argument only has
            // to be some pointer. The leading 1 bit again keeps it off the byte edge.
            const uint64_t head[2] = {field, 0};
            ASSERT_TRUE(one.writeWordsAfter(head, bits, head, 0));
            ASSERT_EQ(one.getSizeBits(), expected.at);
            ASSERT_EQ(std::memcmp(one.getData(), s.getData(), 64), 0) << offset.x << " " << precision;
        }
    }
}
