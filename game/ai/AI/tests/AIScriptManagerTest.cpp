#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "AIDoubles.h"
#include "ScriptBotsWorld.h"
#include "ScriptDoubles.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AI/script/AIScriptManager.h"
#include "game/ai/AI/script/ModuleScriptTools.h"
#include "game/ai/AI/script/ScriptCommands.h"
#include "game/ai/AI/script/ScriptFlows.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"

using namespace aitest;
using namespace vorn::qz::ai;
using vorn::mox2::Vec3;

namespace {

constexpr int kIdle = 0, kFire = 1, kMove = 4;

template <class T>
T word(std::istream& in)
{
    T value{};
    in >> value;
    return value;
}

Vec3 vec3(std::istream& in)
{
    std::string text = word<std::string>(in);
    for (char& c : text)
        if (c == '/')
            c = ' ';
    std::istringstream parts(text);
    Vec3 v(0.0f, 0.0f, 0.0f);
    parts >> v.x >> v.y >> v.z;
    return v;
}

// A statement that answers what the test says at every execution.
class Scripted : public IAIScriptFlow {
public:
    Scripted(bool finished, bool yield, int childIndex) : m_finished(finished), m_yield(yield), m_child(childIndex) {}
    ScriptFlowType getType() const override { return SFTUnknown; }
    bool isCloseable() const override { return true; }
    bool isClosed() const override { return true; }
    bool canAddStatement() const override { return false; }
    bool addStatement(IAIScriptStatement*) override { return false; }
    void execute(bool& finished, bool& yield, bool& success, float, int& childIndex, std::string&) override
    {
        ++executions;
        finished = m_finished;
        yield = m_yield;
        success = true;
        childIndex = m_child;
    }
    int getFirstChildIndex() const override { return -1; }
    IAIScriptStatement* getChild(int) override { return nullptr; }
    IAIScriptStatement* getFirstChildAndIndex(int& index) override { return noChild(index); }
    IAIScriptStatement* getNextChildAndIndex(int& index) override { return noChild(index); }

    int executions = 0;

private:
    bool m_finished, m_yield;
    int m_child;
};

// Six behaviours, the bots Ann (0) and Bob (1), an AI clock at 0 and the
// script manager. Console lines run as the "aiScript" commands call the
// manager, the script tools and the active statement; "rem = text" checks
// the reply of the line before (\n a line break), "rem frame" advances the
// clock a second and runs one AI frame of scripts, whose report is its
// reply.
class ScriptManagerTest : public ::testing::Test, protected ScriptBotsWorld {
protected:
    void run(const std::string& text, const std::string& where = "inline")
    {
        runScriptLines(
            text, where,
            [&](const std::string& line) {
                std::istringstream words(line);
                const std::string name = word<std::string>(words);
                EXPECT_EQ(name.rfind("aiScript.", 0), 0u) << where << ": " << line;
                return reply = command(name.substr(9), words);
            },
            [&] {
                frame();
                return reply;
            });
    }
    void runFixture(const std::string& name) { run(readScriptFixture(name), name); }
    void frame()
    {
        clock.gameTime += 1.0f;
        manager.updateRunningScripts();
        reply = manager.getMessage();
    }
    std::string command(const std::string& name, std::istream& in)
    {
        using Run = std::function<std::string(std::istream&)>;
        IAIScriptManager& m = manager;
        auto text = [](const std::string& s) { return s; };
        const std::map<std::string, Run> commands = {
            {"createScript", [&](std::istream& a) { return text(m.createScript(word<std::string>(a))); }},
            {"endScript", [&](std::istream&) { return text(m.endScript()); }},
            {"runScript", [&](std::istream& a) { return text(m.runScript(word<std::string>(a))); }},
            {"close", [&](std::istream&) { return text(m.close()); }},
            {"createScriptFlow", [&](std::istream& a) { return text(m.createScriptFlow(word<ScriptFlowType>(a))); }},
            {"createScriptCommand",
             [&](std::istream& a) { return text(m.createScriptCommand(word<ScriptCommandType>(a))); }},
            {"createMoveCommand", [&](std::istream& a) { return text(m.createMoveCommand(word<SCMoveType>(a))); }},
            {"Move", [&](std::istream& a) { return text(ModuleScriptTools::Move(word<SCMoveType>(a))); }},
            {"Avoid", [&](std::istream&) { return text(ModuleScriptTools::Avoid()); }},
            {"Fire", [&](std::istream&) { return text(ModuleScriptTools::Fire()); }},
            {"Idle", [&](std::istream&) { return text(ModuleScriptTools::Idle()); }},
            {"Scout", [&](std::istream&) { return text(ModuleScriptTools::Scout()); }},
            {"If", [&](std::istream&) { return text(ModuleScriptTools::If()); }},
            {"Parallel", [&](std::istream&) { return text(ModuleScriptTools::Parallel()); }},
            {"Serial", [&](std::istream&) { return text(ModuleScriptTools::Serial()); }},
            {"While", [&](std::istream&) { return text(ModuleScriptTools::While()); }},
            {"Var",
             [&](std::istream& a) {
                 const auto type = word<ScriptVariableType>(a);
                 return text(m.Var(type, word<std::string>(a)));
             }},
            {"Upd",
             [&](std::istream& a) {
                 const auto type = word<ScriptVariableUpdaterType>(a);
                 return text(m.Upd(type, word<std::string>(a)));
             }},
            {"GUpd",
             [&](std::istream& a) {
                 const auto type = word<ScriptVariableUpdaterType>(a);
                 return text(m.GUpd(type, word<std::string>(a)));
             }},
            {"GCmpUpd",
             [&](std::istream& a) {
                 const auto type = word<SVUCompareType>(a);
                 const auto left = word<std::string>(a), right = word<std::string>(a);
                 return text(m.GCmpUpd(type, left, right, word<std::string>(a)));
             }},
            {"BotUpd",
             [&](std::istream& a) {
                 const auto kind = word<std::string>(a), botName = word<std::string>(a);
                 return text(m.BotUpd(kind, botName, word<std::string>(a)));
             }},
            {"GBotUpd",
             [&](std::istream& a) {
                 const auto kind = word<std::string>(a), botName = word<std::string>(a);
                 return text(m.GBotUpd(kind, botName, word<std::string>(a)));
             }},
            {"bot", [&](std::istream& a) { return text(ModuleScriptTools::bot(word<std::string>(a))); }},
            {"setActiveBot", [&](std::istream& a) { return text(ModuleScriptTools::setBotActiveById(word<int>(a))); }},
            {"botId", [&](std::istream& a) { return text(ModuleScriptTools::botId(word<int>(a))); }},
            {"Bool", [&](std::istream& a) { return ModuleScriptTools::Bool(word<int>(a) != 0), std::string(); }},
            {"Float", [&](std::istream& a) { return ModuleScriptTools::Float(word<float>(a)), std::string(); }},
            {"Vec3", [&](std::istream& a) { return ModuleScriptTools::Vec3(vec3(a)), std::string(); }},
            {"setSubroutine", [&](std::istream& a) { return text(m.setSubroutine(word<std::string>(a))); }},
            {"addBot",
             [&](std::istream& a) {
                 IAIScriptCommand* c = ModuleScriptTools::getActiveCommand();
                 const std::string variable = word<std::string>(a);
                 return text(variable.empty() ? c->addBot() : c->addBot(variable));
             }},
            {"addWaypoint",
             [&](std::istream& a) {
                 dynamic_cast<SCMove&>(*ModuleScriptTools::getActiveCommand()).addWaypoint(word<std::string>(a));
                 return std::string();
             }},
            {"setMinDistance",
             [&](std::istream& a) {
                 dynamic_cast<SCMove&>(*ModuleScriptTools::getActiveCommand()).setMinDistance(word<float>(a));
                 return std::string();
             }},
            {"setConditional",
             [&](std::istream& a) {
                 dynamic_cast<ConditionalFlow&>(*ModuleScriptTools::getActiveStatement())
                     .setConditional(word<std::string>(a));
                 return std::string();
             }},
            {"negate",
             [&](std::istream&) {
                 dynamic_cast<SFIf&>(*ModuleScriptTools::getActiveStatement()).negate();
                 return std::string();
             }},
        };
        auto found = commands.find(name);
        if (found == commands.end()) {
            ADD_FAILURE() << "no command " << name;
            return {};
        }
        return found->second(in);
    }

    AIScriptManager manager;
    std::string reply;
};

TEST_F(ScriptManagerTest, AParallelOfTwoCommandsOrdersTheBotTwiceInOneFrameAndEnds)
{
    runFixture("parallel.con");
    EXPECT_EQ(ordered(0), (std::vector<unsigned char>{kFire, kIdle}));
}

TEST_F(ScriptManagerTest, ANegatedIfRunsItsOtherBranch)
{
    runFixture("if_negate.con");
    EXPECT_EQ(ordered(0), (std::vector<unsigned char>{kIdle}));
}

TEST_F(ScriptManagerTest, APatrolHandsItsBotBothWaypoints)
{
    runFixture("patrol.con");
    EXPECT_EQ(ordered(0), (std::vector<unsigned char>{kMove}));
    EXPECT_NE(bot(0).waypoints, nullptr);
}

TEST_F(ScriptManagerTest, TheCompileStackClosesWhatIsCompleteAndRefusesTheRest)
{
    runFixture("compile_stack.con");
    // The refused and the cut-off statements ran nowhere.
    EXPECT_TRUE(bot(0).orders.empty());
}

TEST_F(ScriptManagerTest, VariablesStartFromTheActiveValuesAndUpdatersCheckTheirVariables)
{
    // Before any value is set, the active values are false, 0 and the origin.
    EXPECT_FALSE(manager.getActiveBool());
    EXPECT_EQ(manager.getActiveInt(), 0);
    EXPECT_EQ(manager.getActiveFloat(), 0.0f);
    EXPECT_EQ(manager.getActiveVec3(), Vec3(0.0f, 0.0f, 0.0f));
    runFixture("variables.con");
    run("aiScript.createScript vars\n"
        "rem = ERROR: Script vars already exists! \\n No vorn_new script created.\n");
}

TEST_F(ScriptManagerTest, VariablesHoldTheirStartValuesAndTheGlobalUpdatersRunEveryFrame)
{
    run("aiScript.createScript probe\n"
        "aiScript.Float 2.5\n"
        "aiScript.Var Float speed\n"
        "aiScript.Var Info vehicle\n"
        "aiScript.Var Bool alive\n"
        "aiScript.Var Int a\n"
        "aiScript.Var Int b\n"
        "aiScript.Var Bool less\n"
        "aiScript.GCmpUpd Less a b less\n"
        "aiScript.GBotUpd Exists Ann alive\n");
    IAIScript* probe = manager.getActiveScript();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(dynamic_cast<AIScriptVariable<float>&>(*probe->getVariable("speed")).value, 2.5f);
    EXPECT_EQ(dynamic_cast<AIScriptVariable<unsigned>&>(*probe->getVariable("vehicle")).value, 4294967295u);
    auto& a = dynamic_cast<AIScriptVariable<int>&>(*probe->getVariable("a"));
    auto& less = dynamic_cast<AIScriptVariable<bool>&>(*probe->getVariable("less"));
    auto& alive = dynamic_cast<AIScriptVariable<bool>&>(*probe->getVariable("alive"));
    alive.value = true;
    a.value = -1;
    // A script that waits keeps running, so its global updaters run each frame.
    run("aiScript.While\n"
        "aiScript.setConditional less\n"
        "aiScript.Idle\n"
        "aiScript.bot Ann\n"
        "aiScript.addBot\n"
        "aiScript.endScript\n"
        "rem = Active script is closed.\n"
        "aiScript.runScript probe\n"
        "rem frame\n"
        "rem = Executing scripts:\\nprobe: \n");
    EXPECT_TRUE(less.value);
    // Ann has no record: absent.
    EXPECT_FALSE(alive.value);
    EXPECT_EQ(ordered(0), (std::vector<unsigned char>{kIdle}));
}

TEST_F(ScriptManagerTest, CommandSetUpAddsBotsAndTakesOnlyPositiveWeights)
{
    run("aiScript.createScript setup\n"
        "aiScript.Var Bot ann\n"
        "aiScript.Var Int count\n"
        "aiScript.Fire\n"
        "aiScript.addBot count\n"
        "rem = ERROR: Variable count is not of type bot.\n"
        "aiScript.addBot nobody\n"
        "rem = ERROR: Variable nobody does not exist.\n"
        "aiScript.addBot ann\n"
        "rem = Bot variable ann added to command; it holds no bot.\n"
        "aiScript.bot Ann\n"
        "aiScript.addBot\n"
        "rem = Bot Ann added to command.\n"
        "aiScript.addBot\n"
        "rem = Bot Ann added to command.\n");
    IAIScriptCommand* fire = ModuleScriptTools::getActiveCommand();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getBots().size(), 3u);
    EXPECT_NE(fire->getBots().back(), *std::next(fire->getBots().begin()));
    for (float refused : {0.0f, -1.0f}) {
        fire->setWeight(refused);
        EXPECT_EQ(fire->getWeight(), 100.0f);
    }
    fire->setWeight(250.0f);
    EXPECT_EQ(fire->getBehaviourWeights()[kFire], 250.0f);
    run("aiScript.endScript\n"
        "aiScript.runScript setup\n"
        "rem frame\n");
    // The variable without a bot is skipped; Ann is ordered once per entry.
    EXPECT_EQ(ordered(0), (std::vector<unsigned char>{kFire, kFire}));
}

TEST_F(ScriptManagerTest, TheReportListsEveryScriptWithTheStatusTextOverThreeFrames)
{
    // An unknown comparison reports itself as the status text; it is not
    // cleared between scripts, so b's line shows it too.
    run("aiScript.createScript a\n"
        "aiScript.Var Int x\n"
        "aiScript.Var Bool r\n"
        "aiScript.GCmpUpd Bogus x x r\n"
        "aiScript.bot Ann\n"
        "aiScript.Serial\n"
        "aiScript.Fire\n"
        "aiScript.addBot\n"
        "aiScript.Idle\n"
        "aiScript.addBot\n"
        "aiScript.endScript\n"
        "aiScript.createScript b\n"
        "aiScript.bot Bob\n"
        "aiScript.Scout\n"
        "aiScript.addBot\n"
        "aiScript.endScript\n"
        "aiScript.runScript a\n"
        "aiScript.runScript b\n"
        "rem frame\n"
        "rem = Executing scripts:\\na: Unknown comparetype in comparer.\\nb: Unknown comparetype in comparer.\n"
        "rem frame\n"
        "rem = Executing scripts:\\na: Unknown comparetype in comparer.\n"
        "rem frame\n"
        "rem = \n");
    // One child of the Serial per frame.
    EXPECT_EQ(ordered(0), (std::vector<unsigned char>{kFire, kIdle}));
    EXPECT_EQ(bot(1).orders.size(), 1u);
}

TEST_F(ScriptManagerTest, AScriptStartedTwiceRunsOnTwoStacks)
{
    run("aiScript.createScript once\n"
        "aiScript.bot Ann\n"
        "aiScript.Fire\n"
        "aiScript.addBot\n"
        "aiScript.endScript\n"
        "aiScript.runScript once\n"
        "aiScript.runScript ONCE\n");
    ASSERT_EQ(manager.executer().running().size(), 2u);
    // A copied instance starts from the root again.
    AIScriptExecuter::ScriptContainer grown = manager.executer().running().front();
    grown.stack.push_back(grown.stack.front());
    const AIScriptExecuter::ScriptContainer copy = grown;
    EXPECT_EQ(copy.stack, std::vector<IAIScriptStatement*>{grown.stack.front()});
    run("rem frame\n"
        "rem = Executing scripts:\\nonce: \\nonce: \n");
    EXPECT_EQ(ordered(0), (std::vector<unsigned char>{kFire, kFire}));
}

TEST_F(ScriptManagerTest, BrokenAnswersEndTheirScriptAndAPassStopsAtTheCap)
{
    struct Case {
        bool finished, yield;
        int childIndex;
        const char* report;
        int executions;
    } cases[] = {
        // Finished and yielding at once stays on the stack.
        {true, true, -1, "ERROR: Script bad finished with statements left on the stack.", 1},
        // A child index naming no child.
        {false, false, 5, "ERROR: Script bad finished with statements left on the stack.", 1},
        // Neither flag without a child runs again, at most 1,000 times a frame.
        {false, false, -1, "Executing scripts:\nbad: \nlater: ", AIScriptExecuter::kMaxExecutions},
    };
    for (const Case& c : cases) {
        AIScriptManager fresh;
        auto statement = std::make_unique<Scripted>(c.finished, c.yield, c.childIndex);
        Scripted& answers = *statement;
        fresh.createScript("bad");
        fresh.createScriptStatement(std::move(statement), "");
        fresh.endScript();
        fresh.createScript("later");
        fresh.setActiveBot("Bob");
        fresh.createScriptCommand(SCTFire);
        ModuleScriptTools::getActiveCommand()->addBot();
        fresh.endScript();
        fresh.runScript("bad");
        fresh.runScript("later");
        bot(1).orders.clear();
        clock.gameTime += 1.0f;
        fresh.updateRunningScripts();
        EXPECT_EQ(fresh.getMessage(), c.report);
        EXPECT_EQ(answers.executions, c.executions);
        // An error ends the update: the script after it waits for the next frame.
        const bool error = std::string(c.report).rfind("ERROR: ", 0) == 0;
        EXPECT_EQ(bot(1).orders.size(), error ? 0u : 1u);
        clock.gameTime += 1.0f;
        fresh.updateRunningScripts();
        EXPECT_EQ(bot(1).orders.size(), 1u);
        EXPECT_EQ(fresh.executer().running().size(), error ? 0u : 1u);
        // The spinning script is still running in the next frame.
        EXPECT_EQ(answers.executions, error ? c.executions : 2 * c.executions);
        IAIScriptManager::m_instance = &manager;
    }
}

TEST_F(ScriptManagerTest, AScriptCallsASubroutineAndStartsItAfreshAtTheNextCall)
{
    run("aiScript.createScript sub\n"
        "aiScript.bot Ann\n"
        "aiScript.Fire\n"
        "aiScript.addBot\n"
        "aiScript.endScript\n");
    EXPECT_EQ(manager.createSubroutine("s", "SUB"), "Subroutine s created.");
    EXPECT_EQ(manager.createSubroutine("S", "sub"), "ERROR: Subroutine with name S does already exist.");
    EXPECT_EQ(manager.createSubroutine("t", "none"), "ERROR: Script none does not exist, subroutine t not created.");
    run("aiScript.createScript main\n"
        "aiScript.Parallel\n"
        "aiScript.createScriptFlow Call\n"
        "aiScript.setSubroutine missing\n"
        "rem = ERROR: Subroutine missing does not exist.\n"
        "aiScript.setSubroutine S\n"
        "rem = Call for subroutine S successfully created.\n"
        "aiScript.Idle\n"
        "rem = Previous statement already closed.\\nNew 3 created and added to previous statement.\n"
        "aiScript.bot Ann\n"
        "aiScript.addBot\n"
        "aiScript.endScript\n"
        "aiScript.runScript main\n"
        "rem frame\n"
        "rem = Executing scripts:\\nmain: Executing subroutine sub: \n"
        "aiScript.runScript main\n"
        "rem frame\n"
        "rem = Executing scripts:\\nmain: Executing subroutine sub: \n");
    EXPECT_EQ(ordered(0), (std::vector<unsigned char>{kFire, kIdle, kFire, kIdle}));
}

TEST_F(ScriptManagerTest, SubroutineCallsThatCannotRunFailAndTheCallerGoesOn)
{
    // A subroutine of a script still being built has no statement to run;
    // one that reaches its own call again is refused instead of running on
    // without end.
    run("aiScript.createScript pending\n");
    manager.createSubroutine("later", "pending");
    run("aiScript.createScript loop\n");
    manager.createSubroutine("again", "loop");
    run("aiScript.createScriptFlow Call\n"
        "aiScript.setSubroutine again\n"
        "aiScript.endScript\n"
        "aiScript.createScript caller\n"
        "aiScript.createScriptFlow Call\n"
        "aiScript.setSubroutine later\n"
        "aiScript.endScript\n"
        "aiScript.runScript caller\n"
        "rem frame\n"
        "rem = Executing scripts:\\ncaller: ERROR: Script pending is not finished but has an empty stack.\n"
        "aiScript.runScript loop\n"
        "rem frame\n"
        "rem = Executing scripts:\\nloop: Executing subroutine loop: ERROR: Script loop calls itself.\n"
        "rem frame\n"
        "rem = \n");
}

TEST_F(ScriptManagerTest, TheLookUpsFollowTheActiveStatement)
{
    EXPECT_EQ(ModuleScriptTools::getManagerIfScriptActive(), nullptr);
    run("aiScript.createScript look\n"
        "aiScript.Var Bool c\n"
        "aiScript.Parallel\n"
        "aiScript.While\n");
    EXPECT_EQ(ModuleScriptTools::getManagerIfScriptActive(), &manager);
    EXPECT_EQ(ModuleScriptTools::getManagerIfFlowActive(SFTIf), nullptr);
    EXPECT_EQ(ModuleScriptTools::getManagerIfFlowActive(SFTWhile), &manager);
    EXPECT_EQ(ModuleScriptTools::getActiveCommand(), nullptr);
    run("aiScript.setConditional c\n"
        "aiScript.BotUpd Exists Ann c\n");
    EXPECT_EQ(ModuleScriptTools::getActiveStatement()->getStatementType(), 2);
    EXPECT_EQ(ModuleScriptTools::getActiveCommand(), nullptr);
    run("aiScript.If\n"
        "rem = Previous statement already closed.\\nPrevious statement already closed.\\nNew 1 created and added to previous statement.\n");
    EXPECT_EQ(ModuleScriptTools::getManagerIfFlowActive(SFTIf), &manager);
    run("aiScript.endScript\n"
        "rem = ERROR: 2 statements left on the compile stack.\n");
    EXPECT_EQ(ModuleScriptTools::getManagerIfScriptActive(), &manager);
    EXPECT_EQ(ModuleScriptTools::getActiveScript(), manager.getActiveScript());
    run("aiScript.setConditional c\n"
        "aiScript.Fire\n"
        "aiScript.bot Ann\n"
        "aiScript.addBot\n"
        "aiScript.endScript\n"
        "rem = Active script is closed.\n");
    EXPECT_EQ(ModuleScriptTools::getManagerIfScriptActive(), nullptr);
    EXPECT_EQ(ModuleScriptTools::getActiveStatement(), nullptr);
}

TEST(ScriptToolsTest, EnablingMakesOneManagerAndTheToolsWaitForIt)
{
    ASSERT_EQ(IAIScriptManager::m_instance, nullptr);
    const std::string refused = "ERROR: There is no script set as active.";
    EXPECT_EQ(ModuleScriptTools::Fire(), refused);
    EXPECT_EQ(ModuleScriptTools::While(), refused);
    EXPECT_EQ(ModuleScriptTools::Move(SCMTPatrol), refused);
    EXPECT_EQ(ModuleScriptTools::bot("Ann"), refused);
    ModuleScriptTools::Int(3);
    EXPECT_EQ(ModuleScriptTools::getActiveStatement(), nullptr);
    EXPECT_EQ(ModuleScriptTools::getManagerIfFlowActive(SFTIf), nullptr);

    EXPECT_TRUE(ModuleScriptTools::enableScripts());
    auto* made = dynamic_cast<AIScriptManager*>(IAIScriptManager::m_instance);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getMessage(), "Say what?");
    EXPECT_FALSE(ModuleScriptTools::enableScripts());
    EXPECT_EQ(IAIScriptManager::m_instance, made);
    ModuleScriptTools::Int(3);
    EXPECT_EQ(made->getActiveInt(), 3);
    // The program keeps it to its end; the test lets the next test start
    // without one.
    delete made;
}

} // namespace
