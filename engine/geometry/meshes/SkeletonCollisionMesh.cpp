#include "engine/geometry/meshes/SkeletonCollisionMesh.h"

#include <algorithm>
#include <cmath>

// The lanes make the scalar bound's operations one by one; where fused
// multiply-adds are there the scalar form could round otherwise, so it stays.
#if defined(__SSE2__) && !defined(__FMA__)
#include <emmintrin.h>
#define SKELETON_BOX_LANES 1
#endif

#include "engine/geometry/faces/AnimationServices.h"
#include "engine/geometry/meshes/PoolBlock.h"

namespace vorn::mox2::geom {

IMemoryPool* SkeletonCollisionMesh::mMemoryPool = nullptr;

float checkCapsuleCollision(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d)
{
    const Vec3 d0 = b - a;
    const Vec3 d1 = d - c;
    const Vec3 r = a - c;
    const float aa = d0.dot(d0);
    const float bb = d0.dot(d1);
    const float cc = d1.dot(d1);
    const float dd = d0.dot(r);
    const float ee = d1.dot(r);
    const float denominator = aa * cc - bb * bb;
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    float s = 0.0f;
    float t = 0.0f;
    if (std::fabs(denominator) < 1e-5f) {
        // Parallel (or degenerate): from an end of the first segment to the
        // second, then back to the nearest point of the first.
        t = cc > 0.0f ? clamp01(ee / cc) : 0.0f;
        s = aa > 0.0f ? clamp01((bb * t - dd) / aa) : 0.0f;
    } else {
        s = clamp01((bb * ee - cc * dd) / denominator);
        t = cc > 0.0f ? (bb * s + ee) / cc : 0.0f;
        if (t < 0.0f) {
            t = 0.0f;
            s = aa > 0.0f ? clamp01(-dd / aa) : 0.0f;
        } else if (t > 1.0f) {
            t = 1.0f;
            s = aa > 0.0f ? clamp01((bb - dd) / aa) : 0.0f;
        }
    }
    const Vec3 gap = (a + d0 * s) - (c + d1 * t);
    return std::fabs(gap.dot(gap));
}

namespace {

// The segment's box, widened by far more than the rounding of the capsule
// distance, so a bone whose own box lies farther from it than its threshold
// allows cannot be within the threshold.
struct SegmentBox {
    Vec3 low, high;
#ifdef SKELETON_BOX_LANES
    __m128 lows, highs; // x, y, z and an unused lane
#endif

    SegmentBox(const Vec3& a, const Vec3& b)
    {
        const float reach = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(b.x),
                                      std::fabs(b.y), std::fabs(b.z)});
        const float tolerance = 1e-4f * (1.0f + reach);
        low = Vec3(std::min(a.x, b.x) - tolerance, std::min(a.y, b.y) - tolerance, std::min(a.z, b.z) - tolerance);
        high = Vec3(std::max(a.x, b.x) + tolerance, std::max(a.y, b.y) + tolerance, std::max(a.z, b.z) + tolerance);
#ifdef SKELETON_BOX_LANES
        lows = _mm_setr_ps(low.x, low.y, low.z, 0.0f);
        highs = _mm_setr_ps(high.x, high.y, high.z, 0.0f);
#endif
    }

    // Whether a lower bound of the squared distance from segment a-b to
    // the box's segment is above limit (the bound is 0 where any value is
    // not a number). The axes' terms are not below 0, so a partial sum
    // above the limit settles it: the whole sum, added in the same order,
    // is not smaller.
    bool fartherThan(const Vec3& a, const Vec3& b, float limit) const
    {
        const auto axis = [](float p, float q, float lo, float hi) {
            const float gap = std::max({0.0f, std::min(p, q) - hi, lo - std::max(p, q)});
            return gap * gap;
        };
        float sum = axis(a.x, b.x, low.x, high.x);
        if (sum > limit)
            return true;
        sum += axis(a.y, b.y, low.y, high.y);
        if (sum > limit)
            return true;
        return sum + axis(a.z, b.z, low.z, high.z) > limit;
    }

#ifdef SKELETON_BOX_LANES
    // The same bound with the three axes' gaps made at once: each lane takes
    // the choices of std::min, std::max and std::max({0, x, y}) (a NaN or a
    // tie gives what they give), and the squares are summed in the same
    // order with the same early answers.
    bool fartherThan(__m128 a, __m128 b, float limit) const
    {
        const __m128 smaller = _mm_min_ps(b, a);  // b < a ? b : a
        const __m128 larger = _mm_max_ps(b, a);   // b > a ? b : a
        const __m128 above = _mm_sub_ps(smaller, highs);
        const __m128 below = _mm_sub_ps(lows, larger);
        const __m128 gap = _mm_max_ps(below, _mm_max_ps(above, _mm_setzero_ps()));
        const __m128 square = _mm_mul_ps(gap, gap);
        float sum = _mm_cvtss_f32(square);
        if (sum > limit)
            return true;
        sum += _mm_cvtss_f32(_mm_shuffle_ps(square, square, 1));
        if (sum > limit)
            return true;
        return sum + _mm_cvtss_f32(_mm_shuffle_ps(square, square, 2)) > limit;
    }
#endif
};

} // namespace

SkeletonCollisionMesh* SkeletonCollisionMesh::create(SkeletonCollisionMeshTemplate& from)
{
    IMemoryPool* owner = nullptr;
    void* block = PoolBlock::alloc(mMemoryPool, sizeof(SkeletonCollisionMesh), owner);
    auto* mesh = new (block) SkeletonCollisionMesh(from);
    mesh->m_blockPool = owner;
    return mesh;
}

int SkeletonCollisionMesh::release()
{
    const int count = --m_refCount;
    if (count == 0) {
        IMemoryPool* owner = m_blockPool;
        this->~SkeletonCollisionMesh();
        PoolBlock::free(this, owner);
    }
    return count;
}

void SkeletonCollisionMesh::initMemory()
{
    PoolBlock::open(mMemoryPool, "SkeletonCollisionMesh", sizeof(SkeletonCollisionMesh), 16);
}

void SkeletonCollisionMesh::closeMemory()
{
    PoolBlock::close(mMemoryPool);
}

IBase* SkeletonCollisionMesh::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<SkeletonCollisionMesh*>(this);
    switch (iid) {
    case IID_IBase:
    case IID_ISkeletonCollisionMesh:
    case IID_IGeometry:
    case IID_IRenderable: return static_cast<ISkeletonCollisionMesh*>(self);
    case IID_IVectorCollider: return static_cast<IVectorCollider*>(self);
    case IID_ICollisionMesh: return static_cast<ICollisionMesh*>(self);
    default: return nullptr;
    }
}

IGeometryTemplate* SkeletonCollisionMesh::getTemplate()
{
    return m_template;
}

const LocalBoundingBox& SkeletonCollisionMesh::getBoundingBox()
{
    return m_template->boundingBox(m_state);
}

float SkeletonCollisionMesh::getRadius()
{
    return m_template->radius(m_state);
}

const Vec3& SkeletonCollisionMesh::getLatestCollision(int& bone)
{
    bone = m_latestCollisionBone;
    return m_latestCollisionDirection;
}

void SkeletonCollisionMesh::setState(int state)
{
    // Only three figures exist.
    if (state >= 0 && state < kStateCount)
        m_state = state;
}

unsigned SkeletonCollisionMesh::getVertexCount() const
{
    return SkeletonCollisionMeshTemplate::kVertexCount;
}

const CollisionVertex* SkeletonCollisionMesh::getVertices() const
{
    return m_template->vertices(m_state);
}

const LocalBoundingBox* SkeletonCollisionMesh::getCollisionBoundingBox() const
{
    return &m_template->boundingBox(0);
}

bool SkeletonCollisionMesh::getDistanceToGeometry(bool, const Mat4& transform, const Vec3& position,
                                                  const Vec3& movement, Vec3& outNormal, Vec3& outPoint, float&,
                                                  float& endDistance, float& hitDistance, int* material) const
{
    IAnimationServices* services = animationServices();
    if (!m_skeleton || !services)
        return false;
    // The segment in the owner's model space.
    Mat4 inverse;
    inverse.setInverse(transform);
    const Vec3 localStart = inverse.transformVector(position - transform.getPosition());
    const Vec3 localEnd = localStart + inverse.transformVector(movement);

    const SegmentBox box(localStart, localEnd);

    // A bone's capsule against the segment; true on a hit, with the answers
    // written.
    const auto hits = [&](const SkeletonCollisionBone& bone) {
#ifdef SKELETON_BOX_LANES
        // Row 3 of each frame as one load (its fourth value unused).
        __m128 fromLanes = _mm_loadu_ps(&bone.parentTransform->m[3][0]);
        __m128 toLanes = _mm_loadu_ps(&bone.transform->m[3][0]);
        if (bone.shift != 0.0f) {
            const __m128 slide = _mm_mul_ps(_mm_sub_ps(toLanes, fromLanes), _mm_set1_ps(bone.shift));
            fromLanes = _mm_add_ps(fromLanes, slide);
            toLanes = _mm_add_ps(toLanes, slide);
        }
        // The threshold is compared with the squared distance; the boxes
        // first pass over most bones at a fraction of the cost.
        if (box.fartherThan(fromLanes, toLanes, bone.threshold))
            return false;
        alignas(16) float ends[2][4];
        _mm_store_ps(ends[0], fromLanes);
        _mm_store_ps(ends[1], toLanes);
        const Vec3 from(ends[0][0], ends[0][1], ends[0][2]);
        const Vec3 to(ends[1][0], ends[1][1], ends[1][2]);
#else
        Vec3 from = bone.parentTransform->getPosition();
        Vec3 to = bone.transform->getPosition();
        if (bone.shift != 0.0f) {
            const Vec3 slide = (to - from) * bone.shift;
            from = from + slide;
            to = to + slide;
        }
        if (box.fartherThan(from, to, bone.threshold))
            return false;
#endif
        if (checkCapsuleCollision(from, to, localStart, localEnd) >= bone.threshold)
            return false;
        outPoint = transform.transformPoint(bone.transform->getPosition());
        outNormal = bone.transform->getRow(0);
        if (material)
            *material = bone.part;
        endDistance = -0.1f;
        hitDistance = -0.1f;
        m_latestCollisionBone = bone.bone;
        m_latestCollisionDirection = movement;
        return true;
    };

    // The skeleton's records in one array where the services hold them,
    // else entry by entry.
    int count = 0;
    if (const SkeletonCollisionBone* bones = services->getCollisionBones(*m_skeleton, count)) {
        for (int i = 0; i < count; ++i)
            if (bones[i].transform && bones[i].parentTransform && hits(bones[i]))
                return true;
        return false;
    }
    count = services->getCollisionBoneCount(*m_skeleton);
    for (int i = 0; i < count; ++i) {
        SkeletonCollisionBone bone;
        if (!services->getCollisionBone(*m_skeleton, i, bone) || !bone.transform || !bone.parentTransform)
            continue;
        if (hits(bone))
            return true;
    }
    return false;
}

SkeletonCollisionMeshTemplate::SkeletonCollisionMeshTemplate()
{
    m_vertices[0] = makeCollisionVertices(-1.0f, -0.7f, 0.0f, 0.8f, 0.25f, 0.5f, 0.25f);
    m_vertices[1] = makeCollisionVertices(-1.0f, -0.7f, -0.6f, 0.4f, 0.25f, 0.5f, 0.25f);
    m_vertices[2] = m_vertices[1];
}

IBase* SkeletonCollisionMeshTemplate::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IPersist || iid == IID_IGeometryTemplate)
        return const_cast<SkeletonCollisionMeshTemplate*>(this);
    return nullptr;
}

bool SkeletonCollisionMeshTemplate::preCache()
{
    if (m_preCached)
        return false;
    m_preCached = true;
    computeBoundingValues();
    return true;
}

SkeletonCollisionMeshTemplate::Figure SkeletonCollisionMeshTemplate::makeCollisionVertices(float p1, float p2,
                                                                                         float p3, float p4,
                                                                                         float p5, float p6,
                                                                                         float p7)
{
    const Vec3 positions[kVertexCount] = {
        {0, p1, 0},
        {-p5, p2, -p5}, {-p5, p2, p5}, {p5, p2, p5}, {p5, p2, -p5},
        {-p6 / 2, p3, -p6}, {-p6, p3, -p6 / 2}, {-p6, p3, p6 / 2}, {-p6 / 2, p3, p6},
        {p6 / 2, p3, p6}, {p6, p3, p6 / 2}, {p6, p3, -p6 / 2}, {p6 / 2, p3, -p6},
        {0, p4, -p7}, {0, p4, p7}, {p7, p4, 0}, {-p7, p4, 0},
    };
    Figure figure;
    for (unsigned i = 0; i < kVertexCount; ++i) {
        figure[i].position = positions[i];
        figure[i].material = 41;
    }
    return figure;
}

void SkeletonCollisionMeshTemplate::computeBoundingValues()
{
    if (m_vertexCount == 0)
        return;
    for (int state = 0; state < SkeletonCollisionMesh::kStateCount; ++state) {
        LocalBoundingBox& box = m_boundingBoxes[state];
        box.min = Vec3(1e6f, 1e6f, 1e6f);
        box.max = Vec3(-1e6f, -1e6f, -1e6f);
        for (const CollisionVertex& v : m_vertices[state])
            box.expand(v.position);
        box.calcRadius();
        m_radii[state] = box.radius;
    }
}

} // namespace vorn::mox2::geom
