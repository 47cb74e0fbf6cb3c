/*
 * Turns a polygon soup into flat convex portals, indexes their triangles in a BSP and finds the
 * portal a segment crosses first. Building runs from beginCreation through addVertex and
 * addPolygon to endCreation: the Creator collects an edge map, merges connected polygons into
 * m_portals and refreshes the box, and buildBsp then cuts the portals into triangle fans. load
 * fills the same members from a stream instead. Tree triangles carry their portal's number as
 * material and count vertices across all portals, so m_portalBases must agree with m_portals
 * before a query or a tree check.
 */
#include "engine/GeomCollision/PortalMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

#include "core/classes/ClassFactory.h"
#include "engine/GeomCollision/SimpleCollisionMesh.h"
#include "engine/geometry/math/CollisionMath.h"
#include "io/streams/StreamIO.h"

namespace vorn::mox2::geom {

namespace {

// Candidates of the running query, kept for the program's life.
std::vector<const BspNode::Face*>& candidateFaces()
{
    // The list is allocated once and not freed, so no destructor runs at exit and its capacity
    // carries over to later queries. All portal meshes share it, so only one query may use it at a
    // time.
    static std::vector<const BspNode::Face*>* faces = new std::vector<const BspNode::Face*>();
    return *faces;
}

// Hull direction keys, largest first; keys closer than 0.00001 are one.
struct FloatPredicate {
    bool operator()(float a, float b) const { return std::fabs(a - b) >= 0.00001f && a > b; }
};

} // namespace

void lookAtMatrix(Mat4& m, const Vec3& eye, const Vec3& target, const Vec3& up)
{
    // f points from eye to target, s is perpendicular to up and f, and u completes the frame. u
    // needs no normalizing because f and s are already perpendicular unit vectors.
    Vec3 f = target - eye;
    f.normalize();
    Vec3 s = up.cross(f);
    s.normalize();
    const Vec3 u = f.cross(s);
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = s[r];
        m.m[r][1] = u[r];
        m.m[r][2] = f[r];
        m.m[r][3] = 0.0f;
    }
    // The last row moves eye to the origin: a point equal to eye gives s.dot(eye) - s.dot(eye) =
    // 0, and likewise for u and f.
    m.m[3][0] = -s.dot(eye);
    m.m[3][1] = -u.dot(eye);
    m.m[3][2] = -f.dot(eye);
    m.m[3][3] = 1.0f;
}

// Working state of one build, owned by the mesh from beginCreation to endCreation. The mesh
// outlives it, so holding a plain reference back is enough.
class PortalMesh::Creator {
public:
    using EdgeUse = std::pair<unsigned, unsigned>; // polygon, edge position

    explicit Creator(PortalMesh& mesh) : m_mesh(mesh) {}

    void generatePortalPolygons();

    // Edges no group has taken yet, each with the polygons that use it in the order they were
    // added. Grouping removes entries as it goes, and an empty map ends the build.
    std::map<EdgeDef, std::vector<EdgeUse>> m_edges;
    PortalMesh& m_mesh;
    std::vector<std::vector<unsigned>> m_faces;
    std::vector<Vec3> m_vertices;
    // Runs parallel to m_faces; a polygon is marked when its group takes it, so it is expanded
    // once.
    std::vector<bool> m_usedFaces;

private:
    void getConnected(const std::vector<EdgeUse>& list, std::set<unsigned>& group);
    void calculateConvexHull(std::vector<unsigned>& list) const;
};

// Flood fill over shared edges: takes the polygons of one edge, collects the corners of their
// remaining edges into group and recurses through those edges. The caller must already have
// removed the edge that list belongs to.
void PortalMesh::Creator::getConnected(const std::vector<EdgeUse>& list, std::set<unsigned>& group)
{
    // Only the first two polygons of an edge join through it.
    const std::size_t count = std::min<std::size_t>(2, list.size());
    for (std::size_t e = 0; e < count; ++e) {
        const auto [face, edgePosition] = list[e];
        if (m_usedFaces[face])
            continue;
        m_usedFaces[face] = true;
        const std::vector<unsigned>& polygon = m_faces[face];
        const std::size_t k = polygon.size();
        for (std::size_t j = 0; j < k; ++j) {
            // This is the edge the fill came in through; its two corners are already in the group.
            if (j == edgePosition)
                continue;
            const unsigned a = polygon[j], b = polygon[(j + 1) % k];
            const auto it = m_edges.find(EdgeDef{std::min(a, b), std::max(a, b)});
            if (it == m_edges.end())
                continue;
            const EdgeDef edge = it->first;
            // The uses are moved out before the erase destroys them, and the erase comes before
            // the recursion so that a neighbour cannot walk back through the same edge. That is
            // what ends the recursion on closed rings of polygons.
            const std::vector<EdgeUse> uses = std::move(it->second);
            m_edges.erase(it);
            group.insert(edge.low);
            group.insert(edge.high);
            getConnected(uses, group);
        }
    }
}

// Graham scan in the x-z plane: sorts the points by direction around a pivot and keeps only those
// that make a strict turn. It expects vertices already flattened into the group's frame. The
// square (0,0), (2,0), (2,2), (0,2) in (x, z) gives pivot (2,0), then (2,2), (0,2), (0,0). A
// result below three entries means there is no area.
void PortalMesh::Creator::calculateConvexHull(std::vector<unsigned>& list) const
{
    if (list.empty())
        return;
    std::size_t pivotAt = 0;
    for (std::size_t i = 1; i < list.size(); ++i) {
        const Vec3& v = m_vertices[list[i]];
        const Vec3& p = m_vertices[list[pivotAt]];
        // The lowest z wins, and among equals the largest x. All other points then lie at
        // directions above 0 and up to 180 degrees from the x axis, where the cosine falls
        // steadily and can serve as the sort key.
        if (v.z < p.z || (v.z == p.z && v.x > p.x))
            pivotAt = i;
    }
    const unsigned pivot = list[pivotAt];
    const Vec3 pv = m_vertices[pivot];
    auto distance2 = [&](unsigned i) {
        const float dx = m_vertices[i].x - pv.x, dz = m_vertices[i].z - pv.z;
        return dx * dx + dz * dz;
    };
    std::map<float, unsigned, FloatPredicate> directions;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i == pivotAt)
            continue;
        const float d2 = distance2(list[i]);
        // Points within about 0.03 units of the pivot count as the pivot itself; this also keeps
        // the division below away from zero.
        if (d2 < 0.001f)
            continue;
        // The cosine of the direction from the pivot: for pivot (2,0) the point (2,2) gives 0,
        // (0,2) gives -0.707 and (0,0) gives -1, which is the order they are visited in.
        const float key = (m_vertices[list[i]].x - pv.x) / std::sqrt(d2);
        const auto [it, inserted] = directions.emplace(key, list[i]);
        // Of several points in one direction only the farthest can be a hull corner, so it
        // replaces the nearer one.
        if (!inserted && d2 > distance2(it->second))
            it->second = list[i];
    }
    std::vector<unsigned> stack{pivot};
    for (const auto& [key, c] : directions) {
        const Vec3& vc = m_vertices[c];
        for (;;) {
            if (stack.size() < 2) {
                stack.push_back(c);
                break;
            }
            const Vec3& a = m_vertices[stack[stack.size() - 2]];
            const Vec3& b = m_vertices[stack.back()];
            // Positive when a, b, c turn the way the hull runs. Zero means b lies on the line from
            // a to c, so collinear points are popped as well as those that turn inward.
            if ((b.x - a.x) * (vc.z - a.z) - (vc.x - a.x) * (b.z - a.z) > 0.0f) {
                stack.push_back(c);
                break;
            }
            stack.pop_back();
        }
    }
    list = std::move(stack);
}

// Makes at most one portal per group of connected polygons and appends it to the mesh. Each round
// removes at least the edge it starts from, so the loop ends.
void PortalMesh::Creator::generatePortalPolygons()
{
    while (!m_edges.empty()) {
        const auto first = m_edges.begin();
        std::set<unsigned> group{first->first.low, first->first.high};

        // The group's frame: the plane of the first polygon using the edge.
        const std::vector<unsigned>& polygon = m_faces[first->second.front().first];
        const Vec3 v0 = m_vertices[polygon[0]];
        const Vec3 v1 = m_vertices[polygon[1]];
        const Vec3 v2 = m_vertices[polygon[2]];
        Vec3 normal = (v1 - v0).cross(v2 - v0);
        normal.normalize();
        Mat4 frame;
        // With the normal as up vector, the polygon's plane becomes y = 0, v0 the origin and the
        // edge from v0 to v1 the z axis.
        lookAtMatrix(frame, v0, v1, normal);
        Mat4 inverse;
        inverse.setInverse(frame);

        const std::vector<EdgeUse> uses = std::move(first->second);
        m_edges.erase(first);
        getConnected(uses, group);

        // The frame keeps its axes in columns, so s is column 0 and f is column 2. The offset is
        // handled by subtracting v0 below.
        const Vec3 s(frame.m[0][0], frame.m[1][0], frame.m[2][0]);
        const Vec3 f(frame.m[0][2], frame.m[1][2], frame.m[2][2]);
        std::vector<unsigned> list;
        for (unsigned i : group) {
            list.push_back(i);
            const Vec3 d = m_vertices[i] - v0;
            // Writing 0 for y drops the point onto the first polygon's plane. A point 0.2 off that
            // plane loses the 0.2 and keeps its other two coordinates.
            m_vertices[i] = Vec3(s.dot(d), 0.0f, f.dot(d));
        }
        calculateConvexHull(list);
        // Groups whose points all fall on one line leave fewer than three hull corners and yield
        // no portal.
        if (list.size() >= 3) {
            std::vector<Vec3> portal;
            for (unsigned i : list) {
                m_vertices[i] = inverse.transformPoint(m_vertices[i]);
                portal.push_back(m_vertices[i]);
            }
            m_mesh.m_portals.push_back(std::move(portal));
        }
    }
    // Must precede buildBsp, which hands this box to the split passes.
    m_mesh.calculateBoundingBox();
}

PortalMesh::PortalMesh()
{
    m_boundingBox.min = Vec3();
    m_boundingBox.max = Vec3();
}

// Defined here because the unique_ptr member needs the complete Creator type to delete it.
PortalMesh::~PortalMesh() = default;

IBase* PortalMesh::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<PortalMesh, IPortalMesh>::create(iid, outer);
}

// Each face is a separate base, so the cast picks the matching subobject; IID_IBase goes through
// IPortalMesh each time, which keeps that pointer the same for one object. The reference count is
// not raised here.
IBase* PortalMesh::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<PortalMesh*>(this);
    switch (iid) {
    case IID_IBase:
    case IID_IPortalMesh:
        return static_cast<IPortalMesh*>(self);
    case IID_IPortalCollider:
        return static_cast<IPortalCollider*>(self);
    case IID_IPersist:
    case io::IID_IStreamPersist:
        return static_cast<io::IStreamPersist*>(self);
    default:
        return nullptr;
    }
}

unsigned int PortalMesh::getClassID() const
{
    return CID_PortalMesh;
}

unsigned PortalMesh::getPortalVertexCount(unsigned portal) const
{
    return static_cast<unsigned>(m_portals[portal].size());
}

void PortalMesh::getPortal(unsigned portal, std::vector<Vec3>& out) const
{
    out = m_portals[portal];
}

const Vec3& PortalMesh::getPortalVertex(unsigned portal, unsigned vertex) const
{
    return m_portals[portal][vertex];
}

bool PortalMesh::getFirstPortalIntersection(unsigned& portal, Vec3& normal, Vec3& point, float& depth,
                                            const Mat4& transform, const Vec3& from, const Vec3& to,
                                            bool forward) const
{
    // Going backward tests the reversed segment, so a portal that from -> to leaves through its
    // front is met from front to back.
    const Vec3& start = forward ? from : to;
    const Vec3& end = forward ? to : from;
    Mat4 inverse;
    inverse.setInverse(transform);
    // The translation is subtracted first, so only the linear part of the inverse is applied; the
    // end then follows from the transformed difference.
    const Vec3 localStart = inverse.transformVector(start - transform.getPosition());
    const Vec3 localEnd = localStart + inverse.transformVector(end - start);

    LocalBoundingBox segmentBox;
    segmentBox.expand(localStart);
    segmentBox.expand(localEnd);
    if (!boxesOverlap(m_boundingBox.min, m_boundingBox.max, segmentBox.min, segmentBox.max))
        return false;

    std::vector<const BspNode::Face*>& faces = candidateFaces();
    faces.clear();
    m_bsp.getCollidingFaces(faces, localStart, localEnd);

    // Take two parallel portals 1 and 3 units along a path of 5, with the end 4 and 2 behind them.
    // Forward keeps the one at 4, the first crossed. On the reversed path the least deep is the
    // last crossed, hence the one nearest to from.
    float best = forward ? FLT_MAX : -FLT_MAX;
    const BspNode::Face* winner = nullptr;
    Vec3 winnerPoint;
    for (const BspNode::Face* face : faces) {
        const std::vector<Vec3>& corners = m_portals[face->material];
        const std::uint32_t base = m_portalBases[face->material];
        Vec3 hitPoint;
        float depthOut = 0.0f, distanceOut = 0.0f;
        // Corners come from the portal, not from a vertex list in the tree. With portals of 4 and
        // 5 corners the bases are 0 and 4, so triangle 4, 6, 7 of the second reads its corners 0,
        // 2 and 3.
        if (!checkFaceAndEdgeCollision(corners[0], corners[face->vertex[1] - base], corners[face->vertex[2] - base],
                                       face->normal, localStart, localEnd, hitPoint, depthOut, distanceOut, false))
            continue;
        if (forward ? depthOut < best : depthOut > best) {
            best = depthOut;
            winner = face;
            winnerPoint = hitPoint;
        }
    }
    // Written on a miss too, where it is FLT_MAX going forward and -FLT_MAX going backward;
    // portal, normal and point stay untouched then.
    depth = best;
    if (!winner)
        return false;
    portal = winner->material;
    normal = transform.transformVector(winner->normal);
    point = transform.transformPoint(winnerPoint);
    return true;
}

void PortalMesh::calculateBoundingBox()
{
    m_boundingBox = LocalBoundingBox();
    if (m_portals.empty()) {
        m_boundingBox.min = Vec3();
        m_boundingBox.max = Vec3();
        return;
    }
    // Starts inverted so that the first vertex sets both ends. If the portals hold no vertices at
    // all, the box stays inverted and overlaps nothing, so queries miss.
    m_boundingBox.min = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    m_boundingBox.max = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const std::vector<Vec3>& portal : m_portals)
        for (const Vec3& v : portal)
            for (int k = 0; k < 3; ++k) {
                m_boundingBox.min[k] = std::min(m_boundingBox.min[k], v[k]);
                m_boundingBox.max[k] = std::max(m_boundingBox.max[k], v[k]);
            }
    m_boundingBox.radiusOutdated = true;
}

// A running sum of corner counts, the same numbering buildBsp gives its vertices. It has to be
// redone whenever m_portals changes.
void PortalMesh::updatePortalBases()
{
    m_portalBases.clear();
    std::uint32_t base = 0;
    for (const std::vector<Vec3>& portal : m_portals) {
        m_portalBases.push_back(base);
        base += static_cast<std::uint32_t>(portal.size());
    }
}

// Needs an up-to-date m_boundingBox. Portals with fewer than three corners add vertices but no
// triangle, which keeps the numbering in step with m_portalBases.
void PortalMesh::buildBsp()
{
    std::vector<CollisionVertex> vertices;
    std::vector<BspNode::Face> triangles;
    for (std::size_t p = 0; p < m_portals.size(); ++p) {
        const std::uint32_t base = static_cast<std::uint32_t>(vertices.size());
        for (const Vec3& v : m_portals[p]) {
            CollisionVertex cv;
            cv.position = v;
            cv.material = static_cast<std::uint16_t>(p);
            vertices.push_back(cv);
        }
        const std::uint32_t k = static_cast<std::uint32_t>(m_portals[p].size());
        // A fan around corner 0, valid because portals are convex: five corners give (0,1,2),
        // (0,2,3) and (0,3,4).
        for (std::uint32_t i = 1; k >= 3 && i + 1 < k; ++i) {
            BspNode::Face face;
            face.vertex[0] = base;
            face.vertex[1] = base + i;
            face.vertex[2] = base + i + 1;
            face.material = static_cast<std::uint32_t>(p);
            triangles.push_back(face);
        }
    }
    m_bsp.addFaces(vertices, triangles);
    runBspSplitPasses(m_bsp, vertices, m_boundingBox.min, m_boundingBox.max);
    updatePortalBases();
}

bool PortalMesh::bspMatchesPortals() const
{
    // Every triangle names a portal, and its corners 1 and 2 lie inside
    // that portal's run of vertices: the query reads them from the portal.
    const BspNode::Face* faces = m_bsp.getFaces();
    for (std::uint32_t i = 0; i < m_bsp.getFaceCount(); ++i) {
        const BspNode::Face& face = faces[i];
        if (face.material >= m_portals.size())
            return false;
        // Needs current portal bases. The comparison with base comes before the subtraction, which
        // would otherwise wrap; passing it also proves the portal is not empty, so its corner 0
        // exists.
        const std::uint64_t base = m_portalBases[face.material];
        const std::uint64_t count = m_portals[face.material].size();
        for (int k = 1; k < 3; ++k)
            if (face.vertex[k] < base || face.vertex[k] - base >= count)
                return false;
    }
    return true;
}

bool PortalMesh::load(io::IStream* stream)
{
    // The portals are cleared first so that the box calculation falls back to a zero box.
    auto fail = [this] {
        m_portals.clear();
        m_portalBases.clear();
        m_bsp.destroy();
        calculateBoundingBox();
        return false;
    };
    std::uint32_t version = 0, count = 0;
    if (!io::safeRead(stream, version) || !io::safeRead(stream, count) ||
        !io::detail::countFits(stream, count, 4))
        return fail();
    // The count was checked against at least 4 bytes per portal, its own corner count, before
    // memory is taken; below, a corner takes 12 bytes for three floats.
    m_portals.resize(count);
    for (std::vector<Vec3>& portal : m_portals) {
        std::uint32_t k = 0;
        if (!io::safeRead(stream, k) || !io::detail::countFits(stream, k, 12))
            return fail();
        portal.resize(k);
        for (Vec3& v : portal)
            if (!io::safeRead(stream, v.x) || !io::safeRead(stream, v.y) || !io::safeRead(stream, v.z))
                return fail();
    }
    calculateBoundingBox();
    m_bsp.destroy();
    updatePortalBases();
    // The tree of versions 2 and 3 is read although it is dropped below: that moves the stream
    // past it, and a broken one still fails the load.
    if (version >= 2 && !m_bsp.load(stream))
        return fail();
    if (version >= 4) {
        if (!bspMatchesPortals())
            return fail();
    } else {
        m_bsp.destroy();
        buildBsp();
    }
    return true;
}

// Writes the current version whatever version was loaded. The bases are left out because load
// derives them again.
bool PortalMesh::save(io::IStream* stream)
{
    io::write(stream, kVersion);
    io::write(stream, static_cast<std::uint32_t>(m_portals.size()));
    for (const std::vector<Vec3>& portal : m_portals) {
        io::write(stream, static_cast<std::uint32_t>(portal.size()));
        for (const Vec3& v : portal) {
            io::write(stream, v.x);
            io::write(stream, v.y);
            io::write(stream, v.z);
        }
    }
    return m_bsp.save(stream);
}

// Starting again before endCreation discards the vertices and polygons gathered so far.
void PortalMesh::beginCreation()
{
    m_creator = std::make_unique<Creator>(*this);
}

unsigned PortalMesh::addVertex(const Vec3& v)
{
    if (!m_creator)
        beginCreation();
    m_creator->m_vertices.push_back(v);
    return static_cast<unsigned>(m_creator->m_vertices.size() - 1);
}

// Vertices must be added before the polygons that name them, since indexes are checked at this
// call. The returned index counts refused polygons too.
unsigned PortalMesh::addPolygon(const std::vector<unsigned>& indexes)
{
    if (!m_creator)
        beginCreation();
    Creator& c = *m_creator;
    const unsigned index = static_cast<unsigned>(c.m_faces.size());
    c.m_faces.push_back(indexes);
    c.m_usedFaces.push_back(false);
    const std::size_t k = indexes.size();
    // The group frame needs three corners, and every corner is read.
    const bool usable =
        k >= 3 && std::all_of(indexes.begin(), indexes.end(), [&](unsigned i) { return i < c.m_vertices.size(); });
    if (!usable)
        return index;
    for (std::size_t j = 0; j < k; ++j) {
        const unsigned a = indexes[j], b = indexes[(j + 1) % k];
        // Ordering the two ends gives neighbours the same key whichever way they wind. Polygon 5,
        // 2, 9 enters edges (2,5), (2,9) and (5,9) at positions 0, 1 and 2.
        c.m_edges[EdgeDef{std::min(a, b), std::max(a, b)}].emplace_back(index, static_cast<unsigned>(j));
    }
    return index;
}

void PortalMesh::endCreation()
{
    if (!m_creator)
        return;
    // New portals go behind those already in the mesh, and the tree is then built over all of
    // them.
    m_creator->generatePortalPolygons();
    m_creator.reset();
    buildBsp();
}

} // namespace vorn::mox2::geom
