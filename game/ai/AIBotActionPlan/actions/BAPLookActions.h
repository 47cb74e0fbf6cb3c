#pragma once
// Look and turn actions: where a bot points its view or turret, and which
// way it turns its body or vehicle. They hold only the goal: the
// interpreter's look and turn entries ask for the direction every frame,
// steer the inputs towards it and write their state back. Directions are not
// normalised.

#include <cstdint>

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

class BAPALook : public BAPAction {
public:
    BAPALook(float lookValue, BAPCondition* breakCondition, std::uint64_t controls, int behaviourId);
    ~BAPALook() override;

    // A placeholder: the interpreter's look entry does the work.
    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTLookAt; }
    bool hasDefault() override { return false; }

    virtual mox2::Vec3 getLookDirection(bool& valid) = 0;

    BAPCondition* m_breakCondition;
    float m_lookValue; // for the entry's mouse-look controller
    float m_lookError = 0.0f; // written by the entry; pi when it cannot look
    float m_lookState = 0.0f;
    mox2::Vec3 m_currentLookDirection; // the camera's forward axis, written by the entry
};

class BAPATurn : public BAPAction {
public:
    BAPATurn(float turnValue, BAPCondition* breakCondition, std::uint64_t controls, int behaviourId);
    ~BAPATurn() override;

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTTurn; }
    bool hasDefault() override { return false; }

    virtual mox2::Vec3 getDirection(bool& valid) = 0;

    BAPCondition* m_breakCondition;
    float m_turnValue;
    float m_turnStateA = 0.0f;
    float m_turnStateB = 0.0f;
    // Written by the turn entries every frame.
    float m_vehicleSpeed = 0.0f;
    mox2::Vec3 m_vehicleForward;
};

// Along the facing of the equipment the bot had when the action was built,
// for as long as that equipment's record resolves.
class BAPALookAhead final : public BAPALook {
public:
    BAPALookAhead(Bot* bot, float lookValue, BAPCondition* breakCondition, std::uint64_t controls, int behaviourId);
    mox2::Vec3 getLookDirection(bool& valid) override;

    AIHandle m_equipment;

    AI_POOLED_CLASS;
};

// From the bot's current equipment to the target; (1, 0, 0) and invalid when
// either does not resolve.
class BAPALookAtObject final : public BAPALook {
public:
    BAPALookAtObject(Bot* bot, AIHandle target, float lookValue, BAPCondition* breakCondition,
                     std::uint64_t controls, int behaviourId);
    mox2::Vec3 getLookDirection(bool& valid) override;

    Bot* m_bot;
    AIHandle m_target;

    AI_POOLED_CLASS;
};

class BAPALookInDir final : public BAPALook {
public:
    BAPALookInDir(const mox2::Vec3& direction, float lookValue, BAPCondition* breakCondition, std::uint64_t controls,
                  int behaviourId);
    mox2::Vec3 getLookDirection(bool& valid) override;

    mox2::Vec3 m_direction;

    AI_POOLED_CLASS;
};

class BAPATurnTowardsDirection final : public BAPATurn {
public:
    BAPATurnTowardsDirection(const mox2::Vec3& direction, float turnValue, BAPCondition* breakCondition,
                             std::uint64_t controls, int behaviourId);
    mox2::Vec3 getDirection(bool& valid) override;

    mox2::Vec3 m_direction;

    AI_POOLED_CLASS;
};

// As BAPALookAtObject.
class BAPATurnTowardsObject final : public BAPATurn {
public:
    BAPATurnTowardsObject(Bot* bot, AIHandle target, float turnValue, BAPCondition* breakCondition,
                          std::uint64_t controls, int behaviourId);
    mox2::Vec3 getDirection(bool& valid) override;

    Bot* m_bot;
    AIHandle m_target;

    AI_POOLED_CLASS;
};

} // namespace vorn::qz::ai
