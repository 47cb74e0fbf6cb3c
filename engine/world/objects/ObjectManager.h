#pragma once
// The object registry: hands out object ids, keeps every initialised
// object, runs the update set each simulated tick and each main-loop frame,
// keeps named objects, destroys objects in double-buffered cycles after the
// update pass, delivers timed messages, and files root objects into the
// grid maps and the cullers, which answer the spatial queries and the line
// tests.
//
// The cullers are created through the class manager; a culler whose class
// is not registered is skipped (its objects stay out of the spatial index).

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/strings/Hash.h"
#include "core/classes/RefCounted.h"
#include "engine/world/faces/ICuller.h"
#include "engine/world/faces/IObjectManager.h"

namespace vorn::mox2::world {

class QuadTreeCuller;

// The part of the segment start + t * unit, 0 <= t <= length, inside the
// object's bounding sphere (absolute position, bounding radius): false when
// the segment misses it or only touches it.
struct SpherePiece {
    Vec3 entry;
    Vec3 piece;
};
bool clipToBoundingSphere(const IObject* object, const Vec3& start, const Vec3& unit, float length, SpherePiece& out);

// Objects by ascending id in one block: the lists walked every tick read
// their entries one after the other instead of following tree nodes spread
// over the heap. Walks and lookups behave as those of an ordered map.
class ObjectIdList {
public:
    using Entry = std::pair<std::uint32_t, IObject*>;

    // list[id] = object.
    void assign(std::uint32_t id, IObject* object);
    // Adds the entry unless the id has one already.
    void emplace(std::uint32_t id, IObject* object);
    Entry* find(std::uint32_t id);
    void erase(std::uint32_t id);
    void clear() { m_entries.clear(); }

    // Hands every entry's object (null ones too) to visit in id order, the
    // way an ordered map's walk does that steps to the next entry before it
    // handles the current one: an entry added during a visit is reached in
    // the same walk if its id comes after that next entry, never when the
    // visit was of the last entry.
    template <typename Visit>
    void walk(Visit&& visit)
    {
        walk(visit, [](const std::vector<Entry>&, std::size_t) {});
    }
    // The same walk; before each visit ahead(entries, i) may look at the
    // entries after the one about to be visited (i), changing none.
    template <typename Visit, typename Ahead>
    void walk(Visit&& visit, Ahead&& ahead);

private:
    std::size_t lowerBound(std::uint32_t id) const;

    std::vector<Entry> m_entries;
};

template <typename Visit, typename Ahead>
void ObjectIdList::walk(Visit&& visit, Ahead&& ahead)
{
    std::size_t i = 0;
    while (i < m_entries.size()) {
        ahead(static_cast<const std::vector<Entry>&>(m_entries), i);
        IObject* object = m_entries[i].second;
        const bool last = i + 1 == m_entries.size();
        const std::uint32_t next = last ? 0 : m_entries[i + 1].first;
        visit(object);
        if (last)
            return;
        if (i + 1 < m_entries.size() && m_entries[i + 1].first == next)
            ++i;
        else
            i = lowerBound(next); // the visit added or took entries before the next one
    }
}

class ObjectManager : public RefCounted<IObjectManagerForImpl> {
public:
    // A thin allocator over the standard one, for the message queue.
    template <typename T>
    struct PoolAllocator {
        using value_type = T;
        PoolAllocator() = default;
        template <typename U>
        PoolAllocator(const PoolAllocator<U>&) noexcept
        {
        }
        T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
        void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
        template <typename U>
        bool operator==(const PoolAllocator<U>&) const noexcept
        {
            return true;
        }
    };

    struct Message {
        float dueTime;
        IObject* target;
        TemplateMessage kind;
    };
    using MessageQueue = std::list<Message, PoolAllocator<Message>>;

    ObjectManager();
    ~ObjectManager() override;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    // IObjectManager
    void initGrid(const Vec2& min, const Vec2& max, int, const Vec3&) override;
    bool getGridExtent(Vec2& min, Vec2& max) const override;
    IObject* getObjectFromNameHash(const std::string& name) override;
    void updateObjects(float dt, UpdateFreqencyType type, unsigned int frameFlags) override;
    void handleFrameUpdates(float dt) override;
    void updateTweakingObjects() override {}
    IObject* getObjectFromGrid(unsigned int id) override;
    IObject* getObjectFromNoCollisionGrid(unsigned int id) override;
    const ObjectIdMap& getAllObjectsFromGrid() override { return m_collisionGrid; }
    const ObjectIdMap& getAllNoCollisionObjectsFromGrid() override { return m_noCollisionGrid; }
    void getAllObjectsFromGrid(ObjectVector& out) override;
    void getObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out, ObjectPredicator* predicator) override;
    void appendGetObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out,
                                  ObjectPredicator* predicator) override;
    void clearGetObjectsFromGrid() override;
    void getObjectsFromGrid(const Frustum& frustum, ObjectVector& out, ObjectPredicator* predicator, bool exact,
                            float) override;
    void getNoCollisionObjectsFromGrid(const Frustum& frustum, ObjectVector& out, ObjectPredicator* predicator,
                                       bool exact, float) override;
    void getObjectsFromGrid(const Vec3& start, const Vec3& delta, ObjectVector& out, ObjectPredicator* predicator,
                            bool exact) override;
    bool intersectLine(IObject*& hitObject, Vec3& hitPoint, Vec3& hitNormal, int&, const Vec3& start,
                       const Vec3& delta, ObjectPredicator* predicator, bool includeDynamic,
                       bool includeVegetation) override;
    bool intersectLineWithSpheres(IObject*& hitObject, Vec3& hitPoint, Vec3& hitNormal, int&, const Vec3& start,
                                  const Vec3& delta, ObjectPredicator* filter, ObjectPredicator* stop, float,
                                  bool) override;
    bool raycast(const Vec3& start, const Vec3& delta, ObjectPredicator* filter, ObjectPredicator* stop,
                 unsigned int* collisionLod, bool includeVegetation, bool includeDynamic, float* distance) override;
    IObject* getActiveObject() const override { return m_activeObject; }
    void setActiveObject(IObject* object) override { m_activeObject = object; }
    void destroyObjects() override;
    void refreshTerrainSampling() override;
    void refreshGridObject(IObject* object) override { m_gridRefresh.push_back(object); }
    void updateObjectsInGrid() override;
    IObject* getCamera() override;
    ObjectVector& getObjectTempVector() override;
    unsigned int addControlPoint(IObject* object) override;
    ObjectVector& getControlPointVector() override { return m_controlPoints; }
    void removeControlPoint(IObject* object) override;
    void addFlag(IObject* object) override { m_flagObjects.push_back(object); }
    ObjectVector& getFlagVector() override { return m_flagObjects; }
    void removeFlag(IObject* object) override;
    void addPco(IObject* object) override { m_pcos.emplace(object->m_id, object); }
    ObjectIdMap& getPcoMap() override { return m_pcos; }
    void removePco(IObject* object) override { m_pcos.erase(object->m_id); }
    void addProjectile(IObject* object) override { m_projectiles.emplace(object->m_id, object); }
    ObjectIdMap& getProjectileMap() override { return m_projectiles; }
    void removeProjectile(IObject* object) override { m_projectiles.erase(object->m_id); }
    int addObjectSpawner(IObject* object) override;
    ObjectIdMap& getObjectSpawnerMap() override { return m_objectSpawners; }
    void removeObjectSpawner(IObject* object) override { m_objectSpawners.erase(object->m_id); }
    int addSupplyDepot(IObject* object) override;
    ObjectIdMap& getSupplyDepotMap() override { return m_supplyDepots; }
    IObject* getObjectSpawner(int key) const override;
    void removeSupplyDepot(IObject* object) override { m_supplyDepots.erase(object->m_id); }
    const ObjectIdMap& getAllRegisteredObjects() const override { return m_registered; }
    void postMessage(IObject* target, TemplateMessage kind, float delay) override;
    void removeAllMessagesTo(IObject* object) override;
    void destroyMessagesTo(IObject* object) override;
    bool checkForMessage(IObject* target, TemplateMessage kind) override;

    // IObjectManagerForImpl
    std::uint32_t getNewID() override { return ++m_idCounter; }
    void registerObject(IObject* object) override { m_registered[object->m_id] = object; }
    void unregisterObject(IObject* object) override;
    void deleteAllRegisteredObjects() override;
    void addObjectToNameHash(IObject* object) override;
    void removeObjectFromNameHash(IObject* object) override;
    void addObjectToUpdate(IObject* object) override { m_updateSet.assign(object->m_id, object); }
    void removeObjectFromUpdate(IObject* object) override;
    void addObjectToGrid(IObject* object) override;
    void removeObjectFromGrid(IObject* object) override;
    void addObjectToTweaking(IObject*) override {}
    void removeObjectFromTweaking(IObject*) override {}
    void destroyObject(IObject* object) override;
    void addDynamicObject(IObject*) override {}
    void removeDynamicObject(IObject*) override {}
    IObjectGrid* getObjectGrid() override { return nullptr; }
    void setOverGrowthCuller(ICuller* culler) override;
    ICuller* getOverGrowthCuller() override { return m_overGrowthCuller; }

    void removeAllMessagesToRec(IObject* object);
    void destroyMessages();
    void checkMessages(float dt);
    const MessageQueue& getMessageQueue() const { return m_messages; }

    void addObjectToCuller(IObject* object);
    void updateObjectInCuller(IObject* object);
    void removeObjectFromCuller(IObject* object);
    void getObjectsFromGridInternal(bool collision, const Frustum& frustum, ObjectVector& out,
                                    ObjectPredicator* predicator, bool exact, float);

    void calcObjectIntensityRecursive(IObject* object);
    float getObjectIntensity(IObject*) { return 255.0f; }
    void setIntensityObjectGeometry(IObject* object, float intensity);
    void getSamplePoints(const Vec3& direction, const IObject* object, std::vector<Vec3>& points);

    // The cullers, for tests and tools; null where a class was missing.
    ICuller* getStaticCollisionCuller() const { return m_staticCollisionCuller; }
    ICuller* getDynamicCollisionCuller() const { return m_dynamicCollisionCuller; }
    ICuller* getStaticNoCollisionCuller() const { return m_staticNoCollisionCuller; }
    ICuller* getDynamicNoCollisionCuller() const { return m_dynamicNoCollisionCuller; }

private:
    template <typename Visit>
    void walkUpdateSet(Visit&& visit);
    // The same, with ObjectIdList::walk's look ahead.
    template <typename Visit, typename Ahead>
    void walkUpdateSet(Visit&& visit, Ahead&& ahead);
    void finishUpdatePass();
    void forgetMessagesTo(IObject* object);
    void forgetCamera();
    void markForCancellation(IObject* object);
    ICuller* cullerOf(const IObject* object) const;
    void gatherSphere(const Vec3& centre, float radius, ObjectVector& out, ObjectPredicator* predicator, bool append);
    void gatherSegment(const Vec3& start, const Vec3& delta, bool includeDynamic, bool includeVegetation);
    void appendIds(ObjectVector& out) const;
    bool lineHitsObject(IObject* object, ObjectPredicator* predicator, const Vec3& start, const Vec3& unit,
                        float length, Vec3& point, Vec3& normal) const;
    void buildTestList(IObject* candidate, ObjectPredicator* filter, ObjectPredicator* stop);

    ICuller* m_dynamicCollisionCuller = nullptr;
    // The same culler when it is the quad tree, whose segment walk a ray
    // cast can end at its first hit.
    QuadTreeCuller* m_dynamicTree = nullptr;
    bool m_gridBuilt = false;
    bool m_hasGridExtent = false;
    Vec2 m_gridMin;
    Vec2 m_gridMax;
    ICuller* m_staticCollisionCuller = nullptr;
    ICuller* m_staticNoCollisionCuller = nullptr;
    ICuller* m_dynamicNoCollisionCuller = nullptr;
    IObject* m_activeObject = nullptr;
    Hash<std::string, IObject*, StringHashNoCaseHashFunc> m_names;
    bool m_inUpdatePass = false;
    // An update pass ran since the last frame updates: their objects are warm.
    bool m_updatedSinceFrameUpdates = false;
    ObjectVector m_pendingUpdateRemovals;
    ObjectIdList m_updateSet;
    // Ids whose objects went while a pass walked the update set.
    std::vector<std::uint32_t> m_goneDuringPass;
    ObjectIdMap m_collisionGrid;
    ObjectIdList m_dynamicCollisionGrid;
    ObjectIdMap m_noCollisionGrid;
    ObjectIdList m_dynamicNoCollisionGrid;
    std::vector<std::pair<float, IObject*>> m_candidates;
    ObjectVector m_gridRefresh;
    ObjectIdMap m_registered;
    ObjectVector m_destroyLists[2];
    int m_currentDestroyList = 0;
    ObjectVector m_scratch;
    std::uint32_t m_idCounter = 0;
    IObject* m_camera = nullptr;
    // One reference while the camera lives: the registry may empty itself
    // (engine close, a reload) before the camera goes.
    IObjectTemplate* m_cameraTemplate = nullptr;
    ObjectVector m_controlPoints;
    ObjectVector m_flagObjects;
    ObjectIdMap m_objectSpawners;
    ObjectIdMap m_supplyDepots;
    ObjectIdMap m_pcos;
    ObjectIdMap m_projectiles;
    float m_messageClock = 0.0f;
    MessageQueue m_messages;
    ObjectVector m_cancellations;
    // The vegetation's culler, filled by the vegetation; null until then.
    ICuller* m_overGrowthCuller = nullptr;
    std::vector<CullerEntryId> m_ids;
    ObjectVector m_testList;
};

} // namespace vorn::mox2::world
