#include "io/input/ControlMapManager.h"

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"

namespace vorn::mox2::io {

IControlMapManager* controlMapManager = nullptr;

IBase* ControlMapManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<ControlMapManager>::create(iid, outer);
}

ControlMapManager::~ControlMapManager()
{
    for (IControlMap* map : m_owned)
        map->release();
}

IBase* ControlMapManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IControlMapManager)
        return const_cast<ControlMapManager*>(this);
    return nullptr;
}

void ControlMapManager::update(float dt)
{
    for (auto& [id, map] : m_idMap)
        map->update(dt);
}

IControlMap* ControlMapManager::create(const std::string& name)
{
    IControlMap* map = nullptr;
    if (m_nameHash.get(name, map)) {
        m_active = map;
        return map;
    }
    map = static_cast<IControlMap*>(classManager->createInstance(CID_ControlMap, IID_IControlMap, nullptr));
    if (!map) {
        m_active = nullptr;
        return nullptr;
    }
    // The reference creation gave stays with the manager, also when the map
    // is deleted from the indexes: whoever still points at it keeps a valid map.
    m_owned.push_back(map);
    map->setName(name);
    m_nameHash.add(name, map);
    map->setID(m_nextId++);
    m_idMap[map->getID()] = map;
    m_active = map;
    return map;
}

IControlMap* ControlMapManager::getControlMap(const std::string& name)
{
    IControlMap* map = nullptr;
    if (name.empty() || !m_nameHash.get(name, map))
        return nullptr;
    return map;
}

IControlMap* ControlMapManager::getControlMap(int id)
{
    auto found = m_idMap.find(id);
    return found == m_idMap.end() ? nullptr : found->second;
}

void ControlMapManager::deleteControlMap(const std::string& name)
{
    deleteControlMap(getControlMap(name));
}

void ControlMapManager::deleteControlMap(int id)
{
    deleteControlMap(getControlMap(id));
}

void ControlMapManager::deleteControlMap(const IControlMap* map)
{
    if (!map)
        return;
    // Only the indexes forget it: whoever still points at it keeps a valid map.
    m_nameHash.remove(map->getName());
    m_idMap.erase(map->getID());
}

} // namespace vorn::mox2::io
