// Bot level of detail with 64 bots and 64 connected human players spread
// over 300 m, no terrain: one frame's updateBots (four bots graded, each
// against every player) and one frame's updatePlayers (the three passes
// over the players).
//
// bench-links: AI AIBot AIKnowledge AIBase modes objects world core

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/world/objects/PlayerManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/ai/AI/AILODManager.h"
#include "game/ai/AI/tests/AIDoubles.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/WorldWeapons.h"
#include "game/objects/services/QZPlayer.h"

using namespace vorn;
using namespace vorn::qz::ai;
namespace world = vorn::mox2::world;
using vorn::mox2::Vec3;

namespace {

constexpr int kCount = 64;

struct LodScene {
    LodScene()
    {
        world::playerManager = &players;
        for (int i = 0; i < kCount; ++i) {
            const Vec3 at(static_cast<float>(i % 8) * 40.0f, 0.0f, static_cast<float>(i / 8) * 40.0f);
            bots.add(1);
            records.push_back(std::make_unique<InformationDummy>(at + Vec3(5.0f, 0.0f, 5.0f), 1, 0));
            bots.bots.back()->setCurrentEquipment(pool.pool().allocateHandle(records.back().get()));
            vehicles.push_back(std::make_unique<world::SimpleObject>(&objectTemplate));
            vehicles.back()->setAbsolutePosition(at);
            humans.push_back(std::make_unique<aitest::PlayerInVehicle>(i + 1, vehicles.back().get()));
            players.addPlayer(humans.back().get());
        }
        lod = std::make_unique<AILODManager>(50.0f, 2.0f);
    }
    ~LodScene()
    {
        lod.reset();
        world::playerManager = nullptr;
    }

    struct Modules {
        Modules() { knowledgetest::registerWorldModules(); }
    } modules;
    knowledgetest::PoolScope pool;
    aitest::BotManagerDouble bots;
    world::PlayerManager players;
    world::SimpleObjectTemplate objectTemplate;
    std::vector<std::unique_ptr<InformationDummy>> records;
    std::vector<std::unique_ptr<world::SimpleObject>> vehicles;
    std::vector<std::unique_ptr<aitest::PlayerInVehicle>> humans;
    std::unique_ptr<AILODManager> lod;
};

void BM_LodUpdateBots(benchmark::State& state)
{
    LodScene scene;
    for (auto _ : state)
        scene.lod->updateBots();
    state.counters["bots"] = kCount;
    state.counters["players"] = kCount;
}
BENCHMARK(BM_LodUpdateBots);

void BM_LodUpdatePlayers(benchmark::State& state)
{
    LodScene scene;
    // Every bot graded once, so the full lists are filled.
    for (int i = 0; i < kCount / 4; ++i)
        scene.lod->updateBots();
    for (auto _ : state)
        scene.lod->updatePlayers();
    state.counters["players"] = kCount;
}
BENCHMARK(BM_LodUpdatePlayers);

} // namespace
