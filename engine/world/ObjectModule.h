#pragma once
// Library entry of the world object core: publishes the object manager and
// the plain object class, and owns the "Mat4" pool of the children's
// relative matrices.

#include "core/ModuleBase.h"

namespace vorn::mox2::world {

class ObjectModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

} // namespace vorn::mox2::world
