// bench-links: AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge GeomPatchTerrain objects world geometry io core
// What a distant bot saves: one medium detail move step (the vehicle placed
// on the ground without physics) against one full-detail car step (the
// movement decision and the driver, which reads the terrain ahead) toward
// the same point 300 ahead over rolling hills. One bot; time per step.

#include <memory>

#include <benchmark/benchmark.h>

#include "bench/RollingHillsTerrain.h"
#include "engine/geometry/module/GeometryModule.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIPlanInterpreter/CarEntries.h"
#include "game/ai/AIPlanInterpreter/ReducedDetailEntries.h"
#include "game/ai/AIPlanInterpreter/tests/GroundWorld.h"

using namespace groundtest;

namespace {

void startTerrain() { bench::startRollingHillsTerrain(1024.0f, 1024); }

struct OneBot {
    test::AIMainStub aiMain;
    bottest::BotWorld world{1};
    MapDouble map;
    Car car{world.pool, Vec3(500.0f, 0.0f, 200.0f)};
    std::unique_ptr<PathBot> bot = world.makeBot<PathBot>(3);
    PointMove move{Pos2(500.0f, 500.0f), 3.0f};

    OneBot()
    {
        world.player.setIsAlive(true);
        world.timer.increase = 1.0f / 30.0f;
        bot->setCurrentEquipment(car.handle);
        for (int n = 0; n < io::PlayerInput::kCount; ++n)
            bot->getInput().setEnabled(n, true);
        car.motion->velocity = Vec3(0.0f, 0.0f, 8.0f);
        map.boxMax = Pos2(1024.0f, 1024.0f);
    }
    // A step from the same place each time, so the point stays ahead.
    bool step(BAPEntry& entry)
    {
        car.heading(Vec3(0.0f, 0.0f, 1.0f));
        car.at(Vec3(500.0f, 0.0f, 200.0f));
        bool success = true, finished = false;
        entry.execute(&move, bot.get(), success, finished);
        return success;
    }
};

void run(benchmark::State& state, BAPEntry& entry)
{
    startTerrain();
    OneBot one;
    for (auto _ : state)
        benchmark::DoNotOptimize(one.step(entry));
    benchmark::DoNotOptimize(one.car.ai.transformation.m[3][2]);
}

void BM_MediumMoveStep(benchmark::State& state)
{
    EntryMoveToMedium entry;
    run(state, entry);
}
BENCHMARK(BM_MediumMoveStep);

void BM_FullDetailCarMoveStep(benchmark::State& state)
{
    EntryCarMoveTo entry;
    run(state, entry);
}
BENCHMARK(BM_FullDetailCarMoveStep);

} // namespace
