/*
 * Scores the enemies around a flying bot, picks one to fire at and turns its score into an
 * urgency. A full step gathers the bot's own state into an AirScoring, which rates the spotted
 * enemies first and the known nearby ones only if the held target was not kept. The winner is
 * written to the bot's slot in targets before initializeGenerator runs, because that method reads
 * the handle from there and passes it to the bot and the pattern. Steps that are not full skip the
 * scoring and only recheck the stored result. The per-bot arrays share one index, obtained from
 * slot, and a negative index ends a call early.
 */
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

// Missing settings or a negative bot limit give a capacity of zero. setUpFireBehaviour returns the
// preferredWeapons array, which this object then owns and frees in its destructor.
BBFire3d::BBFire3d(unsigned char id, unsigned char group, BBPFire* pattern, std::list<unsigned char> codes,
                   UrgeCurve* curve, float* weights_)
    : BotBehaviour(weights_, curve, IAISettings::instance ? std::max(0, IAISettings::instance->getMaxNBots()) : 0),
      m_pattern(pattern)
{
    preferredWeapons = setUpFireBehaviour(*this, id, group, pattern, codes);
}

BBFire3d::~BBFire3d()
{
    // targets is an inherited member, so it outlives this destructor body; setting it to null
    // leaves no dangling pointer for the base destructor that runs next.
    delete[] targets;
    targets = nullptr;
    delete[] preferredWeapons;
    freeFeedbacks(feedbacks);
}

BBPFeedback* BBFire3d::getBBPFeedback(int bot, unsigned int handle) { return feedbackRecord(feedbacks, bot, handle); }

// Precondition: targets[i] already holds the chosen handle. fullStep writes it before each call,
// and a call made earlier would hand over the previous target.
void BBFire3d::initializeGenerator(Bot* bot, int weapon, bool firstFlag, bool secondFlag)
{
    const int i = slot(bot);
    if (i < 0)
        return;
    bot->setFiringTarget(static_cast<AIHandle>(targets[i]));
    // The firing target is set even without a pattern; only the hand-over to the pattern is
    // skipped.
    if (m_pattern)
        m_pattern->init(bot, static_cast<unsigned>(targets[i]), weapon, firstFlag, secondFlag);
}

float BBFire3d::calculateUrgency(Bot* bot, bool full, float weight)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    // Only the full step looks for targets; the recheck works on what the last full step left in
    // this slot.
    return full ? fullStep(bot, i, weight) : quickRecheck(*this, m_pattern, bot, i);
}

// Nothing to fire at, or the bot cannot know what it fires with.
float BBFire3d::stop(Bot* bot, int i)
{
    // Clearing the slot first means the next full step starts with no held target to favour.
    targets[i] = -1;
    return stopFiring(*this, m_pattern, bot, i);
}

namespace {

// With a range of 200, the line of fire is tested up to a distance of 178.
constexpr float kLineTestReach = 0.89f;  // of the range: a fixed shooter tests its line of fire within it
constexpr float kAntiAirBoost = 2.0f;    // an anti-aircraft armament against an aircraft
constexpr float kHalf = 0.5f;            // every candidate's base share
constexpr float kHarmlessCrew = 0.33f;   // a crew that cannot hurt the bot
constexpr float kUnoccupiedSpan = 3.0f;  // an unoccupied target's worth grows to full at this many ranges

// What the air fire behaviour's full step reads of its own bot once, and
// the scoring of its candidates into the main choice and the fallbacks.
struct AirScoring {
    // The pointers for the shooter, the bot's own record and the armament are dereferenced here
    // without a test, so fullStep checks them before it builds this object. The held target is
    // passed in as it stood before this step, since the choice compares rivals with it.
    AirScoring(BBFire3d& fire, Bot* bot, BotFiring* shooter, BotSensing* senses, Information* own, IPIUnit* ownUnit,
               int ownType, IPIArmament* armament, float now, std::int32_t held)
        : fire(fire), bot(bot), senses(senses), own(own), ownUnit(ownUnit), ownType(ownType), armament(armament),
          now(now), side(bot->getSide()), p(own->getPosition()), ownMobile(own->getPlugIn(IPTMobile) != nullptr),
          ownAir(hasType(own->m_types, ITAir)),
          armour(IAISettings::instance ? IAISettings::instance->getArmourClassValues() : nullptr),
          weapons(armament->getWeapons()), antiAir(armament->isAntiAircraft()),
          harmless(static_cast<float>(shooter->getHarmlessThrsh())), choice(held), O(bot, fire.behaviourId)
    {
        // A helicopter carrying passengers does not go after single targets
        // it only knows of.
        if (hasType(own->m_types, ITAirHeli) && own->m_object && own->m_object->isPrimary()) {
            // Q drops to 0 only if the call reports passengers and complete is still true
            // afterwards; otherwise nearby single targets keep their full worth.
            bool complete = true;
            if (amICarryingAnyPassengers(own, side, complete) && complete)
                Q = 0.0f;
        }
        // The bot's own position is rated against its ordered area once, and positionFactor then
        // reuses that value for each candidate.
        area = orderedArea(bot, side);
        P0 = areaFactor(area, p);
    }

    // The spotted enemies.
    void scoreSpotted()
    {
        // Each score is a product, so one factor of zero removes a candidate however good the rest
        // are. Candidates that fail a test are skipped before they reach the choice and cannot
        // count as the held target being kept.
        for (Bot::SpottedObject* so : bot->getSpottedEnemyObjects()) {
            const AIHandle h = so->handle;
            Information* info = resolveInformation(h);
            if (!passesFilter(info, side, &fire, static_cast<int>(bot->getBotId()), h, now))
                continue;
            const float A = attackFactor(senses, h, now);
            const TargetGeometry g = targetGeometry(info, side, p, so->worldPoint, true);
            const WeaponRating rating = rateArmament(weapons, strengthTypeOf(info), so);
            // Written as a negated comparison so that a rating that is not a number is rejected
            // along with zero and negative ones.
            if (!(rating.value > 0.0f))
                continue;
            const float range = rating.range;
            const float M = engagement(own, own, armament, g, range);
            const float S = lostSightFactor(*so, now);
            // The checks run from left to right, so the line of fire is tested only for a bot
            // without a mobile part and a target within reach. A mobile bot can move to clear its
            // line and is not held back by an obstacle.
            if (g.distance <= kLineTestReach * range && !ownMobile &&
                lineOfFireBlocked(bot, own, info, g.pm, so->localPoint, bot->getLodLevel() != BLLFull, now))
                continue;
            // A bot that is both mobile and airborne passes false here, just like one that cannot
            // move; only a mobile bot outside the air passes true.
            const float P = positionFactor(P0, ownMobile && !ownAir, area, g.t);
            const float F = facingFactor(own, g.dir);
            const float G = rangeFactor(g.air, g.distance, range);
            const float doubled = g.air && antiAir ? kAntiAirBoost : 1.0f;
            float score;
            // Targets without the temperature type are rated through their crew, so they need a
            // unit part and an occupant. Empty vehicles are dropped here, as the fallbacks are
            // filled only by scoreNearby.
            if (!hasType(info->m_types, ITTargetTemperature)) {
                if (!info->getPlugIn(IPTUnit) || !vehicleOccupied(h, side))
                    continue;
                const CrewValue crew = crewValue(info, h, side, ownUnit, ownType, armour, P, O);
                score = kHalf * F * G * rating.value * S * M * A * crew.value * doubled;
                // With a rating of 2, a crew value of 3 and the other factors at 1, the score is
                // 0.5 * 2 * 3 = 3; a crew at or below the harmless threshold brings it down to
                // 0.99.
                if (crew.threat <= harmless)
                    score *= kHarmlessCrew;
            } else {
                // The anti-aircraft boost is folded into V here, while the crew branch applies it
                // directly to the score; each applies it once.
                const float V = singleValue(ownUnit, info, armour, O(h), P) * doubled;
                score = rating.value * kHalf * F * G * S * M * A * V;
            }
            choice.offer(h, score, rating.best);
        }
    }

    // The enemies the side knows near the bot that it has not spotted.
    void scoreNearby(IAIEnvironment* environment)
    {
        static thread_local IAIEnvironment::Handles nearby; // reused: a step allocates nothing once warmed up
        // The buffer is shared by the calls on a thread, so without this clear it would still hold
        // handles gathered for another bot.
        nearby.clear();
        environment->getEnemyObjects(nearby, bot, -1.0f);
        for (AIHandle h : nearby) {
            Information* info = resolveInformation(h);
            // Objects the bot has spotted were already handled by scoreSpotted; rating them again
            // would offer the same handle twice.
            if (!info || bot->getSpottedObjectFromHandle(h) ||
                !passesFilter(info, side, &fire, static_cast<int>(bot->getBotId()), h, now))
                continue;
            const float A = attackFactor(senses, h, now);
            const TargetGeometry g = targetGeometry(info, side, p, info->getPosition(), true);
            // There is no spotted record for these enemies, so the rating gets null and the score
            // below has no lost-sight factor.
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
                // When Q is 0 the whole score becomes 0, which cannot satisfy the test for a
                // positive best score in fullStep.
                const float V =
                    singleValue(ownUnit, info, armour, O(h), P) * Q * (g.air && antiAir ? kAntiAirBoost : 1.0f);
                choice.offer(h, kHalf * F * G * rating.value * M * A * V, rating.best);
            } else if (hasType(info->m_types, ITStructure) || (unit && !vehicleOccupied(h, side))) {
                // Worth grows with distance here: at a range of 100, a target at 150 gets 150 /
                // 300 = 0.5 of its worth, and from 300 onwards the full worth.
                const float U = std::min(1.0f, g.distance / (kUnoccupiedSpan * range)) * kHalf * F *
                                info->m_basicTemp * rating.value * O(h);
                // The sum over the unoccupied targets drives the urgency, while the best single
                // one is remembered as the object to fire at.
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
                const float score = rating.value * G * kHalf * F * M * A * V;
                // A harmless crew is not scaled down as in scoreSpotted but set aside, so it is
                // used only when the main choice finds nothing.
                if (threat <= harmless)
                    harmlessOne.offer(h, score, rating.best);
                else
                    choice.offer(h, score, rating.best);
            }
        }
    }

    BBFire3d& fire;
    Bot* bot;
    BotSensing* senses;
    Information* own;
    IPIUnit* ownUnit;
    int ownType;
    IPIArmament* armament;
    float now;
    int side;
    Vec3 p;
    bool ownMobile;
    bool ownAir;
    const float* armour;
    // A reference into the armament's own list, not a copy, so this object must not outlive the
    // armament; it lives for a single full step.
    const std::vector<Weapon*>& weapons;
    bool antiAir;
    float harmless;
    float Q = 1.0f; // 0 for a helicopter with passengers, on targets it only knows of
    AIStrategicArea* area = nullptr;
    float P0 = 1.0f;
    MainChoice choice;
    OrderedFactor O;
    // Kept apart from the main choice so that they can never displace a target that scored there.
    Fallback harmlessOne, unoccupiedOne;
    float unoccupiedSum = 0.0f;
};

} // namespace

// Runs in a fixed order: purge old feedback, gather the bot's state, score, then commit the main
// choice, a fallback or a stop. Each path leaves targets and targetChanged consistent for the
// rechecks that follow.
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
    // In a free-fire position the weapons are the soldier's own, so the armament comes from the
    // soldier's record for this side; without a player or soldier it stays null and the bot stops
    // below.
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

    AirScoring s(*this, bot, shooter, senses, own, ownUnit, ownType, armament, now, targets[i]);
    s.scoreSpotted();
    IAIEnvironment* environment = IAIEnvironment::instance;
    // Once the held target has been kept among the spotted enemies, the wider search is skipped,
    // so an enemy that is merely known cannot replace it in this step.
    if (!s.choice.kept && environment)
        s.scoreNearby(environment);

    const float R = radioFactor(i);
    if (s.choice.best > 0.0f) {
        // Must come before initializeGenerator, which reads the settled target from targets[i]. A
        // held target scoring 10 survives a rival at 11 but not one at 13.
        const int weapon = s.choice.settle(targets[i], preferredWeapons[i]);
        initializeGenerator(bot, weapon, false, false);
        // This factor changes only the urgency; the target has already been settled.
        const float best = s.choice.best * s.O.unlisted();
        targetChanged[i] = s.choice.kept ? 0 : 1;
        urgencies[i] = fireUrgency(best, R, weight);
        bot->addToFireInclination(urgencies[i]);
        return urgencies[i];
    }
    // No main target: a harmless crew, else the unoccupied ones together.
    targetChanged[i] = s.choice.kept ? 0 : 1;
    // In the fallbacks the chosen score takes the place of the caller's weight. A harmless crew at
    // 0.4 with an unoccupied sum of 0.3 gives fireUrgency(0.7, R, 0.4).
    float scale;
    if (s.harmlessOne.score > 0.0f) {
        targets[i] = s.harmlessOne.handle;
        initializeGenerator(bot, s.harmlessOne.weapon, false, false);
        scale = s.harmlessOne.score;
    } else if (s.unoccupiedSum > 0.0f) {
        targets[i] = s.unoccupiedOne.handle;
        // The only call that passes true for both flags to the pattern.
        initializeGenerator(bot, s.unoccupiedOne.weapon, true, true);
        scale = s.unoccupiedSum;
    } else {
        return stop(bot, i);
    }
    urgencies[i] = fireUrgency(s.unoccupiedSum + s.harmlessOne.score, R, scale);
    // The inclination receives the value before the unlisted factor, whereas the stored and
    // returned urgency includes it.
    bot->addToFireInclination(urgencies[i]);
    urgencies[i] *= s.O.unlisted();
    return urgencies[i];
}

} // namespace vorn::qz::ai
