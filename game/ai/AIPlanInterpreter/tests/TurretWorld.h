#pragma once
// Gunners for the turret tests: a real bot (BotWorld) whose current
// equipment is a seat record (side 1) with an armament view holding one
// gun, a control-info view and the control-info plug-in of its AI object
// (aim inputs PIPitch and PIYaw, look inputs PIMouseLookY and PIMouseLookX,
// unit gains); the player's camera stands where the test puts it. An aim
// statement answers as scripted and notes what it was asked.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBot/tests/SenseWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/tests/ArmedFixture.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace turrettest {

using namespace vorn::qz::ai;
using vorn::mox2::Mat4;
using vorn::mox2::Vec3;
namespace io = vorn::mox2::io;

// A gun without a world weapon behind it, where the test (or the turret it
// rides on) puts it.
class TurretGun : public WeaponKnown<WeaponFireArm> {
public:
    explicit TurretGun(WeaponTemplate* t) : WeaponKnown(nullptr, t) {}
    bool update() override { return true; }
    bool isReadyToFire() override { return true; }
    Mat4 getAbsoluteTransformation() override { return mount ? mount() : m_transformation; }
    Vec3 getProjectileOrigin() override { return Vec3(0.0f, 0.0f, 1.0f); }
    std::function<Mat4()> mount; // the turret it rides on, when set
};

// A seat that may ride on another object, its primary one.
class SeatAI : public knowledgetest::FakeAIObject {
public:
    AIObject* getPrimaryObject() override { return primaryObject ? primaryObject : this; }
    AIObject* primaryObject = nullptr;
};

// A seat of side 1 with one gun in slot 0.
struct Seat {
    explicit Seat(knowledgetest::PoolScope& pool, std::uint32_t types = 1u << ITUnit)
        : aiTemplate("seat"), record(&ai, types, 1.0f, 0.0f, 0.0f)
    {
        control = new AITemplateControlInfo();
        control->m_aimVerticalControl = io::PIPitch;
        control->m_aimHorizontalControl = io::PIYaw;
        control->m_lookVerticalControl = io::PIMouseLookY;
        control->m_lookHorizontalControl = io::PIMouseLookX;
        control->m_pitchSensitivity = control->m_rollSensitivity = 1.0f;
        control->m_pitchLookAhead = control->m_rollLookAhead = 1.0f;
        control->m_pitchScale = control->m_rollScale = 1.0f;
        aiTemplate.addPlugIn(control);
        ai.m_aiTemplate = &aiTemplate;
        ai.side = 1;
        controlInfo = std::make_unique<AIObjectControlInfo>(&ai, control);
        ai.plugIns[AIOControlInfo] = controlInfo.get();
        armament = new plantest::ArmamentView(&record);
        record.addPlugIn(armament);
        view = new IPIControlInfo(&record);
        record.addPlugIn(view);
        weaponTemplate.m_exitVelocity = 300.0f;
        weaponTemplate.m_drag = 0.25f;
        weaponTemplate.m_gravityModifier = 0.5f;
        gun = new TurretGun(&weaponTemplate);
        armament->weapons[0] = gun;
        handle = pool.pool().allocateHandle(&record);
        ai.handles[1] = static_cast<int>(handle);
    }
    ~Seat() { gun->release(); }

    SeatAI ai;
    AITemplate aiTemplate;
    AITemplateControlInfo* control;
    std::unique_ptr<AIObjectControlInfo> controlInfo;
    InformationReal record;
    plantest::ArmamentView* armament; // owned by the record
    IPIControlInfo* view;             // owned by the record
    WeaponTemplate weaponTemplate;
    TurretGun* gun;
    AIHandle handle = kNoHandle;
};

// A bot in a seat with every input settable, its camera where the test
// puts it.
struct Gunner {
    Gunner()
    {
        world.player.setIsAlive(true);
        world.player.setCamera(&camera);
        bot->setCurrentEquipment(seat.handle);
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            bot->getInput().setEnabled(i, true);
    }
    ~Gunner() { world.player.setCamera(nullptr); }

    io::PlayerInput& input() { return bot->getInput(); }

    bottest::BotWorld world{1};
    Seat seat{world.pool};
    sensetest::CameraDouble camera;
    std::unique_ptr<BotMain> bot = world.makeBot(0);
};

// Answers the aim as scripted (by default along solution, or from the
// function when it is set) and notes what it was asked with.
class ScriptedAim : public BAPAAimAt {
public:
    explicit ScriptedAim(bool breaks = false)
        : BAPAAimAt(Vec3(), breaks ? static_cast<BAPCondition*>(new BAPConTrue()) : new BAPConFalse(), 0, 1, false,
                    nullptr, nullptr)
    {
    }
    int getAimAtType() override { return 0; }
    bool getAimVec(const Mat4& weapon, const Vec3& origin, const Vec3& velocity, Vec3& aimVec, float precision,
                   float drag, float exit, float gravity, bool indirect, Bot*) override
    {
        calls.push_back({weapon.getPosition(), origin, velocity, precision, drag, exit, gravity, indirect});
        aimVec = towards ? towards(weapon) : solution;
        m_result.valid = solves;
        m_result.predictedPosition = predicted;
        return solves;
    }
    bool getVectorToTarget(const Vec3& from, Vec3& out) override
    {
        this->from = from;
        out = toTarget;
        return hasVector;
    }
    struct Call {
        Vec3 weapon, origin, velocity;
        float precision, drag, exit, gravity;
        bool indirect;
    };
    std::vector<Call> calls;
    bool solves = true;
    Vec3 solution{0.0f, 0.0f, 1.0f};
    std::function<Vec3(const Mat4& weapon)> towards;
    Vec3 predicted{1.0f, 2.0f, 3.0f};
    bool hasVector = true;
    Vec3 toTarget{0.0f, 0.0f, 20.0f};
    Vec3 from;
};

} // namespace turrettest
