#pragma once
// The move bases the interpreter's movement entries talk to, and the
// soldier's pose. A move hands out the point the bot heads for now (the
// second point, with a flag that says whether there is one), the point it
// is in and that point's free box; the entries steer, the move only says
// where. The pose component decides whether an infantry bot stands,
// crouches or lies while it moves. Main thread only.

#include <cstdint>

#include "core/math/Vec.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/geometry/Pos2.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

// The step of a statement run without an interpreter entry: it fails and
// ends (label "AIBotActionPlan/<class>").
bool placeholderStep(const char* label, int line, bool& success, bool& finished);

inline constexpr float kUnitTolerance = 1.1920929e-7f; // 2^-23

// Makes v unit length; one whose squared length is within 2^-23 of 1 is
// kept, one below zeroBelow becomes zero.
void normalizeHeading(mox2::Vec3& v, float zeroBelow);

// Under fire the soldier takes the incoming-fire pose, where his control
// value is low the danger pose, else the normal one; deep water makes him
// stand, shallow water keeps him off the ground.
class BAPAComponentSoldierPose {
public:
    // The fire-objects threshold is spread by one draw of the engine's
    // generator, to between 1 and 16 times the given one; the control
    // threshold is clamped to [-1, 1].
    BAPAComponentSoldierPose(SoldierPose normal, SoldierPose incomingFire, float fireObjectsThreshold,
                             SoldierPose danger, float controlThreshold, float timeDuration);
    virtual ~BAPAComponentSoldierPose() = default;

    // The setters store their value as given.
    virtual void setNormalPose(SoldierPose pose) { m_normalPose = pose; }
    virtual void setIncommingFirePose(SoldierPose pose) { m_incomingFirePose = pose; }
    virtual void setFireObjectsThreshold(float threshold) { m_fireObjectsThreshold = threshold; }
    virtual void setDangerPose(SoldierPose pose) { m_dangerPose = pose; }
    virtual void setControlThreshold(float threshold) { m_controlThreshold = threshold; }
    virtual void setTimeDuration(float seconds) { m_timeDuration = seconds; }
    virtual SoldierPose getNormalPose() const { return m_normalPose; }
    virtual SoldierPose getIncommingFirePose() const { return m_incomingFirePose; }
    virtual float getFireObjectsThreshold() const { return m_fireObjectsThreshold; }
    virtual SoldierPose getDangerPose() const { return m_dangerPose; }
    virtual float getControlThreshold() const { return m_controlThreshold; }
    virtual float getTimeDuration() const { return m_timeDuration; }
    virtual SoldierPose getCurrentPose() const { return m_currentPose; }
    // Decides again once the time duration has passed since the last
    // decision; in between the last pose stands.
    virtual SoldierPose computeCurrentPose(float attackerStrength, float control, float gameTime,
                                           const mox2::Vec3& position);

    float getLastDecisionTime() const { return m_lastDecisionTime; }
    // Whether computeCurrentPose decides again at that time; until then it
    // hands back the current pose without reading its other inputs.
    bool decidesAt(float gameTime) const { return !(m_timeDuration > gameTime - m_lastDecisionTime); }

private:
    SoldierPose m_normalPose;
    SoldierPose m_incomingFirePose;
    float m_fireObjectsThreshold;
    SoldierPose m_dangerPose;
    SoldierPose m_currentPose;
    float m_controlThreshold;
    float m_timeDuration;
    // The most negative float: the first call always decides.
    float m_lastDecisionTime = -3.4028235e38f;
};

// A move to a point: the base of the ground moves.
class BAPAMoveTo : public BAPAction, public BAPAComponentSoldierPose {
public:
    // Draws the pose component's values: two AI random values (the
    // threshold's, then the incoming-fire pose's) and the threshold spread.
    BAPAMoveTo();
    ~BAPAMoveTo() override = default;

    BAPStatementType getId() override { return BAPSTMoveTo; }
    bool hasDefault() override { return false; }

    virtual mox2::Pos2* getFirstPoint() = 0;
    virtual mox2::Pos2* getFirstPointAndBox(mox2::Pos2& boxCorner, mox2::Pos2& boxOtherCorner, Bot* bot) = 0;
    virtual mox2::Pos2* getSecondPoint(bool& valid) = 0;
    // Closer than this to the second point counts as there.
    virtual float getMaxPointRemovalDistance() const = 0;
    virtual bool getIsEmergencyMove() const { return false; }
    virtual void getNewPoints(Bot* bot) = 0;
    // Once per step before the second point is read.
    virtual bool update(Bot*, int) { return false; }
    virtual bool usesPathfinding() = 0;

    mox2::Vec3* getCoordinate() { return &m_coordinate; }
    float getMaxSpeed() const { return m_maxSpeed; }
    float getMaxArriveSpeed() const { return m_maxArriveSpeed; }
    BAPCondition* getBreakCondition() const { return m_breakCondition; }
    // The stuck-recovery state of the interpreter's entries.
    void setStatus(int status) { m_status = status; }
    int getStatus() const { return m_status; }

    // Kept for the interpreter's entries.
    float m_interpreterValue = 0.0f;
    float m_interpreterScale = 1.0f;
    int m_interpreterCount = 0;

protected:
    struct PoseDraw {
        float threshold;
        SoldierPose incomingFire;
    };
    explicit BAPAMoveTo(PoseDraw draw);
    // The goal, speeds, break condition (adopted), mask and behaviour id.
    void setMove(const mox2::Vec3& goal, float maxSpeed, float maxArriveSpeed, BAPCondition* breakCondition,
                 std::uint64_t controls, int behaviourId);

    mox2::Vec3 m_coordinate;
    float m_maxSpeed = 0.0f;
    float m_maxArriveSpeed = 0.0f;
    BAPCondition* m_breakCondition = nullptr;
    bool m_secondPointValid = false;
    int m_status = 0;
};

// A move to a point with a heading to take there.
class BAPAMoveToDirection : public BAPAction, public BAPAComponentSoldierPose {
public:
    // One AI random value for the incoming-fire pose, then the spread of a
    // threshold of 1.
    BAPAMoveToDirection();
    // The break condition first, then the heading condition.
    ~BAPAMoveToDirection() override;

    BAPStatementType getId() override { return BAPSTMoveToDirection; }
    bool hasDefault() override { return false; }

    virtual mox2::Pos2* getFirstPoint() = 0;
    virtual mox2::Pos2* getFirstPointAndBox(mox2::Pos2& boxCorner, mox2::Pos2& boxOtherCorner, Bot* bot) = 0;
    virtual mox2::Pos2* getSecondPoint(bool& valid) = 0;
    virtual void getNewPoints(Bot* bot, bool& out) = 0;

    mox2::Vec3* getCoordinate() { return &m_coordinate; }
    float getMaxSpeed() const { return m_maxSpeed; }
    float getMaxArriveSpeed() const { return m_maxArriveSpeed; }
    const mox2::Vec3& getHeading() const { return m_heading; }
    BAPCondition* getBreakCondition() const { return m_breakCondition; }
    // While it holds, the infantry entry moves along the heading.
    BAPCondition* getHeadingCondition() const { return m_headingCondition; }
    // Whether the tank entry is turning on the spot; clear at construction.
    bool getTurnOnTheSpot() const { return m_turnOnTheSpot; }
    void setTurnOnTheSpot(bool on) { m_turnOnTheSpot = on; }
    // The boat entry's approach: 1 while it closes on the final circle, 2
    // on it; 0 at construction.
    int getApproachPhase() const { return m_approachPhase; }
    void setApproachPhase(int phase) { m_approachPhase = phase; }

    // Kept for the interpreter's entries: the previous signed speed and
    // horizontal facing.
    float m_interpreterValue = 0.0f;
    mox2::Vec2 m_interpreterFacing;

protected:
    explicit BAPAMoveToDirection(SoldierPose incomingFire);
    // The pose draws of the default constructor, then the goal, the
    // heading (normalised), speeds, conditions (adopted), mask and id.
    BAPAMoveToDirection(const mox2::Vec3& goal, const mox2::Vec3& heading, float maxSpeed, float maxArriveSpeed,
                        BAPCondition* headingCondition, BAPCondition* breakCondition, std::uint64_t controls,
                        int behaviourId);

    mox2::Vec3 m_coordinate;
    float m_maxSpeed = 0.0f;
    float m_maxArriveSpeed = 0.0f;
    mox2::Vec3 m_heading;
    BAPCondition* m_breakCondition = nullptr;
    BAPCondition* m_headingCondition = nullptr;
    bool m_turnOnTheSpot = false;
    int m_approachPhase = 0;
};

// Takes the soldier's pose while the run condition holds, until the break
// condition (when there is one) holds; the interpreter's pose entry does
// it. Claims the lie and crouch inputs only.
class BAPASoldierPose final : public BAPAction, public BAPAComponentSoldierPose {
public:
    // All three poses the given one, threshold 2 spread; run is required.
    BAPASoldierPose(SoldierPose pose, BAPCondition* run, int behaviourId);
    // Both conditions required.
    BAPASoldierPose(SoldierPose pose, BAPCondition* run, BAPCondition* breakCondition, int behaviourId);
    // Either condition may be null.
    BAPASoldierPose(SoldierPose normal, SoldierPose incomingFire, int fireObjectsThreshold, SoldierPose danger,
                    float controlThreshold, BAPCondition* run, BAPCondition* breakCondition, int behaviourId);
    ~BAPASoldierPose() override;

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTSoldierPose; }
    bool hasDefault() override { return false; }

    BAPCondition* getRunCondition() const { return m_runCondition; }
    BAPCondition* getBreakCondition() const { return m_breakCondition; }

    // The lie and crouch inputs.
    static const std::uint64_t kPoseInputs;

    AI_POOLED_CLASS;

private:
    BAPCondition* m_runCondition;
    BAPCondition* m_breakCondition;
};

} // namespace vorn::qz::ai
