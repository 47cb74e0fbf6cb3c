// The game server's players and clients: names, the bandwidth choke and the
// connection classes, the content checksum, the join of a client over a
// scripted transport with real connections, the disconnect queue, slots and
// send pacing, ghost priorities, and the rule broadcasts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "GameServerDoubles.h"
#include "GameServerWorldDoubles.h"
#include "ScriptedNetServer.h"
#include "console/Console.h"
#include "engine/WorldObjTemplTarvish/MusicManager.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/QZMainNewRend/server/GameServerFaces.h"
#include "game/objects/items/Kit.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/tests/PlayerTestSupport.h"
#include "game/QZMainNewRend/server/GameServerJoin.h"
#include "game/QZMainNewRend/server/ServerSettings.h"
#include "io/module/IoModule.h"
#include "game/modes/GameModeManager.h"
#include "net/connection/ClientConnection.h"
#include "net/connection/PlayerAction.h"
#include "net/connection/tests/GhostDoubles.h"
#include "net/events/PlayerEvents.h"
#include "FiringSupport.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "game/objects/weapons/FireArms.h"

using namespace vorn;
using gametest::ScriptedNetServer;
using qz::ClientConnection;

namespace {

// A server whose protected members are opened by using-declarations, so a test can set limits,
// clocks and countdowns directly and look into the connection tables. The fixture holds it by this
// type, since the members stay protected in GameServer itself. Two actions are overridden to leave
// a record, which lets a test see that the server decided on them without their effects on the
// world.
class JoinServer : public gametest::TestGameServer {
public:
    using GameServer::m_clientConnections;
    using GameServer::m_closeClock;
    using GameServer::m_closingConnections;
    using GameServer::countRemoteCommandFailure;
    using GameServer::loadRemoteCommandLockouts;
    using GameServer::remoteCommandLockedOut;
    using GameServer::saveRemoteCommandLockouts;
    using GameServer::kRemoteCommandHosts;
    using GameServer::m_humanPlayerCount;
    using GameServer::m_kickVote;
    using GameServer::m_levelCheck;
    using GameServer::m_maxNrOfPlayers;
    using GameServer::m_netServer;
    using GameServer::m_packetBuffer;
    using GameServer::m_nextTimerSync;
    using GameServer::m_spawnWaves;
    using GameServer::m_waveCountdown;
    using GameServer::m_worldTime;
    // The kill a team change makes is watched, not carried out.
    bool killPlayer(qz::QZPlayer*, bool) override
    {
        // The calls list comes from the base class. A test that compares the whole list has to
        // clear it first, as earlier steps of the same test may have added to it.
        calls.push_back("killPlayer");
        return true;
    }
    using GameServer::toggleScoutCamera;
    // Each request is kept as text with the network id of the camera first, so camera 300 asked
    // for by player 1 reads "300 for 1". to_string widens the 8-bit player id to an int, so it
    // comes out as digits and not as a character. The using-declaration above keeps any other
    // overload of the name visible, which this override would otherwise hide.
    void toggleScoutCamera(std::uint16_t networkId, std::uint8_t playerId) override
    {
        scoutRequests.push_back(std::to_string(networkId) + " for " + std::to_string(playerId));
    }
    // The requests in the order the server let them through; one it drops leaves no entry.
    std::vector<std::string> scoutRequests;
};

// A game client's side of one connection: it writes events into packets
// and reads the server's packets back into events.
class Peer {
public:
    // Queues the events in the order given and makes a single transmitMsgs call, so what one call
    // is given is meant to travel as one packet and is read by the server in that order. The bytes
    // are copied out of the connection's own stream, so the result stays good when the connection
    // writes again.
    std::vector<unsigned char> packet(const std::vector<const qz::StreamableEvent*>& events)
    {
        // addEvent takes the event by reference and the caller keeps it, so tests can pass the
        // addresses of local events and send the same one several times.
        for (const qz::StreamableEvent* event : events)
            m_connection.gameEvents().addEvent(*event);
        EXPECT_TRUE(m_connection.transmitMsgs());
        const mox2::io::BitStream& stream = m_connection.sendStream();
        return {stream.getData(), stream.getData() + stream.getBytesUsed()};
    }

    // Every event the server's side of the connection has queued.
    std::vector<qz::GameEventType> drain(ClientConnection& server)
    {
        // The types are returned in order of arrival, so a caller can compare a whole exchange,
        // while the fields worth checking are copied into the members below.
        std::vector<qz::GameEventType> types;
        // One round carries one packet from the server's side to this one. The bound of 12 keeps a
        // queue that never empties from hanging the test; events still queued after it are missing
        // from the result and stay for the next drain.
        for (int round = 0; round < 12 && server.gameEvents().sendQueueSize() > 0; ++round) {
            EXPECT_TRUE(server.transmitMsgs());
            const mox2::io::BitStream& stream = server.sendStream();
            // The three calls have to run in this order: the bytes are handed over, the packet is
            // opened, then its sections are read. Only after that does the queue below hold the
            // packet's events.
            EXPECT_TRUE(m_connection.setReceivedPacket(stream.getData(), stream.getBytesUsed()));
            EXPECT_TRUE(m_connection.processReceivedPacket());
            EXPECT_TRUE(m_connection.processReceivedSections());
            while (qz::GameEvent* event = m_connection.gameEvents().getNextRcvdEvent()) {
                types.push_back(event->getType());
                // The type decides the cast, so each branch may only name the class that belongs
                // to its type. The event is copied by value here because it is deleted at the end
                // of the round.
                if (event->getType() == qz::GEGameRules)
                    rules = *static_cast<qz::GameRulesEvent*>(event);
                if (event->getType() == qz::GEChallenge)
                    std::memcpy(challenge, static_cast<qz::ChallengeEvent*>(event)->m_challenge, sizeof challenge);
                if (event->getType() == qz::GEUpdateRate)
                    updateRate = static_cast<qz::UpdateRateEvent*>(event)->m_packetsPerSecond;
                if (event->getType() == qz::GECreatePlayer)
                    players.push_back(*static_cast<qz::CreatePlayerEvent*>(event));
                // getNextRcvdEvent passes ownership to the caller, so every event is freed here
                // whether or not a branch above copied from it.
                delete event;
            }
        }
        return types;
    }

    // The last rules received; a later rules event overwrites the earlier one, so a test reads the
    // state after the final broadcast.
    qz::GameRulesEvent rules;
    // The player records received, in order.
    std::vector<qz::CreatePlayerEvent> players;
    // Zero until a challenge event has been drained. The right checksum is made from its first
    // four bytes, so a peer has to drain the greeting before it can answer.
    char challenge[10] = {};
    // The last update rate the server announced; -1 means that no such event has been read.
    int updateRate = -1;

private:
    // It carries its queues and state from one packet to the next, so each connection needs a Peer
    // of its own from start to end. A second join under the same id therefore uses a fresh Peer.
    ClientConnection m_connection;
};

// For checks on how many events of a type arrived where their place among the others does not
// matter; where the order counts, the tests compare the whole vector.
int count(const std::vector<qz::GameEventType>& types, qz::GameEventType type)
{
    return static_cast<int>(std::count(types.begin(), types.end(), type));
}

// Reads the first four bytes with the lowest first: "ABCD" is 0x41, 0x42, 0x43, 0x44 and gives
// 0x44434241. The cast to unsigned char keeps a byte above 127 from being sign-extended over the
// higher ones. Bytes after the fourth are not looked at.
std::uint32_t littleEndian(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

// Runs a JoinServer over a scripted transport: a test pushes packets or connection notices into
// the transport, lets processReceivedPackets act on them, and reads the answers by draining the
// server's side of the connection through a Peer. Nothing happens between these calls, so each
// test fixes the order of events itself.
class GameServerJoin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine is started once and shared by the tests that follow, so templates, world
        // objects and console variables live on from one test to the next. Hence the lookups
        // before a template is made and the clearing of players in TearDown.
        drivertest::startEngineOnce();
        ASSERT_NE(mox2::world::objectTemplateManager, nullptr);
        // The template may be there from an earlier test. A player made by the server gets a free
        // camera, which is where this template is wanted.
        if (!mox2::world::objectTemplateManager->getTemplate("MultiPlayerFreeCamera"))
            if (mox2::world::IObjectTemplate* camera = mox2::world::objectTemplateManager->createTemplate(
                    mox2::world::CID_FreeCameraTemplate, "MultiPlayerFreeCamera"))
                camera->release(); // the template manager holds it
        server = std::make_unique<JoinServer>();
        server->init();
        // The transport belongs to the fixture and is only pointed at here. The packet buffer is
        // sized from the transport's own maximum, so the largest packet it can hand over fits.
        server->m_netServer = &transport;
        server->m_packetBuffer.assign(transport.getMaxPacketSize(), 0);
        server->calculateServerCheckSums();
    }
    void TearDown() override
    {
        // The ids are collected first because destroyPlayer takes players out of the manager, and
        // the list must not change under the loop that walks it.
        std::vector<int> ids;
        for (mox2::world::IPlayer* player : mox2::world::playerManager->getPlayers())
            ids.push_back(player->getId());
        for (int id : ids)
            server->destroyPlayer(id);
        server.reset();
        // The tags are static members and would otherwise decide the teams of players in later
        // tests.
        qz::ServerSettings::m_clanTagTeam1.clear();
        qz::ServerSettings::m_clanTagTeam2.clear();
    }

    // Gives the server's side of a connection that is in the game. at() throws when the id is
    // unknown or has already moved to the closing connections, where operator[] would quietly add
    // an empty entry. Use getClient when the absence itself is to be checked.
    ClientConnection& client(int id) { return *server->m_clientConnections.at(static_cast<std::uint8_t>(id)); }

    // Runs the connections being closed, every packet they send arriving,
    // until the transport has closed them all.
    void deliverClosing()
    {
        // Bounded at 50 rounds, so a connection that never finishes shows up as a failed check in
        // the test and not as a hang.
        for (int round = 0; round < 50 && !server->m_closingConnections.empty(); ++round) {
            for (auto& [id, closing] : server->m_closingConnections) {
                // The notices tell the server what became of the packets it sent, true for one
                // that arrived. The queue is topped up to one notice for each packet still waiting
                // for its status, so the server sees all of them delivered on its next update.
                auto& queue = transport.notices[id];
                while (queue.size() < closing.client->packetStatusQueue().size())
                    queue.push_back(true);
            }
            server->updateClosingConnections();
        }
    }

    // Before a test's own network registry goes: the players are in it.
    void destroyPlayers()
    {
        // The players go while the test's registry is still in place. TearDown then finds none
        // left, so nothing reaches for the registry after it has gone out of scope.
        std::vector<int> ids;
        for (mox2::world::IPlayer* player : mox2::world::playerManager->getPlayers())
            ids.push_back(player->getId());
        for (int id : ids)
            server->destroyPlayer(id);
    }

    // After this the greeting is queued on the server's side but not sent; it reaches a Peer with
    // the first drain.
    void connect(int id)
    {
        transport.push(mox2::io::PRNewConnection, id);
        server->processReceivedPackets();
    }

    // Connects, answers the challenge right and creates the player.
    // Two players joined on connections 1 and 2 from the given addresses,
    // with the remote console on ("secret").
    void joinTwoForRemoteCommands(Peer& first, Peer& second, const std::string& firstAddress,
                                  const std::string& secondAddress)
    {
        // The addresses are set before the joins, so the server can see them from the first packet
        // on. Both connections may be given the same host, which is how the tests tell a lock on
        // the host from one on the connection.
        transport.addresses[1] = firstAddress;
        transport.addresses[2] = secondAddress;
        join(1, first, "Guesser");
        join(2, second, "Again");
        first.drain(client(1));
        second.drain(client(2));
        // A failed ASSERT returns from this helper only, not from the test that called it. Callers
        // therefore check HasFatalFailure before they go on.
        ASSERT_TRUE(server->enableRemoteAdmin("secret"));
    }

    // Takes a connection through the whole join and returns its player, or null when the server
    // refused to make one. The drain has to come before the answer, because it fetches the
    // challenge. What the server sends in reply stays queued, so tests usually drain once more
    // before they look at later events.
    qz::QZPlayer* join(int id, Peer& peer, const std::string& name, int team = 1)
    {
        connect(id);
        peer.drain(client(id));
        qz::ChallengeResponseEvent response;
        std::strcpy(response.m_response, "player-key.1");
        // The expected checksum is the server's constant XORed with the start of this connection's
        // challenge, so an answer is good for that challenge alone.
        response.m_checksum1 = qz::GameServer::kContentCheckSum ^ littleEndian(peer.challenge);
        qz::CreatePlayerEvent create;
        create.m_team = static_cast<std::uint8_t>(team);
        // A longer name is cut to one byte less than the field, and the last byte is not written.
        std::strncpy(create.m_name, name.c_str(), sizeof create.m_name - 1);
        qz::DatabaseCompleteAckEvent ack;
        // The response comes first because the server ignores a player and an acknowledgement that
        // arrive before the content check. With the acknowledgement in the same packet the client
        // is ready after this one call, without having read the database.
        transport.push(mox2::io::PROk, id, peer.packet({&response, &create, &ack}));
        server->processReceivedPackets();
        return server->getQZPlayerById(id);
    }

    // Declared before the server, so the server, which points at it, is destroyed first.
    ScriptedNetServer transport;
    std::unique_ptr<JoinServer> server;
};

// Walks through the join by hand, one packet for each stage, where join() sends them all at once.
// That makes the state between the stages visible.
TEST_F(GameServerJoin, JoinRunsFromChallengeToReadyAndEventsBeforeTheChallengeAreIgnored)
{
    Peer peer;
    connect(4);
    const auto greeting = peer.drain(client(4));
    EXPECT_EQ(greeting, (std::vector<qz::GameEventType>{qz::GEServerInfoEvent, qz::GEServerInfoEvent2,
                                                         qz::GEChallenge}));
    // A new connection starts in class 0, with 4 packets a second of up to 260 bytes, until a
    // class is set for it.
    EXPECT_EQ(client(4).getConnectionType(), 0);
    EXPECT_EQ(client(4).m_updateRate, 4);
    EXPECT_EQ(client(4).m_packetSize, 260);

    // A player before the content check: nothing.
    qz::CreatePlayerEvent early;
    std::strcpy(early.m_name, "Early");
    qz::DatabaseCompleteAckEvent earlyAck;
    transport.push(mox2::io::PROk, 4, peer.packet({&early, &earlyAck}));
    server->processReceivedPackets();
    // The early events are dropped without closing the connection, and the challenge stays open:
    // the answer to the same one is accepted further down.
    EXPECT_EQ(server->getQZPlayerById(4), nullptr);
    EXPECT_FALSE(server->isClientReady(4));
    EXPECT_EQ(transport.joinSteps[4], 0) << "the transport is told of no join step";

    qz::ChallengeResponseEvent response;
    std::strcpy(response.m_response, "key_4");
    response.m_checksum1 = qz::GameServer::kContentCheckSum ^ littleEndian(peer.challenge);
    qz::CreatePlayerEvent create;
    create.m_team = 2;
    std::strcpy(create.m_name, "Alpha");
    // The acknowledgement is left out on purpose. The player is made and the database goes out,
    // but the player does not yet count as connected nor the client as ready.
    transport.push(mox2::io::PROk, 4, peer.packet({&response, &create}));
    server->processReceivedPackets();
    EXPECT_TRUE(client(4).m_databaseSent);
    EXPECT_EQ(server->getClientIdentity(4), "key_4");
    qz::QZPlayer* player = server->getQZPlayerById(4);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getName(), "Alpha");
    EXPECT_EQ(player->getTeam(), 2);
    EXPECT_TRUE(player->getIsRemote());
    EXPECT_FALSE(player->isConnected());
    EXPECT_EQ(player->getFreeCamera()->getName(), "Alpha_Camera");
    EXPECT_EQ(transport.joinSteps[4], 2) << "the challenge answered, the player made";

    const auto joined = peer.drain(client(4));
    EXPECT_EQ(count(joined, qz::GESetLevel) + count(joined, qz::GESessionId), 2);
    EXPECT_EQ(count(joined, qz::GEDatabaseComplete), 1);
    EXPECT_EQ(count(joined, qz::GEGameRules), 1);
    EXPECT_EQ(count(joined, qz::GEGameStatus), 1);

    // The acknowledgement is the last step: it makes the client ready, marks its player as
    // connected and has the simulation event sent.
    qz::DatabaseCompleteAckEvent ack;
    transport.push(mox2::io::PROk, 4, peer.packet({&ack}));
    server->processReceivedPackets();
    EXPECT_TRUE(server->isClientReady(4));
    EXPECT_TRUE(player->isConnected());
    EXPECT_EQ(count(peer.drain(client(4)), qz::GESimulation), 1);
    EXPECT_TRUE(transport.closed.empty());

    // A datagram for an id without a connection is dropped.
    transport.push(mox2::io::PROk, 9, {0xFF, 0x13});
    server->processReceivedPackets();
    EXPECT_TRUE(server->isClientReady(4));
}

TEST_F(GameServerJoin, AClientsPlayerTakesOnlyTheActionsItsClientSends)
{
    // Local input is turned into actions for the server's own players; a
    // client's player acts on its client's actions alone, so the frame must
    // not slip still actions in among them.
    Peer peer;
    // Three kinds of player meet in this test: one driven by a client, one local to the server and
    // a bot. Only the local one may receive actions from the frame.
    qz::QZPlayer* remote = join(1, peer, "Remote");
    ASSERT_NE(remote, nullptr);
    const int local = server->createPlayer("Local", 2, 1, nullptr, mox2::Vec3(), false);
    ASSERT_NE(server->getQZPlayerById(local), nullptr);

    // A bot (kept as a record without the AI here) acts on its own actions
    // too, and so has no input list for the frame to walk.
    server->createPlayer("Bot", 1, 1, nullptr, mox2::Vec3(), true);
    // createPlayer returns no usable id for the bot here, so it is looked up by its flag in the
    // player list.
    qz::QZPlayer* bot = nullptr;
    for (mox2::world::IPlayer* each : mox2::world::playerManager->getPlayers())
        if (each->getIsAIPlayer())
            bot = qz::getQZPlayer(each);
    ASSERT_NE(bot, nullptr);

    // Three ticks give the local player three actions, one for each. The remote player's buffer
    // stays empty because its client has sent nothing.
    server->processLocalPlayersInputs(3);
    EXPECT_EQ(remote->getActionBuffer()->size(), 0u);
    EXPECT_EQ(server->getQZPlayerById(local)->getActionBuffer()->size(), 3u);
    EXPECT_EQ(bot->getActionBuffer()->size(), 0u);
    EXPECT_EQ(server->getPlayerInputLists().size(), 1u);
    EXPECT_EQ(server->getPlayerInputLists().count(local), 1u);
}

TEST_F(GameServerJoin, PlayersTheServerMakesKeepHighIdsWhateverTheClientsActionNumbers)
{
    // A client well into the game: its action numbers are past 255, and
    // simulating one makes it the current input index.
    Peer peer;
    qz::QZPlayer* remote = join(1, peer, "Remote");
    ASSERT_NE(remote, nullptr);
    // Room for the joined player, the three made below and the three clients that follow; a join
    // at the limit is refused.
    server->m_maxNrOfPlayers = 32;
    std::vector<int> made;
    // Cut to a byte these numbers would be 250, 251 and 232. The players made right after each of
    // them still get 255, 254 and 253, so ids count down from the top and owe nothing to the input
    // index.
    for (const int number : {506, 507, 1000}) {
        qz::PlayerAction action;
        action.number = number;
        remote->getActionBuffer()->pushBack(action);
        server->simulatePlayerUpdate(remote, 1.0f / 30.0f, 0);
        // Makes sure the condition holds: the input index really is the client's large number when
        // the next player is made.
        ASSERT_EQ(server->getCurrentInputIndex(), number);
        made.push_back(server->createPlayer("Made" + std::to_string(number), 2, 1, nullptr, mox2::Vec3(), false));
    }
    EXPECT_EQ(made, (std::vector<int>{255, 254, 253}));
    // Clients joining later on low ids still get players of their own.
    for (const int id : {4, 5, 7}) {
        Peer late;
        qz::QZPlayer* player = join(id, late, "Late" + std::to_string(id));
        ASSERT_NE(player, nullptr) << id;
        EXPECT_EQ(player->getName(), "Late" + std::to_string(id));
        EXPECT_FALSE(player->getIsAIPlayer());
    }
}

TEST_F(GameServerJoin, GameModesFollowTheConnection)
{
    qz::GameModeManager modes("GameModeSettings.wst", "DefaultGameModeSettings.wst", "Texture/insignia");
    // The global points at a local object, so it is cleared again at the end of the test, before
    // the object goes.
    qz::gameModeManager = &modes;

    // Custom combat: its teams follow the challenge.
    server->setGamePlayMode(qz::GPM_CCOMBAT);
    Peer first;
    connect(3);
    // The mode's event comes after the challenge, and it is queued at connection, before the
    // client has answered anything.
    EXPECT_EQ(first.drain(client(3)), (std::vector<qz::GameEventType>{qz::GEServerInfoEvent, qz::GEServerInfoEvent2,
                                                                       qz::GEChallenge, qz::GECustomCombat}));

    // Evolution: a player is restored by the identity of its connection,
    // and loses the record when it leaves during the round.
    server->setGamePlayMode(qz::GPM_EVOL);
    qz::Evolution& evolution = *modes.getEvolution();
    // The record is stored under the text that join() sends as its response, since that becomes
    // the identity of the connection.
    evolution.m_playerStats.push_back(std::make_unique<qz::Evolution::PlayerInfo>());
    evolution.m_playerStats.back()->m_id = "player-key.1";
    evolution.m_playerStats.back()->m_kills = 3;
    evolution.m_playerStats.back()->m_score = 9;
    evolution.m_playerStats.back()->m_team = 2;
    Peer peer;
    qz::QZPlayer* player = join(5, peer, "Back", 1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getIdentity(), "player-key.1");
    EXPECT_EQ(player->getKills(), 3);
    EXPECT_EQ(player->getScore(), 9);
    // The client asked for team 1, but the record says 2, and the record wins, as it does for the
    // kills and the score.
    EXPECT_EQ(player->getTeam(), 2);
    // With this status set, destroying the player also erases its record.
    server->setGameStatus(static_cast<qz::GameStatus>(1));
    EXPECT_TRUE(server->destroyPlayer(5));
    EXPECT_TRUE(evolution.m_playerStats.empty());
    qz::gameModeManager = nullptr;
}

// Checks the comparison by itself first, on connections built in the test, and then what the
// server does to a client that answers wrongly.
TEST_F(GameServerJoin, AWrongChecksumOrAShortChallengeFailsTheContentCheck)
{
    ClientConnection connection;
    connection.initChallengeString("ABCDEFGHI");
    // The first four letters read as 0x44434241, so the right answer is the constant XORed with
    // that. The bare constant in the next check is refused, which shows that the challenge has to
    // be mixed in.
    EXPECT_TRUE(server->checkClientCheckSums(&connection, qz::GameServer::kContentCheckSum ^ 0x44434241u, 0, 0, false));
    EXPECT_FALSE(server->checkClientCheckSums(&connection, qz::GameServer::kContentCheckSum, 0, 0, false));
    ClientConnection shortChallenge;
    // Two letters and then zeros. The answer is computed correctly for those bytes, 0x4241, and is
    // still refused, so the length of the challenge is checked and not only the result.
    shortChallenge.initChallengeString("AB\0\0\0\0\0\0\0");
    EXPECT_FALSE(server->checkClientCheckSums(&shortChallenge, qz::GameServer::kContentCheckSum ^ 0x4241u, 0, 0, false));

    Peer peer;
    connect(3);
    peer.drain(client(3));
    qz::ChallengeResponseEvent response;
    response.m_checksum1 = 1;
    transport.push(mox2::io::PROk, 3, peer.packet({&response}));
    server->processReceivedPackets();
    EXPECT_TRUE(transport.closed.empty()) << "what was queued for the client goes out first";
    deliverClosing();
    ASSERT_EQ(transport.closed.size(), 1u);
    EXPECT_EQ(transport.closed[0].id, 3);
    EXPECT_EQ(transport.closed[0].reason, 27u);
    EXPECT_EQ(server->getClient(3), nullptr);
}

TEST_F(GameServerJoin, FailuresAreClosedAfterTheLoopWithTheirReasons)
{
    Peer first, second;
    ASSERT_NE(join(1, first, "One"), nullptr);
    // The limit is lowered only after the first client is in, so the second one meets a server
    // that is exactly full.
    server->m_maxNrOfPlayers = 1;
    // A full server: the creation fails, the connection is queued with 13
    // and closed once the loop is done, never inside it.
    EXPECT_EQ(join(2, second, "Two"), nullptr);
    EXPECT_TRUE(transport.closed.empty()) << "the client is to read why";
    deliverClosing();
    ASSERT_EQ(transport.closed.size(), 1u);
    EXPECT_EQ(transport.closed[0].id, 2);
    EXPECT_EQ(transport.closed[0].reason, 13u);
    EXPECT_EQ(server->m_humanPlayerCount, 1);

    // The pointer is taken while the player lives. It can still be asked after the player has
    // gone, because a destroyed object is only marked and its memory is freed by a later sweep.
    mox2::world::IObject* camera = server->getQZPlayerById(1)->getFreeCamera();
    ASSERT_NE(camera, nullptr);
    transport.push(mox2::io::PRTimeOut, 1);
    server->processReceivedPackets();
    // The free camera goes with the player (its memory with the next sweep).
    EXPECT_TRUE(camera->isObjectDestroyed());
    // An object already destroyed is not destroyed again; the call reports false.
    EXPECT_FALSE(server->destroyObject(camera));
    // A timed-out connection is closed within processReceivedPackets, without deliverClosing, as
    // there is no longer anyone to wait for.
    ASSERT_EQ(transport.closed.size(), 2u);
    EXPECT_EQ(transport.closed[1].reason, 10u);
    EXPECT_EQ(server->getQZPlayerById(1), nullptr);
    EXPECT_EQ(server->m_humanPlayerCount, 0);

    // A new connection under a live id replaces what the game held of the
    // old one and closes nothing: the transport's connection is the new one.
    Peer third, fourth;
    ASSERT_NE(join(5, third, "Five"), nullptr);
    ASSERT_NE(join(5, fourth, "Again"), nullptr);
    EXPECT_EQ(transport.closed.size(), 2u);
    EXPECT_EQ(server->getQZPlayerById(5)->getName(), "Again");
    // The count stays at one although two joins ran under the id: the first player was taken out
    // before the second was made.
    EXPECT_EQ(server->m_humanPlayerCount, 1);
}

TEST_F(GameServerJoin, AClosedClientGetsItsEventsFirstWithinTheBound)
{
    // Static, so the lambda can read it without a capture. The test moves time by hand, and the
    // bound is measured on this clock.
    static double now = 100.0;
    server->m_closeClock = [] { return now; };
    Peer first, second, third;
    join(1, first, "One");
    join(2, second, "Two");
    join(3, third, "Three");
    // Each of the three gets something to deliver, so that none of them can be closed merely
    // because its queue is empty.
    for (int id : {1, 2, 3})
        client(id).gameEvents().addEvent(qz::GameStatusEvent());
    server->closeClientConnection(1, 21, "bye");
    server->closeClientConnection(2, 21, "");
    server->closeClientConnection(3, 21, "");
    EXPECT_EQ(server->getClient(1), nullptr) << "out of the game at once";
    // From here on the connection lives in the closing table only. It is out of reach for
    // client(), and its packets are sent by updateClosingConnections.
    EXPECT_TRUE(server->isClosingConnection(1));
    server->updateClosingConnections();
    ASSERT_FALSE(transport.sent[1].empty()) << "its packets go on leaving";
    EXPECT_TRUE(transport.closed.empty());

    // The first client has everything: closed. The second leaves: closed at
    // once. The third says nothing: closed at the bound.
    transport.push(mox2::io::PRDisconnect, 2);
    server->processReceivedPackets();
    // Only connection 1 is told that its packets arrived. Connection 3 gets no notices at all, so
    // nothing but the clock can end it.
    for (int round = 0; round < 10 && server->isClosingConnection(1); ++round) {
        auto& queue = transport.notices[1];
        while (queue.size() < server->m_closingConnections.at(1).client->packetStatusQueue().size())
            queue.push_back(true);
        server->updateClosingConnections();
    }
    ASSERT_EQ(transport.closed.size(), 2u);
    // The order of the two shows the difference: connection 2 is closed while the packets are
    // read, connection 1 only once its deliveries are confirmed.
    EXPECT_EQ(transport.closed[0].id, 2);
    EXPECT_EQ(transport.closed[0].reason, 21u) << "closed with the reason it was given";
    EXPECT_EQ(transport.closed[1].id, 1);
    // A tenth of a second before the bound the silent connection is still open. The next step
    // brings the clock a tenth past it, and the connection is closed.
    now += qz::GameServer::kCloseDeliveryBound - 0.1;
    server->updateClosingConnections();
    EXPECT_EQ(transport.closed.size(), 2u);
    now += 0.2;
    server->updateClosingConnections();
    ASSERT_EQ(transport.closed.size(), 3u);
    EXPECT_EQ(transport.closed[2].id, 3);
    EXPECT_TRUE(server->m_closingConnections.empty());
}

TEST_F(GameServerJoin, NamesAreCleanedCutAndMadeUnique)
{
    // A name as it is asked for and the name the player ends up with.
    struct Case {
        std::string asked;
        std::string got;
    };
    // The cases build on one another, since every player stays until the end. The second "Sam"
    // meets the first and gets _0, the third gets _1. A name of 30 letters is cut to 23 and the
    // suffix is added after the cut, giving 25. The two control characters each become a question
    // mark, while the printable ones between them stay.
    const std::vector<Case> cases = {
        {"Sam", "Sam"},
        {"Sam", "Sam_0"},
        {"Sam", "Sam_1"},
        {std::string(30, 'x'), std::string(23, 'x')},
        {std::string(30, 'x'), std::string(23, 'x') + "_0"},
        {"a\x1b[2Jb\x7f", "a?[2Jb?"},
    };
    int id = 10;
    for (const Case& c : cases) {
        qz::QZPlayer* player = server->createPlayer(c.asked, 1, 1, id++, mox2::Vec3(), mox2::Vec3(), false);
        ASSERT_NE(player, nullptr) << c.asked;
        EXPECT_EQ(player->getName(), c.got);
        EXPECT_EQ(player->getSoldierTemplateName(), "USSoldier");
        EXPECT_FALSE(player->isAlive());
    }
    // A taken id makes no record.
    EXPECT_EQ(server->createPlayer("Other", 1, 1, 10, mox2::Vec3(), mox2::Vec3(), false), nullptr);
    // A bot gets no id without the AI; its record stays, never a human's.
    EXPECT_EQ(server->createPlayer(std::string("Bot"), 1, 1, nullptr, mox2::Vec3(), true), -1);
    // Found by name, because the call above returned -1 although it left a record.
    qz::QZPlayer* bot = qz::getQZPlayer(mox2::world::playerManager->getPlayerFromName("Bot"));
    ASSERT_NE(bot, nullptr);
    EXPECT_TRUE(bot->getIsAIPlayer());
    EXPECT_TRUE(bot->getIsRemote());
    EXPECT_EQ(server->createPlayer(std::string("Bot"), 1, 1, nullptr, mox2::Vec3(), true), -1);
    EXPECT_NE(mox2::world::playerManager->getPlayerFromName("Bot_0"), nullptr);

    // After the six cases id is 16, so this covers 10 to 15. The bots are outside that range and
    // are left to TearDown.
    for (int playerId = 10; playerId < id; ++playerId)
        server->destroyPlayer(playerId);
}

// Both sides of one comparison. With 3 s left, less than the wave time of 5, the player misses the
// coming wave and waits 25 s, the 20 s to the next wave and the 5 s together. With 8 s left there
// is time enough, and the delay is just those 8 s.
TEST_F(GameServerJoin, SpawnDelayFollowsTheWaves)
{
    server->m_spawnWaves = true;
    server->setSpawnWaveTime(5.0f);
    server->setTimeToNextWave(20.0f);
    server->m_waveCountdown = 3.0f;
    qz::QZPlayer* early = server->createPlayer("Early", 1, 1, 20, mox2::Vec3(), mox2::Vec3(), false);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->getSpawnDelay(), 25.0f);
    server->m_waveCountdown = 8.0f;
    qz::QZPlayer* late = server->createPlayer("Late", 1, 1, 21, mox2::Vec3(), mox2::Vec3(), false);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->getSpawnDelay(), 8.0f);
    server->destroyPlayer(20);
    server->destroyPlayer(21);
}

TEST_F(GameServerJoin, ChokeSharesTheLimitAndTellsTheClients)
{
    std::vector<Peer> peers(4);
    for (int id = 0; id < 4; ++id) {
        connect(id);
        peers[static_cast<std::size_t>(id)].drain(client(id));
        // Rate and size are set directly, past the connection classes, so that all four clients
        // start from the same known numbers.
        client(id).m_updateRate = 20;
        client(id).m_packetSize = 400;
    }
    // A limit, and the rate and size every client has after it is applied. The rows run in order
    // on the same clients, so each starts from what the one before left behind.
    struct Case {
        int limit;
        int rate;
        int size;
    };
    // 20000 over 4: share 5000, q = 250 is not above 260, so the rate drops
    // by 5; the next run's share (333 at 15) lowers the size instead; 0 and
    // negative limits choke nothing.
    for (const Case& c : {Case{0, 20, 400}, Case{-1, 20, 400}, Case{20000, 15, 400}, Case{20000, 15, 333}}) {
        server->setBandwidthChokeLimit(c.limit);
        for (int id = 0; id < 4; ++id) {
            EXPECT_EQ(client(id).m_updateRate, c.rate) << c.limit;
            EXPECT_EQ(client(id).m_packetSize, c.size) << c.limit;
        }
    }
    // The drain also delivers the rate events the limits have queued; the peer keeps the last one.
    peers[0].drain(client(0));
    EXPECT_EQ(peers[0].updateRate, 15);
    // At 10 nothing moves any more; a share large enough lowers the size.
    for (int id = 0; id < 4; ++id)
        client(id).m_updateRate = 10, client(id).m_packetSize = 1400;
    // 40000 over four clients is 10000 each, and at 10 packets a second that leaves 1000 bytes a
    // packet. This is above 260, so the size falls from 1400 to 1000 and the rate stays.
    server->setBandwidthChokeLimit(40000);
    EXPECT_EQ(client(0).m_packetSize, 1000);
    EXPECT_EQ(client(0).m_updateRate, 10);
    EXPECT_EQ(server->getBandwidthChokeLimit(), 40000);
}

// The cap works in two ways: a higher wish is lowered to it, and lowering it later also moves
// clients that are already connected.
TEST_F(GameServerJoin, ConnectionTypesAreCappedAndSixAndSevenRefused)
{
    connect(2);
    server->setMaxAllowedConnectionType(static_cast<qz::ConnectionType>(3));
    // Asking for class 5 under a cap of 3 counts as success; the client simply gets class 3, with
    // its 20 packets of up to 400 bytes.
    EXPECT_TRUE(server->setConnectionType(2, static_cast<qz::ConnectionType>(5)));
    EXPECT_EQ(client(2).getConnectionType(), 3);
    EXPECT_EQ(client(2).m_updateRate, 20);
    EXPECT_EQ(client(2).m_packetSize, 400);
    for (int bad : {6, 7, -1})
        EXPECT_FALSE(server->setConnectionType(2, static_cast<qz::ConnectionType>(bad)));
    // There is no connection 99, so nothing can be set and the call says so.
    EXPECT_FALSE(server->setConnectionType(99, static_cast<qz::ConnectionType>(1)));
    // Class 6 is no valid cap either; the old one is kept.
    server->setMaxAllowedConnectionType(static_cast<qz::ConnectionType>(6));
    EXPECT_EQ(static_cast<int>(server->getMaxAllowedConnectionType()), 3);
    server->setMaxAllowedConnectionType(static_cast<qz::ConnectionType>(2));
    // Nobody asked for this client to change. Lowering the cap to 2 brought it down, together with
    // its rate.
    EXPECT_EQ(client(2).getConnectionType(), 2);
    EXPECT_EQ(client(2).m_updateRate, 10);
    // A rate of zero is refused and the old rate stays in force.
    EXPECT_FALSE(server->changeUpdateFrequency(&client(2), 0));
    EXPECT_EQ(client(2).m_updateRate, 10);
}

TEST_F(GameServerJoin, SlotsGoToTheLeastUsedAndTimersKeepTheGrid)
{
    // Four clients joining in four frames: slots 0, 1, 2, 0.
    std::vector<int> slots;
    for (int id = 0; id < 4; ++id) {
        connect(id);
        // The slot is given when the client connects and read before the frame runs. With three
        // slots the fourth client finds them all used once and goes back to the first, which is
        // why the counters end as 2, 1, 1.
        slots.push_back(client(id).m_updateSlot);
        server->processGameStateAndSendPackets(0.033f);
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(server->getSlotCounters(), (std::vector<int>{2, 1, 1}));

    struct Case {
        float timer;
        float after;
    };
    for (const Case& c : {Case{-0.01f, 0.03f}, Case{-0.03f, 0.02f}, Case{0.0f, 0.05f}}) {
        client(0).m_updateRate = 20;
        client(0).m_sendTimer = c.timer;
        server->processGameStateAndSendPackets(0.033f);
        EXPECT_NEAR(client(0).m_sendTimer, c.after, 1e-5f) << c.timer;
    }
    // A timer above zero means that the client is not due. The send step leaves it exactly as it
    // was, so it does not subtract the frame time itself.
    const float waiting = 0.02f;
    client(0).m_sendTimer = waiting;
    server->processGameStateAndSendPackets(0.033f);
    EXPECT_EQ(client(0).m_sendTimer, waiting);
}

TEST_F(GameServerJoin, TimerSyncGoesOutAtOnceThenEveryTenSeconds)
{
    server->updateConnections(0.1f);
    // The first update sends and then sets the full ten seconds, not ten less the 0.1 just passed.
    // No client is connected yet, so the later joiner has not seen that first one.
    EXPECT_EQ(server->m_nextTimerSync, 10.0f);
    Peer peer;
    join(1, peer, "Timer");
    peer.drain(client(1));
    server->updateConnections(5.0f);
    EXPECT_EQ(count(peer.drain(client(1)), qz::GETimerSync), 0);
    // The second step of 5 s brings the remaining time to zero, which is when the event goes out
    // and the ten seconds start again.
    server->updateConnections(5.0f);
    EXPECT_EQ(count(peer.drain(client(1)), qz::GETimerSync), 1);
    EXPECT_EQ(server->m_nextTimerSync, 10.0f);
}

TEST(GhostPriority, DistanceViewSpeedAndProjectileTerms)
{
    mox2::Mat4 camera;
    camera.setIdentity();
    // Row 2 of the camera matrix is the direction it looks in, here along z, so objects at
    // positive z lie ahead.
    camera.setRow(2, mox2::Vec3(0.0f, 0.0f, 1.0f));
    camera.setPosition(mox2::Vec3(0.0f, 0.0f, 0.0f));
    struct Case {
        mox2::Vec3 position;
        float speedSquared;
        bool projectile;
        float expected;
    };
    // The score is the base, here 2, times a sum: one less the distance over the range, one more
    // when the object lies ahead, the squared speed over 1600 but at most one, and 0.3 for a
    // projectile. For the object 50 ahead and at rest that is 2 * (0.5 + 1) = 3; the same object
    // behind the camera gets 2 * 0.5 = 1. Beyond the range the result is zero whatever the rest
    // says.
    const std::vector<Case> cases = {
        // At the camera the distance is 0.001 and the direction none: out of view.
        {mox2::Vec3(0.0f, 0.0f, 0.0f), 0.0f, false, 2.0f * (1.0f - 0.001f / 100.0f)},
        {mox2::Vec3(0.0f, 0.0f, 0.0f), 1600.0f, false, 2.0f * (2.0f - 0.001f / 100.0f)},  // 40 m/s
        {mox2::Vec3(0.0f, 0.0f, 0.0f), 6400.0f, true, 2.0f * (2.3f - 0.001f / 100.0f)},   // capped, +0.3
        {mox2::Vec3(0.0f, 0.0f, 1.0f), 1600.0f, false, 2.0f * (3.0f - 1.0f / 100.0f)},    // in view too
        {mox2::Vec3(0.0f, 0.0f, 50.0f), 0.0f, false, 2.0f * 1.5f},                        // ahead, half way
        {mox2::Vec3(0.0f, 0.0f, -50.0f), 0.0f, false, 2.0f * 0.5f},                       // behind: no view
        {mox2::Vec3(0.0f, 0.0f, 101.0f), 0.0f, false, 0.0f},                              // beyond
    };
    for (const Case& c : cases)
        EXPECT_NEAR(qz::ghostPriority(c.position, camera, 0.5f, c.speedSquared, c.projectile, 2.0f, 100.0f, 10000.0f),
                    c.expected, 1e-4f)
            << c.position.z << " " << c.speedSquared;
}

TEST(GhostPriority, FourAtATimeGivesTheSameBitsAsOneByOne)
{
    // The relevance walk's lanes against the one-by-one score: at the camera,
    // on and past the range, behind, on the view's edge, a NaN, every speed
    // and the projectile, for cameras turned and moved and without a range.
    std::vector<mox2::Vec3> positions = {
        {0.0f, 0.0f, 0.0f},       {0.0f, 0.0f, 1e-8f},   {0.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 100.001f},
        {0.0f, 0.0f, -50.0f},     {30.0f, 5.0f, 60.0f},  {60.0f, 0.0f, 60.0f}, {-70.0f, 70.0f, 0.5f},
        {std::nanf(""), 0.0f, 1.0f}, {1e30f, 0.0f, 0.0f}, {3.0f, -4.0f, 12.0f},
    };
    // Forty more positions spread around the origin, computed from the index so that every run has
    // the same ones.
    for (int i = 0; i < 40; ++i)
        positions.emplace_back(std::sin(i * 1.7f) * 90.0f, std::cos(i * 0.9f) * 40.0f, std::sin(i * 0.3f) * 120.0f);
    std::vector<float> x, y, z, speed, projectile, base;
    std::vector<float> speedsSquared, bases;
    std::vector<bool> projectiles;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        x.push_back(positions[i].x);
        y.push_back(positions[i].y);
        z.push_back(positions[i].z);
        // Runs from 0.3 to 2400.3 and so passes the cap at 1600 on both sides.
        speedsSquared.push_back(static_cast<float>(i % 7) * 400.0f + 0.3f);
        projectiles.push_back(i % 3 == 0);
        bases.push_back(i % 5 == 0 ? 0.25f : 1.5f);
        // The columns take the terms already worked out: the speed term capped at one and the
        // projectile term as 0.3 or nothing. The one-by-one call takes the raw squared speed and
        // the flag and has to reach the same value.
        speed.push_back(std::min(speedsSquared.back() / 1600.0f, 1.0f));
        projectile.push_back(projectiles.back() ? 0.3f : 0.0f);
        base.push_back(bases.back());
    }
    const std::size_t count = positions.size();
    // The lanes read four objects at a time, so the columns are filled up with zeros to a multiple
    // of four: 51 objects become 52. The count passed on stays 51, and the padding is not
    // compared.
    for (auto* column : {&x, &y, &z, &speed, &projectile, &base})
        column->resize((count + 3) / 4 * 4, 0.0f);
    struct Camera {
        mox2::Vec3 ahead, eye;
        float threshold, range;
    };
    // The directions have length one, as in 0.6 and 0.8. The third camera has a range of zero and
    // the last a very short one, so that the distance term is tried at its limits too.
    const std::vector<Camera> cameras = {{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 0.5f, 100.0f},
                                         {{0.6f, 0.0f, 0.8f}, {10.0f, -3.0f, 7.0f}, 0.3f, 120.0f},
                                         {{0.0f, 1.0f, 0.0f}, {-5.0f, 2.0f, 1.0f}, 0.0f, 0.0f},
                                         {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f}, 0.999f, 1e-3f}};
    for (const Camera& c : cameras) {
        mox2::Mat4 camera;
        camera.setIdentity();
        camera.setRow(2, c.ahead);
        camera.setPosition(c.eye);
        // Filled with -1 so that an object the lanes skipped stands out in the comparison.
        std::vector<float> out(x.size(), -1.0f);
        qz::ghostPriorities(qz::GhostPriorityColumns{x.data(), y.data(), z.data(), speed.data(), projectile.data(),
                                                     base.data()},
                            count, camera, c.threshold, c.range, c.range * c.range, out.data());
        for (std::size_t i = 0; i < count; ++i) {
            const float one = qz::ghostPriority(positions[i], camera, c.threshold, speedsSquared[i], projectiles[i],
                                                bases[i], c.range, c.range * c.range);
            // Two NaNs may differ in their bits and still mean the same, so these are only checked
            // for being NaN.
            if (std::isnan(one)) {
                EXPECT_TRUE(std::isnan(out[i])) << i;
                continue;
            }
            // Compared as bits, not as floats: there is no tolerance, and zero and minus zero
            // count as different.
            std::uint32_t a, b;
            std::memcpy(&a, &one, 4);
            std::memcpy(&b, &out[i], 4);
            EXPECT_EQ(a, b) << "object " << i << " camera range " << c.range << ": " << one << " against " << out[i];
        }
    }
}

TEST_F(GameServerJoin, RuleBroadcastsReachReadyClientsOnly)
{
    // One client goes all the way to ready, the other is only connected. Both queues are emptied
    // before the rules change, so that what arrives later comes from the broadcasts.
    Peer ready, joining;
    join(1, ready, "Ready");
    ready.drain(client(1));
    connect(2);
    joining.drain(client(2));

    server->m_worldTime = 42.9f;
    server->setTimeLimit(600);
    server->setAllowSpectators(true);
    ready.drain(client(1));
    EXPECT_EQ(ready.rules.m_timeLimit, 600u);
    // The world time travels as a whole number of seconds: 42.9 arrives as 42.
    EXPECT_EQ(ready.rules.m_worldTime, 42u);
    EXPECT_TRUE(ready.rules.m_allowSpectators);
    EXPECT_EQ(ready.rules.m_soldierFriendlyFireRatio, server->getSoldierFFRatio());
    EXPECT_EQ(count(joining.drain(client(2)), qz::GEGameRules), 0);

    // A negative number of team kills is raised to zero.
    server->setNrOfTKToKick(-2.0f);
    EXPECT_EQ(server->getNrOfTKToKick(), 0.0f);
}

// A clan tag decides the team over the one asked for, wherever it stands in the name. The first
// name holds both tags and goes to team 1, because that tag is looked for first. The third differs
// only in case, matches nothing and keeps the team it asked for.
TEST_F(GameServerJoin, ClanTagsTeamOneFirstAndCaseSensitive)
{
    qz::ServerSettings::m_clanTagTeam1 = "[A]";
    qz::ServerSettings::m_clanTagTeam2 = "[B]";
    qz::QZPlayer* both = server->createPlayer("[B][A]Both", 0, 1, 30, mox2::Vec3(), mox2::Vec3(), false);
    qz::QZPlayer* two = server->createPlayer("x[B]", 1, 1, 31, mox2::Vec3(), mox2::Vec3(), false);
    qz::QZPlayer* lower = server->createPlayer("[a]Low", 2, 1, 32, mox2::Vec3(), mox2::Vec3(), false);
    ASSERT_TRUE(both && two && lower);
    EXPECT_EQ(server->findClanTagTeam(both), 1);
    EXPECT_EQ(both->getTeam(), 1);
    EXPECT_EQ(two->getTeam(), 2);
    EXPECT_EQ(server->findClanTagTeam(lower), 0);
    EXPECT_EQ(lower->getTeam(), 2);
    server->setAutoBalanceTeam(true);
    // A player held to a team by its tag is left out of the balancing; one without a tag may be
    // moved.
    EXPECT_FALSE(server->shouldBeAutoBalanced(both));
    EXPECT_TRUE(server->shouldBeAutoBalanced(lower));

    qz::QZPlayer* spectator = server->createPlayer("Watcher", 1, 1, 33, mox2::Vec3(), mox2::Vec3(), false);
    spectator->setTeam(3);
    // The switch swaps teams 1 and 2, tags or not, and leaves a player on team 3 where it is.
    server->autoSwitchTeams();
    EXPECT_EQ(both->getTeam(), 2);
    EXPECT_EQ(two->getTeam(), 1);
    EXPECT_EQ(spectator->getTeam(), 3);
    for (int id = 30; id <= 33; ++id)
        server->destroyPlayer(id);
}

TEST_F(GameServerJoin, ClientEventsActForTheSenderOnly)
{
    Peer a, b;
    join(1, a, "Anna");
    join(2, b, "Bert");
    a.drain(client(1));
    b.drain(client(2));

    // The event names player 2 but comes over connection 1. The server goes by the connection, so
    // it is Anna who gets the new name.
    qz::SetPlayerNameEvent rename(2, "Hijack");
    qz::SetTeamEvent team;
    team.m_team = 9;
    team.m_playerId = 2;
    qz::CreatePlayerEvent second;
    std::strcpy(second.m_name, "Second");
    transport.push(mox2::io::PROk, 1, a.packet({&rename, &team, &second}));
    server->processReceivedPackets();
    EXPECT_EQ(server->getQZPlayerById(1)->getName(), "Hijack");
    EXPECT_EQ(server->getQZPlayerById(2)->getName(), "Bert");
    EXPECT_EQ(server->getQZPlayerById(1)->getTeam(), 1);
    // Still two players: a second create event from a client that has a player makes no further
    // one.
    EXPECT_EQ(server->m_humanPlayerCount, 2);
    EXPECT_EQ(count(b.drain(client(2)), qz::GESetPlayerName), 1);
    // Without an address from the transport a connected player counts as local; an id that no
    // connection has gives an empty text.
    EXPECT_EQ(server->getPlayerIPAndPort(1), "localhost");
    transport.addresses[1] = "192.168.0.10:14567";
    EXPECT_EQ(server->getPlayerIPAndPort(1), "192.168.0.10:14567");
    EXPECT_EQ(server->getPlayerIPAndPort(77), "");
}

// A player's own settings sent by its client, one event at a time: what
// the player holds after it and what the other ready clients are told.
TEST_F(GameServerJoin, APlayersSettingsFollowItsClientsEvents)
{
    Peer a, b;
    qz::QZPlayer* anna = join(1, a, "Anna");
    join(2, b, "Bert");
    ASSERT_NE(anna, nullptr);
    a.drain(client(1));
    b.drain(client(2));

    // The event names player 2, yet the expected change is on Anna, whose client sends it.
    qz::AutoReloadEvent autoReload(2, true);
    qz::SpawnRequestEvent spawn;
    spawn.m_spawnGroup = 2;
    spawn.m_kit = 3;
    // The spawn group keeps its default, which is what makes the request a withdrawal. The group
    // goes back to zero and the kit in the event is not taken: 0 * 10 + 3.
    qz::SpawnRequestEvent withdraw;
    withdraw.m_kit = 5;
    qz::SetSkinEvent skin;
    skin.m_skin = 4;
    skin.m_playerId = 2;
    qz::SetTeamEvent spectator;
    spectator.m_team = 3;
    qz::SetTeamEvent team;
    team.m_team = 2;
    // One event, how to read its result from the player, the value expected, and the exact list of
    // events the other client should be sent. An empty list means it is told nothing.
    struct Step {
        const char* name;
        const qz::StreamableEvent* event;
        std::function<int()> read;
        int expected;
        std::vector<qz::GameEventType> told;
    };
    // Spawn group and kit are folded into one number, so group 2 with kit 3 reads as 23. The steps
    // share one player and run in order: the withdrawal follows the request it undoes, and the
    // refused change to team 3 leaves team 1 for the last step to change.
    const Step steps[] = {
        {"auto reload", &autoReload, [&] { return anna->getAutoReload() ? 1 : 0; }, 1, {qz::GEAutoReload}},
        {"spawn request", &spawn, [&] { return anna->getSpawnGroup() * 10 + anna->getKit(); }, 23, {}},
        {"spawn request withdrawn", &withdraw, [&] { return anna->getSpawnGroup() * 10 + anna->getKit(); }, 3, {}},
        {"skin", &skin, [&] { return anna->getSkin(); }, 4, {qz::GESetSkin}},
        {"no spectators", &spectator, [&] { return anna->getTeam(); }, 1, {}},
        {"team", &team, [&] { return anna->getTeam(); }, 2, {qz::GESetTeam}},
    };
    for (const Step& step : steps) {
        transport.push(mox2::io::PROk, 1, a.packet({step.event}));
        server->processReceivedPackets();
        EXPECT_EQ(step.read(), step.expected) << step.name;
        EXPECT_EQ(b.drain(client(2)), step.told) << step.name;
    }
    EXPECT_EQ(server->getQZPlayerById(2)->getSkin(), 0) << "the id a client names is not its own";
}

// Both requests arrive in one packet from connection 1. The one naming its own player is passed
// on, the one naming player 2 is dropped without disturbing the other.
TEST_F(GameServerJoin, AScoutCameraRequestActsForTheSendersOwnPlayerOnly)
{
    Peer a, b;
    join(1, a, "Anna");
    join(2, b, "Bert");
    qz::ReqScoutCameraEvent own;
    own.m_playerId = 1;
    own.m_cameraId = 300;
    qz::ReqScoutCameraEvent other;
    other.m_playerId = 2;
    other.m_cameraId = 301;
    transport.push(mox2::io::PROk, 1, a.packet({&own, &other}));
    server->processReceivedPackets();
    EXPECT_EQ(server->scoutRequests, (std::vector<std::string>{"300 for 1"}));
}

TEST_F(GameServerJoin, VotesArriveAsClientEventsAndALeavingPlayerEndsTheVoteAboutHim)
{
    Peer a, b, c;
    join(1, a, "Anna");
    join(2, b, "Bert");
    join(3, c, "Cleo");
    qz::VoteEvent vote;
    vote.m_voteType = 1;
    vote.m_subject = 3;
    vote.m_voterId = 2; // the sender votes, not the id it names
    transport.push(mox2::io::PROk, 1, a.packet({&vote}));
    server->processReceivedPackets();
    ASSERT_TRUE(server->m_kickVote.m_active);
    // The vote is kept under the sender's id 1. Player 2, whom the event names as the voter, still
    // shows -1, which stands for no vote.
    EXPECT_EQ(server->m_kickVote.getPlayerVote(1), 0);
    EXPECT_EQ(server->m_kickVote.getPlayerVote(2), -1);

    // Player 3 is the subject of the vote, so the vote ends when he goes.
    EXPECT_TRUE(server->destroyPlayer(3));
    EXPECT_FALSE(server->m_kickVote.m_active);
}

TEST_F(GameServerJoin, RemoteCommandsNeedTheRightPasswordAndLockOutGuessers)
{
    Peer peer;
    join(1, peer, "Admin");
    peer.drain(client(1));
    qz::RemoteCommandEvent command;
    // The start of the right password. A match on the first letters alone must not be enough.
    std::strcpy(command.m_access, "secr");
    std::strcpy(command.m_command, "game.serverName");
    // Disabled: nothing counts, even the right password.
    transport.push(mox2::io::PROk, 1, peer.packet({&command}));
    server->processReceivedPackets();
    ASSERT_TRUE(server->enableRemoteAdmin("secret"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        transport.push(mox2::io::PROk, 1, peer.packet({&command}));
        server->processReceivedPackets();
    }
    // The third wrong password moves the connection to the closing ones, and it is closed once its
    // packets are delivered.
    deliverClosing();
    ASSERT_EQ(transport.closed.size(), 1u);
    EXPECT_EQ(transport.closed[0].reason, 21u);
}

// Global because the debug callback is a plain function and has no object to keep them in; the
// test clears it before use.
std::vector<std::string> g_refusals;
void keepRefusal(mox2::DebugType, const std::string&, const std::string&, int, const std::string&,
                 const std::string& message, const std::string&)
{
    // Other warnings may come through the same callback while the test runs, so only those about
    // remote commands are kept.
    if (message.find("remote command") != std::string::npos)
        g_refusals.push_back(message);
}

TEST_F(GameServerJoin, RefusedRemoteCommandsAreToldOnceThenInASumAMinute)
{
    // Static for the lambda below. Both the lock-out and the minute between two summary lines run
    // on this clock.
    static double now = 1000.0;
    server->m_closeClock = [] { return now; };
    g_refusals.clear();
    mox2::setDebugCallback(mox2::DT_Warning, &keepRefusal);
    Peer guesser, again;
    joinTwoForRemoteCommands(guesser, again, "10.0.0.7:5000", "10.0.0.7:5000");
    if (HasFatalFailure())
        return;
    qz::RemoteCommandEvent wrong;
    std::strcpy(wrong.m_access, "guess");
    std::strcpy(wrong.m_command, "game.serverName");
    // The first wrong password is told in full at once. The next two are only counted, and the
    // third one locks the address.
    for (int attempt = 0; attempt < 3; ++attempt) {
        transport.push(mox2::io::PROk, 1, guesser.packet({&wrong}));
        server->processReceivedPackets();
    }
    // Locked out now: every further one from the address is refused.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Connection 2 comes from the same address, so its five tries are counted as coming from a
        // locked-out address and not as wrong passwords.
        transport.push(mox2::io::PROk, 2, again.packet({&wrong}));
        server->processReceivedPackets();
    }
    ASSERT_EQ(g_refusals.size(), 1u);
    EXPECT_EQ(g_refusals[0],
              "remote command refused: wrong password from connection 1, player Guesser (10.0.0.7:5000), attempt 1");
    now += 59.0;
    // Summaries are written while packets are processed, so the test has to make the call even
    // with nothing to receive. After 59 s there is no line yet; one second later there is.
    server->processReceivedPackets();
    EXPECT_EQ(g_refusals.size(), 1u) << "within the minute";
    now += 1.0;
    server->processReceivedPackets();
    now += 600.0;
    server->processReceivedPackets();
    mox2::setDebugCallback(mox2::DT_Warning, &mox2::defaultCallback);
    // The ten minutes that followed were quiet, and a quiet period writes no line: there is still
    // just the first refusal and one summary.
    ASSERT_EQ(g_refusals.size(), 2u);
    EXPECT_EQ(g_refusals[1], "remote commands refused since the last such line: 5 from locked-out addresses, 2 with "
                             "a wrong password, 0 with control characters; counted again in 60 s");
}

TEST_F(GameServerJoin, ARemoteCommandWithTheRightPasswordRuns)
{
    Peer peer;
    join(1, peer, "Admin");
    peer.drain(client(1));
    ASSERT_TRUE(server->enableRemoteAdmin("secret"));
    ASSERT_NE(mox2::io::mainConsole, nullptr);
    qz::RemoteCommandEvent wrong, right;
    std::strcpy(wrong.m_access, "secre");
    std::strcpy(wrong.m_command, "var v_remoteCommandWrong = ran");
    std::strcpy(right.m_access, "secret");
    std::strcpy(right.m_command, "var v_remoteCommandRight = ran");
    // The wrong password comes first and in the same packet. One failure does not lock the sender
    // out, so the right one after it still runs.
    transport.push(mox2::io::PROk, 1, peer.packet({&wrong, &right}));
    server->processReceivedPackets();
    EXPECT_NE(mox2::io::mainConsole->listVariables("v_remoteCommandRight").find("ran"), std::string::npos);
    EXPECT_EQ(mox2::io::mainConsole->listVariables("v_remoteCommandWrong").find("ran"), std::string::npos);
}

TEST_F(GameServerJoin, ALockedOutAddressStaysLockedOutFromAnotherPort)
{
    Peer guesser, again;
    // One host with two ports. The failures are made on the first connection and the right
    // password is tried on the second.
    joinTwoForRemoteCommands(guesser, again, "10.0.0.8:5000", "10.0.0.8:5001");
    if (HasFatalFailure())
        return;
    qz::RemoteCommandEvent wrong, right;
    std::strcpy(wrong.m_access, "guess");
    std::strcpy(wrong.m_command, "game.serverName");
    std::strcpy(right.m_access, "secret");
    std::strcpy(right.m_command, "var v_remoteCommandFromAnotherPort = ran");
    for (int attempt = 0; attempt < 3; ++attempt) {
        transport.push(mox2::io::PROk, 1, guesser.packet({&wrong}));
        server->processReceivedPackets();
    }
    transport.push(mox2::io::PROk, 2, again.packet({&right}));
    server->processReceivedPackets();
    // The command would have set the variable, so its absence shows that the lock is kept for the
    // host without its port.
    EXPECT_EQ(mox2::io::mainConsole->listVariables("v_remoteCommandFromAnotherPort").find("ran"), std::string::npos);
}

// A session of the guesser: joins from the address, sends the remote
// commands and leaves (or is shut out).
class RemoteCommandGuesser : public GameServerJoin {
protected:
    // Plays one visit from joining to leaving. The address is set first, and each command goes in
    // a packet of its own, so the server has judged one before the next is sent.
    void session(int id, const std::string& address, const std::vector<const qz::RemoteCommandEvent*>& commands)
    {
        transport.addresses[id] = address;
        Peer peer;
        ASSERT_NE(join(id, peer, "Guesser"), nullptr);
        peer.drain(client(id));
        for (const qz::RemoteCommandEvent* command : commands) {
            // A client shut out in mid-session is no longer among the connections, and whatever it
            // had left to send is dropped.
            if (!server->getClient(id))
                break;
            transport.push(mox2::io::PROk, id, peer.packet({command}));
            server->processReceivedPackets();
        }
        // Sent in either case. A client still in the game leaves, and one already being closed is
        // closed at once, so the id is free for the next session.
        transport.push(mox2::io::PRDisconnect, id);
        server->processReceivedPackets();
        deliverClosing();
    }
    // Tells whether a command took effect by looking for the value "ran" in the console's listing.
    // The whole text is searched, so a variable's name must not contain "ran" itself. The console
    // outlives the test, so each try needs a name of its own.
    bool ran(const std::string& variable) const
    {
        return mox2::io::mainConsole->listVariables(variable).find("ran") != std::string::npos;
    }
    // The password must fit its field, as it is copied without a limit; the command line is cut to
    // one byte less than its field.
    static qz::RemoteCommandEvent command(const char* password, const std::string& line)
    {
        qz::RemoteCommandEvent event;
        std::strcpy(event.m_access, password);
        std::strncpy(event.m_command, line.c_str(), sizeof event.m_command - 1);
        return event;
    }
    // Shared by all tests of this class, so each one sets its own start before the server reads
    // the clock.
    static double now;
};
double RemoteCommandGuesser::now = 0.0;

TEST_F(RemoteCommandGuesser, ARejoiningGuesserIsLockedOutAsOneWhoStays)
{
    // The ways in which a guesser can spread three wrong passwords over its visits.
    struct Case {
        const char* what;
        int wrongPerSession;
        bool newPort; // each session from another port of the host
        bool newId;   // each session on another connection id
    };
    const Case cases[] = {
        {"one wrong password a session, rejoining as before", 1, false, false},
        {"two wrong passwords a session, from another port each time", 2, true, false},
        {"one wrong password a session, on another connection from another port", 1, true, true},
        {"three wrong passwords in one session", 3, false, false},
    };
    now = 1000.0;
    server->m_closeClock = [] { return now; };
    ASSERT_TRUE(server->enableRemoteAdmin("secret"));
    const qz::RemoteCommandEvent wrong = command("guess", "game.serverName");
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++index;
        // A host for each case, so that the lock from one case does not reach into the next.
        const std::string host = "10.0.1." + std::to_string(index);
        int sessions = 0;
        // Both lambdas read the session counter by reference and give a new result for each visit:
        // ports 5000, 5001, 5002 and connection ids 1, 2, 3 in turn.
        auto from = [&] { return host + ":" + std::to_string(c.newPort ? 5000 + sessions : 5000); };
        auto id = [&] { return c.newId ? 1 + sessions % 3 : 1; };
        // Goes on until three failures are made, however many visits that takes. At two a session
        // the first visit makes two and the second only one, as the inner loop stops at three as
        // well.
        for (int failures = 0; failures < 3; ++sessions) {
            std::vector<const qz::RemoteCommandEvent*> guesses;
            for (int guess = 0; guess < c.wrongPerSession && failures < 3; ++guess, ++failures)
                guesses.push_back(&wrong);
            session(id(), from(), guesses);
            now += 5.0;
        }
        // Locked out now: the right password from the host is refused...
        const std::string early = "v_rejoinedGuesserEarly" + std::to_string(index);
        const qz::RemoteCommandEvent tooEarly = command("secret", "var " + early + " = ran");
        session(id(), from(), {&tooEarly});
        EXPECT_FALSE(ran(early));
        // ...until the lock-out ends.
        now += 600.0;
        const std::string late = "v_rejoinedGuesserLate" + std::to_string(index);
        const qz::RemoteCommandEvent inTime = command("secret", "var " + late + " = ran");
        session(id(), from(), {&inTime});
        EXPECT_TRUE(ran(late));
    }
}

TEST_F(RemoteCommandGuesser, AFullTableOfGuessingHostsUnlocksNone)
{
    now = 1000.0;
    server->m_closeClock = [] { return now; };
    ASSERT_TRUE(server->enableRemoteAdmin("secret"));
    const qz::RemoteCommandEvent wrong = command("guess", "game.serverName");
    // The host whose lock has to survive all that follows; it is locked at 1000.
    session(1, "10.0.2.1:5000", {&wrong, &wrong, &wrong});
    // More hosts than the table holds each fail once, over half the lock-out.
    const std::size_t others = JoinServer::kRemoteCommandHosts + 100;
    for (std::size_t other = 0; other < others; ++other) {
        // Spreads the failures over 300 s, so that they all fall inside the first host's 600 s.
        now += 300.0 / others;
        bool locks = false;
        // The index is split into the last two parts of the address, so host 300 becomes 1 and 44
        // and no two hosts are alike. Calling the count directly saves a full session for each of
        // them.
        server->countRemoteCommandFailure("10.1." + std::to_string(other / 256) + "." + std::to_string(other % 256),
                                          now, locks);
    }
    // A newcomer without a place is counted all the same.
    const std::string newcomer = "v_guessingNewcomer";
    const qz::RemoteCommandEvent newcomerRight = command("secret", "var " + newcomer + " = ran");
    session(2, "10.0.3.1:5000", {&wrong, &wrong, &wrong, &newcomerRight});
    EXPECT_FALSE(ran(newcomer));

    const std::string early = "v_fullTableEarly";
    // The clock stands at about 1300, well before the lock ends at 1600. Had the flood pushed the
    // first host out of the table, the command would run.
    const qz::RemoteCommandEvent tooEarly = command("secret", "var " + early + " = ran");
    session(1, "10.0.2.1:5001", {&tooEarly});
    EXPECT_FALSE(ran(early));
    // One second past the lock. The three failures of the newcomer at about 1300 do not hold this
    // host back, as it is judged by its own entry.
    now = 1000.0 + 601.0;
    const std::string late = "v_fullTableLate";
    const qz::RemoteCommandEvent inTime = command("secret", "var " + late + " = ran");
    session(1, "10.0.2.1:5002", {&inTime});
    EXPECT_TRUE(ran(late));
}

TEST_F(RemoteCommandGuesser, AHostThatFindsAPlaceTakesOnTheSharedLockOut)
{
    bool locks = false;
    // Every place locked at 1000, then the hosts without one at 1100.
    for (std::size_t host = 0; host < JoinServer::kRemoteCommandHosts; ++host)
        for (int i = 0; i < 3; ++i)
            server->countRemoteCommandFailure("10.1." + std::to_string(host / 256) + "." + std::to_string(host % 256),
                                              1000.0, locks);
    // Three different hosts with one failure each. None of them finds a place, so they are counted
    // together, and the third failure locks them all.
    for (int i = 0; i < 3; ++i)
        server->countRemoteCommandFailure("10.2.0." + std::to_string(i), 1100.0, locks);
    ASSERT_TRUE(locks);
    // This host has never failed before. It is locked because it has no place either and so falls
    // under the shared lock.
    ASSERT_TRUE(server->remoteCommandLockedOut("10.3.0.1", 1101.0));
    // The first run out; a host of the others finds a place and stays locked.
    server->countRemoteCommandFailure("10.3.0.1", 1601.0, locks);
    // By 1601 the first locks have run out and the host gets an entry. The flag tells whether this
    // very failure caused a lock, and it did not: the entry took over the lock that was already
    // there.
    EXPECT_FALSE(locks);
    EXPECT_TRUE(server->remoteCommandLockedOut("10.3.0.1", 1602.0));
    EXPECT_TRUE(server->remoteCommandLockedOut("10.3.0.1", 1699.9));
    // The lock ends at 1700, which is 600 s after the shared one began at 1100. It is not started
    // afresh at 1601.
    EXPECT_FALSE(server->remoteCommandLockedOut("10.3.0.1", 1700.1));
}

TEST_F(RemoteCommandGuesser, TheLockOutsCarryOverToTheNextProcess)
{
    now = 1000.0;
    server->m_closeClock = [] { return now; };
    ASSERT_TRUE(server->enableRemoteAdmin("secret"));
    const qz::RemoteCommandEvent wrong = command("guess", "game.serverName");
    session(1, "10.0.2.1:5000", {&wrong, &wrong, &wrong});
    // One failure short of a lock, to see that mere counts are carried over as well.
    session(2, "10.0.2.2:5000", {&wrong, &wrong});
    now = 1100.0;
    std::vector<std::uint8_t> saved;
    server->saveRemoteCommandLockouts(saved);

    // The next process: another clock, 10 s later.
    now = 50.0;
    // One byte short. The load refuses it and must leave the present table untouched, not half
    // replaced.
    std::vector<std::uint8_t> cut(saved.begin(), saved.end() - 1);
    EXPECT_FALSE(server->loadRemoteCommandLockouts(cut.data(), cut.size(), 10000));
    EXPECT_TRUE(server->remoteCommandLockedOut("10.0.2.1", now)) << "its own table kept";
    // The last argument is the time spent between the processes in milliseconds: 10000 for the ten
    // seconds.
    ASSERT_TRUE(server->loadRemoteCommandLockouts(saved.data(), saved.size(), 10000));
    const std::string early = "v_carriedEarly";
    const qz::RemoteCommandEvent tooEarly = command("secret", "var " + early + " = ran");
    session(3, "10.0.2.1:5001", {&tooEarly});
    EXPECT_FALSE(ran(early));
    // The lock began at 1000 and the table was saved at 1100, so 500 s were left. Ten of them
    // passed between the processes, which leaves 490 on the new clock, from 50 to 540.
    EXPECT_TRUE(server->remoteCommandLockedOut("10.0.2.1", 50.0 + 489.9));
    EXPECT_FALSE(server->remoteCommandLockedOut("10.0.2.1", 50.0 + 490.1)) << "600 s from 1000, 10 s outside";
    bool locks = false;
    EXPECT_EQ(server->countRemoteCommandFailure("10.0.2.2", now, locks), 3) << "its two earlier ones counted";
    EXPECT_TRUE(locks);
}

TEST_F(GameServerJoin, AfterDisconnectNothingReachesTheTransport)
{
    Peer peer;
    join(1, peer, "Last");
    EXPECT_EQ(server->getIP(), "127.0.0.1:15567");
    server->disconnect(0);
    EXPECT_TRUE(transport.shut);
    EXPECT_EQ(server->getIP(), "");
    // The client's record stays until it is closed, without the transport.
    EXPECT_NE(server->getClient(1), nullptr);
    // With the transport gone there is nothing to deliver, so the client is dropped at once and
    // does not go through the closing table.
    server->closeClientConnection(1, 21, "");
    EXPECT_EQ(server->getClient(1), nullptr);
    // Both steps of the frame have to cope with a server that no longer has a transport.
    server->processReceivedPackets();
    server->processGameStateAndSendPackets(0.1f);
    EXPECT_TRUE(transport.closed.empty());
    EXPECT_EQ(transport.references, 0);
    transport.references = 1;
}

} // namespace

namespace {

TEST_F(GameServerJoin, ASpectatorLosesItsScoreAndTheReadyClientsAreTold)
{
    Peer peer;
    qz::QZPlayer* player = join(1, peer, "Watcher");
    ASSERT_NE(player, nullptr);
    peer.drain(client(1));
    // A living player has to be killed on becoming a spectator, and that is the call the test
    // waits for.
    player->setIsAlive(true);
    player->getRoundScores().m_score = 12;
    player->getRoundScores().m_kills = 3;
    // The join may have left calls of its own, and the check below compares the whole list.
    server->calls.clear();
    server->setTeam(player, 3, true);
    EXPECT_EQ(player->getTeam(), 3);
    EXPECT_EQ(player->getScore(), 0);
    EXPECT_EQ(player->getKills(), 0);
    EXPECT_EQ(server->calls, (std::vector<std::string>{"killPlayer"}));
    // The sender of the change is not left out: the player's own client is told as well.
    EXPECT_EQ(count(peer.drain(client(1)), qz::GESetTeam), 1);
}

// Makes plain objects that carry a networkable.
class NetworkedTemplate : public ghosttest::PlainTemplate {
public:
    // The networkable is in place before the object is returned, so the server finds it when it
    // registers the new object. A plain object without one would get no network id.
    mox2::world::IObject* createObject() const override
    {
        auto* object = new mox2::world::Object(this);
        object->m_networkable = new ghosttest::FixedNetworkable(8, object);
        return object;
    }
};

TEST_F(GameServerJoin, ObjectsMadeOnTheServerAreMadeOnTheReadyClients)
{
    // A registry of the test's own, so that ids start afresh. The global pointer is put back at
    // the end, once the players and the registry's entries are gone.
    mox2::io::NetworkManager registry;
    mox2::io::NetworkManager* previous = mox2::io::networkManager;
    mox2::io::networkManager = &registry;
    Peer peer;
    join(1, peer, "Viewer");
    peer.drain(client(1));
    // Lives as long as the objects, which the object manager frees later.
    static NetworkedTemplate objectTemplate;
    const mox2::world::IObjectTemplate* camera = &objectTemplate;
    const qz::ObjectVector made = server->spawnMultipleObjects(camera, 17);
    EXPECT_EQ(made.size(), 17u);
    // 17 consecutive ids: a run of 15 and one of 2.
    EXPECT_EQ(count(peer.drain(client(1)), qz::GECreateMultipleObjects), 2);
    // Without a template nothing is made and an empty list comes back.
    EXPECT_TRUE(server->spawnMultipleObjects(nullptr, 3).empty());

    mox2::world::IObject* one = server->spawnObject(camera, mox2::Vec3(1.0f, 2.0f, 3.0f), mox2::Vec3());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getAbsolutePosition(), mox2::Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(count(peer.drain(client(1)), qz::GECreateObject), 1);
    // The clients are told of the removal when the object is destroyed. Destroying it a second
    // time reports false.
    EXPECT_TRUE(server->destroyObject(one));
    EXPECT_EQ(count(peer.drain(client(1)), qz::GEDestroyObject), 1);
    EXPECT_FALSE(server->destroyObject(one));
    for (mox2::world::IObject* object : made)
        server->destroyObject(object);
    std::vector<int> ids;
    for (mox2::world::IPlayer* p : mox2::world::playerManager->getPlayers())
        ids.push_back(p->getId());
    for (int id : ids)
        server->destroyPlayer(id);
    registry.clear();
    mox2::io::networkManager = previous;
}

// A networkable whose next state-mask pass flags the bits it is given.
class FlaggedNetworkable : public ghosttest::FixedNetworkable {
public:
    FlaggedNetworkable() : FixedNetworkable(8) {}
    // The bits are added to those already in the mask, and the flag is cleared so that one change
    // is reported by one pass only.
    void updateStateMask(unsigned* mask) override
    {
        *mask |= flag;
        flag = 0;
    }
    unsigned flag = 0;
};

// The changes of a state-mask pass reach every client's next packet: at
// once for a client sending in that frame, later, together with the changes
// since, for one that sends in a later frame, and never twice.
TEST_F(GameServerJoin, ChangedStateReachesEachClientsNextPacketOnce)
{
    mox2::io::NetworkManager registry;
    mox2::io::NetworkManager* previous = mox2::io::networkManager;
    mox2::io::networkManager = &registry;
    Peer first;
    Peer second;
    join(1, first, "Early");
    join(2, second, "Late");
    auto flagged = std::make_unique<FlaggedNetworkable>();
    auto* descriptor = new mox2::io::NetworkableDescriptor();
    descriptor->m_properties.push_back(mox2::io::UniqueNetProperty{{flagged.get()}});
    constexpr std::uint16_t kId = 700;
    // The networkable is entered by hand under a fixed id. That id is then written into it, so
    // both sides agree on which object is meant.
    ASSERT_TRUE(registry.addDescriptor(descriptor, kId));
    flagged->m_networkId = kId;
    for (const int id : {1, 2}) {
        // The object is made known to each client by hand, as no spawn has announced it.
        client(id).ghosts().ghostObject(descriptor, -1.0f, false);
        client(id).ghosts().addGhostable(kId);
    }
    // One frame: the pass, then a packet from the clients given (the others
    // are held back); the masks written for the object since the last look.
    const auto frame = [&](unsigned flag, std::initializer_list<int> sending) {
        flagged->flag = flag;
        flagged->writtenMasks.clear();
        // The pass comes before the packets, as it must for a change to reach a client that sends
        // in the same frame.
        server->updateStateMasks();
        // A timer of zero is due now; one of a thousand million seconds will not run out during
        // the test.
        for (const int id : {1, 2})
            client(id).m_sendTimer = std::find(sending.begin(), sending.end(), id) != sending.end() ? 0.0f : 1.0e9f;
        server->processGameStateAndSendPackets(0.0f);
        return flagged->writtenMasks;
    };
    // The first records, every bit, go to both.
    EXPECT_EQ(frame(0, {1, 2}), (std::vector<unsigned>{0xFFFFFFFFu, 0xFFFFFFFFu}));
    // With nothing changed since the first records, neither client is written anything.
    EXPECT_TRUE(frame(0, {1, 2}).empty());
    // The second client sends no packet in two frames with changes.
    EXPECT_EQ(frame(0x2, {1}), (std::vector<unsigned>{0x2}));
    EXPECT_EQ(frame(0x4, {1}), (std::vector<unsigned>{0x4}));
    // The second client missed 0x2 and 0x4 and now gets both as 0x6. Only one mask is written,
    // because the first client had each of them in its own frame.
    EXPECT_EQ(frame(0, {1, 2}), (std::vector<unsigned>{0x6}));
    EXPECT_TRUE(frame(0, {1, 2}).empty());
    // Nor a packet in the frame of the last change.
    EXPECT_TRUE(frame(0x8, {}).empty());
    // The change was made in a frame where nobody sent. Both clients get it in the next one, once
    // each.
    EXPECT_EQ(frame(0, {1, 2}), (std::vector<unsigned>{0x8, 0x8}));
    EXPECT_TRUE(frame(0, {1, 2}).empty());

    // The players go first, while the registry is still the global one, then the registry lets go
    // of the descriptor, and only then is it deleted.
    destroyPlayers();
    registry.clear();
    delete descriptor;
    mox2::io::networkManager = previous;
}

// A client's music list event changes the music of the vehicle its own
// player controls; naming another vehicle does nothing.
TEST_F(GameServerJoin, MusicListEventsActOnTheSendersOwnVehicleOnly)
{
    mox2::world::MusicManager music;
    mox2::world::musicManager = &music;
    music.createGroup("US");
    for (int i = 0; i < 3; ++i)
        music.registerSong(i, "song", 60.0f);
    mox2::io::NetworkManager registry;
    mox2::io::NetworkManager* previous = mox2::io::networkManager;
    mox2::io::networkManager = &registry;

    gametest::Thing mine("mine", nullptr, true);
    gametest::Thing theirs("theirs", nullptr, true);
    for (gametest::Thing* vehicle : {&mine, &theirs}) {
        // The vehicles are built by hand: marked as root objects and given a networkable that
        // knows its owner, which is what the registry and the server go by.
        vehicle->m_flags |= mox2::world::OF_ROOT;
        playertest::FakeNetworkablePart* part = vehicle->attachNetworkable();
        part->m_owner = vehicle;
        part->m_networkableObject = part;
    }
    const std::uint16_t mineId = registry.addObject(&mine);
    ASSERT_NE(mineId, 0);
    mox2::world::MusicPlayerTemplate radioTemplate;
    mox2::world::MusicPlayer radio(&radioTemplate);
    // The radio is linked both ways, since the server has to find it below the vehicle. These are
    // all objects on the stack, so the links are undone before the test ends.
    radio.m_parent = &mine;
    mine.m_firstChild = &radio;

    Peer a, b;
    qz::QZPlayer* anna = join(1, a, "Anna");
    qz::QZPlayer* bert = join(2, b, "Bert");
    ASSERT_TRUE(anna && bert);
    anna->setVehicle(&mine, -1);
    bert->setVehicle(&theirs, -1);
    ASSERT_EQ(anna->getVehicle(), &mine);
    ASSERT_EQ(registry.getObject(mineId), &mine);
    auto song = [](std::uint32_t object, int number) {
        qz::MusicListEvent event;
        event.m_objectId = object;
        event.m_songIndex = static_cast<std::uint8_t>(number);
        return event;
    };

    // Bert's client names Anna's vehicle. The id is valid and the vehicle has a radio, so only the
    // check on the sender can keep it silent.
    const qz::MusicListEvent foreign = song(mineId, 1);
    transport.push(mox2::io::PROk, 2, b.packet({&foreign}));
    server->processReceivedPackets();
    EXPECT_FALSE(radio.playing) << "another player's vehicle";

    // The server reads the low 16 bits of the object field.
    const qz::MusicListEvent own = song(0x70000u | mineId, 2);
    // The high bits, here 0x70000, are dropped and the rest is the vehicle's id, so the event from
    // its own driver starts song 2.
    transport.push(mox2::io::PROk, 1, a.packet({&own}));
    server->processReceivedPackets();
    EXPECT_TRUE(radio.playing);
    EXPECT_EQ(radio.songId, 2);

    const qz::MusicListEvent again = song(mineId, 2);
    const qz::MusicListEvent other = song(mineId, 1);
    transport.push(mox2::io::PROk, 2, b.packet({&other}));
    transport.push(mox2::io::PROk, 1, a.packet({&again}));
    server->processReceivedPackets();
    // Bert's event is handled first. Had it counted, song 1 would be playing and Anna's choice of
    // 2 would have started that song; instead hers finds song 2 playing and stops it.
    EXPECT_FALSE(radio.playing) << "the playing song chosen again stops";
    EXPECT_EQ(radio.songId, 2);

    anna->setVehicle(nullptr, -1);
    bert->setVehicle(nullptr, -1);
    radio.m_parent = nullptr;
    mine.m_firstChild = nullptr;
    registry.removeObject(mineId);
    destroyPlayers();
    registry.clear();
    mox2::io::networkManager = previous;
    for (gametest::Thing* vehicle : {&mine, &theirs}) {
        // The part was attached by the test and is released here, with the pointer cleared so that
        // the vehicle does not go on holding it.
        vehicle->part()->release();
        vehicle->m_networkable = nullptr;
    }
    music.clean();
    mox2::world::musicManager = nullptr;
}

TEST_F(GameServerJoin, SpawnedMusicPlayersRegisterOnceByTheirNetworkable)
{
    mox2::world::MusicManager music;
    mox2::world::musicManager = &music;
    mox2::io::NetworkManager registry;
    mox2::io::NetworkManager* previous = mox2::io::networkManager;
    mox2::io::networkManager = &registry;
    ASSERT_NE(mox2::io::networkableInfoManager, nullptr);
    mox2::io::networkableInfoManager->createNewInfo("JukeboxInfo");
    // Lives as long as the objects, which the object manager frees later.
    static mox2::world::MusicPlayerTemplate jukebox;
    jukebox.setNetworkableInfo("JukeboxInfo");
    Peer peer;
    join(1, peer, "Viewer");
    peer.drain(client(1));

    const qz::ObjectVector made = server->spawnMultipleObjects(&jukebox, 2);
    ASSERT_EQ(made.size(), 2u);
    // Each object has to be found in the registry under the very id its networkable carries.
    for (mox2::world::IObject* object : made) {
        ASSERT_NE(object->m_networkable, nullptr);
        const std::uint16_t id = mox2::world::asNetworkableBase(object->m_networkable)->m_networkId;
        EXPECT_NE(id, 0);
        EXPECT_EQ(registry.getObject(id), object);
    }
    // The next free id has moved by exactly two for two objects. Registering an object twice would
    // have used up more.
    EXPECT_EQ(registry.getNextFreeId(), mox2::io::NetworkManager::kFirstAutomaticId + 2) << "one id each";
    EXPECT_EQ(count(peer.drain(client(1)), qz::GECreateMultipleObjects), 1);

    for (mox2::world::IObject* object : made)
        server->destroyObject(object);
    destroyPlayers();
    registry.clear();
    mox2::io::networkManager = previous;
    music.clean();
    mox2::world::musicManager = nullptr;
}

TEST_F(GameServerJoin, TheLoadSweepRegistersOnlyObjectsNotYetRegistered)
{
    // The sweep takes every object of the world: none an earlier test left.
    mox2::world::objectManager->destroyObjects();
    // The objects are first marked as destroyed and then freed, so the sweep below cannot meet
    // them.
    static_cast<mox2::world::ObjectManager*>(mox2::world::objectManager)->deleteAllRegisteredObjects();
    mox2::io::NetworkManager registry;
    mox2::io::NetworkManager* previous = mox2::io::networkManager;
    mox2::io::networkManager = &registry;
    ASSERT_NE(mox2::io::networkableInfoManager, nullptr);
    mox2::io::networkableInfoManager->createNewInfo("SweepCrateInfo");
    // Lives as long as the objects, which the object manager frees later.
    static mox2::world::SimpleObjectTemplate crate;
    crate.setNetworkableInfo("SweepCrateInfo");
    auto idOf = [](const mox2::world::IObject* object) {
        return mox2::world::asNetworkableBase(object->m_networkable)->m_networkId;
    };
    // Counts the registry's entries that lead to the object's networkable. More than one means it
    // was registered twice, which looking up a single id would not show.
    auto descriptorsOf = [&registry](const mox2::world::IObject* object) {
        int n = 0;
        for (auto& [id, descriptor] : registry.getDescriptorMap())
            n += descriptor && descriptor->first() == object->m_networkable;
        return n;
    };

    // One spawned by a level script, registered as it is made; one made
    // bare, as a level's static objects are.
    mox2::world::IObject* spawned = server->spawnObject(&crate, mox2::Vec3(4.0f, 0.0f, 4.0f), mox2::Vec3());
    ASSERT_NE(spawned, nullptr);
    // Made straight from the template, past the server, so it has a networkable but no id yet.
    mox2::world::IObject* bare = crate.createObject();
    bare->init();
    ASSERT_NE(bare->m_networkable, nullptr);
    const std::uint16_t spawnedId = idOf(spawned);
    ASSERT_NE(spawnedId, 0);
    ASSERT_EQ(idOf(bare), 0);

    // The second sweep meets both objects registered and must change nothing: the same id for the
    // spawned one and a single entry for each.
    for (int sweep = 0; sweep < 2; ++sweep) {
        server->findNetworkableObjects();
        EXPECT_EQ(idOf(spawned), spawnedId) << "sweep " << sweep;
        EXPECT_EQ(registry.getObject(spawnedId), spawned) << "sweep " << sweep;
        EXPECT_EQ(descriptorsOf(spawned), 1) << "sweep " << sweep;
        EXPECT_NE(idOf(bare), 0) << "sweep " << sweep;
        EXPECT_EQ(registry.getObject(idOf(bare)), bare) << "sweep " << sweep;
        EXPECT_EQ(descriptorsOf(bare), 1) << "sweep " << sweep;
    }

    server->destroyObject(spawned);
    // This object was not made by the server, so the test takes it out of the registry and
    // destroys it itself.
    registry.removeObject(bare);
    bare->destroy();
    registry.clear();
    mox2::io::networkManager = previous;
}

TEST_F(GameServerJoin, ASpawnedKitsWeaponsRegisterUnderIdsOfTheirOwn)
{
    mox2::io::NetworkManager registry;
    mox2::io::NetworkManager* previous = mox2::io::networkManager;
    mox2::io::networkManager = &registry;
    ASSERT_NE(mox2::io::networkableInfoManager, nullptr);
    mox2::io::networkableInfoManager->createNewInfo("JoinKitInfo");
    // The template manager keeps both templates.
    auto* rifle = new mox2::world::FireArmsTemplate();
    rifle->setName("JoinKitRifle");
    rifle->setNetworkableInfo("JoinKitInfo");
    // Gives up the reference from new; the template manager still holds the template, so the kit
    // below can find it by name.
    rifle->release();
    auto* kitTemplate = new mox2::world::KitTemplate();
    kitTemplate->setName("JoinKit");
    kitTemplate->setNetworkableInfo("JoinKitInfo");
    // The kit names its weapon by the template's name, and making the kit then makes the weapon as
    // its child.
    kitTemplate->addTemplate("JoinKitRifle");
    kitTemplate->release();
    Peer peer;
    join(1, peer, "Viewer");
    peer.drain(client(1));

    const qz::ObjectVector made = server->spawnMultipleObjects(kitTemplate, 1);
    ASSERT_EQ(made.size(), 1u);
    mox2::world::IObject* kit = made.front();
    mox2::world::IObject* weapon = kit->getChild();
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(weapon->m_networkable, nullptr);
    const std::uint16_t kitId = mox2::world::asNetworkableBase(kit->m_networkable)->m_networkId;
    const std::uint16_t weaponId = mox2::world::asNetworkableBase(weapon->m_networkable)->m_networkId;
    EXPECT_NE(kitId, 0);
    EXPECT_NE(weaponId, 0);
    // An id shared by kit and weapon would lead the clients to one object for both.
    EXPECT_NE(weaponId, kitId);
    EXPECT_EQ(registry.getObject(weaponId), weapon);

    server->destroyObject(kit);
    destroyPlayers();
    registry.clear();
    mox2::io::networkManager = previous;
}

} // namespace

namespace {

// A soldier carrying the kit of the given object id.
class KitSoldier : public playertest::StubObject, public qz::IGameSoldier {
public:
    explicit KitSoldier(const mox2::world::IObjectTemplate* t) : StubObject(t) {}
    void setIsParachuting(bool) override {}
    bool isNotFireingOrHaveRecoil() override { return true; }
    bool isNotClimbing() override { return true; }
    float getKitSpeedFactor() override { return 1.0f; }
    // The object id of the kit, not its network id; the server has to translate one into the
    // other.
    std::uint32_t getKitId() override { return kitId; }
    void selectBestLoadedWeapon() override {}
    std::uint32_t kitId = 0;
};

// A template of a class under a name; the template manager keeps it.
const mox2::world::IObjectTemplate* keptTemplate(std::uint32_t classId, const std::string& name)
{
    auto* manager = mox2::world::objectTemplateManager;
    // A template outlives the test that made it, so a second request for the name gets the first
    // one back, whatever class id is passed.
    if (const mox2::world::IObjectTemplate* known = manager->getTemplate(name))
        return known;
    auto* made = new playertest::ClassTemplate(classId, name);
    made->release();
    return made;
}

TEST_F(GameServerJoin, PlayerRecordsCarrySkinZeroAndTheNetworkIdOfTheSoldiersKit)
{
    // A kit in the world's grid without collisions, networked as 777.
    const mox2::world::IObjectTemplate* kitTemplate = keptTemplate(qz::CID_KitTemplate, "JoinTestKit");
    mox2::world::Object kit(kitTemplate);
    // The object id differs from the network id 777 given below, so a record carrying the wrong
    // one of the two is noticed.
    kit.m_id = 90001;
    kit.m_flags = 0;
    playertest::FakeNetworkablePart networked;
    networked.m_networkId = 777;
    kit.m_networkable = &networked;
    auto* grid = static_cast<mox2::world::IObjectManagerForImpl*>(
        mox2::world::objectManager->queryInterface(mox2::world::IID_IObjectManagerForImpl));
    ASSERT_NE(grid, nullptr);
    // The kit is on the stack and was not made by the object manager, so it is entered here by
    // hand and taken out again at the end.
    grid->addObjectToGrid(&kit);
    const mox2::world::IObjectTemplate* soldierTemplate =
        keptTemplate(mox2::world::CID_QZSoldierTemplate, "JoinTestSoldier");
    KitSoldier soldier(soldierTemplate);
    soldier.kitId = 90001;
    // A soldier whose kit is gone, and an object that is no soldier.
    KitSoldier unarmed(soldierTemplate);
    // No object has this id, so the search for the kit comes back empty and the record has to say
    // 0.
    unarmed.kitId = 90002;
    // The same C++ class, but with a template of another class id. Its kit id is valid, so a
    // record with kit 0 shows that the template's class decides who counts as a soldier.
    KitSoldier jeep(kitTemplate);
    jeep.kitId = 90001;
    // Each player gets its free camera back as its default vehicle at the end.
    std::vector<std::pair<qz::QZPlayer*, mox2::world::IObject*>> restore;
    // The vehicle the player had is noted before it is replaced, once for every change.
    auto give = [&restore](qz::QZPlayer* player, mox2::world::IObject* vehicle) {
        restore.emplace_back(player, player->getDefaultVehicle());
        player->setDefaultVehicle(vehicle);
    };

    struct Expect {
        const char* what;
        const qz::CreatePlayerEvent& record;
        int playerId;
        bool other;
        int kit;
    };
    auto check = [](const Expect& e) {
        EXPECT_EQ(e.record.m_playerId, e.playerId) << e.what;
        EXPECT_EQ(e.record.m_otherPlayer, e.other) << e.what;
        EXPECT_EQ(e.record.m_skin, 0) << e.what;
        EXPECT_EQ(e.record.m_kitId, e.kit) << e.what;
    };

    // Joins: the player's own client and the clients already in.
    Peer first;
    qz::QZPlayer* alpha = join(1, first, "Alpha");
    ASSERT_NE(alpha, nullptr);
    // A skin and a kit other than zero, to show that the later records of this player still carry
    // skin 0 and the soldier's kit, not these numbers.
    alpha->setSkin(3);
    alpha->setKit(5);
    first.drain(client(1));
    ASSERT_FALSE(first.players.empty());
    check({"join, own record, free camera only", first.players.back(), 1, false, 0});
    give(alpha, &soldier);

    // The database of a newcomer names every player; the newcomer's own
    // record goes to the clients in.
    first.players.clear();
    Peer second;
    qz::QZPlayer* bravo = join(2, second, "Bravo");
    ASSERT_NE(bravo, nullptr);
    second.drain(client(2));
    first.drain(client(1));
    // The newcomer reads the player already in and then itself; only its own record has the
    // other-player mark off.
    ASSERT_EQ(second.players.size(), 2u);
    check({"database, a soldier with a kit", second.players[0], 1, true, 777});
    check({"join, own record", second.players[1], 2, false, 0});
    ASSERT_EQ(first.players.size(), 1u);
    check({"join, to the others", first.players[0], 2, true, 0});

    // A player the server makes is announced to the ready clients.
    first.players.clear();
    const int made = server->createPlayer("Made", 2, 4, nullptr, mox2::Vec3(), false);
    ASSERT_GE(made, 0);
    give(server->getQZPlayerById(made), &jeep);
    first.drain(client(1));
    ASSERT_EQ(first.players.size(), 1u);
    check({"made on the server", first.players[0], made, true, 0});

    // A client whose player record is kept gets it as its own in the
    // database; a team change and a kit gone show in the records.
    qz::QZPlayer* kept = server->createPlayer("Kept", 1, 2, 5, mox2::Vec3(), mox2::Vec3(), false);
    // The player exists before its client connects under the same id 5, so the client sends only
    // the answer to the challenge and no create event.
    ASSERT_NE(kept, nullptr);
    give(kept, &soldier);
    server->setTeam(alpha, 2, true);
    give(alpha, &unarmed);
    Peer third;
    connect(5);
    third.drain(client(5));
    qz::ChallengeResponseEvent response;
    std::strcpy(response.m_response, "player-key.5");
    response.m_checksum1 = qz::GameServer::kContentCheckSum ^ littleEndian(third.challenge);
    transport.push(mox2::io::PROk, 5, third.packet({&response}));
    server->processReceivedPackets();
    third.drain(client(5));
    // The records come in the order the players were made, with the client's own one last.
    ASSERT_EQ(third.players.size(), 4u);
    check({"database after a team change, kit gone", third.players[0], 1, true, 0});
    EXPECT_EQ(third.players[0].m_team, 2);
    check({"database, another", third.players[1], 2, true, 0});
    check({"database, no soldier", third.players[2], made, true, 0});
    check({"reconnect, own record, a soldier with a kit", third.players[3], 5, false, 777});

    // Backwards, because Alpha is in the list twice. Its second entry holds the soldier and its
    // first the free camera, so going backwards ends with the camera.
    for (auto it = restore.rbegin(); it != restore.rend(); ++it)
        it->first->setDefaultVehicle(it->second);
    grid->removeObjectFromGrid(&kit);
    // The networkable was declared after the kit and is destroyed before it, so the kit must not
    // point at it any longer.
    kit.m_networkable = nullptr;
}

// A fire arm made in code: its pool is made on the ready clients, a fire
// message launches a pooled projectile that flies, and the server's
// projectile hit gives the target's armour its damage.
TEST_F(GameServerJoin, AFireArmsShotIsMadeOnTheClientsFliesAndHitsArmour)
{
    ASSERT_NE(mox2::io::networkableInfoManager, nullptr);
    mox2::io::NetworkManager registry;
    mox2::io::NetworkManager* previous = mox2::io::networkManager;
    mox2::io::networkManager = &registry;
    qz::IGame* previousGame = qz::game;
    // The server stands in as the game itself for the weapon and the projectile, which reach it
    // through this global; the old value is put back at the end.
    qz::game = server.get();
    gametest::Materials materials;
    if (!mox2::io::networkableInfoManager->getInfo("FiringShellInfo"))
        mox2::io::networkableInfoManager->createNewInfo("FiringShellInfo");
    auto* templates = mox2::world::objectTemplateManager;
    if (!templates->getTemplate("FiringRifle")) {
        // The shell is made before the rifle, which refers to it by name.
        firingtest::makeShellTemplate("FiringShell", "FiringShellInfo", 3.0f);
        auto* rifle = new mox2::world::FireArmsTemplate();
        rifle->setName("FiringRifle");
        rifle->release();
        rifle->projectileTemplate = "FiringShell";
        rifle->velocity = 100.0f;
        // The speed of whoever carries the weapon is not added, so the shot leaves at exactly the
        // 100 set above.
        rifle->addRootSpeed = false;
        // The template's first object pre-caches it.
        mox2::world::IObject* first = rifle->createObject();
        first->release();
    }

    Peer peer;
    qz::QZPlayer* shooter = join(1, peer, "Shooter");
    ASSERT_NE(shooter, nullptr);
    peer.drain(client(1));
    auto* weapon = static_cast<mox2::world::FireArms*>(templates->getTemplate("FiringRifle")->createObject());
    ASSERT_EQ(weapon->projectilePoolSize(), 16);
    for (mox2::world::IObject* o : weapon->projectilePool())
        EXPECT_NE(o->m_networkable, nullptr);
    // 16 projectiles: in runs of at most 15.
    EXPECT_GE(count(peer.drain(client(1)), qz::GECreateMultipleObjects), 2);

    weapon->setAbsolutePosition(mox2::Vec3(0.0f, 1.0f, 0.0f));
    weapon->handleMessage(static_cast<mox2::world::TemplateMessage>(6), shooter);
    EXPECT_EQ(weapon->getAmmoInActiveMag(), 29);
    // The shot is not a new object: it is the pooled projectile the weapon used last.
    mox2::world::IObject* shot = weapon->projectilePool()[static_cast<std::size_t>(weapon->lastPoolIndex())];
    const firingtest::ShotState state = firingtest::shotState(shot);
    ASSERT_TRUE(state.projectile);
    EXPECT_TRUE(state.active);
    EXPECT_FALSE(state.dead);
    EXPECT_EQ(state.owner, shooter->getId());
    EXPECT_EQ(state.team, shooter->getTeam());
    ASSERT_TRUE(state.moving);
    EXPECT_FLOAT_EQ(state.speedZ, 100.0f);
    const float startZ = shot->getAbsolutePosition().z;
    // The server frame's physics step moves it.
    ASSERT_NE(mox2::world::physicsNodeManager, nullptr);
    // Three ticks of a thirtieth of a second at 100 come to about 10. The check asks for more than
    // 5, so it does not depend on the exact path.
    for (int tick = 0; tick < 3; ++tick)
        mox2::world::physicsNodeManager->update(1.0f / 30.0f, 0, nullptr);
    EXPECT_GT(shot->getAbsolutePosition().z, startZ + 5.0f) << "the projectile flies";

    gametest::Thing target("target");
    target.m_flags |= mox2::world::OF_ROOT;
    gametest::Armor armor(&target);
    target.armor = &armor;
    armor.setMaxHitPoints(100.0f);
    armor.setHitPoints(100.0f);
    const qz::GameStatus status = server->getGameStatus();
    server->setGameStatus(static_cast<qz::GameStatus>(qz::kStatusPlaying));
    // The hit is handed to the server directly, so the target needs no place in the shot's path.
    server->handleCollisionForProjectile(shot, &target, mox2::Vec3(0.0f, 0.0f, -100.0f), mox2::Vec3(0.0f, 0.0f, 1.0f),
                                         mox2::Vec3(0.0f, 0.0f, 0.5f), 8, 3);
    // The damage reached the armour, blamed on the shooter.
    EXPECT_EQ(armor.getLastHitPlayer(), shooter->getId());
    server->setGameStatus(status);

    // The weapon goes first, then the players, while the registry and the game it may reach
    // through the globals are still there.
    weapon->release();
    destroyPlayers();
    registry.clear();
    mox2::io::networkManager = previous;
    qz::game = previousGame;
}

} // namespace
