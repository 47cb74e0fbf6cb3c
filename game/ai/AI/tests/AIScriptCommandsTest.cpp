/*
 * Types "aiScript" commands into a console, compares the replies word for word and then looks at
 * the script objects and bot orders that result. The script manager carries state from one line to
 * the next (the active script, statement and bot, the values set last and the latest reply), so
 * the steps of a test depend on those before them. Lists of steps go through runSteps, while
 * runLines plays a script text in which "rem =" gives the expected answer and "rem frame" lets the
 * game advance. The script world supplies the bots Ann, id 0, and Bob, id 1, along with the clock
 * and the record of orders.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AIDoubles.h"
#include "ScriptBotsWorld.h"
#include "ScriptDoubles.h"
#include "console/OldConsole.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AI/script/AIScriptManager.h"
#include "game/ai/AI/script/ModuleScriptTools.h"
#include "game/ai/AI/script/ScriptCommands.h"
#include "game/ai/AI/script/ScriptFlows.h"
#include "game/ai/AIBot/BotBehaviourManager.h"

namespace aitest {
namespace {

using namespace vorn;
using namespace vorn::qz::ai;

// The answer of a row that is switched off in the current state, such as setConditional while a
// Serial is the active statement. A row that does run but finds no active script answers
// kNoScript.
constexpr const char* kInactive = "Method is not active!";
constexpr const char* kNoScript = "ERROR: There is no script set as active.";
// The bytes expected in the bots' recorded orders.
constexpr int kFire = 1, kMove = 4;

// The "aiScript" commands through the console over the script world. The script manager is made by the console's
// "enableScripts" and dropped after each test.
class AIScriptCommandsTest : public ::testing::Test, protected ScriptBotsWorld {
protected:
    AIScriptCommandsTest()
    {
        // The console registry outlives the fixture, which is constructed anew for each test. The
        // static makes this class register the list just once.
        static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(aiList());
        (void)registered;
    }
    // A test that never enabled scripts leaves null here, and deleting null does nothing. The next
    // test relies on the instance being null again, since its enableScripts has to answer "1".
    ~AIScriptCommandsTest() override { delete IAIScriptManager::m_instance; }

    std::string run(const std::string& line)
    {
        std::string text;
        console.handleCommand(line, text, mox2::fullAccess);
        return text;
    }
    // "1" means that the manager was made by this call; a repeated call answers "0". A failed
    // assertion leaves only this helper, so the test goes on and its later steps fail too.
    void enable() { ASSERT_EQ(run("aiScript.enableScripts"), "1"); }

    // Each line and its answer, in order.
    void runSteps(const std::vector<std::pair<const char*, const char*>>& steps)
    {
        // A wrong answer does not stop the run. As later steps build on earlier ones, the first
        // line reported is the one to look at.
        for (const auto& [line, answer] : steps)
            EXPECT_EQ(run(line), answer) << line;
    }
    void runLines(const std::string& text, const std::string& where)
    {
        // The first callback answers an ordinary line through the console, the second plays one
        // frame. The frame callback uses the manager without a check, so enable() has to come
        // before any text with a "rem frame".
        runScriptLines(
            text, where, [&](const std::string& line) { return run(line); },
            [&] {
                // Time moves on before the update, so the scripts run against the new frame's
                // time. The manager's message then stands as the answer for the following "rem ="
                // line.
                clock.gameTime += 1.0f;
                IAIScriptManager::m_instance->updateRunningScripts();
                return static_cast<AIScriptManager*>(IAIScriptManager::m_instance)->getMessage();
            });
    }
    // A variable of the script being built.
    static IAIScriptVariable* variable(const std::string& name)
    {
        // Null has two meanings here: no script is active, or the active one has no such variable.
        // After endScript has closed the script, this lookup no longer reaches its variables.
        IAIScript* s = ModuleScriptTools::getActiveScript();
        return s ? s->getVariable(name) : nullptr;
    }

    mox2::io::OldConsole console;
};

TEST_F(AIScriptCommandsTest, BeforeEnablingTheLongFormsAreMissingAndTheShortFormsChangeNothing)
{
    // None of the rows may create the manager as a side effect, which the null check below
    // confirms. Int and Vec3 give the same empty answer they give when they work, so their reply
    // alone does not show that the value was dropped.
    runSteps({
        {"aiScript.createScript s", kInactive},
        {"aiScript.setActiveBot Ann", kInactive},
        {"aiScript.Var Bool b", kInactive},
        {"aiScript.Serial", kNoScript},
        {"aiScript.Fire", kNoScript},
        {"aiScript.Move Patrol", kNoScript},
        {"aiScript.bot Ann", kNoScript},
        {"aiScript.botId 0", kNoScript},
        {"aiScript.Int 5", ""},
        {"aiScript.Vec3 1/2/3", ""},
    });
    EXPECT_EQ(IAIScriptManager::m_instance, nullptr);
    // The second enableScripts answers "0".
    runSteps({
        {"aiScript.enableScripts", "1"},
        {"aiScript.enableScripts", "0"},
        {"aiScript.createScript s", "Script s successfully created."},
    });
    // The value rows before enabling set nothing.
    EXPECT_EQ(IAIScriptManager::m_instance->getActiveInt(), 0);
}

// Script names ignore case, so PATROL collides with Patrol and runScript P2 finds p2. The refused
// duplicate also leaves no script active, which is why the close after it finds none.
TEST_F(AIScriptCommandsTest, CreationRowsAnswerTheManagersReply)
{
    enable();
    // The Parallel cannot close while it is empty. Fire then becomes its child, but Scout is
    // refused until Fire has a bot: "bot Ann" only selects her, and addBot puts the selected bot
    // into the command.
    runSteps({
        {"aiScript.runScript none", "Failed to find script: none"},
        {"aiScript.createScript Patrol", "Script Patrol successfully created."},
        {"aiScript.createScript PATROL", "ERROR: Script PATROL already exists! \n No vorn_new script created."},
        {"aiScript.close", kNoScript},
        {"aiScript.createScript p2", "Script p2 successfully created."},
        {"aiScript.createScriptFlow Bogus", "ERROR: Unknown flow type."},
        {"aiScript.createScriptCommand Move", "ERROR: Move command needs to use \"createMoveCommand\"."},
        {"aiScript.createScriptCommand Dance", "ERROR: Unknown command type."},
        {"aiScript.createMoveCommand Jog", "ERROR: Unknown move command type."},
        {"aiScript.createScriptFlow parallel", "New 2 created and added to previous statement."},
        {"aiScript.close", "ERROR: Flow of type 1 is not yet ready to be closed."},
        {"aiScript.createScriptCommand fire", "New 2 created and added to previous statement."},
        // A command without a bot blocks the next statement.
        {"aiScript.Scout", "ERROR: Previous statement was not ready to be closed."},
        {"aiScript.bot Ann", "Bot Ann(0) is active."},
        {"aiScript.addBot", "Bot Ann added to command."},
        {"aiScript.Scout", "Previous statement was closeable.\nNew 6 created and added to previous statement."},
        {"aiScript.addBot", "Bot Ann added to command."},
        // The Parallel and its last child stay open: the child closes, the
        // Parallel too, and the Parallel is the root.
        {"aiScript.endScript", "Active script is closed."},
        {"aiScript.endScript", "ERROR: Could not end script. There is no script set as active."},
        // Running answers the reply as it stands.
        {"aiScript.runScript P2", "ERROR: Could not end script. There is no script set as active."},
    });
}

// In script b the Fire is the root itself, with no flow beneath it, so Avoid has nothing to attach
// to and the stack runs under. In script a the Parallel has a single child and stays on the stack,
// and the Var after the failed endScript still works because a is still active.
TEST_F(AIScriptCommandsTest, TheCompileStackLimitsAndEmptyScripts)
{
    enable();
    runSteps({
        // A root that takes no child is cut off by the next statement.
        {"aiScript.createScript b", "Script b successfully created."},
        {"aiScript.close", "ERROR: No flow on stack."},
        {"aiScript.bot Bob", "Bot Bob(1) is active."},
        {"aiScript.Fire", "New 2 created and added to previous statement."},
        {"aiScript.addBot", "Bot Bob added to command."},
        {"aiScript.Avoid", "ERROR: Compile stack under flow. Statement not added."},
        {"aiScript.endScript", "Active script is closed."},
        // Without a root nothing starts.
        {"aiScript.runScript b", "Active script is closed."},
        {"aiScript.createScript c", "Script c successfully created."},
        {"aiScript.endScript", "Active script is closed."},
        // A Parallel with one child cannot close at the end; the script
        // stays active.
        {"aiScript.createScript a", "Script a successfully created."},
        {"aiScript.Parallel", "New 2 created and added to previous statement."},
        {"aiScript.bot Ann", "Bot Ann(0) is active."},
        {"aiScript.Idle", "New 3 created and added to previous statement."},
        {"aiScript.addBot", "Bot Ann added to command."},
        {"aiScript.endScript", "ERROR: 1 statements left on the compile stack."},
        {"aiScript.Var Int late", "Variable late sucessfully created."},
    });
    // One frame after "runScript b" the message is empty instead of listing a running script. Bob,
    // bot 1, has received nothing from the Fire of b.
    runLines("rem frame\nrem = \n", "frames");
    EXPECT_TRUE(ordered(1).empty());
}

// Variable names keep their case, so hp and HP are two variables, while type names and updater
// kinds are taken in either case, as Bool and bool or Exists and exists show. An updater is
// described by one quoted argument holding the kind, the bot and the variable.
TEST_F(AIScriptCommandsTest, VariablesAndBotUpdaters)
{
    enable();
    runSteps({
        {"aiScript.createScriptVariable Bool x", "ERROR: Could not create variable x. \nThere is no script set as active."},
        {"aiScript.createScript v", "Script v successfully created."},
        {"aiScript.createScriptVariable Float hp", "Variable hp sucessfully created."},
        {"aiScript.createScriptVariable Float hp", "ERROR: Variable: hp already exists."},
        {"aiScript.createScriptVariable Float HP", "Variable HP sucessfully created."},
        {"aiScript.Var Colour c", "ERROR: Unknown variable type of variable: c."},
        {"aiScript.Var bool alive", "Variable alive sucessfully created."},
        {"aiScript.createGlobalBotUpdater \"exists Ann hp\"",
         "ERROR: Could not create updater for variable hp. \nThe variable is not of type bool."},
        {"aiScript.createGlobalBotUpdater \"Exists Nobody alive\"", "Bot with name: Nobody could not be found."},
        {"aiScript.createGlobalBotUpdater \"exists Ann alive\"",
         "Bot updater of type exists created for variable alive"},
        {"aiScript.createBotUpdater \"Health Ann missing\"",
         "ERROR: Could not create updater for variable missing. \nThe variable does not exist."},
        {"aiScript.createBotUpdater \"Health Ann hp\"", "New bot updater for hp created and added to previous statement."},
    });
    ASSERT_NE(variable("alive"), nullptr);
    EXPECT_EQ(variable("alive")->getType(), SVTBool);
}

// Which setting rows answer depends on the statement added last. The While takes a conditional but
// no negate, the Serial inside it takes neither conditional nor weight, and the Move takes a
// weight. The break point belongs to the single statement: it is 1 on the While and 0 on the new
// Serial.
TEST_F(AIScriptCommandsTest, StatementSettingsFollowTheActiveStatement)
{
    enable();
    runSteps({
        {"aiScript.hasBreakPoint", kInactive},
        {"aiScript.createScript s", "Script s successfully created."},
        {"aiScript.Var Bool go", "Variable go sucessfully created."},
        {"aiScript.Var Float speed", "Variable speed sucessfully created."},
        {"aiScript.While", "New 5 created and added to previous statement."},
        {"aiScript.hasBreakPoint", "0"},
        {"aiScript.setHasBreakPoint 1", ""},
        {"aiScript.getHasBreakPoint", "1"},
        {"aiScript.negate", kInactive},
        {"aiScript.setConditional go", ""},
        {"aiScript.Serial", "New 3 created and added to previous statement."},
        {"aiScript.hasBreakPoint", "0"},
        {"aiScript.setConditional go", kInactive},
        {"aiScript.setWeight 2", kInactive},
        {"aiScript.bot Ann", "Bot Ann(0) is active."},
        {"aiScript.Move patrol", "New 2 created and added to previous statement."},
        {"aiScript.addBot speed", "ERROR: Variable speed is not of type bot."},
        {"aiScript.addBot ghost", "ERROR: Variable ghost does not exist."},
        {"aiScript.addBot", "Bot Ann added to command."},
        {"aiScript.setWeight 0", ""},
        {"aiScript.setWeight -1", ""},
    });
    auto* move = getScriptCommandPointer<SCMove>(SCTMove);
    ASSERT_NE(move, nullptr);
    // Neither 0 nor -1 was taken and the weight is still 100. The rows answer nothing in both
    // cases, so the refusal shows only in the object itself.
    EXPECT_FLOAT_EQ(move->getWeight(), 100.0f);
    // The refused close leaves the Move active, so setMinDistance after it still reaches the same
    // command and the pointer taken above can be read again.
    runSteps({
        {"aiScript.setWeight 2.5", ""},
        // A name that is no Vec3 variable adds no waypoint.
        {"aiScript.addWaypoint speed", ""},
        {"aiScript.addWaypoint nowhere", ""},
        {"aiScript.close", "ERROR: Flow of type 0 is not yet ready to be closed."},
        {"aiScript.setMinDistance 4", ""},
        {"aiScript.setSubroutine x", kInactive},
    });
    EXPECT_FLOAT_EQ(move->getWeight(), 2.5f);
    EXPECT_FLOAT_EQ(move->getMinDistance(), 4.0f);
}

TEST_F(AIScriptCommandsTest, TheConditionalRowOfTheActiveFlowKindAnswers)
{
    enable();
    runSteps({
        {"aiScript.createScript s", "Script s successfully created."},
        {"aiScript.Var Bool go", "Variable go sucessfully created."},
        {"aiScript.Var Int n", "Variable n sucessfully created."},
        {"aiScript.If", "New 1 created and added to previous statement."},
        {"aiScript.setConditional go", ""},
    });
    auto* ifFlow = getScriptFlowPointer<SFIf>(SFTIf);
    ASSERT_NE(ifFlow, nullptr);
    // Compares addresses: the flow refers to the script's own variable and not to a copy of it.
    EXPECT_EQ(ifFlow->getConditional(), variable("go"));
    // A name the flow cannot use keeps the conditional it has.
    EXPECT_EQ(run("aiScript.setConditional n"), "");
    EXPECT_EQ(run("aiScript.setConditional nothing"), "");
    EXPECT_EQ(ifFlow->getConditional(), variable("go"));
    // The When is added after the If and becomes the active statement, so the same row now sets
    // the conditional of the When.
    runSteps({
        {"aiScript.When", "New 4 created and added to previous statement."},
        {"aiScript.setConditional go", ""},
    });
    EXPECT_EQ(getScriptFlowPointer<SFWhen>(SFTWhen)->getConditional(), variable("go"));
}

// No bot is active at first. BotHealth says so, but BotExists on the Bool e writes no reply of its
// own, and the text left by "Var Bool e" comes back twice. Bot names keep their case, so "ann" is
// not found although Ann exists.
TEST_F(AIScriptCommandsTest, UpdaterRowsThatCreateNothingAnswerThePreviousReply)
{
    enable();
    runSteps({
        {"aiScript.createScript u", "Script u successfully created."},
        {"aiScript.Var Float f", "Variable f sucessfully created."},
        {"aiScript.Upd PlayerExists f",
         "ERROR: Could not create updater for variable f. \nUpdaters for player is not yet implemented."},
        {"aiScript.GUpd BotHealth f", "ERROR: Could not create updater for variable f. \nNo active bot set."},
        {"aiScript.createScriptVariableUpdater BotHealth ghost",
         "ERROR: Could not create updater for variable ghost. \nThe variable does not exist."},
        {"aiScript.Var Bool e", "Variable e sucessfully created."},
        {"aiScript.Upd BotExists e", "Variable e sucessfully created."},
        {"aiScript.createGlobalScriptVariableUpdater BotExists e", "Variable e sucessfully created."},
        {"aiScript.setActiveBot ann", "Bot with name: ann could not be found."},
        {"aiScript.setActiveBot Bob", "Bot Bob(1) is active."},
        {"aiScript.setBotActiveById 5", "Bot with id: 5 could not be found."},
        {"aiScript.botId -1", "Bot with id: -1 could not be found."},
        {"aiScript.Var Bot who", "Variable who sucessfully created."},
        {"aiScript.Int 5", ""},
        {"aiScript.Var Int five", "Variable five sucessfully created."},
        {"aiScript.Int 6", ""},
        {"aiScript.setInformationGridDimension 64", ""},
        {"aiSettings.getInformationGridDimension", "64"},
    });
    // The cast gives null for a missing variable as well as for one of another type, so the
    // assertion below covers both.
    auto* who = dynamic_cast<AIScriptVariable<ScriptBot>*>(variable("who"));
    ASSERT_NE(who, nullptr);
    // Bob was the active bot when the variable was created, yet it starts empty: a Bot variable
    // does not take over the active bot.
    EXPECT_EQ(who->value.get(), nullptr);
    auto* five = dynamic_cast<AIScriptVariable<int>*>(variable("five"));
    ASSERT_NE(five, nullptr);
    // The variable took the value that was set when it was created. "Int 6" came later and changes
    // only what the next Int variable would get.
    EXPECT_EQ(five->value, 5);
}

TEST_F(AIScriptCommandsTest, AScriptBuiltByShortFormsRunsItsBots)
{
    enable();
    // A value row comes before each Var because the new variable takes the value set last: a
    // becomes 10/0/10 and b 50/0/10. The doubled backslash keeps an expected answer of two lines
    // on one line of the script text. The frame answers show duel listed in the first frame and
    // nothing running in the two after it.
    runLines("aiScript.createScript duel\n"
             "aiScript.Vec3 10/0/10\n"
             "aiScript.Var Vec3 a\n"
             "aiScript.Vec3 50/0/10\n"
             "aiScript.Var Vec3 b\n"
             "aiScript.Parallel\n"
             "rem = New 2 created and added to previous statement.\n"
             "aiScript.bot Ann\n"
             "aiScript.Fire\n"
             "aiScript.addBot\n"
             "aiScript.botId 1\n"
             "rem = Bot Bob(1) is active.\n"
             "aiScript.Move Patrol\n"
             "rem = Previous statement was closeable.\\nNew 2 created and added to previous statement.\n"
             "aiScript.addBot\n"
             "rem = Bot Bob added to command.\n"
             "aiScript.addWaypoint a\n"
             "aiScript.addWaypoint b\n"
             "aiScript.endScript\n"
             "rem = Active script is closed.\n"
             "rem Both commands give their orders in the first frame and end.\n"
             "aiScript.runScript DUEL\n"
             "rem frame\n"
             "rem = Executing scripts:\\nduel: \n"
             "rem frame\n"
             "rem = \n"
             "rem frame\n"
             "rem = \n",
             "duel");
    // Exact lists, so each bot got one order in three frames: Ann, bot 0, to fire and Bob, bot 1,
    // to move. A command that repeated its order would make a list longer.
    EXPECT_EQ(ordered(0), (std::vector<unsigned char>{kFire}));
    EXPECT_EQ(ordered(1), (std::vector<unsigned char>{kMove}));
}

// The manager's fixtures that use only console commands give the same
// replies through the rows.
TEST_F(AIScriptCommandsTest, TheScriptFixturesRunThroughTheConsole)
{
    // The order of the names matters, because the check after the loop looks at what
    // patrol_named.con left, the last one played.
    for (const char* name : {"parallel.con", "if_negate.con", "patrol.con", "patrol_named.con"}) {
        SCOPED_TRACE(name);
        // Each fixture starts with a new manager, so scripts and variables of the one before
        // cannot clash with its names, and enable() gets the "1" it insists on.
        delete IAIScriptManager::m_instance;
        // The bots outlive the manager, so their recorded orders are emptied by hand. Otherwise
        // the final check would also count the orders of earlier fixtures.
        for (auto& bot : bots.bots)
            bot->orders.clear();
        enable();
        runLines(readScriptFixture(name), name);
    }
    // The named Patrol orders Ann to move.
    EXPECT_EQ(ordered(0), (std::vector<unsigned char>{kMove}));
}

} // namespace
} // namespace aitest
