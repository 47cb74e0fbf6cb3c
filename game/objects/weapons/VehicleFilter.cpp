/*
 * Accepts an object for a spatial query only when it lies outside the ignored tree, has every flag
 * of the mask and answers for IPlayerControlObject.
 */
#include "game/objects/weapons/VehicleFilter.h"

#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/WorldUtils.h"

namespace vorn::mox2::world {

bool PCOObjectAndFlagPredicator::predicate(IObject* object)
{
    if (!object || getRootParent(object) == m_ignored)
        return false;
    return (object->m_flags & m_mask) == m_mask && object->queryInterface(IID_IPlayerControlObject) != nullptr;
}

} // namespace vorn::mox2::world
