/*
 * Checks the axis-aligned LocalBoundingBox and the eight-cornered BoundingBox: growing, radii,
 * corner order, ray hits, frustum culling and box against box. An oriented box is made from a
 * local one, whose corners are then carried through a matrix. The expected numbers are small
 * enough to work out by hand, and several cases lie just on either side of a limit.
 */
#include "MathTestHelpers.h"

#include "core/math/BoundingBox.h"
#include "core/math/Frustum.h"
#include "core/math/MathUtils.h"

using namespace vorn::mox2;
using mathtest::vecNear;

namespace {

LocalBoundingBox unitBox()
{
    LocalBoundingBox b;
    b.expand(0, 0, 0);
    b.expand(1, 1, 1);
    return b;
}

// The local box must be filled before it is handed over, and the transform comes last. The default
// matrix is the identity and leaves the corners where they are.
BoundingBox orientedBox(const Vec3& min, const Vec3& max, const Mat4& m = Mat4())
{
    LocalBoundingBox l;
    l.expand(min);
    l.expand(max);
    BoundingBox b;
    b.initWithLocalBoundingBox(l);
    b.transform(m);
    return b;
}

} // namespace

TEST(MathBox, ExpandAndRadius)
{
    LocalBoundingBox b;
    // An empty box has its minimum far above its maximum, so the first point added becomes both.
    EXPECT_EQ(b.min.x, 999999.0f);
    EXPECT_EQ(b.max.z, -999999.0f);
    EXPECT_TRUE(b.radiusOutdated);

    b.expand(Vec3(1, 2, 3));
    EXPECT_TRUE(vecNear(b.min, Vec3(1, 2, 3)));
    EXPECT_TRUE(vecNear(b.max, Vec3(1, 2, 3)));
    b.expand(-1, 5, 0);
    EXPECT_TRUE(vecNear(b.min, Vec3(-1, 2, 0)));
    EXPECT_TRUE(vecNear(b.max, Vec3(1, 5, 3)));

    b.calcRadius();
    EXPECT_FALSE(b.radiusOutdated);
    // The radius is measured from the origin to the farthest corner, (1, 5, 3) or its mirror in x:
    // 1 + 25 + 9 = 35. The other radius is measured from the centre of the box.
    EXPECT_FLOAT_EQ(b.radius, std::sqrt(35.0f));
    EXPECT_FLOAT_EQ(b.centreRadius, std::sqrt(1.0f + 2.25f + 2.25f)); // half the diagonal
    // Growing the box only marks the radii as stale; calcRadius has to be called again before they
    // are read.
    b.expand(0, 0, 0);
    EXPECT_TRUE(b.radiusOutdated);
}

TEST(MathBox, CornerOrder)
{
    LocalBoundingBox b;
    b.expand(1, 2, 3);
    b.expand(4, 5, 6);
    // The index works as three bits: 4 picks the maximum in x, 2 in y and 1 in z. Corner 5 is thus
    // (4, 2, 6).
    const Vec3 expected[8] = {{1, 2, 3}, {1, 2, 6}, {1, 5, 3}, {1, 5, 6},
                              {4, 2, 3}, {4, 2, 6}, {4, 5, 3}, {4, 5, 6}};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(vecNear(b.getCorner(i), expected[i])) << i;
}

TEST(MathBox, RayIntersect)
{
    const LocalBoundingBox box = unitBox();
    struct Case {
        Vec3 origin, delta;
        float t;
        Vec3 normal;
    };
    // The result is a fraction of delta, not a distance: from x = -2 with a delta of 4 the face at
    // 0 is reached at 0.5. The ray enters the box where the last axis comes into range. In the
    // fourth case x enters at 0.25 and y at 0.5, so y gives both the fraction and the normal.
    const Case cases[] = {
        {{-2, 0.5f, 0.5f}, {4, 0, 0}, 0.5f, {-1, 0, 0}},
        {{0.5f, 3, 0.5f}, {0, -4, 0}, 0.5f, {0, 1, 0}},
        {{0.5f, 0.5f, -1}, {0, 0, 2}, 0.5f, {0, 0, -1}},
        {{-1, -1, 0.5f}, {4, 2, 0}, 0.5f, {0, -1, 0}}, // y entry is later than x entry
        {{-2, 0.5f, 0.5f}, {1, 0, 0}, RAY_MISS, {}},  // stops short of the face
        {{-2, 3, 0.5f}, {4, 0, 0}, RAY_MISS, {}},     // passes above the box
        {{2, 0.5f, 0.5f}, {1, 0, 0}, RAY_MISS, {}},   // moves away from the face
    };
    for (const Case& c : cases) {
        Vec3 n(9, 9, 9);
        const float t = box.rayIntersect(c.origin, c.delta, &n);
        EXPECT_FLOAT_EQ(t, c.t) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        if (c.t != RAY_MISS) {
            EXPECT_TRUE(vecNear(n, c.normal));
        }
        // The normal is optional; passing null must not change the fraction.
        EXPECT_FLOAT_EQ(box.rayIntersect(c.origin, c.delta, nullptr), c.t);
    }

    Vec3 n;
    // A ray that starts inside hits at once, and its normal is the reversed unit direction: (0, 3,
    // 4) has length 5, which gives (0, -0.6, -0.8). A zero delta has no direction and gives a zero
    // normal instead of a division by zero.
    EXPECT_EQ(box.rayIntersect(Vec3(0.5f, 0.5f, 0.5f), Vec3(0, 3, 4), &n), 0.0f);
    EXPECT_TRUE(vecNear(n, Vec3(0, -0.6f, -0.8f)));
    EXPECT_EQ(box.rayIntersect(Vec3(0.5f, 0.5f, 0.5f), Vec3(0, 0, 0), &n), 0.0f);
    EXPECT_TRUE(vecNear(n, Vec3(0, 0, 0)));
}

TEST(MathBox, LocalBoxInsideFrustumHonoursMask)
{
    Frustum f;
    f.setupFrustum(1.0471976f, 0.75f, 0.1f, 100.0f);
    f.transform(Mat4());

    LocalBoundingBox box;
    box.expand(-1, -1, 200);
    box.expand(1, 1, 202);
    const Mat4 identity;
    // The mask chooses which planes are asked. With no bit set nothing can reject the box, even
    // though it lies beyond the far distance of 100.
    EXPECT_TRUE(box.inside(&f, &identity, 0));
    EXPECT_TRUE(box.inside(&f, &identity, 0x1f)); // far plane not asked
    EXPECT_FALSE(box.inside(&f, &identity, 0x20));
    EXPECT_FALSE(box.inside(&f, &identity, 0x3f));

    // Carried in front of the camera by the matrix, it is inside.
    Mat4 back;
    // Moves z from 200..202 to 10..12, between the near and far distances.
    back.setPosition(Vec3(0, 0, -190));
    EXPECT_TRUE(box.inside(&f, &back, 0x3f));

    // Corners spread over two planes do not reject the box.
    LocalBoundingBox wide;
    // Each corner is outside a side plane, but the left ones and the right ones fail different
    // planes. Only a plane with all corners behind it rejects a box, and this one does cross the
    // view.
    wide.expand(-500, -1, 10);
    wide.expand(500, 1, 11);
    EXPECT_TRUE(wide.inside(&f, &identity, 0x3f));
}

TEST(MathBox, OrientedBoxQueries)
{
    Mat4 m;
    setRotateAboutLine(m, 90.0f, Vec3(0, 0, 1));
    m.setPosition(Vec3(10, 0, 0));
    const BoundingBox b = orientedBox(Vec3(0, 0, 0), Vec3(2, 1, 1), m);
    EXPECT_TRUE(vecNear(b.corners[0], Vec3(10, 0, 0)));
    // Corner 4 starts as (2, 0, 0), turns to (0, 2, 0) and is then moved by 10 in x. The y side
    // turns onto -x, which is why the minimum below has x = 9.
    EXPECT_TRUE(vecNear(b.corners[4], Vec3(10, 2, 0)));  // x axis turned onto y
    EXPECT_TRUE(vecNear(b.getMin(), Vec3(9, 0, 0)));
    EXPECT_TRUE(vecNear(b.getMax(), Vec3(10, 2, 1)));
    EXPECT_TRUE(vecNear(b.getCentre(), Vec3(9.5f, 1, 0.5f)));

    Frustum f;
    f.setupPlanes(Vec3(-5, -5, -5), Vec3(5, 5, 5));
    f.transform(Mat4());
    // The box spans x from 9 to 10, wholly past the right plane at 5.
    EXPECT_FALSE(b.inside(f));
    EXPECT_TRUE(orientedBox(Vec3(4, 0, 0), Vec3(6, 1, 1)).inside(f)); // straddles the right plane
    EXPECT_TRUE(orientedBox(Vec3(-1, -1, -1), Vec3(1, 1, 1)).inside(f));
}

TEST(MathBox, IntersectUsesSmallSlack)
{
    const BoundingBox a = orientedBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
    struct Case {
        Vec3 offset;
        bool hit;
    };
    // Unit boxes set apart along one axis: a gap of 0.005 still counts as contact, a gap of 0.02
    // does not.
    const Case cases[] = {
        {{1.005f, 0, 0}, true},
        {{1.02f, 0, 0}, false},
        {{0, -1.02f, 0}, false},
        {{0, 0, 1.005f}, true},
        {{0.5f, 0.5f, 0.5f}, true},
        {{0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        const BoundingBox b = orientedBox(c.offset, c.offset + Vec3(1, 1, 1));
        EXPECT_EQ(a.intersect(b), c.hit) << c.offset.x << "," << c.offset.y << "," << c.offset.z;
        // The answer must not depend on which box is asked.
        EXPECT_EQ(b.intersect(a), c.hit);
    }
}

TEST(MathBox, IntersectRotatedBoxes)
{
    const BoundingBox a = orientedBox(Vec3(-1, -1, -1), Vec3(1, 1, 1));
    // A box turned 45 degrees about z: its corner reaches sqrt(2) from its centre.
    Mat4 m;
    setRotateAboutLine(m, 45.0f, Vec3(0, 0, 1));
    // The boxes reach 1 and about 1.414 towards each other, so they part at a distance of about
    // 2.414: 2.3 hits, 2.5 misses.
    m.setPosition(Vec3(2.3f, 0, 0));
    EXPECT_TRUE(a.intersect(orientedBox(Vec3(-1, -1, -1), Vec3(1, 1, 1), m)));
    m.setPosition(Vec3(2.5f, 0, 0));
    EXPECT_FALSE(a.intersect(orientedBox(Vec3(-1, -1, -1), Vec3(1, 1, 1), m)));

    // Separated only along an edge-edge axis: two boxes turned 45 degrees
    // about different axes, whose edges pass each other.
    Mat4 ra, rb;
    setRotateAboutLine(ra, 45.0f, Vec3(1, 0, 0));
    setRotateAboutLine(rb, 45.0f, Vec3(0, 1, 0));
    ra.setPosition(Vec3(0, 0, 0));
    // Each box turns an edge towards the other, reaching about 1.414 along z, 2.83 together. The
    // edges run along x and y, and their cross product z is a face normal of neither box. A test
    // of face normals alone would therefore miss the gap at 2.9.
    rb.setPosition(Vec3(0, 0, 2.9f));
    const BoundingBox ea = orientedBox(Vec3(-1, -1, -1), Vec3(1, 1, 1), ra);
    const BoundingBox eb = orientedBox(Vec3(-1, -1, -1), Vec3(1, 1, 1), rb);
    EXPECT_FALSE(ea.intersect(eb));
    rb.setPosition(Vec3(0, 0, 2.7f));
    EXPECT_TRUE(ea.intersect(orientedBox(Vec3(-1, -1, -1), Vec3(1, 1, 1), rb)));
}
