#pragma once
// The tools library's own module: registers the lexicon class by name,
// declares the benchmark singleton "ToolBenchmark" and files the nine
// "ToolBenchmark" console commands. The server's module table does not list
// it (the locale makes lexicons through core/strings/Lexicon.h instead), so there
// the singleton stays null and the commands are never filed; a host that
// lists it gets all three.

#include <list>

#include "core/module/ModuleBase.h"
#include "engine/tools/ITool.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::tool {

// Null until the class manager fills the singleton.
extern IToolBenchmark* toolBenchmark;

// The nine commands in registration order; filled during static
// initialisation, registered by init.
std::list<ConsoleObject*>& moduleConsolList();

class Module : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    void getSingletonList(std::vector<SingletonRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

} // namespace vorn::mox2::tool
