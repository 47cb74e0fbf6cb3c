/*
 * Answers three questions about boxes in the plane: whether a point is inside, where a ray leaves,
 * and what two boxes share. The functions keep no state of their own and pass results through
 * reference parameters, with a bool telling whether those may be used. The first and third also
 * report a checkpoint when they are entered.
 */
#include "game/ai/AIBotActionPlan/BAPBoxFunctions.h"

#include <algorithm>

#include "game/ai/AIBase/CodeCheckpoints.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec2;

bool isInBox(const Pos2& point, const Pos2& boxMin, const Pos2& boxMax)
{
    // __LINE__ is part of what is reported, so the value changes when this call moves within the
    // file.
    checkpointPassed("AIPlanInterpreter/ControlFunctions", __LINE__);
    return boxMin.x <= point.x && point.x <= boxMax.x && boxMin.y <= point.y && point.y <= boxMax.y;
}

bool getIntersection(const Pos2& boxMin, const Pos2& boxMax, const Vec2& direction, const Pos2& point, Pos2& result)
{
    if (point.x < boxMin.x || point.x > boxMax.x || point.y < boxMin.y || point.y > boxMax.y)
        return false;
    const float w = boxMax.x - boxMin.x;
    const float h = boxMax.y - boxMin.y;
    // Both sizes are divisors below, so a flat box has to be settled before that.
    if (w == 0.0f || h == 0.0f) {
        result = point;
        return true;
    }
    const Vec2& d = direction;
    // Zero on the line through the point along d.
    auto side = [&](const Pos2& corner) { return d.y * (corner.x - point.x) - d.x * (corner.y - point.y); };
    if (d.y > 0.0f) {
        // t is the share of the width between the corner and the exit point; the length of d
        // cancels out. In a box from 0 to 10, from (5, 5) along (1, 2), side is 5, t is 5 / 20 =
        // 0.25 and the exit is (7.5, 10). Along (2, 1) t is -0.5, so the ray misses this edge and
        // the right one gives (10, 7.5).
        const float t = side(boxMax) / (d.y * w);
        if (t >= 0.0f && t <= 1.0f) {
            result = Pos2(boxMax.x - w * t, boxMax.y);
            return true;
        }
    } else if (d.y < 0.0f) {
        const float t = -side(boxMin) / (d.y * w);
        if (t >= 0.0f && t <= 1.0f) {
            result = Pos2(boxMin.x + w * t, boxMin.y);
            return true;
        }
    }
    if (d.x < 0.0f) {
        const float t = side(boxMin) / (d.x * h);
        if (t < 0.0f || t > 1.0f)
            return false;
        result = Pos2(boxMin.x, boxMin.y + h * t);
        return true;
    }
    if (d.x > 0.0f) {
        const float t = -side(boxMax) / (d.x * h);
        if (t < 0.0f || t > 1.0f)
            return false;
        result = Pos2(boxMax.x, boxMax.y - h * t);
        return true;
    }
    return false;
}

bool getBoxIntersections(Pos2& aMin, Pos2& aMax, Pos2& bMin, Pos2& bMax, Pos2& first, Pos2& second)
{
    checkpointPassed("AIPlanInterpreter/ControlFunctions", __LINE__);
    // x first; a span inside the other's ends the search with a segment.
    if (bMax.x > aMax.x) {
        if (aMax.x < bMin.x)
            return false;
        // The equality matters for a box A of zero width lying on B's left edge, which would
        // otherwise fall into the branch below.
        if (aMax.x == bMin.x || aMin.x < bMin.x) {
            first.x = bMin.x;
            second.x = aMax.x;
        } else {
            const float t = bMax.y < aMax.y ? bMax.y : bMin.y;
            first = Pos2(aMin.x, t);
            second = Pos2(aMax.x, t);
            return true;
        }
    } else if (bMax.x < aMax.x) {
        if (bMax.x < aMin.x)
            return false;
        if (bMax.x == aMin.x) {
            first.x = aMin.x;
            second.x = bMax.x;
        } else if (aMin.x < bMin.x) {
            const float t = aMax.y < bMax.y ? aMax.y : aMin.y;
            first = Pos2(bMin.x, t);
            second = Pos2(bMax.x, t);
            return true;
        } else {
            first.x = aMin.x;
            second.x = bMax.x;
        }
    } else {
        first.x = std::max(aMin.x, bMin.x);
        second.x = bMax.x;
    }
    if (bMax.y > aMax.y) {
        if (aMax.y < bMin.y)
            return false;
        if (aMax.y == bMin.y || aMin.y < bMin.y) {
            first.y = bMin.y;
            second.y = aMax.y;
        } else {
            first.y = aMin.y;
            second.y = aMax.y;
            first.x = second.x = bMax.x < aMax.x ? bMax.x : bMin.x;
        }
    } else if (bMax.y < aMax.y) {
        if (bMax.y < aMin.y)
            return false;
        if (bMax.y == aMin.y) {
            first.y = aMin.y;
            second.y = bMax.y;
        } else if (aMin.y < bMin.y) {
            first.y = bMin.y;
            second.y = bMax.y;
            // Replaces the x values found above. With A from (0, 0) to (10, 10) and B from (5, 2)
            // to (15, 8), the result is A's right edge inside B, from (10, 2) to (10, 8).
            first.x = second.x = aMax.x < bMax.x ? aMax.x : aMin.x;
        } else {
            first.y = aMin.y;
            second.y = bMax.y;
        }
    } else {
        first.y = std::max(aMin.y, bMin.y);
        second.y = bMax.y;
    }
    return true;
}

} // namespace vorn::qz::ai
