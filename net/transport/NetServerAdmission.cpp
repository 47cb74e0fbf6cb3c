// The admission of connect requests: bans, the lock-out after wrong
// passwords, the server, reserved and reconnect passwords, the versions,
// reserved and reconnect places and the connection limit, then a new
// connection and its accept.
#include <algorithm>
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

// An address key (ipv4Key) as its four numbers.
std::string dottedAddress(uint32_t key)
{
    return std::to_string(key & 0xFF) + "." + std::to_string(key >> 8 & 0xFF) + "." +
           std::to_string(key >> 16 & 0xFF) + "." + std::to_string(key >> 24);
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

bool NetServer::isReconnectCodeForm(const std::string& text)
{
    if (text.size() != kMaxReconnectPasswordLength)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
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

int NetServer::toldIndex(uint32_t address) const
{
    const auto at = std::lower_bound(m_toldAddresses.begin(), m_toldAddresses.end(), address);
    return at != m_toldAddresses.end() && *at == address ? static_cast<int>(at - m_toldAddresses.begin()) : -1;
}

bool NetServer::readReconnectPassword(const std::string& text, uint32_t address, uint32_t time)
{
    // A told address's right ones stay right however many wrong ones it
    // gave (those are counted for the line): nothing sent from it keeps its
    // players out, and a right one found by a sweep takes a place only at
    // an acknowledgement, one for each player told there. Addresses not
    // told share a few wrong ones, then theirs are taken as none: a sweep
    // from many addresses finds no code.
    const int told = toldIndex(address);
    if (told >= 0) {
        if (checkReconnectPassword(text))
            return true;
        spendToldGuess(static_cast<std::size_t>(told), address, time);
        return false;
    }
    if (!reconnectTakenFrom(address, time))
        return false;
    if (checkReconnectPassword(text))
        return true;
    spendStrangeGuess(address, time);
    return false;
}

bool NetServer::takeKeptPlace(uint32_t address)
{
    // A told address takes as many kept places as players were told there;
    // another (a player who moved) one, and only one that no told player
    // still to come back can claim.
    if (m_reconnectPlaces <= 0)
        return false;
    const auto first = std::lower_bound(m_toldAddresses.begin(), m_toldAddresses.end(), address);
    if (first != m_toldAddresses.end() && *first == address) {
        for (auto at = first; at != m_toldAddresses.end() && *at == address; ++at) {
            uint8_t& back = m_toldBack[static_cast<std::size_t>(at - m_toldAddresses.begin())];
            if (!back) {
                back = 1;
                --m_toldNotBack;
                return true;
            }
        }
        return false;
    }
    if (static_cast<unsigned>(m_reconnectPlaces) <= m_toldNotBack ||
        std::find(m_strangersBack.begin(), m_strangersBack.end(), address) != m_strangersBack.end())
        return false;
    m_strangersBack.push_back(address);
    return true;
}

void NetServer::spendToldGuess(std::size_t told, uint32_t address, uint32_t time)
{
    if (m_toldWrong[told] < kToldReconnectGuesses)
        ++m_toldWrong[told];
    if (m_toldWrong[told] < kToldReconnectGuesses || !m_toldNote.count(time))
        return;
    const unsigned addresses = m_toldNote.counts()[0];
    log(DT_Warning, (addresses == 1 ? "the address " + dottedAddress(address)
                                    : std::to_string(addresses) + " addresses told the reconnect password (the last " +
                                          dottedAddress(address) + ")") +
                        " gave " + std::to_string(kToldReconnectGuesses) +
                        " wrong reconnect passwords; the right ones still take the places kept for the players "
                        "told there, one each, at their acknowledgement");
    m_toldNote.written(time);
}

bool NetServer::reconnectTakenFrom(uint32_t address, uint32_t time)
{
    if (m_strangeGuessesLeft > 0)
        return true;
    if (m_strangeNote.count(time)) {
        log(DT_Warning, std::to_string(m_strangeNote.counts()[0]) +
                            " reconnect passwords from addresses that were not told one were not taken since the "
                            "last such line, the last from " +
                            dottedAddress(address) + "; counted again in " +
                            std::to_string(PasswordLockout::kLineInterval / 1000) + " s");
        m_strangeNote.written(time);
    }
    return false;
}

void NetServer::spendStrangeGuess(uint32_t address, uint32_t time)
{
    if (m_strangeGuessesLeft == 0 || --m_strangeGuessesLeft > 0)
        return;
    log(DT_Warning, "connect request from " + dottedAddress(address) + ": wrong reconnect password; the " +
                        std::to_string(kStrangeReconnectGuesses) +
                        " wrong ones that addresses not told one may give are spent, their reconnect passwords "
                        "are not taken while the reconnect places are kept");
    m_strangeNote.written(time);
}

uint32_t NetServer::waitingTimeOut() const
{
    return m_connectionTimeOut < kWaitingTimeOut ? m_connectionTimeOut : kWaitingTimeOut;
}

bool NetServer::isUnjoined(int id, const SWConnection& c) const
{
    if (c.holdsReconnectPlace() || c.isLeaving() || isClosing(id))
        return false;
    return c.getState() == ConnectionState::Accepting ||
           (c.getState() == ConnectionState::Connected && c.getJoinStepsLeft() > 0);
}

uint32_t NetServer::firstStepGrace(const SWConnection& c) const
{
    // The acknowledgement came a round trip after the accept; the answer to
    // the challenge comes about a round trip after the acknowledgement.
    const uint32_t roundTrip = c.getAcknowledgeTime() - c.getAcceptTime();
    if (roundTrip >= kMaxFirstStepGrace / 2)
        return kMaxFirstStepGrace;
    const uint32_t grace = kFirstStepGrace + 2 * roundTrip;
    return grace < kMaxFirstStepGrace ? grace : kMaxFirstStepGrace;
}

void NetServer::collectUnjoined()
{
    std::vector<Unjoined>& unjoined = m_unjoined;
    m_unjoinedStale = false;
    ++m_unjoinedGeneration;
    unjoined.clear();
    m_unjoinedAcknowledged = 0;
    m_waitingInPass = 0;
    m_leavingCount = 0;
    for (unsigned word = 0; word < m_occupied.bits.size(); ++word)
        for (uint64_t bits = m_occupied.bits[word] & ~m_waiting.bits[word]; bits; bits &= bits - 1) {
            const int id = static_cast<int>(word * 64 + static_cast<unsigned>(__builtin_ctzll(bits)));
            const SWConnection* c = m_connectionById[static_cast<std::size_t>(id)];
            if (!c || isClosing(id))
                continue;
            m_leavingCount += c->isLeaving() ? 1 : 0;
            if (!isUnjoined(id, *c))
                continue;
            const bool waiting = c->getState() == ConnectionState::Accepting;
            Unjoined& u = unjoined.emplace_back();
            u.address = ipv4Key(c->getPeerAddress());
            u.id = id;
            u.stage = waiting ? kWaitingStage : c->getJoinStepsLeft() < m_joinSteps ? kSteppedStage : kSteplessStage;
            u.since = waiting ? c->getAcceptTime() : c->getStepTime();
            // A stepped one stalls from its step or from what it was sent
            // since and has not taken in, whichever is later, up to a first
            // step's longest grace after the step: the database its step
            // brought is no stall of its own, and a socket that takes in
            // what it is sent without stepping still stalls.
            if (u.stage == kSteppedStage) {
                const uint32_t owed = c->owedSince() - m_startTime;
                const uint32_t latest = u.since + kMaxFirstStepGrace;
                u.since = timeIsBefore(owed, u.since) ? u.since : timeIsBefore(latest, owed) ? latest : owed;
            }
            u.grace = u.stage == kWaitingStage ? 0 : firstStepGrace(*c);
            u.acceptedInPass = m_acceptedInPass.contains(id);
            m_unjoinedAcknowledged += waiting ? 0 : 1;
            m_waitingInPass += waiting && u.acceptedInPass ? 1 : 0;
        }
    // How many each address holds.
    if (++m_heldStamp == 0) {
        for (HeldSlot& slot : m_held)
            slot.stamp = 0;
        m_heldStamp = 1;
    }
    for (Unjoined& u : unjoined) {
        const unsigned at = heldSlotOf(u.address);
        HeldSlot& slot = m_held[at];
        if (slot.stamp != m_heldStamp)
            slot = HeldSlot{u.address, 0, m_heldStamp};
        // One still waiting holds an id, no place: it counts toward no bound.
        slot.count += u.stage == kWaitingStage ? 0 : 1;
        u.slot = at;
    }
    m_mostHeld = 0;
    m_mostHeldAddress = 0;
    for (Unjoined& u : unjoined) {
        u.held = m_held[u.slot].count;
        if (u.held > m_mostHeld) {
            m_mostHeld = u.held;
            m_mostHeldAddress = u.address;
        }
    }
    countLagging(now());
}

void NetServer::countLagging(uint32_t time)
{
    // Those late for their next step: none within their grace, or none for
    // half a step's time after one. Clients of one address that join
    // together all stand beside others of it: that alone is no lag.
    m_unjoinedLagging = 0;
    m_laggingChanges = false;
    const auto lagsFrom = [&](uint32_t end) {
        if (!timeIsBefore(time, end))
            return true;
        if (!m_laggingChanges || timeIsBefore(end, m_laggingChangesAt))
            m_laggingChangesAt = end;
        m_laggingChanges = true;
        return false;
    };
    for (const Unjoined& u : m_unjoined)
        m_unjoinedLagging += (u.stage == kSteplessStage && lagsFrom(u.since + u.grace)) ||
                                     (u.stage == kSteppedStage && lagsFrom(u.since + kLoneStepGrace))
                                 ? 1
                                 : 0;
}

void NetServer::ensureUnjoined()
{
    if (m_unjoinedStale) {
        collectUnjoined();
        return;
    }
    const uint32_t time = now();
    if (m_laggingChanges && !timeIsBefore(time, m_laggingChangesAt))
        countLagging(time);
    if (m_checkUnjoined)
        checkUnjoined();
}

void NetServer::checkUnjoined()
{
    checkWaiting();
    const std::vector<Unjoined> kept = m_unjoined;
    const unsigned counts[] = {m_unjoinedAcknowledged, m_unjoinedLagging, m_waitingInPass, m_mostHeld};
    const int64_t leaving = m_leavingCount;
    const uint32_t mostHeldAddress = m_mostHeldAddress;
    const uint64_t generation = m_unjoinedGeneration;
    collectUnjoined();
    bool same = kept.size() == m_unjoined.size() && counts[0] == m_unjoinedAcknowledged &&
                counts[1] == m_unjoinedLagging && counts[2] == m_waitingInPass && counts[3] == m_mostHeld &&
                leaving == m_leavingCount && mostHeldAddress == m_mostHeldAddress;
    for (std::size_t i = 0; same && i < kept.size(); ++i) {
        const Unjoined& a = kept[i];
        const Unjoined& b = m_unjoined[i];
        same = a.address == b.address && a.id == b.id && a.stage == b.stage && a.since == b.since &&
               a.grace == b.grace && a.held == b.held && a.acceptedInPass == b.acceptedInPass;
    }
    m_unjoinedMismatches += same ? 0 : 1;
    // The same list: what was chosen from it still holds.
    if (same)
        m_unjoinedGeneration = generation;
}

unsigned NetServer::heldSlotOf(uint32_t address) const
{
    // The address's slot, else the empty one where it would go: at most
    // kMaxConnections are taken, so one is always empty.
    unsigned at = static_cast<unsigned>((address * m_heldMultiplier) >> (64 - kHeldBits));
    while (m_held[at].stamp == m_heldStamp && m_held[at].address != address)
        at = (at + 1) & (kHeldSlots - 1);
    return at;
}

unsigned NetServer::heldBy(uint32_t address) const
{
    const HeldSlot& slot = m_held[heldSlotOf(address)];
    return slot.stamp == m_heldStamp ? slot.count : 0;
}

unsigned NetServer::heldWithWaiting(uint32_t address) const
{
    return heldBy(address) + m_waitingHeld.count(address);
}

int NetServer::joinPlaceFor(uint32_t address, unsigned bound, bool askedAgain)
{
    // One address holds at most half the places while joining.
    if (heldBy(address) >= halfPlaces())
        return kNoJoinPlace;
    // Those waiting, accepted in this pass or before, take no place: each
    // finds its place, or waits on, when it acknowledges.
    if (m_unjoinedAcknowledged < bound)
        return kJoinPlaceFree;
    if (heldBy(address) >= bound)
        return kNoJoinPlace;
    return acknowledgedGiver(address, 0, askedAgain);
}

int NetServer::acknowledgedGiver(uint32_t address, unsigned own, bool askedAgain)
{
    // A connection of an address holding more than the newcomer's (its
    // debt counted in) gives way, by stage: one that took no step within
    // its grace, else one that took a step and stalls (past the same grace
    // when its address holds more than one or owes a debt, else once half
    // its step's time is gone). Within a stage the address holding the most
    // goes first, its oldest first: the same one for every newcomer that
    // holds fewer, so it is chosen once for all of them. A newcomer asking
    // again, or of an address that holds and owes nothing and was not
    // turned away lately, takes a stepless one's place at the end of its
    // grace; others kFirstAskWait later, so that the places a flood leaves
    // past their grace wait for those.
    const uint32_t time = now();
    const unsigned held = heldBy(address);
    const unsigned newcomer = (held > own ? held - own : 0) + (askedAgain ? 0 : joinDebt(address, time));
    chooseGivers(time);
    const unsigned stepless = takesAtGrace(address, newcomer, askedAgain, time) ? 0 : 2;
    const int givesWay = m_givers.id[stepless] >= 0 && m_givers.held[stepless] > newcomer ? m_givers.id[stepless]
                         : m_givers.id[1] >= 0 && m_givers.held[1] > newcomer             ? m_givers.id[1]
                                                                              : kNoJoinPlace;
    if (m_checkUnjoined && givesWay != acknowledgedGiverByWalk(address, own, askedAgain))
        ++m_unjoinedMismatches;
    if (givesWay < 0 && held > own)
        return ownStalledGiver(address, time, stepless == 0 ? 0 : kFirstAskWait);
    return givesWay;
}

int NetServer::ownStalledGiver(uint32_t address, uint32_t time, uint32_t wait) const
{
    // None of another address gives way: one of the newcomer's own that
    // stalls past its grace does, its oldest first, so that a socket
    // behind the same address that never takes its steps keeps no player
    // of that address out.
    int givesWay = kNoJoinPlace;
    uint32_t oldest = 0;
    for (const Unjoined& u : m_unjoined) {
        if (u.address != address || u.acceptedInPass || (u.stage != kSteplessStage && u.stage != kSteppedStage))
            continue;
        const uint32_t grace = u.stage == kSteplessStage ? u.grace + wait : kLoneStepGrace;
        if (timeIsBefore(time, u.since + grace))
            continue;
        if (givesWay < 0 || timeIsBefore(u.since, oldest)) {
            givesWay = u.id;
            oldest = u.since;
        }
    }
    return givesWay;
}

uint32_t NetServer::steppedGrace(const Unjoined& u, uint32_t time)
{
    return u.held < 2 && !owesJoinDebt(u.id, u.address, time) ? kLoneStepGrace : u.grace;
}

void NetServer::chooseGivers(uint32_t time)
{
    Givers& g = m_givers;
    if (g.valid && g.generation == m_unjoinedGeneration && g.clearings == m_joinDebts.clearings() &&
        g.changes == m_joinDebts.changes() && g.bound == joinBound() && (!g.timed || timeIsBefore(time, g.until)))
        return;
    g = Givers{};
    uint32_t oldest[3] = {0, 0, 0};
    // Who may give way changes when a grace ends.
    const auto within = [&](uint32_t end) {
        if (!timeIsBefore(time, end))
            return false;
        if (!g.timed || timeIsBefore(end, g.until))
            g.until = end;
        g.timed = true;
        return true;
    };
    for (const Unjoined& u : m_unjoined) {
        if (u.stage != kSteplessStage && u.stage != kSteppedStage)
            continue;
        const bool stepless = u.stage == kSteplessStage;
        if (stepless && within(u.since + u.grace))
            continue;
        // One accepted in this pass stays, unless its address holds half
        // the places or more: a flood that fills every place early in a
        // long pass would leave a player's request in it unanswered.
        if (u.acceptedInPass && 2 * u.held < joinBound())
            continue;
        // A stepped one stalls past half its step's time when it stands
        // alone, past about a round trip of its own when its address holds
        // more or owes a debt: one keeping step is left its next step.
        if (!stepless && within(u.since + steppedGrace(u, time)))
            continue;
        // Its address's debt counts with what it holds, as the newcomer's
        // does: an address whose neighbour was ended is no worse than the
        // flood that ended it.
        const unsigned held = u.held + joinDebt(u.address, time);
        const auto take = [&](unsigned at) {
            if (held > g.held[at] || (held == g.held[at] && g.id[at] >= 0 && timeIsBefore(u.since, oldest[at]))) {
                g.id[at] = u.id;
                g.held[at] = held;
                oldest[at] = u.since;
            }
        };
        take(stepless ? 0 : 1);
        // [2]: the stepless past their grace and the wait of first askers.
        if (stepless && !within(u.since + u.grace + kFirstAskWait))
            take(2);
    }
    g.valid = true;
    g.generation = m_unjoinedGeneration;
    g.clearings = m_joinDebts.clearings();
    g.changes = m_joinDebts.changes();
    g.bound = joinBound();
}

int NetServer::acknowledgedGiverByWalk(uint32_t address, unsigned own, bool askedAgain)
{
    // acknowledgedGiver's choice made afresh, for the tests' check.
    const uint32_t time = now();
    const unsigned held = heldBy(address);
    const unsigned newcomer = (held > own ? held - own : 0) + (askedAgain ? 0 : joinDebt(address, time));
    const uint32_t wait = takesAtGrace(address, newcomer, askedAgain, time) ? 0 : kFirstAskWait;
    // Both stages in one walk: [0] the stepless, [1] the stepped.
    int givesWay[2] = {kNoJoinPlace, kNoJoinPlace};
    unsigned mostHeld[2] = {newcomer, newcomer};
    uint32_t oldest[2] = {0, 0};
    for (const Unjoined& u : m_unjoined) {
        const unsigned held = u.held + joinDebt(u.address, time);
        if (held <= newcomer || (u.stage != kSteplessStage && u.stage != kSteppedStage))
            continue;
        const bool stepless = u.stage == kSteplessStage;
        if (stepless && timeIsBefore(time, u.since + u.grace + wait))
            continue;
        // A stepped one matters only while no stepless one gives way.
        if (!stepless && givesWay[0] >= 0)
            continue;
        // One accepted in this pass stays, unless its address holds half
        // the places or more: a flood that fills every place early in a
        // long pass would leave a player's request in it unanswered.
        if (u.acceptedInPass && 2 * u.held < joinBound())
            continue;
        if (!stepless && timeIsBefore(time, u.since + steppedGrace(u, time)))
            continue;
        const unsigned at = stepless ? 0 : 1;
        if (held > mostHeld[at] || (held == mostHeld[at] && givesWay[at] >= 0 && timeIsBefore(u.since, oldest[at]))) {
            givesWay[at] = u.id;
            mostHeld[at] = held;
            oldest[at] = u.since;
        }
    }
    return givesWay[0] >= 0 ? givesWay[0] : givesWay[1];
}

int NetServer::waitingGiver(uint32_t)
{
    // A waiting one of the oldest quarter by accept, of the address holding
    // the most waiting ones (the newcomer's own too), its oldest first: they
    // hold ids, no place, so a flood of them keeps no one of its address
    // out and turns over its own ids first, while a flood that aims at one
    // address through others' ids still leaves each of that address's
    // waiting ones three quarters of the time the free ids give. One
    // accepted in this pass as above.
    if (m_waitingMost == 0)
        return kNoJoinPlace;
    int givesWay = kNoJoinPlace;
    unsigned mostHeld = 0;
    unsigned walk = (m_waitingAccepted.size + 3) / 4;
    for (int id = m_waitingAccepted.head; id >= 0 && walk > 0;
         id = m_waitingAccepted.next[static_cast<unsigned>(id)], --walk) {
        const unsigned held =
            m_waitingHeld.count(ipv4Key(m_connectionById[static_cast<unsigned>(id)]->getPeerAddress()));
        if (held <= mostHeld || (m_acceptedInPass.contains(id) && 2 * held < joinBound()))
            continue;
        givesWay = id;
        mostHeld = held;
        if (held == m_waitingMost)
            break;
    }
    return givesWay;
}

bool NetServer::acknowledgementFindsPlace()
{
    // Those holding a place: all but the closing, the leaving and the
    // waiting ones without a reserved or reconnect place (the one
    // acknowledging among them).
    ensureUnjoined();
    const int64_t n = static_cast<int64_t>(m_connections.size() - m_closeList.size()) -
                      static_cast<int64_t>(m_waitingHeard.size) - m_leavingCount;
    const int64_t m = m_maxConnections;
    const int64_t kept = static_cast<int64_t>(m_reconnectPlaces) + (m_reservedPlaces > 0 ? m_freeReservedPlaces : 0);
    return n + kept < m;
}

bool NetServer::acknowledgementFindsJoinPlace(int id, const SWConnection& c, bool noteRefusal)
{
    // Acknowledged ones not joined hold at most the cap: past it one that
    // gives way to anyone makes room, as for a newcomer (this one not
    // counted for its address), else this one waits on.
    ensureUnjoined();
    const uint32_t time = now();
    const uint32_t address = ipv4Key(c.getPeerAddress());
    // One address holds at most half the places while joining: its waiting
    // ones, which held none, wait on past it.
    if (heldBy(address) >= halfPlaces()) {
        if (noteRefusal)
            noteJoinBound(time, kJoinRefused);
        return false;
    }
    if (m_unjoinedAcknowledged < unjoinedCap())
        return true;
    const int givesWay = acknowledgedGiver(address, 0, m_askedAgainIds.contains(id));
    if (givesWay < 0 || givesWay == id) {
        if (noteRefusal)
            noteJoinBound(time, kJoinRefused);
        return false;
    }
    endUnjoined(givesWay, address);
    noteJoinBound(time, kJoinGaveWay);
    return true;
}

void NetServer::IdList::pushBack(int id)
{
    const auto at = static_cast<unsigned>(id);
    prev[at] = static_cast<int16_t>(tail);
    next[at] = -1;
    if (tail >= 0)
        next[static_cast<unsigned>(tail)] = static_cast<int16_t>(id);
    else
        head = id;
    tail = id;
    ++size;
}

void NetServer::IdList::pushFront(int id)
{
    const auto at = static_cast<unsigned>(id);
    next[at] = static_cast<int16_t>(head);
    prev[at] = -1;
    if (head >= 0)
        prev[static_cast<unsigned>(head)] = static_cast<int16_t>(id);
    else
        tail = id;
    head = id;
    ++size;
}

void NetServer::IdList::remove(int id)
{
    const auto at = static_cast<unsigned>(id);
    if (prev[at] >= 0)
        next[static_cast<unsigned>(prev[at])] = next[at];
    else
        head = next[at];
    if (next[at] >= 0)
        prev[static_cast<unsigned>(next[at])] = prev[at];
    else
        tail = prev[at];
    --size;
}

namespace {

// Linear probing's deletion: the entries after the hole that may move into
// it do, so that every one stays reachable from its home slot.
template <typename Slots, typename Empty, typename Home>
void closeHole(Slots& slots, unsigned hole, Empty empty, Home home)
{
    const unsigned mask = static_cast<unsigned>(slots.size()) - 1;
    for (unsigned at = (hole + 1) & mask; !empty(slots[at]); at = (at + 1) & mask) {
        const unsigned from = home(slots[at]);
        // It may move when its home is not within (hole, at], cyclically.
        if (((at - from) & mask) >= ((at - hole) & mask)) {
            slots[hole] = slots[at];
            hole = at;
        }
    }
    slots[hole] = {};
}

} // namespace

unsigned NetServer::AddressCounts::count(uint32_t address) const
{
    for (unsigned at = home(address); slots[at].count > 0; at = (at + 1) & (kSlots - 1))
        if (slots[at].address == address)
            return slots[at].count;
    return 0;
}

unsigned NetServer::AddressCounts::add(uint32_t address)
{
    unsigned at = home(address);
    while (slots[at].count > 0 && slots[at].address != address)
        at = (at + 1) & (kSlots - 1);
    slots[at].address = address;
    return ++slots[at].count;
}

unsigned NetServer::AddressCounts::remove(uint32_t address)
{
    unsigned at = home(address);
    while (slots[at].count > 0 && slots[at].address != address)
        at = (at + 1) & (kSlots - 1);
    if (slots[at].count == 0)
        return 0;
    const unsigned left = --slots[at].count;
    if (left == 0)
        closeHole(
            slots, at, [](const Slot& s) { return s.count == 0; }, [this](const Slot& s) { return home(s.address); });
    return left;
}

void NetServer::PeerIndex::insert(uint64_t key, int id)
{
    unsigned at = home(key);
    while (slots[at].id >= 0)
        at = (at + 1) & (kSlots - 1);
    slots[at] = Slot{key, static_cast<int16_t>(id)};
}

void NetServer::PeerIndex::erase(uint64_t key, int id)
{
    for (unsigned at = home(key); slots[at].id >= 0; at = (at + 1) & (kSlots - 1))
        if (slots[at].key == key && slots[at].id == id) {
            closeHole(
                slots, at, [](const Slot& s) { return s.id < 0; }, [this](const Slot& s) { return home(s.key); });
            return;
        }
}

void NetServer::listWaiting(int id, const SWConnection& c)
{
    m_waiting.push_back(id);
    m_waitingHeard.pushBack(id);
    m_waitingAccepted.pushBack(id);
    // Not pinged yet: due before all the others.
    m_waitingPinged.pushFront(id);
    const unsigned held = m_waitingHeld.add(ipv4Key(c.getPeerAddress()));
    if (held > 1)
        --m_waitingByHeld[held - 1];
    ++m_waitingByHeld[held];
    m_waitingMost = held > m_waitingMost ? held : m_waitingMost;
    m_waitingNewInPass += m_acceptedInPass.contains(id) ? 1 : 0;
}

void NetServer::unlistWaiting(int id)
{
    if (!isWaitingPlain(id))
        return;
    m_waiting.erase(id);
    m_waitingHeard.remove(id);
    m_waitingAccepted.remove(id);
    m_waitingPinged.remove(id);
    const unsigned held =
        m_waitingHeld.remove(ipv4Key(m_connectionById[static_cast<unsigned>(id)]->getPeerAddress()));
    --m_waitingByHeld[held + 1];
    if (held > 0)
        ++m_waitingByHeld[held];
    if (m_waitingMost == held + 1 && m_waitingByHeld[held + 1] == 0)
        m_waitingMost = held;
    m_waitingNewInPass -= m_acceptedInPass.contains(id) ? 1 : 0;
}

void NetServer::heardFrom(int id, SWConnection& c, uint32_t time)
{
    c.setLastReceiveTime(time);
    if (c.getState() == ConnectionState::Accepting)
        m_credit[static_cast<unsigned>(id)] += m_receivePacket.size;
    if (isWaitingPlain(id)) {
        m_waitingHeard.remove(id);
        m_waitingHeard.pushBack(id);
    }
}

void NetServer::updateWaiting(int* id, uint32_t time)
{
    // Both lists are oldest first: only the due ones are looked at.
    for (unsigned n = m_waitingPinged.size; m_socket && n > 0 && m_waitingPinged.head >= 0; --n) {
        const int w = m_waitingPinged.head;
        SWConnection& c = *m_connectionById[static_cast<unsigned>(w)];
        if (!timeIsBefore(c.getLastPingRequestTime() + kPingInterval, time))
            break;
        sendPingRequest(w, c);
        m_waitingPinged.remove(w);
        m_waitingPinged.pushBack(w);
    }
    const uint32_t timeOut = waitingTimeOut();
    for (unsigned n = m_waitingHeard.size; n > 0 && m_waitingHeard.head >= 0; --n) {
        const int w = m_waitingHeard.head;
        if (!timeIsBefore(m_connectionById[static_cast<unsigned>(w)]->getLastReceiveTime() + timeOut, time))
            break;
        *id = w;
        _closeConnection(w, PRTimeOut, "");
    }
    for (unsigned n = m_waitingAccepted.size; n > 0 && m_waitingAccepted.head >= 0; --n) {
        const int w = m_waitingAccepted.head;
        if (!timeIsBefore(m_connectionById[static_cast<unsigned>(w)]->getAcceptTime() + m_connectionTimeOut, time))
            break;
        *id = w;
        _closeConnection(w, PRTimeOut, "");
    }
}

void NetServer::checkWaiting()
{
    // The waiting ones as a walk finds them, against the lists and counts.
    unsigned waiting = 0;
    unsigned inPass = 0;
    bool same = true;
    AddressCounts counts;
    counts.multiplier = m_waitingHeld.multiplier;
    for (std::size_t at = 0; at < m_connectionById.size(); ++at) {
        const SWConnection* c = m_connectionById[at];
        const int id = static_cast<int>(at);
        const bool plain = c && !isClosing(id) && c->getState() == ConnectionState::Accepting &&
                           !c->holdsReservedPlace() && !c->holdsReconnectPlace();
        same = same && plain == isWaitingPlain(id);
        if (!plain)
            continue;
        ++waiting;
        inPass += m_acceptedInPass.contains(id) ? 1 : 0;
        counts.add(ipv4Key(c->getPeerAddress()));
    }
    unsigned most = 0;
    for (int id = m_waitingHeard.head; id >= 0; id = m_waitingHeard.next[static_cast<unsigned>(id)]) {
        const uint32_t address = ipv4Key(m_connectionById[static_cast<unsigned>(id)]->getPeerAddress());
        same = same && counts.count(address) == m_waitingHeld.count(address);
        most = std::max(most, counts.count(address));
    }
    same = same && waiting == m_waitingHeard.size && waiting == m_waitingPinged.size &&
           waiting == m_waitingAccepted.size &&
           inPass == m_waitingNewInPass && most == m_waitingMost;
    m_unjoinedMismatches += same ? 0 : 1;
}

void NetServer::endUnjoined(int id, uint32_t forAddress)
{
    SWConnection* c = findOpenConnection(id);
    if (!c)
        return;
    if (c->getState() == ConnectionState::Accepting) {
        _closeConnection(id, PRTimeOut, "");
        return;
    }
    c->setLeaving(true);
    markUnjoinedStale();
    storeConnectionEvent(id, PRTimeOut);
    // One that gave way to a newcomer of its own address leaves that
    // address no debt: it would hold back the newcomer.
    if (ipv4Key(c->getPeerAddress()) != forAddress)
        addJoinDebt(ipv4Key(c->getPeerAddress()), now());
}

unsigned NetServer::joinDebt(uint32_t address, uint32_t time)
{
    return m_joinDebts.count(address, time);
}

inline bool NetServer::owesJoinDebt(int id, uint32_t address, uint32_t time)
{
    // Counts only grow until a generation is cleared: a debt read stays
    // until then, no debt until the next one is added. The caller has read
    // the sketch at `time`, which cleared what ran out by then.
    DebtSeen& seen = m_debtSeen[static_cast<unsigned>(id)];
    if (seen.valid && seen.address == address && seen.clearings == m_joinDebts.clearings() &&
        (seen.owes || seen.changes == m_joinDebts.changes()))
        return seen.owes;
    seen = DebtSeen{address, true, m_joinDebts.count(address, time) != 0, m_joinDebts.clearings(),
                    m_joinDebts.changes()};
    return seen.owes;
}

void NetServer::addJoinDebt(uint32_t address, uint32_t time)
{
    m_joinDebts.add(address, time);
}

void NetServer::noteJoinBound(uint32_t time, JoinNote what)
{
    // The address that held the most of these places since the last line,
    // for the operator to look at.
    if (m_mostHeld > 0 && heldWithWaiting(m_mostHeldAddress) > m_joinNoteHolder.held)
        m_joinNoteHolder = JoinNoteHolder{m_mostHeldAddress, heldWithWaiting(m_mostHeldAddress)};
    // The waiting ones' most, looked for only when it may hold more.
    if (m_waitingMost > m_joinNoteHolder.held)
        for (int id = m_waitingHeard.head; id >= 0; id = m_waitingHeard.next[static_cast<unsigned>(id)]) {
            const uint32_t address = ipv4Key(m_connectionById[static_cast<unsigned>(id)]->getPeerAddress());
            if (m_waitingHeld.count(address) == m_waitingMost) {
                if (heldWithWaiting(address) > m_joinNoteHolder.held)
                    m_joinNoteHolder = JoinNoteHolder{address, heldWithWaiting(address)};
                break;
            }
        }
    if (m_joinNote.count(time, what))
        writeJoinNote(time);
}

void NetServer::writeJoinNote(uint32_t time)
{
    const auto& counts = m_joinNote.counts();
    log(DT_Warning,
        "connections that have not finished joining are held to " + std::to_string(unjoinedCap()) + " places, " +
            std::to_string(kJoinStepTimeOut / 1000) +
            " s for each join step; connect requests left unanswered: " + std::to_string(counts[kJoinRefused]) +
            ", connections closed for newer ones: " + std::to_string(counts[kJoinGaveWay]) +
            ", ended for a join step not taken in time: " + std::to_string(counts[kJoinTimedOut]) +
            (m_joinNoteHolder.held > 0
                 ? "; the address holding the most of them: " + dottedAddress(m_joinNoteHolder.address) + " (" +
                       std::to_string(m_joinNoteHolder.held) + ")"
                 : std::string()) +
            "; counted again in " + std::to_string(kNoteInterval / 1000) + " s");
    m_joinNote.written(time);
    m_joinNoteHolder = JoinNoteHolder{};
}

PResult NetServer::handleConnectRequest(const unsigned char* data, unsigned size)
{
    ConnectRequestPacket request;
    if (!request.assign(data, size))
        return PRIgnored;
    ConnectAdmission a;
    a.sender = m_socket->getPeerAddress();
    a.time = now();
    a.address = ipv4Key(a.sender);

    if (m_banList.findBannedAddress(*m_socket, a.sender))
        return sendConnectDenied(kDenyBanned);
    if (m_lockout.isLocked(a.address, a.time))
        return sendConnectDenied(PRInvalidPassword);

    ensureUnjoined();
    a.knownId = findOwnConnection(a.sender);
    // Those in the table that hold a place, the waiting ones with them.
    a.held = static_cast<int64_t>(m_connections.size() - m_closeList.size()) - m_leavingCount;
    a.n = a.held - static_cast<int64_t>(m_waitingHeard.size);

    readConnectPasswords(request.password(), request.reconnectPassword(), a);
    PResult answer = PRIgnored;
    if (refuseByPassword(a, answer))
        return answer;
    if (const int refused = checkVersion(request.protocolVersion(), request.gameVersion()))
        return sendConnectDenied(refused);
    if (a.knownId >= 0)
        return answerRepeatedRequest(a);
    if (countPlaces(a, answer) || findGiverForId(a, answer) || keepJoinBound(a, answer))
        return answer;
    return acceptNewConnection(a);
}

int NetServer::findOwnConnection(const ISocket::Address& sender)
{
    // Those closed in this pass hold no place: a burst of requests closes
    // waiting ones for newer ones faster than the pass ends. Nor do those
    // the transport ended before they joined, which the game is closing,
    // nor waiting ones without a reserved or reconnect place, which give
    // way to any newcomer (the ids bound them).
    return m_peerIndex.find(peerKey(sender), [&](int id) {
        return m_socket->equalAddressAndPort(&m_connectionById[static_cast<unsigned>(id)]->getPeerAddress(), &sender);
    });
}

void NetServer::readConnectPasswords(const std::string& password, const std::string& givenText,
                                     ConnectAdmission& a)
{
    // A text that cannot be the code handed out (random bytes, a short or
    // long one, letters) is answered as none, without counting it wrong.
    static const std::string kNone;
    const bool junk = isReconnectCodeForm(m_reconnectPassword) && !isReconnectCodeForm(givenText);
    const std::string& reconnectText = junk ? kNone : givenText;
    a.serverPassword = checkPassword(password);
    const bool reservedPassword = checkReservedPassword(password);
    // A reconnect password given while places are kept for it is checked,
    // and a wrong one counted, before anything else could answer it: the
    // answers to a right and a wrong one differ.
    const bool reconnectGiven = m_reconnectPlaces > 0 && !m_reconnectPassword.empty() && !reconnectText.empty();
    const bool reconnectRight = reconnectGiven ? readReconnectPassword(reconnectText, a.address, a.time)
                                               : checkReconnectPassword(reconnectText);
    const bool reconnectHolder = m_reconnectPlaces > 0 && reconnectRight &&
                                 constantTimeEquals(reconnectText, m_reconnectPassword);
    a.holder = reservedPassword || reconnectHolder;
    a.reservedPassword = reservedPassword;
    a.reconnectMatches = m_reconnectPlaces > 0 && reconnectRight;
}

bool NetServer::refuseByPassword(const ConnectAdmission& a, PResult& answer)
{
    const int64_t m = m_maxConnections;
    const int64_t r = m_reservedPlaces;
    const int64_t f = m_freeReservedPlaces;
    int refused = 0;
    if (r <= 0) {
        if (!a.serverPassword)
            refused = PRInvalidPassword;
    } else if (static_cast<uint64_t>(m - a.n) > static_cast<uint64_t>(r) || f <= 0) {
        if (!a.serverPassword && !a.holder)
            refused = PRInvalidMainOrReservedPassword;
    } else if (!a.holder) {
        answer = sendConnectDenied(PRInvalidReservedPassword);
        return true;
    }
    if (refused == 0)
        return false;
    recordPasswordFailure(refused);
    answer = sendConnectDenied(refused);
    return true;
}

PResult NetServer::answerRepeatedRequest(const ConnectAdmission& a)
{
    // A repeated request keeps the connection: one still waiting for its
    // acknowledgement waits on, a connected one stays connected (its
    // second acknowledgement is ignored), and the client gets the same id
    // again. Putting a connected one back to waiting would hand the game a
    // second new connection for a live id, or let it time out unseen while
    // the game still holds it.
    SWConnection& c = *m_connections[a.knownId];
    heardFrom(a.knownId, c, a.time);
    if (a.reconnectMatches && isWaitingPlain(a.knownId))
        m_returning.push_back(a.knownId);
    if (!m_accepts.allow(a.address, a.time))
        return PRIgnored;
    return sendConnectAccept(a.knownId);
}

bool NetServer::countPlaces(ConnectAdmission& a, PResult& answer)
{
    const int64_t m = m_maxConnections;
    const int64_t r = m_reservedPlaces;
    const int64_t f = m_freeReservedPlaces;
    const int64_t places = m_reconnectPlaces;
    // A right reconnect password is accepted as a waiting connection however
    // full the places are: it holds an id and no place until it
    // acknowledges, when it takes a kept place or joins as a newcomer.
    if (a.reconnectMatches) {
        a.takesReserved = r > 0 && a.reservedPassword && f > 0;
        return false;
    }
    // While the server is full, an acknowledged connection past the bound
    // (a burst acknowledges faster than newcomers ask) gives way as one
    // past the bound would, rather than the newcomer be denied.
    const bool full = (r > 0 && !a.holder && places + a.n + f >= m) ||
                      (places > 0 && !a.reconnectMatches && places + a.n + f >= m) || a.n >= m;
    if (full) {
        ensureUnjoined();
        if (m_unjoinedAcknowledged > joinBound()) {
            a.surplus = acknowledgedGiver(a.address);
            a.n -= a.surplus >= 0 ? 1 : 0;
        }
    }

    // Places are only counted here; they are taken once the request is accepted.
    if (r > 0) {
        if (a.holder) {
            a.takesReserved = f > 0;
        } else if (places + a.n + f >= m) {
            answer = sendConnectDenied(f > 0 ? PRInvalidReservedPassword : PRServerIsFull);
            return true;
        }
    }
    if (places > 0) {
        if (places + a.n + f >= m) {
            answer = sendConnectDenied(PRServerIsFull);
            return true;
        }
    }
    if (a.n >= m) {
        answer = sendConnectDenied(PRServerIsFull);
        return true;
    }
    return false;
}

bool NetServer::findGiverForId(ConnectAdmission& a, PResult& answer)
{
    // An id: while one is free, a waiting one takes no place of anyone (the
    // cap of those not joined is kept when it acknowledges); else a waiting
    // one gives way.
    if (m_freeIds.empty())
        removeClosedConnections();
    if (!m_freeIds.empty())
        return false;
    a.waitingGivesWay = waitingGiver(a.address);
    if (a.waitingGivesWay >= 0)
        return false;
    noteJoinBound(a.time, kJoinRefused);
    noteRefused(a);
    answer = PRAllocFailed;
    return true;
}

uint32_t NetServer::askedAgainKey(const vorn::network::ISocket::Address& sender)
{
    // The sketch keys its cells with a secret of its own; this only folds
    // port and address into its width.
    const uint64_t key = peerKey(sender) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(key >> 32);
}

bool NetServer::askedAgain(const ConnectAdmission& a)
{
    return m_askedAgain.count(askedAgainKey(a.sender), a.time) > 0;
}

bool NetServer::takesAtGrace(uint32_t address, unsigned newcomer, bool askedAgain, uint32_t time)
{
    // An address turned away lately that holds and owes nothing may be a
    // flood's, turning over its sockets; its player asking again is not.
    return askedAgain || (newcomer == 0 && m_refusedAddresses.count(address, time) == 0);
}

void NetServer::noteRefused(const ConnectAdmission& a)
{
    m_askedAgain.add(askedAgainKey(a.sender), a.time);
    m_refusedAddresses.add(a.address, a.time);
}

bool NetServer::keepJoinBound(ConnectAdmission& a, PResult& answer)
{
    // Unanswered, so that a client turned away here asks again. Returning
    // clients are held by their reconnect places alone: they all come back
    // at once after a restart, and no flood may push them out.
    // While fewer than a quarter of the places hold players, or players
    // are still coming in (one finished joining within a step's time), and
    // most of those joining keep step (a flood that takes none soon lags
    // whole; a slow client in a burst lags alone), or while none is
    // joining, three quarters may be joining at once: a burst of players
    // into an empty server joins in one or two rounds of requests, and so
    // does each round of a burst behind one address, whose clients ask
    // again together while the round before is still joining, slow ones
    // in it too. Else a quarter; past it, all that would give way go at
    // once, so that a flood that came in a burst shrinks back to the
    // quarter and turns over no faster than that quarter's grace allows.
    const int64_t players = a.n - static_cast<int64_t>(m_unjoinedAcknowledged);
    const bool comingIn = m_joinedOnce && timeIsBefore(a.time, m_lastJoinAt + kJoinStepTimeOut);
    const bool few =
        (players < static_cast<int64_t>(joinBound()) || comingIn) && 2 * m_unjoinedLagging < m_unjoinedAcknowledged;
    const unsigned bound = few || m_unjoinedAcknowledged == 0 ? unjoinedCap() : joinBound();
    const bool again = askedAgain(a);
    a.askedAgain = again;
    if (a.givesWay == kJoinPlaceFree && !a.reconnectMatches && a.surplus < 0)
        a.givesWay = joinPlaceFor(a.address, bound, again);
    for (unsigned over = m_unjoinedAcknowledged; a.givesWay >= 0 && over > bound; --over) {
        for (Unjoined& u : m_unjoined)
            if (u.id == a.givesWay)
                u.stage = kGoneStage;
        ++m_unjoinedGeneration;
        markUnjoinedStale();
        const int next = acknowledgedGiver(a.address, 0, again);
        if (next < 0)
            break;
        endUnjoined(a.givesWay, a.address);
        noteJoinBound(a.time, kJoinGaveWay);
        a.givesWay = next;
    }
    if (a.givesWay != kNoJoinPlace)
        return false;
    noteJoinBound(a.time, kJoinRefused);
    noteRefused(a);
    answer = PRIgnored;
    return true;
}

PResult NetServer::acceptNewConnection(ConnectAdmission& a)
{
    // The accept of a new connection is bounded by the places of those not
    // yet joined; only an accept sent again goes by the rate per address,
    // which would hold up clients behind one address that join together.
    SWConnection* created = new (std::nothrow) SWConnection(m_clock);
    if (!created)
        return PRAllocFailed;
    for (const int id : {a.surplus, a.givesWay, a.waitingGivesWay})
        if (id >= 0) {
            endUnjoined(id, a.address);
            noteJoinBound(a.time, kJoinGaveWay);
        }
    if (m_freeIds.empty())
        removeClosedConnections();
    if (m_freeIds.empty()) {
        delete created;
        return PRAllocFailed;
    }
    const int id = m_freeIds.back();
    m_freeIds.pop_back();
    created->setState(ConnectionState::Accepting);
    created->setPeerAddress(a.sender);
    m_connections[id].reset(created);
    indexConnection(id, created);
    created->setLastReceiveTime(a.time);
    created->setAcceptTime(a.time);
    m_credit[static_cast<unsigned>(id)] = ConnectRequestPacket::kSize;
    m_acceptedInPass.push_back(id);
    m_peerIndex.insert(peerKey(a.sender), id);
    if (a.takesReserved) {
        --m_freeReservedPlaces;
        created->setHoldsReservedPlace(true);
    }
    if (a.takesReserved)
        markUnjoinedStale(); // counted by the list once it is built again
    else
        listWaiting(id, *created);
    if (a.reconnectMatches)
        m_returning.push_back(id);
    if (a.askedAgain)
        m_askedAgainIds.push_back(id);
    else
        m_askedAgainIds.erase(id);
    return sendConnectAccept(id);
}

} // namespace vorn::mox2::io
