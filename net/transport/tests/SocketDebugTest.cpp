#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "FakeSocket.h"
#include "net/transport/SocketDebug.h"

using namespace vorn::network;

namespace {

// A simulator over a fake socket whose draws come from a script (0.5 once
// the script runs out), counting what it takes.
struct Simulated {
    FakeSocket wire;
    SocketDebug debug;
    std::deque<float> draws;
    int taken = 0;

    Simulated()
    {
        debug.init(&wire);
        debug.setDrawSource([this] {
            ++taken;
            if (draws.empty())
                return 0.5f;
            const float d = draws.front();
            draws.pop_front();
            return d;
        });
    }
    void sendTo(const ISocket::Address& to, std::vector<unsigned char> bytes)
    {
        wire.setPeerAddress(to);
        EXPECT_TRUE(debug.send(bytes.data(), static_cast<int>(bytes.size())));
    }
};

const ISocket::Address kA = makeAddress(127, 0, 0, 1, 4000);
const ISocket::Address kB = makeAddress(127, 0, 0, 2, 4001);

} // namespace

TEST(SocketDebug, CleanSettingsDeliverUnchangedAtTheNextPulse)
{
    Simulated s;
    s.sendTo(kA, {1, 2, 3});
    s.sendTo(kB, {4});
    EXPECT_TRUE(s.wire.sent.empty());
    s.debug.pulse(0.01f);
    ASSERT_EQ(s.wire.sent.size(), 2u);
    EXPECT_EQ(s.wire.sent[0].bytes, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(s.wire.sent[0].to.bytes[7], 1);
    EXPECT_EQ(s.wire.sent[1].bytes, (std::vector<unsigned char>{4}));
    EXPECT_EQ(s.wire.sent[1].to.bytes[7], 2);
    // Zero ratios take no draw: one per datagram, for its lag.
    EXPECT_EQ(s.taken, 2);
    EXPECT_EQ(s.debug.queued(), 0);
}

TEST(SocketDebug, DropsAndClampsRatios)
{
    Simulated s;
    s.debug.setDropRatio(3);
    EXPECT_EQ(s.debug.getDropRatio(), 1.0f);
    s.debug.setReorderRatio(-2);
    for (int i = 0; i < 5; ++i)
        s.sendTo(kA, {9});
    s.debug.pulse(10);
    EXPECT_TRUE(s.wire.sent.empty());
    s.debug.setDropRatio(0.00001f); // too small to ever fire
    s.sendTo(kA, {9});
    s.debug.pulse(1);
    EXPECT_EQ(s.wire.sent.size(), 1u);
}

TEST(SocketDebug, LagCountsFromNowAndKeepsOrder)
{
    Simulated s;
    s.debug.setLagRange(0.2f, 0.2f);
    s.debug.pulse(5); // the clock is well past the lag
    s.sendTo(kA, {1});
    s.debug.pulse(0.1f);
    EXPECT_TRUE(s.wire.sent.empty()) << "the lag must hold once the clock has moved";
    s.sendTo(kA, {2}); // behind the first: 5.2 + 0.2
    EXPECT_FLOAT_EQ(s.debug.getTimeOfLastPacket(), 5.4f);
    s.debug.pulse(0.15f);
    ASSERT_EQ(s.wire.sent.size(), 1u);
    s.debug.pulse(0.2f);
    ASSERT_EQ(s.wire.sent.size(), 2u);
    EXPECT_EQ(s.wire.sent[1].bytes[0], 2);
}

TEST(SocketDebug, ReorderedDatagramsOvertakeAndTheQueueStaysSorted)
{
    Simulated s;
    s.debug.setLagRange(0, 1).setReorderRatio(0.5f);
    // First: lag 0.8, not reordered (0.9 > 0.5): released at 0.8.
    s.draws = {0.8f, 0.9f};
    s.sendTo(kA, {1});
    // Second: lag 0.1, reordered (0.2 <= 0.5): released at 0.1, ahead.
    s.draws = {0.1f, 0.2f};
    s.sendTo(kA, {2});
    // Third, in order: behind the latest (0.8) by 0.3.
    s.draws = {0.3f, 0.7f};
    s.sendTo(kA, {3});
    EXPECT_FLOAT_EQ(s.debug.getTimeOfLastPacket(), 1.1f);
    s.debug.pulse(0.5f);
    ASSERT_EQ(s.wire.sent.size(), 1u);
    EXPECT_EQ(s.wire.sent[0].bytes[0], 2);
    s.debug.pulse(1);
    ASSERT_EQ(s.wire.sent.size(), 3u);
    EXPECT_EQ(s.wire.sent[1].bytes[0], 1);
    EXPECT_EQ(s.wire.sent[2].bytes[0], 3);
}

TEST(SocketDebug, DuplicatesTruncatesAddsGarbageAndLosesOnAFullQueue)
{
    Simulated s;
    s.debug.setDuplicateRatio(1);
    // lag, duplicate test, count 0.99 -> 5 copies, then their offsets.
    s.draws = {0, 0, 0.99f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    s.sendTo(kA, {7, 7});
    EXPECT_EQ(s.debug.queued(), 6);

    // Four more fit, the eleventh is lost.
    s.debug.setDuplicateRatio(0);
    for (int i = 0; i < 5; ++i)
        s.sendTo(kA, {static_cast<unsigned char>(i)});
    EXPECT_EQ(s.debug.queued(), 10);
    s.debug.pulse(5);
    EXPECT_EQ(s.wire.sent.size(), 10u);
    EXPECT_EQ(s.wire.sent.back().bytes[0], 3);

    s.wire.sent.clear();
    s.debug.setSizeRatio(1);
    s.draws = {0, 0.99f}; // size test, then the cut: 1 + trunc(0.99 * 9) = 9
    s.sendTo(kA, std::vector<unsigned char>(10, 1));
    s.sendTo(kA, {5}); // a single byte stays a single byte
    s.debug.pulse(5);
    ASSERT_EQ(s.wire.sent.size(), 2u);
    EXPECT_EQ(s.wire.sent[0].bytes.size(), 9u);
    EXPECT_EQ(s.wire.sent[1].bytes, (std::vector<unsigned char>{5}));

    s.wire.sent.clear();
    s.debug.setSizeRatio(0).setCorruptRatio(1);
    s.sendTo(kA, std::vector<unsigned char>(64, 0));
    s.sendTo(kA, std::vector<unsigned char>(3000, 0)); // too long for garbage: goes alone
    s.debug.pulse(5);
    ASSERT_EQ(s.wire.sent.size(), 3u);
    EXPECT_EQ(s.wire.sent[0].bytes.size(), 64u);
    EXPECT_NE(s.wire.sent[0].bytes, std::vector<unsigned char>(64, 0));
    EXPECT_EQ(s.wire.sent[1].bytes, std::vector<unsigned char>(64, 0));
    EXPECT_EQ(s.wire.sent[2].bytes.size(), 3000u);
}

TEST(SocketDebug, FailsLookupsWithoutAskingAndPassesReceivesThrough)
{
    Simulated s;
    s.debug.setCatalogRatio(1);
    ISocket::Address out;
    s.draws = {0, 0.3f, 0, 0.7f};
    EXPECT_EQ(s.debug.nameToAddress("10.0.0.1:5", &out, nullptr), 1);
    EXPECT_EQ(s.debug.nameToAddress("10.0.0.1:5", &out, nullptr), 2);
    EXPECT_EQ(s.wire.lookups, 0);
    s.debug.setCatalogRatio(0);
    EXPECT_EQ(s.debug.nameToAddress("10.0.0.1:5", &out, nullptr), 0);
    EXPECT_EQ(s.wire.lookups, 1);

    s.debug.setDropRatio(1);
    s.wire.queue({1, 2, 3}, kB);
    unsigned char buffer[8];
    EXPECT_EQ(s.debug.receiveFrom(buffer, sizeof buffer), 3);
    EXPECT_EQ(s.debug.getPeerAddress().bytes[7], 2);
}
