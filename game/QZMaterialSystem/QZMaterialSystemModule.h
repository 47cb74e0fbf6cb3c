#pragma once
// Library entry of the material system: offers the armour and material
// table classes, owns the armour pool and the armour factory the object
// templates use, and registers the "MaterialManager" console commands. The
// table itself is made by setMaterialManager, not as a singleton.

#include <list>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::world {

class QZMaterialSystemModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

std::list<ConsoleObject*>& QZMaterialManagerList();

} // namespace vorn::mox2::world
