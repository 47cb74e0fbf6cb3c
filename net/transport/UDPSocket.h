#pragma once
// One IPv4 UDP socket and the socket factory over it. The socket carries a
// send-side loss simulator ("game.packetDropRatio") whose draws come from a
// generator that tests can replace.

#include <netinet/in.h>
#include <sys/socket.h>

#include <vector>

#include "net/transport/Socket.h"

namespace vorn::network {

class UDPSocket : public ISocket {
public:
    // Returns a number from 0 upward, like the C library's rand().
    using RandomSource = int (*)();

    UDPSocket() = default;
    ~UDPSocket() override;
    UDPSocket(const UDPSocket&) = delete;
    UDPSocket& operator=(const UDPSocket&) = delete;

    void close() override;
    bool send(const unsigned char* data, int length) override;
    // As send for each, in one system call for the lot.
    void sendBatch(Outgoing* datagrams, std::size_t count) override;
    // As receiveFrom for each, in one system call for the lot.
    int receiveBatch(Incoming* datagrams, int count) override;
    // Sends never fail here, so held ones are answered true as send would.
    void holdSends(bool hold) override;
    void flushSends() override;
    int receiveFrom(unsigned char* buffer, int size) override;
    int receive(unsigned char* buffer, int size) override;
    bool setBroadcast(unsigned short port) override;
    void setPeerAddress(const Address& a) override;
    const Address& getPeerAddress() override { return m_peerAddress; }
    bool stringToNameAndPort(const std::string& text, std::string* name, unsigned short* port) override;
    int nameToAddress(const std::string& text, Address* out, std::list<Address>* more) override;
    bool addressToString(const Address& a, std::string* out) override;
    bool equalAddress(const Address* a, const Address* b) override;
    bool equalAddressAndPort(const Address* a, const Address* b) override;
    bool getPacketInfo(PacketInfo* out) override;
    bool getBlockingMode() override { return m_blockingMode; }
    bool setBlockingMode(bool blocking) override;
    int getDescriptor() const override { return m_descriptor; }

    bool create(bool blocking);
    bool listen(const std::string& text, bool blocking);
    bool connect(const Address& a, bool blocking);
    bool stringToAddress(const std::string& text, sockaddr_in* out);
    float getPacketDropRatio() const { return 1.0f - m_deliveryPercent / 100.0f; }
    void setPacketDropRatio(float r);
    bool getNonLocalInterfaceList(std::vector<Address>& list) { return !list.empty(); }
    void showError();

    uint32_t getSentCount() const { return m_sentCount; }
    bool isBroadcasting() const { return m_broadcastEnabled; }
    // The loss simulator's generator; null restores rand().
    void setRandomSource(RandomSource source);

private:
    bool open(bool blocking, const sockaddr_in& local);
    // send's simulated loss: true when the datagram is to be dropped.
    bool drawsLoss();
    void sendOne(const unsigned char* data, std::size_t length, const sockaddr_in& to);
    // Sends the first count of the staged headers below.
    void sendStaged(std::size_t count);
    void stage(std::size_t at, unsigned char* data, std::size_t length, const sockaddr_in& to);

    // A batch's headers, kept between batches.
    std::vector<mmsghdr> m_messages;
    std::vector<iovec> m_vectors;
    std::vector<sockaddr_in> m_addresses;
    bool m_batchUnsupported = false;
    // Sends held until flushSends: their bytes one after the other, and
    // each one's length and address.
    struct Held {
        std::size_t length;
        sockaddr_in to;
    };
    bool m_holding = false;
    std::vector<unsigned char> m_heldBytes;
    std::vector<Held> m_held;
    // A batch read: its headers, kept between batches.
    std::vector<mmsghdr> m_received;
    std::vector<iovec> m_receivedVectors;
    std::vector<sockaddr_in> m_receivedFrom;
    bool m_receiveBatchUnsupported = false;

    int m_descriptor = -1;
    Address m_broadcastAddress;
    bool m_broadcastEnabled = false;
    Address m_peerAddress;
    bool m_blockingMode = false;
    float m_deliveryPercent = 100.0f;
    uint32_t m_sentCount = 0;
    int m_lastError = 0;
    RandomSource m_random = nullptr;
};

class SocketManager : public ISocketManager {
public:
    ~SocketManager() override { close(); }
    bool init() override;
    void close() override {}
    std::string getHostName() override;
    ISocket* connect(const std::string& text, bool blocking) override;
    ISocket* listen(const std::string& text, bool blocking) override;
    ISocket* createSocket() override;
    bool isInitialized() override { return true; }
    bool isLinkActive() override { return true; }
    int sleep(std::vector<ISocket*>& sockets, float seconds) override;
    int sleepUnlessWoken(std::vector<ISocket*>& sockets, float seconds, int wakeDescriptor) override;
};

} // namespace vorn::network
