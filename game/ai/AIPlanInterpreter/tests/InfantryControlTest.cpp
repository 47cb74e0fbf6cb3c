#include "game/ai/AIPlanInterpreter/InfantryControl.h"

#include <cmath>

#include <gtest/gtest.h>

#include "SoldierFixture.h"

namespace {

using namespace soldiertest;

constexpr float kHalfPi = 1.5707964f;

// The direction at yaw degrees to the right of +z.
Vec3 yawed(float degrees)
{
    const float a = degrees * 0.017453292f;
    return Vec3(std::sin(a), 0.0f, std::cos(a));
}

class InfantryControl : public ::testing::Test {
protected:
    // Every look input preset to a value no control writes.
    void mark()
    {
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            soldier.input.m_values[i] = 7.0f;
    }
    float in(io::PlayerInputMap i) const { return soldier.input.m_values[i]; }

    void look(const Vec3& direction, bool* onTarget = nullptr, float tolerance = 0.0f)
    {
        mouseControlLookAtDirection(direction, view, vertical, horizontal, tolerance, soldier.view, &soldier.input,
                                    onTarget);
    }

    knowledgetest::PoolScope pool;
    Soldier soldier{pool};
    Mat4 view;
    float vertical = 9.0f;
    float horizontal = 9.0f;
};

TEST_F(InfantryControl, LookAnglesAreTheCompressedOffsetsAndTurnAtFullRateBehind)
{
    struct Case {
        Vec3 direction;
        float vertical;   // expected angle
        float horizontal; // expected angle
    };
    const float up = std::log10(9.0f * 0.6f + 1.0f); // component 0.6 compressed
    const float half = std::log10(9.0f * 0.5f + 1.0f);
    const Case cases[] = {
        {Vec3(0, 0, 1), 0.0f, 0.0f},
        {Vec3(0, 0.6f, 0.8f), -std::asin(up), 0.0f},
        {yawed(30), 0.0f, std::asin(half)}, // right is positive, as the soldier turns
        {yawed(-30), 0.0f, -std::asin(half)},
        {yawed(150), 0.0f, kHalfPi}, // behind and to the right: full swing right
        {yawed(-150), 0.0f, -kHalfPi},
    };
    for (const Case& c : cases) {
        look(c.direction);
        EXPECT_NEAR(vertical, c.vertical, 1e-5f) << c.direction.x << " " << c.direction.y;
        EXPECT_NEAR(horizontal, c.horizontal, 1e-5f) << c.direction.x << " " << c.direction.y;
        // The outputs follow the angles' signs through the S-curve.
        EXPECT_EQ(in(io::PIMouseLookY) > 0.0f, c.vertical > 0.0f);
        EXPECT_EQ(in(io::PIMouseLookX) < 0.0f, c.horizontal < 0.0f);
    }
}

TEST_F(InfantryControl, OnTargetReleasesTheLookInputsAndNothingBehindIsOnTarget)
{
    mark();
    bool onTarget = false;
    look(Vec3(0, 0, 1), &onTarget);
    EXPECT_EQ(vertical, 0.0f);
    EXPECT_EQ(horizontal, 0.0f);
    EXPECT_EQ(in(io::PIMouseLookX), 0.0f);
    EXPECT_EQ(in(io::PIMouseLookY), 0.0f);
    EXPECT_TRUE(onTarget);
    // Within the tolerance (2 degrees compress to about 0.119) counts as on
    // target too.
    mark();
    onTarget = false;
    look(yawed(2), &onTarget, 0.125f);
    EXPECT_TRUE(onTarget);
    EXPECT_EQ(in(io::PIMouseLookX), 0.0f);
    // Straight behind, or behind within the tolerance of it, the offset to
    // the side is (nearly) 0 too, but the view swings round at full rate:
    // right when there is no side to prefer.
    struct Case {
        Vec3 direction;
        float tolerance;
        float horizontal;
    };
    for (const Case c : {Case{Vec3(0, 0, -1), 0.0f, kHalfPi}, Case{yawed(179), 0.125f, kHalfPi},
                         Case{yawed(-179), 0.125f, -kHalfPi}}) {
        mark();
        look(c.direction, nullptr, c.tolerance);
        EXPECT_FLOAT_EQ(horizontal, c.horizontal) << c.direction.x;
        EXPECT_EQ(in(io::PIMouseLookX) > 0.0f, c.horizontal > 0.0f) << c.direction.x;
        EXPECT_NE(in(io::PIMouseLookX), 0.0f) << c.direction.x;
    }
}

TEST_F(InfantryControl, LookOutputsAreScaledSignedAndLimitedToFour)
{
    // A full radian saturates the S-curve: the output is the gain itself.
    const Vec3 far = yawed(90);
    struct Case {
        float sensitivity, scale, expected;
    };
    for (const Case c : {Case{1, 0.5f, 0.5f}, Case{-2, 0.5f, -0.5f}, Case{1, 10, 4}, Case{-1, 10, -4}, Case{0, 3, 0}}) {
        soldier.control->m_rollSensitivity = c.sensitivity;
        soldier.control->m_rollScale = c.scale;
        soldier.control->m_pitchSensitivity = c.sensitivity;
        soldier.control->m_pitchScale = c.scale;
        look(far);
        EXPECT_FLOAT_EQ(in(io::PIMouseLookX), c.expected);
        look(Vec3(0, 1, 0));
        EXPECT_FLOAT_EQ(in(io::PIMouseLookY), -c.expected);
    }
}

TEST_F(InfantryControl, LookInputsAreTheTemplatesAndUnsetOnesAreLeftAlone)
{
    soldier.control->m_lookHorizontalControl = io::PIYaw;
    soldier.control->m_lookVerticalControl = io::PINone;
    soldier.input.setEnabled(io::PIPitch, false);
    mark();
    look(Vec3(0.6f, 0.6f, 0.52915f));
    EXPECT_GT(in(io::PIYaw), 0.0f);
    EXPECT_EQ(in(io::PIMouseLookX), 7.0f);
    EXPECT_EQ(in(io::PIMouseLookY), 7.0f);
}

TEST_F(InfantryControl, AYawOutsideTheCameraLimitsReleasesTheLookAndKeepsTheAngles)
{
    soldier.control->m_cameraRelativeMinRotation.x = -0.5f;
    soldier.control->m_cameraRelativeMaxRotation.x = 0.5f;
    for (float degrees : {90.0f, -90.0f, 180.0f}) {
        mark();
        vertical = horizontal = 9.0f;
        look(yawed(degrees));
        EXPECT_EQ(in(io::PIMouseLookX), 0.0f) << degrees;
        EXPECT_EQ(in(io::PIMouseLookY), 0.0f);
        EXPECT_EQ(horizontal, 9.0f);
        EXPECT_EQ(vertical, 9.0f);
    }
    // Within the limits the view turns.
    look(yawed(20));
    EXPECT_GT(in(io::PIMouseLookX), 0.0f);
}

TEST_F(InfantryControl, TheTurretFormStopsAtTheLimitItWouldTurnInto)
{
    soldier.control->m_cameraRelativeMinRotation.y = -0.3f;
    soldier.control->m_cameraRelativeMaxRotation.y = 0.3f;
    // The camera (the object without a camera) pitched up to the limit; the
    // template's base turns it back so the base stays level.
    soldier.ai.transformation = pitched(0.3f);
    soldier.control->m_cameraBaseTransformation = pitched(-0.3f);
    view = pitched(0.3f);
    const Vec3 higher(0.0f, std::sin(0.6f), std::cos(0.6f));
    const Vec3 lower(0.0f, 0.0f, 1.0f);

    mark();
    bool onTarget = true;
    look(higher, &onTarget);
    EXPECT_FALSE(onTarget);
    EXPECT_EQ(in(io::PIMouseLookY), 0.0f);

    mark();
    onTarget = false;
    look(lower, &onTarget);
    EXPECT_TRUE(onTarget);
    EXPECT_GT(in(io::PIMouseLookY), 0.0f); // down, away from the limit

    // The camera turned right to its yaw limit still turns back left.
    soldier.control->m_cameraRelativeMinRotation.x = -0.5f;
    soldier.control->m_cameraRelativeMaxRotation.x = 0.5f;
    soldier.ai.transformation = facing(0.5f);
    soldier.control->m_cameraBaseTransformation = facing(-0.5f);
    view = facing(0.5f);
    mark();
    onTarget = false;
    look(Vec3(0.0f, 0.0f, 1.0f), &onTarget);
    EXPECT_TRUE(onTarget);
    EXPECT_LT(in(io::PIMouseLookX), 0.0f); // left, away from the limit
}

TEST_F(InfantryControl, TheTurretFormWrapsOnlyForADirectionAcrossTheBaseFromTheCamera)
{
    // Yaw limits of +-3 around a level base (a span wide enough to wrap);
    // the camera turned 0.5 to the right of it. A direction on the same
    // side is turned to directly; one on the other side of the base goes
    // round the other way.
    soldier.ai.transformation = facing(0.5f);
    soldier.control->m_cameraBaseTransformation = facing(-0.5f);
    view = facing(0.5f);
    struct Case {
        float yaw;
        bool limited;
        bool right; // the look output turns right (positive)
    };
    for (const Case c : {Case{1.5f, false, true}, Case{1.5f, true, true}, Case{-0.5f, false, false},
                         Case{-0.5f, true, true}}) {
        soldier.control->m_cameraRelativeMinRotation.x = c.limited ? -3.0f : -3.1415927f;
        soldier.control->m_cameraRelativeMaxRotation.x = c.limited ? 3.0f : 3.1415927f;
        bool onTarget = false;
        look(Vec3(std::sin(c.yaw), 0.0f, std::cos(c.yaw)), &onTarget);
        EXPECT_TRUE(onTarget);
        EXPECT_EQ(in(io::PIMouseLookX) > 0.0f, c.right) << c.yaw << " " << c.limited;
    }
}

TEST_F(InfantryControl, WalkingTurnsInPlaceBeyondThirtyOneAndAHalfDegreesOrBehind)
{
    struct Case {
        Vec3 direction;
        float speed;
        bool turning;
        float throttle;
    };
    const Case cases[] = {
        {yawed(0), 4.0f, false, 1.0f},   {yawed(30), 4.0f, false, 1.0f}, {yawed(-30), 2.0f, false, 0.5f},
        {yawed(32), 4.0f, true, 0.0f},   {yawed(-32), 4.0f, true, 0.0f}, {yawed(180), 4.0f, true, 0.0f},
        {yawed(100), 4.0f, true, 0.0f},  {yawed(0), 10.0f, false, 1.0f}, {yawed(0), -6.0f, false, -1.0f},
        {yawed(10), 1.0f, false, 0.25f}, {Vec3(), 2.0f, false, 0.5f}, // no direction: walks on ahead
    };
    const Mat4 body = facing(0.0f, Vec3(5, 0, 5));
    for (const Case& c : cases) {
        bool turning = !c.turning;
        EXPECT_EQ(infanteryControlTowardsDirection(c.direction * 3.0f, &soldier.input, body, view, soldier.view,
                                                   turning, 0, 0, c.speed),
                  1);
        EXPECT_EQ(turning, c.turning) << c.direction.x << " " << c.direction.z << " " << c.speed;
        EXPECT_FLOAT_EQ(in(io::PIThrottle), c.throttle) << c.direction.x << " " << c.direction.z;
    }
    // Turning toward a point on the right swings the view right; no
    // direction leaves the view still.
    bool turning = false;
    infanteryControlTowardsDirection(yawed(90), &soldier.input, body, view, soldier.view, turning, 0, 0, 4.0f);
    EXPECT_GT(in(io::PIMouseLookX), 0.0f);
    // A way straight behind turns him too (right), rather than leaving him
    // facing away from it for ever.
    infanteryControlTowardsDirection(Vec3(0, 0, -1), &soldier.input, body, view, soldier.view, turning, 0, 0, 4.0f);
    EXPECT_TRUE(turning);
    EXPECT_GT(in(io::PIMouseLookX), 0.0f);
    infanteryControlTowardsDirection(Vec3(), &soldier.input, body, view, soldier.view, turning, 0, 0, 4.0f);
    EXPECT_EQ(in(io::PIMouseLookX), 0.0f);
}

TEST_F(InfantryControl, TheWalkIsJudgedOnTheLevelOfAPitchedView)
{
    // A view looking down still walks toward a point straight ahead.
    view = pitched(-0.8f);
    bool turning = true;
    infanteryControlTowardsDirection(Vec3(0, 0, 10), &soldier.input, Mat4(), view, soldier.view, turning, 0, 0, 4.0f);
    EXPECT_FALSE(turning);
    EXPECT_FLOAT_EQ(in(io::PIThrottle), 1.0f);
}

TEST_F(InfantryControl, WithoutAControlTemplateNothingIsWritten)
{
    soldier.ai.plugIns[AIOControlInfo] = nullptr;
    mark();
    bool turning = false;
    EXPECT_EQ(infanteryControlTowardsDirection(yawed(90), &soldier.input, Mat4(), view, soldier.view, turning, 0, 0, 4),
              1);
    EXPECT_TRUE(turning);
    look(yawed(90));
    for (int i = 0; i < io::kPlayerInputCount; ++i)
        EXPECT_EQ(soldier.input.m_values[i], 7.0f) << i;
    mouseControlLookAtDirection(yawed(90), view, vertical, horizontal, 0, nullptr, &soldier.input, nullptr);
    EXPECT_EQ(in(io::PIMouseLookX), 7.0f);
}

TEST_F(InfantryControl, PosePressesTheToggleThatLeadsToTheWantedPose)
{
    struct Case {
        SoldierPose current, wanted;
        float crouch, lie;
    };
    const Case cases[] = {
        {SPStanding, SPStanding, 0, 0},   {SPStanding, SPCrouching, 1, 0},  {SPStanding, SPLying, 0, 1},
        {SPCrouching, SPStanding, 1, 0},  {SPCrouching, SPCrouching, 0, 0}, {SPCrouching, SPLying, 0, 1},
        {SPLying, SPStanding, 0, 1},      {SPLying, SPCrouching, 1, 0},     {SPLying, SPLying, 0, 0},
    };
    for (const Case& c : cases) {
        mark();
        EXPECT_EQ(infanteryPose(&soldier.input, c.current, c.wanted), 1);
        EXPECT_EQ(in(io::PICrouch), c.crouch) << c.current << " -> " << c.wanted;
        EXPECT_EQ(in(io::PILie), c.lie) << c.current << " -> " << c.wanted;
    }
    for (auto [current, wanted] : {std::pair{SPNone, SPLying}, {SPStanding, SPNone}, {SPNone, SPNone}}) {
        mark();
        EXPECT_EQ(infanteryPose(&soldier.input, current, wanted), 0);
        EXPECT_EQ(in(io::PICrouch), 7.0f);
        EXPECT_EQ(in(io::PILie), 7.0f);
    }
}

TEST_F(InfantryControl, ResetReleasesTheGroupsAskedFor)
{
    using I = io::PlayerInputMap;
    const std::vector<I> movement = {io::PIYaw, io::PIRoll, io::PIPitch, io::PIThrottle, io::PIMouseLookX,
                                     io::PIMouseLookY};
    const std::vector<I> aiming = {io::PIMouseLookX, io::PIMouseLookY};
    const std::vector<I> actions = {io::PIFire,        io::PIAltFire, io::PIMenuSelect1, io::PIMenuSelect2,
                                    io::PIMenuSelect3, io::PIUse,     io::PIReload};
    struct Case {
        bool movement, aiming, actions;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true},
                         Case{true, true, true}, Case{false, false, false}}) {
        mark();
        EXPECT_EQ(infanteryResetControls(&soldier.input, c.movement, c.aiming, c.actions), 1);
        std::vector<bool> released(io::kPlayerInputCount, false);
        auto add = [&](bool on, const std::vector<I>& group) {
            for (I i : group)
                released[i] = released[i] || on;
        };
        add(c.movement, movement);
        add(c.aiming, aiming);
        add(c.actions, actions);
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            EXPECT_EQ(soldier.input.m_values[i], released[i] ? 0.0f : 7.0f) << i;
    }
}

} // namespace
