/*
 * Hands out fixed-size blocks from chunks of the C heap, one chunk to a pool. When a pool is full
 * another is chained behind it; the first pool of a chain keeps the array of its pools, a bitmap
 * of those with a free block and the pool now serving. Each chunk is entered in a sorted table and
 * in a map of address granules, which lead from a block's address back to its pool when it is
 * freed. Changes to that index take one mutex and the table search takes none; the chain's own
 * bookkeeping has no lock here.
 */
#include "core/memory/MemoryPool.h"

#include "core/classes/ClassManager.h"

#include "core/memory/AllocationRouting.h"
#include "core/memory/Malloc.h"
#include "core/strings/StringUtils.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace vorn::mox2 {

namespace chunkmap {
// Top level of the granule map, null where no leaf has been made. A leaf's entry holds 0 for no
// chunk, a pool's address for one chunk, or 1 where several chunks touch the granule.
std::atomic<Leaf*> g_root[std::size_t{1} << kRootBits];
}

// Counts pools constructed, chained ones included; the destructor does not lower it.
int g_memPoolsAllocatedCnt = 0;
// Grows in init() by block size times blocks per chunk, before any chunk is taken, and counts
// block sizes rather than strides.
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

// A local static, so the default is in place even when a static object of another unit makes a
// pool during start-up.
MemoryPoolInstanceHook& instanceHook()
{
    static MemoryPoolInstanceHook hook = &instanceFromClassManager;
    return hook;
}

// Address-ordered index of every pool's chunk. One writer at a time (chunks
// are added and removed rarely); readers on any thread use the sequence
// number to retry a search that overlapped a change. A table outgrown is
// kept, linked from its successor, since a reader may still be inside it.
struct ChunkEntry {
    std::atomic<std::uintptr_t> begin;
    std::atomic<std::uintptr_t> end;
    std::atomic<MemoryPool*> pool;
};

// Header of a single C heap block whose `capacity` entries follow it directly. The first
// g_chunkCount entries are in use, sorted by begin.
struct ChunkTable {
    std::size_t capacity;
    ChunkTable* previous;
    ChunkEntry* entries() { return reinterpret_cast<ChunkEntry*>(this + 1); }
};

std::atomic<ChunkTable*> g_chunkTable{nullptr};
std::atomic<std::size_t> g_chunkCount{0};
// Even while the table is at rest, odd while a writer is changing it.
std::atomic<unsigned> g_chunkSequence{0};
// Bounds of all indexed chunks: most foreign addresses fail here.
std::atomic<std::uintptr_t> g_chunkLow{UINTPTR_MAX};
// Both bounds only widen: removing a chunk leaves them as they are, which costs at most a needless
// search.
std::atomic<std::uintptr_t> g_chunkHigh{0};
std::mutex g_chunkWriter;

// Makes the number odd before an entry changes. The release fence keeps a reader from seeing the
// entry writes that follow and still missing the odd number. A plain load and store are enough,
// since g_chunkWriter admits one writer at a time.
void beginChunkChange()
{
    g_chunkSequence.store(g_chunkSequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
}

// Makes the number even again; the release store shows the finished entries to a reader that sees
// the new number.
void endChunkChange()
{
    g_chunkSequence.store(g_chunkSequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

// A reader may be loading the same entry, so it can see a mix of old and new fields; the atomics
// make that legal and the sequence check throws the result away.
void copyEntry(ChunkEntry& to, const ChunkEntry& from)
{
    to.begin.store(from.begin.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.end.store(from.end.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.pool.store(from.pool.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

// First entry whose chunk begins above address.
std::size_t upperBound(ChunkEntry* entries, std::size_t count, std::uintptr_t address)
{
    // Entries before `low` begin at or below the address, those from `high` on above it. With
    // chunks at 10, 20 and 30 and address 25 the answer is 2, so entry 1 is the only one that can
    // hold the address.
    std::size_t low = 0, high = count;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (entries[mid].begin.load(std::memory_order_relaxed) <= address)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// The granule map's entry for the granule at index `granule` (address >> 16),
// its leaf made when missing (zero pages from the system, touched only where
// chunks lie); null when no leaf could be made.
chunkmap::Leaf* granuleEntry(std::uintptr_t granule, bool make)
{
    using namespace chunkmap;
    // The upper bits pick the leaf, the lower kLeafBits the entry inside it. Addresses beyond the
    // root's reach have no entry.
    const std::uintptr_t root = granule >> kLeafBits;
    if (root >= (std::uintptr_t{1} << kRootBits))
        return nullptr;
    Leaf* leaf = g_root[root].load(std::memory_order_acquire);
    if (!leaf && make) {
        // The callers hold g_chunkWriter, so no two threads make the same leaf. Fresh anonymous
        // pages read as zero, which already means no chunk.
        void* memory = ::mmap(nullptr, sizeof(Leaf) << kLeafBits, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return nullptr;
        leaf = static_cast<Leaf*>(memory);
        g_root[root].store(leaf, std::memory_order_release);
    }
    return leaf ? &leaf[granule & ((std::uintptr_t{1} << kLeafBits) - 1)] : nullptr;
}

// The entry a granule should hold given the indexed chunks: the one pool
// whose chunk touches it, 0 for none, or the shared mark.
std::uintptr_t granuleValue(ChunkEntry* entries, std::size_t count, std::uintptr_t granule)
{
    const std::uintptr_t low = granule << chunkmap::kGranuleShift;
    const std::uintptr_t high = low + (std::uintptr_t{1} << chunkmap::kGranuleShift);
    // Starts behind the last chunk that begins in or before the granule and walks back. Chunks do
    // not overlap, so the first one that ends at or below the granule's start ends the walk.
    std::size_t at = upperBound(entries, count, high - 1);
    std::uintptr_t value = 0;
    int touching = 0;
    while (at > 0 && entries[at - 1].end.load(std::memory_order_relaxed) > low) {
        --at;
        value = reinterpret_cast<std::uintptr_t>(entries[at].pool.load(std::memory_order_relaxed));
        ++touching;
    }
    // A pool has one chunk, so two chunks here mean two pools. The mark 1 cannot be mistaken for a
    // pool, whose address is aligned.
    return touching > 1 ? 1u : value;
}

// Enters a chunk in the table and the granule map. On false the chunk is in neither and still
// belongs to the caller.
bool indexChunk(const char* chunk, std::size_t bytes, MemoryPool* pool)
{
    std::lock_guard<std::mutex> lock(g_chunkWriter);
    const auto chunkBegin = reinterpret_cast<std::uintptr_t>(chunk);
    const std::uintptr_t firstGranule = chunkBegin >> chunkmap::kGranuleShift;
    // Taken from the last byte, not the end: with 64 KiB granules, 0x200 bytes at 0x12FF00 run to
    // 0x1300FF and touch granules 0x12 and 0x13.
    const std::uintptr_t lastGranule = (chunkBegin + bytes - 1) >> chunkmap::kGranuleShift;
    // The leaves are made before anything is entered, so a failure needs no undoing and the loop
    // at the end can use its entries without a null test.
    for (std::uintptr_t g = firstGranule; g <= lastGranule; ++g)
        if (!granuleEntry(g, true))
            return false;
    ChunkTable* table = g_chunkTable.load(std::memory_order_relaxed);
    const std::size_t count = g_chunkCount.load(std::memory_order_relaxed);
    if (!table || count == table->capacity) {
        const std::size_t capacity = table ? table->capacity * 2 : 64;
        auto* grown = static_cast<ChunkTable*>(Malloc::malloc(sizeof(ChunkTable) + capacity * sizeof(ChunkEntry)));
        if (!grown)
            return false;
        grown->capacity = capacity;
        grown->previous = table;
        ChunkEntry* entries = grown->entries();
        for (std::size_t i = 0; i < capacity; ++i)
            new (&entries[i]) ChunkEntry{};
        for (std::size_t i = 0; i < count; ++i)
            copyEntry(entries[i], table->entries()[i]);
        // The new table holds the same entries as the old one, so a reader may still use either
        // until the change below begins.
        g_chunkTable.store(grown, std::memory_order_release);
        table = grown;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(chunk);
    ChunkEntry* entries = table->entries();
    const std::size_t at = upperBound(entries, count, begin);
    beginChunkChange();
    // Runs from the back, so that each entry is copied up before it is overwritten.
    for (std::size_t i = count; i > at; --i)
        copyEntry(entries[i], entries[i - 1]);
    entries[at].begin.store(begin, std::memory_order_relaxed);
    entries[at].end.store(begin + bytes, std::memory_order_relaxed);
    entries[at].pool.store(pool, std::memory_order_relaxed);
    g_chunkCount.store(count + 1, std::memory_order_relaxed);
    if (begin < g_chunkLow.load(std::memory_order_relaxed))
        g_chunkLow.store(begin, std::memory_order_relaxed);
    if (begin + bytes > g_chunkHigh.load(std::memory_order_relaxed))
        g_chunkHigh.store(begin + bytes, std::memory_order_relaxed);
    endChunkChange();
    // A granule another chunk touches too is marked shared before this
    // pool's chunk is published, so no reader takes it for the other's.
    for (std::uintptr_t g = firstGranule; g <= lastGranule; ++g) {
        chunkmap::Leaf* entry = granuleEntry(g, false);
        const std::uintptr_t old = entry->load(std::memory_order_relaxed);
        entry->store(old ? 1u : reinterpret_cast<std::uintptr_t>(pool), std::memory_order_release);
    }
    return true;
}

// Has to run before the chunk is freed, or the C heap could give the addresses out again while the
// index still names the old pool. A chunk that was never entered is ignored.
void unindexChunk(const char* chunk)
{
    std::lock_guard<std::mutex> lock(g_chunkWriter);
    ChunkTable* table = g_chunkTable.load(std::memory_order_relaxed);
    const std::size_t count = g_chunkCount.load(std::memory_order_relaxed);
    if (!table)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(chunk);
    ChunkEntry* entries = table->entries();
    const std::size_t at = upperBound(entries, count, begin);
    if (at == 0 || entries[at - 1].begin.load(std::memory_order_relaxed) != begin)
        return;
    const std::uintptr_t end = entries[at - 1].end.load(std::memory_order_relaxed);
    beginChunkChange();
    for (std::size_t i = at; i < count; ++i)
        copyEntry(entries[i - 1], entries[i]);
    g_chunkCount.store(count - 1, std::memory_order_relaxed);
    endChunkChange();
    // Worked out afresh from the entries that remain: a shared granule goes back to the one pool
    // left in it, an empty one to 0.
    for (std::uintptr_t g = begin >> chunkmap::kGranuleShift; g <= (end - 1) >> chunkmap::kGranuleShift; ++g)
        if (chunkmap::Leaf* entry = granuleEntry(g, false))
            entry->store(granuleValue(entries, count - 1, g), std::memory_order_release);
}

} // namespace

// Looks the address up in the sorted table without a lock. The answer counts only if the sequence
// number was even before the search and is the same after it; otherwise the search starts over.
// Null means that no indexed chunk holds the address.
MemoryPool* MemoryPool::searchChunkOwner(const void* p)
{
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    for (;;) {
        const unsigned sequence = g_chunkSequence.load(std::memory_order_acquire);
        if (sequence & 1u)
            continue;
        MemoryPool* found = nullptr;
        if (address >= g_chunkLow.load(std::memory_order_relaxed) && address < g_chunkHigh.load(std::memory_order_relaxed)) {
            ChunkTable* table = g_chunkTable.load(std::memory_order_acquire);
            // Count and table may come from different moments, so a newer count is cut to the
            // capacity of the table in hand.
            const std::size_t count = std::min(g_chunkCount.load(std::memory_order_relaxed), table ? table->capacity : 0);
            if (count) {
                ChunkEntry* entries = table->entries();
                const std::size_t at = upperBound(entries, count, address);
                if (at > 0 && address < entries[at - 1].end.load(std::memory_order_relaxed))
                    found = entries[at - 1].pool.load(std::memory_order_relaxed);
            }
        }
        // Keeps the loads of the search ahead of the second read of the number; without it a
        // change made during the search could go unnoticed.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (g_chunkSequence.load(std::memory_order_relaxed) == sequence)
            return found;
    }
}

// Installing null makes createMemoryPool answer null; until the first call the class manager
// serves.
void setMemoryPoolInstanceHook(MemoryPoolInstanceHook hook)
{
    instanceHook() = hook;
}

MemoryPoolInstanceHook getMemoryPoolInstanceHook()
{
    return instanceHook();
}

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

// Distance from one block to the next: at least a pointer, and a multiple of 16 from 16 bytes up.
// With 8-byte pointers, 4 gives 8, 12 gives 16 and 20 gives 32.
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

// Destroys the pools behind this one first, then gives back its own chunk, so blocks still handed
// out become invalid. A chained pool was built in raw C heap memory, hence the destructor called
// by hand and Malloc::free in place of delete.
MemoryPool::~MemoryPool()
{
    if (MemoryPool* next = m_next.load(std::memory_order_relaxed)) {
        next->~MemoryPool();
        Malloc::free(next);
    }
    if (char* chunk = m_chunk.load(std::memory_order_relaxed)) {
        unindexChunk(chunk);
        Malloc::free(chunk);
    }
    Malloc::free(m_chain);
    Malloc::free(m_hasFree);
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

// The last release deletes the object, so the count may reach zero only on a pool made with new,
// as create() makes it, not on a static or chained one.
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

// Refuses to become part of an outer object. For an unknown interface id the new pool is released
// again and null returned.
IBase* MemoryPool::create(unsigned int iid, IBase* outer)
{
    if (outer)
        return nullptr;
    auto* pool = new MemoryPool();
    IBase* itf = pool->queryInterface(iid);
    if (!itf)
        pool->release();
    return itf;
}

// Sets the sizes but takes no chunk yet. Blocks of 10 bytes in chunks of 1024 become 12 bytes
// each, 85 to a chunk; with a stride of 16 the chunk really takes 85 * 16 = 1360 bytes, more than
// was asked.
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
    if (!m_previous)
        memoryPoolVector().push_back(this);
}

// Makes or doubles the first pool's array and bitmap. The capacity stays a multiple of 64, one
// bitmap word for each 64 pools. On failure the old pair stays in use.
bool MemoryPool::growChain()
{
    // Straight from the C heap, like the chunks.
    const int capacity = m_chainCapacity ? m_chainCapacity * 2 : 64;
    auto* chain = static_cast<MemoryPool**>(Malloc::malloc(sizeof(MemoryPool*) * static_cast<std::size_t>(capacity)));
    auto* hasFree = static_cast<std::uint64_t*>(Malloc::malloc(sizeof(std::uint64_t) * static_cast<std::size_t>(capacity / 64)));
    if (!chain || !hasFree) {
        Malloc::free(chain);
        Malloc::free(hasFree);
        return false;
    }
    std::memset(hasFree, 0, sizeof(std::uint64_t) * static_cast<std::size_t>(capacity / 64));
    if (m_chain) {
        std::memcpy(chain, m_chain, sizeof(MemoryPool*) * static_cast<std::size_t>(m_chainLength));
        std::memcpy(hasFree, m_hasFree, sizeof(std::uint64_t) * static_cast<std::size_t>(m_chainCapacity / 64));
    } else {
        // On the first call the pool enters itself as member 0.
        chain[0] = this;
        m_chainLength = 1;
        m_chainIndex = 0;
    }
    Malloc::free(m_chain);
    Malloc::free(m_hasFree);
    m_chain = chain;
    m_hasFree = hasFree;
    m_chainCapacity = capacity;
    // The bitmap just made is empty, so the first pool's own free blocks have to be recorded now.
    if (m_usedBlocks < m_blocksPerChunk && m_chainLength == 1)
        markFree(true);
    return true;
}

// Records in the first pool's bitmap whether this pool has a free block: index 70 is bit 6 of word
// 1. Before growChain() has made the bitmap there is nothing to record.
void MemoryPool::markFree(bool hasFree)
{
    MemoryPool* first = m_first;
    if (!first->m_hasFree)
        return;
    const int word = m_chainIndex / 64;
    const std::uint64_t bit = std::uint64_t{1} << (m_chainIndex % 64);
    if (hasFree) {
        first->m_hasFree[word] |= bit;
        // No word below the hint may have a bit set, or firstWithFreeBlock() would pass over a
        // pool with room.
        if (word < first->m_freeHint)
            first->m_freeHint = word;
        // An earlier pool with a free block serves next; without a current
        // pool the next allocation looks it up.
        MemoryPool* current = first->m_current;
        // A pool without a chunk is not made current here; allocFromChainSlow() gives it one
        // first.
        if (current && current->m_chainIndex > m_chainIndex && m_chunk.load(std::memory_order_relaxed))
            first->m_current = this;
    } else {
        first->m_hasFree[word] &= ~bit;
        if (first->m_current == this)
            first->m_current = nullptr;
    }
}

// Finds the lowest pool with a free block, or -1 when all are full. The hint moves to where the
// search stopped, so that full pools at the front are not scanned each time.
int MemoryPool::firstWithFreeBlock()
{
    const int words = (m_chainLength + 63) / 64;
    for (int word = m_freeHint; word < words; ++word) {
        if (m_hasFree[word]) {
            m_freeHint = word;
            // Word 1 with bit 6 as its lowest gives 64 + 6 = 70. The test above is needed, as
            // __builtin_ctzll has no defined result for 0.
            return word * 64 + __builtin_ctzll(m_hasFree[word]);
        }
    }
    m_freeHint = words;
    return -1;
}

bool MemoryPool::takeChunk()
{
    // Straight from the C heap: a full chunk pool must not re-enter the
    // routing that feeds it. Its blocks are linked only once released, so
    // its pages stay untouched until handed out.
    char* chunk = static_cast<char*>(Malloc::malloc(m_chunkBytes));
    if (!chunk)
        return false;
    // Indexed before a block can be handed out, so that a block's owner can be found from the
    // first free on. On failure the pool stays without a chunk and a later allocation may try
    // again.
    if (!indexChunk(chunk, m_chunkBytes, this)) {
        Malloc::free(chunk);
        return false;
    }
    m_freeHead = nullptr;
    m_untouched = 0;
    ++m_first->m_chunkCount;
    // Published only once threaded: other threads test addresses against it.
    m_chunk.store(chunk, std::memory_order_release);
    return true;
}

// Appends an empty pool with the same sizes to the chain. It has no chunk yet; the caller takes
// one. Null means that memory ran out.
MemoryPool* MemoryPool::makeChainedPool()
{
    MemoryPool* first = m_first;
    if (!first->m_chain && !first->growChain())
        return nullptr;
    if (first->m_chainLength == first->m_chainCapacity && !first->growChain())
        return nullptr;
    // Chained at the end of the chain, whichever pool asked.
    MemoryPool* last = first->m_chain[first->m_chainLength - 1];
    void* memory = Malloc::malloc(sizeof(MemoryPool));
    if (!memory)
        return nullptr;
    auto* next = new (memory) MemoryPool();
    // m_previous is set before init(), which would otherwise register the pool as a chain of its
    // own, and m_chainIndex before markFree(), which picks the bit by it.
    next->m_previous = last;
    next->m_first = first;
    next->init("", m_blockSize, m_chunkSize, m_flag);
    next->m_chainIndex = first->m_chainLength;
    first->m_chain[first->m_chainLength++] = next;
    next->markFree(true);
    last->m_next.store(next, std::memory_order_release);
    return next;
}

// Uses the first pool's chain fields, so it runs on that pool. It takes the earliest pool with
// room or chains a new one, sees that it has a chunk and makes it current.
void* MemoryPool::allocFromChainSlow()
{
    if (!m_chain && !growChain())
        return nullptr;
    const int index = firstWithFreeBlock();
    MemoryPool* pool = index >= 0 ? m_chain[index] : makeChainedPool();
    if (!pool || (!pool->m_chunk.load(std::memory_order_relaxed) && !pool->takeChunk()))
        return nullptr;
    m_current = pool;
    return pool->takeBlock();
}

// The size is ignored: each block has the pool's fixed size, so a caller must not need more than
// init() was given.
void* MemoryPool::alloc(unsigned /*size*/)
{
    MemoryPool* first = m_first;
    if (first == this)
        return allocFromChain();
    if (!first->m_chain && !first->growChain())
        return nullptr;
    // Asked of a chained pool: that pool and the ones after it.
    MemoryPool* pool = this;
    for (;;) {
        if (pool->m_usedBlocks < pool->m_blocksPerChunk) {
            if (!pool->m_chunk.load(std::memory_order_relaxed) && !pool->takeChunk())
                return nullptr;
            return pool->takeBlock();
        }
        // A pool without a next is the last of the chain, so the one made here follows it directly
        // and has at least one free block.
        MemoryPool* next = pool->m_next.load(std::memory_order_relaxed);
        if (!next && !(next = pool->makeChainedPool()))
            return nullptr;
        pool = next;
    }
}

// Releases p only when it lies in the chunk of this pool or of a later one in the same chain: the
// pool at index 3 refuses a block of the pool at index 1, while the first pool takes back blocks
// of the whole chain. Testing the own chunk first can save the lookup.
bool MemoryPool::tryFree(void* p)
{
    MemoryPool* owner = inOwnChunk(p) ? this : chunkOwner(p);
    if (!owner || owner->m_first != m_first || owner->m_chainIndex < m_chainIndex)
        return false;
    owner->releaseOwnBlock(p);
    return true;
}

// The same test as in tryFree(), without releasing.
bool MemoryPool::owns(const void* p) const
{
    if (inOwnChunk(p))
        return true;
    const MemoryPool* owner = chunkOwner(p);
    return owner && owner->m_first == m_first && owner->m_chainIndex >= m_chainIndex;
}

void MemoryPool::free(void* p)
{
    // Not ours: the global release finds the C heap or a chunk pool.
    if (!tryFree(p))
        routedFree(p);
}

// File and line are not recorded.
void* MemoryPool::alloc(unsigned size, const char*, unsigned)
{
    return alloc(size);
}

void MemoryPool::free(void* p, const char*, unsigned)
{
    free(p);
}

// Prints one line for each chain, since init() registers first pools only and takeChunk() counts
// the chunks of the whole chain on them.
std::string MemoryPool::report()
{
    std::string out;
    long long totalCapacity = 0, totalUsed = 0, totalPeak = 0;
    for (const MemoryPool* pool : memoryPoolVector()) {
        const long long chunks = pool->m_chunkCount;
        const long long capacity = static_cast<long long>(pool->m_blocksPerChunk) * chunks;
        // Uses the chunk size given to init(), not the m_chunkBytes really taken, which can be
        // larger through the stride.
        const long long mem = chunks * pool->m_chunkSize;
        const long long usedMem = static_cast<long long>(pool->m_blocksInUse) * pool->m_blockSize;
        // A pool that has not taken a chunk has a capacity of 0 and must not be divided by it.
        const double percent = chunks < 1 ? 0.0 : static_cast<double>(pool->m_blocksInUse) / static_cast<double>(capacity) * 100.0;
        out += formatString("%-25s allocSize: %-3d numPools: %d, capacity num: %-4lld mem: %-5lld, used num: %-4d max: %-4d mem: %-5lld (%2.1f%%)\n",
                            pool->m_name, pool->m_blockSize, pool->m_chunkCount, capacity, mem, pool->m_blocksInUse,
                            pool->m_peakInUse, usedMem, percent);
        totalCapacity += mem;
        totalUsed += usedMem;
        totalPeak += static_cast<long long>(pool->m_peakInUse) * pool->m_blockSize;
    }
    const double cap = static_cast<double>(totalCapacity);
    out += formatString("Total capacity num: %lld, mem used: %lld (%2.1f%%), max used: %lld (%2.1f%%)\n", totalCapacity,
                        totalUsed, static_cast<double>(totalUsed) / cap * 100.0, totalPeak,
                        static_cast<double>(totalPeak) / cap * 100.0);
    return out;
}

} // namespace vorn::mox2
