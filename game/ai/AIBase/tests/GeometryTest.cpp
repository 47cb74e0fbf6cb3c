// Values worked out by hand from the definitions of the functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "PathfindingStub.h"

namespace {

using namespace vorn::mox2;
using vorn::qz::ai::MapPos;

void expectPos(const Pos2& p, float x, float y)
{
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

TEST(AIGeometryTest, ConversionsKeepTheNamedAxesAndZeroTheThird)
{
    const Vec3 v(1, 2, 3);
    Pos2 p;
    Vec2 d;
    Vec3 out(9, 9, 9);
    pos3ToPos2XY(v, p);
    expectPos(p, 1, 2);
    vec3ToVec2XZ(v, d);
    EXPECT_EQ(d.x, 1);
    EXPECT_EQ(d.y, 3);
    pos3ToPos2YZ(v, p);
    expectPos(p, 2, 3);
    pos2ToPos3XZ(Pos2(4, 5), out);
    EXPECT_TRUE(out == Vec3(4, 0, 5));
    vec2ToVec3YZ(Vec2(4, 5), out);
    EXPECT_TRUE(out == Vec3(0, 4, 5));
    pos2ToPos3XY(Pos2(4, 5), out);
    EXPECT_TRUE(out == Vec3(4, 5, 0));
}

TEST(AIGeometryTest, MapPositionsTruncateTowardsZero)
{
    MapPos m{7, 7, 7};
    pos2ToMapPosXZ(Pos2(3.9f, -3.9f), m);
    EXPECT_EQ(m.x, 3);
    EXPECT_EQ(m.y, 0);
    EXPECT_EQ(m.z, -3);
    vec2ToMapPosXZ(Vec2(-2.7f, 0.5f), m);
    EXPECT_EQ(m.x, -2);
    EXPECT_EQ(m.z, 0);
    // Positions no int holds saturate instead of overflowing; NaN gives 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    pos2ToMapPosXZ(Pos2(1e30f, -1e30f), m);
    EXPECT_EQ(m.x, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(m.z, std::numeric_limits<std::int32_t>::min());
    vec2ToMapPosXZ(Vec2(nan, -inf), m);
    EXPECT_EQ(m.x, 0);
    EXPECT_EQ(m.z, std::numeric_limits<std::int32_t>::min());
    const MapPos far = MapPos::fromWorld(3.4e38f, nan, -3.4e38f);
    EXPECT_EQ(far.x, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(far.y, 0);
    EXPECT_EQ(far.z, std::numeric_limits<std::int32_t>::min());
    Pos2 p;
    mapPosToPos2XZ(MapPos{5, 1, -6}, p);
    expectPos(p, 5, -6);
    MapPos f{1, 2, 3};
    EXPECT_EQ(flipMapPosXZ(f).x, 3);
    EXPECT_EQ(f.z, 1);
}

TEST(AIGeometryTest, NormalsSumsAndPlaneMeasures)
{
    Vec2 n;
    getNormal(Vec2(1, 0), n);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, -1);
    getVec2NormalFromVec3XZ(Vec3(1, 9, 2), n);
    EXPECT_EQ(n.x, 2);
    EXPECT_EQ(n.y, -1);

    Vec2 b(1, 1);
    addVec3ToVec2XZ(Vec3(2, 50, 3), b);
    EXPECT_EQ(b.x, 3);
    EXPECT_EQ(b.y, 4);
    Vec3 c(1, 7, 1);
    subVec2ToVec3XZ(Vec2(2, 3), c);
    EXPECT_TRUE(c == Vec3(-1, 7, -2));
    Vec3 f(1, 2, 3);
    EXPECT_TRUE(flipVec3XZ(f) == Vec3(3, 2, 1));

    const Vec3 a(1, 2, 3), z(4, 6, 15);
    EXPECT_FLOAT_EQ(distXZSqr(a, z), 9 + 144);
    EXPECT_FLOAT_EQ(distXY(a, z), 5);
    EXPECT_FLOAT_EQ(distYZSqr(a, z), 16 + 144);
    EXPECT_FLOAT_EQ(magnitudeXZ(Vec3(3, 100, 4)), 5);
    EXPECT_FLOAT_EQ(magnitudeYZSqr(Vec3(100, 1, 2)), 5);
}

TEST(AIGeometryTest, RotationsDropTheThirdAxisAndClampTheAngle)
{
    Vec3 out(5, 5, 5);
    rotateXZ(Vec3(1, 7, 0), out, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(out.x, 0, 1e-6);
    EXPECT_EQ(out.y, 0);
    EXPECT_NEAR(out.z, 1, 1e-6);

    rotateXY(Vec3(1, 0, 9), out, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(out.x, 0, 1e-6);
    EXPECT_NEAR(out.y, 1, 1e-6);
    EXPECT_EQ(out.z, 0);

    rotateYZ(Vec3(9, 1, 0), out, static_cast<float>(M_PI));
    EXPECT_EQ(out.x, 0);
    EXPECT_NEAR(out.y, -1, 1e-6);

    // 5000 radians is taken as 1000.
    Vec3 clamped, limit;
    rotateXZ(Vec3(1, 0, 0), clamped, 5000.0f);
    rotateXZ(Vec3(1, 0, 0), limit, 1000.0f);
    EXPECT_EQ(clamped.x, limit.x);
    EXPECT_EQ(clamped.z, limit.z);
    EXPECT_FLOAT_EQ(limit.x, std::cos(1000.0f));
    rotateXZ(Vec3(1, 0, 0), clamped, -5000.0f);
    EXPECT_FLOAT_EQ(clamped.z, std::sin(-1000.0f));
}

TEST(AIGeometryTest, BoxTestsCountBordersInside)
{
    struct Case {
        Vec2 p;
        bool corner;
        bool centre;
    };
    // Box (0, 0)-(10, 10), given by corners and by min (0, 0) and centre (5, 5).
    const Case cases[] = {
        {{5, 5}, true, true},       {{0, 0}, true, true},       {{10, 10}, true, true},
        {{10, 3}, true, true},      {{10.5f, 0}, false, false}, {{-0.1f, 5}, false, false},
        {{5, 10.01f}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(insideCornerBox(c.p, Vec2(0, 0), Vec2(10, 10)), c.corner) << c.p.x << "," << c.p.y;
        EXPECT_EQ(insideCentreBox(c.p, Vec2(0, 0), Vec2(5, 5)), c.centre) << c.p.x << "," << c.p.y;
    }
    Vec2 max;
    EXPECT_EQ(&getBoxMaxCorner(Vec2(1, 2), Vec2(3, 5), max), &max);
    EXPECT_EQ(max.x, 5);
    EXPECT_EQ(max.y, 8);
    Vec2 centre;
    getBoxCentre(Vec2(1, 2), centre, Vec2(5, 8));
    EXPECT_EQ(centre.x, 3);
    EXPECT_EQ(centre.y, 5);
}

TEST(AIGeometryTest, IntersectionLeavesTheBoxOnTheSideTheDirectionPointsTo)
{
    struct Case {
        Pos2 c2;
        Vec2 dir;
        Pos2 q;
        Pos2 want;
    };
    const Pos2 untouched(-99, -99);
    const Case cases[] = {
        {{10, 10}, {0, 1}, {5, 5}, {5, 10}},
        {{10, 10}, {-1, 0}, {5, 5}, {0, 5}},
        {{10, 10}, {1, 0}, {5, 5}, {10, 5}},
        {{10, 10}, {0, -1}, {5, 5}, {5, 0}},
        {{10, 10}, {1, 1}, {5, 5}, {10, 10}},
        // A flat box gives q.
        {{10, 0}, {0, 1}, {5, 5}, {5, 5}},
        {{0, 10}, {1, 0}, {5, 5}, {5, 5}},
        // Steep to the right from the left edge: the top edge is crossed.
        {{10, 10}, {1, 4}, {0, 2}, {2, 10}},
        // The line misses the box: out is left as it was.
        {{10, 10}, {1, 0}, {5, 20}, untouched},
        // No direction: nothing crossed.
        {{10, 10}, {0, 0}, {5, 5}, untouched},
    };
    for (const Case& c : cases) {
        Pos2 out = untouched;
        getIntersection(Pos2(0, 0), c.c2, c.dir, c.q, out);
        expectPos(out, c.want.x, c.want.y);
    }
}

TEST(AIGeometryTest, BoxIntersectionsFollowTheAxisCases)
{
    struct Case {
        Pos2 aMin, aMax, bMin, bMax;
        bool result;
        Pos2 out1, out2;
    };
    const Pos2 u(-9, -9);
    const Case cases[] = {
        // Overlap on both axes.
        {{0, 0}, {2, 2}, {1, 1}, {3, 3}, true, {1, 1}, {2, 2}},
        // A's x range inside B's: a segment at B's minimum y.
        {{0, 0}, {2, 2}, {-1, 1}, {3, 3}, true, {0, 1}, {2, 1}},
        // ... at B's maximum y when A reaches above B.
        {{0, 0}, {2, 5}, {-1, 1}, {3, 3}, true, {0, 3}, {2, 3}},
        // Containment on x answers true although y does not overlap.
        {{0, 0}, {2, 2}, {-1, 10}, {3, 12}, true, {0, 10}, {2, 10}},
        // B strictly inside A on x: a segment at A's minimum y.
        {{0, 0}, {4, 4}, {1, 1}, {2, 3}, true, {1, 0}, {2, 0}},
        // ... at A's maximum y when B reaches above A.
        {{0, 0}, {4, 4}, {1, 1}, {2, 6}, true, {1, 4}, {2, 4}},
        // Apart on x: nothing written.
        {{0, 0}, {1, 1}, {2, 0}, {3, 1}, false, u, u},
        {{2, 0}, {3, 1}, {0, 0}, {1, 1}, false, u, u},
        // Touching on x: the shared border; then y overlaps.
        {{0, 0}, {1, 1}, {1, 0}, {3, 2}, true, {1, 0}, {1, 1}},
        {{1, 0}, {3, 2}, {0, 0}, {1, 1}, true, {1, 0}, {1, 1}},
        // Same maximum on x.
        {{0, 0}, {2, 2}, {1, -1}, {2, 1}, true, {1, 0}, {2, 1}},
        // B reaches out of A on the low side of x.
        {{1, 0}, {4, 2}, {0, 1}, {2, 3}, true, {1, 1}, {2, 2}},
        // Apart on y after x overlapped: x is written all the same.
        {{0, 0}, {2, 2}, {1, 5}, {3, 6}, false, {1, u.y}, {2, u.y}},
    };
    for (const Case& c : cases) {
        Pos2 out1 = u, out2 = u;
        EXPECT_EQ(getBoxIntersections(c.aMin, c.aMax, c.bMin, c.bMax, out1, out2), c.result)
            << c.aMin.x << "," << c.aMin.y << " " << c.bMin.x << "," << c.bMin.y;
        expectPos(out1, c.out1.x, c.out1.y);
        expectPos(out2, c.out2.x, c.out2.y);
    }
}

TEST(AIGeometryTest, LineIntersectionsOfAxisParallelSegments)
{
    Pos2 out1(-1, -1), out2(-1, -1);
    bool two = true;
    // Crossing: horizontal (axis 0) and vertical (axis 1).
    EXPECT_TRUE(getLineIntersections(Pos2(0, 5), Pos2(10, 5), Pos2(3, 0), Pos2(3, 8), out1, out2, two, 0, 1));
    expectPos(out1, 3, 5);
    EXPECT_FALSE(two);
    // The end points count.
    EXPECT_TRUE(getLineIntersections(Pos2(0, 8), Pos2(10, 8), Pos2(10, 0), Pos2(10, 8), out1, out2, two, 0, 1));
    expectPos(out1, 10, 8);
    // Missing each other.
    out1 = Pos2(-1, -1);
    EXPECT_FALSE(getLineIntersections(Pos2(0, 9), Pos2(10, 9), Pos2(3, 0), Pos2(3, 8), out1, out2, two, 0, 1));
    expectPos(out1, -1, -1);

    // Overlapping on one axis: the overlap.
    EXPECT_TRUE(getLineIntersections(Pos2(0, 5), Pos2(10, 5), Pos2(4, 5), Pos2(12, 5), out1, out2, two, 0, 0));
    expectPos(out1, 4, 5);
    expectPos(out2, 10, 5);
    EXPECT_TRUE(two);
    EXPECT_TRUE(getLineIntersections(Pos2(2, 5), Pos2(10, 5), Pos2(0, 7), Pos2(6, 7), out1, out2, two, 0, 0));
    expectPos(out1, 2, 5);
    expectPos(out2, 6, 7);
    // B touching A's start only is no overlap; B ending at A's end is.
    EXPECT_FALSE(getLineIntersections(Pos2(2, 5), Pos2(10, 5), Pos2(0, 5), Pos2(2, 5), out1, out2, two, 0, 0));
    EXPECT_TRUE(getLineIntersections(Pos2(2, 5), Pos2(10, 5), Pos2(10, 5), Pos2(12, 5), out1, out2, two, 0, 0));
    // B not parallel to its axis.
    EXPECT_FALSE(getLineIntersections(Pos2(0, 0), Pos2(0, 10), Pos2(1, 2), Pos2(0, 8), out1, out2, two, 1, 1));
}

TEST(AIGeometryTest, LineIntersectMeetsTheLineThroughTheOrigin)
{
    Pos2 out;
    // y = 2x met from (1, 0) going up.
    lineIntersect(Vec2(1, 2), Vec2(0, 1), Pos2(1, 0), out);
    expectPos(out, 1, 2);
    // y = x met from (4, 0) going left.
    lineIntersect(Vec2(1, 1), Vec2(-1, 0), Pos2(4, 2), out);
    expectPos(out, 2, 2);
}

class RecordingPaths : public vorn::qz::ai::test::PathfindingStub {
public:
    using PathfindingStub::isValidPosition;
    using PathfindingStub::trace;
    bool trace(int vehicle, const Pos2& start, const Pos2& end, Pos2* reached) override
    {
        lastVehicle = vehicle;
        lastStart = start;
        lastEnd = end;
        *reached = Pos2(end.x * 0.5f, end.y * 0.5f);
        return answer;
    }
    bool isValidPosition(int, const Vec2&) override { return true; }

    int lastVehicle = -1;
    Pos2 lastStart, lastEnd;
    bool answer = true;
};

TEST(AIGeometryTest, TracePointOnCircleTracesTowardsTheTurnedPoint)
{
    using vorn::qz::ai::TraceUtils;
    Pos2 reached(7, 7);
    ASSERT_EQ(vorn::qz::ai::IAIPathfinding::instance, nullptr);
    // Without path finding: false, reached untouched.
    EXPECT_FALSE(TraceUtils::tracePointOnCircle(Vec2(1, 0), Vec2(0, 0), Vec2(0, 0), 2, 0.0f, 5.0f, reached));
    expectPos(reached, 7, 7);

    RecordingPaths paths;
    const float angle = static_cast<float>(M_PI / 2);
    EXPECT_TRUE(TraceUtils::tracePointOnCircle(Vec2(1, 0), Vec2(10, 20), Vec2(1, 2), 3, angle, 5.0f, reached));
    EXPECT_EQ(paths.lastVehicle, 3);
    expectPos(paths.lastStart, 1, 2);
    // Double sine and cosine rounded to float.
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    EXPECT_FLOAT_EQ(paths.lastEnd.x, 10 + 5 * c);
    EXPECT_FLOAT_EQ(paths.lastEnd.y, 25);
    expectPos(reached, paths.lastEnd.x * 0.5f, 12.5f);
    paths.answer = false;
    EXPECT_FALSE(TraceUtils::tracePointOnCircle(Vec2(0, 1), Vec2(0, 0), Vec2(0, 0), 0, 0.0f, 2.0f, reached));
    expectPos(paths.lastEnd, 0, 2);
}

} // namespace
