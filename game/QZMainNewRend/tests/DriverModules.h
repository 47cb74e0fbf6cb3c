#pragma once
// The driver's module table started as its start-up does, without scripts
// or file systems: for test programs and fuzz targets that need the world's
// singletons.

#include "core/classes/ClassManager.h"
#include "core/module/ModuleStartup.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/ValueKindLayouts.h"

namespace drivertest {

inline void startDriverModules()
{
    using namespace vorn::mox2;
    // The value types first, as the driver's start-up does: bindings
    // made by the modules' init copy them.
    vorn::addWrapperSystemWrappers();
    vorn::wrapMan->addType(new vorn::WTypeVec3("Vec3", '/', '/'));
    // The driver's memory pool class, which pooled objects need.
    static const DefaultClassSetting defaults[] = {{IID_IMemoryPool, CID_MemoryPool}};
    startModules(vorn::qz::driverModules(), defaults, {});
}

} // namespace drivertest
