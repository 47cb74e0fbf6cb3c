// The object grid's queries and line tests, each beside the plain loop over
// the same objects: line intersection and ray casts through 10,000 static
// and 1,000 moving boxes with simple collision meshes; sphere and frustum
// queries on 10,000 static objects in the optimised binary tree; and the
// grid update moving 1,000 objects a tick in the quad tree and in a
// binary tree.
//
// bench-links: world GeomCollision

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/tests/BoxGeometry.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using worldtest::BoxGeometry;

namespace {

// Times the grid's line tests, sphere and frustum queries and object updates in worlds built from
// fixed seeds, and times a plain loop over the same objects beside each query. freshWorld replaces
// the global object manager, placeBox fills it, and updateObjectsInGrid follows each round of
// placing or moving so that the trees take the change in. Each helper seeds its own generator, so
// both halves of a pair see equal boxes, shots, centres and views, and their hitShare or found
// counters can be set side by side. The last pair leaves the manager's grid aside and moves
// entries directly in a culler.
constexpr int kStatic = 10000;
constexpr int kMoving = 1000;
// Half the side of the square world, which runs from -1024 to 1024 in x and z. Random points keep
// 20 units from the edge and moving objects 10.
constexpr float kHalfWorld = 1024.0f;
constexpr float kGround = 10.0f;

// A fresh object manager with a 2048 x 2048 grid; the previous one goes.
ObjectManager& freshWorld()
{
    // The classes are registered once per process, on the first call. Later calls skip this block
    // and only change the manager.
    static bool classes = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        auto* module = new ObjectModule();
        classManager->registerServer(module);
        module->init();
        return true;
    }();
    (void)classes;
    // A manager returned by an earlier call is given up here, so a benchmark must not keep its
    // reference past the next call.
    if (objectManager)
        objectManager->release();
    auto* manager = new ObjectManager();
    objectManager = manager;
    manager->initGrid(Vec2(-kHalfWorld, -kHalfWorld), Vec2(kHalfWorld, kHalfWorld), 0, Vec3());
    return *manager;
}

// The lift is the height above the ground at 10. With the box's half size as lift the box stands
// on the ground: a half size of 2 puts its centre at 12 and its underside at 10. Each call takes
// its numbers from the shared generator, so an extra call shifts all later points.
Vec3 randomGroundPoint(std::mt19937& random, float lift)
{
    std::uniform_real_distribution<float> coordinate(-kHalfWorld + 20, kHalfWorld - 20);
    return Vec3(coordinate(random), kGround + lift, coordinate(random));
}

IObject* placeBox(const Vec3& position, float half, bool dynamic)
{
    auto* object = new Object();
    object->init();
    auto* geometry = new BoxGeometry(half);
    object->setComponent(geom::IID_IGeometry, geometry);
    // Gives up the reference held since new. The object keeps its own, and bruteHit later reaches
    // the geometry through the object.
    geometry->release();
    // Whether the object is dynamic is settled before it is marked for the grid, because that
    // decides which tree takes it.
    object->updateFlags(OF_VISIBLE | OF_HAS_COLLISION | (dynamic ? OF_DYNAMIC : 0u), 0);
    object->updateFlags(OF_IN_GRID, 0);
    object->setAbsolutePosition(position);
    return object;
}

// Holds plain pointers and owns nothing, so dropping a Scene leaves the boxes in the world. The
// list of all objects has the statics first, then the movers if there are any.
struct Scene {
    std::vector<IObject*> statics;
    std::vector<IObject*> movers;
    std::vector<IObject*> all;
};

// 10,000 static boxes in the optimised binary tree and 1,000 moving ones
// in the quad tree.
Scene buildScene(ObjectManager& manager, bool withMovers)
{
    // The statics are drawn before the movers, so the 10,000 static boxes are the same with and
    // without movers.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> size(0.5f, 3.0f);
    Scene scene;
    for (int i = 0; i < kStatic; ++i) {
        const float half = size(random);
        scene.statics.push_back(placeBox(randomGroundPoint(random, half), half, false));
    }
    // This first update must see all the statics and no movers: statics placed before it go into
    // the binary tree.
    manager.updateObjectsInGrid();
    if (withMovers) {
        for (int i = 0; i < kMoving; ++i) {
            const float half = size(random);
            scene.movers.push_back(placeBox(randomGroundPoint(random, half), half, true));
        }
        manager.updateObjectsInGrid();
    }
    scene.all = scene.statics;
    scene.all.insert(scene.all.end(), scene.movers.begin(), scene.movers.end());
    return scene;
}

// The delta is the whole way from start to end, not a unit direction, so the plain loops work out
// length and direction themselves.
struct Cast {
    Vec3 start;
    Vec3 delta;
};

// Level shots of 150 units at box height in random directions.
std::vector<Cast> makeCasts(int count)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::vector<Cast> casts;
    for (int i = 0; i < count; ++i) {
        const float a = angle(random);
        // Shots fly level at height 11. A box with the smallest half size, 0.5, spans heights 10
        // to 11 and one of 3 spans 10 to 16, so the boxes all reach up to the shots.
        casts.push_back({randomGroundPoint(random, 1.0f), Vec3(std::cos(a) * 150.0f, 0.0f, std::sin(a) * 150.0f)});
    }
    return casts;
}

// Sphere clip, then the mesh over the piece inside the sphere.
bool bruteHit(IObject* object, const Cast& cast, const Vec3& unit, float length, Vec3& point)
{
    // The sphere test is the cheap way out: most of the work on the mesh is spared for boxes away
    // from the shot, and for the others only the part of the shot within the sphere is tested.
    SpherePiece clip;
    if (!clipToBoundingSphere(object, cast.start, unit, length, clip))
        return false;
    // There is no null test because placeBox gives every object in a scene a BoxGeometry.
    auto* collider =
        static_cast<geom::IVectorCollider*>(object->m_geometry->queryInterface(geom::IID_IVectorCollider));
    Vec3 normal;
    float a = 0, c = 0, d = 0;
    return collider->getDistanceToGeometry(false, object->getAbsoluteTransformation(), clip.entry, clip.piece,
                                           normal, point, a, c, d, nullptr);
}

// Runs cast(scene, cast) over the shots, counting hits.
template <typename CastOne>
void castBench(benchmark::State& state, CastOne&& castOne)
{
    ObjectManager& manager = freshWorld();
    const Scene scene = buildScene(manager, true);
    // The shots are made ahead to keep random draws and trigonometry out of the time. They are
    // used in turn, so pass 256 takes shot 0 again.
    const std::vector<Cast> casts = makeCasts(256);
    std::size_t i = 0, hits = 0;
    for (auto _ : state)
        hits += castOne(manager, scene, casts[i++ % casts.size()]);
    state.counters["casts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The share of shots that hit, from 0 to 1. Reporting it also gives each result a use, so the
    // compiler cannot drop the casts.
    state.counters["hitShare"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_IntersectLine(benchmark::State& state)
{
    // The plain loop needs no such filter, as placeBox sets the collision flag on every box.
    ObjectFlagPredicator colliding(OF_HAS_COLLISION);
    castBench(state, [&](ObjectManager& manager, const Scene&, const Cast& cast) {
        IObject* hit = nullptr;
        Vec3 point, normal;
        int material = 0;
        return manager.intersectLine(hit, point, normal, material, cast.start, cast.delta, &colliding, true, false);
    });
}
BENCHMARK(BM_IntersectLine);

void BM_IntersectLineBruteForce(benchmark::State& state)
{
    castBench(state, [](ObjectManager&, const Scene& scene, const Cast& cast) {
        const float length = cast.delta.length();
        const Vec3 unit = cast.delta * (1.0f / length);
        // Holds the squared distance to the nearest hit so far, which spares a square root. A shot
        // of 150 units gives at most about 22,500, so a value still at 1e30 means no hit. Finding
        // the nearest takes a look at every box, with no early end.
        float best = 1e30f;
        for (IObject* object : scene.all) {
            Vec3 point;
            if (bruteHit(object, cast, unit, length, point))
                best = std::min(best, (point - cast.start).lengthSquared());
        }
        return best < 1e30f;
    });
}
BENCHMARK(BM_IntersectLineBruteForce);

void BM_Raycast(benchmark::State& state)
{
    castBench(state, [](ObjectManager& manager, const Scene&, const Cast& cast) {
        float distance = 0.0f;
        return manager.raycast(cast.start, cast.delta, nullptr, nullptr, nullptr, false, true, &distance);
    });
}
BENCHMARK(BM_Raycast);

void BM_RaycastBruteForce(benchmark::State& state)
{
    castBench(state, [](ObjectManager&, const Scene& scene, const Cast& cast) {
        const float length = cast.delta.length();
        const Vec3 unit = cast.delta * (1.0f / length);
        Vec3 point;
        // Any hit will do here, so the loop ends at the first box struck. A miss costs the full
        // round of 11,000 boxes.
        return std::any_of(scene.all.begin(), scene.all.end(),
                           [&](IObject* object) { return bruteHit(object, cast, unit, length, point); });
    });
}
BENCHMARK(BM_RaycastBruteForce);

// Sphere and frustum queries on the static objects.

std::vector<Vec3> makeCentres(int count)
{
    std::mt19937 random(13);
    std::vector<Vec3> centres;
    for (int i = 0; i < count; ++i)
        centres.push_back(randomGroundPoint(random, 1.0f));
    return centres;
}

void BM_SphereQuery(benchmark::State& state)
{
    ObjectManager& manager = freshWorld();
    // The returned scene is not needed, since the query goes to the culler and the boxes stay in
    // the world.
    buildScene(manager, false);
    ICuller* culler = manager.getStaticCollisionCuller();
    const std::vector<Vec3> centres = makeCentres(256);
    std::vector<CullerEntryId> ids;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        // Clearing keeps the memory of the vector, so after the first passes the time holds few or
        // no allocations.
        ids.clear();
        culler->getObjects(centres[i++ % centres.size()], 50.0f, ids, nullptr);
        found += ids.size();
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SphereQuery);

void BM_SphereQueryEverySphere(benchmark::State& state)
{
    ObjectManager& manager = freshWorld();
    const Scene scene = buildScene(manager, false);
    const std::vector<Vec3> centres = makeCentres(256);
    std::vector<CullerEntryId> ids;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        ids.clear();
        const Vec3& centre = centres[i++ % centres.size()];
        for (IObject* object : scene.statics) {
            // Two spheres meet when their centres are no further apart than the sum of the radii.
            // A cull radius of 2 gives a reach of 52, compared as 2,704 against the squared
            // distance; touching counts.
            const float reach = 50.0f + object->m_cullRadius;
            if ((object->m_cullCenter - centre).lengthSquared() <= reach * reach)
                ids.push_back(reinterpret_cast<CullerEntryId>(object));
        }
        found += ids.size();
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SphereQueryEverySphere);

std::vector<Frustum> makeViews(int count)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::vector<Frustum> views;
    for (int i = 0; i < count; ++i) {
        Frustum frustum;
        frustum.setupFrustum(1.2f, 0.75f, 1.0f, 300.0f);
        const float a = angle(random);
        Mat4 view;
        // Rows 0 and 2 turn the view about the vertical axis and stay at right angles to each
        // other. An angle of 0 gives the plain x and z axes.
        view.setRow(0, Vec3(std::cos(a), 0, -std::sin(a)));
        view.setRow(2, Vec3(std::sin(a), 0, std::cos(a)));
        view.setPosition(randomGroundPoint(random, 2.0f));
        // The frustum is set up in its own space and then moved into the world in place, so each
        // view starts from a new one.
        frustum.transform(view);
        views.push_back(frustum);
    }
    return views;
}

void BM_FrustumQuery(benchmark::State& state)
{
    ObjectManager& manager = freshWorld();
    buildScene(manager, false);
    ICuller* culler = manager.getStaticCollisionCuller();
    const std::vector<Frustum> views = makeViews(64);
    std::vector<CullerEntryId> inside, partial;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        inside.clear();
        partial.clear();
        culler->getObjects(views[i++ % views.size()], inside, partial, nullptr);
        // Both lists count, so the total can be compared with the plain loop however the objects
        // are split between them.
        found += inside.size() + partial.size();
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrustumQuery);

void BM_FrustumQueryEverySphere(benchmark::State& state)
{
    ObjectManager& manager = freshWorld();
    const Scene scene = buildScene(manager, false);
    const std::vector<Frustum> views = makeViews(64);
    std::vector<CullerEntryId> inside, partial;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        inside.clear();
        partial.clear();
        const Frustum& frustum = views[i++ % views.size()];
        for (IObject* object : scene.statics) {
            bool centreInside = false;
            // An object whose sphere touches the frustum goes into exactly one list, chosen by
            // whether its centre is inside.
            if (insideFrustum(frustum, object->m_cullCenter, object->m_cullRadius, centreInside))
                (centreInside ? inside : partial).push_back(reinterpret_cast<CullerEntryId>(object));
        }
        found += inside.size() + partial.size();
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrustumQueryEverySphere);

// The grid update: 1,000 objects take a 1.5-unit step each tick.

// A 1.5-unit step in a random direction, staying in the world.
Vec3 stepped(Vec3 p, std::mt19937& random)
{
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    const float a = angle(random);
    // Clamping holds x and z within -1014 to 1014, so a step at the edge can be shorter: from
    // 1013.5 straight outwards it ends at 1014. The height stays as it was.
    p.x = std::clamp(p.x + 1.5f * std::cos(a), -kHalfWorld + 10, kHalfWorld - 10);
    p.z = std::clamp(p.z + 1.5f * std::sin(a), -kHalfWorld + 10, kHalfWorld - 10);
    return p;
}

void moveAll(std::vector<IObject*>& objects, std::mt19937& random)
{
    for (IObject* object : objects)
        object->setAbsolutePosition(stepped(object->getAbsolutePosition(), random));
}

void gridUpdate(benchmark::State& state, bool quadTree)
{
    ObjectManager& manager = freshWorld();
    std::mt19937 random(19);
    std::vector<IObject*> movers;
    // Dynamic objects sit in the quad tree; static ones placed before the
    // first grid update in a binary tree, where a move re-enters them.
    for (int i = 0; i < kMoving; ++i)
        movers.push_back(placeBox(randomGroundPoint(random, 1.0f), 1.0f, quadTree));
    // Enters all the boxes before the clock starts, so that the loop measures moves and not first
    // insertions.
    manager.updateObjectsInGrid();
    for (auto _ : state) {
        // The random steps and the position changes are timed along with the grid update, at the
        // same number of draws for both trees.
        moveAll(movers, random);
        manager.updateObjectsInGrid();
    }
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMoving,
                                                   benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(gridUpdate, UpdateObjectsInGridQuadTree, true);
BENCHMARK_CAPTURE(gridUpdate, UpdateObjectsInGridBinTree, false);

// The same moves straight on the cullers: the entry's cull sphere moves,
// the culler re-enters it.
void cullerMoves(benchmark::State& state, unsigned int classId)
{
    // Called for its class registration, which createInstance needs; the returned manager is not
    // used.
    freshWorld();
    auto* culler = static_cast<ICuller*>(classManager->createInstance(classId, IID_ICuller, nullptr));
    // The last value is the distance from the centre to a corner of the world, about 1,448, plus
    // 1,000, so about 2,448 in all.
    culler->initQuadTree(Vec3(), 0.0f, 32.0f, kHalfWorld * std::sqrt(2.0f) + 1000.0f);
    std::mt19937 random(23);
    std::vector<Object*> objects;
    std::vector<CullerHandle> handles;
    for (int i = 0; i < kMoving; ++i) {
        auto* object = new Object();
        object->m_cullCenter = randomGroundPoint(random, 1.0f);
        object->m_cullRadius = 1.7f;
        // The cull sphere is set by hand on an object without geometry, so it is marked as up to
        // date.
        object->m_flags &= ~OF_CULL_PARAMS_STALE;
        objects.push_back(object);
        handles.push_back(culler->createObject(object->m_cullCenter, 1.7f, reinterpret_cast<CullerEntryId>(object)));
    }
    culler->optimize();
    for (auto _ : state) {
        for (int i = 0; i < kMoving; ++i) {
            // A reference into the object, so the step changes the object's own cull centre and
            // the culler is given the same value.
            Vec3& p = objects[i]->m_cullCenter;
            p = stepped(p, random);
            const CullerHandle moved = culler->updateObject(handles[i], p, 1.7f);
            // The culler may give the entry a new handle, which later calls must use. The keep
            // value is a signal and not a handle, so storing it would lose the entry.
            if (moved != CULLER_KEEP_HANDLE)
                handles[i] = moved;
        }
    }
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMoving,
                                                   benchmark::Counter::kIsRate);
    // The entries carry object pointers as their ids, so they leave the culler first, then the
    // culler goes, and the objects are released last.
    for (CullerHandle handle : handles)
        culler->destroyObject(handle);
    culler->release();
    for (Object* object : objects)
        object->release();
}

BENCHMARK_CAPTURE(cullerMoves, QuadTree, CID_QuadTreeCuller);
BENCHMARK_CAPTURE(cullerMoves, BinTree, CID_BinTreeCuller);

} // namespace
