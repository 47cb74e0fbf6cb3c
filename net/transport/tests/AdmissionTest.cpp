#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "ServerFixture.h"
#include "core/diagnostics/Debug.h"

using namespace transport_test;

namespace {

constexpr int kAccept = 1000;

unsigned fillIds(NetServer& server, FakeSocket& socket, unsigned leave = 0, const std::string& password = "");

TEST_F(ServerTest, PasswordsAreComparedWhole)
{
    start();
    EXPECT_EQ(answer(connectRequest("anything"), client(2)), kAccept) << "no password set";
    ASSERT_TRUE(server->setPassword("secret"));
    const struct {
        const char* text;
        int answer;
    } cases[] = {{"secret!", PRInvalidPassword},
                 {"secre", PRInvalidPassword},
                 {"", PRInvalidPassword},
                 {"Secret", PRInvalidPassword},
                 {"secret", kAccept + 1}};
    unsigned char host = 3;
    for (const auto& c : cases)
        EXPECT_EQ(answer(connectRequest(c.text), client(host++)), c.answer) << c.text;
}

TEST_F(ServerTest, VersionsOtherThanTheServersAreDenied)
{
    start();
    const struct {
        uint32_t protocol, game;
        int answer;
    } cases[] = {{4097, 1210, 23}, {4099, 1210, 24}, {4098, 1209, 23}, {4098, 1211, 24}, {0xFFFFFFFF, 1210, 24}};
    for (const auto& c : cases)
        EXPECT_EQ(answer(connectRequest("", c.protocol, c.game), client(2)), c.answer) << c.protocol << " " << c.game;
    EXPECT_EQ(answer(connectRequest("", 4098, 1210), client(2)), kAccept);
}

TEST_F(ServerTest, ABannedAddressIsDeniedBeforeItsPasswordIsLookedAt)
{
    start();
    ASSERT_TRUE(server->setPassword("secret"));
    ASSERT_TRUE(server->addAddressToBanList("127.0.0.2", "Perm"));
    ASSERT_TRUE(server->addAddressToBanList("127.0.0.3:5000", ""));
    socket->names["banned.example"] = makeAddress(127, 0, 0, 4, 0);
    ASSERT_TRUE(server->addAddressToBanList("banned.example", "300"));
    const int lookups = socket->lookups;
    EXPECT_EQ(answer(connectRequest("secret"), client(2)), 22);
    EXPECT_EQ(answer(connectRequest("wrong"), client(2)), 22);
    EXPECT_EQ(answer(connectRequest("secret"), client(3, 6000)), 22) << "a ban with a port holds for every port";
    EXPECT_EQ(answer(connectRequest("secret"), client(4)), 22) << "a host name resolved when it was added";
    EXPECT_EQ(socket->lookups, lookups) << "no name lookup while a request is handled";
    EXPECT_EQ(answer(connectRequest("secret"), client(5)), kAccept);
    server->removeAddressFromBanList("127.0.0.2");
    EXPECT_GE(answer(connectRequest("secret"), client(2)), kAccept);
}

TEST_F(ServerTest, OnlyReservedPlacesLeftNeedTheReservedPassword)
{
    start(16);
    ASSERT_TRUE(server->setPassword("main"));
    for (unsigned char host = 10; host < 22; ++host)
        ASSERT_GE(join(client(host), "main"), 0);
    ASSERT_TRUE(server->setReservedPassword("vip", 4));
    EXPECT_EQ(answer(connectRequest("main"), client(2)), PRInvalidReservedPassword);
    EXPECT_EQ(server->getFreeReservedPlaces(), 4);
    EXPECT_EQ(answer(connectRequest("vip"), client(3)), kAccept + 12);
    EXPECT_EQ(server->getFreeReservedPlaces(), 3);
    EXPECT_EQ(answer(connectRequest("vip"), client(3)), kAccept + 12) << "asked again: same id, no second place";
    EXPECT_EQ(server->getFreeReservedPlaces(), 3);
    bool holds = false;
    EXPECT_TRUE(server->getHoldsReservedPlace(12, holds));
    EXPECT_TRUE(holds);
    EXPECT_TRUE(server->getHoldsReservedPlace(0, holds));
    EXPECT_FALSE(holds) << "came in before the reserved places";
    EXPECT_FALSE(server->getHoldsReservedPlace(13, holds)) << "no such connection";
    EXPECT_EQ(server->closeConnection(12, PRDisconnect, ""), PROk);
    EXPECT_EQ(server->getFreeReservedPlaces(), 4) << "given back on close";
    EXPECT_FALSE(server->getHoldsReservedPlace(12, holds)) << "closed";
}

TEST_F(ServerTest, AReservedPlaceIsTakenOnlyByAnAcceptedRequest)
{
    start(4);
    ASSERT_TRUE(server->setPassword("main"));
    ASSERT_TRUE(server->setReservedPassword("vip", 2));
    EXPECT_EQ(answer(connectRequest("nothing"), client(4)), PRInvalidMainOrReservedPassword);
    ASSERT_EQ(join(client(2), "main"), 0);
    // Every other id is held by the game's bots.
    for (int id = 1; id < 256; ++id)
        ASSERT_TRUE(server->holdId(id));
    EXPECT_EQ(answer(connectRequest("vip"), client(3)), -2) << "no id left: dropped";
    EXPECT_EQ(server->getFreeReservedPlaces(), 2) << "the dropped request keeps no place";
}

// The reconnect holder passes the passwords as a reserved holder would; it
// takes a kept place at its acknowledgement, and no reserved one (the code
// is shared by all told, who could hold them all by asking again).
TEST_F(ServerTest, AReconnectHolderPassesThePasswordsAndTakesAKeptPlaceAtItsAcknowledgement)
{
    start(8);
    ASSERT_TRUE(server->setPassword("main"));
    ASSERT_TRUE(server->setReservedPassword("vip", 2));
    ASSERT_TRUE(server->setReconnectPassword("4821", 3));
    EXPECT_EQ(answer(connectRequest("", 4098, 1210, "4821"), client(2)), kAccept);
    EXPECT_EQ(server->getFreeReservedPlaces(), 2);
    EXPECT_EQ(server->getReconnectPlaces(), 3) << "nothing taken before the acknowledgement";
    deliver(acceptAck(0), client(2));
    EXPECT_EQ(server->getReconnectPlaces(), 2);
    EXPECT_EQ(server->getFreeReservedPlaces(), 2);
    server->closeConnection(0, PRDisconnect, "");
    EXPECT_EQ(server->getFreeReservedPlaces(), 2);
}

TEST_F(ServerTest, ReconnectTextsUseAPlaceWhenTheyMatch)
{
    const struct {
        const char* password;
        const char* text;
        bool uses;
    } cases[] = {{"4821", "4821", true},  {"4821", "3821", true}, {"4821", "5821", false},
                 {"4821", "4822", false}, {"0123", "9123", true}, {"0123", "1123", false},
                 {"12", "12", true},      {"12", "02", true},     {"12", "123", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " / " + c.text);
        TearDown();
        SetUp();
        start(8);
        ASSERT_TRUE(server->setReconnectPassword(c.password, 2));
        EXPECT_EQ(answer(connectRequest("", 4098, 1210, c.text), client(2)), kAccept);
        deliver(acceptAck(0), client(2));
        EXPECT_EQ(server->getReconnectPlaces(), c.uses ? 1 : 2);
    }
}

TEST_F(ServerTest, ReconnectPlacesAreKeptFromOthersUntilTheWindowCloses)
{
    start(4);
    ASSERT_GE(join(client(10)), 0);
    ASSERT_GE(join(client(11)), 0);
    ASSERT_TRUE(server->setReconnectPassword("4821", 2));
    EXPECT_EQ(answer(connectRequest("", 4098, 1210, "1111"), client(2)), PRServerIsFull)
        << "two places free, both kept for returning clients";
    EXPECT_EQ(answer(connectRequest("", 4098, 1210, "4821"), client(3)), kAccept + 2);
    g_ms += NetServer::kReconnectWindow + 1;
    pass();
    EXPECT_EQ(server->getReconnectPlaces(), 0);
    EXPECT_GE(answer(connectRequest("", 4098, 1210, "1111"), client(2)), kAccept);
}

TEST_F(ServerTest, TheLimitRefusesWithServerFull)
{
    start(2);
    ASSERT_EQ(join(client(10)), 0);
    ASSERT_EQ(join(client(11)), 1);
    EXPECT_EQ(answer(connectRequest(), client(2)), PRServerIsFull);
}

std::vector<std::string> g_warnings;
// A quarter of the places taken by players: the bound of those joining is
// a quarter from then on (three quarters while fewer play).
void playersIn(NetServer& server, FakeSocket& socket, unsigned count);

void keepWarning(vorn::mox2::DebugType, const std::string&, const std::string&, int, const std::string&,
                 const std::string& message, const std::string&)
{
    g_warnings.push_back(message);
}

TEST_F(ServerTest, RepeatedWrongPasswordsLockTheAddressOutAndAreLoggedWithoutTheText)
{
    g_warnings.clear();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &keepWarning);
    start();
    ASSERT_TRUE(server->setPassword("secret"));
    for (unsigned i = 0; i < NetServer::kPasswordFailures; ++i)
        EXPECT_EQ(answer(connectRequest("guess" + std::to_string(i)), client(2, 40000 + i)), PRInvalidPassword);
    EXPECT_EQ(answer(connectRequest("secret"), client(2)), PRInvalidPassword) << "locked out";
    EXPECT_EQ(answer(connectRequest("secret"), client(3)), kAccept) << "other addresses are not";
    g_ms += NetServer::kPasswordLockOut;
    EXPECT_GE(answer(connectRequest("secret"), client(2)), kAccept);
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &vorn::mox2::defaultCallback);
    ASSERT_EQ(g_warnings.size(), 2u) << "the first wrong password and the lock-out, not a line a guess";
    bool named = false;
    for (const std::string& w : g_warnings) {
        EXPECT_EQ(w.find("guess"), std::string::npos) << w;
        named = named || w.find("127.0.0.2:40000") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

// The reasons of the disconnects sent to the address since the last call.
std::vector<int32_t> disconnectsTo(FakeSocket& socket, const ISocket::Address& to)
{
    std::vector<int32_t> reasons;
    for (const auto& sent : socket.sent)
        if (std::equal(sent.to.bytes + 2, sent.to.bytes + 8, to.bytes + 2) &&
            sent.bytes.size() == DisconnectPacket::kSize && packetType(sent.bytes.data()) == PTDisconnect)
            reasons.push_back(static_cast<int32_t>(readU32(sent.bytes.data() + 8)));
    return reasons;
}

// Whether the server holds an open connection of that address and port.
bool isOpen(NetServer& server, const ISocket::Address& peer)
{
    return server.getConnectionIdOf(peer) >= 0;
}

// The ids accepted among the answers sent since the last call, and forgets them all.
std::vector<int> acceptedIds(FakeSocket& socket)
{
    std::vector<int> ids;
    for (const auto& sent : socket.sent)
        if (sent.bytes.size() == ConnectAcceptPacket::kSize && packetType(sent.bytes.data()) == PTConnectAccept)
            ids.push_back(sent.bytes[8]);
    socket.sent.clear();
    return ids;
}

// Takes all free ids but `leave` with waiting connections, each from an
// address of its own (127.0.200.1 on), one a pass; how many.
unsigned fillIds(NetServer& server, FakeSocket& socket, unsigned leave, const std::string& password)
{
    unsigned taken = 0;
    for (unsigned n = 0;
         n < 2 * NetServer::kMaxConnections && server.getNumberOfConnections() + leave < NetServer::kMaxConnections;
         ++n) {
        socket.queue(connectRequest(password), makeAddress(127, 0, static_cast<unsigned char>(200 + n / 250),
                                                           static_cast<unsigned char>(n % 250 + 1), 40000));
        int id = -1;
        server.update(&id);
        ++taken;
    }
    socket.sent.clear();
    return taken;
}

// A client that said goodbye and asks again from the same port (a quick
// rejoin, or a NAT keeping its mapping) is a new client: handed the id the
// game is closing, he would be closed with it.
TEST_F(ServerTest, AClientThatSaidGoodbyeAndAsksAgainFromItsPortIsANewConnection)
{
    start(8);
    const ISocket::Address from = client(20);
    for (const bool gameClosedFirst : {false, true}) {
        SCOPED_TRACE(gameClosedFirst ? "the game closed the old one first" : "asked before the game closed it");
        const int first = join(from);
        ASSERT_GE(first, 0);
        EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{first, PRNewConnection}}));
        deliver(disconnect(static_cast<uint8_t>(first), 99), from);
        if (gameClosedFirst) {
            EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{first, static_cast<PResult>(99)},
                                                                    {first, PRDisconnect}}));
            server->closeConnection(first, PRDisconnect, "");
        }
        const int again = answer(connectRequest(), from);
        ASSERT_GE(again, 1000);
        const int second = again - 1000;
        if (!gameClosedFirst) {
            EXPECT_NE(second, first);
            // As the game does: it closes the one that said goodbye.
            for (const auto& [id, r] : drain()) {
                EXPECT_EQ(id, first);
                if (r == PRDisconnect)
                    server->closeConnection(id, PRDisconnect, "");
            }
        }
        deliver(acceptAck(static_cast<uint8_t>(second)), from);
        // The new one joins and stays; a late goodbye of the old id, when
        // it is another, ends nothing.
        if (second != first)
            deliver(disconnect(static_cast<uint8_t>(first), 99), from);
        EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{second, PRNewConnection}}));
        server->closeConnection(second, PRDisconnect, "");
        pass();
        drain();
    }
}

TEST_F(ServerTest, ClientsBehindOneAddressJoinTogether)
{
    start(32); // eight may be unjoined
    server->setJoinSteps(2);
    // Sixteen clients of one address ask at once and acknowledge at once:
    // waiting takes no join place, and all acknowledge past the bound.
    for (unsigned short port = 1; port <= 16; ++port)
        socket->queue(connectRequest(), client(2, port));
    pass();
    std::vector<int> first = acceptedIds(*socket);
    EXPECT_EQ(first.size(), 16u);
    for (const int id : first)
        socket->queue(acceptAck(static_cast<uint8_t>(id)), client(2, static_cast<unsigned short>(id + 1)));
    pass();
    EXPECT_EQ(server->getWaitingConnections(), 0u);
    EXPECT_EQ(server->getUnjoinedConnections(), 16u);
    EXPECT_EQ(drain().size(), 16u) << "the game hears of each";
    EXPECT_EQ(answer(connectRequest(), client(2, 17)), -2) << "one address holds half the places";
    EXPECT_GE(answer(connectRequest(), client(3)), kAccept) << "others may join beside";
}

TEST_F(ServerTest, ThirtyTwoClientsOfOneAddressJoinAnEmptyServerInTwoRounds)
{
    start(32);
    server->setJoinSteps(2);
    // All ask in one pass and are accepted: waiting holds no place. Half
    // connect at their acknowledgement; those join, and the other half,
    // waiting on, connects whole at the next pass: none is joining then,
    // though half the places hold players.
    for (unsigned short port = 1; port <= 32; ++port)
        socket->queue(connectRequest(), client(2, port));
    pass();
    const std::vector<int> ids = acceptedIds(*socket);
    ASSERT_EQ(ids.size(), 32u);
    for (const int id : ids)
        socket->queue(acceptAck(static_cast<uint8_t>(id)), client(2, static_cast<unsigned short>(id + 1)));
    pass();
    std::vector<bool> joined(256, false);
    for (int round = 0; round < 2; ++round) {
        unsigned connected = 0;
        for (const int id : ids)
            if (server->getConnectionState(id) == ConnectionState::Connected && !joined[static_cast<unsigned>(id)]) {
                ++connected;
                joined[static_cast<unsigned>(id)] = true;
                server->noteJoinStep(id);
                server->noteJoinStep(id);
            }
        EXPECT_EQ(connected, 16u) << "round " << round;
        drain();
        g_ms += 2000;
        pass();
    }
    EXPECT_EQ(server->getUnjoinedConnections(), 0u);
    EXPECT_EQ(server->getNumberOfConnections(), 32u);
}

TEST_F(ServerTest, ABurstOfOneAddressJoinsWhileTheRoundBeforeIsStillJoiningASlowOneInIt)
{
    start(32);
    server->setJoinSteps(2);
    // All 32 ask at once and acknowledge at once; those past the half of
    // one address wait on, and each pass connects what the half lets in.
    for (unsigned short port = 1; port <= 32; ++port)
        socket->queue(connectRequest(), client(2, port));
    pass();
    const std::vector<int> ids = acceptedIds(*socket);
    ASSERT_EQ(ids.size(), 32u);
    for (const int id : ids)
        socket->queue(acceptAck(static_cast<uint8_t>(id)), client(2, static_cast<unsigned short>(id + 1)));
    std::vector<bool> seen(256, false);
    const auto newlyConnected = [&] {
        pass();
        drain();
        std::vector<int> out;
        for (const int id : ids)
            if (server->getConnectionState(id) == ConnectionState::Connected && !seen[static_cast<unsigned>(id)]) {
                seen[static_cast<unsigned>(id)] = true;
                out.push_back(id);
            }
        return out;
    };
    const std::vector<int> first = newlyConnected();
    ASSERT_EQ(first.size(), 16u) << "one address holds half the places";
    // Ten of them join, five are half way, one has not answered its
    // challenge yet at the next pass.
    g_ms += 1000;
    for (unsigned i = 0; i < 15; ++i)
        server->noteJoinStep(first[i]);
    for (unsigned i = 0; i < 10; ++i)
        server->noteJoinStep(first[i]);
    g_ms += 1000;
    const std::vector<int> second = newlyConnected();
    EXPECT_EQ(second.size(), 10u) << "up to half again, though ten play and one lags";
    // The rest of the first and most of the second join.
    g_ms += 1000;
    for (unsigned i = 10; i < 16; ++i) {
        server->noteJoinStep(first[i]);
        server->noteJoinStep(first[i]);
    }
    for (unsigned i = 0; i < second.size(); ++i) {
        server->noteJoinStep(second[i]);
        if (i >= 3)
            server->noteJoinStep(second[i]);
    }
    g_ms += 1000;
    EXPECT_EQ(newlyConnected().size(), 6u) << "every client of the burst is in";
    EXPECT_EQ(server->getNumberOfConnections(), 32u);
}

TEST_F(ServerTest, ConnectionsThatTakeNoJoinStepAreBoundedAndEndAfterAFewSeconds)
{
    start(32); // eight may be unjoined
    playersIn(*server, *socket, 8);
    server->setJoinSteps(2);
    // One address, 40 ports, each acknowledging its accept at once and
    // answering nothing of the game.
    std::vector<int> flood;
    for (unsigned short port = 1; port <= 40; ++port) {
        g_ms += 1;
        const int id = join(client(20, port));
        if (id >= 0)
            flood.push_back(id);
    }
    EXPECT_EQ(flood.size(), 8u);
    EXPECT_EQ(server->getUnjoinedConnections(), 8u);
    EXPECT_EQ(drain().size(), 8u) << "the game hears of each";

    // A player from another address: the flood's oldest gives way, once its
    // client has had time to answer, and the game is told to close it;
    // until then it holds no place.
    EXPECT_EQ(answer(connectRequest(), client(1)), -2) << "within the first moments of each";
    g_ms += NetServer::kFirstStepGrace;
    const int player = join(client(1));
    ASSERT_GE(player, 0);
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{flood[0], PRTimeOut}, {player, PRNewConnection}}));
    server->closeConnection(flood[0], PRTimeOut, ""); // as the game does
    EXPECT_EQ(server->getUnjoinedConnections(), 8u);
    g_ms += 10;
    // A newcomer of the flood's address takes no place of another's: one of
    // its own that stalls gives way to it, leaving its address no debt; to
    // its first ask only a second past that one's grace, to its asking
    // again at once.
    EXPECT_EQ(answer(connectRequest(), client(20, 41)), -2);
    g_ms += 10;
    EXPECT_GE(answer(connectRequest(), client(20, 41)), kAccept);
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{flood[1], PRTimeOut}}));
    server->closeConnection(flood[1], PRTimeOut, "");
    EXPECT_EQ(server->getUnjoinedConnections(), 8u) << "seven of the flood, the player and the new one waiting";

    // Each step has its few seconds, counted from the one before.
    g_ms += NetServer::kJoinStepTimeOut - 30;
    server->noteJoinStep(player); // the challenge answered
    g_ms += 20;
    pass();
    std::vector<std::pair<int, PResult>> ended = drain();
    EXPECT_EQ(ended.size(), 6u) << "the rest of the flood";
    for (const auto& [id, r] : ended) {
        EXPECT_TRUE(id != player && r == PRTimeOut) << id << " " << r;
        server->closeConnection(id, PRTimeOut, "");
    }
    g_ms += NetServer::kJoinStepTimeOut - 30;
    pass();
    EXPECT_TRUE(drain().empty()) << "the player's second step is not late yet";
    server->noteJoinStep(player); // its player made: joined
    EXPECT_EQ(server->getUnjoinedConnections(), 0u);
    g_ms += NetServer::kJoinStepTimeOut + 10; // within the connection time-out
    pass();
    EXPECT_TRUE(drain().empty()) << "a joined connection owes nothing";
    EXPECT_EQ(server->getConnectionState(player), ConnectionState::Connected);
    g_ms += 10;
    EXPECT_GE(answer(connectRequest(), client(20, 41)), kAccept) << "the ended ones hold no place";
}

std::vector<int> answersTo(const FakeSocket& socket, const ISocket::Address& to);

TEST_F(ServerTest, AddressesWhoseClientsNeverJoinTakeNoPlaceOfOthers)
{
    start(16); // four may be unjoined
    playersIn(*server, *socket, 4);
    server->setJoinSteps(2);
    // Four addresses whose clients take no step are ended after their few
    // seconds, and four others take the places.
    for (unsigned char host = 20; host < 24; ++host)
        ASSERT_GE(join(client(host)), 0);
    g_ms += NetServer::kJoinStepTimeOut + 1;
    pass();
    for (const auto& [id, r] : drain())
        server->closeConnection(id, PRTimeOut, ""); // as the game does
    for (unsigned char host = 24; host < 28; ++host)
        ASSERT_GE(join(client(host)), 0);
    g_ms += NetServer::kFirstStepGrace;
    // The first four ask again, all in one pass with a player read after
    // them: they take no place of the others, the player does.
    for (unsigned char host = 20; host < 24; ++host)
        socket->queue(connectRequest(), client(host, 40001));
    socket->queue(connectRequest(), client(1));
    pass();
    for (unsigned char host = 20; host < 24; ++host)
        EXPECT_TRUE(answersTo(*socket, client(host, 40001)).empty()) << int(host);
    const std::vector<int> player = answersTo(*socket, client(1));
    ASSERT_EQ(player.size(), 1u);
    EXPECT_GE(player[0], kAccept);
}

TEST_F(ServerTest, AConnectionThatTookAJoinStepKeepsItsPlaceFromForgedRequests)
{
    start(16); // four may be unjoined
    playersIn(*server, *socket, 4);
    server->setJoinSteps(2);
    const int a = join(client(10));
    const int b = join(client(11));
    server->noteJoinStep(a);
    server->noteJoinStep(b);
    g_ms += 10;
    const int c = join(client(12));
    g_ms += 10;
    ASSERT_EQ(answer(connectRequest(), client(13)), kAccept + 7);
    drain();
    // All four taken, each address holding one: a waiting one gives way
    // first, then one that took no step; one that took a step not while
    // its step is young.
    g_ms += 10;
    deliver(connectRequest(), client(30));
    EXPECT_TRUE(isOpen(*server, client(13))) << "waiting, it holds no join place";
    const std::vector<int> newcomer = answersTo(*socket, client(30));
    ASSERT_EQ(newcomer.size(), 1u);
    ASSERT_GE(newcomer[0], kAccept);
    EXPECT_TRUE(drain().empty());
    deliver(acceptAck(static_cast<uint8_t>(newcomer[0] - kAccept)), client(30));
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{newcomer[0] - kAccept, PRNewConnection}}));
    g_ms += NetServer::kFirstStepGrace;
    deliver(connectRequest(), client(31));
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{c, PRTimeOut}})) << "the older of the two";
    server->closeConnection(c, PRTimeOut, "");
    // Requests never acknowledged, from ever new addresses, as forged ones
    // come: they take each other's places, never a or b's.
    for (unsigned char host = 100; host < 200; ++host) {
        g_ms += 10;
        deliver(connectRequest(), client(host));
    }
    for (const auto& [id, r] : drain())
        EXPECT_TRUE(id != a && id != b) << id << " " << r;
    EXPECT_TRUE(isOpen(*server, client(10)));
    EXPECT_TRUE(isOpen(*server, client(11)));
}

// The connections the game was told had timed out, and those it heard of
// as new; the ended ones are closed, as the game does.
struct Heard {
    std::vector<int> ended;
    std::vector<int> joined;
};

Heard heardAndClosed(NetServer& server, const std::vector<std::pair<int, PResult>>& events)
{
    Heard heard;
    for (const auto& [id, r] : events) {
        if (r == PRTimeOut) {
            heard.ended.push_back(id);
            server.closeConnection(id, PRTimeOut, "");
        } else if (r == PRNewConnection) {
            heard.joined.push_back(id);
        }
    }
    return heard;
}

TEST_F(ServerTest, WaitingThenSteplessThenStalledConnectionsGiveWay)
{
    start(16); // four may be unjoined
    playersIn(*server, *socket, 4);
    server->setJoinSteps(2);
    // Each of an address of its own, the later stages the older: one that
    // took its first step and stalls, one that took none, one waiting for
    // its acknowledgement, and one whose step is young.
    const int stalled = join(client(10));
    server->noteJoinStep(stalled);
    g_ms += NetServer::kLoneStepGrace + 1;
    const int stepless = join(client(11));
    g_ms += NetServer::kMaxFirstStepGrace + 1;
    ASSERT_EQ(answer(connectRequest(), client(12)), kAccept + 6);
    const int young = join(client(13));
    server->noteJoinStep(young);
    drain();
    // Newcomers acknowledge at once, and are within their grace.
    g_ms += 1;
    deliver(connectRequest(), client(20));
    EXPECT_TRUE(isOpen(*server, client(12))) << "the waiting one holds no join place";
    std::vector<int> accepted = answersTo(*socket, client(20));
    ASSERT_EQ(accepted.size(), 1u);
    ASSERT_GE(accepted[0], kAccept);
    deliver(acceptAck(static_cast<uint8_t>(accepted[0] - kAccept)), client(20));
    Heard heard = heardAndClosed(*server, drain());
    EXPECT_TRUE(heard.ended.empty());

    g_ms += 1;
    const int second = join(client(21));
    ASSERT_GE(second, 0);
    heard = heardAndClosed(*server, drain());
    EXPECT_EQ(heard.ended, std::vector<int>{stepless}) << "then the one that took no step";

    g_ms += 1;
    const int third = join(client(22));
    ASSERT_GE(third, 0);
    heard = heardAndClosed(*server, drain());
    EXPECT_EQ(heard.ended, std::vector<int>{stalled}) << "then the stalled one";

    g_ms += 1;
    EXPECT_EQ(answer(connectRequest(), client(23)), -2) << "the rest are within their grace";
    EXPECT_EQ(server->getConnectionState(young), ConnectionState::Connected);
}

TEST_F(ServerTest, ClientsOfOneAddressThatStallAfterAStepGiveWayAfterARoundTripOfTheirOwn)
{
    start(16); // four may be unjoined
    playersIn(*server, *socket, 4);
    server->setJoinSteps(2);
    // Four clients of one address answer the challenge and never ask for
    // a player.
    std::vector<int> stalled;
    for (unsigned short port = 1; port <= 4; ++port) {
        g_ms += 1;
        const int id = join(client(30, port));
        ASSERT_GE(id, 0);
        server->noteJoinStep(id);
        stalled.push_back(id);
    }
    drain();
    g_ms += 1;
    EXPECT_EQ(answer(connectRequest(), client(1)), -2) << "each is left about a round trip to take its next step";
    g_ms += NetServer::kFirstStepGrace;
    const int player = join(client(1));
    ASSERT_GE(player, 0) << "their address holds more than one";
    EXPECT_EQ(heardAndClosed(*server, drain()).ended, std::vector<int>{stalled[0]}) << "the oldest";
    g_ms += 1;
    socket->sent.clear();
    EXPECT_EQ(answer(connectRequest(), client(30, 1)), -2) << "asking again, it takes no place of the player's";
    server->noteJoinStep(player);
    server->noteJoinStep(player);
    EXPECT_EQ(server->getUnjoinedConnections(), 3u);
}

TEST_F(ServerTest, LoneStalledClientsGiveWayAfterHalfTheirStepAndAtOnceOnceTheyOwe)
{
    start(16); // four may be unjoined
    playersIn(*server, *socket, 4);
    server->setJoinSteps(2);
    // One client from each of four addresses answers the challenge and
    // never asks for a player; each asks again at once when closed.
    auto stallFrom = [&](unsigned short port) {
        std::vector<int> ids;
        for (unsigned char host = 40; host < 44; ++host) {
            g_ms += 1;
            const int id = join(client(host, port));
            EXPECT_GE(id, 0) << int(host);
            server->noteJoinStep(id);
            ids.push_back(id);
        }
        drain();
        return ids;
    };
    std::vector<int> stalled = stallFrom(1);
    g_ms += 1;
    EXPECT_EQ(answer(connectRequest(), client(1)), -2) << "a client may take a while to ask for its player";
    g_ms += NetServer::kLoneStepGrace;
    const int first = join(client(1));
    ASSERT_GE(first, 0) << "half the step's time is gone";
    EXPECT_EQ(heardAndClosed(*server, drain()).ended, std::vector<int>{stalled[0]});
    g_ms += 1;
    socket->sent.clear();
    EXPECT_EQ(answer(connectRequest(), client(40, 2)), -2) << "owing one, it takes no place of others";
    server->noteJoinStep(first);
    server->noteJoinStep(first);

    // The rest reach their step's time-out, come back and stall again:
    // owing a debt, they give way once about a round trip of their own is
    // gone, not half a step's time.
    g_ms += NetServer::kJoinStepTimeOut;
    pass();
    EXPECT_EQ(heardAndClosed(*server, drain()).ended.size(), 3u);
    stalled = stallFrom(3);
    g_ms += 1;
    EXPECT_EQ(answer(connectRequest(), client(2)), -2) << "a debt leaves a stepped one its round trip";
    g_ms += NetServer::kFirstStepGrace;
    EXPECT_GE(join(client(2)), 0);
    EXPECT_EQ(heardAndClosed(*server, drain()).ended, std::vector<int>{stalled[0]});
}

TEST_F(ServerTest, ConnectionsFromManyAddressesInTurnThatTakeNoStepLeavePlacesToPlayers)
{
    start(32); // eight may be unjoined
    playersIn(*server, *socket, 8);
    server->setJoinSteps(2);
    // 200 addresses in turn, 20 a second, each acknowledging its accept and
    // taking no step; a player comes in the middle of them.
    int player = -1;
    std::vector<int> ended;
    for (unsigned char host = 20; host < 220; ++host) {
        g_ms += 50;
        EXPECT_GE(join(client(host)), 0) << "the flood's newest take its oldest's places";
        for (const int id : heardAndClosed(*server, drain()).ended)
            ended.push_back(id);
        if (host == 120) {
            player = join(client(1));
            ASSERT_GE(player, 0) << "the player at his first request";
            g_ms += 20;
            server->noteJoinStep(player); // his answer to the challenge
            drain();
        }
    }
    EXPECT_EQ(ended.size(), 200u - 7u) << "all but the newest seven";
    EXPECT_EQ(server->getConnectionState(player), ConnectionState::Connected) << "the player kept his place";
    // They ask again, within a moment: all owe a debt, however many
    // addresses came after them, and take no place of others; the newest
    // seven, which still hold theirs, may only take their own.
    for (unsigned char host = 20; host < 220; ++host) {
        g_ms += 1;
        const int a = answer(connectRequest(), client(host, 40001));
        if (host < 213) {
            EXPECT_EQ(a, -2) << int(host);
        }
        for (const auto& [id, r] : drain())
            if (r == PRTimeOut)
                server->closeConnection(id, PRTimeOut, "");
        EXPECT_LE(server->getUnjoinedConnections() - server->getWaitingConnections(), 8u) << int(host);
    }
    EXPECT_GE(join(client(2)), 0) << "a second player";
}

TEST_F(ServerTest, AFloodOfWaitingConnectionsLeavesTheOtherPlacesToPlayers)
{
    start(16); // four may wait
    ASSERT_EQ(server->getJoinBound(), 4u);
    unsigned char flooder = 100;
    std::vector<ISocket::Address> players;
    for (unsigned char host = 10; host < 22; ++host) {
        // Between two joins, four requests never acknowledged, each from an address of its own.
        for (int i = 0; i < 4; ++i) {
            g_ms += 10;
            EXPECT_GE(answer(connectRequest(), client(flooder++)), kAccept);
        }
        g_ms += 10;
        EXPECT_GE(join(client(host)), 0) << int(host);
        players.push_back(client(host));
    }
    pass();
    EXPECT_GE(answer(connectRequest(), client(flooder++)), kAccept);
    EXPECT_EQ(server->getWaitingConnections(), 49u) << "on ids the places leave free";
    EXPECT_EQ(server->getNumberOfConnections(), 61u) << "twelve players and 49 waiting";
    int joined = 0;
    for (const auto& [id, r] : drain())
        joined += r == PRNewConnection ? 1 : 0;
    EXPECT_EQ(joined, 12);
    for (const auto& player : players)
        EXPECT_TRUE(disconnectsTo(*socket, player).empty()) << "no player was closed";
}

TEST_F(ServerTest, TheOldestWaitingConnectionOfTheAddressHoldingMostGivesWay)
{
    start(8);
    ASSERT_EQ(answer(connectRequest(), client(10)), kAccept);
    g_ms += 100;
    ASSERT_EQ(answer(connectRequest(), client(11, 1)), kAccept + 1);
    g_ms += 100;
    ASSERT_EQ(answer(connectRequest(), client(11, 2)), kAccept + 2);
    g_ms += 100;
    ASSERT_EQ(answer(connectRequest(), client(12)), kAccept + 3);
    g_ms += 100;
    ASSERT_EQ(answer(connectRequest(), client(13)), kAccept + 4);
    ASSERT_EQ(answer(connectRequest(), client(14)), kAccept + 5);
    g_ms += 100;
    fillIds(*server, *socket);

    g_ms += 100;
    deliver(connectRequest(), client(20));
    EXPECT_TRUE(isOpen(*server, client(10))) << "the oldest, but its address holds one";
    EXPECT_FALSE(isOpen(*server, client(11, 1)));
    EXPECT_TRUE(disconnectsTo(*socket, client(11, 1)).empty()) << "closed without a word";
    EXPECT_EQ(takeSent(client(20)).size(), 1u) << "the newcomer is accepted";

    g_ms += 100;
    deliver(connectRequest(), client(21));
    EXPECT_FALSE(isOpen(*server, client(10))) << "every address holds one now: the oldest goes";
    takeSent(client(21));
    g_ms += 100;
    // Its own address's one too: waiting ones hold ids, no places.
    EXPECT_GE(answer(connectRequest(), client(12, 2)), kAccept) << "an address holding one takes the oldest's id";
    EXPECT_FALSE(isOpen(*server, client(11, 2)));
    deliver(acceptAck(3), client(12));
    EXPECT_EQ(server->getConnectionState(3), ConnectionState::Connected) << "one that gave nothing way completes";
    pass();
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{3, PRNewConnection}}))
        << "the game hears nothing of the closed ones";
}

// The answers sent to the address since the last takeSent: accept ids + 1000
// or denial reasons.
std::vector<int> answersTo(const FakeSocket& socket, const ISocket::Address& to)
{
    std::vector<int> answers;
    for (const auto& sent : socket.sent) {
        if (!std::equal(sent.to.bytes + 2, sent.to.bytes + 8, to.bytes + 2))
            continue;
        if (sent.bytes.size() == ConnectAcceptPacket::kSize && packetType(sent.bytes.data()) == PTConnectAccept)
            answers.push_back(1000 + sent.bytes[8]);
        if (sent.bytes.size() == ConnectDeniedPacket::kSize && packetType(sent.bytes.data()) == PTConnectDenied)
            answers.push_back(static_cast<int>(readU32(sent.bytes.data() + 8)));
    }
    return answers;
}

TEST_F(ServerTest, WaitingConnectionsClosedInAPassHoldNoPlaceNorId)
{
    start(16);
    for (unsigned char host = 10; host < 21; ++host)
        ASSERT_GE(join(client(host)), 0);
    for (unsigned char host = 100; host < 104; ++host) {
        g_ms += 10;
        ASSERT_GE(answer(connectRequest(), client(host)), kAccept);
    }
    g_ms += 10;
    const unsigned filled = fillIds(*server, *socket, 1);
    // Eleven play, the rest wait, one id is free. Of three requests read in
    // one pass the second and third each close a waiting one: the closed
    // ones leave only when the pass is over, their ids at once.
    g_ms += 100;
    socket->queue(connectRequest(), client(110));
    socket->queue(connectRequest(), client(111));
    socket->queue(connectRequest(), client(30));
    pass();
    for (unsigned char host = 100; host < 104; ++host)
        EXPECT_EQ(isOpen(*server, client(host)), host >= 102) << int(host);
    const std::vector<int> player = answersTo(*socket, client(30));
    ASSERT_EQ(player.size(), 1u);
    EXPECT_GE(player[0], kAccept) << "not refused as full";
    EXPECT_EQ(answersTo(*socket, client(111)).size(), 1u);
    EXPECT_GE(answersTo(*socket, client(111))[0], kAccept);
    socket->sent.clear();
    deliver(acceptAck(static_cast<uint8_t>(player[0] - kAccept)), client(30));
    EXPECT_EQ(server->getConnectionState(player[0] - kAccept), ConnectionState::Connected);
    EXPECT_EQ(server->getNumberOfConnections(), 16u + filled) << "twelve play, the rest wait";
    for (unsigned char host = 31; host < 35; ++host)
        EXPECT_GE(join(client(host)), 0) << "a waiting one gives way to each";
    EXPECT_EQ(answer(connectRequest(), client(35)), PRServerIsFull) << "sixteen play";
}

TEST_F(ServerTest, AConnectionAcceptedInAPassGivesWayToNoneReadInIt)
{
    start(64);
    playersIn(*server, *socket, 60);
    for (unsigned char host = 100; host < 104; ++host) {
        g_ms += 10;
        ASSERT_GE(answer(connectRequest(), client(host)), kAccept);
    }
    g_ms += 10;
    const unsigned older = 4 + fillIds(*server, *socket);
    ASSERT_EQ(older, 196u);
    // A burst from many addresses with a player first: its client cannot
    // have answered the requests read behind its own.
    g_ms += 100;
    socket->queue(connectRequest(), client(30));
    const auto burst = [](unsigned n) {
        return makeAddress(127, 0, static_cast<unsigned char>(50 + n / 250), static_cast<unsigned char>(n % 250 + 1),
                           40000);
    };
    for (unsigned n = 0; n < 230; ++n)
        socket->queue(connectRequest(), burst(n));
    pass();
    const std::vector<int> player = answersTo(*socket, client(30));
    ASSERT_EQ(player.size(), 1u);
    ASSERT_GE(player[0], kAccept);
    EXPECT_TRUE(disconnectsTo(*socket, client(30)).empty()) << "the player's place is not given away";
    // Waiting ones take no place: the pass takes the ids of all the older
    // ones, the oldest first, and leaves the rest unanswered, to ask again;
    // none accepted in it gives way.
    for (unsigned char host = 100; host < 104; ++host)
        EXPECT_FALSE(isOpen(*server, client(host))) << int(host);
    for (unsigned n = 0; n < 230; ++n)
        EXPECT_EQ(answersTo(*socket, burst(n)).size(), n < 195 ? 1u : 0u) << n;
    socket->sent.clear();
    g_ms += 10;
    deliver(acceptAck(static_cast<uint8_t>(player[0] - kAccept)), client(30));
    EXPECT_EQ(server->getConnectionState(player[0] - kAccept), ConnectionState::Connected);
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{player[0] - kAccept, PRNewConnection}}));
}

TEST_F(ServerTest, AFloodFromOneAddressThatFillsAPassGivesWayToAPlayerReadInIt)
{
    start(16); // four may wait
    // One pass: the flood's address takes every waiting place, then a player
    // asks, then the flood goes on.
    g_ms += 100;
    for (int port = 0; port < 6; ++port)
        socket->queue(connectRequest(), client(100, static_cast<unsigned short>(5000 + port)));
    socket->queue(connectRequest(), client(30));
    for (int port = 6; port < 12; ++port)
        socket->queue(connectRequest(), client(100, static_cast<unsigned short>(5000 + port)));
    pass();
    const std::vector<int> player = answersTo(*socket, client(30));
    ASSERT_EQ(player.size(), 1u);
    EXPECT_GE(player[0], kAccept) << "one of the flood's places gives way";
    EXPECT_TRUE(disconnectsTo(*socket, client(30)).empty()) << "and the player's is never given away";
    socket->sent.clear();
    deliver(acceptAck(static_cast<uint8_t>(player[0] - kAccept)), client(30));
    EXPECT_EQ(server->getConnectionState(player[0] - kAccept), ConnectionState::Connected);
}

TEST_F(ServerTest, AWaitingConnectionEndsAfterAFewSilentSeconds)
{
    start();
    ASSERT_EQ(answer(connectRequest(), client(2)), kAccept);
    ASSERT_EQ(answer(connectRequest(), client(3)), kAccept + 1);
    ASSERT_EQ(join(client(4)), 2);
    // The client at 3 asks again every second, as one whose accepts are lost.
    for (uint32_t waited = 0; waited < 3 * NetServer::kWaitingTimeOut; waited += 1000) {
        g_ms += 1000;
        deliver(connectRequest(), client(3));
    }
    EXPECT_FALSE(isOpen(*server, client(2)));
    EXPECT_TRUE(disconnectsTo(*socket, client(2)).empty()) << "closed without a word: it never acknowledged";
    EXPECT_TRUE(isOpen(*server, client(3))) << "a client that keeps asking keeps waiting";
    EXPECT_EQ(server->getConnectionState(1), ConnectionState::Accepting);
    EXPECT_EQ(server->getConnectionState(2), ConnectionState::Connected)
        << "silent for longer, but a connected one has the connection time-out";
    EXPECT_EQ(server->getNumberOfConnections(), 2u);
    socket->sent.clear();
    server->setConnectionTimeOut(2000);
    g_ms += 2001;
    pass();
    EXPECT_FALSE(isOpen(*server, client(3))) << "a shorter connection time-out holds for both";
}

TEST_F(ServerTest, ADisconnectBeforeTheAcknowledgementFreesThePlace)
{
    start(4); // one may wait
    ASSERT_TRUE(server->setReservedPassword("vip", 2));
    ASSERT_EQ(answer(connectRequest("vip"), client(2)), kAccept);
    EXPECT_EQ(server->getFreeReservedPlaces(), 1);
    Bytes cut = disconnect(0, PRInvalidPassword);
    cut.pop_back();
    deliver(cut, client(2));
    EXPECT_EQ(server->getWaitingConnections(), 1u) << "a short disconnect is no disconnect";
    socket->sent.clear();
    deliver(disconnect(0, PRInvalidPassword), client(3));
    EXPECT_EQ(server->getWaitingConnections(), 1u) << "nor one from another peer";
    deliver(disconnect(0, PRInvalidPassword), client(2));
    EXPECT_TRUE(socket->sent.empty()) << "no accept again, no disconnect back";
    EXPECT_EQ(server->getWaitingConnections(), 0u);
    EXPECT_EQ(server->getFreeReservedPlaces(), 2) << "the reserved place is given back";
    pass();
    EXPECT_EQ(server->getNumberOfConnections(), 0u);
    EXPECT_TRUE(drain().empty()) << "the game never heard of it";
    EXPECT_EQ(answer(connectRequest(), client(3)), kAccept) << "its place and id serve the next";
}

TEST_F(ServerTest, TheBoundsRefusalsAreCountedInOneLineAMinute)
{
    g_warnings.clear();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &keepWarning);
    start();
    playersIn(*server, *socket, 16);
    server->setJoinSteps(1);
    // 200 ports of one address at once, all acknowledging: half the places
    // join, the rest wait on.
    for (unsigned short port = 1; port <= 200; ++port)
        deliver(connectRequest(), client(2, port));
    EXPECT_TRUE(g_warnings.empty()) << "waiting ones hold no place";
    for (const int id : acceptedIds(*socket))
        socket->queue(acceptAck(static_cast<uint8_t>(id)), client(2, static_cast<unsigned short>(id - 15)));
    pass();
    EXPECT_EQ(g_warnings.size(), 1u) << "the first refusal is told at once";
    EXPECT_EQ(server->getUnjoinedConnections() - server->getWaitingConnections(), 32u);
    g_ms += NetServer::kNoteInterval - 1;
    pass();
    EXPECT_EQ(g_warnings.size(), 1u) << "the rest within the minute wait";
    g_ms += 1;
    pass();
    g_ms += 10 * NetServer::kNoteInterval;
    pass();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &vorn::mox2::defaultCallback);
    ASSERT_EQ(g_warnings.size(), 2u);
    EXPECT_EQ(g_warnings[0], "connections that have not finished joining are held to 48 places, 8 s for each join "
                             "step; connect requests left unanswered: 1, connections closed for newer ones: 0, ended "
                             "for a join step not taken in time: 0; the address holding the most of them: "
                             "127.0.0.2 (200); counted again in 60 s");
    EXPECT_NE(g_warnings[1].find("unanswered: 167, connections closed for newer ones: 0, ended for a join step not "
                                 "taken in time: 32;"),
              std::string::npos)
        << g_warnings[1];
}

TEST_F(ServerTest, LinesAPeerCausesOnceAConnectionAreCountedInOneLineAMinute)
{
    g_warnings.clear();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Info, &keepWarning);
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &keepWarning);
    start();
    // Forty addresses each connect, fill their receive queue and leave with
    // a reason the game is not given.
    for (unsigned char host = 20; host < 60; ++host) {
        const int id = join(client(host));
        ASSERT_GE(id, 0);
        for (unsigned sequence = 1; sequence <= SWConnection::kReceiveQueueSize + 2; ++sequence)
            socket->queue(dataPacket(static_cast<uint8_t>(id), sequence, Bytes{1, 2, 3}), client(host));
        pass();
        deliver(disconnect(static_cast<uint8_t>(id), PRDisconnect), client(host));
        drain();
        server->closeConnection(id, PRDisconnect, "");
        g_ms += 100;
    }
    EXPECT_EQ(g_warnings,
              (std::vector<std::string>{"connection 0: receive queue full, data packets are dropped",
                                        "connection 0 disconnected with reason 13, which is not passed on"}));
    g_ms += NetServer::kNoteInterval;
    pass();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Info, &vorn::mox2::defaultCallback);
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &vorn::mox2::defaultCallback);
    ASSERT_EQ(g_warnings.size(), 4u);
    EXPECT_EQ(g_warnings[2],
              "39 connections disconnected with a reason that is not passed on (the last: connection 0, "
              "reason 13); counted again in 60 s");
    EXPECT_EQ(g_warnings[3], "39 connections had their receive queue full and data packets dropped; counted again "
                             "in 60 s");
}

// Returning clients are accepted at once, past the bounds of newcomers;
// until they acknowledge they hold an id and no place, as any waiting one.
TEST_F(ServerTest, ClientsReturningAfterARestartAreAcceptedAtOnceAndWaitAsAnyOther)
{
    start(8);
    int oldest = -1;
    for (unsigned char host = 10; host < 14; ++host) {
        g_ms += 10;
        const int a = answer(connectRequest(), client(host));
        ASSERT_GE(a, kAccept);
        oldest = oldest < 0 ? a - kAccept : oldest;
    }
    ASSERT_TRUE(server->setReconnectPassword("4821", 4));
    for (unsigned char host = 20; host < 24; ++host)
        EXPECT_GE(answer(connectRequest("", 4098, 1210, "4821"), client(host)), kAccept) << "all at once";
    EXPECT_EQ(server->getWaitingConnections(), 8u);
    EXPECT_EQ(server->getReconnectPlaces(), 4) << "taken at the acknowledgement";
    g_ms += 10;
    fillIds(*server, *socket);
    EXPECT_EQ(answer(connectRequest(), client(30)), kAccept + oldest) << "a newcomer takes the oldest one's id";
    for (unsigned char host = 20; host < 24; ++host)
        socket->queue(acceptAck(static_cast<uint8_t>(4 + host - 20)), client(host));
    pass();
    EXPECT_EQ(server->getReconnectPlaces(), 0) << "each returning one took its place";
}

TEST_F(ServerTest, AWrongReconnectPasswordLocksNoAddressOut)
{
    // Four of eight places taken, four kept for returning clients: a
    // request without a right reconnect password is refused "server full".
    start(8);
    for (unsigned char host = 10; host < 14; ++host)
        ASSERT_GE(join(client(host)), 0);
    ASSERT_TRUE(server->setReconnectPassword("4821", 4));
    auto asking = [&](const char* text, unsigned char host, unsigned short port = 40000) {
        return answer(connectRequest("", 4098, 1210, text), client(host, port));
    };
    EXPECT_EQ(asking("", 2), PRServerIsFull) << "none given: not counted";
    EXPECT_EQ(asking("4821", 2, 40001), kAccept + 4);
    EXPECT_EQ(asking("1111", 3), PRServerIsFull);
    EXPECT_EQ(asking("4821", 3, 40001), kAccept + 5) << "its right one is taken after a wrong one";
    EXPECT_EQ(asking("3821", 5), kAccept + 6) << "and the one whose first digit is one lower";
    deliver(acceptAck(4), client(2, 40001));
    deliver(acceptAck(5), client(3, 40001));
    deliver(acceptAck(6), client(5));
    EXPECT_EQ(server->getReconnectPlaces(), 1);
    g_ms += NetServer::kReconnectWindow + 1;
    pass();
    EXPECT_EQ(server->getReconnectPlaces(), 0);
    EXPECT_GE(asking("9999", 6), kAccept) << "no places kept: nothing to count";
}

// The process before: its joined clients of the given hosts are told the
// reconnect password as its admission closes, and the lock-outs are saved.
std::vector<uint8_t> savedAfterTelling(NetServer& before, std::initializer_list<unsigned char> hosts,
                                       const std::function<int(const ISocket::Address&)>& join)
{
    for (const unsigned char host : hosts)
        EXPECT_GE(join(makeAddress(127, 0, 0, host, 40000)), 0);
    before.closeAdmission();
    std::vector<uint8_t> saved;
    before.saveLockouts(saved);
    return saved;
}

TEST_F(ServerTest, ASweepFromAddressesNotToldTheCodeFindsNoneWhileTheToldComeBackAtOnce)
{
    start(8);
    const std::vector<uint8_t> saved =
        savedAfterTelling(*server, {30, 31, 32, 33}, [&](const ISocket::Address& a) { return join(a); });
    TearDown();
    SetUp();
    g_warnings.clear();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &keepWarning);
    start(8);
    for (unsigned char host = 10; host < 14; ++host)
        ASSERT_GE(join(client(host)), 0);
    // 7351 and 6351 open a place. The sweep runs over every code from 7331
    // on, each of its 40 addresses in turn: the one lock per address alone
    // would let the 21st address's first code in.
    ASSERT_TRUE(server->setReconnectPassword("7351", 4));
    ASSERT_TRUE(server->loadLockouts(saved.data(), saved.size(), 5000));
    int found = 0;
    for (unsigned at = 0; at < 10000; ++at) {
        char text[5];
        std::snprintf(text, sizeof text, "%04u", (7331 + at) % 10000);
        g_ms += 1;
        const int a = answer(connectRequest("", 4098, 1210, text),
                             makeAddress(10, 9, 0, static_cast<unsigned char>(at % 40), 40000 + at / 40));
        found += a >= kAccept ? 1 : 0;
        EXPECT_TRUE(a == PRServerIsFull || a >= kAccept) << a;
    }
    EXPECT_EQ(found, 0);
    EXPECT_EQ(server->getReconnectPlaces(), 4);
    for (unsigned char host = 30; host < 34; ++host)
        EXPECT_GE(answer(connectRequest("", 4098, 1210, host % 2 ? "7351" : "6351"), client(host, 41000)), kAccept)
            << "the returning clients come back at once, from other ports";
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &vorn::mox2::defaultCallback);
    std::vector<std::string> spent;
    for (const std::string& line : g_warnings)
        if (line.find("reconnect passwords are not taken while") != std::string::npos)
            spent.push_back(line);
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_NE(spent[0].find("from 10.9.0.3:"), std::string::npos) << spent[0];
}

// Connects with the reconnect password and acknowledges; the id, or -1.
class ReturningTest : public ServerTest {
protected:
    int rejoin(const char* code, const ISocket::Address& from)
    {
        const int a = answer(connectRequest("", 4098, 1210, code), from);
        if (a < kAccept)
            return -1;
        deliver(acceptAck(static_cast<uint8_t>(a - kAccept)), from);
        return a - kAccept;
    }
};

TEST_F(ReturningTest, AWrongCodeForgedFromEachReturningPlayersAddressKeepsNoneOut)
{
    start(8);
    const std::vector<uint8_t> saved =
        savedAfterTelling(*server, {30, 31, 32, 33}, [&](const ISocket::Address& a) { return join(a); });
    ASSERT_NO_FATAL_FAILURE(restartWithReconnectPlaces());
    ASSERT_TRUE(server->loadLockouts(saved.data(), saved.size(), 5000));
    for (unsigned char host = 30; host < 34; ++host)
        EXPECT_EQ(answer(connectRequest("", 4098, 1210, "0000"), client(host, 40001)), PRServerIsFull);
    for (unsigned char host = 30; host < 34; ++host)
        EXPECT_GE(rejoin(host == 31 ? "3821" : "4821", client(host, 41000)), 0) << "all back at once";
    EXPECT_EQ(server->getReconnectPlaces(), 0);
}

TEST_F(ReturningTest, ADeviceBehindAToldAddressSpendsItsWrongOnesAndKeepsItsPlayersIn)
{
    start(8);
    for (const auto& a : {client(30, 40000), client(30, 40001)})
        ASSERT_GE(join(a), 0);
    server->closeAdmission();
    std::vector<uint8_t> saved;
    server->saveLockouts(saved);
    ASSERT_NO_FATAL_FAILURE(restartWithReconnectPlaces());
    ASSERT_TRUE(server->loadLockouts(saved.data(), saved.size(), 5000));
    g_warnings.clear();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &keepWarning);
    // The device beside the two players tries every code but the password
    // itself, never acknowledging: the one whose first digit is one lower
    // (what a reserved holder is told) stays right after its wrong ones,
    // and takes no kept place.
    int found = 0;
    for (unsigned code = 0; code < 10000; ++code) {
        char text[5];
        std::snprintf(text, sizeof text, "%04u", code);
        if (std::string(text) == "4821")
            continue;
        g_ms += 1;
        const int a = answer(connectRequest("", 4098, 1210, text), client(30, static_cast<unsigned short>(20000 + code)));
        found += a >= kAccept ? 1 : 0;
        EXPECT_TRUE(a == PRServerIsFull || a >= kAccept) << a;
        if (code == NetServer::kToldReconnectGuesses + 1) {
            EXPECT_GE(answer(connectRequest("", 4098, 1210, "3821"), client(30, 40100)), kAccept);
        }
    }
    EXPECT_EQ(found, 1) << "3821";
    EXPECT_EQ(server->getReconnectPlaces(), 4);
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &vorn::mox2::defaultCallback);
    EXPECT_EQ(g_warnings, std::vector<std::string>{"the address 127.0.0.30 gave 4 wrong reconnect passwords; the "
                                                   "right ones still take the places kept for the players told "
                                                   "there, one each, at their acknowledgement"});
    EXPECT_GE(rejoin("3821", client(30, 41000)), 0);
    EXPECT_GE(rejoin("4821", client(30, 41001)), 0) << "both players behind it";
    EXPECT_EQ(server->getReconnectPlaces(), 2);
    // The next window gives its wrong ones back.
    ASSERT_TRUE(server->setReconnectPassword("4821", 2));
    EXPECT_GE(answer(connectRequest("", 4098, 1210, "3821"), client(30, 41002)), kAccept);
}

TEST_F(ReturningTest, AStaleCodeAfterTwoQuickMapChangesKeepsNoOneOutThenOrAtTheNext)
{
    // The first change tells 10-13, 30 and 31 its code. 10-13 come back at
    // once, and are told the next code by a change 25 s later; 30 and 31
    // reach the third program 40 s after the first with the first code.
    start(8);
    std::vector<uint8_t> saved = savedAfterTelling(*server, {10, 11, 12, 13, 30, 31},
                                                   [&](const ISocket::Address& a) { return join(a); });
    const auto next = [&](const char* code, int places, uint32_t elapsed) {
        TearDown();
        SetUp();
        start(8);
        ASSERT_TRUE(server->setReconnectPassword(code, places));
        ASSERT_TRUE(server->loadLockouts(saved.data(), saved.size(), elapsed));
    };
    ASSERT_NO_FATAL_FAILURE(next("1111", 6, 2000));
    for (unsigned char host = 10; host < 14; ++host)
        ASSERT_GE(rejoin("1111", client(host, 41000)), 0);
    server->closeAdmission();
    saved.clear();
    server->saveLockouts(saved);

    ASSERT_NO_FATAL_FAILURE(next("2222", 4, 2000));
    g_ms += 15000;
    for (unsigned char host = 30; host < 32; ++host) {
        int id = -1;
        for (int again = 0; again < 3; ++again) {
            const int a = answer(connectRequest("", 4098, 1210, "1111"), client(host, 41000));
            EXPECT_TRUE(a >= kAccept && (id < 0 || a == id)) << "the stale code takes a free place as none would";
            id = a;
        }
        ASSERT_GE(id, kAccept);
        deliver(acceptAck(static_cast<uint8_t>(id - kAccept)), client(host, 41000));
    }
    for (unsigned char host = 10; host < 14; ++host)
        EXPECT_GE(rejoin("2222", client(host, 42000)), 0) << "the places kept for them are theirs";
    server->closeAdmission();
    saved.clear();
    server->saveLockouts(saved);

    ASSERT_NO_FATAL_FAILURE(next("3333", 6, 2000));
    for (unsigned char host : {30, 31, 10, 11, 12, 13})
        EXPECT_GE(rejoin("3333", client(host, 43000)), 0) << "all back at once at the next change";
    EXPECT_EQ(server->getReconnectPlaces(), 0);
}

TEST_F(ServerTest, AReturningClientFromANewAddressComesBackWhileTheStrangeGuessesLast)
{
    start(8);
    const std::vector<uint8_t> saved =
        savedAfterTelling(*server, {40}, [&](const ISocket::Address& a) { return join(a); });
    ASSERT_NO_FATAL_FAILURE(restartWithReconnectPlaces());
    ASSERT_TRUE(server->loadLockouts(saved.data(), saved.size(), 5000));
    auto asking = [&](const char* text, unsigned char host) {
        return answer(connectRequest("", 4098, 1210, text), client(host, 41000));
    };
    EXPECT_EQ(asking("1111", 40), PRServerIsFull) << "a told address locks only itself";
    for (unsigned char host = 60; host < 60 + NetServer::kStrangeReconnectGuesses - 1; ++host)
        EXPECT_EQ(asking("2222", host), PRServerIsFull);
    const int moved = asking("4821", 50);
    ASSERT_GE(moved, kAccept) << "moved to a new address, with one guess left";
    deliver(acceptAck(static_cast<uint8_t>(moved - kAccept)), client(50, 41000));
    EXPECT_EQ(asking("2222", 70), PRServerIsFull);
    EXPECT_EQ(asking("4821", 51), PRServerIsFull) << "spent: taken as none";
    EXPECT_EQ(asking("", 52), PRServerIsFull) << "what a request without one gets";
    EXPECT_EQ(server->getReconnectPlaces(), 3);
    g_warnings.clear();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &keepWarning);
    EXPECT_EQ(asking("3333", 54), PRServerIsFull);
    g_ms += PasswordLockout::kLineInterval;
    asking("3333", 55); // the silent players have timed out by now: a newcomer's place
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &vorn::mox2::defaultCallback);
    EXPECT_EQ(g_warnings, std::vector<std::string>{"3 reconnect passwords from addresses that were not told one were "
                                                   "not taken since the last such line, the last from 127.0.0.55; "
                                                   "counted again in 60 s"})
        << "the spent line went out a minute before, then the sum";
    // The next window gives the strange addresses their guesses again.
    ASSERT_TRUE(server->setReconnectPassword("4821", 3));
    EXPECT_GE(asking("4821", 53), kAccept);
}

TEST_F(ReturningTest, JunkCodesSpendNoWrongOnesAndLeaveTheReturningTheirDigits)
{
    // Background junk, as random connect requests bring it, from strange
    // addresses and from a told one: none of it is a code, so none of it
    // spends a wrong one or writes a line.
    EXPECT_FALSE(NetServer::isReconnectCodeForm("48210")) << "five digits";
    EXPECT_FALSE(NetServer::isReconnectCodeForm(std::string("48\0" "1", 4)));
    EXPECT_TRUE(NetServer::isReconnectCodeForm("0000"));
    start(8);
    const std::vector<uint8_t> saved =
        savedAfterTelling(*server, {30}, [&](const ISocket::Address& a) { return join(a); });
    ASSERT_NO_FATAL_FAILURE(restartWithReconnectPlaces());
    ASSERT_TRUE(server->loadLockouts(saved.data(), saved.size(), 5000));
    g_warnings.clear();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &keepWarning);
    const std::string texts[] = {"    ", " ", "482", "48a1", "ABCD", "48 1", " 482", std::string("48\0" "1", 4),
                                 "\x01\x02\x03\x04"};
    unsigned sent = 0;
    const auto send = [&](const Bytes& request, const ISocket::Address& from) {
        g_ms += 1;
        ++sent;
        EXPECT_EQ(answer(request, from), PRServerIsFull) << "as a request without a code";
    };
    for (unsigned round = 0; round < 3; ++round)
        for (const std::string& text : texts) {
            const unsigned n = sent;
            send(connectRequest("", 4098, 1210, text), makeAddress(10, 9, static_cast<unsigned char>(n / 200),
                                                                     static_cast<unsigned char>(n % 200), 40000));
            send(connectRequest("", 4098, 1210, text), client(30, static_cast<unsigned short>(40001 + n)));
        }
    unsigned seed = 12345;
    for (unsigned i = 0; i < 400; ++i) {
        Bytes request = connectRequest();
        bool digits = true;
        for (unsigned at = 80; at < 84; ++at) {
            seed = seed * 1103515245u + 12345u;
            request[at] = static_cast<unsigned char>(seed >> 16);
            digits = digits && request[at] >= '0' && request[at] <= '9';
        }
        if (!digits)
            send(request, makeAddress(10, 8, static_cast<unsigned char>(i / 200), static_cast<unsigned char>(i % 200),
                                      static_cast<unsigned short>(40000 + i)));
    }
    EXPECT_TRUE(g_warnings.empty()) << g_warnings.front();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &vorn::mox2::defaultCallback);
    EXPECT_EQ(server->getReconnectPlaces(), 4);
    EXPECT_GE(rejoin("3821", client(30, 41000)), 0) << "the told address kept its wrong ones";
    for (unsigned char host = 60; host < 60 + NetServer::kStrangeReconnectGuesses - 1; ++host)
        EXPECT_EQ(answer(connectRequest("", 4098, 1210, "2222"), client(host, 41000)), PRServerIsFull);
    EXPECT_GE(rejoin("4821", client(50, 41000)), 0) << "moved to a new address: the strangers' last guess was left";
    EXPECT_EQ(server->getReconnectPlaces(), 2);
}

TEST_F(ServerTest, TheToldAddressesCarryOverAndABadFileIsRefusedWhole)
{
    start(8);
    const std::vector<uint8_t> saved =
        savedAfterTelling(*server, {40, 41}, [&](const ISocket::Address& a) { return join(a); });
    ASSERT_GE(saved.size(), 12u);
    auto u32 = [](uint32_t v) {
        return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    };
    auto with = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The tables alone: what a server before the addresses wrote.
    const std::vector<uint8_t> tables(saved.begin(), saved.end() - 12);
    std::vector<uint8_t> tooMany = tables;
    tooMany = with(tooMany, u32(NetServer::kMaxConnections + 1));
    for (unsigned i = 0; i <= NetServer::kMaxConnections; ++i)
        tooMany = with(tooMany, u32(0x0100007F + i));
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool taken;
        bool told; // 127.0.0.41 comes back once the strange guesses are spent
    } cases[] = {
        {"as saved", saved, true, true},
        {"without the addresses", tables, true, false},
        {"a duplicate", with(with(with(tables, u32(2)), u32(0x2900007F)), u32(0x2900007F)), true, true},
        {"a count and fewer addresses", with(with(tables, u32(3)), u32(0x2900007F)), false, false},
        {"part of a count", with(tables, {1, 0}), false, false},
        {"a byte past the end", with(saved, {0}), false, false},
        {"more than the server holds", tooMany, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetServer::validLockouts(c.bytes.data(), c.bytes.size()), c.taken);
        ASSERT_NO_FATAL_FAILURE(restartWithReconnectPlaces());
        EXPECT_EQ(server->loadLockouts(c.bytes.data(), c.bytes.size(), 5000), c.taken);
        for (unsigned char host = 60; host < 60 + NetServer::kStrangeReconnectGuesses; ++host)
            answer(connectRequest("", 4098, 1210, "2222"), client(host));
        const int back = answer(connectRequest("", 4098, 1210, "4821"), client(41, 41000));
        EXPECT_EQ(back >= kAccept, c.told) << back;
    }
}

TEST_F(ServerTest, ThePasswordLockOutCarriesOverAndAnOlderFilesReconnectLockIsHeldAgainstNoOne)
{
    start(8);
    ASSERT_TRUE(server->setPassword("secret"));
    ASSERT_TRUE(server->setReconnectPassword("4821", 2));
    for (unsigned i = 0; i < NetServer::kPasswordFailures; ++i)
        answer(connectRequest("guess"), client(2, 40000 + i));
    answer(connectRequest("secret", 4098, 1210, "1111"), client(3));
    std::vector<uint8_t> saved;
    server->saveLockouts(saved);
    // What a server that locked an address's reconnect passwords out after
    // a wrong one wrote: its own section, the address 127.0.0.3 locked.
    ASSERT_GE(saved.size(), 4u);
    const uint32_t passwordSize = readU32(saved.data());
    std::vector<uint8_t> older(saved.begin(), saved.begin() + 4 + passwordSize);
    PasswordLockout locked{NetServer::kReconnectFailures, NetServer::kReconnectLockOut, NetServer::kReconnectLockOut};
    locked.recordFailure(ipv4Key(client(3)), g_ms);
    std::vector<uint8_t> section;
    locked.save(section, g_ms);
    const uint32_t size = static_cast<uint32_t>(section.size());
    for (int shift = 0; shift < 32; shift += 8)
        older.push_back(static_cast<uint8_t>(size >> shift));
    older.insert(older.end(), section.begin(), section.end());

    for (const std::vector<uint8_t>* file : {&saved, &older}) {
        SCOPED_TRACE(file == &saved ? "as saved" : "an older file");
        // The next process, 10 s later on another clock.
        TearDown();
        SetUp();
        g_ms = 5;
        start(8);
        ASSERT_TRUE(server->setPassword("secret"));
        ASSERT_TRUE(server->setReconnectPassword("4821", 2));
        std::vector<uint8_t> bad = *file;
        bad.pop_back();
        EXPECT_FALSE(server->loadLockouts(bad.data(), bad.size(), 10000));
        EXPECT_TRUE(server->loadLockouts(file->data(), file->size(), 10000));
        EXPECT_EQ(answer(connectRequest("secret"), client(2)), PRInvalidPassword);
        EXPECT_EQ(answer(connectRequest("secret", 4098, 1210, "4821"), client(3, 40001)), kAccept);
        deliver(acceptAck(0), client(3, 40001));
        EXPECT_EQ(server->getReconnectPlaces(), 1) << "its reconnect password is taken";
        g_ms += NetServer::kPasswordLockOut - 10000;
        EXPECT_GE(answer(connectRequest("secret"), client(2, 40001)), kAccept);
    }
}

// A lock-out file with the given sketch in the password table (no entries)
// and an empty reconnect table.
std::vector<uint8_t> fileWithSketch(const std::vector<uint8_t>& sketch)
{
    std::vector<uint8_t> file;
    vorn::mox2::ByteWriter w(file);
    w.u32(static_cast<uint32_t>(4 + sketch.size()));
    w.u32(0);
    w.bytes(sketch.data(), sketch.size());
    std::vector<uint8_t> reconnects;
    PasswordLockout(NetServer::kReconnectFailures, NetServer::kReconnectLockOut, NetServer::kReconnectLockOut)
        .save(reconnects, 0);
    w.u32(static_cast<uint32_t>(reconnects.size()));
    w.bytes(reconnects.data(), reconnects.size());
    return file;
}

// A sketch as the file holds it: its key, a generation just begun, and
// every cell of both generations whose column is below `columns` at 255.
std::vector<uint8_t> craftedSketch(unsigned columns)
{
    constexpr unsigned kRows = 4, kWidth = 65536;
    std::vector<uint8_t> sketch;
    vorn::mox2::ByteWriter w(sketch);
    w.u64(0x1234);
    w.u32(0);
    w.u8(0);
    w.u32(2 * kRows * columns);
    for (unsigned at = 0; at < 2 * kRows * kWidth; ++at)
        if (at % kWidth < columns) {
            w.u32(at);
            w.u8(255);
        }
    return sketch;
}

// A sketch carried in the file holds nothing past its table's span, and
// one that would hold most addresses out is not taken: joins with the
// right password are not refused as wrong ones.
TEST_F(ServerTest, ACarriedSketchLocksNoLongerThanItsTableAndNeverEveryone)
{
    // A real sketch: 127.0.0.9 failed five times just as it was saved, at
    // the start of a generation, which a table would count for two spans.
    const uint32_t nine = ipv4Key(client(9));
    FailureSketch real(1, NetServer::kPasswordWindow);
    for (unsigned i = 0; i < NetServer::kPasswordFailures; ++i)
        real.add(nine, 0);
    std::vector<uint8_t> sketch;
    real.save(sketch, 0);
    const std::vector<uint8_t> file = fileWithSketch(sketch);
    start(8);
    ASSERT_TRUE(server->setPassword("secret"));
    ASSERT_TRUE(server->loadLockouts(file.data(), file.size(), 0));
    const uint32_t loaded = g_ms;
    g_ms = loaded + NetServer::kPasswordLockOut - 1;
    EXPECT_EQ(answer(connectRequest("secret"), client(9)), PRInvalidPassword);
    g_ms = loaded + NetServer::kPasswordLockOut;
    EXPECT_GE(answer(connectRequest("secret"), client(9, 40001)), kAccept) << "one span after the load";

    // Crafted: a quarter of each row's cells reach the limit (an address
    // whose four cells all do so is held out, one in 256), then one more
    // column (the sketch is dropped), then every cell.
    const struct {
        unsigned columns;
        bool taken;
    } cases[] = {{16384, true}, {16385, false}, {65536, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        const std::vector<uint8_t> crafted = fileWithSketch(craftedSketch(c.columns));
        TearDown();
        SetUp();
        start(8);
        ASSERT_TRUE(server->setPassword("secret"));
        ASSERT_TRUE(NetServer::validLockouts(crafted.data(), crafted.size()));
        ASSERT_TRUE(server->loadLockouts(crafted.data(), crafted.size(), 0));
        unsigned refused = 0;
        for (unsigned host = 0; host < 4096; ++host)
            refused += answer(connectRequest("secret"),
                              makeAddress(10, 1, static_cast<unsigned char>(host >> 8),
                                          static_cast<unsigned char>(host), 40000)) == PRInvalidPassword;
        if (c.taken) {
            EXPECT_GT(refused, 0u);
            EXPECT_LT(refused, 64u);
        } else {
            EXPECT_EQ(refused, 0u);
        }
    }
}

TEST_F(ServerTest, ReturningClientsOweNoJoinStep)
{
    start(16);
    server->setJoinSteps(2);
    ASSERT_TRUE(server->setReconnectPassword("4821", 2));
    const int back = answer(connectRequest("", 4098, 1210, "4821"), client(20)) - kAccept;
    ASSERT_GE(back, 0);
    deliver(acceptAck(static_cast<uint8_t>(back)), client(20));
    EXPECT_EQ(server->getUnjoinedConnections(), 0u);
    drain();
    g_ms += NetServer::kJoinStepTimeOut + 1;
    pass();
    EXPECT_TRUE(drain().empty()) << "no join step is owed, none ends it";
    EXPECT_EQ(server->getConnectionState(back), ConnectionState::Connected);
}

TEST_F(ServerTest, TheJoinDebtsOfEachServerFollowAKeyOfItsOwn)
{
    NetServer* other = new NetServer();
    const FailureSketch known(0, NetServer::kJoinDebtTime);
    EXPECT_NE(server->getJoinDebtSeed(), other->getJoinDebtSeed());
    EXPECT_NE(server->getJoinDebtSeed(), known.seed()) << "a key anyone can compute";
    other->release();
}

TEST_F(ServerTest, TheBoundsLineNamesTheAddressHoldingTheMost)
{
    g_warnings.clear();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &keepWarning);
    start(32); // eight may be unjoined
    playersIn(*server, *socket, 8);
    server->setJoinSteps(2);
    for (unsigned short port = 1; port <= 3; ++port)
        ASSERT_GE(join(client(21, port)), 0);
    for (unsigned short port = 1; port <= 5; ++port)
        ASSERT_GE(join(client(20, port)), 0);
    EXPECT_EQ(answer(connectRequest(), client(22)), -2) << "all within their grace";
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &vorn::mox2::defaultCallback);
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_NE(g_warnings[0].find("the address holding the most of them: 127.0.0.20 (5)"), std::string::npos)
        << g_warnings[0];
}

// Four that took their first step, two of them behind 127.0.0.30, beside
// four players on 16 places: four may be unjoined.
class FourSteppedTest : public ServerTest {
protected:
    const ISocket::Address stallers[4] = {client(30, 1), client(30, 2), client(31), client(32)};
    std::vector<int> ids;
    void stepAll()
    {
        start(16);
        playersIn(*server, *socket, 4);
        server->setJoinSteps(2);
        for (const auto& from : stallers) {
            g_ms += 1;
            const int id = join(from);
            ASSERT_GE(id, 0);
            server->noteJoinStep(id);
            ids.push_back(id);
        }
    }
};

TEST_F(FourSteppedTest, AnAddressHoldingTwoStalledConnectionsGivesWayAfterARoundTrip)
{
    ASSERT_NO_FATAL_FAILURE(stepAll());
    drain();
    g_ms += 1;
    EXPECT_EQ(answer(connectRequest(), client(1)), -2) << "within a round trip of its own";
    g_ms += NetServer::kFirstStepGrace;
    ASSERT_GE(join(client(1)), 0) << "long before half a step's time";
    EXPECT_EQ(heardAndClosed(*server, drain()).ended, std::vector<int>{ids[0]}) << "the older of the two";
    g_ms += 1;
    ASSERT_GE(join(client(2)), 0);
    EXPECT_EQ(heardAndClosed(*server, drain()).ended, std::vector<int>{ids[1]}) << "its address owes one now";
    g_ms += 1;
    EXPECT_EQ(answer(connectRequest(), client(3)), -2) << "the lone ones keep their places";
}

TEST_F(FourSteppedTest, AStepTakingInWhatItBroughtStallsOnceItStopsOrAtTheLongestFirstStepGrace)
{
    ASSERT_NO_FATAL_FAILURE(stepAll());
    const uint32_t stepped = g_ms - 3; // the first one's step
    std::vector<std::pair<int, PResult>> events = drain();
    // The game sends the two of 127.0.0.30 what their steps brought, a
    // packet each 10 ms: the older takes each in two packets behind, the
    // younger takes nothing in.
    unsigned sent = 0;
    unsigned sequence = 0;
    const auto feed = [&](uint32_t until) {
        while (timeIsBefore(g_ms, until)) {
            g_ms += 10;
            for (const int id : {ids[0], ids[1]}) {
                unsigned char byte = 7;
                server->bufferPacket(id, &byte, 1, 0);
            }
            server->send();
            if (++sent > 2) {
                Bytes d = dataPacket(static_cast<uint8_t>(ids[0]), ++sequence & kSequenceMask, Bytes{1});
                stampAcknowledgement(d.data(), (sent - 2) & kSequenceMask, 0xFFFFFFFFu);
                deliver(d, stallers[0]);
            }
            for (const auto& e : drain())
                if (e.second != PROk)
                    events.push_back(e);
            socket->sent.clear();
        }
    };
    feed(stepped + NetServer::kFirstStepGrace + 50);
    EXPECT_TRUE(heardAndClosed(*server, events).ended.empty());
    const int first = join(client(1));
    ASSERT_GE(first, 0) << "one of an address holding two stalls";
    server->noteJoinStep(first);
    EXPECT_EQ(heardAndClosed(*server, drain()).ended, std::vector<int>{ids[1]})
        << "the one that takes nothing in, though the younger";
    events.clear();
    feed(stepped + NetServer::kMaxFirstStepGrace + NetServer::kFirstStepGrace - 50);
    EXPECT_EQ(answer(connectRequest(), client(2)), -2) << "still taking in what its step brought";
    feed(stepped + NetServer::kMaxFirstStepGrace + NetServer::kFirstStepGrace + 50);
    EXPECT_TRUE(heardAndClosed(*server, events).ended.empty());
    ASSERT_GE(join(client(3)), 0);
    EXPECT_EQ(heardAndClosed(*server, drain()).ended, std::vector<int>{ids[0]})
        << "taking in, but its step is past the longest first step's grace";
}

TEST_F(ServerTest, AClientOnASlowLinkKeepsItsWaitingPlaceBesideAFlood)
{
    // Requests never acknowledged from ever new addresses; a client whose
    // acknowledgement comes a round trip after its accept, asked once every
    // id is taken. The ids the places leave free are lent to the waiting
    // ones: 223 of a 32-place server's, so at R a second each waits 223/R s.
    const struct {
        uint32_t gap;       // ms between two steps of the flood
        unsigned perStep;   // its requests in each
        uint32_t roundTrip; // ms
    } cases[] = {{10, 1, 100}, {33, 1, 300}, {2, 1, 30}, {1, 1, 100}, {1, 2, 30}, {5, 2, 300}, {1, 2, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(1000 * c.perStep / c.gap) + " a second, " + std::to_string(c.roundTrip) + " ms");
        TearDown();
        SetUp();
        start(32);
        server->setJoinSteps(2);
        int player = -1;
        uint32_t acknowledgeAt = 0;
        for (unsigned at = 0; at < 1500; ++at) {
            g_ms += at % c.perStep == 0 ? c.gap : 0;
            deliver(connectRequest(), makeAddress(10, 1, static_cast<unsigned char>(at / 250),
                                                  static_cast<unsigned char>(at % 250 + 1), 4000));
            if (at == 600) {
                player = answer(connectRequest(), client(1)) - kAccept;
                ASSERT_GE(player, 0);
                acknowledgeAt = g_ms + c.roundTrip;
            }
            if (player >= 0 && acknowledgeAt != 0 && !timeIsBefore(g_ms, acknowledgeAt)) {
                deliver(acceptAck(static_cast<uint8_t>(player)), client(1));
                acknowledgeAt = 0;
            }
        }
        EXPECT_TRUE(disconnectsTo(*socket, client(1)).empty());
        EXPECT_EQ(server->getConnectionState(player), ConnectionState::Connected);
    }
}

TEST_F(ServerTest, JoinersAmongTheAddressesOfAnAcknowledgingFloodComeInWithinThreeAsks)
{
    // 2,000 new clients a second from 1,000 addresses in turn, each from a
    // port of its own, acknowledging at once and taking no step. Ten of the
    // addresses are joiners': each has a flood socket beside it now and
    // then and owes the debts of those ended, as the flood's own do. Each
    // joiner asks from one port every 2 s until accepted, acknowledges,
    // takes its two steps a round trip apart and leaves. In some cases a
    // neighbour's socket on each joiner's address takes the first step and
    // stalls, asking again from a new port a second after it is ended, so
    // that the address owes a debt for each.
    const struct {
        uint32_t roundTrip;
        bool stalledNeighbour;
    } cases[] = {{1, false}, {100, false}, {300, false}, {100, true}, {300, true}};
    for (const auto& c : cases) {
        const uint32_t roundTrip = c.roundTrip;
        SCOPED_TRACE(std::to_string(roundTrip) + " ms" + (c.stalledNeighbour ? ", a stalled neighbour" : ""));
        TearDown();
        SetUp();
        start(32);
        server->setJoinSteps(2);
        constexpr unsigned kJoiners = 10;
        constexpr unsigned kAddresses = 1000;
        const auto floodAddress = [](unsigned i, unsigned short port) {
            return makeAddress(10, 3, static_cast<unsigned char>(i / 250), static_cast<unsigned char>(i % 250 + 1),
                               port);
        };
        struct Joiner {
            ISocket::Address from;
            int neighbour = -1;
            uint32_t neighbourAgain = 0;
            unsigned short neighbourPort = 6000;
            uint32_t first = 0;
            uint32_t askAt = 0;
            int id = -1;
            uint32_t next = 0; // its next acknowledgement or step
            unsigned steps = 0;
            bool in = false;
            uint32_t inAfter = 0;
        };
        std::vector<Joiner> joiners(kJoiners);
        for (unsigned k = 0; k < kJoiners; ++k) {
            joiners[k].from = floodAddress(k * (kAddresses / kJoiners) + 7, 5000);
            joiners[k].first = joiners[k].askAt = 8000 + 1000 * k;
        }
        const uint32_t begin = g_ms;
        unsigned flood = 0;
        for (uint32_t t = 0; t < 8000 + 1000 * kJoiners + 8000; ++t) {
            g_ms = begin + t;
            for (unsigned n = 0; n < 2; ++n, ++flood) {
                const auto from = floodAddress(flood % kAddresses, static_cast<unsigned short>(10000 + flood / kAddresses));
                const int a = answer(connectRequest(), from);
                if (a >= kAccept)
                    deliver(acceptAck(static_cast<uint8_t>(a - kAccept)), from);
            }
            for (Joiner& j : joiners) {
                if (c.stalledNeighbour) {
                    ISocket::Address at = j.from;
                    at.bytes[2] = static_cast<unsigned char>(j.neighbourPort >> 8);
                    at.bytes[3] = static_cast<unsigned char>(j.neighbourPort);
                    if (j.neighbour >= 0 && !isOpen(*server, at))
                        j.neighbour = -1, j.neighbourAgain = t + 1000, ++j.neighbourPort;
                    else if (j.neighbour < 0 && !timeIsBefore(t, j.neighbourAgain)) {
                        j.neighbour = join(at);
                        if (j.neighbour >= 0)
                            server->noteJoinStep(j.neighbour);
                        else
                            j.neighbourAgain = t + 1000, ++j.neighbourPort;
                    }
                }
                if (j.in || timeIsBefore(t, j.first))
                    continue;
                if (j.id >= 0 && !isOpen(*server, j.from))
                    j.id = -1, j.steps = 0, j.askAt = t;
                if (j.id < 0 && !timeIsBefore(t, j.askAt)) {
                    const int a = answer(connectRequest(), j.from);
                    j.askAt = t + 2000;
                    if (a >= kAccept)
                        j.id = a - kAccept, j.next = t + roundTrip;
                    continue;
                }
                if (j.id < 0 || t != j.next)
                    continue;
                if (server->getConnectionState(j.id) == ConnectionState::Accepting) {
                    deliver(acceptAck(static_cast<uint8_t>(j.id)), j.from);
                    j.next = t + roundTrip;
                } else if (server->getConnectionState(j.id) == ConnectionState::Connected) {
                    server->noteJoinStep(j.id);
                    j.next = t + roundTrip;
                    if (++j.steps == 2) {
                        // In, and gone again, as the next joins into the
                        // same places.
                        j.in = true, j.inAfter = t - j.first;
                        server->closeConnection(j.id, PRDisconnect, "");
                    }
                }
            }
            heardAndClosed(*server, drain());
            socket->sent.clear();
        }
        unsigned in = 0;
        std::string times;
        for (const Joiner& j : joiners) {
            in += j.in && j.inAfter < 6000 ? 1 : 0;
            times += " " + (j.in ? std::to_string(j.inAfter) : std::string("-"));
        }
        EXPECT_GE(in, 9u) << "joined within three asks, ms after the first:" << times;
    }
}

TEST_F(ServerTest, AcknowledgementsPastTheCapWaitOnUntilOneGivesWay)
{
    start(16); // twelve may be joining
    server->setJoinSteps(2);
    // Twenty waiting ones from addresses of their own, on lent ids, all
    // acknowledge at once.
    std::vector<int> ids;
    for (unsigned char host = 20; host < 40; ++host) {
        g_ms += 1;
        ids.push_back(answer(connectRequest(), client(host)) - kAccept);
        ASSERT_GE(ids.back(), 0);
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
        deliver(acceptAck(static_cast<uint8_t>(ids[i])), client(static_cast<unsigned char>(20 + i)));
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(server->getConnectionState(ids[i]),
                  i < 12 ? ConnectionState::Connected : ConnectionState::Accepting)
            << i;
    EXPECT_EQ(server->getUnjoinedConnections(), 20u);
    EXPECT_EQ(drain().size(), 12u) << "the game hears of those within the cap";
    EXPECT_TRUE(socket->sent.empty()) << "the rest wait on, told nothing";
    // Once the first have had their grace, those waiting on take the places
    // of the oldest, oldest first, with no acknowledgement sent again: a
    // client acknowledges once.
    g_ms += NetServer::kMaxFirstStepGrace;
    pass();
    for (std::size_t i = 12; i < ids.size(); ++i)
        EXPECT_EQ(server->getConnectionState(ids[i]), ConnectionState::Connected) << i;
    const std::vector<int> ended(ids.begin(), ids.begin() + 8);
    EXPECT_EQ(heardAndClosed(*server, drain()).ended, ended);
    EXPECT_EQ(server->getUnjoinedConnections(), 12u);
}

TEST_F(ServerTest, AnAcknowledgementPastTheLimitClosesItsConnection)
{
    start(4);
    ASSERT_TRUE(server->setReconnectPassword("4821", 1));
    ASSERT_GE(join(client(10)), 0);
    ASSERT_GE(join(client(11)), 0);
    // One place left for others, one kept for a returning client; waiting
    // ones hold no place of the limit, the first acknowledgement takes it.
    const int first = answer(connectRequest(), client(12)) - kAccept;
    const int second = answer(connectRequest(), client(13)) - kAccept;
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    deliver(acceptAck(static_cast<uint8_t>(first)), client(12));
    socket->sent.clear();
    deliver(acceptAck(static_cast<uint8_t>(second)), client(13));
    EXPECT_FALSE(isOpen(*server, client(13)));
    EXPECT_TRUE(disconnectsTo(*socket, client(13)).empty()) << "without a word, as its credit does not cover it";
    pass();
    EXPECT_EQ(drain().size(), 3u) << "the game heard of the three players only";
    EXPECT_GE(answer(connectRequest("", 4098, 1210, "4821"), client(20)), kAccept) << "the kept place";
}

TEST_F(ServerTest, WhileFewPlayThreeQuartersOfThePlacesMayBeJoining)
{
    start(32);
    server->setJoinSteps(2);
    // Clients of addresses of their own, one after the other, each
    // acknowledging at once.
    auto round = [&](unsigned char first, unsigned char last) {
        std::vector<int> ids;
        for (unsigned char host = first; host <= last; ++host) {
            g_ms += 1;
            const int id = join(client(host));
            if (id >= 0)
                ids.push_back(id);
        }
        return ids;
    };
    const std::vector<int> first = round(1, 32);
    EXPECT_EQ(first.size(), 24u) << "nobody plays yet";
    for (const int id : first) {
        server->noteJoinStep(id);
        server->noteJoinStep(id);
    }
    EXPECT_EQ(round(33, 48).size(), 8u) << "three quarters play: a quarter may be joining";
}

TEST_F(ServerTest, ABurstThatTakesNoStepShrinksBackToAQuarter)
{
    start(16); // twelve may be joining while few play and all keep step
    server->setJoinSteps(2);
    std::vector<int> ids;
    for (unsigned char host = 20; host < 32; ++host) {
        g_ms += 1;
        ids.push_back(join(client(host)));
        ASSERT_GE(ids.back(), 0);
    }
    drain();
    g_ms += 1;
    EXPECT_EQ(answer(connectRequest(), client(1)), -2) << "all within their grace";
    EXPECT_TRUE(drain().empty());
    // Past their grace a quarter may be joining: the first request makes
    // all but three give way at once and takes the fourth place.
    g_ms += NetServer::kMaxFirstStepGrace;
    EXPECT_GE(join(client(1)), 0);
    EXPECT_EQ(heardAndClosed(*server, drain()).ended, std::vector<int>(ids.begin(), ids.begin() + 9));
    g_ms += 1;
    EXPECT_GE(join(client(2)), 0) << "then one gives way to each";
    EXPECT_EQ(heardAndClosed(*server, drain()).ended, std::vector<int>{ids[9]});
}

TEST_F(ServerTest, AFloodOfAVictimsOwnAddressLeavesHisWaitingConnectionItsShareOfTheIdsTime)
{
    start(16);
    playersIn(*server, *socket, 4);
    // 252 ids are free. A forger takes 200 of them from the victim's own
    // address and strangers the rest but one; the victim asks, then the
    // forger asks again from every port, so the victim's is the one of
    // that address heard from longest ago.
    for (unsigned short port = 1; port <= 200; ++port) {
        g_ms += 1;
        ASSERT_GE(answer(connectRequest(), client(30, port)), kAccept) << port;
    }
    for (unsigned char host = 100; host < 151; ++host) {
        g_ms += 1;
        ASSERT_GE(answer(connectRequest(), client(host)), kAccept) << int(host);
    }
    g_ms += 1;
    const int victim = answer(connectRequest(), client(30, 999)) - kAccept;
    ASSERT_GE(victim, 0);
    for (unsigned short port = 1; port <= 200; ++port) {
        g_ms += 1;
        deliver(connectRequest(), client(30, port));
    }
    // Newcomers from ever new addresses at 100 a second: the free ids give
    // each waiting one 2.52 s; the victim keeps its id for 1.5 s of them
    // and acknowledges into a place.
    for (unsigned n = 0; n < 150; ++n) {
        g_ms += 10;
        deliver(connectRequest(), makeAddress(10, 7, static_cast<unsigned char>(n / 200),
                                              static_cast<unsigned char>(n % 200 + 1), 40000));
        ASSERT_TRUE(isOpen(*server, client(30, 999))) << "after " << n + 1 << " newcomers";
    }
    EXPECT_EQ(server->getWaitingConnections(), 252u) << "each newcomer took a forged one's id";
    socket->sent.clear();
    deliver(acceptAck(static_cast<uint8_t>(victim)), client(30, 999));
    EXPECT_EQ(server->getConnectionState(victim), ConnectionState::Connected);
}

TEST_F(ServerTest, WaitingOnesTakeTheIdsThePlacesLeaveFreeAndGiveWayOnlyWhenNoneIs)
{
    start(16);
    playersIn(*server, *socket, 4);
    // 252 ids are free: a flood from 126 addresses, two ports each, takes
    // them all and puts out none of its own.
    std::vector<int> ids;
    for (unsigned char host = 20; host < 146; ++host)
        for (unsigned short port = 1; port <= 2; ++port) {
            g_ms += 1;
            const int a = answer(connectRequest(), client(host, port));
            ASSERT_GE(a, kAccept) << int(host) << ":" << port;
            ids.push_back(a - kAccept);
        }
    EXPECT_EQ(server->getWaitingConnections(), 252u);
    EXPECT_TRUE(socket->sent.empty()) << "nobody was closed";
    // The 21st port of an address asks again: its id stays, it is heard.
    g_ms += 1;
    EXPECT_EQ(answer(connectRequest(), client(20, 1)), kAccept + ids[0]);
    // No id is left: among the oldest quarter by accept, the oldest of an
    // address holding the most gives way to a newcomer; asking again keeps
    // no waiting one longer than its share of the ids' time.
    g_ms += 1;
    deliver(connectRequest(), client(200));
    EXPECT_GE(answersTo(*socket, client(200)).at(0), kAccept);
    EXPECT_FALSE(isOpen(*server, client(20, 1))) << "the oldest accepted, though heard again";
    EXPECT_TRUE(isOpen(*server, client(20, 2)));
    socket->sent.clear();
    // A waiting one acknowledges into a place of the limit.
    deliver(acceptAck(static_cast<uint8_t>(ids[2])), client(21, 1));
    EXPECT_EQ(server->getConnectionState(ids[2]), ConnectionState::Connected);
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{ids[2], PRNewConnection}}));
}

TEST_F(ServerTest, AWaitingClientThatLeavesFreesItsIdForARequestBehindItInThePass)
{
    start(16);
    // Twelve ids are left; those accepted in a pass give way to none read in it.
    for (int id = 12; id < 256; ++id)
        ASSERT_TRUE(server->holdId(id));
    for (unsigned char host = 20; host < 32; ++host)
        socket->queue(connectRequest(), client(host));
    socket->queue(connectRequest(), client(2));
    socket->queue(disconnect(0, PRDisconnect), client(20));
    socket->queue(connectRequest(), client(1));
    pass();
    EXPECT_EQ(answersTo(*socket, client(20)).at(0), kAccept);
    EXPECT_TRUE(answersTo(*socket, client(2)).empty()) << "all ids taken";
    EXPECT_EQ(answersTo(*socket, client(1)).at(0), kAccept) << "the id left is free at once";
    EXPECT_EQ(server->getWaitingConnections(), 12u);
}

// The game holds its bots' player ids: no connection gets one, new or
// returning, however many bots and however a flood takes the other ids.
TEST_F(ServerTest, IdsTheGameHoldsForItsBotsAreLentToNoConnection)
{
    for (const unsigned bots : {8u, 100u, 254u}) {
        TearDown();
        SetUp();
        start(16);
        ASSERT_TRUE(server->setReconnectPassword("4821", 2));
        std::vector<bool> held(NetServer::kMaxConnections, false);
        for (unsigned n = 0; n < bots; ++n) {
            ASSERT_TRUE(server->holdId(static_cast<int>(255 - n)));
            held[255 - n] = true;
        }
        const int players = join(client(2));
        ASSERT_GE(players, 0);
        EXPECT_FALSE(held[static_cast<unsigned>(players)]);
        EXPECT_FALSE(server->holdId(players)) << "a connection has it";
        EXPECT_FALSE(server->holdId(-1));
        EXPECT_FALSE(server->holdId(256));
        // A flood re-sending from 300 addresses takes every free id in turn.
        for (unsigned round = 0; round < 3; ++round)
            for (unsigned n = 0; n < 300; ++n) {
                g_ms += 1;
                deliver(connectRequest(), makeAddress(127, 1, static_cast<unsigned char>(n / 250),
                                                      static_cast<unsigned char>(n % 250 + 1), 40000));
                for (const int id : acceptedIds(*socket))
                    ASSERT_FALSE(held[static_cast<unsigned>(id)]) << bots << " bots: id " << id;
            }
        EXPECT_EQ(server->getWaitingConnections(), NetServer::kMaxConnections - bots - 1);
        // A returning player and a newcomer get ids, none held (with 254
        // bots the one id the flood held is all there is).
        g_ms += 1;
        const int a = answer(connectRequest("", 4098, 1210, "4821"), client(4));
        ASSERT_GE(a, kAccept) << bots;
        EXPECT_FALSE(held[static_cast<unsigned>(a - kAccept)]) << bots;
        deliver(acceptAck(static_cast<uint8_t>(a - kAccept)), client(4));
        g_ms += 1;
        const int joiner = join(client(3));
        if (bots < 254) {
            ASSERT_GE(joiner, 0) << bots;
            EXPECT_FALSE(held[static_cast<unsigned>(joiner)]) << bots;
        }
        // A bot that goes gives its id back; the next bot holds another.
        server->releaseId(255);
        EXPECT_TRUE(server->holdId(255));
    }
}

void playersIn(NetServer& server, FakeSocket& socket, unsigned count)
{
    for (unsigned n = 0; n < count; ++n) {
        socket.queue(connectRequest(), makeAddress(127, 0, 1, static_cast<unsigned char>(n + 1), 40000));
        int id = -1;
        server.update(&id);
        ASSERT_FALSE(socket.sent.empty());
        const Bytes accept = socket.sent.back().bytes;
        socket.sent.clear();
        socket.queue(acceptAck(accept[8]), makeAddress(127, 0, 1, static_cast<unsigned char>(n + 1), 40000));
        server.update(&id);
    }
    unsigned char buffer[kMaxPacketSize];
    int id = -1;
    unsigned length = 0;
    while (server.receive(&id, buffer, &length) != PRNoPacket) {
    }
}

} // namespace

namespace {

// Bytes each address sent and was sent, by its IPv4 key.
struct Ledger {
    std::map<uint32_t, uint64_t> in;
    std::map<uint32_t, uint64_t> out;
    void heard(const Bytes& d, const ISocket::Address& from) { in[ipv4Key(from)] += d.size(); }
    void tally(FakeSocket& socket)
    {
        for (const auto& s : socket.sent)
            out[ipv4Key(s.to)] += s.bytes.size();
        socket.sent.clear();
    }
};

} // namespace

// A forger names any address as the sender of a connect request; until the
// client there acknowledges, the server sends it no more bytes than came
// from it, however the requests come: once, again and again from many
// ports, with other datagrams, while ids run out and ones give way, or
// until their time-outs.
TEST_F(ServerTest, NoAddressThatHasNotAcknowledgedIsSentMoreBytesThanItSent)
{
    start(16);
    server->setJoinSteps(2);
    playersIn(*server, *socket, 4);
    socket->sent.clear();
    Ledger ledger;
    const auto from = [&](const Bytes& d, const ISocket::Address& a) {
        socket->queue(d, a);
        ledger.heard(d, a);
    };
    for (uint32_t t = 0; t < 60000; t += 50) {
        g_ms += 50;
        // One request from each of 400 addresses over the first 20 s.
        if (t < 20000)
            from(connectRequest(), makeAddress(10, 1, static_cast<unsigned char>(t / 50 / 200),
                                               static_cast<unsigned char>(t / 50 % 200 + 1), 5000));
        // 50 addresses, four ports each, every 2 s.
        if (t % 2000 == 0)
            for (unsigned char host = 1; host <= 50; ++host)
                for (unsigned short port = 1; port <= 4; ++port)
                    from(connectRequest(), makeAddress(10, 2, 0, host, port));
        // Ten that ask once a second and send a ping for every id, which
        // brings their accept again.
        if (t % 1000 == 0)
            for (unsigned char host = 1; host <= 10; ++host) {
                from(connectRequest(), makeAddress(10, 3, 0, host, 7000));
                for (int id = 0; id < 256; ++id) {
                    PingRequestPacket p;
                    p.setConnectionId(static_cast<uint8_t>(id));
                    from(bytesOf(p), makeAddress(10, 3, 0, host, 7000));
                }
            }
        // Requests that are denied.
        if (t % 500 == 0)
            from(connectRequest("", 4098, 1209), makeAddress(10, 4, 0, 1, 7000));
        pass();
        ledger.tally(*socket);
    }
    for (const auto& [address, in] : ledger.in)
        EXPECT_LE(ledger.out[address], in) << (address & 0xFF) << "." << (address >> 8 & 0xFF) << "."
                                           << (address >> 16 & 0xFF) << "." << (address >> 24);
    // The players, who acknowledged, are pinged as ever.
    EXPECT_GE(ledger.out[ipv4Key(makeAddress(127, 0, 1, 1, 40000))], 13u * 19);
}

// A client that acknowledges is told what it must: the server-full close
// of an acknowledgement past the limit is silent only for one that never
// acknowledged; a connected one closed by the game gets its disconnects.
TEST_F(ServerTest, AClientThatAcknowledgedGetsItsDisconnects)
{
    start(4);
    const int id = join(client(2));
    ASSERT_GE(id, 0);
    socket->sent.clear();
    ASSERT_EQ(server->closeConnection(id, 10, "bye"), PROk);
    EXPECT_EQ(disconnectsTo(*socket, client(2)), (std::vector<int32_t>{10, 10, 10}));
}

// Waiting connections of a player's own address (one address behind a
// LAN party, or forged from it) hold ids, not places: they keep none of
// its players out, re-sent every 6 s or at 100 a second over 64 ports.
TEST_F(ServerTest, AnAddressesOwnWaitingRequestsKeepNoneOfItsJoinersOut)
{
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "100 a second over 64 ports" : "20 sockets every 6 s");
        TearDown();
        SetUp();
        start(16);
        server->setJoinSteps(2);
        playersIn(*server, *socket, 4);
        unsigned tick = 0;
        const auto flood = [&] {
            ++tick;
            if (fast) {
                for (unsigned n = 0; n < 5; ++n)
                    socket->queue(connectRequest(), client(50, static_cast<unsigned short>(1 + (tick * 5 + n) % 64)));
            } else if (tick % 6 == 0) {
                // 20 sockets, each every 6 s: one every 300 ms.
                socket->queue(connectRequest(), client(50, static_cast<unsigned short>(1 + tick / 6 % 20)));
            }
        };
        // The flood runs 7 s before the first joiner: every socket of it waits.
        for (unsigned step = 0; step < 140; ++step) {
            flood();
            pass();
            g_ms += 50;
        }
        socket->sent.clear();
        unsigned joined = 0;
        for (unsigned k = 0; k < 10; ++k) {
            const auto joiner = client(50, static_cast<unsigned short>(45000 + k));
            bool in = false;
            for (unsigned tries = 0; tries < 5 && !in; ++tries) {
                socket->queue(connectRequest(), joiner);
                for (unsigned step = 0; step < 20 && !in; ++step) {
                    flood();
                    pass();
                    g_ms += 50;
                    const std::vector<int> answers = answersTo(*socket, joiner);
                    socket->sent.clear();
                    for (const int a : answers)
                        if (a >= kAccept)
                            socket->queue(acceptAck(static_cast<uint8_t>(a - kAccept)), joiner);
                    for (const auto& [id, r] : drain())
                        if (r == PRNewConnection) {
                            server->noteJoinStep(id);
                            server->noteJoinStep(id);
                            in = server->getConnectionState(id) == ConnectionState::Connected;
                        } else if (r == PRTimeOut) {
                            server->closeConnection(id, PRTimeOut, "");
                        }
                }
            }
            joined += in ? 1 : 0;
        }
        EXPECT_GE(joined, 9u);
    }
}

// Each player told the code takes one kept place, at his acknowledgement:
// two players behind one address both come back, a third client there
// does not take a third; a player who moved takes one that no told player
// still to come can claim, and one only.
TEST_F(ReturningTest, EachToldPlayerTakesOneKeptPlaceAndAPlayerWhoMovedOneLeftOver)
{
    start(8);
    for (const auto& a : {client(30, 40000), client(30, 40001), client(31)})
        ASSERT_GE(join(a), 0);
    server->closeAdmission();
    std::vector<uint8_t> saved;
    server->saveLockouts(saved);
    ASSERT_GE(saved.size(), 16u);
    EXPECT_EQ(readU32(saved.data() + saved.size() - 16), 3u) << "three players, the address of two twice";
    ASSERT_NO_FATAL_FAILURE(restartWithReconnectPlaces());
    ASSERT_TRUE(server->loadLockouts(saved.data(), saved.size(), 5000));
    EXPECT_GE(rejoin("4821", client(30, 41000)), 0);
    EXPECT_GE(rejoin("3821", client(30, 41001)), 0);
    EXPECT_EQ(server->getReconnectPlaces(), 2);
    // A third from 30: a newcomer, and the places left are kept.
    const int third = rejoin("4821", client(30, 41002));
    ASSERT_GE(third, 0) << "accepted as a waiting one";
    EXPECT_NE(server->getConnectionState(third), ConnectionState::Connected);
    EXPECT_EQ(disconnectsTo(*socket, client(30, 41002)).size(), 0u) << "it never acknowledged: closed silently";
    EXPECT_EQ(server->getReconnectPlaces(), 2);
    // One who moved: one of the two is left over above 31's.
    EXPECT_GE(rejoin("4821", client(60)), 0);
    EXPECT_EQ(server->getReconnectPlaces(), 1);
    const int again = rejoin("4821", client(60, 40001));
    EXPECT_NE(server->getConnectionState(again), ConnectionState::Connected) << "one a moved address";
    const int other = rejoin("4821", client(61));
    EXPECT_NE(server->getConnectionState(other), ConnectionState::Connected) << "the last is 31's";
    EXPECT_GE(rejoin("4821", client(31, 41000)), 0);
    EXPECT_EQ(server->getReconnectPlaces(), 0);
}

// A former player repeats the code from eight ports of his address and
// never acknowledges: he holds no kept place, each of his waiting ones
// ends the connection time-out after its accept however often it asks,
// and the late returners of other addresses come back.
TEST_F(ReturningTest, ARepeaterOfTheCodeThatNeverAcknowledgesHoldsNoKeptPlace)
{
    start(8);
    const std::vector<uint8_t> saved =
        savedAfterTelling(*server, {30, 31, 32}, [&](const ISocket::Address& a) { return join(a); });
    ASSERT_NO_FATAL_FAILURE(restartWithReconnectPlaces());
    ASSERT_TRUE(server->loadLockouts(saved.data(), saved.size(), 5000));
    std::vector<int> firstIds(8, -1);
    bool closedInTime = true;
    for (uint32_t t = 0; t < 100000; t += 50) {
        if (t % 2000 == 0)
            for (unsigned short port = 0; port < 8; ++port)
                socket->queue(connectRequest("", 4098, 1210, "4821"), client(30, static_cast<unsigned short>(50000 + port)));
        pass();
        for (const auto& s : socket->sent)
            if (s.bytes.size() == ConnectAcceptPacket::kSize && packetType(s.bytes.data()) == PTConnectAccept &&
                firstIds[s.to.port() - 50000] < 0)
                firstIds[s.to.port() - 50000] = s.bytes[8];
        socket->sent.clear();
        if (t == 30100)
            for (const int id : firstIds)
                closedInTime = closedInTime && id >= 0 && server->getConnectionState(id) != ConnectionState::Accepting;
        g_ms += 50;
        EXPECT_EQ(server->getReconnectPlaces(), 4) << t;
    }
    EXPECT_TRUE(closedInTime) << "none outlives the time-out after its accept";
    for (unsigned char host = 30; host < 33; ++host)
        EXPECT_GE(rejoin("4821", client(host, 41000)), 0) << int(host);
    EXPECT_EQ(server->getReconnectPlaces(), 1);
}
