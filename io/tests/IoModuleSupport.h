#pragma once
// The io module as the driver starts it, once per test process: registered
// with the class manager and initialised (commands and constants in both
// consoles). Commands are run through the main console's interpreter.

#include <string>
#include <utility>

#include "console/OldConsole.h"
#include "core/classes/ClassManager.h"
#include "io/module/IoModule.h"

namespace vorn::mox2::io::testing {

inline Module& startedIoModule()
{
    static Module* module = [] {
        auto* m = new Module();
        classManager->registerServer(m);
        m->init();
        return m;
    }();
    return *module;
}

inline OldConsole& mainOldConsole()
{
    return *static_cast<OldConsole*>(mainConsole);
}

// Runs one statement on the main console with full access: (code, text).
inline std::pair<int, std::string> runCommand(const std::string& line, AccessType access = fullAccess)
{
    startedIoModule();
    std::string text;
    const int code = mainOldConsole().handleCommand(line, text, access);
    return {code, text};
}

// The result text of a statement that must succeed.
inline std::string answer(const std::string& line)
{
    return runCommand(line).second;
}

// Replaces an io singleton for one test.
template <class T>
class ScopedSingleton {
public:
    ScopedSingleton(T*& slot, T* value) : m_slot(slot), m_previous(slot) { slot = value; }
    ~ScopedSingleton() { m_slot = m_previous; }
    ScopedSingleton(const ScopedSingleton&) = delete;
    ScopedSingleton& operator=(const ScopedSingleton&) = delete;

private:
    T*& m_slot;
    T* m_previous;
};

} // namespace vorn::mox2::io::testing
