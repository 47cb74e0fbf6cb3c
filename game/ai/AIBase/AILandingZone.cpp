/*
 * Orders a landing zone's corners once at construction, so that the inside test needs just one
 * range check per axis.
 */
#include "game/ai/AIBase/AILandingZone.h"

#include <utility>

namespace vorn::qz::ai {

AILandingZone::AILandingZone(const std::string& name, int id, const mox2::Pos2& a, const mox2::Pos2& b,
                             LandingZoneDirection beach)
    : m_minCorner(a), m_maxCorner(b), m_beachDirection(beach), m_name(name), m_id(id)
{
    // Each axis is swapped on its own: corners (5, 2) and (1, 8) become (1, 2) and (5, 8).
    if (m_minCorner.x > m_maxCorner.x)
        std::swap(m_minCorner.x, m_maxCorner.x);
    if (m_minCorner.y > m_maxCorner.y)
        std::swap(m_minCorner.y, m_maxCorner.y);
}

bool AILandingZone::isInZone(const mox2::Pos2& p) const
{
    return m_minCorner.x <= p.x && p.x <= m_maxCorner.x && m_minCorner.y <= p.y && p.y <= m_maxCorner.y;
}

bool AILandingZone::isInZone(const mox2::Vec3& v) const
{
    return isInZone(mox2::Pos2(v.x, v.z));
}

} // namespace vorn::qz::ai
