// The bot manager's frame: action for 32 and 64 spawned soldier bots on
// BlockedMap.h's 1024 x 1024 world (the search benchmarks' map; the demo
// level's maps need its map-building program run first), each soldier of
// the game with its real AI object and views, 15 behaviour doubles whose
// plans an interpreter double runs. The bots start in the 300 x 300 square
// in the middle, search paths to goals 100 to 300 m away inside it (32
// search engines) and walk them between frames, untimed, facing the
// square's centre; 200 enemy soldiers of side 2 stand in the square, their
// records in side 1's unit grid, which the environment's frustum query
// asks (its line tests answer "clear" at once). No player manager, so
// hearing has no sources.
// Unbounded (a budget of one second): time per bot and frame of action and
// the shares of plan execution, decision making, path finding and sensing
// in it. The default bot budget of 6.33 ms: the mean and the worst time
// beyond it. Frames run at the server's 30 Hz (bench/PacedFrames.h).
//
// bench-links: AIBot AIPathFinding AIKnowledge GeomPatchTerrain objects world io core

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PacedFrames.h"
#include "BlockedMap.h"
#include "game/ai/AIBot/BotManager.h"
#include "game/ai/AIBot/tests/SenseWorld.h"
#include "game/ai/AIKnowledge/AIInformationGrid.h"

using namespace vorn::qz::ai;
using vorn::mox2::Vec3;

namespace {

constexpr unsigned kBehaviours = 15;
constexpr int kEnemies = 200;
constexpr unsigned kEngines = 32;
constexpr int kLow = 362; // the square the bots and enemies share
constexpr int kHigh = 662;
constexpr double kBotBudget = 0.95 * 0.2 / 30.0;

// The wall clock with frames of 1/30 s of game time.
class FrameTimer : public bottest::WallTimer {
public:
    float getTimeIncrease() override { return 1.0f / 30.0f; }
};

// The enemies in the frustum, from the grid of side 1.
class GridEnvironment : public sensetest::EnvironmentDouble {
public:
    void getWorldFrustumObjects(std::vector<IAIObject*>& out, const vorn::mox2::Frustum& frustum,
                                AIObjectPredicate* predicate) const override
    {
        handles.clear();
        vorn::mox2::Frustum corners = frustum; // the grid bounds the query by the corners
        corners.calculatePoints();
        grid->getInformationWithinFrustum(corners, handles, nullptr);
        for (std::uint32_t h : handles)
            if (Information* record = resolveInformation(h); record && record->m_object &&
                                                              predicate->predicate(record->m_object))
                out.push_back(record->m_object);
        found += static_cast<long long>(out.size());
    }
    AIInformationGrid* grid = nullptr;
    mutable std::vector<std::uint32_t> handles;
    mutable long long found = 0;
};

// A bot's player: a soldier with its AI object, a camera and a 100 m view.
struct SoldierPlayer {
    SoldierPlayer(const Vec3& at, int id) : body(at)
    {
        player.setId(id);
        player.setIsAlive(true);
        player.vehicle = body.soldier;
        player.setCamera(&camera);
        player.setRenderView(&view);
        view.setViewDistance(100.0f);
        look();
    }
    ~SoldierPlayer()
    {
        player.setCamera(nullptr);
        player.setRenderView(nullptr);
    }
    void moveTo(const Vec3& at)
    {
        body.soldier->setAbsolutePosition(at);
        look();
    }
    // Eyes 1.5 m up, towards the middle of the square.
    void look()
    {
        const Vec3 at = body.ai->getPosition();
        const float centre = 0.5f * static_cast<float>(kLow + kHigh);
        const float yaw = std::atan2(centre - at.x, centre - at.z) * 180.0f / 3.14159265f;
        camera.object->setAbsoluteTransformation(sensetest::lookFrom(at + Vec3(0.0f, 1.5f, 0.0f), yaw));
    }

    bottest::Soldier body;
    sensetest::CameraDouble camera;
    vorn::mox2::rend::RenderView view;
    bottest::PlayerDouble player;
};

struct Scene {
    explicit Scene(unsigned count)
        : world(kBehaviours), blocked(kEngines),
          grid(1, 32, 32, vorn::mox2::Vec2(0.0f, 0.0f),
               vorn::mox2::Vec2(static_cast<float>(benchmap::kSide), static_cast<float>(benchmap::kSide)))
    {
        IAIEnvironment::instance = &environment;
        environment.grid = &grid;
        environment.grids[1][1] = &grid;
        for (unsigned i = 0; i < kBehaviours; ++i)
            set.add(world, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 5),
                    0.1f + 0.05f * static_cast<float>(i), nullptr, static_cast<int>(count));
        world.settings.interpreter = &interpreter;
        world.settings.maxBots = static_cast<int>(count);
        for (int i = 0; i < kEnemies; ++i) {
            enemies.push_back(std::make_unique<sensetest::Thing>(world.pool, 1u << ITSoldier,
                                                                 blocked.freeCell(kLow, kHigh), 2));
            enemies.back()->body.radius = 1.0f;
            enemies.back()->makeRoot();
            grid.addAndUpdatePosition(enemies.back()->handle);
        }
        bots = std::make_unique<BotManager>();
        for (unsigned i = 0; i < count; ++i) {
            auto& p = *players.emplace_back(
                std::make_unique<SoldierPlayer>(blocked.freeCell(kLow, kHigh), static_cast<int>(i) + 1));
            bots->addBot(&p.player, 1, world.profile.get(), nullptr, nullptr);
            BotMain& bot = *static_cast<BotMain*>(bots->getBotFromId(i));
            while (!bot.initPathfinding(blocked.goalNear(p.body.ai->getPosition(), kLow, kHigh), 0, 1.0f)) {
            }
        }
    }
    ~Scene()
    {
        bots.reset();
        IAIEnvironment::instance = nullptr;
    }
    // Between frames, untimed: the game takes each bot's queued action and
    // the bots walk a few steps of their paths, a new goal at the end.
    void walk()
    {
        lineTests += static_cast<long long>(environment.lines.size());
        environment.lines.clear();
        for (unsigned i = 0; i < players.size(); ++i) {
            players[i]->player.getActionBuffer()->consumeOldest();
            BotMain& bot = *static_cast<BotMain*>(bots->getBotFromId(i));
            bool reachedEnd = false;
            if (benchmap::walkPath(bot, 4, reachedEnd, [&](const Vec3& at) { players[i]->moveTo(at); })) {
                ++paths;
                while (!bot.initPathfinding(blocked.goalNear(players[i]->body.ai->getPosition(), kLow, kHigh), 0,
                                            1.0f)) {
                }
            }
        }
    }
    // The search time of every bot's finished searches, summed once each.
    void notePathTimes(bool all)
    {
        noted.resize(players.size(), -1.0);
        for (unsigned i = 0; i < players.size(); ++i) {
            const double last = bots->getLastPathfindingRunTime(i);
            if ((all || !bots->isPathfinding(i)) && last != noted[i]) {
                pathTime += last;
                noted[i] = last;
            }
        }
    }

    bottest::BotWorld world;
    benchmap::BlockedMap blocked;
    AIInformationGrid grid;
    GridEnvironment environment;
    test::InterpreterDouble interpreter;
    bottest::BehaviourSet set;
    std::vector<std::unique_ptr<sensetest::Thing>> enemies;
    std::vector<std::unique_ptr<SoldierPlayer>> players;
    FrameTimer clock; // the published clock from here on
    std::unique_ptr<BotManager> bots;
    long long paths = 0;
    long long lineTests = 0;
    double pathTime = 0.0;
    std::vector<double> noted;
};

void BM_FrameUnbounded(benchmark::State& state)
{
    const auto count = static_cast<unsigned>(state.range(0));
    Scene scene(count);
    bench::PacedFrames paced;
    for (auto _ : state) {
        paced.frame(state, [&] { scene.bots->action(1.0); });
        scene.notePathTimes(false);
        scene.walk();
    }
    paced.report(state);
    const double total = bench::mean(paced.wallMs()) * 1e-3 * static_cast<double>(state.iterations());
    scene.notePathTimes(true);
    // The stages' shares of the whole pass, from the manager's statistics.
    double plans = 0.0;
    double decisions = 0.0;
    double sensing = 0.0;
    for (unsigned id = 0; id < count; ++id) {
        plans += scene.bots->getPlanExecutionRunTime(id);
        decisions += scene.bots->getDecisionMakingRunTime(id);
        sensing += scene.bots->getSensingRunTime(id);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["ns_per_bot"] = total / frames / count * 1e9;
    state.counters["plan_share"] = plans / total;
    state.counters["decide_share"] = decisions / total;
    state.counters["path_share"] = scene.pathTime / total;
    state.counters["sense_share"] = sensing / total;
    state.counters["paths_per_frame"] = static_cast<double>(scene.paths) / frames;
    state.counters["in_view_per_frame"] = static_cast<double>(scene.environment.found) / frames;
    state.counters["lines_per_frame"] = static_cast<double>(scene.lineTests) / frames;
}
BENCHMARK(BM_FrameUnbounded)->Arg(32)->Arg(64)->UseManualTime()->Iterations(150)->Unit(benchmark::kMicrosecond);

void BM_FrameInBudget(benchmark::State& state)
{
    Scene scene(static_cast<unsigned>(state.range(0)));
    double slowest = 0.0;
    double beyond = 0.0;
    bench::PacedFrames paced;
    for (auto _ : state) {
        paced.frame(state, [&] { scene.bots->action(kBotBudget); });
        const double took = paced.wallMs().back() * 1e-3;
        slowest = std::max(slowest, took);
        beyond += std::max(0.0, took - kBotBudget);
        scene.walk();
    }
    paced.report(state);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["mean_beyond_us"] = beyond / frames * 1e6;
    state.counters["worst_beyond_us"] = std::max(0.0, slowest - kBotBudget) * 1e6;
    state.counters["worst_frame_us"] = slowest * 1e6;
    state.counters["paths_per_frame"] = static_cast<double>(scene.paths) / frames;
}
BENCHMARK(BM_FrameInBudget)->Arg(32)->Arg(64)->UseManualTime()->Iterations(150)->Unit(benchmark::kMicrosecond);

} // namespace
