// The bot manager's frame: action for 32 and 64 spawned bots, each in a
// tank of its own with 15 behaviours whose plans an interpreter double runs.
// Unbounded (a budget of one second): time per bot and frame and the shares
// of plan execution, decision making and sensing in it. The default
// bot budget of 6.33 ms: the mean and the worst time beyond it.
//
// bench-links: AIBot AIKnowledge objects world core

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBot/BotManager.h"
#include "game/ai/AIBot/tests/BotDoubles.h"
#include "game/ai/AIBot/tests/BotWorld.h"

using namespace vorn::qz::ai;

namespace {

constexpr unsigned kBehaviours = 15;
constexpr double kBotBudget = 0.95 * 0.2 / 30.0;

// The AI clock on the wall clock, as the budgets are measured; a frame of
// 1/30 s of game time.
class WallTimer : public knowledgetest::FakeAITimer {
public:
    double getUpdateTime() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    float getTimeIncrease() override { return 1.0f / 30.0f; }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

struct Scene {
    explicit Scene(unsigned count) : world(kBehaviours)
    {
        for (unsigned i = 0; i < kBehaviours; ++i)
            set.add(world, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 5),
                    0.1f + 0.05f * static_cast<float>(i), nullptr, static_cast<int>(count));
        world.settings.interpreter = &interpreter;
        world.settings.maxBots = static_cast<int>(count);
        bots = std::make_unique<BotManager>();
        for (unsigned i = 0; i < count; ++i) {
            tanks.push_back(std::make_unique<bottest::Vehicle>(world.pool, 1u << ITGround, 0));
            auto& p = *players.emplace_back(std::make_unique<bottest::PlayerDouble>());
            p.setId(static_cast<int>(i) + 1);
            p.setIsAlive(true);
            p.vehicle = tanks.back()->object;
            bots->addBot(&p, 1, world.profile.get(), nullptr, nullptr);
        }
    }
    // The game takes each bot's queued action every frame.
    void consume()
    {
        for (auto& p : players)
            p->getActionBuffer()->consumeOldest();
    }

    bottest::BotWorld world;
    WallTimer clock; // the published clock from here on
    test::InterpreterDouble interpreter;
    bottest::BehaviourSet set;
    std::vector<std::unique_ptr<bottest::Vehicle>> tanks;
    std::vector<std::unique_ptr<bottest::PlayerDouble>> players;
    std::unique_ptr<BotManager> bots;
};

void BM_FrameUnbounded(benchmark::State& state)
{
    const auto count = static_cast<unsigned>(state.range(0));
    Scene scene(count);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.bots->action(1.0);
        scene.consume();
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The stages' shares of the whole pass, from the manager's statistics.
    double plans = 0.0;
    double decisions = 0.0;
    double sensing = 0.0;
    for (unsigned id = 0; id < count; ++id) {
        plans += scene.bots->getPlanExecutionRunTime(id);
        decisions += scene.bots->getDecisionMakingRunTime(id);
        sensing += scene.bots->getSensingRunTime(id);
    }
    state.counters["plan_share"] = benchmark::Counter(plans / total);
    state.counters["decide_share"] = benchmark::Counter(decisions / total);
    state.counters["sense_share"] = benchmark::Counter(sensing / total);
    state.counters["per_bot"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameUnbounded)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_FrameInBudget(benchmark::State& state)
{
    Scene scene(static_cast<unsigned>(state.range(0)));
    double worst = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.bots->action(kBotBudget);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, took - kBotBudget);
        scene.consume();
    }
    state.counters["worst_beyond_us"] = benchmark::Counter(worst * 1e6);
}
BENCHMARK(BM_FrameInBudget)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
