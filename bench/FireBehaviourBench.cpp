// The fire behaviour's full step followed by the ground fire pattern's
// createPlan for 64 vehicle bots, each with 30 spotted enemies between 20
// and 80 m: once with the plan rebuilt at every call (the plans are dropped
// first) and once on the keep path (target and fire mode unchanged, no
// allocation expected). Reports the time per bot and the heap allocations
// per bot.
//
// bench-links: AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PerBotCost.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFire.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire2d.h"
#include "game/ai/AIBotBehaviour/tests/InfantryWorld.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

using namespace vorn::qz::ai;
using namespace infantrytest;

namespace {

constexpr int kBots = 64;
constexpr int kEnemies = 30;

struct Field {
    Field()
    {
        world.world.settings.armour = {1.0f, 1.0f, 1.0f};
        world.timer.gameTime = 100.0f;
        for (int k = 0; k < kBots; ++k) {
            const Vec3 at(200.0f * static_cast<float>(k % 8), 0.0f, 200.0f * static_cast<float>(k / 8));
            vehicles.push_back(std::make_unique<Soldier>(world.pool, at));
            Soldier& v = *vehicles.back();
            auto* unit = new IPIUnit(&v.record);
            unit->m_battleStrengths = {0.0f, 0.0f, 5.0f};
            v.record.addPlugIn(unit);
            v.arm(world.kit.rifle);
            bots.push_back(world.bot(static_cast<unsigned>(k), v));
            for (int j = 0; j < kEnemies; ++j) {
                const float angle = 0.2094395f * static_cast<float>(j);
                const float r = 20.0f + 2.0f * static_cast<float>(j);
                enemies.push_back(std::make_unique<Thing>(world.pool, 2, (1u << ITSoldier) | (1u << ITTargetTemperature),
                                                          at + Vec3(r * std::cos(angle), 0.0f, r * std::sin(angle))));
                enemies.back()->record.m_basicTemp = 1.0f;
                bots.back()->getSpottedEnemyObjects().push_back(&spot(*bots.back(), *enemies.back()));
            }
        }
        step(); // the first plans
    }
    void step()
    {
        for (auto& bot : bots) {
            fire.calculateUrgency(bot.get(), true, 1.0f);
            BotScript* plan = pattern.createPlan(bot.get());
            if (plan != bot->getPlan()) {
                delete bot->getPlan();
                bot->setPlan(plan);
            }
        }
    }
    void dropPlans()
    {
        for (auto& bot : bots) {
            delete bot->getPlan();
            bot->setPlan(nullptr);
        }
    }

    InfantryWorld world;
    float weights[4] = {1, 1, 1, 1};
    BBPFire2d pattern{3};
    BBFire fire{3, 0, &pattern, {}, nullptr, weights};
    std::vector<std::unique_ptr<Soldier>> vehicles;
    std::vector<std::unique_ptr<Thing>> enemies;
    std::vector<std::unique_ptr<BotMain>> bots;
};

void BM_FireBehaviourStep(benchmark::State& state)
{
    Field field;
    const bool rebuild = state.range(0) != 0;
    PerBotCost cost;
    for (auto _ : state) {
        if (rebuild) {
            state.PauseTiming();
            field.dropPlans();
            state.ResumeTiming();
        }
        cost.measure(kBots, [&] { field.step(); });
    }
    cost.report(state);
    state.SetLabel(rebuild ? "rebuilt" : "kept");
}
BENCHMARK(BM_FireBehaviourStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
