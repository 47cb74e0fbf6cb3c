/*
 * Turns the triangles of an object's AI mesh into height classes on a cell map. Each triangle is
 * moved into world space, where one unit is one cell, and sorted by its normal: steep ones are
 * drawn as lines into a temporary raster, the others are probed cell by cell and written to the
 * map as a class of height above the terrain. Later faces overwrite the cells of earlier ones, so
 * the order of the faces matters where floors overlap.
 */
#include "game/ai/AIPathFinding/SecondLayerMap.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/geometry/math/CollisionMath.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/ai/AIBase/interfaces/IAIMeshLoader.h"
#include "game/ai/AIPathFinding/Bresenham.h"

namespace vorn::qz::ai {

namespace {

constexpr int kClearMaterial = 120;
// Compared with the y part of a unit normal: below 0.2 the face stands more than about 78 degrees
// from the horizontal.
constexpr float kWallSlope = 0.2f;
constexpr float kUnitTolerance = 1.0f / 8388608.0f; // 2^-23

Vec3 faceNormal(const Vec3 (&v)[3])
{
    Vec3 n = (v[1] - v[0]).cross(v[2] - v[0]);
    const float squared = n.lengthSquared();
    // The cross product of two edges is near zero for a triangle without area. Dividing by its
    // length would blow up, so a zero normal comes back, which objectClipAndRender then sorts as a
    // wall.
    if (squared < kUnitTolerance)
        return Vec3(0, 0, 0);
    // A normal already of unit length is left as it is, which saves the square root.
    if (std::fabs(squared - 1.0f) > kUnitTolerance)
        n *= 1.0f / std::sqrt(squared);
    return n;
}

} // namespace

SecondLayerMap::SecondLayerMap(const std::string& name, mox2::geom::ITerrain* terrain, float level1, float level2,
                               float level3, int sizeXBits, int sizeZBits)
    : mLevel1(level1), mLevel2(level2), mLevel3(level3), mName(name + "SecondLevel"), mTerrain(terrain),
      mMap(std::make_unique<CellMap>(mName, 0, 2, 6, sizeXBits, sizeZBits))
{
}

int SecondLayerMap::level(float heightAboveGround, bool clear) const
{
    // The tests run upward and the first that holds decides, so the thresholds must ascend. With
    // 2, 4 and 6 a height of 4 gives 150; a surface below the ground gives 50.
    if (clear)
        return 0;
    if (heightAboveGround < mLevel1)
        return 50;
    if (heightAboveGround < mLevel2)
        return 100;
    if (heightAboveGround < mLevel3)
        return 150;
    return 200;
}

void SecondLayerMap::renderLine(int x0, int z0, int x1, int z1, MapBuffer* buffer)
{
    Bresenham<MapBuffer>(buffer).originalLine(x0, z0, x1, z1);
}

// The Z bounds come before the X bounds, and callers must pass them in that order.
void SecondLayerMap::findBox(const Vec3 (&corners)[3], int& minZ, int& maxZ, int& minX, int& maxX)
{
    minX = maxX = static_cast<int>(corners[0].x);
    minZ = maxZ = static_cast<int>(corners[0].z);
    for (int i = 1; i < 3; ++i) {
        minX = std::min(minX, static_cast<int>(corners[i].x));
        maxX = std::max(maxX, static_cast<int>(corners[i].x));
        minZ = std::min(minZ, static_cast<int>(corners[i].z));
        maxZ = std::max(maxZ, static_cast<int>(corners[i].z));
    }
}

void SecondLayerMap::rasterise(const Vec3 (&corners)[3], const Vec3& normal, bool clear)
{
    static constexpr float kSamples[4][2] = {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.25f}, {0.75f, 0.75f}};
    // The probe runs upward, so it meets the face from below whichever way
    // the face is wound.
    const Vec3 facing = normal.y > 0.0f ? -normal : normal;
    int minZ, maxZ, minX, maxX;
    findBox(corners, minZ, maxZ, minX, maxX);
    for (int x = minX; x <= maxX; ++x)
        for (int z = minZ; z <= maxZ; ++z) {
            const MapPos cell{x, 0, z};
            if (!cell.isInsideGrid())
                continue;
            // The first of the four quarter points that hits decides the cell's height; a cell
            // whose four points all miss keeps its old pixel.
            for (const auto& s : kSamples) {
                const float sx = static_cast<float>(x) + s[0];
                const float sz = static_cast<float>(z) + s[1];
                Vec3 hit;
                float depth, distance;
                // The probe spans heights from -1000 to 1000, so a face outside that range leaves
                // no mark.
                if (!mox2::geom::checkFaceAndEdgeCollision(corners[0], corners[1], corners[2], facing,
                                                           Vec3(sx, -1000.0f, sz), Vec3(sx, 1000.0f, sz), hit, depth,
                                                           distance, true))
                    continue;
                // Without a terrain, heights count from zero.
                const float ground = mTerrain ? mTerrain->getHeight(sx, sz) : 0.0f;
                mMap->unPackTile(cell);
                // Level 150 is stored as 3. A clear face writes 0 and so wipes a class that an
                // earlier face left there.
                mMap->setPixel(cell, static_cast<unsigned>(level(hit.y - ground, clear) / 50));
                break;
            }
        }
}

void SecondLayerMap::objectClipAndRender(mox2::world::IObject* object, mox2::world::IObject*, const Brush*)
{
    if (!object || !mox2::world::getCollisionMesh(object))
        return;
    const mox2::Mat4& transform = object->getAbsoluteTransformation();
    const Vec3 position = transform.getPosition();
    // Only the object's origin is tested, so parts of its mesh may still reach over the edge;
    // rasterise and plot drop those cells. The negated form also turns away a position that is not
    // a number.
    if (!(position.x >= 0.0f && position.x < static_cast<float>(MapPos::mSizeX) && position.z >= 0.0f &&
          position.z < static_cast<float>(MapPos::mSizeZ)))
        return;
    mox2::geom::ICollisionMesh* mesh =
        IAIMeshLoader::instance ? IAIMeshLoader::instance->getAIMesh(mox2::world::getGeometry(object)) : nullptr;
    if (!mesh)
        return;
    MapBuffer walls(MapPos::mSizeX, MapPos::mSizeZ);
    const mox2::geom::CollisionVertex* vertices = mesh->getVertices();
    const unsigned vertexCount = mesh->getVertexCount();
    const mox2::geom::CollisionFace* faces = mesh->getFaces();
    for (unsigned f = 0; f < mesh->getFaceCount(); ++f) {
        const mox2::geom::CollisionFace& face = faces[f];
        // A face that names a vertex outside the array is skipped before its corners are read.
        if (face.vertex[0] >= vertexCount || face.vertex[1] >= vertexCount || face.vertex[2] >= vertexCount)
            continue;
        const Vec3 corners[3] = {transform.transformPoint(vertices[face.vertex[0]].position),
                                 transform.transformPoint(vertices[face.vertex[1]].position),
                                 transform.transformPoint(vertices[face.vertex[2]].position)};
        const Vec3 normal = faceNormal(corners);
        const bool wall = std::fabs(normal.y) < kWallSlope;
        if (wall) {
            int minZ, maxZ, minX, maxX;
            findBox(corners, minZ, maxZ, minX, maxX);
            renderLine(minX, minZ, maxX, maxZ, &walls);
        } else {
            // Only the low byte of the material is compared; higher bits do not affect the choice.
            rasterise(corners, normal, (face.material & 0xFF) == kClearMaterial);
        }
    }
}

} // namespace vorn::qz::ai
