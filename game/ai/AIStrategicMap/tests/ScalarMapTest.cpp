/*
 * Checks the smoothing of a float grid, the picking of its largest cells, and the listing of owned
 * squares in a status grid. Smoothing can be cut short by a deadline, and the caller's progress
 * variable carries the place from one call to the next: 0 starts afresh, a positive value is the
 * interior row to do next, and -1 means that only the border is left. The tests therefore put a
 * counting clock in place of the real one where slices matter, and compare sliced results with
 * those of a single run.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/ai/AIStrategicMap/MapClock.h"
#include "game/ai/AIStrategicMap/ScalarMap.h"

namespace {

using namespace vorn::qz::ai;

// A deadline that is not reached in practice, so smooth() finishes in one call.
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

// A clock that moves one millisecond each time it is read.
std::uint64_t g_ticks = 0;
// The count is not reset between tests, so a deadline is given relative to g_ticks, or as 0 for
// one already passed.
std::uint64_t ticking()
{
    return g_ticks++;
}

// Installs the counting clock for the length of a scope and removes it at the end, also when an
// ASSERT leaves the test early.
class ClockGuard {
public:
    ClockGuard() { MapClock::set(&ticking); }
    ~ClockGuard() { MapClock::set(nullptr); }
};

// Values go in row by row with x running fastest; there must not be more of them than cells.
void fill(ScalarMap& map, const std::vector<float>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        map.getCells()[i] = values[i];
}

void fillConstant(ScalarMap& map, float v)
{
    for (int i = 0; i < map.getWidth() * map.getHeight(); ++i)
        map.getCells()[i] = v;
}

TEST(ScalarMapTest, SmallGridsAreLeftUntouchedOrAveragedWhole)
{
    int progress = 0;
    for (auto [w, h] : {std::pair{1, 1}, {1, 4}, {4, 1}}) {
        ScalarMap source(w, h), target(w, h);
        fillConstant(source, 3.0f);
        fillConstant(target, -7.0f);
        // With a width or height of 1 the call reports success without writing to the target, so
        // the -7 stays. A caller can't take true to mean that the target was filled.
        EXPECT_TRUE(source.smooth(target, kNever, progress)) << w << "x" << h;
        for (int i = 0; i < w * h; ++i)
            EXPECT_EQ(target.getCells()[i], -7.0f);
        EXPECT_EQ(progress, 0);
    }

    // Two by two: no interior, no edges, each corner the mean of all four.
    ScalarMap source(2, 2), target(2, 2);
    fill(source, {1, 2, 3, 6});
    EXPECT_TRUE(source.smooth(target, kNever, progress));
    // A finished run leaves -1 behind, not 0.
    EXPECT_EQ(progress, -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(target.getCells()[i], 3.0f);
}

TEST(ScalarMapTest, EachCellIsTheMeanOfItsNeighbourhood)
{
    ScalarMap source(4, 4), target(4, 4);
    std::vector<float> v(16);
    for (int i = 0; i < 16; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<float>(i * i % 7) + 0.5f;
    fill(source, v);
    int progress = 0;
    ASSERT_TRUE(source.smooth(target, kNever, progress));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The plain definition as a reference: the sum over the neighbours inside the grid,
            // divided by their number, which is 4 in a corner, 6 on an edge and 9 in the interior.
            double sum = 0;
            int n = 0;
            for (int yy = y - 1; yy <= y + 1; ++yy)
                for (int xx = x - 1; xx <= x + 1; ++xx)
                    if (xx >= 0 && xx < 4 && yy >= 0 && yy < 4) {
                        sum += source.at(xx, yy);
                        ++n;
                    }
            EXPECT_NEAR(target.at(x, y), sum / n, 1e-5) << x << "," << y;
        }

    // A constant grid stays constant.
    ScalarMap flat(5, 3), out(5, 3);
    fillConstant(flat, 0.3f);
    // The previous run left -1 here. Without this reset only the border would be smoothed, and the
    // interior cells of out would never be written.
    progress = 0;
    ASSERT_TRUE(flat.smooth(out, kNever, progress));
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR(out.getCells()[i], 0.3f, 1e-6f) << i;
}

TEST(ScalarMapTest, SmoothingResumesAtTheRowItStoppedAt)
{
    const ClockGuard clock;
    for (auto [w, h] : {std::pair{4, 4}, {6, 5}, {3, 7}}) {
        ScalarMap source(w, h), once(w, h), sliced(w, h);
        for (int i = 0; i < w * h; ++i)
            source.getCells()[i] = static_cast<float>((i * 37) % 11) - 3.25f;
        int progress = 0;
        ASSERT_TRUE(source.smooth(once, kNever, progress));

        // The deadline one millisecond ahead lets one row through per call.
        progress = 0;
        std::vector<int> resumed;
        int calls = 0;
        // The first reading is still below the deadline and lets one row pass; the second equals
        // it and stops the call. The deadline is worked out anew for each call.
        while (!source.smooth(sliced, g_ticks + 1, progress)) {
            resumed.push_back(progress);
            ASSERT_LT(++calls, 100);
        }
        // For a height of 5 the interior rows are 1 to 3, so the calls stop at 2, then 3, then -1,
        // and one more call does the border.
        std::vector<int> expected;
        for (int r = 2; r < h - 1; ++r)
            expected.push_back(r);
        expected.push_back(-1); // the last row done, the deadline met before the border
        EXPECT_EQ(resumed, expected) << w << "x" << h;
        // Exact equality: a resumed row gives the same floats as in an uninterrupted run.
        for (int i = 0; i < w * h; ++i)
            EXPECT_EQ(sliced.getCells()[i], once.getCells()[i]) << w << "x" << h << " cell " << i;
    }
}

TEST(ScalarMapTest, APassedDeadlineStopsBeforeTheFirstRowAndMinusOneDoesTheBorderOnly)
{
    const ClockGuard clock;
    ScalarMap source(3, 3), target(3, 3);
    fill(source, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    fillConstant(target, 0.0f);
    int progress = 0;
    EXPECT_FALSE(source.smooth(target, 0, progress));
    // Moved from 0 to 1: smoothing has been set up and row 1 comes next, though no cell is written
    // yet.
    EXPECT_EQ(progress, 1);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(target.getCells()[i], 0.0f);

    progress = -1;
    EXPECT_TRUE(source.smooth(target, 0, progress));
    EXPECT_EQ(target.at(1, 1), 0.0f); // the interior is not touched
    // The border is done in spite of the passed deadline. The corner is (1 + 2 + 4 + 5) / 4 = 3
    // and the upper edge (1 + 2 + 3 + 4 + 5 + 6) / 6 = 3.5.
    EXPECT_FLOAT_EQ(target.at(0, 0), 3.0f);
    EXPECT_FLOAT_EQ(target.at(1, 0), 3.5f);
    EXPECT_FLOAT_EQ(target.at(0, 1), 4.5f);
    EXPECT_FLOAT_EQ(target.at(2, 2), 7.0f);
}

TEST(ScalarMapTest, SortLargestGivesIndexesLargestFirstAndMinusOneWhereCellsRunOut)
{
    ScalarMap map(3, 3);
    fill(map, {5, 1, 9, 3, 7, 2, 8, 4, 6});
    int out[10];
    map.sortLargest(10, out);
    const int expected[10] = {2, 6, 4, 8, 0, 7, 3, 5, 1, -1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;

    int top[3];
    map.sortLargest(3, top);
    EXPECT_EQ(top[0], 2);
    EXPECT_EQ(top[1], 6);
    EXPECT_EQ(top[2], 4);

    // Among equal values the first met are kept; values at or below the
    // seed never enter.
    fill(map, {1, 4, 4, 4, 0, 4, -2e20f, 1, 2});
    map.sortLargest(3, top);
    // Four cells hold 4; the one at index 5 comes last and doesn't displace an earlier one.
    EXPECT_EQ(top[0], 1);
    EXPECT_EQ(top[1], 2);
    EXPECT_EQ(top[2], 3);
    fillConstant(map, -1.0e20f);
    map.sortLargest(3, top);
    EXPECT_EQ(top[0], -1);
    EXPECT_EQ(top[2], -1);
}

TEST(StatusMapTest, OwnedSquaresAreAppendedInIndexOrder)
{
    StatusMap map(3, 2);
    const std::int32_t cells[6] = {StatusMap::Owned, StatusMap::Hostile, StatusMap::Owned,
                                   StatusMap::Neutral, StatusMap::Unknown, StatusMap::Owned};
    std::copy(cells, cells + 6, map.getCells());
    // The entry already there shows that the squares are appended and the vector isn't cleared
    // first.
    std::vector<int> out = {99};
    map.getOwnedSquares(out);
    EXPECT_EQ(out, (std::vector<int>{99, 0, 2, 5}));

    std::fill(map.getCells(), map.getCells() + 6, StatusMap::Neutral);
    map.getOwnedSquares(out);
    EXPECT_EQ(out, (std::vector<int>{99, 0, 2, 5}));
}

} // namespace
