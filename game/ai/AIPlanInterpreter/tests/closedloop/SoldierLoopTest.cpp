// A soldier bot driving the game's soldier, ticks of 1/30 s: the entries
// write the bot's input, the soldier takes it as a player's, a real physics
// node moves him over a flat terrain, and the bot's view is a camera that
// follows his aim. A program of its own: the world here is made once for
// the bot and the soldier together.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "SoldierFixture.h"
#include "console/OldConsole.h"
#include "core/system/SimulationRate.h"
#include "engine/BoneAnimation/AnimModule.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/tests/SurfaceResponseFake.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/BotPath.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIPlanInterpreter/InfantryControl.h"
#include "game/ai/AIPlanInterpreter/InfantryEntries.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

namespace {

using namespace soldiertest;
using vorn::mox2::Pos2;
namespace w = vorn::mox2::world;

constexpr float dt = 1.0f / 30.0f;
constexpr float kDegree = 0.017453292f;
// One unit of the soldier's aim turns his body three degrees.
constexpr float kAimUnit = 3.0f * kDegree;

using worldtest::SurfaceResponse;

float yawOf(const Vec3& forward) { return std::atan2(forward.x, forward.z); }

class SoldierLoop : public ::testing::Test {
protected:
    SoldierLoop()
    {
        w::objectManager = new w::ObjectManager();
        w::objectTemplateManager = new w::ObjectTemplateManager();
        g_simulationFps = 30.0f;
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
        animation.init();
        states();

        auto* t = new w::QZSoldierTemplate();
        t->setName("loop_soldier");
        t->release(); // the registry holds it
        t->setAnimationState(0, "Lb_Idle");
        t->setAnimationState(1, "Ub_Idle");
        t->turnLeftAngle = t->turnRightAngle = 30.0f;
        t->pointUpAngle = t->pointDownAngle = 20.0f;
        body = static_cast<w::QZSoldier*>(t->createObject());
        body->init();
        node = new w::PhysicsNode();
        node->setCompositeObject(body);
        body->setComponent(w::IID_IPhysicsNode, node);
        node->release();
        response = new SurfaceResponse();
        body->setComponent(w::IID_IResponsePhysics, response);
        response->release();
        body->setAbsolutePosition(Vec3(0.0f, 1.0f, 0.0f));

        cameraTemplate = new w::CameraTemplate();
        camera = new w::Camera(cameraTemplate);
        world.player.setCamera(camera);
        world.player.setIsAlive(true);
        soldier.ai.world = body;
        bot = world.makeBot(0);
        bot->setCurrentEquipment(soldier.handle);
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            bot->getInput().setEnabled(i, true);
        follow();
    }
    ~SoldierLoop() override
    {
        world.player.setCamera(nullptr);
        soldier.ai.world = nullptr;
        bot.reset();
        camera->release();
        cameraTemplate->release();
        body->destroy();
        w::objectManager->destroyObjects();
        w::objectManager->release();
        w::objectManager = nullptr;
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
        animation.close();
    }

    // The lower-body states with the pose flags the soldier reads; the
    // turns into a pose end while their key is held.
    void states()
    {
        std::string script = "AnimationStateMachine.init\n";
        const std::pair<const char*, int> flagged[] = {{"Lb_Idle", 0},          {"Ub_Idle", 0},
                                                       {"Lb_Crouch", 0x20},     {"Lb_Lie", 0x40},
                                                       {"Lb_StandToCrouch", 0}, {"Lb_CrouchToLie", 0},
                                                       {"Lb_StandToLie", 0},    {"Lb_RunStandToLie", 0}};
        for (const auto& [name, flag] : flagged) {
            script += std::string("AnimationStateMachine.createState ") + name + "\n";
            if (flag)
                script += "AnimationStateMachine.setFlag " + std::to_string(flag) + "\n";
        }
        const std::pair<const char*, const char*> ends[] = {{"Lb_StandToCrouch", "29 0.5 1.5 Lb_Crouch"},
                                                            {"Lb_CrouchToLie", "28 0.5 1.5 Lb_Lie"},
                                                            {"Lb_StandToLie", "28 0.5 1.5 Lb_Lie"}};
        for (const auto& [name, transition] : ends)
            script += std::string("AnimationStateMachine.setActiveState ") + name +
                      "\nAnimationStateMachine.addTransitionOne " + transition + "\n";
        std::istringstream in(script);
        for (std::string line; std::getline(in, line);) {
            std::string result;
            console.handleCommand(line, result, vorn::mox2::totalAccess);
        }
    }

    // The camera on the soldier's head, turned by his aim.
    void follow()
    {
        const float yaw = yawOf(body->getAbsoluteTransformation().getRow(2)) - body->getAimYaw() * kAimUnit;
        camera->setAbsoluteTransformation(facing(yaw, body->getAbsolutePosition() + Vec3(0.0f, 0.6f, 0.0f)));
    }

    // One tick of the soldier with the bot's input: his input frame, the
    // ground carrying him at the speed he asks for, the physics step that
    // moves him, his own tick, and the camera.
    void tick()
    {
        body->handlePlayerInput(nullptr, bot->getInput(), dt);
        node->setPositionalAcceleration(Vec3());
        node->setPositionalSpeed(Vec3(response->surface.x, 0.0f, response->surface.z));
        node->updatePhysics(dt);
        Vec3 p = body->getAbsolutePosition();
        p.y = terrain.getHeight(p.x, p.z) + 1.0f;
        body->setAbsolutePosition(p);
        body->handleUpdate(dt, 3);
        follow();
    }
    float distanceTo(const Pos2& p)
    {
        const Vec3 at = body->getAbsolutePosition();
        return std::hypot(p.x - at.x, p.y - at.z);
    }

    vorn::mox2::io::OldConsole console;
    vorn::mox2::animationTools::AnimModule animation;
    worldtest::FakeTerrain terrain{0.0f};
    bottest::BotWorld world{1};
    Soldier soldier{world.pool};
    w::QZSoldier* body = nullptr;
    w::PhysicsNode* node = nullptr;
    SurfaceResponse* response = nullptr;
    w::CameraTemplate* cameraTemplate = nullptr;
    w::Camera* camera = nullptr;
    std::unique_ptr<BotMain> bot;
    bool broken = false;
};

TEST_F(SoldierLoop, ABotWalksToAPointOffItsViewTurningFirstAndStopsThere)
{
    // The soldier runs at 6 m/s; full throttle from a top speed of 6.
    soldier.mobileTemplate->m_maxSpeed = 6.0f;
    soldier.control->m_throttleSensitivity = 6.0f;
    PointWalk<BAPAMoveTo> walk(&broken);
    holdPose(walk, SPStanding);
    // A soldier's path points count as reached within his smallest radius
    // (none here: 0.5) less a percent.
    walk.removal = 0.495f;
    const float off = 60.0f * kDegree;
    const Pos2 goal(40.0f * std::sin(off), 40.0f * std::cos(off));
    walk.points = {goal};
    bot->getActivePath()->m_state = BotMain::Path::Complete;
    bot->getActivePath()->m_localPath.assign(1, MapPos());

    EntryInfanteryMoveTo entry;
    const Vec3 start = body->getAbsolutePosition();
    int turningTicks = 0;
    bool walked = false;
    bool finished = false;
    int ticks = 0;
    for (; ticks < 30 * 20 && !finished; ++ticks) {
        bool success = false;
        ASSERT_TRUE(entry.execute(&walk, bot.get(), success, finished));
        ASSERT_TRUE(success) << ticks;
        if (walk.getStatus() == 1) {
            // Turning in place: no throttle, and he has not left his spot.
            ASSERT_FALSE(walked) << "turned in place again at tick " << ticks;
            EXPECT_EQ(bot->getInput().value(io::PIThrottle), 0.0f);
            EXPECT_LT((body->getAbsolutePosition() - start).length(), 1e-4f);
            ++turningTicks;
        } else {
            walked = true;
        }
        tick();
    }
    ASSERT_TRUE(finished) << "still " << distanceTo(goal) << " m away after " << ticks << " ticks";
    EXPECT_GT(turningTicks, 0) << "the point lay beyond the walking cone";
    // He turned right, toward the point, and walked facing it.
    EXPECT_NEAR(yawOf(body->getAbsoluteTransformation().getRow(2)), off, 2.0f * kDegree);
    // 40 m at 6 m/s, after the turn: well inside 12 s.
    EXPECT_LT(ticks, 30 * 12);

    // Released, he comes to rest within the removal distance.
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_LT(distanceTo(goal), walk.removal);
    EXPECT_EQ(body->getThrottleRamp(), 0);
    EXPECT_EQ(response->surface.length(), 0.0f);
}

TEST_F(SoldierLoop, CrouchAndLieKeysBringTheSoldierIntoThoseFlaggedPoses)
{
    struct Step {
        SoldierPose wanted;
        int soldierPose;
    };
    for (const Step s : {Step{SPCrouching, 1}, Step{SPLying, 2}}) {
        for (int i = 0; i < 10; ++i) {
            const auto current = static_cast<SoldierPose>(soldier.ai.getSoldierPose());
            ASSERT_EQ(infanteryPose(&bot->getInput(), current, s.wanted), 1);
            tick();
        }
        EXPECT_EQ(body->getPose(), s.soldierPose) << s.wanted;
        EXPECT_EQ(soldier.ai.getSoldierPose(), s.wanted);
    }
}

} // namespace
