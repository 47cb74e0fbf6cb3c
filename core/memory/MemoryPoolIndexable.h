#pragma once
// A pool whose blocks can also be addressed by a running index across its
// chain, for callers that keep tables of small records by number. Occupancy
// is a bit per block; a full pool chains a further one.

#include "core/memory/IMemoryPool.h"

#include <cstdint>

namespace vorn::mox2 {

class MemoryPoolIndexable : public IMemoryPool {
public:
    MemoryPoolIndexable() = default;
    ~MemoryPoolIndexable() override;
    MemoryPoolIndexable(const MemoryPoolIndexable&) = delete;
    MemoryPoolIndexable& operator=(const MemoryPoolIndexable&) = delete;

    int addRef() override;
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    void* alloc(unsigned size) override;
    void free(void* p) override;
    void* alloc(unsigned size, const char* file, unsigned line) override;
    void free(void* p, const char* file, unsigned line) override;
    // blockCount blocks of blockSize bytes; releaseFlag lets an emptied
    // overflow pool at the end of the chain be given back.
    void init(const char* name, int blockSize, int blockCount, bool releaseFlag) override;

    void* getPtrFromIndex(int index);
    int getIndexFromPtr(void* p);
    int getIndexFromPtr(void* p, int base);
    int getNextValidIndex(int start);
    int getNextValidIndex(int start, int base, bool started);

    static IBase* create(unsigned int iid, IBase* outer);

    int getBlockSize() const { return m_blockSize; }
    int getBlockCount() const { return m_blockCount; }
    const MemoryPoolIndexable* getNextPool() const { return m_next; }

private:
    bool isSet(int i) const { return (m_bits[i >> 5] >> (i & 31)) & 1u; }
    bool holds(const void* p) const;

    int m_refCount = 1;
    MemoryPoolIndexable* m_next = nullptr;
    MemoryPoolIndexable* m_previous = nullptr;
    int m_searchStart = 0;
    int m_searchEnd = -1;
    int m_blockSize = 0;
    int m_blockCount = 0;
    char* m_storage = nullptr;
    std::uint32_t* m_bits = nullptr;
    bool m_releaseFlag = false;
    int m_stride = 0;     // block size padded so every block is aligned
    int m_usedCount = 0;
};

} // namespace vorn::mox2
