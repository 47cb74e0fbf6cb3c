#pragma once
// The blocking map of one search map type: a pyramid of one-bit cell maps,
// one per level of detail, where a set pixel cannot be entered. A level-i
// pixel covers 2^i x 2^i map units and is set when any of the four level
// i-1 pixels it covers is set, so searches plan coarse and refine fine.
// Built once by update from the terrain and the world's objects (their
// collision meshes cut at given heights), flooded from the spawn points;
// saved and loaded as files otherwise. Main thread only.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIPathFinding/CellMap.h"
#include "game/ai/AIPathFinding/MapTypes.h"

namespace vorn::mox2::geom {
class ITerrain;
}
namespace vorn::mox2::world {
class IObject;
class IObjectTemplate;
} // namespace vorn::mox2::world

namespace vorn::qz::ai {

using mox2::Vec2;
using mox2::Vec3;

class LocalMap {
public:
    // Build switches of update.
    enum Flags : unsigned {
        FlagLandscape = 1,
        FlagFlooding = 2,
        FlagObjects = 4,
        FlagTriangleRemoval = 8,
        FlagObjectLocal = 16,
    };

    // One bit per map unit: object outlines are drawn here first and copied
    // into level 0 once.
    struct MapBuffer {
        std::int32_t width = 0;
        std::int32_t height = 0;
        BitBuffer bits;

        MapBuffer(int w, int h)
            : width(w), height(h), bits(static_cast<unsigned>(w) * static_cast<unsigned>(h))
        {
        }
        bool isSet(int x, int z) const { return bits.testBit(static_cast<unsigned>(x + z * width)); }
        void set(int x, int z, bool set);
        // The brush's cell (0, 0) lands on (x - width / 2, z - height / 2);
        // cells outside the buffer are skipped.
        void paintBrush(int x, int z, const Brush& brush, bool set);
    };

    // The Bresenham target of renderLine.
    struct MapRenderer {
        MapBuffer* buffer = nullptr;
        const Brush* brush = nullptr;
        bool set = true;
        bool plot(int x, int z);
    };

    // The objects rendered during one update, for the walkable-top pass.
    struct SamplingObjectBuffer {
        std::list<mox2::world::IObject*> objects;
    };

    // Per template its objects and outline points in template space. The
    // build never fills it; the convex pass serves whoever does.
    struct ConvexObjectRepBuffer {
        std::map<const mox2::world::IObjectTemplate*,
                 std::pair<std::list<mox2::world::IObject*>, std::list<Vec3>>>
            entries;
    };

    LocalMap(const std::string& name, mox2::geom::ITerrain* terrain, bool waterMap, float waterDepth,
             float maxSlopeDegrees, unsigned minLevel, unsigned maxLevel, int sizeXBits, int sizeZBits);
    ~LocalMap();
    LocalMap(const LocalMap&) = delete;
    LocalMap& operator=(const LocalMap&) = delete;

    // Each level from the minimum to the maximum in turn; false at the first
    // level that fails.
    bool loadRawFile(const std::string& dir);
    bool saveRawFile(const std::string& dir);
    bool save8BitRawFile(const std::string& dir);
    bool load8BitRawFile(const std::string& dir);
    // Level 0's edited "8Bit.raw", then every coarser level rebuilt from it.
    // False without a level 0 or at the first failure.
    bool loadEdited8BitRawFiles(const std::string& dir);
    // Rebuilds level k from level k - 1; false when either is missing.
    bool createLODAIMap(int level);

    // Null below the minimum level (outside update) and outside 0..maximum.
    CellMap* getLevelMap(int level) const;
    CellMap* getMinLevelMap() const { return getLevelMap(static_cast<int>(mMinLevel)); }
    static int getLevelPixelSize(int level) { return 1 << level; }
    int getMinLevelPixelSize() const { return 1 << mMinLevel; }

    const std::string& getName() const { return mName; }
    unsigned getMinLevel() const { return mMinLevel; }
    unsigned getMaxLevel() const { return mMaxLevel; }
    bool isWaterMap() const { return mWaterMap; }
    bool isBusy() const { return mBusy; }
    // Radians.
    float getMaxSlope() const { return mMaxSlope; }
    void setMaxSlope(float radians) { mMaxSlope = radians; }
    float getWaterDepth() const { return mWaterDepth; }
    void setWaterDepth(float depth) { mWaterDepth = depth; }
    unsigned getFlags() const { return mFlags; }

private:
    // Level k from level k - 1, both present; k's pixels must be unpacked.
    void buildLevelFromBelow(int level);

    bool mBusy = false;
    std::uint32_t mFlags = 7;
    std::string mName;
    std::uint32_t mGridBitsX;
    std::uint32_t mGridBitsZ;
    bool mWaterMap;
    float mWaterDepth;
    float mMaxSlope; // radians
    std::uint32_t mMinLevel;
    std::uint32_t mMaxLevel;
    mox2::geom::ITerrain* mTerrain;
    MapBuffer* mObjectBuffer = nullptr;
    ConvexObjectRepBuffer* mConvexBuffer = nullptr;
    SamplingObjectBuffer* mSamplingBuffer = nullptr;
    std::vector<std::unique_ptr<CellMap>> mLevels;
};

} // namespace vorn::qz::ai
