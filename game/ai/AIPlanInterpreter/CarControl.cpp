/*
 * Computes a vehicle's steering and throttle from its measured motion and the ground ahead.
 * controlGroundVehicle looks up the two input numbers, leaves early with full lock outside the
 * steering window, and otherwise turns groundBumpiness and the roll rate into a speed limit before
 * it writes both inputs. The car's own driving call adds its window and leaves the steering
 * unclamped. No value is kept between calls, so the damping comes from the speeds measured in the
 * same step.
 */
#include "game/ai/AIPlanInterpreter/CarControl.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/module/GeometryModule.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Vec2;
using mox2::Vec3;

namespace {

constexpr float kCarWindow = 0.5235988f; // 30 degrees
constexpr float kLookAhead = 20.0f;
constexpr float kDegrees = 57.2957763671875f;


// The larger normal change of one side's probe, in degrees.
float probeMaximum(const mox2::geom::ITerrain& terrain, const Vec2& P, const Vec2& E)
{
    // The first sample at t = 0 lies on P itself, so it adds no change; the comparisons that count
    // begin with the second, one unit further on for a span of 20.
    Vec3 previous;
    terrain.getNormal(P.x, P.y, previous);
    float maximum = 0.0f;
    const Vec2 span = E - P;
    const bool still = span.x == 0.0f && span.y == 0.0f;
    // t in single precision, as the sample points have always been placed.
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
        Vec3 normal;
        terrain.getNormal(P.x + t * span.x, P.y + t * span.y, normal);
        // The clamp keeps rounding from pushing the cosine above 1, where acos has no result, and
        // limits a single change to 90 degrees.
        const float d = std::clamp(previous.dot(normal), 0.0f, 1.0f);
        maximum = std::max(maximum, std::acos(d) * kDegrees);
        previous = normal;
        // A vehicle without horizontal speed has a zero span, so further samples would hit the
        // same spot.
        if (still)
            break;
    }
    return maximum;
}

} // namespace

void driveInputs(IPIControlInfo* controlInfo, Information* vehicle, io::PlayerInputMap& turn,
                 io::PlayerInputMap& throttle)
{
    // The information behind the control view goes first and the vehicle is the fallback. Without
    // a template both numbers become PINone, for which setInput writes nothing.
    AITemplateControlInfo* controls =
        controlTemplateOf(controlInfo && controlInfo->m_information ? controlInfo->m_information : vehicle);
    turn = controls ? controls->m_driveTurnControl : io::PINone;
    throttle = controls ? controls->m_driveThrottleControl : io::PINone;
}

void drawVehicleLines(Information* vehicle, const Vec2* direction)
{
    IAIDebugRenderer* renderer = IAIDebugRenderer::instance;
    if (!renderer)
        return;
    const mox2::Mat4& m = vehicle->getTransformation();
    const Vec3& position = vehicle->getPosition();
    auto flat = [](const Vec3& v) { return Vec3(v.x, 0.0f, v.z); };
    if (direction)
        renderer->renderLine(position, position + 3.0f * Vec3(direction->x, 0.0f, direction->y), 0xffff0000u, 0.1f);
    renderer->renderLine(position, position + 3.0f * flat(m.getRow(0)), 0xff00ff00u, 0.1f);
    renderer->renderLine(position, position + 3.0f * flat(m.getRow(2)), 0xff0000ffu, 0.1f);
}

float groundBumpiness(const Vec3& position, const Vec2& right, float leftExtent, float rightExtent, const Vec2& u)
{
    const mox2::geom::ITerrain* terrain = mox2::geom::terrainBase;
    // Without terrain the ground counts as flat, and bumpiness does not lower the speed.
    if (!terrain)
        return 0.0f;
    float sum = 0.0f;
    for (float extent : {leftExtent, rightExtent}) {
        // The extents are signed distances along the right axis, so a negative one lies on the
        // left side. Both probes run in the direction of motion, which differs from the bow when
        // the vehicle slides or reverses.
        const Vec2 P(position.x + right.x * extent, position.z + right.y * extent);
        sum += probeMaximum(*terrain, P, P + kLookAhead * u);
    }
    return sum;
}

bool controlGroundVehicle(Information* vehicle, IPIControlInfo* controlInfo, IPIMobile* mobile,
                          IPIPhysical* physical, io::PlayerInput* input, const Vec2& direction, float maxSpeed,
                          float driveDirection, float steeringAngle, float travelDirection, float window,
                          bool clampSteering)
{
    drawVehicleLines(vehicle, &direction);
    io::PlayerInputMap turnInput, throttleInput;
    driveInputs(controlInfo, vehicle, turnInput, throttleInput);

    const Vec3 velocity = mobile->getSpeed();
    const Vec2 v(velocity.x, velocity.z);
    const float s = v.length();
    // Below the float epsilon the direction stays a zero vector, which avoids a division by zero
    // and shortens the terrain probe to one sample.
    const Vec2 u = s >= 1.1920929e-07f ? v * (1.0f / s) : Vec2();
    float steer = steeringAngle;
    if (driveDirection != 0.0f && travelDirection != driveDirection)
        steer = -steer; // reversing: the wheels steer the other way
    // Taken after the reversal above, so that full lock also points the right way when the vehicle
    // travels against its drive direction.
    const float sgn = signOf(steer);

    if (driveDirection == 0.0f || std::fabs(steer) > window) {
        input->setInput(turnInput, sgn);
        // Creeping: throttle is given up to a speed of 2 and released above it. With drive -1 a
        // speed of 1.5 gives -1 and a speed of 2.5 gives 0. A drive direction of 0 creeps
        // forwards.
        input->setInput(throttleInput, s <= 2.0f ? (driveDirection != 0.0f ? driveDirection : 1.0f) : 0.0f);
        return true;
    }

    const mox2::Mat4& m = vehicle->getTransformation();
    const Vec3 right3 = m.getRow(0);
    const Vec3 up = m.getRow(1);
    const Vec3 forward = m.getRow(2);
    const mox2::LocalBoundingBox& box = physical->getLocalBoundingBox();
    const float bumpiness =
        groundBumpiness(vehicle->getPosition(), Vec2(right3.x, right3.z), box.min.x, box.max.x, u);

    const Vec3 omega = mobile->getRotationalSpeed();
    // The yaw rate damps the steering mostly near the wanted course: at a steering angle of 0 it
    // counts in full, at 0.3 radians the divisor is 10 and a tenth remains.
    const float rate = std::clamp(omega.dot(up) / (std::fabs(steer) * 30.0f + 1.0f), -10.0f, 10.0f);

    AITemplateControlInfo* controls =
        controlTemplateOf(controlInfo && controlInfo->m_information ? controlInfo->m_information : vehicle);
    const float fallOff = controls ? controls->m_maxSpeedBumpinessFallOff : 0.002f;
    // The fall-off scales the summed degrees before they enter the curve: a bumpiness of 100 with
    // the default 0.002 enters as 0.2.
    float limit = (1.0f - SCurve::calculate(bumpiness * fallOff)) * 20.0f;
    limit = std::max(limit, 2.0f);
    // The order matters: the floor of 2 holds against bumpiness alone, while rolling may still
    // push the limit below it. A roll rate of 0.1 halves the limit. The caller's cap comes last,
    // so it is kept in each case.
    limit = limit / (std::fabs(omega.dot(forward)) * 10.0f + 1.0f);
    limit = std::min(limit, maxSpeed);

    const float err = driveDirection * limit - s;
    // The speed itself acts as a brake that grows as the error shrinks. Driving forwards with a
    // limit of 10, a speed of 5 gives q of about 0.03 and full throttle, while 9.9 gives 9.9 / 4 =
    // 2.475 and a throttle clamped to -1.
    const float q = std::clamp(s / (std::fabs(err) * 30.0f + 1.0f), -10.0f, 10.0f);
    const float throttle = std::clamp(2.0f * (err - q), -1.0f, 1.0f);

    float turn = steer - rate;
    if (clampSteering)
        turn = std::clamp(turn, -1.0f, 1.0f);
    input->setInput(turnInput, turn);
    input->setInput(throttleInput, throttle);
    return true;
}

namespace CarControl {

bool controlTowardsDirection(Information* vehicle, IPIControlInfo* controlInfo, IPIMobile* mobile,
                             IPIPhysical* physical, io::PlayerInput* input, const Vec2& direction, float maxSpeed,
                             float driveDirection, float steeringAngle, float travelDirection)
{
    return controlGroundVehicle(vehicle, controlInfo, mobile, physical, input, direction, maxSpeed, driveDirection,
                                steeringAngle, travelDirection, kCarWindow, false);
}

// A group whose flag is false keeps its inputs as they were. There is no braking here, so a moving
// car rolls on after its movement group is released.
bool resetControls(io::PlayerInput* input, bool movement, bool look, bool actions)
{
    if (movement)
        for (io::PlayerInputMap n : {io::PIYaw, io::PIRoll, io::PIPitch, io::PIThrottle})
            input->setInput(n, 0.0f);
    if (look)
        for (io::PlayerInputMap n : {io::PIMouseLookX, io::PIMouseLookY})
            input->setInput(n, 0.0f);
    if (actions)
        for (io::PlayerInputMap n : {io::PIFire, io::PIAltFire, io::PIMenuSelect1, io::PIMenuSelect2,
                                     io::PIMenuSelect3, io::PICrouch, io::PILie, io::PIUse, io::PIReload})
            input->setInput(n, 0.0f);
    return true;
}

} // namespace CarControl

} // namespace vorn::qz::ai
