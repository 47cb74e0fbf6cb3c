#pragma once
// The ground the geometry benchmarks walk: rolling hills between 200 and
// 1800 samples high, never 0 (no holes), as a raw 16-bit height file,
// loading such a file through a file manager over memory, and the rays cast
// across it.

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "core/math/Vec.h"
#include "fuzz/MemoryFileSystem.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"

namespace bench {

inline std::string rollingHillsFile(int side)
{
    std::string bytes;
    bytes.reserve(2u * static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const double h = 1000.0 + 600.0 * std::sin(x / 53.0) * std::cos(z / 71.0) +
                             200.0 * std::sin((x + 2 * z) / 17.0);
            const auto s = static_cast<std::uint16_t>(h);
            bytes.push_back(static_cast<char>(s & 0xFF));
            bytes.push_back(static_cast<char>(s >> 8));
        }
    return bytes;
}

// Runs load() while every file opened through the file manager holds bytes.
template <class Load>
void loadFromMemory(const std::string& bytes, Load load)
{
    fuzzing::MemoryFileSystem fs;
    fs.bytes = bytes;
    auto* files = new vorn::mox2::io::FileManager();
    files->setBaseSystem(&fs);
    vorn::mox2::io::fileManager = files;
    load();
    vorn::mox2::io::fileManager = nullptr;
    files->release();
}

// A ray across a square ground from near one edge.
struct CrossingLayout {
    float size;   // the ground's side
    float margin; // how near its edges a ray may end
    float edge;   // how far in from the edge a ray starts
    float height; // where it starts
    float length; // how far it moves across
    float drop;   // how far it moves up (negative: down)
};

// The start and movement of a ray along x or z, `across` along the other
// axis and drifting `drift` sideways; on an axis where it would end outside
// the margin it moves the other way.
inline std::pair<vorn::mox2::Vec3, vorn::mox2::Vec3> crossingRay(const CrossingLayout& at, bool alongX, float across,
                                                                 float drift)
{
    using vorn::mox2::Vec3;
    const Vec3 start = alongX ? Vec3(at.edge, at.height, across) : Vec3(across, at.height, at.edge);
    Vec3 movement = alongX ? Vec3(at.length, at.drop, drift) : Vec3(drift, at.drop, at.length);
    if (start.x + movement.x > at.size - at.margin || start.x + movement.x < at.margin)
        movement.x = -movement.x;
    if (start.z + movement.z > at.size - at.margin || start.z + movement.z < at.margin)
        movement.z = -movement.z;
    return {start, movement};
}

} // namespace bench
