/*
 * Speaks a framed string protocol over one loopback TCP connection, in step with a server that is
 * driven from the caller's own thread. login() comes first, as it takes the challenge off the
 * stream; request() then sends one message and reads one back. The waiting happens inside send()
 * and receive(), which hand control to the poll function so that the server can move on. Received
 * bytes gather in one buffer from which the readers take exact counts, so bytes beyond one message
 * stay for the next read.
 */
#pragma once
// A small loopback client of the remote administration server for the driver
// tests: it logs in and exchanges counted string lists, calling a poll
// function (the driver's main loop step) whenever it waits for the server.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace drivertest {

using Strings = std::vector<std::string>;

class AdminClient {
public:
    // Polls before giving up on a wait; loopback delivers at once, so this
    // only guards against a hang.
    static constexpr int kMaxPolls = 2000;

    AdminClient(int port, std::function<void()> poll) : m_poll(std::move(poll))
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const sockaddr_in address = loopback(port);
        // The poll function is not called here: the system completes a connection to a listening
        // socket before the server accepts it, so this blocking call needs no server step.
        connected = ::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~AdminClient() { ::close(m_socket); }
    AdminClient(const AdminClient&) = delete;
    AdminClient& operator=(const AdminClient&) = delete;

    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // True when something accepts TCP connections on the loopback port.
    static bool portOpen(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(port);
        const bool open = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return open;
    }

    // Lowest byte first, whatever the byte order of the machine: 258 becomes 02 01 00 00.
    static std::string word(std::uint32_t value)
    {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        return bytes;
    }

    // The count of strings, then for each its length with the closing null, the text and the null.
    // {"1"} gives ten bytes: 1 as a word, 2 as a word, '1' and 0.
    static std::string message(const Strings& strings)
    {
        std::string bytes = word(static_cast<std::uint32_t>(strings.size()));
        for (const std::string& text : strings)
            bytes += word(static_cast<std::uint32_t>(text.size() + 1)) + text + std::string(1, '\0');
        return bytes;
    }

    // Answers the challenge with the user and password; the verdict byte, or
    // -1 when none came.
    int login(const std::string& user, const std::string& password)
    {
        std::string challenge;
        if (!receive(10, challenge))
            return -1;
        // Masks the text with the ten challenge bytes, starting again at the first for each field.
        // The length and the closing null go out unmasked.
        auto field = [&](const std::string& text) {
            std::string out = text;
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<char>(out[i] ^ challenge[i % 10]);
            return word(static_cast<std::uint32_t>(text.size() + 1)) + out + std::string(1, '\0');
        };
        send(field(user) + field(password));
        std::string verdict;
        return receive(1, verdict) ? static_cast<unsigned char>(verdict[0]) : -1;
    }

    // Sends `service 0` and the lines, and reads the reply message.
    bool request(const std::string& service, const Strings& lines, Strings& reply)
    {
        Strings all{service + " 0"};
        all.insert(all.end(), lines.begin(), lines.end());
        send(message(all));
        return receiveMessage(reply);
    }

    // Reports no failure: on a socket error or after kMaxPolls tries it returns with the rest
    // unsent, and the caller notices by the reply that does not come.
    void send(const std::string& bytes)
    {
        std::size_t done = 0;
        for (int i = 0; i < kMaxPolls && done < bytes.size(); ++i) {
            // Must not block, since the server empties its end only when m_poll runs.
            const ssize_t put = ::send(m_socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put > 0) {
                done += static_cast<std::size_t>(put);
                continue;
            }
            if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return;
            m_poll();
        }
    }

    // False when the server closed or the polls ran out before `count` bytes came; `out` is then
    // untouched and what did arrive stays buffered.
    bool receive(std::size_t count, std::string& out)
    {
        for (int i = 0; i < kMaxPolls && m_buffered.size() < count && !m_closed; ++i) {
            m_poll();
            drain();
            if (m_buffered.size() < count && !m_closed) {
                pollfd entry{m_socket, POLLIN, 0};
                ::poll(&entry, 1, 1);
            }
        }
        // Judged by the buffer and not by m_closed, so an answer sent just before the server
        // closed is still delivered.
        if (m_buffered.size() < count)
            return false;
        out = m_buffered.substr(0, count);
        m_buffered.erase(0, count);
        return true;
    }

    // On failure `strings` may hold the texts read so far. A length counts the closing null, so 0
    // is malformed.
    bool receiveMessage(Strings& strings)
    {
        strings.clear();
        std::uint32_t count = 0;
        if (!receiveWord(count))
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t length = 0;
            std::string text;
            if (!receiveWord(length) || length == 0 || !receive(length, text) || text.back() != '\0')
                return false;
            text.pop_back();
            strings.push_back(text);
        }
        return true;
    }

    bool connected = false;

private:
    bool receiveWord(std::uint32_t& value)
    {
        std::string bytes;
        if (!receive(4, bytes))
            return false;
        value = 0;
        // Through unsigned char first, or a byte of 0x80 and above would be sign-extended and set
        // the higher bits.
        for (std::size_t i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
        return true;
    }

    void drain()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                m_buffered.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            // 0 is the peer's orderly close. The three excepted errors only mean nothing to read
            // now, and receive() tries again.
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                m_closed = true;
            return;
        }
    }

    std::function<void()> m_poll;
    int m_socket = -1;
    bool m_closed = false;
    std::string m_buffered;
};

} // namespace drivertest
