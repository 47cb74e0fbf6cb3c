// AI objects: making and destroying 1,000 AI objects with records for
// sides 0 to 2 (time per object), and positionChanged of 1,000 moving primary
// objects in their side's information grid (time per object).
//
// bench-links: AIKnowledge

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIKnowledge/AIInformationGrid.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/WorldWeapons.h"

using namespace vorn::qz::ai;
namespace world = vorn::mox2::world;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;

namespace {

// Sizes the scene, the array of made AI objects and the per_object rate alike, so the time per
// object stays right when it changes.
constexpr int kObjects = 1000;
// Must exceed the farthest position used: column 63 starts at x = 3780 and the largest shift is
// 56, which gives 3836.
constexpr float kWorld = 4096.0f;

// The record pool, a clock, grids for sides 0 to 2 and 1,000 world objects.
struct Scene {
    Scene()
    {
        knowledgetest::registerWorldModules();
        for (int i = 0; i < kObjects; ++i) {
            world::IObject* o = new world::SimpleObject(partTemplate);
            // Rows of 64 objects, 60 apart on x and z: object 999 is in column 39 of row 15, at
            // (2340, 0, 900).
            o->setAbsolutePosition(Vec3(static_cast<float>(i % 64) * 60.0f, 0, static_cast<float>(i / 64) * 60.0f));
            objects.push_back(o);
        }
    }
    // Runs while the pools and grids still exist, since members are destroyed after this body. AI
    // objects made on the scene have to be released before it ends.
    ~Scene()
    {
        for (world::IObject* o : objects)
            o->release();
        partTemplate->release();
    }

    knowledgetest::PoolScope pools;
    knowledgetest::FakeAITimer timer;
    knowledgetest::FakeAISettings settings;
    knowledgetest::FakeEnvironment environment;
    // Built from environment, so it has to be declared after it.
    knowledgetest::SideGrids grids{environment, 32, Vec2(0, 0), Vec2(kWorld, kWorld)};
    world::SimpleObjectTemplate* partTemplate = new world::SimpleObjectTemplate();
    std::vector<world::IObject*> objects;
    AITemplate aiTemplate{"unit"};
};

void BM_MakeAndDestroyWithThreeSides(benchmark::State& state)
{
    Scene scene;
    std::vector<AIObject*> made(kObjects);
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i) {
            AIObject* ai = scene.aiTemplate.createObject(1, scene.objects[static_cast<std::size_t>(i)]);
            ai->init();
            // The results are dropped: the two calls are here for the records of sides 0 and 2,
            // beside the object's own side 1.
            ai->getInformation(0);
            ai->getInformation(2);
            made[static_cast<std::size_t>(i)] = ai;
        }
        // Inside the timed loop, so destruction counts too. The pointers left in made are stale
        // until the next pass overwrites them.
        for (AIObject* ai : made)
            ai->release();
    }
    // Seconds per object, shown with its prefix (n for ns).
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MakeAndDestroyWithThreeSides)->Unit(benchmark::kMicrosecond);

void BM_PositionChangedOfMovingPrimaries(benchmark::State& state)
{
    Scene scene;
    std::vector<AIObject*> made;
    for (world::IObject* o : scene.objects) {
        AIObject* ai = scene.aiTemplate.createObject(1, o);
        ai->init();
        made.push_back(ai);
    }
    float step = 0.0f;
    for (auto _ : state) {
        // Runs 7, 14, ... 49, 56, then 0 again. Staying below 60 keeps each object within its own
        // column.
        step = step > 50.0f ? 0.0f : step + 7.0f;
        state.PauseTiming();
        for (world::IObject* o : scene.objects) {
            Vec3 p = o->getAbsolutePosition();
            // Cuts x back to its column start before adding the step, so shifts don't add up: 127
            // with step 14 becomes 120 + 14 = 134.
            p.x = static_cast<float>(static_cast<int>(p.x / 60.0f)) * 60.0f + step;
            o->setAbsolutePosition(p);
        }
        // Moving the world objects stays untimed; only the positionChanged calls are measured.
        state.ResumeTiming();
        for (AIObject* ai : made)
            ai->positionChanged();
    }
    // Seconds per object, shown with its prefix (n for ns).
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (AIObject* ai : made)
        ai->release();
}
BENCHMARK(BM_PositionChangedOfMovingPrimaries)->Unit(benchmark::kMicrosecond);

} // namespace
