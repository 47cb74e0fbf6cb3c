#pragma once
// The io library's module: tells the class manager which io classes can be
// created and which io singletons exist, and on init installs the reflection
// library's file callbacks and the cell maps' file opener, registers the io
// console commands, starts the precise clock and publishes the io console
// constants in both consoles.
// The driver keeps one instance in its module table.

#include <list>
#include <string>
#include <vector>

#include "core/console/ConsoleObjects.h"
#include "core/module/ModuleBase.h"
#include "io/module/INetworkableInfo.h"
#include "io/input/InputDevices.h"

namespace vorn::network {
class SocketManager;
}

namespace vorn::mox2::io {

class IControlMap;

// The "NetworkableInfoManager" singleton; the networkables module registers
// the class of its default id.
extern INetworkableInfoManager* networkableInfoManager;

// The network transport's socket factory, filled by setSocketManager.
extern vorn::network::SocketManager* socketManager;

// How setSocketManager makes a socket manager. The network transport lies
// above io and registers its factory during static initialisation; without
// the transport there is no factory and setSocketManager answers null.
using SocketManagerFactory = vorn::network::SocketManager* (*)();
SocketManagerFactory setSocketManagerFactory(SocketManagerFactory factory);

// Makes a new socket manager, stores it in socketManager and answers it; a
// manager stored earlier is replaced, not released. Null means failure.
vorn::network::SocketManager* setSocketManager();

class Module : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    void getSingletonList(std::vector<SingletonRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

// The io console commands in declaration order, built during static
// initialisation; the module's init registers them.
std::list<ConsoleObject*>& ioConsoleObjects();

// The bit stream's relative compression switch, which the last command of
// that list ("bitStream.relativeCompressionEnabled") reads and sets. The bit
// stream registers its flag; while none is registered the command is not
// active.
void setRelativeCompressionSwitch(bool* flag);

// Publishes the io console constants (names and value texts in order).
struct IoConstant {
    const char* name;
    std::string value;
};
const std::vector<IoConstant>& ioConsoleConstants();

// The reflection library's tree files go through these.
void addIOWrappers();
bool wrapSaveFile_callback(const char* fileName, const char* data, unsigned size);
// On success or a short read `data` is a new array (array new) for the caller.
bool wrapLoadFile_callback(const char* fileName, char*& data, unsigned& size);
bool cryptFile_callback(char*& data, unsigned& size, const char* key);

// Registry inspection for the "Console" commands.
std::string Console_getArgumentTypes(const std::string& object, const std::string& function);
std::string Console_getReturnType(const std::string& object, const std::string& function);
std::string Console_isDynamic(const std::string& object, std::string function);
std::string Console_getActiveMethods(const std::string& object);

// What the "InputDevices" and "controlMap" commands act on.
IControlMap* getActiveControlMap();
IInputDevice* getInputDevice(InputDeviceFlags device);
bool inputDevice_setInvertAxis(InputDeviceFlags device, InputDeviceAxes axis, bool invert);
bool inputDevice_setAxisScale(InputDeviceFlags device, InputDeviceAxes axis, float scale);

} // namespace vorn::mox2::io
