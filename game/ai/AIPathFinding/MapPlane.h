#pragma once
// A bounded rectangle in space: its centre, two unit axes with half extents
// and their normal; projections into the rectangle's plane, clipping of a
// line to it and intersection with another rectangle.

#include "core/math/Vec.h"

namespace vorn::qz::ai {

using mox2::Vec2;
using mox2::Vec3;

class MapPlane {
public:
    MapPlane(const Vec3& origin, const Vec3& axisU, const Vec3& axisV);

    void projectPosition(const Vec3& p, Vec2& out) const;
    void projectDirection(const Vec3& d, Vec2& out) const;
    void projectLine(const Vec3& p, const Vec3& d, Vec2& outPoint, Vec2& outDirection) const;
    // The part of the plane's line p + t d inside the rectangle.
    void getEndpoints(const Vec2& p, const Vec2& d, Vec2& a, Vec2& b) const;
    static void shrink(float& tMin, float& tMax, float a, float b);
    void getIntersectionEdge(const MapPlane& other, Vec3& point, Vec3& direction) const;
    bool intersects(const MapPlane& other) const;

    const Vec3& origin() const { return mOrigin; }
    const Vec3& u() const { return mU; }
    const Vec3& v() const { return mV; }
    const Vec3& normal() const { return mNormal; }
    float extentU() const { return mExtentU; }
    float extentV() const { return mExtentV; }

private:
    Vec3 mOrigin;
    Vec3 mU;
    Vec3 mNormal;
    Vec3 mV;
    float mExtentU;
    float mExtentV;
};

} // namespace vorn::qz::ai
