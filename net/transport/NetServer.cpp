/*
 * Runs the server side of a connection protocol over one UDP socket. A pass, made by the receive
 * thread or by the game calling update, ages the connections, removes closed ones, then reads
 * datagrams in batches and routes each by type and sender. What the game should hear is queued on
 * the connection and marked in a bit set that receive walks; what the game sends is queued by
 * bufferPacket, marked in a second bit set and sent by send. One mutex guards this state, and
 * methods that start with an underscore, like most private helpers, expect it to be held. Closing
 * a connection lists its id, and the object goes at the end of the next pass's upkeep.
 */
#include "net/transport/NetServer.h"

#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <new>

#include "core/classes/ClassFactory.h"
#include "core/diagnostics/Debug.h"
#include "core/system/PreciseClock.h"
#include "io/module/IoModule.h"
#include "net/bitstream/BitStream.h"
#include "net/transport/BanEntryCheck.h"
#include "net/transport/UDPSocket.h"

namespace vorn::mox2::io {

using vorn::network::ISocket;
using vorn::network::ISocketManager;

namespace {

// Codes the transport queues itself; a client's disconnect may not pass
// them (nor 0, which reads as a payload) to the game as its reason.
bool isTransportEvent(int32_t code)
{
    // The codes held back are 0, 1, 6, 10, 13 and 14. A client's reason of 4 or 22 therefore
    // reaches the game as sent, while 10 would look like a time-out found by the server itself.
    return code == PROk || code == PRNewConnection || code == PRSocketFailed || code == PRTimeOut ||
           code == PRDisconnect || code == PRRecvBufferOverflow;
}

// The states a time-out or a shut-down closes.
bool isAcceptingOrConnected(ConnectionState state)
{
    return state == ConnectionState::Accepting || state == ConnectionState::Connected;
}

} // namespace

// Main-thread calls announce themselves before they wait for the mutex, so
// that the receive thread lets them in between two passes.
class NetServer::Lock {
public:
    explicit Lock(NetServer& server) : m_server(server)
    {
        // The count covers the wait alone, not the time the mutex is held: it drops as soon as the
        // lock is won. receivePass yields while the count is above zero, since a mutex promises no
        // turn order and the thread could otherwise take it again straight after releasing it.
        m_server.m_mainWaiting.fetch_add(1);
        m_server.m_mutex.lock();
        m_server.m_mainWaiting.fetch_sub(1);
    }
    ~Lock() { m_server.m_mutex.unlock(); }
    // A copy would unlock the same mutex a second time when it is destroyed.
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    NetServer& m_server;
};

void NetServerThread::run()
{
    // The whole work is in receivePass, which sleeps by itself, so the empty loop does not spin.
    // The thread ends on the first pass that returns false.
    while (m_server.receivePass()) {
    }
}

NetServer::NetServer() : m_clock(&wallClockMilliseconds), m_startTime(wallClockMilliseconds()) {}

// Ends the thread before the members it uses are destroyed. No client is told anything here: the
// disconnect datagrams go out in shutDown, which has to be called for that.
NetServer::~NetServer()
{
    if (m_thread)
        endReceiveThread();
}

IBase* NetServer::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<NetServer>::create(iid, outer);
}

IBase* NetServer::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_INetServer)
        return const_cast<NetServer*>(this);
    return nullptr;
}

// A null millisecond clock selects the wall clock. The start time is taken again from the new
// clock, because a difference between two clocks would mean nothing, and the ban list is replaced,
// so bans added before this call are gone.
void NetServer::setClocks(MillisecondClock milliseconds, SecondsClock seconds)
{
    m_clock = milliseconds ? milliseconds : &wallClockMilliseconds;
    m_startTime = m_clock();
    m_banList = BanList(seconds);
}

uint32_t NetServer::now() const
{
    // Unsigned subtraction stays right when the 32-bit clock wraps: with a start of 0xFFFFFF00 and
    // a clock of 0x00000100 the result is 0x200, that is 512 ms.
    return m_clock() - m_startTime;
}

uint32_t NetServer::getTime()
{
    Lock lock(*this);
    return now();
}

// Sets everything up before the receive thread starts, because its first pass already uses the
// socket, the buffer and the free ids. A second call without a shutDown between gives PRFailed and
// changes nothing.
PResult NetServer::init(const std::string& address, unsigned port, bool useThread)
{
    if (m_initialised)
        return PRFailed;
    ISocketManager* manager = m_socketManager ? m_socketManager : static_cast<ISocketManager*>(socketManager);
    if (!manager || !manager->init())
        return PRSocketFailed;
    m_socketManager = manager;
    // Server time starts at zero with each init; the time stamps kept in this class are relative
    // to it.
    m_startTime = m_clock();
    char text[300];
    std::snprintf(text, sizeof text, "%s:%u", address.c_str(), port);
    ISocket* socket = manager->listen(text, false);
    if (!socket) {
        shutDown();
        return PRSocketFailed;
    }
    m_localAddress = text;
    m_socket.reset(socket);
    // One byte more than the largest datagram for each of a batch, so that
    // a longer one shows.
    m_receiveBuffer.reset(new (std::nothrow) unsigned char[kReceiveBatch * (kMaxPacketSize + 1)]);
    if (!m_receiveBuffer)
        return PRAllocFailed;
    m_incoming.resize(kReceiveBatch);
    for (unsigned i = 0; i < kReceiveBatch; ++i) {
        // Each slot is 1473 bytes, so slot 2 starts at byte 2946. A datagram longer than 1472
        // bytes fills its slot to 1473 and is then dropped by the size check in handleDatagram.
        m_incoming[i].data = m_receiveBuffer.get() + i * (kMaxPacketSize + 1);
        m_incoming[i].capacity = static_cast<int>(kMaxPacketSize + 1);
    }
    m_receivePacket = Packet{};
    m_receivePacket.data = m_receiveBuffer.get();
    m_useThread = useThread;
    m_receiveCursor = 0;
    // Every id: those the places leave free are lent to waiting ones.
    m_freeIds.clear();
    // Counts down, which leaves the lowest id at the back of the list. Ids held before init stay
    // out of it, so a bot that got its id early keeps it.
    for (int id = static_cast<int>(kMaxConnections) - 1; id >= 0; --id)
        if (!m_heldIds.contains(id))
            m_freeIds.push_back(id);
    m_stop = false;
    m_admissionClosed = false;
    if (useThread && !startReceiveThread()) {
        shutDown();
        return PRFailed;
    }
    m_initialised = true;
    return PROk;
}

// The order matters. The disconnects need the socket, so they go first; the thread must have ended
// before the socket and buffer are freed, because receivePass uses the socket pointer outside the
// mutex while it waits.
void NetServer::shutDown()
{
    {
        Lock lock(*this);
        // A client admitted now would hear nothing more: the closing
        // transport leaves it unanswered, to try the next one.
        m_admissionClosed = true;
        // Closing inside this loop is possible because _closeConnection only lists the id. Erasing
        // the map entry here would invalidate the iterator the loop stands on.
        for (auto& [id, c] : m_connections)
            if (isAcceptingOrConnected(c->getState()) && !isClosing(id))
                _closeConnection(id, PRDisconnect, "");
    }
    if (m_thread)
        endReceiveThread();
    std::vector<LogLine> lines;
    {
        Lock lock(*this);
        m_receiveBuffer.reset();
        m_receivePacket = Packet{};
        m_socket.reset();
        m_initialised = false;
        lines = takeLog();
    }
    // Written after the lock is released, as in update and receive, so that slow log output does
    // not hold up whoever waits for the mutex.
    writeLog(lines);
}

void NetServer::closeAdmission()
{
    Lock lock(*this);
    m_admissionClosed = true;
    // The game tells the joined ones the next reconnect password now; their
    // addresses alone, since a client may come back from another port.
    m_tellingAddresses.clear();
    // Counts a client only when it is Connected, has no join steps left and is not being closed.
    // Two such players behind one address give two equal entries, which saveLockouts later writes
    // out for the next process.
    for (std::size_t id = 0; id < m_connectionById.size(); ++id) {
        const SWConnection* c = m_connectionById[id];
        if (c && !isClosing(static_cast<int>(id)) && c->getState() == ConnectionState::Connected &&
            c->getJoinStepsLeft() == 0)
            m_tellingAddresses.push_back(ipv4Key(c->getPeerAddress()));
    }
    // One entry a player: players behind one address each get their place.
    std::sort(m_tellingAddresses.begin(), m_tellingAddresses.end());
}

// Returns false with nothing left behind: if the thread object or its start fails, the wake
// descriptor is closed again and set back to -1.
bool NetServer::startReceiveThread()
{
    m_wakeDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeDescriptor < 0)
        return false;
    m_thread.reset(new (std::nothrow) NetServerThread(*this));
    if (!m_thread || !m_thread->start("NetServerThread", Thread::PriorityNormal)) {
        m_thread.reset();
        ::close(m_wakeDescriptor);
        m_wakeDescriptor = -1;
        return false;
    }
    return true;
}

void NetServer::endReceiveThread()
{
    {
        Lock lock(*this);
        // Set in a scope of its own, so the mutex is free again before the stop below. A running
        // pass needs that mutex to finish, and it reads m_stop while holding it.
        m_stop = true;
    }
    // Ends the thread's wait on the socket; the descriptor stays readable,
    // so a wait begun after this ends at once too.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeDescriptor, &one, sizeof one);
    m_thread->stop();
    // The thread object goes before its descriptor is closed, since the waits in receivePass take
    // that descriptor.
    m_thread.reset();
    ::close(m_wakeDescriptor);
    m_wakeDescriptor = -1;
}

// One round of the receive thread: wait out the spacing, wait for a datagram, give way to the main
// thread, then work under the mutex. The return value says whether run should go on; failing to
// get m_stopMutex ends the loop as well.
bool NetServer::receivePass()
{
    if (!m_stopMutex.trylock(10))
        return false;
    // Passes follow one another no closer than kPassSpacing: under a flood
    // each then finds a batch instead of a datagram or two, and the thread
    // wakes far fewer times for the same datagrams. A datagram that comes
    // sooner after a pass waits the rest of the spacing at most.
    const double sinceLast = getPreciseTime() - m_lastPassAt;
    // The test for zero or more covers a clock that stepped back, where the remaining wait would
    // come out longer than the spacing itself.
    if (sinceLast >= 0.0 && sinceLast < kPassSpacing) {
        // With no socket in the list, arriving datagrams do not cut this wait short; the wake
        // descriptor still does, so a stop is not delayed by it.
        m_waitSockets.clear();
        m_socketManager->sleepUnlessWoken(m_waitSockets, static_cast<float>(kPassSpacing - sinceLast),
                                          m_wakeDescriptor);
    }
    // This wait runs without the mutex, so main-thread calls get through while the socket is
    // quiet.
    m_waitSockets.assign(1, m_socket.get());
    m_socketManager->sleepUnlessWoken(m_waitSockets, kReceiveWait, m_wakeDescriptor);
    // Let a waiting main-thread call go first, for at most two milliseconds.
    const double giveWay = getPreciseTime() + 0.002;
    while (m_mainWaiting.load() > 0 && getPreciseTime() < giveWay)
        sched_yield();
    m_mutex.lock();
    const double start = getPreciseTime();
    m_lastPassAt = start;
    // The thread has no caller to hand an id to, but the two calls below write through the pointer
    // without testing it, so it needs a real variable.
    int id = -1;
    // The answers of the pass leave in batches, one system call each.
    if (m_socket)
        m_socket->holdSends(true);
    _updateConnections(&id);
    // A batch shorter than asked for left the socket empty, most likely:
    // the wait finds out, without a read that finds nothing.
    _update(&id, true);
    if (m_socket)
        m_socket->holdSends(false);
    const bool stop = m_stop;
    // Seconds times 1e6 gives microseconds: a pass that held the mutex for 0.0015 s counts as
    // 1500. The longest one so far is kept.
    const double held = (getPreciseTime() - start) * 1e6;
    m_mutex.unlock();
    m_stopMutex.unlock();
    if (held > m_longestPassHold.load())
        m_longestPassHold.store(held);
    return !stop;
}

// The pass for a server driven from the game's own loop. PROk means the limit of datagrams for one
// pass was used up and more may be waiting; PRNoPacket means the socket ran empty or the server is
// not initialised. A null id is allowed and replaced by a dummy.
PResult NetServer::update(int* id)
{
    std::vector<LogLine> lines;
    PResult r = PRNoPacket;
    {
        Lock lock(*this);
        if (m_initialised) {
            int dummy = -1;
            m_socket->holdSends(true);
            _updateConnections(id ? id : &dummy);
            r = _update(id ? id : &dummy);
            m_socket->holdSends(false);
        }
        lines = takeLog();
    }
    writeLog(lines);
    return r;
}

// Queues a line instead of writing it, because the callers hold the mutex. Once kPendingLogLines
// are waiting, further lines are only counted, which bounds the memory however long the game goes
// without collecting them.
void NetServer::log(DebugType kind, std::string text)
{
    if (m_pendingLog.size() >= kPendingLogLines) {
        ++m_droppedLogLines;
        return;
    }
    m_pendingLog.push_back(LogLine{kind, std::move(text)});
}

std::vector<NetServer::LogLine> NetServer::takeLog()
{
    std::vector<LogLine> lines;
    lines.swap(m_pendingLog);
    // The lines left out show up as one closing warning: after 3 dropped lines it reads "3 more
    // transport lines left out", and the count starts again.
    if (m_droppedLogLines > 0) {
        lines.push_back(LogLine{DT_Warning, std::to_string(m_droppedLogLines) + " more transport lines left out"});
        m_droppedLogLines = 0;
    }
    return lines;
}

void NetServer::writeLog(const std::vector<LogLine>& lines)
{
    for (const LogLine& line : lines)
        Debug(line.kind, __FILE__, __LINE__, "") << line.text;
}

bool NetServer::holdId(int id)
{
    Lock lock(*this);
    // m_occupied also contains connections that are closing, until removeClosedConnections drops
    // them. An id is thus not both held and in use, and a connection's id can go back to the free
    // list without asking whether it is held.
    if (id < 0 || static_cast<unsigned>(id) >= kMaxConnections || m_occupied.contains(id))
        return false;
    m_heldIds.push_back(id);
    const auto at = std::find(m_freeIds.begin(), m_freeIds.end(), id);
    if (at != m_freeIds.end())
        m_freeIds.erase(at);
    return true;
}

void NetServer::releaseId(int id)
{
    Lock lock(*this);
    if (id < 0 || static_cast<unsigned>(id) >= kMaxConnections || !m_heldIds.contains(id))
        return;
    m_heldIds.erase(id);
    // Before init the free ids are not made yet; init leaves it among them.
    if (m_initialised && !m_occupied.contains(id))
        m_freeIds.push_back(id);
}

// Reads batches until the socket gives nothing or kDatagramsPerPass have been handled, which
// bounds how long one pass holds the mutex. With endWhenShort a batch smaller than asked for also
// ends it. The id pointer must not be null.
PResult NetServer::_update(int* id, bool endWhenShort)
{
    if (!m_socket || !m_receiveBuffer)
        return PRNoPacket;
    for (unsigned handled = 0; handled < kDatagramsPerPass;) {
        // The last batch is cut to what the pass has left: were the limit 100 and a batch 64, the
        // second request would ask for 36.
        const int asked = static_cast<int>(std::min(kReceiveBatch, kDatagramsPerPass - handled));
        const int got = m_socket->receiveBatch(m_incoming.data(), asked);
        if (got <= 0)
            return PRNoPacket;
        for (int i = 0; i < got; ++i) {
            ISocket::Incoming& in = m_incoming[static_cast<std::size_t>(i)];
            // Answers go to the sender of the datagram being handled.
            if (got > 1)
                m_socket->setPeerAddress(in.from);
            m_receivePacket.data = in.data;
            handleDatagram(in.data, static_cast<unsigned>(in.length), id);
        }
        // Sends the answers to this batch before the next is read; holdSends has only collected
        // them so far.
        m_socket->flushSends();
        handled += static_cast<unsigned>(got);
        if (endWhenShort && got < asked)
            return PRNoPacket;
    }
    return PROk;
}

// Reads the peer the socket is set to, so it means the sender only until an answer to another
// connection changes that peer.
uint32_t NetServer::senderKey() const
{
    return ipv4Key(m_socket->getPeerAddress());
}

// Requests from strangers are answered first, as they belong to no connection. Everything else
// must name an open connection and come from its address and port; then the connection's state
// decides: an Accepting one can acknowledge, leave or be sent its accept again, and a Connected
// one reaches the switch on the type.
void NetServer::handleDatagram(const unsigned char* data, unsigned size, int* id)
{
    // Must come before any read of the bytes: the type sits in byte 2 and the connection id in
    // byte 0. The exact size of each kind is checked further down, before its fields are used.
    if (size < kHeaderSize || size > kMaxPacketSize)
        return;
    const uint32_t time = now();
    m_receivePacket.size = size;
    m_receivePacket.time = time;
    const unsigned type = packetType(data);
    if (type == PTServerInfoRequest) {
        if (allowServerInfo(senderKey(), time))
            sendServerInfo();
        return;
    }
    if (type == PTConnectRequest) {
        if (size == ConnectRequestPacket::kSize && !m_admissionClosed)
            handleConnectRequest(data, size);
        return;
    }
    const int cid = data[0];
    SWConnection* c = findOpenConnection(cid);
    if (!c)
        return;
    // UDP has no connection of its own, and the id is just a byte in the datagram. Without this
    // comparison a datagram from elsewhere could act for, or keep alive, someone else's
    // connection.
    const ISocket::Address sender = m_socket->getPeerAddress();
    if (!m_socket->equalAddressAndPort(&sender, &c->getPeerAddress()))
        return;
    *id = cid;
    heardFrom(cid, *c, time);
    if (type == PTConnectAcceptAck) {
        if (size == ConnectAcceptAckPacket::kSize)
            handleConnectAcceptAck(cid, *c);
        return;
    }
    if (c->getState() == ConnectionState::Accepting) {
        // A client that leaves before it acknowledged frees its place at once.
        if (type == PTDisconnect) {
            if (size == DisconnectPacket::kSize)
                releaseConnection(cid);
            return;
        }
        // Any other datagram from a client still Accepting suggests that the accept was lost, so
        // it is sent again. The limit per address, and the byte credit in sendConnectAccept, bound
        // how often.
        if (m_accepts.allow(ipv4Key(sender), time))
            sendConnectAccept(cid);
        return;
    }
    if (c->getState() != ConnectionState::Connected)
        return;
    // Only a connected one may have given the game something: the main
    // thread's receive never visits a waiting one.
    noteReceivePending(cid);
    const PacketHeader header = readHeader(data);
    switch (type) {
    case PTPingRequest: {
        if (size != PingRequestPacket::kSize)
            return;
        PingRequestPacket request;
        request.assign(data, size);
        if (request.hasSent())
            c->receivePingSequence(header.sequence);
        // Taken before the confirmation, because confirmPacket may change it; noteOwed then
        // compares the two values. The other places that confirm or send packets use the same pair
        // of calls.
        const uint32_t owed = c->owedSince();
        const bool confirmed = c->confirmPacket(header.acknowledged, header.receivedMask);
        noteOwed(*c, owed);
        PingResponsePacket response;
        response.setRequestTime(request.time());
        response.setResponderTime(time);
        // One event at most comes from a ping request: a failed send is reported ahead of an
        // acknowledgement the connection did not accept. The answer is sent even in the second
        // case.
        if (c->sendPingResponse(response, m_socket.get()) != PROk)
            storeConnectionEvent(cid, PRSocketFailed);
        else if (!confirmed)
            storeConnectionEvent(cid, PRDisconnect);
        return;
    }
    case PTPingResponse: {
        if (size != PingResponsePacket::kSize)
            return;
        PingResponsePacket response;
        response.assign(data, size);
        if (response.hasSent())
            c->receivePingSequence(header.sequence);
        const uint32_t owed = c->owedSince();
        const bool confirmed = c->confirmPacket(header.acknowledged, header.receivedMask);
        noteOwed(*c, owed);
        // The client echoes the time the server put into its request, so both values are on the
        // server's clock: a request of 5000 answered at 5040 gives 40 ms.
        c->setLastRoundTrip(time - response.requestTime());
        if (!confirmed)
            storeConnectionEvent(cid, PRDisconnect);
        return;
    }
    case PTDisconnect:
        if (size == DisconnectPacket::kSize)
            handleDisconnect(cid, data);
        return;
    case PTData: {
        const uint32_t owed = c->owedSince();
        c->receiveDataPacket(data, size, time);
        noteOwed(*c, owed);
        // The notice is taken first, so it is used up even when the note is not yet due;
        // m_overflowNote has then counted it for the next line.
        if (c->takeOverflowNotice() && m_overflowNote.count(time))
            writeOverflowNote(time, cid);
        return;
    }
    default:
        return;
    }
}

// Turns a waiting client into a connected one, if there is a place. There are four outcomes: a
// kept place for a returning player, a normal place, a close with PRServerIsFull, or an
// acknowledgement held until a later pass.
void NetServer::handleConnectAcceptAck(int id, SWConnection& c)
{
    // A repeated acknowledgement stops here. Otherwise it would restart the join steps and queue a
    // second PRNewConnection for the same client.
    if (c.getState() != ConnectionState::Accepting)
        return;
    // A waiting one held no place of the limit until now, nor of the cap.
    if (isWaitingPlain(id)) {
        // One that gave a right reconnect password takes a kept place now,
        // if its address has one left; else it joins as a newcomer.
        if (m_returning.contains(id)) {
            m_returning.erase(id);
            if (takeKeptPlace(ipv4Key(c.getPeerAddress()))) {
                unlistWaiting(id);
                --m_reconnectPlaces;
                // Has to be set before connectAcknowledged, which reads it to give a returning
                // player zero join steps.
                c.setHoldsReconnectPlace(true);
                connectAcknowledged(id, c);
                return;
            }
        }
        if (!acknowledgementFindsPlace()) {
            _closeConnection(id, PRServerIsFull, "");
            return;
        }
        if (!acknowledgementFindsJoinPlace(id, c)) {
            // The flag keeps a client that acknowledges several times from being listed more than
            // once.
            if (!c.acknowledgementHeld()) {
                c.setAcknowledgementHeld(true);
                m_heldAcknowledgements.push_back(id);
            }
            return;
        }
        unlistWaiting(id);
    }
    connectAcknowledged(id, c);
}

void NetServer::connectHeldAcknowledgements()
{
    // One entry an id at most (the flag), so at most 256. Those of the
    // addresses holding the fewest (their debts counted, unless they asked
    // again from their port) go first, then the
    // oldest, so that a flood's acknowledgements, however many came before,
    // take no place a player's would get. One whose address holds half the
    // places waits on without holding up the others; once one finds no
    // place, the rest wait on.
    const uint32_t time = now();
    ensureUnjoined();
    std::vector<std::pair<unsigned, int>> order;
    // Entries can be out of date: the connection may have closed, or its id may have gone to a new
    // client that has not acknowledged. Those fail this check and, being left out of the new list,
    // are dropped.
    for (const int id : m_heldAcknowledgements) {
        SWConnection* c = m_connectionById[static_cast<std::size_t>(id)];
        if (!c || isClosing(id) || c->getState() != ConnectionState::Accepting || !c->acknowledgementHeld() ||
            !isWaitingPlain(id))
            continue;
        const uint32_t address = ipv4Key(c->getPeerAddress());
        order.emplace_back(heldBy(address) + (m_askedAgainIds.contains(id) ? 0 : joinDebt(address, time)), id);
    }
    // A stable sort keeps the order of arrival among equals: entries with counts 3, 1, 1 are
    // served second, third, first.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> kept;
    std::size_t at = 0;
    for (; at < order.size(); ++at) {
        const int id = order[at].second;
        SWConnection* c = m_connectionById[static_cast<std::size_t>(id)];
        // Repeated for each entry, since connecting the one before marked the per-address counts
        // stale.
        ensureUnjoined();
        if (heldBy(ipv4Key(c->getPeerAddress())) >= halfPlaces()) {
            kept.push_back(id);
            continue;
        }
        if (!acknowledgementFindsPlace() || !acknowledgementFindsJoinPlace(id, *c, false))
            break;
        unlistWaiting(id);
        connectAcknowledged(id, *c);
    }
    // Starts at the entry that found no place, as the break leaves the index on it, so that one is
    // kept along with the rest.
    for (; at < order.size(); ++at)
        kept.push_back(order[at].second);
    m_heldAcknowledgements.swap(kept);
}

// The one step from Accepting to Connected, shared by direct and held acknowledgements. It
// restarts the receive and step clocks, so time spent waiting for a place does not count toward a
// time-out.
void NetServer::connectAcknowledged(int id, SWConnection& c)
{
    c.setAcknowledgementHeld(false);
    c.setState(ConnectionState::Connected);
    markUnjoinedStale();
    c.setConnectionId(id);
    c.setLastReceiveTime(now());
    c.setJoinStepsLeft(c.holdsReconnectPlace() ? 0 : m_joinSteps);
    c.setStepTime(now());
    c.setAcknowledgeTime(c.getStepTime());
    storeConnectionEvent(id, PRNewConnection);
    // The recount has to follow setJoinStepsLeft, which decides whether this client counts as not
    // yet joined.
    if (c.getJoinStepsLeft() > 0) {
        ensureUnjoined();
        m_mostHeldByOne = std::max(m_mostHeldByOne, heldBy(ipv4Key(c.getPeerAddress())));
    }
}

// Queues the client's own reason first and PRDisconnect after it, so the game reads the reason
// before the end. The connection stays until the game closes it.
void NetServer::handleDisconnect(int id, const unsigned char* data)
{
    const int32_t reason = static_cast<int32_t>(readU32(data + 8));
    if (isTransportEvent(reason)) {
        m_reasonNoteId = id;
        m_reasonNoteReason = reason;
        if (m_reasonNote.count(now()))
            writeReasonNote(now());
    } else
        storeConnectionEvent(id, static_cast<PResult>(reason));
    storeConnectionEvent(id, PRDisconnect);
    // The client is gone: a request from its address and port is a new
    // client's (a quick rejoin, a NAT keeping its mapping), not a repeat
    // to be answered with the id the game is closing.
    if (SWConnection* c = findConnection(id))
        m_peerIndex.erase(peerKey(c->getPeerAddress()), id);
}

// A single case is named in full; several within the interval become one line with the number and
// the last case. Calling written starts the next interval.
void NetServer::writeReasonNote(uint32_t time)
{
    const unsigned count = m_reasonNote.counts()[0];
    if (count == 1)
        log(DT_Info, "connection " + std::to_string(m_reasonNoteId) + " disconnected with reason " +
                         std::to_string(m_reasonNoteReason) + ", which is not passed on");
    else
        log(DT_Info, std::to_string(count) +
                         " connections disconnected with a reason that is not passed on (the last: connection " +
                         std::to_string(m_reasonNoteId) + ", reason " + std::to_string(m_reasonNoteReason) +
                         "); counted again in " + std::to_string(kNoteInterval / 1000) + " s");
    m_reasonNote.written(time);
}

void NetServer::writeOverflowNote(uint32_t time, int id)
{
    const unsigned count = m_overflowNote.counts()[0];
    // An id of -1 comes from the housekeeping, which writes a note that fell due without knowing
    // which connection it was; then the general wording is used even for a count of one.
    if (count == 1 && id >= 0)
        log(DT_Warning, "connection " + std::to_string(id) + ": receive queue full, data packets are dropped");
    else
        log(DT_Warning, std::to_string(count) +
                            " connections had their receive queue full and data packets dropped; "
                            "counted again in " +
                            std::to_string(kNoteInterval / 1000) + " s");
    m_overflowNote.written(time);
}

void NetServer::storeConnectionEvent(int id, PResult code)
{
    if (SWConnection* c = findConnection(id)) {
        c->queueEvent(code);
        noteReceivePending(id);
    }
}

void NetServer::noteReceivePending(int id)
{
    const auto word = static_cast<std::size_t>(id) / 64;
    if (word >= m_receivePending.size())
        m_receivePending.resize(word + 1, 0);
    // One bit for each id, 64 to a word: id 70 is bit 6 of word 1. Setting a bit twice does no
    // harm, and receiveNext clears it once the queue is empty or the connection is gone.
    m_receivePending[word] |= uint64_t{1} << (id % 64);
}

// Also finds a connection that is already closing, so that its queued events can still be read.
// Code that must not act on such a one uses findOpenConnection. Ids out of range give null.
SWConnection* NetServer::findConnection(int id)
{
    return id >= 0 && static_cast<std::size_t>(id) < m_connectionById.size()
               ? m_connectionById[static_cast<std::size_t>(id)]
               : nullptr;
}

// Keeps the pointer table and m_occupied in step; changing one without the other would break the
// walk in _updateConnections. A null connection removes the id.
void NetServer::indexConnection(int id, SWConnection* connection)
{
    if (id < 0)
        return;
    const auto at = static_cast<std::size_t>(id);
    if (at >= m_connectionById.size()) {
        if (!connection)
            return;
        m_connectionById.resize(at + 1, nullptr);
    }
    m_connectionById[at] = connection;
    if (connection)
        m_occupied.push_back(id);
    else
        m_occupied.erase(id);
}

SWConnection* NetServer::findOpenConnection(int id)
{
    return isClosing(id) ? nullptr : findConnection(id);
}

// Ages every connection, then the waiting ones, then retries held acknowledgements, and removes
// closed connections last, so pointers taken during the pass stay valid throughout. Needs the
// mutex and an id pointer that is not null.
void NetServer::_updateConnections(int* id)
{
    // One reading for the pass: the connections keep time by the same clock.
    const uint32_t clockNow = m_clock();
    const uint32_t time = clockNow - m_startTime;
    if (!m_housekeepingStarted) {
        m_lastHousekeeping = time;
        m_housekeepingStarted = true;
    }
    // In id order as the map holds them: every pass of the receive thread
    // walks them all, the waiting ones without a place apart.
    for (unsigned word = 0; word < m_occupied.bits.size(); ++word)
        for (uint64_t bits = m_occupied.bits[word] & ~m_waiting.bits[word]; bits; bits &= bits - 1) {
            // The loop's bits &= bits - 1 clears the lowest set bit each time, and ctz gives its
            // position: bits 0b10100 in word 1 visit ids 66 and 68.
            const int cid = static_cast<int>(word * 64 + static_cast<unsigned>(__builtin_ctzll(bits)));
            SWConnection* c = m_connectionById[static_cast<std::size_t>(cid)];
            if (!c || isClosing(cid))
                continue;
            if (timeIsBefore(c->getLastPingRequestTime() + kPingInterval, time))
                sendPingRequest(cid, *c);
            const ConnectionState state = c->getState();
            // A connected client that lets a join step run out is ended here, even if it still
            // sends pings.
            if (state == ConnectionState::Connected && c->getJoinStepsLeft() > 0 && !c->isLeaving() &&
                timeIsBefore(c->getStepTime() + kJoinStepTimeOut, time)) {
                *id = cid;
                endUnjoined(cid);
                ensureUnjoined();
                noteJoinBound(time, kJoinTimedOut);
            } else if (c->isLeaving() && c->getReceiveQueueCount() == 0) {
                // Told again once the game has read all there was: a full queue
                // may have lost the time-out.
                storeConnectionEvent(cid, PRTimeOut);
            }
            const uint32_t timeOut = state == ConnectionState::Accepting ? waitingTimeOut() : m_connectionTimeOut;
            // A client that pings but has acknowledged none of its data for as
            // long is as dead as a silent one.
            const bool deaf = state == ConnectionState::Connected &&
                              c->unacknowledgedFor(clockNow) > m_connectionTimeOut;
            // An upper limit counted from the accept: a client that keeps sending but does not
            // acknowledge refreshes its receive time, and would otherwise hold its id without end.
            const bool acceptedLongAgo =
                state == ConnectionState::Accepting && timeIsBefore(c->getAcceptTime() + m_connectionTimeOut, time);
            if (isAcceptingOrConnected(state) &&
                (deaf || acceptedLongAgo || timeIsBefore(c->getLastReceiveTime() + timeOut, time))) {
                *id = cid;
                // The game has heard nothing of an Accepting client, so it can be closed directly.
                // A Connected one is known to the game, which gets the event and closes it through
                // closeConnection.
                if (state == ConnectionState::Accepting)
                    _closeConnection(cid, PRTimeOut, "");
                else
                    storeConnectionEvent(cid, PRTimeOut);
            }
        }
    updateWaiting(id, time);
    if (!m_heldAcknowledgements.empty())
        connectHeldAcknowledgements();
    const uint32_t elapsed = time - m_lastHousekeeping;
    if (m_reconnectWindow >= 0) {
        // Widened to 64 bits because mixing int32_t with uint32_t would be computed unsigned and
        // could not go below zero. With 1000 ms left and 1500 elapsed the result is -500, stored
        // as -1, and the unused reconnect places lapse.
        const int64_t left = static_cast<int64_t>(m_reconnectWindow) - elapsed;
        m_reconnectWindow = left < 0 ? -1 : static_cast<int32_t>(left);
    }
    if (m_reconnectWindow < 0 && m_reconnectPlaces > 0)
        m_reconnectPlaces = 0;
    removeClosedConnections();
    if (m_acceptedInPass.any()) {
        m_acceptedInPass.clear();
        m_waitingNewInPass = 0;
        markUnjoinedStale();
    }
    m_receiveCursor = 0;
    m_lastHousekeeping = time;
    if (m_joinNote.due(time))
        writeJoinNote(time);
    if (m_reasonNote.due(time))
        writeReasonNote(time);
    if (m_overflowNote.due(time))
        writeOverflowNote(time, -1);
}

// The one place where a connection object is destroyed, and where its id becomes free again. Until
// then a closing id is not lent out, so a new client cannot get it within the pass that closed the
// old one.
void NetServer::removeClosedConnections()
{
    for (const int closed : m_closeList) {
        m_connections.erase(closed);
        indexConnection(closed, nullptr);
        m_freeIds.push_back(closed);
    }
    m_closeList.clear();
    m_closing.clear();
}

PResult NetServer::_closeConnection(int id, unsigned reason, const std::string& text)
{
    SWConnection* c = findConnection(id);
    if (!c || isClosing(id))
        return PRFailed;
    // UDP does not promise delivery, so three copies are sent and one or two may be lost. A client
    // still Accepting must have credit for all three, 3 * 524 = 1572 bytes, or it gets none; the
    // connection is closed either way.
    if (m_socket && spendCredit(id, *c, 3 * DisconnectPacket::kSize)) {
        m_socket->setPeerAddress(c->getPeerAddress());
        DisconnectPacket packet;
        packet.setReason(static_cast<int32_t>(reason));
        packet.setText(text);
        for (int i = 0; i < 3; ++i)
            m_socket->send(packet.bytes, DisconnectPacket::kSize);
    }
    releaseConnection(id);
    return PROk;
}

void NetServer::releaseConnection(int id)
{
    SWConnection* c = findConnection(id);
    if (!c || isClosing(id))
        return;
    // Gives the reserved place back, and clears the flag so it is returned once. The comparison
    // keeps the free count within the total, which setReservedPassword may have lowered since.
    if (c->holdsReservedPlace()) {
        c->setHoldsReservedPlace(false);
        if (m_freeReservedPlaces < m_reservedPlaces)
            ++m_freeReservedPlaces;
    }
    // Dropped at once, not at removal, so a new request from the same address and port is not
    // matched to the connection that is going away.
    m_peerIndex.erase(peerKey(c->getPeerAddress()), id);
    m_returning.erase(id);
    if (isWaitingPlain(id))
        unlistWaiting(id);
    else
        markUnjoinedStale();
    m_closeList.push_back(id);
    m_closing.push_back(id);
}

PResult NetServer::closeConnection(int id, unsigned reason, const std::string& text)
{
    Lock lock(*this);
    return _closeConnection(id, reason, text);
}

bool NetServer::allowServerInfo(uint32_t address, uint32_t time)
{
    // The bound in all comes first, so that a reply it holds back spends
    // nothing of the address's own.
    if (!m_infoWindowStarted || !timeIsBefore(time, m_infoWindowStart + kInfoReplyWindow)) {
        m_infoWindowStarted = true;
        m_infoWindowStart = time;
        m_infoWindowReplies = 0;
    }
    if (m_infoWindowReplies >= kInfoRepliesPerWindow || !m_infoReplies.allow(address, time))
        return false;
    ++m_infoWindowReplies;
    return true;
}

PResult NetServer::sendServerInfo()
{
    ServerInfoPacket packet;
    packet.setServerName(m_name);
    return m_socket->send(packet.bytes, ServerInfoPacket::kSize) ? PROk : PRSocketFailed;
}

// Limits the bytes sent to a client that has not acknowledged yet, and so has not shown that it
// receives at the address it gave. Once past Accepting, a connection is not charged. Nothing is
// deducted when the credit is too small.
bool NetServer::spendCredit(int id, const SWConnection& c, uint32_t bytes)
{
    if (c.getState() != ConnectionState::Accepting)
        return true;
    uint32_t& credit = m_credit[static_cast<unsigned>(id)];
    if (credit < bytes)
        return false;
    credit -= bytes;
    return true;
}

PResult NetServer::sendConnectAccept(int id)
{
    SWConnection* c = findConnection(id);
    if (!c || !m_socket)
        return PRInvalidParam;
    if (!spendCredit(id, *c, ConnectAcceptPacket::kSize))
        return PRIgnored;
    ConnectAcceptPacket packet;
    packet.setAssignedId(static_cast<uint8_t>(id));
    packet.setServerTime(now());
    m_socket->setPeerAddress(c->getPeerAddress());
    return m_socket->send(packet.bytes, ConnectAcceptPacket::kSize) ? PROk : PRSocketFailed;
}

PResult NetServer::sendConnectDenied(int32_t reason)
{
    ConnectDeniedPacket packet;
    packet.setReason(reason);
    return m_socket->send(packet.bytes, ConnectDeniedPacket::kSize) ? PROk : PRSocketFailed;
}

PResult NetServer::sendPingRequest(int id, SWConnection& c)
{
    if (!m_socket)
        return PRInvalidParam;
    PingRequestPacket packet;
    const uint32_t time = now();
    packet.setTime(time);
    // Stamped before the two early returns, so a ping held back also counts as sent and the next
    // try comes a full interval later, not on each pass.
    c.setLastPingRequestTime(time);
    // A waiting one's first ping would follow its accept within the pass:
    // the answer it asks for would only bring the accept again. It is due
    // a ping interval after the accept instead.
    if (c.getState() == ConnectionState::Accepting && timeIsBefore(time, c.getAcceptTime() + kPingInterval))
        return PRIgnored;
    if (!spendCredit(id, c, PingRequestPacket::kSize))
        return PRIgnored;
    return c.sendPingRequest(packet, m_socket.get());
}

PResult NetServer::bufferPacket(int id, unsigned char* data, unsigned length, unsigned flags)
{
    Lock lock(*this);
    SWConnection* c = findConnection(id);
    if (!c)
        return PRInvalidParam;
    const auto word = static_cast<std::size_t>(id) / 64;
    if (word >= m_sendPending.size())
        m_sendPending.resize(word + 1, 0);
    // Marked before the packet is added, whatever addPacketToSendBuffer answers; if the ring stays
    // empty, the next send clears the bit.
    m_sendPending[word] |= uint64_t{1} << (id % 64);
    return c->addPacketToSendBuffer(data, length, flags);
}

PResult NetServer::bufferPacket(int id, BitStream* stream, unsigned flags)
{
    if (!stream)
        return PRInvalidParam;
    // Rounds up to whole bytes: 13 bits give (13 + 7) / 8 = 2 bytes, 16 bits give 2 as well. The
    // other overload takes the lock.
    const unsigned bits = stream->getSizeBits();
    return bufferPacket(id, stream->getData(), (bits + 7) / 8, flags);
}

PResult NetServer::send()
{
    Lock lock(*this);
    if (!m_initialised || !m_socket)
        return PRFailed;
    // Only a connection that was given a packet has one to send; one whose
    // window is full keeps its place until the packets are out. The packets
    // of all leave in one batch, in id order, each connection's in its order.
    m_staged.clear();
    std::size_t count = 0;
    for (std::size_t word = 0; word < m_sendPending.size(); ++word)
        for (uint64_t bits = m_sendPending[word]; bits; bits &= bits - 1) {
            const int id = static_cast<int>(word * 64) + std::countr_zero(bits);
            SWConnection* c = findConnection(id);
            if (!c) {
                m_sendPending[word] &= ~(uint64_t{1} << (id % 64));
                continue;
            }
            // Makes room for a full ring before staging. Growing may move the array, so each
            // StagedSend stores a start index instead of a pointer: after one connection staged 3
            // packets, the next starts at 3.
            if (m_outgoing.size() < count + SWConnection::kSendRingSize)
                m_outgoing.resize(count + SWConnection::kSendRingSize);
            const unsigned staged = c->stageSend(m_outgoing.data() + count);
            m_staged.push_back(StagedSend{c, id, static_cast<unsigned>(count), staged});
            count += staged;
        }
    if (count > 0)
        m_socket->sendBatch(m_outgoing.data(), count);
    // The second half runs after the batch went out, and gives each connection its own slice back.
    // The connection pointers are still valid, as the mutex has been held since staging.
    for (const StagedSend& staged : m_staged) {
        const uint32_t owed = staged.connection->owedSince();
        staged.connection->finishSend(m_outgoing.data() + staged.first, staged.count);
        noteOwed(*staged.connection, owed);
        // A connection with packets left in its ring keeps its bit, so the next send visits it
        // without a new bufferPacket.
        if (staged.connection->getSendRingCount() == 0)
            m_sendPending[static_cast<std::size_t>(staged.id) / 64] &= ~(uint64_t{1} << (staged.id % 64));
    }
    return PROk;
}

PResult NetServer::send(int id)
{
    Lock lock(*this);
    SWConnection* c = findConnection(id);
    if (!c)
        return PRFailed;
    const uint32_t owed = c->owedSince();
    c->send(m_socket.get());
    noteOwed(*c, owed);
    return PROk;
}

PResult NetServer::receive(int* id, unsigned char* buffer, unsigned* length)
{
    std::vector<LogLine> lines;
    const PResult r = receiveNext(id, buffer, length, lines);
    writeLog(lines);
    return r;
}

// Returns one item per call. The cursor stays on the connection that gave it, so that one is read
// again first; when nothing is left the cursor returns to 0 and PRNoPacket tells the caller that
// the round is over.
PResult NetServer::receiveNext(int* id, unsigned char* buffer, unsigned* length, std::vector<LogLine>& lines)
{
    Lock lock(*this);
    // The first connection from the cursor on with something queued.
    const auto from = static_cast<std::size_t>(m_receiveCursor > 0 ? m_receiveCursor : 0);
    for (std::size_t word = from / 64; word < m_receivePending.size(); ++word) {
        uint64_t bits = m_receivePending[word];
        // In the first word the ids below the cursor are masked out: from 70 this clears bits 0 to
        // 5 of word 1. Later words are read whole.
        if (word == from / 64)
            bits &= ~uint64_t{0} << (from % 64);
        for (; bits; bits &= bits - 1) {
            const int cid = static_cast<int>(word * 64) + std::countr_zero(bits);
            const uint64_t bit = uint64_t{1} << (cid % 64);
            SWConnection* c = findConnection(cid);
            if (!c) {
                m_receivePending[word] &= ~bit;
                continue;
            }
            if (id)
                *id = cid;
            unsigned got = 0;
            const PResult r = c->getPacketFromRecvQueue(buffer, got);
            if (c->getReceiveQueueCount() == 0)
                m_receivePending[word] &= ~bit;
            if (r != PRNoPacket) {
                m_receiveCursor = cid;
                // The length is written for a payload alone; with an event code it keeps the
                // caller's value.
                if (length && r == PROk)
                    *length = got;
                return r;
            }
        }
    }
    m_receiveCursor = 0;
    // A round of receives is over: the lines of the receive thread go out.
    lines = takeLog();
    return PRNoPacket;
}

void NetServer::setConnectionTimeOut(unsigned ms)
{
    Lock lock(*this);
    m_connectionTimeOut = ms;
}

unsigned NetServer::getConnectionTimeOut()
{
    Lock lock(*this);
    return m_connectionTimeOut;
}

void NetServer::setVersion(unsigned version)
{
    Lock lock(*this);
    m_version = version;
}

unsigned NetServer::getVersion()
{
    Lock lock(*this);
    return m_version;
}

bool NetServer::setPassword(const std::string& password)
{
    if (password.size() > kMaxPasswordLength)
        return false;
    Lock lock(*this);
    m_password = password;
    return true;
}

// Opens a new reconnect period: places, time window and the allowance for strangers' guesses all
// start afresh, and who has returned is forgotten. _updateConnections counts the window down.
bool NetServer::setReconnectPassword(const std::string& password, int places)
{
    if (password.size() > kMaxReconnectPasswordLength)
        return false;
    Lock lock(*this);
    m_reconnectPassword = password;
    m_reconnectPlaces = places;
    m_reconnectWindow = static_cast<int32_t>(kReconnectWindow);
    m_strangeGuessesLeft = kStrangeReconnectGuesses;
    resetReturns();
    return true;
}

// m_toldWrong and m_toldBack run parallel to m_toldAddresses, one entry for each player told. They
// must be resized whenever that list changes, as loadLockouts does.
void NetServer::resetReturns()
{
    m_toldWrong.assign(m_toldAddresses.size(), 0);
    m_toldBack.assign(m_toldAddresses.size(), 0);
    m_toldNotBack = static_cast<unsigned>(m_toldAddresses.size());
    m_strangersBack.clear();
}

// Frees all the places again, without counting connections that hold one from before the call.
bool NetServer::setReservedPassword(const std::string& password, int places)
{
    if (password.size() > kMaxPasswordLength)
        return false;
    Lock lock(*this);
    m_reservedPassword = password;
    m_reservedPlaces = places;
    m_freeReservedPlaces = places;
    return true;
}

std::string NetServer::getPassword()
{
    Lock lock(*this);
    return m_password;
}

void NetServer::setMaxNumberOfConnections(unsigned count)
{
    Lock lock(*this);
    // A count above kMaxConnections is ignored and the old limit stays; the caller can see this
    // through getMaxNumberOfConnections.
    if (count <= kMaxConnections)
        m_maxConnections = count;
}

unsigned NetServer::getMaxNumberOfConnections()
{
    Lock lock(*this);
    return m_maxConnections;
}

int NetServer::getFreeReservedPlaces()
{
    Lock lock(*this);
    return m_freeReservedPlaces;
}

int NetServer::getReconnectPlaces()
{
    Lock lock(*this);
    return m_reconnectPlaces;
}

unsigned NetServer::getWaitingConnections()
{
    Lock lock(*this);
    unsigned count = 0;
    for (const auto& [id, c] : m_connections)
        if (c->getState() == ConnectionState::Accepting && !isClosing(id))
            ++count;
    return count;
}

unsigned NetServer::getUnjoinedConnections()
{
    Lock lock(*this);
    unsigned count = 0;
    for (const auto& [id, c] : m_connections)
        if (isUnjoined(id, *c))
            ++count;
    return count;
}

// Reading resets the mark, so each call gives the highest value since the one before.
unsigned NetServer::takeMostHeldByOneAddress()
{
    Lock lock(*this);
    const unsigned most = m_mostHeldByOne;
    m_mostHeldByOne = 0;
    return most;
}

unsigned NetServer::getJoinBound()
{
    Lock lock(*this);
    return joinBound();
}

void NetServer::setJoinSteps(unsigned steps)
{
    Lock lock(*this);
    m_joinSteps = steps;
    markUnjoinedStale();
}

void NetServer::noteOwed(const SWConnection& c, uint32_t before)
{
    // A stepped connection's stall clock follows what it owes.
    if (c.owedSince() != before && c.getState() == ConnectionState::Connected && c.getJoinStepsLeft() > 0 &&
        c.getJoinStepsLeft() < m_joinSteps)
        markUnjoinedStale();
}

// Counts one step down and restarts the step clock that _updateConnections checks. With 2 steps,
// the first call leaves 1 and the second completes the join; further calls return early.
void NetServer::noteJoinStep(int id)
{
    Lock lock(*this);
    SWConnection* c = findOpenConnection(id);
    if (!c || c->getState() != ConnectionState::Connected || c->getJoinStepsLeft() == 0)
        return;
    c->setJoinStepsLeft(c->getJoinStepsLeft() - 1);
    c->setStepTime(now());
    if (c->getJoinStepsLeft() == 0) {
        m_joinedOnce = true;
        m_lastJoinAt = c->getStepTime();
    }
    markUnjoinedStale();
}

int NetServer::getConnectionIdOf(const ISocket::Address& peer)
{
    Lock lock(*this);
    return m_socket ? findOwnConnection(peer) : -1;
}

ConnectionState NetServer::getConnectionState(int id)
{
    Lock lock(*this);
    SWConnection* c = findOpenConnection(id);
    return c ? c->getState() : ConnectionState::NoConnection;
}

bool NetServer::getPacketDeliveryStatus(int id, bool& delivered)
{
    Lock lock(*this);
    SWConnection* c = findConnection(id);
    return c && c->getPacketDeliveryStatus(delivered);
}

unsigned NetServer::getNumberOfConnections()
{
    Lock lock(*this);
    // Counts what the map holds, so clients still waiting and connections closed but not yet
    // removed are included.
    return static_cast<unsigned>(m_connections.size());
}

float NetServer::getPacketDropRatio()
{
    Lock lock(*this);
    // A cast from a null pointer gives null, so a missing socket and a socket of another kind both
    // end in 0.
    const auto* udp = dynamic_cast<const vorn::network::UDPSocket*>(m_socket.get());
    return udp ? udp->getPacketDropRatio() : 0.0f;
}

void NetServer::setPacketDropRatio(float ratio)
{
    Lock lock(*this);
    if (auto* udp = dynamic_cast<vorn::network::UDPSocket*>(m_socket.get()))
        udp->setPacketDropRatio(ratio);
}

void NetServer::setStatsGatheringEnabled(int id, bool enabled)
{
    Lock lock(*this);
    if (SWConnection* c = findConnection(id))
        c->setStatsGatheringEnabled(enabled);
}

bool NetServer::getStatsGatheringEnabled(int id)
{
    Lock lock(*this);
    SWConnection* c = findConnection(id);
    return c && c->getStatsGatheringEnabled();
}

bool NetServer::getConnectionStatus(int id, ConnectionStatus& status)
{
    Lock lock(*this);
    SWConnection* c = findConnection(id);
    CONNSTATSENTRY entry;
    if (!c || !c->getConnectionStats(&entry))
        return false;
    status.bytesSent = entry.bytesSent;
    status.bytesReceived = entry.bytesReceived;
    status.packetsSent = entry.packetsSent;
    status.dataPacketsReceived = entry.dataPacketsReceived;
    status.sendLosses = entry.sendLosses;
    status.receiveLosses = entry.receiveLosses;
    status.roundTrip = entry.roundTrip;
    return true;
}

bool NetServer::getHoldsReservedPlace(int id, bool& holds)
{
    Lock lock(*this);
    SWConnection* c = findOpenConnection(id);
    if (!c)
        return false;
    holds = c->holdsReservedPlace();
    return true;
}

// Appends a size and the bytes for each of two tables, then the number of addresses and the
// addresses; two of them add 4 + 8 = 12 bytes. closeAdmission must have run before, since it fills
// the address list.
void NetServer::saveLockouts(std::vector<uint8_t>& out)
{
    Lock lock(*this);
    const uint32_t time = now();
    // The reconnect section is written empty, as it is no longer counted.
    PasswordLockout noReconnects{kReconnectFailures, kReconnectLockOut, kReconnectLockOut};
    for (PasswordLockout* table : {&m_lockout, &noReconnects}) {
        std::vector<uint8_t> bytes;
        table->save(bytes, time);
        ByteWriter(out).u32(static_cast<uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    ByteWriter(out).u32(static_cast<uint32_t>(m_tellingAddresses.size()));
    for (const uint32_t address : m_tellingAddresses)
        ByteWriter(out).u32(address);
}

namespace {

// The two tables' parts and the addresses told the reconnect password, all
// or none loaded. A file of a server before the addresses has none: every
// address is then one not told. The reconnect table is read only to check
// the file: what it locks is held against no one.
bool loadAll(PasswordLockout& password, std::vector<uint32_t>& told,
             const uint8_t* data, std::size_t size, uint32_t time, uint32_t elapsedMs)
{
    ByteReader in(data, size);
    const uint32_t passwordSize = in.u32();
    const uint8_t* passwords = in.bytes(passwordSize);
    const uint32_t reconnectSize = in.u32();
    const uint8_t* reconnects = in.bytes(reconnectSize);
    std::vector<uint32_t> addresses;
    // Nothing left after the two tables is the older form without addresses. Once a count is
    // present, it is checked before the loop, so a damaged file cannot make the list grow past
    // kMaxConnections.
    if (!in.failed() && in.left() > 0) {
        const uint32_t count = in.u32();
        if (count > NetServer::kMaxConnections)
            return false;
        for (uint32_t i = 0; i < count && !in.failed(); ++i)
            addresses.push_back(in.u32());
    }
    if (!in.finished())
        return false;
    // Loaded into temporary tables and moved at the end, so a failure in either leaves the
    // caller's table and addresses as they were.
    PasswordLockout passwordCheck{NetServer::kPasswordFailures, NetServer::kPasswordWindow,
                                  NetServer::kPasswordLockOut};
    PasswordLockout reconnectCheck{NetServer::kReconnectFailures, NetServer::kReconnectLockOut,
                                   NetServer::kReconnectLockOut};
    if (!passwordCheck.load(passwords, passwordSize, time, elapsedMs) ||
        !reconnectCheck.load(reconnects, reconnectSize, time, elapsedMs))
        return false;
    password = std::move(passwordCheck);
    // An address once for each player told there (an older file held each
    // address once: one player each).
    std::sort(addresses.begin(), addresses.end());
    told = std::move(addresses);
    return true;
}

} // namespace

bool NetServer::loadLockouts(const uint8_t* data, std::size_t size, uint32_t elapsedMs)
{
    Lock lock(*this);
    if (!loadAll(m_lockout, m_toldAddresses, data, size, now(), elapsedMs))
        return false;
    // The address list has been replaced, so the marks that run parallel to it have to be sized
    // anew.
    resetReturns();
    return true;
}

// Runs the same reading as loadLockouts into local objects, so a state can be tested without the
// lock and without changing the server.
bool NetServer::validLockouts(const uint8_t* data, std::size_t size)
{
    PasswordLockout password{kPasswordFailures, kPasswordWindow, kPasswordLockOut};
    std::vector<uint32_t> told;
    return loadAll(password, told, data, size, 0, 0);
}

bool NetServer::getPing(int id, int* ms)
{
    Lock lock(*this);
    SWConnection* c = findConnection(id);
    if (!c)
        return false;
    if (ms)
        *ms = static_cast<int>(c->getLastRoundTrip());
    return true;
}

bool NetServer::getConnectionIp(int id, std::string& text)
{
    Lock lock(*this);
    SWConnection* c = findConnection(id);
    return c && m_socket && m_socket->addressToString(c->getPeerAddress(), &text);
}

std::string NetServer::getServerAddress()
{
    Lock lock(*this);
    if (!m_socket)
        return std::string();
    ISocket::Address a;
    std::string text, name;
    unsigned short port = 0;
    // Resolves the "address:port" text kept by init, turns it back into text and splits off the
    // port, so a host name comes out in its resolved form. If any of the three steps fails, the
    // result is empty.
    if (m_socket->nameToAddress(m_localAddress, &a, nullptr) != 0 || !m_socket->addressToString(a, &text) ||
        !m_socket->stringToNameAndPort(text, &name, &port))
        return std::string();
    return name;
}

void NetServer::setName(const std::string& name)
{
    Lock lock(*this);
    m_name = name;
}

std::string NetServer::getName()
{
    Lock lock(*this);
    return m_name;
}

// Ban lists. The address is resolved before the mutex is taken, so a slow
// name lookup never holds up the receive thread; only the main thread adds
// bans and shuts the server down, so the socket stays while it resolves.
bool NetServer::addAddressToBanList(const std::string& address, const std::string& time)
{
    ISocket* socket = nullptr;
    BanInfo info;
    {
        Lock lock(*this);
        socket = m_socket.get();
        if (!socket)
            return false;
        if (!isValidBanAddress(address)) {
            Debug(DT_Warning, __FILE__, __LINE__, "") << "ban list: an address ban of unsafe form is refused";
            return false;
        }
        if (!m_banList.parseBanTime(time, info))
            return false;
    }
    ISocket::Address resolved;
    if (socket->nameToAddress(address, &resolved, nullptr) != 0)
        return false;
    // Taken a second time for the change itself. The time text was parsed before the lookup, so a
    // bad one is refused without resolving anything, and a failed lookup leaves the list
    // unchanged.
    Lock lock(*this);
    m_banList.addAddress(address, resolved, info);
    return true;
}

bool NetServer::addKeyToBanList(const std::string& key, const std::string& time)
{
    Lock lock(*this);
    BanInfo info;
    if (!m_banList.parseBanTime(time, info))
        return false;
    m_banList.addKey(key, info);
    return true;
}

bool NetServer::removeAddressFromBanList(const std::string& text)
{
    Lock lock(*this);
    m_banList.removeAddress(text);
    return false;
}

bool NetServer::removeKeyFromBanList(const std::string& key)
{
    Lock lock(*this);
    return m_banList.removeKey(key);
}

void NetServer::clearBanList()
{
    Lock lock(*this);
    m_banList.clear();
}

bool NetServer::isKeyBanned(const std::string& key)
{
    Lock lock(*this);
    return m_banList.isKeyBanned(key);
}

void NetServer::updateBanList(float)
{
    Lock lock(*this);
    m_banList.update();
}

bool NetServer::getBanList(std::list<std::string>& lines, bool display)
{
    Lock lock(*this);
    m_banList.getLines(lines, display);
    return true;
}

} // namespace vorn::mox2::io
