// fuzz-links: transport
// The transport server's receive pass (update, no thread) over a socket
// stand-in fed arbitrary datagrams. The input is a list of datagrams, each a
// source byte (bits 0-2 the sending host, bit 3 its port, bit 7 a pass
// after it), a 16-bit length and its bytes. Connect requests, accept
// acknowledgements, pings, disconnects and data reach the admission and the
// connections; the game's side drains every payload and event, answers
// payloads and closes what ends, and the clock moves on with every datagram
// so that pings, time-outs and deletions happen too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/transport/NetServer.h"
#include "net/transport/tests/FakeSocket.h"

using namespace vorn::mox2::io;
using vorn::network::FakeSocketManager;
using vorn::network::makeAddress;

namespace {

uint32_t g_ms = 0;
uint32_t fuzzClock()
{
    return g_ms;
}
int64_t fuzzSeconds()
{
    return 1700000000 + g_ms / 1000;
}

void drain(NetServer& server)
{
    unsigned char buffer[kMaxPacketSize];
    int id = -1;
    unsigned length = 0;
    PResult r;
    while ((r = server.receive(&id, buffer, &length)) != PRNoPacket) {
        if (r == PROk && length > 0)
            server.bufferPacket(id, buffer, length, 0);
        else if (r == PRDisconnect || r == PRTimeOut)
            server.closeConnection(id, PRDisconnect, "");
    }
    bool delivered;
    for (int id = 0; id < 8; ++id)
        while (server.getPacketDeliveryStatus(id, delivered)) {
        }
    server.send();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FakeSocketManager manager;
    NetServer* server = new NetServer();
    server->setSocketManager(&manager);
    server->setClocks(&fuzzClock, &fuzzSeconds);
    server->setVersion(1210);
    server->setMaxNumberOfConnections(8);
    server->setPassword("pw");
    server->setReservedPassword("vip", 2);
    server->setReconnectPassword("4821", 2);
    server->setName("fuzz");
    if (server->init("127.0.0.1", 5000, false) != PROk) {
        server->release();
        return 0;
    }
    auto* socket = manager.last;
    socket->deliver = [](const unsigned char*, int) {};
    server->addAddressToBanList("127.0.0.9", "Perm");

    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t source = data[at];
        size_t length = data[at + 1] | data[at + 2] << 8;
        at += 3;
        if (length > size - at)
            length = size - at;
        socket->queue(std::vector<unsigned char>(data + at, data + at + length),
                      makeAddress(127, 0, 0, static_cast<unsigned char>(2 + (source & 7)),
                                  static_cast<unsigned short>(40000 + (source >> 3 & 1))));
        at += length;
        g_ms += 500;
        if (source & 0x80) {
            int id = -1;
            while (server->update(&id) != PRNoPacket) {
            }
            drain(*server);
        }
    }
    int id = -1;
    while (server->update(&id) != PRNoPacket) {
    }
    drain(*server);
    server->shutDown();
    server->release();
    return 0;
}
