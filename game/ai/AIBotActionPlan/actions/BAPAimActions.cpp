/*
 * Turns a target object or point, a weapon transform and the projectile's ballistics into a firing
 * direction. getAimVec puts the aimer transform at the muzzle, loads the ballistics, picks a
 * target point and a velocity relative to the shooter, and hands both to aimAtPoint. That step
 * adds a sample to m_aimer, searches for a direction and stores the outcome in m_result, in that
 * order. The getters read m_result, so they describe the last aim that got as far as the search.
 * Ground aims also add a correction learned from missed shots; aircraft aims do not.
 */
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"

#include <cmath>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimSupport.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

using mox2::Mat4;
using mox2::Vec3;

AI_POOLED_CLASS_DEFINE(BAPAAimAtObject, s_aimAtObjectPool, 10)
AI_POOLED_CLASS_DEFINE(BAPAAimAtPoint, s_aimAtPointPool, 10)
AI_POOLED_CLASS_DEFINE(BAPAAimAtObject3d, s_aimAtObject3dPool, 5)
AI_POOLED_CLASS_DEFINE(BAPAAimAtPoint3d, s_aimAtPoint3dPool, 5)

namespace {

constexpr const char* kCheckpoint = "AIBotActionPlan/BAPAAimAt";

// Without a timer the time reads as 0, so samples and searches all carry the same time.
float now() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// The weapon's axes, placed at the projectile origin.
Mat4 aimerTransform(const Mat4& weaponTransform, const Vec3& projectileOrigin)
{
    Mat4 transform;
    transform = weaponTransform; // keeps the matrix affine
    // The origin is given in the weapon's frame, so it goes through the whole transform. An
    // unrotated weapon at (10, 0, 0) with origin (0, 0, 2) puts the muzzle at (10, 0, 2).
    transform.setPosition(weaponTransform.transformPoint(projectileOrigin));
    return transform;
}

void line(const Vec3& from, const Vec3& to, unsigned colour)
{
    if (IAIDebugRenderer::instance)
        IAIDebugRenderer::instance->renderLine(from, to, colour, 0.05f);
}

void drawAim(const Mat4& weaponTransform, const Vec3& ownVelocity, const Vec3& target)
{
    const Vec3 weapon = weaponTransform.getPosition();
    line(weapon, weapon + ownVelocity, 0x88ff88);
    line(weapon, target, 0xaaaa00);
    if (IAIDebugRenderer::instance)
        IAIDebugRenderer::instance->renderSphereOutline(target, 0.2f, 0xffff00, 0.05f);
}

// The sighting's sense point while the bot has spotted the target; false
// when it has not.
bool spottedPoint(Bot* bot, AIHandle handle, Information* target, Vec3& point)
{
    // A null bot counts as having no sighting. A sighting whose lostSight flag is set still counts
    // here, unlike in aimedTargetPoint.
    const Bot::SpottedObject* spotted = bot ? bot->getSpottedObjectFromHandle(handle) : nullptr;
    if (!spotted)
        return false;
    // The sense point is stored in local coordinates, so it moves and turns with the target. The
    // object's transform is preferred, and the record's own stands in when the record has no
    // object.
    const Mat4& frame = target->m_object ? target->m_object->getTransformation() : target->getTransformation();
    point = frame.transformPoint(spotted->localPoint);
    return true;
}

// The target's own speed, or for a part of another object that object's.
Vec3 targetVelocity(Information* target, int side)
{
    if (auto* mobile = static_cast<IPIMobile*>(target->getPlugIn(IPTMobile)))
        return mobile->getSpeed();
    // A part has no mobile plug-in of its own at this point, so it takes the velocity of the
    // primary object as the given side knows it. A target with neither counts as standing still.
    if (target->m_object && !target->m_object->isPrimary())
        return primaryVelocity(target, side);
    return Vec3();
}

// Unit length, tolerating rounding near 1; a vector near 0 gives 0.
Vec3 normalised(const Vec3& v, float zeroBelow)
{
    // The limit is compared with the squared length: 1.4e-14 cuts off lengths below about 1.2e-7,
    // and 1.2e-7 cuts off lengths below about 3.5e-4. Without the cut-off a zero vector would be
    // divided by zero.
    const float length2 = v.lengthSquared();
    if (std::fabs(length2 - 1.0f) <= 1.1920929e-7f)
        return v;
    if (length2 < zeroBelow)
        return Vec3();
    return v * (1.0f / std::sqrt(length2));
}

} // namespace

Vec3 AimResult::impactPosition(const Aimer& aimer, float flightTime) const
{
    Vec3 out;
    // Row 2 of the transform is the forward axis. The aimer works relative to the muzzle, so the
    // muzzle position is added afterwards to reach world space.
    aimer.getImpactPosition(out, aimerTransform.getRow(2), flightTime);
    return out + aimerTransform.getPosition();
}

// ------------------------------------------------------------- Ground aims

BAPAAimAt::BAPAAimAt(const Vec3& offset, BAPCondition* breakCondition, std::uint64_t controls, int behaviourId,
                     bool correctAim, BAPVariable<bool>* validVariable, BAPVariable<Vec3>* aimVecVariable)
    : BAPAction(controls, behaviourId), m_aimOffset(offset), m_breakCondition(breakCondition),
      m_validVariable(validVariable), m_aimVecVariable(aimVecVariable), m_correctAim(correctAim)
{
    adopt(m_breakCondition, this);
}

// The break condition belongs to this action and must not be shared with another owner. The two
// variables are not deleted here.
BAPAAimAt::~BAPAAimAt() { delete m_breakCondition; }

// The ground and turret aim entries call getAimVec; run without one, the
// aim fails and ends.
bool BAPAAimAt::execute(Bot*, bool& success, bool& finished)
{
    checkpointPassed(kCheckpoint);
    success = false;
    finished = true;
    return false;
}

bool BAPAAimAt::getLastAimVec(Vec3& out) const
{
    // When the last aim failed, out keeps what the caller had in it, so the return value has to be
    // checked first.
    if (m_result.valid)
        out = m_result.lastAimVec;
    return m_result.valid;
}

bool BAPAAimAt::getPredictedPosition(Vec3& out) const
{
    if (m_result.valid)
        out = m_result.predictedPosition;
    return m_result.valid;
}

bool BAPAAimAt::getImpactTime(float& out) const
{
    if (m_result.valid)
        out = m_result.impactTime;
    return m_result.valid;
}

void BAPAAimAt::getImpactPosition(Vec3& out, float flightTime) const
{
    // There is no validity check here: the answer comes from the aimer transform of the last aim,
    // solved or not.
    out = m_result.impactPosition(m_aimer, flightTime);
}

// The correction lives with the bot's firing data and not with the action, so it carries over from
// one aim to the next. The data is changed through a reference, and the bot must not be null.
Vec3 BAPAAimAt::correctAim(Bot* bot)
{
    BotFiring* shooter = bot->firing();
    FireCorrectionData& data = shooter->getFireCorrectionData();
    if (!data.missed) {
        // With no new miss to learn from, the correction stays as it is until more than 10 of game
        // time have passed since the last shot. It then shrinks by one percent per call, not per
        // unit of time: after 100 calls about 37 percent is left.
        if (now() - shooter->getLastFiringTime() > 10.0f)
            data.correction *= 0.99f;
        return data.correction;
    }
    if (!data.passedTarget) {
        // Short: raise the aim by a tenth of the distance it fell short.
        const float dx = data.prePoint.x - data.targetPoint.x;
        // Only the level distance counts, and only the height changes. A shot that ended 3 short
        // in x and 4 in z is 5 short, which raises the aim by 0.5 on top of earlier corrections.
        const float dz = data.prePoint.z - data.targetPoint.z;
        data.correction.y += 0.1f * std::sqrt(dx * dx + dz * dz);
    } else {
        // Past: where the shot's line crosses the target's distance, and
        // most of the way back from there to the target.
        const Vec3 post = data.postPoint - data.firePosition;
        const Vec3 target = data.targetPoint - data.firePosition;
        const Vec3 targetAcross = normalised(Vec3(target.x, 0.0f, target.z), 1.4210855e-14f);
        // This is the shot's level direction seen from the line to the target: x is the cosine of
        // the angle between them and z the sine. Dividing by x below lengthens the path of a shot
        // that went off to the side; with the target 100 away and a cosine of 0.8, s is 125.
        const Vec3 postInFrame =
            normalised(Vec3(post.x * targetAcross.x + post.z * targetAcross.z, 0.0f,
                            post.z * targetAcross.x - post.x * targetAcross.z),
                       1.4210855e-14f);
        const float s = std::sqrt(target.x * target.x + target.z * target.z) / postInFrame.x;
        // With the target at (100, 0, 0) and the shot passing (120, 12, 0), both from the firing
        // position, s is 100 and the expected point is about (99.5, 9.95, 0). The correction then
        // changes by about (0.4, -8, 0). A target straight above or below gives 0 divided by 0,
        // which the finite check drops.
        const Vec3 expected = data.firePosition + s * normalised(post, 1.1920929e-7f);
        // A shot at right angles to the target meets no distance.
        if (std::isfinite(expected.x) && std::isfinite(expected.y) && std::isfinite(expected.z))
            data.correction += 0.8f * (data.targetPoint - expected);
    }
    // Clearing the flag uses up the report. Otherwise the same miss would be added again on the
    // next call.
    data.missed = false;
    return data.correction;
}

bool BAPAAimAt::aimAtPoint(const Vec3& targetPoint, const Vec3& relativeVelocity, const Vec3& correction,
                           Vec3& aimVec, float precision, bool indirect)
{
    const Vec3 muzzle = m_result.aimerTransform.getPosition();
    // Relative to the muzzle but still along the world axes, with offset and correction included,
    // so the search aims at the shifted point.
    const Vec3 relative = targetPoint - muzzle + m_aimOffset + correction;
    const float time = now();
    // The sample goes in before the search and with the same time, so that the search works from
    // the current target state.
    m_aimer.addTargetSample(relative, relativeVelocity, time);
    const bool ok = m_aimer.getFiringDirection(time, precision, indirect, m_result.lastAimVec,
                                               m_result.predictedPosition, &m_result.impactTime);
    m_result.valid = ok;
    // The prediction comes back relative to the muzzle and with the correction in it. Taking the
    // correction out leaves the place where the target should be, not the shifted aim point. With
    // the muzzle at x 10, a correction of 2 and a prediction of 102, the result is 110. The aim
    // offset stays in.
    m_result.predictedPosition = m_result.predictedPosition + muzzle - correction;
    // Copied out even without a solution, so callers must go by the return value.
    aimVec = m_result.lastAimVec;
    return ok;
}

BAPAAimAtObject::BAPAAimAtObject(Bot* bot, AIHandle target, const Vec3& offset, BAPCondition* breakCondition,
                                 std::uint64_t controls, int behaviourId, bool correctAim, bool useKnownPosition,
                                 BAPVariable<bool>* validVariable, BAPVariable<Vec3>* aimVecVariable)
    : BAPAAimAt(offset, breakCondition, controls, behaviourId, correctAim, validVariable, aimVecVariable),
      m_bot(bot), m_target(target), m_useKnownPosition(useKnownPosition)
{
}

bool BAPAAimAtObject::getAimVec(const Mat4& weaponTransform, const Vec3& projectileOrigin, const Vec3& ownVelocity,
                                Vec3& aimVec, float precision, float drag, float exitVelocity, float gravityModifier,
                                bool indirect, Bot* bot)
{
    checkpointPassed(kCheckpoint);
    // A wrapper above computes the aim into the variables.
    if (m_validVariable && m_aimVecVariable) {
        // This path touches neither m_aimer nor m_result, so the last-aim getters do not reflect
        // the values returned here.
        aimVec = m_aimVecVariable->value;
        return m_validVariable->value;
    }
    // Done before the target is looked up, so a shot report is used up even when the aim then
    // fails. The bot must not be null when m_correctAim is set.
    const Vec3 correction = m_correctAim ? correctAim(bot) : Vec3();
    Information* target = resolveInformation(m_target);
    if (!target)
        return false;
    m_result.aimerTransform = aimerTransform(weaponTransform, projectileOrigin);
    // The ballistics have to be in m_aimer before aimAtPoint searches with it.
    setBallistics(m_aimer, drag, exitVelocity, gravityModifier);
    Vec3 point;
    if (!spottedPoint(bot, m_target, target, point)) {
        if (!m_useKnownPosition)
            return false;
        point = target->getPosition();
    }
    drawAim(weaponTransform, ownVelocity, point);
    // The search works in the shooter's moving frame: a target moving at 10 along x, seen from a
    // shooter moving at 4 the same way, has a relative velocity of 6. Without a bot, side 0 is
    // used for the lookup.
    const Vec3 velocity = targetVelocity(target, bot ? bot->getSide() : 0) - ownVelocity;
    return aimAtPoint(point, velocity, correction, aimVec, precision, indirect);
}

bool BAPAAimAtObject::getVectorToTarget(const Vec3& from, Vec3& out)
{
    Information* target = resolveInformation(m_target);
    if (!target)
        return false;
    // Uses the known position alone, without sense point, aim offset or correction, so it can
    // differ from the direction getAimVec works towards.
    out = target->getPosition() - from;
    return true;
}

BAPAAimAtPoint::BAPAAimAtPoint(Bot* bot, BAPVariable<Vec3>* point, const Vec3& offset, BAPCondition* breakCondition,
                               std::uint64_t controls, int behaviourId, bool correctAim,
                               BAPVariable<bool>* validVariable, BAPVariable<Vec3>* aimVecVariable)
    : BAPAAimAt(offset, breakCondition, controls, behaviourId, correctAim, validVariable, aimVecVariable),
      m_point(point), m_bot(bot)
{
}

// Unlike the object aim, this one computes its direction even when both variables are set.
bool BAPAAimAtPoint::getAimVec(const Mat4& weaponTransform, const Vec3& projectileOrigin, const Vec3& ownVelocity,
                               Vec3& aimVec, float precision, float drag, float exitVelocity, float gravityModifier,
                               bool indirect, Bot* bot)
{
    checkpointPassed(kCheckpoint);
    const Vec3 correction = m_correctAim ? correctAim(bot) : Vec3();
    m_result.aimerTransform = aimerTransform(weaponTransform, projectileOrigin);
    setBallistics(m_aimer, drag, exitVelocity, gravityModifier);
    // Read anew on each call, so changing the variable moves the aim at the next call. The
    // variable must outlive this action.
    const Vec3 point = m_point->value;
    drawAim(weaponTransform, ownVelocity, point);
    // The point itself stands still, so its velocity relative to the shooter is the shooter's own,
    // reversed.
    return aimAtPoint(point, -ownVelocity, correction, aimVec, precision, indirect);
}

bool BAPAAimAtPoint::getVectorToTarget(const Vec3& from, Vec3& out)
{
    out = m_point->value - from;
    return true;
}

// --------------------------------------------------------------- Air aims

BAPAAimAt3d::BAPAAimAt3d(const Vec3& offset, BAPCondition* breakCondition, std::uint64_t controls, int behaviourId,
                         float controlLimit, float secondLimit)
    : BAPAction(controls, behaviourId), m_breakCondition(breakCondition), m_aimOffset(offset),
      m_controlLimit(controlLimit), m_secondLimit(secondLimit)
{
    adopt(m_breakCondition, this);
}

BAPAAimAt3d::~BAPAAimAt3d() { delete m_breakCondition; }

// The aircraft aim entries call getAimVec.
bool BAPAAimAt3d::execute(Bot*, bool& success, bool& finished)
{
    checkpointPassed(kCheckpoint);
    success = false;
    finished = true;
    return false;
}

bool BAPAAimAt3d::getLastAimVec(Vec3& out) const
{
    out = m_result.lastAimVec;
    return m_result.valid;
}

bool BAPAAimAt3d::getPredictedPosition(Vec3& out) const
{
    out = m_result.predictedPosition;
    return m_result.valid;
}

bool BAPAAimAt3d::getImpactTime(float& out) const
{
    out = m_result.impactTime;
    return m_result.valid;
}

void BAPAAimAt3d::getImpactPosition(Vec3& out, float flightTime) const
{
    out = m_result.impactPosition(m_aimer, flightTime);
}

bool BAPAAimAt3d::getNearestImpactPosition(Vec3& out, float& flightTime) const
{
    // The aimer's answer is relative to the muzzle, and the muzzle is added only on success. On
    // false, out is not a world position.
    if (!m_aimer.getNearestImpactPoint(m_result.aimerTransform.getRow(2), out, flightTime))
        return false;
    out += m_result.aimerTransform.getPosition();
    return true;
}

void BAPAAimAt3d::getPredictedPosition(float delay, Vec3& out) const
{
    // Asks for the target's place at an absolute game time, so a delay of 0 means now. Validity is
    // not checked.
    m_aimer.getPredictedTargetPosition(now() + delay, out);
    out += m_result.aimerTransform.getPosition();
}

// Takes a target point that already includes the aim offset. Adding the offset here would count it
// twice for BAPAAimAtPoint3d, which adds it on construction.
bool BAPAAimAt3d::aimAtPoint(const Mat4& weaponTransform, const Vec3& projectileOrigin, const Vec3& targetPoint,
                             const Vec3& relativeVelocity, Vec3& aimVec, float precision, float drag,
                             float exitVelocity, float gravityModifier, bool indirect)
{
    m_result.aimerTransform = aimerTransform(weaponTransform, projectileOrigin);
    setBallistics(m_aimer, drag, exitVelocity, gravityModifier);
    const Vec3 muzzle = m_result.aimerTransform.getPosition();
    const float time = now();
    m_aimer.addTargetSample(targetPoint - muzzle, relativeVelocity, time);
    const bool ok = m_aimer.getFiringDirection(time, precision, indirect, m_result.lastAimVec,
                                               m_result.predictedPosition, &m_result.impactTime);
    aimVec = m_result.lastAimVec;
    m_result.valid = ok;
    // Brings the prediction from muzzle-relative to world space. No correction went into the
    // sample, so none is taken out.
    m_result.predictedPosition += muzzle;
    return ok;
}

BAPAAimAtObject3d::BAPAAimAtObject3d(Bot* bot, AIHandle target, const Vec3& offset, BAPCondition* breakCondition,
                                     std::uint64_t controls, int behaviourId, float controlLimit, float secondLimit)
    : BAPAAimAt3d(offset, breakCondition, controls, behaviourId, controlLimit, secondLimit), m_bot(bot),
      m_target(target)
{
}

bool BAPAAimAtObject3d::getVectorToTarget(const Vec3& from, Vec3& out)
{
    Information* target = resolveInformation(m_target);
    if (!target)
        return false;
    out = target->getPosition() - from;
    return true;
}

bool BAPAAimAtObject3d::getAimVec(const Mat4& weaponTransform, const Vec3& projectileOrigin,
                                  const Vec3& ownVelocity, Vec3& aimVec, float precision, float drag,
                                  float exitVelocity, float gravityModifier, bool indirect)
{
    checkpointPassed(kCheckpoint);
    Information* target = resolveInformation(m_target);
    if (!target)
        return false;
    Vec3 point;
    // Falls back to the known position without a flag, so an aircraft goes on aiming at a target
    // the bot has not spotted.
    if (!spottedPoint(m_bot, m_target, target, point))
        point = target->getPosition();
    const Vec3 velocity = targetVelocity(target, m_bot ? m_bot->getSide() : 0) - ownVelocity;
    const bool ok = aimAtPoint(weaponTransform, projectileOrigin, point + m_aimOffset, velocity, aimVec, precision,
                               drag, exitVelocity, gravityModifier, indirect);
    if (ok) {
        const Vec3 weapon = weaponTransform.getPosition();
        line(weapon, weapon + 10.0f * aimVec, 0xff0000);
        line(weapon, m_result.predictedPosition, 0xff0000);
    }
    return ok;
}

// The offset is built into m_point here, so a later change to m_aimOffset does not move the aim.
// Point (0, 5, 0) with offset (0, 1, 0) gives (0, 6, 0), and getVectorToTarget includes the offset
// too.
BAPAAimAtPoint3d::BAPAAimAtPoint3d(const Vec3& point, const Vec3& offset, BAPCondition* breakCondition,
                                   std::uint64_t controls, int behaviourId, float controlLimit, float secondLimit)
    : BAPAAimAt3d(offset, breakCondition, controls, behaviourId, controlLimit, secondLimit), m_point(point + offset)
{
}

bool BAPAAimAtPoint3d::getVectorToTarget(const Vec3& from, Vec3& out)
{
    out = m_point - from;
    return true;
}

bool BAPAAimAtPoint3d::getAimVec(const Mat4& weaponTransform, const Vec3& projectileOrigin, const Vec3& ownVelocity,
                                 Vec3& aimVec, float precision, float drag, float exitVelocity,
                                 float gravityModifier, bool indirect)
{
    checkpointPassed(kCheckpoint);
    return aimAtPoint(weaponTransform, projectileOrigin, m_point, -ownVelocity, aimVec, precision, drag, exitVelocity,
                      gravityModifier, indirect);
}

} // namespace vorn::qz::ai
