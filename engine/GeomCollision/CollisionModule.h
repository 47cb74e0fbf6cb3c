#pragma once
// The module of the collision-mesh library: publishes the simple, grid and
// portal collision mesh classes, so that a mesh file's collision slots can
// create them by class id. No singletons, commands or bindings.

#include "core/module/ModuleBase.h"

namespace vorn::mox2::geom {

class CollisionModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
};

} // namespace vorn::mox2::geom
