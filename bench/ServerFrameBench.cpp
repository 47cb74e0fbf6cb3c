// The server frame's share of a tick: one simulated frame of the game with
// 64 players, each moving its own vehicle, and 2,000 objects under the real
// physics nodes and managers, beside the object and physics managers' own
// updates of the same world. Frames run at the server's 30 Hz
// (bench/PacedFrames.h).
//
// bench-links: QZMainNewRend

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PacedFrames.h"
#include "bench/PhysicsModules.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/physics/PhysicsNodeManager.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "engine/world/physics/ResponsePhysicsManager.h"
#include "engine/world/tests/PhysicsFakes.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "game/QZMainNewRend/tests/GameServerWorldDoubles.h"
#pragma GCC diagnostic pop

using namespace vorn;
using namespace vorn::mox2::world;

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kPlayers = 64;
constexpr int kObjects = 2000;

// A player's vehicle that takes input and updates without recording them.
class Vehicle : public gametest::Thing {
public:
    Vehicle() : Thing("vehicle", nullptr, true) { m_flags = OF_HAS_COLLISION; }
    void handlePlayerInput(IPlayer*, const mox2::io::PlayerInput&, float) override {}
};

float spread(int i, int salt)
{
    const unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
    return static_cast<float>(h % 100000u) / 100.0f;
}

// The world of both benchmarks, made once: managers, 2,000 moving objects
// with rigid nodes, and 64 players in vehicles with point nodes.
struct World {
    World()
    {
        bench::startPhysicsModules();
        auto* terrain = new physicstest::FakeTerrain();
        terrain->height = [](float x, float z) { return 20.0f + 8.0f * std::sin(x * 0.02f) * std::cos(z * 0.03f); };
        mox2::geom::terrainBase = terrain;
        objectManager = new ObjectManager();
        nodes = new PhysicsNodeManager();
        physicsNodeManager = nodes;
        responsePhysicsManager = new ResponsePhysicsManager();
        playerManager = new PlayerManager();
        for (int i = 0; i < kObjects; ++i) {
            auto* o = new Object();
            o->init();
            o->updateFlags(OF_HAS_UPDATE, 0);
            o->setAbsolutePosition(mox2::Vec3(spread(i, 1), 400.0f, spread(i, 2)));
            auto* node = new PhysicsNode();
            node->setCompositeObject(o);
            node->setMass(500.0f);
            node->setPositionalSpeed(mox2::Vec3(5.0f, 0.0f, 2.0f));
            physicstest::attachComponent(o, IID_IPhysicsNode, node);
            nodes->addPhysicsNode(node);
        }
        for (int i = 0; i < kPlayers; ++i) {
            auto* vehicle = new Vehicle();
            auto* node = new PointPhysicsNode();
            node->setCompositeObject(vehicle);
            node->setPositionalSpeed(mox2::Vec3(3.0f, 0.0f, 0.0f));
            vehicle->m_physicsNode = node;
            auto* player = new qz::QZPlayer();
            player->setId(i);
            player->setTeam(1 + i % 2);
            player->setIsAlive(true);
            vehicle->enter(player, false);
            player->setDefaultVehicle(vehicle);
            playerManager->addPlayer(player);
        }
        server.init();
        server.setGameStatus(static_cast<qz::GameStatus>(1));
    }

    PhysicsNodeManager* nodes = nullptr;
    gametest::TestGameServer server;
};

World& world()
{
    static World* made = new World();
    return *made;
}

void BM_SimulateFrame(benchmark::State& state)
{
    World& w = world();
    bench::PacedFrames frames;
    for (auto _ : state) {
        frames.frame(state, [&] { w.server.simulateFrame(kDt, 3u); });
        w.server.calls.clear();
        gametest::worldLog().clear();
    }
    frames.report(state);
}
BENCHMARK(BM_SimulateFrame)->UseManualTime()->Iterations(90)->Unit(benchmark::kMicrosecond);

// The same world moved by the managers alone: what any tick costs without
// the game's player, collision and rule steps.
void BM_ManagerUpdatesOnly(benchmark::State& state)
{
    World& w = world();
    bench::PacedFrames frames;
    for (auto _ : state) {
        frames.frame(state, [&] {
            objectManager->updateObjects(kDt, UFT_DEFAULT, 3u);
            w.nodes->update(kDt, 0, nullptr);
            responsePhysicsManager->resetCachedCollisionObjects();
            responsePhysicsManager->reset();
            responsePhysicsManager->update(kDt, nullptr);
        });
    }
    frames.report(state);
}
BENCHMARK(BM_ManagerUpdatesOnly)->UseManualTime()->Iterations(90)->Unit(benchmark::kMicrosecond);

} // namespace
