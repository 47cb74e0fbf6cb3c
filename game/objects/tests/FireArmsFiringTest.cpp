// Fire arms from the trigger to the projectile: the pool sized by what the
// game made, ring reuse and tracers, the shot's barrels and rounds, the
// spread against an independent reference, the message handling and the
// per-tick update, the vehicle filter, and area objects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <fstream>
#include <sstream>

#include "ProjectileTestSupport.h"
#include "core/math/MathUtils.h"
#include "engine/world/cameras/Camera.h"
#include "engine/geometry/tests/WrittenFixtures.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/tests/CameraFakes.h"
#include "engine/world/tests/PlayerFakes.h"
#include "game/objects/rounds/AreaObject.h"
#include "game/objects/weapons/ClusterProjectile.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/RandomSeeds.h"
#include "game/objects/weapons/VehicleFilter.h"
#include "core/classes/ClassManager.h"
#include "io/module/IoModule.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

namespace projectiletest {
namespace {

using templatetest::ClassTemplate;

// A game whose spawns make real objects, at most `limit` a call.
class FiringGame : public RecordingGame {
public:
    // The returned vector is the `spawned` member, refilled by each call, so a caller must copy
    // what it wants to keep before it asks again. The objects stay alive in `made` until TearDown
    // releases them.
    qz::ObjectVector& spawnMultipleObjects(const IObjectTemplate* t, int count) override
    {
        spawned.clear();
        // Records the size requested before `limit` cuts it, so that a test can tell what the
        // weapon asked for from what it was given: a request for 16 under a limit of 4 is noted as
        // 16 and yields 4 objects.
        asked.push_back(count);
        for (int i = 0; i < count && i < limit; ++i) {
            IObject* o = t->createObject();
            o->init();
            spawned.push_back(o);
            made.push_back(o);
        }
        return spawned;
    }
    bool destroyObject(IObject* o) override
    {
        // Notes the pointer and leaves the object alive; the reference in `made` is what frees it
        // later. Tests can therefore still read a projectile after its weapon has handed it back.
        destroyed.push_back(o);
        return true;
    }
    int getCurrentInputIndex() override { return inputIndex; }
    IObject* spawnObject(const IObjectTemplate* t, Vec3 position, Vec3) override
    {
        // The position is recorded even when the template is not the expected one and null is
        // returned, so `spawnedAt` counts the attempts and not just the successes.
        spawnedAt.push_back(position);
        return t == launchedTemplate ? launched : nullptr;
    }
    bool exitVehicle(IPlayer*, bool force) override
    {
        calls.push_back(force ? "exit forced" : "exit");
        return true;
    }
    bool enterVehicle(IPlayer*, IObject* vehicle, int) override
    {
        calls.push_back(vehicle == launched ? "enter launched" : "enter other");
        return true;
    }

    const IObjectTemplate* launchedTemplate = nullptr;
    IObject* launched = nullptr;
    std::vector<Vec3> spawnedAt;
    // Exits and entries share one list, so a test can check their order as well as their number.
    std::vector<std::string> calls;
    // Applies to each call and not to the total: three requests of 15 under a limit of 10 give 30
    // objects.
    int limit = 1000;
    int inputIndex = 0;
    qz::ObjectVector spawned;
    std::vector<int> asked;
    std::vector<IObject*> made;
    std::vector<IObject*> destroyed;
};

// Counts the shot messages a barrel receives.
class CountingObject : public SimpleObject {
public:
    using SimpleObject::SimpleObject;
    // Keeps the message and does not pass it to the base class. The barrels test reads the length
    // of this list as the number of times the barrel fired.
    void handleMessage(TemplateMessage kind, IPlayer*) override { messages.push_back(static_cast<int>(kind)); }
    std::vector<int> messages;
};

class CountingTemplate : public SimpleObjectTemplate {
public:
    // Barrels made from this template are CountingObjects, which is what makes the downcast in the
    // barrels test valid.
    IObject* createObject() const override { return new CountingObject(this); }
};

struct Counter : FireArmsCallback {
    void fire() override { ++shots; }
    int shots = 0;
};

// Exposes the state the tests set up or read.
class OpenFireArms : public FireArms {
public:
    using FireArms::FireArms;
    using FireArms::m_continueFire;
    using FireArms::m_deviation;
    using FireArms::m_fireBlocked;
    using FireArms::m_fireDelayTimer;
    using FireArms::m_heat;
    using FireArms::m_localHumanOperated;
    using FireArms::m_salvoFired;
    using FireArms::m_waitForEnable;
    float heat() const { return m_heat; }
};

// Creates the derived weapon, so the static_cast in the fixture's `weapon()` holds as long as it
// is handed one of these templates.
class OpenFireArmsTemplate : public FireArmsTemplate {
public:
    IObject* createObject() const override { return new OpenFireArms(this); }
};

// Installs the global services a weapon reaches for (game, players, network registry, networkable
// info) and takes them down again. Weapons made through `weapon()` and objects made by the game
// are owned here, so a test that releases one itself must first take it off the list.
class FireArmsFiringTest : public ProjectileTest {
protected:
    void SetUp() override
    {
        ProjectileTest::SetUp();
        // Comes after the base SetUp so that `firing` is the game the weapons see, whatever the
        // base class put there.
        qz::game = &firing;
        players = new PlayerManager();
        playerManager = players;
        // Pooled projectiles are networked: a reset keeps them for reuse.
        static ObjTemplNetworkModule* module = [] {
            // The static initialiser runs for the first test of the process alone; later tests
            // find the module registered and do not register it a second time.
            auto* m = new ObjTemplNetworkModule();
            classManager->registerServer(m);
            m->init();
            return m;
        }();
        (void)module;
        io::networkManager = &registry;
        io::networkableInfoManager = static_cast<io::INetworkableInfoManager*>(
            NetworkableInfoManager::create(io::IID_INetworkableInfoManager, nullptr));
        // The name has to match the one `projectileTemplate()` and the cluster tests give to
        // setNetworkableInfo.
        info = io::networkableInfoManager->createNewInfo("ProjectileInfo");
    }
    void TearDown() override
    {
        // Weapons go first: a dying weapon passes its pooled projectiles to the game's
        // destroyObject, so both the projectiles and `firing` must still be there. Releasing
        // `made` before this would leave the weapons with dangling pool entries.
        for (IObject* o : weapons)
            o->release();
        for (IObject* o : firing.made)
            o->release();
        // The global is cleared before the manager is released, so nothing can reach it through
        // `playerManager` while it goes away.
        playerManager = nullptr;
        players->release();
        io::networkableInfoManager->release();
        io::networkableInfoManager = nullptr;
        info->release();
        io::networkManager = nullptr;
        ProjectileTest::TearDown();
    }
    // With `networked` false the template gets no networkable info, and a weapon firing it has no
    // pool: each createProjectile call then makes a new object that the test has to release.
    ProjectileTemplate* projectileTemplate(const std::string& name, bool networked = true)
    {
        auto* t = new ProjectileTemplate();
        t->setName(name);
        // Gives up the creating reference. The named template is still held by the template
        // manager, so the raw pointer returned here stays usable, and a weapon can find the
        // template by its name.
        t->release();
        if (networked)
            t->setNetworkableInfo("ProjectileInfo");
        return t;
    }
    OpenFireArmsTemplate* weaponTemplate(const std::string& name, const std::string& projectile)
    {
        auto* t = new OpenFireArmsTemplate();
        t->setName(name);
        t->release();
        t->projectileTemplate = projectile;
        return t;
    }
    OpenFireArms* weapon(const FireArmsTemplate* t)
    {
        // The weapon is created but not initialised; a test that needs init, such as the one for
        // the barrels, calls it itself.
        auto* w = static_cast<OpenFireArms*>(t->createObject());
        weapons.push_back(w);
        return w;
    }
    // Runs the weapon's update n times, at 30 ticks a second unless given.
    static void tick(FireArms* w, int n = 1, float dt = 1.0f / 30.0f)
    {
        for (int i = 0; i < n; ++i)
            w->handleUpdate(dt, 3);
    }

    FiringGame firing;
    PlayerManager* players = nullptr;
    io::NetworkManager registry;
    io::INetworkableInfo* info = nullptr;
    std::vector<IObject*> weapons;
};

TEST_F(FireArmsFiringTest, ThePoolHoldsWhatTheGameMade)
{
    // The first fields configure the weapon and its projectile, `limit` is what the game will make
    // per call, and `pool` and `asked` are the expected pool size and the expected request sizes
    // in order.
    struct Case {
        const char* name;
        int magSize, numOfMag;
        float roundOfFire, reloadTime, lifetime;
        int type;
        bool large, converts;
        int limit;
        int pool;
        std::vector<int> asked;
    };
    // The pool's size follows the objects received, not the request: 16 asked under a limit of 4
    // gives a pool of 4. A large pool is requested in three calls of 15, so it holds 45 normally
    // and 30 when each call yields 10.
    const Case cases[] = {
        {"rate formula clamped to 15", 30, 3, 10, 1, 3, 0, false, false, 1000, 16, {16}},
        {"short life", 30, 3, 10, 1, 0.2f, 0, false, false, 1000, 16, {16}},
        {"small magazines", 4, 2, 2, 1, 1, 0, false, false, 1000, 5, {5}},
        {"no reload time: magazine rule", 5, 3, 10, 0, 3, 0, false, false, 1000, 6, {6}},
        {"infinite rate: magazine rule", 5, 3, 1e38f, 1e-38f, 3, 0, false, false, 1000, 6, {6}},
        {"scout camera", 30, 3, 10, 1, 3, 2, false, false, 1000, 1, {1}},
        {"deployed object", 30, 3, 10, 1, 3, 3, false, false, 1000, 1, {1}},
        {"converts to ammunition", 4, 3, 10, 1, 3, 0, false, true, 1000, 9, {9}},
        {"large pool", 30, 3, 10, 1, 3, 0, true, false, 1000, 45, {15, 15, 15}},
        {"game made fewer", 30, 3, 10, 1, 3, 0, false, false, 4, 4, {16}},
        {"large pool, game made fewer", 30, 3, 10, 1, 3, 0, true, false, 10, 30, {15, 15, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firing.limit = c.limit;
        firing.asked.clear();
        ProjectileTemplate* pt = projectileTemplate(std::string("shell ") + c.name);
        // The projectile's settings and the weapon's are all made before the first `weapon(t)`,
        // because the pool is sized and filled while the weapon is being created.
        pt->setTimeToLive({CRDNone, c.lifetime, 0.0f, false});
        pt->setLargePool(c.large);
        pt->setCanConvertToAmmo(c.converts);
        OpenFireArmsTemplate* t = weaponTemplate(std::string("gun ") + c.name, pt->getName());
        t->magSize = c.magSize;
        t->numOfMag = c.numOfMag;
        t->roundOfFire = c.roundOfFire;
        t->reloadTime = c.reloadTime;
        t->type = c.type;
        weapon(t); // the template's first object also pre-caches it
        // Drops the requests caused by the first weapon and its pre-caching, so the comparison
        // with `c.asked` sees those of the second weapon alone.
        firing.asked.clear();
        FireArms* w = weapon(t);
        EXPECT_EQ(w->projectilePoolSize(), c.pool);
        EXPECT_EQ(static_cast<int>(w->projectilePool().size()), c.pool);
        EXPECT_EQ(firing.asked, c.asked);
        EXPECT_EQ(w->getNumProjectiles(), c.pool);
        for (IObject* o : w->projectilePool())
            EXPECT_FALSE(static_cast<Projectile*>(o)->isActive()) << "pooled projectiles start inactive";
    }

    // No pool: an unnetworked template, projectiles on demand, a client.
    ProjectileTemplate* plain = projectileTemplate("plain", false);
    // The limit is still 10 from the last case, so an empty pool here comes from the missing
    // networkable info and not from a game that makes nothing.
    EXPECT_EQ(weapon(weaponTemplate("plain gun", "plain"))->projectilePoolSize(), 0);
    // Reuses the projectile of the first case, which is networked and gave a pool of 16. That
    // leaves createProjectilesOnDemand as the one reason for this weapon to have none.
    OpenFireArmsTemplate* demand = weaponTemplate("demand gun", "shell rate formula clamped to 15");
    demand->createProjectilesOnDemand = true;
    FireArms* onDemand = weapon(demand);
    EXPECT_EQ(onDemand->projectilePoolSize(), 0);
    EXPECT_EQ(onDemand->getNumAliveProjectiles(), 0);
    (void)plain;
    firing.isServer = false;
    // The front weapon was built from the first case while the game was a server; turning the flag
    // off afterwards is enough to make the count zero.
    EXPECT_EQ(static_cast<FireArms*>(weapons.front())->getNumProjectiles(), 0) << "only the server counts";
}

TEST_F(FireArmsFiringTest, PooledShotsReuseTheRingAndDestroyItWithTheWeapon)
{
    projectileTemplate("shell");
    OpenFireArmsTemplate* t = weaponTemplate("gun", "shell");
    t->velocity = 100.0f;
    FireArms* w = weapon(t);
    // The indices below rely on exactly 16 entries, so the test stops here if the pool has another
    // size.
    ASSERT_EQ(w->projectilePoolSize(), 16);
    firing.destroyed.clear();
    std::vector<IObject*> taken;
    // One call more than the pool holds: calls 1 to 16 walk the ring from entry 0 to 15, and call
    // 17 wraps round to entry 0 and hands out the first projectile again.
    for (int i = 0; i < 17; ++i)
        taken.push_back(w->createProjectile(w->getProjectileTemplate()));
    EXPECT_EQ(taken[16], taken[0]);
    EXPECT_EQ(w->lastPoolIndex(), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(taken[static_cast<std::size_t>(i)], w->projectilePool()[static_cast<std::size_t>(i)]);
    // The reused projectile counts once, so 17 shots leave 16 alive.
    EXPECT_EQ(w->getNumAliveProjectiles(), 16);
    w->detonateProjectiles();
    EXPECT_EQ(w->getNumAliveProjectiles(), 0);

    // A copy, because the weapon's own vector is gone once it has been released.
    const std::vector<IObject*> pool = w->projectilePool();
    // Takes the weapon off the fixture's list before the test releases it; otherwise TearDown
    // would release it a second time.
    weapons.clear();
    w->release();
    EXPECT_EQ(firing.destroyed, pool);
}

TEST_F(FireArmsFiringTest, TracersFollowTheCountdownOverAllBarrels)
{
    // Without networkable info there is no pool, so each shot makes a fresh object whose template
    // name tells whether it was a tracer.
    projectileTemplate("ball", false);
    projectileTemplate("tracer", false);
    struct Case {
        const char* name;
        int barrels;
        const char* pattern; // T for a tracer shot
    };
    // One createProjectile call stands for one barrel, so the countdown runs over calls. An
    // interval of 3 with four barrels spans 3 × 4 = 12 calls, and the last four, the whole third
    // salvo, are tracers. With no fire position the pattern is one longer than with a single
    // barrel.
    const Case cases[] = {
        {"one barrel: every third", 1, "..T..T..T"},
        {"no fire positions: every fourth", 0, "...T...T."},
        {"four barrels: the last four of twelve", 4, "........TTTT........TTTT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFireArmsTemplate* t = weaponTemplate(std::string("gun ") + c.name, "ball");
        t->setTracerTemplate("tracer", {CRDNone, 3.0f, 0.0f, false});
        for (int b = 0; b < c.barrels; ++b)
            t->addFireArmsPosition(Vec3(0.1f * static_cast<float>(b), 0, 0), Vec3(0, 0, 0));
        FireArms* w = weapon(t);
        std::string shots;
        // The pattern's length also sets the number of shots, so a longer string in the table is
        // all it takes to test further.
        for (std::size_t i = 0; i < std::string(c.pattern).size(); ++i) {
            // Goes past Fire, so neither rounds nor fire delay can interrupt the sequence.
            IObject* o = w->createProjectile(w->getProjectileTemplate());
            ASSERT_NE(o, nullptr);
            shots += o->m_template->getName() == "tracer" ? 'T' : '.';
            // With no pool behind it nobody else keeps this object; adding it to `made` lets
            // TearDown release it.
            firing.made.push_back(o);
        }
        EXPECT_EQ(shots, c.pattern);
    }
}

TEST_F(FireArmsFiringTest, BarrelsAndRoundsOfAShot)
{
    // Each weapon below gets its visible barrels from this template by name, so every fire
    // position has a counter of its own.
    auto* barrelTemplate = new CountingTemplate();
    barrelTemplate->setName("barrel");
    barrelTemplate->release();
    projectileTemplate("shell");
    struct Case {
        const char* name;
        int positions;
        bool async, blast;
        int rounds;
        int shots;
        std::vector<int> barrelShots; // per barrel after all shots
        int left;
    };
    // A normal salvo spends one round a barrel and stops when they run out: 2 rounds and 4 barrels
    // fire barrels 0 and 1. With the blast count the salvo costs a single round and all four fire.
    // Asynchronous fire uses one barrel a shot, so 4 shots on 3 barrels go 0, 1, 2, 0 and give {2,
    // 1, 1}. A count of -1 means unlimited and is left untouched.
    const Case cases[] = {
        {"four barrels, two rounds: two fire, four go", 4, false, false, 2, 1, {1, 1, 0, 0}, 0},
        {"four barrels, full magazine", 4, false, false, 10, 1, {1, 1, 1, 1}, 6},
        {"blast count: all fire, one goes", 4, false, true, 2, 1, {1, 1, 1, 1}, 1},
        {"asynchronous: in turn, wrapping", 3, true, false, 10, 4, {2, 1, 1}, 6},
        {"unlimited magazine never changes", 2, false, false, -1, 3, {3, 3}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFireArmsTemplate* t = weaponTemplate(std::string("gun ") + c.name, "shell");
        t->visibleBarrelTemplate = "barrel";
        t->asynchronyFire = c.async;
        t->blastAmmoCount = c.blast;
        for (int b = 0; b < c.positions; ++b)
            t->addFireArmsPosition(Vec3(static_cast<float>(b), 0, 0), Vec3(0, 0, 0));
        OpenFireArms* w = weapon(t);
        w->init();
        // Overwrites the loaded magazine directly, so the case's round count does not depend on
        // the template's magazine size.
        w->mags()[0] = c.rounds;
        for (int s = 0; s < c.shots; ++s) {
            // Zero means the fire delay has run out, so the Fire call shoots at once and does not
            // wait for an update to do it.
            w->m_fireDelayTimer = 0;
            w->Fire(nullptr);
        }
        // An ASSERT, since the loop below indexes `barrelShots` by barrel and a surplus barrel
        // would read past its end.
        ASSERT_EQ(w->barrels().size(), static_cast<std::size_t>(c.positions));
        for (std::size_t b = 0; b < w->barrels().size(); ++b)
            EXPECT_EQ(static_cast<CountingObject*>(w->barrels()[b])->messages.size(),
                      static_cast<std::size_t>(c.barrelShots[b]))
                << "barrel " << b;
        EXPECT_EQ(w->getAmmoInActiveMag(), c.left);
        // The barrels go their own way before the weapon does.
        while (IObject* child = w->m_firstChild)
            w->removeChild(child);
    }
}

TEST_F(FireArmsFiringTest, WhatAShotDoesBesideTheProjectile)
{
    projectileTemplate("shell");
    OpenFireArmsTemplate* t = weaponTemplate("gun", "shell");
    t->heatAddWhenFire = 0.25f;
    t->fireDevAdd = 0.3f;
    // Two shots at 0.3 would add up to 0.6; the maximum holds the deviation at 0.5, which is the
    // value expected below.
    t->fireDevMax = 0.5f;
    t->recoilSpeed = 31.4f;

    // Fake fire: rounds, heat, deviation and callbacks, but no projectile.
    OpenFireArms* fake = weapon(t);
    Counter counter;
    fake->addFireCallback(&counter);
    fake->setFakeFire(true);
    for (int i = 0; i < 2; ++i) {
        fake->m_fireDelayTimer = 0;
        fake->Fire(nullptr);
    }
    // Two shots from a magazine of 30 leave 28 and add 2 × 0.25 = 0.5 heat, the same bookkeeping
    // as for a real shot.
    EXPECT_EQ(counter.shots, 2);
    EXPECT_EQ(fake->getAmmoInActiveMag(), 28);
    EXPECT_FLOAT_EQ(fake->heat(), 0.5f);
    EXPECT_FLOAT_EQ(fake->fireDeviation(), 0.5f);
    // The weapon does have a pool, as its projectile is networked; a fake shot just never
    // activates an entry of it.
    EXPECT_EQ(fake->getNumAliveProjectiles(), 0);
    // A shot sets the full interval. The second Fire above went through with the first one's
    // interval still standing, so a caller of Fire has to respect the interval itself.
    EXPECT_FLOAT_EQ(fake->getTimeToFireFinished(), fake->fireInterval());

    // A real shot activates the next pooled projectile.
    OpenFireArms* real = weapon(t);
    real->m_fireDelayTimer = 0;
    real->Fire(nullptr);
    EXPECT_EQ(real->getNumAliveProjectiles(), 1);

    // Overheated: refused, and the overheat timer only restarts once run out.
    t->timeDelayOnOverHeat = 2.0f;
    OpenFireArms* hot = weapon(t);
    // With a heat of 1 the weapon counts as overheated, and Fire refuses before it takes a round.
    hot->m_heat = 1.0f;
    hot->m_fireDelayTimer = 0;
    hot->Fire(nullptr);
    EXPECT_FLOAT_EQ(hot->timeToOverHeatFinished(), 2.0f);
    // Puts the timer partway through its run. The second refused Fire must leave the 0.5 alone,
    // otherwise holding the trigger would keep pushing the end of the wait away.
    hot->timeToOverHeatFinished() = 0.5f;
    hot->Fire(nullptr);
    EXPECT_FLOAT_EQ(hot->timeToOverHeatFinished(), 0.5f);
    EXPECT_EQ(hot->getAmmoInActiveMag(), 30);

    // A fire delay queues the shot; the update fires it when it runs out.
    OpenFireArmsTemplate* delayed = weaponTemplate("delayed", "shell");
    // At 1/30 s a tick, two ticks use 0.067 s of the 0.1 s and the shot still waits; four ticks
    // reach 0.133 s and it has gone. The third tick lands on the limit, where rounding decides, so
    // it is not checked.
    delayed->fireDelay = 0.1f;
    OpenFireArms* d = weapon(delayed);
    d->Fire(nullptr);
    EXPECT_EQ(d->getAmmoInActiveMag(), 30);
    EXPECT_FALSE(d->isReadyToUse());
    tick(d, 2);
    EXPECT_EQ(d->getAmmoInActiveMag(), 30);
    tick(d, 2);
    EXPECT_EQ(d->getAmmoInActiveMag(), 29);
}

TEST_F(FireArmsFiringTest, ARechargingMagazineGoesNegativeAndRefills)
{
    OpenFireArmsTemplate* t = weaponTemplate("charger", "");
    t->type = 1;
    t->magSize = 20;
    t->roundOfFire = 10.0f;
    t->exhaustRepairTime = 6.0f;
    t->reloadTime = 2.0f;
    OpenFireArms* w = weapon(t);
    w->mags()[0] = 5;
    w->m_fireDelayTimer = 0;
    w->Fire(nullptr);
    // The shot does not take one round: it carries the count from 5 to -6, and the magazine has to
    // climb back through zero before it is full.
    EXPECT_EQ(w->getAmmoInActiveMag(), -6);
    tick(w);
    EXPECT_EQ(w->getAmmoInActiveMag(), -4);
    // The update before gave back two rounds. At that rate the way from -4 to 20 takes 12 updates,
    // so running 20 also shows that the count stops at magSize.
    tick(w, 20);
    EXPECT_EQ(w->getAmmoInActiveMag(), 20);
}

TEST_F(FireArmsFiringTest, TheLastRoundDestroysTheVehicleWhenAsked)
{
    projectileTemplate("shell");
    ClassTemplate vehicleTemplate(CID_PlayerControlObjectTemplate);
    worldtest::FakePco vehicle(&vehicleTemplate);
    // Marks the vehicle as a root, so it is the top of the tree the weapon hangs in and the object
    // the damage is expected on.
    vehicle.updateFlags(OF_ROOT, 0);
    OpenFireArmsTemplate* t = weaponTemplate("cannon", "shell");
    t->destroyVehicleWhenNoAmmo = true;
    // Two magazines of one round each: the first shot empties a magazine but not the weapon, and
    // the second spends the very last round.
    t->magSize = 1;
    t->numOfMag = 2;
    OpenFireArms* w = weapon(t);
    vehicle.addChild(w);
    for (int shot = 0; shot < 2; ++shot) {
        w->m_fireDelayTimer = 0;
        w->timeToFireFinished() = 0;
        w->Fire(nullptr);
        // The loop index doubles as the expected count: no damage after shot 0, one damage after
        // shot 1.
        EXPECT_EQ(firing.server.damages.size(), static_cast<std::size_t>(shot)) << "after shot " << shot;
        // Removes the spent magazine by hand in place of a reload, so the next one moves to the
        // front.
        w->mags().erase(w->mags().begin());
        if (w->mags().empty())
            break;
    }
    ASSERT_EQ(firing.server.damages.size(), 1u);
    EXPECT_EQ(firing.server.damages[0].object, &vehicle);
    EXPECT_GE(firing.server.damages[0].amount, 1e10f);
    // The weapon lives until TearDown but the vehicle is a local, so the two must be separated
    // before the vehicle is destroyed. The other tests with a local parent do the same.
    vehicle.removeChild(w);
}

TEST_F(FireArmsFiringTest, SpreadMatchesTheReferenceOnEveryMachine)
{
    // Static, so the written folder is cleaned up at the end of the process and not at the end of
    // this function.
    static written_fixtures::FolderRemover remover;
    const std::string folder = written_fixtures::writeFolder("game/objects/tests/spread_reference.py", "spread", remover);
    if (folder.empty())
        GTEST_SKIP() << "the reference writer needs GAMEHOST_SOURCE_DIR and python3";
    std::istringstream in(written_fixtures::readFile(folder, "spread.txt"));
    std::string word;
    in >> word;
    ASSERT_EQ(word, "seeds");
    for (std::size_t i = 0; i < 8; ++i) {
        std::uint32_t seed = 0;
        in >> seed;
        EXPECT_EQ(random_seeds[i], seed) << i;
    }

    projectileTemplate("shell");
    OpenFireArmsTemplate* t = weaponTemplate("rifle", "shell");
    t->velocity = 300.0f;
    // Keeps the carrier's own speed out of the projectile's velocity, which would otherwise be
    // mixed into the comparison.
    t->addRootSpeed = false;
    OpenFireArms* w = weapon(t);
    Mat4 aim;
    // A turned aim makes the weapon's axes differ from the world's, so a spread applied along
    // world x and z instead of the weapon's rows would be noticed.
    setRotateAboutLine(aim, 30.0f, Vec3(0, 1, 0));
    w->setAbsoluteTransformation(aim);
    const float d = 0.4f;
    const auto launch = [&] {
        // Set anew for each launch, because a shot may change the deviation and the expected
        // values assume exactly `d`.
        w->m_deviation = d;
        Mat4 m = aim;
        w->fireBarrel(nullptr, m, -1);
        // The ring moves on with each launch, so the projectile just fired is found through
        // lastPoolIndex and not at a fixed entry.
        auto* shot = static_cast<Projectile*>(w->projectilePool()[static_cast<std::size_t>(w->lastPoolIndex())]);
        // A missing physics node gives a velocity that cannot match the expected one, so the test
        // fails with a message and does not crash.
        return shot->m_physicsNode ? shot->m_physicsNode->getPositionalSpeed() : Vec3(-1, -1, -1);
    };
    int index = 0, masked = 0;
    long long k1 = 0, k2 = 0;
    int lines = 0;
    while (in >> index >> masked >> k1 >> k2) {
        ++lines;
        SCOPED_TRACE(index);
        // The spread is drawn from the current input index, which is how two machines that process
        // the same input get the same shot.
        firing.inputIndex = index;
        const Vec3 v = launch();
        // The reference gives the draw as an integer out of 2^24, so k / 2^24 lies from 0 up to 1
        // and the result from -d up to d. For example, k1 = 0 gives -0.4 and k1 = 8388608 gives 0.
        const float r1 = -d + static_cast<float>(k1) / 16777216.0f * 2.0f * d;
        const float r2 = -d + static_cast<float>(k2) / 16777216.0f * 2.0f * d;
        // Row 2 is the forward axis, row 1 takes the first draw and row 0 the second; swapping the
        // draws would break the match. The factor 3 is a hundredth of the speed of 300, so the
        // sideways speed stays within 3 × 0.4 = 1.2.
        const Vec3 expected = aim.getRow(2) * 300.0f + aim.getRow(1) * (3.0f * r1) + aim.getRow(0) * (3.0f * r2);
        EXPECT_NEAR(v.x, expected.x, 1e-3f);
        EXPECT_NEAR(v.y, expected.y, 1e-3f);
        EXPECT_NEAR(v.z, expected.z, 1e-3f);
        // The same input index gives the same spread again.
        const Vec3 again = launch();
        // Compared exactly, without the tolerance used against the reference: a repeat runs the
        // same arithmetic and must agree to the last bit.
        EXPECT_EQ(v.x, again.x);
        EXPECT_EQ(v.y, again.y);
        EXPECT_EQ(v.z, again.z);
    }
    // Catches a reference file that is empty or cut short, with which the loop would end early and
    // the test would pass without comparing much.
    EXPECT_EQ(lines, 10);
}

TEST_F(FireArmsFiringTest, LaunchVelocityHeatAndSmallDeviation)
{
    projectileTemplate("shell");
    OpenFireArmsTemplate* t = weaponTemplate("launcher", "shell");
    t->velocity = 200.0f;
    t->addRootSpeed = false;
    t->velocityDependentOnHeat = true;
    t->projectilePosition = Vec3(0, 0, 2);
    // A fixed index fixes the draw, so the check for a non-zero spread gives the same result on
    // every run.
    firing.inputIndex = 5;
    struct Case {
        float heat, deviation;
        bool straight;
    };
    // A deviation of 0.01 is still treated as none, so the first two cases fly exactly straight.
    // The heat scales the launch speed: 0.5 gives 100 and 1.0 gives the full 200.
    for (const Case& c : {Case{0.5f, 0.01f, true}, Case{1.0f, 0.0f, true}, Case{0.5f, 0.2f, false}}) {
        OpenFireArms* w = weapon(t);
        w->setAbsolutePosition(Vec3(10, 0, 0));
        w->m_heat = c.heat;
        w->m_deviation = c.deviation;
        Mat4 m = w->getAbsoluteTransformation();
        // Calls the barrel directly, past the checks in Fire, so the case with a heat of 1 is not
        // refused as overheated.
        w->fireBarrel(nullptr, m, -1);
        // Each case has a new weapon with a fresh pool, so its first shot is entry 0.
        auto* shot = static_cast<Projectile*>(w->projectilePool()[0]);
        const Vec3 v = shot->m_physicsNode->getPositionalSpeed();
        // The projectile starts at the weapon's position plus projectilePosition: (10, 0, 0) and
        // (0, 0, 2) give (10, 0, 2).
        EXPECT_NEAR(shot->getAbsolutePosition().z, 2.0f, 1e-5f);
        EXPECT_NEAR(shot->getAbsolutePosition().x, 10.0f, 1e-5f);
        EXPECT_NEAR(v.z, 200.0f * c.heat, 1e-3f);
        if (c.straight) {
            EXPECT_EQ(v.x, 0.0f);
            EXPECT_EQ(v.y, 0.0f);
        } else {
            // The spread scales with the full velocity: up to 2 × 0.2.
            EXPECT_NE(v.y, 0.0f);
            EXPECT_LE(std::fabs(v.y), 0.4f + 1e-5f);
            EXPECT_LE(std::fabs(v.x), 0.4f + 1e-5f);
        }
    }
}

TEST_F(FireArmsFiringTest, AVehicleLauncherOnlyLaunchesItsOwnVehiclesDriver)
{
    // Kept by the template manager: the weapon outlives this scope.
    auto* vehicleTemplate = new ClassTemplate(CID_PlayerControlObjectTemplate);
    vehicleTemplate->setName("glider");
    vehicleTemplate->release();
    worldtest::FakePco glider(vehicleTemplate);
    firing.launchedTemplate = vehicleTemplate;
    firing.launched = &glider;
    // The weapon names a vehicle template where others name a projectile, and that is what makes
    // it a launcher.
    OpenFireArmsTemplate* t = weaponTemplate("catapult", "glider");
    t->projectilePosition = Vec3(0, 0, 5);
    OpenFireArms* w = weapon(t);
    EXPECT_EQ(w->projectilePoolSize(), 0) << "a vehicle template has no pool";
    EXPECT_EQ(w->getNumProjectiles(), 0);

    worldtest::FakePco carrier(vehicleTemplate);
    carrier.addChild(w);
    worldtest::FakePco elsewhere(vehicleTemplate);
    worldtest::FakePlayer pilot("pilot", 3);
    // The pilot sits in another vehicle, then in none, then in the carrier. The first two attempts
    // must not even reach spawnObject, so a single recorded position proves both refusals and the
    // launch.
    for (IObject* seat : {static_cast<IObject*>(&elsewhere), static_cast<IObject*>(nullptr),
                          static_cast<IObject*>(&carrier)}) {
        pilot.vehicle = seat;
        Mat4 m = w->getAbsoluteTransformation();
        w->fireBarrel(&pilot, m, -1);
    }
    ASSERT_EQ(firing.spawnedAt.size(), 1u) << "only from the vehicle that carries the weapon";
    EXPECT_EQ(firing.spawnedAt[0], Vec3(0, 0, 5));
    // The pilot has to leave the carrier before entering the glider, and the exit is a forced one.
    EXPECT_EQ(firing.calls, (std::vector<std::string>{"exit forced", "enter launched"}));
    EXPECT_EQ(glider.getAbsolutePosition(), Vec3(0, 0, 5));
    carrier.removeChild(w);
}

// The aim asks for the firing frame's position alone: it must be the frame's
// own, from the occupant's camera (with the offset) or from the weapon.
TEST_F(FireArmsFiringTest, TheFiringFramesPositionAlone)
{
    OpenFireArmsTemplate* t = weaponTemplate("sight", "shell");
    t->fireInDofOffset = Vec3(0.25f, -0.5f, 1.5f);
    OpenFireArms* w = weapon(t);
    ClassTemplate soldierTemplate(CID_QZSoldierTemplate);
    worldtest::FakePco soldier(&soldierTemplate);
    soldier.addChild(w);
    soldier.setAbsolutePosition(Vec3(3.0f, 1.0f, -2.0f));
    worldtest::FakePlayer player("p", 7);
    auto* cameraTemplate = new CameraTemplate();
    auto* camera = new Camera(cameraTemplate);
    camera->init();
    camera->setAbsolutePosition(Vec3(10.0f, 2.0f, 4.0f));
    const Vec3 weaponAt(3.0f, 1.0f, -2.0f);
    // The coordinates and offsets are multiples of a quarter, which floats hold exactly, so the
    // sums can be compared with EXPECT_EQ.
    const Vec3 cameraAt(10.0f, 2.0f, 4.0f);
    const Vec3 offsetFromCamera(10.25f, 1.5f, 5.5f);

    struct Case {
        bool inCamera, occupied, withCamera;
        Vec3 framePosition, position;
    };
    // The camera is used when all three conditions hold: the template asks for it, someone is in
    // the seat, and that player has a camera. Lacking one of them, the frame falls back to the
    // weapon. In the last case the frame includes the offset, (10, 2, 4) + (0.25, -0.5, 1.5),
    // while getFireArmsPosition returns the bare camera position.
    for (const Case& c : {Case{false, true, true, weaponAt, weaponAt}, Case{true, false, true, weaponAt, weaponAt},
                          Case{true, true, false, weaponAt, weaponAt},
                          Case{true, true, true, offsetFromCamera, cameraAt}}) {
        SCOPED_TRACE(testing::Message() << c.inCamera << c.occupied << c.withCamera);
        t->fireInCameraDof = c.inCamera;
        soldier.player = c.occupied ? &player : nullptr;
        player.camera = c.withCamera ? camera : nullptr;
        const Mat4 whole = w->getFireArmsTransformation();
        EXPECT_EQ(whole.getPosition(), c.framePosition);
        EXPECT_EQ(w->getFireArmsPosition(), c.position);
        EXPECT_EQ(w->getFireArmsTransformationPosition(), c.framePosition);
        // The known weapon's copy takes both from one walk.
        Mat4 frame;
        Vec3 position;
        w->getFireArmsFrame(frame, position);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(frame.getRow(row), whole.getRow(row)) << row;
        EXPECT_EQ(position, c.position);
    }
    // The player and the soldier are locals while the weapon outlives them, so both links are cut
    // before the function returns.
    soldier.player = nullptr;
    soldier.removeChild(w);
    camera->release();
    cameraTemplate->release();
}

TEST_F(FireArmsFiringTest, AutomaticFireAndTheContinueFireOfASoldier)
{
    projectileTemplate("shell");
    OpenFireArmsTemplate* t = weaponTemplate("rifle", "shell");
    t->roundOfFire = 4.0f; // a shot every 2 ticks of 0.125 s
    // An eighth of a second is exact in binary, so the 0.25 s interval ends precisely on the
    // second tick and the shot counts do not depend on rounding.
    const float dt = 0.125f;
    ClassTemplate soldierTemplate(CID_QZSoldierTemplate);
    worldtest::FakePco soldier(&soldierTemplate);
    worldtest::FakePlayer player("p", 7);
    players->addPlayer(&player);
    soldier.player = &player;
    OpenFireArms* w = weapon(t);
    soldier.addChild(w);

    // Held: a shot every interval.
    for (int i = 0; i < 12; ++i) {
        w->handleMessage(static_cast<TemplateMessage>(6), &player);
        tick(w, 1, dt);
    }
    EXPECT_EQ(w->getAmmoInActiveMag(), 24);
    EXPECT_TRUE(w->m_flags & 0x800) << "a fire message puts the weapon in the update set";
    EXPECT_FALSE(w->m_continueFire);

    // Released as the shot ends: the weapon keeps firing by itself until one
    // round is left.
    tick(w, 1, dt);
    EXPECT_TRUE(w->m_continueFire);
    EXPECT_EQ(w->getAmmoInActiveMag(), 23);
    // Twelve ticks leave room for six shots, but with four rounds the weapon fires three and stops
    // with one left.
    w->mags()[0] = 4;
    tick(w, 12, dt);
    EXPECT_EQ(w->getAmmoInActiveMag(), 1);
    EXPECT_FALSE(w->m_continueFire);

    // Released in the middle of the interval: no continued fire.
    w->mags()[0] = 30;
    // Lets the last interval run out first, so the message that follows fires at once and the
    // count starts from a known state.
    tick(w, 4, dt);
    w->handleMessage(static_cast<TemplateMessage>(6), &player);
    // One tick is half the interval. The trigger is already free while the shot is still running,
    // so the weapon stops at 29.
    tick(w, 1, dt);
    tick(w, 4, dt);
    EXPECT_FALSE(w->m_continueFire);
    EXPECT_EQ(w->getAmmoInActiveMag(), 29);

    // Message 3 stops it too.
    w->m_continueFire = true;
    w->handleMessage(static_cast<TemplateMessage>(3), &player);
    EXPECT_FALSE(w->m_continueFire);
    soldier.removeChild(w);

    // A bot's trigger released as the shot ends: the bot pulls each shot,
    // so its weapon does not fire on by itself.
    player.setIsAIPlayer(true);
    OpenFireArms* b = weapon(t);
    soldier.addChild(b);
    // The same held sequence as for the human player and the same 24 rounds left, so what happens
    // after the release is the only difference between the two.
    for (int i = 0; i < 12; ++i) {
        b->handleMessage(static_cast<TemplateMessage>(6), &player);
        tick(b, 1, dt);
    }
    EXPECT_EQ(b->getAmmoInActiveMag(), 24);
    tick(b, 12, dt);
    EXPECT_FALSE(b->m_continueFire);
    EXPECT_EQ(b->getAmmoInActiveMag(), 24);
    // The player is a local, so it leaves the manager before it goes out of scope.
    players->removePlayer(&player);
    soldier.player = nullptr;
    soldier.removeChild(b);
}

TEST_F(FireArmsFiringTest, FireOnceChargeCoolingAndKeepAlive)
{
    projectileTemplate("shell");

    // One shot per press: held messages keep the latch; a free update opens it.
    OpenFireArmsTemplate* once = weaponTemplate("pistol", "shell");
    once->fireOnce = true;
    // The interval alone would allow a shot on each of the six held updates; the magazine at 29
    // shows that the latch held the other five back.
    once->roundOfFire = 8.0f; // one tick of 0.125 s
    OpenFireArms* p = weapon(once);
    for (int i = 0; i < 6; ++i) {
        p->handleMessage(static_cast<TemplateMessage>(6), nullptr);
        tick(p, 1, 0.125f);
    }
    EXPECT_EQ(p->getAmmoInActiveMag(), 29);
    // An update with no fire message before it counts as the release, and the next message is then
    // a new press.
    tick(p, 1, 0.125f);
    p->handleMessage(static_cast<TemplateMessage>(6), nullptr);
    EXPECT_EQ(p->getAmmoInActiveMag(), 28);

    // Charge: 10 held updates from 0.2 by 0.05 reach 0.7; release fires once.
    OpenFireArmsTemplate* charge = weaponTemplate("bow", "shell");
    charge->velocityDependentOnHeat = true;
    charge->inputFire = 23;
    charge->startingHeat = 0.2f;
    charge->heatAddWhenFire = 0.05f;
    OpenFireArms* c = weapon(charge);
    for (int i = 0; i < 10; ++i) {
        c->handleMessage(static_cast<TemplateMessage>(6), nullptr);
        tick(c);
    }
    EXPECT_NEAR(c->heat(), 0.7f, 1e-5f);
    // While the trigger is held the weapon gathers heat and spends no round.
    EXPECT_EQ(c->getAmmoInActiveMag(), 30);
    // The first update without a message is the release: it fires the shot and puts the heat back
    // to startingHeat.
    tick(c);
    EXPECT_EQ(c->getAmmoInActiveMag(), 29);
    EXPECT_FLOAT_EQ(c->heat(), 0.2f);
    tick(c, 6);
    EXPECT_EQ(c->getAmmoInActiveMag(), 29) << "fired once";
    OpenFireArms* weak = weapon(charge);
    // With heat below the starting value and no press before it, the update must not take this for
    // a release.
    weak->m_heat = 0.01f;
    tick(weak);
    EXPECT_EQ(weak->getAmmoInActiveMag(), 30);

    // Cooling is per update: 0.1 over 30 updates removes 3.0.
    OpenFireArmsTemplate* hot = weaponTemplate("mg", "shell");
    hot->coolDownPerTick = 0.1f;
    OpenFireArms* h = weapon(hot);
    h->m_heat = 5.0f;
    // Thirty updates cover one second. Cooling scaled by time would remove 0.1 in all and leave
    // 4.9; cooling per update leaves 2.0.
    tick(h, 30);
    EXPECT_NEAR(h->heat(), 2.0f, 1e-4f);

    // Keep-alive: 15 s after a trigger message, then out of both update sets.
    OpenFireArms* k = weapon(hot);
    k->handleMessage(static_cast<TemplateMessage>(8), nullptr);
    EXPECT_TRUE(k->m_flags & 0x800);
    // 15 s at 30 ticks a second is 450 ticks. The checks sit at 449 and 451, so rounding in the
    // summed time cannot tip the result.
    tick(k, 449);
    EXPECT_TRUE(k->m_flags & 0x800);
    tick(k, 2);
    EXPECT_FALSE(k->m_flags & 0x800);
    EXPECT_FALSE(k->m_flags & 0x2000);
}

// What an update counts down and what the ends of its timers start.
TEST_F(FireArmsFiringTest, AnUpdateCountsTheTimersDownAndActsOnTheirEnds)
{
    projectileTemplate("shell");
    struct Case {
        const char* name;
        // Receives the template as well as the weapon because it runs after the weapon was made;
        // autoFire and ejectClipTime take effect all the same, as the update reads them from the
        // template.
        std::function<void(OpenFireArmsTemplate&, OpenFireArms&)> setUp;
        int ticks;
        int ammo;
        float reload;
        float eject;
        float overHeat;
        bool ejectRequested;
    };
    // Three ticks take 0.1 s: an overheat of 1.0 falls to 0.9, while an eject time of 0.05 stops
    // at 0 and not at -0.05. The reload timer has no such floor and ends at 0.05 - 2/30, about
    // -0.017. An eject timer started by an update still shows its full 0.3 afterwards, as that
    // update does not count it down.
    const Case cases[] = {
        {"overheat cools by the tick", [](OpenFireArmsTemplate&, OpenFireArms& w) { w.timeToOverHeatFinished() = 1.0f; },
         3, 30, 0.0f, 0.0f, 0.9f, false},
        {"the eject timer stops at zero",
         [](OpenFireArmsTemplate&, OpenFireArms& w) { w.timeToEjectClipFinished() = 0.05f; }, 3, 30, 0.0f, 0.0f, 0.0f,
         false},
        {"auto fire", [](OpenFireArmsTemplate& t, OpenFireArms&) { t.autoFire = true; }, 1, 29, 0.0f, 0.0f, 0.0f,
         false},
        {"auto fire waits for the overheat",
         [](OpenFireArmsTemplate& t, OpenFireArms& w) {
             t.autoFire = true;
             w.timeToOverHeatFinished() = 1.0f;
         },
         1, 30, 0.0f, 0.0f, 1.0f - 1.0f / 30.0f, false},
        {"an asked eject of an empty magazine",
         [](OpenFireArmsTemplate& t, OpenFireArms& w) {
             t.ejectClipTime = 0.3f;
             w.mags()[0] = 0;
             w.setEjectRequested(true);
         },
         1, 0, 0.0f, 0.3f, 0.0f, false},
        {"an eject asked of a loaded magazine waits",
         [](OpenFireArmsTemplate& t, OpenFireArms& w) {
             t.ejectClipTime = 0.3f;
             // The request is kept, not dropped: with rounds still in the magazine no eject starts
             // and the flag stays set.
             w.setEjectRequested(true);
         },
         1, 30, 0.0f, 0.0f, 0.0f, true},
        {"the reload ends and refills, its timer left below zero",
         [](OpenFireArmsTemplate&, OpenFireArms& w) {
             // A partly used magazine, so that the return to 30 can be seen when the timer ends.
             w.mags()[0] = 2;
             w.timeToReloadFinished() = 0.05f;
         },
         2, 30, 0.05f - 2.0f / 30.0f, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        OpenFireArmsTemplate* t = weaponTemplate(c.name, "shell");
        OpenFireArms* w = weapon(t);
        c.setUp(*t, *w);
        tick(w, c.ticks);
        EXPECT_EQ(w->getAmmoInActiveMag(), c.ammo) << c.name;
        EXPECT_NEAR(w->timeToReloadFinished(), c.reload, 1e-5f) << c.name;
        EXPECT_NEAR(w->timeToEjectClipFinished(), c.eject, 1e-5f) << c.name;
        EXPECT_NEAR(w->timeToOverHeatFinished(), c.overHeat, 1e-5f) << c.name;
        EXPECT_EQ(w->ejectRequested(), c.ejectRequested) << c.name;
    }
}

TEST_F(FireArmsFiringTest, MessagesThatDoNothing)
{
    projectileTemplate("shell");
    OpenFireArmsTemplate* t = weaponTemplate("gun", "shell");
    t->inputReload = 9;
    t->recoilSpeed = 0.0f;
    OpenFireArms* w = weapon(t);
    SimpleObjectTemplate holderTemplate;
    SimpleObject holder(&holderTemplate);
    holder.addChild(w);
    // The magazine is short of full, so a reload would have something to do and the timer staying
    // at zero really shows that the message was ignored.
    w->mags()[0] = 3;
    w->handleMessage(static_cast<TemplateMessage>(9), nullptr);
    EXPECT_EQ(w->getTimeToReloadFinished(), 0.0f) << "reload input other than 24";

    // Waiting for enabling drops everything but message 23.
    w->m_waitForEnable = true;
    w->handleMessage(static_cast<TemplateMessage>(6), nullptr);
    EXPECT_EQ(w->getAmmoInActiveMag(), 3);
    w->handleMessage(static_cast<TemplateMessage>(23), nullptr);
    EXPECT_FALSE(w->m_waitForEnable);
    w->handleMessage(static_cast<TemplateMessage>(6), nullptr);
    EXPECT_EQ(w->getAmmoInActiveMag(), 2);

    // Without recoil speed the weapon never moves.
    Mat4 before;
    before.setPosition(Vec3(1, 2, 3));
    w->setRelativeTransformation(before);
    // The weapon has fired in the steps above, so these updates would show a recoil if there were
    // one.
    tick(w, 5);
    EXPECT_EQ(w->getRelativeTransformation().getPosition(), Vec3(1, 2, 3));

    // With it, one kick goes back along the forward axis and returns.
    OpenFireArmsTemplate* kick = weaponTemplate("kicker", "shell");
    kick->recoilSpeed = 31.4f; // the kick lasts 0.1 s
    OpenFireArms* k = weapon(kick);
    holder.addChild(k);
    k->setRelativeTransformation(before);
    k->m_fireDelayTimer = 0;
    k->Fire(nullptr);
    // The first tick, at 0.033 s, falls inside the kick of 0.1 s and finds the weapon pulled back;
    // after six ticks, 0.2 s, the kick is over. The position must then be exactly the old one, as
    // a small rest would add up over many shots.
    tick(k);
    EXPECT_LT(k->getRelativeTransformation().getPosition().z, 3.0f);
    tick(k, 5);
    EXPECT_EQ(k->getRelativeTransformation().getPosition(), Vec3(1, 2, 3));
    holder.removeChild(k);
    holder.removeChild(w);
}

// An object manager whose line test hits every listed object within half a
// unit of the segment that the filter accepts.
class LineGrid : public SphereGrid {
public:
    // Returns the first match in list order, not the one nearest to the start, and leaves the
    // remaining output parameters as they were.
    bool intersectLine(IObject*& hit, Vec3& point, Vec3&, int&, const Vec3& start, const Vec3& delta,
                       ObjectPredicator* filter, bool, bool) override
    {
        ++lines;
        for (IObject* o : listed) {
            const Vec3 p = o->getAbsolutePosition();
            const float len2 = delta.lengthSquared();
            // Projects the object onto the segment and clamps to its ends. With a start at the
            // origin, a delta of (0, 0, 4) and an object at z = 3, s is 12 / 16 = 0.75 and the
            // nearest point is (0, 0, 3). A segment of no length uses its start, which avoids a
            // division by zero.
            const float s = len2 > 0 ? std::clamp((p - start).dot(delta) / len2, 0.0f, 1.0f) : 0.0f;
            const Vec3 nearest = start + delta * s;
            if ((p - nearest).length() <= 0.5f && filter->predicate(o)) {
                hit = o;
                point = nearest;
                return true;
            }
        }
        return false;
    }
    int lines = 0;
};

TEST_F(FireArmsFiringTest, TheVehicleFilterAndTheBlockedMuzzle)
{
    auto* lineGrid = new LineGrid();
    // The old manager is released and all three pointers are moved to the new one together; one
    // left behind would still refer to the released grid.
    objectManager->release();
    objectManager = grid = lineGrid;
    Object::mObjectManagerImpl = grid;
    ClassTemplate pcoTemplate(CID_PlayerControlObjectTemplate);
    worldtest::FakePco own(&pcoTemplate);
    own.updateFlags(OF_ROOT, 0);
    worldtest::FakePco ownPart(&pcoTemplate);
    own.addChild(&ownPart);
    struct Case {
        const char* name;
        IObject* object;
        std::uint32_t flags;
        bool accepted;
    };
    worldtest::FakePco other(&pcoTemplate);
    other.updateFlags(OF_ROOT, 0);
    SimpleObjectTemplate plainTemplate;
    SimpleObject plain(&plainTemplate);
    plain.updateFlags(OF_ROOT, 0);
    // Both bits of the mask are required, as the two rows with one bit each show. The first
    // argument names the vehicle to leave out, together with its parts.
    PCOObjectAndFlagPredicator filter(&own, 0x400100);
    const Case cases[] = {
        {"another vehicle with both bits", &other, 0x400100, true},
        {"another vehicle without collision", &other, 0x400000, false},
        {"another vehicle outside the grid", &other, 0x100, false},
        {"the shooter's own vehicle", &own, 0x400100, false},
        {"a part of the shooter's vehicle", &ownPart, 0x100, false},
        {"not a vehicle", &plain, 0x400100, false},
    };
    for (const Case& c : cases) {
        const std::uint32_t saved = c.object->m_flags;
        // Replaces just the two tested bits and keeps the rest, so OF_ROOT survives. The saved
        // flags go back afterwards because `other` and `own` are used again.
        c.object->m_flags = (c.object->m_flags & ~0x400100u) | c.flags;
        EXPECT_EQ(filter.predicate(c.object), c.accepted) << c.name;
        c.object->m_flags = saved;
    }
    EXPECT_EQ(filter.getFlags(), 0x400100u);
    own.removeChild(&ownPart);

    // The muzzle test: along the barrel, then three units down.
    projectileTemplate("shell");
    OpenFireArmsTemplate* t = weaponTemplate("gun", "shell");
    // Puts the muzzle at z = 4. The first line runs along the barrel towards it and the second
    // drops three units to (0, -3, 4). A vehicle at y = -2.5 is met by the drop, while one at y =
    // -4 is a full unit from its end and out of the grid's half-unit reach.
    t->projectilePosition = Vec3(0, 0, 4);
    t->noFireCloseToVehicle = true;
    OpenFireArms* w = weapon(t);
    w->updateFlags(OF_ROOT, 0);
    // Without both bits the filter would turn this vehicle down and no place in the table could
    // block.
    other.m_flags |= 0x400100;
    lineGrid->listed.push_back(&other);
    struct Place {
        const char* name;
        Vec3 at;
        bool blocked;
    };
    for (const Place& p : {Place{"in front of the muzzle", Vec3(0, 0, 3), true},
                           Place{"below the muzzle", Vec3(0, -2.5f, 4), true},
                           Place{"too far below", Vec3(0, -4, 4), false},
                           Place{"beside", Vec3(3, 0, 2), false}}) {
        other.setAbsolutePosition(p.at);
        EXPECT_EQ(w->isSpawnCloseToVehicle(3.0f, nullptr), p.blocked) << p.name;
    }
    other.setAbsolutePosition(Vec3(0, 0, 3));
    w->handleMessage(static_cast<TemplateMessage>(6), nullptr);
    EXPECT_EQ(w->getAmmoInActiveMag(), 30) << "a blocked weapon does not fire";
    // `other` is a local and the grid outlives it, so the list must not keep its address.
    lineGrid->listed.clear();
}

TEST_F(FireArmsFiringTest, ClusterProjectilesForgetADestroyedWeapon)
{
    auto* ct = new ClusterProjectileTemplate();
    ct->setName("napalm");
    ct->release();
    ct->setNetworkableInfo("ProjectileInfo");
    ct->setMaxClusterNum(3);
    OpenFireArmsTemplate* t = weaponTemplate("flamer", "napalm");
    OpenFireArms* w = weapon(t);
    // A cluster template sizes the pool by its own count: three clusters and one more make 4,
    // whatever the magazine holds.
    ASSERT_EQ(w->projectilePoolSize(), 4);
    w->m_fireDelayTimer = 0;
    w->Fire(nullptr);
    auto* shot = static_cast<ClusterProjectile*>(w->projectilePool()[0]);
    EXPECT_EQ(shot->getWeapon(), static_cast<IProjectileWeapon*>(w));
    EXPECT_EQ(shot->getCEIndex(), 2);
    weapons.clear();
    w->release();
    // The projectile can still be read here, since the game keeps it in `made`. Its link to the
    // weapon must be gone, or a later update of the burning cluster would follow a pointer to a
    // destroyed object.
    EXPECT_EQ(shot->getWeapon(), nullptr);
}

// The reflection tree sets a cluster template's count unchecked; each unit
// is one object the weapon makes at once, so the pool stops at 1024.
TEST_F(FireArmsFiringTest, AClusterPoolStopsAtItsMost)
{
    // With nothing made, even the request for the largest count costs no memory should the bound
    // ever fail.
    firing.limit = 0; // the sizes asked for are what counts
    const struct {
        int clusters;
        int asked;
    } cases[] = {{3, 4}, {1024, 1025}, {1025, 1025}, {2147483647, 1025}};
    // The request is the count plus one, with the count held to 1024: 3 gives 4, while 1024 and
    // 1025 both give 1025. The last case is the largest int, where adding one before the bound
    // would overflow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clusters);
        auto* ct = new ClusterProjectileTemplate();
        ct->setName("cluster " + std::to_string(c.clusters));
        ct->release();
        ct->setNetworkableInfo("ProjectileInfo");
        ct->setMaxClusterNum(c.clusters);
        OpenFireArmsTemplate* t = weaponTemplate("launcher " + std::to_string(c.clusters), ct->getName());
        // The first weapon also triggers the template's pre-caching, so its requests are cleared
        // and the second weapon's are the ones compared.
        weapon(t);
        firing.asked.clear();
        weapon(t);
        EXPECT_EQ(firing.asked, std::vector<int>{c.asked});
    }
}

TEST_F(FireArmsFiringTest, AnAreaObjectIsPassive)
{
    auto* t = new AreaObjectTemplate();
    t->setName("area");
    t->release();
    IObject* area = t->createObject();
    // Each bit is tested by itself, so a failure names the missing one.
    for (std::uint32_t flag : {0x2000u, 0x800u, 0x10000u, 0x400u, 0x2u})
        EXPECT_TRUE(area->m_flags & flag) << flag;
    area->release();
}

// Needs none of the fixture's global services: it works on templates held on the stack and creates
// no object.
TEST(AreaObject, BoundsAndRadius)
{
    struct Case {
        const char* name;
        std::vector<Vec2> before;
        float radius;
        std::vector<Vec2> after;
        Vec3 min, max;
    };
    // A point's second coordinate is z. The radius counts twice: 1 opens a box of ±2 around the
    // origin and leaves the earlier point at 10. A radius of -1.5 acts as 1.5, so the box is ±3,
    // and the later point (1, -1) reaches 3 to each side: x up to 4 and z down to -4.
    const Case cases[] = {
        {"points without a radius", {{1, 2}, {-3, -4}}, 0.0f, {}, {-3, 0, -4}, {1, 0, 2}},
        {"radius set later widens around the origin only", {{10, 10}}, 1.0f, {}, {-2, -2, -2}, {10, 2, 10}},
        {"points after the radius are pushed out", {}, -1.5f, {{1, -1}}, {-3, -3, -4}, {4, 3, 3}},
    };
    for (const Case& c : cases) {
        AreaObjectTemplate t;
        for (const Vec2& p : c.before)
            t.addLinePoint(p);
        // The place of this call between the two loops matters: points added earlier keep their
        // plain extent, points added later are widened by the radius.
        t.setTriggerRadius(c.radius);
        for (const Vec2& p : c.after)
            t.addLinePoint(p);
        EXPECT_EQ(t.getTriggerRadius(), std::fabs(c.radius)) << c.name;
        EXPECT_EQ(t.getBounds().min, c.min) << c.name;
        EXPECT_EQ(t.getBounds().max, c.max) << c.name;
        EXPECT_EQ(t.getLinePoints().size(), c.before.size() + c.after.size()) << c.name;
        EXPECT_EQ(t.queryImplementation(CID_AreaObjectTemplate), &t);
    }
}

} // namespace
} // namespace projectiletest
