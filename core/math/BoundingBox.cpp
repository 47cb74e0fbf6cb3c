/*
 * Bounding box tests in two forms: LocalBoundingBox holds a minimum and maximum along the axes,
 * while BoundingBox holds eight corners that can be transformed freely. Both rely on the corner
 * numbering of getCorner, which the centre and the box-to-box test use to pick opposite and
 * neighbouring corners. The frustum tests combine corner outcodes, the ray test works on the local
 * box, and intersect looks for an axis that separates two oriented boxes.
 */
#include "core/math/BoundingBox.h"

#include "core/math/Frustum.h"

#include <algorithm>
#include <cmath>

namespace vorn::mox2 {

void LocalBoundingBox::calcRadius()
{
    // Two radii are kept: radius reaches from the origin, centreRadius from the box's centre. A
    // box from (0,0,0) to (2,2,2) gets about 3.46 and 1.73.
    const Vec3 centre = (min + max) * 0.5f;
    float r2 = 0.0f;
    float c2 = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 c = getCorner(i);
        r2 = std::max(r2, c.lengthSquared());
        c2 = std::max(c2, (c - centre).lengthSquared());
    }
    radius = std::sqrt(r2);
    centreRadius = std::sqrt(c2);
    radiusOutdated = false;
}

Vec3 LocalBoundingBox::getCorner(int i) const
{
    // Bits 4, 2 and 1 choose the maximum for x, y and z. Corner 5 is (max.x, min.y, max.z), and
    // corners i and 7 - i are opposite.
    return Vec3((i & 4) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 1) ? max.z : min.z);
}

void LocalBoundingBox::expand(float x, float y, float z)
{
    min.x = std::min(min.x, x);
    min.y = std::min(min.y, y);
    min.z = std::min(min.z, z);
    max.x = std::max(max.x, x);
    max.y = std::max(max.y, y);
    max.z = std::max(max.z, z);
    radiusOutdated = true;
}

void LocalBoundingBox::expand(const Vec3& p) { expand(p.x, p.y, p.z); }

bool LocalBoundingBox::inside(const Frustum* frustum, const Mat4* m, std::uint8_t planeMask) const
{
    unsigned int mask = planeMask;
    // With no planes left to test the answer is true, before frustum or m is used.
    if ((mask & 0xff) == 0)
        return true;
    for (int i = 0; i < 8; ++i) {
        // A bit survives only if all the corners so far have it. False thus needs one plane bit
        // shared by all eight; true does not prove that the box is visible.
        mask &= frustum->getOutcode(m->transformPoint(getCorner(i)));
        if ((mask & 0xff) == 0)
            return true;
    }
    return false;
}

// Returns the hit as a fraction of dl, from 0 to 1, or RAY_MISS. The ray ends at o + dl, so a box
// beyond that point is missed.
float LocalBoundingBox::rayIntersect(const Vec3& o, const Vec3& dl, Vec3* normalOut) const
{
    float t[3];
    float sign[3] = {0.0f, 0.0f, 0.0f};
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        if (min[k] > o[k]) {
            // Passing this check means dl[k] is at least the positive gap, so the division below
            // cannot be by zero. With a gap of 2 and dl[k] of 4, t[k] is 0.5.
            if (min[k] - o[k] > dl[k])
                return RAY_MISS;
            t[k] = (min[k] - o[k]) / dl[k];
            sign[k] = -1.0f;
            inside = false;
        } else if (o[k] > max[k]) {
            if (dl[k] > max[k] - o[k])
                return RAY_MISS;
            t[k] = (max[k] - o[k]) / dl[k];
            sign[k] = 1.0f;
            inside = false;
        } else {
            // Below any real entry fraction, so an axis on which the origin is already within
            // bounds is not chosen over one that has to be entered.
            t[k] = -1.0f;
        }
    }
    if (inside) {
        // An origin inside the box has no entry face, so the normal points back along the ray.
        if (normalOut) {
            *normalOut = -dl;
            normalOut->normalize();
        }
        return 0.0f;
    }
    // The ray is within all three ranges only after the last one is entered, so the largest
    // fraction is the sole candidate. The loop below then checks the other two axes at that point.
    int axis = 0;
    if (t[1] > t[0])
        axis = 1;
    if (t[2] > t[0] && t[2] > t[1])
        axis = 2;
    const float tHit = t[axis];
    for (int k = 0; k < 3; ++k) {
        if (k == axis)
            continue;
        const float p = o[k] + tHit * dl[k];
        if (p < min[k] || p > max[k])
            return RAY_MISS;
    }
    if (normalOut) {
        *normalOut = Vec3(0.0f, 0.0f, 0.0f);
        (*normalOut)[axis] = sign[axis];
    }
    return tHit;
}

void BoundingBox::initWithLocalBoundingBox(const LocalBoundingBox& box)
{
    for (int i = 0; i < 8; ++i)
        corners[i] = box.getCorner(i);
}

void BoundingBox::transform(const Mat4& m)
{
    for (Vec3& c : corners)
        c = m.transformPoint(c);
}

bool BoundingBox::inside(const Frustum& frustum) const
{
    unsigned int common = 0x3f;
    for (const Vec3& c : corners) {
        common &= frustum.getOutcode(c);
        if (common == 0)
            return true;
    }
    return false;
}

Vec3 BoundingBox::getMin() const
{
    // After a rotation corner 0 need not be the lowest on any axis, so every corner is compared.
    Vec3 r = corners[0];
    for (const Vec3& c : corners)
        for (int k = 0; k < 3; ++k)
            r[k] = std::min(r[k], c[k]);
    return r;
}

Vec3 BoundingBox::getMax() const
{
    Vec3 r = corners[0];
    for (const Vec3& c : corners)
        for (int k = 0; k < 3; ++k)
            r[k] = std::max(r[k], c[k]);
    return r;
}

// Corners 0 and 7 are opposite, and their midpoint stays the centre under any affine transform.
Vec3 BoundingBox::getCentre() const { return (corners[0] + corners[7]) * 0.5f; }

namespace {

struct OrientedBox {
    Vec3 centre;
    Vec3 axis[3];
    float half[3];

    explicit OrientedBox(const BoundingBox& b)
    {
        // Corners 4, 2 and 1 each differ from corner 0 in one bit, which gives the x, y and z
        // edges. The halves and axes describe the box only while its edges are at right angles.
        const Vec3 edges[3] = {b.corners[4] - b.corners[0], b.corners[2] - b.corners[0],
                               b.corners[1] - b.corners[0]};
        for (int i = 0; i < 3; ++i) {
            const float len = edges[i].length();
            half[i] = len * 0.5f;
            // A zero-length edge leaves a zero axis: the box is flat there
            // and only the other axes can separate.
            axis[i] = len > 0.0f ? edges[i] * (1.0f / len) : Vec3(0.0f, 0.0f, 0.0f);
        }
        centre = b.getCentre();
    }
};

// Gaps up to this size still count as contact: two aligned boxes with half size 1 intersect at a
// centre distance of 2.005, but not at 2.02.
constexpr float SEPARATION_SLACK = 0.01f;

} // namespace

// Separating axis test: the boxes are apart if, along one of 15 axes, the distance between centres
// exceeds the sum of both half extents. All of it is worked out in A's frame, with R holding the
// dot products of the axes and T the centre offset.
bool BoundingBox::intersect(const BoundingBox& other) const
{
    const OrientedBox A(*this);
    const OrientedBox B(other);
    const float* a = A.half;
    const float* b = B.half;

    float R[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A.axis[i].dot(B.axis[j]);
            absR[i][j] = std::fabs(R[i][j]);
        }
    const Vec3 d = B.centre - A.centre;
    const float T[3] = {d.dot(A.axis[0]), d.dot(A.axis[1]), d.dot(A.axis[2])};

    auto separates = [](float dist, float ra, float rb) {
        return std::fabs(dist) > ra + rb + SEPARATION_SLACK;
    };

    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (separates(T[i], a[i], rb))
            return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        const float dist = T[0] * R[0][j] + T[1] * R[1][j] + T[2] * R[2][j];
        if (separates(dist, ra, b[j]))
            return false;
    }
    // The last nine axes are cross products of one edge from each box, needed for boxes that pass
    // edge to edge. For parallel edges the product is zero, both sides vanish, and the slack keeps
    // rounding from reporting a separation.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            const float dist = T[i2] * R[i1][j] - T[i1] * R[i2][j];
            if (separates(dist, ra, rb))
                return false;
        }
    }
    return true;
}

} // namespace vorn::mox2
