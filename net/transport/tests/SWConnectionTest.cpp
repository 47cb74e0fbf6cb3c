/*
 * Drives a connection through fake sockets that record datagrams and a clock the tests move by
 * hand, so windows, losses and timing can be checked without a network. Outgoing payloads are
 * queued, numbered and stamped with acknowledgements when sent; the peer's acknowledgements then
 * come back as delivery notices. Incoming datagrams are built by helpers and pass through sequence
 * checks into a receive queue. Sequences run modulo 64, and several tests cross that wrap or the
 * wrap of the 32-bit clock. The clock is shared by all tests, so those that move it set it back to
 * zero. The last test covers the packet containers on their own.
 */
#include "net/transport/SWConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSocket.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using vorn::network::FakeSocket;

namespace {

// Time in milliseconds as the connections see it. It stands still unless a test moves it.
uint32_t g_now = 0;
uint32_t fakeClock()
{
    return g_now;
}

std::vector<unsigned char> payload(unsigned size, unsigned char fill = 0x42)
{
    return std::vector<unsigned char>(size, fill);
}

// A data datagram from the peer: sequence s, acknowledging `ack` with `mask`.
std::vector<unsigned char> fromPeer(unsigned s, unsigned ack = 0, uint32_t mask = 0, unsigned length = 4)
{
    // The layout is seven header bytes, a two-byte payload length at offset 7 and the payload from
    // offset 9. The payload counts up from s, so its first byte tells which packet it came from.
    std::vector<unsigned char> d(kDataHeaderSize + length, 0);
    writeHeader(d.data(), PacketHeader{1, static_cast<uint8_t>(s), static_cast<uint8_t>(ack), PTData, mask});
    writeU16(d.data() + 7, static_cast<uint16_t>(length));
    for (unsigned i = 0; i < length; ++i)
        d[9 + i] = static_cast<unsigned char>(s + i);
    return d;
}

PResult receive(SWConnection& c, const std::vector<unsigned char>& d)
{
    return c.receiveDataPacket(d.data(), static_cast<unsigned>(d.size()), 0);
}

// A connection that is ready to send. Without an id, addPacketToSendBuffer refuses every payload
// with PRFailed, as RefusesPayloadsItCannotFrame checks.
struct Connection : SWConnection {
    Connection() : SWConnection(&fakeClock) { setConnectionId(1); }
};

TEST(SWConnection, WindowLetsThirtyPacketsOutBeyondTheLastAcknowledged)
{
    Connection c;
    FakeSocket socket;
    EXPECT_EQ(c.getNextSendSequence(), 1u);
    const auto p = payload(10);
    // The ring takes 31 packets, one more than the window lets out, so the limit met in send() is
    // the window and not the ring.
    for (int i = 0; i < 31; ++i)
        ASSERT_EQ(c.addPacketToSendBuffer(p.data(), 10), PROk);
    // The overflow result does not mean that nothing went out: 30 datagrams have left and one
    // remains queued for a later send().
    EXPECT_EQ(c.send(&socket), PRSendBufferOverflow);
    ASSERT_EQ(socket.sent.size(), 30u);
    EXPECT_EQ(readHeader(socket.sent.front().bytes.data()).sequence, 1);
    EXPECT_EQ(readHeader(socket.sent.back().bytes.data()).sequence, 30);
    EXPECT_EQ(c.getSendRingCount(), 1u) << "number 31 waits";
    EXPECT_EQ(c.getLastSent(), 30);

    // Bit 0 of the mask stands for the acknowledged packet itself. With 1 acknowledged the window
    // reaches 1 + 30 = 31, so the waiting packet may leave.
    EXPECT_TRUE(c.confirmPacket(1, 1));
    EXPECT_EQ(c.send(&socket), PROk);
    ASSERT_EQ(socket.sent.size(), 31u);
    EXPECT_EQ(readHeader(socket.sent.back().bytes.data()).sequence, 31);
    EXPECT_EQ(c.getPacketsSent(), 31u);
    // Each datagram is 9 header bytes plus 10 of payload, so the total is 31 * 19 = 589.
    EXPECT_EQ(c.getBytesSent(), 31u * 19);
}

TEST(SWConnection, SendRingHoldsThirtyTwoAndSequencesWrap)
{
    Connection c;
    const auto p = payload(5);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(c.addPacketToSendBuffer(p.data(), 5), PROk);
    EXPECT_EQ(c.addPacketToSendBuffer(p.data(), 5), PRSendBufferOverflow);
    // The next number is still 33. If a refused payload used one up, the peer would see a gap and
    // count a loss that never happened.
    EXPECT_EQ(c.getNextSendSequence(), 33u) << "a refused payload takes no number";

    Connection w;
    FakeSocket socket;
    for (int i = 0; i < 66; ++i) {
        ASSERT_EQ(w.addPacketToSendBuffer(p.data(), 5), PROk);
        ASSERT_EQ(w.send(&socket), PROk);
        // Acknowledging each packet at once keeps the window open, so the loop can run past the
        // wrap. The packet at index i carries (i + 1) modulo 64: index 62 has 63, and index 63 has
        // 0.
        w.confirmPacket(static_cast<unsigned>(w.getLastSent()), 1);
    }
    EXPECT_EQ(readHeader(socket.sent[62].bytes.data()).sequence, 63);
    EXPECT_EQ(readHeader(socket.sent[63].bytes.data()).sequence, 0);
    EXPECT_EQ(readHeader(socket.sent[64].bytes.data()).sequence, 1);
}

TEST(SWConnection, RefusesPayloadsItCannotFrame)
{
    SWConnection noId(&fakeClock);
    const auto big = payload(1464);
    EXPECT_EQ(noId.addPacketToSendBuffer(big.data(), 10), PRFailed) << "no connection id yet";
    Connection c;
    // The limit applies to the payload: 1463 + 9 header bytes = 1472, the size of the datagram
    // sent below.
    EXPECT_EQ(c.addPacketToSendBuffer(big.data(), 1464), PRPacketTooBig);
    EXPECT_EQ(c.addPacketToSendBuffer(big.data(), 0), PRInvalidParam);
    EXPECT_EQ(c.addPacketToSendBuffer(big.data(), 1463), PROk);
    FakeSocket socket;
    // A null socket is refused before the queue is touched, so the packet is still there for the
    // next send().
    EXPECT_EQ(c.send(nullptr), PRInvalidParam);
    ASSERT_EQ(c.send(&socket), PROk);
    EXPECT_EQ(socket.sent.at(0).bytes.size(), 1472u);
}

TEST(SWConnection, FailedSendKeepsThePacketQueued)
{
    Connection c;
    FakeSocket socket;
    const auto p = payload(3);
    c.addPacketToSendBuffer(p.data(), 3);
    socket.failSends = true;
    // A packet leaves the ring and becomes the last one sent after the socket has taken it. On
    // failure both stay as they were, and the same packet goes out on the next try.
    EXPECT_EQ(c.send(&socket), PRSocketFailed);
    EXPECT_EQ(c.getSendRingCount(), 1u);
    // -1 stands for nothing sent yet, because 0 is a valid sequence number after the wrap.
    EXPECT_EQ(c.getLastSent(), -1);
    socket.failSends = false;
    EXPECT_EQ(c.send(&socket), PROk);
    EXPECT_EQ(socket.sent.size(), 1u);
}

TEST(SWConnection, AcknowledgementsBecomeOrderedNotices)
{
    Connection c;
    FakeSocket socket;
    const auto p = payload(3);
    for (int i = 0; i < 5; ++i)
        c.addPacketToSendBuffer(p.data(), 3);
    c.send(&socket);

    EXPECT_TRUE(c.confirmPacket(0, 0)) << "equal to the last: nothing";
    // Distances are taken modulo 64, and 32 or more counts as behind. The call still returns true:
    // a stale acknowledgement is ignored, not treated as an error.
    EXPECT_TRUE(c.confirmPacket(32, 0)) << "32 ahead is stale";
    EXPECT_EQ(c.getLastAcknowledged(), 0u);
    EXPECT_EQ(c.getPacketsNotified(), 0u);

    // Bit n of the mask stands for the packet n before the acknowledged one. Here 0b101 says that
    // 3 and 1 arrived and 2 did not.
    EXPECT_TRUE(c.confirmPacket(3, 0b101));
    bool delivered = false;
    std::vector<bool> notices;
    // Notices come oldest first, one per packet and without a number, so the caller must match
    // them to its packets by order alone.
    while (c.getPacketDeliveryStatus(delivered))
        notices.push_back(delivered);
    EXPECT_EQ(notices, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(c.getSendLosses(), 1u);

    EXPECT_TRUE(c.confirmPacket(5, 0b11));
    // Five packets were sent, so an acknowledgement of 6 cannot be genuine and gives false, unlike
    // the stale ones above.
    EXPECT_FALSE(c.confirmPacket(6, 1)) << "the peer acknowledges a packet never sent";
}

// The age of what the peer owes is that of the oldest packet neither
// acknowledged nor reported lost: an acknowledgement of a later one does not
// make an older one young, and a notice, delivered or lost, settles it.
TEST(SWConnection, UnacknowledgedDataAgesFromTheOldestPacketOwed)
{
    g_now = 0xFFFFF000u; // the clock wraps while packets are owed
    Connection c;
    FakeSocket socket;
    const auto p = payload(3);
    EXPECT_EQ(c.unacknowledgedFor(), 0u) << "nothing sent";
    for (int i = 0; i < 3; ++i)
        c.addPacketToSendBuffer(p.data(), 3);
    c.send(&socket); // 1-3
    g_now += 1000;
    EXPECT_EQ(c.unacknowledgedFor(), 1000u);
    for (int i = 0; i < 2; ++i)
        c.addPacketToSendBuffer(p.data(), 3);
    c.send(&socket); // 4-5
    g_now += 5000;
    // Settles 1 and 2. Packet 3 left in the same send() and is now the oldest owed, so the age
    // stays at 1000 + 5000 = 6000.
    EXPECT_TRUE(c.confirmPacket(2, 0b11));
    EXPECT_EQ(c.unacknowledgedFor(), 6000u) << "3 left with 1 and 2";
    c.confirmPacket(2, 0b11);
    EXPECT_EQ(c.unacknowledgedFor(), 6000u) << "the same acknowledgement again";
    c.confirmPacket(3, 0b1);
    EXPECT_EQ(c.unacknowledgedFor(), 5000u) << "4 left with 5";
    // An empty mask reports both 4 and 5 as lost. That settles them just as delivery would, so the
    // age drops to zero.
    c.confirmPacket(5, 0b00);
    EXPECT_EQ(c.unacknowledgedFor(), 0u) << "reported lost: owed no more";
    g_now += 40000;
    EXPECT_EQ(c.unacknowledgedFor(), 0u) << "idle with nothing owed";

    // Around the sequence wrap, each packet acknowledged as it goes.
    for (unsigned s = 6; s < 70; ++s) {
        c.addPacketToSendBuffer(p.data(), 3);
        c.send(&socket);
        g_now += 10;
        c.confirmPacket(s & kSequenceMask, 1);
    }
    EXPECT_EQ(c.unacknowledgedFor(), 0u);
    c.addPacketToSendBuffer(p.data(), 3);
    c.send(&socket); // 70, numbered 6 again
    g_now += 700;
    EXPECT_EQ(c.unacknowledgedFor(), 700u);
    // Bits 0 to 2 name 8, 7 and 6, but only 6 was sent. The call reports the error, yet the age
    // must not go on counting for packets that do not exist.
    EXPECT_FALSE(c.confirmPacket(8, 0b111)) << "two never sent";
    EXPECT_EQ(c.unacknowledgedFor(), 0u) << "nothing is owed beyond what was sent";
    g_now = 0;
}

// What the peer owes stops growing while it is silent, and only then: a gap
// counts as silent for what it lasts past the silence time, a silence under
// way counts before the peer is heard again, and a packet sent during one
// is owed only the silent time after it left.
TEST(SWConnection, WhatThePeerOwesStopsOnlyWhileItIsSilent)
{
    constexpr uint32_t kSilence = SWConnection::kSilence;
    g_now = 0xFFFFE000u; // the clock wraps meanwhile
    Connection c;
    FakeSocket socket;
    const auto p = payload(3);
    const auto sendOne = [&] {
        c.addPacketToSendBuffer(p.data(), 3);
        c.send(&socket);
    };
    // Moves the clock and then records that the peer was heard. The order matters: the gap before
    // this moment is what gets judged as silence.
    const auto heard = [&](uint32_t after) {
        g_now += after;
        c.setLastReceiveTime(g_now);
    };
    heard(0);
    sendOne(); // 1
    heard(1000);
    heard(kSilence);
    // No silence is deducted, because a gap has to be longer than kSilence before any of it
    // counts.
    EXPECT_EQ(c.unacknowledgedFor(), 1000u + kSilence) << "a gap of the silence time is no silence";
    // The peer is not heard here, only the clock moves. This checks that a silence still under way
    // is already deducted, before any packet ends it.
    g_now += kSilence + 2500;
    EXPECT_EQ(c.unacknowledgedFor(), 1000u + 2 * kSilence) << "silent for 2500 ms so far";
    heard(500);
    EXPECT_EQ(c.unacknowledgedFor(), 1000u + 2 * kSilence) << "silent for 3000 ms in all";
    sendOne(); // 2
    heard(kSilence + 1000);
    EXPECT_EQ(c.unacknowledgedFor(), 1000u + 3 * kSilence);
    EXPECT_TRUE(c.confirmPacket(1, 1));
    // Packet 2 left just before a gap of kSilence + 1000. The last 1000 ms are silent, which
    // leaves kSilence.
    EXPECT_EQ(c.unacknowledgedFor(), kSilence) << "2 left before 1000 ms of silence";
    g_now += kSilence + 3000;
    sendOne(); // 3, 3000 ms into a silence
    // The gap lasts kSilence + 5000, so 5000 ms are silent. Packet 3 left 2000 ms before its end
    // and can be relieved of those 2000 at most; deducting all 5000 would push its age below zero.
    heard(2000);
    EXPECT_TRUE(c.confirmPacket(2, 1));
    EXPECT_EQ(c.unacknowledgedFor(), 0u) << "3 left during a silence";
    // Each gap of 2930 ms is within the silence time, so nothing is deducted and the age is 10 *
    // 2930 = 29300.
    for (int ping = 0; ping < 10; ++ping)
        heard(2930);
    EXPECT_EQ(c.unacknowledgedFor(), 29300u);
    EXPECT_TRUE(c.confirmPacket(3, 1));
    EXPECT_EQ(c.unacknowledgedFor(), 0u);
    g_now = 0;
}

TEST(SWConnection, ReceivedSequencesAndTheMask)
{
    Connection c;
    ASSERT_EQ(receive(c, fromPeer(10)), PROk);
    // The last received starts at 0, so a first packet numbered 10 means that 1 to 9 are missing.
    EXPECT_EQ(c.getReceiveLosses(), 9u);
    const uint32_t before = c.getReceivedMask();
    EXPECT_EQ(receive(c, fromPeer(12)), PROk);
    EXPECT_EQ(c.getReceiveLosses(), 10u);
    // Bit 0 is 12, bit 1 the missing 11 and bit 2 is 10. Older history moves up by two places, the
    // distance from 10 to 12.
    EXPECT_EQ(c.getReceivedMask() & 0b111, 0b101u);
    EXPECT_EQ(c.getReceivedMask() >> 2, before);
    // 11 was counted as lost when 12 arrived. Taking it now would contradict the mask and break
    // the order of the payloads.
    EXPECT_EQ(receive(c, fromPeer(11)), PRIgnored) << "older than the last";
    EXPECT_EQ(receive(c, fromPeer(12)), PRIgnored) << "duplicate";
    EXPECT_EQ(c.getDataPacketsReceived(), 4u) << "counted, taken or not";

    Connection far;
    receive(far, fromPeer(10));
    // From 10, number 42 is 32 ahead and so counts as behind, while 41 is 31 ahead and is the
    // farthest still accepted.
    EXPECT_EQ(receive(far, fromPeer(42)), PRIgnored);
    EXPECT_EQ(receive(far, fromPeer(41)), PROk);
    EXPECT_EQ(far.getLastReceived(), 41u);
}

TEST(SWConnection, PingNamingASequenceCountsItLost)
{
    Connection c;
    receive(c, fromPeer(12));
    const uint32_t losses = c.getReceiveLosses();
    // The sequence in a ping names the last packet the peer sent. The ping arrived and that packet
    // did not, so 13, 14 and 15 all count as lost: three more.
    EXPECT_EQ(c.receivePingSequence(15), PROk);
    EXPECT_EQ(c.getReceiveLosses(), losses + 3);
    EXPECT_EQ(c.getReceivedMask() & 0b111, 0u);
    // Once a ping has written a number off, the packet itself is refused if it turns up late.
    EXPECT_EQ(receive(c, fromPeer(15)), PRIgnored);
    EXPECT_EQ(c.receivePingSequence(15), PRIgnored);
    EXPECT_EQ(c.receivePingSequence(15 + 32), PRIgnored);

    // A whole ping: flag 0 names nothing, its acknowledgement still counts.
    FakeSocket socket;
    const auto p = payload(3);
    c.addPacketToSendBuffer(p.data(), 3);
    c.send(&socket);
    PingRequestPacket ping;
    // The header says sequence 20 and acknowledges 1. As the flag byte after it is 0, the 20 is
    // not applied and the last received stays at 15.
    writeHeader(ping.bytes, PacketHeader{1, 20, 1, PTPingRequest, 1});
    EXPECT_EQ(c.receivePingPacket(ping.bytes, 13), PROk);
    EXPECT_EQ(c.getLastReceived(), 15u);
    EXPECT_EQ(c.getLastAcknowledged(), 1u);
    // One byte short, the ping lacks its flag at offset 12, so it is dropped whole.
    EXPECT_EQ(c.receivePingPacket(ping.bytes, 12), PRIgnored);
}

TEST(SWConnection, PingsCarryTheLastSentSequence)
{
    Connection c;
    FakeSocket socket;
    // Goes to 37 in two steps, because a jump from 0 straight to 37 is more than 31 ahead and
    // would be ignored as old.
    receive(c, fromPeer(25));
    receive(c, fromPeer(37));
    PingRequestPacket request;
    request.setTime(77);
    ASSERT_EQ(c.sendPingRequest(request, &socket), PROk);
    ASSERT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(socket.sent[0].bytes.size(), 13u);
    // The last byte is the flag that tells the peer whether the header's sequence counts. Without
    // it, the first ping would seem to name packet 0.
    EXPECT_EQ(socket.sent[0].bytes[12], 0) << "nothing sent yet";
    EXPECT_EQ(readHeader(socket.sent[0].bytes.data()).acknowledged, 37);

    const auto p = payload(3);
    c.addPacketToSendBuffer(p.data(), 3);
    c.addPacketToSendBuffer(p.data(), 3);
    c.send(&socket);
    PingResponsePacket response;
    ASSERT_EQ(c.sendPingResponse(response, &socket), PROk);
    const auto& sent = socket.sent.back().bytes;
    EXPECT_EQ(sent.size(), 17u);
    // The response is four bytes longer than the request, so its flag sits at offset 16 instead of
    // 12.
    EXPECT_EQ(sent[16], 1);
    EXPECT_EQ(readHeader(sent.data()).sequence, 2);
    socket.failSends = true;
    EXPECT_EQ(c.sendPingResponse(response, &socket), PRSocketFailed);
}

TEST(SWConnection, SendStampsTheNewestReceivedWhenTheDatagramLeaves)
{
    Connection c;
    FakeSocket socket;
    const auto p = payload(3);
    // Queued before anything is received. The acknowledgement 37 found below can therefore only
    // have been written by send(), not when the payload was queued.
    c.addPacketToSendBuffer(p.data(), 3);
    receive(c, fromPeer(25));
    receive(c, fromPeer(37));
    ASSERT_EQ(c.send(&socket), PROk);
    const PacketHeader h = readHeader(socket.sent.at(0).bytes.data());
    EXPECT_EQ(h.acknowledged, 37);
    EXPECT_EQ(h.receivedMask, c.getReceivedMask());
    EXPECT_EQ(h.connectionId, 1);
    EXPECT_EQ(h.type, PTData);
}

TEST(SWConnection, PayloadsAndEventsComeOutOfTheQueueInOrder)
{
    Connection c;
    unsigned char buffer[kMaxPacketSize];
    unsigned length = 99;
    EXPECT_EQ(c.getPacketFromRecvQueue(buffer, length), PRNoPacket);

    std::vector<unsigned char> big(kDataHeaderSize + 1463, 0x11);
    writeHeader(big.data(), PacketHeader{1, 1, 0, PTData, 0});
    writeU16(big.data() + 7, 1463);
    ASSERT_EQ(receive(c, big), PROk);
    // Events share the queue with payloads, so the timeout is reported after the data that came
    // before it and before the data that came after.
    c.queueEvent(PRTimeOut);
    receive(c, fromPeer(2, 0, 0, 3));
    Packet empty; // an entry without data
    c.addPacketToRecvQueue(empty);

    ASSERT_EQ(c.getPacketFromRecvQueue(buffer, length), PROk);
    EXPECT_EQ(length, 1463u);
    EXPECT_EQ(buffer[1462], 0x11);
    EXPECT_EQ(c.getPacketFromRecvQueue(buffer, length), PRTimeOut);
    ASSERT_EQ(c.getPacketFromRecvQueue(buffer, length), PROk);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(buffer[0], 2);
    // A value other than zero shows that the call really writes the length for an entry without
    // data.
    length = 5;
    EXPECT_EQ(c.getPacketFromRecvQueue(buffer, length), PROk);
    EXPECT_EQ(length, 0u) << "an entry without data says so";
    EXPECT_EQ(c.getPacketFromRecvQueue(buffer, length), PRNoPacket);
}

TEST(SWConnection, MalformedDataPacketsAreDroppedUnread)
{
    Connection c;
    auto lying = fromPeer(1, 0, 0, 4);
    // The datagram has 13 bytes: 9 of header and 4 of payload. Believing a length of 5 would read
    // one byte past its end.
    writeU16(lying.data() + 7, 5); // one more than the datagram holds
    auto zero = fromPeer(1, 0, 0, 4);
    writeU16(zero.data() + 7, 0);
    std::vector<unsigned char> oversize(kMaxPacketSize + 1, 0);
    writeHeader(oversize.data(), PacketHeader{1, 1, 0, PTData, 0});
    // The length field is truthful here, 1464 + 9 = 1473, so the datagram's size is what gets it
    // refused.
    writeU16(oversize.data() + 7, 1464);
    for (const auto* bad : {&lying, &zero, &oversize})
        EXPECT_EQ(receive(c, *bad), PRIgnored);
    // Eight bytes end in the middle of the length field, so the header itself is incomplete.
    EXPECT_EQ(c.receiveDataPacket(lying.data(), 8, 0), PRIgnored);
    // The checks come before any counting. A malformed datagram leaves no trace, whereas
    // duplicates and late packets do raise this counter.
    EXPECT_EQ(c.getDataPacketsReceived(), 0u);
    EXPECT_EQ(c.getLastReceived(), 0u);
    EXPECT_EQ(c.getReceiveQueueCount(), 0u);

    // A queued entry whose length field lies is refused on the way out.
    Packet forged;
    std::vector<unsigned char> bytes = fromPeer(1, 0, 0, 4);
    writeU16(bytes.data() + 7, 400);
    forged.size = static_cast<uint32_t>(bytes.size());
    // The offset points at the length field, not at the payload bytes, so the reader takes the
    // two-byte length from there and must check it against size.
    forged.payloadOffset = 7;
    forged.data = bytes.data();
    c.addPacketToRecvQueue(forged);
    unsigned char buffer[kMaxPacketSize];
    unsigned length = 0;
    EXPECT_EQ(c.getPacketFromRecvQueue(buffer, length), PRFailed);
    // The bad entry is removed although reading it failed; otherwise it would block everything
    // queued behind it.
    EXPECT_EQ(c.getReceiveQueueCount(), 0u);
}

TEST(SWConnection, FullReceiveQueueDropsAndGivesOneNotice)
{
    Connection c;
    // Masking with 63 keeps the numbers consecutive across the wrap, so no gap adds losses while
    // the queue fills.
    for (unsigned i = 0; i < SWConnection::kReceiveQueueSize; ++i)
        ASSERT_EQ(receive(c, fromPeer((i + 1) & 63)), PROk) << i;
    const uint32_t losses = c.getReceiveLosses();
    EXPECT_FALSE(c.takeOverflowNotice());
    // The packet is in sequence but has nowhere to go. Its number is still taken as received last,
    // while its mask bit stays 0, so the peer learns that the payload was lost.
    EXPECT_EQ(receive(c, fromPeer(1)), PRRecvBufferOverflow);
    EXPECT_EQ(receive(c, fromPeer(2)), PRRecvBufferOverflow);
    EXPECT_TRUE(c.takeOverflowNotice());
    EXPECT_FALSE(c.takeOverflowNotice()) << "one notice for the run";
    EXPECT_EQ(c.getReceiveLosses(), losses + 2);
    EXPECT_EQ(c.getLastReceived(), 2u);
    EXPECT_EQ(c.getReceivedMask() & 0b11, 0u);
}

TEST(SWConnection, StatisticsAverageTenSamplesAtLeastHalfASecondApart)
{
    g_now = 0xFFFFFF00u; // the clock wraps between samples
    Connection c;
    FakeSocket socket;
    CONNSTATSENTRY stats;
    EXPECT_FALSE(c.getConnectionStats(&stats)) << "no sample yet";
    const auto p = payload(91); // 100-byte datagrams
    c.addPacketToSendBuffer(p.data(), 91);
    // One millisecond short of the 500 that a sample needs. The datagram sent now is counted in
    // the sample taken a millisecond later.
    g_now += 499;
    c.send(&socket);
    ASSERT_TRUE(c.getConnectionStats(&stats));
    EXPECT_EQ(stats.bytesSent, 0.0f) << "499 ms: too soon for a sample";
    g_now += 1;
    c.setLastRoundTrip(120);
    // The ring is empty, but send() still takes the sample that is now due.
    c.send(&socket);
    ASSERT_TRUE(c.getConnectionStats(&stats));
    // One sample of 100 bytes in 500 ms is 200 bytes per second. The average always divides by
    // ten, filled or not, so it gives 20; the round trip likewise gives 120 / 10 = 12.
    EXPECT_FLOAT_EQ(stats.bytesSent, 100 * 1000.0f / 500 / 10);
    EXPECT_FLOAT_EQ(stats.packetsSent, 1000.0f / 500 / 10);
    EXPECT_EQ(stats.roundTrip, 12);
    c.setStatsGatheringEnabled(false);
    EXPECT_FALSE(c.getConnectionStats(&stats));
    g_now = 0;
}

// Two connections passing 30 packets each way through fakes.
TEST(SWConnection, TwoEndsDeliverEveryPacketInOrder)
{
    Connection a;
    Connection b;
    FakeSocket toB;
    FakeSocket toA;
    // Five rounds of 30 make 150 packets, so the sequence wraps twice along the way.
    for (int round = 0; round < 5; ++round) {
        for (unsigned i = 0; i < 30; ++i) {
            const auto p = payload(20, static_cast<unsigned char>(i));
            ASSERT_EQ(a.addPacketToSendBuffer(p.data(), 20), PROk);
        }
        ASSERT_EQ(a.send(&toB), PROk);
        for (const auto& d : toB.sent) {
            // the fifth datagram of each round is lost on the way
            if (&d - toB.sent.data() == 4)
                continue;
            ASSERT_EQ(b.receiveDataPacket(d.bytes.data(), static_cast<unsigned>(d.bytes.size()), 0), PROk);
        }
        toB.sent.clear();
        const auto reply = payload(1);
        b.addPacketToSendBuffer(reply.data(), 1);
        // One reply settles the whole round, because its mask reaches back over more than the 30
        // packets sent. That also reopens the window of a for the next round.
        b.send(&toA);
        const auto& d = toA.sent.back().bytes;
        ASSERT_EQ(a.receiveDataPacket(d.data(), static_cast<unsigned>(d.size()), 0), PROk);
        std::vector<bool> notices;
        bool delivered;
        while (a.getPacketDeliveryStatus(delivered))
            notices.push_back(delivered);
        // There is one notice per packet, lost ones included, and the lost packet shows up at its
        // own position, index 4.
        ASSERT_EQ(notices.size(), 30u) << round;
        for (unsigned i = 0; i < 30; ++i)
            EXPECT_EQ(notices[i], i != 4) << round << " " << i;
    }
    EXPECT_EQ(a.getSendLosses(), 5u);
    EXPECT_EQ(b.getReceiveLosses(), 5u);
}

} // namespace

namespace {

// Four packets go into slots 0, 3, 2 and 1 in that order. Slot order is therefore not order of
// arrival, and code that walks the table must not rely on it.
TEST(PacketBuffers, SaveTableFillsFromTheTopAfterSlotZero)
{
    PacketSaveBuffer table(4);
    // One byte larger than a slot, so the oversized size tried first still describes memory that
    // exists.
    unsigned char bytes[kMaxPacketSize + 1] = {7};
    Packet p;
    p.data = bytes;
    p.size = kMaxPacketSize + 1;
    EXPECT_FALSE(table.insert(p)) << "larger than a slot";
    p.size = 3;
    for (uint32_t s = 10; s < 14; ++s) {
        p.sequence = s;
        ASSERT_TRUE(table.insert(p)) << s;
    }
    EXPECT_FALSE(table.insert(p)) << "full";
    EXPECT_EQ(table.get(0)->sequence, 10u);
    EXPECT_EQ(table.get(3)->sequence, 11u);
    EXPECT_EQ(table.get(1)->sequence, 13u);
    // An index past the end gives null, the same answer as an empty slot.
    EXPECT_EQ(table.get(4), nullptr);
    EXPECT_TRUE(table.remove(11));
    EXPECT_FALSE(table.remove(11));
    EXPECT_EQ(table.get(3), nullptr);
    p.sequence = 20;
    // Slot 3 is the one that removing 11 left free, so the next insert lands there.
    ASSERT_TRUE(table.insert(p));
    EXPECT_EQ(table.get(3)->sequence, 20u);
    EXPECT_EQ(table.get(3)->data[0], 7);
    table.clear();
    EXPECT_EQ(table.get(0), nullptr);

    // The ring keeps the same size limit but is emptied from the front. Overfilling and popping
    // when empty both return false and change nothing.
    PacketBuffer ring(2);
    p.size = kMaxPacketSize + 1;
    EXPECT_FALSE(ring.pushBack(p));
    p.size = 3;
    EXPECT_TRUE(ring.pushBack(p));
    EXPECT_TRUE(ring.pushBack(p));
    EXPECT_FALSE(ring.pushBack(p));
    EXPECT_TRUE(ring.popFront());
    EXPECT_TRUE(ring.popFront());
    EXPECT_FALSE(ring.popFront());
    EXPECT_EQ(ring.getFront(), nullptr);
}

} // namespace
