// The soldier's input frame and updates over a real physics node, a flat
// terrain double and an object manager whose line test hits a settable
// ceiling: ramps and speeds, pose rows, headroom, turning, free fall,
// jumping, the position history, the upright body, blasts, the parachute
// and the repair display.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>

#include "BundleTestSupport.h"
#include "console/OldConsole.h"
#include "core/math/MathUtils.h"
#include "core/system/SimulationRate.h"
#include "engine/BoneAnimation/AnimModule.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/physics/PointResponsePhysics.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/tests/SurfaceResponseFake.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/soldier/SoldierSwitches.h"
#include "io/input/InputDevices.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/SeatObject.h"
#include "game/objects/weapons/HandFireArms.h"

namespace bundletest {
namespace {

using vorn::mox2::io::PlayerInput;
namespace pi = vorn::mox2::io;

// Line tests hit everything above ceiling (a horizontal plane).
class CeilingObjectManager : public ObjectManager {
public:
    // The whole segment counts as blocked when its higher end reaches the ceiling, whichever way
    // it runs. A line from 0.3 up to 1.12 misses a ceiling at 1.5 and hits one at 1.0, and a line
    // that just touches the ceiling is a hit, since the test is a plain less-than. The reported
    // point is the start of the line, not the crossing, and the normal and the int are left as the
    // caller passed them, so a test can rest on the yes or no and on the object but not on where
    // the hit lies.
    bool intersectLine(IObject*& hit, Vec3& point, Vec3&, int&, const Vec3& start, const Vec3& delta,
                       ObjectPredicator*, bool, bool) override
    {
        ++lineTests;
        const float top = std::max(start.y, start.y + delta.y);
        if (top < ceiling)
            return false;
        hit = blocker;
        point = start;
        return true;
    }
    // The default lies far above any line the soldier casts here, so headroom is unlimited until a
    // test lowers it. The manager lives for a whole test, so a lowered ceiling stays in force for
    // the next soldier too unless it is set again.
    float ceiling = 1e9f;
    // Borrowed, not owned. makeSoldier points it at the newest soldier, so that a reported hit
    // comes with an object and not with null.
    IObject* blocker = nullptr;
    int lineTests = 0;
};

using worldtest::SurfaceResponse;

// A game double in which damage, collisions, effects and spawning do nothing, so what a test
// measures comes from the soldier's own code. The one answer that tests vary is whether this is
// the server, which decides whether a slow fall closes the parachute.
class ServerGame : public IObjectGame {
public:
    bool getIsAiLevel() override { return false; }
    bool isGameServer() override { return server; }
    void giveDamage(IObject*, double, int, int, int, const Vec3&, int, bool, bool) override {}
    void destroyObject(IObject*) override {}
    void handleCollision(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void handleCollisionForProjectile(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void playEffect(const Vec3&, const IObjectTemplate*, const Vec3&) override {}
    // The signature returns a reference, so the empty list has to be a member that outlives the
    // call; a local vector would dangle.
    std::vector<IObject*>& spawnMultipleObjects(const IObjectTemplate*, int) override { return none; }
    IObject* spawnObject(const IObjectTemplate*, const Vec3&, const Vec3&) override { return nullptr; }
    // Public, so that a row can play the client. Tests that clear it set it back to true before
    // they go on, because the same game object serves the whole test.
    bool server = true;
    std::vector<IObject*> none;
};

// The fixture holds one world per test and any number of soldiers in it. Each makeSoldier call
// builds a fresh soldier with its own physics node and surface response, and moves the node and
// response pointers to those, so the two always speak of the newest soldier. A test then sets
// state, runs handlePlayerInput or handleUpdate with dt, and reads the result from the soldier,
// the node and the response.
class SoldierMovementTest : public BundleTest {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before anything the base would have prepared is used.
        if (IsSkipped())
            return;
        // The base fixture's manager is given up and the double takes its place behind the same
        // pointer. The lines member keeps the concrete type, so that tests can reach ceiling and
        // blocker.
        objectManager->release();
        lines = new CeilingObjectManager();
        objectManager = lines;
        // The state machine is global and may be left from elsewhere. It is deleted and cleared so
        // that the init command at the head of the script starts from nothing and the states below
        // are the full set.
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
        ASSERT_TRUE(module.init());
        std::string script = "AnimationStateMachine.init\n";
        // Names and flags of the states the soldier can be put in or moved to. The flag carries
        // the pose: a lower body state with 0 counts as standing here, while Lb_ToCrouch and
        // Lb_ToLie are speed blends because of their flags. A name missing from this table cannot
        // be found by state(), so a test that expects a new state has to add it here first.
        const std::pair<const char*, std::uint32_t> states[] = {
            {"Lb_Idle", 0},        {"Ub_Idle", 0},        {"Lb_Crouch", LB_CROUCHING},   {"Lb_Lie", LB_LYING},
            {"Lb_Swim", LB_SWIMMING},     {"Lb_Climb", LB_CLIMBING},    {"Lb_ToCrouch", LB_TO_CROUCH_SPEED}, {"Lb_ToLie", LB_TO_LIE_SPEED},
            {"Lb_StandToCrouch", 0}, {"Ub_StandToCrouch", 0}, {"Lb_LieToCrouch", 0}, {"Ub_LieToCrouch", 0},
            {"Lb_CrouchToLie", 0}, {"Ub_CrouchToLie", 0}, {"Lb_LieToStand", 0},  {"Ub_LieToStand", 0},
            {"Lb_StandToLie", 0},  {"Ub_StandToLie", 0},  {"Lb_RunStandToLie", 0}, {"Ub_RunStandToLie", 0},
            {"Lb_ParachuteFall", 0}, {"Ub_ParachuteFall", 0}, {"Lb_ParachuteHitGround", 0},
            {"Ub_ParachuteHitGround", 0}, {"Lb_ParachuteOpen", 0}, {"Ub_ParachuteOpen", 0},
            {"Lb_ExplosionForward", 0}, {"Ub_ExplosionForward", 0}, {"Lb_ExplosionBackward", 0},
            {"Ub_ExplosionBackward", 0}, {"Lb_StartSwim", 0}, {"Ub_StartSwim", 0}, {"FaceLook", 0},
            {"Ub_StandAim", 0},    {"Ub_Crouch", 0},      {"Ub_Lie", 0},         {"Ub_Floating", 0},
            {"Lb_NoAim", LB_NO_AIMING},    {"Ub_FireRefused", 0}, {"Ub_AltFireRefused", 0}, {"Ub_ReloadRefused", 0},
            {"Ub_Walking", 0}};
        // Turns each row into console lines. setFlag and addTransitionOne name no source state, so
        // they must directly follow the createState they belong to. Lb_Crouch, for example, yields
        // three lines: create, set its flag, then a transition to Lb_Idle while input 29 lies
        // between -0.5 and 0.5.
        for (const auto& [name, flag] : states) {
            script += std::string("AnimationStateMachine.createState ") + name + "\n";
            // A flag of 0 writes no setFlag line at all, so the state keeps what createState gave
            // it.
            if (flag)
                script += "AnimationStateMachine.setFlag " + std::to_string(flag) + "\n";
            // Crouching ends when the crouch input is released.
            if (std::string(name) == "Lb_Crouch")
                script += "AnimationStateMachine.addTransitionOne 29 -0.5 0.5 Lb_Idle\n";
        }
        // What the upper body sees of the edited input: a refused fire, alternative
        // fire or reload (-1), a forced walk and a jump taken away each lead to
        // their own state.
        script += "AnimationStateMachine.setActiveState Ub_Idle\n"
                  "AnimationStateMachine.addTransitionOne 8 -1.5 -0.5 Ub_FireRefused\n"
                  "AnimationStateMachine.addTransitionOne 23 -1.5 -0.5 Ub_AltFireRefused\n"
                  "AnimationStateMachine.addTransitionOne 24 -1.5 -0.5 Ub_ReloadRefused\n"
                  "AnimationStateMachine.addTransitionOne 12 0.5 1.5 Ub_Walking\n";
        // The console takes one command at a time, so the script is cut at its newlines. The
        // result text is dropped; a command that did not work shows later, when a state or a
        // transition is not found.
        std::istringstream in(script);
        for (std::string line; std::getline(in, line);) {
            std::string result;
            console.handleCommand(line, result, totalAccess);
        }
        // The global points into the fixture itself, so TearDown has to clear it before the
        // fixture goes away.
        objectGame = &game;
        // Matches dt, so dt times the rate is 1 and a look input of 0.1 moves the aim by exactly
        // 0.1 units in a frame. With another rate the expected aims and turns below would all
        // shift.
        g_simulationFps = 30.0f;
    }
    // googletest runs this after a skipped SetUp as well. That works because deleting a null state
    // machine does nothing and the other steps do not rely on a soldier having been built.
    void TearDown() override
    {
        objectGame = nullptr;
        // The world clock is global and the blast tests set it to 10. Left there, it would change
        // the time since the fall for whichever test runs next.
        WorldPref::mWorldTime = 0.0;
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
        module.close();
        vorn::anim::Skeleton::initMemory();
        BundleTest::TearDown();
    }

    // Builds a soldier at height 1 with a body, a face, 30 unit yaw limits and 20 unit pitch
    // limits. The configure callback runs before the skeleton, the children and the build, so it
    // can add templates such as a camera. The angles and start states are assigned after it, so
    // setting those in configure has no effect. Calling this again leaves the earlier soldier
    // behind and redirects node, response and blocker to the new one, so any setup that uses them
    // must run afterwards.
    QZSoldier* makeSoldier(const std::function<void(QZSoldierTemplate*)>& configure = {})
    {
        makeTemplate<SimpleObjectTemplate>("body");
        makeTemplate<AnimatedBundleTemplate>("face");
        auto* t = makeTemplate<QZSoldierTemplate>("soldier");
        if (configure)
            configure(t);
        t->createSkeleton("soldier.skl");
        t->addTemplate("body");
        t->addTemplate("face");
        t->bindToSkeletonPart("Bip01_R_Hand", 1);
        t->setAnimationState(0, "Lb_Idle");
        t->setAnimationState(1, "Ub_Idle");
        // Left and right, and up and down, are equal on purpose of simple sums: the aim stops at
        // 30 and 20 either way unless a seat or a weapon brings its own limits. The seat rows show
        // fractions of these, 18 and 8.
        t->turnLeftAngle = t->turnRightAngle = 30.0f;
        t->pointUpAngle = t->pointDownAngle = 20.0f;
        auto* s = build<QZSoldier>(t);
        // The node is created with one reference, the soldier takes its own through setComponent,
        // and release gives up the first. After that the member pointer is only borrowed: it stays
        // good as long as the soldier keeps the component. The response below follows the same
        // pattern.
        node = new PhysicsNode();
        node->setCompositeObject(s);
        s->setComponent(IID_IPhysicsNode, node);
        node->release();
        response = new SurfaceResponse();
        s->setComponent(IID_IResponsePhysics, response);
        response->release();
        // The height the ceilings are measured from. A ceiling of 1.3 is thus 0.3 above the
        // soldier's origin, and a line reaching 0.65 up ends at 1.65.
        s->setAbsolutePosition(Vec3(0.0f, 1.0f, 0.0f));
        // Any non-null object would do as the thing that was hit; the soldier is at hand and lives
        // long enough.
        lines->blocker = s;
        return s;
    }
    // Builds a frame of input with all 55 entries, 0 to 54, enabled and the listed ones set.
    // Inputs left out differ from listed ones in their value alone, so a test never depends on an
    // entry being switched off.
    static PlayerInput input(std::initializer_list<std::pair<pi::PlayerInputMap, float>> values)
    {
        PlayerInput in;
        for (int i = 0; i < 55; ++i)
            in.setEnabled(i, true);
        for (const auto& [which, value] : values)
            in.setInput(which, value);
        return in;
    }
    // Looks the name up at the time of the call, since the state machine is rebuilt for each test
    // and an index kept from one test means nothing in another.
    static int state(const std::string& name)
    {
        return vorn::anim::AnimationStateMachine::getActiveAnimationStateMachine()->findState(name);
    }
    // Animation instance 0 is the lower body, whose state decides the pose and with it the speeds,
    // limits and headroom checks. Instance 1 is the upper body.
    void lower(QZSoldier* s, const char* name) { s->setAnimationState(0, name, true); }
    int lowerState(QZSoldier* s) { return s->animationInstance(0).getCurrentState(); }
    // The soldier does not move itself in these tests; it hands a wanted velocity to the surface
    // response, and the double keeps it. This is the length of that velocity.
    float speed() const { return response->surface.length(); }
    // Adds the ground bit and keeps the others. An input frame clears this bit again, so it has to
    // be set anew before each frame that should start on the ground.
    void onGround(QZSoldier* s) { s->setStateBits(static_cast<std::uint16_t>(s->getStateBits() | SB_ON_GROUND)); }

    // Falls back to the number when the index has no state, so a wrong state shows up in the
    // compared text instead of crashing the test.
    static std::string stateName(int index)
    {
        const auto* state = vorn::anim::AnimationStateMachine::getActiveAnimationStateMachine()->getState(index);
        return state ? state->getName() : std::to_string(index);
    }
    // What one frame leaves behind, rounded so that the text stays stable.
    std::string snapshot(QZSoldier* s) const
    {
        std::ostringstream out;
        out.setf(std::ios::fixed);
        // Three decimals hide rounding noise but not the sign of a zero: a tiny negative number
        // prints as -0.000, and the expected texts contain it where it occurs.
        out.precision(3);
        auto vec = [&](const Vec3& v) { out << "(" << v.x << " " << v.y << " " << v.z << ")"; };
        // The bits are printed in hex, so \"bits 21\" is 0x21, and the stream has to go back to
        // decimal before the ramps. From the rows below, 1 is forward, 2 backward, 4 and 8 the two
        // strafes, 10 the open parachute, 20 zoom and 40 ground contact. The ramps are cast to int
        // because a signed char would print as a letter.
        out << "bits " << std::hex << s->rawStateBits() << std::dec << " ramps " << int(s->getThrottleRamp()) << "/"
            << int(s->getStrafeRamp()) << " aim " << s->getAimYaw() << "/" << s->getAimPitch() << " lb "
            << stateName(s->animationInstance(0).getCurrentState()) << " ub "
            << stateName(s->animationInstance(1).getCurrentState()) << " surface ";
        vec(response->surface);
        out << " accel ";
        vec(node->getPositionalAcceleration());
        out << " speed ";
        vec(node->getPositionalSpeed());
        out << " spin ";
        vec(node->getRotationalSpeed());
        out << " gravity " << node->getGravityModifier() << " facing ";
        // A soldier in a seat is shown relative to that seat, so the seat's own placement does not
        // enter the text. Row 2 of the matrix is the forward axis.
        vec((s->m_parent ? s->getRelativeTransformation() : s->getAbsoluteTransformation()).getRow(2));
        return out.str();
    }

    // One tick at the rate set in SetUp. Handing another step to an update is how the timer tests
    // reach round sums.
    static constexpr float dt = 1.0f / 30.0f;
    // The same object as the global object manager, under its own type. It is valid from SetUp on
    // and is not deleted through this pointer.
    CeilingObjectManager* lines = nullptr;
    // Belongs to the newest soldier, as does response; using either for an earlier soldier reads
    // the wrong one.
    PhysicsNode* node = nullptr;
    SurfaceResponse* response = nullptr;
    ServerGame game;
    vorn::mox2::io::OldConsole console;
    vorn::mox2::animationTools::AnimModule module;
};

// Needs no fixture, since applyMovementFactors works on a number alone. The ramp is a signed byte
// that runs from -127 to 127.
TEST(MovementFactors, RampsRiseByStepDecayAndRestartOnReversal)
{
    struct Case {
        float input;
        int before, after;
    };
    // Both steps are 23. 115 + 23 would be 138 and is held at 127, which also keeps it inside the
    // byte. Pushing forward from -100 drops the old ramp and starts at 23, not at -77. With no
    // input 46 falls to 23, while 10 stops at 0 and does not swing over to -13.
    for (const Case& c : {Case{1.0f, 0, 23}, Case{1.0f, 115, 127}, Case{1.0f, 127, 127}, Case{1.0f, -100, 23},
                          Case{-1.0f, 100, -23}, Case{-1.0f, -115, -127}, Case{0.0f, 46, 23}, Case{0.0f, 10, 0},
                          Case{0.0f, -10, 0}, Case{0.0f, -46, -23}}) {
        std::int8_t v = static_cast<std::int8_t>(c.before);
        applyMovementFactors(c.input, 23, 23, v);
        EXPECT_EQ(v, c.after) << c.input << " from " << c.before;
    }
}

// Speed follows the square of the ramp, so the start is soft: ramp 23 gives 6 × (23/127)² = 0.197,
// ramp 69 gives 1.771, and 6.0 is reached at 127 in the sixth frame.
TEST_F(SoldierMovementTest, ThrottleRampsToFullSpeedAndDecays)
{
    QZSoldier* s = makeSoldier();
    // Five steps of 23 and a last one cut short, as 115 + 23 passes the end of the range.
    const int ramps[] = {23, 46, 69, 92, 115, 127};
    for (int ramp : ramps) {
        s->handlePlayerInput(nullptr, input({{pi::PIThrottle, 1.0f}}), dt);
        EXPECT_EQ(s->getThrottleRamp(), ramp);
        const float r = ramp / 127.0f;
        EXPECT_NEAR(speed(), 6.0f * r * r, 1e-4f);
        // The new soldier faces along z, so the whole speed must show up there. Together with the
        // length above this rules out any sideways part.
        EXPECT_NEAR(response->surface.z, 6.0f * r * r, 1e-4f) << "along the forward axis";
        EXPECT_EQ(s->getStateBits() & SB_MOVEMENT, SB_MOVING_FORWARD);
    }
    s->handlePlayerInput(nullptr, input({}), dt);
    // One frame without input takes one step off: 127 - 23 = 104.
    EXPECT_EQ(s->getThrottleRamp(), 104);
    // Backward uses the backward column.
    for (int i = 0; i < 12; ++i)
        s->handlePlayerInput(nullptr, input({{pi::PIThrottle, -0.5f}}), dt);
    // The first backward frame leaves 104 and starts again at -23, so -127 is reached in the sixth
    // of the twelve frames and then held. An input of -0.5 gets there as well, because the
    // throttle is taken as full or nothing and does not scale the speed.
    EXPECT_EQ(s->getThrottleRamp(), -127);
    EXPECT_NEAR(speed(), 4.0f, 1e-4f);
    EXPECT_EQ(s->getStateBits() & SB_MOVEMENT, SB_MOVING_BACKWARD);
}

// Drives the soldier to full ramp in different poses and reads the speed. Standing is 6 forward, 4
// sideways and 4 backward; the pose, walking, the kit and obstacles change these.
TEST_F(SoldierMovementTest, PoseRowsWalkBlendsAndDiagonalClamp)
{
    struct Case {
        const char* lowerState;
        float throttle, strafe, walk, kit;
        float expected;
    };
    // Worked rows: both keys standing would give a length of √(36 + 16) = 7.2 and are cut to 6.
    // The kit factor multiplies, 6 × 0.5 = 3. In Lb_ToCrouch the blend stands at 0 in the first
    // frame, so the sixth uses 5/30 of the way from 6 to 2, which is 5.333.
    const Case cases[] = {
        {"Lb_Idle", 1.0f, 0.0f, 0.0f, 1.0f, 6.0f},
        {"Lb_Idle", 0.0f, 1.0f, 0.0f, 1.0f, 4.0f},
        {"Lb_Idle", 1.0f, 1.0f, 0.0f, 1.0f, 6.0f}, // diagonal clamped to the forward speed
        {"Lb_Idle", 1.0f, 0.0f, 1.0f, 1.0f, 2.0f}, // walking uses the crouching row
        {"Lb_Idle", 0.0f, -1.0f, 1.0f, 1.0f, 2.0f},
        {"Lb_Crouch", 1.0f, 0.0f, 0.0f, 1.0f, 2.0f},
        {"Lb_Lie", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f},
        {"Lb_Swim", 1.0f, 0.0f, 0.0f, 1.0f, 4.0f},
        {"Lb_Climb", 1.0f, 0.0f, 0.0f, 1.0f, 2.0f},
        {"Lb_Idle", 1.0f, 0.0f, 0.0f, 0.5f, 3.0f}, // kit factor
        {"Lb_ToCrouch", 1.0f, 0.0f, 0.0f, 1.0f, 6.0f - 4.0f * 5.0f / 30.0f}, // blend moves by dt from 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lowerState) + " t " + std::to_string(c.throttle) + " s " +
                     std::to_string(c.strafe) + " w " + std::to_string(c.walk));
        QZSoldier* s = makeSoldier();
        // The pose is forced before the first frame, so all six frames count for it; a blend state
        // started later would have moved less far.
        lower(s, c.lowerState);
        s->setKitSpeedFactor(c.kit);
        // Six frames are what the ramp needs to get from 0 to 127. The crouch key is held for the
        // Lb_Crouch row only, since that state falls back to Lb_Idle as soon as the input is near
        // 0, and the row would then measure standing speed.
        for (int i = 0; i < 6; ++i)
            s->handlePlayerInput(nullptr,
                                 input({{pi::PIThrottle, c.throttle},
                                        {pi::PIYaw, c.strafe},
                                        {pi::PIWalk, c.walk},
                                        {pi::PICrouch, std::string(c.lowerState) == "Lb_Crouch" ? 1.0f : 0.0f}}),
                                 dt);
        EXPECT_NEAR(speed(), c.expected, 1e-3f);
    }

    // Held in a blend toward crouching, the speed moves to the crouching one.
    QZSoldier* s = makeSoldier();
    lower(s, "Lb_ToCrouch");
    // 40 frames are 1.33 s, more than the blend needs to run from 0 to 1. The expected 2.0 shows
    // that it stops at the end and does not carry the speed below crouching.
    for (int i = 0; i < 40; ++i)
        s->handlePlayerInput(nullptr, input({{pi::PIThrottle, 1.0f}}), dt);
    EXPECT_NEAR(speed(), 2.0f, 1e-3f);

    // An obstacle slows one frame down.
    s = makeSoldier();
    for (int i = 0; i < 6; ++i)
        s->handlePlayerInput(nullptr, input({{pi::PIThrottle, 1.0f}}), dt);
    // Set after the ramp is full, so 6.0 is the speed to compare with. The flag is used up by the
    // next frame, which is why the one after it is back at 6.0 without any reset here.
    s->setTouchedObstacle();
    s->handlePlayerInput(nullptr, input({{pi::PIThrottle, 1.0f}}), dt);
    EXPECT_NEAR(speed(), 6.0f * s->soldierTemplate()->slowDownMod, 1e-3f);
    s->handlePlayerInput(nullptr, input({{pi::PIThrottle, 1.0f}}), dt);
    EXPECT_NEAR(speed(), 6.0f, 1e-3f);
}

// Feeds unusable numbers into movement, look and action and checks that none of them reaches the
// aim, the body, the physics or the stored input.
TEST_F(SoldierMovementTest, InputsThatAreNotUsableCountAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int ramp; // throttle and strafe are made digital before the range check
    };
    // Infinity gives no ramp but 100000 gives 23, because a large finite throttle has already been
    // turned into a plain forward press when the range is checked. The look inputs get no such
    // treatment, so the same 100000 must not move the aim. 0.0005 is too small to count as a
    // press.
    for (const Case& c : {Case{nan, 0}, Case{inf, 0}, Case{-inf, 0}, Case{100000.0f, 23}, Case{-100000.0f, -23},
                          Case{0.0005f, 0}}) {
        SCOPED_TRACE(c.value);
        QZSoldier* s = makeSoldier();
        onGround(s);
        // Kept to show that the body did not turn. The comparison is exact, since an unused look
        // input should leave the matrix untouched and not merely close.
        const Mat4 before = s->getAbsoluteTransformation();
        s->handlePlayerInput(nullptr,
                             input({{pi::PIThrottle, c.value}, {pi::PIYaw, c.value}, {pi::PIMouseLookX, c.value},
                                    {pi::PIMouseLookY, c.value}, {pi::PIAction, std::isfinite(c.value) ? 0.0f : c.value}}),
                             dt);
        EXPECT_EQ(s->getThrottleRamp(), c.ramp);
        EXPECT_EQ(s->getStrafeRamp(), c.ramp);
        // The stored copy, which weapons and the animation read, holds no such value.
        EXPECT_TRUE(std::isfinite(s->getPlayerInput().value(pi::PIMouseLookX)));
        EXPECT_TRUE(std::isfinite(s->getPlayerInput().value(pi::PIThrottle)));
        EXPECT_EQ(s->getAimPitch(), 0.0f);
        EXPECT_EQ(s->getAimYaw(), 0.0f);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(s->getAbsoluteTransformation()(r, col), before(r, col));
        // One value that is not a number would spread through every later physics step, so the
        // pushes are checked apart from the ramps.
        const Vec3 a = node->getPositionalAcceleration();
        EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z));
        // The large finite values must still move the soldier, while the others must leave the
        // surface velocity at exactly zero.
        EXPECT_EQ(response->surface.length() > 0.0f, c.ramp != 0);
    }
}

TEST_F(SoldierMovementTest, AValueThatIsNotFiniteIsZeroedWhereverItLies)
{
    // Inputs at the start, the middle and the end of the record, one at a
    // time; every other value is kept as sent.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Odd positions get a value that is not a number and even ones minus infinity, so both kinds
    // are tried across the record. For example 31 gets the first kind and 32 the second.
    for (const int at : {3, 4, 31, 32, 48, 51, 52, 54}) {
        SCOPED_TRACE(at);
        QZSoldier* s = makeSoldier();
        onGround(s);
        // The two marker inputs must not be among the positions tried, or the expected 0 and the
        // marker would contradict each other. 0.25 and 0.75 are exact in binary, so they can be
        // compared for equality.
        PlayerInput in = input({{pi::PIRadio1, 0.25f}, {pi::PIVoteYes, 0.75f}});
        in.setInput(static_cast<pi::PlayerInputMap>(at), at % 2 ? nan : -inf);
        s->handlePlayerInput(nullptr, in, dt);
        const PlayerInput& stored = s->getPlayerInput();
        EXPECT_EQ(stored.value(at), 0.0f);
        EXPECT_EQ(stored.value(pi::PIRadio1), 0.25f);
        EXPECT_EQ(stored.value(pi::PIVoteYes), 0.75f);
        for (int i = 0; i < 55; ++i)
            EXPECT_TRUE(std::isfinite(stored.value(i))) << i;
    }
}

TEST_F(SoldierMovementTest, HeadroomKeepsTheCrouchAndRefusesPoseChanges)
{
    // Crouched under a ceiling between 0.12 and 0.65 above, releasing crouch
    // keeps the soldier crouched; without it he stands up.
    for (float ceiling : {1.3f, 1e9f}) {
        QZSoldier* s = makeSoldier();
        lower(s, "Lb_Crouch");
        lines->ceiling = ceiling;
        s->handlePlayerInput(nullptr, input({}), dt);
        // A ceiling of 1.3 lies below 1.65, so the crouch is held by editing the frame's own copy
        // of the input. With no ceiling the released key lets the transition to Lb_Idle fire
        // within the same frame.
        EXPECT_EQ(lowerState(s), state(ceiling < 2.0f ? "Lb_Crouch" : "Lb_Idle")) << ceiling;
        EXPECT_EQ(s->getPlayerInput().value(pi::PICrouch), 0.0f) << "the stored copy is the client's";
    }
    QZSoldier* s = nullptr;

    // Lying: the low line (from -0.7 to 0.12) blocks crouching, the long one lying.
    struct Case {
        float ceiling;
        pi::PlayerInputMap key;
        const char* expected;
    };
    // At 1.0 the low line, ending at 1.12, is blocked, so crouch is refused. At 1.5 it passes and
    // the soldier rises to a crouch, yet the long line to 1.65 is still blocked, so the lie key
    // cannot bring him to his feet. At 99 nothing is in the way.
    for (const Case& c : {Case{1.0f, pi::PICrouch, "Lb_Lie"}, Case{1.5f, pi::PICrouch, "Lb_LieToCrouch"},
                          Case{1.5f, pi::PILie, "Lb_Lie"}, Case{99.0f, pi::PILie, "Lb_LieToStand"}}) {
        SCOPED_TRACE(std::to_string(c.ceiling) + " " + std::to_string(c.key));
        s = makeSoldier();
        lower(s, "Lb_Lie");
        lines->ceiling = c.ceiling;
        s->handlePlayerInput(nullptr, input({{c.key, 1.0f}}), dt);
        EXPECT_EQ(lowerState(s), state(c.expected));
    }

    // Standing pose changes.
    struct Change {
        const char* from;
        float throttle;
        pi::PlayerInputMap key;
        const char* expected;
    };
    // The manager is shared by all soldiers of the test, so the ceiling of the last row has to be
    // lifted before the standing cases.
    lines->ceiling = 1e9f;
    // The same lie key leads to Lb_StandToLie from a stand and to Lb_RunStandToLie with the
    // throttle held, which is why the throttle is part of the row.
    for (const Change& c : {Change{"Lb_Idle", 0.0f, pi::PICrouch, "Lb_StandToCrouch"},
                            Change{"Lb_Crouch", 0.0f, pi::PILie, "Lb_CrouchToLie"},
                            Change{"Lb_Idle", 0.0f, pi::PILie, "Lb_StandToLie"},
                            Change{"Lb_Idle", 1.0f, pi::PILie, "Lb_RunStandToLie"}}) {
        SCOPED_TRACE(c.expected);
        s = makeSoldier();
        lower(s, c.from);
        s->handlePlayerInput(nullptr, input({{c.key, 1.0f}, {pi::PIThrottle, c.throttle}}), dt);
        EXPECT_EQ(lowerState(s), state(c.expected));
    }
}

// Aim is kept in its own units: one yaw unit is 3 degrees of body turn. Both axes run against the
// look input, so a positive input gives a negative aim.
TEST_F(SoldierMovementTest, LookTurnsTheAimThenTheBodyWhenMoving)
{
    QZSoldier* s = makeSoldier();
    // 0.1 × dt × 30 = 0.1 aim units per frame, inside the 30 unit limits.
    s->handlePlayerInput(nullptr, input({{pi::PIMouseLookX, 0.1f}, {pi::PIMouseLookY, 0.2f}}), dt);
    EXPECT_NEAR(s->getAimYaw(), -0.1f, 1e-5f);
    EXPECT_NEAR(s->getAimPitch(), -0.2f, 1e-5f);
    EXPECT_NEAR(s->getAbsoluteTransformation().getRow(2).z, 1.0f, 1e-6f) << "standing still turns only the aim";

    // The first frame with movement turns the body by the aim yaw × 3 degrees.
    s->handlePlayerInput(nullptr, input({{pi::PIThrottle, 1.0f}}), dt);
    // The aim yaw is folded into the body and cleared in one step. If it were kept as well, the
    // upper body would be turned twice.
    EXPECT_EQ(s->getAimYaw(), 0.0f);
    const Vec3 f = s->getAbsoluteTransformation().getRow(2);
    // The aim was -0.1 units, which makes 0.1 × 3 = 0.3 degrees of heading. The angle is read from
    // the forward row, whose x grows as the soldier turns toward positive x.
    EXPECT_NEAR(std::atan2(f.x, f.z) * 180.0f / 3.14159265f, 0.3f, 1e-3f);

    // Beyond the limit the aim stops there and the body takes the turn.
    s = makeSoldier();
    // An input of -40 asks for an aim of +40, past both limits, while the soldier stands still.
    s->handlePlayerInput(nullptr, input({{pi::PIMouseLookX, -40.0f}, {pi::PIMouseLookY, -40.0f}}), dt);
    EXPECT_EQ(s->getAimYaw(), 30.0f);
    EXPECT_EQ(s->getAimPitch(), 20.0f);
    const Vec3 g = s->getAbsoluteTransformation().getRow(2);
    // The body turns by the whole input, 40 × 3 = 120 degrees, and not just by the 10 units above
    // the limit. The absolute value is taken because this check is about the amount and not the
    // side.
    EXPECT_NEAR(std::fabs(std::atan2(g.x, g.z)) * 180.0f / 3.14159265f, 120.0f, 1e-2f);
}

// First the conditions for going into free fall, then those for a jump. Each refused row breaks
// one condition of the accepted one, so a failure points at the condition concerned.
TEST_F(SoldierMovementTest, FreeFallAndJumps)
{
    // Flat ground at height 0, so a soldier's y is also his height above ground. It has to live
    // through the whole test, since frames ask for the terrain.
    worldtest::FakeTerrain terrain(0.0f);
    struct Fall {
        float y, vy;
        bool parachuting;
        const char* expected;
    };
    // The first row meets all conditions: high enough at 20, falling fast enough at 9 and without
    // a parachute. The others lower the height to 9, slow the fall to 7 or open the parachute, and
    // the state stays at Lb_Idle.
    for (const Fall& c : {Fall{20.0f, -9.0f, false, "Lb_ParachuteFall"}, Fall{9.0f, -9.0f, false, "Lb_Idle"},
                          Fall{20.0f, -7.0f, false, "Lb_Idle"}, Fall{20.0f, -9.0f, true, "Lb_Idle"}}) {
        SCOPED_TRACE(std::to_string(c.y) + " " + std::to_string(c.vy));
        QZSoldier* s = makeSoldier();
        s->setAbsolutePosition(Vec3(0.0f, c.y, 0.0f));
        node->setPositionalSpeed(Vec3(0.0f, c.vy, 0.0f));
        if (c.parachuting)
            s->setStateBits(SB_PARACHUTING);
        s->handlePlayerInput(nullptr, input({}), dt);
        EXPECT_EQ(lowerState(s), state(c.expected));
    }

    // Jumps are refused crouching, lying, in the air; accepted on the ground.
    struct Jump {
        const char* lowerState;
        bool ground;
        bool jumps;
    };
    // The pose and the ground bit are varied apart. Crouching and lying refuse the jump even with
    // ground contact, so the bit alone is not enough.
    for (const Jump& c : {Jump{"Lb_Idle", true, true}, Jump{"Lb_Idle", false, false}, Jump{"Lb_Crouch", true, false},
                          Jump{"Lb_Lie", true, false}}) {
        SCOPED_TRACE(std::string(c.lowerState) + (c.ground ? " ground" : " air"));
        QZSoldier* s = makeSoldier();
        lower(s, c.lowerState);
        // A level ground normal keeps any slope out of the result; jumps on slopes have their own
        // rows in InputFramesLeaveTheirMarks.
        s->setGroundNormal(Vec3(0.0f, 1.0f, 0.0f), false);
        if (c.ground)
            onGround(s);
        node->setPositionalAcceleration(Vec3());
        s->handlePlayerInput(nullptr, input({{pi::PIAction, 1.0f}}), dt);
        // A jump shows as a large upward push. The bound of 100 lies far above anything walking
        // adds and below the push of a jump on level ground, so it stays valid if the exact figure
        // is tuned a little.
        EXPECT_EQ(node->getPositionalAcceleration().y > 100.0f, c.jumps) << node->getPositionalAcceleration().y;
        EXPECT_EQ(s->getStateBits() & SB_ON_GROUND, 0) << "cleared every frame";
    }
}

// The input frame as a whole, one row per path through it: what the frame
// leaves in the state bits, ramps, aim, animation states, pushes and facing.
TEST_F(SoldierMovementTest, InputFramesLeaveTheirMarks)
{
    using Setup = std::function<void(QZSoldier*)>;
    // Returns a setup that puts the soldier in a seat with four different limits, so that swapped
    // sides show up. An armed seat uses them scaled: yaw 40 × 0.6 = 24 and 50 × 0.6 = 30, pitch 10
    // × 0.4 = 4 and 15 × 0.4 = 6. With flags 0 the soldier's own 30 and 20 are scaled instead,
    // giving 18 and 8. The inner lambda copies flags, as the outer call is over when it runs.
    auto seatOf = [&](int flags) {
        return [this, flags](QZSoldier* s) {
            auto* t = makeTemplate<SeatObjectTemplate>("seat");
            t->setSeatFlags(flags);
            t->setPassengerTurnLeftAngle(40.0f);
            t->setPassengerTurnRightAngle(50.0f);
            t->setPassengerUpAngle(10.0f);
            t->setPassengerDownAngle(15.0f);
            auto* seat = build<SeatObject>(t);
            // Makes the seat the soldier's parent, which is what the input frame goes by: no
            // ramps, no movement bits and the narrower limits.
            seat->addChild(s);
        };
    };
    // The name is captured as a pointer, so it has to be a string literal or something else that
    // outlives the table.
    auto lowerIn = [this](const char* name) { return [this, name](QZSoldier* s) { lower(s, name); }; };
    struct Case {
        const char* what;
        // Runs after makeSoldier, so it may use node and response; an empty one is skipped.
        Setup setup;
        PlayerInput in;
        // Matters for what builds up over time. In the blend toward lying the third frame stands
        // at 2/30 of the way: forward 6 - 5 × 2/30 = 5.667, sideways 4 - 3 × 2/30 = 3.8, and at
        // ramp 69 both are scaled by 0.295 to 1.673 and 1.122.
        int frames;
        // Nothing integrates the physics here, so the speed stays as the setup left it and the
        // acceleration adds up over the frames. Walking forward gives surface speeds of 0.197,
        // 0.787 and 1.771; their sum times 0.75 is the 2.066 in the first row. Swimming adds far
        // more per frame: (0.131 + 0.525) × 5.75 = 3.772.
        const char* expected;
    };
    // In the row that turns while moving, each frame pushes along the heading it began with and
    // turns 120 degrees afterwards. The first frame therefore pushes along z, the second along 120
    // degrees, giving (0.682, -0.394), and the soldier ends up facing 240 degrees. Changing the
    // order of push and turn changes both vectors.
    const Case cases[] = {
        {"standing forward", nullptr, input({{pi::PIThrottle, 1.0f}}), 3,
            "bits 1 ramps 69/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 1.771) "
            "accel (0.000 0.000 2.066) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"strafing positive", nullptr, input({{pi::PIYaw, 1.0f}}), 2,
            "bits 8 ramps 0/46 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.525 0.000 0.000) "
            "accel (0.492 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"strafing negative", nullptr, input({{pi::PIYaw, -1.0f}}), 2,
            "bits 4 ramps 0/-46 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (-0.525 0.000 0.000) "
            "accel (-0.492 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"backward and strafing", nullptr, input({{pi::PIThrottle, -1.0f}, {pi::PIYaw, 1.0f}}), 2,
            "bits a ramps -46/46 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.525 0.000 -0.525) "
            "accel (0.492 0.000 -0.492) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"lying strafes without movement bits", lowerIn("Lb_Lie"), input({{pi::PIYaw, 1.0f}}), 2,
            "bits 0 ramps 0/46 aim 0.000/0.000 lb Lb_Lie ub Ub_Idle surface (0.131 0.000 0.000) "
            "accel (0.123 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"lying crawls forward", lowerIn("Lb_Lie"), input({{pi::PIThrottle, 1.0f}}), 2,
            "bits 1 ramps 46/0 aim 0.000/0.000 lb Lb_Lie ub Ub_Idle surface (0.000 0.000 0.131) "
            "accel (0.000 0.000 0.123) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"dead: only the spin stops",
         [this](QZSoldier* s) {
             // Death and the spin are both set by hand, so the expected zeros show that the frame
             // clears the spin. The ramps and the aim must stay at 0 although throttle and look
             // are pressed.
             s->setDead(true);
             node->setRotationalSpeed(Vec3(1.0f, 2.0f, 3.0f));
         },
         input({{pi::PIThrottle, 1.0f}, {pi::PIMouseLookX, 0.1f}}), 1,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"parachuting drops throttle and strafe", [](QZSoldier* s) { s->setStateBits(SB_PARACHUTING); },
         input({{pi::PIThrottle, 1.0f}, {pi::PIYaw, 1.0f}, {pi::PIMouseLookX, 0.1f}, {pi::PICrouch, 1.0f}}), 1,
            "bits 10 ramps 0/0 aim -0.100/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"seated: no movement, narrower limits", seatOf(0),
         input({{pi::PIThrottle, 1.0f}, {pi::PIMouseLookX, -40.0f}, {pi::PIMouseLookY, -40.0f}}), 1,
            "bits 0 ramps 0/0 aim 18.000/8.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (-0.866 0.000 -0.500)"},
        {"seated the other way", seatOf(0), input({{pi::PIMouseLookX, 40.0f}, {pi::PIMouseLookY, 40.0f}}), 1,
            "bits 0 ramps 0/0 aim -18.000/-8.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.866 0.000 -0.500)"},
        {"armed seat: the passenger limits", seatOf(QZSoldier::c_SeatShowHalfBodySoldier | QZSoldier::c_SeatShowWeapons),
         input({{pi::PIYaw, 1.0f}, {pi::PIMouseLookX, -40.0f}, {pi::PIMouseLookY, -40.0f}}), 1,
            "bits 0 ramps 0/0 aim 24.000/4.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (-0.866 0.000 -0.500)"},
        {"armed seat the other way", seatOf(QZSoldier::c_SeatShowHalfBodySoldier | QZSoldier::c_SeatShowWeapons), input({{pi::PIMouseLookX, 40.0f}, {pi::PIMouseLookY, 40.0f}}), 1,
            "bits 0 ramps 0/0 aim -30.000/-6.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.866 0.000 -0.500)"},
        {"seated without aiming: no turn",
         [&](QZSoldier* s) {
             // The pose is set after the seat, so it is the one the frame starts from. Its flag
             // stops the yaw alone: the pitch still moves by -0.1.
             seatOf(0)(s);
             lower(s, "Lb_NoAim");
         },
         input({{pi::PIMouseLookX, 0.1f}, {pi::PIMouseLookY, 0.1f}}), 1,
            "bits 0 ramps 0/0 aim 0.000/-0.100 lb Lb_NoAim ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"seated and crouched stays crouched",
         [&](QZSoldier* s) {
             // With the crouch key up and no ceiling a soldier on foot would stand up by the
             // transition to Lb_Idle. In a seat he must not, so the state has to be unchanged.
             seatOf(0)(s);
             lower(s, "Lb_Crouch");
         },
         input({}), 1,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Crouch ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"swimming in the air", lowerIn("Lb_Swim"), input({{pi::PIThrottle, 1.0f}}), 2,
            "bits 1 ramps 46/0 aim 0.000/0.000 lb Lb_Swim ub Ub_Idle surface (0.000 0.000 0.525) "
            "accel (0.000 0.000 3.772) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"climbing pose: no pose change", lowerIn("Lb_Climb"), input({{pi::PICrouch, 1.0f}}), 1,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Climb ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"jump on a slope",
         [this](QZSoldier* s) {
             // The ground bit comes first, as without it the jump is refused whatever the slope.
             // The normal has length 1, as 0.36 + 0.64 = 1, so it needs no scaling.
             onGround(s);
             s->setGroundNormal(Vec3(0.6f, 0.8f, 0.0f), false);
         },
         input({{pi::PIThrottle, 1.0f}, {pi::PIAction, 1.0f}}), 1,
            "bits 1 ramps 23/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 144.000 -1.476) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"jump backward on a slope",
         [this](QZSoldier* s) {
             onGround(s);
             // The slope now lies along the walking direction. In both jump rows the surface
             // velocity is cleared and a push against the walking direction appears, 7.5 times the
             // speed of the frame: 7.5 × 0.197 = 1.476 going forward and 7.5 × 0.131 = 0.984 going
             // backward.
             s->setGroundNormal(Vec3(0.0f, 0.8f, 0.6f), false);
         },
         input({{pi::PIThrottle, -1.0f}, {pi::PIAction, 1.0f}}), 1,
            "bits 2 ramps -23/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 57.600 0.984) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"lying and moving refuses fire", lowerIn("Lb_Lie"), input({{pi::PIThrottle, 1.0f}, {pi::PIFire, 1.0f}}), 1,
            "bits 1 ramps 23/0 aim 0.000/0.000 lb Lb_Lie ub Ub_FireRefused surface (0.000 0.000 0.033) "
            "accel (0.000 0.000 0.025) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"lying and moving refuses reload", lowerIn("Lb_Lie"),
         input({{pi::PIThrottle, 1.0f}, {pi::PIReload, 1.0f}}), 1,
            "bits 1 ramps 23/0 aim 0.000/0.000 lb Lb_Lie ub Ub_ReloadRefused surface (0.000 0.000 0.033) "
            "accel (0.000 0.000 0.025) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"lying still may fire", lowerIn("Lb_Lie"), input({{pi::PIFire, 1.0f}}), 1,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Lie ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"an obstacle slows the frame", [](QZSoldier* s) { s->setTouchedObstacle(); },
         input({{pi::PIThrottle, 1.0f}}), 1,
            "bits 1 ramps 23/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.079) "
            "accel (0.000 0.000 0.059) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
        {"turning past the limit while moving", nullptr,
         input({{pi::PIThrottle, 1.0f}, {pi::PIMouseLookX, 20.0f}}), 2,
            "bits 1 ramps 46/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.682 0.000 -0.394) "
            "accel (0.511 0.000 -0.148) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (-0.866 0.000 -0.500)"},
        {"blending toward lying", lowerIn("Lb_ToLie"), input({{pi::PIThrottle, 1.0f}, {pi::PIYaw, 1.0f}}), 3,
            "bits 9 ramps 69/69 aim 0.000/0.000 lb Lb_ToLie ub Ub_Idle surface (1.122 0.000 1.673) "
            "accel (1.323 0.000 1.976) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new soldier for each row, so ramps, aim and pose cannot leak from the row before.
        QZSoldier* s = makeSoldier();
        if (c.setup)
            c.setup(s);
        // The key is held, not pressed anew: the same input is given in all frames, and the ramps
        // show how many there were.
        for (int i = 0; i < c.frames; ++i)
            s->handlePlayerInput(nullptr, c.in, dt);
        EXPECT_EQ(snapshot(s), c.expected);
    }

    // Without a physics node nothing happens, not even the stored copy.
    QZSoldier* s = makeSoldier();
    // Takes the physics node away from the soldier. The fixture's node pointer is not to be used
    // after this until makeSoldier has set it again.
    s->setComponent(IID_IPhysicsNode, nullptr);
    s->handlePlayerInput(nullptr, input({{pi::PIThrottle, 1.0f}}), dt);
    // The missing node is noticed before the input is stored, so the copy still holds the starting
    // 0.
    EXPECT_EQ(s->getPlayerInput().value(pi::PIThrottle), 0.0f);
    EXPECT_EQ(s->getThrottleRamp(), 0);
    // The dead keep the last copy too.
    s = makeSoldier();
    s->setDead(true);
    s->handlePlayerInput(nullptr, input({{pi::PIThrottle, 1.0f}}), dt);
    EXPECT_EQ(s->getPlayerInput().value(pi::PIThrottle), 0.0f);
}

// The weapon's share of the input frame: what it refuses, how zoom and recoil
// move the aim, its limits and the change away from an empty weapon.
TEST_F(SoldierMovementTest, TheActiveWeaponShapesTheInputFrame)
{
    HandFireArmsTemplate* rifleT = nullptr;
    // The rifle's template is configured before the weapon is built from it, and the weapons are
    // added before one is enabled. The slot passed to addItem is the same number as the template's
    // item index.
    auto armed = [&](const std::function<void(HandFireArmsTemplate*)>& configure) {
        rifleT = makeTemplate<HandFireArmsTemplate>("rifle");
        rifleT->setItemIndex(3);
        rifleT->magSize = 5;
        rifleT->numOfMag = 1;
        auto* pistolT = makeTemplate<HandFireArmsTemplate>("pistol");
        pistolT->setItemIndex(2);
        pistolT->magSize = 5;
        pistolT->numOfMag = 1;
        if (configure)
            configure(rifleT);
        // The inventory size goes in through configure because it has to be on the template before
        // the soldier is built. Six places cover slots 2 and 3.
        QZSoldier* s = makeSoldier([](QZSoldierTemplate* t) { t->setInventorySize(6); });
        auto* pistol = build<FireArms>(pistolT);
        auto* rifle = build<FireArms>(rifleT);
        EXPECT_TRUE(s->addItem(pistol, 2));
        EXPECT_TRUE(s->addItem(rifle, 3));
        // The pistol keeps rounds in all rows, so there is a loaded weapon to change to when the
        // rifle is emptied.
        pistol->setAmmoInActiveMag(3);
        rifle->setAmmoInActiveMag(2);
        s->enableItem(3);
        // The wait after an item is taken out is over.
        rifle->handleMessage(static_cast<TemplateMessage>(23), nullptr);
        return s;
    };
    // Looks the rifle up in slot 3 when the setup runs, since each row has its own. Emptying it by
    // getAmmo().assign(1, 0) leaves one magazine with 0 rounds, so there is neither a round to
    // fire nor a spare magazine.
    auto rifleOf = [](QZSoldier* s) { return dynamic_cast<FireArms*>(s->getItem(3)); };
    struct Case {
        const char* what;
        std::function<void(HandFireArmsTemplate*)> configure;
        std::function<void(QZSoldier*)> setup;
        PlayerInput in;
        const char* expected;
    };
    // The zoom row combines three effects: the 0.5 halves the look from 0.2 to 0.1, the forced
    // walk gives 2 × 0.0328 = 0.066 in the first frame instead of 0.197, and Ub_Walking shows that
    // the walk input was set by the frame itself. The yaw goes into the body because the soldier
    // is moving, while the pitch stays in the aim as -0.1.
    const Case cases[] = {
        {"fire with the weapon ready", nullptr, nullptr, input({{pi::PIFire, 1.0f}}),
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) item 3 recoil 0"},
        {"alternative fire", nullptr, nullptr, input({{pi::PIAltFire, 1.0f}}),
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) item 3 recoil 0"},
        {"held back after a hit", nullptr, [](QZSoldier* s) { s->setHitRecoveryTime(0.5f); },
         input({{pi::PIFire, 1.0f}}),
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_FireRefused surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) item 3 recoil 0"},
        {"alternative fire held back after a hit", nullptr, [](QZSoldier* s) { s->setHitRecoveryTime(0.5f); },
         input({{pi::PIAltFire, 1.0f}}),
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_AltFireRefused surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) item 3 recoil 0"},
        {"a hidden weapon refuses fire", nullptr, [&](QZSoldier* s) { rifleOf(s)->updateFlags(OF_DISABLED, 0); },
         input({{pi::PIFire, 1.0f}}),
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_FireRefused surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) item 3 recoil 0"},
        {"a hidden weapon refuses alternative fire", nullptr, [&](QZSoldier* s) { rifleOf(s)->updateFlags(OF_DISABLED, 0); },
         input({{pi::PIAltFire, 1.0f}}),
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_AltFireRefused surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) item 3 recoil 0"},
        {"zoomed: slower look and a forced walk", [](HandFireArmsTemplate* t) { t->zoomFov = 0.5f; },
         [](QZSoldier* s) { s->setIsZoomed(true); },
         input({{pi::PIMouseLookX, 0.2f}, {pi::PIMouseLookY, 0.2f}, {pi::PIThrottle, 1.0f}}),
            "bits 21 ramps 23/0 aim 0.000/-0.100 lb Lb_Idle ub Ub_Walking surface (0.000 0.000 0.066) "
            "accel (0.000 0.000 0.049) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.010 0.000 1.000) item 3 recoil 0"},
        {"recoil moves the aim",
         [](HandFireArmsTemplate* t) {
             // Equal lower and upper bounds take the chance out of the draw: the recoil is always
             // 1 up and 2 sideways.
             t->hasRecoilForce = true;
             t->recoilForceUp = {CRDUniform, 1.0f, 1.0f, false};
             t->recoilForceLeftRight = {CRDUniform, 2.0f, 2.0f, false};
         },
         [](QZSoldier* s) {
             // The forces are drawn first and the step count is set afterwards, so the count is 15
             // whatever calcRecoil left there. The frame takes one step, to 14, and moves the aim
             // by a twentieth of each force: yaw 2 × 0.05 = 0.1 and pitch 1 × 0.05 = 0.05.
             s->calcRecoil();
             s->setRecoilStep(15);
         },
         input({}),
            "bits 0 ramps 0/0 aim 0.100/0.050 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) item 3 recoil 14"},
        {"the weapon's limits",
         [](HandFireArmsTemplate* t) {
             // Four different numbers, all below the soldier's 30 and 20, so the result tells
             // which limit was used. A look of -40 stops at left 10 and up 5, while the body still
             // turns the full 120 degrees.
             t->fireArmLimSet = true;
             t->leftAngle = 10.0f;
             t->rightAngle = 12.0f;
             t->upAngle = 5.0f;
             t->downAngle = 6.0f;
         },
         nullptr, input({{pi::PIMouseLookX, -40.0f}, {pi::PIMouseLookY, -40.0f}}),
            "bits 0 ramps 0/0 aim 10.000/5.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (-0.866 0.000 -0.500) item 3 recoil 0"},
        {"the weapon's other limits",
         [](HandFireArmsTemplate* t) {
             // The same limits met from the other side: the aim stops at -12 and -6, so right and
             // down are the negative ends.
             t->fireArmLimSet = true;
             t->leftAngle = 10.0f;
             t->rightAngle = 12.0f;
             t->upAngle = 5.0f;
             t->downAngle = 6.0f;
         },
         nullptr, input({{pi::PIMouseLookX, 40.0f}, {pi::PIMouseLookY, 40.0f}}),
            "bits 0 ramps 0/0 aim -12.000/-6.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.866 0.000 -0.500) item 3 recoil 0"},
        {"empty: fire refused", nullptr, [&](QZSoldier* s) { rifleOf(s)->getAmmo().assign(1, 0); },
         input({{pi::PIFire, 1.0f}}),
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_FireRefused surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) item 3 recoil 0"},
        {"empty, with the change to a loaded weapon", [](HandFireArmsTemplate* t) { t->changeWeaponWhenNoAmmo = true; },
         [&](QZSoldier* s) { rifleOf(s)->getAmmo().assign(1, 0); }, input({{pi::PIFire, 1.0f}}),
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_FireRefused surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) item 3 recoil 0"},
        {"seated unarmed: the weapon is not asked", nullptr,
         [this](QZSoldier* s) {
             // The seat keeps its default flags, so it is not an armed one. The hit recovery would
             // refuse the fire on foot, as the earlier row shows; here the upper body stays in
             // Ub_Idle, so the weapon's check was passed over.
             auto* t = makeTemplate<SeatObjectTemplate>("seat");
             build<SeatObject>(t)->addChild(s);
             s->setHitRecoveryTime(0.5f);
         },
         input({{pi::PIFire, 1.0f}}),
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) item 3 recoil 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The soldier is armed before the setup runs, as several setups look up his rifle.
        QZSoldier* s = armed(c.configure);
        if (c.setup)
            c.setup(s);
        s->handlePlayerInput(nullptr, c.in, dt);
        // The active slot and the recoil count are added to the snapshot. The row with the weapon
        // change still expects slot 3 at the end of this one frame.
        EXPECT_EQ(snapshot(s) + " item " + std::to_string(s->getActiveItemIndex()) + " recoil " +
                      std::to_string(s->getRecoilStep()),
                  c.expected);
    }
}

// The tick as a whole, one row per path through it.
TEST_F(SoldierMovementTest, UpdatesLeaveTheirMarks)
{
    const float r = std::sqrt(0.5f);
    // Rolls the body 45 degrees about its forward axis. The rows are of length 1 and at right
    // angles, as a rotation needs. A tick brings the up axis halfway back: (0.707, 0.707) plus (0,
    // 1), scaled to length 1, gives (0.383, 0.924), or 22.5 degrees.
    auto tilted = [r](QZSoldier* s) {
        Mat4 m;
        m.setRow(0, Vec3(r, -r, 0.0f));
        m.setRow(1, Vec3(r, r, 0.0f));
        m.setRow(2, Vec3(0.0f, 0.0f, 1.0f));
        m.setPosition(Vec3(0.0f, 1.0f, 0.0f));
        s->setAbsoluteTransformation(m);
    };
    // Adds what a tick changes beyond the input frame's marks. It reads the up axis as x and y
    // only, so a tilt toward z shows through the facing instead.
    auto text = [&](QZSoldier* s) {
        std::ostringstream out;
        out.setf(std::ios::fixed);
        out.precision(3);
        out << snapshot(s) << " up (" << s->getAbsoluteTransformation().getRow(1).x << " "
            << s->getAbsoluteTransformation().getRow(1).y << ") recovery " << s->getHitRecoveryTime() << " para "
            << s->isParachuting() << " history " << s->getPositionHistoryIndex();
        // Soldiers built without a camera template have an empty list, and their expected text
        // simply ends before the camera part.
        if (!s->getCameras().empty())
            if (auto* camera = dynamic_cast<IObject*>(s->getCameras().front())) {
                const Mat4& m = camera->getRelativeTransformation();
                out << " camera (" << m.getPosition().x << " " << m.getPosition().y << " " << m.getPosition().z
                    << ") z (" << m.getRow(2).x << " " << m.getRow(2).y << " " << m.getRow(2).z << ")";
            }
        return out.str();
    };
    // Adds a camera and one position each for standing, crouching and lying. After one tick the
    // camera is halfway there from its start at 0: 1.6 becomes 0.8 when standing and (1.0, 0.2)
    // becomes (0.5, 0.1) when crouching. The blend states already use the position they lead to.
    auto watcher = [this](QZSoldierTemplate* t) {
        makeTemplate<CameraTemplate>("eye");
        t->addTemplate("eye");
        t->poseCameraPos[0] = Vec3(0.0f, 1.6f, 0.0f);
        t->poseCameraPos[1] = Vec3(0.0f, 1.0f, 0.2f);
        t->poseCameraPos[2] = Vec3(0.0f, 0.4f, 0.6f);
        // The size of the steering push, which appears as the 3.000 in the parachute row.
        t->parachuteSpeed = 3.0f;
    };
    struct Case {
        const char* what;
        std::function<void(QZSoldierTemplate*)> configure;
        std::function<void(QZSoldier*)> setup;
        // 3 is used for an ordinary tick and 4 for a replayed one. With 4 the body is still set
        // upright, but the history index stays at 0 and the camera is not moved.
        unsigned int flags;
        const char* expected;
    };
    const Case cases[] = {
        {"standing, tilted", nullptr, tilted, 3,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (-0.000 0.000 1.000) "
            "up (0.383 0.924) recovery 0.000 para 0 history 1"},
        {"a replayed tick", nullptr, tilted, 4,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (-0.000 0.000 1.000) "
            "up (0.383 0.924) recovery 0.000 para 0 history 0"},
        {"disabled: only the history", nullptr,
         [&](QZSoldier* s) {
             // The tilt and the recovery time are there to show what is left alone: the up axis
             // keeps 0.707 and the recovery stays at 0.5, while the history still moves on to 1.
             tilted(s);
             s->updateFlags(OF_DISABLED, 0);
             s->setHitRecoveryTime(0.5f);
         },
         3,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.707 0.707) recovery 0.500 para 0 history 1"},
        {"dead on a slope",
         [](QZSoldierTemplate*) {},
         [this, &tilted](QZSoldier* s) {
             // The up axis starts tilted and is drawn toward the ground normal, not toward the
             // vertical, because the soldier is dead. The surface velocity loses x and z but keeps
             // its y of 2, and the spin is cleared.
             tilted(s);
             s->setDead(true);
             s->setGroundNormal(Vec3(0.0f, 0.8f, 0.6f), false);
             response->surface = Vec3(1.0f, 2.0f, 3.0f);
             node->setRotationalSpeed(Vec3(1.0f, 1.0f, 1.0f));
         },
         3,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 2.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (-0.148 -0.454 0.879) "
            "up (0.216 0.852) recovery 0.000 para 0 history 1"},
        {"dead with the parachute open, slowing",
         nullptr,
         [this](QZSoldier* s) {
             // Falling at 1 is slower than the 2.0 at which the parachute closes on the server, so
             // the bit is gone after the tick, for the dead as for the living.
             s->setDead(true);
             s->setStateBits(SB_PARACHUTING);
             node->setPositionalSpeed(Vec3(0.0f, -1.0f, 0.0f));
         },
         3,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 -1.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.000 1.000) recovery 0.000 para 0 history 1"},
        {"dead and blasted backward",
         nullptr,
         [this](QZSoldier* s) {
             // The clock and the start of the fall put the soldier 0.1 s into it, inside the 0.2 s
             // window, at a speed of 12.7. The push points against his facing, so he is turned to
             // look back along it: moving toward (0.707, -0.707) he ends up facing (-0.707,
             // 0.707).
             s->setDead(true);
             WorldPref::mWorldTime = 10.0;
             s->setFallStartTime(9.9);
             node->setPositionalSpeed(Vec3(9.0f, 0.0f, -9.0f));
         },
         3,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_ExplosionBackward ub Ub_ExplosionBackward surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (9.000 0.000 -9.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (-0.707 0.000 0.707) "
            "up (0.000 1.000) recovery 0.000 para 0 history 1"},
        {"seated: recovery counts down, nothing else",
         nullptr,
         [this](QZSoldier* s) {
             // One tick takes 1/30 off the recovery: 0.5 - 0.033 = 0.467.
             build<SeatObject>(makeTemplate<SeatObjectTemplate>("seat"))->addChild(s);
             s->setHitRecoveryTime(0.5f);
             s->setRepairProgress(0.5f);
         },
         3,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.000 1.000) recovery 0.467 para 0 history 1"},
        {"camera standing and aiming", watcher,
         [](QZSoldier* s) { s->setAim(2.0f, 3.0f); }, 3,
            "bits 0 ramps 0/0 aim 3.000/2.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.000 1.000) recovery 0.000 para 0 history 1 "
            "camera (0.000 0.800 0.000) z (-0.156 0.087 0.984)"},
        {"camera crouching", watcher, [this](QZSoldier* s) { lower(s, "Lb_Crouch"); }, 3,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Crouch ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.000 1.000) recovery 0.000 para 0 history 1 "
            "camera (0.000 0.500 0.100) z (0.000 0.000 1.000)"},
        {"camera lying", watcher, [this](QZSoldier* s) { lower(s, "Lb_Lie"); }, 3,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Lie ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.000 1.000) recovery 0.000 para 0 history 1 "
            "camera (0.000 0.200 0.300) z (0.000 0.000 1.000)"},
        {"camera toward crouching", watcher, [this](QZSoldier* s) { lower(s, "Lb_ToCrouch"); }, 3,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_ToCrouch ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.000 1.000) recovery 0.000 para 0 history 1 "
            "camera (0.000 0.500 0.100) z (0.000 0.000 1.000)"},
        {"camera toward lying", watcher, [this](QZSoldier* s) { lower(s, "Lb_ToLie"); }, 3,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_ToLie ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.000 1.000) recovery 0.000 para 0 history 1 "
            "camera (0.000 0.200 0.300) z (0.000 0.000 1.000)"},
        {"camera not moved on a replayed tick", watcher, [this](QZSoldier* s) { lower(s, "Lb_Lie"); }, 4,
            "bits 0 ramps 0/0 aim 0.000/0.000 lb Lb_Lie ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 0.000) speed (0.000 0.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.000 1.000) recovery 0.000 para 0 history 0 "
            "camera (0.000 0.000 0.000) z (0.000 0.000 1.000)"},
        {"parachute steering", watcher,
         [this](QZSoldier* s) {
             // setAim takes the pitch first, but the snapshot prints the yaw first, hence 5 and
             // then 10. The camera turns by 10 × -2.5 = -25 and 5 × -3 = -15 degrees, which gives
             // its z axis (-0.235, 0.423, 0.875). The push of 3 follows the body's forward axis
             // and takes no notice of the camera.
             s->setAim(10.0f, 5.0f);
             s->setStateBits(SB_PARACHUTING);
             // Faster than 2.0, so the parachute stays open through the tick and the steering can
             // be seen.
             node->setPositionalSpeed(Vec3(0.0f, -5.0f, 0.0f));
         },
         3,
            "bits 10 ramps 0/0 aim 5.000/10.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 3.000) speed (0.000 -5.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.000 1.000) recovery 0.000 para 1 history 1 "
            "camera (0.000 0.800 0.000) z (-0.235 0.423 0.875)"},
        {"free-fall steering by the camera", watcher,
         [this](QZSoldier* s) {
             // The same aim as under the parachute, but now the push follows the camera: 3 ×
             // (-0.235, 0.875) is about (-0.704, 2.626). The camera's upward part is left out, so
             // looking up does not slow the fall.
             s->setAim(10.0f, 5.0f);
             lower(s, "Lb_ParachuteFall");
             node->setPositionalSpeed(Vec3(0.0f, -5.0f, 0.0f));
         },
         3,
            "bits 0 ramps 0/0 aim 5.000/10.000 lb Lb_ParachuteFall ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (-0.704 0.000 2.626) speed (0.000 -5.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.000 1.000) recovery 0.000 para 0 history 1 "
            "camera (0.000 0.800 0.000) z (-0.235 0.423 0.875)"},
        {"parachute kept in third person on a client",
         nullptr,
         [this](QZSoldier* s) {
             // The same slow fall closes the parachute on the server. A client keeps it, so the
             // text still has bits 50, which is the parachute's 0x10 and the ground's 0x40, and
             // the tick leaves the ground bit in place.
             game.server = false;
             s->setStateBits(SB_PARACHUTING | SB_ON_GROUND);
             node->setPositionalSpeed(Vec3(0.0f, -1.0f, 0.0f));
         },
         3,
            "bits 50 ramps 0/0 aim 0.000/0.000 lb Lb_Idle ub Ub_Idle surface (0.000 0.000 0.000) "
            "accel (0.000 0.000 1.000) speed (0.000 -1.000 0.000) spin (0.000 0.000 0.000) "
            "gravity 1.000 facing (0.000 0.000 1.000) "
            "up (0.000 1.000) recovery 0.000 para 1 history 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows change the server flag and the world clock, and both outlive the soldier, so they
        // are set back before each one.
        game.server = true;
        WorldPref::mWorldTime = 0.0;
        QZSoldier* s = makeSoldier(c.configure);
        if (c.setup)
            c.setup(s);
        // The setup has run by now, since a tick works on whatever pose, speed and flags it finds.
        s->handleUpdate(dt, c.flags);
        EXPECT_EQ(text(s), c.expected);
    }
    game.server = true;
}

// Compares the camera's rotation with one worked out afresh from the same aim. Exact equality
// guards against any shortcut, such as reusing the last rotation, that would give a slightly
// different matrix.
TEST_F(SoldierMovementTest, TheCameraTurnsByItsAimEveryTickToTheBit)
{
    QZSoldier* s = makeSoldier([this](QZSoldierTemplate* t) {
        makeTemplate<CameraTemplate>("eye");
        t->addTemplate("eye");
    });
    // A missing camera ends the test here, as front() on an empty list is undefined.
    ASSERT_FALSE(s->getCameras().empty());
    auto* camera = dynamic_cast<IObject*>(s->getCameras().front());
    ASSERT_NE(camera, nullptr);
    // Held, pitch alone, yaw alone, back to an earlier aim, both zeros, and
    // aims past the turns' clamp.
    const std::pair<float, float> aims[] = {{2.0f, 3.0f}, {2.0f, 3.0f}, {-7.5f, 3.0f}, {-7.5f, 0.25f},
                                            {2.0f, 3.0f}, {0.0f, 0.0f}, {-0.0f, -0.0f}, {0.0f, -0.0f},
                                            {500.0f, -400.0f}, {600.0f, -400.0f}, {2.0f, 3.0f}};
    // The same soldier and camera are used throughout, so each aim follows on from the one before
    // it. That is what makes the repeated aim and the change of one angle at a time worth testing.
    for (const auto& [pitch, yaw] : aims) {
        SCOPED_TRACE(testing::Message() << "aim " << pitch << "/" << yaw);
        s->setAim(pitch, yaw);
        s->handleUpdate(dt, 3);
        Mat4 rx, ry, expected;
        // Pitch turns about x at -2.5 degrees a unit. An aim of 500 would be -1250 and is held at
        // -1000, and 600 gives the same -1000, so two different aims lead to one rotation.
        setRotateAboutLine(rx, std::clamp(pitch * -2.5f, -1000.0f, 1000.0f), Vec3(1.0f, 0.0f, 0.0f));
        // Yaw turns about y at -3 degrees a unit: -400 would be 1200 and is held at 1000.
        setRotateAboutLine(ry, std::clamp(yaw * -3.0f, -1000.0f, 1000.0f), Vec3(0.0f, 1.0f, 0.0f));
        // Pitch comes first and yaw second. Rotations do not commute, so swapping the two gives
        // another matrix as soon as both angles are other than zero.
        expected.mult(rx, ry);
        const Mat4& got = camera->getRelativeTransformation();
        // The bit patterns are compared because == takes 0.0 and -0.0 as equal, and the aims
        // include both signs of zero. Only the three axis rows are checked.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got.m[r][c]), std::bit_cast<std::uint32_t>(expected.m[r][c]))
                    << "row " << r << " column " << c;
    }
}

// The history is a ring of 16 positions with an index to the slot written next.
TEST_F(SoldierMovementTest, PositionHistoryHoldsSixteenTicks)
{
    QZSoldier* s = makeSoldier();
    // The x coordinate is the number of the tick, so each slot shows which tick wrote it.
    for (int i = 0; i < 16; ++i) {
        s->setAbsolutePosition(Vec3(static_cast<float>(i), 1.0f, 0.0f));
        s->handleUpdate(dt, 3);
    }
    // After 16 ticks the index has come round to 0, the oldest entry, which the next ordinary tick
    // will overwrite.
    EXPECT_EQ(s->getPositionHistoryIndex(), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(s->getPositionHistory(i).x, static_cast<float>(i));
    s->setAbsolutePosition(Vec3(99.0f, 1.0f, 0.0f));
    s->handleUpdate(dt, 4); // a replayed update keeps the history
    // The soldier already stands at 99, yet slot 0 still holds the 0 of the first tick. If replays
    // wrote to the ring, they would push out true positions.
    EXPECT_EQ(s->getPositionHistory(0).x, 0.0f);
    s->handleUpdate(dt, 3);
    // The ordinary tick writes to slot 0 and moves on to slot 1; the other entries stay where they
    // are.
    EXPECT_EQ(s->getPositionHistory(0).x, 99.0f);
    EXPECT_EQ(s->getPositionHistoryIndex(), 1);
}

// Gives the body a start orientation and a ground normal, runs one tick and reads the up axis. The
// standing soldier goes toward the vertical, the lying one toward the ground.
TEST_F(SoldierMovementTest, TheBodyIsKeptUprightOrLaidOnTheGround)
{
    const float r = std::sqrt(0.5f);
    struct Case {
        const char* lowerState;
        bool dead;
        Vec3 up, ground;
        Vec3 expected;
    };
    // In the second row the up axis is almost level, with y near 0.05, and is put upright at once
    // instead of halfway. In the third the ground is too steep to lie along. In the fourth a tenth
    // of the normal is mixed in: 0.9 × (0, 1) + 0.1 × (1, 1) = (0.1, 1.0), which at length 1 is
    // (0.0995, 0.995).
    const Case cases[] = {
        {"Lb_Idle", false, Vec3(r, r, 0.0f), Vec3(0, 1, 0), Vec3(0.3827f, 0.9239f, 0.0f)}, // halfway
        {"Lb_Idle", false, Vec3(1.0f, 0.05f, 0.0f), Vec3(0, 1, 0), Vec3(0, 1, 0)},         // too far over
        {"Lb_Lie", false, Vec3(0, 1, 0), Vec3(r, 0.2f, 0.0f), Vec3(0, 1, 0)},              // steep: upright
        {"Lb_Lie", false, Vec3(0, 1, 0), Vec3(1.0f, 1.0f, 0.0f), Vec3(0.0995f, 0.995f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lowerState);
        QZSoldier* s = makeSoldier();
        lower(s, c.lowerState);
        s->setDead(c.dead);
        s->setGroundNormal(c.ground, false);
        Mat4 m;
        Vec3 f(0, 0, 1);
        // The right axis follows from up and forward; for (0.707, 0.707, 0) it is (0.707, -0.707,
        // 0). Forward stays at right angles to both because none of the up vectors has a z part.
        Vec3 right = c.up.cross(f);
        right.normalize();
        Vec3 up = c.up;
        // Some rows give an up vector that is not of length 1, and the matrix must not scale the
        // body.
        up.normalize();
        m.setRow(0, right);
        m.setRow(1, up);
        m.setRow(2, f);
        m.setPosition(Vec3(0.0f, 1.0f, 0.0f));
        s->setAbsoluteTransformation(m);
        s->handleUpdate(dt, 3);
        const Vec3 u = s->getAbsoluteTransformation().getRow(1);
        EXPECT_NEAR(u.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(u.y, c.expected.y, 1e-3f);
        // Mixing two directions shortens the result, so the length shows that the axis was
        // normalized afterwards.
        EXPECT_NEAR(u.length(), 1.0f, 1e-4f);
    }
}

TEST_F(SoldierMovementTest, BlastsParachuteAndRepairDisplay)
{
    // Blasts: within 0.2 s of the fall, faster than 8, along or against the facing.
    struct Blast {
        double since;
        Vec3 speed;
        const char* expected;
    };
    // The third row is too slow at 7 and the fourth too late at 0.3 s; both keep Lb_Idle. The
    // first two differ only in the direction along the facing axis, which picks the forward or the
    // backward state.
    for (const Blast& c : {Blast{0.1, Vec3(0, 0, 9), "Lb_ExplosionForward"},
                           Blast{0.1, Vec3(0, 0, -9), "Lb_ExplosionBackward"},
                           Blast{0.1, Vec3(0, 0, 7), "Lb_Idle"}, Blast{0.3, Vec3(0, 0, 9), "Lb_Idle"}}) {
        SCOPED_TRACE(c.expected);
        QZSoldier* s = makeSoldier();
        WorldPref::mWorldTime = 10.0;
        // Counted back from the world clock set just above, so the age of the fall is what the row
        // says.
        s->setFallStartTime(10.0 - c.since);
        node->setPositionalSpeed(c.speed);
        s->handleUpdate(dt, 3);
        EXPECT_EQ(lowerState(s), state(c.expected));
    }

    // The parachute closes on the server below 2.0, even in third person.
    for (bool server : {true, false}) {
        QZSoldier* s = makeSoldier();
        // Set before the tick, as the answer is asked for when the fall has become slow.
        game.server = server;
        s->setIsParachuting(true);
        node->setPositionalSpeed(Vec3(0.0f, -1.5f, 0.0f));
        s->handleUpdate(dt, 3);
        // At 1.5 the fall is below 2.0 in both runs, so the server flag alone makes the
        // difference.
        EXPECT_EQ(s->isParachuting(), !server);
    }
    // The loop ends with the client, and the landing check below should run on the server again.
    game.server = true;

    // A parachute-fall state ends once the fall slows below 2.0.
    QZSoldier* s = makeSoldier();
    lower(s, "Lb_ParachuteFall");
    // Still faster than 2.0, so the first tick must leave the state alone; the second, at 1.0,
    // moves on to Lb_ParachuteHitGround.
    node->setPositionalSpeed(Vec3(0.0f, -5.0f, 0.0f));
    s->handleUpdate(dt, 3);
    EXPECT_EQ(lowerState(s), state("Lb_ParachuteFall"));
    node->setPositionalSpeed(Vec3(0.0f, -1.0f, 0.0f));
    s->handleUpdate(dt, 3);
    EXPECT_EQ(lowerState(s), state("Lb_ParachuteHitGround"));

    // The repair value is held a second after its last change.
    s = makeSoldier();
    // Quarter seconds are used from here on because they add up exactly in binary, so the second
    // ends on a tick and not just beside it.
    s->setRepairProgress(0.5f);
    s->handleUpdate(0.25f, 3);
    EXPECT_EQ(s->getRepairProgressShown(), 0.5f);
    // The tick above noticed the change. These four make up the full second, and the value is
    // still shown after the last of them.
    for (int i = 0; i < 4; ++i) {
        s->handleUpdate(0.25f, 3);
        EXPECT_EQ(s->getRepairProgressShown(), 0.5f) << i;
    }
    s->handleUpdate(0.25f, 3);
    // The tick past the second clears both the shown value and the soldier's own progress to -1,
    // the mark for no repair.
    EXPECT_EQ(s->getRepairProgressShown(), -1.0f);
    EXPECT_EQ(s->getRepairProgress(), -1.0f);
}

TEST_F(SoldierMovementTest, TheHitSkeletonIsRefreshedAtARandomPhase)
{
    // The source is static and so shared by all soldiers. It is set before the soldier is built,
    // so that whichever step draws the number gets 45.
    QZSoldier::setRandomSource([] { return 45; }); // 45 mod 30 = 15: 0.5 + 0.5 s
    QZSoldier* s = makeSoldier();
    s->handleUpdate(dt, 3);
    // The first tick sets the time and takes nothing off it: 15/30 + 0.5 = 1.0. The next tick,
    // half a second long, counts it down to 0.5.
    EXPECT_NEAR(s->getCollisionSkeletonTime(), 1.0f, 1e-5f);
    s->handleUpdate(0.5f, 3);
    EXPECT_NEAR(s->getCollisionSkeletonTime(), 0.5f, 1e-5f);
    // Removes the fixed source again, so that later tests do not all get the same phase. The
    // checks above do not end the test when they fail, so this line is still reached.
    QZSoldier::setRandomSource(nullptr);
}

TEST_F(SoldierMovementTest, TheFirstFrameUpdatePicksTheUpperBodyStateOfThePose)
{
    struct Case {
        const char* lowerState;
        const char* upperState;
    };
    // The lower body's flag decides: no flag gives the standing aim, and crouching, lying and
    // swimming have a state each.
    for (const Case& c : {Case{"Lb_Idle", "Ub_StandAim"}, Case{"Lb_Crouch", "Ub_Crouch"}, Case{"Lb_Lie", "Ub_Lie"},
                          Case{"Lb_Swim", "Ub_Floating"}}) {
        SCOPED_TRACE(c.lowerState);
        QZSoldier* s = makeSoldier();
        lower(s, c.lowerState);
        s->handleFrameUpdate(dt);
        EXPECT_EQ(s->animationInstance(1).getCurrentState(), state(c.upperState));
        // Without an aiming weapon the choice is made once.
        s->setAnimationState(1, "Ub_Idle", true);
        // Lying would lead to Ub_Lie if the choice were made again, so a remaining Ub_Idle shows
        // that it was not.
        lower(s, "Lb_Lie");
        s->handleFrameUpdate(dt);
        EXPECT_EQ(s->animationInstance(1).getCurrentState(), state("Ub_Idle"));
    }
}

// A keyboard whose keys 63 to 66 can be held; it notes what it was asked.
class Keyboard : public RefCounted<vorn::mox2::io::IInputDevice> {
public:
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    vorn::mox2::io::InputDeviceTypes getType() const override { return vorn::mox2::io::IDTUndefined; }
    // Notes each key before it answers. The method is const in the interface, so the list has to
    // be mutable.
    bool isKeyDown(vorn::mox2::io::InputDeviceKeys key) const override
    {
        asked.push_back(key);
        return key == held;
    }
    bool isKeyPressed(vorn::mox2::io::InputDeviceKeys) const override { return false; }
    bool isButtonDown(vorn::mox2::io::InputDeviceButtons) const override { return false; }
    bool isButtonPressed(vorn::mox2::io::InputDeviceButtons) const override { return false; }
    void setInvertAxis(vorn::mox2::io::InputDeviceAxes, bool) override {}
    void setAxisScale(vorn::mox2::io::InputDeviceAxes, float) override {}
    // -1 matches no key, so nothing is held until a test sets a number.
    int held = -1;
    mutable std::vector<int> asked;
};

class KeyboardManager : public vorn::mox2::io::NullInputDeviceManager {
public:
    // Hands out the keyboard for flag 2 alone and null otherwise. The device is a member, so the
    // manager has to outlive any use of the pointer.
    vorn::mox2::io::IInputDevice* getInputDevice(vorn::mox2::io::InputDeviceFlags flag) override
    {
        return flag == 2 ? &keyboard : nullptr;
    }
    Keyboard keyboard;
};

TEST_F(SoldierMovementTest, FaceLookPlaysOnceWhenTheFaceTimerRunsOut)
{
    QZSoldier* s = makeSoldier();
    // The face is the child bound to the first skeleton part. Without parts the pointer is null,
    // the cast gives null too and the assertion below ends the test.
    IObject* face = s->getSkeletonParts().empty() ? nullptr : s->getSkeletonParts().front().child;
    auto* bundle = dynamic_cast<AnimatedBundle*>(face);
    ASSERT_NE(bundle, nullptr);
    // Gives -1 while the bundle has no animation instance, which matches no state, so a check
    // fails cleanly instead of reading through null.
    auto faceState = [&] { return bundle->getInstance() ? bundle->getInstance()->getCurrentState() : -1; };

    bundle->setAnimationState(state("Lb_Idle"), false); // away from the start's face
    // 0.375 - 0.25 leaves 0.125, which the second step brings to exactly 0. All three are exact in
    // binary, so the state plays on reaching 0 and needs no step beyond it.
    s->setFaceTimer(0.375f);
    s->handleFrameUpdate(0.25f);
    EXPECT_EQ(faceState(), state("Lb_Idle"));
    s->handleFrameUpdate(0.125f);
    EXPECT_EQ(faceState(), state("FaceLook"));
    // Put back by hand, so that a second play of FaceLook would be seen. A long step with the
    // timer at 0 must not cause one.
    bundle->setAnimationState(state("Lb_Idle"), false);
    s->handleFrameUpdate(0.5f); // the timer stays at 0 until set anew
    EXPECT_EQ(faceState(), state("Lb_Idle"));
}

TEST_F(SoldierMovementTest, AnimationTweakingKeysAreReadOnlyWhenSwitchedOnAndADeviceExists)
{
    QZSoldier* s = makeSoldier();
    KeyboardManager devices;
    // The device manager is a global that outlives this test. It points to local objects from here
    // on and has to be put back before they are destroyed.
    vorn::mox2::io::IInputDeviceManager* before = vorn::mox2::io::inputDeviceManager;
    vorn::mox2::io::inputDeviceManager = &devices;

    // Switched off first, while a keyboard is present: the empty list then shows that the switch
    // keeps the keys from being read, and not a missing device.
    g_animationTweakingEnabled = false;
    s->handleFrameUpdate(dt);
    EXPECT_TRUE(devices.keyboard.asked.empty());

    g_animationTweakingEnabled = true;
    // Key 65 is third in the order. The full list of four shows that reading goes on after a key
    // is found to be down.
    devices.keyboard.held = 65;
    s->handleFrameUpdate(dt);
    EXPECT_EQ(devices.keyboard.asked, (std::vector<int>{63, 64, 65, 66}));

    // The server's manager offers no device: the step does nothing.
    vorn::mox2::io::NullInputDeviceManager none;
    // Tweaking is still switched on here, so the null device itself has to be handled; the check
    // is that the call returns.
    vorn::mox2::io::inputDeviceManager = &none;
    s->handleFrameUpdate(dt);
    // The switch is global as well, and left on it would make later frame updates ask for a
    // device.
    g_animationTweakingEnabled = false;
    vorn::mox2::io::inputDeviceManager = before;
}

} // namespace
} // namespace bundletest
