#pragma once
// A landing zone: a named axis-aligned rectangle of the ground plane where
// landing craft put troops ashore, one side of it the beach. Corners are
// ground-plane (x, z) positions.

#include <cstdint>
#include <string>

#include "core/math/Vec.h"
#include "game/ai/AIBase/Pos2.h"

namespace vorn::qz::ai {

// The side of a zone that faces the beach.
enum LandingZoneDirection : int {
    LZXMin = 0,
    LZZMin = 1,
    LZXMax = 2,
    LZZMax = 3,
    LZUndefined = 4,
};

class AILandingZone {
public:
    // The corners are ordered per axis: the first gets the smaller x and
    // the smaller z.
    AILandingZone(const std::string& name, int id, const mox2::Pos2& a, const mox2::Pos2& b,
                  LandingZoneDirection beach);

    const std::string& getName() const { return m_name; }
    int getId() const { return m_id; }
    const mox2::Pos2& getMinCorner() const { return m_minCorner; }
    const mox2::Pos2& getMaxCorner() const { return m_maxCorner; }
    LandingZoneDirection getBeachDirection() const { return m_beachDirection; }

    // Borders are inside.
    bool isInZone(const mox2::Pos2& p) const;
    bool isInZone(const mox2::Vec3& v) const;

private:
    mox2::Pos2 m_minCorner;
    mox2::Pos2 m_maxCorner;
    LandingZoneDirection m_beachDirection;
    std::string m_name;
    std::int32_t m_id;
};

} // namespace vorn::qz::ai
