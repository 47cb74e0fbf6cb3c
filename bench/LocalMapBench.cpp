// bench-links: AIPathFinding GeomPatchTerrain GeomCollision world geometry io
// Building one search map type's local map: a 1024 x 1024 grid, levels 0 to
// 2, over rolling hills of one height sample per map unit, with 200 boxes
// and every pass the manager runs by default (terrain, flood, objects,
// walkable tops), and the same without the terrain pass (flags 14). Seconds
// per build and the terrain queries per second the terrain pass makes are
// the figures to compare.

#include <benchmark/benchmark.h>

#include <list>
#include <random>
#include <vector>

#include "bench/RollingHills.h"
#include "engine/GeomPatchTerrain/PatchTerrain.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/terrain/HeightMap.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/tests/BoxGeometry.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AIPathFinding/LocalMap.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;
using vorn::qz::ai::Brush;
using vorn::qz::ai::LocalMap;
using vorn::qz::ai::MapPos;

namespace {

constexpr int kBits = 10;
constexpr int kSide = 1 << kBits;
constexpr int kBoxes = 200;

struct Scene {
    HeightMap* map = new HeightMap();
    PatchTerrainTemplate* level = new PatchTerrainTemplate();
    PatchTerrain* terrain = nullptr;
    // Forwards to the level terrain and counts the queries; made after the
    // level terrain, whose creation replaces the scene's terrain.
    worldtest::FakeTerrain* counted = nullptr;
    long long queries = 0;
    world::ObjectManager* manager = new world::ObjectManager();

    Scene()
    {
        heightMap = map;
        level->setFile("levels/bench/heightmap");
        level->setWorldSize(static_cast<float>(kSide));
        level->setDrawWaterBelowTerrain(true);
        // Hills 5 to 45 units high, steeper than 30 degrees in places, with
        // water in the lowest valleys.
        level->setYScale(6.4f);
        level->setWaterLevel(8.0f);
        IGeometry* g = nullptr;
        bench::loadFromMemory(bench::rollingHillsFile(kSide), [&] { g = level->createGeometry(); });
        terrain = g ? static_cast<PatchTerrain*>(static_cast<ITerrain*>(g->queryInterface(IID_ITerrain))) : nullptr;
        counted = new worldtest::FakeTerrain();
        counted->heightAt = [this](float x, float z) { return ++queries, terrain->getHeight(x, z); };
        counted->slopeAt = [this](float x, float z) { return ++queries, terrain->getSlope(x, z); };
        counted->waterAt = [this](float x, float z) { return ++queries, terrain->getWaterLevel(x, z, 100.0f); };
        counted->materialAt = [this](float x, float z) { return ++queries, terrain->getMaterial(x, z); };

        MapPos::setSizeInBits(kBits, 32, kBits);
        MapPos::setScale(1, 1, 1);
        world::objectManager = manager;
        std::mt19937 random(11);
        std::uniform_real_distribution<float> at(16.0f, kSide - 16.0f), size(1.0f, 6.0f);
        for (int i = 0; i < kBoxes; ++i) {
            auto* object = new world::Object();
            object->init();
            object->m_id = static_cast<std::uint32_t>(i + 1);
            auto* geometry = new worldtest::BoxGeometry(size(random));
            object->setComponent(IID_IGeometry, geometry);
            geometry->release();
            object->m_flags |= world::OF_HAS_COLLISION;
            const float x = at(random), z = at(random);
            object->setAbsolutePosition(Vec3(x, terrain ? terrain->getHeight(x, z) : 0.0f, z));
            manager->addObjectToGrid(object);
        }
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void BM_LocalMapBuild(benchmark::State& state)
{
    Scene& s = scene();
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
