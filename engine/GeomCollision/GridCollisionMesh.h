#pragma once
// Collision geometry of large, flat-ish ground pieces: triangles indexed by
// a two-level grid over the horizontal x-z plane. A segment walks the cells
// it crosses, nearest first, and stops at the first triangle it passes
// through from front to back. Placed by translation only.

#include <cstdint>
#include <vector>

#include "core/math/Vec.h"
#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/ICollisionMesh.h"

namespace vorn::mox2::geom {

class GridCollisionMesh;

// One rectangle of the mesh with its own grid of triangle lists.
class GridCollisionLeaf {
public:
    static constexpr std::uint16_t kEnd16 = 0xFFFF;
    static constexpr std::uint32_t kEnd32 = 0xFFFFFFFFu;

    bool checkCollisions(const GridCollisionMesh& mesh, const Vec3& start, const Vec3& movement,
                         Vec3& outNormal, Vec3& outPoint, float& normalDot, float& endDistance,
                         float& hitDistance, int* material) const;

    float m_min[2] = {0, 0}; // x, z
    float m_max[2] = {0, 0};
    float m_cellsPerUnit = 0;
    std::uint32_t m_gridSize = 0;
    bool m_use16BitFaceLists = false;
    std::vector<std::uint32_t> m_cellStart; // cell (x, z) at z + x * m_gridSize
    std::vector<std::uint16_t> m_faceLists16;
    std::vector<std::uint32_t> m_faceLists32;
};

class GridCollisionMesh : public RefCounted<IGridCollisionMesh, io::IStreamPersist> {
public:
    static constexpr std::uint32_t kVersion = 2;
    static constexpr std::uint16_t kEndOfLeaves = 0xFFFF;

    GridCollisionMesh() = default;
    ~GridCollisionMesh() override = default;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    // doubleSided is ignored: every triangle is tested from its front.
    bool getDistanceToGeometry(bool doubleSided, const Mat4& transform, const Vec3& position,
                               const Vec3& movement, Vec3& outNormal, Vec3& outPoint, float& normalDot,
                               float& endDistance, float& hitDistance, int* material) const override;
    void setUsePhongInterpolation(bool on) override { m_usePhongInterpolation = on; }
    bool getUsePhongInterpolation() override { return m_usePhongInterpolation; }

    unsigned int getClassID() const override;
    // Refuses a wrong version, a short block, a rectangle without width or
    // depth, and any list, offset or index that does not fit; the mesh is
    // then empty.
    bool load(io::IStream* stream) override;
    bool save(io::IStream* stream) override;
    bool isDirty() override { return true; }

    bool getTriangleNormals(std::uint32_t triangle, Vec3* normals) const;

private:
    friend class GridCollisionLeaf;

    void clear();
    bool validate() const;

    float m_min[2] = {0, 0}; // x, z
    float m_max[2] = {0, 0};
    std::vector<GridCollisionLeaf> m_leaves;
    std::uint32_t m_gridSize = 0;
    std::vector<std::uint32_t> m_cellStart; // cell (x, z) at z + x * m_gridSize
    std::vector<std::uint16_t> m_cellLeaves;
    std::vector<Vec3> m_vertices;
    std::vector<Vec3> m_vertexNormals;
    std::vector<std::uint32_t> m_triangles;
    std::vector<std::uint32_t> m_triangleNormalIndexes;
    std::vector<Vec3> m_faceNormals;
    std::vector<std::uint8_t> m_materials;
    bool m_usePhongInterpolation = false;
};

// Visits, in the order the segment reaches them, the cells (x, z) of a grid
// of size x size unit cells that the segment from (ax, az) to (bx, bz)
// touches within [0, limitX] x [0, limitZ], both cells beside a corner it
// passes through; coordinates are in cells. visit returns true to stop the
// walk; true when it was stopped.
template <typename Visit>
bool walkSegmentCells(double ax, double az, double bx, double bz, double limitX, double limitZ, int size,
                      Visit&& visit);

} // namespace vorn::mox2::geom

#include "engine/GeomCollision/GridWalk.inl"
