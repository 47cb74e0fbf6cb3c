#pragma once
// Box geometry of the movement statements and the interpreter's entries:
// whether a point lies in a box, where a ray from a point in a box leaves
// it, and the passage between two overlapping boxes. Boxes are given by
// their minimum and maximum corners, bounds included.
//
// The AI core's plane geometry has functions of the same names and
// argument types; callers name these ones with their namespace.

#include "core/math/Vec.h"
#include "game/ai/AIBase/geometry/Pos2.h"

namespace vorn::qz::ai {

bool isInBox(const mox2::Pos2& point, const mox2::Pos2& boxMin, const mox2::Pos2& boxMax);

// Where the ray from point along direction leaves the box; false for a
// point outside or a zero direction. A box of zero width or height gives
// the point itself.
bool getIntersection(const mox2::Pos2& boxMin, const mox2::Pos2& boxMax, const mox2::Vec2& direction,
                     const mox2::Pos2& point, mox2::Pos2& result);

// The overlap of boxes A and B as the rectangle [first, second]; where one
// box's span lies strictly inside the other's on an axis, the segment along
// one box edge through the overlap. False when they do not overlap (the
// outputs then mean nothing).
bool getBoxIntersections(mox2::Pos2& aMin, mox2::Pos2& aMax, mox2::Pos2& bMin, mox2::Pos2& bMax,
                         mox2::Pos2& first, mox2::Pos2& second);

} // namespace vorn::qz::ai
