/*
 * Lays a square grid of water cells over the terrain and computes the height and slope of a moving
 * wave. init stores the settings and builds the cells row by row, and calcData compares sampled
 * ground heights with the water level to set each hidden flag. The flags follow m_level and
 * m_isBelowTerrain as they stand at that moment, so setBelowTerrain has to come before init, and a
 * later change leaves the cells as they were unless calcData runs again.
 */
#include "engine/GeomPatchTerrain/WaterPatch.h"

#include <algorithm>
#include <cmath>

#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/geometry/module/GeometryModule.h"

namespace vorn::mox2::geom {

namespace {

constexpr float kTwoPi = 6.2831855f;

float clampAngle(float a)
{
    return std::clamp(a, -1000.0f, 1000.0f);
}

} // namespace

void PatchWaterCell::setPosition(int c, int r, const Vec3& centre, float, float)
{
    column = c;
    row = r;
    placement.setIdentity();
    placement.setRow(3, centre);
}

WaterPatch::WaterPatch()
{
    m_visibleCells.reserve(128);
}

bool WaterPatch::init(PatchTerrainTemplate* terrainTemplate, float level, float waveHeight, float,
                      unsigned int terrainCellsPerSide, unsigned int log2TerrainCellsPerSide,
                      float inverseSampleSpacing, float, float heightUnit)
{
    m_template = terrainTemplate;
    m_level = level;
    m_waveHeight = waveHeight;
    m_terrainCellsPerSide = terrainCellsPerSide;
    m_log2TerrainCellsPerSide = log2TerrainCellsPerSide;
    // The old grid goes first, so a template without water cells leaves an empty one and still
    // counts as success.
    m_cells.clear();
    m_cellCount = 0;
    const int cellSize = terrainTemplate->getWaterCellSize();
    if (cellSize <= 0)
        return true;
    // The cast drops the fraction: 2048 m with 64 m cells gives 32 a side, while 96 m cells give
    // 21 and leave 32 m uncovered at the far edges.
    const int count = static_cast<int>(terrainTemplate->getWorldSize() / static_cast<float>(cellSize));
    const float half = static_cast<float>(cellSize) * 0.5f;
    m_cellRadius = 2.0f * std::sqrt(2.0f * half * half);
    if (count <= 0)
        return true;
    m_cellCount = count * count;
    m_cells.resize(static_cast<std::size_t>(m_cellCount));
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < count; ++c) {
            // With 32 cells a side, column 3 of row 2 is cell 67; 64 m cells put its centre at x
            // 224, z 160.
            PatchWaterCell& cell = m_cells[static_cast<std::size_t>(count * r + c)];
            cell.setPosition(c, r,
                             Vec3(static_cast<float>(c * cellSize) + half, level,
                                  static_cast<float>(r * cellSize) + half),
                             1.0f, 1.0f);
            calcData(cell, inverseSampleSpacing, heightUnit);
            if (!cell.hidden)
                fillColorVertexBlock();
        }
    return true;
}

void WaterPatch::calcData(PatchWaterCell& cell, float, float)
{
    cell.hidden = false;
    bool candidate = true;
    const float step = static_cast<float>(m_template ? m_template->getWaterCellSize() : 0) * 0.0625f;
    const Vec3 centre = cell.placement.getPosition();
    for (int j = 0; j <= 16; ++j)
        for (int i = 0; i <= 16; ++i) {
            const float x = centre.x + static_cast<float>(i) * step;
            const float z = centre.z + static_cast<float>(j) * step;
            const float h = terrainBase ? terrainBase->getHeight(x, z) : 0.0f;
            // Ground at exactly 0 is not wet, nor is a missing base terrain. The surface water
            // hides a cell without a wet sample; the water below the terrain hides one whose
            // samples are all wet.
            const bool wet = m_level > h && h > 0.0f;
            if (wet != m_isBelowTerrain)
                candidate = false;
        }
    if (candidate)
        cell.hidden = true;
}

float WaterPatch::waterWave(float a, float b) const
{
    const float s = std::sin(clampAngle(a * kTwoPi));
    return std::sin(clampAngle(s + b * kTwoPi + m_phase));
}

float WaterPatch::getWaterLevel(float x, float z, float t) const
{
    const float size = static_cast<float>(m_template ? m_template->getWaterCellSize() : 0);
    if (size <= 0.0f)
        return m_level;
    const float fx = t * x / size;
    const float fz = t * z / size;
    // floor, unlike a cast, keeps the fraction from 0 to 1 for negative positions too: -0.25
    // becomes 0.75.
    return m_level + m_waveHeight * waterWave(fx - std::floor(fx), fz - std::floor(fz));
}

Vec3 WaterPatch::waterNormal(float x, float z, float t) const
{
    const float k = static_cast<float>(m_template ? m_template->getWaterCellSize() : 0) / 10.0f;
    const float a = m_waveHeight * t;
    const float g = k * a * std::cos(clampAngle(std::sin(clampAngle(k * x)) + k * z + m_phase));
    const float m = g * std::cos(clampAngle(k * z));
    const float d = std::sqrt(g * g + m * m + 1.0f);
    Vec3 n(-m / d, 1.0f / d, -g / d);
    n.normalize();
    return n;
}

} // namespace vorn::mox2::geom
