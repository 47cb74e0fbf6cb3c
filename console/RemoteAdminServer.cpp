#include "console/RemoteAdminServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

#include "core/diagnostics/AuditLine.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/LockoutRecords.h"
#include "core/system/PreciseClock.h"
#include "core/system/SystemCalls.h"
#include "core/system/TrueRandom.h"

namespace vorn::mox2::io {

namespace {

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

void putWord(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

} // namespace

std::optional<std::size_t> chooseConnectionToDrop(const std::vector<WaitingConnection>& waiting,
                                                  const std::string& newcomer,
                                                  const std::function<double(const std::string&)>& silentCloses)
{
    struct Holder {
        int count = 0;
        std::size_t oldest = 0;
        double closes = 0.0;
    };
    std::map<std::string, Holder> holders;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        Holder& holder = holders[waiting[i].address];
        if (holder.count++ == 0 || waiting[i].acceptTime < waiting[holder.oldest].acceptTime)
            holder.oldest = i;
    }
    const Holder* chosen = nullptr;
    for (auto& [address, holder] : holders) {
        holder.closes = silentCloses(address);
        const bool before = !chosen || holder.count > chosen->count ||
                            (holder.count == chosen->count &&
                             (holder.closes > chosen->closes ||
                              (holder.closes == chosen->closes &&
                               waiting[holder.oldest].acceptTime < waiting[chosen->oldest].acceptTime)));
        if (before)
            chosen = &holder;
    }
    if (!chosen)
        return std::nullopt;
    const auto own = holders.find(newcomer);
    const int ownCount = own == holders.end() ? 0 : own->second.count;
    if (ownCount >= chosen->count)
        return std::nullopt;
    return chosen->oldest;
}

bool setBlockingMode(int descriptor, bool nonBlocking)
{
    const int flags = fcntl(descriptor, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(descriptor, F_SETFL, wanted) == 0;
}

// ---- Connection

ServerConnection::ServerConnection(Server* server, int socket, const std::string& user, const std::string& password)
    : mServer(server), mSocket(socket), mExpectedUser(user), mExpectedPassword(password)
{
    setBlockingMode(mSocket, true);
}

ServerConnection::~ServerConnection()
{
    if (!mClosed)
        close();
}

bool ServerConnection::close()
{
    if (mSocket >= 0)
        ::close(mSocket);
    mSocket = -1;
    mClosed = true;
    return false;
}

bool ServerConnection::authenticateUser() const
{
    // Every byte of both texts is looked at whatever differs, so the time
    // taken tells nothing about how much of a guess was right.
    auto differs = [](const std::string& expected, const std::string& received) {
        unsigned difference = expected.size() == received.size() ? 0u : 1u;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const unsigned char other = i < received.size() ? static_cast<unsigned char>(received[i]) : 0;
            difference |= static_cast<unsigned char>(expected[i]) ^ other;
        }
        return difference;
    };
    const unsigned difference = differs(mExpectedUser, mReceivedUser) | differs(mExpectedPassword, mReceivedPassword);
    return difference == 0;
}

bool ServerConnection::makeChallenge()
{
    // Bytes 0-254 only; a drawn 255 is drawn again so every value is equally likely.
    int filled = 0;
    while (filled < kChallengeSize) {
        unsigned char drawn[kChallengeSize];
        if (!TrueRandom::random(drawn, kChallengeSize))
            return false;
        for (int i = 0; i < kChallengeSize && filled < kChallengeSize; ++i)
            if (drawn[i] != 255)
                mChallenge[filled++] = drawn[i];
    }
    return true;
}

std::string ServerConnection::unscramble(const std::string& raw) const
{
    // The terminator is sent in the clear; a text byte equal to its
    // challenge byte scrambles to zero, so the cut comes after unscrambling.
    std::string text = raw;
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) ^ mChallenge[i % kChallengeSize]);
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.erase(zero);
    return text;
}

ServerConnection::Io ServerConnection::receiveExactly(std::string& target, std::size_t size)
{
    char buffer[kReceiveBufferSize];
    while (target.size() < size) {
        if (mReadLeft == 0)
            return Io::Again;
        const std::size_t wanted = std::min({size - target.size(), kReceiveBufferSize, mReadLeft});
        const ssize_t got = ::recv(mSocket, buffer, wanted, 0);
        if (got > 0) {
            target.append(buffer, static_cast<std::size_t>(got));
            mReadLeft -= static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && wouldBlock(errno))
            return Io::Again;
        return Io::Closed; // the peer shut its side, or the socket failed
    }
    return Io::Done;
}

ServerConnection::Io ServerConnection::receiveWord(std::uint32_t& value)
{
    const Io io = receiveExactly(mPartial, 4);
    if (io != Io::Done)
        return io;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(mPartial[static_cast<std::size_t>(i)])) << (8 * i);
    mPartial.clear();
    return Io::Done;
}

ServerConnection::Io ServerConnection::sendPacked()
{
    while (mSent < mPacked.size()) {
        if (mWriteLeft == 0)
            return Io::Again;
        const std::size_t portion = std::min(mPacked.size() - mSent, mWriteLeft);
        const ssize_t put = ::send(mSocket, mPacked.data() + mSent, portion, MSG_NOSIGNAL);
        if (put > 0) {
            mSent += static_cast<std::size_t>(put);
            mWriteLeft -= static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && wouldBlock(errno))
            return Io::Again;
        return Io::Closed;
    }
    mPacked.clear();
    mSent = 0;
    return Io::Done;
}

bool ServerConnection::refuseLogin(const char* why, bool sendVerdict)
{
    mServer->recordLoginFailure(mPeerAddress, why);
    // The verdict goes out once if the socket takes it; the connection ends either way.
    const unsigned char refused = 0;
    if (sendVerdict)
        ::send(mSocket, &refused, 1, MSG_NOSIGNAL);
    return close();
}

void ServerConnection::dispatch()
{
    mOutgoingStrings.clear();
    bool oneWay = false;
    if (!mReceivedStrings.empty()) {
        const std::string header = mReceivedStrings.front();
        mReceivedStrings.pop_front();
        std::istringstream in(header);
        std::string name;
        std::string flag;
        in >> name >> flag;
        // A missing or unknown flag is taken as a request.
        oneWay = flag == "1";
        if (ServerService* service = mServer->getService(name)) {
            if (oneWay)
                service->handleMessage(mReceivedStrings);
            else
                service->handleMessage(mReceivedStrings, mOutgoingStrings);
        }
    }
    mReceivedStrings.clear();
    if (oneWay) {
        mState = State::ReceiveCount;
    } else {
        mFromDispatch = true;
        mState = State::Send;
    }
}

void ServerConnection::packOutgoing()
{
    mPacked.clear();
    mSent = 0;
    putWord(mPacked, static_cast<std::uint32_t>(mOutgoingStrings.size()));
    for (const std::string& text : mOutgoingStrings) {
        putWord(mPacked, static_cast<std::uint32_t>(text.size() + 1));
        mPacked.insert(mPacked.end(), text.begin(), text.end());
        mPacked.push_back(0);
    }
}

bool ServerConnection::run()
{
    if (mClosed)
        return false;
    const RemoteAdminSettings& limits = mServer->getSettings();
    if (!mLoggedIn && mServer->now() - mAcceptTime > limits.loginTimeout) {
        mServer->noteLimit(Server::LimitEvent::TimedOut, mPeerAddress);
        mServer->recordSilentClose(mPeerAddress);
        return close();
    }
    // A client that pipelines requests, or sends or reads slowly, gets this
    // much per frame; the rest stays in the socket for the next poll.
    mMessagesLeft = limits.maxMessagesPerPoll;
    mReadLeft = limits.maxReadPerPoll;
    mWriteLeft = limits.maxWritePerPoll;
    mPushedThisPoll.clear();

    for (;;)
        if (const std::optional<bool> answer = runState(limits))
            return *answer;
}

std::optional<bool> ServerConnection::runState(const RemoteAdminSettings& limits)
{
    switch (mState) {
    case State::SendChallenge:
        return sendChallenge();
    case State::ReceiveUserLength:
    case State::ReceivePasswordLength:
        return receiveLoginLength(limits);
    case State::ReceiveUser:
        return receiveUser();
    case State::ReceivePassword:
        return receivePasswordAndLogIn();
    case State::SendVerdict:
        return sendThenListen();
    case State::ReceiveCount:
        return receiveStringCount(limits);
    case State::ReceiveLength:
        return receiveStringLength(limits);
    case State::ReceiveData:
        return receiveString();
    case State::Dispatch:
        mMessagesLeft -= mMessagesLeft > 0 ? 1 : 0;
        dispatch();
        return std::nullopt;
    case State::Send:
        return collectOutgoing();
    case State::SendData:
        return sendThenListen();
    }
    return std::nullopt;
}

std::optional<bool> ServerConnection::afterIo(Io io)
{
    if (io == Io::Again)
        return true;
    if (io == Io::Closed)
        return close();
    return std::nullopt;
}

std::optional<bool> ServerConnection::sendChallenge()
{
    if (mPacked.empty()) {
        if (!makeChallenge()) {
            mServer->noteNoChallenge();
            return close();
        }
        mPacked.assign(mChallenge, mChallenge + kChallengeSize);
        mSent = 0;
    }
    if (const std::optional<bool> answer = afterIo(sendPacked()))
        return answer;
    mState = State::ReceiveUserLength;
    return std::nullopt;
}

std::optional<bool> ServerConnection::receiveLoginLength(const RemoteAdminSettings& limits)
{
    const bool user = mState == State::ReceiveUserLength;
    std::uint32_t& length = user ? mUserLength : mPasswordLength;
    if (const std::optional<bool> answer = afterIo(receiveWord(length)))
        return answer;
    if (length > limits.maxLoginLength)
        return refuseLogin(user ? "user name too long" : "password too long", false);
    mState = user ? State::ReceiveUser : State::ReceivePassword;
    return std::nullopt;
}

std::optional<bool> ServerConnection::receiveUser()
{
    if (const std::optional<bool> answer = afterIo(receiveExactly(mPartial, mUserLength)))
        return answer;
    mReceivedUser = unscramble(mPartial);
    mPartial.clear();
    mState = State::ReceivePasswordLength;
    return true; // the login always spans two polls
}

std::optional<bool> ServerConnection::receivePasswordAndLogIn()
{
    if (const std::optional<bool> answer = afterIo(receiveExactly(mPartial, mPasswordLength)))
        return answer;
    mReceivedPassword = unscramble(mPartial);
    std::fill(mPartial.begin(), mPartial.end(), '\0');
    mPartial.clear();
    // An address locked out meanwhile is refused even with the right
    // password, so parallel connections cannot keep guessing.
    const bool locked = mServer->isLockedOut(mPeerAddress);
    const bool accepted = authenticateUser();
    std::fill(mReceivedPassword.begin(), mReceivedPassword.end(), '\0');
    mReceivedPassword.clear();
    if (locked)
        return refuseLogin("address locked out", true);
    if (!accepted)
        return refuseLogin("wrong user name or password", true);
    mServer->recordLoginSuccess(mPeerAddress);
    mLoggedIn = true;
    auditLine(DT_Info, __FILE__, __LINE__, "Remote administration: login from " + mPeerAddress);
    mPacked.assign(1, 1);
    mSent = 0;
    mState = State::SendVerdict;
    return std::nullopt;
}

std::optional<bool> ServerConnection::sendThenListen()
{
    if (const std::optional<bool> answer = afterIo(sendPacked()))
        return answer;
    mState = State::ReceiveCount;
    return std::nullopt;
}

std::optional<bool> ServerConnection::receiveStringCount(const RemoteAdminSettings& limits)
{
    // Idle, or done for this poll: the next poll starts by offering the
    // services' pushed lines.
    auto endPoll = [this] {
        mFromDispatch = false;
        mState = State::Send;
        return true;
    };
    if (mPartial.empty()) {
        if (mMessagesLeft == 0)
            return endPoll();
        mReceivedStrings.clear();
    }
    const Io io = receiveWord(mStringCount);
    if (io == Io::Again)
        return endPoll();
    if (io == Io::Closed)
        return close();
    if (mStringCount == 0) {
        mMessagesLeft -= mMessagesLeft > 0 ? 1 : 0; // a message without header is dropped
        return std::nullopt;
    }
    if (mStringCount > limits.maxStringCount) {
        Debug(DT_Warning, __FILE__, __LINE__, "") << "Remote administration: " << mPeerAddress
                                                  << " sent a message of " << mStringCount << " strings";
        return close();
    }
    mMessageBytes = 0;
    mState = State::ReceiveLength;
    return std::nullopt;
}

std::optional<bool> ServerConnection::receiveStringLength(const RemoteAdminSettings& limits)
{
    if (mStringCount == 0) {
        mState = State::Dispatch;
        return std::nullopt;
    }
    if (const std::optional<bool> answer = afterIo(receiveWord(mStringLength)))
        return answer;
    if (mStringLength > limits.maxStringLength ||
        mStringLength > limits.maxMessageBytes - std::min(mMessageBytes, limits.maxMessageBytes)) {
        Debug(DT_Warning, __FILE__, __LINE__, "") << "Remote administration: " << mPeerAddress
                                                  << " sent a string of " << mStringLength << " bytes";
        return close();
    }
    mMessageBytes += mStringLength;
    mStringBuffer.clear();
    mStringBuffer.reserve(mStringLength);
    mState = State::ReceiveData;
    return std::nullopt;
}

std::optional<bool> ServerConnection::receiveString()
{
    if (const std::optional<bool> answer = afterIo(receiveExactly(mStringBuffer, mStringLength)))
        return answer;
    const std::size_t zero = mStringBuffer.find('\0');
    mReceivedStrings.push_back(zero == std::string::npos ? mStringBuffer : mStringBuffer.substr(0, zero));
    std::string().swap(mStringBuffer);
    --mStringCount;
    mState = State::ReceiveLength;
    return std::nullopt;
}

std::optional<bool> ServerConnection::collectOutgoing()
{
    if (!mFromDispatch)
        mOutgoingStrings.clear();
    mFromDispatch = false;
    for (const auto& [name, service] : mServer->getServices()) {
        std::list<std::string> pushed;
        service->getMessageToSend(pushed);
        std::size_t& sent = mPushedThisPoll[service];
        const std::size_t offered = pushed.size();
        auto fresh = pushed.begin();
        std::advance(fresh, std::min(sent, offered));
        mOutgoingStrings.splice(mOutgoingStrings.end(), pushed, fresh, pushed.end());
        sent = offered;
    }
    if (mOutgoingStrings.empty()) {
        mState = State::ReceiveCount;
        return std::nullopt;
    }
    packOutgoing();
    mOutgoingStrings.clear();
    mState = State::SendData;
    return std::nullopt;
}

// ---- Server

Server::Server(const std::string& address, int port, const std::string& user, const std::string& password,
               RemoteAdminSettings settings)
    : mAddress(address), mPort(port), mUser(user), mPassword(password), mSettings(std::move(settings))
{
    mLimitLines.what = "connections refused or dropped";
    mLimitLines.kinds = {
        "dropped for a newcomer before their login",
        "closed at the connection limit",
        "closed beyond their address's share of connections that have not logged in",
        "that did not log in in time",
    };
    mFailureLines.what = "failed logins";
    mFailureLines.audit = true;
    mLockOutLines.what = "addresses locked out after failed logins";
    mLockOutLines.audit = true;
    mChallengeLines.what = "connections closed without a challenge for want of secure random bytes";
    mChallengeLines.severity = DT_Error;
    for (LineGroup* group : {&mLimitLines, &mFailureLines, &mLockOutLines, &mChallengeLines})
        group->counts.assign(std::max<std::size_t>(1, group->kinds.size()), 0);
}

Server::~Server()
{
    mConnections.clear();
    if (mSocket >= 0) {
        ::shutdown(mSocket, SHUT_RDWR);
        ::close(mSocket);
    }
}

bool Server::addService(ServerService* service)
{
    if (!service)
        return false;
    const bool isNew = mServices.find(service->getName()) == mServices.end();
    mServices[service->getName()] = service;
    return isNew;
}

ServerService* Server::getService(const std::string& name) const
{
    const auto found = mServices.find(name);
    return found == mServices.end() ? nullptr : found->second;
}

double Server::now() const
{
    return mSettings.clock ? mSettings.clock() : getPreciseTime();
}

bool Server::startListening()
{
    // The driver calls every frame; a failing start-up is reported once.
    auto fail = [this](const std::string& why) {
        if (!mStartFailureReported)
            Debug(DT_Error, __FILE__, __LINE__, "") << "Remote administration: " << why;
        mStartFailureReported = true;
        return false;
    };
    if (mUser.empty() || mPassword.empty())
        return fail("refusing to start without a user name and a password");

    WSADATA data{};
    if (WSAStartup(0x0202, &data) != 0 || data.wVersion != 0x0202)
        return fail("socket layer unavailable");

    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (mPort < 0 || mPort > 65535)
        return fail("port " + std::to_string(mPort) + " out of range");
    local.sin_port = htons(static_cast<std::uint16_t>(mPort));
    if (mAddress == "0.0.0.0")
        local.sin_addr.s_addr = htonl(INADDR_ANY);
    else if (inet_pton(AF_INET, mAddress.c_str(), &local.sin_addr) != 1)
        return fail("address \"" + mAddress + "\" is not an IPv4 address");

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(std::string("cannot create a socket: ") + std::strerror(errno));
    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 || !setBlockingMode(fd, true)) {
        const int error = errno;
        ::close(fd);
        return fail(std::string("cannot set socket options: ") + std::strerror(error));
    }
    const std::string where = mAddress + ":" + std::to_string(mPort);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const int error = errno;
        ::close(fd);
        return fail("cannot bind " + where + ": " + std::strerror(error));
    }
    if (::listen(fd, kListenBacklog) != 0) {
        const int error = errno;
        ::close(fd);
        return fail("cannot listen on " + where + ": " + std::strerror(error));
    }
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    mBoundPort = getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) == 0 ? ntohs(bound.sin_port) : mPort;
    mSocket = fd;
    mListening = true;
    mStartFailureReported = false;
    Debug(DT_Info, __FILE__, __LINE__, "")
        << "Remote administration: listening on " << mAddress << ":" << mBoundPort;
    return true;
}

void Server::acceptOne()
{
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int fd = ::accept4(mSocket, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return; // nothing pending, or the peer has gone already
    char text[INET_ADDRSTRLEN] = {};
    const std::string address =
        inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text) ? std::string(text) : std::string("?");

    if (!admit(address)) {
        ::close(fd);
        return;
    }
    auto connection = std::make_unique<ServerConnection>(this, fd, mUser, mPassword);
    connection->setPeerAddress(address);
    connection->setAcceptTime(now());
    mConnections.push_back(std::move(connection));
    updateConnectionCounts();
}

bool Server::admit(const std::string& address)
{
    // A locked-out address may not take anyone's place.
    if (isLockedOut(address))
        return false;
    std::vector<WaitingConnection> waiting;
    std::vector<std::list<std::unique_ptr<ServerConnection>>::iterator> places;
    long fromAddress = 0;
    for (auto it = mConnections.begin(); it != mConnections.end(); ++it) {
        if ((*it)->isLoggedIn() || (*it)->isClosed())
            continue;
        waiting.push_back({(*it)->getPeerAddress(), (*it)->getAcceptTime()});
        places.push_back(it);
        fromAddress += (*it)->getPeerAddress() == address ? 1 : 0;
    }
    if (fromAddress >= mSettings.maxPendingPerAddress) {
        noteLimit(LimitEvent::RefusedShare, address);
        return false;
    }
    if (static_cast<int>(mConnections.size()) < mSettings.maxConnections)
        return true;
    // Full: the newcomer takes a place that waits for its login, from the
    // address holding the most, then from addresses whose silent
    // connections the server had to close lately, so that neither one host
    // nor silent peers from many addresses can keep an administrator from
    // another out.
    const std::optional<std::size_t> drop =
        chooseConnectionToDrop(waiting, address, [this](const std::string& from) { return silentCloses(from); });
    if (!drop) {
        noteLimit(LimitEvent::RefusedFull, address);
        return false;
    }
    noteLimit(LimitEvent::Dropped, waiting[*drop].address);
    recordSilentClose(waiting[*drop].address);
    mConnections.erase(places[*drop]);
    return true;
}

void Server::recordSilentClose(const std::string& address)
{
    const double time = now();
    auto found = mSilent.find(address);
    if (found == mSilent.end()) {
        if (mSilent.size() >= mSettings.maxTrackedAddresses && !mSilent.empty()) {
            // Forget the address whose count has faded most.
            mSilent.erase(std::min_element(mSilent.begin(), mSilent.end(), [&](const auto& a, const auto& b) {
                return faded(a.second) < faded(b.second);
            }));
        }
        found = mSilent.emplace(address, SilentRecord{}).first;
    }
    SilentRecord& record = found->second;
    record.count = faded(record) + 1.0;
    record.last = time;
}

double Server::faded(const SilentRecord& record) const
{
    const double age = std::max(0.0, now() - record.last);
    const double span = mSettings.silentCloseTime > 0.0 ? mSettings.silentCloseTime : 1.0;
    return record.count * std::exp(-age / span);
}

double Server::silentCloses(const std::string& address) const
{
    const auto found = mSilent.find(address);
    return found == mSilent.end() ? 0.0 : faded(found->second);
}

bool Server::lineDue(LineGroup& group, std::size_t kind)
{
    const bool pending = std::any_of(group.counts.begin(), group.counts.end(), [](int n) { return n > 0; });
    if (pending || (group.anyLine && now() - group.lastLine < mSettings.limitReportInterval)) {
        ++group.counts[std::min(kind, group.counts.size() - 1)];
        return false;
    }
    group.anyLine = true;
    group.lastLine = now();
    return true;
}

void Server::writeLine(const LineGroup& group, const std::string& text)
{
    if (group.audit)
        auditLine(group.severity, __FILE__, __LINE__, text);
    else
        Debug(group.severity, __FILE__, __LINE__, "") << text;
}

void Server::flushLines(LineGroup& group)
{
    int total = 0;
    for (int n : group.counts)
        total += n;
    if (total == 0 || now() - group.lastLine < mSettings.limitReportInterval)
        return;
    std::ostringstream text;
    text << "Remote administration: in the last " << std::lround(now() - group.lastLine) << " s, " << total
         << " more " << group.what;
    if (group.kinds.size() > 1) {
        const char* separator = ": ";
        for (std::size_t i = 0; i < group.kinds.size(); ++i) {
            if (group.counts[i] == 0)
                continue;
            text << separator << group.counts[i] << ' ' << group.kinds[i];
            separator = ", ";
        }
    }
    std::fill(group.counts.begin(), group.counts.end(), 0);
    writeLine(group, text.str());
    group.lastLine = now();
}

void Server::noteLimit(LimitEvent event, const std::string& address)
{
    if (!lineDue(mLimitLines, static_cast<std::size_t>(event)))
        return;
    std::string text = "Remote administration: ";
    switch (event) {
    case LimitEvent::Dropped:
        text += "connection limit reached, dropping " + address + " that has not logged in";
        break;
    case LimitEvent::RefusedFull:
        text += "connection limit reached, closing " + address;
        break;
    case LimitEvent::RefusedShare:
        text += address + " has its share of connections that have not logged in; closing further ones";
        break;
    case LimitEvent::TimedOut:
        text += address + " did not log in in time";
        break;
    }
    writeLine(mLimitLines, text);
}

void Server::noteNoChallenge()
{
    if (lineDue(mChallengeLines, 0))
        writeLine(mChallengeLines, "Remote administration: no secure random bytes for a login challenge");
}

void Server::updateConnectionCounts()
{
    for (const auto& [name, service] : mServices)
        service->setConnectionCount(static_cast<int>(mConnections.size()));
}

bool Server::run()
{
    if (!mListening && !startListening())
        return false;
    acceptOne();
    for (const auto& connection : mConnections)
        connection->run();
    for (const auto& [name, service] : mServices)
        service->handleUpdate();
    const std::size_t before = mConnections.size();
    mConnections.remove_if([](const std::unique_ptr<ServerConnection>& c) { return c->isClosed(); });
    if (mConnections.size() != before)
        updateConnectionCounts();
    for (LineGroup* group : {&mLimitLines, &mFailureLines, &mLockOutLines, &mChallengeLines})
        flushLines(*group);
    return true;
}

bool Server::isLockedOut(const std::string& address)
{
    const auto found = mFailures.find(address);
    if (found != mFailures.end())
        return found->second.lockedUntil > now();
    return mUntracked.lockedUntil > now();
}

bool Server::makeRoomForFailure(double time)
{
    // Forget what has expired first, then the oldest failure of an address
    // not locked out. A lock never gives way: one that did would let the
    // locked address in again once enough others failed.
    std::erase_if(mFailures, [&](const auto& entry) {
        return entry.second.lockedUntil <= time && time - entry.second.lastFailure > mSettings.lockOutTime;
    });
    if (mFailures.size() < mSettings.maxTrackedAddresses)
        return true;
    auto oldest = mFailures.end();
    for (auto it = mFailures.begin(); it != mFailures.end(); ++it)
        if (it->second.lockedUntil <= time &&
            (oldest == mFailures.end() || it->second.lastFailure < oldest->second.lastFailure))
            oldest = it;
    if (oldest == mFailures.end())
        return false;
    mFailures.erase(oldest);
    return true;
}

void Server::recordLoginFailure(const std::string& address, const char* why)
{
    if (lineDue(mFailureLines, 0))
        writeLine(mFailureLines, "Remote administration: failed login from " + address + " (" + why + ")");
    const double time = now();
    // Every tracked address is locked out: the addresses without a place
    // share one count, and are locked out together when it is reached,
    // rather than let any of them guess on uncounted.
    const bool tracked = mFailures.find(address) != mFailures.end() ||
                         mFailures.size() < mSettings.maxTrackedAddresses || makeRoomForFailure(time);
    const bool fresh = tracked && mFailures.find(address) == mFailures.end();
    FailureRecord& record = tracked ? mFailures[address] : mUntracked;
    // A newcomer was locked out with the others until it found a place.
    if (fresh && mUntracked.lockedUntil > time)
        record.lockedUntil = mUntracked.lockedUntil;
    if (record.failures > 0 && time - record.lastFailure > mSettings.lockOutTime)
        record.failures = 0;
    ++record.failures;
    record.lastFailure = time;
    if (record.failures >= mSettings.maxFailedLogins) {
        record.failures = 0;
        record.lockedUntil = time + mSettings.lockOutTime;
        if (lineDue(mLockOutLines, 0)) {
            std::ostringstream text;
            text << "Remote administration: " << address
                 << (tracked ? "" : " and every address not among those already locked out") << " locked out for "
                 << mSettings.lockOutTime << " s after failed logins";
            writeLine(mLockOutLines, text.str());
        }
    }
}

void Server::recordLoginSuccess(const std::string& address)
{
    mFailures.erase(address);
    mSilent.erase(address);
}

void Server::saveLockouts(std::vector<unsigned char>& out) const
{
    std::vector<LockoutRecord> tracked;
    for (const auto& [address, record] : mFailures)
        tracked.push_back({address, record.failures, record.lastFailure, record.lockedUntil});
    saveLockoutRecords(out, tracked, {"", mUntracked.failures, mUntracked.lastFailure, mUntracked.lockedUntil},
                       now());
}

bool Server::validLockouts(const unsigned char* data, std::size_t size, const RemoteAdminSettings& settings)
{
    std::vector<LockoutRecord> tracked;
    LockoutRecord untracked;
    return loadLockoutRecords(data, size, settings.maxTrackedAddresses, settings.lockOutTime, 0.0, 0, tracked,
                              untracked);
}

bool Server::loadLockouts(const unsigned char* data, std::size_t size, std::uint32_t elapsedMs)
{
    std::vector<LockoutRecord> tracked;
    LockoutRecord untracked;
    if (!loadLockoutRecords(data, size, mSettings.maxTrackedAddresses, mSettings.lockOutTime, now(), elapsedMs,
                            tracked, untracked))
        return false;
    mFailures.clear();
    for (const LockoutRecord& r : tracked)
        mFailures[r.address] = FailureRecord{r.failures, r.lastFailure, r.lockedUntil};
    mUntracked = FailureRecord{untracked.failures, untracked.lastFailure, untracked.lockedUntil};
    return true;
}

} // namespace vorn::mox2::io
