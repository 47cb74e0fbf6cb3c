// Path searches on a 1024 x 1024 world (grid bits 10, levels 0 to 2) of
// which about 15 % is blocked by rectangles from a fixed seed:
// - local searches for 200 fixed free pairs at 64, 256 and 900 cells
//   (Manhattan), untimed: microseconds per query, expanded nodes per second
//   and the share found within the node limit, beside Boost Graph's
//   astar_search over the level-0 cells of the same map with the level-0
//   step cost, the exact estimate for it and the same expansion limit: the
//   ratio of expanded nodes per second (ours over Boost's), both sides'
//   paths checked, and our path's length over the shortest (Boost's);
//   the same with the caches emptied before each query on both sides (a
//   64 MiB walk, untimed), as a search among a server's other work finds
//   them. A query during which the thread lost its core is run again.
// - strategic searches between 200 free positions over the 16 x 16 blocks;
// - one 900-cell search run in calls of 0.1 ms: calls to finish, the worst
//   call time beyond the budget, and whether the path is the untimed one;
// - the scheduler with eight local search tasks of 900 cells: runs to
//   finish and the worst run time beyond the 10 ms budget.
// The AI clock is a real clock here.
//
// bench-links: AIPathFinding

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/detail/d_ary_heap.hpp>
#include <boost/graph/filtered_graph.hpp>
#include <boost/graph/grid_graph.hpp>
#include <boost/property_map/function_property_map.hpp>

#include "core/diagnostics/Debug.h"
#include "core/math/Random.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIPathFinding/AStar.h"
#include "game/ai/AIPathFinding/AStarLocalSearch.h"
#include "game/ai/AIPathFinding/AStarStrategicSearch.h"
#include "game/ai/AIPathFinding/CellMap.h"
#include "game/ai/AIPathFinding/LocalMap.h"
#include "game/ai/AIPathFinding/Scheduler.h"
#include "game/ai/AIPathFinding/StrategicMap.h"
#include "game/ai/AIPathFinding/Vehicle.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

constexpr int kBits = 10;
constexpr int kSide = 1 << kBits;
constexpr int kPairs = 200;
constexpr int kLimit = 16382; // the local search's expansion limit

double wallClock()
{
    using clock = std::chrono::steady_clock;
    static const clock::time_point start = clock::now();
    return std::chrono::duration<double>(clock::now() - start).count();
}

// The thread's CPU time, in seconds.
double threadClock()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Whether the thread was off its core for part of a timed stretch (its CPU
// time falling short of the wall time): another process's time slice is
// no part of a query, so such a query is run again, on both sides alike.
bool lostCore(double wall, double cpu) { return wall - cpu > 20e-6; }

class RealTimer : public IAITimer {
public:
    float getGameTime() override { return 0.0f; }
    float getTimeIncrease() override { return 0.0f; }
    double getUpdateTime() override { return wallClock(); }
    bool reset() override { return true; }
};

// The local search counting its expansions.
class CountingSearch : public AStarLocalSearch {
public:
    long long* expansions = nullptr;
    AStarType* clone() override { return new CountingSearch(*this); }
    int newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs) override
    {
        ++*expansions;
        return AStarLocalSearch::newPositionsAndCosts(node, out, costs);
    }
};

struct Pair {
    MapPos start, goal;
};

struct World {
    RealTimer timer;
    std::vector<unsigned char> blocked = std::vector<unsigned char>(kSide * kSide, 0);
    std::unique_ptr<LocalMap> map;
    std::unique_ptr<Vehicle> vehicle;
    std::unique_ptr<StrategicMap> strategic;
    std::vector<Pair> strategicPairs;

    World()
    {
        mox2::turnOffAllDebug(mox2::DT_Debug);
        MapPos::setSizeInBits(kBits, 32, kBits);
        MapPos::setScale(1, 1, 1);
        map = std::make_unique<LocalMap>("Bench", nullptr, false, 0.0f, 45.0f, 0, 2, kBits, kBits);
        vehicle = std::make_unique<Vehicle>(map.get(), 0, 0);
        std::mt19937 rng(20251219);
        long long count = 0;
        while (count < kSide * kSide * 15 / 100) {
            const int w = 4 + static_cast<int>(rng() % 37), h = 4 + static_cast<int>(rng() % 37);
            const int x0 = static_cast<int>(rng() % (kSide - w)), z0 = static_cast<int>(rng() % (kSide - h));
            for (int z = z0; z < z0 + h; ++z)
                for (int x = x0; x < x0 + w; ++x)
                    if (!blocked[z * kSide + x]++)
                        ++count;
        }
        CellMap* level0 = map->getLevelMap(0);
        level0->unPack(MapPos{}, MapPos{});
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                if (blocked[z * kSide + x])
                    level0->setPixel(MapPos{x, 0, z}, 1);
        map->createLODAIMap(1);
        map->createLODAIMap(2);
        strategic = std::make_unique<StrategicMap>("Bench", vehicle.get(), kBits, kBits);
        vehicle->setStrategicMap(strategic.get());
        strategic->update(MapPos{}, MapPos{});
        std::mt19937 pick(7);
        while (strategicPairs.size() < kPairs) {
            MapPos a = randomFree(pick), b = randomFree(pick);
            a.y = strategic->getStrategicCellInfoNo(a);
            b.y = strategic->getStrategicCellInfoNo(b);
            if (a.y >= 0 && b.y >= 0)
                strategicPairs.push_back({a, b});
        }
    }
    bool isFree(int x, int z) const
    {
        return x >= 0 && z >= 0 && x < kSide && z < kSide && !blocked[z * kSide + x];
    }
    MapPos randomFree(std::mt19937& rng) const
    {
        for (;;) {
            const int x = static_cast<int>(rng() % kSide), z = static_cast<int>(rng() % kSide);
            if (isFree(x, z))
                return MapPos{x, 0, z};
        }
    }
    // 200 free pairs at this Manhattan distance, the same for every run.
    std::vector<Pair> pairs(int distance) const
    {
        std::mt19937 rng(static_cast<unsigned>(distance));
        std::vector<Pair> out;
        while (out.size() < kPairs) {
            const MapPos a = randomFree(rng);
            const int dx = static_cast<int>(rng() % static_cast<unsigned>(distance + 1));
            const int sx = rng() & 1 ? 1 : -1, sz = rng() & 1 ? 1 : -1;
            const MapPos b{a.x + sx * dx, 0, a.z + sz * (distance - dx)};
            if (isFree(b.x, b.z))
                out.push_back({a, b});
        }
        return out;
    }
};

World& world()
{
    static World w;
    return w;
}

// Boost's astar_search over the free level-0 cells: four moves of the
// level-0 step cost 16 * (1 + 2) = 48, the exact estimate 48 times the
// Manhattan distance, stopped at the goal or after the expansion limit. The
// distance, rank, colour, predecessor and heap-index maps and the heap's
// storage are kept between queries; only the cells a query touched are
// reset after it.
using Grid = boost::grid_graph<2>;
using Cell = boost::graph_traits<Grid>::vertex_descriptor;

struct FreeCell {
    const World* w = nullptr;
    bool operator()(const Cell& c) const { return w->isFree(static_cast<int>(c[0]), static_cast<int>(c[1])); }
};
using FreeGrid = boost::filtered_graph<Grid, boost::keep_all, FreeCell>;

struct Found {};
struct Exhausted {};

constexpr int kStep = 48;

std::size_t indexOf(const Cell& c) { return c[0] + c[1] * kSide; }

// The heap's storage, kept outside the heap so that it outlives each query.
struct KeptCells {
    using value_type = Cell;
    using size_type = std::size_t;
    std::vector<Cell>* cells = nullptr;
    size_type size() const { return cells->size(); }
    bool empty() const { return cells->empty(); }
    void push_back(const Cell& c) { cells->push_back(c); }
    void pop_back() { cells->pop_back(); }
    Cell& back() { return cells->back(); }
    Cell& operator[](size_type i) { return (*cells)[i]; }
    const Cell& operator[](size_type i) const { return (*cells)[i]; }
};

class BoostSearch {
public:
    explicit BoostSearch(const World& w)
        : m_grid(boost::array<std::size_t, 2>{{kSide, kSide}}), m_free(m_grid, boost::keep_all(), FreeCell{&w}),
          m_cost(kSide * kSide, std::numeric_limits<int>::max()), m_rank(kSide * kSide, std::numeric_limits<int>::max()),
          m_colour(kSide * kSide, boost::white_color), m_pred(kSide * kSide),
          m_heapIndex(kSide * kSide, static_cast<std::size_t>(-1))
    {
        m_heap.reserve(kSide * 16);
        m_touched.reserve(kSide * 64);
    }
    // True when found; expansions counted.
    bool search(const Pair& p, long long& expansions)
    {
        const Cell start{{static_cast<std::size_t>(p.start.x), static_cast<std::size_t>(p.start.z)}};
        const Cell goal{{static_cast<std::size_t>(p.goal.x), static_cast<std::size_t>(p.goal.z)}};
        auto estimate = [goal](const Cell& c) {
            return kStep * static_cast<int>((c[0] > goal[0] ? c[0] - goal[0] : goal[0] - c[0]) +
                                            (c[1] > goal[1] ? c[1] - goal[1] : goal[1] - c[1]));
        };
        struct Visitor : boost::default_astar_visitor {
            Cell goal;
            long long* expansions;
            long long left;
            std::vector<std::size_t>* touched;
            void discover_vertex(const Cell& c, const FreeGrid&) const { touched->push_back(indexOf(c)); }
            void examine_vertex(const Cell& c, const FreeGrid&)
            {
                if (c == goal)
                    throw Found{};
                if (--left <= 0)
                    throw Exhausted{};
                ++*expansions;
            }
        } visitor;
        visitor.goal = goal;
        visitor.expansions = &expansions;
        visitor.left = kLimit;
        visitor.touched = &m_touched;
        auto indexMap = boost::make_function_property_map<Cell, std::size_t>([](const Cell& c) { return indexOf(c); });
        auto cost = boost::make_iterator_property_map(m_cost.begin(), indexMap);
        auto rank = boost::make_iterator_property_map(m_rank.begin(), indexMap);
        auto colour = boost::make_iterator_property_map(m_colour.begin(), indexMap);
        auto pred = boost::make_iterator_property_map(m_pred.begin(), indexMap);
        auto heapIndex = boost::make_iterator_property_map(m_heapIndex.begin(), indexMap);
        auto weight = boost::make_function_property_map<boost::graph_traits<FreeGrid>::edge_descriptor, int>(
            [](const boost::graph_traits<FreeGrid>::edge_descriptor&) { return kStep; });
        put(cost, start, 0);
        put(rank, start, estimate(start));
        put(pred, start, start);
        m_touched.push_back(indexOf(start));
        // astar_search_no_init with the kept heap-index map and heap storage.
        using Queue = boost::d_ary_heap_indirect<Cell, 4, decltype(heapIndex), decltype(rank), std::less<int>, KeptCells>;
        m_heap.clear();
        Queue queue(rank, heapIndex, std::less<int>(), KeptCells{&m_heap});
        boost::detail::astar_bfs_visitor<decltype(estimate), Visitor, Queue, decltype(pred), decltype(rank),
                                         decltype(cost), decltype(weight), decltype(colour), std::plus<int>,
                                         std::less<int>>
            bfs(estimate, visitor, queue, pred, rank, cost, weight, colour, std::plus<int>(), std::less<int>(), 0);
        bool found = false;
        try {
            boost::breadth_first_visit(m_free, start, queue, bfs, colour);
        } catch (const Found&) {
            found = true;
        } catch (const Exhausted&) {
        }
        m_path.clear();
        if (found)
            for (Cell c = goal;; c = m_pred[indexOf(c)]) {
                m_path.push_back(c);
                if (c == start)
                    break;
            }
        for (std::size_t i : m_touched) {
            m_cost[i] = m_rank[i] = std::numeric_limits<int>::max();
            m_colour[i] = boost::white_color;
            m_heapIndex[i] = static_cast<std::size_t>(-1);
        }
        m_touched.clear();
        return found;
    }
    // The last path found, goal first.
    const std::vector<Cell>& path() const { return m_path; }

private:
    Grid m_grid;
    FreeGrid m_free;
    std::vector<int> m_cost, m_rank;
    std::vector<boost::default_color_type> m_colour;
    std::vector<Cell> m_pred;
    std::vector<std::size_t> m_heapIndex;
    std::vector<Cell> m_heap;
    std::vector<std::size_t> m_touched;
    std::vector<Cell> m_path;
};

// Boost's path in cell steps; -1 when a step is no single move to a free
// cell or the ends are not the query's.
int boostPathLength(const World& w, const Pair& p, const std::vector<Cell>& path)
{
    if (path.empty() || path.back()[0] != static_cast<std::size_t>(p.start.x) ||
        path.back()[1] != static_cast<std::size_t>(p.start.z) || path.front()[0] != static_cast<std::size_t>(p.goal.x) ||
        path.front()[1] != static_cast<std::size_t>(p.goal.z))
        return -1;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const int x = static_cast<int>(path[i][0]), z = static_cast<int>(path[i][1]);
        if (!w.isFree(x, z))
            return -1;
        if (i > 0 && std::abs(x - static_cast<int>(path[i - 1][0])) + std::abs(z - static_cast<int>(path[i - 1][1])) != 1)
            return -1;
    }
    return static_cast<int>(path.size()) - 1;
}

// Our path over the pyramid in cells: every node's square free, each square
// sharing an edge with the next, the first holding the start and the last
// the goal. Between neighbouring squares a staircase inside the two runs as
// long as the Manhattan distance of the points, so the length is the sum of
// those from the start through every node to the goal; -1 when invalid.
int ourPathLength(const World& w, const Pair& p, const std::vector<MapPos>& path, const std::vector<int>& levels)
{
    struct Square {
        int x0, z0, x1, z1;
        bool holds(int x, int z) const { return x0 <= x && x < x1 && z0 <= z && z < z1; }
    };
    auto squareOf = [&](std::size_t i) {
        const int side = 1 << levels[i];
        const int x0 = path[i].x & -side, z0 = path[i].z & -side;
        return Square{x0, z0, x0 + side, z0 + side};
    };
    if (path.empty())
        return -1;
    int length = 0;
    MapPos at = p.start;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Square s = squareOf(i);
        for (int z = s.z0; z < s.z1; ++z)
            for (int x = s.x0; x < s.x1; ++x)
                if (!w.isFree(x, z))
                    return -1;
        if (!s.holds(path[i].x, path[i].z) || (i == 0 && !s.holds(at.x, at.z)))
            return -1;
        if (i + 1 < path.size()) {
            const Square n = squareOf(i + 1);
            const bool alongX = (s.x1 == n.x0 || n.x1 == s.x0) && s.z0 < n.z1 && n.z0 < s.z1;
            const bool alongZ = (s.z1 == n.z0 || n.z1 == s.z0) && s.x0 < n.x1 && n.x0 < s.x1;
            if (!alongX && !alongZ)
                return -1;
        }
        length += std::abs(path[i].x - at.x) + std::abs(path[i].z - at.z);
        at = path[i];
    }
    if (!squareOf(path.size() - 1).holds(p.goal.x, p.goal.z))
        return -1;
    return length + std::abs(p.goal.x - at.x) + std::abs(p.goal.z - at.z);
}

// Pushes the searches' memory out of the caches: one write a cache line
// over more than the last-level cache holds (32 MiB here), so that what a
// query touches comes from memory as it does between a server's other work.
class CacheSweep {
public:
    void run()
    {
        std::uint64_t* const words = m_words.data();
        for (std::size_t i = 0; i < m_words.size(); i += 8)
            ++words[i];
        benchmark::ClobberMemory();
    }

private:
    std::vector<std::uint64_t> m_words = std::vector<std::uint64_t>(std::size_t{64} << 20 >> 3, 0);
};

// Our local search and Boost's side by side over the same pairs; cold
// empties the caches before each side's query, outside its timing.
void localSearchBesideBoost(benchmark::State& state, bool cold)
{
    World& w = world();
    const std::vector<Pair> pairs = w.pairs(static_cast<int>(state.range(0)));
    BoostSearch boostSearch(w);
    AStar engine;
    std::vector<MapPos> ourPath(AStar::kMaxNodes);
    std::vector<int> ourLevels(AStar::kMaxNodes);
    double ourTime = 0, boostTime = 0, lengthRatios = 0;
    long long ourExpanded = 0, boostExpanded = 0, ourFound = 0, boostFound = 0, queries = 0;
    long long ourInvalid = 0, boostInvalid = 0, bothFound = 0, shorterThanShortest = 0, reruns = 0;
    std::unique_ptr<CacheSweep> sweep = cold ? std::make_unique<CacheSweep>() : nullptr;
    for (auto _ : state) {
        const double timedBefore = ourTime + boostTime;
        for (const Pair& p : pairs) {
            // Ours: the search and, after the path is copied out, the
            // release of its nodes.
            bool found = false;
            int n = 0;
            long long expanded = 0;
            for (;;) {
                CountingSearch type;
                type.expansions = &expanded;
                type.initNormal(w.vehicle.get(), p.start, p.goal, 0.0f, -1.0f);
                mox2::Rand.mState = 1; // the same coin flips on every run
                expanded = 0;
                if (sweep)
                    sweep->run();
                const double cpu0 = threadClock(), t0 = wallClock();
                found = engine.search(&type);
                const double t1 = wallClock();
                n = found ? engine.makePath(ourPath.data(), AStar::kMaxNodes, ourLevels.data()) : 0;
                const double t2 = wallClock();
                engine.restore();
                const double t3 = wallClock(), cpu1 = threadClock();
                if (!lostCore(t3 - t0, cpu1 - cpu0)) {
                    ourTime += (t1 - t0) + (t3 - t2);
                    break;
                }
                ++reruns;
            }
            ourExpanded += expanded;
            ourFound += found;
            int ourLength = -1;
            if (found) {
                ourLength = ourPathLength(w, p, std::vector<MapPos>(ourPath.begin(), ourPath.begin() + n),
                                          std::vector<int>(ourLevels.begin(), ourLevels.begin() + n));
                ourInvalid += ourLength < 0;
            }

            bool boostFoundThis = false;
            for (;;) {
                expanded = 0;
                if (sweep)
                    sweep->run();
                const double cpu0 = threadClock(), t0 = wallClock();
                boostFoundThis = boostSearch.search(p, expanded);
                const double t1 = wallClock(), cpu1 = threadClock();
                if (!lostCore(t1 - t0, cpu1 - cpu0)) {
                    boostTime += t1 - t0;
                    break;
                }
                ++reruns;
            }
            boostExpanded += expanded;
            boostFound += boostFoundThis;
            int shortest = -1;
            if (boostFoundThis) {
                shortest = boostPathLength(w, p, boostSearch.path());
                boostInvalid += shortest < 0;
            }
            if (ourLength >= 0 && shortest > 0) {
                ++bothFound;
                lengthRatios += static_cast<double>(ourLength) / shortest;
                shorterThanShortest += ourLength < shortest;
            }
            ++queries;
        }
        // The searches alone, without the checks and the sweeps.
        state.SetIterationTime(ourTime + boostTime - timedBefore);
    }
    const double ourRate = static_cast<double>(ourExpanded) / ourTime;
    const double boostRate = static_cast<double>(boostExpanded) / boostTime;
    const double q = static_cast<double>(queries);
    state.counters["us_per_query"] = 1e6 * ourTime / q;
    state.counters["boost_us_per_query"] = 1e6 * boostTime / q;
    state.counters["nodes_per_s"] = ourRate;
    state.counters["boost_nodes_per_s"] = boostRate;
    state.counters["rate_ratio"] = ourRate / boostRate;
    state.counters["found"] = static_cast<double>(ourFound) / q;
    state.counters["boost_found"] = static_cast<double>(boostFound) / q;
    state.counters["nodes_per_query"] = static_cast<double>(ourExpanded) / q;
    state.counters["boost_nodes_per_query"] = static_cast<double>(boostExpanded) / q;
    // Mean of our path length over the shortest, where both found one;
    // invalid paths and paths shorter than the shortest are faults.
    state.counters["path_ratio"] = bothFound ? lengthRatios / static_cast<double>(bothFound) : 0.0;
    state.counters["invalid_paths"] = static_cast<double>(ourInvalid);
    state.counters["boost_invalid_paths"] = static_cast<double>(boostInvalid);
    state.counters["below_shortest"] = static_cast<double>(shorterThanShortest);
    state.counters["reruns"] = static_cast<double>(reruns);
}
void BM_LocalSearchBesideBoost(benchmark::State& state) { localSearchBesideBoost(state, false); }
BENCHMARK(BM_LocalSearchBesideBoost)->Arg(64)->Arg(256)->Arg(900)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LocalSearchBesideBoostCold(benchmark::State& state) { localSearchBesideBoost(state, true); }
// One pass over the pairs: each query costs two sweeps of the caches.
BENCHMARK(BM_LocalSearchBesideBoostCold)
    ->Arg(64)
    ->Arg(256)
    ->Arg(900)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_StrategicSearch(benchmark::State& state)
{
    World& w = world();
    AStar engine;
    long long found = 0, queries = 0;
    for (auto _ : state) {
        const Pair& p = w.strategicPairs[static_cast<std::size_t>(queries % kPairs)];
        AStarStrategicSearch type;
        type.init(w.vehicle.get(), p.start, p.goal, 0.0f, MapPos{}, MapPos{});
        found += engine.search(&type);
        engine.restore();
        ++queries;
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(queries);
}
BENCHMARK(BM_StrategicSearch)->Unit(benchmark::kMicrosecond);

std::vector<MapPos> pathOf(AStar& engine)
{
    std::vector<MapPos> out(AStar::kMaxNodes);
    out.resize(static_cast<std::size_t>(engine.makePath(out.data(), AStar::kMaxNodes, nullptr)));
    return out;
}

// A 900-cell search in calls of 0.1 ms, against the same search untimed.
void BM_PausedSearch(benchmark::State& state)
{
    World& w = world();
    const std::vector<Pair> pairs = w.pairs(900);
    AStar engine;
    double worstBeyond = 0, totalBeyond = 0;
    long long calls = 0, searches = 0, same = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        // The first pair found untimed.
        std::vector<MapPos> untimed;
        AStarLocalSearch type;
        while (untimed.empty()) {
            const Pair& p = pairs[next++ % pairs.size()];
            type.initNormal(w.vehicle.get(), p.start, p.goal, 0.0f, -1.0f);
            mox2::Rand.mState = 1;
            if (engine.search(&type))
                untimed = pathOf(engine);
            engine.restore();
        }
        mox2::Rand.mState = 1;
        const double budget = 1e-4;
        bool paused = true, resume = false, found = false;
        while (paused) {
            const double t0 = wallClock();
            found = engine.performSearch(&type, resume, paused, budget);
            const double beyond = wallClock() - t0 - budget;
            worstBeyond = std::max(worstBeyond, beyond);
            totalBeyond += beyond;
            resume = true;
            ++calls;
        }
        const std::vector<MapPos> timed = found ? pathOf(engine) : std::vector<MapPos>{};
        engine.restore();
        same += timed.size() == untimed.size() &&
                std::equal(timed.begin(), timed.end(), untimed.begin(), [](const MapPos& a, const MapPos& b) {
                    return a.x == b.x && a.y == b.y && a.z == b.z;
                });
        ++searches;
    }
    state.counters["calls_per_search"] = static_cast<double>(calls) / static_cast<double>(searches);
    state.counters["worst_beyond_budget_us"] = 1e6 * worstBeyond;
    state.counters["mean_beyond_budget_us"] = 1e6 * totalBeyond / static_cast<double>(calls);
    state.counters["same_path"] = static_cast<double>(same) / static_cast<double>(searches);
}
BENCHMARK(BM_PausedSearch)->Unit(benchmark::kMillisecond);

// Eight local search tasks of 900 cells on the one static engine.
void BM_SchedulerEightSearches(benchmark::State& state)
{
    World& w = world();
    const std::vector<Pair> pairs = w.pairs(900);
    double worstBeyond = 0, totalBeyond = 0;
    long long runs = 0, rounds = 0;
    for (auto _ : state) {
        Scheduler scheduler;
        AStarLocalSearch types[8];
        TaskAStarLocalSearch tasks[8];
        std::vector<MapPos> outputs[8];
        int counts[8];
        for (int i = 0; i < 8; ++i) {
            const Pair& p = pairs[static_cast<std::size_t>((rounds * 8 + i) % kPairs)];
            types[i].initNormal(w.vehicle.get(), p.start, p.goal, 0.0f, -1.0f);
            outputs[i].resize(AStar::kMaxNodes);
            counts[i] = 99;
            tasks[i].init(&types[i], outputs[i].data(), AStar::kMaxNodes, &counts[i], nullptr);
            scheduler.scheduleRootTask(&tasks[i], 0.0);
        }
        auto pending = [&] { return std::count(counts, counts + 8, 99) > 0; };
        while (pending()) {
            const double t0 = wallClock();
            scheduler.run();
            const double beyond = wallClock() - t0 - scheduler.mFrameBudget;
            worstBeyond = std::max(worstBeyond, beyond);
            totalBeyond += beyond;
            ++runs;
        }
        ++rounds;
    }
    state.counters["runs_to_finish"] = static_cast<double>(runs) / static_cast<double>(rounds);
    state.counters["worst_beyond_budget_us"] = 1e6 * worstBeyond;
    state.counters["mean_beyond_budget_us"] = 1e6 * totalBeyond / static_cast<double>(runs);
}
BENCHMARK(BM_SchedulerEightSearches)->Unit(benchmark::kMillisecond);

} // namespace
