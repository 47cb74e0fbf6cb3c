// The game commands for the network's timing and test aids, the level's
// flags, the driver's display switches and the level load's object
// scripts; and those for the server game's debugging switches, victory
// grading, name tags and explosions on soldiers. Each is called as the
// console calls it, with full access, on the server game.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "LevelMount.h"
#include "GameDoubles.h"
#include "GameServerWorldDoubles.h"
#include "ScriptedNetServer.h"
#include "core/console/ConsoleClass.h"
#include "core/console/ConsoleObjects.h"
#include "core/tests/FakeConsoleCaller.h"
#include "core/tests/TempDir.h"
#include "engine/GeomPatchTerrain/UnderGrowthManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/module/WorldIds.h"
#include "game/QZMainNewRend/server/GameServerRounds.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/ai/AIBot/BotSenses.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/tests/ArchiveWriter.h"
#include "net/connection/ClientConnection.h"
#include "net/connection/GhostManager.h"
#include "net/replication/NetworkManager.h"
#include "net/transport/NetServer.h"
#include "net/transport/UDPSocket.h"

using namespace vorn;

namespace {

// Calls without arguments read a value and calls with arguments change it; a change that is taken
// answers an empty string in most commands here. Refusals come back as text too, so the tests tell
// a command without an owner from one with too few arguments by the exact answer.
std::string call(const std::string& function, std::vector<std::string> args = {})
{
    const mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
    return console.call("game", function, std::move(args));
}

// The current game for the length of a test.
class CurrentGame {
public:
    // The initialiser saves the old pointer before the body overwrites it. Guards may be nested,
    // provided they end in reverse order, which scopes and class members ensure.
    explicit CurrentGame(qz::IGame* game) : m_previous(qz::game) { qz::game = game; }
    ~CurrentGame() { qz::game = m_previous; }

private:
    qz::IGame* m_previous;
};

// A game that answers only the game interface.
class PlainGame : public gametest::TestGame {
public:
    // Null for every other interface is the point of this class: a command that needs the server
    // game does not find one and answers that it is not active. The method is const but the
    // interface pointer is not, hence the const_cast.
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == qz::IID_IGame ? static_cast<qz::IGame*>(const_cast<PlainGame*>(this)) : nullptr;
    }
};

} // namespace

TEST(NetworkDebugCommands, ProcessWideSettingsAnswerBeforeAnyGame)
{
    drivertest::startEngineOnce();
    // With no current game, commands whose value lives in a static member still answer, and those
    // that need a game object refuse.
    CurrentGame none(nullptr);
    // These reads expect the start values, so they hold only if no earlier test leaves the statics
    // changed. That is why the end of the test puts all three back.
    EXPECT_EQ(call("numDeltasPerBaseLine"), "5");
    EXPECT_EQ(call("useAutoPingAdjust"), "1");
    EXPECT_EQ(call("enableConFileCache"), "1");
    for (const char* command : {"debugDamage", "drawDebug", "assultTeam", "isAiLevel", "botSpawnFreq",
                                "spawnAtCameraPosition", "connectionType", "packetDropRatio", "disconnect"})
        EXPECT_EQ(call(command), "Method is not active!") << command;

    // 0 is stored as given, with no lower limit applied.
    EXPECT_EQ(call("numDeltasPerBaseLine", {"0"}), "");
    EXPECT_EQ(qz::GhostManager::m_numDeltasPerBaseLine, 0u);
    // The set and get forms of the name reach the same value as the bare name.
    EXPECT_EQ(call("setNumDeltasPerBaseLine", {"12"}), "");
    EXPECT_EQ(call("getNumDeltasPerBaseLine"), "12");
    EXPECT_EQ(call("useAutoPingAdjust", {"0"}), "");
    EXPECT_FALSE(qz::ClientConnection::m_useAutoPingAdjust);
    EXPECT_EQ(call("enableConFileCache", {"0"}), "");
    EXPECT_FALSE(qz::Game::m_enableConFileCache);
    // These statics last as long as the process, so later tests would otherwise run with 12 deltas
    // and with both switches off.
    qz::GhostManager::m_numDeltasPerBaseLine = 5;
    qz::ClientConnection::m_useAutoPingAdjust = true;
    qz::Game::m_enableConFileCache = true;
}

TEST(NetworkDebugCommands, PredictionDelaysAndDisplaySwitchesFollowTheirOwners)
{
    drivertest::startEngineOnce();
    mox2::io::NetworkManager* const previousNetwork = mox2::io::networkManager;
    // The pointer is taken away first to show the refusal. The command looks it up on each call,
    // so the same name answers once a manager is in place.
    mox2::io::networkManager = nullptr;
    EXPECT_EQ(call("interpolationTime"), "Method is not active!");
    {
        // The manager lives in this block alone. The global pointer names it until the saved one
        // is put back right after the block, so no command may be called in between.
        mox2::io::NetworkManager fresh;
        mox2::io::networkManager = &fresh;
        EXPECT_EQ(call("interpolationTime"), "100");
        EXPECT_EQ(call("extrapolationTime"), "1200");
        EXPECT_EQ(call("interpolationTime", {"250"}), "");
        // 4000000000 is above 2147483647, so the value has to be read, stored and printed as
        // unsigned; a signed 32-bit step would turn it negative.
        EXPECT_EQ(call("extrapolationTime", {"4000000000"}), "");
        EXPECT_EQ(fresh.m_interpolationTime, 250u);
        EXPECT_EQ(call("extrapolationTime"), "4000000000");
    }
    mox2::io::networkManager = previousNetwork;

    qz::Setup* const previousDriver = qz::setup;
    qz::setup = nullptr;
    EXPECT_EQ(call("showNetworkInfo"), "Method is not active!");
    {
        // Nothing here assigns qz::setup, yet the commands answer from now on: constructing a
        // driver makes it the current one.
        qz::Setup driver;
        EXPECT_EQ(call("showAIStats"), "0");
        EXPECT_EQ(call("showAILOD"), "0");
        EXPECT_EQ(call("showNetworkInfo"), "1");
        EXPECT_EQ(call("showAIStats", {"1"}), "");
        EXPECT_EQ(call("showAILOD", {"1"}), "");
        EXPECT_EQ(call("showNetworkInfo", {"0"}), "");
        EXPECT_TRUE(driver.m_showAIStats);
        EXPECT_TRUE(driver.m_showAILOD);
        EXPECT_FALSE(driver.m_showNetworkInfo);
    }
    qz::setup = previousDriver;
}

TEST(NetworkDebugCommands, LevelFlagsAreKeptByTheGameAndClearedByTheServerGamesInit)
{
    drivertest::startEngineOnce();
    gametest::TestGameServer server;
    CurrentGame current(&server);
    // A new game starts with both level flags and the camera switch off, and with a bot spawn
    // frequency of 2.
    EXPECT_EQ(call("isAiLevel"), "0");
    EXPECT_EQ(call("isNightLevel"), "0");
    EXPECT_EQ(call("botSpawnFreq"), "2");
    EXPECT_EQ(call("spawnAtCameraPosition"), "0");

    EXPECT_EQ(call("isAiLevel", {"1"}), "");
    EXPECT_EQ(call("isNightLevel", {"1"}), "");
    // 0.25 is exact in binary, so the stored float can be compared for equality and prints back as
    // the same text.
    EXPECT_EQ(call("botSpawnFreq", {"0.25"}), "");
    EXPECT_EQ(call("spawnAtCameraPosition", {"1"}), "");
    EXPECT_TRUE(server.getIsAiLevel());
    EXPECT_TRUE(server.getIsNightLevel());
    EXPECT_EQ(server.m_botSpawnFreq, 0.25f);
    EXPECT_TRUE(server.getSpawnAtCameraPosition());
    EXPECT_EQ(call("botSpawnFreq"), "0.25");

    // The whole list is replaced each time, and the answer is always 1.
    EXPECT_EQ(call("hidableUndergrowthMaterials", {"3,7"}), "1");
    // The argument is one string that is split at the commas, and the order is kept: "3,7" gives
    // 3, then 7. The following call with "9" leaves 9 alone in the list, so nothing is appended.
    EXPECT_EQ(server.gethidableUndergrowthMaterials(), (std::list<std::uint32_t>{3, 7}));
    EXPECT_EQ(call("hidableUndergrowthMaterials", {"9"}), "1");
    EXPECT_EQ(server.gethidableUndergrowthMaterials(), (std::list<std::uint32_t>{9}));
    // This command has no reading form, so a call without arguments is an error rather than a
    // query.
    EXPECT_EQ(call("hidableUndergrowthMaterials"), "Too few arguments, the min no of arguments is 1!");

    // The level's flags go with the next level; the frequency and the
    // camera switch stay.
    server.init();
    EXPECT_EQ(call("isAiLevel"), "0");
    EXPECT_EQ(call("isNightLevel"), "0");
    EXPECT_TRUE(server.gethidableUndergrowthMaterials().empty());
    EXPECT_EQ(call("botSpawnFreq"), "0.25");
    EXPECT_EQ(call("spawnAtCameraPosition"), "1");

    // A game that is not a server game keeps the flags too.
    PlainGame plain;
    // This guard ends before the first one, so the server becomes current again for a moment and
    // then the earlier game returns.
    CurrentGame other(&plain);
    EXPECT_EQ(call("isNightLevel", {"1"}), "");
    EXPECT_TRUE(plain.getIsNightLevel());
    // The frequency belongs to the game object: the new game reads its own 2, not the 0.25 set on
    // the server above.
    EXPECT_EQ(call("botSpawnFreq"), "2");
    // The flags need just the game interface, but the drop ratio needs the server game, which
    // PlainGame does not answer for.
    EXPECT_EQ(call("packetDropRatio"), "Method is not active!");
}

// The bots' vision reads the level's hidable materials from the game: the
// ground cover's material 3 hides once the command lists it.
TEST(NetworkDebugCommands, TheHidableMaterialsReachTheBotsVision)
{
    drivertest::startEngineOnce();
    gametest::TestGameServer server;
    CurrentGame current(&server);
    // The cover is a local object behind a global pointer, so the last line has to restore the old
    // pointer before the cover is destroyed.
    mox2::geom::UnderGrowthManager cover;
    mox2::geom::UnderGrowthManager* previousCover = mox2::geom::underGrowthManager;
    mox2::geom::underGrowthManager = &cover;
    // No terrain: the map's scale is 0 and every place reads its first cell.
    cover.materialMapSideSize = 16;
    // The side size is set before init(), and the material map is touched only after it.
    cover.init();
    cover.materialMap->unPack();
    cover.materialMap->setPixel(0, 0, 3);
    // Any place would do, since with a scale of 0 they all read the cell at 0, 0 that was just
    // given material 3.
    const mox2::Vec3 there(40.0f, 0.0f, 25.0f);
    // The ground already has material 3 here, but the game's list is still empty, so nothing
    // hides. Afterwards "2,3" contains the material and "4" does not, with the ground unchanged
    // throughout.
    EXPECT_FALSE(qz::ai::isInHidableUndergrowth(there));
    EXPECT_EQ(call("hidableUndergrowthMaterials", {"2,3"}), "1");
    EXPECT_TRUE(qz::ai::isInHidableUndergrowth(there));
    EXPECT_EQ(call("hidableUndergrowthMaterials", {"4"}), "1");
    EXPECT_FALSE(qz::ai::isInHidableUndergrowth(there));
    mox2::geom::underGrowthManager = previousCover;
}

TEST(NetworkDebugCommands, ConnectionTypeIsAlwaysTheLansAndIgnoresChanges)
{
    drivertest::startEngineOnce();
    gametest::TestGameServer server;
    CurrentGame current(&server);
    EXPECT_EQ(call("connectionType"), "CTLanT1");
    // Two known words and one that names no type are treated alike: the command takes them without
    // an error text and the value stays as it was.
    for (const char* word : {"CTModem28Kbps", "CTConnecting", "fast"}) {
        EXPECT_EQ(call("connectionType", {word}), "") << word;
        EXPECT_EQ(call("connectionType"), "CTLanT1") << word;
    }
    EXPECT_EQ(server.getMaxAllowedConnectionType(), qz::CTLanT1);
}

TEST(NetworkDebugCommands, DebugAndRuleSettingsReachTheServerGame)
{
    drivertest::startEngineOnce();
    gametest::TestGameServer server;
    server.init();
    CurrentGame current(&server);

    // Any number but 0 sets the damage switch; it reads as a number.
    const std::pair<const char*, const char*> damage[] = {{"0.5", "1"}, {"0", "0"}, {"-3", "1"}, {"0.0", "0"}};
    // The number is turned into a switch, so 0.5 and -3 both read back as 1 and the given value
    // itself is lost. The last row leaves the switch off for the check after the loop.
    for (const auto& [given, read] : damage) {
        EXPECT_EQ(call("debugDamage", {given}), "") << given;
        EXPECT_EQ(call("debugDamage"), read) << given;
    }
    EXPECT_FALSE(server.getDebugDamage());

    // Teams 1 and 2 attack; any other number clears; 256 does not read.
    const std::pair<const char*, const char*> teams[] = {
        {"2", "2"}, {"3", "0"}, {"1", "1"}, {"256", "1"}, {"0", "0"}};
    // The order of the rows matters: "256" follows "1", so reading 1 afterwards shows that the
    // refused number left the old team in place. The answer of the changing call is not checked,
    // since that row is not accepted.
    for (const auto& [given, read] : teams) {
        call("assultTeam", {given});
        EXPECT_EQ(call("assultTeam"), read) << given;
    }

    // Both distances are set together or not at all. With one argument the call is refused before
    // anything is stored, so the first distance keeps its start value of 50.
    EXPECT_EQ(call("setMaxNameTagDistance", {"70"}), "Too few arguments, the min no of arguments is 2!");
    EXPECT_EQ(server.getMaxNameTagDistance(), 50.0f);
    EXPECT_EQ(call("setMaxNameTagDistance", {"70", "400"}), "");
    EXPECT_EQ(server.getMaxNameTagDistance(), 70.0f);
    EXPECT_EQ(server.getMaxNameTagDistanceScoop(), 400.0f);

    // The set form takes exactly this one argument here, and leaving it out is an error, not a
    // read.
    EXPECT_EQ(call("setGodMode", {"1"}), "");
    EXPECT_TRUE(server.getGodMode());
    EXPECT_EQ(call("setGodMode"), "Too few arguments, the min no of arguments is 1!");

    // The start values are read first, so the changes below are known to come from the commands.
    EXPECT_EQ(call("expUpForceModifierOnSoldier"), "1.2");
    EXPECT_EQ(call("expRadiusCutOnSoldier"), "1");
    EXPECT_EQ(call("expUpForceModifierOnSoldier", {"2"}), "");
    EXPECT_EQ(call("expRadiusCutOnSoldier", {"0.5"}), "");
    EXPECT_EQ(server.getExpUpForceModifierOnSoldier(), 2.0f);
    EXPECT_EQ(call("expRadiusCutOnSoldier"), "0.5");

    // Stored as given: nothing checks that minor stays below major.
    EXPECT_EQ(call("setMinorVictory", {"0.9"}), "");
    EXPECT_EQ(call("setMajorVictory", {"0.1"}), "");
    EXPECT_EQ(server.getMinorVictory(), 0.9f);
    EXPECT_EQ(server.getMajorVictory(), 0.1f);
}

namespace {

// The round's end as the server game grades it.
class GradingServer : public gametest::TestGameServer {
public:
    using GameServer::decideRoundResult;
    using GameServer::m_maxNrOfPlayers;
    using GameServer::m_numberOfTickets;
};

} // namespace

// Runs the two margin commands through to the server's own grading: the commands set the limits,
// decideRoundResult() compares the teams' tickets and the score manager keeps the resulting
// victory type.
TEST(NetworkDebugCommands, VictoriesAreGradedByTheMarginsTheCommandsSet)
{
    drivertest::startEngineOnce();
    // The score manager is global, so it is created just when no earlier test has done so, and it
    // stays for later ones.
    if (!mox2::world::scoreManager)
        mox2::world::setScoreManager(mox2::world::CID_ScoreManager);
    ASSERT_NE(mox2::world::scoreManager, nullptr);
    GradingServer server;
    server.init();
    server.setGamePlayMode(static_cast<qz::GamePlayMode>(2));
    CurrentGame current(&server);
    EXPECT_EQ(call("setMinorVictory", {"0.4"}), "");
    EXPECT_EQ(call("setMajorVictory", {"0.8"}), "");
    // 16 places and 100 tickets a team: the share is the tickets / 100.
    server.m_maxNrOfPlayers = 16;
    // Both teams start with the same number, so a difference in the share comes from the tickets
    // left and not from the start.
    server.m_numberOfTickets[0] = server.m_numberOfTickets[1] = 100;

    // The share is the winner's lead divided by 100. 30 gives 0.3, below 0.4, so type 1; 50 gives
    // 0.5, so type 2; 80 gives exactly 0.8 and is already type 3. 100 against 70 and 90 against 40
    // show that the lead counts, not the winner's own tickets. 40 against 60 is a negative lead
    // and still type 1.
    const struct {
        int winnerTickets;
        int loserTickets;
        int type;
    } cases[] = {{30, 0, 1}, {50, 0, 2}, {80, 0, 3}, {100, 70, 1}, {90, 40, 2}, {40, 60, 1}};
    for (const auto& c : cases) {
        // The score manager keeps its state between cases, so tickets and victory type are cleared
        // before each one.
        mox2::world::scoreManager->reset();
        mox2::world::scoreManager->getTeamScore(1)->setTickets(c.winnerTickets);
        mox2::world::scoreManager->getTeamScore(2)->setTickets(c.loserTickets);
        server.decideRoundResult(1);
        EXPECT_EQ(mox2::world::scoreManager->getVictoryType(), c.type) << c.winnerTickets << " " << c.loserTickets;
    }
    // Leaves the shared score manager empty for the tests that follow.
    mox2::world::scoreManager->reset();
}

namespace {

// Gives each test its own server, made current for the console, and one projectile to strike with.
// The debug lines are kept by the server, so they start empty every time.
class ProjectileDebugLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        server.init();
        shot.shotDamage = 50.0f;
    }
    // One call adds one debug line while drawing is on and none while it is off. The alias Vec3 is
    // declared further down, which works because member function bodies are compiled with the
    // whole class known.
    void strikeGround() { server.handleCollisionForProjectile(&shot, nullptr, Vec3(0, 0, -100), Vec3(0, 0, 1), Vec3(), 8, 3); }

    using Vec3 = mox2::Vec3;
    gametest::RecordingServer server;
    // Declared after the server, so it is destroyed first and the global pointer is restored while
    // the server still exists.
    CurrentGame current{&server};
    gametest::Thing shot{"shot"};
};

} // namespace

TEST_F(ProjectileDebugLines, DrawingRecordsAtMost4096LinesUntilCleared)
{
    EXPECT_EQ(call("drawDebug"), "0");
    // A strike with drawing off must leave no trace, otherwise lines would pile up on a server
    // that nobody is debugging.
    strikeGround();
    EXPECT_TRUE(server.getDebugLineStarts().empty());
    // Clearing with drawing off has nothing to empty and answers nothing.
    EXPECT_EQ(call("clearDebugLines"), "");
    EXPECT_TRUE(server.getDebugLineStarts().empty());

    EXPECT_EQ(call("drawDebug", {"1"}), "");
    EXPECT_EQ(call("drawDebug"), "1");
    for (int i = 0; i < 5000; ++i)
        strikeGround();
    // 5000 strikes are 904 more than the limit, and the surplus is not recorded. Starts, ends and
    // colours are parallel lists in which one index describes one line, so the three must stop at
    // the same length.
    EXPECT_EQ(server.getDebugLineStarts().size(), 4096u);
    EXPECT_EQ(server.getDebugLineEnds().size(), 4096u);
    EXPECT_EQ(server.getDebugLineColours().size(), 4096u);
    EXPECT_EQ(call("clearDebugLines"), "");
    EXPECT_TRUE(server.getDebugLineStarts().empty());
    EXPECT_TRUE(server.getDebugLineColours().empty());
    // Clearing makes room again: a list that was full takes the next line, and drawing is still on
    // without a new command.
    strikeGround();
    EXPECT_EQ(server.getDebugLineStarts().size(), 1u);
    EXPECT_EQ(call("drawDebug", {"0"}), "");
}

TEST(NetworkDebugCommands, SpawnAtTheCameraWithoutALocalPlayerSpawnsNobody)
{
    drivertest::startEngineOnce();
    constexpr const char* kSoldier = "CameraSpawnSoldier";
    gametest::RecordingServer server;
    server.init();
    server.setStatus(1);
    server.setTeamSkin(1, 1, kSoldier);
    gametest::sharedTemplate(mox2::world::CID_QZSoldierTemplate, kSoldier);
    // Everything an ordinary spawn needs is prepared: a skin and template for the team, and a
    // group 4 that has a point and belongs to the player's team. The refusal below can then be put
    // down to the camera switch.
    gametest::SpawnGroups groups;
    groups.addPoint(4, mox2::Vec3());
    groups.group(4).m_team = 1;
    gametest::Players players;
    qz::QZPlayer* player = players.add(1);
    player->setTeam(1);
    player->setSpawnGroup(4);
    CurrentGame current(&server);
    // The precondition of the test: without a local human player there is no camera position to
    // spawn at.
    ASSERT_EQ(mox2::world::playerManager->getLocalHumanPlayer(), nullptr);

    EXPECT_EQ(call("spawnAtCameraPosition", {"1"}), "");
    // The switch does not fall back to the spawn point. The spawn fails, no object is created and
    // the player stays dead.
    EXPECT_FALSE(server.spawnPlayer(player));
    EXPECT_TRUE(server.created.empty());
    EXPECT_FALSE(player->isAlive());

    // The same spawn at the spawn point once the switch is off.
    EXPECT_EQ(call("spawnAtCameraPosition", {"0"}), "");
    // The server double hands out the objects listed in toCreate and notes the template names it
    // was asked for, so the soldier must be listed before the spawn.
    gametest::Thing soldier("soldier", gametest::sharedTemplate(mox2::world::CID_QZSoldierTemplate, kSoldier), true);
    server.toCreate = {&soldier};
    // The group is set again so that the second attempt does not depend on what the failed one
    // left in the player.
    player->setSpawnGroup(4);
    server.spawnPlayer(player);
    EXPECT_EQ(server.created, (std::vector<std::string>{kSoldier}));
    EXPECT_TRUE(player->isAlive());
    // The soldier is declared after the players and is therefore destroyed before them. The link
    // is cut here so that the player does not keep pointing at it.
    player->setVehicle(nullptr, -1);
    player->setIsAlive(false);
}

namespace {

// The level load's trace of the object scripts it runs.
std::vector<std::string>& ranScripts()
{
    // The console command is bound to a plain function, which has no object to write to, so the
    // trace is kept in a static that both the command and the fixture can reach.
    static std::vector<std::string> names;
    return names;
}
void noteScript(std::string name)
{
    ranScripts().push_back(std::move(name));
}
std::list<mox2::ConsoleObject*>& traceList()
{
    // A static inside the function is built at its first use. The command below needs the list
    // during static initialisation, and it is certain to exist by then.
    static std::list<mox2::ConsoleObject*> list;
    return list;
}
using enum mox2::ConsoleName;
// Has to stand before the command: objects in one source file are initialised in order, and the
// command takes its class name and access from these defaults. Scripts can then call it as
// "flagTrace.ran tank".
mox2::SetConsoleClassDefaults flagTraceDefaults("flagTrace", mox2::fullAccess);
mox2::ConsoleMethod<void(std::string), noteScript> cmdNoteScript{traceList(), Static, "ran"};

class ObjectScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        // SetUp() runs for each test but the console is shared by the process. The static makes
        // the registration happen once, after the engine has been started.
        static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(traceList());
        (void)registered;
        m_driver = qz::setup;
        qz::setup = nullptr; // the level load looks nothing up in a driver
        ranScripts().clear();
    }
    // The mounted archives, the driver pointer and the cache switch are all global, so each is put
    // back whatever the test did to them.
    void TearDown() override
    {
        mox2::io::fileManager->clearArchives();
        qz::setup = m_driver;
        qz::Game::m_enableConFileCache = true;
    }

    // Mounts the level's files, one archive per top folder, and loads it.
    std::vector<std::string> load(const std::map<std::string, std::string>& files)
    {
        EXPECT_TRUE(drivertest::mountByTopFolder(files));
        // Emptied after mounting, so that the result holds what this load ran and nothing from an
        // earlier one. The archives go again before returning, so the next call does not find old
        // files beside its own.
        ranScripts().clear();
        EXPECT_TRUE(game.load("Levels/Test/", "Start.con", "host"));
        mox2::io::fileManager->clearArchives();
        return ranScripts();
    }

    // Each object script notes a word of its own when it runs, so the returned list shows which
    // scripts ran and in what order. The two start scripts are empty and leave no trace.
    static std::map<std::string, std::string> level()
    {
        return {{"Level/Init.con", ""},
                {"Level/Start.con", ""},
                {"objects/tanks/tank.con", "flagTrace.ran tank\n"},
                {"objects/tanks/AI/tank.con", "flagTrace.ran aiTank\n"}};
    }

    TempDir m_dir;
    qz::Setup* m_driver = nullptr;
    PlainGame game;
    CurrentGame current{&game};
};

} // namespace

TEST_F(ObjectScripts, WithoutACachedScriptEveryObjectScriptRunsAndAiFoldersOnlyOnAiLevels)
{
    EXPECT_EQ(call("enableConFileCache", {"1"}), "");
    EXPECT_EQ(call("isAiLevel", {"0"}), "");
    // The script in the AI folder is mounted too, so its absence from the trace means that it was
    // skipped and not that it was missing.
    EXPECT_EQ(load(level()), (std::vector<std::string>{"tank"}));
    EXPECT_EQ(call("isAiLevel", {"1"}), "");
    // With the flag set both scripts run, the AI folder's before the one beside it. The flag was
    // set on the game before the load, and loading does not clear it.
    EXPECT_EQ(load(level()), (std::vector<std::string>{"aiTank", "tank"}));

    // A cached script replaces the folder while the cache is on.
    std::map<std::string, std::string> cached = level();
    cached["Level/Cache.con"] = "flagTrace.ran cache\n";
    // The level is still an AI level, yet neither object script runs: the cached script stands in
    // for the whole folder. With the cache off, the same files give the two object scripts again
    // and the cached one is passed over.
    EXPECT_EQ(load(cached), (std::vector<std::string>{"cache"}));
    EXPECT_EQ(call("enableConFileCache", {"0"}), "");
    EXPECT_EQ(load(cached), (std::vector<std::string>{"aiTank", "tank"}));
}

namespace {

// Draws 0, 1, ..., 99 in turn, from a start the test chooses.
int& nextDraw()
{
    // The place in the cycle is shared by the draw function and the tests, which set it before
    // sending and can read it afterwards to see whether a draw took place.
    static int next = 0;
    return next;
}
// Matches the function pointer the socket takes as its random source. After 99 it starts again at
// 0, so any 100 draws in a row contain each number exactly once.
int cyclingDraw()
{
    const int drawn = nextDraw();
    nextDraw() = (drawn + 1) % 100;
    return drawn;
}

// The program's sockets, the listening one keeping the test's draws.
class SeededSockets : public network::SocketManager {
public:
    // The cast relies on the base class making UDP sockets. A failed listen gives null, which
    // passes through the cast unchanged, so the check comes before the random source is set.
    network::ISocket* listen(const std::string& text, bool blocking) override
    {
        auto* socket = static_cast<network::UDPSocket*>(SocketManager::listen(text, blocking));
        if (socket)
            socket->setRandomSource(&cyclingDraw);
        made = socket;
        return socket;
    }
    // A plain pointer for the test's use, without ownership; it must not be used once the
    // transport has closed the socket.
    network::UDPSocket* made = nullptr;
};

class DropServer : public gametest::TestGameServer {
public:
    using GameServer::m_netServer;
};

// Sends datagrams from the server's socket to itself; answers how many left.
unsigned sendToSelf(network::UDPSocket& socket, int count)
{
    // The socket was opened on port 0, which lets the system pick one. getsockname() tells the
    // real port, and ntohs() turns it from network into host byte order for the address text.
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    getsockname(socket.getDescriptor(), reinterpret_cast<sockaddr*>(&bound), &size);
    network::ISocket::Address self;
    socket.nameToAddress("127.0.0.1:" + std::to_string(ntohs(bound.sin_port)), &self, nullptr);
    socket.setPeerAddress(self);
    // A datagram the simulator drops still counts as sent for the caller, as send() answers true
    // for all of them. The difference of the counter is what shows how many really left.
    const unsigned before = socket.getSentCount();
    const unsigned char byte = 0;
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(socket.send(&byte, 1));
    return socket.getSentCount() - before;
}

} // namespace

TEST(NetworkDebugCommands, DropRatioIsClampedAndDropsByTheSocketsDraws)
{
    drivertest::startEngineOnce();
    SeededSockets sockets;
    auto* transport = new mox2::io::NetServer();
    // The socket manager must be in place before init(), because init() opens the listening socket
    // through it and that is where the draws are attached.
    transport->setSocketManager(&sockets);
    ASSERT_EQ(transport->init("127.0.0.1", 0, false), mox2::io::PROk);
    ASSERT_NE(sockets.made, nullptr);
    DropServer server;
    server.init();
    // The server now holds the transport that was made with new; the test does not delete it, and
    // after the disconnect below the server's pointer is null.
    server.m_netServer = transport;
    CurrentGame current(&server);

    EXPECT_EQ(call("packetDropRatio"), "0");
    // Everything drops but a draw of 0: 99 of 100.
    EXPECT_EQ(call("packetDropRatio", {"2"}), "");
    // A ratio above 1 is cut to 1, and below one below 0 is raised to 0.
    EXPECT_EQ(call("packetDropRatio"), "1");
    // Starting at 0 and sending 100 times uses each draw once, so the counts are exact. A packet
    // is lost when its draw is above the percentage kept: with 0 kept, a draw of 0 is not above it
    // and that one packet leaves.
    nextDraw() = 0;
    EXPECT_EQ(sendToSelf(*sockets.made, 100), 1u);
    EXPECT_EQ(call("packetDropRatio", {"-1"}), "");
    EXPECT_EQ(call("packetDropRatio"), "0");
    EXPECT_EQ(sendToSelf(*sockets.made, 100), 100u);
    // 99.95 % kept is above the simulator's threshold: no draw, no loss.
    EXPECT_EQ(call("packetDropRatio", {"0.0005"}), "");
    nextDraw() = 7;
    EXPECT_EQ(sendToSelf(*sockets.made, 100), 100u);
    // The position in the cycle has not moved from 7, which proves that the source was not asked
    // at all, rather than that 100 draws happened to pass.
    EXPECT_EQ(nextDraw(), 7);
    // A quarter: the draws above 75 are lost.
    EXPECT_EQ(call("packetDropRatio", {"0.25"}), "");
    EXPECT_EQ(call("packetDropRatio"), "0.25");
    nextDraw() = 0;
    // 75 per cent is kept, so the draws 0 to 75 pass, which are 76 numbers, and 76 to 99 are lost,
    // which are 24.
    EXPECT_EQ(sendToSelf(*sockets.made, 100), 76u);

    // Gone with the network: reads 0 and ignores a new ratio.
    EXPECT_EQ(call("disconnect"), "");
    EXPECT_EQ(server.m_netServer, nullptr);
    // The command still finds its server game, so it answers with an empty string instead of
    // refusing. With no transport left there is nowhere to store the ratio.
    EXPECT_EQ(call("packetDropRatio", {"0.5"}), "");
    EXPECT_EQ(call("packetDropRatio"), "0");
}

namespace {

// A transport that counts every call it gets after its shut-down.
class WatchedTransport : public gametest::ScriptedNetServer {
public:
    int shutDowns = 0;
    int callsAfterShutDown = 0;

    // Counts the shut-downs themselves, so that a second disconnect reaching the transport would
    // be seen. The scripted base does the rest.
    void shutDown() override
    {
        ++shutDowns;
        ScriptedNetServer::shutDown();
    }
    mox2::io::PResult closeConnection(int id, unsigned reason, const std::string& text) override
    {
        note();
        return ScriptedNetServer::closeConnection(id, reason, text);
    }
    // The ban list changes succeed here on purpose. When the server answers false after the
    // disconnect, that answer cannot have come from the transport.
    bool addAddressToBanList(const std::string&, const std::string&) override { return note(); }
    bool addKeyToBanList(const std::string&, const std::string&) override { return note(); }
    bool removeAddressFromBanList(const std::string&) override { return note(); }
    bool removeKeyFromBanList(const std::string&) override { return note(); }
    void clearBanList() override { note(); }
    // note() answers true, so the negation makes every key read as not banned while the call is
    // still counted.
    bool isKeyBanned(const std::string&) override { return !note(); }
    // Has one fixed entry to give, with the "IP: " prefix for display. An empty listing after the
    // disconnect then means that the transport was not asked.
    bool getBanList(std::list<std::string>& lines, bool display) override
    {
        note();
        lines.push_back(display ? "IP: 10.0.0.9 Perm" : "10.0.0.9 Perm");
        return true;
    }
    bool getConnectionIp(int id, std::string& text) override
    {
        note();
        return ScriptedNetServer::getConnectionIp(id, text);
    }
    // A fixed ratio other than 0 makes the two sources distinguishable: "0.25" comes from the
    // transport and "0" from a server without one.
    float getPacketDropRatio() override
    {
        note();
        return 0.25f;
    }
    void setPacketDropRatio(float) override { note(); }
    void updateBanList(float) override { note(); }
    vorn::mox2::io::PResult send() override
    {
        note();
        return ScriptedNetServer::send();
    }

private:
    // Answers true whether or not the transport is shut, so that the overrides can return it
    // directly. A late call is counted and does not fail on the spot; the test compares the total
    // at its end.
    bool note()
    {
        if (shut)
            ++callsAfterShutDown;
        return true;
    }
};

class ClientsServer : public gametest::TestGameServer {
public:
    using GameServer::linkPlayer;
    using GameServer::m_clientConnections;
    using GameServer::m_netServer;
    using GameServer::m_packetBuffer;
};

class AfterDisconnect : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        // The template manager is shared by the process, so the camera template is created just
        // once and found by later tests.
        if (!mox2::world::objectTemplateManager->getTemplate("MultiPlayerFreeCamera"))
            if (mox2::world::IObjectTemplate* camera = mox2::world::objectTemplateManager->createTemplate(
                    mox2::world::CID_FreeCameraTemplate, "MultiPlayerFreeCamera"))
                camera->release(); // the template manager holds it
        server.init();
        server.setMaxNrOfPlayers(16);
        // The transport is put in directly instead of being started by the server, so the receive
        // buffer is sized by hand on the next line, to the largest packet the transport can give.
        server.m_netServer = &transport;
        server.m_packetBuffer.assign(transport.getMaxPacketSize(), 0);
        // Three clients with players, at 10.0.0.1 to 10.0.0.3.
        for (int id = 1; id <= 3; ++id) {
            // The address is entered before the connection event is queued, so it is known when
            // the server handles the event and makes its client record.
            transport.addresses[id] = "10.0.0." + std::to_string(id) + ":14567";
            transport.push(mox2::io::PRNewConnection, id);
            server.processReceivedPackets();
            qz::QZPlayer* player = server.createPlayer("p" + std::to_string(id), 1, 0, id, mox2::Vec3(),
                                                       mox2::Vec3(), false);
            ASSERT_NE(player, nullptr);
            player->setIsRemote(true);
            // at() throws if the connection event made no record, so a broken set-up stops here.
            // The player's id and the connection's id are the same number, which lets the test use
            // 1 to 3 for both.
            server.linkPlayer(server.m_clientConnections.at(static_cast<std::uint8_t>(id)), player);
        }
    }
    void TearDown() override
    {
        // The ids are copied first, because destroying a player changes the manager's list and
        // would upset a loop running over it.
        std::vector<int> ids;
        for (mox2::world::IPlayer* player : mox2::world::playerManager->getPlayers())
            ids.push_back(player->getId());
        for (int id : ids)
            server.destroyPlayer(id);
        // The disconnect gives back the server's one reference, but this transport is a member and
        // not an object on the heap. The count is set to 1 again before the members are destroyed.
        transport.references = 1;
    }

    WatchedTransport transport;
    ClientsServer server;
    // Comes last so that it goes first: the global pointer is restored before the server and the
    // transport are destroyed, in that order.
    CurrentGame current{&server};
};

} // namespace

TEST_F(AfterDisconnect, ClientRecordsStayAndNoCloseKickBanOrListingReachesTheTransport)
{
    // Before: the listings and the ratio come from the transport.
    EXPECT_EQ(server.listBannedAddresses(), "IP: 10.0.0.9 Perm\n");
    EXPECT_EQ(call("packetDropRatio"), "0.25");
    // The address in the listing is the sign that the transport was asked. The same search must
    // find nothing after the disconnect, although the players are still there.
    EXPECT_NE(server.listPlayersText().find("10.0.0.2:14567"), std::string::npos);

    EXPECT_EQ(call("disconnect"), "");
    // A second disconnect must do nothing. The counts below hold it to one shut-down and one
    // released reference.
    EXPECT_EQ(call("disconnect"), "");
    EXPECT_EQ(transport.shutDowns, 1);
    EXPECT_EQ(transport.references, 0);
    // Disconnecting drops the transport and nothing else: the three client records and their
    // players stay until something ends them one by one.
    EXPECT_EQ(server.m_clientConnections.size(), 3u);
    EXPECT_NE(server.getQZPlayerById(1), nullptr);

    // Drop ratio, listings and ban lists: nothing to ask.
    EXPECT_EQ(call("packetDropRatio", {"0.5"}), "");
    EXPECT_EQ(call("packetDropRatio"), "0");
    EXPECT_EQ(server.listBannedAddresses(), "");
    EXPECT_EQ(server.listBannedKeys(), "");
    EXPECT_EQ(server.listPlayersText().find("10.0.0."), std::string::npos);
    // The transport double would have answered true to each of these, so false shows that the
    // server decided by itself that there is no ban list.
    EXPECT_FALSE(server.addAddressToBanList("10.0.0.7", "Perm"));
    EXPECT_FALSE(server.addKeyToBanList("key.7", "Perm"));
    EXPECT_FALSE(server.removeAddressFromBanList("10.0.0.9"));
    server.clearBanList();
    EXPECT_FALSE(server.isKeyBanned("key.7"));
    std::list<std::string> stored;
    EXPECT_FALSE(server.getBanList(stored));

    // A kick and a ban end the player and the record, without the transport.
    server.kickPlayer(1, false);
    server.banPlayer(2, "Perm");
    server.kickPlayers();
    // The records are looked at after kickPlayers() and not straight after the kick and the ban,
    // so the test does not ask for either to take effect at once.
    EXPECT_EQ(server.getClient(1), nullptr);
    EXPECT_EQ(server.getClient(2), nullptr);
    EXPECT_EQ(server.getQZPlayerById(1), nullptr);
    EXPECT_EQ(server.getQZPlayerById(2), nullptr);
    // A close, and the frame's network steps.
    server.closeClientConnection(3, 21, "");
    // The close took the last record. All three are gone by now, each ended without a message to a
    // client.
    EXPECT_TRUE(server.m_clientConnections.empty());
    server.processReceivedPackets();
    server.updateConnections(0.1f);
    server.processGameStateAndSendPackets(0.1f);
    // The time has not moved although two frame steps of 0.1 were given: without a transport they
    // return before doing any work.
    EXPECT_EQ(server.getTime(), 0.0f);

    // The first two checks read what the scripted base recorded, and the last one catches any
    // other call made after the shut-down, including those whose result the server might have
    // ignored.
    EXPECT_TRUE(transport.closed.empty());
    EXPECT_EQ(transport.sends, 0);
    EXPECT_EQ(transport.callsAfterShutDown, 0);
}
