#pragma once
// The portal module: the standard portal manager class, the "PortalManager"
// singleton and the "Portal" console commands.

#include <list>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::world {

std::list<ConsoleObject*>& portalConsoleObjects();

class ObjTemplPortalModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    void getSingletonList(std::vector<SingletonRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

} // namespace vorn::mox2::world
