// Connects the console to the reflection library's dotted-path front end:
// full-access lines that name no command run as paths through the reflected
// tree, and completion lists a path's children.
#include "console/ConsoleHooks.h"

#include <string>
#include <vector>

#include "reflection/wrappers/SimpleWrapperMan.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/wrappers/Wrapper.h"

namespace vorn::mox2::io {

namespace {

class ReflectionBridge : public ConsoleReflection {
public:
    bool execute(const std::vector<std::string>& path, const std::vector<std::string>& arguments,
                 std::string& result) override
    {
        return simpleWrapperMan().execute(path, arguments, result);
    }

    bool childrenOf(const std::vector<std::string>& path, std::vector<ReflectionChild>& children) override
    {
        std::vector<Wrapper*> wrappers;
        if (!simpleWrapperMan().funcs_for_wrapper(path, wrappers))
            return false;
        for (Wrapper* wrapper : wrappers) {
            ReflectionChild child;
            child.name = wrapper->name();
            child.returnsPointer = wrapper->returnsPointer();
            if (const auto* member = dynamic_cast<const WrapperBase*>(wrapper)) {
                child.isMember = !child.returnsPointer;
                child.argHelp = member->get_arg_help();
            }
            const char* help = wrapper->help();
            child.hasHelp = help && *help;
            if (child.hasHelp)
                child.help = help;
            children.push_back(std::move(child));
        }
        return true;
    }

    // A script name without an extension may name a stored settings tree.
    bool loadWrapTree(const std::string& name) override { return vorn::loadWrapTree(name.c_str(), true); }
};

ReflectionBridge g_bridge;

[[maybe_unused]] const bool g_registered = (setConsoleReflection(&g_bridge), true);

} // namespace

} // namespace vorn::mox2::io
