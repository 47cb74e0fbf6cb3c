/*
 * Checks grid positions, the bit store, brush halving and the line walk against small worked
 * values. Grid size and scale are static in MapPos, so a test that depends on them sets them
 * first. The line walk hands its cells to a target object; the recorder here keeps them in order
 * and can end the walk.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PathFixtures.h"
#include "game/ai/AIPathFinding/Bresenham.h"
#include "game/ai/AIPathFinding/MapTypes.h"

namespace {

using namespace vorn::qz::ai;
using Cells = std::vector<std::pair<int, int>>;

struct Recorder {
    Cells cells;
    int stopAfter = -1;
    bool plot(int x, int y)
    {
        cells.emplace_back(x, y);
        // The cell is kept before the test, so with stopAfter at 2 the second plot returns false
        // and two cells remain; a negative value sets no limit.
        return stopAfter < 0 || static_cast<int>(cells.size()) < stopAfter;
    }
};

Cells walk(int x0, int y0, int x1, int y1, int mode)
{
    Recorder r;
    Bresenham<Recorder>(&r).calculateLine(x0, y0, x1, y1, mode);
    return r.cells;
}

TEST(MapPosTest, GridComesFromTheBitsAndBoundsXAndZ)
{
    pathtest::GridScope grid(11, 10);
    EXPECT_EQ(MapPos::mSizeX, 2048);
    EXPECT_EQ(MapPos::mMaskX, 2047);
    EXPECT_EQ(MapPos::mSizeZ, 1024);
    EXPECT_EQ(MapPos::mMaskZ, 1023);
    // The height is not bounded, hence -5000. The outer parentheses keep the macro from splitting
    // the braces at their commas.
    EXPECT_TRUE((MapPos{2047, -5000, 1023}.isInsideGrid()));
    EXPECT_FALSE((MapPos{2048, 0, 0}.isInsideGrid()));
    EXPECT_FALSE((MapPos{-1, 0, 0}.isInsideGrid()));
    EXPECT_FALSE((MapPos{0, 0, 1024}.isInsideGrid()));
    MapPos p;
    // Equal ends mean no limit; otherwise the lower end is in and the upper out, so 3 lies in 3..4
    // and 4 does not.
    EXPECT_TRUE(p.isInside(5, 3, 3));
    EXPECT_TRUE(p.isInside(3, 3, 4));
    EXPECT_FALSE(p.isInside(4, 3, 4));
}

TEST(MapPosTest, WorldPositionsScaleAndTruncateTowardZero)
{
    pathtest::GridScope grid(11, 11);
    MapPos::setScale(2, 1, 4);
    // -3.9 / 2 is -1.95 and gives -1, where rounding down would give -2.
    const MapPos p = MapPos::fromWorld(-3.9f, 7.9f, 9.0f);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(p.z, 2);
    // The scale outlives the test, so it goes back to 1.
    MapPos::setScale(1, 1, 1);
}

TEST(MapPosTest, UnsetGridHoldsNothing)
{
    pathtest::GridScope grid(-1, -1);
    EXPECT_FALSE((MapPos{0, 0, 0}.isInsideGrid()));
}

TEST(BitBufferTest, SetSizeClearsEveryTime)
{
    BitBuffer b;
    b.setSize(33);
    ASSERT_EQ(b.wordCount(), 2u);
    EXPECT_EQ(b.words()[0] | b.words()[1], 0u);
    b.setBit(0);
    b.setBit(32);
    EXPECT_TRUE(b.testBit(32));
    b.unSetBit(32);
    EXPECT_FALSE(b.testBit(32));
    b.setBit(5);
    b.setSize(33);
    EXPECT_EQ(b.words()[0], 0u);
    b.setSize(0);
    EXPECT_EQ(b.wordCount(), 0u);
}

TEST(BrushTest, HalvingKeepsAnySetCell)
{
    Brush full(3, 3);
    for (unsigned i = 0; i < 9; ++i)
        full.bits.setBit(i);
    Brush one(1, 1);
    one.set(0, 0);
    Brush bar(4, 1);
    bar.set(3, 0);
    struct Case {
        const Brush* source;
        unsigned w, h;
        std::vector<bool> cells;
    } cases[] = {
        {&full, 2, 2, {true, true, true, true}},
        {&one, 1, 1, {true}},
        {&bar, 2, 1, {false, true}},
    };
    for (const Case& c : cases) {
        // Sides round up, 3 to 2, and cell 3 of the bar lands in cell 3 / 2 = 1. The caller owns
        // the result.
        Brush* half = getScaledBrush(c.source);
        ASSERT_EQ(half->width, c.w);
        ASSERT_EQ(half->height, c.h);
        for (unsigned k = 0; k < c.cells.size(); ++k)
            EXPECT_EQ(half->bits.testBit(k), c.cells[k]) << k;
        delete half;
    }
}

TEST(BresenhamTest, WalksVisitTheExpectedCells)
{
    // Mode 0 plots one cell per step of the longer axis from the end with the smaller x, so (5, 5)
    // to (0, 3) comes out reversed. Mode 1 keeps the given direction and adds the cells touched at
    // a crossing, such as both neighbours of each diagonal step from (0, 0) to (2, 2). Mode 2
    // plots nothing.
    struct Case {
        int x0, y0, x1, y1, mode;
        Cells cells;
    } cases[] = {
        {0, 0, 4, 2, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {5, 5, 0, 3, 0, {{0, 3}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {5, 5}}},
        {0, 0, 2, 5, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {0, 0, 2, -5, 0, {{0, 0}, {0, -1}, {1, -2}, {1, -3}, {2, -4}, {2, -5}}},
        {7, 7, 7, 7, 0, {{7, 7}}},
        {7, 7, 7, 7, 1, {{7, 7}}},
        {0, 0, 3, 1, 1, {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}, {3, 1}}},
        {0, 0, 2, 2, 1, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}},
        {3, 1, 0, 0, 1, {{3, 1}, {2, 1}, {1, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {0, 0, 4, 2, 2, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(c.x0, c.y0, c.x1, c.y1, c.mode), c.cells) << c.x0 << "," << c.y0 << " -> " << c.x1 << ","
                                                                 << c.y1 << " mode " << c.mode;
}

TEST(BresenhamTest, TargetStopsTheWalk)
{
    for (int mode : {0, 1}) {
        Recorder r;
        r.stopAfter = 2;
        Bresenham<Recorder>(&r).calculateLine(0, 0, 9, 3, mode);
        EXPECT_EQ(r.cells.size(), 2u) << mode;
    }
}

} // namespace
