// Bots planning their paths on PathSearchBench's 1024 x 1024 world (levels
// 0 to 2, about 15 % blocked by rectangles from a fixed seed, its strategic
// map built): updatePathfinding of 64 bots sharing 32 engines, each with an
// equal share of the bots' path-finding time of a frame, 0.24 x 6.33 ms
// (frame time of the calls, µs per bot, paths finished per second of it);
// the bots walk their paths between frames, untimed, and start a new one
// at the end. getNewIntermediatePathPos of a bot on open ground with
// smoothing 5 (time per call).
//
// bench-links: AIBot AIPathFinding AIKnowledge objects world io core

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "BlockedMap.h"

using namespace vorn::qz::ai;
namespace mox2 = vorn::mox2;
using bottest::Body;
using bottest::PathBot;

namespace {

constexpr int kBots = 64;
constexpr unsigned kEngines = 32;
constexpr double kFrameShare = 0.24 * 6.33e-3;

struct Scene {
    Scene() : world(1), blocked(kEngines) {}
    mox2::Vec3 goalNear(const mox2::Vec3& from) { return blocked.goalNear(from); }
    mox2::Vec3 freeCell() { return blocked.freeCell(); }

    bottest::BotWorld world;
    benchmap::BlockedMap blocked;
    bottest::WallTimer clock; // the published clock from here on
};

void BM_UpdatePathfinding64Bots(benchmark::State& state)
{
    Scene scene;
    std::vector<std::unique_ptr<PathBot>> bots;
    for (int i = 0; i < kBots; ++i) {
        bots.push_back(std::make_unique<PathBot>(scene.world, scene.freeCell()));
        while (!bots.back()->bot->initPathfinding(scene.goalNear(bots.back()->body.ai.position), 0, 1.0f)) {
        }
    }
    const double share = kFrameShare / kBots;
    long long finished = 0;
    long long lost = 0;
    double timed = 0.0;
    double worst = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (auto& walker : bots) {
            bool searching = false;
            bool waiting = false;
            walker->bot->updatePathfinding(share, searching, &waiting);
        }
        const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(frame);
        timed += frame;
        worst = std::max(worst, frame);
        // The plans walk, untimed: a few steps a frame.
        for (auto& walker : bots) {
            BotMain& bot = *walker->bot;
            bool reachedEnd = false;
            if (benchmap::walkPath(bot, 8, reachedEnd, [&](const mox2::Vec3& at) { walker->body.moveTo(at); })) {
                (reachedEnd ? finished : lost) += 1;
                while (!bot.initPathfinding(scene.goalNear(walker->body.ai.position), 0, 1.0f)) {
                }
            }
        }
    }
    state.counters["us_per_bot"] = timed / static_cast<double>(state.iterations()) / kBots * 1e6;
    state.counters["worst_frame_ms"] = worst * 1e3;
    state.counters["budget_ms"] = kFrameShare * 1e3;
    state.counters["paths_per_s"] = static_cast<double>(finished) / timed;
    state.counters["paths_per_frame"] = static_cast<double>(finished) / static_cast<double>(state.iterations());
    state.counters["paths_lost"] = static_cast<double>(lost);
}
BENCHMARK(BM_UpdatePathfinding64Bots)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_NewIntermediatePathPos(benchmark::State& state)
{
    Scene scene;
    // A long straight stretch of free cells.
    mox2::Vec3 from, to;
    for (bool found = false; !found;) {
        from = scene.freeCell();
        to = mox2::Vec3(from.x + 60.0f, 0.0f, from.z);
        found = to.x < benchmap::kSide - 8;
        for (int x = static_cast<int>(from.x); found && x <= static_cast<int>(to.x); ++x)
            for (int z = static_cast<int>(from.z) - 3; found && z <= static_cast<int>(from.z) + 3; ++z)
                found = scene.blocked.isFree(x, z);
    }
    PathBot walker(scene.world, from);
    BotMain& bot = *walker.bot;
    bot.initPathfinding(to, 0, 1.0f);
    walker.search(1.0, 100);
    if (bot.getLocalPathLength() < 6) {
        state.SkipWithError("no path");
        return;
    }
    long long answered = 0;
    for (auto _ : state) {
        bool reachedEnd = false;
        MapPos pos;
        answered += bot.getNewIntermediatePathPos(reachedEnd, pos) ? 1 : 0;
        benchmark::DoNotOptimize(pos);
    }
    state.counters["target_index"] = bot.getLocalPathPosition();
    benchmark::DoNotOptimize(answered);
}
BENCHMARK(BM_NewIntermediatePathPos);

} // namespace
