// bench-links: QZMainNewRend connection events objects replication world transport bitstream io core
// The game server's per-frame replication work for a full server: 64 ready
// clients, each with a player looking from its own camera, and 1,000
// scopable objects spread over a 1 km square, every one of them changed each
// frame. One iteration is one 30 Hz frame: `updateStateMasks` and
// `processGameStateAndSendPackets` (relevance for a third of the clients,
// at most one packet each); the delivery notices of what went out are
// handed back outside the timing. The budget is 1 ms of a 33 ms frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/math/RenderView.h"
#include "game/QZMainNewRend/server/GameServerJoin.h"
#include "game/objects/tests/PlayerTestSupport.h"
// The doubles override one of several overloads on purpose.
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "game/QZMainNewRend/tests/GameServerDoubles.h"
#include "game/QZMainNewRend/tests/ScriptedNetServer.h"
#include "net/connection/ClientConnection.h"
#include "net/connection/tests/GhostDoubles.h"
#include "net/replication/NetworkManager.h"

using namespace vorn;

namespace {

constexpr int kClients = 64;
constexpr int kObjects = 1000;
constexpr float kFrame = 1.0f / 30.0f;

// A camera that stays where it is put.
class FixedCamera : public playertest::FakeCamera {
public:
    explicit FixedCamera(const mox2::Vec3& position)
    {
        m_transformation.setIdentity();
        m_transformation.setPosition(position);
    }
    bool getTransformation(float, mox2::Mat4& out) override
    {
        out = m_transformation;
        return true;
    }

private:
    mox2::Mat4 m_transformation;
};

class BenchServer : public gametest::TestGameServer {
public:
    using GameServer::linkPlayer;
    using GameServer::m_netServer;
    using GameServer::m_packetBuffer;
    using GameServer::m_tickCount;
};

struct World {
    World() : previous(mox2::io::networkManager), previousView(mox2::rend::renderView)
    {
        mox2::io::networkManager = &registry;
        // The program's view: 1,000 m, so every object is a candidate.
        mox2::rend::renderView = &programView;
        qz::GhostManager::initMemoryPools();
        server.init();
        server.m_netServer = &transport;
        server.m_packetBuffer.assign(transport.getMaxPacketSize(), 0);
        for (int id = 0; id < kClients; ++id)
            transport.push(mox2::io::PRNewConnection, id);
        server.processReceivedPackets();
        for (int id = 0; id < kClients; ++id) {
            const mox2::Vec3 position(static_cast<float>(id % 8) * 125.0f, 0.0f, static_cast<float>(id / 8) * 125.0f);
            cameras.push_back(std::make_unique<FixedCamera>(position));
            views.push_back(std::make_unique<mox2::rend::RenderView>());
            auto* player = new qz::QZPlayer();
            player->setId(id);
            player->setTeam(1 + id % 2);
            player->setCamera(cameras.back().get());
            player->setRenderView(views.back().get());
            players.push_back(player);
            qz::ClientConnection* client = server.getClient(id);
            server.linkPlayer(client, player);
            server.setConnectionType(id, static_cast<qz::ConnectionType>(5));
            client->m_databaseSent = true;
            client->m_inSync = true;
            client->setClientReady(true);
        }
        for (int i = 0; i < kObjects; ++i) {
            objects.push_back(std::make_unique<ghosttest::NetObject>(24));
            ghosttest::NetObject& object = *objects.back();
            object.object.setAbsolutePosition(
                mox2::Vec3(static_cast<float>(i % 32) * 32.0f, 0.0f, static_cast<float>(i / 32) * 32.0f));
            auto* descriptor = new mox2::io::NetworkableDescriptor();
            descriptor->m_properties.push_back(mox2::io::UniqueNetProperty{{object.networkable.get()}});
            registry.addDescriptor(descriptor, static_cast<std::uint16_t>(1000 + i));
            object.networkable->m_networkId = static_cast<std::uint16_t>(1000 + i);
        }
        // Every client has every object already (as after its database).
        for (int id = 0; id < kClients; ++id)
            for (auto& object : objects)
                server.updateGhostable(server.getClient(id), &object->object, true);
    }
    ~World()
    {
        for (int id = 0; id < kClients; ++id)
            server.closeClientConnection(id, 0, "");
        for (qz::QZPlayer* player : players) {
            player->setRenderView(nullptr);
            player->setCamera(nullptr);
            player->release();
        }
        registry.clear();
        mox2::io::networkManager = previous;
        mox2::rend::renderView = previousView;
    }

    // Every packet sent is reported delivered; the simulation moves on a tick.
    void deliver()
    {
        ++server.m_tickCount;
        for (auto& [id, packets] : transport.sent)
            for (std::size_t i = 0; i < packets.size(); ++i)
                transport.notices[id].push_back(true);
        transport.sent.clear();
        server.updateConnections(kFrame);
    }

    mox2::io::NetworkManager* previous;
    mox2::rend::IRenderView* previousView;
    mox2::rend::RenderView programView;
    mox2::io::NetworkManager registry;
    gametest::ScriptedNetServer transport;
    BenchServer server;
    std::vector<std::unique_ptr<FixedCamera>> cameras;
    std::vector<std::unique_ptr<mox2::rend::RenderView>> views;
    std::vector<qz::QZPlayer*> players;
    std::vector<std::unique_ptr<ghosttest::NetObject>> objects;
};

void BM_ReplicationFrame(benchmark::State& state)
{
    World world;
    for (int warm = 0; warm < 30; ++warm) {
        world.server.updateStateMasks();
        world.server.processGameStateAndSendPackets(kFrame);
        world.deliver();
    }
    std::size_t packets = 0;
    double masks = 0.0, sending = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.server.updateStateMasks();
        const auto middle = std::chrono::steady_clock::now();
        world.server.processGameStateAndSendPackets(kFrame);
        const auto end = std::chrono::steady_clock::now();
        masks += std::chrono::duration<double, std::milli>(middle - start).count();
        sending += std::chrono::duration<double, std::milli>(end - middle).count();
        state.PauseTiming();
        for (auto& [id, sent] : world.transport.sent)
            packets += sent.size();
        world.deliver();
        state.ResumeTiming();
    }
    state.counters["stateMasks_ms"] = benchmark::Counter(masks, benchmark::Counter::kAvgIterations);
    state.counters["sendPackets_ms"] = benchmark::Counter(sending, benchmark::Counter::kAvgIterations);
    state.counters["packets_per_frame"] =
        benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReplicationFrame)->Unit(benchmark::kMillisecond);

} // namespace
