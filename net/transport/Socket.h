#pragma once
// The datagram endpoint the transport reads and writes, and the factory that
// opens endpoints from "host:port" texts. One socket serves every client:
// receiveFrom tells who sent a datagram, setPeerAddress aims the next send.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace vorn::network {

class ISocket {
public:
    // A BSD IPv4 socket address (family, port and address in network order,
    // eight zero bytes) and the number of valid bytes, 16 for every address.
    struct Address {
        unsigned char bytes[16] = {};
        unsigned char length = 16;

        uint16_t port() const { return static_cast<uint16_t>(bytes[2] << 8 | bytes[3]); }
        // The IPv4 address as its four bytes in network order.
        const unsigned char* ipv4() const { return bytes + 4; }
    };

    struct PacketInfo {
        uint32_t a = 0;
        uint32_t b = 0;
        uint32_t c = 0;
    };

    // One datagram of a batch and where it goes. A chained one shares the
    // address of the one before and goes out only if that one did, as a
    // connection's packets stop at the first the socket refuses.
    struct Outgoing {
        const unsigned char* data = nullptr;
        int length = 0;
        const Address* to = nullptr;
        bool chained = false;
        // Set by sendBatch: what send answered, false for one not tried.
        bool sent = false;
    };

    virtual ~ISocket() = default;
    virtual void close() = 0;
    virtual bool send(const unsigned char* data, int length) = 0;
    // Sends the datagrams in order, as setPeerAddress at each unchained one
    // and send for each would; the socket is left aimed at the last.
    virtual void sendBatch(Outgoing* datagrams, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            Outgoing& d = datagrams[i];
            if (d.chained && i > 0 && !datagrams[i - 1].sent) {
                d.sent = false;
                continue;
            }
            if (!d.chained || i == 0)
                setPeerAddress(*d.to);
            d.sent = send(d.data, d.length);
        }
    }
    // A datagram of a received batch: the caller's buffer, and what
    // receiveBatch put there and who sent it.
    struct Incoming {
        unsigned char* data = nullptr;
        int capacity = 0;
        int length = 0;
        Address from;
    };
    // Reads what is waiting, up to count datagrams, without waiting for
    // more: how many were read (0 when none was). The socket is left aimed
    // at the sender of the last. A datagram of no bytes may end the batch
    // (receiveFrom cannot tell it from none).
    virtual int receiveBatch(Incoming* datagrams, int count)
    {
        if (count <= 0)
            return 0;
        const int got = receiveFrom(datagrams[0].data, datagrams[0].capacity);
        if (got <= 0)
            return 0;
        datagrams[0].length = got;
        datagrams[0].from = getPeerAddress();
        return 1;
    }
    // While held, a socket whose sends never fail may keep what send is
    // given (to the address aimed at then) and send it all at flushSends, in
    // one system call for the lot. Others send at once.
    virtual void holdSends(bool) {}
    virtual void flushSends() {}
    virtual int receiveFrom(unsigned char* buffer, int size) = 0;
    virtual int receive(unsigned char* buffer, int size) = 0;
    virtual bool setBroadcast(unsigned short port) = 0;
    virtual void setPeerAddress(const Address& a) = 0;
    virtual const Address& getPeerAddress() = 0;
    virtual bool stringToNameAndPort(const std::string&, std::string*, unsigned short*) { return false; }
    // 0 resolved, 1 unknown host, 2 malformed numeric address.
    virtual int nameToAddress(const std::string& text, Address* out, std::list<Address>* more) = 0;
    virtual bool addressToString(const Address& a, std::string* out) = 0;
    virtual bool equalAddress(const Address* a, const Address* b) = 0;
    virtual bool equalAddressAndPort(const Address* a, const Address* b) = 0;
    virtual bool getPacketInfo(PacketInfo* out) = 0;
    virtual bool getBlockingMode() = 0;
    virtual bool setBlockingMode(bool blocking) = 0;
    // Readiness is asked of the operating system's descriptor; -1 when none.
    virtual int getDescriptor() const = 0;
};

class ISocketManager {
public:
    virtual ~ISocketManager() = default;
    virtual bool init() = 0;
    virtual void close() = 0;
    virtual std::string getHostName() = 0;
    // The caller owns every socket returned.
    virtual ISocket* connect(const std::string& text, bool blocking) = 0;
    virtual ISocket* listen(const std::string& text, bool blocking) = 0;
    virtual ISocket* createSocket() = 0;
    virtual bool isInitialized() = 0;
    virtual bool isLinkActive() = 0;
    // Waits until one of the sockets can be read or the time is up: the
    // number ready, 0 on time-out, -1 on error.
    virtual int sleep(std::vector<ISocket*>& sockets, float seconds) = 0;
    // The same wait, which also ends as soon as the event descriptor
    // wakeDescriptor can be read; a manager whose sockets have no system
    // descriptor waits as sleep does.
    virtual int sleepUnlessWoken(std::vector<ISocket*>& sockets, float seconds, int) { return sleep(sockets, seconds); }
};

} // namespace vorn::network
