// The vehicle change behaviour's full step for one bot on foot among 20
// scout cars of four positions each within 50 m, with 30 spotted enemies,
// over 64 bots (time per bot). The scout cars come from the knowledge tests'
// helper, whose checks need the test library.
//
// bench-links: AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase objects world core gtest

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotBehaviour/behaviours/BBChange.h"
#include "game/ai/AIBotBehaviour/patterns/BBPChange.h"
#include "game/ai/AIBotBehaviour/tests/ChangeWorld.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"

using namespace changetest;

namespace {

constexpr int kBots = 64;
constexpr int kCars = 20;
constexpr int kEnemies = 30;

struct Scene {
    Scene()
    {
        world.settings.maxBots = kBots;
        Record& soldier = world.soldier(Vec3());
        for (int i = 0; i < kCars; ++i) {
            const float angle = 0.314f * static_cast<float>(i);
            cars.push_back(fleet.build(3, Vec3(40.0f * std::cos(angle), 0.0f, 40.0f * std::sin(angle))));
            world.environment.hardware.push_back(cars.back().handle());
        }
        for (int i = 0; i < kEnemies; ++i) {
            Record& enemy = world.add(typeBit(ITGround), Vec3(100.0f + static_cast<float>(i), 0.0f, 80.0f), 8.0f);
            enemy.strengths({2, 1});
            spotted.push_back(std::make_unique<Bot::SpottedObject>());
            spotted.back()->handle = enemy.handle;
        }
        for (int i = 0; i < kBots; ++i) {
            bots.push_back(std::make_unique<ChangeBot>(i));
            ChangeBot& bot = *bots.back();
            bot.player = &world.aiPlayer;
            bot.equipment = soldier.handle;
            for (auto& record : spotted)
                bot.getSpottedEnemyObjects().push_back(record.get());
        }
    }

    ChangeWorld world;
    knowledgetest::ScoutCars fleet;
    std::vector<knowledgetest::ScoutCar> cars;
    std::vector<std::unique_ptr<Bot::SpottedObject>> spotted;
    std::vector<std::unique_ptr<ChangeBot>> bots;
};

void BM_ChangeFullStep(benchmark::State& state)
{
    Scene scene;
    float weights[8] = {};
    BBPChange pattern(2);
    BBChange change(2, 0, &pattern, nullptr, weights);
    float sum = 0.0f;
    for (auto _ : state) {
        for (auto& bot : scene.bots)
            sum += change.calculateUrgency(bot.get(), true, 1.0f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBots);
    state.counters["per_bot"] =
        benchmark::Counter(static_cast<double>(kBots), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChangeFullStep)->Unit(benchmark::kMicrosecond);

} // namespace
