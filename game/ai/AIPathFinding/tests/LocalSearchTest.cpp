#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/Random.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AIPathFinding/AStar.h"
#include "game/ai/AIPathFinding/AStarLocalSearch.h"
#include "game/ai/AIPathFinding/tests/SearchFixtures.h"

namespace {

using namespace vorn;
using namespace vorn::qz::ai;
using pathtest::Pyramid;

// (x, z, level, cost) of one successor.
using Successor = std::tuple<int, int, int, int>;

// The successors of a node of the given level at (x, z), the start and goal
// nodes asked for first as the engine does.
std::vector<Successor> successors(AStarLocalSearch& type, int x, int z, int level)
{
    SearchNode goal, start;
    type.getGoalNode(goal);
    type.getStartNode(start);
    std::vector<SearchNode> nodes(AStar::kMaxSuccessors);
    std::vector<SearchNode*> out;
    for (SearchNode& n : nodes)
        out.push_back(&n);
    std::vector<float> costs(AStar::kMaxSuccessors);
    SearchNode node;
    node.mPos = AStarLocalSearch::withHeight(MapPos{x, 0, z}, 0.0f);
    node.mLevel = level;
    const int n = type.newPositionsAndCosts(node, out.data(), costs.data());
    std::vector<Successor> result;
    for (int i = 0; i < n; ++i)
        result.emplace_back(out[i]->mPos.x, out[i]->mPos.z, out[i]->mLevel, static_cast<int>(costs[i]));
    return result;
}

std::vector<MapPos> path(AStar& engine)
{
    std::vector<MapPos> out(4096);
    out.resize(static_cast<std::size_t>(engine.makePath(out.data(), 4096, nullptr)));
    return out;
}

TEST(LocalSearch, SuccessorsTakeTheCoarsestFreeSquareAlongEachEdge)
{
    Pyramid p;
    p.fill(5, 1, 6, 2); // cell (5, 1): the level-2 square east of (0, 0) is mixed
    p.build();
    struct Case {
        const char* what;
        int x, z, level;
        std::vector<Successor> expected;
    } cases[] = {
        // Level-2 costs 16 * (4 + 0), level 1 16 * (2 + 1), level 0 16 * (1 + 2).
        {"level 2 to level 2 north; east split down to the free squares; south and west off the map",
         2, 2, 2, {{2, 6, 2, 64}, {4, 0, 0, 48}, {4, 1, 0, 48}, {5, 3, 1, 48}}},
        {"a cell on the edges of free squares steps into the coarsest one beside it", 3, 5, 0,
         {{3, 7, 1, 48}, {6, 6, 2, 64}, {3, 4, 0, 48}, {2, 5, 0, 48}}},
        {"the last cell of the map has no neighbour beyond it", 255, 255, 0, {{255, 254, 0, 48}, {254, 255, 0, 48}}},
    };
    for (const Case& c : cases) {
        AStarLocalSearch type;
        type.initNormal(&p.vehicle, MapPos{c.x, 0, c.z}, MapPos{100, 0, 100}, 0.0f, -1.0f);
        EXPECT_EQ(type.mMaxSuccessors, 16);
        EXPECT_EQ(successors(type, c.x, c.z, c.level), c.expected) << c.what;
    }
}

TEST(LocalSearch, TheBoxLimitsEveryAxisWhoseEndsDiffer)
{
    Pyramid p;
    struct Case {
        MapPos min, max;
        std::vector<Successor> expected;
    } cases[] = {
        // x = 6 is the maximum: out, the finer squares before it in
        {{0, 0, 0}, {6, 0, 64}, {{2, 6, 2, 64}, {5, 1, 1, 48}, {5, 3, 1, 48}}},
        {{6, 0, 0}, {64, 0, 64}, {{6, 2, 2, 64}}},                // x = 6 is the minimum: in
        {{0, 0, 0}, {0, 0, 64}, {{2, 6, 2, 64}, {6, 2, 2, 64}}}, // equal x ends
        {{0, 0, 0}, {64, 0, 6}, {{1, 5, 1, 48}, {3, 5, 1, 48}, {6, 2, 2, 64}}},
    };
    for (const Case& c : cases) {
        AStarLocalSearch type;
        type.initStrategic(&p.vehicle, MapPos{2, 0, 2}, MapPos{40, 0, 40}, c.min, c.max);
        EXPECT_EQ(type.mTolerance, 2);
        EXPECT_EQ(successors(type, 2, 2, 2), c.expected) << c.min.x << " " << c.max.x;
    }
}

TEST(LocalSearch, StepCostsCountLevelCostSlopeAndHeight)
{
    Pyramid p;
    p.fill(12, 11, 13, 12); // the level-1 and level-2 squares east of (11, 10) are mixed
    p.build();
    worldtest::FakeTerrain terrain;
    terrain.heightAt = [](float x, float) { return 0.5f * x; };
    AStarLocalSearch type;
    type.initNormal(&p.vehicle, MapPos{11, 0, 10}, MapPos{42, 0, 10}, 0.0f, -1.0f);
    SearchNode goal, start;
    type.getGoalNode(goal);
    type.getStartNode(start);
    EXPECT_FLOAT_EQ(AStarLocalSearch::heightOf(goal.mPos), 21.0f);

    std::vector<SearchNode> nodes(16);
    std::vector<SearchNode*> out;
    for (SearchNode& n : nodes)
        out.push_back(&n);
    float costs[16];
    SearchNode node;
    node.mPos = AStarLocalSearch::withHeight(MapPos{11, 0, 10}, 5.5f);
    auto eastCost = [&] {
        const int n = type.newPositionsAndCosts(node, out.data(), costs);
        for (int i = 0; i < n; ++i)
            if (out[i]->mPos.x == 12 && out[i]->mPos.z == 10) {
                // 16 * (30 + 3 * round(|21 - 6|)): distance and height
                EXPECT_EQ(out[i]->mEstimate, 16 * (30 + 3 * 15));
                return static_cast<int>(costs[i]);
            }
        return -1;
    };
    // (1 + 2) * 16 + round(16 * 3 * 0.5)
    EXPECT_EQ(p.vehicle.mLevelCosts, (std::vector<unsigned>{2, 1, 0}));
    EXPECT_EQ(eastCost(), 72);
    p.vehicle.setLocalLevelCost({5});
    EXPECT_EQ(p.vehicle.mLevelCosts, (std::vector<unsigned>{5, 1, 0}));
    EXPECT_EQ(eastCost(), 120);
    p.vehicle.setLocalLevelCost({1, 2, 3, 4});
    EXPECT_EQ(p.vehicle.mLevelCosts, (std::vector<unsigned>{1, 2, 3}));
}

// The walk keeps the levels' blocked bits between expansions: a change of
// the maps, of the vehicle's map or of its level costs shows at the next
// one as it does to a search made afresh.
TEST(LocalSearch, SuccessorsFollowChangesBetweenExpansions)
{
    Pyramid p;
    AStarLocalSearch type;
    type.initNormal(&p.vehicle, MapPos{40, 0, 40}, MapPos{200, 0, 200}, 0.0f, -1.0f);
    auto afresh = [&] {
        AStarLocalSearch other;
        other.initNormal(&p.vehicle, MapPos{40, 0, 40}, MapPos{200, 0, 200}, 0.0f, -1.0f);
        return successors(other, 40, 40, 2);
    };
    const std::vector<Successor> open = successors(type, 40, 40, 2);
    ASSERT_EQ(open.size(), 4u);
    p.fill(44, 41, 45, 42); // in the level-2 square east of the node
    p.build();
    const std::vector<Successor> walled = successors(type, 40, 40, 2);
    EXPECT_NE(walled, open);
    EXPECT_EQ(walled, afresh());
    p.vehicle.mLevelCosts[1] += 3;
    EXPECT_EQ(successors(type, 40, 40, 2), afresh());
    Pyramid other;
    p.vehicle.mLocalMap = &other.map;
    EXPECT_EQ(successors(type, 40, 40, 2), open);
    p.vehicle.mLocalMap = &p.map;
}

// A vehicle's level at a place reads the blocked bits its searches keep
// while they hold and the maps once they changed.
TEST(LocalSearch, LevelsFollowChangesAfterASearch)
{
    Pyramid p;
    AStarLocalSearch type;
    type.initNormal(&p.vehicle, MapPos{40, 0, 40}, MapPos{200, 0, 200}, 0.0f, -1.0f);
    auto levelAt = [&](int x, int z) {
        MapPos at{x, 0, z};
        return AStarLocalSearch::getLevel(&p.vehicle, at);
    };
    ASSERT_EQ(successors(type, 40, 40, 2).size(), 4u); // the bits are kept now
    EXPECT_EQ(levelAt(45, 41), 2);
    p.fill(44, 41, 45, 42);
    p.build();
    EXPECT_EQ(levelAt(45, 41), 0) << "the maps changed since the bits were kept";
    EXPECT_EQ(levelAt(44, 41), -1);
    successors(type, 40, 40, 2);
    EXPECT_EQ(levelAt(45, 41), 0) << "kept again";
    EXPECT_EQ(levelAt(44, 41), -1);
    p.fill(44, 41, 45, 42, 0);
    p.build();
    EXPECT_EQ(levelAt(45, 41), 2);
}

TEST(LocalSearch, OpenGroundIsCrossedInLargeSteps)
{
    Pyramid p;
    p.fill(0, 100, 200, 104); // a wall with a gap at x >= 200
    p.build();
    AStarLocalSearch type;
    type.initNormal(&p.vehicle, MapPos{1, 0, 1}, MapPos{21, 0, 201}, 1.0f, -1.0f);
    // Nodes reached again at equal cost open again, so the expansions this
    // takes depend on the coin flips: some states exceed the limit.
    mox2::Rand.mState = 1;
    AStar engine;
    ASSERT_TRUE(engine.search(&type));
    const std::vector<MapPos> points = path(engine);
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points.front().x, 2); // moved to its level-2 square's centre
    EXPECT_EQ(points.front().z, 2);
    EXPECT_EQ(points.back().x, 21); // the exact goal
    EXPECT_EQ(points.back().z, 201);
    for (const MapPos& q : points)
        EXPECT_EQ(p.map.getLevelMap(0)->getPixel(q), 0u) << q.x << " " << q.z;
    bool gap = false;
    for (const MapPos& q : points)
        gap = gap || (q.z >= 100 && q.z < 104 && q.x >= 200);
    EXPECT_TRUE(gap);
    // Steps of four cells: far fewer nodes than cells of the way.
    EXPECT_LT(points.size(), 200u);
}

// A wall across the whole map leaves no way; with a gap at its east end the
// way leads through the gap. On a 128 map the coarsest level is smaller
// than one of its tiles and must still see the wall.
TEST(LocalSearch, AWallAcrossTheMapIsNeverCrossed)
{
    for (const int bits : {7, 8}) {
        const int size = 1 << bits;
        for (const bool gap : {false, true}) {
            Pyramid p(bits);
            p.fill(0, size / 2 - 4, gap ? size - 24 : size, size / 2);
            p.build();
            AStarLocalSearch type;
            type.initNormal(&p.vehicle, MapPos{10, 0, 10}, MapPos{10, 0, size - 10}, 0.0f, -1.0f);
            AStar engine;
            // Equal costs reopen closed nodes as often as the coin flips
            // make them: from about one generator state in twenty the way
            // round the wall takes more than the expansion limit, so the
            // flips are fixed.
            mox2::Rand.mState = 1;
            const std::string what = std::to_string(size) + (gap ? " with a gap" : " closed");
            ASSERT_EQ(engine.search(&type), gap) << what;
            if (!gap)
                continue;
            const std::vector<MapPos> points = path(engine);
            ASSERT_GE(points.size(), 2u) << what;
            bool throughGap = false;
            for (const MapPos& q : points) {
                EXPECT_EQ(p.map.getLevelMap(0)->getPixel(q), 0u) << what << ": " << q.x << " " << q.z;
                throughGap = throughGap || (q.z >= size / 2 - 4 && q.z < size / 2 && q.x >= size - 24);
            }
            EXPECT_TRUE(throughGap) << what;
        }
    }
}

TEST(LocalSearch, BlockedStartAndGoal)
{
    Pyramid p;
    p.fill(0, 0, 8, 8);
    p.build();
    AStar engine;
    AStarLocalSearch fromBlocked;
    fromBlocked.initNormal(&p.vehicle, MapPos{3, 0, 3}, MapPos{100, 0, 100}, 0.0f, -1.0f);
    EXPECT_FALSE(engine.search(&fromBlocked));
    // A goal in no free square is taken at the minimum level; found by
    // tolerance next to it.
    AStarLocalSearch toBlocked;
    toBlocked.initNormal(&p.vehicle, MapPos{100, 0, 100}, MapPos{7, 0, 9}, 2.0f, -1.0f);
    EXPECT_TRUE(engine.search(&toBlocked));
}

TEST(LocalSearch, RestrictedSearches)
{
    Pyramid p;
    const AStarLocalSearch::Circles circle{{mox2::Pos2(50.0f, 50.0f), 6.0f}};

    AStarLocalSearch refused;
    MapPos start{10, 0, 10};
    EXPECT_FALSE(refused.initRestrictedNormal(&p.vehicle, start, MapPos{52, 0, 50}, circle, 2.0f, -1.0f));
    // A goal at the border of the circle shrunk by the goal radius is taken.
    AStarLocalSearch taken;
    EXPECT_TRUE(taken.initRestrictedNormal(&p.vehicle, start, MapPos{54, 0, 50}, circle, 2.0f, -1.0f));

    // A start inside the circle moves to the nearest free cell outside it,
    // and the path keeps out of the octagon.
    AStarLocalSearch inside;
    MapPos inner{50, 0, 51};
    ASSERT_TRUE(inside.initRestrictedNormal(&p.vehicle, inner, MapPos{120, 0, 51}, circle, 0.0f, -1.0f));
    const AStarLocalSearch::Restriction& r = inside.mRestrictions.at(0);
    EXPECT_EQ(r.mRadius, 6);
    EXPECT_EQ(r.mDiagonal, 8);
    EXPECT_FALSE(r.contains(inner.x, inner.z));
    // The first ring with a place outside is the fourth; its nearest lie 7 away.
    EXPECT_EQ(std::abs(inner.x - 50) + std::abs(inner.z - 51), 7);
    AStar engine;
    ASSERT_TRUE(engine.search(&inside));
    for (const MapPos& q : path(engine))
        EXPECT_FALSE(r.contains(q.x, q.z)) << q.x << " " << q.z;

    // With nothing free outside the circle the start stays.
    Pyramid closed;
    closed.fill(0, 0, 256, 256);
    closed.fill(50, 50, 51, 51, 0);
    closed.build();
    AStarLocalSearch stuck;
    MapPos kept{50, 0, 50};
    EXPECT_TRUE(stuck.initRestrictedNormal(&closed.vehicle, kept, MapPos{200, 0, 200}, circle, 0.0f, -1.0f));
    EXPECT_EQ(kept.x, 50);
    EXPECT_EQ(kept.z, 50);
}

TEST(LocalSearch, FreeRectangleAndBoxSearch)
{
    Pyramid p;
    p.fill(0, 0, 256, 256);
    p.fill(8, 8, 24, 16, 0); // a free 16 x 8 room
    p.build();
    MapPos min, max;
    ASSERT_TRUE(AStarLocalSearch::getSearchBox(&p.vehicle, MapPos{10, 0, 10}, min, max));
    EXPECT_EQ(std::make_pair(min.x, min.z), std::make_pair(4, 4)); // grown by one level-2 square
    EXPECT_EQ(std::make_pair(max.x, max.z), std::make_pair(28, 20));
    EXPECT_FALSE(AStarLocalSearch::getSearchBox(&p.vehicle, MapPos{100, 0, 100}, min, max));

    AStarLocalSearch box;
    box.initSearchBox(&p.vehicle, MapPos{12, 0, 12});
    box.getSearchBox(min, max);
    EXPECT_EQ(max.x, 28);
    // The same position again does no work, even after the map changed.
    p.fill(20, 8, 24, 16);
    p.build();
    box.initSearchBox(&p.vehicle, MapPos{12, 0, 12});
    box.getSearchBox(min, max);
    EXPECT_EQ(max.x, 28);
    box.initSearchBox(&p.vehicle, MapPos{13, 0, 12});
    box.getSearchBox(min, max);
    EXPECT_EQ(max.x, 24);
    // A position asked before the change answers the changed map.
    ASSERT_TRUE(AStarLocalSearch::getSearchBox(&p.vehicle, MapPos{10, 0, 10}, min, max));
    EXPECT_EQ(std::make_pair(max.x, max.z), std::make_pair(24, 20));
    // A blocked position keeps the last box.
    box.initSearchBox(&p.vehicle, MapPos{100, 0, 100});
    box.getSearchBox(min, max);
    EXPECT_EQ(max.x, 24);

    AStar engine;
    AStarLocalSearch inRoom;
    inRoom.initSearchBox(&p.vehicle, MapPos{9, 0, 9}, MapPos{12, 0, 12});
    EXPECT_TRUE(engine.search(&inRoom));
    AStarLocalSearch outside;
    outside.initSearchBox(&p.vehicle, MapPos{100, 0, 100}, MapPos{12, 0, 12});
    EXPECT_FALSE(engine.search(&outside));
}

} // namespace
