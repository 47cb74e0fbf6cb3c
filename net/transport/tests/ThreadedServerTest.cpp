// The transport server with its receive thread on loopback, the main thread
// calling in at the same time: run under ThreadSanitizer by
// `make test-thread-sanitize`. Nothing here depends on speed; every wait has
// a generous deadline.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <poll.h>

#include "LoopbackEndpoint.h"
#include "ServerFixture.h"
#include "net/transport/UDPSocket.h"

using namespace transport_test;

namespace {

using UdpClient = vorn::network::LoopbackEndpoint;

TEST(ThreadedServer, ReceiveThreadAndMainThreadShareTheServer)
{
    vorn::network::SocketManager sockets;
    NetServer* server = new NetServer();
    server->setSocketManager(&sockets);
    server->setVersion(1210);
    UdpClient probe;
    const unsigned port = probe.port(); // a free port, handed over below
    UdpClient client;
    UdpClient flooder;
    ASSERT_EQ(server->init("127.0.0.1", port, true), PRSocketFailed) << "the port is taken by the probe";
    server->release();

    server = new NetServer();
    server->setSocketManager(&sockets);
    server->setVersion(1210);
    // Any port the system picks for a fresh socket is free now.
    unsigned serverPort = 0;
    {
        UdpClient spare;
        serverPort = spare.port();
    }
    ASSERT_EQ(server->init("127.0.0.1", serverPort, true), PROk);

    client.sendTo(serverPort, connectRequest());
    const Bytes accept = client.waitFor(13);
    ASSERT_EQ(accept.size(), 13u);
    client.sendTo(serverPort, acceptAck(accept[8]));

    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        Bytes junk{0, 0, 0xF0, 0, 0, 0, 0, 200, 0};
        while (flooding.load())
            flooder.sendTo(serverPort, junk);
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    unsigned char buffer[kMaxPacketSize];
    bool connected = false;
    unsigned payloads = 0;
    auto lastSend = std::chrono::steady_clock::now();
    while (payloads < 3 && std::chrono::steady_clock::now() < deadline) {
        int id = -1;
        unsigned length = 0;
        const PResult r = server->receive(&id, buffer, &length);
        if (r == PRNewConnection)
            connected = true;
        if (r == PROk && length == 1 && buffer[0] == 0x55) {
            ++payloads;
            server->bufferPacket(id, buffer, length, 0);
        }
        if (r == PRNoPacket) {
            // The next payload, again now and then: the flood may crowd it out.
            if (connected && std::chrono::steady_clock::now() - lastSend > std::chrono::milliseconds(20)) {
                client.sendTo(serverPort, dataPacket(accept[8], payloads + 1, Bytes{0x55}));
                lastSend = std::chrono::steady_clock::now();
            }
            server->send();
            server->getTime();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    flooding.store(false);
    flood.join();
    EXPECT_TRUE(connected);
    EXPECT_EQ(payloads, 3u);
    EXPECT_GT(server->getLongestPassHold(), 0.0);
    server->shutDown();
    EXPECT_EQ(server->send(), PRFailed) << "no socket after the shut-down";
    server->release();
}

// A socket manager whose wait ends only when the transport wakes it: a
// transport that never did would never stop.
class WokenOnlySockets : public FakeSocketManager {
public:
    int sleepUnlessWoken(std::vector<ISocket*>&, float, int wakeDescriptor) override
    {
        pollfd wake{wakeDescriptor, POLLIN, 0};
        return wakeDescriptor < 0 ? -1 : ::poll(&wake, 1, -1);
    }
};

TEST(ThreadedServer, ShutDownWakesTheReceiveThreadWhichAdmitsNobodyOnTheWayOut)
{
    WokenOnlySockets sockets;
    NetServer* server = new NetServer();
    server->setSocketManager(&sockets);
    server->setVersion(1210);
    ASSERT_EQ(server->init("127.0.0.1", 5000, true), PROk);
    FakeSocket* socket = sockets.last;
    // The socket goes with the shut-down: what it sends is kept here.
    std::vector<Bytes> sent;
    socket->deliver = [&sent](const unsigned char* data, int length) { sent.emplace_back(data, data + length); };
    // Wait for the thread's one pass, which runs only once shut-down woke it:
    // a server-info request, which is still answered, and a connect request.
    socket->queue(Bytes{0, 0, 0x90, 0, 0, 0, 0}, makeAddress(127, 0, 0, 8, 40000));
    socket->queue(connectRequest(), makeAddress(127, 0, 0, 9, 40000));
    server->shutDown();
    ASSERT_EQ(sent.size(), 1u) << "the last pass answered the server-info request only";
    EXPECT_EQ(sent[0].size(), 136u);
    server->release();
}

} // namespace
