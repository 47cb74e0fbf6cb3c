#include "engine/tools/ObjectModule.h"

namespace vorn::mox2::tool {

bool ObjectModule::init()
{
    mainConsoleObjects().registerConsoleObjects(objectModuleList());
    return true;
}

bool ObjectModule::close()
{
    mainConsoleObjects().unregisterConsoleObjects(objectModuleList());
    return true;
}

} // namespace vorn::mox2::tool
