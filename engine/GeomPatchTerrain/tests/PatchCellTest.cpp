// Cell meshes, their stream form, lightmap records and the cell cache.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "engine/GeomPatchTerrain/PatchCell.h"
#include "engine/GeomPatchTerrain/TriangleLists.h"
#include "io/streams/MemStream.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

// The part above the low byte is 1, 2, 4 or 8, and its power of two is the level: 1030 >> 8 = 4 is
// level 2. The low byte tells how the edges are stitched; 257 is level 0 beside a coarser right
// neighbour. Not every combination is valid: 260 is refused as no table code.
const int kCodes[] = {256,  257,  258,  259,  512,  513,  514,  515,  516,  518,  520,  521,  524,
                      1024, 1025, 1026, 1027, 1028, 1030, 1032, 1033, 1036, 2048, 2052, 2056, 2060};

// Little-endian fields as the level data holds them.
struct Bytes {
    std::string data;
    // Shifting gives the lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0,
    // 0. Returning the object lets a whole record be written as one chain.
    Bytes& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<char>(v >> (8 * i)));
        return *this;
    }
    Bytes& u16(std::uint16_t v)
    {
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>(v >> 8));
        return *this;
    }
};

struct Stream {
    io::MemStream* s = new io::MemStream();
    explicit Stream(const std::string& bytes = {})
    {
        s->write(bytes.data(), static_cast<unsigned>(bytes.size()));
        // Writing leaves the position at the end, so it goes back to the start for the reader
        // under test.
        s->seek(io::SOBegin, 0);
    }
    ~Stream() { s->release(); }
    io::IStream* operator()() const { return static_cast<io::IMemStream*>(s); }
    std::string bytes() const
    {
        return std::string(static_cast<const char*>(s->getPtr()), s->getSize());
    }
};

// Twice the area a triangle list covers, in fine squares: a cell is
// covered once exactly when it adds up to 2 N^2 with no flat triangle.
long doubleArea(const std::vector<std::uint16_t>& list, int n, bool& degenerate)
{
    long sum = 0;
    degenerate = false;
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        const int side = n + 1;
        const int x0 = list[i] % side, z0 = list[i] / side;
        const int x1 = list[i + 1] % side, z1 = list[i + 1] / side;
        const int x2 = list[i + 2] % side, z2 = list[i + 2] / side;
        // This is twice the signed area. For n = 32 the triangle 0, 33, 34 has the corners (0, 0),
        // (0, 1) and (1, 1) and gives 0 * 1 - 1 * 1 = -1, which counts as 1; 32 * 32 squares of
        // two such triangles add up to 2048. The sign is dropped, so winding is not checked.
        const long cross = static_cast<long>(x1 - x0) * (z2 - z0) - static_cast<long>(x2 - x0) * (z1 - z0);
        degenerate |= cross == 0;
        sum += cross < 0 ? -cross : cross;
    }
    return sum;
}

TEST(PatchCellGeometries, EveryCodeCoversItsCellOnceWithWholeTriangles)
{
    for (int n : {16, 32, 64, 96}) {
        for (int code : kCodes) {
            SCOPED_TRACE(testing::Message() << "N " << n << " code " << code);
            const std::vector<std::uint16_t> list = PatchCellGeometry::createPatchIndices(code, n);
            ASSERT_EQ(list.size() % 3, 0u);
            bool degenerate = false;
            EXPECT_EQ(doubleArea(list, n, degenerate), 2L * n * n);
            EXPECT_FALSE(degenerate);

            PatchCellGeometry mesh;
            ASSERT_TRUE(mesh.init(code, n));
            const std::uint16_t *positions = nullptr, *indices = nullptr;
            const int vertices = mesh.getVertexPositions(positions);
            const int count = mesh.getIndices(indices);
            EXPECT_EQ(static_cast<std::size_t>(count), list.size()) << "the reordering keeps every triangle";
            std::set<std::uint16_t> distinct(list.begin(), list.end());
            // Grid points that no triangle uses are left out of the mesh, so its vertex count can
            // be far below (N + 1)^2.
            EXPECT_EQ(static_cast<std::size_t>(vertices), distinct.size());
            for (int i = 0; i < count; ++i)
                ASSERT_LT(indices[i], vertices);
            // The packed position of each mesh vertex is the grid point it came from.
            for (int i = 0; i < count; ++i) {
                const int grid = list[static_cast<std::size_t>(i)];
                // Entry i of the mesh must lead back to entry i of the raw list: vertices may be
                // renumbered, but triangles keep their order and corners.
                EXPECT_EQ(positions[indices[i]], packCellVertex(grid % (n + 1), grid / (n + 1)));
            }
            int maxVertices = 0, maxIndexes = 0;
            const int level = __builtin_ctz(static_cast<unsigned>(code >> 8));
            PatchCellGeometry::calcMaxVertexAndIndexCount(n, level, maxVertices, maxIndexes);
            EXPECT_LE(vertices, maxVertices);
            EXPECT_LE(count, maxIndexes);
        }
    }
}

TEST(PatchCellGeometries, CountsDiagonalsAndStitches)
{
    EXPECT_EQ(PatchCellGeometry::createPatchIndices(256, 32).size(), 3u * 2048);
    // Level 3 steps over 8 fine squares at a time: 32 / 8 = 4 a side makes 16 squares of two
    // triangles and 5 * 5 = 25 vertices, against 33 * 33 = 1089 at level 0.
    EXPECT_EQ(PatchCellGeometry::createPatchIndices(2048, 32).size(), 3u * 32);
    PatchCellGeometry fine, coarse;
    const std::uint16_t* p = nullptr;
    fine.init(256, 32);
    coarse.init(2048, 32);
    EXPECT_EQ(fine.getVertexPositions(p), 1089);
    EXPECT_EQ(coarse.getVertexPositions(p), 25);
    // 31 x 31 squares, two runs of 16 stitches of 3, less the two corner triangles.
    EXPECT_EQ(PatchCellGeometry::createPatchIndices(259, 32).size(), 3u * (31 * 31 * 2 + 48 + 48 - 2));

    // A coarser right neighbour: no right-edge vertex on an odd row.
    for (std::uint16_t g : PatchCellGeometry::createPatchIndices(257, 32))
        if (g % 33 == 32) {
            // The coarser neighbour has no vertex on odd rows, so one here would meet no partner
            // and could open a crack along the edge.
            EXPECT_EQ(g / 33 % 2, 0) << "row " << g / 33;
        }

    // Square (0, 0) is cut from its top-left to its bottom-right corner,
    // square (1, 0) the other way.
    const std::vector<std::uint16_t> list = PatchCellGeometry::createPatchIndices(256, 32);
    const std::vector<std::uint16_t> first(list.begin(), list.begin() + 12);
    EXPECT_EQ(first, (std::vector<std::uint16_t>{0, 33, 34, 34, 1, 0, 1, 34, 2, 34, 35, 2}));
}

TEST(PatchCellGeometries, CellSizesTheMeshesCannotStitchAreRefused)
{
    // 8, 24 and 40 are no multiples of 16, but 112 and 128 are, so that rule alone does not decide
    // what is accepted. A refused init has to leave a mesh that hands out no indexes.
    for (int n : {0, -16, 8, 24, 40, 112, 128}) {
        SCOPED_TRACE(n);
        PatchCellGeometry mesh;
        EXPECT_FALSE(mesh.init(256, n));
        const std::uint16_t* p = nullptr;
        EXPECT_EQ(mesh.getIndices(p), 0);
    }
    EXPECT_TRUE(PatchCellGeometry::createPatchIndices(260, 32).empty()) << "not a table code";
}

TEST(PatchCellGeometries, StreamFormRoundTripsAndRefusesWhatItCannotHold)
{
    PatchCellGeometry mesh;
    ASSERT_TRUE(mesh.init(1030, 32));
    Stream out;
    mesh.write(out());
    const std::uint16_t *positions = nullptr, *indices = nullptr;
    const int v = mesh.getVertexPositions(positions);
    const int i = mesh.getIndices(indices);
    Bytes expected;
    // The code and the two counts are 32-bit fields; the packed positions and then the indexes
    // follow in 16 bits each.
    expected.u32(1030).u32(static_cast<std::uint32_t>(v)).u32(static_cast<std::uint32_t>(i));
    for (int k = 0; k < v; ++k)
        expected.u16(positions[k]);
    for (int k = 0; k < i; ++k)
        expected.u16(indices[k]);
    ASSERT_EQ(out.bytes(), expected.data);

    Stream in(expected.data);
    PatchCellGeometry copy;
    ASSERT_TRUE(copy.read(in()));
    EXPECT_EQ(copy.getCode(), 1030);
    const std::uint16_t* copied = nullptr;
    EXPECT_EQ(copy.getIndices(copied), i);

    struct Bad {
        const char* what;
        std::string bytes;
    };
    // The header takes 12 bytes, so 10 cut it off. The huge counts would be -1 as signed values
    // and their byte sizes overflow 32 bits, so they have to be measured against what the stream
    // holds. With two vertices the highest valid index is 1.
    const Bad bad[] = {
        {"cut short", expected.data.substr(0, expected.data.size() - 1)},
        {"header only", expected.data.substr(0, 10)},
        {"huge counts", Bytes().u32(256).u32(0xFFFFFFFFu).u32(0xFFFFFFFFu).data},
        {"index past the vertices", Bytes().u32(256).u32(2).u32(3).u16(0).u16(1).u16(0).u16(1).u16(2).data},
        {"not whole triangles", Bytes().u32(256).u32(2).u32(2).u16(0).u16(1).u16(0).u16(1).data},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        Stream s(b.bytes);
        PatchCellGeometry m;
        EXPECT_FALSE(m.read(s()));
        EXPECT_EQ(m.getIndices(copied), 0);
        EXPECT_EQ(m.getVertexPositions(copied), 0);
    }
    PatchCellGeometry none;
    EXPECT_FALSE(none.read(nullptr));
}

TEST(PatchCellGeometries, TheListLayerHandsBackTheSameTriangles)
{
    const std::uint16_t in[] = {0, 1, 2, 2, 1, 3, 9};
    PrimitiveGroup* groups = nullptr;
    std::uint16_t count = 0;
    SetListsOnly(true);
    ASSERT_TRUE(GenerateStrips(in, 7, &groups, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(groups[0].type, PT_LIST);
    ASSERT_EQ(groups[0].numIndices, 6u);
    EXPECT_EQ(groups[0].indices[5], 3);
    DeletePrimitiveGroups(groups);
    EXPECT_FALSE(GenerateStrips(in, 2, &groups, &count));
    // After DeletePrimitiveGroups the pointer still holds the old address, so a failed call has to
    // set it to null, or a caller could free the groups twice.
    EXPECT_EQ(groups, nullptr);
}

TEST(PatchLightmaps, RecordsLoadAndAnswerBits)
{
    // Two rows, 10 texels wide: row 0 = 4 off, 6 on; row 1 = 10 on.
    const std::uint16_t on = 1 << 13;
    // After width and height comes one 32-bit field a row, its number of runs less one: 1 for the
    // two runs of row 0, 0 for row 1. A run is 16 bits, its length with bit 13 set when on. That
    // makes 16 + 6 = 22 bytes, and the load must stop there, before the tail.
    const std::string record = Bytes().u32(10).u32(2).u32(1).u32(0).u16(4).u16(on | 6).u16(on | 10).data;
    Stream s(record + "tail");
    Patch patch;
    ASSERT_TRUE(patch.load(s()));
    EXPECT_EQ(s.s->getPosition(), record.size());
    EXPECT_EQ(patch.getLightmapWidth(), 10u);
    EXPECT_EQ(patch.getLightmapHeight(), 2u);
    struct Case {
        float u, v;
        bool bit;
    };
    // The row is v times the height: 0.4 * 2 falls in row 0, 0.5 * 2 in row 1, and 1.0 * 2 lies
    // past the last row and reads off, as do a negative and a NaN v. A u beyond the right edge
    // still gets the state of the row's last run.
    const Case cases[] = {
        {0.0f, 0.0f, false}, {0.35f, 0.2f, false}, {0.45f, 0.2f, false}, {0.55f, 0.2f, true}, {0.99f, 0.4f, true},
        {0.0f, 0.5f, true},  {1.0f, 0.0f, true},   {7.0f, 0.0f, true},  {0.0f, 1.0f, false},
        {0.0f, -0.1f, false}, {0.0f, NAN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
        EXPECT_EQ(patch.getLightmapBit(c.u, c.v), c.bit);
    }

    Stream empty(Bytes().u32(0).u32(99).data);
    Patch none;
    EXPECT_TRUE(none.load(empty()));
    EXPECT_EQ(empty.s->getPosition(), 4u) << "width 0 ends the record";
    EXPECT_FALSE(none.getLightmapBit(0.0f, 0.0f));
    EXPECT_FALSE(none.load(nullptr));
}

TEST(PatchLightmaps, CountsTheStreamCannotHoldAreRefused)
{
    // In turn: no height; a height whose row table of 0x40000000 * 4 bytes wraps to 0 in 32 bits;
    // a run count of 0xFFFFFFFF + 1, which wraps to 0 too; and rows that ask for 1 + 2 runs where
    // two are stored.
    const std::string bad[] = {
        Bytes().u32(10).data,
        Bytes().u32(10).u32(0x40000000u).data,
        Bytes().u32(10).u32(1).u32(0xFFFFFFFFu).u16(1).data,
        Bytes().u32(10).u32(2).u32(0).u32(1).u16(1).u16(2).data,
    };
    for (const std::string& bytes : bad) {
        Stream s(bytes);
        Patch patch;
        // The patch starts with a 4 by 4 map, so the checks below show that a failed load clears
        // the old one.
        patch.initLightmapBits(4, 4);
        EXPECT_FALSE(patch.load(s()));
        EXPECT_EQ(patch.getLightmapHeight(), 0u);
        EXPECT_FALSE(patch.getLightmapBit(0.5f, 0.5f));
    }
}

TEST(PatchCellCaches, RecentlyUsedBlocksStayWithTheirCellsAndTheCacheGrows)
{
    PatchCellCache cache(32, 2, 0);
    EXPECT_EQ(cache.getFrameIndex(), 6u);
    PatchCell a, b, c;
    PatchCellBlock* first = cache.getCellBlock(a, 0, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(a.cacheBlocks[0], first);
    EXPECT_EQ(cache.getCellBlock(a, 0, 0, 0), first) << "same place, same block";
    PatchCellBlock* second = cache.getCellBlock(b, 1, 0, 0);
    EXPECT_NE(second, first);
    // Both blocks were used this frame: a third cell makes the cache grow.
    PatchCellBlock* third = cache.getCellBlock(c, 2, 0, 0);
    EXPECT_EQ(cache.getBlockCount(), 3u);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_FALSE(first->implement(nullptr, 0, 0, 0, 1.0f, 1.0f)) << "no buffers on the server";

    // Six frames later, b's block is taken from it for a new place.
    for (int i = 0; i < 6; ++i)
        cache.advanceFrame();
    // Asking for a and c again marks their blocks as used in this frame, which leaves b's as the
    // one stale block when d needs a place.
    cache.getCellBlock(a, 0, 0, 0);
    cache.getCellBlock(c, 2, 0, 0);
    PatchCell d;
    EXPECT_EQ(cache.getCellBlock(d, 3, 0, 0), second);
    // The former owner's pointer has to be cleared, or b would go on using a block that now
    // belongs to d.
    EXPECT_EQ(b.cacheBlocks[0], nullptr);
    EXPECT_EQ(second->getCell(), &d);
    EXPECT_EQ(cache.getBlockCount(), 3u);
    EXPECT_EQ(cache.getCellBlock(d, 3, 0, 4), nullptr);
}

} // namespace
