// The physics hot paths: one collision pass among many objects through the
// grid's broad phase beside the same pass testing every pair, and one step
// of many rigid bodies as a share of a simulated tick. The counter
// "tick_share" is the time of one pass over 1/30 s; the report prints it
// with a time suffix (0.08s reads 8 %, 9.9ms reads 1 %).
//
// bench-links: world

#include <cmath>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PhysicsModules.h"
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/physics/BasicPhysicsSystem.h"
#include "engine/world/objects/Object.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/physics/PhysicsModule.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "engine/world/physics/PhysicsNodeManager.h"
#include "engine/world/physics/ResponsePhysicsManager.h"
#include "engine/world/tests/PhysicsFakes.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using physicstest::attachComponent;
using physicstest::FakeShape;
using physicstest::FakeTerrain;
using physicstest::RecordingRigidResponse;

namespace {

// Length in seconds of the step given to every update here, and the divisor behind "tick_share",
// so the share stays right if this value changes.
constexpr float kDt = 1.0f / 30.0f;
constexpr float kWorld = 1000.0f;

// Uniform cells of the roots, built once: what the object grid answers.
class CellGridManager : public ObjectManager {
public:
    // A query widens its cell range by one cell on each side, so an object whose bounding radius
    // exceeds 16 could be missed. The objects made below use radii of 3, 2.5 and 0.1.
    static constexpr float kCell = 16.0f;

    // Files each registered object under the one cell that holds its centre. The map is not
    // refreshed when objects move: the distance tests read live positions, but the cell stays the
    // one found here, so call this again after adding or moving objects.
    void build()
    {
        m_cells.clear();
        for (const auto& [id, object] : getAllRegisteredObjects()) {
            const Vec3& p = object->getAbsolutePosition();
            m_cells[key(cellOf(p.x), cellOf(p.z))].push_back(object);
        }
    }
    void getObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out, ObjectPredicator* filter) override
    {
        out.clear();
        // Cells are picked in x and z only; the test then compares full 3D distance with the sum
        // of both radii, squared to avoid a root.
        gather(centre - Vec3(radius, 0, radius), centre + Vec3(radius, 0, radius), out, filter,
               [&](IObject* o) {
                   const float reach = radius + o->getBoundingRadius();
                   return (o->getAbsolutePosition() - centre).lengthSquared() <= reach * reach;
               });
    }
    void getObjectsFromGrid(const Vec3& start, const Vec3& delta, ObjectVector& out, ObjectPredicator* filter,
                            bool) override
    {
        out.clear();
        const Vec3 end = start + delta;
        const Vec3 lo(std::min(start.x, end.x), 0, std::min(start.z, end.z));
        const Vec3 hi(std::max(start.x, end.x), 0, std::max(start.z, end.z));
        const float len2 = delta.lengthSquared();
        gather(lo, hi, out, filter, [&](IObject* o) {
            const Vec3 rel = o->getAbsolutePosition() - start;
            // Finds the point of the segment nearest to the object's centre. With start 0, delta
            // (10,0,0) and a centre at (12,0,0), t is 1.2 clamped to 1, the distance is 2, and a
            // radius of 3 counts as a hit. A zero delta would divide by zero, so t is 0 and the
            // start point alone is tested.
            const float t = len2 > 0.0f ? std::clamp(rel.dot(delta) / len2, 0.0f, 1.0f) : 0.0f;
            const float r = o->getBoundingRadius();
            return (rel - delta * t).lengthSquared() <= r * r;
        });
    }

private:
    // Floor, not truncation, keeps the cells equal in width across zero: -0.5 falls in cell -1,
    // where a plain cast would give 0.
    static int cellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }
    // The x cell fills the high 32 bits and z the low ones. Casting z to unsigned stops a negative
    // z from spreading its sign bits over x.
    static long long key(int x, int z) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z); }

    // Visits each cell in the padded range once, so an object filed in one cell is returned once.
    // For centre x 40 and radius 3, the bounds 37 and 43 both fall in cell 2, and cells 1 to 3 are
    // scanned. The filter runs before the distance test, and a null filter accepts everything.
    template <typename Near>
    void gather(const Vec3& lo, const Vec3& hi, ObjectVector& out, ObjectPredicator* filter, Near&& near)
    {
        // Objects reach at most one cell beyond their own.
        for (int x = cellOf(lo.x) - 1; x <= cellOf(hi.x) + 1; ++x)
            for (int z = cellOf(lo.z) - 1; z <= cellOf(hi.z) + 1; ++z) {
                auto it = m_cells.find(key(x, z));
                if (it == m_cells.end())
                    continue;
                for (IObject* o : it->second)
                    if ((!filter || filter->predicate(o)) && near(o))
                        out.push_back(o);
            }
    }

    std::unordered_map<long long, ObjectVector> m_cells;
};

// Every root as a candidate: the pass without a broad phase.
class EveryPairManager : public ObjectManager {
public:
    // Position and radius are ignored, so the caller gets every registered object that passes the
    // filter, however far away.
    void getObjectsFromGrid(const Vec3&, float, ObjectVector& out, ObjectPredicator* filter) override
    {
        collect(out, filter);
    }
    void getObjectsFromGrid(const Vec3&, const Vec3&, ObjectVector& out, ObjectPredicator* filter, bool) override
    {
        collect(out, filter);
    }

private:
    void collect(ObjectVector& out, ObjectPredicator* filter)
    {
        out.clear();
        for (const auto& [id, object] : getAllRegisteredObjects())
            if (!filter || filter->predicate(object))
                out.push_back(object);
    }
};

void startEngine()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; the static initialiser makes the setup run once per process, and all benchmarks share
    // the terrain.
    static bool started = [] {
        bench::startPhysicsModules();
        auto* terrain = new FakeTerrain();
        // Heights stay between 12 and 28.
        terrain->height = [](float x, float z) { return 20.0f + 8.0f * std::sin(x * 0.02f) * std::cos(z * 0.03f); };
        geom::terrainBase = terrain;
        return true;
    }();
    (void)started;
}

// A deterministic spread over the world.
float spread(int i, int salt)
{
    // Unsigned arithmetic wraps, so overflow is well defined and every run gives the same layout.
    // Results lie from 0 up to but not including kWorld, in steps of 0.01: spread(0, 1) hashes to
    // 40503 and gives about 405.03. A different salt per axis and group keeps their coordinates
    // from repeating.
    const unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
    return static_cast<float>(h % 100000u) / 100000.0f * kWorld;
}

world::Object* makeObject(const Vec3& p, float radius, const Vec3& half)
{
    auto* o = new world::Object();
    o->init();
    o->m_flags |= OF_HAS_COLLISION;
    attachComponent<geom::IGeometry>(o, geom::IID_IGeometry, new FakeShape(half, radius));
    o->setAbsolutePosition(p);
    return o;
}

// Links both ways: node and response each learn their object, and the object holds each under its
// interface id.
template <typename Node, typename Response>
void attach(world::Object* o, Node* node, Response* response)
{
    node->setCompositeObject(o);
    attachComponent(o, IID_IPhysicsNode, node);
    response->setObject(o);
    attachComponent(o, IID_IResponsePhysics, response);
}

// Needs startEngine() to have set the terrain.
float groundAt(float x, float z)
{
    return geom::terrainBase->getHeight(x, z);
}

// 2,000 static objects, 100 rigid bodies and 500 projectiles.
void populate()
{
    // Static objects are not added to the response manager; they enter the pass only as candidates
    // from the object manager. Their centres sit 2 above the ground, equal to their half height.
    for (int i = 0; i < 2000; ++i) {
        const float x = spread(i, 1), z = spread(i, 2);
        world::Object* o = makeObject(Vec3(x, groundAt(x, z) + 2.0f, z), 3.0f, Vec3(1.5f, 2.0f, 1.5f));
        attach(o, new StaticPhysicsNode(), new StaticResponsePhysics());
    }
    for (int i = 0; i < 100; ++i) {
        const float x = spread(i, 3), z = spread(i, 4);
        world::Object* o = makeObject(Vec3(x, groundAt(x, z) + 1.5f, z), 2.5f, Vec3(1.0f, 1.0f, 2.0f));
        auto* node = new PhysicsNode();
        node->setPositionalSpeed(Vec3(10.0f, 0.0f, 5.0f));
        attach(o, node, new RecordingRigidResponse(nullptr));
        responsePhysicsManager->addObject(o);
    }
    for (int i = 0; i < 500; ++i) {
        const float x = spread(i, 5), z = spread(i, 6);
        world::Object* o = makeObject(Vec3(x, groundAt(x, z) + 1.0f, z), 0.1f, Vec3(0.05f, 0.05f, 0.05f));
        auto* node = new PointPhysicsNode();
        // At this speed a projectile covers about 10.5 units in one kDt, far more than its own
        // size.
        node->setPositionalSpeed(Vec3(300.0f, -20.0f, 100.0f));
        attach(o, node, new PointResponsePhysics());
        responsePhysicsManager->addObject(o);
    }
}

template <typename Manager>
void collisionPass(benchmark::State& state)
{
    startEngine();
    auto* manager = new Manager();
    // Both globals must be set before populate(), which adds the moving objects through
    // responsePhysicsManager.
    objectManager = manager;
    responsePhysicsManager = new ResponsePhysicsManager();
    populate();
    // Only CellGridManager has build(), so the call is discarded for the other manager. It must
    // follow populate(), or the cells would be empty and queries would find nothing; being outside
    // the loop, it is not timed.
    if constexpr (std::is_same_v<Manager, CellGridManager>)
        manager->build();
    for (auto _ : state) {
        // Both resets are inside the timed loop, so their cost counts towards the pass.
        responsePhysicsManager->resetCachedCollisionObjects();
        responsePhysicsManager->reset();
        responsePhysicsManager->update(kDt, nullptr);
    }
    // The inverted rate gives time per iteration divided by kDt: a pass of 1 ms yields 0.03.
    state.counters["tick_share"] = benchmark::Counter(
        kDt, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    responsePhysicsManager->release();
    responsePhysicsManager = nullptr;
    manager->release();
    objectManager = nullptr;
}

void BM_CollisionPassBroadPhase(benchmark::State& state)
{
    collisionPass<CellGridManager>(state);
}
BENCHMARK(BM_CollisionPassBroadPhase)->Unit(benchmark::kMicrosecond);

// The layout is the same as in the broad phase run, so the two times differ through the candidate
// search and the extra candidates it hands on.
void BM_CollisionPassEveryPair(benchmark::State& state)
{
    collisionPass<EveryPairManager>(state);
}
BENCHMARK(BM_CollisionPassEveryPair)->Unit(benchmark::kMicrosecond);

// The bodies start at height 500, well above the terrain's top of 28, and get no response
// component. Their state carries over from one iteration to the next.
void BM_NodeManagerUpdate1000Rigid(benchmark::State& state)
{
    startEngine();
    auto* manager = new ObjectManager();
    objectManager = manager;
    auto* nodes = new PhysicsNodeManager();
    for (int i = 0; i < 1000; ++i) {
        world::Object* o = makeObject(Vec3(spread(i, 7), 500.0f, spread(i, 8)), 2.5f, Vec3(1.0f, 1.0f, 2.0f));
        auto* node = new PhysicsNode();
        node->setCompositeObject(o);
        node->setMass(1000.0f);
        node->setPositionalSpeed(Vec3(10.0f, 0.0f, 5.0f));
        node->setRotationalSpeed(Vec3(0.0f, 0.5f, 0.0f));
        nodes->addPhysicsNode(attachComponent(o, IID_IPhysicsNode, node));
    }
    for (auto _ : state)
        nodes->update(kDt, 0, nullptr);
    // One item is one body stepped once, so the item rate reads as body steps per second.
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["tick_share"] = benchmark::Counter(
        kDt, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    nodes->release();
    manager->release();
    objectManager = nullptr;
}
BENCHMARK(BM_NodeManagerUpdate1000Rigid)->Unit(benchmark::kMicrosecond);

} // namespace
