/*
 * Offers the portal manager class and its singleton to the module system, and adds the showStats
 * and debugLevel properties to the main console between init and close. Both properties reach the
 * manager through the singleton pointer at the time of use.
 */
#include "engine/world/portals/ObjTemplPortalModule.h"

#include "core/classes/ClassFactory.h"
#include "core/console/ConsoleClass.h"
#include "core/console/ConsoleObjects.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/portals/PortalManager.h"

namespace vorn::mox2::world {

std::list<ConsoleObject*>& portalConsoleObjects()
{
    // A function-local static is built on first call, so the list exists before the static
    // properties below pass it to their constructors.
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum vorn::mox2::ConsoleName;

// The standard manager behind the singleton; the commands are active while
// it exists.
PortalManager* standardPortalManager()
{
    // Gives null when the singleton is unset or is another class than PortalManager.
    return dynamic_cast<PortalManager*>(consolePointee<portalManager>());
}

SetConsoleClassDefaults PortalfullAccessSetConsoleClassDefaults("Portal", fullAccess);
ConsoleProperty<bool, &PortalManager::getShowStats, &PortalManager::setShowStats, standardPortalManager>
    cmdShowStats{portalConsoleObjects(), Dynamic, "showStats"};
ConsoleProperty<int, &PortalManager::getDebugLevel, &PortalManager::setDebugLevel, standardPortalManager>
    cmdDebugLevel{portalConsoleObjects(), Dynamic, "debugLevel"};

} // namespace

void ObjTemplPortalModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_PortalManager, CLASSNAME_PortalManager, &ClassFactory<PortalManager>::create});
}

void ObjTemplPortalModule::getSingletonList(std::vector<SingletonRegInfo>& list)
{
    list.push_back(makeSingletonRegInfo("PortalManager", &portalManager, IID_IPortalManager, CID_PortalManager));
}

bool ObjTemplPortalModule::init()
{
    mainConsoleObjects().registerConsoleObjects(portalConsoleObjects());
    return true;
}

bool ObjTemplPortalModule::close()
{
    // Undoes init with the same list.
    mainConsoleObjects().unregisterConsoleObjects(portalConsoleObjects());
    return true;
}

} // namespace vorn::mox2::world
