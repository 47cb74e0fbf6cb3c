// The A* engine on an open 1024 x 1024 grid of four moves (cost 16, the
// Manhattan estimate): expansions per second of searches across the grid
// within the local search's expansion limit.
//
// bench-links: AIPathFinding

#include <cstdlib>

#include <benchmark/benchmark.h>

#include "game/ai/AIPathFinding/AStar.h"

using namespace vorn::qz::ai;

namespace {

// Runs one fixed search over and over through a single AStar engine and counts the nodes it
// expands. OpenGrid supplies the neighbours, costs, estimate and goal test, and adds to a counter
// in the benchmark function through a pointer, which has to be set before the first search.
constexpr int kSide = 1024;

class OpenGrid : public AStarType {
public:
    long long* expansions = nullptr;
    OpenGrid()
    {
        mMaxSuccessors = 4;
        mMaxExpansions = 16382;
    }
    // A copy keeps the same expansions pointer, so nodes expanded through it land in the same
    // counter.
    AStarType* clone() override { return new OpenGrid(*this); }
    // Equals the exact remaining cost, as each move costs 16 and nothing blocks the way: from (10,
    // 512) to (1010, 600) it is 16 * (1000 + 88) = 17408.
    int distanceEstimateToGoal(const MapPos& p) override { return 16 * (std::abs(p.x - mGoal.x) + std::abs(p.z - mGoal.z)); }
    int newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs) override
    {
        ++*expansions;
        static constexpr int kMoves[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        int n = 0;
        for (const auto& m : kMoves) {
            const MapPos p{node.mPos.x + m[0], 0, node.mPos.z + m[1]};
            // Cells off the grid take no slot in out, so a corner cell returns 2 and n stays
            // within mMaxSuccessors.
            if (p.x < 0 || p.z < 0 || p.x >= kSide || p.z >= kSide)
                continue;
            out[n]->mPos = p;
            out[n]->mLevel = 0;
            out[n]->mEstimate = distanceEstimateToGoal(p);
            costs[n++] = 16.0f;
        }
        return n;
    }
    bool isGoal(SearchNode& node) override { return node.mPos.x == mGoal.x && node.mPos.z == mGoal.z; }
    void getStartNode(SearchNode& node) override { node.mPos = mStart; }
    void getGoalNode(SearchNode& node) override { node.mPos = mGoal; }
};

void BM_AStarOpenGrid(benchmark::State& state)
{
    long long expansions = 0;
    OpenGrid grid;
    grid.expansions = &expansions;
    grid.mStart = MapPos{10, 0, 512};
    grid.mGoal = MapPos{1010, 0, 600};
    AStar engine;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.search(&grid));
        // Runs inside the timed loop, so its cost is part of the reported rate.
        engine.restore();
    }
    state.counters["expansions/s"] = benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
    state.counters["expansions/search"] =
        benchmark::Counter(static_cast<double>(expansions) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AStarOpenGrid)->Unit(benchmark::kMillisecond);

} // namespace
