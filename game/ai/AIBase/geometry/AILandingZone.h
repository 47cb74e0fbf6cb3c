#pragma once
// A landing zone: a named axis-aligned rectangle of the ground plane where
// landing craft put troops ashore, one side of it the beach; craft approach
// from the opposite side and run up to the beach. Corners are ground-plane
// (x, z) positions. The landing zone manager owns the zones; strategic areas
// and the beach waypoint lists hold plain pointers to them.

#include <cstdint>
#include <string>

#include "core/math/Vec.h"
#include "game/ai/AIBase/geometry/Pos2.h"

namespace vorn::qz::ai {

// The side of a zone that faces the beach; the console's text forms read the
// list.
#define AI_LANDING_ZONE_DIRECTIONS(X) X(LZXMin, 0) X(LZZMin, 1) X(LZXMax, 2) X(LZZMax, 3) X(LZUndefined, 4)

enum LandingZoneDirection : int {
#define AI_LANDING_ZONE_DIRECTION(name, number) name = number,
    AI_LANDING_ZONE_DIRECTIONS(AI_LANDING_ZONE_DIRECTION)
#undef AI_LANDING_ZONE_DIRECTION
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
    // Stored as given: the corners are not ordered again.
    void setMinCorner(const mox2::Pos2& corner) { m_minCorner = corner; }
    void setMaxCorner(const mox2::Pos2& corner) { m_maxCorner = corner; }
    void setBeachDirection(LandingZoneDirection beach) { m_beachDirection = beach; }

    // Borders are inside.
    bool isInZone(const mox2::Pos2& p) const;
    bool isInZone(const mox2::Vec3& v) const;

    // 0 inside; otherwise the squared distance from p to the border along
    // the line from the centre through p (not the nearest border point when
    // p lies off the centre's axes).
    float getDistanceSqr(const mox2::Pos2& p) const;
    float getDistanceSqr(const mox2::Vec3& v) const;
    // A uniform point on the line margin inside the given side. Two draws
    // of the shared generator are always taken, the first for x, the second
    // for z; a side outside LZXMin..LZZMax gives not-a-number coordinates.
    // The vehicle is not used.
    void getRandomPosOnSide(LandingZoneDirection side, int vehicle, mox2::Pos2& out, float margin) const;
    // A random point on the beach itself; always 1.
    int getBeachPosition(int vehicle, mox2::Pos2& out) const;
    // A random point on the side opposite the beach that the path finder
    // accepts for the vehicle, up to 20 redraws; false when all were refused
    // (out then holds the last draw, unchecked) or there is no path finder
    // (out holds the first draw).
    bool getApproachPosition(int vehicle, mox2::Pos2& out, float margin) const;

private:
    mox2::Pos2 m_minCorner;
    mox2::Pos2 m_maxCorner;
    LandingZoneDirection m_beachDirection;
    std::string m_name;
    std::int32_t m_id;
};

} // namespace vorn::qz::ai
