#pragma once
// The strategic objects and areas of the map as the bots' waypoint lists
// and the AI environment reach them: an object's values, status and radius
// for a side, an area's inside test, a random point in it and the empty
// vehicles a side knows there. The strategic library derives its manager,
// objects and areas from these (StrategicObjectManager, StrategicObject,
// StrategicArea); at most one manager exists, published in m_instance (null
// while there is none). Sides are 1 and 2.

#include <cstdint>
#include <list>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/geometry/Pos2.h"
#include "game/ai/AIBase/StrategicTypes.h"

namespace vorn::qz::ai {

class AILandingZone;

class AIStrategicObject {
public:
    virtual ~AIStrategicObject() = default;

    // A random point around the object's position for the side, spread over
    // scale times its extents.
    virtual void randomizePos(int side, float scale, mox2::Vec2& out) = 0;
    virtual float getTemperature(int side) = 0;
    virtual float getSecurity(int side) = 0;
    virtual float getControl(int side) = 0;
    virtual float getFriendlyBattleStr(int side) = 0;
    virtual float getHostileBattleStr(int side) = 0;
    virtual Status getStatus(int side) = 0;
    // For an area: from its top-left corner to its position for the side.
    virtual float getRadius(int side) = 0;
    // For each neighbouring object with a position for the side: its
    // position less this object's, both for the side, on the ground plane.
    // An object without neighbours answers none.
    virtual void getNeighbourOffsets(int side, std::vector<mox2::Vec2>& out) { (void)side, (void)out; }
    // 0 for an area; the base answers a plain object (3).
    virtual int getType() const { return 3; }
    // The object's position for the side; the base answers the origin.
    virtual const mox2::Pos2& getPosition(int side) const
    {
        (void)side;
        static const mox2::Pos2 origin;
        return origin;
    }
    // Whether a neighbour has that status for the side; the base has none.
    virtual bool hasNeighbourWithStatus(Status status, int side) const { return (void)status, (void)side, false; }
};

// Virtual, so that an area of the strategic library is one object through
// both its faces and its object body.
class AIStrategicArea : public virtual AIStrategicObject {
public:
    // Whether the point's x and z lie inside the area.
    virtual bool isInside(const mox2::Vec3& point) = 0;
    // Appends the handles of the empty vehicles the side knows at the area.
    virtual void getKnownEmptyVehicles(std::list<std::uint32_t>& out, int side) = 0;
    // One corner of the area's rectangle; its position for a side lies at
    // the rectangle's centre. The base answers the origin.
    virtual const mox2::Pos2& getTopLeftCorner() const
    {
        static const mox2::Pos2 origin;
        return origin;
    }
};

class AIStrategicObjectManager {
public:
    AIStrategicObjectManager() { m_instance = this; }
    virtual ~AIStrategicObjectManager()
    {
        if (m_instance == this)
            m_instance = nullptr;
    }
    AIStrategicObjectManager(const AIStrategicObjectManager&) = delete;
    AIStrategicObjectManager& operator=(const AIStrategicObjectManager&) = delete;

    static AIStrategicObjectManager* getInstance() { return m_instance; }

    // The area of that index, null for a negative or unknown index or an
    // object that is not an area.
    virtual AIStrategicArea* getStrategicArea(int id) = 0;
    // The object of that number, null outside the list.
    virtual AIStrategicObject* getStrategicObject(int number) = 0;
    // The object that rates highest for the position and side, or null.
    virtual AIStrategicObject* getClosestObject(const mox2::Vec3& position, int side) = 0;
    // The landing-zone manager calls this before it deletes a zone.
    virtual void detachLandingZone(const AILandingZone* zone) = 0;

    static inline AIStrategicObjectManager* m_instance = nullptr;
};

} // namespace vorn::qz::ai
