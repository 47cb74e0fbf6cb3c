#pragma once
// Conditions on one known object (is it there, near, behind, in front, in
// view, occupied, moving, damaged, seen) and on where the bot's own vehicle
// is (at a point, at its path's end, inside the playable map, pointing at an
// object). Handles are resolved anew at every evaluation; an object that no
// longer resolves gives each class its fixed answer.

#include <cstdint>

#include "core/math/Frustum.h"
#include "core/math/Vec.h"
#include "game/ai/AIBase/geometry/Pos2.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

class Information;

// The object's position: its mobile view's estimate when asked for and it
// has one, else its known position.
mox2::Vec3 objectPosition(Information* record, bool useEstimate);

class BAPConObject : public BAPCondition {
public:
    explicit BAPConObject(std::uint32_t object) : m_object(object) {}

    const std::uint32_t m_object;
};

// Unknown object: true.
class BAPConObjectBehind final : public BAPConObject {
public:
    // limit: the cosine between the object's facing and the direction from
    // it to the bot's vehicle, at most which the bot counts as behind.
    BAPConObjectBehind(std::uint32_t object, float limit, bool useEstimate);
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 13; }

    float m_limit;
    bool m_useEstimate;

    AI_POOLED_CLASS;
};

// Squared distance to the bot's vehicle within [minimum, maximum]. Unknown
// object: true.
class BAPConObjectDistance final : public BAPConObject {
public:
    BAPConObjectDistance(std::uint32_t object, float maxDistance, bool useEstimate, bool horizontal);
    BAPConObjectDistance(std::uint32_t object, float minDistance, float maxDistance, bool useEstimate,
                         bool horizontal);
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 14; }

    float m_minDistanceSquared;
    float m_maxDistanceSquared;
    bool m_useEstimate;
    bool m_horizontal;

    AI_POOLED_CLASS;
};

// The same test against a fixed point. Unknown object: true.
class BAPConObjectDistanceToPoint final : public BAPConObject {
public:
    BAPConObjectDistanceToPoint(const mox2::Vec3& point, std::uint32_t object, float maxDistance, bool useEstimate,
                                bool horizontal);
    BAPConObjectDistanceToPoint(const mox2::Vec3& point, std::uint32_t object, float minDistance, float maxDistance,
                                bool useEstimate, bool horizontal);
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 15; }

    float m_minDistanceSquared;
    float m_maxDistanceSquared;
    bool m_useEstimate;
    bool m_horizontal;
    mox2::Vec3 m_point;

    AI_POOLED_CLASS;
};

// Occupied and of another side than the bot's.
class BAPConObjectEnemyOccupied final : public BAPConObject {
public:
    using BAPConObject::BAPConObject;
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 16; }

    AI_POOLED_CLASS;
};

class BAPConObjectExists final : public BAPConObject {
public:
    using BAPConObject::BAPConObject;
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 17; }

    AI_POOLED_CLASS;
};

// Health at most the threshold; false without a physical view.
class BAPConObjectHealth final : public BAPConObject {
public:
    BAPConObjectHealth(std::uint32_t object, float threshold) : BAPConObject(object), m_threshold(threshold) {}
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 18; }

    float m_threshold;

    AI_POOLED_CLASS;
};

// Beyond the plane the distance ahead of the bot's vehicle, across its
// forward axis.
class BAPConObjectInFront final : public BAPConObject {
public:
    BAPConObjectInFront(std::uint32_t object, float distance) : BAPConObject(object), m_distance(distance) {}
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 19; }

    float m_distance;

    AI_POOLED_CLASS;
};

class BAPConObjectInLandingZone final : public BAPConObject {
public:
    using BAPConObject::BAPConObject;
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 20; }

    AI_POOLED_CLASS;
};

// The object's bounding sphere touches the view of the bot's player camera.
// The field of view is chosen at the first evaluation and kept.
class BAPConObjectInsideFrustum final : public BAPConObject {
public:
    enum TransformType : int {
        TTPlayerCamera = 0, // any other value makes the condition false
    };

    BAPConObjectInsideFrustum(std::uint32_t object, TransformType transform)
        : BAPConObject(object), m_transformType(transform)
    {
    }
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 21; }

    TransformType m_transformType;
    mox2::Frustum m_frustum;
    bool m_setupPending = true;

    AI_POOLED_CLASS;
};

// True when the object is farther than the distance from where it was last
// reported; the first evaluation records where it is and reports a move.
class BAPConObjectMoved final : public BAPConObject {
public:
    BAPConObjectMoved(std::uint32_t object, float distance)
        : BAPConObject(object), m_distanceSquared(distance * distance)
    {
    }
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 23; }

    mox2::Vec3 m_lastPosition;
    float m_distanceSquared;
    bool m_hasLastPosition = false;

    AI_POOLED_CLASS;
};

// A unit view and an occupied unit part.
class BAPConObjectOccupied final : public BAPConObject {
public:
    using BAPConObject::BAPConObject;
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 24; }

    AI_POOLED_CLASS;
};

// Not mobile, or slower than the threshold.
class BAPConObjectSpeed final : public BAPConObject {
public:
    BAPConObjectSpeed(std::uint32_t object, float threshold) : BAPConObject(object), m_threshold(threshold) {}
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 25; }

    float m_threshold;

    AI_POOLED_CLASS;
};

class BAPConObjectTouchingLand final : public BAPConObject {
public:
    using BAPConObject::BAPConObject;
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 26; }

    AI_POOLED_CLASS;
};

// The object's horizontal position is valid for the path-finding vehicle
// kind. Unknown object: true.
class BAPConObjectValidPosition final : public BAPConObject {
public:
    // The kind of the object's own mobile part; -1 when the object does not
    // resolve or has none.
    explicit BAPConObjectValidPosition(std::uint32_t object);
    BAPConObjectValidPosition(std::uint32_t object, int vehicleKind)
        : BAPConObject(object), m_vehicleKind(vehicleKind)
    {
    }
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 28; }

    int m_vehicleKind;

    AI_POOLED_CLASS;
};

// The bot holds a sighting of the handle; the handle itself is not resolved.
class BAPConObjectVisible final : public BAPConObject {
public:
    using BAPConObject::BAPConObject;
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 29; }

    AI_POOLED_CLASS;
};

// ------------------------------------------------- The bot's own position

class BAPConEndOfPath final : public BAPCondition {
public:
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 5; }

    AI_POOLED_CLASS;
};

// The bot's vehicle lies at least the margin inside the world map; false
// without a vehicle.
class BAPConInsideBattleZone final : public BAPCondition {
public:
    explicit BAPConInsideBattleZone(float margin) : m_margin(margin) {}
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 9; }

    float m_margin;

    AI_POOLED_CLASS;
};

// The bot's vehicle faces the object (plus the offset) within the angle;
// true when either is unknown.
class BAPConPointAt final : public BAPCondition {
public:
    // The angle (radians) is clamped to [-1000, 1000].
    BAPConPointAt(std::uint32_t object, mox2::Vec3& offset, float angle);
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 31; }

    std::uint32_t m_object;
    float m_cosLimit;
    mox2::Vec3 m_offset;

    AI_POOLED_CLASS;
};

// The bot's vehicle within the radius of the point (bound included), in 3D
// or, for a plane point (x, z), ignoring height; true without a vehicle.
class BAPConPosition final : public BAPCondition {
public:
    BAPConPosition(const mox2::Vec3& point, float radius);
    BAPConPosition(const mox2::Pos2& point, float radius);
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 32; }

    mox2::Vec3 m_point; // (x, 0, z) for a plane point
    float m_radiusSquared;
    bool m_3d;

    AI_POOLED_CLASS;
};

} // namespace vorn::qz::ai
