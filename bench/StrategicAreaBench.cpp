// One object pass of a side's strategic AI: every one of 50 strategic areas
// (a 10 x 5 block of 100 x 100 areas) measures side 1's view of the level,
// 1,000 records in side 1's grids: 125 occupied scout cars of each side
// (side 1's own records and its known records of side 2's) and 750 records
// without a unit view. Time per pass; "areas" counts the areas updated, so
// its rate gives the time per area.
//
// bench-links: AIStrategic gtest

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "StrategicLevel.h"
#include "game/ai/AIStrategic/StrategicArea.h"

using namespace strategicbench;
using vorn::mox2::Pos2;

namespace {

struct Level : StrategicLevel {
    Level()
    {
        for (int i = 0; i < kAreasX; ++i)
            for (int j = 0; j < kAreasZ; ++j) {
                const Pos2 corner(i * kAreaSize, j * kAreaSize);
                areas.push_back(std::make_unique<StrategicArea>(
                    "area", corner, Pos2(corner.x + kAreaSize / 2, corner.y + kAreaSize / 2), 1.0f));
            }
    }
    std::vector<std::unique_ptr<StrategicArea>> areas;
};

void BM_ObjectPassOverFiftyAreas(benchmark::State& state)
{
    Level level;
    bool changed = false;
    for (auto _ : state) {
        for (auto& area : level.areas)
            area->update(1, nullptr, &level.sai, changed);
        benchmark::DoNotOptimize(changed);
    }
    state.counters["areas"] = benchmark::Counter(static_cast<double>(level.areas.size()) *
                                                     static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ObjectPassOverFiftyAreas)->Unit(benchmark::kMicrosecond);

} // namespace
