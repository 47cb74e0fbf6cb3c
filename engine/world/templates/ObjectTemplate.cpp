#include "engine/world/templates/ObjectTemplate.h"

namespace vorn::mox2::world {

bool ObjectTemplate::allowPrecaching = true;

ObjectTemplate::~ObjectTemplate()
{
    for (auto& entry : m_components)
        if (entry.second)
            entry.second->release();
}

IBase* ObjectTemplate::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IPersist || iid == IID_IObjectTemplate)
        return const_cast<ObjectTemplate*>(this);
    return nullptr;
}

bool ObjectTemplate::setName(const std::string& name)
{
    if (name == m_name)
        return false;
    // An empty name would unregister the template for good, and its last
    // reference with it, while its objects still point at it.
    if (name.empty())
        return false;
    // The registry's reference may be the only one: hold the template
    // across the re-registration.
    addRef();
    if (objectTemplateManager)
        objectTemplateManager->unregisterTemplate(this);
    m_name = name;
    const bool registered = objectTemplateManager && objectTemplateManager->registerTemplate(this);
    release();
    return registered;
}

std::uint32_t ObjectTemplate::updateFlags(unsigned int set, unsigned int clear)
{
    m_flags = (m_flags | set) & ~clear;
    return m_flags;
}

void* ObjectTemplate::queryImplementation(unsigned int classId)
{
    return classId == CID_ObjectTemplate ? this : nullptr;
}

bool ObjectTemplate::preCache() const
{
    if (m_flags & TF_PRE_CACHED)
        return false;
    m_flags |= TF_PRE_CACHED;
    return true;
}

void ObjectTemplate::setComponent(unsigned int iid, IBase* component)
{
    IBase*& entry = m_components[iid];
    if (component)
        component->addRef();
    if (entry)
        entry->release();
    entry = component;
}

IBase* ObjectTemplate::queryComponent(unsigned int iid, unsigned int wantedIid)
{
    auto it = m_components.find(iid);
    if (it == m_components.end() || !it->second)
        return nullptr;
    return it->second->queryInterface(wantedIid);
}

} // namespace vorn::mox2::world
