/*
 * Runs a handshake over another socket and then encrypts each peer's datagrams with Blowfish, one
 * key per direction. The connecting side asks for a challenge number, returns it in a connect,
 * receives the other side's key under RSA and answers with its own key and a nonce; the nonce
 * coming back ends the handshake. Incoming datagrams pass through filter, which drives the states,
 * while pulse resends and times out. The owner reads the outcomes with getNextEvent and answers a
 * ConnectRequest with accept or reject. send encrypts for the current connection, which
 * setPeerAddress or receiveFrom must have chosen before.
 */
#include "net/transport/SecureBlowfish.h"

#include <cstring>

#include "core/system/TrueRandom.h"

namespace vorn::network {

using crypto::wipe;

namespace {

const unsigned char kChallenge[4] = {'c', 'h', 'a', 'l'};

// The first byte of every handshake message but the challenge itself, which is the bare four
// letters. The connecting side sends 1's request, 2 and 5; the listening side answers with 1, then
// 3 or 4, and at last 6.
enum MessageType : unsigned char {
    kChallengeResponse = 1,
    kConnect = 2,
    kReject = 3,
    kAccept = 4,
    kAcceptConfirmation = 5,
    kConnectionConfirmed = 6,
};

// Lengths include the type byte. filter wants both the type and the exact length, so a truncated
// or padded message is never parsed. In the two messages with a Blowfish part, 65 and 9 leave 64
// and 8 bytes to the cipher, which takes multiples of 8.
constexpr int kChallengeResponseLength = 5;
constexpr int kConnectLength = 9;
constexpr int kRejectLength = 2;
constexpr int kAcceptLength = 65;
constexpr int kConfirmationLength = 65;
constexpr int kConfirmedLength = 9;

// Handshake numbers are big-endian.
void write16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

void write32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

uint16_t read16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t read32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t randomWord()
{
    unsigned char b[4] = {};
    TrueRandom::random(b, 4);
    return read32(b);
}

} // namespace

// Connection

SecureBlowfish::Connection::~Connection()
{
    wipe(localKey, sizeof localKey);
    wipe(encryptedKey, sizeof encryptedKey);
    nonce = 0;
}

// Acts only when the state's timer has run out. False tells the layer's pulse that the handshake
// has just failed and an event is due; true means there is nothing to report.
bool SecureBlowfish::Connection::pulse(float seconds)
{
    timer -= seconds;
    if (timer > 0)
        return true;
    timer = 0;
    switch (state) {
    case Challenging:
        m_owner->sendChallenge(this);
        ++retries;
        timer = 0.3f;
        // The challenge goes out before the count is checked: with retries starting at 0, the
        // tenth one sent here makes it 10 and the attempt fails at once, without waiting for its
        // answer.
        if (retries > 9) {
            setState(ChallengeFailed);
            return false;
        }
        return true;
    // No accept came in time. The connect is repeated once, then the handshake goes back to asking
    // for a challenge, because the number it holds may have been replaced meanwhile and would then
    // be ignored.
    case Connecting:
        m_owner->sendConnect(this);
        setState(Challenging);
        timer = 2;
        return true;
    case Accepting:
        // Here the count is checked before sending: from 0, five accepts are repeated and the
        // sixth expiry fails. accept itself sent the first one.
        ++retries;
        if (retries > 5) {
            setState(AcceptFailed);
            return false;
        }
        m_owner->sendAccept(this);
        timer = 0.5f;
        return true;
    case Confirming:
        ++retries;
        if (retries > 10) {
            setState(Challenging);
        } else {
            m_owner->sendAcceptConfirmation(this);
        }
        timer = 1;
        return true;
    case ChallengeFailed:
        // Parks the timer, so a failed attempt is reported once and then rests until the owner
        // closes it or connects again.
        timer = 1e12f;
        return true;
    default:
        return true;
    }
}

// Builds payload, p random bytes, the byte p and a two-byte checksum, then encrypts all of it in
// place. Returns the total length, or 0 when n is negative, the result does not fit or the cipher
// fails. The destination needs up to 11 bytes more than the payload.
int SecureBlowfish::Connection::encrypt(const unsigned char* source, int n, unsigned char* destination, int capacity)
{
    if (n < 0)
        return 0;
    // Makes the total a multiple of 8 with p from 1 to 8. For n = 10, 13 % 8 is 5, so p is 3 and
    // the total 16; for n = 5 the remainder is 0, so p is 8 and the total again 16.
    const int p = 8 - ((n + 3) % 8);
    const int total = n + p + 3;
    if (total > capacity)
        return 0;
    if (n > 0)
        std::memmove(destination, source, static_cast<size_t>(n));
    if (!TrueRandom::random(destination + n, p))
        std::memset(destination + n, 0, static_cast<size_t>(p));
    destination[n + p] = static_cast<unsigned char>(p);
    // The sum covers the payload, the padding and the length byte, the same n - 2 bytes that
    // decrypt sums on its side.
    const uint16_t sum = crypto::ChecksumFletchers::calc(destination, n + p + 1);
    destination[n + p + 1] = static_cast<unsigned char>(sum >> 8);
    destination[n + p + 2] = static_cast<unsigned char>(sum);
    return remoteCipher.encrypt(destination, total) ? total : 0;
}

int SecureBlowfish::Connection::decrypt(unsigned char* data, int n)
{
    // A length that is not a multiple of 8 leaves the buffer zeroed.
    if (!localCipher.decrypt(data, n) || n < 8)
        return 0;
    // The trailer is read from the end: in 16 bytes, data[13] holds p. With p = 3 the payload is
    // 16 - 3 - 3 = 10 bytes, left at the start of the buffer. An empty payload yields 0 too, so
    // the caller cannot tell it from a refused datagram.
    const int p = data[n - 3];
    if (p < 1 || p > 8)
        return 0;
    const uint16_t sum = static_cast<uint16_t>(data[n - 2] << 8 | data[n - 1]);
    if (crypto::ChecksumFletchers::calc(data, n - 2) != sum)
        return 0;
    return n - p - 3;
}

// Layer

SecureBlowfish::SecureBlowfish()
{
    TrueRandom::init();
    changeChallengeNumber();
}

SecureBlowfish::~SecureBlowfish()
{
    m_connections.clear();
    wipe(&m_key, sizeof m_key);
    if (!m_buffer.empty())
        wipe(m_buffer.data(), m_buffer.size());
}

void SecureBlowfish::changeChallengeNumber()
{
    m_challengeNumber = randomWord();
}

// The leading bytes of the address, as many as a Key holds, identify the peer in the map;
// addresses that agree in them share one connection.
SecureBlowfish::Key SecureBlowfish::keyOf(const Address& a)
{
    Key key;
    std::memcpy(key.data(), a.bytes, key.size());
    return key;
}

SecureBlowfish::Connection* SecureBlowfish::findConnection(const Address& address)
{
    const auto it = m_connections.find(keyOf(address));
    return it == m_connections.end() ? nullptr : it->second.get();
}

SecureBlowfish::Connection* SecureBlowfish::findOrCreate(const Address& address)
{
    auto& slot = m_connections[keyOf(address)];
    if (!slot)
        slot = std::make_unique<Connection>(this, address);
    return slot.get();
}

// Keeps the pointer without taking ownership, so the socket must outlive its use here. The
// buffer's size also bounds what send can encrypt, trailer included.
bool SecureBlowfish::init(ISocket* socket)
{
    m_socket = socket;
    m_buffer.assign(kBufferSize, 0);
    return true;
}

void SecureBlowfish::raise(const Address& address, State state, unsigned char reason)
{
    m_events.push_back(Event{address, state, reason});
}

bool SecureBlowfish::getNextEvent(Event* out)
{
    if (m_events.empty())
        return false;
    *out = m_events.front();
    m_events.pop_front();
    return true;
}

void SecureBlowfish::sendTo(const Address& address, const unsigned char* data, int length)
{
    if (!m_socket)
        return;
    // Handshake messages may go to a peer other than the one the owner has selected. Putting the
    // old address back keeps the socket's peer in step with m_currentConnection, which send relies
    // on.
    const Address previous = m_socket->getPeerAddress();
    m_socket->setPeerAddress(address);
    m_socket->send(data, length);
    m_socket->setPeerAddress(previous);
}

void SecureBlowfish::sendChallenge(Connection* c)
{
    sendTo(c->address, kChallenge, sizeof kChallenge);
}

void SecureBlowfish::sendConnect(Connection* c)
{
    unsigned char m[kConnectLength];
    m[0] = kConnect;
    write16(m + 1, kProtocolVersion);
    write16(m + 3, m_titleVersionId);
    write32(m + 5, c->challengeNumber);
    sendTo(c->address, m, sizeof m);
}

// Repeats the block that accept prepared, so a resend costs no RSA work and the key the peer
// learns still matches localCipher.
void SecureBlowfish::sendAccept(Connection* c)
{
    unsigned char m[kAcceptLength];
    m[0] = kAccept;
    std::memcpy(m + 1, c->encryptedKey, kBlockLength);
    sendTo(c->address, m, sizeof m);
}

// Sent under the key from the accept. It returns the challenge number, names the nonce expected
// back and hands over localKey, with which the other side will encrypt towards this one. Resends
// keep the nonce and key, so a late answer to an earlier copy still counts.
void SecureBlowfish::sendAcceptConfirmation(Connection* c)
{
    unsigned char m[kConfirmationLength];
    m[0] = kAcceptConfirmation;
    write32(m + 1, c->challengeNumber);
    write32(m + 5, c->nonce);
    std::memcpy(m + 9, c->localKey, kKeyLength);
    write32(m + 9 + kKeyLength, randomWord());
    const bool ok = c->remoteCipher.encrypt(m + 1, kConfirmationLength - 1);
    if (ok)
        sendTo(c->address, m, sizeof m);
    wipe(m, sizeof m);
}

void SecureBlowfish::sendConnectionConfirmed(Connection* c)
{
    unsigned char m[kConfirmedLength];
    m[0] = kConnectionConfirmed;
    write32(m + 1, c->nonce);
    // Fills the cipher's 8-byte block after the 4-byte nonce; the receiver does not read it.
    write32(m + 5, randomWord());
    if (c->remoteCipher.encrypt(m + 1, kConfirmedLength - 1))
        sendTo(c->address, m, sizeof m);
}

bool SecureBlowfish::connect(const Address& address)
{
    Connection* c = findOrCreate(address);
    c->setState(Connection::Challenging);
    sendChallenge(c);
    return true;
}

// Purely local: the peer is not told. The current connection is cleared first, or send would use a
// destroyed object.
void SecureBlowfish::close(const Address& address)
{
    const auto it = m_connections.find(keyOf(address));
    if (it == m_connections.end())
        return;
    if (m_currentConnection == it->second.get())
        m_currentConnection = nullptr;
    m_connections.erase(it);
}

// Answers a ConnectRequest. It draws the key with which this side will decrypt, and encrypts it
// with the public half of m_key; the connecting side needs the private half to read it. Nothing is
// sent if the random source or RSA fails.
bool SecureBlowfish::accept(const Address& address)
{
    Connection* c = findOrCreate(address);
    if (!TrueRandom::random(c->localKey, kKeyLength))
        return false;
    c->localCipher.init(c->localKey, kKeyLength);
    unsigned char seed[256];
    m_random.init();
    if (!TrueRandom::random(seed, sizeof seed))
        return false;
    m_random.setRandom(seed, sizeof seed);
    wipe(seed, sizeof seed);
    const crypto::Rsa::PublicKey pub = m_key.publicKey();
    unsigned char block[crypto::Rsa::kMaxLength];
    unsigned length = 0;
    const bool ok = m_rsa.publicEncrypt(block, &length, c->localKey, kKeyLength, &pub, m_random) &&
                    length == kBlockLength;
    if (ok)
        std::memcpy(c->encryptedKey, block, kBlockLength);
    wipe(block, sizeof block);
    if (!ok)
        return false;
    sendAccept(c);
    c->setState(Connection::Accepting);
    return true;
}

void SecureBlowfish::reject(const Address& address, signed char reason)
{
    if (!m_socket)
        return;
    m_socket->setPeerAddress(address);
    const unsigned char m[kRejectLength] = {kReject, static_cast<unsigned char>(reason)};
    m_socket->send(m, kRejectLength);
}

bool SecureBlowfish::pulse(float seconds)
{
    // Events last only until the next call, even one that returns early below, so the owner must
    // drain getNextEvent between pulses.
    m_events.clear();
    m_elapsed += seconds;
    m_challengeAge += seconds;
    // Short steps add up until the interval is reached, and the connections then get the whole
    // sum. With an interval of 0.1 and steps of 0.04, the third call hands them 0.12, so their
    // timers lose nothing.
    if (m_elapsed < m_pulseInterval)
        return true;
    if (m_challengeAge >= m_challengeLifetime) {
        m_challengeAge = 0;
        changeChallengeNumber();
    }
    std::vector<Key> timedOut;
    for (auto& [key, c] : m_connections) {
        if (c->pulse(m_elapsed))
            continue;
        State state = Unknown;
        switch (c->state) {
        case Connection::AcceptFailed:
            state = AcceptTimedOut;
            // Only noted here, since erasing from the map inside the loop would invalidate its
            // iterator. A failed outgoing attempt is reported but stays in the map.
            timedOut.push_back(key);
            break;
        case Connection::Established:
            state = Connected;
            break;
        case Connection::ChallengeFailed:
            state = ConnectTimedOut;
            break;
        default:
            break;
        }
        raise(c->address, state, 0);
    }
    for (const Key& key : timedOut) {
        if (m_currentConnection == m_connections[key].get())
            m_currentConnection = nullptr;
        m_connections.erase(key);
    }
    m_elapsed = 0;
    return true;
}

bool SecureBlowfish::send(const unsigned char* data, int length)
{
    if (!m_socket || length < 0)
        return false;
    // Without an encrypted current connection the data leaves as it is.
    if (m_currentConnection && m_currentConnection->encrypted) {
        const int n = m_currentConnection->encrypt(data, length, m_buffer.data(), static_cast<int>(m_buffer.size()));
        if (n == 0)
            return false;
        return m_socket->send(m_buffer.data(), n);
    }
    return m_socket->send(data, length);
}

int SecureBlowfish::receiveFrom(unsigned char* buffer, int size)
{
    if (!m_socket)
        return -1;
    const int n = m_socket->receiveFrom(buffer, size);
    if (n < 1)
        return n;
    // The sender becomes the current connection, so a send that follows is encrypted for it.
    // receive leaves the current connection alone.
    m_currentConnection = findConnection(m_socket->getPeerAddress());
    return filter(buffer, n, m_currentConnection);
}

int SecureBlowfish::receive(unsigned char* buffer, int size)
{
    if (!m_socket)
        return -1;
    const int n = m_socket->receive(buffer, size);
    if (n < 1)
        return n;
    return filter(buffer, n, findConnection(m_socket->getPeerAddress()));
}

// Returns the number of payload bytes left in data, or 0 when the datagram was a handshake message
// or was dropped. Until a known connection is encrypted, nothing from it reaches the caller.
int SecureBlowfish::filter(unsigned char* data, int n, Connection* c)
{
    if (!c) {
        if (!m_listening)
            return 0;
        // Answered from the shared number without creating a connection, so a peer that only asks
        // for challenges takes up no memory here.
        if (n == 4 && std::memcmp(data, kChallenge, 4) == 0) {
            unsigned char m[kChallengeResponseLength];
            m[0] = kChallengeResponse;
            write32(m + 1, m_challengeNumber);
            m_socket->send(m, sizeof m);
            return 0;
        }
        if (n == kConnectLength && data[0] == kConnect) {
            checkConnect(data);
            return 0;
        }
        return n;
    }
    if (c->encrypted) {
        // The peer repeats its confirmation when the answer to it was lost, so it must still be
        // recognised after encryption began. It cannot be mistaken for data: encrypted datagrams
        // are multiples of 8 long, and this one is 65.
        if (n == kConfirmationLength && data[0] == kAcceptConfirmation) {
            checkAcceptConfirmation(c, data);
            return 0;
        }
        return c->decrypt(data, n);
    }
    switch (c->state) {
    case Connection::Challenging:
        if (n == kChallengeResponseLength && data[0] == kChallengeResponse) {
            c->challengeNumber = read32(data + 1);
            c->setState(Connection::Connecting);
            sendConnect(c);
        }
        break;
    case Connection::Connecting:
        if (n == kAcceptLength && data[0] == kAccept) {
            unsigned char key[crypto::Rsa::kMaxLength];
            unsigned length = 0;
            if (m_rsa.privateDecrypt(key, &length, data + 1, kBlockLength, &m_key) && length == kKeyLength) {
                c->remoteCipher.init(key, kKeyLength);
                if (TrueRandom::random(c->localKey, kKeyLength)) {
                    c->localCipher.init(c->localKey, kKeyLength);
                    c->nonce = randomWord();
                    c->setState(Connection::Confirming);
                    c->timer = 1;
                    sendAcceptConfirmation(c);
                }
            }
            wipe(key, sizeof key);
        } else if (n == kRejectLength && data[0] == kReject) {
            // The state stays Connecting, so pulse will try again unless the owner closes the
            // connection.
            raise(c->address, Rejected, data[1]);
        }
        break;
    case Connection::Accepting:
        if (n == kConfirmationLength && data[0] == kAcceptConfirmation)
            checkAcceptConfirmation(c, data);
        break;
    case Connection::Confirming:
        if (n == kConfirmedLength && data[0] == kConnectionConfirmed) {
            unsigned char m[8];
            std::memcpy(m, data + 1, 8);
            // Only a peer that could decrypt the confirmation knows both the nonce and the key to
            // return it under, so a match proves the two keys are in place.
            if (c->localCipher.decrypt(m, 8) && read32(m) == c->nonce) {
                c->setState(Connection::Established);
                c->encrypted = true;
                raise(c->address, Connected);
            }
        }
        break;
    default:
        break;
    }
    return 0;
}

void SecureBlowfish::checkConnect(const unsigned char* data)
{
    const Address from = m_socket->getPeerAddress();
    if (read16(data + 1) != kProtocolVersion) {
        reject(from, 1);
        return;
    }
    if (read16(data + 3) != m_titleVersionId) {
        reject(from, 2);
        return;
    }
    // Dropped without a reject: the number may merely have changed since it was handed out, and
    // the client's pulse will ask for the new one.
    if (read32(data + 5) != m_challengeNumber)
        return;
    raise(from, ConnectRequest);
}

void SecureBlowfish::checkAcceptConfirmation(Connection* c, const unsigned char* data)
{
    // A copy, because the cipher works in place and the datagram is const. Decrypted, it holds the
    // challenge number at 0, the nonce at 4 and the peer's key from 8.
    unsigned char m[kConfirmationLength - 1];
    std::memcpy(m, data + 1, sizeof m);
    if (!c->localCipher.decrypt(m, sizeof m))
        return;
    if (read32(m) != m_challengeNumber) {
        c->setState(Connection::BadChallenge);
        wipe(m, sizeof m);
        return;
    }
    c->nonce = read32(m + 4);
    c->encrypted = true;
    // Must come before sendConnectionConfirmed, which encrypts with this cipher.
    c->remoteCipher.init(m + 8, kKeyLength);
    wipe(m, sizeof m);
    sendConnectionConfirmed(c);
    // A repeated confirmation is answered again, but Connected is raised only on the first.
    if (c->state != Connection::Established) {
        c->setState(Connection::Established);
        raise(c->address, Connected);
    }
}

void SecureBlowfish::setPeerAddress(const Address& a)
{
    m_currentConnection = findConnection(a);
    if (m_socket)
        m_socket->setPeerAddress(a);
}

// While m_socket is null, this and the queries below give fixed answers instead of forwarding:
// m_noAddress, 1, false or -1.
const ISocket::Address& SecureBlowfish::getPeerAddress()
{
    return m_socket ? m_socket->getPeerAddress() : m_noAddress;
}

int SecureBlowfish::nameToAddress(const std::string& text, Address* out, std::list<Address>* more)
{
    return m_socket ? m_socket->nameToAddress(text, out, more) : 1;
}

bool SecureBlowfish::addressToString(const Address& a, std::string* out)
{
    return m_socket && m_socket->addressToString(a, out);
}

bool SecureBlowfish::equalAddress(const Address* a, const Address* b)
{
    return m_socket && m_socket->equalAddress(a, b);
}

bool SecureBlowfish::equalAddressAndPort(const Address* a, const Address* b)
{
    return m_socket && m_socket->equalAddressAndPort(a, b);
}

bool SecureBlowfish::getPacketInfo(PacketInfo* out)
{
    return m_socket && m_socket->getPacketInfo(out);
}

int SecureBlowfish::getDescriptor() const
{
    return m_socket ? m_socket->getDescriptor() : -1;
}

} // namespace vorn::network
