/*
 * Computes the rope's accelerations from the winch down through the links to the hook, once per
 * step in updatePhysics. Each pair of neighbours is treated alike: calcDeltaPos gives how far they
 * are from one link length apart, calcAcc turns that and their relative speed into an
 * acceleration, and the two ends receive opposite shares of it. The stiffness, damping and link
 * length are copied from the link template first, because the force methods read them from the
 * members. The hook is pulled only by link 0, the free end of the rope.
 */
#include "engine/WorldObjTemplTarvish/PhysicsWinch.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/WorldObjTemplTarvish/Winch.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/objects/ObjectServices.h"

namespace vorn::mox2::world {

static_assert(sizeof(PhysicsWinch) <= kPhysicsNodeBlockSize, "PhysicsWinch must fit a physics node block");

namespace {

// The towed object takes half of each pull.
constexpr float kTowedShare = 0.5f;
constexpr float kMinHookHeight = 0.1f;
constexpr float kSlingFactor = 4.0f;
constexpr float kMaxStretch = 1.0f;
constexpr float kTaut = 1.0f;

Vec3 upOf(IObject* o)
{
    return o->getAbsoluteTransformation().getRow(1);
}

const Vec3 kZero(0.0f, 0.0f, 0.0f);

} // namespace

// Adds only the acceleration's part of the step, not speed times dt. An object without a body
// gives its present position.
void calcPosAfterAcc(Vec3& out, float dt, IObject* object)
{
    out = object->getAbsolutePosition();
    if (object->m_physicsNode)
        out += object->m_physicsNode->getPositionalAcceleration() * (dt * dt);
}

// An object without a body counts as standing still.
void calcVelAfterAcc(Vec3& out, float dt, IObject* object)
{
    out = kZero;
    if (IPhysicsNode* node = object->m_physicsNode)
        out = node->getPositionalSpeed() + node->getPositionalAcceleration() * dt;
}

// The result is positive along a to b when the pair is stretched and negative when it is squeezed.
// Points 3 apart with a rest length of 2 give an offset of 1.
void PhysicsWinch::calcDeltaPos(Vec3& out, const Vec3& a, const Vec3& b, float restLength)
{
    const Vec3 d = b - a;
    const float length = d.length();
    // Two points in one place have no direction and so no rest offset.
    out = length > 0.0f ? d - d * (restLength / length) : d;
}

// The acceleration that closes the offset d within one step, less what the relative speed already
// covers. With d 0.02, dv 0.5 and dt 0.02 it is 50 - 25 = 25. Both terms divide by dt, so dt must
// not be zero; updatePhysics returns early for that.
void PhysicsWinch::calcAcc(Vec3& out, const Vec3& d, const Vec3& dv, float dt)
{
    out = d * (1.0f / (dt * dt)) - dv * (1.0f / dt);
}

Winch* PhysicsWinch::winch()
{
    return dynamic_cast<Winch*>(m_owner);
}

void PhysicsWinch::updatePhysics(float dt)
{
    if (isSleeping() || dt <= 0.0f)
        return;
    Winch* w = winch();
    if (!w || w->m_links.empty() || w->m_activeLinkCount == 0 || !w->m_linkTemplate)
        return;
    m_stiffness = w->m_linkTemplate->getStiffness();
    m_dampingConstant = w->m_linkTemplate->getDampingConstant();
    m_linkLength = w->m_linkTemplate->getLength();

    WireLink* previous = nullptr;
    // Runs from the highest index, the link nearest the winch, down to index 0. The order matters:
    // a link's acceleration from above has been added by the time it serves as the upper
    // neighbour, and the prediction for the next link includes it. Links that are inactive or have
    // no body are passed over, so their neighbours are joined directly.
    for (std::size_t i = w->m_links.size(); i-- > 0;) {
        WireLink* link = w->m_links[i];
        if (!link->getActive() || !link->m_physicsNode)
            continue;
        if (!previous)
            applyForcesToWinch(link, w, dt);
        else
            applyForcesToLinks(previous, link, dt);
        if (i == 0 && w->m_attachedHook)
            applyForcesToHook(link, w->m_attachedHook, dt);
        previous = link;
    }
}

// While the rope is taut the carrier is pulled towards the link, scaled by the towed mass part,
// and the link gets the stiffness share. Otherwise the carrier feels nothing and the link takes
// both shares, k + c.
void PhysicsWinch::applyForcesToWinch(WireLink* link, Winch* w, float dt)
{
    const float k = m_stiffness;
    const float c = m_dampingConstant;
    IObject* root = rootObjectOf(w);
    const Vec3 rootSpeed = root && root->m_physicsNode ? root->m_physicsNode->getPositionalSpeed() : kZero;
    Vec3 dv;
    calcDeltaVel(dv, rootSpeed, link->m_physicsNode->getPositionalSpeed());
    Vec3 d;
    calcDeltaPos(d, w->getAbsolutePosition(), link->getAbsolutePosition(), m_linkLength);
    Vec3 a;
    calcAcc(a, d, dv, dt);
    if (w->isPartOfWireLengthToHook(kTaut) && w->m_attachedHook) {
        addAccelerationAtAbsolutePosition(w->getAbsolutePosition(), a * (w->getTowedVehicleMassPart() * c));
        link->m_physicsNode->addAccelerationAtRelativePosition(kZero, a * -k);
    } else {
        link->m_physicsNode->addAccelerationAtRelativePosition(kZero, a * -(k + c));
    }
    applyRotForces(link, w->getAbsolutePosition());
}

void PhysicsWinch::applyForcesToLinks(WireLink* upper, WireLink* lower, float dt)
{
    Vec3 p;
    calcPosAfterAcc(p, dt, upper);
    Vec3 v;
    calcVelAfterAcc(v, dt, upper);
    Vec3 dv;
    calcDeltaVel(dv, v, lower->m_physicsNode->getPositionalSpeed());
    Vec3 d;
    calcDeltaPos(d, p, lower->getAbsolutePosition(), m_linkLength);
    Vec3 a;
    calcAcc(a, d, dv, dt);
    upper->m_physicsNode->addAccelerationAtRelativePosition(kZero, a * m_dampingConstant);
    lower->m_physicsNode->addAccelerationAtRelativePosition(kZero, a * -m_stiffness);
    applyRotForces(lower, p);
}

// Stops the link's present turning, then adds equal and opposite accelerations at its two ends.
// They cancel as a push and leave only a turn that swings the link's up axis towards the anchor.
void PhysicsWinch::applyRotForces(WireLink* link, const Vec3& anchor)
{
    const Winch* w = winch();
    const float s = w ? w->winchTemplate()->stiffness : 0.0f;
    const Vec3 f = (anchor - link->getAbsolutePosition()) * s;
    IPhysicsNode* node = link->m_physicsNode;
    node->addRotationalSpeed(node->getRotationalSpeed() * -1.0f);
    const Vec3 half = upOf(link) * (m_linkLength * 0.5f);
    node->addAccelerationAtRelativePosition(half, f);
    node->addAccelerationAtRelativePosition(half * -1.0f, f * -1.0f);
}

void PhysicsWinch::applyForcesToHook(WireLink* link, Hook* hook, float dt)
{
    const float k = m_stiffness;
    const float c = m_dampingConstant;
    IObject* root = rootObjectOf(hook);
    IPhysicsNode* rootNode = root ? root->m_physicsNode : nullptr;
    if (!rootNode)
        return;
    const Mat4& m = root->getAbsoluteTransformation();
    Vec3 p;
    calcPosAfterAcc(p, dt, link);
    Vec3 v;
    calcVelAfterAcc(v, dt, link);
    Vec3 dv;
    calcDeltaVel(dv, v, rootNode->getPositionalSpeed());
    Vec3 d;
    calcDeltaPos(d, p, hook->getAbsolutePosition(), m_linkLength);
    Vec3 a;
    calcAcc(a, d, dv, dt);

    Winch* w = winch();
    // Only the game server decides that the rope is overloaded. The request also ends the pull in
    // this same step, and the winch lets go later in its handleUpdate.
    if (objectGame && objectGame->isGameServer() && a.length() > w->winchTemplate()->maxTension)
        hook->m_releaseRequested = true;
    if (hook->m_releaseRequested)
        return;
    link->m_physicsNode->addAccelerationAtRelativePosition(kZero, a * c);
    // A slack rope moves only the link; the load is pulled once the hook is a full rope length
    // from the winch.
    if (!w->isPartOfWireLengthToHook(kTaut))
        return;
    rootNode->addAccelerationAtAbsolutePosition(link->getAbsolutePosition(), a * (-kTowedShare * k));

    const HookTemplate* t = hook->hookTemplate();
    const float width = t ? t->hookWidth : 0.0f;
    const float length = t ? t->hookLength : 0.0f;
    // The lower limit keeps h, and with it every rest length below, above zero, since both are
    // divided by.
    const float h = std::max(hook->getRelativePosition().y, kMinHookHeight);
    const std::array<Vec3, 4> sling = {Vec3(width * 0.5f, 0.0f, 0.0f), Vec3(-width * 0.5f, 0.0f, 0.0f),
                                       Vec3(0.0f, 0.0f, length * 0.5f), Vec3(0.0f, 0.0f, -length * 0.5f)};
    // Carried over from one sling point to the next and shifts the next point's origin q, so the
    // order of the four points affects the result.
    Vec3 carried = d;
    for (const Vec3& point : sling) {
        const float rest = (point - Vec3(0.0f, h, 0.0f)).length();
        // A point straight below the hook has rest equal to h and a share of 1/4; flatter slings
        // get more. At h 1 and a point 1 to the side, rest is 1.41 and r about 0.35.
        const float r = rest / (kSlingFactor * h);
        const Vec3 world = m.getRow(0) * point.x + m.getRow(2) * point.z + m.getPosition();
        const Vec3 dvWorld = v - rootNode->getTangentSpeed(world);
        const Vec3 q = p + carried * (m_linkLength * 0.5f);
        const Vec3 e = world - q;
        carried = e;
        const float stretch = e.length() / rest - 1.0f;
        // A sling only pulls, so a point nearer than its rest length adds nothing. A point at
        // three times its rest length has a stretch of 2, which is capped to 1.
        if (stretch > 0.0f) {
            const float capped = std::min(stretch, kMaxStretch);
            Vec3 n = e;
            n.normalize();
            carried = n * capped;
            const Vec3 pull = n * (capped / (dt * dt)) - dvWorld * (1.0f / dt);
            rootNode->addAccelerationAtAbsolutePosition(world, pull * (-kTowedShare * k * r));
        }
    }
}

} // namespace vorn::mox2::world
