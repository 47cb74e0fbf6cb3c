#pragma once
// A socket that keeps what is sent through it, or hands it to `deliver`, and
// reads datagrams queued in `incoming`, for the transport's tests,
// benchmarks and fuzz targets; and a socket manager that hands out one.

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/transport/Socket.h"

namespace vorn::network {

// An IPv4 socket address from its four bytes and a port.
inline ISocket::Address makeAddress(unsigned char a, unsigned char b, unsigned char c, unsigned char d,
                                    unsigned short port)
{
    ISocket::Address out;
    out.bytes[0] = 2; // AF_INET, little-endian as Linux lays it out
    out.bytes[2] = static_cast<unsigned char>(port >> 8);
    out.bytes[3] = static_cast<unsigned char>(port);
    out.bytes[4] = a;
    out.bytes[5] = b;
    out.bytes[6] = c;
    out.bytes[7] = d;
    return out;
}

class FakeSocket : public ISocket {
public:
    struct Sent {
        std::vector<unsigned char> bytes;
        Address to;
    };
    struct Incoming {
        std::vector<unsigned char> bytes;
        Address from;
    };

    std::vector<Sent> sent;
    std::deque<Incoming> incoming;
    // When set, every datagram goes here instead of into `sent`.
    std::function<void(const unsigned char*, int)> deliver;
    bool failSends = false;
    // The one send, counted from 0 in `sendsTried`, that is refused; -1: none.
    int refuseSend = -1;
    int sendsTried = 0;
    Address peer;
    // Host names the resolver knows; dotted addresses need none.
    std::map<std::string, Address> names;
    int lookups = 0;

    void queue(const std::vector<unsigned char>& bytes, const Address& from) { incoming.push_back({bytes, from}); }

    void close() override {}
    bool send(const unsigned char* data, int length) override
    {
        if (failSends || sendsTried++ == refuseSend)
            return false;
        if (deliver) {
            deliver(data, length);
            return true;
        }
        sent.push_back(Sent{std::vector<unsigned char>(data, data + length), peer});
        return true;
    }
    int receiveFrom(unsigned char* buffer, int size) override
    {
        if (incoming.empty())
            return 0;
        Incoming next = std::move(incoming.front());
        incoming.pop_front();
        peer = next.from;
        const int n = static_cast<int>(next.bytes.size()) < size ? static_cast<int>(next.bytes.size()) : size;
        if (n > 0)
            std::memcpy(buffer, next.bytes.data(), static_cast<size_t>(n));
        return n;
    }
    // Takes as many as asked at once, as a socket reading in batches does;
    // when batchReads is off, one at a time, as the default does.
    bool batchReads = true;
    int receiveBatch(ISocket::Incoming* datagrams, int count) override
    {
        if (!batchReads)
            return ISocket::receiveBatch(datagrams, count);
        int got = 0;
        for (; got < count && !incoming.empty(); ++got) {
            ISocket::Incoming& in = datagrams[got];
            in.length = receiveFrom(in.data, in.capacity);
            in.from = peer;
        }
        return got;
    }
    int receive(unsigned char* buffer, int size) override { return receiveFrom(buffer, size); }
    bool setBroadcast(unsigned short) override { return false; }
    void setPeerAddress(const Address& a) override { peer = a; }
    const Address& getPeerAddress() override { return peer; }
    int nameToAddress(const std::string& text, Address* out, std::list<Address>*) override
    {
        ++lookups;
        const std::string host = text.substr(0, text.find(':'));
        const unsigned short port =
            text.find(':') == std::string::npos ? 0 : static_cast<unsigned short>(std::stoul(text.substr(text.find(':') + 1)));
        unsigned a, b, c, d;
        char tail;
        if (std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4 && a < 256 && b < 256 &&
            c < 256 && d < 256) {
            *out = makeAddress(static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                               static_cast<unsigned char>(c), static_cast<unsigned char>(d), port);
            return 0;
        }
        const auto it = names.find(host);
        if (it == names.end())
            return 1;
        *out = it->second;
        return 0;
    }
    bool addressToString(const Address& a, std::string* out) override
    {
        *out = std::to_string(a.bytes[4]) + "." + std::to_string(a.bytes[5]) + "." + std::to_string(a.bytes[6]) +
               "." + std::to_string(a.bytes[7]) + ":" + std::to_string(a.port());
        return true;
    }
    bool stringToNameAndPort(const std::string& text, std::string* name, unsigned short* port) override
    {
        const size_t colon = text.rfind(':');
        *name = text.substr(0, colon);
        *port = colon == std::string::npos ? 0 : static_cast<unsigned short>(std::stoul(text.substr(colon + 1)));
        return true;
    }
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

// Hands out one FakeSocket per listen; the caller of listen owns it, and
// `last` points at it for the test.
class FakeSocketManager : public ISocketManager {
public:
    FakeSocket* last = nullptr;
    bool refuseListen = false;
    std::string listenedOn;

    bool init() override { return true; }
    void close() override {}
    std::string getHostName() override { return "fakehost"; }
    ISocket* connect(const std::string&, bool) override { return nullptr; }
    ISocket* listen(const std::string& text, bool) override
    {
        if (refuseListen)
            return nullptr;
        listenedOn = text;
        last = new FakeSocket();
        return last;
    }
    ISocket* createSocket() override { return nullptr; }
    bool isInitialized() override { return true; }
    bool isLinkActive() override { return true; }
    int sleep(std::vector<ISocket*>&, float) override { return 0; }
};

} // namespace vorn::network
