/*
 * Feeds console lines to the aiSettings, AIRadio and aiScript commands and checks the answer text
 * as well as what the AI's singletons hold afterwards. A line goes through run() into the console,
 * and from there to the settings, the behaviour manager, the LOD manager or the radio, which the
 * tests then read directly. Many refused lines answer with an empty string just as accepted ones
 * do, so the stored value is the real check. Order counts: names, modifier sets, vehicle
 * behaviours and the radio need their count to be set first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "game/ai/AI/AIConsole.h"
#include "game/ai/AI/AILODManager.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/BotRadio.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AIBase/curves/UrgeCurve.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBot/tests/BotDoubles.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"
#include "game/ai/AIPlanInterpreter/BAPInterpreter.h"
#include "game/modes/SubChallenge.h"

namespace aitest {
namespace {

using namespace vorn;
using namespace vorn::qz::ai;
using namespace vorn::qz::menu;

// A console line and the answer it must give.
struct Line {
    const char* line;
    const char* answer;
};

// The "aiSettings" and "AIRadio" commands as a level script gives them:
// through the console, over the AI's own store, console object and managers,
// made afresh for every test.
class AISettingsCommandsTest : public ::testing::Test {
protected:
    AISettingsCommandsTest()
    {
        // A function-local static is set up once per process, so the console objects are filed by
        // the first test alone and not again by each fixture.
        static const bool filed = mox2::mainConsoleObjects().registerConsoleObjects(aiList());
        (void)filed;
        module.reset();
        // The LOD manager is made by a command and held in a static pointer, outside the members
        // below. One left from before would make the detail commands active from the start.
        delete AILODManager::m_instance;
    }
    ~AISettingsCommandsTest() override { delete AILODManager::m_instance; }

    std::string run(const std::string& line, mox2::AccessType access = mox2::fullAccess)
    {
        std::string text;
        console.handleCommand(line, text, access);
        return text;
    }
    // Runs the lines in order on one state, so later lines build on earlier ones; a wrong answer
    // is reported with its line and the rest still run.
    void runAll(const std::vector<Line>& lines)
    {
        for (const Line& l : lines)
            EXPECT_EQ(run(l.line), l.answer) << l.line;
    }
    IAISettings& settings() { return *IAISettings::instance; }
    // Needs the radio that setMaxNBots builds. Fetch it again after that command, since a new
    // count brings a new radio.
    BotRadio& radio() { return *dynamic_cast<BotRadio*>(AIRadio::m_instance); }

    Module module;
    mox2::io::OldConsole console;
};

TEST_F(AISettingsCommandsTest, FreshValuesThenCountsThenNames)
{
    // Three types give slots 0 to 2, so the name for slot 3 is dropped. Reading 7x stops at the x
    // and gives 7. 1234567 is answered as 1.23457e+06, with six significant digits.
    runAll({
        {"aiSettings.getViewDistance", "600"},
        {"aiSettings.getStatsViewDistance", "512"},
        {"aiSettings.getInformationGridDimension", "32"},
        {"aiSettings.getNSides", "0"},
        {"aiSettings.getBotSkill", "0.75"},
        {"aiSettings.getSAIUpdateFrequency", "35"},
        {"aiSettings.getNumberOfVehicleGroups", "0"},
        {"aiSettings.showAISettings",
         "Number of vehicle types: -1\nMaximum number of bots: -1\nNumber of behaviours: -1\n"
         "World size (x,z): (0, 0)\n"},
        {"aiSettings.listBehaviourModifiers", ""},
        // No count yet: the name goes nowhere.
        {"aiSettings.setVehicle 0 Tank", ""},
        {"aiSettings.getVehicle 0", ""},
        {"aiSettings.setNVehiclesTypes 3", ""},
        {"aiSettings.setVehicle 0 Tank", ""},
        {"aiSettings.setVehicle 1 Car", ""},
        {"aiSettings.setVehicle 0 Jeep", ""},
        {"aiSettings.getVehicle 0", "Jeep"},
        {"aiSettings.getVehicle 1", ""},
        {"aiSettings.setVehicle 3 Boat", ""},
        {"aiSettings.getVehicle 3", ""},
        {"aiSettings.setInformationGridDimension 7x", ""},
        {"aiSettings.getInformationGridDimension", "7"},
        {"aiSettings.setBotSkill 0.5", ""},
        {"aiSettings.getBotSkill", "0.5"},
        {"aiSettings.setViewDistance 1234567", ""},
        {"aiSettings.getViewDistance", "1.23457e+06"},
        {"aiSettings.setStatsViewDistance -3", ""},
        {"aiSettings.getStatsViewDistance", "-3"},
        {"aiSettings.setNSides 2", ""},
        {"aiSettings.getNSides", "2"},
        {"aiSettings.setSAIUpdateFrequency 2.5", ""},
        {"aiSettings.getSAIUpdateFrequency", "2.5"},
    });
    EXPECT_EQ(settings().getVehicle("Car"), 1) << "a renamed slot keeps its old name mapped";
    EXPECT_EQ(settings().getVehicle("Jeep"), 0);
    EXPECT_EQ(settings().getVehicle("Boat"), -1);
}

// The hook lambda captures nothing, so the text it collects lives in this function's static, which
// is made on first use and lasts until the program ends.
std::string& skillWarnings()
{
    static std::string text;
    return text;
}

// A skill outside 0 to 1 is kept as given and said once.
TEST_F(AISettingsCommandsTest, ABotSkillOutsideZeroToOneIsStoredAsGivenWithOneWarning)
{
    // The earlier hook must be put back at the end. The checks up to that point are EXPECTs, which
    // do not leave the function, so the restore is reached after a failed check too.
    const auto previous = mox2::setConsoleWarningHook([](const std::string& line) { skillWarnings() += line + "\n"; });
    const struct {
        const char* skill;
        const char* warning;
    } cases[] = {
        {"0", ""},
        {"1", ""},
        {"0.3", ""},
        {"3", "aiSettings.setBotSkill 3 is stored as given, but the bots' aim is made for 0 to 1\n"},
        {"-0.5", "aiSettings.setBotSkill -0.5 is stored as given, but the bots' aim is made for 0 to 1\n"},
    };
    for (const auto& c : cases) {
        // The hook appends, so without this a warning from the case before would be counted again.
        // With it, a warning given twice fails the comparison.
        skillWarnings().clear();
        EXPECT_EQ(run(std::string("aiSettings.setBotSkill ") + c.skill), "") << c.skill;
        EXPECT_EQ(run("aiSettings.getBotSkill"), c.skill);
        EXPECT_EQ(skillWarnings(), c.warning) << c.skill;
    }
    mox2::setConsoleWarningHook(previous);
}

TEST_F(AISettingsCommandsTest, BehavioursAndModifierSets)
{
    // Early is asked for before a count exists, so no set is made. Each new set becomes the active
    // one with weights of 0: Attack is 0.5 in A, reads 0 once B is made, and is 0.5 again in the
    // list after A is chosen. Making B a second time or choosing an unknown name leaves A active.
    runAll({
        {"aiSettings.createBehaviourModifiers Early", ""},
        {"aiSettings.activeBehaviourModifiers", ""},
        {"aiSettings.setNBehaviours 2", ""},
        {"aiSettings.setBehaviour 0 Idle", ""},
        {"aiSettings.setBehaviour 1 Attack", ""},
        {"aiSettings.setBehaviour 2 Flee", ""},
        {"aiSettings.getBehaviour 1", "Attack"},
        {"aiSettings.getBehaviour 2", ""},
        {"aiSettings.createBehaviourModifiers A", ""},
        {"aiSettings.activeBehaviourModifiers", "A"},
        {"aiSettings.setBehaviourModifier Attack 0.5", ""},
        {"aiSettings.getBehaviourModifier Attack", "0.5"},
        {"aiSettings.getBehaviourModifier Flee", "0"},
        {"aiSettings.createBehaviourModifiers B", ""},
        {"aiSettings.getBehaviourModifier Attack", "0"},
        {"aiSettings.activeBehaviourModifiers A", ""},
        {"aiSettings.getActiveBehaviourModifiers", "A"},
        {"aiSettings.createBehaviourModifiers B", ""},
        {"aiSettings.activeBehaviourModifiers", "A"},
        {"aiSettings.activeBehaviourModifiers Nope", ""},
        {"aiSettings.activeBehaviourModifiers", "A"},
        {"aiSettings.listBehaviourModifiers", "Idle = 0.000000\nAttack = 0.500000\n"},
    });
    // The sets exist now with two values each: a new count would let the
    // bots read past them.
    for (const char* refused : {"aiSettings.setNBehaviours 3", "aiSettings.setNBehaviours -1"}) {
        EXPECT_EQ(run(refused), "");
        EXPECT_EQ(settings().getNBehaviours(), 2) << refused;
    }
    EXPECT_EQ(run("aiSettings.setNBehaviours 2"), "");
    EXPECT_EQ(settings().getNBehaviours(), 2) << "the same count again is no change";

    // An unknown set leaves the slot null; a known one is stored as the very pointer that the AI
    // console holds, not as a copy.
    run("aiSettings.setStandardPersonality Nope 1");
    EXPECT_EQ(settings().getStandardPersonality(1), nullptr);
    run("aiSettings.setStandardPersonality A 1");
    EXPECT_EQ(settings().getStandardPersonality(1), AIConsole::m_instance->getBehaviourModifierSet("A"));
    run("aiSettings.setBasicBotWeights Nope");
    EXPECT_EQ(AIConsole::m_instance->getBehaviourModifierSet("Nope"), nullptr) << "no set is made";
}

TEST_F(AISettingsCommandsTest, BehaviourCountsOutsideAByteAreRefused)
{
    // 4 is the value that both refused counts must leave in place. 256 is the first count past a
    // byte and 255 the last one within it.
    run("aiSettings.setNBehaviours 4");
    for (const char* refused : {"aiSettings.setNBehaviours 256", "aiSettings.setNBehaviours 2147483647"}) {
        EXPECT_EQ(run(refused), "");
        EXPECT_EQ(settings().getNBehaviours(), 4) << refused;
    }
    run("aiSettings.setNBehaviours 255");
    EXPECT_EQ(settings().getNBehaviours(), 255);
    // Refused in the test above, where sets with two values each existed; taken here, because no
    // set has been made.
    run("aiSettings.setNBehaviours -1");
    EXPECT_EQ(settings().getNBehaviours(), -1) << "unset again while no set exists";
    // Any count below 0 means not set.
    for (const char* unset : {"aiSettings.setNBehaviours -2", "aiSettings.setNBehaviours -2147483648"}) {
        // Set to 3 first, since the count is already -1 and the change would not be seen.
        run("aiSettings.setNBehaviours 3");
        run(unset);
        EXPECT_EQ(settings().getNBehaviours(), -1) << unset;
    }
}

// Every count that sizes a table or a loop, with the values a hostile script
// gives: each refused value keeps the one before, each limit is taken.
TEST_F(AISettingsCommandsTest, CountsThatSizeTablesAreHeldToTheirLimits)
{
    struct Taken {
        const char* value;
        int read; // what the settings then hold
    };
    struct Bound {
        const char* command;
        int (*read)(IAISettings&);
        const char* start;
        std::vector<Taken> taken;
        std::vector<const char*> refused;
    };
    // Added to each command's own refused values: the largest 32-bit int, the first number past it
    // and the first past a signed 64-bit one.
    const std::vector<const char*> hostile = {"2147483647", "2147483648", "9223372036854775808"};
    // A count of bots or vehicle kinds below 0 means not set, as -1 does.
    const Bound bounds[] = {
        {"aiSettings.setMaxNBots", [](IAISettings& s) { return s.getMaxNBots(); }, "8",
         {{"-1", -1}, {"256", 256}, {"0", 0}, {"-2", -1}, {"-2147483648", -1}}, {"257"}},
        {"aiSettings.setNVehiclesTypes", [](IAISettings& s) { return s.getNVehiclesTypes(); }, "3",
         {{"-1", -1}, {"256", 256}, {"0", 0}, {"-2", -1}, {"-2147483648", -1}}, {"257"}},
        {"aiSettings.setInformationGridDimension", [](IAISettings& s) { return s.getInformationGridDimension(); },
         "32", {{"1", 1}, {"256", 256}, {"32", 32}}, {"0", "-1", "257", "-2147483648"}},
        {"aiScript.setInformationGridDimension", [](IAISettings& s) { return s.getInformationGridDimension(); },
         "32", {{"1", 1}, {"256", 256}, {"32", 32}}, {"0", "-1", "257", "-2147483648"}},
    };
    // Refused values come first, while the start value is still in place, and the taken ones
    // after. setMaxNBots starts at 8, keeps 8 after 257 and later holds 256 when given 256. The
    // grid dimension runs from 1 to 256 and has no unset state, so 0 and -1 are refused there. Its
    // two commands, of aiSettings and aiScript, write one and the same setting.
    for (const Bound& b : bounds) {
        const std::string command = b.command;
        std::vector<const char*> refused = b.refused;
        refused.insert(refused.end(), hostile.begin(), hostile.end());
        EXPECT_EQ(run(command + " " + b.start), "");
        const int start = b.read(settings());
        EXPECT_EQ(start, std::stoi(b.start)) << command;
        for (const char* value : refused) {
            EXPECT_EQ(run(command + " " + value), "") << command << " " << value;
            EXPECT_EQ(b.read(settings()), start) << command << " " << value;
        }
        for (const Taken& t : b.taken) {
            run(command + " " + t.value);
            EXPECT_EQ(b.read(settings()), t.read) << command << " " << t.value;
        }
    }

    // The world's size sizes the path-finding maps.
    run("aiSettings.setWorldMapSize 512 1024");
    // The pair is taken whole or not at all: 65537 512 leaves z at 1024, although 512 alone would
    // have been in range.
    for (const char* refused : {"aiSettings.setWorldMapSize 65537 512", "aiSettings.setWorldMapSize 512 1e30",
                                "aiSettings.setWorldMapSize 512 -1"}) {
        run(refused);
        EXPECT_EQ(settings().getWorldMapSizeX(), 512.0f) << refused;
        EXPECT_EQ(settings().getWorldMapSizeZ(), 1024.0f) << refused;
    }
    // The console reads no NaN or infinity; a caller in code may hand one.
    IAISettingsModifier::instance->setWorldMapSize(std::numeric_limits<float>::quiet_NaN(), 512.0f);
    IAISettingsModifier::instance->setWorldMapSize(512.0f, std::numeric_limits<float>::infinity());
    EXPECT_EQ(settings().getWorldMapSizeX(), 512.0f);
    EXPECT_EQ(settings().getWorldMapSizeZ(), 1024.0f);
    run("aiSettings.setWorldMapSize 65536 0");
    EXPECT_EQ(settings().getWorldMapSizeX(), 65536.0f);
    EXPECT_EQ(settings().getWorldMapSizeZ(), 0.0f);

    // A refused maximum leaves the radio as it was built; the game-mode
    // rule's computed maximum is held to the same limits.
    run("aiSettings.setMaxNBots 8");
    run("aiSettings.setMaxNBots 2147483647");
    EXPECT_EQ(radio().rows(), 8);
    // Comes from the game mode and not through a console line, so this path needs the limit as
    // well.
    qz::getChallengeAISettings()->resetMaxNBots(2147483647);
    EXPECT_EQ(settings().getMaxNBots(), 8);
    qz::getChallengeAISettings()->resetMaxNBots(256);
    EXPECT_EQ(settings().getMaxNBots(), 256);
    EXPECT_EQ(radio().rows(), 8) << "a reset maximum builds no radio";
    // No players on either team: 0 + 0 - 1, not set.
    qz::getChallengeAISettings()->resetMaxNBots(-1);
    EXPECT_EQ(settings().getMaxNBots(), -1);
    qz::getChallengeAISettings()->resetMaxNBots(-5);
    EXPECT_EQ(settings().getMaxNBots(), -1);
}

TEST_F(AISettingsCommandsTest, TheSettingsReportListsEachVehicleWithItsSlots)
{
    // No line sets the maximum number of bots, so it reads -1, and no line gives Tank a behaviour,
    // so both slots read FALSE.
    runAll({
        {"aiSettings.setNVehiclesTypes 1", ""},
        {"aiSettings.setVehicle 0 Tank", ""},
        {"aiSettings.setNBehaviours 2", ""},
        {"aiSettings.setBehaviour 0 Idle", ""},
        {"aiSettings.setBehaviour 1 Attack", ""},
        {"aiSettings.setWorldMapSize 1024 2048", ""},
        {"aiSettings.showAISettings",
         "Number of vehicle types: 1\nMaximum number of bots: -1\nNumber of behaviours: 2\n"
         "World size (x,z): (1024, 2048)\nVehicle 'Tank'\n{\n  Idle, HasGenerator=FALSE\n"
         "  Attack, HasGenerator=FALSE\n"},
    });
}

TEST_F(AISettingsCommandsTest, InterpreterEntriesFromTheLevelGivenOrFull)
{
    // Tank is given the levels None and Medium, Heli no level at all. The checks below look at
    // where that puts the entry: Tank answers at medium but not at full, Heli at full. The last
    // line lacks the entry's name and is refused by the argument count.
    runAll({
        {"aiSettings.setNVehiclesTypes 2", ""},
        {"aiSettings.setVehicle 0 Tank", ""},
        {"aiSettings.setVehicle 1 Heli", ""},
        {"aiSettings.addInterpreterEntry Tank SendMessage None", ""},
        {"aiSettings.addInterpreterEntry Tank SendMessage Medium", ""},
        {"aiSettings.addInterpreterEntry Heli SendMessage", ""},
        {"aiSettings.addInterpreterEntry Tank", "Too few arguments, the min no of arguments is 2!"},
    });
    BAPEntry* entry = AIConsole::m_instance->getBAPEntryFromName("SendMessage");
    ASSERT_NE(entry, nullptr);
    const int type = entry->getTargetId();
    auto* tank = dynamic_cast<BAPInterpreter*>(settings().getPlanInterpreter(0));
    auto* heli = dynamic_cast<BAPInterpreter*>(settings().getPlanInterpreter(1));
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(heli, nullptr);
    EXPECT_EQ(tank->getEntry(type, BLLFull), nullptr);
    EXPECT_EQ(tank->getEntry(type, BLLMedium), entry);
    EXPECT_EQ(heli->getEntry(type, BLLFull), entry) << "two arguments: from the full level on";

    run("aiSettings.removeInterpreterEntry Tank SendMessage Medium");
    EXPECT_EQ(tank->getEntry(type, BLLMedium), nullptr);
}

TEST_F(AISettingsCommandsTest, UrgeCurvesAreReplacedByName)
{
    // Slope 2 and offset -1: at 0.25 the line gives -0.5, which is raised to 0, and at 2 it gives
    // 3, so there is no cap at 1.
    EXPECT_EQ(run("aiSettings.createUCLinear urge 2 -1"), "") << "the confirmation is dropped";
    UrgeCurve* linear = BotBehaviourManager::m_instance->getUrgeCurve("urge");
    ASSERT_NE(linear, nullptr);
    EXPECT_FLOAT_EQ(linear->calculate(0.25f), 0.0f);
    EXPECT_FLOAT_EQ(linear->calculate(2.0f), 3.0f);
    // The same name swaps the curve, so it is looked up again; the linear pointer is not used past
    // this line.
    EXPECT_EQ(run("aiSettings.createUCXInverse urge 1 1 1 0"), "");
    EXPECT_FLOAT_EQ(BotBehaviourManager::m_instance->getUrgeCurve("urge")->calculate(1.0f), 0.5f);
    EXPECT_EQ(run("aiSettings.createUCConstant flat 4"), "");
    EXPECT_FLOAT_EQ(BotBehaviourManager::m_instance->getUrgeCurve("flat")->calculate(9.0f), 4.0f);
}

TEST_F(AISettingsCommandsTest, TheDetailCommandsWaitForTheirManager)
{
    // Before a manager exists the lines answer that the method is not active. The second
    // createLODManager is ignored, so the distance stays 100. lodEnable without an argument reads
    // the switch, which starts at 1; with one it sets the switch and answers the new state.
    runAll({
        {"aiSettings.lodEnable", "Method is not active!"},
        {"aiSettings.setBasicLODDistance 10", "Method is not active!"},
        {"aiSettings.createLODManager 100 2", ""},
        {"aiSettings.createLODManager 50 1", ""},
        {"aiSettings.lodEnable", "1"},
        {"aiSettings.lodEnable 0", "0"},
        {"aiSettings.lodEnable", "0"},
        {"aiSettings.lodEnable 1 1", "Too many arguments, the max no of arguments is 1!"},
    });
    ASSERT_NE(AILODManager::m_instance, nullptr);
    EXPECT_EQ(AILODManager::m_instance->getBasicLODDistance(), 100.0f) << "the second call changes nothing";
    run("aiSettings.setBasicLODDistance 80");
    EXPECT_EQ(AILODManager::m_instance->getBasicLODDistance(), 80.0f);
    // The view distance reaches the manager as well: 80 becomes 90, which is within the 100 it was
    // made with.
    run("aiSettings.setViewDistance 90");
    EXPECT_EQ(AILODManager::m_instance->getBasicLODDistance(), 90.0f) << "bounded by the distance it was made with";
}

TEST_F(AISettingsCommandsTest, VehicleGroupsOnlyWithinTheirTables)
{
    // Three create lines make three groups, although two share a name: Cars is 0 and Tanks is both
    // 1 and 2. Adding vehicle 3 to Tanks puts it in the first of these, so it reads 1. Vehicle 0
    // was added to none and reads 0, the same as a member of Cars. Four types make vehicles 0 to 3
    // valid and 4 not.
    runAll({
        {"aiSettings.setNVehiclesTypes 4", ""},
        {"aiSettings.createVehicleGroup Cars", ""},
        {"aiSettings.createVehicleGroup Tanks", ""},
        {"aiSettings.createVehicleGroup Tanks", ""},
        {"aiSettings.getNumberOfVehicleGroups", "3"},
        {"aiSettings.getVehicleGroupName 2", "Tanks"},
        {"aiSettings.addVehicleToVehicleGroup 3 Tanks", ""},
        {"aiSettings.getVehicleGroup 3", "1"},
        {"aiSettings.getVehicleGroup 0", "0"},
        // Outside the tables, or a group never made: neutral answers, no change.
        {"aiSettings.getVehicleGroup 4", "-1"},
        {"aiSettings.getVehicleGroup -1", "-1"},
        {"aiSettings.getVehicleGroupName 3", ""},
        {"aiSettings.getVehicleGroupName -1", ""},
        {"aiSettings.addVehicleToVehicleGroup 4 Tanks", ""},
        {"aiSettings.addVehicleToVehicleGroup 2 Boats", ""},
        {"aiSettings.getVehicleGroup 2", "0"},
        {"aiSettings.getNumberOfVehicleGroups", "3"},
    });
    EXPECT_EQ(settings().getVehicleGroup(std::string("Boats")), -1) << "looking a name up adds none";
}

TEST_F(AISettingsCommandsTest, SidesRespawnAndMoralAdministrations)
{
    settings().setBotsHaveSpawnedSide1(true);
    settings().setBotsHaveSpawnedSide2(true);
    run("aiSettings.setRespawnAllowed 1 0");
    EXPECT_TRUE(settings().isRespawnAllowed(1)) << "the marks are cleared: once more";
    // With the mark back, side 1 is refused again until another command clears it.
    settings().setBotsHaveSpawnedSide1(true);
    EXPECT_FALSE(settings().isRespawnAllowed(1));
    EXPECT_EQ(run("aiSettings.setRespawnAllowed 3 0"), "");
    EXPECT_TRUE(settings().isRespawnAllowed(1)) << "any side clears both marks";
    EXPECT_TRUE(settings().isRespawnAllowed(3));

    // A morale profile has one factor per behaviour.
    run("aiSettings.setNBehaviours 2");
    // Brave is no known profile, so slot 2 stays null; default fills it and leaves slot 1 alone.
    run("aiSettings.setStandardMoralAdmin Brave 2");
    EXPECT_EQ(settings().getStandardMoralAdmin(2), nullptr);
    run("aiSettings.setStandardMoralAdmin default 2");
    EXPECT_NE(settings().getStandardMoralAdmin(2), nullptr);
    EXPECT_EQ(settings().getStandardMoralAdmin(1), nullptr);
}

// Keeps what a behaviour kind's factory was handed.
struct RecordingFactory : BBCreateFunction {
    // Writes the arguments into one line, such as 1 BBPBailOut 7 2: 0 2, where the number before
    // the colon is the length of the code list and the codes follow it.
    BotBehaviour* operator()(int id, std::string& generator, int second, std::list<unsigned char> codes,
                             UrgeCurve* curve, float* weights) override
    {
        std::ostringstream out;
        out << id << ' ' << generator << ' ' << second << ' ' << codes.size() << ':';
        for (unsigned char code : codes)
            out << ' ' << static_cast<int>(code);
        seen = out.str();
        // Kept as pointers, so the test can check that the named curve and set themselves were
        // handed over.
        given = {curve, weights};
        return new vorn::qz::ai::test::BehaviourDouble(static_cast<std::uint8_t>(id), 0, 1.0f, weights, curve, nullptr);
    }
    std::string seen;
    std::pair<UrgeCurve*, float*> given{};
};

TEST_F(AISettingsCommandsTest, VehicleBehavioursWaitForTheBotCountAndGetAllEightArguments)
{
    // Registered by address, so it must be taken out again before this local goes out of scope;
    // the null at the end does that.
    RecordingFactory factory;
    ASSERT_TRUE(BotBehaviourManager::m_instance->registerFactory("BBBailOut", &factory));
    // The full line is accepted but does nothing while the maximum number of bots is not set; the
    // one without the last name fails on the argument count.
    runAll({
        {"aiSettings.setNVehiclesTypes 1", ""},
        {"aiSettings.setVehicle 0 Tank", ""},
        {"aiSettings.setNBehaviours 2", ""},
        {"aiSettings.setBehaviour 0 Idle", ""},
        {"aiSettings.setBehaviour 1 BailOut", ""},
        {"aiSettings.createBehaviourModifiers A", ""},
        {"aiSettings.createUCConstant urge 1", ""},
        {"aiSettings.setVehicleBehaviour Tank BailOut BBBailOut BBPBailOut 7 5 urge A", ""},
        {"aiSettings.setVehicleBehaviour Tank BailOut BBBailOut BBPBailOut 7 5 urge",
         "Too few arguments, the min no of arguments is 8!"},
    });
    EXPECT_EQ(factory.seen, "") << "no maximum number of bots yet";
    run("aiSettings.setMaxNBots 4");
    // The mask 5 is 1 + 4, bits 0 and 2, hence two codes: 0 2. The leading 1 is BailOut's slot.
    run("aiSettings.setVehicleBehaviour Tank BailOut BBBailOut BBPBailOut 7 5 urge A");
    EXPECT_EQ(factory.seen, "1 BBPBailOut 7 2: 0 2") << "the slot, the pattern, the number and the mask's bits";
    EXPECT_EQ(factory.given.first, BotBehaviourManager::m_instance->getUrgeCurve("urge"));
    EXPECT_EQ(factory.given.second, AIConsole::m_instance->getBehaviourModifierSet("A"));
    EXPECT_NE(settings().getBehaviour(0, 1), nullptr);
    BotBehaviourManager::m_instance->registerFactory("BBBailOut", nullptr);
}

TEST_F(AISettingsCommandsTest, EndUsersReachNoSetting)
{
    std::string text;
    console.handleCommand("aiSettings.getViewDistance", text, mox2::endUserAccess);
    EXPECT_EQ(text, "Unauthorized method!");
}

TEST_F(AISettingsCommandsTest, RadioSubscriptionsFollowTheBotCount)
{
    knowledgetest::FakeAITimer timer;
    // rmroger differs in case and RMNumberOfRadioMessages names no kind either, so neither is
    // refused but taken as kind 0. The number of subscribeToMessage2 is a time whose inverse is
    // the fade rate: 4 gives 0.25 a second, and -1 gives no fading. degenerationTimeInverse takes
    // the rate itself.
    runAll({
        {"AIRadio.subscribeToMessage RMRoger", "Method is not active!"},
        {"aiSettings.setMaxNBots 4", ""},
        {"AIRadio.subscribeToMessage RMRoger", ""},
        {"AIRadio.subscribeToMessage RMRoger 5 0.3", "Too many arguments, the max no of arguments is 1!"},
        {"AIRadio.subscribeToMessage", "Too few arguments, the min no of arguments is 1!"},
        {"AIRadio.subscribeToMessage rmroger", ""},
        {"AIRadio.subscribeToMessage RMNumberOfRadioMessages", ""},
        {"AIRadio.subscribeToMessage2 RMPickup 4", ""},
        {"AIRadio.subscribeToMessage2 RMLocalCoverMe -1", ""},
        {"AIRadio.playerRadioModifier RMLocalGo 2", ""},
        {"AIRadio.degenerationTimeInverse RMLocalFallBack 0.5", ""},
    });
    BotRadio& r = radio();
    EXPECT_TRUE(r.isSubscribed(RMRoger));
    EXPECT_TRUE(r.isSubscribed(0)) << "a word that names no kind is kind 0";
    EXPECT_TRUE(r.isSubscribed(RMPickup));
    EXPECT_FALSE(r.isSubscribed(RMLocalFallBack)) << "a fade rate subscribes nothing";

    // Gain 0.5 for both subscriptions; fading at 0.1, 0.25 and 0 a second.
    for (RadioMessage kind : {RMRoger, RMPickup, RMLocalCoverMe}) {
        EXPECT_TRUE(r.receiveMessage(kind, 1.0f, 0, false, -1));
        EXPECT_FLOAT_EQ(r.getMessageStrength(kind, 0), 0.5f) << kind;
    }
    // One second later: 0.5 - 0.1 is 0.4, 0.5 - 0.25 is 0.25, and without fading 0.5 stays.
    timer.gameTime = 1.0f;
    r.update();
    EXPECT_FLOAT_EQ(r.getMessageStrength(RMRoger, 0), 0.4f);
    EXPECT_FLOAT_EQ(r.getMessageStrength(RMPickup, 0), 0.25f);
    EXPECT_FLOAT_EQ(r.getMessageStrength(RMLocalCoverMe, 0), 0.5f);
    // The rate changes from 0.25 to 0.1 while the message is still fading, so the next second
    // takes 0.25 to 0.15.
    run("AIRadio.degenerationTimeInverse RMPickup 0.1");
    timer.gameTime = 2.0f;
    r.update();
    EXPECT_FLOAT_EQ(r.getMessageStrength(RMPickup, 0), 0.15f) << "still subscribed, at the new rate";

    // A new bot count brings a new radio with nothing subscribed.
    run("aiSettings.setMaxNBots 16");
    EXPECT_FALSE(radio().isSubscribed(RMRoger));
    EXPECT_EQ(radio().rows(), 16);
}

} // namespace
} // namespace aitest
