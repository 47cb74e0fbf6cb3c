/*
 * Decides which records and world objects the environment's queries keep, and walks object trees
 * for those that match. Record filters test plug-ins, type flags and side, and the enemy filter
 * also asks vehicleOccupied about the seats. The tree walks share visitChildren, which replaces a
 * level-of-detail first child by its highest level. The sphere, ray and frustum predicates link a
 * world object to its AI object, and their answers differ in sense: true keeps the object for the
 * sphere and the frustum, but lets the ray pass through it.
 */
#include "game/ai/AIKnowledge/EnvironmentPredicates.h"

#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"

#include <algorithm>

namespace vorn::qz::ai {

namespace {

bool templateImplements(const mox2::world::IObject* object, unsigned int classId)
{
    auto* objectTemplate = const_cast<mox2::world::IObjectTemplate*>(object->m_template);
    return objectTemplate && objectTemplate->queryImplementation(classId);
}

AIObject* aiObjectOf(mox2::world::IObject* object)
{
    return static_cast<AIObject*>(object->m_aiObject);
}

bool isExcluded(const std::vector<IAIObject*>& exclude, const AIObject* object)
{
    // Cast to the list's element type first, so that find compares identity through the same base
    // pointer.
    return std::find(exclude.begin(), exclude.end(), static_cast<const IAIObject*>(object)) != exclude.end();
}

} // namespace

bool InfoUnitPredicate::includeInformation(Information* record)
{
    return record->hasPlugIn(IPTUnit);
}

bool InfoSideUnitPredicate::includeInformation(Information* record)
{
    return record->hasPlugIn(IPTUnit) && record->getSide() == m_side;
}

bool InfoCoverPredicate::includeInformation(Information* record)
{
    if (!hasType(record->m_types, ITCover) || !record->hasPlugIn(IPTCover))
        return false;
    // Returns before the side test, so a structure held by another side passes as well.
    if (hasType(record->m_types, ITStructure))
        return true;
    const int side = record->getSide();
    // For m_side 1, records of sides 1 and 0 can pass and one of side 2 cannot.
    return (side == m_side || side == 0) && !hasType(record->m_types, ITAir) && !hasType(record->m_types, ITNaval);
}

bool InfoEnemyPredicate::includeInformation(Information* record)
{
    // The quick tests come first, as the occupancy question below may walk all seats of a vehicle.
    if (!record->hasPlugIn(IPTUnit) || record->getSide() == m_side)
        return false;
    if (!record->m_object)
        return false;
    // The seats are judged by the records m_side holds, not by those of the record's own side.
    // With the vehicle's own position empty and the first seat unknown to m_side, the unit is left
    // out.
    return vehicleOccupied(static_cast<unsigned>(record->m_object->getHandle(record)), m_side);
}

bool IGeometryPredicate::predicate(mox2::world::IObject* object) const
{
    return object->m_geometry != nullptr;
}

bool ICollisionPredicate::predicate(mox2::world::IObject* object) const
{
    return object->m_geometry && object->m_geometry->queryInterface(mox2::geom::IID_ICollisionMesh);
}

bool IPlayerControlObjectConstraint::predicate(mox2::world::IObject* object) const
{
    return templateImplements(object, mox2::world::CID_PlayerControlObjectTemplate);
}

namespace {

// The children of object: a level-of-detail first child through its highest
// level, then that child's siblings.
template <typename Visit>
bool visitChildren(mox2::world::IObject* object, Visit visit)
{
    mox2::world::IObject* first = object->m_firstChild;
    if (!first)
        return false;
    // Only the first child is tested for level of detail; its other levels are not visited, so one
    // object is not found once per level.
    if (first->queryInterface(mox2::world::IID_ILodObject)) {
        if (mox2::world::IObject* level = mox2::world::getHighestLod(first); level && visit(level))
            return true;
        // Reached without a level or when the visit did not stop, so the siblings still get their
        // turn.
        first = first->m_nextSibling;
    }
    for (mox2::world::IObject* child = first; child; child = child->m_nextSibling)
        if (visit(child))
            return true;
    return false;
}

} // namespace

mox2::world::IObject* getFirstChildOf(mox2::world::IObject* object, const IObjectPredicate& match,
                                      const IObjectPredicate& stop, bool stopHere)
{
    // Comes before the stop test, so an object that both predicates accept is returned.
    if (match.predicate(object))
        return object;
    if (stopHere && stop.predicate(object))
        return nullptr;
    mox2::world::IObject* found = nullptr;
    visitChildren(object, [&](mox2::world::IObject* child) {
        // Below the start stop always applies; stopHere false only lets the start itself be
        // searched although stop accepts it.
        found = getFirstChildOf(child, match, stop, true);
        return found != nullptr;
    });
    return found;
}

void getAllChilds(mox2::world::IObject* object, std::vector<mox2::world::IObject*>& out,
                  const IObjectPredicate* match)
{
    // A rejected object is left out alone, its children are still walked. out is not emptied, and
    // a parent stands before its children.
    if (!match || match->predicate(object))
        out.push_back(object);
    visitChildren(object, [&](mox2::world::IObject* child) {
        getAllChilds(child, out, match);
        return false;
    });
}

bool isSeeThrough(AIObject* object)
{
    AITemplate* aiTemplate = object->getAITemplate();
    auto* cover = aiTemplate ? static_cast<AITemplateCover*>(aiTemplate->getPlugIn(AIOCover)) : nullptr;
    return cover && cover->m_transparency > 0.1f;
}

bool SphereExcludeFilter::predicate(mox2::world::IObject* object)
{
    AIObject* ai = aiObjectOf(object);
    // Objects without an AI object, which the exclusion list cannot name, stay in the result.
    if (!ai)
        return true;
    if (m_seeThrough && isSeeThrough(ai))
        return false;
    // The entry's primary object is compared, so excluding a seat takes its whole vehicle out.
    // RayCastStopPredicate compares the entry itself.
    for (IAIObject* entry : m_exclude)
        if (entry && static_cast<AIObject*>(entry)->getPrimaryObject() == ai)
            return false;
    return true;
}

bool RayCastStopPredicate::predicate(mox2::world::IObject* object)
{
    if (AIObject* ai = aiObjectOf(object)) {
        // Any of these stops the line; the side, the most common in the
        // bots' line tests, is the cheapest to ask.
        if (ai->getSide() == m_ignoredSide)
            return true;
        if (m_seeThrough && isSeeThrough(ai))
            return true;
        if (!m_soldiersBlock && templateImplements(object, mox2::world::CID_QZSoldierTemplate))
            return true;
        if (isExcluded(m_exclude, ai))
            return true;
    }
    // Without a limit or the near test the distance decides nothing.
    if (!(m_limit > 0.0f) && !m_ignoreNear)
        return false;
    // A positive limit decides alone and the near test is not reached: with limit 50, an object at
    // 60 is passed and one at exactly 50 is not.
    const float distance = (object->getAbsolutePosition() - m_reference).length();
    if (m_limit > 0.0f)
        return distance > m_limit;
    // With a bounding radius of 4 the reach is 6: an object at distance 5 is passed, one at 6 is
    // not.
    return m_ignoreNear && distance < 1.5f * object->getBoundingRadius();
}

bool AIPredWrapper::predicate(mox2::world::IObject* object)
{
    IAIObject* ai = object->m_aiObject;
    if (!ai)
        return false;
    // A null filter accepts every object that has an AI object.
    return !m_predicate || m_predicate->predicate(ai);
}

} // namespace vorn::qz::ai
