// The manoeuvres of the built-in sets on a helicopter record: what each
// entry test answers, which drive inputs a step writes, and the hand-overs.
// Drive inputs are listed as throttle, turn, roll, pitch.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AIPlanInterpreter/heli/HeliMoves.h"
#include "game/ai/AIPlanInterpreter/tests/HeliWorld.h"

namespace helitest {
namespace {

using Drive = std::vector<float>;

// Within a float rounding of the expected inputs.
void expectDrive(const Drive& actual, const Drive& expected, const std::string& what)
{
    // A length mismatch ends only this helper, before the loop could index past the shorter list;
    // the test that called it runs on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " input " << i;
}

// These are the program's own controllers, not fresh ones, so a field written on a manoeuvre in
// one test is still there in the next. That is why Draw_Exec is put back to false after use.
GenericMoveControl& light() { return g_generic_heli_move_ControlLight; }
GenericMoveControl& heavy() { return g_generic_heli_move_ControlHeavy; }

// A level helicopter at (0, 100, 0), nose along +z, at rest.
struct Flight : HeliWorld {
    // The HeliWorld base has already added bot 0 and its helicopter when this body runs, so both
    // can be used here. Marking the inputs with 9 comes last; an input that a step leaves alone
    // still reads 9 afterwards.
    Flight()
    {
        heli().ai.position = Vec3(0.0f, 100.0f, 0.0f);
        heli().heading(Vec3(0, 0, 1));
        markDrive();
    }
    // Nose raised so that the forward axis's y is fy (unit axis).
    void nose(float fy) { heli().frame(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0.0f, fy, std::sqrt(1.0f - fy * fy))); }
    Move* current(GenericMoveControl& control = light()) { return control.currentMove(&bot()); }
};

TEST(HeliManoeuvre, UpClimbsWithFullThrottleAndHoldsTheNose)
{
    struct Case {
        float fy;
        Vec3 rotation;
        GenericMoveControl* control;
        float pitch;
    };
    // Light's Rot_Speed_Limit is 0.2, so a pitch rate of 0.3 either way is answered with full
    // input against it. Heavy's 0.5 lets the same rate through to the nose rule, 5 x 0.15 = 0.75.
    // The clamp shows at 0.5, where 5 x 0.5 = 2.5 becomes 1.
    const Case cases[] = {
        {0.15f, Vec3(), &light(), 0.75f},           // factor 5 above 0.1
        {0.1f, Vec3(), &light(), 0.1f},             // not at 0.1
        {-0.3f, Vec3(), &light(), -0.3f},
        {0.5f, Vec3(), &light(), 1.0f},             // clamped
        {0.0f, Vec3(0.3f, 0, 0), &light(), -1.0f},  // pitching up past the limit: damp
        {0.0f, Vec3(-0.3f, 0, 0), &light(), 1.0f},
        {0.15f, Vec3(0.3f, 0, 0), &heavy(), 0.75f}, // within the heavy limit 0.5
    };
    for (const Case& c : cases) {
        Flight f;
        f.nose(c.fy);
        f.heli().view->rotation = c.rotation;
        // The step is run directly, without the controller choosing it, so moveOf has to set the
        // bot first. The target 40 above plays no part in the expected inputs, which follow from
        // the attitude and the rotation.
        moveOf<HeliMove_Up>(*c.control, HMUp, f.bot()).execute(Vec3(0, 140, 0), false);
        expectDrive(f.drive(), Drive{1.0f, 0.0f, 0.0f, c.pitch}, std::to_string(c.fy));
    }
    Flight banked;
    // Side and up are turned together about the forward axis, so the frame stays orthonormal and
    // the nose level. Only the side axis's y of 0.6 is left to cause a roll input.
    banked.heli().frame(Vec3(0.8f, 0.6f, 0.0f), Vec3(-0.6f, 0.8f, 0.0f), Vec3(0, 0, 1));
    moveOf<HeliMove_Up>(light(), HMUp, banked.bot()).execute(Vec3(0, 140, 0), false);
    EXPECT_FLOAT_EQ(banked.drive()[2], 1.0f); // roll clamp(2 x 0.6)
}

TEST(HeliManoeuvre, UpQualifiesForATargetAlmostStraightAboveUnlessOverTheTarget)
{
    Flight f;
    auto& up = moveOf<HeliMove_Up>(light(), HMUp, f.bot());
    EXPECT_TRUE(up.evaluateEntry(Vec3(0, 140, 0)));
    EXPECT_EQ(up.score, 6);
    // 40 up and 20 ahead gives 40 / sqrt(2000) = 0.894, short of the ClimbDotLimit of 0.95. The
    // failed test must also overwrite the score of 6 left by the call before.
    EXPECT_FALSE(up.evaluateEntry(Vec3(0, 140, 20))); // u.y about 0.89
    EXPECT_EQ(up.score, 0);
    // The flag is written straight into the bot's analyser, with no update in between. The target
    // that has just scored 6 is refused on this flag alone.
    g_heli_Analysis.targetAnalyser(&f.bot())->overTarget = true;
    EXPECT_FALSE(up.evaluateEntry(Vec3(0, 140, 0)));
    EXPECT_EQ(up.score, 0);
}

TEST(HeliManoeuvre, DownThrottleEasesOverTheLastFourUnits)
{
    struct Case {
        float height, throttle;
    };
    // Up to 4 units the throttle is -0.1 x height, so 4 gives -0.4 and 1 gives -0.1. Just above 4
    // it is the full -1: the input jumps at the limit instead of running into it smoothly.
    for (const Case& c : {Case{10.0f, -1.0f}, Case{4.01f, -1.0f}, Case{4.0f, -0.4f}, Case{1.0f, -0.1f},
                          Case{0.0f, 0.0f}}) {
        Flight f;
        // Raised ground tells height above ground from world altitude. With the ground at 0 both
        // would be the same number, and a step using the wrong one would still pass.
        f.setGround(50.0f);
        f.heli().ai.position = Vec3(0.0f, 50.0f + c.height, 0.0f);
        moveOf<HeliMove_Down>(light(), HMDown, f.bot()).execute(Vec3(0, 0, 0), false);
        EXPECT_EQ(f.drive(), (Drive{c.throttle, 0.0f, 0.0f, 0.0f})) << c.height;
    }
}

TEST(HeliManoeuvre, DownQualifiesOverTheTargetOrAtOnceOnAForcedDescent)
{
    struct Case {
        const char* what;
        bool forced, reached, over;
        Vec3 target;
        float fy;
        bool qualifies;
    };
    // The light limits decide the rows. Straight down is 100 / 100.5 = 0.995 against Dotlimit
    // 0.75. The shallow targets reach only 0.20 and 0.45, so they need CloseEnoughToLand: 20 away
    // lies within 30, 100 does not. A nose at 0.45 exceeds Pitch_Limit 0.4, yet the forced row
    // passes with 0.9 and both other flags false.
    const Case cases[] = {
        {"forced, pitched, target ahead", true, false, false, Vec3(0, 100, 500), 0.9f, true},
        {"altitude not reached", false, false, true, Vec3(0, 0, 0), 0.0f, false},
        {"not over the target", false, true, false, Vec3(0, 0, 0), 0.0f, false},
        {"straight down", false, true, true, Vec3(0, 0, 10), 0.0f, true},
        {"shallow and far", false, true, true, Vec3(0, 80, 100), 0.0f, false},
        {"shallow but close", false, true, true, Vec3(0, 90, 20), 0.0f, true},
        {"nose too high", false, true, true, Vec3(0, 0, 10), 0.45f, false},
    };
    for (const Case& c : cases) {
        Flight f;
        f.nose(c.fy);
        TargetAnalyser* analyser = g_heli_Analysis.targetAnalyser(&f.bot());
        analyser->forcedDescent = c.forced;
        analyser->altitudeReached = c.reached;
        analyser->overTarget = c.over;
        auto& down = moveOf<HeliMove_Down>(light(), HMDown, f.bot());
        EXPECT_EQ(down.evaluateEntry(c.target), c.qualifies) << c.what;
        EXPECT_EQ(down.score, c.qualifies ? 6 : 0) << c.what;
    }
}

TEST(HeliManoeuvre, DownDriftingTooFastHandsOverToStabilizeWhichHoldsUntilTheRotationSettles)
{
    struct Case {
        GenericMoveControl* control;
        float drift;
        bool stabilizes;
    };
    // SpeedLimit is 10 for light and 20 for heavy, so a drift of 15 separates the two sets, and a
    // drift of exactly 10 is still allowed.
    for (const Case& c : {Case{&light(), 10.0f, false}, Case{&light(), 15.0f, true}, Case{&heavy(), 15.0f, false},
                          Case{&heavy(), 25.0f, true}}) {
        Flight f;
        // 0.6 and 0.8 make the horizontal speed equal to the drift. The sink rate of 3 must not
        // count: with it a drift of 10 would become sqrt(109) = 10.4 and exceed the light limit.
        f.heli().view->velocity = Vec3(c.drift * 0.6f, -3.0f, c.drift * 0.8f);
        f.heli().view->rotation = Vec3(0.0f, 0.5f, 0.0f); // yawing faster than 0.4
        moveOf<HeliMove_Down>(*c.control, HMDown, f.bot()).execute(Vec3(0, 0, 0), false);
        Move* stabilize = c.control->findMove(HMStabilize);
        EXPECT_EQ(f.current(*c.control) == stabilize, c.stabilizes) << c.drift;
        // The hand-over acts within the same step. The four inputs then read 0, neither the 9 they
        // were marked with nor Down's throttle of -1.
        EXPECT_EQ(f.drive(), (c.stabilizes ? Drive{0, 0, 0, 0} : Drive{-1, 0, 0, 0})) << c.drift;
        if (!c.stabilizes)
            continue;
        // Kept while it yaws; left once all three rates are within limits.
        c.control->update(&f.bot(), Vec3(0, 0, 0));
        // A whole controller update has run with the target straight below, and Stabilize is still
        // current because the yaw rate of 0.5 exceeds its limit of 0.4.
        EXPECT_EQ(f.current(*c.control), stabilize);
        // Pitch, yaw and roll rates stand exactly on their limits, which still lets the manoeuvre
        // end. Below, 0.81 in pitch alone is enough to keep it running.
        f.heli().view->rotation = Vec3(0.8f, 0.4f, 0.9f);
        EXPECT_TRUE(stabilize->evaluateExit(Vec3()));
        f.heli().view->rotation = Vec3(0.81f, 0.0f, 0.0f);
        EXPECT_FALSE(stabilize->evaluateExit(Vec3()));
    }
}

TEST(HeliManoeuvre, StopTurnsTowardsTheTargetSideAndEndsAtStopSpeed)
{
    Flight f;
    auto& stop = moveOf<HeliMove_Stop>(light(), HMStop, f.bot());
    // The target lies 50 along the side axis and 10 ahead, so the turn is the full +1; the
    // mirrored target gives -1. A positive pitch input lowers the nose: level at 0 with -0.3
    // wanted gives 0 - (-0.3) = 0.3.
    stop.execute(Vec3(50, 100, 10), false);
    // Not accelerating towards the target: nose held at forLimit -0.3.
    EXPECT_EQ(f.drive(), (Drive{0.0f, 1.0f, 0.0f, 0.3f}));
    stop.execute(Vec3(-50, 100, 10), false);
    EXPECT_FLOAT_EQ(f.drive()[1], -1.0f);

    // The analyser still holds the rest velocity, so 5 along +z counts as acceleration towards a
    // target ahead. The wanted nose changes to forLimitInv 0.3, and the input becomes 0 - 0.3 =
    // -0.3.
    f.heli().view->velocity = Vec3(0, 0, 5); // accelerating towards it since rest
    stop.execute(Vec3(0, 100, 100), false);
    EXPECT_FLOAT_EQ(f.drive()[3], -0.3f);
    EXPECT_FALSE(stop.evaluateExit(Vec3()));
    // StopSpeed is 4 and the limit itself ends the manoeuvre: 5 keeps it running, 4 releases it.
    f.heli().view->velocity = Vec3(0, 0, 4);
    EXPECT_TRUE(stop.evaluateExit(Vec3()));
}

TEST(HeliManoeuvre, DefaultClimbsBelowTheMinimumAltitudeElseFliesOnAhead)
{
    Flight f;
    // An altitude of 20 is below the template's minimum of 30, so the climb wins although the
    // target lies far ahead.
    f.heli().ai.position = Vec3(0, 20, 0);
    // Default is not in the map, so moveOf cannot find it; the bot has to be set by hand before
    // the step runs.
    auto& fallback = dynamic_cast<Generic_Move&>(*light().getDefaultMove());
    fallback.bot = &f.bot();
    fallback.execute(Vec3(0, 30, 500), false);
    EXPECT_EQ(f.current(), light().findMove(HMUp));
    EXPECT_FLOAT_EQ(f.drive()[0], 1.0f);

    LineRecorder lines;
    auto& forward = moveOf<HeliMove_Forward>(light(), HMForward, f.bot());
    // The point Default hands to Forward is not visible from outside. Forward's debug line ends
    // there, so drawing it lets the test read the point: 40 x (0.6, 0.8) gives 24 and 32 at the
    // helicopter's own altitude, not the target's.
    forward.Draw_Exec = true;
    f.heli().ai.position = Vec3(0, 100, 0);
    f.heli().heading(Vec3(0.6f, 0.0f, 0.8f));
    fallback.execute(Vec3(0, 30, 500), false);
    forward.Draw_Exec = false;
    EXPECT_EQ(f.current(), &forward);
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.lines[0].to, Vec3(24.0f, 100.0f, 32.0f)); // 40 ahead
    EXPECT_EQ(lines.lines[0].colour, 0xffffu);
}

// Forward at 100 above flat ground, nose along +z; target 300 ahead unless
// the case says otherwise.
struct ForwardCase {
    const char* what;
    float fy;
    Vec3 velocity;
    float distance;
    Drive drive;
};

TEST(HeliManoeuvre, ForwardCruisesThenBrakesByItsBrakingDistances)
{
    // Light: Min_speed 12, so Dmax = 30 and Dmin = 36 up to speed 12.
    const ForwardCase cases[] = {
        {"cruise: nose held at ForwardLimitMax", -0.1f, Vec3(0, 0, 12), 300.0f, {1, 0, 0, 0.2f}},
        {"cruise on the target elevation", -0.2f, Vec3(0, 0, 12), 300.0f, {1, 0, 0, 0}},
        {"cruise, opposite signs", 0.1f, Vec3(0, 0, 12), 300.0f, {1, 0, 0, 1}},
        {"slow cruise: -0.2 + 0.25 x -0.1", -0.1f, Vec3(0, 0, 5), 300.0f, {1, 0, 0, 0.25f}},
        {"climbing fast: ForwardLimitInv", 0.02f, Vec3(0, 12, 12), 300.0f, {1, 0, 0, -0.06f}},
        {"between Dmax and Dmin: cruise nose, no throttle", -0.1f, Vec3(0, 0, 12), 33.0f, {0, 0, 0, 0.2f}},
        {"between Dmax and Dmin, slow", -0.1f, Vec3(0, 0, 5), 33.0f, {0.5f, 0, 0, 0.2f}},
        {"within Dmax: ForwardLimitMin", -0.1f, Vec3(0, 0, 12), 20.0f, {0, 0, 0, 0}},
        {"braking hard: opposite signs give -1", -0.1f, Vec3(0, 0, 13), 20.0f, {0, 0, 0, -1}},
    };
    for (const ForwardCase& c : cases) {
        Flight f;
        f.heli().ai.position = Vec3(0, 50, 0); // below the ceiling 70
        f.nose(c.fy);
        MotionAnalyser* motion = g_heli_Analysis.motionAnalyser(&f.bot());
        // Previous and current velocity are equal in the other rows, so no acceleration enters
        // them. Only the row at 13 sees a change, from 12, which exceeds Accel_Limit 0.6 within
        // the braking distance.
        motion->previousVelocity = c.velocity == Vec3(0, 0, 13) ? Vec3(0, 0, 12) : c.velocity;
        f.heli().view->velocity = c.velocity;
        moveOf<HeliMove_Forward>(light(), HMForward, f.bot()).execute(Vec3(0, 50, c.distance), false);
        expectDrive(f.drive(), c.drive, c.what);
    }
}

TEST(HeliManoeuvre, ForwardWatchesTheTerrainAheadAndTheCeiling)
{
    // Flying along +z at 10 with the nose level: the predicted points lie
    // 10, 30 and 40 ahead (speed x scale x |F + v| along z).
    struct Case {
        const char* what;
        float height; // of the helicopter above the flat ground
        float from, to, bump; // ground this high for z in [from, to)
        float fy;
        Drive drive;
        bool climbs;
    };
    // Below the minimum altitude the nose is driven towards ForwardLimitInv 0.05 with full input
    // from either side: 0.02 gives -1, 0.06 gives +1. The ceiling row is 90 against a max_height
    // of 70 and loses its throttle.
    const Case cases[] = {
        {"a hill at the second point, first high enough: level", 50, 28, 33, 20, 0.1f, {1, 0, 0, 0}, false},
        {"a rise right ahead: Up takes over", 50, 8, 13, 30, 0.0f, {}, true},
        {"low ahead, nose up: scaled by the shortfall", 50, 8, 45, 25, 0.1f, {1, 0, 0, -0.3f}, false},
        {"below the minimum altitude, nose down", 20, 0, 0, 0, -0.1f, {1, 0, 0, -1}, false},
        {"below the minimum altitude, nose up a little", 20, 0, 0, 0, 0.02f, {1, 0, 0, -1}, false},
        {"below the minimum altitude, nose above ForwardLimitInv", 20, 0, 0, 0, 0.06f, {1, 0, 0, 1}, false},
        {"above the ceiling with the nose in the band", 90, 0, 0, 0, -0.1f, {0, 0, 0, 0.3f}, false},
    };
    for (const Case& c : cases) {
        Flight f;
        f.heli().ai.position = Vec3(0.0f, c.height, 0.0f);
        f.nose(c.fy);
        f.heli().view->velocity = Vec3(0, 0, 10);
        g_heli_Analysis.motionAnalyser(&f.bot())->previousVelocity = Vec3(0, 0, 10);
        const float from = c.from, to = c.to, bump = c.bump;
        // The bounds are captured by value, so the function held by the terrain does not depend on
        // the case. Rows with from equal to to describe an empty range and leave the ground flat
        // at 0.
        f.terrain.heightAt = [from, to, bump](float, float z) { return z >= from && z < to ? bump : 0.0f; };
        moveOf<HeliMove_Forward>(light(), HMForward, f.bot()).execute(Vec3(0, c.height, 300), false);
        EXPECT_EQ(f.current() == light().findMove(HMUp), c.climbs) << c.what;
        // The row that climbs has an empty input list, which would fail the length check, so its
        // inputs are not compared.
        if (!c.climbs)
            expectDrive(f.drive(), c.drive, c.what);
    }
}

TEST(HeliManoeuvre, ForwardQualifiesAlongTheHeadingAndRaisesAZeroDivisorToOne)
{
    Flight f;
    auto& forward = moveOf<HeliMove_Forward>(light(), HMForward, f.bot());
    // Seen from above, 300 / 300.2 = 0.999 passes MaxLimit 0.95; the drop of 600 would spoil it if
    // it counted. The next target gives 300 / 323 = 0.93 and is refused.
    EXPECT_TRUE(forward.evaluateEntry(Vec3(10, -500, 300))); // only the horizontal direction counts
    EXPECT_EQ(forward.score, 4);
    EXPECT_FALSE(forward.evaluateEntry(Vec3(120, 100, 300)));
    EXPECT_EQ(forward.score, 0);

    // The step writes the 1 back into the field. This also returns the shared manoeuvre to its
    // built-in value for later tests.
    forward.Div_Factor = 0.0f;
    forward.execute(Vec3(0, 100, 300), false);
    EXPECT_EQ(forward.Div_Factor, 1.0f);
}

TEST(HeliManoeuvre, LeftAndRightTurnAgainstTheirYawRate)
{
    struct Case {
        float yawRate, left, right;
    };
    // A negative yaw rate is a turn to the left. Left gives full input from 0, half once it turns
    // its own way at 0.3, and full counter-input at 0.6, past RotSpeedLimit 0.5. Right mirrors
    // this.
    for (const Case& c : {Case{-0.6f, 1.0f, 1.0f}, Case{-0.3f, -0.5f, 1.0f}, Case{0.0f, -1.0f, 1.0f},
                          Case{0.3f, -1.0f, 0.5f}, Case{0.6f, -1.0f, -1.0f}}) {
        Flight f;
        f.heli().view->rotation = Vec3(0.0f, c.yawRate, 0.0f);
        moveOf<HeliMove_Left>(light(), HMLeft, f.bot()).execute(Vec3(-100, 100, 0), false);
        EXPECT_EQ(f.drive(), (Drive{0, c.left, 0, 0})) << c.yawRate;
        moveOf<HeliMove_Right>(light(), HMRight, f.bot()).execute(Vec3(100, 100, 0), false);
        EXPECT_EQ(f.drive(), (Drive{0, c.right, 0, 0})) << c.yawRate;
    }
    // Moving backwards with the nose above MaxLimit: full pitch; a steep bank
    // rolls with gain 10.
    Flight f;
    f.heli().frame(Vec3(0.99f, 0.05f, 0.0f), Vec3(0, 1, 0), Vec3(0.0f, 0.2f, 0.98f));
    f.heli().view->velocity = Vec3(0, 0, -3);
    moveOf<HeliMove_Left>(light(), HMLeft, f.bot()).execute(Vec3(-100, 100, 0), false);
    expectDrive(f.drive(), Drive{0, -1, 0.1f, 1}, "backwards");
    // The side axis's y of 0.3 exceeds RollLimit 0.25, so the roll is 10 x 0.3, clamped to 1;
    // above, 0.05 gave 2 x 0.05 = 0.1. The nose at -0.2 is now below MaxLimit -0.1, so the pitch
    // returns to 2 x -0.2.
    f.heli().frame(Vec3(0.95f, 0.3f, 0.0f), Vec3(0, 1, 0), Vec3(0.0f, -0.2f, 0.98f));
    moveOf<HeliMove_Left>(light(), HMLeft, f.bot()).execute(Vec3(-100, 100, 0), false);
    expectDrive(f.drive(), Drive{0, -1, 1, -0.4f}, "banked");
}

TEST(HeliManoeuvre, LeftAndRightQualifyOnTheirSideWhenLevelAndBothJustBehind)
{
    struct Case {
        const char* what;
        Vec3 target;
        float fy;
        bool left, right;
    };
    // Behind, 5 to the right is a side share of only 0.05 and both turns qualify; 30 to the right
    // is 0.29 and leaves only Right. The same 0.05 ahead qualifies neither. A nose at 0.5 exceeds
    // PitchLimit 0.45.
    const Case cases[] = {
        {"off to the left", Vec3(-100, 100, 50), 0.0f, true, false},
        {"off to the right", Vec3(100, 100, 50), 0.0f, false, true},
        {"ahead", Vec3(5, 100, 100), 0.0f, false, false},
        {"behind, slightly right", Vec3(5, 100, -100), 0.0f, true, true},
        {"behind, right", Vec3(30, 100, -100), 0.0f, false, true},
        {"left but nose too high", Vec3(-100, 100, 50), 0.5f, false, false},
    };
    for (const Case& c : cases) {
        Flight f;
        f.nose(c.fy);
        EXPECT_EQ(moveOf<HeliMove_Left>(light(), HMLeft, f.bot()).evaluateEntry(c.target), c.left) << c.what;
        EXPECT_EQ(moveOf<HeliMove_Right>(light(), HMRight, f.bot()).evaluateEntry(c.target), c.right) << c.what;
    }
    // Both qualify with 4: the lower moveId, Left, runs.
    Flight f;
    light().update(&f.bot(), Vec3(5, 100, -100));
    EXPECT_EQ(f.current(), light().findMove(HMLeft));
}

TEST(HeliManoeuvre, AimHoldsTheFiringPostureOrRepositions)
{
    struct Case {
        const char* what;
        Vec3 aim;
        float fy;
        Vec3 velocity;
        bool repositions;
        Drive drive;
    };
    // The up axis for a nose at -0.2 is (0, h2, 0.2), h2 being about 0.98. The pitch input is
    // minus the aim's share along it, with the aim not normalised: -(0.49 + 0.4) = -0.89. The turn
    // is the unit aim's share along the side axis minus 1, hence 0, -1 and -2.
    const float h2 = std::sqrt(1.0f - 0.04f);
    const Case cases[] = {
        {"along the side axis", Vec3(1, 0, 0), -0.2f, Vec3(), false, {0, 0, 0, 0}},
        {"against the side axis: turn -2, unclamped", Vec3(-1, 0, 0), -0.2f, Vec3(), false, {0, -2, 0, 0}},
        {"ahead and a little up", Vec3(0, 0.5f, 2), -0.2f, Vec3(), false, {0, -1, 0, -(0.5f * h2 + 2 * 0.2f)}},
        {"steeply down", Vec3(0, -0.7f, 0.7f), -0.2f, Vec3(), true, {}},
        {"moving backwards", Vec3(1, 0, 0), -0.2f, Vec3(0, 0, -1), true, {}},
        {"nose too low", Vec3(1, 0, 0), -0.5f, Vec3(), true, {}},
        {"nose too high", Vec3(1, 0, 0), 0.25f, Vec3(), true, {}},
    };
    for (const Case& c : cases) {
        Flight f;
        const float h = std::sqrt(1.0f - c.fy * c.fy);
        // Up tilted back with the nose, so the frame stays orthonormal.
        f.heli().frame(Vec3(1, 0, 0), Vec3(0.0f, h, -c.fy), Vec3(0.0f, c.fy, h));
        f.heli().view->velocity = c.velocity;
        auto& aim = moveOf<HeliMove_Aim>(light(), HMAim, f.bot());
        auto& forward = moveOf<HeliMove_Forward>(light(), HMForward, f.bot());
        LineRecorder lines;
        forward.Draw_Exec = true;
        aim.execute(c.aim, true);
        forward.Draw_Exec = false;
        if (!c.repositions) {
            EXPECT_EQ(f.current(), &aim) << c.what;
            expectDrive(f.drive(), c.drive, c.what);
            EXPECT_TRUE(lines.lines.empty()) << c.what;
        } else {
            EXPECT_EQ(f.current(), &forward) << c.what;
            ASSERT_EQ(lines.lines.size(), 1u) << c.what;
            // The forward axis is not stretched back to unit length after its y is dropped. A nose
            // at -0.5 has h = 0.866, so the point lies 34.6 ahead instead of 40.
            EXPECT_EQ(lines.lines[0].to, Vec3(0.0f, 100.0f, 40.0f * h)) << c.what; // 40 along the heading
        }
    }
    // This nose and aim held the posture in the first row; at altitude 20, below the minimum of
    // 30, the climb comes first.
    Flight low;
    low.heli().ai.position = Vec3(0, 20, 0);
    low.nose(-0.2f);
    moveOf<HeliMove_Aim>(light(), HMAim, low.bot()).execute(Vec3(1, 0, 0), true);
    EXPECT_EQ(low.current(), light().findMove(HMUp));
}

TEST(HeliManoeuvre, WithoutAVehicleRecordEntriesAreFalseAndStepsWriteNothing)
{
    Flight f;
    f.bot().setCurrentEquipment(kNoHandle);
    // The target 400 straight above would suit Up, so the refusals come from the missing record.
    // The inputs are compared once after the loop, where a write by one of the eight would still
    // show.
    for (auto& [id, move] : light().getMoveMap()) {
        dynamic_cast<Generic_Move&>(*move).bot = &f.bot();
        EXPECT_FALSE(move->evaluateEntry(Vec3(0, 500, 0))) << move->name;
        move->execute(Vec3(0, 500, 0), false);
    }
    EXPECT_EQ(f.drive(), (Drive{9, 9, 9, 9}));
    EXPECT_FALSE(light().findMove(HMStabilize)->evaluateExit(Vec3())); // stays until the vehicle is back
    EXPECT_FALSE(light().findMove(HMStop)->evaluateExit(Vec3()));
}

TEST(HeliManoeuvre, BackwardAndAvoidCollisionOutsideTheSets)
{
    Flight f;
    HeliMove_Backward backward;
    backward.MaxLimit = -0.5f;
    backward.MedLimit = 0.0f;
    backward.MinLimit = 0.5f;
    backward.bot = &f.bot();
    struct Case {
        Vec3 target;
        int score;
    };
    // The forward share of the target direction picks the score: -1 is below MaxLimit -0.5 and
    // gives 3, -0.29 is below 0 and gives 2, 0.29 is below 0.5 and gives 1, and straight ahead
    // gives 0.
    for (const Case& c : {Case{Vec3(0, 100, -100), 3}, Case{Vec3(100, 100, -30), 2}, Case{Vec3(100, 100, 30), 1},
                          Case{Vec3(0, 100, 100), 0}}) {
        EXPECT_EQ(backward.evaluateEntry(c.target), c.score != 0) << c.score;
        EXPECT_EQ(backward.score, c.score);
    }
    backward.execute(Vec3(-50, 100, 0), false);
    EXPECT_EQ(f.drive(), (Drive{0, -1, 0, 9})); // pitch not written

    HeliMove_AvoidCollision avoid;
    avoid.Sensor_Length = 20.0f;
    avoid.bot = &f.bot();
    f.heli().view->velocity = Vec3(0, 0, 10);
    // The sensor reaches 20 along the velocity, past the edge at 15, so the ground found there is
    // 80, only 20 below the helicopter.
    f.terrain.heightAt = [](float, float z) { return z > 15.0f ? 80.0f : 0.0f; };
    EXPECT_TRUE(avoid.evaluateEntry(Vec3()));
    EXPECT_EQ(avoid.score, 5);
    EXPECT_EQ(avoid.groundPoint, Vec3(0, 80, 20));
    avoid.execute(Vec3(), false); // no controller: its own climb
    EXPECT_EQ(f.drive(), (Drive{1, 0, -1, -1}));
    f.terrain.heightAt = nullptr;
    EXPECT_FALSE(avoid.evaluateEntry(Vec3()));
}

} // namespace
} // namespace helitest
