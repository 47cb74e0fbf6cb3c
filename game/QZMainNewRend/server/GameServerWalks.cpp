#include "game/QZMainNewRend/server/GameServerWalks.h"

#include "core/classes/KeptCast.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/physics/PhysicsUtil.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::qz {

namespace {

using mox2::world::IObject;

bool isControlTemplate(const IObject* object)
{
    return mox2::world::physics::hasTemplateClass(object, mox2::world::CID_PlayerControlObjectTemplate);
}

bool isSoldierTemplate(const IObject* object)
{
    return mox2::world::physics::isSoldier(object);
}

bool isControlObject(const IObject* object)
{
    return object->queryInterface(mox2::world::IID_IPlayerControlObject) != nullptr;
}

// The children the update, move and collide walks visit: never those taken
// out of updates; seats and soldiers only when the whole tree is asked for.
template <class Visit>
void visitUpdateChildren(IObject* object, bool all, Visit visit)
{
    for (IObject* child = object->getChild(); child; child = child->m_nextSibling) {
        if (child->m_flags & mox2::world::OF_DISABLED)
            continue;
        if (!all && child->m_template) {
            // The template's class asked once for both tests.
            const std::uint32_t classId = child->m_template->getClassID();
            if (classId == mox2::world::CID_PlayerControlObjectTemplate ||
                classId == mox2::world::CID_QZSoldierTemplate)
                continue;
        }
        visit(child);
    }
}

// The soldier seated in a seat, when the object is a seat holding one.
IObject* seatedSoldier(IObject* object)
{
    if (!isControlTemplate(object))
        return nullptr;
    auto* control = static_cast<mox2::world::IPlayerControlObject*>(
        object->queryInterface(mox2::world::IID_IPlayerControlObject));
    IObject* occupant = control ? control->getOccupingObject() : nullptr;
    return isSoldierTemplate(occupant) ? occupant : nullptr;
}

} // namespace

void performHandleUpdate(float dt, IObject* object, unsigned int flags, bool all)
{
    if (!object)
        return;
    if (object->m_flags & mox2::world::OF_HAS_UPDATE)
        object->handleUpdate(dt, flags);
    if (IObject* soldier = seatedSoldier(object))
        performHandleUpdate(dt, soldier, flags, all);
    visitUpdateChildren(object, all, [&](IObject* child) { performHandleUpdate(dt, child, flags, all); });
}

void performMobilePhysicsUpdate(float dt, IObject* object, bool all, bool links)
{
    if (!object)
        return;
    // The walk goes on below a part without a moving body of its own (a
    // bundle that turns its wheels): entering took every body of the tree
    // out of the general pass, so a body the walk missed would not move at
    // all while the object is controlled.
    visitUpdateChildren(object, all, [&](IObject* child) { performMobilePhysicsUpdate(dt, child, all, links); });
    if (!object->m_physicsNode || !object->m_physicsNode->getIsMobile())
        return;
    if (mox2::world::physicsNodeManager)
        mox2::world::physicsNodeManager->update(dt, 0, object->m_physicsNode);
    if (!links)
        return;
    if (auto* winch = mox2::keptCast<mox2::world::Winch>(object)) {
        for (mox2::world::WireLink* link : winch->m_links) {
            link->setInLocalPCO(true);
            if (link->m_physicsNode && mox2::world::physicsNodeManager)
                mox2::world::physicsNodeManager->update(dt, 0, link->m_physicsNode);
        }
    }
}

void performMobileCollisionUpdate(float dt, IObject* object, bool all)
{
    if (!object)
        return;
    if (object->m_physicsNode)
        object->m_physicsNode->updateCollisionInterval();
    if (object->m_responsePhysics && (object->m_flags & mox2::world::OF_HAS_COLLISION) &&
        mox2::world::responsePhysicsManager)
        mox2::world::responsePhysicsManager->update(dt, object);
    visitUpdateChildren(object, all, [&](IObject* child) { performMobileCollisionUpdate(dt, child, all); });
}

void enableObject(IObject* object, bool)
{
    if (object && (!object->m_parent || isControlObject(object)))
        object->updateFlags(0, mox2::world::OF_DISABLED);
}

void disableObject(IObject* object, bool)
{
    if (object && (!object->m_parent || isControlObject(object)))
        object->updateFlags(mox2::world::OF_DISABLED, 0);
}

} // namespace vorn::qz
