/*
 * Drives a ClientConnection through its public calls, with fakes for the player and the object
 * registry. Outgoing tests queue work on a section manager, call transmitMsgs, look at the bytes
 * in sendStream and at packetStatusQueue, then report packets as delivered or lost. A notice
 * carries no packet number, so notices belong to the queued packets in sending order and there can
 * be no more of them than packets outstanding. Incoming tests load encoded bytes, then read the
 * header, then the sections, in that order.
 */
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "GhostTestSupport.h"
#include "core/system/SimulationRate.h"
#include "net/connection/ClientConnection.h"

using namespace ghosttest;
using vorn::qz::ClientConnection;
using vorn::qz::PacketStatus;

namespace {

class ClientConnectionTest : public ::testing::Test {
protected:
    // A packet with the player-action section only (every packet repeats
    // the last actions).
    void sendActionPackets(int count)
    {
        connection.playerActions().add(vorn::qz::PlayerAction{});
        // A failed ASSERT leaves only this helper, not the test that called it; the test would go
        // on with fewer packets queued than it expects.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(connection.transmitMsgs());
    }
    void notices(int count, bool delivered = true)
    {
        for (int i = 0; i < count; ++i) {
            // A fresh copy each round: whatever the call does to its argument, the next notice
            // starts again from the value asked for.
            bool d = delivered;
            ASSERT_TRUE(connection.handlePacketStatusNotification(d));
        }
    }

    // The block just sent is the last: nothing new, but its notice has not
    // come, so an empty packet goes out, whose acknowledgement shows the
    // block lost at once; the block goes out again, and once everything is
    // delivered nothing more is sent.
    void lastBlockIsFollowedUntilItArrives()
    {
        // The caller must have exactly one packet in flight, the one with the event block. The
        // queue then goes from 1 to 2 with the empty packet, to 1 after the loss, to 2 with the
        // resend and to 0 after the last two notices.
        ASSERT_TRUE(connection.transmitMsgs());
        EXPECT_EQ(connection.sendStream().getBytesUsed(), 1u) << "an empty packet, its mask only";
        EXPECT_EQ(connection.sendStream().getData()[0], 0);
        ASSERT_EQ(connection.packetStatusQueue().size(), 2u);
        // The oldest entry is the event block, so this reports the block lost and leaves the empty
        // packet outstanding.
        notices(1, false);
        ASSERT_TRUE(connection.transmitMsgs());
        EXPECT_EQ(connection.sendStream().getData()[0] & 0x3F, 2) << "the lost block again";
        notices(2, true);
        EXPECT_TRUE(connection.gameEvents().allDelivered());
        ASSERT_TRUE(connection.transmitMsgs());
        EXPECT_EQ(connection.sendStream().getSizeBits(), 0u) << "all delivered: nothing more";
    }

    // Members are built in this order and destroyed in reverse, so the registry exists for the
    // whole life of the connection.
    RegistryScope registry;
    ClientConnection connection;
    FakeClientPlayer player;
};

// The id is also the manager's index and its bit in a packet's section mask, 1 << id: ghosts have
// id 2 and mask 4. A changed order would change the packet format.
TEST_F(ClientConnectionTest, ManagersRegisteredInIdOrder)
{
    EXPECT_EQ(connection.streamManagerCount(), 4);
    EXPECT_EQ(connection.getStreamManager(0), &connection.playerActions());
    EXPECT_EQ(connection.getStreamManager(2), &connection.ghosts());
    EXPECT_EQ(connection.ghosts().getStreamManagerId(), 2);
    // With four managers, index 4 is the first past the end; it and a negative index give null.
    EXPECT_EQ(connection.getStreamManager(4), nullptr);
    EXPECT_EQ(connection.getStreamManager(-1), nullptr);

    auto* extra = new vorn::qz::DownloadManager();
    // Adding the same manager again is not refused: it fills slots 4 and 5. The third add finds
    // six managers and changes nothing.
    connection.addStreamManager(extra);
    connection.addStreamManager(extra);
    connection.addStreamManager(extra);
    EXPECT_EQ(connection.streamManagerCount(), 6);
    EXPECT_EQ(connection.getStreamManager(5), extra);
    // The managers beyond the four are not the connection's; drop them first.
    connection.setConnectionId(7);
    EXPECT_EQ(connection.getConnectionId(), 7);
    extra->release();
}

TEST_F(ClientConnectionTest, NothingToSendQueuesNothing)
{
    // Having nothing to send counts as success. No packet number is used up and no status is
    // queued, so the notice below has no packet to belong to and is refused.
    ASSERT_TRUE(connection.transmitMsgs());
    EXPECT_EQ(connection.sendStream().getSizeBits(), 0u);
    EXPECT_TRUE(connection.packetStatusQueue().empty());
    EXPECT_EQ(connection.packetCounter(), 0u);
    bool delivered = true;
    EXPECT_FALSE(connection.handlePacketStatusNotification(delivered));
}

TEST_F(ClientConnectionTest, EventsOnlyPacketHasMask2First)
{
    connection.gameEvents().destroyObject(5);
    ASSERT_TRUE(connection.transmitMsgs());
    const BitStream& s = connection.sendStream();
    // The section mask takes the first six bits, so anything above 6 means that a section follows
    // it.
    ASSERT_GT(s.getSizeBits(), 6u);
    EXPECT_EQ(s.getData()[0] & 0x3F, 2);
    ASSERT_EQ(connection.packetStatusQueue().size(), 1u);
    EXPECT_EQ(connection.packetStatusQueue().front().sectionMask, 2u);
    EXPECT_EQ(connection.packetStatusQueue().front().packetNumber, 0u);
    EXPECT_EQ(connection.packetCounter(), 1u);
    // The event section's bytes follow the header's first byte.
    EXPECT_EQ(connection.streamManagerStats()[1].lastPacketBytes + 1, s.getBytesUsed());

    // The refused packet stays as it is while the transport's buffer is full.
    const unsigned size = s.getSizeBits();
    // A full buffer is not a failure either: transmitMsgs returns true, but the event for object 6
    // is not written and gets no queue entry.
    connection.m_sendBufferFull = true;
    connection.gameEvents().destroyObject(6);
    ASSERT_TRUE(connection.transmitMsgs());
    EXPECT_EQ(connection.sendStream().getSizeBits(), size);
    EXPECT_EQ(connection.packetStatusQueue().size(), 1u);
}

TEST_F(ClientConnectionTest, AClosingConnectionSendsEventsOnlyAndKeepsSendingUntilTheyArrive)
{
    // Both an action and an event are waiting. A mask of 3 (1 for actions, 2 for events) would
    // mean that the actions had gone out as well.
    connection.setEventsOnly(true);
    connection.playerActions().add(vorn::qz::PlayerAction{});
    connection.gameEvents().destroyObject(5);
    ASSERT_TRUE(connection.transmitMsgs());
    EXPECT_EQ(connection.sendStream().getData()[0] & 0x3F, 2) << "the events, not the actions";
    lastBlockIsFollowedUntilItArrives();
}

TEST_F(ClientConnectionTest, ALiveConnectionsLastBlockIsFollowedUntilItArrives)
{
    // The last block of a burst: nothing else is queued behind it.
    connection.gameEvents().destroyObject(5);
    ASSERT_TRUE(connection.transmitMsgs());
    EXPECT_EQ(connection.sendStream().getData()[0] & 0x3F, 2);
    lastBlockIsFollowedUntilItArrives();
    // Three packets were numbered: the block, the empty one and the resend. The last transmitMsgs
    // wrote nothing and so took no number.
    EXPECT_EQ(connection.packetCounter(), 3u);
}

TEST_F(ClientConnectionTest, ClientPacketsAreReadSectionBySection)
{
    const auto& events = encoded("packet_events_only");
    if (events.bytes.empty())
        GTEST_SKIP() << "GAMEHOST_SOURCE_DIR not set";
    // The order is fixed: load the bytes, read the header with its mask, then let the managers
    // named in the mask read their sections.
    ASSERT_TRUE(connection.setReceivedPacket(events.bytes.data(), unsigned(events.bytes.size())));
    ASSERT_TRUE(connection.processReceivedPacket());
    EXPECT_EQ(connection.lastHeader().sectionMask, 2u);
    ASSERT_TRUE(connection.processReceivedSections());
    EXPECT_EQ(connection.gameEvents().receivedEventCount(), 1);
    // Ending exactly on the encoded bit count shows that no section read too little or ran into
    // the padding.
    EXPECT_EQ(connection.receiveStream().getReadPosition(), events.bits);

    // All four sections, read back in id order.
    NetObject own(8);
    // The ghost section is applied only to the object the player controls and only once the client
    // is ready, hence this setup before the second packet.
    own.networkable->readSide = true;
    registry.add(own.networkable.get(), 600);
    player.vehicle = &own.object;
    connection.setPlayer(&player);
    connection.setClientReady(true);
    const auto& four = encoded("packet_four");
    ASSERT_TRUE(connection.setReceivedPacket(four.bytes.data(), unsigned(four.bytes.size())));
    ASSERT_TRUE(connection.processReceivedPacket());
    // 15 is 1 + 2 + 4 + 8, the bits of the managers 0 to 3.
    EXPECT_EQ(connection.lastHeader().sectionMask, 15u);
    ASSERT_TRUE(connection.processReceivedSections());
    EXPECT_EQ(connection.receiveStream().getReadPosition(), four.bits);
    EXPECT_EQ(player.buffer.size(), 1);
    // The count runs on over packets: one event from the first packet and one from this one.
    EXPECT_EQ(connection.gameEvents().receivedEventCount(), 2);
    EXPECT_EQ(own.networkable->received, 0x99u);

    const auto& cut = encoded("packet_cut");
    // The pointer is valid but the length is 0, so there is no header to read. The call fails
    // while the stream's own error flag stays clear.
    ASSERT_TRUE(connection.setReceivedPacket(cut.bytes.data(), 0));
    EXPECT_FALSE(connection.processReceivedPacket());
    EXPECT_FALSE(connection.receiveStream().hasError());
}

TEST_F(ClientConnectionTest, RoundTripOverThirtyTwoDeliveredPackets)
{
    connection.setPlayer(&player);
    // One hundred packets cover the notices below: 31 + 5 + 1 + 32 + 31.
    sendActionPackets(100);
    connection.m_transportPing = 100;
    // One short of the 32 delivered notices that make a round, so the smoothed value has not moved
    // yet.
    notices(31);
    EXPECT_EQ(connection.smoothedPing(), 0.0);
    // Lost packets take no sample.
    notices(5, false);
    EXPECT_EQ(connection.smoothedPing(), 0.0);
    // The 32nd delivered notice closes the round. The average of 100 ms is halved with the old
    // value: (0 + 0.1) / 2 = 0.05 s, which the player gets as 50 ms.
    notices(1);
    EXPECT_NEAR(connection.smoothedPing(), 0.05, 1e-6);
    EXPECT_EQ(player.ping, 50);

    // Samples of 1.5 s and more are left out; all of them leave it as it was.
    connection.m_transportPing = 2000;
    notices(32);
    EXPECT_NEAR(connection.smoothedPing(), 0.05, 1e-6);
    connection.m_transportPing = 1500;
    notices(31);
    EXPECT_NEAR(connection.smoothedPing(), 0.05, 1e-6);
}

TEST_F(ClientConnectionTest, PingIsCappedAt1023)
{
    connection.setPlayer(&player);
    sendActionPackets(64);
    // Under the 1.5 s limit, so the samples count. One round would give only 700 ms; it takes the
    // second, hence 64 packets, to pass the cap.
    connection.m_transportPing = 1400;
    notices(64);
    // (0 + 1.4) / 2 = 0.7, then (0.7 + 1.4) / 2 = 1.05 s.
    EXPECT_EQ(player.ping, 1023);
}

TEST_F(ClientConnectionTest, LocalPlayerAdjustsInterpolationWithoutDividingByZero)
{
    player.remote = false;
    connection.setPlayer(&player);
    // 256 delivered packets are eight full rounds of 32, so the averaging code runs repeatedly for
    // a player who is not remote.
    sendActionPackets(256);
    connection.m_transportPing = 50;
    notices(256);
    EXPECT_EQ(registry.registry.m_interpolationTime, 0u);
    EXPECT_EQ(registry.registry.m_extrapolationTime, 0u);
    EXPECT_EQ(player.ping, -1);
}

TEST_F(ClientConnectionTest, ConnectionTypesAndLimits)
{
    const int32_t fps = static_cast<int32_t>(g_simulationFps);
    EXPECT_EQ(connection.getServerUpdateRate(), 4);
    EXPECT_EQ(connection.getServerPacketSize(), 260);
    connection.setConnectionType(static_cast<vorn::qz::ConnectionType>(5));
    const vorn::qz::ConnectionTypeLimits five{fps, 20, 320, 640, 200, 200};
    EXPECT_EQ(connection.getTypeLimits(), five);
    EXPECT_EQ(connection.m_updateRate, 20);
    EXPECT_EQ(connection.m_packetSize, 1400);
    // Type 5 is the highest accepted. A value outside the range is ignored and leaves the type and
    // its limits as they were.
    for (int bad : {6, 7, -1}) {
        connection.setConnectionType(static_cast<vorn::qz::ConnectionType>(bad));
        EXPECT_EQ(connection.getConnectionType(), 5);
        EXPECT_EQ(connection.getTypeLimits(), five);
    }
    connection.setServerPacketSize(300);
    EXPECT_EQ(connection.getServerPacketSize(), 300);
}

TEST_F(ClientConnectionTest, ChallengeIsNineRandomLettersOrTheGivenTen)
{
    const char* first = connection.initChallengeString(nullptr);
    ASSERT_NE(first, nullptr);
    // Copied before the next call, so that a buffer used again could not make both strings equal.
    // Ten characters take in the terminator at index 9.
    const std::string a(first, 10);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(a[i] >= 'a' && a[i] <= 'z') << a;
    EXPECT_EQ(a[9], '\0');
    const std::string b(connection.initChallengeString(nullptr), 10);
    EXPECT_NE(a, b);

    // Only the first ten of the twelve letters are kept. None of those ten is a terminator, so the
    // comparison goes by length and not as a C string.
    const char* given = connection.initChallengeString("abcdefghijkl");
    EXPECT_EQ(std::memcmp(given, "abcdefghij", 10), 0);
}

TEST_F(ClientConnectionTest, GhostSectionTravelsInThePacket)
{
    FixedNetworkable crate(8);
    connection.ghosts().ghostObject(registry.add(&crate, 600), 1.0f, false);
    // The manager is updated before transmitMsgs, so that the new ghost is due when the packet is
    // put together.
    connection.ghosts().update(5);
    ASSERT_TRUE(connection.transmitMsgs());
    ASSERT_EQ(connection.packetStatusQueue().size(), 1u);
    EXPECT_EQ(connection.packetStatusQueue().front().sectionMask, 4u);
    EXPECT_EQ(connection.packetStatusQueue().front().ghostRecordCount, 1u);
    bool lost = false;
    ASSERT_TRUE(connection.handlePacketStatusNotification(lost));
    // After the loss all 32 bits of the first mask word must be set, so that the object's state
    // goes out again; otherwise the client would never get it.
    EXPECT_EQ(connection.ghosts().stateMask(*connection.ghosts().findGhost(600)).m_mask[0], 0xFFFFFFFFu);
}

} // namespace
