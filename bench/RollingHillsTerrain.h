#pragma once
// The base terrain the vehicle and bot benchmarks drive over: the rolling
// hills as a patch terrain of the given world size, made once a process.

#include "bench/RollingHills.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/terrain/HeightMap.h"

namespace bench {

inline void startRollingHillsTerrain(float worldSize, int side)
{
    namespace geom = vorn::mox2::geom;
    static bool started = [&] {
        geom::heightMap = new geom::HeightMap();
        auto* level = new geom::PatchTerrainTemplate();
        level->setFile("levels/bench/heightmap");
        level->setWorldSize(worldSize);
        geom::IGeometry* g = nullptr;
        loadFromMemory(rollingHillsFile(side), [&] { g = level->createGeometry(); });
        geom::terrainBase = g ? static_cast<geom::ITerrain*>(g->queryInterface(geom::IID_ITerrain)) : nullptr;
        return true;
    }();
    (void)started;
}

} // namespace bench
