/*
 * Splits the resource side into what a resource must offer, the control interface and a statistics
 * interface, the last two implemented by one class. Registered resources are held by plain
 * pointer, while a load in progress holds counted references to its resource and result. The
 * totals behind the statistics are brought up to date by update and corrected as resources are
 * loaded and unloaded in it. The null classes keep the same interfaces, so calling code needs no
 * special case beyond accepting null streams.
 */
#pragma once
// Resource and cache managers. The resource manager ranks registered
// resources by the priorities given each frame and loads the best within a
// time budget and a memory limit, unloading the worst to make room; the
// cache manager maps a cache name to "Cache/<name>.cache". The server uses
// the null versions (singletons "ResourceManager" and "CacheManager");
// IOResourceModule registers the working ones.

#include <list>
#include <map>
#include <string>
#include <vector>

#include "io/files/FileSystem.h"
#include "core/module/ModuleBase.h"
#include "core/classes/RefCounted.h"

namespace vorn::mox2::io {

// IID values select an interface in queryInterface and CID values name a class for registration.
// Values must stay distinct within their kind, or a request would reach the wrong interface or
// class.
inline constexpr unsigned int IID_IResourceManager = 0x90C80FFD;
inline constexpr unsigned int IID_IResourceStats = 0x8B578BFD;
inline constexpr unsigned int IID_IResource = 0x189A92FF;
inline constexpr unsigned int IID_ICacheManager = 0x485D1EFE;
inline constexpr unsigned int CID_ResourceManager = 0x209AECFF;
inline constexpr unsigned int CID_NullResourceManager = 0x67E0CEFE;
inline constexpr unsigned int CID_CacheManager = 0x453855FE;
inline constexpr unsigned int CID_NullCacheManager = 0x4A07C0FE;

// The type outweighs priority and stamp in the ranking, so preferred resources are offered memory
// first.
enum ResourceType { RTNormal = 0, RTPreferred = 1 };

// What a resource offers the manager.
class IResource : public IBase {
public:
    // May return null, which ends the current loading pass. Otherwise the manager owns one
    // reference to the result and checks isCompleted to see whether endLoad can follow at once.
    virtual IAsyncResult* beginLoad() = 0;
    virtual void endLoad(IAsyncResult* result) = 0;
    // Must return true only when the memory was really given up, because freeMemory then subtracts
    // the size from the loaded total.
    virtual bool unload() = 0;
    virtual const std::string& getName() = 0;
    // Has to be meaningful before loading too: update asks an unloaded resource for its size to
    // work out how much room it needs.
    virtual unsigned int getSize() = 0;
    // When false, the resource is passed over in this pass and asked again in a later one.
    virtual bool canLoad() = 0;
    virtual bool isUnloaded() = 0;
};

// Between two updates, addPriority is called for the resources that are wanted; update then ranks,
// loads and sets the priorities back to zero. A resource has to be registered first, as priorities
// for unknown ones are ignored.
class IResourceManager : public IBase {
public:
    virtual void addPriority(IResource* resource, float priority) = 0;
    virtual void update(float seconds) = 0;
    virtual void registerResource(IResource* resource, ResourceType type) = 0;
    virtual void unregisterResource(IResource* resource) = 0;
    virtual void unloadAll() = 0;
    virtual void setMemoryLimit(unsigned int kilobytes) = 0;
    virtual unsigned int getMemoryLimit() = 0;
    virtual void tempPrintPriorityList() = 0;
    virtual void setInstantLoading(bool on) = 0;
    virtual bool getInstantLoading() = 0;
};

// In ResourceManager the number of resources is read live from the list, while the sizes and the
// loaded count are as fresh as the last update.
class IResourceStats : public IBase {
public:
    virtual int getNumResources() = 0;
    virtual unsigned int getResourcesSize() = 0;
    virtual int getNumLoadedResources() = 0;
    virtual unsigned int getLoadedResourcesSize() = 0;
};

// One entry of the ranking. The resource pointer is not counted, and the index of ResourceManager
// points at these entries, so they must not be copied elsewhere and edited there.
struct ResourceInfo {
    IResource* resource = nullptr;
    // Copied at registration, for lookups by name.
    std::string name;
    float priority = 0.0f;
    // The update count at the time of the last addPriority, so a higher value means more recently
    // wanted.
    unsigned int stamp = 0;
    ResourceType type = RTNormal;

    // a < b: a ranks lower than b.
    bool operator<(const ResourceInfo& b) const;
    bool operator>(const ResourceInfo& b) const { return !(*this < b); }
};

class ResourceManager : public IResourceManager, public IResourceStats {
public:
    ResourceManager() = default;
    ~ResourceManager() override;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    void addPriority(IResource* resource, float priority) override;
    void update(float seconds) override;
    void registerResource(IResource* resource, ResourceType type) override;
    void unregisterResource(IResource* resource) override;
    void unloadAll() override;
    // The limit is given in kilobytes but kept in bytes. The product has to fit into 32 bits, so
    // the argument must stay below 4194304.
    void setMemoryLimit(unsigned int kilobytes) override { m_memoryLimit = kilobytes * 1024u; }
    unsigned int getMemoryLimit() override { return m_memoryLimit / 1024u; }
    void tempPrintPriorityList() override { sortByRank(); }
    void setInstantLoading(bool on) override { m_instantLoading = on; }
    bool getInstantLoading() override { return m_instantLoading; }

    int getNumResources() override { return static_cast<int>(m_records.size()); }
    unsigned int getResourcesSize() override { return m_resourcesSize; }
    int getNumLoadedResources() override { return m_loadedResources; }
    unsigned int getLoadedResourcesSize() override { return m_loadedResourcesSize; }

    ResourceInfo* getResourceInfo(IResource* resource);
    ResourceInfo* getResourceInfo(const std::string& name);
    // Reorders nothing itself and trusts the last sortByRank. A null bound allows any record to be
    // unloaded.
    bool freeMemory(int bytes, ResourceInfo* bound);
    void updateResourcesInfo();
    void resetPriorities();
    unsigned int getUpdateCount() const { return m_updateCount; }
    unsigned int getMemoryLimitBytes() const { return m_memoryLimit; }
    const std::list<ResourceInfo>& getRecords() const { return m_records; }

private:
    void sortByRank();

    // Starts at 1: the creator holds the first reference and gives it back with release.
    int m_refCount = 1;
    std::list<ResourceInfo> m_records;
    // Finds the record of a resource without walking the list. It must change together with
    // m_records, or it would point at an erased entry.
    std::map<IResource*, ResourceInfo*> m_index;
    unsigned int m_updateCount = 0;
    int m_loadedResources = 0;
    unsigned int m_resourcesSize = 0;
    unsigned int m_loadedResourcesSize = 0;
    // Not null only while an unfinished load is waiting for endLoad; it then holds a counted
    // reference, and at most one such load exists at a time.
    IResource* m_pendingResource = nullptr;
    IAsyncResult* m_pendingResult = nullptr;
    // In bytes: 50000 * 1024, so getMemoryLimit gives 50000 until it is changed.
    unsigned int m_memoryLimit = 51200000;
    bool m_instantLoading = false;
};

// Accepts the calls and manages nothing, so registered resources are neither loaded nor unloaded
// by it. It does remember the memory limit, so a value that is set can be read back.
class NullResourceManager : public RefCounted<IResourceManager> {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    void addPriority(IResource*, float) override {}
    void update(float) override {}
    void registerResource(IResource*, ResourceType) override {}
    void unregisterResource(IResource*) override {}
    void unloadAll() override {}
    void setMemoryLimit(unsigned int kilobytes) override { m_memoryLimit = kilobytes; }
    unsigned int getMemoryLimit() override { return m_memoryLimit; }
    void tempPrintPriorityList() override {}
    void setInstantLoading(bool) override {}
    bool getInstantLoading() override { return false; }

private:
    // In kilobytes, without the conversion made by ResourceManager; both report the same default.
    unsigned int m_memoryLimit = 50000;
};

// The streams returned by create and open belong to the caller, who releases them. Null means that
// the entry could not be made or found, or that caching is off.
class ICacheManager : public IBase {
public:
    virtual IStream* create(const std::string& name) = 0;
    virtual IAsyncStream* open(const std::string& name) = 0;
    virtual bool isCached(const std::string& name) = 0;
    virtual void invalidate(const std::string& name) = 0;
    virtual void invalidateAll() = 0;
    virtual void setFileSystem(IFileSystem* fileSystem) = 0;
};

class CacheManager : public RefCounted<ICacheManager> {
public:
    CacheManager() = default;
    ~CacheManager() override;
    CacheManager(const CacheManager&) = delete;
    CacheManager& operator=(const CacheManager&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    IStream* create(const std::string& name) override;
    IAsyncStream* open(const std::string& name) override;
    bool isCached(const std::string& name) override;
    void invalidate(const std::string& name) override;
    void invalidateAll() override;
    void setFileSystem(IFileSystem* fileSystem) override;

    static std::string getCacheFileName(const std::string& name) { return "Cache/" + name + ".cache"; }

private:
    // Binds the global file manager when no file system is set.
    IFileSystem* fileSystem();

    // A counted reference, released by the destructor; null until the first use or setFileSystem.
    IFileSystem* m_fileSystem = nullptr;
};

// Behaves like a cache that is empty and cannot be filled: nothing is ever cached and both kinds
// of stream are null, so callers have to fall back to producing the data themselves.
class NullCacheManager : public RefCounted<ICacheManager> {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    IStream* create(const std::string&) override { return nullptr; }
    IAsyncStream* open(const std::string&) override { return nullptr; }
    bool isCached(const std::string&) override { return false; }
    void invalidate(const std::string&) override {}
    void invalidateAll() override {}
    void setFileSystem(IFileSystem*) override {}
};

// Registers the working resource and cache manager classes.
// Its console command list is empty, so init registers nothing.
class IOResourceModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
};

} // namespace vorn::mox2::io
