/*
 * Wraps another socket and spoils what is sent through it, while reception goes straight to the
 * wrapped one. send draws for dropping, truncating or adding garbage, then pushPacket draws a lag
 * and perhaps duplicates, and pushPacketEx files each packet in the sorted queue. Nothing reaches
 * the wrapped socket until pulse hands the due packets to sendPacket, so pulse must keep being
 * called even when the lag is zero.
 */
#include "net/transport/SocketDebug.h"

#include <algorithm>

#include "core/system/TrueRandom.h"

namespace vorn::network {

namespace {

// At or below this a ratio counts as switched off; otherwise a draw of exactly 0 would fire a
// ratio of 0.
constexpr float kNever = 0.00001f;

float clampUnit(float v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

} // namespace

SocketDebug::SocketDebug() : m_scratch(kScratchSize), m_draw([] { return TrueRandom::random(); })
{
    // pushPacketEx never lets the queue grow past this size, so inserting does not reallocate.
    m_queue.reserve(kCapacity);
}

// The wrapped socket is not deleted, and packets still queued are discarded unsent.
SocketDebug::~SocketDebug() = default;

// An empty function restores the default source, so m_draw can be called without a check.
void SocketDebug::setDrawSource(DrawSource draw)
{
    m_draw = draw ? std::move(draw) : DrawSource([] { return TrueRandom::random(); });
}

SocketDebug& SocketDebug::setDropRatio(float ratio)
{
    m_dropRatio = clampUnit(ratio);
    return *this;
}

SocketDebug& SocketDebug::setReorderRatio(float ratio)
{
    m_reorderRatio = clampUnit(ratio);
    return *this;
}

// Stored unclamped: fires treats a value above 1 as certain and a negative one as off.
SocketDebug& SocketDebug::setCorruptRatio(float ratio)
{
    m_corruptRatio = ratio;
    return *this;
}

SocketDebug& SocketDebug::setSpoofingRatio(float ratio)
{
    m_spoofingRatio = ratio;
    return *this;
}

SocketDebug& SocketDebug::setDuplicateRatio(float ratio)
{
    m_duplicateRatio = ratio;
    return *this;
}

SocketDebug& SocketDebug::setCatalogRatio(float ratio)
{
    m_catalogRatio = ratio;
    return *this;
}

SocketDebug& SocketDebug::setSizeRatio(float ratio)
{
    m_sizeRatio = ratio;
    return *this;
}

SocketDebug& SocketDebug::setLagRange(float min, float max)
{
    m_lagMin = min;
    m_lagMax = max;
    return *this;
}

bool SocketDebug::fires(float ratio)
{
    // Tiny ratios never fire and take no draw.
    if (ratio <= kNever)
        return false;
    return m_draw() <= ratio;
}

float SocketDebug::getTimeOfLastPacket() const
{
    return m_queue.empty() ? 0.0f : m_queue.back()->releaseTime;
}

void SocketDebug::pulse(float seconds)
{
    m_clock += seconds;
    // The queue is sorted, so the due packets form a prefix and counting stops at the first later
    // one.
    size_t due = 0;
    while (due < m_queue.size() && m_queue[due]->releaseTime <= m_clock)
        ++due;
    // Taken out before sending, so a send that re-enters sees a sound queue.
    std::vector<std::unique_ptr<Packet>> leaving(std::make_move_iterator(m_queue.begin()),
                                                 std::make_move_iterator(m_queue.begin() + static_cast<long>(due)));
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<long>(due));
    for (auto& packet : leaving)
        sendPacket(packet.get());
}

void SocketDebug::pushPacket(const Address& address, const unsigned char* data, int length)
{
    // Takes a draw even when the range is empty. In-order lags add up: at clock 10 with a lag of
    // 0.2, three packets leave at 10.2, 10.4 and 10.6, while a reordered one is timed from the
    // clock alone and may overtake them.
    const float lag = m_lagMin + m_draw() * (m_lagMax - m_lagMin);
    // In order: behind the queue's last entry, and never before now.
    const float release = fires(m_reorderRatio) ? m_clock + lag : std::max(getTimeOfLastPacket(), m_clock) + lag;
    pushPacketEx(release, address, data, length);
    if (fires(m_duplicateRatio)) {
        // One to five copies: a draw of 0.5 gives int(2.5) + 1 = 3. Each is timed within half a
        // second of the original, so a copy may leave first.
        const int copies = static_cast<int>(m_draw() * 5) + 1;
        for (int i = 0; i < copies; ++i)
            pushPacketEx(release - 0.5f + m_draw(), address, data, length);
    }
}

void SocketDebug::pushPacketEx(float releaseTime, const Address& address, const unsigned char* data, int length)
{
    // A full queue swallows the packet silently, which acts as further loss; duplicates take up
    // places too.
    if (static_cast<int>(m_queue.size()) >= kCapacity || length < 0)
        return;
    auto packet = std::make_unique<Packet>();
    packet->address = address;
    packet->address.length = std::min<unsigned char>(packet->address.length, 16);
    packet->bytes.assign(data, data + length);
    packet->releaseTime = releaseTime;
    // After every entry due no later: the queue stays ordered by release time.
    auto at = std::upper_bound(m_queue.begin(), m_queue.end(), releaseTime,
                               [](float t, const std::unique_ptr<Packet>& p) { return t < p->releaseTime; });
    m_queue.insert(at, std::move(packet));
}

void SocketDebug::sendPacket(Packet* packet)
{
    if (!m_socket)
        return;
    // Uses the address noted when the packet was queued, as the socket may have been aimed
    // elsewhere since. It stays aimed here afterwards.
    m_socket->setPeerAddress(packet->address);
    m_socket->send(packet->bytes.data(), static_cast<int>(packet->bytes.size()));
}

void SocketDebug::close()
{
    if (m_socket)
        m_socket->close();
}

// Answers true even for a dropped datagram or a missing socket, as a network gives the sender no
// sign of loss.
bool SocketDebug::send(const unsigned char* data, int length)
{
    if (!m_socket || length < 0)
        return true;
    if (fires(m_dropRatio))
        return true;
    const Address to = m_socket->getPeerAddress();
    if (fires(m_sizeRatio)) {
        // Keeps 1 to length - 1 bytes: 100 with a draw of 0.5 becomes int(49.5) + 1 = 50. A
        // truncated datagram never gets garbage beside it.
        if (length > 1)
            length = static_cast<int>(m_draw() * static_cast<float>(length - 1)) + 1;
    } else if (fires(m_corruptRatio) && length <= kScratchSize) {
        // Garbage of the same length besides the real datagram; one too
        // long for the scratch buffer goes without.
        if (TrueRandom::random(m_scratch.data(), length > 0 ? length : 1))
            pushPacket(to, m_scratch.data(), length);
    }
    pushPacket(to, data, length);
    return true;
}

int SocketDebug::receiveFrom(unsigned char* buffer, int size)
{
    return m_socket ? m_socket->receiveFrom(buffer, size) : -1;
}

int SocketDebug::receive(unsigned char* buffer, int size)
{
    return m_socket ? m_socket->receive(buffer, size) : -1;
}

bool SocketDebug::setBroadcast(unsigned short port)
{
    return m_socket && m_socket->setBroadcast(port);
}

void SocketDebug::setPeerAddress(const Address& a)
{
    if (m_socket)
        m_socket->setPeerAddress(a);
}

const ISocket::Address& SocketDebug::getPeerAddress()
{
    return m_socket ? m_socket->getPeerAddress() : m_noAddress;
}

int SocketDebug::nameToAddress(const std::string& text, Address* out, std::list<Address>* more)
{
    // A simulated failure leaves out and more untouched.
    if (fires(m_catalogRatio))
        return m_draw() <= 0.5f ? 1 : 2;
    return m_socket ? m_socket->nameToAddress(text, out, more) : 1;
}

bool SocketDebug::addressToString(const Address& a, std::string* out)
{
    return m_socket && m_socket->addressToString(a, out);
}

bool SocketDebug::equalAddress(const Address* a, const Address* b)
{
    return m_socket && m_socket->equalAddress(a, b);
}

bool SocketDebug::equalAddressAndPort(const Address* a, const Address* b)
{
    return m_socket && m_socket->equalAddressAndPort(a, b);
}

bool SocketDebug::getPacketInfo(PacketInfo* out)
{
    return m_socket && m_socket->getPacketInfo(out);
}

bool SocketDebug::getBlockingMode()
{
    return m_socket && m_socket->getBlockingMode();
}

bool SocketDebug::setBlockingMode(bool blocking)
{
    return m_socket && m_socket->setBlockingMode(blocking);
}

int SocketDebug::getDescriptor() const
{
    return m_socket ? m_socket->getDescriptor() : -1;
}

} // namespace vorn::network
