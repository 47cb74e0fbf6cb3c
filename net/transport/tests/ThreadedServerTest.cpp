// The transport server with its receive thread on loopback, the main thread
// calling in at the same time: run under ThreadSanitizer by
// `make test-thread-sanitize`. Nothing here depends on speed; every wait has
// a generous deadline.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "net/transport/UDPSocket.h"

using namespace transport_test;

namespace {

class UdpClient {
public:
    explicit UdpClient(const char* host)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = ::inet_addr(host);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        timeval tv{0, 100000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~UdpClient() { ::close(m_fd); }
    unsigned port() const
    {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n);
        return ntohs(a.sin_port);
    }
    void sendTo(unsigned port, const Bytes& d) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::sendto(m_fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // The next datagram of the given size within 30 s; empty when none came.
    Bytes waitFor(size_t size) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        unsigned char buffer[2048];
        while (std::chrono::steady_clock::now() < deadline) {
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got == static_cast<ssize_t>(size))
                return Bytes(buffer, buffer + got);
        }
        return {};
    }

private:
    int m_fd = -1;
};

TEST(ThreadedServer, ReceiveThreadAndMainThreadShareTheServer)
{
    vorn::network::SocketManager sockets;
    NetServer* server = new NetServer();
    server->setSocketManager(&sockets);
    server->setVersion(1210);
    UdpClient probe("127.0.0.1");
    const unsigned port = probe.port(); // a free port, handed over below
    UdpClient client("127.0.0.1");
    UdpClient flooder("127.0.0.1");
    ASSERT_EQ(server->init("127.0.0.1", port, true), PRSocketFailed) << "the port is taken by the probe";
    server->release();

    server = new NetServer();
    server->setSocketManager(&sockets);
    server->setVersion(1210);
    // Any port the system picks for a fresh socket is free now.
    unsigned serverPort = 0;
    {
        UdpClient spare("127.0.0.1");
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

} // namespace
