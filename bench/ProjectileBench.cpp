// bench-links: objects BoneAnimation WorldObjTemplBase world GeomCollision geometry io core
// One server frame of projectile updates: 500 proximity-fused projectiles
// among 200 armoured objects in the object grid, each fuse querying the
// grid within its radius, against 500 projectiles without fuses. Then the
// fire manager's tick with 100 flames, and 50 cluster trails burning along
// their damage positions, among 500 objects. A server tick lasts 33.3 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/math/Random.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/tests/ArmorDouble.h"
#include "engine/world/tests/BoxGeometry.h"
#include "engine/world/tests/MaterialTableDouble.h"
#include "game/objects/tests/NullGame.h"
#include "game/objects/weapons/ClusterProjectile.h"
#include "game/objects/weapons/FireManager.h"
#include "game/objects/weapons/Projectile.h"

using namespace vorn;
using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

constexpr float kTick = 1.0f / 30.0f;
// Objects, projectiles and flames are scattered with x and z between minus and plus this value.
constexpr float kHalfArea = 100.0f;

// Lives by value inside ServerGame, so the reference counting does nothing: release must never
// delete it. giveDamage applies no damage to the object; it only adds up the amounts and the
// calls.
class QuietServer : public gametest::NullGameServer {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    bool giveDamage(IObject*, float damage, int, int, int, Vec3, int, bool, bool) override
    {
        total += damage;
        ++calls;
        return true;
    }
    double total = 0.0;
    long calls = 0;
};

class ServerGame : public gametest::NullGame {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    // Answers for the game server interface alone and gives null for any other id. The cast is
    // needed because this method is const while the server it hands out is not.
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == qz::IID_IGameServer ? static_cast<qz::IGameServer*>(const_cast<QuietServer*>(&server)) : nullptr;
    }
    QuietServer server;
};

class UnitMaterials : public worldtest::NullMaterialTable {
public:
    // A factor of 1 for every pair of materials, so the material table neither raises nor lowers
    // damage.
    float getDamageMod(std::uint32_t, std::uint32_t) override { return 1.0f; }
};

// A world with a 200 x 200 m grid, a server game and a material table.
struct World {
    World()
    {
        // The class registration is process-wide, while a World is built anew at each run of a
        // benchmark function. The static initialiser makes it happen once, at the first World.
        static bool classes = [] {
            classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
            classManager->registerServer(new Module());
            auto* module = new ObjectModule();
            classManager->registerServer(module);
            module->init();
            Projectile::initMemory();
            return true;
        }();
        (void)classes;
        manager = new ObjectManager();
        objectManager = manager;
        // The grid reaches from -128 to 128 on both axes, 28 past the placement area, so an object
        // placed right at the edge still lies inside it.
        manager->initGrid(Vec2(-kHalfArea - 28, -kHalfArea - 28), Vec2(kHalfArea + 28, kHalfArea + 28), 0, Vec3());
        qz::game = &game;
        materialManager = &materials;
        // A fixed seed gives each World the same random sequence, which keeps runs comparable.
        Rand.mState = 4711;
    }
    ~World()
    {
        // The fire manager is a global that outlives this World, so its flames must be dropped
        // here or the next run would start with them. The objects go next, while the game, the
        // material table and the object manager are still set.
        fireManager.clear();
        for (IObject* o : owned)
            o->release();
        // Both globals point at members of this World and must not outlast it. For the same reason
        // only one World may exist at a time.
        qz::game = nullptr;
        materialManager = nullptr;
        manager->release();
        objectManager = nullptr;
    }
    // n armoured, slowly moving objects of mass 5000 spread over the area.
    void placeTargets(int n)
    {
        targetTemplate.setHasMobilePhysics(true);
        targetTemplate.setMass(5000.0f);
        // Seeded apart from the projectiles' generator, so both projectile benchmarks get the same
        // targets in the same places.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(-kHalfArea, kHalfArea);
        for (int i = 0; i < n; ++i) {
            auto* o = new SimpleObject(&targetTemplate);
            auto* geometry = new worldtest::BoxGeometry(2.0f);
            o->setComponent(geom::IID_IGeometry, geometry);
            geometry->release();
            auto* armor = new worldtest::BasicArmor();
            o->setComponent(IID_IArmor, armor);
            armor->release();
            o->updateFlags(OF_VISIBLE | OF_HAS_COLLISION | OF_DYNAMIC, 0);
            o->updateFlags(OF_IN_GRID, 0);
            o->setAbsolutePosition(Vec3(coordinate(random), 2.0f, coordinate(random)));
            // Too slow for a fuse: every fuse tests, none goes off.
            o->m_physicsNode->setPositionalSpeed(Vec3(0.2f, 0.0f, 0.0f));
            owned.push_back(o);
        }
        // Run once, after every target has its flags and its final position.
        manager->updateObjectsInGrid();
    }

    ObjectManager* manager = nullptr;
    ServerGame game;
    UnitMaterials materials;
    // As a member it is destroyed only after the destructor's body has released the objects built
    // from it.
    SimpleObjectTemplate targetTemplate;
    // One reference per entry, given up in the destructor; whoever adds an object must not release
    // it too.
    std::vector<IObject*> owned;
};

void projectileFrame(benchmark::State& state, bool fused)
{
    // The template outlives the world, which releases the projectiles.
    ProjectileTemplate shell;
    World world;
    world.placeTargets(200);
    shell.setTimeToLive({CRDNone, 1000.0f, 0.0f, false});
    shell.setMass(10.0f);
    // The one difference between the two projectile benchmarks, so the gap between their times is
    // the cost of the fuses.
    if (fused)
        shell.setExplodeNearEnemyDistance(6.0f);
    std::vector<Projectile*> shots;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-kHalfArea, kHalfArea);
    for (int i = 0; i < 500; ++i) {
        auto* p = static_cast<Projectile*>(shell.createObject());
        p->init();
        p->activate();
        p->setAbsolutePosition(Vec3(coordinate(random), 3.0f, coordinate(random)));
        shots.push_back(p);
        world.owned.push_back(p);
    }
    // Only the projectiles' own update is called, not the object manager's, so the targets stay
    // where they were placed and their updates are not in the time.
    for (auto _ : state)
        for (Projectile* p : shots)
            p->handleUpdate(kTick, 3);
    // Checked outside the timed loop. A single detonated projectile marks the run as failed,
    // because its later updates would no longer measure a waiting fuse.
    for (Projectile* p : shots)
        if (p->isDetonated())
            state.SkipWithError("a fuse went off");
    state.SetItemsProcessed(state.iterations() * 500);
}

void fusedProjectiles(benchmark::State& state)
{
    projectileFrame(state, true);
}
void plainProjectiles(benchmark::State& state)
{
    projectileFrame(state, false);
}

// One second of ticks (30) of the fire manager with 100 flames and 50 cluster
// trails with full damage buffers, among 500 objects; reported per tick.
void firesAndTrails(benchmark::State& state)
{
    // Declared before the world because locals are destroyed in reverse order: the trails are
    // released while their template still exists.
    ClusterProjectileTemplate flame;
    World world;
    world.placeTargets(500);
    std::mt19937 random(13);
    std::uniform_real_distribution<float> coordinate(-kHalfArea, kHalfArea);
    for (int i = 0; i < 100; ++i)
        fireManager.addToFireManager(Vec3(coordinate(random), 2.0f, coordinate(random)), 5.0f, 1.0e9f, 1, 1, 10.0f, 1,
                                     1, nullptr);

    flame.setTimeToLive({CRDNone, 1000.0f, 0.0f, false});
    flame.setIsce(true);
    flame.setCEDamage(true);
    flame.setCEframedamage(10.0f);
    flame.setEffectSeperation(0.5f);
    flame.setCEeffectRadius(3.0f);
    std::vector<ClusterProjectile*> trails;
    for (int i = 0; i < 50; ++i) {
        auto* p = static_cast<ClusterProjectile*>(flame.createObject());
        p->init();
        p->activate();
        const Vec3 start(coordinate(random), 2.0f, coordinate(random));
        // Eleven positions one metre apart along x: a start at x = 20 gives 20 to 30. Even a start
        // at 100 ends at 110, inside the grid's 128.
        for (int k = 0; k < 11; ++k)
            p->addToCEDamagePos(start + Vec3(static_cast<float>(k), 0.0f, 0.0f));
        p->setAbsolutePosition(start);
        trails.push_back(p);
        world.owned.push_back(p);
    }
    for (auto _ : state) {
        for (int tick = 0; tick < 30; ++tick) {
            clustProjDebugMan.tick(kTick);
            fireManager.tick(kTick);
            // The effect step is called directly, without handleUpdate, so the rest of a
            // projectile's update is left out of the time.
            for (ClusterProjectile* p : trails)
                p->play_ce_effect(kTick);
        }
    }
    benchmark::DoNotOptimize(world.game.server.total);
    // An iteration is 30 ticks, so the items rate is in ticks while the printed time covers all
    // 30.
    state.SetItemsProcessed(state.iterations() * 30);
}

} // namespace

BENCHMARK(fusedProjectiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainProjectiles)->Unit(benchmark::kMicrosecond);
// The time shown is for a whole second of ticks: compare it with 1000000 microseconds, and the two
// above with 33300.
BENCHMARK(firesAndTrails)->Unit(benchmark::kMicrosecond);
