#pragma once
// The level's terrain as the world objects query it; null while no level
// with terrain is loaded, and every terrain step is then skipped.

#include "engine/geometry/ITerrain.h"

namespace vorn::mox2::geom {

extern ITerrain* terrainBase;

} // namespace vorn::mox2::geom
