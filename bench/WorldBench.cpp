// The world object core's hot paths: one simulated tick over the update
// set, moving an object tree, and timed message delivery, each beside the
// plain form it is measured against.
//
// bench-links: world

#include <cstdint>
#include <queue>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/module/ObjectModule.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

class CountingObject : public Object {
public:
    void handleUpdate(float, unsigned int) override { ++updates; }
    void handleMessage(TemplateMessage, IPlayer*) override { ++messages; }
    std::uint64_t updates = 0;
    std::uint64_t messages = 0;
};

// The object module's classes, its "Mat4" pool, and an object manager in
// the singleton slot, for the whole run.
ObjectManager& world()
{
    static ObjectManager* manager = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        auto* module = new ObjectModule();
        classManager->registerServer(module);
        module->init();
        auto* m = new ObjectManager();
        objectManager = m;
        return m;
    }();
    return *manager;
}

std::vector<CountingObject*> makeUpdated(int count)
{
    std::vector<CountingObject*> objects;
    for (int i = 0; i < count; ++i) {
        auto* o = new CountingObject();
        o->init();
        o->updateFlags(OF_HAS_UPDATE, 0);
        objects.push_back(o);
    }
    return objects;
}

constexpr int kUpdated = 5000;

void BM_UpdateObjects(benchmark::State& state)
{
    ObjectManager& manager = world();
    makeUpdated(kUpdated);
    for (auto _ : state)
        manager.updateObjects(1.0f / 30.0f, UFT_DEFAULT, 3);
    state.SetItemsProcessed(state.iterations() * kUpdated);
    manager.deleteAllRegisteredObjects();
}
BENCHMARK(BM_UpdateObjects);

void BM_UpdateObjectsPlainLoop(benchmark::State& state)
{
    ObjectManager& manager = world();
    std::vector<CountingObject*> objects = makeUpdated(kUpdated);
    std::vector<IObject*> plain(objects.begin(), objects.end());
    for (auto _ : state)
        for (IObject* o : plain)
            o->handleUpdate(1.0f / 30.0f, 3);
    state.SetItemsProcessed(state.iterations() * kUpdated);
    manager.deleteAllRegisteredObjects();
}
BENCHMARK(BM_UpdateObjectsPlainLoop);

// A root with five children and 24 grandchildren: 30 objects.
std::vector<IObject*> makeTree()
{
    std::vector<IObject*> tree;
    auto* root = new CountingObject();
    root->init();
    tree.push_back(root);
    for (int i = 0; i < 5; ++i) {
        auto* child = new CountingObject();
        child->init();
        root->addChild(child);
        child->setRelativePosition(Vec3(static_cast<float>(i), 1.0f, 0.0f));
        tree.push_back(child);
        for (int j = 0; j < (i < 4 ? 5 : 4); ++j) {
            auto* grandchild = new CountingObject();
            grandchild->init();
            child->addChild(grandchild);
            grandchild->setRelativePosition(Vec3(0.0f, 0.5f, static_cast<float>(j)));
            tree.push_back(grandchild);
        }
    }
    return tree;
}

// One move of the root, then every object's world transformation read, as
// the grid and the physics read them after a move.
void BM_MoveTreeRoot(benchmark::State& state)
{
    ObjectManager& manager = world();
    std::vector<IObject*> tree = makeTree();
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 1000.0f ? 0.0f : x + 1.0f;
        tree[0]->setAbsolutePosition(Vec3(x, 0.0f, 0.0f));
        for (IObject* o : tree)
            benchmark::DoNotOptimize(o->getAbsoluteTransformation());
        manager.updateObjectsInGrid();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["objects"] = static_cast<double>(tree.size());
    manager.deleteAllRegisteredObjects();
}
BENCHMARK(BM_MoveTreeRoot);

// Every object's world position read where nothing moved between reads,
// as the bots and the line tests read positions many times a tick.
void BM_ReadTreePositions(benchmark::State& state)
{
    ObjectManager& manager = world();
    std::vector<IObject*> tree = makeTree();
    tree[0]->setAbsolutePosition(Vec3(3.0f, 0.0f, 0.0f));
    for (auto _ : state)
        for (IObject* o : tree)
            benchmark::DoNotOptimize(o->getAbsolutePosition());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tree.size()));
    manager.deleteAllRegisteredObjects();
}
BENCHMARK(BM_ReadTreePositions);

void BM_SetThirtyTransformationsDirectly(benchmark::State& state)
{
    std::vector<Mat4> relative(30), absolute(30);
    for (int i = 0; i < 30; ++i)
        relative[i].setPosition(Vec3(static_cast<float>(i), 1.0f, 0.0f));
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 1000.0f ? 0.0f : x + 1.0f;
        Mat4 root;
        root.setPosition(Vec3(x, 0.0f, 0.0f));
        for (int i = 0; i < 30; ++i)
            absolute[i].mult(relative[i], root);
        benchmark::DoNotOptimize(absolute.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetThirtyTransformationsDirectly);

constexpr int kMessages = 1000;

// Delays spread over ten seconds: in a fixed scrambled order (argument 0)
// or rising, as messages posted tick after tick arrive (argument 1).
float delayOf(int i, bool rising)
{
    return static_cast<float>(rising ? i : (i * 7919) % kMessages) * 0.01f;
}

void BM_TimedMessages(benchmark::State& state)
{
    ObjectManager& manager = world();
    std::vector<CountingObject*> targets = makeUpdated(16);
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i)
            manager.postMessage(targets[i % targets.size()], TM_TOUCHED, delayOf(i, state.range(0) != 0));
        manager.checkMessages(11.0f);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    manager.deleteAllRegisteredObjects();
}
BENCHMARK(BM_TimedMessages)->Arg(0)->Arg(1);

void BM_TimedMessagesPriorityQueue(benchmark::State& state)
{
    ObjectManager& manager = world();
    std::vector<CountingObject*> targets = makeUpdated(16);
    using Entry = std::pair<float, IObject*>;
    auto later = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    float clock = 0.0f;
    for (auto _ : state) {
        std::priority_queue<Entry, std::vector<Entry>, decltype(later)> queue(later);
        for (int i = 0; i < kMessages; ++i)
            queue.emplace(clock + delayOf(i, state.range(0) != 0), targets[i % targets.size()]);
        clock += 11.0f;
        while (!queue.empty() && queue.top().first <= clock) {
            IObject* target = queue.top().second;
            queue.pop();
            target->handleMessage(TM_TOUCHED, nullptr);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    manager.deleteAllRegisteredObjects();
}
BENCHMARK(BM_TimedMessagesPriorityQueue)->Arg(0)->Arg(1);

} // namespace
