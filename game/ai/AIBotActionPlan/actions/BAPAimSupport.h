#pragma once
// What the aiming statements read of the knowledge: the armament a shooter
// fires with, the velocity of an object's primary object, where a target is
// aimed at, and an aimer set up for a weapon.

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

class Aimer;
class Bot;
class IPIArmament;
class Information;
class Weapon;

// The record's armament, or for a free fire position (type bit 30) the
// armament of the bot's soldier as the bot's side knows it; null for none.
IPIArmament* shooterArmament(Information* record, Bot* bot);
// The speed of the record the object's primary object has for the side;
// zero when anything on the way is missing.
mox2::Vec3 primaryVelocity(Information* record, int side);
// The spotted sense point in the target's frame while the bot sees it,
// else the target's position.
mox2::Vec3 aimedTargetPoint(Bot* bot, AIHandle targetHandle, Information* target);
// The drag, muzzle speed and gravity (world gravity times the modifier
// times 0.9) into the aimer; from the weapon itself, or as given.
void setBallistics(Aimer& aimer, Weapon* weapon);
void setBallistics(Aimer& aimer, float drag, float exitVelocity, float gravityModifier);

} // namespace vorn::qz::ai
