#pragma once
// An outline on the ground plane: x is world X, y is world Z. The AI builds
// one per cover object from its box and asks whether a line crosses it.

#include "core/math/BoundingBox.h"
#include "core/math/Mat4.h"
#include "core/math/Vec.h"

#include <list>

namespace vorn::mox2 {

class PlanePolygon {
public:
    PlanePolygon() = default;
    explicit PlanePolygon(const std::list<Vec2>& vertices) : m_vertices(vertices) {}
    // The box's footprint: its corners carried by the rigid inverse of m,
    // the face of the four lowest, projected to (x, z). No vertices when
    // the four lowest are not one face (a box tilted about two axes).
    PlanePolygon(const BoundingBox* box, const Mat4& m);
    // Two points of the box's top across direction: the extremes of
    // -direction.z * x + direction.x * z, the largest first.
    PlanePolygon(const Vec3& direction, const BoundingBox* box);

    // A new polygon (the caller owns it): every vertex lifted to (x, 0, y),
    // carried by m as a point and projected back.
    PlanePolygon* fromTransform(const Mat4& m) const;

    void setVertices(const std::list<Vec2>& vertices) { m_vertices = vertices; }
    const std::list<Vec2>& getVertices() const { return m_vertices; }
    void getScaledVertices(std::list<Vec2>& out, const Vec2& scale) const;

    // Whether the line through point along direction touches or crosses the
    // outline; false without two vertices.
    bool intersects(const Vec2& direction, const BaseVector2<float>& point) const;
    // Parity of the open chain's crossings of the line through the origin
    // along direction, the vertices shifted by offset: true when even.
    bool isInside(const Vec2& direction, const Vec2& offset) const;

private:
    std::list<Vec2> m_vertices;
};

} // namespace vorn::mox2
