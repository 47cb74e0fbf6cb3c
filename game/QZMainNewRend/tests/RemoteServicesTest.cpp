// The driver's remote administration: initServices starts the server with the
// console and log services, the main loop step serves a logged-in client,
// a server that cannot start is refused with one error line and no secret,
// and endServices (or the driver's end) closes the port.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AdminClient.h"
#include "DriverTestSupport.h"
#include "core/diagnostics/Debug.h"

using namespace vorn;
using drivertest::AdminClient;
using drivertest::Strings;

namespace {

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Secret-Pa55";

// Time moves by a millisecond per read and jumps to the end of a sleep;
// nothing waits.
class StepClock : public qz::DriverClock {
public:
    void reset() override { time = 0.0; }
    double now() override { return time += 0.001; }
    void sleepUntil(double deadline) override { time = deadline > time ? deadline : time; }
    double time = 0.0;
};

struct DebugLine {
    mox2::DebugType kind;
    std::string text;
};

std::vector<DebugLine>& debugLines()
{
    static std::vector<DebugLine> lines;
    return lines;
}

void captureDebug(mox2::DebugType kind, const std::string&, const std::string&, int, const std::string&,
                  const std::string& text, const std::string&)
{
    debugLines().push_back({kind, text});
}

class RemoteServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        qz::signalled_p = 0;
        setup = std::make_unique<qz::Setup>();
        setup->setClock(&clock);
        setup->m_frameRateLimit = 60.0f;
        setup->initInputDevices();
        setup->initConsole();
        setup->initTime();
        debugLines().clear();
        for (int kind = 0; kind < mox2::kDebugTypeCount; ++kind)
            mox2::setDebugCallback(static_cast<mox2::DebugType>(kind), captureDebug);
    }
    void TearDown() override
    {
        drivertest::restoreDefaultDebugCallbacks();
        setup.reset();
    }

    int errorCount() const
    {
        int count = 0;
        for (const DebugLine& line : debugLines())
            count += line.kind == mox2::DT_Error;
        return count;
    }
    bool anyLineHas(const std::string& text) const
    {
        for (const DebugLine& line : debugLines())
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    int port() const { return setup->m_remoteAdminServer->getListeningPort(); }
    std::unique_ptr<AdminClient> client()
    {
        return std::make_unique<AdminClient>(port(), [this] { setup->mainLoop(); });
    }

    StepClock clock;
    std::unique_ptr<qz::Setup> setup;
};

} // namespace

TEST_F(RemoteServices, MainLoopServesConsoleAndLogServicesToALoggedInClient)
{
    ASSERT_TRUE(setup->initServices(kUser, kPassword, "127.0.0.1", 0));
    ASSERT_TRUE(setup->m_remoteConsoleRunning);
    ASSERT_NE(setup->m_remoteAdminServer, nullptr);
    ASSERT_NE(port(), 0);
    for (const char* name : {"ConsoleRun", "ConsoleMessage", "ConsoleInfo", "LogService"})
        EXPECT_NE(setup->m_remoteAdminServer->getService(name), nullptr) << name;
    EXPECT_FALSE(anyLineHas(kPassword));

    // Starting again while it runs keeps the server and its port.
    mox2::io::Server* const running = setup->m_remoteAdminServer;
    EXPECT_TRUE(setup->initServices(kUser, kPassword, "127.0.0.1", 0));
    EXPECT_EQ(setup->m_remoteAdminServer, running);

    auto admin = client();
    ASSERT_TRUE(admin->connected);
    ASSERT_EQ(admin->login(kUser, kPassword), 1);

    Strings reply;
    ASSERT_TRUE(admin->request("ConsoleMessage", {"echo remote_hello"}, reply));
    EXPECT_EQ(reply, Strings{"remote_hello"});

    qz::logService.addLogEntry("first entry");
    qz::logService.addLogEntry("second entry");
    ASSERT_TRUE(admin->request("LogService", {}, reply));
    EXPECT_EQ(reply, (Strings{"first entry", "second entry"}));

    // The console's exit command, typed remotely, ends the main loop.
    admin->send(AdminClient::message({"ConsoleMessage 0", "exit"}));
    for (int i = 0; i < AdminClient::kMaxPolls && !setup->m_quitRequested; ++i)
        setup->mainLoop();
    EXPECT_TRUE(setup->m_quitRequested);
    EXPECT_FALSE(setup->mainLoop());
}

TEST_F(RemoteServices, ServerThatCannotStartIsDroppedWithOneErrorLine)
{
    // A port that is already taken.
    const int blocker = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = AdminClient::loopback(0);
    ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(blocker, 1), 0);
    socklen_t size = sizeof address;
    ASSERT_EQ(::getsockname(blocker, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const int takenPort = ntohs(address.sin_port);

    struct Case {
        const char* what;
        const char* user;
        const char* password;
        const char* address;
        int port;
    };
    const Case cases[] = {
        {"empty password", kUser, "", "127.0.0.1", 0},
        {"empty user", "", kPassword, "127.0.0.1", 0},
        {"bad address", kUser, kPassword, "not an address", 0},
        {"port taken", kUser, kPassword, "127.0.0.1", takenPort},
    };
    for (const Case& c : cases) {
        debugLines().clear();
        EXPECT_FALSE(setup->initServices(c.user, c.password, c.address, c.port)) << c.what;
        EXPECT_FALSE(setup->m_remoteConsoleRunning) << c.what;
        EXPECT_EQ(setup->m_remoteAdminServer, nullptr) << c.what;
        EXPECT_EQ(errorCount(), 1) << c.what;
        EXPECT_FALSE(anyLineHas(kPassword)) << c.what;
        // The loop runs on without a server.
        EXPECT_TRUE(setup->mainLoop()) << c.what;
    }
    ::close(blocker);

    // A refusal leaves nothing behind that stops a later good start.
    ASSERT_TRUE(setup->initServices(kUser, kPassword, "127.0.0.1", 0));
    EXPECT_TRUE(setup->m_remoteConsoleRunning);
}

TEST_F(RemoteServices, EndServicesAndTheDriversEndClosePort)
{
    ASSERT_TRUE(setup->initServices(kUser, kPassword, "127.0.0.1", 0));
    int open = port();
    EXPECT_TRUE(AdminClient::portOpen(open));
    EXPECT_TRUE(setup->endServices());
    EXPECT_FALSE(setup->m_remoteConsoleRunning);
    EXPECT_EQ(setup->m_remoteAdminServer, nullptr);
    EXPECT_FALSE(AdminClient::portOpen(open));
    EXPECT_TRUE(setup->endServices()); // nothing left to stop
    EXPECT_TRUE(setup->mainLoop());

    // A driver that ends with the server running closes it too.
    ASSERT_TRUE(setup->initServices(kUser, kPassword, "127.0.0.1", 0));
    open = port();
    setup.reset();
    EXPECT_FALSE(AdminClient::portOpen(open));
}
