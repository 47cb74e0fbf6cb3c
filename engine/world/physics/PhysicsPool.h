#pragma once
// A named fixed-block pool that a physics class allocates its objects from.
// The physics module creates every pool at start; a pool asked for a block
// before that creates itself, so no object ever falls back to the heap and
// later returns to the wrong allocator.

#include <cstddef>

#include "core/memory/IMemoryPool.h"

namespace vorn::mox2::world {

class PhysicsPool {
public:
    constexpr PhysicsPool(const char* name, int blockSize, int blocksPerChunk)
        : m_name(name), m_blockSize(blockSize), m_blocksPerChunk(blocksPerChunk)
    {
    }

    // Creates the pool once; false while no pool class is available.
    bool init();
    // Throws std::bad_alloc when the request is larger than a block or no
    // pool can be made.
    void* alloc(std::size_t size);
    void free(void* block);
    int blockSize() const { return m_blockSize; }
    // The pool once made, else null.
    IMemoryPool* pool() const { return m_pool; }

private:
    const char* m_name;
    int m_blockSize;
    int m_blocksPerChunk;
    IMemoryPool* m_pool = nullptr;
};

// Class members that route new and delete of a class (and of classes
// derived from it) through its pool.
#define PHYSICS_POOLED_CLASS(pool)                                                                                     \
    static void* operator new(std::size_t size) { return (pool).alloc(size); }                                       \
    static void operator delete(void* block) { (pool).free(block); }                                                 \
    static void initMemory() { (pool).init(); }

} // namespace vorn::mox2::world
