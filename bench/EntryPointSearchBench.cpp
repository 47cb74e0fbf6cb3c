// bench-links: objects WorldObjTemplTarvish WorldObjTemplVehicle BoneAnimation world geometry io core
// The use key's entry-point search with 200 entry points in range (vehicles
// on a 10 m ring around the player, one entry point each), against the bare
// grid query for entry-point objects that it makes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/SpawnPoint.h"
#include "game/objects/vehicles/EntryPointSearch.h"
#include "game/objects/vehicles/PlayerControlObject.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

constexpr int kVehicles = 200;
constexpr float kRing = 10.0f;
// Five metres more than the ring, so a door may sit off its vehicle's own position and still be in
// range.
constexpr float kSearchRadius = 15.0f;

// Makes a template that can be found by name. Nothing but setName links it to
// objectTemplateManager, where getTemplate later finds it, so the manager must exist before the
// first call. The creating reference is dropped here, and the returned pointer stays usable only
// as long as the registration holds the template.
template <class T>
T* registered(const std::string& name)
{
    auto* t = new T();
    t->setName(name);
    t->release();
    return t;
}

// The scene both benchmarks share. Its constructor fills the global managers, so the order counts:
// modules first, then the object manager and its grid, then templates, then vehicles.
struct Bench {
    Bench()
    {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        auto* objects = new ObjectModule();
        classManager->registerServer(objects);
        objects->init();
        vorn::anim::Skeleton::initMemory();
        objectManager =
            static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
        objectManager->initGrid(Vec2(-1024.0f, -1024.0f), Vec2(1024.0f, 1024.0f), 0, Vec3());
        objectTemplateManager = new ObjectTemplateManager();

        // The door comes first because the jeep's template refers to it by name.
        registered<EntryPointTemplate>("door");
        registered<PlayerControlObjectTemplate>("jeep")->addTemplate("door");
        for (int v = 0; v < kVehicles; ++v) {
            auto* jeep = static_cast<PlayerControlObject*>(objectTemplateManager->getTemplate("jeep")->createObject());
            jeep->init();
            // Spreads the vehicles evenly over a full turn: vehicle 50 gets a quarter turn and
            // stands at about (0, 0, 10), and neighbours are some 0.31 m apart.
            const float angle = 6.2831853f * static_cast<float>(v) / kVehicles;
            jeep->setAbsolutePosition(Vec3(kRing * std::cos(angle), 0.0f, kRing * std::sin(angle)));
            jeep->updateFlags(OF_HAS_COLLISION | OF_IN_GRID, 0);
            // The child is the jeep's door. It gets the same 0x200 bit that the predicator below
            // filters on; without it the grid query would pass the door over.
            jeep->getChild()->updateFlags(0x200, 0);
            jeep->getChild()->handleUpdate(0.0f, 3);
        }
        // Runs once all vehicles are placed and flagged, and before the first grid query.
        objectManager->updateObjectsInGrid();
        ObjectVector found;
        ObjectFlagPredicator entryPoints(0x200);
        objectManager->getObjectsFromGrid(Vec3(0.0f, 0.0f, 0.0f), kSearchRadius, found, &entryPoints);
        int doors = 0;
        for (IObject* o : found)
            doors += o->queryInterface(IID_IEntryPointObject) ? 1 : 0;
        // Refuses to time a wrong scene: the query must return exactly 200 entry points and the
        // search must pick one. The message gives the entry points against all objects the flag
        // filter let through.
        if (doors != kVehicles || !QZfindEntryPoint(Vec3(0.0f, 0.0f, 0.0f), kSearchRadius, 1, false, nullptr, false))
            throw std::runtime_error("the entry points are not all in range: " + std::to_string(doors) + " of " +
                                     std::to_string(found.size()));
    }
};

Bench& bench()
{
    // Built on the first call, whichever benchmark makes it, and kept for later ones, since the
    // library may call a benchmark function several times while it settles on an iteration count.
    static Bench b;
    return b;
}

void BM_FindEntryPoint200InRange(benchmark::State& state)
{
    // Outside the loop, so building the scene is not timed.
    bench();
    IPlayerControlObject* occupied = nullptr;
    for (auto _ : state) {
        IPlayerControlObject* found =
            QZfindEntryPoint(Vec3(0.0f, 0.0f, 0.0f), kSearchRadius, 1, false, &occupied, false);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindEntryPoint200InRange)->Unit(benchmark::kMicrosecond);

void BM_GridQueryForEntryPoints200InRange(benchmark::State& state)
{
    bench();
    ObjectVector& found = objectManager->getObjectTempVector();
    ObjectFlagPredicator entryPoints(0x200);
    for (auto _ : state) {
        objectManager->getObjectsFromGrid(Vec3(0.0f, 0.0f, 0.0f), kSearchRadius, found, &entryPoints);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_GridQueryForEntryPoints200InRange)->Unit(benchmark::kMicrosecond);

} // namespace
