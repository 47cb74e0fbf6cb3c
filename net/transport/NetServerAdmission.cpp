// The admission of connect requests: bans, the lock-out after wrong
// passwords, the server, reserved and reconnect passwords, the versions,
// reserved and reconnect places and the connection limit, then a new
// connection and its accept.
#include <cstdio>
#include <new>

#include "net/transport/NetServer.h"

namespace vorn::mox2::io {

using vorn::network::ISocket;

namespace {

std::string addressText(const ISocket::Address& a)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d:%d", a.bytes[4], a.bytes[5], a.bytes[6], a.bytes[7], a.port());
    return text;
}

} // namespace

bool NetServer::checkPassword(const std::string& text) const
{
    return m_password.empty() || constantTimeEquals(text, m_password);
}

bool NetServer::checkReservedPassword(const std::string& text) const
{
    return m_reservedPassword.empty() || constantTimeEquals(text, m_reservedPassword);
}

bool NetServer::checkReconnectPassword(const std::string& text) const
{
    if (m_reconnectPassword.empty())
        return true;
    unsigned diff = 0;
    for (unsigned i = 0; i < kMaxReconnectPasswordLength; ++i) {
        const unsigned char want = i < m_reconnectPassword.size() ? static_cast<unsigned char>(m_reconnectPassword[i])
                                                                  : 0;
        const unsigned char got = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        unsigned mismatch = static_cast<unsigned>(want ^ got);
        if (i == 0) {
            // The digit one lower is taken as well (0 gives 9).
            const unsigned char alternative = static_cast<unsigned char>('0' + (want + 1) % 10);
            mismatch &= static_cast<unsigned>(alternative ^ got) ? ~0u : 0u;
        }
        diff |= mismatch;
    }
    return diff == 0;
}

int NetServer::checkVersion(uint32_t protocol, uint32_t game) const
{
    if (protocol != kProtocolVersion)
        return protocol < kProtocolVersion ? kDenyVersionLower : kDenyVersionHigher;
    if (game != m_version)
        return game < m_version ? kDenyVersionLower : kDenyVersionHigher;
    return 0;
}

void NetServer::recordPasswordFailure(int reason)
{
    const ISocket::Address& sender = m_socket->getPeerAddress();
    // The first wrong password and the first lock-out each get a line, then
    // at most one a minute with the sum: neither a guesser nor a flood of
    // forged requests multiplies them.
    const PasswordLockout::Failure failure = m_lockout.recordFailure(ipv4Key(sender), now());
    const std::string again = "; counted again in " + std::to_string(PasswordLockout::kLineInterval / 1000) + " s";
    const std::string lockOut = " for " + std::to_string(kPasswordLockOut / 1000) + " s after " +
                                std::to_string(kPasswordFailures) + " wrong passwords";
    if (failure.failureLine == 1)
        log(DT_Warning, "connect request from " + addressText(sender) + " refused: wrong password (" +
                            std::to_string(reason) + ")");
    else if (failure.failureLine > 1)
        log(DT_Warning, std::to_string(failure.failureLine) +
                            " connect requests refused for a wrong password since the last such line, the last "
                            "from " +
                            addressText(sender) + " (" + std::to_string(reason) + ")" + again);
    if (failure.lockLine == 1)
        log(DT_Warning, "connect requests from " + addressText(sender) + " are refused" + lockOut);
    else if (failure.lockLine > 1)
        log(DT_Warning, std::to_string(failure.lockLine) +
                            " addresses locked out since the last such line, each refused" + lockOut + ", the last " +
                            addressText(sender) + again);
}

uint32_t NetServer::waitingTimeOut() const
{
    return m_connectionTimeOut < kWaitingTimeOut ? m_connectionTimeOut : kWaitingTimeOut;
}

int NetServer::waitingPlaceFor(uint32_t address) const
{
    struct Waiting {
        uint32_t address;
        uint32_t since;
        int id;
        bool acceptedInPass;
    };
    Waiting waiting[kMaxConnections];
    unsigned total = 0;
    unsigned own = 0;
    for (std::size_t at = 0; at < m_connectionById.size(); ++at) {
        const SWConnection* c = m_connectionById[at];
        const int id = static_cast<int>(at);
        if (!c || c->getState() != ConnectionState::Accepting || c->holdsReconnectPlace() || isClosing(id) ||
            total == kMaxConnections)
            continue;
        bool acceptedInPass = false;
        for (const int accepted : m_acceptedInPass)
            acceptedInPass = acceptedInPass || accepted == id;
        waiting[total++] = Waiting{ipv4Key(c->getPeerAddress()), c->getAcceptTime(), id, acceptedInPass};
        if (waiting[total - 1].address == address)
            ++own;
    }
    const unsigned perAddress = kWaitingPerAddress < waitingBound() ? kWaitingPerAddress : waitingBound();
    if (own >= perAddress)
        return kNoWaitingPlace;
    if (total < waitingBound())
        return kWaitingPlaceFree;
    // All taken: the address holding the most gives way, its oldest first,
    // when it holds more than the newcomer's; one accepted in this pass never.
    int givesWay = kNoWaitingPlace;
    unsigned mostHeld = own;
    uint32_t oldest = 0;
    for (unsigned i = 0; i < total; ++i) {
        if (waiting[i].acceptedInPass)
            continue;
        unsigned held = 0;
        for (unsigned j = 0; j < total; ++j)
            held += waiting[j].address == waiting[i].address ? 1 : 0;
        if (held > mostHeld || (held == mostHeld && givesWay >= 0 && timeIsBefore(waiting[i].since, oldest))) {
            givesWay = waiting[i].id;
            mostHeld = held;
            oldest = waiting[i].since;
        }
    }
    return givesWay;
}

void NetServer::noteWaitingBound(uint32_t time, bool gaveWay)
{
    ++(gaveWay ? m_waitingGaveWay : m_waitingRefused);
    if (!m_waitingNoted || time - m_waitingNoteTime >= kWaitingNoteInterval)
        writeWaitingNote(time);
}

void NetServer::writeWaitingNote(uint32_t time)
{
    static_assert(kWaitingOpenInterval == 1000, "the line says one a second");
    const unsigned perAddress = kWaitingPerAddress < waitingBound() ? kWaitingPerAddress : waitingBound();
    log(DT_Warning, "connect requests beyond the bound of connections waiting for the acknowledgement of their "
                    "accept (" +
                        std::to_string(perAddress) + " per address, " + std::to_string(waitingBound()) +
                        " in all, one opened a second per address): " + std::to_string(m_waitingRefused) +
                        " left unanswered, " + std::to_string(m_waitingGaveWay) +
                        " waiting connections closed for newer ones; counted again in " +
                        std::to_string(kWaitingNoteInterval / 1000) + " s");
    m_waitingRefused = 0;
    m_waitingGaveWay = 0;
    m_waitingNoted = true;
    m_waitingNoteTime = time;
}

PResult NetServer::handleConnectRequest(const unsigned char* data, unsigned size)
{
    ConnectRequestPacket request;
    if (!request.assign(data, size))
        return PRIgnored;
    const ISocket::Address sender = m_socket->getPeerAddress();
    const uint32_t time = now();

    if (m_banList.findBannedAddress(*m_socket, sender))
        return sendConnectDenied(kDenyBanned);
    if (m_lockout.isLocked(ipv4Key(sender), time))
        return sendConnectDenied(PRInvalidPassword);

    int knownId = -1;
    for (auto& [id, c] : m_connections)
        if (!isClosing(id) && m_socket->equalAddressAndPort(&c->getPeerAddress(), &sender)) {
            knownId = id;
            break;
        }

    const std::string password = request.password();
    const bool serverPassword = checkPassword(password);
    bool reservedPassword = checkReservedPassword(password);
    const std::string reconnectText = request.reconnectPassword();
    const bool reconnectHolder = m_reconnectPlaces > 0 && constantTimeEquals(reconnectText, m_reconnectPassword);

    // Those closed in this pass hold no place: a burst of requests closes
    // waiting ones for newer ones faster than the pass ends.
    const int64_t n = static_cast<int64_t>(m_connections.size() - m_closeList.size());
    const int64_t m = m_maxConnections;
    const int64_t r = m_reservedPlaces;
    const int64_t f = m_freeReservedPlaces;
    const int64_t places = m_reconnectPlaces;
    const bool holder = reservedPassword || reconnectHolder;

    if (r <= 0) {
        if (!serverPassword) {
            recordPasswordFailure(PRInvalidPassword);
            return sendConnectDenied(PRInvalidPassword);
        }
    } else if (static_cast<uint64_t>(m - n) > static_cast<uint64_t>(r) || f <= 0) {
        if (!serverPassword && !holder) {
            recordPasswordFailure(PRInvalidMainOrReservedPassword);
            return sendConnectDenied(PRInvalidMainOrReservedPassword);
        }
    } else if (!holder) {
        return sendConnectDenied(PRInvalidReservedPassword);
    }

    if (const int refused = checkVersion(request.protocolVersion(), request.gameVersion()))
        return sendConnectDenied(refused);

    if (knownId >= 0) {
        // A repeated request keeps the connection: one still waiting for its
        // acknowledgement waits on, a connected one stays connected (its
        // second acknowledgement is ignored), and the client gets the same
        // id again. Putting a connected one back to waiting would hand the
        // game a second new connection for a live id, or let it time out
        // unseen while the game still holds it.
        SWConnection& c = *m_connections[knownId];
        c.setLastReceiveTime(time);
        if (!m_accepts.allow(ipv4Key(sender), time))
            return PRIgnored;
        return sendConnectAccept(knownId);
    }

    // Places are only counted here; they are taken once the request is accepted.
    bool takesReserved = false;
    if (r > 0) {
        if (holder)
            takesReserved = f > 0;
        else if (places + n + f >= m)
            return sendConnectDenied(f > 0 ? PRInvalidReservedPassword : PRServerIsFull);
    }
    bool takesReconnect = false;
    if (places > 0) {
        if (checkReconnectPassword(reconnectText))
            takesReconnect = true;
        else if (places + n + f >= m)
            return sendConnectDenied(PRServerIsFull);
    }
    if (n >= m)
        return sendConnectDenied(PRServerIsFull);

    if (m_freeIds.empty())
        removeClosedConnections();
    if (m_freeIds.empty())
        return PRAllocFailed;
    // Unanswered, so that a client turned away here asks again. Returning
    // clients are held by their reconnect places alone: they all come back
    // at once after a restart, and no flood may push them out.
    const uint32_t address = ipv4Key(sender);
    if (!takesReconnect && !m_waitingOpens.allow(address, time)) {
        noteWaitingBound(time, false);
        return PRIgnored;
    }
    const int givesWay = takesReconnect ? kWaitingPlaceFree : waitingPlaceFor(address);
    if (givesWay == kNoWaitingPlace) {
        noteWaitingBound(time, false);
        return PRIgnored;
    }
    if (!m_accepts.allow(address, time))
        return PRIgnored;
    SWConnection* created = new (std::nothrow) SWConnection(m_clock);
    if (!created)
        return PRAllocFailed;
    if (givesWay >= 0) {
        _closeConnection(givesWay, PRTimeOut, "");
        noteWaitingBound(time, true);
    }
    const int id = m_freeIds.back();
    m_freeIds.pop_back();
    created->setState(ConnectionState::Accepting);
    created->setPeerAddress(sender);
    m_connections[id].reset(created);
    indexConnection(id, created);
    created->setLastReceiveTime(time);
    created->setAcceptTime(time);
    m_acceptedInPass.push_back(id);
    if (takesReserved) {
        --m_freeReservedPlaces;
        created->setHoldsReservedPlace(true);
    }
    if (takesReconnect) {
        --m_reconnectPlaces;
        created->setHoldsReconnectPlace(true);
    }
    return sendConnectAccept(id);
}

} // namespace vorn::mox2::io
