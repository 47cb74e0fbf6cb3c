#include "net/transport/NetServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "ServerFixture.h"
#include "core/classes/ClassFactory.h"
#include "core/diagnostics/Debug.h"
#include "net/transport/ProtocolModule.h"

using namespace transport_test;

namespace {

TEST_F(ServerTest, BeforeInitNothingIsSentAndTheSettingsKeepTheirLimits)
{
    EXPECT_EQ(server->send(), PRFailed);
    EXPECT_EQ(server->getServerAddress(), "");
    int id = -1;
    EXPECT_EQ(server->update(&id), PRNoPacket);
    server->setMaxNumberOfConnections(300);
    EXPECT_EQ(server->getMaxNumberOfConnections(), 64u);
    EXPECT_FALSE(server->setPassword(std::string(33, 'p')));
    EXPECT_TRUE(server->setPassword(std::string(32, 'p')));
    EXPECT_FALSE(server->setReconnectPassword("12345", 2));
    EXPECT_FALSE(server->setReservedPassword(std::string(33, 'r'), 2));
    EXPECT_FALSE(server->addAddressToBanList("192.0.2.7", "Perm")) << "no socket yet";
    manager.refuseListen = true;
    EXPECT_EQ(server->init("127.0.0.1", 5000, false), PRSocketFailed);
}

TEST_F(ServerTest, IdsStartAtZeroAndAFreedIdIsHandedOutFirst)
{
    start();
    EXPECT_EQ(manager.listenedOn, "127.0.0.1:5000");
    EXPECT_EQ(server->getServerAddress(), "127.0.0.1");
    EXPECT_EQ(join(client(2)), 0);
    EXPECT_EQ(join(client(3)), 1);
    EXPECT_EQ(join(client(4)), 2);
    EXPECT_EQ(server->closeConnection(1, PRDisconnect, "bye"), PROk);
    EXPECT_EQ(server->closeConnection(1, PRDisconnect, "bye"), PRFailed) << "already closing";
    const std::vector<Bytes> sent = takeSent(client(3));
    ASSERT_EQ(sent.size(), 3u) << "one close, three disconnects, the second close sends nothing";
    EXPECT_EQ(readU32(sent[0].data() + 8), static_cast<uint32_t>(PRDisconnect));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].data() + 12)), "bye");
    EXPECT_EQ(server->getNumberOfConnections(), 3u) << "deleted at the next pass";
    pass();
    EXPECT_EQ(server->getNumberOfConnections(), 2u);
    EXPECT_EQ(join(client(5)), 1);
    EXPECT_EQ(join(client(6)), 3);
}

TEST_F(ServerTest, ServerInfoIsAnsweredAtABoundedRatePerAddress)
{
    server->setName("Loopback Arena");
    start();
    deliver(Bytes{0, 0, 0x90, 0, 0, 0}, client(2));
    EXPECT_TRUE(takeSent(client(2)).empty()) << "6 bytes are discarded";
    deliver(Bytes{0, 0, 0x90, 0, 0, 0, 0}, client(2));
    std::vector<Bytes> sent = takeSent(client(2));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 136u);
    EXPECT_EQ(sent[0][0], 1);
    EXPECT_EQ(sent[0][2], 0xA0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].data() + 8)), "Loopback Arena");

    for (int i = 0; i < 50; ++i)
        socket->queue(Bytes{0, 0, 0x90, 0, 0, 0, 0}, client(2));
    pass();
    EXPECT_EQ(takeSent(client(2)).size(), NetServer::kReplyBurst - 1);
    deliver(Bytes{0, 0, 0x90, 0, 0, 0, 0}, client(3));
    EXPECT_EQ(takeSent(client(3)).size(), 1u) << "another address is answered";
    g_ms += NetServer::kReplyInterval;
    socket->queue(Bytes{0, 0, 0x90, 0, 0, 0, 0}, client(2));
    socket->queue(Bytes{0, 0, 0x90, 0, 0, 0, 0}, client(2));
    pass();
    EXPECT_EQ(takeSent(client(2)).size(), 1u) << "one more per interval";
}

TEST_F(ServerTest, ServerInfoRepliesAreBoundedInAllOverManyAddresses)
{
    // Forged requests spread over many addresses, each within its own
    // burst: the replies in all are held to the window's bound.
    start();
    const auto request = Bytes{0, 0, 0x90, 0, 0, 0, 0};
    const auto sender = [](unsigned n) { return makeAddress(10, 1, static_cast<unsigned char>(n / 250), static_cast<unsigned char>(n % 250 + 1), 40000); };
    unsigned replies = 0;
    for (unsigned n = 0; n < 1000; ++n) {
        deliver(request, sender(n));
        replies += static_cast<unsigned>(takeSent(sender(n)).size());
    }
    EXPECT_EQ(replies, NetServer::kInfoRepliesPerWindow) << "1,000 addresses, one request each";
    g_ms += NetServer::kInfoReplyWindow;
    deliver(request, sender(999));
    EXPECT_EQ(takeSent(sender(999)).size(), 1u) << "the next window answers again, the address's own bound unspent";
}

TEST_F(ServerTest, HandshakeDataAndPing)
{
    start();
    const auto a = client(2);
    const int first = answer(connectRequest(), a);
    ASSERT_EQ(first, 1000);
    // Anything before the acknowledgement repeats the accept.
    deliver(dataPacket(0, 1, Bytes{1, 2, 3}), a);
    std::vector<Bytes> sent = takeSent(a);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 13u);
    EXPECT_TRUE(drain().empty());
    deliver(acceptAck(0), a);
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{0, PRNewConnection}}));
    deliver(acceptAck(0), a);
    EXPECT_TRUE(drain().empty()) << "an acknowledgement in state 2 is ignored";

    deliver(dataPacket(0, 1, Bytes{7, 8, 9}), a);
    unsigned char buffer[kMaxPacketSize];
    int id = -1;
    unsigned length = 0;
    ASSERT_EQ(server->receive(&id, buffer, &length), PROk);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(Bytes(buffer, buffer + length), (Bytes{7, 8, 9}));

    unsigned char payload[] = {5, 6};
    EXPECT_EQ(server->bufferPacket(0, payload, 2, 0), PROk);
    EXPECT_EQ(server->bufferPacket(9, payload, 2, 0), PRInvalidParam);
    EXPECT_EQ(server->send(), PROk);
    EXPECT_EQ(server->send(9), PRFailed);
    sent = takeSent(a);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 11u);
    EXPECT_EQ(readHeader(sent[0].data()).acknowledged, 1) << "the client's packet 1 is acknowledged";

    PingRequestPacket ping;
    ping.setConnectionId(0);
    ping.setTime(0xA1B2C3D4);
    deliver(bytesOf(ping), a);
    sent = takeSent(a);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 17u);
    EXPECT_EQ(readU32(sent[0].data() + 8), 0xA1B2C3D4u);
    Bytes shortPing = bytesOf(ping);
    shortPing.pop_back();
    deliver(shortPing, a);
    EXPECT_TRUE(takeSent(a).empty()) << "a 12-byte ping is discarded";
}

// A send goes through the connections given packets; one whose window is
// full keeps its waiting packet until a later send after the client's
// acknowledgement, though nothing new was given to it.
TEST_F(ServerTest, APacketWaitingForTheWindowGoesOutWithALaterSend)
{
    start();
    const auto a = client(2);
    const auto b = client(3);
    ASSERT_EQ(answer(connectRequest(), a), 1000);
    deliver(acceptAck(0), a);
    ASSERT_EQ(answer(connectRequest(), b), 1001);
    deliver(acceptAck(1), b);
    EXPECT_EQ(drain().size(), 2u);
    unsigned char payload[] = {5, 6};
    for (unsigned i = 0; i < SWConnection::kSendWindow + 1; ++i)
        ASSERT_EQ(server->bufferPacket(0, payload, 2, 0), PROk);
    EXPECT_EQ(server->send(), PROk);
    EXPECT_EQ(takeSent(a).size(), SWConnection::kSendWindow);

    ASSERT_EQ(server->bufferPacket(1, payload, 2, 0), PROk);
    EXPECT_EQ(server->send(), PROk);
    EXPECT_EQ(takeSent(b).size(), 1u);
    EXPECT_TRUE(takeSent(a).empty()) << "the window is still full";

    Bytes acknowledgement = dataPacket(0, 1, Bytes{1});
    stampAcknowledgement(acknowledgement.data(), SWConnection::kSendWindow, 0xFFFFFFFFu);
    deliver(acknowledgement, a);
    EXPECT_EQ(server->send(), PROk);
    const std::vector<Bytes> late = takeSent(a);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(readHeader(late[0].data()).sequence, (SWConnection::kSendWindow + 1) & kSequenceMask);
    EXPECT_EQ(server->send(), PROk);
    EXPECT_TRUE(takeSent(a).empty()) << "sent once";
}

TEST_F(ServerTest, ARefusedDatagramHoldsBackOnlyItsOwnConnectionsLaterPackets)
{
    start();
    const auto a = client(2), b = client(3);
    ASSERT_EQ(join(a), 0);
    ASSERT_EQ(join(b), 1);
    drain();
    socket->sent.clear();
    unsigned char payload[] = {9};
    ASSERT_EQ(server->bufferPacket(0, payload, 1, 0), PROk);
    ASSERT_EQ(server->bufferPacket(0, payload, 1, 0), PROk);
    ASSERT_EQ(server->bufferPacket(1, payload, 1, 0), PROk);
    socket->sendsTried = 0;
    socket->refuseSend = 0;
    EXPECT_EQ(server->send(), PROk);
    EXPECT_EQ(socket->sendsTried, 2) << "the refused one's second packet is not tried";
    ASSERT_EQ(socket->sent.size(), 1u);
    EXPECT_TRUE(std::equal(b.bytes + 2, b.bytes + 8, socket->sent[0].to.bytes + 2)) << "the next connection's leaves";
    socket->sent.clear();
    socket->refuseSend = -1;
    EXPECT_EQ(server->send(), PROk);
    EXPECT_EQ(socket->sent.size(), 2u) << "b's went out once";
    const std::vector<Bytes> late = takeSent(a);
    ASSERT_EQ(late.size(), 2u) << "both waited in the ring for the next send";
    EXPECT_EQ(readHeader(late[0].data()).sequence, 1);
    EXPECT_EQ(readHeader(late[1].data()).sequence, 2);
}

TEST_F(ServerTest, ADatagramFromAnotherPortIsDiscardedAndRefreshesNothing)
{
    server->setConnectionTimeOut(30000);
    start();
    ASSERT_EQ(join(client(2)), 0);
    drain();
    g_ms += 20000;
    deliver(dataPacket(0, 1, Bytes{1}), client(2, 40001));
    EXPECT_TRUE(drain().empty());
    g_ms += 10001;
    pass();
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{0, PRTimeOut}}));
}

TEST_F(ServerTest, SilentConnectionsTimeOut)
{
    start();
    ASSERT_EQ(join(client(2)), 0);
    ASSERT_EQ(answer(connectRequest(), client(3)), 1001);
    drain();
    g_ms += 30001;
    pass();
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{0, PRTimeOut}}));
    pass();
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{0, PRTimeOut}})) << "again at every pass";
    std::vector<Bytes> sent = takeSent(client(3));
    unsigned disconnects = 0;
    for (const Bytes& d : sent)
        if (d.size() == 524) {
            ++disconnects;
            EXPECT_EQ(readU32(d.data() + 8), static_cast<uint32_t>(PRTimeOut));
        }
    EXPECT_EQ(disconnects, 0u) << "it never acknowledged: it is sent no more than it sent";
    EXPECT_EQ(server->getNumberOfConnections(), 1u) << "the unacknowledged one is deleted";
}

// A client that keeps pinging but acknowledges none of its data times out
// as a silent one does, once its oldest packet owed is the time-out old; one
// that acknowledges and then idles owes nothing and stays.
TEST_F(ServerTest, AClientThatAcknowledgesNothingTimesOutAsASilentOneDoes)
{
    start();
    const auto deaf = client(2);
    const auto idle = client(3);
    ASSERT_EQ(join(deaf), 0);
    ASSERT_EQ(join(idle), 1);
    drain();
    const auto ping = [this](uint8_t id, unsigned acknowledged, const ISocket::Address& from) {
        PingRequestPacket p;
        p.setConnectionId(id);
        Bytes d = bytesOf(p);
        stampAcknowledgement(d.data(), acknowledged, acknowledged ? 1u : 0u);
        deliver(d, from);
    };
    unsigned char payload[] = {5, 6};
    ASSERT_EQ(server->bufferPacket(0, payload, 2, 0), PROk);
    ASSERT_EQ(server->bufferPacket(1, payload, 2, 0), PROk);
    ASSERT_EQ(server->send(), PROk);
    const uint32_t sentAt = g_ms;
    g_ms += 1000;
    ping(1, 1, idle);
    // Pings every 2 s keep both from going silent.
    while (g_ms + 2000 <= sentAt + 30000) {
        g_ms += 2000;
        ping(0, 0, deaf);
        ping(1, 1, idle);
        EXPECT_TRUE(drain().empty()) << "at " << g_ms - sentAt << " ms";
    }
    g_ms = sentAt + 30000;
    pass();
    EXPECT_TRUE(drain().empty()) << "owed for exactly the time-out";
    g_ms = sentAt + 30001;
    ping(0, 0, deaf);
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{0, PRTimeOut}}));
    pass();
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{0, PRTimeOut}})) << "again at every pass";
    EXPECT_EQ(server->closeConnection(0, 10, ""), PROk);

    // The idle client stays as long as it is heard.
    for (int i = 0; i < 30; ++i) {
        g_ms += 2000;
        ping(1, 1, idle);
    }
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(server->getConnectionState(1), ConnectionState::Connected);
}

// A player at a 600 ms round trip with a tenth of the datagrams lost each
// way, the server sending to it every 50 ms: the client's own end of the
// connection answers what arrives, and pings every 100 ms with what it
// acknowledges. Between `outageFrom` and `outageTo` nothing gets through.
struct LossyPlayer {
    LossyPlayer(std::function<void()> passing, const vorn::network::ISocket::Address& from)
        : pass(std::move(passing)), address(from)
    {
        end.setConnectionId(0);
        end.setState(ConnectionState::Connected);
        end.setPeerAddress(makeAddress(127, 0, 0, 1, 5000));
    }
    std::function<void()> pass;
    vorn::network::ISocket::Address address;
    uint32_t outageFrom = 0, outageTo = 0;
    SWConnection end{&fixtureClock};
    vorn::network::FakeSocket endSocket;
    struct InFlight {
        uint32_t at;
        Bytes bytes;
        bool toServer;
    };
    std::deque<InFlight> path;
    uint32_t seed = 12345;
    uint32_t lastPing = 0;

    bool through()
    {
        seed = seed * 1103515245u + 12345u;
        return !(g_ms >= outageFrom && g_ms < outageTo) && (seed >> 16) % 10 != 0;
    }
    void toPath(FakeSocket& from, bool toServer)
    {
        for (const auto& sent : from.sent)
            if (through())
                path.push_back({g_ms + 300, sent.bytes, toServer});
        from.sent.clear();
    }
    // One 50 ms step; true while the server has not timed the player out.
    bool step(NetServer& server, FakeSocket& serverSocket, std::vector<std::pair<int, PResult>> events)
    {
        static const unsigned char payload[] = {5, 6};
        server.bufferPacket(0, const_cast<unsigned char*>(payload), 2, 0);
        server.send();
        if (g_ms - lastPing >= 100) {
            PingRequestPacket ping;
            ping.setConnectionId(0);
            ping.setTime(g_ms);
            end.sendPingRequest(ping, &endSocket);
            lastPing = g_ms;
        }
        toPath(serverSocket, false);
        toPath(endSocket, true);
        while (!path.empty() && path.front().at <= g_ms) {
            const InFlight d = path.front();
            path.pop_front();
            if (d.toServer) {
                serverSocket.queue(d.bytes, address);
                continue;
            }
            const unsigned size = static_cast<unsigned>(d.bytes.size());
            const unsigned type = packetType(d.bytes.data());
            if (type == PTData) {
                end.receiveDataPacket(d.bytes.data(), size, g_ms);
                unsigned char buffer[kMaxPacketSize];
                unsigned length = 0;
                while (end.getPacketFromRecvQueue(buffer, length) != PRNoPacket) {
                }
            } else if (type == PTPingRequest || type == PTPingResponse) {
                end.receivePingPacket(d.bytes.data(), size);
                if (type == PTPingRequest) {
                    PingResponsePacket response;
                    response.setConnectionId(0);
                    response.setRequestTime(readU32(d.bytes.data() + 8));
                    end.sendPingResponse(response, &endSocket);
                }
            }
        }
        pass();
        g_ms += 50;
        for (const auto& e : events)
            if (e.first == 0 && e.second == PRTimeOut)
                return false;
        return true;
    }
};

// An outage shorter than the silence time-out keeps the player: what the
// server sent just before it is owed from when the player was heard again.
TEST_F(ServerTest, APlayerBackFromAnOutageShorterThanTheTimeOutStays)
{
    start();
    const auto address = client(2);
    ASSERT_EQ(join(address), 0);
    drain();
    LossyPlayer player([this] { pass(); }, address);
    const uint32_t began = g_ms;
    player.outageFrom = began + 10000;
    player.outageTo = player.outageFrom + 29300;
    while (g_ms - began < 100000) {
        const uint32_t at = g_ms - began;
        ASSERT_TRUE(player.step(*server, *socket, drain())) << "timed out at " << at << " ms";
    }
    EXPECT_TRUE(player.step(*server, *socket, drain()));
    EXPECT_TRUE(drain().empty());
    EXPECT_GT(player.end.getDataPacketsReceived(), 1000u) << "the data flowed again";
}

// One heard again after a silence that then acknowledges nothing is timed
// out once it has owed for the time-out and the few seconds of silence left
// out, not before; one that settles what it owed stays.
TEST_F(ServerTest, APeerHeardAgainThatAcknowledgesNothingTimesOutAfterTheTimeOut)
{
    for (const bool settles : {false, true}) {
        SCOPED_TRACE(settles ? "settles in time" : "acknowledges nothing");
        TearDown();
        SetUp();
        start();
        const auto deaf = client(2);
        ASSERT_EQ(join(deaf), 0);
        drain();
        const auto ping = [this, &deaf](unsigned acknowledged) {
            PingRequestPacket p;
            p.setConnectionId(0);
            stampAcknowledgement(p.bytes, acknowledged, 0x3); // both packets arrived
            deliver(bytesOf(p), deaf);
        };
        unsigned char payload[] = {5, 6};
        ASSERT_EQ(server->bufferPacket(0, payload, 2, 0), PROk);
        ASSERT_EQ(server->send(), PROk);
        const uint32_t sentAt = g_ms;
        g_ms += 1000;
        ping(0);
        g_ms += 20000; // a gap within the silence time-out
        ping(0);
        // Packet 2, which it settles with packet 1 in the trial, or not.
        ASSERT_EQ(server->bufferPacket(0, payload, 2, 0), PROk);
        ASSERT_EQ(server->send(), PROk);
        g_ms += 1000;
        ping(settles ? 2 : 0);
        ASSERT_TRUE(drain().empty());
        const uint32_t due = sentAt + 30000 + SWConnection::kMostSilenceLeftOut;
        while (g_ms + 2000 <= due) {
            g_ms += 2000;
            ping(settles ? 2 : 0);
            ASSERT_TRUE(drain().empty()) << "at " << g_ms - sentAt << " ms";
        }
        g_ms = due;
        pass();
        EXPECT_TRUE(drain().empty()) << "owed for exactly the time-out outside the silence left out";
        g_ms = due + 1;
        ping(settles ? 2 : 0);
        if (settles)
            EXPECT_TRUE(drain().empty()) << "nothing owed";
        else
            EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{0, PRTimeOut}}));
    }
}

// A client that takes nothing in is closed however it spaces its answers:
// skipping every second ping (heard every 6 s) or losing a tenth of the
// datagrams each way at a 600 ms round trip, which fails about one round
// trip in five. A gap stops the clock only for what it lasts past the
// silence time, so what it owes still reaches the time-out.
TEST_F(ServerTest, AClientThatAcknowledgesNothingIsClosedHoweverItSpacesItsAnswers)
{
    start();
    // Joins a client that answers the server's pings, each datagram `oneWay`
    // ms on its way: `answers` says which ping it answers, `through` whether
    // a datagram gets through. The ms from its data's leaving to its
    // time-out, or 0 when none came in 120 s.
    const auto closedAfter = [this](unsigned char host, uint32_t oneWay, const std::function<bool(unsigned)>& answers,
                                    const std::function<bool()>& through) -> uint32_t {
        const auto from = client(host);
        const int id = join(from);
        EXPECT_GE(id, 0);
        drain();
        unsigned char payload[] = {5, 6};
        EXPECT_EQ(server->bufferPacket(id, payload, 2, 0), PROk);
        EXPECT_EQ(server->send(), PROk);
        const uint32_t sentAt = g_ms;
        std::deque<uint32_t> requests; // when each ping reaches the client
        std::deque<std::pair<uint32_t, Bytes>> answered;
        unsigned pings = 0;
        uint32_t closed = 0;
        while (closed == 0 && g_ms - sentAt < 120000) {
            for (const Bytes& sent : takeSent(from))
                if (packetType(sent.data()) == PTPingRequest && through())
                    requests.push_back(g_ms + oneWay);
            while (!requests.empty() && requests.front() <= g_ms) {
                requests.pop_front();
                if (!answers(pings++) || !through())
                    continue;
                PingResponsePacket response;
                response.setConnectionId(static_cast<uint8_t>(id));
                answered.emplace_back(g_ms + oneWay, bytesOf(response));
            }
            while (!answered.empty() && answered.front().first <= g_ms) {
                socket->queue(answered.front().second, from);
                answered.pop_front();
            }
            pass();
            for (const auto& e : drain())
                if (e.first == id && e.second == PRTimeOut)
                    closed = g_ms - sentAt;
            g_ms += 50;
        }
        EXPECT_EQ(server->closeConnection(id, 10, ""), PROk);
        pass();
        drain();
        return closed;
    };
    // Answering one ping in 2, 3, 6 or 9: of all its gaps' silences a few
    // seconds at most are left out.
    unsigned char host = 2;
    for (const unsigned every : {2u, 3u, 6u, 9u}) {
        const uint32_t spaced =
            closedAfter(host++, 0, [every](unsigned ping) { return ping % every == 0; }, [] { return true; });
        EXPECT_GT(spaced, 30000u) << every;
        EXPECT_LE(spaced, 30000u + SWConnection::kMostSilenceLeftOut + 500) << every << "; 0: never closed";
    }

    uint32_t seed = 12345;
    const auto through = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % 10 != 0;
    };
    const uint32_t lossy = closedAfter(host, 300, [](unsigned) { return true; }, through);
    EXPECT_GT(lossy, 30000u);
    EXPECT_LE(lossy, 45000u) << "0: never closed";
}

TEST_F(ServerTest, AClientsDisconnectReasonIsPassedOnOnlyWhenItIsNotTheTransportsOwn)
{
    struct Case {
        int32_t reason;
        std::vector<PResult> events;
    };
    const Case cases[] = {
        {17, {static_cast<PResult>(17), PRDisconnect}},
        {22, {static_cast<PResult>(22), PRDisconnect}},
        {0, {PRDisconnect}},
        {PRNewConnection, {PRDisconnect}},
        {PRTimeOut, {PRDisconnect}},
        {PRDisconnect, {PRDisconnect}},
    };
    start();
    unsigned char host = 2;
    for (const Case& c : cases) {
        const auto from = client(host++);
        const int id = join(from);
        ASSERT_GE(id, 0);
        drain();
        deliver(disconnect(static_cast<uint8_t>(id), c.reason), from);
        std::vector<PResult> got;
        for (const auto& e : drain())
            got.push_back(e.second);
        EXPECT_EQ(got, c.events) << "reason " << c.reason;
    }
}

TEST_F(ServerTest, ReceiveDrainsConnectionsInIdOrder)
{
    start();
    const auto a = client(2), b = client(3);
    ASSERT_EQ(join(a), 0);
    ASSERT_EQ(join(b), 1);
    drain();
    socket->queue(dataPacket(1, 1, Bytes{11}), b);
    socket->queue(dataPacket(0, 1, Bytes{1}), a);
    socket->queue(dataPacket(1, 2, Bytes{12}), b);
    socket->queue(dataPacket(0, 2, Bytes{2}), a);
    pass();
    std::vector<std::pair<int, int>> got;
    unsigned char buffer[kMaxPacketSize];
    int id = -1;
    unsigned length = 0;
    while (server->receive(&id, buffer, &length) == PROk)
        got.emplace_back(id, buffer[0]);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 11}, {1, 12}}));
}

TEST_F(ServerTest, AReceiveRoundGoesOnInIdOrderAndAPassStartsItAgain)
{
    start();
    const auto a = client(2), b = client(3), c = client(4);
    ASSERT_EQ(join(a), 0);
    ASSERT_EQ(join(b), 1);
    ASSERT_EQ(join(c), 2);
    drain();
    socket->queue(dataPacket(2, 1, Bytes{21}), c);
    socket->queue(dataPacket(1, 1, Bytes{11}), b);
    pass();
    unsigned char buffer[kMaxPacketSize];
    int id = -1;
    unsigned length = 0;
    ASSERT_EQ(server->receive(&id, buffer, &length), PROk);
    EXPECT_EQ(id, 1);
    // A pass in the middle of a round: the next receive starts from the lowest id.
    deliver(dataPacket(0, 1, Bytes{1}), a);
    std::vector<std::pair<int, int>> got;
    while (server->receive(&id, buffer, &length) == PROk)
        got.emplace_back(id, buffer[0]);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 1}, {2, 21}}));

    // Events wait in the same queues as data.
    socket->queue(dataPacket(2, 2, Bytes{22}), c);
    socket->queue(disconnect(1, 77), b);
    pass();
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{
                           {1, static_cast<PResult>(77)}, {1, PRDisconnect}, {2, PROk}}));
    EXPECT_TRUE(drain().empty());
}

TEST_F(ServerTest, ARepeatedConnectRequestKeepsTheConnectionAndItsId)
{
    start();
    const auto a = client(2);
    ASSERT_EQ(join(a), 0);
    unsigned char payload[] = {7};
    ASSERT_EQ(server->bufferPacket(0, payload, 1, 0), PROk);
    server->send();
    takeSent(a);
    EXPECT_EQ(answer(connectRequest(), a), 1000) << "the same id again";
    EXPECT_EQ(server->getNumberOfConnections(), 1u);
    EXPECT_EQ(server->getConnectionState(0), ConnectionState::Connected) << "still connected";
    deliver(acceptAck(0), a);
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{0, PRNewConnection}}))
        << "the second acknowledgement tells the game nothing";
    ASSERT_EQ(server->bufferPacket(0, payload, 1, 0), PROk);
    server->send();
    const std::vector<Bytes> sent = takeSent(a);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1] & 0x3F, 2) << "the stream goes on where it was";

    // Still waiting for its acknowledgement, a client asking again gets the
    // same id and no second place; once it is gone the id serves the next.
    const auto b = client(3);
    EXPECT_EQ(answer(connectRequest(), b), 1001);
    EXPECT_EQ(answer(connectRequest(), b), 1001);
    EXPECT_EQ(server->getNumberOfConnections(), 2u);
    deliver(acceptAck(1), b);
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{1, PRNewConnection}}));
    ASSERT_EQ(server->closeConnection(1, 21, ""), PROk);
    pass();
    EXPECT_EQ(join(client(4)), 1) << "the freed id is handed out first";
    EXPECT_EQ(drain(), (std::vector<std::pair<int, PResult>>{{1, PRNewConnection}}));
}

TEST_F(ServerTest, AClosedAdmissionAnswersNoConnectRequestAndServesTheConnectionsThereAre)
{
    start();
    const int id = join(client(2));
    ASSERT_GE(id, 0);
    takeSent(client(2));
    server->closeAdmission();
    EXPECT_EQ(answer(connectRequest(), client(3)), -2) << "no accept, no denial";
    deliver(dataPacket(static_cast<uint8_t>(id), 1, Bytes{0x55}), client(2));
    unsigned char buffer[kMaxPacketSize];
    int from = -1;
    unsigned length = 0;
    PResult r = PRNoPacket;
    do
        r = server->receive(&from, buffer, &length);
    while (r == PRNewConnection);
    EXPECT_EQ(r, PROk) << "the connection there is still delivers";
    EXPECT_EQ(from, id);
    g_ms += NetServer::kPingInterval + 1;
    pass();
    EXPECT_EQ(takeSent(client(2)).size(), 1u) << "and is pinged";
}

TEST_F(ServerTest, EachDatagramOfABatchIsAnsweredToItsOwnSender)
{
    start();
    for (unsigned char host = 2; host <= 4; ++host)
        socket->queue(connectRequest(), client(host));
    socket->queue(Bytes{0, 0, 0x90, 0, 0, 0, 0}, client(5)); // server info
    pass();
    std::vector<Bytes> to2, to3, to4, to5;
    for (const auto& s : socket->sent) {
        for (auto [host, out] : {std::pair{2, &to2}, {3, &to3}, {4, &to4}, {5, &to5}})
            if (std::equal(s.to.bytes + 2, s.to.bytes + 8, client(static_cast<unsigned char>(host)).bytes + 2))
                out->push_back(s.bytes);
    }
    for (const auto* accepts : {&to2, &to3, &to4}) {
        ASSERT_EQ(accepts->size(), 1u);
        EXPECT_EQ(packetType(accepts->front().data()), PTConnectAccept);
    }
    EXPECT_NE(to2[0][8], to3[0][8]);
    EXPECT_NE(to3[0][8], to4[0][8]);
    ASSERT_EQ(to5.size(), 1u);
    EXPECT_EQ(packetType(to5[0].data()), PTServerInfo);
    EXPECT_EQ(socket->sent.size(), 4u);
}

TEST_F(ServerTest, AWaitingConnectionIsFirstPingedAPingIntervalAfterItsAccept)
{
    start();
    // Long after the start, when a ping interval from time 0 is long past.
    g_ms += 10 * NetServer::kPingInterval;
    pass();
    ASSERT_GE(answer(connectRequest(), client(2)), 1000);
    pass();
    EXPECT_TRUE(takeSent(client(2)).empty()) << "the accept has just gone: no ping behind it";
    g_ms += NetServer::kPingInterval;
    pass();
    EXPECT_TRUE(takeSent(client(2)).empty());
    g_ms += 1;
    pass();
    const std::vector<Bytes> sent = takeSent(client(2));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(packetType(sent[0].data()), PTPingRequest);
}

TEST_F(ServerTest, APassHandlesABoundedNumberOfDatagrams)
{
    start();
    for (int i = 0; i < 1000; ++i)
        socket->queue(Bytes{1, 2, 3}, client(9, static_cast<unsigned short>(i)));
    socket->queue(Bytes{0, 0, 0x90, 0, 0, 0, 0}, client(2));
    int id = -1;
    EXPECT_EQ(server->update(&id), PROk) << "more is waiting";
    EXPECT_EQ(socket->incoming.size(), 1001u - NetServer::kDatagramsPerPass);
    while (server->update(&id) != PRNoPacket) {
    }
    EXPECT_EQ(takeSent(client(2)).size(), 1u) << "the request behind the junk is answered";
}

TEST_F(ServerTest, OversizedDatagramsAreDiscarded)
{
    start();
    Bytes big(kMaxPacketSize + 1, 0);
    big[2] = 0x90;
    deliver(big, client(2));
    EXPECT_TRUE(takeSent(client(2)).empty());
    big.resize(kMaxPacketSize);
    deliver(big, client(2));
    EXPECT_EQ(takeSent(client(2)).size(), 1u);
}

// The state each connection is in decides what a shut-down says to it: the
// accepted and the connected ones hear three disconnects each, one already
// closing hears nothing more.
// The waiting one is closed too, without a word: it never acknowledged.
TEST_F(ServerTest, ShutDownSaysGoodbyeToConnectedConnectionsOnly)
{
    start();
    ASSERT_EQ(join(client(2)), 0);
    ASSERT_EQ(answer(connectRequest(), client(3)), 1001);
    ASSERT_EQ(join(client(4)), 2);
    ASSERT_EQ(server->closeConnection(2, PRTimeOut, "out"), PROk);
    const struct {
        int id;
        int state;
    } states[] = {{0, 2}, {1, 1}, {2, -1}, {9, -1}};
    for (const auto& c : states)
        EXPECT_EQ(static_cast<int>(server->getConnectionState(c.id)), c.state) << c.id;
    std::vector<Bytes> sent;
    socket->deliver = [&sent](const unsigned char* data, int length) { sent.emplace_back(data, data + length); };
    server->shutDown();
    unsigned disconnects = 0;
    for (const Bytes& d : sent) {
        ASSERT_EQ(d.size(), DisconnectPacket::kSize);
        EXPECT_EQ(readU32(d.data() + 8), static_cast<uint32_t>(PRDisconnect));
        ++disconnects;
    }
    EXPECT_EQ(disconnects, 3u);
}

std::vector<std::string> g_lines;
void keepLine(vorn::mox2::DebugType, const std::string&, const std::string&, int, const std::string&,
              const std::string& message, const std::string&)
{
    g_lines.push_back(message);
}

TEST_F(ServerTest, AFullReceiveQueueIsReportedOnceOnTheCallingThread)
{
    start();
    const auto a = client(2);
    ASSERT_EQ(join(a), 0);
    drain();
    g_lines.clear();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &keepLine);
    for (unsigned i = 0; i < SWConnection::kReceiveQueueSize + 3; ++i)
        socket->queue(dataPacket(0, (i + 1) & 63, Bytes{1}), a);
    int id = -1;
    while (server->update(&id) != PRNoPacket) {
    }
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &vorn::mox2::defaultCallback);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("receive queue full"), std::string::npos);
    EXPECT_EQ(drain().size(), SWConnection::kReceiveQueueSize);
}

TEST(ProtocolModule, PublishesTheTransportServer)
{
    auto* module = new ProtocolModule();
    std::vector<vorn::mox2::ClassRegInfo> classes;
    module->getClassList(classes);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].classId, 0x68EC88FEu);
    EXPECT_EQ(classes[0].className, "vorn.mox2.io.NetServer.Standard");
    vorn::mox2::IBase* made = classes[0].create(IID_INetServer, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->queryInterface(vorn::mox2::IID_IBase), nullptr);
    made->release();
    EXPECT_EQ(classes[0].create(IID_INetServer, module), nullptr) << "no aggregation";
    EXPECT_EQ(classes[0].create(12345, nullptr), nullptr);
    EXPECT_NE(module->queryInterface(vorn::mox2::IID_IModule), nullptr);
    module->release();
}

} // namespace
