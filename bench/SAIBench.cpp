// The strategic AI of one side as the AI frame drives it: SAI::update with
// budgets of 0.5, 1 and 2 ms, over 50 strategic areas (a 10 x 5 block of
// 100 x 100 areas) and 1,000 records in side 1's grids (125 occupied scout
// cars of each side and 750 records without a unit view), the side playing
// one of two strategies. Time per call; "calls/cycle" is the number of calls
// a whole cycle took and "overrun_us" the largest time a call ran past its
// budget. The influence map's rebuild alone is measured on the side's 1 x 1
// map and, for comparison, on a 32 x 32 one.
//
// The side has no bots here, so the cycle places none; the distribution
// of bots is SAIDistributionBench's.
//
// bench-links: AIStrategic gtest

#include <algorithm>
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "StrategicLevel.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIStrategic/SAI.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "game/ai/AIStrategicMap/SAIMap.h"

using namespace strategicbench;
using vorn::mox2::Pos2;

namespace {

using Clock = std::chrono::steady_clock;

// The AI clock with a real frame clock: each call is a frame of its own.
class FrameTimer final : public IAITimer {
public:
    float getGameTime() override { return 0.0f; }
    float getTimeIncrease() override { return 0.033f; }
    double getUpdateTime() override { return std::chrono::duration<double>(Clock::now() - frameStart).count(); }
    bool reset() override { return true; }
    Clock::time_point frameStart = Clock::now();
};

// The cars are ground units and the other records editors' marks, so that
// every record heats the map.
struct Level : StrategicLevel {
    Level()
    {
        for (Information* car : cars)
            car->m_types = 1u << ITGround;
        for (auto& record : plain) {
            record->m_types = 1u << ITEditors;
            record->m_basicTemp = 2.0f;
        }
        StrategicObjectManager* objects = StrategicObjectManager::getInstance();
        objects->reset();
        for (int i = 0; i < kAreasX; ++i)
            for (int j = 0; j < kAreasZ; ++j) {
                const Pos2 corner(i * kAreaSize, j * kAreaSize);
                objects->create("area" + std::to_string(i * kAreasZ + j), corner,
                                Pos2(corner.x + kAreaSize / 2, corner.y + kAreaSize / 2), 1.0f, "");
            }
        one.setConditionStrength(StrategyCondition::Advisory);
        prerequisite.addCondition(&one, 1.0f);
        for (const char* name : {"Attack", "Hold"}) {
            strategies.createStrategy(name);
            strategies.getStrategy(name)->setPrerequisite(&prerequisite);
        }
    }
    ~Level() { StrategicObjectManager::getInstance()->reset(); }

    // Replaces the fixed AI clock of the level while it lives.
    FrameTimer frameTimer;
    StrategyManager strategies;
    SCConstant one{"one", StrategyCondition::Fuzzy, StrategyCondition::EqualGreater, StrategyCondition::Friendly,
                   StrategyCondition::UnitConstant, 0.0f, 0.0f};
    StrategyPrerequisite prerequisite{"always"};
};

void BM_SAIUpdateOfOneSide(benchmark::State& state)
{
    const float budget = static_cast<float>(state.range(0)) / 1.0e6f;
    Level level;
    SAI sai(1, 32, 32, Vec2(0.0f, 0.0f), Vec2(kAreasX * kAreaSize, kAreasZ * kAreaSize));
    sai.addStrategy(level.strategies.getStrategy("Attack"));
    sai.addStrategy(level.strategies.getStrategy("Hold"));
    double calls = 0.0;
    double cycles = 0.0;
    double overrun = 0.0;
    for (auto _ : state) {
        level.frameTimer.frameStart = Clock::now();
        sai.update(budget);
        const double used = level.frameTimer.getUpdateTime();
        overrun = std::max(overrun, used - budget);
        calls += 1.0;
        if (sai.getStage() == SAI::kFirstStage)
            cycles += 1.0;
    }
    state.counters["calls/cycle"] = cycles > 0.0 ? calls / cycles : 0.0;
    state.counters["overrun_us"] = overrun * 1.0e6;
}
BENCHMARK(BM_SAIUpdateOfOneSide)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_MapRebuild(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    Level level;
    SAIMap map(1, cells, cells, Vec2(0.0f, 0.0f), Vec2(kAreasX * kAreaSize, kAreasZ * kAreaSize), nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(map.update(&level.sai, 0.001f));
}
BENCHMARK(BM_MapRebuild)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace
