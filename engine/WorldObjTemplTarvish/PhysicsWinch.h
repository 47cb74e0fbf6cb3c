#pragma once
// The body of a winch: once per physics step it turns the rope's state into
// accelerations on the links, the winch's carrier and the towed object. It
// keeps each paid-out link one length from its neighbours, turns the links
// along the rope and, while the rope is taut, pulls carrier and load
// towards each other. It moves nothing itself.

#include "engine/world/physics/PhysicsNode.h"

namespace vorn::mox2::world {

class Hook;
class WireLink;
class Winch;

class PhysicsWinch : public PhysicsNode {
public:
    PhysicsWinch() = default;

    void updatePhysics(float dt) override;

    // out = (b - a) - restLength * normalize(b - a).
    static void calcDeltaPos(Vec3& out, const Vec3& a, const Vec3& b, float restLength);
    static void calcDeltaVel(Vec3& out, const Vec3& a, const Vec3& b) { out = a - b; }
    // out = d / dt^2 - dv / dt.
    static void calcAcc(Vec3& out, const Vec3& d, const Vec3& dv, float dt);

    void applyForcesToWinch(WireLink* link, Winch* winch, float dt);
    void applyForcesToLinks(WireLink* upper, WireLink* lower, float dt);
    void applyForcesToHook(WireLink* link, Hook* hook, float dt);
    void applyRotForces(WireLink* link, const Vec3& anchor);

    float m_stiffness = 0.0f;
    float m_dampingConstant = 0.0f;
    float m_linkLength = 0.0f;

private:
    Winch* winch();
};

// The object's position and speed after this step's accelerations.
void calcPosAfterAcc(Vec3& out, float dt, IObject* object);
void calcVelAfterAcc(Vec3& out, float dt, IObject* object);

} // namespace vorn::mox2::world
