#pragma once
// Routing of the program's global allocation functions. Once the core module
// has built the ten chunk pools, small requests of the main thread come from
// them; everything else comes from the C heap. Release decides by address on
// every thread: a chunk-pool block freed on another thread is handed back to
// the main thread, which returns it to its pool at its next allocation call.
//
// Built with GAMEHOST_HEAP_ONLY (always so under the sanitizers) the global
// allocation functions are not replaced and every request uses the C heap.

#include <atomic>
#include <cstddef>

namespace vorn::mox2 {

class MemoryPool;

#if defined(GAMEHOST_HEAP_ONLY)
inline constexpr bool kAllocationRoutingBuilt = false;
#else
inline constexpr bool kAllocationRoutingBuilt = true;
#endif

struct MemoryChunk {
    MemoryPool* pool = nullptr;
    bool unused = false;
    int blockSize = 0;
};

inline constexpr int kMemoryChunkCount = 10;
// Size classes in ascending block size; built once by buildMemoryChunks and
// kept for the life of the process.
extern MemoryChunk memoryChunks[kMemoryChunkCount];
// Entries that allocation may use: 0 (routing off) or kMemoryChunkCount.
extern std::atomic<int> memoryChunksSz;
// A count of requests served by the C heap through the routing. The main
// thread adds without a locked instruction (it alone writes its part);
// other threads add to their shared part atomically.
class HeapRequestCounter {
public:
    unsigned load() const
    {
        return m_shared.load(std::memory_order_relaxed) + m_main.load(std::memory_order_relaxed);
    }
    void add(unsigned amount, bool mainThread)
    {
        if (mainThread)
            m_main.store(m_main.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
        else
            m_shared.fetch_add(amount, std::memory_order_relaxed);
    }

private:
    std::atomic<unsigned> m_shared{0};
    std::atomic<unsigned> m_main{0};
};

// Requests served by the C heap through the routing: bytes and count.
extern HeapRequestCounter g_memAllocated;
extern HeapRequestCounter g_memAllocatedCnt;

// The calling thread becomes the main thread, whose small requests are routed.
void setMainThread();
bool isMainThread();

// Builds the ten "ChunkPool" pools (once; later calls do nothing).
void buildMemoryChunks();
// Switches routing of new requests on or off. Blocks already handed out by a
// chunk pool still go back to it when released.
void setAllocationRouting(bool on);

// The routing itself, also used by the pools for pointers they do not own.
// routedAlloc answers null when the C heap is exhausted.
void* routedAlloc(std::size_t size);
void* routedAllocAligned(std::size_t size, std::size_t alignment);
void routedFree(void* p);
// The same for a block whose requested size the caller knows (sized delete).
void routedFreeSized(void* p, std::size_t size);

// Returns to their pools the blocks other threads released; main thread only
// (called at every routed allocation and release of the main thread).
void drainDeferredFrees();
// The chunk pool whose chunks hold p, or null (any thread).
MemoryPool* chunkPoolOwning(const void* p);

} // namespace vorn::mox2
