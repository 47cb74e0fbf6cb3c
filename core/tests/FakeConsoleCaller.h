/*
 * Lets a test run a registered command by object and function name, and returns either the text of
 * the first check that fails or the result of execute. The registry is held by reference and must
 * outlive this object.
 */
#pragma once
// Stand-in for the console interpreter: looks a command up and applies the
// interpreter's checks, in its order and with its messages, before execute.

#include <string>
#include <vector>

#include "core/console/ConsoleObjects.h"

namespace vorn::mox2::testing {

struct FakeConsoleCaller {
    ConsoleObjects& registry;
    unsigned int access = fullAccess;
    bool specialSession = false;

    std::string call(const std::string& object, const std::string& function,
                     std::vector<std::string> args = {}) const
    {
        ConsoleObject* binding = registry.getConsoleObject(object, function);
        if (!binding)
            return "Unknown object or method or: " + object + "." + function;
        const int count = static_cast<int>(args.size());
        const int kind = binding->getType();
        if (!binding->isActive())
            return "Method is not active!";
        // One shared access bit is enough, except for a binding with archiveScriptAccess: that
        // also needs specialSession and a fullAccess bit, so the default caller is refused.
        if ((binding->getAccess() & access) == 0 ||
            ((binding->getAccess() & archiveScriptAccess) && !(specialSession && (access & fullAccess))))
            return "Unauthorized method!";
        if (kind == kConsoleReadOnly && count > 0)
            return "Property is only readable!";
        if (kind == kConsoleSetOnly && count == 0)
            return "Property is only setable!";
        // Runs before the count limits, so a property given two arguments gets this message and
        // not the one about the maximum.
        if ((kind == kConsoleProperty || kind == kConsoleSetOnly) && count > 1)
            return "Properties only takes one argument!";
        if (count < binding->getMinNoArgs())
            return "Too few arguments, the min no of arguments is " +
                   std::to_string(binding->getMinNoArgs()) + "!";
        if (count > binding->getMaxNoArgs())
            return "Too many arguments, the max no of arguments is " +
                   std::to_string(binding->getMaxNoArgs()) + "!";
        // args is this call's own copy, so the pointer is good only until execute returns.
        return binding->execute(args.data(), count);
    }
};

} // namespace vorn::mox2::testing
