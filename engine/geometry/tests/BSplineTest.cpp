// B-splines: shapes from control vertices and edit points, the arc-length
// table both ways, looping and clamping, and the coherent search.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/geometry/math/BSpline.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

// Compares by component, so the tolerance bounds each axis and not the distance between the
// points.
void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// An open spline has as many segments as control vertices minus the degree: here 4 - 3 = 1, and in
// the next test 9 - 3 = 6. With one segment the whole curve can be checked against the closed
// Bezier formula.
TEST(BSpline, FourControlVerticesOfDegreeThreeMakeOneBezierSegment)
{
    const std::vector<Vec3> cv = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}};
    BSpline spline;
    ASSERT_TRUE(spline.constructFromCV(3, cv, 10, false));
    EXPECT_EQ(spline.getSegmentCount(), 1);
    EXPECT_EQ(spline.getDegree(), 3);
    expectNear(spline.evaluateUniform(0), cv[0]);
    expectNear(spline.evaluateUniform(1), cv[3]);
    for (float t : {0.25f, 0.5f, 0.8f}) {
        const float u = 1 - t;
        // The Bernstein weights sum to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, which gives
        // the point (2, 1.5, 0.625).
        const Vec3 bezier = cv[0] * (u * u * u) + cv[1] * (3 * t * u * u) + cv[2] * (3 * t * t * u) + cv[3] * (t * t * t);
        expectNear(spline.evaluateUniform(t), bezier);
    }
    // The end tangent of a clamped cubic points along the last control leg.
    expectNear(spline.tangentUniform(1), (cv[3] - cv[2]) * 3.0f);
}

TEST(BSpline, InteriorSegmentsJoinAndTheLastOnesMirrorTheFirst)
{
    // A control polygon symmetric about its middle gives a symmetric curve.
    std::vector<Vec3> cv;
    for (int i = 0; i < 9; ++i)
        cv.emplace_back(static_cast<float>(i), static_cast<float>((i % 3) * (8 - i)), 0.0f);
    // Raises both vertices of a mirrored pair to the higher y, giving 0, 7, 12, 6, 4, 6, 12, 7, 0.
    // The second half of the loop meets pairs that are already equal and changes nothing.
    for (int i = 0; i < 9; ++i)
        cv[8 - i].y = cv[i].y = std::max(cv[i].y, cv[8 - i].y);
    BSpline spline;
    ASSERT_TRUE(spline.constructFromCV(3, cv, 4, false));
    const int count = spline.getSegmentCount();
    ASSERT_EQ(count, 6);
    // Parameters u and 6 - u are mirror images. Since x runs from 0 to 8 along the polygon, their
    // x values add up to 8 while their y values match.
    for (float u : {0.3f, 1.0f, 1.7f, 2.5f, 2.9f}) {
        const Vec3 a = spline.evaluateUniform(u);
        const Vec3 b = spline.evaluateUniform(static_cast<float>(count) - u);
        EXPECT_NEAR(a.x + b.x, 8.0f, 1e-4f) << u;
        EXPECT_NEAR(a.y, b.y, 1e-4f) << u;
    }
    // The two points lie 2e-4 of parameter apart, so even a continuous curve moves a little
    // between them; hence the wider tolerance.
    for (int join = 1; join < count; ++join)
        expectNear(spline.evaluateUniform(join - 1e-4f), spline.evaluateUniform(join + 1e-4f), 1e-2f);
}

TEST(BSpline, PolylineLengthsBothWays)
{
    BSpline spline;
    ASSERT_TRUE(spline.constructFromEP(1, {{0, 0, 0}, {10, 0, 0}}, 10, false));
    EXPECT_NEAR(spline.getMaxParameter(), 10.0f, 1e-4f);
    EXPECT_NEAR(spline.getNonUniform(0.5f), 5.0f, 1e-4f);
    EXPECT_NEAR(spline.getUniform(5.0f, nullptr), 0.5f, 1e-5f);
    expectNear(spline.evaluate(2.5f, nullptr), Vec3(2.5f, 0, 0));

    BSpline three;
    // Three edit points make two segments, and the curve passes through the points at whole
    // uniform parameters: the middle one at 1, the last at 2.
    ASSERT_TRUE(three.constructFromEP(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 8, false));
    EXPECT_EQ(three.getSegment(2.0f), 1);
    expectNear(three.evaluateUniform(2.0f), Vec3(2, 0, 0));
    expectNear(three.evaluateUniform(1.0f), Vec3(1, 1, 0));

    EXPECT_FALSE(spline.constructFromEP(2, {{0, 0, 0}, {1, 0, 0}}, 10, false));
    // The refused call also discards the curve built before it, which had one segment.
    EXPECT_EQ(spline.getSegmentCount(), 0);
    EXPECT_FALSE(spline.constructFromEP(1, {{0, 0, 0}}, 10, false));
    EXPECT_FALSE(spline.constructFromCV(3, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 10, false));
    EXPECT_FALSE(spline.constructFromEP(1, {{0, 0, 0}, {1, 0, 0}}, 0, false));
    // An empty spline answers the origin.
    expectNear(spline.evaluate(3.0f, nullptr), Vec3(0, 0, 0));
}

TEST(BSpline, OpenSplinesClampLoopedOnesWrap)
{
    const std::vector<Vec3> line = {{0, 0, 0}, {10, 0, 0}};
    BSpline open;
    ASSERT_TRUE(open.constructFromEP(1, line, 10, false));
    for (float p : {-5.0f, -1e30f})
        expectNear(open.evaluate(p, nullptr), Vec3(0, 0, 0));
    for (float p : {11.0f, 1e30f, INFINITY})
        expectNear(open.evaluate(p, nullptr), Vec3(10, 0, 0));
    // NaN compares false with both limits, so an ordinary clamp would let it through; the answer
    // has to be the start.
    EXPECT_EQ(open.getUniform(NAN, nullptr), 0.0f);
    expectNear(open.evaluateUniform(7.0f), Vec3(10, 0, 0));

    BSpline looped;
    ASSERT_TRUE(looped.constructFromEP(1, line, 10, true));
    const float length = looped.getMaxParameter();
    EXPECT_NEAR(looped.getValidParameter(-1.0f), length - 1.0f, 1e-4f);
    EXPECT_NEAR(looped.getValidParameter(length + 1.0f), 1.0f, 1e-4f);
    // The uniform period of this loop is 1, so -0.25 becomes 0.75. Lengths wrap by the loop's
    // total length instead.
    EXPECT_NEAR(looped.getValidUniformParameter(-0.25f), 0.75f, 1e-6f);
    // Adding the length repeatedly would never end here, because a float of this size does not
    // change when so little is added. Only a finite result is asked for, as the remainder carries
    // no useful precision.
    EXPECT_TRUE(std::isfinite(looped.getValidParameter(-1e30f)));
    // An infinite parameter has no place on the loop: its start.
    for (float p : {INFINITY, -INFINITY}) {
        EXPECT_EQ(looped.getValidParameter(p), 0.0f) << p;
        EXPECT_EQ(looped.getValidUniformParameter(p), 0.0f) << p;
        EXPECT_EQ(looped.getLengthSample(p), 0) << p;
        expectNear(looped.evaluate(p, nullptr), Vec3(0, 0, 0));
    }

    // A loop of no length is a point, whatever the parameter.
    BSpline point;
    // With a length of zero there is nothing to wrap by, and a remainder or division by it would
    // give NaN.
    ASSERT_TRUE(point.constructFromEP(3, {{2, 3, 4}, {2, 3, 4}, {2, 3, 4}}, 5, true));
    EXPECT_EQ(point.getMaxParameter(), 0.0f);
    for (float p : {-3.0f, 0.0f, 7.0f})
        expectNear(point.evaluate(p, nullptr), Vec3(2, 3, 4));
}

TEST(BSpline, CoherentSearchAgreesWithTheFullSearch)
{
    std::vector<Vec3> cv;
    // A helix of radius 20 whose eleven steps of 0.6 radians turn slightly more than once, so the
    // segments bend in all three axes.
    for (int i = 0; i < 12; ++i)
        cv.emplace_back(std::cos(i * 0.6f) * 20.0f, static_cast<float>(i), std::sin(i * 0.6f) * 20.0f);
    for (bool looped : {false, true}) {
        BSpline spline;
        ASSERT_TRUE(spline.constructFromCV(3, cv, 10, looped));
        // The caller owns the coherence object and deletes it, here through the unique_ptr.
        std::unique_ptr<SplineCoherence> c(spline.createCoherence());
        spline.resetCoherence(c.get(), true);
        EXPECT_EQ(spline.getCoherence(c.get()), 0.0f);
        const float max = spline.getMaxParameter();
        // The positions rise in small steps while the same coherence object is kept, so each
        // search starts from the place the last one left. The full search holds no such state and
        // serves as the reference.
        for (float p = 0.0f; p <= max; p += max / 137.0f) {
            const float expected = spline.getUniformFullBinarySearch(p);
            EXPECT_NEAR(spline.getUniform(p, c.get()), expected, 1e-4f) << p;
            spline.moveCoherence(c.get(), p);
            EXPECT_NEAR(spline.getCoherenceUniform(c.get()), expected, 1e-4f);
            EXPECT_NEAR(spline.getCoherence(c.get()), p, 1e-6f);
        }
        // A jump back near the start, and uniform moves.
        EXPECT_NEAR(spline.getUniform(0.5f, c.get()), spline.getUniformFullBinarySearch(0.5f), 1e-4f);
        spline.moveCoherenceUniform(c.get(), 2.5f);
        EXPECT_NEAR(spline.getCoherence(c.get()), spline.getNonUniform(2.5f), 1e-5f);
        // False places the coherence at the end, where the uniform parameter equals the segment
        // count; true placed it at the start.
        spline.resetCoherence(c.get(), false);
        EXPECT_EQ(spline.getCoherenceUniform(c.get()), static_cast<float>(spline.getSegmentCount()));

        BSpline copy;
        copy = spline;
        expectNear(copy.evaluate(max / 3.0f, nullptr), spline.evaluate(max / 3.0f, nullptr));
    }
}

} // namespace
