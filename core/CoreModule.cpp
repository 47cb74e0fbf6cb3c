#include "core/CoreModule.h"

#include "core/AllocationRouting.h"
#include "core/MemoryPool.h"
#include "core/MemoryPoolIndexable.h"
#include "core/MemoryPoolNull.h"

namespace vorn::mox2 {

int Module::addRef()
{
    return ++m_refCount;
}

int Module::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* Module::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IClassServer || iid == IID_IModule)
        return const_cast<Module*>(this);
    return nullptr;
}

void Module::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_MemoryPool, "vorn.mox2.MemoryPool.Standard", &MemoryPool::create});
    list.push_back({CID_MemoryPoolIndexable, "vorn.mox2.MemoryPool.Indexable", &MemoryPoolIndexable::create});
    list.push_back({CID_MemoryPoolNull, "vorn.mox2.MemoryPool.Null", &MemoryPoolNull::create});
}

void Module::getSingletonList(std::vector<SingletonRegInfo>&) {}

bool Module::init()
{
    if (coreModuleHooks.registerConsoleObjects)
        coreModuleHooks.registerConsoleObjects();
    setMainThread();
    buildMemoryChunks();
    setAllocationRouting(true);
    if (coreModuleHooks.createProfiler)
        coreModuleHooks.createProfiler();
    return true;
}

bool Module::close()
{
    // Routing stays on and the chunk pools stay: blocks are still out.
    if (coreModuleHooks.destroyProfiler)
        coreModuleHooks.destroyProfiler();
    if (coreModuleHooks.unregisterConsoleObjects)
        coreModuleHooks.unregisterConsoleObjects();
    return true;
}

} // namespace vorn::mox2
