// Collision damage: landings on the ground and in water with the soldier's
// kit allowance and fall height, object against object with the blame of
// drivers and team mates, and projectile hits with their blasts.

#include <gtest/gtest.h>

#include "DriverTestSupport.h"
#include "GameServerWorldDoubles.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "game/QZMaterialSystem/MaterialManager.h"
#include "game/objects/tests/CollisionHandlerStub.h"

using namespace vorn;
using gametest::Armor;
using gametest::Players;
using gametest::RecordingServer;
using gametest::sharedTemplate;
using gametest::Thing;
using mox2::Vec3;

namespace {

// These material numbers go into the last two arguments of handleCollision, the surface struck
// first and the object's own material second. The same pair shows up in the recorded effect names,
// where kWater against kOwn reads fx1_3.
constexpr int kGround = 5;
constexpr int kWater = 1;
constexpr int kOwn = 3;

// A projectile template with the settings the hit rules read; kept by the
// template manager.
class ShotTemplate : public playertest::ClassTemplate, public qz::IProjectileTemplateRules {
public:
    ShotTemplate(const std::string& name, int type, bool effect, float size)
        : ClassTemplate(mox2::world::CID_ProjectileTemplate, name), damageType(type), collisionEffect(effect),
          radius(size)
    {
    }
    int getDamageType() const override { return damageType; }
    float getRadius() const override { return radius; }
    bool getHasCollisionEffect() const override { return collisionEffect; }
    int getMaterial2() const override { return 40; }
    float getYModOnExplosion() const override { return 1.0f; }
    int damageType;
    bool collisionEffect;
    float radius;
};

// Looks the name up first, so a second call with a known name returns the existing template and
// ignores the type, effect and radius passed with it. A test that needs other settings must
// therefore use a new name, as DudShot does beside BlastShot.
const mox2::world::IObjectTemplate* shotTemplate(const std::string& name, int type, bool effect, float radius)
{
    if (auto* known = mox2::world::objectTemplateManager->getTemplate(name))
        return known;
    auto* made = new ShotTemplate(name, type, effect, radius);
    // Gives up the creator's reference. The pointer stays usable for the caller because the
    // template manager holds the template.
    made->release();
    return made;
}

// Shared ground for the collision tests: a recording server, a double for the material manager,
// and a soldier and a crate that each carry a recording armour. Tests feed a contact to the server
// and read what it noted in damages, blasts and the effects asked of materials.
class Collisions : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        server.init();
        soldier.armor = &soldierArmor;
        crate.armor = &crateArmor;
    }
    // GoogleTest runs this after a failed assertion too, so tests that turn debug drawing on need
    // not turn it off themselves.
    void TearDown() override { server.setDrawDebug(false); }

    RecordingServer server;
    gametest::Materials materials;
    Thing soldier{"soldier", sharedTemplate(mox2::world::CID_QZSoldierTemplate, "CollisionSoldier")};
    Armor soldierArmor{&soldier};
    Thing crate{"crate"};
    Armor crateArmor{&crate};
};

// The first three rows fit an allowance of 8 times the kit factor, with the excess squared as the
// damage: speed 10 with factor 1 gives (10 - 8)² = 4, and with factor 0.5 gives (10 - 4)² = 36.
// Both fall rows land at 9, above the allowance, so both make an effect, yet the 3 m fall gives 4
// and the 2 m fall none.
TEST_F(Collisions, LandingsHurtAboveTheKitAllowanceAndMoreFromHigher)
{
    struct Case {
        const char* what;
        float speed;
        float fallenFrom; // height of the last contact above the soldier
        float kitFactor;
        float damage;     // 0: none given
        bool effect;
    };
    const Case cases[] = {
        {"below the allowance", 7.9f, 0.0f, 1.0f, 0.0f, false},
        {"above the allowance", 10.0f, 0.0f, 1.0f, 4.0f, true},
        {"a heavier kit allows less", 10.0f, 0.0f, 0.5f, 36.0f, true},
        {"a 3 m fall", 9.0f, 3.0f, 1.0f, 4.0f, true},
        {"a 2 m fall", 9.0f, 2.0f, 1.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        // The server and the material double serve the whole table, so both records are emptied
        // before a row; otherwise the counts below would include earlier rows.
        server.damages.clear();
        materials.asked.clear();
        soldier.kitSpeedFactor = c.kitFactor;
        soldierArmor.lastHeight = c.fallenFrom;
        // A null first argument stands for the world itself instead of another object. The speed
        // points straight down against an upward normal, so the whole of c.speed goes into the
        // landing.
        server.handleCollision(nullptr, &soldier, Vec3(0.0f, -c.speed, 0.0f), Vec3(0.0f, 1.0f, 0.0f),
                               Vec3(0.0f, -1.0f, 0.0f), kGround, kOwn);
        EXPECT_EQ(materials.asked.size(), c.effect ? 1u : 0u) << c.what;
        // Zero marks a row without damage. Comparing floats exactly works because the value comes
        // straight from the literal in the table. The effect has been checked by then, since a
        // landing can make an effect and still do no damage, as the 2 m fall does.
        if (c.damage == 0.0f) {
            EXPECT_TRUE(server.damages.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(server.damages.size(), 1u) << c.what;
        const auto& given = server.damages[0];
        EXPECT_FLOAT_EQ(given.amount, c.damage) << c.what;
        EXPECT_EQ(given.object, &soldier);
        // A landing has nobody to blame, which the record shows as attacker -1.
        EXPECT_EQ(given.attacker, -1);
        EXPECT_EQ(given.material, kGround);
        EXPECT_EQ(given.position.y, -1.0f); // the contact point
    }
}

// The module's armour and the material table in place of the doubles: the
// pair's modifier and the ground's base damage scale the landing, and a
// pair the table does not know does no damage.
TEST_F(Collisions, RealArmourAndMaterialTableSetTheLandingDamage)
{
    ASSERT_NE(mox2::world::armorFactory, nullptr);
    const mox2::world::DamageEffectMap noEffects;
    mox2::world::IArmor* armor = mox2::world::armorFactory->createArmor(noEffects);
    ASSERT_NE(armor, nullptr);
    armor->init(&crate);
    crate.armor = armor;
    // The table becomes the global material manager for this test, so the server's lookups reach
    // it instead of the fixture's double.
    auto* table = static_cast<mox2::world::IMaterialManager*>(
        mox2::world::MaterialManager::create(mox2::world::IID_IMaterialManager, nullptr));
    mox2::world::materialManager = table;
    // setMaterial selects the record that the following getMaterialPtr calls fill in, so the
    // selection must come before the fields. The ground gets attack group 1 and base damage 2, the
    // crate's material defence group 2.
    table->setMaterial(kGround);
    table->getMaterialPtr()->m_attGroup = 1;
    table->getMaterialPtr()->m_damage = 2.0f;
    table->setMaterial(kOwn);
    table->getMaterialPtr()->m_defGroup = 2;
    // The cell is written in the row of the selected attack group: group 1 against defence group 2
    // gets the modifier 0.5, matching the groups given to the two materials above.
    table->setAttGroup(1);
    table->setCell(2, 0.5f);

    const Vec3 up(0.0f, 1.0f, 0.0f);
    // 0.05 (the armour's speed modifier) x 20 x 20 x 0.5 x 2.
    server.handleCollision(nullptr, &crate, Vec3(0.0f, -20.0f, 0.0f), up, Vec3(), kGround, kOwn);
    ASSERT_EQ(server.damages.size(), 1u);
    EXPECT_FLOAT_EQ(server.damages[0].amount, 20.0f);
    server.handleCollision(nullptr, &crate, Vec3(0.0f, -20.0f, 0.0f), up, Vec3(), kGround, 7);
    // The count is still 1 because the list is not cleared between the calls; a further damage
    // would raise it to 2.
    EXPECT_EQ(server.damages.size(), 1u) << "material 7 has no record and there is no material 0";
    server.handleCollision(nullptr, &crate, Vec3(0.0f, -20.0f, 0.0f), up, Vec3(), kWater, kOwn);
    EXPECT_EQ(server.damages.size(), 1u) << "the armour takes no damage from water by default";

    // The global pointer and the crate go back to the fixture's doubles before the table and the
    // armour are released, so neither is left pointing at an object this test has given up.
    mox2::world::materialManager = &materials;
    table->release();
    crate.armor = &crateArmor;
    armor->release();
}

// The doubled armour answers with the square of the speed along the normal. The same slow contact
// is tried on both surfaces, so the surface alone decides whether 0.04 counts as damage.
TEST_F(Collisions, WaterHurtsFromASmallerDamageButOnlyWhenTheArmourSaysSo)
{
    const Vec3 up(0.0f, 1.0f, 0.0f);
    // 0.04 from a speed of 0.2: enough in water, not on the ground.
    server.handleCollision(nullptr, &crate, Vec3(0.0f, -0.2f, 0.0f), up, Vec3(), kWater, kOwn);
    ASSERT_EQ(server.damages.size(), 1u);
    EXPECT_NEAR(server.damages[0].amount, 0.04f, 1e-6f);
    EXPECT_EQ(server.damages[0].material, kWater);
    server.handleCollision(nullptr, &crate, Vec3(0.0f, -0.2f, 0.0f), up, Vec3(), kGround, kOwn);
    EXPECT_EQ(server.damages.size(), 1u);

    // With water damage refused, even a speed of 5 adds no record, but the effect for the pair is
    // still asked for. Refusing the damage does not silence the splash.
    crateArmor.fromWater = false;
    materials.asked.clear();
    server.handleCollision(nullptr, &crate, Vec3(0.0f, -5.0f, 0.0f), up, Vec3(), kWater, kOwn);
    EXPECT_EQ(server.damages.size(), 1u);
    EXPECT_EQ(materials.asked, (std::vector<std::string>{"fx1_3"}));

    // A grazing landing does nothing whatever the speed.
    server.handleCollision(nullptr, &crate, Vec3(50.0f, 0.0f, 0.0f), up, Vec3(), kGround, kOwn);
    EXPECT_EQ(server.damages.size(), 1u);
}

// Sets a crate hanging from mine against theirs, both on team 1, with player 7 at hand as a
// driver. Blame depends on the speeds of the physics nodes, while the damage comes from the
// collision speed that hit passes, so tests can vary one without the other.
class ObjectHits : public Collisions {
protected:
    void SetUp() override
    {
        Collisions::SetUp();
        driver = players.add(7);
        driver->setTeam(1);
        // Makes mine the root of the crate. A hit on the crate is then judged by the team and
        // speed of mine, though the crate itself carries the armour and takes the damage.
        mine.adopt(crate);
        mine.team = 1;
        theirs.team = 1;
        mine.m_physicsNode = new mox2::world::PointPhysicsNode();
        theirs.m_physicsNode = new mox2::world::PointPhysicsNode();
    }
    void speeds(float own, float other)
    {
        mine.m_physicsNode->setPositionalSpeed(Vec3(own, 0.0f, 0.0f));
        theirs.m_physicsNode->setPositionalSpeed(Vec3(other, 0.0f, 0.0f));
    }
    // The collision speed is fixed at 10 along the normal, so the damage is 10 x 10 = 100 whatever
    // speeds set before. Clearing the list first lets a test read the new record at index 0.
    void hit()
    {
        server.damages.clear();
        server.handleCollision(&theirs, &crate, Vec3(10.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(), 6, kOwn);
    }

    Players players;
    qz::QZPlayer* driver = nullptr;
    Thing mine{"mine", nullptr, true};
    Thing theirs{"theirs", nullptr, true};
};

TEST_F(ObjectHits, TeamMatesAreBlamedOnlyWhenTheyMovedFaster)
{
    theirs.occupant = driver;
    // The crate's side moves at 8 and the team mate at 2, so the victim drove into him. The damage
    // stands in full, but the attacker is -1.
    speeds(8.0f, 2.0f);
    hit();
    ASSERT_EQ(server.damages.size(), 1u);
    EXPECT_FLOAT_EQ(server.damages[0].amount, 100.0f);
    EXPECT_EQ(server.damages[0].attacker, -1);
    EXPECT_EQ(server.damages[0].object, &crate);

    speeds(2.0f, 8.0f);
    hit();
    ASSERT_EQ(server.damages.size(), 1u);
    EXPECT_EQ(server.damages[0].attacker, 7);
    EXPECT_EQ(server.damages[0].team, 1);

    // An enemy is blamed whoever moved, and so is anyone hitting an object
    // without a control object, which has no team.
    driver->setTeam(2);
    speeds(8.0f, 2.0f);
    hit();
    EXPECT_EQ(server.damages[0].attacker, 7);
    driver->setTeam(1);
    mine.team = 1;
    Thing loose("loose");
    Armor looseArmor(&loose);
    loose.armor = &looseArmor;
    loose.m_physicsNode = new mox2::world::PointPhysicsNode();
    loose.m_physicsNode->setPositionalSpeed(Vec3(8.0f, 0.0f, 0.0f));
    server.damages.clear();
    // The driver is back on team 1, and theirs still moves at 2 against 8 for loose. Against the
    // crate this would clear him; here he is blamed because loose has no team to share with him.
    server.handleCollision(&theirs, &loose, Vec3(10.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(), 6, kOwn);
    ASSERT_EQ(server.damages.size(), 1u);
    EXPECT_EQ(server.damages[0].attacker, 7);
}

// Nobody sits in theirs, so the blame rests on lastOccupant and the time he left. The driver is on
// team 2 here, which keeps the team mate rule out of the result.
TEST_F(ObjectHits, ALeftVehicleBlamesItsDriverForTwoSeconds)
{
    speeds(0.0f, 10.0f);
    theirs.lastOccupant = 7;
    driver->setTeam(2);
    struct Case {
        float since;
        int attacker;
        int team;
    };
    // The limit itself is already too late: 1.9 seconds after leaving the driver is blamed with
    // his team, while at exactly 2.0 both the attacker and the team are -1.
    for (const Case& c : {Case{1.9f, 7, 2}, Case{2.0f, -1, -1}}) {
        server.setWorldTime(100.0f);
        theirs.lastOccupantTime = 100.0f - c.since;
        hit();
        ASSERT_EQ(server.damages.size(), 1u) << c.since;
        EXPECT_EQ(server.damages[0].attacker, c.attacker) << c.since;
        EXPECT_EQ(server.damages[0].team, c.team) << c.since;
    }
    // A recent driver that is gone keeps the id but has no team.
    theirs.lastOccupant = 42;
    // The world time is still 100 from the loop, so this is half a second ago and within the
    // limit. No player with id 42 was added.
    theirs.lastOccupantTime = 99.5f;
    hit();
    EXPECT_EQ(server.damages[0].attacker, 42);
    EXPECT_EQ(server.damages[0].team, -1);
}

TEST_F(ObjectHits, PartsOfOneObjectAndObjectsWithoutArmourTakeNoDamage)
{
    // The part and the crate both hang from mine and so share a root. Such a contact is dropped
    // before the effect, which is why materials.asked stays empty as well.
    Thing part("part");
    mine.adopt(part);
    materials.asked.clear();
    server.handleCollision(&part, &crate, Vec3(10.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(), 6, kOwn);
    EXPECT_TRUE(server.damages.empty());
    EXPECT_TRUE(materials.asked.empty());

    // Destroyed armour takes no damage, but unlike a contact within one object the hit still makes
    // its effect.
    crateArmor.destroyed = true;
    hit();
    EXPECT_TRUE(server.damages.empty());
    EXPECT_EQ(materials.asked.size(), 1u);
}

// Fires one shot worth 50 at a target or at the world. Three places are kept apart so that a test
// can tell which one was used: the shot stands at y 10, the contact lies at z 2, and the recorded
// firing position has z 3.
class ProjectileHits : public Collisions {
protected:
    void SetUp() override
    {
        Collisions::SetUp();
        shot.shotDamage = 50.0f;
        shot.position = Vec3(0.0f, 10.0f, 0.0f);
    }
    // A null target means the shot struck the world. The normal faces back along the flight,
    // towards positive z.
    void strike(Thing* target)
    {
        server.handleCollisionForProjectile(&shot, target, Vec3(0.0f, 0.0f, -100.0f), Vec3(0.0f, 0.0f, 1.0f),
                                            Vec3(0.0f, 0.0f, 2.0f), 8, kOwn);
    }

    Thing shot{"shot", shotTemplate("BlastShot", 1, true, 7.9f)};
};

TEST_F(ProjectileHits, ArmourTakesTheShotAndTheBlastComesOffTheSurface)
{
    server.indicate = true;
    strike(&crate);
    ASSERT_EQ(server.damages.size(), 1u);
    EXPECT_FLOAT_EQ(server.damages[0].amount, 50.0f);
    EXPECT_EQ(server.damages[0].attacker, 9);
    EXPECT_EQ(server.damages[0].weapon, 77);
    EXPECT_EQ(server.damages[0].position.z, 3.0f); // where it was fired
    ASSERT_EQ(server.blasts.size(), 1u);
    // The template's radius of 7.9 arrives as 7: the fraction is dropped, not rounded.
    EXPECT_EQ(server.blasts[0].radius, 7.0f);
    // The centre is moved 0.1 along the normal from the contact, 2.0 + 0.1 = 2.1, so the blast
    // starts just off the surface.
    EXPECT_FLOAT_EQ(server.blasts[0].centre.z, 2.1f);
    EXPECT_TRUE(server.blasts[0].indicated);

    // The ground: an effect and a blast, no damage.
    server.damages.clear();
    server.blasts.clear();
    strike(nullptr);
    EXPECT_TRUE(server.damages.empty());
    ASSERT_EQ(server.blasts.size(), 1u);
    // server.indicate is still true, so the missing mark comes from having struck no armour.
    EXPECT_FALSE(server.blasts[0].indicated);
}

// What the AI hears of projectile hits: a miss by owner and shot id, a hit
// on an object as the collision itself.
class AIHitsDouble : public gametest::CollisionHandlerStub {
public:
    void handleCollision(IObject* projectile, IObject* other, const Vec3& position) override
    {
        hits.push_back({projectile, other, position});
    }
    void handleProjectileMiss(int shooter, int shotId, const Vec3& position) override
    {
        misses.push_back({shooter, shotId, position});
    }
    struct Hit {
        IObject* projectile;
        IObject* other;
        Vec3 position;
    };
    struct Miss {
        int shooter, shotId;
        Vec3 position;
    };
    std::vector<Hit> hits;
    std::vector<Miss> misses;
};

TEST_F(ProjectileHits, TheAIHearsOfMissesAndOfHitsWithAndWithoutArmour)
{
    // The double is handed to nobody in this test, but it must exist before the first strike for
    // that hit to be heard.
    AIHitsDouble ai;
    shot.m_id = 31;
    strike(nullptr);
    ASSERT_EQ(ai.misses.size(), 1u);
    EXPECT_EQ(ai.misses[0].shooter, 9);
    EXPECT_EQ(ai.misses[0].shotId, 31);
    // A miss is reported at the contact point, z 2, while the hits below carry the shot's own
    // position with y 10.
    EXPECT_EQ(ai.misses[0].position.z, 2.0f);
    EXPECT_TRUE(ai.hits.empty());

    strike(&crate);
    // The second strike finds destroyed armour. The AI is told of it as a hit on the crate all the
    // same, and not as a miss.
    crateArmor.destroyed = true;
    strike(&crate);
    ASSERT_EQ(ai.hits.size(), 2u);
    for (const auto& hit : ai.hits) {
        EXPECT_EQ(hit.projectile, &shot);
        EXPECT_EQ(hit.other, &crate);
        EXPECT_EQ(hit.position.y, 10.0f);
    }
    EXPECT_EQ(ai.misses.size(), 1u);
}

TEST_F(ProjectileHits, TheGameInterfaceAppliesTheServersRules)
{
    // Calls go through the interface, so this fails if the interface's functions do not lead to
    // the server's own collision handling. The amounts match those of the direct calls in the
    // other tests.
    qz::IGame& game = server;
    game.handleCollisionForProjectile(&shot, &crate, Vec3(0.0f, 0.0f, -100.0f), Vec3(0.0f, 0.0f, 1.0f),
                                      Vec3(0.0f, 0.0f, 2.0f), 8, kOwn);
    ASSERT_EQ(server.damages.size(), 1u);
    EXPECT_FLOAT_EQ(server.damages[0].amount, 50.0f);
    EXPECT_EQ(server.blasts.size(), 1u);

    // 0.04 from a speed of 0.2 in water.
    game.handleCollision(nullptr, &crate, Vec3(0.0f, -0.2f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(), kWater, kOwn);
    ASSERT_EQ(server.damages.size(), 2u);
    EXPECT_NEAR(server.damages[1].amount, 0.04f, 1e-6f);
    EXPECT_EQ(server.damages[1].material, kWater);
}

TEST_F(ProjectileHits, NoBlastWithoutTheCollisionEffectAndNothingOnItsOwnRoot)
{
    Thing dud("dud", shotTemplate("DudShot", 1, false, 7.9f));
    // The fixture's SetUp gives damage to its own shot alone, so this one needs its own value for
    // the hit to be recorded.
    dud.shotDamage = 50.0f;
    server.handleCollisionForProjectile(&dud, &crate, Vec3(0.0f, 0.0f, -100.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(),
                                        8, kOwn);
    EXPECT_EQ(server.damages.size(), 1u);
    EXPECT_TRUE(server.blasts.empty());

    // A shot striking armour of the object it hangs from does nothing.
    server.damages.clear();
    materials.asked.clear();
    // Drawing is on so that the empty line list below means the strike was dropped before drawing,
    // not that drawing was off.
    server.setDrawDebug(true);
    // The shot now has the crate as its root, which makes this a hit within one object.
    crate.adopt(shot);
    strike(&crate);
    EXPECT_TRUE(server.damages.empty());
    EXPECT_TRUE(server.blasts.empty());
    EXPECT_TRUE(materials.asked.empty());
    EXPECT_TRUE(server.getDebugLineStarts().empty());
}

TEST_F(ProjectileHits, DebugLinesAreColouredByOutcomeAndCapped)
{
    server.setDrawDebug(true);
    strike(&crate);
    strike(nullptr);
    // The colours follow the order of the strikes: 0x00ff00 for the armour, then 0xff0000 for the
    // world.
    EXPECT_EQ(server.getDebugLineColours(), (std::vector<std::uint32_t>{0x00ff00, 0xff0000}));
    // A line runs from the firing position at z 3 to the contact at z 2.
    EXPECT_EQ(server.getDebugLineStarts()[0].z, 3.0f);
    EXPECT_EQ(server.getDebugLineEnds()[0].z, 2.0f);
    for (int i = 0; i < 5000; ++i)
        strike(nullptr);
    // 5002 strikes were made, more than the cap, and starts and ends stop at the same count so
    // that the lists stay paired. The test leaves open whether old lines give way or new ones are
    // refused.
    EXPECT_EQ(server.getDebugLineStarts().size(), qz::GameServer::kMaxDebugLines);
    EXPECT_EQ(server.getDebugLineEnds().size(), qz::GameServer::kMaxDebugLines);
    server.clearDebugLines();
    EXPECT_TRUE(server.getDebugLineColours().empty());
    // Clearing makes room again, so a full list does not end the recording for good.
    strike(nullptr);
    EXPECT_EQ(server.getDebugLineStarts().size(), 1u);
}

} // namespace
