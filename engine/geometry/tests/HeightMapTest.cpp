#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "io/tests/ArchiveWriter.h"
#include "GeometryTestSupport.h"
#include "RayOracle.h"
#include "core/tests/TempDir.h"
#include "engine/geometry/terrain/HeightMap.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

namespace {

using namespace geomtest;
using fixture::FlatArchiveWriter;

// Raw height files as the level tools write them: rows of increasing z,
// samples of increasing x; 16-bit samples little-endian.
std::string raw16(const std::vector<std::uint16_t>& samples)
{
    std::string out;
    for (std::uint16_t s : samples) {
        out.push_back(static_cast<char>(s & 0xFF));
        out.push_back(static_cast<char>(s >> 8));
    }
    return out;
}

std::string raw8(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A brush of any shape, as the deformations read it.
class BrushMap : public IHeightMap {
public:
    BrushMap(int width, int depth, std::vector<std::uint16_t> data)
        : m_width(width), m_depth(depth), m_data(std::move(data))
    {
    }
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    void clear() override {}
    bool intersectRay(const Vec3&, const Vec3&, const Vec3&, Vec3&) override { return false; }
    int getSizeX() const override { return m_width; }
    int getSizeZ() const override { return m_depth; }
    int getHeight(int x, int z) const override { return m_data[z * m_width + x]; }
    const std::uint16_t* getDataPtr() const override { return m_data.data(); }

private:
    int m_width, m_depth;
    std::vector<std::uint16_t> m_data;
};

struct HeightMaps : ::testing::Test {
    TempDir dir;
    ScopedFileManager files;
    HeightMap map;

    HeightMaps() { registerGeometryClasses(); }
    // A side x side map of the given 16-bit samples, loaded through a file.
    void loadSamples(int side, const std::vector<std::uint16_t>& samples)
    {
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(side * side));
        TempDir::put("maps/fixture.raw", raw16(samples));
        ASSERT_TRUE(map.load("maps/fixture"));
    }
    void loadFlat(int side, std::uint16_t value) { loadSamples(side, std::vector<std::uint16_t>(side * side, value)); }
    // Ray i walked against testing every triangle: the same answer, and the
    // same point where it hits (its height too when asked); whether it hits.
    bool walksAsTheOracle(const Vec3& start, const Vec3& dir, int i, bool height)
    {
        Vec3 walked, expected;
        const bool hitWalk = map.intersectRay(start, start + dir, dir, walked);
        const bool hitOracle = oracleRay(map, start, dir, expected);
        EXPECT_EQ(hitWalk, hitOracle) << i;
        if (hitWalk && hitOracle) {
            EXPECT_NEAR(walked.x, expected.x, 2e-2f) << i;
            if (height) {
                EXPECT_NEAR(walked.y, expected.y, 1.0f) << i;
            }
            EXPECT_NEAR(walked.z, expected.z, 2e-2f) << i;
        }
        return hitOracle;
    }
    std::vector<std::uint16_t> samples() const
    {
        return std::vector<std::uint16_t>(map.getDataPtr(), map.getDataPtr() + map.getSizeX() * map.getSizeZ());
    }
};

TEST_F(HeightMaps, FileSizeDecidesSideAndDepth)
{
    struct Case {
        std::string bytes;
        int side;
        std::uint16_t first;
    };
    const Case cases[] = {
        {"\x05", 1, 0x0500},
        {"\x34\x12", 1, 0x1234},
        {"\x01\x02\x03", 0, 0},
        {"\x01\x02\x03\x04", 2, 0x0100},
        {raw16({0x0102, 0x0304, 0x0506, 0xFFFE}), 2, 0x0102},
        {std::string(16, '\x07'), 4, 0x0700},
        {std::string(24, '\x07'), 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        TempDir::put("maps/m.raw", c.bytes);
        EXPECT_EQ(map.load("maps/m"), c.side != 0);
        EXPECT_EQ(map.getSizeX(), c.side);
        EXPECT_EQ(map.getSizeZ(), c.side);
        EXPECT_EQ(map.getHeight(0, 0), c.first);
    }
    EXPECT_FALSE(map.load("maps/missing"));
    EXPECT_EQ(map.getSizeX(), 0);
}

TEST_F(HeightMaps, EightBitMapsTakeTheirLowBytesFromAMatchingDetailFile)
{
    TempDir::put("t/a.raw", raw8({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    TempDir::put("t/a_d.raw", raw8({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC,
                                    0xAD, 0xAE, 0xAF}));
    ASSERT_TRUE(map.load("t/a"));
    EXPECT_EQ(map.getHeight(0, 0), 0x01A0);
    EXPECT_EQ(map.getHeight(3, 0), 0x04A3);
    EXPECT_EQ(map.getHeight(1, 2), 0x0AA9) << "row 2, column 1";

    // A detail file of another side is ignored; the main file's side stays.
    TempDir::put("t/b.raw", raw8({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    TempDir::put("t/b_d.raw", raw8({0xA0, 0xA1, 0xA2, 0xA3}));
    ASSERT_TRUE(map.load("t/b"));
    EXPECT_EQ(map.getSizeX(), 4);
    EXPECT_EQ(map.getHeight(3, 3), 0x1000);
    EXPECT_EQ(map.getHeight(4, 0), 0x0100) << "wraps with the main file's mask";

    // A 16-bit main file never reads a detail file.
    TempDir::put("t/c.raw", raw16({0x1111, 0x2222, 0x3333, 0x4444}));
    TempDir::put("t/c_d.raw", raw8({9, 9, 9, 9}));
    ASSERT_TRUE(map.load("t/c"));
    EXPECT_EQ(map.getHeight(1, 1), 0x4444);
}

TEST_F(HeightMaps, LargestSideLoadsAndLargerFilesAreRefused)
{
    std::string bytes(2048 * 2048, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 2048) & 0xFF);
    TempDir::put("big/hm.raw", bytes);
    ASSERT_TRUE(map.load("big/hm"));
    EXPECT_EQ(map.getSizeX(), 2048);
    const std::size_t at = 1234 * 2048 + 567;
    EXPECT_EQ(map.getHeight(567, 1234), static_cast<std::uint8_t>(bytes[at]) << 8);

    // 4096 x 4096 bytes: the size of no allowed map.
    TempDir::put("big/huge.raw", "");
    std::filesystem::resize_file("big/huge.raw", 4096u * 4096u);
    EXPECT_FALSE(map.load("big/huge"));
    EXPECT_EQ(map.getSizeX(), 0);
    EXPECT_EQ(map.getDataPtr(), nullptr);
}

TEST_F(HeightMaps, MountedArchivesComeBeforeLooseFiles)
{
    TempDir::put("mod/archives/levels.mxa",
                 FlatArchiveWriter().add("levels/hm.raw", raw16({7, 8, 9, 10})).build());
    TempDir::put("levels/hm.raw", raw16({1, 2, 3, 4}));
    ASSERT_TRUE(files->addArchive("mod/Archives", "levels.mxa"));
    ASSERT_TRUE(map.load("levels/hm"));
    EXPECT_EQ(samples(), (std::vector<std::uint16_t>{7, 8, 9, 10}));
}

TEST_F(HeightMaps, ReadsWrapInBothDirections)
{
    std::vector<std::uint16_t> values(16);
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<std::uint16_t>(100 + i);
    loadSamples(4, values);
    EXPECT_EQ(map.getHeight(-1, 0), 103);
    EXPECT_EQ(map.getHeight(4, 4), 100);
    EXPECT_EQ(map.getHeight(2, -1), 114);
    EXPECT_EQ(map.getHeight(-4097, 9), 107);
}

TEST_F(HeightMaps, SavesWholeOrSplitPlanes)
{
    loadSamples(2, {0x0102, 0xA0B0, 0x00FF, 0xFF00});
    ASSERT_TRUE(map.save("out/whole", false, true));
    EXPECT_EQ(TempDir::get("out/whole.raw"), std::string("\x02\x01\xB0\xA0\xFF\x00\x00\xFF", 8));
    EXPECT_FALSE(std::filesystem::exists("out/whole_d.raw"));

    ASSERT_TRUE(map.save("out/split", true, true));
    EXPECT_EQ(TempDir::get("out/split.raw"), std::string("\x01\xA0\x00\xFF", 4));
    EXPECT_EQ(TempDir::get("out/split_d.raw"), std::string("\x02\xB0\xFF\x00", 4));
    ASSERT_TRUE(map.save("out/high", true, false));
    EXPECT_FALSE(std::filesystem::exists("out/high_d.raw"));

    // What was saved loads back to the same samples.
    HeightMap again;
    ASSERT_TRUE(again.load("out/split"));
    EXPECT_EQ(std::vector<std::uint16_t>(again.getDataPtr(), again.getDataPtr() + 4), samples());
}

TEST_F(HeightMaps, AnEmptyMapDoesNothingAndAnswersNothing)
{
    loadFlat(4, 500);
    TempDir::put("maps/bad.raw", "xyz");
    EXPECT_FALSE(map.load("maps/bad"));
    BrushMap brush(2, 2, {1, 2, 3, 4});
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(map.getDataPtr(), nullptr);
        EXPECT_EQ(map.getHeight(1, 1), 0);
        Vec3 out;
        EXPECT_FALSE(map.intersectRay(Vec3(1.5f, 900, 1.5f), Vec3(1.5f, 0, 1.5f), Vec3(0, -900, 0), out));
        map.addArea(0, 0, brush);
        map.addArea(0, 0, brush, 2.0f);
        map.subArea(0, 0, brush);
        map.subArea(0, 0, brush, 2.0f);
        map.setArea(0, 0, 3, 3, 9);
        map.setArea(0, 0, brush, 9);
        map.smoothArea(0, 0, brush, 1.0f);
        EXPECT_FALSE(map.save("out/empty", false, false));
        EXPECT_EQ(map.getSizeX(), 0);
        // The same after clear.
        loadFlat(4, 500);
        map.clear();
    }
    EXPECT_FALSE(std::filesystem::exists("out/empty.raw"));
}

TEST_F(HeightMaps, BrushesSaturateAndWrapAtTheEdges)
{
    loadFlat(4, 1000);
    BrushMap brush(2, 2, {100, 200, 300, 65535});
    // At the last column and row: the brush continues at column 0 and row 0.
    map.addArea(3.9f, 3.0f, brush);
    EXPECT_EQ(map.getHeight(3, 3), 1100);
    EXPECT_EQ(map.getHeight(0, 3), 1200);
    EXPECT_EQ(map.getHeight(3, 0), 1300);
    EXPECT_EQ(map.getHeight(0, 0), 65535) << "saturated";
    EXPECT_EQ(map.getHeight(1, 1), 1000);

    map.subArea(-1.0f, -1.0f, brush); // negative positions wrap to the last row and column
    EXPECT_EQ(map.getHeight(3, 3), 1000);
    EXPECT_EQ(map.getHeight(0, 0), 0) << "stops at 0";

    loadFlat(4, 1000);
    map.addArea(1, 1, brush, 0.5f);
    EXPECT_EQ(map.getHeight(1, 1), 1050);
    EXPECT_EQ(map.getHeight(2, 2), 1000 + 32767);
    map.subArea(1, 1, brush, 10.0f);
    EXPECT_EQ(map.getHeight(1, 1), 50);
    EXPECT_EQ(map.getHeight(2, 1), 0);
    // 65535 x 10 kept to its low 16 bits: 655350 & 0xFFFF = 65526.
    EXPECT_EQ(map.getHeight(2, 2), 0);
}

TEST_F(HeightMaps, BrushesWiderThanTheMapStayInsideIt)
{
    loadFlat(2, 10);
    std::vector<std::uint16_t> ones(5 * 3, 1);
    BrushMap wide(5, 3, ones);
    map.addArea(1, 0, wide);
    // Columns 1,0,1,0,1 and rows 0,1,0 of the 2 x 2 map.
    EXPECT_EQ(samples(), (std::vector<std::uint16_t>{10 + 4, 10 + 6, 10 + 2, 10 + 3}));

    map.setArea(1, 1, 100.0f, 7.0f, 42);
    EXPECT_EQ(samples(), (std::vector<std::uint16_t>{42, 42, 42, 42}));
    map.setArea(0, 0, 1e30f, 1e30f, 7);
    EXPECT_EQ(samples(), (std::vector<std::uint16_t>{7, 7, 7, 7}));
}

TEST_F(HeightMaps, SetAreaFillsARectangle)
{
    loadFlat(8, 0);
    map.setArea(6, 1, 3.0f, 2.0f, 70000.0f); // 70000 kept to 16 bits: 4464
    const int expectedColumns[] = {6, 7, 0};
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x) {
            const bool inRow = z == 1 || z == 2;
            const bool inColumn = std::find(std::begin(expectedColumns), std::end(expectedColumns), x) !=
                                  std::end(expectedColumns);
            EXPECT_EQ(map.getHeight(x, z), inRow && inColumn ? 4464 : 0) << x << "," << z;
        }
    // Fractional extents: counters compared as floats.
    loadFlat(8, 0);
    map.setArea(0, 0, 1.5f, 0.5f, 9);
    EXPECT_EQ(map.getHeight(0, 0), 9);
    EXPECT_EQ(map.getHeight(1, 0), 9);
    EXPECT_EQ(map.getHeight(2, 0), 0);
    EXPECT_EQ(map.getHeight(0, 1), 0);

    // setArea with a brush moves a sample toward the value by b / 65535.
    loadFlat(4, 1000);
    BrushMap brush(2, 1, {65535, 32768});
    map.setArea(0, 0, brush, 3000.0f);
    EXPECT_EQ(map.getHeight(0, 0), 3000);
    EXPECT_EQ(map.getHeight(1, 0), 2000);
}

TEST_F(HeightMaps, SmoothingReadsTheUnchangedMap)
{
    std::vector<std::uint16_t> values(16, 900);
    values[1 * 4 + 1] = 1800; // one spike at (1, 1)
    loadSamples(4, values);
    BrushMap brush(2, 1, {65535, 65535});
    map.smoothArea(1, 1, brush, 1.0f);
    // (1, 1): average 1000; (2, 1) sees the spike in the copy: also 1000.
    EXPECT_EQ(map.getHeight(1, 1), 1000);
    EXPECT_EQ(map.getHeight(2, 1), 1000);
    EXPECT_EQ(map.getHeight(3, 1), 900);
    // A zero brush value leaves its sample alone.
    BrushMap holes(1, 1, {0});
    map.smoothArea(1, 1, holes, 1.0f);
    EXPECT_EQ(map.getHeight(1, 1), 1000);
}

TEST_F(HeightMaps, CopiesOnlySquarePowerOfTwoRectanglesInsideTheSource)
{
    std::vector<std::uint16_t> values(16);
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<std::uint16_t>(i + 1);
    loadSamples(4, values);
    HeightMap copy;
    ASSERT_TRUE(copy.createFromRect(2, 1, 2, 2, map));
    EXPECT_EQ(std::vector<std::uint16_t>(copy.getDataPtr(), copy.getDataPtr() + 4),
              (std::vector<std::uint16_t>{7, 8, 11, 12}));
    EXPECT_FALSE(copy.createFromRect(0, 0, 2, 1, map));
    EXPECT_EQ(copy.getSizeX(), 0);
    EXPECT_FALSE(copy.createFromRect(0, 0, 3, 3, map));
    EXPECT_FALSE(copy.createFromRect(3, 0, 2, 2, map)) << "reaches past the source's right edge";
    EXPECT_FALSE(copy.createFromRect(0, -1, 2, 2, map));
    EXPECT_TRUE(copy.createFromRect(0, 0, 4, 4, map));
}

TEST_F(HeightMaps, RaysHitTheUpperSideOfTheSurface)
{
    // Flat ground at 100 with a wall of 300 from column 10 on.
    std::vector<std::uint16_t> values(16 * 16, 100);
    for (int z = 0; z < 16; ++z)
        for (int x = 10; x < 16; ++x)
            values[z * 16 + x] = 300;
    loadSamples(16, values);
    auto ray = [&](const Vec3& start, const Vec3& dir, Vec3& out) {
        return map.intersectRay(start, start + dir, dir, out);
    };
    Vec3 out;
    // Straight down, within one cell.
    ASSERT_TRUE(ray(Vec3(5.5f, 200, 5.25f), Vec3(0, -300, 0), out));
    EXPECT_NEAR(out.x, 5.5f, 1e-4f);
    EXPECT_NEAR(out.y, 100.0f, 1e-3f);
    EXPECT_NEAR(out.z, 5.25f, 1e-4f);
    // Long and shallow, falling through 100 at x = 8.
    ASSERT_TRUE(ray(Vec3(0.5f, 150, 8.3f), Vec3(15, -100, 0), out));
    EXPECT_NEAR(out.x, 8.0f, 1e-3f);
    EXPECT_NEAR(out.y, 100.0f, 1e-2f);
    // Level flight into the slope of column 9: 100 + 200 (x - 9) = 150.
    ASSERT_TRUE(ray(Vec3(2.5f, 150, 5.5f), Vec3(12, 0, 0), out));
    EXPECT_NEAR(out.x, 9.25f, 1e-3f);
    EXPECT_NEAR(out.y, 150.0f, 1e-2f);
    // Diagonal and z-major walks find the same ground.
    ASSERT_TRUE(ray(Vec3(1.2f, 120, 1.7f), Vec3(4, -40, 4), out));
    EXPECT_NEAR(out.y, 100.0f, 1e-2f);
    EXPECT_NEAR(out.x - 1.2f, out.z - 1.7f, 1e-3f);
    ASSERT_TRUE(ray(Vec3(3.3f, 120, 14.5f), Vec3(1, -40, -10), out));
    EXPECT_NEAR(out.z, 14.5f - 5.0f, 1e-2f);

    // From below, going up: back faces are never hit.
    EXPECT_FALSE(ray(Vec3(5.5f, 50, 5.5f), Vec3(0, 200, 0), out));
    // Level flight above everything walks off the grid.
    EXPECT_FALSE(ray(Vec3(0.5f, 400, 4.5f), Vec3(30, 0, 0), out));
    // A start outside the grid ends the walk at its first step.
    EXPECT_FALSE(ray(Vec3(-3.5f, 150, 5.5f), Vec3(20, 0, 0), out));
    // Not finite: no hit.
    EXPECT_FALSE(ray(Vec3(NAN, 150, 5.5f), Vec3(20, 0, 0), out));
    EXPECT_FALSE(ray(Vec3(5.5f, 150, 5.5f), Vec3(INFINITY, 0, 0), out));
}

TEST_F(HeightMaps, AHoleEndsTheRay)
{
    std::vector<std::uint16_t> values(8 * 8, 100);
    values[5 * 8 + 6] = 0; // (6, 5), a corner of the cell where the ray meets the ground
    loadSamples(8, values);
    Vec3 out;
    const Vec3 start(0.5f, 130, 4.5f), dir(7, -35, 0);
    EXPECT_FALSE(map.intersectRay(start, start + dir, dir, out));
    // The same ray over a map without the hole hits at x = 6.5.
    loadFlat(8, 100);
    ASSERT_TRUE(map.intersectRay(start, start + dir, dir, out));
    EXPECT_NEAR(out.x, 6.5f, 1e-3f);
    // A vertical ray tests only the cell below its start.
    values[5 * 8 + 6] = 100;
    values[0] = 0;
    loadSamples(8, values);
    ASSERT_TRUE(map.intersectRay(Vec3(3.5f, 200, 4.5f), Vec3(3.5f, 0, 4.5f), Vec3(0, -200, 0), out));
}

// The walk passes over cells whose corners all lie below the ray: every
// change of the samples must reach it.
TEST_F(HeightMaps, RaysFollowEveryChangeOfTheSamples)
{
    // Level flight at 150 along row 4 over ground at 100: nothing to hit
    // until a change raises the cells the ray crosses.
    const Vec3 start(0.5f, 150, 4.5f), dir(14, 0, 0);
    auto hits = [&] {
        Vec3 out;
        return map.intersectRay(start, start + dir, dir, out);
    };
    BrushMap raise(2, 2, {200, 200, 200, 200});
    BrushMap full(2, 2, {65535, 65535, 65535, 65535});
    HeightMap source;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool hit;
    } steps[] = {
        {"flat ground", [&] { loadFlat(16, 100); }, false},
        {"a rectangle raised", [&] { map.setArea(8, 4, 2.0f, 2.0f, 400.0f); }, true},
        {"the rectangle lowered", [&] { map.setArea(8, 4, 2.0f, 2.0f, 100.0f); }, false},
        {"a brush added", [&] { map.addArea(6, 4, raise); }, true},
        {"the brush taken away", [&] { map.subArea(6, 4, raise); }, false},
        {"a brush added at a fifth", [&] { map.addArea(6, 4, raise, 0.2f); }, false},
        {"and again at twice", [&] { map.addArea(6, 4, raise, 2.0f); }, true},
        {"taken away at three times", [&] { map.subArea(6, 4, raise, 3.0f); }, false},
        {"set through a brush", [&] { map.setArea(6, 4, full, 500.0f); }, true},
        {"smoothed, then set flat",
         [&] {
             map.smoothArea(0, 0, full, 1.0f);
             map.setArea(0, 0, 16.0f, 16.0f, 100.0f);
         },
         false},
        {"copied from a raised map",
         [&] {
             loadFlat(16, 100);
             map.setArea(8, 4, 2.0f, 2.0f, 400.0f);
             source.createFromRect(0, 0, 16, 16, map);
             loadFlat(16, 100);
             map.createFromRect(0, 0, 16, 16, source);
         },
         true},
        {"loaded flat again", [&] { loadFlat(16, 100); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(hits(), step.hit) << step.what;
    }
    // The cells of the last row take their far corners from row 0: a rise
    // there lifts them (to 250 halfway across the row).
    loadFlat(16, 100);
    map.setArea(0, 0, 16.0f, 1.0f, 400.0f);
    Vec3 out;
    const Vec3 edge(0.5f, 300, 15.5f), along(14, -100, 0);
    ASSERT_TRUE(map.intersectRay(edge, edge + along, along, out));
    EXPECT_NEAR(out.x, 7.5f, 1e-2f);
    EXPECT_NEAR(out.y, 250.0f, 1e-1f);
}

TEST_F(HeightMaps, RaysAgreeWithTestingEveryTriangle)
{
    std::mt19937 random(12345);
    std::vector<std::uint16_t> values(32 * 32);
    for (auto& v : values)
        v = static_cast<std::uint16_t>(1000 + random() % 3000);
    loadSamples(32, values);
    std::uniform_real_distribution<float> position(0.5f, 31.0f), height(4500.0f, 6000.0f), fall(-8000.0f, -5000.0f);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        const Vec3 start(position(random), height(random), position(random));
        Vec3 end(position(random), 0.0f, position(random));
        if (i % 5 == 0)
            end = Vec3(start.x, 0.0f, start.z);
        const Vec3 dir(end.x - start.x, fall(random), end.z - start.z);
        if (walksAsTheOracle(start, dir, i, true))
            ++hits;
    }
    EXPECT_GT(hits, 250);
}

// The walk's own paths: rising rays (which can only leave by the top of
// their height range), walks from grid lines, near the diagonals and along the map's edges, in all four directions of both
// axes, agree with testing every triangle; a start one cell off the map
// walks on into it, one two cells off ends at once.
TEST_F(HeightMaps, RaysAgreeWithTestingEveryTriangleRisingAndAtTheEdges)
{
    std::mt19937 random(777);
    std::vector<std::uint16_t> values(32 * 32);
    for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x)
            values[z * 32 + x] = static_cast<std::uint16_t>(1000 + 90 * x + random() % 400); // rises to +x
    loadSamples(32, values);
    std::uniform_real_distribution<float> position(0.0f, 31.99f), unit(-1.0f, 1.0f);
    int hits = 0, misses = 0;
    for (int i = 0; i < 600; ++i) {
        Vec3 start(position(random), 0.0f, position(random));
        if (i % 6 == 1)
            start.x = std::floor(start.x); // on a grid line
        if (i % 6 == 2)
            start.z = std::floor(start.z); // on a grid line of the other axis
        if (i % 6 == 3)
            start.z = (i / 6) % 2 == 0 ? 0.25f : 31.75f; // along an edge
        const float along = 4.0f + 30.0f * std::fabs(unit(random));
        Vec3 dir(unit(random), 0.0f, unit(random));
        if (i % 4 == 0) // near a diagonal (an exact one passes grid corners untested)
            dir = Vec3(i % 8 == 0 ? 1.0f : -1.0f, 0.0f,
                       ((i / 8) % 2 == 0 ? 1.0f : -1.0f) * (1.0f + 0.01f * unit(random)));
        dir = dir * (along / std::max(std::sqrt(dir.x * dir.x + dir.z * dir.z), 1e-3f));
        // Rising toward the slope's top, or falling to far below the ground.
        start.y = 1500.0f + 2000.0f * std::fabs(unit(random));
        dir.y = i % 3 == 0 ? 40.0f * along * std::fabs(unit(random)) : -(start.y + 2000.0f);
        if (walksAsTheOracle(start, dir, i, false))
            ++hits;
        else
            ++misses;
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);

    loadFlat(16, 100);
    map.setArea(6, 0, 2.0f, 16.0f, 400.0f);
    Vec3 out;
    for (const auto& [start, dir, hit] : {std::tuple{Vec3(-0.5f, 200, 5.5f), Vec3(12, 0, 0), true},
                                          std::tuple{Vec3(16.5f, 200, 5.5f), Vec3(-12, 0, 0), true},
                                          std::tuple{Vec3(-1.5f, 200, 5.5f), Vec3(12, 0, 0), false},
                                          std::tuple{Vec3(17.5f, 200, 5.5f), Vec3(-12, 0, 0), false}})
        EXPECT_EQ(map.intersectRay(start, start + dir, dir, out), hit) << start.x << " " << start.z;
}

} // namespace
