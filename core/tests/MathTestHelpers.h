/*
 * Compares vectors, quaternions and matrices within an absolute tolerance and returns a gtest
 * result that prints the values on failure. A bitwise comparison and a matrix without zero
 * elements serve the tests for untouched values and for complete overwriting.
 */
#pragma once
// Tolerant comparisons of math results for the core math tests.

#include "core/math/Mat4.h"
#include "core/math/Quat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mathtest {

using vorn::mox2::BaseMatrix4;
using vorn::mox2::Quat;
using vorn::mox2::Vec3;

inline constexpr float kTol = 1e-5f;

// The bound is inclusive, and a NaN in either vector fails because its comparisons are false.
inline ::testing::AssertionResult vecNear(const Vec3& a, const Vec3& b, float tol = kTol)
{
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// Here q and -q count as different although they are the same rotation, so callers must expect the
// right sign.
inline ::testing::AssertionResult quatNear(const Quat& a, const Quat& b, float tol = kTol)
{
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol &&
        std::fabs(a.w - b.w) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                                         << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", "
                                         << b.w << ")";
}

inline ::testing::AssertionResult matNear(const BaseMatrix4<float>& a, const BaseMatrix4<float>& b,
                                          float tol = kTol)
{
    // Stops at the first element out of tolerance. The negated test makes NaN fail, which a plain
    // > would let through.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(a.m[r][c] - b.m[r][c]) <= tol))
                return ::testing::AssertionFailure()
                       << "element (" << r << ", " << c << "): " << a.m[r][c] << " vs " << b.m[r][c];
    return ::testing::AssertionSuccess();
}

// Stricter than == on floats: 0.0 and -0.0 differ.
inline bool sameBits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// A matrix whose column 3 holds values a transformation never has.
inline BaseMatrix4<float> matrixWithDirtyColumn3()
{
    // Fills row by row with 1 to 16, which leaves 4, 8, 12 and 16 in column 3.
    BaseMatrix4<float> m;
    float v = 1.0f;
    for (auto& row : m.m)
        for (float& e : row)
            e = v++;
    return m;
}

} // namespace mathtest
