/*
 * Keeps geometry templates under their names and counts references for two holders, the name map
 * and the active slot. Creation names a template, registers it, makes it active and then drops the
 * creation reference, so those holders decide how long it lives. Lookup by name marks a template
 * as used and may create one from a "type:text" word. Script files are remembered by template
 * pointer, so a rename does not lose them.
 */
#include "engine/geometry/module/GeometryTemplateManager.h"

#include "console/Console.h"
#include "core/classes/ClassManager.h"
#include "engine/geometry/module/ObjectWrapperManager.h"

namespace vorn::mox2::world {

IObjectWrapperManager* objectWrapperManager = nullptr;

} // namespace vorn::mox2::world

namespace vorn::mox2::geom {

GeometryTemplateManager::~GeometryTemplateManager()
{
    setActive(nullptr);
}

IBase* GeometryTemplateManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IGeometryTemplateManager)
        return const_cast<GeometryTemplateManager*>(this);
    return nullptr;
}

bool GeometryTemplateManager::registerTemplate(IGeometryTemplate* t)
{
    if (!t || t->getName().empty())
        return false;
    // Keys ignore case, so "Tree" and "tree" share one entry; a null entry here means the name was
    // free.
    IGeometryTemplate*& entry = m_templates[t->getName()];
    if (entry == t)
        return true;
    // The new template is in place and counted before the old one is released. A displaced
    // template that is still held elsewhere, for example as the active one, survives and stays in
    // the wrapper tree.
    IGeometryTemplate* displaced = entry;
    entry = t;
    t->addRef();
    if (displaced && displaced->release() == 0)
        forgetFiled(displaced); // the address alone: it is gone
    return true;
}

bool GeometryTemplateManager::unregisterTemplate(IGeometryTemplate* t)
{
    if (!t || t->getName().empty())
        return false;
    // The entry is found by the template's current name, so a rename must call this before it
    // changes the name.
    auto it = m_templates.find(t->getName());
    if (it == m_templates.end() || it->second != t)
        return false;
    m_templates.erase(it);
    // A rename passes through here and keeps its place in the wrapper tree;
    // a template that goes with the registry's reference leaves it.
    if (t->release() == 0)
        forgetFiled(t); // the address alone: it is gone
    return true;
}

void GeometryTemplateManager::addTemplate(IGeometryTemplate* t, const std::string& name)
{
    if (!t)
        return;
    t->setName(name);
    // setName may already have registered the template, as ParticleSystemTemplate's does through
    // rename; this call then finds its own entry and adds no second reference.
    registerTemplate(t);
    setActive(t);
}

IGeometryTemplate* GeometryTemplateManager::createTemplate(std::uint32_t classId, const std::string& name)
{
    if (m_templates.count(name)) {
        setActive(nullptr);
        return nullptr;
    }
    auto* t = static_cast<IGeometryTemplate*>(classManager->createInstance(classId, IID_IGeometryTemplate, nullptr));
    if (!t) {
        setActive(nullptr);
        return nullptr;
    }
    // Creation alone does not count as use; getTemplate sets the mark when it hands the template
    // out.
    t->m_used = 0;
    t->setName(name);
    registerTemplate(t);
    setActive(t);
    if (io::mainConsole) {
        const std::string& file = io::mainConsole->getWorkingFile();
        if (!file.empty())
            m_templateFiles.emplace(t, file);
        if (world::objectWrapperManager)
            world::objectWrapperManager->addGeometryTemplate(t, io::mainConsole->getWorkingPath());
    }
    // For a named template the count goes from 1 at creation to 2 with the registry and 3 with the
    // active slot, and back to 2 here.
    t->release(); // the registry and the active slot hold it now
    return t;
}

IGeometryTemplate* GeometryTemplateManager::createTemplate(const std::string& typeName, const std::string& name)
{
    unsigned int classId = 0;
    if (!classManager->getClassID(GEOMETRY_TEMPLATE_CLASS_PREFIX + typeName, classId))
        return nullptr;
    return createTemplate(classId, name);
}

IGeometryTemplate* GeometryTemplateManager::getTemplate(const std::string& name)
{
    auto it = m_templates.find(name);
    if (it != m_templates.end()) {
        markUsed(it->second);
        return it->second;
    }
    // For "StandardMesh:box" the colon is at 12: the type is "StandardMesh" and the text is "box".
    // The whole word becomes the registered name, so the next lookup finds it above without
    // creating it again.
    const std::string::size_type colon = name.find(':');
    if (colon == std::string::npos)
        return nullptr;
    // "Type:text" makes a template on the spot; only types that take their
    // set-up from a text (the meshes) come back working.
    IGeometryTemplate* t = createTemplate(name.substr(0, colon), name);
    if (!t)
        return nullptr;
    auto* init = static_cast<IStringInit*>(t->queryInterface(IID_IStringInit));
    if (init && init->init(name.substr(colon + 1))) {
        markUsed(t);
        return t;
    }
    return nullptr;
}

void GeometryTemplateManager::setActive(IGeometryTemplate* t)
{
    // Counting the new template first lets the active one be set again without its count reaching
    // 0.
    if (t)
        t->addRef();
    IGeometryTemplate* previous = m_active;
    m_active = t;
    if (previous)
        previous->release();
}

void GeometryTemplateManager::deleteAll()
{
    setActive(nullptr);
    for (const auto& [name, t] : m_templates)
        forgetFiled(t);
    m_templates.clear();
}

void GeometryTemplateManager::forgetFiled(const IGeometryTemplate* t)
{
    // The wrapper tree must not list a template that is gone or forgotten.
    if (world::objectWrapperManager)
        world::objectWrapperManager->removeGeometryTemplate(t);
}

void GeometryTemplateManager::markUsed(IGeometryTemplate* t)
{
    if (t)
        t->m_used = 1;
}

const std::vector<IGeometryTemplate*>& GeometryTemplateManager::getAllUsedTemplates() const
{
    // One member vector is refilled at each call, so a list returned earlier changes with it; its
    // pointers carry no reference.
    m_usedTemplates.clear();
    for (const auto& [name, t] : m_templates)
        if (t->m_used)
            m_usedTemplates.push_back(t);
    return m_usedTemplates;
}

const std::string& GeometryTemplateManager::getWorkingFolderAndFile(IGeometryTemplate* t) const
{
    // Static, so the reference returned for a null or unknown template outlives the call.
    static const std::string emptyString;
    auto it = m_templateFiles.find(t);
    return t && it != m_templateFiles.end() ? it->second : emptyString;
}

void GeometryTemplateManager::preCreateInstances()
{
    // A second call without a release in between adds another instance for each template that
    // makes one.
    for (const auto& [name, t] : m_templates)
        if (IGeometry* g = t->createGeometry())
            m_preCreatedInstances.push_back(g); // keeps the creation reference
}

void GeometryTemplateManager::releasePreCreateInstances()
{
    for (IGeometry* g : m_preCreatedInstances)
        g->release();
    // Emptied so that a repeated call does not release the same instances twice.
    m_preCreatedInstances.clear();
}

} // namespace vorn::mox2::geom
