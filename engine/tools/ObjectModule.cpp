/*
 * Files the object editing commands with the main console at init; close withdraws them, then has
 * the template service drop its retired templates.
 */
#include "engine/tools/ObjectModule.h"

#include "engine/tools/ObjectAdmin.h"

namespace vorn::mox2::tool {

bool ObjectModule::init()
{
    mainConsoleObjects().registerConsoleObjects(objectModuleList());
    return true;
}

bool ObjectModule::close()
{
    mainConsoleObjects().unregisterConsoleObjects(objectModuleList());
    objectTemplateAdm.releaseRetired();
    return true;
}

} // namespace vorn::mox2::tool
