#pragma once
// Armed records for the plan tests: an armament view of eight slots whose
// active weapon the test chooses, fire arms whose readiness and heat the
// test sets, a mobility view moving at a speed the test sets, and a bot in
// an armed soldier facing an enemy soldier.

#include <vector>

#include "PlanFixture.h"
#include "core/math/Vec.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBotActionPlan/actions/Aimer.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "game/objects/weapons/FireArms.h"

namespace plantest {

using namespace vorn::qz::ai;

// An armament view of eight slots whose active weapon the test chooses.
class ArmamentView : public IPIArmament {
public:
    explicit ArmamentView(Information* record) : IPIArmament(record), weapons(8, nullptr) {}
    int getType() override { return IPTArmament; }
    void setTime() override {}
    void setTime(float) override {}
    int getActiveWeapon() const override { return active; }
    void setActiveWeapon(int slot, int) override { active = slot; }
    Weapon* getWeapon(int slot) override
    {
        return slot >= 0 && slot < static_cast<int>(weapons.size()) ? weapons[static_cast<std::size_t>(slot)] : nullptr;
    }
    const std::vector<Weapon*>& getWeapons() override { return weapons; }
    bool isAntiAircraft() const override { return false; }
    bool isAIStationaryFreePos() const override { return false; }
    vorn::mox2::Vec3 AIStationaryFreePosEntryPoint() const override { return {}; }
    void updateWeapons() override {}
    void rearm(float, int) override {}

    std::vector<Weapon*> weapons;
    int active = 0;
};

// Fire arms whose readiness and heat the test sets.
class ReadyGun : public vorn::mox2::world::FireArms {
public:
    using FireArms::FireArms;
    bool isReadyToUse() override { return ready; }
    void setHeat(float heat) { m_heat = heat; }
    bool ready = true;
};

class MovingView : public test::MobileViewStub {
public:
    using MobileViewStub::MobileViewStub;
    vorn::mox2::Vec3 getSpeed() override { return speed; }
    vorn::mox2::Vec3 speed;
};

// The bot in a soldier whose armament holds one gun; an enemy soldier 100 m
// away.
class Aiming : public PlanTest {
protected:
    Aiming() : soldier(world.pool, 1u << ITSoldier, 0), enemy(world.pool, 1u << ITSoldier, 0)
    {
        armament = new ArmamentView(&soldier.record);
        soldier.record.addPlugIn(armament);
        soldier.record.addPlugIn(new IPIControlInfo(&soldier.record));
        shooterView = new MovingView(&soldier.record);
        soldier.record.addPlugIn(shooterView);
        weaponTemplate.m_exitVelocity = 300.0f;
        weaponTemplate.m_gravityModifier = 1.0f;
        gun = new ReadyGun(gunTemplate);
        weapon = weaponTemplate.createWeapon(true, gun);
        armament->weapons[0] = weapon;
        enemyView = new MovingView(&enemy.record);
        enemy.record.addPlugIn(enemyView);
        enemy.ai.position = vorn::mox2::Vec3(100, 0, 0);
        enemy.ai.transformation.setPosition(enemy.ai.position);
        bot->setCurrentEquipment(soldier.handle);
        setTime(10.0f);
    }
    ~Aiming() override
    {
        weapon->release();
        gun->release();
        gunTemplate->release();
    }

    // What an aimer makes of the target point and velocities, fed as the
    // wrapper feeds its own.
    vorn::mox2::Vec3 expectedDirection(const vorn::mox2::Vec3& point, const vorn::mox2::Vec3& velocity, bool& valid)
    {
        Aimer aimer;
        aimer.m_exitVelocity = 300.0f;
        aimer.m_gravity = -9.81f * 0.9f;
        const vorn::mox2::Vec3 origin = weapon->getAbsoluteTransformation().getPosition();
        aimer.addTargetSample(point - origin, velocity, 10.0f);
        vorn::mox2::Vec3 direction, aimPoint;
        valid = aimer.getFiringDirection(10.1f, 0.5f, false, direction, aimPoint, nullptr);
        return direction;
    }

    bottest::Vehicle soldier, enemy;
    ArmamentView* armament;
    MovingView* shooterView;
    MovingView* enemyView;
    WeaponTemplate weaponTemplate;
    vorn::mox2::world::FireArmsTemplate* gunTemplate = new vorn::mox2::world::FireArmsTemplate();
    ReadyGun* gun;
    Weapon* weapon;
    BAPContext context;
    BAPVariable<vorn::mox2::Vec3>* aimVector = new BAPVariable<vorn::mox2::Vec3>(&context, vorn::mox2::Vec3(9, 9, 9));
    BAPVariable<bool>* aimValid = new BAPVariable<bool>(&context, false);
};

} // namespace plantest
