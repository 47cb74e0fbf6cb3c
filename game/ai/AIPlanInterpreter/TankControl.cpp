/*
 * Turns a wanted direction or a remaining angle into the tank's inputs. Driving and releasing are
 * passed on to the shared ground vehicle and car code, while turning on the spot sets steering and
 * throttle here. No progress is kept between calls, so the caller has to come back each step with
 * a fresh angle.
 */
#include "game/ai/AIPlanInterpreter/TankControl.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIPlanInterpreter/CarControl.h"
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Vec2;
using mox2::Vec3;

float tweak_velocityLimitModifier = 0.3f;
float tweak_lowThrottle = 0.4f;
float tweak_highThrottle = 1.0f;

namespace TankControl {

bool controlTowardsDirection(Information* vehicle, IPIControlInfo* controlInfo, IPIMobile* mobile,
                             IPIPhysical* physical, io::PlayerInput* input, const Vec2& direction, float maxSpeed,
                             float driveDirection, float steeringAngle, float travelDirection,
                             float maxRegulatedAngle)
{
    // The caller gives degrees and the regulation takes radians. The sign is dropped and the
    // window stops at 90 degrees, so -120 becomes 1.57.
    const float window = std::min(std::fabs(maxRegulatedAngle), 90.0f) * 0.01745329238f;
    return controlGroundVehicle(vehicle, controlInfo, mobile, physical, input, direction, maxSpeed, driveDirection,
                                steeringAngle, travelDirection, window, true);
}

void turnTowardsDirection(float angle, float, bool forwards, Information* vehicle, IPIMobile* mobile,
                          IPIControlInfo* controlInfo, io::PlayerInput* input, bool*)
{
    drawVehicleLines(vehicle, nullptr);
    io::PlayerInputMap turnInput, throttleInput;
    driveInputs(controlInfo, vehicle, turnInput, throttleInput);
    const Vec3 velocity = mobile->getSpeed();
    const float s = Vec2(velocity.x, velocity.z).length();
    const float d = forwards ? 1.0f : -1.0f;
    const float g = signOf(angle);
    // The limit shrinks with the square of the angle, so the throttle eases off before the tank is
    // aligned: 90 degrees gives 1.57 * 1.57 * 0.3 = 0.74, 30 degrees only 0.08.
    const float limit = std::min(angle * angle * tweak_velocityLimitModifier, 1.0f);
    input->setInput(turnInput, -g * d);
    input->setInput(throttleInput, s > limit ? d * tweak_lowThrottle : d * tweak_highThrottle);
}

bool resetControls(io::PlayerInput* input, bool movement, bool look, bool actions)
{
    return CarControl::resetControls(input, movement, look, actions);
}

} // namespace TankControl

} // namespace vorn::qz::ai
