#pragma once
// The soldier loop: a soldier bot driving the game's soldier, ticks of
// 1/30 s. The entries write the bot's input, the soldier takes it as a
// player's, a real physics node moves him over a flat terrain, and the
// bot's view is a camera that follows his aim.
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

namespace soldierloop {

using namespace soldiertest;
using vorn::mox2::Pos2;
namespace w = vorn::mox2::world;

constexpr float dt = 1.0f / 30.0f;
constexpr float kDegree = 0.017453292f;
// One unit of the soldier's aim turns his body three degrees.
constexpr float kAimUnit = 3.0f * kDegree;

using worldtest::SurfaceResponse;

inline float yawOf(const Vec3& forward) { return std::atan2(forward.x, forward.z); }

class SoldierLoop : public ::testing::Test {
protected:
    explicit SoldierLoop(unsigned nBehaviours = 1) : world(nBehaviours)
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
        // The loop's templates and their registry go with it; the next
        // test makes its own.
        w::objectTemplateManager->deleteAll();
        w::objectTemplateManager->release();
        w::objectTemplateManager = nullptr;
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
        animation.close();
    }

    // The lower-body states with the pose flags the soldier reads; the
    // turns into a pose end while their key is held.
    void states()
    {
        std::string script = "AnimationStateMachine.init\n";
        const std::pair<const char*, std::uint32_t> flagged[] = {
            {"Lb_Idle", 0},          {"Ub_Idle", 0},        {"Lb_Crouch", w::LB_CROUCHING}, {"Lb_Lie", w::LB_LYING},
            {"Lb_StandToCrouch", 0}, {"Lb_CrouchToLie", 0}, {"Lb_StandToLie", 0},           {"Lb_RunStandToLie", 0}};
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
    bottest::BotWorld world;
    Soldier soldier{world.pool};
    w::QZSoldier* body = nullptr;
    w::PhysicsNode* node = nullptr;
    SurfaceResponse* response = nullptr;
    w::CameraTemplate* cameraTemplate = nullptr;
    w::Camera* camera = nullptr;
    std::unique_ptr<BotMain> bot;
    bool broken = false;
};

} // namespace soldierloop
