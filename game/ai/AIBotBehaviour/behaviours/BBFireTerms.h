#pragma once
// The terms by which the fire behaviours rate a spotted enemy, shared by
// the ground, air and large-bore fire behaviours: which records to pass
// over, the stable per-target random draw and the curve that shapes it,
// the attack and sight factors, the value of the bot's weapons against the
// target and the engagement factor by speed and range. The second half is
// the vocabulary of the air, large-bore, guided and unarmed behaviours:
// candidate filter, weapon rating, the factors M, P, G, F and O, the crew
// walk, the radio factor, the main choice and the feedback records.

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireParts.h"

namespace vorn::qz::ai {

class AIStrategicArea;
class BotBehaviour;
class BotSensing;
class IPIArmament;
class IPIMobile;
class IPIUnit;
class Weapon;
struct BBPFeedback;
class BBPFeedbackSource;
class BBPFire;

namespace fireterms {

using namespace fireparts;

// f(x) = (2x - 0.95)^21 * 1.012 + 1: about 1 over most of [0, 1], 0.655 at
// 0 and 3.819 at 1.
float modifiedSoftStepFunc(float x);

// The draw in (0, 1] for the pair: the same pair always draws the same.
// state takes the generator's last state.
float targetDraw(std::int32_t& state, AIHandle equipment, AIHandle target);

// A record to pass over: gone, friendly, without physical view, of a kind
// never fired at, destroyed, or marked as beyond the bot's weapons.
bool passOver(Information* info, int side, const Bot::SpottedObject& record);

// 1.5 for an attack that began now, back to 1 after 30 s; 1 otherwise.
float attackFactor(BotSensing* bot, AIHandle target, float now);

// 1 while in sight, then fading with the time since it was lost.
float sightFactor(const Bot::SpottedObject& record, float now);

struct WeaponRating {
    int best = -1;       // the first slot of the greatest value
    float value = 0.0f;  // its value; 0 when no weapon serves
    float range = 0.0f;  // the greatest maxRange over the weapons that harm
};
// Slot k is rated with the record's k-th fired and hit strengths; a weapon
// that cannot harm the strength type is left out, one without ammunition
// counts for the range only, unlimited ammunition counts as 65536 rounds.
WeaponRating rateWeapons(const std::vector<Weapon*>& weapons, int strengthType, const Bot::SpottedObject& record);

// The ammunition of the first eight weapons, each read when first asked
// (later slots at every ask): it cannot change while one full step scores
// its candidates.
class WeaponAmmo {
public:
    int of(Weapon* w, std::size_t k);

private:
    Weapon* m_weapons[8] = {}; // whose count a slot holds
    int m_counts[8] = {};
};
// The same rating, the ammunition read through a step's record of it.
WeaponRating rateWeapons(const std::vector<Weapon*>& weapons, int strengthType, const Bot::SpottedObject& record,
                         WeaponAmmo& ammo);

// The engagement factor M of a target e away (e at least 0.3) along dir;
// P becomes 0.5 where the rating says so.
float engagementFactor(Information* own, IPIArmament* armament, Information* target, float e, float range,
                       const mox2::Vec3& dir, float& P);

// The top speed of a record's mobile template, 0 without mobile view.
float maxSpeedOf(Information* record);

// ------------------------------------------------------------------------
// The air fire vocabulary, reused by the large-bore, guided and unarmed
// fire behaviours.

constexpr float kFeedbackBlock = 20.0f; // a failed target rests this long
constexpr float kFeedbackPurge = 60.0f; // stale records go at most this often
constexpr float kHysteresis = 1.2f;     // a held target yields to 20 % more

float gameTime();

// Feedback records by bot and target handle, owned by the map. Looked up for
// every candidate of every full step and never walked in order.
using FeedbackBook = std::unordered_map<std::uint64_t, BBPFeedback*>;
// The bot's record of the handle, made (reading as never) on first use.
BBPFeedback* feedbackRecord(FeedbackBook& book, int bot, unsigned int handle);
// Drops the records of handles that no longer resolve, when more than 60 s
// have passed since lastCleanup (which then becomes now).
void purgeFeedbacks(FeedbackBook& book, float& lastCleanup, float now);
void freeFeedbacks(FeedbackBook& book);

// The candidate filter: false for a record of the bot's side, without
// physical view, of low priority, vegetation or without temperature, not
// alive, or (with a feedback source) reported failed by the bot less than
// 20 s ago.
bool passesFilter(Information* info, int side, BBPFeedbackSource* feedback, int bot, AIHandle handle, float now);

// S of the air vocabulary: 1 while in sight, else 1 / (1 + 0.05 x the
// seconds since sight was lost).
float lostSightFactor(const Bot::SpottedObject& record, float now);

// Per strength type: the physical view's type (-1 without), a unit view's
// battle strength and the armour class value (0 outside the tables).
int strengthTypeOf(Information* record);
float battleStrength(IPIUnit* unit, int type);
float armourOf(const float* armour, int type);

// Where a candidate is and how it moves. prim is the side's record of its
// primary object (the candidate when throughPrimary is false); a primary
// the side has no record of counts as the candidate without mobile view.
struct TargetGeometry {
    Information* prim = nullptr;
    IPIMobile* pm = nullptr; // may be null
    bool air = false;        // prim has ITAir
    mox2::Vec3 t;            // estimated position, else the fallback
    float distance = 0.5f;   // at least 0.5
    mox2::Vec3 dir;          // (t - p) / distance
};
TargetGeometry targetGeometry(Information* info, int side, const mox2::Vec3& p, const mox2::Vec3& fallback,
                              bool throughPrimary);

// Rates every slot against the strength type: strength / (1 + (10 + 20 x
// (fired - hit)) / ammo) with a spotted record, strength / (1 + 10 / ammo)
// without; ammo -1 counts as 65536, below 1 rates 0. With minRangeOf at 0
// or above, a slot whose minRange is beyond it rates 0. range is the
// greatest maxRange over every slot with a template.
WeaponRating rateArmament(const std::vector<Weapon*>& weapons, int strengthType, const Bot::SpottedObject* record,
                          float minRangeOf = -1.0f);

// The engagement factor M. An air target seen from the ground passes the
// gate only near and slow (without anti-aircraft armament, else M 0) or
// from 90 % of the range on (with it, else M 1); then 1 without mobile
// view, 1 / (1 + |v| / 2) in range, 0.25 beyond it, less against a faster
// target moving away or across. mover is the record whose mobile view
// moves the bot (own, or the vehicle of a gunner position); null for a
// fixed weapon.
float engagement(Information* own, Information* mover, IPIArmament* armament, const TargetGeometry& g, float range);

// Reach of a candidate: within 0.89 of the range, or anywhere when the bot
// moves (mover, as above) and the candidate stands where the bot's vehicle
// kind cannot go.
bool withinReach(Information* mover, Information* info, float distance, float range);

// The fixed weapon's line test: from the bot's camera to the seen point of
// the record (moved on by its estimate when pm exists), ignoring both AI
// objects. True when something blocks it.
bool lineOfFireBlocked(Bot* bot, Information* own, Information* info, IPIMobile* pm, const mox2::Vec3& localPoint,
                       bool useLod, float now);

// The side's strategic area the bot was sent to, or null.
AIStrategicArea* orderedArea(Bot* bot, int side);
// P0: 1 without area or inside it, else 0.75.
float areaFactor(AIStrategicArea* area, const mox2::Vec3& p);
// P: P0, times 0.75 when the bot may leave (the caller's test) and the area
// does not hold t.
float positionFactor(float P0, bool mayLeave, AIStrategicArea* area, const mox2::Vec3& t);

// G: ground targets gain up to three ranges away, air targets fade out at
// one and a half.
float rangeFactor(bool air, float distance, float range);
// 1 - clamp(x, 0.1, 1), the large-bore range factors' shape.
float rangeFalloff(float x);

// F = max(0.5, 1 + forward . dir).
float facingFactor(Information* own, const mox2::Vec3& dir);

// O over one evaluation: a handle of the bot's order list for the
// behaviour gives the memory's order factor while fewer handles than the
// list holds have counted; anything else gives 1.
class OrderedFactor {
public:
    OrderedFactor(Bot* bot, unsigned char behaviourId);
    // Counts x when it is a listed handle still to count.
    bool count(AIHandle x);
    float operator()(AIHandle x) { return count(x) ? m_factor : 1.0f; }
    float factor() const { return m_factor; }
    // The factor when the bot has orders for the behaviour but no list.
    float unlisted() const { return m_ordered && m_list && m_list->empty() ? m_factor : 1.0f; }

private:
    bool m_ordered = false;
    const Bot::Handles* m_list = nullptr;
    float m_factor = 1.0f;
    std::size_t m_seen = 0;
};

// The crew walk: the candidate, then each secondary object of its AI
// object, as the side's records, until one does not resolve. Records
// without unit view are left out. visit(record, handle, unit).
template <class Visit>
void walkCrew(Information* info, AIHandle handle, int side, Visit&& visit);

// Threat and value of an occupied vehicle over its crew: threat sums the
// crew's strength against the own type; V sums (that strength + the crew
// record's basic temperature + own strength against the vehicle's type) x
// armour of the vehicle's type x O x P.
struct CrewValue {
    float threat = 0.0f;
    float value = 0.0f;
};
CrewValue crewValue(Information* info, AIHandle handle, int side, IPIUnit* ownUnit, int ownType, const float* armour,
                    float P, OrderedFactor& O);

// V of a single target: own strength against its type x its basic
// temperature x armour of its type x O x P.
float singleValue(IPIUnit* ownUnit, Information* info, const float* armour, float O, float P);

// R = (1 + fire) (1 + cover me) (1 - cease fire) of the bot's radio orders.
float radioFactor(int botId);

// The best candidate of an evaluation and what is known of the held one.
struct MainChoice {
    explicit MainChoice(std::int32_t held) : previous(held) {}
    // True when the candidate became the best; ties keep the earlier.
    bool offer(AIHandle handle, float score, int weapon);
    // The hysteresis: keeps the held target unless the best beats its score
    // by 20 %; sets target (and, for a new one, preferred) and answers the
    // weapon to hand on. kept is false afterwards when the best took over.
    int settle(std::int32_t& target, std::int32_t& preferred);

    std::int32_t previous;
    bool kept = false;
    float previousScore = 0.0f;
    float best = 0.0f;
    std::int32_t chosen = -1;
    int weapon = -1;
};

// A fallback candidate (harmless, unoccupied, spotted-only): the highest
// score offered.
struct Fallback {
    bool offer(AIHandle h, float s, int w);
    float score = 0.0f;
    std::int32_t handle = -1;
    int weapon = -1;
};

// The urgency of a choice: DecleiningSlopeCurve(2 x value) x R x scale.
float fireUrgency(float value, float R, float scale);

// What every fire behaviour's constructor does besides its base: appends
// the codes, stores the ids and the pattern (fed by the behaviour unless
// null), sets targets to -1 and urgencies to 0 for every bot, and answers
// the preferred weapons, -1 for every bot, for the behaviour to own.
std::int32_t* setUpFireBehaviour(BotBehaviour& behaviour, unsigned char behaviourId, unsigned char evaluationGroup,
                                 BBPFire* pattern, const std::list<unsigned char>& codes);

// The quick re-check: 0 while the pattern is not initiated, the stored
// urgency (fed again to the fire inclination) while the target resolves,
// else the stop-firing exit with targetChanged 1.
float quickRecheck(BotBehaviour& behaviour, BBPFire* pattern, Bot* bot, int i);
// The stop-firing exit: no firing target, the pattern forgets the bot,
// urgency 0.
float stopFiring(BotBehaviour& behaviour, BBPFire* pattern, Bot* bot, int i);

template <class Visit>
void walkCrew(Information* info, AIHandle handle, int side, Visit&& visit)
{
    if (auto* unit = view<IPIUnit>(info, IPTUnit))
        visit(info, handle, *unit);
    AIObject* object = info ? info->m_object : nullptr;
    if (!object)
        return;
    int it = -1;
    for (AIObject* x = object->getFirstSecondaryObject(it); x; x = object->getSecondaryObject(it)) {
        const auto h = static_cast<AIHandle>(x->getInformation(side));
        Information* c = resolveInformation(h);
        if (!c)
            return;
        if (auto* unit = view<IPIUnit>(c, IPTUnit))
            visit(c, h, *unit);
    }
}

} // namespace fireterms
} // namespace vorn::qz::ai
