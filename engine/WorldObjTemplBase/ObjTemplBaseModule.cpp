#include "engine/WorldObjTemplBase/ObjTemplBaseModule.h"

#include "core/ClassFactory.h"
#include "core/ConsoleClass.h"
#include "engine/WorldObjTemplBase/WorldObjTemplBaseWrappers.h"
#include "engine/world/Bundle.h"
#include "engine/world/Camera.h"
#include "engine/world/FreeCamera.h"
#include "engine/world/ObjectTemplateManager.h"
#include "engine/world/RotationalBundle.h"
#include "engine/world/SpawnPoint.h"

namespace vorn::mox2::world {

std::list<ConsoleObject*>& objTemplBaseList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

// The groups of the module's commands; the commands follow their marker.
SetConsoleClassDefaults GameendUserAccessSetConsoleClassDefaults("Game", endUserAccess);
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);

struct TypeName {
    std::uint32_t classId;
    const char* name;
};

constexpr TypeName kTypeNames[] = {
    {CID_BundleTemplate, "Bundle"},
    {CID_CameraTemplate, "Camera"},
    {CID_EntryPointTemplate, "EntryPoint"},
    {CID_RotationalBundleTemplate, "RotationalBundle"},
    {CID_SimpleObjectTemplate, "SimpleObject"},
    {CID_SpawnPointTemplate, "SpawnPoint"},
    {CID_FreeCameraTemplate, "FreeCamera"},
};

} // namespace

void ObjTemplBaseModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_ObjectTemplateManager, "vorn.mox2.world.ObjectTemplateManager.Standard",
                    &ClassFactory<ObjectTemplateManager>::create});
    list.push_back({CID_BundleTemplate, "vorn.mox2.world.ObjectTemplate.Bundle",
                    &ClassFactory<BundleTemplate>::create});
    list.push_back({CID_CameraTemplate, "vorn.mox2.world.ObjectTemplate.Camera",
                    &ClassFactory<CameraTemplate>::create});
    list.push_back({CID_EntryPointTemplate, "vorn.mox2.world.ObjectTemplate.EntryPoint",
                    &ClassFactory<EntryPointTemplate>::create});
    list.push_back({CID_RotationalBundleTemplate, "vorn.mox2.world.ObjectTemplate.RotationalBundle",
                    &ClassFactory<RotationalBundleTemplate>::create});
    list.push_back({CID_SimpleObjectTemplate, "vorn.mox2.world.ObjectTemplate.SimpleObject",
                    &ClassFactory<SimpleObjectTemplate>::create});
    list.push_back({CID_SpawnPointTemplate, "vorn.mox2.world.ObjectTemplate.SpawnPoint",
                    &ClassFactory<SpawnPointTemplate>::create});
    list.push_back({CID_FreeCameraTemplate, "vorn.mox2.world.ObjectTemplate.FreeCamera",
                    &ClassFactory<FreeCameraTemplate>::create});
}

bool ObjTemplBaseModule::init()
{
    mainConsoleObjects().registerConsoleObjects(objTemplBaseList());
    if (objectTemplateManager)
        for (const TypeName& type : kTypeNames)
            objectTemplateManager->registerTemplateClass(type.classId, type.name);
    addWorldObjTemplBaseWrappers();
    return true;
}

bool ObjTemplBaseModule::close()
{
    mainConsoleObjects().unregisterConsoleObjects(objTemplBaseList());
    return true;
}

} // namespace vorn::mox2::world
