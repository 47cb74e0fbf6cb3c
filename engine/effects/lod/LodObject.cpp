/*
 * Keeps the alternative versions of an object in a vector and answers getChild with the one its
 * selector picks, so a walk down the tree meets a single level. The template's createObject
 * constructs the object, adds the levels and then installs the selector by name. Work that must
 * reach all levels, such as flags, input ids and destruction, goes over the vector directly,
 * because getChild would show only one. Adding and removing a level also keep the collision
 * caches, the object grid and the response physics manager in step. The selector belongs to its
 * template; the object holds a plain pointer.
 */
#include "engine/effects/lod/LodObject.h"

#include <algorithm>

namespace vorn::mox2::world {

namespace {

void dirtyCollisionCaches(IObject* object)
{
    if (IResponsePhysics* physics = object->m_responsePhysics) {
        physics->setDirtyCollisionLodCache();
        physics->setDirtyNextToCheck();
    }
}

} // namespace

LodObject::LodObject(const LodObjectTemplate* from) : Bundle(from)
{
    m_lodChilds.reserve(2);
}

IBase* LodObject::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<LodObject*>(this);
    // IBase is reachable through both base classes, so one side has to be chosen; the ILodObject
    // side serves as the object's identity. Each cast also moves the pointer to the right base
    // part.
    if (iid == IID_IBase || iid == IID_ILodObject)
        return static_cast<ILodObject*>(self);
    if (iid == IID_IObject)
        return static_cast<IObject*>(self);
    return nullptr;
}

bool LodObject::initLodObject(const LodObjectTemplate* from)
{
    if (from->getLodSelector().empty())
        return false;
    return setLodSelector(from->getLodSelector());
}

bool LodObject::setLodSelector(const std::string& name)
{
    if (!lodSelectorTemplateManager)
        return false;
    ILodSelectorTemplate* t = lodSelectorTemplateManager->getTemplate(name);
    if (!t)
        return false;
    // From here the old selector is gone even if the template makes none, and the object falls
    // back to level 0. An unknown name returns earlier and keeps the old selector.
    m_lodSelector = t->createLodSelector();
    return m_lodSelector != nullptr;
}

IObject* LodObject::getChild() const
{
    if (m_lodChilds.empty())
        return nullptr;
    // Tested before the selector is asked, so a forced lookup walks no path.
    if (ILodObject::m_forceHighestLod || !m_lodSelector)
        return m_lodChilds.front();
    const int level = m_lodSelector->getLodLevel(this);
    if (level <= 0)
        return m_lodChilds.front();
    // With three levels, an answer of 5 gives level 2.
    if (static_cast<std::size_t>(level) >= m_lodChilds.size())
        return m_lodChilds.back();
    return m_lodChilds[static_cast<std::size_t>(level)];
}

void LodObject::addChild(IObject* child)
{
    if (child->m_physicsNode)
        child->m_physicsNode->setParent(m_physicsNode);
    dirtyCollisionCaches(this);
    dirtyCollisionCaches(child);
    // A level does not take part in response physics on its own while it belongs to this object;
    // removeChild hands it back to the manager.
    if (responsePhysicsManager)
        responsePhysicsManager->removeObject(child);
    child->setParent(this);
    m_flags |= OF_HAS_CHILDREN;
    // The position in this vector is the level number, so levels must be added in the order the
    // selector counts them. The child's sibling link is left alone.
    m_lodChilds.push_back(child);
    if (m_flags & OF_DYNAMIC)
        child->updateFlags(OF_PARENT_DYNAMIC, 0);
    if ((child->m_flags & OF_IN_GRID) && mObjectManagerImpl)
        mObjectManagerImpl->removeObjectFromGrid(child);
    child->updateFlags(0, OF_ABSOLUTE_AUTHORITATIVE);
    // A level sits exactly on its parent; an offset it had before is lost.
    child->setRelativeTransformation(identityTrans);
    boundingRadiusWasUpdated();
}

void LodObject::removeChild(IObject* child)
{
    // Null and children of another parent are ignored.
    if (!child || child->m_parent != this)
        return;
    auto it = std::find(m_lodChilds.begin(), m_lodChilds.end(), child);
    if (it == m_lodChilds.end())
        return;
    // The reverse of addChild: the first argument sets flags, the second clears them.
    child->updateFlags(OF_ABSOLUTE_AUTHORITATIVE, OF_PARENT_DYNAMIC);
    child->setParent(nullptr);
    if ((child->m_flags & OF_IN_GRID) && mObjectManagerImpl)
        mObjectManagerImpl->addObjectToGrid(child);
    boundingRadiusWasUpdated();
    // Higher levels move down: after level 0 goes, the former level 1 answers as level 0.
    m_lodChilds.erase(it);
    if (m_lodChilds.empty())
        m_flags &= ~OF_HAS_CHILDREN;
    if (auto* node = static_cast<IPhysicsNode*>(child->queryComponent(IID_IPhysicsNode, IID_IPhysicsNode)))
        node->setParent(nullptr);
    dirtyCollisionCaches(this);
    dirtyCollisionCaches(child);
    if (responsePhysicsManager)
        responsePhysicsManager->addObject(child);
}

void LodObject::immediateDestroy()
{
    if (m_parent)
        m_parent->removeChild(this);
    // The front is fetched anew on each pass, because a level may call removeChild on this object
    // while it is destroyed, which would invalidate an iterator.
    while (!m_lodChilds.empty()) {
        IObject* level = m_lodChilds.front();
        level->immediateDestroy();
        // A level that did not leave on its way out must not be met again.
        if (!m_lodChilds.empty() && m_lodChilds.front() == level)
            m_lodChilds.erase(m_lodChilds.begin());
    }
    m_flags &= ~OF_HAS_CHILDREN;
    Object::immediateDestroy();
}

void LodObject::resetCachedRootParents()
{
    // Done before the early return below, so the rest of the sibling chain is reset even when this
    // object has nothing cached.
    if (m_nextSibling)
        m_nextSibling->resetCachedRootParents();
    IObject*& cached = getCachedRootParent();
    // An empty cache ends the descent: the levels are taken to have nothing cached either.
    if (!cached)
        return;
    cached = nullptr;
    for (IObject* level : m_lodChilds)
        level->resetCachedRootParents();
}

void LodObject::setInputId(signed char id)
{
    Object::setInputId(id);
    auto* levels = m_template ? static_cast<ILodObjectTemplate*>(m_template->queryInterface(IID_ILodObjectTemplate))
                              : nullptr;
    if (!levels)
        return;
    const unsigned int count = levels->getChildTemplateCount();
    for (IObject* level : m_lodChilds) {
        for (IObject* o = level; o; o = o->m_nextSibling) {
            const int childId = o->getChildId();
            if (childId < 0 || static_cast<unsigned int>(childId) >= count)
                continue;
            const int inputId = levels->getChildTemplateInputId(static_cast<unsigned int>(childId));
            // An entry's own id wins over the inherited one: with id 3, an entry of -1 gives the
            // level 3 and an entry of 5 gives it 5.
            o->setInputId(inputId < 0 ? id : static_cast<signed char>(inputId));
        }
    }
}

// Hidden levels get the flags too, so they are up to date when the selector switches to them.
void LodObject::updateFlagsRecursive(unsigned int set, unsigned int clear)
{
    if (!set && !clear)
        return;
    for (IObject* level : m_lodChilds)
        for (IObject* o = level; o; o = o->m_nextSibling)
            o->updateFlags(set, clear);
}

// The template.

IBase* LodObjectTemplate::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<LodObjectTemplate*>(this);
    if (iid == IID_IBase || iid == IID_IObjectTemplate)
        return static_cast<IObjectTemplate*>(self);
    if (iid == IID_ILodObjectTemplate)
        return static_cast<ILodObjectTemplate*>(self);
    return nullptr;
}

void* LodObjectTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_LodObjectTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* LodObjectTemplate::createObject() const
{
    auto* object = new LodObject(this);
    // The qualified call is needed: this class overrides addBundleChilds to do nothing, so a
    // virtual call would add no levels.
    BundleTemplate::addBundleChilds(object);
    // The result is ignored on purpose of no selector being valid: such an object shows level 0.
    object->initLodObject(this);
    return object;
}

int LodObjectTemplate::getChildTemplateInputId(unsigned int index) const
{
    const TemplateInfo* entry = getInfo(static_cast<int>(index));
    // An index without an entry reads as -1, which setInputId treats as no id of its own.
    return entry ? entry->m_inputId : -1;
}

} // namespace vorn::mox2::world
