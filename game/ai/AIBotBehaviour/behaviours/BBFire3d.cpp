#include "game/ai/AIBotBehaviour/behaviours/BBFire3d.h"

#include <algorithm>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBase/botfaces/BotSensing.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace vorn::qz::ai {

using mox2::Vec3;
using namespace fireterms;

BBFire3d::BBFire3d(unsigned char id, unsigned char group, BBPFire* pattern, std::list<unsigned char> codes,
                   UrgeCurve* curve, float* weights_)
    : BotBehaviour(weights_, curve, IAISettings::instance ? std::max(0, IAISettings::instance->getMaxNBots()) : 0),
      m_pattern(pattern)
{
    preferredWeapons = setUpFireBehaviour(*this, id, group, pattern, codes);
}

BBFire3d::~BBFire3d()
{
    delete[] targets;
    targets = nullptr;
    delete[] preferredWeapons;
    freeFeedbacks(feedbacks);
}

BBPFeedback* BBFire3d::getBBPFeedback(unsigned int handle) { return feedbackRecord(feedbacks, handle); }

void BBFire3d::initializeGenerator(Bot* bot, int weapon, bool firstFlag, bool secondFlag)
{
    const int i = slot(bot);
    if (i < 0)
        return;
    bot->setFiringTarget(static_cast<AIHandle>(targets[i]));
    if (m_pattern)
        m_pattern->init(bot, static_cast<unsigned>(targets[i]), weapon, firstFlag, secondFlag);
}

float BBFire3d::calculateUrgency(Bot* bot, bool full, float weight)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    return full ? fullStep(bot, i, weight) : quickRecheck(*this, m_pattern, bot, i);
}

// Nothing to fire at, or the bot cannot know what it fires with.
float BBFire3d::stop(Bot* bot, int i)
{
    targets[i] = -1;
    return stopFiring(*this, m_pattern, bot, i);
}

float BBFire3d::fullStep(Bot* bot, int i, float weight)
{
    const float now = gameTime();
    purgeFeedbacks(feedbacks, lastFeedbackCleanup, now);

    // The bot's own state; anything missing leaves it unable to fire.
    const int side = bot->getSide();
    BotFiring* shooter = bot->firing();
    BotSensing* senses = bot->sensing();
    Information* own = resolveInformation(bot->getCurrentEquipment());
    auto* ownUnit = view<IPIUnit>(own, IPTUnit);
    const int ownType = strengthTypeOf(own);
    IPIArmament* armament = nullptr;
    if (own && hasType(own->m_types, ITFreeFirePos)) {
        AIPlayer* player = bot->getPlayer();
        AIObject* soldier = player ? player->getSoldier() : nullptr;
        armament = view<IPIArmament>(
            soldier ? resolveInformation(static_cast<AIHandle>(soldier->getInformation(side))) : nullptr, IPTArmament);
    } else {
        armament = view<IPIArmament>(own, IPTArmament);
    }
    if (!shooter || !senses || !own || ownType < 0 || !ownUnit || !armament) {
        targetChanged[i] = 1;
        return stop(bot, i);
    }
    const Vec3 p = own->getPosition();
    const bool ownMobile = own->getPlugIn(IPTMobile) != nullptr;
    const bool ownAir = hasType(own->m_types, ITAir);
    const float* armour = IAISettings::instance ? IAISettings::instance->getArmourClassValues() : nullptr;
    const std::vector<Weapon*>& weapons = armament->getWeapons();
    const bool antiAir = armament->isAntiAircraft();
    const float harmless = static_cast<float>(shooter->getHarmlessThrsh());

    // A helicopter carrying passengers does not go after single targets it
    // only knows of.
    float Q = 1.0f;
    if (hasType(own->m_types, ITAirHeli) && own->m_object && own->m_object->isPrimary()) {
        bool complete = true;
        if (amICarryingAnyPassengers(own, side, complete) && complete)
            Q = 0.0f;
    }
    AIStrategicArea* area = orderedArea(bot, side);
    const float P0 = areaFactor(area, p);

    MainChoice choice(targets[i]);
    OrderedFactor O(bot, behaviourId);
    Fallback harmlessOne, unoccupiedOne;
    float unoccupiedSum = 0.0f;

    for (Bot::SpottedObject* so : bot->getSpottedEnemyObjects()) {
        const AIHandle h = so->handle;
        Information* info = resolveInformation(h);
        if (!passesFilter(info, side, this, h, now))
            continue;
        const float A = attackFactor(senses, h, now);
        const TargetGeometry g = targetGeometry(info, side, p, so->worldPoint, true);
        const WeaponRating rating = rateArmament(weapons, strengthTypeOf(info), so);
        if (!(rating.value > 0.0f))
            continue;
        const float range = rating.range;
        const float M = engagement(own, own, armament, g, range);
        const float S = lostSightFactor(*so, now);
        if (g.distance <= 0.89f * range && !ownMobile &&
            lineOfFireBlocked(bot, own, info, g.pm, so->localPoint, bot->getLodLevel() != BLLFull, now))
            continue;
        const float P = positionFactor(P0, ownMobile && !ownAir, area, g.t);
        const float F = facingFactor(own, g.dir);
        const float G = rangeFactor(g.air, g.distance, range);
        const float doubled = g.air && antiAir ? 2.0f : 1.0f;
        float score;
        if (!hasType(info->m_types, ITTargetTemperature)) {
            if (!info->getPlugIn(IPTUnit) || !vehicleOccupied(h, side))
                continue;
            const CrewValue crew = crewValue(info, h, side, ownUnit, ownType, armour, P, O);
            score = 0.5f * F * G * rating.value * S * M * A * crew.value * doubled;
            if (crew.threat <= harmless)
                score *= 0.33f;
        } else {
            const float V = singleValue(ownUnit, info, armour, O(h), P) * doubled;
            score = rating.value * 0.5f * F * G * S * M * A * V;
        }
        choice.offer(h, score, rating.best);
    }

    IAIEnvironment* environment = IAIEnvironment::instance;
    if (!choice.kept && environment) {
        static thread_local IAIEnvironment::Handles nearby; // reused: a step allocates nothing once warmed up
        nearby.clear();
        environment->getEnemyObjects(nearby, bot, -1.0f);
        for (AIHandle h : nearby) {
            Information* info = resolveInformation(h);
            if (!info || bot->getSpottedObjectFromHandle(h) || !passesFilter(info, side, this, h, now))
                continue;
            const float A = attackFactor(senses, h, now);
            const TargetGeometry g = targetGeometry(info, side, p, info->getPosition(), true);
            const WeaponRating rating = rateArmament(weapons, strengthTypeOf(info), nullptr);
            if (!(rating.value > 0.0f))
                continue;
            const float range = rating.range;
            const float M = engagement(own, own, armament, g, range);
            // Too far, unless it stands where the bot's vehicle cannot go.
            if (!withinReach(own, info, g.distance, range))
                continue;
            const float P = positionFactor(P0, ownMobile && !ownAir, area, g.t);
            const float F = facingFactor(own, g.dir);
            const float G = rangeFactor(g.air, g.distance, range);
            auto* unit = view<IPIUnit>(info, IPTUnit);
            if (hasType(info->m_types, ITTargetTemperature)) {
                const float V =
                    singleValue(ownUnit, info, armour, O(h), P) * Q * (g.air && antiAir ? 2.0f : 1.0f);
                choice.offer(h, 0.5f * F * G * rating.value * M * A * V, rating.best);
            } else if (hasType(info->m_types, ITStructure) || (unit && !vehicleOccupied(h, side))) {
                const float U = std::min(1.0f, g.distance / (3.0f * range)) * 0.5f * F * info->m_basicTemp *
                                rating.value * O(h);
                unoccupiedSum += U;
                unoccupiedOne.offer(h, U, rating.best);
            } else if (unit) {
                float threat = 0.0f, V = 0.0f;
                walkCrew(info, h, side, [&](Information* c, AIHandle x, IPIUnit& crew) {
                    const float against = battleStrength(&crew, ownType);
                    threat += against;
                    const bool listed = O.count(x);
                    const float worth = (against + battleStrength(ownUnit, strengthTypeOf(c))) * c->m_basicTemp;
                    V += listed && worth != 0.0f ? O.factor() : 1.0f;
                });
                const float score = rating.value * G * 0.5f * F * M * A * V;
                if (threat <= harmless)
                    harmlessOne.offer(h, score, rating.best);
                else
                    choice.offer(h, score, rating.best);
            }
        }
    }

    const float R = radioFactor(i);
    if (choice.best > 0.0f) {
        const int weapon = choice.settle(targets[i], preferredWeapons[i]);
        initializeGenerator(bot, weapon, false, false);
        const float best = choice.best * O.unlisted();
        targetChanged[i] = choice.kept ? 0 : 1;
        urgencies[i] = fireUrgency(best, R, weight);
        bot->addToFireInclination(urgencies[i]);
        return urgencies[i];
    }
    targetChanged[i] = choice.kept ? 0 : 1;
    float s;
    if (harmlessOne.score > 0.0f) {
        targets[i] = harmlessOne.handle;
        initializeGenerator(bot, harmlessOne.weapon, false, false);
        s = harmlessOne.score;
    } else if (unoccupiedSum > 0.0f) {
        targets[i] = unoccupiedOne.handle;
        initializeGenerator(bot, unoccupiedOne.weapon, true, true);
        s = unoccupiedSum;
    } else {
        return stop(bot, i);
    }
    urgencies[i] = fireUrgency(unoccupiedSum + harmlessOne.score, R, s);
    bot->addToFireInclination(urgencies[i]);
    urgencies[i] *= O.unlisted();
    return urgencies[i];
}

} // namespace vorn::qz::ai
