/*
 * Keeps a list of registered resources and, on an update, finishes a load left running, frees
 * memory above the limit and starts loads from the top of the ranking. Registration fills the list
 * and a pointer index into it; priorities given between updates change the ranking and are cleared
 * when a pass is through. The load loop and freeMemory walk the same sorted list from opposite
 * ends. The cache manager turns names into files of a file system that it binds on first use.
 */
#include "io/files/ResourceManager.h"

#include "io/module/IoSingletons.h"
#include "io/module/System.h"
#include "core/classes/ClassFactory.h"

namespace vorn::mox2::io {

namespace {
template <typename T>
int releaseCounted(T* self, int& refCount)
{
    // The count is kept in a local because refCount is a member of the object that may be deleted
    // next.
    const int count = --refCount;
    if (count == 0)
        delete self;
    return count;
}
} // namespace

bool ResourceInfo::operator<(const ResourceInfo& b) const
{
    // The type decides first: a preferred record outranks a normal one whatever their priorities
    // and stamps are.
    if (type != b.type)
        return type == RTNormal && b.type == RTPreferred;
    if (b.priority == 0.0f) {
        if (priority != 0.0f)
            return true;
        return stamp < b.stamp;
    }
    if (priority == 0.0f)
        return false;
    // Both priorities are nonzero here. The later stamp wins and the priority only settles a tie:
    // stamp 7 with priority 1 outranks stamp 6 with priority 9.
    return stamp < b.stamp || (stamp == b.stamp && priority < b.priority);
}

// --- ResourceManager ---------------------------------------------------------

ResourceManager::~ResourceManager()
{
    // The result can be set without a pending resource, since a completed one is kept until the
    // next load replaces it. The two are therefore released independently.
    if (m_pendingResult)
        m_pendingResult->release();
    if (m_pendingResource)
        m_pendingResource->release();
}

IBase* ResourceManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<ResourceManager, IResourceManager>::create(iid, outer);
}

int ResourceManager::release() { return releaseCounted(this, m_refCount); }

// IBase is inherited twice, through both interfaces, so the casts choose which base subobject the
// caller gets. IID_IBase is answered with the IResourceManager one. No reference is added.
IBase* ResourceManager::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<ResourceManager*>(this);
    if (iid == IID_IBase || iid == IID_IResourceManager)
        return static_cast<IResourceManager*>(self);
    if (iid == IID_IResourceStats)
        return static_cast<IResourceStats*>(self);
    return nullptr;
}

void ResourceManager::sortByRank()
{
    // Highest rank first. The rank is a strict order, so it sorts safely
    // (the "not lower" form would not be one).
    m_records.sort([](const ResourceInfo& a, const ResourceInfo& b) { return b < a; });
}

ResourceInfo* ResourceManager::getResourceInfo(IResource* resource)
{
    // A lookup with find keeps an unknown resource from being inserted into the index with a null
    // record.
    auto it = m_index.find(resource);
    return it == m_index.end() ? nullptr : it->second;
}

ResourceInfo* ResourceManager::getResourceInfo(const std::string& name)
{
    // A linear search in the current list order; if several records share a name, the first one is
    // returned.
    for (ResourceInfo& info : m_records)
        if (info.name == name)
            return &info;
    return nullptr;
}

void ResourceManager::addPriority(IResource* resource, float priority)
{
    ResourceInfo* info = getResourceInfo(resource);
    if (!info)
        return;
    // The largest value since the last reset stays: 0.2, 0.8 and then 0.5 leave 0.8. The stamp is
    // renewed even when the priority is not raised.
    if (priority > info->priority)
        info->priority = priority;
    info->stamp = m_updateCount;
}

void ResourceManager::registerResource(IResource* resource, ResourceType type)
{
    if (!resource)
        return;
    // The manager takes no reference here, so a resource has to be unregistered before it is
    // destroyed. The name is copied and does not follow later changes.
    m_records.push_back({resource, resource->getName(), 0.0f, 0, type});
    // The index may point into the list because std::list keeps its elements in place while it is
    // sorted or others are removed. A vector would leave these pointers dangling.
    m_index[resource] = &m_records.back();
    // The budget of 1024 seconds lets the pass go on until the ranking, the memory limit or a load
    // still running ends it.
    if (m_instantLoading)
        update(1024.0f);
}

void ResourceManager::unregisterResource(IResource* resource)
{
    m_index.erase(resource);
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (it->resource == resource) {
            m_records.erase(it);
            break;
        }
    }
}

void ResourceManager::unloadAll()
{
    // The index is being iterated, so unload must not register or unregister resources. The loaded
    // totals are not touched here; the next update that gets past a pending load counts them anew.
    for (auto& [resource, info] : m_index)
        resource->unload();
}

void ResourceManager::updateResourcesInfo()
{
    // Counted from scratch, because resources may change their state between updates without
    // telling the manager.
    m_resourcesSize = 0;
    m_loadedResourcesSize = 0;
    m_loadedResources = 0;
    for (ResourceInfo& info : m_records) {
        const unsigned int size = info.resource->getSize();
        m_resourcesSize += size;
        if (!info.resource->isUnloaded()) {
            m_loadedResourcesSize += size;
            ++m_loadedResources;
        }
    }
}

void ResourceManager::resetPriorities()
{
    for (ResourceInfo& info : m_records)
        info.priority = 0.0f;
}

// Unloads from the lowest rank upwards, so the list has to be sorted beforehand. With a bound it
// gives up at the first record that does not rank below it, which keeps a resource from displacing
// itself or a better one. A result of false can still mean that some resources were unloaded.
bool ResourceManager::freeMemory(int bytes, ResourceInfo* bound)
{
    long long left = bytes;
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        if (bound && !(*it < *bound))
            return false;
        IResource* resource = it->resource;
        if (!resource->isUnloaded()) {
            // The size is read before unload so that the same amount leaves the total afterwards.
            const unsigned int size = resource->getSize();
            if (resource->unload()) {
                // The totals are corrected at once, as update computes the need of the next
                // resource from them.
                --m_loadedResources;
                m_loadedResourcesSize -= size;
                left -= size;
            }
        }
        if (left < 0)
            return true;
    }
    return false;
}

void ResourceManager::update(float seconds)
{
    const double start = System::getExactTime();
    if (m_pendingResource) {
        // While the load is still running the whole pass is skipped, so priorities are kept and
        // the update count stands still.
        if (m_pendingResult && !m_pendingResult->isCompleted())
            return;
        m_pendingResource->endLoad(m_pendingResult);
        // Drops the reference taken when the load was left pending; it has to follow endLoad,
        // which still needs the resource.
        m_pendingResource->release();
        m_pendingResource = nullptr;
        if (m_pendingResult)
            m_pendingResult->release();
        m_pendingResult = nullptr;
    }
    updateResourcesInfo();
    // Both the loop below and freeMemory depend on this order, and priorities may have changed
    // since the last pass.
    sortByRank();
    if (m_loadedResourcesSize > m_memoryLimit)
        freeMemory(static_cast<int>(m_loadedResourcesSize - m_memoryLimit), nullptr);
    for (ResourceInfo& info : m_records) {
        IResource* resource = info.resource;
        if (!resource->isUnloaded())
            continue;
        // With a limit of 1000, 900 loaded and a size of 300, the need is 200. The sum is made in
        // long long, so it neither wraps nor loses its sign.
        const long long need = static_cast<long long>(resource->getSize()) + m_loadedResourcesSize -
                               static_cast<long long>(m_memoryLimit);
        // Clamped because freeMemory takes an int. If the room cannot be made from lower ranks,
        // the pass ends instead of trying resources further down.
        if (need > 0 && !freeMemory(static_cast<int>(need > INT32_MAX ? INT32_MAX : need), &info))
            break;
        if (!resource->canLoad())
            continue;
        IAsyncResult* result = resource->beginLoad();
        if (m_pendingResult)
            m_pendingResult->release();
        // Takes over the reference returned by beginLoad. A completed result also stays here until
        // the next load or the destructor releases it.
        m_pendingResult = result;
        if (!result)
            break;
        if (!result->isCompleted()) {
            // Keeps the resource alive until a later update calls endLoad, even if its owner lets
            // go of it meanwhile.
            resource->addRef();
            m_pendingResource = resource;
            break;
        }
        resource->endLoad(result);
        ++m_loadedResources;
        m_loadedResourcesSize += resource->getSize();
        // The time is checked after a load, so at least one load can be made even with a budget of
        // zero.
        if (System::getExactTime() - start >= seconds)
            break;
    }
    resetPriorities();
    ++m_updateCount;
}

// --- NullResourceManager -----------------------------------------------------

IBase* NullResourceManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<NullResourceManager, IResourceManager>::create(iid, outer);
}


IBase* NullResourceManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IResourceManager)
        return const_cast<NullResourceManager*>(this);
    return nullptr;
}

// --- CacheManager ------------------------------------------------------------

CacheManager::~CacheManager()
{
    if (m_fileSystem)
        m_fileSystem->release();
}

IBase* CacheManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<CacheManager, ICacheManager>::create(iid, outer);
}


IBase* CacheManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_ICacheManager)
        return const_cast<CacheManager*>(this);
    return nullptr;
}

IFileSystem* CacheManager::fileSystem()
{
    // Bound on first use rather than in the constructor, so the manager can be created before the
    // global file manager exists.
    if (!m_fileSystem && fileManager) {
        m_fileSystem = fileManager;
        m_fileSystem->addRef();
    }
    return m_fileSystem;
}

IStream* CacheManager::create(const std::string& name)
{
    IFileSystem* fs = fileSystem();
    if (name.empty() || !fs)
        return nullptr;
    return fs->open(getCacheFileName(name), FMCreate, FAWrite, 0);
}

IAsyncStream* CacheManager::open(const std::string& name)
{
    IFileSystem* fs = fileSystem();
    if (name.empty() || !fs)
        return nullptr;
    // For a UnixFileSystem, flag 1 prevents the buffered wrapper, and the bare UnixFileStream it
    // returns answers IID_IAsyncStream.
    INonlinearStream* stream = fs->open(getCacheFileName(name), FMOpen, FARead, 1);
    if (!stream)
        return nullptr;
    auto* async = queryAs<IAsyncStream>(stream, IID_IAsyncStream);
    // Without the asynchronous interface the stream is of no use to the caller, so its reference
    // is given back here.
    if (!async)
        stream->release();
    return async; // carries the stream's reference
}

bool CacheManager::isCached(const std::string& name)
{
    IFileSystem* fs = fileSystem();
    return fs && fs->fileExists(getCacheFileName(name));
}

void CacheManager::invalidate(const std::string& name)
{
    if (IFileSystem* fs = fileSystem())
        fs->deleteFile(getCacheFileName(name));
}

void CacheManager::invalidateAll()
{
    if (IFileSystem* fs = fileSystem())
        fs->deleteFile("Cache");
}

void CacheManager::setFileSystem(IFileSystem* fs)
{
    // Taking the new reference first keeps the object alive when the same file system is set
    // again. Setting null brings back the lazy binding to the file manager.
    if (fs)
        fs->addRef();
    if (m_fileSystem)
        m_fileSystem->release();
    m_fileSystem = fs;
}

// --- NullCacheManager --------------------------------------------------------

IBase* NullCacheManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<NullCacheManager, ICacheManager>::create(iid, outer);
}


IBase* NullCacheManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_ICacheManager)
        return const_cast<NullCacheManager*>(this);
    return nullptr;
}

// --- IOResourceModule --------------------------------------------------------


void IOResourceModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_ResourceManager, "vorn.mox2.io.ResourceManager.Standard", &ResourceManager::create});
    list.push_back({CID_CacheManager, "vorn.mox2.io.CacheManager.Standard", &CacheManager::create});
}

} // namespace vorn::mox2::io
