/*
 * Both functions climb the m_parent chain, starting with the object itself, and stop at the first
 * one that offers the wanted face; a null object gives null.
 */
#include "game/QZMainNewRend/server/GameServerFaces.h"

#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/ObjectServices.h"

namespace vorn::qz {

mox2::world::IArmor* findArmorUp(mox2::world::IObject* object)
{
    for (; object; object = object->m_parent) {
        if (auto* armor = static_cast<mox2::world::IArmor*>(
                object->queryComponent(mox2::world::IID_IArmor, mox2::world::IID_IArmor)))
            return armor;
    }
    return nullptr;
}

mox2::world::IPlayerControlObject* findControlUp(mox2::world::IObject* object, mox2::world::IObject** controlObject)
{
    for (; object; object = object->m_parent) {
        if (auto* control = static_cast<mox2::world::IPlayerControlObject*>(
                object->queryInterface(mox2::world::IID_IPlayerControlObject))) {
            // The caller may leave controlObject out, but when it is given it is written on both
            // outcomes, so an old value never survives a failed search.
            if (controlObject)
                *controlObject = object;
            return control;
        }
    }
    if (controlObject)
        *controlObject = nullptr;
    return nullptr;
}

} // namespace vorn::qz
