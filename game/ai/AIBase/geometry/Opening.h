#pragma once
// A gap between two bounds that a line of sight may pass through, on the
// ground plane (x is world X, y is world Z). Nothing in the server makes
// openings yet; the type is here for the cover reasoning that may.

#include <cstdint>

#include "core/math/Vec.h"

namespace vorn::qz::ai {

class Opening {
public:
    // Whether the direction from -> to passes between the bounds, measured
    // along the direction's left normal n: A on or left of the line and B
    // right of it, or A right and B left. Then out is to; otherwise out is
    // A when n.A <= n.B, else B. A zero direction passes nothing.
    bool isInside(const mox2::Vec2& from, const mox2::Vec2& to, mox2::Vec2& out) const;

    std::int32_t m_word = 0;
    mox2::Vec2 m_a;
    mox2::Vec2 m_b;
    mox2::Vec3 m_position;
};

} // namespace vorn::qz::ai
