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

using namespace vorn::mox2::io;
using vorn::network::ISocket;

namespace {

class NullSocket : public ISocket {
public:
    void close() override {}
    bool send(const unsigned char*, int) override { return true; }
    int receiveFrom(unsigned char*, int) override { return 0; }
    int receive(unsigned char*, int) override { return 0; }
    bool setBroadcast(unsigned short) override { return false; }
    void setPeerAddress(const Address& a) override { m_peer = a; }
    const Address& getPeerAddress() override { return m_peer; }
    int nameToAddress(const std::string&, Address*, std::list<Address>*) override { return 1; }
    bool addressToString(const Address&, std::string*) override { return false; }
    bool equalAddress(const Address*, const Address*) override { return false; }
    bool equalAddressAndPort(const Address*, const Address*) override { return false; }
    bool getPacketInfo(PacketInfo*) override { return false; }
    bool getBlockingMode() override { return false; }
    bool setBlockingMode(bool) override { return true; }
    int getDescriptor() const override { return -1; }

private:
    Address m_peer;
};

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
    NullSocket socket;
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
