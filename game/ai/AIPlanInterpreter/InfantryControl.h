#pragma once
// A soldier's (or a mouse-aimed turret's) controls, worked like a human
// player's mouse and keys: the view swings toward a direction through the
// two look inputs, the soldier turns toward his walking direction and sets
// his throttle, the crouch and lie keys lead from one pose to another, and
// groups of inputs are released. The gains, look inputs and camera limits
// come from the control-info template of the controlled object, looked up
// through its AI object on every call. Nothing is kept between calls; no
// allocation.

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "game/ai/AIBase/Bot.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

class AIObjectControlInfo;
class AITemplateControlInfo;
class IPIControlInfo;

// The control-info plug-in of the view's AI object and its template; both
// null when the view, its object or the plug-in is missing.
struct ControlInfoOf {
    AIObjectControlInfo* object = nullptr;
    AITemplateControlInfo* config = nullptr;
};
ControlInfoOf controlInfoOf(IPIControlInfo* info);

// The turn toward a direction behind, from its offset to the side: a
// quarter turn, to the right for one straight behind (offset 0), so that
// it is not taken for a direction ahead.
float behindTurn(float sideOffset);

// Turns view toward direction: the two output angles (radians, compressed
// near the axis) and the look inputs, 0 when within tolerance. onTarget,
// when given, asks for the camera's limits to be checked against its
// current pose (the turret form) and tells whether the view may go on
// turning. A missing control template writes nothing.
void mouseControlLookAtDirection(const mox2::Vec3& direction, const mox2::Mat4& view, float& verticalAngle,
                                 float& horizontalAngle, float tolerance, IPIControlInfo* info,
                                 mox2::io::PlayerInput* input, bool* onTarget);

// Turns the soldier's view toward the horizontal part of direction and
// walks at speed, or turns in place (turning true, throttle 0) while the
// direction lies behind or more than 31.5 degrees off the view. body only
// places the debug lines; the two ints are not used. Always 1.
int infanteryControlTowardsDirection(const mox2::Vec3& direction, mox2::io::PlayerInput* input,
                                     const mox2::Mat4& body, const mox2::Mat4& view, IPIControlInfo* info,
                                     bool& turning, int, int, float speed);

// Presses the toggle key that leads from current to wanted and releases the
// other (crouch written first); 0, writing nothing, for a pair with pose 0.
int infanteryPose(mox2::io::PlayerInput* input, SoldierPose current, SoldierPose wanted);

// Zeroes the movement, aiming and action inputs asked for. Always 1.
int infanteryResetControls(mox2::io::PlayerInput* input, bool movement, bool aiming, bool actions);

} // namespace vorn::qz::ai
