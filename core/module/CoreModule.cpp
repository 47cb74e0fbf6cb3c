/*
 * Brings the core up and down through four replaceable hooks and direct calls into the memory
 * code. init registers console objects first and creates the profiler last; close undoes just
 * those two steps, in reverse order. Both return true whatever happens, since no step's result is
 * looked at.
 */
#include "core/module/CoreModule.h"

#include "core/memory/AllocationRouting.h"
#include "core/memory/MemoryPool.h"
#include "core/memory/MemoryPoolIndexable.h"
#include "core/memory/MemoryPoolNull.h"
#include "core/console/ConsoleObjects.h"
#include "core/diagnostics/Profiler.h"
#include "core/system/SystemCalls.h"

#include <cstdint>

namespace vorn::mox2 {

namespace {

void registerCoreConsoleObjects()
{
    mainConsoleObjects().registerConsoleObjects(coreConsoleObjects());
}

void unregisterCoreConsoleObjects()
{
    mainConsoleObjects().unregisterConsoleObjects(coreConsoleObjects());
}

void createCoreProfiler()
{
    // An existing profiler is kept, so a repeated call only registers the calling thread again.
    if (!profiler)
        profiler = new Profiler(false);
    profiler->registerThread(reinterpret_cast<std::uintptr_t>(GetCurrentThread()), GetCurrentThreadId(),
                             "MainThread");
}

void destroyCoreProfiler()
{
    delete profiler;
    // With the pointer null, a second destroy deletes nothing and a later createCoreProfiler
    // builds a fresh profiler.
    profiler = nullptr;
}

} // namespace

CoreModuleHooks coreModuleHooks{&registerCoreConsoleObjects, &unregisterCoreConsoleObjects, &createCoreProfiler,
                                &destroyCoreProfiler};


void Module::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_MemoryPool, "vorn.mox2.MemoryPool.Standard", &MemoryPool::create});
    list.push_back({CID_MemoryPoolIndexable, "vorn.mox2.MemoryPool.Indexable", &MemoryPoolIndexable::create});
    list.push_back({CID_MemoryPoolNull, "vorn.mox2.MemoryPool.Null", &MemoryPoolNull::create});
}

bool Module::init()
{
    if (coreModuleHooks.registerConsoleObjects)
        coreModuleHooks.registerConsoleObjects();
    setMainThread();
    buildMemoryChunks();
    // Follows buildMemoryChunks so that the pools exist before routing starts; the profiler hook
    // below then runs with routing already on.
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
