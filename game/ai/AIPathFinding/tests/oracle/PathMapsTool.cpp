// Drives the cell map and object map files for the Python format check,
// in the working directory:
//   save NAME LEVEL DEPTH XBITS ZBITS   a map with a shared zero tile, a
//                                       shared full tile and a patterned one
//   load NAME LEVEL DEPTH XBITS ZBITS raw|8bit
//                                       loads into a map whose pixel (0, 0)
//                                       is 1; prints "loaded" or "refused",
//                                       then every pixel, row by row
//   object NAME                         saves the object map of a 2 x 2 x 2 box
//   strategic LOCAL NAME BITS           builds the strategic map NAME over the
//                                       levels 0 to 2 of LOCAL's edited level-0
//                                       image and saves it
//   strategic-load NAME BITS            loads NAME into a map whose first
//                                       record's byte 13 is 0xAA; prints
//                                       "loaded" or "refused", then each
//                                       record in hex
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/world/tests/BoxGeometry.h"
#include "game/ai/AIPathFinding/CellMap.h"
#include "game/ai/AIPathFinding/LocalMap.h"
#include "game/ai/AIPathFinding/ObjectMap.h"
#include "game/ai/AIPathFinding/StrategicMap.h"
#include "game/ai/AIPathFinding/Vehicle.h"
#include "game/ai/AIPathFinding/tests/PathFixtures.h"

using namespace vorn::qz::ai;

namespace {

struct Files {
    vorn::mox2::io::IFileSystem* unix = static_cast<vorn::mox2::io::IFileSystem*>(
        vorn::mox2::io::UnixFileSystem::create(vorn::mox2::io::IID_IFileSystem, nullptr));
    vorn::mox2::io::IFileManager* files = static_cast<vorn::mox2::io::IFileManager*>(
        vorn::mox2::io::FileManager::create(vorn::mox2::io::IID_IFileManager, nullptr));
    Files()
    {
        files->setBaseSystem(unix);
        vorn::mox2::io::fileManager = files;
    }
};

void printPixels(const CellMap& map)
{
    for (int j = 0; j < map.imageHeight(); ++j) {
        for (int i = 0; i < map.imageWidth(); ++i)
            std::printf("%s%u", i ? " " : "", map.getPixel(MapPos{i << map.getLevel(), 0, j << map.getLevel()}));
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    Files files;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "object" && argc == 3) {
        MapPos::setSizeInBits(8, 32, 8);
        worldtest::BoxGeometry box(1.0f);
        ObjectMap map(argv[2]);
        const float heights[] = {0.5f};
        map.createAndRender(&box, heights, 1);
        return map.saveRawFile("") && map.save8BitRawFile("") && map.save8BitPow2RawFile("", nullptr) ? 0 : 1;
    }
    if ((command == "strategic" && argc == 5) || (command == "strategic-load" && argc == 4)) {
        const bool build = command == "strategic";
        const int bits = std::atoi(argv[build ? 4 : 3]);
        MapPos::setSizeInBits(bits, 32, bits);
        MapPos::setScale(1, 1, 1);
        LocalMap local(build ? argv[2] : "Unused", nullptr, false, 0.0f, 45.0f, 0, 2, bits, bits);
        Vehicle vehicle(&local, 0, 0);
        StrategicMap map(argv[build ? 3 : 2], &vehicle, bits, bits);
        vehicle.setStrategicMap(&map);
        if (build) {
            if (!local.loadEdited8BitRawFiles(""))
                return 1;
            map.update(MapPos{}, MapPos{});
            return map.save("") ? 0 : 1;
        }
        map.cell(MapPos{}).bytes[13] = 0xAA;
        std::printf("%s\n", map.load("") ? "loaded" : "refused");
        for (int z = 0; z < map.getCellsZ(); ++z)
            for (int x = 0; x < map.getCellsX(); ++x) {
                for (const std::uint8_t b : map.cell(MapPos{x << 6, 0, z << 6}).bytes)
                    std::printf("%02x", b);
                std::printf("\n");
            }
        return 0;
    }
    if (argc < 7)
        return 2;
    const int level = std::atoi(argv[3]);
    const int depth = std::atoi(argv[4]);
    const int xBits = std::atoi(argv[5]);
    const int zBits = std::atoi(argv[6]);
    MapPos::setSizeInBits(xBits, 32, zBits);
    CellMap map(argv[2], level, depth, 6, xBits, zBits);
    map.unPack(MapPos{}, MapPos{});
    if (command == "save") {
        const unsigned mask = (1u << (1u << depth)) - 1u;
        for (int z = 0; z < 64; ++z)
            for (int x = 0; x < 64; ++x) {
                map.setPixel(MapPos{x, 0, z}, static_cast<unsigned>(x * 7 + z * 3) & mask);
                map.setPixel(MapPos{64 + x, 0, z}, mask);
            }
        return map.saveRawFile("") && map.save8BitRawFile("") ? 0 : 1;
    }
    if (command == "load" && argc == 8) {
        map.setPixel(MapPos{0, 0, 0}, 1);
        const bool loaded = std::string(argv[7]) == "raw" ? map.loadRawFile("") : map.load8BitRawFile("");
        std::printf("%s\n", loaded ? "loaded" : "refused");
        printPixels(map);
        return 0;
    }
    return 2;
}
