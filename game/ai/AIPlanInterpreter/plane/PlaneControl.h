#pragma once
// The flight controller of bots in fixed-wing planes: stateless functions
// that turn one wish of a statement (fly towards a point, point the nose
// along a direction, roll, let go) into the bot's throttle, pitch, roll and
// turn inputs, numbered by the aircraft control template. The flying
// functions share one control law, towardsDirection: in a level frame built
// from the nose, a pitch demand limited by a climb limit that grows with
// airspeed and by the altitude deficit, a turn demand, damping by the
// rotation rates, both projected onto the banked airframe, a roll demand
// that banks into turns and a term that levels the wings, each stick value
// shaped by a logarithmic response curve. Whatever must last between steps
// lives in the statement or in the plane. Main thread only; no allocation.

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

class AITemplateControlInfo3d;
class Bot;
class IPIControlInfo;
class IPIMobile;
class Information;

namespace PlaneControl {

// Towards a world point at the given throttle, keeping minAltitude above
// terrain or water (near the point it is lifted, on the ground it is a
// climb to height 200). False, writing nothing, without a mobility view or
// an aircraft control template.
bool towardsPoint(Bot* bot, Information* vehicle, mox2::Vec3 target, float throttle, float minAltitude,
                  mox2::io::PlayerInput* input);

// Points the nose along direction (a gun's), the altitude deficit counting
// double. False, writing nothing, as towardsPoint.
bool aimAtDirection(Bot* bot, Information* vehicle, const mox2::Vec3& direction, float throttle, float minAltitude,
                    mox2::io::PlayerInput* input);

// The shared control law; the control template is reached through the
// control-info view. Always true (nothing written without a template).
bool towardsDirection(const mox2::Vec3& direction, mox2::io::PlayerInput* input, const mox2::Mat4& transform,
                      float altitudeDeficit, float minAltitude, bool onGround, IPIMobile* mobile,
                      IPIControlInfo* controlInfo, float throttle, float speed, bool aiming);

// One step of a roll manoeuvre by three angle regulators integrating on the
// current stick values; wrapped tells whether the roll angle passed the
// 0/2 pi seam (untouched below the minimum altitude, where the plane climbs
// out level first). Always true.
bool roll(float targetRollAngle, mox2::io::PlayerInput* input, const mox2::Mat4& transform, bool belowMinAltitude,
          const mox2::Vec3& startFacing, const mox2::Vec3& startUp, const mox2::Vec3& previousRight,
          const mox2::Vec3& previousUp, IPIControlInfo* controlInfo, float throttle, bool positiveDirection,
          bool& wrapped);

// Lets go of the chosen groups: the flight controls only on the ground and
// below 0.1 units a second (a bot without a vehicle counts as standing).
// Always true.
bool resetControls(Bot* bot, Information* vehicle, mox2::io::PlayerInput* input, bool drive, bool look,
                   bool actions);

// The law's parts, for the tests: the climb limit at an airspeed, the
// response curve, the levelling term, the roll demand, and the roll
// manoeuvre's change of roll angle across the seam.
float climbLimit(float speed, float maxClimbAngle);
float responseCurve(float x);
float levellingTerm(float levelness, float bank);
float rollDemand(float pitch, float turn, float maxRollAngle);
float seamDelta(float phi, float previousPhi, bool positiveDirection, bool& wrapped);

} // namespace PlaneControl

// The aircraft control template behind a control-info view; null when the
// view, its record's object or the template is missing or of the ground
// kind.
AITemplateControlInfo3d* flightTemplateOf(IPIControlInfo* controlInfo);

} // namespace vorn::qz::ai
