/*
 * Builds the four flight actions and takes from the bot's vehicle, or from a target object, the
 * geometry their steering starts from. Constructors store the speeds and heights they are given
 * and take over the break condition. The point move and the roll copy the vehicle's axes and
 * altitude at construction, while the distance-ahead move waits for its first execute with a
 * vehicle that resolves. The object move instead looks its target up again at each getFirstPoint
 * call. No execute here steers: entries elsewhere read and change the public steering fields.
 */
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"

#include <cmath>

#include "engine/world/faces/IObject.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

using mox2::Vec3;

AI_POOLED_CLASS_DEFINE(BAPAMoveTo3d, s_moveTo3dPool, 5)
AI_POOLED_CLASS_DEFINE(BAPAMoveTo3dDirection, s_moveTo3dDirectionPool, 5)
AI_POOLED_CLASS_DEFINE(BAPAMoveTo3dObject, s_moveTo3dObjectPool, 5)
AI_POOLED_CLASS_DEFINE(BAPARoll3d, s_roll3dPool, 5)

namespace {

// The altitude along the vehicle's current velocity.
float startAltitude(Information* vehicle)
{
    // The cast keeps a null plug-in null, so a vehicle without the mobile plug-in gets its
    // altitude with a default vector in place of its velocity.
    auto* mobile = static_cast<IPIMobile*>(vehicle->getPlugIn(IPTMobile));
    return vehicle->getAltitude(mobile ? mobile->getSpeed() : Vec3());
}

} // namespace

// ------------------------------------------------------------- To a point

BAPAMoveTo3d::BAPAMoveTo3d(Bot* bot, const Vec3& target, const Vec3&, float maxSpeed, float maxArriveSpeed,
                           BAPCondition* breakCondition, std::uint64_t controls, float altitude, int behaviourId)
    : BAPAction(controls, behaviourId), m_maxSpeed(maxSpeed), m_maxArriveSpeed(maxArriveSpeed),
      m_breakCondition(breakCondition), m_target(target), m_altitude(altitude)
{
    // From here the action owns the condition and its destructor deletes it, so the same condition
    // must not be given to two actions.
    adopt(m_breakCondition, this);
    if (Information* vehicle = botVehicle(bot)) {
        m_startAltitude = startAltitude(vehicle);
        // The rows of the transformation are the axes: 0 right, 1 up, 2 forward. They are copied
        // into the members, so later turns of the vehicle do not show in them.
        const mox2::Mat4& t = vehicle->getTransformation();
        m_forward = t.getRow(2);
        m_up = t.getRow(1);
        m_right = t.getRow(0);
    }
}

bool BAPAMoveTo3d::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPAMoveTo3d", __LINE__, success, finished);
}

// ------------------------------------------------------------ A direction

BAPAMoveTo3dDirection::BAPAMoveTo3dDirection(Vec3& point, float maxSpeed, float maxArriveSpeed, Vec3& heading,
                                             BAPCondition* breakCondition, std::uint64_t controls, float height,
                                             int behaviourId)
    : BAPAction(controls, behaviourId), m_maxSpeed(maxSpeed), m_maxArriveSpeed(maxArriveSpeed), m_height(height),
      m_point(point), m_heading(heading), m_breakCondition(breakCondition)
{
    adopt(m_breakCondition, this);
}

// Leaves point and heading at their defaults until execute fills them in; isPending tells a reader
// whether they can be used yet.
BAPAMoveTo3dDirection::BAPAMoveTo3dDirection(float distanceAhead, float maxSpeed, float maxArriveSpeed,
                                             BAPCondition* breakCondition, std::uint64_t controls, float height,
                                             int behaviourId)
    : BAPAction(controls, behaviourId), m_maxSpeed(maxSpeed), m_maxArriveSpeed(maxArriveSpeed), m_height(height),
      m_breakCondition(breakCondition), m_distanceAhead(distanceAhead), m_pending(true)
{
    adopt(m_breakCondition, this);
}

// Also makes the pending point from the vehicle as it is now; a vehicle
// that does not resolve leaves it pending.
bool BAPAMoveTo3dDirection::execute(Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIBotActionPlan/BAPAMoveTo3dDirection", __LINE__);
    success = false;
    finished = true;
    // Once the point is made this yields null, which skips the block below, so later calls keep
    // the first point and heading even though the vehicle has moved on.
    Information* vehicle = m_pending ? botVehicle(bot) : nullptr;
    mox2::world::IObject* object = vehicle && vehicle->m_object ? vehicle->m_object->getObject() : nullptr;
    if (object) {
        m_pending = false;
        const mox2::Mat4& t = object->getAbsoluteTransformation();
        const Vec3 f = t.getRow(2);
        const Vec3 p = t.getPosition();
        // The height is absolute and replaces the vehicle's own y. From (10, 50, 20) facing (0, 0,
        // 1), 100 ahead at height 80 gives (10, 80, 120). A pitched facing shortens the reach:
        // with (0, 0.6, 0.8) z grows by only 80.
        m_point = Vec3(p.x + m_distanceAhead * f.x, m_height, p.z + m_distanceAhead * f.z);
        m_heading = Vec3(f.x, 0.0f, f.z);
        normalizeHeading(m_heading, kUnitTolerance);
    }
    // The results are the same whether or not a point was made, so only isPending shows a vehicle
    // that did not resolve.
    return false;
}

// ------------------------------------------------------------ An object

BAPAMoveTo3dObject::BAPAMoveTo3dObject(unsigned int object, float approachDistance, float maxSpeed,
                                       float maxArriveSpeed, float height, BAPCondition* breakCondition,
                                       std::uint64_t controls, int behaviourId)
    : BAPAction(controls, behaviourId), m_object(object), m_approachDistance(approachDistance),
      m_maxSpeed(maxSpeed), m_maxArriveSpeed(maxArriveSpeed), m_breakCondition(breakCondition), m_height(height)
{
    adopt(m_breakCondition, this);
    Information* record = resolveInformation(object);
    // Decided once: an object that does not resolve now is later followed by its plain position,
    // even if it has the mobile plug-in by then.
    m_useEstimate = record && record->hasPlugIn(IPTMobile);
}

// The pointer is to a member and is never null; the next call overwrites what it points to, and it
// dies with the action.
Vec3* BAPAMoveTo3dObject::getFirstPoint()
{
    checkpointPassed("AIBotActionPlan/BAPAMoveTo3dObject", __LINE__);
    Information* record = resolveInformation(m_object);
    if (!record)
        return &m_point;
    auto* mobile = static_cast<IPIMobile*>(record->getPlugIn(IPTMobile));
    // The flag dates from construction, so the plug-in is checked again in case the record no
    // longer has it.
    if (m_useEstimate && mobile)
        mobile->getPositionEstimate(m_point);
    else
        m_point = record->getPosition();
    return &m_point;
}

bool BAPAMoveTo3dObject::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPAMoveTo3dObject", __LINE__, success, finished);
}

// ------------------------------------------------------------------- Roll

BAPARoll3d::BAPARoll3d(Bot* bot, int direction, float rollAngle, float maxSpeed, BAPCondition* breakCondition,
                       std::uint64_t controls, float altitude, int behaviourId)
    : BAPAction(controls, behaviourId), m_rollAngle(rollAngle), m_maxSpeed(maxSpeed), m_altitude(altitude),
      m_direction(direction), m_breakCondition(breakCondition)
{
    adopt(m_breakCondition, this);
    Information* vehicle = botVehicle(bot);
    // The condition is already adopted at this point, so leaving early leaks nothing; heading, up
    // axes and start altitude keep their initial values.
    if (!vehicle)
        return;
    const Vec3 facing = vehicle->getFaceing();
    m_heading = Vec3(facing.x, 0.0f, facing.z);
    normalizeHeading(m_heading, kUnitTolerance * kUnitTolerance);
    // Two copies, because the entries may change the public one while getStartUp must go on
    // returning the axis as it was at the start.
    m_startUp = m_upCopy = vehicle->getTransformation().getRow(1);
    m_startAltitude = startAltitude(vehicle);
}

bool BAPARoll3d::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPARoll3d", __LINE__, success, finished);
}

} // namespace vorn::qz::ai
