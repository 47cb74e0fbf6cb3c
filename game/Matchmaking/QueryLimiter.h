#pragma once
// What both query kits share: the answer limiter that keeps forged senders
// from aiming answers at a victim, the non-blocking query socket, and the
// cleaning of texts that go into answers.

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::matchmaking::kit {

// Milliseconds on a monotonic scale; tests may replace it.
using QueryClock = uint64_t (*)();
extern QueryClock queryClock;
uint64_t monotonicMilliseconds();

// Answers per source address and in total, each per one-second window.
class QueryLimiter {
public:
    static constexpr unsigned kPerSource = 4;
    static constexpr unsigned kTotal = 100;
    static constexpr unsigned kSources = 64;
    static constexpr uint64_t kWindowMs = 1000;

    // Whether an answer to this IPv4 source (network order) may go out now;
    // counts it when so.
    bool allow(uint32_t source, uint64_t nowMs);

private:
    struct Entry {
        uint32_t source = 0;
        uint64_t windowStart = 0;
        unsigned count = 0;
        bool used = false;
    };
    Entry m_entries[kSources];
    uint64_t m_totalStart = 0;
    unsigned m_total = 0;
    bool m_started = false;
};

// The largest UDP payload over IPv4; an answer that would not fit is not sent.
constexpr size_t kMaxDatagram = 65507;
// Datagrams read per main-loop pass and kit.
constexpr unsigned kDatagramsPerPass = 32;

class QuerySocket {
public:
    QuerySocket() = default;
    ~QuerySocket() { close(); }
    QuerySocket(const QuerySocket&) = delete;
    QuerySocket& operator=(const QuerySocket&) = delete;

    // Binds a non-blocking, close-on-exec UDP socket to a numeric IPv4
    // address (empty for any) and port.
    bool open(const std::string& address, int port);
    void close();
    bool isOpen() const { return m_descriptor >= 0; }
    // Bytes read, 0 when nothing waits, -1 on a socket error.
    int receive(unsigned char* buffer, size_t size, sockaddr_in* from);
    void send(const unsigned char* data, size_t size, const sockaddr_in& to);

private:
    int m_descriptor = -1;
};

// Appends text without NUL and control bytes, at most `limit` bytes of it.
void appendClean(std::string& out, const char* text, size_t limit);

} // namespace vorn::matchmaking::kit
