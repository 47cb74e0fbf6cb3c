/*
 * Owns the named selector templates through one reference each in the map, and the active one
 * through a further reference. Adding or creating a template also makes it active, while finding
 * an existing one leaves the active template alone. Reading a template reference from text goes
 * through the same lookup, so it can create a template as a side effect.
 */
#include "engine/effects/lod/LodSelectorTemplateManager.h"

#include <sstream>

#include "core/classes/ClassManager.h"

namespace vorn::mox2::world {

// Null until the singleton registered under its address is set up, so the console code tests it
// before use.
ILodSelectorTemplateManager* lodSelectorTemplateManager = nullptr;

bool lodSelectorTemplateClass(const std::string& typeName, unsigned int& classId)
{
    // The module registers the classes under this same prefix; both sides must use it for a type
    // name to be found.
    return classManager->getClassID(LOD_SELECTOR_TEMPLATE_CLASS_PREFIX + typeName, classId);
}

LodSelectorTemplateManager::~LodSelectorTemplateManager()
{
    deleteAll();
}

IBase* LodSelectorTemplateManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_ILodSelectorTemplateManager)
        return const_cast<LodSelectorTemplateManager*>(this);
    return nullptr;
}

void LodSelectorTemplateManager::addTemplate(ILodSelectorTemplate* t, const std::string& name)
{
    if (!t)
        return;
    // Taken before the old entry is released, so adding a template again under its own name cannot
    // destroy it in between.
    t->addRef();
    ILodSelectorTemplate*& entry = m_templates[name];
    if (entry)
        entry->release();
    entry = t;
    // An existing key keeps its first spelling, while the template takes the spelling passed now.
    t->setName(name);
    setActive(t);
}

ILodSelectorTemplate* LodSelectorTemplateManager::createTemplate(unsigned int classId, const std::string& name)
{
    // The map ignores case, so "Tree" is taken once "tree" exists.
    if (m_templates.count(name)) {
        setActive(nullptr);
        return nullptr;
    }
    auto* t = static_cast<ILodSelectorTemplate*>(classManager->createInstance(classId, IID_ILodSelectorTemplate, nullptr));
    if (!t) {
        setActive(nullptr);
        return nullptr;
    }
    m_templates.emplace(name, t); // the creation's reference
    t->setName(name);
    setActive(t);
    return t;
}

ILodSelectorTemplate* LodSelectorTemplateManager::createTemplate(const std::string& typeName)
{
    unsigned int classId = 0;
    if (!lodSelectorTemplateClass(typeName, classId))
        return nullptr;
    return createTemplate(classId, typeName);
}

ILodSelectorTemplate* LodSelectorTemplateManager::getTemplate(const std::string& name)
{
    auto it = m_templates.find(name);
    if (it != m_templates.end())
        return it->second;
    // A miss treats the name as a type name: "DistanceSelector" makes a template of that type
    // under that name, and the next call finds it.
    return createTemplate(name);
}

void LodSelectorTemplateManager::setActive(ILodSelectorTemplate* t)
{
    // The new reference comes first, so setting the template that is already active never drops
    // its last one.
    if (t)
        t->addRef();
    if (m_active)
        m_active->release();
    m_active = t;
}

void LodSelectorTemplateManager::deleteAll()
{
    setActive(nullptr);
    // Each entry is taken out before its release, so a template that goes
    // never sees the map half cleared.
    while (!m_templates.empty()) {
        ILodSelectorTemplate* t = m_templates.begin()->second;
        m_templates.erase(m_templates.begin());
        t->release();
    }
}

} // namespace vorn::mox2::world

namespace vorn::mox2 {

bool ConsoleValue<world::ILodSelectorTemplate*>::read(const std::string& text, world::ILodSelectorTemplate*& out)
{
    // Only the first word counts, and text after it is ignored. The result is true even when
    // nothing is found; a failed lookup shows only as a null out.
    std::istringstream in(text);
    std::string word;
    in >> word;
    out = world::lodSelectorTemplateManager ? world::lodSelectorTemplateManager->getTemplate(word) : nullptr;
    return true;
}

void ConsoleValue<world::ILodSelectorTemplate*>::write(std::ostream& out, world::ILodSelectorTemplate* const& value)
{
    if (value)
        out << value->getName();
    else
        out << "No lod selector template";
}

} // namespace vorn::mox2
