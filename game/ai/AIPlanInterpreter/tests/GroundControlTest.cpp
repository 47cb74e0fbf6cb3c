// The car's and the tank's drivers: the window between full lock and
// regulation, the speed target and the terrain ahead, the inputs they may
// write, turning on the spot and the release of inputs.

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIPlanInterpreter/CarControl.h"
#include "game/ai/AIPlanInterpreter/TankControl.h"
#include "game/ai/AIPlanInterpreter/tests/GroundWorld.h"

namespace {

using namespace groundtest;

constexpr float kDeg = 0.01745329238f;

class GroundControlTest : public ::testing::Test {
protected:
    GroundControlTest()
    {
        for (io::PlayerInputMap n : {io::PIYaw, io::PIThrottle})
            input.setEnabled(n, true);
        vehicle.mobile->m_maxSpeed = 50.0f;
    }
    // The (turn, throttle) a car or tank step writes, from 9 and 9.
    std::pair<float, float> car(float drive, float steer, float travel, float maxSpeed = 50.0f)
    {
        mark();
        CarControl::controlTowardsDirection(&vehicle.record, info(), vehicle.motion, vehicle.body, &input, Vec2(0, 1),
                                            maxSpeed, drive, steer, travel);
        return {input.value(io::PIYaw), input.value(io::PIThrottle)};
    }
    std::pair<float, float> tank(float drive, float steer, float travel, float window, float maxSpeed = 50.0f)
    {
        mark();
        TankControl::controlTowardsDirection(&vehicle.record, info(), vehicle.motion, vehicle.body, &input,
                                             Vec2(0, 1), maxSpeed, drive, steer, travel, window);
        return {input.value(io::PIYaw), input.value(io::PIThrottle)};
    }
    void mark()
    {
        input.setInput(io::PIYaw, 9.0f);
        input.setInput(io::PIThrottle, 9.0f);
    }
    IPIControlInfo* info() { return static_cast<IPIControlInfo*>(vehicle.record.getPlugIn(IPTControlInfo)); }
    void moving(float speed) { vehicle.motion->velocity = Vec3(0.0f, 0.0f, speed); }

    test::AIMainStub aiMain;
    knowledgetest::PoolScope pool;
    worldtest::FakeTerrain terrain;
    Car vehicle{pool, Vec3(50.0f, 0.0f, 50.0f)};
    io::PlayerInput input;
};

TEST_F(GroundControlTest, FullLockAndCreepOutsideTheWindow)
{
    struct Case {
        const char* what;
        float drive, steer, travel, speed;
        float turn, throttle;
    } cases[] = {
        {"no drive, at rest: full throttle", 0, 0.2f, 0, 0, 1, 1},
        {"no drive, moving: no throttle", 0, -0.2f, 1, 2.5f, -1, 0},
        {"wide angle forwards", 1, 0.6f, 1, 2.0f, 1, 1},
        {"wide angle backwards at rest: the angle turns over", -1, 0.6f, 0, 0, -1, -1},
        {"wide angle backwards while moving forwards", -1, -0.6f, 1, 1.0f, 1, -1},
        {"wide angle forwards while reversing", 1, 0.6f, -1, -1.0f, -1, 1},
    };
    for (const Case& c : cases) {
        moving(c.speed);
        EXPECT_EQ(car(c.drive, c.steer, c.travel), std::pair(c.turn, c.throttle)) << c.what;
    }
}

TEST_F(GroundControlTest, WindowEdgesOfCarAndTank)
{
    // At 2.5 units per second a regulated step pushes toward the target
    // (throttle 1), a creeping one lets go (throttle 0).
    moving(2.5f);
    struct Case {
        const char* what;
        float steer;
        float window; // degrees, for the tank
        bool regulated;
        bool isCar = false;
    } cases[] = {
        {"car: exactly 30 degrees", 0.5235988f, 0, true, true},
        {"car: past 30 degrees", 0.5236f, 0, false, true},
        {"tank: past 30 degrees", 0.5236f, 30, false},
        {"tank: emergency window", 0.9f, 60, true},
        {"tank: window by magnitude", -0.9f, -60, true},
        {"tank: at most 90 degrees", 1.5f, 200, true},
        {"tank: past 90 degrees", 1.58f, 200, false},
    };
    for (const Case& c : cases) {
        const auto [turn, throttle] = c.isCar ? car(1, c.steer, 1) : tank(1, c.steer, 1, c.window);
        EXPECT_EQ(throttle, c.regulated ? 1.0f : 0.0f) << c.what;
        const float regulatedTurn = c.isCar ? c.steer : std::clamp(c.steer, -1.0f, 1.0f);
        EXPECT_EQ(turn, c.regulated ? regulatedTurn : std::copysign(1.0f, c.steer)) << c.what;
    }
}

TEST_F(GroundControlTest, SpeedTargetYawAndRollDamping)
{
    // At rest the target is 20 over the roll term, capped by maxSpeed: the
    // throttle pushes (2 x target) unless the cap is 0.
    EXPECT_EQ(car(1, 0.0f, 1).second, 1.0f);
    EXPECT_EQ(car(1, 0.0f, 1, 0.0f).second, 0.0f) << "maxSpeed 0 gives no throttle at rest";
    moving(3.0f);
    EXPECT_EQ(car(1, 0.0f, 1, 0.0f).second, -1.0f) << "and brakes in motion";
    // Near the target the throttle eases off: s 19.2 of 20.
    moving(19.2f);
    const float q = 19.2f / (0.8f * 30.0f + 1.0f);
    EXPECT_NEAR(car(1, 0.0f, 1).second, 2.0f * (0.8f - q), 1e-5f);
    // Rolling at 0.1 rad/s halves the target to 10: the car brakes.
    vehicle.motion->rotation = Vec3(0.0f, 0.0f, 0.1f);
    EXPECT_EQ(car(1, 0.0f, 1).second, -1.0f);
    // Yawing at 4 rad/s right while steering 0.5 right: the steering takes
    // away 4 / 16; the car may pass 1, the tank not.
    vehicle.motion->rotation = Vec3(0.0f, -12.0f, 0.0f);
    EXPECT_FLOAT_EQ(car(1, 0.5f, 1).first, 0.5f + 12.0f / 16.0f);
    EXPECT_EQ(tank(1, 0.5f, 1, 30).first, 1.0f);
    vehicle.motion->rotation = Vec3(0.0f, -1000.0f, 0.0f);
    EXPECT_FLOAT_EQ(car(1, 0.5f, 1).first, 10.5f) << "the yaw term is clamped to 10";
}

TEST_F(GroundControlTest, BumpinessAheadLowersTheTarget)
{
    vehicle.controls->m_maxSpeedBumpinessFallOff = 0.025f;
    moving(9.5f);
    // Flat: target 20, full throttle; 42 normals asked.
    terrain.normalQueries = 0;
    EXPECT_EQ(car(1, 0.0f, 1).second, 1.0f);
    EXPECT_EQ(terrain.normalQueries, 42);
    // A 10 degree step 10 units ahead under both sides: 20 degrees of
    // bumpiness, S(0.5) = 0.5, target 10.
    terrain.normalAt = [](float, float z) {
        return z > 60.0f ? Vec3(std::sin(10 * kDeg), std::cos(10 * kDeg), 0.0f) : Vec3(0, 1, 0);
    };
    const float q = 9.5f / (0.5f * 30.0f + 1.0f);
    EXPECT_NEAR(car(1, 0.0f, 1).second, 2.0f * (0.5f - q), 1e-3f);
    // A step behind the look-ahead does not count.
    terrain.normalAt = [](float, float z) { return z > 70.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0); };
    EXPECT_EQ(car(1, 0.0f, 1).second, 1.0f);
    // At rest each side takes its start normal and one sample.
    moving(0.0f);
    terrain.normalQueries = 0;
    car(1, 0.0f, 1);
    EXPECT_EQ(terrain.normalQueries, 4);
}

TEST_F(GroundControlTest, InputsNoneOrMaskedStayUntouched)
{
    vehicle.controls->m_driveTurnControl = io::PINone;
    EXPECT_EQ(car(1, 0.2f, 1), std::pair(9.0f, 1.0f));
    vehicle.controls->m_driveTurnControl = io::PIYaw;
    mark();
    input.setEnabled(io::PIThrottle, false);
    car(0, 0.2f, 0);
    input.setEnabled(io::PIThrottle, true);
    EXPECT_EQ(input.value(io::PIThrottle), 9.0f);
    EXPECT_EQ(input.value(io::PIYaw), 1.0f);
}

TEST_F(GroundControlTest, TurningOnTheSpot)
{
    struct Case {
        float angle;
        bool forwards;
        float speed, turn, throttle;
    } cases[] = {
        {0.5f, true, 0.0f, -1, 1.0f},      // limit 0.075: still slow enough
        {0.5f, true, 0.1f, -1, 0.4f},      // past it: low throttle
        {-2.0f, false, 0.9f, -1, -1.0f},   // limit capped at 1
        {-2.0f, false, 1.1f, -1, -0.4f},
        {0.0f, true, 0.01f, 0, 0.4f},      // no angle: limit 0
    };
    for (const Case& c : cases) {
        moving(c.speed);
        mark();
        TankControl::turnTowardsDirection(c.angle, 0.0f, c.forwards, &vehicle.record, vehicle.motion, info(), &input,
                                          nullptr);
        EXPECT_EQ(std::pair(input.value(io::PIYaw), input.value(io::PIThrottle)), std::pair(c.turn, c.throttle))
            << c.angle << " " << c.speed;
    }
    // The tunables are read on every call.
    const float low = tweak_lowThrottle;
    tweak_lowThrottle = 0.25f;
    moving(0.1f);
    TankControl::turnTowardsDirection(0.5f, 0.0f, true, &vehicle.record, vehicle.motion, info(), &input, nullptr);
    tweak_lowThrottle = low;
    EXPECT_EQ(input.value(io::PIThrottle), 0.25f);
}

TEST_F(GroundControlTest, ResetGroupsUseTheFixedInputs)
{
    const std::vector<io::PlayerInputMap> groups[] = {
        {io::PIYaw, io::PIRoll, io::PIPitch, io::PIThrottle},
        {io::PIMouseLookX, io::PIMouseLookY},
        {io::PIFire, io::PIAltFire, io::PIMenuSelect1, io::PIMenuSelect2, io::PIMenuSelect3, io::PICrouch, io::PILie,
         io::PIUse, io::PIReload},
    };
    for (auto reset : {CarControl::resetControls, TankControl::resetControls}) {
        for (int group = 0; group < 3; ++group) {
            for (int n = 0; n < io::PlayerInput::kCount; ++n) {
                input.setEnabled(n, true);
                input.setInput(static_cast<io::PlayerInputMap>(n), 5.0f);
            }
            EXPECT_TRUE(reset(&input, group == 0, group == 1, group == 2));
            float cleared = 0.0f;
            for (int n = 0; n < io::PlayerInput::kCount; ++n)
                cleared += input.value(n) == 0.0f;
            const std::vector<io::PlayerInputMap>& set = groups[group];
            for (io::PlayerInputMap n : set)
                EXPECT_EQ(input.value(n), 0.0f) << group << " " << n;
            EXPECT_EQ(cleared, static_cast<float>(set.size())) << group;
        }
    }
}

} // namespace
