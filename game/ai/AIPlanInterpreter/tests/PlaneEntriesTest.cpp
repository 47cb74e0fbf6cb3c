// The plane entries on a real bot in a plane record: how the moves end and
// that they still fly, the speed matching behind an air unit, the aim's
// throttle and ballistics by target kind and what it cannot aim with, the
// track guidance's state and its inputs, the roll's target angle at the
// seam, and the reset.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/tests/ArmedFixture.h"
#include "game/ai/AIPlanInterpreter/ControlFunctions.h"
#include "game/ai/AIPlanInterpreter/plane/PlaneControl.h"
#include "game/ai/AIPlanInterpreter/plane/PlaneEntries.h"
#include "game/ai/AIPlanInterpreter/tests/PlaneWorld.h"

namespace planetest {
namespace {

// Roll results are compared with it exactly, so it has to round like the turn the roll entry adds
// or takes away.
constexpr float kTwoPi = 6.2831855f;

// The cast gives both branches one type, since pointers to two sibling classes don't convert to
// each other. The new condition goes straight into an action's constructor, and the tests never
// delete it.
BAPCondition* condition(bool holds) { return holds ? static_cast<BAPCondition*>(new BAPConTrue()) : new BAPConFalse(); }

struct Step {
    bool success, finished;
};

// Each case builds its own, so inputs, axes and action state can't leak from one case into the
// next.
struct Entries : PlaneWorld {
    // The by-value success doubles as the entry's in/out argument. It starts false by default, so
    // a true result was set by the entry. The return value of execute must be true even for a
    // statement that ends without success.
    Step run(BAPEntry& entry, BotScript& statement, bool success = false)
    {
        bool finished = false;
        EXPECT_TRUE(entry.execute(&statement, &bot(), success, finished));
        return {success, finished};
    }
    // Works only after markDrive(), which leaves 9 in the four drive inputs. A single changed
    // value counts as flying; without the mark the answer would be true before any entry ran.
    bool flew() { return drive() != std::vector<float>{9, 9, 9, 9}; }
};

// A break condition that holds finishes the move with success, yet that last step still writes the
// controls. A missing vehicle or object finishes it without success and leaves the inputs alone.
TEST(PlaneEntries, MovesFlyAlsoWhenTheirBreakConditionEndsThem)
{
    enum Kind { To, ToObject };
    struct Case {
        const char* what;
        Kind kind;
        bool breaks, vehicle, target;
        Step expected;
        bool flies;
    };
    const Case cases[] = {
        {"to a point", To, false, true, true, {true, false}, true},
        {"to a point, broken off", To, true, true, true, {true, true}, true},
        {"to a point without a vehicle", To, false, false, true, {false, true}, false},
        {"after an object", ToObject, false, true, true, {true, false}, true},
        {"after an object, broken off", ToObject, true, true, true, {true, true}, true},
        {"after an object that is gone", ToObject, false, true, false, {false, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entries w;
        Helicopter object(w.world.pool, 1u << ITUnit | 1u << ITGround);
        // The mark has to be set before the step, as flew() compares against it.
        w.markDrive();
        w.bot().event_airborn();
        EntryPlaneMoveTo to;
        EntryPlaneMoveToObject toObject;
        // Both actions are built in each case and only one is run, so each gets a condition object
        // of its own.
        BAPAMoveTo3d moveTo(&w.bot(), Vec3(0, 400, 800), Vec3(), 60.0f, 30.0f, condition(c.breaks), 0, 50.0f, 1);
        // An empty handle plays the object that is gone.
        BAPAMoveTo3dObject moveToObject(c.target ? object.handle : kNoHandle, 20.0f, 60.0f, 30.0f, 50.0f,
                                        condition(c.breaks), 0, 1);
        // Taken away only after the actions are built, so their constructors still see a bot with
        // a vehicle and just the step meets the lack of one.
        if (!c.vehicle)
            w.bot().setCurrentEquipment(kNoHandle);
        const Step s = c.kind == To ? w.run(to, moveTo) : w.run(toObject, moveToObject);
        EXPECT_EQ(s.success, c.expected.success);
        EXPECT_EQ(s.finished, c.expected.finished);
        EXPECT_EQ(w.flew(), c.flies);
        // Cases that don't fly still hold the mark 9 in the throttle, so checking it there would
        // fail.
        if (c.flies) {
            EXPECT_EQ(w.input().value(io::PIThrottle), 1.0f) << "full throttle behind a ground target";
        }
    }
}

// Behind an air unit flying 30 with the plane at 20, the previous speed
// 19.5 and the throttle at 0.4, in close formation (f = 0.5): within f the
// unscaled speed, up to 2f the speed times d2 / f, beyond that full
// throttle; a ground unit, full throttle.
TEST(PlaneEntries, BehindAnAirUnitTheThrottleMatchesSpeedWithinTwiceTheFollowDistance)
{
    // The scale d2 / f is no pure ratio, so f itself matters: at d = 0.75 it is 0.5625 / 0.5 =
    // 1.125, which turns the leader's 30 into a reference of 33.75. At d = f the formula would
    // give 0.5, but the speed is used unscaled there.
    const float f = 0.5f;
    struct Case {
        const char* what;
        float distance;
        bool air;
        bool leaderMobile;
        float reference; // 0: full throttle
    };
    // The fallback of 25 is the fourth argument of the move built below. It differs from the
    // leader's 30 so that the two sources can't be confused: 25 * 1.125 = 28.125.
    const Case cases[] = {
        {"at f", f, true, true, 30.0f},
        {"at 1.5 f", 1.5f * f, true, true, 30.0f * 2.25f * f},
        {"at 1.5 f, a leader without mobility: the fallback speed", 1.5f * f, true, false, 25.0f * 2.25f * f},
        {"at 2.5 f", 2.5f * f, true, true, 0.0f},
        {"a ground unit at f", f, false, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entries w;
        w.bot().event_airborn();
        w.plane().view->velocity = Vec3(0.0f, 0.0f, 20.0f);
        Helicopter leader(w.world.pool, c.air ? kPlane : 1u << ITUnit | 1u << ITGround);
        leader.ai.position = w.plane().ai.position + Vec3(0.0f, 0.0f, c.distance);
        leader.view->velocity = Vec3(0.0f, 0.0f, 30.0f);
        // Real and estimated position agree, so the distance is the same whichever of them is
        // read.
        leader.view->estimate = leader.ai.position;
        // The leader keeps its view velocity of 30, yet without this plug-in the move must not use
        // it.
        if (!c.leaderMobile)
            leader.record.removePlugIn(IPTMobile);
        BAPAMoveTo3dObject move(leader.handle, f, 60.0f, 25.0f, 50.0f, new BAPConFalse(), 0, 1);
        // The action carries the previous speed from step to step in this slot; setting it by hand
        // stands in for an earlier step.
        move.m_entryState[0] = 19.5f;
        // The regulator corrects the present throttle rather than computing a new one, so the
        // starting value is part of the expected result.
        w.input().setInput(io::PIThrottle, 0.4f);
        EntryPlaneMoveToObject entry;
        EXPECT_TRUE(w.run(entry, move).success);
        float expected = 1.0f;
        // The expected throttle comes from the regulator function itself, changed in place from
        // 0.4. The test therefore pins what is fed in (reference, speed, previous speed, limits of
        // -1 and 1) and not the regulator's arithmetic.
        if (c.reference != 0.0f) {
            expected = 0.4f;
            updateLinear(c.reference, 20.0f, 19.5f, expected, -1.0f, 1.0f, 1.0f);
        }
        EXPECT_FLOAT_EQ(w.input().value(io::PIThrottle), expected);
        // An air leader has the present speed stored even at 2.5 f, where the throttle is simply
        // full; a ground unit leaves the slot untouched.
        EXPECT_EQ(move.m_entryState[0], c.air ? 20.0f : 19.5f) << "the previous speed";
    }
}

// An armed plane whose active weapon sits at (0, 499, 0).
struct Armed : Entries {
    // The gun sits 1 below the plane's own position, so a shot's origin and the plane's can be
    // told apart. The speed of 8 is small and distinct, to show up when it is added to the muzzle
    // speed of 300.
    Armed()
    {
        armament = new plantest::ArmamentView(&plane().record);
        plane().record.addPlugIn(armament);
        weaponTemplate.m_exitVelocity = 300.0f;
        weaponTemplate.m_drag = 0.125f;
        gun = new HeliGun(&weaponTemplate);
        gun->m_transformation.setPosition(Vec3(0.0f, 499.0f, 0.0f));
        armament->weapons[0] = gun;
        plane().view->velocity = Vec3(0.0f, 0.0f, 8.0f);
        bot().event_airborn();
    }
    // The gun was built on weaponTemplate, a member. Destructor bodies run before members are
    // destroyed, so the gun is let go while its template still exists.
    ~Armed() { gun->release(); }
    plantest::ArmamentView* armament;
    WeaponTemplate weaponTemplate;
    HeliGun* gun;
};

// All targets stand at the same place and only their type bits and the weapon's indirect flag
// differ, so any change in the result comes from those.
TEST(PlaneEntries, AnAimHalvesTheThrottleAgainstGroundTargetsAndBombsFromAStandstill)
{
    struct Case {
        const char* what;
        std::uint32_t types;
        bool indirect;
        float throttle, exit;
    };
    // Against ground targets the plane's 8 is added to the muzzle speed, 300 + 8 = 308; against
    // the air target it stays 300. The indirect flag changes neither of the two checked values.
    const Case cases[] = {
        {"an air target", kPlane, false, 1.0f, 300.0f},
        {"a ground target", 1u << ITUnit | 1u << ITGround, false, 0.5f, 308.0f},
        {"a ground target, bombs", 1u << ITUnit | 1u << ITGround, true, 0.5f, 308.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Armed w;
        w.weaponTemplate.m_indirect = c.indirect;
        Helicopter target(w.world.pool, c.types);
        target.ai.position = Vec3(0.0f, 0.0f, 300.0f);
        EntryPlaneAimAt entry;
        BAPAAimAtObject3d aim(&w.bot(), target.handle, Vec3(), new BAPConFalse(), 0, 1, 50.0f, 0.0f);
        const Step s = w.run(entry, aim);
        EXPECT_TRUE(s.success);
        EXPECT_FALSE(s.finished);
        EXPECT_EQ(w.input().value(io::PIThrottle), c.throttle);
        // Read from the action's own aimer, where the step leaves the ballistics it used.
        EXPECT_EQ(aim.m_aimer.m_exitVelocity, c.exit) << "the speed goes on the muzzle speed for ground targets";
    }
}

// Having no firing solution doesn't end the aim as long as there is a vector to the target.
TEST(PlaneEntries, AnAimWithoutASolutionFliesAtTheTargetOrAlongTheFacing)
{
    struct Case {
        const char* what;
        Vec3 toTarget;
        Vec3 flown; // the direction the plane is flown along
    };
    // The first vector has length 500, so it normalizes to (0, -0.6, 0.8). The second is about
    // 0.71 long, below one unit, and the plane's facing replaces it.
    const Case cases[] = {
        {"far", Vec3(0.0f, -300.0f, 400.0f), Vec3(0.0f, -0.6f, 0.8f)},
        {"within a unit: the facing", Vec3(0.0f, -0.5f, 0.5f), Vec3(0.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Armed w;
        EntryPlaneAimAt entry;
        ScriptedAim aim;
        aim.solves = false;
        aim.toTarget = c.toTarget;
        EXPECT_TRUE(w.run(entry, aim).success);
        // Copied before the direct controller call below, which writes to the same inputs and
        // would otherwise be compared with itself.
        const std::vector<float> flown = w.drive();
        PlaneControl::aimAtDirection(&w.bot(), &w.plane().record, c.flown, 1.0f, 0.0f, &w.input());
        EXPECT_EQ(flown, w.drive());
    }
}

TEST(PlaneEntries, AnAimEndsWithoutWhatItAimsWith)
{
    enum Missing { Vehicle, Armament, ActiveWeapon, Mobility, ControlInfo, Target };
    // One thing is taken away per round from an otherwise complete setup, so each failure has a
    // single cause.
    for (const Missing missing : {Vehicle, Armament, ActiveWeapon, Mobility, ControlInfo, Target}) {
        Armed w;
        if (missing == Vehicle)
            w.bot().setCurrentEquipment(kNoHandle);
        if (missing == Armament)
            w.plane().record.removePlugIn(IPTArmament);
        // The weapon is still mounted; only the index of the active one says there is none.
        if (missing == ActiveWeapon)
            w.armament->active = -1;
        if (missing == Mobility)
            w.plane().record.removePlugIn(IPTMobile);
        if (missing == ControlInfo)
            w.plane().record.removePlugIn(IPTControlInfo);
        w.markDrive();
        EntryPlaneAimAt entry;
        ScriptedAim aim;
        // Both are false only in the Target round. With a vector left, the aim would go on flying
        // without a solution; in the other rounds the aim itself would work.
        aim.solves = aim.hasVector = missing != Target;
        const Step s = w.run(entry, aim);
        EXPECT_FALSE(s.success) << missing;
        EXPECT_TRUE(s.finished) << missing;
        EXPECT_FALSE(w.flew()) << missing;
    }
}

// The plane level at (0, 500, 0) along +z: its circle's centre is 80 to
// its right, at (80, 0).
TEST(PlaneEntries, TheTrackGuidanceFollowsTheCircleToTheTrackAndThenTheTrack)
{
    struct Case {
        const char* what;
        Vec3 point, heading;
        int stateBefore, stateAfter;
    };
    // The last two cases share their geometry and differ only in the state before. From 0 the
    // plane keeps turning, from 1 it stays on its way: the guidance doesn't fall back to turning.
    const Case cases[] = {
        {"on the track's circle", Vec3(0, 500, 0), Vec3(0, 0, 1), 0, 2},
        {"the track's circle straight across: onto it", Vec3(1000, 500, 0), Vec3(0, 0, 1), 0, 1},
        {"the track's circle ahead: turning", Vec3(0, 500, 1000), Vec3(0, 0, 1), 0, 0},
        {"once on the way, on the way", Vec3(0, 500, 1000), Vec3(0, 0, 1), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entries w;
        w.markDrive();
        // Replaces the mark in the throttle by a value below full, so the 1 checked later must
        // come from the step.
        w.input().setInput(io::PIThrottle, 0.2f);
        Vec3 point = c.point, heading = c.heading;
        BAPAMoveTo3dDirection move(point, 60.0f, 60.0f, heading, new BAPConFalse(), 0, 50.0f, 1);
        // The action's entry count holds the guidance state between steps: 0 turning, 1 on the way
        // to the track, 2 on the track.
        move.m_entryCount = c.stateBefore;
        EntryPlaneMoveToDirection entry;
        const Step s = w.run(entry, move);
        EXPECT_TRUE(s.success);
        EXPECT_FALSE(s.finished);
        EXPECT_EQ(move.m_entryCount, c.stateAfter);
        EXPECT_EQ(w.input().value(io::PIThrottle), 1.0f);
        // Row 0 is the forward axis in this matrix, unlike the vehicle transformation, where
        // forward is row 2.
        EXPECT_EQ(move.m_orientation.getRow(0), Vec3(0, 0, 1)) << "the forward axis kept";
    }
}

TEST(PlaneEntries, TheTrackGuidanceWritesFiniteInputsAlongTheXAxisAndAtTheOrigin)
{
    struct Case {
        const char* what;
        Vec3 at, forward;
    };
    const Case cases[] = {
        {"level along x: no elevation over a zero z", Vec3(0, 500, 0), Vec3(1, 0, 0)},
        {"turning at the world's origin", Vec3(0, 0, 0), Vec3(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entries w;
        w.plane().ai.position = c.at;
        w.plane().heading(c.forward);
        // Copies the new position into the transformation, which would otherwise still hold the
        // starting point at height 500.
        w.place();
        w.markDrive();
        // On the track's circle (state 2), or with the track across it.
        Vec3 point = c.forward.x != 0.0f ? c.at : Vec3(0, 500, 1000);
        Vec3 heading = c.forward;
        BAPAMoveTo3dDirection move(point, 60.0f, 60.0f, heading, new BAPConFalse(), 0, 50.0f, 1);
        EntryPlaneMoveToDirection entry;
        w.run(entry, move);
        for (float v : w.drive())
            EXPECT_TRUE(std::isfinite(v));
        // Both checks are needed: untouched marks of 9 are finite too, and a NaN also differs from
        // the mark.
        EXPECT_TRUE(w.flew());
    }
}

// Built from a distance and a height, the move stays pending until a step supplies the plane's
// place and heading. The point lies 300 ahead at height 120, not 120 above the plane's 500.
TEST(PlaneEntries, APointAheadIsMadeOnTheFirstStep)
{
    Entries w;
    auto* object = new vorn::mox2::world::SimpleObject(bottest::Vehicle::objectTemplate());
    object->setAbsoluteTransformation(w.plane().ai.transformation);
    w.plane().ai.world = object;
    BAPAMoveTo3dDirection ahead(300.0f, 60.0f, 60.0f, new BAPConFalse(), 0, 120.0f, 1);
    EntryPlaneMoveToDirection entry;
    EXPECT_TRUE(w.run(entry, ahead).success);
    EXPECT_FALSE(ahead.isPending());
    EXPECT_EQ(ahead.getPoint(), Vec3(0.0f, 120.0f, 300.0f));
    EXPECT_EQ(ahead.getHeading(), Vec3(0.0f, 0.0f, 1.0f));
    // Unhooked before the release, so the record isn't left pointing at an object that may be
    // gone.
    w.plane().ai.world = nullptr;
    object->release();
}

TEST(PlaneEntries, ARollAcrossTheSeamMovesItsTargetByTwoPi)
{
    for (const int direction : {1, 0}) {
        Entries w;
        BAPARoll3d roll(&w.bot(), direction, 3.0f, 60.0f, new BAPConFalse(), 0, 50.0f, 1);
        EntryPlaneRoll entry;
        // The first step starts from the axes at construction: no seam.
        EXPECT_TRUE(w.run(entry, roll).success);
        EXPECT_EQ(roll.m_rollAngle, 3.0f);
        EXPECT_EQ(roll.m_right, Vec3(1, 0, 0));
        EXPECT_EQ(roll.m_up, Vec3(0, 1, 0));
        // The right axis from a little below the start's horizon to a little
        // above it (positive), or back (the other sense).
        const float from = direction == 1 ? 0.05f : -0.05f;
        auto right = [](float dip) { return Vec3(std::cos(dip), -std::sin(dip), 0.0f); };
        // Overwrites the axis remembered by the first step, so the next step sees a crossing from
        // one side of the horizon to the other, 0.05 rad each way.
        roll.m_right = right(from);
        const Vec3 r = right(-from);
        // Up is forward cross right, which keeps the frame orthogonal: for r = (1, 0, 0) it gives
        // (0, 1, 0).
        w.plane().frame(r, Vec3(0, 0, 1).cross(r), Vec3(0, 0, 1));
        w.run(entry, roll);
        // From 3 the target goes to about -3.28 in the positive sense and to about 9.28 in the
        // other.
        EXPECT_EQ(roll.m_rollAngle, direction == 1 ? 3.0f - kTwoPi : 3.0f + kTwoPi) << direction;
        EXPECT_EQ(roll.m_right, r);
    }
}

TEST(PlaneEntries, AResetZeroesOneNamedInputOrTheChosenGroups)
{
    for (const bool single : {true, false}) {
        Entries w;
        w.input().setEnabled(io::PIFire, true);
        // Fire is no drive input, so it shows whether a reset reaches further than it was asked
        // to: naming yaw keeps it at 1, the chosen groups clear it.
        w.input().setInput(io::PIFire, 1.0f);
        w.markDrive();
        EntryPlaneResetControls entry;
        std::unique_ptr<BAPAResetControls> reset(single ? new BAPAResetControls(io::PIYaw, 1)
                                                        : new BAPAResetControls(true, false, true, 1));
        const Step s = w.run(entry, *reset);
        EXPECT_TRUE(s.success);
        EXPECT_TRUE(s.finished);
        // Throttle, turn, roll, pitch: standing still on the ground.
        EXPECT_EQ(w.drive(), single ? std::vector<float>({9, 0, 9, 9}) : std::vector<float>(4, 0.0f));
        EXPECT_EQ(w.input().value(io::PIFire), single ? 1.0f : 0.0f);
    }
}

} // namespace
} // namespace planetest
