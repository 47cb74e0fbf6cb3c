#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimSupport.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Vec3;

AI_POOLED_CLASS_DEFINE(BAPCConPrecision, s_precisionPool, 10)
AI_POOLED_CLASS_DEFINE(BAPCConPrecision3d, s_precision3dPool, 10)
AI_POOLED_CLASS_DEFINE(BAPCConBombPrecision3d, s_bombPrecisionPool, 5)
AI_POOLED_CLASS_DEFINE(BAPCConLookDeviation, s_lookDeviationPool, 10)

namespace {

constexpr float kNoBest = 3.4028235e38f;
// A best distance this small is as good as it gets: the approach is over.
constexpr float kApproachFloor = 0.01f;
// How closely the weapon's axis must follow the aim for weapons aimed by
// the aimer alone.
constexpr float kAimerOnlyCos = 0.7f;

float now() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

void stampPrecision(Bot* bot) { bot->firing()->setHadPrecisionTimeStamp(now()); }

// One step of the closest-approach decision on the kept best distance.
// Returns false while the distance still shrinks (over false); once it
// stops shrinking, or the best is at the floor, over is set and the answer
// is whether the best was within the radius. A distance that stays the same
// ends the approach: an aim held still on a target that stands still gives
// the very same distance frame after frame, and waiting for it to grow kept
// the trigger from ever being pulled.
bool approachStep(Bot* bot, float d, float& best, float radiusSquared, bool& over)
{
    if (best > kApproachFloor && d < best) {
        best = d;
        if (d <= radiusSquared)
            stampPrecision(bot);
        over = false;
        return false;
    }
    over = true;
    const bool hit = best <= radiusSquared;
    if (hit)
        stampPrecision(bot);
    return hit;
}

// A plain test within the radius (strictly or not); a true answer stamps.
bool within(Bot* bot, float d, float radiusSquared, bool strict)
{
    const bool hit = strict ? d < radiusSquared : d <= radiusSquared;
    if (hit)
        stampPrecision(bot);
    return hit;
}

// The plain test, or the closest approach on the best distance, which
// starts again once an approach is over.
bool precisionAnswer(Bot* bot, float d, float radiusSquared, bool strict, bool closestApproach, float& best)
{
    if (!closestApproach)
        return within(bot, d, radiusSquared, strict);
    bool over = false;
    const bool hit = approachStep(bot, d, best, radiusSquared, over);
    if (over)
        best = kNoBest;
    return hit;
}

// The equipment's record, or null; also null when it is a free fire
// position whose soldier record does not resolve.
Information* shooterRecord(Bot* bot)
{
    Information* vehicle = botVehicle(bot);
    if (!vehicle || !(vehicle->m_types & (1u << ITFreeFirePos)))
        return vehicle;
    AIPlayer* player = bot->getPlayer();
    AIObject* soldier = player ? player->getSoldier() : nullptr;
    if (!soldier || !resolveInformation(static_cast<std::uint32_t>(soldier->getInformation(bot->getSide()))))
        return nullptr;
    return vehicle;
}

// |predicted - impact|^2 for a shot fired now along the action's axis.
template <class Action>
float impactDistance(const Action& action)
{
    float impactTime = 0.0f;
    action.getImpactTime(impactTime);
    Vec3 predicted;
    action.getPredictedPosition(predicted);
    Vec3 impact;
    action.getImpactPosition(impact, impactTime - now());
    return (predicted - impact).lengthSquared();
}

} // namespace

// ------------------------------------------------------------ Ground aims

BAPCConPrecision::BAPCConPrecision(std::uint32_t target, BAPAAimAt* aimAction, float radius, bool closestApproach)
    : m_target(target), m_radiusSquared(std::max(radius * radius, 0.04f)), m_aimAction(aimAction),
      m_bestDistance(kNoBest), m_closestApproach(closestApproach)
{
}

bool BAPCConPrecision::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPCConPrecision");
    if (!bot || !m_aimAction->isAimingValid() || !resolveInformation(m_target))
        return false;
    Information* vehicle = shooterRecord(bot);
    if (!vehicle)
        return false;
    Vec3 aimVec;
    m_aimAction->getLastAimVec(aimVec);

    IPIArmament* armament = shooterArmament(vehicle, bot);
    Weapon* weapon = armament ? armament->getWeapon(armament->getActiveWeapon()) : nullptr;
    if (weapon && weapon->getTemplate()->m_useAimerOnly &&
        m_aimAction->getAimerTransform()->getRow(2).dot(aimVec) >= kAimerOnlyCos) {
        stampPrecision(bot);
        return true;
    }

    return precisionAnswer(bot, impactDistance(*m_aimAction), m_radiusSquared, true, m_closestApproach,
                           m_bestDistance);
}

// --------------------------------------------------------------- Aircraft

BAPCConPrecision3d::BAPCConPrecision3d(std::uint32_t target, BAPAAimAt3d* aimAction, float radius,
                                       bool closestApproach)
    : m_target(target), m_radiusSquared(std::max(radius * radius, 0.01f)), m_aimAction(aimAction),
      m_closestApproach(closestApproach), m_bestDistance(kNoBest)
{
}

bool BAPCConPrecision3d::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPCConPrecision3d");
    if (!bot || !m_aimAction->isAimVecValid() || !resolveInformation(m_target) || !botVehicle(bot))
        return false;
    return precisionAnswer(bot, impactDistance(*m_aimAction), m_radiusSquared, false, m_closestApproach,
                           m_bestDistance);
}

BAPCConBombPrecision3d::BAPCConBombPrecision3d(BAPAAimAt3d* aimAction, float radius, bool closestApproach)
    : m_radiusSquared(std::max(radius * radius, 0.01f)), m_aimAction(aimAction), m_bestDistance(kNoBest),
      m_bestNearestDistance(kNoBest), m_closestApproach(closestApproach)
{
}

bool BAPCConBombPrecision3d::evaluate(Bot* bot)
{
    if (!bot || !m_aimAction->isAimVecValid() || !botVehicle(bot))
        return false;

    // Where a bomb released now lands.
    const float d1 = impactDistance(*m_aimAction);
    if (!m_closestApproach) {
        if (within(bot, d1, m_radiusSquared, false))
            return true;
    } else if (m_bestDistance > kApproachFloor && d1 < m_bestDistance) {
        m_bestDistance = d1;
        if (d1 <= m_radiusSquared)
            stampPrecision(bot);
    } else if (m_bestDistance <= m_radiusSquared && m_bestNearestDistance > m_radiusSquared) {
        stampPrecision(bot);
        m_bestDistance = kNoBest;
        return true;
    }

    // How near the falling bomb passes the target.
    Vec3 nearest;
    float flightTime = 0.0f;
    m_aimAction->getNearestImpactPosition(nearest, flightTime);
    if (IAIDebugRenderer::instance)
        IAIDebugRenderer::instance->renderLine(m_aimAction->getAimerTransform()->getPosition(), nearest, 0xff00,
                                               0.05f);
    Vec3 predicted;
    m_aimAction->getPredictedPosition(flightTime, predicted);
    const float d2 = (predicted - nearest).lengthSquared();
    if (!m_closestApproach)
        return within(bot, d2, m_radiusSquared, false);
    // Only a hit starts the nearest approach again.
    bool over = false;
    const bool hit = approachStep(bot, d2, m_bestNearestDistance, m_radiusSquared, over);
    if (hit)
        m_bestNearestDistance = kNoBest;
    return hit;
}

// ------------------------------------------------------------------- Look

BAPCConLookDeviation::BAPCConLookDeviation(BAPALook* lookAction, float angle, bool horizontalOnly)
    : m_cosLimit(std::cos(std::clamp(angle, 0.0f, std::numbers::pi_v<float>))), m_lookAction(lookAction),
      m_horizontalOnly(horizontalOnly)
{
}

bool BAPCConLookDeviation::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPCConLookDeviation");
    if (!botVehicle(bot))
        return false;
    bool valid = false;
    Vec3 look = m_lookAction->getLookDirection(valid);
    if (!valid)
        return false;
    if (m_horizontalOnly) {
        look.y = 0.0f;
        const float length = look.length();
        if (length < 0.0001f)
            return false;
        look = look * (1.0f / length);
        AIPlayer* player = bot->getPlayer();
        if (!player)
            return false;
        Vec3 forward = player->getCameraTransformation().getRow(2);
        forward.y = 0.0f;
        const float forwardLength = forward.length();
        if (forwardLength < 0.0001f)
            return false;
        forward = forward * (1.0f / forwardLength);
        return look.dot(forward) >= m_cosLimit;
    }
    const float length = look.length();
    if (length < 0.001f)
        return false;
    look = look * (1.0f / length);
    AIPlayer* player = bot->getPlayer();
    if (!player)
        return false;
    return look.dot(player->getCameraTransformation().getRow(2)) >= m_cosLimit;
}

} // namespace vorn::qz::ai
