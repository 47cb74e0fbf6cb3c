#pragma once
// Blocks of a class-wide memory pool for the hot geometry instances. The
// block remembers its pool (counted), so it goes back there even after the
// class closed the pool; without a pool (tools, tests) the heap serves.

#include <cstddef>
#include <new>

#include "core/memory/IMemoryPool.h"

namespace vorn::mox2::geom {

class PoolBlock {
public:
    static void* alloc(IMemoryPool* pool, std::size_t size, IMemoryPool*& owner)
    {
        void* block = pool ? pool->alloc(static_cast<unsigned>(size)) : nullptr;
        if (!block) {
            owner = nullptr;
            return ::operator new(size);
        }
        pool->addRef();
        owner = pool;
        return block;
    }
    static void free(void* block, IMemoryPool* owner)
    {
        if (owner) {
            owner->free(block);
            owner->release();
        } else {
            ::operator delete(block);
        }
    }
    static void open(IMemoryPool*& pool, const char* name, std::size_t blockSize, std::size_t perChunk)
    {
        if (!pool)
            pool = createMemoryPool(name, static_cast<int>(blockSize), static_cast<int>(blockSize * perChunk),
                                    false, 0);
    }
    static void close(IMemoryPool*& pool)
    {
        if (pool) {
            pool->release();
            pool = nullptr;
        }
    }
};

} // namespace vorn::mox2::geom
