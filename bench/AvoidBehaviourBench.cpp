// The collision avoidance behaviour: a full calculateUrgency and the plan
// request that follows (createPlan of the ground pattern) for each of 64
// bots, each driving towards 20 vehicles that close in on it from a circle
// around it, all on a collision course (time per bot: the time per
// iteration over 64).
//
// bench-links: AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBotBehaviour/behaviours/BBAvoid.h"
#include "game/ai/AIBotBehaviour/patterns/BBPAvoidCollision.h"
#include "game/ai/AIBotBehaviour/tests/AvoidWorld.h"

using namespace vorn::qz::ai;
using vorn::mox2::Vec3;

namespace {

constexpr int kBots = 64;
constexpr int kObjects = 20;

struct Scene {
    Scene() : avoidWorld(kBots, 500.0f), pattern(2), avoid(2, 0, &pattern, {}, nullptr, nullptr)
    {
        for (int b = 0; b < kBots; ++b) {
            // An 8 by 8 field of bots, 100 apart.
            const Vec3 centre(-350.0f + 100.0f * static_cast<float>(b % 8), 0.0f,
                              -350.0f + 100.0f * static_cast<float>(b / 8));
            avoidtest::Car& own = avoidWorld.car(centre, Vec3(5.0f, 0.0f, 0.0f));
            for (int k = 0; k < kObjects; ++k) {
                const float a = 6.2831853f * static_cast<float>(k) / kObjects;
                const Vec3 offset(20.0f * std::cos(a), 0.0f, 20.0f * std::sin(a));
                avoidWorld.car(centre + offset, offset * -0.5f);
            }
            bots.push_back(avoidWorld.driving(own, static_cast<unsigned>(b)));
        }
    }

    avoidtest::AvoidWorld avoidWorld;
    BBPAvoidCollision2d pattern;
    BBAvoid avoid;
    std::vector<std::unique_ptr<BotMain>> bots;
};

void BM_AvoidUrgencyAndPlan(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        for (auto& bot : scene.bots) {
            benchmark::DoNotOptimize(scene.avoid.calculateUrgency(bot.get(), true, 1.0f));
            // The pattern drops the bot's old plan before it builds.
            bot->setPlan(scene.avoid.generatePlan(bot.get()));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBots);
}
BENCHMARK(BM_AvoidUrgencyAndPlan)->Unit(benchmark::kMicrosecond);

} // namespace
