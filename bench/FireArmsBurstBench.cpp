// bench-links: objects BoneAnimation networkables replication WorldObjTemplBase world GeomCollision geometry io core
// An automatic-fire burst: 64 weapons, each with its pool of networked
// projectiles, fire for 30 ticks (one second) at 10 rounds a second, and the
// object manager moves the projectiles. The time is per burst and per shot
// against the 33.3 ms tick; heap_requests counts the C heap requests of one
// burst after a warm-up burst (the pools are made once), heap_requests_firing
// those of the weapons' updates alone. With timed_lifetime each shot also
// posts the projectile's end to the object manager's message queue.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/memory/AllocationRouting.h"
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/math/Random.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "game/objects/tests/NullGame.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/Projectile.h"
#include "io/module/IoModule.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

using namespace vorn;
using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

constexpr float kTick = 1.0f / 30.0f;
constexpr int kWeapons = 64;
constexpr int kTicks = 30;

class QuietServer : public gametest::NullGameServer {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
};

// Spawns pooled projectiles as the server game does, without clients.
class PoolGame : public gametest::NullGame {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == qz::IID_IGameServer ? static_cast<qz::IGameServer*>(const_cast<QuietServer*>(&server)) : nullptr;
    }
    qz::ObjectVector& spawnMultipleObjects(const IObjectTemplate* t, int count) override
    {
        spawned.clear();
        for (int i = 0; i < count; ++i) {
            IObject* o = t->createObject();
            o->init();
            spawned.push_back(o);
            made.push_back(o);
        }
        return spawned;
    }
    bool destroyObject(IObject*) override { return true; }
    int getCurrentInputIndex() override { return inputIndex; }

    QuietServer server;
    qz::ObjectVector spawned;
    std::vector<IObject*> made;
    int inputIndex = 0;
};

struct Burst {
    explicit Burst(bool timedLifetime)
    {
        static bool classes = [] {
            classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
            classManager->registerServer(new Module());
            auto* module = new ObjectModule();
            classManager->registerServer(module);
            module->init();
            auto* network = new ObjTemplNetworkModule();
            classManager->registerServer(network);
            network->init();
            Projectile::initMemory();
            return true;
        }();
        (void)classes;
        manager = new ObjectManager();
        objectManager = manager;
        manager->initGrid(Vec2(-600, -600), Vec2(600, 600), 0, Vec3());
        templates = new ObjectTemplateManager();
        objectTemplateManager = templates;
        io::networkManager = &registry;
        io::networkableInfoManager = static_cast<io::INetworkableInfoManager*>(
            NetworkableInfoManager::create(io::IID_INetworkableInfoManager, nullptr));
        info = io::networkableInfoManager->createNewInfo("BulletInfo");
        qz::game = &game;
        Rand.mState = 4711;

        auto* shell = new ProjectileTemplate();
        shell->setName("bullet");
        shell->release();
        shell->setNetworkableInfo("BulletInfo");
        // A lifetime posts a timed message to the projectile at each shot.
        shell->setTimeToLive({CRDNone, timedLifetime ? 1.5f : 0.0f, 0.0f, false});
        rifle = new FireArmsTemplate();
        rifle->setName("rifle");
        rifle->release();
        rifle->projectileTemplate = "bullet";
        rifle->autoFire = true;
        rifle->roundOfFire = 10.0f;
        rifle->numOfMag = -1;
        rifle->fireDevAdd = 0.05f;
        rifle->fireDevMax = 0.5f;
        for (int i = 0; i < kWeapons; ++i) {
            auto* w = static_cast<FireArms*>(rifle->createObject());
            w->setAbsolutePosition(Vec3(static_cast<float>(i % 8) * 10.0f, 2.0f, static_cast<float>(i / 8) * 10.0f));
            w->mags()[0] = -1; // an unlimited magazine: the burst never runs dry
            weapons.push_back(w);
        }
    }
    ~Burst()
    {
        for (FireArms* w : weapons)
            w->release();
        for (IObject* o : game.made)
            o->release();
        qz::game = nullptr;
        io::networkableInfoManager->release();
        io::networkableInfoManager = nullptr;
        info->release();
        io::networkManager = nullptr;
        manager->release();
        objectManager = nullptr;
        templates->deleteAll();
        templates->release();
        objectTemplateManager = nullptr;
    }
    // One second of fire; answers the shots fired.
    long run()
    {
        long shots = 0;
        for (int tick = 0; tick < kTicks; ++tick) {
            ++game.inputIndex;
            const unsigned before = g_memAllocatedCnt.load();
            for (FireArms* w : weapons) {
                w->handleUpdate(kTick, 3);
                // A shot this tick leaves the whole interval to run.
                shots += w->getTimeToFireFinished() == w->fireInterval() ? 1 : 0;
            }
            weaponRequests += g_memAllocatedCnt.load() - before;
            manager->updateObjects(kTick, UFT_DEFAULT, 3);
        }
        return shots;
    }

    ObjectManager* manager = nullptr;
    ObjectTemplateManager* templates = nullptr;
    io::NetworkManager registry;
    io::INetworkableInfo* info = nullptr;
    PoolGame game;
    FireArmsTemplate* rifle = nullptr;
    std::vector<FireArms*> weapons;
    // Heap requests made by the weapons' updates alone (the shots).
    unsigned long weaponRequests = 0;
};

void BM_AutomaticFireBurst64(benchmark::State& state)
{
    Burst burst(state.range(0) != 0);
    burst.run(); // warm-up: the grid and the update lists take their memory
    long shots = 0;
    burst.weaponRequests = 0;
    const unsigned before = g_memAllocatedCnt.load();
    for (auto _ : state)
        shots += burst.run();
    const double bursts = static_cast<double>(state.iterations());
    state.counters["heap_requests"] =
        benchmark::Counter(static_cast<double>(g_memAllocatedCnt.load() - before), benchmark::Counter::kAvgIterations);
    state.counters["heap_requests_firing"] =
        benchmark::Counter(static_cast<double>(burst.weaponRequests), benchmark::Counter::kAvgIterations);
    state.counters["shots_per_burst"] = static_cast<double>(shots) / bursts;
    state.counters["time_per_shot"] = benchmark::Counter(static_cast<double>(shots),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["routing_built"] = kAllocationRoutingBuilt ? 1 : 0;
}
BENCHMARK(BM_AutomaticFireBurst64)->Arg(1)->Arg(0)->ArgName("timed_lifetime")->Unit(benchmark::kMillisecond);

} // namespace
