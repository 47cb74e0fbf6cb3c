#pragma once
// Hit tests against the bones of an animated skeleton: which body part of a
// soldier a shot hits. A ray segment is tested against capsules around the
// skeleton's collision bones and the first listed bone within its threshold
// is reported with its part number. The template also holds a fixed, coarse
// vertex figure per body state (0 standing, 1 and 2 lower) for queries that
// want vertices and bounds.

#include <array>
#include <string>

#include "core/math/BoundingBox.h"
#include "core/memory/IMemoryPool.h"
#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/ICollisionMesh.h"

namespace vorn::anim {
class Skeleton;
}

namespace vorn::mox2::geom {

class SkeletonCollisionMeshTemplate;

// The squared distance between segment a-b and segment c-d.
float checkCapsuleCollision(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);

class ISkeletonCollisionMesh : public IGeometry {
public:
    virtual void setSkeleton(anim::Skeleton* skeleton) = 0;
    virtual void sampleCollisionSkeleton() = 0;
    // Bone and movement of the latest hit (-1 and zero before any).
    virtual const Vec3& getLatestCollision(int& bone) = 0;
    virtual void setCollisionOffset(Vec3 offset) = 0;
    // States 0 to 2; any other is ignored.
    virtual void setState(int state) = 0;
};

class SkeletonCollisionMesh final : public ISkeletonCollisionMesh, public IVectorCollider, public ICollisionMesh {
public:
    static constexpr int kStateCount = 3;

    explicit SkeletonCollisionMesh(SkeletonCollisionMeshTemplate& from) : m_template(&from) {}
    static SkeletonCollisionMesh* create(SkeletonCollisionMeshTemplate& from);

    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    void draw(rend::IRenderView*, IRenderContext*) override {}
    int getSortMode() override { return 1; }
    bool isSupported(IRenderContext*) override { return true; }
    IGeometryTemplate* getTemplate() override;
    const LocalBoundingBox& getBoundingBox() override;
    float getRadius() override;
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}

    void setSkeleton(anim::Skeleton* skeleton) override { m_skeleton = skeleton; }
    void sampleCollisionSkeleton() override {}
    const Vec3& getLatestCollision(int& bone) override;
    void setCollisionOffset(Vec3) override {}
    void setState(int state) override;
    int getState() const { return m_state; }

    bool getDistanceToGeometry(bool doubleSided, const Mat4& transform, const Vec3& position, const Vec3& movement,
                               Vec3& outNormal, Vec3& outPoint, float& normalDot, float& endDistance,
                               float& hitDistance, int* material) const override;

    void setCollisionLod(int) override {}
    int getCollisionLod() override { return 0; }
    int getNumCollisionLods() override { return 0; }
    unsigned getVertexCount() const override;
    const CollisionVertex* getVertices() const override;
    unsigned getFaceCount() const override { return 0; }
    const CollisionFace* getFaces() const override { return nullptr; }
    const LocalBoundingBox* getCollisionBoundingBox() const override;

    static void initMemory();
    static void closeMemory();
    static IMemoryPool* mMemoryPool;

private:
    int m_refCount = 1;
    IMemoryPool* m_blockPool = nullptr;
    SkeletonCollisionMeshTemplate* m_template; // not counted
    anim::Skeleton* m_skeleton = nullptr;      // not owned
    mutable Vec3 m_latestCollisionDirection{0.0f, 0.0f, 0.0f};
    mutable int m_latestCollisionBone = -1;
    int m_state = 0;
};

class SkeletonCollisionMeshTemplate final : public RefCounted<IGeometryTemplate> {
public:
    static constexpr unsigned kVertexCount = 17;
    using Figure = std::array<CollisionVertex, kVertexCount>;

    SkeletonCollisionMeshTemplate();

    IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override { return CID_SkeletonCollisionMeshTemplate; }
    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    IGeometry* createGeometry() override { return SkeletonCollisionMesh::create(*this); }
    bool preCache() override;

    // The 17 vertices of one figure, all of material 41.
    static Figure makeCollisionVertices(float p1, float p2, float p3, float p4, float p5, float p6, float p7);
    void computeBoundingValues();

    const LocalBoundingBox& boundingBox(int state) const { return m_boundingBoxes[state]; }
    float radius(int state) const { return m_radii[state]; }
    const CollisionVertex* vertices(int state) const { return m_vertices[state].data(); }
    unsigned vertexCount() const { return m_vertexCount; }

private:
    std::string m_name;
    std::array<LocalBoundingBox, SkeletonCollisionMesh::kStateCount> m_boundingBoxes;
    std::array<float, SkeletonCollisionMesh::kStateCount> m_radii{};
    std::array<Figure, SkeletonCollisionMesh::kStateCount> m_vertices;
    unsigned m_vertexCount = kVertexCount;
    bool m_preCached = false;
};

} // namespace vorn::mox2::geom
