#pragma once
// Start-up and shut-down of the module table. The server driver passes its
// null-terminated table of modules and its configuration (default classes,
// singleton classes); every module is registered with the class manager
// before any singleton is created and before any module's init runs.

#include <span>

#include "core/classes/ClassManager.h"
#include "core/classes/IBase.h"

namespace vorn::mox2 {

struct DefaultClassSetting {
    unsigned int interfaceId;
    unsigned int classId;
};

struct SingletonClassSetting {
    const char* name;
    unsigned int classId;
};

// Registers each module in table order, sets the given default classes and
// singleton classes, creates the singletons, then calls each module's init
// in table order. A failing init does not stop the others.
void startModules(IModule* const* modules, std::span<const DefaultClassSetting> defaultClasses,
                  std::span<const SingletonClassSetting> singletonClasses,
                  IClassManager& manager = *classManager);

// Calls each module's close in reverse table order. Modules stay registered.
void closeModules(IModule* const* modules);

} // namespace vorn::mox2
