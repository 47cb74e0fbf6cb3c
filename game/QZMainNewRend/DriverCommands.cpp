// The driver's console commands that a mod's "init.con" uses (its mod paths,
// its description and its server-info icon), the port report and the server
// message. They belong to the "game" object; the driver's command module
// registers them.

#include <list>
#include <string>

#include "core/ConsoleClass.h"
#include "core/ModuleBase.h"
#include "game/QZMainNewRend/Setup.h"

namespace vorn::qz {

namespace {

using enum mox2::ConsoleName;
using mox2::ConsoleMethod;
using mox2::ConsoleProperty;
using mox2::consolePointee;

std::list<mox2::ConsoleObject*>& driverList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

mox2::SetConsoleClassDefaults gamefullAccessSetConsoleClassDefaults("game", mox2::fullAccess);
ConsoleMethod<void(std::string), &Setup::addModPath, consolePointee<setup>> cmdAddModPath{driverList(), Dynamic,
                                                                                         "addModPath"};
ConsoleMethod<void(std::string, std::string), &Setup::addModServerInfoIcon, consolePointee<setup>>
    cmdAddModServerInfoIcon{driverList(), Dynamic, "addModServerInfoIcon"};
ConsoleProperty<std::string, &Setup::getCustomGameName, &Setup::setCustomGameName, consolePointee<setup>>
    cmdCustomGameName{driverList(), Dynamic, "customGameName"};
ConsoleProperty<std::string, &Setup::getCustomGameVersion, &Setup::setCustomGameVersion, consolePointee<setup>>
    cmdCustomGameVersion{driverList(), Dynamic, "customGameVersion"};
ConsoleProperty<std::string, &Setup::getCustomGameUrl, &Setup::setCustomGameUrl, consolePointee<setup>>
    cmdCustomGameUrl{driverList(), Dynamic, "customGameUrl"};
ConsoleProperty<std::string, &Setup::getCustomGameInfo, &Setup::setCustomGameInfo, consolePointee<setup>>
    cmdCustomGameInfo{driverList(), Dynamic, "customGameInfo"};
ConsoleMethod<void(), &Setup::showPorts, consolePointee<setup>> cmdShowPorts{driverList(), Dynamic, "showPorts"};

mox2::SetConsoleClassDefaults gameendUserAccessSetConsoleClassDefaults("game", mox2::endUserAccess);
ConsoleMethod<void(std::string), &Setup::sayAll, consolePointee<setup>> cmdSayAll{driverList(), Dynamic, "sayAll"};

class DriverCommandModule : public mox2::ModuleBase {
public:
    bool init() override
    {
        // The registry keeps bindings for the life of the process: register once.
        static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(driverList());
        return registered;
    }
};

} // namespace

mox2::IModule* driverCommandModule()
{
    static DriverCommandModule* module = new DriverCommandModule();
    return module;
}

} // namespace vorn::qz
