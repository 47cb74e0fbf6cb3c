#pragma once
// The target of the game's "Object" commands: the world's active object,
// while its template is of exactly the class the command is bound to.

#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"

namespace vorn::mox2::world {

// The active object as class T while its template's class id is ClassId
// itself (a template that only implements that class does not count),
// else null.
template <class T, unsigned int ClassId>
T* consoleActiveObjectOf()
{
    IObject* object = objectManager ? objectManager->getActiveObject() : nullptr;
    if (!object || !object->m_template || object->m_template->getClassID() != ClassId)
        return nullptr;
    return dynamic_cast<T*>(object);
}

} // namespace vorn::mox2::world
