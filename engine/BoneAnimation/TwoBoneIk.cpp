#include "engine/BoneAnimation/TwoBoneIk.h"

#include <algorithm>
#include <cmath>

namespace vorn::anim::ik {

namespace {

constexpr double kTiny = 1e-12;

DVec3 operator+(const DVec3& a, const DVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
DVec3 operator-(const DVec3& a, const DVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
DVec3 operator*(const DVec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(const DVec3& a, const DVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
DVec3 cross(const DVec3& a, const DVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const DVec3& a) { return std::sqrt(dot(a, a)); }

// a / |a|, or false for a (nearly) zero vector.
bool unit(const DVec3& a, DVec3& out)
{
    const double l = length(a);
    if (l < kTiny)
        return false;
    out = a * (1.0 / l);
    return true;
}

DQuat axisAngle(const DVec3& unitAxis, double angle)
{
    const double s = std::sin(angle * 0.5);
    return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(angle * 0.5)};
}

// a then b.
DQuat compose(const DQuat& b, const DQuat& a)
{
    return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

// Any unit vector perpendicular to the unit vector v.
DVec3 perpendicular(const DVec3& v)
{
    const DVec3 other = std::fabs(v.x) < 0.9 ? DVec3{1, 0, 0} : DVec3{0, 1, 0};
    DVec3 out;
    unit(cross(v, other), out);
    return out;
}

// The shortest rotation taking unit vector from onto unit vector to.
DQuat between(const DVec3& from, const DVec3& to)
{
    const double c = std::clamp(dot(from, to), -1.0, 1.0);
    DVec3 axis;
    if (!unit(cross(from, to), axis)) {
        if (c > 0.0)
            return DQuat{};
        return axisAngle(perpendicular(from), M_PI);
    }
    return axisAngle(axis, std::acos(c));
}

// Angle between two unit vectors.
double angleBetween(const DVec3& a, const DVec3& b)
{
    return std::acos(std::clamp(dot(a, b), -1.0, 1.0));
}

} // namespace

DVec3 rotate(const DQuat& q, const DVec3& v)
{
    const DVec3 u{q.x, q.y, q.z};
    const DVec3 t = cross(u, v) * 2.0;
    return v + t * q.w + cross(u, t);
}

void solveTwoBone(const DVec3& start, const DVec3& mid, const DVec3& end, const DVec3& handle, const DVec3& pole,
                  double twist, DQuat& startRotation, DQuat& midRotation)
{
    startRotation = DQuat{};
    midRotation = DQuat{};
    const DVec3 upper = mid - start;
    const DVec3 lower = end - mid;
    const double upperLength = length(upper);
    const double lowerLength = length(lower);
    if (upperLength < kTiny || lowerLength < kTiny)
        return;
    const DVec3 toHandle = handle - start;

    // The bend plane: the chain's own, else one holding the handle, else any.
    DVec3 bendAxis;
    if (!unit(cross(upper, lower), bendAxis) && !unit(cross(upper, toHandle), bendAxis)) {
        DVec3 along;
        unit(upper, along);
        bendAxis = perpendicular(along);
    }

    // Middle joint: the interior angle that spans the handle's distance.
    const double reach = std::clamp(length(toHandle), std::fabs(upperLength - lowerLength), upperLength + lowerLength);
    const double cosWanted = (upperLength * upperLength + lowerLength * lowerLength - reach * reach) /
                             (2.0 * upperLength * lowerLength);
    const double wanted = std::acos(std::clamp(cosWanted, -1.0, 1.0));
    DVec3 back, forward;
    unit(upper * -1.0, back);
    unit(lower, forward);
    const double current = angleBetween(back, forward);
    // Turning the lower bone about (back x forward) opens the angle; the bend
    // axis is its opposite.
    midRotation = axisAngle(bendAxis, current - wanted);

    // Start joint: the bent chain's end onto the line to the handle.
    const DVec3 bentEnd = mid + rotate(midRotation, lower);
    DVec3 endDirection, handleDirection;
    if (!unit(bentEnd - start, endDirection) || !unit(toHandle, handleDirection))
        return;
    startRotation = between(endDirection, handleDirection);

    // Pole: swing the middle joint about the handle line towards it.
    DVec3 poleDirection;
    if (unit(pole, poleDirection)) {
        const DVec3 midNow = rotate(startRotation, upper);
        const DVec3 midSide = midNow - handleDirection * dot(midNow, handleDirection);
        const DVec3 poleSide = poleDirection - handleDirection * dot(poleDirection, handleDirection);
        DVec3 a, b;
        if (unit(midSide, a) && unit(poleSide, b)) {
            const double sign = dot(cross(a, b), handleDirection) < 0.0 ? -1.0 : 1.0;
            startRotation = compose(axisAngle(handleDirection, sign * angleBetween(a, b)), startRotation);
        }
    }
    if (twist != 0.0)
        startRotation = compose(axisAngle(handleDirection, twist), startRotation);
}

mox2::Mat4 toRowMatrix(const DQuat& q)
{
    // Column-vector matrix R of q, stored transposed for row-vector points.
    const double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const double r[3][3] = {{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
                            {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
                            {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}};
    mox2::Mat4 m;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m.m[row][col] = static_cast<float>(r[col][row]);
    return m;
}

void applyIK2BoneSolver(const mox2::Vec3& pole, const mox2::Vec3& start, const mox2::Vec3& mid,
                        const mox2::Vec3& end, const mox2::Vec3& target, mox2::Mat4& startRotation,
                        mox2::Mat4& midRotation)
{
    auto d = [](const mox2::Vec3& v) { return DVec3{v.x, v.y, v.z}; };
    DQuat startQ, midQ;
    solveTwoBone(d(start), d(mid), d(end), d(target), d(pole), 0.0, startQ, midQ);
    startRotation = toRowMatrix(startQ);
    midRotation = toRowMatrix(midQ);
}

} // namespace vorn::anim::ik
