#pragma once
// Faces of the primitive shapes (sphere, box, plane): a template keeps the
// shape kind, shader, colour and tessellation; each instance copies them
// when made and can then be changed on its own.

#include <iosfwd>
#include <string>

#include "core/math/Vec.h"
#include "engine/geometry/faces/IGeometry.h"

namespace vorn::mox2::geom {

enum SimpleGeomType : int { SGSphere = 0, SGBox = 1, SGPlane = 2 };

// "Sphere", "Box", "Plane"; any other value writes nothing.
std::ostream& operator<<(std::ostream& os, SimpleGeomType type);
// One word: "Box" and "Plane" in any case give 1 and 2, any other word 0.
std::istream& operator>>(std::istream& is, SimpleGeomType& type);

using Tesselation = BaseVector2<unsigned int>;

// The shape operations, in the same slots after either base face.
template <class Base>
class SimpleGeomFace : public Base {
public:
    virtual void setType(SimpleGeomType type) = 0;
    virtual const SimpleGeomType& getType() = 0;
    virtual void setShader(const std::string& shader) = 0;
    virtual const std::string& getShader() = 0;
    virtual void setColor(const Vec3& color) = 0;
    virtual const Vec3& getColor() = 0;
    virtual void setTesselation(const Tesselation& tesselation) = 0;
    virtual const Tesselation& getTesselation() = 0;
    virtual void reloadShader() = 0;
};

class ISimpleGeomTemplate : public SimpleGeomFace<IGeometryTemplate> {};

class ISimpleGeom : public SimpleGeomFace<IGeometry> {};

} // namespace vorn::mox2::geom
