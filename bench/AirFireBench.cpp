// The air fire behaviour's full step followed by the air fire pattern's
// createPlan for 64 aircraft bots, each with 30 spotted enemy soldiers
// between 200 and 490 m and 30 nearby ones its side knows of: with the
// held target among the spotted ones (the nearby list is not walked), with
// no held target (the nearby list is walked; the plan is kept), and with
// every plan rebuilt as well. Reports the time per bot and the heap
// allocations per bot.
//
// bench-links: AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PerBotCost.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFire3d.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire3d.h"
#include "game/ai/AIBotBehaviour/tests/InfantryWorld.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

using namespace vorn::qz::ai;
using namespace infantrytest;

namespace {

constexpr int kBots = 64;
constexpr int kEnemies = 30;
constexpr std::uint32_t kSoldier = (1u << ITSoldier) | (1u << ITTargetTemperature);

// Each bot's own nearby list.
class Skies : public Environment {
public:
    void getEnemyObjects(Handles& out, Bot* bot, float) const override { out = nearby[bot->getBotId()]; }
    std::vector<Handles> nearby = std::vector<Handles>(kBots);
};

struct Field {
    Field()
    {
        world.world.settings.armour = {1.0f, 1.0f, 1.0f};
        world.world.settings.mapSizeX = world.world.settings.mapSizeZ = 4000.0f;
        world.timer.gameTime = 100.0f;
        IAIEnvironment::instance = &skies;
        cannon.setStrength(2, 10);
        cannon.m_maxRange = 800.0f;
        cannon.m_burst = true;
        cannon.m_weaponFire = vorn::mox2::io::PIFire;
        for (int k = 0; k < kBots; ++k) {
            const Vec3 at(500.0f + 400.0f * static_cast<float>(k % 8), 300.0f,
                          500.0f + 400.0f * static_cast<float>(k / 8));
            planes.push_back(std::make_unique<Soldier>(world.pool, at));
            Soldier& p = *planes.back();
            p.record.m_types = (1u << ITUnit) | (1u << ITAir);
            auto* unit = new IPIUnit(&p.record);
            unit->m_battleStrengths = {0.0f, 0.0f, 5.0f};
            p.record.addPlugIn(unit);
            p.arm(cannon).autoReload = true;
            bots.push_back(world.bot(static_cast<unsigned>(k), p));
            for (int j = 0; j < 2 * kEnemies; ++j) {
                const float angle = 0.1047198f * static_cast<float>(j);
                const float r = 200.0f + 10.0f * static_cast<float>(j % kEnemies);
                enemies.push_back(std::make_unique<Thing>(
                    world.pool, 2, kSoldier, at + Vec3(r * std::cos(angle), -300.0f, r * std::sin(angle))));
                enemies.back()->record.m_basicTemp = 1.0f;
                if (j < kEnemies)
                    bots.back()->getSpottedEnemyObjects().push_back(&spot(*bots.back(), *enemies.back()));
                else
                    skies.nearby[static_cast<std::size_t>(k)].push_back(enemies.back()->handle);
            }
        }
        step(); // the first plans
    }
    ~Field() { IAIEnvironment::instance = nullptr; }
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
    void forgetTargets()
    {
        for (int k = 0; k < kBots; ++k)
            fire.targets[k] = -1;
    }
    void dropPlans()
    {
        for (auto& bot : bots) {
            delete bot->getPlan();
            bot->setPlan(nullptr);
        }
    }

    InfantryWorld world;
    Skies skies;
    WeaponTemplate cannon;
    float weights[4] = {1, 1, 1, 1};
    BBPFire3d pattern{3};
    BBFire3d fire{3, 0, &pattern, {}, nullptr, weights};
    std::vector<std::unique_ptr<Soldier>> planes;
    std::vector<std::unique_ptr<Thing>> enemies;
    std::vector<std::unique_ptr<BotMain>> bots;
};

// 0: held target; 1: nearby walked, plan kept; 2: nearby walked, plan rebuilt.
void BM_AirFireStep(benchmark::State& state)
{
    Field field;
    const auto variant = state.range(0);
    PerBotCost cost;
    for (auto _ : state) {
        if (variant != 0) {
            state.PauseTiming();
            field.forgetTargets();
            if (variant == 2)
                field.dropPlans();
            state.ResumeTiming();
        }
        cost.measure(kBots, [&] { field.step(); });
    }
    cost.report(state);
    state.SetLabel(variant == 0 ? "held" : variant == 1 ? "nearby, kept" : "nearby, rebuilt");
}
BENCHMARK(BM_AirFireStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
