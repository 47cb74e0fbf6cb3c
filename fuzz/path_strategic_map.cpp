// fuzz-links: AIPathFinding io
// The strategic map file from arbitrary bytes (the same bytes serve as its
// info map's file) over a 2 x 2 block map. A refused load must leave the
// records as they were; a loaded map holds no walk marks, and its area
// questions, radius walk and strategic search stay within the map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "MemoryFileSystem.h"
#include "game/ai/AIPathFinding/AStar.h"
#include "game/ai/AIPathFinding/AStarStrategicSearch.h"
#include "game/ai/AIPathFinding/LocalMap.h"
#include "game/ai/AIPathFinding/StrategicMap.h"
#include "game/ai/AIPathFinding/Vehicle.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"

using namespace vorn::qz::ai;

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
    if (size > (1u << 20))
        return 0;
    fs.bytes.assign(reinterpret_cast<const char*>(data), size);
    static LocalMap local("l", nullptr, false, 0.0f, 45.0f, 0, 1, 7, 7);
    static Vehicle vehicle(&local, 0, 0);
    StrategicMap map("s", &vehicle, 7, 7);
    vehicle.setStrategicMap(&map);
    map.cell(MapPos{}).bytes[13] = 0xAA;
    std::vector<std::uint8_t> before(16 * 4);
    for (int i = 0; i < 4; ++i)
        std::memcpy(&before[16 * i], map.cell(MapPos{(i & 1) << 6, 0, (i >> 1) << 6}).bytes, 16);
    // Counts of 2 and 2 and all four records: the records are taken (the
    // info map may still refuse the same bytes); anything else is refused.
    const bool fits = size >= 8 + 16 * 4 && std::memcmp(data, "\2\0\0\0\2\0\0\0", 8) == 0;
    const bool loaded = map.load("");
    if (loaded && !fits)
        std::abort();
    for (int i = 0; i < 4; ++i) {
        const StrategicMap::StrategicCell& c = map.cell(MapPos{(i & 1) << 6, 0, (i >> 1) << 6});
        if (!fits && std::memcmp(c.bytes, &before[16 * i], 16) != 0)
            std::abort();
        if (fits && (c.bytes[12] & 0x0F) != 0)
            std::abort();
    }
    volatile int sum = 0;
    for (int z = 0; z < 128; z += 7)
        for (int x = 0; x < 128; x += 7)
            sum = sum + map.getStrategicCellInfoNo(MapPos{x, 0, z});
    std::vector<MapPos> around;
    map.getStrategicPositionWithInRadius(MapPos{5, 0, 5}, around, 500.0f);
    for (const MapPos& p : around)
        if (!map.hasCell(p.x, p.z))
            std::abort();
    AStarStrategicSearch search;
    search.init(&vehicle, MapPos{5, 0, 5}, MapPos{120, 1, 120}, 0.0f, MapPos{}, MapPos{});
    static AStar engine;
    if (engine.search(&search)) {
        MapPos path[64];
        const int n = engine.makePath(path, 64, nullptr);
        for (int i = 0; i < n; ++i)
            if (!map.hasCell(path[i].x, path[i].z))
                std::abort();
    }
    return 0;
}
