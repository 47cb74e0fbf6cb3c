/*
 * Limits how many query answers go out and wraps one non-blocking IPv4 UDP socket. allow() checks
 * a total for all senders and a count per source address, and books the answer in the same call
 * that permits it, so a caller asks once for each answer. QuerySocket holds at most one
 * descriptor; -1 marks it as closed, and then receive() fails and send() does nothing.
 * appendClean() strips text before it goes into an answer.
 */
#include "game/Matchmaking/QueryLimiter.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <sys/socket.h>
#include <unistd.h>

namespace vorn::matchmaking::kit {

uint64_t monotonicMilliseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QueryClock queryClock = &monotonicMilliseconds;

bool QueryLimiter::allow(uint32_t source, uint64_t nowMs)
{
    if (!m_started || nowMs - m_totalStart >= kWindowMs) {
        m_started = true;
        m_totalStart = nowMs;
        m_total = 0;
    }
    if (m_total >= kTotal)
        return false;

    // The source's entry, or the one whose window is oldest: a forged sender
    // that cycles through many addresses still meets the total cap.
    Entry* entry = nullptr;
    Entry* oldest = &m_entries[0];
    for (Entry& e : m_entries) {
        if (e.used && e.source == source) {
            entry = &e;
            break;
        }
        // An unused entry beats a used one, so a known source is dropped only when all 64 are
        // taken.
        if (!e.used || (oldest->used && e.windowStart < oldest->windowStart))
            oldest = &e;
    }
    if (!entry) {
        entry = oldest;
        *entry = Entry{source, nowMs, 0, true};
    }
    // A window starts with a request, not on whole seconds: a source first seen at 5000 gets four
    // answers up to 5999, and at 6000 its count starts again.
    if (nowMs - entry->windowStart >= kWindowMs) {
        entry->windowStart = nowMs;
        entry->count = 0;
    }
    if (entry->count >= kPerSource)
        return false;
    ++entry->count;
    ++m_total;
    return true;
}

bool QuerySocket::open(const std::string& address, int port)
{
    // Closed first, so a failed open leaves no older socket in use.
    close();
    if (port < 0 || port > 65535)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    if (address.empty())
        local.sin_addr.s_addr = htonl(INADDR_ANY);
    else if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return false;
    }
    m_descriptor = fd;
    return true;
}

void QuerySocket::close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

int QuerySocket::receive(unsigned char* buffer, size_t size, sockaddr_in* from)
{
    if (m_descriptor < 0)
        return -1;
    for (;;) {
        // Set again on each try, since recvfrom overwrites it with the address length.
        socklen_t length = sizeof *from;
        const ssize_t n = ::recvfrom(m_descriptor, buffer, size, 0, reinterpret_cast<sockaddr*>(from), &length);
        if (n >= 0)
            return length == sizeof *from && from->sin_family == AF_INET ? static_cast<int>(n) : 0;
        // A refused earlier answer reports itself here once; it is no fault of ours.
        if (errno == EINTR || errno == ECONNREFUSED)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return -1;
    }
}

void QuerySocket::send(const unsigned char* data, size_t size, const sockaddr_in& to)
{
    if (m_descriptor < 0 || size > kMaxDatagram)
        return;
    // Never waits: a full send buffer drops the answer.
    (void)::sendto(m_descriptor, data, size, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to);
}

void appendClean(std::string& out, const char* text, size_t limit)
{
    if (!text)
        return;
    size_t added = 0;
    // Read as unsigned, or bytes from 0x80 up would be negative where char is signed and be
    // dropped as control bytes. Skipped bytes do not use up the limit: "A", a tab and "B" with
    // limit 2 give "AB".
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p && added < limit; ++p) {
        if (*p < 0x20 || *p == 0x7F)
            continue;
        out.push_back(static_cast<char>(*p));
        ++added;
    }
}

} // namespace vorn::matchmaking::kit
