/*
 * Supplies the factors that fire behaviours multiply into a target's score, and the bookkeeping
 * around them. A candidate is filtered, placed by targetGeometry, matched with a weapon, scaled by
 * engagement, range, position and crew or single value, then offered to MainChoice or Fallback;
 * fireUrgency turns the winner's score into an urgency. Several terms exist in two variants with
 * different constants and skip rules, so they are not interchangeable. setUpFireBehaviour
 * allocates the per-bot arrays that stopFiring and quickRecheck later update, and the feedback
 * book owns its records.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBFireTerms.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/botfaces/BotSensing.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai::fireterms {

using mox2::Vec3;

// The odd power keeps the sign of a, so the curve is nearly flat around 1 and bends at both ends:
// about 0.66 at x = 0, exactly 1 where a is 0 and about 3.8 at x = 1. pow accepts the negative
// base because the exponent is a whole number.
float modifiedSoftStepFunc(float x)
{
    const float a = 2.0f * x - 0.95f;
    return static_cast<float>(std::pow(static_cast<double>(a), 21.0) * 1.012f + 1.0);
}

// The draw depends on the two handles alone, so the same pair gets the same value again. Equipment
// 1 and target 1 seed 3, which becomes 1891080048 and yields about 0.88.
float targetDraw(std::int32_t& state, AIHandle equipment, AIHandle target)
{
    constexpr std::uint64_t kModulus = 2147483647u; // 2^31 - 1
    // 64-bit arithmetic is needed: a 31-bit seed times either multiplier exceeds 32 bits.
    std::uint64_t s = (static_cast<std::uint64_t>(equipment) + 2u * static_cast<std::uint64_t>(target)) & 0x7FFFFFFFu;
    s = s * 24112u % kModulus;
    s = s * 26143u % kModulus;
    state = static_cast<std::int32_t>(s);
    // Forcing the low bit and adding 1 gives an even number from 2 to 16777216, so the result lies
    // above 0 and at most at 1, and converts to float exactly.
    return static_cast<float>(((s >> 7) | 1u) + 1u) / 16777216.0f;
}

// True means skip, the reverse of passesFilter. Unlike that filter it also reads the spotting
// record, and drops a target that was fired at and has a negative hit count.
bool passOver(Information* info, int side, const Bot::SpottedObject& record)
{
    if (!info || info->getSide() == side)
        return true;
    auto* physical = view<IPIPhysical>(info, IPTPhysical);
    if (!physical)
        return true;
    if (hasType(info->m_types, ITLowPriority) || hasType(info->m_types, ITVegetation) ||
        hasType(info->m_types, ITNoTemperature))
        return true;
    return !(physical->getHealth() > 0.0f) || (record.firedAt && record.hitCount < 0);
}

// An attack that has just begun gives 1.5, fading evenly to 1 over 30 units of time: after 15 the
// factor is 1.25. A target for which isAttacking is false gets 1.
float attackFactor(BotSensing* bot, AIHandle target, float now)
{
    float since = 0.0f;
    if (!bot || !bot->isAttacking(target, since))
        return 1.0f;
    return 1.5f - 0.5f * std::clamp((now - since) / 30.0f, 0.0f, 1.0f);
}

// Halves about 33 time units after sight was lost; lostSightFactor fades faster and halves after
// 20.
float sightFactor(const Bot::SpottedObject& record, float now)
{
    return record.lostSight ? 1.0f / ((now - record.lostSightTime) * 0.03f + 1.0f) : 1.0f;
}

namespace {

// Picks the weapon with the best strength after discounting for little ammunition and past misses.
// ammoOf supplies the count, so callers can read it directly or through a cache.
template <class Ammo>
WeaponRating rate(const std::vector<Weapon*>& weapons, int strengthType, const Bot::SpottedObject& record,
                  Ammo ammoOf)
{
    WeaponRating rating;
    // The record's shot sums have eight slots, so later weapons are left out.
    const std::size_t n = std::min<std::size_t>(weapons.size(), 8);
    for (std::size_t k = 0; k < n; ++k) {
        Weapon* w = weapons[k];
        WeaponTemplate* t = w ? w->getTemplate() : nullptr;
        if (!t)
            continue;
        const auto s = static_cast<float>(t->getStrength(strengthType));
        if (s == 0.0f)
            continue;
        // Raised before the ammunition test, so an empty weapon still extends the range; one
        // without strength against this type does not.
        rating.range = std::max(rating.range, t->m_maxRange);
        int ammo = ammoOf(w, k);
        // A count of -1 stands for unlimited and becomes a number large enough to make the
        // discount vanish.
        if (ammo == -1)
            ammo = 65536;
        if (ammo <= 0)
            continue;
        const float missed = record.firedStrength[k] - record.hitStrength[k];
        // Strength 10 with 10 rounds gives 10 / (10 / 10 + 1) = 5; with a missed strength of 1 it
        // drops to 10 / (30 / 10 + 1) = 2.5.
        const float value = s / ((missed * 20.0f + 10.0f) / static_cast<float>(ammo) + 1.0f);
        // Strictly greater, so the lower slot wins a tie.
        if (value > rating.value) {
            rating.value = value;
            rating.best = static_cast<int>(k);
        }
    }
    return rating;
}

} // namespace

WeaponRating rateWeapons(const std::vector<Weapon*>& weapons, int strengthType, const Bot::SpottedObject& record)
{
    return rate(weapons, strengthType, record, [](Weapon* w, std::size_t) { return w->getAmmo(); });
}

// Reads a slot's count once and repeats it until another weapon sits in that slot. Rounds fired
// meanwhile do not show, so an instance suits a single pass over targets.
int WeaponAmmo::of(Weapon* w, std::size_t k)
{
    if (k >= std::size(m_weapons))
        return w->getAmmo();
    if (m_weapons[k] != w) {
        m_counts[k] = w->getAmmo();
        m_weapons[k] = w;
    }
    return m_counts[k];
}

WeaponRating rateWeapons(const std::vector<Weapon*>& weapons, int strengthType, const Bot::SpottedObject& record,
                         WeaponAmmo& ammo)
{
    return rate(weapons, strengthType, record, [&](Weapon* w, std::size_t k) { return ammo.of(w, k); });
}

float maxSpeedOf(Information* record)
{
    if (!view<IPIMobile>(record, IPTMobile))
        return 0.0f;
    auto* mobile = templatePart<AITemplateMobile>(record, AIOMobile);
    return mobile ? mobile->m_maxSpeed : 0.0f;
}

// Returns how well the target can be engaged at distance e. P is overwritten with 0.5 for an
// immobile target or one in range, and otherwise keeps the caller's value.
float engagementFactor(Information* own, IPIArmament* armament, Information* target, float e, float range,
                       const Vec3& dir, float& P)
{
    auto* targetMobile = view<IPIMobile>(target, IPTMobile);
    const Vec3 v = targetMobile ? targetMobile->getSpeed() : Vec3();
    const float speed = v.length();
    // An anti-aircraft weapon beyond 0.9 of its range falls through to the general rules. Other
    // weapons need a slow aircraft within half their range to go on.
    if (hasType(target->m_types, ITAir)) {
        if (armament->isAntiAircraft()) {
            if (e < 0.9f * range)
                return 1.0f;
        } else if (!(e <= 0.5f * range && speed <= 5.0f)) {
            return 0.0f;
        }
    }
    if (!targetMobile) {
        P = 0.5f;
        return 1.0f;
    }
    if (e <= range) {
        P = 0.5f;
        // A target in range counts less the faster it moves: at speed 4 the factor is 1 / 3.
        return 1.0f / (0.5f * speed + 1.0f);
    }
    auto* ownMobile = view<IPIMobile>(own, IPTMobile);
    const Vec3 ownVelocity = ownMobile ? ownMobile->getSpeed() : Vec3();
    if (maxSpeedOf(target) - maxSpeedOf(own) > 5.0f) {
        const Vec3 w(dir.z, 0.0f, -dir.x);
        const float closing = std::max(0.0f, dir.dot(v) - dir.dot(ownVelocity));
        const float crossing = std::max(0.0f, w.dot(v) - w.dot(ownVelocity));
        return 0.25f / (0.5f * speed + 2.0f * closing + 2.0f * crossing + 1.0f);
    }
    return 0.25f;
}

// ------------------------------------------------------------------------

float gameTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

namespace {

// Bot 2 and handle 5 give 0x200000005. The cast through 32 bits keeps a negative bot number from
// spreading its sign, and feedbackHandle takes the low half back.
std::uint64_t feedbackKey(int bot, unsigned int handle)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(bot)) << 32 | handle;
}

unsigned int feedbackHandle(std::uint64_t key) { return static_cast<unsigned int>(key & 0xFFFFFFFFu); }

} // namespace

// Creates the record on first request, so the result is not null. The book keeps ownership, and
// the pointer holds until purgeFeedbacks or freeFeedbacks deletes the record.
BBPFeedback* feedbackRecord(FeedbackBook& book, int bot, unsigned int handle)
{
    auto [it, fresh] = book.try_emplace(feedbackKey(bot, handle), nullptr);
    if (fresh)
        it->second = new BBPFeedback();
    return it->second;
}

// Sweeps once more than kFeedbackPurge has passed since the last sweep, and drops the records
// whose handle no longer resolves.
void purgeFeedbacks(FeedbackBook& book, float& lastCleanup, float now)
{
    if (!(now - lastCleanup > kFeedbackPurge))
        return;
    for (auto it = book.begin(); it != book.end();) {
        if (resolveInformation(feedbackHandle(it->first))) {
            ++it;
            continue;
        }
        delete it->second;
        // erase returns the next entry, which is why the loop header does not advance.
        it = book.erase(it);
    }
    lastCleanup = now;
}

void freeFeedbacks(FeedbackBook& book)
{
    for (auto& [handle, record] : book)
        delete record;
    // Leaves no deleted pointers behind, so a second call finds an empty book.
    book.clear();
}

bool passesFilter(Information* info, int side, BBPFeedbackSource* feedback, int bot, AIHandle handle, float now)
{
    if (!info || info->getSide() == side)
        return false;
    auto* physical = view<IPIPhysical>(info, IPTPhysical);
    if (!physical || hasType(info->m_types, ITLowPriority) || hasType(info->m_types, ITVegetation) ||
        hasType(info->m_types, ITNoTemperature) || !(physical->getHealth() > 0.0f))
        return false;
    // Tested last, because asking for the feedback creates a missing record and rejected
    // candidates should not get one. A record younger than kFeedbackBlock blocks its target; a
    // null source skips the test.
    return !feedback || !(now - feedback->getBBPFeedback(bot, handle)->time < kFeedbackBlock);
}

float lostSightFactor(const Bot::SpottedObject& record, float now)
{
    return record.lostSight ? 1.0f / (1.0f + 0.05f * (now - record.lostSightTime)) : 1.0f;
}

// The -1 for a record without a physical view is turned into 0 by battleStrength and armourOf.
int strengthTypeOf(Information* record)
{
    auto* physical = view<IPIPhysical>(record, IPTPhysical);
    return physical ? physical->getStrengthType() : -1;
}

float battleStrength(IPIUnit* unit, int type)
{
    if (!unit || type < 0 || static_cast<std::size_t>(type) >= unit->m_battleStrengths.size())
        return 0.0f;
    return unit->m_battleStrengths[static_cast<std::size_t>(type)];
}

// The table is a bare pointer, so its length has to come from the settings; without them the
// result is 0.
float armourOf(const float* armour, int type)
{
    const int n = IAISettings::instance ? IAISettings::instance->getNBattleStrengths() : 0;
    return armour && type >= 0 && type < n ? armour[type] : 0.0f;
}

// Works out where the target is and how far away. With throughPrimary, the primary object's record
// replaces info for movement and the air test.
TargetGeometry targetGeometry(Information* info, int side, const Vec3& p, const Vec3& fallback, bool throughPrimary)
{
    TargetGeometry g;
    g.prim = info;
    bool primKnown = true;
    if (throughPrimary && info->m_object) {
        AIObject* primary = info->m_object->getPrimaryObject();
        if (primary && primary != info->m_object) {
            Information* record = resolveInformation(static_cast<AIHandle>(primary->getInformation(side)));
            if (record)
                g.prim = record;
            else
                primKnown = false;
        }
    }
    g.pm = primKnown ? view<IPIMobile>(g.prim, IPTMobile) : nullptr;
    g.air = hasType(g.prim->m_types, ITAir);
    g.t = fallback;
    if (g.pm)
        g.pm->getPositionEstimate(g.t);
    const Vec3 d = g.t - p;
    // The floor of 0.5 keeps the division below from hitting zero. For a nearer target dir is
    // therefore shorter than a unit vector.
    g.distance = std::max(d.length(), 0.5f);
    g.dir = d * (1.0f / g.distance);
    return g;
}

// Unlike rate, it covers weapons past the eighth slot and works without a record. A negative
// minRangeOf turns the minimum range test off.
WeaponRating rateArmament(const std::vector<Weapon*>& weapons, int strengthType, const Bot::SpottedObject* record,
                          float minRangeOf)
{
    WeaponRating rating;
    for (std::size_t k = 0; k < weapons.size(); ++k) {
        Weapon* w = weapons[k];
        WeaponTemplate* t = w ? w->getTemplate() : nullptr;
        if (!t)
            continue;
        // Counts before the other tests, so weapons that are empty, too close to the target or
        // without strength against it still extend the range.
        rating.range = std::max(rating.range, t->m_maxRange);
        int ammo = w->getAmmo();
        if (ammo == -1)
            ammo = 65536;
        if (ammo < 1 || (minRangeOf >= 0.0f && t->m_minRange > minRangeOf))
            continue;
        // Past the eighth slot a record keeps no shot sums.
        const float missed = record && k < 8 ? record->firedStrength[k] - record->hitStrength[k] : 0.0f;
        // Strength 8 with 10 rounds and no misses gives 8 / 2 = 4; with a missed strength of 0.5
        // the cost is 20 and the value 8 / 3, about 2.67.
        const float cost = record ? 10.0f + 20.0f * missed : 10.0f;
        const float value =
            static_cast<float>(t->getStrength(strengthType)) / (1.0f + cost / static_cast<float>(ammo));
        if (value > rating.value) {
            rating.value = value;
            rating.best = static_cast<int>(k);
        }
    }
    return rating;
}

// own decides whether the shooter flies, while mover supplies the speeds for a chase; the two may
// be different records.
float engagement(Information* own, Information* mover, IPIArmament* armament, const TargetGeometry& g, float range)
{
    const Vec3 v = g.pm ? g.pm->getSpeed() : Vec3();
    const float speed = v.length();
    if (!hasType(own->m_types, ITAir) && g.air) {
        if (armament->isAntiAircraft()) {
            if (g.distance < 0.9f * range)
                return 1.0f;
        } else if (!(g.distance <= 0.5f * range && speed <= 15.0f)) {
            return 0.0f;
        }
    }
    if (!g.pm)
        return 1.0f;
    // Comes before the chase terms, since a target already in range need not be caught up with.
    if (g.distance <= range)
        return 1.0f / (1.0f + 0.5f * speed);
    auto* ownMobile = view<IPIMobile>(mover, IPTMobile);
    const Vec3 ownVelocity = ownMobile ? ownMobile->getSpeed() : Vec3();
    // A target more than 5 faster than the mover can escape. With speed 10, drawing away 5 faster
    // and no sideways excess, the factor is 0.25 / (1 + 5 + 10), about 0.016.
    if (maxSpeedOf(g.prim) - maxSpeedOf(mover) > 5.0f) {
        const Vec3 w(g.dir.z, 0.0f, -g.dir.x);
        const float radial = std::max(0.0f, g.dir.dot(v) - g.dir.dot(ownVelocity));
        const float lateral = std::max(0.0f, w.dot(v) - w.dot(ownVelocity));
        return 0.25f / (1.0f + 0.5f * speed + 2.0f * lateral + 2.0f * radial);
    }
    return 0.25f;
}

bool withinReach(Information* mover, Information* info, float distance, float range)
{
    if (distance <= 0.89f * range)
        return true;
    IAIPathfinding* paths = IAIPathfinding::instance;
    auto* mobile =
        view<IPIMobile>(mover, IPTMobile) ? templatePart<AITemplateMobile>(mover, AIOMobile) : nullptr;
    // A weapon without a moving vehicle cannot close the distance, so the 0.89 limit is final for
    // it.
    if (!mobile || !paths)
        return false;
    const Vec3& at = info->getPosition();
    return !paths->isValidPosition(mobile->m_vehicleNumber, mox2::Vec2(at.x, at.z));
}

// Without an environment or player it reports a free line, so the candidate stays in.
bool lineOfFireBlocked(Bot* bot, Information* own, Information* info, IPIMobile* pm, const Vec3& localPoint,
                       bool useLod, float now)
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    AIPlayer* player = bot->getPlayer();
    if (!environment || !player)
        return false;
    Vec3 to = info->getTransformation().transformPoint(localPoint);
    if (pm) {
        Vec3 estimate;
        pm->getPositionEstimate(now, estimate);
        // Shifts the aimed point by the distance between the known position and the position
        // estimated for now.
        to += estimate - info->getPosition();
    }
    static thread_local std::vector<IAIObject*> ignore; // reused: no allocation once warmed up
    // Shooter and target are left out of the test, or their own bodies would block the line.
    ignore.assign({own->m_object, info->m_object});
    return environment->collideLineWithWorld(player->getCameraTransformation().getRow(3), to, ignore, useLod, 0.0f,
                                             true, true, info->getSide(), true, false);
}

// Null means no area to keep to, which areaFactor and positionFactor answer without a penalty.
// That also covers an ordered object that is not an area.
AIStrategicArea* orderedArea(Bot* bot, int side)
{
    ISAI* sai = IAIMain::instance ? IAIMain::instance->getSAI(side) : nullptr;
    AIStrategicObjectManager* manager = AIStrategicObjectManager::getInstance();
    if (!sai || !manager)
        return nullptr;
    AIStrategicObject* object = manager->getStrategicObject(sai->getBotOrderedPos(static_cast<int>(bot->getBotId())));
    return dynamic_cast<AIStrategicArea*>(object);
}

float areaFactor(AIStrategicArea* area, const Vec3& p) { return !area || area->isInside(p) ? 1.0f : 0.75f; }

float positionFactor(float P0, bool mayLeave, AIStrategicArea* area, const Vec3& t)
{
    return mayLeave && area && !area->isInside(t) ? P0 * 0.75f : P0;
}

// The two kinds run in opposite directions. With a range of 100 and a distance of 75, an air
// target gets 1 - 75 / 150 = 0.5 and a ground target 75 / 300 = 0.25.
float rangeFactor(bool air, float distance, float range)
{
    return air ? std::max(0.0f, 1.0f - distance / (1.5f * range)) : std::min(1.0f, distance / (3.0f * range));
}

// Runs from 0.9 for x up to 0.1 down to 0 for x of 1 or more.
float rangeFalloff(float x) { return 1.0f - std::clamp(x, 0.1f, 1.0f); }

// With a unit dir the factor is 2 along the third axis of the transformation, 1 at a right angle
// to it and 0.5 at the opposite end.
float facingFactor(Information* own, const Vec3& dir)
{
    return std::max(0.5f, 1.0f + own->getTransformation().getRow(2).dot(dir));
}

OrderedFactor::OrderedFactor(Bot* bot, unsigned char behaviourId)
    : m_ordered(bot->isOrderedBehaviour(behaviourId) && bot->isTakingOrders())
{
    // Borrowed from the bot, not copied. It is set only when the behaviour is ordered and the bot
    // takes orders; otherwise count returns false.
    if (m_ordered)
        m_list = &bot->getOrderList(behaviourId);
    if (BotMemory* memory = bot->getMemory())
        m_factor = memory->orderStrength;
}

bool OrderedFactor::count(AIHandle x)
{
    // Once there have been as many hits as list entries, the search is skipped.
    if (!m_list || m_seen >= m_list->size() || std::find(m_list->begin(), m_list->end(), x) == m_list->end())
        return false;
    ++m_seen;
    return true;
}

// Sums over the crew that walkCrew visits. A member with strength 2 and base value 1, an own
// strength of 3, armour 0.5 and neutral O and P adds (2 + 1 + 3) * 0.5 = 3 to the value and 2 to
// the threat, which ignores orders and position.
CrewValue crewValue(Information* info, AIHandle handle, int side, IPIUnit* ownUnit, int ownType, const float* armour,
                    float P, OrderedFactor& O)
{
    const int vehicleType = strengthTypeOf(info);
    const float ownAgainst = battleStrength(ownUnit, vehicleType);
    const float plate = armourOf(armour, vehicleType);
    CrewValue crew;
    walkCrew(info, handle, side, [&](Information* c, AIHandle x, IPIUnit& unit) {
        const float s = battleStrength(&unit, ownType);
        crew.threat += s;
        crew.value += (s + c->m_basicTemp + ownAgainst) * plate * O(x) * P;
    });
    return crew;
}

// A pure product, so an unknown type or a zero strength makes the target worthless, whereas
// crewValue adds its strengths.
float singleValue(IPIUnit* ownUnit, Information* info, const float* armour, float O, float P)
{
    const int type = strengthTypeOf(info);
    return battleStrength(ownUnit, type) * info->m_basicTemp * armourOf(armour, type) * O * P;
}

// Fire and cover calls raise the factor, a cease-fire call lowers it: fire at 0.5 and cease-fire
// at 0.5 give 1.5 * 0.5 = 0.75. A cease-fire of 1 silences the bot.
float radioFactor(int botId)
{
    AIRadio* radio = AIRadio::m_instance;
    if (!radio)
        return 1.0f;
    using menu::RadioMessage;
    return (1.0f + radio->getMessageStrength(RadioMessage::RMLocalFire, botId)) *
           (1.0f + radio->getMessageStrength(RadioMessage::RMLocalCoverMe, botId)) *
           (1.0f - radio->getMessageStrength(RadioMessage::RMLocalCeaseFire, botId));
}

bool MainChoice::offer(AIHandle handle, float score, int w)
{
    const auto h = static_cast<std::int32_t>(handle);
    // Notes the held target's score even when it is not the best, because settle compares the two.
    if (h == previous) {
        kept = true;
        previousScore = score;
    }
    if (!(score > best))
        return false;
    best = score;
    chosen = h;
    weapon = w;
    return true;
}

// With a hysteresis of 1.2, a held target scoring 1.0 survives a rival at 1.1 but loses to one at
// 1.3. A held target keeps its stored weapon; a new one brings its own.
int MainChoice::settle(std::int32_t& target, std::int32_t& preferred)
{
    if (kept && previousScore * kHysteresis > best) {
        target = previous;
        return preferred;
    }
    kept = false;
    target = chosen;
    preferred = weapon;
    return weapon;
}

// Has no memory of the held target, so a slightly better candidate replaces it at once.
bool Fallback::offer(AIHandle h, float s, int w)
{
    if (!(s > score))
        return false;
    score = s;
    handle = static_cast<std::int32_t>(h);
    weapon = w;
    return true;
}

float fireUrgency(float value, float R, float scale) { return DecleiningSlopeCurve::calculate(2.0f * value) * R * scale; }

std::int32_t* setUpFireBehaviour(BotBehaviour& behaviour, unsigned char behaviourId, unsigned char evaluationGroup,
                                 BBPFire* pattern, const std::list<unsigned char>& codes)
{
    behaviour.codeList.insert(behaviour.codeList.end(), codes.begin(), codes.end());
    behaviour.behaviourId = behaviourId;
    behaviour.evaluationGroup = evaluationGroup;
    behaviour.planGenerator = pattern;
    const auto n = static_cast<std::size_t>(behaviour.getNBots());
    // Both new arrays become the behaviour's to free. The urgencies are merely filled here, so the
    // base must have allocated them. A target of -1 means none.
    behaviour.targets = new std::int32_t[n];
    auto* preferred = new std::int32_t[n];
    std::fill_n(behaviour.targets, n, -1);
    std::fill_n(preferred, n, -1);
    std::fill_n(behaviour.urgencies, n, 0.0f);
    // An unknown pattern name leaves the behaviour without one.
    if (pattern)
        pattern->setUrgencyGenerator(&behaviour);
    return preferred;
}

// Stops the bot and its pattern and zeroes the urgency; targets and targetChanged are left to the
// caller.
float stopFiring(BotBehaviour& behaviour, BBPFire* pattern, Bot* bot, int i)
{
    bot->setFiringTarget(kNoHandle);
    if (pattern)
        pattern->unInit(bot);
    behaviour.urgencies[i] = 0.0f;
    return 0.0f;
}

// Trusts the last full evaluation as long as the pattern is running and the target's record still
// resolves; nothing is scored again.
float quickRecheck(BotBehaviour& behaviour, BBPFire* pattern, Bot* bot, int i)
{
    if (!pattern || !pattern->isInitiated(bot)) {
        behaviour.targetChanged[i] = 0;
        behaviour.urgencies[i] = 0.0f;
        return 0.0f;
    }
    if (resolveInformation(static_cast<AIHandle>(behaviour.targets[i]))) {
        behaviour.targetChanged[i] = 0;
        // The stored urgency is added again so that a quick call raises the inclination as a full
        // one does.
        bot->addToFireInclination(behaviour.urgencies[i]);
        return behaviour.urgencies[i];
    }
    // The target is gone, so the change is flagged and firing stops until a full evaluation finds
    // another.
    behaviour.targetChanged[i] = 1;
    return stopFiring(behaviour, pattern, bot, i);
}

} // namespace vorn::qz::ai::fireterms
