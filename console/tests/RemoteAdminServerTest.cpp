// The remote administration server driven over loopback by a small client:
// challenge and login, requests and replies, pushed lines, lock-outs,
// time-outs, the connection cap and hostile lengths. The server's clock is a
// fake one, so no test waits for real time to pass.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/OldConsole.h"
#include "console/RemoteAdminServer.h"
#include "console/RemoteConsoleServices.h"
#include "core/Debug.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

using Strings = std::vector<std::string>;

namespace {

// Upper bound of server polls while a client waits for something; loopback
// delivers at once, so this is only a guard against hanging.
constexpr int kMaxPolls = 2000;

std::string word(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string message(const Strings& strings)
{
    std::string bytes = word(static_cast<std::uint32_t>(strings.size()));
    for (const std::string& text : strings)
        bytes += word(static_cast<std::uint32_t>(text.size() + 1)) + text + std::string(1, '\0');
    return bytes;
}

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
        if (onRequest)
            onRequest();
        return true;
    }
    bool handleMessage(std::list<std::string>& message) override
    {
        oneWay.emplace_back(message.begin(), message.end());
        return true;
    }
    bool getMessageToSend(std::list<std::string>&) override { return true; }
    bool handleUpdate() override { return true; }

    std::vector<Strings> requests;
    std::vector<Strings> oneWay;
    Strings answer;
    std::function<void()> onRequest;
};

class Client {
public:
    Client(int port, Server& server) : mServer(server)
    {
        mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Small messages go out at once, not held back for the server's ack.
        const int on = 1;
        ::setsockopt(mSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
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

    std::unique_ptr<Client> connect()
    {
        auto client = std::make_unique<Client>(server->getListeningPort(), *server);
        EXPECT_TRUE(client->connected);
        return client;
    }

    std::unique_ptr<Client> loggedIn()
    {
        auto client = connect();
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

TEST_F(RemoteAdminTest, ConnectionsBeyondTheCapAreClosedAtOnce)
{
    settings.maxConnections = 2;
    start();
    auto first = connect();
    ASSERT_TRUE(first->receive(*server, 10, first->challenge));
    auto second = connect();
    ASSERT_TRUE(second->receive(*server, 10, second->challenge));
    auto third = connect();
    EXPECT_TRUE(third->closedBy(*server));
    EXPECT_TRUE(third->buffered().empty());
    EXPECT_EQ(server->getConnectionCount(), 2u);

    first.reset(); // the peer leaves: its place is free again
    for (int i = 0; i < 5 && server->getConnectionCount() > 1; ++i)
        server->run();
    auto fourth = connect();
    EXPECT_TRUE(fourth->receive(*server, 10, fourth->challenge));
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
