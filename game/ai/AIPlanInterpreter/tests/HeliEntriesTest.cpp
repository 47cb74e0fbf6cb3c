// The helicopter entries on a real bot over the built-in controllers: which
// controller flew the bot and to which point (the target analyser's
// navigation point keeps the target's x and z once the helicopter is at
// height), what the statements end with, the aim vector the Aim manoeuvre
// was handed (its execution line), and the released inputs.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/tests/ArmedFixture.h"
#include "game/ai/AIPlanInterpreter/heli/HeliControl.h"
#include "game/ai/AIPlanInterpreter/heli/HeliEntries.h"
#include "game/ai/AIPlanInterpreter/heli/HeliMoves.h"
#include "game/ai/AIPlanInterpreter/tests/HeliWorld.h"

namespace helitest {
namespace {

// Same order as kNames, which run() relies on to turn an index into a name; kNames has one more
// element, "none" at index 4.
GenericMoveControl* const kControllers[] = {&g_generic_heli_move_ControlLight, &g_generic_heli_move_ControlHeavy,
                                            &g_generic_heli_move_ControlAssault,
                                            &g_generic_heli_move_ControlHeavyAssault};
const char* const kNames[] = {"light", "heavy", "assault", "heavy assault", "none"};

// Makes a new condition for each call, so no two statements share one. The cast is needed because
// the two classes are different types and the conditional operator finds no common one by itself.
BAPCondition* condition(bool holds) { return holds ? static_cast<BAPCondition*>(new BAPConTrue()) : new BAPConFalse(); }

// What one step left behind: the two flags after the call, and the controller that holds an entry
// for the bot.
struct Result {
    bool success, finished;
    std::string flownBy;
};

// A level helicopter at (0, 100, 0), nose along +z, above flat ground.
struct HeliEntries : HeliWorld {
    HeliEntries()
    {
        heli().ai.position = Vec3(0.0f, 100.0f, 0.0f);
        heli().heading(Vec3(0, 0, 1));
        // The controllers and the analysis registry are globals that outlive a test, and a new bot
        // may be given the address of an earlier one. Clearing at both ends keeps old entries from
        // being taken for this bot's.
        forgetHeliBot(&bot());
    }
    ~HeliEntries() { forgetHeliBot(&bot()); }

    // One step; success goes in as given.
    Result run(BAPEntry& entry, BotScript& statement, bool success = true)
    {
        // Forgetting first makes the result readable: an entry found after the step can only come
        // from this step. It also means that no manoeuvre is kept from one run() to the next.
        forgetHeliBot(&bot());
        bool finished = false;
        // execute returns true in every case tested here, failures included; the outcome is in
        // success and finished, which it changes by reference.
        EXPECT_TRUE(entry.execute(&statement, &bot(), success, finished));
        std::string by = kNames[4];
        for (int i = 0; i < 4; ++i)
            if (kControllers[i]->hasCurrentEntry(&bot()))
                by = kNames[i];
        return {success, finished, by};
    }
    // x and z of the point the last step flew to.
    std::pair<float, float> flownTo()
    {
        // Only looks the analyser up. If there is none the pair is NaN, which equals nothing, so a
        // comparison with an expected point fails instead of matching by accident.
        TargetAnalyser* analyser = g_heli_Analysis.findTargetAnalyser(&bot());
        return analyser ? std::pair{analyser->m_navigationPoint.x, analyser->m_navigationPoint.z}
                        : std::pair{NAN, NAN};
    }
};

TEST(HeliEntries, MovesFlyToTheirPointAndEndAsTheirBreakConditionSays)
{
    enum Kind { To, ToObject, ToDirection };
    struct Case {
        const char* what;
        Kind kind;
        bool breaks;
        bool vehicle;
        bool target; // the object of a move to an object resolves
        bool successIn;
        Result expected;
    };
    // While a move is under way the success passed in is left alone. A break condition that holds
    // sets success and finishes; a missing vehicle or object clears success and finishes, and the
    // missing vehicle wins over the break. Where the entry sets success, successIn is the opposite
    // of the expected value, so a flag merely passed through would fail.
    const Case cases[] = {
        {"to a point", To, false, true, true, false, {false, false, "light"}},
        {"to a point, success passed in", To, false, true, true, true, {true, false, "light"}},
        {"to a point, broken off: still flies", To, true, true, true, false, {true, true, "light"}},
        {"to a point without a vehicle", To, false, false, true, true, {false, true, "none"}},
        {"to an object", ToObject, false, true, true, false, {false, false, "light"}},
        {"to an object, broken off: still flies", ToObject, true, true, true, false, {true, true, "light"}},
        {"to an object that is gone", ToObject, false, true, false, true, {false, true, "none"}},
        {"to an object without a vehicle", ToObject, false, false, true, true, {false, true, "none"}},
        {"in a direction", ToDirection, false, true, true, false, {false, false, "light"}},
        {"in a direction, broken off: does not fly", ToDirection, true, true, true, false, {true, true, "none"}},
        {"in a direction without a vehicle, broken off", ToDirection, true, false, true, true, {false, true, "none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeliEntries w;
        Helicopter object(w.world.pool);
        // The object's place is given only through its view's estimate; a move that flies to (30,
        // 40) has therefore read it from there.
        object.view->estimate = Vec3(30.0f, 0.0f, 40.0f);
        if (!c.vehicle)
            w.bot().setCurrentEquipment(kNoHandle);
        Vec3 point(-50.0f, 0.0f, 60.0f);
        Vec3 heading(0.0f, 0.0f, -1.0f); // away from the point: not used
        EntryHeliMoveTo to;
        EntryHeliMoveToObject toObject;
        EntryHeliMoveToDirection toDirection;
        // All three statements are built for every case, but only the one matching the kind is
        // run.
        BAPAMoveTo3d moveTo(&w.bot(), point, Vec3(), 80.0f, 20.0f, condition(c.breaks), 0, 100.0f, 1);
        BAPAMoveTo3dObject moveToObject(c.target ? object.handle : kNoHandle, 10.0f, 80.0f, 20.0f, 100.0f,
                                        condition(c.breaks), 0, 1);
        BAPAMoveTo3dDirection moveInDirection(point, 80.0f, 20.0f, heading, condition(c.breaks), 0, 100.0f, 1);
        const Result r = c.kind == To         ? w.run(to, moveTo, c.successIn)
                         : c.kind == ToObject ? w.run(toObject, moveToObject, c.successIn)
                                              : w.run(toDirection, moveInDirection, c.successIn);
        EXPECT_EQ(r.success, c.expected.success);
        EXPECT_EQ(r.finished, c.expected.finished);
        EXPECT_EQ(r.flownBy, c.expected.flownBy);
        // Without a flight there is no navigation point to compare. The height is left out of the
        // comparison, since only x and z are kept from the target.
        if (r.flownBy != "none") {
            EXPECT_EQ(w.flownTo(), c.kind == ToObject ? std::pair(30.0f, 40.0f) : std::pair(-50.0f, 60.0f));
        }
    }
}

TEST(HeliEntries, TheHelicoptersClassBitsChooseItsController)
{
    struct Case {
        std::uint32_t bits;
        const char* flownBy;
    };
    const Case cases[] = {
        {0, "light"},
        {1u << ITAirHeliLight | 1u << ITAirHeliHeavy, "light"},
        {1u << ITAirHeliHeavy, "heavy"},
        {1u << ITAirHeliAssault | 1u << ITAirHeliHeavyAssault, "assault"},
        {1u << ITAirHeliHeavyAssault, "heavy assault"},
    };
    for (const Case& c : cases) {
        HeliEntries w;
        // Replaces the type bits as a whole, so nothing but the helicopter bits and the case's
        // class bits can influence the choice.
        w.heli().record.m_types = kHeli | c.bits;
        EntryHeliMoveTo entry;
        BAPAMoveTo3d move(&w.bot(), Vec3(0, 0, 50), Vec3(), 80.0f, 20.0f, new BAPConFalse(), 0, 100.0f, 1);
        EXPECT_EQ(w.run(entry, move).flownBy, c.flownBy) << c.bits;
    }
}

TEST(HeliEntries, APointAheadIsMadeOnTheFirstStep)
{
    HeliEntries w;
    EntryHeliMoveToDirection entry;
    // Without a world object there is nothing to take the point from yet.
    BAPAMoveTo3dDirection ahead(50.0f, 80.0f, 20.0f, new BAPConFalse(), 0, 120.0f, 1);
    // A step that can't make the point yet does not fly and leaves the statement pending, so a
    // later step can try again.
    EXPECT_EQ(w.run(entry, ahead).flownBy, "none");
    EXPECT_TRUE(ahead.isPending());

    auto* object = new vorn::mox2::world::SimpleObject(bottest::Vehicle::objectTemplate());
    // Takes over the helicopter's orientation, nose along +z, and sets the position on top of it.
    // The point comes out 50 ahead of z = 0, that is at (0, 50).
    Mat4 t = w.heli().ai.transformation;
    t.setPosition(Vec3(0.0f, 100.0f, 0.0f));
    object->setAbsoluteTransformation(t);
    w.heli().ai.world = object;
    const Result r = w.run(entry, ahead);
    EXPECT_EQ(r.flownBy, "light");
    EXPECT_FALSE(r.finished);
    EXPECT_FALSE(ahead.isPending());
    EXPECT_EQ(w.flownTo(), std::pair(0.0f, 50.0f));
    // Cleared before the release, so the view does not keep a pointer to an object the test has
    // given up while the fixture is torn down.
    w.heli().ai.world = nullptr;
    object->release();
}

// An armed helicopter whose active weapon sits at (0, 99, 0).
struct ArmedHeli : HeliEntries {
    ArmedHeli()
    {
        armament = new plantest::ArmamentView(&heli().record);
        heli().record.addPlugIn(armament);
        // Speed and drag are recognisable values: finding 300 and 0.125 in the aimer's call shows
        // that they were read from this template.
        weaponTemplate.m_exitVelocity = 300.0f;
        weaponTemplate.m_drag = 0.125f;
        weaponTemplate.m_gravityModifier = 0.0f;
        gun = new HeliGun(&weaponTemplate);
        gun->m_transformation.setPosition(Vec3(0.0f, 99.0f, 0.0f));
        armament->weapons[0] = gun;
        // Aim draws its execution line only with this switch on, and that line is how the tests
        // see the vector it was given. The light controller's Aim is enough, because this
        // helicopter has no class bits.
        aim().Draw_Exec = true;
        IAIDebugRenderer::instance = &lines;
    }
    ~ArmedHeli()
    {
        // The renderer pointer is global and refers to a member of this fixture, so it has to be
        // cleared before that member is destroyed.
        IAIDebugRenderer::instance = nullptr;
        // The manoeuvres belong to global controllers, so a switch left on would carry over into
        // later tests.
        for (GenericMoveControl* control : kControllers)
            control->findMove(HMAim)->Draw_Exec = false;
        gun->release();
    }
    Move& aim() { return *g_generic_heli_move_ControlLight.findMove(HMAim); }
    // The aim vector the Aim manoeuvre was handed, and the entry's own line.
    const LineRecorder::Line* line(unsigned colour) const
    {
        for (const LineRecorder::Line& l : lines.lines)
            if (l.colour == colour)
                return &l;
        return nullptr;
    }
    // The end of Aim's line is the vector itself, not a point offset from the weapon. Without a
    // line the NaN components fail every expectNear, so an Aim that never ran can't pass.
    Vec3 handed() const { return line(0xffffu) ? line(0xffffu)->to : Vec3(NAN, NAN, NAN); }

    plantest::ArmamentView* armament;
    WeaponTemplate weaponTemplate;
    HeliGun* gun;
    LineRecorder lines;
};

void expectNear(const Vec3& actual, const Vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(HeliEntries, AnAimAtAPointUsesTheOwnVelocityAndTheHorizontalLength)
{
    ArmedHeli w;
    w.heli().view->velocity = Vec3(0.0f, 0.0f, 6.0f);
    w.weaponTemplate.m_indirect = true;
    EntryHeliAimAt entry;
    ScriptedAim aim;
    // Success goes in as false and comes out true, so the entry sets it rather than passing it on.
    // The statement does not finish, because aiming goes on until something ends it.
    const Result r = w.run(entry, aim, false);
    EXPECT_TRUE(r.success);
    EXPECT_FALSE(r.finished);
    ASSERT_EQ(aim.calls.size(), 1u);
    const ScriptedAim::Call& call = aim.calls[0];
    expectNear(call.weapon, Vec3(0, 99, 0), "weapon transform");
    expectNear(call.origin, Vec3(0, 0, 1), "projectile origin");
    expectNear(call.velocity, Vec3(0, 0, 6), "own velocity");
    EXPECT_EQ(call.precision, 0.5f);
    EXPECT_EQ(call.drag, 0.125f);
    EXPECT_EQ(call.exit, 300.0f);
    EXPECT_TRUE(call.indirect) << "the template's flag";
    // A unit direction times the horizontal length 5.
    const Vec3 unit = aim.solution * (1.0f / aim.solution.length());
    expectNear(w.handed(), unit * 5.0f, "handed to Aim");
    EXPECT_EQ(w.aim().name, "Aim");
    EXPECT_EQ(g_generic_heli_move_ControlLight.currentMove(&w.bot()), &w.aim());
    // The entry's line: ten along the direction from the weapon.
    const LineRecorder::Line* own = w.line(0x00ff00u);
    ASSERT_NE(own, nullptr);
    expectNear(own->from, Vec3(0, 99, 0), "line start");
    expectNear(own->to, Vec3(0, 99, 0) + unit * 10.0f, "line end");
    EXPECT_EQ(own->width, 0.05f);
}

TEST(HeliEntries, WithoutASolutionTheAimTakesTheWholeVectorToTheTarget)
{
    for (const bool hasVector : {true, false}) {
        ArmedHeli w;
        EntryHeliAimAt entry;
        ScriptedAim aim;
        // The aimer finds no trajectory. The entry then asks for the plain vector to the target,
        // measured from the helicopter at height 100 and not from the weapon at 99.
        aim.solves = false;
        aim.hasVector = hasVector;
        const Result r = w.run(entry, aim);
        expectNear(aim.from, Vec3(0, 100, 0), "from the helicopter");
        if (hasVector) {
            EXPECT_TRUE(r.success);
            expectNear(w.handed(), aim.toTarget, "the whole vector, not a unit one");
        } else {
            // With neither a solution nor a vector there is nothing to aim along: the true that
            // went in is cleared, the statement finishes and no controller is called.
            EXPECT_FALSE(r.success);
            EXPECT_TRUE(r.finished);
            EXPECT_EQ(r.flownBy, "none");
        }
    }
}

TEST(HeliEntries, AnAimNeedsAnArmedMobileHelicopter)
{
    enum Missing { Vehicle, Armament, ActiveWeapon, Mobility };
    // Each round takes away one part of a complete fixture, so a failure points to the check for
    // that part.
    for (const Missing missing : {Vehicle, Armament, ActiveWeapon, Mobility}) {
        ArmedHeli w;
        if (missing == Vehicle)
            w.bot().setCurrentEquipment(kNoHandle);
        if (missing == Armament)
            w.heli().record.removePlugIn(IPTArmament);
        if (missing == ActiveWeapon)
            w.armament->active = -1;
        if (missing == Mobility)
            w.heli().record.removePlugIn(IPTMobile);
        EntryHeliAimAt entry;
        ScriptedAim aim;
        const Result r = w.run(entry, aim);
        EXPECT_FALSE(r.success) << missing;
        EXPECT_TRUE(r.finished) << missing;
        EXPECT_EQ(r.flownBy, "none") << missing;
        // The aimer must not have been asked at all: the parts are checked before any solution is
        // worked out.
        EXPECT_TRUE(aim.calls.empty()) << missing;
    }
}

TEST(HeliEntries, GroundTargetsAreAimedAtFromAStandstill)
{
    struct Case {
        const char* what;
        std::uint32_t targetTypes;
        bool indirect;
        Vec3 target;
        float exit;    // the aimer's muzzle speed
        bool straight; // no solution (steeper than the aimer goes): straight at the target
    };
    // For ground targets the helicopter's speed of 8 is added to the muzzle speed, 300 + 8 = 308,
    // with direct and indirect fire alike; against the air target it stays 300. The last target is
    // 1 ahead and about 100 below, too steep for the aimer.
    const Case cases[] = {
        {"an air target", 1u << ITUnit | 1u << ITAir, false, Vec3(0, 60, 80), 300.0f, false},
        {"a ground target, direct fire", 1u << ITUnit | 1u << ITGround, false, Vec3(0, 0, 80), 308.0f, false},
        {"a ground target, indirect fire", 1u << ITUnit | 1u << ITGround, true, Vec3(0, 0, 80), 308.0f, false},
        {"straight below, indirect fire", 1u << ITUnit | 1u << ITGround, true, Vec3(0, 0, 1), 308.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArmedHeli w;
        w.heli().view->velocity = Vec3(0.0f, 0.0f, 8.0f);
        w.weaponTemplate.m_indirect = c.indirect;
        Helicopter target(w.world.pool, c.targetTypes);
        target.ai.position = c.target;
        EntryHeliAimAt entry;
        BAPAAimAtObject3d aim(&w.bot(), target.handle, Vec3(), new BAPConFalse(), 0, 1, 0.0f, 0.0f);
        const Result r = w.run(entry, aim);
        EXPECT_TRUE(r.success);
        EXPECT_EQ(aim.m_aimer.m_exitVelocity, c.exit) << "the speed goes on the muzzle speed for ground targets";
        Vec3 solution;
        // Decides which expectation below applies. In the straight case the vector built from the
        // solution is replaced before it is compared.
        ASSERT_EQ(aim.getLastAimVec(solution), !c.straight);
        const float horizontal = std::sqrt(solution.x * solution.x + solution.z * solution.z);
        // Keeps the direction and shortens it to the horizontal length. A solution of (0, -3, 4)
        // has length 5 and horizontal length 4, so it would give (0, -2.4, 3.2).
        Vec3 expected = solution * (horizontal / solution.length());
        // With indirect fire the height is dropped altogether, so Aim turns towards the target
        // without following the elevation of the shot.
        if (c.indirect)
            expected = Vec3(solution.x, 0.0f, solution.z);
        // Has to come after the indirect case, since the last row is both. There the expected
        // vector is (0, 0, 1) - (0, 100, 0) = (0, -100, 1), neither flattened nor shortened.
        if (c.straight)
            expected = c.target - Vec3(0, 100, 0);
        else
            ASSERT_GT(horizontal, 0.001f);
        expectNear(w.handed(), expected, "handed to Aim");
    }
}

TEST(HeliEntries, AResetZeroesOneNamedInputOrTheChosenGroups)
{
    struct Case {
        const char* what;
        bool single;
        bool drive, look, actions;
        bool vehicle;
        std::vector<float> drive4; // throttle, turn, roll, pitch
        float fire, lookX;
    };
    // Every input starts at 9, so a 0 can only come from the reset and a 9 shows that a group was
    // left alone. The row without a vehicle shows that releasing a single input needs no
    // helicopter.
    const Case cases[] = {
        {"one input", true, false, false, false, true, {9, 9, 9, 9}, 0, 9},
        {"one input, no vehicle", true, false, false, false, false, {9, 9, 9, 9}, 0, 9},
        {"drive", false, true, false, false, true, {0, 0, 0, 0}, 9, 9},
        {"look and actions", false, false, true, true, true, {9, 9, 9, 9}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeliEntries w;
        if (!c.vehicle)
            w.bot().setCurrentEquipment(kNoHandle);
        io::PlayerInput& input = w.bot().getInput();
        // A reset goes through the mask, so both inputs have to be enabled or they would keep
        // their 9.
        for (io::PlayerInputMap n : {io::PIFire, io::PIMouseLookX})
            input.setEnabled(n, true);
        w.markDrive();
        input.setInput(io::PIFire, 9.0f);
        input.setInput(io::PIMouseLookX, 9.0f);
        EntryHeliResetControls entry;
        std::unique_ptr<BAPAResetControls> reset(c.single ? new BAPAResetControls(io::PIFire, 1)
                                                          : new BAPAResetControls(c.drive, c.look, c.actions, 1));
        // Success goes in as false: a reset always succeeds here and is done in a single step.
        const Result r = w.run(entry, *reset, false);
        EXPECT_TRUE(r.success);
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(w.drive(), c.drive4);
        EXPECT_EQ(input.value(io::PIFire), c.fire);
        EXPECT_EQ(input.value(io::PIMouseLookX), c.lookX);
    }
    // "No input" names nothing that could be written.
    HeliEntries w;
    EntryHeliResetControls entry;
    BAPAResetControls none(io::PINone, 1);
    // The statement still finishes at once, so a plan that contains it does not get stuck there.
    EXPECT_TRUE(w.run(entry, none).finished);
}

} // namespace
} // namespace helitest
