// Record views: refreshing 1,000 known records of vehicles whose template
// has all six plug-ins (setTime at a new game time: the physical, cover,
// mobile, unit and armament snapshots with one weapon copy each), time per
// record; and the armament plug-in's getWeaponIdFromActivationId and
// getActiveWeapon of a vehicle whose one weapon sits in slot 1 (slot 0 is
// empty, so the filled slots are searched), time per call.
//
// bench-links: AIKnowledge

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIKnowledge/AIInformationGrid.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/WorldWeapons.h"
#include "game/objects/vehicles/PlayerControlObject.h"

using namespace vorn::qz::ai;
namespace world = vorn::mox2::world;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;

namespace {

constexpr int kVehicles = 1000;
constexpr float kWorld = 4096.0f;

// The record pool, a clock, settings, grids and 1,000 armed vehicles with
// AI objects of side 1, each with a known record for side 2.
struct Fleet {
    Fleet()
    {
        settings.battleStrengths = 6;
        settings.strategicStrengths = 2;
        for (auto* p : std::initializer_list<AITemplatePlugIn*>{new AITemplateCover(), new AITemplatePhysical(),
                                                                new AITemplateMobile(), new AITemplateUnit(),
                                                                new AITemplateArmament(), new AITemplateControlInfo()})
            aiTemplate.addPlugIn(p);
        weaponTemplate.m_weaponActivate = vorn::mox2::io::PIMenuSelect2;
        for (int i = 0; i < kVehicles; ++i) {
            auto* v = new world::PlayerControlObject(vehicleTemplate);
            v->setAbsolutePosition(Vec3(static_cast<float>(i % 64) * 60.0f, 0, static_cast<float>(i / 64) * 60.0f));
            world::FireArms* gun = weapons.gun(30, 4);
            Weapon* w = weaponTemplate.createWeapon(true, gun);
            gun->setComponent(IID_IWeapon, w);
            w->release();
            v->addWeapon(gun);
            AIObject* ai = aiTemplate.createObject(1, v);
            v->setComponent(IID_IAIObject, ai);
            ai->release();
            ai->init();
            vehicles.push_back(v);
            known.push_back(static_cast<std::uint32_t>(ai->getInformation(2)));
            objects.push_back(ai);
        }
    }
    ~Fleet()
    {
        for (world::IObject* v : vehicles)
            v->release();
        vehicleTemplate->release();
    }

    knowledgetest::PoolScope pools;
    knowledgetest::FakeAITimer timer;
    knowledgetest::FakeAISettings settings;
    knowledgetest::FakeEnvironment environment;
    knowledgetest::SideGrids grids{environment, 32, Vec2(0, 0), Vec2(kWorld, kWorld)};
    knowledgetest::WorldWeapons weapons;
    WeaponTemplate weaponTemplate;
    AITemplate aiTemplate{"tank"};
    world::PlayerControlObjectTemplate* vehicleTemplate = new world::PlayerControlObjectTemplate();
    std::vector<world::IObject*> vehicles;
    std::vector<AIObject*> objects;
    std::vector<std::uint32_t> known;
};

void BM_RefreshKnownRecordsWithAllViews(benchmark::State& state)
{
    Fleet fleet;
    float time = 1.0f;
    for (auto _ : state) {
        time += 1.0f;
        for (std::uint32_t handle : fleet.known)
            resolveInformation(handle)->setTime(time);
    }
    // Seconds per record, shown with its prefix (n for ns).
    state.counters["per_record"] = benchmark::Counter(static_cast<double>(state.iterations()) * kVehicles,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RefreshKnownRecordsWithAllViews)->Unit(benchmark::kMicrosecond);

void BM_WeaponIdFromActivationId(benchmark::State& state)
{
    int input = 12;
    for (auto _ : state) {
        input = input == 56 ? 12 : input + 1;
        benchmark::DoNotOptimize(AIObjectArmament::getWeaponIdFromActivationId(input, input & 8));
    }
}
BENCHMARK(BM_WeaponIdFromActivationId);

void BM_ActiveWeaponOfAVehicle(benchmark::State& state)
{
    Fleet fleet;
    auto* armament = static_cast<AIObjectArmament*>(fleet.objects.front()->getPlugIn(AIOArmament));
    for (auto _ : state)
        benchmark::DoNotOptimize(armament->getActiveWeapon());
}
BENCHMARK(BM_ActiveWeaponOfAVehicle);

} // namespace
