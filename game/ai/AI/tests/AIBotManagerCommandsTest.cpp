/*
 * Runs the "AIBotManager" console commands as lines of text and compares each answer with the
 * expected text. The rows handed to expectAnswers build on one another: a setter answers with an
 * empty string, and later getters show what it left behind, so their order is part of the test.
 * The commands have a manager to talk to only between "AI.init" and "AI.reset" or "AI.kill". The
 * last test puts a recording double in the manager's place, to see which calls get through and
 * with which values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIDoubles.h"
#include "CommandConsole.h"

namespace aitest {
namespace {

using namespace vorn;
using namespace vorn::qz::ai;

// The bot manager's tuning as a level script sets and reads it, over the
// bot manager that "AI.init" makes.
using AIBotManagerCommandsTest = CommandConsoleTest;

TEST_F(AIBotManagerCommandsTest, ANewManagerReadsItsDefaultsAndKeepsWhatTheSettersStore)
{
    run("AI.init 0");
    // The first rows must stay ahead of any setter, since they read the untouched defaults. Each
    // quotient is its weight over the sum of the weights: "3 1" gives 3/4 = 0.75 and 1/4 = 0.25,
    // and "1 1 2" gives 0.25, 0.25 and 0.5. The weights "-1 1" wrap to a sum of 0, so the getter
    // after them still reads the 1 left by "0 5". Answers carry six significant digits, which is
    // why 1/3 reads as 0.333333.
    expectAnswers({
        {"AIBotManager.getLodLevelFullTicks", "3"},
        {"AIBotManager.getLodLevelMediumTicks", "2"},
        {"AIBotManager.getLodLevelLightTicks", "1"},
        {"AIBotManager.getLodLevelFullPriority", "3"},
        {"AIBotManager.getLodLevelMediumPriority", "2"},
        {"AIBotManager.getLodLevelLightPriority", "1"},
        {"AIBotManager.getPlannedDecisionMakingThresholdFull", "0.5"},
        {"AIBotManager.getPlannedDecisionMakingThresholdMedium", "1"},
        {"AIBotManager.getPlannedDecisionMakingThresholdLight", "3"},
        {"AIBotManager.getUnplannedDecisionMakingThresholdFull", "0.3"},
        {"AIBotManager.getUnplannedDecisionMakingThresholdMedium", "0.8"},
        {"AIBotManager.getUnplannedDecisionMakingThresholdLight", "2"},
        {"AIBotManager.getPlannedDecisionMakingInterleave", "2"},
        {"AIBotManager.getUnplannedDecisionMakingInterleave", "2"},
        {"AIBotManager.getSensingQuotient", "0.5"},
        {"AIBotManager.getMemoryUpdateQuotient", "0.5"},
        {"AIBotManager.getSystemDecisionMakingQuotient", "0.2"},
        {"AIBotManager.getSystemPathfindingQuotient", "0.4"},
        {"AIBotManager.getSystemSensingQuotient", "0.4"},
        // Thresholds keep their size; the other triples and pairs keep
        // what they are given, 0 included.
        {"AIBotManager.setPlannedDecisionMakingThreshold -1 2 -3", ""},
        {"AIBotManager.getPlannedDecisionMakingThresholdFull", "1"},
        {"AIBotManager.getPlannedDecisionMakingThresholdMedium", "2"},
        {"AIBotManager.getPlannedDecisionMakingThresholdLight", "3"},
        {"AIBotManager.setUnplannedDecisionMakingThreshold 0 -0.25 4", ""},
        {"AIBotManager.getUnplannedDecisionMakingThresholdFull", "0"},
        {"AIBotManager.getUnplannedDecisionMakingThresholdMedium", "0.25"},
        {"AIBotManager.getUnplannedDecisionMakingThresholdLight", "4"},
        {"AIBotManager.setLodLevelTicks 3 2 0", ""},
        {"AIBotManager.getLodLevelLightTicks", "0"},
        {"AIBotManager.setLodLevelPriority 0 0 7", ""},
        {"AIBotManager.getLodLevelFullPriority", "0"},
        {"AIBotManager.getLodLevelLightPriority", "7"},
        {"AIBotManager.setDecisionMakingInterleave 2 1", ""},
        {"AIBotManager.getUnplannedDecisionMakingInterleave", "1"},
        // Quotients from the weights; a sum of 0 (also one that wraps to 0
        // in 32 bits) changes nothing.
        {"AIBotManager.setSensingQuotient 3 1", ""},
        {"AIBotManager.getSensingQuotient", "0.75"},
        {"AIBotManager.getMemoryUpdateQuotient", "0.25"},
        {"AIBotManager.setSensingQuotient 0 5", ""},
        {"AIBotManager.getSensingQuotient", "0"},
        {"AIBotManager.getMemoryUpdateQuotient", "1"},
        {"AIBotManager.setSensingQuotient 0 0", ""},
        {"AIBotManager.setSensingQuotient -1 1", ""},
        {"AIBotManager.getMemoryUpdateQuotient", "1"},
        {"AIBotManager.setSensingQuotient 1 2", ""},
        {"AIBotManager.getSensingQuotient", "0.333333"},
        {"AIBotManager.getMemoryUpdateQuotient", "0.666667"},
        {"AIBotManager.setSystemQuotient 1 1 2", ""},
        {"AIBotManager.getSystemDecisionMakingQuotient", "0.25"},
        {"AIBotManager.getSystemPathfindingQuotient", "0.25"},
        {"AIBotManager.getSystemSensingQuotient", "0.5"},
        {"AIBotManager.setSystemQuotient 0 0 7", ""},
        {"AIBotManager.getSystemDecisionMakingQuotient", "0"},
        {"AIBotManager.getSystemPathfindingQuotient", "0"},
        {"AIBotManager.getSystemSensingQuotient", "1"},
        {"AIBotManager.setSystemQuotient 0 0 0", ""},
        {"AIBotManager.getSystemSensingQuotient", "1"},
    });
}

TEST_F(AIBotManagerCommandsTest, TheValuesLiveAsLongAsTheBotManager)
{
    // Before "AI.init" getters and setters alike answer kInactive.
    expectAnswers({{"AIBotManager.getLodLevelFullTicks", kInactive}, {"AIBotManager.setLodLevelTicks 1 1 1", kInactive}});
    run("AI.init 0");
    expectAnswers({{"AIBotManager.setLodLevelTicks 9 9 9", ""}, {"AIBotManager.setSensingQuotient 1 3", ""},
                   {"AI.reset", "AI reseted."}, {"AIBotManager.getLodLevelFullTicks", kInactive}});
    // A second init starts from the defaults: full ticks read 3 rather than the stored 9, and the
    // sensing quotient reads 0.5 rather than the 0.25 that weights 1 and 3 had given.
    run("AI.init 0");
    expectAnswers({{"AIBotManager.getLodLevelFullTicks", "3"}, {"AIBotManager.getSensingQuotient", "0.5"},
                   {"AI.kill", "AI shut down."}, {"AIBotManager.getSensingQuotient", kInactive}});
}

TEST_F(AIBotManagerCommandsTest, OnlyTheRegisteredCountReachesTheManager)
{
    run("AI.init 0");
    // Made after "AI.init", the double answers from here on: below, weights 1 and 2 are followed
    // by a sensing quotient of 0.5, where the real manager would give 0.333333.
    BotManagerDouble bots;
    // Calls a command object directly, past the console's own check of the argument count. A
    // failed lookup gives a text of its own, so it can't pass for the empty answer expected below.
    const auto execute = [](const char* name, std::vector<std::string> args) {
        mox2::ConsoleObject* command = mox2::mainConsoleObjects().getConsoleObject("AIBotManager", name);
        return command ? command->execute(args.data(), static_cast<int>(args.size())) : "no such command";
    };
    // With a wrong count, execute itself answers with an empty string, whether there are too many
    // arguments, too few or none.
    EXPECT_EQ(execute("getSensingQuotient", {"1"}), "");
    EXPECT_EQ(execute("getLodLevelFullTicks", {"x"}), "");
    EXPECT_EQ(execute("setLodLevelTicks", {"1", "2"}), "");
    EXPECT_EQ(execute("setSensingQuotient", {"1"}), "");
    EXPECT_EQ(execute("enableBotScriptDebugger", {}), "");
    // The same kind of mistake typed as a line gets a message from the console that names the
    // limit.
    expectAnswers({{"AIBotManager.getSensingQuotient 1", "Too many arguments, the max no of arguments is 0!"},
                   {"AIBotManager.setLodLevelTicks 1 2 3 4", "Too many arguments, the max no of arguments is 3!"},
                   {"AIBotManager.setSensingQuotient 1", "Too few arguments, the min no of arguments is 2!"}});
    // This has to come before the valid calls below, because the double's list only grows.
    EXPECT_TRUE(bots.tuning.empty());

    // A bool reads only from 0 or 1; "true" leaves the last value read.
    expectAnswers({{"AIBotManager.setLodLevelTicks 3 2 1", ""}, {"AIBotManager.getLodLevelFullTicks", "3"},
                   {"AIBotManager.setSensingQuotient 1 2", ""}, {"AIBotManager.getSensingQuotient", "0.5"},
                   {"AIBotManager.enableBotScriptDebugger 1", ""}, {"AIBotManager.enableBotScriptDebugger true", ""},
                   {"AIBotManager.enableBotScriptDebugger 0", ""}});
    // Seven lines give seven entries in call order. The second "debugger 1" comes from the "true"
    // line, which still reaches the manager but carries the 1 read just before it.
    EXPECT_EQ(bots.tuning, (std::vector<std::string>{"ticks 3 2 1", "get full ticks", "sensing 1 2", "get sensing",
                                                     "debugger 1", "debugger 1", "debugger 0"}));
}

} // namespace
} // namespace aitest
