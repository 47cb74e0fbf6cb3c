/*
 * Hands out fixed-size blocks from chunks whose free blocks are linked through their own first
 * bytes. A request walks the chain from the pool it was made on, takes the first one with room and
 * appends a pool when all are full. A free walks the same chain by address range and falls back to
 * the global release. Counters and free lists take no lock, so allocating and freeing need one
 * thread at a time, while address tests may run beside them.
 */
#include "core/MemoryPool.h"

#include "core/ClassManager.h"

#include "core/AllocationRouting.h"
#include "core/Malloc.h"
#include "core/StringUtils.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vorn::mox2 {

int g_memPoolsAllocatedCnt = 0;
int g_memPoolsAllocatedSz = 0;

std::vector<const MemoryPool*>& memoryPoolVector()
{
    // Never destroyed: static pools of other units unregister during their
    // own static destruction, in any order.
    static auto* pools = new std::vector<const MemoryPool*>();
    return *pools;
}

namespace {

// Pools come from the class manager: the interface's default class for
// class id 0, else the class named.
IBase* instanceFromClassManager(unsigned classId, unsigned interfaceId)
{
    if (classId == 0)
        return classManager->createInstance(interfaceId, nullptr);
    return classManager->createInstance(classId, interfaceId, nullptr);
}

// A function-local static, so the hook already holds its default when a pool is made during static
// initialisation.
MemoryPoolInstanceHook& instanceHook()
{
    static MemoryPoolInstanceHook hook = &instanceFromClassManager;
    return hook;
}

// A free block's first pointer-sized bytes hold the address of the next free one. They are copied
// with memcpy because the block is raw storage, not a pointer object.
inline char* loadLink(const char* block)
{
    char* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

inline void storeLink(char* block, char* next)
{
    std::memcpy(block, &next, sizeof next);
}

} // namespace

void setMemoryPoolInstanceHook(MemoryPoolInstanceHook hook)
{
    instanceHook() = hook;
}

MemoryPoolInstanceHook getMemoryPoolInstanceHook()
{
    return instanceHook();
}

// Null when no hook is set or the hook makes no object; otherwise the pool is already initialised,
// with sizeArg as its chunk bytes.
IMemoryPool* createMemoryPool(const char* name, int blockSize, int sizeArg, bool flag, unsigned classId)
{
    MemoryPoolInstanceHook hook = instanceHook();
    if (!hook)
        return nullptr;
    IBase* object = hook(classId, IID_IMemoryPool);
    if (!object)
        return nullptr;
    // The create functions answer the pointer for the interface asked for.
    auto* pool = static_cast<IMemoryPool*>(object);
    pool->init(name, blockSize, sizeArg, flag);
    return pool;
}

// The floor of one pointer leaves room for the free-list link. With 8-byte pointers, 4 gives 8, 12
// gives 16, and 20 is rounded up to 32.
int MemoryPool::strideFor(int blockSize)
{
    int stride = std::max(blockSize, static_cast<int>(sizeof(void*)));
    const int alignment = stride >= 16 ? 16 : static_cast<int>(sizeof(void*));
    return (stride + alignment - 1) / alignment * alignment;
}

MemoryPool::MemoryPool()
{
    ++g_memPoolsAllocatedCnt;
}

MemoryPool::MemoryPool(const char* name, int blockSize, int chunkBytes, bool flag, bool secondFlag)
{
    ++g_memPoolsAllocatedCnt;
    m_secondFlag = secondFlag;
    init(name, blockSize, chunkBytes, flag);
}

// Tears down the chain from its far end, since each pool destroys its successor before freeing its
// own chunk. Chained pools were built by placement new in Malloc memory, hence the explicit
// destructor call and Malloc::free instead of delete. Blocks still handed out die with their
// chunks.
MemoryPool::~MemoryPool()
{
    if (MemoryPool* next = m_next.load(std::memory_order_relaxed)) {
        next->~MemoryPool();
        Malloc::free(next);
    }
    if (char* chunk = m_chunk.load(std::memory_order_relaxed))
        Malloc::free(chunk);
    if (!m_previous) {
        auto& pools = memoryPoolVector();
        auto it = std::find(pools.begin(), pools.end(), this);
        if (it != pools.end())
            pools.erase(it);
    }
}

int MemoryPool::addRef()
{
    return ++m_refCount;
}

int MemoryPool::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* MemoryPool::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IMemoryPool)
        return const_cast<MemoryPool*>(this);
    return nullptr;
}

IBase* MemoryPool::create(unsigned int iid, IBase* outer)
{
    if (outer)
        return nullptr;
    auto* pool = new MemoryPool();
    // No reference is added here: the caller receives the one the constructor set, so a failed
    // query must release it.
    IBase* itf = pool->queryInterface(iid);
    if (!itf)
        pool->release();
    return itf;
}

// For blockSize 10 and chunkBytes 100 with 8-byte pointers, the block size becomes 12, a chunk
// holds 100 / 12 = 8 blocks, the stride is 16 and the chunk really takes 128 bytes. The name
// pointer is stored, not copied, so the text must outlive the pool.
void MemoryPool::init(const char* name, int blockSize, int chunkBytes, bool flag)
{
    m_name = name ? name : "";
    m_chunkSize = chunkBytes;
    m_flag = flag;
    // A block must hold at least something; a chunk at least one block, or
    // every request would chain pools without end.
    m_blockSize = (std::max(blockSize, 1) + 3) / 4 * 4;
    m_blocksPerChunk = std::max(chunkBytes / m_blockSize, 1);
    m_stride = strideFor(m_blockSize);
    m_chunkBytes = static_cast<std::size_t>(m_blocksPerChunk) * static_cast<std::size_t>(m_stride);
    m_usedBlocks = 0;
    g_memPoolsAllocatedSz += m_blockSize * m_blocksPerChunk;
    // A chained pool has its predecessor set before init runs, which keeps it out of the list.
    if (!m_previous)
        memoryPoolVector().push_back(this);
}

// Needs a free block in this pool, which alloc checks through m_usedBlocks first. The first call
// gets the chunk and links its blocks in address order; null means that allocation failed and
// nothing was changed.
void* MemoryPool::takeBlock()
{
    char* chunk = m_chunk.load(std::memory_order_relaxed);
    if (!chunk) {
        // Straight from the C heap: a full chunk pool must not re-enter the
        // routing that feeds it.
        chunk = static_cast<char*>(Malloc::malloc(m_chunkBytes));
        if (!chunk)
            return nullptr;
        for (int k = 0; k + 1 < m_blocksPerChunk; ++k)
            storeLink(chunk + static_cast<std::size_t>(k) * m_stride, chunk + static_cast<std::size_t>(k + 1) * m_stride);
        storeLink(chunk + static_cast<std::size_t>(m_blocksPerChunk - 1) * m_stride, nullptr);
        m_freeHead = chunk;
        ++m_first->m_chunkCount;
        // Published only once threaded: other threads test addresses against it.
        m_chunk.store(chunk, std::memory_order_release);
    }
    char* block = m_freeHead;
    if (block < chunk || block >= chunk + m_chunkBytes)
        __builtin_trap(); // the free list was overwritten through a freed block
    // The link must be read before the block is returned, because the caller's data will overwrite
    // it.
    m_freeHead = loadLink(block);
    ++m_usedBlocks;
    MemoryPool* first = m_first;
    ++first->m_blocksInUse;
    if (first->m_blocksInUse > first->m_peakInUse)
        first->m_peakInUse = first->m_blocksInUse;
    return block;
}

// Passes on the requested chunk size, not the stride-based one, so init works out the same shape
// again. The new pool is linked in only after init, with release order, so a thread that reaches
// it through owns sees its fields filled in.
MemoryPool* MemoryPool::makeChainedPool()
{
    void* memory = Malloc::malloc(sizeof(MemoryPool));
    if (!memory)
        return nullptr;
    auto* next = new (memory) MemoryPool();
    next->m_previous = this;
    next->m_first = m_first;
    next->init("", m_blockSize, m_chunkSize, m_flag);
    m_next.store(next, std::memory_order_release);
    return next;
}

// The size is ignored, so a request must fit the block size given to init. Starting from this pool
// each time reuses room freed in earlier chunks before the chain grows.
void* MemoryPool::alloc(unsigned /*size*/)
{
    MemoryPool* pool = this;
    for (;;) {
        if (pool->m_usedBlocks < pool->m_blocksPerChunk)
            return pool->takeBlock();
        MemoryPool* next = pool->m_next.load(std::memory_order_relaxed);
        if (!next && !(next = pool->makeChainedPool()))
            return nullptr;
        pool = next;
    }
}

// The block goes to the head of the list and is the next one its pool hands out. Only the address
// range is tested, so p must be the start of a block that is currently handed out.
bool MemoryPool::tryFree(void* p)
{
    char* block = static_cast<char*>(p);
    for (MemoryPool* pool = this; pool; pool = pool->m_next.load(std::memory_order_relaxed)) {
        char* chunk = pool->m_chunk.load(std::memory_order_relaxed);
        if (chunk && block >= chunk && block < chunk + pool->m_chunkBytes) {
            --pool->m_usedBlocks;
            --pool->m_first->m_blocksInUse;
            storeLink(block, pool->m_freeHead);
            pool->m_freeHead = block;
            return true;
        }
    }
    return false;
}

bool MemoryPool::owns(const void* p) const
{
    const char* block = static_cast<const char*>(p);
    // The acquire loads pair with the release stores in makeChainedPool and takeBlock. The chunk's
    // byte count is set before the chunk is published, so the range test is complete.
    for (const MemoryPool* pool = this; pool; pool = pool->m_next.load(std::memory_order_acquire)) {
        const char* chunk = pool->m_chunk.load(std::memory_order_acquire);
        if (chunk && block >= chunk && block < chunk + pool->m_chunkBytes)
            return true;
    }
    return false;
}

void MemoryPool::free(void* p)
{
    // Not ours: the global release finds the C heap or a chunk pool.
    if (!tryFree(p))
        routedFree(p);
}

void* MemoryPool::alloc(unsigned size, const char*, unsigned)
{
    return alloc(size);
}

void MemoryPool::free(void* p, const char*, unsigned)
{
    free(p);
}

std::string MemoryPool::report()
{
    std::string out;
    long long totalCapacity = 0, totalUsed = 0, totalPeak = 0;
    for (const MemoryPool* pool : memoryPoolVector()) {
        const long long chunks = pool->m_chunkCount;
        const long long capacity = static_cast<long long>(pool->m_blocksPerChunk) * chunks;
        // Based on the requested chunk size, so padding from the stride is left out: two chunks
        // asked for at 100 bytes show as 200.
        const long long mem = chunks * pool->m_chunkSize;
        const long long usedMem = static_cast<long long>(pool->m_blocksInUse) * pool->m_blockSize;
        // A pool that has not served a request has no chunk and a capacity of zero, which must not
        // become the divisor.
        const double percent = chunks < 1 ? 0.0 : static_cast<double>(pool->m_blocksInUse) / static_cast<double>(capacity) * 100.0;
        out += formatString("%-25s allocSize: %-3d numPools: %d, capacity num: %-4lld mem: %-5lld, used num: %-4d max: %-4d mem: %-5lld (%2.1f%%)\n",
                            pool->m_name, pool->m_blockSize, pool->m_chunkCount, capacity, mem, pool->m_blocksInUse,
                            pool->m_peakInUse, usedMem, percent);
        totalCapacity += mem;
        totalUsed += usedMem;
        // Adds up the separate peaks, which may have occurred at different times, so the sum can
        // exceed what was ever in use at once.
        totalPeak += static_cast<long long>(pool->m_peakInUse) * pool->m_blockSize;
    }
    const double cap = static_cast<double>(totalCapacity);
    out += formatString("Total capacity num: %lld, mem used: %lld (%2.1f%%), max used: %lld (%2.1f%%)\n", totalCapacity,
                        totalUsed, static_cast<double>(totalUsed) / cap * 100.0, totalPeak,
                        static_cast<double>(totalPeak) / cap * 100.0);
    return out;
}

} // namespace vorn::mox2
