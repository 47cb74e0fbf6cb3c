#pragma once
// A box geometry whose collision answers come from a real simple collision
// mesh, through a collider that counts its segment tests. Used by the world
// tests and the grid benchmarks.

#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/GeomCollision/SimpleCollisionMesh.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/world/tests/WorldFakes.h"

namespace worldtest {

// Forwards to the mesh and counts the segment tests.
class CountingCollider : public RefCounted<geom::IVectorCollider> {
public:
    explicit CountingCollider(geom::SimpleCollisionMesh* mesh) : m_mesh(mesh) {}
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == geom::IID_IVectorCollider ? const_cast<CountingCollider*>(this) : nullptr;
    }
    bool getDistanceToGeometry(bool doubleSided, const Mat4& transform, const Vec3& position, const Vec3& movement,
                               Vec3& outNormal, Vec3& outPoint, float& normalDot, float& endDistance,
                               float& hitDistance, int* material) const override
    {
        ++calls;
        lastMovement = movement;
        return m_mesh->getDistanceToGeometry(doubleSided, transform, position, movement, outNormal, outPoint,
                                             normalDot, endDistance, hitDistance, material);
    }

    mutable int calls = 0;
    mutable Vec3 lastMovement;

private:
    geom::SimpleCollisionMesh* m_mesh;
};

// A collision mesh with a number of collision levels (maybe none), all
// answered by one simple mesh through the counting collider; records the
// level it was tested at.
class LeveledMesh : public RefCounted<geom::ICollisionMesh> {
public:
    LeveledMesh(geom::SimpleCollisionMesh* mesh, CountingCollider* collider, int levels)
        : m_mesh(mesh), m_collider(collider), m_levels(levels)
    {
    }
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IBase || iid == geom::IID_ICollisionMesh)
            return const_cast<LeveledMesh*>(this);
        if (iid == geom::IID_IVectorCollider) {
            testedAt.push_back(m_lod);
            return m_collider;
        }
        return nullptr;
    }
    void setCollisionLod(int lod) override { m_lod = lod; }
    int getCollisionLod() override { return m_lod; }
    int getNumCollisionLods() override { return m_levels; }
    unsigned getVertexCount() const override { return m_mesh->getVertexCount(); }
    const geom::CollisionVertex* getVertices() const override { return m_mesh->getVertices(); }
    unsigned getFaceCount() const override { return m_mesh->getFaceCount(); }
    const geom::CollisionFace* getFaces() const override { return m_mesh->getFaces(); }
    const LocalBoundingBox* getCollisionBoundingBox() const override { return m_mesh->getCollisionBoundingBox(); }

    mutable std::vector<int> testedAt;

private:
    geom::SimpleCollisionMesh* m_mesh;
    CountingCollider* m_collider;
    int m_levels;
    int m_lod = 1;
};

// A box of the given half size around its local origin, seen from inside
// and outside (each face in both windings).
class BoxGeometry : public FakeGeometry {
public:
    explicit BoxGeometry(float half, int collisionLevels = 0)
    {
        m_mesh = new geom::SimpleCollisionMesh();
        m_mesh->beginCreation();
        for (int i = 0; i < 8; ++i)
            m_mesh->addVertex(Vec3(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half));
        static constexpr unsigned kQuads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& q : kQuads) {
            m_mesh->addFace(q[0], q[1], q[2], 1);
            m_mesh->addFace(q[0], q[2], q[3], 1);
            m_mesh->addFace(q[2], q[1], q[0], 1);
            m_mesh->addFace(q[3], q[2], q[0], 1);
        }
        m_mesh->endCreation();
        collider = new CountingCollider(m_mesh);
        leveled = new LeveledMesh(m_mesh, collider, collisionLevels);
        box.min = Vec3(-half, -half, -half);
        box.max = Vec3(half, half, half);
        radius = Vec3(half, half, half).length();
    }
    ~BoxGeometry() override
    {
        leveled->release();
        collider->release();
        m_mesh->release();
    }
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == geom::IID_IVectorCollider)
            return collider;
        if (iid == geom::IID_ICollisionMesh)
            return leveled;
        return FakeGeometry::queryInterface(iid);
    }
    void setIntensity(float i, float) override { intensity = i; }

    CountingCollider* collider = nullptr;
    LeveledMesh* leveled = nullptr;
    float intensity = -1.0f;

private:
    geom::SimpleCollisionMesh* m_mesh = nullptr;
};

} // namespace worldtest
