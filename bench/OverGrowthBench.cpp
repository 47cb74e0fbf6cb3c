// Overgrowth generation at level load: every plant of a 4096 m terrain with
// the default settings (32 x 32 patches of 128 m, 256 attempts each), one
// growth type of 2 m trees on the whole map, each plant a world object
// entered in the manager's culler; beside it, entering the same plants'
// spheres into an empty binary-tree culler. Plants per second for both.
//
// bench-links: GeomPatchTerrain world geometry io reflection core

#include <vector>

#include <benchmark/benchmark.h>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/GeomPatchTerrain/OverGrowthManager.h"
#include "engine/GeomPatchTerrain/tests/PlantFakes.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/module/GeometryTemplateManager.h"
#include "engine/world/culling/BinTreeCuller.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;
using vegtest::PlantGeomTemplate;
using vegtest::PlantTemplate;
using vegtest::SizedTerrain;

namespace {

// The classes, managers, terrain and the tree type, once for the run.
OverGrowthManager& level()
{
    static OverGrowthManager* manager = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new vorn::mox2::Module());
        auto* objects = new world::ObjectModule();
        classManager->registerServer(objects);
        objects->init();
        world::objectManager = new world::ObjectManager();
        world::objectTemplateManager = new world::ObjectTemplateManager();
        geometryTemplateManager = new GeometryTemplateManager();
        new SizedTerrain(4096.0f);
        auto* tree = new PlantTemplate();
        tree->setName("tree");
        auto* g = new PlantGeomTemplate(2.0f, false);
        geometryTemplateManager->addTemplate(g, "tree");
        createVegetationManagers();
        auto* type = new GrowthManager::Type();
        type->geometryName = "tree";
        overGrowthManager->materials[0]->types.push_back(type);
        overGrowthManager->init();
        return overGrowthManager;
    }();
    return *manager;
}

std::size_t plantCount(OverGrowthManager& m)
{
    std::size_t n = 0;
    for (int z = 0; z < m.patchCountZ; ++z)
        for (int x = 0; x < m.patchCountX; ++x)
            n += m.getPatch(x, z)->plants.size();
    return n;
}

void BM_OverGrowthGeneration(benchmark::State& state)
{
    OverGrowthManager& m = level();
    std::size_t plants = 0;
    for (auto _ : state) {
        // Letting go of the previous plants is the world's unregistering,
        // not generation: outside the timing.
        state.PauseTiming();
        m.exportSceneObjects();
        state.ResumeTiming();
        m.regeneratedPatches();
        plants += plantCount(m);
    }
    state.counters["plants"] = static_cast<double>(plantCount(m));
    state.counters["plants/s"] = benchmark::Counter(static_cast<double>(plants), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OverGrowthGeneration)->Unit(benchmark::kMillisecond);

// The same spheres into an empty culler: the floor the generation stands on.
void BM_BinTreeInsertOfThePlants(benchmark::State& state)
{
    OverGrowthManager& m = level();
    m.regeneratedPatches();
    std::vector<std::pair<Vec3, float>> spheres;
    for (int z = 0; z < m.patchCountZ; ++z)
        for (int x = 0; x < m.patchCountX; ++x)
            for (const GrowthManager::GenInfo& g : m.getPatch(x, z)->plants)
                spheres.emplace_back(g.object->getAbsolutePosition(), g.object->getBoundingRadius());
    std::size_t plants = 0;
    for (auto _ : state) {
        auto* culler = new world::BinTreeCuller();
        world::CullerEntryId id = 1;
        for (const auto& [centre, radius] : spheres)
            culler->createObject(centre, radius, id++);
        benchmark::DoNotOptimize(culler->getRoot());
        culler->release();
        plants += spheres.size();
    }
    state.counters["plants/s"] = benchmark::Counter(static_cast<double>(plants), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BinTreeInsertOfThePlants)->Unit(benchmark::kMillisecond);

} // namespace
