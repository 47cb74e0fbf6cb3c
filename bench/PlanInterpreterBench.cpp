// The plan interpreter's cost per bot per plan tick (a tick is 33 ms): for
// 32, 64 and 128 bots, each with a ten-statement plan (a parallel root over
// a serial combiner of an info wrapper around a fire trigger, a sense and a
// pose statement, a continuous trigger, a reset, and a second serial
// combiner of a trigger and a sense), every statement run through a real
// interpreter with the real action entries and the combiners' own steps.
// Reports the time per bot and the heap allocations per tick (expected 0).
//
// bench-links: AIPlanInterpreter AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/memory/AllocationRouting.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIPlanInterpreter/ActionEntries.h"
#include "game/ai/AIPlanInterpreter/BAPInterpreter.h"

using namespace vorn::qz::ai;
namespace io = vorn::mox2::io;

namespace {

BAPStatement* tenStatementPlan(AIHandle target)
{
    auto* root = new BAPCombinerParallel(1);
    auto* first = new BAPCombinerSerial(1);
    first->addStatement(new BAPIWFire(
        target, false, false, 0, 0, new BAPATrigger(io::PIFire, new BAPConTrue(), new BAPConFalse(), 1u << 8, 1), 1));
    first->addStatement(new BAPASense(new BAPConTrue(), new BAPConFalse(), 1));
    first->addStatement(new BAPASoldierPose(SPStanding, new BAPConTrue(), new BAPConFalse(), 1));
    root->addStatement(first);
    root->addStatement(new BAPATriggerContinously(io::PIAltFire, new BAPConTrue(), nullptr, new BAPConFalse(),
                                                  1u << 23, 1));
    root->addStatement(new BAPAResetControls(false, false, true, 1));
    auto* second = new BAPCombinerSerial(1);
    second->addStatement(new BAPATrigger(io::PIMenuSelect1, new BAPConTrue(), new BAPConFalse(), 1u << 12, 1));
    second->addStatement(new BAPASense(new BAPConFalse(), new BAPConFalse(), 1));
    root->addStatement(second);
    return root;
}

void BM_InterpreterTick(benchmark::State& state)
{
    const auto nBots = static_cast<unsigned>(state.range(0));
    bottest::BotWorld world(1);
    knowledgetest::PoolScope& pool = world.pool;
    bottest::Vehicle soldier(pool, 1u << ITSoldier, 0);
    bottest::Vehicle target(pool, 1u << ITSoldier, 0, 2);
    world.player.setIsAlive(true);

    EntryTrigger trigger;
    EntryTriggerContinously continuous;
    EntrySense sense;
    EntrySoldierPose pose;
    EntryInfoWrapper wrapper;
    BAPInterpreter interpreter(32);
    for (BAPEntry* entry : std::initializer_list<BAPEntry*>{&trigger, &continuous, &sense, &pose, &wrapper})
        interpreter.addEntry(entry);
    for (BAPStatementType type : {BAPSTParallel, BAPSTSerial, BAPSTResetControls})
        interpreter.activateEntry(type, BLLFull);

    std::vector<std::unique_ptr<BotMain>> bots;
    std::vector<std::unique_ptr<BAPStatement>> plans;
    for (unsigned i = 0; i < nBots; ++i) {
        bots.push_back(world.makeBot(i));
        BotMain& bot = *bots.back();
        bot.setPlanInterpreter(&interpreter);
        bot.setCurrentEquipment(soldier.handle);
        bot.isJustSpawned(); // past the first step after spawning
        for (int input : {int(io::PIFire), int(io::PIAltFire), int(io::PIMenuSelect1)})
            bot.getInput().setEnabled(input, true);
        plans.emplace_back(tenStatementPlan(target.handle));
    }

    const unsigned before = vorn::mox2::g_memAllocatedCnt.load();
    std::int64_t ticks = 0;
    for (auto _ : state) {
        for (unsigned i = 0; i < nBots; ++i) {
            bool success = true;
            bool finished = false;
            interpreter.execute(plans[i].get(), bots[i].get(), success, finished);
            benchmark::DoNotOptimize(finished);
        }
        ++ticks;
    }
    const unsigned allocations = vorn::mox2::g_memAllocatedCnt.load() - before;
    state.counters["ns_per_bot"] = benchmark::Counter(static_cast<double>(ticks) * nBots,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_allocs_per_tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
    plans.clear();
    bots.clear();
}
BENCHMARK(BM_InterpreterTick)->Arg(32)->Arg(64)->Arg(128);

} // namespace
