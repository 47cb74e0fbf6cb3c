/*
 * Answers the whole weapon interface with constants, so a test can hand it to code that wants a
 * weapon and override single methods. The one thing it remembers is the object set on it, which
 * getObject returns.
 */
#pragma once
// An AI weapon for world tests: every question answers "nothing" (no
// ammunition, never fired, not ready), so a double overrides what it needs.

#include <cstdint>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/world/objects/ObjectServices.h"

namespace worldtest {

class WeaponStub : public vorn::mox2::RefCounted<vorn::qz::ai::IWeapon> {
public:
    using IObject = vorn::mox2::world::IObject;
    IBase* queryInterface(unsigned int iid) const override
    {
        // Hands out the same pointer without adding a reference.
        return iid == vorn::mox2::IID_IBase || iid == vorn::qz::ai::IID_IWeapon ? const_cast<WeaponStub*>(this)
                                                                                 : nullptr;
    }
    // Stored as a bare pointer with no reference taken, so the object has to outlive its use
    // through getObject.
    void setObject(IObject* object) override { m_object = object; }
    IObject* getObject() override { return m_object; }
    int getId() override { return 2; }
    void init() override {}
    bool update() override { return true; }
    int getAmmo() override { return 0; }
    int getNMags() override { return 0; }
    float getReloadTime() override { return 0.0f; }
    // Returns a reference, so the empty list has to be a member and not a temporary.
    const std::vector<std::int32_t>& getMags() override { return m_mags; }
    vorn::mox2::Mat4 getAbsoluteTransformation() override { return {}; }
    vorn::mox2::Vec3 getPosition() override { return {}; }
    float getGravityModifier() override { return 0.0f; }
    float getExitVelocity() override { return 0.0f; }
    // Null, so a double for code that reads the template has to override this.
    vorn::qz::ai::WeaponTemplate* getTemplate() override { return nullptr; }
    vorn::mox2::Vec3 getProjectileOrigin() override { return {}; }
    // Equal to nothing, whichever of the three types is compared.
    bool operator==(const vorn::qz::ai::Weapon&) override { return false; }
    bool operator==(const vorn::mox2::world::FireArms&) override { return false; }
    bool operator==(const vorn::mox2::world::FireArmsBundle&) override { return false; }
    bool hasAutoReload() override { return false; }
    bool isReadyToFire() override { return false; }
    // Negative, so it cannot be mistaken for a shot fired at time 0.
    float getTimeOfFiring() override { return -1.0f; }
    float getHeat() override { return 0.0f; }
    bool hasHeat() override { return false; }
    void setFakeFire(bool) override {}
    bool getFakeFire() override { return false; }
    void refillAmmo(float) override {}
    void setBotSkill(float, float, float, bool) override {}

private:
    IObject* m_object = nullptr;
    std::vector<std::int32_t> m_mags;
};

} // namespace worldtest
