/*
 * Walks trees of world objects to find their root, their geometry or meshes, and the entry points
 * or cameras that belong to them. The geometry lookups share one path: the object's own component
 * first, then the highest level of detail below it. Some walks follow getChild, which the
 * level-of-detail switch can steer, and others the raw m_firstChild links, so the two kinds can
 * visit different objects. getHighestLod and findCameras use static state, so calls to them must
 * not overlap on several threads.
 */
#include "engine/world/objects/WorldUtils.h"

#include <algorithm>

#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"

namespace vorn::mox2::world {

bool ILodObject::m_forceHighestLod = false;

// The whole mask must be present: mask 6 accepts flags 7 and rejects 4. A mask of 0 accepts
// whatever object is not null.
bool ObjectFlagPredicator::predicate(IObject* object)
{
    return object && (object->m_flags & m_mask) == m_mask;
}

bool IgnoreObjectAndFlagPredicator::predicate(IObject* object)
{
    // The ignored object is compared with the root of the tested one, so a root given here hides
    // its whole tree.
    if (!object || getRootParent(object) == m_ignored)
        return false;
    return (object->m_flags & m_mask) == m_mask;
}

void* getActiveTemplate(unsigned int classId)
{
    if (!objectTemplateManager)
        return nullptr;
    IObjectTemplate* active = objectTemplateManager->getActiveObjectTemplate();
    return active ? active->queryImplementation(classId) : nullptr;
}

// Climbs to the object flagged OF_ROOT and caches the answer in the objects passed on the way. A
// chain that ends without that flag gives null, which does not count as cached and is searched
// again. A filled cache is used as it stands, so it has to be cleared when the object comes under
// another root.
IObject* getRootParent(const IObject* object)
{
    if (!object)
        return nullptr;
    IObject*& cached = object->getCachedRootParent();
    if (object->m_flags & OF_ROOT) {
        cached = const_cast<IObject*>(object);
        return cached;
    }
    if (!cached)
        cached = getRootParent(object->m_parent);
    return cached;
}

} // namespace vorn::mox2::world

bool vorn::qz::ai::IAIObject::hasSameParentObject(const IAIObject* other) const
{
    const mox2::world::IObject* mine = getObject();
    const mox2::world::IObject* theirs = other->getObject();
    if (mine == theirs)
        return true;
    mox2::world::IObject* root = mox2::world::getRootParent(mine);
    // Two objects without a root would compare equal as null below, so a missing root counts as no
    // match. Identical objects, or two null ones, have already matched above.
    if (!root)
        return false;
    return root == mox2::world::getRootParent(theirs);
}

namespace vorn::mox2::world {

void updateFlagsRecursive(IObject* object, unsigned int set, unsigned int clear)
{
    object->updateFlags(set, clear);
    for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
        updateFlagsRecursive(child, set, clear);
}

// The switch is on for this one getChild call and then returns to its former value, not to false,
// so that a caller who had already turned it on keeps it.
IObject* getHighestLod(IObject* lodObject)
{
    const bool was = ILodObject::m_forceHighestLod;
    ILodObject::m_forceHighestLod = true;
    IObject* level = lodObject->getChild();
    ILodObject::m_forceHighestLod = was;
    return level;
}

namespace {

bool isLodObject(const IObject* object)
{
    return object->queryInterface(IID_ILodObject) != nullptr;
}

std::uint32_t templateClassOf(const IObject* object)
{
    // Objects without a template read as class 0, so the selector search also tests m_template
    // before it compares classes.
    return object->m_template ? object->m_template->getClassID() : 0;
}

// The level the lookups read: the highest level of a level-of-detail first
// child, else that of the level-of-detail object the selector search finds.
template <typename Take>
auto findInLods(IObject* object, unsigned int lodTemplateClass, unsigned int selectorClass, unsigned int stopClass,
                Take&& take) -> decltype(take(object))
{
    IObject* first = object->m_firstChild;
    if (!first)
        return nullptr;
    // This level ends the lookup only if take gets something from it. If it has geometry but no
    // portal mesh, say, a portal lookup goes on to the selector search below.
    if (isLodObject(first)) {
        if (IObject* level = getHighestLod(first))
            if (auto found = take(level))
                return found;
    }
    IObject* lod = internalFindChildOfLodSelectorCID(first, lodTemplateClass, selectorClass, stopClass);
    if (!lod)
        return nullptr;
    IObject* level = getHighestLod(lod);
    return level ? take(level) : nullptr;
}

template <typename T>
T* geometryInterface(IObject* level, unsigned int iid)
{
    return level->m_geometry ? static_cast<T*>(level->m_geometry->queryInterface(iid)) : nullptr;
}

} // namespace

// An object accepted by stop drops out with its whole subtree, while one refused by include is
// left out but still searched below. The start object is tested like the rest.
void getChilds(IObject* object, ObjectVector& out, ObjectPredicator* include, ObjectPredicator* stop)
{
    if (stop && stop->predicate(object))
        return;
    if (!include || include->predicate(object))
        out.push_back(object);
    IObject* child = object->m_firstChild;
    if (child && isLodObject(child))
        child = getHighestLod(child);
    for (; child; child = child->m_nextSibling)
        getChilds(child, out, include, stop);
}

void addChildObjects(IObject* first, ObjectVector& out, ObjectPredicator* predicator)
{
    for (IObject* object = first; object; object = object->m_nextSibling) {
        // A disabled object hides its subtree too, but its later siblings are still visited. One
        // that the predicator refuses is still searched below.
        if (object->m_flags & OF_DISABLED)
            continue;
        if (!predicator || predicator->predicate(object))
            out.push_back(object);
        if (object->m_firstChild)
            addChildObjects(object->m_firstChild, out, predicator);
    }
}

// The object itself is not tested, but its later siblings and their subtrees are, besides its own.
// If A has a later sibling B and a child D, and B has a child C, the order is B, C, D. The
// recursion goes one deeper for each sibling, so long sibling lists cost stack.
void _getChilds(IObject* object, unsigned int mask, ObjectVector& out)
{
    if (IObject* sibling = object->m_nextSibling) {
        if ((sibling->m_flags & mask) == mask)
            out.push_back(sibling);
        _getChilds(sibling, mask, out);
    }
    if (IObject* child = object->m_firstChild) {
        if ((child->m_flags & mask) == mask)
            out.push_back(child);
        _getChilds(child, mask, out);
    }
}

bool setGeometry(IObject* object, const std::string& name)
{
    if (!object || !geom::geometryTemplateManager)
        return false;
    geom::IGeometryTemplate* t = geom::geometryTemplateManager->getTemplate(name);
    if (!t)
        return false;
    geom::IGeometry* geometry = t->createGeometry();
    if (!geometry)
        return false;
    const bool set = object->setComponent(geom::IID_IGeometry, geometry);
    // Gives up the reference from createGeometry whether or not the object took the geometry, so a
    // refused one does not stay behind.
    geometry->release();
    return set;
}

// The owner is written when the object's own geometry is returned; on a find in the levels, or on
// null, it keeps the caller's value. The two mesh lookups below follow the same rule.
geom::IGeometry* getGeometry(IObject* object, IObject** owner)
{
    if (object->m_geometry) {
        if (owner)
            *owner = object;
        return object->m_geometry;
    }
    return findLodGeometry(object, CID_LodObjectTemplate, CID_DistCompareLodSelector, CID_PlayerControlObjectTemplate);
}

geom::ICollisionMesh* getCollisionMesh(IObject* object, IObject** owner)
{
    if (auto* mesh = static_cast<geom::ICollisionMesh*>(
            object->queryComponent(geom::IID_IGeometry, geom::IID_ICollisionMesh))) {
        if (owner)
            *owner = object;
        return mesh;
    }
    return findLodCollisionMesh(object, CID_LodObjectTemplate, CID_DistCompareLodSelector,
                                CID_PlayerControlObjectTemplate);
}

geom::IPortalMesh* getPortalMesh(IObject* object, IObject** owner)
{
    if (auto* mesh =
            static_cast<geom::IPortalMesh*>(object->queryComponent(geom::IID_IGeometry, geom::IID_IPortalMesh))) {
        if (owner)
            *owner = object;
        return mesh;
    }
    return findLodPortalMesh(object, CID_LodObjectTemplate, CID_DistCompareLodSelector,
                             CID_PlayerControlObjectTemplate);
}

geom::IGeometry* findLodGeometry(IObject* object, unsigned int lodTemplateClass, unsigned int selectorClass,
                                 unsigned int stopClass)
{
    if (!object || !(object->m_flags & OF_HAS_CHILDREN))
        return nullptr;
    return findInLods(object, lodTemplateClass, selectorClass, stopClass,
                      [](IObject* level) { return level->m_geometry; });
}

geom::ICollisionMesh* findLodCollisionMesh(IObject* object, unsigned int lodTemplateClass,
                                           unsigned int selectorClass, unsigned int stopClass)
{
    if (!object)
        return nullptr;
    return findInLods(object, lodTemplateClass, selectorClass, stopClass, [](IObject* level) {
        return geometryInterface<geom::ICollisionMesh>(level, geom::IID_ICollisionMesh);
    });
}

geom::IPortalMesh* findLodPortalMesh(IObject* object, unsigned int lodTemplateClass, unsigned int selectorClass,
                                     unsigned int stopClass)
{
    if (!object)
        return nullptr;
    return findInLods(object, lodTemplateClass, selectorClass, stopClass, [](IObject* level) {
        return geometryInterface<geom::IPortalMesh>(level, geom::IID_IPortalMesh);
    });
}

ILodObject* findChildOfLodSelectorCID(IObject* object, unsigned int lodTemplateClass, unsigned int selectorClass,
                                      unsigned int stopClass)
{
    if (!object)
        return nullptr;
    IObject* found = internalFindChildOfLodSelectorCID(object->m_firstChild, lodTemplateClass, selectorClass, stopClass);
    return found ? static_cast<ILodObject*>(found->queryInterface(IID_ILodObject)) : nullptr;
}

// Depth-first search in which null from a subtree reads as nothing found, so the loop one level up
// goes on. With children X, Y, Z where Y has the stop class, X and its subtree are searched, Y and
// Z are not, but the later siblings of their parent still are.
IObject* internalFindChildOfLodSelectorCID(IObject* object, unsigned int lodTemplateClass,
                                           unsigned int selectorClass, unsigned int stopClass)
{
    for (IObject* x = object; x; x = x->m_nextSibling) {
        const std::uint32_t classId = templateClassOf(x);
        if (x->m_template && classId == stopClass)
            return nullptr; // ends this subtree and the siblings after it
        if (x->m_template && classId == lodTemplateClass) {
            auto* lod = static_cast<ILodObject*>(x->queryInterface(IID_ILodObject));
            ILodSelector* selector = lod ? lod->getLodSelector() : nullptr;
            // A level-of-detail object with another selector is passed over, yet its children are
            // still searched.
            if (selector && selector->getClassID() == selectorClass)
                return x;
        }
        if (IObject* below = internalFindChildOfLodSelectorCID(x->m_firstChild, lodTemplateClass, selectorClass,
                                                               stopClass))
            return below;
    }
    return nullptr;
}

IObject* checkLineCollision(IObject* object, const Vec3& from, const Vec3& to)
{
    if (!objectManager)
        return nullptr;
    IgnoreObjectAndFlagPredicator predicator(object, OF_HAS_COLLISION);
    IObject* hit = nullptr;
    Vec3 point, normal;
    int unused = 0;
    // The manager takes a start and an offset, not two points: a line from x 1 to x 4 is passed as
    // 1 and 3.
    if (!objectManager->intersectLine(hit, point, normal, unused, from, to - from, &predicator, true, true))
        return nullptr;
    return hit;
}

namespace {

IObject* currentEntryPointObject(IPlayer* player)
{
    if (!player || !objectTemplateManager)
        return nullptr;
    return objectTemplateManager->getObjectOfIIDAndInputId(player->getVehicle(), IID_IEntryPointObject,
                                                           player->getInputId());
}

IEntryPointObject* asEntryPoint(IObject* object)
{
    return object ? static_cast<IEntryPointObject*>(object->queryInterface(IID_IEntryPointObject)) : nullptr;
}

IObject* asObject(IEntryPointObject* entryPoint)
{
    return entryPoint ? static_cast<IObject*>(entryPoint->queryInterface(IID_IObject)) : nullptr;
}

} // namespace

IEntryPointObject* findEntryPoint(IPlayer* player, const Vec3& position, float radius)
{
    if (!objectManager)
        return nullptr;
    IEntryPointObject* current = asEntryPoint(currentEntryPointObject(player));
    ObjectVector nearby;
    objectManager->getObjectsFromGrid(position, radius, nearby, nullptr);
    // This is compared with squared distances, so it also caps the reach at about 316 units,
    // however large the radius.
    float best = 100000.0f;
    IEntryPointObject* result = nullptr;
    for (IObject* object : nearby) {
        IEntryPointObject* entryPoint = asEntryPoint(object);
        // The player's current entry point is skipped, so that a toggle finds a different one.
        if (!entryPoint || entryPoint == current)
            continue;
        const float d2 = (object->getAbsolutePosition() - position).lengthSquared();
        if (d2 < best) {
            best = d2;
            result = entryPoint;
        }
    }
    return result;
}

void togglePlayerEntryPoint(IPlayer* player, IEntryPointObject* entryPoint, float radius)
{
    if (!player)
        return;
    IObject* currentObject = currentEntryPointObject(player);
    IEntryPointObject* current = asEntryPoint(currentObject);
    // Choosing the current entry point means moving on to the nearest other one, measured from the
    // root of the current. Both are null when a player without an entry point passes none;
    // asObject then gives null and nothing happens.
    if (entryPoint == current) {
        IObject* object = asObject(entryPoint);
        if (!object)
            return;
        IEntryPointObject* found =
            findEntryPoint(player, getRootParent(object)->getAbsolutePosition(), radius);
        IObject* foundObject = asObject(found);
        if (found && found != entryPoint && foundObject)
            player->setVehicle(getRootParent(foundObject), foundObject->getInputId());
        return;
    }
    // Taken before setVehicle changes the player's place, and used below if the player had an
    // entry point and has a vehicle afterwards.
    const Mat4 previous = currentObject ? currentObject->getAbsoluteTransformation() : Mat4();
    if (IObject* object = asObject(entryPoint))
        player->setVehicle(getRootParent(object), object->getInputId());
    else
        player->setVehicle(nullptr, -1);
    if (current)
        if (IObject* vehicle = player->getVehicle())
            vehicle->setAbsoluteTransformation(previous);
}

namespace {

Camera* cameraOfPco(IObject* object, int pcoId)
{
    auto* camera = dynamic_cast<Camera*>(object);
    return camera && camera->getPcoId() == pcoId ? camera : nullptr;
}

} // namespace

void findCameras(IObject* root, int pcoId, std::list<ICameraObject*>& out)
{
    if (!root)
        return;
    // Static so that its memory is reused between calls; the loop must not lead back into this
    // function, as both calls would share the list.
    static std::vector<IObject*> work;
    work.clear();
    if (Camera* camera = cameraOfPco(root, pcoId))
        out.push_back(camera);
    work.push_back(root);
    while (!work.empty()) {
        IObject* object = work.back();
        work.pop_back();
        for (IObject* child = object->getChild(); child; child = child->m_nextSibling) {
            if (Camera* camera = cameraOfPco(child, pcoId)) {
                const int id = camera->getCameraId();
                // Goes before the first camera with a greater id, so equal ids keep the order in
                // which they were found: 2 put into 1, 2, 5 lands between 2 and 5. The result is
                // in id order when the list passed in is empty.
                auto at = std::find_if(out.begin(), out.end(), [id](ICameraObject* c) { return c->getCameraId() > id; });
                out.insert(at, camera);
            }
            work.push_back(child);
        }
    }
}

} // namespace vorn::mox2::world
