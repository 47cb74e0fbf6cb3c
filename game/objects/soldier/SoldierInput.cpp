// The soldier's share of a player's input frame: aim, poses, walking,
// strafing, jumping and swimming pushes, fire the soldier cannot carry out,
// and the movement state bits.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/classes/KeptCast.h"
#include "core/math/MathUtils.h"
#include "core/system/SimulationRate.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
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
// Indexed by the same row as directionalSpeed. One value per row is enough because both strafing
// directions are equally fast.
constexpr float qzstrafeSpeed[3] = {4.0f, 2.0f, 1.0f};

// Ramp units per input frame. From rest a held key gives 23, 46, 69, 92, 115 and then 127, so full
// speed takes six frames. Release takes six as well, because the last 12 units are less than one
// step and drop straight to 0.
constexpr std::int8_t kRampStep = 23;
// Swimming and climbing replace the pose speeds in forwardSpeed, and getTopSpeed counts them too.
constexpr float kSwimSpeed = 4.0f;
constexpr float kClimbSpeed = 2.0f;

// True when no value is an infinity or a NaN (exponent bits all set).
template <std::size_t N>
bool allFinite(const float (&values)[N])
{
    constexpr std::uint32_t kExponent = 0x7f800000u;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i exponent = _mm_set1_epi32(static_cast<int>(kExponent));
    __m128i bad = _mm_setzero_si128();
    // Takes four values at a time and collects the hits in bad, so one test after the loop covers
    // them all. The scalar loop below finishes the up to three values left over, or does the whole
    // array without SSE2.
    for (; i + 4 <= N; i += 4) {
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi32(_mm_and_si128(bits, exponent), exponent));
    }
    if (_mm_movemask_epi8(bad) != 0)
        return false;
#endif
    for (; i < N; ++i)
        if ((std::bit_cast<std::uint32_t>(values[i]) & kExponent) == kExponent)
            return false;
    return true;
}

// Zero gives 0, and so does a NaN, because both comparisons fail for it.
float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// Clients send these values; what is not finite or absurdly large counts as 0.
float filtered(float v)
{
    // Magnitudes under 0.001 are dropped too, so 0.0005 becomes 0 while 0.05 passes unchanged.
    const float a = std::fabs(v);
    return std::isfinite(v) && a >= 0.001f && a <= 99999.0f ? v : 0.0f;
}

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

// Turns a pressed input into -1 and leaves an untouched one at 0, so a held-back key stays
// distinct from one that was not pressed. Calling it twice on the same input changes nothing
// further.
void suppress(io::PlayerInput& input, io::PlayerInputMap which)
{
    if (input.value(which) != 0.0f)
        input.setInput(which, -1.0f);
}

FireArms* fireArmsOf(IObject* object) { return mox2::keptCast<FireArms>(object); }

} // namespace

// Takes the largest entry of the speed table and the swim and climb speeds, here 6, times the kit
// factor: a factor of 1.5 gives 9. A negative or non-finite factor counts as 0.
float QZSoldier::getTopSpeed() const
{
    // Strafing and diagonal running are held to the forward speed.
    float top = std::max(kSwimSpeed, kClimbSpeed);
    for (float s : directionalSpeed)
        top = std::max(top, s);
    const float kit = std::isfinite(m_kitSpeedFactor) ? std::max(m_kitSpeedFactor, 0.0f) : 0.0f;
    return top * kit;
}

// Moves value one step toward 127 or -127 while input has a sign, and back toward 0 without
// crossing it when input is 0. A reversed input first discards the opposite part, so -92 with
// positive input becomes 23 at once rather than -69. The sum is formed in int and held within 127
// either way, so the narrowing back to eight bits cannot wrap.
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
    // A soldier with a parent is turned in the parent's frame and written back there, so his
    // placement relative to the parent is what changes.
    const bool relative = m_parent != nullptr;
    Mat4 m = relative ? getRelativeTransformation() : getAbsoluteTransformation();
    const Vec3 position = m.getPosition();
    Mat4 turn, turned;
    setRotateAboutLine(turn, degrees, Vec3(0.0f, 1.0f, 0.0f));
    // The position is taken out before the multiplication and put back after it, so the soldier
    // turns on the spot instead of swinging around the origin.
    m.setPosition(Vec3());
    turned.mult(turn, m);
    turned.setPosition(position);
    if (relative)
        setRelativeTransformation(turned);
    else
        setAbsoluteTransformation(turned);
}

// One input frame's values as its steps hand them on.
struct QZSoldier::InputFrame {
    io::PlayerInput work;      // the edited copy the animation sees
    std::uint32_t flags = 0;   // the lower-body flags the frame started with
    // True for any parent; armedSeat is the narrower case of a seat whose flags let its weapons
    // show.
    bool seated = false;
    bool armedSeat = false;
    // Set by keepHeadroom. Like flags, it does not follow pose changes requested later in the same
    // frame.
    int pose = POSE_STANDING;
    Vec3 direction;            // forward, as the ladder and the water leave it
    // A pointer to the soldier's own matrix, not a copy, whereas direction is a value taken before
    // turnBodyToAim runs.
    const Mat4* body = nullptr; // the soldier's absolute transformation
    IObject* ladder = nullptr;
    float throttle = 0.0f, strafe = 0.0f, lookX = 0.0f, lookY = 0.0f, jump = 0.0f;
    // Sizes, not signed angles: turnAim and pitchAim allow from -right to left and from -down to
    // up.
    float left = 0.0f, right = 0.0f, up = 0.0f, down = 0.0f; // turn and pitch limits
    // What turnAim leaves over for the body, scaled by the animation and then applied by
    // turnBodyToAim.
    float turn = 0.0f;
    // The item and weapon the frame began with. They stay the same here even if running out of
    // ammunition selects another weapon on the way.
    IObject* item = nullptr;
    FireArms* weapon = nullptr;
};

bool QZSoldier::noteArmedSeat()
{
    // Without a parent, or with a parent that is no seat, the result is false, and the player's
    // record is told so as well.
    auto* seat = m_parent ? static_cast<ISeatObject*>(m_parent->queryInterface(IID_ISeatObject)) : nullptr;
    const bool armedSeat = seat && (seat->getSeatFlags() & c_SeatShowWeapons);
    if (qz::QZPlayer* record = qz::getQZPlayer(m_occupant))
        record->setInArmedSeat(armedSeat);
    return armedSeat;
}

void QZSoldier::takePlayerInput(const io::PlayerInput& input, InputFrame& frame)
{
    frame.work = input;
    // A value from a client that is not finite counts as 0, here and for
    // everyone who reads the stored copy. Nearly every frame is finite
    // throughout, which one pass over the raw values shows.
    if (!allFinite(frame.work.m_values))
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            if (!std::isfinite(frame.work.value(i)))
                frame.work.setInput(static_cast<io::PlayerInputMap>(i), 0.0f);
    // Stored before the later steps edit frame.work, so readers of m_playerInput see the player's
    // finite input without the suppressed keys and forced poses.
    m_playerInput = frame.work;
    frame.body = &getAbsoluteTransformation();
    frame.direction = frame.body->getRow(2);
}

// Has to run before readMovementInput, which takes throttle and strafe from the working copy.
// Zeroing them here is what lets the ramps run down under a parachute.
void QZSoldier::holdSeatedAndParachuteInput(InputFrame& frame)
{
    if (frame.seated && (frame.flags & LB_NO_AIMING)) {
        frame.work.setInput(io::PIMouseLookX, 0.0f);
        frame.work.setInput(io::PIYaw, 0.0f);
    }
    if (isParachuting()) {
        frame.work.setInput(io::PIThrottle, 0.0f);
        frame.work.setInput(io::PIYaw, 0.0f);
    }
}

void QZSoldier::keepHeadroom(InputFrame& frame)
{
    using namespace io;
    PlayerInput& work = frame.work;
    const Vec3 p = getAbsolutePosition();
    // Three heights around the soldier's position serve as ends of the test lines: 0.65 above,
    // 0.12 above and 0.7 below.
    const Vec3 head = p + Vec3(0.0f, 0.65f, 0.0f);
    const Vec3 middle = p + Vec3(0.0f, 0.12f, 0.0f);
    const Vec3 low = p + Vec3(0.0f, -0.7f, 0.0f);
    frame.pose = getPose();
    // Crouched under something: crouching goes on.
    if (frame.pose == POSE_CROUCHING && work.value(PICrouch) == 0.0f) {
        // In a seat crouching is kept without a line test.
        if (frame.seated || checkLineCollision(this, middle, head))
            work.setInput(PICrouch, 1.0f);
    }
    if (!frame.seated && frame.pose == POSE_LYING) {
        // While lying, the crouch key raises the body to the middle height and the lie key stands
        // it up, so each is dropped if something blocks the line up to the height it needs.
        if (work.value(PICrouch) != 0.0f && checkLineCollision(this, low, middle))
            work.setInput(PICrouch, 0.0f);
        if (work.value(PILie) != 0.0f && checkLineCollision(this, low, head))
            work.setInput(PILie, 0.0f);
    }
}

void QZSoldier::readMovementInput(InputFrame& frame)
{
    using namespace io;
    PlayerInput& work = frame.work;
    float throttle = work.value(PIThrottle);
    float strafe = work.value(PIYaw);
    float jump = work.value(PIAction);
    // In a seat the soldier's own movement is zero, but the working copy keeps the keys for the
    // animation unless the seat is armed, where they are cleared below.
    if (frame.seated)
        throttle = strafe = jump = 0.0f;
    if (frame.armedSeat) {
        work.setInput(PIYaw, 0.0f);
        work.setInput(PIThrottle, 0.0f);
        work.setInput(PIAction, 0.0f);
    }

    // Throttle and strafe are made digital, then everything filtered.
    auto digital = [](float v) { return v > 0.1f ? 1.0f : (v < -0.1f ? -1.0f : v); };
    // Non-finite input is removed first, because an infinity would otherwise turn into a full 1.
    // An input of 0.5 becomes 1 and -0.3 becomes -1. An input of 0.05 stays as it is, yet still
    // moves the ramp by a whole step, since applyMovementFactors looks at the sign alone.
    frame.throttle = filtered(digital(finiteOrZero(throttle)));
    frame.strafe = filtered(digital(finiteOrZero(strafe)));
    frame.lookX = filtered(work.value(PIMouseLookX));
    frame.lookY = filtered(work.value(PIMouseLookY));
    frame.jump = finiteOrZero(jump);

    // Jumps only standing on the ground, and not while that sound plays.
    if ((frame.flags & (LB_CROUCHING | LB_LYING)) || !(m_stateBits & SB_ON_GROUND) || getSoundTrigger() == 4)
        frame.jump = 0.0f;
}

// Puts both body halves into the falling state when the soldier drops faster than 8 and is more
// than 10 above the terrain. A soldier already falling or under a parachute is left alone, so the
// state is not restarted every frame. The height is measured to the terrain, so without one no
// free fall starts here.
void QZSoldier::startFreeFall()
{
    const QZSoldierTemplate* t = soldierTemplate();
    if (isParachuting() || !(m_physicsNode->getPositionalSpeed().y < -8.0f) ||
        m_animationInstances[0].getCurrentState() == t->namedState(QZSoldierTemplate::LbParachuteFall))
        return;
    geom::ITerrain* terrain = geom::terrainBase;
    if (!terrain)
        return;
    const Vec3 p = getAbsolutePosition();
    Vec3 normal;
    if (p.y - terrain->getHeightAndNormal(p.x, p.z, normal) > 10.0f) {
        setAnimationState(0, t->namedState(QZSoldierTemplate::LbParachuteFall));
        setAnimationState(1, t->namedState(QZSoldierTemplate::UbParachuteFall));
    }
}

void QZSoldier::applyWeaponToInput(InputFrame& frame)
{
    using namespace io;
    const QZSoldierTemplate* t = soldierTemplate();
    PlayerInput& work = frame.work;
    // The soldier's template gives the default limits. A weapon with its own replaces them at the
    // end, and narrowSeatedLimits may replace or shrink them after that.
    frame.left = t->turnLeftAngle;
    frame.right = t->turnRightAngle;
    frame.up = t->pointUpAngle;
    frame.down = t->pointDownAngle;
    // Item and weapon are filled in before the early returns, because handlePlayerInput still uses
    // them for the deviation update at the end of the frame.
    frame.item = getActiveItem();
    frame.weapon = fireArmsOf(frame.item);
    IObject* const item = frame.item;
    FireArms* const weapon = frame.weapon;
    // In a seat that shows no weapons the limits stay at the defaults and the fire keys are not
    // touched.
    if (!item || (frame.seated && !frame.armedSeat))
        return;
    forceHideWeapons(false);
    if (!weapon)
        return;
    // A weapon whose animation is not ready gets -1 in place of the pressed key. A disabled item,
    // such as one handleFrameUpdate has hidden, loses both fire keys.
    if (!(item->m_flags & OF_DISABLED)) {
        if (work.value(PIFire) != 0.0f && !weapon->isAnimationReadyToUse(true))
            work.setInput(PIFire, -1.0f);
        if (work.value(PIAltFire) != 0.0f && !weapon->isAltFireAnimationReadyToUse())
            work.setInput(PIAltFire, -1.0f);
    } else {
        suppress(work, PIFire);
        suppress(work, PIAltFire);
    }
    // The time is set elsewhere and counted down in handleUpdate; until it runs out both kinds of
    // fire are held back.
    if (m_hitRecoveryTime > 0.0f) {
        suppress(work, PIFire);
        suppress(work, PIAltFire);
    }
    const FireArmsTemplate* wt = weapon->fireArmsTemplate();
    if (weapon->isZoomed()) {
        // The look input is scaled before the recoil is added, so zooming slows the mouse without
        // shrinking the recoil.
        frame.lookX *= wt->zoomFov;
        frame.lookY *= wt->zoomFov;
        // Walking makes forwardSpeed use the crouching row, so a standing soldier with a zoomed
        // weapon runs forward at 2 instead of 6.
        work.setInput(PIWalk, 1.0f);
    }
    // One recoil step is spent per input frame, and it goes through the look values so that the
    // aim limits apply to it too.
    if (m_recoilStep != 0) {
        frame.lookX += yawRecoil();
        frame.lookY += pitchRecoil();
        --m_recoilStep;
    }
    if (weapon->getTotalAmmo() == 0 && isNotFiring()) {
        suppress(work, PIFire);
        if (wt->changeWeaponWhenNoAmmo)
            selectBestLoadedWeapon();
    }
    // The alternative weapon has its own ammunition and its own template setting for switching, so
    // one kind of fire can be empty while the other still works.
    if (FireArms* alternative = weapon->alternativeWeapon()) {
        if (alternative->getTotalAmmo() == 0 && isNotFiring()) {
            suppress(work, PIAltFire);
            if (alternative->fireArmsTemplate()->changeWeaponWhenNoAmmo)
                selectBestLoadedWeapon();
        }
    }
    if (wt->fireArmLimSet) {
        frame.left = wt->leftAngle;
        frame.right = wt->rightAngle;
        frame.up = wt->upAngle;
        frame.down = wt->downAngle;
    }
}

// Called for every seated soldier. An armed seat first puts its own template's limits in place of
// the weapon's; other seats shrink whatever applyWeaponToInput left.
void QZSoldier::narrowSeatedLimits(InputFrame& frame)
{
    // The parent needs no null test here, since noteArmedSeat reports an armed seat just when
    // there is a parent.
    if (frame.armedSeat && m_parent->m_template) {
        if (auto* st = mox2::keptCast<const SeatObjectTemplate>(m_parent->m_template)) {
            frame.left = st->getPassengerTurnLeftAngle();
            frame.right = st->getPassengerTurnRightAngle();
            frame.up = st->getPassengerUpAngle();
            frame.down = st->getPassengerDownAngle();
        }
    }
    // The factors apply to either source of limits: a left limit of 50 becomes 30 and an upward
    // one of 50 becomes 20.
    frame.left *= 0.6f;
    frame.right *= 0.6f;
    frame.up *= 0.4f;
    frame.down *= 0.4f;
}

void QZSoldier::applyPoseChange(InputFrame& frame)
{
    using namespace io;
    PlayerInput& work = frame.work;
    const std::uint32_t flags = frame.flags;
    // In first person the upper half joins in if the weapon is ready to use; otherwise the legs
    // alone change, so a weapon animation in progress is not replaced.
    const bool upperToo = !m_firstPerson || (frame.weapon && frame.weapon->isReadyToUse());
    // Held pose keys ask for these every tick: their indexes are kept.
    using anim::KeptStateIndex;
    // These values index the rows of changes below, so both lists must keep the same order.
    enum { StandToCrouch, LieToCrouch, CrouchToLie, LieToStand, StandToLie, RunStandToLie };
    thread_local const KeptStateIndex changes[][2] = {
        {KeptStateIndex("Lb_StandToCrouch"), KeptStateIndex("Ub_StandToCrouch")},
        {KeptStateIndex("Lb_LieToCrouch"), KeptStateIndex("Ub_LieToCrouch")},
        {KeptStateIndex("Lb_CrouchToLie"), KeptStateIndex("Ub_CrouchToLie")},
        {KeptStateIndex("Lb_LieToStand"), KeptStateIndex("Ub_LieToStand")},
        {KeptStateIndex("Lb_StandToLie"), KeptStateIndex("Ub_StandToLie")},
        {KeptStateIndex("Lb_RunStandToLie"), KeptStateIndex("Ub_RunStandToLie")},
    };
    auto change = [&](int which) {
        // Instance 0 is the lower body and instance 1 the upper.
        setAnimationState(0, changes[which][0], true);
        if (upperToo)
            setAnimationState(1, changes[which][1], true);
    };
    // Taken from the flags at the start of the frame. A crouch change requested just below does
    // not alter it, so with both keys pressed a standing soldier requests both changes, lying
    // last.
    const bool standing = !(flags & (LB_SWIMMING | LB_CLIMBING | LB_CROUCHING | LB_LYING));
    if (work.value(PICrouch) != 0.0f) {
        if (standing)
            change(StandToCrouch);
        else if (flags & LB_LYING)
            change(LieToCrouch);
    }
    if (work.value(PILie) != 0.0f) {
        if (flags & LB_CROUCHING) {
            change(CrouchToLie);
        } else if (flags & LB_LYING) {
            // The lie key works as a toggle: pressed while lying, it stands the soldier up.
            change(LieToStand);
        } else if (standing) {
            float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f;
            m_animationInstances[0].getCurrentState(s0, s1, s2);
            // The running variant needs a throttle with the same sign as the first value reported
            // for the current state. With no throttle the product is 0 and the plain change is
            // used.
            if (frame.throttle * s0 <= 0.0f)
                change(StandToLie);
            else
                change(RunStandToLie);
        }
    }
    if (!(m_stateBits & SB_ON_GROUND))
        work.setInput(PIAction, 0.0f);
}

void QZSoldier::turnAim(InputFrame& frame, float dt)
{
    // Inside the limits only the aim moves.
    frame.turn = frame.lookX * dt * g_simulationFps;
    // dt times the simulation rate is 1 for a tick of nominal length, so a look value of 2 moves
    // the aim by 2. With a left limit of 20, an aim of 19.5 and a look value of -1, the aim stops
    // at 20 and the turn of -1 is left for the body.
    m_aimYaw -= frame.turn;
    if (m_aimYaw > frame.left) {
        m_aimYaw = frame.left;
    } else if (m_aimYaw < -frame.right) {
        m_aimYaw = -frame.right;
    } else {
        // The animation is not told of a look that the aim alone absorbs. At a limit the value
        // stays, so the transitions can react to the body turning.
        frame.work.setInput(io::PIMouseLookX, 0.0f);
        // A moving soldier keeps the turn even inside the limits.
        if (frame.throttle == 0.0f && frame.strafe == 0.0f)
            frame.turn = 0.0f;
    }
}

// Runs after the steps that edit the working copy, because both halves choose their next states
// from it. The lower body also returns factors: the second scales the body turn, the first and
// third scale throttle and strafe while swimming or climbing. The upper body's factors are not
// used.
void QZSoldier::checkAnimationTransitions(InputFrame& frame)
{
    float f1 = 0.0f, f2 = 0.0f, f3 = 0.0f;
    m_animationInstances[0].checkTransitions(frame.work, f1, f2, f3);
    if (frame.flags & (LB_SWIMMING | LB_CLIMBING)) {
        frame.throttle *= f1;
        frame.strafe *= f3;
    }
    frame.turn *= f2;
    f1 = f2 = f3 = 0.0f;
    m_animationInstances[1].checkTransitions(frame.work, f1, f2, f3);
}

void QZSoldier::pitchAim(const InputFrame& frame, float dt)
{
    m_aimPitch = std::clamp(m_aimPitch - frame.lookY * dt * g_simulationFps, -frame.down, frame.up);
    // A NaN passes through clamp, since its comparisons fail, and would otherwise stay in the
    // pitch from frame to frame.
    if (!std::isfinite(m_aimPitch))
        m_aimPitch = 0.0f;
}

// One unit of aim yaw equals three degrees of body turn, the same factor placeCamera uses.
void QZSoldier::turnBodyToAim(const InputFrame& frame)
{
    if (frame.turn != 0.0f)
        turnBody(frame.turn * 3.0f);
    // A moving soldier faces where he aims.
    if ((frame.throttle != 0.0f || frame.strafe != 0.0f) && m_aimYaw != 0.0f) {
        // Moves the yaw from the aim into the body. An aim of 10 turned the camera by -30 degrees;
        // now the body takes the -30 and the aim returns to 0, so the view keeps its heading.
        turnBody(m_aimYaw * -3.0f);
        m_aimYaw = 0.0f;
    }
}

// Reading the slow-down uses it up: one touch slows one input frame, and the next is at full speed
// unless an obstacle is touched again.
float QZSoldier::takeSlowDown()
{
    if (!m_touchedObstacle)
        return 1.0f;
    m_touchedObstacle = false;
    return soldierTemplate()->slowDownMod;
}

// Returns the forward speed with the kit factor already in it, but hands strafeBase back without
// it; movementVelocity multiplies that one itself.
float QZSoldier::forwardSpeed(const InputFrame& frame, float dt, float& strafeBase)
{
    // From the flags the frame started with.
    const std::uint32_t now = frame.flags;
    const int row = (frame.pose == POSE_STANDING && frame.work.value(io::PIWalk) > 0.0f) ? POSE_CROUCHING : frame.pose;
    // A ramp of 0 counts as backward. This matters for pure strafing, because the returned speed
    // is also the cap: standing, 4 covers the strafe speed of 4.
    const int backward = m_throttleRamp <= 0 ? 1 : 0;
    // Each row holds forward, then backward: crouching backward is index 1 + 2 * 1 = 3, which
    // gives 2.
    float s = directionalSpeed[backward + 2 * row];
    strafeBase = qzstrafeSpeed[row];
    int mode = 0;
    if (!(now & (LB_SWIMMING | LB_CLIMBING))) {
        if (now & LB_TO_CROUCH_SPEED)
            mode = POSE_CROUCHING;
        else if (now & LB_TO_LIE_SPEED)
            mode = POSE_LYING;
    }
    // A new target pose restarts the blend at 0, and it then takes one second to reach 1. Mode 0
    // means no blend.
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
        // Halfway from standing forward to crouching, 6 + (2 - 6) * 0.5 gives 4.
        s += (target - s) * m_speedBlend;
        strafeBase += (qzstrafeSpeed[mode] - strafeBase) * m_speedBlend;
    }
    return s * m_kitSpeedFactor;
}

Vec3 QZSoldier::movementVelocity(const InputFrame& frame, float s, float strafeBase, float slowDown) const
{
    const float tr = m_throttleRamp / 127.0f;
    // Squaring the ramp gives a gentle start, and the sign restores the direction the square
    // loses. The first step, 23 / 127, yields about 0.033 of full speed, roughly 0.2 of 6.
    Vec3 v = frame.direction * (sign(tr) * tr * tr * s * slowDown);
    const float q = m_strafeRamp / 127.0f;
    v = v + frame.body->getRow(0) * (sign(q) * q * q * strafeBase * m_kitSpeedFactor * slowDown);
    // Held to the forward speed, also diagonally.
    const float length = v.length();
    // Standing at full throttle and strafe, 6 and 4 add up to a length of about 7.2, which is
    // scaled back to 6. The second test keeps a zero length out of the division.
    if (length > s && length > 0.0f)
        v = v * (s / length);
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        v = Vec3();
    return v;
}

void QZSoldier::pushBody(const InputFrame& frame, Vec3& v)
{
    // On a ladder gravity is off and no push is added; v stays as it is for applyVelocity to set
    // directly. The first frame off the ladder restores gravity.
    if (frame.ladder) {
        m_physicsNode->setGravityModifier(0.0f);
        return;
    }
    m_physicsNode->setGravityModifier(1.0f);
    if (frame.jump == 0.0f) {
        // Steering in the air.
        auto* response = mox2::keptCast<ResponsePhysics>(m_responsePhysics);
        if (!response || response->contactCount() == 0)
            m_physicsNode->addAccelerationAtRelativePosition(Vec3(), v * 0.75f);
    } else {
        Vec3 h(v.x, 0.0f, v.z);
        h.normalize();
        // Running uphill weakens the jump. On level ground the factor is 1 and the upward part is
        // 6. Against a slope with normal (-0.6, 0.8, 0), heading along x, it is 0.4 and the upward
        // part 1.92. Downhill is capped at 1.
        const float f = std::min(h.dot(m_groundNormal) + 1.0f, 1.0f);
        const Vec3 a(-v.x / 4.0f, m_groundNormal.y * 6.0f * f - v.y / 4.0f, -v.z / 4.0f);
        // Multiplied by the tick rate, so that one tick of this acceleration changes the speed by
        // about a itself.
        m_physicsNode->addAccelerationAtRelativePosition(Vec3(), a * g_simulationFps);
        // The run is spent in the jump: with v at zero, applyVelocity sets no surface speed and
        // the swimming push adds nothing.
        v = Vec3();
    }
    if (frame.flags & LB_SWIMMING)
        m_physicsNode->addAccelerationAtRelativePosition(Vec3(), v * 5.0f);
}

void QZSoldier::recordMovementBits(const InputFrame& frame)
{
    // Only sets bits, so it relies on handlePlayerInput having cleared the old ones. They follow
    // the ramps rather than the keys: after a release at full speed the bit stays set for five
    // more frames.
    if (m_throttleRamp > 0)
        m_stateBits |= SB_MOVING_FORWARD;
    else if (m_throttleRamp < 0)
        m_stateBits |= SB_MOVING_BACKWARD;
    if (m_strafeRamp > 0)
        m_stateBits |= SB_STRAFING_POSITIVE;
    else if (m_strafeRamp < 0)
        m_stateBits |= SB_STRAFING_NEGATIVE;
    // Lying without going forward or back shows no movement.
    if ((frame.flags & LB_LYING) && m_throttleRamp == 0)
        m_stateBits = withoutStateBits(m_stateBits, SB_MOVEMENT);
}

// A climbing body is given its velocity directly. Otherwise v becomes the speed the response
// physics uses at the surface, and without response physics nothing is set.
void QZSoldier::applyVelocity(const InputFrame& frame, const Vec3& v)
{
    if (frame.ladder)
        m_physicsNode->setPositionalSpeed(v);
    else if (m_responsePhysics)
        m_responsePhysics->setSurfacePositionalSpeed(v);
}

void QZSoldier::handlePlayerInput(IPlayer*, const io::PlayerInput& input, float dt)
{
    InputFrame frame;
    // Comes before the early returns, so the player's seat record is brought up to date even for a
    // dead soldier.
    frame.armedSeat = noteArmedSeat();
    if (!m_physicsNode)
        return;
    frame.seated = m_parent != nullptr;
    m_physicsNode->setRotationalSpeed(Vec3());
    // Read once for the whole frame. Pose changes requested below take effect on the speeds and
    // checks of the next frame.
    frame.flags = lowerBodyFlags();
    if (m_isDead)
        return;

    takePlayerInput(input, frame);
    // Both actions may change the working copy and the direction, so they need the cleaned input
    // first, and the ladder is read after them.
    handleClimbAction(frame.work, frame.direction);
    handleSwimAction(frame.work, frame.direction);
    frame.ladder = getLadder();
    holdSeatedAndParachuteInput(frame);
    keepHeadroom(frame);
    readMovementInput(frame);
    startFreeFall();
    // Crawling in third person: no fire, no reload.
    if (frame.pose == POSE_LYING && !m_firstPerson && frame.throttle != 0.0f) {
        suppress(frame.work, io::PIFire);
        suppress(frame.work, io::PIReload);
    }
    applyWeaponToInput(frame);
    // Cleared here for recordMovementBits to set again from this frame's ramps.
    m_stateBits = withoutStateBits(m_stateBits, SB_MOVEMENT);

    if (frame.seated)
        narrowSeatedLimits(frame);
    else if (!isParachuting() &&
             m_animationInstances[0].getCurrentState() != soldierTemplate()->namedState(QZSoldierTemplate::LbParachuteFall))
        applyPoseChange(frame);
    // The order matters from here: the aim takes its share of the look, the animation scales what
    // is left, and only then does the body turn.
    turnAim(frame, dt);
    checkAnimationTransitions(frame);
    pitchAim(frame, dt);
    turnBodyToAim(frame);

    applyMovementFactors(frame.throttle, kRampStep, kRampStep, m_throttleRamp);
    applyMovementFactors(frame.strafe, kRampStep, kRampStep, m_strafeRamp);
    const float slowDown = takeSlowDown();
    float strafeBase = 0.0f;
    const float s = forwardSpeed(frame, dt, strafeBase);
    Vec3 v = movementVelocity(frame, s, strafeBase, slowDown);
    // May set v to zero for a jump, so it has to come before applyVelocity.
    pushBody(frame, v);
    recordMovementBits(frame);
    applyVelocity(frame, v);

    // Ground contacts count again from the next frame's collisions on.
    m_stateBits = withoutStateBits(m_stateBits, SB_ON_GROUND);
    // A weapon implies an item, so the item itself needs no null test. The flag passed is true for
    // a jump that is not made from a ladder.
    if (frame.weapon && frame.item->m_template && frame.item->m_template->getClassID() == CID_HandFireArmsTemplate)
        frame.weapon->updateDeviation(!frame.ladder && frame.jump != 0.0f);
}

} // namespace vorn::mox2::world
