/*
 * Runs the template, plug-in and object side commands through the console and compares the answers
 * with the objects behind them. Templates and plug-ins sit in two managers with separate
 * selections, and a property command acts on the active one or answers kInactive. Templates share
 * plug-ins by reference, which the tests follow through pointers and reference counts. The last
 * tests replace process-wide pointers such as the script manager and the object manager; they save
 * the previous value first and put it back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/world/tests/AIObjectDouble.h"
#include "CommandConsole.h"
#include "engine/world/tests/ObjectKindFakes.h"
#include "ScriptDoubles.h"
#include "engine/world/tests/WorldModules.h"
#include "console/OldConsole.h"
#include "core/classes/RefCounted.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectManager.h"
#include "game/ai/AI/AIMain.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AI/script/AIScriptManager.h"
#include "game/ai/AI/script/ModuleScriptTools.h"
#include "game/ai/AI/script/ScriptCommands.h"
#include "game/ai/AI/script/ScriptFlows.h"
#include "game/ai/AIKnowledge/AITemplate.h"

namespace aitest {
namespace {

using namespace vorn;
using namespace vorn::qz::ai;

// The AI's commands over fresh template and plug-in managers, run through
// the console as a script line would be.
class AITemplateCommandsTest : public CommandConsoleTest {
protected:
    // A line, its answer, and the active template and plug-in after it.
    struct Step {
        const char* line;
        const char* answer;
        const char* activeTemplate;
        const char* activePlugIn;
    };
    // Checks both selections after each line, so a template command that disturbed the active
    // plug-in, or the other way round, would show up on its own row.
    void runSteps(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            EXPECT_EQ(run(s.line), s.answer) << s.line;
            EXPECT_EQ(AITemplateManager::m_instance->getActive(), s.activeTemplate) << s.line;
            EXPECT_EQ(AITemplatePlugInManager::m_instance->getActive(), s.activePlugIn) << s.line;
        }
    }

    // The cast isn't checked. T must be the type that belongs to the kind the plug-in was created
    // with, and the result is the manager's own object, not a copy.
    template <class T>
    T* plugIn(const std::string& name)
    {
        return static_cast<T*>(AITemplatePlugInManager::m_instance->getTemplatePlugIn(name));
    }
};

// Shows that names match by exact case and that a refused creation clears the selection, so the
// lines after it can't change the older template by accident.
TEST_F(AITemplateCommandsTest, TemplatesAreMadeSelectedAndRefusedByExactName)
{
    // A new template reads 0 for its properties. Side 7, basicTemp -2.5 and secondary 1 survive
    // the refused second creation. A and a are two templates: side 2 set on a leaves A at 0.
    runSteps({
        {"AITemplate.side", kInactive, "", ""},
        {"AITemplate.active", "", "", ""},
        {"AITemplate.addPlugIn x", "Error: No active template", "", ""},
        {"AITemplate.create tank", "AITemplate 'tank' successfully created", "tank", ""},
        {"AITemplate.active", "tank", "tank", ""},
        {"AITemplate.side", "0", "tank", ""},
        {"AITemplate.types", "0", "tank", ""},
        {"AITemplate.degeneration", "0", "tank", ""},
        {"AITemplate.allowedTimeDiff", "0", "tank", ""},
        {"AITemplate.basicTemp", "0", "tank", ""},
        {"AITemplate.commonKnowledge", "0", "tank", ""},
        {"AITemplate.secondary", "0", "tank", ""},
        {"AITemplate.side 7", "", "tank", ""},
        {"AITemplate.basicTemp -2.5", "", "tank", ""},
        {"AITemplate.secondary 1", "", "tank", ""},
        // A taken name leaves the template as it was and none active.
        {"AITemplate.create tank", "Error: Template 'tank' already exists", "", ""},
        {"AITemplate.side", kInactive, "", ""},
        {"AITemplate.addPlugIn x", "Error: No active template", "", ""},
        {"AITemplate.active tank", "", "tank", ""},
        {"AITemplate.side", "7", "tank", ""},
        {"AITemplate.basicTemp", "-2.5", "tank", ""},
        {"AITemplate.secondary", "1", "tank", ""},
        {"AITemplate.active nothing", "", "", ""},
        // Case counts.
        {"AITemplate.create b", "AITemplate 'b' successfully created", "b", ""},
        {"AITemplate.create A", "AITemplate 'A' successfully created", "A", ""},
        {"AITemplate.create a", "AITemplate 'a' successfully created", "a", ""},
        {"AITemplate.side 2", "", "a", ""},
        {"AITemplate.active A", "", "A", ""},
        {"AITemplate.side", "0", "A", ""},
        {"AITemplate.active a", "", "a", ""},
        {"AITemplate.side", "2", "a", ""},
    });
}

// The types form a bit set. addType adds to it, while types overwrites it as a whole.
TEST_F(AITemplateCommandsTest, AddTypeSetsTheTypesBitAndTypesReplacesTheSet)
{
    run("AITemplate.create tank");
    // ITGround gives 4, ITUnit adds 1 to make 5, and ITFreeFirePos adds bit 30: 1073741824 + 5 =
    // 1073741829. Adding ITGround again changes nothing, because bits are combined and not summed.
    // An unknown word or one in the wrong case sets no bit.
    const std::vector<std::pair<const char*, const char*>> steps = {
        {"AITemplate.addType ITGround", "4"},
        {"AITemplate.addType ITUnit", "5"},
        {"AITemplate.addType ITFreeFirePos", "1073741829"},
        {"AITemplate.addType ITGround", "1073741829"},
        {"AITemplate.addType Nonsense", "1073741829"},
        {"AITemplate.addType itground", "1073741829"},
        {"AITemplate.types 6", "6"},
    };
    for (const auto& [line, types] : steps) {
        // The answer is empty for known and unknown words alike, so the set has to be read back
        // after each line.
        EXPECT_EQ(run(line), "") << line;
        EXPECT_EQ(run("AITemplate.types"), types) << line;
    }
}

// A template has one slot for each kind of plug-in. Adding a second one of the same kind replaces
// the first in that template but leaves other templates alone.
TEST_F(AITemplateCommandsTest, AnAttachedPlugInIsSharedAndAKindsSlotTakesTheLatest)
{
    // addPlugIn takes the name given and leaves the plug-in selection as it is: m2 stays active
    // while m1 is attached twice. The speed is set on m1 after both templates already hold it.
    runSteps({
        {"AITemplatePlugIn.create Mobile m1", "AITemplatePlugIn 'm1' successfully created", "", "m1"},
        {"AITemplatePlugIn.create Mobile m2", "AITemplatePlugIn 'm2' successfully created", "", "m2"},
        {"AITemplate.create tank", "AITemplate 'tank' successfully created", "tank", "m2"},
        {"AITemplate.addPlugIn nope", "AITemplatePlugIn 'nope' doesn't exist", "tank", "m2"},
        {"AITemplate.addPlugIn m1", "Successfully added plugin m1", "tank", "m2"},
        {"AITemplate.create jeep", "AITemplate 'jeep' successfully created", "jeep", "m2"},
        {"AITemplate.addPlugIn m1", "Successfully added plugin m1", "jeep", "m2"},
        {"AITemplatePlugIn.active m1", "", "jeep", "m1"},
        {"AITemplatePlugIn.maxSpeed 25", "", "jeep", "m1"},
    });
    AITemplate* tank = AITemplateManager::m_instance->getTemplate("tank");
    AITemplate* jeep = AITemplateManager::m_instance->getTemplate("jeep");
    auto* m1 = plugIn<AITemplateMobile>("m1");
    // The plug-in itself, so a later edit reaches every holder.
    ASSERT_EQ(tank->getPlugIn(2), m1);
    EXPECT_EQ(jeep->getPlugIn(2), m1);
    EXPECT_EQ(m1->m_maxSpeed, 25.0f);
    // Slot 2 is the one a Mobile plug-in takes, and the mask has the bit of the same number set,
    // which is 4.
    EXPECT_EQ(tank->m_plugInMask, 1u << 2);
    // The count of 3 stands for tank, jeep and the manager that still finds m1 by name.
    EXPECT_EQ(m1->getRefCount(), 3);

    run("AITemplate.active tank");
    // Both plug-ins are of the kind Mobile, so m2 takes slot 2 and tank gives up its reference to
    // m1. That brings the count from 3 to 2.
    EXPECT_EQ(run("AITemplate.addPlugIn m2"), "Successfully added plugin m2");
    EXPECT_EQ(tank->getPlugIn(2), plugIn<AITemplateMobile>("m2"));
    EXPECT_EQ(m1->getRefCount(), 2) << "the replaced plug-in stays with its other holders";
}

// Covers the checks creation makes and their order, and that values stay with a plug-in while
// another one is selected.
TEST_F(AITemplateCommandsTest, PlugInsAreMadeByKindAndNameAndSelected)
{
    // A taken name or an unknown kind clears the selection, but a line with too few arguments is
    // turned away earlier and leaves tank active. Kinds match by exact case, so cover is unknown.
    // maxSpeed answers kInactive while the Unit u1 is active and reads 12 again once m1 is
    // selected.
    runSteps({
        {"AITemplatePlugIn.create Cover wall", "AITemplatePlugIn 'wall' successfully created", "", "wall"},
        {"AITemplatePlugIn.coverValue", "1", "", "wall"},
        {"AITemplatePlugIn.coverValue 0.5", "", "", "wall"},
        {"AITemplatePlugIn.create Cover wall", "Error: TemplatePlugIn 'wall' already exists", "", ""},
        {"AITemplatePlugIn.active", "", "", ""},
        {"AITemplatePlugIn.coverValue", kInactive, "", ""},
        // The name space is shared by every kind; the name is checked first.
        {"AITemplatePlugIn.create Nonsense wall", "Error: TemplatePlugIn 'wall' already exists", "", ""},
        {"AITemplatePlugIn.create cover tank", "TemplatePlugIn type 'cover' doesn't exist", "", ""},
        {"AITemplatePlugIn.create Cover tank", "AITemplatePlugIn 'tank' successfully created", "", "tank"},
        {"AITemplatePlugIn.create Cover", "Too few arguments, the min no of arguments is 2!", "", "tank"},
        {"AITemplatePlugIn.create Mobile m1", "AITemplatePlugIn 'm1' successfully created", "", "m1"},
        {"AITemplatePlugIn.maxSpeed 12", "", "", "m1"},
        {"AITemplatePlugIn.create Unit u1", "AITemplatePlugIn 'u1' successfully created", "", "u1"},
        {"AITemplatePlugIn.maxSpeed", kInactive, "", "u1"},
        {"AITemplatePlugIn.active m1", "", "", "m1"},
        {"AITemplatePlugIn.maxSpeed", "12", "", "m1"},
        {"AITemplatePlugIn.active wall", "", "", "wall"},
        {"AITemplatePlugIn.coverValue", "0.5", "", "wall"},
        {"AITemplatePlugIn.active nothing", "", "", ""},
    });
}

// Which plug-in commands each kind makes active, and only those.
TEST_F(AITemplateCommandsTest, EachKindActivatesItsOwnCommands)
{
    // These lists split the commands by the plug-in kind that answers them. A new command belongs
    // in one of them, or the test below won't cover it.
    const std::vector<std::string> cover = {"coverValue", "transparency"};
    const std::vector<std::string> mobile = {"vehicleNumber", "maxSpeed", "lodHeight", "turnRadius", "minAlt",
                                             "coverSearchRadius", "avoidCollisionLookAhead", "isTurnable",
                                             "setSoundSphereRadius", "setHearingProbability"};
    const std::vector<std::string> physical = {"getStrType", "setStrType"};
    const std::vector<std::string> armament = {"setIsAntiAircraft", "setAIStationaryFreePos",
                                               "setAIStationaryFreePosEntryPoint"};
    const std::vector<std::string> unit = {"equipmentType", "setBattleStrength", "setStrategicStrength", "selectKey",
                                           "setUseNoPathfindingToGetToObject", "setHasExposedSoldier",
                                           "setAlwaysTargetSoldier"};
    const std::vector<std::string> control = {
        "driveControls", "aimControls", "lookControls", "throttleSensitivity", "pitchSensitivity",
        "rollSensitivity", "yawSensitivity", "throttleLookAhead", "pitchLookAhead", "rollLookAhead", "yawLookAhead",
        "throttleScale", "pitchScale", "rollScale", "yawScale", "lookVerticalSensitivity",
        "lookHorizontalSensitivity", "lookVerticalLookAhead", "lookHorizontalLookAhead", "lookVerticalScale",
        "lookHorizontalScale", "maxSpeedBumpinessFallOff", "driveThrottleControl", "driveTurnControl",
        "aimVerticalControl", "aimHorizontalControl", "lookVerticalControl", "lookHorizontalControl",
        "setCameraRelativeMinRotationDeg", "setCameraRelativeMaxRotationDeg"};
    // Added on top of the control list for ControlInfo3d, which answers both groups; a plain
    // ControlInfo must refuse these.
    const std::vector<std::string> aircraft = {"maxWireLength", "wireActivate", "maxClimbAngle", "maxRollAngle",
                                               "driveRollControl", "drivePitchControl", "aimThrottleControl",
                                               "aimRollControl"};
    // Holds pointers because a group is recognised by its address further down. The lists must
    // therefore be named here and in the kinds table as the same objects, not as copies.
    const std::vector<const std::vector<std::string>*> groups = {&cover, &mobile, &physical, &armament,
                                                                 &unit,   &control, &aircraft};
    struct Kind {
        const char* kind;
        std::vector<const std::vector<std::string>*> active;
    };
    // The row without a kind must stay first. It stands for having no active plug-in, and once one
    // has been created a plug-in remains selected.
    const std::vector<Kind> kinds = {
        {"", {}},
        {"Cover", {&cover}},
        {"Mobile", {&mobile}},
        {"Physical", {&physical}},
        {"Armament", {&armament}},
        {"Unit", {&unit}},
        {"ControlInfo", {&control}},
        {"ControlInfo3d", {&control, &aircraft}},
    };
    int made = 0;
    for (const Kind& k : kinds) {
        if (*k.kind) {
            // Numbered names keep the creations apart, as a repeated name would be refused.
            const std::string name = "p" + std::to_string(++made);
            // An ASSERT, because after a failed creation the checks for this kind would run
            // without the plug-in they are about.
            ASSERT_EQ(run(std::string("AITemplatePlugIn.create ") + k.kind + " " + name),
                      "AITemplatePlugIn '" + name + "' successfully created");
        }
        for (const auto* group : groups) {
            // Compares list addresses. For ControlInfo3d both control and aircraft are found, and
            // the other five groups must answer kInactive.
            const bool expected = std::find(k.active.begin(), k.active.end(), group) != k.active.end();
            // The commands are run without arguments, setters included. What matters is whether
            // the answer is kInactive or something else, not what a setter says about its missing
            // values.
            for (const std::string& name : *group)
                EXPECT_EQ(run("AITemplatePlugIn." + name) != kInactive, expected) << k.kind << " " << name;
        }
        // The selection command itself must work for each row, also for the one where no plug-in
        // exists.
        EXPECT_NE(run("AITemplatePlugIn.active"), kInactive) << k.kind;
    }
}

// Pins down the values a new plug-in starts with, several of which aren't zero, such as a
// lodHeight of 0.75 and a vehicleNumber of -1.
TEST_F(AITemplateCommandsTest, NewPlugInsReadTheirStartingValues)
{
    struct Reading {
        const char* kind;
        const char* command;
        const char* answer;
    };
    const std::vector<Reading> readings = {
        {"Cover", "coverValue", "1"},
        {"Cover", "transparency", "0"},
        {"Mobile", "vehicleNumber", "-1"},
        {"Mobile", "maxSpeed", "0"},
        {"Mobile", "lodHeight", "0.75"},
        {"Mobile", "turnRadius", "0"},
        {"Mobile", "minAlt", "10"},
        {"Mobile", "coverSearchRadius", "0"},
        {"Mobile", "avoidCollisionLookAhead", "5"},
        {"Mobile", "isTurnable", "0"},
        {"Unit", "equipmentType", "777"},
        {"Unit", "selectKey", "PIMenuSelect1"},
        {"Physical", "getStrType", "0"},
        {"ControlInfo", "throttleSensitivity", "0"},
        {"ControlInfo", "lookHorizontalScale", "0"},
        {"ControlInfo", "maxSpeedBumpinessFallOff", "0.002"},
        {"ControlInfo", "driveThrottleControl", "PINone"},
        {"ControlInfo", "lookHorizontalControl", "PINone"},
        // None (55) has no bit in a 32-bit mask.
        {"ControlInfo", "driveControls", "0"},
        {"ControlInfo", "aimControls", "0"},
        {"ControlInfo", "lookControls", "0"},
        {"ControlInfo3d", "maxWireLength", "0"},
        {"ControlInfo3d", "wireActivate", "PINone"},
        {"ControlInfo3d", "aimRollControl", "PINone"},
        {"ControlInfo3d", "driveControls", "0"},
        {"ControlInfo3d", "aimControls", "0"},
    };
    int made = 0;
    for (const Reading& r : readings) {
        // Makes a new plug-in for each reading, so no value can carry over from the row before.
        // The creation's answer isn't checked here; if it failed, the reading below would not
        // match.
        run(std::string("AITemplatePlugIn.create ") + r.kind + " n" + std::to_string(++made));
        EXPECT_EQ(run(std::string("AITemplatePlugIn.") + r.command), r.answer) << r.kind << " " << r.command;
    }
}

// Checks how words, digits and indexes are stored. Most of these setters answer an empty text for
// good and bad input alike, so the stored value is read back.
TEST_F(AITemplateCommandsTest, PlugInValuesRoundTripAndOutOfRangeIndexesChangeNothing)
{
    run("AITemplatePlugIn.create Physical body");
    // The digits are the types' own numbers.
    const std::vector<std::pair<const char*, const char*>> strengths = {
        {"Air", "4"}, {"CSTStructure", "5"}, {"4", "4"}, {"5", "5"}, {"Tank", "6"}, {"0", "0"}};
    // The type is accepted with and without its CST prefix: Air gives 4 and CSTStructure 5. An
    // unknown word such as Tank isn't ignored but stored as 6, replacing the 5 before it.
    for (const auto& [word, number] : strengths) {
        EXPECT_EQ(run(std::string("AITemplatePlugIn.setStrType ") + word), "") << word;
        EXPECT_EQ(run("AITemplatePlugIn.getStrType"), number) << word;
    }

    run("AITemplatePlugIn.create Unit u1");
    const std::vector<std::pair<const char*, const char*>> keys = {
        {"PIUse", "PIUse"}, {"piuse", ""}, {"10", ""}, {"PIMenuSelect2", "PIMenuSelect2"}};
    // An unknown key replaces the old one as well: after PIUse, the word piuse reads back as empty
    // and not as PIUse. Digits aren't taken as key numbers here.
    for (const auto& [word, read] : keys) {
        EXPECT_EQ(run(std::string("AITemplatePlugIn.selectKey ") + word), "") << word;
        EXPECT_EQ(run("AITemplatePlugIn.selectKey"), read) << word;
    }
    auto* unit = plugIn<AITemplateUnit>("u1");
    // The sizes set the valid indexes, 0 to 5 for battle strengths and 0 to 1 for strategic ones.
    // The rows below try the first index past each end and, for battle strengths, -1.
    ASSERT_EQ(unit->m_battleStrengths.size(), 6u);
    ASSERT_EQ(unit->m_strategicStrengths.size(), 2u);
    for (const char* line : {"AITemplatePlugIn.setBattleStrength 4 9", "AITemplatePlugIn.setBattleStrength 6 8",
                             "AITemplatePlugIn.setBattleStrength -1 8", "AITemplatePlugIn.setStrategicStrength 1 3",
                             "AITemplatePlugIn.setStrategicStrength 2 8", "AITemplatePlugIn.setHasExposedSoldier 1",
                             "AITemplatePlugIn.equipmentType 12"})
        EXPECT_EQ(run(line), "") << line;
    // Index 4 took the 9; the 8 sent to 6 and to -1 must appear nowhere.
    EXPECT_EQ(unit->m_battleStrengths, (std::vector<int>{0, 0, 0, 0, 9, 0}));
    // Index 1 took the 3, and the 8 for index 2 was dropped without making the list longer.
    EXPECT_EQ(unit->m_strategicStrengths, (std::vector<int>{0, 3}));
    EXPECT_TRUE(unit->m_hasExposedSoldier);
    EXPECT_EQ(run("AITemplatePlugIn.equipmentType"), "12");

    run("AITemplatePlugIn.create Mobile m1");
    // The first number is the minimum and the second the maximum. They are stored as given, here
    // with a minimum of 200 above a maximum of 50.
    EXPECT_EQ(run("AITemplatePlugIn.setSoundSphereRadius 200 50"), "");
    // The 1.5 is kept too: the command doesn't limit a probability to 1.
    run("AITemplatePlugIn.setHearingProbability 0.5 1.5");
    run("AITemplatePlugIn.coverSearchRadius 30");
    auto* mobile = plugIn<AITemplateMobile>("m1");
    EXPECT_EQ(mobile->m_soundSphereRadiusMin, 200.0f);
    EXPECT_EQ(mobile->m_soundSphereRadiusMax, 50.0f);
    EXPECT_EQ(mobile->m_hearingProbabilityMax, 1.5f);
    EXPECT_EQ(run("AITemplatePlugIn.coverSearchRadius"), "30");

    run("AITemplatePlugIn.create Armament guns");
    // A vector is written as one argument with its parts split by slashes, in the order x, y, z.
    run("AITemplatePlugIn.setAIStationaryFreePosEntryPoint 1.5/0/-2");
    run("AITemplatePlugIn.setIsAntiAircraft 1");
    auto* armament = plugIn<AITemplateArmament>("guns");
    EXPECT_EQ(armament->m_aiStationaryFreePosEntryPoint, mox2::Vec3(1.5f, 0.0f, -2.0f));
    EXPECT_TRUE(armament->m_isAntiAircraft);
    // Setting the entry point doesn't turn on the flag with the similar name.
    EXPECT_FALSE(armament->m_aiStationaryFreePos);
}

// Choosing an input for a drive or aim control also updates a mask of the inputs in use, which is
// what driveControls and aimControls read.
TEST_F(AITemplateCommandsTest, ControlInfoMasksInputsAndCameraLimits)
{
    run("AITemplatePlugIn.create ControlInfo car");
    // Each pair holds the line to run and the line that reads its effect, as the mask is read
    // through another command than the one that changes it.
    const std::vector<std::pair<const char*, const char*>> steps = {
        {"AITemplatePlugIn.driveThrottleControl PIThrottle", "AITemplatePlugIn.driveControls"},
        {"AITemplatePlugIn.driveTurnControl PIYaw", "AITemplatePlugIn.driveControls"},
        {"AITemplatePlugIn.lookVerticalControl piyaw", "AITemplatePlugIn.lookVerticalControl"},
        {"AITemplatePlugIn.throttleSensitivity 0.25", "AITemplatePlugIn.throttleSensitivity"},
    };
    // Matched to the steps by index, so both lists must grow together. PIThrottle sets bit 3,
    // which gives 8, and PIYaw adds bit 0 for 9. The lower-case piyaw is unknown and reads as
    // empty.
    const std::vector<const char*> reads = {"8", "9", "", "0.25"};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(run(steps[i].first), "") << steps[i].first;
        EXPECT_EQ(run(steps[i].second), reads[i]) << steps[i].first;
    }
    EXPECT_EQ(run("AITemplatePlugIn.maxWireLength"), kInactive);

    // The angles are limited to the range from -180 to 180 degrees and then turned into radians:
    // -200 becomes -180, which is -3.1415927, and -45 becomes -0.7853982. Wrapping instead of
    // limiting would have given 160 degrees.
    EXPECT_EQ(run("AITemplatePlugIn.setCameraRelativeMinRotationDeg -200/-45/0"), "");
    auto* car = plugIn<AITemplateControlInfo>("car");
    EXPECT_FLOAT_EQ(car->m_cameraRelativeMinRotation.x, -3.1415927f);
    EXPECT_FLOAT_EQ(car->m_cameraRelativeMinRotation.y, -0.7853982f);
    EXPECT_FLOAT_EQ(car->m_cameraRelativeMinRotation.z, 0.0f);
    // Still the starting value, half a turn on each axis, since the command above sets the minimum
    // alone.
    EXPECT_EQ(car->m_cameraRelativeMaxRotation, mox2::Vec3(3.1415927f, 3.1415927f, 3.1415927f));
    // The upper limit works the same way: 400 is cut to 180 degrees, while 90 passes and becomes
    // 1.5707964.
    EXPECT_EQ(run("AITemplatePlugIn.setCameraRelativeMaxRotationDeg 400/90/-10"), "");
    EXPECT_FLOAT_EQ(car->m_cameraRelativeMaxRotation.x, 3.1415927f);
    EXPECT_FLOAT_EQ(car->m_cameraRelativeMaxRotation.y, 1.5707964f);
    EXPECT_FLOAT_EQ(car->m_cameraRelativeMinRotation.x, -3.1415927f) << "the minimum stays";

    run("AITemplatePlugIn.create ControlInfo3d jet");
    for (const char* line :
         {"AITemplatePlugIn.driveThrottleControl PIThrottle", "AITemplatePlugIn.driveTurnControl PIYaw",
          "AITemplatePlugIn.driveRollControl PIRoll", "AITemplatePlugIn.drivePitchControl PIPitch",
          "AITemplatePlugIn.wireActivate PIFire", "AITemplatePlugIn.maxClimbAngle 0.5"})
        EXPECT_EQ(run(line), "") << line;
    // Throttle and yaw give 8 + 1 as they did for the car. Roll and pitch fill the two bits
    // between them, which adds 6 and makes 15.
    EXPECT_EQ(run("AITemplatePlugIn.driveControls"), "15");
    EXPECT_EQ(run("AITemplatePlugIn.wireActivate"), "PIFire");
    EXPECT_EQ(run("AITemplatePlugIn.maxClimbAngle"), "0.5");
    EXPECT_EQ(run("AITemplatePlugIn.aimControls"), "0") << "the wire is in no mask";
}

// After a kill even the create and active commands answer kInactive. A reset brings the commands
// back, but not the templates and plug-ins made before.
TEST_F(AITemplateCommandsTest, KillLeavesEveryTemplateCommandInactiveUntilReset)
{
    run("AITemplate.create tank");
    run("AITemplatePlugIn.create Mobile m1");
    run("AITemplate.addPlugIn m1");
    // Called on the module directly and not through a console line, so the state afterwards is the
    // module's own doing.
    module.kill();
    for (const char* line : {"AITemplate.create t", "AITemplate.active", "AITemplate.addPlugIn m1",
                             "AITemplatePlugIn.create Cover c", "AITemplatePlugIn.active", "AITemplatePlugIn.maxSpeed"})
        EXPECT_EQ(run(line), kInactive) << line;
    module.reset();
    EXPECT_EQ(run("AITemplate.active"), "");
    // The name tank was in use before the kill; being accepted again shows that the new manager
    // starts empty.
    EXPECT_EQ(run("AITemplate.create tank"), "AITemplate 'tank' successfully created");
    // Stands for the plug-ins in the same way: m1 is gone, so it can't be attached to the new
    // template.
    EXPECT_EQ(run("AITemplate.addPlugIn m1"), "AITemplatePlugIn 'm1' doesn't exist");
}

// The lookups the statement-setting commands use, on the statement being
// built.
TEST_F(AITemplateCommandsTest, StatementLookupsAnswerTheOpenStatementOfTheirKindOnly)
{
    IAIScriptManager* previous = IAIScriptManager::m_instance;
    // Takes the instance away so that the lookups can be tried without a script manager; they must
    // answer null and not reach through the pointer.
    IAIScriptManager::m_instance = nullptr;
    EXPECT_EQ(getScriptFlowPointer<SFIf>(SFTIf), nullptr) << "scripts not enabled";
    EXPECT_EQ(getScriptCommandPointer<SCMove>(SCTMove), nullptr);
    defineScriptBehaviours(*aiSettings, *botBehaviourManager);
    {
        // The lookups get no manager passed in, yet from here on they find the statement this one
        // is building. The block ends its life before the next manager is made.
        AIScriptManager manager;
        manager.createScript("s");
        EXPECT_EQ(getScriptFlowPointer<SFIf>(SFTIf), nullptr) << "no open statement";
        manager.createScriptFlow(SFTIf);
        auto* ifFlow = getScriptFlowPointer<SFIf>(SFTIf);
        ASSERT_NE(ifFlow, nullptr);
        // The lookup returns the open statement itself, already cast to its type, so a command
        // that changes it changes the script being built.
        EXPECT_EQ(ifFlow, ModuleScriptTools::getActiveStatement());
        EXPECT_EQ(getScriptFlowPointer<SFWhen>(SFTWhen), nullptr);
        EXPECT_EQ(getScriptFlowPointer<SFWhile>(SFTWhile), nullptr);
        EXPECT_EQ(getScriptCommandPointer<SCMove>(SCTMove), nullptr) << "a flow is no command";
        // The If's first child is the open statement now.
        manager.createMoveCommand(SCMTMoveTo);
        // The If still exists but is no longer the innermost open statement. A command that sets
        // up an If must therefore come before its first child.
        EXPECT_EQ(getScriptFlowPointer<SFIf>(SFTIf), nullptr);
        auto* move = getScriptCommandPointer<SCMove>(SCTMove);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move, ModuleScriptTools::getActiveStatement());
    }
    {
        // A second manager with a script of its own, so the If and the move from above can't
        // influence the results.
        AIScriptManager manager;
        manager.createScript("t");
        manager.createScriptFlow(SFTWhile);
        EXPECT_NE(getScriptFlowPointer<SFWhile>(SFTWhile), nullptr);
        EXPECT_EQ(getScriptFlowPointer<SFWhen>(SFTWhen), nullptr);
        manager.createScriptCommand(SCTAvoid);
        // Makes sure that a command is open, so the null below comes from its kind and not from
        // there being no statement.
        ASSERT_NE(ModuleScriptTools::getActiveCommand(), nullptr);
        EXPECT_EQ(getScriptCommandPointer<SCMove>(SCTMove), nullptr) << "a standard command is no move";
    }
    // Both local managers are gone by now, so the pointer saved at the start is put back for
    // whatever runs next.
    IAIScriptManager::m_instance = previous;
}

// An AI part that keeps its side.
class SideAI : public mox2::RefCounted<worldtest::AIObjectDouble> {
public:
    // Answers for the two interfaces the test needs and gives null for others. The cast is needed
    // because the method is const but hands out a pointer that may be written through; no
    // reference is added.
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == mox2::IID_IBase || iid == IID_IAIObject ? const_cast<SideAI*>(this) : nullptr;
    }
    void setObject(mox2::world::IObject*) override {}
    void init() override {}
    mox2::world::IObject* getObject() const override { return nullptr; }
};

// Built with a null argument, it has no AI part unless the test attaches one, which makes it
// usable for both cases.
class PlainObject : public mox2::world::Object {
public:
    PlainObject() : Object(nullptr) {}
};

// The side commands go to the AI part of the object manager's active object. Without an object, or
// with an object lacking that part, they answer kInactive.
TEST_F(AITemplateCommandsTest, ObjectAiSideActsOnTheActiveObjectsAIPartOnly)
{
    mox2::world::IObjectManager* previous = mox2::world::objectManager;
    auto* manager = new mox2::world::ObjectManager();
    mox2::world::objectManager = manager;
    auto* plain = new PlainObject();
    auto* withAI = new PlainObject();
    auto* ai = new SideAI();
    withAI->setComponent(IID_IAIObject, ai);
    // Gives up the test's own reference. The component slot keeps the part alive as long as
    // withAI, which is why ai can still be read below.
    ai->release();

    EXPECT_EQ(run("Object.aiSide"), kInactive) << "no active object";
    manager->setActiveObject(plain);
    EXPECT_EQ(run("Object.aiSide"), kInactive) << "no AI part";
    EXPECT_EQ(run("Object.aiSide 1"), kInactive);
    manager->setActiveObject(withAI);
    // The sides 0 to 2 are accepted. 3 and -1 answer an empty text like the others but leave the
    // side at 2. setAiSide is a second name for the setter.
    const std::vector<std::pair<const char*, const char*>> steps = {
        {"Object.aiSide 2", "2"}, {"Object.aiSide 2", "2"}, {"Object.aiSide 3", "2"},
        {"Object.aiSide -1", "2"}, {"Object.aiSide 0", "0"}, {"Object.setAiSide 1", "1"}};
    for (const auto& [line, side] : steps) {
        EXPECT_EQ(run(line), "") << line;
        EXPECT_EQ(run("Object.aiSide"), side) << line;
        EXPECT_EQ(run("Object.getAiSide"), side) << line;
    }
    // Reads the part directly, so the value is known to have reached it and not just to be echoed
    // by the console.
    EXPECT_EQ(ai->m_side, 1);

    // Clears the selection and restores the global pointer before the releases, so neither still
    // refers to an object that is going away.
    manager->setActiveObject(nullptr);
    mox2::world::objectManager = previous;
    plain->release();
    withAI->release();
    manager->release();
}

// Follows the side from the AI template into a real object: the object template names tank, the
// new object gets an AI part with side 1, and the console can then change it.
TEST_F(AITemplateCommandsTest, AnObjectMadeOnAnAILevelTakesItsTemplatesSideAndIsSetThroughIt)
{
    worldtest::registerWorldModules();
    run("AITemplate.create tank");
    run("AITemplate.side 1");
    // The fake game keeps a pointer to this list, so it is declared first and is destroyed after
    // the game.
    std::vector<std::string> log;
    kindtest::FakeGame game(&log);
    game.aiLevel = true;
    mox2::world::IObjectGame* previousGame = mox2::world::objectGame;
    mox2::world::objectGame = &game;
    mox2::world::IObjectManager* previousManager = mox2::world::objectManager;
    auto* manager = new mox2::world::ObjectManager();
    mox2::world::objectManager = manager;
    auto* tankTemplate = new mox2::world::SimpleObjectTemplate();
    // Links the two by name, so the AI template tank had to be created above. The crate's template
    // names none, which is the case without an AI part.
    tankTemplate->setAITemplate("tank");
    auto* crateTemplate = new mox2::world::SimpleObjectTemplate();
    {
        // The block keeps the AI alive while the two objects exist. Both are released before it
        // ends.
        AIMain main;
        auto* tank = new mox2::world::SimpleObject(tankTemplate);
        auto* crate = new mox2::world::SimpleObject(crateTemplate);
        // An ASSERT, because the part is read through this pointer below.
        ASSERT_NE(tank->m_aiObject, nullptr);
        ASSERT_EQ(crate->m_aiObject, nullptr);
        manager->setActiveObject(crate);
        EXPECT_EQ(run("Object.aiSide"), kInactive);
        manager->setActiveObject(tank);
        // Nothing has set a side on the object yet, so the 1 comes from the AI template.
        EXPECT_EQ(run("Object.aiSide"), "1");
        EXPECT_EQ(run("Object.aiSide 2"), "");
        EXPECT_EQ(tank->m_aiObject->getSide(), 2);
        // Deselects the tank before it is released, so the manager isn't left with it as its
        // active object.
        manager->setActiveObject(nullptr);
        tank->release();
        crate->release();
    }
    // The objects made from these templates are already gone. The global pointers go back to their
    // previous values, the object manager's before the local manager is released.
    tankTemplate->release();
    crateTemplate->release();
    mox2::world::objectManager = previousManager;
    manager->release();
    mox2::world::objectGame = previousGame;
}

} // namespace
} // namespace aitest
