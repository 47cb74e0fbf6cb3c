// bench-links: objects BoneAnimation networkables QZScoreSystem connection replication world geometry io bitstream core
// The lag-compensated position the server hit test asks of every soldier:
// 64 soldiers with full position histories, read for a remote shooter with
// the default latency and a ping, against reading the newest entry.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/tests/NullGame.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

// Used both to build the soldiers and to scale the item count, so the reported rate is per soldier
// and not per pass.
constexpr int kSoldiers = 64;

class ServerGame : public gametest::NullGame, public gametest::NullGameServer {
public:
    // The count is constant and nothing is deleted here: the game is a member of Bench and lives
    // as long as it does.
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int iid) const override
    {
        // The cast selects the IGameServer base of an object that has two bases. Any other id
        // gives null.
        return iid == vorn::qz::IID_IGameServer
                   ? static_cast<vorn::qz::IGameServer*>(const_cast<ServerGame*>(this))
                   : nullptr;
    }
};

struct Bench {
    Bench()
    {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        auto* objects = new ObjectModule();
        classManager->registerServer(objects);
        objects->init();
        // Created by class id through classManager, so it has to follow the module registrations
        // above.
        objectManager =
            static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
        objectTemplateManager = new ObjectTemplateManager();
        vorn::qz::game = &game;
        shooter.setIsRemote(true);
        shooter.setPing(80);

        auto* t = new QZSoldierTemplate();
        t->setName("soldier");
        // Gives up the creation reference while t is still used below, so the code relies on
        // another reference keeping the template alive.
        t->release();
        for (int i = 0; i < kSoldiers; ++i) {
            auto* soldier = static_cast<QZSoldier*>(t->createObject());
            soldier->init();
            // Soldier 5 records (5, 0, 0) up to (5, 0, 15). The last position set is also the last
            // one recorded, so the newest entry equals the current position.
            for (int tick = 0; tick < 16; ++tick) {
                soldier->setAbsolutePosition(Vec3(static_cast<float>(i), 0.0f, static_cast<float>(tick)));
                soldier->recordPositionHistory();
            }
            soldiers.push_back(soldier);
        }
    }

    ServerGame game;
    vorn::qz::QZPlayer shooter;
    std::vector<QZSoldier*> soldiers;
};

Bench& bench()
{
    // Built on the first call and shared by both benchmarks, outside their timed loops.
    static Bench b;
    return b;
}

void run(benchmark::State& state, float latency)
{
    Bench& b = bench();
    // The setting is static, so each run writes it before its loop. Otherwise the value of the
    // previous benchmark would still apply.
    QZSoldierTemplate::latency = latency;
    for (auto _ : state)
        for (QZSoldier* soldier : b.soldiers) {
            Vec3 p = soldier->getLatencyPosition(&b.shooter);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}

void BM_LatencyPosition64Soldiers(benchmark::State& state)
{
    run(state, 0.1f);
}
BENCHMARK(BM_LatencyPosition64Soldiers);

// No compensation: the newest entry, the soldier's own position.
void BM_NewestPosition64Soldiers(benchmark::State& state)
{
    // The shooter stays remote with a ping of 80 here too; just the latency setting differs.
    run(state, 0.0f);
}
BENCHMARK(BM_NewestPosition64Soldiers);

} // namespace
