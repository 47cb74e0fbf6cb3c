#pragma once
// The terms by which the fire behaviours rate a spotted enemy, shared by
// the ground, air and large-bore fire behaviours: which records to pass
// over, the stable per-target random draw and the curve that shapes it,
// the attack and sight factors, the value of the bot's weapons against the
// target and the engagement factor by speed and range.

#include <cstdint>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireParts.h"

namespace vorn::qz::ai {

class BotMain;
class IPIArmament;
class Weapon;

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
float attackFactor(BotMain* bot, AIHandle target, float now);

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

// The engagement factor M of a target e away (e at least 0.3) along dir;
// P becomes 0.5 where the rating says so.
float engagementFactor(Information* own, IPIArmament* armament, Information* target, float e, float range,
                       const mox2::Vec3& dir, float& P);

// The top speed of a record's mobile template, 0 without mobile view.
float maxSpeedOf(Information* record);

} // namespace fireterms
} // namespace vorn::qz::ai
