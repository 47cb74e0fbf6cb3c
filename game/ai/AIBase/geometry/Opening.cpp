#include "game/ai/AIBase/geometry/Opening.h"

namespace vorn::qz::ai {

bool Opening::isInside(const mox2::Vec2& from, const mox2::Vec2& to, mox2::Vec2& out) const
{
    const mox2::Vec2 d(to.x - from.x, to.y - from.y);
    mox2::Vec2 n(-d.y, d.x);
    n.normalize();
    const float a = n.dot(m_a);
    const float b = n.dot(m_b);
    if ((a >= 0.0f && b < 0.0f) || (a < 0.0f && b > 0.0f)) {
        out = to;
        return true;
    }
    out = a <= b ? m_a : m_b;
    return false;
}

} // namespace vorn::qz::ai
