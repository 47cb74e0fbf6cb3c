// Plan trees: building and deleting a 40-statement tree (a serial root over
// 13 parallel combiners of two triggers with two conditions each) from the
// class pools and, the same tree, from the global allocation functions
// (time per tree); one plan step of a three-level tree (a parallel root over
// three serial combiners of three waits on countdowns) for each of 64 bots
// in turn through an interpreter that runs each statement's own step (time
// per bot).
//
// bench-links: AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/tests/PassThroughInterpreter.h"

using namespace vorn::qz::ai;
namespace io = vorn::mox2::io;

namespace {

struct FromPools {
    template <class T, class... Args>
    static T* make(Args&&... args)
    {
        return new T(std::forward<Args>(args)...);
    }
};

// The global allocation functions; the class's delete hands a block that is
// not its pool's on to the global release.
struct FromHeap {
    template <class T, class... Args>
    static T* make(Args&&... args)
    {
        return ::new (::operator new(sizeof(T))) T(std::forward<Args>(args)...);
    }
};

template <class Alloc>
BAPStatement* buildTree()
{
    auto* root = Alloc::template make<BAPCombinerSerial>(1);
    for (int i = 0; i < 13; ++i) {
        auto* parallel = Alloc::template make<BAPCombinerParallel>(1);
        for (int k = 0; k < 2; ++k)
            parallel->addStatement(Alloc::template make<BAPATrigger>(
                io::PIFire, Alloc::template make<BAPConTrue>(), Alloc::template make<BAPConFalse>(),
                std::uint64_t{1} << (8 + k), 1));
        root->addStatement(parallel);
    }
    return root;
}

template <class Alloc>
void BM_BuildAndDeleteTree(benchmark::State& state)
{
    for (auto _ : state) {
        BAPStatement* root = buildTree<Alloc>();
        benchmark::DoNotOptimize(root);
        delete root;
    }
}
BENCHMARK_TEMPLATE(BM_BuildAndDeleteTree, FromPools)->Name("BM_BuildAndDeleteTree/pools");
BENCHMARK_TEMPLATE(BM_BuildAndDeleteTree, FromHeap)->Name("BM_BuildAndDeleteTree/heap");

BAPStatement* threeLevelTree()
{
    auto* root = new BAPCombinerParallel(1);
    for (int i = 0; i < 3; ++i) {
        auto* serial = new BAPCombinerSerial(1);
        for (int k = 0; k < 3; ++k)
            serial->addStatement(new BAPFlowCWait(new BAPConIteration(2 + k), 1));
        root->addStatement(serial);
    }
    return root;
}

void BM_PlanStep(benchmark::State& state)
{
    constexpr unsigned kBots = 64;
    bottest::BotWorld world(1);
    test::PassThroughInterpreter interpreter;
    std::vector<std::unique_ptr<BotMain>> bots;
    std::vector<std::unique_ptr<BAPStatement>> plans;
    for (unsigned i = 0; i < kBots; ++i) {
        bots.push_back(world.makeBot(i));
        bots.back()->setPlanInterpreter(&interpreter);
        plans.emplace_back(threeLevelTree());
    }
    unsigned next = 0;
    for (auto _ : state) {
        bool success = true;
        bool finished = false;
        interpreter.execute(plans[next].get(), bots[next].get(), success, finished);
        benchmark::DoNotOptimize(finished);
        next = next + 1 == kBots ? 0 : next + 1;
    }
    plans.clear();
}
BENCHMARK(BM_PlanStep);

} // namespace
