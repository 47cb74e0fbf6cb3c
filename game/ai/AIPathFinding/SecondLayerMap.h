#pragma once
// The surfaces above the ground of a search map with a second layer
// (bridges, floors, decks): a 4-bit cell map named after the search map
// plus "SecondLevel". The level's files bring it; the server builds none.

#include <memory>
#include <string>

#include "core/math/Vec.h"
#include "game/ai/AIPathFinding/CellMap.h"
#include "game/ai/AIPathFinding/MapTypes.h"

namespace vorn::mox2::geom {
class ITerrain;
}
namespace vorn::mox2::world {
class IObject;
}

namespace vorn::qz::ai {

using mox2::Vec3;

class SecondLayerMap {
public:
    // The raster the wall lines are drawn into, (column z, row x).
    struct MapBuffer {
        int sizeX = 0;
        int sizeZ = 0;
        BitBuffer bits;
        MapBuffer(int x, int z) : sizeX(x), sizeZ(z), bits(static_cast<unsigned>(x) * static_cast<unsigned>(z)) {}
        bool plot(int x, int z)
        {
            if (x >= 0 && z >= 0 && x < sizeX && z < sizeZ)
                bits.setBit(static_cast<unsigned>(z + x * sizeZ));
            return true;
        }
        bool isSet(int x, int z) const { return bits.testBit(static_cast<unsigned>(z + x * sizeZ)); }
    };

    SecondLayerMap(const std::string& name, mox2::geom::ITerrain* terrain, float level1, float level2, float level3,
                   int sizeXBits, int sizeZBits);

    bool loadRawFile(const std::string& dir) { return mMap->loadRawFile(dir); }
    bool saveRawFile(const std::string& dir) { return mMap->saveRawFile(dir); }
    bool load8BitRawFile(const std::string& dir) { return mMap->load8BitRawFile(dir); }
    bool save8BitRawFile(const std::string& dir) { return mMap->save8BitRawFile(dir); }
    // The layer is never rebuilt from the level's objects.
    void update(const Brush&) {}

    // 0 when clear; else 50, 100, 150 or 200 by the three thresholds (a
    // height on a threshold falls into the class above it).
    int level(float heightAboveGround, bool clear) const;
    static void renderLine(int x0, int z0, int x1, int z1, MapBuffer* buffer);
    // The integer box of a triangle's corners, each truncated toward zero.
    static void findBox(const Vec3 (&corners)[3], int& minZ, int& maxZ, int& minX, int& maxX);
    // Rasterises the floors of an object's AI mesh into the map, each cell
    // holding level / 50 (1 to 4: the class fits the 4-bit pixel); walls go
    // into a line buffer made for the call. Nothing in the server calls it.
    void objectClipAndRender(mox2::world::IObject* object, mox2::world::IObject*, const Brush*);

    const std::string& getName() const { return mName; }
    CellMap& map() { return *mMap; }

private:
    // Writes level(...) / 50 into every cell of the triangle's box whose
    // centre samples meet the triangle.
    void rasterise(const Vec3 (&corners)[3], const Vec3& normal, bool clear);

    float mLevel1;
    float mLevel2;
    float mLevel3;
    std::string mName;
    mox2::geom::ITerrain* mTerrain;
    std::unique_ptr<CellMap> mMap;
};

} // namespace vorn::qz::ai
