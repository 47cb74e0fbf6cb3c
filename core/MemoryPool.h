#pragma once
// The standard memory pool: hands out blocks of one size from a chunk taken
// at the first request, and chains a further pool of the same shape when the
// chunk is full, so it never refuses. Hot classes keep one each; the
// allocation routing keeps ten of them as size classes ("ChunkPool").

#include "core/IMemoryPool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::mox2 {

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
        return chunk && block >= chunk && block < chunk + m_chunkBytes;
    }
    bool hasNextPool() const { return m_next.load(std::memory_order_acquire) != nullptr; }

    // The pool (first or chained, of any chain) whose chunk holds p, or null:
    // a search of an address-ordered index of every pool's chunk. Any thread.
    static MemoryPool* chunkOwner(const void* p);
    // Puts p, a block of this pool's own chunk, back on its free list.
    void releaseOwnBlock(void* p);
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
    void* takeBlock();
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
};

// First pools in the order of their init (chained pools are not listed).
// Reached through a function so pools built during static initialisation of
// other units can register.
std::vector<const MemoryPool*>& memoryPoolVector();

extern int g_memPoolsAllocatedCnt;
extern int g_memPoolsAllocatedSz;

} // namespace vorn::mox2
