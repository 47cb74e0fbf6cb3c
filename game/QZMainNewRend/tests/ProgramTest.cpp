// The real gamehost program on a working copy of the repository's mod:
// start-up to the main loop, SIGINT and a clean end, the start-up failures
// with their one line on standard error, and "-version".

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "core/strings/StringUtils.h"
#include "core/system/SystemCalls.h"
#include "tests/support/ReservedPorts.h"

namespace fs = std::filesystem;

namespace {

class Server {
public:
    // `inChild` runs in the child before the program starts (limits, signal
    // dispositions that survive exec).
    explicit Server(const std::vector<std::string>& arguments, void (*inChild)() = nullptr)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        // Built before the fork: the child only calls what is safe after it.
        std::vector<char*> argv{const_cast<char*>(GAMEHOST_EXE)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(fds[1], STDERR_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            // The server starts with only the standard descriptors, so any
            // other one it holds was opened by itself.
            for (int fd = 3; fd < 4096; ++fd)
                ::close(fd);
            if (inChild)
                inChild();
            ::execv(GAMEHOST_EXE, argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        m_stderr = fds[0];
    }
    ~Server()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_stderr >= 0)
            ::close(m_stderr);
    }

    // Reads standard error until `marker` shows up, the program closes it or
    // the bound passes; true when the marker was seen.
    bool waitFor(const std::string& marker, int seconds = 30)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (m_output.find(marker) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            pollfd p{m_stderr, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[1024];
            const ssize_t got = ::read(m_stderr, buffer, sizeof buffer);
            if (got <= 0)
                return m_output.find(marker) != std::string::npos;
            m_output.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }
    // Exit status once the program ended (-1 when it did not end normally).
    int finish()
    {
        waitFor("\x01never\x01", 30); // read to the end of its output
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == 0) { // still running: a hang
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid() const { return m_pid; }
    const std::string& output() const { return m_output; }

private:
    pid_t m_pid = -1;
    int m_stderr = -1;
    bool m_reaped = false;
    std::string m_output;
};

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
        if (!source)
            source = GAMEHOST_REPO_DIR;
        fs::copy(fs::path(source) / "mods", "mods", fs::copy_options::recursive);
        ASSERT_TRUE(fs::exists("mods/demo/init.con"));
        // The content archives, packed from the mod's scripts as make run does.
        const std::string pack = "python3 '" + (fs::path(source) / "mods" / "make_archives.py").string() + "' mods mods";
        ASSERT_EQ(std::system(pack.c_str()), 0);
        ASSERT_TRUE(fs::exists("mods/demo/archives/objects.mxa"));
        // Servers of tests run at once: each on loopback, on ports free now
        // and its own until the test ends.
        m_loopbackSettings = "game.serverIP 127.0.0.1\n";
        for (const char* port : {"serverPort", "gameSpyLANPort", "gameSpyPort", "ASEPort"})
            m_loopbackSettings += std::string("game.") + port + " " + std::to_string(freeUdpPort()) + "\n";
        std::ofstream(kSettings, std::ios::app) << m_loopbackSettings;
    }
    // Held until the test ends, after its servers have stopped.
    unsigned freeUdpPort()
    {
        m_ports.push_back(vorn::testports::reservePort());
        return m_ports.back().port();
    }
    std::vector<vorn::testports::ReservedPort> m_ports;
    static constexpr const char* kSettings = "mods/demo/settings/serversettings.con";
    std::string m_loopbackSettings;
    static std::vector<std::string> demoArguments() { return {"+overlayPath", "mods/demo/"}; }
    static int countLines(const std::string& text, const std::string& start)
    {
        int count = 0;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            count += line.rfind(start, 0) == 0;
        return count;
    }
    static int countText(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // The engine log of the demo mod, named after this computer as the server names it.
    static std::string demoLogPath()
    {
        char name[4097] = {};
        unsigned int size = sizeof name;
        ::GetComputerName(name, &size);
        return "mods/demo/logs/" + vorn::mox2::getLowerCase("QzLog_" + std::string(name) + ".log");
    }
    TempDir dir;
};

} // namespace

TEST_F(Program, DemoModRunsUntilSigintAndEndsCleanly)
{
    Server server(demoArguments());
    ASSERT_TRUE(server.waitFor("Server running")) << server.output();

    // Every descriptor the server opened itself is closed on exec.
    const fs::path fdinfo = "/proc/" + std::to_string(server.pid()) + "/fdinfo";
    for (const auto& entry : fs::directory_iterator(fdinfo)) {
        const int fd = std::stoi(entry.path().filename().string());
        if (fd <= 2)
            continue;
        std::ifstream in(entry.path());
        std::string key, flags;
        while (in >> key && key != "flags:")
            in.ignore(1 << 12, '\n');
        in >> flags;
        // No flags: the server closed the descriptor since the listing.
        if (flags.empty())
            continue;
        EXPECT_NE(std::strtoul(flags.c_str(), nullptr, 8) & O_CLOEXEC, 0u) << "descriptor " << fd;
    }

    const std::string pid = TempDir::get("mods/demo/qztarvish.pid");
    EXPECT_EQ(pid.rfind(std::to_string(server.pid()) + "\n", 0), 0u) << pid;
    EXPECT_NE(pid.back(), '\n');

    ASSERT_EQ(::kill(server.pid(), SIGINT), 0);
    EXPECT_EQ(server.finish(), 0) << server.output();
    EXPECT_NE(server.output().find("Server stopping."), std::string::npos) << server.output();
    EXPECT_EQ(countLines(server.output(), "gamehost: "), 0) << server.output();
    // No stale id outlives the server.
    EXPECT_FALSE(fs::exists(fs::symlink_status("mods/demo/qztarvish.pid")));
    bool logFound = false;
    for (const auto& entry : fs::directory_iterator("mods/demo/logs")) {
        std::ifstream in(entry.path());
        std::string first;
        std::getline(in, first);
        logFound = logFound || first == "Version v1.21 QZTARVISH";
    }
    EXPECT_TRUE(logFound);
}

TEST_F(Program, TheDemoSettingsAreReadThroughTheSettingsCommands)
{
    // The mod's own script reads cleanly; a line added with a word for a
    // number shows the command it reached.
    const std::string script = kSettings;
    ASSERT_TRUE(fs::exists(script));
    std::ofstream(script, std::ios::app) << "game.ServerMaxPlayers many\n";
    Server server(demoArguments());
    ASSERT_TRUE(server.waitFor("Server running")) << server.output();
    ASSERT_EQ(::kill(server.pid(), SIGINT), 0);
    EXPECT_EQ(server.finish(), 0) << server.output();
    // The repository's copy carries no built path-finding maps (make run
    // builds them), so the AI level's map load warns as well; so does a
    // server started as root.
    EXPECT_EQ(countText(server.output(), "Warning") - countText(server.output(), "No path-finding maps") -
                  countText(server.output(), "running as root"),
              1)
        << server.output();
    EXPECT_EQ(countText(server.output(), "game.serverMaxPlayers: argument 1 \"many\""), 1) << server.output();
    EXPECT_EQ(countText(server.output(), "ServerSettings.con"), 1) << server.output();
}

TEST_F(Program, OverlayFolderWithCapitalsIsUsedAsGiven)
{
    // The operator's folder keeps its capitals; the names the server adds
    // below it are lower case.
    const std::string overlay = (fs::current_path() / "Srv" / "Game").string() + "/";
    fs::create_directories("Srv/Game/settings");
    fs::copy_file("mods/demo/settings/maplist.con", "Srv/Game/settings/maplist.con");
    std::ofstream("Srv/Game/settings/serversettings.con") << m_loopbackSettings;
    Server server({"+overlayPath", overlay});
    ASSERT_TRUE(server.waitFor("Server running")) << server.output();
    EXPECT_EQ(TempDir::get("Srv/Game/qztarvish.pid").rfind(std::to_string(server.pid()) + "\n", 0), 0u);
    ASSERT_EQ(::kill(server.pid(), SIGINT), 0);
    EXPECT_EQ(server.finish(), 0) << server.output();
    EXPECT_FALSE(fs::exists("srv"));
}

TEST_F(Program, StartUpFailuresEndWithOneLineAndNonZeroStatus)
{
    struct Case {
        const char* name;
        void (*prepare)();
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {"missing init.con", [] { fs::remove("mods/demo/init.con"); }, demoArguments(),
         "gamehost: mod start-up script mods/demo/init.con not found"},
        {"no map list", [] {}, {}, "gamehost: no mod to run: the map list mods/qztarvish/settings/maplist.con is missing"},
        {"map list is a FIFO",
         [] {
             fs::remove("mods/demo/settings/maplist.con");
             ::mkfifo("mods/demo/settings/maplist.con", 0600);
         },
         demoArguments(), "gamehost: no mod to run: the map list mods/demo/settings/maplist.con is not a regular file"},
        {"map list names a mod that is not there",
         [] { TempDir::put("mods/demo/settings/maplist.con", "game.setCurrentLevel level mode nosuch\n"); },
         demoArguments(), "gamehost: mod start-up script mods/nosuch/init.con not found"},
        {"mod name with a path",
         [] { TempDir::put("mods/demo/settings/maplist.con", "game.setCurrentLevel level mode ../demo\n"); },
         demoArguments(), "gamehost: mod name \"../demo\" is not a plain folder name"},
        {"unreadable archive", [] { TempDir::put("mods/demo/archives/objects.mxa", "not an archive"); },
         demoArguments(), "gamehost: cannot read the content archive mods/demo/Archives/objects.mxa"},
        {"archive whose file list is cut short",
         [] {
             // The file list starts at the offset in the header's first four
             // bytes (little-endian); cut it inside its first entry.
             const std::string bytes = TempDir::get("mods/demo/archives/objects.mxa");
             uint32_t listOffset = 0;
             for (int i = 3; i >= 0; --i)
                 listOffset = listOffset << 8 | static_cast<unsigned char>(bytes[i]);
             fs::resize_file("mods/demo/archives/objects.mxa", listOffset + 6);
         },
         demoArguments(), "gamehost: cannot read the content archive mods/demo/Archives/objects.mxa"},
        // Names from the map list reach the terminal without their escape
        // sequences and cut to a length a terminal line can hold.
        {"mod name clearing the screen",
         [] {
             TempDir::put("mods/demo/settings/maplist.con",
                          "game.setCurrentLevel level mode \x1b[2J" + std::string(100 * 1024, 'x') + "\n");
         },
         demoArguments(), "gamehost: mod name \"?[2Jxxxx"},
        {"mod name too long for a line",
         [] {
             TempDir::put("mods/demo/settings/maplist.con",
                          "game.setCurrentLevel level mode " + std::string(100 * 1024, 'x') + "\n");
         },
         demoArguments(), "xxxx...[cut, 102400 bytes]\" is not a plain folder name"},
        {"level name setting the title",
         [] { TempDir::put("mods/demo/settings/maplist.con", "game.setCurrentLevel \x1b]0;owned\x07 mode demo\n"); },
         demoArguments(), "gamehost: level name \"?]0;owned?\" is not a plain folder name"},
    };
    for (const Case& c : cases) {
        fs::remove_all("mods");
        SetUp();
        c.prepare();
        Server server(c.arguments);
        EXPECT_NE(server.finish(), 0) << c.name;
        EXPECT_NE(server.output().find(c.reason), std::string::npos) << c.name << ": " << server.output();
        EXPECT_EQ(countLines(server.output(), "gamehost: "), 1) << c.name << ": " << server.output();
        // A failed start leaves no process id file; one that got as far as
        // its log keeps it, set aside, saying why, in the logs folder it
        // made, and nothing else.
        for (const char* made : {"mods/demo/qztarvish.pid", "qztarvish.pid", "mods/nosuch"})
            EXPECT_FALSE(fs::exists(fs::symlink_status(made))) << c.name << ": " << made;
        const std::string name = c.name;
        const bool logged = name == "missing init.con" || name.find("archive") != std::string::npos;
        const std::string failedLog =
            "mods/demo/logs/" + fs::path(demoLogPath()).stem().string() + "-failed.log";
        EXPECT_EQ(fs::exists(failedLog), logged) << c.name;
        if (logged) {
            EXPECT_NE(TempDir::get(failedLog).find(c.reason), std::string::npos)
                << c.name << ": " << TempDir::get(failedLog);
            EXPECT_EQ(std::distance(fs::directory_iterator("mods/demo/logs"), fs::directory_iterator()), 1)
                << c.name;
        } else {
            EXPECT_FALSE(fs::exists("mods/demo/logs")) << c.name;
        }
        EXPECT_EQ(server.output().find('\x1b'), std::string::npos) << c.name;
        EXPECT_LT(server.output().size(), 1000u) << c.name;
    }
}

TEST_F(Program, VersionQueryPrintsAndEnds)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execl(GAMEHOST_EXE, GAMEHOST_EXE, "-version", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(got));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(out, "v1.21\n");
    EXPECT_FALSE(fs::exists("mods/demo/logs"));
}

TEST_F(Program, LinksAndOddFilesWhereTheServerWritesAreRefused)
{
    // "outside" stands for any folder the server must not write to, /etc say.
    struct Case {
        const char* name;
        void (*prepare)();
        std::string warning;
    } cases[] = {
        {"logs folder is a link to another folder",
         [] { fs::create_directory_symlink(fs::absolute("outside"), "mods/demo/logs"); },
         "The engine log cannot be written, the server runs without it: mods/demo/logs is a symbolic link"},
        {"log file is a link",
         [] {
             fs::create_directory("mods/demo/logs");
             fs::create_symlink(fs::absolute("outside/victim"), demoLogPath());
         },
         "The engine log cannot be written, the server runs without it: " + demoLogPath() + " is a symbolic link"},
        {"log file is a second name of another file",
         [] {
             fs::create_directory("mods/demo/logs");
             fs::create_hard_link("outside/victim", demoLogPath());
         },
         demoLogPath() + " has more than one name"},
        {"pid file is a link",
         [] { fs::create_symlink(fs::absolute("outside/victim"), "mods/demo/qztarvish.pid"); },
         "The process id file cannot be written, nothing keeps a second server out: "
         "mods/demo/qztarvish.pid is a symbolic link"},
        {"pid file is a FIFO", [] { ::mkfifo("mods/demo/qztarvish.pid", 0600); },
         "mods/demo/qztarvish.pid is not a regular file"},
        {"pid file is a folder", [] { fs::create_directory("mods/demo/qztarvish.pid"); },
         "mods/demo/qztarvish.pid is not a regular file"},
    };
    for (const Case& c : cases) {
        fs::remove_all("mods");
        fs::remove_all("outside");
        SetUp();
        fs::create_directory("outside");
        TempDir::put("outside/victim", "keep");
        c.prepare();
        Server server(demoArguments());
        ASSERT_TRUE(server.waitFor("Server running")) << c.name << ": " << server.output();
        EXPECT_EQ(countText(server.output(), c.warning), 1) << c.name << ": " << server.output();
        EXPECT_EQ(countText(server.output(), "cannot be written"), 1) << c.name << ": " << server.output();
        EXPECT_EQ(TempDir::get("outside/victim"), "keep") << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator("outside"), fs::directory_iterator()), 1) << c.name;
        ASSERT_EQ(::kill(server.pid(), SIGINT), 0);
        EXPECT_EQ(server.finish(), 0) << c.name << ": " << server.output();
    }
}

TEST_F(Program, UnwritableLogAndPidFileGiveOneWarningEachAndNoEmptyPidFile)
{
    // No file may grow: every write fails (the signal it would raise is ignored).
    Server server(demoArguments(), [] {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    ASSERT_TRUE(server.waitFor("Server running")) << server.output();
    EXPECT_EQ(countText(server.output(), "The process id file mods/demo/qztarvish.pid cannot be written"), 1)
        << server.output();
    EXPECT_EQ(countText(server.output(), "The engine log " + demoLogPath() + " cannot be written"), 1)
        << server.output();
    EXPECT_EQ(countText(server.output(), "cannot be written"), 2) << server.output();
    EXPECT_FALSE(fs::exists("mods/demo/qztarvish.pid"));
    ASSERT_EQ(::kill(server.pid(), SIGINT), 0);
    EXPECT_EQ(server.finish(), 0) << server.output();
}

TEST_F(Program, TermAndHangupStopTheServerInOrder)
{
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        Server server(demoArguments());
        ASSERT_TRUE(server.waitFor("Server running")) << server.output();
        ASSERT_EQ(::kill(server.pid(), signalNumber), 0);
        EXPECT_EQ(server.finish(), 0) << signalNumber << ": " << server.output();
        EXPECT_NE(server.output().find("Server stopping."), std::string::npos) << signalNumber;
        EXPECT_FALSE(fs::exists(fs::symlink_status("mods/demo/qztarvish.pid"))) << signalNumber;
    }
}

TEST_F(Program, SecondServerInTheSameFolderRefusesToStart)
{
    Server first(demoArguments());
    ASSERT_TRUE(first.waitFor("Server running")) << first.output();
    const std::string firstPid = std::to_string(first.pid());

    Server second(demoArguments());
    EXPECT_NE(second.finish(), 0);
    EXPECT_NE(second.output().find("gamehost: another server (process " + firstPid +
                                   ") runs in this folder: mods/demo/qztarvish.pid is locked"),
              std::string::npos)
        << second.output();
    EXPECT_EQ(countLines(second.output(), "gamehost: "), 1) << second.output();
    // The first server's files are its own still.
    EXPECT_EQ(TempDir::get("mods/demo/qztarvish.pid").rfind(firstPid + "\n", 0), 0u);
    EXPECT_EQ(TempDir::get(demoLogPath()).rfind("Version v1.21 QZTARVISH", 0), 0u);

    ASSERT_EQ(::kill(first.pid(), SIGINT), 0);
    EXPECT_EQ(first.finish(), 0) << first.output();
}

TEST_F(Program, StatusScreenOnATerminalTakesCommandsAndGivesTheTerminalBack)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    const std::string root = source ? source : GAMEHOST_REPO_DIR;
    const std::string command = "python3 '" + root + "/game/QZMainNewRend/tests/status_monitor_pty.py' '" +
                                GAMEHOST_EXE + "' +overlayPath mods/demo/ > pty.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << TempDir::get("pty.txt");
}
