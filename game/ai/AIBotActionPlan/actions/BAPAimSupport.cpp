/*
 * Reads from the bot's knowledge what aiming needs, and loads an aimer with a weapon's ballistics.
 * The lookups go from a record to an object and on to the record one side holds of it. A missing
 * link on that way gives null or a zero velocity instead of an error.
 */
#include "game/ai/AIBotActionPlan/actions/BAPAimSupport.h"

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/Aimer.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

namespace {

IPIArmament* armamentOf(Information* record)
{
    return record ? static_cast<IPIArmament*>(record->getPlugIn(IPTArmament)) : nullptr;
}

} // namespace

IPIArmament* shooterArmament(Information* record, Bot* bot)
{
    if (!record)
        return nullptr;
    // A free fire position does not supply its own armament, so the lookup moves on to the bot's
    // soldier.
    if (!(record->m_types & (1u << ITFreeFirePos)))
        return armamentOf(record);
    AIObject* soldier = bot && bot->getPlayer() ? bot->getPlayer()->getSoldier() : nullptr;
    if (!soldier)
        return nullptr;
    return armamentOf(resolveInformation(static_cast<std::uint32_t>(soldier->getInformation(bot->getSide()))));
}

mox2::Vec3 primaryVelocity(Information* record, int side)
{
    AIObject* primary = record && record->m_object ? record->m_object->getPrimaryObject() : nullptr;
    Information* primaryRecord =
        primary ? resolveInformation(static_cast<std::uint32_t>(primary->getInformation(side))) : nullptr;
    auto* mobile = primaryRecord ? static_cast<IPIMobile*>(primaryRecord->getPlugIn(IPTMobile)) : nullptr;
    return mobile ? mobile->getSpeed() : mox2::Vec3();
}

mox2::Vec3 aimedTargetPoint(Bot* bot, AIHandle targetHandle, Information* target)
{
    const Bot::SpottedObject* spotted = bot ? bot->getSpottedObjectFromHandle(targetHandle) : nullptr;
    // Once sight is lost the stored sense point is no longer used, and the target's position takes
    // over.
    if (spotted && !spotted->lostSight)
        return target->getTransformation().transformPoint(spotted->localPoint);
    return target->getPosition();
}

void setBallistics(Aimer& aimer, Weapon* weapon)
{
    // The weapon and its template must not be null.
    setBallistics(aimer, weapon->getTemplate()->m_drag, weapon->getExitVelocity(), weapon->getGravityModifier());
}

void setBallistics(Aimer& aimer, float drag, float exitVelocity, float gravityModifier)
{
    aimer.m_drag = drag;
    // Zero drag gets an inverse of 0 to avoid dividing by zero; a drag of 0.5 gives 2.
    aimer.m_inverseDrag = drag != 0.0f ? 1.0f / drag : 0.0f;
    aimer.m_exitVelocity = exitVelocity;
    const float gravity = IAIEnvironment::instance ? IAIEnvironment::instance->getGravity() : 0.0f;
    // World gravity 10 with modifier 0.5 gives 4.5. Without an environment gravity is 0.
    aimer.m_gravity = gravity * gravityModifier * 0.9f;
}

} // namespace vorn::qz::ai
