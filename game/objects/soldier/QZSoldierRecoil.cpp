// The soldier's state word (movement, parachute, zoom, ground, the
// alternative-fire inhibit and the recoil step), the recoil every machine
// draws alike from the input index, the firing tests and camera shake.
#include <algorithm>
#include <cmath>

#include "core/classes/KeptCast.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "game/objects/services/IGame.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/HandFireArms.h"

namespace vorn::mox2::world {

// Indexed by the recoil step, which calcRecoil starts at the last entry. Entries 1 to 12 add up to
// 0.75 and entries 13 to 20 to -0.75, so a walk through each step once brings the aim back to
// where it began.
const float recoilTabel[21] = {0.0f,  0.02f,  0.03f,  0.05f,  0.07f,  0.09f,  0.12f,  0.12f, 0.09f, 0.07f, 0.05f,
                               0.03f, 0.01f, -0.01f, -0.03f, -0.05f, -0.07f, -0.10f, -0.13f, -0.16f, -0.20f};
// The curve for weapons that do not go back: its entries add up to -0.75 and nothing cancels them.
// Entry 0 is zero in both curves, so step 0 adds no recoil.
const float recoilTabel2[9] = {0.0f, -0.01f, -0.03f, -0.05f, -0.07f, -0.10f, -0.13f, -0.16f, -0.20f};

namespace {

// The step of a curve, clamped to its last entry: a step from the network
// may be anything up to 31.
float curveAt(bool goBack, int step)
{
    // A step of 31 reads entry 20 here and entry 8 in the shorter curve, both -0.20.
    if (goBack)
        return recoilTabel[std::clamp(step, 0, 20)];
    return recoilTabel2[std::clamp(step, 0, 8)];
}

std::uint16_t withBit(std::uint16_t bits, std::uint16_t bit, bool on)
{
    return on ? static_cast<std::uint16_t>(bits | bit) : static_cast<std::uint16_t>(bits & ~bit);
}

} // namespace

std::uint16_t QZSoldier::getStateBits() const
{
    // What getIsZoomed, getInhibtAltFire and getRecoilState do in turn, with
    // the active item found and cast once: the state-mask pass asks every
    // soldier every tick.
    auto* self = const_cast<QZSoldier*>(this);
    FireArms* arms = mox2::keptCast<FireArms>(self->getActiveItem());
    // Without a firearm in hand there is nothing to refresh from, so the word goes out as last
    // stored.
    if (!arms)
        return m_stateBits;
    std::uint16_t bits = withBit(m_stateBits, SB_ZOOMED, arms->isZoomed());
    bits = withBit(bits, SB_ALT_FIRE_INHIBITED, arms->getInhibtAltFire());
    // The old step has to be cleared before the new one is merged in: 20 merged over an old 8
    // would read as 28.
    bits = withoutStateBits(bits, SB_RECOIL_STEP);
    if (arms->fireArmsTemplate()->hasRecoilForce)
        bits |= static_cast<std::uint16_t>((std::clamp(m_recoilStep, 0, 31) << SB_RECOIL_STEP_SHIFT) & SB_RECOIL_STEP);
    self->m_stateBits = bits;
    return bits;
}

// Applies a whole state word. The setters pass zoom and inhibit on to the active firearm and do
// nothing to it when there is none.
void QZSoldier::setStateBits(std::uint16_t bits)
{
    setIsParachuting((bits & SB_PARACHUTING) != 0);
    setIsZoomed((bits & SB_ZOOMED) != 0);
    setInhibtAltFire((bits & SB_ALT_FIRE_INHIBITED) != 0);
    // Stored after the setters, which change single bits of m_stateBits, so the word ends up
    // exactly as given even without a firearm.
    m_stateBits = bits;
    m_recoilStep = (bits & SB_RECOIL_STEP) >> SB_RECOIL_STEP_SHIFT;
}

// Weapon and state bit change together; without an active firearm both stay as they are.
void QZSoldier::setIsZoomed(bool on)
{
    FireArms* arms = mox2::keptCast<FireArms>(getActiveItem());
    if (!arms)
        return;
    arms->setZoom(on);
    m_stateBits = withBit(m_stateBits, SB_ZOOMED, on);
}

bool QZSoldier::getIsZoomed()
{
    FireArms* arms = mox2::keptCast<FireArms>(getActiveItem());
    if (!arms)
        return false;
    // The weapon holds the real value. The bit in m_stateBits is a copy, brought up to date
    // whenever someone asks.
    const bool zoomed = arms->isZoomed();
    m_stateBits = withBit(m_stateBits, SB_ZOOMED, zoomed);
    return zoomed;
}

bool QZSoldier::getInhibtAltFire()
{
    FireArms* arms = mox2::keptCast<FireArms>(getActiveItem());
    if (!arms)
        return false;
    const bool inhibit = arms->getInhibtAltFire();
    m_stateBits = withBit(m_stateBits, SB_ALT_FIRE_INHIBITED, inhibit);
    return inhibit;
}

void QZSoldier::setInhibtAltFire(bool on)
{
    FireArms* arms = mox2::keptCast<FireArms>(getActiveItem());
    if (!arms)
        return;
    arms->setInhibtAltFire(on);
    m_stateBits = withBit(m_stateBits, SB_ALT_FIRE_INHIBITED, on);
}

// Returns nothing despite its name: it packs m_recoilStep into m_stateBits. A weapon without
// recoil force leaves the step bits at zero.
void QZSoldier::getRecoilState()
{
    FireArms* arms = mox2::keptCast<FireArms>(getActiveItem());
    if (!arms)
        return;
    m_stateBits = withoutStateBits(m_stateBits, SB_RECOIL_STEP);
    if (arms->fireArmsTemplate()->hasRecoilForce)
        m_stateBits |= static_cast<std::uint16_t>((std::clamp(m_recoilStep, 0, 31) << SB_RECOIL_STEP_SHIFT) & SB_RECOIL_STEP);
}

void QZSoldier::calcRecoil()
{
    FireArms* arms = mox2::keptCast<FireArms>(getActiveItem());
    if (!arms || !arms->fireArmsTemplate()->hasRecoilForce)
        return;
    const FireArmsTemplate* t = arms->fireArmsTemplate();
    // Seeded by the input frame so that every machine draws the same kick.
    Random random;
    random.mState = (qz::game ? qz::game->getCurrentInputIndex() : 0) & Random::kStateMask;
    // One raw value is dropped before the draws. The sequence must stay the same on every machine,
    // up force before sideways force, or the kicks would differ for the same input index.
    random.getRaw();
    m_pitchRecoilForce = t->recoilForceUp.draw(random);
    m_yawRecoilForce = t->recoilForceLeftRight.draw(random);
    // Starts at the last index of the curve that curveAt will pick by the same flag, so the two
    // must agree with the table lengths.
    m_recoilStep = t->goBackOnRecoil ? 20 : 8;
}

// Scales the drawn force by the weapon's deviation factor and the curve at the current step,
// without moving the step on. With a factor of 1, a force of 2 and step 20 on the longer curve,
// the result is -0.4.
float QZSoldier::yawRecoil()
{
    FireArms* arms = mox2::keptCast<FireArms>(getActiveItem());
    if (!arms)
        return 0.0f;
    const FireArmsTemplate* t = arms->fireArmsTemplate();
    if (!t->hasRecoilForce) {
        // Drops a step left from another weapon, which would otherwise keep
        // isNotFireingOrHaveRecoil false.
        m_recoilStep = 0;
        return 0.0f;
    }
    return arms->getDevMod() * m_yawRecoilForce * curveAt(t->goBackOnRecoil, m_recoilStep);
}

float QZSoldier::pitchRecoil()
{
    FireArms* arms = mox2::keptCast<FireArms>(getActiveItem());
    if (!arms)
        return 0.0f;
    const FireArmsTemplate* t = arms->fireArmsTemplate();
    if (!t->hasRecoilForce) {
        m_recoilStep = 0;
        return 0.0f;
    }
    return arms->getDevMod() * m_pitchRecoilForce * curveAt(t->goBackOnRecoil, m_recoilStep);
}

bool QZSoldier::isNotFiring()
{
    IObject* item = getActiveItem();
    // Only items made from a hand firearms template can count as firing; an empty hand or another
    // kind of item is reported as not firing.
    if (!item || !item->m_template || item->m_template->getClassID() != CID_HandFireArmsTemplate)
        return true;
    auto* arms = mox2::keptCast<FireArms>(item);
    if (!arms)
        return true;
    float noChange = arms->getTimeToNotAllowChange();
    // -1 stands for no set time and is taken as zero, so any firing time left then counts as
    // firing.
    if (noChange == -1.0f)
        noChange = 0.0f;
    // With a limit of 0.5, 0.7 left to fire counts as firing, while 0.3 or exactly 0.5 does not.
    return !(arms->getTimeToFireFinished() > noChange);
}

bool QZSoldier::isNotFireingOrHaveRecoil()
{
    if (m_recoilStep != 0)
        return false;
    return isNotFiring();
}

// Trigger -1 puts the shake back to state 0, and 0 to 3 pick from kStates by position, so the
// order of that array is part of the interface. Other values are ignored.
void QZSoldier::triggerCameraShake(int trigger, float, float)
{
    if (trigger == -1) {
        m_animationInstances[2].setCurrentState(0);
        return;
    }
    static constexpr QZSoldierTemplate::NamedState kStates[4] = {
        QZSoldierTemplate::CameraShakeBigExplosion, QZSoldierTemplate::CameraShakeFireMachineGun,
        QZSoldierTemplate::CameraShakeHit, QZSoldierTemplate::CameraShakeDie};
    if (trigger < 0 || trigger > 3)
        return;
    const int state = soldierTemplate()->namedState(kStates[trigger]);
    // A shake whose name was not found has index -1 and leaves the current one running.
    if (state >= 0)
        m_animationInstances[2].setCurrentState(state);
}

void QZSoldier::triggerCameraShake(int state)
{
    m_animationInstances[2].setCurrentState(state);
}

void QZSoldier::updateCameraShake(float dt)
{
    if (!anim::AnimationStateMachine::getActiveAnimationStateMachine())
        return;
    const auto* seat = m_parent ? static_cast<const ISeatObject*>(m_parent->queryInterface(IID_ISeatObject)) : nullptr;
    Mat4 shake;
    // Animation instance 2 carries the shake alone, 0 and 1 the lower and upper body. It is asked
    // first because both the seated and the free case use it.
    const bool hasShake = m_animationInstances[2].getCameraShakeTransform(shake, dt);
    // In a seat that does not show weapons, body animation must not move the camera, so only the
    // separate shake is applied.
    if (seat && !(seat->getSeatFlags() & c_SeatShowWeapons)) {
        if (hasShake)
            m_cameraShakeMatrix = shake;
        return;
    }
    Mat4 lower;
    if (m_animationInstances[0].getCameraShakeTransform(lower, dt)) {
        m_cameraShakeMatrix = lower;
        if (hasShake) {
            Mat4 product;
            // The order of the factors matters, as matrix products do not commute: lower body,
            // then shake, then upper body. The result goes to a separate matrix because
            // m_cameraShakeMatrix is itself a factor.
            product.mult(m_cameraShakeMatrix, shake);
            m_cameraShakeMatrix = product;
        }
    } else if (hasShake) {
        m_cameraShakeMatrix = shake;
    }
    Mat4 upper;
    if (m_animationInstances[1].getCameraShakeTransform(upper, dt)) {
        Mat4 product;
        product.mult(m_cameraShakeMatrix, upper);
        m_cameraShakeMatrix = product;
    }
}

} // namespace vorn::mox2::world
