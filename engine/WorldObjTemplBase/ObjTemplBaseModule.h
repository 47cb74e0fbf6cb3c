#pragma once
// Library entry of the base object templates: offers the template registry
// class and the seven base template classes to the class manager, gives the
// registry their script type names and registers them with the reflection
// tree. Its console commands ("Game" free-camera settings and the
// "ObjectTemplate" settings of the base templates) are filed by init.

#include <list>

#include "core/console/ConsoleObjects.h"
#include "core/module/ModuleBase.h"

namespace vorn::mox2::world {

class ObjTemplBaseModule : public ModuleBase {
public:
    // The registry class first, then the template classes in class id order.
    void getClassList(std::vector<ClassRegInfo>& list) override;
    // Command list, type names, reflection bindings; always true.
    bool init() override;
    // The registry keeps its commands: they live as long as the process.
    bool close() override;
};

// The module's console commands, in declaration order.
std::list<ConsoleObject*>& objTemplBaseList();

} // namespace vorn::mox2::world
