#pragma once
// The level terrain: a square height field over the shared height map, with
// a 4-bit material map and two water surfaces. Once initialised it is the
// geometry module's base terrain, through which physics, soldiers,
// vehicles, projectiles, spawning and the AI ask for heights, normals,
// slopes, materials and water levels many times a frame: every query reads
// at most three height samples, allocates nothing and takes no lock.
//
// Height-map sample (i, j) lies at world (i xzScale, j xzScale); a sample s
// stands for the height s heightUnit, and 0 for "no ground".

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/math/BoundingBox.h"
#include "core/memory/CompressedMap.h"
#include "engine/GeomPatchTerrain/IGroundStamp.h"
#include "engine/GeomPatchTerrain/PatchCell.h"
#include "engine/GeomPatchTerrain/WaterPatch.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/ITerrain.h"

namespace vorn::mox2::geom {

class PatchTerrainTemplate;

namespace patch_terrain {
// n & (n - 1) == 0; 0 passes.
inline bool isPowerOf2(unsigned int n)
{
    return (n & (n - 1)) == 0;
}
// Bit length: 0 for 0, 1 for 1, 6 for 32.
int countBitsUsed(unsigned int n);
} // namespace patch_terrain

// Moller-Trumbore with edges v1 - v0 and v2 - v0; t may be negative.
bool intersect(const Vec3& v0, const Vec3& v1, const Vec3& v2, const Vec3& origin, const Vec3& direction,
               float& t, float& u, float& v);

class PatchTerrain : public ITerrain, public IGeometry, public IVectorCollider, public IGroundStamp {
public:
    // Counts its template: the terrain reads it at every query.
    explicit PatchTerrain(PatchTerrainTemplate* terrainTemplate);
    ~PatchTerrain() override;
    PatchTerrain(const PatchTerrain&) = delete;
    PatchTerrain& operator=(const PatchTerrain&) = delete;

    // Loads the height map and material map, builds cells and water and
    // installs the terrain as the base terrain. False leaves the null
    // terrain installed: no height map, a load that fails, a map side that
    // is not a power of two, (int)(worldSize / 256) not a power of two, a
    // world size below the map side, a cell size that is not a multiple of
    // 16 up to 96 dividing the map side, a material size that is not a power
    // of two from 1 to 16384 and at most the world size, or a water cell
    // size of 0 or less (or more than 1024 water cells a side).
    bool init();
    // Puts the null terrain in place and frees the grid and material map.
    void clear();

    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    // ITerrain
    float getSizeX() const override { return static_cast<float>(m_worldSize); }
    float getSizeZ() const override { return static_cast<float>(m_worldSize); }
    void setDebugRLEenabled(bool enabled) override { m_debugRLEenabled = enabled; }
    bool getDebugRLEenabled() override { return m_debugRLEenabled; }
    void setShadowAmbient(const Vec3& ambient) override { m_shadowAmbient = ambient; }
    const Vec3& getShadowAmbient() override { return m_shadowAmbient; }
    void setShadowBorderFadeTime(float time) override { m_shadowBorderFadeTime = time < 0.001f ? 0.001f : time; }
    float getShadowBorderFadeTime() override { return m_shadowBorderFadeTime; }
    void setShadowSamplingCullY(float y) override { m_shadowSamplingCullY = y; }
    float getShadowSamplingCullY() override { return m_shadowSamplingCullY; }
    WaterPatch* getWaterPatches() override { return &m_water; }
    WaterPatch* getWaterBelowPatches() override { return &m_waterBelow; }
    void setShadowStaticObjectsCullBox(Vec3& box) override { m_shadowStaticObjectsCullBox = box; }
    const Vec3& getShadowStaticObjectsCullBox() override { return m_shadowStaticObjectsCullBox; }
    float getIntensity(const Vec3&) override { return 255.0f; }
    float getHeight(float x, float z) const override;
    float getAltitude(const Vec3& p) const override { return p.y - getHeight(p.x, p.z); }
    int getMaterial(float x, float z) const override;
    void getNormal(float x, float z, Vec3& normal) const override { getHeightAndNormal(x, z, normal); }
    float getHeightAndNormal(float x, float z, Vec3& normal) const override;
    float getSlope(float x, float z) const override;
    float getWaterLevel(float x, float z, float y) const override;
    bool getWaterVisible() override { return m_waterVisible; }
    float getXZScale() const override { return m_xzScale; }

    // IGroundStamp: a new stamp after any change of the grid's samples, the
    // shared grid itself, the sea floor level or the terrain's own settings;
    // 0 over a grid of another type, whose changes are not seen.
    std::uint64_t groundStamp() const override;

    // IGeometry: nothing is drawn on the server.
    void draw(rend::IRenderView*, IRenderContext*) override {}
    virtual void drawWater() {}
    bool isSupported(IRenderContext* context) override { return context == nullptr; }
    int getSortMode() override { return 1; }
    IGeometryTemplate* getTemplate() override;
    const LocalBoundingBox& getBoundingBox() override { return m_box; }
    float getRadius() override { return static_cast<float>(m_worldSize) * 0.5f; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}
    using IGeometry::getIntensity;

    // IVectorCollider: the segment against the ground; doubleSided and
    // material are not used.
    bool getDistanceToGeometry(bool doubleSided, const Mat4& transform, const Vec3& position, const Vec3& movement,
                               Vec3& outNormal, Vec3& outPoint, float& normalDot, float& endDistance,
                               float& hitDistance, int* material) const override;

    // Not called by the server.
    void getNormal2(int i, int j, Vec3& n) const;
    void getNormal(int i, int j, Vec3& n) const;
    int getLodLevel(float distance, float factor) const;
    static void getS3TC1BlockColors(const std::uint8_t* block, std::uint8_t colours[4][3]);
    static bool getLightmapBit(const Patch& patch, float u, float v) { return patch.getLightmapBit(u, v); }

    // Grid, for tests and tools.
    int getCellsPerSide() const { return m_cellsPerSide; }
    const PatchCell& getCell(int row, int column) const
    {
        return m_cells[static_cast<std::size_t>((row << m_log2CellsPerSide) + column)];
    }
    const PatchCellGeometry* getCellGeometry(std::uint16_t code) const;
    std::size_t getCellGeometryCount() const { return m_cellGeometries.size(); }
    float getHeightUnit() const { return m_heightUnit; }

private:
    bool initGrid(int mapSize);
    bool initMaterialMap();
    void clearGrid();
    int sample(int i, int j) const;
    template <bool WithNormal>
    float ground(float x, float z, Vec3* n) const;

    int m_refCount = 1;
    PatchTerrainTemplate* m_template;
    WaterPatch m_water;
    WaterPatch m_waterBelow;
    std::uint32_t m_worldSize = 0;
    float m_inverseWorldSize = 0.0f;
    float m_heightUnit = 0.0f;
    float m_xzScale = 0.0f;
    float m_inverseSampleSpacing = 0.0f;
    int m_cellsPerSide = 0;
    int m_log2CellsPerSide = 0;
    std::vector<PatchCell> m_cells;
    std::map<std::uint16_t, std::unique_ptr<PatchCellGeometry>> m_cellGeometries;
    LocalBoundingBox m_box;
    std::unique_ptr<CompressedMap> m_materialMap;
    // The material map's side as it was built; the template's value may
    // change later.
    int m_materialSize = 0;
    float m_materialTexelSize = 0.0f;
    float m_inverseMaterialTexelSize = 0.0f;
    bool m_debugRLEenabled = false;
    Vec3 m_shadowAmbient{10.0f, 10.0f, 10.0f};
    Vec3 m_shadowStaticObjectsCullBox{100.0f, 100.0f, 100.0f};
    float m_shadowBorderFadeTime = 0.5f;
    float m_shadowSamplingCullY = 15.0f;
    bool m_waterVisible = false;
    // Counts every change of the settings the ground answers read.
    std::uint32_t m_settingsChanges = 0;
    // What the last stamp was taken under.
    mutable const IHeightMap* m_stampMap = nullptr;
    mutable std::uint64_t m_stampWrites = 0;
    mutable std::uint32_t m_stampSeaFloor = 0;
    mutable std::uint32_t m_stampSettings = 0;
    mutable std::uint64_t m_stamp = 0;
};

} // namespace vorn::mox2::geom
