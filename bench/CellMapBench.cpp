// The path-finding cell map: getPixel at random positions of a 2048 x 2048
// one-bit level-0 map (reads per second), loading that map's ".raw" through
// the file manager, and setBlob with a 5 x 5 brush.
//
// bench-links: AIPathFinding io

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "game/ai/AIPathFinding/CellMap.h"
#include "io/files/FileManager.h"
#include "io/files/UnixFileSystem.h"
#include "io/module/IoSingletons.h"

using namespace vorn::qz::ai;
namespace io = vorn::mox2::io;

namespace {

// A side of the map is 2^11 = 2048 cells, which is why random numbers below are masked with 2047.
// The masks have to change together with this value.
constexpr int kBits = 11;

// Half the tiles blocked in patches, the rest shared: a map's usual mix.
void fill(CellMap& map)
{
    std::mt19937 rng(7);
    // Pixels are set between unPack and pack, so BM_GetPixelRandom reads a map that has been
    // packed again. BM_SetBlob5x5 leaves out the pack and works on the unpacked map.
    map.unPack(MapPos{}, MapPos{});
    for (int i = 0; i < 200000; ++i)
        map.setPixel(MapPos{static_cast<int>(rng() & 2047), 0, static_cast<int>(rng() & 2047)}, 1);
    map.pack(MapPos{}, MapPos{});
}

std::vector<MapPos> randomPositions()
{
    std::mt19937 rng(11);
    // The size is a power of two so that callers can wrap their index with "& 4095". Drawing the
    // positions ahead keeps the generator's cost out of the timed loops.
    std::vector<MapPos> out(4096);
    for (MapPos& p : out)
        p = MapPos{static_cast<int>(rng() & 2047), 0, static_cast<int>(rng() & 2047)};
    return out;
}

void BM_GetPixelRandom(benchmark::State& state)
{
    // This setting is static, so each benchmark makes it before building its map and does not
    // depend on which one ran earlier.
    MapPos::setSizeInBits(kBits, 32, kBits);
    CellMap map("bench", 0, 0, 6, kBits, kBits);
    fill(map);
    const std::vector<MapPos> positions = randomPositions();
    std::size_t i = 0;
    unsigned sum = 0;
    for (auto _ : state) {
        sum += map.getPixel(positions[i++ & 4095]);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["reads/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetPixelRandom);

void BM_LoadRawFile(benchmark::State& state)
{
    MapPos::setSizeInBits(kBits, 32, kBits);
    // The process id in the name keeps two runs at the same time from sharing, and deleting, one
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gamehost-cellmap-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
    auto* files = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
    files->setBaseSystem(unix);
    io::fileManager = files;
    const std::string prefix = dir.string() + "/";
    {
        // The map that writes the file lives only in this block; the loads below go into a second,
        // fresh map.
        CellMap map("bench", 0, 0, 6, kBits, kBits);
        map.unPack(MapPos{}, MapPos{});
        std::mt19937 rng(3);
        for (int i = 0; i < 400000; ++i)
            map.setPixel(MapPos{static_cast<int>(rng() & 2047), 0, static_cast<int>(rng() & 2047)}, 1);
        if (!map.saveRawFile(prefix))
            state.SkipWithError("could not save the map");
    }
    CellMap map("bench", 0, 0, 6, kBits, kBits);
    for (auto _ : state)
        if (!map.loadRawFile(prefix))
            state.SkipWithError("could not load the map");
    // The global pointer is cleared before the manager is released, so it never points at a
    // released object.
    io::fileManager = nullptr;
    files->release();
    unix->release();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadRawFile)->Unit(benchmark::kMillisecond);

void BM_SetBlob5x5(benchmark::State& state)
{
    MapPos::setSizeInBits(kBits, 32, kBits);
    CellMap map("bench", 0, 0, 6, kBits, kBits);
    map.unPack(MapPos{}, MapPos{});
    Brush brush(5, 5);
    // Bits 0, 4, 20 and 24 are the corners of the 5 x 5 square. Leaving them out sets 21 bits, a
    // rounded brush.
    for (unsigned i = 0; i < 25; ++i)
        if (i != 0 && i != 4 && i != 20 && i != 24)
            brush.bits.setBit(i);
    const std::vector<MapPos> positions = randomPositions();
    std::size_t i = 0;
    for (auto _ : state) {
        const MapPos& p = positions[i++ & 4095];
        // The index has already moved on here: position 0 is drawn with value 1, position 1 with
        // value 0. As 4096 is even, a position gets the same value on every pass.
        map.setBlob(p.x, p.z, i & 1, brush);
    }
    benchmark::DoNotOptimize(map.getPixel(MapPos{}));
}
BENCHMARK(BM_SetBlob5x5);

} // namespace
