// Projectiles: template defaults, damage fall-off, team-kill window,
// activation and lifetime, detonation timing (networked and plain), the
// collision rules (water, sticking, ending), the proximity fuse, resets
// handed on to sibling projectiles, and the faces the game server and the
// projectile networkable read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ProjectileTestSupport.h"
#include "PlayerTestSupport.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/VehicleServices.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/objects/services/IAICollisionHandler.h"
#include "core/classes/ClassManager.h"
#include "io/module/IoModule.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "net/networkables/ProjectileNetworkable.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

namespace projectiletest {
namespace {

using playertest::FakeNetworkablePart;

// Having a networkable decides what a reset does: a projectile with one goes back to the pool and
// stays usable, one without is destroyed. Cases that look at a projectile after its end therefore
// call this first. The id matters only where a test reads it back, as with the truck's 321.
void giveNetworkable(IObject* o, std::uint16_t id = 0)
{
    auto* part = new FakeNetworkablePart();
    part->m_networkId = id;
    o->setComponent(io::IID_INetworkable, static_cast<NetworkableBase*>(part));
    // Drops the creator's reference, which leaves the part to the object it was set on.
    part->release();
}

TEST_F(ProjectileTest, TemplateDefaultsAndConstructorFlags)
{
    auto* t = makeTemplate<ProjectileTemplate>();
    EXPECT_EQ(t->getClassID(), 38037u);
    EXPECT_EQ(t->queryImplementation(38037), t);
    EXPECT_TRUE(t->getFlags() & 0x2);
    EXPECT_TRUE(t->getHasMobilePhysics());
    EXPECT_TRUE(t->getHasCollisionPhysics());
    EXPECT_TRUE(t->getHasPointPhysics());
    EXPECT_TRUE(t->getCollisionGroup() & 0x8);
    EXPECT_EQ(t->getDrag(), 0.0f);
    EXPECT_EQ(t->getTimeToLive().m_kind, CRDUniform);
    EXPECT_EQ(t->getTimeToLive().m_a, 3.0f);
    EXPECT_EQ(t->getTimeToLive().m_b, 0.0f);
    EXPECT_EQ(t->getRadius(), 10.0f);
    EXPECT_EQ(t->getMinDamage(), 1.0f);
    EXPECT_EQ(t->getExplodeNearEnemyDistance(), -1.0f);
    EXPECT_EQ(t->getTimeToRemoveTK(), -1.0f);
    EXPECT_EQ(t->getForceOnExplosion(), 150.0f);
    EXPECT_EQ(t->getProximityFusePrimer(), -1.0f);
    EXPECT_EQ(t->getProjectileType(), PTInvalid);
    EXPECT_TRUE(t->getDieAfterColl());
    EXPECT_TRUE(t->getDetonateOnWaterCollision());
    EXPECT_FALSE(t->getUseMMOnEndEffect());

    // Set before the projectile is made, because the physics node takes the modifier over while
    // the projectile is built.
    t->setGravityModifier(0.25f);
    auto* p = make(t);
    EXPECT_TRUE(p->m_flags & OF_DISABLED);
    ASSERT_NE(p->m_physicsNode, nullptr);
    EXPECT_EQ(p->m_physicsNode->getGravityModifier(), 0.25f);
    EXPECT_EQ(p->getStuckToObjectId(), -1);
    EXPECT_EQ(p->getGroundEffectMaterial(), -1);
    // Disabled and inactive are different states: a new plain projectile is disabled until
    // activation, yet does not count as dead. One made with a real networkable does start out
    // inactive.
    EXPECT_FALSE(p->isInactive());
}

TEST_F(ProjectileTest, DamageFallsOffBetweenTheTwoDistances)
{
    // The projectile's own material, 7, has a record here, so the 3 passed to getDamage below has
    // no say in these cases.
    materials.records[7].m_damage = 100.0f;
    struct Case {
        float minDamage, start, end, distance, expected;
    };
    // Between the distances the factor drops linearly from 1 to minDamage: at 150, halfway from
    // 100 to 200, it is 0.75 and 100 becomes 75. Past the end it stays at minDamage. A minDamage
    // of 1 leaves nothing to lose, and a start of 0 turns the fall-off away altogether, so 150 of
    // 200 still gives 100.
    const Case cases[] = {
        {0.5f, 100.0f, 200.0f, 50.0f, 100.0f},  {0.5f, 100.0f, 200.0f, 100.0f, 100.0f},
        {0.5f, 100.0f, 200.0f, 150.0f, 75.0f},  {0.5f, 100.0f, 200.0f, 200.5f, 50.0f},
        {0.5f, 100.0f, 200.0f, 5000.0f, 50.0f}, {1.0f, 100.0f, 200.0f, 150.0f, 100.0f},
        {0.5f, 0.0f, 200.0f, 150.0f, 100.0f},
    };
    for (const Case& c : cases) {
        auto* t = makeTemplate<ProjectileTemplate>();
        t->setMaterial(7);
        t->setMinDamage(c.minDamage);
        t->setDistToStartLoseDamage(c.start);
        t->setDistToMinDamage(c.end);
        auto* p = make(t);
        // The start lies off the origin so that the distance must be taken from it. Measured from
        // the origin, the 100 case would come out as 110 and give 95 instead of 100.
        p->setStartPosition(Vec3(10.0f, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(p->getDamage(3, Vec3(10.0f + c.distance, 0.0f, 0.0f)), c.expected)
            << c.minDamage << " " << c.start << " " << c.distance;
    }

    // Without a record of its own material the argument's damage counts.
    materials.damages[3] = 40.0f;
    auto* plain = makeTemplate<ProjectileTemplate>();
    EXPECT_FLOAT_EQ(make(plain)->getDamage(3, Vec3()), 40.0f);
}

TEST_F(ProjectileTest, TeamKillWindowCountsWorldTimeFromActivation)
{
    struct Case {
        float window, elapsed;
        bool expected;
    };
    // A negative window never closes. Otherwise the elapsed time must be below it: 4.9 of 5 still
    // counts, exactly 5 does not, and a window of 0 is closed from the moment of activation.
    const Case cases[] = {{-1.0f, 0.0f, true}, {-1.0f, 1000.0f, true}, {0.0f, 0.0f, false},
                          {5.0f, 0.0f, true},  {5.0f, 4.9f, true},     {5.0f, 5.0f, false}};
    for (const Case& c : cases) {
        auto* t = makeTemplate<ProjectileTemplate>();
        t->setTimeToRemoveTK(c.window);
        // The clock starts at 100 rather than 0, so comparing the window with the bare world time
        // would fail the 5.0 cases; only the time since activate gives the expected answers.
        WorldPref::mWorldTime = 100.0;
        auto* p = make(t);
        p->activate();
        WorldPref::mWorldTime = 100.0 + c.elapsed;
        EXPECT_EQ(p->canTK(), c.expected) << c.window << " after " << c.elapsed;
    }
}

TEST_F(ProjectileTest, ActivationDrawsTheLifetimeAndPutsTheProjectileInPlay)
{
    auto* t = makeTemplate<ProjectileTemplate>();
    t->setTracerLength(4.0f);
    auto* p = make(t);
    // Set before activation to show that activate wipes it back to -1. Tests that need an owner
    // set it after activating.
    p->setOwner(9);

    // A copy taken before activate yields the same raw numbers without advancing the shared
    // generator. The order of the two draws matters: lifetime first, tracer second.
    Random copy = Rand;
    // The uniform draw runs from 3 down towards 0, the template's default pair. A draw of 0.25
    // gives 0.25 * -3 + 3 = 2.25.
    const float lifetime = uniformFromRaw(copy.getRaw()) * (0.0f - 3.0f) + 3.0f;
    const float tracer = uniformFromRaw(copy.getRaw()) * 0.8f;
    p->activate();
    EXPECT_FLOAT_EQ(p->getLifetime(), lifetime);
    EXPECT_GE(p->getLifetime(), 0.0f);
    EXPECT_LT(p->getLifetime(), 3.0f);
    EXPECT_FLOAT_EQ(p->getTracerFactor(), tracer);
    EXPECT_TRUE(objectManager->checkForMessage(p, TM_LIFETIME_OVER));
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getOwner(), -1);
    EXPECT_EQ(p->getActivationCounter(), 1);
    EXPECT_TRUE(p->m_flags & OF_VISIBLE);
    EXPECT_FALSE(p->m_flags & OF_DISABLED);
    // Compared with the whole mask because both bits must be set; a plain truth test would pass
    // with either one.
    EXPECT_EQ(p->m_flags & 0x1800u, 0x1800u);

    // A second activation while in play changes nothing.
    p->activate();
    EXPECT_EQ(p->getActivationCounter(), 1);

    // A lifetime of exactly 0 posts no lifetime message; invisible stays hidden.
    auto* still = makeTemplate<ProjectileTemplate>();
    // A fixed lifetime of 0 means no end is scheduled, not an immediate end. Later tests use the
    // same setting to keep a lifetime message from interfering with what they measure.
    still->setTimeToLive({CRDNone, 0.0f, 0.0f, false});
    still->setInvisible(true);
    auto* q = make(still);
    q->activate();
    EXPECT_FALSE(objectManager->checkForMessage(q, TM_LIFETIME_OVER));
    EXPECT_FALSE(q->m_flags & OF_VISIBLE);
}

TEST_F(ProjectileTest, DetonationDealsItsBlastAfterTheDelayAndThenResets)
{
    materials.damages[55] = 80.0f;
    struct Case {
        bool networked;
        float damageAt, resetAt;
    };
    // Networked: the damage waits another 0.2 s for clients.
    const Case cases[] = {{true, 0.3f, 0.3333f}, {false, 0.1f, 0.2333f}};
    for (const Case& c : cases) {
        // The recorder is shared by both cases, so the first one's blast would spoil the emptiness
        // check of the second.
        game.blasts.clear();
        auto* t = makeTemplate<ProjectileTemplate>();
        // Type 1 makes the projectile explosive; with type 3, used in the scout camera test, no
        // blast is dealt.
        t->setDamageType(1);
        t->setDamageDelayTime(0.1f);
        t->setMaterial2(55);
        t->setRadius(12.0f);
        t->setYModOnExplosion(0.5f);
        t->setTimeToLive({CRDNone, 0.0f, 0.0f, false});
        auto* p = make(t);
        if (c.networked)
            giveNetworkable(p);
        // Held, so that a plain projectile can be looked at once it went.
        hold(p);
        p->activate();
        // Has to follow activate, which resets the owner to -1; the blast would otherwise name no
        // attacker.
        p->setOwner(4);
        p->setTeam(2);
        p->setFiringTemplateId(77);
        p->setAbsolutePosition(Vec3(1.0f, 2.0f, 3.0f));

        EXPECT_EQ(p->detonate(), 1);
        EXPECT_TRUE(p->isDetonated());
        EXPECT_FALSE(p->m_flags & OF_VISIBLE);
        EXPECT_EQ(p->detonate(), 0) << "a dead projectile does not detonate again";

        // Brackets the blast: for the networked case the clock stands at 0.285, where nothing may
        // have happened, then at 0.305, where exactly one blast must be there.
        advance(c.damageAt - 0.015f);
        EXPECT_TRUE(game.blasts.empty());
        advance(0.02f);
        ASSERT_EQ(game.blasts.size(), 1u) << "networked " << c.networked;
        const Blast& b = game.blasts[0];
        EXPECT_EQ(b.position, Vec3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(b.radius, 12.0f);
        EXPECT_EQ(b.material, 55);
        EXPECT_EQ(b.damage, 80.0f);
        EXPECT_EQ(b.attacker, 4);
        EXPECT_EQ(b.team, 2);
        // The weapon is the firing template's id, not the class or id of the projectile's own
        // template.
        EXPECT_EQ(b.weapon, 77);
        EXPECT_EQ(b.force, 150.0f);
        EXPECT_EQ(b.source, p);
        EXPECT_EQ(b.verticalScale, 0.5f);
        // Holds because the team-kill window was left at its default of -1.
        EXPECT_TRUE(b.canTeamKill);

        // Carries on from 5 ms after the blast, so the clock lands 10 ms before the reset and then
        // 10 ms after it: 0.3233 and 0.3433 for the networked case. The projectile stays active in
        // between.
        advance(c.resetAt - c.damageAt - 0.015f);
        EXPECT_TRUE(p->isActive());
        advance(0.02f);
        if (c.networked) {
            EXPECT_FALSE(p->isActive()) << "back in the pool";
            EXPECT_FALSE(p->isObjectDestroyed());
        } else {
            EXPECT_TRUE(p->isObjectDestroyed()) << "a plain projectile goes";
        }
    }
}

TEST_F(ProjectileTest, OnlyExplosiveProjectilesBlastAndScoutCamerasLeaveTheGame)
{
    auto* t = makeTemplate<ProjectileTemplate>();
    t->setDamageType(3);
    auto* p = make(t);
    giveNetworkable(p);
    p->activate();
    // Called directly, without detonate, so the missing blast comes from the damage type and not
    // from a delay still running.
    p->handleExplosionDamage();
    EXPECT_TRUE(game.blasts.empty());
    p->resetProjectile();
    ASSERT_EQ(game.scoutCamerasRemoved.size(), 1u);
    EXPECT_EQ(game.scoutCamerasRemoved[0], p);
}

TEST_F(ProjectileTest, ResettingANeverActivatedProjectileOnlyZeroesItsPositions)
{
    auto* t = makeTemplate<ProjectileTemplate>();
    auto* p = make(t);
    p->setStartPosition(Vec3(1.0f, 1.0f, 1.0f));
    p->setFirePosition(Vec3(2.0f, 2.0f, 2.0f));
    // The count shows whether the reset went past its early part. This projectile has no
    // networkable, so a full reset would also have destroyed it; that it survives shows the reset
    // stopped after the positions.
    const int count = p->getActivationCounter();
    p->resetProjectile();
    EXPECT_EQ(p->getLaunchPosition(), Vec3());
    EXPECT_EQ(p->getGroundEffectPosition(), Vec3());
    EXPECT_EQ(p->getActivationCounter(), count);
    EXPECT_FALSE(p->isObjectDestroyed());
    EXPECT_FALSE(p->isInactive());
}

TEST_F(ProjectileTest, WaterWithoutDetonationIsIgnoredAndCollisionsEndTheFlight)
{
    auto* dry = makeTemplate<ProjectileTemplate>();
    dry->setDetonateOnWaterCollision(false);
    auto* p = make(dry);
    giveNetworkable(p);
    p->activate();
    // The null object stands for a ground hit and the last argument is the material, 1 being
    // water. False tells the caller to apply no collision response, so the projectile flies on
    // through the surface.
    EXPECT_FALSE(p->handleCollision(nullptr, Vec3(0, -10, 0), Vec3(0, 1, 0), Vec3(), 0, 1));
    EXPECT_TRUE(p->isActive());

    // Any other ground hit ends it (dieAfterColl); water answers no response.
    EXPECT_TRUE(p->handleCollision(nullptr, Vec3(0, -10, 0), Vec3(0, 1, 0), Vec3(), 0, 5));
    EXPECT_FALSE(p->isActive());
    EXPECT_TRUE(p->isInactive());
    // Dead projectiles answer the response and do nothing else.
    EXPECT_TRUE(p->handleCollision(nullptr, Vec3(), Vec3(0, 1, 0), Vec3(), 0, 1));

    auto* keep = makeTemplate<ProjectileTemplate>();
    keep->setDieAfterColl(false);
    auto* q = make(keep);
    giveNetworkable(q);
    q->activate();
    // The answer and the end of the flight are separate: with dieAfterColl off the hit still asks
    // for a response, but the projectile stays in play. Water refuses the response even though
    // this template keeps the default of detonating on water.
    EXPECT_TRUE(q->handleCollision(nullptr, Vec3(0, -10, 0), Vec3(0, 1, 0), Vec3(), 0, 5));
    EXPECT_TRUE(q->isActive());
    EXPECT_FALSE(q->handleCollision(nullptr, Vec3(0, -10, 0), Vec3(0, 1, 0), Vec3(), 0, 1)) << "water";
}

TEST_F(ProjectileTest, AStickyProjectileSticksOnceOnTheServerToWhatItMayHit)
{
    auto* t = makeTemplate<ProjectileTemplate>();
    t->setIsSticky(true);
    t->setDieAfterColl(false);

    Target* soldier = place(Vec3(0, 0, 5), 80.0f, CID_QZSoldierTemplate, true);
    Target* wreck = place(Vec3(0, 0, 10), 5000.0f);
    // Destroyed armour is what rules the wreck out; otherwise it is an ordinary heavy target like
    // the truck.
    static_cast<worldtest::BasicArmor*>(wreck->ownArmor())->destroyed = true;
    Target* truck = place(Vec3(20, 0, 0), 5000.0f);
    giveNetworkable(truck, 321);

    auto* p = make(t);
    giveNetworkable(p);
    p->activate();
    p->setAbsolutePosition(Vec3(20, 0, -2));
    for (IObject* refused : {static_cast<IObject*>(soldier), static_cast<IObject*>(wreck)}) {
        // False here means no response, and the projectile must also come away unstuck. Being
        // sticky does not make a hit on a soldier or a wreck count.
        EXPECT_FALSE(p->handleCollision(refused, Vec3(0, 0, 10), Vec3(0, 0, -1), Vec3(), 0, 3));
        EXPECT_FALSE(p->isStuck());
    }

    // On a client nothing sticks.
    game.isServer = false;
    p->handleCollision(truck, Vec3(0, 0, 10), Vec3(0, 0, -1), Vec3(0, 0, 1), 0, 3);
    EXPECT_FALSE(p->isStuck());
    // Back to server mode, since the same hit has to stick next time and the rest of the test
    // depends on it.
    game.isServer = true;

    // Hit at (20, 0, -1), one unit in front of the truck, normal facing back.
    EXPECT_TRUE(p->handleCollision(truck, Vec3(0, 0, 10), Vec3(1, 0, 0), Vec3(0, 0, 1), 0, 3));
    ASSERT_TRUE(p->isStuck());
    EXPECT_EQ(p->m_parent, truck);
    EXPECT_EQ(p->getStuckToObjectId(), 321);
    // The transformation is relative to the truck: the hit at (20, 0, -1) less the truck's (20, 0,
    // 0) leaves (0, 0, -1). Row 2 is the surface normal (1, 0, 0), row 0 is world up crossed with
    // it, (0, 0, -1), and row 1 completes the set as (0, 1, 0).
    const Mat4 stick = p->getStickTransformation();
    EXPECT_EQ(stick.getRow(2), Vec3(1, 0, 0));
    EXPECT_EQ(stick.getRow(0), Vec3(0, 0, -1));
    EXPECT_EQ(stick.getRow(1), Vec3(0, 1, 0));
    EXPECT_EQ(stick.getPosition(), Vec3(0, 0, -1));
    // A stuck projectile takes no further part in collisions; the reset at the end of the test
    // gives the flag back.
    EXPECT_FALSE(p->m_flags & OF_HAS_COLLISION);

    // Once stuck it stays where it is.
    p->handleCollision(soldier, Vec3(0, 0, 10), Vec3(0, 0, 1), Vec3(), 0, 3);
    EXPECT_EQ(p->m_parent, truck);

    // Straight up keeps the first two rows.
    auto* q = make(t);
    giveNetworkable(q);
    q->activate();
    q->handleCollision(truck, Vec3(0, -10, 0), Vec3(0, 1, 0), Vec3(), 0, 3);
    ASSERT_TRUE(q->isStuck());
    // With the normal pointing straight up, its cross product with world up is zero and gives no
    // direction, so these rows keep their identity values.
    EXPECT_EQ(q->getStickTransformation().getRow(0), Vec3(1, 0, 0));
    EXPECT_EQ(q->getStickTransformation().getRow(1), Vec3(0, 1, 0));

    // The reset hands the reference back and unsticks both.
    p->resetProjectile();
    q->resetProjectile();
    EXPECT_EQ(p->m_parent, nullptr);
    EXPECT_FALSE(p->isStuck());
    // A reset leaves 0 here, not the -1 of a projectile that was never stuck, so code that tests
    // for being stuck should ask isStuck.
    EXPECT_EQ(p->getStuckToObjectId(), 0);
    EXPECT_TRUE(p->m_flags & OF_HAS_COLLISION);
}

TEST_F(ProjectileTest, ResetMessagesAreHandedOnToFollowingSiblingProjectiles)
{
    auto* t = makeTemplate<ProjectileTemplate>();
    t->setIsSticky(true);
    Target* truck = place(Vec3(), 5000.0f);
    Projectile* stuck[3];
    // Taken by reference so that the loop fills the array itself.
    for (Projectile*& p : stuck) {
        p = make(t);
        giveNetworkable(p);
        p->activate();
        Mat4 at;
        // Sticks directly, past the collision rules, which lets three projectiles share one parent
        // at the same spot.
        p->stickToObject(truck, at, true);
    }
    // Children hang in the order they stuck, so the first has both others behind it. The reset is
    // passed on to following siblings, so a message sent to this one alone must clear all three.
    ASSERT_EQ(truck->m_firstChild, stuck[0]);
    stuck[0]->handleMessage(TM_RESET_AFTER_DETONATION, nullptr);
    for (Projectile* p : stuck) {
        EXPECT_FALSE(p->isActive());
        EXPECT_EQ(p->m_parent, nullptr);
    }
    EXPECT_EQ(truck->m_firstChild, nullptr);
}

TEST_F(ProjectileTest, ProximityFuseChoosesByMassHeightSpeedAndWater)
{
    struct Case {
        const char* name;
        float ownMass;
        bool underWater;
        float targetMass;
        Vec3 offset;
        float speed;
        float radius;
        bool detonates;
    };
    // Above water the target must be heavier than the projectile but not above 100000, within the
    // radius and moving: 1.0 is enough, 0.3 is not. A projectile of mass 1.0 also needs the target
    // more than 10 above its first height, so from 100 a target at 109.5 fails and one at 110.5
    // passes. Those rows use a radius of 15 because the target is about 10.9 away. Under water
    // speed does not count, and the mass must reach 50000.
    const Case cases[] = {
        {"heavier and moving", 10.0f, false, 5000.0f, Vec3(3, 0, 0), 1.0f, 5.0f, true},
        {"not heavier", 10.0f, false, 10.0f, Vec3(3, 0, 0), 1.0f, 5.0f, false},
        {"heavier than 100000", 10.0f, false, 100001.0f, Vec3(3, 0, 0), 1.0f, 5.0f, false},
        {"too slow", 10.0f, false, 5000.0f, Vec3(3, 0, 0), 0.3f, 5.0f, false},
        {"out of range", 10.0f, false, 5000.0f, Vec3(6, 0, 0), 1.0f, 5.0f, false},
        {"mass 1.0, below the first height + 10", 1.0f, false, 5000.0f, Vec3(3, 9.5f, 0), 1.0f, 15.0f, false},
        {"mass 1.0, above the first height + 10", 1.0f, false, 5000.0f, Vec3(3, 10.5f, 0), 1.0f, 15.0f, true},
        {"other mass, below the first height + 10", 10.0f, false, 5000.0f, Vec3(3, 9.5f, 0), 1.0f, 15.0f, true},
        {"under water, heavy, vertically near", 10.0f, true, 50000.0f, Vec3(0, 4, 0), 0.0f, 5.0f, true},
        {"under water, light", 10.0f, true, 49999.0f, Vec3(0, 4, 0), 0.0f, 5.0f, false},
    };
    for (const Case& c : cases) {
        // Drops the previous case's target from the grid; left there, it could set off the next
        // projectile.
        grid->listed.clear();
        auto* t = makeTemplate<ProjectileTemplate>();
        t->setExplodeNearEnemyDistance(c.radius);
        t->setMass(c.ownMass);
        t->setTimeToLive({CRDNone, 0.0f, 0.0f, false});
        auto* p = make(t);
        giveNetworkable(p);
        p->activate();
        p->setAbsolutePosition(Vec3(0, 100, 0));
        if (c.underWater)
            p->m_physicsNode->setUnderWater(1.0f);
        Target* other = place(Vec3(0, 100, 0) + c.offset, c.targetMass);
        other->m_physicsNode->setPositionalSpeed(Vec3(c.speed, 0, 0));
        // The update flag 3 lets the fuse run, and one call has to settle the matter. No time is
        // advanced, so the result comes from the target and not from a timer.
        p->handleUpdate(0.03f, 3);
        EXPECT_EQ(p->isDetonated(), c.detonates) << c.name;
    }
}

TEST_F(ProjectileTest, ProximityFuseWaitsForItsPrimerAndSkipsUnarmouredAndSoldiers)
{
    auto* t = makeTemplate<ProjectileTemplate>();
    t->setExplodeNearEnemyDistance(5.0f);
    t->setProximityFusePrimer(2.0f);
    t->setTimeToLive({CRDNone, 0.0f, 0.0f, false});
    auto* p = make(t);
    giveNetworkable(p);
    p->activate();
    // Heavy, near and moving, so the missing armour is the reason it is passed over.
    Target* bare = place(Vec3(1, 0, 0), 5000.0f, CID_SimpleObjectTemplate, false, false);
    bare->m_physicsNode->setPositionalSpeed(Vec3(5, 0, 0));
    Target* soldier = place(Vec3(0, 0, 1), 80.0f, CID_QZSoldierTemplate, true);
    (void)soldier;
    WorldPref::mWorldTime = 3.0;
    p->handleUpdate(0.03f, 3);
    EXPECT_FALSE(p->isDetonated()) << "no armour, and soldiers only when asked for";

    // A soldier fuse waits for its arming time, then needs only the distance.
    auto* mine = makeTemplate<ProjectileTemplate>();
    mine->setExplodeNearEnemyDistance(5.0f);
    mine->setExplodeNearSoldiers(true);
    // The arming time counts down by update steps: 0.5 less 0.3 leaves 0.2, and the second 0.3
    // takes it to 0. The fuse fires within that same update. The timer stops at 0 instead of going
    // to -0.1.
    mine->setTimeUntilExplodeActive(0.5f);
    mine->setTimeToLive({CRDNone, 0.0f, 0.0f, false});
    auto* m = make(mine);
    giveNetworkable(m);
    WorldPref::mWorldTime = 0.0;
    m->activate();
    WorldPref::mWorldTime = 0.3;
    m->handleUpdate(0.3f, 3);
    EXPECT_FALSE(m->isDetonated());
    m->handleUpdate(0.3f, 3);
    EXPECT_EQ(m->getArmTimer(), 0.0f);
    EXPECT_TRUE(m->isDetonated());

    // An update flagged 4 does nothing.
    auto* n = make(mine);
    giveNetworkable(n);
    n->activate();
    // A step of 1.0 would use up the whole arming time, so an untouched 0.5 shows that the update
    // returned before the countdown.
    n->handleUpdate(1.0f, 4);
    EXPECT_EQ(n->getArmTimer(), 0.5f);
}

TEST_F(ProjectileTest, MessagesTriggerTheirSteps)
{
    auto* trap = makeTemplate<ProjectileTemplate>();
    trap->setIsVehicleTrap(true);
    trap->setDamageType(1);
    trap->setTimeToLive({CRDNone, 0.0f, 0.0f, false});
    auto* plain = makeTemplate<ProjectileTemplate>();
    plain->setDamageType(1);
    plain->setTimeToLive({CRDNone, 0.0f, 0.0f, false});
    struct Case {
        ProjectileTemplate* t;
        int message;
        bool detonates, blasts;
    };
    // Detonating and dealing the blast are separate steps: 21 does both, 23 only detonates, 24
    // only deals the blast. Message 2 works on a vehicle trap alone, and 3 does nothing to a plain
    // projectile.
    const Case cases[] = {{trap, 2, true, true},   {plain, 2, false, false}, {plain, 21, true, true},
                          {plain, 23, true, false}, {plain, 24, false, true}, {plain, 3, false, false}};
    for (const Case& c : cases) {
        game.blasts.clear();
        auto* p = make(c.t);
        giveNetworkable(p);
        p->activate();
        p->handleMessage(static_cast<TemplateMessage>(c.message), nullptr);
        EXPECT_EQ(p->isDetonated(), c.detonates) << c.message;
        // No time passes between the message and this check, so it counts only blasts dealt inside
        // handleMessage.
        EXPECT_EQ(game.blasts.size(), c.blasts ? 1u : 0u) << c.message;
    }
}

TEST_F(ProjectileTest, FacesReadByTheServerTheWorldAndTheNetworkable)
{
    auto* t = makeTemplate<ProjectileTemplate>();
    auto* p = make(t);
    IObject* object = p;
    // Cast from the plain object pointer, because readers of this face hold a world object and not
    // a Projectile.
    auto* hit = dynamic_cast<qz::IProjectileHit*>(object);
    ASSERT_NE(hit, nullptr);
    auto* rules = dynamic_cast<const qz::IProjectileTemplateRules*>(p->m_template);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->getRadius(), 10.0f);
    auto* face = dynamic_cast<IProjectileFace*>(object);
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->isClusterProjectile());
    auto* shooter = static_cast<IProjectileShooter*>(p->queryInterface(IID_IProjectileShooter));
    ASSERT_NE(shooter, nullptr);
    // No owner has been set yet, so there is no shooter to find.
    EXPECT_EQ(shooter->getShooter(), nullptr);

    p->activate();
    // The values are set once on the projectile and read back through two unrelated faces: owner
    // and shooter id must both give 6, start and launch position the same point.
    p->setOwner(6);
    p->setTeam(1);
    p->setFiringTemplateId(12);
    p->setStartPosition(Vec3(1, 2, 3));
    EXPECT_EQ(hit->getOwnerPlayerId(), 6);
    EXPECT_EQ(hit->getTeam(), 1);
    EXPECT_EQ(hit->getWeaponTemplateId(), 12);
    EXPECT_EQ(hit->getStartPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(face->getShooterId(), 6);
    EXPECT_EQ(face->getLaunchPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(face->getActivationCounter(), 1);
}

// The record as the wire format gives it, from the Python writer; empty
// when the writer cannot run.
std::string encodeProjectileRecord(const std::string& json)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    if (!source)
        return "";
    // The JSON is full of double quotes; single quotes around it hand them to the script
    // unchanged.
    const std::string command =
        std::string("echo '") + json + "' | python3 '" + source + "/net/networkables/tests/game_object_record.py'";
    FILE* pipe = popen(command.c_str(), "r");
    // A failed start and a script that prints nothing both end in an empty string, so the caller
    // has one condition to check.
    if (!pipe)
        return "";
    std::string out;
    char buffer[256];
    // Reads at most 255 characters at a time, so a long record arrives in pieces and is joined
    // here.
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    // The script's output ends in a newline that the hex text built by the test does not have;
    // left on, it would make equal records differ.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

TEST_F(ProjectileTest, TheProjectileNetworkableReadsARealProjectile)
{
    // A function-local static, so the module is registered once per process even when the test is
    // repeated.
    static ObjTemplNetworkModule* module = [] {
        auto* m = new ObjTemplNetworkModule();
        classManager->registerServer(m);
        m->init();
        return m;
    }();
    (void)module;
    io::NetworkManager registry;
    io::networkManager = &registry;
    io::networkableInfoManager = static_cast<io::INetworkableInfoManager*>(
        NetworkableInfoManager::create(io::IID_INetworkableInfoManager, nullptr));
    io::INetworkableInfo* info = io::networkableInfoManager->createNewInfo("ShellInfo");

    auto* t = makeTemplate<ProjectileTemplate>();
    // Must name the info created above and be set before make, since the projectile gets its
    // networkable while it is being built.
    t->setNetworkableInfo("ShellInfo");
    auto* p = make(t);
    auto* networkable = dynamic_cast<ProjectileNetworkable*>(p->m_networkable);
    ASSERT_NE(networkable, nullptr);
    EXPECT_TRUE(p->isInactive()) << "a networked projectile starts dead";

    p->activate();
    p->setOwner(6);
    p->setTeam(2);
    unsigned changed = 0;
    networkable->updateStateMask(&changed);
    EXPECT_EQ(changed & 0x0A00u, 0x0A00u) << "the activation count and the team are flagged";
    // The five bits add up to 4 + 8 + 512 + 1024 + 2048 = 3596, the mask given to the record
    // writer below. Change one and the other must follow.
    const unsigned mask = 0x0004 | 0x0008 | 0x0200 | 0x0400 | 0x0800;
    io::BitStream s(256);
    ASSERT_TRUE(networkable->getNetUpdate(s, nullptr, mask, io::StatePrecisionGhost));
    std::string bits;
    // Rounds up to whole bytes, so 13 bits give 2 bytes and the last partial byte is included.
    for (unsigned i = 0; i < (s.getSizeBits() + 7) / 8; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", s.getData()[i]);
        bits += pair;
    }
    // The bit count is compared too, because two records of different length can fill the same
    // bytes once the last one is padded.
    bits += " " + std::to_string(s.getSizeBits());
    const std::string expected = encodeProjectileRecord(
        R"({"kind": "projectile", "mask": 3596, "fields": 31615, "inactive": 0, "detonated": 0, "counter": 1, )"
        R"("shooter": 6, "team": 2})");
    if (expected.empty())
        GTEST_SKIP() << "the record writer needs GAMEHOST_SOURCE_DIR and python3";
    EXPECT_EQ(bits, expected);

    p->resetProjectile();
    // Takes the networkable off before the info manager and the info it was built from are
    // released.
    p->setComponent(io::IID_INetworkable, nullptr);
    io::networkableInfoManager->release();
    io::networkableInfoManager = nullptr;
    info->release();
    io::networkManager = nullptr;
}

// Answers one heat source for every question.
class OneHeatSource : public IHeatManager {
public:
    void addHeatSource(IObject*, float) override {}
    void removeHeatSource(IObject*) override {}
    void clearHeatSources() override {}
    // Ignores the position, so the answer depends only on which source the test has set; null
    // would mean no heat anywhere.
    IObject* getHeatSource(const Vec3&) const override { return source; }
    IObject* getHeatSource(const Vec3&, const Vec3&) const override { return source; }
    IObject* source = nullptr;
};

TEST_F(ProjectileTest, HeatSeekersSteerHarderAtAirThanAtGroundEngines)
{
    struct Case {
        int engineType;
        bool engine;
        float force;
    };
    // Bits 2 and 8: cars, tanks, ships, torpedoes.
    const Case cases[] = {{2, true, 20.0f}, {8, true, 20.0f}, {10, true, 20.0f}, {1, true, 50.0f}, {0, false, 50.0f}};
    OneHeatSource heat;
    heatManager = &heat;
    for (const Case& c : cases) {
        auto* engine = makeTemplate<EngineTemplate>();
        engine->setEngineType(c.engineType);
        auto* plain = makeTemplate<KindTemplate>();
        // The cast gives both branches a common type; two unrelated template pointers could not
        // meet in one conditional.
        auto* source = new Object(c.engine ? static_cast<const IObjectTemplate*>(engine) : plain);
        source->setAbsolutePosition(Vec3(10, 0, 0));
        m_objects.push_back(source);
        heat.source = source;

        auto* t = makeTemplate<ProjectileTemplate>();
        t->setIsHeatSeeking(true);
        auto* p = make(t);
        giveNetworkable(p);
        p->activate();
        EXPECT_TRUE(p->m_flags & OF_HAS_UPDATE);
        // Flight along z with the source along x makes the steering purely sideways, so the whole
        // force shows up in x and z must stay 0.
        p->m_physicsNode->setPositionalSpeed(Vec3(0, 0, 10));
        // Cleared so that the value read after the update holds the steering alone.
        p->m_physicsNode->setPositionalAcceleration(Vec3());
        p->handleUpdate(0.03f, 3);
        const Vec3 a = p->m_physicsNode->getPositionalAcceleration();
        EXPECT_NEAR(a.x, c.force, 1e-4f) << c.engineType;
        EXPECT_NEAR(a.z, 0.0f, 1e-4f);
    }
    // The global points at a local of this test and must not outlive it.
    heatManager = nullptr;
}

} // namespace
} // namespace projectiletest
