// Default bodies of the geometry and terrain faces, for implementations that
// have nothing to do in these slots.

#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/ITerrain.h"

namespace vorn::mox2::geom {

void IGeometry::overideTransformation(bool) {}

float IGeometry::getIntensity() const
{
    return 1.0f;
}

void IGeometry::setCullParams(const Vec3&, float) {}

float ITerrain::getTextureLodFactor()
{
    return 0.0f;
}

void ITerrain::setTextureLodFactor(float) {}

} // namespace vorn::mox2::geom
