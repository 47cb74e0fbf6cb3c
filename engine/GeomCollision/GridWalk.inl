// The supercover cell walk of the grid collision mesh: every cell the line
// between two cell centres touches, with both side cells where it passes
// exactly through a corner.
#pragma once

#include <cstdlib>

namespace vorn::mox2::geom {

template <typename Visit>
bool walkCells(int x0, int z0, int x1, int z1, Visit&& visit)
{
    if (visit(x0, z0))
        return true;
    const long long dx = static_cast<long long>(x1) - x0;
    const long long dz = static_cast<long long>(z1) - z0;
    const bool zMajor = std::llabs(dz) >= std::llabs(dx);
    const long long major = zMajor ? std::llabs(dz) : std::llabs(dx);
    const long long minor = zMajor ? std::llabs(dx) : std::llabs(dz);
    const int majorStep = (zMajor ? dz : dx) < 0 ? -1 : 1;
    const int minorStep = (zMajor ? dx : dz) < 0 ? -1 : 1;
    int a = zMajor ? z0 : x0; // major coordinate
    int b = zMajor ? x0 : z0; // minor coordinate
    auto cell = [&](int majorCoord, int minorCoord) {
        return zMajor ? visit(minorCoord, majorCoord) : visit(majorCoord, minorCoord);
    };
    long long error = major;
    for (long long i = 0; i < major; ++i) {
        const int oldA = a, oldB = b;
        a += majorStep;
        const long long prev = error;
        error += 2 * minor;
        if (error > 2 * major) {
            b += minorStep;
            error -= 2 * major;
            const long long sum = prev + error;
            if (sum < 2 * major) {
                if (cell(a, oldB))
                    return true;
            } else if (sum > 2 * major) {
                if (cell(oldA, b))
                    return true;
            } else {
                if (cell(a, oldB) || cell(oldA, b))
                    return true;
            }
        }
        if (cell(a, b))
            return true;
    }
    return false;
}

} // namespace vorn::mox2::geom
