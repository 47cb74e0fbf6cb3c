#include "engine/GeomPatchTerrain/PatchTerrain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <typeinfo>

#include "core/classes/ClassManager.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/terrain/HeightMap.h"

namespace vorn::mox2::geom {

namespace patch_terrain {

int countBitsUsed(unsigned int n)
{
    int bits = 0;
    while (n) {
        ++bits;
        n >>= 1;
    }
    return bits;
}

} // namespace patch_terrain

namespace {

// The level-of-detail meshes every terrain builds.
constexpr std::uint16_t kCellCodes[] = {256,  257,  258,  259,  512,  513,  514,  515,  516,  518,  520,  521,  524,
                                        1024, 1025, 1026, 1027, 1028, 1030, 1032, 1033, 1036, 2048, 2052, 2056, 2060};

// Largest material map side a script may ask for.
constexpr int kMaxMaterialSize = 16384;
// Largest world side: keeps every conversion to an integer defined.
constexpr float kMaxWorldSize = 1073741824.0f;
// Most water cells a side.
constexpr int kMaxWaterCellsPerSide = 1024;

Vec3 unitNormal(float x, float y, float z)
{
    Vec3 n(x, y, z);
    n.normalize();
    return n;
}

} // namespace

bool intersect(const Vec3& v0, const Vec3& v1, const Vec3& v2, const Vec3& origin, const Vec3& direction, float& t,
               float& u, float& v)
{
    const Vec3 e1 = v1 - v0;
    const Vec3 e2 = v2 - v0;
    const Vec3 p = direction.cross(e2);
    const float det = e1.dot(p);
    if (det > -0.00001f && det < 0.00001f)
        return false;
    const float inv = 1.0f / det;
    const Vec3 s = origin - v0;
    const float uu = s.dot(p) * inv;
    if (uu < 0.0f || uu > 1.0f)
        return false;
    const Vec3 q = s.cross(e1);
    const float vv = direction.dot(q) * inv;
    if (vv < 0.0f || uu + vv > 1.0f)
        return false;
    t = e2.dot(q) * inv;
    u = uu;
    v = vv;
    return true;
}

PatchTerrain::PatchTerrain(PatchTerrainTemplate* terrainTemplate) : m_template(terrainTemplate)
{
    m_template->addRef();
    for (std::uint16_t code : kCellCodes) {
        auto mesh = std::make_unique<PatchCellGeometry>();
        mesh->init(code, m_template->getCellSize());
        m_cellGeometries.emplace(code, std::move(mesh));
    }
    m_box.min = Vec3();
    m_box.max = Vec3();
}

PatchTerrain::~PatchTerrain()
{
    // The base-terrain slot counts its terrain, so it points here only when
    // it is being torn down around us.
    forgetTerrainBase(static_cast<ITerrain*>(this));
    clearGrid();
    m_template->release();
}

int PatchTerrain::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* PatchTerrain::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<PatchTerrain*>(this);
    if (iid == IID_IBase || iid == IID_ITerrain)
        return static_cast<ITerrain*>(self);
    if (iid == IID_IGeometry || iid == IID_IRenderable)
        return static_cast<IGeometry*>(self);
    if (iid == IID_IVectorCollider)
        return static_cast<IVectorCollider*>(self);
    if (iid == IID_IGroundStamp)
        return static_cast<IGroundStamp*>(self);
    return nullptr;
}

IGeometryTemplate* PatchTerrain::getTemplate()
{
    return m_template;
}

const PatchCellGeometry* PatchTerrain::getCellGeometry(std::uint16_t code) const
{
    auto it = m_cellGeometries.find(code);
    return it == m_cellGeometries.end() ? nullptr : it->second.get();
}

void PatchTerrain::clearGrid()
{
    ++m_settingsChanges;
    m_worldSize = 0;
    m_inverseWorldSize = 0.0f;
    m_heightUnit = 0.0f;
    m_xzScale = 0.0f;
    m_inverseSampleSpacing = 0.0f;
    m_cellsPerSide = 0;
    m_log2CellsPerSide = 0;
    m_materialSize = 0;
    m_materialTexelSize = 0.0f;
    m_inverseMaterialTexelSize = 0.0f;
    m_materialMap.reset();
    m_cells.clear();
    m_cells.shrink_to_fit();
}

void PatchTerrain::clear()
{
    setTerrainBase(nullptr);
    clearGrid();
}

bool PatchTerrain::init()
{
    clear();
    if (!heightMap)
        classManager->setSingletonClass("HeightMap", CID_GenericHeightMap);
    auto* deformable =
        heightMap ? static_cast<IHeightMapDeformable*>(heightMap->queryInterface(IID_IHeightMapDeformable)) : nullptr;
    if (!deformable || !deformable->load(m_template->getFile()))
        return false;
    const int mapSize = heightMap->getSizeX();
    if (mapSize <= 0 || !patch_terrain::isPowerOf2(static_cast<unsigned>(mapSize)))
        return false;

    // Script settings that would divide by zero, leave a grid the meshes do
    // not cover or index outside the material map are refused here.
    const float worldSize = m_template->getWorldSize();
    if (!(worldSize >= static_cast<float>(mapSize) && worldSize <= kMaxWorldSize))
        return false;
    const auto world = static_cast<std::uint32_t>(worldSize);
    if (!patch_terrain::isPowerOf2(static_cast<unsigned>(static_cast<int>(worldSize * 0.00390625f))))
        return false;
    const int materialSize = m_template->getMaterialSize();
    if (materialSize <= 0 || materialSize > kMaxMaterialSize ||
        !patch_terrain::isPowerOf2(static_cast<unsigned>(materialSize)) ||
        static_cast<std::uint32_t>(materialSize) > world)
        return false;
    const int cellSize = m_template->getCellSize();
    if (!isValidCellSize(cellSize) || mapSize % cellSize != 0)
        return false;
    const int waterCellSize = m_template->getWaterCellSize();
    if (waterCellSize <= 0 || worldSize / static_cast<float>(waterCellSize) > kMaxWaterCellsPerSide)
        return false;

    m_heightUnit = m_template->getYScale() * 0.00390625f;
    m_worldSize = world;
    m_inverseWorldSize = 1.0f / static_cast<float>(world);
    m_xzScale = static_cast<float>(world / static_cast<std::uint32_t>(mapSize));
    m_inverseSampleSpacing = 1.0f / m_xzScale;
    m_materialSize = materialSize;
    m_materialTexelSize = static_cast<float>(world / static_cast<std::uint32_t>(materialSize));
    m_inverseMaterialTexelSize = 1.0f / m_materialTexelSize;

    initGrid(mapSize);
    initMaterialMap();
    setTerrainBase(this);

    m_water.setBelowTerrain(false);
    m_water.init(m_template, m_template->getWaterLevel(), m_template->getWaveHeight(), 0.0f,
                 static_cast<unsigned>(m_cellsPerSide), static_cast<unsigned>(m_log2CellsPerSide),
                 m_inverseSampleSpacing, m_xzScale, m_heightUnit);
    // The water below has its level even when it is switched on later.
    m_waterBelow.setWaterLevel(m_template->getWaterBelowLevel());
    if (m_template->getDrawWaterBelowTerrain()) {
        m_waterBelow.setBelowTerrain(true);
        m_waterBelow.init(m_template, m_template->getWaterBelowLevel(), m_template->getWaveHeight(), 0.0f,
                          static_cast<unsigned>(m_cellsPerSide), static_cast<unsigned>(m_log2CellsPerSide),
                          m_inverseSampleSpacing, m_xzScale, m_heightUnit);
    }
    ++m_settingsChanges;
    return true;
}

bool PatchTerrain::initGrid(int mapSize)
{
    const int cellSize = m_template->getCellSize();
    m_cellsPerSide = mapSize / cellSize;
    m_log2CellsPerSide = patch_terrain::countBitsUsed(static_cast<unsigned>(m_cellsPerSide)) - 1;
    m_cells.assign(static_cast<std::size_t>(m_cellsPerSide) * static_cast<std::size_t>(m_cellsPerSide), PatchCell());
    m_box = LocalBoundingBox();
    m_box.min = Vec3(0.0f, 0.0f, 0.0f);
    m_box.max = Vec3(static_cast<float>(m_worldSize), 65535.0f * m_heightUnit, static_cast<float>(m_worldSize));
    m_box.radiusOutdated = true;
    for (int r = 0; r < m_cellsPerSide; ++r)
        for (int c = 0; c < m_cellsPerSide; ++c)
            m_cells[static_cast<std::size_t>((r << m_log2CellsPerSide) + c)].init(c, r, m_xzScale, m_heightUnit,
                                                                                  mapSize, cellSize);
    return true;
}

bool PatchTerrain::initMaterialMap()
{
    const int sideShift = patch_terrain::countBitsUsed(static_cast<unsigned>(m_materialSize)) - 1;
    const std::uint32_t perTexel = m_worldSize / static_cast<std::uint32_t>(m_materialSize);
    const int k = patch_terrain::countBitsUsed(perTexel) - 1;
    // Blocks of about 64 world units, never larger than the map.
    const int blockShift = std::clamp(6 - k, 0, sideShift);
    m_materialMap = std::make_unique<CompressedMap>(0, 2, blockShift, sideShift, sideShift);
    m_materialMap->addSpecialCellRange(0, 15);
    // A missing or short file leaves material 0 where it reached no texel.
    m_materialMap->load8BitRawFile(m_template->getMaterialMap() + ".raw");
    return true;
}

int PatchTerrain::sample(int i, int j) const
{
    return heightMap->getHeight(i, j);
}

namespace {

// The plane through the three samples of the triangle under the sample
// coordinate (fx, fz); the normal only when asked for, so height-only
// queries skip the square root. False where a sample is 0 (no ground; the
// normal then points up). sample(i, j) reads a wrapped sample.
template <bool WithNormal, typename Sample>
[[gnu::always_inline]] inline bool triangleGround(float fx, float fz, float hu, float xzScale, Vec3* n, float& h,
                                                  const Sample& sample)
{
    const int ix = static_cast<int>(fx);
    const int iz = static_cast<int>(fz);
    const float u = fx - static_cast<float>(ix);
    const float v = fz - static_cast<float>(iz);
    int s0, s1, s2;
    float raw, nx, nz;
    if ((ix + iz) & 1) {
        // Diagonal from (ix + 1, iz) to (ix, iz + 1).
        const int b = sample(ix + 1, iz);
        const int c = sample(ix, iz + 1);
        if (1.0f - u > v) {
            const int a = sample(ix, iz);
            s0 = a, s1 = b, s2 = c;
            raw = static_cast<float>(a) + u * static_cast<float>(b - a) + v * static_cast<float>(c - a);
            nx = -static_cast<float>(b - a) * hu;
            nz = -static_cast<float>(c - a) * hu;
        } else {
            const int d = sample(ix + 1, iz + 1);
            s0 = d, s1 = b, s2 = c;
            raw = static_cast<float>(d) + (1.0f - u) * static_cast<float>(c - d) +
                  (1.0f - v) * static_cast<float>(b - d);
            nx = static_cast<float>(c - d) * hu;
            nz = static_cast<float>(b - d) * hu;
        }
    } else if (v < u) {
        // Diagonal from (ix, iz) to (ix + 1, iz + 1); corner (ix + 1, iz).
        const int p = sample(ix + 1, iz);
        const int q = sample(ix + 1, iz + 1);
        const int r = sample(ix, iz);
        s0 = p, s1 = q, s2 = r;
        raw = static_cast<float>(p) + (1.0f - u) * static_cast<float>(r - p) + v * static_cast<float>(q - p);
        nx = static_cast<float>(r - p) * hu;
        nz = -static_cast<float>(q - p) * hu;
    } else {
        // Same diagonal; corner (ix, iz + 1).
        const int a = sample(ix, iz + 1);
        const int b = sample(ix, iz);
        const int c = sample(ix + 1, iz + 1);
        s0 = a, s1 = b, s2 = c;
        raw = static_cast<float>(a) + (1.0f - v) * static_cast<float>(b - a) + u * static_cast<float>(c - a);
        nx = -static_cast<float>(c - a) * hu;
        nz = static_cast<float>(b - a) * hu;
    }
    if (s0 == 0 || s1 == 0 || s2 == 0) {
        if constexpr (WithNormal)
            *n = Vec3(0.0f, 1.0f, 0.0f);
        return false;
    }
    if constexpr (WithNormal)
        *n = unitNormal(nx, xzScale, nz);
    else
        (void)nx, (void)nz;
    h = raw * hu;
    return true;
}

// Any map but the shared grid's own type, read through its interface; out
// of line, so the common path keeps few registers.
template <bool WithNormal>
[[gnu::noinline, gnu::cold]] bool triangleGroundOf(const IHeightMap* map, float fx, float fz, float hu, float xzScale,
                                                   Vec3* n, float& h)
{
    return triangleGround<WithNormal>(fx, fz, hu, xzScale, n, h,
                                      [map](int i, int j) { return map->getHeight(i, j); });
}

// A sample coordinate at or beyond 2^24 brought back by whole periods.
[[gnu::noinline, gnu::cold]] float wrapFar(float f)
{
    return std::fmod(f, static_cast<float>(1 << HeightMap::kMaxShift));
}

} // namespace

// The triangle under (x, z). The shared grid's own type is read without a
// call a sample, its array, shift and mask held in locals; any other map
// through its interface.
template <bool WithNormal>
float PatchTerrain::ground(float x, float z, Vec3* n) const
{
    const IHeightMap* map = heightMap;
    if (!map) {
        if constexpr (WithNormal)
            *n = Vec3(0.0f, 1.0f, 0.0f);
        return 0.0f;
    }
    float fx = x * m_inverseSampleSpacing;
    float fz = z * m_inverseSampleSpacing;
    // No ground where the sample coordinate is no number or beyond float.
    if (!std::isfinite(fx) || !std::isfinite(fz)) {
        if constexpr (WithNormal)
            *n = Vec3(0.0f, 1.0f, 0.0f);
        return 0.0f;
    }
    // The samples wrap, so a far coordinate is brought back by a whole number
    // of periods first; beyond 2^24 a float is a whole even number, and every
    // map side divides 2048, so the same samples and triangle are read while
    // the indexes below stay far from the int range.
    constexpr float kFar = 16777216.0f;
    if (std::fabs(fx) >= kFar)
        fx = wrapFar(fx);
    if (std::fabs(fz) >= kFar)
        fz = wrapFar(fz);
    float h = 0.0f;
    bool found;
    if (typeid(*map) == typeid(HeightMap)) [[likely]] {
        const auto* grid = static_cast<const HeightMap*>(map);
        const std::uint16_t* samples = grid->getSamples();
        if (!samples) {
            if constexpr (WithNormal)
                *n = Vec3(0.0f, 1.0f, 0.0f);
            return 0.0f;
        }
        const int shift = grid->getShift();
        const int mask = grid->getMask();
        found = triangleGround<WithNormal>(fx, fz, m_heightUnit, m_xzScale, n, h, [=](int i, int j) {
            return static_cast<int>(samples[((j & mask) << shift) + (i & mask)]);
        });
    } else {
        found = triangleGroundOf<WithNormal>(map, fx, fz, m_heightUnit, m_xzScale, n, h);
    }
    if (!found)
        return 0.0f;
    return h == 0.0f ? m_template->getSeaFloorLevel() : h;
}

std::uint64_t PatchTerrain::groundStamp() const
{
    // Every stamp handed out by any terrain is new.
    static std::uint64_t stamps = 0;
    const IHeightMap* map = heightMap;
    if (!map || typeid(*map) != typeid(HeightMap)) {
        m_stamp = 0; // and a new one when the grid comes back
        return 0;
    }
    const std::uint64_t writes = static_cast<const HeightMap*>(map)->writeStamp();
    const std::uint32_t seaFloor = std::bit_cast<std::uint32_t>(m_template->getSeaFloorLevel());
    if (m_stamp == 0 || map != m_stampMap || writes != m_stampWrites || seaFloor != m_stampSeaFloor ||
        m_settingsChanges != m_stampSettings) {
        m_stampMap = map;
        m_stampWrites = writes;
        m_stampSeaFloor = seaFloor;
        m_stampSettings = m_settingsChanges;
        m_stamp = ++stamps;
    }
    return m_stamp;
}

float PatchTerrain::getHeightAndNormal(float x, float z, Vec3& n) const
{
    return ground<true>(x, z, &n);
}

float PatchTerrain::getHeight(float x, float z) const
{
    return ground<false>(x, z, nullptr);
}

float PatchTerrain::getSlope(float x, float z) const
{
    Vec3 n;
    getHeightAndNormal(x, z, n);
    return std::acos(std::clamp(n.y, -1.0f, 1.0f));
}

int PatchTerrain::getMaterial(float x, float z) const
{
    if (!m_materialMap || x < 0.0f || x > getSizeX() || z < 0.0f || z > getSizeZ())
        return 0;
    // Wrapped by the side the map was built with.
    int tx = static_cast<int>(x * m_inverseMaterialTexelSize) % m_materialSize;
    int tz = static_cast<int>(z * m_inverseMaterialTexelSize) % m_materialSize;
    if (tx < 0)
        tx += m_materialSize;
    if (tz < 0)
        tz += m_materialSize;
    return static_cast<int>(m_materialMap->getPixel(tx, tz));
}

float PatchTerrain::getWaterLevel(float x, float z, float y) const
{
    if (!m_template->getDrawWaterBelowTerrain() || y == 100.0f)
        return m_water.getWaterLevel();
    const float h = getHeight(x, z);
    if (h > y || h == 0.0f)
        return m_waterBelow.getWaterLevel();
    return m_water.getWaterLevel();
}

bool PatchTerrain::getDistanceToGeometry(bool, const Mat4& transform, const Vec3& position, const Vec3& movement,
                                         Vec3& outNormal, Vec3& outPoint, float& normalDot, float& endDistance,
                                         float& hitDistance, int*) const
{
    const float h = getHeight(position.x, position.z);
    if (h > position.y || h == 0.0f || !heightMap)
        return false;
    const Vec3 end = position + movement;
    const float inv = m_inverseSampleSpacing;
    const float invY = 1.0f / m_heightUnit;
    const Vec3 start(position.x * inv, position.y * invY, position.z * inv);
    const Vec3 stop(end.x * inv, end.y * invY, end.z * inv);
    const Vec3 direction(movement.x * inv, movement.y * invY, movement.z * inv);
    Vec3 hit;
    if (!heightMap->intersectRay(start, stop, direction, hit))
        return false;
    outPoint = Vec3(hit.x * m_xzScale, hit.y * m_heightUnit, hit.z * m_xzScale);
    getHeightAndNormal(outPoint.x, outPoint.z, outNormal);
    hitDistance = outNormal.dot(end - outPoint - transform.getPosition());
    endDistance = hitDistance;
    normalDot = outNormal.dot(movement);
    return normalDot < -0.00001f && hitDistance <= 0.0f;
}

void PatchTerrain::getNormal2(int i, int j, Vec3& n) const
{
    const float h = static_cast<float>(sample(i, j));
    const float dx = static_cast<float>(sample(i + 1, j)) - h;
    const float dz = static_cast<float>(sample(i, j + 1)) - h;
    n = unitNormal(-dx * m_heightUnit * m_xzScale, m_xzScale * m_xzScale, -dz * m_heightUnit * m_xzScale);
}

void PatchTerrain::getNormal(int i, int j, Vec3& n) const
{
    n = Vec3(0.0f, 0.0f, 0.0f);
    for (int a = i - 1; a <= i + 1; ++a)
        for (int b = j - 1; b <= j + 1; ++b) {
            Vec3 m;
            getNormal2(a, b, m);
            n = n * 0.5f + m * 0.5f;
            n.normalize();
        }
}

int PatchTerrain::getLodLevel(float distance, float factor) const
{
    const int lods = m_template->getNumLodsUsed();
    const float lodDistance = m_template->getLodDistance();
    if (lods <= 1)
        return 0;
    const float level = distance * distance * factor / (lodDistance * lodDistance) * static_cast<float>(lods - 1);
    // Clamped before the conversion, which a zero lodDistance would overflow.
    if (!(level > 0.0f))
        return 0;
    return static_cast<int>(std::min(level, static_cast<float>(lods - 1)));
}

void PatchTerrain::getS3TC1BlockColors(const std::uint8_t* block, std::uint8_t colours[4][3])
{
    const unsigned c[2] = {block[0] | (unsigned{block[1]} << 8), block[2] | (unsigned{block[3]} << 8)};
    for (int i = 0; i < 2; ++i) {
        colours[i][0] = static_cast<std::uint8_t>(((c[i] >> 11) & 31u) << 3);
        colours[i][1] = static_cast<std::uint8_t>(((c[i] >> 5) & 63u) << 2);
        colours[i][2] = static_cast<std::uint8_t>((c[i] & 31u) << 3);
    }
    for (int k = 0; k < 3; ++k) {
        colours[2][k] = static_cast<std::uint8_t>((2 * colours[0][k] + colours[1][k]) / 3);
        colours[3][k] = static_cast<std::uint8_t>((colours[0][k] + 2 * colours[1][k]) / 3);
    }
}

} // namespace vorn::mox2::geom
