#pragma once
// Ports on 127.0.0.1 that a test draws for a server it starts later, its own
// until it gives them back. The same reservation as the Python tests'
// (tests/support/reserved_ports.py): an exclusive flock on
// <folder>/<port>.lock (folder /tmp/gamehost-ports, or $GAMEHOST_PORTS_DIR),
// taken before the port is checked free (UDP and its TCP twin) and held on a
// descriptor until the reservation ends or the process dies. Drawn from
// 10000 ($GAMEHOST_PORTS_FROM moves that) up to the range the system hands
// out for port 0 (from a start with fewer than 1,000 below it, up to 65412),
// and never the server's defaults.

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vorn::testports {

inline constexpr unsigned kDefaultLowest = 10000;
inline constexpr unsigned kHighest = 65412;
inline constexpr unsigned kDefaults[] = {15567, 15567 + 123, 22000, 23000};

// Whether the UDP port and its TCP twin are free on 127.0.0.1 now.
inline bool isFree(unsigned port)
{
    for (const int type : {SOCK_DGRAM, SOCK_STREAM}) {
        const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (!bound)
            return false;
    }
    return true;
}

// The lowest port drawn: $GAMEHOST_PORTS_FROM (make's PORTS_FROM), or
// kDefaultLowest.
inline unsigned lowest()
{
    const char* set = std::getenv("GAMEHOST_PORTS_FROM");
    const std::string text = set && *set ? set : std::to_string(kDefaultLowest);
    if (text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(text) < 1024 || std::stoul(text) > 65000)
        throw std::runtime_error("GAMEHOST_PORTS_FROM=" + text + " is not a port from 1024 to 65000");
    return static_cast<unsigned>(std::stoul(text));
}

// The range the system hands out for sockets bound to port 0.
inline std::pair<unsigned, unsigned> ephemeralPorts()
{
    unsigned low = 32768, high = 60999;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
    return {low, high};
}

// The ports draws pick from: from the lowest up to the ephemeral range where
// at least 1,000 lie below it, else from the lowest up to the top, through
// the ephemeral range when the lowest lies in it (the operator's choice; a
// client socket may then take a drawn port before its server binds it).
inline std::pair<unsigned, unsigned> pool(unsigned from, std::pair<unsigned, unsigned> ephemeral)
{
    if (ephemeral.first >= from + 1000)
        return {from, ephemeral.first - 1};
    return {from, kHighest};
}

inline std::pair<unsigned, unsigned> pool()
{
    return pool(lowest(), ephemeralPorts());
}

inline std::string folder()
{
    const char* set = std::getenv("GAMEHOST_PORTS_DIR");
    const std::string path = set && *set ? set : "/tmp/gamehost-ports";
    if (::mkdir(path.c_str(), 01777) == 0)
        ::chmod(path.c_str(), 01777); // shared by every user's tests
    return path;
}

class ReservedPort {
public:
    ReservedPort() = default;
    ~ReservedPort() { release(); }
    ReservedPort(ReservedPort&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)), m_port(std::exchange(other.m_port, 0u)) {}
    ReservedPort& operator=(ReservedPort&& other) noexcept
    {
        if (this != &other) {
            release();
            m_fd = std::exchange(other.m_fd, -1);
            m_port = std::exchange(other.m_port, 0u);
        }
        return *this;
    }
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    // Holds that port when no other holder has it and it is free now.
    static ReservedPort take(unsigned port)
    {
        ReservedPort held;
        const std::string path = folder() + "/" + std::to_string(port) + ".lock";
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            throw std::runtime_error("cannot open " + path);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !isFree(port)) {
            ::close(fd);
            return held;
        }
        held.m_fd = fd;
        held.m_port = port;
        return held;
    }

    unsigned port() const { return m_port; }
    explicit operator bool() const { return m_fd >= 0; }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_port = 0;
    }

private:
    int m_fd = -1;
    unsigned m_port = 0;
};

// A port drawn from the pool, held while the returned object lives.
inline ReservedPort reservePort()
{
    static std::mutex guard;
    static std::mt19937 pick{std::random_device{}()};
    const auto [first, last] = pool();
    for (int tries = 0; tries < 500; ++tries) {
        unsigned port;
        {
            std::lock_guard<std::mutex> lock(guard);
            port = std::uniform_int_distribution<unsigned>(first, last)(pick);
        }
        bool isDefault = false;
        for (const unsigned d : kDefaults)
            isDefault = isDefault || d == port;
        if (isDefault)
            continue;
        if (ReservedPort held = ReservedPort::take(port))
            return held;
    }
    throw std::runtime_error("no port free and unreserved on 127.0.0.1");
}

// A port drawn from the pool, held until the process ends: for a host that
// serves on it for the rest of its run.
inline unsigned reservedPort()
{
    static std::mutex guard;
    static std::vector<ReservedPort> kept;
    ReservedPort held = reservePort();
    const unsigned port = held.port();
    std::lock_guard<std::mutex> lock(guard);
    kept.push_back(std::move(held));
    return port;
}

} // namespace vorn::testports
