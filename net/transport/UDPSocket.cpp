/*
 * Sends and receives IPv4 datagrams over one descriptor and makes such sockets for the io module.
 * A socket has to be opened through create, listen or connect before it can carry traffic.
 * Outgoing data goes to a remembered peer or broadcast address, either at once or gathered and
 * passed to the system in batches, while receiving with a source address moves that peer to the
 * last sender. Sends and batches share the same staging arrays, so held datagrams are flushed
 * before a batch is staged. Errors are noted in the socket, and callers see a count of zero or
 * false.
 */
#include "net/transport/UDPSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "core/system/SystemCalls.h"
#include "io/module/IoModule.h"

namespace vorn::network {

namespace {

// An Address holds the raw bytes of a sockaddr_in, port and host in network order. The comparing
// and printing methods below rely on those offsets: port at bytes 2 and 3, host at 4 to 7.
ISocket::Address toAddress(const sockaddr_in& in)
{
    ISocket::Address a;
    static_assert(sizeof(sockaddr_in) == sizeof(a.bytes));
    std::memcpy(a.bytes, &in, sizeof a.bytes);
    a.length = sizeof a.bytes;
    return a;
}

// An address shorter than a sockaddr_in leaves the rest zero. Copying, rather than casting the
// bytes, avoids any alignment demand on them.
sockaddr_in toSockaddr(const ISocket::Address& a)
{
    sockaddr_in out;
    std::memset(&out, 0, sizeof out);
    std::memcpy(&out, a.bytes, a.length < sizeof out ? a.length : sizeof out);
    return out;
}

sockaddr_in anyAddress()
{
    sockaddr_in out;
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = htonl(INADDR_ANY);
    return out;
}

} // namespace

UDPSocket::~UDPSocket()
{
    close();
}

// Resetting the descriptor to -1 makes a second call do nothing, which open and the destructor
// count on.
void UDPSocket::close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

void UDPSocket::setRandomSource(RandomSource source)
{
    m_random = source;
}

// Draws a number from 0 to 99 and loses the datagram when it lies above the delivery percentage:
// at 75, a draw of 80 is lost and one of 40 goes out. From 99.9 up nothing is drawn, so a socket
// without simulated loss does not advance the random source.
bool UDPSocket::drawsLoss()
{
    if (m_deliveryPercent < 99.9f) {
        const int r = (m_random ? m_random() : std::rand()) % 100;
        if (static_cast<float>(r) > m_deliveryPercent)
            return true;
    }
    return false;
}

// The count goes up even when the system refuses the datagram, so it tells attempts, not
// deliveries. sendStaged counts the same way.
void UDPSocket::sendOne(const unsigned char* data, std::size_t length, const sockaddr_in& to)
{
    if (::sendto(m_descriptor, data, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
        showError();
    ++m_sentCount;
}

// Reports true in every case: a simulated loss, a negative length and a system error look like a
// send to the caller, the last being noted by showError.
bool UDPSocket::send(const unsigned char* data, int length)
{
    if (drawsLoss())
        return true; // simulated loss
    if (length < 0)
        return true;
    // The destination is settled now, not at the flush, so a held datagram keeps its address when
    // the peer changes before it leaves.
    const sockaddr_in to = toSockaddr(m_broadcastEnabled ? m_broadcastAddress : m_peerAddress);
    if (!m_holding) {
        sendOne(data, static_cast<size_t>(length), to);
        return true;
    }
    // Keeps the queue within what one sendmmsg call accepts.
    if (m_held.size() >= UIO_MAXIOV)
        flushSends();
    // Only the bytes are queued here, with no pointers to them, because a later insert may move
    // the whole buffer. flushSends works out the pointers once the buffer has stopped growing.
    m_heldBytes.insert(m_heldBytes.end(), data, data + length);
    m_held.push_back(Held{static_cast<std::size_t>(length), to});
    return true;
}

void UDPSocket::holdSends(bool hold)
{
    if (!hold)
        flushSends();
    m_holding = hold;
}

void UDPSocket::flushSends()
{
    if (m_held.empty())
        return;
    if (m_messages.size() < m_held.size()) {
        m_messages.resize(m_held.size());
        m_vectors.resize(m_held.size());
        m_addresses.resize(m_held.size());
    }
    // The held datagrams lie end to end, so each starts where the lengths before it add up to:
    // lengths 10, 20 and 5 start at 0, 10 and 30.
    std::size_t offset = 0;
    for (std::size_t i = 0; i < m_held.size(); ++i) {
        stage(i, m_heldBytes.data() + offset, m_held[i].length, m_held[i].to);
        offset += m_held[i].length;
    }
    // The count is taken before the queue is cleared. The bytes must outlast sendStaged, since the
    // staged vectors point into them.
    const std::size_t count = m_held.size();
    m_held.clear();
    sendStaged(count);
    m_heldBytes.clear();
}

// The arrays must already be large enough. The message points into m_addresses and m_vectors, so
// resizing either between staging and sending would leave it dangling.
void UDPSocket::stage(std::size_t at, unsigned char* data, std::size_t length, const sockaddr_in& to)
{
    m_addresses[at] = to;
    m_vectors[at] = iovec{data, length};
    mmsghdr& m = m_messages[at];
    m = mmsghdr{};
    m.msg_hdr.msg_name = &m_addresses[at];
    m.msg_hdr.msg_namelen = sizeof(sockaddr_in);
    m.msg_hdr.msg_iov = &m_vectors[at];
    m.msg_hdr.msg_iovlen = 1;
}

void UDPSocket::sendStaged(std::size_t staged)
{
    // A call stops at the first datagram the system refuses (or at its
    // limit per call); that one is noted and passed over, as a failed
    // sendto is, and the call goes on from the next.
    std::size_t next = 0;
    // With five staged and the third refused, the first call returns 2, the second fails and
    // passes over the third, and the last sends two. The sent count rises by five.
    while (next < staged) {
        if (m_batchUnsupported) {
            sendOne(static_cast<const unsigned char*>(m_vectors[next].iov_base), m_vectors[next].iov_len,
                    m_addresses[next]);
            ++next;
            continue;
        }
        const int left = static_cast<int>(std::min<std::size_t>(staged - next, UIO_MAXIOV));
        const int sent = ::sendmmsg(m_descriptor, &m_messages[next], static_cast<unsigned>(left), 0);
        if (sent > 0) {
            m_sentCount += static_cast<uint32_t>(sent);
            next += static_cast<std::size_t>(sent);
            continue;
        }
        // The kernel lacks the call. Since next has not moved, the same datagram is tried again
        // through sendOne, and later batches go that way at once.
        if (sent < 0 && errno == ENOSYS) {
            m_batchUnsupported = true;
            continue;
        }
        if (sent < 0)
            showError();
        // Also reached when the call returns 0, so that each turn either advances or switches to
        // single sends and the loop must end.
        ++m_sentCount;
        ++next;
    }
}

void UDPSocket::sendBatch(Outgoing* datagrams, std::size_t count)
{
    if (count == 0)
        return;
    // What is held goes first, so that the order stays that of the calls.
    flushSends();
    // A broadcasting socket sends everything to its broadcast address, as
    // send does: one by one.
    if (m_broadcastEnabled) {
        ISocket::sendBatch(datagrams, count);
        return;
    }
    if (m_messages.size() < count) {
        m_messages.resize(count);
        m_vectors.resize(count);
        m_addresses.resize(count);
    }
    // send refuses nothing, so no chained datagram is left out. The loss
    // draws come in the datagrams' order, as from send one by one.
    std::size_t staged = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Outgoing& d = datagrams[i];
        d.sent = true;
        // The draw comes before the length check, as in send, so a datagram of negative length
        // uses up a random number on both paths.
        if (drawsLoss() || d.length < 0)
            continue;
        stage(staged, const_cast<unsigned char*>(d.data), static_cast<std::size_t>(d.length), toSockaddr(*d.to));
        ++staged;
    }
    // Leaves the peer where sending one by one would: at the last datagram's address, even if that
    // one was lost.
    setPeerAddress(*datagrams[count - 1].to);
    sendStaged(staged);
}

int UDPSocket::receiveBatch(Incoming* datagrams, int count)
{
    if (count <= 0)
        return 0;
    if (m_receiveBatchUnsupported)
        return ISocket::receiveBatch(datagrams, count);
    const auto n = static_cast<std::size_t>(count);
    if (m_received.size() < n) {
        m_received.resize(n);
        m_receivedVectors.resize(n);
        m_receivedFrom.resize(n);
    }
    for (std::size_t i = 0; i < n; ++i) {
        // A negative capacity turned into size_t would become a huge buffer length, so it counts
        // as zero.
        const int capacity = datagrams[i].capacity > 0 ? datagrams[i].capacity : 0;
        m_receivedVectors[i] = iovec{datagrams[i].data, static_cast<std::size_t>(capacity)};
        mmsghdr& m = m_received[i];
        m = mmsghdr{};
        m.msg_hdr.msg_name = &m_receivedFrom[i];
        m.msg_hdr.msg_namelen = sizeof(sockaddr_in);
        m.msg_hdr.msg_iov = &m_receivedVectors[i];
        m.msg_hdr.msg_iovlen = 1;
    }
    // The system writes straight into the callers' buffers. MSG_DONTWAIT makes this return at once
    // even on a blocking socket, with what is already queued.
    const int got = ::recvmmsg(m_descriptor, m_received.data(), static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
    if (got < 0) {
        if (errno == ENOSYS) {
            m_receiveBatchUnsupported = true;
            return ISocket::receiveBatch(datagrams, count);
        }
        showError();
        return 0;
    }
    for (int i = 0; i < got; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // A datagram longer than its buffer is cut to it, as recvfrom does.
        datagrams[i].length = static_cast<int>(m_received[at].msg_len);
        datagrams[i].from = toAddress(m_receivedFrom[at]);
    }
    // The peer becomes the sender of the last datagram, as after a receiveFrom for each. With
    // nothing received it stays.
    if (got > 0)
        m_peerAddress = datagrams[got - 1].from;
    return got;
}

// Zero can mean an error, nothing waiting or an empty datagram. The peer is written directly, not
// through setPeerAddress, so receiving does not end broadcasting; on failure it is unchanged.
int UDPSocket::receiveFrom(unsigned char* buffer, int size)
{
    if (size <= 0)
        return 0;
    sockaddr_in from;
    socklen_t fromLength = sizeof from;
    const ssize_t got = ::recvfrom(m_descriptor, buffer, static_cast<size_t>(size), 0,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0) {
        showError();
        return 0;
    }
    m_peerAddress = toAddress(from);
    return static_cast<int>(got);
}

// Unlike receiveFrom, it does not learn the sender and leaves the peer alone.
int UDPSocket::receive(unsigned char* buffer, int size)
{
    if (size <= 0)
        return 0;
    const ssize_t got = ::recv(m_descriptor, buffer, static_cast<size_t>(size), 0);
    if (got < 0) {
        showError();
        return 0;
    }
    return static_cast<int>(got);
}

// Port 0 turns broadcasting off and sends go to the peer again. Otherwise the system must first
// permit broadcasts on the descriptor, so the socket has to be open.
bool UDPSocket::setBroadcast(unsigned short port)
{
    if (port == 0) {
        m_broadcastEnabled = false;
        return true;
    }
    m_broadcastEnabled = true;
    const int on = 1;
    if (::setsockopt(m_descriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        showError();
        m_broadcastEnabled = false;
        return false;
    }
    sockaddr_in to = anyAddress();
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    to.sin_port = htons(port);
    m_broadcastAddress = toAddress(to);
    return true;
}

// Naming a peer ends broadcasting; otherwise send would go on choosing the broadcast address.
void UDPSocket::setPeerAddress(const Address& a)
{
    const unsigned length = a.length < 16 ? a.length : 16;
    std::memcpy(m_peerAddress.bytes, a.bytes, length);
    m_peerAddress.length = static_cast<unsigned char>(length);
    m_broadcastEnabled = false;
}

// Splits at the last colon; without one the whole text is the name and the port is 0. Either
// output may be null.
bool UDPSocket::stringToNameAndPort(const std::string& text, std::string* name, unsigned short* port)
{
    unsigned short value = 0;
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        if (name)
            *name = text;
    } else {
        if (name)
            *name = text.substr(0, colon);
        // Decimal with leading blanks and a sign; stops at the first
        // non-digit. Wraps instead of overflowing; only the low 16 bits count.
        size_t i = colon + 1;
        while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        uint32_t number = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            number = number * 10 + static_cast<uint32_t>(text[i] - '0');
        // Unsigned arithmetic makes the wrap well defined: "-1" gives 65535 and "70000" gives
        // 4464.
        value = static_cast<unsigned short>(negative ? 0u - number : number);
    }
    if (port)
        *port = value;
    return true;
}

// Returns 0 with the address in out, 1 with out zeroed when the name cannot be resolved, and 2
// with out untouched when a numeric form is longer than 15 characters, the length of a full dotted
// address. A name lookup may block.
int UDPSocket::nameToAddress(const std::string& text, Address* out, std::list<Address>* more)
{
    std::string name;
    unsigned short port = 0;
    stringToNameAndPort(text, &name, &port);
    sockaddr_in address = anyAddress();
    address.sin_port = htons(port);

    // "255.255.255.255" is the parser's failure value too, so it counts as a name.
    const in_addr_t numeric = name.empty() ? INADDR_NONE : ::inet_addr(name.c_str());
    if (numeric != INADDR_NONE) {
        if (name.size() > 15)
            return 2;
        address.sin_addr.s_addr = numeric;
        std::memcpy(out->bytes, &address, sizeof out->bytes);
        return 0;
    }

    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    // Asking for one socket type keeps the resolver from listing each address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (name.empty() || ::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) {
        if (found)
            ::freeaddrinfo(found);
        std::memset(out->bytes, 0, sizeof out->bytes);
        return 1;
    }
    bool first = true;
    in_addr_t firstAddress = 0;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in))
            continue;
        // Only the host part is replaced, so each result keeps the port parsed from the text.
        address.sin_addr = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
        if (first) {
            std::memcpy(out->bytes, &address, sizeof out->bytes);
            firstAddress = address.sin_addr.s_addr;
            first = false;
        } else if (more && address.sin_addr.s_addr != firstAddress) {
            // Further addresses go in at the front, hence in reverse of the resolver's order;
            // repeats of the first are left out.
            more->push_front(toAddress(address));
        }
    }
    ::freeaddrinfo(found);
    if (first) {
        std::memset(out->bytes, 0, sizeof out->bytes);
        return 1;
    }
    return 0;
}

bool UDPSocket::addressToString(const Address& a, std::string* out)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d:%d", a.bytes[4], a.bytes[5], a.bytes[6], a.bytes[7], a.port());
    if (out)
        *out = text;
    return true;
}

bool UDPSocket::equalAddress(const Address* a, const Address* b)
{
    return std::memcmp(a->bytes + 4, b->bytes + 4, 4) == 0;
}

// Bytes 2 to 7 cover port and host; family and padding do not count.
bool UDPSocket::equalAddressAndPort(const Address* a, const Address* b)
{
    return std::memcmp(a->bytes + 2, b->bytes + 2, 6) == 0;
}

bool UDPSocket::getPacketInfo(PacketInfo* out)
{
    out->a = 1;
    out->b = 1448;
    out->c = 1064;
    return true;
}

bool UDPSocket::setBlockingMode(bool blocking)
{
    const int flags = ::fcntl(m_descriptor, F_GETFL, 0);
    // The other status flags are read first and written back, so only O_NONBLOCK changes.
    if (flags < 0 || ::fcntl(m_descriptor, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) < 0) {
        showError();
        return false;
    }
    m_blockingMode = blocking;
    return true;
}

bool UDPSocket::open(bool blocking, const sockaddr_in& local)
{
    close();
    // Close-on-exec keeps a program started by this process from inheriting the socket and holding
    // its port.
    m_descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_descriptor < 0) {
        showError();
        m_descriptor = -1;
        return false;
    }
    // No address reuse, not even for a fixed port: on this system it would
    // let a second server bind a port already taken and share its datagrams.
    // A datagram port has no lingering state that reuse would wait out.
    if (::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        !setBlockingMode(blocking)) {
        // Noted before close, which may change errno.
        showError();
        close();
        return false;
    }
    return true;
}

// Port 0 in the local address lets the system pick a free one. The peer is reset too.
bool UDPSocket::create(bool blocking)
{
    if (!open(blocking, anyAddress()))
        return false;
    m_peerAddress = toAddress(anyAddress());
    return true;
}

bool UDPSocket::listen(const std::string& text, bool blocking)
{
    sockaddr_in local;
    stringToAddress(text, &local);
    // A host name reads as 255.255.255.255, which some systems would bind:
    // the host part of a listen text must be a dotted address.
    if (local.sin_addr.s_addr == htonl(INADDR_NONE)) {
        close();
        return false;
    }
    return open(blocking, local);
}

// No system connect takes place: only the peer is stored, so datagrams from other senders still
// arrive. It is set after create, which would overwrite it.
bool UDPSocket::connect(const Address& a, bool blocking)
{
    const bool created = create(blocking);
    setPeerAddress(a);
    return created;
}

// An empty name means all interfaces, so ":7000" listens on port 7000 of each.
bool UDPSocket::stringToAddress(const std::string& text, sockaddr_in* out)
{
    std::memset(out, 0, sizeof *out);
    std::string name;
    unsigned short port = 0;
    stringToNameAndPort(text, &name, &port);
    // A host name is not resolved here: it reads as 255.255.255.255.
    out->sin_addr.s_addr = name.empty() ? htonl(INADDR_ANY) : ::inet_addr(name.c_str());
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    return true;
}

void UDPSocket::setPacketDropRatio(float r)
{
    // Written as a negation so that NaN also becomes 0. A ratio of 0.25 then gives 75 percent
    // delivery.
    if (!(r >= 0.0f))
        r = 0.0f;
    if (r > 1.0f)
        r = 1.0f;
    m_deliveryPercent = (1.0f - r) * 100.0f;
}

// An empty queue or full buffer on a non-blocking socket is ordinary and must not hide the last
// real error.
void UDPSocket::showError()
{
    const int error = errno;
    if (error != EAGAIN && error != EWOULDBLOCK)
        m_lastError = error;
}

bool SocketManager::init()
{
    WSADATA data{};
    WSAStartup(0x0101, &data);
    return data.wVersion == 0x0101;
}

std::string SocketManager::getHostName()
{
    // The zeroed array and the size less one guarantee a terminator even if a long name is cut.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

// Returns null for an empty text, a name that does not resolve or a socket that cannot be opened,
// having deleted the object. The name lookup runs in the calling thread.
ISocket* SocketManager::connect(const std::string& text, bool blocking)
{
    UDPSocket* socket = new (std::nothrow) UDPSocket();
    if (!socket)
        return nullptr;
    ISocket::Address a;
    if (text.empty() || socket->nameToAddress(text, &a, nullptr) != 0 || !socket->connect(a, blocking)) {
        delete socket;
        return nullptr;
    }
    return socket;
}

ISocket* SocketManager::listen(const std::string& text, bool blocking)
{
    UDPSocket* socket = new (std::nothrow) UDPSocket();
    if (socket && !socket->listen(text, blocking)) {
        delete socket;
        return nullptr;
    }
    return socket;
}

ISocket* SocketManager::createSocket()
{
    UDPSocket* socket = new (std::nothrow) UDPSocket();
    if (socket && !socket->create(false)) {
        delete socket;
        return nullptr;
    }
    return socket;
}

int SocketManager::sleep(std::vector<ISocket*>& sockets, float seconds)
{
    return sleepUnlessWoken(sockets, seconds, -1);
}

// Waits until a socket or the wake descriptor is readable or the time is up. Returns the number
// ready, the wake descriptor included, 0 on timeout and negative on error.
int SocketManager::sleepUnlessWoken(std::vector<ISocket*>& sockets, float seconds, int wakeDescriptor)
{
    // The receive thread waits here after every pass: a few descriptors
    // need no allocation.
    constexpr std::size_t kOnStack = 4;
    pollfd onStack[kOnStack];
    std::vector<pollfd> onHeap;
    // One place more than the sockets for the wake descriptor, so up to three sockets stay on the
    // stack.
    const std::size_t wanted = sockets.size() + 1;
    if (wanted > kOnStack)
        onHeap.resize(wanted);
    pollfd* const descriptors = wanted > kOnStack ? onHeap.data() : onStack;
    std::size_t count = 0;
    for (ISocket* socket : sockets)
        if (socket)
            descriptors[count++] = pollfd{socket->getDescriptor(), POLLIN, 0};
    if (wakeDescriptor >= 0)
        descriptors[count++] = pollfd{wakeDescriptor, POLLIN, 0};
    // NaN and negative times become no wait; the upper bound keeps the conversion to time_t in
    // range.
    if (!(seconds > 0.0f))
        seconds = 0.0f;
    if (seconds > 1e6f)
        seconds = 1e6f;
    timespec timeout;
    timeout.tv_sec = static_cast<time_t>(seconds);
    // Truncated to whole microseconds, which keeps it below a full second: 2.5 gives 2 seconds and
    // 500000000 nanoseconds.
    timeout.tv_nsec = static_cast<long>((seconds - static_cast<float>(timeout.tv_sec)) * 1e6f) * 1000;
    return ::ppoll(count == 0 ? nullptr : descriptors, count, &timeout, nullptr);
}

namespace {

SocketManager* makeSocketManager()
{
    return new (std::nothrow) SocketManager();
}

// The io module makes the process's one socket manager through this.
const bool g_factoryRegistered = (mox2::io::setSocketManagerFactory(&makeSocketManager), true);

} // namespace

} // namespace vorn::network
