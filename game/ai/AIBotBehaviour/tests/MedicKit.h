#pragma once
// A medic's kit as its carrier knows it: an armament view over the packs
// the test hands it; each pack heals, with strength 5 against infantry and
// the ammunition and range the test gives.

#include <vector>

#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "io/input/PlayerInput.h"

namespace medictest {

using namespace vorn::qz::ai;
using vorn::mox2::Vec3;
namespace io = vorn::mox2::io;

// A medic pack known to its carrier: healing, strength 5 against
// infantry, the ammunition and range the test gives.
class MedicPack : public WeaponKnown<WeaponFireArm> {
public:
    MedicPack(float ammo, float maxRange, io::PlayerInputMap activate) : WeaponKnown(nullptr, &pack)
    {
        pack.setHealing(true);
        pack.setStrength(0, 5);
        pack.m_maxRange = maxRange;
        pack.m_weaponActivate = activate;
        pack.m_weaponFire = io::PIFire;
        m_ammo = ammo;
    }
    bool update() override { return true; }
    bool isReadyToFire() override { return true; }
    WeaponTemplate pack;
};

class Kit : public IPIArmament {
public:
    using IPIArmament::IPIArmament;
    int getType() override { return IPTArmament; }
    void setTime() override {}
    void setTime(float) override {}
    int getActiveWeapon() const override { return 0; }
    void setActiveWeapon(int, int) override {}
    Weapon* getWeapon(int slot) override
    {
        return slot >= 0 && slot < static_cast<int>(weapons.size()) ? weapons[static_cast<std::size_t>(slot)] : nullptr;
    }
    const std::vector<Weapon*>& getWeapons() override { return weapons; }
    bool isAntiAircraft() const override { return false; }
    bool isAIStationaryFreePos() const override { return false; }
    Vec3 AIStationaryFreePosEntryPoint() const override { return {}; }
    void updateWeapons() override {}
    void rearm(float, int) override {}
    std::vector<Weapon*> weapons;
};

} // namespace medictest
