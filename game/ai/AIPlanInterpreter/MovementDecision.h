#pragma once
// What a car, tank or boat following the points of a move does with the
// wanted horizontal direction: drive on, reverse, or (for a direction
// behind it) a manoeuvre in several moves that looks for room in the free
// box of its path-finding map and along lines among the bot's potential
// obstacles. The manoeuvre's state is the move statement's status, so it
// lasts from step to step and starts at 0 with every new statement.
//
// Status codes: 0 ordinary driving, 1 an infantry turn in place (left
// alone), 2 and 4 turn forwards toward a point mirrored across the box's
// centre lines, 3 and 5 back away after them, 7 reverse about the box
// centre, 8 reverse straight back, 9 drive on along the travel direction.

#include "core/math/Vec.h"
#include "game/ai/AIBase/geometry/Pos2.h"

namespace vorn::qz::ai {

class BAPAMoveTo;
class Bot;
class Information;

namespace CommonControls {

// One step. drive: 1 forwards, -1 backwards, 0 none; steering: radians,
// positive toward the vehicle's right (the normal of its facing); travel:
// the sign of the velocity along the facing. False, writing nothing, for
// a vehicle without a mobile or physical view.
bool actionStatusDecision(Bot* bot, Information* vehicle, const mox2::Vec2& direction, BAPAMoveTo* statement,
                          float& drive, float& steering, float& travel);

// The free rectangle of the bot's vehicle around position on its map; a
// position off the map is first moved to the vehicle's valid position.
// False without path finding, without a valid position or a box.
bool getBox(Bot* bot, mox2::Pos2& position, mox2::Pos2& boxMin, mox2::Pos2& boxMax, mox2::Pos2& boxCentre);

} // namespace CommonControls

} // namespace vorn::qz::ai
