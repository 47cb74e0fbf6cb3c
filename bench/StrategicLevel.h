/*
 * Builds one reproducible level in the constructor, which the strategic benchmarks then only read
 * or time. Random positions are drawn from a single seeded generator, wrapped into records, and
 * filed in the side grids through handles. The occupied cars go to one grid and the plain records
 * alternate between two others. The fakes for pool, timer, settings and environment are members,
 * so they live as long as the records that are used with them.
 */
#pragma once
// The level the strategic benchmarks measure: side 1's view of a 1,000 by
// 500 m block, 1,000 records in its grids: 125 occupied scout cars of each
// side (side 1's own records and its known records of side 2's) and 750
// records without a unit view in side 0's and side 1's other grids.

#include <memory>
#include <random>
#include <vector>

#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIStrategicMap/EnemyStatistics.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

namespace strategicbench {

using namespace vorn::qz::ai;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;

// 10 by 5 areas of 100 m give the 1,000 by 500 m extent used for both the random positions and the
// grid bounds, so no record is placed outside the grids.
constexpr int kAreasX = 10;
constexpr int kAreasZ = 5;
constexpr float kAreaSize = 100.0f;
constexpr int kCarsPerSide = 125;
constexpr int kPlainRecords = 750;

// Side 0 is neither friend nor enemy here, nor is any other side except 1 and 2.
class SideOneSAI final : public test::NeutralSAI {
public:
    bool isFriend(int side) const override { return side == 1; }
    bool isEnemy(int side) const override { return side == 2; }
};

struct StrategicLevel {
    StrategicLevel()
    {
        SCurve::init();
        settings.battleStrengths = EnemyStatistics::kEntries;
        settings.strategicStrengths = 2;
        // The fixed seed makes a build place its records identically on each run, so timings stay
        // comparable. Adding or reordering draws moves every later record.
        std::mt19937 random(40120);
        std::uniform_real_distribution<float> x(0.0f, kAreasX * kAreaSize);
        std::uniform_real_distribution<float> z(0.0f, kAreasZ * kAreaSize);
        for (knowledgetest::ScoutCars* side : {&friends, &enemies})
            for (int i = 0; i < kCarsPerSide; ++i) {
                knowledgetest::ScoutCar car = side->build(0, Vec3(x(random), 0.0f, z(random)));
                side->occupy(car.driver);
                auto* unit = static_cast<IPIUnit*>(car.record->getPlugIn(IPTUnit));
                unit->m_battleStrengths.assign(EnemyStatistics::kEntries, 1.5f);
                unit->m_strategicStrengths = {2.0f, 3.0f};
                // The cars of both sides go into this same grid, 250 in all, after their strengths
                // are filled in.
                grids(1, 1).addAndUpdatePosition(car.handle());
                cars.push_back(car.record);
            }
        for (int i = 0; i < kPlainRecords; ++i) {
            auto& record = plain.emplace_back(std::make_unique<InformationDummy>(Vec3(x(random), 0.0f, z(random)), 0, 0));
            record->m_temperature = 2.0f;
            // Even indices go to side 0 and odd ones to side 1, 375 records each.
            grids(i % 2 == 0 ? 0 : 1, 0).addAndUpdatePosition(pool.pool().allocateHandle(record.get()));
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
    // Non-owning pointers to the records built by friends and enemies, side 1's 125 first.
    std::vector<Information*> cars;
    std::vector<std::unique_ptr<InformationDummy>> plain;
    SideOneSAI sai;
};

} // namespace strategicbench
