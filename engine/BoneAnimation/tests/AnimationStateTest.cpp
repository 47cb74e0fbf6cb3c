// Animation states: animation slots, input transitions with their bounds
// and inputs, the lazy resolution of state names and its sentinels, where
// a state leads by itself (when-done, item, random, return-to, idles).

#include <cmath>

#include "StateMachineSupport.h"

namespace {

using namespace animtest;
using vorn::anim::kNoState;
using vorn::anim::kPoseState;
using vorn::anim::kUnresolvedState;
using vorn::mox2::io::PlayerInput;

using States = MachineFixture;

// Sets the enable bit along with the value, because a transition reads an input whose bit is clear
// as 0. A case that needs the clear bit turns it off again afterwards.
PlayerInput inputWith(std::initializer_list<std::pair<int, float>> values)
{
    PlayerInput input;
    for (const auto& [number, value] : values) {
        input.setEnabled(number, true);
        input.m_values[number] = value;
    }
    return input;
}

TEST_F(States, AnimationSlots)
{
    AnimationState& s = state("Walk");
    EXPECT_FALSE(s.addAnimation("animations/none.baf", 1.0f, true));
    EXPECT_TRUE(s.getAnimations().empty());

    // A first-person animation given first takes slot 1; slot 0 stays empty.
    ASSERT_TRUE(s.addAnimation("animations/fire1p.baf", 2.0f, false));
    ASSERT_EQ(s.getAnimations().size(), 2u);
    EXPECT_EQ(s.getAnimations()[0].animation, nullptr);
    ASSERT_NE(s.getAnimations()[1].animation, nullptr);
    EXPECT_EQ(s.getAnimations()[1].animation->name, "animations/fire1p.baf");
    EXPECT_EQ(s.getAnimations()[1].speed, 2.0f);

    // A third animation answers true and adds nothing.
    EXPECT_TRUE(s.addAnimation("animations/walk.baf", 3.0f, true));
    // This name was refused above, yet the answer is true here: the check for taken slots comes
    // before any load. Slot 0 being empty makes no difference, as the list already has two
    // entries.
    EXPECT_TRUE(s.addAnimation("animations/none.baf", 3.0f, true));
    EXPECT_EQ(s.getAnimations().size(), 2u);

    s.setAnimationInfo(5, 9.0f, true);
    s.setAnimationInfo(-1, 9.0f, true);
    s.setAnimationInfo(1, 0.5f, true);
    EXPECT_EQ(s.getAnimations()[1].speed, 0.5f);
    EXPECT_TRUE(s.getAnimations()[1].looping);
    // The two numbers are added to the speeds, not put in their place: slot 1 goes from 0.5 to 0.5
    // + 0.25 = 0.75. Slot 0 ends at 3.0 after gaining 1.0, so even without an animation it held
    // 2.0, the speed given with the first addAnimation.
    s.changeAnimationSpeed(1.0f, 0.25f);
    EXPECT_EQ(s.getAnimations()[0].speed, 3.0f);
    EXPECT_EQ(s.getAnimations()[1].speed, 0.75f);

    // "1p" anywhere but in the first animation is an ordinary name.
    AnimationState& t = state("Run");
    t.removeXYZonAnimations(true, false, true);
    t.setAnimationGroup("legs");
    ASSERT_TRUE(t.addAnimation("animations/walk.baf", 1.0f, true));
    // Naming a group again does not move it: "legs" keeps number 0 although an animation was added
    // in between, and "arms" then gets 1.
    t.setAnimationGroup("legs");
    t.setAnimationGroup("arms");
    ASSERT_TRUE(t.addAnimation("animations/fire1p.baf", 1.0f, true));
    ASSERT_EQ(t.getAnimations().size(), 2u);
    EXPECT_NE(t.getAnimations()[0].animation, nullptr);
    EXPECT_EQ(t.getAnimationGroups(), (std::map<std::string, int>{{"legs", 0}, {"arms", 1}}));
    const auto* walk = t.getAnimations()[0].animation->animation;
    EXPECT_TRUE(walk->removeMovementX && !walk->removeMovementY && walk->removeMovementZ);
}

TEST_F(States, InputTransitionsAndTheirBounds)
{
    state("Target");
    const struct {
        const char* what;
        int input1;
        // addTransitionOne turns a minimum of -1 into -999999 and a maximum of 1 into 999999; the
        // other bounds stay as written. So 0.5 to 1.0 accepts 500, but still refuses 0.25.
        float min1, max1;
        int input2;
        // An input2 of -1 means the row has no second condition. With input 29 at 2.0 a range of
        // 0.5 to 1.0 misses, where the same range on the first input would be open upwards.
        float min2, max2;
        PlayerInput input;
        bool fires;
    } cases[] = {
        {"bound 1 widened: 0.5 to 999999", 8, 0.5f, 1.0f, -1, 0, 0, inputWith({{8, 500.0f}}), true},
        {"bound -1 widened", 8, -1.0f, 0.0f, -1, 0, 0, inputWith({{8, -5000.0f}}), true},
        {"below the minimum", 8, 0.5f, 1.0f, -1, 0, 0, inputWith({{8, 0.25f}}), false},
        {"bounds included", 8, 0.25f, 0.5f, -1, 0, 0, inputWith({{8, 0.5f}}), true},
        {"mask bit clear reads 0", 8, 0.5f, 1.0f, -1, 0, 0, [] {
             PlayerInput in = inputWith({{8, 1.0f}});
             in.setEnabled(8, false);
             return in;
         }(), false},
        {"an input not carried reads 0, which 0 to 1 accepts", 8, 0.0f, 1.0f, -1, 0, 0, PlayerInput{}, true},
        {"input 60 reads 0", 60, -0.5f, 0.5f, -1, 0, 0, inputWith({{8, 1.0f}}), true},
        {"input 60 never reads more", 60, 0.5f, 1.0f, -1, 0, 0, inputWith({{8, 1.0f}}), false},
        {"negative input reads 0", -5, -0.5f, 0.5f, -1, 0, 0, inputWith({{8, 1.0f}}), true},
        {"not a number fails", 8, -1.0f, 1.0f, -1, 0, 0, inputWith({{8, NAN}}), false},
        {"first input -1 never fires", -1, -1.0f, 1.0f, -1, 0, 0, PlayerInput{}, false},
        {"second condition holds", 8, 0.5f, 1.0f, 29, 0.5f, 1.5f, inputWith({{8, 1.0f}, {29, 1.0f}}), true},
        {"second condition not widened", 8, 0.5f, 1.0f, 29, 0.5f, 1.0f, inputWith({{8, 1.0f}, {29, 2.0f}}), false},
    };
    for (const auto& c : cases) {
        // Each pass needs a state of its own, or transitions left from earlier rows would fire
        // too: the second row's range, opened down to -999999, accepts the 0 of the cleared-bit
        // row.
        AnimationState& s = state("Case");
        s.addTransitionOne(c.input1, c.min1, c.max1, "Target");
        if (c.input2 != -1)
            s.addToLatestTransition(c.input2, c.min2, c.max2);
        float s0 = 0, s1 = 0, s2 = 0;
        EXPECT_EQ(s.checkTransitions(c.input, s0, s1, s2, 10.0f), c.fires ? index("Target") : s.getIndex()) << c.what;
    }

    AnimationState& s = state("Stored");
    s.addTransitionTwo(8, -1.0f, 1.0f, 29, -1.0f, 1.0f, "Target");
    // Replaces the second condition whole: input 29 gives way to 30, whose -1 and 1 stay small
    // while the first condition's bounds were widened both ways.
    s.addToLatestTransition(30, -1.0f, 1.0f);
    const AnimationState::TransitionInfo& t = s.getTransitions().back();
    EXPECT_EQ(t.min1, -999999.0f);
    EXPECT_EQ(t.max1, 999999.0f);
    EXPECT_EQ(t.input2, 30);
    EXPECT_EQ(t.min2, -1.0f) << "addToLatestTransition keeps its bounds";
    EXPECT_EQ(t.max2, 1.0f);
    EXPECT_EQ(t.target, kUnresolvedState);

    AnimationState& fresh = state("Fresh");
    fresh.addToLatestTransition(8, 0, 1);
    EXPECT_TRUE(fresh.getTransitions().empty());
}

TEST_F(States, TargetsResolveOnceAndUnknownOnesAreSkipped)
{
    AnimationState& s = state("Start");
    s.setSpeed(2.0f, 3.0f, 4.0f);
    s.addTransitionOne(8, 0.5f, 1.0f, "Later");
    s.addTransitionOne(8, 0.5f, 1.0f, "Never");
    s.addTransitionOne(9, 0.5f, 1.0f, "Later");
    // Only input 9 is held, yet the transitions on input 8 also end as kNoState: names are
    // resolved whether or not the bounds are met.
    const PlayerInput action = inputWith({{9, 1.0f}});
    float s0 = 0, s1 = 0, s2 = 0;
    // Nothing named "Later" yet: both of its transitions give up for good.
    EXPECT_EQ(s.checkTransitions(action, s0, s1, s2, 10.0f), 0);
    EXPECT_EQ(s0, 2.0f);
    EXPECT_EQ(s1, 3.0f);
    EXPECT_EQ(s2, 4.0f);
    for (const auto& t : s.getTransitions())
        EXPECT_EQ(t.target, kNoState);

    // A new state is needed because the transitions of "Start" no longer look the name up. Here
    // "Later" appears after the transition was added but before the first check, which is early
    // enough.
    AnimationState& a = state("A");
    a.addTransitionOne(9, 0.5f, 1.0f, "Later");
    state("Later");
    EXPECT_EQ(a.checkTransitions(action, s0, s1, s2, 10.0f), index("Later"));
    EXPECT_EQ(a.getTransitions()[0].target, index("Later"));
    EXPECT_EQ(a.getTransitions()[0].targetName, "") << "the name is dropped once resolved";
    EXPECT_TRUE(a.hasInputTransition(9));
    EXPECT_FALSE(a.hasInputTransition(8));

    AnimationState& second = state("Second");
    second.addTransitionOne(-1, 0, 1, "A");
    second.addToLatestTransition(8, 0, 1);
    EXPECT_FALSE(second.hasInputTransition(8)) << "a second input counts only after a first";
}

TEST_F(States, WhenDoneItemAndRandomDispatch)
{
    AnimationState& reload = state("Reload");
    // The target is the state's own name with the suffix given to update joined on: "Reload" +
    // "_M16". At frame 0.5 the animation is not over, so this transition does not wait for its
    // end. A suffix that matches no state gives kNoState.
    reload.addTransitionItem();
    state("Reload_M16");
    EXPECT_EQ(reload.update(0.5f, "_M16"), index("Reload_M16"));
    EXPECT_EQ(reload.update(0.5f, "_Knife"), kNoState);

    AnimationState& done = state("Done");
    done.addTransitionWhenDone("Reload");
    const struct {
        float frame;
        int expected;
    } frames[] = {{1.0f, -1}, {0.0f, -1}, {1.0001f, index("Reload")}, {-0.0001f, index("Reload")}, {100.0f, index("Reload")}};
    for (const auto& f : frames)
        EXPECT_EQ(done.update(f.frame, ""), f.expected) << f.frame;

    AnimationState& pose = state("Pose");
    pose.addTransitionWhenDone("_POSE_");
    EXPECT_EQ(pose.update(2.0f, ""), kPoseState);
    EXPECT_EQ(pose.getWhenDoneIndex(), kPoseState);

    // An unknown when-done name is none; the random transitions answer.
    AnimationState& random = state("Random");
    random.addTransitionWhenDone("Nowhere");
    random.addRandomTransition("Reload");
    random.addRandomTransition("Later");
    // Each update below that reaches the random list uses one draw. The last draw needs care: in
    // C++ -1 % 2 is -1, which would point before the list, so it has to be brought back into
    // range, here to entry 1.
    ScriptedRandom::set({2, 1, 7, -1});
    EXPECT_EQ(random.update(2.0f, ""), index("Reload")); // 2 % 2
    EXPECT_EQ(random.getWhenDoneIndex(), kNoState);
    EXPECT_EQ(random.update(2.0f, ""), -1) << "unresolved, stays -1";
    // Input transitions drop an unknown name for good, random ones do not: 1 % 2 found no "Later"
    // a moment ago, while 7 % 2 picks the same entry and now finds it.
    state("Later");
    EXPECT_EQ(random.update(2.0f, ""), index("Later")) << "retried on a later pick";
    EXPECT_EQ(random.update(2.0f, ""), index("Later")) << "a negative draw still picks an entry";
    EXPECT_EQ(state("Quiet").update(5.0f, ""), -1);
}

TEST_F(States, ReturnToAndIdles)
{
    AnimationState& stand = state("Stand");
    stand.addIdle("Scratch");
    stand.addIdle("Missing");
    stand.addIdle("Yawn");
    state("Scratch");
    state("Yawn");
    ScriptedRandom::set({3});
    EXPECT_EQ(stand.checkTransitions(0.0f), stand.getIndex()) << "the timer has not run out";
    ASSERT_EQ(stand.getIdles().size(), 2u) << "an idle that names no state is dropped";
    // The draw is taken modulo the idles that remain. With "Missing" still in the list, 3 % 3
    // would give "Scratch".
    EXPECT_EQ(stand.checkTransitions(-0.01f), index("Yawn")); // 3 % 2

    const struct {
        const char* returnTo;
        bool item;
        // -2 is this table's own mark for the state itself, whose index is known only once the
        // loop has made it. The lower-case "stand" finds state 0, so the lookup ignores case.
        int expected;
    } cases[] = {{"", false, -2}, {"", true, -2}, {"_POSE_", false, kPoseState}, {"stand", false, 0}, {"Later", false, -1}};
    for (const auto& c : cases) {
        AnimationState& s = state("Case");
        s.returnToState(c.returnTo);
        if (c.item)
            s.addTransitionItem();
        const int expected = c.expected == -2 ? s.getIndex() : c.expected;
        EXPECT_EQ(s.checkTransitions(5.0f), expected) << "'" << c.returnTo << "'";
    }
    // An unresolved return-to name is looked up again on each use.
    AnimationState& waiting = *machine->getState(machine->getNumberOfStates() - 1);
    state("Later");
    EXPECT_EQ(waiting.checkTransitions(5.0f), index("Later"));
}

TEST_F(States, LinksShakePhasesAndCopiedData)
{
    AnimationState& s = state("Gun");
    // Slots 0 and 1 exist, and the calls with 2 and -1 are ignored. "Holster" is made further
    // down, so the link keeps the name and looks for the state when asked.
    s.setOtherState(1, "Holster");
    s.setOtherState(2, "Ignored");
    s.setOtherState(-1, "Ignored");
    EXPECT_EQ(s.getOtherState(0), kNoState) << "never set";
    EXPECT_EQ(s.getOtherStateName(2), "");
    state("Holster");
    EXPECT_EQ(s.getOtherState(1), index("Holster"));
    EXPECT_EQ(s.getOtherState(2), kNoState);

    s.setCameraShakeYaw(2, 1.0f, 2.0f);
    s.setCameraShakeFadeIn(-1, 1.0f);
    EXPECT_FALSE(s.getCameraShakePhases()[0].enabled);
    EXPECT_FALSE(s.getCameraShakePhases()[1].enabled);
    s.setCameraShakeYaw(1, 1.0f, 2.0f);
    s.setCameraShakeMinFactor(1, 0.25f);
    EXPECT_TRUE(s.getCameraShakePhases()[1].enabled);
    EXPECT_EQ(s.getCameraShakePhases()[1].yaw.frequency, 2.0f);
    EXPECT_EQ(s.getCameraShakePhases()[1].minFactor, 0.25f);

    // The arguments are masks that gather, not bit numbers: 1 | 4 is 5, while bits 1 and 4 would
    // give 18.
    s.setFlag(1);
    s.setFlag(4);
    EXPECT_EQ(s.getFlags(), 5u);
    s.setSoundTrigger(7);
    s.resetSkeleton();
    s.setMorphFactor(9.0f);
    s.addTransitionOne(8, 0, 1, "Holster");
    s.setSyncOtherState(true);
    s.addTransitionWhenDone("Holster");
    ASSERT_TRUE(s.addAnimation("animations/walk.baf", 1.0f, true));

    AnimationState& copy = state("Copy");
    copy.copyStateData(s);
    EXPECT_EQ(copy.getFlags(), 5u);
    EXPECT_EQ(copy.getMorphFactor(), 9.0f);
    EXPECT_EQ(copy.getTransitions().size(), 1u);
    EXPECT_TRUE(copy.getSyncOtherState());
    EXPECT_TRUE(copy.getCameraShakePhases()[1].enabled);
    EXPECT_EQ(copy.getOtherState(1), index("Holster"));
    EXPECT_EQ(copy.getWhenDoneName(), "Holster");
    // Not copied: name, index, animations, sound trigger, reset flag.
    EXPECT_EQ(copy.getName(), "Copy");
    EXPECT_TRUE(copy.getAnimations().empty());
    EXPECT_EQ(copy.getSoundTrigger(), -1);
    EXPECT_FALSE(copy.getResetSkeleton());
}

} // namespace
