/*
 * Keeps the registry of world objects and runs what has to walk over them: updates, deferred
 * destruction, timed messages, the grid maps, and the cullers that answer spatial queries. A tick
 * runs the handlers, then carries out the removals they asked for, drops cancelled messages,
 * destroys queued objects and last delivers the messages that fell due. Lists that may be in the
 * middle of a walk get a null in place of a gone object, so their loops test for null. Spatial
 * queries gather candidates from the cullers into shared scratch members and refine them by
 * predicate, bounding sphere and collision mesh, so one such query has to be finished before the
 * next begins.
 */
#include "engine/world/objects/ObjectManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/console/ConsoleObjects.h"
#include "core/strings/StringUtils.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/world/culling/QuadTreeCuller.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/ILodObject.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/WorldUtils.h"

namespace vorn::mox2::world {

IObjectManager* objectManager = nullptr;

namespace {

ICuller* createCuller(std::uint32_t classId)
{
    // The reference returned here belongs to the manager until releaseCuller gives it back. There
    // may be no culler of a kind, which is why the code below tests a culler before it calls it.
    return static_cast<ICuller*>(classManager->createInstance(classId, IID_ICuller, nullptr));
}

// Takes the pointer by reference and leaves it null, so a second call on the same member does
// nothing.
void releaseCuller(ICuller*& culler)
{
    if (culler)
        culler->release();
    culler = nullptr;
}

// Overwrites instead of erasing, so the list keeps its length and positions. A loop that is
// walking the list by index neither skips an entry nor runs past the end.
void nullEntries(ObjectVector& list, IObject* object)
{
    std::replace(list.begin(), list.end(), object, static_cast<IObject*>(nullptr));
}

} // namespace

ObjectManager::ObjectManager()
{
    m_staticCollisionCuller = createCuller(CID_BinTreeCuller);
    m_dynamicCollisionCuller = createCuller(CID_QuadTreeCuller);
    // Null when the quad tree culler is missing or is of another class. raycast then takes the
    // candidate list from the plain culler interface instead of visiting the tree.
    m_dynamicTree = dynamic_cast<QuadTreeCuller*>(m_dynamicCollisionCuller);
    m_staticNoCollisionCuller = createCuller(CID_BinTreeCuller);
    m_dynamicNoCollisionCuller = createCuller(CID_QuadTreeCuller);
    // These four only reserve room to spare the first growths. The lists may grow past it.
    m_pendingUpdateRemovals.reserve(64);
    m_gridRefresh.reserve(512);
    m_candidates.reserve(128);
    m_cancellations.reserve(128);
}

ObjectManager::~ObjectManager()
{
    // Comes before the cullers are released, because it still calls clear on them and the objects'
    // own teardown may call back into this manager.
    deleteAllRegisteredObjects();
    releaseCuller(m_staticCollisionCuller);
    releaseCuller(m_dynamicCollisionCuller);
    releaseCuller(m_staticNoCollisionCuller);
    releaseCuller(m_dynamicNoCollisionCuller);
    // Gives back the reference that setOverGrowthCuller took.
    releaseCuller(m_overGrowthCuller);
    // Objects made later must not reach a manager that is gone.
    if (Object::mObjectManagerImpl == this)
        Object::mObjectManagerImpl = nullptr;
}

IBase* ObjectManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<ObjectManager>::create(iid, outer);
}

IBase* ObjectManager::queryInterface(unsigned int iid) const
{
    // One pointer answers for all three ids, and no reference is added here.
    if (iid == IID_IBase || iid == IID_IObjectManager || iid == IID_IObjectManagerForImpl)
        return const_cast<ObjectManager*>(this);
    return nullptr;
}

// Id lists.

std::size_t ObjectIdList::lowerBound(std::uint32_t id) const
{
    // The entries are kept in ascending id order, which the binary search relies on. The result is
    // the first position whose id is not below the key: with ids 3, 7 and 9, key 7 gives 1, key 8
    // gives 2 and key 10 gives 3, the end of the list.
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                     [](const Entry& entry, std::uint32_t key) { return entry.first < key; });
    return static_cast<std::size_t>(at - m_entries.begin());
}

// Inserts, or replaces the object of an id already present, and keeps the ids ascending and
// unique.
void ObjectIdList::assign(std::uint32_t id, IObject* object)
{
    // New objects have the highest ids: almost every entry goes at the end.
    if (m_entries.empty() || m_entries.back().first < id) {
        m_entries.emplace_back(id, object);
        return;
    }
    // The last id is at least as high as this one here, so the position found lies inside the list
    // and can be read without a size test.
    const std::size_t at = lowerBound(id);
    if (m_entries[at].first == id)
        m_entries[at].second = object;
    else
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), Entry(id, object));
}

// Keeps the entry that is already there, where assign would replace its object.
void ObjectIdList::emplace(std::uint32_t id, IObject* object)
{
    if (!find(id))
        assign(id, object);
}

// The pointer leads into the vector and holds only until the next insertion or erasure. An entry
// whose object was nulled during an update pass is still found, so callers look at its object too.
ObjectIdList::Entry* ObjectIdList::find(std::uint32_t id)
{
    const std::size_t at = lowerBound(id);
    return at < m_entries.size() && m_entries[at].first == id ? &m_entries[at] : nullptr;
}

// An unknown id is ignored. The entries behind the erased one move down by one, which is why
// entries are not erased while an update pass walks the list.
void ObjectIdList::erase(std::uint32_t id)
{
    const std::size_t at = lowerBound(id);
    if (at < m_entries.size() && m_entries[at].first == id)
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
}

// Registry.

void ObjectManager::unregisterObject(IObject* object)
{
    // updateObjectsInGrid may be in the middle of this list, so the entry is nulled and skipped
    // there.
    nullEntries(m_gridRefresh, object);
    // Id and pointer both have to match: an entry under the same id that leads to another object
    // is left alone.
    auto registered = m_registered.find(object->m_id);
    if (registered != m_registered.end() && registered->second == object)
        m_registered.erase(registered);

    // A gone object must never be reached again: not by a running update
    // walk, the removals it queued, a destroy cycle or a timed message.
    ObjectIdList::Entry* updating = m_updateSet.find(object->m_id);
    if (updating && updating->second == object) {
        if (m_inUpdatePass) {
            // Erasing now would shift the entries under the running walk. The entry stays as a
            // null, and its id is noted for finishUpdatePass to erase.
            updating->second = nullptr;
            m_goneDuringPass.push_back(object->m_id);
        } else {
            m_updateSet.erase(object->m_id);
        }
    }
    nullEntries(m_pendingUpdateRemovals, object);
    nullEntries(m_destroyLists[0], object);
    nullEntries(m_destroyLists[1], object);
    forgetMessagesTo(object);
    if (m_activeObject == object)
        m_activeObject = nullptr;
    // The camera's template reference has to go along with the pointer.
    if (m_camera == object)
        forgetCamera();
}

void ObjectManager::deleteAllRegisteredObjects()
{
    m_flagObjects.clear();
    m_controlPoints.clear();
    // Objects already queued for destruction go first, so the copy below is made of those still
    // registered.
    destroyObjects();

    // Destroying objects can change m_registered, so the second loop runs over a copy. The first
    // loop takes each object off its parent, so that each is then destroyed as an object of its
    // own.
    ObjectIdMap all;
    for (const auto& [id, object] : m_registered) {
        if (object->m_parent)
            object->m_parent->removeChild(object);
        all.emplace(id, object);
    }
    for (const auto& [id, object] : all) {
        // An object may have taken another one with it.
        auto still = m_registered.find(id);
        // The copied pointer may lead to an object that is already gone. It is used only when the
        // registry still holds the same pointer under the same id.
        if (still != m_registered.end() && still->second == object)
            object->immediateDestroy();
    }

    m_names.clear();
    for (ICuller* culler : {m_staticCollisionCuller, m_dynamicCollisionCuller, m_staticNoCollisionCuller,
                            m_dynamicNoCollisionCuller})
        if (culler)
            culler->clear();
    m_collisionGrid.clear();
    m_dynamicCollisionGrid.clear();
    m_noCollisionGrid.clear();
    m_dynamicNoCollisionGrid.clear();
    m_updateSet.clear();
    m_goneDuringPass.clear();
    m_idCounter = 0;
    forgetCamera();
    m_activeObject = nullptr;
}

// Lets go of the camera without destroying it. The template member is emptied before release is
// called, so a call that comes back here during the release finds null and does not release twice.
void ObjectManager::forgetCamera()
{
    m_camera = nullptr;
    if (IObjectTemplate* held = std::exchange(m_cameraTemplate, nullptr))
        held->release();
}

// Makes the camera at the first call and returns the same one until forgetCamera. Null means that
// the template manager, the template or the object could not be had, and a later call tries again.
IObject* ObjectManager::getCamera()
{
    if (m_camera)
        return m_camera;
    if (!objectTemplateManager)
        return nullptr;
    static const std::string kCameraTemplate = "ObjectManagerCamera";
    // After the world was unloaded the template is still registered: use it.
    IObjectTemplate* cameraTemplate = objectTemplateManager->getTemplate(
        kCameraTemplate, objectTemplateManager->getClassIDFromTemplateClassName("Camera"));
    if (cameraTemplate) {
        // The registered template is only borrowed, so a reference is added. Both branches then
        // hold exactly one, which forgetCamera releases later.
        cameraTemplate->addRef();
    } else {
        // The creation's reference becomes the camera's.
        cameraTemplate = objectTemplateManager->createTemplate("Camera", kCameraTemplate);
        if (!cameraTemplate)
            return nullptr;
    }
    IObject* camera = cameraTemplate->createObject();
    if (!camera) {
        // Without a camera nothing would remember the template, so its reference is given back at
        // once.
        cameraTemplate->release();
        return nullptr;
    }
    // Both members are set before init runs, so a getCamera call made from within it returns this
    // camera instead of creating a second one.
    m_camera = camera;
    m_cameraTemplate = cameraTemplate;
    camera->updateFlags(0, OF_IN_GRID);
    camera->init();
    camera->setName("Camera");
    return camera;
}

// Hands out the shared scratch list, emptied. intersectLine and intersectLineWithSpheres clear the
// same list, so its contents last only until the next call of one of them or of this method.
ObjectVector& ObjectManager::getObjectTempVector()
{
    m_scratch.clear();
    return m_scratch;
}

// Only queues the object; destroyObjects does the work later. Its messages are marked now, so
// destroyMessages can drop them before the next delivery.
void ObjectManager::destroyObject(IObject* object)
{
    m_destroyLists[m_currentDestroyList].push_back(object);
    removeAllMessagesToRec(object);
}

// Works through the two queues in turn until the current one is empty. If list 0 holds A and B,
// and destroying A queues C, then C lands in list 1. List 0 is finished and cleared, list 1 is
// taken next, and the loop ends when it finds list 0 empty.
void ObjectManager::destroyObjects()
{
    for (;;) {
        ObjectVector& taken = m_destroyLists[m_currentDestroyList];
        if (taken.empty())
            return;
        // Switched before the walk, so that destroyObject calls made during it append to the other
        // list and the one being walked does not grow.
        m_currentDestroyList = (m_currentDestroyList + 1) % 2;
        // Entries of objects that went meanwhile are null.
        for (std::size_t i = 0; i < taken.size(); ++i) {
            // Read afresh at each step, since unregisterObject may have nulled an entry further on
            // while an earlier object was destroyed. This also covers an object that was queued
            // twice.
            IObject* object = taken[i];
            if (!object)
                continue;
            if (object == m_activeObject)
                m_activeObject = nullptr;
            object->immediateDestroy();
        }
        taken.clear();
    }
}

// Names.

void ObjectManager::addObjectToNameHash(IObject* object)
{
    m_names.add(object->getName(), object);
}

void ObjectManager::removeObjectFromNameHash(IObject* object)
{
    // Only the entry that leads to this object: a refused name stays with
    // the object that holds it.
    const std::string& name = object->getName();
    if (IObject** entry = m_names.lookup(name); entry && *entry == object)
        m_names.remove(name);
}

IObject* ObjectManager::getObjectFromNameHash(const std::string& name)
{
    IObject* object = nullptr;
    m_names.get(name, object);
    return object;
}

// Updates.

void ObjectManager::removeObjectFromUpdate(IObject* object)
{
    // During a pass the removal is only queued, as erasing would shift the entries being walked.
    // finishUpdatePass repeats the call after the pass.
    if (m_inUpdatePass) {
        m_pendingUpdateRemovals.push_back(object);
        return;
    }
    const ObjectIdList::Entry* it = m_updateSet.find(object->m_id);
    // An entry that was nulled for a gone object may be erased too, but not one that another
    // object holds under this id.
    if (it && (it->second == object || !it->second))
        m_updateSet.erase(object->m_id);
}

// Calls visit for each entry that still has an object, while ahead receives the entries and the
// current position and can look at what comes next.
template <typename Visit, typename Ahead>
void ObjectManager::walkUpdateSet(Visit&& visit, Ahead&& ahead)
{
    // This is a plain flag and not a counter, so passes must not nest: a walk started by a handler
    // would switch it off while the outer walk still runs. Callers run finishUpdatePass afterwards
    // to carry out what was put off.
    m_inUpdatePass = true;
    // The handlers may add entries; removals wait for the pass end.
    m_updateSet.walk(
        [&](IObject* object) {
            if (object)
                visit(object);
        },
        ahead);
    m_inUpdatePass = false;
}

template <typename Visit>
void ObjectManager::walkUpdateSet(Visit&& visit)
{
    walkUpdateSet(visit, [](const std::vector<ObjectIdList::Entry>&, std::size_t) {});
}

// Must run with m_inUpdatePass off. Otherwise removeObjectFromUpdate would append to the very list
// the second loop walks, and that loop would not end.
void ObjectManager::finishUpdatePass()
{
    for (std::uint32_t id : m_goneDuringPass) {
        const ObjectIdList::Entry* it = m_updateSet.find(id);
        // An id whose entry has received an object again since it was nulled is kept.
        if (it && !it->second)
            m_updateSet.erase(id);
    }
    m_goneDuringPass.clear();
    for (std::size_t i = 0; i < m_pendingUpdateRemovals.size(); ++i) {
        IObject* object = m_pendingUpdateRemovals[i];
        // The flag is tested now and not when the removal was asked for: an object that lost
        // OF_HAS_UPDATE and got it back during the same pass stays in the set.
        if (object && !(object->m_flags & OF_HAS_UPDATE))
            removeObjectFromUpdate(object);
    }
    m_pendingUpdateRemovals.clear();
}

// Calls handleUpdate on enabled objects of the given frequency type. The steps after the walk,
// from pending removals to timed messages, run at each call, whatever the type.
void ObjectManager::updateObjects(float dt, UpdateFreqencyType type, unsigned int frameFlags)
{
    // Tells the next handleFrameUpdates that the objects were just touched and need no
    // prefetching.
    m_updatedSinceFrameUpdates = true;
    walkUpdateSet([&](IObject* object) {
        if (!(object->m_flags & OF_DISABLED) && object->getUpdateFrequencyType() == type)
            object->handleUpdate(dt, frameFlags);
    });
    finishUpdatePass();
    // Cancelled messages are dropped before checkMessages can deliver them. Delivery comes last,
    // after destroyObjects, so objects that a message handler queues for destruction wait until
    // the next call.
    destroyMessages();
    destroyObjects();
    checkMessages(dt);
}

namespace {

bool takesFrameUpdate(const IObject* object)
{
    return (object->m_flags & OF_FRAME_UPDATE) && !(object->m_flags & OF_DISABLED);
}

// How far ahead of the visit the walk of a frame without a tick asks for an
// object's memory: its first lines (the flags), then the frame update's steps.
constexpr std::size_t kHeadAhead = 8;
constexpr std::size_t kStepsAhead = 3;

} // namespace

// Both branches visit the same objects in the same order and differ only in the prefetching.
// Disabled objects and those without OF_FRAME_UPDATE are passed over.
void ObjectManager::handleFrameUpdates(float dt)
{
    auto visit = [&](IObject* object) {
        if (takesFrameUpdate(object))
            object->handleFrameUpdate(dt);
    };
    if (m_updatedSinceFrameUpdates) {
        // Right after a tick the objects are in the caches.
        walkUpdateSet(visit);
    } else {
        // A frame without a tick comes after the pacing's sleep, its objects
        // mostly out of the caches: each object's memory is asked for ahead
        // of its visit, a step a visit, so that the waits overlap the visits
        // before instead of following one another.
        walkUpdateSet(visit, [](const std::vector<ObjectIdList::Entry>& entries, std::size_t i) {
            const std::size_t count = entries.size();
            // Only the pointer in the entry is read here, not the object, so the look-ahead does
            // not itself wait for memory. The flags asked for now are first read by the loop below
            // five visits later, when the object is three ahead.
            if (i + kHeadAhead < count)
                if (const IObject* far = entries[i + kHeadAhead].second) {
                    __builtin_prefetch(far);
                    __builtin_prefetch(&far->m_flags);
                }
            // Each object gets its steps in order as the walk approaches: step 0 when it is three
            // entries ahead, step 1 at two and step 2 at one. Near the end of the list the
            // positions past it are skipped.
            for (std::size_t ahead = kStepsAhead; ahead > 0; --ahead)
                if (i + ahead < count)
                    if (const IObject* near = entries[i + ahead].second; near && takesFrameUpdate(near))
                        near->prefetchFrameUpdate(static_cast<int>(kStepsAhead - ahead));
        });
    }
    // Stays off until the next updateObjects, so further frames before a tick take the prefetching
    // branch.
    m_updatedSinceFrameUpdates = false;
    finishUpdatePass();
}

// Game lists.

unsigned int ObjectManager::addControlPoint(IObject* object)
{
    m_controlPoints.push_back(object);
    return object->m_id;
}

// An object that is not in the list is ignored, and the others keep their order.
void ObjectManager::removeControlPoint(IObject* object)
{
    auto it = std::find(m_controlPoints.begin(), m_controlPoints.end(), object);
    if (it != m_controlPoints.end())
        m_controlPoints.erase(it);
}

void ObjectManager::removeFlag(IObject* object)
{
    auto it = std::find(m_flagObjects.begin(), m_flagObjects.end(), object);
    if (it != m_flagObjects.end())
        m_flagObjects.erase(it);
}

int ObjectManager::addObjectSpawner(IObject* object)
{
    // An id already present keeps its object, so adding the same one twice leaves the count alone.
    // The result is the count less one, 0 for the first spawner, while getObjectSpawner looks up
    // by object id.
    m_objectSpawners.emplace(object->m_id, object);
    return static_cast<int>(m_objectSpawners.size()) - 1;
}

int ObjectManager::addSupplyDepot(IObject* object)
{
    m_supplyDepots.emplace(object->m_id, object);
    return static_cast<int>(m_supplyDepots.size()) - 1;
}

IObject* ObjectManager::getObjectSpawner(int key) const
{
    auto it = m_objectSpawners.find(static_cast<std::uint32_t>(key));
    return it == m_objectSpawners.end() ? nullptr : it->second;
}

// Timed messages.

void ObjectManager::postMessage(IObject* target, TemplateMessage kind, float delay)
{
    // Nothing is queued for an object already marked as destroyed.
    if (target->isObjectDestroyed())
        return;
    // The delay is turned into a time on the message clock, which only checkMessages moves.
    const float due = m_messageClock + delay;
    // Before the first message due later, which is after the last one due
    // at the same time or earlier: searched from the back, where most new
    // messages belong.
    auto it = m_messages.end();
    while (it != m_messages.begin() && std::prev(it)->dueTime > due)
        --it;
    // With messages due at 1, 2, 2 and 5, a new one due at 2 is placed before the 5. The list
    // stays sorted, and messages due at the same time are delivered in the order they were posted.
    m_messages.insert(it, Message{due, target, kind});
}

// Looks at the target alone. Messages marked for cancellation still count until destroyMessages
// drops them.
bool ObjectManager::checkForMessage(IObject* target, TemplateMessage)
{
    return std::any_of(m_messages.begin(), m_messages.end(), [&](const Message& m) { return m.target == target; });
}

void ObjectManager::markForCancellation(IObject* object)
{
    // The marks are kept free of duplicates, so destroyMessages walks the message list once for
    // each object.
    if (std::find(m_cancellations.begin(), m_cancellations.end(), object) == m_cancellations.end())
        m_cancellations.push_back(object);
}

// Only marks the object. The mark takes effect at the next destroyMessages and then covers
// whatever is queued for the object, including messages posted in between.
void ObjectManager::removeAllMessagesTo(IObject* object)
{
    if (m_messages.empty()) {
        // Without messages the marks have nothing to act on. Left in place, they would cancel
        // messages posted later.
        m_cancellations.clear();
        return;
    }
    markForCancellation(object);
}

void ObjectManager::removeAllMessagesToRec(IObject* object)
{
    if (m_messages.empty()) {
        m_cancellations.clear();
        return;
    }
    if (object->m_firstChild)
        removeAllMessagesToRec(object->m_firstChild);
    if (object->m_nextSibling)
        removeAllMessagesToRec(object->m_nextSibling);
    markForCancellation(object);
}

// Drops the messages at once, where removeAllMessagesTo leaves that to destroyMessages.
void ObjectManager::destroyMessagesTo(IObject* object)
{
    if (m_messages.empty()) {
        m_cancellations.clear();
        return;
    }
    m_messages.remove_if([&](const Message& m) { return m.target == object; });
}

void ObjectManager::forgetMessagesTo(IObject* object)
{
    m_messages.remove_if([&](const Message& m) { return m.target == object; });
    // A later object at the same address must not lose its messages.
    m_cancellations.erase(std::remove(m_cancellations.begin(), m_cancellations.end(), object),
                          m_cancellations.end());
}

void ObjectManager::destroyMessages()
{
    if (m_cancellations.empty())
        return;
    if (!m_messages.empty()) {
        for (IObject* object : m_cancellations)
            m_messages.remove_if([&](const Message& m) { return m.target == object; });
    }
    m_cancellations.clear();
}

// Moves the clock and delivers from the front as long as messages are due. The list is sorted by
// due time, so the first one due later ends the loop.
void ObjectManager::checkMessages(float dt)
{
    m_messageClock += dt;
    while (!m_messages.empty() && m_messages.front().dueTime <= m_messageClock) {
        // Copied and taken off the list before the handler runs, because the handler may post or
        // drop messages. One posted with no delay is due at once and is delivered in this same
        // loop, so a handler that keeps posting to itself needs a positive delay.
        const Message message = m_messages.front();
        m_messages.pop_front();
        message.target->handleMessage(message.kind, nullptr);
    }
}

// Grid maintenance. The grid maps are kept here; the cullers, when their
// classes exist, hold the root objects for the spatial queries.

void ObjectManager::initGrid(const Vec2& min, const Vec2& max, int, const Vec3&)
{
    // The finite test comes first, so not-a-number and infinite corners are refused. A refusal
    // happens before anything is stored, and the earlier extent stays in force.
    const auto fits = [](float low, float high) {
        return std::isfinite(low) && std::isfinite(high) &&
               std::fabs(static_cast<double>(high) - static_cast<double>(low)) <= kMostGridSide;
    };
    if (!fits(min.x, max.x) || !fits(min.y, max.y)) {
        consoleWarning(formatString("Object.initGrid %g/%g %g/%g refused: the corners are numbers and each "
                                    "side lies in 0 to %d",
                                    static_cast<double>(min.x), static_cast<double>(min.y),
                                    static_cast<double>(max.x), static_cast<double>(max.y), kMostGridSide));
        return;
    }
    // The corners may come in either order, so the stored extent is sorted for each axis.
    m_gridMin = Vec2(std::min(min.x, max.x), std::min(min.y, max.y));
    m_gridMax = Vec2(std::max(min.x, max.x), std::max(min.y, max.y));
    m_hasGridExtent = true;
    const Vec3 size(max.x - min.x, 0.0f, max.y - min.y);
    const Vec3 centre(min.x + size.x / 2.0f, 0.0f, min.y + size.z / 2.0f);
    // The second component of the corners is the world's z. For corners -1024/-1024 and 1024/1024
    // the size is 2048 by 2048 and the centre is the origin. The half diagonal is about 1448.2,
    // and the addition is capped at 1000, so reach is about 2448.2, while the culler's second
    // argument is 512.
    const float reach = std::sqrt(size.x * size.x + size.z * size.z) / 2.0f + std::min(size.x / 2.0f, 1000.0f);
    if (m_dynamicCollisionCuller)
        m_dynamicCollisionCuller->initQuadTree(centre, size.x * 0.25f, 32.0f, reach);
    if (m_dynamicNoCollisionCuller)
        m_dynamicNoCollisionCuller->initQuadTree(centre, size.x * 0.25f, 32.0f, reach);
}

// The two outputs are left untouched when no extent has been set.
bool ObjectManager::getGridExtent(Vec2& min, Vec2& max) const
{
    if (!m_hasGridExtent)
        return false;
    min = m_gridMin;
    max = m_gridMax;
    return true;
}

void ObjectManager::addObjectToGrid(IObject* object)
{
    // OF_HAS_COLLISION picks the pair of maps, and a dynamic object is entered in both maps of its
    // pair. The smaller dynamic map is what updateObjectsInGrid walks on each call.
    const bool dynamic = (object->m_flags & OF_DYNAMIC) != 0;
    if (object->m_flags & OF_HAS_COLLISION) {
        m_collisionGrid.emplace(object->m_id, object);
        if (dynamic)
            m_dynamicCollisionGrid.emplace(object->m_id, object);
    } else {
        m_noCollisionGrid.emplace(object->m_id, object);
        if (dynamic)
            m_dynamicNoCollisionGrid.emplace(object->m_id, object);
    }
}

void ObjectManager::removeObjectFromGrid(IObject* object)
{
    // Done while the flags are unchanged, since cullerOf picks the culler by them.
    removeObjectFromCuller(object);
    const bool dynamic = (object->m_flags & OF_DYNAMIC) != 0;
    // The maps are found again from the flags the object has now. They must be those it was added
    // with, so an object has to leave the grid before its collision or dynamic flag changes, or
    // its entry stays behind.
    if (object->m_flags & OF_HAS_COLLISION) {
        m_collisionGrid.erase(object->m_id);
        if (dynamic)
            m_dynamicCollisionGrid.erase(object->m_id);
    } else {
        m_noCollisionGrid.erase(object->m_id);
        if (dynamic)
            m_dynamicNoCollisionGrid.erase(object->m_id);
    }
}

IObject* ObjectManager::getObjectFromGrid(unsigned int id)
{
    auto it = m_collisionGrid.find(id);
    return it == m_collisionGrid.end() ? nullptr : it->second;
}

IObject* ObjectManager::getObjectFromNoCollisionGrid(unsigned int id)
{
    auto it = m_noCollisionGrid.find(id);
    return it == m_noCollisionGrid.end() ? nullptr : it->second;
}

// Goes by OF_IN_QUAD_TREE and not by OF_DYNAMIC, because a static object added after the grid was
// built sits in a quad tree too.
ICuller* ObjectManager::cullerOf(const IObject* object) const
{
    const bool quadTree = (object->m_flags & OF_IN_QUAD_TREE) != 0;
    if (object->m_flags & OF_HAS_COLLISION)
        return quadTree ? m_dynamicCollisionCuller : m_staticCollisionCuller;
    return quadTree ? m_dynamicNoCollisionCuller : m_staticNoCollisionCuller;
}

void ObjectManager::addObjectToCuller(IObject* object)
{
    const bool collision = (object->m_flags & OF_HAS_COLLISION) != 0;
    // The static cullers take entries only until the first updateObjectsInGrid is done. After that
    // each new object goes to a quad tree, whether it is dynamic or not.
    const bool quadTree = m_gridBuilt || (object->m_flags & OF_DYNAMIC);
    ICuller* culler = collision ? (quadTree ? m_dynamicCollisionCuller : m_staticCollisionCuller)
                                : (quadTree ? m_dynamicNoCollisionCuller : m_staticNoCollisionCuller);
    if (!culler)
        return; // no culler of that kind: the object stays out of the spatial index
    // Records which kind of culler was chosen, so that cullerOf finds the same one for later
    // updates and the removal.
    object->updateFlags(quadTree ? OF_IN_QUAD_TREE : 0u, quadTree ? 0u : OF_IN_QUAD_TREE);
    if (!quadTree && object->m_geometry) {
        auto* scaleable = static_cast<geom::IScaleable*>(object->m_geometry->queryInterface(geom::IID_IScaleable));
        if (scaleable) {
            const Vec3& scale = scaleable->getScale();
            // Scaled geometry gets its bounding radius marked as stale. This has to precede the
            // test of the cull parameters below, so that the sphere entered is based on the
            // renewed radius.
            if (scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f)
                object->updateFlags(OF_BOUNDING_RADIUS_STALE, 0);
        }
    }
    // The cull sphere is refreshed only on demand. Without this the culler would be given the
    // centre and radius from before the last change.
    if (object->m_flags & OF_CULL_PARAMS_STALE)
        object->updateCullParams();
    // The handle is a field of Object and not of the interface, so objects passed here must be of
    // that class. The entry id is the IObject pointer itself, which asObject casts back.
    static_cast<Object*>(object)->m_cullerHandle =
        culler->createObject(object->m_cullCenter, object->m_cullRadius, reinterpret_cast<CullerEntryId>(object));
}

void ObjectManager::updateObjectInCuller(IObject* object)
{
    ICuller* culler = cullerOf(object);
    if (!culler)
        return;
    if (object->m_flags & OF_CULL_PARAMS_STALE)
        object->updateCullParams();
    auto* held = static_cast<Object*>(object);
    // The culler may answer with a new handle, and the old one must then be replaced, since the
    // next update or removal goes by it.
    const CullerHandle handle = culler->updateObject(held->m_cullerHandle, object->m_cullCenter, object->m_cullRadius);
    if (handle != CULLER_KEEP_HANDLE)
        held->m_cullerHandle = handle;
}

void ObjectManager::removeObjectFromCuller(IObject* object)
{
    auto* held = static_cast<Object*>(object);
    // An object that no culler holds is left alone, so a second removal does nothing.
    if (held->m_cullerHandle == CULLER_NO_HANDLE)
        return;
    // Must come before the flag is cleared: cullerOf reads OF_IN_QUAD_TREE and would otherwise
    // name the static culler for an entry in the quad tree.
    if (ICuller* culler = cullerOf(object))
        culler->destroyObject(held->m_cullerHandle);
    object->updateFlags(0, OF_IN_QUAD_TREE);
    held->m_cullerHandle = CULLER_NO_HANDLE;
}

namespace {

// Does nothing without an AI main object, or for an object that has no AI component.
void notifyAI(IObject* object)
{
    if (!objectAIMain)
        return;
    if (auto* ai = static_cast<qz::ai::IAIObject*>(object->queryComponent(qz::ai::IID_IAIObject, qz::ai::IID_IAIObject)))
        objectAIMain->updateAIObject(ai);
}

} // namespace

// Brings the cullers in line with the objects in two rounds: first the objects queued for a
// refresh, then the dynamic objects in the grid maps. Queries see an added or moved object at its
// new place only after this has run.
void ObjectManager::updateObjectsInGrid()
{
    // Walks by index and reads the size each time, so entries appended or nulled while the loop
    // runs are handled.
    for (std::size_t i = 0; i < m_gridRefresh.size(); ++i) {
        IObject* object = m_gridRefresh[i];
        if (!object)
            continue; // unregistered since
        // Read before the two movement bits are cleared, because the decision below needs to know
        // whether they were set.
        const std::uint32_t flags = object->m_flags;
        object->updateFlags(0, OF_CHILD_MOVED | OF_GRID_POSITION_STALE);
        const bool held = static_cast<Object*>(object)->m_cullerHandle != CULLER_NO_HANDLE;
        // Only enabled root objects in the grid belong in a culler. Children are reached through
        // their root when a query expands its results.
        if ((flags & OF_IN_GRID) && (flags & OF_ROOT) && !(flags & OF_DISABLED)) {
            if (!held) {
                addObjectToCuller(object);
                notifyAI(object);
            } else if (flags & (OF_CHILD_MOVED | OF_GRID_POSITION_STALE)) {
                updateObjectInCuller(object);
                notifyAI(object);
            }
        } else if (held) {
            removeObjectFromCuller(object);
        }
    }
    // The first round has filled the static cullers, and later additions go to the quad trees. The
    // collision tree is therefore optimized once, after its entries are in.
    if (!m_gridBuilt) {
        m_gridBuilt = true;
        if (m_staticCollisionCuller)
            m_staticCollisionCuller->optimize();
    }
    m_gridRefresh.clear();

    for (ObjectIdList* grid : {&m_dynamicCollisionGrid, &m_dynamicNoCollisionGrid}) {
        grid->walk([&](IObject* object) {
            const bool held = static_cast<Object*>(object)->m_cullerHandle != CULLER_NO_HANDLE;
            const std::uint32_t flags = object->m_flags;
            if (!(flags & OF_DISABLED) && (flags & OF_ROOT)) {
                // A visible dynamic object is updated at each call whether it moved or not, an
                // invisible one only when it or a child moved.
                if (flags & (OF_VISIBLE | OF_CHILD_MOVED | OF_GRID_POSITION_STALE)) {
                    if (held)
                        updateObjectInCuller(object);
                    else
                        addObjectToCuller(object);
                    // Only the colliding objects are the AI's to know of.
                    if (grid == &m_dynamicCollisionGrid)
                        notifyAI(object);
                }
            } else if (held) {
                // An object that was disabled or attached to a parent since it was entered has to
                // leave the culler.
                removeObjectFromCuller(object);
            }
        });
    }
}

// Spatial queries answer from the cullers and the vegetation's culler.

namespace {

IObject* asObject(CullerEntryId id)
{
    return reinterpret_cast<IObject*>(id);
}

// A predicator with OF_ROOT asks for the cullers' results as they are.
bool wantsCullerResults(const ObjectPredicator* predicator)
{
    return predicator && (predicator->getFlags() & OF_ROOT);
}

geom::IVectorCollider* colliderOf(IBase* thing)
{
    return thing ? static_cast<geom::IVectorCollider*>(thing->queryInterface(geom::IID_IVectorCollider)) : nullptr;
}

} // namespace

// Solves t*t + b*t + c = 0 for the points where the line crosses the sphere, so unit must have
// length one. With the centre 10 ahead, radius 2 and length 9, b is -20 and disc is 400 - 384 =
// 16, which puts the crossings at 8 and 12. The far one is cut to 9, so the entry lies 8 along the
// line and the piece is 1 long.
bool clipToBoundingSphere(const IObject* object, const Vec3& start, const Vec3& unit, float length, SpherePiece& out)
{
    const Vec3 w = start - object->getAbsolutePosition();
    const float r = object->getBoundingRadius();
    const float b = 2.0f * w.dot(unit);
    const float disc = b * b - 4.0f * (w.lengthSquared() - r * r);
    // A line that only touches the sphere counts as a miss.
    if (disc <= 0.0f)
        return false;
    const float root = std::sqrt(disc);
    float tFar = (root - b) / 2.0f;
    float tNear = (-b - root) / 2.0f;
    // Refuses a sphere wholly behind the start or beyond the end. Written as a negation, it also
    // refuses values that are not a number.
    if (!(tFar > 0.0f && tNear < length))
        return false;
    tNear = std::max(tNear, 0.0f);
    tFar = std::min(tFar, length);
    if (tNear == tFar)
        return false;
    // When the start lies inside the sphere, the piece begins exactly there, without rounding.
    out.entry = tNear > 0.0f ? start + unit * tNear : start;
    out.piece = (start + unit * tFar) - out.entry;
    return true;
}

// The new reference is taken before the old one is released. Setting the same culler again would
// otherwise let its last reference go in between. Null switches the vegetation's culler off.
void ObjectManager::setOverGrowthCuller(ICuller* culler)
{
    if (culler)
        culler->addRef();
    ICuller* old = m_overGrowthCuller;
    m_overGrowthCuller = culler;
    if (old)
        old->release();
}

void ObjectManager::appendIds(ObjectVector& out) const
{
    for (CullerEntryId id : m_ids)
        out.push_back(asObject(id));
}

void ObjectManager::getAllObjectsFromGrid(ObjectVector& out)
{
    // Adds to what out already holds. The children come without a predicator, and objects in the
    // no-collision maps are not included.
    for (const auto& [id, object] : m_collisionGrid) {
        out.push_back(object);
        addChildObjects(object->m_firstChild, out, nullptr);
    }
    if (m_overGrowthCuller) {
        m_ids.clear();
        m_overGrowthCuller->getAllObjects(m_ids);
        appendIds(out);
    }
}

// Collects the collision cullers' entries within the sphere and adds the objects' children, unless
// the predicator asks for the entries as they are. The append flag only picks the cullers' own
// call; emptying out is up to the caller.
void ObjectManager::gatherSphere(const Vec3& centre, float radius, ObjectVector& out, ObjectPredicator* predicator,
                                 bool append)
{
    m_ids.clear();
    for (ICuller* culler : {m_staticCollisionCuller, m_dynamicCollisionCuller, m_overGrowthCuller}) {
        if (!culler)
            continue;
        if (append)
            culler->appendGetObjects(centre, radius, m_ids, predicator);
        else
            culler->getObjects(centre, radius, m_ids, predicator);
    }
    appendIds(out);
    if (wantsCullerResults(predicator))
        return;
    // Only the entries present now; the children appended are not expanded again.
    const std::size_t found = out.size();
    for (std::size_t i = 0; i < found; ++i) {
        // Read by index because addChildObjects appends to out, which may move its storage.
        IObject* object = out[i];
        if ((object->m_flags & OF_HAS_CHILDREN) && object->m_firstChild)
            addChildObjects(object->m_firstChild, out, predicator);
    }
}

void ObjectManager::getObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out,
                                       ObjectPredicator* predicator)
{
    out.clear();
    gatherSphere(centre, radius, out, predicator, false);
}

void ObjectManager::appendGetObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out,
                                             ObjectPredicator* predicator)
{
    gatherSphere(centre, radius, out, predicator, true);
}

void ObjectManager::clearGetObjectsFromGrid()
{
    if (m_dynamicCollisionCuller)
        m_dynamicCollisionCuller->clearGetObjects();
}

void ObjectManager::getObjectsFromGridInternal(bool collision, const Frustum& frustum, ObjectVector& out,
                                               ObjectPredicator* predicator, bool exact, float)
{
    // Kept between calls: one query at a time, main thread only.
    static std::vector<CullerEntryId> objectVec;
    // Entries that the frustum may cut are gathered apart. They are taken over unchecked when
    // exact is false and tested one by one otherwise, while the entries in objectVec are accepted
    // as they are.
    static std::vector<CullerEntryId> notCompletelyInsideObjects;
    objectVec.clear();
    notCompletelyInsideObjects.clear();
    const auto cullers = collision
                             ? std::vector<ICuller*>{m_staticCollisionCuller, m_dynamicCollisionCuller,
                                                     m_overGrowthCuller}
                             : std::vector<ICuller*>{m_staticNoCollisionCuller, m_dynamicNoCollisionCuller};
    for (ICuller* culler : cullers)
        if (culler)
            culler->getObjects(frustum, objectVec, notCompletelyInsideObjects, predicator);

    for (CullerEntryId id : notCompletelyInsideObjects) {
        IObject* object = asObject(id);
        if (!exact) {
            objectVec.push_back(id);
            continue;
        }
        if (object->m_flags & OF_CULL_PARAMS_STALE)
            object->updateCullParams();
        bool centreInside = false;
        // The sphere test is the cheap one and comes first. It needs current cull parameters,
        // which is why stale ones were just renewed.
        if (!insideFrustum(frustum, object->m_cullCenter, object->m_cullRadius, centreInside))
            continue;
        // The box test decides only for geometry without children, as the box covers the object's
        // own geometry and a child may reach out of it. For the others the sphere test is enough.
        if (!object->m_geometry || object->m_firstChild ||
            object->m_geometry->getBoundingBox().inside(&frustum, &object->getAbsoluteTransformation(), 5))
            objectVec.push_back(id);
    }

    out.clear();
    if (wantsCullerResults(predicator)) {
        for (CullerEntryId id : objectVec)
            out.push_back(asObject(id));
        return;
    }
    // Effect bundles beyond their template's view distance are left out.
    const Vec3 viewPosition = frustum.getTransformation().getPosition();
    for (CullerEntryId id : objectVec) {
        IObject* object = asObject(id);
        float distance = 0.0f;
        if (effectServices && object->m_template &&
            effectServices->getEffectBundleDistance(object->m_template, distance) &&
            (object->getAbsolutePosition() - viewPosition).lengthSquared() > distance * distance)
            continue;
        // A bundle left out above takes its children with it, since they are added only after this
        // point.
        out.push_back(object);
        if (object->m_flags & OF_HAS_CHILDREN)
            addChildObjects(object->m_firstChild, out, predicator);
    }
}

void ObjectManager::getObjectsFromGrid(const Frustum& frustum, ObjectVector& out, ObjectPredicator* predicator,
                                       bool exact, float distance)
{
    getObjectsFromGridInternal(true, frustum, out, predicator, exact, distance);
}

void ObjectManager::getNoCollisionObjectsFromGrid(const Frustum& frustum, ObjectVector& out,
                                                  ObjectPredicator* predicator, bool exact, float distance)
{
    getObjectsFromGridInternal(false, frustum, out, predicator, exact, distance);
}

// Refills m_candidates with pairs of a sort key and an object, in the order static, dynamic,
// vegetation. The list is not sorted here; callers that want the nearest first do it themselves.
void ObjectManager::gatherSegment(const Vec3& start, const Vec3& delta, bool includeDynamic, bool includeVegetation)
{
    m_candidates.clear();
    if (m_staticCollisionCuller)
        m_staticCollisionCuller->getObjects(start, delta, m_candidates);
    if (includeDynamic && m_dynamicCollisionCuller)
        m_dynamicCollisionCuller->getObjects(start, delta, m_candidates);
    if (includeVegetation && m_overGrowthCuller)
        m_overGrowthCuller->getObjects(start, delta, m_candidates);
}

namespace {

void sortByDistance(std::vector<std::pair<float, IObject*>>& candidates)
{
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

} // namespace

// Without exact, returns each accepted object that has geometry, the smallest key first. With
// exact, the objects are tried in that order and out holds at most one, the first whose mesh the
// segment hits.
void ObjectManager::getObjectsFromGrid(const Vec3& start, const Vec3& delta, ObjectVector& out,
                                       ObjectPredicator* predicator, bool exact)
{
    gatherSegment(start, delta, true, true);
    sortByDistance(m_candidates);
    out.clear();
    out.reserve(m_candidates.size());
    for (const auto& [distance, object] : m_candidates) {
        if (predicator && !predicator->predicate(object))
            continue;
        geom::IGeometry* geometry = getGeometry(object);
        if (!geometry)
            continue;
        if (!exact) {
            out.push_back(object);
            continue;
        }
        geom::IVectorCollider* collider = colliderOf(geometry);
        Vec3 normal, point;
        float normalDot = 0.0f, endDistance = 0.0f, hitDistance = 0.0f;
        if (collider && collider->getDistanceToGeometry(false, object->getAbsoluteTransformation(), start, delta,
                                                        normal, point, normalDot, endDistance, hitDistance,
                                                        nullptr)) {
            out.push_back(object);
            break;
        }
    }
    m_candidates.clear();
}

// Line intersection and ray casts.

bool ObjectManager::lineHitsObject(IObject* object, ObjectPredicator* predicator, const Vec3& start,
                                   const Vec3& unit, float length, Vec3& point, Vec3& normal) const
{
    // The predicator is asked without a null test, so intersectLine turns a null one away
    // beforehand.
    if (!predicator->predicate(object))
        return false;
    geom::IVectorCollider* collider = colliderOf(getGeometry(object));
    if (!collider)
        return false;
    SpherePiece clip;
    if (!clipToBoundingSphere(object, start, unit, length, clip))
        return false;
    // Steps shorter than 2 units: the first hitting step gives a near hit.
    const float pieceLength = std::min(clip.piece.length(), 1.0e6f);
    // A piece 7.5 long gives 7 / 2 + 1 = 4 steps of 1.875 each. There is at least one step, and
    // the cap on the length keeps the conversion to int in range and the count at 500001 or less.
    const int steps = static_cast<int>(std::floor(pieceLength)) / 2 + 1;
    const Vec3 step = clip.piece * (1.0f / static_cast<float>(steps));
    const Mat4& transformation = object->getAbsoluteTransformation();
    Vec3 at = clip.entry;
    for (int k = 0; k < steps; ++k, at = at + step) {
        float normalDot = 0.0f, endDistance = 0.0f, hitDistance = 0.0f;
        if (collider->getDistanceToGeometry(false, transformation, at, step, normal, point, normalDot, endDistance,
                                            hitDistance, nullptr))
            return true;
    }
    return false;
}

// Finds the nearest hit among the candidates and their children. The outputs are left as they were
// when the method returns before candidates are found, and the point and normal are written only
// for a hit.
bool ObjectManager::intersectLine(IObject*& hitObject, Vec3& hitPoint, Vec3& hitNormal, int&, const Vec3& start,
                                  const Vec3& delta, ObjectPredicator* predicator, bool includeDynamic,
                                  bool includeVegetation)
{
    if (!predicator)
        return false;
    const float length = delta.length();
    // A segment without length has no direction, and the division below would not give a usable
    // one.
    if (length == 0.0f)
        return false;
    gatherSegment(start, delta, includeDynamic, includeVegetation);
    if (m_candidates.empty())
        return false;
    sortByDistance(m_candidates);
    hitObject = nullptr;

    // This is the list that getObjectTempVector hands out, so a caller must not still be using it.
    m_scratch.clear();
    const bool candidatesOnly = wantsCullerResults(predicator);
    const unsigned int mask = predicator->getFlags();
    for (const auto& [distance, object] : m_candidates) {
        m_scratch.push_back(object);
        if (!candidatesOnly)
            _getChilds(object, mask, m_scratch);
    }

    const Vec3 unit = delta * (1.0f / length);
    IObject* best = nullptr;
    Vec3 bestPoint, bestNormal;
    float bestSq = 0.0f;
    for (IObject* object : m_scratch) {
        Vec3 point, normal;
        if (best) {
            // A cheap bound first: nothing of a sphere farther than the best hit can be nearer.
            const Vec3 toCentre = start - object->getAbsolutePosition();
            const float r = object->getBoundingRadius();
            if (!(toCentre.lengthSquared() - r * r <= bestSq))
                continue;
        }
        if (!lineHitsObject(object, predicator, start, unit, length, point, normal))
            continue;
        const float distanceSq = (point - start).lengthSquared();
        // Squared distances are enough for the comparison. At equal distance the object found
        // first is kept.
        if (!best || distanceSq < bestSq) {
            best = object;
            bestPoint = point;
            bestNormal = normal;
            bestSq = distanceSq;
        }
    }
    if (!best)
        return false;
    hitObject = best;
    hitPoint = bestPoint;
    hitNormal = bestNormal;
    return true;
}

void ObjectManager::buildTestList(IObject* candidate, ObjectPredicator* filter, ObjectPredicator* stop)
{
    m_testList.clear();
    // filter can be used without a null test in this branch, because wantsCullerResults is false
    // for a null one.
    if (wantsCullerResults(filter)) {
        if (filter->predicate(candidate))
            m_testList.push_back(candidate);
    } else {
        getChilds(candidate, m_testList, filter, stop);
    }
}

namespace {

// One ray cast: its segment, predicates and answers, and the test of a
// candidate and its children in the order getChilds lists them (an object
// the stop predicate takes ends its branch; then the object itself, then
// its children, the highest level for a level-of-detail object), made as
// the walk goes so the first hit ends it. The predicates are asked only
// where their answer can change what is tested.
struct RayCast {
    // Kept by reference, so a RayCast must not outlive the vector it was made with. raycast uses
    // it only within its own call.
    const Vec3& start;
    Vec3 unit;
    float length;
    ObjectPredicator* filter;
    ObjectPredicator* stop;
    unsigned int* collisionLod;
    float* distance;
    bool candidatesOnly;

    // Tests one mesh against the part of the ray inside the object's bounding sphere. The distance
    // output is written only for a hit, and a caller that passed null gets none.
    bool hitsMesh(IObject* object, geom::ICollisionMesh* mesh) const
    {
        const int levels = collisionLod ? mesh->getNumCollisionLods() : 0;
        const bool lodChanged = levels > 0;
        const int previousLod = lodChanged ? mesh->getCollisionLod() : 0;
        // The level asked for is cut to the highest the mesh has: with 3 levels, 1 stays 1 and 5
        // becomes 2. Comparing as unsigned makes very large values end at the last level too.
        if (lodChanged)
            mesh->setCollisionLod(*collisionLod < static_cast<unsigned int>(levels) ? static_cast<int>(*collisionLod)
                                                                                     : levels - 1);
        bool hit = false;
        float hitDistance = 0.0f;
        SpherePiece clip;
        if (geom::IVectorCollider* collider = colliderOf(mesh);
            collider && clipToBoundingSphere(object, start, unit, length, clip)) {
            Vec3 normal, point;
            float normalDot = 0.0f, endDistance = 0.0f;
            hit = collider->getDistanceToGeometry(false, object->getAbsoluteTransformation(), clip.entry, clip.piece,
                                                  normal, point, normalDot, endDistance, hitDistance, nullptr);
        }
        // The level is a setting of the mesh itself, so it is put back on both hit and miss.
        // Otherwise the next user of the mesh would collide with the level of this ray.
        if (lodChanged)
            mesh->setCollisionLod(previousLod);
        if (hit && distance)
            *distance = hitDistance;
        return hit;
    }

    bool passes(IObject* object) const { return !stop || !stop->predicate(object); }
    bool accepts(IObject* object) const { return !filter || filter->predicate(object); }

    bool hitsTree(IObject* object) const
    {
        // An object with neither children nor a mesh has nothing to hit
        // whatever the predicates answer, so they are not asked.
        IObject* child = object->m_firstChild;
        if (!child) {
            // Without children there is no level of detail to look in: the
            // mesh is the geometry's own.
            auto* mesh = static_cast<geom::ICollisionMesh*>(
                object->queryComponent(geom::IID_IGeometry, geom::IID_ICollisionMesh));
            // The ray test, the costliest, comes last, after the predicates had their chance to
            // refuse.
            return mesh && passes(object) && accepts(object) && hitsMesh(object, mesh);
        }
        if (!passes(object))
            return false;
        // An object the filter refuses is only left untested itself; its children are still tried.
        // Only the stop predicate ends the whole branch.
        if (geom::ICollisionMesh* mesh = getCollisionMesh(object); mesh && accepts(object) && hitsMesh(object, mesh))
            return true;
        if (child->queryInterface(IID_ILodObject))
            child = getHighestLod(child);
        for (; child; child = child->m_nextSibling)
            if (hitsTree(child))
                return true;
        return false;
    }

    bool hitsCandidate(IObject* candidate) const
    {
        if (candidatesOnly) {
            // candidatesOnly is true only when there is a filter, so no null test is needed. The
            // stop predicate and the children play no part here.
            if (!filter->predicate(candidate))
                return false;
            geom::ICollisionMesh* mesh = getCollisionMesh(candidate);
            return mesh && hitsMesh(candidate, mesh);
        }
        return hitsTree(candidate);
    }

    // Goes in list order and stops at the first hit, which need not be the nearest.
    bool hitsAny(const std::vector<std::pair<float, IObject*>>& candidates) const
    {
        for (const auto& [key, candidate] : candidates)
            if (hitsCandidate(candidate))
                return true;
        return false;
    }
};

class RayCastVisitor final : public QuadTreeCuller::SegmentVisitor {
public:
    explicit RayCastVisitor(const RayCast& ray) : m_ray(ray) {}
    // The answer is the hit itself: true tells the tree's walk to end, since raycast needs no
    // further hit.
    bool visit(float, IObject* object) override { return m_ray.hitsCandidate(object); }

private:
    const RayCast& m_ray;
};

} // namespace

// Tells whether anything lies in the way. The hit reported is the first one found in culler order
// and not the nearest, so distance belongs to that hit.
bool ObjectManager::raycast(const Vec3& start, const Vec3& delta, ObjectPredicator* filter, ObjectPredicator* stop,
                            unsigned int* collisionLod, bool includeVegetation, bool includeDynamic, float* distance)
{
    const float length = delta.length();
    if (length == 0.0f)
        return false;
    const RayCast ray{start, delta * (1.0f / length), length, filter, stop, collisionLod, distance,
                      wantsCullerResults(filter)};
    // The cullers in gatherSegment's order, each one's candidates tested as
    // it reports them: the same tests in the same order as testing the
    // gathered list, ending at the same first hit.
    m_candidates.clear();
    if (m_staticCollisionCuller) {
        m_staticCollisionCuller->getObjects(start, delta, m_candidates);
        // The predicates run while m_candidates is being walked, so they must not start a query
        // that refills it.
        if (ray.hitsAny(m_candidates))
            return true;
    }
    if (includeDynamic && m_dynamicTree) {
        RayCastVisitor visitor(ray);
        if (m_dynamicTree->visitSegment(start, delta, visitor))
            return true;
    } else if (includeDynamic && m_dynamicCollisionCuller) {
        // Taken when the dynamic culler is not a QuadTreeCuller. The list is emptied first, so the
        // static candidates are not tested a second time.
        m_candidates.clear();
        m_dynamicCollisionCuller->getObjects(start, delta, m_candidates);
        if (ray.hitsAny(m_candidates))
            return true;
    }
    if (includeVegetation && m_overGrowthCuller) {
        m_candidates.clear();
        m_overGrowthCuller->getObjects(start, delta, m_candidates);
        if (ray.hitsAny(m_candidates))
            return true;
    }
    return false;
}

bool ObjectManager::intersectLineWithSpheres(IObject*& hitObject, Vec3& hitPoint, Vec3& hitNormal, int&,
                                             const Vec3& start, const Vec3& delta, ObjectPredicator* filter,
                                             ObjectPredicator* stop, float, bool)
{
    m_scratch.clear();
    gatherSegment(start, delta, true, false);
    if (m_candidates.empty())
        return false;
    hitObject = nullptr;
    const float length = delta.length();
    // A segment without length gets a zero direction instead of a division by zero.
    const Vec3 unit = length > 0.0f ? delta * (1.0f / length) : Vec3();
    const float reachSq = delta.lengthSquared();
    for (const auto& [key, candidate] : m_candidates) {
        buildTestList(candidate, filter, stop);
        for (IObject* object : m_testList) {
            geom::IGeometry* geometry = getGeometry(object);
            if (!geometry || !colliderOf(geometry))
                continue;
            const float r = geometry->getRadius();
            // The radius is a divisor below, so zero is refused, and the negated test refuses a
            // value that is not a number as well.
            if (!(r > 0.0f))
                continue;
            const Vec3 centre = object->getAbsolutePosition();
            const Vec3 v = centre - start;
            const float a = v.length();
            const Vec3 along = unit * v.dot(unit);
            // The first part asks whether the sphere's near side is within the segment's length,
            // the second whether the line passes closer to the centre than r. From the origin
            // along x with length 10, a centre at (8, 3, 0) and r = 4 give 20.6 <= 100 and 9 / 16
            // < 1, a hit. A centre at (8, 5, 0) gives 25 / 16, a miss.
            if ((a - r) * (a - r) <= reachSq && (a * a - along.lengthSquared()) / (r * r) < 1.0f) {
                Vec3 u = start - centre;
                u.normalize();
                hitObject = object;
                // The point reported is the sphere's centre and not a point on its surface.
                hitPoint = centre;
                hitNormal = Vec3(-u.z, u.y, u.x);
                return true;
            }
        }
    }
    return false;
}

// Lighting of the static scenery.

void ObjectManager::refreshTerrainSampling()
{
    for (const auto& [id, object] : m_registered) {
        // Starts only from static roots; objects attached to them are reached through the child
        // lists.
        if (!(object->m_flags & OF_ROOT) || (object->m_flags & OF_DYNAMIC))
            continue;
        IObject* lod =
            internalFindFirstChildOfCID(object->m_firstChild, CID_LodObjectTemplate, CID_PlayerControlObjectTemplate);
        auto* levels = lod ? static_cast<ILodObject*>(lod->queryInterface(IID_ILodObject)) : nullptr;
        // Where a level-of-detail object is found, only its levels and what hangs below them are
        // lit. Otherwise the whole tree from the root is.
        if (levels) {
            for (IObject* level : levels->getLodChilds())
                calcObjectIntensityRecursive(level);
        } else {
            calcObjectIntensityRecursive(object);
        }
    }
}

void ObjectManager::calcObjectIntensityRecursive(IObject* object)
{
    // Geometry that fits the terrain's shadow cull box would take
    // getObjectIntensity, any other 255: both are 255, so the terrain is
    // not asked.
    if (object->m_geometry)
        object->m_geometry->setIntensity(getObjectIntensity(object), -1.0f);
    for (IObject* child = object->m_firstChild; child; child = child->m_nextSibling)
        calcObjectIntensityRecursive(child);
}

// Gives the same intensity to the object's geometry and to everything below it. Objects without
// geometry are passed over, but their children are not.
void ObjectManager::setIntensityObjectGeometry(IObject* object, float intensity)
{
    if (object->m_geometry)
        object->m_geometry->setIntensity(intensity, -1.0f);
    for (IObject* child = object->m_firstChild; child; child = child->m_nextSibling)
        setIntensityObjectGeometry(child, intensity);
}

// Appends five points on an arc around the object, at 1.1 times its bounding radius when direction
// has length one. The angles run from -22.5 to 13.5 degrees in steps of 9.
void ObjectManager::getSamplePoints(const Vec3& direction, const IObject* object, std::vector<Vec3>& points)
{
    const Vec3 p = object->getAbsoluteTransformation().getPosition();
    const Vec3 v = direction * (object->getBoundingRadius() * 1.1f);
    static constexpr float kAngles[5] = {-0.39269908f, -0.23561945f, -0.078539819f, 0.078539819f, 0.23561945f};
    for (float a : kAngles) {
        const float c = std::cos(a);
        const float s = std::sin(a);
        // Turns the offset around the y axis and keeps its height. For a radius of 10 and
        // direction (0, 0, 1), the offset is 11 along z, and the angle of 4.5 degrees moves it to
        // about (0.86, 0, 10.97).
        points.push_back(p + Vec3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c));
    }
}

} // namespace vorn::mox2::world
