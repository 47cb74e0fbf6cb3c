#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/geometry/math/CollisionMath.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

namespace {

// Faces up (+y) under the winding rule (C - A) x (B - A).
const Vec3 A(-1, 0, -1), B(1, 0, -1), C(0, 0, 1), Up(0, 1, 0);

struct Result {
    bool hit;
    Vec3 point{9, 9, 9};
    float depth = 9, distance = 9;
};

Result test(const Vec3& start, const Vec3& end, bool doubleSided, const Vec3& n = Up)
{
    Result r;
    r.hit = checkFaceAndEdgeCollision(A, B, C, n, start, end, r.point, r.depth, r.distance, doubleSided);
    return r;
}

std::vector<float> roots(std::vector<float> coefficients)
{
    std::vector<float> out;
    Polynom(std::move(coefficients)).findRoots(out);
    return out;
}

} // namespace

TEST(CollisionMath, SegmentsHitTrianglesOnlyFromFrontToBack)
{
    Result r = test(Vec3(0, 1, 0), Vec3(0, -1, 0), false);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.point, Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(r.depth, -1.0f);
    EXPECT_FLOAT_EQ(r.distance, -1.0f);

    // Reversed: never, in either mode; the outputs stay untouched.
    for (bool doubleSided : {false, true}) {
        r = test(Vec3(0, -1, 0), Vec3(0, 1, 0), doubleSided);
        EXPECT_FALSE(r.hit);
        EXPECT_EQ(r.depth, 9.0f);
        EXPECT_EQ(r.distance, 9.0f);
    }
    // Ending on the plane.
    r = test(Vec3(0, 1, 0), Vec3(0, 0, 0), false);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.depth, 0.0f);
    EXPECT_EQ(r.distance, 0.0f);
    // Starting on the plane, no length, outside the triangle.
    EXPECT_FALSE(test(Vec3(0, 0, 0), Vec3(0, -1, 0), false).hit);
    EXPECT_FALSE(test(Vec3(0, 1, 0), Vec3(0, 1, 0), false).hit);
    EXPECT_FALSE(test(Vec3(0.9f, 1, 0.9f), Vec3(0.9f, -1, 0.9f), false).hit);
    // On the line of an edge but beyond the triangle: no hit, whichever edge.
    EXPECT_FALSE(test(Vec3(3, 1, -1), Vec3(3, -1, -1), false).hit);
    // On an edge itself: a hit.
    EXPECT_TRUE(test(Vec3(0, 1, -1), Vec3(0, -1, -1), false).hit);

    // The double-sided form only drops the sense test, which the two plane
    // distances already imply: the same hit.
    Result twice;
    twice.hit = checkFaceAndEdgeCollisionDoubleSided(A, B, C, Up, Vec3(0, 1, 0), Vec3(0, -1, 0), twice.point,
                                                     twice.depth, twice.distance);
    EXPECT_TRUE(twice.hit);
    EXPECT_EQ(twice.distance, -1.0f);
}

TEST(CollisionMath, SphereCrossingsInSegmentOrder)
{
    std::vector<float> out{42.0f};
    checkSphereAndEdgeCollision(Vec3(0, 0, 0), 1.0f, Vec3(-2, 0, 0), Vec3(2, 0, 0), out);
    EXPECT_EQ(out, (std::vector<float>{42.0f, 0.25f, 0.75f}));
    out.clear();
    checkSphereAndEdgeCollision(Vec3(0, 0, 0), 1.0f, Vec3(0, 0, 0), Vec3(2, 0, 0), out);
    EXPECT_EQ(out, (std::vector<float>{0.5f}));
    out.clear();
    checkSphereAndEdgeCollision(Vec3(0, 0, 0), 1.0f, Vec3(0, 0, 0), Vec3(0, 0, 0), out);
    EXPECT_TRUE(out.empty());
}

TEST(CollisionMath, PolynomRoots)
{
    EXPECT_EQ(roots({1, -2, 1}), (std::vector<float>{1.0f}));
    EXPECT_TRUE(roots({1, 0, 1}).empty());
    EXPECT_EQ(roots({-1, 0, 1}), (std::vector<float>{-1.0f, 1.0f}));
    EXPECT_EQ(roots({4, 2}), (std::vector<float>{-2.0f}));
    EXPECT_TRUE(roots({5}).empty());
    EXPECT_TRUE(roots({}).empty());
    EXPECT_EQ(roots({-1, 0, 1, 0}), (std::vector<float>{-1.0f, 1.0f})); // trailing zero: a quadratic

    const std::vector<float> three = roots({-6, 11, -6, 1});
    ASSERT_EQ(three.size(), 3u);
    EXPECT_NEAR(three[0], 3.0f, 1e-3f);
    EXPECT_NEAR(three[1], 2.0f, 1e-3f);
    EXPECT_NEAR(three[2], 1.0f, 1e-3f);
    const std::vector<float> one = roots({-1, 0, 0, 1});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0], 1.0f, 1e-5f);

    std::vector<float> appended{7.0f};
    Polynom(std::vector<float>{-1, 0, 1}).findRoots(appended);
    EXPECT_EQ(appended.size(), 3u);

    try {
        roots({1, 0, 0, 0, 1});
        ADD_FAILURE() << "a quartic has no root finder";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Polynom::findRoots() unhandled polynom degree");
    }
}

TEST(CollisionMath, PolynomArithmetic)
{
    EXPECT_TRUE(std::isnan(Polynom().evaluate(1.0f)));
    EXPECT_EQ(Polynom(std::vector<float>{5}).evaluate(-3.0f), 5.0f);
    EXPECT_EQ(Polynom(std::vector<float>{1, 2, 3}).evaluate(2.0f), 17.0f);
    EXPECT_EQ(Polynom(2).m_coefficients, (std::vector<float>{0, 0, 0}));

    Polynom p(std::vector<float>{1, 1});
    p *= Polynom(std::vector<float>{1, 1});
    EXPECT_EQ(p.m_coefficients, (std::vector<float>{1, 2, 1}));
    Polynom s(std::vector<float>{1});
    s += Polynom(std::vector<float>{0, 0, 3});
    EXPECT_EQ(s.m_coefficients, (std::vector<float>{1, 0, 3}));
    Polynom longer(std::vector<float>{1, 2, 3});
    longer += Polynom(std::vector<float>{1});
    EXPECT_EQ(longer.m_coefficients, (std::vector<float>{2, 2, 3}));
    EXPECT_EQ((longer * 2.0f).m_coefficients, (std::vector<float>{4, 4, 6}));

    EXPECT_EQ(componentWiseMult(Vec3(1, 2, 3), Vec3(2, 3, 4)), Vec3(2, 6, 12));
    EXPECT_EQ(componentWiseDiv(Vec3(2, 6, 12), Vec3(2, 3, 4)), Vec3(1, 2, 3));
}
