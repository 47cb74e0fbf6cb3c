/*
 * Tests the tiled bitmap CellMap: how a position finds its tile and bits, how tiles change between
 * private words and a shared uniform fill, and how maps are written and read back. A typical test
 * calls unPack() with equal corners to give each tile words of its own, sets pixels and checks
 * them through getPixel(), pixels() or the raw bytes. getSpecialCellId() tells the two kinds of
 * tile apart: -1 for a private one, otherwise the number of the fill. The file tests exchange
 * bytes through TempDir, and u32At() picks words out of them.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PathFixtures.h"
#include "game/ai/AIPathFinding/CellMap.h"
#include "io/streams/MemStream.h"

namespace {

using pathtest::le32;
using namespace vorn::qz::ai;

// Reads four bytes, lowest first, whatever the machine's byte order. The cast keeps a byte of 0xFF
// at 255 where char is signed.
std::uint32_t u32At(const std::string& s, std::size_t offset)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t{static_cast<unsigned char>(s[offset + i])} << (8 * i);
    return v;
}

// Every pixel of the map, one per image cell.
std::vector<unsigned> pixels(const CellMap& map)
{
    std::vector<unsigned> out;
    // Goes row by row and shifts each image index back to a grid position: at level 2 cell 31 is
    // read at 124.
    for (int j = 0; j < map.imageHeight(); ++j)
        for (int i = 0; i < map.imageWidth(); ++i)
            out.push_back(map.getPixel(MapPos{i << map.getLevel(), 0, j << map.getLevel()}));
    return out;
}

// A tile covers 2^tileBits grid units a side, which makes 2^(xBits - tileBits) tiles along x, and
// holds 2^(tileBits - level) pixels a side of 2^depth bits each. The first case gives 2^(11 - 6) =
// 32 tiles and 64 * 64 / 32 = 128 words; at depth 2 a pixel takes four bits, which gives 512.
TEST(CellMapTest, GeometryFollowsLevelDepthAndTileBits)
{
    struct Case {
        int level, depth, tileBits, xBits, zBits;
        int tileWords, tilesX, tilesZ;
    } cases[] = {
        {0, 0, 6, 11, 11, 128, 32, 32}, // local level 0 of a 2048 world
        {2, 0, 8, 11, 10, 128, 8, 4},
        {0, 1, 6, 8, 8, 256, 4, 4},     // strategic info
        {0, 2, 6, 8, 8, 512, 4, 4},     // second layer
        {3, 0, 3, 8, 8, 2, 32, 32},     // never fewer than two words
        {0, 0, 6, 5, 8, 128, 1, 4},     // grid below one tile along x: still one tile
        {2, 0, 8, 7, 7, 128, 1, 1},     // local level 2 of a 128 world
    };
    for (const Case& c : cases) {
        CellMap map("m", c.level, c.depth, c.tileBits, c.xBits, c.zBits);
        EXPECT_EQ(map.getTileWords(), c.tileWords) << c.level << c.depth << c.tileBits;
        EXPECT_EQ(map.getTilesX(), c.tilesX);
        EXPECT_EQ(map.getTilesZ(), c.tilesZ);
    }
}

TEST(CellMapTest, PixelsAddressTheirTileAndBits)
{
    pathtest::GridScope grid(8, 8);
    CellMap map("m", 0, 2, 6, 8, 8);
    // Equal corners stand for the whole map, so tile(1) has words of its own when it is read
    // directly below.
    map.unPack(MapPos{}, MapPos{});
    map.setPixel(MapPos{65, 0, 2}, 9);
    map.setPixel(MapPos{66, 0, 2}, 15);
    EXPECT_EQ(map.getPixel(MapPos{65, 0, 2}), 9u);
    EXPECT_EQ(map.getPixel(MapPos{66, 0, 2}), 15u);
    EXPECT_EQ(map.getPixel(MapPos{64, 0, 2}), 0u);
    // Tile 1 of row 0, pixel 1 + 2 * 64 at four bits: word 16, shift 4.
    EXPECT_EQ(map.tile(1)[(129 * 4) / 32], (9u << 4) | (15u << 8));
    EXPECT_EQ(map.getPixel(MapPos{-1, 0, 0}), 0u);
    map.setPixel(MapPos{256, 0, 0}, 3); // outside: ignored
}

// Level 2 drops the two low bits of a position: (2, 3) writes pixel (0, 0), which answers for x
// and z from 0 to 3, while x = 4 belongs to the next pixel.
TEST(CellMapTest, CoarseLevelsShareOnePixelPerSide)
{
    CellMap map("m", 2, 0, 8, 10, 10);
    map.unPack(MapPos{}, MapPos{});
    map.setPixel(MapPos{2, 0, 3}, 1);
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z)
            EXPECT_EQ(map.getPixel(MapPos{x, 0, z}), 1u);
    EXPECT_EQ(map.getPixel(MapPos{4, 0, 0}), 0u);
}

// orPixel() returns the earlier value and keeps the larger of the two: 2 followed by 1 stays 2,
// where a bitwise or would give 3.
TEST(CellMapTest, OrPixelWritesOnlyGreaterValues)
{
    CellMap map("m", 0, 1, 6, 7, 7);
    map.unPack(MapPos{}, MapPos{});
    EXPECT_EQ(map.orPixel(MapPos{3, 0, 3}, 2), 0u);
    EXPECT_EQ(map.orPixel(MapPos{3, 0, 3}, 1), 2u);
    EXPECT_EQ(map.getPixel(MapPos{3, 0, 3}), 2u);
    EXPECT_EQ(map.orPixel(MapPos{3, 0, 3}, 3), 2u);
    EXPECT_EQ(map.getPixel(MapPos{3, 0, 3}), 3u);
}

// A full 3 x 3 brush centred on (0, 127) spans x from -1 to 1 and z from 126 to 128. The 128 x 128
// grid keeps x 0 and 1 and z 126 and 127, so 2 * 2 = 4 pixels are set.
TEST(CellMapTest, BlobsCentreTheBrushAndSkipCellsOutsideTheGrid)
{
    pathtest::GridScope grid(7, 7);
    CellMap map("m", 0, 0, 6, 7, 7);
    map.unPack(MapPos{}, MapPos{});
    Brush brush(3, 3);
    for (unsigned i = 0; i < 9; ++i)
        brush.bits.setBit(i);
    map.setBlob(0, 127, 1, brush);
    int set = 0;
    for (unsigned v : pixels(map))
        set += static_cast<int>(v);
    EXPECT_EQ(set, 4);
    EXPECT_EQ(map.getPixel(MapPos{1, 0, 126}), 1u);
    EXPECT_EQ(map.getPixel(MapPos{0, 0, 127}), 1u);
    map.orBlob(10, 10, 1, brush);
    EXPECT_EQ(map.getPixel(MapPos{9, 0, 11}), 1u);
}

TEST(CellMapTest, UnPackWrapsAndPackSharesUniformTilesAgain)
{
    CellMap map("m", 0, 0, 6, 9, 6); // 8 x 1 tiles
    // A range from tile 5 to tile 2 wraps past the last tile and includes both ends: 5, 6, 7, 0, 1
    // and 2 become private, 3 and 4 stay on fill 0.
    map.unPack(MapPos{5 << 6, 0, 0}, MapPos{2 << 6, 0, 0});
    std::vector<int> ids;
    for (int s = 0; s < map.slotCount(); ++s)
        ids.push_back(map.getSpecialCellId(map.tile(s)));
    EXPECT_EQ(ids, (std::vector<int>{-1, -1, -1, 0, 0, -1, -1, -1}));

    map.unPack(MapPos{}, MapPos{});
    for (int s = 0; s < map.slotCount(); ++s)
        EXPECT_EQ(map.getSpecialCellId(map.tile(s)), -1);
    for (int x = 64; x < 128; ++x)
        for (int z = 0; z < 64; ++z)
            map.setPixel(MapPos{x, 0, z}, 1);
    map.setPixel(MapPos{130, 0, 0}, 1);
    // Packing goes by content: tile 0 is all zeros and returns to fill 0, tile 1 is all ones and
    // takes fill 1, and tile 2 has a single pixel set and must stay private.
    map.pack(MapPos{}, MapPos{});
    EXPECT_EQ(map.getSpecialCellId(map.tile(0)), 0);
    EXPECT_EQ(map.getSpecialCellId(map.tile(1)), 1);
    EXPECT_EQ(map.getSpecialCellId(map.tile(2)), -1);
    EXPECT_EQ(map.getPixel(MapPos{100, 0, 5}), 1u);
}

// A map starts with two fills, id 0 for zeros and id 1 for ones, so the added one gets id 2.
TEST(CellMapTest, SpecialCellsAreFoundByContentAndFirstWord)
{
    CellMap map("m", 0, 0, 6, 7, 7);
    map.addSpecialCell(0x55555555u);
    EXPECT_EQ(map.getSpecialCellCount(), 3);
    std::vector<std::uint32_t> words(map.getTileWords(), 0x55555555u);
    EXPECT_EQ(map.getSpecialCellId(map.getSpecialCell(words.data())), 2);
    // The first word still matches a fill but the tile as a whole does not, so the caller's own
    // pointer comes back. The lookup by fill word returns null instead when it finds nothing.
    words[1] = 0;
    EXPECT_EQ(map.getSpecialCell(words.data()), words.data());
    EXPECT_EQ(map.getSpecialCellId(map.getSpecialCell(0xFFFFFFFFu)), 1);
    EXPECT_EQ(map.getSpecialCell(7u), nullptr);
}

// gtest builds the fixture anew for each test, so files is set up and torn down around each of
// them.
class CellMapFileTest : public ::testing::Test {
protected:
    pathtest::FileScope files;
};

// The file holds five header words, the number of fills, the fill words and then one id per tile,
// with a private tile's 128 words directly after its id. With two fills the ids begin at byte 20 +
// 4 + 8 = 32.
TEST_F(CellMapFileTest, RawFileRoundTripsSharedAndPrivateTiles)
{
    CellMap map("lvl", 0, 0, 6, 7, 7); // 2 x 2 tiles
    {
        // The comma operator saves first and reads the file afterwards.
        const std::string empty = (map.saveRawFile(std::string()), TempDir::get("lvl.raw"));
        ASSERT_EQ(empty.size(), 24u + 8u + 4u * 4u);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(u32At(empty, 32 + 4 * s), 0u);
    }
    map.unPack(MapPos{}, MapPos{});
    map.setPixel(MapPos{3, 0, 70}, 1);
    for (int x = 64; x < 128; ++x)
        for (int z = 0; z < 64; ++z)
            map.setPixel(MapPos{x, 0, z}, 1);
    // Tiles 0 and 1 are private in memory but uniform, and the file still records them as ids 0
    // and 1, so saving needs no pack() beforehand.
    ASSERT_TRUE(map.saveRawFile(std::string()));
    const std::string bytes = TempDir::get("lvl.raw");
    EXPECT_EQ(u32At(bytes, 0), 1u);
    EXPECT_EQ(u32At(bytes, 8), 6u);
    EXPECT_EQ(u32At(bytes, 20), 2u);
    EXPECT_EQ(u32At(bytes, 32), 0u);
    EXPECT_EQ(u32At(bytes, 36), 1u);
    EXPECT_EQ(u32At(bytes, 40), 0xFFFFFFFFu);
    // Pixel (3, 6) of tile 2: bit 3 + 6 * 64 = 387, word 12.
    EXPECT_EQ(u32At(bytes, 44 + 12 * 4), 1u << 3);

    CellMap loaded("lvl", 0, 0, 6, 7, 7);
    ASSERT_TRUE(loaded.loadRawFile(std::string()));
    EXPECT_EQ(pixels(loaded), pixels(map));
    EXPECT_EQ(loaded.getSpecialCellId(loaded.tile(1)), 1);
}

// A load succeeds as a whole or changes nothing. Each case starts from a map with one pixel set;
// after a refusal its pixels and its two fills must be as before, even if the bad part comes late
// in the file.
TEST_F(CellMapFileTest, RefusedRawFilesLeaveTheMapUnchanged)
{
    const int slots = 4;
    // The header words are the tile counts along x and z as powers of two, the tile bits, the
    // level and the depth.
    auto header = [](int xt, int level) {
        return le32(xt) + le32(1) + le32(6) + le32(level) + le32(0);
    };
    std::string privateTile = le32(0xFFFFFFFFu);
    for (int i = 0; i < 128; ++i)
        privateTile += le32(0x0F0F0F0Fu);
    const std::string good = header(1, 0) + le32(2) + le32(0) + le32(~0u) + privateTile + le32(1) + le32(0) + le32(0);
    // The bad ids are 2, one past the last of two fills, and -2, since only -1 marks a private
    // tile. The count of 7 comes with bytes enough for its fills and four ids, so the length alone
    // does not give it away.
    struct Case {
        const char* what;
        std::string file;
        bool loads;
    } cases[] = {
        {"good", good, true},
        {"short", good.substr(0, good.size() - 1), false},
        {"short tile", good.substr(0, 32 + 100), false},
        {"other level", header(1, 1) + good.substr(20), false},
        {"other grid", header(2, 0) + good.substr(20), false},
        {"bad id", header(1, 0) + le32(2) + le32(0) + le32(~0u) + le32(2) + le32(0) + le32(0) + le32(0), false},
        {"negative id", header(1, 0) + le32(2) + le32(0) + le32(~0u) + le32(0xFFFFFFFEu) + le32(0) + le32(0) + le32(0),
         false},
        {"huge count", header(1, 0) + le32(slots + 3) + std::string(4 * (slots + 3), '\0') + std::string(16, '\0'),
         false},
        {"header only", header(1, 0), false},
    };
    for (const Case& c : cases) {
        CellMap map("lvl", 0, 0, 6, 7, 7);
        map.unPack(MapPos{}, MapPos{0, 0, 0});
        map.setPixel(MapPos{5, 0, 5}, 1);
        const std::vector<unsigned> before = pixels(map);
        TempDir::put("lvl.raw", c.file);
        EXPECT_EQ(map.loadRawFile(std::string()), c.loads) << c.what;
        if (c.loads) {
            // 0x0F0F0F0F has bits 0 to 3 set and 4 to 7 clear, so pixel 0 reads 1 and pixel 4
            // reads 0. Position (64, 0) lies in slot 1, which uses fill 1.
            EXPECT_EQ(map.getPixel(MapPos{0, 0, 0}), 1u) << c.what;
            EXPECT_EQ(map.getPixel(MapPos{4, 0, 0}), 0u) << c.what;
            EXPECT_EQ(map.getPixel(MapPos{64, 0, 0}), 1u) << c.what;
        } else {
            EXPECT_EQ(pixels(map), before) << c.what;
            EXPECT_EQ(map.getSpecialCellCount(), 2) << c.what;
        }
    }
    CellMap missing("none", 0, 0, 6, 7, 7);
    EXPECT_FALSE(missing.loadRawFile(std::string()));
    // Here 5 - 6 = -1 differs from the 1 in the header, so the file of a larger grid is refused.
    CellMap smaller("lvl", 0, 0, 6, 5, 5);
    TempDir::put("lvl.raw", good);
    EXPECT_FALSE(smaller.loadRawFile(std::string()));
}

// A grid smaller than one tile: the one tile holds the grid in its corner;
// outside the grid reads 0 and takes no writes; both files cover the grid.
TEST_F(CellMapFileTest, AGridBelowOneTileKeepsItsPixelsInOneTile)
{
    pathtest::GridScope grid(7, 7);
    // The tile has 64 x 64 pixels of four units a side, but the 128 units of the grid fill only 32
    // x 32 of them. The header's -1 is 7 - 8, and x = 200 is pixel 50, inside the tile but past
    // the grid's last pixel, 31.
    CellMap map("small", 2, 0, 8, 7, 7);
    map.unPack(MapPos{}, MapPos{});
    for (int x = 0; x < 128; ++x)
        map.setPixel(MapPos{x, 0, 60}, 1);
    map.setPixel(MapPos{200, 0, 8}, 1); // outside the grid, inside the tile
    EXPECT_EQ(map.getPixel(MapPos{127, 0, 63}), 1u);
    EXPECT_EQ(map.getPixel(MapPos{64, 0, 64}), 0u);
    EXPECT_EQ(map.getPixel(MapPos{200, 0, 8}), 0u);
    EXPECT_EQ(map.getPixel(MapPos{128, 0, 60}), 0u);
    EXPECT_EQ(map.imageWidth(), 32);
    EXPECT_EQ(map.imageHeight(), 32);

    ASSERT_TRUE(map.saveRawFile(std::string()));
    const std::string bytes = TempDir::get("small.raw");
    // Header -1 -1 8 2 0, two fills, one private tile of 128 words.
    ASSERT_EQ(bytes.size(), 20u + 4u + 8u + 4u + 128u * 4u);
    EXPECT_EQ(u32At(bytes, 0), 0xFFFFFFFFu);
    EXPECT_EQ(u32At(bytes, 4), 0xFFFFFFFFu);
    EXPECT_EQ(u32At(bytes, 32), 0xFFFFFFFFu);
    // Row 15 of the tile's 64 pixels, pixels 0..31: words 30 (all) and 31 (none).
    EXPECT_EQ(u32At(bytes, 36 + 30 * 4), 0xFFFFFFFFu);
    EXPECT_EQ(u32At(bytes, 36 + 31 * 4), 0u);
    CellMap loaded("small", 2, 0, 8, 7, 7);
    ASSERT_TRUE(loaded.loadRawFile(std::string()));
    EXPECT_EQ(pixels(loaded), pixels(map));

    ASSERT_TRUE(map.save8BitRawFile(std::string()));
    std::string image = TempDir::get("small8bit.raw");
    ASSERT_EQ(image.size(), 32u * 32u);
    // The image has rows of 32 bytes, not the tile's 64. z = 60 falls in row 60 / 4 = 15, so that
    // row ends in 255 and row 16 begins with 0.
    EXPECT_EQ(static_cast<unsigned char>(image[15 * 32 + 31]), 255);
    EXPECT_EQ(static_cast<unsigned char>(image[16 * 32]), 0);
    image[0] = static_cast<char>(255);
    TempDir::put("small8bit.raw", image);
    ASSERT_TRUE(loaded.load8BitRawFile(std::string()));
    EXPECT_EQ(loaded.getPixel(MapPos{3, 0, 3}), 1u);
    EXPECT_EQ(loaded.getPixel(MapPos{4, 0, 4}), 0u);
}

// Saving spreads the pixel range over 0 to 255: a one-bit 1 becomes 255, a four-bit 3 becomes 3 *
// 17 = 51 and a two-bit 2 becomes 2 * 85 = 170. When a one-bit map is loaded, 128 gives 1 and 127
// gives 0.
TEST_F(CellMapFileTest, ByteImagesScaleAndShiftPixelValues)
{
    CellMap one("a", 0, 0, 6, 6, 6);
    one.unPack(MapPos{}, MapPos{});
    one.setPixel(MapPos{1, 0, 0}, 1);
    ASSERT_TRUE(one.save8BitRawFile(std::string()));
    std::string image = TempDir::get("a8bit.raw");
    ASSERT_EQ(image.size(), 64u * 64u);
    EXPECT_EQ(static_cast<unsigned char>(image[0]), 0);
    EXPECT_EQ(static_cast<unsigned char>(image[1]), 255);

    image[0] = static_cast<char>(128);
    image[1] = static_cast<char>(127);
    TempDir::put("a8bit.raw", image);
    ASSERT_TRUE(one.load8BitRawFile(std::string()));
    EXPECT_EQ(one.getPixel(MapPos{0, 0, 0}), 1u);
    EXPECT_EQ(one.getPixel(MapPos{1, 0, 0}), 0u);

    CellMap four("b", 1, 2, 7, 7, 7);
    four.unPack(MapPos{}, MapPos{});
    four.setPixel(MapPos{2, 0, 2}, 3);
    ASSERT_TRUE(four.save8BitRawFile(std::string()));
    image = TempDir::get("b8bit.raw");
    ASSERT_EQ(image.size(), 64u * 64u);
    EXPECT_EQ(static_cast<unsigned char>(image[1 + 64]), 51);
    CellMap two("c", 0, 1, 6, 6, 6);
    two.unPack(MapPos{}, MapPos{});
    two.setPixel(MapPos{0, 0, 0}, 2);
    ASSERT_TRUE(two.save8BitRawFile(std::string()));
    EXPECT_EQ(static_cast<unsigned char>(TempDir::get("c8bit.raw")[0]), 170);
}

// The size must match exactly: one byte less, one more and an empty file all fail. The bytes are
// 0xFF, so a pixel loaded by mistake would read 1.
TEST_F(CellMapFileTest, ByteImagesOfAnotherSizeAreRefused)
{
    for (std::size_t size : {64u * 64u - 1u, 64u * 64u + 1u, 0u}) {
        CellMap map("a", 0, 0, 6, 6, 6);
        TempDir::put("a8bit.raw", std::string(size, '\xff'));
        EXPECT_FALSE(map.load8BitRawFile(std::string())) << size;
        EXPECT_EQ(map.getPixel(MapPos{0, 0, 0}), 0u);
        EXPECT_EQ(map.getSpecialCellId(map.tile(0)), 0) << "still shared";
    }
}

TEST(CellMapStreamTest, StreamRoundTrip)
{
    CellMap map("s", 0, 1, 6, 7, 6);
    map.unPack(MapPos{}, MapPos{});
    map.setPixel(MapPos{70, 0, 3}, 2);
    vorn::mox2::io::MemStream memory;
    vorn::mox2::io::INonlinearStream* stream = static_cast<vorn::mox2::io::IMemStream*>(&memory);
    ASSERT_TRUE(map.saveRawFile(stream));
    // Saving leaves the position behind the data, so the stream goes back to its start before the
    // load.
    stream->seek(vorn::mox2::io::SOBegin, 0);
    CellMap loaded("s", 0, 1, 6, 7, 6);
    ASSERT_TRUE(loaded.loadRawFile(stream));
    EXPECT_EQ(pixels(loaded), pixels(map));
}

// The searches read the blocked bits instead of the pixels: they must agree
// everywhere (beyond the grid too) after every kind of change.
TEST(CellMapBlockedTest, BlockedBitsFollowEveryChangeOfThePixels)
{
    struct Case {
        int level, depth, tileBits, xBits, zBits;
    } cases[] = {
        {0, 0, 6, 8, 7},  // local level 0
        {2, 0, 8, 8, 8},  // local level 2
        {1, 1, 6, 7, 7},  // two bits a pixel
        {3, 0, 2, 6, 6},  // tiles smaller than a pixel
        {0, 0, 6, 5, 4},  // a grid below one tile
        {2, 0, 8, 1, 1},  // a grid below one pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.depth << " " << c.tileBits << " " << c.xBits);
        CellMap map("b", c.level, c.depth, c.tileBits, c.xBits, c.zBits);
        const int w = 1 << c.xBits, h = 1 << c.zBits;
        // Compares two readings of the same map, so it needs no record of what was written. The
        // margin of 2 covers positions outside the grid, where both must report nothing. A failed
        // ASSERT leaves only the lambda, and the test goes on.
        auto expectAgreement = [&] {
            const CellMap::Blocked& blocked = map.blocked();
            for (int z = -2; z < h + 2; ++z)
                for (int x = -2; x < w + 2; ++x)
                    ASSERT_EQ(blocked.at(x, z), map.pixel(x, z) != 0) << x << " " << z;
        };
        expectAgreement();
        // Written into the shared uniform tile first, then into own tiles.
        map.setPixel(MapPos{1, 0, 0}, 1);
        expectAgreement();
        map.unPack(MapPos{}, MapPos{});
        // Scatters the values 1 and 2: with two bits a pixel, 2 has its low bit clear and must
        // still count as blocked.
        for (int z = 0; z < h; z += 3)
            for (int x = z % 5; x < w; x += 7)
                map.setPixel(MapPos{x, 0, z}, 1u + static_cast<unsigned>(x % 2));
        expectAgreement();
        map.setPixel(MapPos{w - 1, 0, h - 1}, 1);
        map.orPixel(MapPos{0, 0, h - 1}, 1);
        expectAgreement();
        // Clearing a pixel must clear its blocked bit as well.
        map.setPixel(MapPos{w - 1, 0, h - 1}, 0);
        expectAgreement();
        // A loaded file replaces every tile.
        CellMap other("b", c.level, c.depth, c.tileBits, c.xBits, c.zBits);
        other.unPack(MapPos{}, MapPos{});
        other.setPixel(MapPos{w / 2, 0, h / 2}, 1);
        vorn::mox2::io::MemStream memory;
        vorn::mox2::io::INonlinearStream* stream = static_cast<vorn::mox2::io::IMemStream*>(&memory);
        ASSERT_TRUE(other.saveRawFile(stream));
        stream->seek(vorn::mox2::io::SOBegin, 0);
        // The load changes pixels without a setPixel() call on this map, and the blocked bits must
        // follow that too.
        ASSERT_TRUE(map.loadRawFile(stream));
        expectAgreement();
    }
}

} // namespace
