// fuzz-links: transport
// A connection's receive side on arbitrary datagrams: the input is a list of
// datagrams, each a 16-bit length and its bytes. Data packets and pings go
// to the connection as the server would hand them over; the queue is drained
// now and then and payloads are sent back so that acknowledgements meet
// packets really sent. Nothing may be read or copied past a datagram.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/transport/SWConnection.h"
#include "net/transport/tests/FakeSocket.h"

using namespace vorn::mox2::io;

namespace {

uint32_t g_now = 0;
uint32_t fuzzClock()
{
    return g_now += 37;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SWConnection* connection = new SWConnection(&fuzzClock);
    connection->reset();
    connection->setConnectionId(1);
    vorn::network::FakeSocket socket;
    socket.deliver = [](const unsigned char*, int) {};
    std::vector<unsigned char> datagram;
    unsigned char buffer[kMaxPacketSize];
    size_t at = 0;
    unsigned count = 0;
    while (at + 2 <= size) {
        size_t length = data[at] | data[at + 1] << 8;
        at += 2;
        if (length > size - at)
            length = size - at;
        // The socket never hands over more than 1472 bytes.
        const unsigned taken = static_cast<unsigned>(length < kMaxPacketSize ? length : kMaxPacketSize);
        datagram.assign(data + at, data + at + taken);
        at += length;
        if (taken >= kHeaderSize) {
            const unsigned type = packetType(datagram.data());
            if (type == PTData)
                connection->receiveDataPacket(datagram.data(), taken, g_now);
            else if (type == PTPingRequest || type == PTPingResponse)
                connection->receivePingPacket(datagram.data(), taken);
        }
        if (++count % 4 == 0) {
            unsigned payload = 0;
            while (connection->getPacketFromRecvQueue(buffer, payload) != PRNoPacket) {
                if (payload)
                    connection->addPacketToSendBuffer(buffer, payload);
            }
            connection->send(&socket);
            bool delivered;
            while (connection->getPacketDeliveryStatus(delivered)) {
            }
        }
    }
    CONNSTATSENTRY stats;
    connection->getConnectionStats(&stats);
    return 0;
}
