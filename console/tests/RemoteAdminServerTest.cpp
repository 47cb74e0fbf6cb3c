// The remote administration server driven over loopback by a small client:
// challenge and login, requests and replies, pushed lines, lock-outs,
// time-outs, the connection caps, the work done per poll and hostile
// lengths. The server's clock is a fake one, so no test waits for real time
// to pass; clients that stand for other hosts bind other loopback addresses.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/OldConsole.h"
#include "console/RemoteAdminServer.h"
#include "console/RemoteConsoleServices.h"
#include "console/tests/RemoteAdminWire.h"
#include "core/diagnostics/Debug.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using wire::message;
using wire::word;

using Strings = std::vector<std::string>;

namespace {

// Upper bound of server polls while a client waits for something; loopback
// delivers at once, so this is only a guard against hanging.
constexpr int kMaxPolls = 2000;


// Warnings of the debug channel, captured while a test runs.
std::vector<std::string>& capturedWarnings()
{
    static std::vector<std::string> lines;
    return lines;
}

void captureWarning(DebugType, const std::string&, const std::string&, int, const std::string&,
                    const std::string& text, const std::string&)
{
    capturedWarnings().push_back(text);
}

// A service that records what it got and answers with set strings.
struct RecordingService : ServerService {
    explicit RecordingService(const std::string& name) : ServerService(name) {}
    bool handleMessage(std::list<std::string>& message, std::list<std::string>& reply) override
    {
        requests.emplace_back(message.begin(), message.end());
        reply.insert(reply.end(), answer.begin(), answer.end());
        ++dispatchedThisPoll;
        if (onRequest)
            onRequest();
        return true;
    }
    bool handleMessage(std::list<std::string>& message) override
    {
        oneWay.emplace_back(message.begin(), message.end());
        ++dispatchedThisPoll;
        return true;
    }
    bool getMessageToSend(std::list<std::string>&) override { return true; }
    // Called once at the end of every server poll.
    bool handleUpdate() override
    {
        ++polls;
        mostInOnePoll = std::max(mostInOnePoll, dispatchedThisPoll);
        dispatchedThisPoll = 0;
        return true;
    }

    std::vector<Strings> requests;
    std::vector<Strings> oneWay;
    Strings answer;
    std::function<void()> onRequest;
    int polls = 0;
    int dispatchedThisPoll = 0;
    int mostInOnePoll = 0;
};

// Connects to the server's port on 127.0.0.1 without blocking, then waits
// for the handshake (a guard, not a measure: loopback answers at once); false
// when it does not complete.
bool connectTo(int fd, int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    setBlockingMode(fd, true);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)
        return false;
    pollfd entry{fd, POLLOUT, 0};
    for (int wait = 0; wait < kMaxPolls && ::poll(&entry, 1, 1) == 0; ++wait) {
    }
    int error = -1;
    socklen_t size = sizeof error;
    const bool done = (entry.revents & POLLOUT) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
                      error == 0;
    setBlockingMode(fd, false);
    return done;
}

class Client {
public:
    // `from` is the loopback address the client connects from, standing
    // for a host of its own; the default is 127.0.0.1.
    Client(int port, Server& server, const char* from = nullptr) : mServer(server)
    {
        mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Small messages go out at once, not held back for the server's ack.
        const int on = 1;
        ::setsockopt(mSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &local.sin_addr);
            if (::bind(mSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
                return;
        }
        connected = connectTo(mSocket, port);
    }
    ~Client() { ::close(mSocket); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Sends everything, letting the server read while the socket is full;
    // stops when the server has closed the connection.
    void send(const std::string& bytes)
    {
        std::size_t done = 0;
        for (int poll = 0; poll < kMaxPolls && done < bytes.size(); ++poll) {
            const ssize_t put =
                ::send(mSocket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put > 0) {
                done += static_cast<std::size_t>(put);
                continue;
            }
            if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return;
            mServer.run();
        }
    }

    // Polls the server until `count` bytes have arrived; false when the
    // server closed the connection first (or never sent them).
    bool receive(Server& server, std::size_t count, std::string& out)
    {
        out.clear();
        for (int poll = 0; poll < kMaxPolls && mBuffered.size() < count && !mClosed; ++poll) {
            server.run();
            drain();
            if (mBuffered.size() < count && !mClosed)
                wait();
        }
        if (mBuffered.size() < count)
            return false;
        out = mBuffered.substr(0, count);
        mBuffered.erase(0, count);
        return true;
    }

    std::uint32_t receiveWord(Server& server, bool& ok)
    {
        std::string bytes;
        ok = receive(server, 4, bytes);
        std::uint32_t value = 0;
        for (std::size_t i = 0; ok && i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
        return value;
    }

    // Reads one message, checking each string's length and terminator.
    bool receiveMessage(Server& server, Strings& strings)
    {
        strings.clear();
        bool ok = false;
        const std::uint32_t count = receiveWord(server, ok);
        for (std::uint32_t i = 0; ok && i < count; ++i) {
            const std::uint32_t length = receiveWord(server, ok);
            std::string text;
            ok = ok && length > 0 && receive(server, length, text);
            if (!ok || text.back() != '\0')
                return false;
            text.pop_back();
            strings.push_back(text);
        }
        return ok;
    }

    // True once the server has closed the connection; reads what came.
    bool closedNow()
    {
        drain();
        return mClosed;
    }

    // Runs the server a few polls; true when nothing at all arrived.
    bool silentFor(Server& server, int polls = 5)
    {
        for (int i = 0; i < polls; ++i) {
            server.run();
            drain();
        }
        return mBuffered.empty() && !mClosed;
    }

    // Polls until the server closes the connection; what came before is kept.
    bool closedBy(Server& server)
    {
        for (int poll = 0; poll < kMaxPolls && !mClosed; ++poll) {
            server.run();
            drain();
            if (!mClosed)
                wait();
        }
        return mClosed;
    }

    std::string challenge;
    bool connected = false;
    const std::string& buffered() const { return mBuffered; }
    // Bytes that have arrived and that the client has not read yet.
    std::size_t unread() const
    {
        int count = 0;
        return ::ioctl(mSocket, FIONREAD, &count) == 0 ? static_cast<std::size_t>(count) : 0;
    }

    std::string scrambled(const std::string& text) const
    {
        std::string out = text;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<char>(out[i] ^ challenge[i % 10]);
        return out;
    }

    std::string loginBytes(const std::string& user, const std::string& password) const
    {
        return word(static_cast<std::uint32_t>(user.size() + 1)) + scrambled(user) + std::string(1, '\0') +
               word(static_cast<std::uint32_t>(password.size() + 1)) + scrambled(password) + std::string(1, '\0');
    }

    // Reads the challenge, logs in and answers the verdict byte (-1: none came).
    int login(Server& server, const std::string& user, const std::string& password)
    {
        if (!receive(server, 10, challenge))
            return -1;
        send(loginBytes(user, password));
        std::string verdict;
        return receive(server, 1, verdict) ? static_cast<unsigned char>(verdict[0]) : -1;
    }

private:
    void drain()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::recv(mSocket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                mBuffered.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                mClosed = true;
            return;
        }
    }
    void wait()
    {
        pollfd entry{mSocket, POLLIN, 0};
        ::poll(&entry, 1, 1);
    }

    Server& mServer;
    int mSocket = -1;
    bool mClosed = false;
    std::string mBuffered;
};

class RemoteAdminTest : public ::testing::Test {
protected:
    static constexpr const char* kUser = "admin";
    static constexpr const char* kPassword = "s3cret pass";

    void SetUp() override
    {
        capturedWarnings().clear();
        setDebugCallback(DT_Warning, captureWarning);
        setDebugCallback(DT_Info, nullptr);
        settings.clock = [this] { return fakeTime; };
    }
    void TearDown() override
    {
        setDebugCallback(DT_Warning, defaultCallback);
        setDebugCallback(DT_Info, defaultCallback);
    }

    // Starts a server on an ephemeral loopback port with the test services.
    Server& start(const std::string& password = kPassword)
    {
        server = std::make_unique<Server>("127.0.0.1", 0, kUser, password, settings);
        server->addService(&console);
        server->addService(&info);
        server->addService(&recorder);
        EXPECT_TRUE(server->run());
        EXPECT_NE(server->getListeningPort(), 0);
        return *server;
    }

    std::unique_ptr<Client> connect(const char* from = nullptr)
    {
        auto client = std::make_unique<Client>(server->getListeningPort(), *server, from);
        EXPECT_TRUE(client->connected);
        return client;
    }

    std::unique_ptr<Client> loggedIn(const char* from = nullptr)
    {
        auto client = connect(from);
        EXPECT_EQ(client->login(*server, kUser, kPassword), 1);
        return client;
    }

    bool anyWarningHas(const std::string& text) const
    {
        for (const std::string& line : capturedWarnings())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    double fakeTime = 100.0;
    RemoteAdminSettings settings;
    OldConsole remote;
    ConsoleMessageServer console{&remote, "ConsoleMessage"};
    ConsoleInfoServer info{&remote, "ConsoleInfo"};
    RecordingService recorder{"Recorder"};
    std::unique_ptr<Server> server;
};

} // namespace

TEST_F(RemoteAdminTest, ChallengeLoginAndConsoleLines)
{
    start();
    auto client = connect();
    ASSERT_TRUE(client->receive(*server, 10, client->challenge));
    for (char byte : client->challenge)
        EXPECT_LT(static_cast<unsigned char>(byte), 255);
    EXPECT_EQ(recorder.getConnectionCount(), 1);

    client->send(client->loginBytes(kUser, kPassword));
    std::string verdict;
    ASSERT_TRUE(client->receive(*server, 1, verdict));
    EXPECT_EQ(verdict[0], 1);

    client->send(message({"ConsoleMessage 0", "echo hi", "Nothing.here", "echo there"}));
    Strings reply;
    ASSERT_TRUE(client->receiveMessage(*server, reply));
    EXPECT_EQ(reply, (Strings{"hi", "Unauthorized method!", "there"}));
    EXPECT_TRUE(client->silentFor(*server));
}

TEST_F(RemoteAdminTest, ChallengesDifferBetweenConnections)
{
    start();
    auto first = connect();
    ASSERT_TRUE(first->receive(*server, 10, first->challenge));
    auto second = connect();
    ASSERT_TRUE(second->receive(*server, 10, second->challenge));
    EXPECT_NE(first->challenge, second->challenge);
}

TEST_F(RemoteAdminTest, RefusedLoginsSendZeroCloseAndAreLoggedWithoutThePassword)
{
    start();
    struct Case {
        std::string user, password;
    };
    for (const Case& attempt : {Case{kUser, "hunter2"}, Case{"Admin", kPassword}, Case{kUser, ""},
                                Case{kUser, std::string(kPassword) + "x"}}) {
        fakeTime += 1000; // never reaches the lock-out here
        auto client = connect();
        EXPECT_EQ(client->login(*server, attempt.user, attempt.password), 0) << attempt.user << "/" << attempt.password;
        EXPECT_TRUE(client->closedBy(*server));
        EXPECT_EQ(recorder.getConnectionCount(), 0);
    }
    EXPECT_TRUE(anyWarningHas("failed login from 127.0.0.1"));
    for (const std::string& line : capturedWarnings()) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    }
}

TEST_F(RemoteAdminTest, FloodOfBadLoginsLocksTheAddressOutForAWhile)
{
    settings.maxFailedLogins = 3;
    settings.lockOutTime = 60.0;
    start();
    for (int i = 0; i < 3; ++i) {
        auto client = connect();
        EXPECT_EQ(client->login(*server, kUser, "guess" + std::to_string(i)), 0);
        EXPECT_TRUE(client->closedBy(*server));
    }
    EXPECT_TRUE(anyWarningHas("locked out"));

    // Locked: even the right password gets no challenge.
    auto locked = connect();
    EXPECT_TRUE(locked->closedBy(*server));
    EXPECT_TRUE(locked->buffered().empty());

    fakeTime += 30.0;
    auto stillLocked = connect();
    EXPECT_TRUE(stillLocked->closedBy(*server));

    fakeTime += 31.0;
    auto client = connect();
    EXPECT_EQ(client->login(*server, kUser, kPassword), 1);
}

TEST_F(RemoteAdminTest, ALockedOutAddressStaysLockedOutHoweverManyOthersFail)
{
    struct Case {
        const char* what;
        std::size_t tracked; // the table's size
        int others;          // other addresses failing after the lock...
        int failuresEach;    // ...this many times each
    };
    const Case cases[] = {
        {"more others than the table holds fail once", 8, 20, 1},
        {"more others than the table holds are locked out too", 8, 20, 3},
        {"the full-size table overflows", 1024, 1100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakeTime = 100.0;
        settings.maxFailedLogins = 3;
        settings.lockOutTime = 60.0;
        settings.maxTrackedAddresses = c.tracked;
        start();
        for (int guess = 0; guess < 3; ++guess) {
            auto client = connect("127.0.3.1");
            EXPECT_EQ(client->login(*server, kUser, "guess"), 0);
        }
        // Over half the lock-out, so that the lock's failure is the oldest.
        for (int other = 0; other < c.others; ++other) {
            fakeTime += 30.0 / c.others;
            for (int failure = 0; failure < c.failuresEach; ++failure)
                server->recordLoginFailure("10.1." + std::to_string(other / 256) + "." + std::to_string(other % 256),
                                           "wrong user name or password");
        }
        // A newcomer guessing now is locked out too, tracked or not.
        for (int guess = 0; guess < 3; ++guess)
            server->recordLoginFailure("127.0.4.1", "wrong user name or password");
        EXPECT_TRUE(server->isLockedOut("127.0.4.1"));

        // The right password from the locked address is refused until the lock-out ends.
        fakeTime = 159.0;
        auto refused = connect("127.0.3.1");
        EXPECT_TRUE(refused->closedBy(*server));
        EXPECT_TRUE(refused->buffered().empty());
        fakeTime += 2.0;
        auto admitted = connect("127.0.3.1");
        EXPECT_EQ(admitted->login(*server, kUser, kPassword), 1);
        server.reset();
    }
}

TEST_F(RemoteAdminTest, AnAddressThatFindsAPlaceTakesOnTheSharedLockOut)
{
    settings.maxFailedLogins = 3;
    settings.lockOutTime = 60.0;
    settings.maxTrackedAddresses = 2;
    start();
    const char* kWrong = "wrong user name or password";
    for (const char* address : {"10.0.0.1", "10.0.0.2"})
        for (int i = 0; i < 3; ++i)
            server->recordLoginFailure(address, kWrong);
    // Every place locked: the others share one count and are locked at 150.
    fakeTime = 150.0;
    for (int i = 0; i < 3; ++i)
        server->recordLoginFailure("10.0.1." + std::to_string(i), kWrong);
    ASSERT_TRUE(server->isLockedOut("127.0.5.1"));
    // The first two run out; one of the others, whose connection was open
    // when the shared lock began, fails once more and finds a place.
    fakeTime = 161.0;
    server->recordLoginFailure("127.0.5.1", kWrong);
    EXPECT_TRUE(server->isLockedOut("127.0.5.1")) << "still under the shared lock-out";
    fakeTime = 209.0;
    EXPECT_TRUE(server->isLockedOut("127.0.5.1"));
    fakeTime = 211.0;
    EXPECT_FALSE(server->isLockedOut("127.0.5.1"));
}

TEST_F(RemoteAdminTest, LockOutsCarryOverToTheNextServer)
{
    const char* kWrong = "wrong user name or password";
    settings.maxFailedLogins = 3;
    settings.lockOutTime = 60.0;
    struct Case {
        const char* what;
        std::size_t tracked;
        std::uint32_t elapsedMs;
        bool lockHolds, countsOn, sharedLocked;
    };
    const Case cases[] = {
        {"5 s outside", 8, 5000, true, true, false},
        {"46 s outside", 8, 46000, true, true, false},
        {"a minute outside", 8, 60000, false, false, false},
        {"every place locked, the others share a lock-out", 2, 5000, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakeTime = 100.0;
        settings.maxTrackedAddresses = c.tracked;
        start();
        for (int i = 0; i < 3; ++i)
            server->recordLoginFailure("127.0.3.1", kWrong);
        for (int i = 0; i < (c.sharedLocked ? 3 : 2); ++i)
            server->recordLoginFailure("127.0.3.2", kWrong);
        for (int i = 0; c.sharedLocked && i < 3; ++i)
            server->recordLoginFailure("10.0.0." + std::to_string(i), kWrong);
        // 50 s of the lock-outs left, the last failures 10 s ago.
        fakeTime = 110.0;
        std::vector<unsigned char> saved;
        server->saveLockouts(saved);

        // The next process: another clock, `elapsedMs` later.
        fakeTime = 1000.0;
        start();
        ASSERT_TRUE(server->loadLockouts(saved.data(), saved.size(), c.elapsedMs));
        if (!c.sharedLocked) {
            server->recordLoginFailure("127.0.3.2", kWrong);
            EXPECT_EQ(server->isLockedOut("127.0.3.2"), c.countsOn) << "its two earlier failures counted";
        }
        fakeTime = 1000.0 + 49.9 - c.elapsedMs / 1000.0;
        EXPECT_EQ(server->isLockedOut("127.0.3.1"), c.lockHolds);
        EXPECT_EQ(server->isLockedOut("127.0.9.9"), c.sharedLocked) << "an address without a place";
        fakeTime += 0.2;
        EXPECT_FALSE(server->isLockedOut("127.0.3.1"));
        EXPECT_FALSE(server->isLockedOut("127.0.9.9"));
        server.reset();
    }
}

TEST_F(RemoteAdminTest, LockOutsThatAreNoStateAreRefusedAndTheTableKept)
{
    settings.maxFailedLogins = 3;
    settings.maxTrackedAddresses = 8;
    start();
    for (int i = 0; i < 3; ++i)
        server->recordLoginFailure("127.0.3.1", "wrong user name or password");
    std::vector<unsigned char> good;
    server->saveLockouts(good);
    // One record: its address's length, "127.0.3.1", three counts; then the shared one.
    ASSERT_EQ(good.size(), 4u + 1 + 9 + 12 + 12);
    auto with = [&](std::size_t at, std::vector<unsigned char> bytes) {
        std::vector<unsigned char> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    std::vector<std::pair<std::string, std::vector<unsigned char>>> bad = {
        {"one byte more", [&] {
             std::vector<unsigned char> b = good;
             b.push_back(0);
             return b;
         }()},
        {"more records than the table holds", with(0, {9, 0, 0, 0})},
        {"two records said", with(0, {2, 0, 0, 0})},
        {"an empty address", with(4, {0})},
        {"an address longer than the rest", with(4, {200})},
        {"an address of other characters", with(5, {'x'})},
        {"a count beyond reason", with(14, {0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        bad.emplace_back("cut short", std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(cut)));
    fakeTime = 1000.0;
    start();
    for (int i = 0; i < 3; ++i)
        server->recordLoginFailure("127.0.4.1", "wrong user name or password");
    for (const auto& [what, bytes] : bad) {
        SCOPED_TRACE(what + " at " + std::to_string(bytes.size()));
        EXPECT_FALSE(server->loadLockouts(bytes.data(), bytes.size(), 0));
        EXPECT_TRUE(server->isLockedOut("127.0.4.1")) << "its own table kept";
        EXPECT_FALSE(server->isLockedOut("127.0.3.1"));
    }
}

TEST_F(RemoteAdminTest, ConnectionsOpenWhenTheLockStartsAreRefusedToo)
{
    settings.maxFailedLogins = 2;
    start();
    auto waiting = connect();
    ASSERT_TRUE(waiting->receive(*server, 10, waiting->challenge));
    for (int i = 0; i < 2; ++i) {
        auto client = connect();
        EXPECT_EQ(client->login(*server, kUser, "guess"), 0);
    }
    waiting->send(waiting->loginBytes(kUser, kPassword));
    std::string verdict;
    ASSERT_TRUE(waiting->receive(*server, 1, verdict));
    EXPECT_EQ(verdict[0], 0);
}

TEST_F(RemoteAdminTest, FailedLoginsAndLockOutsFromManyAddressesLeaveALineAndASumAMinute)
{
    settings.maxFailedLogins = 3;
    start();
    auto guessFrom = [&](const std::string& from) {
        auto client = connect(from.c_str());
        EXPECT_EQ(client->login(*server, kUser, "guess"), 0) << from;
        EXPECT_TRUE(client->closedBy(*server));
    };
    auto lines = [](const std::string& text) {
        return std::count_if(capturedWarnings().begin(), capturedWarnings().end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // 20 addresses guess three times each: 60 failures and 20 lock-outs.
    for (int i = 1; i <= 20; ++i)
        for (int guess = 0; guess < 3; ++guess)
            guessFrom("127.0.2." + std::to_string(i));
    EXPECT_EQ(lines("failed login from 127.0.2.1 (wrong user name or password)"), 1);
    EXPECT_EQ(lines("failed login from"), 1);
    EXPECT_EQ(lines("127.0.2.1 locked out for"), 1);
    EXPECT_EQ(lines("locked out for"), 1);

    fakeTime += 61.0;
    server->run();
    EXPECT_EQ(lines("in the last 61 s, 59 more failed logins"), 1);
    EXPECT_EQ(lines("in the last 61 s, 19 more addresses locked out after failed logins"), 1);
    server->run();
    EXPECT_EQ(lines("more failed logins"), 1);

    // After a quiet minute the next failure is told as it happens.
    fakeTime += 61.0;
    guessFrom("127.0.2.50");
    EXPECT_EQ(lines("failed login from 127.0.2.50"), 1);
}

TEST_F(RemoteAdminTest, ConnectionThatDoesNotLogInInTimeIsClosed)
{
    settings.loginTimeout = 10.0;
    start();
    auto slow = connect();
    ASSERT_TRUE(slow->receive(*server, 10, slow->challenge));
    auto member = loggedIn();

    fakeTime += 5.0;
    EXPECT_TRUE(slow->silentFor(*server));
    // Sends the user name, then stalls.
    slow->send(word(6) + slow->scrambled(kUser) + std::string(1, '\0'));
    EXPECT_TRUE(slow->silentFor(*server));
    EXPECT_EQ(server->getConnectionCount(), 2u);

    fakeTime += 5.5;
    EXPECT_TRUE(slow->closedBy(*server));
    EXPECT_EQ(server->getConnectionCount(), 1u);
    // A logged-in connection has no such limit.
    member->send(message({"ConsoleMessage 0", "echo still"}));
    Strings reply;
    ASSERT_TRUE(member->receiveMessage(*server, reply));
    EXPECT_EQ(reply, Strings{"still"});
}

TEST_F(RemoteAdminTest, FullServerMakesRoomByDroppingTheOldestConnectionNotLoggedIn)
{
    settings.maxConnections = 3;
    start();
    auto member = loggedIn();
    auto oldest = connect("127.0.0.2");
    ASSERT_TRUE(oldest->receive(*server, 10, oldest->challenge));
    auto younger = connect("127.0.0.3");
    ASSERT_TRUE(younger->receive(*server, 10, younger->challenge));
    ASSERT_EQ(server->getConnectionCount(), 3u);

    // The newcomer takes the place of the oldest connection still at its login.
    auto newcomer = connect("127.0.0.4");
    EXPECT_EQ(newcomer->login(*server, kUser, kPassword), 1);
    EXPECT_TRUE(oldest->closedBy(*server));
    EXPECT_EQ(server->getConnectionCount(), 3u);
    EXPECT_EQ(recorder.getConnectionCount(), 3);
    younger->send(younger->loginBytes(kUser, kPassword));
    std::string verdict;
    ASSERT_TRUE(younger->receive(*server, 1, verdict));
    EXPECT_EQ(verdict[0], 1);

    // Every place is held by a logged-in client: the newcomer is closed at once.
    auto refused = connect("127.0.0.5");
    EXPECT_TRUE(refused->closedBy(*server));
    EXPECT_TRUE(refused->buffered().empty());
    EXPECT_EQ(server->getConnectionCount(), 3u);

    member.reset(); // a client leaves: its place is free again
    for (int i = 0; i < 5 && server->getConnectionCount() > 2; ++i)
        server->run();
    auto next = connect();
    EXPECT_TRUE(next->receive(*server, 10, next->challenge));
}

TEST_F(RemoteAdminTest, SilentConnectionsFromOneAddressCannotLockTheAdministratorOut)
{
    start();
    const std::size_t cap = static_cast<std::size_t>(settings.maxPendingPerAddress);
    std::vector<std::unique_ptr<Client>> silent;
    for (int i = 0; i < settings.maxConnections; ++i)
        silent.push_back(connect("127.0.0.2"));
    // Each is accepted in a poll of its own; those past the cap are closed
    // unanswered, and reopened at once they are closed again.
    std::size_t challenged = 0;
    for (auto& client : silent) {
        std::string challenge;
        if (client->receive(*server, 10, challenge)) {
            ++challenged;
            continue;
        }
        EXPECT_TRUE(client->buffered().empty());
        client = connect("127.0.0.2");
        EXPECT_TRUE(client->closedBy(*server));
    }
    EXPECT_EQ(challenged, cap);

    auto admin = loggedIn();
    admin->send(message({"ConsoleMessage 0", "echo in"}));
    Strings reply;
    ASSERT_TRUE(admin->receiveMessage(*server, reply));
    EXPECT_EQ(reply, Strings{"in"});

    // Logged-in clients do not count against their address.
    std::vector<std::unique_ptr<Client>> members;
    for (std::size_t i = 0; i <= cap; ++i)
        members.push_back(loggedIn("127.0.0.3"));
    auto another = connect("127.0.0.3");
    EXPECT_TRUE(another->receive(*server, 10, another->challenge));
}

TEST_F(RemoteAdminTest, SilentPeersFromManyAddressesCannotKeepAnAdministratorOut)
{
    start();
    // 50 addresses each keep two connections open that never log in: one
    // closed is opened again at once. One newcomer a poll, as they come.
    constexpr int kAddresses = 50;
    std::vector<std::unique_ptr<Client>> silent(2 * kAddresses);
    std::size_t next = 0;
    auto churn = [&](int polls) {
        for (int poll = 0; poll < polls; ++poll) {
            for (std::size_t tried = 0; tried < silent.size(); ++tried, next = (next + 1) % silent.size()) {
                auto& peer = silent[next];
                if (peer && !peer->closedNow())
                    continue;
                const std::string from = "127.0.0." + std::to_string(100 + next / 2);
                peer = std::make_unique<Client>(server->getListeningPort(), *server, from.c_str());
                next = (next + 1) % silent.size();
                break;
            }
            server->run();
            fakeTime += 0.033;
        }
    };
    churn(300);
    ASSERT_EQ(server->getConnectionCount(), static_cast<std::size_t>(settings.maxConnections));

    // The administrator sends his login a second after connecting, while
    // the silent peers go on.
    for (int attempt = 0; attempt < 5; ++attempt) {
        auto admin = connect();
        churn(30);
        EXPECT_EQ(admin->login(*server, kUser, kPassword), 1) << "attempt " << attempt;
        admin->send(message({"ConsoleMessage 0", "echo in"}));
        Strings reply;
        EXPECT_TRUE(admin->receiveMessage(*server, reply));
        EXPECT_EQ(reply, Strings{"in"});
    }

    // The drops and refusals leave one line, and a sum once a minute.
    auto limitLines = [] {
        return std::count_if(capturedWarnings().begin(), capturedWarnings().end(), [](const std::string& line) {
            return line.find("connection limit") != std::string::npos ||
                   line.find("in the last") != std::string::npos ||
                   line.find("did not log in") != std::string::npos ||
                   line.find("its share") != std::string::npos;
        });
    };
    EXPECT_EQ(limitLines(), 1);
    churn(2000); // a minute more
    EXPECT_EQ(limitLines(), 2);
    EXPECT_TRUE(anyWarningHas("more connections refused or dropped: "));
}

TEST_F(RemoteAdminTest, SilentPeersRotatingOverManyAddressesCannotKeepAnAdministratorOut)
{
    // One silent connection at a time, each from the next of many
    // addresses, held until the server closes it: every address connects
    // rarely, and together they keep every place taken.
    struct Rotation {
        int addresses;
        double perSecond;
    };
    constexpr double kPoll = 1.0 / 60;
    for (const Rotation rotation : {Rotation{10, 1.0}, Rotation{40, 1.0}, Rotation{150, 4.0}}) {
        SCOPED_TRACE(std::to_string(rotation.addresses) + " addresses, " + std::to_string(rotation.perSecond) +
                     " a second");
        start();
        std::vector<std::unique_ptr<Client>> silent;
        int nextAddress = 0;
        double nextPeer = fakeTime;
        std::size_t closed = 0;
        auto churn = [&](double seconds) {
            for (const double end = fakeTime + seconds; fakeTime < end; fakeTime += kPoll) {
                if (fakeTime >= nextPeer) {
                    const std::string from = "127.0.1." + std::to_string(1 + nextAddress);
                    silent.push_back(std::make_unique<Client>(server->getListeningPort(), *server, from.c_str()));
                    nextAddress = (nextAddress + 1) % rotation.addresses;
                    nextPeer += 1.0 / rotation.perSecond;
                }
                server->run();
                closed += std::erase_if(silent, [](const std::unique_ptr<Client>& peer) { return peer->closedNow(); });
            }
        };
        churn(10.0);
        for (int poll = 0; poll < 600 && server->getConnectionCount() < static_cast<std::size_t>(settings.maxConnections);
             ++poll)
            churn(kPoll);
        ASSERT_EQ(server->getConnectionCount(), static_cast<std::size_t>(settings.maxConnections));
        const std::size_t closedBefore = closed;

        // The administrator connects every 2 s from his own address, from
        // the rotation's first round on, and sends his login a second after
        // his challenge.
        int in = 0;
        constexpr int kAttempts = 30;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            auto admin = connect();
            const bool challenged = admin->receive(*server, 10, admin->challenge);
            churn(1.0);
            std::string verdict;
            if (challenged) {
                admin->send(admin->loginBytes(kUser, kPassword));
                if (admin->receive(*server, 1, verdict) && verdict[0] == 1) {
                    admin->send(message({"ConsoleMessage 0", "echo in"}));
                    Strings reply;
                    in += admin->receiveMessage(*server, reply) && reply == Strings{"in"} ? 1 : 0;
                }
            }
            admin.reset();
            churn(1.0);
        }
        EXPECT_EQ(in, kAttempts);
        EXPECT_GE(closed - closedBefore, static_cast<std::size_t>(kAttempts)) << "the rotation went on meanwhile";
    }
}

TEST_F(RemoteAdminTest, SilentConnectionsTheServerClosesCountAgainstTheirAddress)
{
    settings.maxConnections = 2;
    settings.loginTimeout = 10.0;
    start();
    auto pollUntil = [&](std::size_t connections) {
        for (int poll = 0; poll < kMaxPolls && server->getConnectionCount() != connections; ++poll)
            server->run();
    };
    // One that leaves of itself before its login (a port probe) is not counted.
    auto leaver = connect("127.0.0.2");
    ASSERT_TRUE(leaver->receive(*server, 10, leaver->challenge));
    fakeTime += 3.0;
    leaver.reset();
    pollUntil(0);
    EXPECT_EQ(server->silentCloses("127.0.0.2"), 0.0);

    // Timed out: counted.
    auto silent = connect("127.0.0.2");
    ASSERT_TRUE(silent->receive(*server, 10, silent->challenge));
    fakeTime += 10.5;
    EXPECT_TRUE(silent->closedBy(*server));
    EXPECT_DOUBLE_EQ(server->silentCloses("127.0.0.2"), 1.0);

    // Dropped for a newcomer: counted, and the earlier count fades.
    auto first = connect("127.0.0.3");
    ASSERT_TRUE(first->receive(*server, 10, first->challenge));
    auto second = connect("127.0.0.2");
    ASSERT_TRUE(second->receive(*server, 10, second->challenge));
    fakeTime += 6.0;
    auto newcomer = connect("127.0.0.4");
    ASSERT_TRUE(newcomer->receive(*server, 10, newcomer->challenge));
    EXPECT_TRUE(second->closedBy(*server)) << "the address with a count gives way though it came later";
    EXPECT_TRUE(first->silentFor(*server));
    EXPECT_DOUBLE_EQ(server->silentCloses("127.0.0.2"), 1.0 + std::exp(-6.0 / settings.silentCloseTime));
    EXPECT_EQ(server->silentCloses("127.0.0.3"), 0.0);

    // A session that ends after its login counts nothing; a login clears
    // the address's count.
    first.reset();
    newcomer.reset();
    pollUntil(0);
    auto member = loggedIn("127.0.0.3");
    member.reset();
    pollUntil(0);
    EXPECT_EQ(server->silentCloses("127.0.0.3"), 0.0);
    auto admin = loggedIn("127.0.0.2");
    EXPECT_EQ(server->silentCloses("127.0.0.2"), 0.0);
}

TEST(RemoteAdminEviction, ChoosesThePlaceANewcomerTakes)
{
    using Waiting = std::vector<WaitingConnection>;
    struct Case {
        const char* what;
        Waiting waiting;
        std::string newcomer;
        std::map<std::string, double> closes; // silent connections closed lately; none when left out
        std::optional<std::size_t> drop;
    };
    const std::vector<Case> cases = {
        {"nothing waits: the newcomer is refused", {}, "n", {}, std::nullopt},
        {"the address holding most gives its oldest", {{"a", 3.0}, {"b", 1.0}, {"b", 2.0}, {"c", 0.5}}, "n", {}, 1},
        {"holding most outweighs more closes",
         {{"a", 3.0}, {"b", 1.0}, {"b", 2.0}}, "n", {{"a", 50.0}, {"b", 1.0}}, 1},
        {"a newcomer holding as many as any is refused", {{"a", 1.0}, {"n", 2.0}, {"b", 3.0}}, "n", {}, std::nullopt},
        {"equal holders: the one closed most often", {{"a", 1.0}, {"b", 2.0}, {"c", 3.0}}, "n",
         {{"a", 2.0}, {"b", 9.0}, {"c", 4.0}}, 1},
        {"equal holders never closed: the oldest", {{"a", 2.0}, {"b", 1.0}, {"c", 3.0}}, "n", {}, 1},
        {"an address never closed keeps its place against any closed, however faded",
         {{"admin", 1.0}, {"p", 2.0}, {"q", 3.0}}, "r", {{"p", 0.01}, {"q", 0.02}, {"r", 30.0}}, 2},
        {"a rotating newcomer closed before still takes a place from a rotating holder",
         {{"p", 1.0}, {"q", 2.0}}, "r", {{"p", 0.5}, {"q", 0.2}, {"r", 8.0}}, 0},
        {"a newcomer closed before takes a place among holders never closed",
         {{"p", 1.0}, {"q", 2.0}}, "admin", {{"admin", 2.0}}, 0},
        {"a second place of the newcomer's against an address holding three",
         {{"a", 1.0}, {"a", 2.0}, {"a", 3.0}, {"n", 4.0}}, "n", {{"n", 9.0}}, 0},
        {"two against one: the address holding two gives its oldest",
         {{"a", 2.0}, {"a", 1.0}, {"n", 4.0}}, "n", {{"n", 3.0}}, 1},
    };
    for (const Case& row : cases) {
        const auto closes = [&](const std::string& address) {
            const auto found = row.closes.find(address);
            return found == row.closes.end() ? 0.0 : found->second;
        };
        EXPECT_EQ(chooseConnectionToDrop(row.waiting, row.newcomer, closes), row.drop) << row.what;
    }
}

TEST_F(RemoteAdminTest, ConnectionsArrivingBetweenTwoPollsWaitInTheListenQueue)
{
    start();
    // Each from an address of its own, so no per-address cap applies.
    constexpr int kCount = 8;
    std::vector<int> sockets;
    int established = 0;
    for (int i = 0; i < kCount; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 16 + static_cast<std::uint32_t>(i));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
        // The handshake completes without the server polling; a queue too
        // short for them all leaves the rest unanswered.
        if (connectTo(fd, server->getListeningPort()))
            ++established;
        sockets.push_back(fd);
    }
    EXPECT_EQ(established, kCount);

    for (int poll = 0; poll < 2 * kCount; ++poll)
        server->run();
    EXPECT_EQ(server->getConnectionCount(), static_cast<std::size_t>(kCount));
    for (const int fd : sockets) {
        char challenge[10];
        EXPECT_EQ(::recv(fd, challenge, sizeof challenge, MSG_DONTWAIT), 10);
        ::close(fd);
    }
}

TEST_F(RemoteAdminTest, PipelinedRequestsAreAnsweredOverSeveralPolls)
{
    start();
    auto client = loggedIn();
    recorder.answer = {"ok"};
    constexpr int kRequests = 1000;
    std::string burst;
    for (int i = 0; i < kRequests; ++i)
        burst += message({"Recorder 0", std::to_string(i)});
    client->send(burst);
    server->run();
    EXPECT_GT(recorder.requests.size(), 0u);
    EXPECT_LT(recorder.requests.size(), static_cast<std::size_t>(kRequests));

    // The rest follow in later polls, every one answered, in order.
    Strings reply;
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_TRUE(client->receiveMessage(*server, reply)) << i;
        EXPECT_EQ(reply, Strings{"ok"});
    }
    ASSERT_EQ(recorder.requests.size(), static_cast<std::size_t>(kRequests));
    for (int i = 0; i < kRequests; ++i)
        EXPECT_EQ(recorder.requests[static_cast<std::size_t>(i)], Strings{std::to_string(i)});
    EXPECT_LE(recorder.mostInOnePoll, static_cast<int>(settings.maxMessagesPerPoll));
    EXPECT_TRUE(client->silentFor(*server));
}

TEST_F(RemoteAdminTest, BytesReadAndWrittenInOnePollAreBounded)
{
    // Bounds small enough that socket buffers never decide the portions.
    settings.maxReadPerPoll = 4096;
    settings.maxWritePerPoll = 4096;
    start();
    auto client = loggedIn();

    // A message that has arrived whole is still read a portion per poll.
    Strings big{"Recorder 1"};
    std::size_t size = 0;
    while (size < 8 * settings.maxReadPerPoll) {
        big.push_back(std::string(4095, 'm'));
        size += 4096;
    }
    const int before = recorder.polls;
    client->send(message(big));
    for (int poll = 0; poll < kMaxPolls && recorder.oneWay.empty(); ++poll)
        server->run();
    ASSERT_EQ(recorder.oneWay.size(), 1u);
    EXPECT_GE(static_cast<std::size_t>(recorder.polls - before), size / settings.maxReadPerPoll);
    EXPECT_EQ(recorder.oneWay[0], Strings(big.begin() + 1, big.end()));

    // A long reply to a client that does not read goes out a portion per poll.
    recorder.answer = {std::string(4 * settings.maxWritePerPoll, 'r')};
    client->send(message({"Recorder 0"}));
    for (std::size_t poll = 1; poll <= 3; ++poll) {
        server->run();
        EXPECT_LE(client->unread(), poll * settings.maxWritePerPoll) << poll;
    }
    Strings reply;
    ASSERT_TRUE(client->receiveMessage(*server, reply));
    EXPECT_EQ(reply, recorder.answer);
}

TEST_F(RemoteAdminTest, HugeLengthsAndCountsCloseBeforeAnythingIsAllocated)
{
    start();
    // A 5000-byte user name is refused from its length alone, without a verdict.
    auto client = connect();
    ASSERT_TRUE(client->receive(*server, 10, client->challenge));
    client->send(word(5000));
    EXPECT_TRUE(client->closedBy(*server));
    EXPECT_TRUE(client->buffered().empty());

    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"string count", word(0xFFFFFFFFu)},
        {"count above the cap", word(settings.maxStringCount + 1)},
        {"string length", word(1) + word(0xFFFFFFFFu)},
        {"length above the cap", word(1) + word(settings.maxStringLength + 1)},
        {"message above its byte cap", word(40) + [&] {
             std::string many;
             for (int i = 0; i < 40; ++i)
                 many += word(settings.maxStringLength) + std::string(settings.maxStringLength, 'a');
             return many;
         }()},
    };
    for (const Case& hostile : cases) {
        auto admin = loggedIn();
        admin->send(hostile.bytes);
        EXPECT_TRUE(admin->closedBy(*server)) << hostile.what;
    }
    EXPECT_TRUE(recorder.requests.empty());
}

TEST_F(RemoteAdminTest, PiecesSplitAcrossPollsAreAssembled)
{
    start();
    auto client = connect();
    ASSERT_TRUE(client->receive(*server, 10, client->challenge));
    const std::string login = client->loginBytes(kUser, kPassword);
    for (std::size_t i = 0; i + 1 < login.size(); ++i) {
        client->send(login.substr(i, 1));
        EXPECT_TRUE(client->silentFor(*server, 1));
    }
    client->send(login.substr(login.size() - 1));
    std::string verdict;
    ASSERT_TRUE(client->receive(*server, 1, verdict));
    EXPECT_EQ(verdict[0], 1);

    recorder.answer = {"got it"};
    const std::string big(10000, 'z');
    const std::string bytes = message({"Recorder 0", big});
    for (std::size_t at = 0; at < bytes.size(); at += 333) {
        EXPECT_TRUE(recorder.requests.empty());
        client->send(bytes.substr(at, 333));
        server->run();
    }
    Strings reply;
    ASSERT_TRUE(client->receiveMessage(*server, reply));
    EXPECT_EQ(reply, Strings{"got it"});
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0], Strings{big});
}

TEST_F(RemoteAdminTest, PasswordByteEqualToItsChallengeByteIsStillAccepted)
{
    // Every value 1-254 at every position modulo 10: some byte always equals
    // its challenge byte and scrambles to zero on the wire.
    std::string password;
    for (int value = 1; value <= 254; ++value)
        password += std::string(10, static_cast<char>(value));
    start(password);
    auto client = connect();
    ASSERT_TRUE(client->receive(*server, 10, client->challenge));
    EXPECT_NE(client->scrambled(password).find('\0'), std::string::npos);
    client->send(client->loginBytes(kUser, password));
    std::string verdict;
    ASSERT_TRUE(client->receive(*server, 1, verdict));
    EXPECT_EQ(verdict[0], 1);
}

TEST_F(RemoteAdminTest, RequestsOneWayMessagesAndUnknownServices)
{
    start();
    auto client = loggedIn();
    recorder.answer = {"a", "b"};

    // Two requests in one segment, with a one-way message between them.
    client->send(message({"Recorder 0", "first"}) + message({"Recorder 1", "note"}) +
                 message({"Recorder", "second"}) + message({}));
    Strings reply;
    ASSERT_TRUE(client->receiveMessage(*server, reply));
    EXPECT_EQ(reply, (Strings{"a", "b"}));
    ASSERT_TRUE(client->receiveMessage(*server, reply));
    EXPECT_EQ(reply, (Strings{"a", "b"}));
    ASSERT_EQ(recorder.requests.size(), 2u);
    EXPECT_EQ(recorder.requests[0], Strings{"first"});
    EXPECT_EQ(recorder.requests[1], Strings{"second"}); // a missing flag is a request
    EXPECT_EQ(recorder.oneWay, std::vector<Strings>{Strings{"note"}});
    EXPECT_TRUE(client->silentFor(*server));

    // An unknown service, and a request that is answered with nothing: no answer.
    client->send(message({"Nobody 0", "x"}));
    EXPECT_TRUE(client->silentFor(*server));
    EXPECT_EQ(recorder.requests.size(), 2u);
    recorder.answer.clear();
    client->send(message({"Recorder 0", "quiet"}));
    EXPECT_TRUE(client->silentFor(*server));
    EXPECT_EQ(recorder.requests.size(), 3u);
}

TEST_F(RemoteAdminTest, InfoLinesArePushedOnceToLoggedInClients)
{
    start();
    auto client = loggedIn();
    EXPECT_FALSE(info.isActive());
    info.setEnabled(true);
    ASSERT_TRUE(info.isActive());

    info.getPending().push_back("Msg : round starts");
    Strings pushed;
    ASSERT_TRUE(client->receiveMessage(*server, pushed));
    EXPECT_EQ(pushed, Strings{"Msg : round starts"});
    EXPECT_TRUE(client->silentFor(*server));

    // A line the game pushes while a request runs follows that reply.
    recorder.answer = {"x"};
    recorder.onRequest = [this] { info.getPending().push_back("chat line"); };
    client->send(message({"Recorder 0"}));
    ASSERT_TRUE(client->receiveMessage(*server, pushed));
    EXPECT_EQ(pushed, (Strings{"x", "chat line"}));
    EXPECT_TRUE(client->silentFor(*server));

    // Several requests answered in one poll carry a line only once, whether
    // it was pushed before the poll or while it runs.
    int requests = 0;
    recorder.onRequest = [&] {
        if (++requests == 2)
            info.getPending().push_back("Msg : Player P was kicked from the server.");
    };
    client->send(message({"Recorder 0"}) + message({"Recorder 0"}) + message({"Recorder 0"}));
    info.getPending().push_back("Msg : round ends");
    const std::vector<Strings> expected = {
        {"Msg : round ends"}, {"x"}, {"x", "Msg : Player P was kicked from the server."}, {"x"}};
    for (const Strings& want : expected) {
        ASSERT_TRUE(client->receiveMessage(*server, pushed));
        EXPECT_EQ(pushed, want);
    }
    EXPECT_TRUE(client->silentFor(*server));
    recorder.onRequest = nullptr;

    info.setEnabled(false);
    EXPECT_FALSE(info.isActive());
}

TEST_F(RemoteAdminTest, PeerThatLeavesIsRemoved)
{
    start();
    auto client = loggedIn();
    EXPECT_EQ(info.getConnectionCount(), 1);
    client.reset();
    for (int i = 0; i < 5; ++i)
        server->run();
    EXPECT_EQ(info.getConnectionCount(), 0);
    EXPECT_EQ(server->getConnectionCount(), 0u);
}

TEST_F(RemoteAdminTest, StartUpFailuresAreReported)
{
    setDebugCallback(DT_Error, captureWarning);
    start();
    // The port is taken.
    Server busy("127.0.0.1", server->getListeningPort(), kUser, kPassword, settings);
    EXPECT_FALSE(busy.run());
    EXPECT_FALSE(busy.isListening());
    EXPECT_TRUE(anyWarningHas("cannot bind"));

    struct Case {
        const char* address;
        const char* user;
        const char* password;
    };
    for (const Case& bad : {Case{"127.0.0.1", "", kPassword}, Case{"127.0.0.1", kUser, ""},
                            Case{"not an address", kUser, kPassword}}) {
        Server refused(bad.address, 0, bad.user, bad.password, settings);
        EXPECT_FALSE(refused.run()) << bad.address << "/" << bad.user;
        EXPECT_FALSE(refused.run());
        EXPECT_FALSE(refused.isListening());
    }
    setDebugCallback(DT_Error, defaultCallback);
}

TEST(RemoteAdminBlockingMode, SwitchesTheFlag)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(setBlockingMode(pair[0], true));
    char byte;
    EXPECT_EQ(::recv(pair[0], &byte, 1, 0), -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_TRUE(setBlockingMode(pair[0], false));
    EXPECT_FALSE(setBlockingMode(-1, true));
    ::close(pair[0]);
    ::close(pair[1]);
}
