/*
 * Registry that turns class ids, names and interface ids into new objects and fills global
 * singleton slots. Servers hand over their class and singleton records on registration; creation
 * then looks up a class record and calls its create function. Singletons are only recorded until
 * initSingletons runs, so the servers with their classes must be registered before it. After that,
 * changing a singleton's class replaces the live object at once.
 */
#include "core/classes/ClassManager.h"

#include "core/strings/StringUtils.h"

namespace vorn::mox2 {

namespace {

// A record may bring its own load and store functions; without them the slot is read and written
// as a plain pointer.
IBase* loadSlot(const ClassManager::SingletonInfo& info)
{
    return info.access ? info.access->load(info.slot) : *info.slot;
}

void storeSlot(const ClassManager::SingletonInfo& info, IBase* value)
{
    if (info.access)
        info.access->store(info.slot, value);
    else
        *info.slot = value;
}

} // namespace

IClassManager* ClassManagerAccess::get() const
{
    // Deliberately never destroyed: components and modules may still be
    // released by other static destructors at exit.
    static ClassManager* const instance = new ClassManager();
    return instance;
}

// Servers go first, newest to oldest, then the singletons in reverse map order. Each entry is
// taken out of the list or its slot before its release, so code run by that release cannot find it
// here.
ClassManager::~ClassManager()
{
    while (!m_servers.empty()) {
        IClassServer* server = m_servers.back();
        m_servers.pop_back();
        server->release();
    }
    for (auto it = m_singletons.rbegin(); it != m_singletons.rend(); ++it) {
        const SingletonInfo& info = it->second;
        if (!info.slot)
            continue;
        IBase* held = loadSlot(info);
        storeSlot(info, nullptr);
        if (held)
            held->release();
    }
}

int ClassManager::addRef()
{
    return ++m_refCount;
}

int ClassManager::release()
{
    if (--m_refCount == 0) {
        delete this;
        return 0;
    }
    return m_refCount;
}

IBase* ClassManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IClassManager)
        return const_cast<ClassManager*>(this);
    return nullptr;
}

// Takes its own reference, so the caller keeps and must still release the one it holds. A null
// server is ignored.
void ClassManager::registerServer(IClassServer* server)
{
    if (!server)
        return;
    m_servers.push_back(server);
    server->addRef();

    std::vector<ClassRegInfo> classes;
    server->getClassList(classes);
    for (const ClassRegInfo& record : classes)
        addClass(record, server);

    std::vector<SingletonRegInfo> singletons;
    server->getSingletonList(singletons);
    // Unlike classes, a singleton name registered again replaces the earlier record. No object is
    // created here.
    for (const SingletonRegInfo& record : singletons)
        m_singletons[record.name] =
            SingletonInfo{record.slot, record.interfaceId, record.defaultClassId, record.access};
}

void ClassManager::addClass(const ClassRegInfo& record, IClassServer* server)
{
    // An id or a name already taken keeps its first registration; the
    // ignored duplicate is not stored.
    if (findClass(record.classId) || findClass(record.className))
        return;
    m_classes.push_back(ClassInfo{record.create, record.classId, record.className, server});
}

void ClassManager::unregisterServer(IClassServer* server)
{
    for (auto it = m_servers.begin(); it != m_servers.end(); ++it) {
        // Removes one entry per call, so a server registered twice needs two calls. The loop must
        // end here because erase invalidates the iterator.
        if (*it == server) {
            m_servers.erase(it);
            server->release();
            return;
        }
    }
}

// The class need not be registered yet, since the id is only looked up when an instance is made. A
// later call for the same interface wins.
void ClassManager::setDefaultClass(unsigned int iid, unsigned int clsid)
{
    m_defaultClasses[iid] = clsid;
}

bool ClassManager::getDefaultClass(unsigned int iid, unsigned int& clsid)
{
    auto it = m_defaultClasses.find(iid);
    if (it == m_defaultClasses.end())
        return false;
    clsid = it->second;
    return true;
}

bool ClassManager::getClassName(unsigned int clsid, std::string& name)
{
    const ClassInfo* info = findClass(clsid);
    if (!info)
        return false;
    name = info->className;
    return true;
}

bool ClassManager::getClassID(const std::string& name, unsigned int& clsid)
{
    const ClassInfo* info = findClass(name);
    if (!info)
        return false;
    clsid = info->classId;
    return true;
}

// Resolves the interface to its default class, then follows the ordinary path by class id; null if
// no default is set or that class is unknown.
IBase* ClassManager::createInstance(unsigned int iid, IBase* outer)
{
    unsigned int clsid = 0;
    if (!getDefaultClass(iid, clsid))
        return nullptr;
    return createInstance(clsid, iid, outer);
}

IBase* ClassManager::createInstance(unsigned int clsid, unsigned int iid, IBase* outer)
{
    const ClassInfo* info = findClass(clsid);
    if (!info || !info->create)
        return nullptr;
    return info->create(iid, outer);
}

IBase* ClassManager::createInstance(const std::string& name, unsigned int iid, IBase* outer)
{
    const ClassInfo* info = findClass(name);
    if (!info || !info->create)
        return nullptr;
    return info->create(iid, outer);
}

// False only for an unknown singleton name. True does not promise an object: an unregistered class
// id leaves the slot null.
bool ClassManager::setSingletonClass(const std::string& name, unsigned int clsid)
{
    auto it = m_singletons.find(name);
    if (it == m_singletons.end())
        return false;
    it->second.classId = clsid;
    if (m_singletonsInitialised)
        createSingleton(it->second);
    return true;
}

bool ClassManager::getSingletonClass(const std::string&, unsigned int&)
{
    return false;
}

void ClassManager::initSingletons()
{
    for (auto& [name, info] : m_singletons)
        createSingleton(info);
    // Set after the loop, so a class changed while the singletons are being built is only
    // recorded.
    m_singletonsInitialised = true;
}

void ClassManager::createSingleton(SingletonInfo& info)
{
    if (!info.slot)
        return;
    // The slot is emptied before the old instance goes, so neither its
    // destructor nor the new instance's constructor can see a dead pointer.
    IBase* old = loadSlot(info);
    storeSlot(info, nullptr);
    if (old)
        old->release();
    // The new object's initial reference belongs to the slot and is given up on replacement or
    // when the manager is destroyed.
    storeSlot(info, createInstance(info.classId, info.interfaceId, nullptr));
}

bool ClassManager::getClassInfo(unsigned int clsid, ClassInfo& info) const
{
    const ClassInfo* found = findClass(clsid);
    if (!found)
        return false;
    // Hands out a copy, because findClass points into the class vector and a later registration
    // may move its elements.
    info = *found;
    return true;
}

bool ClassManager::getClassInfo(const std::string& name, ClassInfo& info) const
{
    const ClassInfo* found = findClass(name);
    if (!found)
        return false;
    info = *found;
    return true;
}

// A linear search in registration order; the pointer is for immediate use.
const ClassManager::ClassInfo* ClassManager::findClass(unsigned int clsid) const
{
    for (const ClassInfo& info : m_classes)
        if (info.classId == clsid)
            return &info;
    return nullptr;
}

const ClassManager::ClassInfo* ClassManager::findClass(const std::string& name) const
{
    for (const ClassInfo& info : m_classes)
        if (equalsIgnoreCase(info.className, name))
            return &info;
    return nullptr;
}

} // namespace vorn::mox2
