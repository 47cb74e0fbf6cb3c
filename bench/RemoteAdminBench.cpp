// bench-links: console
// Polls of the remote administration server, which runs on the game's main
// loop: with one logged-in client that is idle, against one that keeps a
// thousand console requests queued and reads its replies, or never reads
// them. Time per iteration is the mean poll; "longest_ms" is the longest
// single poll, the frame the game would lose; "answered" is requests
// answered per poll.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <list>
#include <string>

#include "console/OldConsole.h"
#include "console/RemoteAdminServer.h"
#include "console/RemoteConsoleServices.h"
#include "console/tests/RemoteAdminWire.h"
#include "core/diagnostics/Debug.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using wire::message;
using wire::word;

namespace {

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "bench-pass";
// Requests the pipelining client keeps waiting at the server.
constexpr int kQueued = 1000;


// "ConsoleMessage" that counts the requests it has answered.
struct CountingConsoleMessage : ConsoleMessageServer {
    using ConsoleMessageServer::ConsoleMessageServer;
    bool handleMessage(std::list<std::string>& message, std::list<std::string>& reply) override
    {
        ++answered;
        return ConsoleMessageServer::handleMessage(message, reply);
    }
    using ConsoleMessageServer::handleMessage;
    long answered = 0;
};

// A server on a loopback port with one client logged in.
struct Rig {
    Rig()
    {
        for (int kind = 0; kind < kDebugTypeCount; ++kind)
            setDebugCallback(static_cast<DebugType>(kind), nullptr);
        server.addService(&service);
        ok = server.run();
        client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(server.getListeningPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok = ok && ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        std::string challenge;
        ok = ok && receive(10, challenge);
        std::string login;
        for (const std::string text : {kUser, kPassword}) {
            std::string scrambled = text;
            for (std::size_t i = 0; ok && i < scrambled.size(); ++i)
                scrambled[i] = static_cast<char>(scrambled[i] ^ challenge[i % 10]);
            login += word(static_cast<std::uint32_t>(text.size() + 1)) + scrambled + std::string(1, '\0');
        }
        ok = ok && ::send(client, login.data(), login.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(login.size());
        std::string verdict;
        ok = ok && receive(1, verdict) && verdict[0] == 1;
    }
    ~Rig() { ::close(client); }

    // Polls the server until `count` bytes have come.
    bool receive(std::size_t count, std::string& out)
    {
        char buffer[64];
        for (int poll = 0; poll < 10000 && out.size() < count; ++poll) {
            server.run();
            const ssize_t got = ::recv(client, buffer, std::min(sizeof buffer, count - out.size()), MSG_DONTWAIT);
            if (got > 0)
                out.append(buffer, static_cast<std::size_t>(got));
        }
        return out.size() == count;
    }

    void drain()
    {
        char buffer[65536];
        while (::recv(client, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }

    // One poll, timed; the longest is kept.
    void timedPoll(benchmark::State& state)
    {
        const auto start = std::chrono::steady_clock::now();
        server.run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        longest = std::max(longest, took.count());
    }

    void report(benchmark::State& state, long answeredBefore) const
    {
        state.counters["longest_ms"] = longest * 1e3;
        state.counters["answered"] =
            static_cast<double>(service.answered - answeredBefore) / static_cast<double>(state.iterations());
    }

    OldConsole console;
    CountingConsoleMessage service{&console, "ConsoleMessage"};
    Server server{"127.0.0.1", 0, kUser, kPassword};
    int client = -1;
    bool ok = false;
    double longest = 0.0;
};

void BM_PollIdleClient(benchmark::State& state)
{
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("no logged-in client");
        return;
    }
    for (auto _ : state)
        rig.timedPoll(state);
    rig.report(state, 0);
}
BENCHMARK(BM_PollIdleClient)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Argument 1: the client reads its replies; 0: it never reads.
void BM_PollPipeliningClient(benchmark::State& state)
{
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("no logged-in client");
        return;
    }
    const bool reads = state.range(0) != 0;
    const std::string request = message({"ConsoleMessage 0", "echo x"});
    std::string unsent;
    long queued = 0;
    for (auto _ : state) {
        // Untimed: keep kQueued requests waiting at the server.
        for (; queued - rig.service.answered < kQueued; ++queued)
            unsent += request;
        const ssize_t put = ::send(rig.client, unsent.data(), unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put > 0)
            unsent.erase(0, static_cast<std::size_t>(put));
        if (reads)
            rig.drain();
        rig.timedPoll(state);
    }
    rig.report(state, 0);
}
BENCHMARK(BM_PollPipeliningClient)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
