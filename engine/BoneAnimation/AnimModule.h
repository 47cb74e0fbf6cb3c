#pragma once
// The animation library's module: publishes no classes, and at engine start
// files the "AnimationStateMachine" commands with the console, creates the
// skeleton pools, defines the constants the animation scripts use and
// hands the geometry layer its skeleton and skin services.

#include <list>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::animationTools {

// The group's 42 commands in registration order; filled during static
// initialisation, registered by init.
std::list<ConsoleObject*>& moduleConsolList();

class AnimModule : public ModuleBase {
public:
    bool init() override;
    bool close() override;
};

} // namespace vorn::mox2::animationTools
