#include "core/memory/MemoryPoolIndexable.h"

#include <algorithm>
#include <cstdint>

namespace vorn::mox2 {

namespace {

// Blocks sit at multiples of the stride, so the stride carries the alignment
// an object of the block's size may need (16 at most).
int indexableStride(int blockSize)
{
    const int alignment = blockSize >= 16 ? 16 : blockSize >= 8 ? 8 : blockSize >= 4 ? 4 : blockSize >= 2 ? 2 : 1;
    return (blockSize + alignment - 1) / alignment * alignment;
}

} // namespace

MemoryPoolIndexable::~MemoryPoolIndexable()
{
    delete m_next;
    delete[] m_storage;
    delete[] m_bits;
}

int MemoryPoolIndexable::addRef()
{
    return ++m_refCount;
}

int MemoryPoolIndexable::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* MemoryPoolIndexable::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IMemoryPool)
        return const_cast<MemoryPoolIndexable*>(this);
    return nullptr;
}

IBase* MemoryPoolIndexable::create(unsigned int iid, IBase* outer)
{
    if (outer)
        return nullptr;
    auto* pool = new MemoryPoolIndexable();
    IBase* itf = pool->queryInterface(iid);
    if (!itf)
        pool->release();
    return itf;
}

void MemoryPoolIndexable::init(const char*, int blockSize, int blockCount, bool releaseFlag)
{
    if (m_storage)
        return; // initialised once
    m_blockSize = std::max(blockSize, 1);
    m_blockCount = std::max(blockCount, 1);
    m_searchEnd = m_blockCount - 1;
    m_releaseFlag = releaseFlag;
    m_stride = indexableStride(m_blockSize);
    m_storage = new char[static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(m_blockCount)];
    m_bits = new std::uint32_t[(m_blockCount >> 5) + 1]();
}

bool MemoryPoolIndexable::holds(const void* p) const
{
    const auto addr = reinterpret_cast<std::uintptr_t>(p);
    const auto begin = reinterpret_cast<std::uintptr_t>(m_storage);
    return m_storage && addr >= begin &&
           addr - begin < static_cast<std::uintptr_t>(m_stride) * static_cast<std::uintptr_t>(m_blockCount);
}

void* MemoryPoolIndexable::alloc(unsigned /*size*/)
{
    MemoryPoolIndexable* pool = this;
    for (;;) {
        int i = pool->m_searchStart;
        while (i <= pool->m_searchEnd) {
            if ((i & 31) == 0 && pool->m_bits[i >> 5] == 0xFFFFFFFFu) {
                i += 32;
                continue;
            }
            if (!pool->isSet(i)) {
                pool->m_bits[i >> 5] |= 1u << (i & 31);
                pool->m_searchStart = i + 1;
                ++pool->m_usedCount;
                return pool->m_storage + static_cast<std::size_t>(i) * pool->m_stride;
            }
            ++i;
        }
        pool->m_searchStart = i;
        if (!pool->m_next) {
            auto* next = new MemoryPoolIndexable();
            next->init(nullptr, pool->m_blockSize, pool->m_blockCount, pool->m_releaseFlag);
            next->m_previous = pool;
            pool->m_next = next;
        }
        pool = pool->m_next;
    }
}

void MemoryPoolIndexable::free(void* p)
{
    for (MemoryPoolIndexable* pool = this; pool; pool = pool->m_next) {
        if (!pool->holds(p))
            continue;
        const int index = static_cast<int>((static_cast<char*>(p) - pool->m_storage) / pool->m_stride);
        if (!pool->isSet(index))
            return; // returned twice
        pool->m_bits[index >> 5] &= ~(1u << (index & 31));
        --pool->m_usedCount;
        pool->m_searchStart = std::min(pool->m_searchStart, index);
        pool->m_searchEnd = std::max(pool->m_searchEnd, index);
        // An emptied overflow pool at the end of the chain goes back; pools
        // in the middle stay so that running indexes do not move.
        if (pool->m_releaseFlag && pool->m_usedCount == 0 && pool->m_previous && !pool->m_next) {
            pool->m_previous->m_next = nullptr;
            delete pool;
        }
        return;
    }
}

void* MemoryPoolIndexable::alloc(unsigned size, const char*, unsigned)
{
    return alloc(size);
}

void MemoryPoolIndexable::free(void* p, const char*, unsigned)
{
    free(p);
}

void* MemoryPoolIndexable::getPtrFromIndex(int index)
{
    if (index < 0)
        return nullptr;
    for (MemoryPoolIndexable* pool = this; pool; pool = pool->m_next) {
        if (index < pool->m_blockCount)
            return pool->isSet(index) ? pool->m_storage + static_cast<std::size_t>(index) * pool->m_stride : nullptr;
        index -= pool->m_blockCount;
    }
    return nullptr;
}

int MemoryPoolIndexable::getIndexFromPtr(void* p)
{
    return getIndexFromPtr(p, 0);
}

int MemoryPoolIndexable::getIndexFromPtr(void* p, int base)
{
    for (MemoryPoolIndexable* pool = this; pool; pool = pool->m_next) {
        if (pool->holds(p))
            return base + static_cast<int>((static_cast<char*>(p) - pool->m_storage) / pool->m_stride);
        base += pool->m_blockCount;
    }
    return -1;
}

int MemoryPoolIndexable::getNextValidIndex(int start)
{
    return getNextValidIndex(start, 0, false);
}

int MemoryPoolIndexable::getNextValidIndex(int start, int base, bool started)
{
    if (start < 0)
        return -1;
    int local = started ? 0 : start;
    for (MemoryPoolIndexable* pool = this; pool; pool = pool->m_next) {
        if (local < pool->m_blockCount) {
            for (int i = local; i < pool->m_blockCount; ++i) {
                if ((i & 31) == 0 && pool->m_bits[i >> 5] == 0) {
                    i += 31;
                    continue;
                }
                if (pool->isSet(i))
                    return base + i;
            }
            local = 0;
        } else {
            local -= pool->m_blockCount;
        }
        base += pool->m_blockCount;
    }
    return -1;
}

} // namespace vorn::mox2
