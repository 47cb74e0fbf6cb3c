/*
 * Checks the six-plane view volume: its set-up as perspective, orthographic or box, its move into
 * the world, and the point, sphere and corner queries on it. A set-up call defines the planes in
 * view space and transform then carries them to the world, where the outcode and sphere tests
 * work, so each set-up here is followed by a transform, if only by the identity. Plane normals
 * point outward, so a positive distance means outside.
 */
#include "MathTestHelpers.h"

#include "core/math/Frustum.h"
#include "core/math/MathUtils.h"

#include <limits>

using namespace vorn::mox2;
using mathtest::vecNear;

namespace {

Frustum perspective()
{
    Frustum f;
    // The field of view is 60 degrees in radians, followed by the aspect, the near distance and
    // the far distance.
    f.setupFrustum(1.0471976f, 0.75f, 0.1f, 1000.1f);
    f.transform(Mat4());
    return f;
}

// Box-shaped volume x, y in [-5, 5], z in [0, 10].
Frustum box()
{
    Frustum f;
    f.setupPlanes(Vec3(-5, -5, 0), Vec3(5, 5, 10));
    f.transform(Mat4());
    return f;
}

} // namespace

TEST(Frustum, PerspectiveOutcodes)
{
    const Frustum f = perspective();
    struct Case {
        Vec3 p;
        unsigned int code;
    };
    // Each plane a point lies outside of adds its bit: 1 left, 2 right, 4 top, 8 bottom, 16 near,
    // 32 far. At z = 2000 the volume reaches to about x = 1678 and y = 1155, so (3000, 3000, 2000)
    // is past right, top and far: 2 + 4 + 32 = 38.
    const Case cases[] = {
        {{0, 0, 0.05f}, 16}, {{0, 0, 2000}, 32}, {{0, 0, 10}, 0},     {{-100, 0, 10}, 1},
        {{100, 0, 10}, 2},   {{0, 100, 10}, 4},  {{0, -100, 10}, 8},  {{3000, 3000, 2000}, 2 | 4 | 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.getOutcode(c.p), c.code) << c.p.x << "," << c.p.y << "," << c.p.z;
}

TEST(Frustum, PerspectivePlanesUseAngleRatio)
{
    const Frustum f = perspective();
    // Half of 60 degrees divided by 0.75 gives 40 degrees; dividing the tangent instead would give
    // about 37.6.
    const float h = (1.0471976f / 2) / 0.75f; // not atan(tan(fov/2)/aspect)
    const Plane3& left = f.getViewPlane(Frustum::LEFT);
    EXPECT_FLOAT_EQ(left.n.x, -std::cos(h));
    EXPECT_FLOAT_EQ(left.n.z, -std::sin(h));
    // The side planes pass through the eye at the origin, so their offset is zero.
    EXPECT_EQ(left.d, 0.0f);
    const Plane3& top = f.getViewPlane(Frustum::TOP);
    EXPECT_FLOAT_EQ(top.n.y, std::cos(1.0471976f / 2));
    EXPECT_FLOAT_EQ(top.n.z, -std::sin(1.0471976f / 2));
    EXPECT_EQ(f.getViewPlane(Frustum::NEAR).d, 0.1f);
    EXPECT_EQ(f.getViewPlane(Frustum::FAR).d, -1000.1f);
    EXPECT_EQ(f.getNearDist(), 0.1f);
    EXPECT_EQ(f.getFarDist(), 1000.1f);
}

TEST(Frustum, OrthoNearFaceLiesAtMinusNear)
{
    Frustum f;
    f.setupOrtho(4, 2, 1, 10);
    f.transform(Mat4());
    // With near 1 and far 10 the volume runs from z = -1 to z = 10, so a point behind the origin
    // can still be inside. Width 4 and height 2 give x within 2 and y within 1.
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, -0.5f)), 0u);
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, -1.5f)), 16u);
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, 10.5f)), 32u);
    EXPECT_EQ(f.getOutcode(Vec3(-2.1f, 1.1f, 0)), 1u | 4u);
    EXPECT_EQ(f.getOutcode(Vec3(1.9f, -0.9f, 0)), 0u);
}

TEST(Frustum, SetupPlanesSwapsTopAndBottom)
{
    const Frustum f = box();
    EXPECT_EQ(f.getOutcode(Vec3(0, -6, 5)), 4u); // plane 2 is the -y side here
    EXPECT_EQ(f.getOutcode(Vec3(0, 6, 5)), 8u);
    EXPECT_EQ(f.getOutcode(Vec3(-6, 0, -1)), 1u | 16u);
    EXPECT_EQ(f.getOutcode(Vec3(6, 0, 11)), 2u | 32u);
    EXPECT_EQ(Frustum().setupPlanes(Vec3(), Vec3()), 0);
}

TEST(Frustum, TransformCarriesPlanesToTheWorld)
{
    Mat4 m;
    setRotateAboutLine(m, 40.0f, Vec3(1, 2, -0.5f));
    m.setPosition(Vec3(100, -50, 7));
    Frustum world = perspective();
    world.transform(m);
    const Frustum view = perspective();
    EXPECT_TRUE(vecNear(world.getPosition(), Vec3(100, -50, 7)));
    EXPECT_TRUE(mathtest::matNear(world.getTransformation(), m));

    // Between them the points lie inside and outside the left, bottom, near and far planes, so a
    // plane carried over wrongly changes at least one code.
    const Vec3 points[] = {{0, 0, 5}, {3, 1, 4}, {-8, 2, 9}, {0, 0, 0.05f}, {1, -30, 40}, {2, 2, 1500}};
    for (const Vec3& p : points)
        EXPECT_EQ(world.getOutcode(m.transformPoint(p)), view.getOutcode(p));
}

TEST(Frustum, SphereInsideUsesStrictComparison)
{
    const Frustum f = box();
    const Vec3 centre(-7, 0, 5); // 2 units outside the left plane
    // At distance 2 a sphere of radius 2 just touches the plane and still counts as inside; it is
    // rejected only when the distance is greater than the radius.
    EXPECT_TRUE(f.inside(centre, 2.0f));
    EXPECT_FALSE(f.inside(centre, 1.9f));
    EXPECT_TRUE(f.inside(Vec3(0, 0, 5), 0.0f));
}

TEST(Frustum, InsideFrustumCentreFlag)
{
    const Frustum f = box();
    bool centreInside = false;
    EXPECT_TRUE(insideFrustum(f, Vec3(0, 0, 5), 1.0f, centreInside));
    EXPECT_TRUE(centreInside);

    // Preset to the opposite of the expected result, so the call has to write the flag for the
    // check to pass.
    centreInside = true;
    // The distance is 5 - 5 = +0.0. Its sign bit is clear, so a centre lying on the plane does not
    // count as inside, though the sphere does.
    EXPECT_TRUE(insideFrustum(f, Vec3(-5, 0, 5), 0.0f, centreInside)); // distance +0.0
    EXPECT_FALSE(centreInside);

    centreInside = true;
    EXPECT_TRUE(insideFrustum(f, Vec3(-5.5f, 0, 5), 1.0f, centreInside));
    EXPECT_FALSE(centreInside);

    // The sphere is 10 units past the far plane. On rejection the flag keeps its value, which
    // takes both starting values to show.
    bool untouched = true;
    EXPECT_FALSE(insideFrustum(f, Vec3(0, 0, 20), 1.0f, untouched));
    EXPECT_TRUE(untouched);
    untouched = false;
    EXPECT_FALSE(insideFrustum(f, Vec3(0, 0, 20), 1.0f, untouched));
    EXPECT_FALSE(untouched);
}

TEST(Frustum, InsideFrustumTreatsNegativeZeroAsInside)
{
    // Left plane ((-1, 0, 0), -0.0): the centre (0, -0, -0) lies on it at
    // distance -0.0, which has its sign bit set and so counts as inside.
    Frustum f;
    f.setupPlanes(Vec3(-0.0f, -5, -5), Vec3(5, 5, 5));
    f.transform(Mat4());
    // The signs of the zeros matter: each product must come out as -0.0, because a single +0.0 in
    // the sum would turn the distance into +0.0.
    const Vec3 centre(0.0f, -0.0f, -0.0f);
    // Makes sure the distance really is negative zero; otherwise the checks below would not test
    // this case.
    ASSERT_TRUE(std::signbit(f.getPlane(Frustum::LEFT).distance(centre)));
    bool centreInside = false;
    EXPECT_TRUE(insideFrustum(f, centre, 0.0f, centreInside));
    EXPECT_TRUE(centreInside);
}

TEST(Frustum, NearAndFarDistances)
{
    Frustum f = perspective();
    const Frustum before = f;
    // Zero, negative and NaN distances are ignored, so both the planes and the stored distances
    // stay as they were.
    f.setNearDist(0);
    f.setFarDist(-5);
    f.setNearDist(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(f == before);
    EXPECT_EQ(f.getNearDist(), 0.1f);
    EXPECT_EQ(f.getFarDist(), 1000.1f);

    // No transform follows, yet the outcodes below change: the two setters update the world planes
    // themselves.
    f.setNearDist(5);
    f.setFarDist(50);
    EXPECT_EQ(f.getNearDist(), 5.0f);
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, 3)), 16u);
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, 60)), 32u);
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, 20)), 0u);

    // setFov keeps the stored distances.
    f.setFov(1.0f, 1.0f);
    f.transform(Mat4());
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, 3)), 16u);
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, 60)), 32u);
}

TEST(Frustum, EqualityComparesWorldPlanes)
{
    EXPECT_TRUE(perspective() == perspective());
    Frustum moved = perspective();
    Mat4 m;
    m.setPosition(Vec3(1, 0, 0));
    moved.transform(m);
    EXPECT_FALSE(moved == perspective());

    Frustum nan;
    nan.setupFrustum(std::numeric_limits<float>::quiet_NaN(), 1, 1, 2);
    nan.transform(Mat4());
    // A NaN field of view gives NaN planes, and NaN never equals itself, so a comparison of raw
    // bytes would wrongly report equality here.
    EXPECT_FALSE(nan == nan);
}

TEST(Frustum, CornerPointsAndBoundingSphere)
{
    Frustum f;
    f.setupOrtho(4, 2, 1, 9);
    Mat4 m;
    m.setPosition(Vec3(10, 20, 30));
    f.transform(m);
    f.calculatePoints();
    // The index works as three bits: 4 picks the far face, 2 negative x and 1 negative y. Point 5
    // = 4 + 1 is therefore (2, -1, 9).
    const Vec3 expected[8] = {{2, 1, 1},  {2, -1, 1},  {-2, 1, 1},  {-2, -1, 1},
                              {2, 1, 9},  {2, -1, 9},  {-2, 1, 9},  {-2, -1, 9}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(vecNear(f.getViewPoint(i), expected[i])) << i;
        EXPECT_TRUE(vecNear(f.getPoint(i), expected[i] + Vec3(10, 20, 30))) << i;
    }
    Vec3 centre;
    float radius = 0;
    f.calculateBoundingSphere(centre, radius);
    // The corners run from z = 1 to 9, so the centre is at 5, or 35 after the move. The half
    // extents 2, 1 and 4 give a radius of sqrt(21), about 4.58.
    EXPECT_TRUE(vecNear(centre, Vec3(10, 20, 35)));
    EXPECT_FLOAT_EQ(radius, std::sqrt(4.0f + 1.0f + 16.0f));

    // Perspective side extent at distance z is z * sin(h).
    Frustum p = perspective();
    p.calculatePoints();
    const float h = (1.0471976f / 2) / 0.75f;
    // Point 4 is on the far face. With h at 40 degrees its x is about 642.9, where the tangent
    // would give about 839; y is 1000.1 * 0.5 = 500.05.
    EXPECT_NEAR(std::fabs(p.getViewPoint(4).x), 1000.1f * std::sin(h), 1e-2f);
    EXPECT_NEAR(std::fabs(p.getViewPoint(4).y), 1000.1f * std::sin(1.0471976f / 2), 1e-2f);
}
