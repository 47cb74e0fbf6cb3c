#pragma once
// What the server takes from a client's report of the object it controls:
// a position inside the level (the object grid's rectangle, between a depth
// below the water and the ground and a height of air above them), a move
// from where the server has the object no longer than the object could go
// since the last report it took, and speeds the object can have. A report
// outside them is ignored for that object and the server's state stands.

#include <initializer_list>

#include "core/math/Vec.h"

namespace vorn::mox2::world::networkables {

struct ClientReportBounds {
    // Beyond the grid's rectangle: an object pushed over the edge.
    static constexpr float kEdgeMargin = 8.0f;
    // Below the lowest of ground level 0 and the water surface: divers, the
    // sea floor, boats.
    static constexpr float kDepthMargin = 50.0f;
    // Allowed whatever the time: the client's own prediction and rounding.
    static constexpr float kSlack = 10.0f;
    // The longest gap counted: a quiet client is not owed a teleport.
    static constexpr double kMaxElapsed = 1.0;
    // Acceleration, friction and turn magnitudes of a report.
    static constexpr float kMaxAcceleration = 1000.0f;

    // Speed (m/s) and air above the ground or water under the point (m).
    float speed;
    float air;
};

// A soldier: faster than any soldier runs, falls or is thrown (360 km/h);
// jumps, falls and roofs.
inline constexpr ClientReportBounds kSoldierBounds{100.0f, 100.0f};
// A vehicle: faster than any aircraft of the game; the engines lose all
// thrust at their flight ceiling, 2000 m unless set.
inline constexpr ClientReportBounds kVehicleBounds{400.0f, 2100.0f};

// Inside the level as the object grid and the base terrain describe it;
// every finite point when there is no grid.
bool insideLevel(const Vec3& p, const ClientReportBounds& bounds);

// A speed of at most bounds.speed and the other motion within
// kMaxAcceleration, all finite.
bool plausibleMotion(const Vec3& speed, std::initializer_list<Vec3> others, const ClientReportBounds& bounds);

// The move check of one controlled object, timed by the server's world clock.
class ReportGate {
public:
    // Starts the clock at the server's time now.
    void start();
    // True when a report at `reported` may replace `current`, the server's
    // own position of the object; an accepted report restarts the clock.
    bool accept(const Vec3& current, const Vec3& reported, const ClientReportBounds& bounds);

private:
    double m_lastAccepted = 0.0;
};

} // namespace vorn::mox2::world::networkables
