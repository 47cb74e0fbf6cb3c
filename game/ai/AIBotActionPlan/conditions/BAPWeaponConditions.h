#pragma once
// Conditions on a weapon held in a plan variable (heat, magazine, ready,
// target in reach), on whether the bot can aim its weapon at a target, and
// on whether the line of fire to a target or point is free. The variables
// belong to the bot's plan context and are not owned.

#include <cstdint>

#include "core/math/Vec.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBotActionPlan/actions/Aimer.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"

namespace vorn::qz::ai {

class Weapon;

class BAPConWeapon : public BAPCondition {
public:
    explicit BAPConWeapon(BAPVariable<Weapon*>* weapon) : m_weaponVariable(weapon) {}

protected:
    // The variable's weapon, or null.
    Weapon* weapon() const { return m_weaponVariable ? m_weaponVariable->value : nullptr; }

    BAPVariable<Weapon*>* m_weaponVariable;
};

// A latch: true below the upper heat; once there, false until the heat is
// down to the lower one.
class BAPConWeaponHeat final : public BAPConWeapon {
public:
    BAPConWeaponHeat(BAPVariable<Weapon*>* weapon, float limit) : BAPConWeaponHeat(weapon, limit, limit) {}
    BAPConWeaponHeat(BAPVariable<Weapon*>* weapon, float upper, float lower)
        : BAPConWeapon(weapon), m_upperHeat(upper), m_lowerHeat(lower)
    {
    }
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 40; }

    float m_upperHeat;
    float m_lowerHeat;
    bool m_overheated = false;

    AI_POOLED_CLASS;
};

// The current magazine against the variable: unequal to it, or at most it.
class BAPConWeaponMagAmmo final : public BAPConWeapon {
public:
    BAPConWeaponMagAmmo(BAPVariable<Weapon*>* weapon, BAPVariable<int>* ammo, bool compareUnequal)
        : BAPConWeapon(weapon), m_compareUnequal(compareUnequal), m_ammoVariable(ammo)
    {
    }
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 37; }

    bool m_compareUnequal;
    BAPVariable<int>* m_ammoVariable;

    AI_POOLED_CLASS;
};

class BAPConWeaponReadyToFire final : public BAPConWeapon {
public:
    using BAPConWeapon::BAPConWeapon;
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 38; }

    AI_POOLED_CLASS;
};

// The target is spotted and, for a thrown weapon, a lob reaches it; writes
// where the target was seen into the position variable.
class BAPConWeaponTargetReachable final : public BAPConWeapon {
public:
    BAPConWeaponTargetReachable(BAPVariable<mox2::Vec3>* position, BAPVariable<Weapon*>* weapon,
                                BAPVariable<unsigned int>* target);
    ~BAPConWeaponTargetReachable() override;
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 39; }

    BAPVariable<unsigned int>* m_targetVariable;
    BAPVariable<mox2::Vec3>* m_positionVariable;
    Aimer* m_aimer;

    AI_POOLED_CLASS;
};

// A firing direction at the target exists and the shooter's camera can
// take it (the pitch and yaw forms test one axis). With both variables set
// the aim statement's verdict and vector are used instead of a search.
class BAPConObjectValidAiming : public BAPConObject {
public:
    static constexpr std::uint32_t kOwnEquipment = 0xffffffffu;

    BAPConObjectValidAiming(std::uint32_t target, BAPVariable<bool>* valid, BAPVariable<mox2::Vec3>* aimVec)
        : BAPConObjectValidAiming(target, kOwnEquipment, valid, aimVec)
    {
    }
    BAPConObjectValidAiming(std::uint32_t target, std::uint32_t shooter, BAPVariable<bool>* valid,
                            BAPVariable<mox2::Vec3>* aimVec)
        : BAPConObject(target), m_shooter(shooter), m_validVariable(valid), m_aimVecVariable(aimVec)
    {
    }
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 27; }

    std::uint32_t m_shooter;
    Aimer m_aimer;
    BAPVariable<bool>* m_validVariable;
    BAPVariable<mox2::Vec3>* m_aimVecVariable;

    AI_POOLED_CLASS;

protected:
    bool internalAiming(Bot* bot, mox2::Vec3& aimVec);
    // The control part of the shooter's AI object, or null.
    class AIObjectControlInfo* shooterControl(Bot* bot) const;
};

class BAPConObjectValidPitchAiming final : public BAPConObjectValidAiming {
public:
    using BAPConObjectValidAiming::BAPConObjectValidAiming;
    bool evaluate(Bot* bot) override;

    AI_POOLED_CLASS;
};

class BAPConObjectValidYawAiming final : public BAPConObjectValidAiming {
public:
    using BAPConObjectValidAiming::BAPConObjectValidAiming;
    bool evaluate(Bot* bot) override;

    AI_POOLED_CLASS;
};

// The bot sees the target now.
class BAPConObjectLineOfFire final : public BAPConObject {
public:
    BAPConObjectLineOfFire(std::uint32_t target, bool flag)
        : BAPConObject(target), m_withoutPose(true), m_flag(flag), m_pose(SPNone)
    {
    }
    BAPConObjectLineOfFire(std::uint32_t target, bool flag, SoldierPose pose)
        : BAPConObject(target), m_withoutPose(false), m_flag(flag), m_pose(pose)
    {
    }
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 22; }

    bool m_withoutPose;
    bool m_flag;
    SoldierPose m_pose;

    AI_POOLED_CLASS;
};

// Nothing in the world between the bot's eye (its player camera, or its
// soldier's eye in the pose) and the point. Enemies do not block; team
// mates do.
class BAPConLineOfFire final : public BAPCondition {
public:
    BAPConLineOfFire(const mox2::Vec3& point, bool flag) : m_point(point), m_useCamera(true), m_flag(flag) {}
    // From the camera to where the target stands now, point while it is
    // unknown: a trigger's test must not look where the target stood when
    // the plan was built, or a team mate who stepped into the line since is
    // shot. The bot's own vehicle does not block this form.
    BAPConLineOfFire(std::uint32_t target, const mox2::Vec3& point, bool flag)
        : m_point(point), m_useCamera(true), m_flag(flag), m_target(target)
    {
    }
    BAPConLineOfFire(const mox2::Vec3& point, bool flag, SoldierPose pose)
        : m_point(point), m_useCamera(false), m_flag(flag), m_pose(pose)
    {
    }
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 11; }

    mox2::Vec3 m_point;
    bool m_useCamera;
    bool m_flag;
    SoldierPose m_pose = SPNone;
    std::uint32_t m_target = kNoHandle;

    AI_POOLED_CLASS;
};

} // namespace vorn::qz::ai
