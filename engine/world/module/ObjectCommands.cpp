// The world object module's console command: "Terrain.refreshTerrainSampling"
// (full access), active while the object manager exists. The module's init
// registers the list.
#include "core/console/ConsoleClass.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/ObjectModule.h"

namespace vorn::mox2::world {

std::list<ConsoleObject*>& objectConsoleObjects()
{
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum vorn::mox2::ConsoleName;

SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", fullAccess);
SetConsoleClassDefaults TerrainfullAccessSetConsoleClassDefaults("Terrain", fullAccess);
ConsoleMethod<void(), &IObjectManager::refreshTerrainSampling, consolePointee<objectManager>>
    cmdRefreshTerrainSampling{objectConsoleObjects(), Static, "refreshTerrainSampling"};

} // namespace

} // namespace vorn::mox2::world
