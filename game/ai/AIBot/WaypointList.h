#pragma once
// A bot's standing movement order: one list of one of nine kinds that knows
// where the bot should go next (its goal point) and how urgent going there
// is from where the bot stands. Lists advance themselves while their urgency
// is asked: reached waypoints are removed or rotated to the back. The move
// behaviour multiplies the urgency into its own; the go-to-waypoint plans
// steer toward the goal point.

#include <cstdint>
#include <list>
#include <utility>

#include "core/math/Vec.h"

namespace vorn::qz::ai {

class AILandingZone;
class Bot;

enum WaypointListId : int {
    WPIdCloseTo = 0,
    WPIdMoveTo = 1,
    WPIdPatrol = 2,
    WPIdBeachLanding = 3,
    WPIdMoveToBeachLanding = 4,
    WPIdAltitudeCloseTo = 5,
    WPIdAltitudeMoveTo = 6,
    WPIdAltitudePatrol = 7,
    WPIdEmpty = 8,
};

class WaypointList {
public:
    virtual ~WaypointList() = default;

    // position is that of the object the bot controls.
    virtual float getUrgency(const mox2::Vec3& position, Bot* bot) = 0;
    // False when the list has no goal.
    virtual bool getGoalPoint(mox2::Vec3& point) = 0;
    virtual int getId() = 0;
    // Set by the bot when the goal lies inside an obstacle or is missing.
    virtual void setWayPointError(bool error) { m_wayPointError = error; }
    virtual bool getWayPointError() const { return m_wayPointError; }
    virtual float getWayPointRadius() const { return 0.0f; }

    bool m_changed = true; // the goal moved; readers clear or copy it
    bool m_finished = false;
    bool m_wayPointError = false;
    bool m_abort = false; // a one-shot request to finish
};

using WaypointAreaList = std::list<std::pair<mox2::Vec3, int>>;

// Follow an object, within a break-off distance.
class WPCloseTo : public WaypointList {
public:
    WPCloseTo(unsigned handle, float radius, float breakOffDistance);

    float getUrgency(const mox2::Vec3& position, Bot* bot) override;
    bool getGoalPoint(mox2::Vec3& point) override;
    int getId() override { return WPIdCloseTo; }
    float getWayPointRadius() const override { return m_radius; }

    void setFollowHandle(unsigned handle);
    unsigned getFollowHandle() const { return m_handle; }
    void setWayPointRadius(float radius) { m_radius = radius; }
    // The speed to drive at near the target.
    float modifyMaxSpeed(float maxSpeed);

private:
    void follow();

    unsigned m_handle;
    float m_radius;
    float m_lastSqrDistance = 25.0f;
    float m_breakOffDistance;
    mox2::Vec3 m_target;
};

// Ordered waypoints, each optionally inside a strategic area (-1 for none).
class WPMoveTo : public WaypointList {
public:
    // Every position gets area -1 but the last, which gets areaId.
    WPMoveTo(float radius, unsigned tag, std::list<mox2::Vec3>& positions, int areaId);
    WPMoveTo(float radius, unsigned tag, WaypointAreaList& positions);

    float getUrgency(const mox2::Vec3& position, Bot* bot) override;
    bool getGoalPoint(mox2::Vec3& point) override;
    int getId() override { return WPIdMoveTo; }
    float getWayPointRadius() const override { return m_radius; }

    // Prepends the positions, so out starts with them in reverse order.
    void getCoords(std::list<mox2::Vec3>& out) const;

private:
    float m_radius;
    unsigned m_tag;
    WaypointAreaList m_positions;
    // Whether the bot stood in the last waypoint's area, his side's, when the
    // list was first weighed; unknown until then.
    enum class Start { Unknown, Away, Inside } m_start = Start::Unknown;
};

// Cyclic waypoints.
class WPPatrol : public WaypointList {
public:
    WPPatrol(float radius, unsigned tag, std::list<mox2::Vec3>& positions);

    float getUrgency(const mox2::Vec3& position, Bot* bot) override;
    bool getGoalPoint(mox2::Vec3& point) override;
    int getId() override { return WPIdPatrol; }
    float getWayPointRadius() const override { return m_radius; }

    void getCoords(std::list<mox2::Vec3>& out) const { out = m_positions; }
    unsigned getTag() const { return m_tag; }

private:
    float m_radius;
    unsigned m_tag;
    std::list<mox2::Vec3> m_positions;
};

// A landing craft onto the beach of a landing zone.
class WPBeachLanding : public WaypointList {
public:
    WPBeachLanding(int zoneId, float value, int vehicle, Bot* bot);
    WPBeachLanding(AILandingZone* zone, float value, int vehicle, Bot* bot);

    float getUrgency(const mox2::Vec3& position, Bot* bot) override;
    bool getGoalPoint(mox2::Vec3& point) override;
    int getId() override { return WPIdBeachLanding; }
    float getWayPointRadius() const override { return 10.0f; }

    bool insideZone() const { return m_inside; }
    bool closeToZone(float distance) const { return m_lastSqrZoneDistance <= distance * distance; }
    AILandingZone* getZone() const { return m_zone; }

private:
    int m_vehicle;
    bool m_inside = false;
    float m_value;
    float m_lastSqrZoneDistance;
    AILandingZone* m_zone; // not owned
};

// Waypoints, then the beach of a landing zone.
class WPMoveToBeachLanding : public WaypointList {
public:
    WPMoveToBeachLanding(int zoneId, float radius, int vehicle, int tag, WaypointAreaList& positions, Bot* bot);
    WPMoveToBeachLanding(AILandingZone* zone, float radius, int vehicle, int tag, WaypointAreaList& positions,
                         Bot* bot);

    float getUrgency(const mox2::Vec3& position, Bot* bot) override;
    bool getGoalPoint(mox2::Vec3& point) override;
    int getId() override { return WPIdMoveToBeachLanding; }
    float getWayPointRadius() const override { return m_radius; }

    bool insideZone() const { return m_inside; }
    bool closeToZone(float distance) const { return m_lastSqrZoneDistance <= distance * distance; }
    AILandingZone* getZone() const { return m_zone; }
    // Prepends the positions, so out starts with them in reverse order.
    void getCoords(std::list<mox2::Vec3>& out) const;

private:
    int m_vehicle;
    bool m_inside = false;
    float m_radius;
    float m_lastSqrZoneDistance;
    int m_tag;
    AILandingZone* m_zone; // not owned
    WaypointAreaList m_positions;
};

// An aircraft around an object, below a height limit.
class WPAltitudeCloseTo : public WaypointList {
public:
    WPAltitudeCloseTo(unsigned handle, float radius, float heightLimit, float value);

    float getUrgency(const mox2::Vec3& position, Bot* bot) override;
    bool getGoalPoint(mox2::Vec3& point) override;
    int getId() override { return WPIdAltitudeCloseTo; }
    float getWayPointRadius() const override { return m_radius; }
    unsigned getFollowHandle() const { return m_handle; }
    // The height kept above the ground or water near the target.
    float getValue() const { return m_value; }

private:
    unsigned m_handle;
    float m_radius;
    float m_heightLimit;
    float m_value;
};

// An aircraft through waypoints.
class WPAltitudeMoveTo : public WaypointList {
public:
    WPAltitudeMoveTo(float radius, float heightTolerance, float value, unsigned tag,
                     std::list<mox2::Vec3>& positions);

    float getUrgency(const mox2::Vec3& position, Bot* bot) override;
    bool getGoalPoint(mox2::Vec3& point) override;
    int getId() override { return WPIdAltitudeMoveTo; }
    float getWayPointRadius() const override { return m_radius; }
    float getValue() const { return m_value; }

    void getCoords(std::list<mox2::Vec3>& out) const { out = m_positions; }
    float getHeightTolerance() const { return m_heightTolerance; }

private:
    float m_radius;
    float m_heightTolerance;
    float m_lastSqrHorizontalDistance = 1e9f;
    float m_value;
    unsigned m_tag;
    std::list<mox2::Vec3> m_positions;
};

// An aircraft on cyclic waypoints.
class WPAltitudePatrol : public WaypointList {
public:
    WPAltitudePatrol(float radius, float heightTolerance, float value, unsigned tag,
                     std::list<mox2::Vec3>& positions);

    float getUrgency(const mox2::Vec3& position, Bot* bot) override;
    bool getGoalPoint(mox2::Vec3& point) override;
    int getId() override { return WPIdAltitudePatrol; }
    float getWayPointRadius() const override { return m_radius; }
    float getValue() const { return m_value; }

    void getCoords(std::list<mox2::Vec3>& out) const { out = m_positions; }
    unsigned getTag() const { return m_tag; }
    float getHeightTolerance() const { return m_heightTolerance; }

private:
    float m_radius;
    float m_heightTolerance;
    float m_value;
    unsigned m_tag;
    std::list<mox2::Vec3> m_positions;
};

// No order: the bot stays where it is.
class WPEmpty : public WaypointList {
public:
    explicit WPEmpty(const mox2::Vec3& point) : m_point(point) {}

    float getUrgency(const mox2::Vec3& position, Bot* bot) override;
    bool getGoalPoint(mox2::Vec3& point) override;
    int getId() override { return WPIdEmpty; }

private:
    mox2::Vec3 m_point;
};

} // namespace vorn::qz::ai
