#pragma once
// Library entry of the physics: lists the creatable physics classes,
// creates the pools of every body and collision response at start and
// registers the grip flag constants.

#include "core/module/ModuleBase.h"

namespace vorn::mox2::world {

class PhysicsModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
};

} // namespace vorn::mox2::world
