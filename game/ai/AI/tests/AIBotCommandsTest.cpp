/*
 * Gives the AI's console commands as text lines to a real console, then checks the answers and
 * what reached the doubles behind them. The fixture points the program-wide game, player manager
 * and clock at its own objects and resets the AI module around each test, so no test inherits
 * another's AI. Tests that need bots call startAI first, then configure where behaviours matter,
 * and then add bots and players. A derived fixture adds a fake script source and a main console
 * for the spawn command, whose script reports back through two console methods defined here.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AIDoubles.h"
#include "CommandConsole.h"
#include "console/OldConsole.h"
#include "console/tests/ConsoleTestSupport.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/tests/WorldModules.h"
#include "game/ai/AI/AIConsole.h"
#include "game/ai/AI/AIMain.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/BotPlacement.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "game/objects/tests/NullGame.h"

namespace aitest {
namespace {

namespace world = vorn::mox2::world;
namespace io = vorn::mox2::io;
using vorn::mox2::Vec3;
using enum mox2::ConsoleName;

// A game that kills the player ids it knows and names bots by team, on a
// level and in a play mode the test sets.
class KillingGame : public gametest::NullGame {
public:
    // The game is a member of the fixture, so counting references must not lead to its deletion;
    // both calls just answer 1.
    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    void setIsAiLevel(bool on) override { aiLevel = on; }
    bool getIsAiLevel() override { return aiLevel; }
    vorn::qz::GamePlayMode getGamePlayMode() override { return mode; }
    // An id is recorded before it is known whether the kill works, so a test can tell a failed
    // attempt from no attempt.
    bool killPlayer(int playerId) override
    {
        killed.push_back(playerId);
        return killable.count(playerId) > 0;
    }
    // Team 1 gives "Random1", the name by which the spawn test recognises the bot its script made.
    std::string getRandomNameForTeam(int team) override { return "Random" + std::to_string(team); }

    std::set<int> killable;
    std::vector<int> killed;
    bool aiLevel = false;
    vorn::qz::GamePlayMode mode = vorn::qz::GPM_CQ;
};

// What the spawn script saw, and the bot manager its second line adds to.
std::vector<std::string> g_spawnArguments;
// Must be set before a script runs makeBot, which uses it without a null test. The spawn fixture's
// destructor clears it.
BotManagerDouble* g_spawnBots = nullptr;

// Made on first use, so the list exists by the time the console objects below are constructed
// during static initialisation.
std::list<mox2::ConsoleObject*>& spawnCheckList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}
// The two methods below name no class, yet scripts call them as SpawnCheck.arguments and
// SpawnCheck.makeBot. The class name comes from this marker, which therefore has to stand before
// them.
mox2::SetConsoleClassDefaults spawnCheckMarker("SpawnCheck", mox2::fullAccess);
// Takes all eight values as text, so a test sees the exact form the script passed on, such as
// "1e+06" for a rotation given as 1000000.
ConsoleMethod<void(std::string, std::string, std::string, std::string, std::string, std::string, std::string,
                   std::string),
              [](const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4,
                 const std::string& a5, const std::string& a6, const std::string& a7, const std::string& a8) {
                  g_spawnArguments = {a1, a2, a3, a4, a5, a6, a7, a8};
              }>
    spawnCheckArguments{spawnCheckList(), Dynamic, "arguments"};
// Adds a bot as a mod's script would, so the bot count passed to the next spawn is one higher.
ConsoleMethod<void(), [] { g_spawnBots->add(1); }> spawnCheckMakeBot{spawnCheckList(), Dynamic, "makeBot"};

// The program's AI commands read through a console, as level scripts give
// them, over the AI's program-wide objects; the AI is made afresh after
// every test.
class AIBotCommandsTest : public ::testing::Test {
protected:
    // The derived spawn suite inherits this function, so it can run twice in one program. The
    // static keeps the console objects from being registered a second time.
    static void SetUpTestSuite()
    {
        worldtest::registerWorldModules();
        static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(aiList()) &&
                                       mox2::mainConsoleObjects().registerConsoleObjects(spawnCheckList());
        (void)registered;
    }

    AIBotCommandsTest()
    {
        // Made afresh before too: a test of another suite may have killed it.
        Module().reset();
        // From here until the destructor sets null, the AI reads its time from readFakeNow.
        AIMain::setClock(&readFakeNow);
        vorn::qz::game = &game;
        world::playerManager = &players;
    }
    ~AIBotCommandsTest() override
    {
        // The bots go first, while the AI, the game and the players still stand. The program-wide
        // pointers are cleared in this body because the members behind them die as soon as it
        // ends.
        bots.reset();
        Module().reset();
        // The behaviour count is static and would carry over into the next test, so the value
        // found at construction is put back.
        BotMain::setNBehaviours(m_behaviours);
        world::playerManager = nullptr;
        vorn::qz::game = m_previousGame;
        AIMain::setClock(nullptr);
    }

    // An empty answer does not prove that a setting was taken: refused values answer nothing too.
    // Tests therefore read the value back with a second line.
    std::string line(const std::string& text)
    {
        std::string answer;
        console.handleCommand(text, answer, mox2::fullAccess);
        return answer;
    }

    // Each line in order, with the answer it must give.
    void expectAnswers(std::initializer_list<Said> lines)
    {
        // A wrong answer does not stop the run, so the later lines still act on the state they
        // expect; the line is printed to tell which one failed.
        for (const Said& said : lines)
            EXPECT_EQ(line(said.line), said.answer) << said.line;
    }

    // "AI.init 0" and the bot manager double.
    void startAI()
    {
        // The AI main object has to exist before the bot manager double is made; bot commands
        // given after this act on the double.
        EXPECT_EQ(line("AI.init 0"), "");
        bots = std::make_unique<BotManagerDouble>();
    }
    // Three behaviour slots of which the first two are named, and a
    // modifier set "m".
    void configure()
    {
        // Three slots but two names, so slot 2 stays nameless. The behaviour list shows it as "2 "
        // with nothing after the space.
        aiSettings->setNBehaviours(3);
        aiSettings->setMaxNBots(16);
        BotBehaviourManager::m_instance->setBehaviourName(0, "A");
        BotBehaviourManager::m_instance->setBehaviourName(1, "B");
        AIConsole::m_instance->createBehaviourModifiers("m");
    }
    // A player the game knows by name.
    PlayerInVehicle& addPlayer(const std::string& name, int id)
    {
        PlayerInVehicle& player = named.make(name, id);
        players.addPlayer(&player);
        return player;
    }
    // A bot of the double driving a player of that name and id.
    BotDouble& addBot(const std::string& name, int playerId) { return named.addBot(*bots, name, playerId); }

    KillingGame game;
    // Declared before the player manager and so destroyed after it, because the manager is given
    // pointers to the players made here.
    NamedPlayers named;
    world::PlayerManager players;
    std::unique_ptr<BotManagerDouble> bots;
    io::OldConsole console;

private:
    // Member initialisers run before the constructor's body, so this and the game pointer below
    // hold what was there before the fixture changed anything.
    unsigned m_behaviours = BotMain::getNBehaviours();
    vorn::qz::IGame* m_previousGame = vorn::qz::game;
};


TEST_F(AIBotCommandsTest, WhatIsActiveFollowsTheAIsLifeCycle)
{
    // Active at start (the console object only), after "AI.init", after
    // "AI.reset" and after "AI.kill".
    struct Row {
        const char* name;
        const char* active;
    };
    const char* const console = "1110";
    // One digit for each of the four states. "0100" marks commands that need the AI main object:
    // they work after "AI.init" and stop at the reset, which takes that object away.
    const char* const main = "0100";
    const char* const always = "1111";
    const Row rows[] = {
        {"init", console},           {"reset", always},
        {"kill", always},            {"debug", console},
        {"aiSystemQuotient", main},  {"setAISystemComponentsQuotient", main},
        {"getBotManagerQuotient", main}, {"getSAIQuotient", main},
        {"botStatisticUpdateSpeed", main}, {"getBotCount", main},
        {"getNumberOfActiveBots", main}, {"getNumberOfDeactivedBots", main},
        {"addBot", console},         {"addUnspawnedBot", console},
        {"deactivateBot", main},     {"updateBot", console},
        {"killBotId", console},      {"killBotName", console},
        {"killAllBots", console},    {"botGiveOrder", console},
        {"botSetWaypoints_Patrol", console}, {"botSetWaypoints_Patrol3d", console},
        {"botMoveTo", console},      {"botFlyTo", console},
        {"botComeOverHere", console}, {"createSAI", main},
        {"saiEnable", main},         {"saiMapXDimension", main},
        {"saiMapYDimension", main},  {"addSAIStrategy", console},
        {"getAllBots", always},      {"getBotPosition", always},
        {"getBotGoalPosition", always}, {"getBotSide", always},
        {"getBotVitals", always},    {"getBotVehicle", always},
        {"getBotKit", always},       {"getBotBehaviourList", always},
        {"getBehaviourInfo", always}, {"getActiveBehaviour", always},
        {"getStrategyHeat", always}, {"listSAIStrategies", always},
        {"getActiveStrategy", always}, {"addPlacement", always},
        {"spawnBot", always},
    };
    // Looks the commands up in the registry instead of running them, because running "AI.kill" or
    // "AI.reset" would change the very state under test.
    const auto expectState = [&](int state) {
        for (const Row& row : rows) {
            const mox2::ConsoleObject* command = mox2::mainConsoleObjects().getConsoleObject("AI", row.name);
            // ASSERT_NE leaves just the lambda: an unregistered command ends the check of this
            // state, and the test goes on to the next.
            ASSERT_NE(command, nullptr) << row.name;
            EXPECT_EQ(command->isActive(), row.active[state] == '1') << "AI." << row.name << " in state " << state;
        }
    };
    expectState(0);
    EXPECT_EQ(line("AI.init 0"), "");
    AIMain* made = AIConsole::getActiveAIMain();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(line("AI.init 0"), "");
    EXPECT_EQ(AIConsole::getActiveAIMain(), made) << "a second init makes none";
    expectState(1);
    EXPECT_EQ(line("AI.reset"), "AI reseted.");
    EXPECT_EQ(IAIMain::instance, nullptr);
    EXPECT_EQ(line("AI.aiSystemQuotient"), "Method is not active!");
    expectState(2);
    // The reset removed the AI main object, so it is made again here; otherwise the kill would
    // have none to shut down.
    EXPECT_EQ(line("AI.init 0"), "");
    // The second kill finds nothing left and answers the same, which fits its being active in all
    // four states.
    expectAnswers({{"AI.kill", "AI shut down."}, {"AI.kill", "AI shut down."}});
    EXPECT_EQ(IAIMain::instance, nullptr);
    expectState(3);
    EXPECT_EQ(line("AI.reset"), "AI reseted.") << "the AI is made again after a kill";
    EXPECT_NE(AIConsole::m_instance, nullptr);
}

TEST_F(AIBotCommandsTest, TimeSharesAreFractionsAndTheStatisticsSpeedIsPositive)
{
    line("AI.init 0");
    // Values outside 0 to 1 are ignored, and so is nan; 1 itself is accepted. The two component
    // shares are divided by their sum: 3 and 1 give 0.75 and 0.25, while 1 and 2 give 2/3, printed
    // as 0.666667. With 0 and 0 there is no sum to divide by, so 0.875 stays. The statistics speed
    // drops its sign, so -2.5 is stored as 2.5.
    expectAnswers({{"AI.aiSystemQuotient", "0.2"}, {"AI.aiSystemQuotient 1.5", ""}, {"AI.aiSystemQuotient", "0.2"},
                   {"AI.aiSystemQuotient -0.1", ""}, {"AI.aiSystemQuotient nan", ""},
                   {"AI.aiSystemQuotient", "0.2"}, {"AI.aiSystemQuotient 1", ""}, {"AI.aiSystemQuotient", "1"},
                   {"AI.getBotManagerQuotient", "0.875"}, {"AI.getSAIQuotient", "0.125"},
                   {"AI.setAISystemComponentsQuotient 0 0", ""}, {"AI.getBotManagerQuotient", "0.875"},
                   {"AI.setAISystemComponentsQuotient 3 1", ""}, {"AI.getBotManagerQuotient", "0.75"},
                   {"AI.getSAIQuotient", "0.25"}, {"AI.setAISystemComponentsQuotient 1 2", ""},
                   {"AI.getSAIQuotient", "0.666667"}, {"AI.botStatisticUpdateSpeed", "3"},
                   {"AI.botStatisticUpdateSpeed -2.5", ""}, {"AI.botStatisticUpdateSpeed", "2.5"}});
}

TEST_F(AIBotCommandsTest, AddBotAnswersMinusOneAtTheFirstRuleThatFails)
{
    // Ann exists from the start, so the first two refusals cannot be blamed on an unknown player.
    addPlayer("Ann", 7);
    EXPECT_EQ(line("AI.addBot Ann 1 default m NoEquipment"), "-1") << "no AI main object";
    startAI();
    EXPECT_EQ(line("AI.addBot Ann 1 default m NoEquipment"), "-1") << "behaviours not set";
    // Sets up by hand just what addBot asks for, a behaviour count and the modifier set "m", so
    // that the lines below fail for their arguments alone.
    aiSettings->setNBehaviours(3);
    AIConsole::m_instance->createBehaviourModifiers("m");
    // Each refused line spoils one argument of a valid call. The second is the side, where 3, -1
    // and 4 lie outside the accepted 0 to 2. "default", the set's name and "NoEquipment" must
    // match in case. The line with four arguments does not answer -1, because the argument count
    // is checked before the command's own rules.
    expectAnswers({{"AI.addBot Ann 3 default m NoEquipment", "-1"}, {"AI.addBot Ann -1 default m NoEquipment", "-1"},
                   {"AI.addBot Nobody 1 default m NoEquipment", "-1"},
                   {"AI.addBot Ann 1 default m noequipment", "-1"}, {"AI.addBot Ann 1 Default m NoEquipment", "-1"},
                   {"AI.addBot Ann 1 default M NoEquipment", "-1"},
                   {"AI.addBot Ann 1 default m", "Too few arguments, the min no of arguments is 5!"},
                   {"AI.addUnspawnedBot Ann 4 default m", "-1"}});
    // The refusals must leave no half-made bot behind, or the ids below would not start at 0.
    EXPECT_TRUE(bots->added.empty());
    // The answer is the new bot's id, counted from 0. An unspawned bot takes an id and counts as
    // well, so the third call answers 2 and the total is 3.
    expectAnswers({{"AI.addBot ann 0 default m NoEquipment", "0"}, {"AI.addBot Ann 2 default m NoEquipment", "1"},
                   {"AI.addUnspawnedBot Ann 1 default m", "2"}, {"AI.getBotCount", "3"}});
    ASSERT_EQ(bots->added.size(), 3u);
    EXPECT_EQ(bots->added[0].player, named.gamePlayers[0].get()) << "the name is looked up without regard to case";
    EXPECT_EQ(bots->added[1].side, 2);
    EXPECT_EQ(bots->added[0].weights, AIConsole::m_instance->getBehaviourModifierSet("m"));
    EXPECT_FALSE(bots->added[2].spawned);
    // The double's bots drive the players 100, 101 and 102.
    expectAnswers({{"AI.deactivateBot 7", "0"}, {"AI.deactivateBot 101", "1"}});
}

TEST_F(AIBotCommandsTest, KillsAnswerWhatBecameOfTheBot)
{
    EXPECT_EQ(line("AI.killBotId 0"), "No active BotManager found.");
    EXPECT_EQ(line("AI.killBotName Ann"), "No active BotManager found.");
    startAI();
    addBot("Ann", 40);
    addBot("Bob", 41);
    // The commands name bots 0 and 1, but the game is asked about their players 40 and 41. With 40
    // alone killable, Ann's kill succeeds and Bob's fails.
    game.killable = {40};
    // Bot names must match in case here, so "ann" finds nobody, although addBot finds a player by
    // that spelling.
    expectAnswers({{"AI.killBotName Ann", "Bot Ann id: 0 has been killed."},
                   {"AI.killBotName ann", "Failed to find bot with name: ann. Check caps."},
                   {"AI.killBotName x", "Failed to find bot with name: x. Check caps."},
                   {"AI.killBotName Bob", "Failed to kill bot Bob id: 1."},
                   {"AI.killBotId 0", "Bot Ann id: 0 has been killed."},
                   {"AI.killBotId 1", "Failed to kill bot Bob id: 1."},
                   {"AI.killBotId -1", "Failed to find bot with id: -1."}, {"AI.killAllBots", ""}});
    // The pairs come from the kills by name, the kills by id and killAllBots, which tries Bob even
    // though he cannot be killed. The lookups for "ann", "x" and -1 failed before the game was
    // asked.
    EXPECT_EQ(game.killed, (std::vector<int>{40, 41, 40, 41, 40, 41}));
    EXPECT_EQ(bots->bots.size(), 2u) << "killing a bot's player keeps the bot";
}

TEST_F(AIBotCommandsTest, OrdersAndWaypointsReachTheBotTheArgumentsName)
{
    knowledgetest::PoolScope pool;
    // Its type mask has the ITAir bit alone. Handing this record to the flyer as equipment is what
    // makes the commands treat that bot as an aircraft; the other bot gets no record.
    InformationReal air(nullptr, 1u << ITAir, 0.0f, 0.0f, 0.0f);
    startAI();
    BotDouble& foot = addBot("Walk", 40);
    BotDouble& flyer = addBot("Fly", 41);
    flyer.equipment = pool.pool().allocateHandle(&air);

    // Nothing while the behaviour count is unset.
    expectAnswers({{"AI.botSetWaypoints_Patrol 0 8 3 1/0/1 2/0/2", ""}, {"AI.botMoveTo 12 5/6/7 0", ""},
                   {"AI.botFlyTo 1 10 20 30 5/6/7", ""}, {"AI.botGiveOrder 0 A m", ""}});
    EXPECT_EQ(foot.waypoints, nullptr);
    EXPECT_EQ(flyer.waypoints, nullptr);
    EXPECT_TRUE(foot.orders.empty());
    configure();

    // Tries both patrol classes. A null list or one of another kind passes both casts by and gives
    // no points.
    const auto points = [](WaypointList* list) {
        std::list<Vec3> out;
        if (auto* patrol = dynamic_cast<WPPatrol*>(list))
            patrol->getCoords(out);
        else if (auto* high = dynamic_cast<WPAltitudePatrol*>(list))
            high->getCoords(out);
        return out;
    };
    // Five arguments: the third point is the origin.
    line("AI.botSetWaypoints_Patrol 0 8 3 1/0/1 2/0/2");
    // The line reads as bot 0, radius 8, count 3 and the points. The count decides how many points
    // the patrol has, so the one not given is filled in.
    auto* patrol = dynamic_cast<WPPatrol*>(foot.waypoints.get());
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(points(patrol), (std::list<Vec3>{Vec3(1, 0, 1), Vec3(2, 0, 2), Vec3(0, 0, 0)}));
    EXPECT_EQ(patrol->getWayPointRadius(), 8.0f);
    EXPECT_EQ(patrol->getTag(), 4u);
    // Six arguments, count 2: the first two points; radius 2 raised on the
    // ground, kept in the air.
    line("AI.botSetWaypoints_Patrol 0 2 2 1/0/1 2/0/2 3/0/3");
    // The order replaced the bot's waypoint list and the old one is gone, so the pointer has to be
    // fetched again before each check.
    patrol = dynamic_cast<WPPatrol*>(foot.waypoints.get());
    ASSERT_NE(patrol, nullptr);
    // Three points were given, but the count of 2 cuts off 3/0/3.
    EXPECT_EQ(points(patrol), (std::list<Vec3>{Vec3(1, 0, 1), Vec3(2, 0, 2)}));
    EXPECT_EQ(patrol->getWayPointRadius(), 5.0f);
    line("AI.botSetWaypoints_Patrol3d 0 2 2 1/0/1 2/0/2 3/0/3");
    auto* high = dynamic_cast<WPAltitudePatrol*>(foot.waypoints.get());
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(points(high), (std::list<Vec3>{Vec3(1, 0, 1), Vec3(2, 0, 2)}));
    EXPECT_EQ(high->getWayPointRadius(), 2.0f);
    EXPECT_EQ(high->getValue(), 3.0f);

    // The radius comes first and the bot last: "0 p 1" sends bot 1 with
    // radius 0, which its aircraft keeps; "12 p 0" sends bot 0 with 12.
    line("AI.botMoveTo 12 5/6/7 0");
    line("AI.botMoveTo 0 8/9/10 1");
    // One command makes two kinds of list: the bot on foot gets a WPMoveTo and the aircraft a
    // WPAltitudeMoveTo, so each cast also proves which way was chosen.
    auto* walk = dynamic_cast<WPMoveTo*>(foot.waypoints.get());
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getWayPointRadius(), 12.0f);
    EXPECT_EQ(line("AI.getBotGoalPosition 0"), "5/6/7");
    auto* flight = dynamic_cast<WPAltitudeMoveTo*>(flyer.waypoints.get());
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->getWayPointRadius(), 0.0f);
    line("AI.botMoveTo 0 8/9/10 0");
    walk = dynamic_cast<WPMoveTo*>(foot.waypoints.get());
    ASSERT_NE(walk, nullptr);
    // The lower limit of 5 met by the ground patrol holds for a single goal too: 0 becomes 5 on
    // foot, while the 12 before it passed unchanged.
    EXPECT_EQ(walk->getWayPointRadius(), 5.0f);

    // Only an aircraft flies.
    WaypointList* kept = foot.waypoints.get();
    line("AI.botFlyTo 0 10 20 30 5/6/7");
    // Comparing the pointer shows that the order was dropped, and not carried out with a new list
    // that happens to look alike.
    EXPECT_EQ(foot.waypoints.get(), kept);
    line("AI.botFlyTo 1 10 20 30 5/6/7");
    flight = dynamic_cast<WPAltitudeMoveTo*>(flyer.waypoints.get());
    ASSERT_NE(flight, nullptr);
    // The three numbers arrive in the order given: 10 as radius, 20 as height tolerance and 30 as
    // the value.
    EXPECT_EQ(flight->getWayPointRadius(), 10.0f);
    EXPECT_EQ(flight->getHeightTolerance(), 20.0f);
    EXPECT_EQ(flight->getValue(), 30.0f);

    // No local player on this server: nothing moves and nothing is answered.
    kept = foot.waypoints.get();
    EXPECT_EQ(line("AI.botComeOverHere Walk 10 5"), "");
    EXPECT_EQ(foot.waypoints.get(), kept);

    // Z names no behaviour and "nope" no modifier set. Either one is enough to drop the order, and
    // the console says nothing about it.
    expectAnswers({{"AI.botGiveOrder 0 Z m", ""}, {"AI.botGiveOrder 0 B nope", ""}});
    EXPECT_TRUE(foot.orders.empty());
    line("AI.botGiveOrder 0 B m");
    ASSERT_EQ(foot.orders.size(), 1u);
    // configure gave the name B to slot 1, and the order carries the slot's number, not its name.
    EXPECT_EQ(foot.orders[0].behaviourId, 1);
    EXPECT_EQ(foot.orders[0].modifiers, AIConsole::m_instance->getBehaviourModifierSet("m"));
    // Given back while the pool and the record still live, since both are local to this test.
    pool.pool().freeHandle(flyer.equipment);
}

TEST_F(AIBotCommandsTest, EachSidesStrategicAIIsMadeOverTheWorldAndKeepsItsStrategiesInOrder)
{
    line("AI.init 0");
    // No side count is set yet, so createSAI makes nothing, the listing answers "0" and the added
    // strategy is dropped. The map size and the enable switch can be set all the same; the 64
    // stored here reaches the sides made later.
    expectAnswers({{"AI.saiEnable", "0"}, {"AI.saiMapXDimension", "32"}, {"AI.saiMapYDimension", "32"},
                   {"AI.createSAI", ""}, {"AI.listSAIStrategies 1", "0"}, {"AI.addSAIStrategy 1 a", ""},
                   {"AI.saiMapXDimension 64", ""}, {"AI.saiMapXDimension", "64"}, {"AI.saiEnable 1", ""},
                   {"AI.saiEnable", "1"}});
    EXPECT_EQ(IAIMain::instance->getSAI(1), nullptr) << "no sides, no strategic AI";

    aiSettings->setNSides(2);
    // While the factory is set, createSAI makes doubles that expose what they were given. Setting
    // null straight afterwards lets the later createSAI make the AI's own kind.
    AIMain::setSAIFactory(&SAIDouble::create);
    line("AI.createSAI");
    AIMain::setSAIFactory(nullptr);
    // Sides count from 1, so with two sides the last is 2 and not 1.
    auto* side2 = dynamic_cast<SAIDouble*>(IAIMain::instance->getSAI(2));
    ASSERT_NE(side2, nullptr);
    // 64 was stored before this side existed, and 32 is the default that no line has changed.
    EXPECT_EQ(side2->mapX, 64);
    EXPECT_EQ(side2->mapY, 32);
    EXPECT_EQ(side2->worldMin.x, 0.0f);
    EXPECT_EQ(side2->worldMax.x, mox2::WorldPref::mWorldMapSizeX);
    // The strategic map is flat: its y runs along the world's z, so the height plays no part in
    // the bounds.
    EXPECT_EQ(side2->worldMax.y, mox2::WorldPref::mWorldMapSizeZ);
    line("AI.saiMapYDimension 16");
    EXPECT_EQ(side2->mapY, 16) << "handed on to every side";

    // The sides' own strategic AIs, and the strategies by exact name.
    StrategyManager& strategies = *StrategyManager::getInstance();
    strategies.createStrategy("a");
    strategies.createStrategy("b");
    // Makes the sides anew, this time without the factory, so the lines below test the real
    // strategy lists and not the doubles.
    line("AI.createSAI");
    // "A" differs in case and side 0 does not exist, so both are dropped, while the second "a" is
    // kept as a further entry. That leaves 0 a, 1 b, 2 a, with the first one active. Side 2 has
    // its own list, still empty, and answers nothing; sides 0 and 7 do not exist and answer "0".
    expectAnswers({{"AI.listSAIStrategies 1", ""}, {"AI.getActiveStrategy 1", "0"}, {"AI.addSAIStrategy 1 a", ""},
                   {"AI.addSAIStrategy 1 b", ""}, {"AI.addSAIStrategy 1 A", ""}, {"AI.addSAIStrategy 0 a", ""},
                   {"AI.addSAIStrategy 1 a", ""}, {"AI.listSAIStrategies 1", "0 a\n1 b\n2 a\n"},
                   {"AI.getActiveStrategy 1", "a"}, {"AI.listSAIStrategies 2", ""},
                   {"AI.getStrategyHeat 1 1", "0/0"}, {"AI.getStrategyHeat 5 1", "0/0"},
                   {"AI.getStrategyHeat 0 0", "0/0"}, {"AI.getStrategyHeat 0 -1", "0/0"},
                   {"AI.listSAIStrategies 0", "0"}, {"AI.listSAIStrategies 7", "0"},
                   {"AI.getActiveStrategy 3", "0"}});
    // The strategy manager is a shared instance, so the test clears out the strategies it created
    // there.
    strategies.reset();
}

TEST_F(AIBotCommandsTest, QueriesAboutMissingBotsGiveTheNeutralAnswers)
{
    EXPECT_EQ(line("AI.getAllBots"), "") << "no bot manager";
    startAI();
    configure();
    EXPECT_EQ(line("AI.getAllBots"), "");
    BotDouble& ann = addBot("Ann", 40);
    addBot("Bob", 41);
    // Makes the two bots differ in their vitals: the dead Ann answers 1 and the living Bob 0.
    ann.dead = true;
    // Bot 7 does not exist, and the answer for it depends on what the command gives: 0 for
    // numbers, 0/0/0 for positions, "NoBot" for the vehicle and the behaviour list, and "KTScout"
    // for the kit. Ann exists but uses nothing, so her vehicle is "NoVehicle" instead.
    expectAnswers({{"AI.getAllBots", "0 Ann\n1 Bob\n"}, {"AI.getBotSide 1", "1"}, {"AI.getBotVitals 0", "1"},
                   {"AI.getBotVitals 1", "0"}, {"AI.getBotVehicle 0", "NoVehicle"},
                   {"AI.getBotBehaviourList 1", "0 A\n1 B\n2 \n"}, {"AI.getBotKit 7", "KTScout"},
                   {"AI.getBotSide 7", "0"}, {"AI.getActiveBehaviour 7", "0"}, {"AI.getBotVitals 7", "0"},
                   {"AI.getBotVehicle 7", "NoBot"}, {"AI.getBotBehaviourList 7", "NoBot"},
                   {"AI.getBotBehaviourList -1", "NoBot"}, {"AI.getBotPosition 7", "0/0/0"},
                   {"AI.getBotGoalPosition 7", "0/0/0"}, {"AI.getBotGoalPosition 0", "0/0/0"}});
    // The behaviour index first, the bot second.
    EXPECT_EQ(line("AI.getBehaviourInfo 1 7"), "NoBot");
    // Bot 1 exists but behaviour 7 lies beyond the three slots, so the answer is a pair of zeros
    // and not "NoBot".
    EXPECT_EQ(line("AI.getBehaviourInfo 7 1"), "0 0\n");
}

// The display switches in the order "showBotUrgencies", "showBotSpawnCoord",
// "showStrategies", "showSAIStats", "showBotStats", "showBotSense",
// "showStrategicAreas", "validateDataStructuresEnabled", "attachCamera".
constexpr const char* kSwitches[] = {"showBotUrgencies", "showBotSpawnCoord", "showStrategies",
                                     "showSAIStats", "showBotStats", "showBotSense",
                                     "showStrategicAreas", "validateDataStructuresEnabled", "attachCamera"};
// One digit for each switch in the order of kSwitches: showStrategies, showBotStats and
// showStrategicAreas start on, the other six off.
constexpr const char* kSwitchDefaults = "001010100";

TEST_F(AIBotCommandsTest, DebugSwitchesStartAtTheirDefaultsAndEachGroupSetsOnlyItsRow)
{
    // Reads the switches back through their own commands and joins the answers, so one string
    // comparison also catches a switch that changed when it should not have.
    const auto switches = [&] {
        std::string read;
        for (const char* name : kSwitches)
            read += line(std::string("AI.") + name);
        return read;
    };
    // The camera queries need only the console object.
    expectAnswers({{"AI.renderSide", kInactive}, {"AI.showBotSense", kInactive}, {"AI.showAll 1", kInactive},
                   {"AI.getRendCameraPosition", "0/0/0"}, {"AI.getRendCameraRotation", "0/0/0"}});
    line("AI.init 0");
    expectAnswers({{"AI.renderSide", "1"}, {"AI.snoopBot", "0"}});
    EXPECT_EQ(switches(), kSwitchDefaults);

    // No group command touches these two. Turned on beforehand, they must still read 1 after
    // "AI.showAll 0", which gives 010001000.
    line("AI.showBotSpawnCoord 1");
    line("AI.showBotSense 1");
    const Said groups[] = {
        {"AI.showAll 0", "010001000"},      {"AI.showStrategic 1", "011101100"}, {"AI.showBot 1", "111111100"},
        {"AI.showStrategic 0", "110011000"}, {"AI.showBot 0", "010001000"},      {"AI.showAll 1", "111111100"},
    };
    // Each line starts from the state the previous one left, so the order of the rows matters.
    // "AI.showStrategic 1" turns 010001000 into 011101100, its three switches being the third,
    // fourth and seventh digits. "AI.showBot 1" then adds the first and fifth.
    for (const Said& group : groups) {
        EXPECT_EQ(line(group.line), "") << group.line;
        EXPECT_EQ(switches(), group.answer) << group.line;
    }
    EXPECT_TRUE(IAIMain::instance->showAIStats()) << "the SAI statistics switch is the one reported";
    // The side is stored as given, without a range test: -3 reads back as -3.
    expectAnswers({{"AI.renderSide -3", ""}, {"AI.renderSide", "-3"}, {"AI.snoopBot 2", ""}, {"AI.snoopBot", "2"},
                   {"AI.validateDataStructuresEnabled 1", ""}, {"AI.validateDataStructuresEnabled", "1"}});

    // A new AI main object and its bot manager start afresh.
    line("AI.reset");
    // The reset leaves no AI main object, and the switches are inactive without one, so an init
    // has to come before they can be read.
    line("AI.init 0");
    EXPECT_EQ(line("AI.renderSide"), "1");
    EXPECT_EQ(switches(), kSwitchDefaults);
    // The kill takes away the console object that answers the camera queries, and the reset makes
    // a new one.
    line("AI.kill");
    EXPECT_EQ(line("AI.getRendCameraPosition"), kInactive);
    line("AI.reset");
    EXPECT_EQ(line("AI.getRendCameraPosition"), "0/0/0");
}

TEST_F(AIBotCommandsTest, TheCameraAttachesOnlyToBotsAndStepsRoundThem)
{
    startAI();
    // Without bots there is nothing to attach to, so the switch stays at 0 and the cycle has no
    // effect.
    expectAnswers({{"AI.attachCamera 1", ""}, {"AI.attachCamera", "0"}, {"AI.attachCameraCycle", ""}});
    const AIMain& main = *AIConsole::getActiveAIMain();
    for (int i = 0; i < 6; ++i)
        bots->add(1);
    line("AI.attachCamera 1");
    for (int i = 0; i < 5; ++i)
        line("AI.attachCameraCycle");
    // Attaching starts at bot 0 and five steps lead to 5, the last of the six. The checks that
    // follow rely on this index, so the test stops here if it is wrong.
    ASSERT_EQ(main.getAttachedBot(), 5u);
    // Three bots are left: only attaching anew takes the index back to 0.
    bots->bots.resize(3);
    line("AI.attachCamera 1");
    EXPECT_EQ(main.getAttachedBot(), 5u) << "already attached";
    line("AI.attachCamera 0");
    // A cycle while detached must not move the index, or the 5 would have changed.
    line("AI.attachCameraCycle");
    EXPECT_EQ(main.getAttachedBot(), 5u) << "detached";
    expectAnswers({{"AI.attachCamera 1", ""}, {"AI.attachCamera", "1"}});
    EXPECT_EQ(main.getAttachedBot(), 0u);
    std::vector<unsigned> steps;
    // Three bots are left, so the steps go from 0 to 1 and 2 and then wrap round to 0.
    for (int i = 0; i < 3; ++i) {
        line("AI.attachCameraCycle");
        steps.push_back(main.getAttachedBot());
    }
    EXPECT_EQ(steps, (std::vector<unsigned>{1, 2, 0}));
}

TEST_F(AIBotCommandsTest, TheCameraQueriesReadTheFirstPlayersCamera)
{
    PlayerInVehicle& first = addPlayer("Me", 1);
    CameraDouble camera;
    first.setCamera(&camera);
    EXPECT_EQ(line("AI.getRendCameraPosition"), "0/0/0") << "a camera without its object";
    auto* object = new world::SimpleObject(objectTemplate());
    // Chosen to show the number format: six significant digits turn 1234567 into 1.23457e+06, and
    // 0.5 and -2 appear without trailing zeros.
    object->setAbsolutePosition(Vec3(1234567.0f, 0.5f, -2.0f));
    camera.object = object;
    EXPECT_EQ(line("AI.getRendCameraPosition"), "1.23457e+06/0.5/-2");
    // The player outlives this local camera, so its pointer is cleared before the camera goes. The
    // object was made with new and is given up by releasing it.
    first.setCamera(nullptr);
    object->release();
}

TEST_F(AIBotCommandsTest, TheCheatCodeIsAPlayersOnSinglePlayerAILevelsAndNeedsALocalPlayer)
{
    // Uses the same console as line() but with the access of an end user, so a command's access
    // level decides whether it runs.
    const auto asPlayer = [&](const std::string& text) {
        std::string answer;
        console.handleCommand(text, answer, mox2::endUserAccess);
        return answer;
    };
    const std::string noPlayer = "Error, could not find local player.";
    struct Level {
        bool aiLevel;
        vorn::qz::GamePlayMode mode;
        const char* answer;
    };
    // The level and the play mode are checked before the player is looked for. The first two rows
    // fail there, one for want of an AI level and one for GPM_COOP, and answer as inactive. The
    // last two get past and miss the local player. No "AI.init" has run, so the cheat does not
    // need the AI main object.
    for (const Level& level : {Level{false, vorn::qz::GPM_CQ, kInactive}, Level{true, vorn::qz::GPM_COOP, kInactive},
                               Level{true, vorn::qz::GPM_CQ, noPlayer.c_str()},
                               Level{true, vorn::qz::GPM_TDM, noPlayer.c_str()}}) {
        game.aiLevel = level.aiLevel;
        game.mode = level.mode;
        EXPECT_EQ(asPlayer("aiCheats.code ZOWIE"), level.answer) << level.aiLevel << " " << level.mode;
    }
    // A remote player is nobody's local one; the local player gets the
    // console object's answer, whatever the case of the code.
    PlayerInVehicle& remote = addPlayer("Far", 1);
    remote.setIsRemote(true);
    EXPECT_EQ(asPlayer("aiCheats.code ZOWIE"), noPlayer);
    players.setLocalHumanPlayer(&addPlayer("Me", 2));
    EXPECT_EQ(asPlayer("aiCheats.code zowie"), "QWERTY!");
    EXPECT_EQ(asPlayer("aiCheats.code"), "Too few arguments, the min no of arguments is 1!");

    // With the AI running, "AI.showStrategies" is active, so its refusal below can come from the
    // access level alone.
    line("AI.init 0");
    EXPECT_EQ(asPlayer("AIBotManager.getSensingQuotient"), "Unauthorized method!");
    EXPECT_EQ(asPlayer("AI.showStrategies"), "Unauthorized method!");
    line("AI.reset");
    // The reset switched off the game's AI level flag, which is why the code is inactive in the
    // next line although a local player is set.
    EXPECT_FALSE(game.aiLevel);
    EXPECT_EQ(asPlayer("aiCheats.code ZOWIE"), kInactive);
    // Switched on again so that the next inactive answer is due to the kill and not to the flag
    // the reset cleared.
    game.aiLevel = true;
    line("AI.kill");
    EXPECT_EQ(asPlayer("aiCheats.code ZOWIE"), kInactive);
    players.setLocalHumanPlayer(nullptr);
}

class AISpawnCommandsTest : public AIBotCommandsTest {
protected:
    AISpawnCommandsTest()
    {
        // The call returns the source it replaces, which the destructor puts back.
        m_previousScripts = io::setScriptFileSource(&scripts);
        m_previousConsole = io::mainConsole;
        io::mainConsole = &mainConsole;
        // The mod's spawn script: it passes its eight variables on and makes
        // a bot, as a mod's would.
        scripts.files["ai/spawnBot.con"] =
            "SpawnCheck.arguments v_arg1 v_arg2 v_arg3 v_arg4 v_arg5 v_arg6 v_arg7 v_arg8\nSpawnCheck.makeBot\n";
        // The arguments are global and outlast a test. Emptied here, they show by staying empty
        // that no script ran.
        g_spawnArguments.clear();
    }
    ~AISpawnCommandsTest() override
    {
        // This body runs before the base destructor deletes the bot manager double, so the pointer
        // does not outlive what it points to.
        g_spawnBots = nullptr;
        io::mainConsole = m_previousConsole;
        io::setScriptFileSource(m_previousScripts);
    }

    io::testing::FakeScriptFiles scripts;
    io::OldConsole mainConsole;

private:
    io::ScriptFileSource* m_previousScripts = nullptr;
    io::Console* m_previousConsole = nullptr;
};

TEST_F(AISpawnCommandsTest, TheOldestPlacementOfTheTeamIsSpawnedByTheModsScript)
{
    startAI();
    // startAI creates the double, so the pointer can be taken only after it.
    g_spawnBots = bots.get();
    addBot("Ann", 40);
    // Two placements queue up for team 1. The one for team 3 is refused and answers 0, and team 2
    // has none waiting, so neither spawn finds anything to do.
    expectAnswers({{"AI.addPlacement Squad 1/2/3 0.5/-4/1000000 kitA 1 extra", "1"},
                   {"AI.addPlacement Later 0/0/0 0/0/0 kitB 1 more", "1"},
                   {"AI.addPlacement Lost 0/0/0 0/0/0 kitC 3 x", "0"}, {"AI.spawnBot 2", "0"},
                   {"AI.spawnBot 3", "0"}});
    EXPECT_TRUE(g_spawnArguments.empty()) << "nothing ran";
    EXPECT_EQ(line("AI.spawnBot 1"), "1");
    // The fifth value is the team and the sixth the number of bots before the spawn, here just
    // Ann. The rotation's 1000000 arrives as 1e+06, since the script receives the vectors as text.
    EXPECT_EQ(g_spawnArguments,
              (std::vector<std::string>{"Squad", "1/2/3", "0.5/-4/1e+06", "kitA", "1", "1", "extra", ""}));
    // The script's makeBot added the second bot beside Ann, which shows that its second line ran
    // too.
    ASSERT_EQ(bots->bots.size(), 2u);
    EXPECT_EQ(bots->bots[1]->getName(), "Random1");
    // The first spawn used up Squad, so the same command now takes Later, the next in order of
    // addition.
    EXPECT_EQ(line("AI.spawnBot 1"), "1");
    EXPECT_EQ(g_spawnArguments[0], "Later");
    EXPECT_EQ(g_spawnArguments[5], "2") << "the bot count before the spawn";
    // Emptied so that the values of the last spawn cannot be taken for a new run of the script.
    g_spawnArguments.clear();
    EXPECT_EQ(line("AI.spawnBot 1"), "0");
    EXPECT_TRUE(g_spawnArguments.empty()) << "the queue is empty";
}

TEST_F(AISpawnCommandsTest, APlacementsTextsReachTheScriptAsSingleValues)
{
    startAI();
    g_spawnBots = bots.get();
    // Pasted into a script as it stands, this name would break at the space and the quotes, and
    // its second line would run as a command.
    const std::string name = "two words \"quoted\"\nAI.kill";
    // Goes to the placement manager directly, so that no console line has to carry these texts on
    // the way in.
    ASSERT_TRUE(BotPlacementManager::m_instance->addPlacement(name, Vec3(), Vec3(), "a b", 2, "; AI.reset"));
    EXPECT_EQ(line("AI.spawnBot 2"), "1");
    ASSERT_EQ(g_spawnArguments.size(), 8u);
    EXPECT_EQ(g_spawnArguments[0], name);
    EXPECT_EQ(g_spawnArguments[3], "a b");
    EXPECT_EQ(g_spawnArguments[6], "; AI.reset");
    // Both "AI.kill" and "AI.reset" would leave this pointer null, so one check covers the name
    // and the last text.
    EXPECT_NE(IAIMain::instance, nullptr) << "no line of the texts ran";
}

} // namespace
} // namespace aitest
