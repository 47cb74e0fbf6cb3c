#pragma once
// The car's driver: turns one decision of a movement entry (a horizontal
// direction, a speed cap, drive forwards or backwards, a steering angle)
// into the steering and throttle inputs the vehicle's control template
// names, as a human's controls would. Outside a window of small steering
// angles it steers at full lock and creeps; inside it regulates steering
// against the measured yaw rate and throttle against a speed target that
// the bumpiness of the terrain ahead of both sides and the roll rate
// lower. Stateless; the tank's driver (TankControl.h) shares the
// regulation.

#include "core/math/Vec.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

class Information;
class IPIControlInfo;
class IPIMobile;
class IPIPhysical;

namespace CarControl {

// Always true; direction is only drawn.
bool controlTowardsDirection(Information* vehicle, IPIControlInfo* controlInfo, IPIMobile* mobile,
                             IPIPhysical* physical, mox2::io::PlayerInput* input, const mox2::Vec2& direction,
                             float maxSpeed, float driveDirection, float steeringAngle, float travelDirection);

// Zeroes the chosen groups of fixed inputs (not the template's): movement
// yaw, roll, pitch, throttle; look the two mouse axes; actions fire, alt
// fire, the first three selections, crouch, lie, use and reload.
bool resetControls(mox2::io::PlayerInput* input, bool movement, bool look, bool actions);

} // namespace CarControl

// The regulation both drivers share: regulated while driving and while
// |steering| is at most window (radians); the tank clamps its regulated
// steering to [-1, 1], the car does not.
bool controlGroundVehicle(Information* vehicle, IPIControlInfo* controlInfo, IPIMobile* mobile,
                          IPIPhysical* physical, mox2::io::PlayerInput* input, const mox2::Vec2& direction, float maxSpeed,
                          float driveDirection, float steeringAngle, float travelDirection, float window,
                          bool clampSteering);

// The terrain's bumpiness ahead of the vehicle's two sides over 20 units
// at the horizontal speed direction u: the larger normal change in degrees
// between successive samples, summed over both sides.
float groundBumpiness(const mox2::Vec3& position, const mox2::Vec2& right, float leftExtent, float rightExtent,
                      const mox2::Vec2& u);

// The debug lines from the vehicle: the direction (when given), its
// right and its forward axis.
void drawVehicleLines(Information* vehicle, const mox2::Vec2* direction);

// The steering and throttle inputs of the vehicle's control template
// (none, 55, without one).
void driveInputs(IPIControlInfo* controlInfo, Information* vehicle, mox2::io::PlayerInputMap& turn,
                 mox2::io::PlayerInputMap& throttle);

} // namespace vorn::qz::ai
