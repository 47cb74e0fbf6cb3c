/*
 * Makes a block pool on first use and serves allocations from it; alloc returns a block or throws,
 * never null.
 */
#include "engine/world/physics/PhysicsPool.h"

#include <new>

namespace vorn::mox2::world {

bool PhysicsPool::init()
{
    if (!m_pool)
        m_pool = createMemoryPool(m_name, m_blockSize, m_blockSize * m_blocksPerChunk, false, 0);
    return m_pool != nullptr;
}

void* PhysicsPool::alloc(std::size_t size)
{
    // The size is tested first, so an oversized request does not create the pool.
    if (size > static_cast<std::size_t>(m_blockSize) || !init())
        throw std::bad_alloc();
    void* block = m_pool->alloc(static_cast<unsigned>(size));
    if (!block)
        throw std::bad_alloc();
    return block;
}

void PhysicsPool::free(void* block)
{
    if (block && m_pool)
        m_pool->free(block);
}

} // namespace vorn::mox2::world
