#include "core/math/PlanePolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorn::mox2;

namespace {

BoundingBox box(const Vec3& min, const Vec3& max)
{
    LocalBoundingBox local;
    local.expand(min);
    local.expand(max);
    BoundingBox b;
    b.initWithLocalBoundingBox(local);
    return b;
}

std::vector<std::pair<float, float>> points(const PlanePolygon& p)
{
    std::vector<std::pair<float, float>> out;
    for (const Vec2& v : p.getVertices())
        out.emplace_back(v.x, v.y);
    return out;
}

PlanePolygon unitSquare() { return PlanePolygon({Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}); }

} // namespace

TEST(PlanePolygon, FootprintOfBoxByFace)
{
    const BoundingBox unit = box(Vec3(0, 0, 0), Vec3(1, 1, 1));
    using P = std::vector<std::pair<float, float>>;
    EXPECT_EQ(points(PlanePolygon(&unit, Mat4())), (P{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));

    // The inverse carries the box: a translation by (5, 0, 3) moves it back.
    Mat4 moved;
    moved.setPosition(Vec3(5, 0, 3));
    EXPECT_EQ(points(PlanePolygon(&unit, moved)), (P{{-5, -3}, {-4, -3}, {-4, -2}, {-5, -2}}));

    // A quarter turn about z: local x now points down, so the x-maximum
    // face (corners 4, 5, 7, 6) is the lowest.
    Mat4 roll;
    roll.setRow(0, Vec3(0, 1, 0));
    roll.setRow(1, Vec3(-1, 0, 0));
    const PlanePolygon rolled(&unit, roll);
    ASSERT_EQ(rolled.getVertices().size(), 4u);
    const Mat4 back = [&] { Mat4 i; i.setInverse(roll); return i; }();
    const Vec3 c4 = back.transformPoint(unit.corners[4]);
    EXPECT_FLOAT_EQ(rolled.getVertices().front().x, c4.x);
    EXPECT_FLOAT_EQ(rolled.getVertices().front().y, c4.z);

    // Tilted about two axes the lowest four are no face: no outline.
    Mat4 tilt;
    // Turned so that the body diagonal stands upright: one corner lowest,
    // then its three neighbours.
    const float c1 = std::cos(0.785f), s1 = std::sin(0.785f);
    const float c2 = std::cos(0.6155f), s2 = std::sin(0.6155f);
    Mat4 a, b;
    a.setRow(1, Vec3(0, c1, s1));
    a.setRow(2, Vec3(0, -s1, c1));
    b.setRow(0, Vec3(c2, s2, 0));
    b.setRow(1, Vec3(-s2, c2, 0));
    tilt.mult(a, b);
    EXPECT_TRUE(PlanePolygon(&unit, tilt).getVertices().empty());
}

TEST(PlanePolygon, IntersectsLines)
{
    const PlanePolygon square = unitSquare();
    struct Case {
        Vec2 direction, point;
        bool hits;
    };
    const Case cases[] = {
        {Vec2(1, 0), Vec2(-3, 0.5f), true},  // through the middle
        {Vec2(0, 1), Vec2(0.5f, 7), true},   // through the middle, the other way
        {Vec2(1, 0), Vec2(-3, 2), false},    // beside it
        {Vec2(1, 1), Vec2(3, 0), false},     // diagonal past the corner
        {Vec2(1, 0), Vec2(0, 0), true},      // along an edge
        {Vec2(1, 1), Vec2(2, 1), true},      // touching the corner (1, 0)
    };
    for (const Case& c : cases)
        EXPECT_EQ(square.intersects(c.direction, c.point), c.hits) << c.point.x << "," << c.point.y;
    EXPECT_FALSE(PlanePolygon({Vec2(0, 0)}).intersects(Vec2(1, 0), Vec2(0, 0)));
    EXPECT_FALSE(PlanePolygon().intersects(Vec2(1, 0), Vec2(0, 0)));
}

TEST(PlanePolygon, TransformAndScaleCopy)
{
    const PlanePolygon square = unitSquare();
    PlanePolygon* same = square.fromTransform(Mat4());
    EXPECT_EQ(points(*same), points(square));
    delete same;

    Mat4 shift;
    shift.setPosition(Vec3(2, 9, -1));
    PlanePolygon* moved = square.fromTransform(shift);
    using P = std::vector<std::pair<float, float>>;
    EXPECT_EQ(points(*moved), (P{{2, -1}, {3, -1}, {3, 0}, {2, 0}}));
    delete moved;

    std::list<Vec2> out{Vec2(9, 9)};
    square.getScaledVertices(out, Vec2(1, 1));
    EXPECT_EQ(points(PlanePolygon(out)), points(square));
    square.getScaledVertices(out, Vec2(2, -1));
    EXPECT_EQ(points(PlanePolygon(out)), (P{{0, 0}, {2, 0}, {2, -1}, {0, -1}}));
}

TEST(PlanePolygon, OutlineAcrossDirectionAndParity)
{
    const BoundingBox unit = box(Vec3(0, 0, 0), Vec3(1, 1, 1));
    // Looking along z the extremes across are the top's x maximum and minimum.
    const PlanePolygon across(Vec3(0, 0, 1), &unit);
    ASSERT_EQ(across.getVertices().size(), 2u);
    EXPECT_FLOAT_EQ(across.getVertices().front().x, 0.0f);
    EXPECT_FLOAT_EQ(across.getVertices().back().x, 1.0f);

    // The open chain (0,0)-(1,0)-(1,1)-(0,1) against the line y = x shifted:
    // without shift the chain touches the line at both ends of one edge.
    const PlanePolygon square = unitSquare();
    EXPECT_FALSE(square.isInside(Vec2(1, 0), Vec2(0, -0.5f)));
    EXPECT_TRUE(square.isInside(Vec2(1, 0), Vec2(0, 5)));
}
