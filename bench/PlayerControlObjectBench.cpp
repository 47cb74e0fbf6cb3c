// bench-links: objects BoneAnimation world geometry io core
// One tick of 64 occupied vehicles of four positions each (a driver's place
// and three nested positions), every position holding a two-gun fire arms
// bundle: each occupant's fire message goes through its position to the
// bundle, then the object manager updates everything. Measured against the
// 1/30 s simulation tick ("tick_share" is the share of a tick one pass takes).

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/vehicles/PlayerControlObject.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/FireArmsBundle.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using vorn::qz::QZPlayer;

namespace {

constexpr int kVehicles = 64;
constexpr int kPositions = 4;
constexpr double kTick = 1.0 / 30.0;

template <class T>
T* registered(const std::string& name)
{
    auto* t = new T();
    t->setName(name);
    t->release();
    return t;
}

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
        objectTemplateManager = new ObjectTemplateManager();

        registered<FireArmsTemplate>("gun");
        auto* twin = registered<FireArmsBundleTemplate>("twin");
        twin->addTemplate("gun");
        twin->addTemplate("gun");
        // Fast enough that a bundle is ready again at every tick.
        twin->roundOfFire = 60.0f;
        registered<PlayerControlObjectTemplate>("gunner")->addTemplate("twin");
        auto* root = registered<PlayerControlObjectTemplate>("tank");
        root->addTemplate("twin");
        for (int i = 1; i < kPositions; ++i)
            root->addTemplate("gunner");

        for (int v = 0; v < kVehicles; ++v) {
            auto* tank = static_cast<PlayerControlObject*>(root->createObject());
            tank->init();
            if (tank->getPcos().size() != kPositions)
                throw std::runtime_error("a vehicle has the wrong number of positions");
            for (auto& [id, pco] : tank->getPcos()) {
                auto* player = new QZPlayer();
                player->setId(v * kPositions + id);
                pco->enter(player, false);
                if (!pco->isOccupied() || player->getInputId() != id || pco->getNWeapons() != 1)
                    throw std::runtime_error("a position was not taken");
                seats.push_back({dynamic_cast<IObject*>(pco), player});
            }
        }
        // The second gun fires at the next tick: the bundle fired and its timer ran down.
        auto* bundle = static_cast<FireArmsBundle*>(seats.back().position->getChild());
        tick();
        const bool first = bundle->m_nextFireArm == 1 && bundle->m_fireTimer < 1.0f / 60.0f;
        tick();
        if (!first || bundle->m_nextFireArm != 0)
            throw std::runtime_error("the bundles do not fire");
    }

    void tick()
    {
        for (const Seat& s : seats)
            s.position->handleMessage(TemplateMessage(6), s.player);
        objectManager->updateObjects(static_cast<float>(kTick), UpdateFreqencyType(0), 3);
    }

    struct Seat {
        IObject* position;
        QZPlayer* player;
    };
    std::vector<Seat> seats;
};

void BM_Tick64FourPositionVehiclesFiring(benchmark::State& state)
{
    static Bench bench;
    for (auto _ : state) {
        bench.tick();
        benchmark::ClobberMemory();
    }
    state.counters["tick_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTick,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Tick64FourPositionVehiclesFiring)->Unit(benchmark::kMicrosecond);

} // namespace
