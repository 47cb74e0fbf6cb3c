/*
 * Picks what a bot's large-bore or guided weapon should shoot at and how urgently, one bot per
 * call. A full evaluation runs begin, score and finish in that order: begin gathers the bot's
 * views and weapons, score multiplies the shared fire terms into a value per candidate, and finish
 * stores the winner and starts the fire pattern. The per-bot rows of targets, preferredWeapons,
 * targetChanged and urgencies carry the result to the next call, so a quick call can reuse it. The
 * feedback records also decide which candidates are filtered out.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBFireLargeBore.h"

#include <algorithm>
#include <vector>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBase/botfaces/BotSensing.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire2d.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Vec3;
using namespace fireterms;

namespace {

constexpr float kNearbyRadius = 850.0f;
constexpr float kNearbyShare = 0.75f; // a nearby candidate counts three quarters
constexpr float kHarmlessShare = 0.33f;

// A missing settings instance or a negative count gives 0, because the base constructor takes the
// value as its number of bots.
int maxBots() { return IAISettings::instance ? std::max(0, IAISettings::instance->getMaxNBots()) : 0; }

// own must not be null; begin calls this after its null check. A record without an AI object gives
// null, which cameraTurnsTo answers with false.
AIObjectControlInfo* controlOf(Information* own)
{
    return own->m_object ? static_cast<AIObjectControlInfo*>(own->m_object->getPlugIn(AIOControlInfo)) : nullptr;
}

} // namespace

// A missing record, object or secondary object falls through to null. Records are kept by side, so
// the result is what the given side knows of the secondary object.
Information* fireterms::firstSecondaryRecord(Information* record, int side)
{
    AIObject* object = record ? record->m_object : nullptr;
    int it = -1;
    AIObject* first = object ? object->getFirstSecondaryObject(it) : nullptr;
    return first ? resolveInformation(static_cast<AIHandle>(first->getInformation(side))) : nullptr;
}

// Lives on the stack for one full evaluation. The constructor takes the held target before finish
// can overwrite it, begin fills in the rest, and the scoring loops change O, choice, fallback and
// the two flags.
struct BBFireNearbyBase::Evaluation {
    Bot* bot = nullptr;
    BotFiring* shooter = nullptr;
    BotSensing* senses = nullptr;
    int i = -1;
    int side = 0;
    float now = 0.0f;
    Information* own = nullptr;
    IPIMobile* ownMobile = nullptr;
    Information* mover = nullptr; // the record of ownMobile
    IPIUnit* ownUnit = nullptr;
    int ownType = -1;
    IPIArmament* armament = nullptr;
    AIObjectControlInfo* control = nullptr;
    const float* armour = nullptr;
    Vec3 p;
    AIStrategicArea* area = nullptr;
    float P0 = 1.0f;
    // A vehicle whose summed crew threat is at or below this counts as harmless.
    float harmless = 0.0f;
    // Keeps a running count of the ordered targets met, so one instance has to serve the whole
    // evaluation.
    OrderedFactor O;
    MainChoice choice;
    Fallback fallback;
    bool mainFlag = false;
    bool nearbyFlag = false; // the fallback is a harmless nearby vehicle

    Evaluation(Bot* b, unsigned char behaviourId, std::int32_t held) : bot(b), O(b, behaviourId), choice(held) {}

    // Whether the fixed gun's camera turns towards direction.
    bool cameraTurnsTo(const Vec3& direction) const
    {
        // Without control information the answer is false, so a fixed gun drops the candidates it
        // tests this way.
        return control && control->validateCameraDirectionYaw(direction);
    }
    // A mobile bot pays for a target outside its ordered area on top of its own position: standing
    // outside and aiming outside gives 0.75 * 0.75 = 0.5625. A fixed gun keeps P0.
    float position(const Vec3& t) const { return positionFactor(P0, ownMobile != nullptr, area, t); }
};

// --------------------------------------------------------- Shared base

BBFireNearbyBase::BBFireNearbyBase(unsigned char id, unsigned char group, BBPFire* pattern,
                                   std::list<unsigned char> codes, UrgeCurve* curve, float* weights_)
    : BotBehaviour(weights_, curve, maxBots()), m_pattern(pattern)
{
    // Runs after the base constructor because it sizes its arrays from the base's bot count. It
    // also registers this behaviour with the pattern, and the returned array belongs to this
    // class.
    preferredWeapons = setUpFireBehaviour(*this, id, group, pattern, codes);
}

BBFireNearbyBase::~BBFireNearbyBase()
{
    // Allocated by setUpFireBehaviour, hence freed here. The pointer is cleared because it is a
    // base member and the base destructor still has to run.
    delete[] targets;
    targets = nullptr;
    delete[] preferredWeapons;
    freeFeedbacks(feedbacks);
}

BBPFeedback* BBFireNearbyBase::getBBPFeedback(int bot, unsigned int handle)
{
    return feedbackRecord(feedbacks, bot, handle);
}

void BBFireNearbyBase::initializeGenerator(Bot* bot, int weapon, bool firstFlag, bool secondFlag, bool thirdFlag)
{
    // targets[i] must already hold the new target, since it is read from there and not passed in;
    // finish writes it before calling.
    const int i = slot(bot);
    if (i < 0 || !m_pattern)
        return;
    const auto target = static_cast<AIHandle>(targets[i]);
    bot->setFiringTarget(target);
    auto* ground = m_pattern->getImplementationType() == 2 ? dynamic_cast<BBPFire2dBase*>(m_pattern) : nullptr;
    if (ground)
        ground->init(bot, target, weapon, firstFlag, secondFlag, thirdFlag);
    else
        m_pattern->init(bot, target, weapon, firstFlag, secondFlag);
}

// The exit for a bot that cannot fire. It flags a target change, while targets[i] keeps its value.
float BBFireNearbyBase::stop(Bot* bot, int i)
{
    targetChanged[i] = 1;
    return stopFiring(*this, m_pattern, bot, i);
}

IPIArmament* BBFireNearbyBase::armamentOf(Information* own, int) { return view<IPIArmament>(own, IPTArmament); }

float BBFireNearbyBase::calculateUrgency(Bot* bot, bool full, float weight)
{
    Information* own = resolveInformation(bot->getCurrentEquipment());
    return calculateUrgency(bot, full, weight, own, view<IPIMobile>(own, IPTMobile));
}

float BBFireNearbyBase::calculateUrgency(Bot* bot, bool full, float weight, Information* own, IPIMobile* ownMobile)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    // The cheap path scores nothing and leaves the held target and weapon as they are.
    if (!full)
        return quickRecheck(*this, m_pattern, bot, i);
    Evaluation e(bot, behaviourId, targets[i]);
    e.now = gameTime();
    // Done before scoring, because passesFilter looks up the records and adds new ones.
    purgeFeedbacks(feedbacks, lastFeedbackCleanup, e.now);
    if (!begin(bot, i, own, ownMobile, e))
        return 0.0f;
    score(e);
    return finish(e, weight);
}

bool BBFireNearbyBase::begin(Bot* bot, int i, Information* own, IPIMobile* ownMobile, Evaluation& e)
{
    e.shooter = bot->firing();
    e.senses = bot->sensing();
    e.i = i;
    e.side = bot->getSide();
    e.own = own;
    e.ownMobile = ownMobile;
    // The record that moves can differ from own, as ownMobile may be the view of another vehicle
    // than the one whose weapons fire.
    e.mover = ownMobile ? ownMobile->m_information : nullptr;
    e.ownUnit = view<IPIUnit>(own, IPTUnit);
    e.ownType = strengthTypeOf(own);
    e.armament = own ? armamentOf(own, e.side) : nullptr;
    // One gate for everything the scoring relies on; score reads the armament without testing it
    // again.
    if (!m_pattern || !e.shooter || !e.senses || !own || !e.ownUnit || e.ownType < 0 || !e.armament) {
        stop(bot, i);
        return false;
    }
    e.control = controlOf(own);
    e.armour = IAISettings::instance ? IAISettings::instance->getArmourClassValues() : nullptr;
    e.p = own->getPosition();
    e.area = orderedArea(bot, e.side);
    e.P0 = areaFactor(e.area, e.p);
    e.harmless = static_cast<float>(e.shooter->getHarmlessThrsh());
    return true;
}

// Each enemy passes filter, camera, weapon and reach tests before its factors are multiplied.
// Single targets and threatening crews compete in the main choice, harmless crews in the fallback.
void BBFireNearbyBase::scoreNearby(Evaluation& e, bool singles, bool cameraTest)
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    if (!environment)
        return;
    static thread_local IAIEnvironment::Handles nearby; // reused: no allocation once warmed up
    // The list still holds the handles of the previous call on this thread.
    nearby.clear();
    environment->getEnemyObjects(nearby, e.bot, kNearbyRadius);
    const std::vector<Weapon*>& weapons = e.armament->getWeapons();
    for (const AIHandle h : nearby) {
        Information* info = resolveInformation(h);
        if (!passesFilter(info, e.side, this, e.i, h, e.now))
            continue;
        const float A = attackFactor(e.senses, h, e.now);
        // A fixed gun is tested from the base of its camera. If there is no control information,
        // base keeps its initial value, but cameraTurnsTo then fails anyway.
        if (cameraTest && !e.ownMobile) {
            Vec3 base;
            if (e.control)
                e.control->getCameraBasePos(base);
            Vec3 c = info->getPosition() - base;
            c.normalize();
            if (!e.cameraTurnsTo(c))
                continue;
        }
        const TargetGeometry g = targetGeometry(info, e.side, e.p, info->getPosition(), false);
        // No spotting record goes in, so earlier misses do not lower the rating, and no distance
        // goes in, so minimum ranges are not tested.
        const WeaponRating rating = rateArmament(weapons, strengthTypeOf(info), nullptr);
        // Nothing was rated, so rating.best names no weapon and rating.range may be 0, which the
        // division below could not take.
        if (rating.value == 0.0f)
            continue;
        const float M = engagement(e.own, e.mover, e.armament, g, rating.range);
        if (!withinReach(e.mover, info, g.distance, rating.range))
            continue;
        const float P = e.position(g.t);
        // With a range of 400 the divisor is 600: a target at 300 gets 0.5, one nearer than 60
        // gets the cap of 0.9, and one at 600 or beyond gets 0.
        const float G = rangeFalloff(g.distance / (1.5f * rating.range));
        const float share = G * rating.value * M * A * kNearbyShare;
        if (singles && hasType(info->m_types, ITTargetTemperature)) {
            const float score = share * singleValue(e.ownUnit, info, e.armour, e.O(h), P);
            if (e.choice.offer(h, score, rating.best))
                e.mainFlag = true;
            continue;
        }
        if (!view<IPIUnit>(info, IPTUnit) || !vehicleOccupied(h, e.side))
            continue;
        const CrewValue crew = crewValue(info, h, e.side, e.ownUnit, e.ownType, e.armour, P, e.O);
        const float score = share * crew.value;
        if (crew.threat <= e.harmless) {
            // Competes with the spotted enemies already offered by BBFireLargeBore. As those come
            // first, an accepted offer here means that the final fallback is a nearby vehicle and
            // the flag fits it.
            if (e.fallback.offer(h, score, rating.best))
                e.nearbyFlag = true;
        } else if (e.choice.offer(h, score, rating.best)) {
            e.mainFlag = true;
        }
    }
}

float BBFireNearbyBase::finish(Evaluation& e, float weight)
{
    Bot* bot = e.bot;
    const int i = e.i;
    const float R = radioFactor(i);
    if (e.choice.best > 0.0f) {
        // Has to come before initializeGenerator, which reads targets[i], and before
        // targetChanged, because settle clears kept when the held target is replaced.
        const int weapon = e.choice.settle(targets[i], preferredWeapons[i]);
        initializeGenerator(e.bot, weapon, false, false, e.mainFlag);
        // Applied once to the winner, so it scales the urgency without changing the ranking.
        const float best = e.choice.best * e.O.unlisted();
        targetChanged[i] = e.choice.kept ? 0 : 1;
        urgencies[i] = fireUrgency(best, R, weight);
        bot->addToFireInclination(urgencies[i]);
        return urgencies[i];
    }
    targetChanged[i] = e.choice.kept ? 0 : 1;
    if (e.fallback.score > 0.0f) {
        targets[i] = e.fallback.handle;
        initializeGenerator(e.bot, e.fallback.weapon, false, false, e.nearbyFlag);
        // Weighed by its own score, not by the weight.
        urgencies[i] = fireUrgency(e.fallback.score, R, e.fallback.score);
        bot->addToFireInclination(urgencies[i]);
        urgencies[i] *= e.O.unlisted();
        return urgencies[i];
    }
    // Forgets the held target, so the next full evaluation starts without one to favour.
    targets[i] = -1;
    return stopFiring(*this, m_pattern, bot, i);
}

// ------------------------------------------------------- BBFireLargeBore

BBFireLargeBore::BBFireLargeBore(unsigned char id, unsigned char group, BBPFire* pattern,
                                 std::list<unsigned char> codes, UrgeCurve* curve, float* weights_,
                                 bool secondary)
    : BBFireNearbyBase(id, group, pattern, std::move(codes), curve, weights_), secondaryArmament(secondary)
{
}

BBFireLargeBore::~BBFireLargeBore() = default;

IPIArmament* BBFireLargeBore::armamentOf(Information* own, int side)
{
    return view<IPIArmament>(secondaryArmament ? firstSecondaryRecord(own, side) : own, IPTArmament);
}

// Spotted enemies go to the fallback alone, so a main candidate from scoreNearby with a score
// above 0 wins over them whatever they score.
void BBFireLargeBore::score(Evaluation& e)
{
    const std::vector<Weapon*>& weapons = e.armament->getWeapons();
    for (Bot::SpottedObject* so : e.bot->getSpottedEnemyObjects()) {
        const AIHandle h = so->handle;
        Information* info = resolveInformation(h);
        // A target the ground fire pattern found beyond its reach is marked.
        if (!passesFilter(info, e.side, this, e.i, h, e.now) || (so->firedAt && so->hitCount < 0))
            continue;
        const float A = attackFactor(e.senses, h, e.now);
        const TargetGeometry g = targetGeometry(info, e.side, e.p, so->worldPoint, false);
        // The distance rules out weapons whose minimum range is larger: at 20 a weapon with a
        // minimum of 40 is skipped. Shots recorded as missed on this enemy lower the rating too.
        const WeaponRating rating = rateArmament(weapons, strengthTypeOf(info), so, g.distance);
        if (rating.value == 0.0f)
            continue;
        const float range = rating.range;
        const float S = lostSightFactor(*so, e.now);
        // For an enemy still in sight, the direction runs from the chosen weapon to the spotted
        // point, carried along with the target's present transformation. An enemy out of sight
        // skips the test.
        if (!so->lostSight && !e.ownMobile) {
            const Vec3 seen = info->getTransformation().transformPoint(so->localPoint);
            if (!e.cameraTurnsTo(seen - weapons[static_cast<std::size_t>(rating.best)]->getPosition()))
                continue;
        }
        const float M = engagement(e.own, e.mover, e.armament, g, range);
        // With a range of 500 the limit is 445. Inside it a fixed gun needs a clear line of fire;
        // beyond it withinReach decides, which turns a fixed gun down.
        if (g.distance <= 0.89f * range) {
            if (!e.ownMobile && lineOfFireBlocked(e.bot, e.own, info, g.pm, so->localPoint, false, e.now))
                continue;
        } else if (!withinReach(e.mover, info, g.distance, range)) {
            continue;
        }
        const float P = e.position(g.t);
        // Steeper than for nearby enemies: with a range of 600 the factor reaches 0 at 400, where
        // scoreNearby would still give about 0.56.
        const float G = rangeFalloff(1.5f * g.distance / range);
        const float share = G * rating.value * S * M * A;
        float score;
        if (hasType(info->m_types, ITTargetTemperature)) {
            score = share * singleValue(e.ownUnit, info, e.armour, e.O(h), P);
        } else {
            if (!view<IPIUnit>(info, IPTUnit) || !vehicleOccupied(h, e.side))
                continue;
            const CrewValue crew = crewValue(info, h, e.side, e.ownUnit, e.ownType, e.armour, P, e.O);
            score = share * crew.value;
            if (crew.threat <= e.harmless)
                score *= kHarmlessShare;
        }
        e.fallback.offer(h, score, rating.best);
    }
    // Must follow the loop above, or nearbyFlag could stay set for a spotted fallback.
    // Anti-aircraft weapons skip this and live on the fallback.
    if (!e.armament->isAntiAircraft())
        scoreNearby(e, false, true);
}

// ---------------------------------------------------------- BBFireGuided

BBFireGuided::BBFireGuided(unsigned char id, unsigned char group, BBPFire* pattern, std::list<unsigned char> codes,
                           UrgeCurve* curve, float* weights_)
    : BBFireNearbyBase(id, group, pattern, std::move(codes), curve, weights_)
{
}

BBFireGuided::~BBFireGuided() = default;

// No camera test, so a fixed launcher also weighs targets its camera may not turn to.
void BBFireGuided::score(Evaluation& e) { scoreNearby(e, true, false); }

} // namespace vorn::qz::ai
