// AI frames of the script manager over a script built through its compile
// stack: a While (its condition true) over a Parallel of 33 If flows, each
// choosing one of two standard commands over one bot, 101 statements. Each
// frame runs the global updater, the pass (the While yields when it comes
// back within the frame, so the script runs in every frame) and rebuilds
// the report. With 10 instances of the script the first does the frame's
// work and the others, sharing its statements, find the While already
// visited in this frame and yield at once: that case measures the per
// instance cost and the report of ten lines.
//
// bench-links: AI AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase GeomPatchTerrain modes objects world io core

#include <benchmark/benchmark.h>

#include <string>

#include "ScriptBenchWorld.h"
#include "game/ai/AI/script/AIScriptManager.h"
#include "game/ai/AI/script/ModuleScriptTools.h"
#include "game/ai/AI/script/ScriptFlows.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"

using namespace vorn::qz::ai;
using scriptbench::kIfs;

namespace {

struct Scripts {
    explicit Scripts(int instances)
    {
        manager.createScript("loop");
        manager.setActiveBool(true);
        manager.createScriptVariable(SVTBool, "on");
        manager.setActiveBool(false);
        manager.createScriptVariable(SVTBool, "off");
        manager.createScriptVariable(SVTInt, "a");
        manager.createScriptVariable(SVTBool, "less");
        manager.createGlobalComparerUpdater(SVUCTLess, "a", "a", "less");
        manager.setActiveBot("Ann");
        manager.createScriptFlow(SFTWhile);
        dynamic_cast<SFWhile&>(*manager.getActiveStatement()).setConditional("on");
        manager.createScriptFlow(SFTParallel);
        for (int k = 0; k < kIfs; ++k) {
            manager.createScriptFlow(SFTIf);
            dynamic_cast<SFIf&>(*manager.getActiveStatement()).setConditional(k % 2 ? "on" : "off");
            manager.createScriptCommand(SCTFire);
            ModuleScriptTools::getActiveCommand()->addBot();
            manager.createScriptCommand(SCTIdle);
            ModuleScriptTools::getActiveCommand()->addBot();
            manager.close();
            manager.close();
        }
        if (manager.endScript() != "Active script is closed.")
            return;
        for (int i = 0; i < instances; ++i)
            manager.runScript("loop");
        built = true;
    }

    scriptbench::World world;
    knowledgetest::FakeAITimer clock;
    AIScriptManager manager;
    bool built = false;
};

void BM_ScriptManagerFrame(benchmark::State& state)
{
    Scripts scripts(static_cast<int>(state.range(0)));
    if (!scripts.built) {
        state.SkipWithError("the script was not built");
        return;
    }
    for (auto _ : state) {
        scripts.clock.gameTime += 1.0f;
        scripts.manager.updateRunningScripts();
        benchmark::DoNotOptimize(scripts.manager.getMessage().size());
    }
    if (scripts.manager.executer().running().size() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("a script ended");
}
BENCHMARK(BM_ScriptManagerFrame)->Arg(1)->Arg(10)->Iterations(1000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

} // namespace
