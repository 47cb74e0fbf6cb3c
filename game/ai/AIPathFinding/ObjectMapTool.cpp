/*
 * Builds a level-wide map by drawing one object after another: a collidable object's mesh is
 * outlined in the scratch image, and the marked cells are turned and moved to the object's place
 * in the cell map, which is saved at the end. Without an object manager nothing is marked, but the
 * files are still written.
 */
#include <cmath>

#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "game/ai/AIPathFinding/CellMap.h"
#include "game/ai/AIPathFinding/ObjectMap.h"
#include "game/ai/AIPathFinding/PathFindingModule.h"

namespace vorn::qz::ai {

namespace {

constexpr std::uint32_t kCollisionFlag = 0x100;

} // namespace

bool createObjectMap(const std::string& dir, const std::string& name, int level)
{
    ObjectMap scratch("Dummy");
    const float heights[] = {0.5f, 1.5f};
    CellMap map(name, level, 0, 6, MapPos::mSizeXInBits, MapPos::mSizeZInBits);
    map.unPack(MapPos{}, MapPos{});
    if (mox2::world::objectManager) {
        for (const auto& [id, object] : mox2::world::objectManager->getAllObjectsFromGrid()) {
            if (!object || !(object->m_flags & kCollisionFlag) || !object->m_template)
                continue;
            auto* geometry =
                static_cast<mox2::geom::IGeometry*>(object->queryComponent(mox2::geom::IID_IGeometry, mox2::geom::IID_IGeometry));
            if (!geometry)
                continue;
            scratch.createAndRender(geometry, heights, 2);
            const mox2::Mat4& m = object->getAbsoluteTransformation();
            const Vec3 position = m.getPosition();
            const Vec3& scaledMin = scratch.getScaledMinimum();
            for (int i = 0; i < scratch.getDepth(); ++i)
                for (int j = 0; j < scratch.getWidth(); ++j) {
                    // kOutline is 192, or 0xC0, so this bit is set in outline cells and clear in
                    // empty ones.
                    if (!(scratch.cell(j, i) & 0x80))
                        continue;
                    // The cell's centre turned by the object's heading.
                    const float lx = static_cast<float>(j) + 0.5f + scaledMin.x;
                    // Adding scaledMin changes the offset from the image's corner to the mesh's
                    // own origin, about which the object turns.
                    const float lz = static_cast<float>(i) + 0.5f + scaledMin.z;
                    // Only the heading is applied, from two entries of the matrix: with m(2, 0) =
                    // 0 and m(2, 2) = 1 the offsets stay lx and lz, with 1 and 0 they become lz
                    // and -lx, a quarter turn.
                    const float wx = (lz * m(2, 0) + lx * m(2, 2)) * MapPos::mScaleX + position.x;
                    const float wz = (lz * m(2, 2) - lx * m(2, 0)) * MapPos::mScaleZ + position.z;
                    const MapPos cell{static_cast<int>(wx + 0.5f), 0, static_cast<int>(wz + 0.5f)};
                    if (cell.isInsideGrid())
                        map.setPixel(cell, 1);
                }
        }
    }
    map.saveRawFile(dir);
    return map.save8BitRawFile(dir);
}

} // namespace vorn::qz::ai
