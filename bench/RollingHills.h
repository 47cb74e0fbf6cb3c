#pragma once
// The ground the geometry benchmarks walk: rolling hills between 200 and
// 1800 samples high, never 0 (no holes), as a raw 16-bit height file, and
// loading such a file through a file manager over memory.

#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/MemoryFileSystem.h"
#include "io/FileManager.h"
#include "io/IoSingletons.h"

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

} // namespace bench
