// fuzz-links: console
// The remote administration connection fed arbitrary bytes over a socket
// pair: as the login (first byte even) or as messages after a good login
// (first byte odd), in pieces whose sizes the input chooses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "console/RemoteAdminServer.h"
#include "core/diagnostics/Debug.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

const char* const kUser = "admin";
const char* const kPassword = "pw";

struct EchoService : ServerService {
    EchoService() : ServerService("Echo") {}
    bool handleMessage(std::list<std::string>& message, std::list<std::string>& reply) override
    {
        reply.insert(reply.end(), message.begin(), message.end());
        return true;
    }
    bool handleMessage(std::list<std::string>&) override { return true; }
    bool getMessageToSend(std::list<std::string>& out) override
    {
        out.push_back("pushed");
        return true;
    }
    bool handleUpdate() override { return true; }
};

// One server is built on first use and shared by every later input, so its state carries over from
// one input to the next; only the connection is new each time.
Server& server()
{
    static Server* instance = [] {
        RemoteAdminSettings settings;
        settings.maxFailedLogins = 1 << 30; // every input starts unlocked
        settings.loginTimeout = 1e12;
        auto* made = new Server("127.0.0.1", 0, kUser, kPassword, settings);
        made->addService(new EchoService);
        for (int kind = 0; kind < kDebugTypeCount; ++kind)
            setDebugCallback(static_cast<DebugType>(kind), nullptr);
        return made;
    }();
    return *instance;
}

void drain(int fd)
{
    // MSG_DONTWAIT makes recv return -1 once nothing is queued, which ends the loop instead of
    // blocking the only thread. Unread replies would otherwise pile up in the socket buffer.
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

// Lowest byte first, whatever the host's byte order: 6 becomes 06 00 00 00.
std::string word(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes 0 and 1 are control bytes, read below without a further check.
    if (size < 2 || size > (1u << 16))
        return 0;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return 0;
    {
        ServerConnection connection(&server(), fds[0], kUser, kPassword);
        connection.run();
        unsigned char challenge[10];
        const bool gotChallenge = ::recv(fds[1], challenge, sizeof challenge, MSG_DONTWAIT) == 10;
        if (gotChallenge && (data[0] & 1)) {
            std::string login;
            for (const char* text : {kUser, kPassword}) {
                std::string scrambled(text);
                // The challenge index restarts for each text, so "admin" takes challenge bytes 0
                // to 4 and "pw" bytes 0 and 1.
                for (std::size_t i = 0; i < scrambled.size(); ++i)
                    scrambled[i] = static_cast<char>(scrambled[i] ^ challenge[i % 10]);
                // The length counts the terminating zero, which goes out unscrambled: 6 for
                // "admin", 3 for "pw", 17 bytes for the whole login.
                login += word(static_cast<std::uint32_t>(scrambled.size() + 1)) + scrambled + std::string(1, '\0');
            }
            ::send(fds[1], login.data(), login.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            connection.run();
            connection.run();
        }
        // Gives 1 to 64, never 0, so the loop always advances: 63 gives 64, 64 gives 1.
        const std::size_t piece = 1 + data[1] % 64u;
        for (std::size_t at = 2; at < size && !connection.isClosed(); at += piece) {
            // The last piece may be shorter: 10 bytes in pieces of 4 go as 4, 4 and 2.
            const std::size_t count = std::min(piece, size - at);
            ::send(fds[1], data + at, count, MSG_DONTWAIT | MSG_NOSIGNAL);
            connection.run();
            drain(fds[1]);
        }
        ::close(fds[1]);
        // Runs once more with the peer's end closed, while the connection still exists.
        connection.run();
    }
    return 0;
}
