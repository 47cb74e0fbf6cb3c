/*
 * Stores the settings exactly as given and judges none of them: a value the terrain cannot use
 * shows only when createGeometry runs the terrain's init and answers null. Settings therefore
 * belong before createGeometry, apart from the few that the live terrain goes on reading.
 */
#pragma once
// The geometry template of the level terrain ("PatchTerrain"): every terrain
// and water setting a level script gives, with the defaults a level relies
// on. createGeometry builds the terrain from it; the terrain keeps reading
// materialSize, seaFloorLevel and drawWaterBelowTerrain from it afterwards.

#include <string>

#include "core/classes/RefCounted.h"
#include "engine/GeomPatchTerrain/ITerrainTemplate.h"

namespace vorn::mox2::geom {

// A terrain built from this template counts a reference to it, so the template stays alive as long
// as the terrain holds that reference.
class PatchTerrainTemplate : public RefCounted<ITerrainTemplate> {
public:
    // The class entry's create function: no outer object; the face asked for
    // or null.
    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    // getRealPatchTerrainTemplate compares this ID before it downcasts, so a class with another
    // layout must not answer the same one.
    unsigned int getClassID() const override;
    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    // A new terrain, already the base terrain, carrying one reference for
    // the caller; null when it fails to initialise.
    IGeometry* createGeometry() override;
    // True only the first time.
    bool preCache() override;

    void setFile(const std::string& file) override { m_file = file; }
    const std::string& getFile() override { return m_file; }
    void setMaterialMap(const std::string& name) override { m_materialMap = name; }
    const std::string& getMaterialMap() override { return m_materialMap; }
    // A built terrain remembers the side its material map was made with, so a later change here
    // does not resize that map.
    void setMaterialSize(int size) override { m_materialSize = size; }
    int getMaterialSize() override { return m_materialSize; }
    // Taken by value and moved, so a temporary string is stored without a second copy.
    void setTexBaseName(std::string name) override { m_texBaseName = std::move(name); }
    const std::string& getTexBaseName() override { return m_texBaseName; }
    void setDetailTexName(std::string name) override { m_detailTexName = std::move(name); }
    const std::string& getDetailTexName() override { return m_detailTexName; }
    void setDetailTexScale(float scale) override { m_detailTexScale = scale; }
    float getDetailTexScale() override { return m_detailTexScale; }
    void setTexOffsetX(int offset) override { m_texOffsetX = offset; }
    int getTexOffsetX() override { return m_texOffsetX; }
    void setTexOffsetY(int offset) override { m_texOffsetY = offset; }
    int getTexOffsetY() override { return m_texOffsetY; }
    void setTargetTriCount(int count) override { m_targetTriCount = count; }
    int getTargetTriCount() override { return m_targetTriCount; }
    void setWorldSize(float size) override { m_worldSize = size; }
    float getWorldSize() override { return m_worldSize; }
    void setYScale(float scale) override { m_yScale = scale; }
    float getYScale() override { return m_yScale; }
    void setWaterLevel(float level) override { m_waterLevel = level; }
    float getWaterLevel() override { return m_waterLevel; }
    void setWaterBelowLevel(float level) override { m_waterBelowLevel = level; }
    float getWaterBelowLevel() override { return m_waterBelowLevel; }
    // Stores nothing: the water stays flat.
    void setWaveHeight(float) override {}
    float getWaveHeight() override { return m_waveHeight; }
    void setWaterTexName(const std::string& name) override { m_waterTexName = name; }
    const std::string& getWaterTexName() override { return m_waterTexName; }
    // The reference is modifiable only because the interface asks for it; the value is read and
    // not changed.
    void setWaterTexScale(Vec3& scale) override { m_waterTexScale = scale; }
    const Vec3& getWaterTexScale() override { return m_waterTexScale; }
    // Reaches the live terrain without a new init, and the terrain's ground stamp changes with it,
    // so answers kept under the old stamp become stale.
    void setSeaFloorLevel(float level) override { m_seaFloorLevel = level; }
    float getSeaFloorLevel() override { return m_seaFloorLevel; }
    void setShadowPrecision(float precision) override { m_shadowPrecision = precision; }
    float getShadowPrecision() override { return m_shadowPrecision; }
    void setDrawWaterBelowTerrain(bool draw) override { m_drawWaterBelowTerrain = draw; }
    bool getDrawWaterBelowTerrain() override { return m_drawWaterBelowTerrain; }
    void setCullBackFaces(bool cull) override { m_cullBackFaces = cull; }
    bool getCullBackFaces() override { return m_cullBackFaces; }

    // Kept for drawing; the terrain reads cellSize and waterCellSize.
    void setLodDistance(float distance) { m_lodDistance = distance; }
    float getLodDistance() const { return m_lodDistance; }
    void setNumLodsUsed(int count) { m_numLodsUsed = count; }
    int getNumLodsUsed() const { return m_numLodsUsed; }
    // Not an override, unlike the setters above, so callers need the concrete type, for example
    // from getRealPatchTerrainTemplate.
    void setCellSize(int size) { m_cellSize = size; }
    int getCellSize() const { return m_cellSize; }
    void setWaterCellSize(int size) { m_waterCellSize = size; }
    int getWaterCellSize() const { return m_waterCellSize; }

private:
    std::string m_name;
    std::string m_file;
    std::string m_materialMap = "materialmap";
    // Must be a power of two from 1 to 16384 and no larger than the world size, or the terrain's
    // init fails; 256 passes against the default 4096.
    int m_materialSize = 256;
    std::string m_texBaseName = "qz";
    std::string m_detailTexName = "detailmap.tga";
    float m_detailTexScale = 0.5f;
    int m_texOffsetX = 4;
    int m_texOffsetY = 4;
    int m_targetTriCount = 5000;
    // The whole part of worldSize / 256 must be a power of two: 4096 gives 16 and passes, while
    // 5000 gives 19 and makes init fail. It must also be at least the height map's side.
    float m_worldSize = 4096.0f;
    float m_yScale = 0.6f;
    float m_waterLevel = 70.0f;
    float m_waterBelowLevel = -70.0f;
    // No setter writes this, so getWaveHeight keeps answering 0.
    float m_waveHeight = 0.0f;
    std::string m_waterTexName = "Texture/Water";
    Vec3 m_waterTexScale{0.004f, 0.012f, 0.01f};
    float m_seaFloorLevel = 5.0f;
    float m_shadowPrecision = 4.0f;
    bool m_cullBackFaces = true;
    float m_lodDistance = 450.0f;
    int m_numLodsUsed = 3;
    // Init wants a multiple of 16 up to 96 that divides the map side. As that side is a power of
    // two, only 16, 32 and 64 can pass.
    int m_cellSize = 32;
    // Must be above 0 and give at most 1024 water cells a side, or init fails.
    int m_waterCellSize = 256;
    bool m_drawWaterBelowTerrain = false;
    // Set by the first preCache and not reset, so the first-time answer comes once per template
    // object.
    bool m_preCached = false;
};

} // namespace vorn::mox2::geom
