#pragma once
// The helicopter control functions the entries call besides the move-set
// controllers' update: holding a firing posture and releasing controls.
// Stateless; main thread only.

#include "core/math/Vec.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

class Bot;
class Information;

namespace HeliControl {

// Runs the Aim manoeuvre (moveId 11) of the vehicle's class controller with
// the aim vector direction x scale (not normalised here); Aim becomes the
// bot's current manoeuvre. No navigation point, purge or motion
// bookkeeping. Always true, also when the set has no Aim.
bool aimAtDirection(Bot* bot, Information* vehicle, const mox2::Vec3& direction, float scale);

// Zeroes the fixed inputs of the chosen groups through the mask rule (drive:
// yaw, roll, pitch, throttle, in flight too; look; actions). Always true.
bool resetControls(Bot* bot, Information* vehicle, mox2::io::PlayerInput* input, bool drive, bool look,
                   bool actions);

} // namespace HeliControl

// Drops the bot's entries from the four controllers and its analysers: for
// a bot that goes.
void forgetHeliBot(Bot* bot);

} // namespace vorn::qz::ai
