/*
 * Follows one point on each registered object from update to update and turns its path through
 * sector portals into entered and left events. updateObject tests the path against the current
 * sector's portals, then, unless the object stays inside, against sectors found in the object
 * grid. Each crossing first changes the membership and then goes to the subscribers. The two maps
 * hold one reference per component, but their object pointers are raw, so objects must be
 * unregistered before they are destroyed.
 */
#include "engine/world/portals/PortalManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/geometry/faces/IPortal.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/objects/WorldUtils.h"

namespace vorn::mox2::world {

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
// Distance the search moves on from a crossing, so that the next query does not start on the
// portal just hit.
constexpr float kStepPast = 0.01f;
constexpr std::uint32_t kSectorFlags = 0x400000;
// Crossings taken from one sector object in one pass. A collider that keeps
// answering (or a movement of length 0) would otherwise never stop.
constexpr int kMaxCrossingsPerObject = 64;

class SectorPredicator : public ObjectPredicator {
public:
    // Accepts any ISector implementation, so a candidate may still yield a null Sector in
    // sectorOf.
    bool predicate(IObject* object) override { return object->queryComponent(IID_ISector, IID_ISector) != nullptr; }
    unsigned int getFlags() const override { return kSectorFlags; }
    bool performCulling(IObject*) override { return true; }
};

// Scales to length 1, but returns the zero vector for a negligible movement instead of dividing by
// almost zero. For (3, 0, 4), dd is 25 and the result is (0.6, 0, 0.8).
Vec3 unitDirection(Vec3 d)
{
    const float dd = d.dot(d);
    if (std::fabs(dd - 1.0f) < kEpsilon)
        return d;
    if (dd < kEpsilon)
        return Vec3();
    return d * (1.0f / std::sqrt(dd));
}

// Keeps a component alive while events run callbacks that may unregister it.
template <class T>
struct Hold {
    explicit Hold(T* p) : ptr(p)
    {
        if (ptr)
            ptr->addRef();
    }
    ~Hold()
    {
        if (ptr)
            ptr->release();
    }
    // A copy would release a reference it never added.
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    T* ptr;
};

} // namespace

// Subscribers.

void PortalSubscribers::subscribe(PortalEventType type, IPortalEventCallback* callback)
{
    // The type check also guards the index into the two-element array. The set makes a repeated
    // subscription count once, and it stores the bare pointer, so a callback must be unsubscribed
    // before it is destroyed.
    if (validType(type) && callback)
        m_sets[type].insert(callback);
}

void PortalSubscribers::unSubscribe(PortalEventType type, IPortalEventCallback* callback)
{
    if (validType(type))
        m_sets[type].erase(callback);
}

void PortalSubscribers::broadcast(PortalEvent* event) const
{
    if (!event || !validType(event->getType()))
        return;
    const std::set<IPortalEventCallback*>& live = m_sets[event->getType()];
    // A callback subscribed during this broadcast is not in the copy and first hears the next
    // event of its type.
    const std::vector<IPortalEventCallback*> copy(live.begin(), live.end());
    for (IPortalEventCallback* callback : copy)
        if (callback && live.count(callback))
            callback->handleEvent(event);
}

// Components.

IBase* PortalPassing::queryInterface(unsigned int iid) const
{
    // The pointer is handed out without an added reference.
    if (iid == IID_IBase || iid == IID_IPortalPassing)
        return const_cast<PortalPassing*>(this);
    return nullptr;
}

IBase* Sector::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_ISector)
        return const_cast<Sector*>(this);
    return nullptr;
}

// Manager.

PortalManager::~PortalManager()
{
    // Gives back the manager's references without touching the objects themselves, which keep
    // their component entries.
    for (auto& [object, record] : m_passing)
        if (record.component)
            record.component->release();
    for (auto& [object, sector] : m_sectorObjects)
        sector->release();
}

IBase* PortalManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IPortalManager)
        return const_cast<PortalManager*>(this);
    return nullptr;
}

PortalPassing* PortalManager::passingOf(IObject* object)
{
    auto* found = static_cast<IPortalPassing*>(object->queryComponent(IID_IPortalPassing, IID_IPortalPassing));
    return dynamic_cast<PortalPassing*>(found);
}

Sector* PortalManager::sectorOf(IObject* object)
{
    // The cast yields null if the component is some other ISector implementation; callers have to
    // check.
    auto* found = static_cast<ISector*>(object->queryComponent(IID_ISector, IID_ISector));
    return dynamic_cast<Sector*>(found);
}

int PortalManager::getPortalCount(IObject* object)
{
    geom::IPortalMesh* mesh = object ? getPortalMesh(object) : nullptr;
    return mesh ? static_cast<int>(mesh->getPortalCount()) : 0;
}

void PortalManager::registerPortalPassingObject(IObject* object, const Vec3& coordinate)
{
    if (!object)
        return;
    auto* component = new PortalPassing(coordinate);
    // Registering again swaps in a fresh component, so earlier subscriptions and the current
    // sector do not carry over.
    auto it = m_passing.find(object);
    if (it != m_passing.end()) {
        object->setComponent(IID_IPortalPassing, nullptr);
        it->second.component->release();
    }
    object->setComponent(IID_IPortalPassing, component);
    // The record keeps the reference that came with new; unregistering or the destructor releases
    // it.
    m_passing[object] = PassingRecord{object->getAbsolutePosition(), component};
}

void PortalManager::unRegisterPortalPassingObject(IObject* object)
{
    auto it = m_passing.find(object);
    if (it == m_passing.end())
        return;
    PortalPassing* component = it->second.component;
    // Erased first, so that the lookups in update already see the object as gone. The manager's
    // reference keeps the component usable until the release at the end.
    m_passing.erase(it);
    // The sector it was in forgets it, so no sector hands out a stale object.
    if (IObject* sector = component->getSector())
        if (Sector* s = sectorOf(sector))
            s->removeObject(object);
    object->setComponent(IID_IPortalPassing, nullptr);
    component->release();
}

void PortalManager::registerSectorObject(IObject* object)
{
    if (!object)
        return;
    // Unregistering the old sector also clears it from the passing objects that were inside, so
    // they start outside the new one.
    if (m_sectorObjects.count(object))
        unRegisterSectorObject(object);
    auto* sector = new Sector();
    object->setComponent(IID_ISector, nullptr);
    object->setComponent(IID_ISector, sector);
    m_sectorObjects[object] = sector;
}

void PortalManager::unRegisterSectorObject(IObject* object)
{
    auto it = m_sectorObjects.find(object);
    if (it == m_sectorObjects.end())
        return;
    Sector* sector = it->second;
    m_sectorObjects.erase(it);
    // Objects inside are no longer in a sector that is going away.
    for (auto& [passing, record] : m_passing)
        if (record.component && record.component->getSector() == object)
            record.component->setSector(nullptr);
    // Clears the slot only if it still holds this manager's component, leaving a replacement set
    // by other code alone.
    if (sectorOf(object) == sector)
        object->setComponent(IID_ISector, nullptr);
    sector->release();
}

void PortalManager::subscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback)
{
    m_subscribers.subscribe(type, callback);
}

void PortalManager::unSubscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback)
{
    m_subscribers.unSubscribe(type, callback);
}

bool PortalManager::subscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                                       IPortalEventCallback* callback)
{
    auto it = m_passing.find(object);
    if (it == m_passing.end() || !it->second.component)
        return false;
    // The true result says that the object is registered; a null callback or invalid type is still
    // ignored silently.
    it->second.component->subscribeEvents(type, callback);
    return true;
}

bool PortalManager::unSubscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                                         IPortalEventCallback* callback)
{
    auto it = m_passing.find(object);
    if (it == m_passing.end() || !it->second.component)
        return false;
    it->second.component->unSubscribeEvents(type, callback);
    return true;
}

bool PortalManager::subscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback)
{
    // Looks at the object's component, not at m_sectorObjects.
    Sector* sector = object ? sectorOf(object) : nullptr;
    if (!sector)
        return false;
    sector->subscribeEvents(type, callback);
    return true;
}

bool PortalManager::unSubscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback)
{
    Sector* sector = object ? sectorOf(object) : nullptr;
    if (!sector)
        return false;
    sector->unSubscribeEvents(type, callback);
    return true;
}

bool PortalManager::checkAddPortalCollision(IObject* object, const Vec3& start, const Vec3& end, bool inside,
                                            std::vector<PortalCollision>& out)
{
    geom::IPortalMesh* mesh = getPortalMesh(object);
    auto* collider = mesh ? static_cast<geom::IPortalCollider*>(mesh->queryInterface(geom::IID_IPortalCollider))
                          : nullptr;
    // An object without a portal mesh or collider counts as having no crossing.
    if (!collider)
        return false;
    PortalCollision c;
    if (!collider->getFirstPortalIntersection(c.portalId, c.normal, c.position, c.distance,
                                              object->getAbsoluteTransformation(), start, end, inside))
        return false;
    c.sectorObject = object;
    c.sector = sectorOf(object);
    out.push_back(c);
    return true;
}

void PortalManager::update(float)
{
    // Callbacks may change m_passing, which would break a direct iteration. Objects first
    // registered during this pass wait for the next update.
    std::vector<IObject*> objects;
    objects.reserve(m_passing.size());
    for (const auto& [object, record] : m_passing)
        objects.push_back(object);
    // A callback may unregister objects meanwhile: each is looked up again.
    for (IObject* object : objects)
        if (m_passing.count(object))
            updateObject(object);
}

void PortalManager::updateObject(IObject* object)
{
    auto it = m_passing.find(object);
    if (it == m_passing.end() || !it->second.component)
        return;
    // Keeps the component and its subscriber sets alive even if a callback unregisters the object.
    Hold<PortalPassing> passing(it->second.component);
    const Vec3 last = it->second.lastPosition;
    // The point is fixed in object space, so turning the object can carry it through a portal too.
    const Vec3 now = object->getAbsoluteTransformation().transformPoint(passing.ptr->getPortalPassingCoordinate());
    const Vec3 direction = unitDirection(now - last);
    Vec3 start = last;

    std::vector<PortalCollision> crossings;
    bool staysInSector = false;
    if (IObject* sector = passing.ptr->getSector()) {
        if (checkAddPortalCollision(sector, start, now, true, crossings))
            start = crossings.back().position + direction * kStepPast;
        else
            staysInSector = true;
    }
    if (!staysInSector && objectManager) {
        ObjectVector found;
        SectorPredicator predicator;
        objectManager->getObjectsFromGrid(last, now - start, found, &predicator, false);
        for (IObject* candidate : found) {
            Vec3 from = start;
            for (int i = 0; i < kMaxCrossingsPerObject && checkAddPortalCollision(candidate, from, now, false, crossings);
                 ++i) {
                // Without a direction the step would leave the start unchanged and repeat the same
                // query, so one crossing is enough.
                if (direction.lengthSquared() == 0.0f)
                    break;
                from = crossings.back().position + direction * kStepPast;
            }
        }
    }

    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const PortalCollision& a, const PortalCollision& b) { return a.distance > b.distance; });
    // Callbacks may unregister sectors of later crossings: all are held.
    std::vector<std::unique_ptr<Hold<Sector>>> held;
    // Hold cannot be copied or moved, hence the unique_ptr. Entries match crossings by index, and
    // a null sector simply holds nothing.
    for (const PortalCollision& c : crossings)
        held.push_back(std::make_unique<Hold<Sector>>(c.sector));
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        const PortalCollision& c = crossings[i];
        Hold<Sector>& sector = *held[i];
        // Moving along the portal normal means leaving: direction (1, 0, 0) gives 1 with normal
        // (1, 0, 0), so the object left, and -1 with (-1, 0, 0), so it entered. A zero direction
        // gives 0 and counts as leaving.
        const bool leaves = direction.dot(c.normal) >= 0.0f;
        // The event lives for this iteration only, so handlers must not keep the pointer.
        PortalEvent event(leaves ? PETLeftSector : PETEnteredSector, object, c.sectorObject, c.portalId);
        if (leaves) {
            if (sector.ptr)
                sector.ptr->removeObject(object);
            passing.ptr->setSector(nullptr);
        } else {
            if (sector.ptr)
                sector.ptr->addObject(object);
            passing.ptr->setSector(c.sectorObject);
        }
        // Sent after the membership change, so handlers already see the new sector.
        broadcastEvent(&event);
        if (sector.ptr)
            sector.ptr->broadcastEvent(&event);
        passing.ptr->broadcastEvent(&event);
    }

    // A callback may have erased the record, so the old iterator cannot be used. The component
    // comparison also spots a new registration, whose own starting position must not be
    // overwritten.
    it = m_passing.find(object);
    if (it != m_passing.end() && it->second.component == passing.ptr)
        it->second.lastPosition = now;
}

} // namespace vorn::mox2::world
