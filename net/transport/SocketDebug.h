#pragma once
// A socket that damages what is sent through it, to try a protocol under bad
// network conditions: drops, random lag, reordering, duplicates, truncation,
// garbage datagrams and failing name look-ups. Received traffic passes
// untouched. Outgoing datagrams wait in a small queue, ordered by release
// time, until pulse has moved the simulator's clock past it.

#include <functional>
#include <memory>
#include <vector>

#include "net/transport/Socket.h"

namespace vorn::network {

class SocketDebug : public ISocket {
public:
    struct Packet {
        Address address;
        std::vector<unsigned char> bytes;
        float releaseTime = 0;
    };
    // Uniform draws in [0, 1); the system's true random source by default.
    using DrawSource = std::function<float()>;

    static constexpr int kCapacity = 10;
    static constexpr int kScratchSize = 2048;

    SocketDebug();
    ~SocketDebug() override;

    void init(ISocket* socket) { m_socket = socket; }
    void setDrawSource(DrawSource draw);

    SocketDebug& setDropRatio(float ratio);
    SocketDebug& setReorderRatio(float ratio);
    SocketDebug& setCorruptRatio(float ratio);
    SocketDebug& setSpoofingRatio(float ratio);
    SocketDebug& setDuplicateRatio(float ratio);
    SocketDebug& setCatalogRatio(float ratio);
    SocketDebug& setSizeRatio(float ratio);
    SocketDebug& setLagRange(float min, float max);
    float getDropRatio() const { return m_dropRatio; }

    void pulse(float seconds);
    void pushPacket(const Address& address, const unsigned char* data, int length);
    void pushPacketEx(float releaseTime, const Address& address, const unsigned char* data, int length);
    void sendPacket(Packet* packet);
    // The release time of the queue's last (latest) entry; 0 when empty.
    float getTimeOfLastPacket() const;
    int queued() const { return static_cast<int>(m_queue.size()); }
    float clock() const { return m_clock; }

    void close() override;
    bool send(const unsigned char* data, int length) override;
    int receiveFrom(unsigned char* buffer, int size) override;
    int receive(unsigned char* buffer, int size) override;
    bool setBroadcast(unsigned short port) override;
    void setPeerAddress(const Address& a) override;
    const Address& getPeerAddress() override;
    int nameToAddress(const std::string& text, Address* out, std::list<Address>* more) override;
    bool addressToString(const Address& a, std::string* out) override;
    bool equalAddress(const Address* a, const Address* b) override;
    bool equalAddressAndPort(const Address* a, const Address* b) override;
    bool getPacketInfo(PacketInfo* out) override;
    bool getBlockingMode() override;
    bool setBlockingMode(bool blocking) override;
    int getDescriptor() const override;

private:
    bool fires(float ratio);

    ISocket* m_socket = nullptr;
    float m_lagMin = 0, m_lagMax = 0;
    float m_corruptRatio = 0;
    float m_spoofingRatio = 0; // kept; nothing simulates it
    float m_duplicateRatio = 0;
    float m_dropRatio = 0;
    float m_catalogRatio = 0;
    float m_sizeRatio = 0;
    float m_reorderRatio = 0;
    std::vector<unsigned char> m_scratch;
    std::vector<std::unique_ptr<Packet>> m_queue;
    float m_clock = 0;
    DrawSource m_draw;
    Address m_noAddress;
};

} // namespace vorn::network
