// The helicopter move-set controller: one `update` of a bot of the light
// class (dead-bot purge over the class's 16 bots, navigation point,
// ranking of the eight manoeuvres, execution of the winner, motion
// bookkeeping), for 16 bots in turn flying helicopters at 100 m over flat
// ground towards targets 300 m away in every direction (time per bot and
// tick).
//
// bench-links: AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIPlanInterpreter/tests/HeliWorld.h"

using namespace helitest;

namespace {

void BM_HeliUpdate(benchmark::State& state)
{
    constexpr int kBots = 16;
    HeliWorld world;
    for (int i = 1; i < kBots; ++i)
        world.addBot();
    std::vector<Vec3> targets;
    for (int i = 0; i < kBots; ++i) {
        const float a = 0.3927f * static_cast<float>(i); // a sixteenth of a turn apart
        const Vec3 heading(std::sin(a), 0.0f, std::cos(a));
        Helicopter& heli = world.heli(static_cast<std::size_t>(i));
        heli.ai.position = Vec3(20.0f * static_cast<float>(i), 100.0f, 0.0f);
        // Every other one off its target's bearing, so that turns rank too.
        heli.heading(i % 2 ? Vec3(heading.z, 0.0f, -heading.x) : heading);
        heli.view->velocity = 10.0f * heading;
        heli.view->rotation = Vec3(0.05f, 0.1f * static_cast<float>(i % 3), 0.0f);
        targets.push_back(heli.ai.position + 300.0f * heading);
    }
    GenericMoveControl& control = g_generic_heli_move_ControlLight;
    int i = 0;
    for (auto _ : state) {
        control.update(&world.bot(static_cast<std::size_t>(i)), targets[static_cast<std::size_t>(i)]);
        i = (i + 1) % kBots;
    }
    benchmark::DoNotOptimize(world.drive(0));
}
BENCHMARK(BM_HeliUpdate);

} // namespace
