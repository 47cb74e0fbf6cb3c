/*
 * Matches light templates by class id, with null for other ids, and makes lights that keep reading
 * their template's ambient colour.
 */
#include "engine/effects/scene/Light.h"

namespace vorn::mox2::world {

void* LightTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_LightTemplate || classId == CID_SimpleObjectTemplate || classId == CID_ObjectTemplate)
        return this;
    return nullptr;
}

IObject* LightTemplate::createObject() const
{
    return new Light(this);
}

} // namespace vorn::mox2::world
