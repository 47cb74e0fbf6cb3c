// One server frame of the spawn group record: the state-mask pass over 64
// groups of two spawn points each, then the writer for 32 clients, with
// every group's team and position changed since the last frame, beside a
// frame in which none changed. Time per frame.
//
// bench-links: QZSpawnSystem objects replication world

#include <benchmark/benchmark.h>

#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "core/classes/RefCounted.h"
#include "engine/world/faces/ISpawnPointManager.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/objects/tests/NullGame.h"
#include "net/bitstream/BitStream.h"

using namespace vorn::mox2;
using vorn::qz::QZSpawnPoint;
using vorn::qz::QZSpawnPointManager;
using vorn::qz::QZSpawnPointTemplate;

namespace {

constexpr int kGroups = 64;
constexpr int kClients = 32;

// Counted, unlike a game held as a member: runFrames creates it with new and gives it up with
// release.
class ServerGame : public RefCounted<gametest::NullGame, gametest::NullGameServer> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<ServerGame*>(this);
        if (iid == vorn::qz::IID_IGameServer)
            return static_cast<vorn::qz::IGameServer*>(self);
        // The game and base ids both go through IGame, so they yield the same pointer, while the
        // server id goes through the other base.
        if (iid == IID_IBase || iid == vorn::qz::IID_IGame)
            return static_cast<vorn::qz::IGame*>(self);
        return nullptr;
    }
};

// The pools simple objects take their parts from.
void startPools()
{
    // The library may call a benchmark function several times, and both benchmarks come through
    // here. The static makes the registration happen once per process.
    static const bool started = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        return true;
    }();
    (void)started;
}

void runFrames(benchmark::State& state, bool changeAll)
{
    startPools();
    auto* game = new ServerGame();
    vorn::qz::game = game;
    auto* manager = new QZSpawnPointManager();
    world::spawnPointManager = manager;
    auto* settings = new QZSpawnPointTemplate();
    std::vector<QZSpawnPoint*> points;
    for (int n = 0; n < kGroups; ++n) {
        // The group has to exist before getSpawnGroup(n) below, whose result is used without a
        // null check.
        manager->setGroup(static_cast<std::uint32_t>(n));
        for (int k = 0; k < 2; ++k) {
            auto* point = static_cast<QZSpawnPoint*>(settings->createObject());
            // Group 3 gets its points at (30, 0, 0) and (30, 0, 5).
            point->setAbsolutePosition(Vec3(10.0f * n, 0.0f, 5.0f * k));
            manager->getSpawnGroup(n)->addSpawnPoint(point);
            points.push_back(point);
        }
    }
    manager->init(nullptr);
    io::BitStream stream(512);
    int frame = 0;
    for (auto _ : state) {
        if (changeAll) {
            ++frame;
            for (const auto& [n, group] : manager->groups()) {
                // Alternates between 2 and 1: frame 1 gives 2, frame 2 gives 1. The team therefore
                // differs from the last frame each time.
                group->m_team = 1 + (frame & 1);
                // The flag stands in for a move; the points themselves stay where they are.
                group->m_posDirty = true;
            }
        }
        // One mask pass serves all the clients of the frame. It starts from zero so that no bits
        // carry over from the frame before.
        unsigned mask = 0;
        manager->updateStateMask(&mask);
        for (int client = 0; client < kClients; ++client) {
            // Each client's record starts in an empty stream, so the bits counter below is the
            // size of one record and not the sum over 32 clients.
            stream.reset();
            benchmark::DoNotOptimize(manager->getNetUpdate(stream, nullptr, mask, io::StatePrecisionFull));
            benchmark::DoNotOptimize(stream.getData());
        }
    }
    state.counters["bits"] = stream.getWritePosition();
    for (QZSpawnPoint* point : points)
        point->release();
    // The global pointer is cleared before the manager is released, so it never points at a freed
    // manager. The game goes last, after everything that was set up under it.
    world::spawnPointManager = nullptr;
    static_cast<world::ISpawnPointManager*>(manager)->release();
    settings->release();
    vorn::qz::game = nullptr;
    game->release();
}

void BM_SpawnGroupFrameAllChanged(benchmark::State& state)
{
    runFrames(state, true);
}
void BM_SpawnGroupFrameNoneChanged(benchmark::State& state)
{
    runFrames(state, false);
}

} // namespace

BENCHMARK(BM_SpawnGroupFrameAllChanged);
BENCHMARK(BM_SpawnGroupFrameNoneChanged);
