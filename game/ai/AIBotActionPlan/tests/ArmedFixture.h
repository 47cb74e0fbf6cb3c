#pragma once
// Armed records for the plan tests: an armament view of eight slots whose
// active weapon the test chooses, fire arms whose readiness and heat the
// test sets, and a mobility view moving at a speed the test sets.

#include <vector>

#include "core/math/Vec.h"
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

} // namespace plantest
