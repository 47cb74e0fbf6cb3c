#pragma once
// Scenery for the grid and line tests: boxes whose geometry answers with a
// real simple collision mesh (through a collider that counts its calls),
// placed on a flat fake terrain.

#include <memory>

#include "WorldTestEnvironment.h"
#include "core/RefCounted.h"
#include "engine/GeomCollision/SimpleCollisionMesh.h"
#include "engine/geometry/ITerrain.h"

namespace worldtest {

// Ground at a fixed height; objects stand on it.
class FlatTerrain : public RefCounted<geom::ITerrain> {
public:
    explicit FlatTerrain(float height) : m_height(height) {}
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == geom::IID_ITerrain ? const_cast<FlatTerrain*>(this) : nullptr;
    }
    float getSizeX() const override { return 2048.0f; }
    float getSizeZ() const override { return 2048.0f; }
    void setDebugRLEenabled(bool) override {}
    bool getDebugRLEenabled() override { return false; }
    void setShadowAmbient(const Vec3&) override {}
    const Vec3& getShadowAmbient() override { return m_zero; }
    void setShadowBorderFadeTime(float) override {}
    float getShadowBorderFadeTime() override { return 0.0f; }
    void setShadowSamplingCullY(float) override {}
    float getShadowSamplingCullY() override { return 0.0f; }
    geom::WaterPatch* getWaterPatches() override { return nullptr; }
    geom::WaterPatch* getWaterBelowPatches() override { return nullptr; }
    void setShadowStaticObjectsCullBox(Vec3&) override {}
    const Vec3& getShadowStaticObjectsCullBox() override { return m_zero; }
    float getIntensity(const Vec3&) override { return 1.0f; }
    float getHeight(float, float) const override { return m_height; }
    float getAltitude(const Vec3& p) const override { return p.y - m_height; }
    int getMaterial(float, float) const override { return 0; }
    void getNormal(float, float, Vec3& normal) const override { normal = Vec3(0, 1, 0); }
    float getHeightAndNormal(float, float, Vec3& normal) const override
    {
        normal = Vec3(0, 1, 0);
        return m_height;
    }
    float getSlope(float, float) const override { return 0.0f; }
    float getWaterLevel(float, float, float) const override { return -1000.0f; }
    bool getWaterVisible() override { return false; }
    float getXZScale() const override { return 1.0f; }

private:
    float m_height;
    Vec3 m_zero;
};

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
class BoxGeometry : public RefCounted<geom::IGeometry> {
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
        m_radius = Vec3(half, half, half).length();
    }
    ~BoxGeometry() override
    {
        leveled->release();
        collider->release();
        m_mesh->release();
    }
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IBase || iid == geom::IID_IGeometry || iid == geom::IID_IRenderable)
            return const_cast<BoxGeometry*>(this);
        if (iid == geom::IID_IVectorCollider)
            return collider;
        if (iid == geom::IID_ICollisionMesh)
            return leveled;
        return nullptr;
    }
    void draw(rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(geom::IRenderContext*) override { return true; }
    geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    const LocalBoundingBox& getBoundingBox() override { return box; }
    float getRadius() override { return m_radius; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float i, float) override { intensity = i; }

    LocalBoundingBox box;
    CountingCollider* collider = nullptr;
    LeveledMesh* leveled = nullptr;
    float intensity = -1.0f;

private:
    geom::SimpleCollisionMesh* m_mesh = nullptr;
    float m_radius = 0.0f;
};

inline constexpr float kGround = 10.0f;

// A fixture with a quad-tree grid over a 2048 x 2048 world and a flat ground.
class GridTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        manager().initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
    }

    // A box object standing on the ground at (x, z) (its centre half above
    // it plus lift), with collision unless told otherwise, in the grid.
    RecordingObject* placeBox(const std::string& label, float x, float z, float half, bool collision = true,
                              bool dynamic = false, float lift = 0.0f, int collisionLevels = 0)
    {
        RecordingObject* object = makeObject(label);
        auto* geometry = new BoxGeometry(half, collisionLevels);
        object->setComponent(geom::IID_IGeometry, geometry);
        geometry->release();
        std::uint32_t flags = OF_VISIBLE;
        if (collision)
            flags |= OF_HAS_COLLISION;
        if (dynamic)
            flags |= OF_DYNAMIC;
        object->updateFlags(flags, 0);
        object->updateFlags(OF_IN_GRID, 0);
        object->setAbsolutePosition(Vec3(x, m_terrain.getHeight(x, z) + half + lift, z));
        return object;
    }

    static BoxGeometry* boxOf(IObject* object) { return static_cast<BoxGeometry*>(object->m_geometry); }

    FlatTerrain m_terrain{kGround};
};

} // namespace worldtest
