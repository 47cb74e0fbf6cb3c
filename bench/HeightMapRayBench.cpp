// bench-links: geometry io
// Rays against a 2048 x 2048 height map: the cell walk of intersectRay for
// long shallow rays (that meet the ground about a quarter of the way, or
// pass just above it all the way across) and for short steep ones, against
// testing both triangles of every cell inside each ray's bounding
// rectangle. Rays per second are the figures to compare.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/RollingHills.h"
#include "engine/geometry/terrain/HeightMap.h"
#include "engine/geometry/tests/RayOracle.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

namespace {

constexpr int kSide = 2048;
constexpr int kRays = 512;

struct Ray {
    Vec3 start;
    Vec3 dir;
};

struct Scene {
    HeightMap map;
    std::vector<Ray> longRays, crossingRays, shortRays;

    Scene()
    {
        bench::loadFromMemory(bench::rollingHillsFile(kSide), [&] { map.load("levels/bench/heightmap"); });

        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(8.0f, kSide - 8.0f), drift(-150.0f, 150.0f), jitter(-2.0f, 2.0f);
        for (int i = 0; i < kRays; ++i) {
            // From near one edge, 1900 samples across, falling 2500 -> 0.
            const float b = across(random), d = drift(random);
            const auto [start, dir] = bench::crossingRay({kSide, 1.0f, 20.0f, 2500.0f, 1900.0f, -2500.0f}, i % 2 == 0, b, d);
            const Ray r{start, dir};
            longRays.push_back(r);
            // The same path just above the highest hill: it crosses the whole map.
            crossingRays.push_back({Vec3(r.start.x, 2100.0f, r.start.z), Vec3(r.dir.x, -250.0f, r.dir.z)});
            // Nearly vertical, a few samples of horizontal travel.
            shortRays.push_back({Vec3(across(random), 2500.0f, across(random)), Vec3(jitter(random), -3000.0f, jitter(random))});
        }
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void castWalk(benchmark::State& state, const std::vector<Ray>& rays)
{
    HeightMap& map = scene().map;
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ % rays.size()];
        Vec3 out;
        hits += map.intersectRay(r.start, r.start + r.dir, r.dir, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}

void castBruteForce(benchmark::State& state, const std::vector<Ray>& rays)
{
    HeightMap& map = scene().map;
    std::size_t i = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ % rays.size()];
        Vec3 out;
        benchmark::DoNotOptimize(geomtest::oracleRay(map, r.start, r.dir, out));
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LongShallowRays_Walk(benchmark::State& state) { castWalk(state, scene().longRays); }
void BM_LongShallowRays_BruteForce(benchmark::State& state) { castBruteForce(state, scene().longRays); }
void BM_CrossingRays_Walk(benchmark::State& state) { castWalk(state, scene().crossingRays); }
void BM_CrossingRays_BruteForce(benchmark::State& state) { castBruteForce(state, scene().crossingRays); }
void BM_ShortSteepRays_Walk(benchmark::State& state) { castWalk(state, scene().shortRays); }
void BM_ShortSteepRays_BruteForce(benchmark::State& state) { castBruteForce(state, scene().shortRays); }

BENCHMARK(BM_LongShallowRays_Walk);
BENCHMARK(BM_LongShallowRays_BruteForce)->Iterations(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossingRays_Walk);
BENCHMARK(BM_CrossingRays_BruteForce)->Iterations(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortSteepRays_Walk);
BENCHMARK(BM_ShortSteepRays_BruteForce);

} // namespace
