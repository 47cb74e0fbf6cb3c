#pragma once
// A datagram socket over another one that adds a handshake with
// per-connection Blowfish keys and a checksum on every data datagram. The
// listening side sends its key under RSA, the connecting side answers with
// its own under Blowfish; afterwards each side encrypts what it sends with
// the receiver's key. Both sides hold the same RSA key pair, the cipher runs
// in codebook mode and the checksum is 16 bits: this keeps traffic from
// casual reading, it authenticates nobody, and nothing trusts it.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "net/transport/Crypto.h"
#include "net/transport/Rsa.h"
#include "net/transport/Socket.h"

namespace vorn::network {

// A socket with connection management.
class ISecure : public ISocket {
public:
    enum State : uint8_t {
        Connected = 2,
        ConnectRequest = 3,
        AcceptTimedOut = 4,
        Rejected = 5,
        ConnectTimedOut = 6,
        Unknown = 9,
    };
    struct Event {
        Address address;
        State state = Unknown;
        unsigned char reason = 0;
    };

    using ISocket::close;
    virtual bool init(ISocket* socket) = 0;
    virtual bool connect(const Address& address) = 0;
    virtual bool listen() = 0;
    virtual void close(const Address& address) = 0;
    virtual bool pulse(float seconds) = 0;
    virtual bool getNextEvent(Event* out) = 0;
    virtual bool accept(const Address& address) = 0;
    virtual void reject(const Address& address, signed char reason) = 0;
    virtual State getState(const Address& address) = 0;
};

// Use: init with a socket, setPrivateKey, setTitleVersionId, then listen or
// connect. Call pulse every frame; events come from receiving and from
// pulses, and each pulse first discards those still pending, so drain
// getNextEvent after receiving and after every pulse.
class SecureBlowfish : public ISecure {
public:
    static constexpr int kBufferSize = 1536;
    static constexpr int kKeyLength = 52;
    static constexpr int kBlockLength = 64;
    static constexpr uint16_t kProtocolVersion = 1;

    class Connection {
    public:
        enum State : uint8_t {
            Idle = 0,
            Challenging = 1,
            Connecting = 2,
            Accepting = 3,
            Confirming = 4,
            ChallengeFailed = 7,
            AcceptFailed = 8,
            Established = 9,
            BadChallenge = 10,
        };

        Connection(SecureBlowfish* owner, const Address& address) : m_owner(owner), address(address) {}
        ~Connection();

        void setState(State next)
        {
            state = next;
            retries = 0;
        }
        // False when the connection has given up.
        bool pulse(float seconds);
        // The data datagram for n payload bytes in destination, its length;
        // 0 when it does not fit or the cipher refuses.
        int encrypt(const unsigned char* source, int n, unsigned char* destination, int capacity);
        // The payload length of a data datagram decrypted in place; 0 when
        // it is malformed or its checksum does not match.
        int decrypt(unsigned char* data, int n);

    private:
        friend class SecureBlowfish;
        SecureBlowfish* m_owner;

    public:
        Address address;
        crypto::Blowfish localCipher;  // decrypts what arrives
        crypto::Blowfish remoteCipher; // encrypts what leaves
        bool encrypted = false;
        State state = Idle;
        float timer = 0;
        int retries = 0;
        uint32_t challengeNumber = 0;
        unsigned char localKey[kKeyLength] = {};
        unsigned char encryptedKey[kBlockLength] = {};
        uint32_t nonce = 0;
    };

    SecureBlowfish();
    ~SecureBlowfish() override;

    void setPrivateKey(const crypto::Rsa::PrivateKey& key) { m_key = key; }
    void setTitleVersionId(unsigned short id) { m_titleVersionId = id; }
    void changeChallengeNumber();
    // Checks nothing; kept for the interface's users.
    bool verifyPacketIntegrity(const unsigned char*, int) { return false; }
    // The connection of an address, or null.
    Connection* findConnection(const Address& address);

    // ISocket
    void close() override {}
    // Encrypted to a connection that has finished its handshake, as it is
    // otherwise; false, nothing sent, when the padded payload does not fit.
    bool send(const unsigned char* data, int length) override;
    int receiveFrom(unsigned char* buffer, int size) override;
    int receive(unsigned char* buffer, int size) override;
    bool setBroadcast(unsigned short) override { return false; }
    void setPeerAddress(const Address& a) override;
    const Address& getPeerAddress() override;
    int nameToAddress(const std::string& text, Address* out, std::list<Address>* more) override;
    bool addressToString(const Address& a, std::string* out) override;
    bool equalAddress(const Address* a, const Address* b) override;
    bool equalAddressAndPort(const Address* a, const Address* b) override;
    bool getPacketInfo(PacketInfo* out) override;
    bool getBlockingMode() override { return false; }
    bool setBlockingMode(bool) override { return false; }
    int getDescriptor() const override;

    // ISecure
    bool init(ISocket* socket) override;
    bool connect(const Address& address) override;
    bool listen() override
    {
        m_listening = true;
        return true;
    }
    void close(const Address& address) override;
    bool pulse(float seconds) override;
    bool getNextEvent(Event* out) override;
    bool accept(const Address& address) override;
    void reject(const Address& address, signed char reason) override;
    State getState(const Address&) override { return Unknown; }

private:
    using Key = std::array<unsigned char, 16>;
    static Key keyOf(const Address& a);

    int filter(unsigned char* data, int n, Connection* connection);
    void checkConnect(const unsigned char* data);
    void checkAcceptConfirmation(Connection* connection, const unsigned char* data);
    void raise(const Address& address, State state, unsigned char reason = 0);
    // Sends to an address and puts the wrapped socket's peer back.
    void sendTo(const Address& address, const unsigned char* data, int length);
    void sendChallenge(Connection* c);
    void sendConnect(Connection* c);
    void sendAccept(Connection* c);
    void sendAcceptConfirmation(Connection* c);
    void sendConnectionConfirmed(Connection* c);
    Connection* findOrCreate(const Address& address);

    crypto::Rsa::PrivateKey m_key;
    crypto::Rsa m_rsa;
    crypto::RsaRandom m_random;
    std::vector<unsigned char> m_buffer;
    std::deque<Event> m_events;
    uint32_t m_challengeNumber = 0;
    Connection* m_currentConnection = nullptr;
    ISocket* m_socket = nullptr;
    uint16_t m_titleVersionId = 0;
    float m_elapsed = 0;
    float m_pulseInterval = 0.1f;
    bool m_listening = false;
    float m_challengeAge = 0;
    float m_challengeLifetime = 1000;
    std::map<Key, std::unique_ptr<Connection>> m_connections;
    Address m_noAddress;
};

} // namespace vorn::network
