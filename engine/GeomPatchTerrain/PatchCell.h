#pragma once
// The terrain's cells and their meshes. The height map is cut into square
// cells of cellSize sample squares; each cell keeps its bounds, and each of
// the 26 level-of-detail codes has one index mesh over a cell's fine grid,
// stitched to coarser or finer neighbours on its right and bottom edges.
// Also the per-patch lightmap record and the cache of cell vertex blocks.
// The server builds the cells and meshes with the terrain and never draws
// them; the stream forms are read from level data.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "core/math/BoundingBox.h"
#include "core/math/Vec.h"

namespace vorn::mox2::io {
class IStream;
}

namespace vorn::mox2::geom {

class PatchCellBlock;

// Cell sizes the meshes can be built for: stitches of the coarsest level
// span 16 squares, and 6 N^2 indexes must fit in 16 bits.
inline constexpr int kMinCellSize = 16;
inline constexpr int kMaxCellSize = 96;
bool isValidCellSize(int cellSize);

class PatchCell {
public:
    PatchCell();

    // Bounds of cell (column, row) from the height map's samples, wrapped
    // by mapSize.
    void init(int column, int row, float xzScale, float heightUnit, int mapSize, int cellSize);

    Vec3 centre;
    float radius = 0.0f;
    float maxY = 0.0f;
    float minY = 0.0f;
    LocalBoundingBox box;
    PatchCellBlock* cacheBlocks[4] = {};
    unsigned int lastLevel = 0;
};

// Packed vertex position: row in the low byte, column in the high byte.
inline std::uint16_t packCellVertex(int column, int row)
{
    return static_cast<std::uint16_t>((column << 8) | row);
}

class PatchCellGeometry {
public:
    PatchCellGeometry() = default;
    ~PatchCellGeometry();
    PatchCellGeometry(const PatchCellGeometry&) = delete;
    PatchCellGeometry& operator=(const PatchCellGeometry&) = delete;

    // Code = (step << 8) | edge bits: step 1, 2, 4 or 8 fine squares per mesh
    // square; bit 0 right neighbour coarser, 1 bottom coarser, 2 right finer,
    // 3 bottom finer. False (empty mesh) for a code or cell size that cannot
    // be built.
    bool init(int code, int cellSize);
    void deallocate();

    int getCode() const { return m_code; }
    int getVertexPositions(const std::uint16_t*& positions) const;
    int getIndices(const std::uint16_t*& indices) const;

    // code, vertex count, index count (u32 each), the positions, the
    // indexes (u16 each). read refuses counts the stream cannot hold,
    // index lists that are not whole triangles and indexes past the
    // vertices, leaving the mesh empty.
    bool read(io::IStream* stream);
    void write(io::IStream* stream) const;

    // The triangle list of a code as fine-grid indexes (x + z (N + 1)),
    // before renumbering and reordering.
    static std::vector<std::uint16_t> createPatchIndices(int code, int cellSize);
    // Largest vertex and index counts of a level's meshes.
    static void calcMaxVertexAndIndexCount(int cellSize, int level, int& vertices, int& indexes);

private:
    void registerMemory(bool add) const;

    int m_code = 0;
    std::vector<std::uint16_t> m_positions;
    std::vector<std::uint16_t> m_indices;
    bool m_registered = false;
};

// One patch's shadow bits, run-length coded per row: run word bits 0-12
// the length in texels, bit 13 the bit.
class Patch {
public:
    Patch() = default;

    void init(unsigned int column, unsigned int row, const char* name);
    void save(io::IStream*, const char*) {}
    void initLightmapBits(unsigned int width, unsigned int height);
    // width (u32; 0 ends the record), height (u32), height extra-run counts
    // (u32 each), then per row its first run and its extra runs (u16 each).
    // A record the stream cannot hold is refused and leaves no lightmap.
    // A null stream does nothing.
    bool load(io::IStream* stream);
    // The bit at fractions (u, v) of the patch; false outside 0 <= v < 1 or
    // without a lightmap. A target past the row's last run answers that run.
    bool getLightmapBit(float u, float v) const;

    unsigned int getColumn() const { return m_column; }
    unsigned int getRow() const { return m_row; }
    unsigned int getLightmapWidth() const { return m_width; }
    unsigned int getLightmapHeight() const { return m_height; }
    const std::vector<std::uint16_t>& getRuns(unsigned int row) const { return m_rows[row]; }

private:
    void clearLightmap();

    unsigned int m_column = 0;
    unsigned int m_row = 0;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    std::vector<std::vector<std::uint16_t>> m_rows; // first run, then the extra runs
};

class PatchCellCache;

// Would hold a slice of vertex and index buffers; the server makes none.
class PatchBlock {
public:
    explicit PatchBlock(PatchCellCache* cache) : m_cache(cache) {}
    PatchCellCache* getCache() const { return m_cache; }
    bool hasBuffers() const { return false; }

private:
    PatchCellCache* m_cache;
};

class PatchCellBlock {
public:
    PatchCellBlock(PatchCellCache* cache, PatchBlock* block) : m_cache(cache), m_block(block) {}

    void touch(unsigned int frame);
    void assign(PatchCell* cell, int x, int z, unsigned int level);
    // Fills the block's buffers with mesh; false without buffers.
    bool implement(const PatchCellGeometry* mesh, int mask, int originX, int originZ, float uvScale,
                   float worldScale);

    unsigned int getLastFrame() const { return m_lastFrame; }
    PatchCell* getCell() const { return m_cell; }
    int getX() const { return m_x; }
    int getZ() const { return m_z; }
    unsigned int getLevel() const { return m_level; }
    const PatchCellGeometry* getMesh() const { return m_mesh; }

private:
    friend class PatchCellCache;
    PatchCellCache* m_cache;
    std::list<std::unique_ptr<PatchCellBlock>>::iterator m_place;
    unsigned int m_lastFrame = 0;
    PatchCell* m_cell = nullptr;
    int m_triangleCount = 0;
    const PatchCellGeometry* m_mesh = nullptr;
    int m_x = 0;
    int m_z = 0;
    unsigned int m_level = 0;
    PatchBlock* m_block;
};

// Blocks in least-recently-used order (front = least recently used). A block
// used in one of the last five frames is never taken from its cell; the
// cache grows instead.
class PatchCellCache {
public:
    PatchCellCache(int cellSize, int blockCount, int level);
    ~PatchCellCache();
    PatchCellCache(const PatchCellCache&) = delete;
    PatchCellCache& operator=(const PatchCellCache&) = delete;

    void advanceFrame() { ++m_frameIndex; }
    unsigned int getFrameIndex() const { return m_frameIndex; }
    // Null for a level outside 0..3.
    PatchCellBlock* getCellBlock(PatchCell& cell, int x, int z, unsigned int level);
    PatchCellBlock* getLruCellBlock(int x, int z, unsigned int level);
    std::size_t getBlockCount() const { return m_cellBlocks.size(); }
    const PatchCellBlock* leastRecentlyUsed() const { return m_cellBlocks.front().get(); }

private:
    friend class PatchCellBlock;
    PatchCellBlock* addBlock();

    std::list<std::unique_ptr<PatchCellBlock>> m_cellBlocks;
    std::list<std::unique_ptr<PatchBlock>> m_blocks;
    int m_maxVertices = 0;
    int m_maxIndexes = 0;
    unsigned int m_frameIndex = 6;
};

} // namespace vorn::mox2::geom
