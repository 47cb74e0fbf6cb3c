/*
 * Links bodies into a doubly linked list whose links live in the bodies themselves, so adding and
 * removing need no search or allocation. update steps either one given body or the whole list, and
 * listProperties walks the same list to describe root bodies as text. A body has to be removed
 * before it is destroyed, because the list would go on pointing at it.
 */
#include "engine/world/physics/PhysicsNodeManager.h"

#include <cstdio>

#include "core/classes/KeptCast.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IWireLink.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/physics/PhysicsUtil.h"

namespace vorn::mox2::world {

using namespace physics;

IPhysicsNodeManager* physicsNodeManager = nullptr;

namespace {

// A node without an owner is not held back by this test.
bool ownerBeingDestroyed(IPhysicsNode* node)
{
    IObject* owner = node->getCompositeObject();
    return owner && (owner->m_flags & OF_DISABLED);
}

} // namespace

PhysicsNodeManager::~PhysicsNodeManager()
{
    // Each removal moves m_first on and resets the body's links, so bodies that outlive the
    // manager keep no stale neighbours. This relies on listed bodies staying mobile, as
    // removePhysicsNode ignores others.
    while (m_first)
        removePhysicsNode(m_first);
}

IBase* PhysicsNodeManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IPhysicsNodeManager)
        return const_cast<PhysicsNodeManager*>(this);
    return nullptr;
}

void PhysicsNodeManager::addPhysicsNode(IPhysicsNode* node)
{
    if (!node || !node->getIsMobile())
        return;
    auto* managed = dynamic_cast<ManagedPhysicsNode*>(node);
    // A body listed already stays where it is: listing it twice would
    // break the list.
    if (!managed || managed->m_managerPosition.listed)
        return;
    // Inserting at the head means that a body added during a forEach walk is first visited in the
    // next walk.
    managed->m_managerPosition = {nullptr, m_first, true};
    if (m_first)
        m_first->m_managerPosition.previous = managed;
    m_first = managed;
}

void PhysicsNodeManager::removePhysicsNode(IPhysicsNode* node)
{
    if (!node || !node->getIsMobile())
        return;
    auto* managed = dynamic_cast<ManagedPhysicsNode*>(node);
    if (!managed || !managed->m_managerPosition.listed)
        return;
    PhysicsNodeListPosition& pos = managed->m_managerPosition;
    if (pos.previous)
        pos.previous->m_managerPosition.next = pos.next;
    else
        m_first = pos.next;
    if (pos.next)
        pos.next->m_managerPosition.previous = pos.previous;
    // Clearing the position also clears listed, which makes a second removal harmless and lets the
    // body be added again.
    pos = PhysicsNodeListPosition{};
}

void PhysicsNodeManager::update(float dt, int, IPhysicsNode* node)
{
    if (node) {
        // A body named by the caller is stepped even when it has a separate update; the walk below
        // leaves such bodies out.
        if (!ownerBeingDestroyed(node))
            node->updatePhysics(dt);
        return;
    }
    // Wire links steered by a local player are moved with their winch.
    forEach([dt](IPhysicsNode* n) {
        if (ownerBeingDestroyed(n) || n->getHasSeparatePhysicsUpdate())
            return;
        if (const auto* link = mox2::keptCast<IWireLink>(n->getCompositeObject()); link && link->isInLocalPCO())
            return;
        // forEach has already read the next body, so a step may unlist its own body but must not
        // unlist the one after it.
        n->updatePhysics(dt);
    });
}

std::string PhysicsNodeManager::listProperties()
{
    std::string text;
    forEach([&text](IPhysicsNode* n) {
        IObject* owner = n->getCompositeObject();
        if (n->getParent() || !owner)
            return;
        geom::IGeometry* geometry = findGeometry(owner);
        if (!geometry)
            return;
        const Vec3 size = boxSize(geometry->getBoundingBox());
        const float pi = 3.14f;
        const float a = pi / 4.0f * size.x * size.y;
        const float b = pi / 4.0f * size.x * size.z;
        const float c = pi / 4.0f * size.y * size.z;
        const float drag = n->getDrag();
        const Vec3 inertia = getGeometryInertia(size);
        const Vec3& modifier = n->getInertiaModifier();
        char block[512];
        // Cross sections are printed as c, b, a because c faces x and a faces z: a 2 x 1 x 4 box
        // with drag 0.1 shows 0.314, 0.628 and 0.157. Longer text would be cut at the buffer's
        // end.
        std::snprintf(block, sizeof block,
                      "size:    X:%-5f Y:%-5f Z:%-5f\n"
                      "drag:    X:%-5f Y:%-5f Z:%-5f (modifier but not mass included)\n"
                      "inertia: X:%-5f Y:%-5f Z:%-5f (modifier included)\n"
                      "mass:  %-7f\n",
                      size.x, size.y, size.z, c * drag, b * drag, a * drag, inertia.x * modifier.x,
                      inertia.y * modifier.y, inertia.z * modifier.z, n->getMass());
        if (owner->m_template)
            text += owner->m_template->getName();
        text += "\n";
        text += block;
    });
    return text;
}

} // namespace vorn::mox2::world
