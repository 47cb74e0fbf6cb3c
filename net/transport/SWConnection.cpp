/*
 * Carries datagrams over an unreliable socket with sequence numbers, a send window and
 * acknowledgements, and reports lost packets instead of resending them. Outgoing payloads are
 * framed into a ring, staged with the newest acknowledgement, handed to the socket and dropped
 * from the ring once sent. Headers of arriving data and ping packets advance the receive mask that
 * is reported back to the peer, and yield delivery notices for packets sent earlier. Payloads and
 * events such as a disconnect wait in one receive queue until read. Sequence distances are taken
 * under the sequence mask, so they hold across wraparound.
 */
#include "net/transport/SWConnection.h"

#include <sys/time.h>

#include <cstring>
#include <new>


namespace vorn::mox2::io {

using vorn::network::ISocket;

// The value is cut to 32 bits and wraps about every 49.7 days, so only unsigned differences
// between readings mean anything. Seconds are widened before the multiplication; 5 s and 250000 us
// give 5250 in the sum.
uint32_t wallClockMilliseconds()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_usec) / 1000u);
}

SWConnection::SWConnection(MillisecondClock clock)
    : m_clock(clock ? clock : &wallClockMilliseconds),
      m_receiveQueue(kReceiveQueueSize),
      m_sendRing(kSendRingSize)
{
    // Runs in the body because reset() already calls m_clock, which must have been chosen by then.
    reset();
}

void SWConnection::reset()
{
    // Numbering starts at 1 while the last received number starts at 0, so the first packet of a
    // fresh peer shows a gap of 1 and counts no loss.
    m_nextSendSequence = 1;
    m_lastReceived = 0;
    m_lastAcknowledged = 0;
    // -1 means nothing sent yet; sendPing turns it into a cleared flag.
    m_lastSent = -1;
    m_packetsSent = 0;
    m_packetsNotified = 0;
    m_dataPacketsReceived = 0;
    m_bytesSent = 0;
    m_bytesReceived = 0;
    m_receiveLosses = 0;
    m_sendLosses = 0;
    m_lastReceiveTime = 0;
    m_heard = false;
    m_heardAt = 0;
    m_silent = 0;
    m_lastPingRequestTime = 0;
    m_lastRoundTrip = 0;
    m_receivedMask = 0;
    m_lastStatsTime = 0;
    // Cleared together with the running totals, since updateStats subtracts one from the other.
    std::memset(m_previous, 0, sizeof m_previous);
    m_receiveQueue.clear();
    m_sendRing.clear();
    m_assembly.size = 0;
    m_clockBase = m_clock();
    m_settledAt = m_clockBase;
    m_deliveryNotices.clear();
    m_overflowReported = false;
    m_overflowNotice = false;
}

void SWConnection::setPeerAddress(const ISocket::Address& a)
{
    m_peerAddress = a;
    if (m_peerAddress.length > 16)
        m_peerAddress.length = 16;
}

// Queues one payload; nothing reaches the socket until send() or stageSend().
PResult SWConnection::addPacketToSendBuffer(const unsigned char* data, unsigned length, unsigned /*flags*/)
{
    if (m_connectionId == -1)
        return PRFailed;
    if (length + kDataHeaderSize > kMaxPacketSize)
        return PRPacketTooBig;
    // The peer drops a data packet without payload; none is made.
    if (length == 0 || !data)
        return PRInvalidParam;
    // Framed straight into the ring's slot.
    Packet* slot = m_sendRing.claimBack();
    // A full ring is refused before m_nextSendSequence moves. A number used up without a packet
    // would look like a loss to the peer.
    if (!slot)
        return PRSendBufferOverflow;
    slot->size = frameDataPacket(slot->data, static_cast<uint8_t>(m_connectionId), m_nextSendSequence, data, length);
    slot->payloadOffset = kHeaderSize;
    slot->sequence = m_nextSendSequence & kSequenceMask;
    slot->time = 0;
    ++m_nextSendSequence;
    return PROk;
}

PResult SWConnection::flushSendBuffers()
{
    if (m_assembly.size == 0)
        return PROk;
    const bool kept = m_sendRing.pushBack(m_assembly);
    m_assembly.size = 0;
    return kept ? PROk : PRFailed;
}

PResult SWConnection::send(ISocket* socket)
{
    if (!socket)
        return PRInvalidParam;
    ISocket::Outgoing staged[kSendRingSize];
    const unsigned count = stageSend(staged);
    if (count > 0)
        socket->sendBatch(staged, count);
    return finishSend(staged, count);
}

// Fills out with pointers into the ring's own slots and removes nothing, so the ring must stay
// unchanged until finishSend has run. The array needs room for every packet in the ring; send()
// provides kSendRingSize entries.
unsigned SWConnection::stageSend(ISocket::Outgoing* out)
{
    flushSendBuffers();
    unsigned count = 0;
    for (unsigned i = 0; i < m_sendRing.getCount(); ++i) {
        Packet* p = m_sendRing.at(i);
        // The distance is counted from the last acknowledged number: with 5 acknowledged, packet 9
        // is at distance 4. Later packets lie further away, so the loop can stop at the first one
        // outside the window.
        if (((p->sequence - m_lastAcknowledged) & kSequenceMask) > kSendWindow)
            break; // waits for an acknowledgement
        // Nothing received can come between this and the send: the caller
        // holds the transport for both.
        stampAcknowledgement(p->data, m_lastReceived, m_receivedMask);
        ISocket::Outgoing& d = out[count];
        d.data = p->data;
        d.length = static_cast<int>(p->size);
        d.to = &m_peerAddress;
        d.chained = count > 0;
        d.sent = false;
        ++count;
    }
    return count;
}

// Pops one ring entry for each sent datagram, relying on staged being in ring order from the
// front. At the first unsent one it stops, and that packet and those behind it stay queued for the
// next attempt.
PResult SWConnection::finishSend(const ISocket::Outgoing* staged, unsigned count)
{
    // One clock reading serves the whole batch, so its packets share a send time.
    const uint32_t sentAt = count > 0 ? connectionTime() : 0;
    for (unsigned i = 0; i < count; ++i) {
        if (!staged[i].sent)
            return PRSocketFailed;
        Packet* p = m_sendRing.getFront();
        m_lastSent = static_cast<int32_t>(p->sequence);
        m_sendTimes[p->sequence & kSequenceMask] = sentAt;
        m_silentAtSend[p->sequence & kSequenceMask] = silentUntil(sentAt);
        ++m_packetsSent;
        m_bytesSent += p->size;
        m_sendRing.popFront();
    }
    // A packet left in the ring is one the window holds back.
    if (m_sendRing.getFront())
        return PRSendBufferOverflow;
    updateStats();
    return PROk;
}

void SWConnection::stampPing(unsigned char* datagram)
{
    datagram[1] = static_cast<unsigned char>((datagram[1] & 0xC0) | (static_cast<unsigned>(m_lastSent) & kSequenceMask));
    stampAcknowledgement(datagram, m_lastReceived, m_receivedMask);
}

PResult SWConnection::sendPing(unsigned char* datagram, unsigned size, ISocket* socket)
{
    if (!socket)
        return PRInvalidParam;
    stampPing(datagram);
    // The flag is the last byte of both kinds.
    datagram[size - 1] = m_lastSent != -1 ? 1 : 0;
    socket->setPeerAddress(m_peerAddress);
    return socket->send(datagram, static_cast<int>(size)) ? PROk : PRSocketFailed;
}

PResult SWConnection::sendPingRequest(PingRequestPacket& packet, ISocket* socket)
{
    return sendPing(packet.bytes, PingRequestPacket::kSize, socket);
}

PResult SWConnection::sendPingResponse(PingResponsePacket& packet, ISocket* socket)
{
    return sendPing(packet.bytes, PingResponsePacket::kSize, socket);
}

// Turns a peer's acknowledgement into one notice per newly covered packet. Returns false when more
// packets have been notified than were sent, which both callers answer with a PRDisconnect event.
bool SWConnection::confirmPacket(unsigned acknowledged, uint32_t receivedMask)
{
    acknowledged &= kSequenceMask;
    const unsigned n = (acknowledged - m_lastAcknowledged) & kSequenceMask;
    if (n >= 32)
        return true; // stale
    m_lastAcknowledged = acknowledged;
    if (n == 0)
        return true;
    // Bit i stands for packet acknowledged - i, so counting down gives notices oldest first. Going
    // from 5 to 8 with mask binary 101 reports 6 delivered, 7 lost and 8 delivered.
    for (unsigned i = n; i-- > 0;) {
        const bool delivered = (receivedMask >> i & 1) != 0;
        m_deliveryNotices.push_back(delivered);
        if (!delivered)
            ++m_sendLosses;
        ++m_packetsNotified;
    }
    // Equal counts mean no sent packet still awaits its notice; the moment is recorded.
    if (m_packetsNotified == m_packetsSent)
        m_settledAt = m_clock();
    return m_packetsNotified <= m_packetsSent;
}

// Hands out one notice per call in sending order; delivered is left untouched when there is none.
bool SWConnection::getPacketDeliveryStatus(bool& delivered)
{
    if (m_deliveryNotices.empty())
        return false;
    delivered = m_deliveryNotices.front();
    m_deliveryNotices.pop_front();
    return true;
}

PResult SWConnection::receiveDataPacket(const unsigned char* datagram, unsigned size, uint32_t time)
{
    if (size < kDataHeaderSize || packetType(datagram) != PTData || dataPayloadLength(datagram, size) == 0)
        return PRIgnored;
    const PacketHeader header = readHeader(datagram);
    const unsigned s = header.sequence;
    ++m_dataPacketsReceived;
    // Unsigned subtraction under the mask gives the forward distance even after the numbers wrap.
    // A duplicate gives 0 and a late packet a large value.
    const unsigned gap = (s - m_lastReceived) & kSequenceMask;
    if (gap == 0 || gap > 31)
        return PRIgnored; // duplicate or stale
    if (!confirmPacket(header.acknowledged, header.receivedMask))
        queueEvent(PRDisconnect);
    if (gap > 1) {
        // Skipped numbers become zero bits and the new packet adds a one at the end. After 10,
        // receiving 13 counts 2 losses and turns mask 1 into 100, then 1001 in binary.
        m_receiveLosses += gap - 1;
        m_receivedMask <<= gap - 1;
    }
    Packet p;
    p.size = size;
    p.payloadOffset = kHeaderSize;
    p.sequence = s;
    p.result = PROk;
    p.time = time;
    p.data = const_cast<unsigned char*>(datagram);
    // A queue that is full, or whose slots cannot be allocated, loses it.
    if (size <= kMaxPacketSize && !m_receiveQueue.insert(p)) {
        // Shifting in a zero reports the packet to the peer as lost, although its datagram
        // arrived.
        m_receivedMask <<= 1;
        m_lastReceived = s;
        ++m_receiveLosses;
        if (!m_overflowReported) {
            // Raised once per run of overflows; the next accepted packet arms it again.
            m_overflowNotice = true;
            m_overflowReported = true;
        }
        return PRRecvBufferOverflow;
    }
    m_lastReceived = s;
    m_bytesReceived += size;
    m_receivedMask = m_receivedMask * 2 + 1;
    m_overflowReported = false;
    return PROk;
}

// A ping names the last data packet its sender sent, so numbers beyond m_lastReceived are taken as
// lost. With 10 received and 12 named, 2 losses are counted and two zero bits enter the mask.
// Should 11 arrive afterwards, receiveDataPacket ignores it as stale.
PResult SWConnection::receivePingSequence(unsigned sequence)
{
    const unsigned d = (sequence - m_lastReceived) & kSequenceMask;
    if (d < 1 || d > 31)
        return PRIgnored;
    m_receiveLosses += d;
    m_receivedMask <<= d;
    m_lastReceived = sequence & kSequenceMask;
    return PROk;
}

PResult SWConnection::receivePingPacket(const unsigned char* datagram, unsigned size)
{
    if (size < kHeaderSize)
        return PRIgnored;
    const unsigned type = packetType(datagram);
    if ((type != PTPingRequest && type != PTPingResponse) || size != exactPacketSize(type))
        return PRIgnored;
    const PacketHeader header = readHeader(datagram);
    if (datagram[size - 1] == 1)
        receivePingSequence(header.sequence);
    if (!confirmPacket(header.acknowledged, header.receivedMask))
        queueEvent(PRDisconnect);
    return PROk;
}

bool SWConnection::addPacketToRecvQueue(const Packet& p)
{
    return m_receiveQueue.insert(p);
}

// Events share the queue with data; a result other than PROk marks them and is what the reader
// gets back.
bool SWConnection::queueEvent(PResult event)
{
    Packet p;
    p.result = event;
    return m_receiveQueue.insert(p);
}

// Takes at most one entry per call, and malformed entries are removed too, so they cannot block
// the queue. The buffer must have room for kMaxPacketSize bytes; length is written only with PROk.
PResult SWConnection::getPacketFromRecvQueue(unsigned char* buffer, unsigned& length)
{
    Packet* p = m_receiveQueue.getFront();
    if (!p)
        return PRNoPacket;
    if (p->result != PROk) {
        const PResult event = static_cast<PResult>(p->result);
        m_receiveQueue.popFront();
        return event;
    }
    if (p->size == 0) {
        m_receiveQueue.popFront();
        length = 0;
        return PROk;
    }
    // The length field and the payload must lie within the datagram.
    const uint32_t offset = p->payloadOffset;
    // Testing the offset first keeps the unsigned subtraction from wrapping.
    if (offset > p->size || p->size - offset < 2) {
        m_receiveQueue.popFront();
        return PRFailed;
    }
    const unsigned payload = readU16(p->data + offset);
    // With size 20 and offset 4, 16 bytes remain, two of them the length field, so a payload of up
    // to 14 passes this check.
    if (payload == 0 || payload > p->size - offset - 2 || payload > kMaxPacketSize) {
        m_receiveQueue.popFront();
        return PRFailed;
    }
    length = payload;
    std::memcpy(buffer, p->data + offset + 2, payload);
    p->payloadOffset += payload + 2;
    m_receiveQueue.popFront();
    return PROk;
}

// Stores one sample of per-second rates at most every 500 ms in a circular window. If the window
// cannot be allocated, the call does nothing and a later one tries again.
void SWConnection::updateStats()
{
    if (!m_statsEnabled)
        return;
    if (!m_samples) {
        m_samples.reset(new (std::nothrow) CONNSTATSENTRY[kStatsWindow]);
        if (!m_samples)
            return;
    }
    const uint32_t now = connectionTime();
    const uint32_t elapsed = now - m_lastStatsTime;
    if (elapsed <= 499)
        return;
    // Scales a difference to one second: after 500 ms the factor is 2, so 300 more bytes count as
    // 600 per second.
    const float factor = 1000.0f / static_cast<float>(elapsed);
    const float totals[6] = {static_cast<float>(m_bytesSent),     static_cast<float>(m_bytesReceived),
                             static_cast<float>(m_packetsSent),   static_cast<float>(m_dataPacketsReceived),
                             static_cast<float>(m_receiveLosses), static_cast<float>(m_sendLosses)};
    CONNSTATSENTRY& e = m_samples[m_sampleIndex];
    e.bytesSent = (totals[0] - m_previous[0]) * factor;
    e.bytesReceived = (totals[1] - m_previous[1]) * factor;
    e.packetsSent = (totals[2] - m_previous[2]) * factor;
    e.dataPacketsReceived = (totals[3] - m_previous[3]) * factor;
    e.receiveLosses = (totals[4] - m_previous[4]) * factor;
    e.sendLosses = (totals[5] - m_previous[5]) * factor;
    e.roundTrip = static_cast<int32_t>(m_lastRoundTrip);
    m_lastStatsTime = now;
    m_sampleIndex = (m_sampleIndex + 1) % kStatsWindow;
    std::memcpy(m_previous, totals, sizeof m_previous);
}

// Averages over the whole window, dividing by kStatsWindow however many samples have been written.
// On false, entry is left untouched.
bool SWConnection::getConnectionStats(CONNSTATSENTRY* entry)
{
    if (!m_statsEnabled || !m_samples || !entry)
        return false;
    CONNSTATSENTRY sum;
    uint32_t roundTrips = 0;
    for (unsigned i = 0; i < kStatsWindow; ++i) {
        const CONNSTATSENTRY& e = m_samples[i];
        sum.bytesSent += e.bytesSent;
        sum.bytesReceived += e.bytesReceived;
        sum.packetsSent += e.packetsSent;
        sum.dataPacketsReceived += e.dataPacketsReceived;
        sum.receiveLosses += e.receiveLosses;
        sum.sendLosses += e.sendLosses;
        roundTrips += static_cast<uint32_t>(e.roundTrip);
    }
    entry->bytesSent = sum.bytesSent / kStatsWindow;
    entry->bytesReceived = sum.bytesReceived / kStatsWindow;
    entry->packetsSent = sum.packetsSent / kStatsWindow;
    entry->dataPacketsReceived = sum.dataPacketsReceived / kStatsWindow;
    entry->receiveLosses = sum.receiveLosses / kStatsWindow;
    entry->sendLosses = sum.sendLosses / kStatsWindow;
    entry->roundTrip = static_cast<int32_t>(roundTrips / kStatsWindow);
    return true;
}

} // namespace vorn::mox2::io
