#pragma once
// The AI's view of a world weapon (fire arms, hand fire arms, a fire-arms
// bundle): ammunition, readiness, heat, muzzle and ballistics. A real
// weapon asks the world weapon each time; a known one answers from the copy
// its last update took, for what another side knows of it. Per weapon type
// a weapon template keeps the AI settings and the projectile facts measured
// once from the first weapon of the type; per kit type a kit template keeps
// the kit's strengths.

#include "core/math/Mat4.h"
#include "core/math/FloatToInt.h"
#include "core/math/Vec.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/ai/AIKnowledge/ClassPool.h"
#include "game/objects/templates/GameTemplateEnums.h"
#include "game/objects/weapons/FireArms.h"
#include "io/input/PlayerInput.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorn::mox2::world {
class FireArmsBundle;
class FireArmsTemplate;
} // namespace vorn::mox2::world

namespace vorn::qz::ai {

class IAIObject;
class Weapon;

inline constexpr std::uint32_t CID_Weapon = 9990005;

class WeaponTemplate {
public:
    static constexpr int kDefaultStrengths = 7;

    explicit WeaponTemplate(int strengthCount = kDefaultStrengths);

    // A real or known AI weapon over a fire arms (38036, 38039) or bundle
    // (38041); null for any other world object.
    Weapon* createWeapon(bool real, mox2::world::IObject* weapon);
    // The first call stores the measurements and answers true; later calls
    // change nothing. An exit velocity set beforehand is kept.
    bool init(float drag, float gravityModifier, float exitVelocity, int projectileEffect, int initialAmmo,
              int refillRounds);

    // How far a shot flies, from the exit velocity measured and the
    // projectile's longest life (s); 0 when either is unknown.
    void setCarry(float life);
    float getCarry() const { return m_carry; }

    bool getIsThrown() const { return m_isThrown; }
    void setIsThrown(bool on) { m_isThrown = on; }
    bool getHealing() const { return m_healing; }
    void setHealing(bool on) { m_healing = on; }
    // Whether to charge now: a fresh draw, true with the charge possibility.
    bool getChargeTowards();
    void setChargeTowards(bool on) { m_chargeTowards = on; }
    bool setChargePossibility(float p)
    {
        m_chargePossibility = p;
        return true;
    }
    // Half as precise again on a night level.
    float getDeviation();
    void setDeviation(float d) { m_deviation = d; }
    void setDeviationCorrectionTime(float seconds)
    {
        m_deviationCorrectionTime = seconds;
        m_deviationCorrectionRate = seconds == 0.0f ? 0.0f : 1.0f / seconds;
    }
    // False, nothing written, for an index outside the strengths.
    bool setStrength(int index, int value);
    int getStrength(int index) const;
    int getNStrengths() const { return static_cast<int>(m_strengths.size()); }

    bool m_burst = false;
    bool m_indirect = false;
    bool m_initialised = false;
    bool m_isThrown = false;
    bool m_healing = false;
    bool m_useAimerOnly = false;
    int m_projectileEffect = -1;
    int m_refillShots = 0;
    int m_initialAmmo = 0;
    float m_drag = 0.0f;
    float m_precision = 0.0f;
    bool m_chargeTowards = false;
    float m_chargePossibility = 1.0f;
    bool m_aiStationaryFreePos = false;
    float m_minRange = 0.0f;
    float m_maxRange = 0.0f;
    float m_projectileRadius = 0.0f;
    float m_soundSphereRadius = 0.0f;
    float m_exitVelocity = 0.0f;
    float m_carry = 0.0f; // m
    float m_gravityModifier = 0.0f;
    float m_deviation = 5.0f;
    float m_deviationCorrectionTime = 10.0f;
    float m_deviationCorrectionRate = 0.1f;
    std::vector<int> m_strengths;
    mox2::io::PlayerInputMap m_weaponActivate = mox2::io::PINone;
    mox2::io::PlayerInputMap m_weaponFire = mox2::io::PINone;
};

// Reference counted from 1; the last release deletes it.
class Weapon : public IWeapon {
public:
    Weapon(mox2::world::IObject* object, WeaponTemplate* weaponTemplate);
    ~Weapon() override = default;
    Weapon(const Weapon&) = delete;
    Weapon& operator=(const Weapon&) = delete;

    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;
    void setObject(mox2::world::IObject* object) override { m_object = object; }
    mox2::world::IObject* getObject() override { return m_object; }
    int getId() override { return 2; }
    WeaponTemplate* getTemplate() override { return m_template; }
    float getGravityModifier() override { return m_template->m_gravityModifier; }
    float getExitVelocity() override { return m_template->m_exitVelocity; }
    // The world weapon stops telling this one of its shots: called before
    // the AI weapon leaves a world weapon that lives on.
    virtual void detachFromObject() {}
    // getAbsoluteTransformation's position: the aim wants only the origin,
    // and a real weapon finds it without copying the frame.
    virtual mox2::Vec3 getFramePosition() { return getAbsoluteTransformation().getPosition(); }

    // Counts the shots of all AI weapons: an answer read from their times of
    // firing holds while the count stays.
    static inline std::uint32_t s_shots = 0;

protected:
    // The deviation of setBotSkill before the world weapon takes it.
    float botDeviation(float skill, float startTime, float extraDeviation) const;

    int m_refCount = 1;
    mox2::world::IObject* m_object;
    WeaponTemplate* m_template; // not owned
};

// Hands each shot of the world weapon on to its AI weapon.
template <class Owner>
class WeaponFireCallback : public mox2::world::FireArmsCallback {
public:
    explicit WeaponFireCallback(Owner* weapon) : m_weapon(weapon) {}
    virtual ~WeaponFireCallback() = default;
    void fire() override { m_weapon->fire(); }

private:
    Owner* m_weapon;
};

class WeaponFireArm : public Weapon {
public:
    using FireCallback = WeaponFireCallback<WeaponFireArm>;

    WeaponFireArm(mox2::world::IObject* object, WeaponTemplate* weaponTemplate);

    int getId() override { return 0; }
    void init() override;
    float getReloadTime() override;
    mox2::Vec3 getProjectileOrigin() override;
    bool operator==(const Weapon& other) override;
    bool operator==(const mox2::world::FireArms& fireArms) override { return &fireArms == arms(); }
    bool operator==(const mox2::world::FireArmsBundle&) override { return false; }
    bool hasAutoReload() override;
    float getTimeOfFiring() override { return m_timeOfFiring; }
    bool hasHeat() override;
    void refillAmmo(float fraction) override;
    void setBotSkill(float skill, float startTime, float extraDeviation, bool flag) override;
    void detachFromObject() override;
    // The world weapon fired: the time of firing becomes the game time.
    virtual void fire();

    mox2::world::FireArms* fireArms() const { return arms(); }

protected:
    const mox2::world::FireArmsTemplate* fireArmsTemplate() const;
    // The world weapon, found on first use: it may still be in its
    // constructor when it asks for its AI weapon.
    mox2::world::FireArms* arms() const;

    std::unique_ptr<FireCallback> m_fireCallback;
    float m_timeOfFiring = -1.0f;
    float m_refillRemainder = 0.0f;

private:
    mutable mox2::world::FireArms* m_fireArms = nullptr;
};

class WeaponFireArmReal final : public WeaponFireArm {
public:
    using WeaponFireArm::WeaponFireArm;

    bool update() override { return true; }
    int getAmmo() override;
    int getNMags() override;
    const std::vector<std::int32_t>& getMags() override;
    mox2::Mat4 getAbsoluteTransformation() override;
    mox2::Vec3 getFramePosition() override;
    mox2::Vec3 getPosition() override;
    bool isReadyToFire() override;
    float getHeat() override;
    void setFakeFire(bool on) override;
    bool getFakeFire() override;

    AI_POOLED_CLASS;
};

// What a known weapon of either kind answers from its copy.
template <class Kind>
class WeaponKnown : public Kind {
public:
    using Kind::Kind;

    int getAmmo() override { return mox2::clampedInt<int>(m_ammo); }
    int getNMags() override { return static_cast<int>(m_mags.size()); }
    const std::vector<std::int32_t>& getMags() override { return m_mags; }
    mox2::Mat4 getAbsoluteTransformation() override { return m_transformation; }
    mox2::Vec3 getPosition() override { return m_position; }
    float getHeat() override { return m_heat; }
    void setFakeFire(bool) override {}
    bool getFakeFire() override { return false; }

    mox2::Vec3 m_position;
    mox2::Mat4 m_transformation;
    float m_ammo = 0.0f;
    std::vector<std::int32_t> m_mags;
    float m_heat = 0.0f;

protected:
    // The list grows to length and takes the first copied magazines; a dry
    // weapon (total 0 or less) leaves it as it was, and it never shrinks.
    void copy(mox2::Mat4 transformation, const mox2::Vec3& position, int total,
              const std::vector<std::int32_t>& mags, std::size_t length, float heat)
    {
        transformation.m[0][3] = transformation.m[1][3] = transformation.m[2][3] = 0.0f;
        transformation.m[3][3] = 1.0f;
        m_transformation = transformation;
        m_position = position;
        m_ammo = static_cast<float>(total);
        if (total > 0) {
            if (m_mags.size() < length)
                m_mags.resize(length, 0);
            std::copy_n(mags.begin(), std::min(length, mags.size()), m_mags.begin());
        }
        m_heat = heat;
    }
};

class WeaponFireArmKnown final : public WeaponKnown<WeaponFireArm> {
public:
    WeaponFireArmKnown(mox2::world::IObject* object, WeaponTemplate* weaponTemplate);

    bool update() override;
    bool isReadyToFire() override { return m_readyToFire; }

    AI_POOLED_CLASS;

    bool m_readyToFire = false;
};

class WeaponBundle : public Weapon {
public:
    using FireCallback = WeaponFireCallback<WeaponBundle>;

    WeaponBundle(mox2::world::IObject* object, WeaponTemplate* weaponTemplate);

    int getId() override { return 1; }
    void init() override;
    float getReloadTime() override;
    mox2::Vec3 getProjectileOrigin() override { return {}; }
    bool operator==(const Weapon& other) override;
    bool operator==(const mox2::world::FireArms&) override { return false; }
    bool operator==(const mox2::world::FireArmsBundle& bundle) override { return &bundle == arms(); }
    bool hasAutoReload() override;
    bool isReadyToFire() override { return true; }
    float getTimeOfFiring() override { return m_timeOfFiring; }
    bool hasHeat() override { return m_hasHeat; }
    void refillAmmo(float) override {}
    void setBotSkill(float skill, float startTime, float extraDeviation, bool flag) override;
    void detachFromObject() override;
    virtual void fire();

    mox2::world::FireArmsBundle* bundle() const { return arms(); }

protected:
    // The world bundle, found on first use (see WeaponFireArm::arms).
    mox2::world::FireArmsBundle* arms() const;
    // The bundle's first child of a fire-arms class, in sibling order.
    mox2::world::FireArms* firstFireArms() const;
    // The real answer: 0 without heat, else the first fire arms' heat.
    float liveHeat() const;

    std::unique_ptr<FireCallback> m_fireCallback;
    float m_timeOfFiring = -1.0f;
    const mox2::world::FireArmsTemplate* m_fireArmsTemplate = nullptr;
    bool m_hasHeat = false;

private:
    mutable mox2::world::FireArmsBundle* m_bundle = nullptr;
};

class WeaponBundleReal final : public WeaponBundle {
public:
    using WeaponBundle::WeaponBundle;

    bool update() override { return true; }
    int getAmmo() override;
    int getNMags() override;
    const std::vector<std::int32_t>& getMags() override;
    mox2::Mat4 getAbsoluteTransformation() override;
    mox2::Vec3 getPosition() override;
    float getHeat() override { return liveHeat(); }
    void setFakeFire(bool on) override;
    bool getFakeFire() override;

    AI_POOLED_CLASS;
};

class WeaponBundleKnown final : public WeaponKnown<WeaponBundle> {
public:
    WeaponBundleKnown(mox2::world::IObject* object, WeaponTemplate* weaponTemplate);

    void init() override;
    bool update() override;

    AI_POOLED_CLASS;
};

// The strengths of one kit type; an AI unit of a soldier wearing the kit
// reads its strategic strengths.
class KitTemplate {
public:
    static constexpr int kStrategicStrengths = 2;
    static constexpr int kBattleStrengths = 6;

    explicit KitTemplate(KitType type) : m_kitType(type) {}

    // The battle strengths of the soldier's unit plug-in; initialised.
    void initFromObject(IAIObject* soldier);
    // False, nothing written, for an index outside the strengths; an index
    // outside them reads 0.
    bool setStrategicStrength(int index, int value);
    bool setBattleStrength(int index, int value);
    int getStrategicStrength(int index) const
    {
        return index >= 0 && index < kStrategicStrengths ? m_strategicStrengths[index] : 0;
    }
    int getBattleStrength(int index) const
    {
        return index >= 0 && index < kBattleStrengths ? m_battleStrengths[index] : 0;
    }
    KitType getType() const { return m_kitType; }

    int m_strategicStrengths[kStrategicStrengths] = {};
    int m_battleStrengths[kBattleStrengths] = {};
    KitType m_kitType;
    bool m_initialised = false;
};

} // namespace vorn::qz::ai
