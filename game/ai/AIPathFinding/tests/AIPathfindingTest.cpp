/*
 * Drives the path manager through its public calls and checks the answers against a small world
 * whose cells are known. Three fixtures build on each other: an empty manager on a 256 x 256 grid,
 * then one search map with a wall and two vehicles (0 usable, 1 without a map), then a level
 * folder to write into and read from. Level 0 is painted from a predicate and the coarser levels
 * are rebuilt from it, so expected cells follow from the wall's coordinates. Strategic questions
 * come after saveAllSearchMaps, createAllMaps or loadMaps, as they read the blocks built over the
 * painted cells.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "PathFixtures.h"
#include "core/math/Random.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AIPathFinding/AIPathfinding.h"
#include "game/ai/AIPathFinding/Bresenham.h"

namespace {

using namespace vorn;
using namespace vorn::qz::ai;
using mox2::Pos2;
using mox2::Vec2;

// Levels 0..2 need a grid of at least 64 x 2^2 units: 4 x 4 blocks.
constexpr int kBits = 8;
constexpr int kSize = 1 << kBits;

// A tuple compares and prints as one value in gtest; y is part of it, so a wrong area number fails
// the comparison too.
std::tuple<int, int, int> xyz(const MapPos& p) { return {p.x, p.y, p.z}; }
// A Pos2 holds the map's x and z in its x and y, so the second number here is a row of the grid.
std::pair<float, float> xz(const Pos2& p) { return {p.x, p.y}; }

// The slope goes in as degrees and comes back in radians: 30 reads as about 0.5236. The default
// levels 0 to 2 are as many as this grid holds, since level 3 would need 64 x 8 = 512 units.
bool declareInfantry(AIPathfinding& pf, const std::string& name = "Infantry", unsigned first = 0, unsigned last = 2)
{
    return pf.addSearchMap(name, false, 0.0f, 30.0f, 0.5f, 0.5f, 1.5f, false, false, 0, 0, 0, first, last);
}

// Level 0 of the map's local map from a predicate, the coarser levels
// rebuilt from it.
template <typename Blocked>
void paint(AIPathfinding& pf, int vehicle, Blocked blocked)
{
    // The vehicle must have been declared on an existing search map, as its local map is used
    // directly.
    LocalMap& map = *pf.getVehicle(vehicle)->getLocalMap();
    CellMap& level0 = *map.getLevelMap(0);
    level0.unPack(MapPos{}, MapPos{});
    for (int z = 0; z < kSize; ++z)
        for (int x = 0; x < kSize; ++x)
            level0.setPixel(MapPos{x, 0, z}, blocked(x, z) ? 1u : 0u);
    // The coarser levels must follow the new cells, or a question at level 1 or 2 would be
    // answered from the state before the painting. ASSERT_TRUE needs a function that returns void,
    // which is why paint reports nothing to its caller.
    for (int level = 1; level <= static_cast<int>(map.getMaxLevel()); ++level)
        ASSERT_TRUE(map.createLODAIMap(level));
}

// A wall along x = 160..161, inside the blocks of x 128..191, with a gap at
// z 100..119.
bool wall(int x, int z) { return (x == 160 || x == 161) && !(z >= 100 && z < 120); }

// Members are built in this order and destroyed in reverse, so the terrain and the grid size are
// in place before the manager is made and stay until it is gone.
class AIPathfindingTest : public ::testing::Test {
protected:
    worldtest::FakeTerrain terrain;
    pathtest::GridScope grid{kBits, kBits};
    AIPathfinding pf;
};

TEST_F(AIPathfindingTest, BothFacesPointAtTheManagerWhileItLives)
{
    EXPECT_EQ(IAIPathfinding::instance, &pf);
    EXPECT_EQ(IAIPathfindingSetup::instance, &pf);
    {
        AIPathfinding other;
        EXPECT_EQ(IAIPathfinding::instance, &other);
    }
    // The end of the later manager clears both pointers. They do not fall back to pf, although it
    // still lives.
    EXPECT_EQ(IAIPathfinding::instance, nullptr);
    EXPECT_EQ(IAIPathfindingSetup::instance, nullptr);
}

TEST_F(AIPathfindingTest, SearchMapDeclarationsRefuseUnsafeNamesAndLevelRanges)
{
    struct Case {
        std::string name;
        unsigned first, last;
        bool accepted;
    };
    // A name becomes the start of file names (Infantry gives InfantryLevel0Map.raw), so an empty
    // name, a leading dot and a slash are refused. For the levels, 1 to 7 is accepted while 0 to
    // 7, one level more, is not, and neither is a first level above the last.
    const Case cases[] = {
        {"Infantry", 0, 2, true}, {"Tank_2", 1, 7, true},  {"Wide", 0, 7, false},   {"Upside", 3, 2, false},
        {"", 0, 2, false},        {".hidden", 0, 2, false}, {"../up", 0, 2, false}, {"a/b", 0, 2, false},
        {"..", 0, 2, false},
    };
    int declared = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(declareInfantry(pf, c.name, c.first, c.last), c.accepted);
        declared += c.accepted ? 1 : 0;
        // A refusal must leave the count alone: after the nine rows it stands at 2, for Infantry
        // and Tank_2.
        EXPECT_EQ(pf.getNSearchMaps(), declared);
    }
    EXPECT_FALSE(pf.addSearchType("../Soldier", 0, 0));
    EXPECT_FALSE(pf.addSearchType(".Soldier", 0xFFFFFFFFu, 0));
    // The false above proves little by itself, because addSearchType also answers false for
    // vehicles it does add, such as Medic and Ghost in the next test. The count of 0 shows that
    // these two names were turned away.
    EXPECT_EQ(pf.getNVehicles(), 0);
}

TEST_F(AIPathfindingTest, VehiclesShareSearchTypesPerMapAndLevel)
{
    ASSERT_TRUE(declareInfantry(pf));
    ASSERT_TRUE(declareInfantry(pf, "Tanks", 1, 2));
    struct Case {
        std::string name;
        unsigned map, level;
        bool result;
        int vehicles, types;
    };
    // The result tells whether a new search type was made, not whether the vehicle was added:
    // Medic and Ghost answer false and still raise the vehicle count. The counts are running
    // totals, so a row inserted or moved changes the numbers of the rows after it.
    const Case cases[] = {
        {"Soldier", 0, 0, true, 1, 1},  // a new type
        {"Medic", 0, 0, false, 2, 1},   // shares Soldier's
        {"Scout", 0, 1, true, 3, 2},    // another level of the same map
        {"Ghost", 0xFFFFFFFFu, 0, false, 4, 2},
        {"Deep", 0, 3, false, 4, 2},    // above the map's last level
        {"Tank", 1, 0, false, 4, 2},    // below the map's first level
        {"Nowhere", 5, 0, false, 4, 2}, // no such map
        {"Tank", 1, 1, true, 5, 3},
        {"Soldier", 1, 2, true, 6, 4},  // a second vehicle of the same name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pf.addSearchType(c.name, c.map, c.level), c.result);
        EXPECT_EQ(pf.getNVehicles(), c.vehicles);
        EXPECT_EQ(pf.getNSearchTypes(), c.types);
    }
    // Vehicle 1 is Medic. It has the same map and level as Soldier, so it answers with Soldier's
    // strategic map name and with the very same Vehicle object.
    EXPECT_EQ(pf.getVehicleStrategicMapName(1), "Soldier");
    EXPECT_EQ(pf.getVehicle(1), pf.getVehicle(0));
    EXPECT_EQ(pf.getVehicle(0)->getId(), 0);
    // Scout is the second search type but the third vehicle, so the id follows the vehicle's index
    // and not the type's.
    EXPECT_EQ(pf.getVehicle(2)->getId(), 2);
    // The start values differ from the expected ones, so an output left unwritten shows up: depth
    // begins at -1 and must become 0.
    float slope = 0, depth = -1, pixel = 0;
    pf.getVehicle(2)->getParameters(slope, depth, pixel); // Scout: Infantry, level 1
    EXPECT_NEAR(slope, 30.0f * 0.017453292f, 1e-6f);
    EXPECT_EQ(depth, 0.0f);
    EXPECT_EQ(pixel, 2.0f);
    EXPECT_EQ(pf.getVehicleLocalMapName(4), "Tanks");
    EXPECT_EQ(pf.getVehicleMinLevel(2), 1);
    EXPECT_EQ(pf.getVehicleMaxLevel(2), 2);

    // Vehicle 3 is Ghost, declared with map 0xFFFFFFFF: it has an index and a name but no search
    // type, and its getters answer fixed defaults. Index 99 was not declared at all and counts as
    // unused as well.
    EXPECT_FALSE(pf.isVehicleUsed(3));
    EXPECT_EQ(pf.getSmoothingLevel(3), 0u);
    EXPECT_EQ(pf.getSmoothing(3), 5u);
    EXPECT_FALSE(pf.isVehicleUsed(99));
    EXPECT_EQ(pf.getSmoothingLevel(2), 1u);

    EXPECT_EQ(pf.getVehicleIndex("Soldier"), 0);
    EXPECT_EQ(pf.getVehicleIndex("soldier"), -1);
    EXPECT_EQ(pf.getVehicleIndex("Ghost"), 3);

    // Level costs go to the vehicle's search type, shared with Medic.
    EXPECT_EQ(pf.getVehicle(1)->getLevelCost(0), 2u);
    // Four costs for the three levels 0 to 2: the copy stops at the shorter list, so the 10 is
    // dropped and level 2 gets 9.
    pf.setLocalLevelCost(1, {7, 8, 9, 10});
    EXPECT_EQ(pf.getVehicle(0)->getLevelCost(0), 7u);
    EXPECT_EQ(pf.getVehicle(0)->getLevelCost(2), 9u);
    pf.setLocalLevelCost(3, {1}); // not used: nothing to change

    // The request is held within the vehicle's own levels, 1 to 2 for Scout: 9 becomes 2, and 0
    // becomes 1.
    pf.setSmoothingLevel(2, 9);
    EXPECT_EQ(pf.getSmoothingLevel(2), 2u);
    pf.setSmoothingLevel(2, 0);
    EXPECT_EQ(pf.getSmoothingLevel(2), 1u);

    pf.clearMaps();
    EXPECT_EQ(pf.getNSearchMaps(), 0);
    EXPECT_EQ(pf.getNSearchTypes(), 0);
    EXPECT_EQ(pf.getNVehicles(), 0);
    ASSERT_TRUE(declareInfantry(pf));
    EXPECT_TRUE(pf.addSearchType("Again", 0, 0));
    // After clearMaps the ids start from 0 again, as in a new manager.
    EXPECT_EQ(pf.getVehicle(0)->getId(), 0);
}

TEST_F(AIPathfindingTest, SettingsPerSearchMapAndGenerationFlags)
{
    ASSERT_TRUE(declareInfantry(pf));
    EXPECT_NEAR(pf.getSearchMapMaxSlope(0), 0.5236f, 1e-4f);
    pf.setSearchMapMaxSlope(0, 0.5f);
    EXPECT_FLOAT_EQ(pf.getSearchMapMaxSlope(0), 0.5f);
    pf.setWaterDepth(0, 1.25f);
    EXPECT_FLOAT_EQ(pf.getWaterDepth(0), 1.25f);
    EXPECT_FLOAT_EQ(pf.getBrush(0), 0.5f);
    pf.setBrush(0, 2.0f);
    EXPECT_FLOAT_EQ(pf.getBrush(0), 2.0f);
    // One map is declared, so index 1 is the first one past the end and 7 lies well beyond.
    // Setters with such an index change nothing, and the getters answer 0.
    for (unsigned bad : {1u, 7u}) {
        pf.setSearchMapMaxSlope(bad, 1.0f);
        pf.setWaterDepth(bad, 1.0f);
        pf.setBrush(bad, 1.0f);
        EXPECT_EQ(pf.getSearchMapMaxSlope(bad), 0.0f);
        EXPECT_EQ(pf.getWaterDepth(bad), 0.0f);
        EXPECT_EQ(pf.getBrush(bad), 0.0f);
    }

    EXPECT_EQ(pf.getGenerationFlags(), 15u);
    EXPECT_FALSE(pf.getObjectLocalRendering());
    pf.setObjectLocalRendering(true);
    pf.setLandscapeRendering(false);
    // The flags are a sum of bits. From 15, object-local rendering adds 16 and landscape takes
    // away 1, which gives 30. Tri removal and flooding then take away 10 between them, and the 20
    // left is the 16 plus the 4 of objects.
    EXPECT_EQ(pf.getGenerationFlags(), 30u);
    pf.setTriRemovalRendering(false);
    pf.setFloodingRendering(false);
    EXPECT_EQ(pf.getGenerationFlags(), 20u);
    EXPECT_TRUE(pf.getObjectsRendering());

    // Both values differ from the 1 and 10 expected after reset, so the test shows that reset
    // restores them.
    pf.setPotentialObstacleMaxSpeed(3.0f);
    pf.setPotentialObstacleMaxAge(4.0f);
    EXPECT_TRUE(pf.reset());
    EXPECT_FLOAT_EQ(pf.getPotentialObstacleMaxSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(pf.getPotentialObstacleMaxAge(), 10.0f);
    EXPECT_EQ(pf.getNSearchMaps(), 0);
}

TEST(AIPathfindingBrushTest, TheBrushIsADiscOfTheRadius)
{
    struct Case {
        float radius;
        unsigned side;
        std::vector<std::string> rows;
    };
    // The sign is ignored and the side is 2 * floor(|radius|) + 1, so 0.9 gives 1 and 1.5 gives 3.
    // A cell is set when its distance from the middle is within the radius: the corners of the 3 x
    // 3 brush are about 1.41 away, outside radius 1 but inside 1.5.
    const Case cases[] = {
        {0.0f, 1, {"#"}},
        {0.5f, 1, {"#"}},
        {-0.9f, 1, {"#"}},
        {1.0f, 3, {".#.", "###", ".#."}},
        {-1.5f, 3, {"###", "###", "###"}},
        {2.0f, 5, {"..#..", ".###.", "#####", ".###.", "..#.."}},
        // Beyond the widest brush, or no number: one cell, no huge stamp.
        {256.0f, 1, {"#"}},
        {1e30f, 1, {"#"}},
        {std::numeric_limits<float>::infinity(), 1, {"#"}},
        {std::numeric_limits<float>::quiet_NaN(), 1, {"#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        const Brush brush = AIPathfinding::makeBrush(c.radius);
        ASSERT_EQ(brush.width, c.side);
        ASSERT_EQ(brush.height, c.side);
        for (unsigned i = 0; i < c.side; ++i)
            for (unsigned j = 0; j < c.side; ++j)
                EXPECT_EQ(brush.bits.testBit(i * c.side + j), c.rows[i][j] == '#') << i << "," << j;
    }
}

TEST(AIPathfindingBrushTest, TheWidestBrushHasItsRadius)
{
    // The limit itself is still accepted: the side follows the same 2r + 1 as radius 2 with its 5
    // cells, where a radius beyond the limit would fall back to one cell.
    const Brush brush = AIPathfinding::makeBrush(static_cast<float>(AIPathfinding::kMaxBrushRadius));
    EXPECT_EQ(brush.width, 2u * AIPathfinding::kMaxBrushRadius + 1u);
}

TEST_F(AIPathfindingTest, EnginesAreLeasedFirstInFirstOut)
{
    // With no engines set up the request fails and must leave the caller's id as it was.
    int id = -1;
    EXPECT_FALSE(pf.requireAStar(id));
    EXPECT_EQ(id, -1);
    ASSERT_TRUE(pf.setNAStarResources(3));
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pf.requireAStar(id));
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(pf.requireAStar(id));

    int one = 1, zero = 0;
    // Freed ids go to the back of the free list. 1 is released before 0, so 1 is leased again
    // first, although 0 is the lower number. The release takes its argument by reference and sets
    // it to -1, hence the separate variables.
    pf.releaseAStar(one);
    pf.releaseAStar(zero);
    EXPECT_EQ(one, -1);
    EXPECT_EQ(zero, -1);
    ASSERT_TRUE(pf.requireAStar(id));
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(pf.requireAStar(id));
    EXPECT_EQ(id, 0);

    // An id not leased is only cleared: releasing twice lists it once.
    int again = 0;
    pf.releaseAStar(again);
    again = 0;
    pf.releaseAStar(again);
    EXPECT_EQ(again, -1);
    ASSERT_TRUE(pf.requireAStar(id));
    EXPECT_EQ(id, 0);
    // Had the double release listed 0 twice, this request would succeed and hand out an engine
    // that is already in use.
    EXPECT_FALSE(pf.requireAStar(id));
    int stray = 7;
    pf.releaseAStar(stray);
    EXPECT_EQ(stray, -1);
    EXPECT_FALSE(pf.requireAStar(id));
}

TEST_F(AIPathfindingTest, ShrinkingThePoolKeepsLeasedEnginesUntilTheyComeBack)
{
    ASSERT_TRUE(pf.setNAStarResources(3));
    int a = -1, b = -1, c = -1;
    ASSERT_TRUE(pf.requireAStar(a));
    ASSERT_TRUE(pf.requireAStar(b));
    ASSERT_TRUE(pf.requireAStar(c));
    ASSERT_EQ(c, 2);
    int keep = b;
    pf.releaseAStar(keep); // 1 listed again
    // The new size counts at once, although engines 0 and 2 are still out. A leased engine beyond
    // the new size is kept until its holder releases it, so a search that is using it is not cut
    // off.
    ASSERT_TRUE(pf.setNAStarResources(1));
    EXPECT_EQ(pf.getNAStarResources(), 1u);
    int id = -1;
    EXPECT_FALSE(pf.requireAStar(id)); // 0 leased, 1 dropped, 2 beyond
    pf.releaseAStar(c);                // beyond the pool: its engine goes
    EXPECT_EQ(c, -1);
    EXPECT_FALSE(pf.requireAStar(id));

    ASSERT_TRUE(pf.setNAStarResources(3));
    std::vector<int> ids;
    // Growing the pool lists 1 and 2 again. 0 is still held by a, so it must not appear here, and
    // it can be leased once a gives it back.
    while (pf.requireAStar(id))
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    pf.releaseAStar(a);
    ASSERT_TRUE(pf.requireAStar(id));
    EXPECT_EQ(id, 0);

    // All three engines are leased at this point. reset empties the pool all the same, and no
    // request succeeds afterwards.
    EXPECT_TRUE(pf.reset());
    EXPECT_EQ(pf.getNAStarResources(), 0u);
    EXPECT_FALSE(pf.requireAStar(id));
}

class AIPathfindingMapTest : public AIPathfindingTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(declareInfantry(pf));
        ASSERT_TRUE(pf.addSearchType("Soldier", 0, 0));
        // Ghost becomes vehicle 1 and has no map. The call answers false by design, as no search
        // type is made, so its result is not asserted.
        pf.addSearchType("Ghost", 0xFFFFFFFFu, 0);
        paint(pf, 0, wall);
    }
};

TEST_F(AIPathfindingMapTest, PositionsAreValidOnTheMapAndFreeAtTheLevel)
{
    struct Case {
        float x, z;
        unsigned level;
        bool valid;
    };
    // A position is cut to a cell, and at level L it falls into a square 2^L cells wide that is
    // blocked as soon as part of it is. At level 1 the squares 158..159 and 162..163 lie just
    // beside the wall and are free. At level 2, 157 lies in 156..159 and is free, while 163 shares
    // its square with the wall.
    const Case cases[] = {
        {10.5f, 10.5f, 0, true},   {160.2f, 10.0f, 0, false}, {161.9f, 99.0f, 0, false},
        {160.0f, 100.0f, 0, true}, {-0.5f, 10.0f, 0, true}, // truncates to 0
        {-1.0f, 10.0f, 0, false},  {256.0f, 10.0f, 0, false}, {10.0f, 255.9f, 0, true},
        {158.0f, 10.0f, 1, true},  {162.0f, 10.0f, 1, true},  {157.0f, 10.0f, 2, true},
        {163.0f, 10.0f, 2, false}, // the level-2 square 160..163 holds the wall
        {10.0f, 10.0f, 3, false}, // no level map there
        // Far beyond any map, or no number at all.
        {3e9f, 10.0f, 0, false},  {10.0f, -1e38f, 0, false},
        {std::numeric_limits<float>::infinity(), 10.0f, 0, false},
        {10.0f, std::numeric_limits<float>::quiet_NaN(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z << " level " << c.level);
        EXPECT_EQ(pf.isValidPosition(0, Vec2(c.x, c.z), c.level), c.valid);
    }
    EXPECT_TRUE(pf.isValidPosition(0, MapPos{10, 0, 10}));
    EXPECT_FALSE(pf.isValidPosition(0, MapPos{-1, 0, 10}));
    EXPECT_FALSE(pf.isValidPosition(0, MapPos{10, 0, kSize}));
    EXPECT_FALSE(pf.isValidPosition(0, MapPos{160, 0, 10}));
    EXPECT_FALSE(pf.isValidPosition(1, MapPos{10, 0, 10})); // not used
}

TEST_F(AIPathfindingMapTest, TracesStopAtTheFirstBlockedCell)
{
    Pos2 hit;
    // Across the wall.
    EXPECT_FALSE(pf.trace(0, Pos2(140.5f, 10.5f), Pos2(180.5f, 10.5f), &hit));
    // The hit is the last free cell before the wall, in whole coordinates: 159, not the wall's 160
    // and not 159.5.
    EXPECT_EQ(xz(hit), xz(Pos2(159.0f, 10.0f)));
    // Through the gap: the end cell.
    EXPECT_TRUE(pf.trace(0, Pos2(140.5f, 110.5f), Pos2(180.7f, 110.2f), &hit));
    EXPECT_EQ(xz(hit), xz(Pos2(180.0f, 110.0f)));
    EXPECT_TRUE(pf.trace(0, Pos2(140.5f, 110.5f), Pos2(180.7f, 110.2f), nullptr));
    // A blocked start answers the start itself.
    EXPECT_FALSE(pf.trace(0, Pos2(160.5f, 10.5f), Pos2(10.5f, 10.5f), &hit));
    // No cell was passed, so the start comes back with its fractions, unlike a reached cell, whose
    // coordinates are whole.
    EXPECT_EQ(xz(hit), xz(Pos2(160.5f, 10.5f)));
    // Outside the vehicle's levels or for an unused vehicle: nothing passes.
    EXPECT_FALSE(pf.trace(0, Pos2(10.5f, 10.5f), Pos2(20.5f, 10.5f), 3, &hit));
    EXPECT_FALSE(pf.trace(1, Pos2(10.5f, 10.5f), Pos2(20.5f, 10.5f), &hit));
}

TEST_F(AIPathfindingMapTest, ATraceThroughACellCornerTestsBothCellsBesideIt)
{
    // From (159, 99) the diagonal passes the gap's corner (160, 100): both
    // cells beside it are tested, (159, 100) free, then the wall cell
    // (160, 99), which ends the trace before (160, 100) in the gap.
    Pos2 hit;
    EXPECT_FALSE(pf.trace(0, Pos2(158.0f, 98.0f), Pos2(162.0f, 102.0f), &hit));
    // The hit is the last cell that was tested and found free, even though it lies beside the
    // diagonal and not on it.
    EXPECT_EQ(xz(hit), xz(Pos2(159.0f, 100.0f)));
    // One row higher every cell lies in the gap.
    EXPECT_TRUE(pf.trace(0, Pos2(158.0f, 100.0f), Pos2(162.0f, 104.0f), &hit));
    EXPECT_EQ(xz(hit), xz(Pos2(162.0f, 104.0f)));
}

TEST_F(AIPathfindingMapTest, RepeatedTracesAndPositionsFollowEveryEditOfTheMap)
{
    // The same traces and positions asked again after the gap closes, opens
    // and the wall moves: each answer is that of the map as it is.
    CellMap& level0 = *pf.getVehicle(0)->getLocalMap()->getLevelMap(0);
    const Pos2 from(140.5f, 110.5f), to(180.7f, 110.2f), blocked(160.5f, 20.5f), beyond(200.5f, 20.5f);
    Pos2 hit, out;
    // Two rounds, because the second may be answered from what the first one kept. Both must agree
    // with the map.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(pf.trace(0, from, to, &hit));
        EXPECT_EQ(xz(hit), xz(Pos2(180.0f, 110.0f)));
        EXPECT_TRUE(pf.traceValidPoint(0, blocked, beyond, out));
        EXPECT_EQ(xz(out), xz(Pos2(162.0f, 20.0f)));
    }
    EXPECT_TRUE(pf.isValidPosition(0, MapPos{170, 0, 110}));
    // The first cell lies on the trace through the gap and the second is the first free cell past
    // the wall at z 20. Blocking them moves the hit back from 180 to 169 and the valid point on
    // from 162 to 163, so an answer kept from before the edit would show.
    level0.setPixel(MapPos{170, 0, 110}, 1u);
    level0.setPixel(MapPos{162, 0, 20}, 1u);
    EXPECT_FALSE(pf.isValidPosition(0, MapPos{170, 0, 110}));
    EXPECT_FALSE(pf.isValidPosition(0, Vec2(162.5f, 20.5f)));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_FALSE(pf.trace(0, from, to, &hit));
        EXPECT_EQ(xz(hit), xz(Pos2(169.0f, 110.0f)));
        EXPECT_TRUE(pf.traceValidPoint(0, blocked, beyond, out));
        EXPECT_EQ(xz(out), xz(Pos2(163.0f, 20.0f)));
    }
    level0.setPixel(MapPos{170, 0, 110}, 0u);
    EXPECT_TRUE(pf.isValidPosition(0, MapPos{170, 0, 110}));
    EXPECT_TRUE(pf.trace(0, from, to, &hit));
    EXPECT_EQ(xz(hit), xz(Pos2(180.0f, 110.0f)));
    {
        // A grid narrower than the trace's end: the cells past its edge are
        // not free.
        pathtest::GridScope narrow{kBits - 1, kBits};
        // With one bit less the grid has 128 cells in x, so 127 is the last one a trace can reach,
        // although the map behind it is wider.
        EXPECT_FALSE(pf.trace(0, Pos2(100.5f, 10.5f), Pos2(140.5f, 10.5f), &hit));
        EXPECT_EQ(xz(hit), xz(Pos2(127.0f, 10.0f)));
    }
    // The narrow grid is gone with its scope. The same trace must now run to its end, so an answer
    // kept for one grid must not serve another.
    EXPECT_TRUE(pf.trace(0, Pos2(100.5f, 10.5f), Pos2(140.5f, 10.5f), &hit));
    EXPECT_EQ(xz(hit), xz(Pos2(140.0f, 10.0f)));
    // Cells of half a unit: each cell is read at twice its coordinates, the
    // wall from cell 80 on.
    MapPos::setScale(0.5f, 1.0f, 0.5f);
    // The result is stored so that the scale, which is shared by the whole program, is back at 1
    // before the checks.
    const bool halved = pf.trace(0, Pos2(60.5f, 5.5f), Pos2(90.5f, 5.5f), &hit);
    MapPos::setScale(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(halved);
    // Cell 80 reads map cell 160, where the wall begins, so 79, which reads 158, is the last free
    // one.
    EXPECT_EQ(xz(hit), xz(Pos2(79.0f, 5.0f)));
    // At scale 1 the same ends stay well left of the wall and the trace passes, so the answer for
    // half-size cells must not be used again.
    EXPECT_TRUE(pf.trace(0, Pos2(60.5f, 5.5f), Pos2(90.5f, 5.5f), &hit));
    EXPECT_EQ(xz(hit), xz(Pos2(90.0f, 5.0f)));
}

TEST_F(AIPathfindingMapTest, TraceValidPointFindsTheFirstFreeCell)
{
    Pos2 out(-7.0f, -7.0f);
    EXPECT_TRUE(pf.traceValidPoint(0, Pos2(10.75f, 20.25f), Pos2(200.0f, 20.0f), out));
    EXPECT_EQ(xz(out), xz(Pos2(10.75f, 20.25f))); // the start exactly
    EXPECT_TRUE(pf.traceValidPoint(0, Pos2(160.5f, 20.5f), Pos2(200.5f, 20.5f), out));
    EXPECT_EQ(xz(out), xz(Pos2(162.0f, 20.0f)));
    out = Pos2(-7.0f, -7.0f);
    // Both ends and the cells between them lie in the wall's two columns at z 20 to 30, where
    // there is no gap. Nothing free is found and out keeps its marker value.
    EXPECT_FALSE(pf.traceValidPoint(0, Pos2(160.5f, 20.5f), Pos2(161.5f, 30.5f), out));
    EXPECT_EQ(xz(out), xz(Pos2(-7.0f, -7.0f)));
}

// Ends a template's range puts far off the map, or at no finite place: each
// trace answers as the same trace toward a near point of its line does.
TEST_F(AIPathfindingMapTest, TracesTowardFarEndsAnswerAsTowardNearOnesOnTheirLine)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Pos2 from, to, nearFrom, nearTo;
    };
    // A far end must lie on the same line as its near one. In the 6e8 row both coordinates grow by
    // 600000000 from cell (128, 64), in the near row both grow by 72, and both diagonals meet the
    // wall at (160, 96). The odd-looking 128 and 64 at the end keep the growth equal and are exact
    // as floats, which near 6e8 hold multiples of 64.
    const Case traces[] = {
        // Through the gap and off the map's edge: blocked beyond it.
        {"1e30", {140.5f, 110.5f}, {1e30f, 110.5f}, {140.5f, 110.5f}, {300.5f, 110.5f}},
        {"-1e30", {140.5f, 110.5f}, {-1e30f, 110.5f}, {140.5f, 110.5f}, {-40.5f, 110.5f}},
        {"3.4e38", {10.5f, 10.5f}, {10.5f, 3.4e38f}, {10.5f, 10.5f}, {10.5f, 400.5f}},
        {"-3.4e38", {10.5f, 200.5f}, {10.5f, -3.4e38f}, {10.5f, 200.5f}, {10.5f, -9.5f}},
        // Diagonals into the wall: 6e8 and 1.1e9 fit an int, twice their
        // steps do not.
        {"6e8", {128.5f, 64.5f}, {600000128.0f, 600000064.0f}, {128.5f, 64.5f}, {200.5f, 136.5f}},
        {"-6e8", {192.5f, 128.5f}, {-599999808.0f, -599999872.0f}, {192.5f, 128.5f}, {92.5f, 28.5f}},
        {"1.1e9", {128.5f, 128.5f}, {1100000128.0f, 1100000128.0f}, {128.5f, 128.5f}, {300.5f, 300.5f}},
        {"inf", {140.5f, 110.5f}, {inf, 110.5f}, {140.5f, 110.5f}, {300.5f, 110.5f}},
        {"inf, inf", {140.5f, 110.5f}, {inf, inf}, {140.5f, 110.5f}, {300.5f, 270.5f}},
        {"-inf", {10.5f, 10.5f}, {-inf, 10.5f}, {10.5f, 10.5f}, {-30.5f, 10.5f}},
    };
    for (const Case& c : traces) {
        SCOPED_TRACE(c.name);
        Pos2 nearHit(-7.0f, -7.0f), farHit(-7.0f, -7.0f);
        EXPECT_FALSE(pf.trace(0, c.nearFrom, c.nearTo, &nearHit)); // each leaves the map or meets the wall
        EXPECT_FALSE(pf.trace(0, c.from, c.to, &farHit));
        EXPECT_EQ(xz(farHit), xz(nearHit));
        EXPECT_TRUE(pf.isValidPosition(0, Vec2(farHit.x, farHit.y)));
    }
    Pos2 hit;
    EXPECT_FALSE(pf.trace(0, Pos2(140.5f, 110.5f), Pos2(1e30f, 110.5f), &hit));
    EXPECT_EQ(xz(hit), xz(Pos2(255.0f, 110.0f)));
    // No number: the start's cell is all a trace reaches.
    EXPECT_FALSE(pf.trace(0, Pos2(140.5f, 110.5f), Pos2(std::nanf(""), 110.5f), &hit));
    // The trace fails, but the hit is the start's cell in whole coordinates and not the exact
    // start, which is the answer for a blocked start.
    EXPECT_EQ(xz(hit), xz(Pos2(140.0f, 110.0f)));

    // Here the start may lie off the map: cells outside are passed over like blocked ones until
    // the line reaches a free cell.
    const Case valid[] = {
        // From far off the map: its first free cell.
        {"from -1e30", {-1e30f, 20.5f}, {200.5f, 20.5f}, {-50.5f, 20.5f}, {200.5f, 20.5f}},
        {"from 3.4e38", {3.4e38f, 20.5f}, {10.5f, 20.5f}, {400.5f, 20.5f}, {10.5f, 20.5f}},
        {"from 6e8", {6e8f, 6e8f}, {-10.5f, -10.5f}, {300.5f, 300.5f}, {-10.5f, -10.5f}},
        {"from -inf", {10.5f, -inf}, {10.5f, 100.5f}, {10.5f, -30.5f}, {10.5f, 100.5f}},
        // From the wall toward 1e30: the free cell past it.
        {"to 1e30", {160.5f, 20.5f}, {1e30f, 20.5f}, {160.5f, 20.5f}, {200.5f, 20.5f}},
    };
    for (const Case& c : valid) {
        SCOPED_TRACE(c.name);
        Pos2 nearOut(-7.0f, -7.0f), farOut(-7.0f, -7.0f);
        EXPECT_TRUE(pf.traceValidPoint(0, c.nearFrom, c.nearTo, nearOut));
        EXPECT_TRUE(pf.traceValidPoint(0, c.from, c.to, farOut));
        EXPECT_EQ(xz(farOut), xz(nearOut));
    }
    Pos2 out(-7.0f, -7.0f);
    EXPECT_TRUE(pf.traceValidPoint(0, Pos2(-1e30f, 20.5f), Pos2(200.5f, 20.5f), out));
    // Coming from the far left, the first free cell is the one at the map's edge, x 0.
    EXPECT_EQ(xz(out), xz(Pos2(0.0f, 20.0f)));
    // Passing the map by, or with no number: nothing found, out untouched.
    out = Pos2(-7.0f, -7.0f);
    // Neither of the first two lines enters the map: x stays at -1e30 in one, z at -3.4e38 in the
    // other. One check of out after the three calls covers them together.
    EXPECT_FALSE(pf.traceValidPoint(0, Pos2(-1e30f, -1e30f), Pos2(-1e30f, 1e30f), out));
    EXPECT_FALSE(pf.traceValidPoint(0, Pos2(3.4e38f, -3.4e38f), Pos2(-3.4e38f, -3.4e38f), out));
    EXPECT_FALSE(pf.traceValidPoint(0, Pos2(std::nanf(""), 20.5f), Pos2(200.5f, 20.5f), out));
    EXPECT_EQ(xz(out), xz(Pos2(-7.0f, -7.0f)));
}

// The cells a trace walks, asked one by one of isValidPosition: how traces
// must answer wherever their ends lie (on the grid, off it, past the map's
// bits on a narrower grid).
struct CellByCell {
    AIPathfinding& pf;
    bool lastResult = false;
    MapPos last;
    // A blocked cell leaves last as it was, so after the walk last is the last free cell plotted
    // and lastResult tells whether the final one was free. These are the two things a trace
    // answers.
    bool plot(int x, int z)
    {
        lastResult = pf.isValidPosition(0, MapPos{x, 0, z});
        if (lastResult)
            last = MapPos{x, 0, z};
        return lastResult;
    }
};

TEST_F(AIPathfindingMapTest, TracesAnswerAsTheirCellsOneByOne)
{
    // Apart from the wall, one cell in 23 is blocked along each column, (1, 3) for instance, as 7
    // + 39 = 46. Lines in many directions thus meet obstacles, often soon after their start.
    paint(pf, 0, [](int x, int z) { return wall(x, z) || (x * 7 + z * 13) % 23 == 0; });
    std::mt19937 random(7);
    // The range is -20 to 275, so ends fall up to 20 cells outside the map on each side. The fixed
    // seed repeats the same lines on each run. The cast comes before the subtraction, which would
    // otherwise wrap in unsigned arithmetic.
    const auto coordinate = [&] { return static_cast<int>(random() % (kSize + 40)) - 20; };
    for (int grid = 0; grid < 2; ++grid) {
        // The second round on a grid half as wide as the map's bits.
        pathtest::GridScope scope{grid == 0 ? kBits : kBits - 1, kBits};
        for (int i = 0; i < 400; ++i) {
            // The four calls run from left to right, as each declarator is complete before the
            // next, so the seed alone fixes the lines.
            const int sx = coordinate(), sz = coordinate(), ex = coordinate(), ez = coordinate();
            SCOPED_TRACE(testing::Message() << "grid " << grid << ": " << sx << "," << sz << " to " << ex << ","
                                            << ez);
            // The fractions make truncation toward zero matter: a start of -1 becomes -0.5 and an
            // end of -1 becomes -0.75 in x, and both fall into cell 0, which is on the map.
            const Pos2 from(static_cast<float>(sx) + 0.5f, static_cast<float>(sz) + 0.5f);
            const Pos2 to(static_cast<float>(ex) + 0.25f, static_cast<float>(ez) + 0.75f);
            CellByCell cells{pf, false, MapPos{}};
            // A trace with a blocked start walks no cells and answers the start itself, so the
            // comparison walk is skipped in that case and from is the expected hit.
            const bool startFree = pf.isValidPosition(0, Vec2(from.x, from.y));
            // The cells of the ends truncate toward zero, as the trace's do.
            if (startFree)
                Bresenham<CellByCell>(&cells).modifiedLine(static_cast<int>(from.x), static_cast<int>(from.y),
                                                           static_cast<int>(to.x), static_cast<int>(to.y));
            Pos2 hit(-1.0f, -1.0f);
            // Twice: the walk and its kept answer.
            for (int ask = 0; ask < 2; ++ask) {
                EXPECT_EQ(pf.trace(0, from, to, &hit), startFree && cells.lastResult);
                EXPECT_EQ(xz(hit), startFree ? xz(Pos2(static_cast<float>(cells.last.x),
                                                       static_cast<float>(cells.last.z)))
                                             : xz(from));
            }
        }
    }
}

class AIPathfindingFileTest : public AIPathfindingMapTest {
protected:
    pathtest::FileScope files;
    pathtest::LevelScope game;
    // The reports spell the folder with its capital, while the files on disk have lower-case
    // names, so the tests use both spellings.
    const std::string dir = "levels/flat/Pathfinding/";
};

TEST_F(AIPathfindingFileTest, SavedMapsLoadAndValidate)
{
    const std::string saved = pf.saveAllSearchMaps();
    // The report names the local map alone, although the strategic files of Soldier are written as
    // well, as the list below checks.
    EXPECT_EQ(saved, "Local search map Infantry saved \n");
    for (const char* file : {"InfantryLevel0Map.raw", "InfantryLevel2Map.raw", "InfantryLevel1Map8Bit.raw",
                             "Soldier.raw", "SoldierInfo.raw"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path("levels/flat/pathfinding") / [&] {
            // tolower is defined for values of unsigned char, so a plain char, which may be
            // negative, is converted first.
            std::string lower = file;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return lower;
        }())) << file;
    EXPECT_EQ(pf.validateMaps(), "");

    // A second manager stands for a later run. It must be given the same declarations first,
    // because loadMaps reads the files of what has been declared and answers true when nothing is.
    AIPathfinding loaded;
    ASSERT_TRUE(declareInfantry(loaded));
    ASSERT_TRUE(loaded.addSearchType("Soldier", 0, 0));
    ASSERT_TRUE(loaded.loadMaps());
    EXPECT_EQ(loaded.validateMaps(), "");
    EXPECT_FALSE(loaded.isValidPosition(0, MapPos{160, 0, 10}));
    EXPECT_TRUE(loaded.isValidPosition(0, MapPos{160, 0, 110}));

    // A representative point that turns blocked makes the type incompatible.
    const MapPos point = loaded.getStrategicPosition(0u, MapPos{10, 0, 10}, 0u);
    loaded.getVehicle(0)->getMinLevelMap()->unPackTile(point);
    loaded.getVehicle(0)->getMinLevelMap()->setPixel(point, 1);
    // The strategic map read from the file still names this point, while the level-0 map now
    // blocks it. validateMaps reports such a disagreement by map and type name.
    EXPECT_EQ(loaded.validateMaps(), "Infantry:Soldier is incompatible\n");
}

TEST_F(AIPathfindingFileTest, MissingFilesFailTheLoadsAndTheStrategicBuild)
{
    AIPathfinding empty;
    ASSERT_TRUE(declareInfantry(empty));
    ASSERT_TRUE(empty.addSearchType("Soldier", 0, 0));
    EXPECT_FALSE(empty.loadMaps());
    EXPECT_FALSE(empty.loadSearchMaps());
    EXPECT_EQ(empty.createAllSearchTypes(),
              "Unable to load local map Infantry that is necessary for the generation of the strategic map.");
    // The build for one vehicle names the type and its map, where the build for all types answers
    // with one general message.
    EXPECT_EQ(empty.createSearchTypes(0), "Unable to load local map Soldier:Infantry");
    // A failed build must not leave a strategic file behind, which a later load would take for a
    // good one.
    EXPECT_FALSE(std::filesystem::exists("levels/flat/pathfinding/soldier.raw"));

    // With nothing declared there is nothing that could fail: loading succeeds and the creation
    // report is a bare line break.
    AIPathfinding none;
    EXPECT_EQ(none.createAllMaps(), "\n");
    EXPECT_TRUE(none.loadMaps());
}

TEST_F(AIPathfindingFileTest, LevelsWithASecondLayerNeedItsFile)
{
    AIPathfinding layered;
    ASSERT_TRUE(layered.addSearchMap("Boats", true, 1.0f, 30.0f, 0.5f, 0.5f, 1.5f, false, true, 1, 2, 3, 0, 2));
    ASSERT_TRUE(layered.addSearchType("Boat", 0, 0));
    ASSERT_EQ(layered.saveAllSearchMaps(), "Local search map Boats saved \n");
    // The search types load without the second layer. It is loadMaps that asks for its file.
    EXPECT_TRUE(layered.loadSearchTypes());
    EXPECT_FALSE(layered.loadMaps()); // no BoatsSecondLevel.raw
    // The name and the 1, 2, 3 repeat the declaration above, and the bits are those of the grid,
    // so that the written file fits what loadMaps expects.
    SecondLayerMap layer("Boats", nullptr, 1, 2, 3, kBits, kBits);
    ASSERT_TRUE(layer.saveRawFile(dir));
    EXPECT_TRUE(layered.loadMaps());
}

TEST_F(AIPathfindingFileTest, UnwritableFilesAreReported)
{
    // A plain file where the folder should be.
    std::filesystem::create_directories("levels/flat");
    // A plain file with the folder's name keeps the folder from being made, so the maps cannot be
    // written, whatever rights the test runs with.
    std::ofstream("levels/flat/pathfinding") << "x";
    const std::string report = pf.saveAllSearchMaps();
    EXPECT_EQ(report.rfind("Unable to save " + dir + "InfantryLevel0Map.raw\n", 0), 0u) << report;
    EXPECT_NE(report.find("Unable to save " + dir + "InfantryLevel2Map8Bit.raw\n"), std::string::npos);
    const std::string saved = "Local search map Infantry saved \n";
    EXPECT_EQ(report.substr(report.size() - saved.size()), saved);
    const std::string types = pf.createSearchTypes(0);
    // The cells painted in memory are not enough here: the build asks for the local map's files.
    // After createAllMaps, as in the next test, the generated map in memory serves instead.
    EXPECT_EQ(types, "Unable to load local map Soldier:Infantry");
}

TEST_F(AIPathfindingFileTest, TheStrategicBuildReadsTheNewMapFromMemory)
{
    // The level's files cannot be written (nor read back): the strategic map
    // is still built, over the local map the generation left in memory.
    std::filesystem::create_directories("levels/flat");
    std::ofstream("levels/flat/pathfinding") << "x";
    const std::string report = pf.createAllMaps();
    EXPECT_NE(report.find("Local search map Infantry created \n\n"), std::string::npos) << report;
    // The strategic file cannot be written either, yet the build counts as done. The map stays in
    // memory, and getEncodedMapPos below reads it.
    EXPECT_NE(report.find("Unable to save " + dir + "Soldier.raw\n"), std::string::npos);
    const std::string built = "Strategic search map created for Soldier.\n";
    // Asserted first, because with a shorter report the unsigned difference would wrap and substr
    // would throw instead of failing the check.
    ASSERT_GE(report.size(), built.size());
    EXPECT_EQ(report.substr(report.size() - built.size()), built);
    MapPos encoded;
    EXPECT_TRUE(pf.getEncodedMapPos(0, MapPos{10, 0, 10}, encoded));
    EXPECT_EQ(pf.createMaps(0).rfind("Loading maps for Soldier\n", 0), 0u);
    EXPECT_NE(pf.createSearchTypes(0).find("Strategic search map created for Soldier:Soldier\n"), std::string::npos);
}

TEST_F(AIPathfindingFileTest, StrategicQueriesReadTheBlocks)
{
    pf.saveAllSearchMaps();
    const MapPos left{100, 0, 10};
    const MapPos right{180, 0, 10};
    MapPos a, b;
    ASSERT_TRUE(pf.getEncodedMapPos(0, left, a));
    ASSERT_TRUE(pf.getEncodedMapPos(0, right, b));
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(a.z, 10);
    // An encoded position carries the area number in y, so the second one is put together by hand:
    // (70, 60) lies in the same block as (100, 10), x 64..127 and z 0..63, and takes the same
    // area.
    EXPECT_TRUE(pf.isInSameStrategicArea(0, a, MapPos{70, a.y, 60}));
    EXPECT_FALSE(pf.isInSameStrategicArea(0, a, b));
    EXPECT_FALSE(pf.isInSameStrategicArea(0, MapPos{10, 3, 10}, MapPos{12, 3, 12})); // area 3 does not exist
    EXPECT_EQ(pf.areaInStrategicRegionCount(0, left, nullptr), 1);
    bool many = true;
    EXPECT_EQ(pf.areaInStrategicRegionCount(0, MapPos{160, 0, 10}, &many), 2); // the wall splits the block
    EXPECT_FALSE(many);
    EXPECT_EQ(pf.getAreaId(0, 2, left), 2);
    EXPECT_EQ(pf.getAreaId(0, 0, left), 0);
    MapPos out;
    EXPECT_FALSE(pf.getStrategicPosition(0, MapPos{160, 0, 10}, out)); // blocked: no area
    EXPECT_FALSE(pf.getStrategicPosition(0, MapPos{-1, 0, 10}, out));
    ASSERT_TRUE(pf.getStrategicPosition(0, left, out));
    EXPECT_EQ(out.y, a.y);
    // Ghost has no map and does not turn the answer to false, so unused vehicles are left out of
    // the question.
    EXPECT_TRUE(pf.checkStrategicPositionForAll(left));
    EXPECT_FALSE(pf.checkStrategicPositionForAll(MapPos{160, 0, 10}));
    std::vector<MapPos> around;
    EXPECT_FALSE(pf.getStrategicPositionsWithInRadius(0, MapPos{-3, 0, 0}, 50.0f, around));
    // A radius of 0 is a proper question with an empty answer, while a position off the map is
    // refused.
    EXPECT_TRUE(pf.getStrategicPositionsWithInRadius(0, left, 0.0f, around));
    EXPECT_TRUE(around.empty());
    EXPECT_TRUE(pf.getStrategicPositionsWithInRadius(0, left, 30.0f, around));
    EXPECT_FALSE(around.empty());
}

TEST_F(AIPathfindingFileTest, TheNearestStrategicPointStartsOnTheMap)
{
    pf.saveAllSearchMaps();
    MapPos out;
    ASSERT_TRUE(pf.getNearStrategicPosition(0, MapPos{10, 0, 10}, out));
    // A position that already lies in an area comes back as it is and is not moved to the area's
    // representative point.
    EXPECT_EQ(xyz(out), xyz(MapPos{10, 0, 10}));
    // x -5 is first brought to 0, and the answer is then the representative point of that cell's
    // area, the same one getStrategicPosition gives.
    ASSERT_TRUE(pf.getNearStrategicPosition(0, MapPos{-5, 0, 10}, out));
    MapPos expected;
    ASSERT_TRUE(pf.getStrategicPosition(0, MapPos{0, 0, 10}, expected));
    EXPECT_EQ(xyz(out), xyz(expected));
    // The blocked cell of the wall: the block's area nearer by |dx| + |dz|.
    ASSERT_TRUE(pf.getNearStrategicPosition(0, MapPos{160, 0, 10}, out));
    EXPECT_FALSE(pf.isValidPosition(0, MapPos{160, 0, 10}));
    EXPECT_TRUE(pf.isValidPosition(0, out));
}

TEST_F(AIPathfindingFileTest, TheRingAroundAnEmptyBlockDrawsOneOfItsBlocksWithAreas)
{
    // Only the blocks (0, 0) and (128, 128) are open, both on the first ring
    // around (64, 64); the ring lists (0, 0) first.
    AIPathfinding rings;
    ASSERT_TRUE(declareInfantry(rings));
    ASSERT_TRUE(rings.addSearchType("Soldier", 0, 0));
    paint(rings, 0, [](int x, int z) { return !((x < 64 && z < 64) || (x >= 128 && x < 192 && z >= 128 && z < 192)); });
    rings.saveAllSearchMaps();
    // The search draws from the program's shared generator, so its state is kept here and put back
    // after the loop for the tests that follow.
    const std::int32_t previous = mox2::Rand.mState;
    bool picked[2] = {false, false};
    for (std::int32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        mox2::Rand.mState = seed;
        // A copy of the generator makes the same draw the search is about to make, so the expected
        // block is known before the call and the shared state is not moved.
        mox2::Random next = mox2::Rand;
        const float u = mox2::uniformFromRaw(next.getRaw());
        // The draw is scaled by the two open blocks, rounded and capped: 0.2 gives 0.4 and block
        // 0, 0.3 gives 0.6 and block 1, 0.8 gives 1.6, rounded to 2 and capped at 1. The first
        // block thus needs a draw below 0.25, so several seeds are tried until both have come up.
        const int pick = std::min(1, static_cast<int>(std::lround(u * 2.0f)));
        picked[pick] = true;
        MapPos out;
        ASSERT_TRUE(rings.getNearStrategicPosition(0, MapPos{100, 0, 100}, out));
        EXPECT_EQ(mox2::Rand.mState, next.mState) << "one draw";
        const int corner = pick == 0 ? 0 : 128;
        // Clearing the low six bits gives the corner of the 64-cell block the point lies in.
        EXPECT_EQ(out.x & ~63, corner);
        EXPECT_EQ(out.z & ~63, corner);
        EXPECT_TRUE(rings.isValidPosition(0, out));
    }
    mox2::Rand.mState = previous;
    EXPECT_TRUE(picked[0] && picked[1]) << "the seeds draw both blocks";
}

TEST_F(AIPathfindingFileTest, NoAreaAnywhereLeavesNoNearPoint)
{
    AIPathfinding blocked;
    ASSERT_TRUE(declareInfantry(blocked));
    ASSERT_TRUE(blocked.addSearchType("Soldier", 0, 0));
    paint(blocked, 0, [](int, int) { return true; });
    blocked.saveAllSearchMaps();
    // No position on the map has these values, so they show that a failed search does not write
    // its output.
    MapPos out{-9, -9, -9};
    EXPECT_FALSE(blocked.getNearStrategicPosition(0, MapPos{100, 0, 100}, out));
    EXPECT_EQ(xyz(out), xyz(MapPos{-9, -9, -9}));
}

// Collects the points the timed searches hand over one by one, where the other form fills a fixed
// array and a count.
class PathSink : public IPathBuffer {
public:
    void push_back(const MapPos& p) override { points.push_back(p); }
    std::vector<MapPos> points;
};

TEST_F(AIPathfindingFileTest, SearchesCrossTheWallThroughTheGap)
{
    pf.saveAllSearchMaps();
    pf.setNAStarResources(2);
    int id = -1;
    ASSERT_TRUE(pf.requireAStar(id));
    MapPos path[512];
    unsigned short count = 0;
    ASSERT_TRUE(pf.localSearch(id, 0, MapPos{100, 0, 10}, MapPos{180, 0, 10}, 1.0f, 512, path, count));
    ASSERT_GT(count, 1);
    // The wall leaves no other way across, so some path point must lie near the gap. The window is
    // the gap widened by up to 4 cells, the width of a level-2 square, so a point given for a
    // coarser square still counts.
    bool throughGap = false;
    for (unsigned i = 0; i < count; ++i)
        throughGap = throughGap || (path[i].x >= 156 && path[i].x <= 164 && path[i].z >= 96 && path[i].z < 124);
    EXPECT_TRUE(throughGap);
    unsigned filled = 0;
    EXPECT_GT(pf.localFillSearch(id, 64, path, filled), 0u);
    // Engine 5 is outside the pool of two. The call must also set the output count to 0, so that
    // the points left in path by the search before are not taken for an answer.
    EXPECT_EQ(pf.localFillSearch(5, 64, path, filled), 0u); // not leased
    EXPECT_EQ(filled, 0u);
    EXPECT_FALSE(pf.localSearch(5, 0, MapPos{100, 0, 10}, MapPos{180, 0, 10}, 1.0f, 512, path, count));
    EXPECT_EQ(count, 0);

    // The timed form: an empty circle list is the same as none.
    PathSink none, empty;
    // Starts as true so that the check after the search shows it was really written.
    bool paused = true;
    MapPos from{100, 0, 10};
    ASSERT_TRUE(pf.localSearch(id, 0, from, MapPos{180, 0, 10}, 1.0f, 10.0, none, paused, false, nullptr));
    EXPECT_FALSE(paused);
    std::vector<std::pair<Pos2, float>> circles;
    ASSERT_TRUE(pf.localSearch(id, 0, from, MapPos{180, 0, 10}, 1.0f, 10.0, empty, paused, false, &circles));
    EXPECT_FALSE(none.points.empty());
    EXPECT_EQ(none.points.size(), empty.points.size());
    // The goal is a wall cell, so there is no path to find.
    EXPECT_FALSE(pf.localSearch(id, 0, from, MapPos{160, 0, 10}, 1.0f, 10.0, empty, paused, false, nullptr));

    // Strategic: area to area.
    MapPos a, b;
    // A strategic search runs between areas and needs their numbers in y, so both ends are encoded
    // first.
    ASSERT_TRUE(pf.getEncodedMapPos(0, MapPos{100, 0, 10}, a));
    ASSERT_TRUE(pf.getEncodedMapPos(0, MapPos{180, 0, 10}, b));
    ASSERT_TRUE(pf.strategicSearch(id, 0, a, b, 512, path, count, 1.0f));
    EXPECT_GE(count, 2);
    PathSink strategic;
    ASSERT_TRUE(pf.strategicSearch(id, 0, a, b, 1.0f, 10.0, strategic, paused, false));
    EXPECT_FALSE(paused);
    // The same search in its two forms must give the same number of points.
    EXPECT_EQ(strategic.points.size(), count);
    pf.releaseAStar(id);
    EXPECT_EQ(id, -1);
}

TEST_F(AIPathfindingFileTest, BoxesAroundFreePositions)
{
    pf.saveAllSearchMaps();
    Pos2 min, max, centre;
    EXPECT_FALSE(pf.getBox(0, Pos2(160.5f, 10.5f), min, max, centre));
    // For a blocked position the call fails but still writes its outputs: they become the position
    // itself, with its fractions.
    EXPECT_EQ(xz(min), xz(Pos2(160.5f, 10.5f)));
    EXPECT_EQ(xz(centre), xz(Pos2(160.5f, 10.5f)));
    ASSERT_TRUE(pf.getBox(0, Pos2(100.5f, 10.5f), min, max, centre));
    EXPECT_LE(min.x, 100.0f);
    EXPECT_GE(max.x, 100.0f);
    // The box may reach the wall's first column at 160 but must not extend across it.
    EXPECT_LE(max.x, 160.0f);
    EXPECT_FLOAT_EQ(centre.x, min.x + (max.x - min.x) * 0.5f);
    EXPECT_TRUE(pf.areInSameBox(0, MapPos{100, 0, 10}, MapPos{101, 0, 11}));
    // 180 lies beyond the wall, and a position off the map shares no box.
    EXPECT_FALSE(pf.areInSameBox(0, MapPos{100, 0, 10}, MapPos{180, 0, 10}));
    EXPECT_FALSE(pf.areInSameBox(0, MapPos{100, 0, 10}, MapPos{-1, 0, 10}));

    // getSearchBox takes the maximum before the minimum, the reverse of getBox. Off the map it
    // writes neither, while a blocked cell on the map gives a box of that one cell.
    MapPos boxMax{-9, -9, -9}, boxMin{-9, -9, -9};
    pf.getSearchBox(0, MapPos{-1, 0, 10}, boxMax, boxMin);
    EXPECT_EQ(xyz(boxMax), xyz(MapPos{-9, -9, -9}));
    EXPECT_EQ(xyz(boxMin), xyz(MapPos{-9, -9, -9}));
    pf.getSearchBox(0, MapPos{160, 0, 10}, boxMax, boxMin);
    EXPECT_EQ(xyz(boxMax), xyz(MapPos{160, 0, 10}));
    EXPECT_EQ(xyz(boxMin), xyz(MapPos{160, 0, 10}));
}

} // namespace
