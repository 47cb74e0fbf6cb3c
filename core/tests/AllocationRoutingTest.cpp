/*
 * Checks which chunk pool, if any, serves each form of operator new and where the block goes on
 * delete, going by pool ownership and the pools' in-use counts. The fixture switches routing on
 * before a test and off after it. The pools belong to the whole process, so the tests compare
 * counts with a reading taken beforehand, not with fixed numbers. The last two tests turn to the
 * core module itself: its class list, its interfaces and the order of its hooks.
 */
#include "core/memory/AllocationRouting.h"
#include "core/module/CoreModule.h"
#include "core/memory/MemoryPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <new>
#include <thread>
#include <vector>

using namespace vorn::mox2;

namespace {

// Switches routing on through the core module, as the driver does, and off
// again afterwards so later tests of the same process see the C heap.
class AllocationRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so without routing the module is not initialised and the
        // test body does not run.
        if (!kAllocationRoutingBuilt)
            GTEST_SKIP() << "built with every allocation on the C heap";
        ASSERT_TRUE(module.init());
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp; the condition keeps it from closing a module
        // that was not initialised.
        if (kAllocationRoutingBuilt) {
            module.close();
            // close() leaves routing on, so it is switched off separately. The drain then hands
            // back pool blocks that other threads released during the test.
            setAllocationRouting(false);
            drainDeferredFrees();
        }
    }
    // Index of the pool that owns p, or -1 when the owner matches no entry, which the tests read
    // as a heap block.
    int poolIndexOf(const void* p) const
    {
        const MemoryPool* pool = chunkPoolOwning(p);
        for (int i = 0; i < kMemoryChunkCount; ++i)
            if (memoryChunks[i].pool == pool)
                return i;
        return -1;
    }
    Module module;
};

} // namespace

TEST_F(AllocationRouting, SizeClassBoundaries)
{
    struct Case {
        std::size_t size;
        int pool;
    };
    // The sizes come in pairs around each class limit: 8 bytes still fit pool 0, 9 need pool 1. A
    // request for 0 bytes must get a block too, from the smallest pool.
    const Case cases[] = {{0, 0}, {8, 0}, {9, 1}, {12, 1}, {13, 2}, {16, 2}, {17, 3}, {24, 3}, {25, 4}, {32, 4},
                          {33, 5}, {64, 5}, {65, 6}, {96, 6}, {97, 7}, {128, 7}, {129, 8}, {196, 8}, {197, 9}, {256, 9}};
    for (const Case& c : cases) {
        void* p = ::operator new(c.size);
        EXPECT_EQ(poolIndexOf(p), c.pool) << c.size;
        // Only requests of 16 bytes or more are held to 16-byte alignment; 12 bytes, for example,
        // need a multiple of 8.
        EXPECT_TRUE(reinterpret_cast<std::uintptr_t>(p) % (c.size >= 16 ? 16 : 8) == 0) << c.size;
        ::operator delete(p);
    }
    // One byte above the largest class goes to the heap. The counters must grow by one block and
    // by the 257 bytes asked for, not by a rounded size.
    const unsigned count = g_memAllocatedCnt.load();
    const unsigned bytes = g_memAllocated.load();
    void* large = ::operator new(257);
    EXPECT_EQ(g_memAllocatedCnt.load(), count + 1);
    EXPECT_EQ(g_memAllocated.load(), bytes + 257);
    EXPECT_EQ(poolIndexOf(large), -1);
    ::operator delete(large);
}

TEST_F(AllocationRouting, EveryFormReachesTheSameRouting)
{
    void* a = ::operator new[](100);
    EXPECT_EQ(poolIndexOf(a), 7);
    // Kept as a number, because the pointer value may not be used once the block is deleted.
    const auto aAddress = reinterpret_cast<std::uintptr_t>(a);
    ::operator delete[](a, 100);
    void* a2 = ::operator new[](100);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a2), aAddress) << "sized array delete gave the block back";
    ::operator delete[](a2);

    void* b = ::operator new(20, std::nothrow);
    EXPECT_EQ(poolIndexOf(b), 3);
    ::operator delete(b, std::nothrow);

    // Aligned requests up to 16 bytes stay in the pools, wider ones go to the heap.
    void* c = ::operator new(8, std::align_val_t(16));
    // By size alone this 8-byte request would need only 8-byte alignment; the explicit 16 must be
    // met by a pool block all the same.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % 16, 0u);
    EXPECT_NE(poolIndexOf(c), -1);
    ::operator delete(c, std::align_val_t(16));
    // 48 bytes would fit the 64-byte pool, so it is the alignment alone that sends these to the
    // heap.
    for (std::size_t alignment : {32u, 64u, 4096u}) {
        void* d = ::operator new[](48, std::align_val_t(alignment));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(d) % alignment, 0u);
        EXPECT_EQ(poolIndexOf(d), -1);
        ::operator delete[](d, 48, std::align_val_t(alignment));
    }

    // An over-aligned type makes plain new and delete expressions choose the align_val_t overloads
    // by themselves.
    struct alignas(64) Wide {
        char bytes[64];
    };
    auto* w = new Wide[3];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) % 64, 0u);
    delete[] w;
    ::operator delete(nullptr);
    ::operator delete[](nullptr);
}

TEST_F(AllocationRouting, RequestsAreNotNarrowed)
{
    // 4 GiB + 16 would land in the 16-byte pool if cut to 32 bits.
    const std::size_t huge = (std::size_t(1) << 32) + 16;
    // With nothrow, a system that refuses 4 GiB gives null and the checks are passed over.
    void* p = ::operator new(huge, std::nothrow);
    if (p) {
        EXPECT_EQ(poolIndexOf(p), -1);
        EXPECT_GE(malloc_usable_size(p), huge);
        ::operator delete(p);
    }
}

TEST_F(AllocationRouting, ReleasedBlockReturnsToItsPool)
{
    MemoryPool* pool = memoryChunks[3].pool;
    const int inUse = pool->getBlocksInUse();
    void* p = ::operator new(24);
    EXPECT_EQ(pool->getBlocksInUse(), inUse + 1);
    ::operator delete(p);
    EXPECT_EQ(pool->getBlocksInUse(), inUse);
    void* q = ::operator new(24);
    EXPECT_EQ(q, p);
    ::operator delete(q);
}

// The owner of a block decides where it is released, not whether routing is on at that moment.
// Both directions are tried: a heap block deleted with routing on and a pool block deleted with it
// off.
TEST_F(AllocationRouting, BlocksFromBeforeRoutingGoBackToTheHeap)
{
    setAllocationRouting(false);
    void* early = ::operator new(32);
    EXPECT_EQ(poolIndexOf(early), -1);
    setAllocationRouting(true);
    void* routed = ::operator new(32);
    EXPECT_EQ(poolIndexOf(routed), 4);
    ::operator delete(early);
    setAllocationRouting(false);
    // Routing off: a pool block still finds its pool.
    const int inUse = memoryChunks[4].pool->getBlocksInUse();
    ::operator delete(routed);
    EXPECT_EQ(memoryChunks[4].pool->getBlocksInUse(), inUse - 1);
}

TEST_F(AllocationRouting, OtherThreadsUseTheHeap)
{
    void* fromThread = nullptr;
    std::thread worker([&] { fromThread = ::operator new(16); });
    // join() also makes the worker's write to fromThread visible here, so a plain pointer is
    // enough.
    worker.join();
    EXPECT_EQ(poolIndexOf(fromThread), -1);
    ::operator delete(fromThread); // heap block released on the main thread
}

TEST_F(AllocationRouting, PoolBlockFreedOnAnotherThreadIsDeferredToTheMainThread)
{
    MemoryPool* pool = memoryChunks[3].pool;
    void* p = ::operator new(24);
    // Read after the allocation, so p is included: the count stays at inUse while the release
    // waits and falls to inUse - 1 after the drain.
    const int inUse = pool->getBlocksInUse();
    std::thread worker([p] { ::operator delete(p); });
    worker.join();
    EXPECT_EQ(pool->getBlocksInUse(), inUse) << "not yet back: only the main thread touches the pool";
    drainDeferredFrees();
    EXPECT_EQ(pool->getBlocksInUse(), inUse - 1);
    void* again = ::operator new(24);
    EXPECT_EQ(again, p);
    ::operator delete(again);
}

TEST_F(AllocationRouting, ConcurrentReleaseWhileTheMainThreadAllocates)
{
    int before[kMemoryChunkCount];
    drainDeferredFrees();
    for (int i = 0; i < kMemoryChunkCount; ++i)
        before[i] = memoryChunks[i].pool->getBlocksInUse();

    constexpr int kBlocks = 20000;
    // calloc does not pass through operator new, so this table leaves the pool counts alone; it is
    // given back with free() to match.
    auto* handOff = static_cast<std::atomic<void*>*>(std::calloc(kBlocks, sizeof(std::atomic<void*>)));
    ASSERT_NE(handOff, nullptr);
    std::atomic<int> published{0};
    std::thread worker([&] {
        int done = 0;
        while (done < kBlocks) {
            // Pairs with the release store below: reading i + 1 makes slot i and the bytes written
            // to its block visible, so the slots themselves can be relaxed.
            const int ready = published.load(std::memory_order_acquire);
            for (; done < ready; ++done) {
                void* p = handOff[done].load(std::memory_order_relaxed);
                // Eight bytes fit even where only 1 was asked for, since the smallest class is 8
                // bytes.
                std::memset(p, 0xdd, 8);
                ::operator delete(p);
            }
            std::this_thread::yield();
        }
    });
    // The final buffer holds over 13,000 pointers, far above 256 bytes, so it lies on the heap and
    // does not disturb the counts compared below.
    std::vector<void*> mine;
    for (int i = 0; i < kBlocks; ++i) {
        // 37 and 256 share no factor, so this runs through every size from 1 to 256 and uses every
        // pool: i = 7 gives 1 + 259 % 256 = 4.
        const std::size_t size = 1 + (i * 37) % 256;
        void* p = ::operator new(size);
        std::memset(p, 0xaa, size);
        handOff[i].store(p, std::memory_order_relaxed);
        published.store(i + 1, std::memory_order_release);
        // The main thread keeps working its own blocks meanwhile.
        void* own = ::operator new(size);
        std::memset(own, 0x11, size);
        if (i % 3 == 0)
            ::operator delete(own);
        else
            mine.push_back(own);
    }
    worker.join();
    for (void* p : mine)
        ::operator delete(p);
    // Must follow join(), when the worker can release nothing more; one drain then has to bring
    // each pool back to its starting count.
    drainDeferredFrees();
    for (int i = 0; i < kMemoryChunkCount; ++i)
        EXPECT_EQ(memoryChunks[i].pool->getBlocksInUse(), before[i]) << "pool " << i;
    std::free(handOff);
}

TEST_F(AllocationRouting, ChunkPoolsAreListedInTheReport)
{
    const std::string report = MemoryPool::report();
    std::size_t at = 0;
    for (int size : {8, 12, 16, 24, 32, 64, 96, 128, 196, 256}) {
        char needle[64];
        std::snprintf(needle, sizeof needle, "ChunkPool                 allocSize: %-3d numPools:", size);
        // Each search starts at the previous match, so the pools must be listed in rising order of
        // size.
        at = report.find(needle, at);
        ASSERT_NE(at, std::string::npos) << size << "\n" << report;
    }
}

TEST(CoreModule, ClassListAndInterfaces)
{
    auto* heapModule = new Module();
    Module& module = *heapModule;
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes[0].classId, 40051u);
    EXPECT_EQ(classes[0].className, "vorn.mox2.MemoryPool.Standard");
    EXPECT_EQ(classes[1].classId, 40050u);
    EXPECT_EQ(classes[1].className, "vorn.mox2.MemoryPool.Indexable");
    EXPECT_EQ(classes[2].classId, 40052u);
    EXPECT_EQ(classes[2].className, "vorn.mox2.MemoryPool.Null");
    for (const ClassRegInfo& info : classes) {
        IBase* object = info.create(IID_IMemoryPool, nullptr);
        ASSERT_NE(object, nullptr) << info.className;
        object->release();
    }
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    EXPECT_EQ(module.queryInterface(IID_IBase), &module);
    EXPECT_EQ(module.queryInterface(IID_IClassServer), &module);
    EXPECT_EQ(module.queryInterface(IID_IModule), &module);
    EXPECT_EQ(module.queryInterface(IID_IMemoryPool), nullptr);
    EXPECT_EQ(module.addRef(), 2);
    EXPECT_EQ(module.release(), 1);
    EXPECT_EQ(module.release(), 0);
}

TEST(CoreModule, InitAndCloseCallTheHooksInOrder)
{
    // The hook lambdas capture nothing and reach the list through this static pointer. It points
    // at a local vector, so the saved hooks are put back before the test ends.
    static std::vector<int>* calls = nullptr;
    std::vector<int> seen;
    calls = &seen;
    const CoreModuleHooks saved = coreModuleHooks;
    coreModuleHooks.registerConsoleObjects = [] { calls->push_back(1); };
    coreModuleHooks.createProfiler = [] { calls->push_back(2); };
    coreModuleHooks.destroyProfiler = [] { calls->push_back(3); };
    coreModuleHooks.unregisterConsoleObjects = [] { calls->push_back(4); };
    Module module;
    EXPECT_TRUE(module.init());
    EXPECT_TRUE(isMainThread());
    EXPECT_EQ(memoryChunksSz.load(), kAllocationRoutingBuilt ? kMemoryChunkCount : 0);
    EXPECT_TRUE(module.close());
    EXPECT_EQ(memoryChunksSz.load(), kAllocationRoutingBuilt ? kMemoryChunkCount : 0) << "close keeps routing on";
    coreModuleHooks = saved;
    setAllocationRouting(false);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}
