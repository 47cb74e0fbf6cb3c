#pragma once
// The one registry of all world objects: ids, the update set run every
// simulated tick, named objects, deferred destruction, timed messages, the
// spatial grid with its queries, and a few game-side lists. Game code sees
// it as IObjectManager; objects reach the same object as
// IObjectManagerForImpl.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/math/Frustum.h"
#include "core/classes/IBase.h"
#include "core/math/Vec.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::mox2::world {

class ObjectPredicator;
class IObjectGrid;
class ICuller;

using ObjectIdMap = std::map<std::uint32_t, IObject*>;
using ObjectVector = std::vector<IObject*>;

// The longest side, in metres, that the object grid spans. The grid's
// quad trees are complete down to cells of 32 m, so every doubling of the
// side quadruples their nodes: 16 km takes a few hundred thousand.
inline constexpr int kMostGridSide = 16384;

class IObjectManager : public IBase {
public:
    // A rectangle with a corner that is no number or a side beyond
    // kMostGridSide is refused with a warning; the grid stays as it was.
    virtual void initGrid(const Vec2& min, const Vec2& max, int, const Vec3&) = 0;
    // The world rectangle (x and z) the last initGrid spanned, the level's
    // extent; false before any.
    virtual bool getGridExtent(Vec2& min, Vec2& max) const
    {
        (void)min, (void)max;
        return false;
    }
    virtual IObject* getObjectFromNameHash(const std::string& name) = 0;
    // One simulated tick for one update class; frameFlags is the game
    // update's tick word (bit 0 first tick, bit 1 last tick).
    virtual void updateObjects(float dt, UpdateFreqencyType type, unsigned int frameFlags) = 0;
    virtual void handleFrameUpdates(float dt) = 0;
    virtual void updateTweakingObjects() = 0;
    virtual IObject* getObjectFromGrid(unsigned int id) = 0;
    virtual IObject* getObjectFromNoCollisionGrid(unsigned int id) = 0;
    virtual const ObjectIdMap& getAllObjectsFromGrid() = 0;
    virtual const ObjectIdMap& getAllNoCollisionObjectsFromGrid() = 0;
    virtual void getAllObjectsFromGrid(ObjectVector& out) = 0;
    virtual void getObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out,
                                    ObjectPredicator* predicator) = 0;
    virtual void appendGetObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out,
                                          ObjectPredicator* predicator) = 0;
    virtual void clearGetObjectsFromGrid() = 0;
    virtual void getObjectsFromGrid(const Frustum& frustum, ObjectVector& out, ObjectPredicator* predicator,
                                    bool exact, float) = 0;
    virtual void getNoCollisionObjectsFromGrid(const Frustum& frustum, ObjectVector& out,
                                               ObjectPredicator* predicator, bool exact, float) = 0;
    virtual void getObjectsFromGrid(const Vec3& start, const Vec3& delta, ObjectVector& out,
                                    ObjectPredicator* predicator, bool exact) = 0;
    virtual bool intersectLine(IObject*& hitObject, Vec3& hitPoint, Vec3& hitNormal, int&, const Vec3& start,
                               const Vec3& delta, ObjectPredicator* predicator, bool includeDynamic,
                               bool includeVegetation) = 0;
    virtual bool intersectLineWithSpheres(IObject*& hitObject, Vec3& hitPoint, Vec3& hitNormal, int&,
                                          const Vec3& start, const Vec3& delta, ObjectPredicator* filter,
                                          ObjectPredicator* stop, float, bool) = 0;
    virtual bool raycast(const Vec3& start, const Vec3& delta, ObjectPredicator* filter,
                         ObjectPredicator* stop, unsigned int* collisionLod, bool includeVegetation,
                         bool includeDynamic, float* distance) = 0;
    virtual IObject* getActiveObject() const = 0;
    virtual void setActiveObject(IObject* object) = 0;
    virtual void destroyObjects() = 0;
    virtual void refreshTerrainSampling() = 0;
    virtual void refreshGridObject(IObject* object) = 0;
    virtual void updateObjectsInGrid() = 0;
    virtual IObject* getCamera() = 0;
    // The one scratch vector, emptied; done with it before the next call.
    virtual ObjectVector& getObjectTempVector() = 0;
    virtual unsigned int addControlPoint(IObject* object) = 0;
    virtual ObjectVector& getControlPointVector() = 0;
    virtual void removeControlPoint(IObject* object) = 0;
    virtual void addFlag(IObject* object) = 0;
    virtual ObjectVector& getFlagVector() = 0;
    virtual void removeFlag(IObject* object) = 0;
    virtual void addPco(IObject* object) = 0;
    virtual ObjectIdMap& getPcoMap() = 0;
    virtual void removePco(IObject* object) = 0;
    virtual void addProjectile(IObject* object) = 0;
    virtual ObjectIdMap& getProjectileMap() = 0;
    virtual void removeProjectile(IObject* object) = 0;
    virtual int addObjectSpawner(IObject* object) = 0;
    virtual ObjectIdMap& getObjectSpawnerMap() = 0;
    virtual void removeObjectSpawner(IObject* object) = 0;
    virtual int addSupplyDepot(IObject* object) = 0;
    virtual ObjectIdMap& getSupplyDepotMap() = 0;
    virtual IObject* getObjectSpawner(int key) const = 0;
    virtual void removeSupplyDepot(IObject* object) = 0;
    virtual const ObjectIdMap& getAllRegisteredObjects() const = 0;
    virtual void postMessage(IObject* target, TemplateMessage kind, float delay) = 0;
    virtual void removeAllMessagesTo(IObject* object) = 0;
    virtual void destroyMessagesTo(IObject* object) = 0;
    virtual bool checkForMessage(IObject* target, TemplateMessage kind) = 0;
};

class IObjectManagerForImpl : public IObjectManager {
public:
    virtual std::uint32_t getNewID() = 0;
    virtual void registerObject(IObject* object) = 0;
    virtual void unregisterObject(IObject* object) = 0;
    virtual void deleteAllRegisteredObjects() = 0;
    virtual void addObjectToNameHash(IObject* object) = 0;
    virtual void removeObjectFromNameHash(IObject* object) = 0;
    virtual void addObjectToUpdate(IObject* object) = 0;
    virtual void removeObjectFromUpdate(IObject* object) = 0;
    virtual void addObjectToGrid(IObject* object) = 0;
    virtual void removeObjectFromGrid(IObject* object) = 0;
    virtual void addObjectToTweaking(IObject* object) = 0;
    virtual void removeObjectFromTweaking(IObject* object) = 0;
    virtual void destroyObject(IObject* object) = 0;
    virtual void addDynamicObject(IObject* object) = 0;
    virtual void removeDynamicObject(IObject* object) = 0;
    virtual IObjectGrid* getObjectGrid() = 0;
    // The vegetation's culler, which the collision-side queries include;
    // the manager holds a reference. Null until the vegetation sets it.
    virtual void setOverGrowthCuller(ICuller* culler) = 0;
    virtual ICuller* getOverGrowthCuller() = 0;
};

// Singleton slot "ObjectManager", filled by the class manager.
extern IObjectManager* objectManager;

// An object by id from either grid: one without collision geometry lives in
// the no-collision grid. Null without an object manager.
inline IObject* getObjectFromEitherGrid(unsigned int id)
{
    if (!objectManager)
        return nullptr;
    if (IObject* object = objectManager->getObjectFromGrid(id))
        return object;
    return objectManager->getObjectFromNoCollisionGrid(id);
}

} // namespace vorn::mox2::world
