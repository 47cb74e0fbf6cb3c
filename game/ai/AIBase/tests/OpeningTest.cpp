#include <gtest/gtest.h>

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
