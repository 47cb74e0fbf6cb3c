// The strategic AI of one side as the AI frame drives it: SAI::update with
// budgets of 0.5, 1 and 2 ms, over 50 strategic areas (a 10 x 5 block of
// 100 x 100 areas) and 1,000 records in side 1's grids (125 occupied scout
// cars of each side and 750 records without a unit view), the side playing
// one of two strategies. Time per call; "calls/cycle" is the number of calls
// a whole cycle took and "overrun_us" the largest time a call ran past its
// budget. The influence map's rebuild alone is measured on the side's 1 x 1
// map and, for comparison, on a 32 x 32 one.
//
// The bots of the side have no records yet (their registration and
// distribution are still to come), so the cycle places none.
//
// bench-links: AIStrategic gtest

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/ShapingCurves.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIStrategic/SAI.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "game/ai/AIStrategicMap/EnemyStatistics.h"
#include "game/ai/AIStrategicMap/SAIMap.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

using namespace vorn::qz::ai;
using vorn::mox2::Pos2;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;

namespace {

constexpr int kAreasX = 10;
constexpr int kAreasZ = 5;
constexpr float kAreaSize = 100.0f;
constexpr int kCarsPerSide = 125;
constexpr int kPlainRecords = 750;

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

class SideOneSAI final : public test::NeutralSAI {
public:
    bool isFriend(int side) const override { return side == 1; }
    bool isEnemy(int side) const override { return side == 2; }
};

struct Level {
    Level()
    {
        SCurve::init();
        settings.battleStrengths = EnemyStatistics::kEntries;
        settings.strategicStrengths = 2;
        std::mt19937 random(40101);
        std::uniform_real_distribution<float> x(0.0f, kAreasX * kAreaSize);
        std::uniform_real_distribution<float> z(0.0f, kAreasZ * kAreaSize);
        for (knowledgetest::ScoutCars* cars : {&friends, &enemies})
            for (int i = 0; i < kCarsPerSide; ++i) {
                knowledgetest::ScoutCar car = cars->build(0, Vec3(x(random), 0.0f, z(random)));
                cars->occupy(car.driver);
                car.record->m_types = 1u << ITGround;
                auto* unit = static_cast<IPIUnit*>(car.record->getPlugIn(IPTUnit));
                unit->m_battleStrengths.assign(EnemyStatistics::kEntries, 1.5f);
                unit->m_strategicStrengths = {2.0f, 3.0f};
                grids(1, 1).addAndUpdatePosition(car.handle());
            }
        for (int i = 0; i < kPlainRecords; ++i) {
            auto& record =
                plain.emplace_back(std::make_unique<InformationDummy>(Vec3(x(random), 0.0f, z(random)), 0, 1u << ITEditors));
            record->m_basicTemp = 2.0f;
            grids(i % 2 == 0 ? 0 : 1, 0).addAndUpdatePosition(pool.pool().allocateHandle(record.get()));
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

    knowledgetest::PoolScope pool;
    FrameTimer timer;
    knowledgetest::FakeAISettings settings;
    std::unique_ptr<vorn::mox2::world::QZSoldierTemplate, void (*)(vorn::mox2::world::QZSoldierTemplate*)>
        soldierTemplate{new vorn::mox2::world::QZSoldierTemplate(),
                        [](vorn::mox2::world::QZSoldierTemplate* t) { t->release(); }};
    knowledgetest::ScoutCars friends{1, 1};
    knowledgetest::ScoutCars enemies{2, 1};
    knowledgetest::FakeEnvironment environment;
    knowledgetest::SideGrids grids{environment, 16, Vec2(0.0f, 0.0f), Vec2(kAreasX * kAreaSize, kAreasZ * kAreaSize)};
    std::vector<std::unique_ptr<InformationDummy>> plain;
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
        level.timer.frameStart = Clock::now();
        sai.update(budget);
        const double used = level.timer.getUpdateTime();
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
    SideOneSAI sai;
    SAIMap map(1, cells, cells, Vec2(0.0f, 0.0f), Vec2(kAreasX * kAreaSize, kAreasZ * kAreaSize), nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(map.update(&sai, 0.001f));
}
BENCHMARK(BM_MapRebuild)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace
