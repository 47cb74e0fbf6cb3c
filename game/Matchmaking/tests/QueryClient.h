#pragma once
// A browser's side of the query sockets for tests: a UDP client on
// 127.0.0.1 and a free port chosen at run time, reserved for the test.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/ReservedPorts.h"

namespace vorn::matchmaking::test {

// A port free on 127.0.0.1, reserved for the test until its process ends.
inline unsigned freeUdpPort()
{
    return testports::reservedPort();
}

class QueryClient {
public:
    QueryClient() { m_fd = ::socket(AF_INET, SOCK_DGRAM, 0); }
    ~QueryClient() { ::close(m_fd); }
    QueryClient(const QueryClient&) = delete;
    QueryClient& operator=(const QueryClient&) = delete;

    void send(unsigned port, const std::string& bytes)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

    // Runs `pump` (the main loop's pass) until an answer arrives or the wait
    // is over; the wait is long only for an answer that never comes.
    std::optional<std::string> receive(const std::function<void()>& pump, int waitMs = 2000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (std::chrono::steady_clock::now() < end) {
            pump();
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 5) == 1) {
                char buffer[70000];
                const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
                if (n >= 0)
                    return std::string(buffer, static_cast<size_t>(n));
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> ask(unsigned port, const std::string& bytes, const std::function<void()>& pump,
                                   int waitMs = 2000)
    {
        send(port, bytes);
        return receive(pump, waitMs);
    }

private:
    int m_fd;
};

inline std::string keyValueQuery(unsigned char s, unsigned char p, unsigned char t)
{
    return std::string("\xFE\xFD\x00" "ABCD", 7) + static_cast<char>(s) + static_cast<char>(p) + static_cast<char>(t);
}

} // namespace vorn::matchmaking::test
