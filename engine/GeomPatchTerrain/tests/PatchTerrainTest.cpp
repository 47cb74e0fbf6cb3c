// The level terrain: what init accepts and refuses, the ground queries
// against an independent plane-through-three-samples oracle, materials,
// water levels, the ground ray test and the terrain's life as the base
// terrain.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <cmath>
#include <random>
#include <vector>

#include "TerrainTestSupport.h"

namespace {

using namespace terraintest;

// Owns one template reference in t for the whole test. Tests that need a terrain go through
// make(), which stores the template and builds from it, so t stays at hand for changing settings
// after init.
struct PatchTerrains : TerrainFixture, ::testing::Test {
    PatchTerrainTemplate* t = nullptr;
    // The base terrain is dropped while the fixture still holds its template reference, and only
    // then is t released. A test that gives up its own reference must set t to null, or it would
    // be released twice here.
    ~PatchTerrains() override
    {
        dropBaseTerrain();
        if (t)
            t->release();
    }
    // Meant for one call per test: t is overwritten without a release, and the destructor lets go
    // of only the last template. The result can be null, so callers assert on it before use.
    PatchTerrain* make(int side, float worldSize, const std::function<std::uint16_t(int, int)>& sample)
    {
        t = smallTemplate(side, worldSize, sample);
        return build(t);
    }
};

bool isNullTerrainInstalled()
{
    return terrainBase && terrainBase->getSizeX() == -1.0f;
}

// Each case spoils a single setting of a template that is otherwise buildable. The build at the
// end with untouched defaults proves that the refusals come from the changed setting and not from
// the common base.
TEST_F(PatchTerrains, InitRefusesSettingsThatCannotMakeATerrain)
{
    struct Case {
        const char* what;
        std::function<void(PatchTerrainTemplate&)> change;
    };
    // The values sit on different sides of the rules. 3000 / 256 is 11 in whole numbers, no power
    // of two; 48 is a multiple of 16 but does not divide the 64 samples; 8 does divide them and is
    // still refused. 8192 is a power of two but larger than the 4096 world.
    const Case cases[] = {
        {"no height file", [](PatchTerrainTemplate& t) { t.setFile("maps/missing"); }},
        {"world below the map side", [](PatchTerrainTemplate& t) { t.setWorldSize(32.0f); }},
        {"world / 256 not a power of two", [](PatchTerrainTemplate& t) { t.setWorldSize(3000.0f); }},
        {"world not finite", [](PatchTerrainTemplate& t) { t.setWorldSize(INFINITY); }},
        {"cell size 0", [](PatchTerrainTemplate& t) { t.setCellSize(0); }},
        {"cell size 8", [](PatchTerrainTemplate& t) { t.setCellSize(8); }},
        {"cell size 24", [](PatchTerrainTemplate& t) { t.setCellSize(24); }},
        {"cell size 48 does not divide 64", [](PatchTerrainTemplate& t) { t.setCellSize(48); }},
        {"cell size 128", [](PatchTerrainTemplate& t) { t.setCellSize(128); }},
        {"cell size -16", [](PatchTerrainTemplate& t) { t.setCellSize(-16); }},
        {"material size 0", [](PatchTerrainTemplate& t) { t.setMaterialSize(0); }},
        {"material size -4", [](PatchTerrainTemplate& t) { t.setMaterialSize(-4); }},
        {"material size 100", [](PatchTerrainTemplate& t) { t.setMaterialSize(100); }},
        {"material size beyond the world", [](PatchTerrainTemplate& t) { t.setMaterialSize(8192); }},
        {"water cell size 0", [](PatchTerrainTemplate& t) { t.setWaterCellSize(0); }},
        {"water cell size -5", [](PatchTerrainTemplate& t) { t.setWaterCellSize(-5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh template for each case keeps one bad setting from leaking into the next. It
        // stays out of t, so the loop releases it itself.
        PatchTerrainTemplate* bad = smallTemplate(64, 4096.0f, [](int, int) { return 100; });
        c.change(*bad);
        EXPECT_EQ(bad->createGeometry(), nullptr);
        // A failed creation must not leave a half-built terrain in the base slot: the null terrain
        // has to be there afterwards.
        EXPECT_TRUE(isNullTerrainInstalled());
        EXPECT_EQ(geomtest::refCount(bad), 1) << "a failed terrain lets go of its template";
        bad->release();
    }
    // The same template with the defaults left alone builds.
    PatchTerrain* terrain = make(64, 4096.0f, [](int, int) { return 100; });
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrainBase, static_cast<ITerrain*>(terrain));
}

TEST_F(PatchTerrains, SampleSpacingIsAnIntegerDivisionOfTheWorldSize)
{
    // 4100 / 64 is 64.0625, cut to a spacing of 64. The 4100 also passes the power-of-two rule,
    // since 4100 / 256 is cut to 16. The sizes and the radius below still come from the uncut
    // 4100.
    PatchTerrain* terrain = make(64, 4100.0f, [](int, int) { return 100; });
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getXZScale(), 64.0f);
    EXPECT_EQ(terrain->getSizeX(), 4100.0f);
    EXPECT_EQ(terrain->getSizeZ(), 4100.0f);
    EXPECT_EQ(terrain->getRadius(), 2050.0f);
    EXPECT_EQ(terrain->getCellsPerSide(), 4);
    EXPECT_EQ(terrain->getCellGeometryCount(), 26u);
    const LocalBoundingBox& box = terrain->getBoundingBox();
    EXPECT_EQ(box.max.x, 4100.0f);
    // The box takes the full range of a 16-bit sample at height scale 1, not the 100 that the
    // ground really has. The tight heights are kept in the cells, as minY and maxY below show.
    EXPECT_EQ(box.max.y, 65535.0f);
    EXPECT_EQ(box.min.y, 0.0f);
    EXPECT_TRUE(box.radiusOutdated);
    // Cell (row 1, column 2) of flat ground 100 high.
    const PatchCell& cell = terrain->getCell(1, 2);
    // A cell covers 16 samples of 64 units, so 1024 units a side. Column 2 starts at x = 2048, and
    // row 1 ends where row 2 starts, at z = 2048 too.
    EXPECT_EQ(cell.box.min.x, 2 * 16 * 64.0f);
    EXPECT_EQ(cell.box.max.z, 2 * 16 * 64.0f);
    EXPECT_EQ(cell.minY, 100.0f);
    EXPECT_EQ(cell.maxY, 100.0f);
    // On flat ground the radius is half the diagonal of the 1024 square: 512 times the root of 2,
    // about 724.
    EXPECT_NEAR(cell.radius, std::sqrt(2.0f) * 8 * 64.0f, 0.01f);
}

// The plane through the three samples of the triangle the chessboard rule
// picks, from the corner positions alone.
struct OraclePoint {
    float height;
    Vec3 normal;
    // Set when a corner of the chosen triangle has height 0; height and normal then hold the plain
    // plane, which the terrain does not answer with.
    bool hole;
};

// Works for points inside the world. In the last square, ix = 63, the far corner asks the map for
// index 64, so the oracle relies on getHeight wrapping it to 0.
OraclePoint oracle(const IHeightMap& map, float spacing, float unit, float x, float z)
{
    const int ix = static_cast<int>(std::floor(x / spacing));
    const int iz = static_cast<int>(std::floor(z / spacing));
    const float u = x / spacing - ix, v = z / spacing - iz;
    auto corner = [&](int i, int j) {
        return Vec3((ix + i) * spacing, map.getHeight(ix + i, iz + j) * unit, (iz + j) * spacing);
    };
    Vec3 a, b, c;
    // Odd squares are split from (1, 0) to (0, 1), even ones from (0, 0) to (1, 1). Corner a is
    // the one at the right angle. Ties have fixed owners: u + v = 1 goes to corner (1, 1) and u =
    // v to corner (0, 1). For example, square (3, 2) at u = 0.5, v = 0.49 sums to 0.99 and takes
    // corner (0, 0).
    if ((ix + iz) & 1) {
        if (u + v < 1.0f)
            a = corner(0, 0), b = corner(0, 1), c = corner(1, 0);
        else
            a = corner(1, 1), b = corner(1, 0), c = corner(0, 1);
    } else if (v < u) {
        a = corner(1, 0), b = corner(0, 0), c = corner(1, 1);
    } else {
        a = corner(0, 1), b = corner(1, 1), c = corner(0, 0);
    }
    // The corner order differs between the four branches, so the cross product may point down; it
    // is turned upwards afterwards. Its y cannot be 0, because the three corners always span a
    // real triangle when seen from above, and the division below depends on that.
    Vec3 n = (b - a).cross(c - a);
    if (n.y < 0)
        n = n * -1.0f;
    n.normalize();
    // Solves the plane equation n · (p - a) = 0 for the y of p.
    const float h = a.y - (n.x * (x - a.x) + n.z * (z - a.z)) / n.y;
    return {h, n, a.y == 0.0f || b.y == 0.0f || c.y == 0.0f};
}

TEST_F(PatchTerrains, HeightsAndNormalsFollowTheTrianglesOfTheChessboard)
{
    // A fixed seed gives the same ground and the same points on each run. Samples start at 1, so
    // the only hole is the one placed by hand.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(1, 4000);
    std::vector<std::uint16_t> samples(64 * 64);
    for (auto& s : samples)
        s = static_cast<std::uint16_t>(value(random));
    samples[5 * 64 + 7] = 0; // a hole
    PatchTerrain* terrain = make(64, 4096.0f, [&](int x, int z) { return samples[z * 64 + x]; });
    ASSERT_NE(terrain, nullptr);
    // A height scale read at query time would flatten every answer to 0 and fail the comparisons
    // below.
    t->setYScale(0.0f); // read at init only
    const float spacing = 64.0f, unit = 1.0f;

    std::uniform_real_distribution<float> where(0.0f, 4095.0f);
    int holes = 0;
    for (int i = 0; i < 4000; ++i) {
        // The first 50 points circle through squares (7, 5), (8, 5), (7, 4) and (8, 4), at 13 / 64
        // = 0.20 and 31 / 64 = 0.48 inside the square. The hole is sample (7, 5), a corner of the
        // chosen triangle in both squares of column 7 but of neither in column 8, so 25 of these
        // points meet it.
        const float x = i < 50 ? (7 + (i % 2)) * spacing + 13.0f : where(random);
        const float z = i < 50 ? (5 - (i / 2 % 2)) * spacing + 31.0f : where(random);
        Vec3 n;
        const float h = terrain->getHeightAndNormal(x, z, n);
        const OraclePoint o = oracle(*map, spacing, unit, x, z);
        SCOPED_TRACE(testing::Message() << "x " << x << " z " << z);
        // A hole has a fixed answer, height 0 and a normal straight up, whatever plane its corners
        // would span.
        if (o.hole) {
            ++holes;
            EXPECT_EQ(h, 0.0f);
            EXPECT_EQ(n.y, 1.0f);
            continue;
        }
        // The tolerance grows with the height, as float rounding does: at 4000 it is 0.02 + 0.04 =
        // 0.06.
        EXPECT_NEAR(h, o.height, 0.02f + 1e-5f * std::fabs(o.height));
        EXPECT_NEAR(n.x, o.normal.x, 1e-4f);
        EXPECT_NEAR(n.y, o.normal.y, 1e-4f);
        EXPECT_NEAR(n.z, o.normal.z, 1e-4f);
        // Height alone and height with normal must agree exactly, not just closely, or callers
        // mixing the two would see the ground jump.
        EXPECT_EQ(terrain->getHeight(x, z), h);
        Vec3 n2;
        terrain->getNormal(x, z, n2);
        EXPECT_EQ(n2.y, n.y);
        EXPECT_FLOAT_EQ(terrain->getAltitude(Vec3(x, 5000.0f, z)), 5000.0f - h);
        // The slope is the angle between the normal and the vertical. Rounding can lift n.y just
        // above 1, where acos gives no number, hence the cap.
        EXPECT_NEAR(terrain->getSlope(x, z), std::acos(std::min(1.0f, n.y)), 1e-3f);
    }
    EXPECT_GT(holes, 10) << "points around the hole were asked";
}

TEST_F(PatchTerrains, GridPointsDiagonalsAndTheChosenTriangle)
{
    // Distinct samples, so every triangle has its own plane.
    PatchTerrain* terrain = make(64, 4096.0f, [](int x, int z) {
        // The last term reads as ((x * z) % 5) * 40 and bends the ground. Without it the samples
        // would lie on one plane and a wrongly chosen triangle would go unnoticed. Square (3, 2)
        // gets 1067 and 1154 at z = 2, 1190 and 1117 at z = 3.
        return static_cast<std::uint16_t>(1000 + 7 * x + 3 * z + (x * z) % 5 * 40);
    });
    ASSERT_NE(terrain, nullptr);
    auto H = [&](int i, int j) { return static_cast<float>(map->getHeight(i, j)); };
    const float s = 64.0f;
    // On a sample: its value.
    EXPECT_EQ(terrain->getHeight(9 * s, 4 * s), H(9, 4));
    // On the diagonal of an odd square (3, 2): both triangles agree.
    EXPECT_NEAR(terrain->getHeight(3.5f * s, 2.5f * s), (H(4, 2) + H(3, 3)) / 2, 1e-3f);
    // Odd square (3, 2): (0.5, 0.49) is in the corner-(3, 2) triangle, (0.5, 0.5) in corner (4, 3)'s.
    EXPECT_NEAR(terrain->getHeight(3.5f * s, 2.49f * s),
                H(3, 2) + 0.5f * (H(4, 2) - H(3, 2)) + 0.49f * (H(3, 3) - H(3, 2)), 1e-2f);
    Vec3 n;
    terrain->getHeightAndNormal(3.5f * s, 2.5f * s, n);
    // The normal of a height field is (-dh/dx, 1, -dh/dz), here multiplied by the spacing. From
    // corner (4, 3) that is (1190 - 1117, 64, 1154 - 1117) = (73, 64, 37) before normalizing.
    Vec3 expected((H(3, 3) - H(4, 3)), s, (H(4, 2) - H(4, 3)));
    expected.normalize();
    EXPECT_NEAR(n.x, expected.x, 1e-5f);
    EXPECT_NEAR(n.z, expected.z, 1e-5f);
    // Even square (2, 2): (0.5, 0.5) uses corner (2, 3), (0.51, 0.5) corner (3, 2).
    terrain->getHeightAndNormal(2.5f * s, 2.5f * s, n);
    expected = Vec3(-(H(3, 3) - H(2, 3)), s, (H(2, 2) - H(2, 3)));
    expected.normalize();
    EXPECT_NEAR(n.x, expected.x, 1e-5f);
    EXPECT_NEAR(n.z, expected.z, 1e-5f);
    // A step of 0.01 past the u = v line is enough to change the triangle, and with it the normal.
    terrain->getHeightAndNormal(2.51f * s, 2.5f * s, n);
    expected = Vec3(H(2, 2) - H(3, 2), s, -(H(3, 3) - H(3, 2)));
    expected.normalize();
    EXPECT_NEAR(n.x, expected.x, 1e-5f);
    EXPECT_NEAR(n.z, expected.z, 1e-5f);
    // Beyond the world the samples wrap; the last square's far corners are those of index 0.
    EXPECT_EQ(terrain->getHeight(4096.0f + 5 * s, 3 * s), H(5, 3));
    // Square (63, 0) is odd, and at v = 0 the point lies midway between samples 63 and 64. The
    // latter is read as index 0, so the two edges of the world are joined by a slope.
    EXPECT_NEAR(terrain->getHeight(63.5f * s, 0.0f), (H(63, 0) + H(0, 0)) / 2, 1e-2f);
    // Index -64 is one whole map to the left and must come back to 0.
    EXPECT_EQ(terrain->getHeight(-64.0f * s, 3 * s), H(0, 3));
}

// Far from the map every finite point still reads the wrapped samples (here
// whole sample positions, so the sample itself); no number has no ground.
TEST_F(PatchTerrains, AnyFinitePointReadsTheWrappedSamples)
{
    PatchTerrain* terrain = make(64, 4096.0f, [](int x, int z) {
        return static_cast<std::uint16_t>(1000 + 7 * x + 3 * z + (x * z) % 5 * 40);
    });
    ASSERT_NE(terrain, nullptr);
    const float s = 64.0f;
    // The reduction is done before the cast, since an index such as 1e30 / 64 does not fit an int.
    // fmod keeps the sign of its first argument, so negative remainders are moved up by 64.
    auto wrapped = [&](float w) {
        const long double i = std::fmod(static_cast<long double>(w) / s, 64.0L);
        return static_cast<int>(i < 0 ? i + 64 : i);
    };
    // Every listed x and z is a whole multiple of 4096, because floats of the largest sizes lie
    // further apart than that. Each point therefore wraps to sample (0, 0), which is 1000.
    for (const float x : {1e30f, -1e30f, 3.0e38f, -3.0e38f, 16777216.0f * s, 1e12f})
        for (const float z : {1e30f, -2.5e29f, 128.0f * s}) {
            SCOPED_TRACE(testing::Message() << "x " << x << " z " << z);
            Vec3 n;
            const float h = terrain->getHeightAndNormal(x, z, n);
            EXPECT_EQ(h, static_cast<float>(map->getHeight(wrapped(x), wrapped(z))));
            // Coordinates near the float limit must not overflow into the normal.
            EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
            EXPECT_EQ(terrain->getHeight(x, z), h);
        }
    // NaN and the infinities cannot be wrapped, so they get the answer of a hole, with x or z as
    // the bad one.
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        Vec3 n;
        EXPECT_EQ(terrain->getHeightAndNormal(bad, 100.0f, n), 0.0f);
        EXPECT_EQ(n.y, 1.0f);
        EXPECT_EQ(terrain->getHeight(100.0f, bad), 0.0f);
    }
}

// Any map of the height-map face, answering as the grid it wraps.
struct ForwardingMap : IHeightMap {
    explicit ForwardingMap(const HeightMap& grid) : grid(grid) {}
    // A borrowed reference: the grid has to outlive this wrapper.
    const HeightMap& grid;
    // The object lives on the stack of a test, so counting is switched off and release never
    // deletes it.
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    void clear() override {}
    bool intersectRay(const Vec3&, const Vec3&, const Vec3&, Vec3&) override { return false; }
    int getSizeX() const override { return grid.getSizeX(); }
    int getSizeZ() const override { return grid.getSizeZ(); }
    int getHeight(int x, int z) const override { return grid.getHeight(x, z); }
    // Even the raw samples are those of the grid, so the type of the object is what sets the two
    // apart.
    const std::uint16_t* getDataPtr() const override { return grid.getDataPtr(); }
};

TEST_F(PatchTerrains, TheGridAndAnyOtherMapGiveTheSameGroundToTheBit)
{
    // Bumps, holes, a sample whose plane reaches 0 (the sea floor) and far
    // coordinates that wrap.
    PatchTerrain* terrain = make(32, 2048.0f, [](int x, int z) {
        // Zero at regular spots makes the holes; the 1 + in the other branch keeps all remaining
        // samples off 0.
        if ((x * 7 + z * 3) % 23 == 0)
            return std::uint16_t{0};
        return static_cast<std::uint16_t>(1 + (x * 131 + z * 71 + x * z * 17) % 900);
    });
    ASSERT_NE(terrain, nullptr);
    // Moves the sea floor away from 0, so that a plane reaching 0 answers -4 while a hole still
    // answers 0.
    t->setSeaFloorLevel(-4.0f);
    std::mt19937 random(7);
    // The world is 2048 wide, so the points run past both of its edges.
    std::uniform_real_distribution<float> near(-300.0f, 2400.0f);
    std::vector<Vec3> points;
    for (int i = 0; i < 4000; ++i)
        points.emplace_back(near(random), 0.0f, near(random));
    for (const float far : {1e30f, -3.0e38f, 16777216.0f * 64.0f, NAN, INFINITY})
        points.emplace_back(far, 0.0f, 100.0f), points.emplace_back(100.0f, 0.0f, far);
    struct Answer {
        float height, heightWithNormal;
        Vec3 normal;
    };
    // Asks the stored points again on each call, so both runs see the same questions in the same
    // order and can be compared by index.
    auto answers = [&] {
        std::vector<Answer> out;
        for (const Vec3& p : points) {
            Answer a{};
            a.height = terrain->getHeight(p.x, p.z);
            a.heightWithNormal = terrain->getHeightAndNormal(p.x, p.z, a.normal);
            out.push_back(a);
        }
        return out;
    };
    const std::vector<Answer> grid = answers();
    ForwardingMap other(*map);
    // The ground queries read the global heightMap at the call, so swapping it is enough. It has
    // to be put back before other goes out of scope, or the global would point at a dead object.
    heightMap = &other;
    const std::vector<Answer> through = answers();
    heightMap = map;
    int holes = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "x " << points[i].x << " z " << points[i].z);
        holes += grid[i].height == 0.0f;
        // Bits are compared because plain float equality takes 0 and -0 as the same and would
        // reject two equal NaNs.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(grid[i].height), std::bit_cast<std::uint32_t>(through[i].height));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(grid[i].heightWithNormal),
                  std::bit_cast<std::uint32_t>(through[i].heightWithNormal));
        EXPECT_EQ(grid[i].height, grid[i].heightWithNormal);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(grid[i].normal[k]),
                      std::bit_cast<std::uint32_t>(through[i].normal[k]));
    }
    EXPECT_GT(holes, 0);
}

// Answers kept under a stamp hold only while it stays: every change of what
// the ground answers read gives a stamp never seen before, and a grid whose
// changes the terrain cannot see gives none.
TEST_F(PatchTerrains, TheGroundStampIsNewAfterEveryChangeOfTheGround)
{
    PatchTerrain* terrain = make(32, 2048.0f, [](int x, int z) { return static_cast<std::uint16_t>(100 + x + z); });
    ASSERT_NE(terrain, nullptr);
    terrain->addRef(); // held through init, which empties the base slot first
    const auto* face = static_cast<const IGroundStamp*>(terrain->queryInterface(IID_IGroundStamp));
    ASSERT_NE(face, nullptr);
    std::vector<std::uint64_t> seen{face->groundStamp()};
    // 0 is kept for "no stamp", so a grid whose changes can be followed must never give it.
    EXPECT_NE(seen[0], 0u);
    terrain->getHeight(100.0f, 100.0f);
    EXPECT_EQ(face->groundStamp(), seen[0]) << "queries change nothing";

    HeightMap brush;
    ASSERT_TRUE(brush.createFromRect(0, 0, 4, 4, *map));
    ForwardingMap other(*map);
    // Comes from the heap with one reference, given back at the end of the test. brush and other
    // live on the stack, so the global must not be left pointing at other.
    HeightMap* second = new HeightMap();
    ASSERT_TRUE(second->createFromRect(0, 0, 16, 16, *map));
    // The steps run in order, each on the state left by the one before. Putting back a grid used
    // earlier is a step of its own: the contents are the same, yet the stamp must be new, as the
    // ground was different in between.
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool keeps; // a stamp other than 0 after it
    } changes[] = {
        {"a rectangle of samples set", [&] { map->setArea(64.0f, 64.0f, 4.0f, 4.0f, 300.0f); }, true},
        {"a brush added", [&] { map->addArea(0.0f, 0.0f, brush); }, true},
        {"a brush smoothed in", [&] { map->smoothArea(8.0f, 8.0f, brush, 0.5f); }, true},
        {"the sea floor moved", [&] { t->setSeaFloorLevel(-7.0f); }, true},
        {"a grid of another type", [&] { heightMap = &other; }, false},
        {"the grid back", [&] { heightMap = map; }, true},
        {"another grid", [&] { heightMap = second; }, true},
        {"the first again", [&] { heightMap = map; }, true},
        {"built again", [&] { ASSERT_TRUE(terrain->init()); }, true},
        {"the grid loaded again", [&] { ASSERT_TRUE(map->load("maps/hm")); }, true},
    };
    for (const Change& c : changes) {
        c.apply();
        const std::uint64_t stamp = face->groundStamp();
        if (!c.keeps) {
            EXPECT_EQ(stamp, 0u) << c.what;
            continue;
        }
        // Compared with every earlier stamp and not just the last, so a value that alternates
        // between two states would fail.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), stamp), 0) << c.what;
        EXPECT_EQ(face->groundStamp(), stamp) << c.what << ": and it stays";
        seen.push_back(stamp);
    }
    // The global lets go of second before its reference is released.
    heightMap = map;
    second->release();
    terrain->release();
}

TEST_F(PatchTerrains, FlatGroundZeroSamplesAndTheSeaFloor)
{
    PatchTerrain* terrain = make(64, 4096.0f, [](int x, int z) {
        if (x == 10 && z == 10)
            return std::uint16_t{0};
        if (x == 0 && z == 0)
            return std::uint16_t{10};
        if (x == 0 && z == 1)
            return std::uint16_t{10};
        if (x == 1 && z == 1)
            return std::uint16_t{30};
        return std::uint16_t{200};
    });
    ASSERT_NE(terrain, nullptr);
    Vec3 n;
    // Equal corners must give exactly 200 and an exactly vertical normal, with no rounding left
    // over from the plane.
    EXPECT_EQ(terrain->getHeightAndNormal(30 * 64.0f + 17, 40 * 64.0f + 3, n), 200.0f);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 1.0f);
    EXPECT_EQ(terrain->getSlope(30 * 64.0f + 17, 40 * 64.0f + 3), 0.0f);
    // Any zero corner of the chosen triangle, however far the point is from it.
    n = Vec3();
    // Square (9, 9) is even and v = 0.01 is below u = 0.99, so the triangle is (10, 9), (9, 9),
    // (10, 10). The last is the hole, and it counts although it lies almost a full square away in
    // z.
    EXPECT_EQ(terrain->getHeightAndNormal(9.99f * 64.0f, 9.01f * 64.0f, n), 0.0f);
    EXPECT_EQ(n.y, 1.0f);
    // x between -spacing and 0 extrapolates square 0's plane: exactly 0 there
    // gives the sea floor, read from the template at the call.
    EXPECT_EQ(terrain->getHeight(-32.0f, 0.0f), 5.0f);
    // The point lies half a spacing left of square 0. Its triangle has 10, 30 and 10 at (0, 1),
    // (1, 1) and (0, 0), so the ground falls by 20 per spacing to the left: 10 - 0.5 * 20 = 0.
    // That is a plane reaching 0, not a hole, so the sea floor is the answer.
    t->setSeaFloorLevel(-3.0f);
    EXPECT_EQ(terrain->getHeight(-32.0f, 0.0f), -3.0f);
}

TEST_F(PatchTerrains, MaterialsAreWrappedByTheSideTheMapWasBuiltWith)
{
    // 16 x 16 texels of 256 world units; values cut to four bits.
    TempDir::put("materialmap.raw", raw8(16, [](int x, int z) {
                     return static_cast<std::uint8_t>(x == 3 && z == 2 ? 0x1B : (x + z) % 16);
                 }));
    PatchTerrain* terrain = make(64, 4096.0f, [](int, int) { return 100; });
    ASSERT_NE(terrain, nullptr);
    // Texel (5, 7) holds 5 + 7 = 12.
    EXPECT_EQ(terrain->getMaterial(5 * 256.0f + 10, 7 * 256.0f + 250), 12);
    EXPECT_EQ(terrain->getMaterial(3 * 256.0f, 2 * 256.0f), 0x0B) << "27 keeps its low four bits";
    EXPECT_EQ(terrain->getMaterial(4096.0f, 9 * 256.0f), 9) << "x = worldSize reads texel 0 of the row";
    // Outside the world there is no wrapping: texel (15, 0) would have answered 15. The far edge
    // itself still counts as inside, as the line before shows.
    EXPECT_EQ(terrain->getMaterial(-1.0f, 100.0f), 0);
    EXPECT_EQ(terrain->getMaterial(100.0f, 4097.0f), 0);
    // A script changes the template's side afterwards: the map keeps its own.
    t->setMaterialSize(1 << 20);
    // Texel (15, 15) holds 30 % 16 = 14. Both new sides, one far too large and one far too small,
    // must leave this answer alone.
    EXPECT_EQ(terrain->getMaterial(15 * 256.0f + 1, 15 * 256.0f + 1), 14);
    t->setMaterialSize(2);
    EXPECT_EQ(terrain->getMaterial(15 * 256.0f + 1, 15 * 256.0f + 1), 14);

    // Without a file every texel is material 0.
    t->setMaterialSize(16);
    t->setMaterialMap("nothing/here");
    PatchTerrain* bare = build(t);
    ASSERT_NE(bare, nullptr);
    // The same point gave 12 while the file was there.
    EXPECT_EQ(bare->getMaterial(5 * 256.0f + 10, 7 * 256.0f + 250), 0);
}

TEST_F(PatchTerrains, WaterLevelsAboveAndBelowTheGround)
{
    // Ground 200 high with a hole at (10, 10).
    PatchTerrain* terrain =
        make(64, 4096.0f, [](int x, int z) { return std::uint16_t(x == 10 && z == 10 ? 0 : 200); });
    ASSERT_NE(terrain, nullptr);
    // The third argument is the height of the asker. At -500 it is under the ground at 200, but
    // the lower level counts only once the template draws water there.
    EXPECT_EQ(terrain->getWaterLevel(100, 100, -500.0f), 70.0f) << "below the ground, but no water below";
    // Switched on after init: the water below has the template's level.
    t->setDrawWaterBelowTerrain(true);
    EXPECT_EQ(terrain->getWaterLevel(100, 100, -500.0f), -70.0f);
    // 100 is below the ground too, so without its special meaning this would answer -70.
    EXPECT_EQ(terrain->getWaterLevel(100, 100, 100.0f), 70.0f) << "100 means no height given";
    EXPECT_EQ(terrain->getWaterLevel(100, 100, 250.0f), 70.0f);
    // Over a hole the height does not matter: even from 250 the lower water is the one that
    // counts.
    EXPECT_EQ(terrain->getWaterLevel(10 * 64.0f, 10 * 64.0f, 250.0f), -70.0f) << "no ground";
    // The upper level is read from the water patches at each call, so the change shows at once.
    terrain->getWaterPatches()->setWaterLevel(12.0f);
    EXPECT_EQ(terrain->getWaterLevel(100, 100, 250.0f), 12.0f);
}

TEST_F(PatchTerrains, TheGroundStopsSegmentsGoingIntoIt)
{
    PatchTerrain* terrain = make(64, 4096.0f, [](int, int) { return 200; });
    ASSERT_NE(terrain, nullptr);
    Mat4 identity;
    Vec3 normal, point;
    float dot = 0, endDistance = 0, hitDistance = 0;
    // The segment ends at y = 160, 40 below the ground, which gives the distance of -40. It
    // crosses y = 200 after 60 of its 100 units of fall, so x = 1000 + 0.6 * 30 = 1018. The dot
    // product uses the movement at full length, hence -100 and not a cosine.
    ASSERT_TRUE(terrain->getDistanceToGeometry(false, identity, Vec3(1000, 260, 1200), Vec3(30, -100, 0), normal,
                                               point, dot, endDistance, hitDistance, nullptr));
    EXPECT_NEAR(point.y, 200.0f, 1e-2f);
    EXPECT_NEAR(point.x, 1018.0f, 1e-1f);
    EXPECT_EQ(normal.y, 1.0f);
    EXPECT_EQ(dot, -100.0f);
    EXPECT_NEAR(hitDistance, -40.0f, 1e-2f);
    EXPECT_EQ(endDistance, hitDistance);
    // The transform's position row is taken off the end point.
    Mat4 moved;
    // Taking off -50 lifts the end from 160 to 210, which is 10 above the ground. The distance is
    // written even though the call answers false.
    moved.setRow(3, Vec3(0, -50, 0));
    EXPECT_FALSE(terrain->getDistanceToGeometry(false, moved, Vec3(1000, 260, 1200), Vec3(30, -100, 0), normal, point,
                                                dot, endDistance, hitDistance, nullptr));
    EXPECT_NEAR(hitDistance, 10.0f, 1e-2f);
    struct Miss {
        const char* what;
        Vec3 from, movement;
    };
    // A hit needs a start above the ground, an end below it and a movement into it. Each entry
    // breaks this differently; the one that stops short ends at 230.
    const Miss misses[] = {
        {"starts under the ground", Vec3(1000, 150, 1200), Vec3(0, -100, 0)},
        {"stops short", Vec3(1000, 260, 1200), Vec3(0, -30, 0)},
        {"runs along", Vec3(1000, 210, 1200), Vec3(500, 0, 0)},
        {"leaves", Vec3(1000, 210, 1200), Vec3(0, 50, 0)},
    };
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.what);
        EXPECT_FALSE(terrain->getDistanceToGeometry(true, identity, m.from, m.movement, normal, point, dot,
                                                    endDistance, hitDistance, nullptr));
    }
}

TEST_F(PatchTerrains, SettingsFacesAndFixedAnswers)
{
    PatchTerrain* terrain = make(64, 4096.0f, [](int, int) { return 200; });
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getShadowBorderFadeTime(), 0.5f);
    terrain->setShadowBorderFadeTime(0.0f);
    // The setter raises 0 to a small positive minimum.
    EXPECT_EQ(terrain->getShadowBorderFadeTime(), 0.001f);
    EXPECT_EQ(terrain->getShadowAmbient().x, 10.0f);
    EXPECT_EQ(terrain->getShadowStaticObjectsCullBox().z, 100.0f);
    EXPECT_EQ(terrain->getShadowSamplingCullY(), 15.0f);
    EXPECT_FALSE(terrain->getDebugRLEenabled());
    EXPECT_FALSE(terrain->getWaterVisible());
    EXPECT_EQ(terrain->getIntensity(Vec3()), 255.0f);
    EXPECT_EQ(terrain->getTextureLodFactor(), 0.0f);
    EXPECT_EQ(terrain->getSortMode(), 1);
    EXPECT_TRUE(terrain->isSupported(nullptr));
    EXPECT_EQ(terrain->getTemplate(), t);

    auto* asTerrain = static_cast<ITerrain*>(terrain);
    // The terrain has several base classes, each with its own address inside the object. Asking
    // for IBase must give the ITerrain one, so that comparing two IBase pointers tells whether
    // they are the same object.
    EXPECT_EQ(terrain->queryInterface(IID_IBase), asTerrain);
    EXPECT_EQ(terrain->queryInterface(IID_ITerrain), asTerrain);
    EXPECT_EQ(terrain->queryInterface(IID_IGeometry), static_cast<IGeometry*>(terrain));
    // IRenderable is answered through the IGeometry base and not through one of its own.
    EXPECT_EQ(terrain->queryInterface(IID_IRenderable), static_cast<IGeometry*>(terrain));
    EXPECT_EQ(terrain->queryInterface(IID_IVectorCollider), static_cast<IVectorCollider*>(terrain));
    // An interface the terrain does not have gives null.
    EXPECT_EQ(terrain->queryInterface(IID_IHeightMap), nullptr);
}

TEST_F(PatchTerrains, TheBaseTerrainSlotAndTheCallerEachHoldAReference)
{
    t = smallTemplate(64, 4096.0f, [](int, int) { return 200; });
    IGeometry* first = t->createGeometry();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(geomtest::refCount(first), 2) << "the caller's and the slot's";
    // Only the slot's reference is left now, and it has to keep the terrain usable.
    first->release();
    // The object that showed it is gone; the terrain stays the base terrain.
    ASSERT_NE(terrainBase, nullptr);
    EXPECT_EQ(terrainBase->getHeight(500, 500), 200.0f);
    EXPECT_EQ(getTerrain(), terrainBase);
    EXPECT_EQ(getWater(), terrainBase->getWaterPatches());

    // A second terrain replaces it; the template outlives its registry entry.
    IGeometry* second = t->createGeometry();
    ASSERT_NE(second, nullptr);
    // From here the template lives on the terrain's reference alone. Clearing t keeps the fixture
    // from releasing it a second time.
    t->release();
    t = nullptr;
    EXPECT_EQ(terrainBase, second->queryInterface(IID_ITerrain));
    EXPECT_EQ(terrainBase->getHeight(500, 500), 200.0f);
    EXPECT_EQ(second->getTemplate()->getName(), "t");
    second->release();
    // Clearing the slot puts the null terrain in, which has no water, so getWater answers null.
    setTerrainBase(nullptr);
    EXPECT_TRUE(isNullTerrainInstalled());
    EXPECT_EQ(getWater(), nullptr);
}

TEST_F(PatchTerrains, HelpersNothingInTheServerCalls)
{
    // S3TC colour block: pure red and pure blue, in either order.
    const std::uint8_t block[4] = {0x00, 0xF8, 0x1F, 0x00};
    std::uint8_t colours[4][3];
    PatchTerrain::getS3TC1BlockColors(block, colours);
    EXPECT_EQ(colours[0][0], 248);
    EXPECT_EQ(colours[1][2], 248);
    // The first mixed colour is two parts red to one part blue, cut to whole numbers: 496 / 3
    // gives 165 and 248 / 3 gives 82. The second mixed colour swaps the weights.
    EXPECT_EQ(colours[2][0], 165);
    EXPECT_EQ(colours[2][2], 82);
    EXPECT_EQ(colours[3][0], 82);

    float t0, u, v;
    const Vec3 a(0, 0, 0), b(1, 0, 0), c(0, 0, 1);
    ASSERT_TRUE(intersect(a, b, c, Vec3(0.25f, 1, 0.25f), Vec3(0, -1, 0), t0, u, v));
    EXPECT_FLOAT_EQ(t0, 1.0f);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_TRUE(intersect(a, b, c, Vec3(0.25f, -1, 0.25f), Vec3(0, -1, 0), t0, u, v));
    EXPECT_FLOAT_EQ(t0, -1.0f) << "behind the origin still counts";
    // u + v = 1.5 is past the long edge of the triangle. The next ray runs parallel to the plane
    // and never meets it.
    EXPECT_FALSE(intersect(a, b, c, Vec3(0.75f, 1, 0.75f), Vec3(0, -1, 0), t0, u, v));
    EXPECT_FALSE(intersect(a, b, c, Vec3(0.25f, 1, 0.25f), Vec3(1, 0, 0), t0, u, v));

    EXPECT_EQ(patch_terrain::countBitsUsed(0), 0);
    EXPECT_EQ(patch_terrain::countBitsUsed(1), 1);
    // The position of the highest set bit is what counts, so 32 gives 6 although only one of its
    // bits is set.
    EXPECT_EQ(patch_terrain::countBitsUsed(32), 6);
    // Zero passes as a power of two, so a caller that cannot use 0 has to rule it out separately.
    EXPECT_TRUE(patch_terrain::isPowerOf2(0));
    EXPECT_FALSE(patch_terrain::isPowerOf2(12));

    PatchTerrain* terrain = make(64, 4096.0f, [](int x, int) { return static_cast<std::uint16_t>(100 + x); });
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getLodLevel(0.0f, 1.0f), 0);
    EXPECT_EQ(terrain->getLodLevel(450.0f, 0.5f), 1);
    EXPECT_EQ(terrain->getLodLevel(10000.0f, 1.0f), 2);
    // The distance is read from the template at the call. With 0 even a near point gets level 2,
    // the same as one 10000 away.
    t->setLodDistance(0.0f);
    EXPECT_EQ(terrain->getLodLevel(10.0f, 1.0f), 2);
    Vec3 n;
    terrain->getNormal2(4, 4, n);
    // The ground rises by 1 per sample of 64 units along x, so the normal is (-1, 64, 0), written
    // here multiplied by 64. Both functions must agree on it.
    Vec3 expected(-64.0f, 64.0f * 64.0f, 0.0f);
    expected.normalize();
    EXPECT_NEAR(n.x, expected.x, 1e-6f);
    terrain->getNormal(4, 4, n);
    EXPECT_NEAR(n.x, expected.x, 1e-6f);
}

} // namespace
