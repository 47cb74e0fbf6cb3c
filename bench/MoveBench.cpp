// The ground moves of 64 bots on an open 1024 x 1024 path-finding map
// (levels 0 to 2, its strategic map built): update of a finding move each
// bot walks to a goal 200 units off, the bots put on their second points
// between frames, untimed, and the searches run untimed too (µs per bot);
// initObjectFinding of bots standing at the map's edge too close to their
// object, so that the back-off fails and the escape search scores about 40
// strategic positions (µs per bot, candidates per search).
//
// bench-links: AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world io core

#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBot/tests/PathWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"

using namespace vorn::qz::ai;
namespace mox2 = vorn::mox2;
using bottest::PathBot;

namespace {

constexpr int kBits = 10;
constexpr int kBots = 64;

struct Scene {
    Scene() : world(1), map([](int, int) { return false; }, 32, kBits) {}
    bottest::BotWorld world;
    bottest::MapWorld map;
    bottest::WallTimer clock;
};

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_FindingMoveUpdate64Bots(benchmark::State& state)
{
    Scene scene;
    std::vector<std::unique_ptr<PathBot>> bots;
    std::vector<std::unique_ptr<BAPAMoveToFinding>> moves;
    auto start = [&](std::size_t i) {
        const mox2::Vec3 at = bots[i]->body.ai.position;
        const float x = at.x < 512.0f ? at.x + 200.0f : at.x - 200.0f;
        moves[i] = std::make_unique<BAPAMoveToFinding>(bots[i]->bot.get(), mox2::Vec3(x, 0.0f, at.z), 4.0f, 1.0f,
                                                       new BAPConFalse(), 0, 1, true, 1.0f);
    };
    for (int i = 0; i < kBots; ++i) {
        bots.push_back(std::make_unique<PathBot>(scene.world, mox2::Vec3(100.0f + 12.0f * static_cast<float>(i % 32),
                                                                         0.0f, 100.0f + 400.0f * (i / 32))));
        moves.emplace_back();
        start(moves.size() - 1);
    }
    double timed = 0.0;
    long long lost = 0;
    for (auto _ : state) {
        for (auto& walker : bots) {
            bool searching = false;
            bool waiting = false;
            walker->bot->updatePathfinding(1e-4, searching, &waiting);
        }
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < bots.size(); ++i)
            benchmark::DoNotOptimize(moves[i]->update(bots[i]->bot.get(), 0));
        const double frame = seconds(t0);
        state.SetIterationTime(frame);
        timed += frame;
        for (std::size_t i = 0; i < bots.size(); ++i) {
            bool valid = false;
            const mox2::Pos2 next = *moves[i]->getSecondPoint(valid);
            if (!valid || bots[i]->bot->reachedEndOfPath()) {
                lost += valid ? 0 : 1;
                start(i);
                continue;
            }
            bots[i]->body.moveTo(mox2::Vec3(next.x, 0.0f, next.y));
        }
    }
    state.counters["us_per_bot"] = timed / static_cast<double>(state.iterations()) / kBots * 1e6;
    state.counters["moves_lost"] = static_cast<double>(lost);
}
BENCHMARK(BM_FindingMoveUpdate64Bots)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_InitObjectFindingEscape64Bots(benchmark::State& state)
{
    Scene scene;
    // The smallest whole radius with at least 40 strategic positions.
    float radius = 8.0f;
    std::vector<MapPos> candidates;
    while (candidates.size() < 40 && radius < 1000.0f) {
        radius += 1.0f;
        candidates.clear();
        scene.map.pf.getStrategicPositionsWithInRadius(0, MapPos{512, 0, 1}, radius, candidates);
    }
    std::vector<std::unique_ptr<PathBot>> bots;
    std::vector<std::unique_ptr<bottest::Body>> targets;
    std::vector<std::unique_ptr<BAPAMoveToObjectFinding>> moves;
    for (int i = 0; i < kBots; ++i) {
        // Facing +z at the edge: backing off leaves the map.
        const float x = 200.0f + 10.0f * static_cast<float>(i);
        bots.push_back(std::make_unique<PathBot>(scene.world, mox2::Vec3(x, 0.0f, 0.5f)));
        targets.push_back(std::make_unique<bottest::Body>(scene.world.pool, bottest::kSoldier,
                                                          mox2::Vec3(x, 0.0f, 2.5f)));
        moves.push_back(std::make_unique<BAPAMoveToObjectFinding>(bots.back()->bot.get(), targets.back()->handle,
                                                                  radius, 4.0f, 1.0f, new BAPConFalse(), 0, 1, true,
                                                                  nullptr, 3.0f));
    }
    long long started = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < moves.size(); ++i) {
            moves[i]->initObjectFinding();
            bool valid = false;
            moves[i]->getSecondPoint(valid);
            started += valid ? 1 : 0;
        }
    }
    state.counters["per_bot"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBots,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["candidates"] = static_cast<double>(candidates.size());
    state.counters["paths_started"] =
        static_cast<double>(started) / static_cast<double>(state.iterations()) / static_cast<double>(kBots);
}
BENCHMARK(BM_InitObjectFindingEscape64Bots)->Unit(benchmark::kMicrosecond);

} // namespace

