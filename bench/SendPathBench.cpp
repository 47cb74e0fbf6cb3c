// The server's send path on the demo level against the system's own sendto.
// The demo mod is packed as `make run` packs it and the server started on
// it as the program starts, with room for 64 players and no bot; clients
// connect over loopback UDP, each from its own address, join on both teams
// with the rifle kit and spawn; half of them walk and fire. Two cases, in
// this order: 32 clients, then 64 (32 more join). The round is kept going
// for as long as the benchmark runs: no one is kicked for team kills and
// the sides' tickets are topped up between ticks.
//
// Each iteration is one tick at the server's 30 a second of real time. The
// frame runs with every client's send held back (not timed); then the send
// path is timed on its own as the frame runs it: the delivery notices, and
// per client the relevance pass (every third tick), the ghost update, the
// packet's sections and its sendto. The clients answer before that, so the
// notices of the last packets are there to handle, as between two frames of
// a running server. Then, not timed, the clients take their packets, and one
// socket of the benchmark sends the same datagrams (the same sizes, to the
// same number of receivers, in the order the server sent them) to a loopback
// socket of each client's own, bound as the clients are, each on its own
// address; timed, the sockets drained after, untimed: `sendto_us` is one
// such datagram. The same datagrams all to one loopback socket, the figure
// of the earlier runs, give `sendto_one_sink_us` and `ratio_one_sink`; the
// two senders take turns at going first.
// The frame's receive pass (the clients' packets) and its state-mask pass
// (sampling every object's changes and handing them to every client's
// ghosts) are timed too, through the server's step hook, as part of the
// tick's work for its clients: `send_us_per_client` is the three per client
// and tick (`path_`, `masks_` and `receive_` each alone), `ratio` it over
// `sendto_us`.
//
// bench-links: @program

#include <sys/socket.h>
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
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/DemoLevelCopy.h"
#include "core/math/RenderView.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/objects/services/QZPlayer.h"
#include "net/connection/ClientConnection.h"
#include "net/connection/PlayerAction.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/PlayerEvents.h"
#include "net/transport/Datagrams.h"
#include "net/transport/NetServer.h"
#include "net/transport/tests/LoopbackEndpoint.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

constexpr int kMostClients = 64;
constexpr int kTicks = 300;
constexpr int kRifleKit = 1;
// Spawning lets one player in every third tick; far more than enough.
constexpr int kMaxWarmUpTicks = 3000;
// Clients connected at once before they join: well below the quarter of
// the places that the server keeps for clients not yet joined.
constexpr int kJoinGroup = 8;
constexpr std::uint32_t kFire = 0x1;
constexpr int kThrottleAxis = 3;
constexpr std::uint8_t kLanConnection = 5;
constexpr auto kTick = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 30.0));
// Long enough for the transport's thread to take the clients' answers.
constexpr auto kAnswerWait = std::chrono::milliseconds(2);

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

    // Takes all that came, answers pings, then sends a data packet carrying
    // the acknowledgement of every data packet seen.
    void answer()
    {
        take();
        // A game packet with no section.
        const unsigned char payload = 0;
        unsigned char packet[mox2::io::kDataHeaderSize + 1];
        const unsigned size = mox2::io::frameDataPacket(packet, static_cast<std::uint8_t>(m_id), ++m_sequence, &payload, 1);
        mox2::io::stampAcknowledgement(packet, m_last, m_mask);
        send(packet, size);
    }

    // Takes all that came and answers pings.
    void take()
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
                sizes.push_back(static_cast<unsigned>(got));
                seen(header.sequence, true);
            } else if (header.type == PTDisconnect && got == DisconnectPacket::kSize) {
                DisconnectPacket closing;
                closing.assign(buffer, DisconnectPacket::kSize);
                closedWith = closing.reason();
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
    }

    int id() const { return m_id; }
    // The reason the server gave when it closed the connection, or -1.
    int closedWith = -1;
    std::size_t datagrams = 0;
    std::size_t bytes = 0;
    // The sizes of the data packets taken since the last clear.
    std::vector<unsigned> sizes;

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

double threadMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

double microsecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// A datagram the server sent: the client it went to (an index into the
// benchmark's clients) and its size.
struct Sent {
    std::size_t client;
    unsigned size;
};

// The benchmark's own sender: one socket, as the server has, and loopback
// sockets that take what it sends, one per client (127.0.2.1 upward, each
// on its own address as the clients are on 127.0.1.1 upward) and one more
// on 127.0.0.1 for the burst to a single socket.
class PlainSender {
public:
    explicit PlainSender(std::size_t receivers) : m_sink(INADDR_LOOPBACK)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("the benchmark's sender has no socket");
        m_sinkTo = addressOf(INADDR_LOOPBACK, m_sink.port());
        m_sinks.reserve(receivers);
        for (std::size_t i = 0; i < receivers; ++i) {
            const std::uint32_t host = 0x7F000200u + 1 + static_cast<std::uint32_t>(i);
            m_sinks.emplace_back(host);
            if (m_sinks.back().port() == 0)
                throw std::runtime_error("no sink socket on 127.0.2." + std::to_string(i + 1));
            m_to.push_back(addressOf(host, m_sinks.back().port()));
        }
        std::memset(m_bytes, 0x5A, sizeof m_bytes);
    }
    ~PlainSender()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PlainSender(const PlainSender&) = delete;
    PlainSender& operator=(const PlainSender&) = delete;

    // One sendto a datagram to its client's own sink, timed together (wall
    // and thread CPU clock, in µs); the sinks are emptied after.
    std::pair<double, double> sendToEach(const std::vector<Sent>& sent)
    {
        const auto times =
            timed(sent, [this](const Sent& datagram) -> const sockaddr_in& { return m_to[datagram.client]; });
        for (const network::LoopbackEndpoint& sink : m_sinks)
            sink.drainInput();
        return times;
    }

    // The same datagrams all to the one sink.
    std::pair<double, double> sendToOne(const std::vector<Sent>& sent)
    {
        const auto times = timed(sent, [this](const Sent&) -> const sockaddr_in& { return m_sinkTo; });
        m_sink.drainInput();
        return times;
    }

private:
    static sockaddr_in addressOf(std::uint32_t host, unsigned port)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(host);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        return to;
    }
    // Every datagram sent to the address `to` gives it, timed together.
    template <typename To>
    std::pair<double, double> timed(const std::vector<Sent>& sent, To to)
    {
        const double cpuStart = threadMicroseconds();
        const auto start = std::chrono::steady_clock::now();
        for (const Sent& datagram : sent) {
            const sockaddr_in& address = to(datagram);
            ::sendto(m_fd, m_bytes, std::min<std::size_t>(datagram.size, sizeof m_bytes), 0,
                     reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
        const double spent = microsecondsSince(start);
        return {spent, threadMicroseconds() - cpuStart};
    }

    network::LoopbackEndpoint m_sink;
    sockaddr_in m_sinkTo{};
    std::vector<network::LoopbackEndpoint> m_sinks;
    std::vector<sockaddr_in> m_to;
    int m_fd = -1;
    unsigned char m_bytes[2048];
};

// The frame's receive pass (0) and state-mask pass (1), wall and thread
// CPU time in µs, as the server's step hook reports them.
struct StepTimes {
    double wallStart[2] = {};
    double cpuStart[2] = {};
    double wall[2] = {};
    double cpu[2] = {};
};
StepTimes g_steps;
const auto g_epoch = std::chrono::steady_clock::now();

void timeStep(int step, bool done)
{
    if (step < 0 || step > 1)
        return;
    const double wall = microsecondsSince(g_epoch);
    const double cpu = threadMicroseconds();
    if (!done) {
        g_steps.wallStart[step] = wall;
        g_steps.cpuStart[step] = cpu;
    } else {
        g_steps.wall[step] += wall - g_steps.wallStart[step];
        g_steps.cpu[step] += cpu - g_steps.cpuStart[step];
    }
}

// The folder the level is copied to, one a process; empty when there is
// no temporary folder.
fs::path levelFolder()
{
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error)
        return {};
    return temporary / ("gamehost-sendpath-" + std::to_string(::getpid()));
}

struct Level {
    Level()
    {
        const fs::path checkout = bench::findDemoCheckout();
        folder = levelFolder();
        if (folder.empty())
            throw std::runtime_error("no temporary folder");
        bench::copyDemoMod(checkout, folder);
        bench::packDemoMod(checkout, folder);
        // The game port and the LAN query's, both free now: the query's own
        // default would meet whatever else listens there.
        const std::vector<int> ports = bench::freeUdpPorts(2);
        port = ports[0];
        // Later lines win: loopback, room for 64, a round longer than the run, quick spawns.
        std::ofstream(folder / "mods" / "demo" / "settings" / "serversettings.con", std::ios::app)
            << "game.serverIP 127.0.0.1\ngame.serverPort " << port << "\ngame.gameSpyLANPort " << ports[1]
            << "\ngame.serverInternet 0\ngame.serverGameTime 60\n"
               "game.serverMaxPlayers " << kMostClients << "\n"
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
        if (server->getMaxNrOfPlayers() != kMostClients)
            throw std::runtime_error("the server has room for " + std::to_string(server->getMaxNrOfPlayers()) +
                                     " players, not " + std::to_string(kMostClients));
        server->setAutoSpawnBots(false);
        // The fight goes on for as long as the benchmark runs: no player is
        // kicked for the team kills its fire into the crowd adds up, and no
        // round ends for want of tickets (see keepRoundGoing).
        server->setNrOfTKToKick(0.0f);
    }

    // At 64 clients one side loses about 35 tickets a run of 300 ticks, and
    // after eight runs the round would end mid-run: nobody plays or spawns
    // until the next round, whose restart the players then wait for. Each
    // side's tickets are put back to what it had at the first look, outside
    // the timing.
    void keepRoundGoing()
    {
        if (!mox2::world::scoreManager)
            return;
        for (std::uint32_t team = 1; team <= 2; ++team)
            if (mox2::world::TeamScore* score = mox2::world::scoreManager->getTeamScore(team)) {
                int& full = fullTickets[team - 1];
                if (full <= 0)
                    full = score->m_tickets;
                if (full > 0 && score->m_tickets < full)
                    score->setTickets(full);
            }
    }
    int fullTickets[2] = {0, 0};

    // Clients up to `count` connect over UDP, each from its own address, and
    // the server gets the events a joining client sends, in its order.
    void joinClients(int count)
    {
        clients.reserve(static_cast<std::size_t>(kMostClients));
        // Nobody fires until all are in (warmUp).
        fighting = false;
        for (int first = static_cast<int>(clients.size()); first < count; first += kJoinGroup)
            joinGroup(first, std::min(count, first + kJoinGroup));
        // A packet to every client every tick.
        server->setUpdateRate(30);
        warmUp();
    }

    // Clients first to last - 1 connect, then join. The server holds only a
    // few places for clients that are connected and have not joined yet,
    // so they come a group at a time.
    void joinGroup(int first, int last)
    {
        for (int i = first; i < last; ++i) {
            clients.emplace_back(0x7F000100u + 1 + static_cast<std::uint32_t>(i));
            if (!clients.back().connect(port))
                throw std::runtime_error("client " + std::to_string(i) + " was not accepted");
        }
        for (int frames = 0; frames < kMaxWarmUpTicks && !allConnected(); ++frames)
            frame();
        for (int i = first; i < last; ++i) {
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
            qz::QZPlayer* joined = server->getQZPlayerById(id);
            if (!joined || !connection->isClientReady())
                throw std::runtime_error("client " + std::to_string(i) + " did not join");
            ++players;
        }
    }

    bool allConnected()
    {
        return std::all_of(clients.begin(), clients.end(),
                           [&](const LoopbackClient& client) { return server->getClient(client.id()) != nullptr; });
    }

    // Everyone spawns once, standing still, before the timing. A client the
    // game no longer has a player of (players_left) is not waited for.
    void warmUp()
    {
        fighting = false;
        std::vector<bool> seen(players, false);
        for (int tick = 0; tick < kMaxWarmUpTicks; ++tick) {
            for (std::size_t i = 0; i < players; ++i)
                seen[i] = seen[i] || !player(i) || player(i)->isAlive();
            if (std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }))
                break;
            frame();
        }
        const auto spawned = std::count(seen.begin(), seen.end(), true);
        if (spawned < static_cast<long>(players))
            throw std::runtime_error("only " + std::to_string(spawned) + " of the players spawned");
        fighting = true;
    }

    // A dead player's client asks to spawn again with the same kit.
    void requestSpawns()
    {
        keepRoundGoing();
        for (std::size_t i = 0; i < players; ++i)
            if (qz::QZPlayer* p = player(i); p && !p->isAlive() && p->getSpawnGroup() == 0) {
                p->setSpawnGroup(1 + static_cast<int>(i % 2));
                p->setKit(kRifleKit);
            }
    }

    // The first half walk (150 ticks forward, 150 back) and hold fire.
    void pushActions()
    {
        for (std::size_t i = 0; i < players; ++i) {
            qz::QZPlayer* p = player(i);
            if (!p)
                continue;
            qz::PlayerAction action;
            for (auto& axis : action.axes)
                axis = 2048;
            if (fighting && i < players / 2) {
                action.axes[kThrottleAxis] = (tick / 150) % 2 == 0 ? 4095 : 0;
                action.buttons = kFire;
            }
            action.number = tick;
            p->getActionBuffer()->pushBack(action);
        }
        ++tick;
    }

    void pace()
    {
        nextFrame = std::max(nextFrame + kTick, std::chrono::steady_clock::now());
        std::this_thread::sleep_until(nextFrame);
    }

    void answerClients()
    {
        for (LoopbackClient& client : clients)
            client.answer();
    }

    // Every client's next send held back far beyond the frame, or made due.
    void holdSending(bool hold)
    {
        for (const LoopbackClient& client : clients)
            if (qz::ClientConnection* connection = server->getClient(client.id()))
                connection->m_sendTimer = hold ? 1.0e9f : 0.0f;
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
    // The players joined so far, client by client. Each is looked up by
    // its connection when used: a pointer kept from the join outlived its
    // player once the 32-client case had run nine times.
    std::size_t players = 0;
    qz::QZPlayer* player(std::size_t i) const { return server->getQZPlayerById(clients[i].id()); }
    int present() const
    {
        int n = 0;
        for (std::size_t i = 0; i < players; ++i)
            n += player(i) ? 1 : 0;
        return n;
    }
    // Players the game dropped since the last look: the reason their
    // connection was closed with (-1 when none came) goes on the list.
    void noteLeavers()
    {
        gone.resize(players, false);
        for (std::size_t i = 0; i < players; ++i)
            if (!gone[i] && !player(i)) {
                gone[i] = true;
                closeReasons.push_back(clients[i].closedWith);
            }
    }
    std::vector<bool> gone;
    std::vector<int> closeReasons;
    int alive() const
    {
        int n = 0;
        for (std::size_t i = 0; i < players; ++i)
            n += player(i) && player(i)->isAlive() ? 1 : 0;
        return n;
    }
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

void measureSendPath(benchmark::State& state, int count)
{
    Level& w = level();
    if (static_cast<int>(w.clients.size()) > count) {
        state.SkipWithError("more clients joined already: run the cases in order");
        return;
    }
    w.joinClients(count);
    PlainSender plain(w.clients.size());
    // The clients in the order the server's transport sends to them: by
    // connection id.
    std::vector<std::size_t> order(w.clients.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return w.clients[a].id() < w.clients[b].id(); });
    std::vector<Sent> sent;
    double sendUs = 0.0;
    double sendCpuUs = 0.0;
    double sendtoUs = 0.0;
    double sendtoCpuUs = 0.0;
    double oneSinkUs = 0.0;
    double oneSinkCpuUs = 0.0;
    std::size_t datagrams = 0;
    std::size_t bytes = 0;
    std::size_t sendtos = 0;
    int alive = 0;
    int notPlaying = 0;
    for (LoopbackClient& client : w.clients)
        client.sizes.clear();
    w.server->m_aroundStep = &timeStep;
    g_steps = StepTimes{};
    double pathUs = 0.0;
    double pathCpuUs = 0.0;
    for (auto _ : state) {
        w.pace();
        w.requestSpawns();
        w.pushActions();
        w.clock.advance(1.0 / 30.0);
        w.holdSending(true);
        const StepTimes before = g_steps;
        w.setup->mainLoop();
        const double framePart = g_steps.wall[0] + g_steps.wall[1] - before.wall[0] - before.wall[1];
        const double framePartCpu = g_steps.cpu[0] + g_steps.cpu[1] - before.cpu[0] - before.cpu[1];
        w.answerClients();
        std::this_thread::sleep_for(kAnswerWait);
        w.holdSending(false);

        const double cpuStart = threadMicroseconds();
        const auto start = std::chrono::steady_clock::now();
        w.server->updateConnections(0.0f);
        w.server->processGameStateAndSendPackets(0.0f);
        const double spent = microsecondsSince(start);
        const double spentCpu = threadMicroseconds() - cpuStart;
        pathUs += spent;
        pathCpuUs += spentCpu;
        sendCpuUs += spentCpu + framePartCpu;
        state.SetIterationTime((spent + framePart) * 1e-6);
        sendUs += spent + framePart;

        // The clients take what came; the same datagrams go through a plain
        // sendto, to a sink of each client's own and to one sink.
        for (LoopbackClient& client : w.clients)
            client.take();
        sent.clear();
        for (const std::size_t i : order) {
            LoopbackClient& client = w.clients[i];
            for (const unsigned size : client.sizes) {
                sent.push_back(Sent{i, size});
                bytes += size;
            }
            client.sizes.clear();
        }
        datagrams += sent.size();
        sendtos += sent.size();
        const bool eachFirst = w.tick % 2 == 0;
        const auto first = eachFirst ? plain.sendToEach(sent) : plain.sendToOne(sent);
        const auto second = eachFirst ? plain.sendToOne(sent) : plain.sendToEach(sent);
        const auto& each = eachFirst ? first : second;
        const auto& one = eachFirst ? second : first;
        sendtoUs += each.first;
        sendtoCpuUs += each.second;
        oneSinkUs += one.first;
        oneSinkCpuUs += one.second;
        alive += w.alive();
        w.noteLeavers();
        notPlaying += w.server->getGameStatus() != qz::kStatusPlaying ? 1 : 0;
    }
    const double ticks = static_cast<double>(state.iterations());
    const double perClient = sendUs / ticks / count;
    const double perSendto = sendtos ? sendtoUs / static_cast<double>(sendtos) : 0.0;
    const double perOneSink = sendtos ? oneSinkUs / static_cast<double>(sendtos) : 0.0;
    state.counters["clients"] = count;
    // Clients the game no longer has a player of.
    state.counters["players_left"] = static_cast<double>(w.players) - w.present();
    // Ticks of the run the round was not being played (none while the
    // tickets are kept up), and the players dropped so far by close reason.
    state.counters["not_playing_ticks"] = notPlaying;
    for (const int reason : w.closeReasons)
        state.counters["closed_with_" + std::to_string(reason)] += 1;
    state.counters["send_us_per_client"] = perClient;
    state.counters["sendto_us"] = perSendto;
    state.counters["ratio"] = perSendto > 0.0 ? perClient / perSendto : 0.0;
    state.counters["sendto_one_sink_us"] = perOneSink;
    state.counters["ratio_one_sink"] = perOneSink > 0.0 ? perClient / perOneSink : 0.0;
    // The same on the thread's CPU clock, which leaves out the waits for a
    // core on a busy machine.
    const double perClientCpu = sendCpuUs / ticks / count;
    const double perSendtoCpu = sendtos ? sendtoCpuUs / static_cast<double>(sendtos) : 0.0;
    state.counters["cpu_send_us_per_client"] = perClientCpu;
    state.counters["cpu_sendto_us"] = perSendtoCpu;
    state.counters["cpu_ratio"] = perSendtoCpu > 0.0 ? perClientCpu / perSendtoCpu : 0.0;
    const double perOneSinkCpu = sendtos ? oneSinkCpuUs / static_cast<double>(sendtos) : 0.0;
    state.counters["cpu_sendto_one_sink_us"] = perOneSinkCpu;
    state.counters["cpu_ratio_one_sink"] = perOneSinkCpu > 0.0 ? perClientCpu / perOneSinkCpu : 0.0;
    w.server->m_aroundStep = nullptr;
    state.counters["path_us_per_client"] = pathUs / ticks / count;
    state.counters["masks_us_per_client"] = g_steps.wall[1] / ticks / count;
    state.counters["receive_us_per_client"] = g_steps.wall[0] / ticks / count;
    state.counters["cpu_path_us_per_client"] = pathCpuUs / ticks / count;
    state.counters["cpu_masks_us_per_client"] = g_steps.cpu[1] / ticks / count;
    state.counters["cpu_receive_us_per_client"] = g_steps.cpu[0] / ticks / count;
    state.counters["datagrams_per_tick"] = static_cast<double>(datagrams) / ticks;
    state.counters["bytes_per_datagram"] = datagrams ? static_cast<double>(bytes) / static_cast<double>(datagrams) : 0.0;
    state.counters["alive_avg"] = alive / ticks;
}

// A failed start or join ends the case, not the process, so that the
// level's folder is removed at the exit.
void timeSendPath(benchmark::State& state, int count)
{
    try {
        measureSendPath(state, count);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void BM_SendPath32Clients(benchmark::State& state)
{
    timeSendPath(state, 32);
}
BENCHMARK(BM_SendPath32Clients)->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SendPath64Clients(benchmark::State& state)
{
    timeSendPath(state, 64);
}
BENCHMARK(BM_SendPath64Clients)->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The level's folder goes with the process, whose server is never taken
// down (its engine outlives the cases); its files may stay open until the
// exit.
struct RemoveFolder {
    ~RemoveFolder()
    {
        std::error_code error;
        if (const fs::path folder = levelFolder(); !folder.empty())
            fs::remove_all(folder, error);
    }
} removeFolder;

} // namespace
