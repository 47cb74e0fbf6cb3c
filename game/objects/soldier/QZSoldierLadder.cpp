// Climbing: a soldier walking into a ladder (any surface of materials 192
// to 195) is held on its climbing line, moves along its up axis with the
// throttle and leaves it at the bottom, over the top or by letting go.
#include <cmath>

#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/module/WorldIds.h"
#include "game/objects/services/IGame.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

namespace vorn::mox2::world {

namespace {

// Marks that no lateral offset has been chosen yet. It is only assigned and compared, never
// computed with, so the exact float comparison holds.
constexpr float kNoLateral = -4711.0f;
constexpr std::uint32_t kClimbGroup = 4;

// A null ladder, or one without geometry, gives null, and callers take that as having no ladder to
// measure. The pointer refers to the geometry's own box, so it is not to be kept.
const LocalBoundingBox* ladderBox(IObject* ladder)
{
    auto* geometry = ladder ? static_cast<geom::IGeometry*>(ladder->queryComponent(geom::IID_IGeometry, geom::IID_IGeometry))
                            : nullptr;
    return geometry ? &geometry->getBoundingBox() : nullptr;
}

// In these matrices row 0 is the right axis, row 1 up, row 2 forward and row 3 the position.
Vec3 row(const Mat4& m, int r)
{
    return Vec3(m(r, 0), m(r, 1), m(r, 2));
}

// The position in the ladder's frame: x lateral, y height, z depth.
Vec3 toLadder(IObject* ladder, const Vec3& p)
{
    // The dot products undo the rotation only while the ladder's axes are perpendicular and of
    // unit length. An unrotated ladder at (10, 0, 5) turns the point (10.5, 3, 4) into (0.5, 3,
    // -1).
    const Mat4& m = ladder->getAbsoluteTransformation();
    const Vec3 d(p.x - m(3, 0), p.y - m(3, 1), p.z - m(3, 2));
    return Vec3(d.dot(row(m, 0)), d.dot(row(m, 1)), d.dot(row(m, 2)));
}

IResponsePhysics* responseOf(IObject* object)
{
    return static_cast<IResponsePhysics*>(object->queryComponent(IID_IResponsePhysics, IID_IResponsePhysics));
}

bool isGameServer()
{
    return qz::game && qz::game->queryInterface(qz::IID_IGameServer);
}

// Positive when p is under water: a level of 12 over a point at height 11.4 gives 0.6. Without a
// usable terrain the result is 0, which passes for dry in both tests of handleClimbAction.
float waterAbove(const Vec3& p)
{
    geom::ITerrain* terrain = geom::terrainBase;
    if (!terrain || terrain->getSizeX() == -1.0f)
        return 0.0f;
    return terrain->getWaterLevel(p.x, p.z, p.y) - p.y;
}

float clean(float v)
{
    return std::fabs(v) < 0.001f ? 0.0f : v;
}

} // namespace

// Keeps the height along the ladder, limits the sideways offset and replaces the depth by a fixed
// 0.48 behind the ladder's origin plane. lateral goes both ways: a stored offset wins over the one
// measured from position.
Vec3 getLadderClosestPosition(const Vec3& position, float& lateral, IObject* ladder)
{
    const LocalBoundingBox* box = ladderBox(ladder);
    if (!box)
        return Vec3();
    const Vec3 l = toLadder(ladder, position);
    float x = lateral != kNoLateral ? lateral : l.x;
    // A margin of 0.4 is kept from each side. A box from -1 to 1 allows -0.6 to 0.6, so a soldier
    // arriving at 0.9 is held at 0.6.
    const float low = box->min.x + 0.4f;
    const float high = box->max.x - 0.4f;
    if (x < low)
        x = low;
    else if (x > high)
        x = high;
    // The limited offset is stored on the first call, so later calls hold the same line and the
    // soldier does not drift sideways.
    if (lateral == kNoLateral)
        lateral = x;
    const Mat4& m = ladder->getAbsoluteTransformation();
    const Vec3 right = row(m, 0), up = row(m, 1), forward = row(m, 2);
    return Vec3(m(3, 0) + right.x * x + up.x * l.y - forward.x * 0.48f,
                m(3, 1) + right.y * x + up.y * l.y - forward.y * 0.48f,
                m(3, 2) + right.z * x + up.z * l.y - forward.z * 0.48f);
}

void QZSoldier::placeOnLadder(IObject* ladder, const Vec3& position)
{
    // Starting from the ladder's matrix gives the soldier its rotation too, so he faces along its
    // forward axis. Only the position row is replaced.
    Mat4 placed = ladder->getAbsoluteTransformation();
    const Vec3 p = getLadderClosestPosition(position, m_ladderLateral, ladder);
    placed(3, 0) = p.x, placed(3, 1) = p.y, placed(3, 2) = p.z;
    setAbsoluteTransformation(placed);
}

void QZSoldier::startClimbing()
{
    if (IResponsePhysics* response = responseOf(this))
        response->addToCollisionGroup(kClimbGroup);
    // Zero means climbing. handleClimbAction reads a positive value as a ladder that is touched
    // but not yet climbed.
    m_ladderMaterial = 0;
    setAnimationState(1, "Ub_ClimbLadder1", true);
    if (IObject* ladder = getLadder()) {
        // Clearing the offset first makes placeOnLadder choose a new one from where the soldier
        // stands now, not from an earlier climb.
        m_ladderLateral = kNoLateral;
        placeOnLadder(ladder, getAbsolutePosition());
    }
}

void QZSoldier::stopClimbing()
{
    if (IResponsePhysics* response = responseOf(this))
        response->removeFromCollisionGroup(kClimbGroup);
    if (!m_parent) {
        IObject* ladder = getLadder();
        if (const LocalBoundingBox* box = ladderBox(ladder)) {
            const Vec3 l = toLadder(ladder, getAbsolutePosition());
            // The same 0.8 margin ends an upward climb in handleClimbAction, so a stop made there
            // comes through this branch. With a box top at 5, it applies above 4.2.
            if (l.y > box->max.y - 0.8f) {
                // Over the top: up and one step forward.
                Vec3 p = getAbsolutePosition();
                p.y += 2.0f;
                placeOnLadder(ladder, p);
                const Mat4& m = getAbsoluteTransformation();
                const Vec3 forward = row(m, 2);
                const Vec3 q = getAbsolutePosition();
                // The climbing line lies 0.48 behind the ladder's plane, so one unit forward ends
                // 0.52 beyond it.
                setAbsolutePosition(Vec3(q.x + forward.x, q.y + forward.y, q.z + forward.z));
            }
        }
        IObject* root = this;
        while (root->m_parent)
            root = root->m_parent;
        if (root->m_physicsNode)
            root->m_physicsNode->addAccelerationAtRelativePosition(Vec3(), Vec3(0.0f, -100.0f, 0.0f));
        m_climbReleaseTime = 1.0f;
    } else {
        m_climbReleaseTime = 0.0f;
    }
    setDefaultAnimationStates();
    // These are cleared last because the step over the top above still needs the ladder and the
    // stored offset.
    m_ladderId = 0;
    m_ladderMaterial = 0;
    m_ladderLateral = kNoLateral;
}

void QZSoldier::updateClimbing(float)
{
    IObject* ladder = getLadder();
    const LocalBoundingBox* box = ladderBox(ladder);
    if (!box)
        return;
    const Vec3 l = toLadder(ladder, getAbsolutePosition());
    // The two ends differ: 0.1 below the box ends the climb, while above the box the soldier is
    // only put back level with its top.
    if (l.y < box->min.y - 0.1f) {
        stopClimbing();
    } else if (l.y > box->max.y) {
        const Vec3 origin = ladder->getAbsolutePosition();
        placeOnLadder(ladder, Vec3(origin.x, origin.y + box->max.y, origin.z));
    }
}

void QZSoldier::handleClimbAction(io::PlayerInput& input, Vec3& direction)
{
    if (m_parent || !anim::AnimationStateMachine::getActiveAnimationStateMachine())
        return;
    // direction may be overwritten with the ladder's up axis below, so the walking direction is
    // kept for the case that the climb ends in this call.
    const Vec3 remembered = direction;
    float letGo = clean(input.m_values[io::PIAction]);
    bool stop = false;
    IObject* ladder = getLadder();
    if (!ladder) {
        if (IResponsePhysics* response = responseOf(this))
            response->removeFromCollisionGroup(kClimbGroup);
    } else {
        float throttle = clean(input.m_values[io::PIThrottle]);
        const QZSoldierTemplate* t = soldierTemplate();
        const int lower = m_animationInstances[0].getCurrentState();
        const auto isState = [lower, t](QZSoldierTemplate::NamedState s) {
            // A state name that was not found has index -1. The test for lower >= 0 keeps it from
            // matching an instance that has no state.
            return lower >= 0 && lower == t->namedState(s);
        };
        if (isGameServer()) {
            if (m_ladderMaterial <= 0) {
                if (isState(QZSoldierTemplate::StopClimbing) || letGo != 0.0f)
                    stop = true;
            } else {
                // Measures how far the movement points along the ladder's forward axis. For unit
                // vectors, 0.8 allows about 37 degrees to either side.
                const float d = direction.dot(row(ladder->getAbsoluteTransformation(), 2));
                if (throttle > 0.0f) {
                    const Vec3 p = getAbsolutePosition();
                    const bool below = p.y < ladder->getAbsolutePosition().y;
                    // From below the ladder's origin the soldier must move along its forward axis,
                    // from above against it. Water 0.48 or more above his position keeps him off.
                    if (waterAbove(p) < 0.48f && ((below && d > 0.8f) || (!below && d < -0.8f))) {
                        m_ladderMaterial = 0;
                        forceStates("Lb_ClimbLadder1", "Ub_ClimbLadder1");
                        m_aimYaw = 0.0f;
                        if (IResponsePhysics* response = responseOf(this))
                            response->addToCollisionGroup(kClimbGroup);
                    }
                    if (d < -0.8f) {
                        Vec3 lowered = getAbsolutePosition();
                        lowered.y -= 2.0f;
                        placeOnLadder(ladder, lowered);
                    }
                }
                // Still positive means that the soldier did not get on, so the ladder is forgotten
                // and the climbing part below is skipped.
                if (m_ladderMaterial > 0) {
                    m_ladderId = 0;
                    ladder = nullptr;
                }
            }
        } else {
            // A client leaves ladders to the server.
            m_ladderId = 0;
            ladder = nullptr;
        }
        if (ladder && m_ladderMaterial == 0) {
            placeOnLadder(ladder, getAbsolutePosition());
            // While climbing, the throttle only says that the soldier moves; the aim pitch gives
            // the direction. A throttle of -0.3 with a positive pitch becomes 1, and a pitch of
            // exactly 0 leaves it as it was.
            if (throttle != 0.0f) {
                if (m_aimPitch < 0.0f)
                    throttle = -1.0f;
                else if (m_aimPitch > 0.0f)
                    throttle = 1.0f;
            }
            // Throttle now moves the soldier along the ladder's up axis instead of over the
            // ground.
            direction = row(ladder->getAbsoluteTransformation(), 1);
            if (isGameServer()) {
                if (const LocalBoundingBox* box = ladderBox(ladder)) {
                    const Vec3 p = getAbsolutePosition();
                    const float y = toLadder(ladder, p).y;
                    if (y < box->min.y + 1.6f && throttle < 0.0f)
                        stop = true;
                    if (y > box->max.y - 0.8f) {
                        if (throttle > 0.0f && !isState(QZSoldierTemplate::LbClimbLadderExit) &&
                            !isState(QZSoldierTemplate::StopClimbing))
                            stop = true;
                        // Once the leaving animation runs, full throttle carries the soldier on
                        // over the top whatever the player presses.
                        if (isState(QZSoldierTemplate::LbClimbLadderExit) ||
                            isState(QZSoldierTemplate::LbClimbLadderEnd1))
                            throttle = 1.0f;
                    }
                    if (throttle < 0.0f && waterAbove(p) > 0.5f)
                        stop = true;
                }
            }
            input.setInput(io::PIThrottle, throttle);
        }
    }
    if (stop) {
        stopClimbing();
        // The action press is used up by the stop, so the input goes on with it set to zero.
        letGo = 0.0f;
        direction = remembered;
    }
    input.setInput(io::PIAction, letGo);
    // A positive value thus counts for one call only, and a climbing soldier stays at zero.
    m_ladderMaterial = 0;
}

} // namespace vorn::mox2::world
