// The io module's console commands, one declaration each, in the order they
// are registered: "Console" and "Utils", then "InputDevices", "ControlMap",
// "FileManager", "FileChangeManager", "ResourceManager" and "BitStream" (the
// bit stream registers the flag of that last one). All need full access.
// The module's init registers the list.
#include <climits>
#include <string>

#include "console/Console.h"
#include "console/ConsoleExpressions.h"
#include "core/console/ConsoleClass.h"
#include "io/input/ControlMapManager.h"
#include "io/files/FileChangeManager.h"
#include "io/files/FileSystem.h"
#include "io/commands/IoConsoleValues.h"
#include "io/module/IoModule.h"
#include "io/module/IoSingletons.h"
#include "io/files/PathCheck.h"
#include "io/files/ResourceManager.h"

namespace vorn::mox2::io {

namespace {

using enum vorn::mox2::ConsoleName;
using Uint = ConsoleAs<unsigned int, "uint">;
using CVec2 = ConsoleAs<Vec2, "Vec2">;
using CVec3 = ConsoleAs<Vec3, "Vec3">;
using CVec4 = ConsoleAs<Vec4, "Vec4">;

// The declarations below are static objects that pass this list to their constructors. Within one
// source file such objects are built from top to bottom, so moving a declaration changes the order
// of registration. A command does not name its console object: that name and the access level come
// from the SetConsoleClassDefaults line heading its group, which must therefore stay in front of
// it.
std::list<ConsoleObject*>& myList()
{
    return ioConsoleObjects();
}

// ---- Utils

// Truncating remainder; a zero divisor gives 0, and INT_MIN mod -1 is 0
// (both would stop the process).
int utilsModI(int a, int b)
{
    if (b == 0 || (a == INT_MIN && b == -1))
        return 0;
    // The sign follows the first operand: -7 mod 3 is -1, while 7 mod -3 is 1.
    return a % b;
}

// The vector arrives by value, so the caller's own stays as it was and a script has to use the
// result. Setting x to 9 in (1, 2, 3) gives (9, 2, 3).
Vec3 setV3X(Vec3 v, float x)
{
    v.x = x;
    return v;
}
Vec3 setV3Y(Vec3 v, float y)
{
    v.y = y;
    return v;
}
Vec3 setV3Z(Vec3 v, float z)
{
    v.z = z;
    return v;
}
float getV3X(Vec3 v)
{
    return v.x;
}
float getV3Y(Vec3 v)
{
    return v.y;
}
float getV3Z(Vec3 v)
{
    return v.z;
}

// The evaluator's message is dropped: an invalid expression is false.
bool utilsExpr(const std::string& left, const std::string& op, const std::string& right)
{
    std::string error;
    return console_expr(left, op, right, error);
}

// ---- FileManager: these paths come from scripts and remote administrators,
// so each must stay inside the server's folders.

bool insideRoot(const std::string& path, const char* command)
{
    // The command name serves only the warning. A refusal is reported here once, so the callers
    // just answer false.
    if (isPathInsideRoot(path))
        return true;
    consoleWarning(formatString("fileManager.%s: refused path \"%s\" outside the server's folders", command,
                                path.c_str()));
    return false;
}

bool fmFileExists(IFileManager& files, const std::string& path)
{
    // The check stands left of the &&, so a refused path never reaches the file manager. To the
    // script, false can mean a refused path as well as a missing file; the warning tells them
    // apart.
    return insideRoot(path, "fileExists") && files.fileExists(path);
}
bool fmDeleteFile(IFileManager& files, const std::string& path)
{
    return insideRoot(path, "deleteFile") && files.deleteFile(path);
}
bool fmMoveFile(IFileManager& files, const std::string& from, const std::string& to)
{
    // Both ends are checked, the source first. The first refusal stops the chain, so a single
    // warning appears even when both paths lie outside, and nothing is moved unless both pass.
    return insideRoot(from, "moveFile") && insideRoot(to, "moveFile") && files.moveFile(from, to);
}
bool fmCopyFile(IFileManager& files, const std::string& from, const std::string& to)
{
    // The last argument of copyFile is fixed to true here; scripts have no say in it.
    return insideRoot(from, "copyFile") && insideRoot(to, "copyFile") && files.copyFile(from, to, true);
}
bool fmAddMergeDirectory(IFileManager& files, const std::string& directory, const std::string& subdirectory)
{
    if (!insideRoot(directory, "addMergeDirectory"))
        return false;
    // The subdirectory is judged joined to its directory, because "..", harmless to look at alone,
    // counts from there: "maps" with "../.." is checked as "maps/../..". An empty one adds nothing
    // to check, and the directory has already passed.
    if (!subdirectory.empty() && !insideRoot(directory + "/" + subdirectory, "addMergeDirectory"))
        return false;
    return files.addMergeDirectory(directory, subdirectory, "");
}
bool fmRemoveMergeDirectory(IFileManager& files, const std::string& directory)
{
    return files.removeMergeDirectory(directory);
}
bool fmAddPathOverload(IFileManager& files, const std::string& virtualPrefix, const std::string& realPrefix)
{
    // The virtual prefix is held to the same rule as the real one, and the overload is added only
    // if both pass.
    return insideRoot(virtualPrefix, "addPathOverload") && insideRoot(realPrefix, "addPathOverload") &&
           files.addPathOverload(virtualPrefix, realPrefix);
}
bool fmRemovePathOverload(IFileManager& files, const std::string& virtualPrefix, const std::string& realPrefix)
{
    return files.removePathOverload(virtualPrefix, realPrefix);
}

// ---- Console
SetConsoleClassDefaults ConsolefullAccessSetConsoleClassDefaults("Console", fullAccess);
// A property joins a getter and a setter of one type under one name. The last template argument
// tells which object they act on, here the one activeMethodConsole points to. The pointer itself
// is named, not its value at start-up, so the declaration can be built before a console exists.
ConsoleProperty<std::string, &Console::getWorkingPath, &Console::setWorkingPath, consolePointee<activeMethodConsole>>
    consoleObject1{myList(), Dynamic, "workingPath"};
ConsoleProperty<bool, &Console::getEcho, &Console::setEcho, consolePointee<activeMethodConsole>>
    consoleObject2{myList(), Dynamic, "echo"};
ConsoleProperty<bool, &Console::getEchoErrors, &Console::setEchoErrors, consolePointee<activeMethodConsole>>
    consoleObject3{myList(), Dynamic, "echoErrors"};
// The text after the command name is the default for the argument: a call without one passes "v_".
ConsoleMethod<std::string(std::string), &Console::listVariables, consolePointee<activeMethodConsole>>
    consoleObject4{myList(), Dynamic, "listVariables", "v_"};
// Works as listVariables does, but a call without an argument passes "c_".
ConsoleMethod<std::string(std::string), &Console::listConstants, consolePointee<activeMethodConsole>>
    consoleObject5{myList(), Dynamic, "listConstants", "c_"};
// No default follows the name, so a script must give both the key number and the text.
ConsoleMethod<bool(int, std::string), &Console::bindKeyToConsoleScript, consolePointee<activeMethodConsole>>
    consoleObject6{myList(), Dynamic, "bindKeyToConsoleScript"};
// The static commands here are free functions and name no target object, whereas the dynamic ones
// each name the object they need. This and the next three therefore do not depend on
// activeMethodConsole; they look at the registry instead.
ConsoleMethod<std::string(std::string, std::string), Console_getArgumentTypes>
    consoleObject7{myList(), Static, "getArgumentTypes"};
ConsoleMethod<std::string(std::string, std::string), Console_getReturnType>
    consoleObject8{myList(), Static, "getReturnType"};
// Declared as returning a string, since an unknown command gives an error text instead of "1" or
// "0".
ConsoleMethod<std::string(std::string, std::string), Console_isDynamic> consoleObject9{myList(), Static, "isDynamic"};
ConsoleMethod<std::string(std::string), Console_getActiveMethods> consoleObject10{myList(), Static, "getActiveMethods"};
ConsoleProperty<int, &Console::getMaxLineSize, &Console::setMaxLineSize, consolePointee<activeMethodConsole>>
    consoleObject11{myList(), Dynamic, "maxLineSize"};
ConsoleProperty<int, &Console::getMaxHistorySize, &Console::setMaxHistorySize, consolePointee<activeMethodConsole>>
    consoleObject12{myList(), Dynamic, "maxHistorySize"};
ConsoleProperty<int, &Console::getMaxCommandHistorySize, &Console::setMaxCommandHistorySize,
                consolePointee<activeMethodConsole>>
    consoleObject13{myList(), Dynamic, "maxCommandHistorySize"};
ConsoleProperty<bool, &Console::getUseRelativePaths, &Console::setUseRelativePaths, consolePointee<activeMethodConsole>>
    consoleObject14{myList(), Dynamic, "useRelativePaths"};

// ---- Utils
SetConsoleClassDefaults UtilsfullAccessSetConsoleClassDefaults("Utils", fullAccess);
ConsoleMethod<int(int, int), utilsModI> consoleObject15{myList(), Static, "modI"};
// CVec3 is a Vec3 to the function but appears under the type name "Vec3" in the console; a bare
// Vec3 would show the core's longer name.
ConsoleMethod<CVec3(CVec3, float), setV3X> consoleObject16{myList(), Static, "setV3X"};
ConsoleMethod<CVec3(CVec3, float), setV3Y> consoleObject17{myList(), Static, "setV3Y"};
ConsoleMethod<CVec3(CVec3, float), setV3Z> consoleObject18{myList(), Static, "setV3Z"};
ConsoleMethod<float(CVec3), getV3X> consoleObject19{myList(), Static, "getV3X"};
ConsoleMethod<float(CVec3), getV3Y> consoleObject20{myList(), Static, "getV3Y"};
ConsoleMethod<float(CVec3), getV3Z> consoleObject21{myList(), Static, "getV3Z"};
// Two defaults follow the name and fill the last two parameters, the operator and the right side,
// so a script may call expr with the left side alone.
ConsoleMethod<bool(std::string, std::string, std::string), utilsExpr> consoleObject22{myList(), Static, "expr", "",
                                                                                    ""};
// The operator is passed as text between two operands of the same type, which is also the type of
// the result. Each operand type has its own command, told apart by the ending of the name.
ConsoleMethod<int(int, std::string, int), console_mathExprI> consoleObject23{myList(), Static, "mathExprI"};
ConsoleMethod<float(float, std::string, float), console_mathExprF> consoleObject24{myList(), Static, "mathExprF"};
ConsoleMethod<CVec2(CVec2, std::string, CVec2), console_mathExprV2> consoleObject25{myList(), Static, "mathExprV2"};
ConsoleMethod<CVec3(CVec3, std::string, CVec3), console_mathExprV3> consoleObject26{myList(), Static, "mathExprV3"};
ConsoleMethod<CVec4(CVec4, std::string, CVec4), console_mathExprV4> consoleObject27{myList(), Static, "mathExprV4"};

// ---- InputDevices
SetConsoleClassDefaults InputDevicesfullAccessSetConsoleClassDefaults("InputDevices", fullAccess);
// Device and axis arrive as names. An unknown name reads as the default value of its enumeration
// and not as an error, so the bool result speaks only of whether the device was found.
ConsoleMethod<bool(InputDeviceFlags, InputDeviceAxes, bool), inputDevice_setInvertAxis>
    consoleObject377{myList(), Static, "setInvertAxis"};
ConsoleMethod<bool(InputDeviceFlags, InputDeviceAxes, float), inputDevice_setAxisScale>
    consoleObject378{myList(), Static, "setAxisScale"};

// ---- ControlMap: create and deleteControlMap need the manager, the others
// act on its active map. A left-out last argument (secondary) is false.
SetConsoleClassDefaults ControlMapfullAccessSetConsoleClassDefaults("ControlMap", fullAccess);
// Works on the manager and not on a map, so a first map can be created while none is active.
ConsoleMethod<void(std::string), &IControlMapManager::create, consolePointee<controlMapManager>>
    consoleObject382{myList(), Dynamic, "create"};
// The lambda gives the command a fixed shape, one name in and nothing out, whatever else the
// manager's function offers.
ConsoleMethod<void(std::string),
              [](IControlMapManager& manager, const std::string& name) { manager.deleteControlMap(name); },
              consolePointee<controlMapManager>>
    consoleObject383{myList(), Dynamic, "deleteControlMap"};
// The target is a function here, since the active map can change between calls. The setting goes
// to the map active at that time, and other maps keep theirs.
ConsoleMethod<void(float), &IControlMap::setButtonRiseTime, getActiveControlMap>
    consoleObject385{myList(), Dynamic, "setButtonRiseTime"};
ConsoleMethod<void(float), &IControlMap::setButtonFallTime, getActiveControlMap>
    consoleObject386{myList(), Dynamic, "setButtonFallTime"};
// addAxisMapping is overloaded, so its bare address would not tell which version is meant; the
// typed lambda parameters choose it. This one takes an axis. Both invert and secondary are bool,
// so swapping them would still compile.
ConsoleMethod<void(int, InputDeviceFlags, InputDeviceAxes, bool, bool),
              [](IControlMap& map, int input, InputDeviceFlags device, InputDeviceAxes axis, bool invert,
                 bool secondary) { map.addAxisMapping(input, device, axis, invert, secondary); },
              getActiveControlMap>
    consoleObject388{myList(), Dynamic, "addAxisToAxisMapping", false};
// Two buttons of one device stand in for an axis, the positive one first. They share a type, so
// the compiler does not notice if they are exchanged.
ConsoleMethod<void(int, InputDeviceFlags, InputDeviceButtons, InputDeviceButtons, bool),
              [](IControlMap& map, int input, InputDeviceFlags device, InputDeviceButtons positive,
                 InputDeviceButtons negative, bool secondary) {
                  map.addAxisMapping(input, device, positive, negative, secondary);
              },
              getActiveControlMap>
    consoleObject389{myList(), Dynamic, "addButtonsToAxisMapping", false};
// Key and button each carry their own device, so the two may come from different ones. The order
// of the pairs selects the overload: key first here, button first in the next command.
ConsoleMethod<void(int, InputDeviceFlags, InputDeviceKeys, InputDeviceFlags, InputDeviceButtons, bool),
              [](IControlMap& map, int input, InputDeviceFlags keyDevice, InputDeviceKeys key,
                 InputDeviceFlags buttonDevice, InputDeviceButtons button, bool secondary) {
                  map.addAxisMapping(input, keyDevice, key, buttonDevice, button, secondary);
              },
              getActiveControlMap>
    consoleObject391{myList(), Dynamic, "addKeyAndButtonToAxisMapping", false};
// The mirror of the command above. Exchanging the two pairs in the call would compile as well, but
// reach the other overload.
ConsoleMethod<void(int, InputDeviceFlags, InputDeviceButtons, InputDeviceFlags, InputDeviceKeys, bool),
              [](IControlMap& map, int input, InputDeviceFlags buttonDevice, InputDeviceButtons button,
                 InputDeviceFlags keyDevice, InputDeviceKeys key, bool secondary) {
                  map.addAxisMapping(input, buttonDevice, button, keyDevice, key, secondary);
              },
              getActiveControlMap>
    consoleObject392{myList(), Dynamic, "addButtonAndKeyToAxisMapping", false};
// Same shape as the two-button command; the key type alone leads to a different overload.
ConsoleMethod<void(int, InputDeviceFlags, InputDeviceKeys, InputDeviceKeys, bool),
              [](IControlMap& map, int input, InputDeviceFlags device, InputDeviceKeys positive,
                 InputDeviceKeys negative, bool secondary) {
                  map.addAxisMapping(input, device, positive, negative, secondary);
              },
              getActiveControlMap>
    consoleObject394{myList(), Dynamic, "addKeysToAxisMapping", false};
// Only secondary has a default, so the repeat time must be given. The button type picks the
// overload, as the key type does in the next command.
ConsoleMethod<void(int, InputDeviceFlags, InputDeviceButtons, float, bool),
              [](IControlMap& map, int input, InputDeviceFlags device, InputDeviceButtons button, float repeatTime,
                 bool secondary) { map.addTriggerMapping(input, device, button, repeatTime, secondary); },
              getActiveControlMap>
    consoleObject395{myList(), Dynamic, "addButtonToTriggerMapping", false};
ConsoleMethod<void(int, InputDeviceFlags, InputDeviceKeys, float, bool),
              [](IControlMap& map, int input, InputDeviceFlags device, InputDeviceKeys key, float repeatTime,
                 bool secondary) { map.addTriggerMapping(input, device, key, repeatTime, secondary); },
              getActiveControlMap>
    consoleObject396{myList(), Dynamic, "AddKeyToTriggerMapping", false};
// One axis serves two inputs, which is why two input numbers come first, the positive before the
// negative. The two closing zeros are fixed here and cannot be set by a script.
ConsoleMethod<void(int, int, InputDeviceFlags, InputDeviceAxes, bool),
              [](IControlMap& map, int positiveInput, int negativeInput, InputDeviceFlags device,
                 InputDeviceAxes axis,
                 bool secondary) { map.addTriggerMapping(positiveInput, negativeInput, device, axis, secondary, 0, 0); },
              getActiveControlMap>
    consoleObject401{myList(), Dynamic, "addAxisToTriggerMapping", false};

// ---- FileManager
SetConsoleClassDefaults FileManagerfullAccessSetConsoleClassDefaults("FileManager", fullAccess);
// The signature lists only what the script passes. The function's first parameter, the file
// manager, is supplied from the fileManager pointer. The fm wrapper is registered and not the
// manager's own method, because the path check would be skipped otherwise.
ConsoleMethod<bool(std::string), fmFileExists, consolePointee<fileManager>> consoleObject404{myList(), Dynamic,
                                                                                           "fileExists"};
ConsoleMethod<bool(std::string), fmDeleteFile, consolePointee<fileManager>> consoleObject405{myList(), Dynamic,
                                                                                           "deleteFile"};
ConsoleMethod<bool(std::string, std::string), fmMoveFile, consolePointee<fileManager>>
    consoleObject406{myList(), Dynamic, "moveFile"};
ConsoleMethod<bool(std::string, std::string), fmCopyFile, consolePointee<fileManager>>
    consoleObject407{myList(), Dynamic, "copyFile"};
// Neither argument has a default, so a script without a subdirectory passes an empty text, which
// the wrapper accepts.
ConsoleMethod<bool(std::string, std::string), fmAddMergeDirectory, consolePointee<fileManager>>
    consoleObject408{myList(), Dynamic, "addMergeDirectory"};
ConsoleMethod<bool(std::string), fmRemoveMergeDirectory, consolePointee<fileManager>>
    consoleObject409{myList(), Dynamic, "removeMergeDirectory"};
ConsoleMethod<bool(std::string, std::string), fmAddPathOverload, consolePointee<fileManager>>
    consoleObject410{myList(), Dynamic, "addPathOverload"};
ConsoleMethod<bool(std::string, std::string), fmRemovePathOverload, consolePointee<fileManager>>
    consoleObject411{myList(), Dynamic, "removePathOverload"};

// ---- FileChangeManager
SetConsoleClassDefaults FileChangeManagerfullAccessSetConsoleClassDefaults("FileChangeManager", fullAccess);
ConsoleProperty<float, &IFileChangeManager::getDelayTime, &IFileChangeManager::setDelayTime,
                consolePointee<fileChangeManager>>
    consoleObject414{myList(), Dynamic, "delayTime"};
ConsoleProperty<bool, &IFileChangeManager::getEnable, &IFileChangeManager::setEnable, consolePointee<fileChangeManager>>
    consoleObject415{myList(), Dynamic, "enable"};

// ---- ResourceManager
SetConsoleClassDefaults ResourceManagerfullAccessSetConsoleClassDefaults("ResourceManager", fullAccess);
// Uint is unsigned int to the getter and setter, and only its name in the console becomes "uint".
ConsoleProperty<Uint, &IResourceManager::getMemoryLimit, &IResourceManager::setMemoryLimit,
                consolePointee<resourceManager>>
    consoleObject418{myList(), Dynamic, "memoryLimit"};
ConsoleMethod<void(), &IResourceManager::tempPrintPriorityList, consolePointee<resourceManager>>
    consoleObject419{myList(), Dynamic, "tempPrintPriorityList"};

// ---- BitStream
bool* g_relativeCompression = nullptr;
// The pointer is filled at run time by setRelativeCompressionSwitch, so the property asks for it
// through this function. It is null until then.
bool* relativeCompressionTarget()
{
    return g_relativeCompression;
}
SetConsoleClassDefaults BitStreamfullAccessSetConsoleClassDefaults("BitStream", fullAccess);
// The target is a plain bool with no accessors of its own, so two lambdas take their place. The
// setter writes through the reference, which changes the owner's flag itself and not a copy.
ConsoleProperty<bool, [](const bool& on) { return on; }, [](bool& on, bool value) { on = value; },
                relativeCompressionTarget>
    consoleObject425{myList(), Dynamic, "relativeCompressionEnabled"};

} // namespace

// Keeps the address only. The flag must outlive its use by the property, or be replaced by another
// call before it goes away; a later call takes the place of an earlier one.
void setRelativeCompressionSwitch(bool* flag)
{
    g_relativeCompression = flag;
}

} // namespace vorn::mox2::io
