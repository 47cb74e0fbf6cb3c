// The process restart: the orderly end, the argument list of the new
// process with the reconnect password moved into its environment, and the
// descriptors that survive the replacement (only standard input, output
// and error). The replacement is a recording function; each restart runs
// in a child process of the test.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "SettingsScriptSupport.h"
#include "core/system/SystemCalls.h"
#include "core/tests/FakeConsoleCaller.h"
#include "console/RemoteAdminServer.h"
#include "game/QZMainNewRend/driver/CarriedLockouts.h"
#include "game/QZMainNewRend/driver/Restart.h"
#include "io/files/File.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn;

namespace {

// Written by the recording replacement: one argument per line, then the
// descriptors that would survive, then the password in the environment.
constexpr const char* kRecord = "exec-record.txt";
// A file stream's descriptor open at the restart; the record says whether
// the restart closed it.
int streamDescriptor = -1;

int recordExec(const char* path, char* const arguments[])
{
    std::string text = std::string("path ") + path + "\n";
    for (int i = 0; arguments[i]; ++i)
        text += std::string("arg ") + arguments[i] + "\n";
    for (int descriptor = 0; descriptor < 1024; ++descriptor) {
        const int flags = ::fcntl(descriptor, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            text += "open " + std::to_string(descriptor) + "\n";
    }
    if (streamDescriptor >= 0)
        text += std::string("stream ") + (::fcntl(streamDescriptor, F_GETFD) < 0 ? "closed" : "open") + "\n";
    const char* pidLock = std::getenv(qz::kPidLockVariable);
    text += std::string("pidlock ") + (pidLock ? pidLock : "(none)") + "\n";
    // Whoever asks now (make clean, make run) finds the process id file locked.
    const int asker = ::open("qztarvish.pid", O_RDONLY | O_CLOEXEC);
    if (asker >= 0) {
        text += std::string("locked ") + (::flock(asker, LOCK_SH | LOCK_NB) != 0 ? "yes" : "no") + "\n";
        ::close(asker);
    }
    const char* password = std::getenv(qz::kReconnectPasswordVariable);
    text += std::string("password ") + (password ? password : "(none)") + "\n";
    sigset_t held;
    sigprocmask(SIG_BLOCK, nullptr, &held);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        if (sigismember(&held, signalNumber) == 1)
            text += "held " + std::to_string(signalNumber) + "\n";
    const int fd = ::open(kRecord, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
        ::close(fd);
    }
    ::_exit(0);
}

int failingExec(const char*, char* const[])
{
    errno = ENOENT;
    return -1;
}

// A system without /proc: only the program's path can be started.
int execWithoutProc(const char* path, char* const arguments[])
{
    if (std::string(path).rfind("/proc/", 0) == 0) {
        errno = ENOENT;
        return -1;
    }
    return recordExec(path, arguments);
}

class Restart : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        setup.m_customGame.id = "demo";
        qzExecutableName = "/opt/gamehost/bin/gamehost";
    }
    // Runs the restart in a child process (its standard error into a file)
    // and returns the child's exit status.
    int restartInChild(const std::string& extraArguments, qz::ExecFunction exec,
                       const std::function<void()>& before = [] {})
    {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 2);
            ::close(err);
            qz::setExecFunction(exec);
            before();
            setup.restartExe(extraArguments, "", false);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::vector<std::string> recordLines(const std::string& kind)
    {
        std::vector<std::string> lines;
        std::istringstream in(TempDir::get(kRecord));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(kind + " ", 0) == 0)
                lines.push_back(line.substr(kind.size() + 1));
        return lines;
    }
};

} // namespace

TEST_F(Restart, ReplacesTheProcessWithTheTableOfArgumentsAndNoInheritedFiles)
{
    standin::GameServer server;
    setup.lockPidFile();
    setup.m_serverSettingsFile = "Mine.con";
    const int status = restartInChild("+reconnectPassword 4711 +reconnectSlots 3", recordExec, [] {
        // Files and a socket the process has open, close-on-exec or not.
        mox2::io::File file("s/settings/open.con", mox2::io::FMCreate, mox2::io::FAWrite, 0);
        streamDescriptor = static_cast<mox2::io::UnixFileStream*>(file.getStream())->getDescriptor();
        [[maybe_unused]] const int plain = ::open("s/settings/open.con", O_RDONLY);
        [[maybe_unused]] const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        file.getStream()->addRef(); // still open at the restart
    });
    ASSERT_EQ(status, 0) << TempDir::get("stderr.txt");
    // The running program itself, whatever became of its file since.
    EXPECT_EQ(recordLines("path"), (std::vector<std::string>{"/proc/self/exe"}));
    EXPECT_EQ(recordLines("arg"),
              (std::vector<std::string>{"/opt/gamehost/bin/gamehost", "+game", "demo", "+restart 1", "+dedicated 1",
                                        "+config", "Mine.con", "+statusMonitor", "0", "+overlayPath", "---",
                                        "+reconnectSlots 3"}));
    // Only the standard three and the locked process id file, which the new
    // program takes over by the number in its environment.
    const std::string pidDescriptor = std::to_string(setup.m_pidFile.descriptor());
    EXPECT_EQ(recordLines("open"), (std::vector<std::string>{"0", "1", "2", pidDescriptor}));
    EXPECT_EQ(recordLines("pidlock"), (std::vector<std::string>{pidDescriptor}));
    EXPECT_EQ(recordLines("locked"), (std::vector<std::string>{"yes"}));
    EXPECT_EQ(recordLines("stream"), (std::vector<std::string>{"closed"}));
    EXPECT_EQ(recordLines("password"), (std::vector<std::string>{"4711"}));
    // A stop asked now waits for the new program.
    EXPECT_EQ(recordLines("held"), (std::vector<std::string>{"2", "15", "1"}));
    // The process id file says the server is restarting; the administration
    // settings were saved on the way.
    EXPECT_EQ(TempDir::get("qztarvish.pid"), "-1");
    EXPECT_EQ(TempDir::get("s/settings/adminsettings.con"), drivertest::golden("adminsettings-plain.con"));
}

TEST_F(Restart, OverlayStatusMonitorAndNoExtraArguments)
{
    setup.m_overlayPath = "mods/demo/";
    setup.m_serverStatusMonitor = true;
    ::setenv(qz::kReconnectPasswordVariable, "stale", 1);
    ASSERT_EQ(restartInChild("", recordExec), 0);
    ::unsetenv(qz::kReconnectPasswordVariable);
    const std::vector<std::string> arguments = recordLines("arg");
    ASSERT_EQ(arguments.size(), 11u);
    EXPECT_EQ(arguments[8], "1");
    EXPECT_EQ(arguments[10], "mods/demo/");
    EXPECT_EQ(recordLines("password"), (std::vector<std::string>{"(none)"}));
}

TEST_F(Restart, TheStatusScreenSwitchSetAtTheConsoleIsPassedOn)
{
    const mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
    console.call("game", "serverStatusMonitor", {"1"});
    console.call("game", "serverStatusMonitor", {"0"});
    EXPECT_EQ(console.call("game", "serverStatusMonitor"), "0");
    ASSERT_EQ(restartInChild("", recordExec), 0);
    const std::vector<std::string> arguments = recordLines("arg");
    ASSERT_EQ(arguments.size(), 11u);
    EXPECT_EQ(arguments[7], "+statusMonitor");
    EXPECT_EQ(arguments[8], "0");
}

TEST_F(Restart, TheLockOutsGoToTheNextProcessInAFileOnlyTheServerReads)
{
    standin::GameServer server;
    setup.lockPidFile();
    ASSERT_TRUE(setup.initServices("admin", "pw", "127.0.0.1", 0));
    const int status = restartInChild("", recordExec, [this] {
        for (int i = 0; i < 3; ++i)
            setup.m_remoteAdminServer->recordLoginFailure("127.0.3.1", "wrong user name or password");
    });
    ASSERT_EQ(status, 0) << TempDir::get("stderr.txt");
    setup.endServices();
    EXPECT_EQ(drivertest::fileMode("lockouts.bin"), 0600u);
    EXPECT_FALSE(std::filesystem::exists("lockouts.bin.tmp"));

    // The next process, started with "+restart", takes the console's part once.
    setup.m_restartFlag = true;
    setup.readCarriedLockouts();
    EXPECT_FALSE(std::filesystem::exists("lockouts.bin")) << "read once";
    ASSERT_TRUE(setup.initServices("admin", "pw", "127.0.0.1", 0));
    EXPECT_TRUE(setup.m_remoteAdminServer->isLockedOut("127.0.3.1"));
    EXPECT_FALSE(setup.m_remoteAdminServer->isLockedOut("127.0.3.2"));
    std::vector<std::uint8_t> again;
    std::uint32_t elapsed = 0;
    EXPECT_FALSE(setup.takeCarriedLockouts(qz::LockoutKind::RemoteConsole, again, elapsed));
    setup.endServices();
}

TEST_F(Restart, OnlyARestartTakesTheLockOutFileAndABadOneIsRefusedWithALine)
{
    qz::CarriedLockoutFile file;
    file.writtenMs = qz::wallClockMs();
    mox2::io::Server console("127.0.0.1", 0, "admin", "pw");
    for (int i = 0; i < 3; ++i)
        console.recordLoginFailure("127.0.3.1", "wrong user name or password");
    console.saveLockouts(file.parts[qz::LockoutKind::RemoteConsole]);
    const std::vector<std::uint8_t> good = qz::formatCarriedLockouts(file);
    setup.lockPidFile();
    const struct {
        const char* what;
        bool restart;
        std::function<void()> put;
        bool taken;
        bool warned;
        bool asRoot = false;
    } cases[] = {
        {"a restart", true, [&] { TempDir::put("lockouts.bin", std::string(good.begin(), good.end())); }, true, false},
        {"an operator's start", false, [&] { TempDir::put("lockouts.bin", std::string(good.begin(), good.end())); },
         false, false},
        {"a restart without a file", true, [] {}, false, false},
        {"a file cut short", true,
         [&] { TempDir::put("lockouts.bin", std::string(good.begin(), good.end() - 1)); }, false, true},
        {"a link", true,
         [&] {
             TempDir::put("elsewhere.bin", std::string(good.begin(), good.end()));
             std::filesystem::create_symlink("elsewhere.bin", "lockouts.bin");
         },
         false, true},
        {"a folder", true, [] { std::filesystem::create_directory("lockouts.bin"); }, false, true},
        {"a hard link", true,
         [&] {
             TempDir::put("elsewhere.bin", std::string(good.begin(), good.end()));
             std::filesystem::create_hard_link("elsewhere.bin", "lockouts.bin");
         },
         false, true},
        {"another user's file", true,
         [&] {
             TempDir::put("lockouts.bin", std::string(good.begin(), good.end()));
             ASSERT_EQ(::chown("lockouts.bin", 65534, 65534), 0) << std::strerror(errno);
         },
         false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asRoot && ::geteuid() != 0) {
            std::printf("skipped \"%s\": only root can give a file to another user\n", c.what);
            continue;
        }
        c.put();
        drivertest::WarningCapture warnings;
        setup.m_restartFlag = c.restart;
        setup.readCarriedLockouts();
        std::vector<std::uint8_t> part;
        std::uint32_t elapsed = 0;
        EXPECT_EQ(setup.takeCarriedLockouts(qz::LockoutKind::RemoteConsole, part, elapsed), c.taken);
        EXPECT_LT(elapsed, 60000u);
        const std::string lines = drivertest::WarningCapture::text();
        EXPECT_EQ(lines.find("The lock-outs of the map before are not taken") != std::string::npos, c.warned)
            << lines;
        EXPECT_LE(std::count(lines.begin(), lines.end(), '\n'), 1);
        std::filesystem::remove("lockouts.bin");
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("lockouts.bin")));
    }
    EXPECT_EQ(TempDir::get("elsewhere.bin"), std::string(good.begin(), good.end()))
        << "a link is removed, not what it names";
}

TEST_F(Restart, ExitAtRestartEndsWithoutReplacement)
{
    const mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
    ASSERT_EQ(console.call("game", "exitAtRestart", {"1"}), "");
    setup.lockPidFile();
    EXPECT_EQ(restartInChild("", recordExec), 0);
    EXPECT_FALSE(std::filesystem::exists(kRecord));
    // Whoever starts the next process reads that the server was restarting.
    EXPECT_EQ(TempDir::get("qztarvish.pid"), "-1");
}

TEST_F(Restart, AStopAskedBeforeTheReplacementEndsTheProcessInOrderInstead)
{
    standin::GameServer server;
    const struct {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"caught before the restart", [] { qz::signalled_p = 1; }},
        {"waiting, held", [] {
             qz::holdStopSignals();
             ::raise(SIGTERM);
         }},
        {"by the console", [this] { setup.m_quitRequested = true; }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(kRecord);
        setup.lockPidFile();
        EXPECT_EQ(restartInChild("+reconnectPassword 4711", recordExec, c.ask), 0) << c.what;
        EXPECT_FALSE(std::filesystem::exists(kRecord)) << c.what;
        // The stop ends the server: its process id file goes with it.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("qztarvish.pid"))) << c.what;
        EXPECT_EQ(TempDir::get("s/settings/adminsettings.con"), drivertest::golden("adminsettings-plain.con"))
            << c.what << ": the settings are saved";
    }
}

TEST_F(Restart, TheNewProgramTakesTheLockedProcessIdFileOverOnlyWhenItIsThatFile)
{
    // What the program before leaves: the file locked on a descriptor that
    // survives the replacement, its number in the environment.
    const auto handOver = [] {
        const int fd = ::open("qztarvish.pid", O_RDWR | O_CREAT, 0644);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        qz::handPidLockOver(fd);
        return fd;
    };
    const auto lockedByOthers = [] {
        const int asker = ::open("qztarvish.pid", O_RDONLY | O_CLOEXEC);
        const bool locked = asker >= 0 && ::flock(asker, LOCK_SH | LOCK_NB) != 0;
        if (asker >= 0)
            ::close(asker);
        return locked;
    };

    const int handed = handOver();
    setup.m_restartFlag = true;
    ASSERT_TRUE(setup.lockPidFile());
    EXPECT_EQ(setup.m_pidFile.descriptor(), handed) << "the same descriptor, never unlocked";
    EXPECT_TRUE(::fcntl(handed, F_GETFD) & FD_CLOEXEC) << "it goes no further by itself";
    EXPECT_EQ(std::getenv(qz::kPidLockVariable), nullptr);
    EXPECT_TRUE(lockedByOthers());
    setup.removePidFile();

    // The file was replaced meanwhile: the old one's lock is not this file's.
    const int stale = handOver();
    std::filesystem::remove("qztarvish.pid");
    setup.m_restartFlag = true;
    ASSERT_TRUE(setup.lockPidFile());
    EXPECT_NE(setup.m_pidFile.descriptor(), stale);
    EXPECT_TRUE(lockedByOthers()) << "the new file is locked anew";
    EXPECT_TRUE(::fcntl(stale, F_GETFD) & FD_CLOEXEC);
    ::close(stale);
    setup.removePidFile();

    // An operator's start takes nothing over, nor does a name that is no
    // descriptor.
    for (const char* value : {"", "x", "2", "99999", "-5", "12345678901"}) {
        const int other = handOver();
        if (*value)
            ::setenv(qz::kPidLockVariable, value, 1);
        setup.m_restartFlag = *value != '\0';
        EXPECT_FALSE(setup.lockPidFile()) << "\"" << value << "\": locked by another";
        EXPECT_EQ(std::getenv(qz::kPidLockVariable), nullptr) << value;
        ::close(other);
    }
}

TEST_F(Restart, WithoutProcTheProgramIsStartedByItsPath)
{
    ASSERT_EQ(restartInChild("", execWithoutProc), 0) << TempDir::get("stderr.txt");
    EXPECT_EQ(recordLines("path"), (std::vector<std::string>{"/opt/gamehost/bin/gamehost"}));
    const std::vector<std::string> arguments = recordLines("arg");
    ASSERT_FALSE(arguments.empty());
    EXPECT_EQ(arguments[0], "/opt/gamehost/bin/gamehost");
}

TEST_F(Restart, AFailedReplacementSaysWhyAndEndsWithOne)
{
    EXPECT_EQ(restartInChild("", failingExec), 1);
    const std::string said = TempDir::get("stderr.txt");
    const std::string why = "\n\ncouldn't restart server: No such file or directory\n\n\n";
    ASSERT_GE(said.size(), why.size());
    EXPECT_EQ(said.substr(said.size() - why.size()), why);
}

TEST_F(Restart, EveryRestartSaysItsCauseInOneLine)
{
    standin::GameServer server;
    const mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
    const mox2::testing::FakeConsoleCaller remote{mox2::mainConsoleObjects(), mox2::endUserAccess};
    const struct {
        std::function<void()> ask;
        const char* line;
    } cases[] = {
        {[] {}, "restart: end of the map"},
        {[&console] { console.call("game", "restartServer"); }, "restart: game.restartServer from the console"},
        {[&remote] { remote.call("admin", "runNextLevel"); }, "restart: admin.runNextLevel from the console"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(restartInChild("", failingExec, c.ask), 1) << c.line;
        const std::string said = TempDir::get("stderr.txt");
        EXPECT_NE(said.find(std::string("Info: gamehost: ") + c.line + "\n"), std::string::npos)
            << c.line << ": " << said;
        EXPECT_EQ(said.find("restart: ", said.find("restart: ") + 1), std::string::npos) << "one line: " << said;
    }
}

TEST(RestartArguments, ReconnectPasswordLeavesTheCommandLine)
{
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"+reconnectPassword 1234 +reconnectSlots 2", "1234", "+reconnectSlots 2"},
        {"+reconnectSlots 2 +reconnectPassword 99", "99", "+reconnectSlots 2"},
        {"+reconnectPassword +reconnectSlots 2", "", "+reconnectSlots 2"},
        {"+reconnectSlots 2", "", "+reconnectSlots 2"},
        {"", "", ""}};
    for (auto [arguments, password, rest] : cases) {
        EXPECT_EQ(qz::takeReconnectPassword(arguments), password);
        EXPECT_EQ(arguments, rest);
    }
}

TEST(RestartArguments, ThePasswordFromTheEnvironmentIsTakenOnceAndTheCommandLineWins)
{
    ::setenv(qz::kReconnectPasswordVariable, "5678", 1);
    EXPECT_EQ(qz::takeReconnectPasswordFromEnvironment(), "5678");
    EXPECT_EQ(std::getenv(qz::kReconnectPasswordVariable), nullptr);
    EXPECT_EQ(qz::takeReconnectPasswordFromEnvironment(), "");

    qz::Setup setup;
    setup.m_reconnectPassword = "5678";
    setup.applyCommandLine("+game demo +reconnectSlots 2");
    EXPECT_EQ(setup.m_reconnectPassword, "5678");
    setup.applyCommandLine("+reconnectPassword 1111 +reconnectSlots 2");
    EXPECT_EQ(setup.m_reconnectPassword, "1111");
}

TEST(RestartArguments, ExecutablePathBecomesAbsolute)
{
    TempDir dir;
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(qz::absoluteExecutablePath("/usr/bin/x"), "/usr/bin/x");
    EXPECT_EQ(qz::absoluteExecutablePath("build/program/gamehost"), here + "/build/program/gamehost");
    TempDir::put("bin/tool", "#!/bin/sh\n");
    ::chmod("bin/tool", 0755);
    const char* previous = std::getenv("PATH");
    const std::string saved = previous ? previous : "";
    ::setenv("PATH", (here + "/missing:" + here + "/bin").c_str(), 1);
    EXPECT_EQ(qz::absoluteExecutablePath("tool"), here + "/bin/tool");
    ::setenv("PATH", saved.c_str(), 1);
}

TEST(FileStreamDescriptors, OpenStreamsAreListedUntilClosed)
{
    drivertest::startEngineOnce();
    TempDir dir;
    int descriptor = -1;
    {
        mox2::io::File file("listed.txt", mox2::io::FMCreate, mox2::io::FAWrite, 0);
        ASSERT_TRUE(file.isOpen());
        descriptor = static_cast<mox2::io::UnixFileStream*>(file.getStream())->getDescriptor();
        EXPECT_EQ(mox2::io::UnixFileStream::fileDescriptors.count(descriptor), 1u);
    }
    EXPECT_EQ(mox2::io::UnixFileStream::fileDescriptors.count(descriptor), 0u);
}

// Whoever reads the process id file while the restart rewrites it (the
// "-1", then the new program's id) never finds it empty, and all but a read
// that meets a rewrite read one or the other: the system does not keep a
// read and a write of the same bytes apart (measured: a first line of
// neither in 1 or 2 of about 46,000 reads in a tight loop; written anew, as
// before, 817 of 43,343).
TEST_F(Restart, TheProcessIdFileIsNeverReadEmptyWhileItIsRewritten)
{
    ASSERT_TRUE(setup.lockPidFile());
    const std::string id = std::to_string(::getpid());
    EXPECT_EQ(TempDir::get("qztarvish.pid").rfind(id + "\n", 0), 0u) << "written as soon as it is locked";
    std::atomic<bool> done{false}, started{false};
    std::atomic<long> reads{0}, wrong{0}, empty{0};
    std::string firstWrong;
    std::thread reader([&] {
        started = true;
        while (!done) {
            const int fd = ::open("qztarvish.pid", O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            char buffer[64];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            ::close(fd);
            const std::string text(buffer, static_cast<size_t>(std::max<ssize_t>(got, 0)));
            const std::string first = text.substr(0, text.find('\n'));
            ++reads;
            empty += text.empty() ? 1 : 0;
            if (first != "-1" && first != id && wrong++ == 0)
                firstWrong = text;
        }
    });
    // The rewrites go on until the reader has looked often, however late a
    // busy machine lets it run, and end on the new program's id.
    while (!started)
        std::this_thread::yield();
    for (int i = 0; i < 20000 || reads.load() < 1000 || i % 2 == 1; ++i)
        if (!setup.storePidToFile(i % 2 == 0)) {
            done = true;
            reader.join();
            FAIL() << "rewrite " << i << " failed";
        }
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(empty.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_LE(wrong.load() * 1000, reads.load()) << "of " << reads.load() << " reads, the first \"" << firstWrong << "\"";
    EXPECT_EQ(TempDir::get("qztarvish.pid"), id + "\n" + std::to_string(::GetCurrentThreadId()));
    setup.removePidFile();
}
