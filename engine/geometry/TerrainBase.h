#pragma once
// The level's terrain, as every subsystem reaches it; null while no level
// terrain exists.

#include "engine/geometry/ITerrain.h"

namespace vorn::mox2::geom {

extern ITerrain* terrainBase;

} // namespace vorn::mox2::geom
