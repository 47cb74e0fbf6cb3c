#pragma once
// The engine core's module: offers the three memory pool classes to the
// class manager, and its init makes the calling thread the main thread,
// builds the chunk pools, switches allocation routing on, creates the
// profiler and registers the core console objects.

#include "core/IBase.h"

namespace vorn::mox2 {

// Services of other core parts that init and close reach through hooks, so
// this file needs neither the console registry nor the profiler. The
// integration of those parts fills them in; a null hook is skipped.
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

inline CoreModuleHooks coreModuleHooks{};

class Module : public IModule {
public:
    Module() = default;
    ~Module() override = default;

    int addRef() override;
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;
    void getClassList(std::vector<ClassRegInfo>& list) override;
    void getSingletonList(std::vector<SingletonRegInfo>& list) override;
    bool init() override;
    bool close() override;

private:
    int m_refCount = 1;
};

} // namespace vorn::mox2
