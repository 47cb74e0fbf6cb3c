/*
 * Builds, loads and saves a pyramid of one-bit maps where a set pixel is blocked, one CellMap a
 * level with pixels of 2^level map units. In update, ground tests mark level 0, collision meshes
 * are cut into lines drawn in a separate bit buffer, the removal passes clear level 0 under
 * objects, and only then are the lines merged in. A flood from the spawn points may close what
 * they cannot reach, and every higher level is derived from the one below. The passes share mFlags
 * and working buffers that last for one update, so objectPass, convexPass and samplingPass depend
 * on running inside it.
 */
#include "game/ai/AIPathFinding/LocalMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/diagnostics/Debug.h"
#include "core/math/FloatToInt.h"
#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/IPortal.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/faces/ILodObject.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/ai/AIBase/interfaces/IAIMeshLoader.h"
#include "game/ai/AIKnowledge/AIObjectPlugIn.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIPathFinding/Bresenham.h"
#include "game/objects/services/IGame.h"
#include "io/files/File.h"
#include "io/files/PathCheck.h"
#include "net/replication/GameNetworked.h"

namespace vorn::qz::ai {

using namespace localmap;
namespace world = mox2::world;
namespace geom = mox2::geom;

namespace {

// AI template type bits the build reads.
constexpr int kTypeStructure = 14;
constexpr int kTypeNoRender = 20;
constexpr int kTypeNoChildRender = 21;
constexpr int kTypeScaleRender = 22;
// Collision mesh faces of this material neither draw lines nor clear ground.
constexpr int kIgnoredMaterial = 99;
// Applied to squared lengths: a normal below it counts as zero, one within it of 1 as already unit
// length.
constexpr float kUnitTolerance = 1.1920929e-7f;
constexpr std::uint8_t kImageDrawn = 127;

AITemplate* aiTemplateOf(world::IObject* object)
{
    auto* ai = static_cast<IAIObject*>(object->queryComponent(IID_IAIObject, IID_IAIObject));
    return ai ? ai->getAITemplate() : nullptr;
}

bool hasType(const AITemplate* t, int type) { return t && ((static_cast<std::uint32_t>(t->m_types) >> type) & 1u); }
bool hasPlugIn(const AITemplate* t, int slot) { return t && ((t->m_plugInMask >> slot) & 1u); }

// Reads a mesh at its coarsest collision level and puts the level back.
class CoarsestLod {
public:
    // The mesh must not be null. The old level is read before it is changed, and the destructor
    // restores it on every way out of the scope, early continue included.
    explicit CoarsestLod(geom::ICollisionMesh* mesh) : m_mesh(mesh), m_previous(mesh->getCollisionLod())
    {
        const int levels = mesh->getNumCollisionLods();
        if (levels > 0)
            mesh->setCollisionLod(levels - 1);
    }
    ~CoarsestLod() { m_mesh->setCollisionLod(m_previous); }
    CoarsestLod(const CoarsestLod&) = delete;
    CoarsestLod& operator=(const CoarsestLod&) = delete;

private:
    geom::ICollisionMesh* m_mesh;
    int m_previous;
};

// An object's cross-section, side x side bytes, pixel (x, y) at x + y * side.
struct ObjectImage {
    int side = 0;
    std::vector<std::uint8_t> bytes;
    bool draw = true;

    explicit ObjectImage(int s) : side(s), bytes(static_cast<std::size_t>(s) * static_cast<std::size_t>(s), 0) {}
    bool plot(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < side && y < side)
            bytes[static_cast<std::size_t>(x + y * side)] = draw ? kImageDrawn : 0;
        return true;
    }
    // Local points relative to the box minimum, x and z truncated.
    void line(const Vec3& a, const Vec3& b, const Vec3& boxMin, bool value)
    {
        // plot reads this flag for each pixel, so it has to be set before the line is walked.
        // Pixels outside the image are dropped there, so lines may leave it.
        draw = value;
        Bresenham<ObjectImage>(this).originalLine(static_cast<int>(a.x - boxMin.x), static_cast<int>(a.z - boxMin.z),
                                                  static_cast<int>(b.x - boxMin.x), static_cast<int>(b.z - boxMin.z));
    }
};

// Bits of the power-of-two image side that holds the extent. An extent of 10 gives log2 = 3.32,
// plus 1 is 4.32, cut to 4: a side of 16. Extents below 1 count as 1 and give a side of 2.
int imageBits(float extent) { return static_cast<int>(std::log10(std::max(extent, 1.0f)) / std::log10(2.0f) + 1.0f); }

// Limits x and z to the last whole cell, so that the later rounding to cells cannot step off the
// grid. The height is left alone.
Vec3 clampToGrid(Vec3 p)
{
    p.x = std::clamp(p.x, 0.0f, static_cast<float>(MapPos::mSizeX - 1));
    p.z = std::clamp(p.z, 0.0f, static_cast<float>(MapPos::mSizeZ - 1));
    return p;
}

Vec3 scaled(const Vec3& p, const Vec3& s) { return Vec3(p.x * s.x, p.y * s.y, p.z * s.z); }

} // namespace

// Does no range check: x and z must lie inside the buffer, since an x past the width would land in
// the next row. Both callers test first.
void LocalMap::MapBuffer::set(int x, int z, bool value)
{
    const unsigned bit = static_cast<unsigned>(x + z * width);
    if (value)
        bits.setBit(bit);
    else
        bits.unSetBit(bit);
}

// Centres the brush with integer halves: width 3 at x = 10 covers 9 to 11, width 4 covers 8 to 11.
// Cells outside the buffer are skipped, and unset brush pixels leave the cell as it was, also when
// erasing.
void LocalMap::MapBuffer::paintBrush(int x, int z, const Brush& brush, bool value)
{
    const int left = x - static_cast<int>(brush.width) / 2;
    const int top = z - static_cast<int>(brush.height) / 2;
    for (unsigned j = 0; j < brush.height; ++j) {
        const int bz = top + static_cast<int>(j);
        if (bz < 0 || bz >= height)
            continue;
        for (unsigned i = 0; i < brush.width; ++i) {
            const int bx = left + static_cast<int>(i);
            if (bx < 0 || bx >= width || !brush.isSet(i, j))
                continue;
            set(bx, bz, value);
        }
    }
}

bool LocalMap::MapRenderer::plot(int x, int z)
{
    if (brush)
        buffer->paintBrush(x, z, *brush, set);
    else if (x >= 0 && z >= 0 && x < buffer->width && z < buffer->height)
        buffer->set(x, z, set);
    return true;
}

// Takes the slope limit in degrees and keeps it in radians, 45 becoming about 0.785. The level
// table is indexed by level number, so it has maxLevel + 1 slots and those below minLevel stay
// null outside a build.
LocalMap::LocalMap(const std::string& name, mox2::geom::ITerrain* terrain, bool waterMap, float waterDepth,
                   float maxSlopeDegrees, unsigned minLevel, unsigned maxLevel, int sizeXBits, int sizeZBits)
    : mName(name), mGridBitsX(static_cast<std::uint32_t>(sizeXBits)),
      mGridBitsZ(static_cast<std::uint32_t>(sizeZBits)), mWaterMap(waterMap), mWaterDepth(waterDepth),
      mMaxSlope(maxSlopeDegrees * 0.017453292f), mMinLevel(minLevel), mMaxLevel(maxLevel), mTerrain(terrain),
      mLevels(maxLevel + 1)
{
    for (unsigned i = minLevel; i <= maxLevel; ++i) {
        const int level = static_cast<int>(i);
        // Depth 0 is one bit a pixel, and level + 6 tile bits make a tile 64 x 64 pixels at every
        // level.
        mLevels[i] = std::make_unique<CellMap>(name + "Level" + std::to_string(i) + "Map", level, 0, level + 6,
                                               sizeXBits, sizeZBits);
    }
}

LocalMap::~LocalMap()
{
    // update sets these to null after deleting them, so nothing is freed twice here.
    delete mObjectBuffer;
    delete mConvexBuffer;
    delete mSamplingBuffer;
}

namespace {

// Applies op from minLevel to maxLevel and stops at the first level that is missing or answers
// false. Levels before that one keep what op did, so a failed load can leave the lower levels
// replaced and the upper ones old.
template <typename Op>
bool eachLevel(const std::vector<std::unique_ptr<CellMap>>& levels, unsigned minLevel, unsigned maxLevel, Op&& op)
{
    for (unsigned i = minLevel; i <= maxLevel; ++i)
        if (!levels[i] || !op(*levels[i]))
            return false;
    return true;
}

} // namespace

bool LocalMap::loadRawFile(const std::string& dir)
{
    return eachLevel(mLevels, mMinLevel, mMaxLevel, [&](CellMap& map) { return map.loadRawFile(dir); });
}

bool LocalMap::saveRawFile(const std::string& dir)
{
    return eachLevel(mLevels, mMinLevel, mMaxLevel, [&](CellMap& map) { return map.saveRawFile(dir); });
}

bool LocalMap::save8BitRawFile(const std::string& dir)
{
    return eachLevel(mLevels, mMinLevel, mMaxLevel, [&](CellMap& map) { return map.save8BitRawFile(dir); });
}

bool LocalMap::load8BitRawFile(const std::string& dir)
{
    return eachLevel(mLevels, mMinLevel, mMaxLevel, [&](CellMap& map) { return map.load8BitRawFile(dir); });
}

// Reads only level 0 from disk and derives the others, so an edit of that one image reaches the
// whole pyramid. It needs a level 0 map. When it answers false after the load, level 0 already
// holds the new pixels.
bool LocalMap::loadEdited8BitRawFiles(const std::string& dir)
{
    CellMap* levelZero = getLevelMap(0);
    if (!levelZero || !levelZero->load8BitRawFile(dir))
        return false;
    for (unsigned k = 1; k <= mMaxLevel; ++k)
        if (!createLODAIMap(static_cast<int>(k)))
            return false;
    return true;
}

bool LocalMap::createLODAIMap(int level)
{
    CellMap* map = getLevelMap(level);
    if (!map || !getLevelMap(level - 1))
        return false;
    // Equal ends cover the whole map. Every tile needs its own copy before the pixels are written,
    // or a write could show up in all the slots sharing that tile.
    map->unPack(MapPos{}, MapPos{});
    buildLevelFromBelow(level);
    return true;
}

// Sets a pixel when any of the four pixels under it is set, so a coarse open pixel promises that
// its whole square is open. The level below must be finished first.
void LocalMap::buildLevelFromBelow(int level)
{
    CellMap& map = *mLevels[static_cast<std::size_t>(level)];
    const CellMap& below = *mLevels[static_cast<std::size_t>(level - 1)];
    const int step = 1 << level;
    const int half = step >> 1;
    const int sizeX = 1 << mGridBitsX;
    const int sizeZ = 1 << mGridBitsZ;
    for (int z = 0; z < sizeZ; z += step)
        for (int x = 0; x < sizeX; x += step) {
            // At level 1 step is 2 and half is 1, so the pixel at (4, 6) reads (4, 6), (5, 6), (4,
            // 7) and (5, 7).
            const bool blocked = below.getPixel(MapPos{x, 0, z}) || below.getPixel(MapPos{x + half, 0, z}) ||
                                 below.getPixel(MapPos{x, 0, z + half}) ||
                                 below.getPixel(MapPos{x + half, 0, z + half});
            map.setPixel(MapPos{x, 0, z}, blocked ? 1u : 0u);
        }
}

// ---- the build ----

void LocalMap::update(const MapPos& from, const MapPos& to)
{
    Brush brush(1, 1);
    brush.set(0, 0);
    float heights[2] = {0.4f, 1.5f};
    update(from, to, brush, {}, heights, 2, 0, 15, false);
}

// Rebuilds the whole grid whatever area is passed. The order of the steps matters: marks from the
// ground, removal under objects, object lines, flood, then the higher levels.
void LocalMap::update(const MapPos&, const MapPos&, const Brush& brush, const std::list<Vec2>& spawnPoints,
                      float* heights, int heightCount, int, unsigned flags, bool structurePass)
{
    // Stays negative without a game server, which switches the material test off in positionFails.
    int damagingMaterial = -1;
    if (game)
        if (auto* server = static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)))
            damagingMaterial = server->getMaterialToGiveDamage();
    mBusy = true;
    mFlags = flags;
    mImageNameWarned = false;

    mObjectBuffer = new MapBuffer(MapPos::mSizeX, MapPos::mSizeZ);
    mConvexBuffer = new ConvexObjectRepBuffer();
    mSamplingBuffer = new SamplingObjectBuffer();
    // The passes write level 0 and each level is built from the one below, so the levels under
    // mMinLevel must exist during the build. They are dropped again at the end.
    for (unsigned i = 0; i < mMinLevel; ++i) {
        const int level = static_cast<int>(i);
        mLevels[i] = std::make_unique<CellMap>("Temporary", level, 0, level + 6, static_cast<int>(mGridBitsX),
                                               static_cast<int>(mGridBitsZ));
    }
    const int sizeX = 1 << mGridBitsX;
    const int sizeZ = 1 << mGridBitsZ;
    for (unsigned i = 0; i <= mMaxLevel; ++i) {
        CellMap& map = *mLevels[i];
        // Private tiles for the whole map, because the clearing below and all the passes after it
        // write pixels.
        map.unPack(MapPos{}, MapPos{});
        const int step = 1 << i;
        for (int z = 0; z < sizeZ; z += step)
            for (int x = 0; x < sizeX; x += step)
                map.setPixel(MapPos{x, 0, z}, 0);
    }

    if ((flags & FlagLandscape) && mTerrain)
        terrainPass(brush, damagingMaterial);
    // Triangle removal alone also needs this pass, since it collects the objects that samplingPass
    // walks.
    if (flags & (FlagObjects | FlagTriangleRemoval | FlagObjectLocal))
        objectPass(brush, heights, heightCount, structurePass);
    if (flags & FlagTriangleRemoval) {
        // Both passes clear level 0, so they come after the terrain marks and before the object
        // lines are merged. Merged earlier, the outlines would be wiped along with the ground
        // beneath.
        convexPass();
        samplingPass();
    }

    CellMap& levelZero = *mLevels[0];
    const unsigned bits = mObjectBuffer->bits.getSize();
    const std::uint32_t* words = mObjectBuffer->bits.words();
    for (unsigned w = 0; w < mObjectBuffer->bits.wordCount(); ++w) {
        // Visits only the set bits: word & (word - 1) drops the lowest one each round, so binary
        // 10100 yields bits 2 and 4 and an empty word costs one test.
        for (std::uint32_t word = words[w]; word; word &= word - 1) {
            const unsigned bit = w * 32u + static_cast<unsigned>(__builtin_ctz(word));
            // The last word may reach past the end of the buffer, and such bits are no cells.
            if (bit >= bits)
                break;
            const int width = mObjectBuffer->width;
            levelZero.setPixel(MapPos{static_cast<int>(bit) % width, 0, static_cast<int>(bit) / width}, 1);
        }
    }
    delete mObjectBuffer;
    mObjectBuffer = nullptr;
    delete mConvexBuffer;
    mConvexBuffer = nullptr;
    delete mSamplingBuffer;
    mSamplingBuffer = nullptr;

    // Runs after the merge so that object outlines stop the flood, and before the higher levels so
    // that they take over the closed cells.
    if (flags & FlagFlooding)
        floodLevelZeroMap(spawnPoints);
    for (unsigned k = 1; k <= mMaxLevel; ++k)
        buildLevelFromBelow(static_cast<int>(k));
    for (unsigned i = 0; i < mMinLevel; ++i)
        mLevels[i].reset();
    mBusy = false;
}

// Answers true where this map has to be blocked. With water level 10, depth 1.5 and ground 8, the
// compared height is 8.5, above the ground: a water map is open there and a land map blocked.
bool LocalMap::positionFails(float x, float z, int damagingMaterial) const
{
    const float ground = mTerrain->getHeight(x, z);
    const float water = mTerrain->getWaterLevel(x, z, 100.0f) - mWaterDepth;
    // A water map asks for depth alone; material and slope are not looked at.
    if (mWaterMap)
        return !(water > ground);
    if (water > ground)
        return true;
    if (damagingMaterial >= 0 && mTerrain->getMaterial(x, z) == damagingMaterial)
        return true;
    // A slope limit of zero blocks every land position, flat ones too.
    if (mMaxSlope == 0.0f)
        return true;
    // Sixteen slope samples a quarter unit apart, so that a steep spot inside the cell is not
    // missed. One sample above the limit is enough.
    static constexpr float kOffsets[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (float s : kOffsets)
        for (float t : kOffsets)
            if (mTerrain->getSlope(x + s, z + t) > mMaxSlope)
                return true;
    return false;
}

// Tests every map unit inside a square of the lowest kept level, 16 positions for level 2, and
// stops at the first that fails. The brush is stamped at the square's corner in level 0, which
// widens the blocked area by the brush's shape.
void LocalMap::terrainPass(const Brush& brush, int damagingMaterial)
{
    CellMap& levelZero = *mLevels[0];
    const int step = 1 << mMinLevel;
    const int sizeX = 1 << mGridBitsX;
    const int sizeZ = 1 << mGridBitsZ;
    for (int z = 0; z < sizeZ; z += step)
        for (int x = 0; x < sizeX; x += step) {
            bool blocked = false;
            for (int i = 0; i < step && !blocked; ++i)
                for (int j = 0; j < step && !blocked; ++j)
                    blocked = positionFails(static_cast<float>(x + j), static_cast<float>(z + i), damagingMaterial);
            if (blocked)
                levelZero.setBlob(x, z, 1, brush);
        }
}

// Draws the objects of the grid with their children, holding structures back in a structure pass
// until all other objects are done. The heights are measured from the bottom of each object's own
// box.
void LocalMap::objectPass(const Brush& brush, float* heights, int heightCount, bool structurePass)
{
    if (!world::objectManager)
        return;
    std::unique_ptr<Brush> halved(getScaledBrush(&brush));
    struct Deferred {
        world::IObject* object;
        world::IObject* root;
    };
    std::vector<Deferred> deferred;
    // A copy: rendering must not depend on the grid staying still.
    const world::ObjectIdMap objects = world::objectManager->getAllObjectsFromGrid();
    for (const auto& [id, object] : objects) {
        if (!object)
            continue;
        // Obstacles are drawn only when structures are handled as well.
        if (!structurePass && object->m_template && object->m_template->getClassID() == world::CID_ObstacleTemplate)
            continue;
        // The list has parents before children with the object itself first, so its front is the
        // root.
        std::list<world::IObject*> walk;
        getAllChilds(object, walk, true);
        world::IObject* root = walk.empty() ? nullptr : walk.front();
        const Brush* current = &brush;
        bool deferring = false;
        for (world::IObject* o : walk) {
            // The walk is one flat list, so leaving the loop drops everything after this object,
            // its later siblings included, and not just its own children.
            const AITemplate* t = aiTemplateOf(o);
            if (hasType(t, kTypeNoRender) || hasPlugIn(t, AIOMobile))
                break;
            // The scaled brush stays in use for the rest of this walk; the next object starts with
            // the full brush again.
            if (hasType(t, kTypeScaleRender))
                current = halved.get();
            // Once a structure is met, the rest of its walk is deferred with it, whatever types
            // the later parts have.
            if (structurePass && (deferring || hasType(t, kTypeStructure))) {
                deferring = true;
                deferred.push_back({o, o == root ? nullptr : root});
            } else {
                objectClipAndRender(o, root, heights, heightCount, current, false, 0);
            }
            if (hasType(t, kTypeNoChildRender))
                break;
        }
    }
    // The null brush makes the lines one cell wide and marks the deferred call, the only one in
    // which cover portals are opened. Coming last, the opened portals are not closed again by
    // another object's lines.
    for (const Deferred& d : deferred)
        objectClipAndRender(d.object, d.root, heights, heightCount, nullptr, false, 0);
}

// Draws into the object buffer, not into level 0, and does nothing outside a build. set false
// erases earlier lines.
void LocalMap::renderLine(const Vec3& a, const Vec3& b, const Brush* brush, bool set)
{
    if (!mObjectBuffer)
        return;
    // Rounds to the nearest cell, but truncates from the last cell on: with size 1024, 1022.6
    // becomes 1023 and 1023.7 stays 1023, where rounding would give 1024.
    auto cell = [](float v, int size) {
        return v < static_cast<float>(size - 1) ? static_cast<int>(v + 0.5f) : static_cast<int>(v);
    };
    // A brush of one cell is the same as none, and plot then takes the shorter path with a single
    // range check.
    if (brush && brush->width < 2 && brush->height < 2)
        brush = nullptr;
    MapRenderer renderer;
    renderer.buffer = mObjectBuffer;
    renderer.brush = brush;
    renderer.set = set;
    Bresenham<MapRenderer>(&renderer)
        .originalLine(cell(a.x, MapPos::mSizeX), cell(a.z, MapPos::mSizeZ), cell(b.x, MapPos::mSizeX),
                      cell(b.z, MapPos::mSizeZ));
}

// The name becomes part of a file path in objectClipAndRender, so it must be a valid path name and
// not begin with a dot. The warning comes once a build, as update resets the flag.
bool LocalMap::imageNameAllowed(const std::string& templateName)
{
    if (mox2::io::isValidPathName(templateName) && templateName[0] != '.')
        return true;
    // Template names come from level and mod scripts: never echo them.
    if (!mImageNameWarned)
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "Object images skipped for templates whose names are no plain file names";
    mImageNameWarned = true;
    return false;
}

// Turns one object's mesh into line segments, either where it meets its AI mesh or, without one,
// where it crosses the given heights. Depending on mFlags the segments go to the object buffer in
// world space, to an image file in local space, or to both.
void LocalMap::objectClipAndRender(world::IObject* object, world::IObject*, float* heights, int heightCount,
                                   const Brush* brush, bool, int)
{
    if (!object || object->getName() == "track")
        return;
    geom::IGeometry* geometry = world::getGeometry(object);
    geom::ICollisionMesh* mesh = world::getCollisionMesh(object);
    if (!mesh)
        return;
    std::vector<Vec3> vertices;
    std::vector<geom::CollisionFace> faces;
    {
        // Vertices and faces are copied inside this block, because the mesh returns to its former
        // level when it ends.
        CoarsestLod coarsest(mesh);
        const geom::CollisionVertex* v = mesh->getVertices();
        const geom::CollisionFace* f = mesh->getFaces();
        if (v && f) {
            for (unsigned i = 0; i < mesh->getVertexCount(); ++i)
                vertices.push_back(v[i].position);
            faces.assign(f, f + mesh->getFaceCount());
        }
    }
    if (vertices.empty() || faces.empty())
        return;
    const Vec3& position = object->getAbsolutePosition();
    // Only the object's position counts: one standing outside the grid is skipped even if part of
    // it reaches in.
    if (position.x < 0.0f || position.z < 0.0f || position.x >= static_cast<float>(MapPos::mSizeX) ||
        position.z >= static_cast<float>(MapPos::mSizeZ))
        return;

    geom::ICollisionMesh* aiMesh = IAIMeshLoader::instance && geometry ? IAIMeshLoader::instance->getAIMesh(geometry) : nullptr;
    Vec3 scale(1, 1, 1);
    if (auto* scaleable = geometry ? static_cast<geom::IScaleable*>(geometry->queryInterface(geom::IID_IScaleable)) : nullptr)
        scale = scaleable->getScale();
    const mox2::Mat4& transform = object->getAbsoluteTransformation();
    const bool drawLines = (mFlags & FlagObjects) != 0;
    const bool writeImage = (mFlags & FlagObjectLocal) != 0;

    // The box is taken over all vertices in local space. It is the origin of both the image and
    // the cutting heights.
    Vec3 boxMin = vertices[0];
    Vec3 boxMax = vertices[0];
    for (const Vec3& v : vertices) {
        boxMin = Vec3(std::min(boxMin.x, v.x), std::min(boxMin.y, v.y), std::min(boxMin.z, v.z));
        boxMax = Vec3(std::max(boxMax.x, v.x), std::max(boxMax.y, v.y), std::max(boxMax.z, v.z));
    }
    // Both axes share the larger bit count to keep the image square: a box of 10 by 3 gives 4 and
    // 2 bits, so the side is 16.
    const int bits = std::max(imageBits(boxMax.x - boxMin.x), imageBits(boxMax.z - boxMin.z));
    ObjectImage image(writeImage ? 1 << bits : 0);

    auto facesOf = [](geom::ICollisionMesh* m) {
        std::vector<Triangle> out;
        const geom::CollisionVertex* v = m->getVertices();
        const geom::CollisionFace* f = m->getFaces();
        const unsigned count = m->getVertexCount();
        for (unsigned i = 0; v && f && i < m->getFaceCount(); ++i)
            if (f[i].vertex[0] < count && f[i].vertex[1] < count && f[i].vertex[2] < count)
                out.emplace_back(v[f[i].vertex[0]].position, v[f[i].vertex[1]].position, v[f[i].vertex[2]].position);
        return out;
    };
    // Collected once, as every face of the object is tested against all of them. Faces with an
    // index past the vertex count are left out.
    const std::vector<Triangle> aiTriangles = aiMesh ? facesOf(aiMesh) : std::vector<Triangle>();

    // Moves the triangle so that the box bottom is at 0, cuts, and moves the segment back. With
    // the bottom at y = -1, a height of 0.4 cuts at local y = -0.6.
    auto cutAtHeights = [&](const Triangle& t, auto&& onSegment) {
        for (int h = 0; h < heightCount; ++h) {
            Vec3 a, b;
            if (clipFaceToPlane(t.v[0] - boxMin, t.v[1] - boxMin, t.v[2] - boxMin, heights[h], a, b))
                onSegment(a + boxMin, b + boxMin);
        }
    };

    const unsigned vertexCount = static_cast<unsigned>(vertices.size());
    for (const geom::CollisionFace& face : faces) {
        if (face.material == kIgnoredMaterial || face.vertex[0] >= vertexCount || face.vertex[1] >= vertexCount ||
            face.vertex[2] >= vertexCount)
            continue;
        const Triangle triangle(vertices[face.vertex[0]], vertices[face.vertex[1]], vertices[face.vertex[2]]);
        if (aiMesh) {
            for (const Triangle& ai : aiTriangles) {
                Vec3 a, b;
                if (!clipFaceToFace(triangle, ai, a, b))
                    continue;
                if (writeImage)
                    image.line(a, b, boxMin, true);
                if (drawLines)
                    renderLine(clampToGrid(transform.transformPoint(scaled(a, scale))),
                               clampToGrid(transform.transformPoint(scaled(b, scale))), brush, true);
            }
        } else {
            cutAtHeights(triangle, [&](const Vec3& a, const Vec3& b) {
                if (writeImage)
                    image.line(a, b, boxMin, true);
                if (drawLines)
                    renderLine(clampToGrid(transform.transformPoint(a)), clampToGrid(transform.transformPoint(b)),
                               brush, true);
            });
        }
    }

    // The deferred pass opens the portals of covers.
    AITemplate* aiTemplate = aiTemplateOf(object);
    auto* cover = hasPlugIn(aiTemplate, AIOCover) ? dynamic_cast<AITemplateCover*>(aiTemplate->getPlugIn(AIOCover)) : nullptr;
    // Portals are opened after the object's own walls are drawn, since opening means erasing those
    // lines.
    geom::IPortalMesh* portals = cover && !brush ? world::getPortalMesh(object) : nullptr;
    for (unsigned p = 0; portals && p < portals->getPortalCount(); ++p) {
        const Vec3* centre = cover->getPortalCenter(p);
        const Vec3* normal = cover->getPortalNormal(p);
        std::vector<Vec3> corners;
        portals->getPortal(p, corners);
        if (!centre || !normal)
            continue;
        // Splits the portal into a fan around its first corner: four corners give (0, 1, 2) and
        // (0, 2, 3), fewer than three give nothing.
        for (std::size_t k = 2; k < corners.size(); ++k) {
            Triangle fan(corners[0], corners[k - 1], corners[k]);
            // The cover's normal replaces the computed one, so d must be set again for the plane
            // to pass through the corner.
            fan.normal = *normal;
            fan.d = -normal->dot(corners[0]);
            if (aiMesh) {
                for (const Triangle& ai : aiTriangles) {
                    Vec3 a, b;
                    if (!clipFaceToFace(ai, fan, a, b) || !drawLines)
                        continue;
                    // Erases a line through the portal's centre along its normal, one normal
                    // length to either side, so the gap runs across the wall and not along it.
                    const Vec3 c = transform.transformPoint(*centre);
                    const Vec3 n = transform.transformVector(*normal);
                    renderLine(c - n, c + n, nullptr, false);
                    if (writeImage)
                        image.line(*centre - *normal, *centre + *normal, boxMin, false);
                }
            } else {
                cutAtHeights(fan, [&](const Vec3& a, const Vec3& b) {
                    if (writeImage)
                        image.line(a, b, boxMin, false);
                    if (drawLines)
                        renderLine(transform.transformPoint(a), transform.transformPoint(b), nullptr, false);
                });
            }
        }
    }

    if (writeImage && object->m_template) {
        const std::string& name = object->m_template->getName();
        if (imageNameAllowed(name)) {
            mox2::io::File file;
            if (file.open("ObjectImages/" + name + "8BitPow2.raw", mox2::io::FMCreate, mox2::io::FAReadWrite, 0))
                file.write(image.bytes.data(), static_cast<unsigned>(image.bytes.size()));
        }
    }
    // Only objects that passed all the tests above are kept for samplingPass, and only when
    // triangle removal was asked for.
    if ((mFlags & FlagTriangleRemoval) && mSamplingBuffer)
        mSamplingBuffer->objects.push_back(object);
}

// Opens the level 0 cells an object covers completely, found by casting rays straight down through
// its collision mesh. This lifts the terrain's block under the object; its outlines are still in
// the object buffer at this point.
void LocalMap::samplingPass()
{
    CellMap& levelZero = *mLevels[0];
    static constexpr float kSamples[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (world::IObject* object : mSamplingBuffer->objects) {
        geom::ICollisionMesh* mesh = world::getCollisionMesh(object);
        if (!mesh)
            continue;
        CoarsestLod coarsest(mesh);
        auto* collider = static_cast<geom::IVectorCollider*>(mesh->queryInterface(geom::IID_IVectorCollider));
        if (!collider)
            continue;
        const float r = object->getBoundingRadius();
        const Vec3& p = object->getAbsolutePosition();
        const mox2::Mat4& transform = object->getAbsoluteTransformation();
        // The bounding radius limits the search: position 10 with radius 2.5 gives 7 to 13, the
        // end not included, cut to the grid.
        const int x0 = std::max(0, mox2::clampedInt<int>(std::floor(p.x - r)));
        const int x1 = std::min(mox2::clampedInt<int>(std::ceil(p.x + r)), MapPos::mSizeX - 1);
        const int z0 = std::max(0, mox2::clampedInt<int>(std::floor(p.z - r)));
        const int z1 = std::min(mox2::clampedInt<int>(std::ceil(p.z + r)), MapPos::mSizeZ - 1);
        // Rays start one radius above the position and run two radii down, which spans the whole
        // bounding sphere.
        const Vec3 down(0.0f, -2.0f * r, 0.0f);
        for (int x = x0; x < x1; ++x)
            for (int z = z0; z < z1; ++z) {
                bool allHit = true;
                // Cell (10, 20) is probed at x 10.25 and 10.75 with z 20.25 and 20.75. A single
                // miss leaves it as it was, so cells on the object's edge are not opened.
                for (const auto& s : kSamples) {
                    Vec3 normal, point;
                    float normalDot, endDistance, hitDistance;
                    const Vec3 start(static_cast<float>(x) + s[0], p.y + r, static_cast<float>(z) + s[1]);
                    if (!collider->getDistanceToGeometry(true, transform, start, down, normal, point, normalDot,
                                                         endDistance, hitDistance, nullptr)) {
                        allHit = false;
                        break;
                    }
                }
                if (allHit)
                    levelZero.setPixel(MapPos{x, 0, z}, 0);
            }
    }
}

// Clears level 0 inside the hull of each entry's points. The hull is computed once, in local
// space, and then transformed for each object of the entry.
void LocalMap::convexPass()
{
    CellMap* levelZero = mLevels[0].get();
    for (auto& [t, entry] : mConvexBuffer->entries)
        if (entry.second.size() > 2)
            calculateConvexHullXZ(entry.second);
    for (auto& [t, entry] : mConvexBuffer->entries) {
        // Tested again because the hull step can shrink a list, for example when all points lie on
        // one line.
        if (entry.second.size() <= 2)
            continue;
        for (world::IObject* object : entry.first) {
            const mox2::Mat4& transform = object->getAbsoluteTransformation();
            std::vector<Vec3> hull;
            for (const Vec3& v : entry.second)
                hull.push_back(transform.transformPoint(v));
            // A convex outline can be filled as a fan from its first corner.
            for (std::size_t j = 2; j < hull.size(); ++j)
                drawFilledTriangle(hull[0], hull[j - 1], hull[j], levelZero, 0);
        }
    }
}

// Blocks every cell that cannot be reached from a seed. Without seeds the map is left alone, as
// otherwise all of it would be closed; seeds that all lie off the grid or on blocked cells do
// close it entirely.
void LocalMap::floodLevelZeroMap(const std::list<Vec2>& seeds)
{
    if (seeds.empty() || !mLevels[0])
        return;
    CellMap& levelZero = *mLevels[0];
    levelZero.unPack(MapPos{}, MapPos{});
    const int width = MapPos::mSizeX;
    const int height = MapPos::mSizeZ;
    BitBuffer visited(static_cast<unsigned>(width) * static_cast<unsigned>(height));
    unsigned counter = 0;
    for (const Vec2& seed : seeds) {
        const int x = mox2::clampedInt<int>(seed.x, -1);
        const int z = mox2::clampedInt<int>(seed.y, -1);
        if (x < 0 || z < 0 || x >= width || z >= height)
            continue;
        // All seeds share one visited buffer, so a second seed in a region already flooded adds
        // nothing and costs next to nothing.
        flooder(x, z, width, height, levelZero, counter, &visited);
    }
    for (int z = 0; z < height; ++z)
        for (int x = 0; x < width; ++x)
            if (!visited.testBit(static_cast<unsigned>(x + z * width)))
                levelZero.setPixel(MapPos{x, 0, z}, 1);
}

// Opens level 0 under every face of the object, at the mesh's current collision level. The higher
// levels are not touched and keep their old pixels until they are built again.
void LocalMap::objectLandscapeRemoval(world::IObject* object)
{
    CellMap* levelZero = getLevelMap(0);
    geom::ICollisionMesh* mesh = object && levelZero ? world::getCollisionMesh(object) : nullptr;
    if (!mesh)
        return;
    // Shared tiles must not be written through.
    levelZero->unPack(MapPos{}, MapPos{});
    const mox2::Mat4& transform = object->getAbsoluteTransformation();
    const geom::CollisionVertex* v = mesh->getVertices();
    const geom::CollisionFace* f = mesh->getFaces();
    const unsigned count = mesh->getVertexCount();
    for (unsigned i = 0; v && f && i < mesh->getFaceCount(); ++i) {
        const geom::CollisionFace& face = f[i];
        if (face.material == kIgnoredMaterial || face.vertex[0] >= count || face.vertex[1] >= count ||
            face.vertex[2] >= count)
            continue;
        drawFilledTriangle(transform.transformPoint(v[face.vertex[0]].position),
                           transform.transformPoint(v[face.vertex[1]].position),
                           transform.transformPoint(v[face.vertex[2]].position), levelZero, 0);
    }
}

// ---- geometry and raster helpers ----

namespace localmap {

// The normal is (c - a) x (b - a) and d makes normal.dot(p) + d zero on the plane. A triangle
// without area gets a zero normal, which clipFaceToFace later turns down as parallel.
Triangle::Triangle(const Vec3& a, const Vec3& b, const Vec3& c) : v{a, b, c}
{
    normal = (c - a).cross(b - a);
    const float squared = normal.lengthSquared();
    if (squared < kUnitTolerance)
        normal = Vec3(0, 0, 0);
    else if (std::fabs(squared - 1.0f) > kUnitTolerance)
        normal *= 1.0f / std::sqrt(squared);
    d = -normal.dot(a);
}

// Appends depth first, each parent before its children. The object itself is added only with
// addSelf.
void getAllChilds(world::IObject* object, std::list<world::IObject*>& out, bool addSelf)
{
    if (!object)
        return;
    if (addSelf)
        out.push_back(object);
    world::IObject* child = object->getChild();
    bool childSelf = true;
    // When the first child is a LOD object, the walk goes on with the child it gives at the
    // highest level. The flag is static and so seen by every LOD object, which is why it is reset
    // at once. Those nodes are not added themselves, only what hangs below them.
    if (child && child->queryInterface(world::IID_ILodObject)) {
        world::ILodObject::m_forceHighestLod = true;
        child = child->getChild();
        world::ILodObject::m_forceHighestLod = false;
        childSelf = false;
    }
    for (; child; child = child->m_nextSibling)
        getAllChilds(child, out, childSelf);
}

// Cross product in the XZ plane, height ignored: positive when p lies on the side of s to t that
// turns from x towards z, zero when it is on the line. For s (0, 0), t (1, 0), p (0, 1) it is 1.
float vertexLineSide(const Vec3& s, const Vec3& t, const Vec3& p)
{
    return (t.x - s.x) * (p.z - s.z) - (p.x - s.x) * (t.z - s.z);
}

namespace {

// Angle keys in decreasing order; keys closer than 0.0001 are one key.
struct FloatPredicate {
    bool operator()(float a, float b) const { return a - b > 0.0001f; }
};

} // namespace

// Graham scan that replaces the list by its hull, heights carried along but not used. The square
// (0, 0), (2, 0), (2, 2), (0, 2) has pivot (2, 0) and comes out as (0, 0), (0, 2), (2, 2), (2, 0).
void calculateConvexHullXZ(std::list<Vec3>& points)
{
    if (points.empty())
        return;
    // Lowest z, then greatest x: all other points then lie at angles from 0 to 180 degrees, where
    // the cosine alone gives their order.
    Vec3 pivot = points.front();
    for (const Vec3& p : points)
        if (p.z < pivot.z || (p.z == pivot.z && p.x > pivot.x))
            pivot = p;
    struct Keyed {
        Vec3 point;
        float squared;
    };
    std::map<float, Keyed, FloatPredicate> table;
    for (const Vec3& p : points) {
        const float dx = p.x - pivot.x;
        const float dz = p.z - pivot.z;
        const float squared = dx * dx + dz * dz;
        // Copies of the pivot have no direction, and the division below would fail for them.
        if (squared < 0.001f)
            continue;
        const float key = dx / std::sqrt(squared);
        auto [it, inserted] = table.emplace(key, Keyed{p, squared});
        // Of several points in one direction only the farthest can be a corner.
        if (!inserted && squared > it->second.squared)
            it->second = Keyed{p, squared};
    }
    points.clear();
    if (table.empty())
        return;
    std::vector<Vec3> stack{pivot};
    auto it = table.begin();
    stack.push_back(it->second.point);
    for (++it; it != table.end() && stack.size() >= 2; ++it) {
        const Vec3& p = it->second.point;
        // Pops corners until the new point makes a strict left turn, so points inside the hull or
        // on an edge disappear.
        while (stack.size() >= 2) {
            if (vertexLineSide(stack[stack.size() - 2], stack.back(), p) > 0.0f) {
                stack.push_back(p);
                break;
            }
            stack.pop_back();
        }
    }
    // The stack is written back in reverse, so the pivot ends up last.
    points.assign(stack.rbegin(), stack.rend());
}

// Finds where the segment crosses y = h; an end lying on the plane counts. Level segments are
// refused, which also keeps the division away from zero. From y 0 to 4 with h = 1 the point is a
// quarter of the way up.
bool clipLineToPlane(const Vec3& a, const Vec3& b, float h, Vec3& out)
{
    if ((a.y > h && b.y > h) || (a.y < h && b.y < h) || a.y == b.y)
        return false;
    // Always going from low to high gives the same point for an edge shared by two faces,
    // whichever way each of them runs along it.
    const Vec3& low = a.y < b.y ? a : b;
    const Vec3& high = a.y < b.y ? b : a;
    out = low + (high - low) * ((h - low.y) / (high.y - low.y));
    return true;
}

// Looks for two crossed edges. If the first edge is missed, both others must be crossed. The
// triangle (0, 0, 0), (2, 2, 0), (4, 0, 0) at h = 1 gives (1, 1, 0) and (3, 1, 0).
bool clipFaceToPlane(const Vec3& v0, const Vec3& v1, const Vec3& v2, float h, Vec3& out0, Vec3& out1)
{
    if (clipLineToPlane(v0, v1, h, out0))
        return clipLineToPlane(v1, v2, h, out1) || clipLineToPlane(v2, v0, h, out1);
    return clipLineToPlane(v1, v2, h, out0) && clipLineToPlane(v2, v0, h, out1);
}

// Finds the stretch t0 to t1 of the line p + d * t inside the triangle. The line is expected to
// lie in the triangle's plane, since only the edges are tested.
bool lineIntersection(const Triangle& t, const Vec3& p, const Vec3& d, float& t0, float& t1)
{
    Vec3 m[3];
    float distance[3];
    for (int i = 0; i < 3; ++i) {
        // Plane through the edge, upright on the triangle. With the constructor's normal it faces
        // outwards, so a point is inside when no plane gives a positive value.
        m[i] = t.normal.cross(t.v[(i + 1) % 3] - t.v[i]);
        distance[i] = -m[i].dot(t.v[i]);
    }
    float found[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        // A line parallel to this edge has no single crossing with it; the other two edges decide.
        const float md = m[i].dot(d);
        if (std::fabs(md) < 1e-6f)
            continue;
        const float at = -(m[i].dot(p) + distance[i]) / md;
        const Vec3 x = p + d * at;
        bool inside = true;
        for (int j = 0; j < 3; ++j)
            if (j != i && m[j].dot(x) + distance[j] > 0.0f)
                inside = false;
        if (inside)
            found[count++] = at;
    }
    if (count < 2)
        return false;
    // A line through a corner can hit all three edges. Sorting and taking the first and last value
    // keeps the full stretch and drops the doubled hit.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && found[j] < found[j - 1]; --j)
            std::swap(found[j], found[j - 1]);
    t0 = found[0];
    t1 = found[count == 3 ? 2 : 1];
    return true;
}

// Intersects the two planes in a line, cuts that line with each triangle and keeps the common
// part. Parallel planes and triangles with a zero normal have no usable direction and answer
// false.
bool clipFaceToFace(const Triangle& a, const Triangle& b, Vec3& p0, Vec3& p1)
{
    Vec3 d = a.normal.cross(b.normal);
    const float length = d.length();
    if (length < 0.001f)
        return false;
    d *= 1.0f / length;
    // The line surely crosses the plane where the coordinate of its largest direction component is
    // 0, so a point on it is sought there.
    int axis = 0;
    float largest = std::fabs(d.x);
    if (std::fabs(d.y) > largest) {
        axis = 1;
        largest = std::fabs(d.y);
    }
    if (std::fabs(d.z) > largest)
        axis = 2;
    // Two plane equations in the two coordinates left.
    auto component = [](const Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); };
    const int u = axis == 0 ? 1 : 0;
    const int w = axis == 2 ? 1 : 2;
    const float a1 = component(a.normal, u), b1 = component(a.normal, w);
    const float a2 = component(b.normal, u), b2 = component(b.normal, w);
    // Up to its sign this is the chosen component of the cross product before scaling, so picking
    // the largest keeps the division accurate.
    const float det = a1 * b2 - a2 * b1;
    if (det == 0.0f)
        return false;
    const float cu = (-a.d * b2 + b.d * b1) / det;
    const float cw = (-b.d * a1 + a.d * a2) / det;
    Vec3 point;
    float* coords[3] = {&point.x, &point.y, &point.z};
    *coords[axis] = 0.0f;
    *coords[u] = cu;
    *coords[w] = cw;
    float a0, a1t, b0, b1t;
    if (!lineIntersection(a, point, d, a0, a1t) || !lineIntersection(b, point, d, b0, b1t))
        return false;
    // With stretches 0 to 3 and 2 to 5 the result runs from 2 to 3. Stretches that only touch
    // still count and give a segment of no length.
    if (a0 > b1t || b0 > a1t)
        return false;
    p0 = point + d * std::max(a0, b0);
    p1 = point + d * std::min(a1t, b1t);
    return true;
}

// x1 is not included, so equal ends write nothing. No clipping is needed, as setPixel ignores
// positions outside the map.
void scanLine(int x0, int x1, int row, CellMap* map, unsigned value)
{
    for (int x = x0; x < x1; ++x)
        map->setPixel(MapPos{x, 0, row}, value);
}

// Fills by rows, heights ignored, between the long edge from top to bottom and the two short
// edges. For (0, 0), (4, 2), (0, 4) in x and z, row 1 writes x 0 and 1, row 2 writes 0 to 3, row 3
// writes 0 and 1.
void drawFilledTriangle(const Vec3& a, const Vec3& b, const Vec3& c, CellMap* map, unsigned value)
{
    const Vec3* p[3] = {&a, &b, &c};
    std::sort(p, p + 3, [](const Vec3* l, const Vec3* r) { return l->z < r->z; });
    const Vec3& top = *p[0];
    const Vec3& mid = *p[1];
    const Vec3& bottom = *p[2];
    auto slope = [](const Vec3& from, const Vec3& to) {
        const float dz = to.z - from.z;
        // An edge less than one row high takes its whole width in one step, which avoids dividing
        // by zero or by a tiny height.
        return dz < 1.0f ? to.x - from.x : (to.x - from.x) / dz;
    };
    const float longSlope = slope(top, bottom);
    float shortSlope = slope(top, mid);
    float longX = top.x;
    float shortX = top.x;
    bool lowerHalf = false;
    for (int row = static_cast<int>(top.z); static_cast<float>(row) < bottom.z; ++row) {
        // At the middle corner the short side starts again from that corner's exact x, so rounding
        // from the upper half is not carried over.
        if (!lowerHalf && static_cast<float>(row) >= mid.z) {
            lowerHalf = true;
            shortX = mid.x;
            shortSlope = slope(mid, bottom);
        }
        scanLine(static_cast<int>(std::min(longX, shortX)), static_cast<int>(std::max(longX, shortX)), row, map, value);
        longX += longSlope;
        shortX += shortSlope;
    }
}

// Marks the open cells connected to the start through their four sides and returns how many this
// call marked, while counter keeps adding up over calls. The start must lie inside width x height,
// because getPixel reads 0 outside and the cell would pass as open.
unsigned flooder(int x, int z, int width, int height, const CellMap& map, unsigned& counter, BitBuffer* visited)
{
    BitBuffer own;
    if (!visited) {
        own.setSize(static_cast<unsigned>(width) * static_cast<unsigned>(height));
        visited = &own;
    }
    auto index = [width](int cx, int cz) { return static_cast<unsigned>(cx + cz * width); };
    auto open = [&](int cx, int cz) { return map.getPixel(MapPos{cx, 0, cz}) == 0; };
    // An explicit stack, since recursion over a whole grid could go too deep.
    std::vector<std::pair<int, int>> work;
    if (open(x, z))
        work.emplace_back(x, z);
    unsigned marked = 0;
    while (!work.empty()) {
        const auto [cx, cz] = work.back();
        work.pop_back();
        // A cell can be pushed by several neighbours before its turn comes, so it is tested again
        // here to be counted once.
        if (visited->testBit(index(cx, cz)))
            continue;
        visited->setBit(index(cx, cz));
        ++marked;
        ++counter;
        const std::pair<int, int> next[4] = {{cx - 1, cz}, {cx + 1, cz}, {cx, cz - 1}, {cx, cz + 1}};
        for (const auto& [nx, nz] : next)
            if (nx >= 0 && nz >= 0 && nx < width && nz < height && !visited->testBit(index(nx, nz)) && open(nx, nz))
                work.emplace_back(nx, nz);
    }
    return marked;
}

} // namespace localmap

} // namespace vorn::qz::ai
