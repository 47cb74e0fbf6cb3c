// bench-links: GeomPatchTerrain geometry io
// The level terrain's hot queries on a 1024 x 1024 height map over 8192
// world units: getHeightAndNormal, getHeight and getWaterLevel (water below
// the terrain on, so it reads the ground) against a bare bilinear read of
// the same four samples, the floor any ground query pays. And the terrain's
// segment test for long shallow and short steep segments against testing
// both triangles of every cell inside each segment's rectangle. Queries per
// second are the figures to compare.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/RollingHills.h"
#include "engine/GeomPatchTerrain/PatchTerrain.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/terrain/HeightMap.h"
#include "engine/geometry/tests/RayOracle.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

namespace {

// Builds one scene on first use, then times stored points and rays through the terrain and through
// direct reads of its height map. The three terrain point queries and the bare read cycle through
// the same 4096 points, and each terrain cast shares its ray list with a brute force cast, so the
// rates can be set side by side. The random input is drawn before the timed loops start, so they
// pay only for indexing it.
constexpr int kSide = 1024;
constexpr float kWorld = 8192.0f;
// 8192 / 1024 gives 8 world units between samples. Both 8 and its inverse 0.125 are exact in a
// float, so scaling to sample units adds no rounding error.
constexpr float kSpacing = kWorld / kSide;
constexpr int kPoints = 4096;
constexpr int kRays = 512;

struct Ray {
    Vec3 start;
    Vec3 movement;
};

// Holds the input the benchmarks share. The map is kept beside the terrain because the bare read
// and the brute force cast go to it directly. The struct does not free its raw pointers; they last
// as long as the static scene that holds them.
struct Scene {
    HeightMap* map = new HeightMap();
    PatchTerrainTemplate* level = new PatchTerrainTemplate();
    PatchTerrain* terrain = nullptr;
    std::vector<Vec3> points;
    std::vector<Ray> longRays, shortRays;

    Scene()
    {
        heightMap = map;
        level->setFile("levels/bench/heightmap");
        level->setWorldSize(kWorld);
        level->setDrawWaterBelowTerrain(true);
        IGeometry* g = nullptr;
        bench::loadFromMemory(bench::rollingHillsFile(kSide), [&] { g = level->createGeometry(); });
        // The cast goes first to the interface that was asked for and then down to the class, so
        // the compiler can adjust the pointer if the interface is not at the start of the object.
        terrain = g ? static_cast<PatchTerrain*>(static_cast<ITerrain*>(g->queryInterface(IID_ITerrain))) : nullptr;

        // The fixed seed repeats the same points and rays on every run of a given build, which
        // keeps runs comparable.
        std::mt19937 random(7);
        // The upper height works out to about 5.06. Only the water level query reads a point's y.
        std::uniform_real_distribution<float> across(0.0f, kWorld), heights(0.0f, 1.2f * 1800.0f * 0.6f / 256.0f);
        for (int i = 0; i < kPoints; ++i)
            points.emplace_back(across(random), heights(random), across(random));
        // The margin of 64 units is 8 samples. A short ray drifts at most 16 units, or 2 samples,
        // along each axis, so it stays inside the map from start to end.
        std::uniform_real_distribution<float> inside(64.0f, kWorld - 64.0f), drift(-1200.0f, 1200.0f),
            jitter(-16.0f, 16.0f);
        for (int i = 0; i < kRays; ++i) {
            // About 7600 world units across, falling from 10 to 0: the ground
            // is met somewhere along the way.
            const float b = inside(random), d = drift(random);
            // The flag alternates, so the 512 rays split into 256 of each kind.
            const auto [start, movement] =
                bench::crossingRay({kWorld, 8.0f, 160.0f, 10.0f, 7600.0f, -10.0f}, i % 2 == 0, b, d);
            const Ray r{start, movement};
            longRays.push_back(r);
            // Nearly vertical, a few samples of horizontal travel.
            shortRays.push_back(
                {Vec3(inside(random), 6.0f, inside(random)), Vec3(jitter(random), -8.0f, jitter(random))});
        }
    }
};

// The first caller builds the scene and later callers get the same one. The benchmarks call this
// before their loops, so the building is not timed.
Scene& scene()
{
    static Scene s;
    return s;
}

void BM_GetHeightAndNormal(benchmark::State& state)
{
    Scene& s = scene();
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec3& p = s.points[i++ % kPoints];
        Vec3 n;
        benchmark::DoNotOptimize(s.terrain->getHeightAndNormal(p.x, p.z, n));
        // The normal comes back through a reference, so it is marked as used separately from the
        // returned height.
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GetHeight(benchmark::State& state)
{
    Scene& s = scene();
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec3& p = s.points[i++ % kPoints];
        benchmark::DoNotOptimize(s.terrain->getHeight(p.x, p.z));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GetWaterLevel(benchmark::State& state)
{
    Scene& s = scene();
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec3& p = s.points[i++ % kPoints];
        benchmark::DoNotOptimize(s.terrain->getWaterLevel(p.x, p.z, p.y));
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor: the four samples around the point read straight from the
// samples and blended, no normal.
void BM_BareBilinearRead(benchmark::State& state)
{
    Scene& s = scene();
    const std::uint16_t* samples = s.map->getDataPtr();
    const float inverse = 1.0f / kSpacing;
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec3& p = s.points[i++ % kPoints];
        const float fx = p.x * inverse, fz = p.z * inverse;
        // Truncation equals rounding down here because the points are never negative. For x =
        // 8188, fx is 1023.5, so ix is 1023 and u is 0.5.
        const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
        const float u = fx - ix, v = fz - iz;
        auto at = [&](int x, int z) {
            // The masks wrap the neighbour past the last sample, so 1024 becomes 0. They need a
            // power of two side, and the shift by 10 is the row length 1024, so it must change
            // together with kSide.
            return static_cast<float>(samples[((z & (kSide - 1)) << 10) + (x & (kSide - 1))]);
        };
        // Blends along x in both rows, then along z between them. The result stays in raw sample
        // units, since no height unit is applied.
        const float h = (at(ix, iz) * (1 - u) + at(ix + 1, iz) * u) * (1 - v) +
                        (at(ix, iz + 1) * (1 - u) + at(ix + 1, iz + 1) * u) * v;
        benchmark::DoNotOptimize(h);
    }
    state.SetItemsProcessed(state.iterations());
}

void castTerrain(benchmark::State& state, const std::vector<Ray>& rays)
{
    Scene& s = scene();
    const Mat4 identity;
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ % rays.size()];
        Vec3 normal, point;
        float dot, endDistance, hitDistance;
        // Adds one per hit, for the hit rate reported after the loop.
        hits += s.terrain->getDistanceToGeometry(false, identity, r.start, r.movement, normal, point, dot,
                                                 endDistance, hitDistance, nullptr);
        benchmark::DoNotOptimize(point);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}

void castBruteForce(benchmark::State& state, const std::vector<Ray>& rays)
{
    Scene& s = scene();
    // This is the inverse of the height unit, so multiplying by it turns world heights into sample
    // values.
    const float unit = 1.0f / s.terrain->getHeightUnit();
    std::size_t i = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ % rays.size()];
        // The brute force test runs on the map's own grid, so start and movement are both scaled:
        // x = 4096 becomes column 512, and a movement of 16 becomes 2 cells.
        const Vec3 start(r.start.x / kSpacing, r.start.y * unit, r.start.z / kSpacing);
        const Vec3 dir(r.movement.x / kSpacing, r.movement.y * unit, r.movement.z / kSpacing);
        Vec3 out;
        benchmark::DoNotOptimize(geomtest::oracleRay(*s.map, start, dir, out));
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LongShallowRays_Terrain(benchmark::State& state) { castTerrain(state, scene().longRays); }
void BM_LongShallowRays_BruteForce(benchmark::State& state) { castBruteForce(state, scene().longRays); }
void BM_ShortSteepRays_Terrain(benchmark::State& state) { castTerrain(state, scene().shortRays); }
void BM_ShortSteepRays_BruteForce(benchmark::State& state) { castBruteForce(state, scene().shortRays); }

BENCHMARK(BM_GetHeightAndNormal);
BENCHMARK(BM_GetHeight);
BENCHMARK(BM_GetWaterLevel);
BENCHMARK(BM_BareBilinearRead);
BENCHMARK(BM_LongShallowRays_Terrain);
// A long ray spans about 950 cells, which makes each brute force cast costly, so the count is
// fixed. With 64 iterations only the first 64 of the 512 rays are cast.
BENCHMARK(BM_LongShallowRays_BruteForce)->Iterations(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortSteepRays_Terrain);
BENCHMARK(BM_ShortSteepRays_BruteForce);

} // namespace
