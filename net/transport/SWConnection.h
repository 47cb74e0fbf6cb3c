#pragma once
// The server's end of one client's datagram stream. Outgoing payloads get
// 6-bit sequence numbers and wait in a send ring until the window (30
// beyond the last acknowledged number) lets them out; every datagram that
// leaves carries the newest sequence received and a 32-bit received mask.
// The peer's acknowledgements become an ordered list of delivered-or-lost
// notices, one per data packet sent: nothing is ever resent here. Received
// payloads and connection events wait in a queue for the game server.
//
// No lock of its own: the transport server serialises every call.

#include <cstdint>
#include <deque>
#include <memory>

#include "net/transport/Datagrams.h"
#include "net/transport/PacketBuffers.h"
#include "net/transport/Socket.h"

namespace vorn::mox2::io {

// One statistics sample: rates per second and the round trip.
struct CONNSTATSENTRY {
    float bytesSent = 0;
    float bytesReceived = 0;
    float packetsSent = 0;
    float dataPacketsReceived = 0;
    float receiveLosses = 0;
    float sendLosses = 0;
    int32_t roundTrip = 0;
};

// The averages the game server is given.
struct ConnectionStatus {
    float bytesSent = 0;
    float bytesReceived = 0;
    float packetsSent = 0;
    float dataPacketsReceived = 0;
    float sendLosses = 0;
    float receiveLosses = 0;
    int32_t roundTrip = 0;
};

// Wall-clock milliseconds, wrapping at 32 bits.
using MillisecondClock = uint32_t (*)();
uint32_t wallClockMilliseconds();

// Wrap-safe order of two 32-bit millisecond times.
inline bool timeIsBefore(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a - b) < 0;
}

// Where a connection stands in the handshake. NetServer::getConnectionState
// answers NoConnection for an id without an open connection.
enum class ConnectionState : int {
    NoConnection = -1,
    Idle = 0,
    // Accepted and the accept sent; waits for the client's acknowledgement.
    Accepting = 1,
    // Acknowledged: data, pings and disconnects are served.
    Connected = 2,
};

class SWConnection {
public:
    static constexpr unsigned kSendRingSize = 32;
    static constexpr unsigned kReceiveQueueSize = 256;
    static constexpr unsigned kSendWindow = 30;
    static constexpr unsigned kStatsWindow = 10;

    explicit SWConnection(MillisecondClock clock = nullptr);
    SWConnection(const SWConnection&) = delete;
    SWConnection& operator=(const SWConnection&) = delete;

    void reset();

    void setPeerAddress(const vorn::network::ISocket::Address& a);
    const vorn::network::ISocket::Address& getPeerAddress() const { return m_peerAddress; }
    void setConnectionId(int id) { m_connectionId = id; }
    int getConnectionId() const { return m_connectionId; }
    ConnectionState getState() const { return m_state; }
    void setState(ConnectionState state) { m_state = state; }
    bool holdsReservedPlace() const { return m_holdsReservedPlace; }
    void setHoldsReservedPlace(bool holds) { m_holdsReservedPlace = holds; }
    // Took a reconnect place: a client returning after the server restarted.
    bool holdsReconnectPlace() const { return m_holdsReconnectPlace; }
    // Acknowledged while the cap of those not joined was full: it waits on.
    bool acknowledgementHeld() const { return m_acknowledgementHeld; }
    void setAcknowledgementHeld(bool held) { m_acknowledgementHeld = held; }
    void setHoldsReconnectPlace(bool holds) { m_holdsReconnectPlace = holds; }
    void setStatsGatheringEnabled(bool on) { m_statsEnabled = on; }
    bool getStatsGatheringEnabled() const { return m_statsEnabled; }

    // Sending.
    PResult addPacketToSendBuffer(const unsigned char* data, unsigned length, unsigned flags = 0);
    PResult flushSendBuffers();
    PResult send(vorn::network::ISocket* socket);
    // send in two steps, so that the packets of many connections can leave
    // in one batch: the packets the window lets out, stamped, go into `out`
    // (room for kSendRingSize), the first unchained; the count is returned.
    unsigned stageSend(vorn::network::ISocket::Outgoing* out);
    // The outcome of the `count` datagrams staged, as send returns it.
    PResult finishSend(const vorn::network::ISocket::Outgoing* staged, unsigned count);
    PResult sendPingRequest(PingRequestPacket& packet, vorn::network::ISocket* socket);
    PResult sendPingResponse(PingResponsePacket& packet, vorn::network::ISocket* socket);

    // Acknowledgements and delivery notices.
    bool confirmPacket(unsigned acknowledged, uint32_t receivedMask);
    bool getPacketDeliveryStatus(bool& delivered);
    // Milliseconds since the oldest data packet the peer has neither
    // acknowledged nor reported lost left, less the time the peer was silent
    // meanwhile, at most kMostSilenceLeftOut of it; 0 when none waits. A
    // peer that answers pings but takes nothing in keeps this growing,
    // however it spaces its answers; one back from an outage has a few
    // seconds more to settle what it owes (what left just before the outage
    // could not be answered during it).
    uint32_t unacknowledgedFor() const { return unacknowledgedFor(m_clock()); }
    // The same at `clockNow`, a reading of this connection's clock.
    uint32_t unacknowledgedFor(uint32_t clockNow) const
    {
        if (m_packetsSent <= m_packetsNotified)
            return 0;
        // Notices come in sequence order, so the oldest one owed follows
        // the last acknowledged.
        const unsigned oldest = (m_lastAcknowledged + 1) & kSequenceMask;
        const uint32_t at = clockNow - m_clockBase;
        const uint32_t silent = silentUntil(at) - m_silentAtSend[oldest];
        return at - m_sendTimes[oldest] - (silent < kMostSilenceLeftOut ? silent : kMostSilenceLeftOut);
    }
    // Since when the peer is behind on what it was sent, by this
    // connection's clock: the send time of its oldest data packet neither
    // acknowledged nor reported lost, else when the last one was settled.
    // A client taking in what a step of its own brought (the world's
    // database) is not stalling.
    uint32_t owedSince() const
    {
        if (m_packetsSent <= m_packetsNotified)
            return m_settledAt;
        return m_clockBase + m_sendTimes[(m_lastAcknowledged + 1) & kSequenceMask];
    }
    // The most of the peer's silences left out of the age of one packet: a
    // player back from an outage has this long to settle what it owed, and
    // a client that answers a ping now and then but takes nothing in is
    // closed this long after the time-out at the latest, however it spaces
    // its answers.
    static constexpr uint32_t kMostSilenceLeftOut = 5000;
    // The peer is silent from this long after its last datagram until its
    // next: twice the server's ping interval, which a peer that answers
    // pings never reaches. Only the time past it is a silence, so a gap
    // stops the clock for what it lasts beyond, and never starts it again.
    static constexpr uint32_t kSilence = 6000;

    // Receiving. A data datagram from the peer (time: server milliseconds);
    // a malformed one is dropped unread (PRIgnored).
    PResult receiveDataPacket(const unsigned char* datagram, unsigned size, uint32_t time);
    // A ping request or response from the peer: the sequence it names when
    // its flag says one was sent, then its acknowledgement.
    PResult receivePingPacket(const unsigned char* datagram, unsigned size);
    // The peer's last sent sequence as named by a ping.
    PResult receivePingSequence(unsigned sequence);
    bool addPacketToRecvQueue(const Packet& p);
    // True once for every run of data packets dropped because the receive
    // queue was full; the owner reports it on the thread that may log.
    bool takeOverflowNotice()
    {
        const bool notice = m_overflowNotice;
        m_overflowNotice = false;
        return notice;
    }
    // Queues a connection event for the game server.
    bool queueEvent(PResult event);
    // One payload (the buffer holds 1472 bytes) or an event code. An entry
    // without data sets length to 0.
    PResult getPacketFromRecvQueue(unsigned char* buffer, unsigned& length);

    // Statistics.
    void updateStats();
    bool getConnectionStats(CONNSTATSENTRY* entry);

    // The connection clock: milliseconds since the clock base.
    uint32_t connectionTime() const { return m_clock() - m_clockBase; }
    // The peer's silent time up to `at` (connection clock), the silence it
    // may be in by then included.
    uint32_t silentUntil(uint32_t at) const
    {
        const uint32_t quiet = at - m_heardAt;
        return m_silent + (m_heard && quiet > kSilence && quiet < 0x80000000u ? quiet - kSilence : 0);
    }

    // State for the server and the tests.
    unsigned getNextSendSequence() const { return m_nextSendSequence; }
    unsigned getLastReceived() const { return m_lastReceived; }
    unsigned getLastAcknowledged() const { return m_lastAcknowledged; }
    int getLastSent() const { return m_lastSent; }
    uint32_t getReceivedMask() const { return m_receivedMask; }
    uint32_t getPacketsSent() const { return m_packetsSent; }
    uint32_t getPacketsNotified() const { return m_packetsNotified; }
    uint32_t getDataPacketsReceived() const { return m_dataPacketsReceived; }
    uint32_t getBytesSent() const { return m_bytesSent; }
    uint32_t getBytesReceived() const { return m_bytesReceived; }
    uint32_t getReceiveLosses() const { return m_receiveLosses; }
    uint32_t getSendLosses() const { return m_sendLosses; }
    unsigned getSendRingCount() const { return m_sendRing.getCount(); }
    unsigned getReceiveQueueCount() const { return m_receiveQueue.getCount(); }
    uint32_t getLastReceiveTime() const { return m_lastReceiveTime; }
    // A datagram from the peer at `t` (server milliseconds).
    void setLastReceiveTime(uint32_t t)
    {
        const uint32_t at = connectionTime();
        m_silent = silentUntil(at);
        m_heard = true;
        m_heardAt = at;
        m_lastReceiveTime = t;
    }
    // When the admission accepted it: the oldest waiting connection gives way first.
    uint32_t getAcceptTime() const { return m_acceptTime; }
    void setAcceptTime(uint32_t t) { m_acceptTime = t; }
    // The steps the client still owes the game after its acknowledgement,
    // and since when it owes the next one (NetServer::setJoinSteps).
    unsigned getJoinStepsLeft() const { return m_joinStepsLeft; }
    void setJoinStepsLeft(unsigned steps) { m_joinStepsLeft = steps; }
    uint32_t getStepTime() const { return m_stepTime; }
    void setStepTime(uint32_t t) { m_stepTime = t; }
    // When its acknowledgement came: a round trip after the accept.
    uint32_t getAcknowledgeTime() const { return m_acknowledgeTime; }
    void setAcknowledgeTime(uint32_t t) { m_acknowledgeTime = t; }
    // Ended by the transport before it joined (a join step not taken in
    // time, or its place given to a newer client): the game is told with a
    // time-out, and until it closes the connection it holds no place.
    bool isLeaving() const { return m_leaving; }
    void setLeaving(bool leaving) { m_leaving = leaving; }
    uint32_t getLastPingRequestTime() const { return m_lastPingRequestTime; }
    void setLastPingRequestTime(uint32_t t) { m_lastPingRequestTime = t; }
    uint32_t getLastRoundTrip() const { return m_lastRoundTrip; }
    void setLastRoundTrip(uint32_t t) { m_lastRoundTrip = t; }

private:
    void stampPing(unsigned char* datagram);
    PResult sendPing(unsigned char* datagram, unsigned size, vorn::network::ISocket* socket);

    MillisecondClock m_clock;
    std::unique_ptr<CONNSTATSENTRY[]> m_samples;
    float m_previous[6] = {};
    uint32_t m_lastStatsTime = 0;
    bool m_statsEnabled = true;
    unsigned m_sampleIndex = 0;
    bool m_holdsReservedPlace = false;
    bool m_holdsReconnectPlace = false;
    bool m_acknowledgementHeld = false;
    PacketQueue m_receiveQueue;
    PacketBuffer m_sendRing;
    // Nothing is assembled into it yet, so it holds no buffer: a connection
    // that is accepted and never acknowledged allocates nothing for data.
    Packet m_assembly;
    uint32_t m_nextSendSequence = 1;
    uint32_t m_lastReceived = 0;
    uint32_t m_lastAcknowledged = 0;
    int32_t m_lastSent = -1;
    uint32_t m_packetsSent = 0;
    uint32_t m_packetsNotified = 0;
    uint32_t m_dataPacketsReceived = 0;
    uint32_t m_bytesSent = 0;
    uint32_t m_bytesReceived = 0;
    uint32_t m_receiveLosses = 0;
    uint32_t m_sendLosses = 0;
    uint32_t m_lastReceiveTime = 0;
    uint32_t m_settledAt = 0;
    // The peer's silences, by the connection clock: when it was last heard
    // and all the silent time before that (a running sum, wrapping).
    bool m_heard = false;
    uint32_t m_heardAt = 0;
    uint32_t m_silent = 0;
    uint32_t m_acceptTime = 0;
    uint32_t m_stepTime = 0;
    uint32_t m_acknowledgeTime = 0;
    unsigned m_joinStepsLeft = 0;
    bool m_leaving = false;
    uint32_t m_lastPingRequestTime = 0;
    uint32_t m_lastRoundTrip = 0;
    ConnectionState m_state = ConnectionState::Idle;
    int m_connectionId = -1;
    vorn::network::ISocket::Address m_peerAddress;
    uint32_t m_clockBase = 0;
    uint32_t m_receivedMask = 0;
    // When each sequence number last left, by the connection clock: the
    // window keeps at most 30 of them unacknowledged.
    uint32_t m_sendTimes[kSequenceMask + 1] = {};
    // And the peer's silent time up to then.
    uint32_t m_silentAtSend[kSequenceMask + 1] = {};
    std::deque<bool> m_deliveryNotices;
    bool m_overflowReported = false;
    bool m_overflowNotice = false;
};

} // namespace vorn::mox2::io
