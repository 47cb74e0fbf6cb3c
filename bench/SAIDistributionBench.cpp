// The distribution of side 1's bots over 50 strategic areas (a 10 x 5 block
// of 100 x 100 areas, each a neighbour of the ones beside it; the two left
// columns held by side 1, the two right ones by side 2, the middle neutral):
//
// - Cycle: the distribution stages of one strategic cycle (bot positions,
//   measuring, roles, defence and attack) with 64 free soldiers of the side
//   standing in its areas, three attacks and three defences; every bot is
//   freed again before each cycle, as a strategy change does. Time per
//   cycle.
// - Distances: an area's candidate sources over the 50 areas for 4 vehicle
//   groups, with the searches cached (only the merge is redone) and dirty
//   (every group searched again).
//
// bench-links: AIStrategic gtest

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "game/ai/AIStrategic/tests/SideWorld.h"
#include "game/ai/AIStrategicMap/SAIMap.h"

using namespace vorn::qz::ai;
using vorn::mox2::Pos2;

namespace {

constexpr int kColumns = 10;
constexpr int kRows = 5;
constexpr float kSize = 100.0f;
constexpr int kBots = 64;

struct Block : test::SideWorld {
    Block()
    {
        SCurve::init();
        settings.maxBots = kBots;
        settings.groups = 4;
        objects()->reset();
        StrategicArea* grid[kColumns][kRows];
        for (int i = 0; i < kColumns; ++i)
            for (int j = 0; j < kRows; ++j) {
                const std::string name = "a" + std::to_string(i) + "_" + std::to_string(j);
                objects()->create(name, Pos2(i * kSize, j * kSize), Pos2(i * kSize + kSize / 2, j * kSize + kSize / 2),
                                  1.0f, "");
                StrategicArea* a = grid[i][j] = objects()->getActiveArea();
                if (i < 2)
                    a->setSide(1);
                else if (i >= kColumns - 2)
                    a->setSide(2);
                a->setWantedStrength(3, 1);
                areas.push_back(a);
            }
        for (int i = 0; i < kColumns; ++i)
            for (int j = 0; j < kRows; ++j) {
                if (i + 1 < kColumns) {
                    link(grid[i][j], grid[i + 1][j]);
                    link(grid[i + 1][j], grid[i][j]);
                }
                if (j + 1 < kRows) {
                    link(grid[i][j], grid[i][j + 1]);
                    link(grid[i][j + 1], grid[i][j]);
                }
            }
        strategies.createStrategy("push");
        Strategy* s = strategies.getStrategy("push");
        s->setNumberOfAttacks(3);
        s->setNumberOfDefences(3);
        sai.addStrategy(s);
        SAIMap* map = sai.getMutableStrategicMap();
        float* own = map->getFriendlyStates(map->getCurrentBuffer());
        own[strategycondition::NumberOfFriendlyAreas] = 10;
        own[strategycondition::NumberOfNeutralAreas] = 30;
        own[strategycondition::NumberOfHostileAreas] = 10;
        for (int b = 0; b < kBots; ++b) {
            const Pos2& p = areas[static_cast<std::size_t>(b % 10)]->getPosition(1);
            const int id = bots.add(1, vorn::mox2::Vec3(p.x, 0.0f, p.y), 1u << ITSoldier, 1.0f, 1.0f);
            sai.addBot(&bots[id]);
        }
        sai.prepareUpdate();
    }
    // Every bot free again, as after a strategy change.
    void freeAll()
    {
        for (StrategicArea* a : areas) {
            a->releaseAssignedResources(1);
            // The object pass would measure it anew.
            a->setAssignedStrength(0, 1);
            for (bool attackers : {true, false}) {
                StrategicObject::BotSet& available = a->getAvailableBots(attackers, 1);
                for (auto it = available.begin(); it != available.end();)
                    sai.getBotInfo(*it)->free(a, attackers, it, sai);
            }
        }
    }

    StrategyManager strategies;
    std::vector<StrategicArea*> areas;
};

void BM_DistributionCycle(benchmark::State& state)
{
    Block block;
    std::size_t assigned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        block.freeAll();
        state.ResumeTiming();
        block.sai.updateBotPositions();
        block.sai.updateDistribution();
        block.sai.distributeResources();
        block.sai.distributeDefence();
        block.sai.distributeAttack();
        assigned = block.sai.getAssignedBots().size();
    }
    state.counters["bots_in_roles"] = static_cast<double>(assigned);
}
BENCHMARK(BM_DistributionCycle)->Unit(benchmark::kMicrosecond);

void BM_Distances(benchmark::State& state)
{
    const bool dirty = state.range(0) != 0;
    Block block;
    StrategicArea* target = block.areas.back();
    target->validateDistances(1);
    for (auto _ : state) {
        if (dirty)
            target->setAsDirty(1);
        target->validateDistances(1);
        benchmark::DoNotOptimize(target->getUnitDistances(1).size());
    }
    state.SetLabel(dirty ? "dirty" : "cached");
    state.counters["candidates"] = static_cast<double>(target->getUnitDistances(1).size());
}
BENCHMARK(BM_Distances)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
