// One object pass of a side's strategic AI: every one of 50 strategic areas
// (a 10 x 5 block of 100 x 100 areas) measures side 1's view of the level,
// 1,000 records in side 1's grids: 125 occupied scout cars of each side
// (side 1's own records and its known records of side 2's) and 750 records
// without a unit view. Time per pass; "areas" counts the areas updated, so
// its rate gives the time per area.
//
// bench-links: AIStrategic gtest

#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBase/ShapingCurves.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIStrategic/StrategicArea.h"
#include "game/ai/AIStrategicMap/EnemyStatistics.h"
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
        std::mt19937 random(40120);
        std::uniform_real_distribution<float> x(0.0f, kAreasX * kAreaSize);
        std::uniform_real_distribution<float> z(0.0f, kAreasZ * kAreaSize);
        for (knowledgetest::ScoutCars* cars : {&friends, &enemies})
            for (int i = 0; i < kCarsPerSide; ++i) {
                knowledgetest::ScoutCar car = cars->build(0, Vec3(x(random), 0.0f, z(random)));
                cars->occupy(car.driver);
                auto* unit = static_cast<IPIUnit*>(car.record->getPlugIn(IPTUnit));
                unit->m_battleStrengths.assign(EnemyStatistics::kEntries, 1.5f);
                unit->m_strategicStrengths = {2.0f, 3.0f};
                grids(1, 1).addAndUpdatePosition(car.handle());
            }
        for (int i = 0; i < kPlainRecords; ++i) {
            auto& record = plain.emplace_back(std::make_unique<InformationDummy>(Vec3(x(random), 0.0f, z(random)), 0, 0));
            record->m_temperature = 2.0f;
            grids(i % 2 == 0 ? 0 : 1, 0).addAndUpdatePosition(pool.pool().allocateHandle(record.get()));
        }
        for (int i = 0; i < kAreasX; ++i)
            for (int j = 0; j < kAreasZ; ++j) {
                const Pos2 corner(i * kAreaSize, j * kAreaSize);
                areas.push_back(std::make_unique<StrategicArea>(
                    "area", corner, Pos2(corner.x + kAreaSize / 2, corner.y + kAreaSize / 2), 1.0f));
            }
    }

    knowledgetest::PoolScope pool;
    knowledgetest::FakeAITimer timer;
    knowledgetest::FakeAISettings settings;
    std::unique_ptr<vorn::mox2::world::QZSoldierTemplate, void (*)(vorn::mox2::world::QZSoldierTemplate*)>
        soldierTemplate{new vorn::mox2::world::QZSoldierTemplate(),
                        [](vorn::mox2::world::QZSoldierTemplate* t) { t->release(); }};
    knowledgetest::ScoutCars friends{1, 1};
    knowledgetest::ScoutCars enemies{2, 1};
    knowledgetest::FakeEnvironment environment;
    knowledgetest::SideGrids grids{environment, 16, Vec2(0.0f, 0.0f), Vec2(kAreasX * kAreaSize, kAreasZ * kAreaSize)};
    std::vector<std::unique_ptr<InformationDummy>> plain;
    std::vector<std::unique_ptr<StrategicArea>> areas;
    SideOneSAI sai;
};

void BM_ObjectPassOverFiftyAreas(benchmark::State& state)
{
    Level level;
    bool changed = false;
    for (auto _ : state) {
        for (auto& area : level.areas)
            area->update(1, nullptr, &level.sai, changed);
        benchmark::DoNotOptimize(changed);
    }
    state.counters["areas"] = benchmark::Counter(static_cast<double>(level.areas.size()) *
                                                     static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ObjectPassOverFiftyAreas)->Unit(benchmark::kMicrosecond);

} // namespace
