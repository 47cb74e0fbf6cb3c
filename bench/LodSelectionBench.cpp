// Level-of-detail selection as every tree walk runs it: getChild on 10,000
// LOD objects, each with its own distance selector (three thresholds) that
// follows the three-step path ../sibling/Body to the object it measures.
// Reports the time per call and the heap allocations per call (expected 0:
// selection allocates nothing).
//
// bench-links: effects WorldObjTemplBase WorldObjTemplVehicle world geometry io

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PhysicsModules.h"
#include "core/memory/AllocationRouting.h"
#include "core/classes/ClassManager.h"
#include "engine/WorldObjTemplBase/ObjTemplBaseModule.h"
#include "engine/effects/lod/LodObject.h"
#include "engine/effects/lod/LodSelectorTemplateManager.h"
#include "engine/effects/lod/ObjTemplLodModule.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

// Times LodObject::getChild over 100 small object trees with 100 LOD objects each, one sweep of
// all 10,000 per iteration. The function first fills the global manager pointers, then creates the
// templates that depend on them, then the trees. After the loop it releases the managers and
// clears the pointers, so that the next call can start afresh.
constexpr int kVehicles = 100;
constexpr int kLodsPerVehicle = 100;

// Creates an object, as a root if parent is null, and joins it to its parent before init runs.
Object* attached(IObject* parent, const IObjectTemplate* t = nullptr)
{
    auto* o = new Object(t);
    if (parent)
        parent->addChild(o);
    o->init();
    return o;
}

void BM_LodGetChild10000(benchmark::State& state)
{
    // The benchmark library may call this function several times while it settles the iteration
    // count. Module registration must happen once per process, whereas the managers below are made
    // anew on each call.
    static bool started = [] {
        bench::startPhysicsModules();
        classManager->registerServer(new ObjTemplBaseModule());
        auto* lod = new ObjTemplLodModule();
        classManager->registerServer(lod);
        lod->init();
        return true;
    }();
    (void)started;
    objectManager =
        static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
    objectTemplateManager = static_cast<IObjectTemplateManager*>(
        classManager->createInstance(CID_ObjectTemplateManager, IID_IObjectTemplateManager, nullptr));
    objectTemplateManager->registerTemplateClass(CID_CameraTemplate, "Camera");
    auto* selectors = new LodSelectorTemplateManager();
    lodSelectorTemplateManager = selectors;
    objectManager->getCamera(); // made once, outside the timing

    auto* dist = static_cast<IDistLodSelectorTemplate*>(
        selectors->createTemplate(CID_DistLodSelectorTemplate, "BenchLod")->queryInterface(IID_IDistLodSelectorTemplate));
    // Three thresholds divide distance into four ranges, one for each of the four children every
    // LOD object gets below.
    for (float d : {20.0f, 50.0f, 120.0f})
        dist->addLodDistance(d);
    // From a LOD object, ".." is the holder, its sibling is the vehicle, and "Body" is the
    // vehicle's child made from the template of that name. Renaming that template or changing the
    // tree's shape breaks the path.
    dist->setPath("../sibling/Body");
    IObjectTemplate* gun = objectTemplateManager->createTemplate("Camera", "Gun");
    IObjectTemplate* body = objectTemplateManager->createTemplate("Camera", "Body");
    auto* lodTemplate = new LodObjectTemplate();
    lodTemplate->setLodSelector("BenchLod");

    std::vector<LodObject*> lods;
    for (int v = 0; v < kVehicles; ++v) {
        Object* root = attached(nullptr);
        Object* holder = attached(root);
        Object* vehicle = attached(root);
        attached(vehicle, gun);
        // Bodies stand from x = 0 to 148.5, a span wider than the largest threshold, 120.
        attached(vehicle, body)->setAbsolutePosition(Vec3(1.5f * static_cast<float>(v), 0.0f, 0.0f));
        for (int i = 0; i < kLodsPerVehicle; ++i) {
            // The cast passes through ILodObject, the interface asked for, before going down to
            // the concrete class.
            auto* lod = static_cast<LodObject*>(
                static_cast<ILodObject*>(lodTemplate->createObject()->queryInterface(IID_ILodObject)));
            holder->addChild(lod);
            lod->init();
            for (int level = 0; level < 4; ++level)
                attached(lod);
            lods.push_back(lod);
        }
    }

    // Read after the setup, so only allocations from here on count. Unsigned subtraction stays
    // right even if the counter wraps.
    const unsigned before = g_memAllocatedCnt.load();
    std::int64_t calls = 0;
    for (auto _ : state) {
        for (LodObject* lod : lods)
            benchmark::DoNotOptimize(lod->getChild());
        calls += static_cast<std::int64_t>(lods.size());
    }
    const unsigned allocations = g_memAllocatedCnt.load() - before;
    state.SetItemsProcessed(calls);
    // An inverted rate is seconds per call: 10,000 calls in 0.5 ms give 5e-8, printed as 50n.
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);

    objectManager->release();
    objectManager = nullptr;
    lodTemplate->release();
    selectors->release();
    lodSelectorTemplateManager = nullptr;
    gun->release();
    body->release();
    objectTemplateManager->deleteAll();
    objectTemplateManager->release();
    objectTemplateManager = nullptr;
}
BENCHMARK(BM_LodGetChild10000)->Unit(benchmark::kMicrosecond);

} // namespace
