// The path-finding manager's queries on a 1024 x 1024 world (grid bits 10),
// levels 0 to 2, about 15 % of level 0 blocked by rectangles from a fixed
// seed (PathSearchBench's world): isValidPosition at free and blocked
// cells, 100-cell traces in the eight directions, and a bot's timed search
// cycle (lease an engine, search 150 to 250 cells in calls of 0.1 ms, push
// the path, give the engine back).
//
// bench-links: AIPathFinding

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIPathFinding/AIPathfinding.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

// Times three kinds of query against one path-finding manager that world() builds on first use and
// the benchmarks then share. Query inputs come from fixed seeds and are drawn before the timed
// loops, which only step through them by index. freePoints supplies unblocked positions for the
// traces and the search legs. The search benchmark leases an engine, calls localSearch until it no
// longer pauses, and returns the engine in each iteration.
constexpr int kBits = 10;
constexpr int kSide = 1 << kBits;

// A small generator with a fixed start, so each run asks the same queries. The state wraps modulo
// 2^32, and the low 8 bits, the least random ones in such a generator, are dropped, leaving 24.
struct Lcg {
    std::uint32_t state = 12345u;
    std::uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // Yields 0 to n - 1; n must be above zero, as it is the divisor.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

// The AI frame's clock against which the timed searches measure their
// budget: real seconds since the program started.
class WallTimer : public IAITimer {
public:
    float getGameTime() override { return 0.0f; }
    float getTimeIncrease() override { return 0.0f; }
    double getUpdateTime() override
    {
        // Counts from this object's construction on a steady clock, so a change of the system time
        // cannot make it run backwards.
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    bool reset() override { return true; }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Counts the positions pushed and stores none, which keeps container growth out of the search
// timing.
class Sink : public IPathBuffer {
public:
    void push_back(const MapPos&) override { ++count; }
    long long count = 0;
};

// One manager over the blocked world, made once.
AIPathfinding& world()
{
    static std::unique_ptr<AIPathfinding> manager = [] {
        // These settings are static and so shared by all users of MapPos; they are set before the
        // manager and its maps are made.
        MapPos::setSizeInBits(kBits, 32, kBits);
        MapPos::setScale(1, 1, 1);
        auto pf = std::make_unique<AIPathfinding>();
        pf->addSearchMap("Bench", false, 0.0f, 30.0f, 0.5f, 0.5f, 1.5f, false, false, 0, 0, 0, 0, 2);
        pf->addSearchType("Walker", 0, 0);
        LocalMap& map = *pf->getVehicle(0)->getLocalMap();
        CellMap& level0 = *map.getLevelMap(0);
        level0.unPack(MapPos{}, MapPos{});
        // The rectangles of the search benchmark's world, drawn the same way.
        std::mt19937 rng(20251219);
        long long blocked = 0;
        // The target is 157,286 cells. Overlaps count once, since a cell is added only while it is
        // still 0; the last rectangle, at most 40 x 40, may overshoot the target.
        while (blocked < static_cast<long long>(kSide) * kSide * 15 / 100) {
            // Sides run from 4 to 40. The order of the draws is part of the world: swapping them
            // gives other rectangles from the same seed.
            const int w = 4 + static_cast<int>(rng() % 37), h = 4 + static_cast<int>(rng() % 37);
            const int x0 = static_cast<int>(rng() % (kSide - w)), z0 = static_cast<int>(rng() % (kSide - h));
            for (int z = z0; z < z0 + h; ++z)
                for (int x = x0; x < x0 + w; ++x)
                    if (level0.getPixel(MapPos{x, 0, z}) == 0) {
                        level0.setPixel(MapPos{x, 0, z}, 1);
                        ++blocked;
                    }
        }
        // The coarser levels are made once level 0 has all its rectangles; cells blocked
        // afterwards would not be in them.
        for (int level = 1; level <= 2; ++level)
            map.createLODAIMap(level);
        return pf;
    }();
    return *manager;
}

std::vector<mox2::Vec2> freePoints(AIPathfinding& pf, int count)
{
    std::vector<mox2::Vec2> points;
    Lcg random;
    random.state = 777u;
    while (static_cast<int>(points.size()) < count) {
        // Cell centres from 100.5 to 923.5, so a 100-unit trace either way along an axis ends
        // between 0.5 and 1023.5, inside the map. Blocked points are rejected and drawn again.
        const mox2::Vec2 p(static_cast<float>(random.below(kSide - 200) + 100) + 0.5f,
                           static_cast<float>(random.below(kSide - 200) + 100) + 0.5f);
        if (pf.isValidPosition(0, p))
            points.push_back(p);
    }
    return points;
}

void BM_IsValidPosition(benchmark::State& state)
{
    AIPathfinding& pf = world();
    Lcg random;
    std::vector<MapPos> cells(4096);
    for (MapPos& p : cells)
        p = MapPos{random.below(kSide), 0, random.below(kSide)};
    std::size_t i = 0;
    long long valid = 0;
    for (auto _ : state) {
        valid += pf.isValidPosition(0, cells[i]) ? 1 : 0;
        // The mask wraps the index because 4096 is a power of two: 4095 + 1 gives 0.
        i = (i + 1) & 4095u;
    }
    benchmark::DoNotOptimize(valid);
    state.counters["queries/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["valid share"] = static_cast<double>(valid) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IsValidPosition);

void BM_Trace100Cells(benchmark::State& state)
{
    AIPathfinding& pf = world();
    const std::vector<mox2::Vec2> starts = freePoints(pf, 512);
    // The diagonals use 71 on each axis, as 71 times the root of 2 is about 100.4, close to the
    // straight ones.
    static constexpr float kDirections[8][2] = {{100, 0}, {0, 100}, {-100, 0}, {0, -100},
                                                {71, 71}, {-71, 71}, {71, -71}, {-71, -71}};
    std::size_t i = 0;
    long long clear = 0;
    for (auto _ : state) {
        // 512 is a multiple of 8, so each start keeps one direction: start 9 is always traced
        // along direction 1. Each direction gets 64 starts.
        const mox2::Vec2& s = starts[i & 511u];
        const float* d = kDirections[i & 7u];
        mox2::Pos2 hit;
        clear += pf.trace(0, mox2::Pos2(s.x, s.y), mox2::Pos2(s.x + d[0], s.y + d[1]), &hit) ? 1 : 0;
        ++i;
    }
    benchmark::DoNotOptimize(clear);
    state.counters["traces/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["clear share"] = static_cast<double>(clear) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Trace100Cells);

// What a bot does for one leg: lease, search (resumed until done), release.
void BM_LeaseSearchRelease(benchmark::State& state)
{
    AIPathfinding& pf = world();
    WallTimer timer;
    pf.setNAStarResources(4);
    const std::vector<mox2::Vec2> starts = freePoints(pf, 256);
    // At most one leg per start, to the first point more than 150 and less than 250 away in a
    // straight line, and 64 in all. Squared distances save the root. The loop below divides by the
    // number of legs, so there must be at least one.
    std::vector<std::pair<MapPos, MapPos>> legs;
    for (const mox2::Vec2& s : starts)
        for (const mox2::Vec2& t : starts)
            if (legs.size() < 64 && (t.x - s.x) * (t.x - s.x) + (t.y - s.y) * (t.y - s.y) > 150.0f * 150.0f &&
                (t.x - s.x) * (t.x - s.x) + (t.y - s.y) * (t.y - s.y) < 250.0f * 250.0f) {
                // The cast drops the half: a centre at 100.5 becomes cell 100.
                legs.emplace_back(MapPos{static_cast<int>(s.x), 0, static_cast<int>(s.y)},
                                  MapPos{static_cast<int>(t.x), 0, static_cast<int>(t.y)});
                break;
            }
    const double budget = 0.0001; // 0.1 ms a call: a long search resumes over frames
    std::size_t i = 0;
    long long found = 0, calls = 0;
    Sink sink;
    for (auto _ : state) {
        auto [from, to] = legs[i++ % legs.size()];
        int id = -1;
        if (!pf.requireAStar(id))
            state.SkipWithError("no engine free");
        bool paused = false;
        bool ok = pf.localSearch(id, 0, from, to, 1.0f, budget, sink, paused, false, nullptr);
        ++calls;
        while (ok && paused) {
            // The flag after paused is now true, so the call continues the paused search instead
            // of starting over. The loop ends when a call fails or finishes without pausing.
            ok = pf.localSearch(id, 0, from, to, 1.0f, budget, sink, paused, true, nullptr);
            ++calls;
        }
        found += ok ? 1 : 0;
        // Reached after failed searches too, so a lease does not outlast its iteration.
        pf.releaseAStar(id);
    }
    state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["found share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    // A value of 1 means that every search ended within its first call.
    state.counters["calls/cycle"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LeaseSearchRelease)->Unit(benchmark::kMicrosecond);

} // namespace
