// The real demo level in process: the mod with its path-finding maps packed
// as `make run` packs it, the server started on it as the program starts,
// players joined on both teams and spawned with the rifle kit, and 600 ticks
// of the server's main loop with half of them walking and firing. Reports
// the frame's cost per tick (mean, 99th percentile, worst), the resident
// memory and what the bots did.
//
// The level is an AI level whose bots fill the free places of the server
// up to the AI's 8. Three cases, in this order: 32 players made in process
// and no bot (the bots are held back), so the server is full; 24 of them
// and the level's 8 bots, 4 a team, spawned and playing, which shows what
// the AI adds for the same number of soldiers; and the 24 players as
// clients connected over loopback UDP beside the bots, which the server
// replicates to every tick as to real clients (ghosts and events go out to
// every client every tick; the clients acknowledge them between frames,
// outside the timing).
// The clients' case runs at 30 frames a second of real time, since the
// server sends by the real clock.
//
// The checkout's mods folder is found from GAMEHOST_SOURCE_DIR, else above
// the working folder or the program, else where the benchmark was built from;
// the maps are built by the map program built beside the benchmark.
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
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/math/RenderView.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/objects/services/QZPlayer.h"
#include "net/connection/ClientConnection.h"
#include "net/connection/PlayerAction.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/PlayerEvents.h"
#include "net/transport/Datagrams.h"
#include "net/transport/NetServer.h"
#include "net/transport/tests/LoopbackEndpoint.h"

extern char** environ;

using namespace vorn;
namespace fs = std::filesystem;

namespace {

// The server's limit and the level's bots (checked at the start).
constexpr int kMaxPlayers = 32;
constexpr int kBots = 8;
constexpr int kPlayersBesideBots = kMaxPlayers - kBots;
constexpr int kTicks = 600;
constexpr int kRifleKit = 1;
// Spawning lets one player in every third tick; far more than enough.
constexpr int kMaxWarmUpTicks = 3000;
// A bot's step longer than this between two ticks is a new spawn.
constexpr float kLongestStep = 5.0f;
constexpr std::uint32_t kFire = 0x1;
constexpr int kThrottleAxis = 3;
constexpr std::uint8_t kLanConnection = 5;
constexpr auto kTick = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 30.0));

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

// A client over loopback UDP doing what the transport asks of a client: it
// connects, acknowledges what arrived and answers pings. It sends one data
// packet a tick (a real client sends its actions each tick); its game events
// are handed to the server in process.
class LoopbackClient {
public:
    explicit LoopbackClient(std::uint32_t host) : m_endpoint(host) {}

    bool connect(unsigned port)
    {
        m_port = port;
        mox2::io::ConnectRequestPacket request;
        request.setProtocolVersion(mox2::io::NetServer::kProtocolVersion);
        request.setGameVersion(static_cast<std::uint32_t>(qz::QZGameVersionNumber));
        send(request.bytes, request.kSize);
        const std::vector<unsigned char> accept =
            m_endpoint.waitFor(mox2::io::ConnectAcceptPacket::kSize, std::chrono::seconds(10));
        if (accept.empty() || mox2::io::packetType(accept.data()) != mox2::io::PTConnectAccept)
            return false;
        m_id = accept[8];
        mox2::io::ConnectAcceptAckPacket ack;
        ack.setConnectionId(static_cast<std::uint8_t>(m_id));
        send(ack.bytes, ack.kSize);
        return true;
    }

    // Takes all that came, answers pings, then sends this tick's data packet
    // carrying the acknowledgement of every data packet seen.
    void answer()
    {
        using namespace mox2::io;
        unsigned char buffer[2048];
        for (;;) {
            const ssize_t got = ::recv(m_endpoint.fd(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (got < 0)
                break;
            if (got < static_cast<ssize_t>(kHeaderSize))
                continue;
            const PacketHeader header = readHeader(buffer);
            if (header.connectionId != m_id)
                continue;
            if (header.type == PTData) {
                ++datagrams;
                bytes += static_cast<std::size_t>(got);
                seen(header.sequence, true);
            } else if (header.type == PTPingRequest && got == PingRequestPacket::kSize) {
                PingRequestPacket request;
                request.assign(buffer, PingRequestPacket::kSize);
                // The request names the server's last data packet.
                if (request.hasSent())
                    seen(header.sequence, false);
                PingResponsePacket response;
                writeHeader(response.bytes, PacketHeader{static_cast<std::uint8_t>(m_id),
                                                         static_cast<std::uint8_t>(m_sequence & kSequenceMask),
                                                         static_cast<std::uint8_t>(m_last), PTPingResponse, m_mask});
                response.setRequestTime(request.time());
                response.setResponderTime(static_cast<std::uint32_t>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                        .count()));
                response.setHasSent(m_sequence != 0);
                send(response.bytes, response.kSize);
            }
        }
        // A game packet with no section.
        const unsigned char payload = 0;
        unsigned char packet[kDataHeaderSize + 1];
        const unsigned size = frameDataPacket(packet, static_cast<std::uint8_t>(m_id), ++m_sequence, &payload, 1);
        stampAcknowledgement(packet, m_last, m_mask);
        send(packet, size);
    }

    int id() const { return m_id; }
    std::size_t datagrams = 0;
    std::size_t bytes = 0;

private:
    // A newer sequence moves the window; `arrived` marks it received.
    void seen(unsigned sequence, bool arrived)
    {
        const unsigned gap = (sequence - m_last) & mox2::io::kSequenceMask;
        if (gap >= 1 && gap <= 31) {
            m_mask = (m_mask << gap) | (arrived ? 1u : 0u);
            m_last = sequence;
        }
    }
    void send(const unsigned char* data, unsigned size)
    {
        m_endpoint.sendTo(m_port, std::vector<unsigned char>(data, data + size));
    }

    network::LoopbackEndpoint m_endpoint;
    unsigned m_port = 0;
    int m_id = -1;
    unsigned m_sequence = 0;
    unsigned m_last = 0;
    std::uint32_t m_mask = 0;
};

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
        if (!runProgram({"python3", (checkout / "mods" / "demo_maps.py").string(), GAMEHOST_DEMO_PATH_MAPS,
                         (folder / "mods" / "demo").string()}))
            throw std::runtime_error("building the demo level's path-finding maps failed");
        if (!runProgram({"python3", (checkout / "mods" / "make_archives.py").string(), (folder / "mods").string(),
                         (folder / "mods").string()}))
            throw std::runtime_error("packing the demo mod failed");
        port = freePort();
        // Later lines win: loopback, a round longer than the run, quick spawns.
        std::ofstream(folder / "mods" / "demo" / "settings" / "serversettings.con", std::ios::app)
            << "game.serverIP 127.0.0.1\ngame.serverPort " << port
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
        const int bots = qz::ai::IAISettings::instance ? qz::ai::IAISettings::instance->getMaxNBots() : 0;
        if (!server->getIsAiLevel() || server->getMaxNrOfPlayers() != kMaxPlayers || bots != kBots)
            throw std::runtime_error("the demo level is no AI level of " + std::to_string(kMaxPlayers) +
                                     " players with " + std::to_string(kBots) + " bots: the cases' names are wrong");
        // The bots come in with their case.
        server->setAutoSpawnBots(false);
    }

    // Players made in process, with no client, on both teams in turn.
    void addLocalPlayers(int count)
    {
        for (int i = 0; i < count; ++i) {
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
        warmUp();
    }

    // The last players leave (both teams alike, as they were made in turn).
    void removePlayers(std::size_t keep)
    {
        while (players.size() > keep) {
            qz::QZPlayer* player = players.back();
            if (player->isAlive())
                server->killPlayer(player, false);
            server->destroyPlayer(player);
            players.pop_back();
        }
    }

    // The bots fill the free places, and everyone is in before the timing.
    void addBots()
    {
        server->setAutoSpawnBots(true);
        warmUp();
    }

    // 24 clients, each from its own loopback address, connect over UDP; the
    // server gets the events a joining client sends, in the client's order.
    void joinClients()
    {
        removePlayers(0);
        clients.reserve(kPlayersBesideBots);
        for (int i = 0; i < kPlayersBesideBots; ++i) {
            clients.emplace_back(0x7F000100u + 1 + static_cast<std::uint32_t>(i));
            if (!clients.back().connect(port))
                throw std::runtime_error("client " + std::to_string(i) + " was not accepted");
        }
        // The game takes the new connections in its next frames, once the
        // transport has read their acknowledgements.
        for (int frames = 0; frames < kMaxWarmUpTicks && !allConnected(); ++frames)
            frame();
        for (int i = 0; i < kPlayersBesideBots; ++i) {
            const int id = clients[static_cast<std::size_t>(i)].id();
            qz::ClientConnection* connection = server->getClient(id);
            if (!connection)
                throw std::runtime_error("the game has no connection " + std::to_string(id));
            const int team = 1 + i % 2;
            const auto* challenge = reinterpret_cast<const unsigned char*>(connection->getChallenge());
            qz::ChallengeResponseEvent response;
            response.m_checksum1 = server->getServerCheckSum() ^
                                   (challenge[0] | challenge[1] << 8 | challenge[2] << 16 |
                                    static_cast<std::uint32_t>(challenge[3]) << 24);
            response.m_value = -1;
            qz::ConnectionTypeEvent type;
            type.m_connectionType = kLanConnection;
            qz::AckEvent levelCheck(server->getLevelCheck());
            qz::CreatePlayerEvent create;
            create.m_team = static_cast<std::uint8_t>(team);
            create.m_skin = 1;
            const std::string name = "Client" + std::to_string(i);
            std::memcpy(create.m_name, name.c_str(), name.size());
            qz::DatabaseCompleteAckEvent databaseAck;
            qz::SpawnRequestEvent spawn;
            spawn.m_spawnGroup = static_cast<std::uint8_t>(team);
            spawn.m_kit = kRifleKit;
            for (qz::GameEvent* event : std::initializer_list<qz::GameEvent*>{&response, &type, &levelCheck, &create,
                                                                             &databaseAck, &spawn})
                server->handleGameEventManagerEvent(id, event);
            qz::QZPlayer* player = server->getQZPlayerById(id);
            if (!player || !connection->isClientReady())
                throw std::runtime_error("client " + std::to_string(i) + " did not join");
            players.push_back(player);
        }
        // A packet to every client every tick (a LAN client's own rate is 20 a second).
        server->setUpdateRate(30);
        warmUp();
    }

    bool allConnected()
    {
        return std::all_of(clients.begin(), clients.end(),
                           [&](const LoopbackClient& client) { return server->getClient(client.id()) != nullptr; });
    }

    // Everyone spawns standing still: the teams face each other, and firing
    // before the last one is in would kill the first ones. Bots fight as
    // soon as they are in, so a player they kill asks to spawn again and the
    // warm-up ends once every player and bot has been alive at least once.
    void warmUp()
    {
        fighting = false;
        const unsigned wantedBots = server->getAutoSpawnBots() ? kBots : 0;
        std::vector<bool> seen(players.size(), false);
        std::set<qz::QZPlayer*> botsSeen;
        auto spawnedOnce = [&] {
            return static_cast<int>(std::count(seen.begin(), seen.end(), true));
        };
        for (int tick = 0; tick < kMaxWarmUpTicks; ++tick) {
            for (std::size_t i = 0; i < players.size(); ++i)
                seen[i] = seen[i] || players[i]->isAlive();
            for (qz::QZPlayer* bot : bots())
                if (bot->isAlive())
                    botsSeen.insert(bot);
            if (spawnedOnce() == static_cast<int>(players.size()) && botsSeen.size() >= wantedBots)
                break;
            frame();
        }
        if (spawnedOnce() < static_cast<int>(players.size()))
            throw std::runtime_error("only " + std::to_string(spawnedOnce()) + " of the players spawned");
        if (botsSeen.size() < wantedBots)
            throw std::runtime_error(std::to_string(botsSeen.size()) + " bots of " + std::to_string(wantedBots) +
                                     " spawned");
        fighting = true;
    }

    // The bots' players, whatever made them.
    std::vector<qz::QZPlayer*> bots() const
    {
        std::vector<qz::QZPlayer*> found;
        if (mox2::world::playerManager)
            for (mox2::world::IPlayer* each : mox2::world::playerManager->getPlayers())
                if (qz::QZPlayer* player = qz::getQZPlayer(each); player && player->getIsAIPlayer())
                    found.push_back(player);
        return found;
    }

    // A dead player's client asks to spawn again with the same kit, as a
    // spawn clears the request.
    void requestSpawns()
    {
        for (std::size_t i = 0; i < players.size(); ++i)
            if (!players[i]->isAlive() && players[i]->getSpawnGroup() == 0) {
                players[i]->setSpawnGroup(1 + static_cast<int>(i % 2));
                players[i]->setKit(kRifleKit);
            }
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
            if (fighting && i < players.size() / 2) {
                action.axes[kThrottleAxis] = (tick / 150) % 2 == 0 ? 4095 : 0;
                action.buttons = kFire;
            }
            action.number = tick;
            players[i]->getActionBuffer()->pushBack(action);
        }
        ++tick;
    }

    // With clients, a frame starts a tick after the last, as the server's.
    void pace()
    {
        if (clients.empty())
            return;
        nextFrame = std::max(nextFrame + kTick, std::chrono::steady_clock::now());
        std::this_thread::sleep_until(nextFrame);
    }

    void answerClients()
    {
        for (LoopbackClient& client : clients)
            client.answer();
    }

    void frame()
    {
        pace();
        requestSpawns();
        pushActions();
        clock.advance(1.0 / 30.0);
        setup->mainLoop();
        answerClients();
    }

    fs::path folder;
    TickClock clock;
    qz::Setup* setup = nullptr;
    qz::GameServer* server = nullptr;
    std::vector<qz::QZPlayer*> players;
    std::vector<LoopbackClient> clients;
    int port = 0;
    std::chrono::steady_clock::time_point nextFrame = std::chrono::steady_clock::now();
    int tick = 1;
    bool fighting = true;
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
// With clients, they take and acknowledge what was sent after the frame, and
// the next frame starts a tick after this one (both not timed). The bots'
// counters show that they play: how many are alive, how often one takes up
// a new plan, how fast the living ones move on average (a spawn's jump left
// out) and the kills they score.
void timeTicks(benchmark::State& state, Level& w)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    wall.reserve(kTicks);
    cpu.reserve(kTicks);
    int aliveSum = 0;
    std::size_t datagrams = 0;
    std::size_t bytes = 0;
    for (const LoopbackClient& client : w.clients) {
        datagrams -= client.datagrams;
        bytes -= client.bytes;
    }
    const std::vector<qz::QZPlayer*> bots = w.bots();
    std::vector<mox2::Vec3> botWas(bots.size());
    std::vector<bool> botWasAlive(bots.size(), false);
    int botKills = 0;
    for (std::size_t b = 0; b < bots.size(); ++b) {
        botKills -= bots[b]->getKills();
        if ((botWasAlive[b] = bots[b]->isAlive() && bots[b]->getVehicle()))
            botWas[b] = bots[b]->getVehicle()->getAbsolutePosition();
    }
    auto planOf = [](qz::QZPlayer* player) -> const void* {
        qz::ai::Bot* bot = qz::ai::IBotManager::instance
                               ? qz::ai::IBotManager::instance->getBotFromPlayerId(player->getId())
                               : nullptr;
        return bot ? bot->getPlan() : nullptr;
    };
    std::vector<const void*> botPlan(bots.size());
    for (std::size_t b = 0; b < bots.size(); ++b)
        botPlan[b] = planOf(bots[b]);
    int botPlans = 0;
    int botsAliveSum = 0;
    int botSteps = 0;
    double botMetres = 0.0;
    for (auto _ : state) {
        w.pace();
        w.requestSpawns();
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
        for (std::size_t b = 0; b < bots.size(); ++b) {
            const bool alive = bots[b]->isAlive() && bots[b]->getVehicle();
            const mox2::Vec3 at = alive ? bots[b]->getVehicle()->getAbsolutePosition() : mox2::Vec3();
            botsAliveSum += alive ? 1 : 0;
            const float step = (at - botWas[b]).length();
            if (alive && botWasAlive[b] && step < kLongestStep) {
                botMetres += step;
                ++botSteps;
            }
            botWas[b] = at;
            botWasAlive[b] = alive;
            const void* plan = planOf(bots[b]);
            botPlans += plan && plan != botPlan[b] ? 1 : 0;
            botPlan[b] = plan;
        }
        w.answerClients();
    }
    for (qz::QZPlayer* bot : bots)
        botKills += bot->getKills();
    report(state, "", wall);
    report(state, "cpu_", cpu);
    double sum = 0.0;
    for (const double each : wall)
        sum += each;
    const auto ticks = static_cast<double>(wall.size());
    state.counters["tick_share"] = sum / ticks / (1000.0 / 30.0);
    state.counters["alive_avg"] = aliveSum / ticks;
    state.counters["bots"] = static_cast<double>(bots.size());
    state.counters["bots_alive_avg"] = botsAliveSum / ticks;
    state.counters["bot_plans"] = botPlans;
    state.counters["bot_speed_mps"] = botSteps == 0 ? 0.0 : botMetres / (botSteps / 30.0);
    state.counters["bot_kills"] = botKills;
    state.counters["rss_mib"] = static_cast<double>(residentKiB("VmRSS:")) / 1024.0;
    state.counters["rss_peak_mib"] = static_cast<double>(residentKiB("VmHWM:")) / 1024.0;
    if (!w.clients.empty()) {
        for (const LoopbackClient& client : w.clients) {
            datagrams += client.datagrams;
            bytes += client.bytes;
        }
        // What the clients received of the server, all of them together.
        state.counters["datagrams_per_tick"] = static_cast<double>(datagrams) / ticks;
        state.counters["kib_per_tick"] = static_cast<double>(bytes) / 1024.0 / ticks;
    }
}

void BM_DemoLevel32Players(benchmark::State& state)
{
    Level& w = level();
    if (!w.clients.empty() || w.server->getAutoSpawnBots()) {
        state.SkipWithError("the bots are in already: run this case first or alone");
        return;
    }
    if (w.players.empty())
        w.addLocalPlayers(kMaxPlayers);
    timeTicks(state, w);
}
BENCHMARK(BM_DemoLevel32Players)->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DemoLevel24Players8Bots(benchmark::State& state)
{
    Level& w = level();
    if (!w.clients.empty()) {
        state.SkipWithError("the players are clients' already: run this case before the clients' one");
        return;
    }
    if (!w.server->getAutoSpawnBots()) {
        if (w.players.empty())
            w.addLocalPlayers(kPlayersBesideBots);
        w.removePlayers(kPlayersBesideBots);
        w.addBots();
    }
    timeTicks(state, w);
}
BENCHMARK(BM_DemoLevel24Players8Bots)->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DemoLevel24Clients8Bots(benchmark::State& state)
{
    Level& w = level();
    if (w.clients.empty()) {
        w.removePlayers(0);
        if (!w.server->getAutoSpawnBots())
            w.addBots();
        w.joinClients();
    }
    timeTicks(state, w);
}
BENCHMARK(BM_DemoLevel24Clients8Bots)->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMillisecond);

// The folder the level was copied to goes with the process.
struct RemoveFolder {
    ~RemoveFolder()
    {
        std::error_code error;
        fs::remove_all(fs::temp_directory_path() / ("gamehost-bench-" + std::to_string(::getpid())), error);
    }
} removeFolder;

} // namespace
