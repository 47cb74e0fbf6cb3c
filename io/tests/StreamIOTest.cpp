/*
 * Checks the byte layout that the stream helpers write and how their readers behave on whole,
 * oversized and cut-short data. Tests either write values into a memory stream and compare its
 * bytes, or lay out bytes by hand, load them and read them back. Reading and writing share one
 * position, so a test that writes and then reads must seek to the start first. safeRead reports
 * failure through its result, while the outcome of plain read is judged from the target alone.
 */
#include "io/streams/MemStream.h"
#include "io/streams/StreamIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace vorn::mox2::io;

namespace {

struct Mem {
    IMemStream* s = new MemStream();
    ~Mem() { s->release(); }
    // Copies the whole buffer from its start whatever the current position is, so no seek is
    // needed before it.
    std::vector<unsigned char> bytes() const
    {
        auto* p = static_cast<unsigned char*>(s->getPtr());
        return std::vector<unsigned char>(p, p + s->getSize());
    }
    // Replaces the contents, so one Mem can serve several inputs in turn. The final seek is needed
    // because writing leaves the position at the end, where a read would find nothing.
    void load(const std::vector<unsigned char>& data)
    {
        s->clear();
        if (!data.empty())
            s->write(data.data(), static_cast<unsigned int>(data.size()));
        s->seek(SOBegin, 0);
    }
};

// Lays out the low byte first by shifting, whatever the byte order of the host: 6 gives 6, 0, 0,
// 0. Going through unsigned makes a negative value shift as plain bits, so -1 gives four 0xFF
// bytes.
void putInt(std::vector<unsigned char>& out, int v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(static_cast<unsigned int>(v) >> (8 * i)));
}

} // namespace

// The size is 10 and the start 3 in each row. A target equal to the size is allowed, one beyond it
// is not: from the current position, 7 lands on 10, while 8 would land on 11 and fails. A refused
// seek, one with an unknown origin included, leaves the position at 3.
TEST(CalcSeek, Table)
{
    struct Case {
        SeekOrigin origin;
        int offset;
        unsigned int start;
        bool ok;
        unsigned int end;
    } cases[] = {
        {SOBegin, 10, 3, true, 10},  {SOBegin, 11, 3, false, 3}, {SOBegin, -1, 3, false, 3},
        {SOCurrent, -4, 3, false, 3}, {SOCurrent, -3, 3, true, 0}, {SOCurrent, 7, 3, true, 10},
        {SOCurrent, 8, 3, false, 3}, {SOEnd, 0, 3, true, 10},     {SOEnd, -10, 3, true, 0},
        {SOEnd, 1, 3, false, 3},     {SOEnd, -11, 3, false, 3},   {static_cast<SeekOrigin>(3), 0, 3, false, 3},
    };
    for (const Case& c : cases) {
        unsigned int position = c.start;
        EXPECT_EQ(calcSeek(c.origin, c.offset, 10, position), c.ok) << c.origin << " " << c.offset;
        EXPECT_EQ(position, c.end) << c.origin << " " << c.offset;
    }
}

TEST(StreamIO, ScalarsAndStringsHaveFixedLittleEndianBytes)
{
    Mem m;
    write(m.s, true);
    write(m.s, static_cast<short>(-2));
    write(m.s, 1);
    write(m.s, 1.0f);
    // One byte for the bool, two for the short (-2 is 0xFFFE), four each for the int and the float
    // (1.0f is 0x3F800000), with no padding between.
    EXPECT_EQ(m.bytes(), (std::vector<unsigned char>{0x01, 0xFE, 0xFF, 0x01, 0, 0, 0, 0, 0, 0x80, 0x3F}));

    Mem t;
    EXPECT_TRUE(safeWrite(t.s, std::string("abc")));
    EXPECT_TRUE(safeWrite(t.s, std::wstring(L"ab")));
    EXPECT_TRUE(safeWrite(t.s, std::string()));
    // The leading count is in characters, not bytes: the wide "ab" has count 2 and then eight
    // bytes, four for each character. An empty string is its zero count alone.
    EXPECT_EQ(t.bytes(), (std::vector<unsigned char>{3, 0, 0, 0, 'a', 'b', 'c', 2, 0, 0, 0, 'a', 0, 0, 0, 'b',
                                                     0, 0, 0, 0, 0, 0, 0}));
}

TEST(StreamIO, RoundTripOfEveryScalar)
{
    Mem m;
    write(m.s, 'x');
    write(m.s, static_cast<unsigned char>(200));
    write(m.s, static_cast<unsigned short>(65000));
    write(m.s, -123456);
    write(m.s, 4000000000u);
    write(m.s, -5000000000ll);
    write(m.s, 18000000000000000000ull);
    write(m.s, 2.5);
    std::ostringstream text;
    text << "hi " << 42;
    write(m.s, text);
    m.s->seek(SOBegin, 0);
    char c = 0;
    unsigned char uc = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    double d = 0;
    std::string s;
    // The && chain reads from left to right, in the order of the writes, and stops at the first
    // failure, so the later targets would keep their zeros.
    EXPECT_TRUE(safeRead(m.s, c) && safeRead(m.s, uc) && safeRead(m.s, us) && safeRead(m.s, i) &&
                safeRead(m.s, ui) && safeRead(m.s, ll) && safeRead(m.s, ull) && safeRead(m.s, d) &&
                safeRead(m.s, s));
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(uc, 200);
    EXPECT_EQ(us, 65000);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(ll, -5000000000ll);
    EXPECT_EQ(ull, 18000000000000000000ull);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(s, "hi 42");
    EXPECT_FALSE(safeRead(m.s, i)); // at the end
}

TEST(StreamIO, BoolReadsAnyNonZeroByteAsTrue)
{
    Mem m;
    m.load({0x02});
    bool b = false;
    EXPECT_TRUE(safeRead(m.s, b));
    EXPECT_TRUE(b);
}

// The first two rows supply as many bytes as they announce, so 1000000 is refused by the limit and
// not for lack of data. A refused length leaves the three characters of "old"; a length of 0 is
// valid and empties the target.
TEST(StreamIO, SafeStringLengthLimits)
{
    struct Case {
        int length;
        unsigned int follow;
        bool ok;
        size_t size; // of the target afterwards, which held "old"
    } cases[] = {
        {999999, 999999, true, 999999}, {1000000, 1000000, false, 3}, {-1, 0, false, 3}, {0, 0, true, 0},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> data;
        putInt(data, c.length);
        data.resize(data.size() + c.follow, 'z');
        Mem m;
        m.load(data);
        std::string s = "old";
        EXPECT_EQ(safeRead(m.s, s), c.ok) << c.length;
        EXPECT_EQ(s.size(), c.size) << c.length;
    }
    // The plain reader gives the empty string for -1 and for a length the
    // stream cannot hold, without allocating it.
    for (int length : {-1, 0x7FFFFFFF}) {
        std::vector<unsigned char> data;
        putInt(data, length);
        Mem m;
        m.load(data);
        std::string s = "old";
        read(m.s, s);
        EXPECT_TRUE(s.empty());
    }
}

TEST(StreamIO, SafeStringReadsCutShortKeepWhatCameAndZeroTheRest)
{
    std::vector<unsigned char> data;
    putInt(data, 6);
    data.insert(data.end(), {'a', 'b', 'c'});
    // The explicit size is needed: without it the string would end at the first zero.
    const std::string cut("abc\0\0\0", 6);
    {
        Mem m;
        m.load(data);
        std::string s = "longer old text";
        EXPECT_FALSE(safeRead(m.s, s));
        EXPECT_EQ(s, cut);
    }
    // A length that does not arrive whole leaves the safe target alone.
    {
        Mem m;
        m.load({6, 0});
        std::string s = "old";
        EXPECT_FALSE(safeRead(m.s, s));
        EXPECT_EQ(s, "old");
    }
    // Wide: the characters whose four bytes came, then zeros.
    std::vector<unsigned char> wide;
    // Three characters are announced; 'x' comes whole and 'y' with only two of its four bytes, so
    // it reads as zero although its low byte is there.
    putInt(wide, 3);
    putInt(wide, 'x');
    wide.insert(wide.end(), {'y', 0});
    Mem m;
    m.load(wide);
    std::wstring s = L"old text";
    EXPECT_FALSE(safeRead(m.s, s));
    EXPECT_EQ(s, std::wstring(L"x\0\0", 3));
}

TEST(StreamIO, SafeWideStringLengthLimits)
{
    for (int length : {499999, 500000}) {
        std::vector<unsigned char> data;
        putInt(data, length);
        // All the bytes announced are present in both cases, so 500000 fails on the limit alone,
        // which is half the narrow one.
        data.resize(data.size() + static_cast<size_t>(length) * 4, 0);
        Mem m;
        m.load(data);
        std::wstring s;
        EXPECT_EQ(safeRead(m.s, s), length == 499999);
        EXPECT_EQ(s.size(), length == 499999 ? 499999u : 0u);
    }
}

TEST(StreamIO, ContainerCountsAreBoundedByTheData)
{
    {
        std::vector<unsigned char> data;
        putInt(data, 3);
        putInt(data, 7);
        putInt(data, 8);
        putInt(data, 9);
        Mem m;
        m.load(data);
        std::vector<int> v;
        EXPECT_TRUE(safeRead(m.s, v));
        EXPECT_EQ(v, (std::vector<int>{7, 8, 9}));
        m.s->seek(SOBegin, 0);
        std::vector<unsigned int> raw;
        EXPECT_TRUE(safeReadBytes(m.s, raw));
        EXPECT_EQ(raw, (std::vector<unsigned int>{7, 8, 9}));
    }
    // Huge counts fail before any allocation: the element vectors end empty,
    // the raw one stays as it was.
    std::vector<unsigned char> data;
    putInt(data, -1);
    putInt(data, 1);
    Mem m;
    m.load(data);
    std::vector<int> v{1, 2};
    EXPECT_FALSE(safeRead(m.s, v));
    EXPECT_TRUE(v.empty());
    m.s->seek(SOBegin, 0);
    std::vector<double> raw{1.0};
    EXPECT_FALSE(safeReadBytes(m.s, raw));
    EXPECT_EQ(raw, std::vector<double>{1.0});
    m.s->seek(SOBegin, 0);
    std::vector<std::string> strings{"a"};
    EXPECT_FALSE(safeRead(m.s, strings));
    EXPECT_TRUE(strings.empty());

    // An element cut short stops the read: those before it are read, the
    // vector has the count's size, and those after it are as they were.
    std::vector<unsigned char> shortData;
    // Three strings are announced: "ab" whole, then one of length 10 with only four characters.
    // The target's four elements shrink to three, which drops "z"; the second is filled up with
    // zeros and "y" is never reached.
    putInt(shortData, 3);
    putInt(shortData, 2);
    shortData.insert(shortData.end(), {'a', 'b'});
    putInt(shortData, 10);
    shortData.insert(shortData.end(), {'c', 'd', 'e', 'f'});
    Mem n;
    n.load(shortData);
    std::vector<std::string> partial{"w", "x", "y", "z"};
    EXPECT_FALSE(safeRead(n.s, partial));
    EXPECT_EQ(partial, (std::vector<std::string>{"ab", std::string("cdef\0\0\0\0\0\0", 10), "y"}));
}

TEST(StreamIO, MapMergesKeysWithoutRegardToCase)
{
    Mem m;
    write(m.s, 2u);
    write(m.s, std::string("Alpha"));
    write(m.s, 1);
    write(m.s, std::string("beta"));
    write(m.s, 2);
    m.s->seek(SOBegin, 0);
    std::map<std::string, int, vorn::mox2::NoCaseStringCompare> values{{"ALPHA", 9}, {"gamma", 3}};
    EXPECT_TRUE(safeRead(m.s, values));
    // Checked before the lookups below, since operator[] would add a missing key. ALPHA and Alpha
    // are one key, so two pairs read into two entries make three.
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(values["alpha"], 1);
    EXPECT_EQ(values["BETA"], 2);
    EXPECT_EQ(values["gamma"], 3);

    // A count beyond the data changes nothing; a pair cut short ends the
    // read with the pairs before it merged.
    Mem bad;
    write(bad.s, 1000000u);
    bad.s->seek(SOBegin, 0);
    EXPECT_FALSE(safeRead(bad.s, values));
    EXPECT_EQ(values.size(), 3u);
    Mem cut;
    write(cut.s, 2u);
    write(cut.s, std::string("delta"));
    write(cut.s, 4);
    // This key arrives without its value, so the pair is not merged and gamma keeps its 3.
    write(cut.s, std::string("Gamma"));
    cut.s->seek(SOBegin, 0);
    EXPECT_FALSE(safeRead(cut.s, values));
    EXPECT_EQ(values.size(), 4u);
    EXPECT_EQ(values["delta"], 4);
    EXPECT_EQ(values["gamma"], 3);
}

// Byte tables made with Python's struct.pack('<6f', ...) and ('<3f', ...).
namespace {
const std::vector<unsigned char> kBoxBytes = {
    0x00, 0x00, 0xC0, 0xBF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, // min -1.5, 0, 2
    0x00, 0x00, 0x50, 0x40, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x7A, 0x44, // max 3.25, 0.5, 1000
};
const std::vector<unsigned char> kVecBytes = {
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3E, // 1, -2, 0.125
};
} // namespace

TEST(StreamIO, BoundingBoxIsSixLittleEndianFloats)
{
    vorn::mox2::LocalBoundingBox box;
    box.expand(-1.5f, 0.0f, 2.0f);
    box.expand(3.25f, 0.5f, 1000.0f);
    Mem out;
    write(out.s, box);
    EXPECT_EQ(out.bytes(), kBoxBytes);

    Mem in;
    in.load(kBoxBytes);
    vorn::mox2::LocalBoundingBox back;
    read(in.s, back);
    EXPECT_EQ(in.s->getAvailableBytes(), 0u);
    EXPECT_EQ(back.min.x, -1.5f);
    EXPECT_EQ(back.min.y, 0.0f);
    EXPECT_EQ(back.min.z, 2.0f);
    EXPECT_EQ(back.max.x, 3.25f);
    EXPECT_EQ(back.max.y, 0.5f);
    EXPECT_EQ(back.max.z, 1000.0f);
    // The radii follow the corners read, not the empty box's.
    EXPECT_FALSE(back.radiusOutdated);
    // The radius reaches from the origin to the farthest corner, the centre radius is half the
    // diagonal: on x, (3.25 + 1.5) / 2 = 2.375.
    EXPECT_NEAR(back.radius, std::sqrt(3.25f * 3.25f + 0.5f * 0.5f + 1000.0f * 1000.0f), 1e-3);
    EXPECT_NEAR(back.centreRadius, std::sqrt(2.375f * 2.375f + 0.25f * 0.25f + 499.0f * 499.0f), 1e-3);
}

TEST(StreamIO, VectorIsThreeLittleEndianFloats)
{
    Mem in;
    in.load(kVecBytes);
    vorn::mox2::Vec3 v{9.0f, 9.0f, 9.0f};
    read(in.s, v);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 0.125f);
}

// A file cut inside a value sets the whole floats that arrived and keeps
// the rest; nothing is read past the end.
TEST(StreamIO, ShortBoxAndVectorReadsKeepWhatDidNotArrive)
{
    Mem in;
    // Fourteen bytes are three whole floats and half of the fourth, so min is set and max.x keeps
    // the empty box's value.
    in.load(std::vector<unsigned char>(kBoxBytes.begin(), kBoxBytes.begin() + 14));
    vorn::mox2::LocalBoundingBox box;
    read(in.s, box);
    EXPECT_EQ(box.min.x, -1.5f);
    EXPECT_EQ(box.min.z, 2.0f);
    EXPECT_EQ(box.max.x, -999999.0f); // only two of its bytes came
    EXPECT_EQ(box.max.z, -999999.0f);

    in.load(std::vector<unsigned char>(kVecBytes.begin(), kVecBytes.begin() + 5));
    vorn::mox2::Vec3 v{9.0f, 9.0f, 9.0f};
    read(in.s, v);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 9.0f);
    EXPECT_EQ(v.z, 9.0f);
    read(in.s, v); // at the end: unchanged
    EXPECT_EQ(v.x, 1.0f);
}
