#pragma once
// One search type's view of its maps: the local map's levels from the
// type's minimum level up, the strategic map built over them and the cost
// of each level. Every search reads the maps through it. A vehicle is a
// Task only by descent and is never scheduled; it holds one idle object of
// each task kind.

#include <cstdint>
#include <vector>

#include "game/ai/AIPathFinding/CellMap.h"
#include "game/ai/AIPathFinding/SearchTasks.h"

namespace vorn::qz::ai {

class CellMap;
class LocalMap;
class StrategicMap;

class Vehicle : public Task {
public:
    Vehicle(LocalMap* localMap, int id, int minLevel);

    CellMap* getMinLevelMap() const;
    CellMap* getLevelMap(int level) const;
    // costs[i] into entry i for every i below both sizes.
    void setLocalLevelCost(const std::vector<unsigned>& costs);
    // What the vehicle's map was built for: maximum slope (radians), water
    // depth and the size of a pixel at its minimum level; zeros without a
    // local map.
    virtual void getParameters(float& maxSlope, float& waterDepth, float& pixelSize) const;
    unsigned getLevelCost(int level) const { return mLevelCosts[static_cast<std::size_t>(level)]; }

    LocalMap* getLocalMap() const { return mLocalMap; }
    StrategicMap* getStrategicMap() const { return mStrategicMap; }
    void setStrategicMap(StrategicMap* map) { mStrategicMap = map; }
    int getId() const { return mId; }
    int getMinLevel() const { return mMinLevel; }
    int getMaxLevel() const { return mMaxLevel; }

    LocalMap* mLocalMap;
    StrategicMap* mStrategicMap = nullptr;
    // Entry k starts as maximum level - k: level 0 costs most.
    std::vector<unsigned> mLevelCosts;
    int mId;
    int mMinLevel;
    int mMaxLevel;

    // What the kept map answers below depend on: the cell maps' edit count,
    // the vehicle's map and levels, and the grid.
    struct MapsKey {
        std::uint64_t edits = ~0ull;
        const LocalMap* local = nullptr;
        int minLevel = 0, maxLevel = -1;
        int maskX = 0, maskZ = 0;
        bool operator==(const MapsKey&) const = default;
    };
    // The blocked bits of the vehicle's levels as the local search's
    // neighbour walk last took them, kept while no cell map changed and the
    // vehicle's map, levels and the grid are the same: every search of the
    // vehicle finds them made.
    struct LevelCache {
        MapsKey key;
        // Every level the walk can reach is cached and covers the grid.
        bool covered = false;
        CellMap::Blocked blocked[16] = {};
    };
    mutable LevelCache mLevelCache;

    // The last search boxes asked of the vehicle, by position, kept under
    // the same terms as the blocked bits: a box is the same while no map
    // changed. A bot standing or walking slowly asks the same cell often.
    struct BoxCache {
        struct Entry {
            int x = 0, z = 0;
            // Whether the box was written, and the answer.
            bool written = false, found = false;
            MapPos min, max;
        };
        MapsKey key;
        unsigned used = 0, next = 0;
        Entry entries[16];
    };
    mutable BoxCache mBoxCache;

    TaskAStarLocalSearch mLocalSearchTask;
    TaskAStarStrategicSearch mStrategicSearchTask;
    TaskPlayerMapSearch mPlayerMapSearchTask;
    TaskStrategicPlayerMapSearch mStrategicPlayerMapSearchTask;
    TaskGetStrategicCellInfoNo mGetStrategicCellInfoNoTask;
    TaskStrategicSearch mStrategicSearchStagesTask;
};

} // namespace vorn::qz::ai
