// The cell walk of the grid collision mesh: every cell the x-z projection of
// a segment touches, in the order the segment reaches them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorn::mox2::geom {

namespace gridwalk {

// A line passing this close to a cell corner (in cells) visits both cells
// beside the corner, so rounding cannot make it skip the one it grazes.
constexpr double kCornerTolerance = 1e-6;

// Shrinks [t0, t1] to where p + t d lies in [0, limit].
inline bool clipAxis(double p, double d, double limit, double& t0, double& t1)
{
    if (d == 0.0)
        return p >= 0.0 && p <= limit;
    double enter = -p / d, leave = (limit - p) / d;
    if (enter > leave)
        std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    return t0 <= t1;
}

// Cell of a coordinate, clamped to -1..size: cells outside are skipped.
inline int cellOf(double v, int size)
{
    const double f = std::floor(v);
    return f < -1.0 ? -1 : f > size ? size : static_cast<int>(f);
}

} // namespace gridwalk

template <typename Visit>
bool walkSegmentCells(double ax, double az, double bx, double bz, double limitX, double limitZ, int size,
                      Visit&& visit)
{
    using namespace gridwalk;
    if (!std::isfinite(ax) || !std::isfinite(az) || !std::isfinite(bx) || !std::isfinite(bz) ||
        !std::isfinite(limitX) || !std::isfinite(limitZ) || size <= 0)
        return false;
    limitX = std::min(limitX, static_cast<double>(size));
    limitZ = std::min(limitZ, static_cast<double>(size));
    const double dx = bx - ax, dz = bz - az;
    double t0 = 0.0, t1 = 1.0;
    if (!clipAxis(ax, dx, limitX, t0, t1) || !clipAxis(az, dz, limitZ, t0, t1))
        return false;

    int x = cellOf(ax + t0 * dx, size), z = cellOf(az + t0 * dz, size);
    const int endX = cellOf(ax + t1 * dx, size), endZ = cellOf(az + t1 * dz, size);
    const int stepX = dx < 0.0 ? -1 : 1, stepZ = dz < 0.0 ? -1 : 1;
    // Segment parameter at which the line leaves the current cell along
    // each axis, and the parameter length of one cell.
    const double deltaX = dx != 0.0 ? 1.0 / std::fabs(dx) : 0.0;
    const double deltaZ = dz != 0.0 ? 1.0 / std::fabs(dz) : 0.0;
    double nextX = dx != 0.0 ? (x + (stepX > 0 ? 1 : 0) - ax) / dx : INFINITY;
    double nextZ = dz != 0.0 ? (z + (stepZ > 0 ? 1 : 0) - az) / dz : INFINITY;
    const double span = std::max(std::fabs(dx), std::fabs(dz));
    // Where a corner is passed, the cell of the longer axis' step comes
    // first, that of z when both are equal.
    const bool xFirst = std::fabs(dx) > std::fabs(dz);

    if (visit(x, z))
        return true;
    // Each step moves one axis one cell towards the last cell, so the walk
    // ends there after exactly this many steps whatever the rounding.
    int remaining = std::abs(endX - x) + std::abs(endZ - z);
    while (remaining > 0) {
        const bool canX = x != endX, canZ = z != endZ;
        if (canX && canZ && std::fabs(nextX - nextZ) * span <= kCornerTolerance) {
            if (xFirst ? (visit(x + stepX, z) || visit(x, z + stepZ))
                       : (visit(x, z + stepZ) || visit(x + stepX, z)))
                return true;
            x += stepX, z += stepZ;
            nextX += deltaX, nextZ += deltaZ;
            remaining -= 2;
        } else if (canX && (!canZ || nextX < nextZ)) {
            x += stepX;
            nextX += deltaX;
            --remaining;
        } else {
            z += stepZ;
            nextZ += deltaZ;
            --remaining;
        }
        if (visit(x, z))
            return true;
    }
    return false;
}

} // namespace vorn::mox2::geom
