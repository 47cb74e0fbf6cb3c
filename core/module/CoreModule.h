#pragma once
// The engine core's module: offers the three memory pool classes to the
// class manager, and its init makes the calling thread the main thread,
// builds the chunk pools, switches allocation routing on, creates the
// profiler and registers the core console objects.

#include <list>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2 {

// Services of other core parts that init and close use, as hooks so that a
// test can watch the order; a null hook is skipped.
struct CoreModuleHooks {
    // mainConsoleObjects: register / unregister the core console objects.
    void (*registerConsoleObjects)() = nullptr;
    void (*unregisterConsoleObjects)() = nullptr;
    // profiler = new Profiler(false), then registerThread(GetCurrentThread(),
    // GetCurrentThreadId(), "MainThread").
    void (*createProfiler)() = nullptr;
    // Destroys the profiler, when there is one, and sets profiler to null.
    void (*destroyProfiler)() = nullptr;
};

// Set to the real services; tests may swap them.
extern CoreModuleHooks coreModuleHooks;

// The core module's console objects ("Debug", "Memory", "profiler",
// "consoleProfiler"), registered by init.
std::list<ConsoleObject*>& coreConsoleObjects();

class Module : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

} // namespace vorn::mox2
