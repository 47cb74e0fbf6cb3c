#pragma once
// Library entry of the object editing commands: no classes and no
// singletons, only the "Object" and "ObjectTemplate" editing commands
// (full access), which init files in the console registry and which stay
// registered after close.

#include <list>

#include "core/console/ConsoleObjects.h"
#include "core/module/ModuleBase.h"

namespace vorn::mox2::tool {

class ObjectModule : public ModuleBase {
public:
    bool init() override;
    bool close() override;
};

// The module's 22 commands, "Object" first, in declaration order.
std::list<ConsoleObject*>& objectModuleList();

} // namespace vorn::mox2::tool
