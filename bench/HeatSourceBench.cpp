// One server tick of heat seeking: 200 heat-seeking projectiles each ask
// for their target among 50 running engines, along their flight direction
// and, for comparison, all round. A tick lasts 33.3 ms.
//
// bench-links: WorldObjTemplTarvish world core

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/WorldObjTemplTarvish/HeatManager.h"
#include "engine/world/objects/Object.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

constexpr int kSources = 50;
constexpr int kSeekers = 200;

struct Seeker {
    Vec3 position;
    Vec3 direction;
};

// Holds one reference to each engine from construction until the destructor releases it. The
// engines are registered as heat sources once, so the timed loops only read the scene.
class HeatScene {
public:
    HeatScene()
    {
        // The fixed seed gives both benchmarks the same engines and seekers, so their times can be
        // compared.
        std::mt19937 random(11);
        std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
        std::uniform_real_distribution<float> height(0.0f, 300.0f);
        for (int i = 0; i < kSources; ++i) {
            auto* engine = new Object(nullptr);
            engine->setAbsolutePosition(Vec3(coordinate(random), height(random), coordinate(random)));
            m_engines.push_back(engine);
            m_heat.addHeatSource(engine, 10.0f);
        }
        for (int i = 0; i < kSeekers; ++i) {
            // The vertical part is a fifth of the horizontal range, at most 200 against 1000
            // before normalising, so most flights are shallow.
            Vec3 direction(coordinate(random), coordinate(random) * 0.2f, coordinate(random));
            direction.normalize();
            seekers.push_back({Vec3(coordinate(random), height(random), coordinate(random)), direction});
        }
    }
    ~HeatScene()
    {
        // The sources go first, while every engine still exists, so the manager has no entry left
        // for a released object.
        m_heat.clearHeatSources();
        for (Object* engine : m_engines)
            engine->release();
    }
    const HeatManager& heat() const { return m_heat; }
    std::vector<Seeker> seekers;

private:
    HeatManager m_heat;
    std::vector<Object*> m_engines;
};

void BM_HeatSeekersDirectional(benchmark::State& state)
{
    HeatScene scene;
    // One iteration is a whole tick of 200 lookups: a reported 100 us means 0.5 us per lookup.
    for (auto _ : state)
        for (const Seeker& s : scene.seekers)
            benchmark::DoNotOptimize(scene.heat().getHeatSource(s.position, s.direction));
    state.counters["lookups"] = kSeekers;
    state.counters["sources"] = kSources;
}

void BM_HeatSeekersAllRound(benchmark::State& state)
{
    HeatScene scene;
    // Passes no direction, otherwise the same loop over the same seekers.
    for (auto _ : state)
        for (const Seeker& s : scene.seekers)
            benchmark::DoNotOptimize(scene.heat().getHeatSource(s.position));
    state.counters["lookups"] = kSeekers;
    state.counters["sources"] = kSources;
}

} // namespace

// In microseconds the tick is 33300 long, so a result of 333 is one percent of it.
BENCHMARK(BM_HeatSeekersDirectional)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeatSeekersAllRound)->Unit(benchmark::kMicrosecond);
