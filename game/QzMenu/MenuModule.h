#pragma once
// Library entry of the level catalogue: registers the "game" level-description
// commands that the levels' menu scripts use. No classes, no singletons.

#include <list>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::qz::menu {

class MenuModule : public mox2::ModuleBase {
public:
    bool init() override;
    bool close() override;
};

std::list<mox2::ConsoleObject*>& menuConsoleObjects();

} // namespace vorn::qz::menu
