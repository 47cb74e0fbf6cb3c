// The soldier's tick, frame and visual updates: position history for lag
// compensation, the upright body, parachute landing, camera placement, the
// hit-test skeleton, blasts, pack statistics, upper-body aim states and the
// animation step.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "core/classes/KeptCast.h"
#include "core/math/MathUtils.h"
#include "core/system/SimulationRate.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/geometry/meshes/SkeletonCollisionMesh.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/module/WorldPref.h"
#include "game/objects/items/IAnimatedBundle.h"
#include "game/objects/services/DriverServices.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/soldier/SoldierSwitches.h"
#include "game/objects/weapons/FireArms.h"
#include "io/input/InputDevices.h"

namespace vorn::mox2::world {

// A replaceable source of random numbers; refreshCollisionSkeleton draws its refresh times through
// this pointer.
int (*QZSoldier::s_random)() = &std::rand;

namespace {

// Beyond this distance handleVisualUpdate does nothing at all.
constexpr float kLodDistance = 100.0f;
// The bones the hit-test skeleton takes from the animation: ten levels
// deep, set directly.
constexpr int kCollisionBoneLimit = anim::BoneAnimation::kDirectMode | 10;

// Without an objectGame the answer is false.
bool isGameServer() { return objectGame && objectGame->isGameServer(); }

// Rebuilds an orthonormal basis from up and forward; a degenerate pair
// leaves m as it is.
void setUpright(Mat4& m, Vec3 u, Vec3 f)
{
    if (u.normalize() != VEC_OK || f.normalize() != VEC_OK)
        return;
    // A zero product means up and forward are parallel, which the normalize test below catches.
    Vec3 r = u.cross(f);
    if (r.normalize() != VEC_OK)
        return;
    // Forward is rebuilt from up and right, so up keeps its direction and forward is bent to fit.
    // Given up (0, 1, 0) and a forward that points partly upward, the result keeps the heading but
    // lies level. The position row is not touched.
    f = r.cross(u);
    f.normalize();
    u = f.cross(r);
    u.normalize();
    m.setRow(0, r);
    m.setRow(1, u);
    m.setRow(2, f);
}

// Moves the given part of the way, without limiting it. The result between two unit vectors is
// shorter than 1, so users of it as an axis have to normalize.
Vec3 toward(const Vec3& from, const Vec3& to, float part) { return from + (to - from) * part; }

} // namespace

// Throws the soldier into an explosion state if he is moving fast shortly after m_fallStartTime. A
// soldier already in one of the two states is left alone, which keeps the animation from
// restarting on each tick.
void QZSoldier::blastReaction(bool turn)
{
    const QZSoldierTemplate* t = soldierTemplate();
    const int lower = m_animationInstances[0].getCurrentState();
    if (!(WorldPref::mWorldTime - m_fallStartTime < 0.2) || isParachuting() ||
        lower == t->namedState(QZSoldierTemplate::LbExplosionForward) ||
        lower == t->namedState(QZSoldierTemplate::LbExplosionBackward))
        return;
    const Vec3 speed = m_physicsNode->getPositionalSpeed();
    // The squared length is compared, so the threshold is a speed of 8. Slower movement gives no
    // throw but still knocks a climber off the ladder.
    if (speed.lengthSquared() > 64.0f) {
        // Moving against the body's own forward axis counts as being thrown backward.
        const bool backward = getAbsoluteTransformation().getRow(2).dot(speed) <= 0.0f;
        if (backward)
            forceStates("Lb_ExplosionBackward", "Ub_ExplosionBackward");
        else
            forceStates("Lb_ExplosionForward", "Ub_ExplosionForward");
        if (turn) {
            Mat4 m = getAbsoluteTransformation();
            // Turned backward, the body faces against its flight, so that the chosen animation and
            // the movement agree.
            setUpright(m, m.getRow(1), backward ? -speed : speed);
            setAbsoluteTransformation(m);
        }
    } else if (getLadder()) {
        stopClimbing();
    }
}

// Ends medical and repair pack uses that were not renewed, and reports each one to the statistics
// and to the event log.
void QZSoldier::closePackUses()
{
    qz::IDriverServices* driver = qz::getDriverServices();
    qz::IEventLog* log = qz::eventLog();
    // With neither a recorder nor a log there is nobody to tell, and the uses are left as they
    // are.
    if (!(driver && driver->getStatsRecorder()) && !log)
        return;
    auto* weapon = mox2::keptCast<FireArms>(getActiveItem());
    const bool hasStatus = weapon != nullptr;
    // The status is the ammunition in the held weapon's current magazine. Without a weapon the log
    // omits the parameter and the statistics get 0.
    const int status = hasStatus ? weapon->getAmmoInActiveMag() : 0;
    auto close = [&](float& start, void (matchmaking::PlayerStats::*stat)(int), const char* event,
                     const char* param) {
        // A negative start means no use is open. A start equal to the clock is still current:
        // handleUpdate advances the clock after this check, so a use begun at 5.0 survives the
        // check at 5.0 and closes on the next one unless its start has moved on.
        if (start < 0.0f || !(start < m_packClock))
            return;
        if (m_occupant)
            if (matchmaking::PlayerStats* stats = qz::recordedPlayerStats(m_occupant->getId()))
                (stats->*stat)(status);
        if (log) {
            log->beginEvent(event, m_occupant);
            if (hasStatus)
                log->addEventParam(param, status);
            log->endEvent();
        }
        // start refers to the member itself, so this keeps the same use from being reported again
        // on the next tick.
        start = -1.0f;
    };
    close(m_medPackUseStart, &matchmaking::PlayerStats::endHeal, "endMedPack", "medpack_status");
    close(m_repairUseStart, &matchmaking::PlayerStats::endRepair, "endRepair", "repair_status");
}

void QZSoldier::releaseBrokenLadder()
{
    IObject* ladder = getLadder();
    if (!ladder)
        return;
    // A ladder is usually part of something larger, so the armor is looked up on the topmost
    // parent. Without armor there the climber stays on.
    IObject* root = ladder;
    while (root->m_parent)
        root = root->m_parent;
    auto* armor = static_cast<IArmor*>(root->queryComponent(IID_IArmor, IID_IArmor));
    // Critical damage is enough; the object need not be down to zero hit points.
    if (armor && (armor->getHitPoints() <= 0.0f || armor->getHitPoints() <= armor->getCriticalDamage()))
        stopClimbing();
}

void QZSoldier::keepBodyUpright(std::uint32_t flags)
{
    Mat4 m = m_physicsNode->getAbsoluteTransformation();
    Vec3 u = m.getRow(1);
    const Vec3 worldUp(0.0f, 1.0f, 0.0f);
    if (!m_isDead && !(flags & LB_LYING)) {
        // A living soldier who is not lying straightens by half the remaining tilt each tick. If
        // he is nearly on his side or upside down he is set upright at once, since halving the way
        // from an opposite up vector could end near zero length.
        u = u.y > 0.1f ? toward(u, worldUp, 0.5f) : worldUp;
    } else if (m_groundIsTerrain && geom::terrainBase) {
        Vec3 normal;
        const Vec3 p = m.getPosition();
        geom::terrainBase->getNormal(p.x, p.z, normal);
        // Lying or dead bodies settle onto the slope by a tenth per tick, so uneven ground does
        // not make them jerk.
        u = toward(u, normal, 0.1f);
    } else {
        // Too steep to lie on: upright.
        u = m_groundNormal.y < 0.3f ? worldUp : toward(u, m_groundNormal, 0.1f);
    }
    // Passing the old forward axis keeps the heading; setUpright also restores the unit length
    // that the blending took away.
    setUpright(m, u, m.getRow(2));
    m_physicsNode->setAbsoluteTransformation(m);
}

// Handles both landings. Free fall ends in the hit-ground states once the vertical speed is under
// 2 or the body touches something. An open parachute closes on the vertical speed alone, and the
// decision is left to the owner's first-person view or the server.
void QZSoldier::landParachute()
{
    const float vertical = m_physicsNode->getPositionalSpeed().y;
    if (!isParachuting()) {
        if (m_animationInstances[0].getCurrentState() == soldierTemplate()->namedState(QZSoldierTemplate::LbParachuteFall) &&
            (std::fabs(vertical) < 2.0f || m_physicsNode->getColliding()))
            forceStates("Lb_ParachuteHitGround", "Ub_ParachuteHitGround");
    } else if (m_firstPerson || isGameServer()) {
        // Contacts do not count as standing on the ground while the parachute is open, so no jump
        // is possible.
        m_stateBits = withoutStateBits(m_stateBits, SB_ON_GROUND);
        if (std::fabs(vertical) < 2.0f)
            setIsParachuting(false);
    }
}

void QZSoldier::placeCamera(std::uint32_t flags)
{
    if (m_cameras.empty())
        return;
    auto* camera = mox2::keptCast<IObject>(m_cameras.front());
    if (!camera)
        return;
    // The aim is kept in smaller units than degrees: a pitch of 10 tilts the camera by -25 degrees
    // and a yaw of 10 turns it by -30. The yaw factor must match turnBodyToAim, or the view would
    // jump when the aim moves into the body.
    const float pitch = std::clamp(m_aimPitch * -2.5f, -1000.0f, 1000.0f);
    const float yaw = std::clamp(m_aimYaw * -3.0f, -1000.0f, 1000.0f);
    // The bits are compared rather than the values, so any unchanged pair of angles, even a NaN,
    // finds the kept matrix.
    const std::uint32_t angles[2] = {std::bit_cast<std::uint32_t>(pitch), std::bit_cast<std::uint32_t>(yaw)};
    if (!m_cameraTurnKept || angles[0] != m_cameraTurnAngles[0] || angles[1] != m_cameraTurnAngles[1]) {
        Mat4 rx, ry;
        setRotateAboutLine(rx, pitch, Vec3(1.0f, 0.0f, 0.0f));
        setRotateAboutLine(ry, yaw, Vec3(0.0f, 1.0f, 0.0f));
        m_cameraTurn.mult(rx, ry);
        m_cameraTurnAngles[0] = angles[0];
        m_cameraTurnAngles[1] = angles[1];
        m_cameraTurnKept = true;
    }
    // A copy, because the position is written into it below and the kept matrix must stay a pure
    // rotation.
    Mat4 r(m_cameraTurn);
    // Blending toward a pose already takes that pose's camera.
    int pose = getPose();
    if (flags & LB_TO_CROUCH_SPEED)
        pose = POSE_CROUCHING;
    // Tested after the crouch flag, so lying wins if both are set.
    if (flags & LB_TO_LIE_SPEED)
        pose = POSE_LYING;
    // The camera covers half the remaining way on each call, which smooths a change of pose over
    // several ticks.
    const Vec3 position =
        toward(camera->getRelativeTransformation().getPosition(), soldierTemplate()->poseCameraPos[pose], 0.5f);
    r.setPosition(position);
    camera->setRelativeTransformation(r);
}

// Brings the bones used for hit tests up to date now and then instead of on every tick, as that
// would cost a full animation pass per soldier.
void QZSoldier::refreshCollisionSkeleton(float dt)
{
    m_collisionSkeletonTime -= dt;
    if (m_collisionSkeletonTime > 0.0f)
        return;
    // At least 1, so the remainder below never divides by zero at a very low rate.
    const int fps = std::max(1, static_cast<int>(std::lround(g_simulationFps)));
    // The next refresh comes after 0.5 to just under 1.5 seconds: at 30 ticks per second the
    // random part runs from 0 to 29 / 30. The spread keeps soldiers from refreshing together.
    m_collisionSkeletonTime = static_cast<float>(s_random() % fps) / g_simulationFps + 0.5f;
    if (isGameServer()) {
        // The animation at full detail.
        const float distance = m_cameraDistance, lod = m_levelOfDetail;
        // Distance and level of detail are set to 0 for this one update and put back afterwards,
        // so that the server's pose for hit tests is not simplified by how far away a camera is.
        m_cameraDistance = m_levelOfDetail = 0.0f;
        handleVisualUpdate(dt, 0.0f);
        m_cameraDistance = distance;
        m_levelOfDetail = lod;
    }
    if (!m_firstPerson) {
        // The smaller of the two counts bounds the copy; without a visible skeleton it is 0 and
        // the old pose stays.
        const int n = std::min(m_skeleton ? m_skeleton->getBoneCount() : 0, m_collisionSkeleton->getBoneCount());
        for (int b = 0; b < n; ++b) {
            Mat4 a = m_skeleton->bone(b).absolute;
            // Only the rotation and position are wanted, so the fourth column is reset to 0, 0, 0,
            // 1.
            for (int r = 0; r < 3; ++r)
                a(r, 3) = 0.0f;
            a(3, 3) = 1.0f;
            m_collisionSkeleton->bone(b).absolute = a;
        }
    } else {
        // In first person the visible skeleton is not used as the source. Both halves are animated
        // straight onto the hit-test skeleton, lower body first.
        m_animationInstances[0].forceUpdateAnimations(*m_collisionSkeleton, 0, kCollisionBoneLimit);
        m_animationInstances[1].forceUpdateAnimations(*m_collisionSkeleton, 0, kCollisionBoneLimit);
        Mat4 root;
        setRotateAboutLine(root, -90.0f, Vec3(1.0f, 0.0f, 0.0f));
        // The animation's root is tipped by -90 degrees about x and moved along y by the character
        // height before the bones are placed with it.
        root(3, 1) = soldierTemplate()->characterHeight;
        m_collisionSkeleton->transform(&root, -1);
    }
}

void QZSoldier::holdRepairDisplay(float dt)
{
    // The repair value stays shown a second after its last change.
    if (m_repairProgress == -1.0f)
        return;
    // A change restarts the one-second hold. The countdown below runs while the value stays the
    // same, and -1 marks that nothing is shown.
    if (m_repairProgress != m_repairProgressShown) {
        m_repairProgressShown = m_repairProgress;
        m_repairProgressHoldTime = 1.0f;
        return;
    }
    m_repairProgressHoldTime -= dt;
    if (m_repairProgressHoldTime < 0.0f) {
        m_repairProgressHoldTime = 0.0f;
        m_repairProgress = m_repairProgressShown = -1.0f;
    }
}

// Adds the forward push of a falling or gliding soldier; in all other states it does nothing.
void QZSoldier::steerInTheAir()
{
    const QZSoldierTemplate* t = soldierTemplate();
    const bool falling = m_animationInstances[0].getCurrentState() == t->namedState(QZSoldierTemplate::LbParachuteFall);
    if (!isParachuting() && falling) {
        // Free fall goes where the camera looks, never upward.
        if (auto* camera = m_cameras.empty() ? nullptr : mox2::keptCast<IObject>(m_cameras.front())) {
            Vec3 a = camera->getAbsoluteTransformation().getRow(2) * t->parachuteSpeed;
            // Looking up would otherwise let the push work against gravity.
            a.y = std::min(a.y, 0.0f);
            m_physicsNode->addAccelerationAtRelativePosition(Vec3(), a);
        }
    } else if (isParachuting()) {
        // With the parachute open the push follows the body, not the camera.
        m_physicsNode->addAccelerationAtRelativePosition(Vec3(), getAbsoluteTransformation().getRow(2) * t->parachuteSpeed);
    }
}

// Keeps a corpse from sliding or spinning while it still falls and lies down on the slope.
void QZSoldier::settleDeadBody(float dt)
{
    if (m_responsePhysics) {
        const Vec3 s = m_responsePhysics->getSurfacePositionalSpeed();
        // The vertical part stays; only the sliding along the ground is stopped.
        m_responsePhysics->setSurfacePositionalSpeed(Vec3(0.0f, s.y, 0.0f));
    }
    m_physicsNode->setRotationalSpeed(Vec3());
    Mat4 m = m_physicsNode->getAbsoluteTransformation();
    // Seven tenths of the way per tick, much faster than keepBodyUpright, so the body lies flat on
    // the ground within a few ticks.
    Vec3 up = toward(m.getRow(1), m_groundNormal, 0.7f);
    Vec3 forward = m.getRow(2);
    Vec3 right;
    // If up and forward give no basis, the old transformation stays.
    if (right.makeOrthonormalBasis(up, forward) == VEC_OK) {
        m.setRow(0, right);
        m.setRow(1, up);
        m.setRow(2, forward);
        m_physicsNode->setAbsoluteTransformation(m);
    }
    // landParachute closes a parachute in first person or on the server; this also covers a dead
    // soldier elsewhere, unless the node has its own physics update.
    if (!m_physicsNode->getHasSeparatePhysicsUpdate() && isParachuting() &&
        std::fabs(m_physicsNode->getPositionalSpeed().y) < 2.0f)
        setIsParachuting(false);
    m_physicsNode->setRotationalSpeed(Vec3());
    // A dead body is turned along its flight as well, while a living one in handleUpdate keeps its
    // heading.
    blastReaction(true);
    updateSwimming(dt);
}

void QZSoldier::handleUpdate(float dt, unsigned int updateFlags)
{
    // A replayed tick repeats the physics and body steps but leaves out the position history, the
    // ladder release timer, the camera and the hit-test skeleton, which would otherwise advance
    // twice for the same tick.
    const bool perTick = !(updateFlags & FF_REPLAYED_TICK);
    if (perTick) {
        m_climbReleaseTime = m_climbReleaseTime > 0.0f ? m_climbReleaseTime - dt : 0.0f;
        recordPositionHistory();
    }
    // The history above is recorded even for a disabled soldier.
    if ((m_flags & OF_DISABLED) || !m_physicsNode)
        return;
    SimpleObject::handleUpdate(dt, updateFlags);

    const std::uint32_t flags = lowerBodyFlags();
    if (!m_parent) {
        // The collision mesh follows the pose, so hits on a crouching or lying soldier test the
        // matching shape.
        if (auto* mesh = static_cast<geom::ISkeletonCollisionMesh*>(m_skeletonCollisionMesh))
            mesh->setState(getPose());
        releaseBrokenLadder();
        keepBodyUpright(flags);
        if (getLadder())
            updateClimbing(dt);
    } else if (getLadder()) {
        // A soldier with a parent cannot stay on a ladder.
        stopClimbing();
    }
    landParachute();
    if (perTick)
        placeCamera(flags);
    // The hit-test skeleton, refreshed at a random phase per soldier.
    if (perTick && m_collisionSkeleton)
        refreshCollisionSkeleton(dt);
    // May end slightly below 0; applyWeaponToInput tests for above 0, so that counts as over.
    if (m_hitRecoveryTime > 0.0f)
        m_hitRecoveryTime -= dt;

    // Everything below is for soldiers on foot: in a seat the repair display, the pack clock and
    // the air steering stand still.
    if (m_parent)
        return;
    holdRepairDisplay(dt);
    if (m_isDead) {
        settleDeadBody(dt);
        return;
    }
    blastReaction(false);
    updateSwimming(dt);
    steerInTheAir();
    closePackUses();
    // Advanced last, after closePackUses has compared the start times with this tick's value.
    m_packClock += dt;
}

namespace {

// A weapon's state the frame update reads (ready to aim, zoomed) lies
// within its first lines.
constexpr std::size_t kItemPrefetchBytes = 1024;

} // namespace

// Asks for the memory handleFrameUpdate will read, in steps meant to be called in order: the
// soldier first, then what his pointers lead to, then the held objects. Each step reads pointers
// the one before has fetched. Prefetches are hints, so skipping a step costs time but changes no
// result.
void QZSoldier::prefetchFrameUpdate(int step) const
{
    constexpr std::size_t kLine = 64;
    switch (step) {
    case 0: {
        // The frame update reads fields all over the soldier.
        const auto* bytes = reinterpret_cast<const char*>(this);
        for (std::size_t at = 0; at < sizeof(QZSoldier); at += kLine)
            __builtin_prefetch(bytes + at);
        break;
    }
    case 1:
        // What they point to: the active slot, the held list, the last
        // frame's item (the weapon's state), the template and the skeleton.
        if (m_activeItemIndex > 0 && m_activeItemIndex < static_cast<int>(m_itemSlots.size()))
            __builtin_prefetch(&m_itemSlots[static_cast<std::size_t>(m_activeItemIndex)]);
        __builtin_prefetch(m_heldObjects.data());
        if (m_frameItem) {
            // The item remembered by the last handleFrameUpdate, fetched as 16 lines of 64 bytes.
            // Its true size does not matter, because a prefetch beyond the object does not fault.
            const auto* item = reinterpret_cast<const char*>(m_frameItem);
            for (std::size_t at = 0; at < kItemPrefetchBytes; at += kLine)
                __builtin_prefetch(item + at);
        }
        __builtin_prefetch(m_template);
        __builtin_prefetch(m_skeleton);
        break;
    default:
        // The held objects, whose ids the item search reads.
        for (const IObject* held : m_heldObjects)
            if (held)
                __builtin_prefetch(&held->m_id);
        break;
    }
}

void QZSoldier::handleFrameUpdate(float dt)
{
    if (m_firstPerson)
        updateCameraShake(dt);

    // Animation tweaking keys; the server has no input device.
    if (g_animationTweakingEnabled && io::inputDeviceManager) {
        if (io::IInputDevice* device = io::inputDeviceManager->getInputDevice(static_cast<io::InputDeviceFlags>(2))) {
            float s = 0.0f;
            const float speeds[4] = {-1.0f, 1.0f, -3.0f, 3.0f};
            // With several keys down the last one tested wins. The change is scaled by dt, so
            // holding a key has the same effect at any frame rate.
            for (int k = 0; k < 4; ++k)
                if (device->isKeyDown(static_cast<io::InputDeviceKeys>(63 + k)))
                    s = speeds[k];
            if (s != 0.0f) {
                s *= dt;
                if (m_firstPerson) {
                    m_animationInstances[1].changeAnimationSpeed(0.0f, s);
                } else {
                    m_animationInstances[0].changeAnimationSpeed(s, 0.0f);
                    m_animationInstances[1].changeAnimationSpeed(s, 0.0f);
                }
            }
        }
    }

    // Nothing more without a state machine.
    anim::AnimationStateMachine* m = anim::AnimationStateMachine::getActiveAnimationStateMachine();
    if ((m_flags & OF_DISABLED) || !m)
        return;

    // Face queue.
    if (!m_faceQueue.empty()) {
        // Queued faces follow each other 0.1 seconds apart, and the last one is held for 0.5
        // seconds. After that the branch below returns the face to its resting animation.
        m_faceTimer -= dt;
        if (m_faceTimer <= 0.0f) {
            const int code = m_faceQueue.front();
            m_faceQueue.pop_front();
            playFaceAnimation(m->getSpeakConnectionState(code));
            m_faceTimer = m_faceQueue.empty() ? 0.5f : 0.1f;
        }
    } else if (m_faceTimer > 0.0f) {
        m_faceTimer -= dt;
        if (m_faceTimer <= 0.0f) {
            // At exactly 0 the branch is not entered again, so the resting face is started once.
            m_faceTimer = 0.0f;
            playFaceAnimation("FaceLook");
        }
    }

    // Upper-body aim state.
    IObject* item = getActiveItem();
    // Remembered for the next prefetchFrameUpdate.
    m_frameItem = item;
    auto* weapon = mox2::keptCast<FireArms>(item);
    const bool aiming = weapon && weapon->isReadyToAim() && !hideWeapons();
    const bool zoomed = aiming && weapon->isZoomed();
    const QZSoldierTemplate* t = soldierTemplate();
    if (aiming || m_wantedUpperState == -1) {
        using S = QZSoldierTemplate;
        const std::uint32_t flags = lowerBodyFlags();
        // Later tests override earlier ones, so a ladder wins over swimming, swimming over lying
        // and lying over crouching.
        int candidate = t->namedState(zoomed ? S::UbStandZoomAimWeapon : S::UbStandAim);
        if (flags & LB_CROUCHING)
            candidate = t->namedState(zoomed ? S::UbCrouchZoomAimWeapon : S::UbCrouch);
        if (flags & LB_LYING)
            candidate = t->namedState(zoomed ? S::UbLieZoomAimWeapon : S::UbLie);
        if (flags & LB_SWIMMING)
            candidate = m->findState("Ub_Floating");
        if (getLadder())
            candidate = m->findState("Ub_ClimbLadder1");
        const int previous = m_wantedUpperState;
        m_wantedUpperState = candidate;
        // The state is set when the choice changes, not on every frame, since setting it again
        // would disturb a running animation. A name that is not found gives a negative index and
        // is skipped.
        if (candidate != previous && candidate >= 0 && isNotFiring())
            setAnimationState(1, candidate);
    }

    // Animation step.
    if (!(m_firstPerson && (m_flags & OF_VISIBLE))) {
        // The template's own name, not a copy each tick; templates outlive
        // the objects made from them.
        static const std::string defaultWeaponName = "DefaultMulti";
        const std::string& weaponName =
            item && item->m_template ? item->m_template->getName() : defaultWeaponName;
        int other = -1;
        for (int half = 0; half < 2; ++half) {
            anim::AnimationStateMachineInstance& instance = m_animationInstances[half];
            if (const int next = instance.getOtherState(0); next >= 0)
                other = next;
            // The remembered state is dropped as soon as the upper body has left it.
            if (m_rememberedUpperState != -1 && m_animationInstances[1].getCurrentState() != m_rememberedUpperState)
                m_rememberedUpperState = -1;
            if (instance.getOtherState(1) >= 0)
                m_rememberedUpperState = m_animationInstances[1].getCurrentState();
            // The lower body has already been stepped in this loop, so the upper half starts from
            // the same frame and the two stay in time.
            if (half == 1)
                instance.setFrame(m_animationInstances[0].getFrame());
            const int mode = m_firstPerson ? (half == 0 ? anim::AnimationStateMachineInstance::kSlotByCount : 1) : 0;
            instance.updateState(dt, mode, weaponName);
        }
        // A face set by the animation states gives way to faces waiting in the queue.
        if (other >= 0 && m_faceQueue.empty())
            playFaceAnimation(other);
    }

    updateVisibleSets();

    // Weapon presentation.
    if (item) {
        // A hidden item is also disabled, which is what makes applyWeaponToInput hold back its
        // fire.
        if (hideWeapons()) {
            item->updateFlags(OF_DISABLED, 0);
            if (m_firstPerson)
                updateFlags(0, OF_VISIBLE);
        } else {
            item->updateFlags(0, OF_DISABLED);
            if (m_firstPerson && weapon) {
                const FireArmsTemplate* wt = weapon->fireArmsTemplate();
                // Behind a scope neither the arms nor the weapon may show, so both become
                // invisible until the zoom ends.
                if (zoomed && wt->useScope) {
                    updateFlags(0, OF_VISIBLE);
                    item->updateFlags(0, OF_VISIBLE);
                } else if (wt->zoomFov > 0.0f) {
                    updateFlags(OF_VISIBLE, 0);
                    item->updateFlags(OF_VISIBLE, 0);
                } else {
                    updateFlags(OF_VISIBLE, 0);
                }
            }
        }
    }

    // All bones again for the next pose.
    if (!m_parent && m_skeleton)
        m_skeleton->resetDisableBoneTree();
}

void QZSoldier::handleVisualUpdate(float dt, float distance)
{
    if (distance > kLodDistance)
        return;
    if (m_firstPerson) {
        // Each call covers a quarter of the remaining distance.
        if (!(m_cameraOffset == m_cameraOffsetTarget))
            m_cameraOffset = toward(m_cameraOffset, m_cameraOffsetTarget, 0.25f);
        if (m_fovModifier != m_fovModifierTarget) {
            // The 70 to 30 blend comes ever closer without arriving, so the last 0.001 is closed
            // in one go and applyFovModifier is then no longer called.
            if (std::fabs(m_fovModifier - m_fovModifierTarget) < 0.001f)
                m_fovModifier = m_fovModifierTarget;
            else
                m_fovModifier = m_fovModifier * 0.7f + m_fovModifierTarget * 0.3f;
            applyFovModifier(m_fovModifier);
        }
    } else {
        applyFovModifier(-1.0f);
    }
    // The fired and first-person level-of-detail choice belongs to the
    // client's presentation; the server keeps no level-of-detail selectors.

    if (m_firstPerson) {
        auto* weapon = mox2::keptCast<FireArms>(getActiveItem());
        // An empty magazine alone is not enough: the empty look waits until ejecting and reloading
        // have finished, and it applies to weapons that use magazines and have no alternative
        // weapon.
        if (weapon && !weapon->alternativeWeapon() && weapon->getTimeToEjectClipFinished() <= 0.0f &&
            weapon->getTimeToReloadFinished() <= 0.0f && weapon->fireArmsTemplate()->magSize > 0 &&
            (weapon->mags().empty() || weapon->mags().front() < 1))
            weapon->setAnimationState("WeaponOutOfAmmo" + weapon->m_template->getName());
    }
    // Comes last, so the bones are posed with the states chosen above.
    updateAnimations(dt);
}

} // namespace vorn::mox2::world
