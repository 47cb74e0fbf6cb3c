/*
 * Drives the module table through the class manager. Both entry points first count the entries up
 * to the null terminator, and a null table counts as empty. Closing runs backwards, so a module
 * closes before those initialised ahead of it.
 */
#include "core/module/ModuleStartup.h"

#include <cstddef>

namespace vorn::mox2 {

namespace {

std::size_t countModules(IModule* const* modules)
{
    std::size_t count = 0;
    if (modules)
        while (modules[count])
            ++count;
    return count;
}

} // namespace

void startModules(IModule* const* modules, std::span<const DefaultClassSetting> defaultClasses,
                  std::span<const SingletonClassSetting> singletonClasses, IClassManager& manager)
{
    const std::size_t count = countModules(modules);
    for (std::size_t i = 0; i < count; ++i)
        manager.registerServer(modules[i]);
    for (const DefaultClassSetting& setting : defaultClasses)
        manager.setDefaultClass(setting.interfaceId, setting.classId);
    for (const SingletonClassSetting& setting : singletonClasses)
        if (setting.name)
            manager.setSingletonClass(setting.name, setting.classId);
    manager.initSingletons();
    for (std::size_t i = 0; i < count; ++i)
        modules[i]->init();
}

void closeModules(IModule* const* modules)
{
    // The unsigned i stays one above the index: three modules close as 2, 1, 0.
    for (std::size_t i = countModules(modules); i > 0; --i)
        modules[i - 1]->close();
}

} // namespace vorn::mox2
