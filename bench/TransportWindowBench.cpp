// bench-links: transport
// One window cycle: 30 payloads queued, sent, taken by the peer connection,
// fetched, and acknowledged by one reply, all in process; against passing
// the same 30 datagrams through a loopback socket pair (send and receive
// only, no window). Compare the time per iteration.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "net/transport/SWConnection.h"
#include "net/transport/UDPSocket.h"
#include "net/transport/tests/FakeSocket.h"

using namespace vorn::mox2::io;
using vorn::network::FakeSocket;
using vorn::network::ISocket;
using vorn::network::UDPSocket;

namespace {

constexpr int kPackets = 30;
constexpr unsigned kPayload = 200;

void WindowCycle_InProcess(benchmark::State& state)
{
    // The connections are declared before the sockets because the deliver callbacks hold
    // references to them, and locals are destroyed in reverse order.
    SWConnection a;
    SWConnection b;
    a.setConnectionId(1);
    b.setConnectionId(1);
    // Every datagram goes straight to the peer connection.
    FakeSocket toB;
    FakeSocket toA;
    toB.deliver = [&b](const unsigned char* d, int n) { b.receiveDataPacket(d, static_cast<unsigned>(n), 0); };
    toA.deliver = [&a](const unsigned char* d, int n) { a.receiveDataPacket(d, static_cast<unsigned>(n), 0); };
    std::vector<unsigned char> payload(kPayload, 0x5A);
    unsigned char buffer[kMaxPacketSize];
    for (auto _ : state) {
        for (int i = 0; i < kPackets; ++i)
            a.addPacketToSendBuffer(payload.data(), kPayload);
        a.send(&toB);
        unsigned length = 0;
        while (b.getPacketFromRecvQueue(buffer, length) != PRNoPacket) {
        }
        // The acknowledgement travels with data, so the peer queues a payload of one byte to have
        // something to send.
        b.addPacketToSendBuffer(payload.data(), 1);
        b.send(&toA);
        // Takes that one byte reply out, so replies do not pile up from one cycle to the next.
        while (a.getPacketFromRecvQueue(buffer, length) != PRNoPacket) {
        }
        bool delivered = false;
        int notices = 0;
        while (a.getPacketDeliveryStatus(delivered))
            ++notices;
        // The single reply has to settle all 30 packets. With fewer notices the cycle was not
        // complete and its time would mean nothing, so the run is marked as failed.
        if (notices != kPackets)
            state.SkipWithError("a packet was not acknowledged");
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}

void WindowCycle_LoopbackSockets(benchmark::State& state)
{
    UDPSocket receiver;
    if (!receiver.listen("127.0.0.1:0", true)) {
        state.SkipWithError("no loopback socket");
        return;
    }
    sockaddr_in local{};
    socklen_t size = sizeof local;
    // Listening on port 0 lets the system pick a free port, so the real one has to be read back
    // before the sender can address it. It arrives in network byte order, hence the ntohs below.
    getsockname(receiver.getDescriptor(), reinterpret_cast<sockaddr*>(&local), &size);
    UDPSocket sender;
    ISocket::Address to;
    sender.nameToAddress("127.0.0.1:" + std::to_string(ntohs(local.sin_port)), &to, nullptr);
    if (!sender.connect(to, true)) {
        state.SkipWithError("no loopback socket");
        return;
    }
    // Header and payload share one filler byte, since the plain sockets do not interpret either.
    // The size matches a framed data packet.
    std::vector<unsigned char> datagram(kPayload + kDataHeaderSize, 0x5A);
    unsigned char buffer[kMaxPacketSize];
    for (auto _ : state) {
        // All 30 datagrams are sent before the first is read, so the receive buffer must hold over
        // 6000 bytes at once.
        for (int i = 0; i < kPackets; ++i)
            sender.send(datagram.data(), static_cast<int>(datagram.size()));
        for (int i = 0; i < kPackets; ++i)
            benchmark::DoNotOptimize(receiver.receiveFrom(buffer, sizeof buffer));
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}

} // namespace

BENCHMARK(WindowCycle_InProcess);
BENCHMARK(WindowCycle_LoopbackSockets);
