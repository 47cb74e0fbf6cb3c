// Waiting for a server's information answer, and the info line buffer.

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/module/IoModule.h"
#include "net/connection/WaitServer.h"
#include "net/transport/UDPSocket.h"

using namespace vorn::qz;
using vorn::network::ISocket;

namespace {

// What the fake sockets share with the test. It lives outside them because the code under test
// holds the socket, so the sent data and the counts stay readable after a socket is gone.
struct Wire {
    std::vector<std::vector<unsigned char>> sent;
    std::deque<std::vector<unsigned char>> inbox;
    bool sendFails = false;
    int sockets = 0;
};

class FakeSocket : public ISocket {
public:
    explicit FakeSocket(Wire& wire) : m_wire(wire) {}
    void close() override {}
    bool send(const unsigned char* data, int length) override
    {
        // Recorded before the result is chosen, so a failed send shows up in sent too.
        m_wire.sent.emplace_back(data, data + length);
        return !m_wire.sendFails;
    }
    int receiveFrom(unsigned char* buffer, int size) override { return receive(buffer, size); }
    int receive(unsigned char* buffer, int size) override
    {
        // 0 means nothing is waiting. Otherwise one whole datagram leaves the inbox per call, and
        // what does not fit the buffer is dropped, as with UDP.
        if (m_wire.inbox.empty())
            return 0;
        std::vector<unsigned char> d = m_wire.inbox.front();
        m_wire.inbox.pop_front();
        const int n = std::min<int>(size, static_cast<int>(d.size()));
        std::memcpy(buffer, d.data(), static_cast<std::size_t>(n));
        return n;
    }
    bool setBroadcast(unsigned short) override { return false; }
    void setPeerAddress(const Address&) override {}
    const Address& getPeerAddress() override { return m_address; }
    int nameToAddress(const std::string&, Address*, std::list<Address>*) override { return 0; }
    bool addressToString(const Address&, std::string*) override { return false; }
    bool equalAddress(const Address*, const Address*) override { return false; }
    bool equalAddressAndPort(const Address*, const Address*) override { return false; }
    bool getPacketInfo(PacketInfo*) override { return false; }
    bool getBlockingMode() override { return false; }
    bool setBlockingMode(bool) override { return true; }
    int getDescriptor() const override { return -1; }

private:
    Wire& m_wire;
    Address m_address;
};

class FakeSocketManager : public vorn::network::SocketManager {
public:
    explicit FakeSocketManager(Wire& wire) : m_wire(wire) {}
    ISocket* connect(const std::string& text, bool) override
    {
        // The one address that fails to connect; it does not count in sockets.
        if (text == "bad")
            return nullptr;
        ++m_wire.sockets;
        return new FakeSocket(m_wire);
    }

private:
    Wire& m_wire;
};

// Installs the global socket manager for one test and clears it when the test returns, a failed
// ASSERT included. Declared after the manager and before the WaitServer, it is undone after the
// WaitServer is destroyed and while the manager still exists.
struct ManagerGuard {
    explicit ManagerGuard(vorn::network::SocketManager* m) { vorn::mox2::io::socketManager = m; }
    ~ManagerGuard() { vorn::mox2::io::socketManager = nullptr; }
};

// Frames of dt until `seconds` have passed; the results of each.
std::vector<int> run(WaitServer& wait, float seconds, float dt = 0.5f)
{
    std::vector<int> results;
    // The small margin keeps rounding in the sum of dt from adding a frame: 15.5 s at 0.5 s a
    // frame gives 31 updates.
    for (float t = 0; t < seconds - 1e-3f; t += dt)
        results.push_back(wait.update(dt));
    return results;
}

} // namespace

TEST(WaitServerTest, FirstRequestAfterSixteenSecondsThenEveryThree)
{
    Wire wire;
    FakeSocketManager sockets(wire);
    ManagerGuard guard(&sockets);
    WaitServer wait;
    EXPECT_EQ(wait.update(1), WaitServer::Idle);
    ASSERT_TRUE(wait.waitForServer("127.0.0.1:14567", 30));
    run(wait, 15.5f);
    EXPECT_TRUE(wire.sent.empty());
    EXPECT_EQ(wait.update(0.5f), WaitServer::Waiting);
    ASSERT_EQ(wire.sent.size(), 1u);
    EXPECT_EQ(wire.sent[0], (std::vector<unsigned char>{0, 0, 0x90, 0, 0, 0, 0, 0}));
    // Six frames of 0.5 s reach the next request, at 19 s in all and still inside the limit of 30.
    run(wait, 3);
    EXPECT_EQ(wire.sent.size(), 2u);

    wire.inbox.push_back({0, 0, 0xA0, 0, 0, 0}); // six bytes: not an answer
    EXPECT_EQ(wait.update(0.1f), WaitServer::Waiting);
    wire.inbox.push_back({0, 0, 0xA0, 0, 0, 0, 0});
    EXPECT_EQ(wait.update(0.1f), WaitServer::Answered);
    // Answered is reported once; the wait is over after it.
    EXPECT_EQ(wait.update(0.1f), WaitServer::Idle);
}

TEST(WaitServerTest, TimeLimitFailuresAndReuse)
{
    Wire wire;
    {
        // No ManagerGuard exists yet, so the global manager is null and the wait cannot start.
        WaitServer wait;
        EXPECT_FALSE(wait.waitForServer("127.0.0.1:1", 10)); // no socket manager
    }
    FakeSocketManager sockets(wire);
    ManagerGuard guard(&sockets);
    WaitServer wait;
    EXPECT_FALSE(wait.waitForServer("bad", 10));
    ASSERT_TRUE(wait.waitForServer("127.0.0.1:1", 10));
    std::vector<int> results = run(wait, 10);
    EXPECT_EQ(results.back(), WaitServer::TimedOut);
    EXPECT_TRUE(wire.sent.empty()); // gave up before the first request

    ASSERT_TRUE(wait.waitForServer("127.0.0.1:1", 60));
    ASSERT_TRUE(wait.waitForServer("127.0.0.1:1", 60)); // the held socket is reused
    // One socket for the wait that timed out and one for the two calls after it; the refused
    // address made none. A new wait after a timeout connects again, while a call during a running
    // wait keeps the socket.
    EXPECT_EQ(wire.sockets, 2);
    wire.sendFails = true;
    // 16 s reach the first request, and its failure ends the wait.
    results = run(wait, 16);
    EXPECT_EQ(results.back(), WaitServer::SendFailed);
    EXPECT_EQ(wait.update(1), WaitServer::Idle);
}

TEST(InfoBufferTest, NewestLineLastAndResizing)
{
    InfoBuffer buffer;
    EXPECT_EQ(buffer.getSize(), 5);
    for (const char* line : {"a", "b", "c", "d", "e"})
        buffer.insertString(line);
    EXPECT_EQ(buffer.getString(0), "a");
    EXPECT_EQ(buffer.getString(4), "e");
    EXPECT_EQ(buffer.getString(7), "c");
    buffer.insertString("f");
    EXPECT_EQ(buffer.getString(0), "b");
    EXPECT_EQ(buffer.getString(4), "f");
    // Shrinking keeps the lines at the front: b, c, d, e, f becomes b, c, d, so the newest ones
    // go. Growing adds empty lines at the end and does not bring them back.
    buffer.setSize(3);
    EXPECT_EQ(buffer.getString(2), "d");
    buffer.setSize(6);
    EXPECT_EQ(buffer.getSize(), 6);
    EXPECT_EQ(buffer.getString(3), "");
    EXPECT_EQ(buffer.getString(0), "b");
    buffer.clear();
    EXPECT_EQ(buffer.getString(0), "");
    EXPECT_EQ(buffer.getSize(), 6);
    InfoBuffer one(1);
    one.insertString("x");
    // With a single line, index 5 wraps to 0.
    EXPECT_EQ(one.getString(5), "x");
}
