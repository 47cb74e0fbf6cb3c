// bench-links: transport
// The transport server's receive pass with 64 connected clients sending data:
// datagrams per second in process (a socket stand-in) and over loopback
// (one socket per client), against a bare recvfrom loop over the same
// datagrams; and the longest time one pass holds the server mutex, as a
// share of a 1/30 s tick.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "net/transport/NetServer.h"
#include "net/transport/UDPSocket.h"
#include "net/transport/tests/FakeSocket.h"
#include "net/transport/tests/LoopbackEndpoint.h"

using namespace vorn::mox2::io;
using vorn::network::FakeSocket;
using vorn::network::FakeSocketManager;
using vorn::network::makeAddress;
using Bytes = std::vector<unsigned char>;

namespace {

constexpr int kClients = 64;
constexpr unsigned kPayload = 32;
constexpr double kTickMicroseconds = 1e6 / 30.0;

template <typename P>
Bytes bytesOf(const P& p)
{
    return Bytes(p.bytes, p.bytes + P::kSize);
}

Bytes request()
{
    ConnectRequestPacket p;
    p.setProtocolVersion(4098);
    p.setGameVersion(1210);
    return bytesOf(p);
}

Bytes ack(uint8_t id)
{
    ConnectAcceptAckPacket p;
    p.setConnectionId(id);
    return bytesOf(p);
}

Bytes data(uint8_t id, unsigned sequence)
{
    const Bytes payload(kPayload, 0x5A);
    Bytes d(kDataHeaderSize + kPayload);
    frameDataPacket(d.data(), id, sequence, payload.data(), kPayload);
    return d;
}

// The game's side: every payload and event taken.
unsigned drain(NetServer& server)
{
    unsigned char buffer[kMaxPacketSize];
    int id = -1;
    unsigned length = 0;
    unsigned payloads = 0;
    PResult r;
    while ((r = server.receive(&id, buffer, &length)) != PRNoPacket)
        payloads += r == PROk;
    return payloads;
}

struct InProcessServer {
    FakeSocketManager manager;
    NetServer* server = new NetServer();
    FakeSocket* socket = nullptr;
    unsigned sequence = 0;

    InProcessServer()
    {
        server->setSocketManager(&manager);
        server->setVersion(1210);
        server->init("127.0.0.1", 5000, false);
        socket = manager.last;
        socket->deliver = [](const unsigned char*, int) {};
        int id = -1;
        for (int c = 0; c < kClients; ++c) {
            socket->queue(request(), from(c));
            server->update(&id);
            socket->queue(ack(static_cast<uint8_t>(c)), from(c));
            server->update(&id);
        }
        drain(*server);
    }
    ~InProcessServer()
    {
        server->shutDown();
        server->release();
    }
    static vorn::network::ISocket::Address from(int c)
    {
        return makeAddress(127, 0, 1, static_cast<unsigned char>(c), 40000);
    }
    // `perClient` data datagrams from every client, next in sequence.
    void queueRound(int perClient)
    {
        for (int k = 0; k < perClient; ++k) {
            ++sequence;
            for (int c = 0; c < kClients; ++c)
                socket->queue(data(static_cast<uint8_t>(c), sequence), from(c));
        }
    }
};

void ReceivePass_InProcess(benchmark::State& state)
{
    InProcessServer s;
    int id = -1;
    for (auto _ : state) {
        state.PauseTiming();
        s.queueRound(4); // 256 datagrams, one full pass
        state.ResumeTiming();
        s.server->update(&id);
        benchmark::DoNotOptimize(drain(*s.server));
    }
    state.SetItemsProcessed(state.iterations() * kClients * 4);
}
BENCHMARK(ReceivePass_InProcess);

// The same datagrams through the stand-in socket alone: what the pass adds.
void BareReceive_InProcess(benchmark::State& state)
{
    InProcessServer s;
    unsigned char buffer[kMaxPacketSize + 1];
    for (auto _ : state) {
        state.PauseTiming();
        s.queueRound(4);
        state.ResumeTiming();
        while (s.socket->receiveFrom(buffer, sizeof buffer) > 0) {
        }
    }
    state.SetItemsProcessed(state.iterations() * kClients * 4);
}
BENCHMARK(BareReceive_InProcess);

// The longest single pass of 256 data datagrams over 64 connections,
// housekeeping included, against a tick of 1/30 s.
void LongestPassHold_InProcess(benchmark::State& state)
{
    InProcessServer s;
    int id = -1;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.queueRound(4);
        drain(*s.server);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        s.server->update(&id);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (us > longest)
            longest = us;
    }
    state.counters["longest_hold_us"] = longest;
    state.counters["tick_share_pct"] = 100.0 * longest / kTickMicroseconds;
}
BENCHMARK(LongestPassHold_InProcess);

using vorn::network::LoopbackEndpoint;
using vorn::network::loopbackClients;

// One data datagram from every client, outside the timing.
void sendRound(benchmark::State& state, const std::vector<LoopbackEndpoint>& clients, unsigned port,
               unsigned sequence)
{
    state.PauseTiming();
    for (int c = 0; c < kClients; ++c)
        clients[c].sendTo(port, data(static_cast<uint8_t>(c), sequence));
    state.ResumeTiming();
}

// Datagrams per round over loopback: one from each client, which the
// socket's default receive buffer holds whole.
constexpr int kLoopbackPerClient = 1;

void ReceivePass_Loopback(benchmark::State& state)
{
    vorn::network::SocketManager sockets;
    NetServer* server = new NetServer();
    server->setSocketManager(&sockets);
    server->setVersion(1210);
    unsigned port = 0;
    {
        LoopbackEndpoint spare;
        port = spare.port();
    }
    if (server->init("127.0.0.1", port, false) != PROk) {
        state.SkipWithError("cannot listen");
        server->release();
        return;
    }
    // One host each: the limits per source address would hold back many
    // clients of one host.
    std::vector<LoopbackEndpoint> clients = loopbackClients(kClients);
    int id = -1;
    for (int c = 0; c < kClients; ++c) {
        clients[c].sendTo(port, request());
        server->update(&id);
        clients[c].sendTo(port, ack(static_cast<uint8_t>(c)));
        server->update(&id);
    }
    drain(*server);
    unsigned sequence = 0;
    for (auto _ : state) {
        sendRound(state, clients, port, ++sequence);
        unsigned got = 0;
        while (got < kClients * kLoopbackPerClient) {
            server->update(&id);
            got += drain(*server);
        }
        state.PauseTiming();
        for (auto& c : clients)
            c.drainInput(); // pings and accepts the clients never read
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kClients * kLoopbackPerClient);
    server->shutDown();
    server->release();
}
BENCHMARK(ReceivePass_Loopback);

void BareRecvfrom_Loopback(benchmark::State& state)
{
    LoopbackEndpoint server;
    // One host each: the limits per source address would hold back many
    // clients of one host.
    std::vector<LoopbackEndpoint> clients = loopbackClients(kClients);
    const unsigned port = server.port();
    unsigned sequence = 0;
    unsigned char buffer[kMaxPacketSize + 1];
    for (auto _ : state) {
        sendRound(state, clients, port, ++sequence);
        int got = 0;
        while (got < kClients * kLoopbackPerClient) {
            sockaddr_in from{};
            socklen_t n = sizeof from;
            if (::recvfrom(server.fd(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &n) > 0)
                ++got;
        }
    }
    state.SetItemsProcessed(state.iterations() * kClients * kLoopbackPerClient);
}
BENCHMARK(BareRecvfrom_Loopback);

} // namespace
