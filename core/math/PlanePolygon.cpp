/*
 * Reduces boxes to small polygons on the ground, keeping x and z and dropping height, and tests
 * them against lines. One constructor takes the box face that is lowest in a given frame, the
 * other the two sideways extremes of the four highest corners. Vertices are kept in walking order,
 * since isInside joins each one to the next. A null box, or one whose lowest corners form no face,
 * leaves the polygon empty.
 */
#include "core/math/PlanePolygon.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace vorn::mox2 {

namespace {

float cross2(const Vec2& u, const Vec2& v) { return u.x * v.y - u.y * v.x; }

Vec2 ground(const Vec3& p) { return Vec2(p.x, p.z); }

} // namespace

PlanePolygon::PlanePolygon(const BoundingBox* box, const Mat4& m)
{
    if (!box)
        return;
    Mat4 inverse;
    inverse.setInverse(m);
    std::array<Vec3, 8> mapped;
    for (int i = 0; i < 8; ++i)
        mapped[i] = inverse.transformPoint(box->corners[i]);
    std::array<int, 8> order;
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return mapped[a].y < mapped[b].y; });
    unsigned mask = 0;
    // As bits, the corners compare whatever their order: 0, 1, 4 and 5 give 1 + 2 + 16 + 32 = 51.
    // A box balanced on corner 0 can give 0, 1, 2 and 4, mask 23, which is no face.
    for (int k = 0; k < 4; ++k)
        mask |= 1u << order[k];

    struct Face {
        unsigned mask;
        int corners[4];
    };
    // Corners go round the face, so list neighbours share a box edge and no side becomes a
    // diagonal.
    static constexpr Face faces[] = {
        {15, {2, 3, 1, 0}},  {51, {0, 4, 5, 1}},  {85, {0, 4, 6, 2}},
        {170, {7, 3, 1, 5}}, {204, {7, 3, 2, 6}}, {240, {4, 5, 7, 6}},
    };
    for (const Face& face : faces)
        if (face.mask == mask) {
            for (int corner : face.corners)
                m_vertices.push_back(ground(mapped[corner]));
            return;
        }
}

PlanePolygon::PlanePolygon(const Vec3& direction, const BoundingBox* box)
{
    if (!box)
        return;
    std::array<int, 8> order;
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return box->corners[a].y > box->corners[b].y; });
    // Sideways offset, scaled by the direction's length. For direction (0, 0, 1) it is -x, so
    // largest is the corner with the smallest x.
    auto across = [&](const Vec2& p) { return -direction.z * p.x + direction.x * p.y; };
    Vec2 largest = ground(box->corners[order[0]]);
    Vec2 smallest = largest;
    for (int k = 1; k < 4; ++k) {
        const Vec2 p = ground(box->corners[order[k]]);
        if (across(p) > across(largest))
            largest = p;
        if (across(p) < across(smallest))
            smallest = p;
    }
    m_vertices = {largest, smallest};
}

PlanePolygon* PlanePolygon::fromTransform(const Mat4& m) const
{
    // Allocated here and handed over; the caller must delete it.
    auto* moved = new PlanePolygon();
    for (const Vec2& v : m_vertices)
        moved->m_vertices.push_back(ground(m.transformPoint(Vec3(v.x, 0.0f, v.y))));
    return moved;
}

void PlanePolygon::getScaledVertices(std::list<Vec2>& out, const Vec2& scale) const
{
    out.clear();
    for (const Vec2& v : m_vertices)
        out.emplace_back(v.x * scale.x, v.y * scale.y);
}

bool PlanePolygon::intersects(const Vec2& direction, const BaseVector2<float>& point) const
{
    if (m_vertices.empty())
        return false;
    const Vec2 normal(direction.y, -direction.x);
    const Vec2 at(point);
    auto side = [&](const Vec2& v) { return normal.dot(v - at); };
    auto it = m_vertices.begin();
    const bool ahead = side(*it) >= 0.0f;
    for (++it; it != m_vertices.end(); ++it) {
        const float s = side(*it);
        // A later vertex exactly on the line counts as a crossing.
        if (ahead ? s <= 0.0f : s >= 0.0f)
            return true;
    }
    return false;
}

bool PlanePolygon::isInside(const Vec2& direction, const Vec2& offset) const
{
    bool odd = false;
    // Keeps std::next below from stepping past the end of an empty list.
    if (m_vertices.empty())
        return true;
    auto a = m_vertices.begin();
    for (auto b = std::next(a); b != m_vertices.end(); ++a, ++b) {
        const float ca = cross2(direction, *a + offset);
        const float cb = cross2(direction, *b + offset);
        // Sides 2, 0, -1 flip the flag once: the edge arriving at zero counts, the one leaving it
        // does not.
        if ((ca > 0.0f && cb <= 0.0f) || (ca < 0.0f && cb >= 0.0f) || (ca == 0.0f && cb == 0.0f))
            odd = !odd;
    }
    return !odd;
}

} // namespace vorn::mox2
