/*
 * Exercises CompressedMap, a grid of narrow cells held in blocks, through its public calls and
 * through the bytes of its two raw file formats. Pixels are set only after unPack(), and pack()
 * then turns uniform blocks into shared special cells, so private block counts are read once the
 * map is packed. The file tests use both files the map saved and files assembled by hand from
 * 32-bit fields. The usual map here is 256 x 256 cells of 4 bits in blocks of 16 x 16, and the
 * literal counts and offsets follow from that shape.
 */
#include "core/memory/CompressedMap.h"

#include <gtest/gtest.h>

#include "core/tests/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace vorn::mox2;
namespace fs = std::filesystem;

namespace {

class CompressedMapFiles : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (dir.path() / name).string(); }
    // A file that cannot be opened gives an empty vector, not an exception.
    std::vector<unsigned char> readAll(const std::string& p) const
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void writeAll(const std::string& p, const std::vector<unsigned char>& bytes) const
    {
        // Opening truncates, so a short damaged file cannot keep the tail of the longer one
        // written to the same path before it.
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    TempDir dir;
};

// Builder for block raw files: little-endian 32-bit fields.
struct RawFile {
    std::vector<unsigned char> bytes;
    // Emits the low byte first whatever the byte order of the host: 0x000000A0 becomes A0 00 00
    // 00.
    RawFile& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    RawFile& header(int dc, int ec, int c, int a, int b) { return u32(dc).u32(ec).u32(c).u32(a).u32(b); }
};

// Rows 32 to 255 hold 9 throughout, so their blocks can share a special cell if the caller added
// the range 0 to 15 first. Rows 0 to 31 get a scattered pattern: at (1, 1) the sum 7 + 3 divides
// by 5 and the cell becomes 2, while (1, 0) is skipped and keeps 0.
void fillPattern(CompressedMap& map)
{
    map.unPack();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (y >= 32 || (x * 7 + y * 3) % 5 == 0)
                map.setPixel(x, y, y >= 32 ? 9 : static_cast<unsigned>((x + y) % 16));
    map.pack();
}

} // namespace

TEST(CompressedMap, NewMapReadsZeroAndOwnsNoBlock)
{
    CompressedMap map(0, 2, 4, 8, 8);
    // A block of 16 x 16 cells of 4 bits is 1024 bits, or 32 words; 256 / 16 = 16 blocks each way
    // give the 256 table entries.
    EXPECT_EQ(map.getWordsPerBlock(), 32);
    EXPECT_EQ(map.getTableSize(), 256);
    EXPECT_EQ(map.getSpecialCellCount(), 2u);
    EXPECT_EQ(map.getPrivateBlockCount(), 0);
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; x += 3)
            ASSERT_EQ(map.getPixel(x, y), 0u);
    // Small maps still get two words per block.
    CompressedMap tiny(0, 0, 1, 4, 4);
    // Here a block is 2 x 2 cells of one bit, 4 bits in all, yet it takes two words.
    EXPECT_EQ(tiny.getWordsPerBlock(), 2);
}

TEST(CompressedMap, SetPixelPacksIntoOneBlock)
{
    CompressedMap map(0, 2, 4, 8, 8);
    map.unPack();
    map.setPixel(3, 0, 5);
    map.pack();
    EXPECT_EQ(map.getPixel(3, 0), 5u);
    EXPECT_EQ(map.getPixel(2, 0), 0u);
    EXPECT_EQ(map.getPixel(4, 0), 0u);
    EXPECT_EQ(map.getPrivateBlockCount(), 1);

    // Unpacking again has to carry over the packed 5 at (3, 0). 0x1F needs five bits; the low four
    // give 15, and the fifth must not spill into (5, 0).
    map.unPack();
    map.setPixel(4, 0, 0x1F);
    EXPECT_EQ(map.getPixel(4, 0), 15u) << "cut to the cell width";
    EXPECT_EQ(map.getPixel(3, 0), 5u);
    EXPECT_EQ(map.getPixel(5, 0), 0u);
    map.orPixel(4, 0, 3);
    EXPECT_EQ(map.getPixel(4, 0), 15u) << "orPixel never lowers";
    // orPixel keeps the larger value rather than joining bits: a bitwise or of 5 and 9 would give
    // 13.
    map.orPixel(3, 0, 9);
    EXPECT_EQ(map.getPixel(3, 0), 9u);
    map.pack();
    EXPECT_EQ(map.getPrivateBlockCount(), 1);
}

TEST(CompressedMap, CellWidthsAndCellSizes)
{
    struct Case {
        int a, b;
        unsigned value, expected;
    };
    // The second number is the power of two of the cell width in bits: 0, 1, 3 and 4 mean 1, 2, 8
    // and 16 bits, so 0x1AB in 8 bits keeps 0xAB.
    const Case cases[] = {{0, 0, 3, 1}, {0, 1, 7, 3}, {1, 3, 0x1AB, 0xAB}, {2, 4, 0x12345, 0x2345}};
    for (const Case& c : cases) {
        CompressedMap map(c.a, c.b, 5, 8, 8);
        map.unPack();
        map.setPixel(100, 37, c.value);
        EXPECT_EQ(map.getPixel(100, 37), c.expected) << c.b;
        // Every coordinate of the same cell reads it; the next cell does not.
        const int cell = 1 << c.a;
        // Rounds down to the corner of the cell. With a = 1 the cell is 2 wide and y0 = 37 / 2 * 2
        // = 36, so (101, 36) reads the value while (102, 36) and (100, 38) read 0.
        const int x0 = 100 / cell * cell, y0 = 37 / cell * cell;
        EXPECT_EQ(map.getPixel(x0 + cell - 1, y0), c.expected);
        EXPECT_EQ(map.getPixel(x0 + cell, y0), 0u);
        EXPECT_EQ(map.getPixel(x0, y0 + cell), 0u);
    }
}

TEST(CompressedMap, UniformBlocksShareSpecialCells)
{
    CompressedMap map(0, 2, 4, 8, 8);
    map.addSpecialCellRange(0, 15);
    EXPECT_EQ(map.getSpecialCellCount(), 18u);
    map.unPack();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            map.setPixel(x, y, 7);
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            map.setPixel(x, y, (x + y) % 2 ? 7 : 8);
    map.pack();
    EXPECT_EQ(map.getPrivateBlockCount(), 1) << "only the mixed block keeps storage";
    EXPECT_EQ(map.getPixel(5, 5), 7u);
    EXPECT_EQ(map.getPixel(17, 0), 7u);
    EXPECT_EQ(map.getPixel(16, 0), 8u);
    // Eight 4-bit cells of 7 fill one word as 0x77777777. A new map already holds two special
    // cells, so value 7 of the added range has id 2 + 7.
    EXPECT_EQ(map.getSpecialCellId(map.getSpecialCell(std::uint32_t(0x77777777))), 2 + 7);
    EXPECT_EQ(map.getSpecialCell(std::uint32_t(0x12345678)), nullptr);
}

TEST(CompressedMap, OutsideCoordinatesAreSafe)
{
    CompressedMap map(0, 2, 4, 8, 8);
    map.unPack();
    map.setPixel(0, 0, 3);
    map.setPixel(255, 255, 4);
    // A write that was clamped or wrapped to the map edge could replace the 3 or the 4 in the
    // corners.
    for (auto [x, y] : {std::pair{-1, 0}, {256, 0}, {0, -70000}, {0, 256}, {1 << 30, 1 << 30}})
        map.setPixel(x, y, 9); // ignored
    map.pack();
    // Reads clamp where writes are dropped: (-5, -5) reads (0, 0) and (10000, 400) reads (255,
    // 255).
    EXPECT_EQ(map.getPixel(-5, -5), 3u);
    EXPECT_EQ(map.getPixel(10000, 400), 4u);
    EXPECT_EQ(map.getPixel(255, 255), 4u);
    EXPECT_EQ(map.getPixel(1, 0), 0u);
}

TEST_F(CompressedMapFiles, BlockRawFileRoundTrip)
{
    CompressedMap map(0, 2, 4, 8, 8);
    map.addSpecialCellRange(0, 15);
    fillPattern(map);
    ASSERT_TRUE(map.saveRawFile(path("map.raw")));

    CompressedMap copy(0, 2, 4, 8, 8);
    ASSERT_TRUE(copy.loadRawFile(path("map.raw")));
    // The copy was built with only two special cells, so the 18 must come from the file.
    EXPECT_EQ(copy.getSpecialCellCount(), 18u);
    EXPECT_EQ(copy.getPrivateBlockCount(), map.getPrivateBlockCount());
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(copy.getPixel(x, y), map.getPixel(x, y)) << x << "," << y;

    // Layout: 5 header fields, the special count and patterns, then per entry.
    const std::vector<unsigned char> bytes = readAll(path("map.raw"));
    const std::size_t expected = 4 * (6 + 18) + 4 * 256 + 128 * static_cast<std::size_t>(map.getPrivateBlockCount());
    EXPECT_EQ(bytes.size(), expected);
    EXPECT_EQ(bytes[0], 4);  // D - C
    EXPECT_EQ(bytes[8], 4);  // C
    EXPECT_EQ(bytes[16], 2); // B
    EXPECT_EQ(bytes[20], 18);
}

TEST_F(CompressedMapFiles, BadRawFilesLeaveTheMapIntact)
{
    CompressedMap map(0, 2, 4, 8, 8);
    map.addSpecialCellRange(0, 15);
    fillPattern(map);
    ASSERT_TRUE(map.saveRawFile(path("good.raw")));
    const std::vector<unsigned char> good = readAll(path("good.raw"));

    std::vector<std::pair<const char*, std::vector<unsigned char>>> bad;
    bad.push_back({"truncated header", std::vector<unsigned char>(good.begin(), good.begin() + 10)});
    bad.push_back({"truncated body", std::vector<unsigned char>(good.begin(), good.end() - 3)});
    bad.push_back({"empty", {}});
    bad.push_back({"other block size", RawFile().header(5, 5, 3, 0, 2).u32(0).bytes});
    bad.push_back({"huge special count", RawFile().header(4, 4, 4, 0, 2).u32(0xFFFFFFFFu).bytes});
    {
        RawFile f;
        f.header(4, 4, 4, 0, 2).u32(2).u32(0).u32(0xFFFFFFFFu);
        for (int e = 0; e < 256; ++e)
            f.u32(e == 100 ? 2 : 0); // id 2 names no special cell
        bad.push_back({"id beyond the list", f.bytes});
    }
    {
        RawFile f;
        f.header(4, 4, 4, 0, 2).u32(1).u32(0);
        // Stored as 0xFFFFFFF9. An entry of 0xFFFFFFFF announces a private block, but other
        // negative ids have no meaning.
        f.u32(static_cast<std::uint32_t>(-7));
        bad.push_back({"negative id", f.bytes});
    }
    // Filled just like map, which therefore shows what target must still hold after each refused
    // load.
    CompressedMap target(0, 2, 4, 8, 8);
    target.addSpecialCellRange(0, 15);
    fillPattern(target);
    for (const auto& [what, bytes] : bad) {
        writeAll(path("bad.raw"), bytes);
        EXPECT_FALSE(target.loadRawFile(path("bad.raw"))) << what;
        for (int y = 0; y < 256; y += 3)
            for (int x = 0; x < 256; x += 7)
                ASSERT_EQ(target.getPixel(x, y), map.getPixel(x, y)) << what;
    }
    EXPECT_FALSE(target.loadRawFile(path("missing.raw")));

    // Its third argument is 5 and the file says 4. Had anything been loaded, (0, 40) would read 9.
    CompressedMap otherC(0, 2, 5, 8, 8);
    EXPECT_FALSE(otherC.loadRawFile(path("good.raw")));
    EXPECT_EQ(otherC.getPixel(0, 40), 0u);

    // A minimal valid file: one special cell of value 3 everywhere but one block.
    RawFile f;
    f.header(4, 4, 4, 0, 2).u32(1).u32(0x33333333u);
    for (int e = 0; e < 256; ++e) {
        // An entry of 0xFFFFFFFF is followed at once by the 32 words of its block. Cells fill a
        // word from the low bits up, so 0xA0 puts 0 in the first cell and 10 in the second.
        f.u32(e == 17 ? 0xFFFFFFFFu : 0);
        if (e == 17)
            for (int w = 0; w < 32; ++w)
                f.u32(w == 0 ? 0x000000A0u : 0);
    }
    writeAll(path("small.raw"), f.bytes);
    ASSERT_TRUE(target.loadRawFile(path("small.raw")));
    EXPECT_EQ(target.getPixel(0, 0), 3u);
    EXPECT_EQ(target.getPixel(16, 16), 0u); // entry 17 = block row 1, column 1
    EXPECT_EQ(target.getPixel(17, 16), 10u);
    EXPECT_EQ(target.getPrivateBlockCount(), 1);
}

TEST_F(CompressedMapFiles, EightBitRawFile)
{
    CompressedMap map(0, 2, 4, 8, 8);
    map.addSpecialCellRange(0, 15);
    fillPattern(map);
    ASSERT_TRUE(map.save8BitRawFile(path("map8.raw")));
    const std::vector<unsigned char> bytes = readAll(path("map8.raw"));
    ASSERT_EQ(bytes.size(), 65536u);
    for (unsigned char b : bytes)
        ASSERT_LT(b, 16);
    EXPECT_EQ(bytes[40 * 256 + 3], map.getPixel(3, 40)); // row = y
    EXPECT_EQ(bytes[0 * 256 + 5], map.getPixel(5, 0));

    CompressedMap copy(0, 2, 4, 8, 8);
    copy.addSpecialCellRange(0, 15);
    ASSERT_TRUE(copy.load8BitRawFile(path("map8.raw")));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(copy.getPixel(x, y), map.getPixel(x, y));
    EXPECT_EQ(copy.getPrivateBlockCount(), map.getPrivateBlockCount()) << "loading packs";

    // Cells of 2 map units: 128 x 128 bytes.
    CompressedMap coarse(1, 3, 4, 8, 8);
    writeAll(path("coarse.raw"), std::vector<unsigned char>(128 * 128, 200));
    ASSERT_TRUE(coarse.load8BitRawFile(path("coarse.raw")));
    EXPECT_EQ(coarse.getPixel(255, 255), 200u);

    // A short file is reported; the cells it reached are set.
    CompressedMap shortMap(0, 2, 4, 8, 8);
    writeAll(path("short.raw"), std::vector<unsigned char>(300, 6));
    // 300 bytes are one row of 256 and 44 cells of the next, so x = 43 is the last one set in row
    // 1.
    EXPECT_FALSE(shortMap.load8BitRawFile(path("short.raw")));
    EXPECT_EQ(shortMap.getPixel(43, 1), 6u);
    EXPECT_EQ(shortMap.getPixel(44, 1), 0u);
    EXPECT_FALSE(shortMap.load8BitRawFile(path("missing.raw")));
    EXPECT_FALSE(map.save8BitRawFile(path("no-such-dir/x.raw")));
}

// Without the io layer the map writes plain files, and never through a
// link planted in a file's place.
TEST_F(CompressedMapFiles, WritesRefuseSymbolicLinks)
{
    writeAll(path("victim.bin"), {1, 2, 3});
    fs::create_symlink(path("victim.bin"), path("link.raw"));
    CompressedMap map(0, 2, 4, 8, 8);
    EXPECT_FALSE(map.saveRawFile(path("link.raw")));
    EXPECT_FALSE(map.save8BitRawFile(path("link.raw")));
    EXPECT_EQ(readAll(path("victim.bin")), (std::vector<unsigned char>{1, 2, 3}));
}
