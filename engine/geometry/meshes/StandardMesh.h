#pragma once
// Mesh instances: the geometry of one world object that shows a mesh. An
// instance carries what differs per object (scale, transformation, opacity,
// intensity, field of view) and forwards everything about shape to its
// template: collision queries to the template's collision slot, portal
// queries to its portal mesh, reload to the template. Instances come from
// two class-wide pools that the base module opens and closes.

#include <vector>

#include "core/memory/IMemoryPool.h"
#include "engine/geometry/meshes/StandardMeshTemplate.h"

namespace vorn::mox2::rend {

// The per-instance render settings; the server keeps only the
// transformation in them.
class RaGeometryInstanceSettings {
public:
    RaGeometryInstanceSettings() { values.reserve(16); }

    Mat4 transformation;
    unsigned char second[64] = {};
    std::uint32_t three[3] = {0, 0, 0};
    std::vector<float> values;
};

} // namespace vorn::mox2::rend

namespace vorn::mox2::geom {

template <class Interface, class Template>
class BStandardMesh : public Interface,
                      public IScaleable,
                      public IVectorCollider,
                      public ICollisionMesh,
                      public IPortalMesh,
                      public IPortalCollider,
                      public IViewModifier {
public:
    using TemplateType = Template;

    explicit BStandardMesh(Template& from);
    ~BStandardMesh() override;

    // IRenderable / IGeometry
    int getSortMode() override { return m_template->sortMode(); }
    bool isSupported(IRenderContext* context) override;
    IGeometryTemplate* getTemplate() override { return m_template; }
    const LocalBoundingBox& getBoundingBox() override { return m_boundingBox; }
    float getRadius() override { return m_radius; }
    // Keeps the address of m: the caller's matrix must outlive its use.
    void setTransformation(const Mat4& m) override;
    void overideTransformation(bool on) override { m_overrideTransformation = on; }
    void setIntensity(float value, float time) override;
    float getIntensity() const override { return m_intensity; }
    void setCullParams(const Vec3& centre, float radius) override
    {
        m_cullCenter = centre;
        m_cullRadius = radius;
    }

    // IStandardMesh
    void reload() override { m_template->reload(); }
    void setOpacity(float opacity) override;
    float getOpacity() const override { return m_opacity; }
    const Mat4& getScaledTransform() const override
    {
        return m_scaled ? m_scaledTransformation : *m_transformation;
    }

    // IScaleable
    void setScale(const Vec3& scale) override;
    const Vec3& getScale() override { return m_scale; }

    // IVectorCollider: the template's collider at its collision index.
    bool getDistanceToGeometry(bool doubleSided, const Mat4& transform, const Vec3& position, const Vec3& movement,
                               Vec3& outNormal, Vec3& outPoint, float& normalDot, float& endDistance,
                               float& hitDistance, int* material) const override;

    // ICollisionMesh: the template's collision mesh at its collision index.
    void setCollisionLod(int lod) override { m_template->collisionLod() = static_cast<std::uint32_t>(lod); }
    int getCollisionLod() override { return static_cast<int>(m_template->collisionLod()); }
    int getNumCollisionLods() override { return static_cast<int>(m_template->collisionSlotCount()); }
    unsigned getVertexCount() const override { return fromMesh(&ICollisionMesh::getVertexCount, 0u); }
    const CollisionVertex* getVertices() const override { return fromMesh(&ICollisionMesh::getVertices); }
    unsigned getFaceCount() const override { return fromMesh(&ICollisionMesh::getFaceCount, 0u); }
    const CollisionFace* getFaces() const override { return fromMesh(&ICollisionMesh::getFaces); }
    const LocalBoundingBox* getCollisionBoundingBox() const override;

    // IPortalMesh / IPortalCollider: the template's portal mesh, which the
    // server never fills; without one there are no portals and no crossing.
    unsigned getPortalCount() const override
    {
        IPortalMesh* portals = m_template->portalMesh();
        return portals ? portals->getPortalCount() : 0;
    }
    unsigned getPortalVertexCount(unsigned portal) const override;
    void getPortal(unsigned portal, std::vector<Vec3>& out) const override;
    const Vec3& getPortalVertex(unsigned portal, unsigned vertex) const override;
    bool getFirstPortalIntersection(unsigned& portal, Vec3& normal, Vec3& point, float& depth, const Mat4& transform,
                                    const Vec3& from, const Vec3& to, bool forward) const override;

    // IViewModifier
    void setFieldOfView(float fov) override;
    float getFieldOfView() override { return m_fieldOfView; }

    void updateOpacity() {}
    const rend::RaGeometryInstanceSettings& settings() const { return m_settings; }
    bool isScaled() const { return m_scaled; }
    const Mat4& projection() const { return m_projection; }

protected:
    // The faces both instance classes answer.
    IBase* queryMeshFace(unsigned int iid) const;
    ICollisionMesh* currentCollisionMesh() const { return m_template->collisionMesh(m_template->collisionLod()); }
    // The collision mesh's answer, or the fallback without one.
    template <class R>
    R fromMesh(R (ICollisionMesh::*op)() const, R fallback = R()) const
    {
        ICollisionMesh* mesh = currentCollisionMesh();
        return mesh ? (mesh->*op)() : fallback;
    }
    void updateTransformation(const Mat4& m);

    float m_cullRadius = 0.0f;
    Vec3 m_cullCenter;
    Template* m_template;
    LocalBoundingBox m_boundingBox;
    float m_radius = 0.0f;
    Vec3 m_scale;
    float m_opacity = 1.0f;
    bool m_overrideTransformation = false;
    const Mat4* m_transformation;
    bool m_scaled = false;
    Mat4 m_scaledTransformation;
    float m_fieldOfView = -1.0f;
    Mat4 m_projection;
    float m_intensity = 1.0f;
    float m_previousIntensity = 1.0f;
    rend::RaGeometryInstanceSettings m_settings;
};

// Pooled, counted instance classes share their allocation rule.
template <class Self, class Base>
class PooledMesh : public Base {
public:
    using Base::Base;
    int addRef() override { return ++m_refCount; }
    int release() override;

    static void initMemory();
    static void closeMemory();
    static IMemoryPool* mMemoryPool;

    static Self* create(typename Base::TemplateType& from);

private:
    int m_refCount = 1;
    IMemoryPool* m_blockPool = nullptr;
};

class StandardMesh final : public PooledMesh<StandardMesh, BStandardMesh<IStandardMesh, StandardMeshTemplate>> {
public:
    static constexpr const char* kPoolName = "StandardMesh";
    static constexpr unsigned kBlocksPerChunk = 2048;
    using PooledMesh::PooledMesh;

    IBase* queryInterface(unsigned int iid) const override;
    void draw(rend::IRenderView*, IRenderContext*) override {}
    void drawBlock() {}
};

class AnimatedMesh final : public PooledMesh<AnimatedMesh, BStandardMesh<IStandardMesh, AnimatedMeshTemplate>>,
                           public IAnimatedMesh {
public:
    static constexpr const char* kPoolName = "AnimatedMesh";
    static constexpr unsigned kBlocksPerChunk = 128;
    explicit AnimatedMesh(AnimatedMeshTemplate& from) : PooledMesh(from) {}

    int addRef() override { return PooledMesh::addRef(); }
    int release() override { return PooledMesh::release(); }
    IBase* queryInterface(unsigned int iid) const override;
    void draw(rend::IRenderView* view, IRenderContext* context) override;

    void setSkeleton(anim::Skeleton* skeleton) override;
    void setTextureTransform(const Mat4& m) override;

    anim::Skeleton* skeleton() const { return m_skeleton; }
    const Mat4& textureTransform() const { return m_textureTransform; }

private:
    Mat4 m_textureTransform;
    anim::Skeleton* m_skeleton = nullptr;
};

} // namespace vorn::mox2::geom
