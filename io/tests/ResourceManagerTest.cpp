/*
 * Drives resource loading step by step: fake resources hand out load results that complete when a
 * flag is set, so a load can stay pending across updates. An update ranks the registered resources
 * and begins loads within the memory limit, and while a load is pending later updates wait for it.
 * The cache test works through the global file manager on a temporary folder, so it sets that
 * global before using the cache and clears it afterwards.
 */
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/streams/MemStream.h"
#include "io/files/ResourceManager.h"
#include "io/files/UnixFileSystem.h"

#include <gtest/gtest.h>

#include "core/tests/TempDir.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

// Completes when the test says so.
struct ManualResult : IAsyncResult {
    int refs = 1;
    bool done = false;
    int addRef() override { return ++refs; }
    int release() override
    {
        const int c = --refs;
        if (c == 0)
            delete this;
        return c;
    }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    bool isCompleted() override { return done; }
    // Does not block: it reports the flag as it stands, so a wait on a pending load returns false
    // at once.
    bool wait(int) override { return done; }
};

struct FakeResource : IResource {
    int refs = 1;
    std::string name;
    unsigned int size;
    bool loaded = false;
    bool async = false;
    // Does not own the result. It may be used only while the manager still holds its reference,
    // that is, while the load is pending.
    ManualResult* last = nullptr;
    FakeResource(std::string n, unsigned int s) : name(std::move(n)), size(s) {}
    int addRef() override { return ++refs; }
    int release() override { return --refs; } // owned by the test
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    IAsyncResult* beginLoad() override
    {
        last = new ManualResult();
        // A resource that is not asynchronous returns a finished result, so its load can end
        // within the call that began it.
        last->done = !async;
        return last;
    }
    // The resource counts as loaded only from here on, not from the begin call.
    void endLoad(IAsyncResult*) override { loaded = true; }
    bool unload() override
    {
        // The return value tells whether there was anything to unload.
        const bool was = loaded;
        loaded = false;
        return was;
    }
    const std::string& getName() override { return name; }
    unsigned int getSize() override { return size; }
    bool canLoad() override { return true; }
    bool isUnloaded() override { return !loaded; }
};

} // namespace

TEST(ResourceManager, MemoryLimitUnits)
{
    // The result is cast to the interface that was asked for and only then down to the class.
    auto* rm = static_cast<ResourceManager*>(static_cast<IResourceManager*>(
        ResourceManager::create(IID_IResourceManager, nullptr)));
    EXPECT_EQ(rm->getMemoryLimit(), 50000u);
    rm->setMemoryLimit(1);
    EXPECT_EQ(rm->getMemoryLimit(), 1u);
    // The limit is set in units of 1024 bytes.
    EXPECT_EQ(rm->getMemoryLimitBytes(), 1024u);
    EXPECT_NE(queryAs<IResourceStats>(static_cast<IResourceManager*>(rm), IID_IResourceStats), nullptr);
    static_cast<IResourceManager*>(rm)->release();

    IResourceManager* null = static_cast<IResourceManager*>(NullResourceManager::create(IID_IResourceManager, nullptr));
    EXPECT_EQ(null->getMemoryLimit(), 50000u);
    null->setMemoryLimit(7);
    EXPECT_EQ(null->getMemoryLimit(), 7u);
    EXPECT_FALSE(null->getInstantLoading());
    null->release();
}

TEST(ResourceManager, RankingAndPriorityLifetime)
{
    // An entry that compares less ranks lower: one with priority 2.0 is less than one with 0, and
    // a normal one is less than a preferred one.
    ResourceInfo zero{nullptr, "a", 0.0f, 0, RTNormal}, given{nullptr, "b", 2.0f, 0, RTNormal};
    EXPECT_TRUE(given < zero);
    EXPECT_FALSE(zero < given);
    // No entry may be less than itself, as sorting needs a strict order.
    EXPECT_FALSE(zero < zero);
    ResourceInfo preferred{nullptr, "c", 0.0f, 0, RTPreferred};
    EXPECT_TRUE(zero < preferred);

    ResourceManager rm;
    FakeResource a("a", 10), b("b", 10);
    rm.setMemoryLimit(0); // nothing fits: nothing loads
    rm.registerResource(&a, RTNormal);
    rm.registerResource(&b, RTNormal);
    rm.addPriority(&a, 2.0f);
    rm.addPriority(&a, 1.0f); // the highest stays
    EXPECT_EQ(rm.getResourceInfo(&a)->priority, 2.0f);
    rm.tempPrintPriorityList();
    // The list runs from the greatest entry down, so b with priority 0 comes before a with 2.0.
    EXPECT_EQ(rm.getRecords().front().name, "b");
    rm.update(1.0f);
    EXPECT_EQ(rm.getUpdateCount(), 1u);
    // A priority lasts for one update and then falls back to 0, so it has to be given again for
    // the next.
    EXPECT_EQ(rm.getResourceInfo("a")->priority, 0.0f);
    EXPECT_FALSE(a.loaded);
    // The sum covers registered resources, loaded or not: 10 + 10.
    EXPECT_EQ(rm.getResourcesSize(), 20u);
}

TEST(ResourceManager, LoadsWithinLimitAndWaitsForPendingLoads)
{
    ResourceManager rm;
    FakeResource a("a", 600), b("b", 600);
    rm.setMemoryLimit(1); // 1024 bytes: one of them fits
    b.async = true;
    rm.registerResource(&a, RTNormal);
    rm.registerResource(&b, RTPreferred);
    rm.update(1.0f);
    EXPECT_FALSE(b.loaded); // preferred first, but its load is pending
    // The manager holds a second reference while the load is pending, so the resource cannot go
    // away under it.
    EXPECT_EQ(b.refs, 2);
    rm.update(1.0f);
    EXPECT_EQ(rm.getUpdateCount(), 1u); // returned at once
    b.last->done = true;
    // With the result complete, this update ends the load, drops the extra reference and runs on
    // to count as the second.
    rm.update(1.0f);
    EXPECT_TRUE(b.loaded);
    EXPECT_EQ(b.refs, 1);
    EXPECT_FALSE(a.loaded); // does not fit beside b, and b ranks higher
    EXPECT_EQ(rm.getNumLoadedResources(), 1);
    EXPECT_EQ(rm.getUpdateCount(), 2u);

    // Taking b out and unloading the rest frees the limit before instant loading is tried.
    rm.unregisterResource(&b);
    rm.unloadAll();
    rm.setInstantLoading(true);
    FakeResource c("c", 100);
    rm.registerResource(&c, RTNormal);
    // With instant loading on, registering is enough and no update is needed.
    EXPECT_TRUE(c.loaded);

    // Registering again adds a second record: a, c and c make 3. One unregister removes one
    // record, leaving 2, but also takes c out of the index.
    rm.registerResource(&c, RTNormal);
    EXPECT_EQ(rm.getNumResources(), 3);
    rm.unregisterResource(&c);
    EXPECT_EQ(rm.getNumResources(), 2);
    rm.addPriority(&c, 5.0f); // no longer indexed: ignored
}

TEST(CacheManager, FilesUnderCacheFolder)
{
    TempDir dir;
    fileManager = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    fileManager->setBaseSystem(unix);
    // The file manager keeps its own reference, as the files below still go through this system.
    unix->release();

    ICacheManager* cache = static_cast<ICacheManager*>(CacheManager::create(IID_ICacheManager, nullptr));
    EXPECT_EQ(cache->create(""), nullptr);
    EXPECT_EQ(cache->open(""), nullptr);
    EXPECT_FALSE(cache->isCached("level1"));
    IStream* s = cache->create("level1");
    ASSERT_NE(s, nullptr);
    s->write("data", 4);
    // The stream is released before the file is inspected, so that its data has reached the disk.
    s->release();
    // The entry name becomes a file in the cache folder with .cache appended.
    EXPECT_EQ(TempDir::get("cache/level1.cache"), "data");
    EXPECT_TRUE(cache->isCached("level1"));
    IAsyncStream* a = cache->open("level1");
    ASSERT_NE(a, nullptr);
    a->release();
    cache->invalidate("level1");
    EXPECT_FALSE(cache->isCached("level1"));
    // The cache goes before the file manager it works through, and the global is cleared so that
    // no later test finds a released manager.
    cache->release();
    fileManager->release();
    fileManager = nullptr;

    ICacheManager* null = static_cast<ICacheManager*>(NullCacheManager::create(IID_ICacheManager, nullptr));
    EXPECT_EQ(null->open("x"), nullptr);
    EXPECT_FALSE(null->isCached("x"));
    null->release();

    IOResourceModule module;
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[1].className, "vorn.mox2.io.CacheManager.Standard");
    // Only the second class is a cache manager, so the first refuses that interface.
    EXPECT_EQ(classes[0].create(IID_ICacheManager, nullptr), nullptr);
}
