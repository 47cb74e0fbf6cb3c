#pragma once
// A transport server over a FakeSocket with a clock the test moves: clients
// are addresses that queue datagrams, a pass is one update().

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FakeSocket.h"
#include "net/transport/NetServer.h"

namespace transport_test {

using namespace vorn::mox2::io;
using vorn::network::FakeSocket;
using vorn::network::FakeSocketManager;
using vorn::network::ISocket;
using vorn::network::makeAddress;
using Bytes = std::vector<unsigned char>;

inline uint32_t g_ms = 1000000;
inline int64_t g_seconds = 1700000000;
inline uint32_t fixtureClock()
{
    return g_ms;
}
inline int64_t fixtureSeconds()
{
    return g_seconds;
}

template <typename P>
Bytes bytesOf(const P& p)
{
    return Bytes(p.bytes, p.bytes + P::kSize);
}

inline Bytes connectRequest(const std::string& password = "", uint32_t protocol = 4098, uint32_t game = 1210,
                            const std::string& reconnect = "")
{
    ConnectRequestPacket p;
    p.setProtocolVersion(protocol);
    p.setGameVersion(game);
    p.setPassword(password);
    p.setReconnectPassword(reconnect);
    return bytesOf(p);
}

inline Bytes acceptAck(uint8_t id)
{
    ConnectAcceptAckPacket p;
    p.setConnectionId(id);
    return bytesOf(p);
}

inline Bytes disconnect(uint8_t id, int32_t reason)
{
    DisconnectPacket p;
    p.setConnectionId(id);
    p.setReason(reason);
    return bytesOf(p);
}

inline Bytes dataPacket(uint8_t id, unsigned sequence, const Bytes& payload)
{
    Bytes d(kDataHeaderSize + payload.size());
    frameDataPacket(d.data(), id, sequence, payload.data(), static_cast<unsigned>(payload.size()));
    return d;
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_ms = 1000000;
        g_seconds = 1700000000;
        server = new NetServer();
        server->setSocketManager(&manager);
        server->setClocks(&fixtureClock, &fixtureSeconds);
        server->setVersion(1210);
        server->setUnjoinedCheck(true);
    }
    void TearDown() override
    {
        // The list of those not joined, kept between requests, matched a
        // fresh one each time it was used.
        EXPECT_EQ(server->getUnjoinedMismatches(), 0u);
        server->release();
    }

    void start(unsigned maxConnections = 64)
    {
        server->setMaxNumberOfConnections(maxConnections);
        ASSERT_EQ(server->init("127.0.0.1", 5000, false), PROk);
        socket = manager.last;
    }
    static ISocket::Address client(unsigned char host, unsigned short port = 40000)
    {
        return makeAddress(127, 0, 0, host, port);
    }
    // Queues the datagram and runs one pass.
    void deliver(const Bytes& d, const ISocket::Address& from)
    {
        socket->queue(d, from);
        pass();
    }
    void pass()
    {
        int id = -1;
        server->update(&id);
    }
    // Everything sent to the address since the last call, and forgets it all.
    std::vector<Bytes> takeSent(const ISocket::Address& to)
    {
        std::vector<Bytes> out;
        for (const auto& s : socket->sent)
            if (std::equal(s.to.bytes + 2, s.to.bytes + 8, to.bytes + 2))
                out.push_back(s.bytes);
        socket->sent.clear();
        return out;
    }
    // The denial reason of the one answer, or -1 for an accept's id + 1000,
    // -2 for no answer.
    int answer(const Bytes& request, const ISocket::Address& from)
    {
        deliver(request, from);
        const std::vector<Bytes> sent = takeSent(from);
        if (sent.empty())
            return -2;
        const Bytes& a = sent.back();
        if (a.size() == ConnectDeniedPacket::kSize && packetType(a.data()) == PTConnectDenied)
            return static_cast<int>(readU32(a.data() + 8));
        if (a.size() == ConnectAcceptPacket::kSize && packetType(a.data()) == PTConnectAccept)
            return 1000 + a[8];
        return -3;
    }
    // Connects and acknowledges; the id, or -1.
    int join(const ISocket::Address& from, const std::string& password = "")
    {
        const int a = answer(connectRequest(password), from);
        if (a < 1000)
            return -1;
        deliver(acceptAck(static_cast<uint8_t>(a - 1000)), from);
        return a - 1000;
    }
    // The server's next process: eight places, four taken by players of
    // its own, four kept for returning clients with "4821".
    void restartWithReconnectPlaces()
    {
        TearDown();
        SetUp();
        start(8);
        for (unsigned char host = 10; host < 14; ++host)
            ASSERT_GE(join(client(host)), 0);
        ASSERT_TRUE(server->setReconnectPassword("4821", 4));
    }
    // Every result receive gives until PRNoPacket, with the ids.
    std::vector<std::pair<int, PResult>> drain()
    {
        std::vector<std::pair<int, PResult>> out;
        unsigned char buffer[kMaxPacketSize];
        for (;;) {
            int id = -1;
            unsigned length = 0;
            const PResult r = server->receive(&id, buffer, &length);
            if (r == PRNoPacket)
                return out;
            out.emplace_back(id, r);
        }
    }

    FakeSocketManager manager;
    NetServer* server = nullptr;
    FakeSocket* socket = nullptr;
};

} // namespace transport_test
