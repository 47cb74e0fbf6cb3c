/*
 * Turns a wanted heading and speed cap for a boat into yaw and throttle inputs. towardsDirection
 * has CommonControls choose the drive direction and steering angle, and speedControl then either
 * turns the boat about or regulates its speed, with a limit that shrinks for sharp steering and
 * low map levels. The statement carries the last speed from one regulated step to the next.
 * resetControls releases inputs and brakes a boat that is still moving.
 */
#include "game/ai/AIPlanInterpreter/BoatControl.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIPathFinding/Vehicle.h"
#include "game/ai/AIPlanInterpreter/ControlFunctions.h"
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"
#include "game/ai/AIPlanInterpreter/MovementDecision.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Vec2;
using mox2::Vec3;

namespace {

constexpr float kAligned = 0.996f;   // about 5.1 degrees
constexpr float kWindow = 0.5235988f; // 30 degrees
constexpr float kFifteen = 0.2617994f;
constexpr float kTwo = 0.034906585f;
constexpr float kFifty = 0.87266463f;

// Lifts small commands: 0 stays 0, 1 stays 1.
float logShape(float x) { return std::log10(9.0f * std::fabs(x) + 1.0f); }

float levelFactor(int N, int L, float a)
{
    if (N <= L)
        return a > kWindow ? 0.2f : (a > kFifteen ? 0.6f : (a > kTwo ? 0.8f : 0.9f));
    if (N == L + 1)
        return a > kFifty ? 0.4f : (a > kFifteen ? 0.6f : 1.0f);
    return a > kFifty ? 0.6f : (a > kWindow ? 0.8f : 1.0f);
}

void releaseFromSpawner(Information* boat)
{
    if (boat->m_object)
        boat->m_object->releaseObjectFromSpawner();
}

} // namespace

namespace BoatControl {

void mapLevels(Information* boat, int& level, int& lowest, bool checked)
{
    AITemplateMobile* mobileTemplate = mobileTemplateOf(boat);
    const int kind = mobileTemplate ? mobileTemplate->m_vehicleNumber : -1;
    IAIPathfinding* paths = IAIPathfinding::instance;
    Vehicle* mapVehicle = paths ? paths->getVehicle(kind) : nullptr;
    lowest = mapVehicle ? mapVehicle->getMinLevel() : 0;
    const Vec3& position = boat->getPosition();
    // With checked set, a position that is not valid on the map counts as the lowest level, which
    // brings the strictest speed factors.
    level = paths && (!checked || paths->isValidPosition(kind, Vec2(position.x, position.z)))
                ? paths->getLevel(kind, position)
                : lowest;
    if (!mapVehicle)
        lowest = level; // without the vehicle's maps every level is the lowest
}

// Needs a boat with a mobile plug-in, which is used without a test. Without a drive direction, or
// at status 0 with more than 30 degrees to steer, it turns the boat; otherwise it regulates speed
// and steering together.
bool speedControl(Information* boat, const Vec2& direction, float driveDirection, float steeringAngle,
                  BAPAMoveTo* statement, float speedCap, mox2::io::PlayerInput* input, float travelDirection)
{
    auto* mobile = static_cast<IPIMobile*>(boat->getPlugIn(IPTMobile));
    io::PlayerInput& in = *input;
    const mox2::Mat4& m = boat->getTransformation();
    const Vec3 up = m.getRow(1);
    const Vec3 forward = m.getRow(2);
    const Vec3 velocity = mobile->getSpeed();
    const float s = mobile->getSpeedMagnitude();
    const float yawRate = mobile->getRotationalSpeed().dot(up);
    const Vec3 facing = boat->getFaceing();
    const Vec2 f(facing.x, facing.z);
    // The facing turned a quarter in the ground plane: its dot product with the wanted direction
    // tells by sign which side that direction lies on.
    Vec2 n(f.y, -f.x);
    n.normalize();
    int N = 0, L = 0;
    mapLevels(boat, N, L);

    releaseFromSpawner(boat);

    if (driveDirection == 0.0f || (statement->getStatus() == 0 && std::fabs(steeringAngle) > kWindow)) {
        float sr = n.dot(direction);
        const float cf = f.dot(direction);
        if (cf <= 0.0f)
            sr = signOf(sr);
        const float fs = velocity.dot(forward);
        in.setInput(io::PIYaw, 0.0f);
        // Read before the throttle is overwritten, since the turn below depends on the value the
        // input still holds.
        const float thr = in.value(io::PIThrottle);
        if (cf > kAligned) {
            const float a = std::fabs(fs);
            // Already aligned, so only the remaining motion is braked: full counter-throttle above
            // a speed of 1, a shaped one below it (0.5 gives about 0.74), and none at 0.03 or
            // less.
            in.setInput(io::PIThrottle, a > 1.0f ? -signOf(fs) : (a > 0.03f ? -signOf(fs) * logShape(fs) : 0.0f));
            return true;
        }
        float throttle;
        if (std::fabs(fs) > 3.0f)
            throttle = -signOf(fs); // counter-throttle
        else
            throttle = thr == 1.0f || thr == -1.0f ? thr : signOf(fs);
        in.setInput(io::PIThrottle, throttle);
        in.setInput(io::PIYaw, signOf(fs) * signOf(sr)); // backwards steers the other way
        return true;
    }

    if (driveDirection != travelDirection)
        steeringAngle = -steeringAngle;
    AITemplateMobile* mobileTemplate = mobileTemplateOf(boat);
    // Without a mobile template the top speed counts as 0, so the cap cannot be above 0.
    const float Y = (mobileTemplate ? mobileTemplate->m_maxSpeed : 0.0f) * levelFactor(N, L, std::fabs(steeringAngle));
    const float cap = std::min(speedCap, Y);
    float throttle = 0.0f;
    // The regulator gets the gap to the wanted speed and the change since the last step: driving
    // forward at 8 with a cap of 10 and a last speed of 7.5, these are 2 and -0.5.
    simpleReg(driveDirection * cap - s, statement->m_interpreterValue - s, 1.0f, throttle);
    // The clamp keeps the sine from falling again past a quarter turn, where 150 degrees would
    // steer no harder than 30. The yaw rate takes off up to 0.1 to damp the swing: 30 degrees at a
    // rate of 0.5 gives 0.45, shaped to about 0.70.
    const float q = clampToUnit(std::sin(std::clamp(steeringAngle, -kGroundHalfPi, kGroundHalfPi)) -
                                0.1f * clampToUnit(yawRate));
    const float yaw = signOf(q) * logShape(q);
    // Stored only after the regulator has used the old value; the next step compares against it.
    statement->m_interpreterValue = s;
    in.setInput(io::PIYaw, yaw);
    in.setInput(io::PIThrottle, throttle);
    return true;
}

bool towardsDirection(Bot* bot, Information* boat, Vec2 direction, BAPAMoveTo* statement, io::PlayerInput* input,
                      float speedCap)
{
    float drive = 0.0f, steering = 0.0f, travel = 0.0f;
    // When no decision is reached, false goes back before speedControl has touched any input.
    if (!CommonControls::actionStatusDecision(bot, boat, direction, statement, drive, steering, travel))
        return false;
    return speedControl(boat, direction, drive, steering, statement, speedCap, input, travel);
}

// Each flag releases its own group of inputs. Only the movement part can clear stopped, which it
// does while the boat still needs braking.
bool resetControls(Bot* bot, bool movement, bool look, bool actions, bool& stopped)
{
    checkpointPassed("AIPlanInterpreter/BoatControl", __LINE__);
    stopped = true;
    io::PlayerInput& input = bot->input()->getInput();
    if (movement) {
        for (io::PlayerInputMap n : {io::PIYaw, io::PIRoll, io::PIPitch})
            input.setInput(n, 0.0f);
        Information* boat = resolveInformation(bot->getCurrentEquipment());
        auto* mobile = boat ? static_cast<IPIMobile*>(boat->getPlugIn(IPTMobile)) : nullptr;
        // Without a boat or its mobile plug-in the speed counts as 0, so the throttle is released
        // and stopped stays true.
        const float r = mobile ? mobile->getSpeed().dot(boat->getTransformation().getRow(2)) : 0.0f;
        // The throttle works against motion along the boat's forward axis only; sideways drift
        // does not count.
        if (std::fabs(r) > 1.0f) {
            input.setInput(io::PIThrottle, -signOf(r) * logShape(r));
            stopped = false;
        } else {
            input.setInput(io::PIThrottle, 0.0f);
        }
    }
    if (look)
        for (io::PlayerInputMap n : {io::PIMouseLookX, io::PIMouseLookY})
            input.setInput(n, 0.0f);
    if (actions)
        for (io::PlayerInputMap n :
             {io::PIFire, io::PIAltFire, io::PIMenuSelect1, io::PIMenuSelect2, io::PIMenuSelect3, io::PIMenuSelect4,
              io::PIMenuSelect5, io::PIMenuSelect6, io::PICrouch, io::PILie, io::PIUse, io::PIReload})
            input.setInput(n, 0.0f);
    return true;
}

} // namespace BoatControl

} // namespace vorn::qz::ai
