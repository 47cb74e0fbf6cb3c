/*
 * Checks the search engine AStar and its open list PriQueue on graphs small enough to solve by
 * hand and against a slow reference. GraphType and GridType hand the engine successors with costs
 * and note their expansions through a shared pointer. search() or performSearch() runs them, and
 * makePath() or makeFillPath() then reads out the result. Equal totals are settled by the
 * process-wide generator mox2::Rand, so a test that compares two runs sets mState to the same
 * value before each. PlainHeap runs in step with PriQueue, and the last test compares batched coin
 * flips with single steps of the generator.
 */
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/Random.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIPathFinding/AStar.h"
#include "game/ai/AIPathFinding/tests/PathFixtures.h"

namespace {

using namespace vorn;
using namespace vorn::qz::ai;

using pathtest::StepTimer;

// A graph of nodes numbered by x: edges with costs and the estimate each
// successor carries; every expansion is logged.
class GraphType : public AStarType {
public:
    struct Edge {
        int to;
        float cost;
        int estimate;
    };
    std::map<int, std::vector<Edge>> edges;
    int start = 0;
    int goal = 0;
    // Held by pointer so that a copy made by clone() appends to the log the test reads.
    std::shared_ptr<std::vector<int>> expanded = std::make_shared<std::vector<int>>();

    AStarType* clone() override { return new GraphType(*this); }
    // Zero, because newPositionsAndCosts() takes mEstimate from the edge instead.
    int distanceEstimateToGoal(const MapPos&) override { return 0; }
    int newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs) override
    {
        expanded->push_back(node.mPos.x);
        int n = 0;
        // operator[] adds an empty list for a node without edges, so a dead end returns 0
        // successors.
        for (const Edge& e : edges[node.mPos.x]) {
            out[n]->mPos = MapPos{e.to, 0, 0};
            out[n]->mLevel = 0;
            out[n]->mEstimate = e.estimate;
            costs[n++] = e.cost;
        }
        return n;
    }
    // Compares x alone, so a subclass may change y or the level, as LevelledGraph does, and still
    // reach the goal.
    bool isGoal(SearchNode& node) override { return node.mPos.x == goal; }
    void getStartNode(SearchNode& node) override { node.mPos = MapPos{start, 0, 0}; }
    void getGoalNode(SearchNode& node) override { node.mPos = MapPos{goal, 0, 0}; }
};

// An open w x h grid with blocked cells, four moves of cost 16, the
// Manhattan distance as estimate.
class GridType : public AStarType {
public:
    int w = 16, h = 16;
    // Indexed as x + z * w, so 256 entries fit the default 16 x 16; a test that enlarges w or h
    // must resize it too.
    std::vector<bool> blocked = std::vector<bool>(256, false);
    // Plain copies share this counter as clones do; a copied grid needs a new one to be counted
    // apart.
    std::shared_ptr<int> expansions = std::make_shared<int>(0);
    GridType() { mMaxSuccessors = 4; }
    AStarType* clone() override { return new GridType(*this); }
    // On an open grid this is the exact remaining cost, 80 from (0, 0) to (5, 0). The cells of all
    // cheapest paths therefore have equal totals, and the coin flips choose among them.
    int distanceEstimateToGoal(const MapPos& p) override { return 16 * (std::abs(p.x - mGoal.x) + std::abs(p.z - mGoal.z)); }
    int newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs) override
    {
        ++*expansions;
        static constexpr int kMoves[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        int n = 0;
        for (const auto& m : kMoves) {
            const MapPos p{node.mPos.x + m[0], 0, node.mPos.z + m[1]};
            // The range tests come before the lookup: x = 16, z = 0 would otherwise read entry 16,
            // which is the cell (0, 1).
            if (p.x < 0 || p.z < 0 || p.x >= w || p.z >= h || blocked[static_cast<std::size_t>(p.x + p.z * w)])
                continue;
            out[n]->mPos = p;
            out[n]->mLevel = 0;
            out[n]->mEstimate = distanceEstimateToGoal(p);
            costs[n++] = 16.9f; // truncated to 16
        }
        return n;
    }
    bool isGoal(SearchNode& node) override { return node.mPos.x == mGoal.x && node.mPos.z == mGoal.z; }
    void getStartNode(SearchNode& node) override { node.mPos = mStart; }
    void getGoalNode(SearchNode& node) override { node.mPos = mGoal; }
};

// The buffer is trimmed to the count makePath() returns, so a path longer than max comes back as
// its first part.
std::vector<int> xs(AStar& engine, int max = 64)
{
    std::vector<MapPos> out(static_cast<std::size_t>(max));
    out.resize(static_cast<std::size_t>(engine.makePath(out.data(), max, nullptr)));
    std::vector<int> result;
    for (const MapPos& p : out)
        result.push_back(p.x);
    return result;
}

std::vector<std::pair<int, int>> cells(AStar& engine)
{
    std::vector<MapPos> out(256);
    out.resize(static_cast<std::size_t>(engine.makePath(out.data(), 256, nullptr)));
    std::vector<std::pair<int, int>> result;
    for (const MapPos& p : out)
        result.emplace_back(p.x, p.z);
    return result;
}

// The start is tested against the goal before anything is expanded, so the path is the start
// alone.
TEST(AStarTest, StartAlreadyGoalGivesOneNode)
{
    GridType grid;
    grid.mStart = grid.mGoal = MapPos{3, 0, 4};
    AStar engine;
    ASSERT_TRUE(engine.search(&grid));
    EXPECT_EQ(cells(engine), (std::vector<std::pair<int, int>>{{3, 4}}));
    EXPECT_EQ(*grid.expansions, 0);
}

// The path has six nodes; a buffer of three must receive the first three, not those next to the
// goal. The 7s in levels show that 0 was really written. Reading the whole path afterwards works
// because the array form of makePath() leaves it in the engine.
TEST(AStarTest, OpenGridPathIsCheapestAndCutFromTheStart)
{
    mox2::Rand.mState = 12345;
    GridType grid;
    grid.mStart = MapPos{0, 0, 0};
    grid.mGoal = MapPos{5, 0, 0};
    AStar engine;
    ASSERT_TRUE(engine.search(&grid));
    std::vector<MapPos> out(3);
    int levels[3] = {7, 7, 7};
    ASSERT_EQ(engine.makePath(out.data(), 3, levels), 3);
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[2].x, 2);
    EXPECT_EQ(levels[2], 0);
    EXPECT_EQ(cells(engine).size(), 6u);
}

// Node 0 offers one successor and node 1 three, the goal being the third. An engine that carried
// the count of 1 over would see node 2 and miss node 4.
TEST(AStarTest, ANodeWithFewSuccessorsDoesNotLimitTheNext)
{
    GraphType graph;
    graph.edges[0] = {{1, 1.0f, 3}};
    graph.edges[1] = {{2, 1.0f, 2}, {3, 1.0f, 2}, {4, 1.0f, 0}};
    graph.goal = 4;
    AStar engine;
    ASSERT_TRUE(engine.search(&graph));
    EXPECT_EQ(xs(engine), (std::vector<int>{0, 1, 4}));
}

// The wall fills column 8 and leaves 8 * 16 = 128 cells to search. The high expansion limit lets
// the search fail by running out of open nodes rather than by being cut off.
TEST(AStarTest, FailuresReleaseEveryNode)
{
    GridType walled;
    for (int z = 0; z < 16; ++z)
        walled.blocked[static_cast<std::size_t>(8 + z * 16)] = true;
    walled.mStart = MapPos{0, 0, 0};
    walled.mGoal = MapPos{15, 0, 0};
    walled.mMaxExpansions = 100000;
    AStar engine;
    EXPECT_FALSE(engine.search(&walled));
    EXPECT_EQ(engine.nodeCount(), 0);
    EXPECT_GE(*walled.expansions, 8 * 16) << "every reachable cell, some again at equal cost";
}

// An engine keeps its first block of nodes from the pool between searches
// and gives the others back; a search after a large one (whose hash grew) finds what
// a new engine finds, and the engine's end gives every node back.
TEST(AStarTest, EnginesKeepFewNodesAndSearchAsNewAfterALargeSearch)
{
    GridType walled;
    walled.w = walled.h = 64;
    walled.blocked.assign(64 * 64, false);
    for (int z = 0; z < 64; ++z)
        walled.blocked[static_cast<std::size_t>(40 + z * 64)] = true;
    walled.mMaxExpansions = 100000;
    walled.mStart = MapPos{0, 0, 0};
    walled.mGoal = MapPos{63, 0, 63};
    GridType open = walled;
    // The copy above still shares its counter with walled; without a new one its expansions would
    // add to the count checked for the failed search.
    open.expansions = std::make_shared<int>(0);
    open.mGoal = MapPos{30, 0, 50};
    open.blocked[static_cast<std::size_t>(10 + 20 * 64)] = true;

    // The pool is shared by all engines, so the test measures against the count on entry, not
    // against zero.
    const int before = SearchNode::s_pool.getBlocksInUse();
    std::vector<std::pair<int, int>> fresh;
    // Ties are settled by the shared generator's flips: the same for both.
    {
        AStar engine;
        mox2::Rand.mState = 1;
        ASSERT_TRUE(engine.search(&open));
        fresh = cells(engine);
    }
    // The engine has left its scope, so even the block it keeps between searches must be back.
    EXPECT_EQ(SearchNode::s_pool.getBlocksInUse(), before);
    {
        AStar engine;
        EXPECT_FALSE(engine.search(&walled));
        EXPECT_GE(*walled.expansions, 40 * 64) << "every cell before the wall";
        EXPECT_EQ(SearchNode::s_pool.getBlocksInUse() - before, 1);
        // The failed search has drawn flips of its own, so the state is set again; otherwise ties
        // could fall differently and give another path of equal cost.
        mox2::Rand.mState = 1;
        ASSERT_TRUE(engine.search(&open));
        EXPECT_EQ(cells(engine), fresh);
        engine.restore();
        EXPECT_EQ(SearchNode::s_pool.getBlocksInUse() - before, 1);
    }
    EXPECT_EQ(SearchNode::s_pool.getBlocksInUse(), before);
}

// A limit of 1 ends the search with no expansion done, 2 after one and 40 after 39.
TEST(AStarTest, ExpansionLimitNExpandsNMinusOne)
{
    for (int limit : {1, 2, 5, 40}) {
        GridType grid;
        grid.mStart = MapPos{0, 0, 0};
        grid.mGoal = MapPos{15, 0, 15};
        grid.mMaxExpansions = limit;
        AStar engine;
        EXPECT_FALSE(engine.search(&grid)) << limit;
        EXPECT_EQ(*grid.expansions, limit - 1) << limit;
    }
}

// A later route of equal cost replaces the earlier one. In the first graph node 1 is expanded
// before node 2 and gives node 3 the cost 1 + 5 = 6; node 2 then offers 2 + 4 = 6 and becomes the
// parent. Asking for a strictly lower cost would give 0, 1, 3, 4.
TEST(AStarTest, EqualCostsReparentAndReopenClosedNodes)
{
    // 0 -> 1 (1), 0 -> 2 (2); 1 -> 3 (5), 2 -> 3 (4): node 3 ends with parent 2.
    GraphType tie;
    tie.start = 0;
    tie.goal = 4;
    tie.edges[0] = {{1, 1, 0}, {2, 2, 0}};
    tie.edges[1] = {{3, 5, 0}};
    tie.edges[2] = {{3, 4, 0}};
    tie.edges[3] = {{4, 1, 0}};
    AStar engine;
    ASSERT_TRUE(engine.search(&tie));
    EXPECT_EQ(xs(engine), (std::vector<int>{0, 2, 3, 4}));

    // 0 -> 1 (1) -> 5 (3) closes 5 at cost 4 before 0 -> 2 (3, estimate 10)
    // reaches it again at 4: 5 is reopened and expanded a second time.
    GraphType reopen;
    reopen.start = 0;
    reopen.goal = 9;
    reopen.edges[0] = {{1, 1, 0}, {2, 3, 10}};
    reopen.edges[1] = {{5, 3, 0}};
    reopen.edges[2] = {{5, 1, 0}};
    // The cost of 100 holds the goal back at total 104, so node 2 with 3 + 10 = 13 is expanded
    // first and can reach node 5 again.
    reopen.edges[5] = {{9, 100, 0}};
    ASSERT_TRUE(engine.search(&reopen));
    EXPECT_EQ(xs(engine), (std::vector<int>{0, 2, 5, 9}));
    EXPECT_EQ(*reopen.expanded, (std::vector<int>{0, 1, 5, 2, 5}));
    // The closed nodes, last closed first: 5 once, at its second closing.
    std::vector<MapPos> fill(8);
    ASSERT_EQ(engine.makeFillPath(fill.data(), 8, nullptr), 4);
    EXPECT_EQ((std::vector<int>{fill[0].x, fill[1].x, fill[2].x, fill[3].x}), (std::vector<int>{5, 2, 1, 0}));
    EXPECT_EQ(engine.makeFillPath(fill.data(), 2, nullptr), 2);
}

// A search cut into slices must draw the same flips in the same order as one run in a single
// piece, so both start from state 777 and must agree in path and expansions. The 16 x 2 corridor
// has 16 cheapest paths, one for each column in which to change rows.
TEST(AStarTest, PausedSearchesResumeToTheSamePath)
{
    StepTimer timer;
    GridType grid;
    grid.h = 2; // a corridor: few equally cheap paths, ties still drawn
    grid.mStart = MapPos{0, 0, 0};
    grid.mGoal = MapPos{15, 0, 1};
    grid.mMaxExpansions = 4000;

    mox2::Rand.mState = 777;
    AStar whole;
    ASSERT_TRUE(whole.search(&grid));
    const auto expected = cells(whole);
    const int expectedExpansions = *grid.expansions;

    *grid.expansions = 0;
    mox2::Rand.mState = 777;
    AStar engine;
    bool paused = false;
    // True together with paused means unfinished, not found; the path is read only after paused
    // has become false.
    ASSERT_TRUE(engine.performSearch(&grid, false, paused, 0.0));
    EXPECT_TRUE(paused) << "an expired budget pauses before the first expansion";
    EXPECT_EQ(*grid.expansions, 0);
    timer.step = 1.0;
    int calls = 0;
    while (paused) {
        // Resuming passes no type: the engine goes on with the one from the first call.
        ASSERT_TRUE(engine.performSearch(nullptr, true, paused, 5.5));
        ++calls;
    }
    EXPECT_GT(calls, 2);
    EXPECT_EQ(*grid.expansions, expectedExpansions);
    EXPECT_EQ(cells(engine), expected);
}

TEST(AStarTest, RingAndFillPaths)
{
    GridType grid;
    grid.mStart = MapPos{0, 0, 0};
    grid.mGoal = MapPos{5, 0, 0};
    AStar engine;
    ASSERT_TRUE(engine.search(&grid));
    mox2::WrappedArray<MapPos> ring(5);
    // Starting at index 3 makes the new nodes wrap past the end of the storage. Afterwards four of
    // the five slots are held, the old entry and three path nodes, and operator[] counts from the
    // head, so ring[1] is the start of the path.
    ring.setHead(3);
    ring.setTail(4); // one entry held
    ring[0] = MapPos{99, 0, 0};
    EXPECT_EQ(engine.makePath(ring, 0, nullptr), 3) << "what fits of six nodes";
    ASSERT_EQ(ring.size(), 4);
    EXPECT_EQ(ring[0].x, 99);
    EXPECT_EQ(ring[1].x, 0);
    EXPECT_EQ(ring[3].x, 2);

    std::vector<MapPos> fill(64);
    const int closed = engine.makeFillPath(fill.data(), 64, nullptr);
    ASSERT_GT(closed, 0);
    EXPECT_EQ(fill[static_cast<std::size_t>(closed - 1)].x, 0) << "the start closed first";
    engine.restore();
    EXPECT_EQ(engine.nodeCount(), 0);
}

} // namespace

namespace {

// Successors two levels above their number, their own y slot left at 99.
class LevelledGraph : public GraphType {
public:
    // Needed although it looks the same as the base's: the inherited clone() would return a plain
    // GraphType, which sets level 0 and y 0.
    AStarType* clone() override { return new LevelledGraph(*this); }
    int newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs) override
    {
        const int n = GraphType::newPositionsAndCosts(node, out, costs);
        for (int i = 0; i < n; ++i) {
            out[i]->mLevel = out[i]->mPos.x + 2;
            out[i]->mPos.y = 99;
        }
        return n;
    }
};

class CollectingPath : public IPathBuffer {
public:
    void push_back(const MapPos& p) override { cells.push_back(p); }
    std::vector<MapPos> cells;
};

} // namespace

// The sink form hands out the level as y for the successors, 3 for node 1 and 4 for node 2, while
// the start keeps its 0. Unlike the array form it also empties the engine, so a second call pushes
// nothing.
TEST(AStarTest, PathIntoASinkCarriesLevelsAndLetsGoOfTheNodes)
{
    LevelledGraph graph;
    graph.edges[0] = {{1, 1.0f, 0}};
    graph.edges[1] = {{2, 1.0f, 0}};
    graph.goal = 2;
    AStar engine;
    ASSERT_TRUE(engine.search(&graph));
    ASSERT_GT(engine.nodeCount(), 0);
    CollectingPath sink;
    engine.makePath(sink);
    ASSERT_EQ(sink.cells.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sink.cells[static_cast<std::size_t>(i)].x, i);
        EXPECT_EQ(sink.cells[static_cast<std::size_t>(i)].y, i == 0 ? 0 : i + 2) << "the level, not the stored y";
    }
    EXPECT_EQ(engine.nodeCount(), 0);
    CollectingPath again;
    engine.makePath(again);
    EXPECT_TRUE(again.cells.empty());
}

namespace {

// The open list as plainly described: a binary heap of nodes whose every
// comparison of equal keys draws one coin flip from the shared generator.
class PlainHeap {
public:
    // Adds a node, or moves up one already held after its key has fallen. It sifts upwards only,
    // so a key that has grown would break the heap order.
    void push(SearchNode* node)
    {
        if (slotOf(node))
            return siftUp(slotOf(node), node);
        m_heap.push_back(node);
        siftUp(m_heap.size() - 1, node);
    }
    // Needs a non-empty heap. The last node is walked down from slot 1, and the walk runs on to a
    // slot without children even when that node has found its place. Stopping early would save
    // flips and leave the generator in another state.
    void pop()
    {
        m_slots.erase(m_heap[1]);
        SearchNode* moving = m_heap.back();
        m_heap.pop_back();
        if (m_heap.size() <= 1)
            return;
        std::size_t hole = 1;
        while (2 * hole < m_heap.size()) {
            std::size_t child = 2 * hole;
            // The right child is tested for existence first, which avoids a bad index and also a
            // flip that should not be drawn.
            if (child + 1 < m_heap.size() && smaller(m_heap[child + 1], m_heap[child]))
                ++child;
            SearchNode* chosen = m_heap[child];
            // The smaller of the two fills the hole and the other is carried on. Carrying 5 to a
            // hole whose child has 7 places the 5 and takes the 7 down to its own old slot.
            if (!smaller(chosen, moving))
                std::swap(chosen, moving);
            place(hole, chosen);
            hole = child;
        }
        place(hole, moving);
    }
    SearchNode* top() const { return m_heap.size() > 1 ? m_heap[1] : nullptr; }
    // 0 means not held; no node can have that slot, since index 0 is a placeholder.
    std::size_t slotOf(SearchNode* node) const
    {
        const auto it = m_slots.find(node);
        return it == m_slots.end() ? 0 : it->second;
    }

private:
    // Draws only on equal totals, so the number of ties fixes how far the generator moves. The
    // order of the arguments matters: the same flip favours whichever node is passed as a.
    static bool smaller(const SearchNode* a, const SearchNode* b)
    {
        if (a->total() != b->total())
            return a->total() < b->total();
        return mox2::uniformFromRaw(mox2::Rand.getRaw()) < 0.5f;
    }
    void place(std::size_t slot, SearchNode* node)
    {
        m_heap[slot] = node;
        m_slots[node] = slot;
    }
    // Parents move down into the hole until node loses a comparison or reaches slot 1; node is
    // written once, at the end.
    void siftUp(std::size_t slot, SearchNode* node)
    {
        while (slot > 1 && smaller(node, m_heap[slot / 2])) {
            place(slot, m_heap[slot / 2]);
            slot /= 2;
        }
        place(slot, node);
    }
    // The null at index 0 puts the root at slot 1, so the children of a slot are 2 * slot and 2 *
    // slot + 1 and its parent is slot / 2.
    std::vector<SearchNode*> m_heap{nullptr};
    std::map<SearchNode*, std::size_t> m_slots;
};

} // namespace

// The open list keeps its coin flips ahead of the generator: its order and
// the generator's state after every operation are those of the plain heap,
// also when others draw between its walks or set states off the cycle.
TEST(AStarTest, OpenListOrdersEqualKeysByTheSharedGeneratorsFlips)
{
    constexpr int kNodes = 3000;
    // Twin arrays: each heap holds its own objects, with equal keys at equal indices, so the tops
    // can be compared by index.
    std::vector<SearchNode> ours(kNodes), plain(kNodes);
    std::vector<SearchNode*> blocks;
    for (int i = 0; i < kNodes; ++i) {
        ours[static_cast<std::size_t>(i)].mId = static_cast<unsigned>(i);
        if (i % AStar::kBlockNodes == 0)
            blocks.push_back(&ours[static_cast<std::size_t>(i)]);
    }
    PriQueue queue(blocks.data());
    PlainHeap reference;
    // The operations are picked by a separate generator, so the test's choices do not draw from
    // mox2::Rand.
    std::mt19937 rng(99);
    const std::int32_t kept = mox2::Rand.mState;
    for (const std::int32_t seed : {1, 0, -5, 2147483647, 2147483646, 1973272912}) {
        SCOPED_TRACE(seed);
        mox2::Rand.mState = seed;
        queue.clear();
        reference = PlainHeap();
        for (int i = 0; i < kNodes; ++i)
            queue.forget(static_cast<unsigned>(i));
        int next = 0;
        for (int step = 0; step < 20000; ++step) {
            // Values 0 to 6 push, 7 and 8 lower a key, 9 to 14 pop and 15 draws from outside. Once
            // all 3000 nodes have been pushed, 0 to 6 lower keys too, and a pop with nothing
            // queued becomes an outside draw.
            const unsigned what = rng() % 16;
            // Ours first, then the plain heap from the same state.
            std::int32_t before = mox2::Rand.mState;
            if (what < 7 && next < kNodes) {
                // Few distinct keys, so that most comparisons tie.
                const int key = static_cast<int>(rng() % 12);
                ours[static_cast<std::size_t>(next)].mEstimate = plain[static_cast<std::size_t>(next)].mEstimate = key;
                queue.push(&ours[static_cast<std::size_t>(next)]);
                // Now before holds the state our queue left, and the generator is back where the
                // step began, so the plain heap draws the same flips. The check below compares the
                // two end states.
                std::swap(before, mox2::Rand.mState);
                reference.push(&plain[static_cast<std::size_t>(next)]);
                ++next;
            } else if (what < 9 && next > 0) {
                const auto i = static_cast<std::size_t>(rng() % static_cast<unsigned>(next));
                // Skips nodes no longer held, and totals of 0 so that no key turns negative.
                if (!queue.isInQueue(&ours[i]) || ours[i].total() == 0)
                    continue;
                --ours[i].mEstimate;
                --plain[i].mEstimate;
                queue.notify(&ours[i]);
                std::swap(before, mox2::Rand.mState);
                reference.push(&plain[i]);
            } else if (what < 15 && !queue.empty()) {
                queue.pop();
                std::swap(before, mox2::Rand.mState);
                reference.pop();
            } else {
                // Someone else draws between two walks.
                mox2::Rand.getRaw();
                continue;
            }
            ASSERT_EQ(queue.top() ? queue.top()->mId : ~0u,
                      reference.top() ? static_cast<unsigned>(reference.top() - plain.data()) : ~0u)
                << "step " << step;
            ASSERT_EQ(before, mox2::Rand.mState) << "the generator after step " << step;
        }
    }
    mox2::Rand.mState = kept;
}

// Both forms of a batch of flips give the shared generator's own next
// states, at the cycle's ends and inside it; the processor runs only one.
TEST(AStarTest, BothFormsOfTheCoinFlipsAreTheGeneratorsOwnSteps)
{
    // May not exceed 64, because the flips are gathered as bits of one 64-bit word.
    constexpr int kMade = CoinFlips::kBatch + 1;
    std::mt19937 pick(7);
    std::vector<std::uint32_t> starts = {1u, 2u, 0x3FFFFF00u, 0x3FFFFEFFu, 2147483645u};
    for (int i = 0; i < 200; ++i)
        starts.push_back(1u + pick() % 2147483645u);
    for (const std::uint32_t s : starts) {
        mox2::Random chain;
        chain.mState = static_cast<std::int32_t>(s);
        std::vector<std::int32_t> want(kMade);
        std::uint64_t wantBits = 0;
        for (int i = 0; i < kMade; ++i) {
            want[i] = chain.getRaw();
            // The flip in integers: it is 1 exactly for states below 0x3FFFFF00. 0x3FFFFEFF >> 7
            // is 0x7FFFFD, and one more stays below 2^23; 0x3FFFFF00 >> 7 is 0x7FFFFE, which the
            // or turns into 0x7FFFFF, and one more reaches 2^23.
            wantBits |= static_cast<std::uint64_t>(((want[i] >> 7) | 1) + 1 < (1 << 23)) << i;
        }
        std::vector<std::int32_t> plain(kMade, -1);
        EXPECT_EQ(coinFlipStatesPlain(s, plain.data()), wantBits) << s;
        EXPECT_EQ(plain, want) << s;
        std::vector<std::int32_t> vector(kMade, -1);
        std::uint64_t bits = 0;
        // A false return means that this form did not run, and there is nothing to compare.
        if (coinFlipStatesVector(s, vector.data(), bits)) {
            EXPECT_EQ(bits, wantBits) << s;
            EXPECT_EQ(vector, want) << s;
        }
    }
}
