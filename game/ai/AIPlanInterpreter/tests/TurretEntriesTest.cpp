// The turret entries on a real bot in a seat: the key form's angle errors
// and what its two regulators write, the mouse forms' errors and look
// inputs, the free fire position's weapon, the fire correction, and how
// every statement ends.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIPlanInterpreter/ControlFunctions.h"
#include "game/ai/AIPlanInterpreter/turret/TurretEntries.h"
#include "game/ai/AIPlanInterpreter/tests/TurretWorld.h"

namespace turrettest {
namespace {

// Besides the expected angles below, this is the value the tests find in m_aimErrorA or
// m_lookError when a statement ends or waits without steering.
constexpr float kPi = 3.1415927f;
constexpr float kDt = 1.0f / 30.0f;

// The two flags are read as a pair: success without finished means the entry goes on steering,
// both mean the break condition held, finished alone means it cannot go on, and neither means it
// waits for a direction.
struct Step {
    bool success, finished;
};

// The entry's return value is expected to be true even for statements that fail, so failure shows
// in the two flags alone. Both start false, so a true flag was set by the entry.
Step run(BAPEntry& entry, BotScript& statement, Bot* bot)
{
    bool success = false, finished = false;
    EXPECT_TRUE(entry.execute(&statement, bot, success, finished));
    return {success, finished};
}

struct Turret : Gunner {
    Turret() { world.timer.increase = kDt; }
    // The regulator's output from 0 for a first step's error.
    static float firstOutput(float error)
    {
        float out = 0.0f;
        // The second argument is the change of the error, here the whole error. The three gains of
        // 1 match the unit gains Seat sets, so a test that changes a gain must not compare with
        // this helper on that axis.
        updateAngle(error, error, out, 1.0f, 1.0f, 1.0f);
        return out;
    }
};

// Each direction is given in the weapon's own frame. Errors are negative to the right and above,
// and the pitch input must follow from the vertical error just as the yaw input does from the
// horizontal one.
TEST(KeyTurret, ErrorsByWhereTheTargetLies)
{
    const float r = std::sqrt(0.5f);
    struct Case {
        const char* where;
        Vec3 aim;
        float horizontal, vertical;
    };
    // Behind lies on the seam between pi and -pi, and this case pins the positive end. Behind and
    // right is -3*pi/4: a quarter turn to the right and half a quarter more.
    const Case cases[] = {
        {"ahead", Vec3(0, 0, 1), 0.0f, 0.0f},
        {"behind", Vec3(0, 0, -1), kPi, 0.0f},
        {"right", Vec3(1, 0, 0), -kPi / 2, 0.0f},
        {"left", Vec3(-1, 0, 0), kPi / 2, 0.0f},
        {"behind, right", Vec3(r, 0, -r), -3 * kPi / 4, 0.0f},
        {"above", Vec3(0, r, r), 0.0f, -kPi / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // A new world for each case starts the inputs at 0, which firstOutput assumes; a shared
        // one would carry the previous case's output into the next.
        Turret w;
        // The weapon turned half right: the errors are the weapon's own.
        w.seat.gun->m_transformation = sensetest::lookFrom(Vec3(5, 2, 5), 90.0f);
        // Turned by the same 90 degrees as the weapon, so the angle between them stays that of the
        // table. The ahead case becomes (1, 0, 0) in the world and must still give an error of 0.
        const Vec3 aim = sensetest::lookFrom(Vec3(), 90.0f).transformVector(c.aim);
        EntryKeyTurretAimAt entry;
        ScriptedAim statement;
        statement.solution = aim;
        const Step s = run(entry, statement, w.bot.get());
        EXPECT_TRUE(s.success);
        EXPECT_FALSE(s.finished);
        EXPECT_NEAR(statement.m_aimErrorA, c.horizontal, 1e-5f);
        EXPECT_NEAR(statement.m_aimErrorB, c.vertical, 1e-5f);
        // The first step's error change is the error itself.
        EXPECT_FLOAT_EQ(w.input().value(io::PIYaw), Turret::firstOutput(statement.m_aimErrorA));
        EXPECT_FLOAT_EQ(w.input().value(io::PIPitch), Turret::firstOutput(statement.m_aimErrorB));
    }
}

TEST(KeyTurret, TheRegulatorsIntegrateOnTheInputsWithTheErrorChange)
{
    Turret w;
    // The gain is small so that the first output stays below the limit; at the limit the second
    // step could not be seen to add anything.
    w.seat.control->m_rollSensitivity = 0.01f; // short of the stop
    EntryKeyTurretAimAt entry;
    ScriptedAim statement;
    statement.solution = Vec3(std::sin(0.3f), 0.0f, std::cos(0.3f)); // 0.3 to the right
    run(entry, statement, w.bot.get());
    const float first = w.input().value(io::PIYaw);
    // The same entry, statement and aim again: the error stays -0.3, so its change is 0 and only
    // the error itself still adds to the output.
    run(entry, statement, w.bot.get());
    // The output builds on the value already in the input, so the expected second value starts
    // from the first one and not from 0.
    float expected = first;
    updateAngle(-0.3f, 0.0f, expected, 0.01f, 1.0f, 1.0f); // the error did not change
    EXPECT_NEAR(w.input().value(io::PIYaw), expected, 1e-6f);
    EXPECT_NE(w.input().value(io::PIYaw), first);
}

TEST(KeyTurret, AnAxisWithoutItsInputIsNeitherReadNorWrittenTheOtherStillIs)
{
    enum Way { Disabled, NoNumber };
    for (const Way way : {Disabled, NoNumber}) {
        Turret w;
        // The value goes in while the input is still enabled, and it is not 0, so both a reset and
        // a regulator step would show.
        w.input().setInput(io::PIPitch, 0.7f);
        if (way == Disabled)
            w.input().setEnabled(io::PIPitch, false);
        else
            w.seat.control->m_aimVerticalControl = io::PINone;
        EntryKeyTurretAimAt entry;
        ScriptedAim statement;
        // The aim is off on both axes, so a pitch regulator that was not skipped would have an
        // error to act on.
        statement.solution = Vec3(0.5f, 0.3f, 0.8f);
        statement.solution.normalize();
        run(entry, statement, w.bot.get());
        // The stored value is read directly, so the check does not depend on what value() gives
        // for a disabled input.
        EXPECT_EQ(w.input().m_values[io::PIPitch], 0.7f) << way;
        EXPECT_FLOAT_EQ(w.input().value(io::PIYaw), Turret::firstOutput(statement.m_aimErrorA)) << way;
    }
}

// The seat's own motion view supplies the velocity if it has one, otherwise that of its primary
// object; with neither the velocity is zero.
TEST(TurretAim, AsksTheStatementWithTheWeaponsBallisticsAndTheSeatsVelocity)
{
    enum Source { OwnView, Primary, None };
    struct Case {
        Source source;
        Vec3 velocity;
    };
    const Case cases[] = {{OwnView, Vec3(5, 0, 0)}, {Primary, Vec3(0, 0, 7)}, {None, Vec3()}};
    for (const Case& c : cases) {
        Turret w;
        w.seat.gun->m_transformation.setPosition(Vec3(1, 2, 3));
        w.seat.weaponTemplate.m_indirect = true;
        // The hull moves at 7 in all three cases but is linked to the seat only in the Primary
        // case, so the None case also shows that an unrelated vehicle's speed is not picked up.
        bottest::Vehicle hull(w.world.pool, 1u << ITUnit, 0);
        auto* hullView = new plantest::MovingView(&hull.record);
        hullView->speed = Vec3(0, 0, 7);
        hull.record.addPlugIn(hullView);
        if (c.source == OwnView) {
            auto* own = new plantest::MovingView(&w.seat.record);
            own->speed = Vec3(5, 0, 0);
            w.seat.record.addPlugIn(own);
        }
        if (c.source == Primary) {
            w.seat.ai.primary = false;
            w.seat.ai.primaryObject = &hull.ai;
        }
        for (const bool mouse : {false, true}) {
            EntryKeyTurretAimAt key;
            EntryMouseTurretAimAt mouseEntry;
            ScriptedAim statement;
            // The cast gives both branches of the conditional the common type BAPEntry&; the two
            // entry classes do not convert to each other.
            run(mouse ? static_cast<BAPEntry&>(mouseEntry) : key, statement, w.bot.get());
            ASSERT_EQ(statement.calls.size(), 1u);
            const ScriptedAim::Call& call = statement.calls[0];
            EXPECT_EQ(call.weapon, Vec3(1, 2, 3));
            // The origin comes from TurretGun; the drag, exit velocity and gravity below are the
            // values Seat puts in its weapon template, all different from each other except
            // gravity and precision.
            EXPECT_EQ(call.origin, Vec3(0, 0, 1));
            EXPECT_EQ(call.velocity, c.velocity) << c.source << mouse;
            EXPECT_EQ(call.precision, 0.5f);
            EXPECT_EQ(call.drag, 0.25f);
            EXPECT_EQ(call.exit, 300.0f);
            EXPECT_EQ(call.gravity, 0.5f);
            EXPECT_TRUE(call.indirect);
        }
    }
}

TEST(TurretAim, WithoutASolutionTheEntriesAimStraightAtTheTarget)
{
    for (const bool mouse : {false, true}) {
        Turret w;
        w.seat.gun->m_transformation.setPosition(Vec3(1, 2, 3));
        // The camera takes the gun's place and axes, so to the right means the same for the mouse
        // form's view as for the weapon.
        w.camera.object->setAbsoluteTransformation(w.seat.gun->m_transformation);
        EntryKeyTurretAimAt key;
        EntryMouseTurretAimAt mouseEntry;
        ScriptedAim statement;
        statement.solves = false;
        // The length of 40 must not matter: the key form still has to report exactly a quarter
        // turn.
        statement.toTarget = Vec3(40, 0, 0); // to the right, not unit
        const Step s = run(mouse ? static_cast<BAPEntry&>(mouseEntry) : key, statement, w.bot.get());
        EXPECT_TRUE(s.success);
        EXPECT_FALSE(s.finished);
        EXPECT_EQ(statement.from, Vec3(1, 2, 3)) << "from the weapon";
        // Right of the weapon: a quarter turn for the key form, the mouse
        // form's compressed angle is positive to the right.
        if (mouse) {
            EXPECT_GT(statement.m_aimErrorA, 0.0f);
        } else {
            EXPECT_NEAR(statement.m_aimErrorA, -kPi / 2, 1e-5f);
        }
    }
}

// Whatever the reason for ending, the horizontal error is set to pi, the vertical one keeps its
// value and the inputs stay as they were. Only the break condition counts as success.
TEST(TurretAim, EndsOnItsBreakConditionAndOnWhatItCannotAimWith)
{
    enum What { Breaks, NoVehicle, NoArmament, NoActiveWeapon, NoControlInfo, NoTarget };
    struct Case {
        What what;
        Step expected;
    };
    const Case cases[] = {
        {Breaks, {true, true}},         {NoVehicle, {false, true}},     {NoArmament, {false, true}},
        {NoActiveWeapon, {false, true}}, {NoControlInfo, {false, true}}, {NoTarget, {false, true}},
    };
    for (const Case& c : cases) {
        for (const bool mouse : {false, true}) {
            Turret w;
            if (c.what == NoVehicle)
                w.bot->setCurrentEquipment(kNoHandle);
            if (c.what == NoArmament)
                w.seat.record.removePlugIn(IPTArmament);
            if (c.what == NoActiveWeapon)
                w.seat.armament->active = -1;
            if (c.what == NoControlInfo)
                w.seat.record.removePlugIn(IPTControlInfo);
            // Both horizontal inputs get a value that is not 0, since the key form steers with one
            // and the mouse form with the other; an entry that cleared its input on ending would
            // be caught.
            w.input().setInput(io::PIYaw, 0.25f);
            w.input().setInput(io::PIMouseLookX, 0.25f);
            EntryKeyTurretAimAt key;
            EntryMouseTurretAimAt mouseEntry;
            ScriptedAim statement(c.what == Breaks);
            // Both answers have to fail for this case. With the solution alone missing, the entry
            // would fall back to the straight vector and go on.
            statement.solves = c.what != NoTarget;
            statement.hasVector = c.what != NoTarget;
            statement.m_aimErrorB = 0.5f;
            const Step s = run(mouse ? static_cast<BAPEntry&>(mouseEntry) : key, statement, w.bot.get());
            EXPECT_EQ(s.success, c.expected.success) << c.what << mouse;
            EXPECT_EQ(s.finished, c.expected.finished) << c.what << mouse;
            EXPECT_EQ(statement.m_aimErrorA, kPi) << c.what << mouse;
            EXPECT_EQ(statement.m_aimErrorB, 0.5f) << "the vertical error is kept";
            EXPECT_EQ(w.input().value(io::PIYaw), 0.25f) << "nothing written";
            EXPECT_EQ(w.input().value(io::PIMouseLookX), 0.25f) << "nothing written";
        }
    }
}

TEST(MouseTurret, AFreeFirePositionAimsTheSoldiersWeaponWithTheSeatsViewAndInputs)
{
    Turret w;
    w.seat.record.m_types |= 1u << ITFreeFirePos;
    // The soldier in the seat, his gun at (0, 3, 0).
    Seat soldier(w.world.pool);
    // The two guns stand at different places, so the weapon position noted by the statement tells
    // which of them was used.
    soldier.gun->m_transformation.setPosition(Vec3(0, 3, 0));
    w.seat.gun->m_transformation.setPosition(Vec3(9, 9, 9));
    bottest::Vehicle body(w.world.pool, 1u << ITSoldier, 0);
    // This links the player's soldier to the second seat: from the soldier vehicle through its AI
    // object to the armament that holds his gun.
    body.object->m_aiObject = &soldier.ai;
    w.world.player.setSoldierVehicle(body.object);
    // The soldier's own look inputs must stay untouched: a look input the
    // seat does not read.
    soldier.control->m_lookHorizontalControl = io::PIRoll;

    EntryMouseTurretAimAt entry;
    ScriptedAim statement;
    statement.solution = Vec3(1, 0, 0);
    const Step s = run(entry, statement, w.bot.get());
    EXPECT_TRUE(s.success);
    ASSERT_EQ(statement.calls.size(), 1u);
    EXPECT_EQ(statement.calls[0].weapon, Vec3(0, 3, 0)) << "the soldier's weapon";
    EXPECT_GT(w.input().value(io::PIMouseLookX), 0.0f) << "the seat's look input";
    EXPECT_EQ(w.input().value(io::PIRoll), 0.0f);

    // Without the soldier there is nothing to aim with.
    w.world.player.setSoldierVehicle(nullptr);
    EXPECT_EQ(run(entry, statement, w.bot.get()).finished, true);
    EXPECT_EQ(statement.m_aimErrorA, kPi);
    // The pointer leads to the local soldier's AI object, so it is cleared before body and soldier
    // are destroyed.
    body.object->m_aiObject = nullptr;
}

// Only while newShot is set does the entry store the aim vector and the statement's predicted
// position, (1, 2, 3) by default. Otherwise the correction data stays at zero, though the aiming
// itself goes on the same.
TEST(MouseTurret, TheFollowedShotGetsTheAimAndThePrediction)
{
    for (const bool following : {false, true}) {
        Turret w;
        FireCorrectionData& data = w.bot->getFireCorrectionData();
        data.newShot = following;
        EntryMouseTurretAimAt entry;
        ScriptedAim statement;
        // Already of unit length (0.36 + 0.64 = 1), so the stored vector can be compared exactly.
        statement.solution = Vec3(0, 0.6f, 0.8f);
        run(entry, statement, w.bot.get());
        EXPECT_EQ(data.aimVector, following ? Vec3(0, 0.6f, 0.8f) : Vec3()) << following;
        EXPECT_EQ(data.aimTarget, following ? Vec3(1, 2, 3) : Vec3()) << following;
        // Up in front: the vertical error is negative (up), none across.
        EXPECT_LT(statement.m_aimErrorB, 0.0f);
        EXPECT_EQ(statement.m_aimErrorA, 0.0f);
        EXPECT_LT(w.input().value(io::PIMouseLookY), 0.0f);
    }
}

// Looks along a direction the test sets, valid or not.
class ScriptedLook : public BAPALook {
public:
    explicit ScriptedLook(float lookValue, bool breaks = false)
        : BAPALook(lookValue, breaks ? static_cast<BAPCondition*>(new BAPConTrue()) : new BAPConFalse(), 0, 1)
    {
    }
    // The direction is filled in even when it is marked invalid, so the entry has to go by the
    // flag and not by the vector.
    Vec3 getLookDirection(bool& isValid) override
    {
        isValid = valid;
        return direction;
    }
    Vec3 direction{0, 0, 1};
    bool valid = true;
};

TEST(MouseLook, TurnsTheViewOutsideItsLookValueAndNotesTheViewsAxis)
{
    Turret w;
    // The view is turned 30 degrees to the right, so a target straight ahead in the world lies to
    // its left and the error and look input must be negative.
    w.camera.object->setAbsoluteTransformation(sensetest::lookFrom(Vec3(), 30.0f));
    EntryMouseTurretLookAt entry;
    ScriptedLook look(0.1f);
    look.direction = Vec3(0, 0, 50); // 30 degrees to the left of the view, not unit
    const Step s = run(entry, look, w.bot.get());
    EXPECT_TRUE(s.success);
    EXPECT_FALSE(s.finished);
    EXPECT_LT(look.m_lookError, 0.0f);
    EXPECT_LT(w.input().value(io::PIMouseLookX), 0.0f);
    // 0.5 is the sine of 30 degrees, the x of the view's own axis; the wanted direction would have
    // given 0.
    EXPECT_NEAR(look.m_currentLookDirection.x, 0.5f, 1e-5f);

    // Within the look value: the inputs go to 0.
    look.direction = Vec3(std::sin(0.53f), 0.0f, std::cos(0.53f));
    run(entry, look, w.bot.get());
    EXPECT_EQ(w.input().value(io::PIMouseLookX), 0.0f);
    EXPECT_EQ(w.input().value(io::PIMouseLookY), 0.0f);
}

TEST(MouseLook, WaitsWithoutADirectionAndEndsOnItsBreakConditionOrWithoutItsSeat)
{
    enum What { NoDirection, Breaks, NoVehicle, NoControlInfo };
    struct Case {
        What what;
        Step expected;
    };
    // A missing direction is the one case that does not finish: the statement stays active and can
    // go on once a direction is there.
    const Case cases[] = {
        {NoDirection, {false, false}}, {Breaks, {true, true}}, {NoVehicle, {false, true}}, {NoControlInfo, {false, true}}};
    for (const Case& c : cases) {
        Turret w;
        if (c.what == NoVehicle)
            w.bot->setCurrentEquipment(kNoHandle);
        if (c.what == NoControlInfo)
            w.seat.record.removePlugIn(IPTControlInfo);
        w.input().setInput(io::PIMouseLookX, 0.25f);
        EntryMouseTurretLookAt entry;
        ScriptedLook look(0.0f, c.what == Breaks);
        look.valid = c.what != NoDirection;
        // Far to the side and with a look value of 0, so the input would change if the entry
        // steered in spite of the missing direction.
        look.direction = Vec3(1, 0, 0);
        const Step s = run(entry, look, w.bot.get());
        EXPECT_EQ(s.success, c.expected.success) << c.what;
        EXPECT_EQ(s.finished, c.expected.finished) << c.what;
        EXPECT_EQ(look.m_lookError, kPi) << c.what;
        EXPECT_EQ(w.input().value(io::PIMouseLookX), 0.25f) << c.what;
    }
}

} // namespace
} // namespace turrettest
