#pragma once
// The collision avoidance patterns: a short evasive move away from the
// obstacle that the avoid behaviour predicted, ending by itself after a
// time proportional to the time to collision or at its target point. They
// never keep a plan: every createPlan of an initiated bot rebuilds. Ground
// vehicles and boats steer 30 degrees off their course to the edge of
// their local area, aircraft turn 45 degrees and climb or dive, soldiers
// stand up and step aside, back off or carry on to their waypoint.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/math/Vec.h"
#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

namespace vorn::qz::ai {

class Information;

class BBPAvoidCollision : public BBPPattern {
public:
    explicit BBPAvoidCollision(int behaviourId);
    ~BBPAvoidCollision() override;

    // collisionPoint: the obstacle's position relative to the bot at the
    // predicted collision; relativeVelocity: the obstacle's velocity
    // relative to the bot; timeToCollision in seconds.
    virtual void init(Bot* bot, mox2::Vec3& collisionPoint, unsigned int obstacle, mox2::Vec3& relativeVelocity,
                      float timeToCollision) = 0;

    std::uint32_t* obstacles;
    mox2::Vec3* relativeVelocities;
    float* timesToCollision;

protected:
    // Marks the bot initiated and stores the shared parameters; -1,
    // storing nothing, beyond the arrays.
    int store(Bot* bot, unsigned int obstacle, const mox2::Vec3& relativeVelocity, float timeToCollision);
    // The common start of createPlan: the bot's row with its old plan and
    // plan state gone, or -1 (the bot not initiated or beyond the arrays).
    int handOver(Bot* bot);
};

// Keeps per bot the collision point as Point: the x and z only (Vec2) or
// the whole vector.
template <class Point>
class BBPAvoidCollisionAt : public BBPAvoidCollision {
public:
    explicit BBPAvoidCollisionAt(int behaviourId)
        : BBPAvoidCollision(behaviourId), collisionPoints(new Point[static_cast<std::size_t>(getNBots())])
    {
    }
    ~BBPAvoidCollisionAt() override { delete[] collisionPoints; }

    void init(Bot* bot, mox2::Vec3& collisionPoint, unsigned int obstacle, mox2::Vec3& relativeVelocity,
              float timeToCollision) override
    {
        const int i = store(bot, obstacle, relativeVelocity, timeToCollision);
        if (i < 0)
            return;
        if constexpr (std::is_same_v<Point, mox2::Vec3>)
            collisionPoints[i] = collisionPoint;
        else
            collisionPoints[i] = Point(collisionPoint.x, collisionPoint.z);
    }

    Point* collisionPoints;
};

class BBPAvoidCollision2d : public BBPAvoidCollisionAt<mox2::Vec2> {
public:
    using BBPAvoidCollisionAt::BBPAvoidCollisionAt;
    BotScript* createPlan(Bot* bot) override;
};

class BBPAvoidCollision3d : public BBPAvoidCollisionAt<mox2::Vec3> {
public:
    using BBPAvoidCollisionAt::BBPAvoidCollisionAt;
    BotScript* createPlan(Bot* bot) override;
};

class BBPAvoidCollisionInfantery : public BBPAvoidCollisionAt<mox2::Vec2> {
public:
    using BBPAvoidCollisionAt::BBPAvoidCollisionAt;
    BotScript* createPlan(Bot* bot) override;
};

} // namespace vorn::qz::ai
