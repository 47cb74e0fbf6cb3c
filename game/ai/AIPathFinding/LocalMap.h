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

    // Rebuilds every level of the whole map; the positions and the unnamed
    // integer do not limit or change it. heights are the cut heights of the
    // collision meshes above each mesh's box bottom; structurePass defers
    // structures (and keeps obstacles) to a brushless pass that opens their
    // portals.
    void update(const MapPos& from, const MapPos& to, const Brush& brush, const std::list<Vec2>& spawnPoints,
                float* heights, int heightCount, int, unsigned flags, bool structurePass);
    // A 1 x 1 brush, no spawn points, heights {0.4, 1.5}, flags 15.
    void update(const MapPos& from, const MapPos& to);

    // Into the object buffer (present during update only).
    void renderLine(const Vec3& a, const Vec3& b, const Brush* brush, bool set);
    void objectClipAndRender(mox2::world::IObject* object, mox2::world::IObject* root, float* heights,
                             int heightCount, const Brush* brush, bool, int);
    void floodLevelZeroMap(const std::list<Vec2>& seeds);
    // Clears the x-z footprint of the object's collision faces on level 0.
    void objectLandscapeRemoval(mox2::world::IObject* object);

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
    CellMap* getLevelMap(int level) const
    {
        if (level < 0 || static_cast<unsigned>(level) > mMaxLevel)
            return nullptr;
        return mLevels[static_cast<std::size_t>(level)].get();
    }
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
    void terrainPass(const Brush& brush, int damagingMaterial);
    bool positionFails(float x, float z, int damagingMaterial) const;
    void objectPass(const Brush& brush, float* heights, int heightCount, bool structurePass);
    void samplingPass();
    void convexPass();
    // Whether the object's template name may become an image file name;
    // the first refusal of an update is reported once.
    bool imageNameAllowed(const std::string& templateName);

    bool mImageNameWarned = false;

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

// The geometry and raster helpers of the build, in the map's local terms.
namespace localmap {

// normal . p + d = 0 on the plane; normal = (v2 - v0) x (v1 - v0), unit
// (left as it is when already unit, zero when degenerate).
struct Triangle {
    Vec3 v[3];
    Vec3 normal;
    float d = 0.0f;
    Triangle() = default;
    Triangle(const Vec3& a, const Vec3& b, const Vec3& c);
};

// The object (when addSelf) and all its descendants, depth first; of a
// level-of-detail child only its highest level.
void getAllChilds(mox2::world::IObject* object, std::list<mox2::world::IObject*>& out, bool addSelf);
float vertexLineSide(const Vec3& s, const Vec3& t, const Vec3& p);
// Graham scan in x-z: the hull from the last point to the pivot (smallest
// z, larger x on ties); empty when no point lies apart from the pivot.
void calculateConvexHullXZ(std::list<Vec3>& points);
bool clipLineToPlane(const Vec3& a, const Vec3& b, float h, Vec3& out);
// The segment where the plane y = h cuts the face; false unless two edges
// cross it (a face lying in the plane gives none).
bool clipFaceToPlane(const Vec3& v0, const Vec3& v1, const Vec3& v2, float h, Vec3& out0, Vec3& out1);
bool lineIntersection(const Triangle& triangle, const Vec3& p, const Vec3& d, float& t0, float& t1);
// The segment two triangles share.
bool clipFaceToFace(const Triangle& a, const Triangle& b, Vec3& p0, Vec3& p1);
void drawFilledTriangle(const Vec3& a, const Vec3& b, const Vec3& c, CellMap* map, unsigned value);
void scanLine(int x0, int x1, int row, CellMap* map, unsigned value);
// 4-neighbour flood over the zero cells of map from (x, z); answers the
// cells it marked, adds them to counter, and marks them in visited (one of
// its own when null).
unsigned flooder(int x, int z, int width, int height, const CellMap& map, unsigned& counter, BitBuffer* visited);

} // namespace localmap

} // namespace vorn::qz::ai
