// The infantry fire pattern's createPlan for 64 soldier bots, each facing
// its own enemy 40 m away with a burst rifle: once with the plan kept (the
// state machine and the rebuild test only, no allocation expected) and once
// rebuilt at every call (the bots cannot back away from where they stand,
// so the stored position stays under them). Reports the time per call and
// the heap allocations per call.
//
// bench-links: AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/memory/AllocationRouting.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireInfantery.h"
#include "game/ai/AIBotBehaviour/tests/InfantryWorld.h"

using namespace vorn::qz::ai;
using namespace infantrytest;

namespace {

constexpr int kBots = 64;

struct Field {
    explicit Field(bool rebuild)
    {
        if (rebuild)
            world.ground.blocked = [](const Pos2&) { return true; };
        world.timer.gameTime = 10.0f;
        for (int k = 0; k < kBots; ++k) {
            const Vec3 at(100.0f * static_cast<float>(k % 8), 0.0f, 100.0f * static_cast<float>(k / 8));
            soldiers.push_back(std::make_unique<Soldier>(world.pool, at));
            soldiers.back()->arm(world.kit.rifle);
            targets.push_back(std::make_unique<Thing>(world.pool, 2, 1u << ITSoldier, at + Vec3(40.0f, 0.0f, 0.0f)));
            bots.push_back(world.bot(static_cast<unsigned>(k), *soldiers.back()));
            spot(*bots.back(), *targets.back());
            pattern.init(bots.back().get(), targets.back()->handle, -1, false, false);
        }
        step(); // the first plans
    }
    void step()
    {
        for (auto& bot : bots) {
            BotScript* plan = pattern.createPlan(bot.get());
            if (plan != bot->getPlan()) {
                delete bot->getPlan();
                bot->setPlan(plan);
            }
        }
    }

    InfantryWorld world;
    BBPFireInfantery pattern{7};
    std::vector<std::unique_ptr<Soldier>> soldiers;
    std::vector<std::unique_ptr<Thing>> targets;
    std::vector<std::unique_ptr<BotMain>> bots;
};

void BM_InfantryFireCreatePlan(benchmark::State& state)
{
    Field field(state.range(0) != 0);
    const unsigned before = vorn::mox2::g_memAllocatedCnt.load();
    std::int64_t calls = 0;
    for (auto _ : state) {
        field.step();
        calls += kBots;
    }
    const unsigned allocations = vorn::mox2::g_memAllocatedCnt.load() - before;
    state.counters["time_per_call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);
    state.SetLabel(state.range(0) ? "rebuilt" : "kept");
}
BENCHMARK(BM_InfantryFireCreatePlan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
