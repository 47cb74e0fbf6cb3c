/*
 * Exercises a grid that files information records under cells by position and radius, and answers
 * circle, rectangle, frustum and whole-grid queries with record handles. The fixture makes dummy
 * records, enters them in the record pool and passes the grid nothing but their handles, so
 * freeing a handle turns an entry stale while the record itself lives on. Tests move a record by
 * writing its position and then telling the grid. Expected lists depend on order: area queries
 * report row by row and newest first within a cell, while the whole-grid listing ascends by
 * handle.
 */
#include "game/ai/AIKnowledge/AIInformationGrid.h"

#include "KnowledgeFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>

using namespace knowledgetest;

namespace {

// Predicates over records from a function; counts its calls.
class Predicate : public IAIInformationGridPredicate {
public:
    explicit Predicate(std::function<bool(Information*)> f) : m_f(std::move(f)) {}
    bool includeInformation(Information* record) override
    {
        // Counted before the function answers, so refused records count as well; the count runs on
        // over several queries.
        ++calls;
        return m_f(record);
    }
    int calls = 0;

private:
    std::function<bool(Information*)> m_f;
};

// A 4 x 4 grid of 100 x 100 cells from (0, 0), with dummy records in the
// record pool.
class GridTest : public ::testing::Test {
protected:
    // Each cell spans 400 / 4 = 100, so a point (250, 350) lies in column 2, row 3, which the
    // tests write as cell 2 + 4 * 3 = 14.
    GridTest() : grid(1, 4, 4, Vec2(0, 0), Vec2(400, 400)) {}
    ~GridTest() override
    {
        // A test may have freed some of these handles itself, so the pool has to put up with a
        // second free of the same handle.
        for (auto& [handle, record] : records) {
            pool.pool().freeHandle(handle);
            delete record;
        }
    }

    // A record at (x, z) whose physical view has the radius; not yet added.
    std::uint32_t make(float x, float z, float radius = 0.0f)
    {
        auto* record = new InformationDummy(Vec3(x, 0, z), 1, 0);
        // A record without a radius gets no physical view at all, and the grid then files it as a
        // point.
        if (radius > 0.0f)
            record->addPlugIn(new CountingView(IPTPhysical, nullptr, radius));
        const std::uint32_t handle = pool.pool().allocateHandle(record);
        // The pointer is kept beside the handle because the pool no longer leads to the record
        // once its handle is freed, and the destructor still has to delete it.
        records.emplace_back(handle, record);
        return handle;
    }
    std::uint32_t add(float x, float z, float radius = 0.0f)
    {
        const std::uint32_t handle = make(x, z, radius);
        grid.addInfo(handle);
        return handle;
    }
    InformationDummy* record(std::uint32_t handle)
    {
        // The cast holds because make enters nothing but InformationDummy records. It needs a live
        // handle: look the record up before freeing it.
        return static_cast<InformationDummy*>(pool.pool().resolve(handle));
    }
    // Cells (i + 4 j) that list handle.
    std::vector<int> cellsOf(std::uint32_t handle) const
    {
        // A cell that lists the handle twice is pushed twice, so comparing with a list of single
        // cells also rules out double entries. The result ascends by cell number.
        std::vector<int> found;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                for (const auto& e : grid.getCell(i, j))
                    if (e.m_handle == handle)
                        found.push_back(i + 4 * j);
        return found;
    }
    std::vector<std::uint32_t> circle(float x, float z, float radius, IAIInformationGridPredicate* p = nullptr)
    {
        std::vector<std::uint32_t> out;
        // The second component of a Vec2 carries the world's z here, as it does in the rectangle
        // query.
        grid.getInformationWithinCircle(Vec2(x, z), radius, out, p);
        return out;
    }
    std::vector<std::uint32_t> rectangle(Vec2 min, Vec2 max)
    {
        std::vector<std::uint32_t> out;
        grid.getInformationWithinRectangle(min, max, out, nullptr);
        return out;
    }

    // Declared before the grid so that it is built first and destroyed last; the destructor body
    // above also still finds it alive.
    PoolScope pool;
    AIInformationGrid grid;
    std::vector<std::pair<std::uint32_t, Information*>> records;
};

using Handles = std::vector<std::uint32_t>;

} // namespace

TEST_F(GridTest, RecordOverFourCellsIsListedOnce)
{
    // Radius 20 around the corner at (100, 100) covers 80 to 120 on both axes, which is columns 0
    // and 1 of rows 0 and 1: cells 0, 1, 4 and 5.
    const std::uint32_t h = add(100, 100, 20);
    EXPECT_EQ(cellsOf(h), (std::vector<int>{0, 1, 4, 5}));
    Predicate all([](Information*) { return true; });
    EXPECT_EQ(circle(100, 100, 150, &all), Handles{h});
    EXPECT_EQ(all.calls, 1) << "the predicate sees each record once";
    // The first query had to mark the record or otherwise recognise it in four cells; a mark left
    // standing would hide it from this second one.
    EXPECT_EQ(circle(100, 100, 150), Handles{h}) << "a second query finds it again";
    EXPECT_FALSE(grid.findInfo(h)->m_visited);
}

TEST_F(GridTest, CircleAsksThePredicateOnlyOfRecordsItReaches)
{
    // One cell lists all three; the circle reaches the first two (the
    // second by its radius), and the predicate turns down the first.
    const Handles handles = {add(20, 20), add(50, 20, 15), add(90, 90)};
    // From the centre (20, 20) the records lie at distances 0, 30 and about 99. With a query
    // radius of 20 the second is reached because 30 is less than 20 + 15.
    Handles asked;
    Predicate notFirst([&](Information* r) {
        // The predicate is given the record alone, so its handle is looked up backwards through
        // the fixture's list.
        for (const auto& [h, made] : records)
            if (made == r)
                asked.push_back(h);
        return r != record(handles[0]);
    });
    EXPECT_EQ(circle(20, 20, 20, &notFirst), Handles{handles[1]});
    EXPECT_EQ(asked, (Handles{handles[1], handles[0]})) << "newest first, the one outside never asked";
}

TEST_F(GridTest, QueriesOverAnyCellsReportEachRecordOnceInWalkOrder)
{
    // Records over one, two, four and nine cells, two of them moved across
    // cells after they were listed.
    const Handles handles = {add(150, 150, 60),  add(50, 50),      add(210, 120, 20),
                             add(320, 320, 150), add(250, 50, 30), add(120, 290, 25)};
    // With radius 60 the record now covers x 140 to 260 and z 150 to 270, so it shrinks from nine
    // cells to four. The fifth record goes the other way, from one cell to two.
    record(handles[0])->m_position = Vec3(200, 0, 210);
    grid.updatePosition(handles[0]);
    record(handles[4])->m_position = Vec3(100, 0, 250);
    grid.addAndUpdatePosition(handles[4]);
    // Every range of cells, as boxes from the centre of one cell to the
    // centre of another: the first cell of the walk that lists a record in
    // the range reports it, and only the first.
    for (int i0 = 0; i0 < 4; ++i0)
        for (int i1 = i0; i1 < 4; ++i1)
            for (int j0 = 0; j0 < 4; ++j0)
                for (int j1 = j0; j1 < 4; ++j1) {
                    // Corners at cell centres make the box touch exactly the cells i0..i1 by
                    // j0..j1: columns 1 to 2 give x from 150 to 250. The four loops try 10 x 10 =
                    // 100 boxes.
                    const Vec2 min(100.0f * i0 + 50.0f, 100.0f * j0 + 50.0f);
                    const Vec2 max(100.0f * i1 + 50.0f, 100.0f * j1 + 50.0f);
                    // The reference answer is built from the cell lists alone, dropping repeats by
                    // a plain search, so it does not depend on how the grid itself recognises a
                    // record it has met.
                    Handles walked;
                    for (int j = j0; j <= j1; ++j)
                        for (int i = i0; i <= i1; ++i)
                            for (const auto& e : grid.getCell(i, j))
                                if (std::find(walked.begin(), walked.end(), e.m_handle) == walked.end())
                                    walked.push_back(e.m_handle);
                    // Being listed in a covered cell is not enough, since the box ends halfway
                    // through its outer cells. A record stays out if its square, position plus and
                    // minus radius, lies strictly past one side; touching counts as inside.
                    Handles expected;
                    for (std::uint32_t h : walked) {
                        const auto* info = grid.findInfo(h);
                        const float r = info->m_radius;
                        if (!(info->m_x - r > max.x || min.x > info->m_x + r || info->m_z - r > max.y ||
                              min.y > info->m_z + r))
                            expected.push_back(h);
                    }
                    Handles asked;
                    Predicate all([&](Information* r) {
                        for (const auto& [h, made] : records)
                            if (made == r)
                                asked.push_back(h);
                        return true;
                    });
                    Handles out;
                    grid.getInformationWithinRectangle(min, max, out, &all);
                    EXPECT_EQ(out, expected) << "cells " << i0 << ".." << i1 << " x " << j0 << ".." << j1;
                    EXPECT_EQ(asked, expected) << "the records in the rectangle are asked once each, the rest never";
                }
}

TEST_F(GridTest, CellIndexTruncatesThenClamps)
{
    struct Case {
        float x, z;
        int cell;
    };
    // -50 / 100 truncates to 0 and -1e30 is clamped to 0; 400 / 100 = 4 is clamped to 3, giving
    // cell 3 + 4 * 3 = 15. A NaN x counts as column 0, so with z = 150 the record lands in cell 4.
    const Case cases[] = {
        {200, 200, 2 + 4 * 2},   // radius 0 on a corner: one cell
        {99.99f, 0, 0},          {-50, -1e30f, 0}, // below the origin
        {400, 400, 15},          {1e9f, 5, 3},     // beyond the size
        {std::nanf(""), 150, 4},
    };
    for (const Case& c : cases) {
        const std::uint32_t h = add(c.x, c.z);
        EXPECT_EQ(cellsOf(h), std::vector<int>{c.cell}) << c.x << ", " << c.z;
    }
    const std::uint32_t far = add(5e8f, 250);
    EXPECT_EQ(cellsOf(far), std::vector<int>{3 + 4 * 2});
    // Floats near 5e8 are 32 apart, so adding the radius 1 does not change the coordinate; the
    // record is found because its stored position equals the centre.
    EXPECT_EQ(circle(5e8f, 250, 1), Handles{far}) << "a far record is found in the border cells";
}

TEST_F(GridTest, TouchingCirclesMissTouchingRectanglesMatch)
{
    const std::uint32_t h = add(150, 150, 10);
    // The distance is 30 and the radii add up to 20 + 10, so the circle test must be strict; 20.01
    // in the next line is just enough.
    EXPECT_TRUE(circle(180, 150, 20).empty()) << "distance equals the sum of the radii";
    EXPECT_EQ(circle(180, 150, 20.01f), Handles{h});
    EXPECT_EQ(rectangle(Vec2(160, 100), Vec2(200, 200)), Handles{h}) << "edge on the square's edge";
    // The record's square covers 140 to 160 on both axes and meets the box at (140, 140). Its
    // circle does not reach that corner, about 14.1 away, so the rectangle query goes by the
    // square.
    EXPECT_EQ(rectangle(Vec2(100, 100), Vec2(140, 140)), Handles{h}) << "corner on the square's corner";
    EXPECT_TRUE(rectangle(Vec2(160.01f, 100), Vec2(200, 200)).empty());
    EXPECT_TRUE(rectangle(Vec2(0, 0), Vec2(139.9f, 400)).empty());
}

TEST_F(GridTest, QueriesAppendAndFilter)
{
    const std::uint32_t a = add(50, 50);
    const std::uint32_t b = add(60, 60);
    // The 77 stands for a result of an earlier query: it has to stay in front, and the query must
    // not look it up.
    Handles out = {77};
    Predicate notA([a, this](Information* r) { return r != record(a); });
    grid.getInformationWithinCircle(Vec2(55, 55), 30, out, &notA);
    EXPECT_EQ(out, (Handles{77, b}));

    // A stale handle is skipped by a query but stays in the grid.
    pool.pool().freeHandle(a);
    EXPECT_EQ(circle(55, 55, 30), Handles{b});
    EXPECT_NE(grid.findInfo(a), nullptr);
}

TEST_F(GridTest, AddTwiceKeepsOnePositionRecordAndMovesIt)
{
    const std::uint32_t h = add(50, 50, 5);
    // The later checks read through this pointer, so neither a second add nor a move may replace
    // the position record.
    const auto* info = grid.findInfo(h);
    record(h)->m_position = Vec3(250, 0, 350);
    grid.addInfo(h);
    EXPECT_EQ(grid.findInfo(h), info);
    EXPECT_EQ(grid.size(), 1u);
    EXPECT_FLOAT_EQ(info->m_x, 250.0f);
    EXPECT_FLOAT_EQ(info->m_radius, 5.0f);
    EXPECT_EQ(cellsOf(h), std::vector<int>{2 + 4 * 3});

    // With radius 5 the record covers x 255 to 265 and z 305 to 315, still inside cell 14, so only
    // the stored position has to change.
    record(h)->m_position = Vec3(260, 0, 310);
    grid.addAndUpdatePosition(h);
    EXPECT_EQ(cellsOf(h), std::vector<int>{2 + 4 * 3}) << "same cells: entries stay";
    EXPECT_FLOAT_EQ(info->m_z, 310.0f);
    record(h)->m_position = Vec3(10, 0, 10);
    grid.updatePosition(h);
    EXPECT_EQ(cellsOf(h), std::vector<int>{0});

    // Stale handles change nothing.
    const std::uint32_t gone = make(300, 300);
    // Freed before it was ever added: even the call that can add must not list a handle that leads
    // to no record.
    pool.pool().freeHandle(gone);
    grid.addAndUpdatePosition(gone);
    grid.updatePosition(gone);
    EXPECT_EQ(grid.size(), 1u);
}

TEST_F(GridTest, ManyRecordsAreFoundByHandleThroughRemovalsAndMoves)
{
    // Enough records to grow the lookup by handle several times, their
    // handles picked at random among many so that some probe runs are
    // long; removals in the middle of a run must leave the others found.
    Handles made;
    for (int k = 0; k < 3000; ++k)
        made.push_back(make(static_cast<float>(3 * k % 400), static_cast<float>(7 * k % 400), 1.0f));
    // The fixed seed makes the choice of handles repeat from run to run with the same standard
    // library; std::shuffle may draw differently in another.
    std::mt19937 random(5);
    std::shuffle(made.begin(), made.end(), random);
    const Handles all(made.begin(), made.begin() + 120);
    for (std::uint32_t h : all)
        grid.addInfo(h);
    // Removes indices 0, 3, ... 117, which is 40 of the 120, and leaves 80.
    for (std::size_t k = 0; k < all.size(); k += 3)
        grid.removeInfo(all[k]);
    EXPECT_EQ(grid.size(), 80u);
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (k % 3 == 0) {
            EXPECT_EQ(grid.findInfo(all[k]), nullptr) << k;
            continue;
        }
        record(all[k])->m_position = Vec3(350, 0, 50);
        grid.updatePosition(all[k]);
        // Asserted, since the next line reads through the pointer and a lost record would
        // otherwise end the whole run.
        ASSERT_NE(grid.findInfo(all[k]), nullptr) << k;
        EXPECT_FLOAT_EQ(grid.findInfo(all[k])->m_x, 350.0f) << k;
        EXPECT_EQ(cellsOf(all[k]), std::vector<int>{3}) << k;
    }
    // A removed record added again is listed once more.
    grid.addInfo(all[0]);
    EXPECT_EQ(grid.size(), 81u);
    EXPECT_NE(grid.findInfo(all[0]), nullptr);
}

TEST_F(GridTest, SafeRemoveHonoursKeepForLiveRecordsOnly)
{
    const std::uint32_t h = add(50, 50);
    Predicate refuse([](Information*) { return false; });
    EXPECT_FALSE(grid.safeRemoveInfo(h, &refuse));
    EXPECT_EQ(cellsOf(h).size(), 1u);
    // True means that the grid does not hold the handle after the call, whether or not there was
    // anything to remove.
    EXPECT_TRUE(grid.safeRemoveInfo(12345, &refuse)) << "not in the grid";

    pool.pool().freeHandle(h);
    EXPECT_TRUE(grid.safeRemoveInfo(h, &refuse)) << "a stale handle always goes";
    EXPECT_EQ(grid.size(), 0u);
    EXPECT_TRUE(cellsOf(h).empty());

    const std::uint32_t k = add(70, 70);
    EXPECT_TRUE(grid.safeRemoveInfo(k, nullptr));
    grid.removeInfo(k); // twice: ignored
    EXPECT_EQ(grid.size(), 0u);
}

TEST_F(GridTest, AllInformationInAscendingHandleOrder)
{
    // Slot 1 comes back with generation 1 once every other slot is taken.
    const std::uint32_t first = make(10, 10);
    pool.pool().freeHandle(first);
    std::vector<std::uint32_t> fillers;
    // Allocating until slot 1 is next in line forces its reuse. The upper 16 bits of a handle hold
    // the generation, so the reissued one is 0x00010001 and sorts after every generation 0 handle,
    // even those of higher slots.
    while (pool.pool().getFirstFree() != 1)
        fillers.push_back(pool.pool().allocateHandle(nullptr));
    auto* late = new InformationDummy(Vec3(20, 0, 20), 1, 0);
    const std::uint32_t regenerated = pool.pool().allocateHandle(late);
    ASSERT_EQ(regenerated, 0x00010001u);
    const std::uint32_t high = fillers[4];
    auto* filler = new InformationDummy(Vec3(30, 0, 30), 1, 0);
    pool.pool().setObject(high, filler);
    grid.addInfo(regenerated);
    grid.addInfo(high);

    Handles out;
    grid.getAllInformation(out, nullptr, nullptr);
    EXPECT_EQ(out, (Handles{high, regenerated}));

    Predicate refuseHigh([filler](Information* r) { return r != filler; });
    out.clear();
    grid.getAllInformation(out, &refuseHigh, nullptr);
    EXPECT_EQ(out, Handles{regenerated});
    EXPECT_EQ(grid.size(), 2u) << "include only filters";

    for (std::uint32_t f : fillers)
        pool.pool().freeHandle(f);
    // These records did not come from make, so the fixture does not know them and the test has to
    // return the handles and delete both objects itself.
    pool.pool().freeHandle(regenerated);
    delete late;
    delete filler;
}

TEST_F(GridTest, AllInformationRemovesWhatRemoveAcceptsAndStaleHandles)
{
    const std::uint32_t a = add(50, 50);
    // Covers 90 to 210 on both axes, hence nine cells; the final check of all cells would catch an
    // entry left in one of them.
    const std::uint32_t b = add(150, 150, 60);
    const std::uint32_t stale = add(250, 250);
    pool.pool().freeHandle(stale);

    Handles out;
    grid.getAllInformation(out, nullptr, nullptr);
    EXPECT_EQ(out, (Handles{a, b, stale})) << "without predicates every handle, stale ones too";

    Predicate keepAll([](Information*) { return true; });
    out.clear();
    grid.getAllInformation(out, &keepAll, nullptr);
    EXPECT_EQ(out, (Handles{a, b}));
    EXPECT_EQ(grid.findInfo(stale), nullptr) << "filtering drops stale handles";

    Predicate removeAll([](Information*) { return true; });
    out.clear();
    grid.getAllInformation(out, nullptr, &removeAll);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(grid.size(), 0u);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(grid.getCell(i, j).empty());
}

TEST_F(GridTest, RemovalsInOneWalkKeepTheOthersFoundInOrder)
{
    // Handles taken in one order and added in another; the walk removes
    // every record left of x = 200, runs of them next to each other too.
    Handles made;
    for (float x : {10.0f, 20.0f, 250.0f, 30.0f, 260.0f, 270.0f, 40.0f, 280.0f})
        made.push_back(make(x, 50));
    for (std::size_t i : {5u, 0u, 7u, 2u, 6u, 1u, 4u, 3u})
        grid.addInfo(made[i]);
    Predicate west([](Information* r) { return r->getPosition().x < 200.0f; });
    Handles out;
    grid.getAllInformation(out, nullptr, &west);
    const Handles east{made[2], made[4], made[5], made[7]};
    EXPECT_EQ(out, east);
    // Each record is asked once although entries disappear during the walk: a removal must neither
    // skip its neighbour nor bring one round again.
    EXPECT_EQ(west.calls, 8);
    EXPECT_EQ(grid.size(), 4u);
    for (std::uint32_t h : {made[0], made[1], made[3], made[6]}) {
        EXPECT_EQ(grid.findInfo(h), nullptr);
        EXPECT_TRUE(cellsOf(h).empty());
    }
    // The kept records are still found by handle: a move reaches them.
    record(made[4])->m_position = Vec3(260, 0, 350);
    grid.updatePosition(made[4]);
    EXPECT_EQ(cellsOf(made[4]), std::vector<int>{14});
    // One added back lands in its place in the order.
    grid.addInfo(made[3]);
    out.clear();
    grid.getAllInformation(out, nullptr, nullptr);
    EXPECT_EQ(out, (Handles{made[2], made[3], made[4], made[5], made[7]}));
}

TEST_F(GridTest, FrustumQueryTestsPositionAndRadiusAgainstThePlanes)
{
    // Looking along +z from (200, 0, 0): 90 degrees wide, 10 to 300 deep.
    vorn::mox2::Frustum frustum;
    frustum.setupFrustum(std::numbers::pi_v<float> / 2, 1.0f, 10.0f, 300.0f);
    Mat4 view;
    view.setPosition(Vec3(200, 0, 0));
    frustum.transform(view);
    frustum.calculatePoints();

    // The half width equals the depth, so at z = 100 the view reaches x = 300, and at z = 110 it
    // reaches 310. The wide record is 10 past that, about 7.1 from the plane, which its radius of
    // 20 makes up for.
    const std::uint32_t ahead = add(200, 100);
    const std::uint32_t beside = add(320, 100);            // 20 outside the right plane's slope
    const std::uint32_t besideWide = add(320, 110, 20);    // reaches back in with its radius
    const std::uint32_t behind = add(200, 5);               // before the near plane
    const std::uint32_t far = add(200, 350);                // beyond the far plane
    (void)beside;
    (void)behind;
    (void)far;
    Handles out;
    grid.getInformationWithinFrustum(frustum, out, nullptr);
    // Walk order does not matter here. The expected list relies on the record allocated first
    // having the smaller handle.
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (Handles{ahead, besideWide}));
}

TEST(InformationGrid, DimensionBelowOneBuildsOneCell)
{
    PoolScope pool;
    InformationDummy record(Vec3(5000, 0, -70), 1, 0);
    const std::uint32_t h = pool.pool().allocateHandle(&record);
    // Both dimensions are raised to 1. The record lies beyond the grid in x and below it in z, yet
    // the single border cell takes it and the query finds it there.
    for (int dimension : {0, -3}) {
        AIInformationGrid grid(0, dimension, dimension, Vec2(0, 0), Vec2(4096, 4096));
        EXPECT_EQ(grid.getCellsX(), 1);
        EXPECT_EQ(grid.getCellsZ(), 1);
        grid.addInfo(h);
        EXPECT_EQ(grid.getCell(0, 0).size(), 1u);
        std::vector<std::uint32_t> out;
        grid.getInformationWithinCircle(Vec2(5000, -70), 1, out, nullptr);
        EXPECT_EQ(out, std::vector<std::uint32_t>{h});
    }
    pool.pool().freeHandle(h);
}

TEST(InformationGrid, PoolOfPositionRecords)
{
    const auto& pool = AIInformationGrid::InfoInfo::memoryPool();
    EXPECT_STREQ(pool.getName(), "AIInformationGrid::InfoInfo");
    EXPECT_EQ(pool.getBlocksPerChunk(), 2048);
    // A chunk is exactly its blocks, with no room added for a header.
    EXPECT_EQ(pool.getChunkSize(), static_cast<int>(2048 * sizeof(AIInformationGrid::InfoInfo)));
}
