/*
 * Finds where a moving point hits a triangle mesh, using two levels of square grids on the x-z
 * plane. A query shifts the segment into mesh space and visits the outer cells, which list leaves;
 * each leaf visits its own cells, which list faces, and the first face hit ends the query. On both
 * levels a cell holds a start offset into one flat array, and its list runs to an end marker.
 * Queries follow these offsets and indexes without bounds checks, so load ends with validate and
 * empties the mesh if anything is inconsistent. save writes the fields in the order load reads
 * them.
 */
#include "engine/GeomCollision/GridCollisionMesh.h"

#include <climits>
#include <cmath>

#include "core/classes/ClassFactory.h"
#include "engine/geometry/math/CollisionMath.h"
#include "io/streams/StreamIO.h"

namespace vorn::mox2::geom {

namespace {

// Squared horizontal length above which a segment walks several cells.
constexpr float kHorizontalThreshold = 0.0025f;
// Smallest stream form of a leaf: rectangle, cell scale, size, flag and
// three empty vectors.
constexpr std::uint64_t kMinLeafBytes = 8 + 8 + 4 + 4 + 1 + 3 * 4;

// The member order matters: callers fill it by position as min x, min z, max x, max z.
struct Rect {
    float xmin, zmin, xmax, zmax;
};

// Says on which sides of the rectangle a point lies: 1 and 8 for z above and below, 4 and 2 for x
// above and below, 0 for inside or on the border. With a rectangle of 0..10 on both axes, x = 12
// and z = -1 give 4 + 8 = 12.
int outcode(const Rect& r, const Vec3& p)
{
    int code = 0;
    if (p.z > r.zmax)
        code = 1;
    else if (p.z < r.zmin)
        code = 8;
    if (p.x > r.xmax)
        code += 4;
    else if (p.x < r.xmin)
        code += 2;
    return code;
}

// Cohen-Sutherland on the x-z plane: does the segment meet the rectangle?
bool meetsRect(const Rect& r, const Vec3& start, const Vec3& movement)
{
    Vec3 p = start;
    Vec3 q = start + movement;
    int cp = outcode(r, p);
    int cq = outcode(r, q);
    // Each round puts one end on a border; an inverted rectangle would
    // move the ends forever.
    for (int round = 0; round < 16; ++round) {
        if ((cp | cq) == 0)
            return true;
        // A shared bit means both ends lie beyond the same border, so nothing between them can be
        // inside.
        if (cp & cq)
            return false;
        const bool moveP = cp != 0;
        const int code = moveP ? cp : cq;
        float x, z;
        if (code & 1) {
            // The other end lacks this bit, so the two z values differ and the divisor is not
            // zero. With zmax 10, an end at x 0, z 14 and the other at x 8, z 6, x becomes 0 + 8 *
            // -4 / -8 = 4. The other three branches work the same way.
            x = p.x + (q.x - p.x) * (r.zmax - p.z) / (q.z - p.z);
            z = r.zmax;
        } else if (code & 8) {
            x = p.x + (q.x - p.x) * (r.zmin - p.z) / (q.z - p.z);
            z = r.zmin;
        } else if (code & 4) {
            z = p.z + (q.z - p.z) * (r.xmax - p.x) / (q.x - p.x);
            x = r.xmax;
        } else {
            z = p.z + (q.z - p.z) * (r.xmin - p.x) / (q.x - p.x);
            x = r.xmin;
        }
        Vec3& moved = moveP ? p : q;
        // The height is left as it was, because the codes look only at x and z.
        moved.x = x;
        moved.z = z;
        (moveP ? cp : cq) = outcode(r, moved);
    }
    return false;
}

// Cell coordinates are signed, so a size above INT_MAX is capped instead of turning negative in
// the cast.
int gridSide(std::uint32_t size)
{
    return size > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

// Truncated cell coordinate, clamped to -1..size: cells outside the grid
// are skipped anyway, and the clamp keeps the conversion defined for any
// value (NaN included).
int cellCoordinate(float scaled, std::uint32_t size)
{
    const int limit = gridSide(size);
    // Negated so that NaN ends up here too. A value such as -0.4 passes and truncates to 0, so a
    // point just below the corner counts as being in the first cell.
    if (!(scaled > -1.0f))
        return -1;
    // With size 8, 7.9 gives cell 7 and 8.0 gives 8, which the visitors skip as outside. INT_MAX
    // becomes 2^31 as a float, and every float below that still fits an int.
    if (scaled >= static_cast<float>(limit))
        return limit;
    return static_cast<int>(scaled);
}

bool horizontal(const Vec3& movement)
{
    // The height plays no part. A movement of 0.04 in both x and z gives 0.0032 and walks the
    // grid; 0.03 in both gives 0.0018, and only the cell of the start point is searched.
    return movement.x * movement.x + movement.z * movement.z > kHorizontalThreshold;
}

// The cells of a grid with its corner at min, scale cells per unit, that the
// segment touches within the rectangle min..max, nearest first. The walk
// follows the unclipped line in double precision, so the clip's rounding
// cannot move it off a cell it crosses.
template <typename Visit>
bool walkSegment(const float min[2], const float max[2], double scale, std::uint32_t size, const Vec3& start,
                 const Vec3& movement, Visit&& visit)
{
    const Vec3 end = start + movement;
    // Turns a world coordinate into cells from the grid corner: with min 100 and scale 0.5, 106
    // becomes 3. The value is widened before the subtraction, so no float rounding comes in.
    auto cells = [&](float v, int axis) { return scale * (static_cast<double>(v) - min[axis]); };
    return walkSegmentCells(cells(start.x, 0), cells(start.z, 1), cells(end.x, 0), cells(end.z, 1), cells(max[0], 0),
                            cells(max[1], 1), gridSide(size), visit);
}

// Moller-Trumbore; the barycentric weights of the hit.
bool intersect(const Vec3& origin, const Vec3& dir, const Vec3& v0, const Vec3& v1, const Vec3& v2, float& u,
               float& v)
{
    const Vec3 e1 = v1 - v0;
    const Vec3 e2 = v2 - v0;
    const Vec3 p = dir.cross(e2);
    const float det = e1.dot(p);
    // The determinant is near zero when the line runs parallel to the triangle or the triangle has
    // almost no area. Both signs pass, so either side can be hit.
    if (det > -0.00001f && det < 0.00001f)
        return false;
    const Vec3 s = origin - v0;
    u = s.dot(p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vec3 q = s.cross(e1);
    v = dir.dot(q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    // The distance along the line is not worked out: true only means that the line through origin
    // meets the triangle, perhaps behind the start or past the end.
    return true;
}

// For each position of a list array: does the list from there reach its
// end marker through entries below `limit`? One pass from the back.
template <typename T>
std::vector<bool> listsEndWell(const std::vector<T>& lists, T endMarker, std::uint64_t limit)
{
    // The extra last element stays false, so a list that runs off the array is refused. With limit
    // 5 and lists {4, 1, end, 2}, positions 0 to 2 are good and position 3 is not.
    std::vector<bool> ok(lists.size() + 1, false);
    for (std::size_t i = lists.size(); i-- > 0;)
        ok[i] = lists[i] == endMarker || (lists[i] < limit && ok[i + 1]);
    return ok;
}

// Requires one start offset per cell, each leading to a list that ends properly. The product is
// taken in 64 bits so that a large grid size cannot wrap round to a small count. Cells may share a
// list or start in the middle of one.
template <typename T>
bool cellsValid(const std::vector<std::uint32_t>& cellStart, std::uint32_t gridSize, const std::vector<T>& lists,
                T endMarker, std::uint64_t limit)
{
    if (cellStart.size() != static_cast<std::uint64_t>(gridSize) * gridSize)
        return false;
    const std::vector<bool> ok = listsEndWell(lists, endMarker, limit);
    for (std::uint32_t start : cellStart)
        if (start >= lists.size() || !ok[start])
            return false;
    return true;
}

bool readVec3s(io::IStream* stream, std::vector<Vec3>& values)
{
    std::uint32_t count = 0;
    // The count is checked against the stream at 12 bytes per vector before the resize, so a
    // corrupt count does not lead to a huge allocation.
    if (!io::safeRead(stream, count) || !io::detail::countFits(stream, count, 12))
        return false;
    values.resize(count);
    for (Vec3& v : values)
        if (!io::safeRead(stream, v.x) || !io::safeRead(stream, v.y) || !io::safeRead(stream, v.z))
            return false;
    return true;
}

// Writes a 32-bit count and then the elements. Vec3 goes out component by component, the form
// readVec3s expects.
template <typename T>
void writeVector(io::IStream* stream, const std::vector<T>& values)
{
    io::write(stream, static_cast<std::uint32_t>(values.size()));
    for (const T& v : values) {
        if constexpr (std::is_same_v<T, Vec3>) {
            io::write(stream, v.x);
            io::write(stream, v.y);
            io::write(stream, v.z);
        } else {
            io::write(stream, v);
        }
    }
}

} // namespace

// Tests the segment, already in mesh space, against the faces of this leaf. The output values mean
// something only when it returns true, since outNormal is overwritten for every face tried.
bool GridCollisionLeaf::checkCollisions(const GridCollisionMesh& mesh, const Vec3& start, const Vec3& movement,
                                        Vec3& outNormal, Vec3& outPoint, float& normalDot, float& endDistance,
                                        float& hitDistance, int* material) const
{
    const bool walk = horizontal(movement);
    if (walk) {
        // A walking segment only has to touch the rectangle. A nearly vertical one must start
        // inside it, with the min border included and the max border not, so leaves that share a
        // border do not both claim the point.
        if (!meetsRect(Rect{m_min[0], m_min[1], m_max[0], m_max[1]}, start, movement))
            return false;
    } else if (!(m_min[0] <= start.x && start.x < m_max[0] && m_min[1] <= start.z && start.z < m_max[1])) {
        return false;
    }
    Vec3 dir = movement;
    // Unit length keeps the determinant limit in intersect independent of how long the movement
    // is.
    dir.normalize();

    const Vec3 end = start + movement;
    const int q = gridSide(m_gridSize);
    auto testTriangle = [&](std::uint32_t f) {
        // Set before the test because the test takes the face normal as input.
        outNormal = mesh.m_faceNormals[f];
        const Vec3& v0 = mesh.m_vertices[mesh.m_triangles[3 * f]];
        const Vec3& v1 = mesh.m_vertices[mesh.m_triangles[3 * f + 1]];
        const Vec3& v2 = mesh.m_vertices[mesh.m_triangles[3 * f + 2]];
        if (!checkFaceAndEdgeCollision(v0, v1, v2, outNormal, start, end, outPoint, endDistance, hitDistance,
                                       false))
            return false;
        Vec3 normals[3];
        float u = 0.0f, v = 0.0f;
        // The face normal stays if smoothing is off, the line misses the inside of the triangle,
        // or the mesh has no corner normals.
        if (mesh.m_usePhongInterpolation && intersect(start, dir, v0, v1, v2, u, v) &&
            mesh.getTriangleNormals(f, normals)) {
            // u belongs to the second corner, v to the third and the rest to the first: u = v =
            // 0.25 weighs the normals 0.5, 0.25 and 0.25.
            outNormal = normals[0] * (1.0f - u - v) + normals[1] * u + normals[2] * v;
            outNormal.normalize();
        }
        if (material)
            *material = mesh.m_materials[f];
        // Uses the full movement, not dir, so the value grows with the length moved. It is
        // negative when moving against the normal.
        normalDot = movement.dot(outNormal);
        return true;
    };
    auto visitCell = [&](int x, int z) {
        if (x < 0 || z < 0 || x >= q || z >= q)
            return false;
        // Cells are stored x by x: with size 4, x = 2 and z = 3 give 3 + 2 * 4 = 11.
        std::size_t i = m_cellStart[static_cast<std::size_t>(z) + static_cast<std::size_t>(x) * m_gridSize];
        if (m_use16BitFaceLists) {
            // The loop relies on the end marker that validate has confirmed. The first face in
            // list order that hits gives the cell's answer.
            for (; m_faceLists16[i] != kEnd16; ++i)
                if (testTriangle(m_faceLists16[i]))
                    return true;
        } else {
            for (; m_faceLists32[i] != kEnd32; ++i)
                if (testTriangle(m_faceLists32[i]))
                    return true;
        }
        return false;
    };
    if (!walk)
        return visitCell(cellCoordinate(m_cellsPerUnit * (start.x - m_min[0]), m_gridSize),
                         cellCoordinate(m_cellsPerUnit * (start.z - m_min[1]), m_gridSize));
    return walkSegment(m_min, m_max, m_cellsPerUnit, m_gridSize, start, movement, visitCell);
}

IBase* GridCollisionMesh::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<GridCollisionMesh, IGridCollisionMesh>::create(iid, outer);
}

// IBase and the collider interfaces are all answered through IGridCollisionMesh, so they share one
// pointer. The stream interface needs its own cast, as it is a separate base. No reference is
// added here.
IBase* GridCollisionMesh::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<GridCollisionMesh*>(this);
    switch (iid) {
    case IID_IBase:
    case IID_IGridCollisionMesh:
    case IID_IVectorCollider:
        return static_cast<IGridCollisionMesh*>(self);
    case io::IID_IStreamPersist:
        return static_cast<io::IStreamPersist*>(self);
    default:
        return nullptr;
    }
}

unsigned int GridCollisionMesh::getClassID() const
{
    return CID_GridCollisionMesh;
}

// Copies the three corner normals of a triangle, or returns false and leaves normals untouched.
// The bounds check runs in 64 bits because 3 * 1431655766 would wrap to 2 in 32 bits.
bool GridCollisionMesh::getTriangleNormals(std::uint32_t triangle, Vec3* normals) const
{
    // A block may carry no corner normals; the face normal then stays.
    if (3ull * triangle + 2 >= m_triangleNormalIndexes.size())
        return false;
    for (int k = 0; k < 3; ++k)
        normals[k] = m_vertexNormals[m_triangleNormalIndexes[3 * triangle + k]];
    return true;
}

bool GridCollisionMesh::getDistanceToGeometry(bool, const Mat4& transform, const Vec3& position,
                                              const Vec3& movement, Vec3& outNormal, Vec3& outPoint,
                                              float& normalDot, float& endDistance, float& hitDistance,
                                              int* material) const
{
    // Only the translation of the transform is used; rotation and scale have no effect. Normals
    // and distances are the same in shifted space, so outPoint alone is moved back after a hit.
    const Vec3 translation = transform.getPosition();
    const Vec3 start = position - translation;
    const int n = gridSide(m_gridSize);
    auto visitCell = [&](int x, int z) {
        if (x < 0 || z < 0 || x >= n || z >= n)
            return false;
        for (std::size_t i = m_cellStart[static_cast<std::size_t>(z) + static_cast<std::size_t>(x) * m_gridSize];
             m_cellLeaves[i] != kEndOfLeaves; ++i) {
            if (m_leaves[m_cellLeaves[i]].checkCollisions(*this, start, movement, outNormal, outPoint, normalDot,
                                                          endDistance, hitDistance, material)) {
                outPoint += translation;
                return true;
            }
        }
        return false;
    };
    if (!horizontal(movement)) {
        // The x width sets the scale for both axes, so cells are square. With x from 0 to 100 and
        // size 10, a point 35 units along z falls in cell 3. No rectangle test is needed, since
        // visitCell turns away cells outside the grid.
        const float cellsPerUnit = static_cast<float>(m_gridSize) / (m_max[0] - m_min[0]);
        return visitCell(cellCoordinate(cellsPerUnit * (start.x - m_min[0]), m_gridSize),
                         cellCoordinate(cellsPerUnit * (start.z - m_min[1]), m_gridSize));
    }
    if (!meetsRect(Rect{m_min[0], m_min[1], m_max[0], m_max[1]}, start, movement))
        return false;
    const double cellsPerUnit = static_cast<double>(m_gridSize) / (static_cast<double>(m_max[0]) - m_min[0]);
    return walkSegment(m_min, m_max, cellsPerUnit, m_gridSize, start, movement, visitCell);
}

// Leaves an empty mesh that can still be queried: with grid size 0, visitCell refuses every cell.
// The smoothing flag is not touched, and it is not part of the stream either.
void GridCollisionMesh::clear()
{
    m_min[0] = m_min[1] = m_max[0] = m_max[1] = 0.0f;
    m_gridSize = 0;
    m_leaves.clear();
    m_cellStart.clear();
    m_cellLeaves.clear();
    m_vertices.clear();
    m_vertexNormals.clear();
    m_triangles.clear();
    m_triangleNormalIndexes.clear();
    m_faceNormals.clear();
    m_materials.clear();
}

// Checks what the queries take for granted: cell offsets, list ends and every vertex, normal, leaf
// and face index. Whoever fills the arrays by another route than load has to keep the same rules.
bool GridCollisionMesh::validate() const
{
    // The cell size divides by the width; a rectangle without width or
    // depth has no cells.
    if (!(m_max[0] > m_min[0]) || !(m_max[1] > m_min[1]))
        return false;
    if (!cellsValid(m_cellStart, m_gridSize, m_cellLeaves, kEndOfLeaves, m_leaves.size()))
        return false;
    const std::uint64_t triangleCount = m_triangles.size() / 3;
    // Each triangle needs its own face normal and material, because both are read by face number.
    if (m_triangles.size() % 3 != 0 || m_faceNormals.size() != triangleCount || m_materials.size() != triangleCount)
        return false;
    for (std::uint32_t v : m_triangles)
        if (v >= m_vertices.size())
            return false;
    // Corner normals are all or nothing: either none, or one index for each triangle corner.
    if (!m_triangleNormalIndexes.empty() && m_triangleNormalIndexes.size() != m_triangles.size())
        return false;
    for (std::uint32_t v : m_triangleNormalIndexes)
        if (v >= m_vertexNormals.size())
            return false;
    for (const GridCollisionLeaf& leaf : m_leaves) {
        // Only the list array chosen by the flag is checked, as checkCollisions reads no other.
        // Each width has its own end marker.
        const bool ok = leaf.m_use16BitFaceLists
                            ? cellsValid(leaf.m_cellStart, leaf.m_gridSize, leaf.m_faceLists16,
                                         GridCollisionLeaf::kEnd16, triangleCount)
                            : cellsValid(leaf.m_cellStart, leaf.m_gridSize, leaf.m_faceLists32,
                                         GridCollisionLeaf::kEnd32, triangleCount);
        if (!ok)
            return false;
    }
    return true;
}

// A wrong version returns before clear, so the mesh keeps what it had. Any later failure leaves it
// empty.
bool GridCollisionMesh::load(io::IStream* stream)
{
    std::uint32_t version = 0;
    if (!io::safeRead(stream, version) || version != kVersion)
        return false;
    clear();
    std::uint32_t leafCount = 0;
    // The chain stops at the first failed read, and its order is the file format, so a change here
    // needs the same change in save.
    bool ok = io::safeRead(stream, m_min[0]) && io::safeRead(stream, m_min[1]) && io::safeRead(stream, m_max[0]) &&
              io::safeRead(stream, m_max[1]) && io::safeRead(stream, m_gridSize) &&
              io::safeRead(stream, m_cellStart) && io::safeRead(stream, m_cellLeaves) &&
              readVec3s(stream, m_vertices) && io::safeRead(stream, m_triangles) &&
              readVec3s(stream, m_vertexNormals) && io::safeRead(stream, m_triangleNormalIndexes) &&
              io::safeRead(stream, m_materials) && readVec3s(stream, m_faceNormals) &&
              io::safeRead(stream, leafCount) && io::detail::countFits(stream, leafCount, kMinLeafBytes);
    if (ok) {
        // The count was checked first at 37 bytes for the smallest leaf, so 1000 leaves need at
        // least 37000 bytes in the stream.
        m_leaves.resize(leafCount);
        for (GridCollisionLeaf& leaf : m_leaves) {
            ok = io::safeRead(stream, leaf.m_min[0]) && io::safeRead(stream, leaf.m_min[1]) &&
                 io::safeRead(stream, leaf.m_max[0]) && io::safeRead(stream, leaf.m_max[1]) &&
                 io::safeRead(stream, leaf.m_cellsPerUnit) && io::safeRead(stream, leaf.m_gridSize) &&
                 io::safeRead(stream, leaf.m_use16BitFaceLists) && io::safeRead(stream, leaf.m_cellStart) &&
                 io::safeRead(stream, leaf.m_faceLists16) && io::safeRead(stream, leaf.m_faceLists32);
            if (!ok)
                break;
        }
    }
    // Validation comes last because the lists refer to leaves and triangles that are read after
    // them.
    if (!ok || !validate()) {
        clear();
        return false;
    }
    return true;
}

bool GridCollisionMesh::save(io::IStream* stream)
{
    io::write(stream, kVersion);
    io::write(stream, m_min[0]);
    io::write(stream, m_min[1]);
    io::write(stream, m_max[0]);
    io::write(stream, m_max[1]);
    io::write(stream, m_gridSize);
    writeVector(stream, m_cellStart);
    writeVector(stream, m_cellLeaves);
    writeVector(stream, m_vertices);
    writeVector(stream, m_triangles);
    writeVector(stream, m_vertexNormals);
    writeVector(stream, m_triangleNormalIndexes);
    writeVector(stream, m_materials);
    writeVector(stream, m_faceNormals);
    io::write(stream, static_cast<std::uint32_t>(m_leaves.size()));
    for (const GridCollisionLeaf& leaf : m_leaves) {
        io::write(stream, leaf.m_min[0]);
        io::write(stream, leaf.m_min[1]);
        io::write(stream, leaf.m_max[0]);
        io::write(stream, leaf.m_max[1]);
        io::write(stream, leaf.m_cellsPerUnit);
        io::write(stream, leaf.m_gridSize);
        io::write(stream, leaf.m_use16BitFaceLists);
        // Both face list arrays are written whatever the flag says, since load reads both; the
        // unused one may simply be empty.
        writeVector(stream, leaf.m_cellStart);
        writeVector(stream, leaf.m_faceLists16);
        writeVector(stream, leaf.m_faceLists32);
    }
    return true;
}

} // namespace vorn::mox2::geom
