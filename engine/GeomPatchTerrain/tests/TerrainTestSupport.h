#pragma once
// The terrain tests run with the geometry, base, file and terrain classes
// registered, a file manager over the temporary folder (and any flat archive
// a test mounts), a height map of their own in the "HeightMap" slot and no
// base terrain at the start. Height and material files are written here from
// their formats: rows of increasing z, samples of increasing x, 16-bit
// samples little-endian, material bytes one per texel.

#include <cstdint>
#include <functional>
#include <string>

#include "core/memory/CompressedMap.h"
#include "core/tests/TempDir.h"
#include "engine/GeomPatchTerrain/PatchTerrain.h"
#include "engine/GeomPatchTerrain/PatchTerrainModule.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/geometry/terrain/HeightMap.h"
#include "engine/geometry/tests/GeometryTestSupport.h"
#include "io/files/File.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

namespace terraintest {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

inline std::string raw16(int side, const std::function<std::uint16_t(int x, int z)>& sample)
{
    std::string out;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const std::uint16_t s = sample(x, z);
            out.push_back(static_cast<char>(s & 0xFF));
            out.push_back(static_cast<char>(s >> 8));
        }
    return out;
}

inline std::string raw8(int side, const std::function<std::uint8_t(int x, int z)>& value)
{
    std::string out;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            out.push_back(static_cast<char>(value(x, z)));
    return out;
}

inline void registerTerrainModule()
{
    static const bool done = [] {
        geomtest::registerGeometryClasses();
        geomtest::registerPoolClass();
        auto* module = new PatchTerrainModule();
        classManager->registerServer(module);
        module->init();
        return true;
    }();
    (void)done;
}

// Empties the base-terrain slot, releasing what it holds.
inline void dropBaseTerrain()
{
    if (ITerrain* t = terrainBase) {
        terrainBase = nullptr;
        t->release();
    }
}

struct TerrainFixture {
    TempDir dir;
    io::IFileSystem* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
    io::IArchiveHandler* handler =
        static_cast<io::IArchiveHandler*>(io::FlatArchiveHandler::create(io::IID_IArchiveHandler, nullptr));
    io::IFileManager* files = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
    io::IFileManager* previousFiles = io::fileManager;
    IHeightMap* previousMap = heightMap;
    HeightMap* map = new HeightMap();

    TerrainFixture()
    {
        registerTerrainModule();
        files->setBaseSystem(unix);
        files->addArchiveHandler(handler);
        io::fileManager = files;
        setCellMapFileOpener(&io::openCellMapFile);
        heightMap = map;
        dropBaseTerrain();
    }
    ~TerrainFixture()
    {
        dropBaseTerrain();
        heightMap = previousMap;
        map->release();
        setCellMapFileOpener(nullptr);
        io::fileManager = previousFiles;
        files->release();
        handler->release();
        unix->release();
    }
    TerrainFixture(const TerrainFixture&) = delete;
    TerrainFixture& operator=(const TerrainFixture&) = delete;

    // A small level: side x side samples of value sample(x, z) in
    // "maps/hm.raw", one world unit of height per sample step (yScale 256).
    static PatchTerrainTemplate* smallTemplate(int side, float worldSize,
                                               const std::function<std::uint16_t(int, int)>& sample)
    {
        TempDir::put("maps/hm.raw", raw16(side, sample));
        auto* t = new PatchTerrainTemplate();
        t->setName("t");
        t->setFile("maps/hm");
        t->setWorldSize(worldSize);
        t->setYScale(256.0f);
        t->setCellSize(16);
        t->setMaterialSize(16);
        t->setWaterCellSize(static_cast<int>(worldSize) / 4);
        return t;
    }

    // The terrain of t, the caller's reference dropped: the base-terrain
    // slot keeps it.
    static PatchTerrain* build(PatchTerrainTemplate* t)
    {
        IGeometry* g = t->createGeometry();
        if (!g)
            return nullptr;
        auto* terrain = static_cast<PatchTerrain*>(static_cast<ITerrain*>(g->queryInterface(IID_ITerrain)));
        g->release();
        return terrain;
    }
};

} // namespace terraintest
