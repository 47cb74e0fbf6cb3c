#pragma once
// The moves of ground vehicles, boats and soldiers: to a fixed point,
// straight or along a found path, and to a known object along a found path
// that is planned again when the object moves. The interpreter's entries
// call update once per step, then steer towards the second point; a
// second-point flag gone false ends the move without success.
//
// The finding moves start their path in the constructor and keep it in the
// bot (caches 0 and 1 for points, 2 and 3 for objects); they hand out their
// second point and its free box as first point and box, since the entries
// steer by the second point.

#include <cstdint>

#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"

namespace vorn::qz::ai {

class BotPathState;
class Information;

// The bot's vehicle record, or null; the path-finding vehicle of a record
// (its AI template's mobile part), -1 without one.
Information* botVehicle(Bot* bot);
int vehicleKind(Information* vehicle);

// Straight to the goal; the point is both first and second point.
class BAPAMoveToDirect final : public BAPAMoveTo {
public:
    BAPAMoveToDirect(Bot* bot, const mox2::Vec3& goal, float maxSpeed, float maxArriveSpeed,
                     BAPCondition* breakCondition, std::uint64_t controls, int behaviourId, bool emergency);
    ~BAPAMoveToDirect() override { delete m_breakCondition; }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    mox2::Pos2* getFirstPoint() override { return &m_point; }
    // The free box of the point.
    mox2::Pos2* getFirstPointAndBox(mox2::Pos2& boxMin, mox2::Pos2& boxMax, Bot* bot) override;
    mox2::Pos2* getSecondPoint(bool& valid) override;
    float getMaxPointRemovalDistance() const override { return 0.1f; }
    bool getIsEmergencyMove() const override { return m_emergency; }
    void getNewPoints(Bot*) override {}
    bool usesPathfinding() override { return false; }

    AI_POOLED_CLASS;

private:
    mox2::Pos2 m_point;
    bool m_emergency;
};

// Along a path to the goal; flag picks path cache 0 (true) or 1. Past the
// end of its path the bot goes on to the exact goal only while the goal
// lies in the cell of the last path position.
class BAPAMoveToFinding final : public BAPAMoveTo {
public:
    // A negative radius goes to the path search as it is; the end-of-path
    // test uses its size.
    BAPAMoveToFinding(Bot* bot, const mox2::Vec3& goal, float maxSpeed, float maxArriveSpeed,
                      BAPCondition* breakCondition, std::uint64_t controls, int behaviourId, bool flag,
                      float goalRadius);
    ~BAPAMoveToFinding() override { delete m_breakCondition; }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    mox2::Pos2* getFirstPoint() override;
    mox2::Pos2* getFirstPointAndBox(mox2::Pos2& boxMin, mox2::Pos2& boxMax, Bot* bot) override;
    mox2::Pos2* getSecondPoint(bool& valid) override;
    float getMaxPointRemovalDistance() const override;
    void getNewPoints(Bot*) override {}
    // The path step; the result is that of the bot's path update.
    bool update(Bot* bot, int) override;
    bool usesPathfinding() override { return true; }

    float getGoalRadius() const { return m_goalRadius; }

    AI_POOLED_CLASS;

private:
    mox2::Pos2 m_firstPoint;
    mox2::Pos2 m_secondPoint;
    mox2::Pos2 m_boxMax;
    mox2::Pos2 m_boxMin;
    bool m_reachedEnd = false;
    Bot* m_bot;
    float m_goalRadius;
};

// A move to a known object (an Information handle).
class BAPAMoveToObject : public BAPAMoveTo {
public:
    BAPAMoveToObject(unsigned int object, float approachDistance, float maxSpeed, float maxArriveSpeed,
                     BAPCondition* breakCondition, std::uint64_t controls, int behaviourId);
    ~BAPAMoveToObject() override { delete m_breakCondition; }

    BAPStatementType getId() override { return BAPSTMoveToObject; }

    AIHandle getObject() const { return m_object; }
    float getApproachDistance() const { return m_approachDistance; }

protected:
    AIHandle m_object;
    float m_approachDistance;
};

// Straight at the object, its point refreshed from the object at every
// call (an unresolved object leaves the last point). The second-point flag
// tells whether the object resolved when the move was made, so a move to a
// forgotten object ends without success. The removal distance is the
// subclass's.
class BAPAMoveToObjectDirect : public BAPAMoveToObject {
public:
    BAPAMoveToObjectDirect(unsigned int object, float approachDistance, float maxSpeed, float maxArriveSpeed,
                           BAPCondition* breakCondition, std::uint64_t controls, int behaviourId);

    bool execute(Bot* bot, bool& success, bool& finished) override;
    mox2::Pos2* getFirstPoint() override;
    mox2::Pos2* getFirstPointAndBox(mox2::Pos2& boxMin, mox2::Pos2& boxMax, Bot* bot) override;
    mox2::Pos2* getSecondPoint(bool& valid) override;
    void getNewPoints(Bot*) override {}
    bool usesPathfinding() override { return false; }

private:
    // From the mobile view's estimate when the record had one at the start.
    void refresh();

    mox2::Pos2 m_point;
    bool m_useEstimate = false;
};

// Along a path to a goal near the object, planned again on each rising
// edge of the re-plan condition and, while it holds, whenever the bot
// reaches the end of its path. flag picks path cache 2 (true) or 3.
class BAPAMoveToObjectFinding final : public BAPAMoveToObject {
public:
    // The minimum distance is at most the approach distance; the re-plan
    // condition is optional.
    BAPAMoveToObjectFinding(Bot* bot, unsigned int object, float approachDistance, float maxSpeed,
                            float maxArriveSpeed, BAPCondition* breakCondition, std::uint64_t controls,
                            int behaviourId, bool flag, BAPCondition* replanCondition, float minimumDistance);
    ~BAPAMoveToObjectFinding() override;

    bool execute(Bot* bot, bool& success, bool& finished) override;
    mox2::Pos2* getFirstPoint() override;
    mox2::Pos2* getFirstPointAndBox(mox2::Pos2& boxMin, mox2::Pos2& boxMax, Bot* bot) override;
    mox2::Pos2* getSecondPoint(bool& valid) override;
    float getMaxPointRemovalDistance() const override;
    void getNewPoints(Bot*) override {}
    bool update(Bot* bot, int) override;
    bool usesPathfinding() override { return true; }

    // Chooses a goal near the object (the object itself on valid ground, a
    // valid point near it, or, when the bot stands too close, a point behind
    // the bot or the best escape position) and starts the path to it.
    void initObjectFinding();

    float getMinimumDistance() const { return m_minimumDistance; }
    BAPCondition* getReplanCondition() const { return m_replanCondition; }
    // The goal of the last path started.
    const mox2::Vec3& getGoal() const { return m_goal; }

    AI_POOLED_CLASS;

private:
    mox2::Pos2 m_firstPoint;
    mox2::Pos2 m_secondPoint;
    mox2::Pos2 m_boxMin;
    mox2::Pos2 m_boxMax;
    bool m_reachedEnd = false;
    bool m_cacheFlag;
    Bot* m_bot;
    BAPCondition* m_replanCondition;
    bool m_armed = true;
    float m_minimumDistance;
    mox2::Vec3 m_goal;
};

// Straight to the goal, then along the heading (normalised) while the
// heading condition holds.
class BAPAMoveToDirectionDirect final : public BAPAMoveToDirection {
public:
    BAPAMoveToDirectionDirect(Bot* bot, mox2::Vec3& goal, mox2::Vec3& heading, float maxSpeed, float maxArriveSpeed,
                              BAPCondition* headingCondition, BAPCondition* breakCondition, std::uint64_t controls,
                              int behaviourId);

    bool execute(Bot* bot, bool& success, bool& finished) override;
    mox2::Pos2* getFirstPoint() override { return &m_firstPoint; }
    mox2::Pos2* getFirstPointAndBox(mox2::Pos2& boxMin, mox2::Pos2& boxMax, Bot* bot) override;
    mox2::Pos2* getSecondPoint(bool& valid) override;
    void getNewPoints(Bot*, bool& out) override { out = true; }

    AI_POOLED_CLASS;

private:
    bool m_secondPointValid = true;
    mox2::Pos2 m_firstPoint;
};

// Along the bot's heading sources, one free box ahead of the other.
class BAPAMoveToDirectionFinding final : public BAPAMoveToDirection {
public:
    BAPAMoveToDirectionFinding(Bot* bot, mox2::Vec3& goal, mox2::Vec3& heading, float maxSpeed, float maxArriveSpeed,
                               BAPCondition* headingCondition, BAPCondition* breakCondition, std::uint64_t controls,
                               int behaviourId);

    bool execute(Bot* bot, bool& success, bool& finished) override;
    mox2::Pos2* getFirstPoint() override { return &m_firstPoint; }
    mox2::Pos2* getFirstPointAndBox(mox2::Pos2& boxMin, mox2::Pos2& boxMax, Bot* bot) override;
    mox2::Pos2* getSecondPoint(bool& valid) override;
    // The second point and box become the first; a new second follows.
    void getNewPoints(Bot* bot, bool& out) override;

    AI_POOLED_CLASS;

private:
    void nextSecond(Bot* bot, bool& out);

    bool m_secondPointValid = true;
    mox2::Pos2 m_firstPoint;
    mox2::Pos2 m_secondPoint;
    mox2::Pos2 m_firstBoxMax, m_firstBoxMin;
    mox2::Pos2 m_secondBoxMax, m_secondBoxMin;
};

// A move through a corridor of free boxes along the bot's heading sources;
// the collision avoidance reads the passage between the current box and
// the next. Abstract: the point operations of the base are left to a
// subclass, the box operations are its own.
class BAPAMoveToBox : public BAPAMoveTo {
public:
    BAPAMoveToBox(Bot* bot, mox2::Vec3& goal, float maxSpeed, float maxArriveSpeed, BAPCondition* breakCondition,
                  std::uint64_t controls, int behaviourId);
    ~BAPAMoveToBox() override { delete m_breakCondition; }

    // The next box becomes the current one, a new next one follows; the
    // result is whether the path finder had a box for it.
    bool getNewPoints(Bot& bot);
    // The same shift, then skips the boxes the first point already lies
    // in; whether the last point tested lay in its box.
    bool getNewIntersection(Bot& bot, bool& out);
    // The passage between the two boxes, its centre and a quarter of its
    // length; flag (and the result) false when there is none.
    bool getIntersection(float& radius, mox2::Pos2& a, mox2::Pos2& b, mox2::Pos2& centre, mox2::Pos2& firstPoint,
                         bool& flag);
    mox2::Pos2* getSecondPointAndBox(mox2::Pos2& boxMin, mox2::Pos2& boxMax, bool& flag);
    mox2::Pos2* getFirstPointAndBox(mox2::Pos2& boxMin, mox2::Pos2& boxMax);
    using BAPAMoveTo::getFirstPointAndBox;
    using BAPAMoveTo::getNewPoints;

private:
    // Moves the next box on while from lies inside it.
    bool lookAhead(BotPathState& path, const mox2::Pos2& from, bool& out);
    void nextSecond(BotPathState& path, const mox2::Pos2& from, bool& out);

    mox2::Pos2 m_firstPoint, m_secondPoint;
    mox2::Pos2 m_firstBoxMin, m_firstBoxMax, m_secondBoxMin, m_secondBoxMax;
    mox2::Pos2 m_firstCentre, m_secondCentre;
    bool m_moreHeadings = true;
    int m_vehicle = -1;
};

} // namespace vorn::qz::ai
