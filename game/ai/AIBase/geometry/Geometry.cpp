/*
 * Plane geometry on value types: converting between 3D and 2D, measuring, rotating, testing boxes
 * and intersecting lines and boxes. The functions keep no state and write results through
 * reference arguments, so callers own all storage. The line and box intersections address a
 * component by number through axis(), which lets one piece of code serve both directions. Box
 * overlap runs boxAxis on the first axis and goes on to the second only if the first did not
 * settle the answer. Only the circle trace at the end leaves pure arithmetic, passing its target
 * to the path finder.
 */
#include "game/ai/AIBase/geometry/Geometry.h"

#include <algorithm>
#include <cmath>

#include "core/math/FloatToInt.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"

namespace vorn::mox2 {

namespace {

// Every k other than 0 means y. The reference form lets the intersection code assign a component
// chosen at run time.
float& axis(BaseVector2<float>& v, int k) { return k == 0 ? v.x : v.y; }
float axis(const BaseVector2<float>& v, int k) { return k == 0 ? v.x : v.y; }

// A clamped angle is not the same heading: 2000 radians turns like 1000, not like 2000 less whole
// turns.
float clampedAngle(float angle) { return std::clamp(angle, -1000.0f, 1000.0f); }

} // namespace

void pos3ToPos2XY(const Vec3& v, Pos2& out) { out.set(v.x, v.y); }
void vec3ToVec2XY(const Vec3& v, Vec2& out) { out.set(v.x, v.y); }
void pos2ToPos3XY(const Pos2& p, Vec3& out) { out.set(p.x, p.y, 0.0f); }
void vec2ToVec3XY(const Vec2& v, Vec3& out) { out.set(v.x, v.y, 0.0f); }
void pos3ToPos2XZ(const Vec3& v, Pos2& out) { out.set(v.x, v.z); }
void vec3ToVec2XZ(const Vec3& v, Vec2& out) { out.set(v.x, v.z); }
void pos2ToPos3XZ(const Pos2& p, Vec3& out) { out.set(p.x, 0.0f, p.y); }
void vec2ToVec3XZ(const Vec2& v, Vec3& out) { out.set(v.x, 0.0f, v.y); }
void pos3ToPos2YZ(const Vec3& v, Pos2& out) { out.set(v.y, v.z); }
void vec3ToVec2YZ(const Vec3& v, Vec2& out) { out.set(v.y, v.z); }
void pos2ToPos3YZ(const Pos2& p, Vec3& out) { out.set(0.0f, p.x, p.y); }
void vec2ToVec3YZ(const Vec2& v, Vec3& out) { out.set(0.0f, v.x, v.y); }

void mapPosToPos2XZ(const MapPos& m, Pos2& out) { out.set(static_cast<float>(m.x), static_cast<float>(m.z)); }
void mapPosToVec2XZ(const MapPos& m, Vec2& out) { out.set(static_cast<float>(m.x), static_cast<float>(m.z)); }

void pos2ToMapPosXZ(const Pos2& p, MapPos& out)
{
    out.x = clampedInt<std::int32_t>(p.x);
    out.y = 0;
    out.z = clampedInt<std::int32_t>(p.y);
}

void vec2ToMapPosXZ(const Vec2& v, MapPos& out)
{
    out.x = clampedInt<std::int32_t>(v.x);
    out.y = 0;
    out.z = clampedInt<std::int32_t>(v.y);
}

// A quarter turn that keeps the length: (1, 0) gives (0, -1). The opposite normal is the negated
// result.
void getNormal(const Vec2& v, Vec2& n) { n.set(v.y, -v.x); }
void getVec2NormalFromVec3XZ(const Vec3& v, Vec2& n) { n.set(v.z, -v.x); }
void addVec3ToVec2XZ(const Vec3& a, Vec2& b) { b.set(b.x + a.x, b.y + a.z); }
void subVec3ToVec2XZ(const Vec3& a, Vec2& b) { b.set(b.x - a.x, b.y - a.z); }
void addVec3ToPos2XZ(const Vec3& a, Pos2& b) { b.set(b.x + a.x, b.y + a.z); }
void subVec3ToPos2XZ(const Vec3& a, Pos2& b) { b.set(b.x - a.x, b.y - a.z); }

// The height of b stays as it was, unlike in vec2ToVec3XZ, which sets it to 0.
void addVec2ToVec3XZ(const Vec2& a, Vec3& b)
{
    b.x += a.x;
    b.z += a.y;
}

void addVec2ToPos3XZ(const Vec2& a, Vec3& b) { addVec2ToVec3XZ(a, b); }

void subVec2ToVec3XZ(const Vec2& a, Vec3& b)
{
    b.x -= a.x;
    b.z -= a.y;
}

void subVec2ToPos3XZ(const Vec2& a, Vec3& b) { subVec2ToVec3XZ(a, b); }

Vec3& flipVec3XZ(Vec3& v)
{
    std::swap(v.x, v.z);
    return v;
}

MapPos& flipMapPosXZ(MapPos& m)
{
    std::swap(m.x, m.z);
    return m;
}

// The squared forms save the square root and order distances just as the plain ones do. The axis
// left out has no influence: from (0, 5, 0) to (3, 9, 4) the XZ result is 25.
float distXZSqr(const Vec3& a, const Vec3& b) { return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z); }
float distXYSqr(const Vec3& a, const Vec3& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
float distYZSqr(const Vec3& a, const Vec3& b) { return (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z); }
float distXZ(const Vec3& a, const Vec3& b) { return std::sqrt(distXZSqr(a, b)); }
float distXY(const Vec3& a, const Vec3& b) { return std::sqrt(distXYSqr(a, b)); }
float distYZ(const Vec3& a, const Vec3& b) { return std::sqrt(distYZSqr(a, b)); }
float magnitudeXZSqr(const Vec3& v) { return v.x * v.x + v.z * v.z; }
float magnitudeXYSqr(const Vec3& v) { return v.x * v.x + v.y * v.y; }
float magnitudeYZSqr(const Vec3& v) { return v.y * v.y + v.z * v.z; }
float magnitudeXZ(const Vec3& v) { return std::sqrt(magnitudeXZSqr(v)); }
float magnitudeXY(const Vec3& v) { return std::sqrt(magnitudeXYSqr(v)); }
float magnitudeYZ(const Vec3& v) { return std::sqrt(magnitudeYZSqr(v)); }

namespace {

// Turns (a, b) by the clamped angle into (outA, outB), after zeroing the
// dropped axis of the output.
void rotatePlane(float a, float b, float angle, float& dropped, float& outA, float& outB)
{
    const float turned = clampedAngle(angle);
    const float c = std::cos(turned);
    const float s = std::sin(turned);
    dropped = 0.0f;
    // A positive angle turns the first axis towards the second: a quarter turn takes (1, 0) to (0,
    // 1), so rotateXZ moves +x towards +z.
    outA = a * c - b * s;
    outB = a * s + b * c;
}

} // namespace

void rotateXY(const Vec3& v, Vec3& out, float angle) { rotatePlane(v.x, v.y, angle, out.z, out.x, out.y); }
void rotateXZ(const Vec3& v, Vec3& out, float angle) { rotatePlane(v.x, v.z, angle, out.y, out.x, out.z); }
void rotateYZ(const Vec3& v, Vec3& out, float angle) { rotatePlane(v.y, v.z, angle, out.x, out.y, out.z); }

bool insideCornerBox(const Vec2& p, const Vec2& min, const Vec2& max)
{
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
}

bool insideCentreBox(const Vec2& p, const Vec2& min, const Vec2& centre)
{
    // A point below min is outside wherever the centre lies, so the far corner need not be worked
    // out for it.
    if (p.x < min.x || p.y < min.y)
        return false;
    Vec2 max;
    getBoxMaxCorner(min, centre, max);
    return insideCornerBox(p, min, max);
}

// Mirrors min about the centre: min (0, 0) and centre (5, 2) give max (10, 4). A centre below min
// on an axis gives a max below min, and then insideCentreBox holds no point.
Vec2& getBoxMaxCorner(const Vec2& min, const Vec2& centre, Vec2& max)
{
    max.set(centre.x + (centre.x - min.x), centre.y + (centre.y - min.y));
    return max;
}

// The centre is the output here although it stands between the two inputs.
void getBoxCentre(const Vec2& min, Vec2& centre, const Vec2& max)
{
    centre.set((max.x + min.x) * 0.5f, (max.y + min.y) * 0.5f);
}

bool getLineIntersections(const Pos2& a1, const Pos2& a2, const Pos2& b1, const Pos2& b2, Pos2& out1, Pos2& out2,
                          bool& two, int axisA, int axisB)
{
    const int kA = axisA == 0 ? 0 : 1;
    const int kB = axisB == 0 ? 0 : 1;
    // With different axes, each segment has one fixed coordinate, and each fixed coordinate must
    // fall within the other segment's range, ends included. The segment (0, 2) to (10, 2) along
    // axis 0 and (4, 0) to (4, 5) along axis 1 meet at (4, 2); out2 is not written.
    if (kA != kB) {
        if (!(axis(b1, kB) <= axis(a1, kB) && axis(a1, kB) <= axis(b2, kB)))
            return false;
        if (!(axis(a1, kA) <= axis(b1, kA) && axis(b1, kA) <= axis(a2, kA)))
            return false;
        axis(out1, kA) = axis(b1, kA);
        axis(out1, kB) = axis(a1, kB);
        two = false;
        return true;
    }
    const int k = kA;
    const int o = 1 - k;
    if (axis(b1, o) != axis(b2, o))
        return false;
    if (!(axis(b2, k) > axis(a1, k) && axis(b1, k) <= axis(a2, k)))
        return false;
    // The overlap begins at the later start and stops at the earlier end: for a from 0 to 10 and b
    // from 4 to 15, out1 is b1 and out2 is a2.
    out1 = axis(b1, k) > axis(a1, k) ? b1 : a1;
    out2 = axis(b2, k) <= axis(a2, k) ? b2 : a2;
    two = true;
    return true;
}

namespace {

// Disjoint and Contained both end getBoxIntersections, with false and true; GoOn means this axis
// is written and the other one still has to be looked at.
enum class AxisResult { Disjoint, GoOn, Contained };

// One axis k of getBoxIntersections; a containment writes the other axis too.
AxisResult boxAxis(const Pos2& aMin, const Pos2& aMax, const Pos2& bMin, const Pos2& bMax, Pos2& out1, Pos2& out2,
                   int k)
{
    const int o = 1 - k;
    const float a0 = axis(aMin, k), a1 = axis(aMax, k), b0 = axis(bMin, k), b1 = axis(bMax, k);
    auto write = [&](float from, float to) {
        axis(out1, k) = from;
        axis(out2, k) = to;
    };
    auto writeOther = [&](float value) {
        axis(out1, o) = value;
        axis(out2, o) = value;
    };
    if (a1 < b1) {
        if (b0 > a1)
            return AxisResult::Disjoint;
        // The test for equality catches a zero-width A on B's lower edge: A 3 to 3 against B 3 to
        // 8 writes 3 to 3 and goes on, where it would otherwise count as contained.
        if (b0 == a1 || a0 < b0) {
            write(b0, a1);
            return AxisResult::GoOn;
        }
        // A's range lies inside B's.
        write(a0, a1);
        // The segment lies on the border of B that A reaches across. For A (2, -3) to (4, 5) and B
        // (0, 0) to (10, 10), A's top is below B's, so B's lower border is taken and the result
        // runs from (2, 0) to (4, 0).
        writeOther(axis(aMax, o) <= axis(bMax, o) ? axis(bMin, o) : axis(bMax, o));
        return AxisResult::Contained;
    }
    if (a1 > b1) {
        if (b1 < a0)
            return AxisResult::Disjoint;
        if (a0 == b1) {
            write(a0, b1);
            return AxisResult::GoOn;
        }
        if (a0 < b0) {
            // B's range lies strictly inside A's.
            write(b0, b1);
            writeOther(axis(bMax, o) <= axis(aMax, o) ? axis(aMin, o) : axis(aMax, o));
            return AxisResult::Contained;
        }
        write(a0, b1);
        return AxisResult::GoOn;
    }
    // Ranges with a common upper end overlap from the larger lower end and do not count as
    // contained: A 2 to 10 and B 0 to 10 give 2 to 10. With a NaN upper end nothing is written.
    if (a1 == b1)
        write(std::max(a0, b0), a1);
    return AxisResult::GoOn;
}

} // namespace

bool getBoxIntersections(const Pos2& aMin, const Pos2& aMax, const Pos2& bMin, const Pos2& bMax, Pos2& out1,
                         Pos2& out2)
{
    // A (0, 0) to (4, 4) and B (2, 3) to (6, 8) give 2 to 4, then 3 to 4: the box (2, 3) to (4,
    // 4). A containment on the second axis overwrites the first axis too. The outputs mean
    // something only when the result is true, as a disjoint second axis leaves the first one's
    // values behind.
    const AxisResult first = boxAxis(aMin, aMax, bMin, bMax, out1, out2, 0);
    if (first == AxisResult::Disjoint)
        return false;
    if (first == AxisResult::Contained)
        return true;
    return boxAxis(aMin, aMax, bMin, bMax, out1, out2, 1) != AxisResult::Disjoint;
}

void getIntersection(const Pos2& c1, const Pos2& c2, const Vec2& dir, const Pos2& q, Pos2& out)
{
    const float dx = c2.x - c1.x;
    const float dy = c2.y - c1.y;
    // A box without width or height would make the divisions below divide by zero, so q itself is
    // the answer.
    if (dx == 0.0f || dy == 0.0f) {
        out = q;
        return;
    }
    // F is zero on the line and has opposite signs on its two sides. Its values at the corners
    // tell how far along a border the line crosses; the length of dir cancels out in each t.
    auto F = [&](const Pos2& p) { return dir.y * (p.x - q.x) - dir.x * (p.y - q.y); };
    const float f1 = F(c1);
    const float f2 = F(c2);
    // The sign of dir picks the border ahead, so the crossing behind q is not reported. Here t is
    // the share of the width measured back from c2. For the box (0, 0) to (10, 4), q (5, 2) and
    // dir (0.6, 0.8), f2 is 2.8 and t is 0.35, which gives (6.5, 4).
    if (dir.y > 0.0f) {
        const float t = f2 / (dir.y * dx);
        if (t >= 0.0f && t <= 1.0f) {
            out.set(c2.x - t * dx, c2.y);
            return;
        }
    } else if (dir.y < 0.0f) {
        const float t = -f1 / (dir.y * dx);
        if (t >= 0.0f && t <= 1.0f) {
            out.set(c1.x + t * dx, c1.y);
            return;
        }
    }
    // Reached when the upper or lower border is missed. In the same box, dir (1, 0.1) gives t =
    // -1.5 above, which is refused; here t is 0.375 and the crossing is (10, 2.5).
    if (dir.x > 0.0f) {
        const float t = f2 / (dy * -dir.x);
        if (t >= 0.0f && t <= 1.0f)
            out.set(c2.x, c2.y - t * dy);
    } else if (dir.x < 0.0f) {
        const float t = -f1 / (dy * -dir.x);
        if (t >= 0.0f && t <= 1.0f)
            out.set(c1.x, c1.y + t * dy);
    }
}

void lineIntersect(const Vec2& d1, const Vec2& d2, const Pos2& p, Pos2& out)
{
    // e is the number of d2 steps from p to the meeting point. It needs d1.y other than 0 and
    // directions that are not parallel, since both divide. For d1 (1, 1), d2 (0, 1) and p (4, 0),
    // e is 4 and the lines meet at (4, 4).
    const float e = (p.x - p.y / d1.y) / (d2.y * d1.x / d1.y - d2.x);
    out.set(p.x + e * d2.x, p.y + e * d2.y);
}

} // namespace vorn::mox2

namespace vorn::qz::ai {

bool TraceUtils::tracePointOnCircle(const mox2::Vec2& dir, const mox2::Vec2& centre, const mox2::Vec2& start,
                                    int vehicle, float angle, float radius, mox2::Pos2& reached)
{
    IAIPathfinding* paths = IAIPathfinding::instance;
    if (!paths)
        return false;
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    // The turn is the same as in rotatePlane but without clamping the angle. The target lies
    // radius away from the centre only if dir has length 1: centre (10, 10), dir (1, 0), radius 5
    // and angle 0 give (15, 10).
    const mox2::Pos2 target(centre.x + radius * (dir.x * c - dir.y * s), centre.y + radius * (dir.x * s + dir.y * c));
    return paths->trace(vehicle, mox2::Pos2(start.x, start.y), target, &reached);
}

} // namespace vorn::qz::ai
