// Per-object instances: timers, entering a state (slots, frames, blend),
// when-done and idles, input checks with the fire restart, cycles that
// stop, posing a skeleton, camera-shake phases and the matrix, and a
// machine rebuilt by init while instances play.

#include <cmath>

#include "StateMachineSupport.h"
#include "engine/BoneAnimation/AnimationStateMachineInstance.h"

namespace {

using namespace animtest;
using vorn::anim::AnimationStateMachineInstance;
using vorn::anim::kPoseState;
using vorn::mox2::Mat4;
using vorn::mox2::io::PlayerInput;

using Instances = MachineFixture;

// Both steps are needed: the value alone would read as 0 while the mask bit for that input is
// clear, as the fire check further down shows. All other inputs keep what a fresh PlayerInput
// holds, so a transition on another number sees no change.
PlayerInput withInput(int number, float value)
{
    PlayerInput input;
    input.setEnabled(number, true);
    input.m_values[number] = value;
    return input;
}

// Walks one instance through its life before reset, after reset, and across state changes. Two
// numbers tell "nothing yet" apart: the plain getCurrentState gives the stored -2, while the form
// that fills in speeds gives -1 because no state answers to that index.
TEST_F(Instances, TimersAndStateNumbers)
{
    AnimationState& walk = state("Walk");
    ASSERT_TRUE(walk.addAnimation("animations/walk.baf", 1.0f, true));
    walk.setSpeed(6.0f, 4.0f, 2.0f);
    walk.setFlag(0x20);
    walk.setSoundTrigger(7);
    ASSERT_TRUE(state("Other").addAnimation("animations/walk.baf", 1.0f, true));

    AnimationStateMachineInstance instance;
    EXPECT_EQ(instance.getCurrentState(), -2);
    EXPECT_EQ(instance.getTimer(), 10.0f);
    EXPECT_FALSE(instance.updateState(0.1f, 0, ""));
    float s0 = 0, s1 = 0, s2 = 0;
    EXPECT_EQ(instance.getCurrentState(s0, s1, s2), -1);
    EXPECT_EQ(instance.getSoundTrigger(), 0);

    // The second argument makes state 0 the default as well as the current one. The timer stays at
    // 10 here; only a real change of state moves it to 1000, which is why the refused
    // setCurrentState(0) below must return false.
    instance.reset(0, true);
    EXPECT_EQ(instance.getDefaultState(), 0);
    EXPECT_EQ(instance.getTimer(), 10.0f);
    EXPECT_FALSE(instance.setCurrentState(0)) << "already current";
    EXPECT_EQ(instance.getCurrentState(s0, s1, s2), 0);
    EXPECT_EQ(s0, 6.0f);
    EXPECT_EQ(s2, 2.0f);
    EXPECT_EQ(instance.getCurrentStateFlags(), 0x20u);
    EXPECT_EQ(instance.getSoundTrigger(), 7);

    // The new state is only recorded at this point. The 1000 holds the timer high until the next
    // updateState enters the state and draws a proper time; the default state is not touched by
    // the change.
    EXPECT_TRUE(instance.setCurrentState(1));
    EXPECT_EQ(instance.getTimer(), 1000.0f);
    EXPECT_EQ(instance.getDefaultState(), 0);
    EXPECT_EQ(instance.getSoundTrigger(), 0) << "-1 reads 0";
    // Entering draws 4 + (r & 3) seconds, then the step is taken off.
    const struct {
        int draw;
        float timer;
    } draws[] = {{0, 3.75f}, {6, 5.75f}, {-1, 6.75f}};
    // Only the two low bits of the draw count. 0 gives 4 - 0.25 = 3.75, 6 has low bits 2 and gives
    // 6 - 0.25 = 5.75, and -1 masks to 3, not to a negative rest, giving 7 - 0.25 = 6.75.
    for (const auto& d : draws) {
        // Switching to the other state on each pass makes the next update an entry. Setting the
        // state already current would be refused, and no new time would be drawn.
        instance.setCurrentState(instance.getCurrentState() == 0 ? 1 : 0);
        ScriptedRandom::set({d.draw});
        instance.updateState(0.25f, 0, "");
        EXPECT_EQ(instance.getTimer(), d.timer) << d.draw;
        // The second update stays in the state, so it draws nothing and only subtracts its own
        // 0.25.
        instance.updateState(0.25f, 0, "");
        EXPECT_EQ(instance.getTimer(), d.timer - 0.25f) << "counts down while in the state";
    }
}

// Runs one table through the entry step of updateState. Each row sets up a state, gives the
// instance a known frame and blend, enters once, and compares what entry kept with what it
// overwrote.
TEST_F(Instances, EnteringChoosesSlotFrameAndBlend)
{
    struct Case {
        const char* what;
        std::vector<const char*> files;
        float speed;
        bool looping;
        bool randomStart;
        float morph;
        int slot;
        float frameBefore;
        int expectedSlot;
        float expectedFrame;
        float expectedBlend;
    };
    // A once animation starts at the end its speed moves away from, so 0.0 forwards and 1.0
    // backwards, whatever the frame was. When the slot is missing, entry reports slot -1 and frame
    // 100 and leaves the blend alone, so the 0.5 set beforehand comes back.
    const Case cases[] = {
        {"once from the start", {"animations/walk.baf"}, 1.0f, false, false, 5.0f, 0, 0.7f, 0, 0.0f, 0.0f},
        {"once backwards from the end", {"animations/walk.baf"}, -1.0f, false, false, 5.0f, 0, 0.7f, 0, 1.0f, 0.0f},
        {"looping keeps the frame", {"animations/walk.baf"}, 1.0f, true, false, 5.0f, 0, 0.7f, 0, 0.7f, 0.0f},
        {"random start", {"animations/walk.baf"}, 1.0f, true, true, 5.0f, 0, 0.7f, 0, 51.0f / 255.0f, 0.0f},
        {"morph over 1000 starts at full weight", {"animations/walk.baf"}, 1.0f, true, false, 2000.0f, 0, 0.7f, 0,
         0.7f, 1.0f},
        {"58 with one animation is slot 0", {"animations/walk.baf"}, 1.0f, true, false, 5.0f, 58, 0.7f, 0, 0.7f,
         0.0f},
        {"58 with two is slot 1", {"animations/walk.baf", "animations/standfire.baf"}, 1.0f, true, false, 5.0f, 58,
         0.7f, 1, 0.7f, 0.0f},
        {"no such slot", {"animations/walk.baf"}, 1.0f, true, false, 5.0f, 1, 0.7f, -1, 100.0f, 0.5f},
        {"no animations", {}, 1.0f, true, false, 5.0f, 0, 0.7f, -1, 100.0f, 0.5f},
    };
    for (const Case& c : cases) {
        // States pile up in the one machine during the loop, so the index must be asked for; it is
        // 0 for the first row only.
        AnimationState& s = state(c.what);
        for (const char* file : c.files)
            ASSERT_TRUE(s.addAnimation(file, c.speed, c.looping));
        s.setUseRandomStartTime(c.randomStart);
        s.setMorphFactor(c.morph);
        AnimationStateMachineInstance instance;
        instance.reset(s.getIndex(), true);
        // Set after reset and before the entry, so these are the values that entry finds. 0.7 lies
        // at neither end of an animation and 0.5 is neither blend that entry writes, so a kept
        // value cannot be mistaken for a fresh one.
        instance.setFrame(c.frameBefore);
        instance.setBlend(0.5f);
        // The first number goes to the idle timer and the second to the random start. 51 + 256 =
        // 307 is reduced to its low eight bits, 51, and 51 / 255 = 0.2 is the frame; without the
        // reduction it would be about 1.2, past the end.
        ScriptedRandom::set({0, 51 + 256});
        instance.updateState(0.1f, c.slot, "");
        EXPECT_EQ(instance.getEnteredState(), s.getIndex()) << c.what;
        EXPECT_EQ(instance.getCurrentSlot(), c.expectedSlot) << c.what;
        EXPECT_FLOAT_EQ(instance.getFrame(), c.expectedFrame) << c.what;
        EXPECT_EQ(instance.getBlend(), c.expectedBlend) << c.what;
    }
}

// Follows one animation while its state is current, then through two switches, to show when the
// outgoing animation is kept, moved on and dropped.
TEST_F(Instances, StayingAdvancesFrameAndBlend)
{
    AnimationState& walk = state("Walk");
    ASSERT_TRUE(walk.addAnimation("animations/walk.baf", 0.5f, true));
    AnimationState& run = state("Run");
    ASSERT_TRUE(run.addAnimation("animations/standfire.baf", 2.0f, true));
    AnimationState& aim = state("Aim");
    ASSERT_TRUE(aim.addAnimation("animations/fire1p.baf", 1.0f, true)); // slot 0 empty

    AnimationStateMachineInstance instance;
    instance.reset(0, true);
    instance.updateState(0.1f, 0, "");
    // The first update only enters the state, so the frame has moved once: 0.5 * 0.1 = 0.05. The
    // blend gained 0.5 in the same 0.1 seconds, a rate of 5 per second.
    instance.updateState(0.1f, 0, "");
    EXPECT_FLOAT_EQ(instance.getFrame(), 0.05f);
    EXPECT_FLOAT_EQ(instance.getBlend(), 0.5f);
    // Two more steps bring the frame to 0.15. The blend would reach 1.5 and is held at 1.0.
    for (int i = 0; i < 2; ++i)
        instance.updateState(0.1f, 0, "");
    EXPECT_EQ(instance.getBlend(), 1.0f) << "stops at full weight";

    // The walk is kept for blending out while the new slot is empty...
    instance.setCurrentState(2);
    EXPECT_EQ(instance.getPreviousState(), 0);
    EXPECT_EQ(instance.getPreviousSlot(), 0);
    EXPECT_FLOAT_EQ(instance.getPreviousFrame(), 0.15f);
    // This update enters the state and leaves the outgoing frame at 0.15; the next one adds 0.5 *
    // 0.1 and makes it 0.2. Slot 0 of \"Aim\" exists but is empty, so the slot number is 0 here,
    // not the -1 of a missing slot.
    instance.updateState(0.1f, 0, "");
    EXPECT_EQ(instance.getCurrentSlot(), 0);
    EXPECT_EQ(instance.getPreviousSlot(), 0);
    instance.updateState(0.1f, 0, "");
    EXPECT_FLOAT_EQ(instance.getPreviousFrame(), 0.2f) << "at its own speed";
    // ... a second switch keeps the first animation being blended out...
    instance.setCurrentState(1);
    EXPECT_EQ(instance.getPreviousState(), 0);
    // ... and a new slot with an animation drops it.
    instance.updateState(0.1f, 0, "");
    // Entering \"Run\" finds an animation in slot 0, so the previous slot is cleared and the blend
    // starts from 0 again.
    EXPECT_EQ(instance.getPreviousSlot(), -1);
    EXPECT_EQ(instance.getBlend(), 0.0f);
}

// Covers the three ways out of a when-done state: after its animation has run, at once when its
// slot has nothing to play, and not at all when \"_POSE_\" has no default state to lead to.
TEST_F(Instances, WhenDoneReturnsToTheDefaultState)
{
    AnimationState& idle = state("Idle");
    ASSERT_TRUE(idle.addAnimation("animations/walk.baf", 1.0f, true));
    AnimationState& fire = state("Fire");
    ASSERT_TRUE(fire.addAnimation("animations/standfire.baf", 2.0f, false));
    fire.addTransitionWhenDone("_POSE_");
    // Without an animation in the slot the state passes straight on.
    AnimationState& pass = state("Pass");
    pass.addTransitionWhenDone("Fire");

    AnimationStateMachineInstance instance;
    instance.reset(0, true);
    instance.setCurrentState(1);
    instance.updateState(0.1f, 0, "");
    EXPECT_EQ(instance.getCurrentState(), 1);
    // Speed 2.0 moves the frame 0.25 * 2 = 0.5 in each of the next two steps. These values are
    // exact in binary, so the frame lands on 1.0 precisely and shows that the end must be passed,
    // not just reached. The last 0.01 adds 0.02 and does so.
    instance.updateState(0.25f, 0, "");
    EXPECT_EQ(instance.getCurrentState(), 1) << "frame 0.5";
    instance.updateState(0.25f, 0, "");
    EXPECT_EQ(instance.getCurrentState(), 1) << "frame exactly 1.0";
    instance.updateState(0.01f, 0, "");
    EXPECT_EQ(instance.getCurrentState(), 0) << "past 1.0: the default state";
    EXPECT_EQ(instance.getEnteredState(), 0) << "entered at once";

    instance.setCurrentState(2);
    // A single update leaves \"Pass\" and also enters \"Fire\", whose once animation therefore
    // already stands at its first frame, 0.0.
    instance.updateState(0.1f, 0, "");
    EXPECT_EQ(instance.getCurrentState(), 1);
    EXPECT_EQ(instance.getFrame(), 0.0f);

    // A default of -1 (never given) goes nowhere.
    AnimationStateMachineInstance lost;
    // With false, reset makes state 1 current but leaves the default at -1. The long step then
    // takes the frame to 2.0, well past the end, and the state still has to stay.
    lost.reset(1, false);
    lost.setFrame(0.0f);
    lost.updateState(0.1f, 0, "");
    lost.updateState(1.0f, 0, "");
    EXPECT_EQ(lost.getCurrentState(), 1);
}

TEST_F(Instances, IdlesStartOnceTheTimerRunsOut)
{
    AnimationState& stand = state("Stand");
    ASSERT_TRUE(stand.addAnimation("animations/walk.baf", 1.0f, true));
    // Idles are kept by name and may be given before their states exist. \"Scratch\" and \"Yawn\"
    // become states 1 and 2 further down, in time for the checks.
    stand.addIdle("Scratch");
    stand.addIdle("Yawn");
    state("Scratch");
    state("Yawn");

    AnimationStateMachineInstance instance;
    instance.reset(0, true);
    // The check itself moves the timer, from the 10 left by reset to 1000, because the state is
    // current but has not been entered by an update.
    instance.checkTransitions();
    EXPECT_EQ(instance.getTimer(), 1000.0f) << "no idle before the state is entered";
    // A draw of 1 gives 5 seconds, and the entering step leaves 4.5. The next step takes exactly
    // 4.5 off, so the timer is a true 0.0 and shows that an idle needs it to be below zero.
    ScriptedRandom::set({1, 3});
    instance.updateState(0.5f, 0, ""); // 4 + 1 - 0.5
    instance.checkTransitions();
    EXPECT_EQ(instance.getCurrentState(), 0);
    instance.updateState(4.5f, 0, "");
    EXPECT_EQ(instance.getTimer(), 0.0f);
    instance.checkTransitions();
    EXPECT_EQ(instance.getCurrentState(), 0) << "0 has not run out";
    instance.updateState(0.01f, 0, "");
    // The choice is the draw modulo the number of idles: 3 % 2 = 1 picks the second one, \"Yawn\",
    // which is state 2. Starting an idle is an ordinary change of state, so the timer is back at
    // 1000.
    ScriptedRandom::set({3});
    instance.checkTransitions();
    EXPECT_EQ(instance.getCurrentState(), 2) << "idle 3 % 2";
    EXPECT_EQ(instance.getTimer(), 1000.0f);
}

// One check may pass through several states, so transitions that lead back to each other need a
// limit. Both kinds of chain are covered: through input ranges and through when-done states.
TEST_F(Instances, InputChecksFollowChainsAndStopCycles)
{
    AnimationState& a = state("A");
    a.setSpeed(1.0f, 1.0f, 1.0f);
    a.addTransitionOne(9, 0.5f, 1.0f, "B");
    AnimationState& b = state("B");
    b.setSpeed(2.0f, 2.0f, 2.0f);
    b.addTransitionOne(9, 0.5f, 1.0f, "A");
    AnimationState& c = state("C");
    c.returnToState("_POSE_");
    AnimationState& self = state("Self");
    self.addTransitionOne(9, 0.5f, 1.0f, "Self");

    AnimationStateMachineInstance instance;
    instance.reset(0, true);
    float s0 = 0, s1 = 0, s2 = 0;
    const PlayerInput action = withInput(9, 1.0f);
    // The limit makes the end of the cycle depend on the number of states. Four switches are an
    // even number, so the chain that began at A ends at A; a fifth state created above this line
    // would leave it at B.
    instance.checkTransitions(action, s0, s1, s2);
    // A to B to A ... stops after as many switches as there are states (4).
    EXPECT_EQ(instance.getCurrentState(), 0);
    EXPECT_EQ(s0, 1.0f) << "the speeds of the last state examined";

    instance.setCurrentState(3);
    instance.checkTransitions(action, s0, s1, s2);
    EXPECT_EQ(instance.getCurrentState(), 3) << "a transition back to the state stops";

    // "_POSE_" leads to the default state; none given, nowhere.
    instance.setCurrentState(2);
    // An empty input matches no range, so only the return target of \"C\" can act. The default
    // state is still the 0 from reset, since the later setCurrentState calls do not change it.
    instance.checkTransitions(PlayerInput{}, s0, s1, s2);
    EXPECT_EQ(instance.getCurrentState(), 0);
    AnimationStateMachineInstance noDefault;
    noDefault.reset(2, false);
    noDefault.checkTransitions(PlayerInput{}, s0, s1, s2);
    EXPECT_EQ(noDefault.getCurrentState(), 2);

    // The same cycle through when-done states without animations.
    AnimationState& x = state("X");
    x.addTransitionWhenDone("Y");
    AnimationState& y = state("Y");
    y.addTransitionWhenDone("X");
    AnimationStateMachineInstance looping;
    looping.reset(x.getIndex(), true);
    // What matters most is that this call returns. Either state of the pair is accepted, so the
    // check does not depend on how many states the machine holds by now.
    looping.updateState(0.1f, 0, "");
    EXPECT_TRUE(looping.getCurrentState() == x.getIndex() || looping.getCurrentState() == y.getIndex());
}

// A press of fire, input 8, restarts a once animation from the end where it begins. A press means
// going from zero to above zero between two checks, so holding the input must not restart it
// again.
TEST_F(Instances, FireRestartsAOnceAnimation)
{
    AnimationState& fire = state("Fire");
    ASSERT_TRUE(fire.addAnimation("animations/standfire.baf", 1.0f, false));
    // Fire only takes values from 0 to 1 below, so the range 5 to 6 is never met and the instance
    // stays in its state through all the checks.
    fire.addTransitionOne(8, 5.0f, 6.0f, "Never");
    AnimationState& back = state("Back");
    ASSERT_TRUE(back.addAnimation("animations/standfire.baf", -1.0f, false));
    back.addTransitionOne(8, 5.0f, 6.0f, "Never");

    // Each pair holds a state and the frame its animation restarts from: 0.0 for speed 1.0 and 1.0
    // for speed -1.0.
    for (const auto& [stateIndex, restart] : {std::pair{0, 0.0f}, std::pair{1, 1.0f}}) {
        AnimationStateMachineInstance instance;
        instance.reset(stateIndex, true);
        instance.updateState(0.1f, 0, "");
        float s0, s1, s2;
        const struct {
            float fire;
            // The second 1.0 is the same press still held. The 0.0 releases it, and after that
            // even a half press of 0.5 counts as a new one.
            bool restarts;
        } steps[] = {{1.0f, true}, {1.0f, false}, {0.0f, false}, {0.5f, true}};
        for (const auto& step : steps) {
            // Put back before each check, because 0.5 differs from both restart frames and so
            // shows whether the check touched the frame.
            instance.setFrame(0.5f);
            instance.checkTransitions(withInput(8, step.fire), s0, s1, s2);
            EXPECT_EQ(instance.getFrame(), step.restarts ? restart : 0.5f) << stateIndex << " fire " << step.fire;
        }
        // Without its mask bit the fire input reads 0.
        PlayerInput masked = withInput(8, 1.0f);
        masked.setEnabled(8, false);
        // The last step left fire held at 0.5. Reading the masked input as 0 counts as a release,
        // so the 1.0 that follows is a new press and restarts. Were the stored 1.0 read in spite
        // of the mask, fire would still count as held and the frame would stay at 0.5.
        instance.checkTransitions(masked, s0, s1, s2);
        instance.setFrame(0.5f);
        instance.checkTransitions(withInput(8, 1.0f), s0, s1, s2);
        EXPECT_EQ(instance.getFrame(), restart);
    }
}

// A state marked by resetSkeleton reports true from updateState once, on entry, and is then
// frozen: its frame does not advance and its transitions are not taken.
TEST_F(Instances, ResetStatesHoldStill)
{
    AnimationState& dead = state("Dead");
    ASSERT_TRUE(dead.addAnimation("animations/standfire.baf", 1.0f, true));
    dead.resetSkeleton();
    dead.addTransitionOne(8, -1.0f, 1.0f, "Alive");
    state("Alive");
    AnimationStateMachineInstance instance;
    instance.reset(0, true);
    EXPECT_TRUE(instance.updateState(0.1f, 0, ""));
    const float frame = instance.getFrame();
    EXPECT_FALSE(instance.updateState(0.1f, 0, ""));
    EXPECT_EQ(instance.getFrame(), frame);
    float s0, s1, s2;
    // The value 0.0 lies inside the range -1 to 1, so an ordinary state would move on to \"Alive\"
    // here.
    instance.checkTransitions(withInput(8, 0.0f), s0, s1, s2);
    EXPECT_EQ(instance.getCurrentState(), 0);
    // Reached through a chain, the flag still reaches the caller.
    AnimationState& dying = state("Dying");
    dying.addTransitionWhenDone("Dead");
    instance.reset(dying.getIndex(), true);
    // \"Dying\" has no animation and passes straight on, so one update leaves it and enters
    // \"Dead\". The true belongs to the second state and must survive the chain.
    EXPECT_TRUE(instance.updateState(0.1f, 0, ""));
    EXPECT_EQ(instance.getCurrentState(), 0);
}

struct Posing : Instances {
    Skeleton arm;
    // The x that bones 1 and 2 have in the last frame of arm.baf; in its first frame bone 1 is at
    // 0. The two ends can therefore be told apart by x(1).
    const float step = 3000.0f / 32767.0f;
    void SetUp() override
    {
        Instances::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the derived
        // part would go on and load the skeleton anyway.
        if (IsSkipped())
            return;
        ASSERT_TRUE(loadSkeleton("arm_v1.skl", arm));
    }
    float x(int bone) const { return arm.bone(bone).local.getPosition().x; }
};

TEST_F(Posing, CurrentAndPreviousAnimationsPoseTheSkeleton)
{
    AnimationState& pose = state("Pose");
    ASSERT_TRUE(pose.addAnimation("animations/arm.baf", 1.0f, false));
    // Above 1000 the blend is 1 on entry, so the first pose is applied at full weight without
    // further updates.
    pose.setMorphFactor(2000.0f);
    AnimationState& empty = state("Empty");
    ASSERT_TRUE(empty.addAnimation("animations/fire1p.baf", 1.0f, true));

    AnimationStateMachineInstance instance;
    instance.reset(0, true);
    instance.updateAnimations(arm, 0, -1);
    EXPECT_EQ(x(1), 0.0f) << "nothing before the state is entered";
    instance.updateState(0.1f, 0, "");
    instance.setFrame(2.0f); // past the end: the last frame
    // The instance has entered slot 0, so asking for slot 1 poses nothing. The argument does not
    // select another animation to play.
    instance.updateAnimations(arm, 1, -1);
    EXPECT_EQ(x(1), 0.0f) << "the slot only gates";
    instance.updateAnimations(arm, 0, -1);
    EXPECT_NEAR(x(1), step, 1e-6f);
    EXPECT_NEAR(x(2), step, 1e-6f);

    // Blending out the pose at the previous frame while the new slot is
    // empty: weight 1 - blend.
    instance.setCurrentState(1);
    // A step of 0 enters the empty state without moving any frame. The previous frame stays at
    // 2.0, which is again held to the last one.
    instance.updateState(0.0f, 0, "");
    instance.setBlend(0.0f);
    // Clears the pose left by the earlier call; otherwise bone 1 would already be at the expected
    // place even if nothing were blended in.
    arm.bone(1).local.setPosition(Vec3(0, 0, 0));
    instance.updateAnimations(arm, 0, -1);
    EXPECT_NEAR(x(1), step, 1e-6f) << "previous frame 2.0 at full weight";

    // Forced: the state's slot at weight 1, whatever the blend.
    instance.reset(0, true);
    instance.updateState(0.1f, 0, "");
    instance.setBlend(0.0f);
    instance.setFrame(-1.0f); // before the start: frame 0
    // Bone 1 still stands at step from the check before. If the blend of 0 were used as the weight
    // it would stay there, so reaching 0 shows the forced weight of 1.
    instance.forceUpdateAnimations(arm, 0, -1);
    EXPECT_NEAR(x(1), 0.0f, 1e-6f);
    // \"Pose\" has no slot 1; the call only has to return.
    instance.forceUpdateAnimations(arm, 1, -1);
}

// Where the instance's current state is only a camera shake.
TEST_F(Instances, ShakePhasesFadeInOutAndEnd)
{
    state("Still");
    AnimationState& shake = state("Shake");
    shake.setCameraShakePitch(0, 2.0f, 3.0f);
    shake.setCameraShakeFadeIn(0, 2.0f);
    shake.setCameraShakeFadeOut(0, 1.0f);
    shake.setCameraShakeFadeIn(1, 0.0f);
    shake.setCameraShakeFadeOut(1, 4.0f);

    AnimationStateMachineInstance instance;
    instance.reset(0, true);
    Mat4 m;
    // A value put there beforehand shows that the matrix is written even when there is no shake
    // and the call returns false.
    m.m[0][1] = 5.0f;
    EXPECT_FALSE(instance.getCameraShakeTransform(m, 0.25f)) << "state 0 never shakes";
    EXPECT_EQ(m.m[0][1], 0.0f);

    instance.setCurrentState(1);
    const struct {
        float factor;
        int phase;
        bool fadingIn;
    } steps[] = {
        {0.5f, 0, true}, {1.0f, 0, false},                                    // fade in at 2.0/s: 0.5 s
        {0.75f, 0, false}, {0.5f, 0, false}, {0.25f, 0, false}, {0.0f, 1, true}, // fade out at 1.0/s
        {1.0f, 1, false},                                                     // phase 1 fades in at once
        {0.0f, 2, true},                                                      // and out at 4.0/s
    };
    // Each call advances 0.25 seconds, so 2.0 per second adds 0.5 and 1.0 per second takes off
    // 0.25. Reaching 1.0 turns the phase to fading out, and reaching 0.0 moves on to the next
    // phase, fading in. A fade-in rate of 0 means full strength at once.
    for (const auto& s : steps) {
        EXPECT_TRUE(instance.getCameraShakeTransform(m, 0.25f));
        EXPECT_EQ(instance.getShakeFactor(), s.factor);
        EXPECT_EQ(instance.getShakePhase(), s.phase);
        EXPECT_EQ(instance.isShakeFadingIn(), s.fadingIn);
    }
    // Past the last phase: the shake ends, and a state that is only a shake
    // hands the instance back to state 0.
    EXPECT_FALSE(instance.getCameraShakeTransform(m, 0.25f));
    EXPECT_EQ(instance.getCurrentState(), 0);

    // A state with more to it keeps the instance; a state change restarts.
    shake.addTransitionOne(8, 0.5f, 1.0f, "Still");
    instance.setCurrentState(1);
    // Eight calls use up both phases as in the table, and the ninth ends the shake, which sets the
    // phase to -1.
    for (int i = 0; i < 9; ++i)
        instance.getCameraShakeTransform(m, 0.25f);
    EXPECT_EQ(instance.getShakePhase(), -1);
    EXPECT_EQ(instance.getCurrentState(), 1);
    EXPECT_FALSE(instance.getCameraShakeTransform(m, 0.25f));
    // Going through state 0 is needed, since setting the state that is already current changes
    // nothing and would not restart the shake.
    instance.setCurrentState(0);
    instance.setCurrentState(1);
    EXPECT_TRUE(instance.getCameraShakeTransform(m, 0.25f));

    // The minimum factor holds the shake up.
    AnimationState& floor = state("Floor");
    floor.setCameraShakeYaw(0, 1.0f, 1.0f);
    floor.setCameraShakeMinFactor(0, 0.3f);
    floor.setCameraShakeFadeIn(0, 0.5f);
    instance.setCurrentState(floor.getIndex());
    // The fade alone would give 0.5 * 0.25 = 0.125, which is below the minimum, so the factor is
    // 0.3.
    instance.getCameraShakeTransform(m, 0.25f);
    EXPECT_FLOAT_EQ(instance.getShakeFactor(), 0.3f);
}

// Rebuilds the expected matrix in double precision from the amplitudes and frequencies and
// compares it with the result of one call. No fades are given, so the shake has its full strength
// on that first call.
TEST_F(Instances, ShakeMatrixRotatesPitchYawRollThenOffsets)
{
    state("Still");
    AnimationState& shake = state("Shake");
    const float t = 0.5f;
    shake.setCameraShakePitch(0, 10.0f, 1.0f);
    shake.setCameraShakeYaw(0, 20.0f, 2.0f);
    shake.setCameraShakeRoll(0, 30.0f, 3.0f);
    shake.setCameraShakeLeftRight(0, 1.0f, 1.0f);
    shake.setCameraShakeUpDown(0, 2.0f, 2.0f);
    shake.setCameraShakeInOut(0, 3.0f, 3.0f);

    AnimationStateMachineInstance instance;
    instance.reset(1, true);
    Mat4 m;
    ASSERT_TRUE(instance.getCameraShakeTransform(m, t));

    // Rows as given for each axis; the product applies pitch first.
    auto rad = [&](float amplitude, float frequency) {
        return std::sin(frequency * t) * amplitude * 0.017453292f;
    };
    const float p = rad(10, 1), y = rad(20, 2), r = rad(30, 3);
    const double P[3][3] = {{1, 0, 0}, {0, std::cos(p), std::sin(p)}, {0, -std::sin(p), std::cos(p)}};
    const double Y[3][3] = {{std::cos(y), 0, -std::sin(y)}, {0, 1, 0}, {std::sin(y), 0, std::cos(y)}};
    const double R[3][3] = {{std::cos(r), -std::sin(r), 0}, {std::sin(r), std::cos(r), 0}, {0, 0, 1}};
    // Both start at zero because the loops below add into them. The order cannot be swapped: these
    // are row matrices, so the leftmost factor is the one applied first.
    double PY[3][3] = {}, PYR[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                PY[i][j] += P[i][k] * Y[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                PYR[i][j] += PY[i][k] * R[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[i][j], PYR[i][j], 1e-5) << i << "," << j;
    // The offsets go into the last row as they are, neither converted from degrees nor turned by
    // the rotation: about 0.479, 1.683 and 2.992 at t = 0.5.
    EXPECT_NEAR(m.m[3][0], std::sin(1.0f * t) * 1.0f, 1e-6f) << "left-right on x";
    EXPECT_NEAR(m.m[3][1], std::sin(2.0f * t) * 2.0f, 1e-6f) << "up-down on y";
    EXPECT_NEAR(m.m[3][2], std::sin(3.0f * t) * 3.0f, 1e-6f) << "in-out on z";

    // A huge amplitude is held to 1000 radians.
    AnimationState& wild = state("Wild");
    // The frequency pi at 0.5 seconds makes the sine 1, so the whole amplitude counts. 1.0e7
    // degrees are about 174533 radians, far over the limit. With pitch alone, row 1 of the matrix
    // holds the cosine and sine directly.
    wild.setCameraShakePitch(0, 1.0e7f, static_cast<float>(M_PI));
    AnimationStateMachineInstance other;
    other.reset(wild.getIndex(), true);
    ASSERT_TRUE(other.getCameraShakeTransform(m, 0.5f));
    EXPECT_NEAR(m.m[1][1], std::cos(1000.0f), 1e-4f);
    EXPECT_NEAR(m.m[1][2], std::sin(1000.0f), 1e-4f);
}

TEST_F(Instances, InitWhileInstancesPlay)
{
    AnimationState& walk = state("Walk");
    ASSERT_TRUE(walk.addAnimation("animations/arm.baf", 1.0f, true));
    AnimationState& run = state("Run");
    ASSERT_TRUE(run.addAnimation("animations/fire1p.baf", 1.0f, true));
    run.setCameraShakePitch(0, 1.0f, 1.0f);
    state("Third");
    Skeleton arm;
    ASSERT_TRUE(loadSkeleton("arm_v1.skl", arm));

    AnimationStateMachineInstance instances[3];
    for (int i = 0; i < 3; ++i) {
        instances[i].reset(0, true);
        instances[i].updateState(0.1f, 0, "");
        // Instance 0 stays in \"Walk\", the others move to \"Run\". The only animation there is in
        // slot 1, so slot 0 is empty and the walk stays as their previous animation, giving them
        // two indices that can go stale.
        instances[i].setCurrentState(i == 0 ? 0 : 1);
        instances[i].updateState(0.1f, 0, ""); // 1 and 2 blend out the walk
        instances[i].updateAnimations(arm, 0, -1);
    }
    ASSERT_EQ(instances[1].getPreviousState(), 0);

    // A script reloads the states mid-round: fewer, and without animations.
    AnimationStateMachine::init();
    // The fixture's pointer has to be fetched again, because init puts a new machine in place of
    // the one it pointed to.
    machine = AnimationStateMachine::getActiveAnimationStateMachine();
    state("Only");
    Mat4 m;
    float s0, s1, s2;
    // Instances 1 and 2 still hold state 1, but the new machine has only state 0. The calls
    // without an expectation just have to return with such an index.
    for (auto& instance : instances) {
        instance.updateAnimations(arm, 0, -1);
        instance.forceUpdateAnimations(arm, 0, -1);
        instance.checkTransitions(withInput(8, 1.0f), s0, s1, s2);
        instance.checkTransitions();
        instance.changeAnimationSpeed(1.0f, 1.0f);
        EXPECT_FALSE(instance.getCameraShakeTransform(m, 0.1f));
        instance.updateState(0.1f, 0, "");
    }
    EXPECT_EQ(instances[1].getCurrentState(s0, s1, s2), -1) << "state 1 is gone";
    EXPECT_EQ(instances[1].getCurrentStateFlags(), 0u);
    EXPECT_EQ(instances[1].getOtherState(0), -1);
    // State 0 is now another state: entered again, with no slot to play.
    EXPECT_EQ(instances[0].getCurrentState(), 0);
    EXPECT_EQ(instances[0].getFrame(), 100.0f);

    // Gone altogether: every operation does nothing.
    delete vorn::anim::activeAnimationStateMachine;
    vorn::anim::activeAnimationStateMachine = nullptr;
    // Slot 58 is resolved by counting the animations of a state, so this asks for that choice when
    // there is no state to count.
    EXPECT_FALSE(instances[0].updateState(0.1f, 58, ""));
    instances[0].checkTransitions(withInput(8, 1.0f), s0, s1, s2);
    instances[0].updateAnimations(arm, 0, -1);
    EXPECT_FALSE(instances[0].getCameraShakeTransform(m, 0.1f));
    EXPECT_FALSE(instances[0].getSyncOtherState());
}

} // namespace
