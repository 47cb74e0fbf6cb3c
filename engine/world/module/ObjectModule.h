#pragma once
// Library entry of the world object core: publishes the object manager, the
// plain object class, the object priority calculator and the two culler
// classes; owns the "Mat4" pool of the children's relative matrices; makes
// the active template lookup of the template commands core's, and registers
// the module's console command.

#include <list>

#include "core/console/ConsoleObjects.h"
#include "core/module/ModuleBase.h"

namespace vorn::mox2::world {

class ObjectModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;

private:
    ActiveTemplateLookup m_previousLookup = nullptr;
};

// The module's console commands, registered by init.
std::list<ConsoleObject*>& objectConsoleObjects();

} // namespace vorn::mox2::world
