// The plane's flight controller: the control law's worked values, the
// sticks it writes for a level plane, the emergency, the ground, what
// towardsPoint and aimAtDirection hand to the law (the lift near the point,
// the climb to 200, the airborne bookkeeping), the roll manoeuvre at the
// seam and below the minimum altitude, and the reset.

#include <cmath>

#include <gtest/gtest.h>

#include "game/ai/AIPlanInterpreter/ControlFunctions.h"
#include "game/ai/AIPlanInterpreter/plane/PlaneControl.h"
#include "game/ai/AIPlanInterpreter/tests/PlaneWorld.h"

namespace planetest {
namespace {

using namespace vorn::qz::ai::PlaneControl;
constexpr float kPi = 3.1415927f;

TEST(PlaneLaw, WorkedValues)
{
    bool wrapped = false;
    struct Case {
        const char* what;
        float actual, expected, tolerance;
    };
    const Case cases[] = {
        {"climb limit at a standstill", climbLimit(0.0f, 1.0f), -0.5f, 1e-6f},
        {"climb limit at 21.5", climbLimit(21.5f, 1.0f), 0.1329f, 1e-4f},
        {"climb limit at 43", climbLimit(43.0f, 1.0f), 0.333f, 1e-6f},
        {"climb limit above 43", climbLimit(90.0f, 1.0f), 0.333f, 1e-6f},
        {"climb limit capped by the template", climbLimit(43.0f, 0.2f), 0.2f, 0.0f},
        {"c(0.1)", responseCurve(0.1f), 0.279f, 5e-4f},
        {"c(0.5)", responseCurve(0.5f), 0.740f, 5e-4f},
        {"c(1)", responseCurve(1.0f), 1.0f, 0.0f},
        {"c(-1)", responseCurve(-1.0f), -1.0f, 0.0f},
        {"c(0)", responseCurve(0.0f), 0.0f, 0.0f},
        {"levelling, wings level", levellingTerm(1.0f, 0.0f), 0.0f, 0.0f},
        {"levelling, banked", levellingTerm(0.9f, 0.3f), 0.3f, 0.0f},
        {"levelling, inverted, bank 0.2", levellingTerm(-0.9f, 0.2f), 1.8f, 1e-6f},
        {"levelling, inverted, bank -0.2", levellingTerm(-0.9f, -0.2f), -1.8f, 1e-6f},
        {"roll demand, full pull", rollDemand(1.0f, 0.8f, 1.0f), 0.0f, 0.0f},
        {"roll demand, fading", rollDemand(0.933f, 0.8f, 1.0f), 0.4f, 1e-4f},
        {"roll demand, light pull", rollDemand(0.5f, 0.8f, 1.0f), 0.8f, 0.0f},
        {"roll demand, capped", rollDemand(0.5f, -0.8f, 0.3f), -0.3f, 0.0f},
        {"seam, positive", seamDelta(0.1f, 6.2f, true, wrapped), 0.1f - 6.2f + 2 * kPi, 1e-5f},
        {"seam, negative", seamDelta(6.2f, 0.1f, false, wrapped), 6.2f - 0.1f - 2 * kPi, 1e-5f},
        {"no seam", seamDelta(0.3f, 0.1f, true, wrapped), 0.2f, 1e-6f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.what;
    EXPECT_NEAR(seamDelta(0.1f, 6.2f, true, wrapped), 0.183f, 1e-3f);
    EXPECT_TRUE(wrapped);
    EXPECT_NEAR(seamDelta(6.2f, 0.1f, false, wrapped), -0.183f, 1e-3f);
    EXPECT_TRUE(wrapped);
    seamDelta(0.1f, 6.2f, false, wrapped);
    EXPECT_FALSE(wrapped) << "only across the seam in the roll's own sense";
}

struct Sticks {
    float throttle, pitch, roll, turn;
};

struct Law : PlaneWorld {
    Sticks sticks() const
    {
        const io::PlayerInput& in = bots[0]->getInput();
        return {in.value(io::PIThrottle), in.value(io::PIPitch), in.value(io::PIRoll), in.value(io::PIYaw)};
    }
    Sticks fly(const Vec3& direction, float deficit, float minAltitude, bool onGround, float throttle, float speed,
               bool aiming = false)
    {
        towardsDirection(direction, &input(), plane().ai.transformation, deficit, minAltitude, onGround,
                         plane().view, view, throttle, speed, aiming);
        return sticks();
    }
};

void expectSticks(const Sticks& s, const Sticks& e, const char* what)
{
    EXPECT_NEAR(s.throttle, e.throttle, 1e-5f) << what;
    EXPECT_NEAR(s.pitch, e.pitch, 1e-5f) << what;
    EXPECT_NEAR(s.roll, e.roll, 1e-5f) << what;
    EXPECT_NEAR(s.turn, e.turn, 1e-5f) << what;
}

TEST(PlaneLaw, ALevelPlanePullsAndTurnsByTheDemandsItsRatesDamp)
{
    // Level wings: pitch stick -p', turn stick y', roll stick the demand.
    Law w;
    Vec3 d(0.2f, 0.1f, 1.0f);
    d.normalize();
    // At 43 and above the climb limit is the template's 0.3; the nose is
    // level, so the demand is limited by 0.3 / u.y only.
    expectSticks(w.fly(d, -100.0f, 50.0f, false, 0.7f, 50.0f),
                 {0.7f, responseCurve(-d.y), responseCurve(d.x), responseCurve(d.x)}, "gentle");
    // Damped by the rates: pitch rate along r adds, yaw rate takes a tenth.
    w.plane().view->rotation = Vec3(0.2f, 0.5f, 0.0f);
    const float pitch = d.y + 0.2f;
    const float turn = d.x - 0.05f;
    expectSticks(w.fly(d, -100.0f, 50.0f, false, 0.7f, 50.0f),
                 {0.7f, responseCurve(-pitch), responseCurve(turn), responseCurve(turn)}, "damped");
    // At a standstill a steep climb wish meets the climb limit of -0.5, and
    // the level nose, above the limit, is pushed down by log10(9 x 0.5 + 1).
    w.plane().view->rotation = Vec3();
    Vec3 up(0.0f, 0.8f, 0.6f);
    EXPECT_NEAR(w.fly(up, -100.0f, 50.0f, false, 1.0f, 0.0f).pitch, responseCurve(std::log10(5.5f)), 1e-5f);
}

TEST(PlaneLaw, BehindTheTurnDemandIsFullBySideAndNoneInTheNosesPlane)
{
    struct Case {
        Vec3 direction;
        float turn;
    };
    const Case cases[] = {{Vec3(0.3f, 0.0f, -1.0f), 1.0f}, {Vec3(-0.3f, 0.0f, -1.0f), -1.0f}, {Vec3(0.0f, 0.2f, -1.0f), 0.0f}};
    for (const Case& c : cases) {
        Law w;
        EXPECT_NEAR(w.fly(c.direction, -100.0f, 50.0f, false, 1.0f, 50.0f).turn, c.turn, 1e-6f) << c.direction.x;
    }
}

TEST(PlaneLaw, TheAltitudeEmergencyPullsAtFullThrottleWhateverTheWish)
{
    Law w;
    // Deficit equal to the minimum altitude: k = 1.
    const Sticks s = w.fly(Vec3(0.5f, -0.8f, 0.3f), 50.0f, 50.0f, false, 0.1f, 50.0f);
    EXPECT_EQ(s.throttle, 1.0f);
    EXPECT_EQ(s.pitch, -1.0f) << "a full pull";
    EXPECT_EQ(s.roll, 0.0f) << "a full pull takes the bank out of the turn";
    // Half the deficit: throttle at least k.
    EXPECT_EQ(w.fly(Vec3(0, 0, 1), 25.0f, 50.0f, false, 0.1f, 50.0f).throttle, 0.5f);
    // No minimum altitude: no emergency, nothing divided by it.
    const Sticks none = w.fly(Vec3(0, 0, 1), 5.0f, 0.0f, false, 0.1f, 50.0f);
    EXPECT_EQ(none.throttle, 0.1f);
    EXPECT_EQ(none.pitch, 0.0f);
}

TEST(PlaneLaw, OnTheGroundAndInABankTheTurnComesFromTheProjectionOnly)
{
    Law w;
    const Vec3 aside(0.6f, 0.0f, 0.8f);
    // Level on the runway: no turn demand, so nothing on the rudder.
    EXPECT_EQ(w.fly(aside, -10.0f, 50.0f, true, 1.0f, 10.0f).turn, 0.0f);
    // Banked 30 degrees on the ground: the pitch demand reaches the rudder.
    const float b = 0.5235988f;
    const Vec3 R(std::cos(b), -std::sin(b), 0.0f), U(std::sin(b), std::cos(b), 0.0f);
    w.plane().frame(R, U, Vec3(0, 0, 1));
    Vec3 d(0.0f, 0.1f, 1.0f);
    d.normalize();
    const float p = std::min(d.y, 0.3f);
    const Sticks s = w.fly(d, -10.0f, 50.0f, true, 1.0f, 50.0f);
    EXPECT_NEAR(s.turn, responseCurve(R.dot(Vec3(0, 1, 0)) * p), 1e-5f);
    EXPECT_NEAR(s.pitch, responseCurve(-U.y * p), 1e-5f);
}

TEST(PlaneLaw, AnInputTheTemplateLeavesAt55IsNotWritten)
{
    Law w;
    w.controls->m_driveTurnControl = io::PINone;
    w.input().setInput(io::PIYaw, 0.25f);
    w.fly(Vec3(0.6f, 0.0f, 0.8f), -100.0f, 50.0f, false, 1.0f, 50.0f);
    EXPECT_EQ(w.input().value(io::PIYaw), 0.25f);
    EXPECT_GT(w.input().value(io::PIRoll), 0.0f) << "the others are";
}

// What towardsPoint hands to the law: the same sticks as the law given the
// expected direction.
TEST(PlaneControl, TowardsAPointLiftsItNearbyAndClimbsTo200FromTheGround)
{
    struct Case {
        const char* what;
        Vec3 target;
        bool airborne;
        Vec3 expected; // the point the law is given
    };
    const Case cases[] = {
        // 50 away: the floor is the plane's own 500; 500 - 500 x 0.25.
        {"near", Vec3(0.0f, 0.0f, 50.0f), true, Vec3(0.0f, 375.0f, 50.0f)},
        {"far", Vec3(0.0f, 0.0f, 150.0f), true, Vec3(0.0f, 0.0f, 150.0f)},
        {"from the ground", Vec3(30.0f, 0.0f, 1500.0f), false, Vec3(30.0f, 200.0f, 1500.0f)},
    };
    for (const Case& c : cases) {
        Law w;
        w.plane().view->velocity = Vec3(0.0f, 0.0f, 20.0f);
        if (c.airborne)
            w.bot().event_airborn();
        ASSERT_TRUE(towardsPoint(&w.bot(), &w.plane().record, c.target, 0.8f, 30.0f, &w.input())) << c.what;
        const Sticks s = w.sticks();
        Vec3 d = c.expected - w.plane().ai.position;
        d.normalize();
        // 500 above the ground, 30 wanted: no deficit.
        expectSticks(s, w.fly(d, 30.0f - 500.0f, 30.0f, !c.airborne, 0.8f, 20.0f), c.what);
    }
}

TEST(PlaneControl, APlaneBecomesAirborneAbove50AtHalfItsTopSpeed)
{
    struct Case {
        float height, speed;
        bool airborne;
    };
    const Case cases[] = {{60.0f, 31.0f, true}, {40.0f, 31.0f, false}, {60.0f, 29.0f, false}};
    for (const Case& c : cases) {
        Law w;
        w.plane().ai.position = Vec3(0.0f, c.height, 0.0f);
        w.place();
        w.plane().view->velocity = Vec3(0.0f, 0.0f, c.speed);
        towardsPoint(&w.bot(), &w.plane().record, Vec3(0, 100, 1000), 1.0f, 30.0f, &w.input());
        EXPECT_EQ(w.bot().isAirBorn(), c.airborne) << c.height << " " << c.speed;
    }
}

TEST(PlaneControl, WithoutMobilityOrControlTemplateNothingIsFlown)
{
    for (const bool mobility : {false, true}) {
        Law w;
        if (mobility)
            w.plane().record.removePlugIn(IPTMobile);
        else
            w.plane().record.removePlugIn(IPTControlInfo);
        w.markDrive();
        EXPECT_FALSE(towardsPoint(&w.bot(), &w.plane().record, Vec3(0, 0, 100), 1.0f, 30.0f, &w.input()));
        EXPECT_FALSE(aimAtDirection(&w.bot(), &w.plane().record, Vec3(0, 0, 1), 1.0f, 30.0f, &w.input()));
        EXPECT_EQ(w.drive(), (std::vector<float>{9, 9, 9, 9}));
    }
}

TEST(PlaneControl, AnAimFromTheGroundClimbsOutAndCountsTheDeficitTwice)
{
    for (const bool airborne : {false, true}) {
        Law w;
        w.plane().ai.position = Vec3(0.0f, 20.0f, 0.0f);
        w.place();
        w.plane().view->velocity = Vec3(0.0f, 0.0f, 20.0f);
        if (airborne)
            w.bot().event_airborn();
        const Vec3 down(0.0f, -0.5f, 0.8f);
        ASSERT_TRUE(aimAtDirection(&w.bot(), &w.plane().record, down, 0.3f, 30.0f, &w.input()));
        const Sticks s = w.sticks();
        // 20 above the ground everywhere ahead: a deficit of 2 x 10.
        const Vec3 wanted = airborne ? down : Vec3(0.0f, 0.3333f, 0.8f);
        expectSticks(s, w.fly(wanted, 20.0f, 30.0f, !airborne, 0.3f, 20.0f, true), airborne ? "air" : "ground");
    }
}

TEST(PlaneRoll, WrapsAtTheSeamInItsOwnSenseAndClimbsOutBelowTheMinimum)
{
    // Up (0, 1, 0) at the start, facing +z; the right axis dips a little
    // below the start's horizontal, then comes a little above it.
    auto right = [](float dip) { return Vec3(std::cos(dip), -std::sin(dip), 0.0f); };
    struct Case {
        bool positive;
        float before, after;
        bool wrapped;
    };
    const Case cases[] = {{true, 0.05f, -0.05f, true}, {false, -0.05f, 0.05f, true}, {true, -0.05f, 0.05f, false}};
    for (const Case& c : cases) {
        Law w;
        const Vec3 after = right(c.after);
        w.plane().frame(after, Vec3(0.0f, 0.0f, 1.0f).cross(after), Vec3(0, 0, 1));
        bool wrapped = !c.wrapped;
        roll(1.0f, &w.input(), w.plane().ai.transformation, false, Vec3(0, 0, 1), Vec3(0, 1, 0), right(c.before),
             Vec3(0, 1, 0), w.view, 0.6f, c.positive, wrapped);
        EXPECT_EQ(wrapped, c.wrapped) << c.positive << " " << c.before;
        EXPECT_EQ(w.input().value(io::PIThrottle), 0.6f);
    }

    // Below the minimum altitude: full throttle, no rudder, wrapped left.
    Law w;
    w.input().setInput(io::PIYaw, 0.4f);
    bool wrapped = true;
    roll(1.0f, &w.input(), w.plane().ai.transformation, true, Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(1, 0, 0),
         Vec3(0, 1, 0), w.view, 0.6f, true, wrapped);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(w.input().value(io::PIThrottle), 1.0f);
    EXPECT_EQ(w.input().value(io::PIYaw), 0.0f);
    // Level wings, nose level: the pitch error is -(0.3 - 0) / 1.00001 and
    // its change none.
    float pitch = 0.0f;
    updateAngle(-0.3f / 1.00001f, 0.0f, pitch, 1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(w.input().value(io::PIPitch), pitch, 1e-6f);
}

TEST(PlaneControl, TheResetLetsGoOfTheFlightControlsOnlyWhenStandingOnTheGround)
{
    enum Where { Air, Rolling, Standing, NoVehicle };
    for (const Where where : {Air, Rolling, Standing, NoVehicle}) {
        Law w;
        if (where == Air)
            w.bot().event_airborn();
        w.plane().view->velocity = Vec3(0.0f, 0.0f, where == Rolling ? 5.0f : 0.05f);
        w.markDrive();
        for (io::PlayerInputMap n : {io::PIMouseLookX, io::PIFire, io::PIReload, io::PIAction}) {
            w.input().setEnabled(n, true);
            w.input().setInput(n, 1.0f);
        }
        resetControls(&w.bot(), where == NoVehicle ? nullptr : &w.plane().record, &w.input(), true, true, true);
        const bool released = where == Standing || where == NoVehicle;
        EXPECT_EQ(w.drive(), released ? std::vector<float>(4, 0.0f) : std::vector<float>(4, 9.0f)) << where;
        EXPECT_EQ(w.input().value(io::PIMouseLookX), 0.0f);
        EXPECT_EQ(w.input().value(io::PIFire), 0.0f);
        EXPECT_EQ(w.input().value(io::PIReload), 0.0f);
        EXPECT_EQ(w.input().value(io::PIAction), 1.0f) << "not an action of the reset";
    }
}

} // namespace
} // namespace planetest
