#pragma once
// The tank's driver: the car's regulation (CarControl.h) with a window the
// caller chooses and clamped steering, turning on the spot, and the same
// release of inputs. Stateless but for the three tunables.

#include "core/math/Vec.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

class Information;
class IPIControlInfo;
class IPIMobile;
class IPIPhysical;

// Read on every turn: the speed limit per squared radian still to turn,
// and the throttle above and below that limit.
extern float tweak_velocityLimitModifier; // 0.3
extern float tweak_lowThrottle;           // 0.4
extern float tweak_highThrottle;          // 1.0

namespace TankControl {

// Regulated within min(|maxRegulatedAngle|, 90) degrees. Always true.
bool controlTowardsDirection(Information* vehicle, IPIControlInfo* controlInfo, IPIMobile* mobile,
                             IPIPhysical* physical, mox2::io::PlayerInput* input, const mox2::Vec2& direction,
                             float maxSpeed, float driveDirection, float steeringAngle, float travelDirection,
                             float maxRegulatedAngle);

// Full lock away from the angle's sign (against it when backwards), full
// throttle until the tank moves faster than the angle squared times the
// limit modifier (at most 1), then low throttle.
void turnTowardsDirection(float angle, float, bool forwards, Information* vehicle, IPIMobile* mobile,
                          IPIControlInfo* controlInfo, mox2::io::PlayerInput* input, bool*);

bool resetControls(mox2::io::PlayerInput* input, bool movement, bool look, bool actions);

} // namespace TankControl

} // namespace vorn::qz::ai
