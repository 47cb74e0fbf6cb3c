// The io module's functions behind the "Console" registry inspection
// commands and the "InputDevices" / "controlMap" commands.
#include <list>

#include "core/strings/StringUtils.h"
#include "io/input/ControlMapManager.h"
#include "io/module/IoModule.h"

namespace vorn::mox2::io {

namespace {

constexpr const char* kInvalidCommand = "ERROR: Objectname or/and functionname are invalide";

// The registry answers an inactive command when a key has no active one;
// inspection knows only active commands.
const ConsoleObject* findActive(const std::string& object, const std::string& function)
{
    // Both null and an inactive command end as null here, so callers need a single test.
    const ConsoleObject* command = mainConsoleObjects().getConsoleObject(object, function);
    return command && command->isActive() ? command : nullptr;
}

} // namespace

std::string Console_getArgumentTypes(const std::string& object, const std::string& function)
{
    const ConsoleObject* command = findActive(object, function);
    if (!command)
        return kInvalidCommand;
    std::string types;
    // Counts to the maximum, so arguments that may be left out are listed too. A command without
    // arguments gives an empty text, which differs from the error text for an unknown one.
    const int count = command->getMaxNoArgs();
    for (int i = 0; i < count; ++i) {
        if (i)
            types += ' ';
        types += command->getArgType(i);
    }
    return types;
}

std::string Console_getReturnType(const std::string& object, const std::string& function)
{
    const ConsoleObject* command = findActive(object, function);
    return command ? std::string(command->getReturnType()) : std::string(kInvalidCommand);
}

std::string Console_isDynamic(const std::string& object, std::string function)
{
    const ConsoleObject* command = findActive(object, function);
    if (!command)
        return kInvalidCommand;
    // The answer is text because the error message travels back the same way as the two flags.
    return command->isDynamic() ? "1" : "0";
}

std::string Console_getActiveMethods(const std::string& object)
{
    // A copy: a command may register more while the list is walked.
    const std::list<ConsoleObject*> all = mainConsoleObjects().getConsoleObjects();
    std::string names;
    for (const ConsoleObject* command : all) {
        // The object name matches in any case. Every name ends in a newline, the last one too, and
        // an object without active commands gives an empty text, not the error.
        if (command->isActive() && equalsIgnoreCase(command->getObjectName(), object)) {
            names += command->getFunctionName();
            names += '\n';
        }
    }
    return names;
}

IControlMap* getActiveControlMap()
{
    // Asked anew on each call, so callers follow a change of the active map; null when there is no
    // manager.
    return controlMapManager ? controlMapManager->getActive() : nullptr;
}

IInputDevice* getInputDevice(InputDeviceFlags device)
{
    return inputDeviceManager ? inputDeviceManager->getInputDevice(device) : nullptr;
}

bool inputDevice_setInvertAxis(InputDeviceFlags device, InputDeviceAxes axis, bool invert)
{
    IInputDevice* found = getInputDevice(device);
    // False means no such device was found and nothing was set. True tells only that the call was
    // passed on.
    if (!found)
        return false;
    found->setInvertAxis(axis, invert);
    return true;
}

bool inputDevice_setAxisScale(InputDeviceFlags device, InputDeviceAxes axis, float scale)
{
    IInputDevice* found = getInputDevice(device);
    // Same contract as for the inverted axis: the scale is handed on as given, with no range check
    // here.
    if (!found)
        return false;
    found->setAxisScale(axis, scale);
    return true;
}

} // namespace vorn::mox2::io
