#include "core/memory/MemoryPoolNull.h"

#include <new>

namespace vorn::mox2 {

int MemoryPoolNull::addRef()
{
    return ++m_refCount;
}

int MemoryPoolNull::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* MemoryPoolNull::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IMemoryPool)
        return const_cast<MemoryPoolNull*>(this);
    return nullptr;
}

IBase* MemoryPoolNull::create(unsigned int iid, IBase* outer)
{
    if (outer)
        return nullptr;
    auto* pool = new MemoryPoolNull();
    IBase* itf = pool->queryInterface(iid);
    if (!itf)
        pool->release();
    return itf;
}

void MemoryPoolNull::init(const char*, int, int, bool) {}

void* MemoryPoolNull::alloc(unsigned size)
{
    return ::operator new[](size);
}

void MemoryPoolNull::free(void* p)
{
    ::operator delete[](p);
}

void* MemoryPoolNull::alloc(unsigned size, const char*, unsigned)
{
    return alloc(size);
}

void MemoryPoolNull::free(void* p, const char*, unsigned)
{
    free(p);
}

} // namespace vorn::mox2
