// bench-links: objects BoneAnimation networkables QZScoreSystem connection replication world geometry io bitstream core
// One supply depot pass (the 0.5 s depot update) with 64 soldiers and 100
// vehicles of its teams, each soldier with two weapons and each vehicle
// with one, all in reach (every weapon reloaded, every soldier healed,
// every vehicle repaired) against all out of reach, where the pass only
// walks them. "tick_share" is the share of a 1/30 s tick one pass takes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/PlayerManager.h"
#include "game/objects/rounds/SupplyDepot.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/tests/RoundDoubles.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using roundtest::Body;
using roundtest::BodyTemplate;
using roundtest::CappedArmor;
using roundtest::RoomWeapon;

namespace {

// Both counts split evenly over teams 1 and 2: 32 soldiers and 50 vehicles each.
constexpr int kPlayers = 64;
constexpr int kVehicles = 100;
constexpr double kTick = 1.0 / 30.0;

// Holds everything one depot pass touches. The constructor first starts the modules and managers,
// then makes the templates, then the depot, and last the soldiers and vehicles, since each step
// uses what the earlier ones set up.
struct World {
    World()
    {
        // The default pool class is set before any module is registered or any object created.
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        auto* objects = new ObjectModule();
        classManager->registerServer(objects);
        objects->init();
        // These three managers are globals, and they must be in place before the players and
        // vehicles below are added to them.
        objectManager =
            static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
        objectTemplateManager = new ObjectTemplateManager();
        playerManager = new PlayerManager();

        soldierTemplate = new BodyTemplate(CID_QZSoldierTemplate);
        jeepTemplate = new BodyTemplate(CID_PlayerControlObjectTemplate);
        jeepTemplate->setName("jeep");
        // One gun template for each of the two ammo types the depot is given below. Soldiers carry
        // both guns, while vehicles carry only the first, of type 1.
        for (int type : {1, 2}) {
            auto* t = new FireArmsTemplate();
            t->setName("gun" + std::to_string(type));
            t->ammoType = type;
            guns.push_back(t);
        }
        depotTemplate = new SupplyDepotTemplate();
        depotTemplate->setName("depot");
        // The radius that place() has to respect: its near positions must stay below 20 and its
        // far ones above it.
        depotTemplate->setRadius(20.0f);
        depotTemplate->setWorkOnVehicles(true);
        depotTemplate->addAmmoType(1, -1.0f, 10.0f, 0.0f);
        depotTemplate->addAmmoType(2, 500.0f, 10.0f, 100.0f);
        depotTemplate->setHealth(-1.0f, 10.0f, 0.0f);
        // The type name has to match the name given to jeepTemplate above.
        depotTemplate->addVehicleType("jeep", -1.0f, 5.0f, 0.0f);
        depot = static_cast<SupplyDepot*>(depotTemplate->createObject());
        depot->init();

        for (int i = 0; i < kPlayers; ++i) {
            Body* soldier = body(soldierTemplate);
            for (FireArmsTemplate* gun : guns)
                soldier->weapons.push_back(weapon(gun));
            auto record = std::make_unique<vorn::qz::QZPlayer>();
            // Ids run from 1 to 64, and the team follows the index: i = 0 gives team 1, i = 1
            // gives team 2.
            record->setId(i + 1);
            record->setTeam(1 + i % 2);
            record->setIsAlive(true);
            // The same body is both the player's current vehicle and its soldier, so the soldiers
            // are on foot.
            record->setVehicle(soldier, 0);
            record->setSoldierVehicle(soldier);
            // The manager is given the raw pointer first. Moving the unique_ptr into players
            // afterwards does not move the record itself, so that pointer stays valid.
            playerManager->addPlayer(record.get());
            players.push_back(std::move(record));
            soldiers.push_back(soldier);
        }
        for (int i = 0; i < kVehicles; ++i) {
            Body* jeep = body(jeepTemplate);
            jeep->team = 1 + i % 2;
            jeep->weapons.push_back(weapon(guns.front()));
            // Only the jeeps are added to the object manager here. The soldiers are tied to their
            // player records instead.
            objectManager->addPco(jeep);
            vehicles.push_back(jeep);
        }
    }

    Body* body(const SimpleObjectTemplate* t)
    {
        auto* b = new Body(t);
        b->init();
        auto* armor = new CappedArmor(50.0f, 100.0f);
        b->setComponent(IID_IArmor, armor);
        // Drops the reference held by this function once the armor has been handed to the body as
        // its component.
        armor->release();
        return b;
    }
    RoomWeapon* weapon(FireArmsTemplate* t)
    {
        auto* w = new RoomWeapon(t, 1 << 30);
        w->init();
        return w;
    }
    // Everybody within reach of the depot at the origin, or 1 km away.
    void place(bool inReach)
    {
        // The farthest near soldier is at (5, 0, 7), about 8.6 m from the origin, and the farthest
        // near vehicle at (-5, 0, 9), about 10.3 m, both well inside the radius of 20.
        const float at = inReach ? 5.0f : 1000.0f;
        for (std::size_t i = 0; i < soldiers.size(); ++i)
            soldiers[i]->setAbsolutePosition(Vec3(at, 0.0f, static_cast<float>(i % 8)));
        for (std::size_t i = 0; i < vehicles.size(); ++i)
            vehicles[i]->setAbsolutePosition(Vec3(-at, 0.0f, static_cast<float>(i % 10)));
    }

    BodyTemplate* soldierTemplate;
    BodyTemplate* jeepTemplate;
    std::vector<FireArmsTemplate*> guns;
    SupplyDepotTemplate* depotTemplate;
    SupplyDepot* depot;
    // Owns the player records. The soldiers and vehicles lists hold plain pointers in order of
    // creation.
    std::vector<std::unique_ptr<vorn::qz::QZPlayer>> players;
    std::vector<Body*> soldiers;
    std::vector<Body*> vehicles;
};

World& world()
{
    // Built on the first call and shared by both benchmarks, so the setup is paid once and never
    // inside a timed loop.
    static World w;
    return w;
}

void depotPass(benchmark::State& state, bool inReach)
{
    World& w = world();
    // Positions are set on every run, because the other benchmark may have left everybody at the
    // other distance. Only positions are reset; whatever else a pass changes carries over to later
    // passes.
    w.place(inReach);
    for (auto _ : state) {
        w.depot->update(0.5f);
        benchmark::DoNotOptimize(w.depot->ammoStock().data());
    }
    // The rate flag divides by the elapsed time and the invert flag takes the reciprocal, which
    // leaves elapsed time / (passes * tick). A pass of 100 microseconds gives 0.0001 / 0.0333, or
    // a share of about 0.003.
    state.counters["tick_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTick,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DepotPassAllInReach(benchmark::State& state)
{
    depotPass(state, true);
}
BENCHMARK(BM_DepotPassAllInReach)->Unit(benchmark::kMicrosecond);

void BM_DepotPassAllOutOfReach(benchmark::State& state)
{
    depotPass(state, false);
}
BENCHMARK(BM_DepotPassAllOutOfReach)->Unit(benchmark::kMicrosecond);

} // namespace
