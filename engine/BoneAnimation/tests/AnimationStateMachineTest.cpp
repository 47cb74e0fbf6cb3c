// The shared machine: states by name and index, the speak table, speeds
// with their keep mark, text replacement and state copies with their undo,
// the tweak scripts (compared as text) and the empty file of saveAll.

#include <filesystem>
#include <vector>

#include "StateMachineSupport.h"

namespace {

using namespace animtest;
using vorn::anim::activeAnimationStateMachine;
using vorn::anim::replaceSubString;

using Machine = MachineFixture;

// The static getter has two reasons to give null, no machine and a machine without states, and
// both are checked. The second init then shows that states, names and loaded animations all go
// with the old machine.
TEST_F(Machine, InitReplacesTheMachineAndItsStates)
{
    delete activeAnimationStateMachine;
    // Deleting does not clear the global pointer, and the static getters go through it, so it has
    // to be set to null by hand.
    activeAnimationStateMachine = nullptr;
    EXPECT_EQ(AnimationStateMachine::getActiveAnimationState(), nullptr);

    AnimationStateMachine::init();
    machine = AnimationStateMachine::getActiveAnimationStateMachine();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(AnimationStateMachine::getActiveAnimationState(), nullptr) << "no state yet";
    state("Walk").addAnimation("animations/walk.baf", 1.0f, true);
    EXPECT_EQ(AnimationStateMachine::getActiveAnimationState(), machine->getState(0));

    AnimationStateMachine::init();
    machine = AnimationStateMachine::getActiveAnimationStateMachine();
    EXPECT_EQ(machine->getNumberOfStates(), 0);
    EXPECT_EQ(machine->findState("Walk"), -1);
    EXPECT_TRUE(machine->getAnimationManager().animations().empty());
}

// Two lookups with different rules are set against each other. findState ignores case and gives
// the first index of a name, while setActiveState compares exactly, so \"WALK\" can be made active
// as state 2 although findState answers 0 for it.
TEST_F(Machine, StatesByNameAndIndex)
{
    state("Walk");
    state("Run");
    state("WALK");
    EXPECT_EQ(machine->getNumberOfStates(), 3);
    EXPECT_EQ(machine->getActiveState(), machine->getState(2)) << "the newest is active";
    EXPECT_EQ(machine->findState("walk"), 0) << "the first index of a name stays";
    EXPECT_EQ(machine->findState("wALK", true), 0);
    EXPECT_EQ(machine->findState("Crawl"), -1);
    machine->setActiveState("WALK");
    EXPECT_EQ(machine->getActiveState()->getIndex(), 2) << "exact name";
    machine->setActiveState("Walk");
    EXPECT_EQ(machine->getActiveState()->getIndex(), 0);
    // Ignoring case would also give state 0 here; the case-sensitive rule is seen in \"WALK\"
    // above, which reached state 2. An index outside the list gives null in the checks that
    // follow.
    machine->setActiveState("walk");
    EXPECT_EQ(machine->getActiveState()->getIndex(), 0) << "no exact match changes nothing";
    EXPECT_EQ(machine->getState(-1), nullptr);
    EXPECT_EQ(machine->getState(3), nullptr);
}

TEST_F(Machine, SpeakConnections)
{
    state("Talk");
    // The symbol is tied to the active state, which is the one just created, so each call has to
    // follow its state directly.
    machine->addSpeakConnectionSymbol("a");
    state("Shout");
    // The escape ends before the x, which is no hex digit, so the first character is 0xe9. Where
    // char is signed that is -23, and it must still be found under 233.
    machine->addSpeakConnectionSymbol("\xe9x");
    const struct {
        // Codes from 0 to 255 without a connection give -1, but codes outside that range give 0,
        // which is also the index of a real state. A caller cannot tell the two apart by the
        // result.
        int code, expected;
    } cases[] = {{'a', 0}, {0xe9, 1}, {'b', -1}, {255, -1}, {300, 0}, {-1, 0}, {256, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(machine->getSpeakConnectionState(c.code), c.expected) << c.code;
}

TEST_F(Machine, SpeedsAndTheKeepMark)
{
    AnimationState& two = state("Fire");
    ASSERT_TRUE(two.addAnimation("animations/walk.baf", 1.0f, true));
    ASSERT_TRUE(two.addAnimation("animations/fire1p.baf", 1.0f, false));
    AnimationState& one = state("Walk");
    ASSERT_TRUE(one.addAnimation("animations/walk.baf", 1.0f, true));

    // 4711 is the mark for leaving a speed as it is, so slot 1 keeps its 1.0. The 1p call works on
    // slot 1 and the 3p call on slot 0, and the state name is matched without case.
    machine->set1pAnimationSpeed("fire", 4711.0f);
    machine->set3pAnimationSpeed("FIRE", 2.5f);
    EXPECT_EQ(two.getAnimations()[0].speed, 2.5f);
    EXPECT_EQ(two.getAnimations()[1].speed, 1.0f);
    // The mark works for each slot by itself: slot 0 keeps 2.5 while slot 1 takes 0.5.
    machine->setAnimationSpeed("Fire", 4711.0f, 0.5f);
    EXPECT_EQ(two.getAnimations()[0].speed, 2.5f);
    EXPECT_EQ(two.getAnimations()[1].speed, 0.5f);
    // \"Walk\" has slot 0 only. The call neither creates slot 1 nor falls back on slot 0.
    machine->set1pAnimationSpeed("Walk", 3.0f);
    EXPECT_EQ(one.getAnimations().size(), 1u) << "no slot 1 to set";
    EXPECT_EQ(one.getAnimations()[0].speed, 1.0f);
    machine->set3pAnimationSpeed("Nobody", 3.0f);
}

TEST(ReplaceSubString, ResumesAfterEachInsertion)
{
    const struct {
        const char *text, *search, *replacement, *expected;
        bool replaced;
    } cases[] = {
        {"aXa", "a", "aa", "aaXaa", true},
        {"StandFire", "Stand", "Crouch", "CrouchFire", true},
        {"abab", "ab", "b", "bb", true},
        {"Fire", "Stand", "Crouch", "Fire", false},
        {"Fire", "Fire", "Fire", "Fire", false},
        {"", "a", "b", "", false},
        {"Fire", "", "b", "Fire", false},
        {"Fire", "i", "", "Fire", false},
    };
    // The search goes on behind the inserted text. In \"aXa\" the first a becomes aa and the
    // search resumes at X, so the new letters are not replaced again without end. \"abab\" becomes
    // \"bab\", then \"bb\": the inserted b is not joined to what follows. An empty search, an
    // empty replacement or two equal texts change nothing and return false.
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(replaceSubString(text, c.search, c.replacement), c.replaced) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

// copyState works on the active state, here the newest one. It replaces the search text in the
// state's name and in every name it refers to, then looks for the animation files under their
// replaced names.
TEST_F(Machine, CopyStateRewritesNamesAndAnimations)
{
    state("CrouchIdle");
    AnimationState& source = state("StandFire");
    ASSERT_TRUE(source.addAnimation("animations/StandFire.baf", 1.5f, false));
    ASSERT_TRUE(source.addAnimation("animations/walk.baf", 0.5f, true));
    source.addTransitionOne(8, 0.5f, 1.0f, "StandIdle");
    source.addIdle("StandScratch");
    source.returnToState("StandIdle");
    source.addTransitionWhenDone("StandReload");
    source.setOtherState(0, "StandGun");
    source.setFlag(0x20);

    // The third and fourth arguments are the file text and speed for slot 0, the last two those
    // for slot 1. The first argument replaces \"Stand\" in the state names only.
    machine->copyState("Crouch", "Stand", "crouch", 2.0f, "Crouch", 3.0f);
    EXPECT_EQ(machine->getActiveState(), &source) << "the source stays active";
    const int at = machine->findState("crouchfire");
    ASSERT_EQ(at, 2);
    const AnimationState& copy = *machine->getState(at);
    EXPECT_EQ(copy.getName(), "CrouchFire");
    EXPECT_EQ(copy.getTransitions()[0].targetName, "CrouchIdle");
    // The references are rewritten as text. No state called \"CrouchScratch\", \"CrouchReload\" or
    // \"CrouchGun\" has been created.
    EXPECT_EQ(copy.getIdles()[0].name, "CrouchScratch");
    EXPECT_EQ(copy.getReturnToName(), "CrouchIdle");
    EXPECT_EQ(copy.getWhenDoneName(), "CrouchReload");
    EXPECT_EQ(copy.getOtherStateName(0), "CrouchGun");
    EXPECT_EQ(copy.getFlags(), 0x20u);
    ASSERT_EQ(copy.getAnimations().size(), 2u);
    // Slot 0 found "crouchFire"; slot 1 has no "Stand" to replace: the same file.
    EXPECT_EQ(copy.getAnimations()[0].animation->name, "animations/crouchFire.baf");
    EXPECT_EQ(copy.getAnimations()[0].speed, 2.0f);
    EXPECT_FALSE(copy.getAnimations()[0].looping);
    EXPECT_EQ(copy.getAnimations()[1].animation->name, "animations/walk.baf");
    // The given speed applies even where the file name stayed the same, so 3.0 takes the place of
    // the source's 0.5.
    EXPECT_EQ(copy.getAnimations()[1].speed, 3.0f);

    // Refused: the same name again, search equal to the replacement, a name
    // without the search text.
    machine->copyState("Crouch", "Stand", "crouch", 2.0f, "crouch", 3.0f);
    machine->copyState("Stand", "Stand", "crouch", 2.0f, "crouch", 3.0f);
    machine->copyState("Lie", "Prone", "lie", 2.0f, "lie", 3.0f);
    EXPECT_EQ(machine->getNumberOfStates(), 3);
}

TEST_F(Machine, CopyStateChoosesReplacementsAndFallsBack)
{
    // Names are searched with case.
    AnimationState& walk = state("StandWalk");
    ASSERT_TRUE(walk.addAnimation("animations/walk.baf", 1.0f, true));
    machine->copyState("Crouch", "walk", "crouch", 2.0f, "crouch", 3.0f);
    EXPECT_EQ(machine->getNumberOfStates(), 1);

    // One animation: the first-person replacement and speed; a replaced name
    // that no file answers falls back on the source's animation.
    AnimationState& single = state("standfire");
    ASSERT_TRUE(single.addAnimation("animations/standfire.baf", 1.0f, false));
    // The name becomes \"animations/liefire.baf\", for which there is no file, so the source's
    // animation is used. The speed is not part of the fallback and is still the given 3.0.
    machine->copyState("lie", "stand", "crouch", 2.0f, "lie", 3.0f);
    const AnimationState* lie = machine->getState(machine->findState("liefire"));
    ASSERT_NE(lie, nullptr);
    ASSERT_EQ(lie->getAnimations().size(), 1u);
    EXPECT_EQ(lie->getAnimations()[0].animation->name, "animations/standfire.baf");
    EXPECT_EQ(lie->getAnimations()[0].speed, 3.0f);

    // Unless the new name begins with "ub_" in any case: third person.
    AnimationState& upper = state("uB_standAim");
    ASSERT_TRUE(upper.addAnimation("animations/standfire.baf", 1.0f, true));
    // \"uB_crouchAim\" begins with the prefix, so the third and fourth arguments apply: \"crouch\"
    // leads to crouchfire.baf, and the speed is 2.0 instead of 3.0.
    machine->copyState("crouch", "stand", "crouch", 2.0f, "lie", 3.0f);
    const AnimationState* crouch = machine->getState(machine->findState("uB_crouchAim"));
    ASSERT_NE(crouch, nullptr);
    EXPECT_EQ(crouch->getAnimations()[0].animation->name, "animations/crouchfire.baf");
    EXPECT_EQ(crouch->getAnimations()[0].speed, 2.0f);
    EXPECT_TRUE(crouch->getAnimations()[0].looping);

    // A first-person state: the empty slot 0 adds nothing, slot 1 lands in
    // slot 1 again.
    AnimationState& firstPerson = state("standFire1p");
    ASSERT_TRUE(firstPerson.addAnimation("animations/fire1p.baf", 1.0f, false));
    // The file name does not contain \"stand\", so neither \"x\" nor \"y\" is put into it. Only
    // the speed 4.0 for slot 1 has an effect.
    machine->copyState("crouch", "stand", "x", 1.0f, "y", 4.0f);
    const AnimationState* fp = machine->getState(machine->findState("crouchFire1p"));
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(fp->getAnimations().size(), 2u);
    EXPECT_EQ(fp->getAnimations()[0].animation, nullptr);
    EXPECT_EQ(fp->getAnimations()[1].animation->name, "animations/fire1p.baf");
    EXPECT_EQ(fp->getAnimations()[1].speed, 4.0f);
}

TEST_F(Machine, CopyStateWithoutAnimationsIsTakenBack)
{
    // A source whose slots exist but hold nothing: the copy ends empty.
    AnimationState& source = state("StandEmpty");
    ASSERT_TRUE(source.addAnimation("animations/fire1p.baf", 1.0f, false));
    // Leaves a state with two slots and no animation in either. This differs from a state without
    // slots, whose copy is kept at the end.
    source.getAnimation(1)->animation = nullptr;
    machine->copyState("Crouch", "Stand", "crouch", 1.0f, "crouch", 1.0f);
    EXPECT_EQ(machine->getNumberOfStates(), 1);
    EXPECT_EQ(machine->findState("CrouchEmpty"), -1);
    EXPECT_EQ(machine->getActiveState(), &source);
    // Getting index 1 shows that both the entry in the list and the name were removed; a leftover
    // of either would change the index or the lookup.
    machine->createState("CrouchEmpty");
    EXPECT_EQ(machine->findState("CrouchEmpty"), 1) << "the name is free again";

    // A source without any slot copies into a state without animations.
    state("StandBare");
    machine->copyState("Crouch", "Stand", "crouch", 1.0f, "crouch", 1.0f);
    EXPECT_EQ(machine->findState("CrouchBare"), 3);
}

// A KeptStateIndex remembers the answer for a name, so it must notice every event that could
// change it: a state created, a copy taken back, a new machine, or no machine at all. Each answer
// is compared with a fresh findState.
TEST_F(Machine, KeptIndexFollowsEveryChangeOfNames)
{
    const vorn::anim::KeptStateIndex walk("wALK");
    const auto expectFound = [&](const char* when) {
        const int expected = activeAnimationStateMachine ? activeAnimationStateMachine->findState("wALK") : -1;
        EXPECT_EQ(walk.get(), expected) << when;
        // The second call checks the remembered answer, the first one may still have had to look
        // the name up.
        EXPECT_EQ(walk.get(), expected) << when << ", asked again";
    };
    expectFound("empty machine");
    state("Walk");
    expectFound("created, another case");
    state("walk");
    expectFound("a second state of the name keeps the first");

    // The copy of a slotless source is taken back; its name comes back at
    // the index it had.
    AnimationState& source = state("StandEmpty");
    ASSERT_TRUE(source.addAnimation("animations/fire1p.baf", 1.0f, false));
    source.getAnimation(1)->animation = nullptr;
    // Made before the copy, so that it exists while the copied state comes and goes.
    const vorn::anim::KeptStateIndex copied("CrouchEmpty");
    machine->copyState("Crouch", "Stand", "crouch", 1.0f, "crouch", 1.0f);
    EXPECT_EQ(copied.get(), -1);
    state("Run");
    state("CrouchEmpty");
    EXPECT_EQ(copied.get(), machine->findState("CrouchEmpty"));
    // The states before it are Walk 0, walk 1, StandEmpty 2 and Run 3. Run took the place that the
    // withdrawn copy had, so an index kept from that copy would now name the wrong state.
    EXPECT_EQ(copied.get(), 4);

    // A new machine, perhaps at the old one's address, with the name moved.
    AnimationStateMachine::init();
    machine = AnimationStateMachine::getActiveAnimationStateMachine();
    expectFound("new machine");
    state("Run");
    // In the old machine this name was state 0, which is now \"Run\". An index carried over would
    // be in range and still wrong.
    state("Walk");
    expectFound("moved in the new machine");
    EXPECT_EQ(walk.get(), 1);

    delete activeAnimationStateMachine;
    activeAnimationStateMachine = nullptr;
    expectFound("no machine");
}

TEST_F(Machine, CopyState2TakesTheSourceSpeeds)
{
    AnimationState& source = state("StandFire");
    ASSERT_TRUE(source.addAnimation("animations/standfire.baf", 1.5f, false));
    ASSERT_TRUE(source.addAnimation("animations/walk.baf", 0.5f, true));
    machine->copyState2("crouch", "stand");
    EXPECT_EQ(machine->getNumberOfStates(), 1) << "case counts in the search";
    // No speeds are passed, so each slot keeps its own from the source: 1.5 and 0.5.
    machine->copyState2("Crouch", "Stand");
    const AnimationState& copy = *machine->getState(1);
    EXPECT_EQ(copy.getAnimations()[0].animation->name, "animations/standfire.baf")
        << "\"Crouch\" finds no file: the source's animation";
    EXPECT_EQ(copy.getAnimations()[0].speed, 1.5f);
    EXPECT_EQ(copy.getAnimations()[1].speed, 0.5f);
}

TEST_F(Machine, TweakScriptsAsText)
{
    // The writer does not create the folder; without it nothing would be written, as the last
    // check with a missing folder shows.
    std::filesystem::create_directory("Animations");
    const struct {
        const char* name;
        std::vector<const char*> files;
        float speed0, speed1;
    } states[] = {
        {"Lb_Walk", {"animations/walk.baf", "animations/standfire.baf"}, 1.0f, 0.5f},
        {"Ub_Aim", {"animations/walk.baf"}, 1.25f, 0.0f},
        {"lb_lower", {"animations/walk.baf"}, 2.0f, 0.0f},
        {"Crouch", {"animations/fire1p.baf"}, 3.333f, 3.333f}, // both slots, slot 0 empty
        {"Bad\nAnimationStateMachine.init", {"animations/walk.baf", "animations/walk.baf"}, 1.0f, 1.0f},
        {"Idle", {}, 0.0f, 0.0f},
    };
    for (const auto& s : states) {
        AnimationState& st = state(s.name);
        for (const char* file : s.files)
            ASSERT_TRUE(st.addAnimation(file, 1.0f, true));
        st.setAnimationInfo(0, s.speed0, true);
        // States without a slot 1 have nothing to set here, and \"Idle\" has no slot at all, so it
        // appears in none of the three files.
        st.setAnimationInfo(1, s.speed1, true);
    }
    machine->writeAnimationSpeedChanges();
    // Every state with a slot 1 is listed here, whatever its prefix. The state with a line break
    // in its name is left out of all three files, since the rest of the name would stand as a
    // command of its own. Speeds are written with two decimals, so 3.333 becomes 3.33.
    EXPECT_EQ(TempDir::get("Animations/1pAnimationsTweaking.con"),
              "AnimationStateMachine.set1pAnimationSpeed Lb_Walk 0.50\n"
              "AnimationStateMachine.set1pAnimationSpeed Crouch 3.33\n");
    EXPECT_EQ(TempDir::get("Animations/3pAnimationsTweaking.con"),
              "AnimationStateMachine.set3pAnimationSpeed Lb_Walk 1.00\n"
              "AnimationStateMachine.set3pAnimationSpeed Ub_Aim 1.25\n");
    // Slot 0 speeds are divided by prefix, and case counts: \"Lb_\" and \"Ub_\" go to the 3p file,
    // so \"lb_lower\" ends up here with the rest. \"Crouch\" is listed although its slot 0 is
    // empty.
    EXPECT_EQ(TempDir::get("Animations/MiscAnimationsTweaking.con"),
              "AnimationStateMachine.set3pAnimationSpeed lb_lower 2.00\n"
              "AnimationStateMachine.set3pAnimationSpeed Crouch 3.33\n");

    // Any other name is a first-person file; a folder that is missing
    // writes nothing.
    EXPECT_TRUE(machine->writeAnimationSpeedChanges("other.con"));
    EXPECT_EQ(TempDir::get("other.con"), TempDir::get("Animations/1pAnimationsTweaking.con"));
    EXPECT_FALSE(machine->writeAnimationSpeedChanges("missing/1p.con"));
}

TEST_F(Machine, SaveAllLeavesAnEmptyFileInsideTheGameFolder)
{
    // The old text makes the difference visible: an empty file afterwards means saveAll cleared
    // it. The second call shows that a missing folder is created.
    TempDir::put("settings/old.con", "keep me");
    TempDir::put("outside/secret.con", "keep me");
    EXPECT_TRUE(machine->saveAll("settings/old.con"));
    EXPECT_EQ(TempDir::get("settings/old.con"), "");
    EXPECT_TRUE(machine->saveAll("new/states.con"));
    EXPECT_TRUE(std::filesystem::exists("new/states.con"));
    // Refused are a path that goes up, an absolute path, and an empty one. \"a/../../x.con\"
    // begins by going down, but one step down and two up still end above the start, so looking at
    // the first part alone would not be enough.
    for (const std::string refused : {"../outside/secret.con", "/tmp/gamehost-saveall.con", "a/../../x.con", ""}) {
        EXPECT_FALSE(machine->saveAll(refused)) << refused;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/gamehost-saveall.con"));
    EXPECT_FALSE(machine->makeScript(nullptr));
}

} // namespace
