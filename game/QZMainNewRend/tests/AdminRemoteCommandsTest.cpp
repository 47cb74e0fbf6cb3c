// The administration commands of the game as a remote administrator calls
// them (end-user access): team-kill rules and the administrator's kill, the
// remote console and the in-game remote command's password, the connection
// type cap, the level change, the tagged player, the bandwidth limit and the
// three view rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "AdminClient.h"
#include "GameServerChatSupport.h"
#include "RoundsDoubles.h"
#include "SettingsScriptSupport.h"
#include "core/tests/FakeConsoleCaller.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/QZMainNewRend/commands/GameConsoleTypes.h"
#include "game/QZMainNewRend/commands/GameModule.h"
#include "game/QZMainNewRend/server/GameEnums.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "net/events/AdmissionEvents.h"

using namespace vorn;
using drivertest::AdminClient;
using drivertest::golden;
using drivertest::WarningCapture;

namespace {

// The game's own commands in a registry of their own, called as a remote
// administrator calls them.
class AdminConsole {
public:
    AdminConsole() { m_registry.registerConsoleObjects(qz::myList()); }
    std::string operator()(const std::string& command, std::vector<std::string> args = {}) const
    {
        return m_caller.call("admin", command, std::move(args));
    }

private:
    // Declared before m_caller, which is constructed from it.
    mox2::ConsoleObjects m_registry;
    mox2::testing::FakeConsoleCaller m_caller{m_registry, mox2::endUserAccess};
};

// Makes `server` the current game for the test's life.
class CurrentGame {
public:
    // Keeps the game found, so that the destructor puts it back rather than leaving a pointer to a
    // dead server.
    explicit CurrentGame(qz::IGame* server) : m_previous(qz::game) { qz::game = server; }
    ~CurrentGame() { qz::game = m_previous; }

private:
    qz::IGame* m_previous;
};

// ------------------------------------------------------------ team kills

// The server game of the round rule tests, hosting a multiplayer game.
class TeamKills : public ::testing::Test {
protected:
    // The object manager is replaced before server.init() so that the server starts with the
    // test's one already in place.
    void SetUp() override
    {
        drivertest::startEngineOnce();
        m_previousObjects = mox2::world::objectManager;
        objects = new roundstest::BlastObjectManager();
        mox2::world::objectManager = objects;
        // The score manager is global and outlives a test: it is created once, then reset here and
        // in TearDown so that no team kills carry over.
        if (!mox2::world::scoreManager)
            mox2::world::setScoreManager(mox2::world::CID_ScoreManager);
        mox2::world::scoreManager->reset();
        server.init();
        driver.m_gameMode = qz::GMServer;
        server.setGamePlayMode(static_cast<qz::GamePlayMode>(2));
        server.setSpawnWaves(false);
    }
    void TearDown() override
    {
        // The player manager is global too, so each player leaves it before its reference is
        // released.
        for (qz::QZPlayer* player : m_players) {
            mox2::world::playerManager->removePlayer(player);
            player->release();
        }
        // The global is put back before the test's manager is released, so it never points at a
        // released object.
        mox2::world::objectManager = m_previousObjects;
        objects->release();
        mox2::world::scoreManager->reset();
    }

    // A living remote player named after the id, such as "p1". The fixture holds the reference and
    // releases it in TearDown.
    qz::QZPlayer* addPlayer(int id, int team)
    {
        auto* player = new qz::QZPlayer();
        player->setId(id);
        player->setName("p" + std::to_string(id));
        player->setTeam(team);
        player->setIsAlive(true);
        player->setIsRemote(true);
        mox2::world::playerManager->addPlayer(player);
        m_players.push_back(player);
        return player;
    }
    // Gives the player a body that damage can reach. The object id is 1000 plus the player's, so
    // player 2 gets 1002. The soldiers are held by pointer, which keeps a returned reference valid
    // when the vector grows.
    roundstest::RoundSoldier& soldierOf(qz::QZPlayer* player)
    {
        auto& soldier = m_soldiers.emplace_back(std::make_unique<roundstest::RoundSoldier>(
            &m_soldierTemplate, 1000 + static_cast<std::uint32_t>(player->getId()), player->getTeam()));
        soldier->occupant = player;
        player->setDefaultVehicle(soldier.get());
        return *soldier;
    }
    // The killer destroys the living victim's soldier, team kills allowed.
    void teamKill(qz::QZPlayer* killer, roundstest::RoundSoldier& body)
    {
        // Status 1 is the running round; status 2, which the level change tests look for, is the
        // ended one.
        server.setGameStatus(static_cast<qz::GameStatus>(1));
        // The victim and the armor are restored on each call, so the same body can be killed again
        // and again: 500 damage against 100 hit points.
        qz::getQZPlayer(body.occupant)->setIsAlive(true);
        body.ownArmor.hitPoints = 100.0f;
        server.giveDamage(&body, 500.0f, killer->getId(), killer->getTeam(), 5, body.getAbsolutePosition(), -1, false,
                          true);
    }

    qz::Setup driver;
    roundstest::RoundsServer server;
    // Declared after `server` and so destroyed before it: the global game pointer is put back
    // while the server still exists.
    CurrentGame current{&server};
    AdminConsole admin;
    roundstest::BlastObjectManager* objects = nullptr;
    roundstest::RoundTemplate m_soldierTemplate{mox2::world::CID_QZSoldierTemplate, "Soldier", 700};

private:
    mox2::world::IObjectManager* m_previousObjects = nullptr;
    std::vector<qz::QZPlayer*> m_players;
    std::vector<std::unique_ptr<roundstest::RoundSoldier>> m_soldiers;
};

// A negative limit would stand for no limit, which is 0: refused, the limit
// in force kept.
TEST_F(TeamKills, TheRuleValuesReadBackAndANegativeLimitIsRefused)
{
    // The rows run in order on one server, so each `initial` is what the row before left behind:
    // nrOfTKToKick stays 5 after the refused -3, becomes 0, then 2.
    const struct {
        const char* command;
        const char* initial;
        const char* set;
        const char* readBack;
    } rows[] = {
        {"spawnDelayPenaltyForTK", "1", "2.5", "2.5"},
        {"spawnDelayPenaltyForTK", "2.5", "-1", "-1"}, // stored unchanged
        {"nrOfTKToKick", "5", "-3", "5"},
        {"nrOfTKToKick", "5", "0", "0"},
        {"nrOfTKToKick", "0", "2", "2"},
        {"banPlayerOnTKKick", "0", "1", "1"},
        {"TKPunishMode", "0", "1", "1"},
        {"TKPunishMode", "1", "0", "0"},
    };
    for (const auto& row : rows) {
        // A call without arguments reads the value; a call with one sets it and returns an empty
        // string, even when the value is refused. Only the read-back tells the two apart.
        EXPECT_EQ(admin(row.command), row.initial) << row.command << " " << row.set;
        EXPECT_EQ(admin(row.command, {row.set}), "") << row.command;
        EXPECT_EQ(admin(row.command), row.readBack) << row.command << " " << row.set;
    }
    EXPECT_TRUE(server.getBanPlayerOnTKKick());
}

TEST_F(TeamKills, WithPunishModeOffTheSecondKillsAndTheNextSpawnKicks)
{
    admin("nrOfTKToKick", {"2"});
    admin("TKPunishMode", {"0"});
    // Both players are on team 1, which makes each kill below a team kill.
    qz::QZPlayer* killer = addPlayer(1, 1);
    qz::QZPlayer* victim = addPlayer(2, 1);
    roundstest::RoundSoldier& body = soldierOf(victim);
    teamKill(killer, body);
    EXPECT_EQ(killer->getTeamKillCount(), 1);
    EXPECT_TRUE(killer->isAlive());
    teamKill(killer, body);
    EXPECT_EQ(killer->getTeamKillCount(), 2);
    EXPECT_FALSE(killer->isAlive()) << "the count reached the limit";
    // The kill that reaches the limit takes the killer's life but does not kick; that waits for
    // the next spawn.
    EXPECT_TRUE(server.kicked.empty());

    // The real spawn, not the recording one: refused, and the player kicked.
    EXPECT_FALSE(server.qz::GameServer::spawnPlayer(killer));
    // The list holds player ids, and 1 is the killer.
    EXPECT_EQ(server.kicked, std::vector<int>{1});

    // A limit of 0 is none: neither spawning nor killing is refused.
    server.kicked.clear();
    admin("nrOfTKToKick", {"0"});
    EXPECT_FALSE(server.qz::GameServer::spawnPlayer(killer)); // no spawn group, but no kick either
    EXPECT_TRUE(server.kicked.empty());
    // The second kill left the killer dead; only a living one can show that the third, with no
    // limit, does not kill him.
    killer->setIsAlive(true);
    teamKill(killer, body);
    EXPECT_EQ(killer->getTeamKillCount(), 3);
    EXPECT_TRUE(killer->isAlive());
}

TEST_F(TeamKills, WithPunishModeOnOnlyTheVictimsPunishCountsAndTheLastKicks)
{
    admin("nrOfTKToKick", {"2"});
    admin("TKPunishMode", {"1"});
    qz::QZPlayer* killer = addPlayer(1, 2);
    qz::QZPlayer* victim = addPlayer(2, 2);
    roundstest::RoundSoldier& body = soldierOf(victim);
    // With a limit of 2, the first pass counts 0 before the punish and 1 after it, with nobody
    // kicked; the second counts 1, then 2, and kicks. Each pass needs its own punish.
    for (int kill = 1; kill <= 2; ++kill) {
        teamKill(killer, body);
        EXPECT_EQ(killer->getTeamKillCount(), kill - 1) << "nothing until the victim punishes";
        server.TKPunish(victim->getId());
        EXPECT_EQ(killer->getTeamKillCount(), kill);
        EXPECT_EQ(server.kicked.size(), kill == 2 ? 1u : 0u) << kill;
    }
    // Here reaching the limit kicks at once and does not kill, unlike with punish mode off.
    EXPECT_TRUE(killer->isAlive());
}

TEST_F(TeamKills, TheAdministratorsKillIsAnnouncedOnlyForALivingPlayer)
{
    qz::QZPlayer* player = addPlayer(3, 1);
    // The quotes inside the name check that the announcement carries it unchanged, without
    // escaping.
    player->setName("Ann \"the\" Bold");
    EXPECT_EQ(admin("admin_killPlayer", {"3"}), "");
    EXPECT_FALSE(player->isAlive());
    EXPECT_EQ(server.said,
              std::vector<std::string>{"Player \"Ann \"the\" Bold\" (id 3) was killed by an administrator"});
    admin("admin_killPlayer", {"3"}); // dead already
    admin("admin_killPlayer", {"9"}); // nobody
    // Still the one announcement from above: neither the dead player nor the unknown id adds a
    // line.
    EXPECT_EQ(server.said.size(), 1u);
}

// ------------------------------------------- the server game with clients

int warningLines()
{
    // Each warning ends in a newline, so counting newlines counts warnings. The text belongs to
    // the capture now alive, so a WarningCapture must be in scope.
    const std::string& text = WarningCapture::text();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Runs the commands against a chat test server that can hold clients, with the remote console
// provided by the base fixture's `setup`. Most tests set through `admin` and then look at the
// server, the driver's settings or the events queued for the clients.
class AdminCommands : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        // The remote console is to listen on loopback, where AdminClient connects.
        setup.m_serverSettings.m_serverIP = "127.0.0.1";
    }
    void TearDown() override
    {
        // A test may end with the console still on; it is closed before the base fixture is taken
        // down.
        setup.disableRemoteConsole();
        SettingsScriptTest::TearDown();
    }
    // `count` ready clients with players, ids from 1.
    void addClients(int count)
    {
        for (int id = 1; id <= count; ++id)
            world.add(server, {.id = id, .name = "P" + std::to_string(id)});
    }
    qz::ClientConnection& client(int id) { return *server.m_clientConnections.at(static_cast<std::uint8_t>(id)); }
    // Needs the remote admin server to exist, so call it only after the console was switched on.
    int listeningPort() const { return setup.m_remoteAdminServer->getListeningPort(); }
    // One fresh connection per attempt: 1 is an accepted login, -1 means no connection or no
    // verdict. The connection closes on return.
    int login(int port, const std::string& user, const std::string& password)
    {
        // Steps only the admin server. Tests that switch the console off over the connection step
        // setup.serveRemoteAdmin() instead.
        AdminClient client(port, [this] { setup.m_remoteAdminServer->run(); });
        return client.connected ? client.login(user, password) : -1;
    }

    chattest::World world;
    chattest::ChatServer server;
    CurrentGame current{&server};
    AdminConsole admin;
};

TEST_F(AdminCommands, TheRemoteConsoleSwitchesOnKeepsItsFirstAccountAndSwitchesOff)
{
    EXPECT_EQ(admin("getRemoteConsoleEnabled"), "0");
    // Port 0 lets the system choose a free port, so the test cannot collide with another process;
    // listeningPort() then tells which one it was.
    EXPECT_EQ(admin("enableRemoteConsole", {"admin", "s3cret", "0"}), "");
    ASSERT_EQ(admin("getRemoteConsoleEnabled"), "1");
    // Kept in a variable because the port is still needed after the server is gone.
    const int port = listeningPort();
    ASSERT_GT(port, 0);
    EXPECT_EQ(login(port, "admin", "s3cret"), 1);

    // Two arguments take the port 4711; the running server keeps its port
    // and account, while the settings keep the new ones for the script.
    EXPECT_EQ(admin("enableRemoteConsole", {"other", "n3w"}), "");
    EXPECT_EQ(setup.m_remoteConsolePort, 4711);
    EXPECT_EQ(setup.m_remoteConsoleUser, "other");
    EXPECT_EQ(listeningPort(), port);
    EXPECT_EQ(login(port, "admin", "s3cret"), 1);
    // Only the accepted verdict is fixed: any other byte, or no answer, counts as a refusal.
    EXPECT_NE(login(port, "other", "n3w"), 1);

    EXPECT_EQ(admin("disableRemoteConsole"), "");
    EXPECT_EQ(admin("getRemoteConsoleEnabled"), "0");
    EXPECT_FALSE(setup.m_remoteConsoleEnabled);
    EXPECT_FALSE(AdminClient::portOpen(port));
    EXPECT_EQ(admin("disableRemoteConsole"), "") << "also when off";

    // A port that cannot be opened is not reported as a running server.
    mox2::io::Server holder("127.0.0.1", 0, "x", "y");
    // This server takes a free port and keeps it until the test ends, which makes the same port
    // unavailable to the console.
    ASSERT_TRUE(holder.run());
    admin("enableRemoteConsole", {"admin", "s3cret", std::to_string(holder.getListeningPort())});
    EXPECT_EQ(admin("getRemoteConsoleEnabled"), "0");
    // The two values differ on purpose: m_remoteConsoleEnabled keeps what was asked for, while
    // getRemoteConsoleEnabled tells whether the server really runs.
    EXPECT_TRUE(setup.m_remoteConsoleEnabled);
}

TEST_F(AdminCommands, ARemoteConsolePortOutsideThePortRangeIsRefusedAndTheOldAccountStays)
{
    // On and off again leaves a stored account, admin on port 0, with nothing running. The
    // refusals below must leave exactly this.
    admin("enableRemoteConsole", {"admin", "s3cret", "0"});
    admin("disableRemoteConsole");
    // Cut to 16 bits these would pass as valid ports: 65536 as 0, which means any free port, and
    // -1 and 2147483647 as 65535. So the check must come before any narrowing.
    for (const char* port : {"65536", "-1", "2147483647"}) {
        // Made anew in each pass, because the whole captured text is compared with a single line.
        WarningCapture warnings;
        admin("enableRemoteConsole", {"other", "n3w", port});
        EXPECT_EQ(WarningCapture::text(),
                  std::string("admin.enableRemoteConsole ") + port + " refused: it lies in 0 to 65535\n");
        EXPECT_FALSE(setup.m_remoteConsoleEnabled) << port;
        EXPECT_FALSE(setup.m_remoteConsoleRunning) << port;
        EXPECT_EQ(setup.m_remoteConsoleUser, "admin") << port;
        EXPECT_EQ(setup.m_remoteConsolePort, 0) << port;
    }
}

TEST_F(AdminCommands, ARemoteAdministratorSwitchesOffTheConsoleInUse)
{
    admin("enableRemoteConsole", {"admin", "s3cret", "0"});
    const int port = listeningPort();
    // Polls through the driver and not the admin server itself, since the second request ends that
    // server while it is being served.
    AdminClient remote(port, [this] { setup.serveRemoteAdmin(); });
    ASSERT_EQ(remote.login("admin", "s3cret"), 1);
    drivertest::Strings reply;
    ASSERT_TRUE(remote.request("ConsoleMessage", {"admin.getRemoteConsoleEnabled"}, reply));
    EXPECT_EQ(reply, drivertest::Strings{"1"});
    // The server ends after the poll that answers.
    ASSERT_TRUE(remote.request("ConsoleMessage", {"admin.disableRemoteConsole"}, reply));
    // The reply to the switch-off was still received above, so the answer leaves before the
    // connection is closed.
    EXPECT_EQ(admin("getRemoteConsoleEnabled"), "0");
    EXPECT_FALSE(AdminClient::portOpen(port));
}

TEST_F(AdminCommands, TheConsoleInformationServiceFlagIsSwitchedAlone)
{
    EXPECT_FALSE(setup.m_consoleInfoServer.isEnabled());
    EXPECT_EQ(admin("enableConsoleInfoServer"), "");
    EXPECT_TRUE(setup.m_consoleInfoServer.isEnabled());
    // The information service has its own flag: enabling it starts no remote console.
    EXPECT_FALSE(setup.m_remoteConsoleRunning);
    EXPECT_EQ(admin("disableConsoleInfoServer"), "");
    EXPECT_FALSE(setup.m_consoleInfoServer.isEnabled());
}

TEST_F(AdminCommands, AccountTextsThatFailTheCheckAreRefusedWithoutBeingShown)
{
    // Sets the values that must survive: pw123 for the in-game remote command, and admin with
    // s3cret for the console, which is then switched off so that a refused command that started it
    // would show.
    admin("enableRemoteAdmin", {"pw123"});
    admin("enableRemoteConsole", {"admin", "s3cret", "0"});
    admin("disableRemoteConsole");
    ASSERT_TRUE(server.getRemoteConsoleActive());

    // Empty, blank, with a space, a quote, a newline or a semicolon. A newline in an account text
    // would begin a second command in the settings script written from it.
    const std::vector<std::string> refused = {"", " ", "a b", "pw\"x", "pw\nadmin.x", "pw;x"};
    for (const std::string& text : refused) {
        // Each text is tried once as the user and once as the password, with the other argument
        // valid, so a missing check on either shows.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {text, "s3cret", "0"}, {"admin", text, "0"}}) {
            WarningCapture warnings;
            admin("enableRemoteConsole", args);
            EXPECT_EQ(warningLines(), 1) << text;
            EXPECT_NE(WarningCapture::text().find("remote console"), std::string::npos) << text;
            // A refused text may be a mistyped password, so the warning must not repeat it. The
            // short ones are left out: an empty text is found in every string and a blank in
            // nearly every message.
            if (text.size() > 2) {
                EXPECT_EQ(WarningCapture::text().find(text), std::string::npos) << text;
            }
            EXPECT_FALSE(setup.m_remoteConsoleEnabled) << text;
            EXPECT_FALSE(setup.m_remoteConsoleRunning) << text;
        }
    }
    std::vector<std::string> adminRefused = refused;
    // Nine characters, one over. This limit is tried on the remote admin password alone; the
    // console account has none in this test.
    adminRefused.push_back("123456789"); // over 8 characters
    for (const std::string& text : adminRefused) {
        WarningCapture warnings;
        admin("enableRemoteAdmin", {text});
        EXPECT_EQ(warningLines(), 1) << text;
        EXPECT_NE(WarningCapture::text().find("remote admin password"), std::string::npos) << text;
        if (text.size() > 2) {
            EXPECT_EQ(WarningCapture::text().find(text), std::string::npos) << text;
        }
        // The password is held twice, by the server that checks it and by the driver that writes
        // it to the script, and a refusal must change neither.
        EXPECT_EQ(server.getRemoteConsolePassword(), "pw123") << text;
        EXPECT_EQ(setup.m_remoteAdminPassword, "pw123") << text;
    }
    EXPECT_EQ(setup.m_remoteConsoleUser, "admin");
    EXPECT_EQ(setup.m_remoteConsolePassword, "s3cret");

    // Eight characters pass; switching off keeps the password.
    admin("enableRemoteAdmin", {"12345678"});
    EXPECT_EQ(server.getRemoteConsolePassword(), "12345678");
    EXPECT_EQ(admin("disableRemoteAdmin"), "");
    EXPECT_FALSE(server.getRemoteConsoleActive());
    EXPECT_FALSE(setup.m_remoteAdminEnabled);
    // Only the active flag goes off, so the password is there when the command is enabled again.
    EXPECT_EQ(server.getRemoteConsolePassword(), "12345678");
}

TEST_F(AdminCommands, TheAccountsSetByCommandAreWrittenForTheNextStart)
{
    constexpr const char* kScript = "s/settings/adminsettings.con";
    admin("enableRemoteAdmin", {"pw123"});
    admin("enableRemoteAdmin", {"pw 456"}); // refused: the first stays
    // Running on a free port first, so that the default port is only stored.
    admin("enableRemoteConsole", {"admin", "s3cret.pass", "0"});
    // Without a port argument 4711 is stored, while the server already running stays on its free
    // port. The script below must show 4711.
    admin("enableRemoteConsole", {"admin", "s3cret.pass"});
    admin("enableRemoteConsole", {"admin", "s3cret pass"}); // refused: the account stays
    {
        // Lives only for this block; when it ends, the second save has no driver-side game to ask
        // and turns to the global one.
        standin::GameServer driverSide; // registered with the driver, with the usual votes
        setup.saveAdminSettings();
        EXPECT_EQ(TempDir::get(kScript), golden("adminsettings-console.con"));
    }

    // Without one, the running server game's votes.
    std::filesystem::remove(kScript);
    // Two values unlike the usual ones, so the script shows which game the votes were read from.
    server.setEnableMapVote(false);
    server.setVotingTime(42.5f);
    setup.saveAdminSettings();
    const std::string written = TempDir::get(kScript);
    // rfind from position 0 can match only at the very start, so this asks whether the script
    // begins with these three lines, in this order.
    EXPECT_EQ(written.rfind("admin.enableRemoteAdmin pw123\nadmin.enableRemoteConsole admin s3cret.pass 4711\n"
                            "admin.enableMapVote 0\n",
                            0),
              0u)
        << written;
    // Floats are written with six decimals, so 42.5 appears as 42.500000.
    EXPECT_NE(written.find("admin.votingTime 42.500000\n"), std::string::npos) << written;
}

TEST_F(AdminCommands, TheConnectionTypeCapLowersFasterClientsAndIgnoresUnknownTypes)
{
    // One client well above the later cap, one a little above and one below it, which separates
    // lowering from setting everyone to the same type.
    addClients(3);
    server.setConnectionType(1, qz::CTLanT1);
    server.setConnectionType(2, qz::CTCable256Kbps);
    server.setConnectionType(3, qz::CTModem28Kbps);
    EXPECT_EQ(admin("maxAllowedConnectionType"), "CTLanT1");
    EXPECT_EQ(admin("maxAllowedConnectionType", {"CTModem56Kbps"}), "");
    EXPECT_EQ(admin("maxAllowedConnectionType"), "CTModem56Kbps");
    EXPECT_EQ(client(1).getConnectionType(), qz::CTModem56Kbps);
    EXPECT_EQ(client(2).getConnectionType(), qz::CTModem56Kbps);
    // Already slower than the cap and left as it was: the cap never raises a client.
    EXPECT_EQ(client(3).getConnectionType(), qz::CTModem28Kbps);
    EXPECT_EQ(client(1).m_updateRate, client(1).getServerUpdateRate()) << "the rate of the new type";

    // The name of the enum's count, a real type in the wrong case and a word that is no type: each
    // must leave the cap as it is.
    for (const char* word : {"CTNumTypes", "ctlant1", "fast"}) {
        admin("maxAllowedConnectionType", {word});
        EXPECT_EQ(admin("maxAllowedConnectionType"), "CTModem56Kbps") << word;
    }
    // A client asking for more later gets the cap.
    server.setConnectionType(3, qz::CTLanT1);
    // The cap is applied on each later change as well, not only to the clients present when it was
    // set.
    EXPECT_EQ(client(3).getConnectionType(), qz::CTModem56Kbps);
}

TEST_F(AdminCommands, TheBandwidthLimitSharesTheLimitAmongTheClients)
{
    // Puts the clients back to 20 packets of 640 bytes before each limit, since the limit before
    // may have changed both, and empties their queues so that only the new events are counted.
    auto atTwentyBy640 = [this] {
        for (int id = 1; id <= 3; ++id) {
            client(id).m_updateRate = 20;
            client(id).m_packetSize = 640;
            chattest::eventsOf(server, id); // drop what was queued
        }
    };
    addClients(3);

    atTwentyBy640();
    EXPECT_EQ(admin("bandwidthChokeLimit", {"30000"}), "");
    EXPECT_EQ(admin("bandwidthChokeLimit"), "30000");
    for (int id = 1; id <= 3; ++id) {
        // 30000 shared by three is 10000 each. At 20 packets a client used 20 * 640 = 12800, so
        // the packets shrink to 10000 / 20 = 500 and the rate stays.
        EXPECT_EQ(client(id).m_packetSize, 500) << id;
        EXPECT_EQ(client(id).m_updateRate, 20) << id;
    }

    atTwentyBy640();
    // 3000 for each client would leave only 150 bytes a packet at a rate of 20. Here the rate
    // falls instead and the packet size stays at 640.
    admin("bandwidthChokeLimit", {"9000"});
    for (int id = 1; id <= 3; ++id) {
        EXPECT_EQ(client(id).m_packetSize, 640) << id;
        EXPECT_EQ(client(id).m_updateRate, 15) << id;
        const auto rates = chattest::eventsOfType<qz::UpdateRateEvent>(server, id);
        // The client is told its new rate once, with the same value the server now uses.
        ASSERT_EQ(rates.size(), 1u) << id;
        EXPECT_EQ(rates[0].m_packetsPerSecond, 15) << id;
    }

    // 0 and below choke nothing and read back as given.
    for (const char* limit : {"-1", "0"}) {
        atTwentyBy640();
        admin("bandwidthChokeLimit", {limit});
        EXPECT_EQ(admin("bandwidthChokeLimit"), limit);
        for (int id = 1; id <= 3; ++id) {
            EXPECT_EQ(client(id).m_updateRate, 20) << limit;
            EXPECT_EQ(client(id).m_packetSize, 640) << limit;
            // Nothing changed, so nothing may be sent either.
            EXPECT_TRUE(chattest::eventsOf(server, id).empty()) << limit;
        }
    }
}

TEST_F(AdminCommands, TheBandwidthLimitWithoutClientsIsOnlyStored)
{
    // With no client there is no number to divide the limit by; the command must still store the
    // value, for a positive limit too.
    for (const char* limit : {"-1", "0", "9000"}) {
        admin("bandwidthChokeLimit", {limit});
        EXPECT_EQ(admin("bandwidthChokeLimit"), limit);
    }
}

TEST_F(AdminCommands, OnePlayerIsTaggedByClientIdAndTheIdIsAlwaysKept)
{
    chattest::Player* five = world.add(server, {.id = 5});
    chattest::Player* seven = world.add(server, {.id = 7});
    // -1 stands for nobody tagged and is the value at the start.
    EXPECT_EQ(admin("tagPlayerId"), "-1");
    admin("tagPlayerId", {"5"});
    EXPECT_TRUE(five->getTagged());
    admin("tagPlayerId", {"7"});
    // Only one player is tagged at a time: tagging 7 takes the tag from 5.
    EXPECT_FALSE(five->getTagged());
    EXPECT_TRUE(seven->getTagged());
    admin("tagPlayerId", {"-1"});
    EXPECT_FALSE(seven->getTagged());
    EXPECT_EQ(admin("tagPlayerId"), "-1");
    admin("tagPlayerId", {"9"}); // no such client
    // The id is kept although no client has it, and the two players present stay untagged.
    EXPECT_EQ(admin("tagPlayerId"), "9");
    EXPECT_FALSE(five->getTagged());
    EXPECT_FALSE(seven->getTagged());
}

TEST_F(AdminCommands, ViewRulesAreSentToEveryClientWhenSetAndNeverWhenRead)
{
    addClients(2);
    using Field = bool qz::GameRulesEvent::*;
    // Pairs each command with the event field it must switch, so that one loop checks all three
    // and a command wired to the wrong field fails.
    const std::pair<const char*, Field> rules[] = {{"allowNoseCam", &qz::GameRulesEvent::m_allowNoseCam},
                                                   {"externalViews", &qz::GameRulesEvent::m_externalViews},
                                                   {"crossHairCenterPoint",
                                                    &qz::GameRulesEvent::m_crossHairCenterPoint}};
    for (const auto& [command, field] : rules) {
        // Empties both queues first, since adding clients and the rule before may have left events
        // there.
        for (int id = 1; id <= 2; ++id)
            chattest::eventsOf(server, id);
        EXPECT_EQ(admin(command), "1") << command;
        EXPECT_EQ(admin(command, {"0"}), "") << command;
        for (int id = 1; id <= 2; ++id) {
            // The queues were emptied before the read as well as the set, so exactly one event
            // also shows that the first read sent nothing.
            const auto sent = chattest::eventsOfType<qz::GameRulesEvent>(server, id);
            ASSERT_EQ(sent.size(), 1u) << command << " " << id;
            EXPECT_FALSE(sent[0].*field) << command;
        }
        EXPECT_EQ(admin(command), "0") << command;
        for (int id = 1; id <= 2; ++id)
            EXPECT_TRUE(chattest::eventsOfType<qz::GameRulesEvent>(server, id).empty()) << command;
    }
}

// ------------------------------------------------------------ values said

// Logged in at the remote console: answers ConsoleMessage lines.
class RemoteAdministrator {
public:
    // Takes the console on a free port through the command itself and logs in over a real
    // connection. The poll function holds `setup` by reference, so the fixture must outlive this
    // object.
    RemoteAdministrator(qz::Setup& setup, const AdminConsole& admin)
    {
        admin("enableRemoteConsole", {"admin", "s3cret", "0"});
        m_client = std::make_unique<AdminClient>(setup.m_remoteAdminServer->getListeningPort(),
                                                 [&setup] { setup.serveRemoteAdmin(); });
        m_loggedIn = m_client->login("admin", "s3cret") == 1;
    }
    bool loggedIn() const { return m_loggedIn; }
    // For commands that answer with one string, an empty one included. Any other outcome returns a
    // text that no test expects, so the comparison fails and shows it.
    std::string answer(const std::string& line)
    {
        drivertest::Strings reply;
        if (!m_client->request("ConsoleMessage", {line}, reply) || reply.size() != 1)
            return "(no answer of one string)";
        return reply.front();
    }

private:
    std::unique_ptr<AdminClient> m_client;
    bool m_loggedIn = false;
};

// What one console line says, typed at the server's console and run from a
// script of its own.
std::string saidAtTheConsole(const std::string& line)
{
    // Started before the line runs. What the command returns in `result` is dropped; these helpers
    // are about what is written as a warning.
    WarningCapture warnings;
    std::string result;
    mox2::io::mainConsole->executeLine(line + "\n", result, false, false, false, true, true);
    return WarningCapture::text();
}
std::string saidByAScript(const std::string& line)
{
    // Ends in a newline like a line of a real script, and overwrites the script of the call
    // before.
    TempDir::put("lines.con", line + "\n");
    WarningCapture warnings;
    mox2::io::mainConsole->run("lines.con", true);
    return WarningCapture::text();
}

// Typed at the console, in a script or by the remote administrator, a value
// is taken only whole and in range as typed; otherwise the value in force
// stays, and one line names what was typed and what is in force, which is
// also the remote administrator's answer. A value taken says nothing.
TEST_F(AdminCommands, ValuesAreTakenOnlyAsTypedWhereverTheyAreTyped)
{
    // The shared end of the message for a text that does not read as the command's type. Values
    // that read but lie out of range get the other wording, with the range and the value kept.
    const std::string notRead = "; the command is not run, what it sets keeps the value in force";
    // Reading comes before the range. For a float 1e3 reads as 1000, and the refusal names 1000;
    // 20x and 90.9 do not read as U32 at all, while 90.0 does and is taken as 90. kickBack is the
    // exception: -0.5 is stored, reads back as -0.5 and only acts as 0.
    const struct {
        const char* before; // sets the value in force, silently
        const char* line;
        std::string said; // empty: taken, nothing said
        const char* inForce; // read back afterwards; null: a method, nothing to read
    } rows[] = {
        {"admin.soldierFFRatio 0.3", "admin.soldierFFRatio 3.7",
         "admin.soldierFFRatio 3.7 refused: it lies in 0 to 1; 0.3 stays in force", "0.3"},
        {"admin.vehicleFFRatio 0.8", "admin.vehicleFFRatio 1e3",
         "admin.vehicleFFRatio 1000 refused: it lies in 0 to 1; 0.8 stays in force", "0.8"},
        {"admin.soldierFFRatioOnSplash 1", "admin.soldierFFRatioOnSplash 1e10",
         "admin.soldierFFRatioOnSplash 1e+10 refused: it lies in 0 to 1; 1 stays in force", "1"},
        {"admin.vehicleFFRatioOnSplash 0.5", "admin.vehicleFFRatioOnSplash -1",
         "admin.vehicleFFRatioOnSplash -1 refused: it lies in 0 to 1; 0.5 stays in force", "0.5"},
        {"admin.soldierFFRatio 0.3", "admin.soldierFFRatio 0.25", "", "0.25"},
        {"admin.timeBeforeRestartMap 10", "admin.timeBeforeRestartMap -1",
         "admin.timeBeforeRestartMap -1 refused: it lies in 1 to 30; 10 stays in force", "10"},
        {"admin.timeBeforeRestartMap 10", "admin.timeBeforeRestartMap 1e3",
         "admin.timeBeforeRestartMap 1000 refused: it lies in 1 to 30; 10 stays in force", "10"},
        {"admin.timeBeforeRestartMap 10", "admin.timeBeforeRestartMap 12", "", "12"},
        {"admin.nrOfTKToKick 5", "admin.nrOfTKToKick -1",
         "admin.nrOfTKToKick -1 refused: it is 0 or more; 5 stays in force", "5"},
        {"admin.nrOfTKToKick 5", "admin.nrOfTKToKick 0", "", "0"},
        {"admin.delayBeforeStartingGame 20", "admin.delayBeforeStartingGame -5",
         "admin.delayBeforeStartingGame -5 refused: it is 0 or more; 20 stays in force", "20"},
        {"admin.roundDelayBeforeStartingGame 10", "admin.roundDelayBeforeStartingGame -1",
         "admin.roundDelayBeforeStartingGame -1 refused: it is 0 or more; 10 stays in force", "10"},
        {"admin.timeToNextWave 20", "admin.timeToNextWave -0.5",
         "admin.timeToNextWave -0.5 refused: it is 0 or more; 20 stays in force", "20"},
        {"admin.spawnWaveTime 5", "admin.spawnWaveTime -2",
         "admin.spawnWaveTime -2 refused: it is 0 or more; 5 stays in force", "5"},
        {"admin.delayBeforeStartingGame 20", "admin.delayBeforeStartingGame 0", "", "0"},
        {"admin.kickBack 0", "admin.kickBack -0.5",
         "admin.kickBack -0.5 is stored, but acts as 0: a kick-back below 0 deals nothing", "-0.5"},
        {"admin.kickBack 0", "admin.kickBack 2", "", "2"},
        {"admin.timeLimit 300", "admin.timeLimit 20x",
         "admin.timeLimit: argument 1 \"20x\" does not read as U32" + notRead + ": 300", "300"},
        {"admin.timeLimit 300", "admin.timeLimit 90.9",
         "admin.timeLimit: argument 1 \"90.9\" does not read as U32" + notRead + ": 300", "300"},
        {"admin.timeLimit 300", "admin.timeLimit 90.0", "", "90"},
        {"admin.tagPlayerId -1", "admin.tagPlayerId 7x",
         "admin.tagPlayerId: argument 1 \"7x\" does not read as int" + notRead + ": -1", "-1"},
        {"admin.votingTime 30", "admin.votingTime 45s",
         "admin.votingTime: argument 1 \"45s\" does not read as float" + notRead + ": 30", "30"},
        {"admin.bandwidthChokeLimit 0", "admin.bandwidthChokeLimit 9.5k",
         "admin.bandwidthChokeLimit: argument 1 \"9.5k\" does not read as int" + notRead + ": 0", "0"},
        {"admin.bandwidthChokeLimit 0", "admin.bandwidthChokeLimit 3.7",
         "admin.bandwidthChokeLimit: argument 1 \"3.7\" does not read as int" + notRead + ": 0", "0"},
        {"admin.allowNoseCam 0", "admin.allowNoseCam 1x",
         "admin.allowNoseCam: argument 1 \"1x\" does not read as bool" + notRead + ": 0", "0"},
        {"admin.setNrOfRounds 2", "admin.setNrOfRounds 3.7",
         "admin.setNrOfRounds: argument 1 \"3.7\" does not read as int" + notRead, nullptr},
    };
    RemoteAdministrator remote(setup, admin);
    ASSERT_TRUE(remote.loggedIn());
    const auto readBack = [this](const std::string& line) {
        // Cuts off the six characters of "admin." and everything from the blank on: in
        // "admin.timeLimit 20x" the blank is at 15, so 15 - 6 = 9 characters remain, "timeLimit".
        const std::string command = line.substr(6, line.find(' ') - 6);
        return admin(command);
    };
    for (const auto& row : rows) {
        // The console and a script end the line with a newline; the remote answer has none and is
        // compared with row.said itself.
        const std::string line = row.said.empty() ? "" : row.said + "\n";
        // What was said; the value in force read back, then set again.
        const auto check = [&](const std::string& said, const char* where) -> std::string {
            if (row.inForce) {
                EXPECT_EQ(readBack(row.line), row.inForce) << row.line << " " << where;
            }
            EXPECT_EQ(saidAtTheConsole(row.before), "") << row.before;
            return said;
        };
        // The first place has no check before it to set the value, so it is set here.
        ASSERT_EQ(saidAtTheConsole(row.before), "") << row.before;
        EXPECT_EQ(check(saidAtTheConsole(row.line), "console"), line) << row.line;
        EXPECT_EQ(check(saidByAScript(row.line), "script"), line) << row.line;
        EXPECT_EQ(check(remote.answer(row.line), "remote"), row.said) << row.line;
    }
    // setNrOfRounds has no read-back, so the server is asked: the refused 3.7 was not cut to 3.
    EXPECT_EQ(server.getNrOfRounds(), 2u);
    // The full-access forms say the same; the remote administrator has none.
    admin("soldierFFRatio", {"0.5"});
    EXPECT_EQ(saidAtTheConsole("game.soldierFFRatio 1.5"),
              "game.soldierFFRatio 1.5 refused: it lies in 0 to 1; 0.5 stays in force\n");
    admin("timeBeforeRestartMap", {"12"});
    EXPECT_EQ(saidByAScript("game.timeBeforeRestartMap 0.5"),
              "game.timeBeforeRestartMap 0.5 refused: it lies in 1 to 30; 12 stays in force\n");
    // The 5 in force comes from the table, whose spawnWaveTime row ends by setting it again.
    EXPECT_EQ(saidAtTheConsole("game.spawnWaveTime -1"),
              "game.spawnWaveTime -1 refused: it is 0 or more; 5 stays in force\n");
    EXPECT_EQ(saidAtTheConsole("game.kickBackOnSplash -2"),
              "game.kickBackOnSplash -2 is stored, but acts as 0: a kick-back below 0 deals nothing\n");
    // The remote administrator reaches the end-user commands alone; the refusal is about the right
    // to call and says nothing of the value.
    EXPECT_EQ(remote.answer("game.soldierFFRatio 1.5"), "Unauthorized method!");
    EXPECT_EQ(admin("soldierFFRatio"), "0.5");
    // What the exact reading refuses runs nothing, and is answered.
    admin("timeLimit", {"300"});
    // A cut, wrapped or half-read number would be accepted from many of these: 4294967296 is one
    // more than the largest U32, -1 would wrap to that largest value, and 1e3 is refused here
    // although the float settings read it.
    for (const char* form : {"20x5", "1e3", "0x10", "abc", "nan", "-1", "4294967296", "1.2.3"}) {
        EXPECT_EQ(remote.answer(std::string("admin.timeLimit ") + form),
                  std::string("admin.timeLimit: argument 1 \"") + form + "\" does not read as U32" + notRead + ": 300")
            << form;
        EXPECT_EQ(admin("timeLimit"), "300") << form;
    }
}

// The server settings a start-up script sets are stored as typed (the map's
// end writes them back so); where the game takes one as another value, or
// it leaves the server unusable, one line says what is in force.
TEST_F(AdminCommands, SettingsTheGameTakesAsOthersAreStoredAsTypedAndSaid)
{
    const std::string asTyped = " is stored as typed, but the game takes it as ";
    // The name tag distances show what narrowing does: in one byte -1 becomes 255 and 300 becomes
    // 300 - 256 = 44; in two bytes -1 becomes 65535. The last three rows lie inside their ranges,
    // bounds included, and must say nothing.
    const struct {
        const char* setting;
        const char* typed;
        std::string said;
    } rows[] = {
        {"serverSpawnTime", "-1", asTyped + "0: a time below 0 is none"},
        {"serverSpawnDelay", "-1", asTyped + "0: a delay below 0 is none"},
        {"serverGameStartDelay", "-1", asTyped + "0: a delay below 0 is none"},
        {"serverGameRoundStartDelay", "-1", asTyped + "0: a delay below 0 is none"},
        {"serverSoldierFriendlyFire", "-1", asTyped + "0: it holds 0 to 100 %"},
        {"serverVehicleFriendlyFire", "150", asTyped + "100: it holds 0 to 100 %"},
        {"serverSoldierFriendlyFireOnSplash", "-1", asTyped + "0: it holds 0 to 100 %"},
        {"serverVehicleFriendlyFireOnSplash", "-1", asTyped + "0: it holds 0 to 100 %"},
        {"serverKickBack", "-1", asTyped + "0: a kick-back below 0 deals nothing"},
        {"serverKickBackOnSplash", "-1", asTyped + "0: a kick-back below 0 deals nothing"},
        {"serverNameTagDistance", "-1", asTyped + "255: players are told it in one byte, 0 to 255"},
        {"serverNameTagDistance", "300", asTyped + "44: players are told it in one byte, 0 to 255"},
        {"serverNameTagDistanceScope", "-1", asTyped + "65535: players are told it in two bytes, 0 to 65535"},
        {"serverSpectatorAllowSwitchTime", "-1", asTyped + "0: a time below 0 is none"},
        {"serverMaxPlayers", "0", " is stored, but nobody can join: the server admits no player"},
        {"serverSpawnDelay", "0", ""},
        {"serverSoldierFriendlyFire", "100", ""},
        {"serverNameTagDistance", "255", ""},
    };
    const mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
    for (const auto& row : rows) {
        const std::string line = std::string("game.") + row.setting + " " + row.typed;
        // Builds the full line, such as "game.serverNameTagDistance 300 is stored as typed, but
        // the game takes it as 44: ...", or nothing for a value taken as it is.
        const std::string said =
            row.said.empty() ? ""
                             : "game." + std::string(row.setting) +
                                   (row.said[0] == ':' ? "" : " " + std::string(row.typed)) + row.said + "\n";
        EXPECT_EQ(saidAtTheConsole(line), said) << line;
        // The same line once more, now read from the settings script: it must be said in the same
        // words as when typed.
        TempDir::put("s/settings/serversettings.con", line + "\n");
        WarningCapture warnings;
        setup.loadServerSettings();
        EXPECT_EQ(WarningCapture::text(), said) << line;
        const std::string stored = console.call("game", row.setting);
        // A plain number has no other character, so find_first_not_of gives npos and the whole
        // typed text is expected back, -1 as -1 and not as the 0 the game uses.
        EXPECT_EQ(stored, std::string(row.typed).substr(0, std::string(row.typed).find_first_not_of("-0123456789")))
            << line;
    }
    // The map's end writes what was typed.
    TempDir::put("s/settings/serversettings.con", "game.serverSoldierFriendlyFire -1\ngame.serverSpawnDelay -1\n");
    setup.loadServerSettings();
    {
        // The read-back after the save says nothing again.
        WarningCapture warnings;
        // Saving reads the script back, and that read must not repeat the two warnings from the
        // load.
        setup.saveServerSettings(setup.m_serverSettings);
        EXPECT_EQ(WarningCapture::text(), "");
    }
    const std::string written = TempDir::get("s/settings/serversettings.con");
    // Writing the 0 in force instead of -1 would silently change the operator's setting at each
    // map's end.
    EXPECT_NE(written.find("game.serverSoldierFriendlyFire -1\n"), std::string::npos) << written;
    EXPECT_NE(written.find("game.serverSpawnDelay -1\n"), std::string::npos) << written;
    EXPECT_EQ(console.call("game", "serverSoldierFriendlyFire"), "-1");
}

// A held or refused setting's line is said once, when typed: neither the
// read-back of the script the server wrote at a map's end nor the start of
// the process restarted between maps, which reads that script, says it
// again; a later read of the operator's own script does, as does a set typed
// again.
TEST_F(AdminCommands, AHeldSettingsLineIsSaidOnceWhenTyped)
{
    // One line for each of the three settings, in script order. The name is refused for its 0x7f,
    // a control character; the other two values are stored although something is said of them.
    const std::string said = "Refused the server name: it may hold no double quote and no control character\n"
                             "game.serverMaxPlayers 0 is stored, but nobody can join: the server admits no player\n"
                             "game.serverVehicleFriendlyFire 150 is stored as typed, but the game takes it as 100: it "
                             "holds 0 to 100 %\n";
    // In the order the server writes them; a refused name line is written
    // back as the operator wrote it.
    TempDir::put("s/settings/serversettings.con", "game.serverName \"Clan\x7fNight\"\ngame.serverMaxPlayers 0\n"
                                                  "game.serverVehicleFriendlyFire 150\n");
    setup.m_serverSettings.m_serverName.clear();
    // Runs one step under a capture of its own, so each expectation sees the warnings of that step
    // alone.
    const auto warned = [](const std::function<void()>& step) {
        WarningCapture warnings;
        step();
        return WarningCapture::text();
    };
    EXPECT_EQ(warned([this] { setup.loadServerSettings(); }), said);
    // Not just a check: this save writes the script that the loads below read.
    EXPECT_EQ(warned([this] { setup.saveServerSettings(setup.m_serverSettings); }), "");
    // The process restarted between maps reads what the map's end wrote.
    setup.m_serverSettingsRead = false;
    setup.m_restartFlag = true;
    // The silence holds for this one load; the next one, with nothing else changed, speaks again.
    EXPECT_EQ(warned([this] { setup.loadServerSettings(); }), "");
    EXPECT_EQ(warned([this] { setup.loadServerSettings(); }), said) << "a read of the script as it lies";
    EXPECT_EQ(saidAtTheConsole("game.serverVehicleFriendlyFire 150"),
              "game.serverVehicleFriendlyFire 150 is stored as typed, but the game takes it as 100: it holds 0 to "
              "100 %\n");
}

// ------------------------------------------------------------ level change

class MapChange : public AdminCommands {
protected:
    void SetUp() override
    {
        AdminCommands::SetUp();
        // The level offers conquest and ctf only. The refusals for tdm in the tests below rest on
        // that.
        drivertest::levelArchive("bravo", {"conquest.con", "ctf.con"});
        setup.setCurrentLevel("alpha", "GPM_CQ", "demo");
        // The mode and the mod that stand in when changeMap is given a level alone.
        setup.m_currentGamePlayMode = qz::GPM_CQ;
        setup.m_customGame.id = "demo";
    }
    // The round running, then the command; whether the round ended.
    bool roundEndedBy(std::vector<std::string> args)
    {
        // Set again on each call, because an accepted change leaves the round ended and the next
        // call could not show its own effect.
        server.setGameStatus(static_cast<qz::GameStatus>(1));
        // Empty for accepted and refused changes alike, so the round's status is what tells them
        // apart.
        EXPECT_EQ(admin("changeMap", std::move(args)), "");
        return server.getGameStatus() == 2;
    }
};

TEST_F(MapChange, MissingTextsComeFromTheDriverAndAnAcceptedLevelEndsTheRound)
{
    // "bravo" alone is completed to GPM_CQ and demo from the driver's current mode and mod, as the
    // console line shows.
    EXPECT_TRUE(roundEndedBy({"bravo"}));
    EXPECT_NE(drivertest::consoleTail().find("next level is bravo GPM_CQ demo"), std::string::npos);
    // A mode may be given in its short form: ctf is taken as GPM_CTF, while the mod still comes
    // from the driver.
    EXPECT_TRUE(roundEndedBy({"bravo", "ctf"}));
    EXPECT_NE(drivertest::consoleTail().find("next level is bravo GPM_CTF demo"), std::string::npos);
    EXPECT_TRUE(roundEndedBy({"bravo", "GPM_CQ", "demo"}));
    EXPECT_EQ(setup.m_nextLevel, (qz::campaign_desc_t{"bravo", "demo", qz::GPM_CQ}));
}

// A refused level change answers the remote administrator why, whatever
// refused it; an accepted one answers nothing of its own.
TEST_F(MapChange, ARefusedLevelChangeAnswersTheRemoteAdministratorWhy)
{
    RemoteAdministrator remote(setup, admin);
    ASSERT_TRUE(remote.loggedIn());
    // bravo is installed, but tdm is not among its modes. The last row uses the same wording for a
    // level that is not there at all.
    const std::string lacking =
        "Next level refused: the level bravo of the mod demo is not installed or does not offer GPM_TDM";
    const std::string evolution =
        "Next level refused: the server cannot change from or to GPM_EVOL between maps (it plays GPM_CQ)";
    // "../bravo" and "../demo" would lead out of the folder of levels or mods, so the name is
    // refused before the level is looked for.
    const std::string names = "Next level refused: the level or mod name is no plain folder name of an installed mod";
    const struct {
        const char* line;
        std::string answer;
    } rows[] = {
        {"admin.changeMap bravo tdm", lacking},
        {"admin.setNextLevel bravo tdm demo", lacking},
        {"admin.changeMap bravo evol", evolution},
        {"admin.setNextLevel bravo GPM_EVOL demo", evolution},
        {"admin.changeMap ../bravo", names},
        {"admin.setNextLevel bravo cq ../demo", names},
        {"admin.changeMap nolevel", "Next level refused: the level nolevel of the mod demo is not installed or does "
                                    "not offer GPM_CQ"},
    };
    for (const auto& row : rows) {
        // The round runs again before each row, so that a refused command that ended it would be
        // noticed.
        server.setGameStatus(static_cast<qz::GameStatus>(1));
        EXPECT_EQ(remote.answer(row.line), row.answer) << row.line;
        EXPECT_EQ(server.getGameStatus(), 1) << row.line;
        // A refusal must also not leave the level behind for the next map's start.
        EXPECT_TRUE(setup.m_nextLevel.levelName.empty()) << row.line;
        // At the server's own console the same reason appears as a warning, with a newline added.
        EXPECT_EQ(saidAtTheConsole(row.line), row.answer + "\n") << row.line;
    }
    // Before the server served a frame, the restart it would lead to is refused.
    setup.m_awaitingFirstFrame = true;
    // Only the two ends of the message are looked for, as the part between them, after "from ", is
    // not fixed by this test.
    const std::string early = remote.answer("admin.changeMap bravo");
    EXPECT_NE(early.find("restart: admin.changeMap from "), std::string::npos) << early;
    EXPECT_NE(early.find(" refused: the server has not served a frame yet"), std::string::npos) << early;
    EXPECT_EQ(server.getGameStatus(), 1);
    setup.m_awaitingFirstFrame = false;
    // setNextLevel stores the level for later; the changeMap that follows is the one that ends the
    // round.
    EXPECT_EQ(remote.answer("admin.setNextLevel bravo ctf demo"), "");
    EXPECT_EQ(setup.m_nextLevel, (qz::campaign_desc_t{"bravo", "demo", qz::GPM_CTF}));
    EXPECT_EQ(remote.answer("admin.changeMap bravo"), "");
    EXPECT_EQ(server.getGameStatus(), 2);
}

TEST_F(MapChange, ARefusedLevelLeavesTheRoundRunning)
{
    EXPECT_FALSE(roundEndedBy({"bravo", "tdm"}));
    EXPECT_NE(drivertest::consoleTail().find("couldn't set the game mode for the level bravo"), std::string::npos);
    // A lone number is a level name, never a map list position.
    setup.m_mapList = {{"bravo", "demo", qz::GPM_CQ}, {"bravo", "demo", qz::GPM_CTF}, {"x", "demo", qz::GPM_CQ},
                       {"bravo", "demo", qz::GPM_CQ}};
    // Entry 3 counted from 0 is an installed level, so reading the number as a position would be
    // accepted and end the round. The message names the level "3" instead.
    EXPECT_FALSE(roundEndedBy({"3"}));
    EXPECT_NE(drivertest::consoleTail().find("couldn't set the game mode for the level 3"), std::string::npos);
    EXPECT_FALSE(roundEndedBy({"bravo", "GPM_CQ", "missing"}));
    // After three refusals, for the mode, the level and the mod, no next level is set.
    EXPECT_TRUE(setup.m_nextLevel.levelName.empty());
}

} // namespace
