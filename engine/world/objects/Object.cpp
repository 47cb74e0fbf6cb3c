/*
 * Implements the node of a scene tree: its place in the world, its bounds, its components and its
 * links to parent, children and siblings. Nearly every change ends in updateFlags, which marks
 * cached data stale and carries the marks down to the children or up to the parent, while getters
 * such as getAbsoluteTransformation and getBoundingRadius recompute only what is marked. Frames
 * come from one of two matrices, relative or absolute, and a flag tells which of them is the
 * source. Objects without a parent stand in the manager's grid and share one identity matrix;
 * attached objects leave the grid and own a matrix from the pool.
 */
#include "engine/world/objects/Object.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include "core/classes/ClassFactory.h"
#include "engine/geometry/faces/GeometryIds.h"

namespace vorn::mox2::world {

// Must point at a pool before an object gets a parent, since allocRelativeMatrix and
// freeRelativeMatrix use it unchecked.
IMemoryPool* mMat4MemoryPool = nullptr;
// The address matters as much as the value: a relative matrix pointer equal to it means that the
// object owns no matrix. Nothing may write through that pointer, so the code that changes a
// relative matrix first makes sure there is a parent.
const Mat4 identityTrans;
const Mat4 idMat;
// Shared by all objects and filled by the first constructor that finds an object manager. It can
// stay null, so its users test it and then skip the registration, grid and hash work.
IObjectManagerForImpl* Object::mObjectManagerImpl = nullptr;

namespace {

// A move of at most 0.05 units does not start the upward propagation.
constexpr float radiusEpsSqr = 0.0025f;

Mat4* allocRelativeMatrix()
{
    // Placement new into pool memory: such a matrix must go back through freeRelativeMatrix, as a
    // plain delete would hand the memory to the wrong allocator.
    return new (mMat4MemoryPool->alloc(sizeof(Mat4))) Mat4();
}

void freeRelativeMatrix(Mat4* m)
{
    m->~Mat4();
    mMat4MemoryPool->free(m);
}

// Rigid inverse of m with its position dropped.
Mat4 inverseRotation(const Mat4& m)
{
    // The position is dropped because the callers subtract the parent's position themselves;
    // leaving it in would apply the parent's offset twice.
    Mat4 rotation(m);
    rotation.setPosition(Vec3(0.0f, 0.0f, 0.0f));
    Mat4 inverse;
    inverse.setInverse(rotation);
    return inverse;
}

IObject* rootOf(IObject* object)
{
    while (object->m_parent)
        object = object->m_parent;
    return object;
}

// A tree that gains or loses a child must rebuild its collision data.
void markCollisionCachesDirty(IObject* root, IObject* child)
{
    if (root->m_responsePhysics) {
        root->m_responsePhysics->setDirtyCollisionLodCache();
        root->m_responsePhysics->setDirtyNextToCheck();
    }
    if (child->m_responsePhysics)
        child->m_responsePhysics->setDirtyCollisionLodCache();
}

} // namespace

// IObject's own members.

IObject::IObject() = default;

IObject::~IObject()
{
    // Each filled slot holds one reference, taken by store in setComponent, and gives it back
    // here. The derived destructor has run by now, so the component table is already empty.
    if (m_networkable)
        m_networkable->release();
    if (m_responsePhysics)
        m_responsePhysics->release();
    if (m_physicsNode)
        m_physicsNode->release();
    if (m_geometry)
        m_geometry->release();
    if (m_aiObject)
        m_aiObject->release();
}

bool IObject::doesCollisionCacheNeedUpdate(int index) const
{
    // Asking uses up the mark of that index only. After a change both entries are 1: a call with 0
    // returns true, a second call with 0 returns false, and a call with 1 still returns true.
    if (!m_collisionCacheDirty[index])
        return false;
    m_collisionCacheDirty[index] = 0;
    clearCollisionCacheDirty();
    return true;
}

void IObject::clearCollisionCacheDirty() const
{
    // The ancestors are cleared too, because updateFlags drops a request for this bit on an object
    // that already holds it. An ancestor left marked would stop the next request before it reached
    // this object, and the cache entries would stay 0.
    for (const IObject* o = this; o; o = o->m_parent)
        o->m_flags &= ~OF_COLLISION_CACHE_DIRTY;
}

// Construction and life.

Object::Object(const IObjectTemplate* objectTemplate) : m_relativeTransformation(const_cast<Mat4*>(&identityTrans))
{
    // The template is prepared on first use, so later objects made from the same template find
    // TF_PRE_CACHED set and skip it, provided preCache sets that flag.
    if (objectTemplate && !(objectTemplate->getFlags() & TF_PRE_CACHED))
        objectTemplate->preCache();
    m_template = objectTemplate;
    m_flags = OBJECT_INITIAL_FLAGS;
    if (!mObjectManagerImpl && objectManager)
        mObjectManagerImpl = static_cast<IObjectManagerForImpl*>(objectManager->queryInterface(IID_IObjectManagerForImpl));
    m_collisionCacheDirty[0] = m_collisionCacheDirty[1] = 1;
    if (mObjectManagerImpl)
        m_id = mObjectManagerImpl->getNewID();
}

Object::~Object()
{
    // Done while the object is still registered and its components are in place, because a clear
    // request can call the manager and the parent.
    updateFlags(0, 0x4C0C);
    if (mObjectManagerImpl)
        mObjectManagerImpl->unregisterObject(this);
    // Taken out first: a component let go here finds no table to reach back into.
    const std::vector<std::pair<std::uint32_t, IBase*>> components = std::move(m_components);
    m_components.clear();
    for (const auto& entry : components)
        if (entry.second)
            entry.second->release();
    // Both destroy paths detach the object first; a parent-less object shares
    // the identity. An object released while still attached gives its matrix back.
    if (m_relativeTransformation != &identityTrans)
        freeRelativeMatrix(m_relativeTransformation);
}

IBase* Object::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<Object>::create(iid, outer);
}

IBase* Object::queryInterface(unsigned int iid) const
{
    // Adds no reference. A caller that keeps the pointer has to call addRef itself, as store does
    // in setComponent.
    if (iid == IID_IBase || iid == IID_IObject)
        return const_cast<Object*>(this);
    return nullptr;
}

void Object::init()
{
    // Registration comes before the flags, whose requests may already hand this object to the
    // manager, for example to be put in the grid. An object without a template is registered and
    // then left with its initial flags.
    if (mObjectManagerImpl)
        mObjectManagerImpl->registerObject(this);
    m_destroyed = false;
    if (!m_template)
        return;
    const std::uint32_t templateFlags = m_template->getFlags();
    if (!(templateFlags & TF_CREATE_INVISIBLE))
        updateFlags(OF_VISIBLE, 0);
    if (!(templateFlags & TF_CREATE_NOT_IN_GRID))
        updateFlags(OF_IN_GRID, 0);
    if (!(templateFlags & TF_CREATE_VISIBLE_IN_EDITOR))
        updateFlags(OF_VISIBLE_IN_EDITOR, 0);
    const_cast<IObjectTemplate*>(m_template)->updateFlags(TF_TEMPLATE_HAS_BEEN_USED, 0);
    initNetworkableComp();
}

void Object::destroy()
{
    if (m_destroyed)
        return;
    if (m_parent)
        m_parent->removeChild(this);
    // Tested again because removeChild calls out to the managers, and that path may have led back
    // here and finished the work.
    if (!m_destroyed) {
        updateFlags(OF_DISABLED, 0);
        if (mObjectManagerImpl)
            mObjectManagerImpl->destroyObject(this);
        m_destroyed = true;
    }
}

void Object::immediateDestroy()
{
    if (m_parent)
        m_parent->removeChild(this);
    // The loop ends because each child detaches itself first: its own call runs removeChild on
    // this object, which moves m_firstChild on to the next sibling.
    while (m_firstChild)
        m_firstChild->immediateDestroy();
    updateFlags(0, 0x4E0D);
    // Comes last, since the object may be gone once its reference is given up.
    internalRelease();
}

// Components.

bool Object::setComponent(unsigned int iid, IBase* component)
{
    // The component learns its owner before it is stored. A null component is a request to empty
    // the slot or table entry for this id.
    if (component)
        if (auto* objectComponent = static_cast<IObjectComponent*>(component->queryInterface(IID_IObjectComponent)))
            objectComponent->setObject(this);

    auto store = [&](auto*& slot) {
        using Slot = std::remove_reference_t<decltype(*slot)>;
        // The slot keeps the pointer for the requested interface, not the one passed in. A
        // component that does not offer the interface gives null here and so empties the slot.
        Slot* held = component ? static_cast<Slot*>(component->queryInterface(iid)) : nullptr;
        // The new reference is taken before the old one is released. Setting the component that is
        // already in the slot would otherwise drop its last reference and store a dead pointer.
        if (held)
            held->addRef();
        if (slot)
            slot->release();
        slot = held;
    };

    if (iid == IID_IPhysicsNode) {
        store(m_physicsNode);
    } else if (iid == qz::ai::IID_IAIObject) {
        store(m_aiObject);
    } else if (iid == IID_INetworkable) {
        store(m_networkable);
    } else if (iid == IID_IResponsePhysics) {
        store(m_responsePhysics);
    } else if (iid == geom::IID_IGeometry) {
        store(m_geometry);
        boundingRadiusWasUpdated();
    } else {
        // The table stays sorted by id, because the entry goes in at the lower bound. Both this
        // search and the early stop in queryComponent depend on that order.
        auto it = std::lower_bound(m_components.begin(), m_components.end(), iid,
                                   [](const auto& entry, unsigned int key) { return entry.first < key; });
        const bool present = it != m_components.end() && it->first == iid;
        if (component) {
            // An id already in the table keeps its first component.
            if (!present) {
                m_components.insert(it, {iid, component});
                component->addRef();
            }
        } else if (present) {
            // The entry leaves the table before the release, so code that runs during the release
            // cannot find the component through it.
            IBase* gone = it->second;
            m_components.erase(it);
            if (gone)
                gone->release();
        }
    }
    // Makes the next updateComponents pass the frame on again, so a geometry set on a resting
    // object still receives its transformation.
    updateFlags(OF_TRANSFORMATION_CHANGED, 0);
    return true;
}

// Looks a component up by the id it was stored under and returns it as another interface, or null.
// No reference is added. When both ids match, a slot already holds the right pointer and needs no
// query.
IBase* Object::queryComponent(unsigned int iid, unsigned int wantedIid)
{
    // The geometry is asked for most (the line tests' meshes), then the
    // rest by a switch, so an interface held outside the slots is told
    // apart in a few tests.
    IBase* slot = nullptr;
    if (iid == geom::IID_IGeometry) {
        slot = m_geometry;
    } else {
        switch (iid) {
        case IID_IPhysicsNode:
            slot = m_physicsNode;
            break;
        case qz::ai::IID_IAIObject:
            slot = m_aiObject;
            break;
        case IID_INetworkable:
            slot = m_networkable;
            break;
        case IID_IResponsePhysics:
            slot = m_responsePhysics;
            break;
        default:
            break;
        }
    }
    if (slot)
        return iid == wantedIid ? slot : slot->queryInterface(wantedIid);
    for (const auto& [id, held] : m_components) {
        if (id == iid)
            return held ? held->queryInterface(wantedIid) : nullptr;
        // Ids are ascending, so a larger one proves the id absent: with 3, 7 and 9 stored, a
        // search for 5 stops at 7.
        if (id > iid)
            break;
    }
    return nullptr;
}

// Flags.

namespace {

// Bits a request passes to the parent or the children even when the object
// already holds them.
constexpr std::uint32_t kPassedOnBits =
    OF_BOUNDING_RADIUS_STALE | OF_BOUNDING_RADIUS_CHANGED | OF_CULL_SPHERE_CHANGED | OF_CULL_PARAMS_STALE;

// Bits a child takes and hands down unchanged, with no other effect of their
// own below a root (the collision cache's mark aside).
constexpr std::uint32_t kWalkMarks = OF_CULL_PARAMS_STALE | OF_DERIVED_TRANSFORMATION_STALE |
                                     OF_TRANSFORMATION_CHANGED | OF_GRID_POSITION_STALE | OF_COLLISION_CACHE_DIRTY;
// On a root: the walk marks, and change marks with no effect there.
constexpr std::uint32_t kRootMarks = kWalkMarks | OF_CULL_SPHERE_CHANGED | OF_BOUNDING_RADIUS_CHANGED | OF_CHILD_MOVED;
// passWalkMarks and takeRootMarks skip applyFlagRequest entirely. A bit that needs work there must
// stay out of these masks, or that work would silently be left out; these checks stop the build in
// that case.
static_assert((kWalkMarks & (OBJECT_DIRECT_SET_MASK | (kPassedOnBits & ~OF_CULL_PARAMS_STALE))) == 0,
              "a walk mark with an effect of its own");
static_assert((kRootMarks & (OF_DISABLED | OF_HAS_UPDATE | OF_IN_NAME_HASH | OF_HAS_COLLISION | OF_IN_GRID |
                             OF_DYNAMIC | OF_PARENT_DYNAMIC | OF_ABSOLUTE_AUTHORITATIVE | OF_BOUNDING_RADIUS_STALE)) == 0,
              "a root mark with an effect of its own");

} // namespace

void Object::updateFlags(unsigned int set, unsigned int clear)
{
    // Most requests of a move's walk find every bit as asked already: with no
    // bit of direct effect and none passed on they change nothing, and are
    // answered here before the full request's work.
    const std::uint32_t flags = m_flags;
    // Bits already in the wanted state are filtered out, except those in the direct masks and the
    // passed-on bits. An object that holds OF_TRANSFORMATION_CHANGED and is asked for it again
    // gets asked == 0 and returns, so its subtree is not walked a second time.
    const std::uint32_t cleared = clear & (flags | OBJECT_DIRECT_CLEAR_MASK);
    const std::uint32_t asked = set & (~flags | OBJECT_DIRECT_SET_MASK | kPassedOnBits);
    if ((asked | cleared) == 0)
        return;
    // A move's walks hand each object of the subtree the cull-parameters
    // mark and the marks of a changed frame. Where a child is asked for
    // nothing else (no bit with an effect of its own, nothing to clear), the
    // full request would only set them, tell the parent and pass them on.
    if (cleared == 0) {
        if (m_parent) {
            if ((asked & ~kWalkMarks) == 0) {
                passWalkMarks(asked);
                return;
            }
        } else if ((asked & ~kRootMarks) == 0 && (!(asked & OF_GRID_POSITION_STALE) || (flags & OF_DYNAMIC))) {
            // The moved root's own requests: the same marks, and the change
            // marks that climb no further than a root. A static root's grid
            // mark asks the manager for a refresh, in the full request.
            takeRootMarks(asked);
            return;
        }
    }
    applyFlagRequest(set, clear);
}

void Object::takeRootMarks(std::uint32_t marks)
{
    if (marks & OF_COLLISION_CACHE_DIRTY)
        m_collisionCacheDirty[0] = m_collisionCacheDirty[1] = 1;
    // A root's frame is its own: it never holds the derived mark, but hands
    // it down.
    m_flags |= marks & ~OF_DERIVED_TRANSFORMATION_STALE;
    if (const std::uint32_t down = marks & kWalkMarks)
        updateFlagsRecursive(down, 0);
}

void Object::passWalkMarks(std::uint32_t marks)
{
    if (marks & OF_COLLISION_CACHE_DIRTY)
        m_collisionCacheDirty[0] = m_collisionCacheDirty[1] = 1;
    m_flags |= marks;
    // An Object answers this empty request at its first test. The call matches the end of
    // applyFlagRequest, which also tells the parent when no bit has to climb.
    m_parent->updateFlags(0, 0);
    updateFlagsRecursive(marks, 0);
}

void Object::applyFlagRequest(unsigned int set, unsigned int clear)
{
    IObjectManagerForImpl* manager = mObjectManagerImpl;

    // Stage 1: the bits without side effects of their own.
    const std::uint32_t directSet = set & OBJECT_DIRECT_SET_MASK;
    const std::uint32_t directClear = clear & OBJECT_DIRECT_CLEAR_MASK;
    if (directSet || directClear) {
        // Only static roots are refreshed here, and before m_flags changes, so the manager still
        // sees the old flags during the call.
        if (manager && ((set | directClear) & OF_DISABLED) && (m_flags & OF_ROOT) && !(m_flags & OF_DYNAMIC))
            manager->refreshGridObject(this);
        if (manager) {
            if (directSet & OF_HAS_UPDATE)
                manager->addObjectToUpdate(this);
            else if (directClear & OF_HAS_UPDATE)
                manager->removeObjectFromUpdate(this);
            if (directSet & OF_IN_NAME_HASH)
                manager->addObjectToNameHash(this);
            else if (directClear & OF_IN_NAME_HASH)
                manager->removeObjectFromNameHash(this);
        }
        bool regrid = false;
        // Taken out of the grid under the old collision flag and put back under the new one, so
        // each manager call sees the flags that belong to it.
        if (manager && ((directSet | directClear) & OF_HAS_COLLISION) && (m_flags & OF_ROOT) && (m_flags & OF_IN_GRID)) {
            manager->removeObjectFromGrid(this);
            regrid = true;
        }
        m_flags = (m_flags | directSet) & ~directClear;
        if (regrid)
            manager->addObjectToGrid(this);
    }

    // Stage 2: bits whose change travels through the tree.
    const std::uint32_t current = m_flags;
    // Only real changes count from here on: a bit asked for but already held is not in added, and
    // a bit to clear that is not held is not in removed.
    std::uint32_t added = set & ~current;
    std::uint32_t removed = clear & current;
    std::uint32_t down = 0, downClear = 0, up = 0;

    if ((set & OF_BOUNDING_RADIUS_STALE) && m_parent)
        up |= OF_BOUNDING_RADIUS_STALE;
    // The parent's cull mark is written directly, because updateFlags would send it down to all
    // the siblings as well. The changed bit itself climbs by request, and each level does the same
    // for its own parent. For a grandchild, first the child and then the root are marked.
    if ((set & OF_BOUNDING_RADIUS_CHANGED) && m_parent) {
        m_parent->m_flags |= OF_CULL_PARAMS_STALE;
        up |= OF_BOUNDING_RADIUS_CHANGED;
    }
    if ((set & OF_CULL_SPHERE_CHANGED) && m_parent) {
        m_parent->m_flags |= OF_CULL_PARAMS_STALE;
        up |= OF_CULL_SPHERE_CHANGED;
    }
    if (set & OF_CULL_PARAMS_STALE)
        down |= OF_CULL_PARAMS_STALE;
    if (!added && !removed && !up && !down)
        return;

    // A root's absolute frame does not derive from a parent, so the mark is taken off its own list
    // but still goes to the children, whose frames depend on it.
    if (added & OF_DERIVED_TRANSFORMATION_STALE) {
        if (!m_parent)
            added &= ~OF_DERIVED_TRANSFORMATION_STALE;
        down |= OF_DERIVED_TRANSFORMATION_STALE;
    }
    if (added & OF_COLLISION_CACHE_DIRTY) {
        down |= OF_COLLISION_CACHE_DIRTY;
        m_collisionCacheDirty[0] = m_collisionCacheDirty[1] = 1;
    }
    if (added & OF_TRANSFORMATION_CHANGED)
        down |= OF_TRANSFORMATION_CHANGED;
    if (added & OF_GRID_POSITION_STALE) {
        down |= OF_GRID_POSITION_STALE;
        if (!m_parent && !(current & OF_DYNAMIC) && manager)
            manager->refreshGridObject(this);
    }
    if (added & OF_DYNAMIC)
        down |= OF_PARENT_DYNAMIC;
    else if (removed & OF_DYNAMIC)
        downClear |= OF_PARENT_DYNAMIC;
    // The mark means that some ancestor is dynamic. When it is removed from an object that is
    // dynamic itself, the subtree keeps it, because its members still have a dynamic object above
    // them.
    if (added & OF_PARENT_DYNAMIC) {
        down |= OF_PARENT_DYNAMIC;
        updateFlagsRecursive(OF_PARENT_DYNAMIC, 0);
    } else if ((removed & OF_PARENT_DYNAMIC) && !(current & OF_DYNAMIC)) {
        downClear |= OF_PARENT_DYNAMIC;
        updateFlagsRecursive(0, OF_PARENT_DYNAMIC);
    }
    // Only roots stand in the grid. A child just records the bit as a wish, which unlinkChild
    // honours when the child becomes a root again.
    if (!m_parent && manager) {
        if (added & OF_IN_GRID)
            manager->addObjectToGrid(this);
        else if (removed & OF_IN_GRID)
            manager->removeObjectFromGrid(this);
    }
    // The matrix that is about to become the source is computed from the other one first. This
    // must happen before m_flags changes below: with the authoritative bit still set,
    // getRelativeTransformation derives the relative matrix from the absolute one. A root has no
    // relative matrix of its own and therefore keeps the bit.
    if (removed & OF_ABSOLUTE_AUTHORITATIVE) {
        if (m_parent) {
            m_flags |= OF_DERIVED_TRANSFORMATION_STALE;
            getRelativeTransformation();
        } else {
            removed &= ~OF_ABSOLUTE_AUTHORITATIVE;
        }
    } else if (added & OF_ABSOLUTE_AUTHORITATIVE) {
        // The reverse case: the authoritative bit is not yet in m_flags, so this read still builds
        // the absolute matrix from the relative one before it becomes the source.
        m_flags |= OF_DERIVED_TRANSFORMATION_STALE;
        getAbsoluteTransformation();
    }
    m_flags = (m_flags | added) & ~removed;
    if (m_parent)
        m_parent->updateFlags(up, 0);
    updateFlagsRecursive(down, downClear);
}

void Object::updateFlags(unsigned int set, unsigned int clear) const
{
    const_cast<Object*>(this)->updateFlags(set, clear);
}

void Object::updateFlagsRecursive(unsigned int set, unsigned int clear)
{
    if (!set && !clear)
        return; // a request with nothing to change changes nothing below
    for (IObject* child = m_firstChild; child; child = child->m_nextSibling)
        child->updateFlags(set, clear);
}

void Object::setName(const std::string& name)
{
    // The hash entry is removed while m_name still holds the old name, under which it was filed,
    // and added again once the new name is in place.
    if (!m_name.empty())
        updateFlags(0, OF_IN_NAME_HASH);
    m_name = name;
    updateFlags(OF_IN_NAME_HASH, 0);
}

// Transformations.

bool Object::absoluteFrameIsStale() const
{
    // The stale mark says that one of the two matrices is out of date, and the authoritative bit
    // says which. Alone, the mark means the absolute matrix must be rebuilt; together with the
    // bit, getRelativeTransformation has to rebuild the relative one instead.
    return (m_flags & OF_DERIVED_TRANSFORMATION_STALE) && !(m_flags & OF_ABSOLUTE_AUTHORITATIVE);
}

const Mat4& Object::refreshAbsoluteTransformation() const
{
    if (m_parent) {
        // Asking the parent first brings stale ancestors up to date from the top down, and each
        // clears its mark. A later move above then counts as new and reaches this object again.
        m_absoluteTransformation.mult(*m_relativeTransformation, m_parent->getAbsoluteTransformation());
        m_flags &= ~OF_DERIVED_TRANSFORMATION_STALE;
    }
    return m_absoluteTransformation;
}

const Mat4& Object::getAbsoluteTransformation() const
{
    // The refresh is out of line: most reads find the frame up to date, and
    // so save and restore no registers for the walk up the parents.
    if (absoluteFrameIsStale())
        return refreshAbsoluteTransformation();
    return m_absoluteTransformation;
}

const Vec3& Object::refreshedAbsolutePosition() const
{
    refreshAbsoluteTransformation();
    // The result is a reference to a member that the next position read overwrites, so a caller
    // that compares two moments needs a copy.
    m_absolutePosition = m_absoluteTransformation.getPosition();
    return m_absolutePosition;
}

const Vec3& Object::getAbsolutePosition() const
{
    // Most reads find the frame up to date: that path makes no call, so it
    // saves no registers (the frame is this class's own, never another's).
    if (absoluteFrameIsStale())
        return refreshedAbsolutePosition();
    m_absolutePosition = m_absoluteTransformation.getPosition();
    return m_absolutePosition;
}

const Mat4& Object::getRelativeTransformation() const
{
    // Solves absolute = relative * parent for the relative matrix by multiplying with the parent's
    // inverse. It runs only when the absolute matrix is the source and has changed since.
    if (m_parent && (m_flags & OF_DERIVED_TRANSFORMATION_STALE) && (m_flags & OF_ABSOLUTE_AUTHORITATIVE)) {
        Mat4 parentInverse;
        parentInverse.setInverse(m_parent->getAbsoluteTransformation());
        m_relativeTransformation->mult(m_absoluteTransformation, parentInverse);
        m_flags &= ~OF_DERIVED_TRANSFORMATION_STALE;
    }
    return *m_relativeTransformation;
}

const Vec3& Object::getRelativePosition() const
{
    m_relativePosition = getRelativeTransformation().getPosition();
    return m_relativePosition;
}

void Object::setAbsoluteTransformation(const Mat4& m)
{
    if (!m_parent) {
        m_absoluteTransformation = m; // assignment forces column 3
    } else {
        Mat4 moved(m);
        // Only the relative matrix is written for a child; the absolute one is rebuilt from it on
        // the next read. With an unrotated parent at (10,0,0) and a target at (12,0,0), the offset
        // and the new relative position are (2,0,0). A rotated parent turns that offset by its
        // inverse rotation.
        moved.setPosition(m.getPosition() - m_parent->getAbsolutePosition());
        m_relativeTransformation->mult(moved, inverseRotation(m_parent->getAbsoluteTransformation()));
    }
    transformationWasUpdated();
}

void Object::setAbsolutePosition(const Vec3& p)
{
    if (!m_parent) {
        m_absoluteTransformation.setPosition(p);
    } else {
        Mat4 moved(getAbsoluteTransformation());
        moved.setPosition(p - m_parent->getAbsolutePosition());
        Mat4 local;
        // The full product is computed only for its position, which is the offset turned into the
        // parent's axes. The rotation in the relative matrix stays as it was.
        local.mult(moved, inverseRotation(m_parent->getAbsoluteTransformation()));
        m_relativeTransformation->setPosition(local.getPosition());
    }
    transformationWasUpdated();
}

void Object::setRelativeTransformation(const Mat4& m)
{
    // Without a parent the pointer leads to the shared identity matrix, which must not be written,
    // so the call does nothing.
    if (!m_parent)
        return;
    *m_relativeTransformation = m; // assignment forces column 3
    transformationWasUpdated();
}

void Object::setRelativePosition(const Vec3& p)
{
    if (!m_parent)
        return;
    m_relativeTransformation->setPosition(p);
    transformationWasUpdated();
}

void Object::transformationWasUpdated() const
{
    updateFlags(m_parent ? 0x24140010u : 0x20140010u, 0);
    // A child is measured by its relative position, so a move of its parent does not count as a
    // move within the parent's bounds.
    const Vec3 position = m_parent ? getRelativePosition() : getAbsolutePosition();
    // Distance is taken from the last reported position, so small steps add up. A step of 0.03
    // gives 0.0009 and is held back; a second in the same direction gives 0.06 from the stored
    // point, or 0.0036, and is passed on.
    if ((position - m_lastCullPosition).lengthSquared() > radiusEpsSqr) {
        m_lastCullPosition = position;
        updateFlags(m_parent ? 0x1C0A0000u : 0x1C000000u, 0);
    } else {
        updateFlags(0, 0);
    }
}

void Object::boundingRadiusWasUpdated() const
{
    updateFlags(0x1C0A0000u, 0);
}

// Bounding radius and cull sphere.

bool Object::geometryIsAnimated(const IObject* object)
{
    // Objects for which this holds keep their stale and changed marks after an update, so their
    // bounds are worked out again on the next read while the mesh deforms.
    return object->m_geometry && object->m_geometry->queryInterface(geom::IID_IAnimatedMesh);
}

float Object::getBoundingRadius() const
{
    // A disabled object counts as empty, but its stale mark stays, so the real radius is computed
    // once it is enabled.
    if (m_flags & OF_DISABLED)
        return 0.0f;
    if (!(m_flags & OF_BOUNDING_RADIUS_STALE))
        return m_boundingRadius;
    const float geometryRadius = m_geometry ? m_geometry->getRadius() : 0.0f;

    bool childChanged = false;
    for (IObject* child = getChild(); child && !childChanged; child = child->m_nextSibling)
        childChanged = (child->m_flags & OF_BOUNDING_RADIUS_CHANGED) != 0;
    // Without a changed child the stored children radius still holds and the second loop is saved.
    if (childChanged) {
        m_childrenBoundingRadius = 0.0f;
        const Vec3 position = getAbsolutePosition();
        for (IObject* child = getChild(); child; child = child->m_nextSibling) {
            // This call climbs back to the parent as well, so the cull sphere of this object may
            // be refreshed on the way.
            if (child->m_flags & OF_CULL_PARAMS_STALE)
                child->updateCullParams();
            if (child->m_cullRadius > 0.0f) {
                // The radius is centred on the object's position and must reach the far side of
                // each child's sphere. A child sphere of radius 2 whose centre is 3 units away
                // needs 5; with a geometry radius of 4 the result is 5.
                const float candidate = (child->m_cullCenter - position).length() + child->m_cullRadius;
                if (candidate > m_childrenBoundingRadius)
                    m_childrenBoundingRadius = candidate;
                if (!geometryIsAnimated(child))
                    child->m_flags &= ~OF_BOUNDING_RADIUS_CHANGED;
            }
        }
    }
    m_boundingRadius = m_childrenBoundingRadius > geometryRadius ? m_childrenBoundingRadius : geometryRadius;
    if (!geometryIsAnimated(this))
        m_flags &= ~OF_BOUNDING_RADIUS_STALE;
    return m_boundingRadius;
}

void Object::updateCullParams(const Vec3& c1, float r1, const Vec3& c2, float r2, Vec3& outCenter,
                              float& outRadius) const
{
    // Finds the smallest sphere around two spheres. The callers pass the same variable as input
    // and output centre, so an input centre must not be read after outCenter is written; the radii
    // are copies.
    const float d2 = (c1 - c2).lengthSquared();
    const float delta = r1 - r2;
    // The difference of the radii exceeds the distance of the centres, so the larger sphere
    // already contains the smaller one.
    if (delta * delta > d2) {
        if (delta >= 0.0f) {
            outCenter = c1;
            outRadius = r1;
        } else {
            outCenter = c2;
            outRadius = r2;
        }
    } else if (d2 < 1.4210854715202004e-14f) {
        // Centres this close would make the division by d below unstable, so one centre is kept
        // with the larger radius.
        outCenter = c2;
        outRadius = r1 > r2 ? r1 : r2;
    } else {
        const float d = std::sqrt(d2);
        // The centre shifts towards the larger sphere. With radius 3 at x = 0 and radius 1 at x =
        // 4, d is 4 and delta is 2, which gives centre x = 1 and radius 4. That spans -3 to 5,
        // exactly the outer ends of both.
        outCenter = 0.5f * ((c1 + c2) + (c1 - c2) * (delta / d));
        outRadius = 0.5f * (d + r1 + r2);
    }
}

void Object::updateCullParams() const
{
    if (m_flags & OF_CULL_PARAMS_STALE) {
        // Children updated below climb back to their parent at the end of their own update. This
        // guard keeps them from entering the same object again halfway through.
        m_cullUpdateRunning = true;
        if (m_geometry && !(m_flags & OF_DISABLED)) {
            const LocalBoundingBox& box = m_geometry->getBoundingBox();
            m_cullCenter = getAbsoluteTransformation().transformPoint((box.min + box.max) * 0.5f);
            if (box.radiusOutdated)
                const_cast<LocalBoundingBox&>(box).calcRadius();
            m_cullRadius = box.radius;
        } else {
            // Radius 0 stands for having no sphere, and the loops over children skip such an
            // object. The centre is still set, as the base for the children's offset.
            m_cullRadius = 0.0f;
            m_cullCenter = getAbsolutePosition();
        }

        bool childChanged = false;
        for (IObject* child = getChild(); child && !childChanged; child = child->m_nextSibling)
            childChanged = (child->m_flags & OF_CULL_SPHERE_CHANGED) != 0;
        if (childChanged) {
            m_childrenSphereRadius = 0.0f;
            Vec3 sphereCenter;
            bool any = false;
            for (IObject* child = getChild(); child; child = child->m_nextSibling) {
                if (child->m_flags & OF_CULL_PARAMS_STALE)
                    child->updateCullParams();
                if (child->m_cullRadius > 0.0f) {
                    if (!any) {
                        sphereCenter = child->m_cullCenter;
                        m_childrenSphereRadius = child->m_cullRadius;
                        any = true;
                    } else {
                        updateCullParams(sphereCenter, m_childrenSphereRadius, child->m_cullCenter,
                                         child->m_cullRadius, sphereCenter, m_childrenSphereRadius);
                    }
                }
                if (!geometryIsAnimated(child))
                    child->m_flags &= ~OF_CULL_SPHERE_CHANGED;
            }
            // Stored relative to the object's own centre, which has not been merged yet at this
            // point. If the object moves from (10,0,0) to (20,0,0) with an offset of (2,0,0), the
            // children's sphere is found at (22,0,0) without visiting them.
            if (any)
                m_childrenSphereOffset = sphereCenter - m_cullCenter;
        }

        if (m_childrenSphereRadius > 0.0f) {
            const Vec3 childrenCenter = m_cullCenter + m_childrenSphereOffset;
            if (m_cullRadius > 0.0f)
                updateCullParams(childrenCenter, m_childrenSphereRadius, m_cullCenter, m_cullRadius, m_cullCenter,
                                 m_cullRadius);
            else {
                m_cullCenter = childrenCenter;
                m_cullRadius = m_childrenSphereRadius;
            }
        }
        if (!geometryIsAnimated(this))
            m_flags &= ~OF_CULL_PARAMS_STALE;
        m_cullUpdateRunning = false;
    }
    // The climb happens even when this object was up to date, because an ancestor may still be
    // stale.
    if (m_parent) {
        // The guard lives on Object; other object kinds derive from it too.
        const auto* parent = static_cast<const Object*>(m_parent);
        if (!parent->m_cullUpdateRunning)
            m_parent->updateCullParams();
    }
}

void Object::updateComponents()
{
    if ((m_flags & OF_TRANSFORMATION_CHANGED) && m_geometry) {
        m_geometry->setTransformation(getAbsoluteTransformation());
        // The sphere must be current before it is handed to the geometry on the next line.
        if (m_flags & OF_CULL_PARAMS_STALE)
            updateCullParams();
        m_geometry->setCullParams(m_cullCenter, m_cullRadius);
    }
    // Cleared even without a geometry, and on the ancestors by the call below. An object that kept
    // the mark would drop the next request for it, and its subtree would not hear of the change.
    m_flags &= ~OF_TRANSFORMATION_CHANGED;
    if (m_parent)
        m_parent->updateComponents();
}

// The object tree.

void Object::addChild(IObject* child)
{
    if (child->m_physicsNode)
        child->m_physicsNode->setParent(m_physicsNode);
    // Counterpart of the addObject at the end of removeChild: an attached object leaves this
    // manager and a detached one returns to it.
    if (responsePhysicsManager)
        responsePhysicsManager->removeObject(child);
    // Must come before the linking: setParent detaches the child from a previous parent and resets
    // its next-sibling link.
    child->setParent(this);
    if (m_firstChild) {
        m_firstChild->addSibling(child);
    } else {
        m_firstChild = child;
        m_flags |= OF_HAS_CHILDREN;
    }
    if (m_flags & OF_DYNAMIC)
        child->updateFlags(OF_PARENT_DYNAMIC, 0);
    // The manager is called directly and the flag is left set, so that unlinkChild knows to put
    // the child back in the grid.
    if ((child->m_flags & OF_IN_GRID) && mObjectManagerImpl)
        mObjectManagerImpl->removeObjectFromGrid(child);
    // From here on the relative matrix is the source, so the identity set next takes effect. The
    // child therefore takes over the parent's frame: one that stood at (5,0,0) is at (10,0,0)
    // under a parent there. A caller that wants another place sets it after addChild.
    child->updateFlags(0, OF_ABSOLUTE_AUTHORITATIVE);
    child->setRelativeTransformation(identityTrans);
    boundingRadiusWasUpdated();
    markCollisionCachesDirty(rootOf(this), child);
}

namespace {

// The unlink shared by removeChild and removeSibling: `link` is the member
// that points at the child (a first-child or next-sibling member).
void unlinkChild(IObject*& link, IObject* child)
{
    // The link is moved on first, because setParent below clears the child's next-sibling member
    // and the rest of the list would be lost.
    link = child->m_nextSibling;
    // Has to run while the parent is still set: it fixes the absolute matrix from the relative
    // one, so the child keeps its place in the world after the parent is gone.
    child->updateFlags(OF_ABSOLUTE_AUTHORITATIVE, OF_PARENT_DYNAMIC);
    child->setParent(nullptr);
    if ((child->m_flags & OF_IN_GRID) && Object::mObjectManagerImpl)
        Object::mObjectManagerImpl->addObjectToGrid(child);
}

} // namespace

void Object::removeChild(IObject* child)
{
    if (!child)
        return;
    // A child of another object is passed on to its real parent, and one without a parent is left
    // alone.
    if (child->m_parent != this) {
        if (child->m_parent)
            child->m_parent->removeChild(child);
        return;
    }
    markCollisionCachesDirty(rootOf(this), child);
    if (child->m_physicsNode)
        child->m_physicsNode->setParent(nullptr);
    if (m_firstChild == child) {
        unlinkChild(m_firstChild, child);
        boundingRadiusWasUpdated();
        if (!m_firstChild)
            m_flags &= ~OF_HAS_CHILDREN;
    } else if (m_firstChild) {
        // Here the previous sibling raises the change of the bounds, and its request climbs to
        // this shared parent.
        m_firstChild->removeSibling(child);
    }
    if (responsePhysicsManager)
        responsePhysicsManager->addObject(child);
}

void Object::addSibling(IObject* object)
{
    // Walks to the end of the list, so children keep the order in which they were added.
    IObject* last = this;
    while (last->m_nextSibling)
        last = last->m_nextSibling;
    last->m_nextSibling = object;
}

void Object::removeSibling(IObject* object)
{
    // Looks only behind this object, so it cannot unlink the object it is called on; removeChild
    // handles the first child itself.
    for (IObject* before = this; before->m_nextSibling; before = before->m_nextSibling) {
        if (before->m_nextSibling == object) {
            unlinkChild(before->m_nextSibling, object);
            before->updateFlags(0x1C0A0000u, 0); // the bounding radius changed
            return;
        }
    }
}

void Object::setParent(IObject* parent)
{
    if (parent == m_parent)
        return;
    // The old parent's removeChild calls back here with null, which frees the matrix and clears
    // m_parent. The code below then starts from a parentless object and allocates a new one.
    if (m_parent && parent)
        m_parent->removeChild(this);
    m_parent = parent;
    m_nextSibling = nullptr;
    if (parent) {
        // Allocated only on the step from root to child, and freed below on the way back, so
        // exactly the attached objects own a matrix.
        if (m_relativeTransformation == &identityTrans)
            m_relativeTransformation = allocRelativeMatrix();
        m_flags &= ~OF_ROOT;
    } else {
        if (m_relativeTransformation != &identityTrans)
            freeRelativeMatrix(m_relativeTransformation);
        m_flags |= OF_ROOT;
        m_relativeTransformation = const_cast<Mat4*>(&identityTrans);
    }
    resetCachedRootParents();
}

void Object::resetCachedRootParents()
{
    // Siblings matter only for the levels below: setParent has just cleared this link on the
    // object it starts from, so the walk stays within that object's subtree. It does not descend
    // below an object with no cached root.
    if (m_nextSibling)
        m_nextSibling->resetCachedRootParents();
    if (!m_cachedRootParent)
        return;
    m_cachedRootParent = nullptr;
    if (m_firstChild)
        m_firstChild->resetCachedRootParents();
}

} // namespace vorn::mox2::world
