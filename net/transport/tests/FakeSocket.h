#pragma once
// A socket that keeps what is sent through it, or hands it to `deliver`,
// for connection tests, benchmarks and fuzz targets.

#include <cstring>
#include <functional>
#include <vector>

#include "net/transport/Socket.h"

namespace vorn::network {

class FakeSocket : public ISocket {
public:
    struct Sent {
        std::vector<unsigned char> bytes;
        Address to;
    };

    std::vector<Sent> sent;
    // When set, every datagram goes here instead of into `sent`.
    std::function<void(const unsigned char*, int)> deliver;
    bool failSends = false;
    Address peer;

    void close() override {}
    bool send(const unsigned char* data, int length) override
    {
        if (failSends)
            return false;
        if (deliver) {
            deliver(data, length);
            return true;
        }
        sent.push_back(Sent{std::vector<unsigned char>(data, data + length), peer});
        return true;
    }
    int receiveFrom(unsigned char*, int) override { return 0; }
    int receive(unsigned char*, int) override { return 0; }
    bool setBroadcast(unsigned short) override { return false; }
    void setPeerAddress(const Address& a) override { peer = a; }
    const Address& getPeerAddress() override { return peer; }
    int nameToAddress(const std::string&, Address*, std::list<Address>*) override { return 1; }
    bool addressToString(const Address&, std::string*) override { return false; }
    bool equalAddress(const Address* a, const Address* b) override { return std::memcmp(a->bytes + 4, b->bytes + 4, 4) == 0; }
    bool equalAddressAndPort(const Address* a, const Address* b) override
    {
        return std::memcmp(a->bytes + 2, b->bytes + 2, 6) == 0;
    }
    bool getPacketInfo(PacketInfo*) override { return false; }
    bool getBlockingMode() override { return false; }
    bool setBlockingMode(bool) override { return true; }
    int getDescriptor() const override { return -1; }
};

} // namespace vorn::network
