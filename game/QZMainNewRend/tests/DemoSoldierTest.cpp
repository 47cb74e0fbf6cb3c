// The demo mod's soldier as its packed archives make him: his skeleton is
// the one the archive packer writes, his kit parts hang on its bones,
// each kit puts its own weapon in his hands, his upper body plays its
// animation, and shots at his head and body hit him where he stands while
// shots beside or above him miss. A player in him, or in the armoured car's
// turret, sees through eyes that ride and turn with what he controls. The
// scout car and the armoured car stand on their wheels and keep their
// place and heading while parked, and their drivers drive them ahead and
// turn them both ways without tipping them over; let go of, the throttle
// slows them and the steering leaves them on their heading.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "DriverTestSupport.h"
#include "GameServerWorldDoubles.h"
#include "console/Console.h"
#include "core/math/MathUtils.h"
#include "core/strings/StringUtils.h"
#include "engine/BoneAnimation/AnimationState.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/meshes/SkeletonCollisionMesh.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldWrappers.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "net/connection/PlayerAction.h"

using namespace vorn;
using gametest::Players;
using gametest::RecordingServer;
using gametest::Thing;
using mox2::Mat4;
using mox2::Vec3;

namespace {

class DemoSoldier : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        // The demo's scripts define their templates anew: none left by an
        // earlier test under the same names.
        clearObjectsAndTemplates();
        setup.initDebugCallBack();
        const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::filesystem::copy(std::filesystem::path(source) / "mods", "mods",
                              std::filesystem::copy_options::recursive);
        const std::string pack = std::string("python3 '") + source + "/mods/make_archives.py' mods mods";
        ASSERT_EQ(std::system(pack.c_str()), 0);
        setup.applyCommandLine("+game demo");
        setup.initCustomGames();
        ASSERT_TRUE(setup.loadArchives("demo"));
        // In the order a level load runs them: animation states, then templates.
        ASSERT_TRUE(mox2::io::mainConsole->run("Animations/AnimationStates.con", false));
        ASSERT_TRUE(mox2::io::mainConsole->run("objects/demo.con", false));
        made = static_cast<mox2::world::QZSoldierTemplate*>(
            mox2::world::objectTemplateManager->getTemplate("DemoSoldier", mox2::world::CID_QZSoldierTemplate));
        ASSERT_NE(made, nullptr);
    }
    void TearDown() override
    {
        // Objects the tests leave (the items of a kit he held, what the
        // templates made on their own) go before the templates they use.
        clearObjectsAndTemplates();
        mox2::io::fileManager->clearArchives();
        drivertest::restoreDefaultDebugCallbacks();
    }
    static void clearObjectsAndTemplates()
    {
        mox2::world::objectManager->destroyObjects();
        static_cast<mox2::world::ObjectManager*>(mox2::world::objectManager)->deleteAllRegisteredObjects();
        mox2::world::objectTemplateManager->deleteAll();
    }

    // A bot on a flat ground 2 m high, in a server that plays.
    struct BotOnTheGround {
        BotOnTheGround()
        {
            server.init();
            server.setStatus(1);
            bot = players.add(3, true);
            bot->setDefaultCamera(&freeCamera);
        }
        ~BotOnTheGround()
        {
            bot->setVehicle(nullptr, -1);
            bot->setDefaultVehicle(nullptr);
        }
        worldtest::FakeTerrain ground{2.0f};
        RecordingServer server;
        Players players;
        qz::QZPlayer* bot = nullptr;
        Thing freeCamera{"camera", nullptr, true};
    };

    // A demo soldier at the centre given, facing +z, whom the bot controls.
    mox2::world::QZSoldier* soldierOf(BotOnTheGround& world, const Vec3& centre)
    {
        auto* soldier = dynamic_cast<mox2::world::QZSoldier*>(made->createObject());
        if (!soldier)
            return nullptr;
        soldier->setAbsolutePosition(centre);
        soldier->init();
        world.server.enterVehicle(world.bot, soldier, true, false);
        return soldier;
    }

    // A new object of the demo template named, placed at centre and turned
    // about the vertical by the angle given, or null.
    static mox2::world::IObject* placed(const char* name, const Vec3& centre, float turnDeg = 0.0f)
    {
        const auto* t = mox2::world::objectTemplateManager->getTemplate(name);
        mox2::world::IObject* object = t ? t->createObject() : nullptr;
        if (!object)
            return nullptr;
        object->setAbsolutePosition(centre);
        if (turnDeg != 0.0f) {
            Mat4 m = object->getAbsoluteTransformation();
            mox2::rotateAboutLine(m, Vec3(0.0f, 1.0f, 0.0f), turnDeg);
            object->setAbsoluteTransformation(m);
        }
        object->init();
        return object;
    }

    // The object the player's camera is, or null.
    static mox2::world::IObject* cameraObjectOf(qz::QZPlayer* player)
    {
        mox2::world::ICameraObject* camera = player->getCamera();
        return camera ? static_cast<mox2::world::IObject*>(camera->queryInterface(mox2::world::IID_IObject))
                      : nullptr;
    }

    static bool isBelow(const mox2::world::IObject* object, const mox2::world::IObject* ancestor)
    {
        for (const mox2::world::IObject* o = object; o; o = o->m_parent) {
            if (o == ancestor)
                return true;
        }
        return false;
    }

    static mox2::world::IObject* childNamed(mox2::world::IObject* root, const std::string& name)
    {
        for (mox2::world::IObject* child = root->getChild(); child; child = child->m_nextSibling) {
            if (child->m_template && child->m_template->getName() == name)
                return child;
            if (mox2::world::IObject* found = childNamed(child, name))
                return found;
        }
        return nullptr;
    }

    // An action with the axes given as a client sends them: -1 to 1 of each
    // axis's full range.
    static qz::PlayerAction action(std::initializer_list<std::pair<mox2::io::PlayerInputMap, float>> axes)
    {
        mox2::io::PlayerInput input;
        for (const auto& [axis, value] : axes) {
            input.setEnabled(axis, true);
            input.setInput(axis, value);
        }
        qz::PlayerAction a;
        a.set(input);
        return a;
    }
    static qz::PlayerAction look(float x, float y)
    {
        return action({{mox2::io::PIMouseLookX, x}, {mox2::io::PIMouseLookY, y}});
    }

    static std::string boneName(const anim::Skeleton& s, int bone)
    {
        return mox2::getLowerCase(anim::BoneManager::getInstance().getBoneName(s.bone(bone).nameIndex));
    }

    TempDir dir;
    qz::Setup setup;
    mox2::world::QZSoldierTemplate* made = nullptr;
};

TEST_F(DemoSoldier, HisSkeletonComesFromTheArchiveAndHisKitPartsHangOnItsBones)
{
    const anim::Skeleton* skeleton = made->getSkeleton();
    ASSERT_NE(skeleton, nullptr) << "the packer wrote the skeleton the script names";
    EXPECT_GE(skeleton->getBoneCount(), 15);
    // Every collision bone the script names is found, each with a parent.
    std::vector<std::string> hit;
    for (int bone : skeleton->getCollisionBones()) {
        hit.push_back(boneName(*skeleton, bone));
        EXPECT_GE(skeleton->bone(bone).parent, 0) << hit.back();
        EXPECT_GT(skeleton->bone(bone).collisionRadius, 0.0f) << hit.back();
    }
    for (const char* needed : {"bip01 headtop", "bip01 spine1", "bip01 l calf", "bip01 r forearm"})
        EXPECT_NE(std::find(hit.begin(), hit.end(), needed), hit.end()) << needed;
    EXPECT_EQ(hit.size(), 13u);

    // The kit parts he wears are bound to the bones they name.
    auto* soldier = dynamic_cast<mox2::world::QZSoldier*>(made->createObject());
    ASSERT_NE(soldier, nullptr);
    soldier->init();
    std::vector<std::string> worn;
    for (const auto& part : soldier->getSkeletonParts())
        if (part.child && part.child->m_template)
            worn.push_back(part.child->m_template->getName() + " on " + boneName(*skeleton, part.boneIndex));
    EXPECT_EQ(worn, (std::vector<std::string>{"DemoSoldierHead on bip01 head", "DemoSoldierBody on bip01 spine1"}));
    soldier->destroy();
}

TEST_F(DemoSoldier, EachKitPutsItsOwnWeaponInHisHands)
{
    const std::pair<const char*, const char*> kits[] = {
        {"DemoKitTeam1", "DemoHandRifle"},       {"DemoKitTeam2", "DemoHandRifle"},
        {"DemoScoutKitTeam1", "DemoShotgun"},    {"DemoScoutKitTeam2", "DemoShotgun"},
        {"DemoGrenadierKitTeam1", "DemoHandGrenade"}, {"DemoGrenadierKitTeam2", "DemoHandGrenade"},
    };
    for (const auto& [kitName, weapon] : kits) {
        SCOPED_TRACE(kitName);
        auto* soldier = dynamic_cast<mox2::world::QZSoldier*>(made->createObject());
        ASSERT_NE(soldier, nullptr);
        soldier->init();
        const auto* kitTemplate = mox2::world::objectTemplateManager->getTemplate(kitName);
        ASSERT_NE(kitTemplate, nullptr);
        mox2::world::IObject* kit = kitTemplate->createObject();
        ASSERT_NE(kit, nullptr);
        kit->init();
        ASSERT_TRUE(soldier->pickupKitObject(kit));
        mox2::world::IObject* held = soldier->getActiveItem();
        ASSERT_NE(held, nullptr);
        ASSERT_NE(held->m_template, nullptr);
        EXPECT_EQ(held->m_template->getName(), weapon);
        soldier->destroy();
        kit->destroy();
    }
}

TEST_F(DemoSoldier, ShotsAtHisHeadAndBodyHitHimWhereHeStandsAndOthersMiss)
{
    worldtest::FakeTerrain ground(2.0f);
    RecordingServer server;
    server.init();
    server.setStatus(1);
    Players players;
    qz::QZPlayer* player = players.add(2);
    Thing freeCamera{"camera", nullptr, true};
    player->setDefaultCamera(&freeCamera);

    // Where the level's team 2 point puts him: centre 1 m above 2 m ground, facing -x.
    auto* soldier = dynamic_cast<mox2::world::QZSoldier*>(made->createObject());
    ASSERT_NE(soldier, nullptr);
    soldier->setAbsolutePosition(Vec3(50.0f, 3.0f, 50.0f));
    mox2::world::setRotation(soldier, Vec3(-90.0f, 0.0f, 0.0f));
    soldier->init();
    server.enterVehicle(player, soldier, true, false);
    for (int frame = 0; frame < 60; ++frame) // past the first refresh of his hit skeleton
        server.simulateFrame(1.0f / 30.0f, 3);
    const Vec3 centre = soldier->getAbsolutePosition();
    ASSERT_NEAR(centre.y, 3.0f, 0.05f);
    // His upper body plays the animation the packer wrote for its state.
    const anim::AnimationStateMachine* machine = anim::AnimationStateMachine::getActiveAnimationStateMachine();
    ASSERT_NE(machine, nullptr);
    const int aiming = machine->findState("Ub_StandAim");
    ASSERT_GE(aiming, 0);
    EXPECT_EQ(soldier->animationInstance(1).getCurrentState(), aiming);
    const auto& playing = machine->getState(aiming)->getAnimations();
    ASSERT_FALSE(playing.empty());
    ASSERT_NE(playing[0].animation, nullptr);
    EXPECT_NE(playing[0].animation->animation, nullptr) << playing[0].animation->name;

    auto* collider = dynamic_cast<mox2::geom::IVectorCollider*>(soldier->getSkeletonCollisionMesh());
    ASSERT_NE(collider, nullptr);
    const anim::Skeleton* bones = soldier->getCollisionSkeleton();
    ASSERT_NE(bones, nullptr);

    // Shots along +x from 20 m before him (the other team's point), at a
    // height above the ground and a sideways offset.
    struct Shot {
        const char* what;
        float height;
        float side;
        bool hits;
        const char* bone;
    };
    const Shot shots[] = {
        {"at the eyes of a soldier facing him", 1.6f, 0.0f, true, "bip01 headtop"},
        {"at his chest", 1.3f, 0.0f, true, nullptr},
        {"at his knees", 0.5f, 0.1f, true, nullptr},
        {"half a metre beside his head", 1.6f, 0.5f, false, nullptr},
        {"a metre beside his chest", 1.3f, -1.0f, false, nullptr},
        {"over his head", 2.2f, 0.0f, false, nullptr},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.what);
        const Vec3 from(30.0f, 2.0f + shot.height, 50.0f + shot.side);
        Vec3 normal, point;
        float dot = 0.0f, end = 0.0f, distance = 0.0f;
        int material = -1;
        const bool hit = collider->getDistanceToGeometry(false, soldier->getAbsoluteTransformation(), from,
                                                         Vec3(40.0f, 0.0f, 0.0f), normal, point, dot, end,
                                                         distance, &material);
        ASSERT_EQ(hit, shot.hits);
        if (!hit)
            continue;
        EXPECT_EQ(material, 10) << "hit as the soldier's material";
        // The bone reported stands where the shot passed him.
        EXPECT_NEAR(point.x, 50.0f, 0.5f);
        EXPECT_NEAR(point.y, from.y, 0.5f);
        int bone = -1;
        dynamic_cast<mox2::geom::ISkeletonCollisionMesh*>(soldier->getSkeletonCollisionMesh())
            ->getLatestCollision(bone);
        ASSERT_TRUE(bones->isValidBone(bone));
        if (shot.bone) {
            EXPECT_EQ(boneName(*bones, bone), shot.bone);
        }
    }

    soldier->exit(false);
    player->setVehicle(nullptr, -1);
    player->setDefaultVehicle(nullptr);
    soldier->destroy();
}

TEST_F(DemoSoldier, ABotInHimSeesFromHisEyesWhichFollowHimAndTurnWithHisAim)
{
    BotOnTheGround world;
    mox2::world::QZSoldier* soldier = soldierOf(world, Vec3(50.0f, 3.0f, 50.0f));
    ASSERT_NE(soldier, nullptr);
    ASSERT_EQ(world.bot->getVehicle(), soldier);
    mox2::world::IObject* eyes = cameraObjectOf(world.bot);
    ASSERT_NE(eyes, nullptr) << "the soldier gives his player a camera";
    EXPECT_TRUE(isBelow(eyes, soldier)) << "not the free camera left where he spawned";

    const float dt = 1.0f / 30.0f;
    for (int frame = 0; frame < 30; ++frame)
        world.server.simulateFrame(dt, 3);
    // Standing, at the height shots find his eyes: 1.6 m above the ground.
    auto expectAtHisEyes = [&] {
        const Vec3 centre = soldier->getAbsolutePosition();
        const Vec3 eye = eyes->getAbsoluteTransformation().getPosition();
        EXPECT_NEAR(eye.x, centre.x, 0.05f);
        EXPECT_NEAR(eye.z, centre.z, 0.05f);
        EXPECT_NEAR(eye.y - 2.0f, 1.6f, 0.1f);
    };
    expectAtHisEyes();
    const mox2::Mat4 body = soldier->getAbsoluteTransformation();
    EXPECT_GT(eyes->getAbsoluteTransformation().getRow(2).dot(body.getRow(2)), 0.999f) << "looking ahead";

    // Looking to one side turns the eyes, not his body, the way his aim goes.
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(world.bot->getActionBuffer()->pushBack(look(0.5f, 0.0f)));
        world.server.simulateFrame(dt, 3);
    }
    ASSERT_NE(soldier->getAimYaw(), 0.0f);
    const Vec3 seen = eyes->getAbsoluteTransformation().getRow(2);
    const Vec3 ahead = soldier->getAbsoluteTransformation().getRow(2);
    const float turned = std::acos(std::clamp(seen.dot(ahead), -1.0f, 1.0f)) / mox2::DEG_TO_RAD;
    EXPECT_GT(turned, 1.0f);
    EXPECT_GT(seen.dot(soldier->getAbsoluteTransformation().getRow(0)), 0.0f) << "a look right turns the eyes right";
    expectAtHisEyes();

    // Carried elsewhere, the eyes go with him.
    soldier->setAbsolutePosition(Vec3(80.0f, 3.0f, 20.0f));
    world.server.simulateFrame(dt, 3);
    expectAtHisEyes();

    soldier->exit(false);
    soldier->destroy();
}

TEST_F(DemoSoldier, AsGunnerABotSeesThroughTheTurretWhichRisesFifteenDegreesAndDipsFive)
{
    BotOnTheGround world;
    mox2::world::QZSoldier* soldier = soldierOf(world, Vec3(50.0f, 3.0f, 44.0f));
    ASSERT_NE(soldier, nullptr);
    mox2::world::IObject* tank = placed("DemoTank", Vec3(50.0f, 3.0f, 50.0f));
    ASSERT_NE(tank, nullptr);
    mox2::world::IObject* turret = childNamed(tank, "DemoTankTurret");
    mox2::world::IObject* turretBody = childNamed(tank, "DemoTankTurretBody");
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(turretBody, nullptr);

    world.server.enterVehicle(world.bot, turret, false, false);
    ASSERT_EQ(world.bot->getVehicle(), turret);
    mox2::world::IObject* eyes = cameraObjectOf(world.bot);
    ASSERT_NE(eyes, nullptr) << "the turret gives its gunner a camera";
    EXPECT_TRUE(isBelow(eyes, turretBody)) << "the gunner's eyes ride on the turret";

    const float dt = 1.0f / 30.0f;
    // The elevation of the eyes' forward axis above the hull, in degrees.
    auto elevation = [&] {
        const Vec3 forward = eyes->getAbsoluteTransformation().getRow(2);
        return std::asin(std::clamp(forward.dot(tank->getAbsoluteTransformation().getRow(1)), -1.0f, 1.0f)) /
               mox2::DEG_TO_RAD;
    };
    auto sideways = [&] {
        return eyes->getAbsoluteTransformation().getRow(2).dot(tank->getAbsoluteTransformation().getRow(0));
    };
    auto hold = [&](float x, float y, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            ASSERT_TRUE(world.bot->getActionBuffer()->pushBack(look(x, y)));
            world.server.simulateFrame(dt, 3);
        }
    };

    hold(0.0f, 0.0f, 5);
    EXPECT_NEAR(elevation(), 0.0f, 0.5f);
    EXPECT_NEAR(sideways(), 0.0f, 0.01f);
    // Looking right swings the turret, and the eyes with it, to the right.
    hold(0.5f, 0.0f, 30);
    EXPECT_GT(sideways(), 0.1f);
    // Looking up raises the cannon and the eyes with it.
    hold(0.0f, -1.0f, 10);
    EXPECT_GT(elevation(), 2.0f);
    EXPECT_NEAR(eyes->getAbsoluteTransformation().getRow(2).dot(turretBody->getAbsoluteTransformation().getRow(2)),
                1.0f, 1e-4f);
    // Held all the way each way, the cannon and the eyes rise 15 degrees and dip 5.
    hold(0.0f, -1.0f, 90);
    EXPECT_NEAR(elevation(), 15.0f, 0.5f);
    hold(0.0f, 1.0f, 90);
    EXPECT_NEAR(elevation(), -5.0f, 0.5f);

    soldier->destroy();
    tank->destroy();
}

// The demo's land vehicles: the scout car steers its front wheels, the
// armoured car slows the tracks of one side.
class DemoLandVehicle : public DemoSoldier, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoLandVehicle, StandsStillParkedOnItsWheelsAndItsDriverTurnsItBothWays)
{
    BotOnTheGround world;
    mox2::world::QZSoldier* soldier = soldierOf(world, Vec3(40.0f, 3.0f, 44.0f));
    ASSERT_NE(soldier, nullptr);
    // Placed askew, as a spawner may: the rounding of its turned axes is
    // enough to start a vehicle that overcorrects its own turns rocking.
    mox2::world::IObject* vehicle = placed(GetParam(), Vec3(50.0f, 3.5f, 50.0f), 30.0f);
    ASSERT_NE(vehicle, nullptr);

    const float dt = 1.0f / 30.0f;
    // The heading in degrees, towards +x (the vehicle's right) from +z.
    auto heading = [&] {
        const Vec3 forward = vehicle->getAbsoluteTransformation().getRow(2);
        return std::atan2(forward.x, forward.z) / mox2::DEG_TO_RAD;
    };
    // How far it has turned since placed, frame by frame, so that turns
    // past half a circle count in full.
    float turned = 0.0f;
    float lastHeading = heading();
    float lowestUp = 1.0f;
    auto hold = [&](float throttle, float yaw, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            if (world.bot->getVehicle() == vehicle) {
                ASSERT_TRUE(world.bot->getActionBuffer()->pushBack(
                    action({{mox2::io::PIThrottle, throttle}, {mox2::io::PIYaw, yaw}})));
            }
            world.server.simulateFrame(dt, 3);
            lowestUp = std::min(lowestUp, vehicle->getAbsoluteTransformation().getRow(1).y);
            const float now = heading();
            turned += std::remainder(now - lastHeading, 360.0f);
            lastHeading = now;
        }
    };

    // Parked, it settles on its wheels, its belly clear of the ground (the
    // body's figure reaches a metre below its centre, the ground is at 2),
    // and keeps its place and heading.
    hold(0.0f, 0.0f, 30);
    const Vec3 parked = vehicle->getAbsolutePosition();
    const float parkedTurn = turned;
    hold(0.0f, 0.0f, 150);
    EXPECT_NEAR(turned, parkedTurn, 0.01f);
    EXPECT_NEAR(vehicle->getAbsolutePosition().x, parked.x, 0.01f);
    EXPECT_NEAR(vehicle->getAbsolutePosition().z, parked.z, 0.01f);
    EXPECT_GT(vehicle->getAbsolutePosition().y, 3.05f) << "it rides on its wheels, not on its belly";

    // Its driver drives it straight ahead, then turns it right and then
    // left, and it stays on its wheels.
    world.server.enterVehicle(world.bot, vehicle, false, false);
    ASSERT_EQ(world.bot->getVehicle(), vehicle);
    const Vec3 ahead = vehicle->getAbsoluteTransformation().getRow(2);
    hold(0.5f, 0.0f, 60);
    const Vec3 driven = vehicle->getAbsolutePosition() - parked;
    EXPECT_GT(driven.dot(ahead), 5.0f);
    EXPECT_LT((driven - ahead * driven.dot(ahead)).length(), 0.5f) << "it keeps to its track";
    EXPECT_NEAR(turned, parkedTurn, 1.0f);
    hold(0.0f, 0.0f, 60);
    const float before = turned;
    hold(0.5f, 1.0f, 60);
    const float right = turned - before;
    hold(0.0f, 0.0f, 60);
    const float released = turned;
    hold(0.5f, -1.0f, 60);
    const float left = turned - released;
    EXPECT_GT(right, 20.0f);
    EXPECT_LT(left, -20.0f);
    EXPECT_GT(lowestUp, 0.9f) << "it never tips over";

    world.bot->setVehicle(nullptr, -1);
    soldier->destroy();
    vehicle->destroy();
}

// Let go of at speed, the throttle slows the vehicle at once, without a
// burst of speed first and without sliding on locked wheels; let go of,
// the steering leaves it on its new heading within a second.
TEST_P(DemoLandVehicle, LetGoOfTheThrottleItSlowsAndLetGoOfTheSteeringItKeepsItsHeading)
{
    BotOnTheGround world;
    mox2::world::QZSoldier* soldier = soldierOf(world, Vec3(40.0f, 3.0f, 44.0f));
    ASSERT_NE(soldier, nullptr);
    mox2::world::IObject* vehicle = placed(GetParam(), Vec3(50.0f, 3.5f, 50.0f));
    ASSERT_NE(vehicle, nullptr);
    ASSERT_NE(vehicle->m_physicsNode, nullptr);

    const float dt = 1.0f / 30.0f;
    auto heading = [&] {
        const Vec3 forward = vehicle->getAbsoluteTransformation().getRow(2);
        return std::atan2(forward.x, forward.z) / mox2::DEG_TO_RAD;
    };
    auto speed = [&] {
        return vehicle->m_physicsNode->getPositionalSpeed().dot(vehicle->getAbsoluteTransformation().getRow(2));
    };
    float turned = 0.0f;
    float lastHeading = heading();
    auto step = [&](float throttle, float yaw) {
        ASSERT_TRUE(world.bot->getActionBuffer()->pushBack(
            action({{mox2::io::PIThrottle, throttle}, {mox2::io::PIYaw, yaw}})));
        world.server.simulateFrame(dt, 3);
        const float now = heading();
        turned += std::remainder(now - lastHeading, 360.0f);
        lastHeading = now;
    };
    auto hold = [&](float throttle, float yaw, int frames) {
        for (int frame = 0; frame < frames; ++frame)
            step(throttle, yaw);
    };

    hold(0.0f, 0.0f, 30);
    world.server.enterVehicle(world.bot, vehicle, false, false);
    ASSERT_EQ(world.bot->getVehicle(), vehicle);

    // Full throttle for 3 s, then let go.
    hold(1.0f, 0.0f, 90);
    const float released = speed();
    EXPECT_GT(released, 5.0f);
    float fastest = released;
    for (int frame = 0; frame < 30; ++frame) {
        step(0.0f, 0.0f);
        fastest = std::max(fastest, speed());
    }
    EXPECT_LT(fastest, released + 0.1f) << "it speeds up after the throttle is let go";
    EXPECT_LT(speed(), 0.9f * released) << "it slows once the throttle is let go";
    // Sliding on locked wheels it would lose 14.7 m/s each second.
    EXPECT_GT(speed(), released - 10.0f) << "it slows as it rolls, not as if braked";

    // Under way again, a full steer for a second, then straight on: the
    // heading settles within a second of letting go.
    hold(1.0f, 0.0f, 60);
    const float straight = turned;
    hold(1.0f, 1.0f, 30);
    EXPECT_GT(turned - straight, 10.0f) << "the steering turns it";
    hold(1.0f, 0.0f, 30);
    const float settled = turned;
    hold(1.0f, 0.0f, 30);
    EXPECT_NEAR(turned, settled, 1.0f) << "it keeps turning after the steering is let go";

    world.bot->setVehicle(nullptr, -1);
    soldier->destroy();
    vehicle->destroy();
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoLandVehicle, ::testing::Values("DemoScoutCar", "DemoTank"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

