/*
 * Reduces questions about a rectangle to dot products with its unit axes: points and directions
 * become offsets along u and v from the centre, and lines are then clipped in two dimensions. The
 * overlap test and the edge where two planes meet are worked out directly in space.
 */
#include "game/ai/AIPathFinding/MapPlane.h"

#include <algorithm>
#include <cmath>

namespace vorn::qz::ai {

MapPlane::MapPlane(const Vec3& origin, const Vec3& axisU, const Vec3& axisV)
    : mOrigin(origin), mExtentU(axisU.length()), mExtentV(axisV.length())
{
    // Both axes must be non-zero, since their lengths divide here, and perpendicular, or mNormal
    // would not have length 1.
    mU = axisU * (1.0f / mExtentU);
    mV = axisV * (1.0f / mExtentV);
    mNormal = mU.cross(mV);
}

void MapPlane::projectPosition(const Vec3& p, Vec2& out) const
{
    const Vec3 d = p - mOrigin;
    out = Vec2(d.dot(mU), d.dot(mV));
}

void MapPlane::projectDirection(const Vec3& d, Vec2& out) const { out = Vec2(d.dot(mU), d.dot(mV)); }

void MapPlane::projectLine(const Vec3& p, const Vec3& d, Vec2& outPoint, Vec2& outDirection) const
{
    projectPosition(p, outPoint);
    projectDirection(d, outDirection);
}

void MapPlane::shrink(float& tMin, float& tMax, float a, float b)
{
    if (b < a)
        std::swap(a, b);
    tMax = std::min(tMax, b);
    tMin = std::max(tMin, a);
}

// Each axis narrows the range of t to where the line lies between two opposite sides. With p = (0,
// 0), d = (2, 0) and mExtentU = 4, t runs from -2 to 2 and the ends are (-4, 0) and (4, 0).
void MapPlane::getEndpoints(const Vec2& p, const Vec2& d, Vec2& a, Vec2& b) const
{
    float tMin = -3.4028235e38f;
    float tMax = 3.4028235e38f;
    if (std::fabs(d.x) > 0.00001f)
        shrink(tMin, tMax, (mExtentU - p.x) / d.x, -(p.x + mExtentU) / d.x);
    if (std::fabs(d.y) > 0.00001f)
        shrink(tMin, tMax, (mExtentV - p.y) / d.y, -(mExtentV + p.y) / d.y);
    a = p + d * tMin;
    b = p + d * tMax;
}

void MapPlane::getIntersectionEdge(const MapPlane& other, Vec3& point, Vec3& direction) const
{
    direction = mNormal.cross(other.mNormal);
    const float length = direction.length();
    if (length <= 0.00001f) {
        point = (mOrigin + other.mOrigin) * 0.5f;
        direction = mU;
        return;
    }
    direction *= 1.0f / length;
    const Vec3 w = direction.cross(other.mNormal);
    // w lies in the other plane at right angles to the edge, so moving from other.mOrigin along w
    // reaches this plane. The return above keeps the divisor from being zero.
    const float t = (other.mOrigin - mOrigin).dot(mNormal) / mNormal.dot(w);
    point = other.mOrigin - w * t;
}

bool MapPlane::intersects(const MapPlane& other) const
{
    const Vec3 a[3] = {mU, mNormal, mV};
    const float ea[3] = {mExtentU, 0.0f, mExtentV};
    const Vec3 b[3] = {other.mU, other.mNormal, other.mV};
    const float eb[3] = {other.mExtentU, 0.0f, other.mExtentV};
    const Vec3 d = other.mOrigin - mOrigin;
    auto separates = [&](const Vec3& axis) {
        float ra = 0.0f;
        float rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += ea[i] * std::fabs(a[i].dot(axis));
            rb += eb[i] * std::fabs(b[i].dot(axis));
        }
        // Touching is not separation, and the zero axis that parallel axes give below separates
        // nothing, as 0 > 0 is false.
        return std::fabs(d.dot(axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separates(a[i]) || separates(b[i]))
            return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separates(a[i].cross(b[j])))
                return false;
    return true;
}

} // namespace vorn::qz::ai
