/*
 * Answers yes-or-no questions about one object, or about the bot's own vehicle, for the plan's
 * conditions. An evaluation typically resolves the handle, fetches the bot's vehicle where it is
 * needed, gives a fixed answer if either is missing, and then compares positions, directions or
 * plug-in values with limits stored at construction. That fixed answer is true for some classes
 * and false for others, so check it before reusing a condition. Distances are compared squared and
 * angles as cosines. The moved and frustum conditions change their own members while evaluating,
 * so their instances carry state from one call to the next.
 */
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/botfaces/BotEquipment.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

using mox2::Vec2;
using mox2::Vec3;

AI_POOLED_CLASS_DEFINE(BAPConObjectBehind, s_behindPool, 5)
AI_POOLED_CLASS_DEFINE(BAPConObjectDistance, s_distancePool, 128)
AI_POOLED_CLASS_DEFINE(BAPConObjectDistanceToPoint, s_distanceToPointPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectEnemyOccupied, s_enemyOccupiedPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectExists, s_existsPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectHealth, s_healthPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectInFront, s_inFrontPool, 5)
AI_POOLED_CLASS_DEFINE(BAPConObjectInLandingZone, s_inLandingZonePool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectInsideFrustum, s_insideFrustumPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectMoved, s_movedPool, 128)
AI_POOLED_CLASS_DEFINE(BAPConObjectOccupied, s_occupiedPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectSpeed, s_speedPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectTouchingLand, s_touchingLandPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectValidPosition, s_validPositionPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectVisible, s_visiblePool, 10)
AI_POOLED_CLASS_DEFINE(BAPConEndOfPath, s_endOfPathPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConInsideBattleZone, s_insideBattleZonePool, 5)
AI_POOLED_CLASS_DEFINE(BAPConPointAt, s_pointAtPool, 5)
AI_POOLED_CLASS_DEFINE(BAPConPosition, s_positionPool, 10)

namespace {

// Lies below every squared distance, so a condition using it is decided by its maximum alone.
constexpr float kNoLowerBound = -1e20f;
// A field of view for vehicles of this kind bit, narrower than the rest.
constexpr std::uint32_t kNarrowViewKind = 0x40000;

Vec2 horizontal(const Vec3& v) { return Vec2(v.x, v.z); }

// The bounds must already be squared, and both are included. With distances 3 to 5 the caller
// passes 9 and 25; an offset of (3, 0, 4) gives 25 and passes. With horizontalOnly, a difference
// in height does not count.
bool withinSquared(const Vec3& a, const Vec3& b, bool horizontalOnly, float minimum, float maximum)
{
    const float d2 = horizontalOnly ? mox2::distXZSqr(a, b) : (a - b).lengthSquared();
    return minimum <= d2 && d2 <= maximum;
}

} // namespace

// The record must not be null; the conditions here test it before calling. Without a mobile
// plug-in, asking for the estimate quietly falls back to the known position.
Vec3 objectPosition(Information* record, bool useEstimate)
{
    if (useEstimate) {
        if (auto* mobile = static_cast<IPIMobile*>(record->getPlugIn(IPTMobile))) {
            Vec3 estimate;
            mobile->getPositionEstimate(estimate);
            return estimate;
        }
    }
    return record->getPosition();
}

// ------------------------------------------------------------------ Behind

BAPConObjectBehind::BAPConObjectBehind(std::uint32_t object, float limit, bool useEstimate)
    : BAPConObject(object), m_limit(limit), m_useEstimate(useEstimate)
{
}

// Compares directions in the horizontal plane only. For an object facing (0, 1) with the bot 10
// units behind it, toBot is (0, -1) and the dot product is -1, which passes a limit of -0.5; a bot
// straight ahead gives 1 and fails. Raising the limit widens the sector that counts as behind.
bool BAPConObjectBehind::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectBehind");
    Information* record = resolveInformation(m_object);
    if (!record)
        return true;
    Information* vehicle = botVehicle(bot);
    if (!vehicle)
        return true; // nothing to be behind of: the unknown answer
    Vec2 facing = horizontal(record->getTransformation().getRow(2));
    facing.normalize();
    Vec2 toBot = horizontal(vehicle->getPosition() - objectPosition(record, m_useEstimate));
    toBot.normalize();
    return m_limit >= toBot.dot(facing);
}

// ---------------------------------------------------------------- Distance

BAPConObjectDistance::BAPConObjectDistance(std::uint32_t object, float maxDistance, bool useEstimate,
                                           bool horizontal)
    : BAPConObjectDistance(object, 0.0f, maxDistance, useEstimate, horizontal)
{
    // Overwrites the 0 stored by the constructor delegated to, which leaves only the maximum in
    // force. A delegating constructor cannot initialise members itself, so this has to happen in
    // the body.
    m_minDistanceSquared = kNoLowerBound;
}

// The distances are squared once here, so evaluating needs no square root.
BAPConObjectDistance::BAPConObjectDistance(std::uint32_t object, float minDistance, float maxDistance,
                                           bool useEstimate, bool horizontal)
    : BAPConObject(object), m_minDistanceSquared(minDistance * minDistance),
      m_maxDistanceSquared(maxDistance * maxDistance), m_useEstimate(useEstimate), m_horizontal(horizontal)
{
}

bool BAPConObjectDistance::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectDistance");
    Information* record = resolveInformation(m_object);
    if (!record)
        return true;
    Information* vehicle = botVehicle(bot);
    if (!vehicle)
        return true;
    return withinSquared(objectPosition(record, m_useEstimate), vehicle->getPosition(), m_horizontal,
                         m_minDistanceSquared, m_maxDistanceSquared);
}

BAPConObjectDistanceToPoint::BAPConObjectDistanceToPoint(const Vec3& point, std::uint32_t object, float maxDistance,
                                                         bool useEstimate, bool horizontal)
    : BAPConObjectDistanceToPoint(point, object, 0.0f, maxDistance, useEstimate, horizontal)
{
    m_minDistanceSquared = kNoLowerBound;
}

BAPConObjectDistanceToPoint::BAPConObjectDistanceToPoint(const Vec3& point, std::uint32_t object, float minDistance,
                                                         float maxDistance, bool useEstimate, bool horizontal)
    : BAPConObject(object), m_minDistanceSquared(minDistance * minDistance),
      m_maxDistanceSquared(maxDistance * maxDistance), m_useEstimate(useEstimate), m_horizontal(horizontal),
      m_point(point)
{
}

bool BAPConObjectDistanceToPoint::evaluate(Bot*)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectDistanceToPoint");
    Information* record = resolveInformation(m_object);
    if (!record)
        return true;
    return withinSquared(objectPosition(record, m_useEstimate), m_point, m_horizontal, m_minDistanceSquared,
                         m_maxDistanceSquared);
}

// ---------------------------------------------------- Occupancy and state

bool BAPConObjectEnemyOccupied::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectEnemyOccupied");
    Information* record = resolveInformation(m_object);
    if (!record || !bot)
        return false;
    // Any side other than the bot's counts as enemy here. Both parts must hold, so an empty
    // vehicle of another side gives false.
    return vehicleOccupied(m_object, bot->getSide()) && record->getSide() != bot->getSide();
}

bool BAPConObjectExists::evaluate(Bot*)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectExists");
    return resolveInformation(m_object) != nullptr;
}

bool BAPConObjectHealth::evaluate(Bot*)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectHealth");
    Information* record = resolveInformation(m_object);
    auto* physical = record ? static_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical)) : nullptr;
    // An object that does not resolve gives false as well, so false does not prove that it is in
    // good health.
    return physical && physical->getHealth() <= m_threshold;
}

bool BAPConObjectOccupied::evaluate(Bot*)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectOccupied");
    Information* record = resolveInformation(m_object);
    // The record must have a unit view, but the answer itself comes from the unit plug-in of the
    // AI object behind it, so a record without an object gives false.
    if (!record || !record->getPlugIn(IPTUnit) || !record->m_object)
        return false;
    auto* unit = static_cast<AIObjectUnit*>(record->m_object->getPlugIn(AIOUnit));
    return unit && unit->isOccupied();
}

bool BAPConObjectSpeed::evaluate(Bot*)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectSpeed");
    Information* record = resolveInformation(m_object);
    if (!record)
        return false;
    // An object that cannot move counts as slow whatever the threshold. For a mobile one the
    // comparison is strict, so a threshold of 0 is not met even at rest.
    if (!record->hasPlugIn(IPTMobile))
        return true;
    auto* mobile = static_cast<IPIMobile*>(record->getPlugIn(IPTMobile));
    return mobile && mobile->getSpeedMagnitude() < m_threshold;
}

bool BAPConObjectTouchingLand::evaluate(Bot*)
{
    Information* record = resolveInformation(m_object);
    auto* physical = record ? static_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical)) : nullptr;
    // Needed only as an argument for the call; its value is not used.
    Vec3 point;
    return physical && physical->isTouchingLand(point);
}

bool BAPConObjectVisible::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectVisible");
    return bot && bot->getSpottedObjectFromHandle(m_object) != nullptr;
}

// ------------------------------------------------------- Where the object is

bool BAPConObjectInFront::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectInFront");
    Information* record = resolveInformation(m_object);
    Information* vehicle = record ? botVehicle(bot) : nullptr;
    if (!vehicle)
        return false;
    const Vec3 forward = vehicle->getTransformation().getRow(2);
    // The plane stands m_distance ahead, at right angles to the forward axis, and the sign of the
    // dot product tells the side. For a vehicle at the origin facing (0, 0, 1) with distance 20,
    // an object at z = 25 gives 5 and passes, while z = 20 gives 0 and fails. Sideways offset
    // plays no part, however large.
    const Vec3 plane = vehicle->getPosition() + forward * m_distance;
    return forward.dot(record->getPosition() - plane) > 0.0f;
}

bool BAPConObjectInLandingZone::evaluate(Bot* bot)
{
    Information* record = resolveInformation(m_object);
    // A null record, bot or landing zone all end in false.
    AILandingZone* zone = record && bot ? bot->equipmentState()->getLandingZone() : nullptr;
    return zone && zone->isInZone(record->getPosition());
}

bool BAPConObjectInsideFrustum::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectInsideFrustum");
    if (!bot)
        return false;
    Information* record = resolveInformation(m_object);
    Information* vehicle = botVehicle(bot);
    AIPlayer* player = bot->getPlayer();
    if (!record || !vehicle || m_transformType != TTPlayerCamera || !player)
        return false;
    // Reached only once all the checks above have passed, so an earlier failed evaluation leaves
    // the setup pending. Afterwards the field of view and the view distance stay fixed, even if
    // the bot changes vehicle.
    if (m_setupPending) {
        m_setupPending = false;
        // 90 degrees for the narrow kind, 120 for the others.
        const float fov = (vehicle->m_types & kNarrowViewKind) ? float(M_PI) / 2.0f : 2.0f * float(M_PI) / 3.0f;
        m_frustum.setupFrustum(fov, 1.0f, 0.01f, player->getViewDistance());
    }
    // Repeated at each evaluation to follow the camera, and placed after the setup because it
    // works on the frustum built there.
    m_frustum.transform(player->getCameraTransformation());
    // An AI object without a world object has no bounding sphere to ask.
    AIObject* object = record->m_object;
    // With radius 0 the object is tested as a single point.
    const float radius = object && object->getObject() ? object->getBoundingRadius() : 0.0f;
    return m_frustum.inside(record->getPosition(), radius);
}

bool BAPConObjectMoved::evaluate(Bot*)
{
    Information* record = resolveInformation(m_object);
    if (!record)
        return false;
    const Vec3& position = record->getPosition();
    // The reference position moves only when a move is reported, so slow drift adds up. With
    // distance 10 and steps of 4 along a line, the squares 16 and 64 stay within 100, then 144
    // exceeds it; the third step reports and becomes the new reference.
    if (m_hasLastPosition && (position - m_lastPosition).lengthSquared() <= m_distanceSquared)
        return false;
    m_hasLastPosition = true;
    m_lastPosition = position;
    return true;
}

BAPConObjectValidPosition::BAPConObjectValidPosition(std::uint32_t object)
    : BAPConObject(object), m_vehicleKind(vehicleKind(resolveInformation(object)))
{
}

bool BAPConObjectValidPosition::evaluate(Bot*)
{
    Information* record = resolveInformation(m_object);
    // Without a path-finding instance every position passes.
    if (!record || !IAIPathfinding::instance)
        return true;
    // Uses the kind stored at construction, so only the position is read afresh.
    return IAIPathfinding::instance->isValidPosition(m_vehicleKind, horizontal(record->getPosition()));
}

// --------------------------------------------------- The bot's own position

bool BAPConEndOfPath::evaluate(Bot* bot) { return bot && bot->reachedEndOfPath(); }

bool BAPConInsideBattleZone::evaluate(Bot* bot)
{
    Information* vehicle = botVehicle(bot);
    if (!vehicle || !IAISettings::instance)
        return false;
    const Vec3& p = vehicle->getPosition();
    // The lower edge is included and the upper one is not: on a map of size 1000 with margin 50, x
    // = 50 is inside and x = 950 is outside. A margin of half the map size or more leaves nothing
    // inside.
    return m_margin <= p.x && p.x < IAISettings::instance->getWorldMapSizeX() - m_margin && m_margin <= p.z &&
           p.z < IAISettings::instance->getWorldMapSizeZ() - m_margin;
}

// Stores the cosine so that evaluating needs no inverse trigonometry; 0.5 radians gives about
// 0.88. The cosine ignores the sign of the angle and rises again beyond pi, so useful angles lie
// between 0 and pi.
BAPConPointAt::BAPConPointAt(std::uint32_t object, Vec3& offset, float angle)
    : m_object(object), m_cosLimit(std::cos(std::clamp(angle, -1000.0f, 1000.0f))), m_offset(offset)
{
}

bool BAPConPointAt::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConPointAt");
    Information* record = resolveInformation(m_object);
    Information* vehicle = record ? botVehicle(bot) : nullptr;
    if (!vehicle)
        return true;
    // From the vehicle to the aimed point.
    Vec3 v = record->getPosition() + m_offset - vehicle->getPosition();
    v.normalize();
    // With v at unit length, the dot product is the cosine of the angle off the forward axis, and
    // a larger cosine means a smaller angle, hence >=. Height counts here, unlike in the behind
    // test.
    return v.dot(vehicle->getTransformation().getRow(2)) >= m_cosLimit;
}

BAPConPosition::BAPConPosition(const Vec3& point, float radius)
    : m_point(point), m_radiusSquared(radius * radius), m_3d(true)
{
}

// The plane point's y becomes the world z. The 0 stored as height is never compared, because m_3d
// is false.
BAPConPosition::BAPConPosition(const mox2::Pos2& point, float radius)
    : m_point(point.x, 0.0f, point.y), m_radiusSquared(radius * radius), m_3d(false)
{
}

bool BAPConPosition::evaluate(Bot* bot)
{
    Information* vehicle = botVehicle(bot);
    if (!vehicle) {
        checkpointPassed("AIBotActionPlan/BAPConPosition");
        return true;
    }
    const Vec3& p = vehicle->getPosition();
    // m_3d, set by the constructor chosen, decides whether height counts. With radius 5, a vehicle
    // 3 away horizontally and 10 higher passes for a plane point (9 <= 25) but fails in 3D (109).
    const float d2 = m_3d ? (p - m_point).lengthSquared() : mox2::distXZSqr(p, m_point);
    return d2 <= m_radiusSquared;
}

} // namespace vorn::qz::ai
