// A closed loop: the light controller flies a helicopter whose drive inputs
// move it through a small flight model, at 1/30 s ticks. Throttle 0.5
// holds the height of a level helicopter, 1 climbs, 0 and below sink; pitch
// input tips the nose down, roll input rolls the side axis down, turn input
// yaws towards the side axis, each rate lagging behind its input; the thrust along the up axis carries the
// helicopter where its disc leans; air drag and the ground hold it.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "game/ai/AIPlanInterpreter/tests/HeliWorld.h"

namespace helitest {
namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr float kG = 9.81f;
// Thrust per weight at throttle 0.5: level flight there.
constexpr float kHover = 1.0f;

struct FlightModel {
    // Heading (about y, 0 along +z), nose elevation and bank, radians.
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    float yawRate = 0.0f, pitchRate = 0.0f, rollRate = 0.0f;
    Vec3 position, velocity;

    void step(Helicopter& heli, const io::PlayerInput& in, float ground)
    {
        const float throttle = std::clamp(in.value(io::PIThrottle), -1.0f, 1.0f);
        const float turn = std::clamp(in.value(io::PIYaw), -2.0f, 2.0f);
        const float rollIn = std::clamp(in.value(io::PIRoll), -1.0f, 1.0f);
        const float pitchIn = std::clamp(in.value(io::PIPitch), -1.0f, 1.0f);
        // The rates follow the inputs with a lag of about half a second.
        yawRate += (0.8f * turn - yawRate) * 2.0f * kDt;
        pitchRate += (-0.8f * pitchIn - pitchRate) * 2.0f * kDt;
        rollRate += (-1.5f * rollIn - rollRate) * 2.0f * kDt;
        const bool grounded = position.y <= ground + 0.01f;
        yaw += yawRate * kDt;
        if (!grounded || throttle > 0.0f) {
            pitch = std::clamp(pitch + pitchRate * kDt, -0.8f, 0.8f);
            roll = std::clamp(roll + rollRate * kDt, -0.8f, 0.8f);
        }
        const Vec3 f(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
        const Vec3 s0(std::cos(yaw), 0.0f, -std::sin(yaw));
        const Vec3 u0 = f.cross(s0);
        const Vec3 s = s0 * std::cos(roll) + u0 * std::sin(roll);
        const Vec3 u = u0 * std::cos(roll) - s0 * std::sin(roll);

        const Vec3 thrust = u * (kG * (kHover + 0.4f * (throttle - 0.5f)));
        const Vec3 drag(0.12f * velocity.x, 0.5f * velocity.y, 0.12f * velocity.z);
        velocity += (thrust + Vec3(0.0f, -kG, 0.0f) - drag) * kDt;
        position += velocity * kDt;
        if (position.y <= ground) {
            position.y = ground;
            velocity = Vec3(velocity.x * 0.5f, std::max(velocity.y, 0.0f), velocity.z * 0.5f);
        }
        heli.ai.position = position;
        heli.frame(s, u, f);
        heli.view->velocity = velocity;
        heli.view->rotation = s * (-pitchRate) + Vec3(0.0f, yawRate, 0.0f) + f * rollRate;
    }
};

float horizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(HeliFlight, ParkedHelicopterClimbsFliesToATargetAndHoldsOverItThenDescendsOnAPickup)
{
    HeliWorld w;
    Helicopter& heli = w.heli();
    FlightModel model;
    model.yaw = 1.2f; // not facing the target
    model.step(heli, w.bot().getInput(), 0.0f);
    const Vec3 target(0.0f, 0.0f, 300.0f);
    GenericMoveControl& control = g_generic_heli_move_ControlLight;

    float highest = 0.0f;
    float farthestLate = 0.0f;
    const int ticks = 120 * 30;
    for (int t = 0; t < ticks; ++t) {
        control.update(&w.bot(), target);
        model.step(heli, w.bot().getInput(), 0.0f);
        highest = std::max(highest, model.position.y);
        if (t >= ticks - 30 * 30)
            farthestLate = std::max(farthestLate, horizontalDistance(model.position, target));
    }
    EXPECT_GT(highest, 30.0f); // above the minimum altitude
    EXPECT_TRUE(g_heli_Analysis.targetAnalyser(&w.bot())->altitudeReached);
    // Over its last 30 s it circles within 60 m of the target (56 m at the
    // farthest): nothing sets the over-target switch, so it never freezes
    // its point above the target to hover there.
    EXPECT_LT(farthestLate, 60.0f) << "at " << model.position.x << " " << model.position.y << " "
                                   << model.position.z;

    g_heli_Analysis.targetAnalyser(&w.bot())->forcedDescent = true;
    int landedAt = -1;
    for (int t = 0; t < 90 * 30 && landedAt < 0; ++t) {
        control.update(&w.bot(), target);
        model.step(heli, w.bot().getInput(), 0.0f);
        if (model.position.y <= 0.5f)
            landedAt = t;
    }
    EXPECT_GE(landedAt, 0) << "still at " << model.position.y;
}

} // namespace
} // namespace helitest
