#pragma once
// The boat's driver: outside its regulation window it keeps moving slowly
// with full steering whose sign follows the motion, brakes by
// counter-throttle, lowers its speed in narrow water by the path-finding
// map level and shapes its steering logarithmically. Every step also lets
// the boat go from the spawner that made it, so the spawner may provide a
// new one. The only memory is the move statement's previous speed.

#include "core/math/Vec.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

class BAPAMoveTo;
class Bot;
class Information;

namespace BoatControl {

// One regulated step from the three movement decision values; always true.
bool speedControl(Information* boat, const mox2::Vec2& direction, float driveDirection, float steeringAngle,
                  BAPAMoveTo* statement, float speedCap, mox2::io::PlayerInput* input, float travelDirection);

// Decides and drives; false, writing nothing, when the decision fails.
bool towardsDirection(Bot* bot, Information* boat, mox2::Vec2 direction, BAPAMoveTo* statement,
                      mox2::io::PlayerInput* input, float speedCap);

// Releases controls; the movement group counter-throttles a boat faster
// than 1 forwards or backwards, and stopped tells whether it was slow
// enough for the reset to be done. Always true.
bool resetControls(Bot* bot, bool movement, bool look, bool actions, bool& stopped);

// The lowest map level of the boat's path-finding vehicle (L) and its
// level at the position (N); a position the maps do not accept counts as
// the lowest level, narrow water, unless checked is false.
void mapLevels(Information* boat, int& level, int& lowest, bool checked = true);

} // namespace BoatControl

} // namespace vorn::qz::ai
