#pragma once
// The edition's object module: makes the winch, hook, wire link, turbulence
// and music player templates by class id or name, registers their template
// type names, adds their reflection bindings and puts the heat, object
// wrapper and music managers into their slots for the engine's life.

#include "core/module/ModuleBase.h"

namespace vorn::mox2::world {

class ObjTemplTarvishModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

} // namespace vorn::mox2::world
