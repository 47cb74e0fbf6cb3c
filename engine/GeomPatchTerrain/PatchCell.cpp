/*
 * Builds the geometry of square terrain cells: bounds from the height map, triangle lists at
 * several grid steps whose right and bottom edges can be fitted to a neighbour of another step,
 * run-length coded lightmaps, and a cache of cell blocks kept in order of use. A block comes from
 * PatchCellCache::getCellBlock and then gets its mesh through implement, which skips work when the
 * mesh is unchanged. Both stream readers check the counts against the bytes left before
 * allocating, and set the members only once everything has been read.
 */
#include "engine/GeomPatchTerrain/PatchCell.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/memory/MemoryTrace.h"
#include "core/strings/StringUtils.h"
#include "engine/GeomPatchTerrain/TriangleLists.h"
#include "engine/geometry/module/GeometryModule.h"
#include "io/streams/StreamIO.h"

namespace vorn::mox2::geom {

bool isValidCellSize(int cellSize)
{
    // The multiple of 16 comes from the coarsest index codes: their step is 8 and edge strips
    // advance by two steps, so 16 must divide the cell side.
    return cellSize >= kMinCellSize && cellSize <= kMaxCellSize && cellSize % 16 == 0;
}

// ---- PatchCell

PatchCell::PatchCell()
{
    box.min = Vec3();
    box.max = Vec3();
}

// Computes the cell's bounding box, centre and radius from its (cellSize + 1) squared vertices.
// Neighbouring cells share their border vertices, hence the inclusive loops.
void PatchCell::init(int column, int row, float xzScale, float heightUnit, int mapSize, int cellSize)
{
    std::vector<Vec3> vertices;
    vertices.reserve(static_cast<std::size_t>((cellSize + 1) * (cellSize + 1)));
    Vec3 lo(FLT_MAX, FLT_MAX, FLT_MAX);
    Vec3 hi(0.0f, 0.0f, 0.0f);
    for (int i = 0; i <= cellSize; ++i)
        for (int j = 0; j <= cellSize; ++j) {
            const int gx = column * cellSize + j;
            const int gz = row * cellSize + i;
            // Map coordinates wrap while the position does not. With mapSize 1024 and cellSize 32,
            // the last vertex of column 31 has gx = 1024: it reads map column 0 but lies at 1024 *
            // xzScale. Without a height map the cell is flat at 0.
            const int h = heightMap && mapSize > 0 ? heightMap->getHeight(gx % mapSize, gz % mapSize) : 0;
            const Vec3 v(static_cast<float>(gx) * xzScale, static_cast<float>(h) * heightUnit,
                         static_cast<float>(gz) * xzScale);
            lo = Vec3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
            hi = Vec3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
            vertices.push_back(v);
        }
    box.min = lo;
    box.max = hi;
    // The corners were written directly, so the box is told that its stored radius no longer
    // holds.
    box.radiusOutdated = true;
    maxY = hi.y;
    minY = lo.y;
    centre = (lo + hi) * 0.5f;
    radius = 0.0f;
    // A second pass is needed because the centre is known only after all vertices were seen. The
    // farthest vertex gives a sphere no larger than the one round the box corners.
    for (const Vec3& v : vertices)
        radius = std::max(radius, (v - centre).length());
}

// ---- PatchCellGeometry

namespace {

// Collects triangles as 16-bit indexes into the full vertex grid, row by row. Side times side must
// stay within 65536, so the cell size may be at most 255.
class IndexList {
public:
    explicit IndexList(int cellSize) : m_side(cellSize + 1)
    {
        m_indices.reserve(static_cast<std::size_t>(cellSize) * cellSize * 6);
    }
    // Corners as (column, row).
    void tri(int c0, int r0, int c1, int r1, int c2, int r2)
    {
        m_indices.push_back(at(c0, r0));
        m_indices.push_back(at(c1, r1));
        m_indices.push_back(at(c2, r2));
    }
    void dropLast() { m_indices.resize(m_indices.size() >= 3 ? m_indices.size() - 3 : 0); }
    std::vector<std::uint16_t> take() { return std::move(m_indices); }

private:
    std::uint16_t at(int column, int row) const { return static_cast<std::uint16_t>(column + row * m_side); }
    int m_side;
    std::vector<std::uint16_t> m_indices;
};

// The part above the low byte is the grid step (1, 2, 4 or 8) and the low byte holds the edge
// bits. Step 1 has no code with bits 4 or 8, and step 8 none with bits 1 or 2.
bool isTableCode(int code)
{
    static const int codes[] = {256,  257,  258,  259,  512,  513,  514,  515,  516,  518,  520,  521,  524,
                                1024, 1025, 1026, 1027, 1028, 1030, 1032, 1033, 1036, 2048, 2052, 2056, 2060};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

} // namespace

// Edge bits 1 (right) and 2 (bottom) leave out every second border vertex, to meet a neighbour of
// twice the step; 4 (right) and 8 (bottom) add midpoints, to meet one of half the step. Code 518
// is 2 * 256 + 6: step 2, finer on the right, coarser at the bottom. An unknown code or a bad cell
// size gives an empty list.
std::vector<std::uint16_t> PatchCellGeometry::createPatchIndices(int code, int cellSize)
{
    if (!isTableCode(code) || !isValidCellSize(cellSize))
        return {};
    const int N = cellSize;
    const int s = code >> 8;
    const int edges = code & 0xFF;
    const int n = N / s;
    const int S = 2 * s;
    const bool rightStitched = (edges & (1 | 4)) != 0;
    const bool bottomStitched = (edges & (2 | 8)) != 0;
    IndexList list(N);

    // A stitched side leaves out its last row or column of squares here; the strips below fill it.
    for (int z = 0; z < n - (bottomStitched ? 1 : 0); ++z)
        for (int x = 0; x < n - (rightStitched ? 1 : 0); ++x) {
            const int ac = s * x, ar = s * z;        // A
            const int bc = s * x, br = s * z + s;    // B
            const int cc = s * x + s, cr = s * z + s; // C
            const int dc = s * x + s, dr = s * z;    // D
            // The diagonal alternates like a chessboard: squares with an even sum are split from A
            // to C, the others from B to D.
            if ((x + z) % 2 == 0) {
                list.tri(ac, ar, bc, br, cc, cr);
                list.tri(cc, cr, dc, dr, ac, ar);
            } else {
                list.tri(ac, ar, bc, br, dc, dr);
                list.tri(bc, br, cc, cr, dc, dr);
            }
        }

    // Half a step is the spacing of the finer neighbour's vertices. It is 0 for step 1, but no
    // code with step 1 uses it.
    const int h = s / 2;
    for (int k = 0; k < N / S; ++k) {
        const int r = S * k;
        if (edges & 1) {
            // Three triangles cover two squares, and the border has vertices only at r and r + 2s.
            // The one at r + s is skipped, as a coarser neighbour has none there and a crack would
            // open.
            list.tri(N - s, r, N - s, r + s, N, r);
            list.tri(N, r, N - s, r + s, N, r + 2 * s);
            list.tri(N - s, r + s, N - s, r + 2 * s, N, r + 2 * s);
        } else if (edges & 4) {
            list.tri(N - s, r, N - s, r + s, N, r);
            list.tri(N, r, N - s, r + s, N, r + h);
            list.tri(N, r + h, N - s, r + s, N, r + s);
            list.tri(N, r + s, N - s, r + s, N, r + s + h);
            list.tri(N, r + s + h, N - s, r + s, N, r + 2 * s);
            list.tri(N - s, r + s, N - s, r + 2 * s, N, r + 2 * s);
        }
    }

    if (bottomStitched) {
        // Both strips would cover the corner square. The right strip's last triangle is that
        // square's lower left half, so it is dropped before any bottom triangle is added.
        if (rightStitched)
            list.dropLast();
        for (int k = 0; k < N / S; ++k) {
            const int c = S * k;
            if (edges & 2) {
                list.tri(c, N - s, c, N, c + s, N - s);
                list.tri(c + 2 * s, N, c + s, N - s, c, N);
                list.tri(c + s, N - s, c + 2 * s, N, c + 2 * s, N - s);
            } else {
                list.tri(c, N - s, c, N, c + s, N - s);
                list.tri(c + s, N - s, c, N, c + h, N);
                list.tri(c + s, N - s, c + h, N, c + s, N);
                list.tri(c + s, N - s, c + s, N, c + s + h, N);
                list.tri(c + s, N - s, c + s + h, N, c + 2 * s, N);
                list.tri(c + s, N - s, c + 2 * s, N, c + 2 * s, N - s);
            }
        }
        // Now the last triangle is the bottom strip's upper right half of the corner square, which
        // the right strip already covers; each strip keeps one half.
        if (rightStitched)
            list.dropLast();
    }
    return list.take();
}

// Upper bounds for the buffers of one level, whose grid step is 1, 2, 4 or 8. From level 1 up they
// allow for two edges with added midpoints. For N = 32 at level 1 the grid has 17 * 17 = 289
// vertices and each edge adds 16, giving 321; the indexes come to 6 * (256 + 16) = 1632.
void PatchCellGeometry::calcMaxVertexAndIndexCount(int N, int level, int& vertices, int& indexes)
{
    switch (level) {
    case 0:
        vertices = (N + 1) * (N + 1);
        indexes = 6 * N * N;
        break;
    case 1:
        vertices = N * N / 4 + 2 * N + 1;
        indexes = 6 * (N * N / 4 + N / 2);
        break;
    case 2:
        vertices = N * N / 16 + N + 1;
        indexes = 6 * (N * N / 16 + N / 4);
        break;
    default:
        vertices = N * N / 64 + N / 2 + 2;
        indexes = 6 * (N * N / 64 + N / 8);
        break;
    }
}

PatchCellGeometry::~PatchCellGeometry()
{
    deallocate();
}

void PatchCellGeometry::deallocate()
{
    // Must come before the lists are cleared: the description and byte count are computed from
    // their sizes and have to match what was registered.
    registerMemory(false);
    m_positions.clear();
    m_positions.shrink_to_fit();
    m_indices.clear();
    m_indices.shrink_to_fit();
}

void PatchCellGeometry::registerMemory(bool add) const
{
    // Keeps registration paired: a second add or a removal without an add does nothing. Meshes
    // filled by read are not registered, so deallocate passes through here without effect.
    if (add == m_registered)
        return;
    const std::string description = formatString("Code: %i  Vertices: %i  Indices: %i", m_code,
                                                 static_cast<int>(m_positions.size()),
                                                 static_cast<int>(m_indices.size()));
    const auto bytes = static_cast<unsigned>((m_indices.size() + m_positions.size()) * 2);
    if (add)
        MemoryInfoCenter::registerMemory("PatchTerrain", "PatchCellGeometry", description, bytes, true);
    else
        MemoryInfoCenter::unregisterMemory("PatchTerrain", "PatchCellGeometry", description, bytes, true);
    const_cast<PatchCellGeometry*>(this)->m_registered = add;
}

bool PatchCellGeometry::init(int code, int cellSize)
{
    // Runs before m_code changes, since the old code is part of the description used to
    // unregister.
    deallocate();
    m_code = code;
    std::vector<std::uint16_t> list = createPatchIndices(code, cellSize);
    if (list.empty())
        return false;

    // Vertices numbered in the order the list first uses them.
    const int side = cellSize + 1;
    // Maps a grid index to its compact number, with -1 for vertices not used so far. Coarse meshes
    // thus store only the vertices they touch.
    std::vector<int> number(static_cast<std::size_t>(side * side), -1);
    for (std::uint16_t& index : list) {
        int& n = number[index];
        if (n < 0) {
            n = static_cast<int>(m_positions.size());
            // The grid index is split back into column and row: with side 33, index 35 is column
            // 2, row 1.
            m_positions.push_back(packCellVertex(index % side, index / side));
        }
        index = static_cast<std::uint16_t>(n);
    }

    SetListsOnly(true);
    PrimitiveGroup* groups = nullptr;
    std::uint16_t groupCount = 0;
    // The length is passed as a 16-bit number, so a list must stay below 65536 indexes; cell size
    // 64 at step 1 has 24576. The first group's indexes are copied before the groups are deleted.
    if (GenerateStrips(list.data(), static_cast<std::uint16_t>(list.size()), &groups, &groupCount) &&
        groupCount > 0)
        m_indices.assign(groups[0].indices, groups[0].indices + groups[0].numIndices);
    DeletePrimitiveGroups(groups);
    registerMemory(true);
    return !m_indices.empty();
}

// The pointer leads into the mesh's own storage and holds only until the next init, read or
// deallocate.
int PatchCellGeometry::getVertexPositions(const std::uint16_t*& positions) const
{
    positions = m_positions.data();
    return static_cast<int>(m_positions.size());
}

int PatchCellGeometry::getIndices(const std::uint16_t*& indices) const
{
    indices = m_indices.data();
    return static_cast<int>(m_indices.size());
}

bool PatchCellGeometry::read(io::IStream* stream)
{
    // The old mesh goes first, so any failure below leaves an empty mesh with code 0.
    deallocate();
    m_code = 0;
    if (!stream)
        return false;
    std::uint32_t code = 0, vertexCount = 0, indexCount = 0;
    if (!io::safeRead(stream, code) || !io::safeRead(stream, vertexCount) || !io::safeRead(stream, indexCount))
        return false;
    // The stream must hold every entry, and indexes are 16-bit numbers of
    // whole triangles over the vertices read.
    const std::uint64_t bytes = 2ull * vertexCount + 2ull * indexCount;
    // Tested before allocating, so a false count cannot ask for more memory than the stream has
    // data. The sum is 64 bits wide, so two large 32-bit counts do not wrap.
    if (bytes > stream->getAvailableBytes() || indexCount % 3 != 0 || vertexCount > 65536u)
        return false;
    std::vector<std::uint16_t> positions(vertexCount), indices(indexCount);
    for (std::uint16_t& p : positions)
        if (!io::safeRead(stream, p))
            return false;
    for (std::uint16_t& i : indices)
        if (!io::safeRead(stream, i) || i >= vertexCount)
            return false;
    m_code = static_cast<int>(code);
    m_positions = std::move(positions);
    m_indices = std::move(indices);
    return true;
}

// The order must match read: code, vertex count, index count, then both lists.
void PatchCellGeometry::write(io::IStream* stream) const
{
    io::write(stream, static_cast<std::uint32_t>(m_code));
    io::write(stream, static_cast<std::uint32_t>(m_positions.size()));
    io::write(stream, static_cast<std::uint32_t>(m_indices.size()));
    for (std::uint16_t p : m_positions)
        io::write(stream, p);
    for (std::uint16_t i : m_indices)
        io::write(stream, i);
}

// ---- Patch

void Patch::init(unsigned int column, unsigned int row, const char*)
{
    m_column = column;
    m_row = row;
}

void Patch::clearLightmap()
{
    m_rows.clear();
    m_width = 0;
    m_height = 0;
}

void Patch::initLightmapBits(unsigned int width, unsigned int height)
{
    m_width = width;
    m_height = height;
    // Each row gets a single run of length 0 with its value bit clear, so getLightmapBit returns
    // false throughout the map.
    m_rows.assign(height, std::vector<std::uint16_t>(1, 0));
}

bool Patch::load(io::IStream* stream)
{
    if (!stream)
        return false;
    clearLightmap();
    std::uint32_t width = 0, height = 0;
    if (!io::safeRead(stream, width))
        return false;
    // A width of 0 stands for no lightmap: no height follows in the stream, and the load counts as
    // successful.
    if (width == 0)
        return true;
    if (!io::safeRead(stream, height))
        return false;
    // Each row takes a 4-byte count and at least its 2-byte first run.
    if (6ull * height > stream->getAvailableBytes())
        return false;
    // The stored count is the number of runs after the first, so a row with count 2 has 3 runs.
    // All counts come before the runs themselves.
    std::vector<std::uint32_t> extra(height);
    std::uint64_t runBytes = 2ull * height;
    for (std::uint32_t& e : extra) {
        if (!io::safeRead(stream, e))
            return false;
        runBytes += 2ull * e;
    }
    if (runBytes > stream->getAvailableBytes())
        return false;
    std::vector<std::vector<std::uint16_t>> rows(height);
    for (std::uint32_t r = 0; r < height; ++r) {
        rows[r].resize(std::size_t{extra[r]} + 1);
        for (std::uint16_t& run : rows[r])
            if (!io::safeRead(stream, run))
                return false;
    }
    m_width = width;
    m_height = height;
    m_rows = std::move(rows);
    return true;
}

// Finds the run that covers a column and returns its value bit. The low 13 bits of a run are its
// length, up to 8191, and bit 13 is its value. With width 256, u = 0.5 and runs 100 and 0x2032
// (length 50, bit set), the target is 128: 100 falls short, 150 reaches it, and the answer is
// true.
bool Patch::getLightmapBit(float u, float v) const
{
    // Written as a negation so that a NaN is refused as well.
    if (!(v >= 0.0f && v < 1.0f) || m_height == 0)
        return false;
    const auto row = std::min(static_cast<unsigned int>(static_cast<float>(m_height) * v), m_height - 1);
    const std::vector<std::uint16_t>& runs = m_rows[row];
    // Capped before the conversion, as a float beyond the int range has no defined result. A
    // target past the row's end is answered by the last run.
    const int target = u > 0.0f ? static_cast<int>(std::min(static_cast<float>(m_width) * u, 2.0e9f)) : 0;
    std::size_t i = 0;
    long long total = runs[0] & 0x1FFF;
    while (total < target && i + 1 < runs.size()) {
        ++i;
        total += runs[i] & 0x1FFF;
    }
    return (runs[i] >> 13) & 1;
}

// ---- cell cache

void PatchCellBlock::touch(unsigned int frame)
{
    if (frame == m_lastFrame)
        return;
    m_lastFrame = frame;
    // Moves the block to the back, so the front keeps the longest unused one. splice relinks the
    // node without invalidating m_place.
    m_cache->m_cellBlocks.splice(m_cache->m_cellBlocks.end(), m_cache->m_cellBlocks, m_place);
}

void PatchCellBlock::assign(PatchCell* cell, int x, int z, unsigned int level)
{
    // The former cell's pointer is cleared only if it still leads to this block; that cell may
    // have been given a newer block for the level since. A former cell must still exist when its
    // block is reassigned.
    if (m_cell && m_cell->cacheBlocks[m_level] == this && (m_cell != cell || m_level != level))
        m_cell->cacheBlocks[m_level] = nullptr;
    m_cell = cell;
    if (cell)
        cell->cacheBlocks[level] = this;
    m_x = x;
    m_z = z;
    m_level = level;
    // Forgetting the mesh makes the next implement call take its mesh afresh.
    m_mesh = nullptr;
}

bool PatchCellBlock::implement(const PatchCellGeometry* mesh, int, int, int, float, float)
{
    if (!m_block || !m_block->hasBuffers())
        return false;
    if (mesh == m_mesh)
        return true;
    const std::uint16_t* indices = nullptr;
    m_triangleCount = mesh ? mesh->getIndices(indices) / 3 : 0;
    m_mesh = mesh;
    return true;
}

PatchCellCache::PatchCellCache(int cellSize, int blockCount, int level)
{
    PatchCellGeometry::calcMaxVertexAndIndexCount(cellSize, level, m_maxVertices, m_maxIndexes);
    for (int i = 0; i < blockCount; ++i)
        addBlock();
    MemoryInfoCenter::registerMemory("PatchTerrain", "PatchCellCache",
                                     formatString("Vertices: %i  Indices: %i", m_maxVertices, m_maxIndexes),
                                     static_cast<unsigned>(m_maxVertices * 32 + m_maxIndexes * 2), true);
}

PatchCellCache::~PatchCellCache()
{
    // The text and byte count must equal those of the constructor, so the registration is
    // cancelled exactly.
    MemoryInfoCenter::unregisterMemory("PatchTerrain", "PatchCellCache",
                                       formatString("Vertices: %i  Indices: %i", m_maxVertices, m_maxIndexes),
                                       static_cast<unsigned>(m_maxVertices * 32 + m_maxIndexes * 2), true);
    // Clears the pointers that cells hold to these blocks, which are about to be freed; the cells
    // must therefore still be alive.
    for (auto& block : m_cellBlocks)
        block->assign(nullptr, 0, 0, 0);
}

PatchCellBlock* PatchCellCache::addBlock()
{
    m_blocks.push_front(std::make_unique<PatchBlock>(this));
    // A new block enters at the front, the place of the next candidate for reuse, and moves back
    // once touched.
    m_cellBlocks.push_front(std::make_unique<PatchCellBlock>(this, m_blocks.front().get()));
    m_cellBlocks.front()->m_place = m_cellBlocks.begin();
    return m_cellBlocks.front().get();
}

PatchCellBlock* PatchCellCache::getLruCellBlock(int, int, unsigned int)
{
    // A block is reused only after more than 5 frames without use: last used in frame 10, it is
    // free from frame 16. If the front one is too recent, the cache grows.
    if (!m_cellBlocks.empty() && m_cellBlocks.front()->m_lastFrame + 5 < m_frameIndex)
        return m_cellBlocks.front().get();
    return addBlock();
}

PatchCellBlock* PatchCellCache::getCellBlock(PatchCell& cell, int x, int z, unsigned int level)
{
    if (level > 3)
        return nullptr;
    cell.lastLevel = level;
    PatchCellBlock* block = cell.cacheBlocks[level];
    if (block && block->m_x == x && block->m_z == z && block->m_level == level) {
        block->touch(m_frameIndex);
        return block;
    }
    // A cell whose place or level no longer matches reuses its own block only if that has rested
    // long enough. Otherwise the recent block is left as it is and another takes over the cell's
    // slot.
    if (!block || block->m_lastFrame + 5 >= m_frameIndex)
        block = getLruCellBlock(x, z, level);
    block->assign(&cell, x, z, level);
    block->touch(m_frameIndex);
    return block;
}

} // namespace vorn::mox2::geom
