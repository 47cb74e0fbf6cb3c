/*
 * Creates, files, finds and drops object templates, and keeps the table that turns template class
 * names into class ids. createTemplate gets an instance from the class manager and names it;
 * ObjectTemplate::setName then calls back through the global objectTemplateManager into
 * registerTemplate, which assigns the id, files the template and makes it the active one. Lookups
 * hand out plain pointers and add no reference. A single template leaves through
 * unregisterTemplate, while deleteAll empties the indexes itself before it releases anything.
 */
#include "engine/world/templates/ObjectTemplateManager.h"

#include <strings.h>

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "core/classes/ClassManager.h"
#include "console/Console.h"
#include "engine/geometry/module/ObjectWrapperManager.h"
#include "engine/world/faces/IObject.h"

namespace vorn::mox2::world {

// ObjectTemplate::setName registers through this pointer. While it is null, a new name is still
// stored, but the template is not filed and setName returns false.
IObjectTemplateManager* objectTemplateManager = nullptr;

namespace {

// The lookups below return references, so their fallback answers have to be strings that outlive
// the call.
const std::string kUnknownTemplateClass = "UnknownTemplateClass";
const std::string kNoFile;

bool listed(const ObjectTemplateList& list, const IObjectTemplate* t)
{
    // Compares addresses only; the template itself is not read.
    return std::find(list.begin(), list.end(), t) != list.end();
}

// Depth first: an object is tested before its children, and its whole subtree before its next
// sibling. The loop walks the siblings, so the recursion goes only as deep as the tree.
template <typename Match>
IObject* findInTree(IObject* object, const Match& match)
{
    for (; object; object = object->m_nextSibling) {
        if (match(object))
            return object;
        if (IObject* found = findInTree(object->getChild(), match))
            return found;
    }
    return nullptr;
}

} // namespace

IBase* ObjectTemplateManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IObjectTemplateManager)
        return const_cast<ObjectTemplateManager*>(this);
    return nullptr;
}

void ObjectTemplateManager::registerTemplateClass(unsigned int classId, const std::string& className)
{
    // A class name lives under one id only.
    for (auto it = m_classes.begin(); it != m_classes.end(); ++it) {
        if (strcasecmp(it->second.c_str(), className.c_str()) == 0) {
            // Case is ignored: registering id 7 as "Tank" and then id 9 as "tank" leaves only id
            // 9. The erase invalidates the iterator, so the loop has to end here.
            m_classes.erase(it);
            break;
        }
    }
    m_classes[classId] = className;
}

void ObjectTemplateManager::getTemplateClasses(TemplateClassList& out) const
{
    // Appends in ascending id order; whatever the caller already had in the list stays.
    for (const auto& entry : m_classes)
        out.emplace_back(entry.first, entry.second);
}

const std::string& ObjectTemplateManager::getClassNameFromTemplateClassID(unsigned int classId) const
{
    auto it = m_classes.find(classId);
    // Both arms are stored strings of the same const type, so the returned reference does not bind
    // to a temporary.
    return it == m_classes.end() ? kUnknownTemplateClass : it->second;
}

std::uint32_t ObjectTemplateManager::getClassIDFromTemplateClassName(const std::string& className) const
{
    for (const auto& entry : m_classes)
        if (strncasecmp(entry.second.c_str(), className.c_str(), className.size()) == 0)
            return entry.first;
    // Zero stands for no match; createTemplate by class name passes it on as the class id without
    // a check.
    return 0;
}

IObjectTemplate* ObjectTemplateManager::getTemplate(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    const IObjectTemplate* t = nullptr;
    m_names.get(name, t);
    return const_cast<IObjectTemplate*>(t);
}

IObjectTemplate* ObjectTemplateManager::getTemplate(const std::string& name, unsigned int classId) const
{
    IObjectTemplate* t = getTemplate(name);
    // The name is resolved first and the class checked afterwards. If the name leads to a template
    // of another class the answer is null, even if a later template of that name has the wanted
    // class.
    return t && t->getClassID() == classId ? t : nullptr;
}

IObjectTemplate* ObjectTemplateManager::getTemplate(IObject* object, unsigned int classId) const
{
    if (!object || !object->m_template)
        return nullptr;
    return getTemplate(object->m_template, classId);
}

IObjectTemplate* ObjectTemplateManager::getTemplate(const IObjectTemplate* t, unsigned int classId) const
{
    return t && t->getClassID() == classId ? const_cast<IObjectTemplate*>(t) : nullptr;
}

IObjectTemplate* ObjectTemplateManager::getTemplate(unsigned int id) const
{
    // The key is the id given at registration; a later setId on the template does not move its
    // entry.
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : const_cast<IObjectTemplate*>(it->second);
}

void ObjectTemplateManager::deleteAll()
{
    // Released templates may be gone: no id must lead to them any more,
    // also one a script gave a template after it was registered.
    const std::unordered_set<const IObjectTemplate*> releasing(m_templates.begin(), m_templates.end());
    for (auto it = m_byId.begin(); it != m_byId.end();) {
        if (releasing.count(it->second)) {
            // Takes the id from the entry, so it has to run before the erase that invalidates the
            // iterator.
            m_workingFiles.erase(it->first);
            it = m_byId.erase(it);
        } else {
            ++it;
        }
    }
    ObjectTemplateList released;
    // With the list emptied before the first release, an unregisterTemplate call that arrives
    // while templates go finds nothing listed and releases nothing a second time.
    released.swap(m_templates);
    m_names.clear();
    m_active = nullptr;
    for (IObjectTemplate* t : released) {
        if (objectWrapperManager)
            objectWrapperManager->removeObjectTemplate(t);
        t->release();
    }
}

void ObjectTemplateManager::deleteTemplate(const std::string& name)
{
    deleteTemplate(getTemplate(name));
}

bool ObjectTemplateManager::deleteTemplate(const IObjectTemplate* t)
{
    if (!t)
        return false;
    auto* mutableTemplate = const_cast<IObjectTemplate*>(t);
    // One that left the registry before holds neither of the references
    // taken here any more.
    if (!listed(m_templates, t))
        return false;
    if (objectWrapperManager)
        objectWrapperManager->removeObjectTemplate(t);
    unregisterTemplate(mutableTemplate);
    // The second reference to go: unregisterTemplate has already given back the registry's own.
    // The template may be destroyed here, so nothing may use it afterwards.
    mutableTemplate->release();
    return true;
}

IObject* ObjectTemplateManager::getObjectOfCIDAndInputId(IObject* root, unsigned int classId, int inputId) const
{
    if (!root)
        return nullptr;
    auto match = [&](IObject* o) {
        return o->m_template && o->m_template->getClassID() == classId && o->getInputId() == inputId;
    };
    if (match(root))
        return root;
    // Starts at the children because findInTree also walks siblings: given the root itself, it
    // would leave the subtree that was asked for.
    return findInTree(root->getChild(), match);
}

IObject* ObjectTemplateManager::getObjectOfIIDAndInputId(IObject* root, unsigned int iid, int inputId) const
{
    if (!root)
        return nullptr;
    auto match = [&](IObject* o) { return o->queryInterface(iid) && o->getInputId() == inputId; };
    if (match(root))
        return root;
    return findInTree(root->getChild(), match);
}

IObjectTemplate* ObjectTemplateManager::getActiveObjectTemplate() const
{
    return const_cast<IObjectTemplate*>(m_active);
}

bool ObjectTemplateManager::registerTemplate(IObjectTemplate* t)
{
    const std::string& name = t->getName();
    if (name.empty())
        return false;
    // Ids count up from 0 and are not reused. Two templates get 0 and 1; renaming the first
    // through setName registers it again, under id 2.
    t->setId(m_nextId++);
    m_byId.emplace(t->getId(), t);
    m_names.add(name, t); // the template registered first keeps the name
    m_templates.push_back(t);
    setActiveObjectTemplate(t);
    t->addRef();
    return true;
}

bool ObjectTemplateManager::unregisterTemplate(IObjectTemplate* t)
{
    const std::string& name = t->getName();
    // registerTemplate refuses empty names, so a nameless template has nothing to undo. The first
    // setName of a new template passes through here.
    if (name.empty())
        return false;
    // The registry's reference goes only from a template it holds.
    if (!listed(m_templates, t))
        return false;
    // Only the entry that leads to this template: another one of the same
    // name keeps its place.
    if (const IObjectTemplate** entry = m_names.lookup(name); entry && *entry == t)
        m_names.remove(name);
    m_templates.remove(t);
    // Its id may have been changed since it was registered.
    for (auto it = m_byId.begin(); it != m_byId.end();)
        it = it->second == t ? m_byId.erase(it) : std::next(it);
    // Comes last, since it may destroy the template, and name refers to a string inside it.
    // setName holds a reference of its own across this call.
    t->release();
    return true;
}

IObjectTemplate* ObjectTemplateManager::createTemplate(unsigned int classId, const std::string& name)
{
    // A nameless template could be neither filed nor found again.
    if (name.empty())
        return nullptr;
    if (getTemplate(name, classId)) {
        // After a refused duplicate no template is active, so settings meant for the new one do
        // not land on the one that was active before.
        setActiveObjectTemplate(nullptr);
        return nullptr;
    }
    auto* t = static_cast<IObjectTemplate*>(classManager->createInstance(classId, IID_IObjectTemplate, nullptr));
    if (!t)
        return nullptr;
    // Has to come before the id is read below: registration inside setName assigns it, and until
    // then an ObjectTemplate reports id 0.
    t->setName(name);
    if (io::mainConsole && !io::mainConsole->getWorkingFile().empty())
        m_workingFiles.emplace(t->getId(), io::mainConsole->getWorkingFile());
    // Filed by the folder of the script that defines it.
    if (objectWrapperManager)
        objectWrapperManager->addObjectTemplate(t, io::mainConsole ? io::mainConsole->getWorkingPath() : std::string());
    return t;
}

IObjectTemplate* ObjectTemplateManager::createTemplate(const std::string& className, const std::string& name)
{
    return createTemplate(getClassIDFromTemplateClassName(className), name);
}

const std::string& ObjectTemplateManager::getWorkingFolderAndFile(const std::string& name) const
{
    const IObjectTemplate* t = getTemplate(name);
    if (!t)
        return kNoFile;
    auto it = m_workingFiles.find(t->getId());
    return it == m_workingFiles.end() ? kNoFile : it->second;
}

void ObjectTemplateManager::getAllUsedTemplates(std::vector<const IObjectTemplate*>& out) const
{
    // Appends in registration order, without clearing the output first.
    for (const IObjectTemplate* t : m_templates)
        if (t->getFlags() & TF_TEMPLATE_HAS_BEEN_USED)
            out.push_back(t);
}

} // namespace vorn::mox2::world
