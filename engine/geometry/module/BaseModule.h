#pragma once
// The base geometry module: registers the template manager and the concrete
// geometry classes with the class manager, and makes the memory pools of the
// hot geometry instances when the engine starts.

#include <list>
#include <vector>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::geom {

// The base module's console commands.
std::list<ConsoleObject*>& geomBaseConsoleObjects();

class BaseModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

} // namespace vorn::mox2::geom
