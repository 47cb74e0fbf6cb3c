#include "net/transport/UDPSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "io/module/IoModule.h"

using namespace vorn::network;

namespace {

// The port a listening socket was given by the system.
unsigned short boundPort(const ISocket& socket)
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    getsockname(socket.getDescriptor(), reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
}

ISocket::Address loopback(unsigned short port)
{
    UDPSocket resolver;
    ISocket::Address a;
    EXPECT_EQ(resolver.nameToAddress("127.0.0.1:" + std::to_string(port), &a, nullptr), 0);
    return a;
}

TEST(UDPSocket, SplitsHostAndPort)
{
    struct Case {
        const char* text;
        const char* name;
        unsigned short port;
    };
    const std::vector<Case> cases = {
        {"10.0.0.5:14567", "10.0.0.5", 14567}, {"10.0.0.5", "10.0.0.5", 0}, {"a:b:80", "a:b", 80},
        {":23000", "", 23000},                 {"x:99999", "x", 99999 % 65536}, {"h: +12x", "h", 12},
        {"h:-1", "h", 65535},                  {"h:", "h", 0},             {"h:abc", "h", 0},
        {"h:4294967297", "h", 1},
    };
    UDPSocket s;
    for (const Case& c : cases) {
        std::string name = "unchanged";
        unsigned short port = 1;
        EXPECT_TRUE(s.stringToNameAndPort(c.text, &name, &port));
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST(UDPSocket, ResolvesNumericTextsAndKeepsTheQuirks)
{
    UDPSocket s;
    ISocket::Address a;
    a.length = 9;
    EXPECT_EQ(s.nameToAddress("1.2.3.4:5", &a, nullptr), 0);
    EXPECT_EQ(a.port(), 5);
    EXPECT_EQ(a.bytes[4], 1);
    EXPECT_EQ(a.bytes[7], 4);
    EXPECT_EQ(a.length, 9) << "the length byte is the caller's";
    std::string text;
    EXPECT_TRUE(s.addressToString(a, &text));
    EXPECT_EQ(text, "1.2.3.4:5");

    EXPECT_EQ(s.nameToAddress("0001.0002.003.04:5", &a, nullptr), 2) << "a numeric text over 15 characters";
    EXPECT_EQ(s.nameToAddress("localhost:7", &a, nullptr), 0);
    EXPECT_EQ(a.bytes[4], 127);
    EXPECT_EQ(a.port(), 7);
    std::memset(a.bytes, 0x55, sizeof a.bytes);
    EXPECT_EQ(s.nameToAddress(":80", &a, nullptr), 1) << "no name: nothing to look up";
    for (unsigned char b : a.bytes)
        EXPECT_EQ(b, 0);

    ISocket::Address b = loopback(23000);
    EXPECT_TRUE(s.addressToString(b, &text));
    EXPECT_EQ(text, "127.0.0.1:23000");
    ISocket::Address c = loopback(23001);
    EXPECT_TRUE(s.equalAddress(&b, &c));
    EXPECT_FALSE(s.equalAddressAndPort(&b, &c));
    c = loopback(23000);
    EXPECT_TRUE(s.equalAddressAndPort(&b, &c));
}

TEST(UDPSocket, DatagramsGoBackToTheirSender)
{
    UDPSocket server;
    ASSERT_TRUE(server.listen("127.0.0.1:0", false));
    EXPECT_NE(fcntl(server.getDescriptor(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_FALSE(server.getBlockingMode());
    const unsigned short port = boundPort(server);
    ASSERT_NE(port, 0);

    SocketManager manager;
    ASSERT_TRUE(manager.init());
    std::unique_ptr<ISocket> client(manager.connect("127.0.0.1:" + std::to_string(port), false));
    ASSERT_NE(client, nullptr);
    EXPECT_NE(fcntl(client->getDescriptor(), F_GETFD) & FD_CLOEXEC, 0);

    unsigned char buffer[1472];
    EXPECT_EQ(server.receiveFrom(buffer, sizeof buffer), 0) << "nothing waiting";
    std::vector<ISocket*> waitOn{&server};
    EXPECT_EQ(manager.sleep(waitOn, 0.0f), 0);
    // An event descriptor ends the wait as a datagram does; a wait that
    // missed it would last for days.
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(wake, 0);
    EXPECT_EQ(manager.sleepUnlessWoken(waitOn, 0.0f, wake), 0);
    const uint64_t one = 1;
    ASSERT_EQ(::write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    EXPECT_EQ(manager.sleepUnlessWoken(waitOn, 1e6f, wake), 1);
    ::close(wake);

    const unsigned char hello[] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(client->send(hello, sizeof hello));
    EXPECT_EQ(manager.sleep(waitOn, 5.0f), 1);
    ASSERT_EQ(server.receiveFrom(buffer, sizeof buffer), 7);
    EXPECT_EQ(buffer[6], 7);
    const ISocket::Address sender = server.getPeerAddress();
    EXPECT_EQ(sender.bytes[4], 127);

    ASSERT_TRUE(server.send(hello, 3));
    EXPECT_EQ(server.getSentCount(), 1u);
    std::vector<ISocket*> clientOnly{client.get()};
    EXPECT_EQ(manager.sleep(clientOnly, 5.0f), 1);
    EXPECT_EQ(client->receive(buffer, sizeof buffer), 3);

    // Broadcasting is only switched, never used here: no traffic leaves the host.
    ASSERT_TRUE(server.setBroadcast(23000));
    EXPECT_TRUE(server.isBroadcasting());
    server.setPeerAddress(sender);
    EXPECT_FALSE(server.isBroadcasting());

    EXPECT_TRUE(server.setBlockingMode(true));
    EXPECT_TRUE(server.getBlockingMode());
    EXPECT_EQ(fcntl(server.getDescriptor(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(UDPSocket, OpeningFailuresLeaveNoDescriptor)
{
    UDPSocket s;
    EXPECT_FALSE(s.listen("localhost:0", false)) << "a listen host must be dotted";
    EXPECT_EQ(s.getDescriptor(), -1);
    // An empty host means any interface; the tests bind loopback only.
    sockaddr_in any{};
    EXPECT_TRUE(s.stringToAddress(":23000", &any));
    EXPECT_EQ(any.sin_addr.s_addr, htonl(INADDR_ANY));
    EXPECT_EQ(ntohs(any.sin_port), 23000);
    EXPECT_EQ(any.sin_family, AF_INET);
    ASSERT_TRUE(s.listen("127.0.0.1:0", false));
    EXPECT_NE(boundPort(s), 0);
    int reuse = 1;
    socklen_t length = sizeof reuse;
    getsockopt(s.getDescriptor(), SOL_SOCKET, SO_REUSEADDR, &reuse, &length);
    EXPECT_EQ(reuse, 0) << "port 0 binds without address reuse";
    s.close();
    EXPECT_EQ(s.getDescriptor(), -1);

    SocketManager manager;
    EXPECT_EQ(manager.connect("", false), nullptr);
    EXPECT_EQ(manager.connect("0001.0002.003.04:5", false), nullptr);
    EXPECT_EQ(manager.listen("localhost:0", false), nullptr);
    std::unique_ptr<ISocket> plain(manager.createSocket());
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->getBlockingMode());
    EXPECT_FALSE(manager.getHostName().empty());
}

TEST(UDPSocket, AFixedPortIsNeverShared)
{
    UDPSocket first;
    ASSERT_TRUE(first.listen("127.0.0.1:0", false));
    const std::string text = "127.0.0.1:" + std::to_string(boundPort(first));
    UDPSocket second;
    ASSERT_TRUE(second.listen("127.0.0.1:0", false));
    EXPECT_FALSE(second.listen(text, false)) << "a port taken by a socket of ours";
    EXPECT_EQ(second.getDescriptor(), -1);
    // Nor by a socket that asked for reuse itself: ours never does.
    const int other = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(other, 0);
    const int on = 1;
    ASSERT_EQ(setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on), 0);
    sockaddr_in taken{};
    ASSERT_TRUE(second.stringToAddress(text, &taken));
    EXPECT_NE(::bind(other, reinterpret_cast<const sockaddr*>(&taken), sizeof taken), 0);
    ::close(other);
    int reuse = 1;
    socklen_t length = sizeof reuse;
    getsockopt(first.getDescriptor(), SOL_SOCKET, SO_REUSEADDR, &reuse, &length);
    EXPECT_EQ(reuse, 0);
    // Once closed the port binds again at once, as a restarted server needs.
    first.close();
    EXPECT_TRUE(second.listen(text, false));
}

std::vector<int> g_draws;
unsigned g_drawCalls = 0;
int scriptedDraw()
{
    const int value = g_draws.empty() ? 0 : g_draws[g_drawCalls % g_draws.size()];
    ++g_drawCalls;
    return value;
}

TEST(UDPSocket, LossSimulatorDropsByTheInjectedDraw)
{
    UDPSocket receiver;
    ASSERT_TRUE(receiver.listen("127.0.0.1:0", false));
    UDPSocket s;
    ASSERT_TRUE(s.connect(loopback(boundPort(receiver)), false));
    s.setRandomSource(&scriptedDraw);
    const unsigned char byte = 0;

    s.setPacketDropRatio(-1);
    EXPECT_EQ(s.getPacketDropRatio(), 0.0f);
    g_drawCalls = 0;
    s.send(&byte, 1);
    EXPECT_EQ(g_drawCalls, 0u) << "no draw at full delivery";
    EXPECT_EQ(s.getSentCount(), 1u);

    s.setPacketDropRatio(2); // behaves as 1: only a draw of 0 gets through
    EXPECT_EQ(s.getPacketDropRatio(), 1.0f);
    g_draws = {0, 1, 99, 100};
    g_drawCalls = 0;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(s.send(&byte, 1));
    EXPECT_EQ(g_drawCalls, 4u);
    EXPECT_EQ(s.getSentCount(), 3u) << "draws 0 and 100 (mod 100 = 0) leave";

    s.setPacketDropRatio(0.3f);
    g_draws = {69, 70, 71};
    g_drawCalls = 0;
    for (int i = 0; i < 3; ++i)
        s.send(&byte, 1);
    EXPECT_EQ(s.getSentCount(), 5u) << "a draw above 70 is lost";
}

// What waits on the socket, each datagram's first byte, in order; a wait of
// up to five seconds for the first.
std::vector<unsigned char> firstBytes(UDPSocket& socket)
{
    SocketManager manager;
    std::vector<ISocket*> waitOn{&socket};
    std::vector<unsigned char> out;
    unsigned char buffer[1472];
    if (manager.sleep(waitOn, 5.0f) != 1)
        return out;
    while (socket.receive(buffer, sizeof buffer) > 0)
        out.push_back(buffer[0]);
    return out;
}

TEST(UDPSocket, ABatchLeavesAsItsSendsWouldOneByOne)
{
    UDPSocket one, two, sender;
    ASSERT_TRUE(one.listen("127.0.0.1:0", false));
    ASSERT_TRUE(two.listen("127.0.0.1:0", false));
    ASSERT_TRUE(sender.listen("127.0.0.1:0", false));
    const ISocket::Address toOne = loopback(boundPort(one));
    const ISocket::Address toTwo = loopback(boundPort(two));
    // Port 0 is refused by the system on sending: the datagram is passed
    // over, as a failed send is, and the ones after it still leave.
    const ISocket::Address refused = loopback(0);
    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    ISocket::Outgoing batch[5] = {{bytes, 1, &toOne, false}, {bytes + 1, 2, &toOne, true},
                                  {bytes + 2, 1, &refused, false}, {bytes + 3, 1, &toTwo, false},
                                  {bytes + 4, 1, &toTwo, true}};
    sender.sendBatch(batch, 5);
    for (const ISocket::Outgoing& d : batch)
        EXPECT_TRUE(d.sent);
    EXPECT_EQ(sender.getSentCount(), 5u) << "a refused datagram counts, as with send";
    EXPECT_EQ(firstBytes(one), (std::vector<unsigned char>{1, 2}));
    EXPECT_EQ(firstBytes(two), (std::vector<unsigned char>{4, 5}));
    EXPECT_TRUE(std::equal(toTwo.bytes, toTwo.bytes + 8, sender.getPeerAddress().bytes)) << "aimed at the last";

    // The loss simulator draws once a datagram, in order.
    sender.setRandomSource(&scriptedDraw);
    sender.setPacketDropRatio(0.3f);
    g_draws = {69, 71, 70, 99};
    g_drawCalls = 0;
    ISocket::Outgoing drawn[4] = {{bytes, 1, &toOne, false}, {bytes + 1, 1, &toOne, true},
                                  {bytes + 2, 1, &toOne, true}, {bytes + 3, 1, &toOne, true}};
    sender.sendBatch(drawn, 4);
    EXPECT_EQ(g_drawCalls, 4u);
    EXPECT_EQ(firstBytes(one), (std::vector<unsigned char>{1, 3}));
    for (const ISocket::Outgoing& d : drawn)
        EXPECT_TRUE(d.sent) << "a simulated loss is a sent datagram";
    sender.setRandomSource(nullptr);
    sender.setPacketDropRatio(0.0f);

    // More than one system call takes; what the receiver has no room for
    // is its loss, not the sender's.
    std::vector<ISocket::Outgoing> many(1500, ISocket::Outgoing{bytes, 1, &toOne, true});
    many[0].chained = false;
    const uint32_t before = sender.getSentCount();
    sender.sendBatch(many.data(), many.size());
    EXPECT_EQ(sender.getSentCount() - before, 1500u);
}

TEST(UDPSocket, HeldSendsLeaveAtTheFlushInTheirOrder)
{
    UDPSocket one, two, sender;
    ASSERT_TRUE(one.listen("127.0.0.1:0", false));
    ASSERT_TRUE(two.listen("127.0.0.1:0", false));
    ASSERT_TRUE(sender.listen("127.0.0.1:0", false));
    const ISocket::Address toOne = loopback(boundPort(one));
    const ISocket::Address toTwo = loopback(boundPort(two));
    const unsigned char bytes[] = {1, 2, 3, 4, 5, 6};
    SocketManager manager;
    std::vector<ISocket*> waitOn{&one, &two};

    sender.holdSends(true);
    sender.setPeerAddress(toOne);
    EXPECT_TRUE(sender.send(bytes, 1));
    sender.setPeerAddress(toTwo);
    EXPECT_TRUE(sender.send(bytes + 1, 1));
    // Loopback delivers within the send: what had left would wait here.
    EXPECT_EQ(manager.sleep(waitOn, 0.0f), 0) << "held";
    // A batch goes after what is held, and the socket stays held.
    ISocket::Outgoing batch[1] = {{bytes + 2, 1, &toOne, false}};
    sender.sendBatch(batch, 1);
    sender.setPeerAddress(toTwo);
    EXPECT_TRUE(sender.send(bytes + 3, 1));
    sender.setPeerAddress(toOne);
    EXPECT_TRUE(sender.send(bytes + 4, 1));
    EXPECT_EQ(firstBytes(one), (std::vector<unsigned char>{1, 3}));
    EXPECT_EQ(firstBytes(two), (std::vector<unsigned char>{2}));
    sender.flushSends();
    EXPECT_EQ(firstBytes(one), (std::vector<unsigned char>{5}));
    EXPECT_EQ(firstBytes(two), (std::vector<unsigned char>{4}));
    EXPECT_EQ(sender.getSentCount(), 5u);

    // The loss simulator draws at the send, as unheld; letting go sends
    // what is left; then sends leave at once.
    sender.setRandomSource(&scriptedDraw);
    sender.setPacketDropRatio(0.3f);
    g_draws = {71, 69};
    g_drawCalls = 0;
    sender.send(bytes, 1);
    sender.send(bytes + 1, 1);
    EXPECT_EQ(g_drawCalls, 2u);
    sender.setRandomSource(nullptr);
    sender.setPacketDropRatio(0.0f);
    sender.holdSends(false);
    EXPECT_EQ(firstBytes(one), (std::vector<unsigned char>{2}));
    EXPECT_TRUE(sender.send(bytes + 5, 1));
    EXPECT_EQ(firstBytes(one), (std::vector<unsigned char>{6}));

    // More than one system call takes.
    sender.holdSends(true);
    for (int i = 0; i < 1500; ++i)
        sender.send(bytes, 1);
    const uint32_t before = sender.getSentCount();
    sender.holdSends(false);
    EXPECT_EQ(sender.getSentCount() - before, 1500u - UIO_MAXIOV) << "the first UIO_MAXIOV left on the way";
}

TEST(UDPSocket, ABatchReadTakesWhatWaitsWithEachSender)
{
    UDPSocket server, a, b;
    ASSERT_TRUE(server.listen("127.0.0.1:0", false));
    ASSERT_TRUE(a.listen("127.0.0.1:0", false));
    ASSERT_TRUE(b.listen("127.0.0.1:0", false));
    const ISocket::Address toServer = loopback(boundPort(server));
    std::vector<unsigned char> storage(4 * 8);
    ISocket::Incoming in[4];
    for (int i = 0; i < 4; ++i) {
        in[i].data = storage.data() + i * 8;
        in[i].capacity = 8;
    }
    EXPECT_EQ(server.receiveBatch(in, 4), 0) << "nothing waiting";

    const unsigned char bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    a.setPeerAddress(toServer);
    b.setPeerAddress(toServer);
    a.send(bytes, 3);
    b.send(bytes + 3, 12 - 3); // one byte longer than its buffer
    a.send(bytes + 5, 1);
    ASSERT_EQ(server.receiveBatch(in, 2), 2) << "no more than asked";
    EXPECT_EQ(in[0].length, 3);
    EXPECT_EQ(in[0].data[2], 3);
    EXPECT_EQ(in[0].from.port(), boundPort(a));
    EXPECT_EQ(in[1].length, 8) << "cut to its buffer, as receiveFrom does";
    EXPECT_EQ(in[1].data[0], 4);
    EXPECT_EQ(in[1].from.port(), boundPort(b));
    EXPECT_EQ(server.getPeerAddress().port(), boundPort(b)) << "aimed at the last";
    ASSERT_EQ(server.receiveBatch(in, 4), 1);
    EXPECT_EQ(in[0].data[0], 6);
    EXPECT_EQ(in[0].from.port(), boundPort(a));
    EXPECT_EQ(server.receiveBatch(in, 4), 0);
}

TEST(UDPSocket, TransportRegistersTheSocketManagerFactory)
{
    vorn::network::SocketManager* made = vorn::mox2::io::setSocketManager();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(vorn::mox2::io::socketManager, made);
    EXPECT_TRUE(made->init());
    delete made;
    vorn::mox2::io::socketManager = nullptr;
}

} // namespace
