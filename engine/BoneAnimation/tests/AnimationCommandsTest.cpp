// The animation module and its "AnimationStateMachine" commands, run through
// the console as level scripts and administrators run them: the module's
// interfaces and registrations, a state script built into a machine that
// instances then follow, the tweak scripts written and run back, and the
// console's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "StateMachineSupport.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "engine/BoneAnimation/AnimModule.h"
#include "engine/BoneAnimation/AnimationStateMachineInstance.h"
#include "engine/geometry/faces/AnimationServices.h"

namespace animtest {
namespace {

using vorn::anim::AnimationStateMachineInstance;
using vorn::anim::kPoseState;
using vorn::mox2::animationTools::AnimModule;
using vorn::mox2::animationTools::moduleConsolList;

// The same answer stands for two cases: no machine has been made yet, and a machine exists but has
// no state for a state command to work on.
constexpr const char* kInactive = "Method is not active!";

// Members are destroyed in reverse order, so the module goes before the console, and the file
// manager before the temporary folder. Keep that order when adding members. The machine itself is
// not a member: it is a global that SetUp and TearDown must clear around every test.
struct AnimationCommands : Fixtures {
    TempDir dir;
    geomtest::ScopedFileManager files;
    io::OldConsole console;
    // Read while the fixture is constructed, before SetUp points io::mainConsole at the member
    // above, so TearDown has the earlier value to put back.
    io::Console* previousConsole = io::mainConsole;
    AnimModule module;

    // GTEST_SKIP in the base SetUp returns only from the base function, hence the IsSkipped test
    // here. After a skip the test body does not run, but TearDown still does, so TearDown must
    // also work when nothing below was set up.
    void SetUp() override
    {
        Fixtures::SetUp();
        if (IsSkipped())
            return;
        // Two fixtures serve under four names. What matters to the tests is the path: names with
        // "1p" are the ones expected in animation slot 1, the others in slot 0.
        TempDir::put("animations/walk.baf", bytes("count10.baf"));
        TempDir::put("animations/walk1p.baf", bytes("count10.baf"));
        TempDir::put("animations/fire.baf", bytes("one_frame.baf"));
        TempDir::put("animations/aim1p.baf", bytes("one_frame.baf"));
        // Tests that expect a refusal before "init" depend on there being no machine at the start,
        // whatever an earlier test left behind.
        dropMachine();
        // Installed before module.init(), so that init already finds the fixture's console as the
        // main one. The tests then look up the constants in this same console.
        io::mainConsole = &console;
        ASSERT_TRUE(module.init());
    }
    void TearDown() override
    {
        // The global console pointer must be restored here at the latest: the console is a member
        // and dies with the fixture, which would leave io::mainConsole pointing at a destroyed
        // object.
        dropMachine();
        io::mainConsole = previousConsole;
        // The module's close drops the pools; the other tests keep theirs.
        Skeleton::initMemory();
    }
    static void dropMachine()
    {
        // Deleting a null pointer does nothing, so this may run with no machine present. Clearing
        // the pointer afterwards is what lets SetUp and TearDown both call it without a double
        // delete.
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
    }

    // Hands back the console's answer text and drops the return value of handleCommand. An empty
    // answer does not prove that a command had an effect: several commands ignore an unknown name
    // or slot and still answer nothing, so tests check the machine's state as well.
    std::string run(const std::string& line, AccessType access = fullAccess)
    {
        std::string result;
        console.handleCommand(line, result, access);
        return result;
    }
    // Runs every line of a script text as the level load runs its file.
    void runScript(const std::string& text)
    {
        // Reading line by line gives each command its own expectation, labelled with its text, and
        // a failing line does not stop the ones after it. Only commands that answer nothing fit
        // here; a line that reads a constant or property would fail.
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) {
                EXPECT_EQ(run(line), "") << line;
            }
    }
    // Dereferences the active machine without a check, so "AnimationStateMachine.init" must have
    // run first.
    static AnimationStateMachine& machine() { return *AnimationStateMachine::getActiveAnimationStateMachine(); }
    // For states the test knows to exist. The expectation only records a wrong name and does not
    // end the test, and the function returns a reference in either case.
    static AnimationState& named(const std::string& name)
    {
        AnimationState* s = machine().getState(machine().findState(name));
        EXPECT_NE(s, nullptr) << name;
        return *s;
    }
};

std::string argTypes(const ConsoleObject& c)
{
    // The list ends at the first null or empty type, or at kConsoleMaxArgs; the limit is tested
    // first so that getArgType is not asked for an index beyond it. A command without arguments
    // gives "", and setCameraShakePitch gives "int,float,float".
    std::string out;
    for (int i = 0; i < kConsoleMaxArgs && c.getArgType(i) && *c.getArgType(i); ++i)
        out += (i ? "," : "") + std::string(c.getArgType(i));
    return out;
}

TEST_F(AnimationCommands, ModuleAnswersItsInterfacesAndPublishesNothing)
{
    for (unsigned int iid : {1u, 40000u, 40003u}) {
        EXPECT_EQ(module.queryInterface(iid), &module) << iid;
    }
    EXPECT_EQ(module.queryInterface(2), nullptr);
    // An answer of 2 means the count stood at 1 after the queries above, so neither the three that
    // succeeded nor the one that returned null changed it. The release below brings it back to 1.
    EXPECT_EQ(module.addRef(), 2);
    vorn::mox2::IModule& face = module; // as its users hold it
    EXPECT_EQ(face.release(), 1) << "queryInterface added no reference";
    std::vector<ClassRegInfo> classes;
    std::vector<SingletonRegInfo> singletons;
    module.getClassList(classes);
    module.getSingletonList(singletons);
    EXPECT_TRUE(classes.empty());
    EXPECT_TRUE(singletons.empty());
}

TEST_F(AnimationCommands, InitFilesCommandsConstantsAndServicesAndCloseKeepsTheCommands)
{
    // A constant is read by running its bare name as a command, and its value comes back as text.
    // The state scripts use these names in place of the bool argument of addAnimation.
    for (const auto& [name, value] : {std::pair{"c_True", "1"}, std::pair{"c_False", "0"},
                                      std::pair{"c_AsmLooping", "1"}, std::pair{"c_AsmPlayLooping", "1"},
                                      std::pair{"c_AsmPlayOnce", "0"}})
        EXPECT_EQ(run(name), value) << name;
    EXPECT_NE(vorn::mox2::geom::animationServices(), nullptr);
    // A second init (another module defined the constants first) changes nothing.
    ASSERT_TRUE(module.init());
    EXPECT_EQ(run("c_AsmPlayOnce"), "0");

    // Closing takes the services away but leaves the commands registered: a machine can still be
    // made and given a state afterwards. TearDown deletes that machine.
    ASSERT_TRUE(module.close());
    EXPECT_EQ(vorn::mox2::geom::animationServices(), nullptr) << "removed with the pools";
    EXPECT_EQ(run("AnimationStateMachine.init"), "");
    EXPECT_EQ(run("AnimationStateMachine.createState Walk"), "");
    EXPECT_EQ(machine().getNumberOfStates(), 1);
}

TEST_F(AnimationCommands, ListHoldsTheFortyTwoCommandsInOrder)
{
    struct Row {
        const char* name;
        const char* args;
    };
    // The order of the rows is part of the test, since the loop below walks this table and the
    // module's list side by side. A new command must be added at the same position in both.
    const Row rows[] = {
        {"init", ""},
        {"saveAnimationCache", ""},
        {"addSpeakConnectionSymbol", "std::string"},
        {"writeAnimationSpeedChanges", ""},
        {"createState", "std::string"},
        {"copyState", "std::string,std::string,std::string,float,std::string,float"},
        {"copyState2", "std::string,std::string"},
        {"setActiveState", "std::string"},
        {"saveAll", "std::string"},
        {"debugMode", "bool"},
        {"resetSkeleton", ""},
        {"setAnimationGroup", "std::string"},
        {"addAnimation", "std::string,float,bool"},
        {"removeXYZonAnimations", "bool,bool,bool"},
        {"addTransitionOne", "int,float,float,std::string"},
        {"addToLatestTransition", "int,float,float"},
        {"addTransitionWhenDone", "std::string"},
        {"setOtherState", "int,std::string"},
        {"returnToState", "std::string"},
        {"addIdle", "std::string"},
        {"clearAllIdles", ""},
        {"setSpeed", "float,float,float"},
        {"addRandomTransition", "std::string"},
        {"setMorphFactor", "float"},
        {"setAnimationInfo", "int,float,bool"},
        {"setFlag", "int"},
        {"addTransitionItem", ""},
        {"setUseRandomStartTime", "bool"},
        {"setSoundTrigger", "int"},
        {"setCameraShakePitch", "int,float,float"},
        {"setCameraShakeYaw", "int,float,float"},
        {"setCameraShakeRoll", "int,float,float"},
        {"setCameraShakeLeftRight", "int,float,float"},
        {"setCameraShakeUpDown", "int,float,float"},
        {"setCameraShakeInOut", "int,float,float"},
        {"setCameraShakeFadeIn", "int,float"},
        {"setCameraShakeFadeOut", "int,float"},
        {"setCameraShakeMinFactor", "int,float"},
        {"list", ""},
        {"set1pAnimationSpeed", "std::string,float"},
        {"set3pAnimationSpeed", "std::string,float"},
        {"syncOtherState", "bool"},
    };
    // This has to be an ASSERT: the loop advances the list iterator once per row without testing
    // for the end, so a shorter list would be read past its last element.
    ASSERT_EQ(moduleConsolList().size(), std::size(rows));
    auto it = moduleConsolList().begin();
    for (const Row& row : rows) {
        // The list holds pointers: the inner star reads the current element, the outer one follows
        // it, and the iterator then moves on to the next.
        const ConsoleObject& c = **it++;
        const bool property = std::string(row.name) == "syncOtherState";
        // One more than the number of commas: copyState has five commas and so six arguments. The
        // empty string needs its own case, because the formula would give it 1.
        const int count = row.args[0] ? static_cast<int>(std::count(row.args, row.args + std::strlen(row.args), ',')) + 1 : 0;
        // Registered with a small first letter, while the scripts write "AnimationStateMachine";
        // the console finds it in either spelling.
        EXPECT_EQ(c.getObjectName(), std::string("animationStateMachine")) << row.name;
        EXPECT_EQ(c.getFunctionName(), std::string(row.name));
        EXPECT_EQ(c.getAccess(), static_cast<unsigned int>(fullAccess)) << row.name;
        EXPECT_EQ(c.getType(), property ? kConsoleProperty : kConsoleMethod) << row.name;
        EXPECT_EQ(c.getReturnType(), std::string(property ? "bool" : "void")) << row.name;
        // Methods take an exact number of arguments, so minimum and maximum agree. The property
        // differs because reading it takes no argument and setting it takes one.
        EXPECT_EQ(c.getMinNoArgs(), property ? 0 : count) << row.name;
        EXPECT_EQ(c.getMaxNoArgs(), property ? 1 : count) << row.name;
        EXPECT_EQ(argTypes(c), row.args) << row.name;
        EXPECT_TRUE(c.isDynamic()) << row.name;
    }
}

// A state script as a level ships it: states named before they exist, a
// first-person animation alone, two input conditions on one transition.
constexpr const char* kStates = R"(AnimationStateMachine.init
AnimationStateMachine.createState Stand
AnimationStateMachine.addAnimation animations/walk.baf 1.0 c_AsmPlayLooping
AnimationStateMachine.addTransitionOne 3 0.5 1 Walk
AnimationStateMachine.addToLatestTransition 4 -1 0.5
AnimationStateMachine.addIdle Fire
AnimationStateMachine.setFlag 1
AnimationStateMachine.setFlag 4
AnimationStateMachine.setCameraShakePitch 1 2.0 3.0
AnimationStateMachine.setCameraShakeYaw 2 1.0 2.0
AnimationStateMachine.setCameraShakeFadeIn 0 0.5
AnimationStateMachine.createState Walk
AnimationStateMachine.addAnimation animations/walk.baf 2.0 c_AsmPlayOnce
AnimationStateMachine.addAnimation animations/walk1p.baf 3.0 c_AsmPlayOnce
AnimationStateMachine.addAnimation animations/fire.baf 1.0 c_AsmPlayOnce
AnimationStateMachine.setAnimationInfo 5 9.0 1
AnimationStateMachine.setAnimationInfo -1 9.0 1
AnimationStateMachine.addTransitionWhenDone _POSE_
AnimationStateMachine.addSpeakConnectionSymbol W
AnimationStateMachine.copyState Run Walk walk 1.25 walk1p 1.75
AnimationStateMachine.createState Aim
AnimationStateMachine.addAnimation animations/aim1p.baf 1.0 c_AsmPlayLooping
AnimationStateMachine.addAnimation animations/missing.baf 1.0 c_AsmPlayLooping
AnimationStateMachine.addToLatestTransition 4 0 1
AnimationStateMachine.createState Fire
AnimationStateMachine.addAnimation animations/fire.baf 4.0 c_AsmPlayOnce
AnimationStateMachine.addTransitionWhenDone Later
AnimationStateMachine.createState Later
AnimationStateMachine.addAnimation animations/walk.baf 1.0 c_AsmPlayLooping
)";

TEST_F(AnimationCommands, StateScriptBuildsAMachineThatInstancesFollow)
{
    // Stored in lower case and run below in mixed case, so the file lookup has to ignore case as
    // well.
    TempDir::put("animations/animationstates.con", kStates);
    std::string result;
    ASSERT_TRUE(console.run("Animations/AnimationStates.con", false, "", "", "", "", "", "", "", "", result)) << result;
    // Stand, Walk, Run, Aim, Fire and Later; Run comes from copyState and not from createState.
    ASSERT_EQ(machine().getNumberOfStates(), 6);

    AnimationState& stand = named("Stand");
    // setFlag adds to the flags already set: 1 and then 4 give 5.
    EXPECT_EQ(stand.getFlags(), 5u);
    // Still one transition after addToLatestTransition, which fills the second condition of the
    // existing entry, so both conditions must hold for the move to Walk.
    ASSERT_EQ(stand.getTransitions().size(), 1u);
    const AnimationState::TransitionInfo& t = stand.getTransitions()[0];
    EXPECT_EQ(t.input1, 3);
    EXPECT_EQ(t.min1, 0.5f);
    EXPECT_EQ(t.max1, 999999.0f) << "a bound of 1 opens the range";
    EXPECT_EQ(t.input2, 4);
    EXPECT_EQ(t.min2, -1.0f) << "the second condition keeps its bounds";
    EXPECT_EQ(t.max2, 0.5f);
    EXPECT_EQ(t.targetName, "Walk");
    ASSERT_EQ(stand.getIdles().size(), 1u);
    // Phases are numbered 0 and 1. Setting a single value is enough to enable a phase: phase 0
    // received only its fade-in. The yaw command named phase 2 and must leave no trace in phase 1.
    const auto& shake = stand.getCameraShakePhases();
    EXPECT_TRUE(shake[0].enabled);
    EXPECT_EQ(shake[0].fadeIn, 0.5f);
    EXPECT_TRUE(shake[1].enabled);
    EXPECT_EQ(shake[1].pitch.amplitude, 2.0f);
    EXPECT_EQ(shake[1].pitch.frequency, 3.0f);
    EXPECT_EQ(shake[1].yaw.amplitude, 0.0f) << "phase 2 does not exist";

    AnimationState& walk = named("Walk");
    // The script adds three animations to Walk; the third, fire.baf, finds both slots taken and is
    // dropped. The two setAnimationInfo lines name slots 5 and -1, so their speed of 9.0 and
    // looping flag must not show up below.
    ASSERT_EQ(walk.getAnimations().size(), 2u) << "two slots at most";
    EXPECT_EQ(walk.getAnimations()[0].speed, 2.0f);
    EXPECT_EQ(walk.getAnimations()[1].speed, 3.0f) << "slots outside the state are ignored";
    EXPECT_FALSE(walk.getAnimations()[1].looping);
    // The symbol is tied to the state that was active when the command ran, which was Walk, as the
    // copy to Run came later.
    EXPECT_EQ(machine().getSpeakConnectionState('W'), walk.getIndex());
    // The copy takes the replaced names and the given speeds, third person first.
    AnimationState& copy = named("Run");
    ASSERT_EQ(copy.getAnimations().size(), 2u);
    EXPECT_EQ(copy.getAnimations()[0].speed, 1.25f);
    EXPECT_EQ(copy.getAnimations()[1].speed, 1.75f);
    EXPECT_EQ(copy.getWhenDoneName(), "_POSE_");
    AnimationState& aim = named("Aim");
    // The size is 2 although only slot 1 is filled, so code that walks the animations must expect
    // a null entry in slot 0. The line with missing.baf leaves that slot null.
    ASSERT_EQ(aim.getAnimations().size(), 2u);
    EXPECT_EQ(aim.getAnimations()[0].animation, nullptr) << "a first-person animation alone takes slot 1";
    ASSERT_NE(aim.getAnimations()[1].animation, nullptr);
    EXPECT_TRUE(aim.getAnimations()[1].looping);
    // addToLatestTransition ran while Aim had no transition; it then does nothing and does not
    // create one.
    EXPECT_TRUE(aim.getTransitions().empty());

    // Input 3 in range moves Stand to Walk only while input 4 is too.
    AnimationStateMachineInstance instance;
    instance.reset(stand.getIndex(), true);
    float s0 = 0, s1 = 0, s2 = 0;
    vorn::mox2::io::PlayerInput input;
    input.setEnabled(3, true);
    input.setEnabled(4, true);
    input.m_values[3] = 0.7f;
    input.m_values[4] = 0.9f;
    // Input 3 at 0.7 lies within 0.5 to 999999, but input 4 at 0.9 is above its maximum of 0.5, so
    // the instance stays in Stand. Lowering input 4 to 0.2 brings it within -1 to 0.5 and the same
    // call moves on to Walk.
    instance.checkTransitions(input, s0, s1, s2);
    EXPECT_EQ(instance.getCurrentState(), stand.getIndex());
    input.m_values[4] = 0.2f;
    instance.checkTransitions(input, s0, s1, s2);
    EXPECT_EQ(instance.getCurrentState(), walk.getIndex());
    // Walk plays once and falls back to the default state ("_POSE_").
    for (int i = 0; i < 20 && instance.getCurrentState() == walk.getIndex(); ++i)
        instance.updateState(0.25f, 0, "");
    // The loop above stops after 20 steps of 0.25 at the latest, so a state that never ends fails
    // this expectation and does not hang the test.
    EXPECT_EQ(instance.getCurrentState(), stand.getIndex());

    // Fire names a state created after it.
    instance.setCurrentState(named("Fire").getIndex());
    for (int i = 0; i < 20 && instance.getCurrentState() == named("Fire").getIndex(); ++i)
        instance.updateState(0.25f, 0, "");
    // When addTransitionWhenDone ran, Later did not exist, so the target has to be kept by name
    // and found once the state is there.
    EXPECT_EQ(instance.getCurrentState(), named("Later").getIndex());
}

TEST_F(AnimationCommands, MachineCommandsNeedInitAndStateCommandsAState)
{
    // Must come before the first "init": this part covers the time without any machine, for a
    // method and for the property.
    EXPECT_EQ(run("AnimationStateMachine.createState Walk"), kInactive);
    EXPECT_EQ(run("AnimationStateMachine.syncOtherState"), kInactive);
    EXPECT_EQ(run("AnimationStateMachine.init"), "");
    EXPECT_EQ(run("AnimationStateMachine.setFlag 1"), kInactive) << "a new machine has no state";
    // Creating a state also makes it the active one, so setFlag works straight away with no
    // setActiveState in between.
    EXPECT_EQ(run("AnimationStateMachine.createState A"), "");
    EXPECT_EQ(run("AnimationStateMachine.setFlag 1"), "");
    EXPECT_EQ(run("AnimationStateMachine.createState B"), "");
    EXPECT_EQ(run("AnimationStateMachine.setActiveState A"), "");
    EXPECT_EQ(run("AnimationStateMachine.setFlag 2"), "");
    // The unknown name "a" changes nothing, so A stays active and receives the 8 as well. A ends
    // with 1 + 2 + 8 = 11, and B, active only between its creation and the switch, keeps 0.
    EXPECT_EQ(run("AnimationStateMachine.setActiveState a"), "") << "exact names only";
    EXPECT_EQ(run("AnimationStateMachine.setFlag 8"), "");
    EXPECT_EQ(named("A").getFlags(), 11u);
    EXPECT_EQ(named("B").getFlags(), 0u);

    // A second init discards every state.
    EXPECT_EQ(run("AnimationStateMachine.init"), "");
    EXPECT_EQ(machine().getNumberOfStates(), 0);
    EXPECT_EQ(run("AnimationStateMachine.setFlag 1"), kInactive);

    // Names in capitals find the commands; the argument keeps its case.
    EXPECT_EQ(run("ANIMATIONSTATEMACHINE.CREATESTATE Crouch"), "");
    EXPECT_EQ(machine().getActiveState()->getName(), "Crouch");
}

TEST_F(AnimationCommands, ConsoleRefusals)
{
    run("AnimationStateMachine.init");
    run("AnimationStateMachine.createState A");
    struct Case {
        const char* line;
        AccessType access;
        const char* answer;
    };
    // Commands with the right arguments but access 1 are refused for access; commands with full
    // access are refused for their argument count. A property words its refusal differently from a
    // method.
    const Case cases[] = {
        {"AnimationStateMachine.createState B", AccessType(1), "Unauthorized method!"},
        {"AnimationStateMachine.syncOtherState", AccessType(1), "Unauthorized method!"},
        {"AnimationStateMachine.init", AccessType(1), "Unauthorized method!"},
        {"AnimationStateMachine.createState", fullAccess, "Too few arguments, the min no of arguments is 1!"},
        {"AnimationStateMachine.createState B C", fullAccess, "Too many arguments, the max no of arguments is 1!"},
        {"AnimationStateMachine.setSpeed 1 2", fullAccess, "Too few arguments, the min no of arguments is 3!"},
        {"AnimationStateMachine.list 1", fullAccess, "Too many arguments, the max no of arguments is 0!"},
        {"AnimationStateMachine.syncOtherState 1 1", fullAccess, "Properties only takes one argument!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.line, c.access), c.answer) << c.line;
    // One check covers all refusals: a createState that got through would have raised the count,
    // and an "init" that got through would have discarded A and left 0.
    EXPECT_EQ(machine().getNumberOfStates(), 1);
}

TEST_F(AnimationCommands, ArgumentsThatDoNotReadKeepTheLastValue)
{
    run("AnimationStateMachine.init");
    EXPECT_EQ(run("AnimationStateMachine.debugMode 1"), "");
    EXPECT_EQ(run("AnimationStateMachine.debugMode 2"), "");
    EXPECT_TRUE(machine().getDebugMode()) << "2 is no bool: the 1 of the last call is used";
    run("AnimationStateMachine.debugMode 0");
    EXPECT_FALSE(machine().getDebugMode());

    run("AnimationStateMachine.createState A");
    // The number at the front of the text is enough: "2.5abc" reads as 2.5. In "fast" there is
    // none, so the command runs with the 2.5 of the call before, and the morph factor stays as it
    // was.
    EXPECT_EQ(run("AnimationStateMachine.setMorphFactor 2.5abc"), "");
    EXPECT_EQ(named("A").getMorphFactor(), 2.5f);
    EXPECT_EQ(run("AnimationStateMachine.setMorphFactor fast"), "");
    EXPECT_EQ(named("A").getMorphFactor(), 2.5f);

    // The property: its get answers the flag, its set and get prefixes reach it.
    EXPECT_EQ(run("AnimationStateMachine.syncOtherState"), "0");
    EXPECT_EQ(run("AnimationStateMachine.syncOtherState 1"), "");
    EXPECT_EQ(run("AnimationStateMachine.syncOtherState"), "1");
    // With "set" or "get" in front, the property's name starts with a capital; both forms reach
    // the same flag as the plain name.
    EXPECT_EQ(run("AnimationStateMachine.setSyncOtherState 0"), "");
    EXPECT_EQ(run("AnimationStateMachine.getSyncOtherState"), "0");
}

TEST_F(AnimationCommands, TweakScriptsAreWrittenAndRunBack)
{
    runScript(R"(AnimationStateMachine.init
AnimationStateMachine.createState Lb_Walk
AnimationStateMachine.addAnimation animations/walk.baf 1.0 1
AnimationStateMachine.addAnimation animations/walk1p.baf 1.5 1
AnimationStateMachine.createState Stand
AnimationStateMachine.addAnimation animations/fire.baf 0.5 0
AnimationStateMachine.set3pAnimationSpeed Lb_Walk 2.5
AnimationStateMachine.set1pAnimationSpeed lb_walk 4711
AnimationStateMachine.set1pAnimationSpeed Stand 3
AnimationStateMachine.set3pAnimationSpeed Nobody 3
AnimationStateMachine.copyState2 Walk Walk
)");
    EXPECT_EQ(machine().getNumberOfStates(), 2) << "a copy onto its own name adds nothing";
    // The line for "lb_walk" leaves slot 1 at the 1.5 given by addAnimation. The line for "Nobody"
    // answers nothing, although there is no such state.
    EXPECT_EQ(named("Lb_Walk").getAnimations()[1].speed, 1.5f);
    EXPECT_EQ(named("Stand").getAnimations()[0].speed, 0.5f) << "one slot only";

    // The spelling matters where file names are case-sensitive: the fixture put its files under
    // "animations", while the tweak scripts are read back from "Animations".
    std::filesystem::create_directories("Animations");
    EXPECT_EQ(run("AnimationStateMachine.writeAnimationSpeedChanges"), "");
    // Each comparison covers the whole file, so it also shows what is absent. Slot 1 of Lb_Walk
    // goes to the first file and slot 0 to the second, with speeds written to two decimals. Stand
    // appears only in the third, through the slot 0 command.
    EXPECT_EQ(TempDir::get("Animations/1pAnimationsTweaking.con"),
              "AnimationStateMachine.set1pAnimationSpeed Lb_Walk 1.50\n");
    EXPECT_EQ(TempDir::get("Animations/3pAnimationsTweaking.con"),
              "AnimationStateMachine.set3pAnimationSpeed Lb_Walk 2.50\n");
    EXPECT_EQ(TempDir::get("Animations/MiscAnimationsTweaking.con"),
              "AnimationStateMachine.set3pAnimationSpeed Stand 0.50\n");

    // Rebuilt at the old speeds, the machine takes the tuned ones back.
    runScript(R"(AnimationStateMachine.init
AnimationStateMachine.createState Lb_Walk
AnimationStateMachine.addAnimation animations/walk.baf 1.0 1
AnimationStateMachine.addAnimation animations/walk1p.baf 1.0 1
)");
    // The third file is left out because it names Stand, which the rebuilt machine does not have.
    for (const char* file : {"Animations/1pAnimationsTweaking.con", "Animations/3pAnimationsTweaking.con"})
        runScript(TempDir::get(file));
    // Both slots were rebuilt at 1.0, so 2.5 and 1.5 can only come from the scripts just run.
    EXPECT_EQ(named("Lb_Walk").getAnimations()[0].speed, 2.5f);
    EXPECT_EQ(named("Lb_Walk").getAnimations()[1].speed, 1.5f);
}

TEST_F(AnimationCommands, SaveAllStaysInsideTheGameFolder)
{
    run("AnimationStateMachine.init");
    // Three ways out of the folder: straight up, an absolute path, and one that first goes down
    // and then up twice, which comes to "../outside.con". The answer is empty for these and for an
    // accepted name alike, so only the files on disk tell them apart.
    for (const char* refused : {"../outside.con", "/tmp/gamehost-anim-outside.con", "a/../../outside.con"})
        EXPECT_EQ(run(std::string("AnimationStateMachine.saveAll ") + refused), "") << refused;
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "outside.con"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/gamehost-anim-outside.con"));
    EXPECT_EQ(run("AnimationStateMachine.saveAll saved.con"), "");
    EXPECT_TRUE(std::filesystem::exists("saved.con"));
    // The machine has no state at this point; the file is still created, with nothing in it.
    EXPECT_EQ(std::filesystem::file_size("saved.con"), 0u);

    // The cache is saved with one state holding one animation, and the check below accepts either
    // spelling of the cache file's name.
    run("AnimationStateMachine.createState A");
    run("AnimationStateMachine.addAnimation animations/walk.baf 1 1");
    EXPECT_EQ(run("AnimationStateMachine.saveAnimationCache"), "");
    EXPECT_TRUE(std::filesystem::exists("cache/animationcache.dat") ||
                std::filesystem::exists("cache/animationCache.dat"));
}

} // namespace
} // namespace animtest
