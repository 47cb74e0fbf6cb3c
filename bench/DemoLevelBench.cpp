// The real demo level in process: the mod packed as an operator packs it,
// the server started on it as the program starts, 32 players joined on both
// teams and spawned with the rifle kit, and 600 ticks of the server's main
// loop with half of them walking and firing. Reports the frame's cost per
// tick (mean, 99th percentile, worst) and the resident memory.
//
// The checkout's mods folder is found from GAMEHOST_SOURCE_DIR, else above
// the working folder or the program, else where the benchmark was built from.
//
// bench-links: @program

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/math/RenderView.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/objects/services/QZPlayer.h"
#include "net/connection/PlayerAction.h"

extern char** environ;

using namespace vorn;
namespace fs = std::filesystem;

namespace {

constexpr int kPlayers = 32;
constexpr int kTicks = 600;
constexpr int kRifleKit = 1;
// Spawning lets one player in every third tick; far more than enough.
constexpr int kMaxWarmUpTicks = 3000;
constexpr std::uint32_t kFire = 0x1;
constexpr int kThrottleAxis = 3;

bool isCheckout(const fs::path& root)
{
    std::error_code error;
    return fs::is_regular_file(root / "mods" / "make_archives.py", error) &&
           fs::is_regular_file(root / "mods" / "demo" / "init.con", error);
}

fs::path searchUpwards(fs::path from)
{
    for (; !from.empty(); from = from.parent_path()) {
        if (isCheckout(from))
            return from;
        if (from == from.parent_path())
            break;
    }
    return {};
}

// The checkout holding mods/demo, wherever the benchmark is run from.
fs::path findCheckout()
{
    if (const char* named = std::getenv("GAMEHOST_SOURCE_DIR"); named && isCheckout(named))
        return named;
    std::error_code error;
    for (const fs::path& from : {fs::current_path(error), fs::read_symlink("/proc/self/exe", error).parent_path()})
        if (fs::path found = searchUpwards(from); !found.empty())
            return found;
    if (isCheckout(GAMEHOST_REPO_DIR))
        return GAMEHOST_REPO_DIR;
    throw std::runtime_error("no checkout with mods/demo found: set GAMEHOST_SOURCE_DIR to the repository");
}

// Runs a program with its arguments as given (no shell) and waits for it.
bool runProgram(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A UDP port free on 127.0.0.1 now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        ::close(s);
    if (port == 0)
        throw std::runtime_error("no free UDP port on 127.0.0.1");
    return port;
}

// The main loop's time moves one tick per frame, so every frame runs
// exactly one tick and none waits; the frame itself is timed on the real clock.
class TickClock : public qz::DriverClock {
public:
    void reset() override { m_now = 0.0; }
    double now() override { return m_now; }
    void sleepUntil(double deadline) override { m_now = std::max(m_now, deadline); }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now = 0.0;
};

long residentKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::string(field).size(), nullptr, 10);
    return 0;
}

struct Level {
    Level()
    {
        const fs::path checkout = findCheckout();
        folder = fs::temp_directory_path() / ("gamehost-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "mods");
        fs::copy(checkout / "mods" / "demo", folder / "mods" / "demo", fs::copy_options::recursive);
        if (!runProgram({"python3", (checkout / "mods" / "make_archives.py").string(), (folder / "mods").string(),
                         (folder / "mods").string()}))
            throw std::runtime_error("packing the demo mod failed");
        // Later lines win: loopback, a round longer than the run, quick spawns.
        std::ofstream(folder / "mods" / "demo" / "settings" / "serversettings.con", std::ios::app)
            << "game.serverIP 127.0.0.1\ngame.serverPort " << freePort()
            << "\ngame.serverInternet 0\ngame.gameSpyLANPort 0\ngame.serverGameTime 60\n"
               "game.serverSpawnTime 1\ngame.serverSpawnDelay 0\ngame.serverGameStartDelay 1\n"
               "game.serverEventLogging 0\n";
        fs::current_path(folder);

        setup = new qz::Setup();
        setup->setClock(&clock);
        setup->applyCommandLine("+overlayPath mods/demo/");
        if (!setup->initEngine() || !setup->initWorld())
            throw std::runtime_error("the server did not start on the demo mod");
        setup->m_startupDone = true;
        server = dynamic_cast<qz::GameServer*>(qz::game);
        if (!server)
            throw std::runtime_error("no game server runs");

        for (int i = 0; i < kPlayers; ++i) {
            const int team = 1 + i % 2;
            auto* view = new mox2::rend::RenderView();
            view->setAspect(1.3333334f);
            const int id = server->createPlayer("Bench" + std::to_string(i), team, 1, view, mox2::Vec3(), false);
            qz::QZPlayer* player = id < 0 ? nullptr : server->getQZPlayerById(id);
            if (!player)
                throw std::runtime_error("player " + std::to_string(i) + " was not created");
            // As a client's player: its actions come only through its buffer.
            server->getPlayerInputLists().erase(id);
            player->setIsRemote(true);
            player->setIsConnected(true);
            player->setAutoReload(true);
            // The spawn request a client sends: its team's group, the rifle kit.
            player->setSpawnGroup(team);
            player->setKit(kRifleKit);
            players.push_back(player);
        }
        for (int tick = 0; tick < kMaxWarmUpTicks && alive() < kPlayers; ++tick)
            frame();
        if (alive() < kPlayers)
            throw std::runtime_error("only " + std::to_string(alive()) + " of the players spawned");
    }

    int alive() const
    {
        return static_cast<int>(
            std::count_if(players.begin(), players.end(), [](qz::QZPlayer* p) { return p->isAlive(); }));
    }

    // Every player's action for this tick: the first half walk (150 ticks
    // forward, 150 back, so they stay on the level) and hold fire.
    void pushActions()
    {
        for (std::size_t i = 0; i < players.size(); ++i) {
            qz::PlayerAction action;
            for (auto& axis : action.axes)
                axis = 2048;
            if (i < players.size() / 2) {
                action.axes[kThrottleAxis] = (tick / 150) % 2 == 0 ? 4095 : 0;
                action.buttons = kFire;
            }
            action.number = tick;
            players[i]->getActionBuffer()->pushBack(action);
        }
        ++tick;
    }

    void frame()
    {
        pushActions();
        clock.advance(1.0 / 30.0);
        setup->mainLoop();
    }

    fs::path folder;
    TickClock clock;
    qz::Setup* setup = nullptr;
    qz::GameServer* server = nullptr;
    std::vector<qz::QZPlayer*> players;
    int tick = 1;
};

Level& level()
{
    // Made once and kept: the engine's singletons outlive any one run.
    static Level* made = new Level();
    return *made;
}

double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Mean, 99th percentile and worst of frame times in milliseconds.
void report(benchmark::State& state, const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    double sum = 0.0;
    for (const double each : ms)
        sum += each;
    const std::string prefix(name);
    const auto n = static_cast<double>(ms.size());
    state.counters[prefix + "mean_ms"] = sum / n;
    state.counters[prefix + "p99_ms"] = ms[std::min(ms.size() - 1, static_cast<std::size_t>(0.99 * n))];
    state.counters[prefix + "max_ms"] = ms.back();
}

// Each iteration is one tick: the players' actions go into their buffers
// (not timed), then one pass of the server's main loop is timed. The wall
// figures are the frame's; the thread CPU figures leave out the time the
// thread waited for a core, which a busy shared machine adds to a few frames.
void BM_DemoLevel32Players(benchmark::State& state)
{
    Level& w = level();
    std::vector<double> wall;
    std::vector<double> cpu;
    wall.reserve(kTicks);
    cpu.reserve(kTicks);
    int aliveSum = 0;
    for (auto _ : state) {
        w.pushActions();
        w.clock.advance(1.0 / 30.0);
        const double cpuStart = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        w.setup->mainLoop();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        cpu.push_back((threadSeconds() - cpuStart) * 1000.0);
        state.SetIterationTime(spent.count());
        wall.push_back(spent.count() * 1000.0);
        aliveSum += w.alive();
    }
    report(state, "", wall);
    report(state, "cpu_", cpu);
    double sum = 0.0;
    for (const double each : wall)
        sum += each;
    state.counters["tick_share"] = sum / static_cast<double>(wall.size()) / (1000.0 / 30.0);
    state.counters["alive_avg"] = aliveSum / static_cast<double>(wall.size());
    state.counters["rss_mib"] = static_cast<double>(residentKiB("VmRSS:")) / 1024.0;
    state.counters["rss_peak_mib"] = static_cast<double>(residentKiB("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_DemoLevel32Players)->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMillisecond);

// The folder the level was copied to goes with the process.
struct RemoveFolder {
    ~RemoveFolder()
    {
        std::error_code error;
        fs::remove_all(fs::temp_directory_path() / ("gamehost-bench-" + std::to_string(::getpid())), error);
    }
} removeFolder;

} // namespace
