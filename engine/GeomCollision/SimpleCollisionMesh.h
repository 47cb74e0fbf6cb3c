#pragma once
// The collision geometry of a mesh: triangles with a material each, their
// box and a BSP over them. Physics, projectiles and line-of-sight tests
// sweep segments against it; the mesh file reader hands it its block.

#include <vector>

#include "engine/geometry/math/Bsp.h"
#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/ICollisionMesh.h"

namespace vorn::mox2::geom {

class SimpleCollisionMesh : public RefCounted<IVectorCollider, ICollisionMesh, io::IStreamPersist> {
public:
    static constexpr std::uint32_t kVersion = 5;
    // Triangles of this material are hidden from callers that ask with
    // material 0.
    static constexpr std::uint32_t kHiddenMaterial = 90;

    SimpleCollisionMesh();
    ~SimpleCollisionMesh() override = default;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    bool getDistanceToGeometry(bool doubleSided, const Mat4& transform, const Vec3& position,
                               const Vec3& movement, Vec3& outNormal, Vec3& outPoint, float& normalDot,
                               float& endDistance, float& hitDistance, int* material) const override;

    unsigned int getClassID() const override;
    // Refuses a wrong version, a short block or any count or index that
    // does not fit; the mesh is then empty.
    bool load(io::IStream* stream) override;
    bool save(io::IStream* stream) override;
    bool isDirty() override { return true; }

    void setCollisionLod(int) override {}
    int getCollisionLod() override { return 0; }
    int getNumCollisionLods() override { return 0; }
    unsigned getVertexCount() const override { return static_cast<unsigned>(m_vertices.size()); }
    const CollisionVertex* getVertices() const override;
    unsigned getFaceCount() const override { return static_cast<unsigned>(m_faces.size()); }
    const CollisionFace* getFaces() const override;
    const LocalBoundingBox* getCollisionBoundingBox() const override { return &m_collisionBoundingBox; }

    // Building in memory, for tools.
    void beginCreation() {}
    void addVertex(const Vec3& position);
    // Ignored unless all three indexes name existing vertices.
    void addFace(unsigned i0, unsigned i1, unsigned i2, unsigned material);
    void endCreation();
    void giveVerticesMaterial();
    void buildBsp();

    const Bsp& getBsp() const { return m_bsp; }

private:
    void clear();

    LocalBoundingBox m_collisionBoundingBox;
    std::vector<CollisionVertex> m_vertices;
    std::vector<CollisionFace> m_faces;
    Bsp m_bsp;
};

// Splitting passes over a box of the given extent: y twice (four times when
// taller than 100), z and x three times each, then two z and two x passes
// for every further 100 units of depth and width.
void runBspSplitPasses(Bsp& bsp, const std::vector<CollisionVertex>& vertices, const Vec3& boxMin,
                       const Vec3& boxMax);

// True when the boxes overlap; touching counts.
bool boxesOverlap(const Vec3& minA, const Vec3& maxA, const Vec3& minB, const Vec3& maxB);

} // namespace vorn::mox2::geom
