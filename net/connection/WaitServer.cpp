/*
 * Polls a server until it answers an information request, and keeps a fixed-length list of text
 * lines. waitForServer opens the socket and sets the timers; update must then be called with the
 * elapsed time until it returns something other than Waiting. Each such ending goes through close,
 * so a result is reported once and later calls return Idle.
 */
#include "net/connection/WaitServer.h"

#include "io/module/IoModule.h"
#include "net/transport/UDPSocket.h"

namespace vorn::qz {

namespace {

constexpr unsigned kRequestSize = 8;
constexpr unsigned char kServerInfoRequestType = 0x9;
constexpr unsigned char kServerInfoType = 0xA;

} // namespace

WaitServer::~WaitServer()
{
    close();
}

bool WaitServer::waitForServer(const std::string& address, float timeout)
{
    vorn::network::ISocketManager* manager = mox2::io::socketManager;
    if (!manager)
        return false;
    // An open socket is used again; the address matters only when there is none.
    if (!m_socket) {
        m_socket = manager->connect(address, false);
        if (!m_socket) {
            close();
            return false;
        }
    }
    m_timeLeft = timeout;
    m_nextRequest = kFirstRequestDelay;
    m_buffer.assign(kBufferSize, 0);
    m_state = Waiting;
    return true;
}

int WaitServer::update(float dt)
{
    if (m_state == Idle)
        return Idle;
    const int got = m_socket->receive(m_buffer.data(), static_cast<int>(m_buffer.size()));
    // The length is tested first, so that byte 2 belongs to this packet; its upper four bits are
    // the type, so 0xA0 to 0xAF match. As this comes before the timeout, a reply in the last step
    // still counts.
    if (got > 6 && (m_buffer[2] >> 4) == kServerInfoType) {
        close();
        return Answered;
    }
    m_timeLeft -= dt;
    if (m_timeLeft <= 0) {
        close();
        return TimedOut;
    }
    m_nextRequest -= dt;
    if (m_nextRequest > 0)
        return Waiting;
    unsigned char request[kRequestSize] = {};
    request[2] = static_cast<unsigned char>(kServerInfoRequestType << 4);
    if (m_socket->send(request, kRequestSize)) {
        m_nextRequest = m_resendInterval;
        return Waiting;
    }
    close();
    return SendFailed;
}

void WaitServer::close()
{
    // Idle keeps update away from the socket deleted below.
    m_state = Idle;
    if (m_socket) {
        m_socket->close();
        delete m_socket;
        m_socket = nullptr;
    }
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}

InfoBuffer::InfoBuffer(int size) : m_lines(static_cast<std::size_t>(size > 0 ? size : 0)), m_size(size > 0 ? size : 0)
{
}

void InfoBuffer::insertString(const std::string& line, bool)
{
    if (m_lines.empty())
        return;
    m_lines.erase(m_lines.begin());
    m_lines.push_back(line);
}

const std::string& InfoBuffer::getString(unsigned i) const
{
    static const std::string empty;
    if (m_lines.empty())
        return empty;
    return m_lines[i % m_lines.size()];
}

void InfoBuffer::setSize(int n)
{
    m_size = n > 0 ? n : 0;
    // Shrinking drops lines from the newest end, and growing adds empty ones there.
    m_lines.resize(static_cast<std::size_t>(m_size));
}

void InfoBuffer::clear()
{
    for (std::string& line : m_lines)
        line.clear();
}

} // namespace vorn::qz
