// Scout cameras and deployed objects: the camera's frame above the weapon
// and what it aims at, the old camera set off by a new one, where a deploy
// may happen and where the object goes, and the deploy's log line.
#include <gtest/gtest.h>

#include "engine/world/module/WorldWrappers.h"
#include "engine/world/tests/PhysicsFakes.h"
#include "game/objects/rounds/Deploy.h"
#include "game/objects/rounds/ScoutCamera.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/tests/RoundTestSupport.h"
#include "game/objects/weapons/Projectile.h"
#include "game/objects/weapons/ProjectileTemplate.h"

namespace roundtest {
namespace {

// Checks scout cameras and deployed objects by swapping the game, event log and terrain for
// recording doubles, then reading back what they caught. The early tests call the free functions
// one at a time with hand-built frames and flags; the last two drive the same functions through a
// FireArms, from Fire to fireFinished. The fixture points the engine's globals at its own doubles
// before each test, so state such as the spawn list, the camera list and the server switch starts
// fresh and then builds up within one test. Later expectations in a test therefore depend on the
// calls before them.
class DeployGame : public RecordingGame {
public:
    // Keeps the arguments and returns null, so a caller under test gets no object back.
    // deployObject must take the name it returns from the template, not from the spawned object.
    IObject* spawnObject(const IObjectTemplate* t, Vec3 position, Vec3 rotation) override
    {
        spawned.emplace_back(t->getName(), position, rotation);
        return nullptr;
    }
    // The boundary is a single plane at x = 1000, so (10, 0, 10) is inside and (2000, 0, 10) is
    // outside whatever the terrain says.
    bool isOutOfBounds(const Vec3& position) override { return position.x > 1000.0f; }
    // Holds plain pointers in order of registration and takes no ownership. The list size tells
    // whether an aim found ground.
    void placeScoutCamera(IObject* camera) override { cameras.push_back(camera); }
    std::vector<std::tuple<std::string, Vec3, Vec3>> spawned;
    std::vector<IObject*> cameras;
};

class RecordingLog : public qz::IEventLog {
public:
    void beginEvent(const std::string& name, IPlayer* player) override
    {
        // A missing player is written as -1, so an event begun for nobody would show up in the
        // lines instead of crashing the double.
        lines.push_back(name + " " + std::to_string(player ? player->getId() : -1));
    }
    void addEventParam(const std::string& name, const std::string& text) override
    {
        lines.push_back(name + "=" + text);
    }
    void addEventParam(const std::string& name, int value) override
    {
        lines.push_back(name + "=" + std::to_string(value));
    }
    // The vector's value is dropped because expected lines are compared as exact text.
    void addEventParam(const std::string& name, const Vec3&) override { lines.push_back(name + "=vec"); }
    void endEvent() override { lines.push_back("end"); }
    std::vector<std::string> lines;
};

// Tells whether its owner stands on the terrain.
class GroundContact : public physicstest::RecordingRigidResponse {
public:
    GroundContact() : RecordingRigidResponse(nullptr) {}
    // Leaves the output vector untouched; the answer comes from the flag alone, which a test can
    // flip between calls.
    bool getIsIntersectingTerrain(Vec3&) override { return onGround; }
    bool onGround = true;
};

// A position with a player in it.
class Occupied : public Body {
public:
    using Body::Body;
    IPlayer* getOccupingPlayer() const override { return occupant; }
    IPlayer* occupant = nullptr;
};

bool near(const Vec3& a, const Vec3& b)
{
    // Compares by distance, not per component. The limit is tight, so values that depend on the
    // approximate terrain crossing need a wider tolerance of their own.
    return (a - b).length() < 1e-4f;
}

class DeployedObjectsTest : public RoundTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that the globals assigned below are the ones in force
        // during the test.
        RoundTest::SetUp();
        qz::game = &deployGame;
        qz::setEventLog(&log);
        geom::terrainBase = &terrain;
        terrain.ground = -10.0f; // 0 would read as a hole
    }
    void TearDown() override
    {
        // The terrain and the log are members of the fixture, so the globals pointing at them are
        // cleared before they are destroyed.
        geom::terrainBase = nullptr;
        qz::setEventLog(nullptr);
        RoundTest::TearDown();
    }

    DeployGame deployGame;
    RecordingLog log;
    physicstest::FakeTerrain terrain;
};

// The camera sits 30 units above the weapon, and its forward row is the normalised line from there
// to the aim point. For aim (100, 30, 0) the difference is (100, 0, 0), so forward is (1, 0, 0)
// and right, world up crossed with forward, is (0, 0, -1). Straight down makes that cross product
// zero, so right and up stay on the world axes while forward still turns. An aim on the camera
// itself has no direction and gives the identity axes.
TEST_F(DeployedObjectsTest, TheCameraHoversAboveTheWeaponLookingAtItsAimPoint)
{
    struct Case {
        const char* name;
        Vec3 aim;
        Vec3 right, up, forward;
    };
    const Vec3 fire(0.0f, 0.0f, 0.0f);
    const std::vector<Case> cases = {
        {"level ahead", {0, 30, 100}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"level to the side", {100, 30, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"straight down", {0, -70, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}},
        {"on the camera itself", {0, 30, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const Mat4 frame = scoutCameraFrame(fire, c.aim);
        EXPECT_TRUE(near(frame.getPosition(), Vec3(0, 30, 0))) << c.name;
        EXPECT_TRUE(near(frame.getRow(0), c.right)) << c.name;
        EXPECT_TRUE(near(frame.getRow(1), c.up)) << c.name;
        EXPECT_TRUE(near(frame.getRow(2), c.forward)) << c.name;
    }
    // Looking down at a slant keeps the axes orthonormal.
    const Mat4 slant = scoutCameraFrame(fire, Vec3(40, 0, 30));
    // From (0, 30, 0) to (40, 0, 30) the line is (40, -30, 30), neither level nor vertical, so up
    // must tilt to stay perpendicular. Its y is about 50 / 58.3 = 0.86, and the sign check rules
    // out an upside-down frame.
    EXPECT_NEAR(slant.getRow(0).dot(slant.getRow(1)), 0.0f, 1e-5f);
    EXPECT_NEAR(slant.getRow(1).length(), 1.0f, 1e-5f);
    EXPECT_GT(slant.getRow(1).y, 0.0f);
}

// The ray starts at y = 40 and drops 0.8 per unit, so it meets the ground at -10 after 62.5 units,
// which puts z at 62.5 * 0.6 = 37.5. The aim point is kept as the camera's launch position, while
// the camera itself goes 30 above the weapon, to y = 70.
TEST_F(DeployedObjectsTest, ACameraAimedAtTheGroundIsRegisteredAndOneAimedAtTheSkyIsNot)
{
    auto* t = makeTemplate<ProjectileTemplate>("scoutCam");
    auto* camera = build<Projectile>(t);
    qz::QZPlayer* shooter = player(2, body(&soldierTemplate, Vec3()));
    Mat4 fire;
    fire.setRow(1, Vec3(0, 0.6f, 0.8f));
    fire.setRow(2, Vec3(0, -0.8f, 0.6f)); // down and ahead
    fire.setPosition(Vec3(5, 40, 0));
    aimScoutCamera(camera, fire, shooter);
    // The terrain double finds its crossing to within a sixth of a unit.
    const Vec3 aim = camera->getLaunchPosition();
    EXPECT_LT((aim - Vec3(5, -10, 37.5f)).length(), 0.2f);
    EXPECT_EQ(camera->getOwner(), shooter->getId());
    EXPECT_EQ(camera->getTeam(), 2);
    EXPECT_TRUE(near(camera->getAbsolutePosition(), Vec3(5, 70, 0)));
    // The expected direction is built from the aim point actually found, not the ideal one. The
    // crossing may be off by up to 0.2, which would be too much for near().
    const Vec3 towards = (aim - Vec3(5, 70, 0)) * (1.0f / (aim - Vec3(5, 70, 0)).length());
    EXPECT_TRUE(near(camera->getAbsoluteTransformation().getRow(2), towards));
    EXPECT_EQ(deployGame.cameras, std::vector<IObject*>{camera});

    auto* skyward = build<Projectile>(t);
    Mat4 up;
    up.setRow(1, Vec3(0, 0, -1));
    up.setRow(2, Vec3(0, 1, 0));
    up.setPosition(Vec3(1, 2, 3));
    // This ray never meets the ground, so the projectile keeps the fire frame as it is, without
    // the 30-unit lift, and the camera list does not grow.
    aimScoutCamera(skyward, up, shooter);
    EXPECT_TRUE(near(skyward->getAbsolutePosition(), Vec3(1, 2, 3)));
    EXPECT_TRUE(near(skyward->getAbsoluteTransformation().getRow(2), Vec3(0, 1, 0)));
    EXPECT_EQ(deployGame.cameras.size(), 1u);
}

TEST_F(DeployedObjectsTest, ANewCameraSetsOffTheOldOneOnlyWhenItIsStillAProjectile)
{
    auto* camera = build<Projectile>(makeTemplate<ProjectileTemplate>("oldCam"));
    Body* notACamera = body(&vehicleTemplate, Vec3());
    // Three ids that must be ignored: an object of another class, the -1 that stands for no
    // camera, and an id far beyond the camera's own. The live camera must survive them before its
    // own id sets it off.
    detonateScoutCamera(static_cast<int>(notACamera->m_id));
    detonateScoutCamera(-1);
    detonateScoutCamera(static_cast<int>(camera->m_id) + 1000);
    EXPECT_FALSE(camera->isDetonated());
    detonateScoutCamera(static_cast<int>(camera->m_id));
    EXPECT_TRUE(camera->isDetonated());

    Body* ship = body(&vehicleTemplate, Vec3());
    qz::QZPlayer* sailor = player(1, ship);
    EXPECT_FALSE(scoutCameraBlocked(sailor));
    // Either flag on the object the player is in blocks the camera. The flag is cleared at the end
    // of each pass, so the second is tested alone.
    for (unsigned int flag : {0x1000000u, 0x2000000u}) {
        ship->updateFlags(flag, 0);
        EXPECT_TRUE(scoutCameraBlocked(sailor)) << flag;
        ship->updateFlags(0, flag);
    }
}

// Each refusal changes one condition from a state that was just accepted, and most are undone
// before the next, so the order of the lines matters. The last argument of canDeploy decides
// whether a parachuting soldier is refused.
TEST_F(DeployedObjectsTest, ADeployNeedsASoldierOffTheParachuteAndWithOverGroundOnlySolidGround)
{
    auto* weaponTemplate = makeTemplate<FireArmsTemplate>("mines");
    auto* soldier = build<QZSoldier>(makeTemplate<QZSoldierTemplate>("soldier"));
    GroundContact contact;
    soldier->m_responsePhysics = &contact;
    Body* weapon = body(&vehicleTemplate, Vec3());
    soldier->addChild(weapon);
    Body* looseWeapon = body(&vehicleTemplate, Vec3());
    const Vec3 inside(10, 0, 10), outside(2000, 0, 10);

    // This weapon has no soldier as parent, so it is refused even though the point and the
    // template are fine.
    EXPECT_FALSE(canDeploy(looseWeapon, *weaponTemplate, inside, true));
    EXPECT_TRUE(canDeploy(weapon, *weaponTemplate, inside, true));
    soldier->setStateBits(SB_PARACHUTING);
    EXPECT_FALSE(canDeploy(weapon, *weaponTemplate, inside, true));
    EXPECT_TRUE(canDeploy(weapon, *weaponTemplate, inside, false));
    soldier->setStateBits(0);

    EXPECT_TRUE(canDeploy(weapon, *weaponTemplate, outside, true)); // checked only over ground
    weaponTemplate->spawnOverGroundOnly = true;
    EXPECT_TRUE(canDeploy(weapon, *weaponTemplate, inside, true));
    EXPECT_FALSE(canDeploy(weapon, *weaponTemplate, outside, true));
    contact.onGround = false;
    EXPECT_FALSE(canDeploy(weapon, *weaponTemplate, inside, true));
    contact.onGround = true;
    Body* seat = body(&vehicleTemplate, Vec3());
    // A soldier who is himself a child of something is refused, although his ground contact still
    // reports terrain.
    seat->addChild(soldier);
    EXPECT_FALSE(canDeploy(weapon, *weaponTemplate, inside, true));
    seat->removeChild(soldier);
    // The contact is a local of this test, so the soldier must let go of it before it goes out of
    // scope.
    soldier->m_responsePhysics = nullptr;
}

TEST_F(DeployedObjectsTest, ANewObjectIsSpawnedAtThePointAndATakenBackOneSitsOnTheGround)
{
    auto* weaponTemplate = makeTemplate<FireArmsTemplate>("charges");
    auto* charge = makeTemplate<ProjectileTemplate>("charge");
    Mat4 fire;
    fire.setRow(0, Vec3(0, 0, -1));
    fire.setRow(2, Vec3(1, 0, 0)); // facing +x
    fire.setPosition(Vec3(10, 4, 10));
    // The offset is turned by the fire frame and then raised by 1. Facing +x, (0, 0, 2) becomes
    // (2, 0, 0), so (10, 4, 10) leads to (12, 5, 10).
    const Vec3 point = deployPoint(fire, Vec3(0, 0, 2));
    EXPECT_TRUE(near(point, Vec3(12, 5, 10)));

    IObject* stored = nullptr;
    EXPECT_EQ(deployObject(*weaponTemplate, charge, stored, fire, point), "charge");
    ASSERT_EQ(deployGame.spawned.size(), 1u);
    EXPECT_TRUE(near(std::get<1>(deployGame.spawned[0]), point)); // not moved to the ground
    EXPECT_TRUE(near(std::get<2>(deployGame.spawned[0]), getRotation(fire)));
    // Off the server the name still comes back but nothing is spawned, so the count stays at 1.
    // The switch is left off for the rest of the test.
    deployGame.server = false;
    EXPECT_EQ(deployObject(*weaponTemplate, charge, stored, fire, point), "charge");
    EXPECT_EQ(deployGame.spawned.size(), 1u);
    // With neither a template nor a stored object there is nothing to put down, which the empty
    // name reports.
    EXPECT_EQ(deployObject(*weaponTemplate, nullptr, stored, fire, point), "");

    terrain.ground = 2.0f;
    weaponTemplate->deployOnGround = true;
    Body* station = body(&vehicleTemplate, Vec3(0, 50, 0));
    station->updateFlags(0x1, 0x100000 | 0x200); // taken back: hidden and inactive
    stored = station;
    // A stored object wins over the template passed in: the name returned is the station's, and
    // the reference is emptied so it cannot be put down twice. It moves to the deploy point's x
    // and z but sits 0.1 above the ground, 2 + 0.1 = 2.1, instead of at y = 5.
    EXPECT_EQ(deployObject(*weaponTemplate, charge, stored, fire, point), station->m_template->getName());
    EXPECT_EQ(stored, nullptr);
    EXPECT_TRUE(near(station->getAbsolutePosition(), Vec3(12, 2.1f, 10)));
    EXPECT_TRUE(near(station->getAbsoluteTransformation().getRow(2), Vec3(1, 0, 0)));
    // Putting the object down reverses the taken-back state: 0x1 is cleared and the other two bits
    // are set again.
    EXPECT_EQ(station->m_flags & (0x1 | 0x100000 | 0x200), 0x100000u | 0x200u);
}

TEST_F(DeployedObjectsTest, TheDeployIsLoggedForThePlayerInTheWeaponsPosition)
{
    auto* position = own(new Occupied(&vehicleTemplate));
    auto* weapon = own(new SimpleObject(&vehicleTemplate));
    position->addChild(weapon);

    // The player is looked up through the weapon's parent, so an empty position writes no event at
    // all, not even one for -1.
    logDeploy(weapon, "mine");
    EXPECT_TRUE(log.lines.empty()); // nobody in the position

    qz::QZPlayer* sapper = player(1, nullptr);
    position->occupant = sapper;
    logDeploy(weapon, "mine");
    // An empty type name is logged as "unknown", so the event still carries its type parameter.
    logDeploy(weapon, "");
    const std::string id = std::to_string(sapper->getId());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"deployObject " + id, "type=mine", "end", "deployObject " + id,
                                                  "type=unknown", "end"}));
}

TEST_F(DeployedObjectsTest, AScoutCameraWeaponPutsUpOneCameraAShotAndSetsOffTheLastOne)
{
    makeTemplate<ProjectileTemplate>("scoutCam");
    auto* t = makeTemplate<FireArmsTemplate>("binoculars");
    t->type = 2;
    t->projectileTemplate = "scoutCam";
    auto* weapon = build<FireArms>(t);
    Mat4 aimedDown;
    aimedDown.setRow(1, Vec3(0, 0.6f, 0.8f));
    aimedDown.setRow(2, Vec3(0, -0.8f, 0.6f));
    aimedDown.setPosition(Vec3(0, 20, 0));
    // The weapon must point at the ground, since an aim that finds none registers no camera. From
    // y = 20 the ray drops 30 units and lands at z = 22.5.
    weapon->setAbsoluteTransformation(aimedDown);
    const int rounds = weapon->getAmmoInActiveMag();
    // Two shots follow, so the magazine must hold at least two rounds.
    ASSERT_GT(rounds, 1);

    // Without a player the shot leaves the id at -1 and costs no round.
    weapon->Fire(nullptr); // nobody's camera
    EXPECT_EQ(weapon->getScoutCameraId(), -1);
    EXPECT_EQ(weapon->getAmmoInActiveMag(), rounds);

    qz::QZPlayer* scout = player(1, body(&soldierTemplate, Vec3()));
    weapon->Fire(scout);
    ASSERT_EQ(deployGame.cameras.size(), 1u);
    auto* first = dynamic_cast<Projectile*>(deployGame.cameras[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(weapon->getScoutCameraId(), static_cast<int>(first->m_id));
    EXPECT_EQ(first->getOwner(), scout->getId());
    // A camera shot spends its round inside Fire; the deploy weapon in the next test spends it in
    // fireFinished.
    EXPECT_EQ(weapon->getAmmoInActiveMag(), rounds - 1);
    EXPECT_EQ(weapon->getTimeToFireFinished(), weapon->fireInterval());

    // Ends the first shot directly instead of running the clock, so that the next Fire is not held
    // back by it.
    weapon->fireFinished();
    weapon->Fire(scout);
    EXPECT_TRUE(first->isDetonated());
    ASSERT_EQ(deployGame.cameras.size(), 2u);
    EXPECT_EQ(weapon->getScoutCameraId(), static_cast<int>(deployGame.cameras[1]->m_id));
}

// Fire only starts the timer if a deploy is allowed; spawning, logging and spending the round wait
// for fireFinished. The conditions can change in between, so the end of the shot has to cope with
// a weapon that has lost its soldier.
TEST_F(DeployedObjectsTest, ADeployWeaponArmsWhenItMayAndPutsTheObjectDownWhenTheShotEnds)
{
    makeTemplate<ProjectileTemplate>("mine");
    auto* t = makeTemplate<FireArmsTemplate>("mines");
    t->type = 3;
    t->projectileTemplate = "mine";
    t->projectilePosition = Vec3(0, 0, 1);
    auto* soldier = build<QZSoldier>(makeTemplate<QZSoldierTemplate>("soldier"));
    soldier->setAbsolutePosition(Vec3(10, 0, 10));
    auto* weapon = build<FireArms>(t);
    soldier->addChild(weapon);
    qz::QZPlayer* sapper = player(1, nullptr);
    // The soldier needs an occupant, because the log line is written for the player in the
    // weapon's parent.
    soldier->enter(sapper, false);
    const int rounds = weapon->getAmmoInActiveMag();

    soldier->setStateBits(SB_PARACHUTING);
    weapon->Fire(sapper);
    // A refused shot leaves the timer at 0, so no later fireFinished is pending from it.
    EXPECT_EQ(weapon->getTimeToFireFinished(), 0.0f);
    soldier->setStateBits(0);
    weapon->Fire(sapper);
    ASSERT_GT(weapon->getTimeToFireFinished(), 0.0f);
    EXPECT_TRUE(deployGame.spawned.empty()); // put down only when the shot ends
    EXPECT_EQ(weapon->getAmmoInActiveMag(), rounds);

    weapon->fireFinished();
    ASSERT_EQ(deployGame.spawned.size(), 1u);
    EXPECT_EQ(std::get<0>(deployGame.spawned[0]), "mine");
    const Vec3 point = deployPoint(weapon->getAbsoluteTransformation(), Vec3(0, 0, 1));
    EXPECT_TRUE(near(std::get<1>(deployGame.spawned[0]), point));
    // The weapon sits at the soldier's origin, so (10, 0, 10) plus the offset (0, 0, 1) and the
    // raise of 1 gives (10, 1, 11).
    EXPECT_TRUE(near(point, Vec3(10, 1, 11)));
    EXPECT_EQ(weapon->getAmmoInActiveMag(), rounds - 1);
    const std::string id = std::to_string(sapper->getId());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"deployObject " + id, "type=mine", "end"}));

    // Dropped by the soldier before the shot ends: nothing is put down.
    weapon->Fire(sapper);
    // Detaching after Fire but before fireFinished leaves the shot armed without a soldier.
    // Neither the spawn count nor the ammunition may change.
    soldier->removeChild(weapon);
    weapon->fireFinished();
    EXPECT_EQ(deployGame.spawned.size(), 1u);
    EXPECT_EQ(weapon->getAmmoInActiveMag(), rounds - 1);
}

} // namespace
} // namespace roundtest
