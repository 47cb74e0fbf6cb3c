#include "game/ai/AIBotBehaviour/behaviours/BBFire.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireTerms.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireInfantery.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Vec3;
using menu::RadioMessage;
using namespace fireterms;

namespace {

constexpr float kDeepWater = 0.75f;

// The fire scoring takes the whole bot: in one body it reads the bot as its
// firing face (precision stamp, harmless threshold), its senses (who attacks
// it) and as Bot for the generator set-up, and no one face holds all three.
// Null for a bot of another kind, which does not fire.
BotMain* wholeBotForFireScoring(Bot* bot) { return dynamic_cast<BotMain*>(bot); }

float radioStrength(RadioMessage kind, int botId)
{
    AIRadio* radio = AIRadio::m_instance;
    return radio ? radio->getMessageStrength(kind, botId) : 0.0f;
}

// Whether the bot stands on something that carries it above the water.
bool standsOnSupport(Bot* bot)
{
    for (AIHandle h : bot->getObjectsPotentiallyBelowBot())
        if (Information* below = resolveInformation(h); below && hasType(below->m_types, ITScaleRender))
            return true;
    return false;
}

} // namespace

BBFire::BBFire(unsigned char id, unsigned char group, BBPFire* pattern, std::list<unsigned char> codes,
               UrgeCurve* curve, float* weights_)
    : BotBehaviour(weights_, curve, IAISettings::instance ? std::max(0, IAISettings::instance->getMaxNBots()) : 0),
      m_pattern(pattern)
{
    preferredWeapons = setUpFireBehaviour(*this, id, group, pattern, codes);
    randomCurve = new CustomCurve(&modifiedSoftStepFunc, 0.0f, 1.0f, 0.03f);
}

BBFire::~BBFire()
{
    delete[] targets;
    targets = nullptr;
    delete[] preferredWeapons;
    freeFeedbacks(feedbacks);
    delete randomCurve;
}

BBPFeedback* BBFire::getBBPFeedback(unsigned int handle)
{
    return feedbackRecord(feedbacks, handle);
}

void BBFire::initializeGenerator(Bot* bot, int weapon, bool firstFlag, bool secondFlag)
{
    const int i = slot(bot);
    if (i < 0 || !m_pattern)
        return;
    bot->setFiringTarget(static_cast<AIHandle>(targets[i]));
    m_pattern->init(bot, static_cast<unsigned>(targets[i]), weapon, firstFlag, secondFlag);
}

float BBFire::stopFiring(Bot* bot, int i)
{
    targetChanged[i] = 1;
    bot->setFiringTarget(kNoHandle);
    if (m_pattern)
        m_pattern->unInit(bot);
    urgencies[i] = 0.0f;
    return 0.0f;
}

float BBFire::calculateUrgency(Bot* bot, bool full, float weight)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    if (!full) {
        if (!m_pattern || !m_pattern->isInitiated(bot)) {
            targetChanged[i] = 0;
            urgencies[i] = 0.0f;
            return 0.0f;
        }
        if (resolveInformation(static_cast<AIHandle>(targets[i]))) {
            targetChanged[i] = 0;
            bot->addToFireInclination(urgencies[i]);
            return urgencies[i];
        }
        return stopFiring(bot, i);
    }
    return fullStep(bot, i, weight);
}

float BBFire::fullStep(Bot* bot, int i, float weight)
{
    const float time = gameTime();
    purgeFeedbacks(feedbacks, lastFeedbackCleanup, time);
    auto* main = wholeBotForFireScoring(bot);
    if (!m_pattern || !main)
        return stopFiring(bot, i);

    // The bot's own side; anything missing leaves it unable to fire.
    const int side = bot->getSide();
    const AIHandle equipment = bot->getCurrentEquipment();
    Information* own = resolveInformation(equipment);
    if (!own)
        return stopFiring(bot, i);
    const Vec3 p = own->getPosition();
    const float* armour = IAISettings::instance ? IAISettings::instance->getArmourClassValues() : nullptr;
    auto* ownMobile = view<IPIMobile>(own, IPTMobile);
    auto* ownUnit = view<IPIUnit>(own, IPTUnit);
    AIPlayer* player = bot->getPlayer();
    AIObject* soldier = player ? player->getSoldier() : nullptr;
    Information* soldierInfo =
        soldier ? resolveInformation(static_cast<AIHandle>(soldier->getInformation(side))) : nullptr;
    IPIArmament* armament =
        view<IPIArmament>(hasType(own->m_types, ITFreeFirePos) ? soldierInfo : own, IPTArmament);
    const int ownType = strengthTypeOf(own);
    if (ownType < 0 || !ownUnit || !armament)
        return stopFiring(bot, i);
    auto* unitTemplate = templatePart<AITemplateUnit>(own, AIOUnit);
    const int soldierType = unitTemplate && unitTemplate->m_hasExposedSoldier ? strengthTypeOf(soldierInfo) : -1;
    IAIEnvironment* environment = IAIEnvironment::instance;

    if (environment && !hasType(own->m_types, ITNaval) && !hasType(own->m_types, ITAir)) {
        const float depth = environment->getWaterLevel(p.x, p.z) - environment->getHeight(p.x, p.z);
        if (depth > kDeepWater && !standsOnSupport(bot))
            return stopFiring(bot, i);
    }

    AIStrategicArea* area = orderedArea(bot, side);
    const float P0 = !area || area->isInside(p) ? 1.0f : 0.75f;

    const float follow = radioStrength(RadioMessage::RMLocalFollowMe, i);
    Information* sender = nullptr;
    float senderDistance = 0.0f;
    if (follow != 0.0f) {
        const int senderId = AIRadio::m_instance ? AIRadio::m_instance->getMessageSender(RadioMessage::RMLocalFollowMe, i) : -1;
        sender = resolveInformation(getPlayerAIHandle(senderId));
        if (sender)
            senderDistance = (p - sender->getPosition()).length();
    }
    IBotManager* manager = IBotManager::instance;

    const bool ordered = bot->isOrderedBehaviour(behaviourId) && bot->isTakingOrders();
    const float orderStrength = bot->getMemory() ? bot->getMemory()->orderStrength : 1.0f;
    std::size_t orderedSeen = 0;
    auto orderFactor = [&](AIHandle h) {
        if (!ordered)
            return 1.0f;
        const Bot::Handles& list = bot->getOrderList(behaviourId);
        if (orderedSeen >= list.size() || std::find(list.begin(), list.end(), h) == list.end())
            return 1.0f;
        ++orderedSeen;
        return orderStrength;
    };

    float best = 0.0f;
    int chosenWeapon = -1;
    const std::int32_t previous = targets[i];
    const std::int32_t previousWeapon = preferredWeapons[i];
    bool kept = false;
    float previousScore = 0.0f;
    AIObjectControlInfo* ownControl =
        own->m_object ? static_cast<AIObjectControlInfo*>(own->m_object->getPlugIn(AIOControlInfo)) : nullptr;
    static thread_local std::vector<IAIObject*> ignore; // reused: a step allocates nothing once warmed up

    for (Bot::SpottedObject* so : bot->getSpottedEnemyObjects()) {
        Information* info = resolveInformation(so->handle);
        if (passOver(info, side, *so))
            continue;
        auto* targetMobile = view<IPIMobile>(info, IPTMobile);
        if (time - getBBPFeedback(so->handle)->time < kFeedbackBlock) {
            // Aiming failed lately: only worth another try while either moves.
            const float speeds =
                (ownMobile ? ownMobile->getSpeedMagnitude() : 0.0f) + (targetMobile ? targetMobile->getSpeedMagnitude() : 0.0f);
            if (speeds < 2.0f)
                continue;
            main->setHadPrecisionTimeStamp(time);
        }
        const float A = attackFactor(main, so->handle, time);

        Vec3 t = so->worldPoint;
        if (targetMobile)
            targetMobile->getPositionEstimate(t);
        const Vec3 d = t - p;
        const float distance = d.length();
        const Vec3 dir = distance != 0.0f ? d * (1.0f / distance) : Vec3();

        if (follow != 0.0f && sender) {
            if (senderDistance > 12.0f) {
                if (distance > 4.0f)
                    continue;
            } else if (manager) {
                manager->setFollowAndDontCharge(i, true);
            }
        } else if (manager) {
            manager->setFollowAndDontCharge(i, false);
        }
        const float e = std::max(distance, 0.3f);
        const Vec3 seenPoint = info->getTransformation().transformPoint(so->localPoint);

        float S = 1.0f;
        if (so->lostSight) {
            if (!ownMobile)
                continue;
            S = sightFactor(*so, time);
        } else if (!ownMobile && !(ownControl && ownControl->validateCameraDirectionByPos(seenPoint))) {
            continue;
        }

        const int targetType = strengthTypeOf(info);
        const WeaponRating rating = rateWeapons(armament->getWeapons(), targetType, *so);
        if (rating.value == 0.0f)
            continue;
        const float range = rating.range;

        float P = P0;
        if (ownMobile && !hasType(own->m_types, ITAir) && area && !area->isInside(t))
            P *= 0.75f;
        const float M = engagementFactor(own, armament, info, e, range, dir, P);

        if (e <= range && !ownMobile) {
            Vec3 to = seenPoint;
            if (targetMobile) {
                Vec3 estimate;
                targetMobile->getPositionEstimate(time, estimate);
                to += estimate - info->getPosition();
            }
            ignore.assign({own->m_object, info->m_object});
            if (environment && player &&
                environment->collideLineWithWorld(player->getCameraTransformation().getRow(3), to, ignore,
                                                  static_cast<int>(bot->getLodLevel()) != 0, 1.0f, true, true,
                                                  info->getSide(), true, false))
                continue;
        } else if (e > range) {
            if (!ownMobile || e - range > 5.0f * maxSpeedOf(own))
                continue;
        }

        WeaponTemplate* bestTemplate = armament->getWeapons()[static_cast<std::size_t>(rating.best)]->getTemplate();
        const float reach = bestTemplate->m_minRange + 0.1f * (bestTemplate->m_maxRange - bestTemplate->m_minRange);
        const float rangeFactor = std::max(0.0f, 1.0f - e / (1.5f * range));
        const float armourValue = armourOf(armour, targetType);
        const float ownAgainstTarget = battleStrength(ownUnit, targetType);
        float score;
        if (hasType(info->m_types, ITTargetTemperature)) {
            const float V = orderFactor(so->handle) * ownAgainstTarget * info->m_basicTemp * armourValue * P;
            score = rangeFactor * rating.value * S * M * A * P * V;
            const float r = targetDraw(randomState, equipment, so->handle);
            score = randomCurve->calculate(r, true) * score * reach / e;
        } else {
            if (!view<IPIUnit>(info, IPTUnit) || !vehicleOccupied(so->handle, side))
                continue;
            float threat = 0.0f, V = 0.0f;
            auto rate = [&](Information* c, AIHandle h) {
                auto* u = view<IPIUnit>(c, IPTUnit);
                if (u) {
                    if (Information* occupied = resolveInformation(static_cast<AIHandle>(u->getOccupiedObject(side))))
                        if (auto* occupant = view<IPIUnit>(occupied, IPTUnit))
                            u = occupant;
                }
                if (!u)
                    return; // nothing known of what it can do
                threat += battleStrength(u, ownType);
                const float O = orderFactor(h);
                float b = battleStrength(u, ownType);
                if (soldierType >= 0)
                    b = std::max(b, battleStrength(u, soldierType));
                V += (std::trunc(b) + c->m_basicTemp + ownAgainstTarget) * armourValue * O * P;
            };
            rate(info, so->handle);
            if (AIObject* object = info->m_object) {
                int it = -1;
                for (AIObject* x = object->getFirstSecondaryObject(it); x; x = object->getSecondaryObject(it)) {
                    const auto h = static_cast<AIHandle>(x->getInformation(side));
                    Information* c = resolveInformation(h);
                    if (!c)
                        break;
                    rate(c, h);
                }
            }
            score = rangeFactor * rating.value * S * M * A * P * V;
            if (IAIMain::instance && info->m_object && IAIMain::instance->isHumanPlayer(info->m_object))
                score *= 2.0f;
            score *= reach / e * 1.3f;
            if (static_cast<float>(main->getHarmlessThrsh()) >= threat)
                score *= 0.33f;
        }

        if (score > best) {
            best = score;
            targets[i] = static_cast<std::int32_t>(so->handle);
            chosenWeapon = rating.best;
        }
        if (static_cast<std::int32_t>(so->handle) == previous) {
            kept = true;
            previousScore = score;
        }
    }

    const float R = radioFactor(i);
    if (!(best > 0.0f)) {
        stopFiring(bot, i);
        targetChanged[i] = kept ? 0 : 1;
        targets[i] = -1;
        return 0.0f;
    }
    if (kept && previousScore * kHysteresis > best) {
        targets[i] = previous;
        preferredWeapons[i] = previousWeapon;
    } else {
        kept = false;
        preferredWeapons[i] = chosenWeapon;
    }
    initializeGenerator(main, preferredWeapons[i], false, false);
    if (ordered && bot->getOrderList(behaviourId).empty())
        best *= orderStrength;
    targetChanged[i] = kept ? 0 : 1;
    urgencies[i] = DecleiningSlopeCurve::calculate(2.0f * best) * R * weight;
    bot->addToFireInclination(urgencies[i]);
    return urgencies[i];
}

BBFireInfantery::BBFireInfantery(unsigned char id, unsigned char group, BBPFireInfantery* pattern,
                                 std::list<unsigned char> codes, UrgeCurve* curve, float* weights_)
    : BBFire(id, group, pattern, std::move(codes), curve, weights_), infantryPattern(pattern)
{
}

BBFireInfantery::~BBFireInfantery() = default;

void BBFireInfantery::initializeGenerator(Bot* bot, int weapon, bool firstFlag, bool secondFlag)
{
    BBFire::initializeGenerator(bot, weapon, firstFlag, secondFlag);
}

} // namespace vorn::qz::ai
