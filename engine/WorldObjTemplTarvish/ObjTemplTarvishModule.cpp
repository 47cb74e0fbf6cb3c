/*
 * Connects the heat, wrapper and music managers and the five template classes to the rest of the
 * engine. The class list supplies a factory for each class id, and init gives the same ids their
 * short names. Between init and close the global slots point to the managers; close empties them
 * again. The heat and music managers are function statics that outlive this, so their contents,
 * such as the song groups, are still there after a later init.
 */
#include "engine/WorldObjTemplTarvish/ObjTemplTarvishModule.h"

#include <list>

#include "core/classes/ClassFactory.h"
#include "core/console/ConsoleClass.h"
#include "core/console/ConsoleObjects.h"
#include "engine/WorldObjTemplTarvish/HeatManager.h"
#include "engine/WorldObjTemplTarvish/MusicManager.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "engine/WorldObjTemplTarvish/ObjectWrapperManager.h"
#include "engine/WorldObjTemplTarvish/Turbulence.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "engine/WorldObjTemplTarvish/WorldObjTemplTarvishWrappers.h"
#include "engine/WorldObjTemplVehicle/VehicleServices.h"
#include "engine/world/faces/IObjectTemplate.h"

namespace vorn::mox2::world {

namespace {

// The module declares no console objects of its own.
std::list<ConsoleObject*>& tarvishConsoleObjects()
{
    static std::list<ConsoleObject*> list;
    return list;
}

using enum vorn::mox2::ConsoleName;
// Does its work in its constructor, so nothing else here refers to the object.
SetConsoleClassDefaults tarvishObjectTemplateDefaults("ObjectTemplate", fullAccess);

} // namespace

void ObjTemplTarvishModule::getClassList(std::vector<ClassRegInfo>& list)
{
    // A class added here also needs its line in init, under the same id, to be registered by its
    // short name.
    list.push_back({CID_WinchTemplate, "vorn.mox2.world.ObjectTemplate.Winch", &ClassFactory<WinchTemplate>::create});
    list.push_back({CID_HookTemplate, "vorn.mox2.world.ObjectTemplate.Hook", &ClassFactory<HookTemplate>::create});
    list.push_back(
        {CID_WireLinkTemplate, "vorn.mox2.world.ObjectTemplate.WireLink", &ClassFactory<WireLinkTemplate>::create});
    list.push_back({CID_TurbulenceTemplate, "vorn.mox2.world.ObjectTemplate.Turbulence",
                    &ClassFactory<TurbulenceTemplate>::create});
    list.push_back({CID_MusicPlayerTemplate, "vorn.mox2.world.ObjectTemplate.MusicPlayer",
                    &ClassFactory<MusicPlayerTemplate>::create});
}

bool ObjTemplTarvishModule::init()
{
    // Filled before any wrapper is added. A music player made while its slot is still null would
    // not register and would find no group by name.
    heatManager = &HeatManager::instance();
    objectWrapperManager = &ObjectWrapperManager::instance();
    musicManager = &MusicManager::instance();

    addWorldObjTemplTarvishWrappers();
    mainConsoleObjects().registerConsoleObjects(tarvishConsoleObjects());
    // Without a template manager the short names are left out, and init still succeeds.
    if (objectTemplateManager) {
        objectTemplateManager->registerTemplateClass(CID_WinchTemplate, "Winch");
        objectTemplateManager->registerTemplateClass(CID_HookTemplate, "Hook");
        objectTemplateManager->registerTemplateClass(CID_WireLinkTemplate, "WireLink");
        objectTemplateManager->registerTemplateClass(CID_TurbulenceTemplate, "Turbulence");
        objectTemplateManager->registerTemplateClass(CID_MusicPlayerTemplate, "MusicPlayer");
    }
    return true;
}

bool ObjTemplTarvishModule::close()
{
    mainConsoleObjects().unregisterConsoleObjects(tarvishConsoleObjects());
    // Must come before the slot is emptied: the custom player released here unregisters through
    // musicManager when it is destroyed. Players destroyed later find the slot null and skip that
    // step.
    if (musicManager)
        musicManager->clean();
    heatManager = nullptr;
    objectWrapperManager = nullptr;
    musicManager = nullptr;
    return true;
}

} // namespace vorn::mox2::world
