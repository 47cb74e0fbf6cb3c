// bench-links: objects BoneAnimation networkables QZScoreSystem connection replication world geometry io bitstream core
// The capture step of 16 control points with 64 players, the step every
// point takes each simulated frame: all players standing at the points
// (each point with three of one team and one of the other, so every meter
// moves and then stays clamped at its captor's end) against all players
// away from every point. "tick_share" is the share of a 1/30 s tick that
// one frame of all 16 points takes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/classes/RefCounted.h"
#include "core/memory/IMemoryPool.h"
#include "core/module/CoreModule.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "game/objects/rounds/ControlPoint.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/tests/NullGame.h"
#include "game/objects/tests/RoundDoubles.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using roundtest::Body;
using roundtest::BodyTemplate;

namespace {

constexpr int kPoints = 16;
constexpr int kPlayers = 64;
constexpr float kTick = 1.0f / 30.0f;

class PlayingServer : public RefCounted<gametest::NullGame, gametest::NullGameServer> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<PlayingServer*>(this);
        if (iid == vorn::qz::IID_IGameServer)
            return static_cast<vorn::qz::IGameServer*>(self);
        return iid == IID_IBase || iid == vorn::qz::IID_IGame ? static_cast<vorn::qz::IGame*>(self) : nullptr;
    }
    vorn::qz::GameStatus getGameStatus() override
    {
        return static_cast<vorn::qz::GameStatus>(vorn::qz::kStatusPlaying);
    }
};

struct World {
    World()
    {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        vorn::anim::Skeleton::initMemory();
        auto* objects = new ObjectModule();
        classManager->registerServer(objects);
        objects->init();
        objectManager =
            static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
        objectTemplateManager = new ObjectTemplateManager();
        playerManager = new PlayerManager();
        vorn::qz::game = new PlayingServer();

        pointTemplate = new ControlPointTemplate();
        pointTemplate->setName("point");
        for (int i = 0; i < kPoints; ++i) {
            auto* point = static_cast<ControlPoint*>(pointTemplate->createObject());
            point->init();
            point->setAbsolutePosition(centre(i));
            points.push_back(point);
        }
        soldierTemplate = new BodyTemplate(CID_QZSoldierTemplate);
        for (int i = 0; i < kPlayers; ++i) {
            auto* soldier = new Body(soldierTemplate);
            soldier->init();
            auto record = std::make_unique<vorn::qz::QZPlayer>();
            record->setId(i + 1);
            // Three of every four players at a point are of one team.
            const int slot = i % 4;
            record->setTeam(slot == 3 ? 3 - (1 + (i / 4) % 2) : 1 + (i / 4) % 2);
            record->setIsAlive(true);
            record->setVehicle(soldier, 0);
            record->setSoldierVehicle(soldier);
            playerManager->addPlayer(record.get());
            players.push_back(std::move(record));
            soldiers.push_back(soldier);
        }
    }

    static Vec3 centre(int point) { return Vec3(100.0f * static_cast<float>(point), 0.0f, 0.0f); }
    void place(bool atPoints)
    {
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            const Vec3 spot = centre(static_cast<int>(i / 4)) + Vec3(static_cast<float>(i % 4), 0.0f, 1.0f);
            soldiers[i]->setAbsolutePosition(atPoints ? spot : spot + Vec3(0.0f, 0.0f, 5000.0f));
        }
        for (ControlPoint* point : points)
            point->reset();
    }

    ControlPointTemplate* pointTemplate;
    BodyTemplate* soldierTemplate;
    std::vector<ControlPoint*> points;
    std::vector<std::unique_ptr<vorn::qz::QZPlayer>> players;
    std::vector<Body*> soldiers;
};

World& world()
{
    static World w;
    return w;
}

void captureStep(benchmark::State& state, bool atPoints)
{
    World& w = world();
    w.place(atPoints);
    for (auto _ : state) {
        for (ControlPoint* point : w.points)
            point->handleUpdate(kTick, 0);
        benchmark::DoNotOptimize(w.points.front()->getCaptureMeter());
    }
    // Elapsed time over iterations x tick: the share of a tick one frame takes.
    state.counters["tick_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTick,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CaptureStep16Points64PlayersAtPoints(benchmark::State& state)
{
    captureStep(state, true);
}
BENCHMARK(BM_CaptureStep16Points64PlayersAtPoints)->Unit(benchmark::kMicrosecond);

void BM_CaptureStep16Points64PlayersAway(benchmark::State& state)
{
    captureStep(state, false);
}
BENCHMARK(BM_CaptureStep16Points64PlayersAway)->Unit(benchmark::kMicrosecond);

} // namespace
