/*
 * Rates a vehicle or seat for a bot by weighting a fire part and a move part, scaling their sum by
 * health and adding the record's basic temperature. calculateVehicleUrgency settles the fixed
 * answers first, then calls calculateFireStrength and calculateVehicleMoveUrgency. The fire part
 * gathers the crew's strengths into a buffer, looks at spotted enemies or at what a static weapon
 * can reach, and sets the result against the threat to the candidate. calculateVehicleFireUrgency
 * uses the same crew and threat steps without looking at enemies or arcs. The buffers are static,
 * so these functions must stay on one thread.
 */
#include "game/ai/AIBotBehaviour/behaviours/VehicleUrgency.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Vec3;

namespace vehicle {

// A record without an AI object counts as its own primary, as it does in isPrimary, so callers get
// the record back instead of null.
Information* primaryOf(Information* info, int side)
{
    if (!info)
        return nullptr;
    AIObject* object = info->m_object;
    if (!object || object->isPrimary())
        return info;
    AIObject* primary = object->getPrimaryObject();
    return primary ? resolveInformation(static_cast<std::uint32_t>(primary->getInformation(side))) : nullptr;
}

// Works on handles without resolving the primary's, so the result may name a record that no longer
// resolves. The given handle comes back unchanged for a null record, a record without object and a
// primary.
std::uint32_t primaryHandleOf(Information* info, std::uint32_t handle, int side)
{
    AIObject* object = info ? info->m_object : nullptr;
    if (!object || object->isPrimary())
        return handle;
    AIObject* primary = object->getPrimaryObject();
    return primary ? static_cast<std::uint32_t>(primary->getInformation(side)) : kNoHandle;
}

// The record must not be null; unlike the neighbouring helpers this one does not test it.
bool isPrimary(Information* info) { return !info->m_object || info->m_object->isPrimary(); }

namespace {

// Gathers the null tests for record and object, so that callers have a single pointer to check.
AIObjectUnit* unitPlugIn(Information* info)
{
    return info && info->m_object ? static_cast<AIObjectUnit*>(info->m_object->getPlugIn(AIOUnit)) : nullptr;
}

AITemplatePlugIn* templatePlugIn(Information* info, int slot)
{
    AITemplate* t = info && info->m_object ? info->m_object->getAITemplate() : nullptr;
    return t ? t->getPlugIn(slot) : nullptr;
}

} // namespace

bool isOccupied(Information* info)
{
    AIObjectUnit* unit = unitPlugIn(info);
    return unit && unit->isOccupied();
}

float maxSpeedOf(Information* info)
{
    auto* t = static_cast<AITemplateMobile*>(templatePlugIn(info, AIOMobile));
    return t ? t->m_maxSpeed : 0.0f;
}

int vehicleNumberOf(Information* info)
{
    auto* t = static_cast<AITemplateMobile*>(templatePlugIn(info, AIOMobile));
    return t ? t->m_vehicleNumber : -1;
}

// False also when the object has no unit template, so path finding stays the default.
bool noPathfinding(Information* info)
{
    auto* t = static_cast<AITemplateUnit*>(templatePlugIn(info, AIOUnit));
    return t && t->m_useNoPathfindingToGetToObject;
}

Information* soldierOf(Bot* bot)
{
    AIPlayer* player = bot->getPlayer();
    AIObject* soldier = player ? player->getSoldier() : nullptr;
    return soldier ? resolveInformation(static_cast<std::uint32_t>(soldier->getInformation(bot->getSide())))
                   : nullptr;
}

float gameTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

} // namespace vehicle

using namespace vehicle;

namespace {

// These three views need a non-null record and can themselves be null when the record lacks the
// view, so callers test the result.
IPIPhysical* physicalOf(Information* info) { return static_cast<IPIPhysical*>(info->getPlugIn(IPTPhysical)); }
IPIUnit* unitViewOf(Information* info) { return static_cast<IPIUnit*>(info->getPlugIn(IPTUnit)); }
IPIArmament* armamentOf(Information* info) { return static_cast<IPIArmament*>(info->getPlugIn(IPTArmament)); }

// Without settings the count is 0; the strength buffers are then empty and the loops over them do
// nothing.
int strengthCount() { return IAISettings::instance ? IAISettings::instance->getNBattleStrengths() : 0; }

float strengthOf(Information* info, int i)
{
    IPIUnit* unit = info ? unitViewOf(info) : nullptr;
    return unit && i >= 0 && i < static_cast<int>(unit->m_battleStrengths.size())
               ? unit->m_battleStrengths[static_cast<std::size_t>(i)]
               : 0.0f;
}

// A missing record or physical view yields 0, which is also a valid index, so callers then read
// the strength against type 0.
int strengthTypeOf(Information* info)
{
    IPIPhysical* physical = info ? physicalOf(info) : nullptr;
    return physical ? physical->getStrengthType() : 0;
}

// The armament that decides on a free stationary position: the soldier's
// for a free-fire position, else the candidate's own.
IPIArmament* positionArmament(Bot* bot, Information* candidate)
{
    if (hasType(candidate->m_types, ITFreeFirePos)) {
        Information* soldier = soldierOf(bot);
        return soldier ? armamentOf(soldier) : nullptr;
    }
    return armamentOf(candidate);
}

ISAI* saiOf(int side) { return IAIMain::instance ? IAIMain::instance->getSAI(side) : nullptr; }

template <class Visit>
void forEachSecondary(Information* primary, int side, Visit visit)
{
    AIObject* object = primary ? primary->m_object : nullptr;
    if (!object)
        return;
    // The cursor is advanced by the object through the reference, so it must live across the whole
    // loop. Secondaries of which the side has no record are passed over.
    int it = -1;
    for (AIObject* x = object->getFirstSecondaryObject(it); x; x = object->getSecondaryObject(it))
        if (Information* info = resolveInformation(static_cast<std::uint32_t>(x->getInformation(side))))
            visit(info);
}

// Steps 1 to 3 of the fire strength: the candidate's own strengths plus the
// shares of its occupied crew positions.
void crewStrengths(Information* v, int side, bool otherVehicle, Information* current, std::vector<float>& s)
{
    const int n = static_cast<int>(s.size());
    // When the bot would change to another vehicle it leaves its current place, so that place's
    // strength must not be counted for the candidate.
    const bool countOwn = v != current || !otherVehicle;
    for (int i = 0; i < n; ++i)
        s[static_cast<std::size_t>(i)] = countOwn ? strengthOf(v, i) : 0.0f;
    // Other crew count in part: 0.4 each, or 0.9 when the candidate is a primary without armament
    // and lives by its seats. An armed primary of strength 2 with one occupied seat of strength 1
    // gets 2.4; an unarmed one of strength 0 gets 0.9.
    float share = 0.4f;
    Information* p = v;
    if (isPrimary(v)) {
        share = v->hasPlugIn(IPTArmament) ? 0.4f : 0.9f;
    } else {
        // A seat also gains from its occupied carrier. If the side has no record of the carrier, p
        // is null and the other seats add nothing either.
        p = primaryOf(v, side);
        if (p && (p != current || !otherVehicle) && isOccupied(p))
            for (int i = 0; i < n; ++i)
                s[static_cast<std::size_t>(i)] += 0.4f * strengthOf(p, i);
    }
    forEachSecondary(p, side, [&](Information* x) {
        // The candidate is already in the sum at full weight, so it is left out here to avoid
        // counting it twice.
        if (x == v || (x == current && otherVehicle) || !isOccupied(x))
            return;
        for (int i = 0; i < n; ++i)
            s[static_cast<std::size_t>(i)] += share * strengthOf(x, i);
    });
}

// The strength types by which enemies can hurt the bot in the candidate: k0 is the candidate's
// own, and k1 that of the bot's soldier, which counts only when the template leaves him exposed.
// Both methods take the greater value then, one from a record and the other from an array of n
// enemy strengths.
struct OwnThreat {
    int k0 = 0;
    int k1 = 0;
    bool exposed = false;
    float of(Information* x) const
    {
        const float a = strengthOf(x, k0);
        return exposed ? std::max(a, strengthOf(x, k1)) : a;
    }
    float against(const float* e, int n) const
    {
        // The type comes from a record, so it is checked against the array's length; a type
        // outside it poses no threat.
        auto at = [&](int k) { return k >= 0 && k < n ? e[k] : 0.0f; };
        return exposed ? std::max(at(k0), at(k1)) : at(k0);
    }
};

OwnThreat ownThreat(Bot* bot, Information* v, int side)
{
    OwnThreat t;
    t.k0 = strengthTypeOf(v);
    auto* unitTemplate =
        v->m_object && v->m_object->getAITemplate()
            ? static_cast<AITemplateUnit*>(v->m_object->getAITemplate()->getPlugIn(AIOUnit))
            : nullptr;
    if (unitTemplate && unitTemplate->m_hasExposedSoldier) {
        AIPlayer* player = bot->getPlayer();
        AIObject* soldier = player ? player->getSoldier() : nullptr;
        Information* s =
            soldier ? resolveInformation(static_cast<std::uint32_t>(soldier->getInformation(side))) : nullptr;
        t.exposed = true;
        // Without a soldier record k1 becomes 0 through strengthTypeOf, and exposed stays set.
        t.k1 = strengthTypeOf(s);
    }
    return t;
}

// Takes the greatest squared strength among the enemy types present, less the threat. Strengths 1,
// 2 and 3 with only the first two types present and threat 1.5 give 4 - 1.5 = 2.5. The types array
// must be at least as long as s.
float presentMinusThreat(const std::vector<float>& s, const float* types, float threat)
{
    float present = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (types[i] > 0.0f)
            present = std::max(present, s[i] * s[i]);
    return present - threat;
}

// A static weapon whose AI object has no control-info plug-in cannot turn
// towards anything: every direction counts as outside its arc.
AIObjectControlInfo* controlOf(Information* v)
{
    return v->m_object ? static_cast<AIObjectControlInfo*>(v->m_object->getPlugIn(AIOControlInfo)) : nullptr;
}

} // namespace

bool airOverheatBail(Information* candidate, int side)
{
    // Heat is read from the primary, so a seat in an overheated aircraft is ruled out together
    // with the aircraft itself.
    Information* p = primaryOf(candidate, side);
    if (!p || !p->hasPlugIn(IPTMobile) || !hasType(p->m_types, ITAir) || !p->m_object)
        return false;
    auto* mobile = static_cast<AIObjectMobile*>(p->m_object->getPlugIn(AIOMobile));
    return mobile && mobile->getEngineHeat() >= 1.0f;
}

// The slope of 20 joins both ends of the last 0.05: a heat of 0.97 gives 1 - 20 * 0.02 = 0.6.
float engineHeatFactor(float h) { return h <= 0.95f ? 1.0f : 1.0f - 20.0f * (h - 0.95f); }

float engineHeatInfluence(Information* candidate)
{
    // An object without a mobile plug-in counts as cold, so its factor is 1.
    auto* mobile = candidate->m_object ? static_cast<AIObjectMobile*>(candidate->m_object->getPlugIn(AIOMobile))
                                       : nullptr;
    return engineHeatFactor(mobile ? mobile->getEngineHeat() : 0.0f);
}

float calculateVehicleMoveUrgency(Information* candidate, int side, int botIndex, bool otherVehicle,
                                  Information* current)
{
    if (isPrimary(candidate))
        return candidate->hasPlugIn(IPTMobile) ? 4.0f * maxSpeedOf(candidate) * engineHeatInfluence(candidate)
                                               : 0.0f;
    Information* p = primaryOf(candidate, side);
    // A seat is mobile only through a carrier that someone drives. The carrier the bot would leave
    // for another vehicle does not count.
    if (!p || !p->hasPlugIn(IPTMobile) || (p == current && otherVehicle) || !isOccupied(p))
        return 0.0f;
    const float speed = maxSpeedOf(p) * engineHeatInfluence(p);
    Bot* driver = IBotManager::instance && p->m_object ? IBotManager::instance->getBot(p->m_object) : nullptr;
    ISAI* sai = saiOf(side);
    // A driver ordered to a different position will probably not go where the bot should, so the
    // seat is worth less: at speed 20 with a cool engine 50 instead of 80. Without a driver bot or
    // strategic AI the full factor applies.
    if (driver && sai &&
        sai->getBotOrderedPos(botIndex) != sai->getBotOrderedPos(static_cast<std::int32_t>(driver->getBotId())))
        return 2.5f * speed;
    return 4.0f * speed;
}

float calculateFireStrength(Bot* bot, Information* v, int side, const float* enemyStrengths, const float* enemyTypes,
                            bool otherVehicle, Information* current)
{
    const int n = strengthCount();
    // Scratch kept between calls (main thread only): no allocation per rating.
    static std::vector<float> s;
    // The buffer still holds the previous rating, so it is sized and cleared before use.
    s.assign(static_cast<std::size_t>(n), 0.0f);
    crewStrengths(v, side, otherVehicle, current, s);
    auto at = [&](int k) { return k >= 0 && k < n ? s[static_cast<std::size_t>(k)] : 0.0f; };

    // 4: a seat moves only with an occupied carrier.
    bool isStatic;
    if (isPrimary(v)) {
        isStatic = !v->hasPlugIn(IPTMobile);
    } else {
        Information* carrier = primaryOf(v, bot->getSide());
        // A carrier that is the bot's current place counts as standing still, since the bot would
        // have to leave it to take the seat.
        isStatic = !carrier || !carrier->hasPlugIn(IPTUnit) || carrier == current || !isOccupied(carrier) ||
                   !carrier->hasPlugIn(IPTMobile);
    }
    const OwnThreat threat = ownThreat(bot, v, side);

    AIObjectControlInfo* control = controlOf(v);
    auto& spotted = bot->getSpottedEnemyObjects();
    bool blocked = false;
    if (!spotted.empty()) {
        // A static candidate starts out blocked, so it rates 0 when none of the spotted records is
        // usable.
        blocked = isStatic;
        bool outmatched = false;
        float worst = 0.0f;
        for (Bot::SpottedObject* record : spotted) {
            Information* x = resolveInformation(record->handle);
            if (!x || !x->hasPlugIn(IPTUnit))
                continue;
            // The physical view is required of the primary, while position and strength type below
            // are read from the spotted record itself.
            Information* body = isPrimary(x) ? x : primaryOf(x, side);
            if (!body || !body->hasPlugIn(IPTPhysical))
                continue;
            bool inArc = true;
            if (isStatic && !control) {
                blocked = true; // no direction is inside the arc of none
                inArc = false;
            } else if (isStatic) {
                inArc = false;
                Vec3 d = x->getPosition() - v->getPosition();
                const float squared = d.lengthSquared();
                bool degenerate = false;
                // A vector already of unit length needs no normalizing, and one of almost no
                // length has no direction to test, so it counts as outside the arc.
                if (std::abs(squared - 1.0f) > kFloatEpsilon) {
                    if (squared < kFloatEpsilon) {
                        blocked = true;
                        degenerate = true;
                    } else {
                        d.normalize();
                    }
                }
                if (!degenerate) {
                    if (control->validateCameraDirection(d)) {
                        blocked = false;
                        inArc = true;
                    } else {
                        blocked = true;
                    }
                }
            }
            const int k = strengthTypeOf(x);
            // A negative strength against the enemy's type means the candidate loses to it. With a
            // single such enemy of strength 3 against the candidate, the rating is -3.
            if (inArc && at(k) < 0.0f) {
                outmatched = true;
                worst = threat.of(x);
                continue;
            }
            if (at(k) == 0.0f)
                worst = std::max(worst, threat.of(x));
        }
        // Tested before outmatched, so a blocked weapon rates 0 and not a negative value.
        if (blocked)
            return 0.0f;
        if (outmatched)
            return -worst;
    } else if (isStatic) {
        IPIArmament* armament = positionArmament(bot, v);
        if (!armament)
            return 0.0f;
        float range = 0.0f;
        // The longest range among the weapons bounds the enemy search; empty slots and weapons
        // without template are skipped.
        for (Weapon* w : armament->getWeapons())
            if (w && w->getTemplate())
                range = std::max(range, w->getTemplate()->m_maxRange);
        IAIEnvironment::Handles enemies;
        if (IAIEnvironment::instance)
            IAIEnvironment::instance->getEnemyObjects(enemies, bot, range);
        // With no enemy in range, the position is judged by the ground it covers: one neighbour of
        // the ordered strategic object inside the weapon's arc earns a flat 5. Otherwise the
        // rating continues with the plain strengths below.
        if (enemies.empty()) {
            blocked = true;
            ISAI* sai = saiOf(side);
            AIStrategicObjectManager* manager = AIStrategicObjectManager::getInstance();
            const std::int32_t botIndex = static_cast<std::int32_t>(bot->getBotId());
            // An unordered bot has no area to cover: -1 names no object.
            const std::int32_t id = sai ? sai->getBotOrderedPos(botIndex) : -1;
            AIStrategicObject* o = manager && sai ? manager->getStrategicObject(id) : nullptr;
            std::vector<mox2::Vec2> offsets;
            if (o)
                o->getNeighbourOffsets(side, offsets);
            for (const mox2::Vec2& offset : offsets) {
                Vec3 d(offset.x, 0.0f, offset.y);
                // A zero offset has no direction to test.
                if (d.normalize() != mox2::VEC_OK)
                    continue;
                if (control && control->validateCameraDirection(d))
                    blocked = false;
            }
            if (!blocked)
                return 5.0f;
        }
    }

    float best = 0.0f;
    for (float x : s)
        best = std::max(best, x * x);
    const float present = presentMinusThreat(s, enemyTypes, 0.0f);
    // With no strength against a type present, half of the best square overall is the answer, and
    // no threat is deducted. Strengths 1, 2 and 3 with no types present give 9 * 0.5 = 4.5.
    if (!(present > 0.0f))
        return best * 0.5f;
    return present - threat.against(enemyStrengths, n);
}

float calculateVehicleUrgency(Bot* bot, Information* candidate, const float* enemyStrengths, const float* enemyTypes,
                              bool otherVehicle, Information* current, float fireShare, float moveShare, int side)
{
    if (otherVehicle) {
        // The unit plug-in looked up once for both questions.
        AIObjectUnit* unit = unitPlugIn(candidate);
        if (unit && unit->isOccupied()) {
            // An occupied vehicle is refused when its lock is 0 or the bot's own side.
            const int lock = unit->getTeamLock();
            if (lock == 0 || lock == side)
                return 0.0f;
        }
    }
    if (airOverheatBail(candidate, side))
        return 0.0f;
    // Returned ahead of the health scaling and the player checks below, so neither can lower it.
    if (IPIArmament* armament = positionArmament(bot, candidate); armament && armament->isAIStationaryFreePos())
        return kFreeStationaryPosUrgency;

    // The offset keeps fire strength in play even at a fire share of 0: a strength of 4 then still
    // adds 0.6.
    const float f = calculateFireStrength(bot, candidate, side, enemyStrengths, enemyTypes, otherVehicle, current) *
                    (fireShare + kFireShareOffset);
    const float m = calculateVehicleMoveUrgency(candidate, side, static_cast<int>(bot->getBotId()), otherVehicle,
                                                current) *
                    moveShare;
    IPIPhysical* physical = physicalOf(candidate);
    // Health scales only the fire and move parts; the basic temperature is added whole. A missing
    // physical view counts as health 0.
    float u = SCurve::calculate(physical ? physical->getHealth() : 0.0f) * (f + m) + candidate->m_basicTemp;

    const float t = gameTime();
    // During the window only the requested object drops to 0. Once it has passed, rating a
    // candidate also clears the request on the bot, so this function changes the bot's state.
    if (t - bot->getPlayerRequestedPlayerControlObjectTime() < kPlayerWindow) {
        if (resolveInformation(bot->getPlayerRequestedPlayerControlObject()) == candidate)
            u = 0.0f;
    } else {
        bot->resetPlayerControlObject();
    }
    if (candidate->getSide() == side && candidate->m_object) {
        auto* unit = static_cast<AIObjectUnit*>(candidate->m_object->getPlugIn(AIOUnit));
        // This applies to records of the bot's own side, and keeps bots out of a place its player
        // may want back.
        if (unit && t - unit->getPlayerExitedTime() < kPlayerWindow)
            u = 0.0f;
    }
    return u;
}

float calculateVehicleFireUrgency(Bot* bot, Information* candidate, const float* enemyStrengths,
                                  const float* enemyTypes, int,
                                  bool otherVehicle, Information* current, int side)
{
    // Unlike calculateFireStrength, this subtracts the threat even when no type is present, so the
    // result can be negative.
    const int n = strengthCount();
    static std::vector<float> s;
    s.assign(static_cast<std::size_t>(n), 0.0f);
    crewStrengths(candidate, side, otherVehicle, current, s);
    return presentMinusThreat(s, enemyTypes, ownThreat(bot, candidate, side).against(enemyStrengths, n));
}

float sqrDistance(const float* a, const float* b)
{
    float sum = 0.0f;
    // A zero in a lets b's entry through unweighted, and other entries are multiplied. Both arrays
    // need six entries; a = (0, 2, 0, 0, 0, 0) and b = (4, 3, 0, 0, 0, 0) give 0.25 * (4 + 6) =
    // 2.5.
    for (int i = 0; i < 6; ++i)
        sum += a[i] == 0.0f ? b[i] : a[i] * b[i];
    return 0.25f * sum;
}

float vulnerability(const float* v, int i, bool both, int j)
{
    // The reciprocal is capped at 10, and 0 is caught before the division: 0.5 gives 2, 0.05 gives
    // 10. Index j is read only when both is set.
    const float x = both ? std::max(v[i], v[j]) : v[i];
    return x == 0.0f ? 10.0f : std::min(1.0f / x, 10.0f);
}

} // namespace vorn::qz::ai
