#pragma once
// Aim actions: what a plan tells a bot to aim its current weapon at, a known
// object or a point, for ground weapons and turrets and for aircraft. They
// drive nothing themselves: the interpreter's aim entries call getAimVec
// every frame, turn the firing direction into inputs and write their aim
// errors back. Each keeps the result of its last aim for the precision
// conditions and the entries.

#include <cstdint>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBotActionPlan/actions/Aimer.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

// The result of the last aim, in world space.
struct AimResult {
    mox2::Vec3 lastAimVec;
    mox2::Vec3 predictedPosition;
    mox2::Mat4 aimerTransform; // the weapon's axes at the projectile origin
    float impactTime = 0.0f;   // game time
    bool valid = false;

    // Where a shot along the transform's forward axis is after the flight
    // time.
    mox2::Vec3 impactPosition(const Aimer& aimer, float flightTime) const;
};

// Ground weapons and turrets.
class BAPAAimAt : public BAPAction {
public:
    ~BAPAAimAt() override;

    // A placeholder: the interpreter's aim entries do the work.
    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTAimAt; }
    bool hasDefault() override { return false; }

    // 1 for an object, 0 for a point.
    virtual int getAimAtType() = 0;
    // The firing direction from the weapon's transform and projectile origin
    // (in the weapon's frame), the shooter's own velocity and the
    // projectile's ballistics; false without a solution.
    virtual bool getAimVec(const mox2::Mat4& weaponTransform, const mox2::Vec3& projectileOrigin,
                           const mox2::Vec3& ownVelocity, mox2::Vec3& aimVec, float precision, float drag,
                           float exitVelocity, float gravityModifier, bool indirect, Bot* bot) = 0;
    virtual bool getVectorToTarget(const mox2::Vec3& from, mox2::Vec3& out) = 0;
    // The last aim's results; the copies refuse while it is not valid.
    const mox2::Mat4* getAimerTransform() const { return &m_result.aimerTransform; }
    bool isAimingValid() const { return m_result.valid; }
    bool getLastAimVec(mox2::Vec3& out) const;
    bool getPredictedPosition(mox2::Vec3& out) const;
    bool getImpactTime(float& out) const;
    // Where a shot along the weapon's forward axis is after the flight time.
    void getImpactPosition(mox2::Vec3& out, float flightTime) const;

    // The bot's aim correction, updated from its latest shot report.
    static mox2::Vec3 correctAim(Bot* bot);

    mox2::Vec3 m_aimOffset;
    BAPCondition* m_breakCondition;
    Aimer m_aimer;
    float m_aimErrorA = 0.0f; // written by the entries; pi when they cannot aim
    float m_aimErrorB = 0.0f;
    BAPVariable<bool>* m_validVariable;
    BAPVariable<mox2::Vec3>* m_aimVecVariable;

protected:
    BAPAAimAt(const mox2::Vec3& offset, BAPCondition* breakCondition, std::uint64_t controls, int behaviourId,
              bool correctAim, BAPVariable<bool>* validVariable, BAPVariable<mox2::Vec3>* aimVecVariable);

    // Samples the target point (world space, before the offset and the
    // correction) with its relative velocity from the aimer transform set
    // for this aim, and searches.
    bool aimAtPoint(const mox2::Vec3& targetPoint, const mox2::Vec3& relativeVelocity, const mox2::Vec3& correction,
                    mox2::Vec3& aimVec, float precision, bool indirect);

    AimResult m_result;
    bool m_correctAim;
};

class BAPAAimAtObject final : public BAPAAimAt {
public:
    // Without a sighting the target is aimed at where it is known to be only
    // when useKnownPosition is set. With both variables given, getAimVec
    // answers from them.
    BAPAAimAtObject(Bot* bot, AIHandle target, const mox2::Vec3& offset, BAPCondition* breakCondition,
                    std::uint64_t controls, int behaviourId, bool correctAim, bool useKnownPosition,
                    BAPVariable<bool>* validVariable, BAPVariable<mox2::Vec3>* aimVecVariable);

    int getAimAtType() override { return 1; }
    bool getAimVec(const mox2::Mat4& weaponTransform, const mox2::Vec3& projectileOrigin,
                   const mox2::Vec3& ownVelocity, mox2::Vec3& aimVec, float precision, float drag, float exitVelocity,
                   float gravityModifier, bool indirect, Bot* bot) override;
    bool getVectorToTarget(const mox2::Vec3& from, mox2::Vec3& out) override;

    Bot* m_bot;
    AIHandle m_target;
    bool m_useKnownPosition;

    AI_POOLED_CLASS;
};

class BAPAAimAtPoint final : public BAPAAimAt {
public:
    BAPAAimAtPoint(Bot* bot, BAPVariable<mox2::Vec3>* point, const mox2::Vec3& offset, BAPCondition* breakCondition,
                   std::uint64_t controls, int behaviourId, bool correctAim, BAPVariable<bool>* validVariable,
                   BAPVariable<mox2::Vec3>* aimVecVariable);

    int getAimAtType() override { return 0; }
    bool getAimVec(const mox2::Mat4& weaponTransform, const mox2::Vec3& projectileOrigin,
                   const mox2::Vec3& ownVelocity, mox2::Vec3& aimVec, float precision, float drag, float exitVelocity,
                   float gravityModifier, bool indirect, Bot* bot) override;
    bool getVectorToTarget(const mox2::Vec3& from, mox2::Vec3& out) override;

    BAPVariable<mox2::Vec3>* m_point; // not owned
    Bot* m_bot;

    AI_POOLED_CLASS;
};

// Aircraft.
class BAPAAimAt3d : public BAPAction {
public:
    ~BAPAAimAt3d() override;

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTAimAt; }
    bool hasDefault() override { return false; }

    virtual int getAimAtType() = 0;
    virtual bool getVectorToTarget(const mox2::Vec3& from, mox2::Vec3& out) = 0;
    virtual bool getAimVec(const mox2::Mat4& weaponTransform, const mox2::Vec3& projectileOrigin,
                           const mox2::Vec3& ownVelocity, mox2::Vec3& aimVec, float precision, float drag,
                           float exitVelocity, float gravityModifier, bool indirect) = 0;
    const mox2::Mat4* getAimerTransform() const { return &m_result.aimerTransform; }
    float getControlLimit() const { return m_controlLimit; }
    float getSecondLimit() const { return m_secondLimit; }
    bool isAimVecValid() const { return m_result.valid; }
    // The last aim's results, copied out even when it was not valid; the
    // result says whether it was.
    bool getLastAimVec(mox2::Vec3& out) const;
    bool getPredictedPosition(mox2::Vec3& out) const;
    bool getImpactTime(float& out) const;
    void getImpactPosition(mox2::Vec3& out, float flightTime) const;
    // The closest approach of a shot along the forward axis to the target.
    bool getNearestImpactPosition(mox2::Vec3& out, float& flightTime) const;
    // The target's predicted position the delay from now.
    void getPredictedPosition(float delay, mox2::Vec3& out) const;

    BAPCondition* m_breakCondition;
    mox2::Vec3 m_aimOffset;
    // Written by the aircraft entries every frame: the facing and the first
    // two rows of the aircraft's transform.
    mox2::Vec3 m_facing{1.0f, 0.0f, 0.0f};
    mox2::Vec3 m_firstRow{0.0f, 0.0f, 1.0f};
    mox2::Vec3 m_secondRow{0.0f, 1.0f, 0.0f};
    Aimer m_aimer;
    float m_controlLimit;
    float m_secondLimit;
    float m_aimErrorA = 0.0f; // written by the entries; pi when they cannot aim
    float m_aimErrorB = 0.0f;
    float m_previousHeight = 0.0f;

protected:
    BAPAAimAt3d(const mox2::Vec3& offset, BAPCondition* breakCondition, std::uint64_t controls, int behaviourId,
                float controlLimit, float secondLimit);

    bool aimAtPoint(const mox2::Mat4& weaponTransform, const mox2::Vec3& projectileOrigin,
                    const mox2::Vec3& targetPoint, const mox2::Vec3& relativeVelocity, mox2::Vec3& aimVec,
                    float precision, float drag, float exitVelocity, float gravityModifier, bool indirect);

    AimResult m_result;
};

class BAPAAimAtObject3d final : public BAPAAimAt3d {
public:
    BAPAAimAtObject3d(Bot* bot, AIHandle target, const mox2::Vec3& offset, BAPCondition* breakCondition,
                      std::uint64_t controls, int behaviourId, float controlLimit, float secondLimit);

    int getAimAtType() override { return 1; }
    bool getVectorToTarget(const mox2::Vec3& from, mox2::Vec3& out) override;
    bool getAimVec(const mox2::Mat4& weaponTransform, const mox2::Vec3& projectileOrigin,
                   const mox2::Vec3& ownVelocity, mox2::Vec3& aimVec, float precision, float drag, float exitVelocity,
                   float gravityModifier, bool indirect) override;

    Bot* m_bot;
    AIHandle m_target;

    AI_POOLED_CLASS;
};

// Aims at a fixed point (the given point plus the offset) from the
// projectile origin, like the other aim actions.
class BAPAAimAtPoint3d final : public BAPAAimAt3d {
public:
    BAPAAimAtPoint3d(const mox2::Vec3& point, const mox2::Vec3& offset, BAPCondition* breakCondition,
                     std::uint64_t controls, int behaviourId, float controlLimit, float secondLimit);

    int getAimAtType() override { return 0; }
    bool getVectorToTarget(const mox2::Vec3& from, mox2::Vec3& out) override;
    bool getAimVec(const mox2::Mat4& weaponTransform, const mox2::Vec3& projectileOrigin,
                   const mox2::Vec3& ownVelocity, mox2::Vec3& aimVec, float precision, float drag, float exitVelocity,
                   float gravityModifier, bool indirect) override;

    mox2::Vec3 m_point;

    AI_POOLED_CLASS;
};

} // namespace vorn::qz::ai
