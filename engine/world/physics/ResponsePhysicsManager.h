#pragma once
// The collision pass: keeps the root objects whose response is rigid or
// point-like and, once per simulated tick, runs the broad phase against the
// object grid, each response's narrow phase and terrain test, and then the
// responses' impulses and friction. All detection of a tick ends before any
// response is applied; point-like objects are detected before rigid ones.

#include <cstdint>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsIds.h"

namespace vorn::mox2::geom {
class ITerrain;
}

namespace vorn::mox2::world {

// The current check cycle: a response stamped with it was the moving side
// of a broad phase in this cycle.
extern std::uint32_t collisionCheckedCounter;
// The candidate list every broad-phase query fills.
extern std::vector<IObject*> objectVector;

// Merges one component of a correction: corrections of one sign keep the
// largest, opposite ones add up. Inline: each contact merges six.
inline void setAdjust(float& adjust, float x)
{
    if (adjust == 0.0f) {
        adjust = x;
    } else if (adjust > 0.0f) {
        if (x <= 0.0f)
            adjust += x;
        else if (x > adjust)
            adjust = x;
    } else {
        if (x >= 0.0f)
            adjust += x;
        else if (x < adjust)
            adjust = x;
    }
}

// Fills objectVector with the candidates along the object's motion of this
// frame (a segment for point-like objects, a sphere grown by extraRadius for
// the others).
void getCollisionObjects(IObject* object, float extraRadius, float dt);

// Root-and-collision filter with the below-ground rule: an object that
// started the frame under the terrain meets only objects marked as below
// ground, and one above it only unmarked ones.
class CullPredicator : public ObjectFlagPredicator {
public:
    CullPredicator(std::uint32_t flags, bool aboveGround, bool apply)
        : ObjectFlagPredicator(flags), m_aboveGround(aboveGround), m_apply(apply)
    {
    }
    bool predicate(IObject* candidate) override;
    bool getForcePredicate() const override { return m_apply; }
    bool acceptsByFlagsAlone() const override;

private:
    bool m_aboveGround;
    bool m_apply;
};

class ResponsePhysicsManager : public RefCounted<IResponsePhysicsManager> {
public:
    ResponsePhysicsManager() = default;
    ~ResponsePhysicsManager() override;

    IBase* queryInterface(unsigned int iid) const override;

    void addObject(IObject* object) override;
    void removeObject(IObject* object) override;
    void update(float dt, IObject* object) override;
    void reset() override;
    void resetCachedCollisionObjects() override { m_candidatesStale = true; }
    geom::IVectorCollider* getTerrainVectorCollider() override;

    // The broad phase of one object as the moving side.
    void checkObjectVsObjects(float dt, IObject* object);

    const ResponsePhysicsList& rigidList() const { return m_rigid; }
    const ResponsePhysicsList& pointList() const { return m_point; }
    bool candidatesStale() const { return m_candidatesStale; }

private:
    ResponsePhysicsList* listFor(IResponsePhysics* response);
    void checkPointVsObjects(float dt, IObject* object, IResponsePhysics* response);

    geom::IVectorCollider* m_terrainVectorCollider = nullptr;
    geom::ITerrain* m_terrainOfCollider = nullptr;
    ResponsePhysicsList m_rigid;
    ResponsePhysicsList m_point;
    bool m_candidatesStale = true;
};

} // namespace vorn::mox2::world
