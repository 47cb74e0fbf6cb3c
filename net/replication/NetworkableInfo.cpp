/*
 * Keeps replication settings records findable by name and by id. createNewInfo files one pointer
 * in both indexes and makes it the active record; both getInfo lookups mark what they return as
 * used, and getAllUsedTemplates later collects the marked ones. deleteInfo only takes a record out
 * of the indexes and never frees it, so pointers held elsewhere still reach it.
 */
#include "net/replication/NetworkableInfo.h"

#include "console/Console.h"

namespace vorn::mox2::world {

namespace {

// m_used is mutable, so the mark can be set through the const pointers the name index holds.
void markUsed(const io::INetworkableInfo* info)
{
    // Every record the manager holds is one of ours.
    static_cast<const NetworkableInfo*>(info)->m_used = true;
}

} // namespace

IBase* NetworkableInfo::queryInterface(unsigned iid) const
{
    if (iid == IID_IBase || iid == io::IID_INetworkableInfo)
        return const_cast<NetworkableInfo*>(this);
    return nullptr;
}

NetworkableInfoManager::NetworkableInfoManager() = default;

// Records stay alive: templates and networkables still point at them.
NetworkableInfoManager::~NetworkableInfoManager() = default;

IBase* NetworkableInfoManager::queryInterface(unsigned iid) const
{
    if (iid == IID_IBase || iid == io::IID_INetworkableInfoManager)
        return const_cast<NetworkableInfoManager*>(this);
    return nullptr;
}

io::INetworkableInfo* NetworkableInfoManager::getInfo(const std::string& name) const
{
    const io::INetworkableInfo* info = nullptr;
    // An empty name is refused before the index is asked, so a record created under one is reached
    // by id alone.
    if (name.empty() || !m_infoByName.get(name, info) || !info)
        return nullptr;
    markUsed(info);
    return const_cast<io::INetworkableInfo*>(info);
}

io::INetworkableInfo* NetworkableInfoManager::getInfo(int id) const
{
    auto it = m_infoById.find(id);
    if (it == m_infoById.end())
        return nullptr;
    markUsed(it->second);
    return it->second;
}

void NetworkableInfoManager::deleteInfo(const std::string& name)
{
    deleteInfo(getInfo(name));
}

void NetworkableInfoManager::deleteInfo(int id)
{
    deleteInfo(getInfo(id));
}

void NetworkableInfoManager::deleteInfo(const io::INetworkableInfo* info)
{
    if (!info)
        return;
    // Only the entries that still stand for this record.
    const io::INetworkableInfo* named = nullptr;
    if (m_infoByName.get(info->getName(), named) && named == info)
        m_infoByName.remove(info->getName());
    auto it = m_infoById.find(info->getID());
    if (it != m_infoById.end() && it->second == info) {
        m_infoById.erase(it);
        m_workingFiles.erase(info->getID());
    }
}

void NetworkableInfoManager::setActiveNetworkableInfo(const io::INetworkableInfo* info)
{
    m_activeInfo = const_cast<io::INetworkableInfo*>(info);
}

io::INetworkableInfo* NetworkableInfoManager::createNewInfo(const std::string& name)
{
    if (m_infoByName.exists(name)) {
        // A refused duplicate leaves no active record, so settings that follow do not land on the
        // earlier one.
        m_activeInfo = nullptr;
        return nullptr;
    }
    auto* info = new NetworkableInfo();
    info->setName(name);
    m_infoByName.add(name, info);
    // The id must be set before m_infoById is indexed with it; the first record gets 0, the next
    // 1.
    info->setID(m_count++);
    info->m_used = false;
    m_infoById[info->getID()] = info;
    m_activeInfo = info;
    if (io::mainConsole) {
        const std::string& file = io::mainConsole->getWorkingFile();
        if (!file.empty())
            m_workingFiles[info->getID()] = file;
    }
    return info;
}

std::string NetworkableInfoManager::getWorkingFolderAndFile(const std::string& name) const
{
    // Asking for the file goes through getInfo, so it marks the record used as well.
    const io::INetworkableInfo* info = getInfo(name);
    if (!info)
        return "";
    auto it = m_workingFiles.find(info->getID());
    return it == m_workingFiles.end() ? std::string() : it->second;
}

const std::list<io::INetworkableInfo*>& NetworkableInfoManager::getAllUsedTemplates() const
{
    // One list is rebuilt on each call, in rising id order, so a reference from an earlier call
    // shows the new content.
    m_usedTemplates.clear();
    for (const auto& [id, info] : m_infoById)
        if (static_cast<const NetworkableInfo*>(info)->m_used)
            m_usedTemplates.push_back(info);
    return m_usedTemplates;
}

} // namespace vorn::mox2::world
