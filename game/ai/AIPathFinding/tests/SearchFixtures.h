#pragma once
// A vehicle over a hand-filled level pyramid: level 0 is drawn cell by
// cell, the coarser levels are built from it, and the strategic map is
// made over the vehicle on demand.

#include <memory>
#include <string>

#include "game/ai/AIPathFinding/CellMap.h"
#include "game/ai/AIPathFinding/LocalMap.h"
#include "game/ai/AIPathFinding/StrategicMap.h"
#include "game/ai/AIPathFinding/Vehicle.h"
#include "game/ai/AIPathFinding/tests/PathFixtures.h"

namespace pathtest {

struct Pyramid {
    GridScope grid;
    qz::ai::LocalMap map;
    qz::ai::Vehicle vehicle;
    std::unique_ptr<qz::ai::StrategicMap> strategic;

    explicit Pyramid(int bits = 8, unsigned minLevel = 0, unsigned maxLevel = 2, const std::string& name = "Test")
        : grid(bits, bits), map(name, nullptr, false, 0.0f, 45.0f, 0, maxLevel, bits, bits),
          vehicle(&map, 0, static_cast<int>(minLevel))
    {
        map.getLevelMap(0)->unPack(qz::ai::MapPos{}, qz::ai::MapPos{});
        build();
    }
    // Cells x0 <= x < x1, z0 <= z < z1 of level 0.
    void fill(int x0, int z0, int x1, int z1, unsigned value = 1)
    {
        for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x)
                map.getLevelMap(0)->setPixel(qz::ai::MapPos{x, 0, z}, value);
    }
    void build()
    {
        for (int level = 1; level <= static_cast<int>(map.getMaxLevel()); ++level)
            map.createLODAIMap(level);
    }
    qz::ai::StrategicMap& makeStrategic(const std::string& name = "Strategic")
    {
        strategic = std::make_unique<qz::ai::StrategicMap>(name, &vehicle, qz::ai::MapPos::mSizeXInBits,
                                                           qz::ai::MapPos::mSizeZInBits);
        vehicle.setStrategicMap(strategic.get());
        return *strategic;
    }
};

} // namespace pathtest
