// The commands a remote end user may call: the player's own game commands
// (listings, votes, team-kill decisions, renaming, the debug switches and
// the console line) and the administration of votes, kicks and bans, on the
// server game with real client connections and the transport's own ban
// list; the ban list script they store and run back at the next start; and
// the same commands through the driver's remote console.

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "AdminClient.h"
#include "GameServerChatSupport.h"
#include "SettingsScriptSupport.h"
#include "core/console/ConsoleObjects.h"
#include "core/tests/FakeConsoleCaller.h"
#include "net/replication/NetworkManager.h"
#include "net/transport/NetServer.h"
#include "net/transport/tests/FakeSocket.h"

using namespace vorn;
using chattest::ChatServer;
using chattest::World;

namespace {

// Time that `voteClock` gives to `qz::Vote`. Tests move it by hand, so a vote runs out when a test
// says so and not by real time. `SetUp` puts it back to 1000.0, because a global keeps its value
// from one test to the next.
double g_voteNow = 1000.0;
double voteClock()
{
    return g_voteNow;
}

// Wall-clock seconds for the transport's ban list. Ban ends are stored as absolute values of this
// clock: with it at 1700000600, a ban of 10 seconds is written to the script as `:1700000610`.
std::int64_t g_seconds = 1700000000;
std::int64_t banClock()
{
    return g_seconds;
}

// The transport with its real ban list over a socket that resolves dotted
// addresses; only the peer addresses of its connections are made up.
class Transport : public mox2::io::NetServer {
public:
    // A connection without an entry in `addresses` has no address: the call answers false and
    // leaves `text` as it was. A test must fill the map before a command can list or ban a client
    // by address.
    bool getConnectionIp(int id, std::string& text) override
    {
        const auto found = addresses.find(id);
        if (found == addresses.end())
            return false;
        text = found->second;
        return true;
    }
    std::map<int, std::string> addresses;
};

// Gives back a started transport that the caller owns and must end with `shutDown` and then
// `release`. Each call makes a new object with an empty ban list, which the restart test relies
// on. A failed `init` marks the test as failed but still returns the pointer.
Transport* startTransport()
{
    // Static, so the sockets outlive each transport that was given their address, including the
    // second one made by the restart test.
    static network::FakeSocketManager sockets;
    auto* transport = new Transport();
    transport->setSocketManager(&sockets);
    transport->setClocks(nullptr, banClock);
    EXPECT_EQ(transport->init("127.0.0.1", 0, false), mox2::io::PROk);
    return transport;
}

// The texts of the chat messages kept for one client, in the order of `chatOf`. Callers use
// `back()` for the latest message and `size()` to see whether another one came.
std::vector<std::string> textsOf(ChatServer& server, int id)
{
    std::vector<std::string> texts;
    for (const qz::ChatMessage& message : chattest::chatOf(server, id))
        texts.push_back(chattest::textOf(message));
    return texts;
}

class EndUserCommands : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        g_voteNow = 1000.0;
        g_seconds = 1700000000;
        // The vote clock and `qz::game` are shared by the whole process, so both are set here for
        // each test, and the old game pointer is kept for `TearDown`.
        qz::Vote::setClock(voteClock);
        previousGame = qz::game;
        qz::game = &server;
        transport = startTransport();
        server.m_netServer = transport;
    }
    void TearDown() override
    {
        // The server lets go of the transport before it is released, so that it never holds a
        // pointer to a freed object. `transport` may be the second one of a test, since the
        // restart test ends the first itself and replaces the member.
        server.m_netServer = nullptr;
        transport->shutDown();
        transport->release();
        qz::game = previousGame;
        qz::Vote::setClock(nullptr);
        SettingsScriptTest::TearDown();
    }

    std::string call(const std::string& object, const std::string& function, std::vector<std::string> args = {})
    {
        // Runs the command through the console's binding table, so argument limits, access and the
        // "not active" check are tested along with the command. The answer is the command's result
        // text, empty for one that prints nothing.
        return console.call(object, function, std::move(args));
    }
    std::string game(const std::string& function, std::vector<std::string> args = {})
    {
        return call("game", function, std::move(args));
    }
    std::string admin(const std::string& function, std::vector<std::string> args = {})
    {
        return call("admin", function, std::move(args));
    }

    // Human players on a team with connections, ids from `first`.
    void addPlayers(int count, int first, int team = 1)
    {
        // Names follow the ids: `addPlayers(3, 1)` adds P1, P2 and P3. Tests use these names when
        // they kick by name or look for a chat line.
        for (int id = first; id < first + count; ++id)
            world.add(server, {.id = id, .name = "P" + std::to_string(id), .team = team});
    }
    // A player of this machine: neither remote nor a bot.
    chattest::Player* addLocalHuman(int id, const std::string& name, int team = 1)
    {
        chattest::Player* player = world.addPlayer({.id = id, .name = name, .team = team});
        // The player is already in the world when the remote flag changes, so it is taken out and
        // put back for the player manager to take it in as a local one. The vote test asserts that
        // `getLocalHumanPlayer` then finds it.
        player->setIsRemote(false);
        mox2::world::playerManager->deactivatePlayer(id);
        mox2::world::playerManager->reactivatePlayer(id);
        return player;
    }
    void addMaps(int count)
    {
        // Maps are appended, and the names start from level0 at each call. The number in a name
        // equals the list index only if the list was empty before, which is why the listing test
        // clears it before adding 300 maps.
        for (int map = 0; map < count; ++map)
            setup.m_mapList.push_back({"level" + std::to_string(map), "demo", qz::GPM_CQ});
    }
    // The settings folder keeps its names in lower case.
    static std::string storedScript() { return TempDir::get("s/settings/banlist.con"); }

    // Declared before `server`, so it is destroyed after it: the server goes while the players it
    // was given still exist.
    World world;
    ChatServer server;
    Transport* transport = nullptr;
    qz::IGame* previousGame = nullptr;
    // Calls are made with end-user access, not full access, so the commands are tried at the level
    // a remote user has.
    mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects(), mox2::endUserAccess};
};

} // namespace

TEST_F(EndUserCommands, PlayerListingShowsRemotesBotsAddressesAndTheHashOnlyOnTheInternet)
{
    EXPECT_EQ(game("listPlayers"), "");
    world.add(server, {.id = 3, .name = "Remote", .team = 1});
    // Bots count as remote players without a connection.
    world.addPlayer({.id = 5, .name = "Bot", .team = 2, .ai = true})->setIsRemote(true);
    world.add(server, {.id = 7, .name = "NoKey", .team = 2});
    transport->addresses[3] = "10.0.0.3:2301";
    transport->addresses[7] = "192.168.0.10:14567";
    server.identities[3] = "abc123";

    // Client 3 has an identity string already, so its absence from this listing comes from the
    // setting and not from a missing value.
    setup.m_serverSettings.m_internet = false;
    EXPECT_EQ(game("listPlayers"), "Id:3 - Remote is remote ip: 10.0.0.3:2301 on team 1.\n"
                                   "Id:5 - Bot is remote  is an AI bot  on team 2.\n"
                                   "Id:7 - NoKey is remote ip: 192.168.0.10:14567 on team 2.\n");
    // The same players again with the setting on. Client 7 has no identity string: the label
    // `hash:` is still printed, with nothing after it. The bot has neither an address nor a hash
    // part.
    setup.m_serverSettings.m_internet = true;
    EXPECT_EQ(game("listPlayers"), "Id:3 - Remote is remote ip: 10.0.0.3:2301 hash:abc123 on team 1.\n"
                                   "Id:5 - Bot is remote  is an AI bot  on team 2.\n"
                                   "Id:7 - NoKey is remote ip: 192.168.0.10:14567 hash: on team 2.\n");
    addLocalHuman(9, "Host");
    EXPECT_NE(game("listPlayers").find("Id:9 - Host is local  on team 1.\n"), std::string::npos);
}

TEST_F(EndUserCommands, MapListingKeepsTheLatestVoteCountsAndNoneFromEntry256On)
{
    EXPECT_EQ(game("listMaps"), "");
    addMaps(3);
    addPlayers(3, 1);
    // The voter's id comes before the entry voted for: clients 1 and 2 both choose map 2, which
    // gives `NumVotes:2`. Maps without votes get no such suffix.
    ASSERT_TRUE(server.castVote(qz::Vote::VTMap, 1, 2, 0, 0));
    ASSERT_TRUE(server.castVote(qz::Vote::VTMap, 2, 2, 0, 0));
    const std::string counted = "Map:0 'level0' Mod:demo GPM:GPM_CQ\n"
                                "Map:1 'level1' Mod:demo GPM:GPM_CQ\n"
                                "Map:2 'level2' Mod:demo GPM:GPM_CQ NumVotes:2\n";
    EXPECT_EQ(game("listMaps"), counted);
    // The vote ends short of its votes; the counts stay until the next one.
    g_voteNow += 600.0;
    // Moving the clock does not end a vote; it is this update that compares the time and closes
    // it.
    server.updateVoteSystem(0.1f);
    ASSERT_FALSE(server.m_mapVote.m_active);
    EXPECT_EQ(game("listMaps"), counted);

    // A client's vote for entry 280 of 300 is laid but counted nowhere.
    setup.m_mapList.clear();
    addMaps(300);
    ASSERT_TRUE(server.castVote(qz::Vote::VTMap, 3, 280, 0, 0));
    const std::string listed = game("listMaps");
    // Searching the whole listing also shows that the new vote dropped the earlier count: entry 2
    // had 2 votes and now has no suffix either.
    EXPECT_EQ(listed.find("NumVotes"), std::string::npos);
    EXPECT_NE(listed.find("Map:280 'level280' Mod:demo GPM:GPM_CQ\n"), std::string::npos);
    EXPECT_NE(listed.find("Map:299 'level299' Mod:demo GPM:GPM_CQ\n"), std::string::npos);
}

TEST_F(EndUserCommands, WithoutALocalHumanPlayerVotesAndRenamesAnswerNoAndTeamKillsStay)
{
    addMaps(2);
    addPlayers(2, 1);
    chattest::Player* victim = world.addPlayer({.id = 4, .name = "V"});
    // A pending team kill is kept as the id of the killer, here client 2, whose own count is set
    // to 3 below.
    victim->setPendingTeamKill(2);
    qz::QZPlayer* killer = server.connectionPlayer(2);
    killer->setTeamKillCount(3);
    // This mode permits forgiving, as the next test shows, so the count that stays at 3 is due to
    // the missing local player and not to the mode.
    server.setTKPunishMode(false);

    EXPECT_EQ(game("voteMap", {"0"}), "0");
    EXPECT_EQ(game("voteKickPlayer", {"2"}), "0");
    EXPECT_EQ(game("voteKickTeamPlayer", {"2"}), "0");
    EXPECT_EQ(game("changePlayerName", {"Someone"}), "0");
    EXPECT_EQ(game("TKForgive"), "");
    server.setTKPunishMode(true);
    EXPECT_EQ(game("TKPunish"), "");
    EXPECT_EQ(killer->getTeamKillCount(), 3);
    EXPECT_EQ(victim->getPendingTeamKill(), 2);
    EXPECT_FALSE(server.m_mapVote.m_active);
    EXPECT_FALSE(server.m_kickVote.m_active);
}

TEST_F(EndUserCommands, TheLocalHumanPlayerVotesForgivesAndIsRenamed)
{
    addMaps(2);
    addPlayers(2, 1);
    chattest::Player* host = addLocalHuman(9, "Host");
    ASSERT_EQ(mox2::world::playerManager->getLocalHumanPlayer(), host);

    const struct {
        const char* command;
        const char* argument;
        const char* answer;
    } votes[] = {
        {"voteMap", "2", "0"},  // the index equal to the count
        {"voteMap", "-1", "0"},
        {"voteMap", "1", "1"},
        {"voteMap", "0", "0"},  // another map while the vote runs
        {"voteKickPlayer", "8", "0"}, // nobody has the id
        {"voteKickPlayer", "2", "1"},
        {"voteKickTeamPlayer", "1", "1"},
    };
    // The rows share one server and depend on their order. With two maps, index 2 is refused; map
    // 1 starts a vote, and the later vote for map 0 is refused because of it. The kick votes still
    // start while the map vote runs, so the kinds do not block one another.
    for (const auto& vote : votes)
        EXPECT_EQ(game(vote.command, {vote.argument}), vote.answer) << vote.command << " " << vote.argument;
    // The refused rows left no trace: the subjects are those of the accepted rows, map 1 and
    // player 2.
    EXPECT_EQ(server.m_mapVote.m_subject, 1);
    EXPECT_EQ(server.m_kickVote.m_subject, 2);

    // Forgiving works while the punish mode is off, once per team kill.
    host->setPendingTeamKill(2);
    qz::QZPlayer* killer = server.connectionPlayer(2);
    killer->setTeamKillCount(2);
    server.setTKPunishMode(true);
    game("TKForgive");
    EXPECT_EQ(killer->getTeamKillCount(), 2) << "the mode does not let it: the team kill stays";
    EXPECT_EQ(host->getPendingTeamKill(), 2);
    server.setTKPunishMode(false);
    // Called twice on purpose. The first call takes the killer's count from 2 to 1 and sets the
    // pending id to -1; the second finds no pending team kill and must not bring the count down to
    // 0.
    game("TKForgive");
    game("TKForgive");
    EXPECT_EQ(killer->getTeamKillCount(), 1);
    EXPECT_EQ(host->getPendingTeamKill(), -1);

    // A name is cut to 23 characters and the command still answers 1. The chat line sent to the
    // others carries the cut name, not the 30 characters that were asked for.
    EXPECT_EQ(game("changePlayerName", {std::string(30, 'n')}), "1");
    EXPECT_EQ(host->getName(), std::string(23, 'n'));
    EXPECT_EQ(textsOf(server, 1).back(), "Host = " + std::string(23, 'n'));
    const std::size_t told = textsOf(server, 1).size();
    // This equals the name as it was cut above, so the command succeeds without a rename message.
    EXPECT_EQ(game("changePlayerName", {std::string(23, 'n')}), "1");
    EXPECT_EQ(textsOf(server, 1).size(), told) << "an unchanged name tells nobody";
}

TEST_F(EndUserCommands, SwitchesAndTheConsoleLineReachTheirOwners)
{
    mox2::io::NetworkManager network;
    mox2::io::NetworkManager* const previous = mox2::io::networkManager;
    // Without a network manager the binding is inactive and answers with the console's own text.
    // Setting the pointer below makes the same command work, so the check happens at each call.
    mox2::io::networkManager = nullptr;
    EXPECT_EQ(game("dumpNetworkDebugStats"), "Method is not active!");
    mox2::io::networkManager = &network;
    EXPECT_EQ(game("dumpNetworkDebugStats", {"1"}), "");
    EXPECT_TRUE(network.m_dumpNetworkDebugStats);
    EXPECT_EQ(game("dumpNetworkDebugStats"), "1");
    // `network` is a local object, so the global pointer must be put back before the test returns.
    mox2::io::networkManager = previous;

    EXPECT_EQ(game("debugCallbackDisabled", {"1"}), "");
    EXPECT_TRUE(setup.m_debugCallbackDisabled);
    EXPECT_EQ(game("debugCallbackDisabled"), "1");
    game("debugCallbackDisabled", {"0"});

    // Only the last line before the main loop's pass is handed over.
    game("setRemoteConsoleCurrentLine", {"first line"});
    game("setRemoteConsoleCurrentLine", {"second line"});
    EXPECT_EQ(setup.m_remoteConsoleLine, "second line");
    // No argument hands over an empty line, and that still counts as one. The pending flag, not
    // the text, tells whether a line is waiting, and `updateConsole` clears it.
    game("setRemoteConsoleCurrentLine");
    EXPECT_EQ(setup.m_remoteConsoleLine, "");
    EXPECT_TRUE(setup.m_remoteConsoleLinePending);
    setup.updateConsole();
    EXPECT_FALSE(setup.m_remoteConsoleLinePending);
}

TEST_F(EndUserCommands, VoteSettingsFixTheVotesNeededWhenAVoteStartsAndCoverEveryTeam)
{
    addMaps(2);
    addPlayers(7, 1);
    EXPECT_EQ(admin("voteMapMajority", {"0.5"}), "");
    EXPECT_EQ(admin("voteMapMajority"), "0.5");
    // Half of 7 players is 3.5, so 4 votes are needed. The number is taken when this first vote
    // starts the count; with the majority of 1 set next, a new vote would need all 7.
    ASSERT_TRUE(server.castVote(qz::Vote::VTMap, 1, 0, 0, 0));
    EXPECT_EQ(server.m_mapVote.m_needed, 4);
    admin("voteMapMajority", {"1"});
    ASSERT_TRUE(server.castVote(qz::Vote::VTMap, 2, 0, 0, 0));
    EXPECT_EQ(server.m_mapVote.m_needed, 4) << "a running vote keeps its number";

    admin("voteKickTeamPlayerMajority", {"0.25"});
    admin("enableKickTeamPlayerVote", {"0"});
    // One command sets the whole array of team votes, so each element is checked. 0.25 and 0.75
    // have exact float values, which lets the test compare them with equality.
    for (const qz::Vote& vote : server.m_teamKickVotes) {
        EXPECT_EQ(vote.getMajority(), 0.25f);
        EXPECT_FALSE(vote.m_enabled);
    }
    // Only the first element is changed, which makes it differ from the rest; the command's answer
    // then shows which one it reads.
    server.m_teamKickVotes[0].setMajority(0.75f);
    EXPECT_EQ(admin("voteKickTeamPlayerMajority"), "0.75") << "read from team 1";
    admin("votingTime", {"30"});
    EXPECT_EQ(server.getVotingTime(), 30.0f);

    // A disabled kind: the voter alone is told, and no vote starts.
    EXPECT_EQ(admin("enableKickPlayerVote", {"0"}), "");
    EXPECT_EQ(admin("enableKickPlayerVote"), "0");
    // Client 3 votes against player 4. The voter gets the refusal as a chat line, and the player
    // voted against must hear nothing.
    EXPECT_FALSE(server.castVote(qz::Vote::VTKick, 3, 4, 0, 0));
    EXPECT_EQ(textsOf(server, 3).back(), "Vote Failed: Kick Vote is disabled on server.");
    EXPECT_TRUE(textsOf(server, 4).empty());
    EXPECT_FALSE(server.m_kickVote.m_active);
    EXPECT_EQ(admin("enableMapVote", {"0"}), "");
    EXPECT_FALSE(server.getEnableMapVote());
}

TEST_F(EndUserCommands, KicksWaitForTheNextUnpausedFrameAndSkipBotsAndUnusedIds)
{
    addPlayers(3, 1);
    world.addPlayer({.id = 5, .name = "Bot", .ai = true});
    // None of these three reaches the queue: a bot has no connection to close, and neither id 42
    // nor the name belongs to a player.
    admin("kickPlayer", {"5"});
    admin("kickPlayer", {"42"});
    admin("kickPlayerByName", {"nobody"});
    EXPECT_TRUE(server.m_kickQueue.empty());

    admin("kickPlayer", {"2"});
    admin("kickPlayerByName", {"p3"}); // names compare without regard to case
    // The recorded call holds the client's id and then the reason. A plain kick gives 21 here,
    // while the key ban test below sees 22.
    EXPECT_EQ(server.callCount("closeClientConnection 2 21 "), 0) << "not at once";
    const qz::GameStatus running = server.getGameStatus();
    server.setGameStatus(static_cast<qz::GameStatus>(4));
    server.simulateFrame(0.05f, 3u);
    EXPECT_EQ(server.m_kickQueue.size(), 2u) << "paused: the kicks wait";
    // Back to the status saved before the pause. The queued kicks survived the paused frame, and
    // the next frame carries out both and empties the queue.
    server.setGameStatus(running);
    server.simulateFrame(0.05f, 3u);
    EXPECT_TRUE(server.m_kickQueue.empty());
    EXPECT_EQ(server.callCount("closeClientConnection 2 21 "), 1);
    EXPECT_EQ(server.callCount("closeClientConnection 3 21 "), 1);
    const std::vector<std::string> told = textsOf(server, 1);
    EXPECT_NE(std::find(told.begin(), told.end(), "Player P2 was kicked from the server.\n"), told.end());
}

TEST_F(EndUserCommands, AddressBansTakeTheirTimesAndExpire)
{
    addPlayers(3, 1);
    transport->addresses[3] = "10.0.0.3:2301";
    EXPECT_EQ(admin("listBannedAddresses"), "");
    EXPECT_EQ(admin("listBannedKeys"), "");

    // Without a time the ban is permanent. It is stored as the transport gives the address, port
    // included, and the player is put on the kick queue as well.
    admin("banPlayer", {"3"});
    EXPECT_EQ(admin("listBannedAddresses"), "IP: 10.0.0.3:2301 Perm\n");
    EXPECT_EQ(server.m_kickQueue, (std::list<int>{3}));
    // A refused time still kicks; an id without a connection does nothing.
    admin("banPlayer", {"2", "-1"});
    admin("banPlayer", {"8"});
    // The newest kick stands first: 3 was queued before 2, yet the list reads 2, 3. Id 8 has no
    // connection and adds nothing.
    EXPECT_EQ(server.m_kickQueue, (std::list<int>{2, 3}));

    admin("clearBanList");
    // A negative time is refused and leaves no entry, unlike a missing one, which bans for good.
    admin("addAddressToBanList", {"10.0.0.7", "-5"});
    EXPECT_EQ(admin("listBannedAddresses"), "");
    admin("addAddressToBanList", {"10.0.0.7", "600"});
    EXPECT_EQ(admin("listBannedAddresses"), "IP: 10.0.0.7 Time Left: 600\n");
    // The time left is worked out from the clock at each listing: 600 - 599 = 1.
    g_seconds += 599;
    server.updateBanList(0.1f);
    EXPECT_EQ(admin("listBannedAddresses"), "IP: 10.0.0.7 Time Left: 1\n");
    g_seconds += 1;
    // The ban now has 0 seconds left, and the test allows three updates for the entry to
    // disappear.
    for (int update = 0; update < 3; ++update)
        server.updateBanList(0.1f);
    EXPECT_EQ(admin("listBannedAddresses"), "");

    // The same address again: one entry, the second time; strtol's reading.
    admin("addAddressToBanList", {"10.0.0.7", "60"});
    // The number is read up to the first character that is not a digit, so `10m` means 10 seconds,
    // not minutes. It replaces the 60 of the line before instead of adding a second entry.
    admin("addAddressToBanList", {"10.0.0.7", "10m"});
    EXPECT_EQ(admin("listBannedAddresses"), "IP: 10.0.0.7 Time Left: 10\n");
    admin("addAddressToBanList", {"10.0.0.8", "ROUND"});
    // A leading colon marks an absolute end. The clock stands at 1700000600 by now, so 1700000700
    // leaves 100 seconds.
    admin("addAddressToBanList", {"10.0.0.9", ":1700000700"});
    EXPECT_EQ(admin("listBannedAddresses"),
              "IP: 10.0.0.7 Time Left: 10\nIP: 10.0.0.8 Round\nIP: 10.0.0.9 Time Left: 100\n");
    EXPECT_EQ(storedScript(), "admin.addAddressToBanList 10.0.0.7 :1700000610\n"
                              "admin.addAddressToBanList 10.0.0.9 :1700000700\n");
}

TEST_F(EndUserCommands, RemovingAnAddressWithoutAPortTakesEveryPortAndWithOneOnlyIt)
{
    for (const char* address : {"10.0.0.7", "10.0.0.7:2301", "10.0.0.70"})
        admin("addAddressToBanList", {address});
    admin("removeAddressFromBanList", {"10.0.0.7:2301"});
    EXPECT_EQ(admin("listBannedAddresses"), "IP: 10.0.0.7 Perm\nIP: 10.0.0.70 Perm\n");
    admin("addAddressToBanList", {"10.0.0.7:2301"});
    admin("removeAddressFromBanList", {"10.0.0.7"});
    EXPECT_EQ(admin("listBannedAddresses"), "IP: 10.0.0.70 Perm\n");
    EXPECT_EQ(storedScript(), "admin.addAddressToBanList 10.0.0.70 Perm\n");
    // A refused address changes nothing, and the script is stored again.
    admin("addAddressToBanList", {"10.0.0.1\nadmin.clearBanList"});
    admin("addAddressToBanList", {"10.0.0.2;game.exit"});
    EXPECT_EQ(admin("listBannedAddresses"), "IP: 10.0.0.70 Perm\n");
    EXPECT_EQ(storedScript(), "admin.addAddressToBanList 10.0.0.70 Perm\n");
}

TEST_F(EndUserCommands, KeyBansNeedAnInternetServerAndKickWithTheBannedReason)
{
    addPlayers(4, 1);
    server.identities[3] = "key-3";
    setup.m_serverSettings.m_internet = false;
    // Without the internet setting the command does nothing at all: the player is not even kicked.
    admin("banPlayerKey", {"3"});
    EXPECT_TRUE(server.m_kickQueue.empty());
    EXPECT_EQ(admin("listBannedKeys"), "");

    setup.m_serverSettings.m_internet = true;
    admin("banPlayerKey", {"3", "round"});
    admin("banPlayerKey", {"4"}); // no identity string: kicked, nothing banned
    EXPECT_EQ(admin("listBannedKeys"), "Key: key-3 Round\n");
    EXPECT_EQ(admin("listBannedAddresses"), "");
    // Newest first again. Both are kicked, but only client 3 had a key to ban, so the reasons
    // differ below: 22 for the banned key, 21 for client 4.
    EXPECT_EQ(server.m_kickQueue, (std::list<int>{4, 3}));
    server.kickPlayers();
    EXPECT_EQ(server.callCount("closeClientConnection 3 22 "), 1);
    EXPECT_EQ(server.callCount("closeClientConnection 4 21 "), 1);

    admin("addKeyToBanList", {"other", "perm"});
    admin("removeKeyFromBanList", {"key-3"});
    // Removing a key that is not in the list leaves the others as they are.
    admin("removeKeyFromBanList", {"missing"});
    EXPECT_EQ(admin("listBannedKeys"), "Key: other Perm\n");
}

TEST_F(EndUserCommands, TheStoredScriptWritesOnlySafeLastingBansAndRunsBackToTheSameLists)
{
    drivertest::WarningCapture warnings;
    admin("addAddressToBanList", {"192.0.2.1"});
    admin("addAddressToBanList", {"10.0.0.7:2301", "600"});
    admin("addAddressToBanList", {"10.0.0.8", "round"});
    admin("addKeyToBanList", {"Zed.key_1-2"});
    // An absolute end 3600 seconds after the start value of the clock, so the listing below shows
    // `Time Left: 3600`.
    admin("addKeyToBanList", {"abc", ":1700003600"});
    admin("addKeyToBanList", {"v_x"});
    admin("addKeyToBanList", {"a key"});
    admin("addKeyToBanList", {"kept", "round"});
    // Kept in memory until the restart, all of them.
    EXPECT_EQ(admin("listBannedKeys"),
              "Key: Zed.key_1-2 Perm\nKey: a key Perm\nKey: abc Time Left: 3600\nKey: kept Round\nKey: v_x Perm\n");

    const std::string script = storedScript();
    EXPECT_EQ(script, drivertest::golden("command-banlist.con"));
    // Two keys, `v_x` and `a key`, are left out of the script with a warning. The two checks after
    // this one make sure that the warning does not repeat the key itself.
    EXPECT_NE(warnings.text().find("cannot be written safely"), std::string::npos);
    EXPECT_EQ(warnings.text().find("v_x"), std::string::npos);
    EXPECT_EQ(warnings.text().find("a key"), std::string::npos);

    // The next start runs the script with full access into an empty list.
    std::list<std::string> written;
    // Taken before the transport is shut down, since the ban list goes away with it.
    ASSERT_TRUE(server.getBanList(written));
    // The restart keeps the order of `TearDown`: the server lets go first, then the old transport
    // is shut down and released. The new one goes into the member, so that `TearDown` ends it and
    // not the old one.
    server.m_netServer = nullptr;
    transport->shutDown();
    transport->release();
    transport = startTransport();
    server.m_netServer = transport;
    ASSERT_EQ(admin("listBannedAddresses"), "");
    const std::string path = setup.getValidLoadSettingsDir("Settings/banlist.con");
    mox2::io::mainConsole->run(path, true);
    std::list<std::string> readBack;
    ASSERT_TRUE(server.getBanList(readBack));
    // Removes what the script leaves out, round bans and the two unwritable keys, so that the rest
    // can be compared. The ban clock has not moved in between, so the timed bans match to the
    // second.
    written.remove_if([](const std::string& line) {
        return line.find(" Round") != std::string::npos || line.find("v_x") != std::string::npos ||
               line.find("a key") != std::string::npos;
    });
    EXPECT_EQ(readBack, written);
    // Ban commands store the list again when they run, also while the script itself is being run.
    // The file must end with the same text as before.
    EXPECT_EQ(storedScript(), script);
}

TEST_F(EndUserCommands, TheCommandsNeedTheServerGameAndNoFullAccess)
{
    for (const char* command : {"listPlayers", "listMaps", "voteMap", "voteKickPlayer", "voteKickTeamPlayer",
                                "TKForgive", "TKPunish", "changePlayerName", "dumpNetworkDebugStats",
                                "debugCallbackDisabled", "setRemoteConsoleCurrentLine"}) {
        // Looks at the binding itself, so a command whose access was changed is named in the
        // failure. The assertion on null stops the test before the pointer is used.
        const mox2::ConsoleObject* binding = mox2::mainConsoleObjects().getConsoleObject("game", command);
        ASSERT_NE(binding, nullptr) << command;
        EXPECT_EQ(binding->getAccess(), mox2::endUserAccess) << command;
    }
    qz::game = nullptr;
    EXPECT_EQ(game("listMaps"), "Method is not active!");
    EXPECT_EQ(game("voteMap", {"1"}), "Method is not active!");
    EXPECT_EQ(admin("listBannedAddresses"), "Method is not active!");
    qz::game = &server;
    // The limit counts the command's own arguments: an id and a time are taken, a third is refused
    // with this text.
    EXPECT_EQ(admin("banPlayer", {"1", "2", "3"}), "Too many arguments, the max no of arguments is 2!");
    // Before the game serves, the ban commands change and list nothing.
    server.m_netServer = nullptr;
    admin("addAddressToBanList", {"10.0.0.7"});
    EXPECT_EQ(admin("listBannedAddresses"), "");
    server.m_netServer = transport;
    // With the transport back the list is still empty, so the earlier ban was dropped and not kept
    // for later.
    EXPECT_EQ(admin("listBannedAddresses"), "");
}

namespace {

// The driver serving its remote console on loopback, with no pause between
// main loop passes.
class StepClock : public qz::DriverClock {
public:
    void reset() override { time = 0.0; }
    // Each reading moves time on by 0.001, so a loop that waits for time to pass comes to an end
    // even if it never sleeps.
    double now() override { return time += 0.001; }
    // Jumps to the deadline instead of waiting. At 0.500 with a deadline of 0.516 the time becomes
    // 0.516 at once; a deadline already passed changes nothing, so time does not run backwards.
    void sleepUntil(double deadline) override { time = deadline > time ? deadline : time; }
    double time = 0.0;
};

} // namespace

TEST_F(EndUserCommands, TheRemoteConsoleAnswersAnEndUsersBanAndListingLines)
{
    StepClock clock;
    setup.setClock(&clock);
    setup.m_frameRateLimit = 60.0f;
    setup.initInputDevices();
    setup.initConsole();
    setup.initTime();
    ASSERT_TRUE(setup.initServices("admin", "Secret-Pa55", "127.0.0.1", 0));
    addMaps(2);
    // Port 0 was asked for, so the real port is read from the server. The client gets the main
    // loop as a callback, which lets the driver handle a request on the same thread while the
    // client waits for the reply.
    drivertest::AdminClient client(setup.m_remoteAdminServer->getListeningPort(), [this] { setup.mainLoop(); });
    ASSERT_TRUE(client.connected);
    ASSERT_EQ(client.login("admin", "Secret-Pa55"), 1);

    // One answer per line sent: the command's result text.
    drivertest::Strings reply;
    ASSERT_TRUE(client.request("ConsoleMessage", {"admin.addAddressToBanList 10.0.0.7 600"}, reply));
    // One empty string, not an empty list: a command without output still sends an answer.
    EXPECT_EQ(reply, drivertest::Strings{""});
    ASSERT_TRUE(client.request("ConsoleMessage", {"admin.listBannedAddresses"}, reply));
    EXPECT_EQ(reply, drivertest::Strings{"IP: 10.0.0.7 Time Left: 600\n"});
    ASSERT_TRUE(client.request("ConsoleMessage", {"game.listMaps"}, reply));
    EXPECT_EQ(reply, drivertest::Strings{"Map:0 'level0' Mod:demo GPM:GPM_CQ\nMap:1 'level1' Mod:demo GPM:GPM_CQ\n"});
    // The remote console is an end user's: full-access commands are refused.
    ASSERT_TRUE(client.request("ConsoleMessage", {"game.showPorts"}, reply));
    // The refusal comes back as an ordinary answer: the request itself succeeds, and only the text
    // tells that the command was not run.
    EXPECT_EQ(reply, drivertest::Strings{"Unauthorized method!"});
    setup.endServices();
}
