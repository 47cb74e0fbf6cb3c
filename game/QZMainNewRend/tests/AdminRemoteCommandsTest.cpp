// The administration commands of the game as a remote administrator calls
// them (end-user access): team-kill rules and the administrator's kill, the
// remote console and the in-game remote command's password, the connection
// type cap, the level change, the tagged player, the bandwidth limit and the
// three view rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
    mox2::ConsoleObjects m_registry;
    mox2::testing::FakeConsoleCaller m_caller{m_registry, mox2::endUserAccess};
};

// Makes `server` the current game for the test's life.
class CurrentGame {
public:
    explicit CurrentGame(qz::IGame* server) : m_previous(qz::game) { qz::game = server; }
    ~CurrentGame() { qz::game = m_previous; }

private:
    qz::IGame* m_previous;
};

// ------------------------------------------------------------ team kills

// The server game of the round rule tests, hosting a multiplayer game.
class TeamKills : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        m_previousObjects = mox2::world::objectManager;
        objects = new roundstest::BlastObjectManager();
        mox2::world::objectManager = objects;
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
        for (qz::QZPlayer* player : m_players) {
            mox2::world::playerManager->removePlayer(player);
            player->release();
        }
        mox2::world::objectManager = m_previousObjects;
        objects->release();
        mox2::world::scoreManager->reset();
    }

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
        server.setGameStatus(static_cast<qz::GameStatus>(1));
        qz::getQZPlayer(body.occupant)->setIsAlive(true);
        body.ownArmor.hitPoints = 100.0f;
        server.giveDamage(&body, 500.0f, killer->getId(), killer->getTeam(), 5, body.getAbsolutePosition(), -1, false,
                          true);
    }

    qz::Setup driver;
    roundstest::RoundsServer server;
    CurrentGame current{&server};
    AdminConsole admin;
    roundstest::BlastObjectManager* objects = nullptr;
    roundstest::RoundTemplate m_soldierTemplate{mox2::world::CID_QZSoldierTemplate, "Soldier", 700};

private:
    mox2::world::IObjectManager* m_previousObjects = nullptr;
    std::vector<qz::QZPlayer*> m_players;
    std::vector<std::unique_ptr<roundstest::RoundSoldier>> m_soldiers;
};

TEST_F(TeamKills, TheRuleValuesReadBackAndANegativeLimitIsNone)
{
    const struct {
        const char* command;
        const char* initial;
        const char* set;
        const char* readBack;
    } rows[] = {
        {"spawnDelayPenaltyForTK", "1", "2.5", "2.5"},
        {"spawnDelayPenaltyForTK", "2.5", "-1", "-1"}, // stored unchanged
        {"nrOfTKToKick", "5", "-3", "0"},
        {"nrOfTKToKick", "0", "2", "2"},
        {"banPlayerOnTKKick", "0", "1", "1"},
        {"TKPunishMode", "0", "1", "1"},
        {"TKPunishMode", "1", "0", "0"},
    };
    for (const auto& row : rows) {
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
    qz::QZPlayer* killer = addPlayer(1, 1);
    qz::QZPlayer* victim = addPlayer(2, 1);
    roundstest::RoundSoldier& body = soldierOf(victim);
    teamKill(killer, body);
    EXPECT_EQ(killer->getTeamKillCount(), 1);
    EXPECT_TRUE(killer->isAlive());
    teamKill(killer, body);
    EXPECT_EQ(killer->getTeamKillCount(), 2);
    EXPECT_FALSE(killer->isAlive()) << "the count reached the limit";
    EXPECT_TRUE(server.kicked.empty());

    // The real spawn, not the recording one: refused, and the player kicked.
    EXPECT_FALSE(server.qz::GameServer::spawnPlayer(killer));
    EXPECT_EQ(server.kicked, std::vector<int>{1});

    // A limit of 0 is none: neither spawning nor killing is refused.
    server.kicked.clear();
    admin("nrOfTKToKick", {"0"});
    EXPECT_FALSE(server.qz::GameServer::spawnPlayer(killer)); // no spawn group, but no kick either
    EXPECT_TRUE(server.kicked.empty());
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
    for (int kill = 1; kill <= 2; ++kill) {
        teamKill(killer, body);
        EXPECT_EQ(killer->getTeamKillCount(), kill - 1) << "nothing until the victim punishes";
        server.TKPunish(victim->getId());
        EXPECT_EQ(killer->getTeamKillCount(), kill);
        EXPECT_EQ(server.kicked.size(), kill == 2 ? 1u : 0u) << kill;
    }
    EXPECT_TRUE(killer->isAlive());
}

TEST_F(TeamKills, TheAdministratorsKillIsAnnouncedOnlyForALivingPlayer)
{
    qz::QZPlayer* player = addPlayer(3, 1);
    player->setName("Ann \"the\" Bold");
    EXPECT_EQ(admin("admin_killPlayer", {"3"}), "");
    EXPECT_FALSE(player->isAlive());
    EXPECT_EQ(server.said,
              std::vector<std::string>{"Player \"Ann \"the\" Bold\" (id 3) was killed by an administrator"});
    admin("admin_killPlayer", {"3"}); // dead already
    admin("admin_killPlayer", {"9"}); // nobody
    EXPECT_EQ(server.said.size(), 1u);
}

// ------------------------------------------- the server game with clients

int warningLines()
{
    const std::string& text = WarningCapture::text();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class AdminCommands : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        setup.m_serverSettings.m_serverIP = "127.0.0.1";
    }
    void TearDown() override
    {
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
    int listeningPort() const { return setup.m_remoteAdminServer->getListeningPort(); }
    int login(int port, const std::string& user, const std::string& password)
    {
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
    EXPECT_EQ(admin("enableRemoteConsole", {"admin", "s3cret", "0"}), "");
    ASSERT_EQ(admin("getRemoteConsoleEnabled"), "1");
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
    EXPECT_NE(login(port, "other", "n3w"), 1);

    EXPECT_EQ(admin("disableRemoteConsole"), "");
    EXPECT_EQ(admin("getRemoteConsoleEnabled"), "0");
    EXPECT_FALSE(setup.m_remoteConsoleEnabled);
    EXPECT_FALSE(AdminClient::portOpen(port));
    EXPECT_EQ(admin("disableRemoteConsole"), "") << "also when off";

    // A port that cannot be opened is not reported as a running server.
    mox2::io::Server holder("127.0.0.1", 0, "x", "y");
    ASSERT_TRUE(holder.run());
    admin("enableRemoteConsole", {"admin", "s3cret", std::to_string(holder.getListeningPort())});
    EXPECT_EQ(admin("getRemoteConsoleEnabled"), "0");
    EXPECT_TRUE(setup.m_remoteConsoleEnabled);
}

TEST_F(AdminCommands, ARemoteConsolePortOutsideThePortRangeIsRefusedAndTheOldAccountStays)
{
    admin("enableRemoteConsole", {"admin", "s3cret", "0"});
    admin("disableRemoteConsole");
    for (const char* port : {"65536", "-1", "2147483647"}) {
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
    AdminClient remote(port, [this] { setup.serveRemoteAdmin(); });
    ASSERT_EQ(remote.login("admin", "s3cret"), 1);
    drivertest::Strings reply;
    ASSERT_TRUE(remote.request("ConsoleMessage", {"admin.getRemoteConsoleEnabled"}, reply));
    EXPECT_EQ(reply, drivertest::Strings{"1"});
    // The server ends after the poll that answers.
    ASSERT_TRUE(remote.request("ConsoleMessage", {"admin.disableRemoteConsole"}, reply));
    EXPECT_EQ(admin("getRemoteConsoleEnabled"), "0");
    EXPECT_FALSE(AdminClient::portOpen(port));
}

TEST_F(AdminCommands, TheConsoleInformationServiceFlagIsSwitchedAlone)
{
    EXPECT_FALSE(setup.m_consoleInfoServer.isEnabled());
    EXPECT_EQ(admin("enableConsoleInfoServer"), "");
    EXPECT_TRUE(setup.m_consoleInfoServer.isEnabled());
    EXPECT_FALSE(setup.m_remoteConsoleRunning);
    EXPECT_EQ(admin("disableConsoleInfoServer"), "");
    EXPECT_FALSE(setup.m_consoleInfoServer.isEnabled());
}

TEST_F(AdminCommands, AccountTextsThatFailTheCheckAreRefusedWithoutBeingShown)
{
    admin("enableRemoteAdmin", {"pw123"});
    admin("enableRemoteConsole", {"admin", "s3cret", "0"});
    admin("disableRemoteConsole");
    ASSERT_TRUE(server.getRemoteConsoleActive());

    const std::vector<std::string> refused = {"", " ", "a b", "pw\"x", "pw\nadmin.x", "pw;x"};
    for (const std::string& text : refused) {
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {text, "s3cret", "0"}, {"admin", text, "0"}}) {
            WarningCapture warnings;
            admin("enableRemoteConsole", args);
            EXPECT_EQ(warningLines(), 1) << text;
            EXPECT_NE(WarningCapture::text().find("remote console"), std::string::npos) << text;
            if (text.size() > 2) {
                EXPECT_EQ(WarningCapture::text().find(text), std::string::npos) << text;
            }
            EXPECT_FALSE(setup.m_remoteConsoleEnabled) << text;
            EXPECT_FALSE(setup.m_remoteConsoleRunning) << text;
        }
    }
    std::vector<std::string> adminRefused = refused;
    adminRefused.push_back("123456789"); // over 8 characters
    for (const std::string& text : adminRefused) {
        WarningCapture warnings;
        admin("enableRemoteAdmin", {text});
        EXPECT_EQ(warningLines(), 1) << text;
        EXPECT_NE(WarningCapture::text().find("remote admin password"), std::string::npos) << text;
        if (text.size() > 2) {
            EXPECT_EQ(WarningCapture::text().find(text), std::string::npos) << text;
        }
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
    EXPECT_EQ(server.getRemoteConsolePassword(), "12345678");
}

TEST_F(AdminCommands, TheAccountsSetByCommandAreWrittenForTheNextStart)
{
    constexpr const char* kScript = "s/settings/adminsettings.con";
    admin("enableRemoteAdmin", {"pw123"});
    admin("enableRemoteAdmin", {"pw 456"}); // refused: the first stays
    // Running on a free port first, so that the default port is only stored.
    admin("enableRemoteConsole", {"admin", "s3cret.pass", "0"});
    admin("enableRemoteConsole", {"admin", "s3cret.pass"});
    admin("enableRemoteConsole", {"admin", "s3cret pass"}); // refused: the account stays
    {
        standin::GameServer driverSide; // registered with the driver, with the usual votes
        setup.saveAdminSettings();
        EXPECT_EQ(TempDir::get(kScript), golden("adminsettings-console.con"));
    }

    // Without one, the running server game's votes.
    std::filesystem::remove(kScript);
    server.setEnableMapVote(false);
    server.setVotingTime(42.5f);
    setup.saveAdminSettings();
    const std::string written = TempDir::get(kScript);
    EXPECT_EQ(written.rfind("admin.enableRemoteAdmin pw123\nadmin.enableRemoteConsole admin s3cret.pass 4711\n"
                            "admin.enableMapVote 0\n",
                            0),
              0u)
        << written;
    EXPECT_NE(written.find("admin.votingTime 42.500000\n"), std::string::npos) << written;
}

TEST_F(AdminCommands, TheConnectionTypeCapLowersFasterClientsAndIgnoresUnknownTypes)
{
    addClients(3);
    server.setConnectionType(1, qz::CTLanT1);
    server.setConnectionType(2, qz::CTCable256Kbps);
    server.setConnectionType(3, qz::CTModem28Kbps);
    EXPECT_EQ(admin("maxAllowedConnectionType"), "CTLanT1");
    EXPECT_EQ(admin("maxAllowedConnectionType", {"CTModem56Kbps"}), "");
    EXPECT_EQ(admin("maxAllowedConnectionType"), "CTModem56Kbps");
    EXPECT_EQ(client(1).getConnectionType(), qz::CTModem56Kbps);
    EXPECT_EQ(client(2).getConnectionType(), qz::CTModem56Kbps);
    EXPECT_EQ(client(3).getConnectionType(), qz::CTModem28Kbps);
    EXPECT_EQ(client(1).m_updateRate, client(1).getServerUpdateRate()) << "the rate of the new type";

    for (const char* word : {"CTNumTypes", "ctlant1", "fast"}) {
        admin("maxAllowedConnectionType", {word});
        EXPECT_EQ(admin("maxAllowedConnectionType"), "CTModem56Kbps") << word;
    }
    // A client asking for more later gets the cap.
    server.setConnectionType(3, qz::CTLanT1);
    EXPECT_EQ(client(3).getConnectionType(), qz::CTModem56Kbps);
}

TEST_F(AdminCommands, TheBandwidthLimitSharesTheLimitAmongTheClients)
{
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
        EXPECT_EQ(client(id).m_packetSize, 500) << id;
        EXPECT_EQ(client(id).m_updateRate, 20) << id;
    }

    atTwentyBy640();
    admin("bandwidthChokeLimit", {"9000"});
    for (int id = 1; id <= 3; ++id) {
        EXPECT_EQ(client(id).m_packetSize, 640) << id;
        EXPECT_EQ(client(id).m_updateRate, 15) << id;
        const auto rates = chattest::eventsOfType<qz::UpdateRateEvent>(server, id);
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
            EXPECT_TRUE(chattest::eventsOf(server, id).empty()) << limit;
        }
    }
}

TEST_F(AdminCommands, TheBandwidthLimitWithoutClientsIsOnlyStored)
{
    for (const char* limit : {"-1", "0", "9000"}) {
        admin("bandwidthChokeLimit", {limit});
        EXPECT_EQ(admin("bandwidthChokeLimit"), limit);
    }
}

TEST_F(AdminCommands, OnePlayerIsTaggedByClientIdAndTheIdIsAlwaysKept)
{
    chattest::Player* five = world.add(server, {.id = 5});
    chattest::Player* seven = world.add(server, {.id = 7});
    EXPECT_EQ(admin("tagPlayerId"), "-1");
    admin("tagPlayerId", {"5"});
    EXPECT_TRUE(five->getTagged());
    admin("tagPlayerId", {"7"});
    EXPECT_FALSE(five->getTagged());
    EXPECT_TRUE(seven->getTagged());
    admin("tagPlayerId", {"-1"});
    EXPECT_FALSE(seven->getTagged());
    EXPECT_EQ(admin("tagPlayerId"), "-1");
    admin("tagPlayerId", {"9"}); // no such client
    EXPECT_EQ(admin("tagPlayerId"), "9");
    EXPECT_FALSE(five->getTagged());
    EXPECT_FALSE(seven->getTagged());
}

TEST_F(AdminCommands, ViewRulesAreSentToEveryClientWhenSetAndNeverWhenRead)
{
    addClients(2);
    using Field = bool qz::GameRulesEvent::*;
    const std::pair<const char*, Field> rules[] = {{"allowNoseCam", &qz::GameRulesEvent::m_allowNoseCam},
                                                   {"externalViews", &qz::GameRulesEvent::m_externalViews},
                                                   {"crossHairCenterPoint",
                                                    &qz::GameRulesEvent::m_crossHairCenterPoint}};
    for (const auto& [command, field] : rules) {
        for (int id = 1; id <= 2; ++id)
            chattest::eventsOf(server, id);
        EXPECT_EQ(admin(command), "1") << command;
        EXPECT_EQ(admin(command, {"0"}), "") << command;
        for (int id = 1; id <= 2; ++id) {
            const auto sent = chattest::eventsOfType<qz::GameRulesEvent>(server, id);
            ASSERT_EQ(sent.size(), 1u) << command << " " << id;
            EXPECT_FALSE(sent[0].*field) << command;
        }
        EXPECT_EQ(admin(command), "0") << command;
        for (int id = 1; id <= 2; ++id)
            EXPECT_TRUE(chattest::eventsOfType<qz::GameRulesEvent>(server, id).empty()) << command;
    }
}

// ------------------------------------------------------------ level change

class MapChange : public AdminCommands {
protected:
    void SetUp() override
    {
        AdminCommands::SetUp();
        drivertest::levelArchive("bravo", {"conquest.con", "ctf.con"});
        setup.setCurrentLevel("alpha", "GPM_CQ", "demo");
        setup.m_currentGamePlayMode = qz::GPM_CQ;
        setup.m_customGame.id = "demo";
    }
    // The round running, then the command; whether the round ended.
    bool roundEndedBy(std::vector<std::string> args)
    {
        server.setGameStatus(static_cast<qz::GameStatus>(1));
        EXPECT_EQ(admin("changeMap", std::move(args)), "");
        return server.getGameStatus() == 2;
    }
};

TEST_F(MapChange, MissingTextsComeFromTheDriverAndAnAcceptedLevelEndsTheRound)
{
    EXPECT_TRUE(roundEndedBy({"bravo"}));
    EXPECT_NE(drivertest::consoleTail().find("next level is bravo GPM_CQ demo"), std::string::npos);
    EXPECT_TRUE(roundEndedBy({"bravo", "ctf"}));
    EXPECT_NE(drivertest::consoleTail().find("next level is bravo GPM_CTF demo"), std::string::npos);
    EXPECT_TRUE(roundEndedBy({"bravo", "GPM_CQ", "demo"}));
    EXPECT_EQ(setup.m_nextLevel, (qz::campaign_desc_t{"bravo", "demo", qz::GPM_CQ}));
}

TEST_F(MapChange, ARefusedLevelLeavesTheRoundRunning)
{
    EXPECT_FALSE(roundEndedBy({"bravo", "tdm"}));
    EXPECT_NE(drivertest::consoleTail().find("couldn't set the game mode for the level bravo"), std::string::npos);
    // A lone number is a level name, never a map list position.
    setup.m_mapList = {{"bravo", "demo", qz::GPM_CQ}, {"bravo", "demo", qz::GPM_CTF}, {"x", "demo", qz::GPM_CQ},
                       {"bravo", "demo", qz::GPM_CQ}};
    EXPECT_FALSE(roundEndedBy({"3"}));
    EXPECT_NE(drivertest::consoleTail().find("couldn't set the game mode for the level 3"), std::string::npos);
    EXPECT_FALSE(roundEndedBy({"bravo", "GPM_CQ", "missing"}));
    EXPECT_TRUE(setup.m_nextLevel.levelName.empty());
}

} // namespace
