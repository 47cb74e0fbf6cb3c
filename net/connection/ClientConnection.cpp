/*
 * Builds and reads one client's packets and keeps the books between them. transmitMsgs lets the
 * stream managers write their sections, fills in the mask and queues a PacketStatus;
 * handlePacketStatusNotification takes the oldest one for a delivery notice, so notices must come
 * in sending order, one per queued packet. An incoming packet goes through setReceivedPacket,
 * processReceivedPacket and processReceivedSections, in that order. Notices of delivery also
 * supply the ping samples, and their count paces the adjustment of the interpolation time.
 */
#include "net/connection/ClientConnection.h"

#include <cmath>
#include <cstring>

#include "core/diagnostics/Debug.h"
#include "core/system/PreciseClock.h"
#include "core/system/SimulationRate.h"
#include "core/system/TrueRandom.h"
#include "net/events/ScoreEvents.h"
#include "net/replication/NetworkManager.h"

namespace vorn::qz {

using mox2::io::BitStream;
using mox2::io::BSPosition;

bool ClientConnection::m_useAutoPingAdjust = true;

const std::array<ConnectionTypeLimits, kConnectionTypes>& g_connectionTypes()
{
    static const std::array<ConnectionTypeLimits, kConnectionTypes> table = [] {
        // The rate is cut to a whole number, so 66.6 gives 66. Entry 1 of a row is what
        // getServerUpdateRate returns, entry 3 what getServerPacketSize returns: class 3 starts
        // with 20 and 400.
        const int32_t s = static_cast<int32_t>(g_simulationFps);
        return std::array<ConnectionTypeLimits, kConnectionTypes>{{
            {10, 4, 160, 260, 200, 200},
            {10, 4, 160, 260, 200, 200},
            {s, 10, 160, 350, 200, 200},
            {s, 20, 320, 400, 200, 200},
            {s, 20, 320, 512, 200, 200},
            {s, 20, 320, 640, 200, 200},
        }};
    }();
    return table;
}

ClientConnection::ClientConnection()
    : m_sendStream(std::make_unique<BitStream>(kStreamBytes)),
      m_receiveStream(std::make_unique<BitStream>(kStreamBytes))
{
    m_playerActionManager = new PlayerActionManager();
    m_gameEventManager = new GameEventManager();
    m_ghostManager = new GhostManager();
    m_stringManager = std::make_unique<StringManager>();
    m_downloadManager = new DownloadManager();
    // The order of these calls fixes the ids 0 to 3, and with them the mask bits, the order of the
    // sections and the id 1 to which transmitMsgs gives the event budget. The string manager
    // writes no section and stays out.
    addStreamManager(m_playerActionManager);
    addStreamManager(m_gameEventManager);
    addStreamManager(m_ghostManager);
    addStreamManager(m_downloadManager);
    m_connectTime = static_cast<float>(mox2::getPreciseTime());
    setConnectionType(ConnectionType{});
}

ClientConnection::~ClientConnection()
{
    outputStreamManagerStats();
    m_receiveStream.reset();
    m_sendStream.reset();
    m_playerActionManager->release();
    m_gameEventManager->release();
    m_ghostManager->release();
    m_stringManager.reset();
    m_downloadManager->release();
}

// A null manager, or one past kMaxStreamManagers, is left out without notice: the packet mask has
// 6 bits, one per id. The stats vector grows in step, so one id indexes both vectors.
void ClientConnection::addStreamManager(IStreamManager* manager)
{
    if (!manager || static_cast<int>(m_streamManagers.size()) >= kMaxStreamManagers)
        return;
    manager->setStreamManagerId(static_cast<int>(m_streamManagers.size()));
    m_streamManagers.push_back(manager);
    m_streamManagerStats.push_back(StreamManagerStats{});
}

IStreamManager* ClientConnection::getStreamManager(int id) const
{
    if (id < 0 || id >= static_cast<int>(m_streamManagers.size()))
        return nullptr;
    return m_streamManagers[static_cast<std::size_t>(id)];
}

void ClientConnection::setConnectionId(int id)
{
    m_connectionId = id;
    for (IStreamManager* manager : m_streamManagers)
        manager->setConnectionId(id);
}

void ClientConnection::setPlayer(INetClientPlayer* player)
{
    m_player = player;
    m_playerActionManager->setPlayer(player);
    m_ghostManager->setPlayer(player);
}

void ClientConnection::setClientReady(bool ready)
{
    m_clientReady = ready;
    m_ghostManager->setClientReady(ready);
}

void ClientConnection::setConnectionType(int type)
{
    // A client names its type in 3 bits; the table has six rows.
    if (type < 0 || type >= kConnectionTypes)
        return;
    m_connectionType = static_cast<ConnectionType>(type);
    // A copy, so setServerUpdateRate and setServerPacketSize change this connection alone. Setting
    // the type again overwrites what they set.
    m_typeLimits = g_connectionTypes()[static_cast<std::size_t>(type)];
}

const char* ClientConnection::initChallengeString(const char* text)
{
    if (text) {
        std::memcpy(m_challenge, text, sizeof m_challenge);
        return m_challenge;
    }
    // Letters from the system's random source, without modulo bias: bytes
    // from 234 up (9 × 26) are drawn again.
    int filled = 0;
    // The loop draws again when too many of the 16 bytes were rejected. Byte 200 gives 200 % 26 =
    // 18, the letter s; byte 240 is skipped.
    while (filled < 9) {
        unsigned char bytes[16];
        if (!TrueRandom::random(bytes, sizeof bytes)) {
            mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
                << "connection: no random bytes for a challenge";
            return nullptr;
        }
        for (unsigned char byte : bytes)
            if (byte < 234 && filled < 9)
                m_challenge[filled++] = static_cast<char>('a' + byte % 26);
    }
    m_challenge[9] = 0;
    return m_challenge;
}

void ClientConnection::newPacket(int packetSize)
{
    // Zeroes what the last packet used; the rest of the buffer is zero.
    m_sendStream->resetUsed();
    m_sendStream->setByteLimit(packetSize > 0 ? static_cast<unsigned>(packetSize) : 0u);
}

bool ClientConnection::transmitMsgs()
{
    // The refused packet is still in the send stream; it is offered again.
    if (m_sendBufferFull)
        return true;
    PacketStatus status;
    status.packetNumber = m_packetCounter;
    status.headerCounter = m_packetCounter;
    newPacket(m_packetSize);

    BitStream& stream = *m_sendStream;
    BSPosition header;
    stream.getPosition(header);
    stream.setCheckpoint();
    // The mask is known only after the managers have run, so its 6 bits are left open here, plus
    // 32 for the counter in debug mode. The widths must match the writes below.
    if (!stream.skipBits(m_debugPacketCounter ? 38 : 6))
        stream.rollbackToCheckpoint();
    else
        stream.dropCheckpoint();

    for (std::size_t id = 0; id < m_streamManagers.size(); ++id) {
        IStreamManager* manager = m_streamManagers[id];
        if (m_eventsOnly && manager != m_gameEventManager)
            continue;
        const unsigned budget = id == 1 ? kEventBudget : 0;
        const int bytes = manager->transmit(&stream, status, budget);
        // Only a manager that wrote something gets its bit: events (id 1) and ghosts (id 2)
        // together give 2 + 4 = 6.
        if (bytes > 0)
            status.sectionMask = status.sectionMask | (1u << id);
        if (manager->getError() != 0)
            return false;
        const uint32_t counted = bytes > 0 ? static_cast<uint32_t>(bytes) : 0;
        m_streamManagerStats[id].lastPacketBytes = counted;
        m_streamManagerStats[id].totalBytes += counted;
    }

    stream.setWritePosition(header);
    if (m_debugPacketCounter)
        stream.writeUnsigned(m_packetCounter, 32);
    stream.writeUnsigned(status.sectionMask, 6);
    stream.restoreWritePosition();
    if (stream.hasError()) {
        stream.clearError();
        return false;
    }

    // While an event block waits for its delivery notice, and while a
    // closing connection waits for its events, a packet goes out even when
    // it carries nothing new: the client's acknowledgement of it is what
    // shows a lost block, which then goes out again. Without it a lost last
    // block would wait for the next ping, seconds away.
    if (status.sectionMask != 0 || m_gameEventManager->awaitingNotice() ||
        (m_eventsOnly && !m_gameEventManager->allDelivered())) {
        status.sendTime = mox2::getPreciseTime();
        // One notice takes one entry. An entry without a packet, or a packet without an entry,
        // would shift the later notices onto the wrong records.
        m_packetStatusQueue.push_back(status);
        ++m_packetCounter;
    } else {
        newPacket(m_packetSize);
    }

    // A chat fragment goes out with a later packet.
    if (ChatFragmentEvent* fragment = m_stringManager->updateSendStream())
        m_gameEventManager->addEventToSendQueue(fragment);
    return true;
}

bool ClientConnection::setReceivedPacket(const void* bytes, unsigned count)
{
    m_receiveStream->resetUsed();
    if (!m_receiveStream->setData(bytes, count))
        return false;
    m_receiveStream->setMode(mox2::io::BSModeRead);
    return true;
}

bool ClientConnection::processReceivedPacket()
{
    BitStream& stream = *m_receiveStream;
    m_lastHeader = PacketStatus{};
    // The counter is read only to move past it. Both ends must have the debug flag alike, or the
    // mask comes from the wrong bits.
    if (m_debugPacketCounter)
        stream.readUnsigned(32);
    const unsigned mask = stream.readUnsigned(6);
    if (stream.hasError()) {
        stream.clearError();
        return false;
    }
    m_lastHeader.sectionMask = mask;
    ++m_packetsSinceAdjust;
    return true;
}

bool ClientConnection::processReceivedSections()
{
    // With no lengths between sections, one that is read wrongly leaves the start of the next
    // unknown, so the first failure ends the packet.
    for (std::size_t id = 0; id < m_streamManagers.size(); ++id)
        if ((m_lastHeader.sectionMask & (1u << id)) && !m_streamManagers[id]->processReceivedPacket(m_receiveStream.get()))
            return false;
    return true;
}

// Passes the oldest queued record to the managers whose sections that packet held; false means no
// packet was waiting for a notice. The flag goes to them by reference and is tested again
// afterwards, so a change made there counts.
bool ClientConnection::handlePacketStatusNotification(bool& delivered)
{
    if (m_packetStatusQueue.empty())
        return false;
    PacketStatus record = m_packetStatusQueue.front();
    for (std::size_t id = 0; id < m_streamManagers.size(); ++id)
        if (record.sectionMask & (1u << id))
            m_streamManagers[id]->handlePacketStatus(record, delivered);

    if (delivered) {
        m_pingSamples[m_pingSampleIndex++] = static_cast<float>(m_transportPing) / 1000.0f;
        if (m_pingSampleIndex >= kPingSamples) {
            double sum = 0.0;
            int kept = 0;
            for (float sample : m_pingSamples)
                if (sample < kPingSampleCeiling) {
                    sum += sample;
                    ++kept;
                }
            // Half the old value and half the new mean: 0.1 s and a round of 0.2 s give 0.15 s. If
            // all samples reached the ceiling, the old value stays and nothing is divided by zero.
            if (kept > 0)
                m_smoothedPing = (m_smoothedPing + sum / kept) * 0.5;
            ++m_pingRounds;
            m_pingSampleIndex = 0;
            const bool local = m_player && !m_player->isRemote();
            if (local) {
                ActionBuffer* buffer = m_player->getActionBuffer();
                m_queuedActionSum += static_cast<float>(buffer ? buffer->size() : 0);
                ++m_queuedActionSamples;
            }
            // Eight rounds of 32 samples make one adjustment per 256 delivered packets. The count
            // restarts for remote players too.
            if (m_pingRounds >= kRoundsPerAdjust) {
                if (local && m_useAutoPingAdjust)
                    adjustInterpolationTime();
                m_pingRounds = 0;
            }
            if (m_player && m_player->isRemote()) {
                const double ms = std::trunc(m_smoothedPing * 1000.0);
                m_player->setPing(ms > kMaxPingMs ? kMaxPingMs : ms < 0 ? 0 : static_cast<int>(ms));
            }
        }
    }
    m_packetStatusQueue.pop_front();
    return true;
}

// Sets both times, in milliseconds, to the mean gap between received packets plus the play time of
// the queued actions. With 200 packets in 10 s and 3 actions queued on average at 30 steps a
// second, that is 50 + 100 = 150. The times belong to the global network manager, not to this
// connection.
void ClientConnection::adjustInterpolationTime()
{
    const double now = mox2::getPreciseTime();
    const double elapsed = now - m_lastPingAdjustTime;
    m_lastPingAdjustTime = now;
    // Without received packets the gap counts as 0, and below a rate that is not positive becomes
    // 30; both avoid a division by zero.
    const int packetInterval =
        m_packetsSinceAdjust > 0 ? static_cast<int>(std::trunc(elapsed / m_packetsSinceAdjust * 1000.0)) : 0;
    m_packetsSinceAdjust = 0;
    const float fps = g_simulationFps > 0.0f ? g_simulationFps : 30.0f;
    const double queued = m_queuedActionSamples > 0 ? m_queuedActionSum / m_queuedActionSamples : 0.0;
    const int queueDelay = static_cast<int>(std::trunc(queued * 1000.0 / fps));
    m_queuedActionSum = 0.0f;
    m_queuedActionSamples = 0;
    if (mox2::io::networkManager) {
        const int total = packetInterval + queueDelay;
        const uint32_t value = total > 0 ? static_cast<uint32_t>(total) : 0u;
        mox2::io::networkManager->m_interpolationTime = value;
        mox2::io::networkManager->m_extrapolationTime = value;
    }
}

void ClientConnection::resetStreamManagerStats()
{
    // Entries are zeroed in place, not removed, because transmitMsgs indexes them by manager id.
    for (StreamManagerStats& stats : m_streamManagerStats)
        stats = StreamManagerStats{};
}

} // namespace vorn::qz
