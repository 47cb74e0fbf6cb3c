#pragma once
// One flat water surface over the whole terrain: its level (what swimming,
// floating and drowning rest on), its colour settings for the "water"
// console groups, and a grid of water cells that records which cells lie
// wholly under the ground. The terrain embeds two: the surface water and the
// water below the terrain. Nothing is drawn on the server.

#include <vector>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"

namespace vorn::mox2::geom {

class PatchTerrainTemplate;

struct PatchWaterCell {
    int column = 0;
    int row = 0;
    int third = 0;
    Mat4 placement;
    bool hidden = false;

    // The two scales are not used.
    void setPosition(int c, int r, const Vec3& centre, float, float);
};

class WaterPatch {
public:
    WaterPatch();

    // Builds the cell grid (worldSize / waterCellSize cells a side) and each
    // cell's hidden flag from the base terrain's heights. The template's
    // waterCellSize must be positive.
    bool init(PatchTerrainTemplate* terrainTemplate, float level, float waveHeight, float light,
              unsigned int terrainCellsPerSide, unsigned int log2TerrainCellsPerSide, float inverseSampleSpacing,
              float sampleSpacing, float heightUnit);

    float getWaterLevel() const { return m_level; }
    // The cells are not re-evaluated.
    void setWaterLevel(float level) { m_level = level; }
    float getWaveHeight() const { return m_waveHeight; }
    void commitWaterSettings() {}
    void calcData(PatchWaterCell& cell, float inverseSampleSpacing, float heightUnit);

    void draw() {}
    void initGeometry() {}
    void fillColorVertexBlock() {}

    // Wave function; the server's own code keeps the water flat.
    float waterWave(float a, float b) const;
    float getWaterLevel(float x, float z, float t) const;
    Vec3 waterNormal(float x, float z, float t) const;

    bool isBelowTerrain() const { return m_isBelowTerrain; }
    void setBelowTerrain(bool below) { m_isBelowTerrain = below; }
    int getCellCount() const { return m_cellCount; }
    float getCellRadius() const { return m_cellRadius; }
    const std::vector<PatchWaterCell>& getCells() const { return m_cells; }

    Vec3 deepColor{0.3f, 0.3f, 0.3f};
    Vec3 shallowColor{1.0f, 1.0f, 1.0f};
    float waterAlphaDepth = 1.7f;
    int waterShallowAlpha = 0; // in 255ths
    float waterColorDepth = 5.0f;

private:
    PatchTerrainTemplate* m_template = nullptr; // not counted: the terrain holds it
    std::vector<int> m_visibleCells;
    unsigned int m_terrainCellsPerSide = 0;
    unsigned int m_log2TerrainCellsPerSide = 0;
    float m_level = 0.0f;
    float m_phase = 0.0f;
    float m_waveHeight = 0.0f;
    std::vector<PatchWaterCell> m_cells;
    int m_cellCount = 0;
    float m_cellRadius = 0.0f;
    bool m_isBelowTerrain = false;
};

} // namespace vorn::mox2::geom
