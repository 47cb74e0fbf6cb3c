#pragma once
// The moves of aircraft, which follow no path-finding map: to a point in
// space, to a point ahead with a heading, after an object, and a roll about
// the plane's length. Each keeps the orientation the interpreter's
// helicopter and plane entries steer by; the constructors take their
// snapshot of the bot's vehicle once (zeros when it does not resolve), and
// from then on only the entries change that state. Main thread only.

#include <cstdint>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

class BAPAMoveTo3d final : public BAPAction {
public:
    // The second point is not kept; the break condition is required.
    BAPAMoveTo3d(Bot* bot, const mox2::Vec3& target, const mox2::Vec3& second, float maxSpeed, float maxArriveSpeed,
                 BAPCondition* breakCondition, std::uint64_t controls, float altitude, int behaviourId);
    ~BAPAMoveTo3d() override { delete m_breakCondition; }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTMoveTo; }
    bool hasDefault() override { return false; }

    float getMaxSpeed() const { return m_maxSpeed; }
    float getMaxArriveSpeed() const { return m_maxArriveSpeed; }
    BAPCondition* getBreakCondition() const { return m_breakCondition; }
    mox2::Vec3* getFirstPoint() { return &m_target; }
    float getAltitude() const { return m_altitude; }
    float getStartAltitude() const { return m_startAltitude; }

    // Steering state of the entries.
    mox2::Vec3 m_forward, m_up, m_right;
    float m_entryState[4] = {};

    AI_POOLED_CLASS;

private:
    float m_maxSpeed;
    float m_maxArriveSpeed;
    BAPCondition* m_breakCondition;
    mox2::Vec3 m_target;
    float m_altitude;
    float m_startAltitude = 0.0f;
};

class BAPAMoveTo3dDirection final : public BAPAction {
public:
    // Point and heading as given.
    BAPAMoveTo3dDirection(mox2::Vec3& point, float maxSpeed, float maxArriveSpeed, mox2::Vec3& heading,
                          BAPCondition* breakCondition, std::uint64_t controls, float height, int behaviourId);
    // Point and heading made at the first step, distanceAhead along the
    // vehicle's facing at the given height.
    BAPAMoveTo3dDirection(float distanceAhead, float maxSpeed, float maxArriveSpeed, BAPCondition* breakCondition,
                          std::uint64_t controls, float height, int behaviourId);
    ~BAPAMoveTo3dDirection() override { delete m_breakCondition; }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTMoveToDirection; }
    bool hasDefault() override { return false; }

    float getMaxSpeed() const { return m_maxSpeed; }
    float getMaxArriveSpeed() const { return m_maxArriveSpeed; }
    BAPCondition* getBreakCondition() const { return m_breakCondition; }
    const mox2::Vec3& getPoint() const { return m_point; }
    const mox2::Vec3& getHeading() const { return m_heading; }
    float getHeight() const { return m_height; }
    bool isPending() const { return m_pending; }
    float getDistanceAhead() const { return m_distanceAhead; }

    // Steering state of the entries.
    mox2::Mat4 m_orientation;
    float m_entryState[7] = {};
    int m_entryCount = 0;

    AI_POOLED_CLASS;

private:
    float m_maxSpeed;
    float m_maxArriveSpeed;
    float m_height;
    mox2::Vec3 m_point;
    mox2::Vec3 m_heading;
    BAPCondition* m_breakCondition;
    float m_distanceAhead = 0.0f;
    bool m_pending = false;
};

class BAPAMoveTo3dObject final : public BAPAction {
public:
    BAPAMoveTo3dObject(unsigned int object, float approachDistance, float maxSpeed, float maxArriveSpeed,
                       float height, BAPCondition* breakCondition, std::uint64_t controls, int behaviourId);
    ~BAPAMoveTo3dObject() override { delete m_breakCondition; }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTMoveToObject; }
    bool hasDefault() override { return false; }

    // The object's position (its estimate when it was mobile at the start);
    // an object that no longer resolves leaves the last point.
    mox2::Vec3* getFirstPoint();
    AIHandle getObject() const { return m_object; }
    float getApproachDistance() const { return m_approachDistance; }
    float getMaxSpeed() const { return m_maxSpeed; }
    float getMaxArriveSpeed() const { return m_maxArriveSpeed; }
    float getHeight() const { return m_height; }
    BAPCondition* getBreakCondition() const { return m_breakCondition; }
    bool getUseEstimate() const { return m_useEstimate; }

    // Steering state of the entries; the plane entry overwrites the axes.
    mox2::Vec3 m_up{0.0f, 1.0f, 0.0f}, m_right{0.0f, 0.0f, 1.0f}, m_forward{1.0f, 0.0f, 0.0f};
    float m_entryState[6] = {};
    int m_entryCount = 0;

    AI_POOLED_CLASS;

private:
    AIHandle m_object;
    float m_approachDistance;
    float m_maxSpeed;
    float m_maxArriveSpeed;
    BAPCondition* m_breakCondition;
    mox2::Vec3 m_point;
    float m_height;
    bool m_useEstimate;
};

// Rolls a plane about its length towards the roll angle (direction 1 one
// sense, any other the other), holding the altitude.
class BAPARoll3d final : public BAPAction {
public:
    BAPARoll3d(Bot* bot, int direction, float rollAngle, float maxSpeed, BAPCondition* breakCondition,
               std::uint64_t controls, float altitude, int behaviourId);
    ~BAPARoll3d() override { delete m_breakCondition; }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTRoll3d; }
    bool hasDefault() override { return false; }

    float getMaxSpeed() const { return m_maxSpeed; }
    BAPCondition* getBreakCondition() const { return m_breakCondition; }
    int getDirection() const { return m_direction; }
    float getAltitude() const { return m_altitude; }
    float getStartAltitude() const { return m_startAltitude; }
    // The vehicle's horizontal facing at the start, unit length or zero.
    const mox2::Vec3& getHeading() const { return m_heading; }
    const mox2::Vec3& getStartUp() const { return m_startUp; }
    // The second copy of the start up axis, for the entries.
    mox2::Vec3 m_upCopy;

    // The entry moves it by 2 pi after each completed roll.
    float m_rollAngle;
    // Steering state of the entries.
    mox2::Vec3 m_forward, m_up, m_right;
    float m_entryState[4] = {};

    AI_POOLED_CLASS;

private:
    float m_maxSpeed;
    float m_altitude;
    int m_direction;
    float m_startAltitude = 0.0f;
    mox2::Vec3 m_heading;
    mox2::Vec3 m_startUp;
    BAPCondition* m_breakCondition;
};

} // namespace vorn::qz::ai
