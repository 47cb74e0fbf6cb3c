// Cluster projectiles and flames: template defaults and scale effects, the
// fire duration marker, flames that merge, burn once a second and spread onto
// moving vehicles, splitting (symmetrical and drawn), the first collision,
// hard collisions, the effect trail and its bounded buffers, and a weapon
// that is gone.
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "ProjectileTestSupport.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/tests/PhysicsFakes.h"

namespace projectiletest {
namespace {

// Records the effects the objects play.
class EffectRecorder : public IObjectGame {
public:
    // The answers are fixed: not an AI level, and a server. The damage and destroy calls do
    // nothing, so these tests read damage from the game double's server instead.
    bool getIsAiLevel() override { return false; }
    bool isGameServer() override { return true; }
    void giveDamage(IObject*, double, int, int, int, const Vec3&, int, bool, bool) override {}
    void destroyObject(IObject*) override {}
    void handleCollision(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void handleCollisionForProjectile(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void playEffect(const Vec3& position, const IObjectTemplate* effect, const Vec3&) override
    {
        // Only the template's address is kept, so tests compare it with the pointer the registry
        // gave them.
        played.emplace_back(position, effect);
    }
    std::vector<IObject*>& spawnMultipleObjects(const IObjectTemplate*, int) override { return none; }
    IObject* spawnObject(const IObjectTemplate*, const Vec3&, const Vec3&) override { return nullptr; }

    std::vector<std::pair<Vec3, const IObjectTemplate*>> played;
    // spawnMultipleObjects returns a reference, so the empty answer has to be a member that
    // outlives the call.
    std::vector<IObject*> none;
};

class ClusterTest : public ProjectileTest {
protected:
    void SetUp() override
    {
        ProjectileTest::SetUp();
        // The pointer is saved after the base SetUp has run, so whatever that step left there is
        // what TearDown puts back. The swap must be undone because effects is a member and dies
        // with the fixture.
        m_savedObjectGame = objectGame;
        objectGame = &effects;
    }
    void TearDown() override
    {
        objectGame = m_savedObjectGame;
        ProjectileTest::TearDown();
    }
    // A named effect template in the registry.
    const IObjectTemplate* effect(const std::string& name)
    {
        auto* t = new KindTemplate();
        t->setName(name);
        // The creator's reference is dropped before the lookup, so the returned pointer is
        // borrowed from the registry and callers must not release it.
        t->release();
        return objectTemplateManager->getTemplate(name);
    }
    ClusterProjectileTemplate* clusterTemplate()
    {
        auto* t = makeTemplate<ClusterProjectileTemplate>();
        // With CRDNone the first number is the value itself, here a plain 5. That is far longer
        // than the 0.03 updates of these tests, so a projectile that ends was ended by something
        // else.
        t->setTimeToLive({CRDNone, 5.0f, 0.0f, false});
        return t;
    }
    // A networked cluster projectile fired by weapon, in play.
    ClusterProjectile* fire(const ClusterProjectileTemplate* t, float generation, IProjectileWeapon* by)
    {
        // Everything is set before activate because activation reads it: the weapon decides
        // whether the trail may start, and the generation decides whether the projectile is shown.
        // A null weapon is allowed and has its own test.
        auto* p = make<ClusterProjectile>(t);
        auto* part = new playertest::FakeNetworkablePart();
        p->setComponent(io::IID_INetworkable, static_cast<NetworkableBase*>(part));
        // The projectile holds the part as its component from here on, so the local reference is
        // given up.
        part->release();
        p->setWeapon(by);
        p->setGeneration(generation);
        p->setGenerator(&generator);
        p->activate();
        return p;
    }

    EffectRecorder effects;
    WeaponDouble weapon;
    Random generator;

private:
    IObjectGame* m_savedObjectGame = nullptr;
};

TEST_F(ClusterTest, TemplateDefaultsAndAlignedScaleEffects)
{
    auto* t = makeTemplate<ClusterProjectileTemplate>();
    EXPECT_EQ(t->getClassID(), 38073u);
    EXPECT_EQ(t->queryImplementation(38073), t);
    // Two ids with their last digits swapped, 38073 and 38037, must both answer the same object.
    // The first is the one getClassID reports.
    EXPECT_EQ(t->queryImplementation(38037), t);
    EXPECT_TRUE(t->getFlameGround());
    EXPECT_EQ(t->getMaxTimeToEffect(), 10.0f);
    EXPECT_EQ(t->getDistanceLimit9(), 100.0f);
    EXPECT_STREQ(ClusterProjectileTemplate::kDistanceLimitName, "9DistanceLimit");
    EXPECT_EQ(t->getCEBufferSize(), 10);
    EXPECT_EQ(t->getMaxClusterNum(), 14);
    EXPECT_EQ(t->getStickModifier(), 1.0f);
    EXPECT_EQ(t->getSpeedmodifier(), 1.0f);
    EXPECT_EQ(t->getClusterChildNum().m_kind, CRDNone);
    EXPECT_EQ(t->getClusterChildNum().m_a, 1.0f);
    EXPECT_EQ(t->getFireDuration(), 0.0f);
    EXPECT_EQ(t->getHardColDotLimit(), 0.0f);
    EXPECT_TRUE(t->getFlags() & 0x2);

    const IObjectTemplate* small = effect("fx_small");
    const IObjectTemplate* large = effect("fx_large");
    t->addScaleEffectTemplate("fx_small", 50.0f, 1.0f, 0.5f);
    // This name is never registered. Three entries go in and two come out, and the second must
    // carry 0, 3 and 1.5 from fx_large rather than 20, 2 and 1 from the entry that dropped out.
    t->addScaleEffectTemplate("fx_missing", 20.0f, 2.0f, 1.0f);
    t->addScaleEffectTemplate("fx_large", 0.0f, 3.0f, 1.5f);
    auto* p = make<ClusterProjectile>(t);
    const auto& resolved = t->getScaleEffects();
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved[0].effect, small);
    EXPECT_EQ(resolved[1].effect, large);
    EXPECT_EQ(resolved[1].distance, 0.0f);
    EXPECT_EQ(resolved[1].radius, 3.0f) << "an unknown name takes its own values with it";
    EXPECT_EQ(resolved[1].spacing, 1.5f);

    // The first threshold below the distance travelled from the spawn point.
    p->setSpawnPosition(Vec3());
    // The thresholds are 50 and 0, searched in the order they were added. A distance of 60 passes
    // 50 and gives index 0, 30 passes only 0 and gives index 1. The comparison is strict, so a
    // distance of 0 passes neither and gives -1.
    EXPECT_EQ(p->getEffectIndexBasedOnDist(Vec3(60, 0, 0)), 0);
    EXPECT_EQ(p->getEffectIndexBasedOnDist(Vec3(30, 0, 0)), 1);
    EXPECT_EQ(p->getEffectIndexBasedOnDist(Vec3()), -1);
}

TEST_F(ClusterTest, TheMaterialMarkerSelectsTheAlternativeFireDuration)
{
    struct Case {
        float modifier;
        float duration;
    };
    // The marker is the fraction .00123, whatever the whole part is. 2.00123 and 0.00123 select
    // the alternative 9, while 2.0012 and 2.0 keep the normal 4.
    const Case cases[] = {{2.00123f, 9.0f}, {2.0012f, 4.0f}, {2.0f, 4.0f}, {0.00123f, 9.0f}};
    for (const Case& c : cases) {
        // Each case burns at the same point (4, 0, 4). Without the clear, the new fire would lie
        // within the merge radius of the previous case's flame and not be one of its own.
        fireManager.clear();
        // The key is the projectile's material followed by the material it hits, the same 6 and 8
        // that are passed to handleCollision below.
        materials.modifiers[{6, 8}] = c.modifier;
        auto* t = clusterTemplate();
        t->setMaterial(6);
        t->setFireStarter(true);
        t->setFireRadius(2.5f);
        t->setFireDuration(4.0f);
        t->setFireDurationAlt(9.0f);
        t->setFireFrameDamage(3.0f);
        auto* p = fire(t, 1.0f, &weapon);
        p->setTeam(2);
        p->setOwner(5);
        p->setFiringTemplateId(31);
        p->setAbsolutePosition(Vec3(4, 0, 4));
        // A null object stands for the ground. The speed points down against an upward normal, and
        // the last two numbers are the projectile's own material and the one hit, which end up in
        // flame.material and getGroundEffectMaterial.
        p->handleCollision(nullptr, Vec3(0, -5, 0), Vec3(0, 1, 0), Vec3(), 6, 8);
        ASSERT_EQ(fireManager.getFlames().size(), 1u) << c.modifier;
        const FireManager::Flame& flame = *fireManager.getFlames()[0];
        EXPECT_EQ(flame.remainingTime, c.duration) << c.modifier;
        EXPECT_EQ(flame.radius, 2.5f);
        EXPECT_EQ(flame.position, Vec3(4, 0, 4));
        EXPECT_EQ(flame.team, 2);
        EXPECT_EQ(flame.owner, 5);
        EXPECT_EQ(flame.firingTemplateId, 31);
        EXPECT_EQ(flame.material, 6);
        EXPECT_EQ(flame.weapon, nullptr) << "not sticky";
        EXPECT_EQ(p->getGroundEffectMaterial(), 8);
    }
    EXPECT_TRUE(hasFireMarker(2.00123f));
    EXPECT_FALSE(hasFireMarker(2.0012f));
}

TEST_F(ClusterTest, FiresCloserThanTheMergeRadiusBecomeOneFlame)
{
    fireManager.addToFireManager(Vec3(), 1.0f, 5.0f, 1, 1, 1.0f, 1, 1, nullptr);
    // At 0.2 from the first fire this one is absorbed: the flame takes over the remaining time of
    // 7 but stays at the origin, so a row of close fires does not drag it along.
    fireManager.addToFireManager(Vec3(0.2f, 0, 0), 1.0f, 7.0f, 1, 1, 1.0f, 1, 1, nullptr);
    ASSERT_EQ(fireManager.getFlames().size(), 1u);
    EXPECT_EQ(fireManager.getFlames()[0]->remainingTime, 7.0f);
    EXPECT_EQ(fireManager.getFlames()[0]->position, Vec3());
    // This point is 0.5 from the surviving flame and 0.3 from the fire that was absorbed, beyond
    // the merge radius by either measure.
    fireManager.addToFireManager(Vec3(0.5f, 0, 0), 1.0f, 2.0f, 1, 1, 1.0f, 1, 1, nullptr);
    EXPECT_EQ(fireManager.getFlames().size(), 2u) << "0.3 from the last flame is a new flame";
}

TEST_F(ClusterTest, AFlameHurtsOncePerSecondByItsFrameDamageTimesTheFrameTime)
{
    auto* burning = makeTemplate<ClusterProjectileTemplate>();
    Target* soldier = place(Vec3(1, 0, 0), 80.0f);
    Target* far = place(Vec3(9, 0, 0), 80.0f);
    // The projectile is put into the grid's list by hand, so the search for victims meets one and
    // has to pass over it.
    grid->listed.push_back(make<ClusterProjectile>(burning));
    (void)far;
    fireManager.addToFireManager(Vec3(), 3.0f, 1.5f, 2, 7, 10.0f, 44, 6, nullptr);

    // Two ticks bring the flame to 0.8 s, short of its first full second. The third reaches 1.2 s
    // and hurts once, by 10 x 0.4 = 4: the amount uses the length of that tick, not the whole
    // second. The fourth makes 1.6 s, past the lifetime of 1.5.
    fireManager.tick(0.4f);
    fireManager.tick(0.4f);
    EXPECT_TRUE(game.server.damages.empty());
    fireManager.tick(0.4f);
    ASSERT_EQ(game.server.damages.size(), 1u) << "only the object in the radius, not the cluster projectile";
    const Damage& d = game.server.damages[0];
    EXPECT_EQ(d.object, soldier);
    EXPECT_FLOAT_EQ(d.amount, 10.0f * 0.4f);
    EXPECT_EQ(d.attacker, 7);
    EXPECT_EQ(d.team, 2);
    EXPECT_EQ(d.weapon, 44);
    EXPECT_EQ(d.position, Vec3());
    fireManager.tick(0.4f);
    EXPECT_TRUE(fireManager.getFlames().empty()) << "burnt out after 1.5 s";

    // Away from the server the flames neither age nor hurt.
    game.isServer = false;
    fireManager.addToFireManager(Vec3(), 3.0f, 1.0f, 2, 7, 10.0f, 44, 6, nullptr);
    // Five ticks add up to 2 s, twice the lifetime given here, so the flame would be gone if it
    // aged.
    for (int i = 0; i < 5; ++i)
        fireManager.tick(0.4f);
    EXPECT_EQ(fireManager.getFlames().size(), 1u);
    EXPECT_EQ(game.server.damages.size(), 1u);
}

TEST_F(ClusterTest, AStickyFlameSpreadsOntoMovingVehiclesWhileItsWeaponLives)
{
    auto* flameTemplate = clusterTemplate();
    flameTemplate->setIsSticky(true);
    auto* flame = fire(flameTemplate, 0.0f, &weapon);
    // The weapon double hands out this projectile when the fire manager asks for a new flame,
    // which lets the test check how it was attached.
    weapon.flame = flame;

    // Gives an object a collision geometry. The object keeps the shape alive after the release, so
    // the returned pointer is valid only while the object holds it.
    auto shaped = [&](Target* o) {
        auto* shape = new physicstest::FakeShape(Vec3(1, 1, 2), 3.0f);
        o->setComponent(geom::IID_IGeometry, static_cast<geom::IGeometry*>(shape));
        shape->release();
        return shape;
    };
    // Each of the first three objects fails one condition: parked does not move, bare has no
    // geometry, and crate is not a player-control object. All lie 1 m from the flame, within its
    // radius of 3, so distance excludes none of them.
    Target* parked = place(Vec3(1, 0, 0), 5000.0f, CID_SimpleObjectTemplate, true);
    shaped(parked);
    Target* bare = place(Vec3(0, 0, 1), 5000.0f, CID_SimpleObjectTemplate, true);
    bare->m_physicsNode->setPositionalSpeed(Vec3(2, 0, 0));
    Target* crate = place(Vec3(-1, 0, 0), 5000.0f);
    shaped(crate);
    crate->m_physicsNode->setPositionalSpeed(Vec3(2, 0, 0));
    Target* truck = place(Vec3(0, 0, -1), 5000.0f, CID_SimpleObjectTemplate, true);
    auto* shape = shaped(truck);
    auto* part = new playertest::FakeNetworkablePart();
    part->m_networkId = 77;
    truck->setComponent(io::IID_INetworkable, static_cast<NetworkableBase*>(part));
    part->release();
    truck->m_physicsNode->setPositionalSpeed(Vec3(1, 0, 0));

    fireManager.addToFireManager(Vec3(), 3.0f, 10.0f, 1, 1, 1.0f, 1, 1, &weapon);
    // The copy of the global generator foretells the vertex the tick will draw. It must be taken
    // right before the tick, and nothing else may draw from Rand in between. The product is
    // truncated, so a uniform value of 0.5 gives 3.5 and index 3.
    Random copy = Rand;
    const auto index = static_cast<unsigned>(7.0f * uniformFromRaw(copy.getRaw()));
    fireManager.tick(1.0f);
    // Only the moving player-control object with a collision geometry.
    ASSERT_EQ(weapon.flameRequests.size(), 1u);
    const Vec3 vertex = shape->vertices[index].position;
    // The request is in world space, the truck's position plus the vertex, while the stuck flame
    // stores the bare vertex as its offset from the truck.
    EXPECT_EQ(weapon.flameRequests[0].first, Vec3(0, 0, -1) + vertex);
    EXPECT_EQ(weapon.flameRequests[0].second, 3.0f);
    EXPECT_TRUE(flame->isStuck());
    EXPECT_EQ(flame->m_parent, truck);
    EXPECT_EQ(flame->getStickTransformation().getPosition(), vertex) << "relative to the networked truck";
    EXPECT_EQ(flame->getStuckToObjectId(), 77);

    // A weapon that has gone leaves its flames burning without spreading.
    flame->resetProjectile();
    // Both ticks together use 2 s of the flame's 10, so it must still be listed. The truck also
    // still moves within reach, so an unchanged request count can only come from the forgotten
    // weapon.
    fireManager.forgetWeapon(&weapon);
    fireManager.tick(1.0f);
    EXPECT_EQ(weapon.flameRequests.size(), 1u);
    EXPECT_EQ(fireManager.getFlames().size(), 1u);
}

TEST_F(ClusterTest, SplittingMakesMirroredPairsOrADrawnNumberOfChildren)
{
    auto* pair = clusterTemplate();
    pair->setIscluster(true);
    pair->setIsSymmetrical(true);
    auto* p = fire(pair, 1.0f, &weapon);
    p->setEffectRadius(2.0f);
    p->fire_cluster();
    // A symmetrical split gives two children, the second mirrored. Each has one generation less
    // than its parent, 1 to 0, and inherits the effect radius.
    ASSERT_EQ(weapon.shots.size(), 2u);
    for (const ClusterShot& shot : weapon.shots) {
        EXPECT_EQ(shot.generation, 0.0f);
        EXPECT_TRUE(shot.first);
        EXPECT_EQ(shot.effectRadius, 2.0f);
    }
    EXPECT_FALSE(weapon.shots[0].mirror);
    EXPECT_TRUE(weapon.shots[1].mirror);
    // A child of generation 0 never splits.
    weapon.shots.clear();
    fire(pair, 0.0f, &weapon)->fire_cluster();
    EXPECT_TRUE(weapon.shots.empty());

    struct Case {
        float count, generation;
        std::size_t shots;
        float childGeneration;
    };
    // Both numbers are cut to whole ones. A count of 2.7 gives 2 children, and generation 3.6
    // becomes 3 and then 2 for the child. Counts below 1, negative ones included, give none, so
    // the child generation in the last two rows is never compared.
    const Case cases[] = {{2.7f, 3.6f, 2, 2.0f}, {1.0f, 1.0f, 1, 0.0f}, {0.9f, 2.0f, 0, 0.0f}, {-3.0f, 2.0f, 0, 0.0f}};
    for (const Case& c : cases) {
        weapon.shots.clear();
        auto* drawn = clusterTemplate();
        drawn->setIscluster(true);
        drawn->setClusterChildNum({CRDNone, c.count, 0.0f, false});
        fire(drawn, c.generation, &weapon)->fire_cluster();
        ASSERT_EQ(weapon.shots.size(), c.shots) << c.count;
        for (const ClusterShot& shot : weapon.shots) {
            EXPECT_EQ(shot.generation, c.childGeneration);
            EXPECT_FALSE(shot.first);
            EXPECT_FALSE(shot.mirror);
        }
    }
    // Not a cluster template, or no weapon: nothing.
    weapon.shots.clear();
    fire(clusterTemplate(), 2.0f, &weapon)->fire_cluster();
    // The pair template at generation 2 would split if it had a weapon, so the null weapon alone
    // is what stops it.
    fire(pair, 2.0f, nullptr)->fire_cluster();
    EXPECT_TRUE(weapon.shots.empty());
}

TEST_F(ClusterTest, FirstCollisionAndHardCollisions)
{
    auto* t = clusterTemplate();
    t->setIscluster(true);
    t->setIsSymmetrical(true);
    t->setIsce(true);
    t->setClusterAfterFirstCol(true);
    t->setCEOnCollission(true);
    t->setDieAfterColl(false);
    // A collision is hard when the cosine between speed and normal is below this limit. A speed of
    // (0, 5, 0) along the normal gives 1 and is soft, (0, -5, 0) gives -1 and is hard. The speed
    // must also reach the minimum of 3, which (0, -2, 0) does not.
    t->setHardColDotLimit(0.5f);
    t->setHardColSpeedMinMagnitude(3.0f);
    t->setFirstCollisionEffect("fx_first");
    const IObjectTemplate* first = effect("fx_first");

    auto* p = fire(t, 1.0f, &weapon);
    EXPECT_TRUE(p->getVisibility());
    EXPECT_FALSE(p->getHasTrail()) << "no trail before the first collision";
    p->setAbsolutePosition(Vec3(10, 0, 0));
    // Soft: the speed runs along the normal.
    p->handleCollision(nullptr, Vec3(0, 5, 0), Vec3(0, 1, 0), Vec3(), 0, 4);
    EXPECT_TRUE(p->getHasTrail());
    EXPECT_TRUE(weapon.firstCollision);
    EXPECT_EQ(weapon.point, Vec3(10, 0, 0));
    // The first collision moves the spawn position to the point of impact, so distances travelled
    // are measured from there afterwards.
    EXPECT_EQ(p->getSpawnPosition(), Vec3(10, 0, 0));
    EXPECT_FALSE(p->getVisibility());
    EXPECT_FALSE(p->m_flags & OF_VISIBLE);
    ASSERT_EQ(effects.played.size(), 1u);
    EXPECT_EQ(effects.played[0].second, first);
    EXPECT_TRUE(weapon.shots.empty());
    EXPECT_TRUE(p->isActive());

    // Hard and fast splits and ends; too slow does not.
    p->handleCollision(nullptr, Vec3(0, -2, 0), Vec3(0, 1, 0), Vec3(), 0, 4);
    EXPECT_TRUE(weapon.shots.empty());
    p->handleCollision(nullptr, Vec3(0, -5, 0), Vec3(0, 1, 0), Vec3(), 0, 4);
    EXPECT_EQ(weapon.shots.size(), 2u);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getCEIndex(), 0);

    // A positive split delay keeps a child from splitting on hard hits.
    weapon.shots.clear();
    // The template is shared with the projectile above and changes only now, after that one has
    // ended. The hit that follows is the same one that split it, so the delay makes the
    // difference.
    t->setTimeToSpawn(0.5f);
    // Activation compares the projectile's generation with this one. The child has generation 1
    // against 2, so it does not count as the weapon's first shot.
    weapon.startingGeneration = 2.0f;
    auto* child = fire(t, 1.0f, &weapon);
    child->setSpawnDelay(0.5f);
    EXPECT_FALSE(child->getVisibility()) << "a later generation is not first shown";
    child->handleCollision(nullptr, Vec3(0, -5, 0), Vec3(0, 1, 0), Vec3(), 0, 4);
    EXPECT_TRUE(weapon.shots.empty());
}

TEST_F(ClusterTest, WaterEndsItAndPassThroughCountsOnlyListedMaterials)
{
    auto* t = clusterTemplate();
    t->setPassThrough(true);
    // No cosine is below -1, so a limit of -2 turns hard collisions off and leaves the material
    // rules to decide alone.
    t->setHardColDotLimit(-2.0f);
    t->addToColMatList(12);
    t->setDieAfterColl(false);
    Target* wall = place(Vec3(), 5000.0f);
    auto* p = fire(t, 1.0f, &weapon);
    // The two hits on the wall differ only in the last argument: material 3 is not listed and does
    // not count, 12 is listed and does. Neither ends the projectile.
    EXPECT_FALSE(p->handleCollision(wall, Vec3(0, 0, 5), Vec3(0, 0, -1), Vec3(), 0, 3));
    EXPECT_TRUE(p->handleCollision(wall, Vec3(0, 0, 5), Vec3(0, 0, -1), Vec3(), 0, 12));
    EXPECT_TRUE(p->isActive());
    // Material 1 is the water case. It ends the projectile although setDieAfterColl is false, and
    // still reports that the collision does not count.
    EXPECT_FALSE(p->handleCollision(nullptr, Vec3(0, -5, 0), Vec3(0, 1, 0), Vec3(), 0, 1));
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getCEIndex(), 0);

    // Without flameGround the ground does not count at all.
    auto* air = clusterTemplate();
    air->setFlameGround(false);
    auto* q = fire(air, 1.0f, &weapon);
    EXPECT_FALSE(q->handleCollision(nullptr, Vec3(0, -5, 0), Vec3(0, 1, 0), Vec3(), 0, 4));
    EXPECT_TRUE(q->isActive());
}

TEST_F(ClusterTest, WithoutAWeaponActivationKeepsTheMarkAndTheTrail)
{
    auto* t = clusterTemplate();
    t->setIsce(true);
    t->setClusterAfterFirstCol(true);
    auto* p = fire(t, 1.0f, nullptr);
    // With a weapon, setClusterAfterFirstCol would hold the trail back until the first collision.
    // There is no weapon to ask here, so the trail stays on.
    EXPECT_TRUE(p->getHasTrail());
    EXPECT_FALSE(p->getVisibility());
    // Nor can it be off limits or split by distance.
    t->setDistanceClustering(true);
    // At 500 the projectile is well past the default distance limit of 100, yet it stays active
    // because both distance checks need the weapon.
    p->setAbsolutePosition(Vec3(500, 0, 0));
    p->handleUpdate(0.03f, 3);
    EXPECT_TRUE(p->isActive());
}

TEST_F(ClusterTest, OffLimitsAndDistanceClusteringEndTheProjectile)
{
    auto* t = clusterTemplate();
    t->setIscluster(true);
    t->setIsSymmetrical(true);
    t->setDistanceClustering(true);
    t->setSpawnDistance(20.0f);

    auto* p = fire(t, 1.0f, &weapon);
    p->setSpawnPosition(Vec3());
    // 19 is short of the spawn distance of 20 and 21 is beyond it, so only the second update
    // splits and ends the projectile.
    p->setAbsolutePosition(Vec3(19, 0, 0));
    p->handleUpdate(0.03f, 3);
    EXPECT_TRUE(p->isActive());
    p->setAbsolutePosition(Vec3(21, 0, 0));
    p->handleUpdate(0.03f, 3);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(weapon.shots.size(), 2u);
    EXPECT_EQ(p->getCEIndex(), 0);

    weapon.shots.clear();
    weapon.setFirstCollisionPoint(Vec3(0, 0, 0));
    auto* q = fire(t, 1.0f, &weapon);
    // The two distances have different origins. At x = 101 the projectile is only 6 from its spawn
    // position, too near to split, but 101 from the weapon's first collision point, beyond the
    // limit of 100.
    q->setSpawnPosition(Vec3(95, 0, 0));
    q->setAbsolutePosition(Vec3(101, 0, 0));
    q->handleUpdate(0.03f, 3);
    EXPECT_FALSE(q->isActive());
    EXPECT_TRUE(weapon.shots.empty()) << "off limits ends without children";
}

TEST_F(ClusterTest, TheTrailKeepsBoundedBuffersAndAlwaysFinishesItsPass)
{
    effect("fx_trail");
    struct Case {
        float separation;
        std::size_t effectsPerPass;
    };
    // Radius 1: separation 0.5 gives one effect every metre of a 2 m step
    // (three along the segment); no separation gives one per pass.
    const Case cases[] = {{0.5f, 3}, {0.0f, 1}};
    for (const Case& c : cases) {
        auto* t = clusterTemplate();
        t->setIsce(true);
        t->setCEDamage(true);
        t->setCEframedamage(5.0f);
        t->setEffectSeperation(c.separation);
        t->setDrawClusterDebugSpheres(true);
        t->setEffectDissipationTime(0.5f);
        // The threshold is -1 because the comparison is strict: at the spawn point the distance is
        // 0, and a threshold of 0 would select no effect for the first pass.
        t->addScaleEffectTemplate("fx_trail", -1.0f, 1.0f, 0.5f);
        auto* p = fire(t, 1.0f, &weapon);
        p->setSpawnPosition(Vec3());
        for (int i = 0; i < 30; ++i) {
            p->setAbsolutePosition(Vec3(2.0f * static_cast<float>(i), 0, 0));
            effects.played.clear();
            p->play_ce_effect(0.03f);
            // The first pass has no earlier position to draw a segment from, so it plays a single
            // effect whatever the separation.
            EXPECT_EQ(effects.played.size(), i == 0 ? 1u : c.effectsPerPass) << c.separation << " pass " << i;
            EXPECT_LE(p->getPastPositions().size(), 11u);
            EXPECT_LE(p->getDamagePositions().size(), 11u);
        }
        // With a buffer size of 10 the lists settle at 11 entries, the newest at the back. The
        // steps are 2 m, so they run from 38 to 58. The damage list grows by one entry a pass even
        // when a pass plays three effects.
        EXPECT_EQ(p->getPastPositions().size(), 11u);
        EXPECT_EQ(p->getDamagePositions().size(), 11u);
        EXPECT_EQ(p->getPastPositions().back(), Vec3(58, 0, 0));
        EXPECT_EQ(p->getDamagePositions().front(), Vec3(38, 0, 0));
        // Each pass sets the timer back to the maximum of 10 and then takes its own time off. A
        // timer that only ran down would stand at 9.1 after 30 passes.
        EXPECT_FLOAT_EQ(p->getEffectTimer(), 10.0f - 0.03f);
        // Each effect left a sphere, which fades out with its time.
        ASSERT_FALSE(clustProjDebugMan.getSpheres().empty());
        EXPECT_EQ(clustProjDebugMan.getSpheres().back().radius, 1.0f);
        // The spheres last 0.5: they survive the first 0.4 and are gone at 0.6. The list is then
        // empty again for the next case.
        clustProjDebugMan.tick(0.4f);
        EXPECT_FALSE(clustProjDebugMan.getSpheres().empty());
        clustProjDebugMan.tick(0.2f);
        EXPECT_TRUE(clustProjDebugMan.getSpheres().empty());
        p->resetProjectile();
        EXPECT_TRUE(p->getPastPositions().empty());
        EXPECT_TRUE(p->getDamagePositions().empty());
    }
}

TEST_F(ClusterTest, TheTrailBurnsWhatLiesAlongItButNotItsOwnKind)
{
    effect("fx_trail");
    auto* t = clusterTemplate();
    t->setIsce(true);
    t->setCEDamage(true);
    t->setCEframedamage(5.0f);
    t->setMaterial(6);
    t->setStartDamageAfter(3.0f);
    t->addScaleEffectTemplate("fx_trail", -1.0f, 1.5f, 0.5f);
    // With a trail radius of 1.5 the victim is reached only from (4, 0, 0), 1 m away. From x = 2
    // or x = 6 it is about 2.24 away, so a single damage is expected.
    Target* victim = place(Vec3(4, 1, 0), 80.0f);
    auto* sameKind = make<ClusterProjectile>(t);
    // This one lies only 0.5 from the trail, nearer than the victim, so its kind and not its
    // distance spares it.
    sameKind->setAbsolutePosition(Vec3(4, 0, 0.5f));
    grid->listed.push_back(sameKind);
    // The second half of the key is -1 turned into an unsigned number. The factor 2 stored under
    // it doubles the damage: 2 x 0.1 x 5 = 1.
    materials.modifiers[{6, static_cast<std::uint32_t>(-1)}] = 2.0f;
    weapon.setFirstCollisionPoint(Vec3());
    auto* p = fire(t, 1.0f, &weapon);
    p->setOwner(3);
    p->setTeam(1);
    // Close to the first collision point nothing burns yet.
    for (float x : {0.0f, 2.0f, 4.0f, 6.0f}) {
        p->setAbsolutePosition(Vec3(x, 0, 0));
        p->play_ce_effect(0.1f);
    }
    ASSERT_EQ(game.server.damages.size(), 1u);
    EXPECT_EQ(game.server.damages[0].object, victim);
    EXPECT_FLOAT_EQ(game.server.damages[0].amount, 2.0f * 0.1f * 5.0f);
    EXPECT_EQ(game.server.damages[0].position, Vec3(4, 0, 0));
    EXPECT_EQ(game.server.damages[0].attacker, 3);
}

} // namespace
} // namespace projectiletest
