/*
 * Drives an AIConsole command by command and checks both its answers and what arrives in the
 * objects behind it: settings, behaviour names, bots, path finding, strategic AI and team scores.
 * The fixture points program-wide globals at its own game and players before it builds the
 * console, and takes them away again in its destructor. Recording doubles keep what a command
 * forwarded, so a refused command shows up as an empty or unchanged record. Commands depend on
 * earlier steps: many do nothing until startAI has made the AI main object, and behaviour commands
 * need the count set by configure. The cheat tests extend the same fixture with a score manager
 * and measure tickets and team kills around each code.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AIDoubles.h"
#include "core/math/Mat4.h"
#include "core/math/MathUtils.h"
#include "engine/world/module/WorldWrappers.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/QZScoreSystem/ScoreManager.h"
#include "game/ai/AI/AIConsole.h"
#include "game/ai/AI/AILODManager.h"
#include "game/ai/AI/AIMain.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/PlanGenerator.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBot/BotMoral.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/Information.h"
#include "engine/world/tests/WorldModules.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"
#include "game/ai/AIPlanInterpreter/BAPInterpreter.h"
#include "game/ai/AIPlanInterpreter/EntryCatalogue.h"
#include "game/ai/AIStrategic/SAI.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "game/ai/AIStrategicMap/SAIMap.h"
#include "game/objects/tests/NullGame.h"
#include "game/objects/tests/PlayerTestSupport.h"

namespace aitest {
namespace {

namespace world = vorn::mox2::world;
using vorn::mox2::Vec3;

// An AI level of a play mode the test sets, with a god-mode switch on its
// server face and the player ids it can kill.
class ConsoleGame : public gametest::NullGame {
public:
    // The fixture owns the game as a plain member, so the count is a constant and release can't
    // destroy it.
    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        // The method is const but hands out a mutable interface, hence the cast. Ids other than
        // the game server's get null.
        return iid == vorn::qz::IID_IGameServer ? const_cast<Server*>(&server) : nullptr;
    }
    void setIsAiLevel(bool on) override { aiLevel = on; }
    bool getIsAiLevel() override { return aiLevel; }
    vorn::qz::GamePlayMode getGamePlayMode() override { return mode; }
    bool killPlayer(int playerId) override
    {
        // The id is recorded before the outcome is decided, so failed attempts are listed too.
        // With killable {40}, killing 41 returns false and still leaves 41 in the list.
        killed.push_back(playerId);
        return killable.count(playerId) > 0;
    }

    class Server : public gametest::NullGameServer {
    public:
        int addRef() override { return 1; }
        int release() override { return 1; }
        mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
        void setGodMode(bool on) override { god = on; }
        bool getGodMode() override { return god; }
        bool god = false;
    };

    // Starts true, so a false value after a console is deleted must come from the console and not
    // from the default.
    bool aiLevel = true;
    vorn::qz::GamePlayMode mode = vorn::qz::GPM_CQ;
    std::set<int> killable;
    std::vector<int> killed;
    Server server;
};

// An inert generator. The settings report only tells whether a generator is registered, so none of
// these answers matter there.
struct GeneratorDouble : PlanGenerator {
    BotScript* createPlan(Bot*) override { return nullptr; }
    bool isInitiated(Bot*) override { return false; }
    void unInit(Bot*) override {}
    void forceInitiated(Bot*) override {}
};

// The behaviour registry of the test, the program's again afterwards.
struct NamesGuard {
    // Runs after the fixture's names member is gone, because namesGuard is declared before it and
    // members are destroyed in reverse order.
    ~NamesGuard() { BotBehaviourManager::m_instance = previous; }
    // Read while the guard is constructed, which in the fixture is before names exists, so it
    // holds the program's pointer and not the test's.
    BotBehaviourManager* previous = BotBehaviourManager::m_instance;
};

class AIConsoleTest : public ::testing::Test {
protected:
    // Runs once before the first test of a suite. The cheat fixture inherits it, so a full run
    // registers the modules a second time, and the registration has to bear that.
    static void SetUpTestSuite() { worldtest::registerWorldModules(); }

    // The members already exist when this body runs. The clock, game and player manager are put in
    // place before the console is made, so it finds the test's objects from its first moment.
    AIConsoleTest()
    {
        AIMain::setClock(&readFakeNow);
        vorn::qz::game = &game;
        world::playerManager = &players;
        // The console an earlier test's reset left stands aside for the
        // test's own and is the published one again afterwards.
        m_previousConsole = AIConsole::m_instance;
        // Made only after the old pointer has been saved. In the other order the saved value could
        // be this console, and the destructor would then publish a deleted object.
        console = std::make_unique<AIConsole>();
    }
    // The console goes first, while the game pointer is still set, because deleting it switches
    // the AI level off through the game. The doubles and the globals follow once nothing of the
    // console is left to use them.
    ~AIConsoleTest() override
    {
        console.reset();
        AIConsole::m_instance = m_previousConsole;
        bots.reset();
        paths.reset();
        // Deleting a null pointer does nothing, so this also suits tests in which no manager
        // exists.
        delete AILODManager::m_instance;
        // Set by the cheat fixture, whose scores member is already destroyed when this body runs.
        // Steps placed before this line must not reach for the score manager.
        world::scoreManager = nullptr;
        world::playerManager = nullptr;
        vorn::qz::game = m_previousGame;
        AIMain::setClock(nullptr);
    }

    // Three named behaviours and a bot limit.
    void configure(int behaviours = 3)
    {
        // The count goes before the names. A behaviour named through the console while no count is
        // set is dropped, as the slot test shows.
        settings.setNBehaviours(behaviours);
        settings.setMaxNBots(16);
        // This local array hides the member of the same name, which is why the loop below writes
        // through this->names. The loop stops at four, the length of the array, even if a larger
        // count is asked for.
        const char* names[] = {"A", "B", "C", "D"};
        for (int i = 0; i < behaviours && i < 4; ++i)
            this->names.setBehaviourName(i, names[i]);
    }
    // The AI main object, with the bot manager double in place of its own.
    void startAI()
    {
        // Init has to come before the double is made, since the double is to take the place of the
        // manager that init brings along.
        console->init(0);
        bots = std::make_unique<BotManagerDouble>();
    }
    // A bot of the double with a game player of that name and id.
    BotDouble& addBot(const std::string& name, int playerId) { return named.addBot(*bots, name, playerId); }
    // A player the manager knows by name.
    PlayerInVehicle& addPlayer(const std::string& name, int id, int team = 1)
    {
        // The NamedPlayers object keeps the player and the manager gets only a pointer. Since
        // named is declared before players, it outlives the manager that points into it.
        PlayerInVehicle& player = named.make(name, id, team);
        players.addPlayer(&player);
        return player;
    }

    ProgramSettingsGuard guard;
    NamesGuard namesGuard;
    AISettings settings;
    BotBehaviourManager names;
    ConsoleGame game;
    NamedPlayers named;
    world::PlayerManager players;
    // This and the path double stay empty until a test makes them, which lets tests check the
    // answers given when there is no bot manager or no path finding.
    std::unique_ptr<BotManagerDouble> bots;
    std::unique_ptr<ConsolePaths> paths;
    std::unique_ptr<AIConsole> console;

private:
    // The initialiser runs before the constructor body replaces the global, so this is the pointer
    // that was there before the test.
    vorn::qz::IGame* m_previousGame = vorn::qz::game;
    AIConsole* m_previousConsole = nullptr;
};

// The console object itself.

TEST_F(AIConsoleTest, InitMakesOneAIMainAndLeavesAnExistingOneAlone)
{
    EXPECT_EQ(AIConsole::getActiveAIMain(), nullptr);
    console->init(5);
    AIMain* main = AIConsole::getActiveAIMain();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isInitialised());
    // A second init neither makes another nor initialises this one again.
    main->reset();
    // The reset just before cleared the initialised flag. If this call initialised the object
    // again, the flag would be true below.
    console->init(5);
    EXPECT_EQ(AIConsole::getActiveAIMain(), main);
    EXPECT_FALSE(main->isInitialised());
    // The console's reset reaches the AI main object it made.
    main->init(0);
    EXPECT_TRUE(console->reset());
    EXPECT_FALSE(main->isInitialised());
    // Deleting the console deletes it and leaves the level no AI level.
    console.reset();
    // The console owns the AI main object, so pointers to it, such as main here, are dead from
    // this point on.
    EXPECT_EQ(IAIMain::instance, nullptr);
    EXPECT_FALSE(game.aiLevel);
}

TEST_F(AIConsoleTest, TheCheatObjectExistsOnAILevelsNotPlayedTogether)
{
    struct Case {
        bool aiLevel;
        int mode;
        bool answers;
    };
    // Modes 1 to 6 all appear with an AI level, and only mode 4 is refused. The last case repeats
    // mode 2, which was accepted above, without an AI level, so the level flag alone explains its
    // refusal.
    for (const Case& c : {Case{true, 1, true}, Case{true, 2, true}, Case{true, 3, true}, Case{true, 4, false},
                          Case{true, 5, true}, Case{true, 6, true}, Case{false, 2, false}}) {
        game.aiLevel = c.aiLevel;
        game.mode = static_cast<vorn::qz::GamePlayMode>(c.mode);
        EXPECT_EQ(AIConsole::getSinglePlayerInstance(), c.answers ? console.get() : nullptr) << c.mode;
    }
    game.aiLevel = true;
    // The level flag is put back to true first, so the null answer below can only come from the
    // absent game.
    vorn::qz::game = nullptr;
    EXPECT_EQ(AIConsole::getSinglePlayerInstance(), nullptr);
    // Without a game the console goes without touching one.
    console.reset();
    // Deleting the console normally turns this flag off. It stays true because there was no game
    // pointer to do it through.
    EXPECT_TRUE(game.aiLevel);
}

TEST_F(AIConsoleTest, TheDefaultMoraleProfileIsOneSharedProfileOfTheBehaviourCount)
{
    // Its factors need the behaviour count.
    EXPECT_EQ(console->getMoralAdminFromName("default"), nullptr);
    // The earlier null answer is not remembered: the same lookup succeeds once the count is known.
    configure(3);
    BotMoralAdmin* admin = console->getMoralAdminFromName("default");
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(console->getMoralAdminFromName("default"), admin);
    // The name is matched with its case, and an unknown name gives null instead of falling back to
    // the default profile.
    EXPECT_EQ(console->getMoralAdminFromName("Default"), nullptr);
    EXPECT_EQ(console->getMoralAdminFromName(""), nullptr);
    // The profile has the smallest useful shape: one band holding one mode, with a factor of 1 for
    // each of the three behaviours, so none is favoured. The asserts on the counts guard the index
    // reads that follow.
    ASSERT_EQ(admin->getCount(), 1);
    BotMoral* band = admin->getBand(0);
    ASSERT_EQ(band->getCount(), 1);
    EXPECT_TRUE(band->isTakingOrders());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(band->getMode()[i], 1.0f);
}

TEST_F(AIConsoleTest, InterpreterEntriesAreFoundByTheirExactNames)
{
    // The catalogue itself supplies the cases, so a row added there is checked here without a
    // change to the test. The lookup must find the entry by the row's name, and the entry must
    // report the row's type.
    for (const EntryCatalogueRow& row : entryCatalogue) {
        ASSERT_NE(row.make, nullptr) << row.name;
        BAPEntry* entry = console->getBAPEntryFromName(row.name);
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->getTargetId(), row.type) << row.name;
    }
    EXPECT_EQ(console->getBAPEntryFromName("sendmessage"), nullptr);
    EXPECT_EQ(console->getBAPEntryFromName("EntrySendMessage"), nullptr);
    BAPEntry* sendMessage = console->getBAPEntryFromName("SendMessage");
    ASSERT_NE(sendMessage, nullptr);
    console->reset();
    // Reset keeps the same entry object. Modifier sets behave differently and are dropped by a
    // reset.
    EXPECT_EQ(console->getBAPEntryFromName("SendMessage"), sendMessage);
}

TEST_F(AIConsoleTest, InterpreterCommandsReachTheVehicleKindsInterpreter)
{
    settings.setNVehiclesTypes(1);
    settings.setVehicle(0, "Tank");
    // An unknown entry or kind reaches nothing.
    console->addInterpreterEntry("Tank", "NoSuchEntry");
    console->addInterpreterEntry("Jeep", "SendMessage");
    // Refused commands don't even create an interpreter. It comes into being with the first
    // command that has both a known vehicle kind and a known entry.
    EXPECT_EQ(settings.getPlanInterpreter(0), nullptr);

    BAPEntry* entry = console->getBAPEntryFromName("SendMessage");
    ASSERT_NE(entry, nullptr);
    console->addInterpreterEntry("Tank", "SendMessage", BLLMedium);
    auto* interpreter = dynamic_cast<BAPInterpreter*>(settings.getPlanInterpreter(0));
    ASSERT_NE(interpreter, nullptr);
    // Entries are kept per level. One added for BLLMedium is not found under BLLFull.
    EXPECT_EQ(interpreter->getEntry(entry->getTargetId(), BLLFull), nullptr);
    EXPECT_EQ(interpreter->getEntry(entry->getTargetId(), BLLMedium), entry);
    console->removeInterpreterEntry("Tank", "SendMessage", BLLMedium);
    EXPECT_EQ(interpreter->getEntry(entry->getTargetId(), BLLMedium), nullptr);
    // Without a level argument the entry goes to BLLFull, as the next line confirms.
    console->addInterpreterEntry("Tank", "SendMessage");
    EXPECT_EQ(interpreter->getEntry(entry->getTargetId(), BLLFull), entry);
}

// Behaviours and modifier sets.

TEST_F(AIConsoleTest, BehaviourSlotsAreNamedOnlyOnceTheirCountIsSet)
{
    // No count is set yet, so the name is dropped: reading the slot gives an empty string and
    // looking up the name gives -1.
    console->setBehaviour(0, "Idle");
    EXPECT_EQ(console->getBehaviour(0), "");
    EXPECT_EQ(names.getBehaviourId("Idle"), -1);
    settings.setNBehaviours(2);
    console->setBehaviour(1, "Attack");
    EXPECT_EQ(console->getBehaviour(1), "Attack");
    // With a count of 2 only slots 0 and 1 exist. A slot past the end reads as empty.
    EXPECT_EQ(console->getBehaviour(5), "");
}

TEST_F(AIConsoleTest, ModifierSetsAreMadeOnceSelectedByNameAndListed)
{
    // The array of a set is sized by the behaviour count, so without a count no set is made, and
    // the failed attempt leaves nothing under that name.
    console->createBehaviourModifiers("early");
    EXPECT_EQ(console->getBehaviourModifierSet("early"), nullptr);
    configure(3);
    console->createBehaviourModifiers("attack");
    // Making a new set also selects it, and the setters below write to whichever set is selected.
    EXPECT_EQ(console->getActiveBehaviourModifiers(), "attack");
    console->setBehaviourModifier("A", 0.5f);
    console->setBehaviourModifier("C", 2.0f);
    // An unknown behaviour is ignored, and reading it gives 0. That 0 can't be told apart from a
    // behaviour whose value really is 0.
    console->setBehaviourModifier("Z", 9.0f);
    // The list has one line per behaviour in slot order with six decimals. B was not set and shows
    // the starting value 0.
    EXPECT_EQ(console->listBehaviourModifiers(), "A = 0.500000\nB = 0.000000\nC = 2.000000\n");
    EXPECT_EQ(console->getBehaviourModifier("Z"), 0.0f);

    console->createBehaviourModifiers("defend");
    EXPECT_EQ(console->getActiveBehaviourModifiers(), "defend");
    EXPECT_EQ(console->getBehaviourModifier("A"), 0.0f);
    // Making a set again keeps its values and the selection.
    float* attack = console->getBehaviourModifierSet("attack");
    console->createBehaviourModifiers("attack");
    EXPECT_EQ(console->getActiveBehaviourModifiers(), "defend");
    // The address has to stay the same, because settings and bot orders hold this very array and
    // not a copy.
    EXPECT_EQ(console->getBehaviourModifierSet("attack"), attack);
    EXPECT_EQ(attack[0], 0.5f);
    // Selecting an unknown name keeps the current selection, so a mistyped name leaves later
    // writes going to the old set.
    console->setActiveBehaviourModifiers("missing");
    EXPECT_EQ(console->getActiveBehaviourModifiers(), "defend");
    console->setActiveBehaviourModifiers("attack");
    // The value 2 was written before "defend" was made and selected, so each set keeps its own
    // values while another one is active.
    EXPECT_EQ(console->getBehaviourModifier("C"), 2.0f);

    // The reset drops the sets, so the attack pointer taken above must not be read after this.
    console->reset();
    EXPECT_EQ(console->listBehaviourModifiers(), "");
    EXPECT_EQ(console->getActiveBehaviourModifiers(), "");
    EXPECT_EQ(console->getBehaviourModifierSet("attack"), nullptr);
}

TEST_F(AIConsoleTest, ASetMadeForFewerSlotsHasNoValueForTheLaterOnes)
{
    configure(2);
    console->createBehaviourModifiers("short");
    console->setBehaviourModifier("B", 1.5f);
    // The count grows to three, but "short" keeps its two values. Writing C, which is index 2, is
    // dropped instead of landing past the end of the array, and reading it gives 0.
    configure(3);
    console->setBehaviourModifier("C", 4.0f);
    EXPECT_EQ(console->getBehaviourModifier("C"), 0.0f);
    EXPECT_EQ(console->listBehaviourModifiers(), "A = 0.000000\nB = 1.500000\nC = 0.000000\n");
}

TEST_F(AIConsoleTest, SetsAndProfilesGoToTheSettingsForSidesOneAndTwo)
{
    configure(3);
    console->createBehaviourModifiers("standard");
    float* standard = console->getBehaviourModifierSet("standard");
    BotMoralAdmin* admin = console->getMoralAdminFromName("default");
    // Only sides 1 and 2 have a standard. These values lie just outside that range on both ends
    // and are ignored.
    for (int side : {0, 3, -1}) {
        console->setStandardPersonality("standard", side);
        console->setStandardMoralAdmin("default", side);
    }
    EXPECT_EQ(settings.getStandardPersonality(1), nullptr);
    console->setStandardPersonality("standard", 1);
    console->setStandardPersonality("missing", 2);
    console->setStandardMoralAdmin("default", 2);
    console->setStandardMoralAdmin("Default", 1);
    // The settings hold the set's own array. The two commands with unknown names left side 2
    // without a personality and side 1 without a morale profile.
    EXPECT_EQ(settings.getStandardPersonality(1), standard);
    EXPECT_EQ(settings.getStandardPersonality(2), nullptr);
    EXPECT_EQ(settings.getStandardMoralAdmin(2), admin);
    EXPECT_EQ(settings.getStandardMoralAdmin(1), nullptr);
}

// Bots.

TEST_F(AIConsoleTest, AddBotChecksItsArgumentsInOrder)
{
    // Nothing is added without an AI main object or behaviours.
    addPlayer("Ann", 7);
    EXPECT_EQ(console->addBot("Ann", 1, "default", "set", "NoEquipment"), -1);
    startAI();
    // The AI main object exists now, but there are still no behaviours, so neither the morale
    // profile nor the modifier set can be found.
    EXPECT_EQ(console->addBot("Ann", 1, "default", "set", "NoEquipment"), -1);
    configure(3);
    console->createBehaviourModifiers("set");
    struct Case {
        const char* player;
        int side;
        const char* admin;
        const char* set;
        const char* equipment;
    };
    // Each case spoils a single argument of an otherwise good call: the side, the player name, or
    // the exact case of the equipment, profile or set name. One -1 therefore points to one check.
    for (const Case& c : {Case{"Ann", 3, "default", "set", "NoEquipment"},
                          Case{"Ann", -1, "default", "set", "NoEquipment"},
                          Case{"Bob", 1, "default", "set", "NoEquipment"},
                          Case{"Ann", 1, "default", "set", "noequipment"},
                          Case{"Ann", 1, "Default", "set", "NoEquipment"},
                          Case{"Ann", 1, "default", "Set", "NoEquipment"}})
        EXPECT_EQ(console->addBot(c.player, c.side, c.admin, c.set, c.equipment), -1)
            << c.player << " " << c.side << " " << c.admin << " " << c.set << " " << c.equipment;
    // The refusals happen before the bot manager is asked, so it has recorded nothing.
    EXPECT_TRUE(bots->added.empty());

    // Side 0 is accepted here, unlike for the standard personality. The sides that pass are 0 to
    // 2, and the answer is the new bot's id, counted from 0.
    EXPECT_EQ(console->addBot("Ann", 0, "default", "set", "NoEquipment"), 0);
    EXPECT_EQ(console->addBot("Ann", 2, "default", "set", "NoEquipment"), 1);
    EXPECT_EQ(console->addUnspawnedBot("Ann", 1, "default", "set"), 2);
    EXPECT_EQ(console->addUnspawnedBot("Ann", 4, "default", "set"), -1);
    ASSERT_EQ(bots->added.size(), 3u);
    const BotManagerDouble::Added& first = bots->added[0];
    EXPECT_EQ(first.player, named.gamePlayers[0].get());
    EXPECT_EQ(first.side, 0);
    EXPECT_EQ(first.morale, console->getMoralAdminFromName("default"));
    EXPECT_EQ(first.weights, console->getBehaviourModifierSet("set"));
    // "NoEquipment" is a name of its own that turns into a null pointer, whereas an unknown
    // equipment name refuses the bot.
    EXPECT_EQ(first.equipment, nullptr);
    EXPECT_TRUE(first.spawned);
    EXPECT_FALSE(bots->added[2].spawned);
    // Every bot shares the one default profile.
    EXPECT_EQ(bots->added[1].morale, first.morale);
}

TEST_F(AIConsoleTest, KillsGoThroughTheGameAndAnswerWhatHappened)
{
    EXPECT_EQ(console->killBotName("Ann"), "No active BotManager found.");
    EXPECT_EQ(console->killBotId(0), "No active BotManager found.");
    startAI();
    addBot("Ann", 40);
    addBot("Bob", 41);
    // Player ids and bot ids differ: Ann is player 40 and bot 0, Bob is player 41 and bot 1. Only
    // Ann's player can be killed.
    game.killable = {40};
    EXPECT_EQ(console->killBotName("Ann"), "Bot Ann id: 0 has been killed.");
    EXPECT_EQ(console->killBotName("ann"), "Failed to find bot with name: ann. Check caps.");
    EXPECT_EQ(console->killBotName("Bob"), "Failed to kill bot Bob id: 1.");
    EXPECT_EQ(console->killBotId(1), "Failed to kill bot Bob id: 1.");
    EXPECT_EQ(console->killBotId(0), "Bot Ann id: 0 has been killed.");
    EXPECT_EQ(console->killBotId(7), "Failed to find bot with id: 7.");
    // The replies speak of bot ids while the game is asked by player id. The lookups of "ann" and
    // of bot 7 found no bot and so never got as far as the game.
    EXPECT_EQ(game.killed, (std::vector<int>{40, 41, 41, 40}));
    game.killed.clear();
    console->killAllBots();
    // One failed kill doesn't end the round, and Bob is attempted although his kill can't succeed.
    EXPECT_EQ(game.killed, (std::vector<int>{40, 41}));
}

TEST_F(AIConsoleTest, PatrolsTakeUpToThreePointsAndTheCountPlusOne)
{
    startAI();
    BotDouble& bot = addBot("Ann", 40);
    const Vec3 p1(1, 0, 1), p2(2, 0, 2), p3(3, 0, 3);
    // Nothing before the behaviours are set.
    console->botSetWaypoints_Patrol(0, 8.0f, 2, p1, p2, p3);
    EXPECT_EQ(bot.waypoints, nullptr);
    configure(3);
    struct Case {
        int count;
        std::size_t points;
    };
    // The number of points is the count held between 0 and 3. The tag is not limited in that way:
    // a count of 5 gives 3 points and tag 6.
    for (const Case& c : {Case{5, 3}, Case{2, 2}, Case{0, 0}, Case{-3, 0}}) {
        console->botSetWaypoints_Patrol(0, 8.0f, c.count, p1, p2, p3);
        auto* patrol = dynamic_cast<WPPatrol*>(bot.waypoints.get());
        ASSERT_NE(patrol, nullptr);
        std::list<Vec3> points;
        patrol->getCoords(points);
        EXPECT_EQ(points.size(), c.points) << c.count;
        if (!points.empty()) {
            EXPECT_EQ(points.front().x, 1.0f);
        }
        // For -3 the sum is -2, which as an unsigned number wraps to 4294967294 where unsigned has
        // 32 bits. The cast makes the expectation wrap in the same way as the stored tag.
        EXPECT_EQ(patrol->getTag(), static_cast<unsigned>(c.count + 1)) << c.count;

        console->botSetWaypoints_Patrol3d(0, 8.0f, c.count, p1, p2, p3);
        auto* air = dynamic_cast<WPAltitudePatrol*>(bot.waypoints.get());
        ASSERT_NE(air, nullptr);
        // The list still holds the points of the ground patrol, so the size check also shows that
        // getCoords replaces the contents. Appending would give 6 points in the first case.
        air->getCoords(points);
        EXPECT_EQ(points.size(), c.points) << c.count;
        EXPECT_EQ(air->getHeightTolerance(), 10.0f);
        // The flying patrol carries the count plus one as its value, which stays signed and is -2
        // for a count of -3. Its tag is a constant 100.
        EXPECT_EQ(air->getValue(), static_cast<float>(c.count + 1)) << c.count;
        EXPECT_EQ(air->getTag(), 100u);
    }
    // An unknown bot gets nothing.
    console->botSetWaypoints_Patrol(9, 8.0f, 1, p1, p2, p3);
}

TEST_F(AIConsoleTest, MovesFlyForAircraftAndWalkOtherwise)
{
    knowledgetest::PoolScope pool;
    InformationReal air(nullptr, 1u << ITAir, 0.0f, 0.0f, 0.0f);
    InformationReal ground(nullptr, 1u << ITGround, 0.0f, 0.0f, 0.0f);
    startAI();
    configure(3);
    BotDouble& flyer = addBot("Fly", 40);
    BotDouble& walker = addBot("Walk", 41);
    flyer.equipment = pool.pool().allocateHandle(&air);
    walker.equipment = pool.pool().allocateHandle(&ground);

    const Vec3 goal(5, 6, 7);
    // Bot 1 is equipped with the ground vehicle, and a fly order to it is dropped instead of being
    // turned into a walk.
    console->botFlyTo(1, 10.0f, 20.0f, 30.0f, goal);
    EXPECT_EQ(walker.waypoints, nullptr);
    console->botFlyTo(0, 10.0f, 20.0f, 30.0f, goal);
    auto* flight = dynamic_cast<WPAltitudeMoveTo*>(flyer.waypoints.get());
    ASSERT_NE(flight, nullptr);
    // The second distance becomes the height tolerance and the third the value.
    EXPECT_EQ(flight->getHeightTolerance(), 20.0f);
    EXPECT_EQ(flight->getValue(), 30.0f);

    console->botMoveTo(10.0f, goal, 0);
    // Each order replaces the bot's waypoint list, so the pointer from the previous order is stale
    // and has to be fetched again.
    flight = dynamic_cast<WPAltitudeMoveTo*>(flyer.waypoints.get());
    ASSERT_NE(flight, nullptr);
    // The move order has only one distance, and for an aircraft it serves as the height tolerance
    // as well.
    EXPECT_EQ(flight->getHeightTolerance(), 10.0f);
    console->botMoveTo(10.0f, goal, 1);
    auto* walk = dynamic_cast<WPMoveTo*>(walker.waypoints.get());
    ASSERT_NE(walk, nullptr);
    Vec3 point;
    ASSERT_TRUE(walk->getGoalPoint(point));
    EXPECT_EQ(point.z, 7.0f);
    // A stale handle is no aircraft.
    pool.pool().freeHandle(flyer.equipment);
    // The aircraft can't be looked up through the freed handle any more, so the same order that
    // flew before now gives a walking waypoint.
    console->botMoveTo(10.0f, goal, 0);
    EXPECT_NE(dynamic_cast<WPMoveTo*>(flyer.waypoints.get()), nullptr);
}

TEST_F(AIConsoleTest, ComeOverHereSendsTheBotAboveTheLocalCamera)
{
    EXPECT_FALSE(console->botComeOverHere("Ann", 10.0f, 5.0f));
    startAI();
    BotDouble& bot = addBot("Ann", 40);
    // No local player, as on this server.
    EXPECT_FALSE(console->botComeOverHere("Ann", 10.0f, 5.0f));

    PlayerInVehicle& local = addPlayer("Me", 1);
    CameraDouble camera;
    local.setCamera(&camera);
    players.setLocalHumanPlayer(&local);
    // The local player has a camera now, but the camera has no object yet and so no position to
    // send the bot to.
    EXPECT_FALSE(console->botComeOverHere("Ann", 10.0f, 5.0f));
    world::SimpleObject* object = new world::SimpleObject(objectTemplate());
    object->setAbsolutePosition(Vec3(1, 2, 3));
    camera.object = object;
    EXPECT_FALSE(console->botComeOverHere("Nobody", 10.0f, 5.0f));
    EXPECT_TRUE(console->botComeOverHere("Ann", 10.0f, 5.0f));
    auto* walk = dynamic_cast<WPMoveTo*>(bot.waypoints.get());
    ASSERT_NE(walk, nullptr);
    Vec3 point;
    ASSERT_TRUE(walk->getGoalPoint(point));
    EXPECT_EQ(point.x, 1.0f);
    // The first distance is added to the camera's height: 2 + 10 = 12. The second, 5, becomes the
    // waypoint radius.
    EXPECT_EQ(point.y, 12.0f);
    EXPECT_EQ(point.z, 3.0f);
    EXPECT_EQ(walk->getWayPointRadius(), 5.0f);
    // The player belongs to the fixture and outlives the camera, which is a local of this test, so
    // the pointer has to be taken away before the test returns.
    local.setCamera(nullptr);
    object->release();
}

TEST_F(AIConsoleTest, OrdersCarryTheSetsOwnArray)
{
    startAI();
    BotDouble& bot = addBot("Ann", 40);
    configure(3);
    console->createBehaviourModifiers("push");
    // Each of these three orders has one wrong part: the behaviour, the set, or the bot id.
    console->botGiveOrder(0, "Z", "push");
    console->botGiveOrder(0, "B", "pull");
    console->botGiveOrder(4, "B", "push");
    EXPECT_TRUE(bot.orders.empty());
    console->botGiveOrder(0, "B", "push");
    ASSERT_EQ(bot.orders.size(), 1u);
    // The order holds the address of the set's array. The set must therefore live as long as the
    // order does, and changes to it take effect without a new order.
    EXPECT_EQ(bot.orders[0].modifiers, console->getBehaviourModifierSet("push"));
    EXPECT_EQ(bot.orders[0].behaviourId, 1);
    // A later change of the set is what the bot sees.
    console->setBehaviourModifier("B", 3.0f);
    EXPECT_EQ(bot.orders[0].modifiers[1], 3.0f);

    console->updateBot(0);
    // There is no bot 3, so this call is ignored and the count below stays at one.
    console->updateBot(3);
    EXPECT_EQ(bot.updates, 1);
}

// Path-finding set-up.

TEST_F(AIConsoleTest, VehicleQueriesNameUnusedAndInvalidVehicles)
{
    EXPECT_EQ(console->getVehicleName(0), "") << "nothing to name without path finding";
    EXPECT_EQ(console->getVehicleLocalMapName(0), "");
    paths = std::make_unique<ConsolePaths>();
    paths->vehicles = {{"Tank", "tankLocal", "tankStrategic", true, 0, 3}, {"Boat", "", "", false, 0, 3}};
    EXPECT_EQ(console->getNVehicles(), 2u);
    EXPECT_EQ(console->getVehicleName(0), "Tank");
    EXPECT_EQ(console->getVehicleName(1), "Boat (Not used)");
    EXPECT_EQ(console->getVehicleName(2), "Invalid vehicle id");
    // As an unsigned number -1 becomes the largest id there is, so a single upper bound check
    // turns it away too.
    EXPECT_EQ(console->getVehicleName(static_cast<unsigned>(-1)), "Invalid vehicle id");
    EXPECT_EQ(console->getVehicleLocalMapName(0), "tankLocal");
    EXPECT_EQ(console->getVehicleStrategicMapName(0), "tankStrategic");
    // An unused vehicle and an invalid id get different answers. The name query still gives an
    // unused vehicle's name with a suffix, while the map queries give only the notice.
    EXPECT_EQ(console->getVehicleLocalMapName(1), "Vehicle is not used");
    EXPECT_EQ(console->getVehicleStrategicMapName(2), "Invalid vehicle id");
}

TEST_F(AIConsoleTest, SetUpCommandsAreForwardedOnlyWithinTheirRanges)
{
    paths = std::make_unique<ConsolePaths>();
    paths->vehicles = {{"Tank", "", "", true, 1, 3}, {"Boat", "", "", false, 0, 3}};
    // With one map, index 0 is the only valid one, which is why the calls for map 1 below leave no
    // record.
    paths->maps = 1;
    // Search maps need the AI main object.
    console->addSearchMap("m", true, 1, 2, 3, 4, 5, false, true, Vec3(6, 7, 8));
    EXPECT_TRUE(paths->calls.empty());
    EXPECT_TRUE(console->addSearchType("free", 0xffffffffu, 2));
    EXPECT_FALSE(console->addSearchType("far", 1, 2));
    console->setMapSpawnPoints(1, {});
    console->setMapSpawnPoints(0, {mox2::Vec2(1, 2)});
    // Tank's last two fields are 1 and 3. Levels 4 and 0 are refused, and level 3, the upper end,
    // goes through.
    console->setSmoothingLevel(0, 4);
    console->setSmoothingLevel(0, 0);
    console->setSmoothingLevel(0, 3);
    console->setSmoothing(1, 2);
    console->setSmoothing(0, 2);
    EXPECT_EQ(console->getSmoothing(1), 0u);
    EXPECT_EQ(console->getSmoothing(0), 7u);
    console->setLocalLevelCost(2, {1});
    console->createSearchMaps(1);
    console->createSearchMaps(0);
    console->createAllMaps();
    // Comparing the whole list proves three things at once: which calls got through, in what
    // order, and that the refused ones left no trace.
    EXPECT_EQ(paths->calls, (std::vector<std::string>{"addSearchType free 4294967295 2", "setMapSpawnPoints 0 1",
                                                      "setSmoothingLevel 0 3", "setSmoothing 0 2",
                                                      "createSearchMaps 0", "createAllMaps"}));

    startAI();
    // Plain assignment would build the new double before destroying the old one, so two would
    // exist for a moment. Resetting first avoids that.
    paths.reset();
    paths = std::make_unique<ConsolePaths>();
    console->addSearchMap("m", true, 1, 2, 3, 4, 5, false, true, Vec3(6, 7, 8));
    // Flags are recorded as 1 and 0. The last two numbers, after the position 6 7 8, are not
    // arguments of the call above but are added on the way.
    EXPECT_EQ(paths->calls, (std::vector<std::string>{"addSearchMap m 1 1 2 3 4 5 0 1 6 7 8 0 2"}));
}

// Report, level of detail, strategic AI and camera.

TEST_F(AIConsoleTest, TheSettingsReportListsEveryVehicleAndBehaviour)
{
    settings.setWorldMapSize(1024.0f, 2048.5f);
    // Counts that were not set read as -1, and the report then has no vehicle blocks at all.
    EXPECT_EQ(console->showAISettings(), "Number of vehicle types: -1\nMaximum number of bots: -1\n"
                                         "Number of behaviours: -1\nWorld size (x,z): (1024, 2048.5)\n");
    settings.setNVehiclesTypes(1);
    settings.setVehicle(0, "Tank");
    settings.setMaxNBots(8);
    settings.setNBehaviours(2);
    names.setBehaviourName(0, "Idle");
    names.setBehaviourName(1, "Attack");
    // The generator is registered for vehicle 0 and behaviour 1, so of the two behaviours only
    // Attack reports one.
    settings.addGenerator(0, 1, new GeneratorDouble());
    EXPECT_EQ(console->showAISettings(), "Number of vehicle types: 1\nMaximum number of bots: 8\n"
                                         "Number of behaviours: 2\nWorld size (x,z): (1024, 2048.5)\n"
                                         "Vehicle 'Tank'\n{\n  Idle, HasGenerator=FALSE\n  Attack, HasGenerator=TRUE\n");
}

TEST_F(AIConsoleTest, TheLevelOfDetailManagerIsMadeOnce)
{
    EXPECT_EQ(console->createLODManager(40.0f, 2.0f), "LODManager created.");
    AILODManager* made = AILODManager::m_instance;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(console->createLODManager(90.0f, 3.0f), "LODManager already created.");
    EXPECT_EQ(AILODManager::m_instance, made);
    // The second call's 90 was ignored. The distance is still the 40 the manager was made with.
    EXPECT_EQ(made->getBasicLODDistance(), 40.0f);
}

TEST_F(AIConsoleTest, TheThresholdAnswersMinusOneWithoutAStrategicAI)
{
    EXPECT_EQ(console->getFastThreshold(), -1.0f);
    startAI();
    // An AI main object alone is not enough. Strategic AIs exist only after createSAI, so the
    // answer is still -1.
    EXPECT_EQ(console->getFastThreshold(), -1.0f);
    // Nothing is there to receive these two commands. The test passes as long as they return
    // without touching a missing strategic AI.
    console->setFastThreshold(3.0f);
    console->addSAIStrategy(1, "rush");
}

TEST_F(AIConsoleTest, TheFastThresholdGoesToBothSidesMaps)
{
    startAI();
    // The number of sides is set before createSAI runs, and both sides are then expected to have a
    // strategic AI.
    settings.setNSides(2);
    dynamic_cast<AIMain*>(IAIMain::instance)->createSAI();
    ISAI* side1 = IAIMain::instance->getSAI(1);
    ISAI* side2 = IAIMain::instance->getSAI(2);
    ASSERT_NE(dynamic_cast<SAI*>(side1), nullptr) << "the strategic AIs of the library";
    ASSERT_NE(dynamic_cast<SAI*>(side2), nullptr);
    // The largest float means that a strategic AI exists but no threshold has been set, whereas -1
    // means there is no strategic AI to ask.
    EXPECT_EQ(console->getFastThreshold(), std::numeric_limits<float>::max()) << "nothing is fast until set";
    console->setFastThreshold(12.5f);
    EXPECT_EQ(side1->getStrategicMap()->getFastThreshold(), 12.5f);
    EXPECT_EQ(side2->getStrategicMap()->getFastThreshold(), 12.5f);
    EXPECT_EQ(console->getFastThreshold(), 12.5f);
}

TEST_F(AIConsoleTest, AddsTheStrategyOfExactlyThatNameToTheSide)
{
    StrategyManager& strategies = *StrategyManager::getInstance();
    strategies.createStrategy("Rush");
    console->addSAIStrategy(1, "Rush"); // no AI main yet
    startAI();
    settings.setNSides(2);
    // The factory is swapped only for the createSAI call and cleared right afterwards, so later
    // tests get the library's own strategic AIs.
    AIMain::setSAIFactory(&SAIDouble::create);
    dynamic_cast<AIMain*>(IAIMain::instance)->createSAI();
    AIMain::setSAIFactory(nullptr);
    auto* side1 = dynamic_cast<SAIDouble*>(IAIMain::instance->getSAI(1));
    auto* side2 = dynamic_cast<SAIDouble*>(IAIMain::instance->getSAI(2));
    ASSERT_TRUE(side1 && side2);
    console->addSAIStrategy(1, "rush");
    console->addSAIStrategy(1, "Walk");
    // Side 3 doesn't exist, so a correct strategy name doesn't help. The two calls before it fail
    // on the name.
    console->addSAIStrategy(3, "Rush");
    EXPECT_TRUE(side1->strategies.empty());
    console->addSAIStrategy(1, "Rush");
    // A single pointer in the list also shows that the command given before the AI main object
    // existed was not kept for later.
    EXPECT_EQ(side1->strategies, std::vector<Strategy*>{strategies.getStrategy("Rush")});
    EXPECT_TRUE(side2->strategies.empty());
    // The strategy manager is shared by the whole program and outlives the fixture, so "Rush" has
    // to be removed here or later tests would find it.
    strategies.reset();
}

TEST_F(AIConsoleTest, TheRenderCameraIsTheFirstPlayers)
{
    EXPECT_EQ(console->getRendCameraPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(console->getRendCameraRotation(), Vec3(0, 0, 0));
    PlayerInVehicle& first = addPlayer("First", 1);
    addPlayer("Second", 2);
    // The first player has no camera yet, and a player without one gives the zero position just as
    // having no players does.
    EXPECT_EQ(console->getRendCameraPosition(), Vec3(0, 0, 0));
    CameraDouble camera;
    first.setCamera(&camera);
    world::SimpleObject* object = new world::SimpleObject(objectTemplate());
    camera.object = object;
    mox2::Mat4 turned;
    mox2::setRotateAboutLine(turned, 90.0f, Vec3(0, 1, 0));
    turned.setPosition(Vec3(4, 5, 6));
    object->setAbsoluteTransformation(turned);
    EXPECT_EQ(console->getRendCameraPosition(), Vec3(4, 5, 6));
    const Vec3 rotation = console->getRendCameraRotation();
    EXPECT_EQ(rotation, mox2::getRotation(turned));
    // The angles are in degrees. Summing their sizes checks for a quarter turn without depending
    // on which component holds it or on its sign.
    EXPECT_NEAR(std::abs(rotation.x) + std::abs(rotation.y) + std::abs(rotation.z), 90.0f, 1e-3f);
    // The camera is a local of this test while the player lives on in the fixture, so the link is
    // cut before the camera goes away.
    first.setCamera(nullptr);
    object->release();
}

// Cheat codes.

class AIConsoleCheatTest : public AIConsoleTest {
protected:
    // The scores member already exists when this body runs. The base destructor clears the global
    // again.
    AIConsoleCheatTest() { world::scoreManager = &scores; }
    // The local player of team 1 with these tickets; the reply and the team
    // kills charged to the player.
    std::pair<std::string, int> type(const std::string& text, int tickets)
    {
        scores.getTeamScore(1)->setTickets(tickets);
        // Team kills add up over a test, so the difference is taken around a single code. The
        // local pointer must be set before this is called.
        const int before = local->getRoundScores().m_teamKills;
        std::string reply = console->code(text);
        return {reply, local->getRoundScores().m_teamKills - before};
    }
    int tickets() { return scores.getTeamScore(1)->m_tickets; }

    world::ScoreManager scores;
    PlayerInVehicle* local = nullptr;
};

TEST_F(AIConsoleCheatTest, WithoutALocalPlayerEveryCodeIsRefused)
{
    // This player is known to the manager but not marked as the local one, so having players is
    // not enough for a code to be accepted.
    addPlayer("Bot", 3);
    for (const char* text : {"SoLongPal", "ZOWIE", "anything"}) {
        scores.getTeamScore(1)->setTickets(10);
        EXPECT_EQ(console->code(text), "Error, could not find local player.");
        EXPECT_EQ(tickets(), 10);
    }
    EXPECT_FALSE(game.server.god);
}

TEST_F(AIConsoleCheatTest, CodesCostTicketsAndEachLostTicketIsATeamKill)
{
    local = &addPlayer("Me", 1);
    players.setLocalHumanPlayer(local);
    // The manager is made before the codes are typed, because the test reads it through the global
    // pointer and expects a code to change it.
    console->createLODManager(40.0f, 2.0f);
    const bool lod = AILODManager::m_instance->lodEnable();
    struct Case {
        const char* text;
        int before, after;
        const char* reply;
    };
    // The cases below keep only pointers into this string, so it has to live as long as the loop.
    const std::string wrath = "Trying to cheat? \nShame on you! \n Feel my Wrath.";
    // Letter case is ignored, but a trailing space makes a code unknown. The bot code costs 3
    // tickets and stops at zero, so starting from 1 it takes 1 and charges one team kill. An
    // unknown code takes 10 tickets down to 1 and leaves 1 and 0 as they are.
    for (const Case& c : {Case{"DroidsMayTrickAlsoAtDusk", 10, 7, "The bots are CHEATING now, be aware."},
                          Case{"droidsmaytrickalsoatdusk", 1, 0, "The bots are CHEATING now, be aware."},
                          Case{"ProvokeTheMachineryAtMidnite", 10, 7, "There goes the FRAME RATE."},
                          Case{"ZOWIE", 10, 10, "QWERTY!"},
                          Case{"ZOWIE ", 10, 1, wrath.c_str()},
                          Case{"nonsense", 1, 1, wrath.c_str()},
                          Case{"nonsense", 0, 0, wrath.c_str()}}) {
        auto [reply, teamKills] = type(c.text, c.before);
        EXPECT_EQ(reply, c.reply) << c.text;
        EXPECT_EQ(tickets(), c.after) << c.text;
        // The charge follows the tickets really lost and not the price of the code: 10 to 7 gives
        // 3 team kills, 1 to 0 gives 1.
        EXPECT_EQ(teamKills, c.before - c.after) << c.text;
    }
    EXPECT_EQ(AILODManager::m_instance->getBasicLODDistance(), 0.5f);
    // The switch was flipped once during the loop, so it must differ from the state saved before
    // it.
    EXPECT_NE(AILODManager::m_instance->lodEnable(), lod);
}

TEST_F(AIConsoleCheatTest, SwitchesFlipAndReplyWithTheirNewState)
{
    local = &addPlayer("Me", 1);
    players.setLocalHumanPlayer(local);
    // God mode costs neither tickets nor team kills, and the reply ends with the new state as 1 or
    // 0.
    EXPECT_EQ(type("solongpal", 10), (std::pair<std::string, int>{"This is QZTarvish!!, but still...Turning GOD MODE 1", 0}));
    EXPECT_TRUE(game.server.god);
    EXPECT_EQ(type("SoLongPal", 10).first, "This is QZTarvish!!, but still...Turning GOD MODE 0");
    EXPECT_EQ(tickets(), 10);

    auto [on, onKills] = type("MarchingFeelsFarTooDullOnFootNow", 10);
    EXPECT_EQ(on, "SPAWNING AT CAMERA position is enabled. Let's have a nice gathering - right HERE!");
    EXPECT_EQ(tickets(), 8);
    EXPECT_EQ(onKills, 2);
    EXPECT_TRUE(game.getSpawnAtCameraPosition());
    // The helper sets the tickets back to 10 before typing, so switching off costs 2 again and
    // leaves 8, not 6.
    auto [off, offKills] = type("MarchingFeelsFarTooDullOnFootNow", 10);
    EXPECT_EQ(off, "SPAWNING AT CAMERA position is disabled.");
    EXPECT_EQ(tickets(), 8);
    EXPECT_EQ(offKills, 2);
}

} // namespace
} // namespace aitest
