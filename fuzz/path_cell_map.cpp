// fuzz-links: AIPathFinding io
// Path-finding map files from arbitrary bytes: the first byte picks the
// loader (0 ".raw" of a one-bit map, 1 ".raw" of a two-bit map, 2 its
// "8Bit.raw", 3 an object map ".raw", 4 an object ".raw" read again as its "8Bit.raw"), the rest is
// the file. A refused load must leave the map exactly as it was, and a map
// that loaded must answer every pixel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MemoryFileSystem.h"
#include "game/ai/AIPathFinding/CellMap.h"
#include "game/ai/AIPathFinding/ObjectMap.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"

using namespace vorn::qz::ai;

namespace {

std::vector<unsigned> pixels(const CellMap& map)
{
    std::vector<unsigned> out;
    for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x)
            out.push_back(map.getPixel(MapPos{x, 0, z}));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzzing::MemoryFileSystem fs;
    static vorn::mox2::io::FileManager* files = [] {
        auto* manager = new vorn::mox2::io::FileManager();
        manager->setBaseSystem(&fs);
        vorn::mox2::io::fileManager = manager;
        MapPos::setSizeInBits(7, 32, 7);
        return manager;
    }();
    (void)files;
    if (size < 1 || size > (1u << 20))
        return 0;
    fs.bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int kind = data[0] % 5;
    if (kind <= 2) {
        CellMap map("m", 0, kind == 0 ? 0 : 1, 6, 7, 7);
        map.unPack(MapPos{}, MapPos{64, 0, 64});
        map.setPixel(MapPos{3, 0, 5}, 1);
        const std::vector<unsigned> before = pixels(map);
        const bool loaded = kind == 2 ? map.load8BitRawFile("") : map.loadRawFile("");
        const std::vector<unsigned> after = pixels(map);
        if (!loaded && after != before)
            std::abort();
        map.pack(MapPos{}, MapPos{});
        if (pixels(map) != after)
            std::abort();
        return 0;
    }
    ObjectMap map("o");
    const bool loaded = map.loadRawFile("");
    if (!loaded && map.hasImage())
        std::abort();
    if (kind == 4 && loaded) {
        // The same bytes again as the bare image of the size just read.
        const bool again = map.load8BitRawFile("");
        (void)again;
    }
    volatile unsigned sum = 0;
    for (int z = 0; z < map.getDepth(); ++z)
        for (int x = 0; x < map.getWidth(); ++x)
            sum = sum + map.cell(x, z);
    return 0;
}
