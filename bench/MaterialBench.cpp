// The material table's damage modifier, the lookup every hit and contact
// makes, with 64 materials in 16 attack and 16 defence groups (all 256
// cells set), beside a flat 16 x 16 array indexed by the materials' groups;
// the six physical values of a contact;
// and one server tick of 500 armours (water level, damage timers, effects,
// collision list and last-hit memory) to compare with the 33.3 ms tick.
//
// bench-links: QZMaterialSystem objects world io core

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/world/objects/Object.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/QZMaterialSystem/Armor.h"
#include "game/QZMaterialSystem/MaterialManager.h"
#include "game/objects/services/IGame.h"
#include "game/objects/tests/NullGame.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

constexpr int kMaterials = 64;
constexpr int kGroups = 16;
constexpr int kPairs = 4096;
constexpr int kArmors = 500;
constexpr double kTickSeconds = 1.0 / 30.0;

struct Pair {
    std::uint32_t attacker, target;
};

std::vector<Pair> randomPairs()
{
    std::mt19937 random(7);
    // A few ids beyond the table fall back to material 0, as unknown
    // materials do in play.
    std::uniform_int_distribution<std::uint32_t> id(0, kMaterials + 3);
    std::vector<Pair> pairs(kPairs);
    for (Pair& p : pairs)
        p = {id(random), id(random)};
    return pairs;
}

void BM_MaterialTableDamageMod(benchmark::State& state)
{
    MaterialManager table;
    table.addRef();
    for (int m = 0; m < kMaterials; ++m) {
        table.setMaterial(static_cast<std::uint32_t>(m));
        table.getMaterialPtr()->m_attGroup = m % kGroups;
        table.getMaterialPtr()->m_defGroup = (m / 4) % kGroups;
    }
    for (int att = 0; att < kGroups; ++att) {
        table.setAttGroup(static_cast<std::uint32_t>(att));
        for (int def = 0; def < kGroups; ++def)
            table.setCell(static_cast<std::uint32_t>(def), 0.5f + static_cast<float>(att * kGroups + def) / 256.0f);
    }
    const std::vector<Pair> pairs = randomPairs();
    std::size_t i = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ & (kPairs - 1)];
        benchmark::DoNotOptimize(table.getDamageMod(p.attacker, p.target));
    }
}

// The six values of a contact between two materials (friction, elasticity
// and resistance of each side), as the collision response asks for them.
void BM_MaterialTableContactValues(benchmark::State& state)
{
    MaterialManager table;
    table.addRef();
    for (int m = 0; m < kMaterials; ++m) {
        table.setMaterial(static_cast<std::uint32_t>(m));
        table.getMaterialPtr()->m_friction = 0.5f + static_cast<float>(m) / 128.0f;
    }
    const std::vector<Pair> pairs = randomPairs();
    std::size_t i = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ & (kPairs - 1)];
        benchmark::DoNotOptimize(table.getFrictionForMaterial(p.attacker) + table.getFrictionForMaterial(p.target));
        benchmark::DoNotOptimize(table.getElasticityForMaterial(p.attacker) +
                                 table.getElasticityForMaterial(p.target));
        benchmark::DoNotOptimize(table.getResistanceForMaterial(p.attacker) +
                                 table.getResistanceForMaterial(p.target));
    }
}

// The same answers from arrays: each material's groups, then the matrix.
void BM_FlatArrayDamageMod(benchmark::State& state)
{
    int attGroup[kMaterials + 4], defGroup[kMaterials + 4];
    for (int m = 0; m < kMaterials + 4; ++m) {
        const int own = m < kMaterials ? m : 0;
        attGroup[m] = own % kGroups;
        defGroup[m] = (own / 4) % kGroups;
    }
    float matrix[kGroups][kGroups];
    for (int att = 0; att < kGroups; ++att)
        for (int def = 0; def < kGroups; ++def)
            matrix[att][def] = 0.5f + static_cast<float>(att * kGroups + def) / 256.0f;
    const std::vector<Pair> pairs = randomPairs();
    std::size_t i = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ & (kPairs - 1)];
        benchmark::DoNotOptimize(matrix[attGroup[p.attacker]][defGroup[p.target]]);
    }
}

class ServerGame : public RefCounted<gametest::NullGame, gametest::NullGameServer> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<ServerGame*>(this);
        if (iid == vorn::qz::IID_IGameServer)
            return static_cast<vorn::qz::IGameServer*>(self);
        return iid == IID_IBase || iid == vorn::qz::IID_IGame ? static_cast<vorn::qz::IGame*>(self) : nullptr;
    }
};

// One tick of 500 armoured objects: half of them in water with water
// damage on, every tenth critically damaged, all with recent collisions.
void BM_ArmorUpdate500(benchmark::State& state)
{
    static const bool pool = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        Armor::initMemory();
        return true;
    }();
    (void)pool;
    worldtest::FakeTerrain terrain(0.0f);
    terrain.water = 1.0f;
    auto* game = new ServerGame();
    vorn::qz::game = game;
    std::vector<Object*> objects;
    std::vector<Armor*> armors;
    const DamageEffectMap noEffects;
    for (int i = 0; i < kArmors; ++i) {
        auto* object = new Object(nullptr);
        object->setAbsolutePosition(Vec3(static_cast<float>(i), i % 2 ? 0.0f : 5.0f, 0.0f));
        auto* armor = new Armor(noEffects);
        armor->init(object);
        armor->setMaxHitPoints(100.0f);
        armor->setHitPoints(1e9f);
        armor->setDamageFromWater(true);
        armor->setWaterDamageDelay(3.0f);
        armor->setCriticalDamage(i % 10 == 0 ? 2e9f : 0.0f);
        for (int c = 0; c < 4; ++c)
            armor->addColObject(objects.empty() ? object : objects.back());
        objects.push_back(object);
        armors.push_back(armor);
    }
    for (auto _ : state) {
        for (Armor* armor : armors)
            benchmark::DoNotOptimize(armor->update(static_cast<float>(kTickSeconds)));
    }
    state.counters["armours"] = kArmors;
    for (Armor* armor : armors)
        armor->release();
    for (Object* object : objects)
        object->release();
    vorn::qz::game = nullptr;
    game->release();
}

} // namespace

BENCHMARK(BM_MaterialTableDamageMod);
BENCHMARK(BM_FlatArrayDamageMod);
BENCHMARK(BM_MaterialTableContactValues);
BENCHMARK(BM_ArmorUpdate500)->Unit(benchmark::kMicrosecond);
