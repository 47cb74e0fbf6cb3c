/*
 * Tests a moving point against an indexed triangle mesh and reports the nearest hit. Vertices and
 * faces come from load or from addVertex and addFace; endCreation must follow the latter, since
 * hit tests search the BSP and not m_faces. A query goes into mesh space, is rejected by the
 * bounding box where possible, and then checks the triangles the tree returns. The split passes
 * and the box overlap test serve portal meshes as well.
 */
#include "engine/GeomCollision/SimpleCollisionMesh.h"

#include <cmath>

#include "core/classes/ClassFactory.h"
#include "engine/geometry/math/CollisionMath.h"
#include "io/streams/StreamIO.h"

namespace vorn::mox2::geom {

namespace {

// Candidates of the running hit test, kept for the program's life.
std::vector<const BspNode::Face*>& candidateFaces()
{
    // Shared by all meshes of this class and reused between calls, so one hit test must be done
    // with it before another starts. The portal query has a list of its own.
    static std::vector<const BspNode::Face*>* faces = new std::vector<const BspNode::Face*>();
    return *faces;
}

// Sizes in the stream: three floats, material and padding make 16 bytes, three indexes and a
// material of 16 bits each make 8. They must follow the fields that load reads.
constexpr std::uint64_t kVertexBytes = 16;
constexpr std::uint64_t kFaceBytes = 8;

} // namespace

// Asks the tree for split planes axis by axis, more of them the larger the box. The tree must
// already hold its faces. A box 250 wide in x, 30 in z and 10 in y gets two y passes, three each
// of z and x, then two rounds of two x passes as the width falls from 250 to 150 to 50.
void runBspSplitPasses(Bsp& bsp, const std::vector<CollisionVertex>& vertices, const Vec3& boxMin,
                       const Vec3& boxMax)
{
    Vec3 extent = boxMax - boxMin;
    const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    auto pass = [&](const Vec3& step) { bsp.autoAddSplitPlane(vertices, boxMin, boxMax, step); };
    pass(y);
    pass(y);
    if (extent.y > 100.0f) {
        pass(y);
        pass(y);
    }
    for (int i = 0; i < 3; ++i) {
        pass(z);
        pass(x);
    }
    // One round per further 100 units; beyond 16 km a box is no level's.
    for (int round = 0; round < 160; ++round) {
        const bool deep = extent.z > 100.0f;
        const bool wide = extent.x > 100.0f;
        if (deep) {
            pass(z);
            pass(z);
        }
        if (wide) {
            pass(x);
            pass(x);
        }
        if (!deep && !wide)
            break;
        // Very large floats do not change when 100 is subtracted, so the bound on the rounds is
        // what ends the loop for them.
        extent = extent - Vec3(100.0f, 100.0f, 100.0f);
    }
}

// Boxes apart on one axis cannot meet. Boxes that merely touch count as overlapping, so a flat box
// of zero thickness can still be hit.
bool boxesOverlap(const Vec3& minA, const Vec3& maxA, const Vec3& minB, const Vec3& maxB)
{
    for (int k = 0; k < 3; ++k)
        if (minA[k] > maxB[k] || minB[k] > maxA[k])
            return false;
    return true;
}

SimpleCollisionMesh::SimpleCollisionMesh()
{
    m_collisionBoundingBox.min = Vec3();
    m_collisionBoundingBox.max = Vec3();
}

IBase* SimpleCollisionMesh::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<SimpleCollisionMesh, IVectorCollider>::create(iid, outer);
}

// IID_IBase goes through IVectorCollider each time, so one object yields one identity pointer. The
// count is not raised here.
IBase* SimpleCollisionMesh::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<SimpleCollisionMesh*>(this);
    switch (iid) {
    case IID_IBase:
    case IID_IVectorCollider:
        return static_cast<IVectorCollider*>(self);
    case IID_ICollisionMesh:
        return static_cast<ICollisionMesh*>(self);
    case IID_IPersist:
    case io::IID_IStreamPersist:
        return static_cast<io::IStreamPersist*>(self);
    default:
        return nullptr;
    }
}

unsigned int SimpleCollisionMesh::getClassID() const
{
    return CID_SimpleCollisionMesh;
}

const CollisionVertex* SimpleCollisionMesh::getVertices() const
{
    // An empty vector's data() need not be null, so null is returned explicitly. The pointer holds
    // only until the vertices change.
    return m_vertices.empty() ? nullptr : m_vertices.data();
}

const CollisionFace* SimpleCollisionMesh::getFaces() const
{
    return m_faces.empty() ? nullptr : m_faces.data();
}

// material works both ways: a 0 passed in skips hidden faces, and a hit overwrites it with the
// material found. Callers that reuse the variable must set it again before the next query. With
// null, hidden faces are tested too.
bool SimpleCollisionMesh::getDistanceToGeometry(bool doubleSided, const Mat4& transform,
                                                const Vec3& position, const Vec3& movement,
                                                Vec3& outNormal, Vec3& outPoint, float&,
                                                float& endDistance, float& hitDistance,
                                                int* material) const
{
    Mat4 inverse;
    inverse.setInverse(transform);
    Vec3 localStart = inverse.transformVector(position - transform.getPosition());
    Vec3 localMove = inverse.transformVector(movement);
    // The global scale acts between the mesh and the transform, so it is divided out after the
    // inverse transform and multiplied back in the opposite order.
    if (g_scaled) {
        localStart = componentWiseDiv(localStart, g_scale);
        localMove = componentWiseDiv(localMove, g_scale);
    }
    // The result is a fraction of the movement: above 1 the ray reaches the box only beyond the
    // segment's end.
    if (m_collisionBoundingBox.rayIntersect(localStart, localMove, nullptr) > 1.0f)
        return false;
    const Vec3 localEnd = localStart + localMove;
    LocalBoundingBox segmentBox;
    segmentBox.expand(localStart);
    segmentBox.expand(localEnd);
    if (!boxesOverlap(m_collisionBoundingBox.min, m_collisionBoundingBox.max, segmentBox.min, segmentBox.max))
        return false;

    std::vector<const BspNode::Face*>& faces = candidateFaces();
    faces.clear();
    m_bsp.getCollidingFaces(faces, localStart, localEnd);

    bool hit = false;
    std::uint32_t hitMaterial = 0;
    Vec3 hitPoint, hitNormal;
    // Set only once the box tests have passed. An earlier return leaves the caller's value alone,
    // while a miss among the candidates leaves 1e9 in it.
    hitDistance = 1e9f;
    for (const BspNode::Face* face : faces) {
        if (material && *material == 0 && face->material == kHiddenMaterial)
            continue;
        Vec3 point;
        float depth = 0.0f, distance = 0.0f;
        if (!checkFaceAndEdgeCollision(m_vertices[face->vertex[0]].position,
                                       m_vertices[face->vertex[1]].position,
                                       m_vertices[face->vertex[2]].position, face->normal, localStart,
                                       localEnd, point, depth, distance, doubleSided))
            continue;
        hit = true;
        // The tree returns candidates in no order relied on here, so all are tested. At equal
        // distance the first one found stays.
        if (hitDistance > distance) {
            hitDistance = distance;
            endDistance = depth;
            hitPoint = point;
            hitNormal = face->normal;
            hitMaterial = face->material;
        }
    }
    if (!hit)
        return false;
    if (g_scaled) {
        // With a scale of 2, a point 10 units out was tested as 5 and becomes 10 again here.
        hitPoint = componentWiseMult(hitPoint, g_scale);
        hitNormal = componentWiseMult(hitNormal, g_scale);
    }
    outNormal = transform.transformVector(hitNormal);
    outPoint = transform.transformPoint(hitPoint);
    if (material)
        *material = static_cast<int>(hitMaterial);
    return true;
}

// The zero box set here is also the starting point for expand in load and addVertex.
void SimpleCollisionMesh::clear()
{
    m_vertices.clear();
    m_faces.clear();
    m_bsp.destroy();
    m_collisionBoundingBox = LocalBoundingBox();
    m_collisionBoundingBox.min = Vec3();
    m_collisionBoundingBox.max = Vec3();
}

bool SimpleCollisionMesh::load(io::IStream* stream)
{
    std::uint32_t version = 0;
    // A wrong or unreadable version returns before clear, so the mesh keeps what it had. Any later
    // failure leaves it empty.
    if (!io::safeRead(stream, version) || version != kVersion)
        return false;
    clear();
    auto fail = [this] {
        clear();
        return false;
    };

    std::uint32_t vertexCount = 0;
    // Checked before the resize, so a count too large for the stream cannot cause a huge
    // allocation.
    if (!io::safeRead(stream, vertexCount) || !io::detail::countFits(stream, vertexCount, kVertexBytes))
        return fail();
    m_vertices.resize(vertexCount);
    for (CollisionVertex& v : m_vertices) {
        if (!io::safeRead(stream, v.position.x) || !io::safeRead(stream, v.position.y) ||
            !io::safeRead(stream, v.position.z) || !io::safeRead(stream, v.material) ||
            !io::safeRead(stream, v.padding))
            return fail();
    }
    std::uint32_t faceCount = 0;
    if (!io::safeRead(stream, faceCount) || !io::detail::countFits(stream, faceCount, kFaceBytes))
        return fail();
    m_faces.resize(faceCount);
    for (CollisionFace& f : m_faces) {
        if (!io::safeRead(stream, f.vertex[0]) || !io::safeRead(stream, f.vertex[1]) ||
            !io::safeRead(stream, f.vertex[2]) || !io::safeRead(stream, f.material))
            return fail();
        // Hit tests index m_vertices without a check of their own, so a bad index has to fail
        // here. With no vertices, any face at all is refused.
        for (std::uint16_t v : f.vertex)
            if (v >= vertexCount)
                return fail();
    }

    // The box always holds the local origin.
    for (const CollisionVertex& v : m_vertices)
        m_collisionBoundingBox.expand(v.position);

    // The tree's records are the same triangles: one per face, each naming
    // vertices of this mesh.
    if (!m_bsp.load(stream) || m_bsp.getFaceCount() != faceCount || !m_bsp.verticesBelow(vertexCount))
        return fail();
    return true;
}

// Field order and widths mirror load. The box is not written, because load grows it again from the
// vertices.
bool SimpleCollisionMesh::save(io::IStream* stream)
{
    io::write(stream, kVersion);
    io::write(stream, static_cast<std::uint32_t>(m_vertices.size()));
    for (const CollisionVertex& v : m_vertices) {
        io::write(stream, v.position.x);
        io::write(stream, v.position.y);
        io::write(stream, v.position.z);
        io::write(stream, v.material);
        io::write(stream, v.padding);
    }
    io::write(stream, static_cast<std::uint32_t>(m_faces.size()));
    for (const CollisionFace& f : m_faces) {
        for (std::uint16_t v : f.vertex)
            io::write(stream, v);
        io::write(stream, f.material);
    }
    return m_bsp.save(stream);
}

// The vertex gets its final material in endCreation, from the faces that use it.
void SimpleCollisionMesh::addVertex(const Vec3& position)
{
    CollisionVertex v;
    v.position = position;
    m_vertices.push_back(v);
    m_collisionBoundingBox.expand(position);
}

void SimpleCollisionMesh::addFace(unsigned i0, unsigned i1, unsigned i2, unsigned material)
{
    // Indexes are stored in 16 bits and read by every hit test.
    const std::size_t count = m_vertices.size();
    // Such a face is dropped without notice, so vertices must be added before the faces that use
    // them. Index 65535 is the last that fits.
    if (i0 >= count || i1 >= count || i2 >= count || i0 > 0xFFFFu || i1 > 0xFFFFu || i2 > 0xFFFFu)
        return;
    CollisionFace f;
    f.vertex[0] = static_cast<std::uint16_t>(i0);
    f.vertex[1] = static_cast<std::uint16_t>(i1);
    f.vertex[2] = static_cast<std::uint16_t>(i2);
    f.material = static_cast<std::uint16_t>(material);
    m_faces.push_back(f);
}

void SimpleCollisionMesh::endCreation()
{
    // Comes first so that the tree is built from vertices that already have their materials.
    giveVerticesMaterial();
    buildBsp();
}

// A vertex shared by faces of different material ends up with that of the last face in the list;
// one used by no face keeps what it had.
void SimpleCollisionMesh::giveVerticesMaterial()
{
    for (const CollisionFace& f : m_faces)
        for (std::uint16_t v : f.vertex)
            m_vertices[v].material = f.material;
}

// Widens the 16-bit faces into tree records in the same order, one per face, which is the count
// load insists on.
void SimpleCollisionMesh::buildBsp()
{
    std::vector<BspNode::Face> records(m_faces.size());
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            records[i].vertex[k] = m_faces[i].vertex[k];
        records[i].material = m_faces[i].material;
    }
    // The faces go in before the split passes, which only divide what the tree already holds.
    m_bsp.addFaces(m_vertices, records);
    // A mesh smaller than this stays one leaf.
    if ((m_collisionBoundingBox.max - m_collisionBoundingBox.min).length() < 0.001f)
        return;
    runBspSplitPasses(m_bsp, m_vertices, m_collisionBoundingBox.min, m_collisionBoundingBox.max);
}

} // namespace vorn::mox2::geom
