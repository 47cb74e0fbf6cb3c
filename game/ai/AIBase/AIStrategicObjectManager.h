#pragma once
// The strategic objects and areas of the map as the bots' waypoint lists
// reach them: an area's status and extent for a side, the inside test and a
// random point in it. The strategic AI derives its manager and objects from
// these; at most one manager exists, published in m_instance (null while
// there is none).

#include "core/math/Vec.h"
#include "game/ai/AIBase/StrategicTypes.h"

namespace vorn::qz::ai {

class AIStrategicObject {
public:
    virtual ~AIStrategicObject() = default;

    // A random point around the object's position for the side, spread over
    // scale times its extents.
    virtual void randomizePos(int side, float scale, mox2::Vec2& out) = 0;
};

class AIStrategicArea : public AIStrategicObject {
public:
    virtual Status getStatus(int side) = 0;
    // From the area's top-left corner to its position for the side.
    virtual float getRadius(int side) = 0;
    // Whether the point's x and z lie inside the area.
    virtual bool isInside(const mox2::Vec3& point) = 0;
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

    static inline AIStrategicObjectManager* m_instance = nullptr;
};

} // namespace vorn::qz::ai
