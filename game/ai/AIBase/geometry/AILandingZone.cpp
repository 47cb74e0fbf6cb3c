/*
 * Tests points against a rectangle, measures how far outside it they lie and draws random points
 * along its sides. The Vec3 forms drop the height and hand x and z to the Pos2 forms, so a Pos2's
 * y holds z here. The distance relies on getIntersection for the border crossing, and both
 * position pickers go through getRandomPosOnSide. The inside test needs the corner order that the
 * constructor sets up.
 */
#include "game/ai/AIBase/geometry/AILandingZone.h"

#include <limits>
#include <utility>

#include "core/math/Random.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"

namespace vorn::qz::ai {

AILandingZone::AILandingZone(const std::string& name, int id, const mox2::Pos2& a, const mox2::Pos2& b,
                             LandingZoneDirection beach)
    : m_minCorner(a), m_maxCorner(b), m_beachDirection(beach), m_name(name), m_id(id)
{
    // Each axis is swapped on its own, so any two opposite corners will do: (5, 1) and (2, 8)
    // become (2, 1) and (5, 8).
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

// For a zone from (0, 0) to (10, 4) and p at (5, 10), the line from the centre (5, 2) leaves the
// zone at (5, 4), so the result is 6 squared, 36.
float AILandingZone::getDistanceSqr(const mox2::Pos2& p) const
{
    if (isInZone(p))
        return 0.0f;
    const mox2::Pos2 centre((m_minCorner.x + m_maxCorner.x) / 2.0f, (m_minCorner.y + m_maxCorner.y) / 2.0f);
    mox2::Vec2 dir(p.x - centre.x, p.y - centre.y);
    dir.normalize();
    // The centre is the fallback: if getIntersection finds no crossing, the distance is measured
    // from there.
    mox2::Pos2 crossing = centre;
    mox2::getIntersection(m_minCorner, m_maxCorner, dir, centre, crossing);
    const float dx = p.x - crossing.x;
    const float dz = p.y - crossing.y;
    return dx * dx + dz * dz;
}

float AILandingZone::getDistanceSqr(const mox2::Vec3& v) const
{
    return getDistanceSqr(mox2::Pos2(v.x, v.z));
}

void AILandingZone::getRandomPosOnSide(LandingZoneDirection side, int, mox2::Pos2& out, float margin) const
{
    const float u1 = mox2::uniformFromRaw(mox2::Rand.getRaw());
    const float u2 = mox2::uniformFromRaw(mox2::Rand.getRaw());
    const float alongX = m_minCorner.x + (m_maxCorner.x - m_minCorner.x) * u1;
    const float alongZ = m_minCorner.y + (m_maxCorner.y - m_minCorner.y) * u2;
    switch (side) {
    case LZXMin:
        out.set(m_minCorner.x + margin, alongZ);
        break;
    case LZZMin:
        out.set(alongX, m_minCorner.y + margin);
        break;
    case LZXMax:
        out.set(m_maxCorner.x - margin, alongZ);
        break;
    case LZZMax:
        out.set(alongX, m_maxCorner.y - margin);
        break;
    default: {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        out.set(nan, nan);
        break;
    }
    }
}

int AILandingZone::getBeachPosition(int vehicle, mox2::Pos2& out) const
{
    getRandomPosOnSide(m_beachDirection, vehicle, out, 0.0f);
    return 1;
}

bool AILandingZone::getApproachPosition(int vehicle, mox2::Pos2& out, float margin) const
{
    constexpr int kTries = 20;
    // Two steps round the four sides give the facing one: LZZMin (1) becomes LZZMax (3), LZXMax
    // (2) becomes LZXMin (0). The second modulo keeps a negative value in range, and LZUndefined
    // (4) ends up as LZXMax.
    const auto opposite = static_cast<LandingZoneDirection>(((static_cast<int>(m_beachDirection) + 2) % 4 + 4) % 4);
    getRandomPosOnSide(opposite, vehicle, out, margin);
    IAIPathfinding* paths = IAIPathfinding::instance;
    if (!paths)
        return false;
    for (int i = 0; i < kTries; ++i) {
        if (paths->isValidPosition(vehicle, mox2::Vec2(out.x, out.y)))
            return true;
        getRandomPosOnSide(opposite, vehicle, out, margin);
    }
    return false;
}

} // namespace vorn::qz::ai
