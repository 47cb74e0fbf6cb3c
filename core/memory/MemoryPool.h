#pragma once
// The standard memory pool: hands out blocks of one size from a chunk taken
// at the first request, and chains a further pool of the same shape when the
// chunk is full, so it never refuses. Hot classes keep one each; the
// allocation routing keeps ten of them as size classes ("ChunkPool").

#include "core/memory/IMemoryPool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vorn::mox2 {

class MemoryPool;

namespace chunkmap {
// Every 64 KiB granule of the address space that a pool's chunk touches
// names that pool, or is marked shared (low bit) when two chunks touch it:
// a block's pool is then found in two loads instead of a search. One leaf
// of 65,536 granules covers 4 GiB; leaves are made as chunks arrive.
inline constexpr unsigned kGranuleShift = 16;
inline constexpr unsigned kLeafBits = 16;
inline constexpr unsigned kRootBits = 16; // 48-bit user addresses
using Leaf = std::atomic<std::uintptr_t>;
extern std::atomic<Leaf*> g_root[std::size_t{1} << kRootBits];

inline std::uintptr_t entryOf(const void* p)
{
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t root = address >> (kGranuleShift + kLeafBits);
    if (root >= (std::uintptr_t{1} << kRootBits))
        return 0;
    const Leaf* leaf = g_root[root].load(std::memory_order_acquire);
    if (!leaf)
        return 0;
    return leaf[(address >> kGranuleShift) & ((std::uintptr_t{1} << kLeafBits) - 1)].load(std::memory_order_acquire);
}
} // namespace chunkmap

class MemoryPool : public IMemoryPool {
public:
    MemoryPool();
    MemoryPool(const char* name, int blockSize, int chunkBytes, bool flag, bool secondFlag);
    ~MemoryPool() override;
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    int addRef() override;
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    void* alloc(unsigned size) override;
    void free(void* p) override;
    void* alloc(unsigned size, const char* file, unsigned line) override;
    void free(void* p, const char* file, unsigned line) override;
    void init(const char* name, int blockSize, int chunkBytes, bool flag) override;

    // Puts p back on the free list of the pool of this chain whose chunk holds
    // it; false (nothing changed) when no pool of the chain holds it.
    bool tryFree(void* p);
    // Whether p lies in a chunk of this chain. Reads only what never changes
    // once published, so any thread may ask while the owner thread works.
    bool owns(const void* p) const;
    // Whether p lies in this pool's own chunk (not the chained ones): the
    // inline first test of the global release.
    bool inOwnChunk(const void* p) const
    {
        const char* chunk = m_chunk.load(std::memory_order_acquire);
        const char* block = static_cast<const char*>(p);
        return chunk && static_cast<std::size_t>(block - chunk) < m_chunkBytes;
    }
    bool hasNextPool() const { return m_next.load(std::memory_order_acquire) != nullptr; }

    // The pool (first or chained, of any chain) whose chunk holds p, or null:
    // the granule map, or where two chunks share a granule a search of an
    // address-ordered index of every pool's chunk. Any thread.
    static MemoryPool* chunkOwner(const void* p)
    {
        const std::uintptr_t entry = chunkmap::entryOf(p);
        if (entry & 1u)
            return searchChunkOwner(p);
        auto* pool = reinterpret_cast<MemoryPool*>(entry);
        return pool && pool->inOwnChunk(p) ? pool : nullptr;
    }
    static MemoryPool* searchChunkOwner(const void* p);
    // Puts p, a block of this pool's own chunk, back on its free list.
    void releaseOwnBlock(void* p)
    {
        char* block = static_cast<char*>(p);
        if (m_usedBlocks-- == m_blocksPerChunk)
            markFree(true);
        --m_first->m_blocksInUse;
        std::memcpy(block, &m_freeHead, sizeof m_freeHead);
        m_freeHead = block;
    }
    // The part of taking and releasing a block that needs no call: null or
    // false where the pool would fill or stop being full (the chain's
    // bookkeeping then runs through takeBlock and releaseOwnBlock).
    void* takeBlockInline()
    {
        if (m_usedBlocks + 1 >= m_blocksPerChunk)
            return nullptr;
        char* chunk = m_chunk.load(std::memory_order_relaxed);
        char* block = m_freeHead;
        if (block) {
            if (static_cast<std::size_t>(block - chunk) >= m_chunkBytes)
                __builtin_trap(); // the free list was overwritten through a freed block
            std::memcpy(&m_freeHead, block, sizeof m_freeHead);
            __builtin_prefetch(m_freeHead, 1);
        } else {
            // An empty free list means every touched block is in use, so
            // an untouched one is left.
            block = chunk + static_cast<std::size_t>(m_untouched) * static_cast<std::size_t>(m_stride);
            ++m_untouched;
        }
        ++m_usedBlocks;
        MemoryPool* first = m_first;
        if (++first->m_blocksInUse > first->m_peakInUse)
            first->m_peakInUse = first->m_blocksInUse;
        return block;
    }
    bool releaseOwnBlockInline(void* p)
    {
        if (m_usedBlocks == m_blocksPerChunk)
            return false;
        --m_usedBlocks;
        --m_first->m_blocksInUse;
        std::memcpy(p, &m_freeHead, sizeof m_freeHead);
        m_freeHead = static_cast<char*>(p);
        return true;
    }
    // The chain's current pool, or null.
    MemoryPool* currentPool() const { return m_current; }
    // Allocation asked of the first pool of a chain, the routing's fast path:
    // the chain's current pool (the first with a free block) serves inline.
    void* allocFromChain()
    {
        if (MemoryPool* pool = m_current)
            return pool->takeBlock();
        return allocFromChainSlow();
    }
    MemoryPool* getFirstPool() const { return m_first; }
    // Marks the chain as one of the routing's size classes.
    void setRouted() { m_routed = true; }
    bool isRouted() const { return m_first->m_routed; }

    static std::string report();
    static IBase* create(unsigned int iid, IBase* outer);

    const char* getName() const { return m_name; }
    int getBlockSize() const { return m_blockSize; }      // size asked for, rounded to 4
    int getBlockStride() const { return m_stride; }        // distance between blocks
    int getChunkSize() const { return m_chunkSize; }
    int getBlocksPerChunk() const { return m_blocksPerChunk; }
    int getUsedBlocks() const { return m_usedBlocks; }
    // Chain figures, kept on the first pool.
    int getChunkCount() const { return m_first->m_chunkCount; }
    int getBlocksInUse() const { return m_first->m_blocksInUse; }
    int getPeakInUse() const { return m_first->m_peakInUse; }
    const MemoryPool* getNextPool() const { return m_next.load(std::memory_order_acquire); }

    // Distance between blocks for a (rounded) block size: at least a pointer,
    // and 16-byte aligned for blocks of 16 bytes or more.
    static int strideFor(int blockSize);

private:
    // A block of this pool, whose chunk exists and is not full.
    void* takeBlock()
    {
        char* chunk = m_chunk.load(std::memory_order_relaxed);
        char* block = m_freeHead;
        if (block) {
            if (block < chunk || block >= chunk + m_chunkBytes)
                __builtin_trap(); // the free list was overwritten through a freed block
            std::memcpy(&m_freeHead, block, sizeof m_freeHead);
            // The next block of this pool is read at its next allocation:
            // fetched now, it is no cache miss then.
            __builtin_prefetch(m_freeHead, 1);
        } else {
            if (m_untouched >= m_blocksPerChunk)
                __builtin_trap(); // the counts disagree with the free list
            block = chunk + static_cast<std::size_t>(m_untouched) * static_cast<std::size_t>(m_stride);
            ++m_untouched;
        }
        if (++m_usedBlocks == m_blocksPerChunk)
            markFree(false);
        MemoryPool* first = m_first;
        if (++first->m_blocksInUse > first->m_peakInUse)
            first->m_peakInUse = first->m_blocksInUse;
        return block;
    }
    bool takeChunk();
    void* allocFromChainSlow();
    MemoryPool* makeChainedPool();
    // Chain bookkeeping, kept on the first pool: the pools in chain order and
    // a bit per pool that still has a free block, so an allocation finds the
    // first such pool without walking the full ones.
    bool growChain();
    int firstWithFreeBlock();
    void markFree(bool hasFree);

    int m_refCount = 1;
    int m_blockSize = 0;
    int m_chunkSize = 0;
    bool m_flag = false;
    bool m_secondFlag = true;
    std::atomic<MemoryPool*> m_next{nullptr};
    MemoryPool* m_previous = nullptr;
    MemoryPool* m_first = this;
    std::atomic<char*> m_chunk{nullptr};
    char* m_freeHead = nullptr;
    int m_usedBlocks = 0;
    int m_blocksPerChunk = 0;
    int m_chunkCount = 0;
    int m_blocksInUse = 0;
    int m_peakInUse = 0;
    const char* m_name = "";
    int m_stride = 0;
    std::size_t m_chunkBytes = 0;   // blocks per chunk times stride
    // Blocks never handed out start at this index: a chunk is touched only
    // as its blocks are first handed out.
    int m_untouched = 0;
    int m_chainIndex = 0;
    bool m_routed = false;
    // First pool only.
    MemoryPool** m_chain = nullptr;
    std::uint64_t* m_hasFree = nullptr;
    int m_chainLength = 0;
    int m_chainCapacity = 0;
    int m_freeHint = 0;              // no word of m_hasFree below it has a bit set
    // The first pool of the chain with a free block and a chunk, or null
    // when it must be looked up again.
    MemoryPool* m_current = nullptr;
};

// First pools in the order of their init (chained pools are not listed).
// Reached through a function so pools built during static initialisation of
// other units can register.
std::vector<const MemoryPool*>& memoryPoolVector();

extern int g_memPoolsAllocatedCnt;
extern int g_memPoolsAllocatedSz;

} // namespace vorn::mox2
