// The game commands that set up teams, kits and players, create bots, act on
// the level and its objects, start the game port and restart the process;
// the console's driver values; and the commands of the selected player; as
// the console calls them on the server game.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CustomCombatSupport.h"
#include "GameServerDoubles.h"
#include "ScriptedNetServer.h"
#include "SettingsScriptSupport.h"
#include "core/tests/FakeConsoleCaller.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldPref.h"
#include "game/QZMainNewRend/driver/Restart.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIStrategic/tests/StrategicDoubles.h"
#include "game/objects/services/QZPlayer.h"
#include "io/module/IoModule.h"
#include "net/connection/ClientConnection.h"
#include "net/transport/INetServer.h"
#include "net/transport/UDPSocket.h"
#include "tests/support/ReservedPorts.h"

using namespace vorn;

namespace {

// The server game with its connection table open to the test; the spawns
// and kills that the commands ask for are recorded, not carried out.
class CommandServer : public gametest::TestGameServer {
public:
    using GameServer::m_clientConnections;
    using GameServer::m_currentInputIndex;
    using GameServer::m_netServer;
    // Player ids in the order of the calls. The tests compare the whole vector, so an extra or
    // repeated request fails as surely as a missing one.
    std::vector<int> spawned, killed;

    // Answers success without calling the base, so the command goes on as after a real spawn while
    // the player stays as it was.
    bool spawnPlayer(qz::QZPlayer* player) override
    {
        spawned.push_back(player->getId());
        return true;
    }
    // The bool is dropped from the record. This override would hide the base's other killPlayer
    // overloads, which the using line below brings back into view.
    bool killPlayer(qz::QZPlayer* player, bool) override
    {
        killed.push_back(player->getId());
        return true;
    }
    using GameServer::killPlayer;
};

// Records where each server start would listen.
class StartRecordingServer : public gametest::TestGameServer {
public:
    // One entry for each start, as "address:port [password] botMode"; an empty address leaves the
    // text beginning with the colon.
    std::vector<std::string> starts;
    // No socket is opened. The true returned here is what the console command prints as "1".
    bool startServer(const std::string& address, int port, const std::string& password, int botMode) override
    {
        starts.push_back(address + ":" + std::to_string(port) + " [" + password + "] " + std::to_string(botMode));
        return true;
    }
};

// The object manager of the process, recording each rebuild of its grid.
class GridRecorder : public mox2::world::ObjectManager {
public:
    std::vector<std::string> grids;
    // Notes just the two corners, as "0,0 to 2048,2048", then lets the base build the grid for
    // real, so a size tried through this recorder costs its full memory.
    void initGrid(const mox2::Vec2& min, const mox2::Vec2& max, int depth, const mox2::Vec3& sizes) override
    {
        std::ostringstream text;
        text << min.x << "," << min.y << " to " << max.x << "," << max.y;
        grids.push_back(text.str());
        ObjectManager::initGrid(min, max, depth, sizes);
    }
};

// Console commands reach the server through the global qz::game, so the fixture points it at its
// own server for each test. A test may point it at another server meanwhile; TearDown still cleans
// up the fixture's one.
class PlayerLevelCommands : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        ASSERT_NE(mox2::world::objectTemplateManager, nullptr);
        // Created only when the manager does not hold it yet, as the manager may already have the
        // template when a further test is set up.
        if (!mox2::world::objectTemplateManager->getTemplate("MultiPlayerFreeCamera"))
            mox2::world::objectTemplateManager->createTemplate(mox2::world::CID_FreeCameraTemplate,
                                                              "MultiPlayerFreeCamera");
        // The server is initialised before it is published through qz::game, so no command can
        // meet it half set up.
        server.init();
        qz::game = &server;
    }
    void TearDown() override
    {
        // The ids are gathered first and the players destroyed in a second loop, so the manager's
        // player list is not changed while it is being walked.
        std::vector<int> ids;
        for (mox2::world::IPlayer* player : mox2::world::playerManager->getPlayers())
            ids.push_back(player->getId());
        for (int id : ids)
            server.destroyPlayer(id);
        // The tests put these connections into the table with new, so they are freed here;
        // clearing the table afterwards keeps the server from holding dangling pointers.
        for (auto& [id, connection] : server.m_clientConnections)
            delete connection;
        server.m_clientConnections.clear();
        // The server is a member of the fixture and dies with it, so the global must not go on
        // pointing at it.
        qz::game = nullptr;
    }

    // Returns the text the console would print: the value of a query, an empty string for a
    // command without a result, or the console's own refusal message.
    std::string game(const std::string& function, std::vector<std::string> args = {}) const
    {
        return console.call("game", function, std::move(args));
    }
    std::string player(const std::string& function, std::vector<std::string> args = {}) const
    {
        return console.call("player", function, std::move(args));
    }
    // Gives null for a name that no player has; the tests use that to show that a bot was not
    // created.
    qz::QZPlayer* named(const std::string& name) const
    {
        return qz::getQZPlayer(mox2::world::playerManager->getPlayerFromName(name));
    }
    // Writes a position in the form the commands take it, so an argument "10/20/30" can be
    // compared directly. Whole floats print without decimals; a missing object gives "none"
    // instead of a crash.
    static std::string at(const mox2::world::IObject* object)
    {
        if (!object)
            return "none";
        const mox2::Vec3& p = object->getAbsolutePosition();
        std::ostringstream text;
        text << p.x << "/" << p.y << "/" << p.z;
        return text.str();
    }

    const mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
    CommandServer server;
};

} // namespace

TEST_F(PlayerLevelCommands, PlayerLimitSkinsKitsAndInsigniaKeepTheirFirstEntries)
{
    // A limit above 64 is cut to 64 without any message; 32 is within the range and is kept as
    // given.
    EXPECT_EQ(game("maxNrOfPlayers", {"100"}), "");
    EXPECT_EQ(game("maxNrOfPlayers"), "64");
    EXPECT_EQ(game("maxNrOfPlayers", {"32"}), "");
    EXPECT_EQ(game("maxNrOfPlayers"), "32");
    // From here the share of 0.5 affects the limit read back: 33 x 0.5 = 16.5.
    server.setTeamPercentage(0.5f);
    EXPECT_EQ(game("maxNrOfPlayers", {"33"}), "");
    EXPECT_EQ(game("maxNrOfPlayers"), "16"); // 16.5, cut

    EXPECT_EQ(game("setTeamSkin", {"1", "2", "SoldierA"}), "");
    // The second skin for the same team and index is dropped silently: the command still answers
    // with an empty string, and the first entry stays.
    EXPECT_EQ(game("setTeamSkin", {"1", "2", "SoldierB"}), "");
    EXPECT_EQ(server.getTeamSkin(1, 2), "SoldierA");

    // A kit word is read with its case; one it does not know is kit 9.
    EXPECT_EQ(game("setKit", {"1", "KTAT", "Bazooka"}), "");
    EXPECT_EQ(game("setKit", {"1", "KTAT", "Other"}), "");
    // Lower case "ktat" is not the known word KTAT, so the key becomes 9 + 256 x 2 = 521, while
    // KTAT for team 1 gave 2 + 256 = 258.
    EXPECT_EQ(game("setKit", {"2", "ktat", "Lost"}), "");
    EXPECT_EQ(server.getKits(1), (qz::KitMap{{2 + 256, "Bazooka"}}));
    EXPECT_EQ(server.getKits(2), (qz::KitMap{{9 + 512, "Lost"}}));
    // The key kit + 256 x team must fit an int; any other team's kit goes
    // into team 2's table under its own key.
    {
        drivertest::WarningCapture warnings;
        // Teams just past either end of the int range: 8388608 x 256 is 2147483648, one more than
        // the largest int, and -8388609 x 256 is -2147483904, below the smallest.
        for (const char* team : {"2147483647", "8388608", "-8388609"})
            EXPECT_EQ(game("setKit", {team, "KTAT", "Huge"}), "") << team;
        for (const char* team : {"2147483647", "8388608", "-8388609"})
            EXPECT_NE(drivertest::WarningCapture::text().find(std::string("game.setKit team ") + team + " refused"),
                      std::string::npos)
                << team;
    }
    // A refused kit must leave both tables untouched.
    EXPECT_EQ(server.getKits(1), (qz::KitMap{{2 + 256, "Bazooka"}}));
    EXPECT_EQ(server.getKits(2), (qz::KitMap{{9 + 512, "Lost"}}));
    // The outermost teams that still fit: 8388607 gives 2147483392 + 2, and -8388608 gives exactly
    // the smallest int, plus 2. Team 0 and negative teams are accepted as well.
    for (const char* team : {"0", "-1", "256", "8388607", "-8388608"})
        EXPECT_EQ(game("setKit", {team, "KTAT", std::string("Team") + team}), "") << team;
    EXPECT_EQ(server.getKits(1), (qz::KitMap{{2 + 256, "Bazooka"}}));
    EXPECT_EQ(server.getKits(2), (qz::KitMap{{9 + 512, "Lost"},
                                             {2, "Team0"},
                                             {2 - 256, "Team-1"},
                                             {2 + 256 * 256, "Team256"},
                                             {2 + 256 * 8388607, "Team8388607"},
                                             {std::numeric_limits<int>::min() + 2, "Team-8388608"}}));

    // Insignia differ from kits: a team other than 1 or 2 is ignored here rather than stored with
    // team 2, so both teams still read empty.
    EXPECT_EQ(game("setTeamInsignia", {"3", "Star"}), "");
    EXPECT_EQ(game("setTeamInsigniaName", {"3", "Stars"}), "");
    EXPECT_EQ(server.getTeamInsignia(1), "");
    EXPECT_EQ(server.getTeamInsignia(2), "");
    EXPECT_EQ(server.getTeamInsigniaName(2), "");
    EXPECT_EQ(game("setTeamInsignia", {"2", "Eagle"}), "");
    EXPECT_EQ(game("setTeamInsigniaName", {"1", "Bears"}), "");
    EXPECT_EQ(server.getTeamInsignia(2), "Eagle");
    EXPECT_EQ(server.getTeamInsigniaName(1), "Bears");

    qz::QZPlayer* ann = server.createPlayer("Ann", 1, 1, 7, mox2::Vec3(), mox2::Vec3(), false);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(game("spawnTemplateName", {"7", "Medic"}), "");
    // No player has id 8. The command answers as usual, and Ann, who has id 7, keeps the template
    // set just before.
    EXPECT_EQ(game("spawnTemplateName", {"8", "Nobody"}), "");
    EXPECT_EQ(ann->getSoldierTemplateName(), "Medic");
}

TEST_F(PlayerLevelCommands, CustomCombatFillsBothTeamsOnceInTheRun)
{
    // The filling happens once per process: the run is a child of its own.
    const auto run = [this] {
        drivertest::CustomCombatModes modes;
        server.setGamePlayMode(static_cast<qz::GamePlayMode>(5));
        // These two calls set off the filling, and their own arguments are discarded: skin 9 of
        // team 1 stays empty, and team 2 gets no kit.
        game("setTeamSkin", {"1", "9", "Ignored"});
        game("setKit", {"2", "KTAT", "Ignored"});
        // The kit keys follow kit + 256 x team, so for team 1 they are 256 for kit 0, 257 for kit
        // 1 and 260 for kit 4.
        const bool filled = server.getTeamSkin(1, 1) == "SkinA" && server.getTeamSkin(1, 2) == "SkinB" &&
                            server.getTeamSkin(2, 1) == "SkinC" && server.getTeamSkin(1, 9).empty() &&
                            server.getKits(1) == qz::KitMap{{256, "Scout"}, {257, "Assault"}, {260, "ScoutAlt"}} &&
                            server.getKits(2).empty();
        // A later level of the same run takes nothing.
        CommandServer next;
        next.setGamePlayMode(static_cast<qz::GamePlayMode>(5));
        qz::game = &next;
        game("setTeamSkin", {"1", "1", "Again"});
        game("setKit", {"1", "KTScout", "Again"});
        // Neither the custom entries nor the "Again" arguments may arrive: in this mode the
        // commands store nothing once the filling has been used up.
        const bool once = next.getAllSkins().empty() && next.getKits(1).empty();
        // Leaves the child at once, without running destructors or the rest of the test program;
        // the exit code is the only result that gets back to the parent.
        std::_Exit(filled && once ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(PlayerLevelCommands, SpawnAndKillNameConnectionsAndPlayers)
{
    game("maxNrOfPlayers", {"32"});
    // The key matches the id of the player created next, which is how a spawn request finds its
    // player. TearDown deletes the connection.
    server.m_clientConnections[1] = new qz::ClientConnection();
    qz::QZPlayer* joined = server.createPlayer("Joined", 1, 1, 1, mox2::Vec3(), mox2::Vec3(), false);
    ASSERT_NE(joined, nullptr);
    joined->setIsAlive(true);
    EXPECT_EQ(game("createAIPlayer", {"Bot", "2", "KTScout"}), "");
    qz::QZPlayer* bot = named("Bot");
    ASSERT_NE(bot, nullptr);

    // The low eight bits name the connection: 257 is connection 1. A bot
    // has no connection, nor has an id with no player.
    EXPECT_EQ(game("spawnPlayer", {"257"}), "");
    EXPECT_EQ(game("spawnPlayer", {std::to_string(bot->getId())}), "");
    // The opposite case to the bot: connection 2 exists, but no player has id 2, so nothing is
    // spawned.
    server.m_clientConnections[2] = new qz::ClientConnection();
    EXPECT_EQ(game("spawnPlayer", {"2"}), "");
    EXPECT_EQ(server.spawned, (std::vector<int>{1}));

    EXPECT_EQ(game("killPlayer", {"1"}), "");
    // Killing goes by player id, and 99 belongs to nobody, so the request ends before the server's
    // killPlayer is called.
    EXPECT_EQ(game("killPlayer", {"99"}), "");
    EXPECT_EQ(server.killed, (std::vector<int>{1}));
}

TEST_F(PlayerLevelCommands, BotsAreCreatedWhereAskedAndBecomeTheSelectedPlayer)
{
    game("maxNrOfPlayers", {"32"});
    // The server game creates no local player: the answer is "0" and nobody becomes selected,
    // which the inactive player command then confirms.
    EXPECT_EQ(game("createLocalPlayer", {"Me", "1"}), "0");
    EXPECT_EQ(player("team"), "Method is not active!");

    EXPECT_EQ(game("createAIPlayer", {"B", "2", "KTAT"}), "");
    qz::QZPlayer* b = named("B");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->getIsAIPlayer());
    EXPECT_TRUE(b->getIsRemote());
    EXPECT_EQ(at(b->getDefaultVehicle()), "0/0/0");
    // Reading team 2 back without choosing a player first shows that creating the bot also
    // selected it.
    EXPECT_EQ(player("team"), "2");

    EXPECT_EQ(game("createAIPlayer", {"C", "1", "KTScout", "10/20/30"}), "");
    qz::QZPlayer* c = named("C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(at(c->getDefaultVehicle()), "10/20/30");
    EXPECT_EQ(player("team"), "1");
    EXPECT_EQ(game("createUnspawnedAIPlayer", {"D", "2"}), "");
    ASSERT_NE(named("D"), nullptr);
    EXPECT_EQ(at(named("D")->getDefaultVehicle()), "0/0/0");
    // The kit may be left out only for the unspawned kind of bot; here two arguments stop the call
    // before anything is created.
    EXPECT_EQ(game("createAIPlayer", {"E", "1"}), "Too few arguments, the min no of arguments is 3!");
    // A frame between two bots sets the index back to a client's standing
    // action number: the second bot still gets a player of its own.
    server.m_currentInputIndex = 7;
    EXPECT_EQ(game("createAIPlayer", {"F", "1", "KTScout"}), "");
    server.m_currentInputIndex = 7;
    EXPECT_EQ(game("createAIPlayer", {"G", "1", "KTScout"}), "");
    ASSERT_NE(named("F"), nullptr);
    ASSERT_NE(named("G"), nullptr);
    // Both bots started from the same input index 7, so distinct ids prove that the id is not
    // simply taken from that index.
    EXPECT_NE(named("F")->getId(), named("G")->getId());

    // Any player leaving leaves none selected.
    server.destroyPlayer(b->getId());
    // The player destroyed was B, whereas G was created last and was the selected one. The
    // selection is dropped even though the selected player is still there.
    for (const char* command : {"isAlive", "team", "skinSelection", "spawnGroup", "kit", "vehicleHp", "debugStats"})
        EXPECT_EQ(player(command), "Method is not active!") << command;
}

TEST_F(PlayerLevelCommands, ABotSpawnsAtTheGroupOfItsTeamNearAStrategicArea)
{
    game("maxNrOfPlayers", {"32"});
    // The AI takes the bots over; it has no strategic AI of the sides here.
    qz::ai::test::AIMainStub ai;
    qz::ai::test::PointsEnvironment environment;
    // Gives team 1 the spawn group 6 at 50/0; team 2 gets none, which the bot "Other" depends on.
    environment.addGroup(1, 6, 50.0f, 0.0f);
    qz::ai::StrategicObjectManager* areas = qz::ai::StrategicObjectManager::getInstance();
    // The areas belong to a shared instance that outlives the test, so they are cleared before use
    // and again at the end.
    areas->reset();
    EXPECT_EQ(game("createAIPlayer", {"Lost", "1", "KTScout"}), "");
    ASSERT_NE(named("Lost"), nullptr);
    EXPECT_EQ(named("Lost")->getSpawnGroup(), 0) << "no strategic area: no group";

    // The second point given, 50/0, is also the place of group 6, so the group counts as near this
    // area.
    areas->create("Crossroads", mox2::Pos2(40.0f, -10.0f), mox2::Pos2(50.0f, 0.0f), 1.0f, "");
    EXPECT_EQ(game("createAIPlayer", {"Found", "1", "KTScout"}), "");
    EXPECT_EQ(game("createAIPlayer", {"Other", "2", "KTScout"}), "");
    ASSERT_NE(named("Found"), nullptr);
    EXPECT_EQ(named("Found")->getSpawnGroup(), 6);
    EXPECT_EQ(named("Other")->getSpawnGroup(), 0) << "team 2 has no group";
    // A missing spawn group does not stop the spawn: all three bots are asked for, in the order
    // they were created.
    EXPECT_EQ(server.spawned, (std::vector<int>{named("Lost")->getId(), named("Found")->getId(),
                                                named("Other")->getId()}));
    areas->reset();
}

// A bot's player id is held with the transport, which lends it to no
// connection: a bot skips the ids lent already and gives its own back when
// it goes.
TEST_F(PlayerLevelCommands, ABotHoldsItsIdWithTheTransportAndSkipsTheLentOnes)
{
    game("maxNrOfPlayers", {"32"});
    qz::ai::test::AIMainStub ai;
    gametest::ScriptedNetServer transport;
    // Bot ids are handed out from 255 downwards. With 255 and 253 lent, A gets 254, B skips 253
    // and gets 252, and C gets 251.
    transport.lent = {255, 253};
    server.m_netServer = &transport;
    for (const char* name : {"A", "B", "C"})
        EXPECT_EQ(game("createAIPlayer", {name, "1", "KTScout"}), "") << name;
    ASSERT_NE(named("A"), nullptr);
    ASSERT_NE(named("B"), nullptr);
    ASSERT_NE(named("C"), nullptr);
    EXPECT_EQ(named("A")->getId(), 254);
    EXPECT_EQ(named("B")->getId(), 252);
    EXPECT_EQ(named("C")->getId(), 251);
    EXPECT_EQ(transport.held, (std::set<int>{251, 252, 254}));
    server.destroyPlayer(252);
    // Only the id of the destroyed bot is returned; those of A and C stay held.
    EXPECT_EQ(transport.held, (std::set<int>{251, 254}));
    // With every id lent there is no bot.
    for (int id = 0; id < 256; ++id)
        transport.lent.insert(id);
    // The command does not report the failure: it answers with an empty string, so the missing
    // player and the unchanged set of held ids are what show it.
    EXPECT_EQ(game("createAIPlayer", {"D", "1", "KTScout"}), "");
    EXPECT_EQ(named("D"), nullptr);
    EXPECT_EQ(transport.held, (std::set<int>{251, 254}));
    // The transport is a local and is gone before TearDown runs, which still destroys the
    // remaining bots. Without this line the server would return their ids through a dangling
    // pointer.
    server.m_netServer = nullptr;
}

TEST_F(PlayerLevelCommands, PlayerCommandsReadAndWriteTheSelectedPlayer)
{
    game("maxNrOfPlayers", {"32"});
    qz::QZPlayer* ann = server.createPlayer("Ann", 1, 1, 9, mox2::Vec3(), mox2::Vec3(), false);
    ASSERT_NE(ann, nullptr);
    ann->setSpawnGroup(3);

    // Writing team 1 leaves spawn group 3 in place; the move to team 2 below resets it to 0, as a
    // group belongs to a team.
    EXPECT_EQ(player("team", {"1"}), "");
    EXPECT_EQ(player("spawnGroup"), "3");
    EXPECT_EQ(player("team", {"2"}), "");
    EXPECT_EQ(player("team"), "2");
    EXPECT_EQ(player("spawnGroup"), "0");

    // The values are kept as text so that the same string can be written and compared. -7 and 300
    // show that neither the group nor the kit is cut to a byte or to positive numbers.
    const struct {
        const char* command;
        const char* value;
    } writes[] = {{"isAlive", "1"}, {"skinSelection", "4"}, {"spawnGroup", "-7"}, {"kit", "300"}};
    for (const auto& write : writes) {
        EXPECT_EQ(player(write.command, {write.value}), "") << write.command;
        EXPECT_EQ(player(write.command), write.value) << write.command;
    }
    // Checks the player object itself, so a command that merely echoed its last argument would not
    // pass.
    EXPECT_TRUE(ann->isAlive());
    EXPECT_EQ(ann->getSkin(), 4);
    EXPECT_EQ(ann->getKit(), 300);

    // Its camera has no armour: nothing to read or to write.
    EXPECT_EQ(player("vehicleHp"), "-1");
    EXPECT_EQ(player("vehicleHp", {"50"}), "");
    EXPECT_EQ(player("vehicleHp"), "-1");
    EXPECT_EQ(player("debugStats"), "");
}

TEST_F(PlayerLevelCommands, LevelPathCombatAreaPrecacheAndObjects)
{
    EXPECT_EQ(game("getGameLevelPath"), "");
    float x = 0, z = 0, width = 0, depth = 0;
    // The arguments are x, z, width and depth, and setting them also switches the area on. It
    // spans x from 10 to 110 and z from 20 to 220, so x = 5 is outside.
    EXPECT_EQ(game("setActiveCombatArea", {"10", "20", "100", "200"}), "");
    EXPECT_TRUE(server.getUseActiveCombatArea());
    EXPECT_TRUE(server.isOutOfBounds(mox2::Vec3(5.0f, 0.0f, 50.0f)));
    EXPECT_EQ(game("setUseActiveCombatArea", {"0"}), "");
    EXPECT_FALSE(server.getUseActiveCombatArea());
    EXPECT_EQ(game("setUseActiveCombatArea", {"1"}), "");
    // Switching the area off and on again must not lose its rectangle.
    server.getActiveCombatArea(x, z, width, depth);
    EXPECT_EQ((std::vector<float>{x, z, width, depth}), (std::vector<float>{10, 20, 100, 200}));
    // x = 111 lies just past the far edge at 10 + 100 = 110, while z = 50 is inside, so the width
    // alone decides.
    EXPECT_TRUE(server.isOutOfBounds(mox2::Vec3(111.0f, 0.0f, 50.0f)));

    // The script goes into the level's folder (file names are kept in lower
    // case); a path through a file cannot take it.
    TempDir::put("levels/demo/info.con", "");
    server.setGameLevelPath("levels/demo/");
    EXPECT_EQ(game("getGameLevelPath"), "levels/demo/");
    EXPECT_EQ(game("writePrecache"), "1");
    const std::string script = TempDir::get("levels/demo/precache.con");
    // rfind with position 0 tests for a prefix: only the head of the script is fixed, and what
    // follows is left open.
    EXPECT_EQ(script.rfind("Rem\nRem PreCache Objects\nRem\n\nObject.active __QZ_NONE__\n", 0), 0u) << script;
    // info.con was created as a plain file, so no script can be written beneath it and the command
    // reports "0".
    server.setGameLevelPath("levels/demo/info.con/");
    EXPECT_EQ(game("writePrecache"), "0");

    EXPECT_EQ(game("spawnObjectAt", {"NoSuchTemplate", "1/2/3", "0/0/0"}), "0");
    // Every player here is remote: nobody's camera to spawn at.
    EXPECT_EQ(game("spawnObject", {"MultiPlayerFreeCamera"}), "0");
}

TEST_F(PlayerLevelCommands, ServerStartDefaultsAndASecondStart)
{
    StartRecordingServer recording;
    qz::game = &recording;
    // Each call gives one argument more, so the three records show the defaults one by one: an
    // empty address, port 15567, no password and bot mode 0.
    EXPECT_EQ(game("startServer"), "1");
    EXPECT_EQ(game("startServer", {"127.0.0.1"}), "1");
    EXPECT_EQ(game("startServer", {"127.0.0.1", "4000"}), "1");
    EXPECT_EQ(recording.starts,
              (std::vector<std::string>{":15567 [] 0", "127.0.0.1:15567 [] 0", "127.0.0.1:4000 [] 0"}));

    // The real start listens once; a second start leaves it as it is.
    qz::game = &server;
    // Remembers whether the socket manager was there already, so that the end of the test removes
    // only one that it made itself.
    const bool hadSockets = mox2::io::socketManager != nullptr;
    if (!hadSockets) {
        ASSERT_NE(mox2::io::setSocketManager(), nullptr);
    }
    // The reservation object stays alive to the end of the test, while the server uses its port
    // number.
    const testports::ReservedPort reserved = testports::reservePort();
    const int port = static_cast<int>(reserved.port());
    EXPECT_EQ(game("startServer", {"127.0.0.1", std::to_string(port)}), "1");
    mox2::io::INetServer* running = server.m_netServer;
    ASSERT_NE(running, nullptr);
    // The other port number makes a restart visible: had the second call taken effect, the server
    // object or the port checked below would have changed.
    EXPECT_EQ(game("startServer", {"127.0.0.1", std::to_string(port + 1)}), "0");
    EXPECT_EQ(server.m_netServer, running);
    EXPECT_EQ(server.getPort(), port);
    // The running server is shut down before the socket manager is deleted.
    server.disconnect(0);
    if (!hadSockets) {
        delete mox2::io::socketManager;
        mox2::io::socketManager = nullptr;
    }
}

TEST_F(PlayerLevelCommands, DriverValuesAndClientCalls)
{
    EXPECT_EQ(game("intensityScale"), "1");
    EXPECT_EQ(game("mouseLook"), "1");
    EXPECT_EQ(game("intensityScale", {"0.5"}), "");
    EXPECT_EQ(mox2::world::g_intensityScale, 0.5f);
    // A process-wide global, so it is put back to the default that the first check of this test
    // expects.
    mox2::world::g_intensityScale = 1.0f;
    EXPECT_EQ(game("setCampaignScores", {"-12"}), "");
    EXPECT_EQ(game("setCampaignDifficulty", {"0.75"}), "");
    EXPECT_EQ(setup.m_campaignScores, -12);
    EXPECT_EQ(setup.m_campaignDifficulty, 0.75f);
    // Calls meant for a client have no effect on the server game: connecting reports failure, and
    // reconnecting prints nothing.
    EXPECT_EQ(game("connectToServer", {"10.0.0.1", "x"}), "0");
    EXPECT_EQ(game("reconnect"), "");
    EXPECT_EQ(console.call("console", "engineSpeed"), "1");
    EXPECT_EQ(console.call("console", "engineSpeed", {"2.5"}), "");
    EXPECT_EQ(console.call("console", "engineSpeed"), "2.5");
}

TEST_F(PlayerLevelCommands, WorldSizeRebuildsTheGridAndRefusesAWorldItCannotSpan)
{
    EXPECT_EQ(console.call("console", "worldsize"), "4096");
    // The process's own manager is set aside, so the test's grids are built in the recorder and
    // not in it.
    mox2::world::IObjectManager* const previous = mox2::world::objectManager;
    auto* grid = new GridRecorder();
    mox2::world::objectManager = grid;

    EXPECT_EQ(console.call("console", "worldsize", {"2048"}), "");
    EXPECT_EQ(console.call("console", "worldsize"), "2048");
    EXPECT_EQ(mox2::WorldPref::mWorldMapIntSizeZ, 2048);
    EXPECT_EQ(mox2::WorldPref::mWorldMapSizeZ, 2048.0f);
    // The world is a square with one corner at the origin, and an accepted size rebuilds the grid
    // exactly once.
    EXPECT_EQ(grid->grids, (std::vector<std::string>{"0,0 to 2048,2048"}));

    drivertest::WarningCapture warnings;
    // The grid's quad trees grow fourfold with each doubling of the side: a
    // side past 16384 would build them until memory runs out.
    for (const char* size : {"0", "-5", "16385", "2147483647", "-2147483648"}) {
        // A refusal shows in the warning and not in the answer, so the size is read back to prove
        // that 2048 still holds.
        EXPECT_EQ(console.call("console", "worldsize", {size}), "");
        EXPECT_EQ(console.call("console", "worldsize"), "2048") << size;
        EXPECT_NE(drivertest::WarningCapture::text().find(std::string("Refused the world size ") + size +
                                                          ": it lies in 1 to 16384"),
                  std::string::npos)
            << size;
    }
    EXPECT_EQ(grid->grids.size(), 1u);
    EXPECT_EQ(mox2::WorldPref::mWorldMapIntSizeX, 2048);
    // The upper limit itself is allowed; 16385 was the first size refused.
    EXPECT_EQ(console.call("console", "worldsize", {"16384"}), "");
    EXPECT_EQ(console.call("console", "worldsize"), "16384");

    // The default size is restored while the recorder is still installed, so this last rebuild
    // falls on it too; then the old manager returns and the recorder can be released.
    console.call("console", "worldsize", {"4096"});
    mox2::world::objectManager = previous;
    grid->release();
}

TEST_F(PlayerLevelCommands, OnlyToFileStopsTheEchoButNotTheLog)
{
    drivertest::ErrorCapture errors;
    setup.initDebugCallBack();
    // The log goes into the test's own folder, where it can be read back once it is closed.
    ASSERT_TRUE(setup.m_logFile.open("engine.log", mox2::io::FMCreate, mox2::io::FAWrite, 0));
    mox2::Debug(mox2::DT_Warning, "game/QZMainNewRend/Probe.cpp", 4, "") << "first warning";
    EXPECT_EQ(console.call("console", "debugOutputOnlyToFile"), "0");
    EXPECT_EQ(console.call("console", "debugOutputOnlyToFile", {"1"}), "");
    mox2::Debug(mox2::DT_Warning, "game/QZMainNewRend/Probe.cpp", 5, "") << "second warning";
    // The log is closed before it is read, so that everything written has reached the file. The
    // callbacks are then restored, so later messages no longer go through this test's setup.
    setup.m_logFile.close();
    drivertest::restoreDefaultDebugCallbacks();

    EXPECT_NE(drivertest::ErrorCapture::text().find("first warning"), std::string::npos);
    EXPECT_EQ(drivertest::ErrorCapture::text().find("second warning"), std::string::npos);
    const std::string log = TempDir::get("engine.log");
    EXPECT_NE(log.find("first warning"), std::string::npos);
    // The 5 is the line number passed with the second warning, so this also checks the form of the
    // log's prefix.
    EXPECT_NE(log.find("(5): Warning: "), std::string::npos) << log;
    EXPECT_NE(log.find("second warning"), std::string::npos);
}

TEST_F(PlayerLevelCommands, RestartExePassesNoExtraArgument)
{
    setup.m_customGame.id = "demo";
    qzExecutableName = "/opt/gamehost/bin/gamehost";
    // Empties the output buffers before the fork; otherwise the child would hold a copy of pending
    // text and could print it a second time.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child's error output goes to a file, which the parent shows if the exit code is
        // wrong.
        const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        ::close(err);
        // Stands in for the real exec: it writes one argument per line and ends the child with 0.
        // Like a successful exec it does not come back, so the return merely gives the lambda its
        // int type.
        qz::setExecFunction([](const char*, char* const arguments[]) {
            std::string text;
            for (int i = 0; arguments[i]; ++i)
                text += std::string(arguments[i]) + "\n";
            const int fd = ::open("exec-record.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
            ::_exit(0);
            return -1;
        });
        // If the command returns without reaching the exec function, the child ends with 3 below,
        // which the parent can tell from the 0 of a recorded restart.
        mox2::testing::FakeConsoleCaller{mox2::mainConsoleObjects()}.call("game", "restartExe");
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << TempDir::get("stderr.txt");
    // Each line is one argument: "+game" and "demo" are passed separately, while "+restart 1" and
    // "+dedicated 1" are single arguments with a space inside. The first line is the executable
    // name set above.
    EXPECT_EQ(TempDir::get("exec-record.txt"),
              "/opt/gamehost/bin/gamehost\n+game\ndemo\n+restart 1\n+dedicated 1\n+config\nServerSettings.con\n"
              "+statusMonitor\n0\n+overlayPath\n---\n");
}
