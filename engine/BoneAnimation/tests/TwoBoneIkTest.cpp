// The analytic two-bone solver: reachable handles are reached, handles out
// of reach straighten the chain towards them, and the matrices it hands the
// skeleton turn row-vector points the same way as its quaternions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/BoneAnimation/TwoBoneIk.h"

namespace {

using namespace vorn::anim::ik;

DVec3 add(const DVec3& a, const DVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
DVec3 sub(const DVec3& a, const DVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double distance(const DVec3& a, const DVec3& b)
{
    const DVec3 d = sub(a, b);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

struct Solved {
    DVec3 mid, end;
};

// Where the joints go: the middle rotation turns the lower bone about the
// middle joint, then the start rotation turns the chain about the start.
Solved solve(const DVec3& s, const DVec3& m, const DVec3& e, const DVec3& h, const DVec3& pole = {})
{
    DQuat startQ, midQ;
    solveTwoBone(s, m, e, h, pole, 0.0, startQ, midQ);
    const DVec3 lower = rotate(midQ, sub(e, m));
    Solved out;
    out.mid = add(s, rotate(startQ, sub(m, s)));
    out.end = add(s, rotate(startQ, add(sub(m, s), lower)));
    return out;
}

TEST(TwoBoneIk, ReachableHandlesAreReached)
{
    struct Case {
        DVec3 start, mid, end, handle;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}},         // straight chain, bend needed
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1.9, 0.1, 0}},     // bent chain, nearly straightened
        {{0, 0, 0}, {0, 2, 0}, {0, 2, 1}, {1, 1, 0.5}},       // unequal bones
        {{3, 1, -2}, {3, 2, -2}, {4, 2, -2}, {3.2, 1.1, -1}}, // away from the origin
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0.5}},       // folded back on itself
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {-1.5, 0.2, 0}},    // behind the start
    };
    for (const Case& c : cases) {
        const double upper = distance(c.mid, c.start), lower = distance(c.end, c.mid);
        const Solved r = solve(c.start, c.mid, c.end, c.handle);
        EXPECT_LT(distance(r.end, c.handle), 1e-4) << c.handle.x << " " << c.handle.y << " " << c.handle.z;
        EXPECT_NEAR(distance(r.mid, c.start), upper, 1e-9);
        EXPECT_NEAR(distance(r.end, r.mid), lower, 1e-9);
    }
}

TEST(TwoBoneIk, RandomChainsReachEveryHandleInRange)
{
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
    auto point = [&] { return DVec3{coordinate(random), coordinate(random), coordinate(random)}; };
    double worst = 0.0;
    int solved = 0;
    while (solved < 2000) {
        const DVec3 start = point(), mid = point(), end = point(), handle = point();
        const double upper = distance(mid, start), lower = distance(end, mid), reach = distance(handle, start);
        // Keep handles a hair inside the annulus the chain can reach.
        if (upper < 0.1 || lower < 0.1 || reach > upper + lower - 1e-6 || reach < std::fabs(upper - lower) + 1e-6)
            continue;
        const Solved r = solve(start, mid, end, handle);
        worst = std::max(worst, distance(r.end, handle));
        ++solved;
    }
    EXPECT_LT(worst, 1e-4);
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", worst);
    RecordProperty("worst_error", text);
}

TEST(TwoBoneIk, HandlesOutOfReachStraightenTheChainTowardsThem)
{
    const DVec3 start{0, 0, 0}, mid{1, 0, 0}, end{1, 1, 0};
    for (const DVec3& handle : {DVec3{0, 5, 0}, DVec3{3, 3, 3}, DVec3{-10, 0, 0}}) {
        const Solved r = solve(start, mid, end, handle);
        const double reach = distance(handle, start);
        const DVec3 along{handle.x / reach * 2, handle.y / reach * 2, handle.z / reach * 2};
        EXPECT_LT(distance(r.end, along), 1e-6) << "end on the line at full length";
        EXPECT_LT(distance(r.mid, DVec3{along.x / 2, along.y / 2, along.z / 2}), 1e-6) << "middle on the line too";
    }
    // A handle too close to the start for unequal bones: as near as they fold.
    const Solved near = solve(start, {2, 0, 0}, {2, 1, 0}, {0.1, 0, 0});
    EXPECT_NEAR(distance(near.end, start), 1.0, 1e-6);
}

TEST(TwoBoneIk, APoleChoosesTheBendSide)
{
    const DVec3 start{0, 0, 0}, mid{1, 0, 0}, end{2, 0, 0}, handle{1.5, 0, 0};
    const Solved up = solve(start, mid, end, handle, {0, 1, 0});
    const Solved down = solve(start, mid, end, handle, {0, -1, 0});
    EXPECT_LT(distance(up.end, handle), 1e-4);
    EXPECT_LT(distance(down.end, handle), 1e-4);
    EXPECT_GT(up.mid.y, 0.5);
    EXPECT_LT(down.mid.y, -0.5);
}

TEST(TwoBoneIk, RowMatricesTurnPointsLikeTheQuaternion)
{
    const double half = std::sqrt(0.5);
    const DQuat quarterZ{0, 0, half, half};
    const vorn::mox2::Mat4 m = toRowMatrix(quarterZ);
    const vorn::mox2::Vec3 p = m.transformPoint(vorn::mox2::Vec3(1, 0, 0));
    const DVec3 q = rotate(quarterZ, DVec3{1, 0, 0});
    EXPECT_NEAR(p.x, q.x, 1e-6);
    EXPECT_NEAR(p.y, q.y, 1e-6);
    EXPECT_NEAR(p.y, 1.0, 1e-6);
    EXPECT_EQ(m.m[3][3], 1.0f);
    EXPECT_EQ(m.getPosition().x, 0.0f);
}

} // namespace
