#pragma once
// What the server takes from a client's report of the object it controls:
// a position inside the level (the object grid's rectangle, between a depth
// below the water and the ground and a height of air above them), a move
// from where the server has the object no longer than the object could go
// by its own means since the reports it took before, and speeds the object
// can have. A report outside them is ignored for that object and the
// server's state stands.

#include <initializer_list>

#include "core/math/Vec.h"

namespace vorn::mox2::world::networkables {

struct ClientReportBounds {
    // Below the lowest of ground level 0 and the water surface: divers, the
    // sea floor, boats, tunnels.
    static constexpr float kDepthMargin = 50.0f;
    // The lag a client is allowed: its reports may lead the server's state
    // by what the object covers in this time.
    static constexpr double kLagTime = 1.0;
    // m/s a reported speed across the ground may exceed the object's top
    // speed: the client's prediction on slopes and edges.
    static constexpr float kSpeedSlack = 2.0f;
    // Acceleration, friction and turn magnitudes of a report.
    static constexpr float kMaxAcceleration = 1000.0f;

    // Speed (m/s) of the record's speed field and air above the ground or
    // water under the point (m).
    float speed;
    float air;
    // Metres a report may stray beyond the object's own move, once: the
    // client's prediction and rounding.
    float slack;
};

// A soldier: faster than any soldier runs, falls or is thrown (360 km/h);
// jumps, falls and roofs.
inline constexpr ClientReportBounds kSoldierBounds{100.0f, 100.0f, 2.0f};
// A vehicle: faster than any aircraft of the game; the engines lose all
// thrust at their flight ceiling, 2000 m unless set.
inline constexpr ClientReportBounds kVehicleBounds{400.0f, 2100.0f, 10.0f};
// A spectator's or a dead player's camera: anywhere a vehicle can be; it
// jumps to whom it follows, so no speed holds it.
inline constexpr ClientReportBounds kCameraBounds{0.0f, 2100.0f, 0.0f};

// Inside the level as the object grid and the base terrain describe it;
// every finite point when there is no grid.
bool insideLevel(const Vec3& p, const ClientReportBounds& bounds);

// A speed of at most bounds.speed and the other motion within
// kMaxAcceleration, all finite.
bool plausibleMotion(const Vec3& speed, std::initializer_list<Vec3> others, const ClientReportBounds& bounds);

// The length of the part of a move from `from` to `to` an object makes by
// its own means: across the ground and upwards. A drop is gravity's.
double ownMove(const Vec3& from, const Vec3& to);

// The move check of one controlled object, timed by the server's world
// clock. An allowance of metres grows at the object's own top speed up to
// what it covers in kLagTime plus the slack, and every report taken spends
// the own move it makes: the reports together never carry the object
// faster than it goes, whatever their number or timing. A move the server
// makes (a spawn, a script, a seat) is where the next report is measured
// from and spends nothing.
class ReportGate {
public:
    // Fills the allowance and starts the clock at the server's time now.
    void start();
    // True when a report at `reported` may replace `current`, the server's
    // own position of the object, for an object whose top speed is
    // `topSpeed` m/s; a report taken spends its own move.
    bool accept(const Vec3& current, const Vec3& reported, float topSpeed, const ClientReportBounds& bounds);

    // What a report may move the object now, before the clock advances.
    float allowance() const { return m_allowance; }

private:
    double m_clock = 0.0;
    // Negative: full, whatever the top speed.
    float m_allowance = -1.0f;
};

} // namespace vorn::mox2::world::networkables
