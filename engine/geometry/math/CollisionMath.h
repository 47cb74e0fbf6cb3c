#pragma once
// The swept tests every collision shape is built on: a segment against one
// triangle (front to back only) and against a sphere, and the small
// polynomial type with its real roots. Stateless and re-entrant: path
// finding calls the triangle test from its own threads.

#include <vector>

#include "core/math/Vec.h"

namespace vorn::mox2 {

// Coefficient i belongs to x^i.
class Polynom {
public:
    Polynom() = default;
    // degree + 1 coefficients, all 0.
    explicit Polynom(unsigned degree) : m_coefficients(degree + 1, 0.0f) {}
    explicit Polynom(std::vector<float> coefficients) : m_coefficients(std::move(coefficients)) {}

    float evaluate(float x) const;
    Polynom& operator+=(const Polynom& other);
    Polynom& operator*=(const Polynom& other);
    Polynom operator*(float factor) const;
    // Appends the real roots (degree 3 at most); throws the text
    // "Polynom::findRoots() unhandled polynom degree" above that.
    void findRoots(std::vector<float>& roots) const;

    std::vector<float> m_coefficients;

private:
    // Index of the last coefficient that is not exactly 0; -1 for none.
    int degree() const;
};

inline Vec3 componentWiseMult(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x * b.x, a.y * b.y, a.z * b.z);
}

inline Vec3 componentWiseDiv(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x / b.x, a.y / b.y, a.z / b.z);
}

} // namespace vorn::mox2

namespace vorn::mox2::geom {

// Does the segment start..end pass from the front of the triangle
// (v0, v1, v2; unit normal towards its front) to its back? On a hit:
// hitPoint, depth = how far end lies behind the plane (<= 0) and
// distance = minus the length of the segment beyond the hit (<= 0).
// doubleSided only drops the test that the segment opposes the normal.
bool checkFaceAndEdgeCollision(const Vec3& v0, const Vec3& v1, const Vec3& v2, const Vec3& normal,
                               const Vec3& start, const Vec3& end, Vec3& hitPoint, float& depth,
                               float& distance, bool doubleSided);
bool checkFaceAndEdgeCollisionDoubleSided(const Vec3& v0, const Vec3& v1, const Vec3& v2,
                                          const Vec3& normal, const Vec3& start, const Vec3& end,
                                          Vec3& hitPoint, float& depth, float& distance);
// Appends the segment parameters in [0, 1] at which start..end meets the
// sphere's surface.
void checkSphereAndEdgeCollision(const Vec3& center, float radius, const Vec3& start, const Vec3& end,
                                 std::vector<float>& roots);

} // namespace vorn::mox2::geom
