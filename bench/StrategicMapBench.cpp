// The strategic map's small pieces per call: a landing zone's squared
// distance and approach point (a path finder that takes every third point),
// and one smoothing pass of a 32 x 32 grid followed by its ten largest cells.
//
// bench-links: AIStrategicMap AIBase

#include <cstdint>
#include <limits>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/math/Random.h"
#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIStrategicMap/ScalarMap.h"

using namespace vorn::qz::ai;
using vorn::mox2::Pos2;
using vorn::mox2::Vec2;

namespace {

// The using declaration keeps the base class's other overloads visible, which the override below
// would otherwise hide.
class EveryThirdPath : public test::PathfindingStub {
public:
    using PathfindingStub::isValidPosition;
    // The count rises before the test, so calls 1 and 2 are refused and call 3 is accepted. It is
    // never reset, so the pattern runs on from one timed search into the next.
    bool isValidPosition(int, const Vec2&) override { return ++m_asked % 3 == 0; }

private:
    unsigned m_asked = 0;
};

void BM_LandingZoneDistanceSqr(benchmark::State& state)
{
    const AILandingZone zone("bay", 0, Pos2(100, 200), Pos2(300, 260), LZZMax);
    // The points are drawn before the timed loop, so the random generator costs nothing in the
    // result.
    std::vector<Pos2> points;
    vorn::mox2::Random r;
    for (int i = 0; i < 1024; ++i)
        points.emplace_back(vorn::mox2::uniformFromRaw(r.getRaw()) * 1000.0f,
                            vorn::mox2::uniformFromRaw(r.getRaw()) * 1000.0f);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zone.getDistanceSqr(points[i]));
        // The mask wraps the index without a division and works because 1,024 is a power of two:
        // 1023 + 1 = 1024, and 1024 & 1023 = 0.
        i = (i + 1) & 1023;
    }
}
BENCHMARK(BM_LandingZoneDistanceSqr);

void BM_LandingZoneApproachPosition(benchmark::State& state)
{
    const AILandingZone zone("bay", 0, Pos2(100, 200), Pos2(300, 260), LZZMax);
    EveryThirdPath paths;
    Pos2 out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zone.getApproachPosition(2, out, 20.0f));
        // The position is an output argument, so it is marked as used separately from the return
        // value.
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LandingZoneApproachPosition);

void BM_SmoothAndSortLargest32(benchmark::State& state)
{
    ScalarMap grid(32, 32), scratch(32, 32);
    vorn::mox2::Random r;
    for (int i = 0; i < 32 * 32; ++i)
        grid.getCells()[i] = vorn::mox2::uniformFromRaw(r.getRaw()) * 100.0f;
    int largest[10];
    for (auto _ : state) {
        // Progress starts at zero in each iteration, so no pass picks up where the last one ended.
        int progress = 0;
        grid.smooth(scratch, std::numeric_limits<std::uint64_t>::max(), progress);
        // The largest cells are taken from scratch, the map handed to the smoothing pass, and not
        // from grid.
        scratch.sortLargest(10, largest);
        benchmark::DoNotOptimize(largest);
    }
}
BENCHMARK(BM_SmoothAndSortLargest32);

} // namespace
