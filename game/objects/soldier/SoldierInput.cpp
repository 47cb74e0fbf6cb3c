// The soldier's share of a player's input frame: aim, poses, walking,
// strafing, jumping and swimming pushes, fire the soldier cannot carry out,
// and the movement state bits.
#include <algorithm>
#include <cmath>

#include "core/classes/KeptCast.h"
#include "core/math/MathUtils.h"
#include "core/system/SimulationRate.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/physics/ResponsePhysics.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/vehicles/SeatObject.h"
#include "game/objects/weapons/FireArms.h"

namespace vorn::mox2::world {

namespace {

// Forward and backward speed by pose row (standing, crouching, lying).
constexpr float directionalSpeed[6] = {6.0f, 4.0f, 2.0f, 2.0f, 1.0f, 1.0f};
constexpr float qzstrafeSpeed[3] = {4.0f, 2.0f, 1.0f};

constexpr std::int8_t kRampStep = 23;
constexpr float kSwimSpeed = 4.0f;
constexpr float kClimbSpeed = 2.0f;

float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// Clients send these values; what is not finite or absurdly large counts as 0.
float filtered(float v)
{
    const float a = std::fabs(v);
    return std::isfinite(v) && a >= 0.001f && a <= 99999.0f ? v : 0.0f;
}

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

void suppress(io::PlayerInput& input, io::PlayerInputMap which)
{
    if (input.value(which) != 0.0f)
        input.setInput(which, -1.0f);
}

FireArms* fireArmsOf(IObject* object) { return mox2::keptCast<FireArms>(object); }

} // namespace

float QZSoldier::getTopSpeed() const
{
    // Strafing and diagonal running are held to the forward speed.
    float top = std::max(kSwimSpeed, kClimbSpeed);
    for (float s : directionalSpeed)
        top = std::max(top, s);
    const float kit = std::isfinite(m_kitSpeedFactor) ? std::max(m_kitSpeedFactor, 0.0f) : 0.0f;
    return top * kit;
}

void applyMovementFactors(float input, std::int8_t step, std::int8_t decay, std::int8_t& value)
{
    int v = value;
    if (input > 0.0f)
        v = std::min(std::max(v, 0) + step, 127);
    else if (input < 0.0f)
        v = std::max(std::min(v, 0) - step, -127);
    else if (v > 0)
        v = v < decay ? 0 : v - decay;
    else if (v < 0)
        v = std::min(v + decay, 0);
    value = static_cast<std::int8_t>(v);
}

void QZSoldier::turnBody(float degrees)
{
    const bool relative = m_parent != nullptr;
    Mat4 m = relative ? getRelativeTransformation() : getAbsoluteTransformation();
    const Vec3 position = m.getPosition();
    Mat4 turn, turned;
    setRotateAboutLine(turn, degrees, Vec3(0.0f, 1.0f, 0.0f));
    m.setPosition(Vec3());
    turned.mult(turn, m);
    turned.setPosition(position);
    if (relative)
        setRelativeTransformation(turned);
    else
        setAbsoluteTransformation(turned);
}

void QZSoldier::handlePlayerInput(IPlayer*, const io::PlayerInput& input, float dt)
{
    using namespace io;
    const QZSoldierTemplate* t = soldierTemplate();

    // 1. The seat.
    auto* seat = m_parent ? static_cast<ISeatObject*>(m_parent->queryInterface(IID_ISeatObject)) : nullptr;
    const bool armedSeat = seat && (seat->getSeatFlags() & c_SeatShowWeapons);
    if (qz::QZPlayer* record = qz::getQZPlayer(m_occupant))
        record->setInArmedSeat(armedSeat);

    // 2.
    if (!m_physicsNode)
        return;
    const bool seated = m_parent != nullptr;
    m_physicsNode->setRotationalSpeed(Vec3());
    const std::uint32_t flags = lowerBodyFlags();
    if (m_isDead)
        return;

    // 3.
    PlayerInput work = input;
    // A value from a client that is not finite counts as 0, here and for
    // everyone who reads the stored copy.
    for (int i = 0; i < kPlayerInputCount; ++i)
        if (!std::isfinite(work.value(i)))
            work.setInput(static_cast<PlayerInputMap>(i), 0.0f);
    m_playerInput = work;
    const Mat4& own = getAbsoluteTransformation();
    Vec3 d = own.getRow(2);

    // 4.
    handleClimbAction(work, d);
    handleSwimAction(work, d);
    IObject* const ladder = getLadder();

    // 5.
    if (seated && (flags & LB_NO_AIMING)) {
        work.setInput(PIMouseLookX, 0.0f);
        work.setInput(PIYaw, 0.0f);
    }
    if (isParachuting()) {
        work.setInput(PIThrottle, 0.0f);
        work.setInput(PIYaw, 0.0f);
    }

    // 6. Headroom.
    const Vec3 p = getAbsolutePosition();
    const Vec3 head = p + Vec3(0.0f, 0.65f, 0.0f);
    const Vec3 middle = p + Vec3(0.0f, 0.12f, 0.0f);
    const Vec3 low = p + Vec3(0.0f, -0.7f, 0.0f);
    const int pose = getPose();
    if (pose == POSE_CROUCHING && work.value(PICrouch) == 0.0f) {
        if (seated || checkLineCollision(this, middle, head))
            work.setInput(PICrouch, 1.0f);
    }
    if (!seated && pose == POSE_LYING) {
        if (work.value(PICrouch) != 0.0f && checkLineCollision(this, low, middle))
            work.setInput(PICrouch, 0.0f);
        if (work.value(PILie) != 0.0f && checkLineCollision(this, low, head))
            work.setInput(PILie, 0.0f);
    }

    // 7.
    float throttle = work.value(PIThrottle);
    float strafe = work.value(PIYaw);
    float lookX = work.value(PIMouseLookX);
    float lookY = work.value(PIMouseLookY);
    float jump = work.value(PIAction);
    if (seated)
        throttle = strafe = jump = 0.0f;
    if (armedSeat) {
        work.setInput(PIYaw, 0.0f);
        work.setInput(PIThrottle, 0.0f);
        work.setInput(PIAction, 0.0f);
    }

    // 8.
    auto digital = [](float v) { return v > 0.1f ? 1.0f : (v < -0.1f ? -1.0f : v); };
    throttle = filtered(digital(finiteOrZero(throttle)));
    strafe = filtered(digital(finiteOrZero(strafe)));
    lookX = filtered(lookX);
    lookY = filtered(lookY);
    jump = finiteOrZero(jump);

    // 9.
    if ((flags & (LB_CROUCHING | LB_LYING)) || !(m_stateBits & SB_ON_GROUND) || getSoundTrigger() == 4)
        jump = 0.0f;

    // 10. Free fall.
    if (!isParachuting() && m_physicsNode->getPositionalSpeed().y < -8.0f &&
        m_animationInstances[0].getCurrentState() != t->namedState(QZSoldierTemplate::LbParachuteFall)) {
        if (geom::ITerrain* terrain = geom::terrainBase) {
            Vec3 normal;
            if (p.y - terrain->getHeightAndNormal(p.x, p.z, normal) > 10.0f) {
                setAnimationState(0, t->namedState(QZSoldierTemplate::LbParachuteFall));
                setAnimationState(1, t->namedState(QZSoldierTemplate::UbParachuteFall));
            }
        }
    }

    // 11.
    if (pose == POSE_LYING && !m_firstPerson && throttle != 0.0f) {
        suppress(work, PIFire);
        suppress(work, PIReload);
    }

    // 12. The weapon.
    float left = t->turnLeftAngle, right = t->turnRightAngle, up = t->pointUpAngle, down = t->pointDownAngle;
    IObject* item = getActiveItem();
    FireArms* weapon = fireArmsOf(item);
    if (item && (!seated || armedSeat)) {
        forceHideWeapons(false);
        if (weapon) {
            if (!(item->m_flags & OF_DISABLED)) {
                if (work.value(PIFire) != 0.0f && !weapon->isAnimationReadyToUse(true))
                    work.setInput(PIFire, -1.0f);
                if (work.value(PIAltFire) != 0.0f && !weapon->isAltFireAnimationReadyToUse())
                    work.setInput(PIAltFire, -1.0f);
            } else {
                suppress(work, PIFire);
                suppress(work, PIAltFire);
            }
            if (m_hitRecoveryTime > 0.0f) {
                suppress(work, PIFire);
                suppress(work, PIAltFire);
            }
            const FireArmsTemplate* wt = weapon->fireArmsTemplate();
            if (weapon->isZoomed()) {
                lookX *= wt->zoomFov;
                lookY *= wt->zoomFov;
                work.setInput(PIWalk, 1.0f);
            }
            if (m_recoilStep != 0) {
                lookX += yawRecoil();
                lookY += pitchRecoil();
                --m_recoilStep;
            }
            if (weapon->getTotalAmmo() == 0 && isNotFiring()) {
                suppress(work, PIFire);
                if (wt->changeWeaponWhenNoAmmo)
                    selectBestLoadedWeapon();
            }
            if (FireArms* alternative = weapon->alternativeWeapon()) {
                if (alternative->getTotalAmmo() == 0 && isNotFiring()) {
                    suppress(work, PIAltFire);
                    if (alternative->fireArmsTemplate()->changeWeaponWhenNoAmmo)
                        selectBestLoadedWeapon();
                }
            }
            if (wt->fireArmLimSet) {
                left = wt->leftAngle;
                right = wt->rightAngle;
                up = wt->upAngle;
                down = wt->downAngle;
            }
        }
    }

    // 13.
    m_stateBits = withoutStateBits(m_stateBits, SB_MOVEMENT);

    // 14.
    const int lbParachuteFall = t->namedState(QZSoldierTemplate::LbParachuteFall);
    if (seated) {
        if (armedSeat && m_parent->m_template) {
            if (auto* st = mox2::keptCast<const SeatObjectTemplate>(m_parent->m_template)) {
                left = st->getPassengerTurnLeftAngle();
                right = st->getPassengerTurnRightAngle();
                up = st->getPassengerUpAngle();
                down = st->getPassengerDownAngle();
            }
        }
        left *= 0.6f;
        right *= 0.6f;
        up *= 0.4f;
        down *= 0.4f;
    } else if (!isParachuting() && m_animationInstances[0].getCurrentState() != lbParachuteFall) {
        const bool upperToo = !m_firstPerson || (weapon && weapon->isReadyToUse());
        auto change = [&](const char* lower, const char* upper) {
            setAnimationState(0, lower, true);
            if (upperToo)
                setAnimationState(1, upper, true);
        };
        const bool standing = !(flags & (LB_SWIMMING | LB_CLIMBING | LB_CROUCHING | LB_LYING));
        if (work.value(PICrouch) != 0.0f) {
            if (standing)
                change("Lb_StandToCrouch", "Ub_StandToCrouch");
            else if (flags & LB_LYING)
                change("Lb_LieToCrouch", "Ub_LieToCrouch");
        }
        if (work.value(PILie) != 0.0f) {
            if (flags & LB_CROUCHING) {
                change("Lb_CrouchToLie", "Ub_CrouchToLie");
            } else if (flags & LB_LYING) {
                change("Lb_LieToStand", "Ub_LieToStand");
            } else if (standing) {
                float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f;
                m_animationInstances[0].getCurrentState(s0, s1, s2);
                if (throttle * s0 <= 0.0f)
                    change("Lb_StandToLie", "Ub_StandToLie");
                else
                    change("Lb_RunStandToLie", "Ub_RunStandToLie");
            }
        }
        if (!(m_stateBits & SB_ON_GROUND))
            work.setInput(PIAction, 0.0f);
    }

    // 15. Turning: inside the limits only the aim moves.
    float turn = lookX * dt * g_simulationFps;
    m_aimYaw -= turn;
    if (m_aimYaw > left) {
        m_aimYaw = left;
    } else if (m_aimYaw < -right) {
        m_aimYaw = -right;
    } else {
        work.setInput(PIMouseLookX, 0.0f);
        if (throttle == 0.0f && strafe == 0.0f)
            turn = 0.0f;
    }

    // 16.
    float f1 = 0.0f, f2 = 0.0f, f3 = 0.0f;
    m_animationInstances[0].checkTransitions(work, f1, f2, f3);
    if (flags & (LB_SWIMMING | LB_CLIMBING)) {
        throttle *= f1;
        strafe *= f3;
    }
    turn *= f2;
    f1 = f2 = f3 = 0.0f;
    m_animationInstances[1].checkTransitions(work, f1, f2, f3);

    // 17.
    m_aimPitch = std::clamp(m_aimPitch - lookY * dt * g_simulationFps, -down, up);
    if (!std::isfinite(m_aimPitch))
        m_aimPitch = 0.0f;

    // 18, 19. A moving soldier faces where he aims.
    if (turn != 0.0f)
        turnBody(turn * 3.0f);
    if ((throttle != 0.0f || strafe != 0.0f) && m_aimYaw != 0.0f) {
        turnBody(m_aimYaw * -3.0f);
        m_aimYaw = 0.0f;
    }

    // 20.
    applyMovementFactors(throttle, kRampStep, kRampStep, m_throttleRamp);
    applyMovementFactors(strafe, kRampStep, kRampStep, m_strafeRamp);

    // 21.
    float slowDown = 1.0f;
    if (m_touchedObstacle) {
        m_touchedObstacle = false;
        slowDown = t->slowDownMod;
    }

    // 22. Forward speed, from the flags the frame started with.
    const std::uint32_t now = flags;
    const int row = (pose == POSE_STANDING && work.value(PIWalk) > 0.0f) ? POSE_CROUCHING : pose;
    const int backward = m_throttleRamp <= 0 ? 1 : 0;
    float s = directionalSpeed[backward + 2 * row];
    float strafeBase = qzstrafeSpeed[row];
    int mode = 0;
    if (!(now & (LB_SWIMMING | LB_CLIMBING))) {
        if (now & LB_TO_CROUCH_SPEED)
            mode = POSE_CROUCHING;
        else if (now & LB_TO_LIE_SPEED)
            mode = POSE_LYING;
    }
    if (mode != m_speedBlendMode)
        m_speedBlend = 0.0f;
    else if (mode != 0)
        m_speedBlend = std::clamp(m_speedBlend + dt, 0.0f, 1.0f);
    m_speedBlendMode = mode;
    if (now & LB_SWIMMING) {
        s = kSwimSpeed;
    } else if (now & LB_CLIMBING) {
        s = kClimbSpeed;
    } else if (mode != 0) {
        const float target = directionalSpeed[backward + 2 * mode];
        s += (target - s) * m_speedBlend;
        strafeBase += (qzstrafeSpeed[mode] - strafeBase) * m_speedBlend;
    }
    s *= m_kitSpeedFactor;

    // 23 - 25.
    const float tr = m_throttleRamp / 127.0f;
    Vec3 v = d * (sign(tr) * tr * tr * s * slowDown);
    const float q = m_strafeRamp / 127.0f;
    v = v + own.getRow(0) * (sign(q) * q * q * strafeBase * m_kitSpeedFactor * slowDown);
    const float length = v.length();
    if (length > s && length > 0.0f)
        v = v * (s / length);
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        v = Vec3();

    // 26. Pushes.
    if (!ladder) {
        m_physicsNode->setGravityModifier(1.0f);
        if (jump == 0.0f) {
            auto* response = mox2::keptCast<ResponsePhysics>(m_responsePhysics);
            if (!response || response->contactCount() == 0)
                m_physicsNode->addAccelerationAtRelativePosition(Vec3(), v * 0.75f);
        } else {
            Vec3 h(v.x, 0.0f, v.z);
            h.normalize();
            const float f = std::min(h.dot(m_groundNormal) + 1.0f, 1.0f);
            const Vec3 a(-v.x / 4.0f, m_groundNormal.y * 6.0f * f - v.y / 4.0f, -v.z / 4.0f);
            m_physicsNode->addAccelerationAtRelativePosition(Vec3(), a * g_simulationFps);
            v = Vec3();
        }
        if (now & LB_SWIMMING)
            m_physicsNode->addAccelerationAtRelativePosition(Vec3(), v * 5.0f);
    } else {
        m_physicsNode->setGravityModifier(0.0f);
    }

    // 27.
    if (m_throttleRamp > 0)
        m_stateBits |= SB_MOVING_FORWARD;
    else if (m_throttleRamp < 0)
        m_stateBits |= SB_MOVING_BACKWARD;
    if (m_strafeRamp > 0)
        m_stateBits |= SB_STRAFING_POSITIVE;
    else if (m_strafeRamp < 0)
        m_stateBits |= SB_STRAFING_NEGATIVE;
    if ((now & LB_LYING) && m_throttleRamp == 0)
        m_stateBits = withoutStateBits(m_stateBits, SB_MOVEMENT);

    // 28.
    if (!ladder) {
        if (m_responsePhysics)
            m_responsePhysics->setSurfacePositionalSpeed(v);
    } else {
        m_physicsNode->setPositionalSpeed(v);
    }

    // 29, 30.
    m_stateBits = withoutStateBits(m_stateBits, SB_ON_GROUND);
    if (weapon && item->m_template && item->m_template->getClassID() == CID_HandFireArmsTemplate)
        weapon->updateDeviation(!ladder && jump != 0.0f);
}

} // namespace vorn::mox2::world
