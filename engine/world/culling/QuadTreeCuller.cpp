#include "engine/world/culling/QuadTreeCuller.h"

#include <algorithm>
#include <cmath>
#include <new>

// The children's lanes make the one-node test's operations one by one;
// where fused multiply-adds are there the scalar test could round
// otherwise, so the children are then tested one by one.
#if defined(__SSE2__) && !defined(__FMA__)
#include <emmintrin.h>
#define QUAD_TREE_CHILD_LANES 1
#endif

#include "core/classes/ClassFactory.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/objects/ObjectPredicator.h"

namespace vorn::mox2::world {

namespace {

// The pools every quad-tree culler shares: made by the first initQuadTree,
// released with the last culler.
IMemoryPool* g_nodePool = nullptr;
IMemoryPool* g_objectPool = nullptr;
int g_cullers = 0;

template <typename T>
T* poolNew(IMemoryPool* pool)
{
    void* block = pool ? pool->alloc(sizeof(T)) : ::operator new(sizeof(T));
    return new (block) T();
}

template <typename T>
void poolDelete(IMemoryPool* pool, T* p)
{
    p->~T();
    if (pool)
        pool->free(p);
    else
        ::operator delete(p);
}

IObject* objectOf(CullerEntryId id)
{
    return reinterpret_cast<IObject*>(id);
}

const Vec3& freshCullCentre(IObject* object)
{
    if (object->m_flags & OF_CULL_PARAMS_STALE)
        object->updateCullParams();
    return object->m_cullCenter;
}

float groundDistanceSquared(const Vec3& a, float x, float z)
{
    const float dx = a.x - x;
    const float dz = a.z - z;
    return dx * dx + dz * dz;
}

} // namespace

QuadTreeCuller::QuadTreeCuller()
{
    ++g_cullers;
}

QuadTreeCuller::~QuadTreeCuller()
{
    while (m_live)
        freeObject(m_live);
    freeTree(m_root);
    if (--g_cullers == 0) {
        for (IMemoryPool** pool : {&g_nodePool, &g_objectPool}) {
            if (*pool)
                (*pool)->release();
            *pool = nullptr;
        }
    }
}

IBase* QuadTreeCuller::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<QuadTreeCuller>::create(iid, outer);
}

IBase* QuadTreeCuller::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_ICuller)
        return const_cast<QuadTreeCuller*>(this);
    return nullptr;
}

QuadTreeCuller::Node* QuadTreeCuller::allocNode()
{
    return poolNew<Node>(g_nodePool);
}

void QuadTreeCuller::freeTree(Node* node)
{
    if (!node)
        return;
    for (Node* child : node->children)
        freeTree(child);
    poolDelete(g_nodePool, node);
}

void QuadTreeCuller::buildNode(Node* node, const Vec3& centre, float offset, float radius, int depth)
{
    node->centre = Vec3(centre.x, 0.0f, centre.z);
    node->radius = radius;
    m_depth = std::max(m_depth, depth);
    if (!(m_minRadius < radius))
        return;
    static constexpr float kSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        Node* child = allocNode();
        child->parent = node;
        child->slot = static_cast<std::uint8_t>(i);
        node->children[i] = child;
        buildNode(child, Vec3(centre.x + kSigns[i][0] * offset, 0.0f, centre.z + kSigns[i][1] * offset),
                  offset / 2.0f, radius / 2.0f, depth + 1);
        node->childX[i] = child->centre.x;
        node->childZ[i] = child->centre.z;
        node->childRadius[i] = child->radius;
    }
}

void QuadTreeCuller::initQuadTree(const Vec3& centre, float, float minRadius, float size)
{
    if (!g_nodePool)
        g_nodePool = createMemoryPool("QuadTreeCullerNode", sizeof(Node), 180224, false, 0);
    if (!g_objectPool)
        g_objectPool = createMemoryPool("QuadTreeCullerObject", sizeof(QuadTreeObject), 4096, false, 0);
    // A second call replaces the tree; the entries keep their handles and
    // are registered again in the new one.
    for (QuadTreeObject* object = m_live; object; object = object->next)
        object->registrations.clear();
    freeTree(m_root);
    m_minRadius = minRadius;
    m_root = allocNode();
    const float r = size + 2.0f;
    const float h = std::sqrt(r * r * 0.5f) * 0.5f;
    m_depth = 0;
    buildNode(m_root, centre, h, r, 0);
    // A depth-first walk holds at most three waiting siblings a level.
    m_walk.assign(3 * static_cast<std::size_t>(m_depth) + 4, nullptr);
    for (QuadTreeObject* object = m_live; object; object = object->next) {
        IObject* world = objectOf(object->id);
        registerAt(m_root, object, object->position, world ? world->m_cullRadius : 0.0f);
    }
}

int QuadTreeCuller::registerAt(Node* node, QuadTreeObject* object, const Vec3& position, float radius)
{
    const float reach = radius + node->radius;
    if (groundDistanceSquared(position, node->centre.x, node->centre.z) > reach * reach)
        return 0;
    int added = 0;
    if (!node->children[0] || !(node->radius > radius)) {
        node->objects.push_front(object);
        object->registrations.push_back({node, node->objects.begin()});
        added = 1;
    } else {
        for (Node* child : node->children)
            added += registerAt(child, object, position, radius);
    }
    if (node->count == 0 && added != 0 && node->parent)
        node->parent->liveChildren |= static_cast<std::uint8_t>(1u << node->slot);
    node->count += added;
    return added;
}

void QuadTreeCuller::unregister(QuadTreeObject* object)
{
    for (const NodeObject& registration : object->registrations) {
        registration.node->objects.erase(registration.position);
        for (Node* n = registration.node; n; n = n->parent)
            if (--n->count == 0 && n->parent)
                n->parent->liveChildren &= static_cast<std::uint8_t>(~(1u << n->slot));
    }
    object->registrations.clear();
}

void QuadTreeCuller::freeObject(QuadTreeObject* object)
{
    unregister(object);
    if (object->prev)
        object->prev->next = object->next;
    else
        m_live = object->next;
    if (object->next)
        object->next->prev = object->prev;
    poolDelete(g_objectPool, object);
}

CullerHandle QuadTreeCuller::createObject(const Vec3& position, float radius, CullerEntryId id)
{
    // An object still at height 0 has not been placed yet.
    if (!m_root || position.y == 0.0f)
        return CULLER_NO_HANDLE;
    auto* object = poolNew<QuadTreeObject>(g_objectPool);
    object->position = position;
    object->id = id;
    object->next = m_live;
    if (m_live)
        m_live->prev = object;
    m_live = object;
    if (registerAt(m_root, object, position, radius) == 0) {
        freeObject(object);
        return CULLER_NO_HANDLE;
    }
    return reinterpret_cast<CullerHandle>(object);
}

void QuadTreeCuller::destroyObject(CullerHandle handle)
{
    if (handle == CULLER_NO_HANDLE)
        return;
    freeObject(reinterpret_cast<QuadTreeObject*>(handle));
}

CullerHandle QuadTreeCuller::updateObject(CullerHandle handle, const Vec3& position, float radius)
{
    auto* entry = reinterpret_cast<QuadTreeObject*>(handle);
    IObject* object = objectOf(entry->id);
    const Vec3& centre = freshCullCentre(object);
    if ((entry->position - centre).lengthSquared() < 1.0f)
        return CULLER_KEEP_HANDLE;
    if (radius < 0.0f)
        radius = object->m_cullRadius;
    // Entered again as createObject would, in the same block: the handle
    // stays, or is 0 when the object is no longer entered.
    unregister(entry);
    entry->position = position;
    entry->stamp = 0;
    if (position.y == 0.0f || registerAt(m_root, entry, position, radius) == 0) {
        freeObject(entry);
        return CULLER_NO_HANDLE;
    }
    return handle;
}

bool QuadTreeCuller::takeStamp(QuadTreeObject* object) const
{
    if (object->stamp == m_stamp)
        return false;
    object->stamp = m_stamp;
    return true;
}

// Sphere queries.

void QuadTreeCuller::visitSphere(Node* root)
{
    // Depth first over a stack, in the order a recursion would take: a
    // node's own entries, then its children in their order. The query's
    // values are held in locals so they stay in registers. A node is tested
    // before it is put on the stack (its children four at once, from the
    // parent's copies of their centres and radii), so the nodes taken are
    // the reached ones, in the same order, and a missed child is never read.
    const Vec3 centre = m_queryCentre;
    const float radius = m_queryRadius;
    ObjectPredicator* const predicator = m_predicator;
    // A filter by flags alone is tested here, without a call an entry.
    const bool byFlags = predicator && predicator->acceptsByFlagsAlone();
    const std::uint32_t mask = byFlags ? predicator->getFlags() : 0;
    std::vector<CullerEntryId>& ids = *m_ids;
    Node** stack = m_walk.data();
    int top = 0;
    {
        const float reach = radius + root->radius;
        if (groundDistanceSquared(centre, root->centre.x, root->centre.z) > reach * reach)
            return;
    }
#ifdef QUAD_TREE_CHILD_LANES
    const __m128 xs = _mm_set1_ps(centre.x);
    const __m128 zs = _mm_set1_ps(centre.z);
    const __m128 radii = _mm_set1_ps(radius);
#endif
    stack[top++] = root;
    while (top > 0) {
        Node* node = stack[--top];
        for (QuadTreeObject* entry : node->objects) {
            if (!takeStamp(entry))
                continue;
            IObject* object = objectOf(entry->id);
            if (byFlags) {
                if (!object || (object->m_flags & mask) != mask)
                    continue;
            } else if (predicator && !predicator->predicate(object)) {
                continue;
            }
            const float touch = radius + object->m_cullRadius;
            if ((freshCullCentre(object) - centre).lengthSquared() < touch * touch)
                ids.push_back(entry->id);
        }
        unsigned live = node->liveChildren;
        if (live == 0)
            continue;
#ifdef QUAD_TREE_CHILD_LANES
        // The one-node test's operations lane by lane: the same sums and
        // products, so the same nodes pass.
        const __m128 dx = _mm_sub_ps(xs, _mm_loadu_ps(node->childX));
        const __m128 dz = _mm_sub_ps(zs, _mm_loadu_ps(node->childZ));
        const __m128 reach = _mm_add_ps(radii, _mm_loadu_ps(node->childRadius));
        const __m128 missed = _mm_cmplt_ps(_mm_mul_ps(reach, reach),
                                           _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)));
        live &= ~static_cast<unsigned>(_mm_movemask_ps(missed));
#else
        for (int i = 0; i < 4; ++i) {
            const float reach = radius + node->childRadius[i];
            if (groundDistanceSquared(centre, node->childX[i], node->childZ[i]) > reach * reach)
                live &= ~(1u << i);
        }
#endif
        for (int i = 3; i >= 0; --i)
            if (live & (1u << i))
                stack[top++] = node->children[i];
    }
}

void QuadTreeCuller::getObjects(const Vec3& centre, float radius, std::vector<CullerEntryId>& ids,
                                ObjectPredicator* predicator)
{
    if (!m_root)
        return;
    ++m_stamp;
    appendGetObjects(centre, radius, ids, predicator);
}

void QuadTreeCuller::appendGetObjects(const Vec3& centre, float radius, std::vector<CullerEntryId>& ids,
                                      ObjectPredicator* predicator)
{
    if (!m_root)
        return;
    CullerQueryScope scope(m_querying);
    m_queryCentre = centre;
    m_queryRadius = radius;
    m_predicator = predicator;
    m_ids = &ids;
    visitSphere(m_root);
}

// Frustum query.

bool QuadTreeCuller::frustumAccepts(QuadTreeObject* entry)
{
    IObject* object = objectOf(entry->id);
    if (m_visibleVariant) {
        if (!(object->m_flags & OF_VISIBLE))
            return false;
        return takeStamp(entry);
    }
    if (!takeStamp(entry))
        return false;
    return m_predicator->predicate(object);
}

void QuadTreeCuller::collectSubtree(Node* node, const Node* reference)
{
    for (QuadTreeObject* entry : node->objects) {
        if (!frustumAccepts(entry))
            continue;
        IObject* object = objectOf(entry->id);
        const Vec3& centre = freshCullCentre(object);
        const float reach = reference->radius + object->m_cullRadius;
        const bool inside = entry->registrations.size() == 1 ||
                            groundDistanceSquared(centre, reference->centre.x, reference->centre.z) < reach * reach;
        (inside ? m_ids : m_partial)->push_back(entry->id);
    }
    for (unsigned live = node->liveChildren, i = 0; live != 0; live >>= 1, ++i)
        if (live & 1u)
            collectSubtree(node->children[i], reference);
}

void QuadTreeCuller::visitFrustum(Node* node)
{
    bool centreInside = false;
    if (!insideFrustum(m_frustum, Vec3(node->centre.x, m_frameHeight, node->centre.z), node->radius, centreInside))
        return;
    if (centreInside) {
        collectSubtree(node, node);
        return;
    }
    for (QuadTreeObject* entry : node->objects)
        if (frustumAccepts(entry))
            m_partial->push_back(entry->id);
    for (unsigned live = node->liveChildren, i = 0; live != 0; live >>= 1, ++i)
        if (live & 1u)
            visitFrustum(node->children[i]);
}

void QuadTreeCuller::getObjects(const Frustum& frustum, std::vector<CullerEntryId>& inside,
                                std::vector<CullerEntryId>& partial, ObjectPredicator* predicator)
{
    if (!m_root)
        return;
    CullerQueryScope scope(m_querying);
    ++m_stamp;
    // An upright frame: turning the view up or down changes nothing.
    Mat4 frame = frustum.getTransformation();
    const Vec3 up(0.0f, 1.0f, 0.0f);
    Vec3 forward = frame.getRow(2);
    forward.normalize();
    const Vec3 side = up.cross(forward);
    forward = side.cross(up);
    frame.setRow(0, side);
    frame.setRow(1, up);
    frame.setRow(2, forward);
    m_frustum = frustum;
    m_frustum.transform(frame);
    m_frameHeight = frame.getPosition().y;
    m_predicator = predicator;
    m_visibleVariant = !predicator || (predicator->getFlags() & OF_VISIBLE);
    m_ids = &inside;
    m_partial = &partial;
    visitFrustum(m_root);
}

// Segment query.

// The segment as the walk reads it, held in a local rather than in the
// culler's members so its values can stay in registers across the entries.
struct QuadTreeCuller::SegmentQuery {
    Vec3 start, end, unit;
    float groundX, groundZ, unit2X, unit2Z, midX, midZ, half2, length2;
    // With a part in 1e5 of the radius, far more than the rounding of
    // either sphere test below.
    float slack;
#ifdef QUAD_TREE_CHILD_LANES
    // The ground line's values in all four lanes, for the children's test.
    __m128 midXs, midZs, half2s, unit2Xs, unit2Zs, groundXs, groundZs, endXs, endZs, length2s;
#endif

    // The sphere lies wholly to one side of the segment's line on the
    // ground, so no point of the segment is within its radius: the full
    // test would miss it too (a vertical segment has no such line).
    bool passesBeside(const Vec3& centre, float radius) const
    {
        const float across = unit2X * (centre.z - groundZ) - unit2Z * (centre.x - groundX);
        return std::fabs(across) > std::fabs(radius) * 1.00001f + slack;
    }

    // A segment with a ground line (half2 not 0).
    bool reaches(const QuadTreeCuller::Node& node) const
    {
        const float nx = node.centre.x;
        const float nz = node.centre.z;
        const float r = node.radius;
        const float mx = midX - nx;
        const float mz = midZ - nz;
        if ((r + half2) * (r + half2) < mx * mx + mz * mz)
            return false;
        const float t = unit2X * (nx - groundX) + unit2Z * (nz - groundZ);
        const float px = groundX + unit2X * t - nx;
        const float pz = groundZ + unit2Z * t - nz;
        if (r * r < px * px + pz * pz)
            return false;
        if (t < 0.0f && r * r < groundDistanceSquared(node.centre, groundX, groundZ))
            return false;
        if (t > length2 && r * r < groundDistanceSquared(node.centre, end.x, end.z))
            return false;
        return true;
    }

    // reaches() for the four children of a node at once: the bit of each
    // child it reaches. Each lane makes the same float operations in the
    // same order as reaches(), so the answers are the same to the bit.
    unsigned reachesChildren(const QuadTreeCuller::Node& node) const
    {
#ifdef QUAD_TREE_CHILD_LANES
        const __m128 nx = _mm_loadu_ps(node.childX);
        const __m128 nz = _mm_loadu_ps(node.childZ);
        const __m128 r = _mm_loadu_ps(node.childRadius);
        const __m128 mx = _mm_sub_ps(midXs, nx);
        const __m128 mz = _mm_sub_ps(midZs, nz);
        const __m128 reach = _mm_add_ps(r, half2s);
        __m128 missed = _mm_cmplt_ps(_mm_mul_ps(reach, reach), _mm_add_ps(_mm_mul_ps(mx, mx), _mm_mul_ps(mz, mz)));
        const __m128 dx = _mm_sub_ps(nx, groundXs);
        const __m128 dz = _mm_sub_ps(nz, groundZs);
        const __m128 t = _mm_add_ps(_mm_mul_ps(unit2Xs, dx), _mm_mul_ps(unit2Zs, dz));
        const __m128 px = _mm_sub_ps(_mm_add_ps(groundXs, _mm_mul_ps(unit2Xs, t)), nx);
        const __m128 pz = _mm_sub_ps(_mm_add_ps(groundZs, _mm_mul_ps(unit2Zs, t)), nz);
        const __m128 r2 = _mm_mul_ps(r, r);
        missed = _mm_or_ps(missed, _mm_cmplt_ps(r2, _mm_add_ps(_mm_mul_ps(px, px), _mm_mul_ps(pz, pz))));
        const __m128 before = _mm_cmplt_ps(t, _mm_setzero_ps());
        const __m128 fromStart = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
        missed = _mm_or_ps(missed, _mm_and_ps(before, _mm_cmplt_ps(r2, fromStart)));
        const __m128 ex = _mm_sub_ps(nx, endXs);
        const __m128 ez = _mm_sub_ps(nz, endZs);
        const __m128 beyond = _mm_cmplt_ps(length2s, t);
        const __m128 fromEnd = _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ez, ez));
        missed = _mm_or_ps(missed, _mm_and_ps(beyond, _mm_cmplt_ps(r2, fromEnd)));
        return ~static_cast<unsigned>(_mm_movemask_ps(missed)) & 0xFu;
#else
        unsigned bits = 0;
        for (int i = 0; i < 4; ++i)
            if (node.children[i] && reaches(*node.children[i]))
                bits |= 1u << i;
        return bits;
#endif
    }
};

template <bool Vertical, typename Sink>
bool QuadTreeCuller::walkSegment(const SegmentQuery& query, Sink& sink)
{
    // Depth first, a node's own entries before its children's, the children
    // in their order: the order of the hits is the order a ray tests them.
    // A node is tested before it is put on the stack (its children four at
    // once), so the nodes taken from it are the reached ones, in the same
    // order as testing each one as it is taken.
    const int stamp = m_stamp;
    Node** stack = m_walk.data();
    int top = 0;
    // A vertical segment has no ground line: every node with entries.
    if (Vertical || query.reaches(*m_root))
        stack[top++] = m_root;
    while (top > 0) {
        Node* node = stack[--top];
        for (QuadTreeObject* entry : node->objects) {
            // The stamp held in a local: the entries' stamps cannot change it.
            if (entry->stamp == stamp)
                continue;
            entry->stamp = stamp;
            IObject* object = objectOf(entry->id);
            const Vec3& centre = freshCullCentre(object);
            if (!Vertical && query.passesBeside(centre, object->m_cullRadius))
                continue;
            const float r2 = object->m_cullRadius * object->m_cullRadius;
            const Vec3 a = centre - query.start;
            const Vec3 b = centre - query.end;
            const float t = query.unit.dot(a);
            if (a.lengthSquared() < r2 || b.lengthSquared() < r2 ||
                (t >= 0.0f && (query.start + query.unit * t - centre).lengthSquared() < r2)) {
                if (sink(t, object))
                    return true;
            }
        }
        unsigned live = node->liveChildren;
        // A lone live child (four in ten of the nodes tested) takes the
        // one-node test, which answers as its lane does and stops early.
        if (!Vertical && live != 0) {
            if ((live & (live - 1)) == 0)
                live = query.reaches(*node->children[__builtin_ctz(live)]) ? live : 0;
            else
                live &= query.reachesChildren(*node);
        }
        for (int i = 3; i >= 0; --i)
            if (live & (1u << i))
                stack[top++] = node->children[i];
    }
    return false;
}

template <typename Sink>
bool QuadTreeCuller::runSegment(const SegmentQuery& query, Sink& sink)
{
    CullerQueryScope scope(m_querying);
    ++m_stamp;
    return query.half2 == 0.0f ? walkSegment<true>(query, sink) : walkSegment<false>(query, sink);
}

bool QuadTreeCuller::makeSegmentQuery(const Vec3& start, const Vec3& direction, SegmentQuery& query) const
{
    return m_root && fillSegmentQuery(start, direction, query);
}

bool QuadTreeCuller::fillSegmentQuery(const Vec3& start, const Vec3& direction, SegmentQuery& query)
{
    const float length = direction.length();
    if (length < 0.001f)
        return false;
    // Each field is set below rather than the whole cleared first; the
    // lanes only with a ground line, as only that walk reads them.
    query.start = start;
    query.end = start + direction;
    query.unit = direction * (1.0f / length);
    query.groundX = start.x;
    query.groundZ = start.z;
    query.length2 = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    query.half2 = query.length2 / 2.0f;
    if (query.half2 != 0.0f) {
        query.unit2X = direction.x / query.length2;
        query.unit2Z = direction.z / query.length2;
        query.midX = start.x + query.unit2X * query.half2;
        query.midZ = start.z + query.unit2Z * query.half2;
#ifdef QUAD_TREE_CHILD_LANES
        query.midXs = _mm_set1_ps(query.midX);
        query.midZs = _mm_set1_ps(query.midZ);
        query.half2s = _mm_set1_ps(query.half2);
        query.unit2Xs = _mm_set1_ps(query.unit2X);
        query.unit2Zs = _mm_set1_ps(query.unit2Z);
        query.groundXs = _mm_set1_ps(query.groundX);
        query.groundZs = _mm_set1_ps(query.groundZ);
        query.endXs = _mm_set1_ps(query.end.x);
        query.endZs = _mm_set1_ps(query.end.z);
        query.length2s = _mm_set1_ps(query.length2);
#endif
    } else {
        query.unit2X = query.unit2Z = query.midX = query.midZ = 0.0f;
    }
    const float reach = std::max({std::fabs(start.x), std::fabs(start.y), std::fabs(start.z),
                                  std::fabs(query.end.x), std::fabs(query.end.y), std::fabs(query.end.z)});
    query.slack = 2e-5f * (1.0f + reach + length);
    return true;
}

void QuadTreeCuller::getObjects(const Vec3& start, const Vec3& direction,
                                std::vector<std::pair<float, IObject*>>& hits)
{
    SegmentQuery query;
    if (!makeSegmentQuery(start, direction, query))
        return;
    auto keep = [&hits](float along, IObject* object) {
        hits.push_back({along, object});
        return false;
    };
    runSegment(query, keep);
}

bool QuadTreeCuller::segmentReaches(const Vec3& start, const Vec3& direction, const Node& node)
{
    SegmentQuery query;
    return fillSegmentQuery(start, direction, query) && query.half2 != 0.0f && query.reaches(node);
}

unsigned QuadTreeCuller::segmentReachesChildren(const Vec3& start, const Vec3& direction, const Node& node)
{
    SegmentQuery query;
    if (!fillSegmentQuery(start, direction, query) || query.half2 == 0.0f || !node.children[0])
        return 0;
    return query.reachesChildren(node);
}

bool QuadTreeCuller::visitSegment(const Vec3& start, const Vec3& direction, SegmentVisitor& visitor)
{
    SegmentQuery query;
    if (!makeSegmentQuery(start, direction, query))
        return false;
    auto tell = [&visitor](float along, IObject* object) { return visitor.visit(along, object); };
    return runSegment(query, tell);
}

} // namespace vorn::mox2::world
