#pragma once
// A 1024 x 1024 level for the path-finding benchmarks: rolling hills of one
// height sample per map unit (5 to 45 units high, steeper than 30 degrees in
// places, water in the lowest valleys), the AI's map grid of the same size,
// and 200 boxes of 1 to 6 units in the world's object grid. Made once per
// program; a terrain double forwards to the level terrain and counts the
// queries.

#include <random>

#include "bench/RollingHills.h"
#include "engine/GeomPatchTerrain/PatchTerrain.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/terrain/HeightMap.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/tests/BoxGeometry.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AIBase/AITypes.h"

namespace bench {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;
using vorn::qz::ai::MapPos;

inline constexpr int kBits = 10;
inline constexpr int kSide = 1 << kBits;
inline constexpr int kBoxes = 200;

struct HillsLevel {
    HeightMap* map = new HeightMap();
    PatchTerrainTemplate* level = new PatchTerrainTemplate();
    PatchTerrain* terrain = nullptr;
    // Forwards to the level terrain and counts the queries; made after the
    // level terrain, whose creation replaces the scene's terrain.
    worldtest::FakeTerrain* counted = nullptr;
    long long queries = 0;
    world::ObjectManager* manager = new world::ObjectManager();

    HillsLevel()
    {
        heightMap = map;
        level->setFile("levels/bench/heightmap");
        level->setWorldSize(static_cast<float>(kSide));
        level->setDrawWaterBelowTerrain(true);
        // Hills 5 to 45 units high, steeper than 30 degrees in places, with
        // water in the lowest valleys.
        level->setYScale(6.4f);
        level->setWaterLevel(8.0f);
        IGeometry* g = nullptr;
        bench::loadFromMemory(bench::rollingHillsFile(kSide), [&] { g = level->createGeometry(); });
        terrain = g ? static_cast<PatchTerrain*>(static_cast<ITerrain*>(g->queryInterface(IID_ITerrain))) : nullptr;
        counted = new worldtest::FakeTerrain();
        counted->heightAt = [this](float x, float z) { return ++queries, terrain->getHeight(x, z); };
        counted->slopeAt = [this](float x, float z) { return ++queries, terrain->getSlope(x, z); };
        counted->waterAt = [this](float x, float z) { return ++queries, terrain->getWaterLevel(x, z, 100.0f); };
        counted->materialAt = [this](float x, float z) { return ++queries, terrain->getMaterial(x, z); };

        MapPos::setSizeInBits(kBits, 32, kBits);
        MapPos::setScale(1, 1, 1);
        world::objectManager = manager;
        std::mt19937 random(11);
        std::uniform_real_distribution<float> at(16.0f, kSide - 16.0f), size(1.0f, 6.0f);
        for (int i = 0; i < kBoxes; ++i) {
            auto* object = new world::Object();
            object->init();
            object->m_id = static_cast<std::uint32_t>(i + 1);
            auto* geometry = new worldtest::BoxGeometry(size(random));
            object->setComponent(IID_IGeometry, geometry);
            geometry->release();
            object->m_flags |= world::OF_HAS_COLLISION;
            const float x = at(random), z = at(random);
            object->setAbsolutePosition(Vec3(x, terrain ? terrain->getHeight(x, z) : 0.0f, z));
            manager->addObjectToGrid(object);
        }
    }
};

inline HillsLevel& hillsLevel()
{
    static HillsLevel s;
    return s;
}

} // namespace bench
