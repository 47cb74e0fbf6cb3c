// bench-links: AIPathFinding GeomPatchTerrain GeomCollision world geometry io
// Building one search map type's local map: a 1024 x 1024 grid, levels 0 to
// 2, over rolling hills of one height sample per map unit, with 200 boxes
// and every pass the manager runs by default (terrain, flood, objects,
// walkable tops), and the same without the terrain pass (flags 14). Seconds
// per build and the terrain queries per second the terrain pass makes are
// the figures to compare.

#include <benchmark/benchmark.h>

#include <list>

#include "bench/HillsLevel.h"
#include "game/ai/AIPathFinding/LocalMap.h"

using namespace vorn::mox2;
using vorn::qz::ai::Brush;
using vorn::qz::ai::LocalMap;
using vorn::qz::ai::MapPos;

namespace {

using bench::kBits;
using bench::kSide;

void BM_LocalMapBuild(benchmark::State& state)
{
    bench::HillsLevel& s = bench::hillsLevel();
    if (!s.terrain) {
        state.SkipWithError("no terrain");
        return;
    }
    Brush brush(1, 1);
    brush.set(0, 0);
    float heights[2] = {0.4f, 1.5f};
    int blocked = 0;
    const std::list<vorn::mox2::Vec2> spawns{vorn::mox2::Vec2(kSide / 2.0f, kSide / 2.0f)};
    LocalMap map("Bench", s.counted, false, 0.5f, 30.0f, 0, 2, kBits, kBits);
    s.queries = 0;
    for (auto _ : state)
        map.update(MapPos{}, MapPos{}, brush, spawns, heights, 2, 0, static_cast<unsigned>(state.range(0)), false);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            blocked += map.getLevelMap(0)->getPixel(MapPos{x, 0, z}) ? 1 : 0;
    state.counters["blocked_share"] = static_cast<double>(blocked) / (kSide * kSide);
    state.counters["terrain_queries_per_s"] =
        benchmark::Counter(static_cast<double>(s.queries), benchmark::Counter::kIsRate);
    state.counters["queries_per_build"] =
        benchmark::Counter(static_cast<double>(s.queries), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_LocalMapBuild)->Arg(15)->Arg(14)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->UseRealTime();
