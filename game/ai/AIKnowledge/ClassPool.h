#pragma once
// The named fixed-block pool a knowledge class allocates its objects from:
// records, shot records and grid entries come and go every frame. One static
// pool per class, made at static initialisation and gone at exit; a chunk
// holds the class's blocks-per-chunk objects of its own size.

#include "core/memory/MemoryPool.h"

#include <cstddef>
#include <new>

namespace vorn::qz::ai {

class ClassPool {
public:
    ClassPool(const char* name, std::size_t blockSize, int blocksPerChunk)
        : m_blockSize(blockSize),
          m_pool(name, static_cast<int>(blockSize), static_cast<int>(blockSize) * blocksPerChunk, false, true)
    {
    }

    // Throws std::bad_alloc for a request larger than a block (a derived
    // class without a pool of its own) or when no chunk can be had.
    void* alloc(std::size_t size)
    {
        if (size > m_blockSize)
            throw std::bad_alloc();
        void* block = m_pool.alloc(static_cast<unsigned>(size));
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    void free(void* block)
    {
        if (block)
            m_pool.free(block);
    }
    const mox2::MemoryPool& pool() const { return m_pool; }

private:
    std::size_t m_blockSize;
    mox2::MemoryPool m_pool;
};

} // namespace vorn::qz::ai

// In the class: new and delete through the class's pool, and the pool.
#define AI_POOLED_CLASS                                                                                                \
    static void* operator new(std::size_t size);                                                                     \
    static void operator delete(void* block);                                                                        \
    static const ::vorn::mox2::MemoryPool& memoryPool()

// In the class's source file, inside its namespace; poolVar names the pool
// variable, and the pool is named after the class.
#define AI_POOLED_CLASS_DEFINE(Class, poolVar, blocksPerChunk)                                                         \
    namespace {                                                                                                        \
    ClassPool poolVar(#Class, sizeof(Class), blocksPerChunk);                                                          \
    }                                                                                                                  \
    void* Class::operator new(std::size_t size) { return poolVar.alloc(size); }                                       \
    void Class::operator delete(void* block) { poolVar.free(block); }                                                \
    const ::vorn::mox2::MemoryPool& Class::memoryPool() { return poolVar.pool(); }
