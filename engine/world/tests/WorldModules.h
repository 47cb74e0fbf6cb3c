#pragma once
// The core and object modules, registered once per test process, for tests
// above the world that make real world objects.

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/world/module/ObjectModule.h"

namespace worldtest {

inline void registerWorldModules()
{
    static bool done = false;
    if (done)
        return;
    vorn::mox2::classManager->setDefaultClass(vorn::mox2::IID_IMemoryPool, vorn::mox2::CID_MemoryPool);
    vorn::mox2::classManager->registerServer(new vorn::mox2::Module());
    auto* objects = new vorn::mox2::world::ObjectModule();
    vorn::mox2::classManager->registerServer(objects);
    objects->init();
    done = true;
}

} // namespace worldtest
