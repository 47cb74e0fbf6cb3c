#include "core/memory/AllocationRouting.h"

#include "core/memory/Malloc.h"
#include "core/memory/MemoryPool.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace vorn::mox2 {

MemoryChunk memoryChunks[kMemoryChunkCount];
std::atomic<int> memoryChunksSz{0};
HeapRequestCounter g_memAllocated;
HeapRequestCounter g_memAllocatedCnt;

namespace {

struct SizeClass {
    int blockSize;
    int chunkBytes;
};

constexpr SizeClass kSizeClasses[kMemoryChunkCount] = {
    {8, 8 << 18},        {12, 12 << 15},        {16, 16 * 16386}, {24, 24 << 16}, {32, 32 << 16},
    {64, 64 << 16},      {96, 96 * 16386},      {128, 128 << 13}, {196, 196 << 13}, {256, 256 << 12},
};
constexpr int kLargestClass = 256;

// Number of table entries whose chunks release checks by address; set once
// the table is complete, never lowered.
std::atomic<int> g_ownedEntries{0};
// The chunk pool of every request size 0..256.
MemoryPool* g_poolOf[kLargestClass + 1];

// Every setMainThread starts a new generation; the thread that set it keeps
// the number, so the per-call test is one thread-local read.
std::atomic<unsigned> g_mainGeneration{0};
thread_local unsigned t_mainGeneration = 0;

// Blocks released on other threads, linked through their first word; pushed
// by any thread, taken whole by the main thread.
std::atomic<void*> g_deferredFrees{nullptr};

void deferFree(void* p)
{
    void* head = g_deferredFrees.load(std::memory_order_relaxed);
    do {
        std::memcpy(p, &head, sizeof head);
    } while (!g_deferredFrees.compare_exchange_weak(head, p, std::memory_order_release, std::memory_order_relaxed));
}

void* heapAlloc(std::size_t size, bool mainThread)
{
    g_memAllocatedCnt.add(1, mainThread);
    g_memAllocated.add(static_cast<unsigned>(size), mainThread);
    return Malloc::malloc(size == 0 ? 1 : size);
}

// The first pool of the size class whose chunks hold p: one search of the
// pools' chunk index, whatever the length of the chains.
MemoryPool* owningChunkPool(const void* p)
{
    if (g_ownedEntries.load(std::memory_order_acquire) == 0)
        return nullptr;
    MemoryPool* owner = MemoryPool::chunkOwner(p);
    return owner && owner->isRouted() ? owner->getFirstPool() : nullptr;
}

// The routed pool the main thread last released a block to: releases come
// in runs of one size class, and the pools live as long as the process.
MemoryPool* g_lastReleasePool = nullptr;

// Main thread only.
[[gnu::always_inline]] inline bool returnToChunkPool(void* p)
{
    if (g_ownedEntries.load(std::memory_order_acquire) == 0)
        return false;
    MemoryPool* owner = g_lastReleasePool;
    if (!owner || !owner->inOwnChunk(p)) {
        owner = MemoryPool::chunkOwner(p);
        if (!owner || !owner->isRouted())
            return false;
        g_lastReleasePool = owner;
    }
    owner->releaseOwnBlock(p);
    return true;
}

} // namespace

void setMainThread()
{
    t_mainGeneration = g_mainGeneration.fetch_add(1, std::memory_order_acq_rel) + 1;
}

bool isMainThread()
{
    const unsigned generation = g_mainGeneration.load(std::memory_order_acquire);
    return generation != 0 && t_mainGeneration == generation;
}

void buildMemoryChunks()
{
    if (g_ownedEntries.load(std::memory_order_relaxed) != 0)
        return;
    // Routing is still off here, so the pool objects come from the C heap.
    for (int i = 0; i < kMemoryChunkCount; ++i) {
        memoryChunks[i].pool = new MemoryPool();
        memoryChunks[i].pool->init("ChunkPool", kSizeClasses[i].blockSize, kSizeClasses[i].chunkBytes, false);
        memoryChunks[i].pool->setRouted();
        memoryChunks[i].unused = false;
        memoryChunks[i].blockSize = kSizeClasses[i].blockSize;
    }
    int entry = 0;
    for (int size = 0; size <= kLargestClass; ++size) {
        while (memoryChunks[entry].blockSize < size)
            ++entry;
        g_poolOf[size] = memoryChunks[entry].pool;
    }
    g_ownedEntries.store(kMemoryChunkCount, std::memory_order_release);
}

void setAllocationRouting(bool on)
{
    if (!kAllocationRoutingBuilt)
        return;
    memoryChunksSz.store(on && g_ownedEntries.load(std::memory_order_acquire) ? kMemoryChunkCount : 0,
                         std::memory_order_release);
}

MemoryPool* chunkPoolOwning(const void* p)
{
    return owningChunkPool(p);
}

namespace {

[[gnu::noinline]] void drainDeferredFreesNow()
{
    void* block = g_deferredFrees.exchange(nullptr, std::memory_order_acquire);
    while (block) {
        void* next;
        std::memcpy(&next, block, sizeof next);
        returnToChunkPool(block);
        block = next;
    }
}

// Inline in every routed call: one load when nothing waits.
inline bool mainThreadNow()
{
    const unsigned generation = g_mainGeneration.load(std::memory_order_acquire);
    return generation != 0 && t_mainGeneration == generation;
}

inline void drainIfAny()
{
    if (g_deferredFrees.load(std::memory_order_relaxed))
        drainDeferredFreesNow();
}

} // namespace

void drainDeferredFrees()
{
    drainIfAny();
}

namespace {

#if !defined(GAMEHOST_HEAP_ONLY)
// The common case of a routed allocation and release, without a call:
// null or false sends the request through the whole routing.
[[gnu::always_inline]] inline void* quickAlloc(std::size_t size)
{
    if (size > kLargestClass || memoryChunksSz.load(std::memory_order_relaxed) == 0 || !mainThreadNow() ||
        g_deferredFrees.load(std::memory_order_relaxed))
        return nullptr;
    MemoryPool* pool = g_poolOf[size]->currentPool();
    return pool ? pool->takeBlockInline() : nullptr;
}

// The pools read here are set on the main thread before routing starts.
[[gnu::always_inline]] inline bool quickRelease(void* p, MemoryPool* pool)
{
    return pool && pool->inOwnChunk(p) && pool->releaseOwnBlockInline(p);
}

[[gnu::always_inline]] inline bool quickOnMainThread()
{
    return mainThreadNow() && !g_deferredFrees.load(std::memory_order_relaxed);
}

[[gnu::always_inline]] inline bool quickFreeSized(void* p, std::size_t size)
{
    return size <= kLargestClass && quickOnMainThread() && quickRelease(p, g_poolOf[size]);
}

[[gnu::always_inline]] inline bool quickFree(void* p)
{
    return quickOnMainThread() && quickRelease(p, g_lastReleasePool);
}
#endif

// The routing itself, inline in the global allocation functions.
[[gnu::always_inline]] inline void* routeAlloc(std::size_t size)
{
    const bool mainThread = mainThreadNow();
    if (size <= kLargestClass && memoryChunksSz.load(std::memory_order_relaxed) != 0 && mainThread) {
        drainIfAny();
        if (void* p = g_poolOf[size]->allocFromChain())
            return p;
    }
    return heapAlloc(size, mainThread);
}

} // namespace

void* routedAlloc(std::size_t size)
{
    return routeAlloc(size);
}

void* routedAllocAligned(std::size_t size, std::size_t alignment)
{
    // Chunk-pool blocks of 16 bytes or more are 16-aligned, the others 8.
    if (alignment <= 16)
        return routedAlloc(size < alignment ? alignment : size);
    const bool mainThread = mainThreadNow();
    g_memAllocatedCnt.add(1, mainThread);
    g_memAllocated.add(static_cast<unsigned>(size), mainThread);
    return Malloc::alignedMalloc(size, alignment);
}

namespace {

[[gnu::always_inline]] inline void routeFree(void* p)
{
    if (!p)
        return;
    if (g_ownedEntries.load(std::memory_order_acquire) != 0) {
        if (mainThreadNow()) {
            drainIfAny();
            if (returnToChunkPool(p))
                return;
        } else if (owningChunkPool(p)) {
            deferFree(p);
            return;
        }
    }
    Malloc::free(p);
}

[[gnu::always_inline]] inline void routeFreeSized(void* p, std::size_t size)
{
    // The size names the likely pool: try it before the search by address.
    if (p && size <= kLargestClass && g_ownedEntries.load(std::memory_order_acquire) != 0 && mainThreadNow()) {
        drainIfAny();
        MemoryPool* pool = g_poolOf[size];
        if (pool->inOwnChunk(p)) {
            pool->releaseOwnBlock(p);
            return;
        }
        if (returnToChunkPool(p))
            return;
        Malloc::free(p);
        return;
    }
    // A sized release names the size its request had, and only requests of
    // up to 256 bytes are ever served by a chunk pool.
    if (size > kLargestClass) {
        Malloc::free(p);
        return;
    }
    routeFree(p);
}

} // namespace

void routedFree(void* p)
{
    routeFree(p);
}

void routedFreeSized(void* p, std::size_t size)
{
    routeFreeSized(p, size);
}

} // namespace vorn::mox2

#if !defined(GAMEHOST_HEAP_ONLY)

// Every form of the global allocation functions goes through the same routing,
// so any form of delete may release what any form of new returned.

namespace {

[[gnu::noinline]] void* newOrThrow(std::size_t size)
{
    void* p = vorn::mox2::routeAlloc(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

[[noreturn, gnu::noinline, gnu::cold]] void throwBadAlloc()
{
    throw std::bad_alloc();
}

[[gnu::always_inline]] inline void* newQuickly(std::size_t size)
{
    if (size > vorn::mox2::kLargestClass) {
        void* p = vorn::mox2::heapAlloc(size, vorn::mox2::mainThreadNow());
        if (!p)
            throwBadAlloc();
        return p;
    }
    if (void* p = vorn::mox2::quickAlloc(size))
        return p;
    return newOrThrow(size);
}

[[gnu::noinline]] void freeSlowly(void* p)
{
    vorn::mox2::routeFree(p);
}

[[gnu::noinline]] void freeSizedSlowly(void* p, std::size_t size)
{
    vorn::mox2::routeFreeSized(p, size);
}

[[gnu::always_inline]] inline void freeQuickly(void* p)
{
    if (!vorn::mox2::quickFree(p))
        freeSlowly(p);
}

[[gnu::always_inline]] inline void freeSizedQuickly(void* p, std::size_t size)
{
    // Only requests of up to 256 bytes are ever served by a chunk pool.
    if (size > vorn::mox2::kLargestClass) {
        vorn::mox2::Malloc::free(p);
        return;
    }
    if (!vorn::mox2::quickFreeSized(p, size))
        freeSizedSlowly(p, size);
}

void* newAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    void* p = vorn::mox2::routedAllocAligned(size, static_cast<std::size_t>(alignment));
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t size) { return newQuickly(size); }
void* operator new[](std::size_t size) { return newQuickly(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return vorn::mox2::routeAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return vorn::mox2::routeAlloc(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return newAlignedOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return newAlignedOrThrow(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return vorn::mox2::routedAllocAligned(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return vorn::mox2::routedAllocAligned(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept { freeQuickly(p); }
void operator delete[](void* p) noexcept { freeQuickly(p); }
void operator delete(void* p, std::size_t size) noexcept { freeSizedQuickly(p, size); }
void operator delete[](void* p, std::size_t size) noexcept { freeSizedQuickly(p, size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { vorn::mox2::routeFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { vorn::mox2::routeFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { vorn::mox2::routeFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { vorn::mox2::routeFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { vorn::mox2::routeFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { vorn::mox2::routeFree(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { vorn::mox2::routeFree(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { vorn::mox2::routeFree(p); }

#endif
