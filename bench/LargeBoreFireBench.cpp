// The large-bore fire behaviour's full step for 64 tank bots, each with the
// 50 occupied enemy cars its side knows within 850 and 20 of them spotted
// itself: the time per bot and frame (one full step per bot) and the heap
// allocations per bot, none expected.
//
// bench-links: AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase objects world core gtest

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PerBotCost.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireLargeBore.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire2d.h"
#include "game/ai/AIBotBehaviour/tests/GunnerWorld.h"

using namespace vorn::qz::ai;
using namespace infantrytest;

namespace {

constexpr int kBots = 64;
constexpr int kNearby = 50;
constexpr int kSpotted = 20;

struct Field {
    Field()
    {
        g.bots.clear();
        for (int j = 0; j < kNearby; ++j) {
            const float angle = 0.1256637f * static_cast<float>(j);
            const float r = 60.0f + 4.0f * static_cast<float>(j);
            cars.push_back(g.car(Vec3(r * std::cos(angle), 0.0f, r * std::sin(angle)), 1.0f + 0.01f * j));
            g.around.enemies.push_back(cars.back().handle);
        }
        for (int k = 0; k < kBots; ++k) {
            const Vec3 at(10.0f * static_cast<float>(k % 8), 0.0f, 10.0f * static_cast<float>(k / 8));
            tanks.push_back(std::make_unique<Soldier>(g.w.pool, at));
            Soldier& tank = *tanks.back();
            tank.record.m_types = 1u << ITGround;
            auto* unit = new IPIUnit(&tank.record);
            unit->m_battleStrengths = {0.0f, 0.0f, 5.0f};
            tank.record.addPlugIn(unit);
            tank.arm(g.cannon);
            g.bot = &g.gunner(tank);
            for (int j = 0; j < kSpotted; ++j)
                g.see(cars[static_cast<std::size_t>(3 * j % kNearby)]);
        }
        step();
    }
    void step()
    {
        for (auto& bot : g.bots)
            fire.calculateUrgency(bot.get(), true, 1.0f);
    }

    GunnerWorld g;
    std::vector<GunnerWorld::Car> cars;
    std::vector<std::unique_ptr<Soldier>> tanks;
    BBPFire2d pattern{3};
    BBFireLargeBore fire{3, 0, &pattern, {}, nullptr, g.weights};
};

void BM_LargeBoreFireStep(benchmark::State& state)
{
    Field field;
    for (int k = 0; k < kBots; ++k)
        if (field.fire.targets[k] == -1) {
            state.SkipWithError("a bot found no target");
            return;
        }
    PerBotCost cost;
    for (auto _ : state) {
        cost.measure(kBots, [&] { field.step(); });
    }
    cost.report(state);
}
BENCHMARK(BM_LargeBoreFireStep)->Unit(benchmark::kMicrosecond);

} // namespace
