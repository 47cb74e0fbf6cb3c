#pragma once
// The slow answer to a height-map ray: both triangles of every cell inside
// the rectangle the segment start..start+dir spans, nearest hit wins. Cells
// with a zero corner count as holes and are skipped. Shared by the ray tests
// and the ray benchmark.

#include <algorithm>
#include <cmath>

#include "core/math/Vec.h"
#include "engine/geometry/faces/ITerrain.h"

namespace geomtest {

using vorn::mox2::Vec3;

inline bool oracleTriangle(const Vec3& start, const Vec3& dir, const Vec3& a, const Vec3& b, const Vec3& c,
                           float& t)
{
    Vec3 n = (b - a).cross(c - a);
    n.normalize();
    const float d = n.dot(dir);
    if (d >= 0.0f)
        return false;
    t = n.dot(a - start) / d;
    if (t <= 0.0f)
        return false;
    // Inside by the signs of the edge functions in the x-z plane.
    const Vec3 p = start + dir * t;
    auto side = [&](const Vec3& u, const Vec3& v) { return (v.x - u.x) * (p.z - u.z) - (v.z - u.z) * (p.x - u.x); };
    const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    const float eps = 1e-4f;
    return (s0 >= -eps && s1 >= -eps && s2 >= -eps) || (s0 <= eps && s1 <= eps && s2 <= eps);
}

// Nearest hit with 0 < t <= 1; false when the segment meets no triangle.
inline bool oracleRay(const vorn::mox2::geom::IHeightMap& map, const Vec3& start, const Vec3& dir, Vec3& out)
{
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(start.x, start.x + dir.x))));
    const int x1 = std::min(map.getSizeX() - 1, static_cast<int>(std::floor(std::max(start.x, start.x + dir.x))));
    const int z0 = std::max(0, static_cast<int>(std::floor(std::min(start.z, start.z + dir.z))));
    const int z1 = std::min(map.getSizeZ() - 1, static_cast<int>(std::floor(std::max(start.z, start.z + dir.z))));
    float best = 2.0f;
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            auto corner = [&](int i, int j) {
                return Vec3(static_cast<float>(cx + i), static_cast<float>(map.getHeight(cx + i, cz + j)),
                            static_cast<float>(cz + j));
            };
            const Vec3 p00 = corner(0, 0), p01 = corner(0, 1), p10 = corner(1, 0), p11 = corner(1, 1);
            if (p00.y == 0.0f || p01.y == 0.0f || p10.y == 0.0f || p11.y == 0.0f)
                continue;
            float t;
            const bool even = ((cx + cz) & 1) == 0;
            const Vec3* evenTris[2][3] = {{&p00, &p01, &p11}, {&p00, &p11, &p10}};
            const Vec3* oddTris[2][3] = {{&p00, &p01, &p10}, {&p10, &p01, &p11}};
            for (auto& tri : even ? evenTris : oddTris)
                if (oracleTriangle(start, dir, *tri[0], *tri[1], *tri[2], t) && t <= 1.0f && t < best)
                    best = t;
        }
    if (best > 1.0f)
        return false;
    out = start + dir * best;
    return true;
}

} // namespace geomtest
