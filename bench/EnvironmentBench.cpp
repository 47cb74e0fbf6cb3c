// The AI environment's two busiest queries, per call: a line of fire of 150
// units at box height among 500 boxes in the object grid (with and without
// the 200 limit; lines blocked per call as a counter), and a bot's enemy
// search among 200 enemy records within 300 of it (radius 75 by default and
// 250; records found per call as a counter).
//
// bench-links: AIKnowledge GeomCollision

#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIKnowledge/tests/EnvironmentScene.h"

using namespace knowledgetest;

namespace {

constexpr int kBoxes = 500;
constexpr int kEnemies = 200;
constexpr float kArea = 1000.0f;

struct Line {
    Vec3 from, to;
};

void lineOfFire(benchmark::State& state)
{
    EnvironmentScene scene;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(100.0f, 100.0f + kArea);
    std::uniform_real_distribution<float> size(0.5f, 3.0f);
    for (int i = 0; i < kBoxes; ++i) {
        const float half = size(random);
        scene.box(Vec3(coordinate(random), half, coordinate(random)), half);
    }
    scene.settle();
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::vector<Line> lines;
    for (int i = 0; i < 256; ++i) {
        const Vec3 from(coordinate(random), 1.0f, coordinate(random));
        const float a = angle(random);
        lines.push_back({from, from + Vec3(std::cos(a) * 150.0f, 0.0f, std::sin(a) * 150.0f)});
    }
    const bool limit = state.range(0) != 0;
    const std::vector<IAIObject*> none;
    std::size_t i = 0;
    std::int64_t blocked = 0;
    for (auto _ : state) {
        const Line& line = lines[i++ & 255];
        blocked += scene.environment->collideLineWithWorld(line.from, line.to, none, false, 0.0f, false, false, -1,
                                                           limit, false);
    }
    state.counters["blocked"] =
        benchmark::Counter(static_cast<double>(blocked), benchmark::Counter::kAvgIterations);
}
BENCHMARK(lineOfFire)->ArgName("limit")->Arg(0)->Arg(1);

void enemySearch(benchmark::State& state)
{
    EnvironmentScene scene;
    std::mt19937 random(11);
    const Vec3 centre(2000, 0, 2000);
    std::uniform_real_distribution<float> offset(-300.0f, 300.0f);
    for (int i = 0; i < kEnemies; ++i)
        scene.record(centre + Vec3(offset(random), 0, offset(random)), 2, {}, {IPTUnit}, true, 1);
    vorn::qz::ai::test::BotStub bot(0, 1);
    bot.equipment = scene.record(centre, 1, {ITSoldier}, {IPTUnit}, true);
    const float radius = static_cast<float>(state.range(0));
    std::vector<std::uint32_t> out;
    out.reserve(kEnemies);
    std::int64_t found = 0;
    for (auto _ : state) {
        out.clear();
        scene.environment->getEnemyObjects(out, &bot, radius);
        found += static_cast<std::int64_t>(out.size());
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(enemySearch)->ArgName("radius")->Arg(-1)->Arg(250);

} // namespace
