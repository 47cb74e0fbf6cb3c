// The server-browser lobby: the back ends and their ports, and the five
// query callbacks writing the store from the game, the players and the
// settings.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/QzMenu/LevelManager.h"
#include "DriverTestSupport.h"
#include "SettingsScriptSupport.h"
#include "GameServerDoubles.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/Matchmaking/ASEHost.h"
#include "game/Matchmaking/GameSpyHost.h"
#include "game/Matchmaking/Matchmaking.h"
#include "game/QZMainNewRend/driver/MultiplayerLobby.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/objects/services/QZPlayer.h"

using namespace vorn;
using matchmaking::ServerData;

namespace {

// Returns 0 for an unknown service, for a container without a host and for a host of neither
// class. An expected port other than 0 therefore also proves that the back end exists and has one
// of these two types.
unsigned portOf(matchmaking::HostMatchmaking& host, const std::string& name)
{
    matchmaking::ServiceContainer* container = host.service(name);
    if (!container || !container->host())
        return 0;
    if (auto* gs = dynamic_cast<matchmaking::gamespy::GameSpyHost*>(container->host()))
        return gs->port();
    if (auto* ase = dynamic_cast<matchmaking::ase::ASEHost*>(container->host()))
        return ase->port();
    return 0;
}

// The getter hands out a reference to a public member, so a test changes the password by plain
// assignment between two callbacks. It starts empty, which the info answer shows as "0".
class PasswordGameServer : public gametest::TestGameServer {
public:
    std::string password;
    const std::string& getPassword() override { return password; }
};

} // namespace

class Lobby : public ::testing::Test {
protected:
    // The fixture's members are already built when this runs, so qz::game still holds the earlier
    // game and can be saved before the fixture's server replaces it. The limit of 2 lets two
    // humans fill the server.
    void SetUp() override
    {
        drivertest::startEngineOnce();
        savedGame = qz::game;
        qz::game = &server;
        setup.m_serverSettings.m_serverName = "Night Shift";
        server.setMaxNrOfPlayers(2);
    }
    // The player manager is global and outlives the fixture, so a player left in it would be
    // counted by the callbacks of a later test. Each one leaves the registry before its reference
    // is released.
    void TearDown() override
    {
        for (qz::QZPlayer* player : players) {
            mox2::world::playerManager->removePlayer(player);
            player->release();
        }
        // The server is a member and dies with the fixture, so the global pointer must stop naming
        // it here.
        qz::game = savedGame;
    }
    // The player is filled in before it is registered, and the pointer is kept for TearDown. The
    // kills go into the round scores, which is where the "kills_" value of the players answer
    // comes from.
    qz::QZPlayer* addPlayer(const std::string& name, bool bot, int team, int kills)
    {
        auto* player = new qz::QZPlayer();
        player->setName(name);
        player->setIsAIPlayer(bot);
        player->setTeam(team);
        player->getRoundScores().m_kills = kills;
        mox2::world::playerManager->addPlayer(player);
        players.push_back(player);
        return player;
    }
    // The store belongs to the matchmaking object that host() creates, so hosting has to come
    // before the callback. The returned reference stays good while the lobby lives: tests run
    // further callbacks and read the new values through it.
    ServerData& hostAndFill(void (*callback)(void*, void*))
    {
        lobby.host("127.0.0.1");
        callback(&lobby, nullptr);
        return lobby.getMatchmaking()->data();
    }

    qz::Setup setup;
    qz::QzMultiplayerLobby lobby{nullptr};
    PasswordGameServer server;
    qz::IGame* savedGame = nullptr;
    std::vector<qz::QZPlayer*> players;
};

TEST_F(Lobby, BackEndPortsFromTheSettingsOrTheirDefaultsAndOnlyOnce)
{
    EXPECT_EQ(qz::multiplayerLobby, &lobby);
    // A port of 0 asks for the default. Two defaults are fixed, 23000 for "gamespy" and 22000 for
    // "lan", while the one for "ase" follows the game port: 15567 + 123 = 15690.
    setup.m_serverSettings.m_gameSpyPort = 0;
    setup.m_serverSettings.m_gameSpyLANPort = 0;
    setup.m_serverSettings.m_asePort = 0;
    setup.m_serverSettings.m_serverPort = 15567;
    lobby.host("0.0.0.0");
    matchmaking::HostMatchmaking* host = lobby.getMatchmaking();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->services().size(), 3u);
    EXPECT_EQ(host->services()[0]->name(), "gamespy");
    EXPECT_EQ(host->services()[1]->name(), "lan");
    EXPECT_EQ(host->services()[2]->name(), "ase");
    EXPECT_EQ(portOf(*host, "gamespy"), 23000u);
    EXPECT_EQ(portOf(*host, "lan"), 22000u);
    EXPECT_EQ(portOf(*host, "ase"), 15690u);
    EXPECT_EQ(host->gameName(), "qztarvish");

    // A second host() keeps the matchmaking object and its three services, although a port setting
    // has changed since. Without that rule each call would add another set of back ends.
    setup.m_serverSettings.m_gameSpyPort = 1;
    lobby.host("0.0.0.0");
    EXPECT_EQ(lobby.getMatchmaking(), host);
    EXPECT_EQ(host->services().size(), 3u);

    // A second lobby has its own matchmaking object and reads the settings afresh. Ports other
    // than 0 are taken as they stand, so "ase" gets 4713 with no offset added.
    qz::QzMultiplayerLobby other(nullptr);
    setup.m_serverSettings.m_gameSpyPort = 4711;
    setup.m_serverSettings.m_gameSpyLANPort = 4712;
    setup.m_serverSettings.m_asePort = 4713;
    other.host("0.0.0.0");
    EXPECT_EQ(portOf(*other.getMatchmaking(), "gamespy"), 4711u);
    EXPECT_EQ(portOf(*other.getMatchmaking(), "lan"), 4712u);
    EXPECT_EQ(portOf(*other.getMatchmaking(), "ase"), 4713u);
}

TEST_F(Lobby, AStatusQueryPortAboveThePortRangeIsNoBackEnd)
{
    setup.m_serverSettings.m_gameSpyPort = 0;
    setup.m_serverSettings.m_gameSpyLANPort = 0;
    setup.m_serverSettings.m_asePort = 0;
    // 65412 + 123 = 65535 is the last number that is a port, and 65413 already gives 65536. The
    // last row needs the sum in a type wider than int, because 2147483647 + 123 does not fit in 32
    // signed bits.
    for (const int gamePort : {65412, 65413, 65535, 2147483647}) {
        setup.m_serverSettings.m_serverPort = gamePort;
        EXPECT_EQ(qz::queryPortsOf(setup.m_serverSettings).ase, static_cast<long long>(gamePort) + 123);
    }
    setup.m_serverSettings.m_serverPort = 65412;
    EXPECT_TRUE(qz::isPortNumber(qz::queryPortsOf(setup.m_serverSettings).ase));
    setup.m_serverSettings.m_serverPort = 65500;
    // The capture has to exist before host(), which is where the warning is raised. 65500 + 123 =
    // 65623 is out of range, so "ase" is left out while the other two back ends still come up.
    drivertest::WarningCapture warnings;
    lobby.host("127.0.0.1");
    matchmaking::HostMatchmaking* host = lobby.getMatchmaking();
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host->service("gamespy"), nullptr);
    EXPECT_NE(host->service("lan"), nullptr);
    EXPECT_EQ(host->service("ase"), nullptr);
    EXPECT_FALSE(lobby.isServing("ase"));
    EXPECT_EQ(drivertest::WarningCapture::text(),
              "The ase query port 65623 lies outside 0 to 65535: that query is not served\n");
}

TEST_F(Lobby, WithoutAGameTheStoreKeepsItsAnswer)
{
    ServerData& store = hostAndFill(qz::qzBasicCallback);
    EXPECT_EQ(store.getStringData(matchmaking::basic, "gamename"), "qztarvish");
    EXPECT_EQ(store.getStringData(matchmaking::basic, "gamever"), "v1.21");
    // Each callback must now return without writing. TearDown puts the saved game back, so the
    // null does not reach the next test.
    qz::game = nullptr;
    // Replaces the "qztarvish" written above with a marker. A basic callback that still wrote
    // anything for this key would bring the old name back. The other maps were never filled, so
    // for them staying empty is the proof.
    store.addData(matchmaking::basic, "gamename", "earlier");
    for (auto* callback : {qz::qzBasicCallback, qz::qzInfoCallback, qz::qzPlayersCallback, qz::qzTeamsCallback,
                           qz::qzRulesCallback})
        callback(&lobby, nullptr);
    EXPECT_EQ(store.getStringData(matchmaking::basic, "gamename"), "earlier");
    EXPECT_TRUE(store.getMapFromKey(matchmaking::info).empty());
    EXPECT_TRUE(store.getMapFromKey(matchmaking::rules).empty());
    EXPECT_TRUE(store.getMapFromKey(matchmaking::players).empty());
}

TEST_F(Lobby, PlayersAreTheHumansInRegistryOrder)
{
    // Bots stand first, between and last, so a row number taken from the registry position would
    // put Ann in row 1 and Bob in row 3. Rows count humans: Ann is 0 and Bob is 1.
    addPlayer("Bot1", true, 1, 9);
    addPlayer("Ann", false, 1, 3);
    addPlayer("Bot2", true, 2, 9);
    addPlayer("Bob", false, 2, 5);
    addPlayer("Bot3", true, 2, 9);
    ServerData& store = hostAndFill(qz::qzPlayersCallback);
    EXPECT_EQ(store.getStringData(matchmaking::players, 0, "player_"), "Ann");
    EXPECT_EQ(store.getStringData(matchmaking::players, 0, "kills_"), "3");
    EXPECT_EQ(store.getStringData(matchmaking::players, 0, "team_"), "1");
    EXPECT_EQ(store.getStringData(matchmaking::players, 1, "player_"), "Bob");
    EXPECT_EQ(store.getStringData(matchmaking::players, 1, "kills_"), "5");
    EXPECT_EQ(store.getStringData(matchmaking::players, 2, "player_"), "");
    // Two humans with six values apiece make 12. The lookup of a third row just above answered an
    // empty string and left no entry behind.
    EXPECT_EQ(store.getMapFromKey(matchmaking::players).size(), 12u);

    // Five players are registered, but the two humans are what is compared with the limit: 2 of 2
    // reads closed, and 2 of 3 reads open. Counting the bots would keep the server closed in both
    // cases.
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    qz::qzInfoCallback(&lobby, nullptr);
    EXPECT_EQ(store.getStringData(matchmaking::info, "numplayers"), "2");
    EXPECT_EQ(store.getStringData(matchmaking::info, "gamemode"), "closedplaying");
    server.setMaxNrOfPlayers(3);
    qz::qzInfoCallback(&lobby, nullptr);
    EXPECT_EQ(store.getStringData(matchmaking::info, "gamemode"), "openplaying");
}

// A limit set after the map took its own (the server start-up script's)
// counts from the next map: browsers are told the one the map admits by.
TEST_F(Lobby, BrowsersAreToldTheLimitTheMapAdmitsBy)
{
    // The two limits are chosen to give different answers. Two humans against the settings' 2
    // would read "closedplaying", while against the game's 32 the server is open.
    server.setMaxNrOfPlayers(32);
    setup.m_serverSettings.m_maxPlayers = 2;
    addPlayer("Ann", false, 1, 0);
    addPlayer("Bob", false, 2, 0);
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    ServerData& store = hostAndFill(qz::qzInfoCallback);
    EXPECT_EQ(store.getStringData(matchmaking::info, "maxplayers"), "32");
    EXPECT_EQ(store.getStringData(matchmaking::info, "gamemode"), "openplaying");
    server.setMaxNrOfPlayers(0);
    qz::qzInfoCallback(&lobby, nullptr);
    EXPECT_EQ(store.getStringData(matchmaking::info, "maxplayers"), "0");
}

TEST_F(Lobby, InfoValues)
{
    // No level catalogue exists in this test, so the map name is made from the level's own name:
    // underscores become spaces and the letters capitals.
    setup.m_currentLevel = "gulf_of_oman";
    setup.m_hostedSettings.m_numReservedSlots = 2;
    setup.m_serverSettings.m_numReservedSlots = 7; // counts from the next map
    server.setAllowSpectators(true);
    server.setGamePlayMode(qz::GPM_TDM);
    server.setGameStatus(static_cast<qz::GameStatus>(3));
    ServerData& store = hostAndFill(qz::qzInfoCallback);
    // The reserved slots come from the hosted settings (2), not from the server settings (7).
    // Status 3 gives plain "pre", without the open or closed prefix that status 1 carries.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"hostname", "Night Shift"}, {"hostport", "15567"}, {"mapname", "GULF OF OMAN"}, {"gametype", "tdm"},
        {"maxplayers", "2"}, {"gamemode", "pre"}, {"password", "0"}, {"dedicated", "2"}, {"gamever", "v1.21"},
        {"reservedslots", "2"}, {"spectatorsallowed", "1"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(store.getStringData(matchmaking::info, key), value) << key;
    // Browsers learn that a password is set, not what it is: the value turns from "0" to "1" and
    // the text stays out of the store.
    server.password = "secret";
    server.setGameStatus(static_cast<qz::GameStatus>(4));
    qz::qzInfoCallback(&lobby, nullptr);
    EXPECT_EQ(store.getStringData(matchmaking::info, "password"), "1");
    EXPECT_EQ(store.getStringData(matchmaking::info, "gamemode"), "pause");
}

TEST_F(Lobby, MapNameComesFromTheCatalogueLevel)
{
    setup.m_currentLevel = "gulf_of_oman";
    ServerData& store = hostAndFill(qz::qzInfoCallback);
    // The manager is not passed to the callback, which finds it by itself. The store was filled
    // once before it existed, so the calls in the loop must replace the earlier map name.
    qz::menu::LevelManager levels;
    auto* level = new qz::menu::Level("GULF OF OMAN 2", "gulf_of_oman", "QzTarvish/Levels/", "");
    levels.m_levels.push_back(level);
    levels.m_currentLevel = level;
    // The browser name wins when there is one, and an empty one falls back to the level's display
    // name. The trailing 2 in that name tells the fallback from "GULF OF OMAN", which is what the
    // level setting alone would give.
    const std::vector<std::pair<const char*, const char*>> table = {{"Oman", "Oman"}, {"", "GULF OF OMAN 2"}};
    for (const auto& [browserName, shown] : table) {
        level->m_serverBrowserMapName = browserName;
        qz::qzInfoCallback(&lobby, nullptr);
        EXPECT_EQ(store.getStringData(matchmaking::info, "mapname"), shown) << browserName;
    }
}

TEST_F(Lobby, FrameRateClassesPutTheBoundariesLow)
{
    // An upper bound belongs to the class below it: 15 is still class 1, 30 still class 2 and 50
    // still class 3.
    const std::vector<std::pair<float, const char*>> table = {
        {10.0f, "1"}, {15.0f, "1"}, {16.0f, "2"}, {30.0f, "2"}, {31.0f, "3"}, {50.0f, "3"}, {60.0f, "4"},
    };
    for (const auto& [fps, status] : table)
        EXPECT_EQ(qz::frameRateClass(fps), status) << fps;
    // The info answer takes the driver's average: 32 frames per second.
    std::fill(setup.m_frameTimeHistory.begin(), setup.m_frameTimeHistory.end(), 0.03125f);
    // 0.03125 is 1/32 and exact in binary, so averaging equal entries brings in no rounding. 32
    // lies above 30 and not above 50, hence class 3.
    ServerData& store = hostAndFill(qz::qzInfoCallback);
    EXPECT_EQ(store.getStringData(matchmaking::info, "status"), "3");
}

TEST_F(Lobby, RulesByGameModeAndValueForms)
{
    server.setKickBack(0.25f);
    server.setKickBackOnSplash(0.0f);
    server.setScoreLimit(0);
    server.setTimeToNextWave(20.0f);
    server.setSoldierFFRatio(1.0f);
    server.setAllowSpectatorSwitchTime(120.0f);
    server.setAllowNoseCam(true);
    server.setExternalViews(true);
    setup.m_hostedSettings.m_freeCamera = false;
    struct Case {
        qz::GamePlayMode mode;
        bool fraglimit, ticketRatio, botSkill;
    };
    const std::vector<Case> table = {
        {qz::GPM_CTF, true, false, false}, {qz::GPM_CQ, false, true, false}, {qz::GPM_TDM, true, false, false},
        {qz::GPM_COOP, false, true, true}, {qz::GPM_EVOL, false, true, false},
    };
    for (const Case& c : table) {
        // A new lobby gives each mode an empty store, so a key found there was written for this
        // mode and not left over from the previous one.
        qz::QzMultiplayerLobby fresh(nullptr);
        server.setGamePlayMode(c.mode);
        fresh.host("127.0.0.1");
        qz::qzRulesCallback(&fresh, nullptr);
        const ServerData::DataMap& rules = fresh.getMatchmaking()->data().getMapFromKey(matchmaking::rules);
        // Single values are keyed with index 0 plus the name. Asking the map itself tells a
        // missing key from an empty value, which getStringData() would both show as an empty
        // string.
        const auto has = [&rules](const char* key) { return rules.count({0, key}) != 0; };
        EXPECT_EQ(has("fraglimit"), c.fraglimit) << c.mode;
        EXPECT_EQ(has("ticket_ratio"), c.ticketRatio) << c.mode;
        EXPECT_EQ(has("bot_skill"), c.botSkill) << c.mode;
        if (c.fraglimit) {
            EXPECT_EQ(rules.at({0, "fraglimit"}), "unlimited");
        }
    }
    // The server still plays the last mode of the table here. Ratios are shown in per cent (0.25
    // gives "25%") and times in seconds, and a limit of 0 reads "unlimited".
    ServerData& store = hostAndFill(qz::qzRulesCallback);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"timelimit", "unlimited"}, {"dedicated", "linux"}, {"spawn_wave_time", "20s"},
        {"soldier_friendly_fire", "100%"}, {"kickback", "25%"}, {"kickback_on_splash", "0%"},
        {"spectatorswitchtime", "120s"}, {"allow_nose_cam", "yes"}, {"external_view", "on"},
        {"free_camera", "off"}, {"all_active_mods", ""},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(store.getStringData(matchmaking::rules, key), value) << key;
    // The text depends on the machine that runs the test, so the check asks merely that there is
    // one.
    EXPECT_NE(store.getStringData(matchmaking::rules, "cpu"), "");
}

TEST_F(Lobby, RulesOfSettingsBeyondTheLongRangeShowItsEnds)
{
    // Floats that no long holds: the rules name the range's end
    // instead of overflowing.
    const std::string most = std::to_string(std::numeric_limits<long>::max());
    // Both ends are taken from numeric_limits because the width of long differs between platforms.
    // Converting a float outside the target's range to an integer is undefined in C++, so the
    // value has to be limited before it is converted.
    const std::string least = std::to_string(std::numeric_limits<long>::min());
    server.setKickBack(1e30f);
    // This is close to the lowest value a float can hold, so turning it into a per cent figure
    // goes past the float range itself. The answer must still be the low end of long.
    server.setKickBackOnSplash(-3.4e38f);
    server.setAllowSpectatorSwitchTime(1e30f);
    server.setSpawnDelay(-1e30f);
    ServerData& store = hostAndFill(qz::qzRulesCallback);
    EXPECT_EQ(store.getStringData(matchmaking::rules, "kickback"), most + "%");
    EXPECT_EQ(store.getStringData(matchmaking::rules, "kickback_on_splash"), least + "%");
    EXPECT_EQ(store.getStringData(matchmaking::rules, "spectatorswitchtime"), most + "s");
    EXPECT_EQ(store.getStringData(matchmaking::rules, "spawn_delay"), least + "s");
}

// What the map took and what an administrator changed since, not what the
// settings record says for the next map.
TEST_F(Lobby, BrowsersAreToldTheRulesInForce)
{
    // Each value for the next map differs from the one in force, so a rule read from the wrong
    // record shows up as a wrong text. The game time of 5 would give "5" where "12" is expected.
    qz::ServerSettings& next = setup.m_serverSettings;
    next.m_gameTime = 5;
    next.m_scoreLimit = 10;
    next.m_numberOfRounds = 5;
    next.m_soldierFriendlyFire = 500;
    next.m_vehicleFriendlyFire = 10;
    next.m_ticketRatio = 50;
    next.m_gameStartDelay = 99;
    next.m_spawnTime = 99;
    next.m_allowNoseCam = false;
    next.m_alliedTeamRatio = 9;
    // The rounds and the team ratio in force are read from the hosted settings. The expected "3"
    // is this value, not the 5 for the next map or the 2 given to setGameInfo().
    setup.m_hostedSettings.m_numberOfRounds = 3;
    setup.m_hostedSettings.m_alliedTeamRatio = 2;
    server.setGameInfo(720, 20, 2, 32);
    server.setSoldierFFRatio(1.0f);
    // The float nearest to 0.29 lies slightly below it, so cutting off the exact product 28.999999
    // would show 28. The rule has to read "29%".
    server.setVehicleFFRatio(0.29f);
    server.setTicketRatio(2.0f);
    server.setRoundDelayBeforeStartingGame(15.0f);
    server.setTimeToNextWave(12.0f);
    server.setAllowNoseCam(true);
    server.setAutoBalanceTeam(true);
    server.setBandwidthChokeLimit(1000);
    server.setGamePlayMode(qz::GPM_TDM);
    ServerData& store = hostAndFill(qz::qzRulesCallback);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"timelimit", "12"}, {"fraglimit", "20"}, {"number_of_rounds", "3"}, {"soldier_friendly_fire", "100%"},
        {"vehicle_friendly_fire", "29%"}, {"game_start_delay", "15s"}, {"spawn_wave_time", "12s"},
        {"allow_nose_cam", "yes"}, {"auto_balance_teams", "on"}, {"bandwidth_choke_limit", "1000"},
        {"us_team_ratio", "2"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(store.getStringData(matchmaking::rules, key), value) << key;
    EXPECT_EQ(store.getMapFromKey(matchmaking::rules).count({0, "ticket_ratio"}), 0u);

    // An administrator's change reaches the browsers at once; the mode is
    // the one the map plays.
    const std::vector<std::pair<unsigned, const char*>> limits = {
        {300, "5"}, {90, "2"}, {59, "1"}, {0, "unlimited"}, {4294967295u, "71582789"}};
    for (const auto& [seconds, minutes] : limits) {
        server.setTimeLimit(seconds);
        qz::qzRulesCallback(&lobby, nullptr);
        EXPECT_EQ(store.getStringData(matchmaking::rules, "timelimit"), minutes) << seconds;
    }
    // The same store had no "ticket_ratio" while the mode was GPM_TDM. After the change of mode
    // the next callback adds it, without hosting again.
    server.setGamePlayMode(qz::GPM_CQ);
    server.setTicketRatio(0.5f);
    qz::qzRulesCallback(&lobby, nullptr);
    EXPECT_EQ(store.getStringData(matchmaking::rules, "ticket_ratio"), "50%");
}

TEST_F(Lobby, TeamsCarryTheTickets)
{
    ServerData& store = hostAndFill(qz::qzTeamsCallback);
    // Rows in the store start at 0, although the players in these tests carry the team numbers 1
    // and 2.
    EXPECT_EQ(store.getStringData(matchmaking::teams, 0, "team_t"), "red");
    EXPECT_EQ(store.getStringData(matchmaking::teams, 1, "team_t"), "blue");
    EXPECT_NE(store.getStringData(matchmaking::teams, 0, "tickets_t"), "");
}
