#pragma once
// Shared math helpers: the clamped sine and cosine every math routine uses,
// the view matrix of a frame, rotation about an axis (in degrees), and the
// reciprocal square root chosen by processor features at first use.

#include "core/math/Mat4.h"

namespace vorn::mox2 {

// Every sine and cosine of the math code clamps its argument to this range.
inline constexpr float MATH_MAX_ANGLE = 1000.0f;
inline constexpr float DEG_TO_RAD = 0.017453292f;

inline float clampAngle(float a)
{
    // Written so that a not-a-number passes through unchanged.
    if (a < -MATH_MAX_ANGLE)
        return -MATH_MAX_ANGLE;
    if (a > MATH_MAX_ANGLE)
        return MATH_MAX_ANGLE;
    return a;
}
inline float clampedSin(float a) { return std::sin(clampAngle(a)); }
inline float clampedCos(float a) { return std::cos(clampAngle(a)); }

// View matrix of the frame with axes r, u, f at position p: the rotation
// columns are r, u, f and the position row (-(p.r), -(p.u), -(p.f)).
Mat4& calcRotationMatrixFromAllVectors(Mat4& out, const Vec3& f, const Vec3& u, const Vec3& r,
                                       const Vec3& p);

// Rotation by angleDeg degrees about the axis through the origin.
Mat4& setRotateAboutLine(Mat4& out, float angleDeg, const Vec3& axis);

// Turns m's axes about an axis given in the parent frame; position kept.
// An angle of exactly 0 leaves m untouched.
Mat4& rotateAboutLine(Mat4& m, const Vec3& axis, float angleDeg);

// Reciprocal square root, called through the pointer. It starts at the
// selector, which picks the approximate SSE form (about 12 bits) when the
// processor feature word has the SSE bit, else the exact one.
using RsqrtFunc = float (*)(float);
extern RsqrtFunc rsqrtf;
float rsqrtf_init(float x);
float rsqrtf_sse(float x);
float rsqrtf_default(float x);

} // namespace vorn::mox2
