// The real demo level in process: the mod with its path-finding maps packed
// as `make run` packs it, the server started on it as the program starts
// (64 places), players joined on both teams and spawned with the rifle kit,
// and ticks of the server's main loop with half of the players walking and
// firing. Reports the frame's cost per tick (wall and thread CPU: mean,
// 99th percentile, worst), the AI's share of the tick's CPU time, the
// resident memory and what the bots did.
//
// Every case runs the level on its own, in a child process started for it
// from a level folder laid out once: the engine's singletons live as long as
// a process, and a case with fewer bots than the last could not follow it.
// Players are made in process (local players: no client, their actions put
// in their buffers as a client's arrive) or are clients connected over
// loopback UDP, which the server replicates to every tick as to real
// clients (ghosts and events go out to every client every tick; the clients
// acknowledge them between frames, outside the timing). Bots fill the places
// the case gives them, as the AI level fills free places up to the AI's
// maximum number of bots.
//
// Every case ticks at the server's 30 frames a second of real time
// (bench/PacedFrames.h), as the server does: ticks run back to back find
// warm caches and cost a fraction of what the server pays.
//
// The checkout's mods folder is found from GAMEHOST_SOURCE_DIR, else above
// the working folder or the program, else where the benchmark was built from;
// the maps are built by the map program built beside the benchmark.
//
// GAMEHOST_BENCH_FIGHT_TICKS=N lets the level play N ticks after everyone is
// in and before the timing, to time the fight itself (the real server's
// figures are read 25 s into a round, well after the sides have met).
//
// bench-links: @program

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/DemoLevelCopy.h"
#include "bench/PacedFrames.h"
#include "core/math/RenderView.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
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

using namespace vorn;
namespace fs = std::filesystem;

namespace {

// The server's places (set in the level folder's settings, checked at the
// start; the server takes no more than 64).
constexpr int kMaxPlayers = 64;
constexpr int kTicks = 240;
constexpr int kRifleKit = 1;
// Spawning lets one player in every third tick; far more than enough.
constexpr int kMaxWarmUpTicks = 3000;
// Clients connected at once before they join: well below the quarter of
// the places that the server keeps for clients not yet joined.
constexpr int kJoinGroup = 8;
// A bot's step longer than this between two ticks is a new spawn.
constexpr float kLongestStep = 5.0f;
constexpr std::uint32_t kFire = 0x1;
constexpr int kThrottleAxis = 3;
constexpr std::uint8_t kLanConnection = 5;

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

// The AI main object as the game reaches it, timing its frame (action) on
// the thread's CPU clock; everything else goes to the real one unchanged.
class TimedAIMain : public qz::ai::IAIMain {
public:
    explicit TimedAIMain(qz::ai::IAIMain* inner) : m_inner(inner) {}

    // The AI's CPU time since the last call.
    double takeSeconds()
    {
        const double seconds = m_seconds;
        m_seconds = 0.0;
        return seconds;
    }

    bool action(float dt) override
    {
        const double start = bench::threadCpuSeconds();
        const bool result = m_inner->action(dt);
        m_seconds += bench::threadCpuSeconds() - start;
        return result;
    }
    void addNewPlayer(mox2::world::IPlayer* player) override { m_inner->addNewPlayer(player); }
    mox2::world::IPlayer* popPlayer() override { return m_inner->popPlayer(); }
    bool activateBot(mox2::world::IPlayer* player, int side, const std::string& name) override
    {
        return m_inner->activateBot(player, side, name);
    }
    bool deactivateBot(int& playerId, int side) override { return m_inner->deactivateBot(playerId, side); }
    bool deactivateBot(int playerId) override { return m_inner->deactivateBot(playerId); }
    bool isInitialised() override { return m_inner->isInitialised(); }
    void resetGameTime() override { m_inner->resetGameTime(); }
    void tick(float dt) override { m_inner->tick(dt); }
    void setSkipFramesDif(int skippedFrames) override { m_inner->setSkipFramesDif(skippedFrames); }
    int skipFramesDif() override { return m_inner->skipFramesDif(); }
    bool getSAIEnable() override { return m_inner->getSAIEnable(); }
    qz::ai::ISAI* getSAI(int side) override { return m_inner->getSAI(side); }
    void draw(mox2::rend::IRenderView* view) override { m_inner->draw(view); }
    bool isDrawEnabled() override { return m_inner->isDrawEnabled(); }
    void renderStats(mox2::IFont* font, mox2::IFont* smallFont) override { m_inner->renderStats(font, smallFont); }
    void renderLODStats(mox2::IFont* font, mox2::IFont* smallFont) override
    {
        m_inner->renderLODStats(font, smallFont);
    }
    bool isRenderStatsEnabled() override { return m_inner->isRenderStatsEnabled(); }
    void updateAIObject(qz::ai::IAIObject* object) override { m_inner->updateAIObject(object); }
    bool reset() override { return m_inner->reset(); }
    bool resetLevel() override { return m_inner->resetLevel(); }
    void queueSoundEffect(const mox2::Vec3& position, int sound, int priority) override
    {
        m_inner->queueSoundEffect(position, sound, priority);
    }
    void playSoundEffects(const double& timeLeft) override { m_inner->playSoundEffects(timeLeft); }
    void setQZTAISystemQuotient(double quotient) override { m_inner->setQZTAISystemQuotient(quotient); }
    double qztAISystemQuotient() override { return m_inner->qztAISystemQuotient(); }
    void setAISystemQuotient(const double& quotient) override { m_inner->setAISystemQuotient(quotient); }
    double getAISystemQuotient() override { return m_inner->getAISystemQuotient(); }
    void setPlayerExitedVehicle(qz::ai::IAIObject* vehicle) override { m_inner->setPlayerExitedVehicle(vehicle); }
    float getAIRandomValue() override { return m_inner->getAIRandomValue(); }
    bool showAIStats() override { return m_inner->showAIStats(); }
    bool isHumanPlayer(int handle) override { return m_inner->isHumanPlayer(handle); }
    bool isHumanPlayer(qz::ai::IAIObject* object) override { return m_inner->isHumanPlayer(object); }
    bool botIsParachuting(qz::ai::Information* record) override { return m_inner->botIsParachuting(record); }

private:
    qz::ai::IAIMain* m_inner;
    double m_seconds = 0.0;
};

// The level folder every case's server starts from: the demo mod copied,
// its maps built and the mod packed, once for the whole run.
struct LevelFolder {
    LevelFolder()
    {
        const fs::path checkout = bench::findDemoCheckout();
        path = fs::temp_directory_path() / ("gamehost-bench-" + std::to_string(::getpid()));
        bench::copyDemoMod(checkout, path);
        // The AI sizes its bots' tables by its maximum when the level loads:
        // room for a bot in every place, the case lowers it to its own bots.
        const fs::path init = path / "mods" / "demo" / "content" / "QzTarvish" / "Levels" / "training_grounds" / "Init.con";
        std::string script;
        {
            std::ifstream in(init);
            script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::string maxBots = "aiSettings.setMaxNBots ";
        const std::size_t at = script.find(maxBots);
        if (at == std::string::npos)
            throw std::runtime_error("the demo level sets no maximum of bots in " + init.string());
        script.replace(at, script.find('\n', at) - at, maxBots + std::to_string(kMaxPlayers));
        std::ofstream(init, std::ios::trunc) << script;
        bench::packDemoMod(checkout, path);
        // Later lines win: loopback, all places, a round longer than the
        // run, quick spawns.
        std::ofstream(path / "mods" / "demo" / "settings" / "serversettings.con", std::ios::app)
            << "game.serverIP 127.0.0.1\ngame.serverInternet 0\n"
               "game.serverMaxPlayers "
            << kMaxPlayers
            << "\ngame.serverGameTime 60\ngame.serverSpawnTime 1\ngame.serverSpawnDelay 0\n"
               "game.serverGameStartDelay 1\ngame.serverEventLogging 0\n";
    }

    fs::path path;
};

LevelFolder& levelFolder()
{
    static LevelFolder* made = new LevelFolder();
    return *made;
}

// What a case has on the level.
struct Case {
    int localPlayers = 0;
    int clients = 0;
    int bots = 0;
};

struct Level {
    explicit Level(const fs::path& from)
    {
        // The game port and the LAN query's, both free now: the query's
        // own default would meet whatever else listens there.
        const std::vector<int> ports = bench::freeUdpPorts(2);
        port = ports[0];
        std::ofstream(from / "mods" / "demo" / "settings" / "serversettings.con", std::ios::app)
            << "game.serverPort " << port << "\ngame.gameSpyLANPort " << ports[1] << "\n";
        fs::current_path(from);

        setup = new qz::Setup();
        setup->setClock(&clock);
        setup->applyCommandLine("+overlayPath mods/demo/");
        if (!setup->initEngine() || !setup->initWorld())
            throw std::runtime_error("the server did not start on the demo mod");
        setup->m_startupDone = true;
        server = dynamic_cast<qz::GameServer*>(qz::game);
        if (!server)
            throw std::runtime_error("no game server runs");
        if (!server->getIsAiLevel() || server->getMaxNrOfPlayers() != kMaxPlayers || !qz::ai::IAIMain::instance ||
            !qz::ai::IAISettingsModifier::instance)
            throw std::runtime_error("the demo level is no AI level of " + std::to_string(kMaxPlayers) +
                                     " places: the cases' names are wrong");
        ai = new TimedAIMain(qz::ai::IAIMain::instance);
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

    // The bots fill the free places up to `count`, and everyone is in
    // before the timing.
    void addBots(int count)
    {
        wantedBots = count;
        qz::ai::IAISettingsModifier::instance->setMaxNBots(count);
        server->setAutoSpawnBots(true);
        warmUp();
    }

    // Clients, each from its own loopback address, connect over UDP; the
    // server gets the events a joining client sends, in the client's order.
    void joinClients(int count)
    {
        clients.reserve(static_cast<std::size_t>(count));
        // Nobody fires until all are in (warmUp).
        fighting = false;
        for (int first = 0; first < count; first += kJoinGroup)
            joinGroup(first, std::min(count, first + kJoinGroup));
        // A packet to every client every tick (a LAN client's own rate is 20 a second).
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
            if (!clients.back().connect(static_cast<unsigned>(port)))
                throw std::runtime_error("client " + std::to_string(i) + " was not accepted");
        }
        // The game takes the new connections in its next frames, once the
        // transport has read their acknowledgements.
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
            qz::QZPlayer* player = server->getQZPlayerById(id);
            if (!player || !connection->isClientReady())
                throw std::runtime_error("client " + std::to_string(i) + " did not join");
            players.push_back(player);
        }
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
            if (spawnedOnce() == static_cast<int>(players.size()) &&
                static_cast<int>(botsSeen.size()) >= wantedBots)
                break;
            frame();
        }
        if (spawnedOnce() < static_cast<int>(players.size()))
            throw std::runtime_error("only " + std::to_string(spawnedOnce()) + " of the players spawned");
        if (static_cast<int>(botsSeen.size()) < wantedBots)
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

    void answerClients()
    {
        for (LoopbackClient& client : clients)
            client.answer();
    }

    // A warm-up frame: paced as the timed ones once clients are in, since
    // the server sends by the real clock; at once without clients.
    void frame()
    {
        if (!clients.empty())
            pacing.pace();
        requestSpawns();
        pushActions();
        clock.advance(1.0 / 30.0);
        setup->mainLoop();
        answerClients();
    }

    TickClock clock;
    qz::Setup* setup = nullptr;
    qz::GameServer* server = nullptr;
    TimedAIMain* ai = nullptr;
    std::vector<qz::QZPlayer*> players;
    std::vector<LoopbackClient> clients;
    bench::PacedFrames pacing;
    int port = 0;
    int wantedBots = 0;
    int tick = 1;
    bool fighting = true;
};

// What a case measured, as the child process hands it to the benchmark.
struct Measured {
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
    std::vector<double> aiMs;
    std::vector<std::pair<std::string, double>> counters;
    std::string error;
};

// Each timed tick: the players' actions go into their buffers (not timed),
// then one pass of the server's main loop is timed, a tick after the last
// one started. With clients, they take and acknowledge what was sent after
// the frame (not timed). The bots' counters show that they play: how many
// are alive, how often one takes up a new plan, how fast the living ones
// move on average (a spawn's jump left out) and the kills they score.
void timeTicks(Level& w, Measured& out)
{
    int aliveSum = 0;
    std::size_t datagrams = 0;
    std::size_t bytes = 0;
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
    for (const LoopbackClient& client : w.clients) {
        datagrams -= client.datagrams;
        bytes -= client.bytes;
    }
    int botPlans = 0;
    int botsAliveSum = 0;
    int botSteps = 0;
    double botMetres = 0.0;
    for (int t = 0; t < kTicks; ++t) {
        w.pacing.pace();
        w.requestSpawns();
        w.pushActions();
        w.clock.advance(1.0 / 30.0);
        w.ai->takeSeconds();
        const double cpuStart = bench::threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        w.setup->mainLoop();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        out.cpuMs.push_back((bench::threadCpuSeconds() - cpuStart) * 1000.0);
        out.wallMs.push_back(spent.count() * 1000.0);
        out.aiMs.push_back(w.ai->takeSeconds() * 1000.0);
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
    const auto ticks = static_cast<double>(kTicks);
    out.counters = {{"players", static_cast<double>(w.players.size())},
                    {"alive_avg", aliveSum / ticks},
                    {"bots", static_cast<double>(bots.size())},
                    {"bots_alive_avg", botsAliveSum / ticks},
                    {"bot_plans", botPlans},
                    {"bot_speed_mps", botSteps == 0 ? 0.0 : botMetres / (botSteps / 30.0)},
                    {"bot_kills", botKills},
                    {"rss_mib", static_cast<double>(residentKiB("VmRSS:")) / 1024.0},
                    {"rss_peak_mib", static_cast<double>(residentKiB("VmHWM:")) / 1024.0}};
    if (!w.clients.empty()) {
        for (const LoopbackClient& client : w.clients) {
            datagrams += client.datagrams;
            bytes += client.bytes;
        }
        // What the clients received of the server, all of them together.
        out.counters.emplace_back("datagrams_per_tick", static_cast<double>(datagrams) / ticks);
        out.counters.emplace_back("kib_per_tick", static_cast<double>(bytes) / 1024.0 / ticks);
    }
}

// The case in this (child) process: the level started, its players and
// bots in, then the timed ticks; written to `fd` a line a value.
void runCaseHere(const Case& c, int fd)
{
    Measured measured;
    try {
        Level w(levelFolder().path);
        if (c.localPlayers > 0)
            w.addLocalPlayers(c.localPlayers);
        if (c.bots > 0)
            w.addBots(c.bots);
        if (c.clients > 0)
            w.joinClients(c.clients);
        if (const char* fight = std::getenv("GAMEHOST_BENCH_FIGHT_TICKS"))
            for (long t = std::strtol(fight, nullptr, 10); t > 0; --t)
                w.frame();
        timeTicks(w, measured);
    } catch (const std::exception& error) {
        measured.error = error.what();
    }
    std::ostringstream text;
    text.precision(17);
    if (!measured.error.empty())
        text << "error " << measured.error << "\n";
    for (std::size_t i = 0; i < measured.wallMs.size(); ++i)
        text << "tick " << measured.wallMs[i] << " " << measured.cpuMs[i] << " " << measured.aiMs[i] << "\n";
    for (const auto& [name, value] : measured.counters)
        text << "counter " << name << " " << value << "\n";
    const std::string bytes = text.str();
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0)
            break;
        done += static_cast<std::size_t>(wrote);
    }
}

Measured runCase(const Case& c)
{
    Measured measured;
    try {
        levelFolder();
    } catch (const std::exception& error) {
        measured.error = error.what();
        return measured;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        measured.error = "no pipe";
        return measured;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        runCaseHere(c, fds[1]);
        ::close(fds[1]);
        // Leave at once: the level's singletons and the folder stay as they are.
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        measured.error = "the case's process failed";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "error") {
            measured.error = line.substr(6);
        } else if (kind == "tick") {
            double wall = 0.0, cpu = 0.0, ai = 0.0;
            words >> wall >> cpu >> ai;
            measured.wallMs.push_back(wall);
            measured.cpuMs.push_back(cpu);
            measured.aiMs.push_back(ai);
        } else if (kind == "counter") {
            std::string name;
            double value = 0.0;
            words >> name >> value;
            measured.counters.emplace_back(name, value);
        }
    }
    if (measured.error.empty() && measured.wallMs.size() != static_cast<std::size_t>(kTicks))
        measured.error = "the case's process measured " + std::to_string(measured.wallMs.size()) + " ticks";
    return measured;
}

// Each iteration is one of the case's ticks, timed in its child process.
void BM_DemoLevel(benchmark::State& state, Case c)
{
    const Measured m = runCase(c);
    if (!m.error.empty()) {
        state.SkipWithError(m.error.c_str());
        return;
    }
    std::size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(m.wallMs[i++ % m.wallMs.size()] * 1e-3);
    bench::reportSpread(state, "", m.wallMs);
    bench::reportSpread(state, "cpu_", m.cpuMs);
    bench::reportSpread(state, "ai_cpu_", m.aiMs);
    double cpu = 0.0, ai = 0.0;
    for (std::size_t t = 0; t < m.cpuMs.size(); ++t) {
        cpu += m.cpuMs[t];
        ai += m.aiMs[t];
    }
    state.counters["ai_share"] = cpu > 0.0 ? ai / cpu : 0.0;
    state.counters["tick_share"] = bench::mean(m.wallMs) / (1000.0 / bench::kServerHz);
    for (const auto& [name, value] : m.counters)
        state.counters[name] = value;
}

#define DEMO_LEVEL_CASE(name, ...)                                                                      \
    BENCHMARK_CAPTURE(BM_DemoLevel, name, Case{__VA_ARGS__})                                            \
        ->Iterations(kTicks)                                                                            \
        ->UseManualTime()                                                                               \
        ->Unit(benchmark::kMillisecond)

// {local players, clients, bots}
DEMO_LEVEL_CASE(32Players, 32, 0, 0);
DEMO_LEVEL_CASE(24Players8Bots, 24, 0, 8);
DEMO_LEVEL_CASE(32Bots, 0, 0, 32);
DEMO_LEVEL_CASE(64Bots, 0, 0, 64);
DEMO_LEVEL_CASE(24Clients8Bots, 0, 24, 8);
DEMO_LEVEL_CASE(32Clients32Bots, 0, 32, 32);
DEMO_LEVEL_CASE(64Clients, 0, 64, 0);

// The folder the level was copied to goes with the process (the benchmark's,
// not a case's: those leave by _exit).
struct RemoveFolder {
    ~RemoveFolder()
    {
        std::error_code error;
        fs::remove_all(fs::temp_directory_path() / ("gamehost-bench-" + std::to_string(::getpid())), error);
    }
} removeFolder;

} // namespace
