/*
 * Freezes, wakes and resets the physics of an object tree. Each walk treats the object it is given
 * and then recurses into the children that visitPhysicsChildren picks. The frozen state sits in
 * two places, a flag on the physics node and the object's update frequency type; disablePhysics
 * and reenablePhysics write both, while isPhysicsDisabled reads the frequency type alone.
 */
#include "game/objects/services/PhysicsSwitches.h"

#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::qz {

namespace {

using mox2::world::IObject;

// The children the freeze and reset walks visit: every child, or those that
// are no player-control objects.
template <class Visit>
void visitPhysicsChildren(IObject* object, bool all, Visit visit)
{
    // With all false, a player-control child is skipped together with everything below it. The
    // test covers children only: the object the caller passes is treated even when it is a
    // player-control object itself.
    for (IObject* child = object->getChild(); child; child = child->m_nextSibling) {
        if (all || child->queryInterface(mox2::world::IID_IPlayerControlObject) == nullptr)
            visit(child);
    }
}

} // namespace

void disablePhysics(IObject* object, bool all)
{
    if (!object)
        return;
    // An object without a physics node still gets the frequency type below, so isPhysicsDisabled
    // answers for it too.
    if (object->m_physicsNode)
        object->m_physicsNode->setHasSeparatePhysicsUpdate(true);
    object->setUpdateFrequencyType(static_cast<mox2::world::UpdateFreqencyType>(kPhysicsDisabledFrequency));
    visitPhysicsChildren(object, all, [&](IObject* child) { disablePhysics(child, all); });
}

void reenablePhysics(IObject* object, bool all)
{
    if (!object)
        return;
    if (object->m_physicsNode)
        object->m_physicsNode->setHasSeparatePhysicsUpdate(false);
    object->setUpdateFrequencyType(static_cast<mox2::world::UpdateFreqencyType>(kPhysicsEnabledFrequency));
    visitPhysicsChildren(object, all, [&](IObject* child) { reenablePhysics(child, all); });
}

bool isPhysicsDisabled(IObject* object)
{
    return object && object->getUpdateFrequencyType() == kPhysicsDisabledFrequency;
}

void resetPhysics(IObject* object, bool all)
{
    if (!object)
        return;
    if (object->m_physicsNode)
        object->m_physicsNode->reset();
    if (object->m_responsePhysics)
        object->m_responsePhysics->reset();
    visitPhysicsChildren(object, all, [&](IObject* child) { resetPhysics(child, all); });
}

} // namespace vorn::qz
