#include <gtest/gtest.h>

#include <list>
#include <utility>
#include <vector>

#include "game/ai/AIBase/geometry/Opening.h"

namespace {

using vorn::mox2::Vec2;
using vorn::qz::ai::Opening;

TEST(Opening, PassesOnlyBetweenBoundsOnOppositeSidesOfTheLine)
{
    // Direction +x from the origin; its left normal is +y.
    struct Case {
        Vec2 a, b, to;
        bool inside;
        Vec2 out;
    } const cases[] = {
        {Vec2(5, 1), Vec2(5, -1), Vec2(10, 0), true, Vec2(10, 0)},   // A left, B right
        {Vec2(5, -1), Vec2(5, 1), Vec2(10, 0), true, Vec2(10, 0)},   // A right, B left
        {Vec2(5, 0), Vec2(5, -1), Vec2(10, 0), true, Vec2(10, 0)},   // A on the line counts as left
        {Vec2(5, -1), Vec2(5, 0), Vec2(10, 0), false, Vec2(5, -1)},  // B on the line: not right of it
        {Vec2(5, 1), Vec2(5, 2), Vec2(10, 0), false, Vec2(5, 1)},    // both left: the lower bound
        {Vec2(5, -1), Vec2(5, -3), Vec2(10, 0), false, Vec2(5, -3)}, // both right: the further right
        {Vec2(5, 1), Vec2(5, 1), Vec2(10, 0), false, Vec2(5, 1)},    // a tie keeps A
        {Vec2(5, 1), Vec2(5, -1), Vec2(0, 0), false, Vec2(5, 1)},    // no direction
    };
    for (const Case& c : cases) {
        Opening opening;
        opening.m_a = c.a;
        opening.m_b = c.b;
        Vec2 out(99, 99);
        EXPECT_EQ(opening.isInside(Vec2(0, 0), c.to, out), c.inside) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        EXPECT_EQ(out.x, c.out.x);
        EXPECT_EQ(out.y, c.out.y);
    }
}

} // namespace

namespace {

using vorn::mox2::PlanePolygon;
using vorn::mox2::Vec3;

using Points = std::vector<std::pair<float, float>>;

Points points(const std::list<Vec2>& list)
{
    Points out;
    for (const Vec2& v : list)
        out.emplace_back(v.x, v.y);
    return out;
}

Opening opening(const Vec2& a, const Vec2& b, const Vec3& position)
{
    Opening o;
    o.m_a = a;
    o.m_b = b;
    o.m_position = position;
    return o;
}

// Looking from the origin up the ground plane's z axis: the first opening
// does not let the view through, but the line along its bound crosses the
// square, so the walk steps to its position (2, 0); from there the second
// opening lets the view through, which it does not from the origin.
class OpeningWalk : public ::testing::Test {
protected:
    Opening first = opening(Vec2(0.1f, 3.0f), Vec2(0.05f, 1.0f), Vec3(2, 0, 0));
    Opening second = opening(Vec2(1.0f, -6.0f), Vec2(1.0f, 0.0f), Vec3(20, 0, 20));
    std::list<Opening*> all{&first, &second};
    PlanePolygon square{std::list<Vec2>{Vec2(0, 0), Vec2(4, 0), Vec2(4, 4), Vec2(0, 4)}};
    std::list<const Opening*> visited;
    const Opening* target = nullptr;
    const Vec2 from{0, 0};
    const Vec2 to{0, 10};
};

TEST_F(OpeningWalk, StepsThroughAnOpeningWhoseBoundMeetsThePolygon)
{
    Vec2 out;
    ASSERT_FALSE(second.isInside(from, to, out));
    EXPECT_TRUE(Opening::spot(from, to, visited, all, square, target));
    EXPECT_EQ(target, &second);
    EXPECT_EQ(visited, (std::list<const Opening*>{&first})); // the way taken

    // An opening that lets the view through at once ends the search there.
    visited.clear();
    target = nullptr;
    std::list<Opening*> direct{&second, &first};
    EXPECT_TRUE(Opening::spot(Vec2(2, 0), to, visited, direct, square, target));
    EXPECT_EQ(target, &second);
    EXPECT_TRUE(visited.empty());
}

TEST_F(OpeningWalk, StopsAtAnOpeningWhoseBoundMissesThePolygon)
{
    const PlanePolygon far{std::list<Vec2>{Vec2(10, 10), Vec2(14, 10), Vec2(14, 14), Vec2(10, 14)}};
    EXPECT_FALSE(Opening::spot(from, to, visited, all, far, target));
    EXPECT_EQ(target, nullptr);
    EXPECT_TRUE(visited.empty());

    // Stepped into, but nothing lets the view through from there: the step
    // is taken back and the walk ends at the second opening, whose bound
    // misses the square too.
    const Vec2 behind(0, -10);
    EXPECT_FALSE(Opening::spot(from, behind, visited, all, square, target));
    EXPECT_TRUE(visited.empty());

    // A visited opening is not tried again; without openings nothing passes.
    visited.push_back(&first);
    visited.push_back(&second);
    EXPECT_FALSE(Opening::spot(from, to, visited, all, square, target));
    visited.clear();
    EXPECT_FALSE(Opening::spot(from, to, visited, {}, square, target));
    EXPECT_EQ(target, nullptr);
}

TEST_F(OpeningWalk, SpotAllWalksForTwoDirectionsAndReturnsTheBoundsOfEachStep)
{
    const Vec2 other(-1, 10);
    auto found = Opening::spotAll(from, to, other, visited, all, square, target);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(target, &second);
    // The first opening hands back its bound A for both directions; the
    // second lets both through.
    EXPECT_EQ(points(*found), points({first.m_a, first.m_a, to, other}));

    // Only one direction passing is not enough.
    visited.clear();
    target = nullptr;
    std::list<Opening*> onlySecond{&second};
    found = Opening::spotAll(Vec2(2, 0), to, Vec2(1, 10), visited, onlySecond, square, target);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(points(*found), points({to, second.m_b}));
}

} // namespace
