/*
 * Runs the statements that command the bot, label a plan or feed its variables. An interrupt
 * control makes one call on the bot and ends in the same step. An info wrapper passes the step on
 * through the plan interpreter and leaves the flags as the inner statement set them. The aiming
 * and weapon wrappers look their inputs up again at every step and write into variables they do
 * not own, which therefore have to outlive them.
 */
#include "game/ai/AIBotActionPlan/BAPWrappers.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimSupport.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

AI_POOLED_CLASS_DEFINE(BAPICChangeVehicle, s_changeVehiclePool, 10)
AI_POOLED_CLASS_DEFINE(BAPICScout, s_scoutInterruptPool, 10)
AI_POOLED_CLASS_DEFINE(BAPICTurnLock, s_turnLockPool, 10)
AI_POOLED_CLASS_DEFINE(BAPInfoWrapper, s_infoWrapperPool, 10)
AI_POOLED_CLASS_DEFINE(BAPIWFire, s_fireInfoPool, 10)
AI_POOLED_CLASS_DEFINE(BAPIWMoveTo, s_moveToInfoPool, 10)
AI_POOLED_CLASS_DEFINE(BAPIWIdle, s_idleInfoPool, 10)
AI_POOLED_CLASS_DEFINE(BAPIWRoam, s_roamInfoPool, 10)
AI_POOLED_CLASS_DEFINE(BAPIWScout, s_scoutInfoPool, 10)
AI_POOLED_CLASS_DEFINE(BAPIWTakeCover, s_takeCoverInfoPool, 5)
AI_POOLED_CLASS_DEFINE(BAPIWChange, s_changeInfoPool, 10)
AI_POOLED_CLASS_DEFINE(BAPWrapperAiming, s_aimingWrapperPool, 256)
AI_POOLED_CLASS_DEFINE(BAPWrapperWeapon, s_weaponWrapperPool, 10)
AI_POOLED_CLASS_DEFINE(BAPWrapperFinished, s_finishedWrapperPool, 10)

namespace {

// Ends an interrupt control in its first step; the returned true says that the step ran.
bool succeed(bool& success, bool& finished)
{
    success = true;
    finished = true;
    return true;
}

} // namespace

// ------------------------------------------------------ Interrupt controls

bool BAPICChangeVehicle::execute(Bot* bot, bool& success, bool& finished)
{
    bot->setChangeTarget(m_vehicle);
    return succeed(success, finished);
}

bool BAPICScout::execute(Bot* bot, bool& success, bool& finished)
{
    bot->scoutInterrupt();
    return succeed(success, finished);
}

bool BAPICTurnLock::execute(Bot* bot, bool& success, bool& finished)
{
    bot->setPlanLock(m_lock);
    return succeed(success, finished);
}

// ----------------------------------------------------------- Info wrappers

bool BAPInfoWrapper::execute(Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIBotActionPlan/BAPInfoWrapper");
    return runStatement(m_inner, bot, success, finished);
}

// Called from the subclass destructors, because a plain BAPInfoWrapper must leave its inner
// statement alone. Clearing the pointer turns a second call into a delete of null, which does
// nothing.
void BAPInfoWrapper::deleteInner()
{
    delete m_inner;
    m_inner = nullptr;
}

BAPIWFire::BAPIWFire(AIHandle target, bool firstFlag, bool secondFlag, int firstValue, int secondValue,
                     BAPStatement* inner, int behaviourId)
    : BAPInfoWrapper(inner, behaviourId), m_target(target), m_firstValue(firstValue), m_secondValue(secondValue),
      m_firstFlag(firstFlag), m_secondFlag(secondFlag)
{
    // The base constructor only stores the pointer. From here on the inner statement's parent is
    // this wrapper, whose destructor deletes it.
    adoptInner();
}

BAPIWMoveTo::BAPIWMoveTo(const mox2::Vec3& destination, BAPStatement* inner, int behaviourId)
    : BAPInfoWrapper(inner, behaviourId), m_destination(destination)
{
    adoptInner();
}

BAPIWIdle::BAPIWIdle(const mox2::Vec3& position, BAPStatement* inner, int behaviourId)
    : BAPInfoWrapper(inner, behaviourId), m_position(position)
{
    adoptInner();
}

BAPIWRoam::BAPIWRoam(AIHandle handle, BAPStatement* inner, int behaviourId)
    : BAPInfoWrapper(inner, behaviourId), m_handle(handle)
{
    adoptInner();
}

BAPIWScout::BAPIWScout(const mox2::Vec3& position, BAPStatement* inner, int behaviourId)
    : BAPInfoWrapper(inner, behaviourId), m_position(position)
{
    adoptInner();
}

BAPIWTakeCover::BAPIWTakeCover(const mox2::Vec3& position, BAPStatement* inner, int behaviourId)
    : BAPInfoWrapper(inner, behaviourId), m_position(position), m_hasObject(false)
{
    adoptInner();
}

BAPIWTakeCover::BAPIWTakeCover(AIHandle coverObject, BAPStatement* inner, int behaviourId)
    : BAPInfoWrapper(inner, behaviourId), m_coverObject(coverObject), m_hasObject(true)
{
    adoptInner();
    // The position is a snapshot: if the cover moves later, m_position keeps the old place, while
    // m_coverObject still holds the handle to resolve again.
    if (Information* cover = resolveInformation(coverObject))
        m_position = cover->getPosition();
}

BAPIWChange::BAPIWChange(AIHandle vehicle, BAPStatement* inner, int behaviourId)
    : BAPInfoWrapper(inner, behaviourId), m_vehicle(vehicle)
{
    adoptInner();
}

// ---------------------------------------------------------- Value wrappers

BAPWrapperAiming::BAPWrapperAiming(BAPVariable<mox2::Vec3>* aimVector, BAPVariable<bool>* aimValid,
                                   AIHandle shooter, AIHandle target, bool keepRunning)
    : BAPStatement(0, -1), m_aimVector(aimVector), m_aimValid(aimValid), m_shooter(shooter), m_target(target),
      m_keepRunning(keepRunning)
{
}

bool BAPWrapperAiming::execute(Bot* bot, bool& success, bool& finished)
{
    // Each lookup runs only when the one before it succeeded. A missing shooter, control plug-in,
    // armament, weapon or weapon template thus ends as a null target, and the single check below
    // covers them all.
    Information* shooter = resolveInformation(m_shooter);
    IPIArmament* armament =
        shooter && shooter->getPlugIn(IPTControlInfo) ? shooterArmament(shooter, bot) : nullptr;
    Weapon* weapon = armament ? armament->getWeapon(armament->getActiveWeapon()) : nullptr;
    Information* target = weapon && weapon->getTemplate() ? resolveInformation(m_target) : nullptr;
    // Ends the statement even when m_keepRunning is set. The failure is told by the success flag
    // alone, and the plan variables keep what an earlier step wrote.
    if (!target) {
        success = false;
        finished = true;
        return true;
    }
    const int side = bot->getSide();
    const mox2::Vec3 shooterVelocity = primaryVelocity(shooter, side);
    const mox2::Vec3 targetVelocity = primaryVelocity(target, side);
    // Repeated at every step because the active weapon is looked up anew and may differ from the
    // last step's.
    setBallistics(m_aimer, weapon);
    const mox2::Vec3 point = aimedTargetPoint(bot, m_target, target);
    const float now = IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f;
    const mox2::Vec3 origin = weapon->getFramePosition();
    // Position and velocity are relative to the weapon and the shooter. A target point at (30, 0,
    // 0) moving at (5, 0, 0), with the weapon at (10, 0, 0) and the shooter moving at (2, 0, 0),
    // gives the sample (20, 0, 0) and (3, 0, 0).
    m_aimer.addTargetSample(point - origin, targetVelocity - shooterVelocity, now);
    mox2::Vec3 direction, aimPoint;
    const bool valid =
        m_aimer.getFiringDirection(now + 0.1f, 0.5f, weapon->getTemplate()->m_indirect, direction, aimPoint, nullptr);
    // Written even when valid is false, so a reader has to look at the valid flag before using the
    // direction. Either variable may be left out.
    if (m_aimVector)
        m_aimVector->value = direction;
    if (m_aimValid)
        m_aimValid->value = valid;
    // An invalid direction is not a failed step: only m_aimValid reports it.
    success = true;
    finished = !m_keepRunning;
    return true;
}

// Leaves m_floatVariable null, so a wrapper made here with Heat copies nothing. The float form
// below mirrors this for MagazineCount.
BAPWrapperWeapon::BAPWrapperWeapon(ValueId valueId, BAPVariable<int>* intVariable, BAPVariable<Weapon*>* weapon,
                                   bool keepRunning)
    : BAPStatement(0, -1), m_valueId(valueId), m_intVariable(intVariable), m_weapon(weapon),
      m_keepRunning(keepRunning)
{
}

BAPWrapperWeapon::BAPWrapperWeapon(ValueId valueId, BAPVariable<float>* floatVariable,
                                   BAPVariable<Weapon*>* weapon, bool keepRunning)
    : BAPStatement(0, -1), m_valueId(valueId), m_floatVariable(floatVariable), m_weapon(weapon),
      m_keepRunning(keepRunning)
{
}

bool BAPWrapperWeapon::execute(Bot*, bool& success, bool& finished)
{
    // Read from the variable at each step, so a weapon put there later is picked up while this
    // statement keeps running.
    Weapon* weapon = m_weapon ? m_weapon->value : nullptr;
    // Without a weapon, or with an id that does not fit the variable given, the output variable
    // keeps its value and the step still succeeds.
    if (weapon && m_valueId == MagazineCount && m_intVariable) {
        // A weapon that had no ammunition when it was read has no magazines.
        const std::vector<std::int32_t>& mags = weapon->getMags();
        // Takes the front entry, not a sum: magazines of 17, 30 and 30 rounds give 17.
        m_intVariable->value = mags.empty() ? 0 : mags.front();
    } else if (weapon && m_valueId == Heat && m_floatVariable) {
        m_floatVariable->value = weapon->getHeat();
    }
    success = true;
    finished = !m_keepRunning;
    return true;
}

BAPWrapperFinished::BAPWrapperFinished(BAPStatement* inner, bool finishedValue)
    : BAPStatement(0, -1), m_inner(inner), m_finishedValue(finishedValue)
{
    adopt(m_inner, this);
}

BAPWrapperFinished::~BAPWrapperFinished() { delete m_inner; }

bool BAPWrapperFinished::execute(Bot* bot, bool& success, bool& finished)
{
    // The inner result is dropped, since this wrapper's own step counts as run either way. Without
    // an inner statement, success keeps the value the caller passed in.
    if (m_inner)
        runStatement(m_inner, bot, success, finished);
    // Has to follow the run, which writes the same flag. With a fixed false, an inner statement
    // that has finished is run again at the next step.
    finished = m_finishedValue;
    return true;
}

} // namespace vorn::qz::ai
