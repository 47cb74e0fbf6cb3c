/*
 * Implements the mesh instances: each keeps its own scale, transformation, box and opacity, and
 * asks its shared, counted template for colliders, portals and the unscaled box. create() builds
 * an instance in a pool block and the last release() destroys it and hands the block back; unless
 * initMemory() ran before, the heap serves. setTransformation() and setScale() both end in
 * updateTransformation(), which fills the matrix in m_settings. Ray tests go to the template's
 * collider, with a scale other than 1 passed beside the call in globals.
 */
#include "engine/geometry/meshes/StandardMesh.h"

#include <cmath>

#include "core/memory/MemoryTrace.h"
#include "core/math/RenderView.h"
#include "engine/geometry/faces/AnimationServices.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/meshes/PoolBlock.h"

namespace vorn::mox2::geom {

namespace {

constexpr const char* kMemoryCategory = "StandardMeshTemplate";
constexpr const char* kMemoryKind = "StandardMesh";

// A static, so the pointer a new mesh starts with stays valid until a caller's matrix replaces it.
const Mat4& identityMatrix()
{
    static const Mat4 identity;
    return identity;
}

Mat4 withAffineColumn(const Mat4& m)
{
    Mat4 out = m;
    out.m[0][3] = out.m[1][3] = out.m[2][3] = 0.0f;
    out.m[3][3] = 1.0f;
    return out;
}

const Vec3& zeroVector()
{
    static const Vec3 zero(0.0f, 0.0f, 0.0f);
    return zero;
}

} // namespace

template <class I, class T>
BStandardMesh<I, T>::BStandardMesh(T& from) : m_template(&from), m_transformation(&identityMatrix())
{
    LocalBoundingBox box = from.boundingBox();
    if (box.radiusOutdated)
        box.calcRadius();
    m_boundingBox = box;
    m_radius = box.radius;
    m_scale = from.getScale();
    MemoryInfoCenter::registerMemory(kMemoryCategory, kMemoryKind, from.getName(), static_cast<unsigned>(sizeof(*this)),
                                     true);
    from.addRef();
    // Needs m_template and m_transformation set: it derives box and radius from the one and
    // applies the other, here still the identity.
    setScale(m_scale);
}

template <class I, class T>
BStandardMesh<I, T>::~BStandardMesh()
{
    // Has to come before release(), which may destroy the template the name is read from.
    MemoryInfoCenter::unregisterMemory(kMemoryCategory, kMemoryKind, m_template->getName(),
                                       static_cast<unsigned>(sizeof(*this)), true);
    m_template->remove(nullptr);
    m_template->release();
}

template <class I, class T>
bool BStandardMesh<I, T>::isSupported(IRenderContext* context)
{
    return !context || context->getContextType() == IID_IReplaceShaderContext;
}

template <class I, class T>
void BStandardMesh<I, T>::setTransformation(const Mat4& m)
{
    if (m_overrideTransformation)
        return;
    // Only the address is kept, and setScale() reads through it later, so the caller's matrix must
    // outlive its use here.
    m_transformation = &m;
    updateTransformation(m);
}

template <class I, class T>
void BStandardMesh<I, T>::updateTransformation(const Mat4& m)
{
    if (m_scaled) {
        Mat4 s = withAffineColumn(m);
        const float factors[3] = {m_scale.x, m_scale.y, m_scale.z};
        // Each of the first three rows takes its own factor, so the scale acts along the mesh's
        // own axes and the position in row 3 is unchanged. For an unrotated matrix, scale (2, 1,
        // 1) makes row 0 (2, 0, 0).
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                s.m[r][c] *= factors[r];
        m_scaledTransformation = s;
        m_settings.transformation = s;
    } else {
        m_settings.transformation = withAffineColumn(m);
    }
}

template <class I, class T>
void BStandardMesh<I, T>::setIntensity(float value, float time)
{
    const float fadeTime = terrainBase ? terrainBase->getShadowBorderFadeTime() : 0.0f;
    const float m = std::min(time, fadeTime);
    // Without a fade time (the null terrain's 0) the new value takes over.
    const float f = (m == -1.0f || fadeTime == 0.0f) ? 1.0f : m / fadeTime;
    // With a fade time of 2, time 0.5 and value 255 after an intensity of 0, f is 0.25 and so is
    // the result; the same call again gives 0.25 + 0.75 * 0.25 = 0.4375. A time of -1, or one at
    // or past the fade time, takes the new value at once.
    m_intensity = f * (value / 255.0f) + (1.0f - f) * m_previousIntensity;
    m_previousIntensity = m_intensity;
}

template <class I, class T>
void BStandardMesh<I, T>::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    updateOpacity();
}

template <class I, class T>
void BStandardMesh<I, T>::setScale(const Vec3& scale)
{
    m_scale = scale;
    // Start from the template's box, not the current one, so repeated calls do not multiply: 2 and
    // then 3 gives three times the size, not six.
    const LocalBoundingBox& box = m_template->boundingBox();
    m_boundingBox.min = Vec3(box.min.x * scale.x, box.min.y * scale.y, box.min.z * scale.z);
    m_boundingBox.max = Vec3(box.max.x * scale.x, box.max.y * scale.y, box.max.z * scale.z);
    m_boundingBox.radiusOutdated = true;
    m_boundingBox.calcRadius();
    m_radius = m_boundingBox.radius;
    m_scaled = !(scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f);
    // Applies the last matrix again, so the new scale counts without another setTransformation();
    // m_scale and m_scaled must be set by now.
    updateTransformation(*m_transformation);
}

template <class I, class T>
bool BStandardMesh<I, T>::getDistanceToGeometry(bool doubleSided, const Mat4& transform, const Vec3& position,
                                                const Vec3& movement, Vec3& outNormal, Vec3& outPoint,
                                                float& normalDot, float& endDistance, float& hitDistance,
                                                int* material) const
{
    IVectorCollider* collider = m_template->collider(m_template->collisionLod());
    if (!collider)
        return false;
    if (!m_scaled)
        return collider->getDistanceToGeometry(doubleSided, transform, position, movement, outNormal, outPoint,
                                               normalDot, endDistance, hitDistance, material);
    // The call has no parameter for a scale and the collider belongs to the template, so the scale
    // goes through globals. The flag must drop again before returning, because the unscaled path
    // above does not touch it.
    g_scaled = true;
    g_scale = m_scale;
    const bool hit = collider->getDistanceToGeometry(doubleSided, transform, position, movement, outNormal, outPoint,
                                                     normalDot, endDistance, hitDistance, material);
    g_scaled = false;
    return hit;
}

template <class I, class T>
const LocalBoundingBox* BStandardMesh<I, T>::getCollisionBoundingBox() const
{
    ICollisionMesh* mesh = currentCollisionMesh();
    return mesh ? mesh->getCollisionBoundingBox() : &m_boundingBox;
}

template <class I, class T>
unsigned BStandardMesh<I, T>::getPortalVertexCount(unsigned portal) const
{
    IPortalMesh* portals = m_template->portalMesh();
    return portals ? portals->getPortalVertexCount(portal) : 0;
}

template <class I, class T>
void BStandardMesh<I, T>::getPortal(unsigned portal, std::vector<Vec3>& out) const
{
    // Without portals the vector is emptied, so no vertices of an earlier query remain in it.
    if (IPortalMesh* portals = m_template->portalMesh())
        portals->getPortal(portal, out);
    else
        out.clear();
}

template <class I, class T>
const Vec3& BStandardMesh<I, T>::getPortalVertex(unsigned portal, unsigned vertex) const
{
    IPortalMesh* portals = m_template->portalMesh();
    return portals ? portals->getPortalVertex(portal, vertex) : zeroVector();
}

template <class I, class T>
bool BStandardMesh<I, T>::getFirstPortalIntersection(unsigned& portal, Vec3& normal, Vec3& point, float& depth,
                                                     const Mat4& transform, const Vec3& from, const Vec3& to,
                                                     bool forward) const
{
    IPortalCollider* collider = m_template->portalCollider();
    return collider && collider->getFirstPortalIntersection(portal, normal, point, depth, transform, from, to, forward);
}

template <class I, class T>
void BStandardMesh<I, T>::setFieldOfView(float fov)
{
    m_fieldOfView = fov;
    // With -1 or no render view the stored projection stays as it was, though the new value is
    // kept.
    if (fov == -1.0f || !rend::renderView)
        return;
    const float previous = rend::renderView->getFieldOfView();
    // The shared render view works out the projection: it takes this field of view briefly, and
    // must get its previous one back after the matrix is read.
    rend::renderView->setFieldOfView(fov);
    m_projection = withAffineColumn(rend::renderView->getProjectionMatrix());
    rend::renderView->setFieldOfView(previous);
}

template <class I, class T>
IBase* BStandardMesh<I, T>::queryMeshFace(unsigned int iid) const
{
    auto* self = const_cast<BStandardMesh*>(this);
    // The interface bases can lie at different addresses, so each id needs the cast to its own
    // base; the first four share one pointer. No reference is added for the caller.
    switch (iid) {
    case IID_IBase:
    case IID_IRenderable:
    case IID_IGeometry:
    case IID_IStandardMesh: return static_cast<I*>(self);
    case IID_IScaleable: return static_cast<IScaleable*>(self);
    case IID_IVectorCollider: return static_cast<IVectorCollider*>(self);
    case IID_ICollisionMesh: return static_cast<ICollisionMesh*>(self);
    case IID_IViewModifier: return static_cast<IViewModifier*>(self);
    default: return nullptr;
    }
}

// The member definitions are in this source file, so other sources can link only to pairs
// instantiated here; a new pair needs its own line.
template class BStandardMesh<IStandardMesh, StandardMeshTemplate>;
template class BStandardMesh<IStandardMesh, AnimatedMeshTemplate>;

template <class Self, class Base>
IMemoryPool* PooledMesh<Self, Base>::mMemoryPool = nullptr;

template <class Self, class Base>
Self* PooledMesh<Self, Base>::create(typename Base::TemplateType& from)
{
    IMemoryPool* owner = nullptr;
    void* block = PoolBlock::alloc(mMemoryPool, sizeof(Self), owner);
    Self* mesh = nullptr;
    try {
        mesh = new (block) Self(from);
    } catch (...) {
        // Placement new does not free the block when the constructor throws; this also gives back
        // the count that alloc() took on the pool.
        PoolBlock::free(block, owner);
        throw;
    }
    // The mesh remembers its own owner, null for the heap, because closeMemory() may clear
    // mMemoryPool while the mesh lives.
    mesh->m_blockPool = owner;
    return mesh;
}

template <class Self, class Base>
int PooledMesh<Self, Base>::release()
{
    const int count = --m_refCount;
    if (count == 0) {
        // Read before the destructor runs, since the member ends with the object and free() still
        // needs it.
        IMemoryPool* owner = m_blockPool;
        Self* self = static_cast<Self*>(this);
        self->~Self();
        PoolBlock::free(self, owner);
    }
    return count;
}

template <class Self, class Base>
void PooledMesh<Self, Base>::initMemory()
{
    PoolBlock::open(mMemoryPool, Self::kPoolName, sizeof(Self), Self::kBlocksPerChunk);
}

template <class Self, class Base>
void PooledMesh<Self, Base>::closeMemory()
{
    // Drops only the class's own count; live meshes hold one each, so their blocks can still go
    // back.
    PoolBlock::close(mMemoryPool);
}

template class PooledMesh<StandardMesh, BStandardMesh<IStandardMesh, StandardMeshTemplate>>;
template class PooledMesh<AnimatedMesh, BStandardMesh<IStandardMesh, AnimatedMeshTemplate>>;

IBase* StandardMesh::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<StandardMesh*>(this);
    if (iid == IID_IPortalMesh)
        return static_cast<IPortalMesh*>(self);
    if (iid == IID_IPortalCollider)
        return static_cast<IPortalCollider*>(self);
    return queryMeshFace(iid);
}

IBase* AnimatedMesh::queryInterface(unsigned int iid) const
{
    if (iid == IID_IAnimatedMesh)
        return static_cast<IAnimatedMesh*>(const_cast<AnimatedMesh*>(this));
    return queryMeshFace(iid);
}

void AnimatedMesh::draw(rend::IRenderView*, IRenderContext* context)
{
    // Nothing is drawn on the server: both ways out return at once.
    if (context && context->getContextType() == IID_ISilhouetteRenderContext)
        return;
    if (AnimatedMeshTemplate::mGlobalAmbientColor.x < 0.5f)
        return;
}

void AnimatedMesh::setSkeleton(anim::Skeleton* skeleton)
{
    // Null is ignored, so a skeleton can be replaced here but not unbound.
    if (!skeleton || skeleton == m_skeleton)
        return;
    if (m_skeleton) {
        // Bone counts are the animation library's to tell; without it a
        // skeleton once bound stays.
        IAnimationServices* services = animationServices();
        // A replacement needs as many bones as the present skeleton, otherwise the call changes
        // nothing; the first skeleton is taken without this check.
        if (!services || services->getBoneCount(*m_skeleton) != services->getBoneCount(*skeleton))
            return;
    }
    m_skeleton = skeleton;
}

void AnimatedMesh::setTextureTransform(const Mat4& m)
{
    m_textureTransform = withAffineColumn(m);
}

} // namespace vorn::mox2::geom
