#pragma once
// The vehicle part module: makes the engine, floating bundle, spring, wing
// and landing gear templates by class id or name, and at start-up adds
// their bindings, the engine type constants, the template type names and
// the "ObjectTemplate.listTemplates" and "Sound.startEngines" commands.

#include <list>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::world {

std::list<ConsoleObject*>& vehicleConsoleObjects();

class ObjTemplVehicleModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;
    // The template type names scripts create templates by.
    static void registerTemplateTypes();
};

} // namespace vorn::mox2::world
