/*
 * Runs the encrypted datagram layer through handshake, data transfer, rejection and timeouts
 * without a network or a real clock. A Side joins one SecureBlowfish to a FakeSocket and collects
 * what it yields; a Pair joins two Sides by letting each socket's deliver callback queue the bytes
 * on the other one. Nothing moves by itself: a test calls exchange or receiveAll to carry
 * datagrams and pulse to pass time. Events have to be drained after each pulse, as the next one
 * discards those left over. Several tests replace a deliver callback to measure datagrams or hold
 * them back.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeSocket.h"
#include "net/transport/SecureBlowfish.h"

using namespace vorn::network;
using namespace vorn::network::crypto;

namespace {

const ISocket::Address kServer = makeAddress(127, 0, 0, 1, 6000);
const ISocket::Address kClient = makeAddress(127, 0, 0, 2, 5000);
constexpr unsigned short kTitle = 0x1234;

// The key pair both sides share, made once by the test.
const Rsa::PrivateKey& sharedKey()
{
    // The random source gets the same seed in each run: byte i is i * 13 + 5 cut to 8 bits, so 5,
    // 18, 31 and, at i = 20, 265 - 256 = 9. Being static, the key is generated once, and a failure
    // inside is reported in whichever test asks for it first.
    static Rsa::PrivateKey key = [] {
        RsaRandom random;
        std::vector<unsigned char> seed(256);
        for (size_t i = 0; i < seed.size(); ++i)
            seed[i] = static_cast<unsigned char>(i * 13 + 5);
        random.setRandom(seed.data(), 256);
        Rsa::PublicKey pub;
        Rsa::PrivateKey priv;
        EXPECT_TRUE(Rsa().generateKeys(&pub, &priv, {512, true}, random));
        return priv;
    }();
    return key;
}

// Compares all 16 bytes, so despite the name two addresses with one host and different ports are
// not equal.
bool sameHost(const ISocket::Address& a, const ISocket::Address& b)
{
    return std::memcmp(a.bytes, b.bytes, 16) == 0;
}

// One layer over a fake socket, keeping what arrives for the application
// and the events it has drained.
struct Side {
    // Declared before layer, which is given its address: members are destroyed in reverse order,
    // so the socket outlives the layer.
    FakeSocket wire;
    SecureBlowfish layer;
    std::vector<std::vector<unsigned char>> received;
    std::vector<ISecure::Event> events;

    // Both roles get the same private key and title; listen is what makes a side answer challenge
    // requests.
    explicit Side(bool listening)
    {
        layer.init(&wire);
        layer.setPrivateKey(sharedKey());
        layer.setTitleVersionId(kTitle);
        if (listening)
            layer.listen();
    }
    void drain()
    {
        ISecure::Event e;
        while (layer.getNextEvent(&e))
            events.push_back(e);
    }
    // Loops on the socket's queue and not on the returned length, since a handshake message or a
    // damaged datagram gives 0 while more may wait behind it. The buffer is larger than the
    // biggest data datagram the layer sends, 1536 bytes.
    void receiveAll()
    {
        unsigned char buffer[2048];
        int n;
        while (!wire.incoming.empty()) {
            n = layer.receiveFrom(buffer, sizeof buffer);
            if (n > 0)
                received.emplace_back(buffer, buffer + n);
        }
        drain();
    }
    void pulse(float seconds)
    {
        layer.pulse(seconds);
        drain();
    }
    int count(ISecure::State state) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.state == state;
        return n;
    }
};

// Both sides wired to each other; the server accepts every request.
struct Pair {
    Side server{true};
    Side client{false};
    bool autoAccept = true;

    Pair()
    {
        // The callbacks capture this, so a Pair must stay where it was built: a copy would still
        // feed the first one's sockets. Each queues the bytes under the sender's address, which is
        // how the receiver knows its peer.
        client.wire.deliver = [this](const unsigned char* d, int n) {
            server.wire.queue(std::vector<unsigned char>(d, d + n), kClient);
        };
        server.wire.deliver = [this](const unsigned char* d, int n) {
            client.wire.queue(std::vector<unsigned char>(d, d + n), kServer);
        };
    }
    // Ten rounds are more than a handshake needs. After connect, round one carries the challenge
    // request and its response, round two the Connect and the Accept that follows from it. No
    // pulse runs here, so no retry or timeout adds datagrams.
    void exchange()
    {
        for (int round = 0; round < 10; ++round) {
            server.receiveAll();
            if (autoAccept) {
                for (const auto& e : server.events) {
                    // Events stay in the list from round to round, so the lookup keeps a request
                    // from being accepted twice. Calling accept inside this loop is possible
                    // because new events enter server.events through drain, not directly.
                    if (e.state == ISecure::ConnectRequest && !server.layer.findConnection(e.address)) {
                        EXPECT_TRUE(server.layer.accept(e.address));
                    }
                }
            }
            client.receiveAll();
        }
    }
    // A failed ASSERT leaves just this function, so the calling test still goes on.
    void handshake()
    {
        client.layer.connect(kServer);
        exchange();
        ASSERT_EQ(server.count(ISecure::Connected), 1);
        ASSERT_EQ(client.count(ISecure::Connected), 1);
    }
};

std::vector<unsigned char> text(const std::string& s)
{
    return std::vector<unsigned char>(s.begin(), s.end());
}

} // namespace

TEST(SecureBlowfish, HandshakeThenDataBothWays)
{
    Pair p;
    p.handshake();
    EXPECT_TRUE(sameHost(p.server.events.back().address, kClient));

    // Data datagrams: payload, padding, its length, checksum; multiples of 8.
    std::vector<size_t> sizes;
    // Notes each size and still passes the datagram on, so the same three sends are checked on the
    // wire and at the server.
    p.client.wire.deliver = [&](const unsigned char* d, int n) {
        sizes.push_back(static_cast<size_t>(n));
        p.server.wire.queue(std::vector<unsigned char>(d, d + n), kClient);
    };
    // send takes no address; it goes to the peer set here.
    p.client.layer.setPeerAddress(kServer);
    for (const std::string& payload : {std::string("hello"), std::string("four"), std::string()})
        ASSERT_TRUE(p.client.layer.send(reinterpret_cast<const unsigned char*>(payload.data()),
                                        static_cast<int>(payload.size())));
    // Each datagram carries 4 bytes beside payload and padding: 5 + 4 = 9 rounds up to 16, 4 + 4 =
    // 8 fits exactly, and 0 + 4 is padded to 8.
    EXPECT_EQ(sizes, (std::vector<size_t>{16, 8, 8}));
    p.server.receiveAll();
    // The empty payload reaches the application as 0 bytes, i.e. not at all.
    ASSERT_EQ(p.server.received.size(), 2u);
    EXPECT_EQ(p.server.received[0], text("hello"));
    EXPECT_EQ(p.server.received[1], text("four"));

    p.server.layer.setPeerAddress(kClient);
    // 1500 + 4 = 1504 is 188 blocks of 8, so this one needs no padding.
    const std::vector<unsigned char> big(1500, 0x42);
    ASSERT_TRUE(p.server.layer.send(big.data(), 1500));
    p.client.receiveAll();
    ASSERT_EQ(p.client.received.size(), 1u);
    EXPECT_EQ(p.client.received[0], big);

    // Plaintext on the wire differs from what was sent.
    std::vector<unsigned char> wire;
    p.client.wire.deliver = [&](const unsigned char* d, int n) { wire.assign(d, d + n); };
    ASSERT_TRUE(p.client.layer.send(text("secret!!").data(), 8));
    ASSERT_EQ(wire.size(), 16u);
    // The payload comes first in the datagram, so unencrypted text would stand in exactly these 8
    // bytes.
    EXPECT_NE(std::vector<unsigned char>(wire.begin(), wire.begin() + 8), text("secret!!"));
}

TEST(SecureBlowfish, DamagedOrOversizedDataGoesNowhere)
{
    Pair p;
    p.handshake();
    std::vector<unsigned char> wire;
    p.client.wire.deliver = [&](const unsigned char* d, int n) { wire.assign(d, d + n); };
    p.client.layer.setPeerAddress(kServer);
    ASSERT_TRUE(p.client.layer.send(text("payload").data(), 7));
    // 7 + 4 = 11 bytes pad to 16, so this queues sixteen copies, each with one bit flipped in a
    // different byte. A flip in the padding, length or checksum must be caught like one in the
    // payload.
    for (size_t i = 0; i < wire.size(); ++i) {
        std::vector<unsigned char> bad = wire;
        bad[i] ^= 0x10;
        p.server.wire.queue(bad, kClient);
    }
    // 12 bytes are not a whole number of 8-byte blocks. The intact datagram comes last, which also
    // shows that the bad ones did not break the connection.
    p.server.wire.queue(std::vector<unsigned char>(wire.begin(), wire.begin() + 12), kClient);
    p.server.wire.queue(wire, kClient);
    p.server.receiveAll();
    ASSERT_EQ(p.server.received.size(), 1u) << "only the intact datagram gets through";
    EXPECT_EQ(p.server.received[0], text("payload"));

    // 1532 bytes pad to 1536 and fit; 1533 would need 1544.
    wire.clear();
    const std::vector<unsigned char> big(1533, 1);
    EXPECT_TRUE(p.client.layer.send(big.data(), 1532));
    EXPECT_EQ(wire.size(), 1536u);
    wire.clear();
    EXPECT_FALSE(p.client.layer.send(big.data(), 1533));
    EXPECT_TRUE(wire.empty());
}

TEST(SecureBlowfish, ListenerAnswersStrangersOnlyWithChallenges)
{
    // A side that does not listen swallows the challenge request: 0 bytes for the caller and no
    // answer.
    Side quiet(false);
    quiet.wire.queue(text("chal"), kClient);
    unsigned char buffer[64];
    EXPECT_EQ(quiet.layer.receiveFrom(buffer, sizeof buffer), 0);
    EXPECT_TRUE(quiet.wire.sent.empty());

    Side server(true);
    server.wire.queue(text("chal"), kClient);
    server.wire.queue(text("abcd"), kClient);
    // The layer uses up the handshake message and gives 0. The other four bytes, from an address
    // with no connection, are passed on to the caller and get no answer.
    EXPECT_EQ(server.layer.receiveFrom(buffer, sizeof buffer), 0);
    EXPECT_EQ(server.layer.receiveFrom(buffer, sizeof buffer), 4);
    ASSERT_EQ(server.wire.sent.size(), 1u);
    const std::vector<unsigned char> response = server.wire.sent[0].bytes;
    ASSERT_EQ(response.size(), 5u);
    EXPECT_EQ(response[0], 1);
    EXPECT_TRUE(sameHost(server.wire.sent[0].to, kClient));

    // Connect: type, version 1, title, challenge number, big-endian.
    auto connect = [&](unsigned version, unsigned title, bool rightChallenge) {
        // With version 1 and the right title this is 2, 0, 1, 0x12, 0x34 and the four challenge
        // bytes, taken from the response after its type byte. Index 8 is the last of the nine, so
        // flipping a bit there spoils the challenge number and nothing else.
        std::vector<unsigned char> m = {2, static_cast<unsigned char>(version >> 8), static_cast<unsigned char>(version),
                                        static_cast<unsigned char>(title >> 8), static_cast<unsigned char>(title)};
        m.insert(m.end(), response.begin() + 1, response.end());
        if (!rightChallenge)
            m[8] ^= 1;
        return m;
    };
    server.wire.sent.clear();
    // Three wrong requests bring two answers: type 3 with reason 1 for the version and reason 2
    // for the title. The wrong challenge number is dropped without a reply.
    server.wire.queue(connect(2, kTitle, true), kClient);
    server.wire.queue(connect(1, kTitle + 1, true), kClient);
    server.wire.queue(connect(1, kTitle, false), kClient);
    server.receiveAll();
    ASSERT_EQ(server.wire.sent.size(), 2u);
    EXPECT_EQ(server.wire.sent[0].bytes, (std::vector<unsigned char>{3, 1}));
    EXPECT_EQ(server.wire.sent[1].bytes, (std::vector<unsigned char>{3, 2}));
    EXPECT_TRUE(server.events.empty());
    // A correct request raises the event and sends nothing, since the decision is the
    // application's; sent still holds the two denials.
    server.wire.queue(connect(1, kTitle, true), kClient);
    server.receiveAll();
    ASSERT_EQ(server.events.size(), 1u);
    EXPECT_EQ(server.events[0].state, ISecure::ConnectRequest);
    EXPECT_TRUE(server.wire.sent.size() == 2u);
}

TEST(SecureBlowfish, RejectCarriesTheApplicationsReason)
{
    Pair p;
    // Leaves the request open after exchange, so that reject is what answers it.
    p.autoAccept = false;
    p.client.layer.connect(kServer);
    p.exchange();
    ASSERT_EQ(p.server.count(ISecure::ConnectRequest), 1);
    p.server.layer.reject(kClient, 7);
    p.client.receiveAll();
    ASSERT_EQ(p.client.count(ISecure::Rejected), 1);
    EXPECT_EQ(p.client.events.back().reason, 7);
}

TEST(SecureBlowfish, UnansweredHandshakesTimeOut)
{
    // The connecting side: one Challenge from connect, ten from pulses.
    Side client(false);
    client.layer.connect(kServer);
    for (int i = 0; i < 60; ++i)
        client.pulse(0.1f);
    int challenges = 0;
    for (const auto& s : client.wire.sent)
        challenges += s.bytes == text("chal") && sameHost(s.to, kServer);
    EXPECT_EQ(challenges, 11);
    EXPECT_EQ(client.count(ISecure::ConnectTimedOut), 1);

    // The listening side: Accept goes out six times, then the connection
    // times out and is gone.
    Side server(true);
    // accept needs no earlier request from the address, so the listening side can be tested by
    // itself.
    ASSERT_TRUE(server.layer.accept(kClient));
    for (int i = 0; i < 60; ++i)
        server.pulse(0.1f);
    int accepts = 0;
    for (const auto& s : server.wire.sent)
        accepts += s.bytes.size() == 65 && s.bytes[0] == 4 && sameHost(s.to, kClient);
    EXPECT_EQ(accepts, 6);
    EXPECT_EQ(server.count(ISecure::AcceptTimedOut), 1);
    EXPECT_EQ(server.layer.findConnection(kClient), nullptr);
}

TEST(SecureBlowfish, EventsNotDrainedBeforeTheNextPulseAreLost)
{
    Side client(false);
    client.layer.connect(kServer);
    // Calls the layer and not Side::pulse, which would drain. The timeout comes before the
    // sixtieth pulse, so a later one has discarded its event.
    for (int i = 0; i < 60; ++i)
        client.layer.pulse(0.1f); // never drained in between
    ISecure::Event e;
    EXPECT_FALSE(client.layer.getNextEvent(&e));
}

TEST(SecureBlowfish, RetriesGoToTheirOwnPeerAndLeaveTheApplicationsPeer)
{
    Side client(false);
    const ISocket::Address other = makeAddress(127, 0, 0, 9, 7000);
    client.layer.connect(kServer);
    // Set after connect, so the retry has to use the address of its own connection. The layer must
    // then leave this one in place, or the application's next send would go to the server.
    client.layer.setPeerAddress(other);
    client.pulse(0.1f);
    ASSERT_GE(client.wire.sent.size(), 2u);
    EXPECT_TRUE(sameHost(client.wire.sent.back().to, kServer));
    EXPECT_TRUE(sameHost(client.layer.getPeerAddress(), other));
}

TEST(SecureBlowfish, StaleChallengeNumberEndsTheHandshakeSilently)
{
    Pair p;
    p.autoAccept = false;
    p.client.layer.connect(kServer);
    p.exchange();
    ASSERT_EQ(p.server.count(ISecure::ConnectRequest), 1);
    // The number changes between the Connect, which passed with the old one, and the client's
    // answer to the Accept, which no longer fits.
    p.server.layer.changeChallengeNumber();
    ASSERT_TRUE(p.server.layer.accept(kClient));
    p.exchange();
    const SecureBlowfish::Connection* c = p.server.layer.findConnection(kClient);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->state, SecureBlowfish::Connection::BadChallenge);
    EXPECT_FALSE(c->encrypted);
    EXPECT_EQ(p.server.count(ISecure::Connected), 0);
    EXPECT_EQ(p.client.count(ISecure::Connected), 0);
}
