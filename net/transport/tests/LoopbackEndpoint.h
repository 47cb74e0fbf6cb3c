#pragma once
// A plain UDP socket on a loopback address, the client side of the tests and
// benchmarks that run a real transport server.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace vorn::network {

class LoopbackEndpoint {
public:
    // host: an address of 127.0.0.0/8 in host order.
    explicit LoopbackEndpoint(uint32_t host = INADDR_LOOPBACK)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(host);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~LoopbackEndpoint()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LoopbackEndpoint(LoopbackEndpoint&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    LoopbackEndpoint(const LoopbackEndpoint&) = delete;
    LoopbackEndpoint& operator=(const LoopbackEndpoint&) = delete;

    int fd() const { return m_fd; }
    unsigned port() const
    {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n);
        return ntohs(a.sin_port);
    }
    void sendTo(unsigned port, const std::vector<unsigned char>& d) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::sendto(m_fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // The next datagram of the given size within the time; empty when none came.
    std::vector<unsigned char> waitFor(size_t size, std::chrono::seconds within = std::chrono::seconds(30)) const
    {
        const auto deadline = std::chrono::steady_clock::now() + within;
        timeval tv{0, 100000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        unsigned char buffer[2048];
        while (std::chrono::steady_clock::now() < deadline) {
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got == static_cast<ssize_t>(size))
                return std::vector<unsigned char>(buffer, buffer + got);
        }
        return {};
    }
    // Throws away whatever waits.
    void drainInput() const
    {
        unsigned char b[2048];
        while (::recv(m_fd, b, sizeof b, MSG_DONTWAIT) > 0) {
        }
    }

private:
    int m_fd = -1;
};

// Loopback clients of their own hosts, 127.0.1.1 upward.
inline std::vector<LoopbackEndpoint> loopbackClients(int count)
{
    std::vector<LoopbackEndpoint> clients;
    clients.reserve(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c)
        clients.emplace_back(0x7F000100u + static_cast<uint32_t>(c) + 1);
    return clients;
}

} // namespace vorn::network
