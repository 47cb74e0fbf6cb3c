// A bot's decision making and plan execution: decisionMaking of one bot
// with 15 behaviours in three groups within the share one of four deciding
// bots gets of a frame's decision time, 0.12 x 6.33 ms / 4 (time per call,
// behaviours served per call); planExecution and updatePlayerAction of one
// bot whose plan an interpreter double runs (time per bot and frame).
//
// bench-links: AIBot AIKnowledge objects world core

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/tests/BotDoubles.h"
#include "game/ai/AIBot/tests/BotWorld.h"

using namespace vorn::qz::ai;

namespace {

constexpr unsigned kBehaviours = 15;
constexpr double kShare = 0.12 * 6.33e-3 / 4.0;

// A bot in a tank with 15 behaviours, five in each of groups 0 to 2, and
// an interpreter that runs its plan without end.
struct Scene {
    Scene() : world(kBehaviours), tank(world.pool, 1u << ITGround, 0)
    {
        for (unsigned i = 0; i < kBehaviours; ++i)
            set.add(world, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 5),
                    0.1f + 0.05f * static_cast<float>(i), nullptr);
        world.settings.interpreter = &interpreter;
        world.player.vehicle = tank.object;
        world.player.setIsAlive(true);
        bot = world.makeBot();
        bot->updateBotVehicle(nullptr);
        bot->updateBot();
    }

    bottest::BotWorld world;
    bottest::WallTimer clock; // the published clock from here on
    bottest::Vehicle tank;
    test::InterpreterDouble interpreter;
    bottest::BehaviourSet set;
    std::unique_ptr<BotMain> bot;
};

void BM_DecisionMaking(benchmark::State& state)
{
    Scene scene;
    const double share = kShare;
    double served = 0.0;
    for (auto _ : state) {
        // A fresh plan each time, as after a vehicle change or a finished plan.
        scene.bot->invalidatePlan();
        served += scene.bot->decisionMaking(share);
    }
    state.counters["served"] = benchmark::Counter(served / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DecisionMaking)->Unit(benchmark::kMicrosecond);

void BM_PlanExecution(benchmark::State& state)
{
    Scene scene;
    scene.bot->decisionMaking(kShare);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.bot->planExecution(0.0));
        scene.bot->updatePlayerAction(false);
        // The game takes the queued action each frame.
        scene.world.player.getActionBuffer()->consumeOldest();
    }
}
BENCHMARK(BM_PlanExecution)->Unit(benchmark::kNanosecond);

} // namespace
